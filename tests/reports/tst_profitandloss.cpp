/*
 * Checks the two-sided profit and loss statement over books posted for each test, first as figures
 * held in memory and then as text on the report window's grid. A test posts vouchers and stock
 * into a school company, puts the settings it is about in place, and asks for the account
 * directly, through the dispatcher or through PandLAccount. What a window should show is mostly
 * taken from a direct call with the same filter, so the literal rows of the layout cases and the
 * literal figures of the shop's year anchor the rest. Settings and open windows are shared state:
 * settings are written before the statement they affect is drawn, and report windows are
 * registered before the dispatcher is asked for one.
 */
#include "ProfitAndLossBooks.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "reports/ProfitAndLoss.h"
#include "reports/ReportMethods.h"
#include "reports/ReportWindows.h"
#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/ErrorText.h"
#include "shell/GlobalSettings.h"
#include "shell/RecentList.h"
#include "shell/Registry.h"
#include "shell/SettingsStores.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/ScreenHelpers.h"

#include "Books.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QSet>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using tavrin::reports::frmAccDisplay;

namespace {

// Each period asked for here ends on this day and only its first day varies, so the closing stock
// stays put: 1300 for the whole shop, from April as from June.
const QDate WorkingDay = SchoolWorkingDate;
// The expected rows are compared character by character, so these lengths count: 36 underscores
// above a pair of totals, 23 equals signs below the trading totals and 25 below the final ones.
const QString Underscores(36, u'_');
const QString GrossRule(23, u'=');
const QString NetRule(25, u'=');

// Sales of the shop's books for cash on 1 July and purchases on 1 June, an interest received
// and an electricity bill: the small books whose whole statement a case spells out.
void smallYear(db::Connection &company, double sales, double purchases, double interest, double electricity)
{
    // The ledger debited comes before the ledger credited: a purchase debits the purchases and
    // credits cash, a sale the other way round.
    post(company, QDate(2026, 6, 1), PurchasesLedger, CashLedger, purchases, PaymentVoucherType, 1);
    post(company, QDate(2026, 7, 1), CashLedger, StockSalesLedger, sales, ReceiptVoucherType, 2);
    // Interest and electricity are indirect, so they move the net profit and not the gross. With
    // 1000, 600, 50 and 30 the gross profit is 1000 - 600 = 400 and the net profit 400 + 50 - 30 =
    // 420.
    post(company, QDate(2026, 7, 5), CashLedger, InterestLedger, interest, ReceiptVoucherType, 3);
    post(company, QDate(2026, 7, 9), ElectricityLedger, CashLedger, electricity, PaymentVoucherType, 4);
}

// One statement spelled out in full: the books to post, how to draw them, and the rows and results
// that must come out.
struct LayoutCase
{
    const char *name;
    // Posts the case's vouchers and stock into the empty company; layout() runs it before it asks
    // for the account.
    std::function<void(db::Connection &)> books;
    // True lists the ledgers under their groups and the categories under a stock total that is not
    // zero.
    bool detail;
    int grouping; // the company's digit grouping
    // One string a row, its cells parted by bars and the blank cells at its end left out. Columns
    // 0 to 4 are the expense side and 5 to 9 the income side, so "Gross Profit||400.00" has its
    // amount in column 2 and "|||||Net Loss||50.00" in column 7.
    QStringList rows;
    // The two results are signed, while the rows show a loss as a positive amount under its own
    // caption: a net result of -50 is the row "Net Loss" with 50.00.
    double grossProfit;
    double netProfit;
};

// QString::arg replaces both %1 marks with the one rule, which puts it in columns 2 and 7, under
// the totals of both sides.
QString ruleRow(const QString &rule)
{
    return QStringLiteral("||%1|||||%1").arg(rule);
}

// Each section is balanced by writing the difference on its smaller side. In the first case 600 of
// purchases face 1000 of sales, so a gross profit of 400 goes on the left and both sides total
// 1000. That 400 is then carried down to the right, where it joins 50 of interest against 30 of
// electricity; the net profit of 420 brings both sides to 450.
const QList<LayoutCase> &layoutCases()
{
    // Built once and kept for the whole run, so layout() can hold a reference to a case. The third
    // case has 400 + 50 = 450 of income against 500 of electricity, so the missing 50 is a net
    // loss on the right. The last has a gross profit of 12000 - 6000 = 6000 and a net profit of
    // 6000 + 1500 - 300 = 7200; commas stand in its group amounts for sales and purchases, and not
    // in the balancing lines, the totals or the indirect groups.
    static const QList<LayoutCase> all{
        {"a gross profit carried down to the right, a net profit on the left",
         [](db::Connection &company) { smallYear(company, 1000, 600, 50, 30); },
         false,
         0,
         {
             QStringLiteral("OPENING STOCK||0.00|OPSTOCK_SUMMARY||DIRECT INCOME|||7|GROUP"),
             QStringLiteral("DIRECT EXPENSE|||6|GROUP|     SALES ACCOUNTS||1000.00|13|GROUP"),
             QStringLiteral("     PURCHASE ACCOUNTS||600.00|12|GROUP|CLOSING STOCK||0.00|CLSTOCK_SUMMARY"),
             QStringLiteral("Gross Profit||400.00"),
             ruleRow(Underscores),
             QStringLiteral("||1000.00|||||1000.00"),
             QStringLiteral(".||%1|||.||%1").arg(GrossRule),
             QStringLiteral("INDIRECT EXPENSE||30.00|9|GROUP|Gross Profit||400.00"),
             QStringLiteral("|||||INDIRECT INCOME||50.00|1|GROUP"),
             QStringLiteral("Net Profit||420.00"),
             ruleRow(Underscores),
             QStringLiteral("||450.00|||||450.00"),
             ruleRow(NetRule),
         },
         400,
         420},
        {"equal trading totals: a gross loss of 0 carried down to the left",
         [](db::Connection &company) { smallYear(company, 600, 600, 50, 30); },
         false,
         0,
         {
             QStringLiteral("OPENING STOCK||0.00|OPSTOCK_SUMMARY||DIRECT INCOME|||7|GROUP"),
             QStringLiteral("DIRECT EXPENSE|||6|GROUP|     SALES ACCOUNTS||600.00|13|GROUP"),
             QStringLiteral("     PURCHASE ACCOUNTS||600.00|12|GROUP|CLOSING STOCK||0.00|CLSTOCK_SUMMARY"),
             QStringLiteral("|||||Gross Loss||0.00"),
             ruleRow(Underscores),
             QStringLiteral("||600.00|||||600.00"),
             QStringLiteral(".||%1|||.").arg(GrossRule),
             QStringLiteral("Gross Loss||0.00|||INDIRECT INCOME||50.00|1|GROUP"),
             QStringLiteral("INDIRECT EXPENSE||30.00|9|GROUP"),
             QStringLiteral("Net Profit||20.00"),
             ruleRow(Underscores),
             QStringLiteral("||50.00|||||50.00"),
             ruleRow(NetRule),
         },
         0,
         20},
        {"a net loss on the right, on the row above the rule",
         [](db::Connection &company) { smallYear(company, 1000, 600, 50, 500); },
         false,
         0,
         {
             QStringLiteral("OPENING STOCK||0.00|OPSTOCK_SUMMARY||DIRECT INCOME|||7|GROUP"),
             QStringLiteral("DIRECT EXPENSE|||6|GROUP|     SALES ACCOUNTS||1000.00|13|GROUP"),
             QStringLiteral("     PURCHASE ACCOUNTS||600.00|12|GROUP|CLOSING STOCK||0.00|CLSTOCK_SUMMARY"),
             QStringLiteral("Gross Profit||400.00"),
             ruleRow(Underscores),
             QStringLiteral("||1000.00|||||1000.00"),
             QStringLiteral(".||%1|||.||%1").arg(GrossRule),
             QStringLiteral("INDIRECT EXPENSE||500.00|9|GROUP|Gross Profit||400.00"),
             QStringLiteral("|||||INDIRECT INCOME||50.00|1|GROUP"),
             QStringLiteral("|||||Net Loss||50.00"),
             ruleRow(Underscores),
             QStringLiteral("||500.00|||||500.00"),
             ruleRow(NetRule),
         },
         400,
         -50},
        {"in detail: ledgers, no categories under a zero opening stock, the closing stock's listed",
         [](db::Connection &company) {
             // The vouchers are those of the first case, so the stock alone makes the difference:
             // the closing 200 lifts the gross profit from 400 to 600 and the net profit from 420
             // to 620.
             smallYear(company, 1000, 600, 50, 30);
             StockBooks stock(company);
             StockBooks::setStockSettings(0, false);
             // The category gives the detailed statement its one stock line, BOOKS with 200.00,
             // which is expected under the closing stock only.
             stock.addCategory(ShopBooks, QStringLiteral("BOOKS"));
             stock.addItem({.id = ShopTextbook, .name = QStringLiteral("TEXTBOOK"), .categoryId = ShopBooks});
             // The holding's rate of 40 is what values the five textbooks at the end of the
             // period: 5 x 40 = 200.
             stock.addHolding({.stockId = 1, .itemId = ShopTextbook, .prate = 40});
             // Opened at no value: the opening stock is 0, the five held are worth 200.
             stock.opening({.itemId = ShopTextbook, .date = ShopOpeningDate, .qtyIn = 5});
         },
         true,
         0,
         {
             QStringLiteral("OPENING STOCK||0.00|OPSTOCK_SUMMARY||DIRECT INCOME|||7|GROUP"),
             QStringLiteral("DIRECT EXPENSE|||6|GROUP|     SALES ACCOUNTS||1000.00|13|GROUP"),
             QStringLiteral(
                 "     PURCHASE ACCOUNTS||600.00|12|GROUP|      > books and uniform sales|1000.00||59|LEDGER"),
             QStringLiteral("      > purchases|600.00||60|LEDGER|CLOSING STOCK||200.00|CLSTOCK_SUMMARY"),
             QStringLiteral("|||||     BOOKS|200.00||CLSTOCK_ITEM"),
             QStringLiteral("Gross Profit||600.00"),
             ruleRow(Underscores),
             QStringLiteral("||1200.00|||||1200.00"),
             QStringLiteral(".||%1|||.||%1").arg(GrossRule),
             QStringLiteral("INDIRECT EXPENSE||30.00|9|GROUP|Gross Profit||600.00"),
             QStringLiteral("    > electricity charges|30.00||22|LEDGER|INDIRECT INCOME||50.00|1|GROUP"),
             QStringLiteral("|||||    > interest received|50.00||51|LEDGER"),
             QStringLiteral("Net Profit||620.00"),
             ruleRow(Underscores),
             QStringLiteral("||650.00|||||650.00"),
             ruleRow(NetRule),
         },
         600,
         620},
        {"digit grouping on the trading section's figures only",
         [](db::Connection &company) { smallYear(company, 12000, 6000, 1500, 300); },
         false,
         1,
         {
             QStringLiteral("OPENING STOCK||0.00|OPSTOCK_SUMMARY||DIRECT INCOME|||7|GROUP"),
             QStringLiteral("DIRECT EXPENSE|||6|GROUP|     SALES ACCOUNTS||12,000.00|13|GROUP"),
             QStringLiteral("     PURCHASE ACCOUNTS||6,000.00|12|GROUP|CLOSING STOCK||0.00|CLSTOCK_SUMMARY"),
             QStringLiteral("Gross Profit||6000.00"),
             ruleRow(Underscores),
             QStringLiteral("||12000.00|||||12000.00"),
             QStringLiteral(".||%1|||.||%1").arg(GrossRule),
             QStringLiteral("INDIRECT EXPENSE||300.00|9|GROUP|Gross Profit||6000.00"),
             QStringLiteral("|||||INDIRECT INCOME||1500.00|1|GROUP"),
             QStringLiteral("Net Profit||7200.00"),
             ruleRow(Underscores),
             QStringLiteral("||7500.00|||||7500.00"),
             ruleRow(NetRule),
         },
         6000,
         7200},
    };
    return all;
}

// Under every group row of a side, its ledger rows add up to the group's amount; the stock
// categories add up to their total.
void checkDetailAddsUp(const ui::GridRows &rows)
{
    // The number is the first column of a side. Counted from it, +1 holds the amount of a ledger
    // or category, +2 that of a group or stock total, +3 an id or a stock marker and +4 the kind
    // of row.
    for (const int side : {0, 5}) {
        // -1 means that no group is open, as at the top of a side or after a row that is neither a
        // group nor a ledger.
        int group = -1;
        double ledgers = 0;
        // Compares the ledgers summed so far with the amount of the open group, then forgets both.
        // In the detailed layout case PURCHASE ACCOUNTS has 600.00 in column 2 and its one ledger
        // 600.00 in column 1. A group with no ledger rows is compared with a sum of 0.
        const auto closeGroup = [&] {
            if (group >= 0)
                QVERIFY2(shell::compareAmount(ledgers, rows.value(group, side + 2)) == 0,
                         qPrintable(rows.text(group, side)));
            group = -1;
            ledgers = 0;
        };
        for (int row = 0; row < rows.count(); ++row) {
            // Stock rows have their marker in the column before this one and leave the kind blank,
            // so they end a group just as the captions and rules do.
            const QString kind = rows.text(row, side + 4);
            if (kind == QLatin1String("LEDGER")) {
                // A ledger row must have a group above it with nothing but ledgers between them.
                QVERIFY(group >= 0);
                ledgers += rows.value(row, side + 1);
                continue;
            }
            // The finished group has to be compared before the variable takes the row of the next
            // one; the other way round, the old ledgers would be measured against the new group.
            closeGroup();
            if (kind == QLatin1String("GROUP"))
                group = row;
        }
        // A group whose ledgers run to the last row has no later row to close it.
        closeGroup();
    }
    // Stock rows are found by their marker wherever they stand on the side, so this check, unlike
    // the one for groups, does not depend on their order.
    const auto stockAddsUp = [&](int side, const QString &summary, const QString &item) {
        int summaryRow = -1;
        double categories = 0;
        int listed = 0;
        for (int row = 0; row < rows.count(); ++row) {
            if (rows.text(row, side + 3) == summary)
                summaryRow = row;
            if (rows.text(row, side + 3) == item) {
                categories += rows.value(row, side + 1);
                ++listed;
            }
        }
        QVERIFY(summaryRow >= 0);
        // A zero total may stand without categories, as an opening stock of 0 does. Any other
        // total must list at least one.
        if (!shell::isZeroAmount(rows.value(summaryRow, side + 2)))
            QVERIFY2(listed > 0, qPrintable(summary));
        QCOMPARE(shell::compareAmount(categories, rows.value(summaryRow, side + 2)), 0);
    };
    // The opening stock belongs to the expense side and the closing stock to the income side,
    // hence the different first columns.
    stockAddsUp(0, QStringLiteral("OPSTOCK_SUMMARY"), QStringLiteral("OPSTOCK_ITEM"));
    stockAddsUp(5, QStringLiteral("CLSTOCK_SUMMARY"), QStringLiteral("CLSTOCK_ITEM"));
}

// Collects the report windows now on screen. Hidden ones are left out, so a window that was made
// but not shown does not count as opened.
QSet<frmAccDisplay *> reportWindows()
{
    QSet<frmAccDisplay *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<frmAccDisplay *>(widget); window && window->isVisible())
            windows.insert(window);
    return windows;
}

// The dispatcher's "Profit and Loss Account" for the period: the window it opened, or none.
frmAccDisplay *openProfitAndLoss(const QDate &from = SchoolYearStart, const QDate &to = SchoolWorkingDate)
{
    // The dispatcher's answer is used only as yes or no, so the window is found by comparing the
    // visible ones before and after the call. Earlier windows may stay open. A refusal, a redraw
    // in a window already visible, or more than one new window gives a null pointer, which callers
    // must check.
    const QSet<frmAccDisplay *> before = reportWindows();
    if (!shell::OpenStatement({.statement = QStringLiteral("PandLAccount"), .from = from, .to = to, .showOnly = true}))
        return nullptr;
    const QSet<frmAccDisplay *> opened = reportWindows() - before;
    return opened.size() == 1 ? *opened.begin() : nullptr;
}

// Sends a mouse click to the button on the toolbar instead of calling the window's handler, so the
// button's own pressed state changes as it does for a user. An action without a widget on the
// toolbar fails the check.
void click(frmAccDisplay &window, frmAccDisplay::Button button)
{
    QWidget *widget = window.tlbMain->widgetForAction(window.ToolButton(button));
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// What reading the statements must leave as it was: the books, the stock and its rates, the
// company's settings and the user's record of the last valuation.
QString untouched(db::Connection &company)
{
    // The rows are read in a fixed order, so two snapshots differ only when the data does and not
    // because an engine returned the rows differently. The text is only meant to be compared with
    // another from the same test.
    return test::tablesSnapshot(company,
                                {QStringLiteral("SELECT * FROM tblVoucher ORDER BY MainID, TrType"),
                                 QStringLiteral("SELECT * FROM tblStock ORDER BY StockId"),
                                 QStringLiteral("SELECT * FROM tblItemRates ORDER BY ItemID, CCID, RefID"),
                                 QStringLiteral("SELECT * FROM tblStockHistory ORDER BY ItemID, CCID, VchDate, RefId"),
                                 QStringLiteral("SELECT KeyName, ValueName FROM tblAppSettings ORDER BY KeyName")})
        + sys::GetSetting(shell::globalSettings().SettingsAppName, QStringLiteral("Settings"),
                          QStringLiteral("ItemratesDate"));
}

} // namespace

// The profit and loss account over the school shop's books, on both engines: its figures for
// every cost centre and each one, its layout and balancing lines, the window that shows it
// and the company's choice of the vertical form, and its failures.
class ProfitAndLossTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    // Valid only between setUp and tearDown, while the school exists.
    db::Connection &company() { return school->company(); }

protected:
    void setUp() override { school = std::make_unique<ReportSchool>(); }
    void tearDown() override
    {
        // Windows go first, because they draw from the school's company and must not outlive it.
        closeReportWindows();
        school.reset();
    }

private Q_SLOTS:
    // The net profit is the incomes less the expenses, plus the closing stock less the opening
    // stock, whatever the period, the cost centres or the batch codes; in detail the ledgers
    // and categories add up to their groups and totals, and the figures stay the same.
    void shopYearFigures_data()
    {
        // An empty selection stands for every cost centre. The two centres add up to the whole:
        // for the year the openings are 400 + 500 = 900, the closings 600 + 700 = 1300, the gross
        // results -450 + 800 = 350 and the net results -580 + 700 = 120.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QList<qint64>>("selected");
        QTest::addColumn<bool>("batchCodes");
        QTest::addColumn<double>("opening");
        QTest::addColumn<double>("closing");
        QTest::addColumn<double>("gross");
        QTest::addColumn<double>("net");
        QTest::newRow("year, every cost centre")
            << SchoolYearStart << QList<qint64>{} << false << 900.0 << 1300.0 << 350.0 << 120.0;
        QTest::newRow("year, <main>") << SchoolYearStart << QList<qint64>{MainCentre} << false << 400.0 << 600.0
                                      << -450.0 << -580.0;
        QTest::newRow("year, ANNEXE") << SchoolYearStart << QList<qint64>{Annexe} << false << 500.0 << 700.0 << 800.0
                                      << 700.0;
        // A later start moves the opening stock from 900 to 1700 and drops the vouchers before
        // June, while the closing stock stays at 1300. Batch codes change how the stock is posted
        // and must leave every figure as it is without them.
        QTest::newRow("from June, every cost centre")
            << JuneFirst << QList<qint64>{} << false << 1700.0 << 1300.0 << 950.0 << 720.0;
        QTest::newRow("from June, <main>")
            << JuneFirst << QList<qint64>{MainCentre} << false << 1200.0 << 600.0 << 150.0 << 20.0;
        QTest::newRow("year, batch codes")
            << SchoolYearStart << QList<qint64>{} << true << 900.0 << 1300.0 << 350.0 << 120.0;
        QTest::newRow("from June, batch codes")
            << JuneFirst << QList<qint64>{} << true << 1700.0 << 1300.0 << 950.0 << 720.0;
        QTest::newRow("from June, batch codes, ANNEXE")
            << JuneFirst << QList<qint64>{Annexe} << true << 500.0 << 700.0 << 800.0 << 700.0;
    }

    void shopYearFigures()
    {
        QFETCH(QDate, from);
        QFETCH(QList<qint64>, selected);
        QFETCH(bool, batchCodes);
        QFETCH(double, opening);
        QFETCH(double, closing);
        QFETCH(double, gross);
        QFETCH(double, net);
        StockBooks stock(company());
        // The same year is posted with or without batch codes, and the books are then only read,
        // so both passes of the loop see the same data.
        postShopYear(company(), stock, batchCodes);
        const auto filter = periodFilter(from, WorkingDay, selected);

        // The expected figures are the same in both passes: detail may add rows but must not move
        // a total.
        for (const bool detail : {false, true}) {
            const reports::ProfitAndLossFigures figures = reports::ProfitAndLossAccount(company(), filter, detail);
            QCOMPARE(figures.openingStock.total, opening);
            QCOMPARE(figures.closingStock.total, closing);
            QCOMPARE(figures.grossProfit, gross);
            QCOMPARE(figures.netProfit, net);
            // Reaches the net profit a second way, from the ledgers' balance and the two stock
            // totals. For the whole year the incomes less the expenses are -280, and -280 + 1300 -
            // 900 = 120.
            QCOMPARE(figures.netProfit,
                     shell::roundAmount(incomesLessExpenses(company(), filter) + figures.closingStock.total
                                        - figures.openingStock.total));
            if (detail)
                checkDetailAddsUp(figures.rows);
        }
    }

    void layout_data()
    {
        // Only the position in the list is passed on; layout() takes the books and the expected
        // rows from the same list that names the data rows here.
        QTest::addColumn<int>("index");
        for (int i = 0; i < layoutCases().size(); ++i)
            QTest::newRow(layoutCases().at(i).name) << i;
    }

    void layout()
    {
        QFETCH(int, index);
        const LayoutCase &c = layoutCases().at(index);
        // Set in every case, 0 included, so that no case is drawn with the grouping of the one
        // before it.
        shell::globalSettings().AmountGroupingMode = qint16(c.grouping);
        c.books(company());

        const reports::ProfitAndLossFigures figures = reports::ProfitAndLossAccount(
            company(), periodFilter(SchoolYearStart, WorkingDay), c.detail);

        // Compares the whole sheet at once, so an extra, missing or shifted row fails as well as a
        // wrong amount.
        QCOMPARE(sheetText(figures.rows), c.rows);
        QCOMPARE(figures.grossProfit, c.grossProfit);
        QCOMPARE(figures.netProfit, c.netProfit);
        // The carried-down row, counted as on the grid.
        const int carried = figures.lastRowSearchStart - 1;
        // lastRowSearchStart counts the grid's heading row and these rows do not, hence the 1
        // taken off. In the first case the carried-down gross profit is row 7 here and row 8 on
        // the grid.
        QVERIFY(figures.rows.text(carried, 0).startsWith(QLatin1String("Gross"))
                || figures.rows.text(carried, 5).startsWith(QLatin1String("Gross")));
        // The row of dots stands right above the carried-down line. This tells it from the earlier
        // gross profit or loss line, which also begins with "Gross" but closes the trading
        // section.
        QVERIFY(figures.rows.text(carried - 1, 0) == QLatin1String("."));
    }

    // Through the dispatcher: a new window shows the year's account; Detail and Refresh redraw
    // it for the buttons and the pickers.
    void shownThroughTheDispatcher()
    {
        StockBooks stock(company());
        postShopYear(company(), stock);
        reports::registerWindows();
        // The recent list is switched on and filled before the window opens, so that opening it
        // can be seen to add an entry.
        shell::globalSettings().ShowRecent = true;
        shell::FillRecent();

        frmAccDisplay *window = openProfitAndLoss();
        QVERIFY(window);
        QVERIFY(test::RecordedRecentWindows().contains(QStringLiteral("\u00ABProfit & Loss A/C")));
        QCOMPARE(window->DisplayType, QStringLiteral("PandLAccount"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Profit and Loss Account from :01/Apr/2026  To   15-Sep-2026"));
        QVERIFY(!window->ToolButton(frmAccDisplay::DayBook)->isVisible());
        for (const auto button : {frmAccDisplay::Refresh, frmAccDisplay::Detail, frmAccDisplay::CostCentre})
            QVERIFY(window->ToolButton(button)->isVisible());
        const ui::FlexGrid &grid = *window->msgDetails;
        // Five columns for each side, with the headings in row 0.
        QCOMPARE(grid.cols(), 10);
        QCOMPARE(grid.textMatrix(0, 2), QStringLiteral("Debit  "));
        QCOMPARE(grid.textMatrix(0, 7), QStringLiteral("Credit"));
        // The ids, the stock markers and the right side's kinds stay in the grid's cells but are
        // given no width.
        for (const int hidden : {3, 8, 9})
            QCOMPARE(grid.colWidth(hidden), 0);
        // Column 4 holds the left side's kinds and also serves as the line between the two sides:
        // 30 twips wide, which is 1/48 of an inch, and black on every row below the headings.
        QCOMPARE(grid.colWidth(4), shell::TwipsToPixels(30));
        QVERIFY(grid.colWidth(0) > grid.colWidth(1) && grid.colWidth(1) > 0);
        for (int row = 1; row < grid.rows(); ++row)
            QCOMPARE(grid.cellBackColor(row, 4), QColor(Qt::black));

        const reports::ProfitAndLossFigures year = reports::ProfitAndLossAccount(
            company(), periodFilter(SchoolYearStart, WorkingDay), false);
        // The grid must hold just what the figures hold, so the window adds, drops and reformats
        // nothing.
        QCOMPARE(reportText(grid), sheetText(year.rows));
        QCOMPARE(window->LastRowSearchStart, year.lastRowSearchStart);

        click(*window, frmAccDisplay::Detail);
        // The pressed button is captioned with the form it leads back to.
        QCOMPARE(window->ToolButton(frmAccDisplay::Detail)->text(), QStringLiteral("Condensed"));
        QCOMPARE(
            reportText(grid),
            sheetText(reports::ProfitAndLossAccount(company(), periodFilter(SchoolYearStart, WorkingDay), true).rows));

        // The second press of Detail releases the button, so one click has to bring back the
        // condensed form and take up the new first day.
        window->dtpFrom->setDate(JuneFirst);
        click(*window, frmAccDisplay::Detail);
        QCOMPARE(window->windowTitle(), QStringLiteral("Profit and Loss Account from :01/Jun/2026  To   15-Sep-2026"));
        QCOMPARE(reportText(grid),
                 sheetText(reports::ProfitAndLossAccount(company(), periodFilter(JuneFirst, WorkingDay), false).rows));
        // A statement drawn without trouble leaves no message for the user.
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // The company's BLNVERTICAL decides the form a shown statement takes: the dispatcher and
    // Refresh draw the vertical one while it is on, and a caller after the figures still gets
    // the two-sided account.
    void companyChoosesTheVerticalForm_data()
    {
        // A number other than 0 turns the vertical form on, while 0 and text that is not a number
        // leave the two-sided one.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("vertical");
        QTest::newRow("on") << QStringLiteral("1") << true;
        QTest::newRow("another number") << QStringLiteral("2") << true;
        QTest::newRow("off") << QStringLiteral("0") << false;
        QTest::newRow("not a number") << QStringLiteral("yes") << false;
    }

    void companyChoosesTheVerticalForm()
    {
        QFETCH(QString, setting);
        QFETCH(bool, vertical);
        StockBooks stock(company());
        postShopYear(company(), stock);
        reports::registerWindows();
        // Stored before any window opens, because the form is chosen when a statement is drawn.
        shell::AppSetting(company(), QStringLiteral("BLNVERTICAL"), true, setting);
        const auto filter = periodFilter(SchoolYearStart, WorkingDay);
        const reports::ProfitAndLossFigures twoSided = reports::ProfitAndLossAccount(company(), filter, false);
        const QStringList shown = vertical
            ? sheetText(reports::VerticalProfitAndLossAccount(company(), filter, false).rows)
            : sheetText(twoSided.rows);
        // DisplayType must match this key letter for letter; it is how the test tells which of the
        // two forms the window took.
        const QString key = vertical ? QStringLiteral("VertivalPandLAccount") : QStringLiteral("PandLAccount");

        frmAccDisplay *window = openProfitAndLoss();
        QVERIFY(window);
        QCOMPARE(window->DisplayType, key);
        QCOMPARE(reportText(*window->msgDetails), shown);
        if (vertical) {
            QCOMPARE(window->windowTitle(),
                     QStringLiteral("Vertical Profit and Loss Account from :01/Apr/2026  To   15-Sep-2026"));
            // The vertical form has six columns where the two-sided one has ten.
            QCOMPARE(window->msgDetails->cols(), 6);
        }

        // The figures a balance sheet or the year-end asks for, on a window of their own.
        auto *figuresWindow = new frmAccDisplay;
        // 12345 is no result of these books, so it shows whether the call wrote to the argument:
        // here it must become 350.
        double grossProfit = 12345;
        QCOMPARE(reports::PandLAccount(*figuresWindow, SchoolYearStart, WorkingDay, grossProfit, false, false), 120.0);
        QCOMPARE(grossProfit, 350.0);
        QCOMPARE(figuresWindow->DisplayType, QStringLiteral("PandLAccount"));
        QCOMPARE(reportText(*figuresWindow->msgDetails), sheetText(twoSided.rows));
        // Shown to the user, the same call follows the setting: the vertical form gives no
        // result and leaves the gross profit alone.
        grossProfit = 12345;
        // The last argument is now true, which makes this a statement for the user. With the
        // vertical form on, the return value of 0 means that no result was given, not that the net
        // profit is nil.
        const double shownResult = reports::PandLAccount(*figuresWindow, SchoolYearStart, WorkingDay, grossProfit,
                                                         false, true);
        QCOMPARE(shownResult, vertical ? 0.0 : 120.0);
        QCOMPARE(grossProfit, vertical ? 12345.0 : 350.0);
        QCOMPARE(figuresWindow->DisplayType, key);
        // The window was made here without a parent, so it is deleted here.
        delete figuresWindow;

        // Refresh keeps to the form shown.
        window->dtpFrom->setDate(JuneFirst);
        // Refresh has to take the new first day from the picker and still draw the form that the
        // setting chose.
        click(*window, frmAccDisplay::Refresh);
        QCOMPARE(window->DisplayType, key);
        const auto june = periodFilter(JuneFirst, WorkingDay);
        QCOMPARE(reportText(*window->msgDetails),
                 vertical ? sheetText(reports::VerticalProfitAndLossAccount(company(), june, false).rows)
                          : sheetText(reports::ProfitAndLossAccount(company(), june, false).rows));
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // Reading the account, in either form and through the window, writes nothing: not the
    // books, not the stock or its rates and layers, not the company's or the user's settings;
    // whatever the costing method.
    void readingChangesNothing_data()
    {
        QTest::addColumn<int>("costingMethod");
        QTest::addColumn<bool>("batchCodes");
        QTest::newRow("purchase rate") << 0 << false;
        QTest::newRow("layers of purchase rates") << 1 << false;
        QTest::newRow("layers of cost rates") << 2 << false;
        QTest::newRow("inward average") << 5 << false;
        QTest::newRow("batch codes") << 0 << true;
    }

    void readingChangesNothing()
    {
        QFETCH(int, costingMethod);
        QFETCH(bool, batchCodes);
        StockBooks stock(company());
        postShopYear(company(), stock, batchCodes);
        // Set after the posting, so the books are the same for each method and only the valuation
        // while reading differs.
        shell::globalSettings().CostingMethod = qint16(costingMethod);
        // The flag is on before the snapshot is taken, so a reading that cleared it would show up
        // as a change in the settings table.
        shell::AppSetting(company(), QStringLiteral("DATACHANGED"), true, QStringLiteral("1"));
        reports::registerWindows();
        // Taken after the last write of the preparation; anything that differs later was done by a
        // reading.
        const QString before = untouched(company());

        // June brings in an opening stock that has to be worked out from earlier movements, and
        // detail adds the queries for ledgers and categories.
        for (const QDate &from : {SchoolYearStart, JuneFirst}) {
            const auto filter = periodFilter(from, WorkingDay);
            reports::ProfitAndLossAccount(company(), filter, true);
            reports::VerticalProfitAndLossAccount(company(), filter, true);
        }
        QVERIFY(openProfitAndLoss(JuneFirst));
        QCOMPARE(untouched(company()), before);

        shell::AppSetting(company(), QStringLiteral("BLNVERTICAL"), true, QStringLiteral("1"));
        // Turning the vertical form on is itself a change to the settings table, so the first
        // snapshot no longer serves.
        const QString beforeVertical = untouched(company());
        frmAccDisplay *vertical = openProfitAndLoss(JuneFirst);
        QVERIFY(vertical);
        QCOMPARE(vertical->DisplayType, QStringLiteral("VertivalPandLAccount"));
        QCOMPARE(untouched(company()), beforeVertical);
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // A query of the figures that fails fails the whole account: the figures throw, and the
    // window shows the error and no part of a statement, neither a new one nor the one it
    // showed before.
    void failingQuery_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("detail");
        QTest::newRow("the voucher lines") << QStringLiteral("tblVoucher") << false;
        QTest::newRow("the account groups") << QStringLiteral("tblAccountGroup") << false;
        QTest::newRow("the stock history") << QStringLiteral("tblStockHistory") << false;
        QTest::newRow("the holdings' rates") << QStringLiteral("tblStock") << false;
        // The categories are needed only when they are listed, so this table is tried in detail.
        QTest::newRow("the stock categories, in detail") << QStringLiteral("tblCategories") << true;
    }

    void failingQuery()
    {
        QFETCH(QString, table);
        QFETCH(bool, detail);
        StockBooks stock(company());
        postShopYear(company(), stock);
        reports::registerWindows();
        frmAccDisplay *window = openProfitAndLoss();
        QVERIFY(window);
        // RefreshReport further down takes its detail from this button, so the window runs the
        // same queries as the direct call.
        window->SetPressed(frmAccDisplay::Detail, detail);
        // Makes sure a statement is on the grid first; otherwise the blank grid expected later
        // would prove nothing.
        QVERIFY(window->msgDetails->rows() > 10);

        // Once the table has another name, each query that reads it fails, on either engine.
        company().execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1Away").arg(table));
        QString error;
        // The expected message comes from the error the figures throw, since its wording differs
        // between the engines and the tables.
        try {
            reports::ProfitAndLossAccount(company(), periodFilter(SchoolYearStart, WorkingDay), detail);
            QFAIL("the figures were returned");
        } catch (const db::DbError &thrown) {
            error = shell::ErrorText(thrown);
        }

        window->RefreshReport();
        // Taking the texts also empties the record, so the next check sees only the message of the
        // window opened after it.
        QCOMPARE(school->fixture.messages.takeTexts(), QStringList{error});
        // An empty report is the heading row and one blank row.
        QCOMPARE(window->msgDetails->rows(), 2);
        QCOMPARE(reportText(*window->msgDetails), QStringList{QString()});

        // The dispatcher's statement is drawn without detail.
        if (!detail) {
            // The window still opens after the failure, with its key set and its grid blank. The
            // categories case is left out because a statement without detail does not read that
            // table and would succeed.
            frmAccDisplay *shown = openProfitAndLoss();
            QCOMPARE(school->fixture.messages.takeTexts(), QStringList{error});
            QVERIFY(shown);
            QCOMPARE(shown->DisplayType, QStringLiteral("PandLAccount"));
            QCOMPARE(reportText(*shown->msgDetails), QStringList{QString()});
        }

        // A caller after the figures stops at the error.
        double grossProfit = 0;
        // With the last argument false nothing is shown to a user, so the error must reach the
        // caller instead of becoming a message and a result that looks valid.
        QVERIFY_THROWS_EXCEPTION(
            db::DbError, reports::PandLAccount(*window, SchoolYearStart, WorkingDay, grossProfit, detail, false));
    }

    // A user kept from a cost centre sees none of its amounts, whatever the window's
    // selection, in the figures and on the window.
    void barredCostCentres_data()
    {
        QTest::addColumn<qint64>("barred");
        QTest::addColumn<qint64>("seen");
        // The shop's books use just these two cost centres, so a user kept from one must see
        // exactly what a selection of the other gives.
        QTest::newRow("kept from ANNEXE") << Annexe << MainCentre;
        QTest::newRow("kept from <main>") << MainCentre << Annexe;
    }

    void barredCostCentres()
    {
        QFETCH(qint64, barred);
        QFETCH(qint64, seen);
        StockBooks stock(company());
        postShopYear(company(), stock);
        reports::registerWindows();
        const reports::ProfitAndLossFigures alone = reports::ProfitAndLossAccount(
            company(), periodFilter(SchoolYearStart, WorkingDay, {seen}), false);

        // Nothing is selected, which would normally mean every cost centre; the barred one must
        // still be left out.
        const reports::ProfitAndLossFigures kept = reports::ProfitAndLossAccount(
            company(), periodFilter(SchoolYearStart, WorkingDay, {}, {barred}), false);
        QCOMPARE(sheetText(kept.rows), sheetText(alone.rows));
        QCOMPARE(kept.netProfit, alone.netProfit);

        // The user has to be logged in before the window opens, since openProfitAndLoss passes no
        // cost centres and the window can learn of the bar only from the login.
        ReportSchool::logInBarredFrom({barred});
        frmAccDisplay *window = openProfitAndLoss();
        QVERIFY(window);
        QCOMPARE(reportText(*window->msgDetails), sheetText(alone.rows));
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }
};

// The class has its Q_OBJECT in a source file and not in a header, so its generated .moc is
// included at the end, after the class is complete.
TAVRIN_REGISTER_TEST(ProfitAndLossTest)

#include "tst_profitandloss.moc"
