/*
 * Tests the balance sheet by posting small sets of books to a test company and comparing the
 * figures, the row texts and the window with amounts worked out by hand or taken from the profit
 * and loss account. The helpers turn grid rows into short "name|amount" texts, so a test can look
 * for a line without knowing its row. Books and global settings have to be in place before
 * BalanceSheetRows is called, since the rows come back already formatted. Window tests compare the
 * drawn grid with those same rows instead of repeating the arithmetic.
 */
#include "BalanceSheetBooks.h"
#include "ReportGrids.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "reports/BalanceSheet.h"
#include "reports/ProfitAndLoss.h"
#include "reports/ReportWindows.h"
#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/RecentList.h"
#include "shell/Registry.h"
#include "shell/SettingsStores.h"
#include "shell/UserAction.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QMutex>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using tavrin::reports::BalanceSheetFigures;
using tavrin::reports::frmAccDisplay;

namespace {

// The as-on date unless a case gives its own. The window title test pins it as 15-Sep-2026, so it
// falls after the June and August purchases and after the bank opening of 1 August.
const QDate WorkingDay = SchoolWorkingDate;
// The helpers find the totals by an exact match with this text, so its length must equal that of
// the line the sheet draws. With another length totals() finds nothing and sideLines() runs on
// into the totals.
const QString Underline(20, u'_');

// An empty selection stands for every cost centre. The start date and the financial year's start
// are the same day here, because the sheet runs from the start of the year.
reports::StatementFilter yearTo(const QDate &to, const QList<qint64> &selected = {})
{
    return {.from = SchoolYearStart,
            .to = to,
            .costCentres = {.selected = selected, .barred = {}},
            .finYearStart = SchoolYearStart};
}

// The totals row, below the underline: "liabilities|assets".
QString totals(const ui::GridRows &rows)
{
    // The loop ends one row early because the totals are read from the row after the underline.
    // Column 2 holds the liabilities' amounts and column 7 the assets', giving for example
    // "150.00|150.00".
    for (int row = 0; row + 1 < rows.count(); ++row)
        if (rows.text(row, 2) == Underline)
            return rows.text(row + 1, 2) + u'|' + rows.text(row + 1, 7);
    // Reached when no underline has a row below it, so a comparison with expected totals fails on
    // an empty text.
    return {};
}

// Every line of a side as "name|amount" (the name trimmed, the outer column), above the totals.
QStringList sideLines(const ui::GridRows &rows, int firstColumn)
{
    QStringList lines;
    // The two sides share rows, so a blank name is skipped: it may only mean that the other side
    // is longer. The amount is two columns right of the name, column 2 for liabilities (first
    // column 0) and column 7 for assets (first column 5).
    for (int row = 0; row < rows.count() && rows.text(row, 2) != Underline; ++row)
        if (!rows.text(row, firstColumn).trimmed().isEmpty())
            lines << rows.text(row, firstColumn).trimmed() + u'|' + rows.text(row, firstColumn + 2);
    return lines;
}

// Liabilities come first, then assets. A caller that searches this list does not learn which side
// a line stood on.
QStringList allLines(const ui::GridRows &rows)
{
    return sideLines(rows, 0) + sideLines(rows, 5);
}

// Capital of 1,000 and cash of 1,000 brought in on the year's first day.
void capitalAndCash(db::Connection &company)
{
    // Credits are negative. The two openings add up to zero, so they leave no opening difference,
    // and the sheet shows both as positive amounts.
    postOpening(company, CapitalLedger, -1000, SchoolYearStart);
    postOpening(company, CashLedger, 1000, SchoolYearStart);
}

// Notebooks, goods held in <main> at a purchase rate of 5 and a selling rate of 8.
constexpr qint64 Notebook = 1;

// Sets up the category, the item and its holding but gives no quantity; the callers bring that in
// with an opening or a purchase. StockBooks refers to the item by the id used here.
void addNotebooks(StockBooks &stock)
{
    stock.addCategory(StationeryCategory, QStringLiteral("Stationery"));
    stock.addItem({.id = Notebook,
                   .name = QStringLiteral("NOTEBOOK"),
                   .categoryId = StationeryCategory,
                   .prate = 5,
                   .srate = 8,
                   .mrp = 9});
    stock.addHolding({.stockId = 1, .itemId = Notebook, .prate = 5, .crate = 5, .srate = 8, .mrp = 9});
}

// Opening stock of 30 notebooks at 5, brought in through the stock alone.
void openingStock(db::Connection &company)
{
    // 30 notebooks at 5 make 150 of stock. No ledger opening is posted against it, and the edge
    // cases rely on that gap.
    StockBooks stock(company);
    addNotebooks(stock);
    stock.opening({.itemId = Notebook, .refId = 1, .date = SchoolYearStart, .qtyIn = 30, .prate = 5, .crate = 5});
}

// Notebooks bought for cash in June and in August at different rates, so the stock as on July
// differs from the stock as on September whatever the costing method.
void stockBoughtTwice(db::Connection &company)
{
    capitalAndCash(company);
    StockBooks stock(company);
    addNotebooks(stock);
    // As on 1 July only these 10 notebooks count; by the working day there are 20, which is what
    // the two-workstation test needs to tell its dates apart.
    stock.purchase({.itemId = Notebook, .date = QDate(2026, 6, 10), .qtyIn = 10, .prate = 5, .crate = 5});
    stock.purchase({.itemId = Notebook, .date = QDate(2026, 8, 10), .qtyIn = 10, .prate = 7, .crate = 7});
}

// One case of the edge case table: the books to post, the date to draw the sheet for, and what
// must and must not appear on it.
struct EdgeCase
{
    const char *name;
    // Kept as a function because the table is built without a company; edgeCases() runs it on the
    // company of the current test.
    std::function<void(db::Connection &)> books;
    // Lines as sideLines gives them, that must be there and names that must not.
    QStringList present;
    // Compared with the start of a line, so a caption is ruled out whatever amount or further text
    // follows it.
    QStringList absent;
    // Liabilities then assets, in the form totals() returns.
    QString totals;
    QDate asOn = WorkingDay;
};

// The table is built once, on the first call, and shared by the data function and the test, so an
// index means the same case in both.
const QList<EdgeCase> &sheetEdgeCases()
{
    static const QList<EdgeCase> all{
        {"a zero net profit leaves out the profit line",
         capitalAndCash,
         {QStringLiteral("CAPITAL|1000.00")},
         {QStringLiteral("Profit Current Year")},
         QStringLiteral("1000.00|1000.00")},
        {"a net loss shows negative",
         [](db::Connection &company) {
             capitalAndCash(company);
             // Paying 200 for electricity leaves 800 in cash. The loss stays on the liabilities
             // side as a negative line, so 1000 - 200 gives 800 there too.
             post(company, QDate(2026, 5, 10), Electricity, CashLedger, 200, PaymentVoucherType, 1);
         },
         {QStringLiteral("Profit Current Year|-200.00")},
         {},
         QStringLiteral("800.00|800.00")},
        {"opening stock without opening lines is the difference",
         openingStock,
         {QStringLiteral("Difference In Opening Balance|150.00"), QStringLiteral("CLOSING STOCK|150.00")},
         {},
         QStringLiteral("150.00|150.00")},
        {"no openings and no stock: no difference line",
         [](db::Connection &company) {
             // The first ledger is debited and the second credited: cash rises by 100 and the
             // credit to an expense ledger becomes a profit of 100. Neither side of the opening
             // comparison has anything in it.
             post(company, QDate(2026, 5, 10), CashLedger, Telephone, 100, ReceiptVoucherType, 1);
         },
         {QStringLiteral("Profit Current Year|100.00")},
         {QStringLiteral("Difference In Opening Balance"), QStringLiteral("Diff In Op Balance")},
         QStringLiteral("100.00|100.00")},
        {"openings that disagree with the opening stock",
         [](db::Connection &company) {
             openingStock(company);
             // The ledgers sum to -1000 + 900 = -100 against stock of 150, which leaves 50.
             // Liabilities are then 1000 + 50 and assets 900 + 150, both 1050.
             postOpening(company, CapitalLedger, -1000, SchoolYearStart);
             postOpening(company, CashLedger, 900, SchoolYearStart);
         },
         {QStringLiteral("Diff In Op Balance (Stock : 150.00,  Ledger :-100.00)|50.00")},
         {QStringLiteral("Difference In Opening Balance")},
         QStringLiteral("1050.00|1050.00")},
        {"openings that agree leave no line",
         [](db::Connection &company) {
             openingStock(company);
             // Here the ledgers sum to -1150 + 1000 = -150, which cancels the stock of 150. The
             // assets are cash of 1000 plus that stock.
             postOpening(company, CapitalLedger, -1150, SchoolYearStart);
             postOpening(company, CashLedger, 1000, SchoolYearStart);
         },
         {QStringLiteral("CAPITAL|1150.00")},
         {QStringLiteral("Difference In Opening Balance"), QStringLiteral("Diff In Op Balance")},
         QStringLiteral("1150.00|1150.00")},
        {"an opening carried at an earlier bill date counts in the assets",
         [](db::Connection &company) {
             addLedger(company, {.id = ParentLedger, .name = QStringLiteral("RAVI KUMAR"), .groupId = CustomerGroup});
             postOpening(company, CapitalLedger, -1000, SchoolYearStart);
             // The date lies 42 days before the filter's start, yet the customer's 1000 must still
             // balance the capital. Dropping openings older than the year would leave the assets
             // empty.
             postOpening(company, ParentLedger, 1000, SchoolYearStart.addDays(-42));
         },
         {QStringLiteral("CAPITAL|1000.00")},
         {QStringLiteral("Diff In Op Balance")},
         QStringLiteral("1000.00|1000.00")},
        {"an opening dated after the as-on date counts on neither side",
         [](db::Connection &company) {
             capitalAndCash(company);
             // The opening is one day later than this case's as-on date of 31 July, so the 500
             // must be missing from the assets and from the difference alike.
             postOpening(company, BankLedger, 500, QDate(2026, 8, 1));
         },
         {QStringLiteral("CAPITAL|1000.00")},
         {QStringLiteral("Diff In Op Balance")},
         QStringLiteral("1000.00|1000.00"),
         QDate(2026, 7, 31)},
        {"as on a later date it is a difference in the openings",
         [](db::Connection &company) {
             capitalAndCash(company);
             // The same books as in the case before, drawn for the default date. The bank's 500
             // now counts, making assets 1500, and with no opposite entry it comes back among the
             // liabilities as the difference.
             postOpening(company, BankLedger, 500, QDate(2026, 8, 1));
         },
         {QStringLiteral("Diff In Op Balance (Stock : 0.00,  Ledger :500.00)|500.00")},
         {},
         QStringLiteral("1500.00|1500.00")},
        {"a capital group under the long-term liabilities is drawn once",
         [](db::Connection &company) {
             // ParentID and HID are changed together so that both place the capital group under
             // group 5. A sheet that drew the group on its own and again under its new parent
             // would show it twice; the count of CAPITAL lines in edgeCases() catches that.
             company.execute(
                 QStringLiteral("UPDATE tblAccountGroup SET ParentID = ?, HID = ? WHERE AccountGroupID = ?"),
                 {5, QStringLiteral(",5,0,"), CapitalGroup});
             capitalAndCash(company);
         },
         {QStringLiteral("CAPITAL|1000.00")},
         {},
         QStringLiteral("1000.00|1000.00")},
    };
    return all;
}

// Returns the first row whose trimmed text matches, the heading row included, or -1 when there is
// none. Callers compare the result with 0 or with another row, so a missing line fails their order
// checks.
int rowOf(const ui::FlexGrid &grid, int col, const QString &text)
{
    for (int row = 0; row < grid.rows(); ++row)
        if (grid.textMatrix(row, col).trimmed() == text)
            return row;
    return -1;
}

} // namespace

// The balance sheet on both engines: it balances over stock valued by every costing method,
// for every cost centre and each; its lines for the profit, the opening difference and the
// stock; the window, its vertical form and Refresh; failures; two workstations at once.
class BalanceSheetTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    // Valid only between setUp() and tearDown(), while the school exists.
    db::Connection &company() { return school->company(); }

protected:
    void setUp() override { school = std::make_unique<ReportSchool>(); }
    void tearDown() override
    {
        // The windows go first, while the school whose books they show still exists.
        closeReportWindows();
        school.reset();
    }

private Q_SLOTS:
    // Liabilities, the year's profit and the difference line equal the assets and the closing
    // stock, for every cost centre and for each, with and without batch codes, whatever the
    // costing method: the stock on both sides is the profit and loss account's.
    void balances_data()
    {
        QTest::addColumn<bool>("batchCodes");
        QTest::addColumn<int>("costingMethod");
        // Methods 0 to 5 run with batch codes off and 6 to 9 with them on, ten rows in all.
        for (int method = 0; method <= 5; ++method)
            QTest::addRow("without batch codes, method %d", method) << false << method;
        for (int method = 6; method <= 9; ++method)
            QTest::addRow("with batch codes, method %d", method) << true << method;
    }

    void balances()
    {
        QFETCH(bool, batchCodes);
        QFETCH(int, costingMethod);
        postBalanceSheetBooks(company());
        // Both settings are global and are read by the sheet and by the profit and loss account,
        // so they are set once, before either is worked out.
        shell::globalSettings().BatchCodeEnabled = batchCodes;
        shell::globalSettings().CostingMethod = qint16(costingMethod);

        for (const QList<qint64> &selected : {QList<qint64>{}, QList<qint64>{MainCentre}, QList<qint64>{Annexe}}) {
            const auto filter = yearTo(WorkingDay, selected);
            const BalanceSheetFigures figures = reports::BalanceSheetRows(company(), filter, false);
            // Used only in failure messages. For the empty selection value(0) gives 0, so "cost
            // centres 0" means all of them.
            const QString which = QStringLiteral("cost centres %1: ").arg(selected.value(0));
            QVERIFY2(shell::compareAmount(figures.liabilities, figures.assets) == 0,
                     qPrintable(which + totals(figures.rows) + u'\n' + allLines(figures.rows).join(u'\n')));
            // The printed totals are compared as well as the numbers, since the texts are what the
            // user sees.
            const QStringList shown = totals(figures.rows).split(u'|');
            QCOMPARE(shown.value(0), shown.value(1));

            const reports::ProfitAndLossFigures profitAndLoss = reports::ProfitAndLossAccount(company(), filter, false);
            QCOMPARE(figures.netProfit, profitAndLoss.netProfit);
            QCOMPARE(figures.closingStock, profitAndLoss.closingStock.total);
            QVERIFY(sideLines(figures.rows, 5)
                        .contains(QStringLiteral("CLOSING STOCK|")
                                  + shell::formatWithMask(figures.closingStock, QStringLiteral("#0.00"))));

            // Detail may add lines but must not change what the sides add up to.
            const BalanceSheetFigures detailed = reports::BalanceSheetRows(company(), filter, true);
            QCOMPARE(totals(detailed.rows), totals(figures.rows));
        }
    }

    // Bought for cash with batch codes on and valued at the selling rate: the profit and the
    // closing stock are the profit and loss account's, so the sheet balances.
    void stockAtTheSellingRate()
    {
        shell::globalSettings().BatchCodeEnabled = true;
        shell::globalSettings().CostingMethod = 8;
        postOpening(company(), CapitalLedger, -100, SchoolYearStart);
        postOpening(company(), CashLedger, 100, SchoolYearStart);
        StockBooks stock(company());
        addNotebooks(stock);
        stock.purchase(
            {.itemId = Notebook, .date = QDate(2026, 6, 10), .qtyIn = 10, .prate = 5, .crate = 5, .srate = 8});

        const BalanceSheetFigures figures = reports::BalanceSheetRows(company(), yearTo(WorkingDay), false);

        // Ten bought at 5 cost 50 and are valued at 8, so stock is 80 and profit 30. Cash falls
        // from 100 to 50; assets are 50 + 80 and liabilities 100 + 30, both 130.
        QCOMPARE(figures.netProfit, 30.0);
        QCOMPARE(figures.closingStock, 80.0);
        QCOMPARE(totals(figures.rows), QStringLiteral("130.00|130.00"));
        QVERIFY(sideLines(figures.rows, 0).contains(QStringLiteral("Profit Current Year|30.00")));
    }

    // Only the index travels through the data table, so EdgeCase need not be registered as a Qt
    // meta type.
    void edgeCases_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < sheetEdgeCases().size(); ++i)
            QTest::newRow(sheetEdgeCases().at(i).name) << i;
    }

    void edgeCases()
    {
        QFETCH(int, index);
        const EdgeCase &c = sheetEdgeCases().at(index);
        c.books(company());

        const BalanceSheetFigures figures = reports::BalanceSheetRows(company(), yearTo(c.asOn), false);

        const QStringList lines = allLines(figures.rows);
        // A present line must match in full, name and amount, though it may stand on either side.
        for (const QString &line : c.present)
            QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" not in\n") + lines.join(u'\n')));
        for (const QString &name : c.absent)
            for (const QString &line : lines)
                QVERIFY2(!line.startsWith(name), qPrintable(line));
        QCOMPARE(totals(figures.rows), c.totals);
        // Holds for every case, even those that post nothing to capital: the capital line is drawn
        // regardless, and exactly once.
        QCOMPARE(int(lines.filter(QRegularExpression(QStringLiteral("^CAPITAL\\|"))).size()), 1);
    }

    // The totals take the company's digit grouping.
    void groupedTotals()
    {
        shell::globalSettings().AmountGroupingMode = 1;
        postOpening(company(), CapitalLedger, -12500, SchoolYearStart);
        postOpening(company(), CashLedger, 12500, SchoolYearStart);

        const BalanceSheetFigures figures = reports::BalanceSheetRows(company(), yearTo(WorkingDay), false);

        QCOMPARE(totals(figures.rows), QStringLiteral("12,500.00|12,500.00"));
    }

    // Through the dispatcher: the sheet of the year up to the as-on date whatever from-date is
    // asked, the From date disabled for good; Refresh with Detail lists the ledgers. Reading
    // changes nothing of the books, the stock or the settings.
    void windowDrawsTheSheet()
    {
        postBalanceSheetBooks(company());
        reports::registerWindows();
        shell::globalSettings().ShowRecent = true;
        shell::FillRecent();
        // Taken after the books, the window registration and the recent list are set up, so the
        // comparison at the end sees only what drawing and refreshing did.
        const QString before = readingSnapshot(company());

        // The from-date is deliberately not the start of the year, so the check of dtpFrom below
        // proves that it was replaced.
        QVERIFY(shell::OpenStatement(
            {.statement = QStringLiteral("BalanceSheet"), .from = QDate(2026, 6, 1), .to = WorkingDay}));

        frmAccDisplay *window = shownReportWindow();
        QVERIFY(window);
        QCOMPARE(window->DisplayType, QStringLiteral("BalanceSheet"));
        QCOMPARE(window->windowTitle(), QStringLiteral("BalanceSheet as on:15-Sep-2026"));
        QCOMPARE(test::RecordedRecentWindows().mid(0, 2),
                 (QStringList{QStringLiteral("\u00ABBalanceSheet"), QStringLiteral("\u00ABProfit & Loss A/C")}));
        QCOMPARE(window->dtpFrom->date(), SchoolYearStart);
        QVERIFY(!window->dtpFrom->isEnabled());
        QCOMPARE(window->dtpTo->date(), WorkingDay);
        const ui::FlexGrid &grid = *window->msgDetails;
        QVERIFY(!grid.isHidden());
        // Five columns a side: 0 to 4 for the liabilities and 5 to 9 for the assets. Column 4 is
        // the thin black strip between them.
        QCOMPARE(grid.cols(), 10);
        QCOMPARE(grid.textMatrix(0, 0), QStringLiteral("Liabilities"));
        QCOMPARE(grid.colWidth(4), shell::TwipsToPixels(30));
        for (const int hidden : {3, 8, 9})
            QCOMPARE(grid.colWidth(hidden), 0);
        QCOMPARE(grid.cellBackColor(1, 4), QColor(Qt::black));
        // The heading row is dropped, because BalanceSheetRows returns only the rows beneath it.
        QCOMPARE(test::gridRowsText(grid).mid(1),
                 rowsWithTabs(reports::BalanceSheetRows(company(), yearTo(WorkingDay), false).rows));
        // Both sides start on the first row under the heading.
        QCOMPARE(grid.textMatrix(1, 0), QStringLiteral("CAPITAL"));
        QCOMPARE(grid.textMatrix(1, 5), QStringLiteral("CURRENT ASSET"));

        window->SetPressed(frmAccDisplay::Detail, true);
        // Moves the date back as well as pressing Detail, so the refresh has to pick up both; the
        // expected rows are built with the same two choices.
        window->dtpTo->setDate(QDate(2026, 7, 31));
        window->RefreshReport();
        QCOMPARE(window->dtpFrom->date(), SchoolYearStart);
        QVERIFY(!window->dtpFrom->isEnabled());
        const BalanceSheetFigures july = reports::BalanceSheetRows(company(), yearTo(QDate(2026, 7, 31)), true);
        QCOMPARE(test::gridRowsText(grid).mid(1), rowsWithTabs(july.rows));
        QVERIFY(test::gridRowsText(grid).join(u'\n').contains(QStringLiteral("> cash")));

        QDate from(2026, 6, 1);
        // The from-date is passed by reference and comes back as the start of the year, which is
        // how the caller learns the period really used.
        reports::BalanceSheet(*window, from, WorkingDay, false);
        QCOMPARE(from, SchoolYearStart);

        QCOMPARE(readingSnapshot(company()), before);
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // With BLNVERTICAL on, the sheet is one column in the work grid, assets first under the
    // grid's heading, then the liabilities with their heading as a line; each side's totals row
    // is captioned, and the cells keep their looks.
    void verticalForm()
    {
        postBalanceSheetBooks(company());
        shell::AppSetting(QStringLiteral("BLNVERTICAL"), true, QStringLiteral("1"));
        auto *window = new frmAccDisplay;
        // A shown window of known size gives the grids real geometry, which the position and
        // column width checks below depend on.
        window->resize(900, 600);
        window->show();
        QDate from = SchoolYearStart;

        reports::BalanceSheet(*window, from, WorkingDay, false);

        const BalanceSheetFigures figures = reports::BalanceSheetRows(company(), yearTo(WorkingDay), false);
        const QStringList sums = totals(figures.rows).split(u'|');
        QVERIFY(window->msgDetails->isHidden());
        const ui::FlexGrid &dummy = *window->msgDummy;
        QVERIFY(!dummy.isHidden());
        // The work grid takes the exact place of the usual one, which is hidden.
        QCOMPARE(dummy.geometry(), window->msgDetails->geometry());
        QCOMPARE(dummy.cols(), 5);
        QCOMPARE(dummy.colWidth(0), qRound(window->msgDetails->width() * 0.5));
        QCOMPARE(dummy.textMatrix(0, 0).trimmed(), QStringLiteral("Assets"));
        const int assetsTotal = rowOf(dummy, 0, QStringLiteral("TOTAL ASSETS :"));
        const int liabilitiesHeading = rowOf(dummy, 0, QStringLiteral("Liabilities"));
        const int liabilitiesTotal = rowOf(dummy, 0, QStringLiteral("TOTAL LIABILITIES AND NET WORTH :"));
        // One chain checks the order of the blocks and that each was found, since a missing row is
        // -1.
        QVERIFY(0 < assetsTotal && assetsTotal < liabilitiesHeading && liabilitiesHeading < liabilitiesTotal);
        // totals() puts liabilities first, so the assets' sum is the second part.
        QCOMPARE(dummy.textMatrix(assetsTotal, 2), sums.value(1));
        QCOMPARE(dummy.textMatrix(liabilitiesTotal, 2), sums.value(0));
        // Each total is framed: the underline in the row above and a line of 25 equals signs in
        // the row below.
        QCOMPARE(dummy.textMatrix(assetsTotal - 1, 2), Underline);
        QCOMPARE(dummy.textMatrix(assetsTotal + 1, 2), QString(25, u'='));
        const int closingStock = rowOf(dummy, 0, QStringLiteral("CLOSING STOCK"));
        QVERIFY(0 < closingStock && closingStock < assetsTotal);
        const int capital = rowOf(dummy, 0, QStringLiteral("CAPITAL"));
        QVERIFY(liabilitiesHeading < capital && capital < liabilitiesTotal);
        QVERIFY(dummy.cellFontBold(capital, 0));
        QCOMPARE(dummy.cellBackColor(capital, 4), QColor(Qt::black));
        delete window;
    }

    // CloneCell copies a cell's colours and font, never its text.
    void cloneCell()
    {
        ui::FlexGrid source;
        ui::FlexGrid dest;
        source.setRows(3);
        source.setCols(3);
        dest.setRows(2);
        dest.setCols(2);
        // The two cells hold different texts, so a copied text would show up in the check on the
        // target cell.
        source.setTextMatrix(2, 1, QStringLiteral("source"));
        dest.setTextMatrix(1, 0, QStringLiteral("kept"));
        QFont font(QStringLiteral("Courier"), 13);
        font.setBold(true);
        font.setItalic(true);
        font.setStrikeOut(true);
        font.setUnderline(true);
        source.setCellFont(2, 1, font);
        source.setCellBackColor(2, 1, Qt::yellow);
        source.setCellForeColor(2, 1, Qt::red);

        // CloneCell takes column before row, the reverse of the grid's own methods: source column
        // 1, row 2 goes to target column 0, row 1.
        reports::CloneCell(source, dest, 1, 2, 0, 1);

        QCOMPARE(dest.textMatrix(1, 0), QStringLiteral("kept"));
        QCOMPARE(dest.cellBackColor(1, 0), QColor(Qt::yellow));
        QCOMPARE(dest.cellForeColor(1, 0), QColor(Qt::red));
        const QFont copied = dest.cellFont(1, 0);
        QCOMPARE(copied.family(), font.family());
        QCOMPARE(copied.pointSize(), 13);
        QVERIFY(copied.bold() && copied.italic() && copied.strikeOut() && copied.underline());
        // Cells outside either grid are left alone.
        reports::CloneCell(source, dest, 5, 2, 0, 0);
        // The call above names a source column beyond the grid's 3, and this one a target row
        // beyond its 2. The first aimed at cell (0, 0), which must therefore still have no colour.
        reports::CloneCell(source, dest, 1, 2, 0, 9);
        QCOMPARE(dest.cellBackColor(0, 0), QColor());
    }

    // A read of the profit and loss account that fails stops the sheet: the user is told and
    // nothing is drawn. The sheet's own reads fail it the same way.
    void failures()
    {
        postBalanceSheetBooks(company());
        auto *window = new frmAccDisplay;
        window->msgDetails->setRows(3);
        // Marks the grid, so a sheet that cleared or partly filled it before failing would be
        // noticed.
        window->msgDetails->setTextMatrix(1, 0, QStringLiteral("before"));
        // With the stock history table renamed, the profit and loss account's read fails with a
        // real database error.
        company().execute(QStringLiteral("ALTER TABLE tblStockHistory RENAME TO tblStockHistoryAway"));

        QDate from = SchoolYearStart;
        // RunUserAction turns the exception into a message and returns false, so the test goes on
        // and can count the messages.
        const bool ran = shell::RunUserAction([&] { reports::BalanceSheet(*window, from, WorkingDay, false); });

        QVERIFY(!ran);
        QCOMPARE(int(school->fixture.messages.takeTexts().size()), 1);
        QCOMPARE(window->msgDetails->rows(), 3);
        QCOMPARE(window->msgDetails->textMatrix(1, 0), QStringLiteral("before"));
        // The name is put back before the second half, which needs a profit and loss account that
        // works.
        company().execute(QStringLiteral("ALTER TABLE tblStockHistoryAway RENAME TO tblStockHistory"));
        delete window;

        // Worked out while all tables are in place and then handed to BalanceSheetRows, so the
        // failure that follows can only come from the sheet's own reads.
        const reports::ProfitAndLossFigures profitAndLoss = reports::ProfitAndLossAccount(company(), yearTo(WorkingDay),
                                                                                          false);
        company().execute(QStringLiteral("ALTER TABLE tblLedger RENAME TO tblLedgerAway"));
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 reports::BalanceSheetRows(company(), yearTo(WorkingDay), false, profitAndLoss));
        company().execute(QStringLiteral("ALTER TABLE tblLedgerAway RENAME TO tblLedger"));
    }

    // Two workstations drawing the sheet at once for different dates each get the stock of
    // their own date.
    void twoWorkstationsAtOnce()
    {
        stockBoughtTwice(company());
        const QDate dates[] = {QDate(2026, 7, 1), WorkingDay};
        double alone[2];
        // The expected stock for each date is read first with nothing else running.
        for (int i = 0; i < 2; ++i)
            alone[i] = reports::BalanceSheetRows(company(), yearTo(dates[i]), false).closingStock;
        // If both dates gave the same stock, one workstation receiving the other's figure would go
        // unnoticed.
        QVERIFY(shell::compareAmount(alone[0], alone[1]) != 0);

        QMutex lock;
        QStringList wrong;
        // Several rounds give the two reads more chances to overlap.
        for (int round = 0; round < 4; ++round) {
            const QStringList errors = test::RunAtOnce(2, [&](int number) {
                // Each worker opens its own connection to the same company. Workers are numbered
                // from 1, hence number - 1 as the index into the dates.
                db::Connection workstation(school->fixture.install.address(), company().catalog(),
                                           school->fixture.install.credentials());
                workstation.open();
                const double stock =
                    reports::BalanceSheetRows(workstation, yearTo(dates[number - 1]), false).closingStock;
                if (shell::compareAmount(stock, alone[number - 1]) != 0) {
                    // The list is shared by both workers, so adding to it needs the lock.
                    // Mismatches are collected, not asserted here, because a QVERIFY would only
                    // return from the lambda.
                    const QMutexLocker locked(&lock);
                    wrong << QStringLiteral("%1 for %2").arg(stock).arg(alone[number - 1]);
                }
            });
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; ")));
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a source file and
// not in a header.
TAVRIN_REGISTER_TEST(BalanceSheetTest)

#include "tst_balancesheet.moc"
