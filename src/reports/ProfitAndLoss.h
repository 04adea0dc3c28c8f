#pragma once

#include "LedgerSums.h"
#include "StatementStock.h"
#include "TwoSidedLayout.h"

#include "platform/ui/GridRows.h"

#include <QDate>

namespace tavrin::db {
class Connection;
}

// The profit and loss account: a trading section (opening stock, direct expenses, direct
// incomes, closing stock) balanced by the gross profit or loss, carried down into the profit
// and loss section (indirect expenses and incomes) balanced by the net profit or loss. Its
// figures are computed apart from any window, so that the balance sheet, the ratio analysis and
// the year-end take the same net profit the shown statement gives.
namespace tavrin::reports {

class frmAccDisplay;

struct ProfitAndLossFigures
{
    double grossProfit = 0; // negative for a gross loss, at the company's decimals
    double netProfit = 0;   // the profit and loss section's credits less its debits
    StockValues openingStock;
    StockValues closingStock;
    // The two-sided statement below its heading (TwoSidedSheet::takeRows).
    ui::GridRows rows;
    // The carried-down row, counted as on the grid (the heading is row 0): where the window's
    // LastRowSearchStart is left.
    int lastRowSearchStart = 0;
};

// The profit and loss account of the period, under the filter's cost centres; with detail the
// ledgers and the stock categories are listed. Any query that fails fails the whole call: it
// throws db::DbError, and nothing is returned to draw or carry forward.
ProfitAndLossFigures ProfitAndLossAccount(db::Connection &connection, const StatementFilter &filter, bool detail);
// The same over the books the caller has read for that filter, so that a statement built on the
// account (the balance sheet) reads the year's lines once.
ProfitAndLossFigures ProfitAndLossAccount(db::Connection &connection, const StatementFilter &filter, bool detail,
                                          const StatementBooks &books);

// The report method: draws the account on the window and returns the net profit, grossProfit
// taking the gross profit. With showOnly and the company's BLNVERTICAL on, the vertical form is
// drawn instead and 0 returned, grossProfit left as it is. A failure leaves the grid at its
// heading and a blank row and is thrown on (db::DbError): the edge of the user's action shows
// it, and a caller that wanted the figures stops. Like every report method it records the window
// in the recent list ("Profit & Loss A/C"); ProfitAndLossAccount records nothing.
double PandLAccount(frmAccDisplay &window, const QDate &from, const QDate &to, double &grossProfit, bool detail,
                    bool showOnly);

// The vertical form's rows and the results it shows, computed apart from the window: sales,
// cost of sales, gross profit, indirect incomes less indirect expenses, net profit, one column
// of lines with a "Summary" column of subtotals, each subtotal rounded as it is added to. Its
// opening and closing stock are the profit and loss account's, so both forms show the same
// gross and net profit. Throws db::DbError as ProfitAndLossAccount does.
struct VerticalProfitAndLossFigures
{
    double grossProfit = 0; // negative for a gross loss
    double netProfit = 0;
    ui::GridRows rows; // below the heading
};
VerticalProfitAndLossFigures VerticalProfitAndLossAccount(db::Connection &connection, const StatementFilter &filter,
                                                          bool detail);

// The vertical form on the window; grossProfit takes its gross profit. A failure as in
// PandLAccount.
void PandLAccountVertical(frmAccDisplay &window, const QDate &from, const QDate &to, double &grossProfit, bool detail);

// The refresh keys "PandLAccount" and "VertivalPandLAccount" and the statement method
// "PandLAccount".
void registerProfitAndLoss();

} // namespace tavrin::reports
