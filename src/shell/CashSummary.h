#pragma once

#include <QDate>
#include <QList>

#include <array>
#include <optional>

namespace tavrin::db {
class Connection;
}

// The cash position of one day: what came in and went out in cash on that date, the cash
// held before it, and the balances the explorer's summary shows from them.
namespace tavrin::shell {

// The amount lines, in the order they are read.
enum class CashLine {
    CashSales,
    CreditSales,
    CashPurchase,
    CreditPurchase,
    PurchaseReturnCash,
    SalesReturnCash,
    Receipts,
    Payments,
    ServiceReceipt,
    OpeningCash,
};
inline constexpr int CashLineCount = 10;
const QList<CashLine> &CashLines();

// The sum of one line for the date; nothing when no row counts (a null sum, not 0). Receipts
// and payments count the cash ledger's lines of accounts vouchers (receipt, payment, contra,
// journal) only; the opening cash counts every earlier line debiting the cash ledger, of any
// voucher kind. Throws a DbError when the query fails.
std::optional<double> ReadCashSum(db::Connection &company, CashLine line, const QDate &date);

// The ten sums of one date; a missing sum counts as 0 in the balances.
struct CashSums
{
    std::array<std::optional<double>, CashLineCount> sums;

    std::optional<double> &operator[](CashLine line) { return sums[std::size_t(line)]; }
    const std::optional<double> &operator[](CashLine line) const { return sums[std::size_t(line)]; }
};
CashSums ReadCashSums(db::Connection &company, const QDate &date);

// Cash sales, service receipts, cash purchase returns and receipts, less payments, cash sales
// returns and cash purchases; credit sales and purchases move no cash. Each term and the
// result are rounded to the decimals given.
double DailyCashBalance(const CashSums &sums, int decimals);
// The day's balance on top of the opening cash.
double TotalCashBalance(const CashSums &sums, int decimals);

// A number as a plain figure: no grouping, no trailing zeros after the point ("1500",
// "-12.5").
QString PlainNumber(double value, int decimals);

} // namespace tavrin::shell
