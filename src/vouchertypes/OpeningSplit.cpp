/*
 * Converts a ledger's opening balance between lines and voucher postings. ReadOpeningLines and
 * TypedOpening both give lines in the form PostOpeningLines takes, one from the books and one from
 * a single typed amount. A save replaces the whole set rather than changing single postings, so
 * the caller has to pass every line it wants to keep. The ledger id written as text serves as
 * Particulars and ties together the deletion, the new postings and the final balance check.
 * Nothing here writes the ledger row, so storing the figure from NetOfLines is up to the caller.
 */
#include "OpeningSplit.h"

#include "CompanyAmounts.h"
#include "PostingRefused.h"
#include "VoucherLines.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/helpers/Money.h"

namespace tavrin::vouchertypes::OpeningSplit {

namespace {

using mdlAccounts::OpeningVchTypeID;

// Outer joins: the deletion of masters does not look at voucher lines, so a line may name a
// cost centre or staff member that is gone, and it is still part of the ledger's opening.
const QString ReadLines = QStringLiteral(
    "SELECT v.Narration, v.CCID, c.CCName, v.SalesManID, e.Name, v.TrDate, v.AmountD, v.AmountC "
    "FROM tblVoucher v LEFT JOIN tblCostCentre c ON v.CCID = c.CCID "
    "LEFT JOIN tblEmployee e ON v.SalesManID = e.EmpID "
    "WHERE v.VchTypeID = ? AND v.DrLID = ? ORDER BY v.MainID");

const QString NoDate = QStringLiteral("The date of an opening line is not a date. Please correct it to Continue");

} // namespace

QList<OpeningLine> ReadOpeningLines(db::Connection &company, qint64 ledgerId)
{
    // Each posting has one row whose DrLID is the ledger: the debit row of a debit line, the
    // mirrored row of a credit line. So every line is read exactly once.
    db::Recordset rows = company.query(ReadLines, {OpeningVchTypeID, ledgerId});
    const int decimals = amountDecimals();
    QList<OpeningLine> lines;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        OpeningLine line;
        // The mark is taken off so the reference reads without it. PostOpeningLines adds it again
        // with billWise on; left in place, it would grow by one "(Opening)" with each save.
        line.refNo = rows.text(QStringLiteral("Narration")).remove(QLatin1String(OpeningMark));
        line.ccid = rows.integer(QStringLiteral("CCID"));
        line.ccName = rows.text(QStringLiteral("CCName"));
        line.staffId = rows.integer(QStringLiteral("SalesManID"));
        line.staffName = rows.text(QStringLiteral("Name"));
        line.date = rows.date(QStringLiteral("TrDate"));
        line.debit = shell::roundAmount(rows.number(QStringLiteral("AmountD")), decimals);
        line.credit = shell::roundAmount(rows.number(QStringLiteral("AmountC")), decimals);
        lines.append(line);
    }
    return lines;
}

QString NegativeAmountText()
{
    return QStringLiteral("An opening line cannot hold a negative amount. Enter it on the other side to Continue");
}

int FirstNegativeLine(const QList<OpeningLine> &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Each side is tested by itself, since a sum would hide the fault: debit 100 with credit
        // -30 adds up to 70.
        if (shell::compareAmount(lines[i].debit, 0) < 0 || shell::compareAmount(lines[i].credit, 0) < 0)
            return int(i);
    }
    return -1;
}

int FirstDuplicateReference(const QList<OpeningLine> &lines)
{
    for (qsizetype j = 0; j < lines.size(); ++j) {
        const QString ref = lines[j].refNo.toUpper();
        if (ref.isEmpty())
            continue;
        for (qsizetype i = j + 1; i < lines.size(); ++i) {
            // The result is the index of the repeat, not of the first use: references A12, B7, a12
            // give 2.
            if (lines[i].refNo.toUpper() == ref)
                return int(i);
        }
    }
    return -1;
}

double NetOfLines(const QList<OpeningLine> &lines)
{
    const int decimals = amountDecimals();
    double net = 0;
    for (const OpeningLine &line : lines)
        net += line.debit - line.credit;
    // Rounding once at the end removes the binary remainders the sum has gathered. Debits of 100
    // and credits of 130 give -30, so a credit balance is negative.
    return shell::roundAmount(net, decimals);
}

QList<OpeningLine> TypedOpening(double amount, const QString &side, const QDate &finYearStart)
{
    const QString upper = side.trimmed().toUpper();
    // A side other than DR or CR also gives no line, as there is nowhere to put the amount. The
    // amount is not checked for its sign here; PostOpeningLines refuses a negative one.
    if (shell::isZeroAmount(amount, amountDecimals()) || (upper != QLatin1String("DR") && upper != QLatin1String("CR")))
        return {};
    // The reference stays empty, and PostOpeningLines later fills in the plain "Opening".
    OpeningLine line;
    line.ccid = 1;
    line.date = finYearStart;
    (upper == QLatin1String("DR") ? line.debit : line.credit) = amount;
    return {line};
}

QList<OpeningLine> PostOpeningLines(db::Transaction &transaction, qint64 ledgerId, QList<OpeningLine> lines,
                                    const PostingOptions &options)
{
    const QString particulars = QString::number(ledgerId);
    // The old openings go before the new ones are posted, otherwise the balance would count twice.
    // As this also comes before the checks that can refuse a line, the caller must let the
    // exception roll its transaction back, or the old openings are lost.
    mdlAccounts::DeleteVoucherPostings(transaction, OpeningVchTypeID, particulars, true);
    if (FirstNegativeLine(lines) >= 0)
        throw PostingRefused(NegativeAmountText());

    const int decimals = amountDecimals();
    for (OpeningLine &line : lines) {
        // Lines without an amount are passed over before the date check, so a blank line without a
        // date does not stop the save. They are still in the returned list, unchanged.
        if (shell::isZeroAmount(line.debit + line.credit, decimals))
            continue;
        if (!line.date.isValid())
            throw PostingRefused(NoDate);
        if (line.refNo.trimmed().isEmpty())
            line.refNo = QString::fromLatin1(PlainOpening);
        if (line.ccid == 0)
            line.ccid = 1;
        // A line is expected to have an amount on one side only, because the posting takes the sum
        // of both. Debit 0 and credit 250 post 250 with the ledger as crLid and 0 as drLid.
        const bool debit = shell::compareAmount(line.debit, 0) > 0;

        // The reference is registered before the voucher is posted, because SaveBillWise may
        // return another one.
        if (options.billWise) {
            mdlAccounts::BillWiseEntry entry;
            entry.refNoBatch = line.refNo + QLatin1String(OpeningMark);
            entry.ccid = line.ccid;
            entry.staffId = line.staffId;
            entry.debit = line.debit;
            entry.credit = line.credit;
            entry.vchTypeId = OpeningVchTypeID;
            entry.refId = ledgerId;
            entry.partyId = ledgerId;
            entry.trType = QStringLiteral("OPENING");
            entry.vchDate = line.date;
            entry.dueDate = line.date.addDays(options.creditDays);
            entry.vchNo = line.refNo;
            entry.windowRefId = ledgerId;
            entry.windowVchTypeId = OpeningVchTypeID;
            // Keeping the returned reference in the line makes the narration below and the list
            // given back to the caller agree with the bill-wise row.
            line.refNo = mdlAccounts::SaveBillWise(transaction, entry, line.answer);
        }

        mdlAccounts::VoucherPosting posting;
        posting.vchTypeId = OpeningVchTypeID;
        posting.date = line.date;
        posting.drLid = debit ? ledgerId : 0;
        posting.crLid = debit ? 0 : ledgerId;
        posting.particulars = particulars;
        posting.narration = line.refNo;
        posting.amount = line.debit + line.credit;
        posting.salesManId = line.staffId;
        posting.ccid = line.ccid;
        posting.currencyId = 1;
        posting.conversion = 1;
        mdlAccounts::PostVoucher(transaction, posting);
    }
    // The same last word every posting save has before it commits: openings out of balance
    // would put the trial balance out by their difference.
    mdlAccounts::CheckVoucherBalance(transaction, OpeningVchTypeID, particulars);
    return lines;
}

} // namespace tavrin::vouchertypes::OpeningSplit
