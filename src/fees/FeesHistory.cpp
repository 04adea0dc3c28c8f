/*
 * Writes and removes rows of the fee history inside the caller's transaction. PostFeesHistory
 * checks the voucher type first, then either deletes a document's rows or takes one entry through
 * three steps: skip it when its amounts are zero, refuse it when an id is missing, build the row
 * and insert it. A refusal is thrown before the call's own statement runs, but rows the caller
 * wrote earlier in the transaction stay until it rolls back.
 */
#include "FeesHistory.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QVariantMap>

namespace tavrin::fees::mdlFees {

using students::FeesHistoryEntry;
using students::FeesPosting;
using students::FeesPostingRefused;

namespace {

// RefNO and VchNo are numbers kept as text by the windows: stored as the numbers they are, so
// the two engines store and match them alike; an empty one is no number.
QVariant numberOrNull(const QString &text, const char *what)
{
    const QString trimmed = text.trimmed();
    // The null keeps the integer type, so the parameter is still a number without a value and not
    // an empty text.
    if (trimmed.isEmpty())
        return QVariant(QMetaType(QMetaType::LongLong));
    bool ok = false;
    // The whole text must be a number: " 0042 " is trimmed and becomes 42, while "42A" or a value
    // beyond 64 bits is refused.
    const qint64 number = trimmed.toLongLong(&ok);
    if (!ok)
        throw FeesPostingRefused(QStringLiteral("%1 \"%2\" is not a number.").arg(QLatin1String(what), trimmed));
    return number;
}

double rounded(double amount)
{
    return shell::roundAmount(amount, vouchertypes::amountDecimals());
}

// The identity a due or credit must carry, in the order the user is told of what is missing.
void refuseWithoutIdentity(const FeesHistoryEntry &entry)
{
    const struct
    {
        qint64 id;
        const char *text;
    } required[] = {
        {entry.CCID, "Cost centre not identified. Please try again."},
        {entry.ClassID, "Class not identified. Please try again."},
        {entry.SemesterID, "Semester not identified. Please try again."},
        {entry.FJVchtypeID, "Fee joining vchtype not identified. Please try again."},
        {entry.FSID, "Fee structure not identified. Please try again."},
        {entry.FJID, "Fee joining not identified. Please try again."},
    };
    for (const auto &check : required) {
        // The first missing id ends the check: with ClassID and FSID both 0 the user is told of
        // the class only. A negative id counts as missing too.
        if (check.id <= 0)
            throw FeesPostingRefused(QString::fromLatin1(check.text));
    }
}

QVariantMap historyRow(const FeesHistoryEntry &entry)
{
    // Amounts are rounded here, on their way into the row; ConcessionPer is a percentage and goes
    // in as given. Either numberOrNull call can throw while the map is being built, which is still
    // before the insert.
    return {
        {QStringLiteral("VchTypeID"), entry.VchTypeID},
        {QStringLiteral("RefNO"), numberOrNull(entry.RefNO, "The document number")},
        {QStringLiteral("FSID"), entry.FSID},
        {QStringLiteral("FJID"), entry.FJID},
        {QStringLiteral("StudentID"), entry.StudentID},
        {QStringLiteral("CCID"), entry.CCID},
        {QStringLiteral("ClassID"), entry.ClassID},
        {QStringLiteral("FeesID"), entry.FeesID},
        {QStringLiteral("Amountc"), rounded(entry.Amountc)},
        {QStringLiteral("Amountd"), rounded(entry.Amountd)},
        {QStringLiteral("VchDate"), db::dateOrNull(entry.VchDate)},
        {QStringLiteral("DueDate"), entry.DueDate},
        {QStringLiteral("FeesDate"), db::dateOrNull(entry.FeesDate)},
        {QStringLiteral("Fine"), rounded(entry.Fine)},
        {QStringLiteral("FinePaid"), rounded(entry.FinePaid)},
        {QStringLiteral("Discount"), rounded(entry.Discount)},
        {QStringLiteral("Period"), entry.Period},
        {QStringLiteral("FeesDueDate"), db::dateOrNull(entry.FeesDueDate)},
        {QStringLiteral("Division"), entry.Division},
        {QStringLiteral("ConcessionPer"), entry.ConcessionPer},
        {QStringLiteral("ConcessionAmt"), rounded(entry.ConcessionAmt)},
        {QStringLiteral("ConcessionID"), entry.ConcessionID},
        {QStringLiteral("VchNo"), numberOrNull(entry.VchNo, "The voucher number")},
        {QStringLiteral("SemesterID"), entry.SemesterID},
        {QStringLiteral("ConcessionPaid"), rounded(entry.ConcessionPaid)},
        {QStringLiteral("FJVchtypeID"), entry.FJVchtypeID},
        {QStringLiteral("FineFSID"), entry.FineFSID},
    };
}

} // namespace

void PostFeesHistory(db::Transaction &transaction, const FeesHistoryEntry &entry, FeesPosting mode)
{
    // Checked for both modes, since the voucher type is half of the key a removal deletes by.
    if (entry.VchTypeID <= 0)
        throw FeesPostingRefused(QStringLiteral("Vchtype not identified. Please try again."));

    db::Connection &company = transaction.connection();
    if (mode == FeesPosting::Remove) {
        // RefNO goes through the same conversion as on insert, so a document posted as "0042" and
        // stored as 42 is found again. An empty RefNO binds null, which equals nothing in SQL, so
        // no row is deleted.
        company.execute(QStringLiteral("DELETE FROM tblFeesHistory WHERE VchTypeID = ? AND RefNO = ?"),
                        {entry.VchTypeID, numberOrNull(entry.RefNO, "The document number")});
        return;
    }

    // A line with nothing owed, paid or fined is no row, whatever else it carries.
    if (shell::isZeroAmount(entry.Amountc) && shell::isZeroAmount(entry.Amountd) && shell::isZeroAmount(entry.Fine)
        && shell::isZeroAmount(entry.FinePaid))
        return;
    // Comes after the zero test, so an empty line that lacks its ids is passed over and not
    // refused.
    refuseWithoutIdentity(entry);
    db::insertRow(company, QStringLiteral("tblFeesHistory"), historyRow(entry));
}

} // namespace tavrin::fees::mdlFees
