/*
 * Tests the ratio analysis at three levels: the figures read from the books, the twelve rows
 * worked out from them, and the report window that draws those rows. Small functions in the
 * unnamed namespace each write one set of books into a company database, and a table pairs them
 * with a period, a batch-code setting, barred cost centres and the expected figures as one line of
 * text. The row tests need no posted books and start from figures set by hand, so a wrong formula
 * and a wrong read fail in different places. The window tests post the same books again and
 * compare the grid with rows built directly from the report functions. Test methods reach the
 * database through a school that setUp builds and tearDown destroys.
 */
#include "BalanceSheetBooks.h"
#include "ReportGrids.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "reports/ProfitAndLoss.h"
#include "reports/RatioAnalysis.h"
#include "reports/ReportWindows.h"
#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/RecentList.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QTest>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using tavrin::reports::frmAccDisplay;
using tavrin::reports::RatioBookFigures;
using tavrin::reports::RatioFigures;
namespace col = reports::RatioColumn;

namespace {

// The end of each period tested here. Entries dated 1 October 2026 lie after it and must stay out
// of every figure.
const QDate WorkingDay = SchoolWorkingDate;
// May and July lie on either side of 1 June, the later start some cases use. From there a May
// entry still counts in balances and opening stock but no longer in the period's expenses or
// sales.
const QDate May(2026, 5, 10);
const QDate July(2026, 7, 1);

QString amount(double value)
{
    // Two fixed decimals make the comparison one of text, so tiny floating-point differences in a
    // sum don't fail a case.
    return shell::formatWithMask(value, QStringLiteral("#0.00"));
}

// The figures as one line, to compare whole.
QString figuresText(const RatioBookFigures &f)
{
    // The arg call with all the strings at once fills the eight markers in a single pass, so the
    // order of the arguments must follow the numbers in the text.
    return QStringLiteral("sales %1 | stock %2 to %3 | expenses %4 and %5 | liabilities %6 | assets %7 and %8")
        .arg(amount(f.sales), amount(f.openingStock), amount(f.closingStock), amount(f.directExpenses),
             amount(f.indirectExpenses), amount(f.currentLiabilities), amount(f.currentAssets), amount(f.fixedAssets));
}

// Cash 5,000 brought in as capital, and a current-asset group on the unusual side: an advance
// of 1,000 received from the parents' association, spent on electricity.
void unusualCurrentAsset(db::Connection &company)
{
    // A negative opening is a credit and a positive one a debit; the two here cancel out.
    postOpening(company, CapitalLedger, -5000, SchoolYearStart);
    postOpening(company, CashLedger, 5000, SchoolYearStart);
    addGroup(company, 400, QStringLiteral("ADVANCES RECEIVED"), CurrentAssetGroup, QStringLiteral("Current Asset"));
    addLedger(company, {.id = 401, .name = QStringLiteral("PTA ADVANCE"), .groupId = 400});
    // The first ledger is debited and the second credited. The advance therefore stands at 1,000
    // credit inside a current-asset group, and the assets come to 5,000 - 1,000 = 4,000, while the
    // same entry gives 1,000 of indirect expenses.
    post(company, May, 22, 401, 1000, 10, 1);
}

// Every kind of group the figures add up, each with a group on the unusual side where the
// figure has one, and the groups the figures leave out.
void everyKindOfGroup(db::Connection &company)
{
    // Current liabilities: a provision of 800 and duties paid in advance of 300 (a debit); the
    // supplier's 999 is left out.
    addLedger(company, {.id = 501, .name = QStringLiteral("AUDIT FEE PROVISION"), .groupId = 18});
    addLedger(company, {.id = 502, .name = QStringLiteral("TDS"), .groupId = 15});
    post(company, May, 23, 501, 800, 10, 1);
    // The debit of 300 is taken off the provision's credit of 800, giving liabilities of 500.
    // Summing sizes without signs would give 1,100.
    post(company, May, 502, CashLedger, 300, PaymentVoucherType, 2);
    // This entry works on two figures: the 999 must appear in the direct expenses, while the
    // credit to the supplier must not raise the liabilities from 500 to 1,499.
    post(company, May, PurchasesLedger, DefaultSupplier, 999, 10, 3);
    // Fixed assets: land 2,500, less 200 of depreciation kept in a fixed-asset group of its own.
    addGroup(company, 410, QStringLiteral("DEPRECIATION RESERVE"), FixedAssetGroup, QStringLiteral("Fixed Asset"));
    addLedger(company, {.id = 411, .name = QStringLiteral("DEPRECIATION ON LAND"), .groupId = 410});
    postOpening(company, 8, 2500, SchoolYearStart);
    // The credit lowers the fixed assets to 2,500 - 200 = 2,300. The debit side joins the 800 of
    // the audit fee entry, which makes the indirect expenses 1,000.
    post(company, July, 21, 411, 200, 10, 4);
    // Customers are no current asset here: the parent's 700 is left out, the cash is not.
    addLedger(company, {.id = 201, .name = QStringLiteral("RAVI KUMAR"), .groupId = CustomerGroup});
    addLedger(company, {.id = 202, .name = QStringLiteral("TUITION FEES"), .groupId = DirectIncomeGroup});
    post(company, May, 201, 202, 700, 10, 5);
    // With this receipt the cash ends at -300 + 2,500 - 800 + 100 = 1,500, which is the whole of
    // the current assets expected; counting the customer too would make it 2,200.
    post(company, July, CashLedger, 202, 2500, ReceiptVoucherType, 6);
    // Direct expenses: purchases of 999 and 800 less a return of 100 kept under a direct-expense
    // group.
    addGroup(company, 420, QStringLiteral("PURCHASE RETURNS"), DirectExpenseGroup, QStringLiteral("Direct Expense"));
    addLedger(company, {.id = 421, .name = QStringLiteral("RETURNS"), .groupId = 420});
    post(company, May, 60, CashLedger, 800, PaymentVoucherType, 7);
    // The return is a credit in a direct-expense group, so it is subtracted: 999 + 800 - 100 =
    // 1,699.
    post(company, July, CashLedger, 421, 100, ReceiptVoucherType, 8);
}

// The expenses are the period's; the balances every line up to its end; nothing after it, and
// no uncollected cheque.
void linesAroundThePeriod(db::Connection &company)
{
    // For a period from 1 June this payment is no expense, yet it still lowers the cash: -100 - 40
    // - 30 = -170. The expenses are 30 direct and 40 indirect.
    post(company, May, 22, CashLedger, 100, PaymentVoucherType, 1);
    post(company, July, 22, CashLedger, 40, PaymentVoucherType, 2);
    post(company, July, 60, CashLedger, 30, PaymentVoucherType, 3);
    post(company, QDate(2026, 10, 1), 22, CashLedger, 1000, PaymentVoucherType, 4);
    // The last argument marks the cheque as uncollected. If it were counted, the indirect expenses
    // would be 595 instead of 40 and the bank would pull the assets down by 555.
    post(company, July, 22, BankLedger, 555, PaymentVoucherType, 5, MainCentre, true);
}

// Sales bills less their tax; a return and a bill outside the period are no sales.
void salesBills(db::Connection &company)
{
    addSalesReturnType(company);
    // The bill total comes first and the tax in it second, so this one counts as 1,000. With the
    // July bill of 500 the year's sales are 1,500.
    addSalesBill(company, 1, May, 1180, 180);
    addSalesBill(company, 2, July, 500, 0);
    addSalesBill(company, 3, July, 300, 0, SalesReturnType);
    addSalesBill(company, 4, QDate(2026, 10, 1), 999, 0);
    // One day before the school year and, like the October bill, 999, so letting in either end of
    // the period by mistake shows at once in the total.
    addSalesBill(company, 5, QDate(2026, 3, 31), 999, 0);
}

// Stock of two batches of one item and one batch of a service, bought at 5, 6 and 9: before
// the period and as opening stock, within it, and after it; the rates the batches are valued
// at with batch codes differ from those the lines recorded. No voucher lines.
void stockLines(db::Connection &company)
{
    StockBooks stock(company);
    stock.addItem({.id = 1, .name = QStringLiteral("SHIRT"), .categoryId = UniformsCategory});
    stock.addItem(
        {.id = 2, .name = QStringLiteral("TAILORING"), .categoryId = UniformsCategory, .productType = ServiceType});
    // The holding's rate of 7 is what the batch is valued at with batch codes on; the stock lines
    // below record 5 for the same batch. The two settings therefore can't give the same value by
    // accident.
    stock.addHolding({.stockId = 1, .itemId = 1, .batchCode = QStringLiteral("A1"), .prate = 7});
    stock.addHolding({.stockId = 2, .itemId = 1, .batchCode = QStringLiteral("A2"), .prate = 10});
    stock.addHolding({.stockId = 3, .itemId = 2, .batchCode = QStringLiteral("S1"), .prate = 9});
    const QString a1 = QStringLiteral("A1");
    const QString a2 = QStringLiteral("A2");
    // These 10 at 5 are the whole opening stock of a period that starts on the year's first day:
    // 50. From 1 June the May purchase of 4 joins them, giving 14 x 5 = 70, or 14 x 7 = 98 at the
    // batch rate.
    stock.addLine({.itemId = 1,
                   .batchCode = a1,
                   .vchTypeId = OpeningStockType,
                   .date = SchoolYearStart,
                   .qtyIn = 10,
                   .prate = 5});
    stock.addLine({.itemId = 1, .batchCode = a1, .date = May, .qtyIn = 4, .prate = 5});
    stock.addLine({.itemId = 1, .batchCode = a2, .date = July, .qtyIn = 5, .prate = 6});
    // After this sale A1 holds 10 + 4 - 2 = 12 and A2 holds 5. The closing stock is 12 x 5 + 5 x 6
    // = 90 at the lines' rates and 12 x 7 + 5 x 10 = 134 at the batches' own.
    stock.addLine({.itemId = 1, .batchCode = a1, .vchTypeId = StockSalesType, .date = July, .qtyOut = 2, .prate = 5});
    stock.addLine({.itemId = 1, .batchCode = a2, .date = QDate(2026, 10, 1), .qtyIn = 50, .prate = 6});
    // The service's 3 at 9 would add 27 to a stock value, so the expected figures hold only if
    // services are left out.
    stock.addLine({.itemId = 2, .batchCode = QStringLiteral("S1"), .date = May, .qtyIn = 3, .prate = 9});
}

// The same books in two cost centres: <main> as in the cases above, ANNEXE with its own lines.
void twoCostCentres(db::Connection &company)
{
    // Each centre's openings balance on their own, so leaving one centre out still leaves balanced
    // books. All centres together give assets of 5,000 + 300 - 40 - 60 = 5,200; without ANNEXE
    // they are 4,960.
    postOpening(company, CashLedger, 5000, SchoolYearStart, MainCentre);
    postOpening(company, CapitalLedger, -5000, SchoolYearStart, MainCentre);
    postOpening(company, BankLedger, 300, SchoolYearStart, Annexe);
    postOpening(company, CapitalLedger, -300, SchoolYearStart, Annexe);
    post(company, July, 22, CashLedger, 40, PaymentVoucherType, 1, MainCentre);
    post(company, July, 22, BankLedger, 60, PaymentVoucherType, 2, Annexe);
    addSalesBill(company, 1, May, 500, 0, SalesVoucherType, MainCentre);
    addSalesBill(company, 2, May, 800, 0, SalesVoucherType, Annexe);
    StockBooks stock(company);
    stock.addItem({.id = 1, .name = QStringLiteral("SHIRT"), .categoryId = UniformsCategory});
    stock.addHolding({.stockId = 1, .itemId = 1, .ccid = MainCentre, .batchCode = QStringLiteral("M1"), .prate = 5});
    stock.addHolding({.stockId = 2, .itemId = 1, .ccid = Annexe, .batchCode = QStringLiteral("N1"), .prate = 5});
    stock.addLine(
        {.itemId = 1, .ccid = MainCentre, .batchCode = QStringLiteral("M1"), .date = May, .qtyIn = 4, .prate = 5});
    // The stock is 4 x 5 = 20 in the main centre and 6 x 5 = 30 here, so 50 for the whole books
    // and 20 for a user barred from this centre.
    stock.addLine(
        {.itemId = 1, .ccid = Annexe, .batchCode = QStringLiteral("N1"), .date = May, .qtyIn = 6, .prate = 5});
}

// One batch code held in two cost centres, each holding at its own purchase rate: 4 at 5 and
// 6 at 6.
void oneBatchInTwoCostCentres(db::Connection &company)
{
    StockBooks stock(company);
    stock.addItem({.id = 1, .name = QStringLiteral("SHIRT"), .categoryId = UniformsCategory});
    // The two holdings share a batch code and differ in centre and rate, so a line must find its
    // holding by both code and centre. The right value is 4 x 5 + 6 x 6 = 56; matching on the code
    // alone would count each quantity at both rates and give 110.
    stock.addHolding({.stockId = 1, .itemId = 1, .ccid = MainCentre, .batchCode = QStringLiteral("B1"), .prate = 5});
    stock.addHolding({.stockId = 2, .itemId = 1, .ccid = Annexe, .batchCode = QStringLiteral("B1"), .prate = 6});
    stock.addLine(
        {.itemId = 1, .ccid = MainCentre, .batchCode = QStringLiteral("B1"), .date = May, .qtyIn = 4, .prate = 5});
    stock.addLine(
        {.itemId = 1, .ccid = Annexe, .batchCode = QStringLiteral("B1"), .date = May, .qtyIn = 6, .prate = 6});
}

// One row of the table: which books to write, how to read them and the line of figures expected.
// The period's end isn't a field because bookFigures passes the same one for each case.
struct FiguresCase
{
    const char *name;
    std::function<void(db::Connection &)> books;
    QDate from;
    bool batchCodes;
    QList<qint64> barred;
    QString figures;
};

const QList<FiguresCase> &figuresCases()
{
    // Built once, on the first call, and kept until the program ends, so the references that
    // bookFigures takes into the list stay valid. The initialisers go by position and must follow
    // the order of the struct's fields.
    static const QList<FiguresCase> all{
        {"a current-asset group on the unusual side lowers the current assets",
         unusualCurrentAsset,
         SchoolYearStart,
         false,
         {},
         QStringLiteral("sales 0.00 | stock 0.00 to 0.00 | expenses 0.00 and 1000.00 | liabilities 0.00 | assets "
                        "4000.00 and 0.00")},
        {"each figure adds its groups signed, and leaves out suppliers and customers",
         everyKindOfGroup,
         SchoolYearStart,
         false,
         {},
         QStringLiteral("sales 0.00 | stock 0.00 to 0.00 | expenses 1699.00 and 1000.00 | liabilities 500.00 | "
                        "assets 1500.00 and 2300.00")},
        {"expenses of the period, balances up to its end",
         linesAroundThePeriod,
         QDate(2026, 6, 1),
         false,
         {},
         QStringLiteral("sales 0.00 | stock 0.00 to 0.00 | expenses 30.00 and 40.00 | liabilities 0.00 | assets "
                        "-170.00 and 0.00")},
        {"sales of the period less tax, returns left out",
         salesBills,
         SchoolYearStart,
         false,
         {},
         QStringLiteral("sales 1500.00 | stock 0.00 to 0.00 | expenses 0.00 and 0.00 | liabilities 0.00 | assets "
                        "0.00 and 0.00")},
        {"stock without batch codes: recorded values before the period, the lines' rates to its end",
         stockLines,
         QDate(2026, 6, 1),
         false,
         {},
         QStringLiteral("sales 0.00 | stock 70.00 to 90.00 | expenses 0.00 and 0.00 | liabilities 0.00 | assets "
                        "0.00 and 0.00")},
        {"stock with batch codes: at each batch's purchase rate",
         stockLines,
         QDate(2026, 6, 1),
         true,
         {},
         QStringLiteral("sales 0.00 | stock 98.00 to 134.00 | expenses 0.00 and 0.00 | liabilities 0.00 | assets "
                        "0.00 and 0.00")},
        {"opening stock from the year's first day is the opening lines",
         stockLines,
         SchoolYearStart,
         false,
         {},
         QStringLiteral("sales 0.00 | stock 50.00 to 90.00 | expenses 0.00 and 0.00 | liabilities 0.00 | assets "
                        "0.00 and 0.00")},
        {"a batch held in two cost centres counts at each one's rate, once",
         oneBatchInTwoCostCentres,
         SchoolYearStart,
         true,
         {},
         QStringLiteral("sales 0.00 | stock 0.00 to 56.00 | expenses 0.00 and 0.00 | liabilities 0.00 | assets "
                        "0.00 and 0.00")},
        {"every cost centre",
         twoCostCentres,
         SchoolYearStart,
         true,
         {},
         QStringLiteral("sales 1300.00 | stock 0.00 to 50.00 | expenses 0.00 and 100.00 | liabilities 0.00 | "
                        "assets 5200.00 and 0.00")},
        {"a user barred from ANNEXE",
         twoCostCentres,
         SchoolYearStart,
         true,
         {Annexe},
         QStringLiteral("sales 500.00 | stock 0.00 to 20.00 | expenses 0.00 and 40.00 | liabilities 0.00 | "
                        "assets 4960.00 and 0.00")},
    };
    return all;
}

// Figures that give every ratio a value.
RatioFigures normalFigures()
{
    RatioFigures f;
    // The values are chosen apart enough to be traced by hand: operating cost is 600 + 250 = 850,
    // quick assets are 1,300 - 300 = 1,000 and average stock is (100 + 300) / 2 = 200.
    f.books = {.sales = 2000,
               .openingStock = 100,
               .closingStock = 300,
               .directExpenses = 600,
               .indirectExpenses = 250,
               .currentLiabilities = 400,
               .currentAssets = 1300,
               .fixedAssets = 5000};
    f.grossProfit = 500;
    // A net profit of 251 gives 12.55, while the indirect expenses of 250 give 12.50, so swapping
    // those two rows can't go unnoticed.
    f.netProfit = 251;
    return f;
}

QStringList valueColumn(const ui::GridRows &rows)
{
    QStringList values;
    // Only the twelve ratio rows are read; the two empty rows that end the sheet are checked in
    // everyRatio.
    for (int row = 0; row < 12; ++row)
        values << rows.text(row, col::Value);
    return values;
}

} // namespace

// The ratio analysis on both engines: the figures from the books (signed group sums, the
// ratio's own stock and sales reads, the user's barred cost centres), the twelve rows, and the
// window through the dispatcher and Refresh.
class RatioAnalysisTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    // Valid only between setUp and tearDown, as it goes through the school that they create and
    // destroy.
    db::Connection &company() { return school->company(); }

protected:
    void setUp() override { school = std::make_unique<ReportSchool>(); }
    void tearDown() override
    {
        // The report windows must go first, while the school and its database connection still
        // exist.
        closeReportWindows();
        school.reset();
    }

private Q_SLOTS:
    void bookFigures_data()
    {
        QTest::addColumn<int>("index");
        // The data column carries only an index, since a case holds a function object, which Qt
        // Test can't take as a column type without further registration.
        for (int i = 0; i < figuresCases().size(); ++i)
            QTest::newRow(figuresCases().at(i).name) << i;
    }

    void bookFigures()
    {
        QFETCH(int, index);
        const FiguresCase &c = figuresCases().at(index);
        c.books(company());
        // The batch-code choice reaches the stock valuation through the global settings and not
        // through the filter, so it must be set before the figures are read.
        shell::globalSettings().BatchCodeEnabled = c.batchCodes;

        const RatioBookFigures figures = reports::RatioBooks(company(),
                                                             {.from = c.from,
                                                              .to = WorkingDay,
                                                              .costCentres = {.selected = {}, .barred = c.barred},
                                                              .finYearStart = SchoolYearStart});

        QCOMPARE(figuresText(figures), c.figures);
    }

    // Every ratio with its name, formula, value and suffix, and the figures behind the first two.
    void everyRatio()
    {
        const ui::GridRows rows = reports::RatioRows(normalFigures());

        // Texts are compared exactly, including the uneven spaces after the values. The last row,
        // for example, is cost of goods (2,000 - 500 = 1,500) over average stock of 200, or 7.50;
        // the fourth is 2,000 x 100 / 300 = 666.67.
        QCOMPARE(
            sheetText(rows),
            (QStringList{
                QStringLiteral("1|GROSS PROFIT RATIO|Gross Profit x 100 / sales |500/ 2000 * 100|25.00 % "),
                QStringLiteral("2|OPERATING COST RATIO|(Operating Cost x 100) / Sales|(850 * 100 / )2000|42.50 % "),
                QStringLiteral("3|DIRECT EXPENSE RATIO|(Direct Exp. x 100) / Sales||30.00 % "),
                QStringLiteral("4|STOCK TURN OVER RATIO|Sales * 100/ Closing Stock ||666.67 % "),
                QStringLiteral("5|ADMINISTATIVE EXP. RATIO|(Administative Exp. x 100) / Sales||12.50 % "),
                QStringLiteral("6|NET PROFIT RATIO|(Net Profit x 100) / Sales||12.55 % "),
                QStringLiteral("7|FIXED ASSETS TURNOVER RATIO|Sales / Fixed Asset  ||0.40 "),
                QStringLiteral("8|CURRENT RATIO|Current Assets  / Current Liabilities||3.25  "),
                QStringLiteral("9|LIQUIDITY RATIO|Liquid Assets   / Current Liabilities||2.50 "),
                QStringLiteral("10|FIXED ASSETS RATIO|Fixed Assets / Sales||2.50  "),
                QStringLiteral("11|ACID TEST RATIO|Quick Assets  / Current Liabilities||2.50  "),
                QStringLiteral("12|INVENTORY TURN OVER RATIO|Cost Of Goods Sold  / Average Stock Value||7.50  "),
                QString(),
                QString(),
            }));
    }

    // A ratio whose divisor is 0 keeps an empty value: without sales, the six that divide by
    // them; the others still show theirs. Liquidity and acid test are one figure.
    void emptyRatios_data()
    {
        QTest::addColumn<double>("sales");
        QTest::addColumn<double>("currentAssets");
        QTest::addColumn<QStringList>("values");
        const QString none = QStringLiteral("   ");
        // Some rows without a value are empty and others hold three spaces, and the test keeps
        // that difference. The stock and asset turnovers have sales on top and so show 0.00. The
        // last row is (0 - 500) / 200 = -2.5, shown by its size as 2.50.
        QTest::newRow("without sales") << 0.0 << 1300.0
                                       << QStringList{QString(),
                                                      QString(),
                                                      QString(),
                                                      QStringLiteral("0.00 % "),
                                                      none,
                                                      none,
                                                      QStringLiteral("0.00 "),
                                                      QStringLiteral("3.25  "),
                                                      QStringLiteral("2.50 "),
                                                      none,
                                                      QStringLiteral("2.50  "),
                                                      QStringLiteral("2.50  ")};
        // With sales of -2,000 the cost of goods is -2,000 - 500 = -2,500, which over 200 shows as
        // 12.50. Had the size been taken before the subtraction, the row would still read 7.50.
        QTest::newRow("sales returned: their size counts, the cost of sales keeps their sign")
            << -2000.0 << 1300.0
            << QStringList{QStringLiteral("25.00 % "),  QStringLiteral("42.50 % "), QStringLiteral("30.00 % "),
                           QStringLiteral("666.67 % "), QStringLiteral("12.50 % "), QStringLiteral("12.55 % "),
                           QStringLiteral("0.40 "),     QStringLiteral("3.25  "),   QStringLiteral("2.50 "),
                           QStringLiteral("2.50  "),    QStringLiteral("2.50  "),   QStringLiteral("12.50  ")};
        // Taking the closing stock of 300 from nothing would give -300 / 400, which by size would
        // read 0.75. The expected 0.00 in the liquidity and acid test rows shows that the
        // subtraction is not made here.
        QTest::newRow("without current assets the quick assets are none, not less the stock")
            << 2000.0 << 0.0
            << QStringList{QStringLiteral("25.00 % "),  QStringLiteral("42.50 % "), QStringLiteral("30.00 % "),
                           QStringLiteral("666.67 % "), QStringLiteral("12.50 % "), QStringLiteral("12.55 % "),
                           QStringLiteral("0.40 "),     QStringLiteral("0.00  "),   QStringLiteral("0.00 "),
                           QStringLiteral("2.50  "),    QStringLiteral("0.00  "),   QStringLiteral("7.50  ")};
    }

    void emptyRatios()
    {
        QFETCH(double, sales);
        QFETCH(double, currentAssets);
        QFETCH(QStringList, values);
        RatioFigures figures = normalFigures();
        // Only the two figures under test change. The gross and net profit stay as they were, so
        // the expected values follow from the formulas and not from consistent books.
        figures.books.sales = sales;
        figures.books.currentAssets = currentAssets;

        QCOMPARE(valueColumn(reports::RatioRows(figures)), values);
    }

    // Through the explorer's entry: a new window with the ratios of the period, the profit and
    // loss account's gross and net profit in them; Refresh redraws them for the pickers' period.
    // Reading changes nothing.
    void windowDrawsTheRatios()
    {
        everyKindOfGroup(company());
        salesBills(company());
        stockLines(company());
        reports::registerWindows();
        shell::globalSettings().ShowRecent = true;
        shell::FillRecent();
        // Taken after the books are written and just before the window opens, so the comparison at
        // the end covers opening, refreshing and the direct reads.
        const QString before = readingSnapshot(company());

        QVERIFY(shell::OpenStatement(
            {.statement = QStringLiteral("FillRatioz"), .from = SchoolYearStart, .to = WorkingDay}));

        frmAccDisplay *window = shownReportWindow();
        QVERIFY(window);
        QCOMPARE(window->DisplayType, QStringLiteral("FillRatioz"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Ratio Analysis"));
        // The profit and loss account appears as well, right behind the analysis, although no
        // window of its own was asked for.
        QCOMPARE(test::RecordedRecentWindows().mid(0, 2),
                 (QStringList{QStringLiteral("\u00ABRatioAnalysis"), QStringLiteral("\u00ABProfit & Loss A/C")}));
        const ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(grid.cols(), col::Count);
        QCOMPARE(grid.textMatrix(0, col::Name), QStringLiteral("Ratio Name"));
        QCOMPARE(grid.textMatrix(0, col::Value), QStringLiteral("Analysis View"));
        QCOMPARE(grid.colWidth(col::Name), shell::TwipsToPixels(4500));
        QCOMPARE(grid.colWidth(8), shell::TwipsToPixels(2300));

        const reports::StatementFilter year{.from = SchoolYearStart, .to = WorkingDay, .finYearStart = SchoolYearStart};
        // Worked out separately from the analysis, so the gross and net profit below are compared
        // with the account itself and not with the analysis's own result.
        const reports::ProfitAndLossFigures profitAndLoss = reports::ProfitAndLossAccount(company(), year, false);
        const RatioFigures figures = reports::RatioAnalysisFigures(company(), year);
        QCOMPARE(figures.grossProfit, profitAndLoss.grossProfit);
        QCOMPARE(figures.netProfit, profitAndLoss.netProfit);
        // The grid's first row is its header, which the built rows don't have, hence the skip.
        QCOMPARE(test::gridRowsText(grid).mid(1), rowsWithTabs(reports::RatioRows(figures)));
        // The sales in the text are the 1,000 and 500 of the two bills that count. The gross
        // profit is written with the fewest digits that still give back the same number, and
        // without thousands separators.
        QCOMPARE(grid.textMatrix(1, col::Values),
                 QStringLiteral("%1/ 1500 * 100")
                     .arg(QLocale::c().toString(profitAndLoss.grossProfit, 'f', QLocale::FloatingPointShortest)));

        // Changing the date alone isn't taken as a redraw; RefreshReport reads the picker. From 1
        // June the May bill of 1,000 drops out, which leaves sales of 500.
        window->dtpFrom->setDate(QDate(2026, 6, 1));
        window->RefreshReport();
        QCOMPARE(window->DisplayType, QStringLiteral("FillRatioz"));
        const RatioFigures fromJune = reports::RatioAnalysisFigures(
            company(), {.from = QDate(2026, 6, 1), .to = WorkingDay, .finYearStart = SchoolYearStart});
        QCOMPARE(fromJune.books.sales, 500.0);
        QCOMPARE(test::gridRowsText(grid).mid(1), rowsWithTabs(reports::RatioRows(fromJune)));

        QCOMPARE(readingSnapshot(company()), before);
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // A clerk barred from ANNEXE gets none of its figures, whatever the window's cost centres
    // are ticked: the analysis takes the whole books but what the user may not see.
    void barredCostCentres()
    {
        twoCostCentres(company());
        shell::globalSettings().BatchCodeEnabled = true;
        // The bar comes from the logged-in user, so the login precedes the drawing. HOSTEL is then
        // ticked on the window, and the expected figures are built with no centre selected, which
        // shows that the tick has no effect.
        ReportSchool::logInBarredFrom({Annexe});
        auto *window = new frmAccDisplay;
        window->SetCostCentreFilter({Hostel});

        reports::FillRatioz(*window, SchoolYearStart, WorkingDay);

        const RatioFigures barred = reports::RatioAnalysisFigures(company(),
                                                                  {.from = SchoolYearStart,
                                                                   .to = WorkingDay,
                                                                   .costCentres = {.selected = {}, .barred = {Annexe}},
                                                                   .finYearStart = SchoolYearStart});
        // Fixes the expected side to a known number, the main centre's one bill. Without it, two
        // equally wrong sets of rows would still match.
        QCOMPARE(barred.books.sales, 500.0);
        QCOMPARE(test::gridRowsText(*window->msgDetails).mid(1), rowsWithTabs(reports::RatioRows(barred)));
        delete window;
    }

    // A read that fails stops the analysis: the user is told, and the grid keeps what it held.
    void aFailingReadDrawsNothing()
    {
        salesBills(company());
        auto *window = new frmAccDisplay;
        window->msgDetails->setRows(3);
        // A marker in the first row under the header: if the drawing cleared or resized the grid
        // before all reads had succeeded, this text or the row count would be gone.
        window->msgDetails->setTextMatrix(1, 0, QStringLiteral("before"));
        // Renaming the table makes the sales read fail with a real database error, with the rest
        // of the books still readable.
        company().execute(QStringLiteral("ALTER TABLE tblSales RENAME TO tblSalesAway"));

        // The runner catches the failure, returns false and reports it in one message, which
        // takeTexts then removes from the recorded ones.
        const bool ran = shell::RunUserAction([&] { reports::FillRatioz(*window, SchoolYearStart, WorkingDay); });

        QVERIFY(!ran);
        QCOMPARE(int(school->fixture.messages.takeTexts().size()), 1);
        QCOMPARE(window->msgDetails->rows(), 3);
        QCOMPARE(window->msgDetails->textMatrix(1, 0), QStringLiteral("before"));
        // The table gets its name back so that the database is whole again for whatever uses it
        // next.
        company().execute(QStringLiteral("ALTER TABLE tblSalesAway RENAME TO tblSales"));
        delete window;
    }
};

// The class is declared in a source file and uses Q_OBJECT, so its generated moc code has to be
// included below, after the full class definition.
TAVRIN_REGISTER_TEST(RatioAnalysisTest)

#include "tst_ratioanalysis.moc"
