#include "VoucherLines.h"
#include "CompanyAmounts.h"

#include "BillWise.h"
#include "PostingRefused.h"

#include "companydb/StoredDates.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NextId.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace tavrin::vouchertypes::mdlAccounts {

namespace {

const QString VoucherTable = QStringLiteral("tblVoucher");
// The account group of the bank accounts, whose statements the reconciliation dates.
constexpr qint64 BankAccountsGroup = 16;

const QString NoVoucherType = QStringLiteral("Voucher type not identified. Please re open the window");
const QString SaveAborted = QStringLiteral("voucher save aborted. ");
const QString Unbalanced = QStringLiteral(
    "The debits and credits of this voucher do not agree (Dr %1, Cr %2). voucher save aborted. ");

// Both rows of a posting in one statement text: the columns are fixed, every value is bound.
const QString InsertLine = QStringLiteral(
    "INSERT INTO tblVoucher (MainID, TrID, TrType, VchTypeID, TrDate, DrLID, CrLID, Particulars, Narration, "
    "AmountD, AmountC, UserNarration, SortOrder, SalesManID, Optional, CCID, currencyID, Conversion, Reconciled, "
    "StudentID, ChequeNo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Every posting writes an empty TrType, so TrID runs over all lines the program has posted.
const QString PostedTrType = QStringLiteral("");

// The document id as the bill-wise rows hold it; 0 for text that is no id, which names no
// document there.
qint64 documentNumber(const QString &particulars)
{
    return particulars.trimmed().toLongLong();
}

// A document id is a number other than 0; anything else would file the lines under no
// document, where no edit or deletion of it could ever find them again.
bool isDocumentId(const QString &particulars)
{
    return documentNumber(particulars) != 0;
}

qint64 orOne(qint64 value)
{
    return value == 0 ? 1 : value;
}

} // namespace

void LockBooks(db::Transaction &transaction)
{
    transaction.lock(VoucherTable);
    transaction.lock(QStringLiteral("tblBillWise"));
}

std::optional<qint64> PostVoucher(db::Transaction &transaction, const VoucherPosting &posting)
{
    // Tested on the amount as the caller passed it: an amount too small for the company's
    // decimals still posts, as two lines of zero.
    if (posting.amount == 0)
        return std::nullopt;
    // The books' one writer: no save puts an amount into them that would make every total of
    // theirs infinite or not a number.
    shell::checkAmount(posting.amount, QStringLiteral("Amount"), amountDecimals());
    if (posting.vchTypeId == 0)
        throw PostingRefused(NoVoucherType);
    if (!isDocumentId(posting.particulars))
        throw PostingRefused(SaveAborted);

    const double amount = shell::roundAmount(posting.amount, amountDecimals());
    const qint64 trId = db::NextId(transaction, VoucherTable, QStringLiteral("TrID"),
                                   db::Where().eq(QStringLiteral("TrType"), PostedTrType));
    const qint64 mainId = db::NextId(transaction, VoucherTable, QStringLiteral("MainID"));

    // The two rows differ only in whose line they are, the side of the amount and the
    // reconciliation mark.
    struct Side
    {
        qint64 own;
        qint64 contra;
        double debit;
        double credit;
        int reconciled;
    };
    const Side sides[] = {
        {posting.drLid, posting.crLid, amount, 0.0, 0},
        {posting.crLid, posting.drLid, 0.0, amount, 1},
    };
    db::Connection &connection = transaction.connection();
    for (const Side &side : sides) {
        connection.execute(InsertLine,
                           {mainId,
                            trId,
                            PostedTrType,
                            posting.vchTypeId,
                            posting.date,
                            side.own,
                            side.contra,
                            posting.particulars,
                            posting.narration,
                            side.debit,
                            side.credit,
                            posting.userNarration,
                            0,
                            orOne(posting.salesManId),
                            posting.optional ? 1 : 0,
                            posting.ccid,
                            orOne(posting.currencyId),
                            posting.conversion == 0 ? 1.0 : posting.conversion,
                            side.reconciled,
                            posting.studentId,
                            posting.chequeNo});
    }
    return mainId;
}

bool DeleteVoucherPostings(db::Transaction &transaction, qint64 vchTypeId, const QString &particulars,
                           bool byWindowOnly)
{
    // The voucher lines' lock before any line is touched, as every posting and bill-wise writer
    // takes it first: two saves of one document then wait in turn instead of deadlocking.
    transaction.lock(VoucherTable);
    const int removed = transaction.connection().execute(
        QStringLiteral("DELETE FROM tblVoucher WHERE VchTypeID = ? AND Particulars = ?"), {vchTypeId, particulars});
    // Whether or not the document had lines, what it booked against references goes with it.
    DeleteBillWiseSettlement(transaction, vchTypeId, documentNumber(particulars), byWindowOnly);
    return removed > 0;
}

ReconciledPostings ReconciledPostingsOf(db::Transaction &transaction, qint64 vchTypeId, const QString &particulars)
{
    // The debit row of each pair, the one that credits nothing.
    const db::Recordset rows = transaction.connection().query(
        QStringLiteral("SELECT MainID, DrLID, CrLID, AmountD, ReconcileDate FROM tblVoucher "
                       "WHERE VchTypeID = ? AND Particulars = ? AND AmountC = ? AND ReconcileDate IS NOT NULL "
                       "ORDER BY MainID"),
        {vchTypeId, particulars, 0.0});
    ReconciledPostings postings;
    qint64 lastMainId = 0;
    for (int r = 0; r < rows.recordCount(); ++r) {
        const qint64 mainId = rows.value(r, QStringLiteral("MainID")).toLongLong();
        const QDate date = companydb::ParseReconcileDate(rows.value(r, QStringLiteral("ReconcileDate")));
        // A posting of nothing at the company's decimals has two such rows; it is one posting.
        if (mainId == lastMainId || !date.isValid())
            continue;
        lastMainId = mainId;
        postings.append({rows.value(r, QStringLiteral("DrLID")).toLongLong(),
                         rows.value(r, QStringLiteral("CrLID")).toLongLong(),
                         rows.value(r, QStringLiteral("AmountD")).toDouble(), date});
    }
    return postings;
}

int CarryReconciliation(db::Transaction &transaction, qint64 vchTypeId, const QString &particulars,
                        const ReconciledPostings &before)
{
    if (before.isEmpty())
        return 0;
    db::Connection &connection = transaction.connection();
    QSet<qint64> banks;
    const db::Recordset bankRows = connection.query(
        QStringLiteral("SELECT LID FROM tblLedger WHERE AccountGroupID = ?"), {BankAccountsGroup});
    for (int r = 0; r < bankRows.recordCount(); ++r)
        banks.insert(bankRows.value(r, QStringLiteral("LID")).toLongLong());

    // The document's new postings: every row of it was just written, and posting leaves its
    // reconciliation mark off on the debit row only.
    const db::Recordset rows = connection.query(
        QStringLiteral("SELECT MainID, DrLID, CrLID, AmountD FROM tblVoucher WHERE VchTypeID = ? AND Particulars = ? "
                       "AND Reconciled = ? AND Optional = ? ORDER BY MainID"),
        {vchTypeId, particulars, 0, 0});
    struct Posted
    {
        qint64 mainId;
        ReconciledPosting posting;
        bool dated = false;
    };
    QList<Posted> posted;
    for (int r = 0; r < rows.recordCount(); ++r)
        posted.append(Posted{rows.value(r, QStringLiteral("MainID")).toLongLong(),
                             {rows.value(r, QStringLiteral("DrLID")).toLongLong(),
                              rows.value(r, QStringLiteral("CrLID")).toLongLong(),
                              rows.value(r, QStringLiteral("AmountD")).toDouble(),
                              {}}});

    const int decimals = amountDecimals();
    const auto sameLedgers = [](const ReconciledPosting &a, const ReconciledPosting &b) {
        return a.drLid == b.drLid && a.crLid == b.crLid;
    };
    // The bank's statement shows the posting as it was when only its other ledger changed.
    const auto sameBankSides = [&](const ReconciledPosting &earlier, const ReconciledPosting &now) {
        const bool drBank = banks.contains(earlier.drLid);
        const bool crBank = banks.contains(earlier.crLid);
        if (!drBank && !crBank)
            return sameLedgers(earlier, now);
        return (!drBank || earlier.drLid == now.drLid) && (!crBank || earlier.crLid == now.crLid);
    };
    QList<bool> carried(before.size(), false);
    // The postings that kept their very ledgers first, so that a posting whose other ledger
    // changed cannot take the date of one that stayed as it was.
    for (const bool exact : {true, false}) {
        for (qsizetype b = 0; b < before.size(); ++b) {
            if (carried[b])
                continue;
            for (Posted &now : posted) {
                if (now.dated || shell::compareAmount(now.posting.amount, before[b].amount, decimals) != 0)
                    continue;
                if (!(exact ? sameLedgers(before[b], now.posting) : sameBankSides(before[b], now.posting)))
                    continue;
                connection.execute(
                    QStringLiteral("UPDATE tblVoucher SET ReconcileDate = ?, Reconciled = ? WHERE MainID = ?"),
                    {before[b].reconcileDate, 1, now.mainId});
                now.dated = true;
                carried[b] = true;
                break;
            }
        }
    }
    return int(std::count(carried.cbegin(), carried.cend(), false));
}

void CheckVoucherBalance(db::Transaction &transaction, qint64 vchTypeId, const QString &particulars)
{
    const db::Recordset sums = transaction.connection().query(
        QStringLiteral("SELECT SUM(AmountD) AS Debit, SUM(AmountC) AS Credit FROM tblVoucher "
                       "WHERE VchTypeID = ? AND Particulars = ?"),
        {vchTypeId, particulars});
    const int decimals = amountDecimals();
    const double debit = shell::roundAmount(sums.value(QStringLiteral("Debit")).toDouble(), decimals);
    const double credit = shell::roundAmount(sums.value(QStringLiteral("Credit")).toDouble(), decimals);
    if (shell::compareAmount(debit, credit, decimals) != 0) {
        const QString mask = companyAmountMask();
        throw PostingRefused(Unbalanced.arg(shell::formatWithMask(debit, mask), shell::formatWithMask(credit, mask)));
    }
}

QString LedgerBalanceAsOn(db::Connection &connection, qint64 ledgerId, const QDate &asOn)
{
    // The ledger's own rows: the rows naming it as the contra ledger would need the other
    // ledger to exist, and so lose every opening posted against ledger 0.
    QVariant sum;
    try {
        sum = connection.scalar(QStringLiteral("SELECT SUM(AmountD - AmountC) AS Balance FROM tblVoucher "
                                               "WHERE DrLID = ? AND Optional = ? AND TrDate <= ?"),
                                {ledgerId, 0, asOn});
    } catch (const db::DbError &) {
        // Only a figure shown beside the ledger being picked: a failed read shows nothing
        // rather than a wrong balance, and stops no one's typing.
        return {};
    }
    if (sum.isNull())
        return QStringLiteral("0.00");
    const int decimals = amountDecimals();
    const double balance = shell::roundAmount(sum.toDouble(), decimals);
    // A balance of exactly zero is marked "Cr", as a settled ledger always showed.
    const QString mark = shell::compareAmount(balance, 0, decimals) > 0 ? QStringLiteral("Dr") : QStringLiteral("Cr");
    return shell::formatWithMask(std::fabs(balance), companyAmountMask()) + QStringLiteral("  ") + mark;
}

QString GetLedgerAliasName(db::Connection &connection, qint64 ledgerId)
{
    return connection.scalar(QStringLiteral("SELECT lAliasName FROM tblLedger WHERE LID = ?"), {ledgerId})
        .toString()
        .toUpper();
}

} // namespace tavrin::vouchertypes::mdlAccounts
