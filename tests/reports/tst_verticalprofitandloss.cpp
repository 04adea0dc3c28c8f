/*
 * Posts school and shop books, works out the vertical profit and loss account from them and checks
 * its printed lines and its profits. The two-sided account is computed from the same books and
 * filter as a second witness, so the two must agree on profit and on stock. The window tests draw
 * the account on frmAccDisplay, change the pickers or break a table, and then call RefreshReport
 * to see what the grid and the messages hold. Books have to be posted before an account is asked
 * for, since each call works from the connection.
 */
#include "ProfitAndLossBooks.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "reports/ProfitAndLoss.h"
#include "reports/ReportWindows.h"
#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/ErrorText.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"

#include <QAction>
#include <QDateEdit>
#include <QTest>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using tavrin::reports::frmAccDisplay;

namespace {

const QDate WorkingDay = SchoolWorkingDate;
// The account draws this line twice, below the gross profit and above the net profit.
const QString Rule(66, u'=');

// A row's text runs name, inner amount, outer amount, id, kind and summary, parted by bars, with
// empty cells at the end cut off. Subtotals stand in the summary, hence the five bars before
// 600.00; the stock lines carry a key such as OPSTOCK_SUMMARY in place of an id.
struct Case
{
    const char *name;
    std::function<void(db::Connection &)> books;
    bool detail;
    // The rows that carry anything, in order.
    QStringList rows;
    // Signed, unlike the sheet: a loss printed as 100.50 on the Gross Loss line is -100.5 here.
    // The net figure follows the same rule.
    double grossProfit;
    double netProfit;
};

// Ten textbooks opened at 40 before the year; five bought at 40 and eight sold at 50 for
// cash; bus fees of 200, a teaching salary of 100, interest of 50 and electricity of 30.
void shopWithStock(db::Connection &company)
{
    StockBooks stock(company);
    StockBooks::setStockSettings(0, false);
    // Category, item and holding come first, because the movements below refer to the textbook by
    // its id.
    stock.addCategory(ShopBooks, QStringLiteral("BOOKS"));
    stock.addItem({.id = ShopTextbook, .name = QStringLiteral("TEXTBOOK"), .categoryId = ShopBooks, .prate = 40});
    stock.addHolding({.stockId = 1, .itemId = ShopTextbook, .prate = 40});
    // Dated before the year, so it counts as opening stock, 10 x 40 = 400, and not among the
    // year's purchases.
    stock.opening({.itemId = ShopTextbook, .date = ShopOpeningDate, .qtyIn = 10, .prate = 40});
    // PURCHASE ACCOUNTS shows 5 x 40 = 200 although no voucher is posted for it here: the stock
    // call brings the purchase into the ledgers too, and a separate post would count it twice.
    stock.purchase({.itemId = ShopTextbook, .date = QDate(2026, 5, 5), .qtyIn = 5, .prate = 40});
    // Brings in 8 x 50 = 400 and leaves 10 + 5 - 8 = 7 books, worth 7 x 40 = 280. The cost of
    // sales is then 400 + 200 - 280 = 320.
    stock.sale({.itemId = ShopTextbook, .date = QDate(2026, 7, 1), .qtyOut = 8, .prate = 40, .srate = 50});
    // Sales and bus fees make 400 + 200 = 600, against 320 for the goods and 100 for the salary: a
    // gross profit of 180. Interest less electricity adds 50 - 30 = 20, for a net profit of 200.
    post(company, QDate(2026, 5, 6), CashLedger, BusFeesLedger, 200, ReceiptVoucherType, 1);
    post(company, QDate(2026, 5, 7), TeachingSalaryLedger, CashLedger, 100, PaymentVoucherType, 2);
    post(company, QDate(2026, 5, 8), CashLedger, InterestLedger, 50, ReceiptVoucherType, 3);
    post(company, QDate(2026, 5, 9), ElectricityLedger, CashLedger, 30, PaymentVoucherType, 4);
}

// Sales and purchases for cash, nothing else.
std::function<void(db::Connection &)> trading(double sales, double purchases, double electricity = 0)
{
    return [=](db::Connection &company) {
        // No stock is recorded, so opening and closing stock are 0.00 and the cost of sales is the
        // purchases alone. Sales of 500 against 600.5 give a gross loss of 100.50, and electricity
        // of 50 takes the net loss to 150.50.
        post(company, QDate(2026, 6, 1), PurchasesLedger, CashLedger, purchases, PaymentVoucherType, 1);
        post(company, QDate(2026, 7, 1), CashLedger, StockSalesLedger, sales, ReceiptVoucherType, 2);
        // Zero posts nothing rather than a voucher of 0, which keeps the amount of INDIRECT
        // EXPENSE blank when sales equal purchases.
        if (electricity != 0)
            post(company, QDate(2026, 7, 9), ElectricityLedger, CashLedger, electricity, PaymentVoucherType, 3);
    };
}

const QList<Case> &cases()
{
    // The second case sits on the boundary: 600 - 600 is not above zero, so both results take the
    // loss wording. The cost of sales and the gross formula print plain numbers such as 600.5,
    // where the other amounts have two decimals, 600.50.
    static const QList<Case> all{
        {"a gross and a net profit, the purchases once under their own line",
         shopWithStock,
         false,
         {
             QStringLiteral("Sales Accounts"),
             QStringLiteral("DIRECT INCOME||200.00|7|GROUP"),
             QStringLiteral("     SALES ACCOUNTS||400.00|13|GROUP"),
             QStringLiteral("Sales+DirectIncome|||||600.00"),
             QStringLiteral("     Less Cost of Sales"),
             QStringLiteral("        OPENING STOCK||400.00|OPSTOCK_SUMMARY"),
             QStringLiteral("        Add Purchases"),
             QStringLiteral("PURCHASE ACCOUNTS||200.00|12|GROUP"),
             QStringLiteral("     Less Closing Stock"),
             QStringLiteral("     CLOSING STOCK||280.00|CLSTOCK_SUMMARY"),
             QStringLiteral("Cost Of Sales|||||320"),
             QStringLiteral("DIRECT EXPENSE||100.00|6|GROUP"),
             QStringLiteral("Gross Profit =600 - 420|||||180.00"),
             Rule,
             QStringLiteral("Income Statement:"),
             QStringLiteral("INDIRECT INCOME||50.00|1|GROUP"),
             QStringLiteral(" + INDIRECT INCOME|||||50.00"),
             QStringLiteral("INDIRECT EXPENSE||30.00|9|GROUP"),
             QStringLiteral(" - INDIRECT EXPENSE|||||30.00"),
             QStringLiteral("INDIRECT INCOME- INDIRECT EXPENSE|||||20.00"),
             Rule,
             QStringLiteral("NET PROFIT|||||200.00"),
         },
         180,
         200},
        {"sales equal to the cost of sales: a gross loss of 0 and a net loss of 0",
         trading(600, 600),
         false,
         {
             QStringLiteral("Sales Accounts"),
             QStringLiteral("DIRECT INCOME|||7|GROUP"),
             QStringLiteral("     SALES ACCOUNTS||600.00|13|GROUP"),
             QStringLiteral("Sales+DirectIncome|||||600.00"),
             QStringLiteral("     Less Cost of Sales"),
             QStringLiteral("        OPENING STOCK||0.00|OPSTOCK_SUMMARY"),
             QStringLiteral("        Add Purchases"),
             QStringLiteral("PURCHASE ACCOUNTS||600.00|12|GROUP"),
             QStringLiteral("     Less Closing Stock"),
             QStringLiteral("     CLOSING STOCK||0.00|CLSTOCK_SUMMARY"),
             QStringLiteral("Cost Of Sales|||||600"),
             QStringLiteral("DIRECT EXPENSE|||6|GROUP"),
             QStringLiteral("Gross Loss =600 - 600|||||0.00"),
             Rule,
             QStringLiteral("Income Statement:"),
             QStringLiteral("INDIRECT INCOME|||1|GROUP"),
             QStringLiteral(" + INDIRECT INCOME|||||0.00"),
             QStringLiteral("INDIRECT EXPENSE|||9|GROUP"),
             QStringLiteral(" - INDIRECT EXPENSE|||||0.00"),
             QStringLiteral("INDIRECT INCOME- INDIRECT EXPENSE|||||0.00"),
             Rule,
             QStringLiteral("NET LOSS|||||0.00"),
         },
         0,
         0},
        {"a gross and a net loss, in detail with the ledgers",
         trading(500, 600.5, 50),
         true,
         {
             QStringLiteral("Sales Accounts"),
             QStringLiteral("DIRECT INCOME|||7|GROUP"),
             QStringLiteral("     SALES ACCOUNTS||500.00|13|GROUP"),
             QStringLiteral("      > books and uniform sales|500.00||59|LEDGER"),
             QStringLiteral("Sales+DirectIncome|||||500.00"),
             QStringLiteral("     Less Cost of Sales"),
             QStringLiteral("        OPENING STOCK||0.00|OPSTOCK_SUMMARY"),
             QStringLiteral("        Add Purchases"),
             QStringLiteral("PURCHASE ACCOUNTS||600.50|12|GROUP"),
             QStringLiteral("      > purchases|600.50||60|LEDGER"),
             QStringLiteral("     Less Closing Stock"),
             QStringLiteral("     CLOSING STOCK||0.00|CLSTOCK_SUMMARY"),
             QStringLiteral("Cost Of Sales|||||600.5"),
             QStringLiteral("DIRECT EXPENSE|||6|GROUP"),
             QStringLiteral("Gross Loss =500 - 600.5|||||100.50"),
             Rule,
             QStringLiteral("Income Statement:"),
             QStringLiteral("INDIRECT INCOME|||1|GROUP"),
             QStringLiteral(" + INDIRECT INCOME|||||0.00"),
             QStringLiteral("INDIRECT EXPENSE||50.00|9|GROUP"),
             QStringLiteral("    > electricity charges|50.00||22|LEDGER"),
             QStringLiteral(" - INDIRECT EXPENSE|||||50.00"),
             QStringLiteral("INDIRECT INCOME- INDIRECT EXPENSE|||||-50.00"),
             Rule,
             QStringLiteral("NET LOSS|||||150.50"),
         },
         -100.5,
         -150.5},
    };
    return all;
}

// Drops rows whose text is wholly empty, so the case lists do not fix the spacing between
// sections. A row with any text stays, and the order is kept.
QStringList nonBlank(const QStringList &rows)
{
    QStringList kept;
    for (const QString &row : rows)
        if (!row.isEmpty())
            kept << row;
    return kept;
}

} // namespace

// The vertical profit and loss account on both engines: its lines and running subtotals, its
// gross and net profit equal to the two-sided account's on the same books, and the window.
class VerticalProfitAndLossTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    db::Connection &company() { return school->company(); }

protected:
    void setUp() override { school = std::make_unique<ReportSchool>(); }
    // Windows are closed before the school goes, as they draw from its connection. Closing stands
    // here because a failed check leaves the test function at once.
    void tearDown() override
    {
        closeReportWindows();
        school.reset();
    }

private Q_SLOTS:
    void lines_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases().at(i).name) << i;
    }

    void lines()
    {
        QFETCH(int, index);
        const Case &c = cases().at(index);
        c.books(company());
        const auto filter = periodFilter(SchoolYearStart, WorkingDay);

        const reports::VerticalProfitAndLossFigures figures = reports::VerticalProfitAndLossAccount(company(), filter,
                                                                                                    c.detail);

        QCOMPARE(nonBlank(sheetText(figures.rows)), c.rows);
        // QCOMPARE allows doubles a relative tolerance, which gives no room around 0: when sales
        // equal costs, the figures have to come out as exactly 0.
        QCOMPARE(figures.grossProfit, c.grossProfit);
        QCOMPARE(figures.netProfit, c.netProfit);
        const reports::ProfitAndLossFigures twoSided = reports::ProfitAndLossAccount(company(), filter, c.detail);
        QCOMPARE(twoSided.grossProfit, c.grossProfit);
        QCOMPARE(twoSided.netProfit, c.netProfit);
    }

    // The same gross and net profit as the two-sided account, for any period, cost centre and
    // batch codes: both take their stock from one valuation.
    void sameFiguresAsTwoSided_data()
    {
        QTest::addColumn<QDate>("from");
        // An empty list sets no limit on cost centres; a list with an id keeps the account to that
        // centre.
        QTest::addColumn<QList<qint64>>("selected");
        QTest::addColumn<bool>("batchCodes");
        QTest::addColumn<double>("net");
        QTest::newRow("year") << SchoolYearStart << QList<qint64>{} << false << 120.0;
        // Batch codes must not change the result, so rows that differ in nothing else expect the
        // same net profit: 120.0 for the year, 720.0 from June.
        QTest::newRow("year, batch codes") << SchoolYearStart << QList<qint64>{} << true << 120.0;
        QTest::newRow("from June") << JuneFirst << QList<qint64>{} << false << 720.0;
        QTest::newRow("from June, batch codes") << JuneFirst << QList<qint64>{} << true << 720.0;
        QTest::newRow("from June, <main>") << JuneFirst << QList<qint64>{MainCentre} << false << 20.0;
        QTest::newRow("year, ANNEXE, batch codes") << SchoolYearStart << QList<qint64>{Annexe} << true << 700.0;
    }

    void sameFiguresAsTwoSided()
    {
        QFETCH(QDate, from);
        QFETCH(QList<qint64>, selected);
        QFETCH(bool, batchCodes);
        QFETCH(double, net);
        StockBooks stock(company());
        // The books differ between data rows only by the batch codes; period and cost centre come
        // in through the filter.
        postShopYear(company(), stock, batchCodes);
        const auto filter = periodFilter(from, WorkingDay, selected);

        const reports::ProfitAndLossFigures twoSided = reports::ProfitAndLossAccount(company(), filter, false);
        // Detail is on here and off for the two-sided account: ledger lines add rows but must
        // leave the profits untouched.
        const reports::VerticalProfitAndLossFigures vertical = reports::VerticalProfitAndLossAccount(company(), filter,
                                                                                                     true);

        // The literal comes first, since two accounts compared only with each other would also
        // agree if both were wrong by the same amount.
        QCOMPARE(twoSided.netProfit, net);
        QCOMPARE(vertical.netProfit, twoSided.netProfit);
        QCOMPARE(vertical.grossProfit, twoSided.grossProfit);
        const QStringList rows = sheetText(vertical.rows);
        // Matches a whole row, so the leading blanks, the bars and the two decimals have to agree.
        // The total comes from the two-sided figures, which ties the printed stock line to their
        // valuation.
        QVERIFY(rows.contains(
            QStringLiteral("        OPENING STOCK||%1|OPSTOCK_SUMMARY").arg(twoSided.openingStock.total, 0, 'f', 2)));
        QVERIFY(rows.contains(
            QStringLiteral("     CLOSING STOCK||%1|CLSTOCK_SUMMARY").arg(twoSided.closingStock.total, 0, 'f', 2)));
        // The net line must be the last row. Its wording carries the sign, hence std::abs for the
        // amount, and a net of 0 would read NET LOSS as in the case list.
        QCOMPARE(rows.last(),
                 QStringLiteral("%1|||||%2")
                     .arg(net > 0 ? QStringLiteral("NET PROFIT") : QStringLiteral("NET LOSS"))
                     .arg(std::abs(net), 0, 'f', 2));
    }

    // Refresh of a vertical account redraws it for the pickers and the Detail button.
    void refreshedOnTheWindow()
    {
        StockBooks stock(company());
        postShopYear(company(), stock);
        reports::registerWindows();
        auto *window = new frmAccDisplay;
        window->show();

        // The call writes its result into this variable; starting from 0 shows that the 350.0 came
        // from there.
        double grossProfit = 0;
        reports::PandLAccountVertical(*window, SchoolYearStart, WorkingDay, grossProfit, false);
        QCOMPARE(grossProfit, 350.0);
        // Compared letter for letter here and again after each Refresh, so the string cannot be
        // respelt in one place alone.
        QCOMPARE(window->DisplayType, QStringLiteral("VertivalPandLAccount"));
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("Vertical Profit and Loss Account from :01/Apr/2026  To   15-Sep-2026"));
        QVERIFY(!window->ToolButton(frmAccDisplay::DayBook)->isVisible());
        QVERIFY(window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        QVERIFY(window->ToolButton(frmAccDisplay::Detail)->isVisible());
        // The reference is read again after RefreshReport, so the redraw has to happen in this
        // same grid.
        const ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(grid.cols(), 6);
        QCOMPARE(grid.textMatrix(0, 5), QStringLiteral("Summary"));
        // Columns 3 and 4 hold the id and kind, such as 7 and GROUP. Width 0 takes them out of
        // sight while the row texts compared below still contain them.
        QCOMPARE(grid.colWidth(3), 0);
        QCOMPARE(grid.colWidth(4), 0);
        QVERIFY(grid.colWidth(0) > grid.colWidth(5) && grid.colWidth(5) > 0);
        QCOMPARE(
            reportText(grid),
            sheetText(reports::VerticalProfitAndLossAccount(company(), periodFilter(SchoolYearStart, WorkingDay), false)
                          .rows));

        // The date and the button both change before a single Refresh, so the redrawn account must
        // have the June start and the ledger lines together.
        window->dtpFrom->setDate(JuneFirst);
        window->SetPressed(frmAccDisplay::Detail, true);
        window->RefreshReport();
        QCOMPARE(window->DisplayType, QStringLiteral("VertivalPandLAccount"));
        QCOMPARE(reportText(grid),
                 sheetText(
                     reports::VerticalProfitAndLossAccount(company(), periodFilter(JuneFirst, WorkingDay), true).rows));
        // A failed query is reported as a message, as failingQuery shows, so an empty list means
        // that both drawings went through.
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // A query that fails fails the vertical account too: the figures throw, and Refresh shows
    // the error over an empty grid rather than the account it showed before.
    void failingQuery_data()
    {
        QTest::addColumn<QString>("table");
        // The first table feeds the ledger amounts and the second the stock valuation, so each
        // source of the account fails in turn.
        QTest::newRow("the voucher lines") << QStringLiteral("tblVoucher");
        QTest::newRow("the stock history") << QStringLiteral("tblStockHistory");
    }

    void failingQuery()
    {
        QFETCH(QString, table);
        StockBooks stock(company());
        postShopYear(company(), stock);
        reports::registerWindows();
        auto *window = new frmAccDisplay;
        window->show();
        double grossProfit = 0;
        reports::PandLAccountVertical(*window, SchoolYearStart, WorkingDay, grossProfit, false);
        // Makes sure that an account was on the grid first; otherwise the empty grid at the end
        // would prove nothing.
        QVERIFY(window->msgDetails->rows() > 10);

        // Both places of %1 are filled by the one arg, so tblVoucher becomes tblVoucherAway.
        // Queries naming the table fail from here on while the connection stays up.
        company().execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1Away").arg(table));
        QString error;
        // The direct call supplies the error text that the window has to show. QFAIL returns from
        // the test, so a call that does not throw ends it here.
        try {
            reports::VerticalProfitAndLossAccount(company(), periodFilter(SchoolYearStart, WorkingDay), false);
            QFAIL("the figures were returned");
        } catch (const db::DbError &thrown) {
            error = shell::ErrorText(thrown);
        }
        // No handler stands around this call: the window has to deal with the error itself, as an
        // exception leaving it would fail the test.
        window->RefreshReport();

        // Exactly one message is expected, with the same text as the direct call, so a single
        // failure must not be reported twice.
        QCOMPARE(school->fixture.messages.takeTexts(), QStringList{error});
        QCOMPARE(window->DisplayType, QStringLiteral("VertivalPandLAccount"));
        // Two rows are the heading and one blank row, which reportText gives back as a single
        // empty string.
        QCOMPARE(window->msgDetails->rows(), 2);
        QCOMPARE(reportText(*window->msgDetails), QStringList{QString()});
    }
};

TAVRIN_REGISTER_TEST(VerticalProfitAndLossTest)

#include "tst_verticalprofitandloss.moc"
