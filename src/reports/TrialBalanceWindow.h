#pragma once

#include "LedgerSums.h"

#include "platform/ui/GridRows.h"

#include <QDate>
#include <QList>
#include <QString>

// What the trial balance's report methods and the report of balances against their nature
// share in drawing on the report window.
namespace tavrin::reports {

class frmAccDisplay;

// A statement's grid: its format string (which sets the columns, unless cols says how many),
// the columns' shares of the grid's width, and its rows below the heading; the columns whose
// figures are aligned right, the rule between two sides (a column 30 twips wide, black from
// row 1 down, its share left -1; none below 0), the column whose separator text marks a
// separator row (drawn from that column on), and whether every second row is shaded.
struct StatementGrid
{
    QString format;
    QList<double> widths;
    ui::GridRows rows;
    QList<int> figureColumns = {1, 2, 5, 6};
    int ruleColumn = -1;
    int cols = 0;
    int separatorColumn = 1;
    bool shaded = true;
};

// The statement's period and the window's cost centres, the year starting on FinYearStart.
StatementFilter WindowStatementFilter(const frmAccDisplay &window, const QDate &from, const QDate &to);

// title + from as dd/MMM/yyyy + " - " + to as dd-MMM-yyyy.
QString PeriodCaption(const QString &title, const QDate &from, const QDate &to);

// Appends a separator row: SeparatorText() in every cell from startCol on. Drawn on the grid,
// it also takes the separator's height.
void AppendSeparator(ui::GridRows &rows, int startCol);

// An amount as the report shows it, in the company's amount mask, its number (rounded to the
// company's decimals) kept beside the text.
void WriteAmount(ui::GridRows &rows, int row, int column, double amount, const QString &suffix = {});

// A figure written as a plain number ("1250.5"), as the group window and the report of
// balances against their nature write their sums; the number kept beside it.
void WritePlainNumber(ui::GridRows &rows, int row, int column, double amount);

// The report grid becomes the heading and the rows, handed over in one move; the figure
// columns are aligned right, the separator rows drawn, the rule painted and, when asked, the
// rows shaded.
void DrawStatement(frmAccDisplay &window, StatementGrid grid);

// The focus goes to the From date, else to the To date, when it can take it.
void FocusPeriod(frmAccDisplay &window);

} // namespace tavrin::reports
