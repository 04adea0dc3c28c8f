#pragma once

#include "LedgerSums.h"

#include "platform/ui/GridRows.h"

#include <QDate>
#include <QString>

namespace tavrin::db {
class Connection;
}

// The income and expenditure account: the account groups of the four expense and income
// natures, each group a flat line of the ledgers directly in it (no tree), expenses on the
// left and incomes on the right, balanced by the excess of one over the other. A group's
// ledgers are found by the group's name, which each ledger carries in tblLedger.GroupName.
namespace tavrin::reports {

class frmAccDisplay;

// The grid's heading: its ten columns.
inline const QString IncomeExpenditureFormat = QStringLiteral(
    "<Expenses|>  |>Debit  |>VchNo  |SkipX|<Incomes|> |>Credit||");
inline const QString IncomeExcessCaption = QStringLiteral("Excess of Income over Expense");
inline const QString ExpenseExcessCaption = QStringLiteral("Excess of Expense over Income");

// The statement's rows below the grid's heading, and the incomes less the expenses.
struct IncomeExpenditureStatement
{
    ui::GridRows rows;
    double excess = 0; // negative for an excess of expense, at the company's decimals
};

// The account of the filter's period (lines dated within it, Optional left out) under the
// filter's cost centres; with detail each group lists the ledgers naming it, those whose lines
// net to nothing too. The report method passes the user's barred cost centres and no
// selection: the window's ticked cost centres play no part in this statement. Both reads are
// made before anything is laid out; either failing throws db::DbError.
IncomeExpenditureStatement IncomeExpenditureRows(db::Connection &connection, const StatementFilter &filter,
                                                 bool detail);

// The report method: draws the account (detail from the window's Detail button) and returns
// the incomes less the expenses. grossProfit is neither read nor written. A failure draws
// nothing and is thrown on to the caller, whose edge shows it.
double IncomeExpenditure(frmAccDisplay &window, const QDate &from, const QDate &to, double &grossProfit);

// The refresh key "IncomeExpenditure" and the statement method "IncomeExpenditure".
void registerIncomeExpenditure();

} // namespace tavrin::reports
