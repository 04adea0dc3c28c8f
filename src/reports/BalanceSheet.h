#pragma once

#include "LedgerSums.h"
#include "ProfitAndLoss.h"

#include "platform/ui/GridRows.h"

#include <QDate>
#include <QString>

namespace tavrin::db {
class Connection;
}
namespace tavrin::ui {
class FlexGrid;
}

// The balance sheet as on a date, with the year's net profit and the closing stock.
namespace tavrin::reports {

class frmAccDisplay;

inline const QString BalanceSheetFormat = QStringLiteral(
    "<Liabilities|>  |>Amount  |>VchNo  |SkipX|<Assets |>  |>Amount|||");

// The two-sided sheet below the grid's heading, liabilities on the left and assets on the
// right, and its two totals. Liabilities and assets with their normal balance show positive.
struct BalanceSheetFigures
{
    ui::GridRows rows;
    double liabilities = 0; // L: the left side's outer column, the profit and the difference line
    double assets = 0;      // A: the right side's outer column, the closing stock
    double netProfit = 0;
    double closingStock = 0;
    // The opening stock less the ledgers' opening difference; 0 when no line is written.
    double openingDifference = 0;
};

// The balance sheet of the year up to filter.to (filter.from is the year's first day), under
// the filter's cost centres; with detail the ledgers are listed under their groups. The net
// profit and both stock figures are the profit and loss account's for the same dates and cost
// centres. Any read that fails fails the whole call (db::DbError).
BalanceSheetFigures BalanceSheetRows(db::Connection &connection, const StatementFilter &filter, bool detail);
// The same, on the profit and loss account already worked out for that filter.
BalanceSheetFigures BalanceSheetRows(db::Connection &connection, const StatementFilter &filter, bool detail,
                                     const ProfitAndLossFigures &profitAndLoss);

// The report method: from becomes the year's first day, and the From date stays disabled.
// With the company's BLNVERTICAL on the sheet is shown as one column, assets first, in the
// work grid msgDummy in place of the report grid. A failure draws nothing and is thrown to the
// caller.
void BalanceSheet(frmAccDisplay &window, QDate &from, const QDate &to, bool detail);

// Copies a cell's look (back colour, font, fore colour) from one grid to another; the text
// stays as it is. A cell outside either grid is left alone.
void CloneCell(const ui::FlexGrid &sourcegrid, ui::FlexGrid &destGrid, int sourceCol, int sourceRow, int destCol,
               int destRow);

// The refresh key and the statement method "BalanceSheet".
void registerBalanceSheet();

} // namespace tavrin::reports
