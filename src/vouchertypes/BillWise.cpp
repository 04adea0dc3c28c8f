#include "BillWise.h"
#include "CompanyAmounts.h"
#include "VoucherLines.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"

#include <QVariantMap>

#include <cmath>
#include <optional>

namespace tavrin::vouchertypes::mdlAccounts {

namespace {

const QString BillWiseTable = QStringLiteral("tblBillWise");
const QString SettlementTable = QStringLiteral("tblBillWiseSettlement");

// A reference is its text without surrounding blanks, case ignored as the column ignores it:
// a bill typed " A12 " once and "a12" later is one bill. A LIKE without wildcards is the one
// comparison that ignores case on both engines once the column is trimmed.
QString sameReference(const db::Connection &connection)
{
    return connection.dialect().likeInsensitive(QStringLiteral("TRIM(RefNoBatch)"), QStringLiteral("?"));
}

QVariant referencePattern(const QString &refNoBatch)
{
    return db::Dialect::escapeLike(refNoBatch.trimmed());
}

// The party that holds the reference in the cost centre when it is not this one.
std::optional<qint64> otherPartyOf(db::Connection &connection, const QString &refNoBatch, qint64 ccid, qint64 partyId)
{
    const QVariant other = connection.scalar(
        QStringLiteral("SELECT PartyID FROM tblBillWise WHERE CCID = ? AND %1 AND PartyID <> ?")
                .arg(sameReference(connection))
            + connection.dialect().limit(1),
        {ccid, referencePattern(refNoBatch), partyId});
    if (other.isNull())
        return std::nullopt;
    return other.toLongLong();
}

bool referenceExists(db::Connection &connection, const QString &refNoBatch, qint64 ccid)
{
    return !connection
                .scalar(QStringLiteral("SELECT BillWiseID FROM tblBillWise WHERE CCID = ? AND %1")
                                .arg(sameReference(connection))
                            + connection.dialect().limit(1),
                        {ccid, referencePattern(refNoBatch)})
                .isNull();
}

// The next BillWiseID followed by the kind of document names a fresh bill. The id is not
// taken until the reference row is written, so the number may already be part of another
// party's reference text: count on until one is free, instead of offering the same text again.
QString autoAssignedReference(db::Transaction &transaction, const BillWiseEntry &entry)
{
    db::Connection &connection = transaction.connection();
    qint64 number = db::NextId(transaction, BillWiseTable, QStringLiteral("BillWiseID"));
    QString candidate = QString::number(number) + entry.trType;
    while (otherPartyOf(connection, candidate, entry.ccid, entry.partyId))
        candidate = QString::number(++number) + entry.trType;
    return candidate;
}

void writeReference(db::Transaction &transaction, const QString &refNoBatch, const BillWiseEntry &entry)
{
    db::Connection &connection = transaction.connection();
    if (referenceExists(connection, refNoBatch, entry.ccid))
        return; // an existing bill keeps the party that opened it and its due date
    db::insertRow(connection, BillWiseTable,
                  {{QStringLiteral("BillWiseID"), db::NextId(transaction, BillWiseTable, QStringLiteral("BillWiseID"))},
                   {QStringLiteral("RefNoBatch"), refNoBatch},
                   {QStringLiteral("PartyID"), entry.partyId},
                   {QStringLiteral("CCID"), entry.ccid},
                   {QStringLiteral("DueDate"), entry.dueDate}});
}

// A reference is gone once no settlement row names it, named as the look-ups name it
// (sameReference): a bill "A12" settled as " a12 " is still that party's bill. Both sides
// compared as one set, so the sweep after every save reads each table once.
void purgeUnsettledReferences(db::Connection &connection)
{
    const db::Dialect &dialect = connection.dialect();
    const QString reference = dialect.caseless(QStringLiteral("TRIM(RefNoBatch)"));
    connection.execute(QStringLiteral("DELETE FROM tblBillWise WHERE RefNoBatch IS NULL OR %1 NOT IN "
                                      "(SELECT %1 FROM tblBillWiseSettlement WHERE RefNoBatch IS NOT NULL)")
                           .arg(reference));
}

} // namespace

QString SharedReferenceQuestion(db::Connection &connection, const QString &refNoBatch, qint64 ccid, qint64 partyId)
{
    if (!otherPartyOf(connection, refNoBatch, ccid, partyId))
        return {};
    return QStringLiteral("The RefNoBatch ") + refNoBatch
        + QStringLiteral(" is already used for another Party . Do you want to auto assign next batch code ");
}

QString SaveBillWise(db::Transaction &transaction, const BillWiseEntry &entry, SharedReferenceAnswer answer)
{
    db::Connection &connection = transaction.connection();
    // A save that books references also posts voucher lines, in whichever order its window
    // chooses (the ledger window books the reference first), so the locks come in the books' order.
    LockBooks(transaction);
    const qint64 settlementId = db::NextId(transaction, SettlementTable, QStringLiteral("BillWiseSID"));

    QString refNoBatch = entry.refNoBatch;
    if (answer == SharedReferenceAnswer::AutoAssign && otherPartyOf(connection, refNoBatch, entry.ccid, entry.partyId))
        refNoBatch = autoAssignedReference(transaction, entry);
    writeReference(transaction, refNoBatch, entry);

    const int decimals = amountDecimals();
    db::insertRow(connection, SettlementTable,
                  {{QStringLiteral("BillWiseSID"), settlementId},
                   {QStringLiteral("RefNoBatch"), refNoBatch},
                   {QStringLiteral("CCID"), entry.ccid},
                   {QStringLiteral("StaffID"), entry.staffId},
                   {QStringLiteral("Debit"), shell::roundAmount(entry.debit, decimals)},
                   {QStringLiteral("Credit"), shell::roundAmount(entry.credit, decimals)},
                   {QStringLiteral("VchTypeID"), entry.vchTypeId},
                   {QStringLiteral("RefID"), entry.refId},
                   {QStringLiteral("PartyID"), entry.partyId},
                   {QStringLiteral("TrType"), entry.trType},
                   {QStringLiteral("VchDate"), entry.vchDate},
                   {QStringLiteral("DueDate"), entry.dueDate},
                   {QStringLiteral("VchNo"), entry.vchNo},
                   {QStringLiteral("WindowRefID"), entry.windowRefId},
                   {QStringLiteral("WindowVchTypeID"), entry.windowVchTypeId}});
    return refNoBatch;
}

void DeleteBillWiseSettlement(db::Transaction &transaction, qint64 vchTypeId, qint64 refId, bool byWindowOnly)
{
    db::Connection &connection = transaction.connection();
    LockBooks(transaction);
    connection.execute(
        QStringLiteral("DELETE FROM tblBillWiseSettlement WHERE WindowVchTypeID = ? AND WindowRefID = ?"),
        {vchTypeId, refId});
    if (!byWindowOnly)
        connection.execute(QStringLiteral("DELETE FROM tblBillWiseSettlement WHERE VchTypeID = ? AND RefID = ?"),
                           {vchTypeId, refId});
    purgeUnsettledReferences(connection);
}

QString BillWiseBalanceAsOn(db::Connection &connection, qint64 partyId, const QDate &asOn)
{
    QVariant sum;
    try {
        sum = connection.scalar(
            QStringLiteral("SELECT SUM(Debit - Credit) FROM tblBillWiseSettlement WHERE VchDate <= ? AND PartyID = ?"),
            {asOn, partyId});
    } catch (const db::DbError &) {
        // Only a figure shown beside the party: a failed read shows nothing rather than a
        // wrong balance, and stops no one's work.
        return {};
    }
    if (sum.isNull())
        return QStringLiteral("0.00");
    const double balance = shell::roundAmount(sum.toDouble(), amountDecimals());
    // Debit less credit: what the party owes is a debit balance.
    const QString side = shell::compareAmount(balance, 0.0, amountDecimals()) > 0 ? QStringLiteral("Dr")
                                                                                  : QStringLiteral("Cr");
    return shell::formatWithMask(std::abs(balance), companyAmountMask()) + QStringLiteral("  ") + side;
}

} // namespace tavrin::vouchertypes::mdlAccounts
