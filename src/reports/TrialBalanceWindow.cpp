/*
 * Turns computed figures into a drawn report. The helpers put amounts and separator rows into a
 * GridRows apart from the window, and DrawStatement then moves the finished rows onto the window's
 * grid. A separator travels as marker text in its cells and becomes a line only once the grid
 * holds the row.
 */
#include "TrialBalanceWindow.h"

#include "ReportDrawing.h"
#include "frmAccDisplay.h"

#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/ScreenHelpers.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLocale>

namespace tavrin::reports {

namespace {

// The rule between the two sides of a statement.
constexpr int SideRuleTwips = 30;

} // namespace

StatementFilter WindowStatementFilter(const frmAccDisplay &window, const QDate &from, const QDate &to)
{
    return {.from = from,
            .to = to,
            .costCentres = window.costCentreFilter(),
            .finYearStart = shell::globalSettings().FinYearStart};
}

QString PeriodCaption(const QString &title, const QDate &from, const QDate &to)
{
    // The C locale keeps the month names English whatever the user's own locale is, so April reads
    // "Apr" everywhere.
    const QLocale english = QLocale::c();
    return title + english.toString(from, QStringLiteral("dd/MMM/yyyy")) + QStringLiteral(" - ")
        + english.toString(to, QStringLiteral("dd-MMM-yyyy"));
}

// DrawStatement recognises the row by its cell in separatorColumn, so startCol must not lie to the
// right of that column; otherwise the row is drawn as an ordinary one.
void AppendSeparator(ui::GridRows &rows, int startCol)
{
    const int row = rows.append();
    for (int col = startCol; col < rows.cols(); ++col)
        rows.setText(row, col, SeparatorText());
}

// The suffix goes into the text alone, so the number kept in the cell remains a plain figure.
void WriteAmount(ui::GridRows &rows, int row, int column, double amount, const QString &suffix)
{
    rows.setText(row, column, shell::formatWithMask(amount, vouchertypes::companyAmountMask()) + suffix);
    rows.setValue(row, column, shell::roundAmount(amount, vouchertypes::amountDecimals()));
}

void WritePlainNumber(ui::GridRows &rows, int row, int column, double amount)
{
    const double rounded = shell::roundAmount(amount, vouchertypes::amountDecimals());
    rows.setText(row, column, QLocale::c().toString(rounded, 'f', QLocale::FloatingPointShortest));
    rows.setValue(row, column, rounded);
}

void DrawStatement(frmAccDisplay &window, StatementGrid grid)
{
    ui::FlexGrid &msg = *window.msgDetails;
    // Collected first, because the rows are moved out of the statement further down. Row 0 of the
    // statement lands on grid row 1, under the heading, hence row + 1.
    QList<int> separators;
    for (int row = 0; row < grid.rows.count(); ++row)
        if (grid.rows.cols() > grid.separatorColumn && grid.rows.text(row, grid.separatorColumn) == SeparatorText())
            separators.append(row + 1);
    msg.setRows(2);
    msg.setFixedRows(1);
    msg.setFormatString(grid.format);
    // Must follow the format string, which sets the column count itself; a positive cols then
    // overrides it.
    if (grid.cols > 0)
        msg.setCols(grid.cols);
    window.MangeColumnWidth(true, grid.widths);
    msg.setRowsFrom(1, std::move(grid.rows));
    for (const int col : grid.figureColumns)
        msg.setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    for (const int row : separators)
        window.DrawLineOnGrid(msg, row, grid.separatorColumn);
    if (grid.ruleColumn >= 0) {
        // Narrower than any column the shading takes, so that it stays black. The header would
        // hold a column at its style's least width, many times the rule's.
        msg.horizontalHeader()->setMinimumSectionSize(0);
        msg.setColWidth(grid.ruleColumn, shell::TwipsToPixels(SideRuleTwips));
        QList<int> rows;
        for (int row = 1; row < msg.rows(); ++row)
            rows.append(row);
        if (!rows.isEmpty())
            msg.setCellsBackColor(rows, {grid.ruleColumn}, Qt::black);
    }
    if (grid.shaded)
        window.FillStyletoFlexGrid(msg);
}

// When neither date can take the focus, it stays where it was.
void FocusPeriod(frmAccDisplay &window)
{
    if (window.dtpFrom->isEnabled() && window.dtpFrom->isVisible())
        window.dtpFrom->setFocus();
    else if (window.dtpTo->isEnabled() && window.dtpTo->isVisible())
        window.dtpTo->setFocus();
}

} // namespace tavrin::reports
