#include "ProfitAndLoss.h"

#include "ReportDrawing.h"
#include "ReportMethods.h"
#include "TrialBalanceWindow.h"
#include "TwoSidedLayout.h"
#include "frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/RecentList.h"
#include "shell/SettingsStores.h"
#include "shell/helpers/DataHelpers.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/WaitCursor.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QAction>
#include <QDateEdit>
#include <QLocale>

#include <exception>

namespace tavrin::reports {

namespace {

namespace col = TwoSidedColumn;

// The cells of each side, as the grid numbers its columns.
constexpr int LeftName = col::Name;
constexpr int LeftInner = col::Inner;
constexpr int LeftOuter = col::Outer;
constexpr int LeftId = col::Id;
constexpr int RightName = col::RightSide + col::Name;
constexpr int RightInner = col::RightSide + col::Inner;
constexpr int RightOuter = col::RightSide + col::Outer;
constexpr int RightId = col::RightSide + col::Id;

// The fixed groups of the model company the account draws.

const QString PandLFormat = QStringLiteral("<Particulars|>  |>Debit  |>VchNo  |SkipX|<Particulars|> |>Credit|||");
const QString VerticalFormat = QStringLiteral("Particulars            |>DetailAmount  |>Amount |||>Summary");
constexpr int VerticalColumns = 6;
constexpr int RuleColumn = 4;

const QString CategoryIndent = QString(5, u' ');
const QString TotalsRule = QString(36, u'_');
const QString GrossRule = QString(23, u'=');
const QString NetRule = QString(25, u'=');

// The lines the stock figures stand on carry these in the side's id column, so the drill-down
// opens nothing for them.
const QString OpeningStockSummary = QStringLiteral("OPSTOCK_SUMMARY");
const QString OpeningStockItem = QStringLiteral("OPSTOCK_ITEM");
const QString ClosingStockSummary = QStringLiteral("CLSTOCK_SUMMARY");
const QString ClosingStockItem = QStringLiteral("CLSTOCK_ITEM");

double addRounded(double total, double amount)
{
    return shell::roundAmount(total + amount, vouchertypes::amountDecimals());
}

bool blankOnBothSides(const ui::GridRows &rows, int row)
{
    for (const int column : {LeftName, LeftInner, LeftOuter, RightName, RightInner, RightOuter})
        if (!rows.text(row, column).trimmed().isEmpty())
            return false;
    return true;
}

// The blank rows the fills leave at the end go, down to the heading.
void trimTrailingBlankRows(TwoSidedSheet &sheet)
{
    const ui::GridRows &rows = sheet.rows();
    int count = rows.count();
    while (count > 1 && blankOnBothSides(rows, count - 1))
        --count;
    sheet.dropRowsFrom(count);
}

// The company's digit grouping on a figure already in the amount format; its number stays.
void groupDigits(ui::GridRows &rows, int row, int column)
{
    const QString text = rows.text(row, column);
    if (text.isEmpty())
        return;
    const bool hasValue = rows.hasValue(row, column);
    const double value = rows.value(row, column);
    rows.setText(row, column, shell::FormatAmount(text, shell::globalSettings().AmountFormat));
    if (hasValue)
        rows.setValue(row, column, value);
}

void writeStockLine(ui::GridRows &rows, int row, int nameColumn, int amountColumn, const QString &name, double amount,
                    int idColumn, const QString &marker)
{
    rows.setText(row, nameColumn, name);
    WriteAmount(rows, row, amountColumn, amount);
    rows.setText(row, idColumn, marker);
}

// Opening stock on the sheet's last row, with detail its categories below it.
void writeOpeningStock(db::Connection &connection, const StatementFilter &filter, bool detail, TwoSidedSheet &sheet,
                       StockValues &stock)
{
    ui::GridRows &rows = sheet.rows();
    stock = GetStockValueByCategory(connection, filter, true, false);
    writeStockLine(rows, rows.count() - 1, LeftName, LeftOuter, QStringLiteral("OPENING STOCK"), stock.total, LeftId,
                   OpeningStockSummary);
    if (!detail || shell::isZeroAmount(stock.total, vouchertypes::amountDecimals()))
        return;
    stock.categories = GetStockValueByCategory(connection, filter, true, true).categories;
    for (const CategoryStock &category : std::as_const(stock.categories))
        writeStockLine(rows, rows.append(), LeftName, LeftInner, CategoryIndent + category.category, category.value,
                       LeftId, OpeningStockItem);
}

// Closing stock below the last entry of the right side, with detail its categories below it.
void writeClosingStock(db::Connection &connection, const StatementFilter &filter, bool detail, TwoSidedSheet &sheet,
                       StockValues &stock)
{
    ui::GridRows &rows = sheet.rows();
    stock = GetStockValueByCategory(connection, filter, false, false);
    writeStockLine(rows, sheet.GetLastFilledRow(Side::Right), RightName, RightOuter, QStringLiteral("CLOSING STOCK"),
                   stock.total, RightId, ClosingStockSummary);
    if (!detail || shell::isZeroAmount(stock.total, vouchertypes::amountDecimals()))
        return;
    stock.categories = GetStockValueByCategory(connection, filter, false, true).categories;
    for (const CategoryStock &category : std::as_const(stock.categories))
        writeStockLine(rows, sheet.GetLastFilledRow(Side::Right), RightName, RightInner,
                       CategoryIndent + category.category, category.value, RightId, ClosingStockItem);
}

// The trading section's totals and its balancing line, carried down; returns the row carried
// down to, where the profit and loss section starts.
int balanceTrading(TwoSidedSheet &sheet, double &grossProfit)
{
    trimTrailingBlankRows(sheet);
    ui::GridRows &rows = sheet.rows();
    const int balancing = rows.append();
    double debit = 0;
    double credit = 0;
    for (int row = 1; row <= balancing; ++row) {
        debit = addRounded(debit, rows.value(row, LeftOuter));
        credit = addRounded(credit, rows.value(row, RightOuter));
        groupDigits(rows, row, LeftOuter);
        groupDigits(rows, row, RightOuter);
    }

    const int rule = rows.append();
    rows.setText(rule, LeftOuter, TotalsRule);
    rows.setText(rule, RightOuter, TotalsRule);
    const int totals = rows.append();
    const bool profit = shell::compareAmount(credit, debit, vouchertypes::amountDecimals()) > 0;
    const double total = profit ? credit : debit;
    WriteAmount(rows, totals, LeftOuter, total);
    WriteAmount(rows, totals, RightOuter, total);

    const int dots = rows.append();
    rows.setText(dots, LeftName, QStringLiteral("."));
    rows.setText(dots, RightName, QStringLiteral("."));
    rows.setText(dots, LeftOuter, GrossRule);
    const int carried = rows.append();
    if (profit) {
        rows.setText(balancing, LeftName, QStringLiteral("Gross Profit"));
        WriteAmount(rows, balancing, LeftOuter, credit - debit);
        rows.setText(dots, RightOuter, GrossRule);
        rows.setText(carried, RightName, QStringLiteral("Gross Profit"));
        WriteAmount(rows, carried, RightOuter, credit - debit);
        grossProfit = rows.value(carried, RightOuter);
    } else {
        // Equal totals too: a gross loss of nothing.
        rows.setText(balancing, RightName, QStringLiteral("Gross Loss"));
        WriteAmount(rows, balancing, RightOuter, debit - credit);
        rows.setText(carried, LeftName, QStringLiteral("Gross Loss"));
        WriteAmount(rows, carried, LeftOuter, debit - credit);
        grossProfit = 0.0 - rows.value(carried, LeftOuter);
        rows.append();
        rows.append();
    }
    return carried;
}

// The profit and loss section's totals from the carried-down row, and the net line on the row
// above their rule; returns the net profit.
double balanceProfitAndLoss(TwoSidedSheet &sheet, int carried)
{
    ui::GridRows &rows = sheet.rows();
    double debit = 0;
    double credit = 0;
    for (int row = carried; row < rows.count(); ++row) {
        debit = addRounded(debit, rows.value(row, LeftOuter));
        credit = addRounded(credit, rows.value(row, RightOuter));
    }

    sheet.GetLastFilledRow(Side::Right);
    const int totals = rows.append();
    const int rule = totals - 1;
    const int netLine = rule - 1;
    rows.setText(rule, LeftOuter, TotalsRule);
    rows.setText(rule, RightOuter, TotalsRule);
    const bool profit = shell::compareAmount(credit, debit, vouchertypes::amountDecimals()) > 0;
    const double total = profit ? credit : debit;
    WriteAmount(rows, totals, LeftOuter, total);
    WriteAmount(rows, totals, RightOuter, total);
    if (profit) {
        rows.setText(netLine, LeftName, QStringLiteral("Net Profit"));
        WriteAmount(rows, netLine, LeftOuter, credit - debit);
    } else {
        rows.setText(netLine, RightName, QStringLiteral("Net Loss"));
        WriteAmount(rows, netLine, RightOuter, debit - credit);
    }
    const int closing = rows.append();
    rows.setText(closing, LeftOuter, NetRule);
    rows.setText(closing, RightOuter, NetRule);
    return shell::roundAmount(credit - debit, vouchertypes::amountDecimals());
}

QString statementCaption(const QString &title, const QDate &from, const QDate &to)
{
    const QLocale english = QLocale::c();
    return title + english.toString(from, QStringLiteral("dd/MMM/yyyy")) + QStringLiteral("  To   ")
        + english.toString(to, QStringLiteral("dd-MMM-yyyy"));
}

// What both forms set up before they compute: the toolbar, the report-type key, the recent
// entry, the period and the caption.
void setUpWindow(frmAccDisplay &window, const QString &displayType, const QString &title, const QDate &from,
                 const QDate &to)
{
    window.ToolButton(frmAccDisplay::CostCentre)->setVisible(shell::globalSettings().CostCentreEnabled);
    window.DisplayType = displayType;
    shell::AddRecentWindow(0, QStringLiteral("Profit & Loss A/C"));
    window.ToolButton(frmAccDisplay::DayBook)->setVisible(false);
    window.ToolButton(frmAccDisplay::Refresh)->setVisible(true);
    window.dtpFrom->setDate(from);
    window.dtpTo->setDate(to);
    window.setWindowTitle(statementCaption(title, from, to));
}

// The grid becomes its heading and one blank row before the figures are read, so a failure
// leaves no earlier statement under the new caption and nothing of this one.
void clearGrid(frmAccDisplay &window, const QString &format, int cols)
{
    ui::FlexGrid &msg = *window.msgDetails;
    msg.setRows(1);
    msg.setRows(2);
    msg.setFixedRows(1);
    msg.setFormatString(format);
    msg.setCols(cols);
}

// BLNVERTICAL: on when its leading number is not 0; a setting that cannot be read is off.
bool verticalChosen()
{
    try {
        return LeadingNumber(shell::AppSetting(QStringLiteral("BLNVERTICAL"), false, QStringLiteral("0"))) != 0;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

ProfitAndLossFigures ProfitAndLossAccount(db::Connection &connection, const StatementFilter &filter, bool detail)
{
    return ProfitAndLossAccount(connection, filter, detail, StatementBooks::Load(connection, filter));
}

ProfitAndLossFigures ProfitAndLossAccount(db::Connection &connection, const StatementFilter &filter, bool detail,
                                          const StatementBooks &books)
{
    ProfitAndLossFigures figures;
    TwoSidedSheet sheet;

    writeOpeningStock(connection, filter, detail, sheet, figures.openingStock);
    const int directExpenses = sheet.rows().append();
    sheet.FillAccountGroupPL(books, FixedGroup::DirectExpenses, QStringLiteral("DIRECT EXPENSE"), Side::Left, 1, detail,
                             false, directExpenses);
    // The incomes fill the right side from the top.
    sheet.FillAccountGroupPL(books, FixedGroup::DirectIncome, QStringLiteral("DIRECT INCOME"), Side::Right, -1, detail,
                             false, 2);
    writeClosingStock(connection, filter, detail, sheet, figures.closingStock);
    const int carried = balanceTrading(sheet, figures.grossProfit);

    // The "." row above the carried-down row is taken on both sides, so each side's groups
    // start on the first row the carried-down line leaves free.
    sheet.FillAccountGroupPL(books, FixedGroup::IndirectExpenses, QStringLiteral("INDIRECT EXPENSE"), Side::Left, 1,
                             detail, false, carried);
    sheet.FillAccountGroupPL(books, FixedGroup::IndirectIncome, QStringLiteral("INDIRECT INCOME"), Side::Right, -1,
                             detail, false, carried);
    figures.netProfit = balanceProfitAndLoss(sheet, carried);
    figures.lastRowSearchStart = carried;
    figures.rows = sheet.takeRows();
    return figures;
}

double PandLAccount(frmAccDisplay &window, const QDate &from, const QDate &to, double &grossProfit, bool detail,
                    bool showOnly)
{
    setUpWindow(window, QStringLiteral("PandLAccount"), QStringLiteral("Profit and Loss Account from :"), from, to);
    clearGrid(window, PandLFormat, col::Count);
    // Only a statement shown to the user takes the company's choice of the vertical form; the
    // callers after the figures always get the two-sided ones.
    if (showOnly && verticalChosen()) {
        double verticalGrossProfit = 0;
        PandLAccountVertical(window, from, to, verticalGrossProfit, window.IsPressed(frmAccDisplay::Detail));
        return 0;
    }
    window.ToolButton(frmAccDisplay::Detail)->setVisible(true);

    const shell::WaitCursor busy;
    ProfitAndLossFigures figures = ProfitAndLossAccount(shell::CompanyConnection(),
                                                        WindowStatementFilter(window, from, to), detail);
    window.LastRowSearchStart = figures.lastRowSearchStart;
    // The heading names an eleventh column the statement does not have.
    DrawStatement(window,
                  {.format = PandLFormat,
                   .widths = {0.25, 0.1, 0.1, 0, -1, 0.25, 0.1, 0.1, 0, 0},
                   .rows = std::move(figures.rows),
                   .figureColumns = {LeftInner, LeftOuter, RightInner, RightOuter},
                   .ruleColumn = RuleColumn,
                   .cols = col::Count});
    FocusPeriod(window);
    grossProfit = figures.grossProfit;
    return figures.netProfit;
}

void PandLAccountVertical(frmAccDisplay &window, const QDate &from, const QDate &to, double &grossProfit, bool detail)
{
    setUpWindow(window, QStringLiteral("VertivalPandLAccount"),
                QStringLiteral("Vertical Profit and Loss Account from :"), from, to);
    clearGrid(window, VerticalFormat, VerticalColumns);
    window.ToolButton(frmAccDisplay::Detail)->setVisible(true);

    const shell::WaitCursor busy;
    VerticalProfitAndLossFigures figures = VerticalProfitAndLossAccount(
        shell::CompanyConnection(), WindowStatementFilter(window, from, to), detail);
    // The vertical form is drawn plain: no shading and no rule.
    ui::FlexGrid &msg = *window.msgDetails;
    window.MangeColumnWidth(true, {0.4, 0.1, 0.1, 0, 0, 0.1});
    msg.setRowsFrom(1, std::move(figures.rows));
    for (const int column : {1, 2, 5})
        msg.setColAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    grossProfit = figures.grossProfit;
}

void registerProfitAndLoss()
{
    registerRefresh(QStringLiteral("PandLAccount"), [](frmAccDisplay &window, const RefreshRequest &request) {
        double grossProfit = 0;
        PandLAccount(window, request.from, request.to, grossProfit, request.detail, true);
    });
    registerRefresh(QStringLiteral("VertivalPandLAccount"), [](frmAccDisplay &window, const RefreshRequest &request) {
        double grossProfit = 0;
        PandLAccountVertical(window, request.from, request.to, grossProfit, request.detail);
    });
    registerStatementMethod(
        QStringLiteral("PandLAccount"), [](frmAccDisplay &window, const shell::StatementRequest &request) {
            double grossProfit = request.grossProfit;
            PandLAccount(window, request.from, request.to, grossProfit, request.detailed, request.showOnly);
        });
}

} // namespace tavrin::reports
