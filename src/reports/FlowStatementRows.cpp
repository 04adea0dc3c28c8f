#include "FlowStatements.h"

#include "TrialBalanceWindow.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/RowReader.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace tavrin::reports {

namespace {

namespace rp = ReceiptPaymentColumn;
namespace flow = FlowColumn;

// Lines carried in as opening balances by an import or an older year-end say so in TrType.
const QString OpeningTrType = QStringLiteral("Opening");
const QString Indent = QStringLiteral("    ");

// A cash or bank ledger of the receipts and payments account.
struct CashBankLedger
{
    qint64 id = 0;
    QString name;
    qint64 groupId = 0;
    double opening = 0;
    bool hasOpening = false;
    double closing = 0;
};

// A counterpart ledger's figures for the period.
struct Counterpart
{
    qint64 id = 0;
    QString name;
    double amount = 0;  // receipts and payments: net, a receipt positive; flows: the in flow
    double outflow = 0; // flows only
};

// The engines sort names by different collations: the order is made here, the same on both.
bool byName(const QString &a, qint64 idA, const QString &b, qint64 idB)
{
    if (const int folded = a.compare(b, Qt::CaseInsensitive))
        return folded < 0;
    if (const int exact = a.compare(b))
        return exact < 0;
    return idA < idB;
}

void appendCostCentres(QString &sql, const StatementFilter &filter, QVariantList &params)
{
    const QString condition = CostCentreCondition(filter.costCentres, QStringLiteral("V.CCID"), params);
    if (!condition.isEmpty())
        sql += QStringLiteral(" AND ") + condition;
}

// Every cash and bank ledger with a line up to the period's end, bank ledgers first, each
// group by name. An opening line counts in the opening and the closing alike, when it is
// dated up to the period's end, so one dated after it counts in neither.
QList<CashBankLedger> cashBankBalances(db::Connection &connection, const StatementFilter &filter)
{
    const QString opening = QStringLiteral("(V.VchTypeID = ? OR V.TrType = ? OR V.TrDate < ?)");
    QVariantList params{OpeningVchType, OpeningTrType, filter.from, OpeningVchType, OpeningTrType, filter.from};
    QString sql = QStringLiteral("SELECT L.LID, L.LAliasName, L.AccountGroupID, "
                                 "SUM(CASE WHEN %1 THEN V.AmountD - V.AmountC ELSE 0 END), "
                                 "SUM(CASE WHEN %1 THEN 1 ELSE 0 END), SUM(V.AmountD - V.AmountC) "
                                 "FROM tblVoucher V INNER JOIN tblLedger L ON L.LID = V.DrLID "
                                 "WHERE V.Optional = ? AND V.TrDate <= ? AND L.AccountGroupID IN (?, ?)")
                      .arg(opening);
    params << 0 << filter.to << FixedGroup::Bank << FixedGroup::Cash;
    appendCostCentres(sql, filter, params);
    sql += QStringLiteral(" GROUP BY L.LID, L.LAliasName, L.AccountGroupID");

    const int decimals = vouchertypes::amountDecimals();
    QList<CashBankLedger> ledgers;
    db::RowReader rows = connection.reader(sql, params);
    while (rows.next())
        ledgers.append({.id = rows.integer(0),
                        .name = rows.text(1),
                        .groupId = rows.integer(2),
                        .opening = shell::roundAmount(rows.number(3), decimals),
                        .hasOpening = rows.integer(4) > 0,
                        .closing = shell::roundAmount(rows.number(5), decimals)});
    std::sort(ledgers.begin(), ledgers.end(), [](const CashBankLedger &a, const CashBankLedger &b) {
        if (a.groupId != b.groupId)
            return a.groupId < b.groupId;
        return byName(a.name, a.id, b.name, b.id);
    });
    return ledgers;
}

// The period's lines of the cash and bank ledgers other than openings, per counterpart
// outside cash and bank, by name. A transfer between two cash or bank ledgers leaves the cash
// and bank as they were and is no receipt or payment; lines against ledger 0 are no one's.
QList<Counterpart> receiptsAndPayments(db::Connection &connection, const StatementFilter &filter)
{
    QVariantList params{0,
                        filter.from,
                        filter.to,
                        FixedGroup::Bank,
                        FixedGroup::Cash,
                        OpeningDifferenceLedger,
                        FixedGroup::Bank,
                        FixedGroup::Cash,
                        OpeningVchType,
                        OpeningTrType};
    QString sql = QStringLiteral(
        "SELECT V.CrLID, C.LAliasName, SUM(V.AmountD - V.AmountC) "
        "FROM tblVoucher V INNER JOIN tblLedger L ON L.LID = V.DrLID LEFT JOIN tblLedger C ON C.LID = V.CrLID "
        "WHERE V.Optional = ? AND V.TrDate >= ? AND V.TrDate <= ? AND L.AccountGroupID IN (?, ?) "
        "AND V.CrLID <> ? AND COALESCE(C.AccountGroupID, 0) NOT IN (?, ?) "
        "AND COALESCE(V.VchTypeID, 0) <> ? AND (V.TrType IS NULL OR V.TrType <> ?)");
    appendCostCentres(sql, filter, params);
    sql += QStringLiteral(" GROUP BY V.CrLID, C.LAliasName");

    const int decimals = vouchertypes::amountDecimals();
    QList<Counterpart> counterparts;
    db::RowReader rows = connection.reader(sql, params);
    while (rows.next())
        counterparts.append(
            {.id = rows.integer(0), .name = rows.text(1), .amount = shell::roundAmount(rows.number(2), decimals)});
    std::sort(counterparts.begin(), counterparts.end(),
              [](const Counterpart &a, const Counterpart &b) { return byName(a.name, a.id, b.name, b.id); });
    return counterparts;
}

// The period's lines whose own ledger is in one of the groups, per counterpart ledger, by
// name: what was debited to those ledgers (amount) and what was credited (outflow). Optional
// lines count: the flows show what passed through, collected or not.
QList<Counterpart> flows(db::Connection &connection, const StatementFilter &filter, const QList<qint64> &groups)
{
    QVariantList params{filter.from, filter.to};
    for (const qint64 group : groups)
        params.append(group);
    QString sql = QStringLiteral("SELECT V.CrLID, C.LAliasName, "
                                 "SUM(CASE WHEN V.AmountD <> 0 THEN V.AmountD - V.AmountC ELSE 0 END), "
                                 "SUM(CASE WHEN V.AmountC <> 0 THEN V.AmountC - V.AmountD ELSE 0 END) "
                                 "FROM tblVoucher V INNER JOIN tblLedger L ON L.LID = V.DrLID "
                                 "INNER JOIN tblLedger C ON C.LID = V.CrLID "
                                 "WHERE V.TrDate >= ? AND V.TrDate <= ? AND L.AccountGroupID IN (%1)")
                      .arg(db::placeholders(groups.size()));
    appendCostCentres(sql, filter, params);
    sql += QStringLiteral(" GROUP BY V.CrLID, C.LAliasName");

    const int decimals = vouchertypes::amountDecimals();
    QList<Counterpart> counterparts;
    db::RowReader rows = connection.reader(sql, params);
    while (rows.next())
        counterparts.append({.id = rows.integer(0),
                             .name = rows.text(1),
                             .amount = shell::roundAmount(rows.number(2), decimals),
                             .outflow = shell::roundAmount(rows.number(3), decimals)});
    std::sort(counterparts.begin(), counterparts.end(),
              [](const Counterpart &a, const Counterpart &b) { return byName(a.name, a.id, b.name, b.id); });
    return counterparts;
}

// ---- Receipts and payments ---------------------------------------------------------------

// The cash and bank ledgers under their caption, from the grid's last row, each followed by
// an empty row.
void writeBalances(ui::GridRows &rows, const QList<CashBankLedger> &ledgers, bool opening)
{
    const int label = opening ? rp::Receipt : rp::Payment;
    const int amount = opening ? rp::ReceiptAmount : rp::PaymentAmount;
    rows.setText(rows.count() - 1, label,
                 opening ? QStringLiteral("Opening Balance") : QStringLiteral("Closing Balance"));
    rows.append();
    for (const CashBankLedger &ledger : ledgers) {
        if (opening && !ledger.hasOpening)
            continue;
        const int row = rows.count() - 1;
        rows.setText(row, label, Indent + ledger.name);
        WriteAmount(rows, row, amount, opening ? ledger.opening : ledger.closing);
        rows.append();
    }
}

double columnTotal(const ui::GridRows &rows, int column)
{
    double total = 0;
    for (int row = 0; row < rows.count(); ++row)
        total += rows.value(row, column);
    return shell::roundAmount(total, vouchertypes::amountDecimals());
}

// ---- Flows ---------------------------------------------------------------------------------

// How a flow statement names its sections.
struct FlowTexts
{
    QString inHeading;
    QString inTotal;
    QString outHeading;
    QString outTotal;
};

const QString SubTotalRule = QString(36, u'_') + u'-';

int appendText(ui::GridRows &rows, const QString &text, bool bold = false)
{
    const int row = rows.append();
    rows.setText(row, flow::Particulars, text);
    rows.setBold(row, flow::Particulars, bold);
    return row;
}

// A total row: its caption and figure bold and underlined.
void appendTotal(ui::GridRows &rows, const QString &caption, double amount, bool signedAmount = true)
{
    const int row = appendText(rows, caption, true);
    WriteAmount(rows, row, flow::Amount, signedAmount ? amount : std::abs(amount));
    for (const int col : {flow::Particulars, flow::Amount}) {
        rows.setBold(row, col, true);
        rows.setUnderline(row, col, true);
    }
}

void appendRule(ui::GridRows &rows)
{
    const int row = rows.append();
    rows.setText(row, flow::Particulars, QString(128, u'_'));
    rows.setText(row, flow::SubTotal, QString(48, u'_'));
    rows.setText(row, flow::Amount, QString(32, u'_'));
}

// The counterparts with a figure on the side, from the grid's last row, each followed by an
// empty row; returns their total, the sum of the amounts as shown.
double writeCounterparts(ui::GridRows &rows, const QList<Counterpart> &counterparts, bool inflow)
{
    const int decimals = vouchertypes::amountDecimals();
    double total = 0;
    for (const Counterpart &counterpart : counterparts) {
        const double amount = inflow ? counterpart.amount : std::abs(counterpart.outflow);
        if (shell::isZeroAmount(amount, decimals))
            continue;
        const int row = rows.count() - 1;
        rows.setText(row, flow::Particulars, counterpart.name);
        WriteAmount(rows, row, flow::SubTotal, amount);
        rows.setText(row, flow::Id, QString::number(counterpart.id));
        rows.append();
        total += amount;
    }
    return shell::roundAmount(total, decimals);
}

void appendClosingBlanks(ui::GridRows &rows)
{
    for (int i = 0; i < 2; ++i)
        appendText(rows, QStringLiteral(" "));
}

} // namespace

ui::GridRows ReceiptPaymentRows(db::Connection &connection, const StatementFilter &filter)
{
    const int decimals = vouchertypes::amountDecimals();
    const QList<CashBankLedger> balances = cashBankBalances(connection, filter);
    const QList<Counterpart> counterparts = receiptsAndPayments(connection, filter);

    ui::GridRows rows(rp::Count);
    rows.append();
    writeBalances(rows, balances, true);
    rows.append();

    // Receipts and payments stand side by side, each list from the top.
    const int firstReceipt = rows.count() - 1;
    for (const Counterpart &counterpart : counterparts) {
        if (shell::compareAmount(counterpart.amount, 0, decimals) <= 0)
            continue;
        const int row = rows.count() - 1;
        rows.setText(row, rp::Receipt, counterpart.name);
        WriteAmount(rows, row, rp::ReceiptAmount, counterpart.amount);
        rows.append();
    }
    int payment = firstReceipt;
    for (const Counterpart &counterpart : counterparts) {
        if (payment == rows.count() - 1)
            rows.append();
        if (shell::compareAmount(counterpart.amount, 0, decimals) >= 0)
            continue;
        rows.setText(payment, rp::Payment, counterpart.name);
        WriteAmount(rows, payment, rp::PaymentAmount, std::abs(counterpart.amount));
        ++payment;
    }

    rows.append();
    writeBalances(rows, balances, false);

    const double receipts = columnTotal(rows, rp::ReceiptAmount);
    const double payments = columnTotal(rows, rp::PaymentAmount);
    AppendSeparator(rows, 0);
    const int total = rows.append();
    rows.setText(total, rp::Receipt, QStringLiteral("Total "));
    WriteAmount(rows, total, rp::ReceiptAmount, receipts);
    WriteAmount(rows, total, rp::PaymentAmount, payments);
    AppendSeparator(rows, 0);
    return rows;
}

namespace {

ui::GridRows flowRows(const QList<Counterpart> &counterparts, const FlowTexts &texts, bool fundFlow)
{
    ui::GridRows rows(flow::Count);
    rows.append();
    appendText(rows, texts.inHeading, true);
    rows.append();
    const double inflow = writeCounterparts(rows, counterparts, true);
    if (fundFlow) {
        rows.append();
    } else {
        rows.setText(rows.count() - 1, flow::SubTotal, SubTotalRule);
    }
    appendTotal(rows, texts.inTotal, inflow);

    if (fundFlow) {
        rows.append();
        rows.append();
        appendText(rows, texts.outHeading, true);
        appendRule(rows);
        rows.append();
        rows.append();
    } else {
        appendRule(rows);
        rows.append();
        appendText(rows, texts.outHeading, true);
        rows.append();
    }
    const double outflow = writeCounterparts(rows, counterparts, false);
    rows.append();
    appendTotal(rows, texts.outTotal, outflow);

    rows.append();
    const double net = shell::roundAmount(inflow - outflow, vouchertypes::amountDecimals());
    if (fundFlow) {
        const bool increase = shell::compareAmount(inflow, outflow, vouchertypes::amountDecimals()) > 0;
        appendTotal(rows,
                    increase ? QStringLiteral("Increase of Working Capital")
                             : QStringLiteral("Release of Working Capital"),
                    net, false);
    } else {
        appendTotal(rows, QStringLiteral("Net Flow    Inflow - Outflow "), net);
    }
    appendClosingBlanks(rows);
    return rows;
}

} // namespace

ui::GridRows CashFlowRows(db::Connection &connection, const StatementFilter &filter)
{
    return flowRows(flows(connection, filter, {FixedGroup::Cash}),
                    {.inHeading = QStringLiteral("IN FLOW"),
                     .inTotal = QStringLiteral("Total cash Inflow"),
                     .outHeading = QStringLiteral("OUT FLOW"),
                     .outTotal = QStringLiteral("Total cash Outflow")},
                    false);
}

ui::GridRows FundFlowRows(db::Connection &connection, const StatementFilter &filter)
{
    return flowRows(flows(connection, filter, {FixedGroup::Bank, FixedGroup::Cash}),
                    {.inHeading = QStringLiteral("Source of Fund"),
                     .inTotal = QStringLiteral("Total Fund Inflow"),
                     .outHeading = QStringLiteral("Application of Fund"),
                     .outTotal = QStringLiteral("Total Application of Fund")},
                    true);
}

} // namespace tavrin::reports
