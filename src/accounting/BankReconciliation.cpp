#include "accounting/BankReconciliation.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "platform/db/Transaction.h"
#include "shell/AuditLog.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/VoucherLines.h"
#include "shell/helpers/FieldValues.h"

#include <QHash>
#include <QLocale>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace tavrin::accounting {

namespace {

const QString VoucherTable = QStringLiteral("tblVoucher");
const QString TotalsMask = QStringLiteral("#0.00");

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
    return QStringView(text).trimmed().toDouble();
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

namespace {

// Writes the statement's rows as they come: the running balances, the merging of a voucher's
// further lines, and the rows that close the statement.
class StatementWriter
{
public:
    StatementWriter(Statement &out, int decimals)
        : m_out(out)
        , m_decimals(decimals)
        , m_mask(vouchertypes::companyAmountMask())
        , m_zeroText(shell::formatWithMask(0, m_mask))
    {}

    void opening(const QDate &from, double opening)
    {
        const double debit = shell::compareAmount(opening, 0, m_decimals) < 0 ? std::fabs(opening) : 0.0;
        const double credit = shell::compareAmount(opening, 0, m_decimals) > 0 ? opening : 0.0;
        const int r = add({0, 0, from, {}, StatementRowKind::Opening});
        cells().setText(r, ColVchDate, sharedDateText(from));
        cells().setText(r, ColParticulars, QStringLiteral("Opening Balance"));
        cells().setText(r, ColDebit, amountText(debit));
        cells().setText(r, ColCredit, amountText(credit));
        m_runningDebit = shell::roundAmount(m_runningDebit + debit, m_decimals);
        m_runningCredit = shell::roundAmount(m_runningCredit + credit, m_decimals);
        cells().setText(r, ColBalance, balanceText());
    }

    void posting(const PostingRead &p)
    {
        const int r = add({p.mainId, p.vchTypeId, p.trDate, p.reconcileDate, StatementRowKind::Posting});
        GridRows &grid = cells();
        grid.setRowData(r, p.mainId);
        grid.setText(r, ColVchDate, sharedDateText(p.trDate));
        if (p.reconcileDate.isValid())
            grid.setText(r, ColReconcileDate, sharedDateText(p.reconcileDate));
        grid.setText(r, ColVchType, shared(m_types, QString(), p.vchType));
        grid.setText(r, ColVchNo, p.vchNo);
        grid.setText(r, ColTrId, QString::number(p.trId));
        grid.setText(r, ColRefNo, p.refNo);

        m_runningCredit = shell::roundAmount(m_runningCredit + p.paid, m_decimals);
        m_runningDebit = shell::roundAmount(m_runningDebit + p.received, m_decimals);

        QString key = p.vchType + p.refNo;
        if (key == m_previousKey) {
            // A further line of the voucher listed just before. The figures this joins were
            // always read from the row about to be written, empty by then: its party follows
            // a bare comma, and it nets only its own paid and received.
            grid.setText(r, ColParticulars, shared(m_furtherLines, QStringLiteral(","), p.alias));
            double credit = shell::roundAmount(p.paid, m_decimals);
            double debit = shell::roundAmount(p.received, m_decimals);
            if (shell::compareAmount(debit, 0, m_decimals) > 0 && shell::compareAmount(debit, credit, m_decimals) < 0) {
                credit = shell::roundAmount(credit - debit, m_decimals);
                m_runningDebit = shell::roundAmount(m_runningDebit - debit, m_decimals);
                m_runningCredit = shell::roundAmount(m_runningCredit - debit, m_decimals);
                debit = 0;
            }
            if (shell::compareAmount(credit, 0, m_decimals) > 0
                && shell::compareAmount(credit, debit, m_decimals) < 0) {
                debit = shell::roundAmount(debit - credit, m_decimals);
                m_runningDebit = shell::roundAmount(m_runningDebit - credit, m_decimals);
                m_runningCredit = shell::roundAmount(m_runningCredit - credit, m_decimals);
                credit = 0;
            }
            grid.setText(r, ColDebit, amountText(debit));
            grid.setText(r, ColCredit, amountText(credit));
        } else {
            if (shell::compareAmount(p.paid, 0, m_decimals) <= 0)
                grid.setText(r, ColParticulars, shared(m_received, QStringLiteral("To "), p.alias));
            else
                grid.setText(r, ColParticulars, shared(m_paid, QStringLiteral("By "), p.alias));
            grid.setText(r, ColCredit, amountText(p.paid));
            grid.setText(r, ColDebit, amountText(p.received));
        }
        grid.setText(r, ColBalance, balanceText());
        m_previousKey = std::move(key);
    }

    // The caption when the period showed nothing, else a blank row; then the totals and the
    // Balance row, each after a blank row, and a blank row to end.
    void close(const QString &bankAlias)
    {
        if (m_out.rows.isEmpty()) {
            const int caption = add({0, 0, {}, {}, StatementRowKind::Caption});
            cells().setText(caption, ColVchDate, QStringLiteral("Ledger \n") + bankAlias);
        } else {
            add({});
        }
        add({});
        const int totals = add({0, 0, {}, {}, StatementRowKind::Total});
        cells().setText(totals, ColDebit, shell::formatWithMask(m_runningDebit, TotalsMask));
        cells().setText(totals, ColCredit, shell::formatWithMask(m_runningCredit, TotalsMask));
        add({});
        const int balance = add({0, 0, {}, {}, StatementRowKind::Balance});
        cells().setText(balance, ColCredit, QStringLiteral("Balance"));
        const double difference = shell::roundAmount(m_runningDebit - m_runningCredit, m_decimals);
        cells().setText(balance, ColBalance,
                        shell::compareAmount(difference, 0, m_decimals) > 0
                            ? shell::formatWithMask(difference, TotalsMask) + QStringLiteral("Dr")
                            : shell::formatWithMask(std::fabs(difference), TotalsMask) + QStringLiteral("Cr"));
        cells().setBold(balance, ColDebit, true);
        cells().setBold(balance, ColCredit, true);
        cells().setUnderline(balance, ColCredit, true);
        add({});
    }

private:
    using GridRows = ui::GridRows;
    GridRows &cells() { return m_out.cells; }

    int add(const StatementRow &keys)
    {
        m_out.rows.append(keys);
        return m_out.cells.append();
    }

    // Every posting shows a zero on one side: one text serves them all.
    QString amountText(double value) const
    {
        return std::fpclassify(value) == FP_ZERO ? m_zeroText : shell::formatWithMask(value, m_mask);
    }

    // A text that many rows show alike (a voucher type, a party's particulars) is kept once
    // and shared by every cell showing it, rather than held again by each row.
    static QString shared(QHash<QString, QString> &kept, const QString &prefix, const QString &text)
    {
        const auto found = kept.constFind(text);
        if (found != kept.constEnd())
            return *found;
        return *kept.insert(text, prefix + text);
    }

    QString balanceText() const
    {
        const double difference = shell::roundAmount(m_runningDebit - m_runningCredit, m_decimals);
        if (shell::compareAmount(difference, 0, m_decimals) > 0)
            return amountText(difference) + QStringLiteral(" Dr");
        return amountText(std::fabs(difference)) + QStringLiteral(" Cr");
    }

    // A statement's dates are a few hundred days over many rows: each is written once and
    // its text shared by every cell that shows it.
    QString sharedDateText(const QDate &date)
    {
        const auto found = m_dates.constFind(date.toJulianDay());
        if (found != m_dates.constEnd())
            return *found;
        return *m_dates.insert(date.toJulianDay(), shell::DateText(date));
    }

    Statement &m_out;
    const int m_decimals;
    const QString m_mask;
    double m_runningDebit = 0;
    double m_runningCredit = 0;
    QString m_previousKey;
    const QString m_zeroText;
    QHash<qint64, QString> m_dates;
    QHash<QString, QString> m_types;
    QHash<QString, QString> m_received;     // "To " and the party
    QHash<QString, QString> m_paid;         // "By " and the party
    QHash<QString, QString> m_furtherLines; // "," and the party
};

// The columns of the period's read, by name once.
struct PostingColumns
{
    explicit PostingColumns(const db::RowReader &read)
        : reconcileDate(read.column(QStringLiteral("ReconcileDate")))
        , mainId(read.column(QStringLiteral("MainID")))
        , refNo(read.column(QStringLiteral("RefNo")))
        , alias(read.column(QStringLiteral("AliasName")))
        , vchType(read.column(QStringLiteral("VchType")))
        , vchTypeId(read.column(QStringLiteral("VchTypeID")))
        , vchNo(read.column(QStringLiteral("VchNo")))
        , trDate(read.column(QStringLiteral("TrDate")))
        , trId(read.column(QStringLiteral("TrID")))
        , amountC(read.column(QStringLiteral("AmountC")))
        , amountD(read.column(QStringLiteral("AmountD")))
    {}
    int reconcileDate, mainId, refNo, alias, vchType, vchTypeId, vchNo, trDate, trId, amountC, amountD;
};

// The bank's balance before the period, its opening-balance rows counted whatever their date.
double openingBalance(db::Connection &company, const StatementRequest &request, int decimals)
{
    // The bank's own rows, whatever ledger stands against them: its opening balance is
    // posted against ledger 0, which has no ledger row, and a join would drop it.
    const QVariant sum = company.scalar(
        QStringLiteral("SELECT SUM(AmountD - AmountC) AS Balance FROM tblVoucher "
                       "WHERE Optional = ? AND CrLID = ? AND (TrDate < ? OR VchTypeID = ?)"),
        {0, request.bankId, request.from, vouchertypes::mdlAccounts::OpeningVchTypeID});
    return sum.isNull() ? 0.0 : shell::roundAmount(sum.toDouble(), decimals);
}

} // namespace

Statement BankStatement(db::Connection &company, const StatementRequest &request)
{
    const int decimals = vouchertypes::amountDecimals();
    Statement statement;
    StatementWriter writer(statement, decimals);

    if (request.bankId > 0) {
        const double opening = openingBalance(company, request, decimals);
        if (!shell::isZeroAmount(opening, decimals))
            writer.opening(request.from, opening);
    }

    const ReconciliationList list = request.list;
    db::RowReader read = company.reader(
        QStringLiteral("SELECT v.ReconcileDate, v.MainID, v.Particulars AS RefNo, L.LAliasName AS AliasName, "
                       "t.VchType, t.VchTypeID, v.Narration AS VchNo, v.TrDate, v.TrID, v.AmountC, v.AmountD "
                       "FROM tblVoucher v INNER JOIN tblLedger L ON v.DrLID = L.LID "
                       "INNER JOIN tblVchType t ON v.VchTypeID = t.VchTypeID "
                       "WHERE v.Optional = ? AND v.CrLID = ? AND v.TrDate BETWEEN ? AND ? AND t.VchTypeID <> ? "
                       "ORDER BY v.TrDate, t.VchType DESC, v.SortOrder, v.MainID"),
        {0, request.bankId, request.from, request.to, vouchertypes::mdlAccounts::OpeningVchTypeID});
    const PostingColumns column(read);
    // Listed by the reconcile date, the postings wait for the sort; otherwise each becomes its
    // row as it is read.
    const bool sorted = byReconcileDate(list);
    std::vector<PostingRead> waiting;
    while (read.next()) {
        PostingRead p;
        p.reconcileDate = ParseReconcileDate(read.value(column.reconcileDate));
        if (!listed(list, p.reconcileDate))
            continue;
        p.mainId = read.integer(column.mainId);
        p.vchTypeId = read.integer(column.vchTypeId);
        p.trId = read.integer(column.trId);
        p.trDate = read.date(column.trDate);
        p.vchType = read.text(column.vchType);
        p.vchNo = read.text(column.vchNo);
        p.refNo = read.text(column.refNo);
        p.alias = read.text(column.alias);
        p.paid = shell::roundAmount(read.number(column.amountD), decimals);
        p.received = shell::roundAmount(read.number(column.amountC), decimals);
        if (sorted)
            waiting.push_back(std::move(p));
        else
            writer.posting(p);
    }
    if (sorted) {
        // By the date itself, not its text; postings without one come last, and the fixed
        // order the query gave stays among equals.
        std::vector<qint32> order(waiting.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
            const QDate &left = waiting[size_t(a)].reconcileDate;
            const QDate &right = waiting[size_t(b)].reconcileDate;
            if (left.isValid() != right.isValid())
                return left.isValid();
            return left < right;
        });
        for (const qint32 index : order)
            writer.posting(waiting[size_t(index)]);
    }
    writer.close(request.bankAlias);
    return statement;
}

ReconciliationTotals ReconciliationSums(int rowCount, const StatementCell &cell)
{
    const int decimals = vouchertypes::amountDecimals();
    ReconciliationTotals totals;
    for (int r = 0; r < rowCount; ++r) {
        if (cell(r, ColVchDate).isEmpty())
            continue;
        const double amount = cellAmount(cell(r, ColDebit)) + cellAmount(cell(r, ColCredit));
        if (cell(r, ColReconcileDate).isEmpty())
            totals.notReconciled = shell::roundAmount(totals.notReconciled + amount, decimals);
        else
            totals.reconciled = shell::roundAmount(totals.reconciled + amount, decimals);
    }
    totals.balance = shell::roundAmount(totals.notReconciled - totals.reconciled, decimals);
    return totals;
}

ReconciliationTotals ReconciliationSums(const ui::GridRows &rows)
{
    return ReconciliationSums(rows.count(), [&rows](int row, int column) { return rows.text(row, column); });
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
