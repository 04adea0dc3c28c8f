#include "accounting/BankReconciliation.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/AuditLog.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/VoucherLines.h"

#include <QLocale>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace tavrin::accounting {

namespace {

const QString VoucherTable = QStringLiteral("tblVoucher");
const QString DateFormat = QStringLiteral("dd-MMM-yyyy");
const QString TotalsMask = QStringLiteral("#0.00");

QString dateText(const QDate &date)
{
    return QLocale::c().toString(date, DateFormat);
}

// A posting of the period as read, before it becomes a grid row.
struct PostingRead
{
    qint64 mainId = 0;
    qint64 vchTypeId = 0;
    qint64 trId = 0;
    QDate trDate;
    QDate reconcileDate;
    QString vchType;
    QString vchNo;
    QString refNo;
    QString alias;
    double paid = 0;     // AmountD of the bank's mirrored row: money out of the bank
    double received = 0; // AmountC: money into the bank
};

// Whether the list keeps a posting: by its own reconcile date, never by the stored mark,
// which posting sets on the mirrored row of every pair and only a Save of the reconciliation
// clears.
bool listed(ReconciliationList list, const QDate &reconcileDate)
{
    switch (list) {
    case ReconciliationList::Reconciled:
    case ReconciliationList::ReconciledByReconcileDate: return reconcileDate.isValid();
    case ReconciliationList::NotReconciled:
    case ReconciliationList::NotReconciledByReconcileDate: return !reconcileDate.isValid();
    case ReconciliationList::All:
    case ReconciliationList::AllByReconcileDate: break;
    }
    return true;
}

bool byReconcileDate(ReconciliationList list)
{
    return list == ReconciliationList::AllByReconcileDate || list == ReconciliationList::ReconciledByReconcileDate
        || list == ReconciliationList::NotReconciledByReconcileDate;
}

double cellAmount(const QString &text)
{
    return text.trimmed().toDouble();
}

} // namespace

ReconcileDateCheck CheckReconcileDate(const QString &typed, const QDate &vchDate)
{
    const QDate date = ParseReconcileDate(typed);
    if (!date.isValid())
        return ReconcileDateCheck::Cleared;
    if (vchDate.isValid() && date < vchDate)
        return ReconcileDateCheck::BeforeVoucher;
    return ReconcileDateCheck::Valid;
}

QList<StatementRow> BankStatement(db::Connection &company, const StatementRequest &request)
{
    // The window always starts the grid afresh; no caller appends one statement to another.
    const int decimals = vouchertypes::amountDecimals();
    const QString mask = vouchertypes::companyAmountMask();
    const auto amountText = [&](double value) { return shell::formatWithMask(value, mask); };

    QList<StatementRow> rows;
    StatementRow caption;
    caption.kind = StatementRowKind::Caption;
    caption.cells[ColVchDate] = QStringLiteral("Ledger \n") + request.bankAlias;
    rows.append(caption);

    double runningDebit = 0;
    double runningCredit = 0;
    const auto balanceText = [&]() {
        const double difference = shell::roundAmount(runningDebit - runningCredit, decimals);
        if (shell::compareAmount(difference, 0, decimals) > 0)
            return amountText(difference) + QStringLiteral(" Dr");
        return amountText(std::fabs(difference)) + QStringLiteral(" Cr");
    };

    if (request.bankId > 0) {
        // The bank's own rows, whatever ledger stands against them: its opening balance is
        // posted against ledger 0, which has no ledger row, and a join would drop it.
        const QVariant sum = company.scalar(
            QStringLiteral("SELECT SUM(AmountD - AmountC) AS Balance FROM tblVoucher "
                           "WHERE Optional = ? AND CrLID = ? AND (TrDate < ? OR VchTypeID = ?)"),
            {0, request.bankId, request.from, vouchertypes::mdlAccounts::OpeningVchTypeID});
        const double opening = sum.isNull() ? 0.0 : shell::roundAmount(sum.toDouble(), decimals);
        if (!shell::isZeroAmount(opening, decimals)) {
            StatementRow &row = rows.last();
            row = StatementRow();
            row.kind = StatementRowKind::Opening;
            row.vchDate = request.from;
            row.cells[ColVchDate] = dateText(request.from);
            row.cells[ColParticulars] = QStringLiteral("Opening Balance");
            const double debit = shell::compareAmount(opening, 0, decimals) < 0 ? std::fabs(opening) : 0.0;
            const double credit = shell::compareAmount(opening, 0, decimals) > 0 ? opening : 0.0;
            row.cells[ColDebit] = amountText(debit);
            row.cells[ColCredit] = amountText(credit);
            runningDebit = shell::roundAmount(runningDebit + debit, decimals);
            runningCredit = shell::roundAmount(runningCredit + credit, decimals);
            row.cells[ColBalance] = balanceText();
            rows.append(StatementRow());
        }
    }

    const ReconciliationList list = request.list;
    const QVariantList params{0, request.bankId, request.from, request.to, vouchertypes::mdlAccounts::OpeningVchTypeID};
    const db::Recordset read = company.query(
        QStringLiteral("SELECT v.ReconcileDate, v.MainID, v.Particulars AS RefNo, L.LAliasName AS AliasName, "
                       "t.VchType, t.VchTypeID, v.Narration AS VchNo, v.TrDate, v.TrID, v.AmountC, v.AmountD "
                       "FROM tblVoucher v INNER JOIN tblLedger L ON v.DrLID = L.LID "
                       "INNER JOIN tblVchType t ON v.VchTypeID = t.VchTypeID "
                       "WHERE v.Optional = ? AND v.CrLID = ? AND v.TrDate BETWEEN ? AND ? AND t.VchTypeID <> ? "
                       "ORDER BY v.TrDate, t.VchType DESC, v.SortOrder, v.MainID"),
        params);

    QList<PostingRead> postings;
    postings.reserve(read.recordCount());
    for (int r = 0; r < read.recordCount(); ++r) {
        PostingRead p;
        p.reconcileDate = ParseReconcileDate(read.value(r, QStringLiteral("ReconcileDate")));
        if (!listed(list, p.reconcileDate))
            continue;
        p.mainId = read.value(r, QStringLiteral("MainID")).toLongLong();
        p.vchTypeId = read.value(r, QStringLiteral("VchTypeID")).toLongLong();
        p.trId = read.value(r, QStringLiteral("TrID")).toLongLong();
        p.trDate = read.value(r, QStringLiteral("TrDate")).toDate();
        p.vchType = read.value(r, QStringLiteral("VchType")).toString();
        p.vchNo = read.value(r, QStringLiteral("VchNo")).toString();
        p.refNo = read.value(r, QStringLiteral("RefNo")).toString();
        p.alias = read.value(r, QStringLiteral("AliasName")).toString();
        p.paid = shell::roundAmount(read.value(r, QStringLiteral("AmountD")).toDouble(), decimals);
        p.received = shell::roundAmount(read.value(r, QStringLiteral("AmountC")).toDouble(), decimals);
        postings.append(p);
    }
    if (byReconcileDate(list)) {
        // By the date itself, not its text; postings without one come last, and the fixed
        // order the query gave stays among equals.
        std::stable_sort(postings.begin(), postings.end(), [](const PostingRead &a, const PostingRead &b) {
            if (a.reconcileDate.isValid() != b.reconcileDate.isValid())
                return a.reconcileDate.isValid();
            return a.reconcileDate < b.reconcileDate;
        });
    }

    QString previousKey;
    for (const PostingRead &p : postings) {
        StatementRow &row = rows.last();
        const QString previousParticulars = row.kind == StatementRowKind::Caption ? QString()
                                                                                  : row.cells[ColParticulars];
        const QString previousDebit = row.kind == StatementRowKind::Caption ? QString() : row.cells[ColDebit];
        const QString previousCredit = row.kind == StatementRowKind::Caption ? QString() : row.cells[ColCredit];
        row = StatementRow();
        row.kind = StatementRowKind::Posting;
        row.mainId = p.mainId;
        row.vchTypeId = p.vchTypeId;
        row.vchDate = p.trDate;
        row.reconcileDate = p.reconcileDate;
        row.cells[ColVchDate] = dateText(p.trDate);
        row.cells[ColReconcileDate] = p.reconcileDate.isValid() ? dateText(p.reconcileDate) : QString();
        row.cells[ColVchType] = p.vchType;
        row.cells[ColVchNo] = p.vchNo;
        row.cells[ColTrId] = QString::number(p.trId);
        row.cells[ColRefNo] = p.refNo;

        runningCredit = shell::roundAmount(runningCredit + p.paid, decimals);
        runningDebit = shell::roundAmount(runningDebit + p.received, decimals);

        const QString key = p.vchType + p.refNo;
        if (key == previousKey) {
            // A further line of the voucher listed just before: its party joins the
            // particulars after a comma, and a line that both paid and received nets out.
            row.cells[ColParticulars] = previousParticulars + QStringLiteral(",") + p.alias;
            double credit = shell::roundAmount(p.paid + cellAmount(previousCredit), decimals);
            double debit = shell::roundAmount(p.received + cellAmount(previousDebit), decimals);
            if (shell::compareAmount(debit, 0, decimals) > 0 && shell::compareAmount(debit, credit, decimals) < 0) {
                credit = shell::roundAmount(credit - debit, decimals);
                runningDebit = shell::roundAmount(runningDebit - debit, decimals);
                runningCredit = shell::roundAmount(runningCredit - debit, decimals);
                debit = 0;
            }
            if (shell::compareAmount(credit, 0, decimals) > 0 && shell::compareAmount(credit, debit, decimals) < 0) {
                debit = shell::roundAmount(debit - credit, decimals);
                runningDebit = shell::roundAmount(runningDebit - credit, decimals);
                runningCredit = shell::roundAmount(runningCredit - credit, decimals);
                credit = 0;
            }
            row.cells[ColDebit] = amountText(debit);
            row.cells[ColCredit] = amountText(credit);
        } else {
            row.cells[ColParticulars] = (shell::compareAmount(p.paid, 0, decimals) <= 0 ? QStringLiteral("To ")
                                                                                        : QStringLiteral("By "))
                + p.alias;
            row.cells[ColCredit] = amountText(p.paid);
            row.cells[ColDebit] = amountText(p.received);
        }
        row.cells[ColBalance] = balanceText();
        previousKey = key;
        rows.append(StatementRow());
    }

    rows.append(StatementRow());
    StatementRow totals;
    totals.kind = StatementRowKind::Total;
    totals.cells[ColDebit] = shell::formatWithMask(runningDebit, TotalsMask);
    totals.cells[ColCredit] = shell::formatWithMask(runningCredit, TotalsMask);
    rows.append(totals);

    rows.append(StatementRow());
    StatementRow balance;
    balance.kind = StatementRowKind::Balance;
    balance.cells[ColCredit] = QStringLiteral("Balance");
    const double difference = shell::roundAmount(runningDebit - runningCredit, decimals);
    balance.cells[ColBalance] = shell::compareAmount(difference, 0, decimals) > 0
        ? shell::formatWithMask(difference, TotalsMask) + QStringLiteral("Dr")
        : shell::formatWithMask(std::fabs(difference), TotalsMask) + QStringLiteral("Cr");
    rows.append(balance);
    rows.append(StatementRow());
    return rows;
}

ReconciliationTotals ReconciliationSums(const QList<StatementRow> &rows)
{
    const int decimals = vouchertypes::amountDecimals();
    ReconciliationTotals totals;
    for (const StatementRow &row : rows) {
        if (row.cells[ColVchDate].isEmpty())
            continue;
        const double amount = cellAmount(row.cells[ColDebit]) + cellAmount(row.cells[ColCredit]);
        if (row.cells[ColReconcileDate].isEmpty())
            totals.notReconciled = shell::roundAmount(totals.notReconciled + amount, decimals);
        else
            totals.reconciled = shell::roundAmount(totals.reconciled + amount, decimals);
    }
    totals.balance = shell::roundAmount(totals.notReconciled - totals.reconciled, decimals);
    return totals;
}

int SaveReconciliation(db::Connection &company, const QString &bankText, const QList<ReconcileEntry> &entries)
{
    db::Transaction transaction(company);
    transaction.lock(VoucherTable);

    // Every row of the books without a valid reconcile date loses its mark, whichever bank
    // it belongs to: posting marks the mirrored row of each pair reconciled, and this is
    // where that mark is undone. The blank dates of old books count as none.
    company.execute(
        QStringLiteral("UPDATE tblVoucher SET Reconciled = ? WHERE ReconcileDate IS NULL AND Reconciled <> ?"), {0, 0});
    const db::Recordset stored = company.query(
        QStringLiteral(
            "SELECT DISTINCT ReconcileDate FROM tblVoucher WHERE ReconcileDate IS NOT NULL AND Reconciled <> ?"),
        {0});
    for (int r = 0; r < stored.recordCount(); ++r) {
        const QVariant date = stored.value(r, QStringLiteral("ReconcileDate"));
        if (!ParseReconcileDate(date).isValid())
            company.execute(QStringLiteral("UPDATE tblVoucher SET Reconciled = ? WHERE ReconcileDate = ?"), {0, date});
    }

    int reconciled = 0;
    for (const ReconcileEntry &entry : entries) {
        if (entry.mainId <= 0)
            continue;
        const bool dated = entry.date.isValid();
        const QVariant date = dated ? QVariant(entry.date) : QVariant(QMetaType(QMetaType::QDate));
        company.execute(QStringLiteral("UPDATE tblVoucher SET ReconcileDate = ?, Reconciled = ? WHERE MainID = ?"),
                        {date, dated ? 1 : 0, entry.mainId});
        if (dated)
            ++reconciled;
    }

    shell::InsertUserLog(company, shell::UserLogNew, QStringLiteral("BankReconciliation BankName : ") + bankText,
                         QString(), QStringLiteral("Bank : ") + bankText);
    transaction.commit();
    return reconciled;
}

QString ReconciledMessage(int count)
{
    return QStringLiteral("Reconciled ") + QString::number(count) + QStringLiteral(" Transactions ");
}

QList<ListEntry> BankLedgers(db::Connection &company)
{
    constexpr qint64 BankAccountsGroup = 16;
    const db::Recordset banks = company.query(
        QStringLiteral("SELECT LID, LAliasName FROM tblLedger WHERE AccountGroupID = ? ORDER BY LAliasName"),
        {BankAccountsGroup});
    QList<ListEntry> entries;
    for (int r = 0; r < banks.recordCount(); ++r)
        entries.append({banks.value(r, QStringLiteral("LID")).toLongLong(),
                        banks.value(r, QStringLiteral("LAliasName")).toString()});
    return entries;
}

} // namespace tavrin::accounting
