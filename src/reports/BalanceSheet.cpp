#include "BalanceSheet.h"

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

#include <optional>

namespace tavrin::reports {

namespace {

namespace side = TwoSidedColumn;

constexpr int LeftOuter = side::Outer;
constexpr int RightName = side::RightSide + side::Name;
constexpr int RightOuter = side::RightSide + side::Outer;

const QString Indent = QString(5, u' ');

// An amount as the sheet writes it: in the company's amount mask, its number kept.
void writeAmount(ui::GridRows &rows, int row, int column, double amount)
{
    WriteAmount(rows, row, column, amount);
}

// A cell's figure: the number it keeps, else its text's leading number.
double figureOf(const ui::GridRows &rows, int row, int column)
{
    return rows.hasValue(row, column) ? rows.value(row, column) : LeadingNumber(rows.text(row, column));
}

bool verticalForm()
{
    // A setting that cannot be read counts as off.
    return !shell::isZeroAmount(
        LeadingNumber(shell::AppSetting(QStringLiteral("BLNVERTICAL"), false, QStringLiteral("0"))));
}

// The report grid takes the sheet in one move, with the black rule between the sides; the
// rows are shaded unless the sheet is to be copied into the vertical form.
void drawSheet(frmAccDisplay &window, ui::GridRows rows, bool shade)
{
    DrawStatement(window,
                  {.format = BalanceSheetFormat,
                   .widths = {0.25, 0.1, 0.1, 0, -1, 0.25, 0.1, 0.1, 0, 0},
                   .rows = std::move(rows),
                   .figureColumns = {1, 2, 6, 7},
                   .ruleColumn = side::Kind,
                   .cols = side::Count,
                   .shaded = shade});
}

// The vertical form: every row of a side with a name or an amount, copied with its looks into
// the work grid's five columns, assets first (the heading row becoming the work grid's own),
// then liabilities; each side's copied totals row is captioned. The work grid takes the
// report grid's place.
void drawVertical(frmAccDisplay &window)
{
    ui::FlexGrid &msg = *window.msgDetails;
    ui::FlexGrid &dummy = *window.msgDummy;
    dummy.setRows(1);
    dummy.setFixedRows(1);
    dummy.setCols(side::RightSide);
    dummy.clear();
    MangeColumnWidth(dummy, true, {0.5, 0.2, 0.2, 0, 0}, msg.width());

    const auto copySide = [&](int first) {
        for (int row = 0; row < msg.rows(); ++row) {
            if ((msg.textMatrix(row, first + side::Name) + msg.textMatrix(row, first + side::Outer))
                    .trimmed()
                    .isEmpty())
                continue;
            const int dest = dummy.rows() - 1;
            for (int col = 0; col < side::RightSide; ++col) {
                dummy.setTextMatrix(dest, col, msg.textMatrix(row, first + col));
                CloneCell(msg, dummy, first + col, row, col, dest);
            }
            dummy.setRows(dummy.rows() + 1);
        }
    };
    copySide(side::RightSide);
    dummy.setTextMatrix(dummy.rows() - 3, 0, QStringLiteral("TOTAL ASSETS :"));
    copySide(0);
    dummy.setTextMatrix(dummy.rows() - 3, 0, QStringLiteral("TOTAL LIABILITIES AND NET WORTH :"));

    dummy.setGeometry(msg.geometry());
    msg.hide();
    dummy.show();
    dummy.raise();
}

BalanceSheetFigures sheetRows(db::Connection &connection, const StatementFilter &filter, bool detail,
                              const StatementBooks &books, const ProfitAndLossFigures &profitAndLoss);

} // namespace

BalanceSheetFigures BalanceSheetRows(db::Connection &connection, const StatementFilter &filter, bool detail)
{
    // The profit and loss account covers the same period: one read of the year serves both.
    const StatementBooks books = StatementBooks::Load(connection, filter);
    return sheetRows(connection, filter, detail, books, ProfitAndLossAccount(connection, filter, false, books));
}

BalanceSheetFigures BalanceSheetRows(db::Connection &connection, const StatementFilter &filter, bool detail,
                                     const ProfitAndLossFigures &profitAndLoss)
{
    return sheetRows(connection, filter, detail, StatementBooks::Load(connection, filter), profitAndLoss);
}

namespace {

BalanceSheetFigures sheetRows(db::Connection &connection, const StatementFilter &filter, bool detail,
                              const StatementBooks &books, const ProfitAndLossFigures &profitAndLoss)
{
    const int decimals = vouchertypes::amountDecimals();
    // The ledgers' opening balances against ledger 0 up to the as-on date, as the groups count
    // them: an opening carried at an earlier bill date too.
    const std::optional<double> openingLines = GetLedgerBalance(connection, OpeningDifferenceLedger, filter.to,
                                                                filter.costCentres, {}, {OpeningVchType});

    BalanceSheetFigures figures;
    figures.netProfit = shell::roundAmount(profitAndLoss.netProfit, decimals);
    figures.closingStock = shell::roundAmount(profitAndLoss.closingStock.total, decimals);
    TwoSidedSheet sheet;

    // Liabilities. Until the sheet grows past the row the profit and loss account was carried
    // down to, each line goes to the last row, so the left side fills from the top.
    const int carriedDown = profitAndLoss.lastRowSearchStart;
    sheet.FillAccountGroupPL(books, FixedGroup::Capital, QStringLiteral("CAPITAL"), Side::Left, -1, detail, false,
                             carriedDown);
    sheet.FillAccountGroupPL(books, FixedGroup::CurrentLiabilities, QStringLiteral("CURRENT LIABILITY"), Side::Left, -1,
                             detail, false, carriedDown);
    ui::GridRows &rows = sheet.rows();
    if (!shell::isZeroAmount(figures.netProfit, decimals)) {
        const int row = sheet.GetLastFilledRow(Side::Left);
        rows.setText(row, side::Name, Indent + QStringLiteral("Profit Current Year"));
        writeAmount(rows, row, LeftOuter, figures.netProfit);
    }

    // The opening stock S stands against the ledgers' openings T (their credits less debits):
    // what does not agree is the difference in the opening balances.
    const double stock = shell::roundAmount(profitAndLoss.openingStock.total, decimals);
    const double ledgers = openingLines ? shell::roundAmount(-*openingLines, decimals) : 0;
    const int differenceRow = sheet.GetLastFilledRow(Side::Left);
    if (!shell::isZeroAmount(stock + ledgers, decimals)) {
        figures.openingDifference = shell::roundAmount(stock + ledgers, decimals);
        writeAmount(rows, differenceRow, LeftOuter, figures.openingDifference);
        const QString mask = vouchertypes::companyAmountMask();
        rows.setText(differenceRow, side::Name,
                     openingLines
                         ? Indent + QStringLiteral("Diff In Op Balance (Stock : ") + shell::formatWithMask(stock, mask)
                             + QStringLiteral(",  Ledger :") + shell::formatWithMask(ledgers, mask) + u')'
                         : Indent + QStringLiteral("Difference In Opening Balance"));
    }
    // A capital group placed under the long-term liabilities is drawn once, above.
    sheet.FillAccountGroupPL(books, FixedGroup::LongTermLiabilities, QStringLiteral("LONG TERM LIABILITY"), Side::Left,
                             -1, detail, false, rows.count() - 1, FixedGroup::Capital);

    // Assets, from the top of the right side.
    constexpr int FirstRow = 2;
    sheet.FillAccountGroupPL(books, FixedGroup::CurrentAssets, QStringLiteral("CURRENT ASSET"), Side::Right, 1, detail,
                             false, FirstRow);
    const int stockRow = sheet.GetLastFilledRow(Side::Right);
    rows.setText(stockRow, RightName, Indent + QStringLiteral("CLOSING STOCK"));
    writeAmount(rows, stockRow, RightOuter, figures.closingStock);
    sheet.FillAccountGroupPL(books, FixedGroup::FixedAssets, QStringLiteral("FIXED ASSET"), Side::Right, 1, detail,
                             false, FirstRow);

    // Totals: the outer columns of every row, the groups' figures with the company's digit
    // grouping.
    const QString amountFormat = shell::globalSettings().AmountFormat;
    double liabilities = 0;
    double assets = 0;
    for (int row = 1; row < rows.count(); ++row) {
        for (const int column : {LeftOuter, RightOuter}) {
            if (rows.text(row, column).trimmed().isEmpty())
                continue;
            const double value = shell::roundAmount(figureOf(rows, row, column), decimals);
            (column == LeftOuter ? liabilities : assets) += value;
            rows.setText(
                row, column,
                shell::FormatAmount(shell::formatWithMask(value, vouchertypes::companyAmountMask()), amountFormat));
            rows.setValue(row, column, value);
        }
    }
    figures.liabilities = shell::roundAmount(liabilities, decimals);
    figures.assets = shell::roundAmount(assets, decimals);

    int underline = rows.count() - 1;
    const auto blank = [&](int row) {
        for (int col = 0; col < side::Count; ++col)
            if (!rows.text(row, col).trimmed().isEmpty())
                return false;
        return true;
    };
    if (!blank(underline))
        underline = rows.append();
    const QString underscores(20, u'_');
    rows.setText(underline, LeftOuter, underscores);
    rows.setText(underline, RightOuter, underscores);
    const int totals = rows.append();
    const QString plain = QStringLiteral("#0.00");
    rows.setText(totals, LeftOuter, shell::FormatAmount(shell::formatWithMask(figures.liabilities, plain), plain));
    rows.setValue(totals, LeftOuter, figures.liabilities);
    rows.setText(totals, RightOuter, shell::FormatAmount(shell::formatWithMask(figures.assets, plain), plain));
    rows.setValue(totals, RightOuter, figures.assets);
    const int doubleRule = rows.append();
    const QString equals(25, u'=');
    rows.setText(doubleRule, LeftOuter, equals);
    rows.setText(doubleRule, RightOuter, equals);

    figures.rows = sheet.takeRows();
    return figures;
}

} // namespace

void BalanceSheet(frmAccDisplay &window, QDate &from, const QDate &to, bool detail)
{
    const bool vertical = verticalForm();
    // The sheet runs the profit and loss account, which records itself as it always has.
    shell::AddRecentWindow(0, QStringLiteral("Profit & Loss A/C"));
    shell::AddRecentWindow(0, QStringLiteral("BalanceSheet"));
    const shell::GlobalSettings &settings = shell::globalSettings();
    window.ToolButton(frmAccDisplay::CostCentre)->setVisible(settings.CostCentreEnabled);
    window.ToolButton(frmAccDisplay::DayBook)->setVisible(false);
    window.ToolButton(frmAccDisplay::Refresh)->setVisible(true);
    window.ToolButton(frmAccDisplay::Detail)->setVisible(true);

    // Always the year up to the as-on date.
    from = settings.FinYearStart;
    window.dtpFrom->setDate(from);
    window.dtpFrom->setEnabled(false);
    window.dtpTo->setDate(to);
    window.DisplayType = QStringLiteral("BalanceSheet");
    window.setWindowTitle(QStringLiteral("BalanceSheet as on:")
                          + QLocale::c().toString(to, QStringLiteral("dd-MMM-yyyy")));

    const shell::WaitCursor busy;
    BalanceSheetFigures figures = BalanceSheetRows(shell::CompanyConnection(), WindowStatementFilter(window, from, to),
                                                   detail);
    drawSheet(window, std::move(figures.rows), !vertical);
    if (vertical) {
        drawVertical(window);
    } else {
        window.msgDummy->hide();
        window.msgDetails->show();
    }
    FocusPeriod(window);
}

void CloneCell(const ui::FlexGrid &sourcegrid, ui::FlexGrid &destGrid, int sourceCol, int sourceRow, int destCol,
               int destRow)
{
    const bool inSource = sourceRow >= 0 && sourceRow < sourcegrid.rows() && sourceCol >= 0
        && sourceCol < sourcegrid.cols();
    const bool inDest = destRow >= 0 && destRow < destGrid.rows() && destCol >= 0 && destCol < destGrid.cols();
    if (!inSource || !inDest)
        return;
    destGrid.setCellBackColor(destRow, destCol, sourcegrid.cellBackColor(sourceRow, sourceCol));
    destGrid.setCellFont(destRow, destCol, sourcegrid.cellFont(sourceRow, sourceCol));
    destGrid.setCellForeColor(destRow, destCol, sourcegrid.cellForeColor(sourceRow, sourceCol));
}

void registerBalanceSheet()
{
    registerRefresh(QStringLiteral("BalanceSheet"), [](frmAccDisplay &window, const RefreshRequest &request) {
        QDate from = request.from;
        BalanceSheet(window, from, request.to, request.detail);
    });
    registerStatementMethod(QStringLiteral("BalanceSheet"),
                            [](frmAccDisplay &window, const shell::StatementRequest &request) {
                                QDate from = request.from;
                                BalanceSheet(window, from, request.to, request.detailed);
                            });
}

} // namespace tavrin::reports
