#pragma once

#include "LedgerSums.h"

#include "platform/ui/GridRows.h"

#include <QDate>

namespace tavrin::db {
class Connection;
}

// The ratio analysis: the accounting ratios of a period, from the profit and loss account's figures and the books.
namespace tavrin::reports {

class frmAccDisplay;

// What the ratios are worked out from besides the profit and loss account, each at the
// company's decimals. A figure over several account groups adds the groups' signed amounts,
// so a group with a balance on the unusual side lowers it.
struct RatioBookFigures
{
    // The period's bills less their tax, sales returns left out; its sign as the bills give it.
    double sales = 0;
    // The stock before the period (or brought in as opening stock) and up to its end.
    double openingStock = 0;
    double closingStock = 0;
    // The period's net debits of the direct (and of the indirect) expense groups: the group
    // itself, its sub-groups and every group below it.
    double directExpenses = 0;
    double indirectExpenses = 0;
    // The balances up to the period's end: credit balances of the current-liability groups but
    // the suppliers'; debit balances of the cash group, of the groups under current assets but
    // the customers', and of the fixed-asset tree.
    double currentLiabilities = 0;
    double currentAssets = 0;
    double fixedAssets = 0;
};

// The figures above from one grouped read of the voucher lines, one of the sales and one of
// the stock history. The filter's period and cost centres hold throughout. Throws db::DbError
// when they cannot be read.
RatioBookFigures RatioBooks(db::Connection &connection, const StatementFilter &filter);

struct RatioFigures
{
    RatioBookFigures books;
    double grossProfit = 0; // negative for a gross loss
    double netProfit = 0;   // negative for a net loss

    double averageStock() const;
    double costOfGoodsSold() const; // sales less the gross profit, with the sales' sign
    double operatingCost() const;   // direct and indirect expenses
    double quickAssets() const;     // current assets less closing stock; 0 without current assets
};

// The profit and loss account of the period and the books' figures, under the filter. Any
// read that fails fails the whole call (db::DbError).
RatioFigures RatioAnalysisFigures(db::Connection &connection, const StatementFilter &filter);

// The report grid's nine columns.
namespace RatioColumn {
inline constexpr int Number = 0;
inline constexpr int Name = 1;
inline constexpr int Formula = 2;
inline constexpr int Values = 3; // the figures used, on the first two rows only
inline constexpr int Value = 4;
inline constexpr int Count = 9;
} // namespace RatioColumn

inline const QString RatioFormat = QStringLiteral("|Ratio Name|<Formula|>Values|>Analysis View");

// The twelve ratios below the grid's heading, one a row, and two blank rows. A ratio whose
// divisor is 0 keeps an empty value (three blanks from the fourth row on).
ui::GridRows RatioRows(const RatioFigures &figures);

// The report method: the ratios of the period on the window. Only the user's barred cost
// centres are left out: the window's cost-centre selection plays no part. A failure draws
// nothing and is thrown to the caller.
void FillRatioz(frmAccDisplay &window, const QDate &from, const QDate &to);

// The refresh key and the statement method "FillRatioz".
void registerRatioAnalysis();

} // namespace tavrin::reports
