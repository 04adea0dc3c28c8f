/*
 * Reads a day's cash figures from the company database and works out two balances from them. A
 * table holds one query description per summary line; ReadCashSum builds the conditions and bound
 * values from it and runs a single SUM. The results land in a CashSums, indexed by the same enum
 * as the table, and the balance functions round and combine them without going back to the
 * database.
 */
#include "CashSummary.h"

#include "helpers/Money.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace tavrin::shell {

namespace {

// The cash ledger of every company.
constexpr int CashLedger = 3;
const QString Cash = QStringLiteral("CASH");

// Describes one SUM query; an option left at its default adds no condition. The texts are pasted
// into the SQL as they stand, so they must stay constants, while the compared values are bound.
struct LineQuery
{
    const char *table;
    const char *amount;
    const char *dateColumn;
    // "=" for the day itself, "<" for everything before it.
    const char *dateComparison;
    // "=" cash only, "<>" anything but cash, nullptr any way of payment.
    const char *payment = nullptr;
    // Matched against the ParentID of the row's voucher type, not against the VchTypeID in the row
    // itself.
    QList<int> kinds;
    bool notCancelled = false;
    // The column that must name the cash ledger, or nullptr.
    const char *cashLedgerColumn = nullptr;
    bool debitLinesOnly = false;
};

const LineQuery &queryOf(CashLine line)
{
    static const QList<int> AccountsVouchers{7, 8, 9, 10};
    // Indexed by the enum's number, so the rows must keep the order of CashLine, or a line would
    // get another line's sum. The last one, the opening cash, leaves debitLinesOnly off: an entry
    // with AmountD 0 and AmountC 200 lowers it by 200.
    static const std::array<LineQuery, CashLineCount> queries{{
        {.table = "tblSales",
         .amount = "BillAmt",
         .dateColumn = "InvDate",
         .dateComparison = "=",
         .payment = "=",
         .kinds = {1, 44},
         .notCancelled = true},
        {.table = "tblSales",
         .amount = "BillAmt",
         .dateColumn = "InvDate",
         .dateComparison = "=",
         .payment = "<>",
         .kinds = {1},
         .notCancelled = true},
        {.table = "tblPurchase",
         .amount = "BillAmt",
         .dateColumn = "StockDate",
         .dateComparison = "=",
         .payment = "=",
         .kinds = {2}},
        {.table = "tblPurchase",
         .amount = "BillAmt",
         .dateColumn = "StockDate",
         .dateComparison = "=",
         .payment = "<>",
         .kinds = {2}},
        {.table = "tblPurchase",
         .amount = "BillAmt",
         .dateColumn = "InvDate",
         .dateComparison = "=",
         .payment = "=",
         .kinds = {4}},
        {.table = "tblSales",
         .amount = "BillAmt",
         .dateColumn = "InvDate",
         .dateComparison = "=",
         .payment = "=",
         .kinds = {3}},
        {.table = "tblVoucher",
         .amount = "AmountD - AmountC",
         .dateColumn = "TrDate",
         .dateComparison = "=",
         .kinds = AccountsVouchers,
         .cashLedgerColumn = "DrLID",
         .debitLinesOnly = true},
        {.table = "tblVoucher",
         .amount = "AmountD - AmountC",
         .dateColumn = "TrDate",
         .dateComparison = "=",
         .kinds = AccountsVouchers,
         .cashLedgerColumn = "CrLID",
         .debitLinesOnly = true},
        {.table = "tblService", .amount = "NetAmount", .dateColumn = "Vchdate", .dateComparison = "=", .payment = "="},
        {.table = "tblVoucher",
         .amount = "AmountD - AmountC",
         .dateColumn = "TrDate",
         .dateComparison = "<",
         .cashLedgerColumn = "DrLID"},
    }};
    return queries[std::size_t(line)];
}

// Rounds before the adding, so a balance agrees with the rounded amounts: at two decimals three
// terms of 1.004 make 3.00, where rounding only their sum of 3.012 would give 3.01.
double term(const CashSums &sums, CashLine line, int decimals)
{
    return roundAmount(sums[line].value_or(0.0), decimals);
}

} // namespace

const QList<CashLine> &CashLines()
{
    static const QList<CashLine> lines{
        CashLine::CashSales,          CashLine::CreditSales,     CashLine::CashPurchase, CashLine::CreditPurchase,
        CashLine::PurchaseReturnCash, CashLine::SalesReturnCash, CashLine::Receipts,     CashLine::Payments,
        CashLine::ServiceReceipt,     CashLine::OpeningCash};
    return lines;
}

std::optional<double> ReadCashSum(db::Connection &company, CashLine line, const QDate &date)
{
    const LineQuery &q = queryOf(line);
    // A condition and its values are added together, because the question marks are filled by
    // position. Cash sales bind CASH, 1, 44, 0 and the date, in that order.
    QStringList conditions;
    QVariantList params;
    // A row with a null MOP passes neither = nor <>, so it counts as neither cash nor credit.
    if (q.payment) {
        conditions << QStringLiteral("MOP %1 ?").arg(QLatin1String(q.payment));
        params << Cash;
    }
    if (!q.kinds.isEmpty()) {
        for (int kind : q.kinds)
            params << kind;
        conditions << QStringLiteral("VchTypeID IN (SELECT VchTypeID FROM tblVchType WHERE ParentID IN (%1))")
                          .arg(db::placeholders(q.kinds.size()));
    }
    if (q.notCancelled) {
        conditions << QStringLiteral("Cancelled = ?");
        params << 0;
    }
    if (q.cashLedgerColumn) {
        conditions << QStringLiteral("%1 = ?").arg(QLatin1String(q.cashLedgerColumn));
        params << CashLedger;
    }
    if (q.debitLinesOnly) {
        conditions << QStringLiteral("AmountD > ?");
        params << 0;
    }
    conditions << QStringLiteral("%1 %2 ?").arg(QLatin1String(q.dateColumn), QLatin1String(q.dateComparison));
    params << date;

    const QVariant sum = company.scalar(
        QStringLiteral("SELECT SUM(%1) AS Amount FROM %2 WHERE %3")
            .arg(QLatin1String(q.amount), QLatin1String(q.table), conditions.join(QStringLiteral(" AND "))),
        params);
    // SUM over no rows is null in SQL; passing that on lets the panel leave the line blank instead
    // of showing a zero.
    if (sum.isNull())
        return std::nullopt;
    return sum.toDouble();
}

CashSums ReadCashSums(db::Connection &company, const QDate &date)
{
    CashSums sums;
    for (CashLine line : CashLines())
        sums[line] = ReadCashSum(company, line, date);
    return sums;
}

double DailyCashBalance(const CashSums &sums, int decimals)
{
    const double in = term(sums, CashLine::CashSales, decimals) + term(sums, CashLine::ServiceReceipt, decimals)
        + term(sums, CashLine::PurchaseReturnCash, decimals) + term(sums, CashLine::Receipts, decimals);
    const double out = term(sums, CashLine::Payments, decimals) + term(sums, CashLine::SalesReturnCash, decimals)
        + term(sums, CashLine::CashPurchase, decimals);
    return roundAmount(in - out, decimals);
}

double TotalCashBalance(const CashSums &sums, int decimals)
{
    return roundAmount(DailyCashBalance(sums, decimals) + term(sums, CashLine::OpeningCash, decimals), decimals);
}

QString PlainNumber(double value, int decimals)
{
    QString text = QString::number(roundAmount(value, decimals), 'f', decimals);
    // Only a text with a point is stripped, or 1500 at no decimals would shrink to 15. With two
    // decimals 1500.00 loses its zeros, then the bare point.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A text of -0.00 has become -0 by now; a zero carries no sign.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

} // namespace tavrin::shell
