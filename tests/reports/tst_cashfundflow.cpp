/*
 * Checks the cash flow and fund flow statements against books small enough to total by hand.
 * periodBooks posts one set of vouchers; the tests read them back through CashFlowRows or
 * FundFlowRows and compare whole rows or single totals. Two tests also open the statements in
 * their report window, where the drawn grid must match the rows read straight from the books. The
 * school made in setUp holds the connection and the messages shown, and must outlive the windows.
 * Vouchers are posted before the first read, and registerWindows runs before OpenStatement.
 */
#include "FlowBooks.h"
#include "Books.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "reports/FlowStatements.h"
#include "reports/ReportWindows.h"
#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/RecentList.h"
#include "shell/Registry.h"

#include <QDateEdit>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using tavrin::reports::frmAccDisplay;
namespace col = reports::FlowColumn;

namespace {

// Both rules are cell contents and are compared character by character. A row is written as four
// cells joined by bars: the name, a counterpart's amount, a total and the ledger id. SubTotalRule
// fills the second cell, under the in flow amounts. The bars inside SectionRule part the cells, so
// it fills the first three and leaves the id empty.
const QString SubTotalRule = QString(36, u'_') + u'-';
const QString SectionRule = QString(128, u'_') + u'|' + QString(48, u'_') + u'|' + QString(32, u'_') + u'|';

// The period's books, all in cash and bank:
//   cash: opening 1,000; fees 500 in; electricity 100 out; 50 handed to petty cash; 300 paid
//         into the bank; an uncollected cheque of donations 70 in; rent received 100 and its
//         reversal;
//   bank: fees 250 in; rent 400 out;
//   and a depreciation journal touching neither.
void periodBooks(db::Connection &company)
{
    // The debited ledger is named first and the credited one second, so money coming into cash has
    // cash first and money leaving it has cash second. For cash that gives 500 + 70 + 50 = 620 in
    // and 100 + 50 + 300 = 450 out. Changing an amount here changes the totals expected in
    // cashFlow and fundFlow.
    addFlowLedgers(company);
    postOpening(company, FlowCashLedger, 1000, SchoolYearStart);
    post(company, QDate(2026, 5, 10), FlowCashLedger, FeesLedger, 500, ReceiptVoucherType, 1);
    post(company, QDate(2026, 5, 12), ElectricityChargesLedger, FlowCashLedger, 100, PaymentVoucherType, 2);
    // Petty cash is a cash ledger too. The same 50 is an in flow from CASH as petty cash sees it
    // and an out flow to PETTY CASH as the main cash sees it, so the net does not move.
    post(company, QDate(2026, 5, 14), PettyCashLedger, FlowCashLedger, 50, JournalVoucherType, 3);
    post(company, QDate(2026, 5, 16), FlowBankLedger, FlowCashLedger, 300, JournalVoucherType, 4);
    post(company, QDate(2026, 5, 18), FlowCashLedger, DonationsLedger, 70, ReceiptVoucherType, 5, MainCentre, true);
    post(company, QDate(2026, 5, 20), FlowCashLedger, RentReceivedLedger, 100, ReceiptVoucherType, 6);
    // The reversal is a second receipt with a negative amount, not a payment. The pair comes to
    // 100 - 100 = 0 for RENT RECEIVED, which must therefore have no row on either side.
    post(company, QDate(2026, 5, 21), FlowCashLedger, RentReceivedLedger, -100, ReceiptVoucherType, 7);
    post(company, QDate(2026, 5, 22), FlowBankLedger, FeesLedger, 250, ReceiptVoucherType, 8);
    post(company, QDate(2026, 5, 24), RentLedger, FlowBankLedger, 400, PaymentVoucherType, 9);
    // The date lies inside the period the statements are asked for, so what keeps this journal out
    // is that neither side is cash or bank, not the day it was posted.
    post(company, QDate(2026, 6, 30), DepreciationLedger, FurnitureLedger, 200, JournalVoucherType, 10);
}

QString id(qint64 ledger)
{
    return QString::number(ledger);
}

// The cells of the given rows that are bold, as "row:col", and those also underlined.
QStringList boldCells(const ui::GridRows &rows, bool underlined)
{
    // Cells are gathered row by row and from left to right, so the expected lists must be written
    // in that order. With underlined false a bold cell counts whether or not it is underlined;
    // with true it needs both.
    QStringList cells;
    for (int row = 0; row < rows.count(); ++row)
        for (int c = 0; c < rows.cols(); ++c)
            if (rows.bold(row, c) && (!underlined || rows.underline(row, c)))
                cells << QStringLiteral("%1:%2").arg(row).arg(c);
    return cells;
}

} // namespace

// The cash flow and the fund flow statements, on both engines: their rows as the module lays
// them out, and the report methods on the window.
class CashFundFlowTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    db::Connection &company() { return school->company(); }

protected:
    // Each test adds the ledgers and numbers its vouchers from 1 again, which needs books that
    // hold nothing from the test before.
    void setUp() override { school = std::make_unique<ReportSchool>(); }
    // The windows go first because Refresh reads the books through the school's connection; a
    // window must not be left standing once the school is gone.
    void tearDown() override
    {
        closeReportWindows();
        school.reset();
    }

private Q_SLOTS:
    // Cash in and out per counterpart: a transfer between two cash ledgers stands on both
    // sides, paying into the bank is an out flow, an uncollected cheque counts, a counterpart
    // netting to nothing is not listed, and bank lines and openings stay out.
    void cashFlow()
    {
        periodBooks(company());
        const ui::GridRows rows = reports::CashFlowRows(company(), flowFilter(SchoolYearStart, SchoolWorkingDate));
        QCOMPARE(rows.cols(), col::Count);
        // The whole list is compared, which also fixes the order of the counterparts, the blank
        // rows and the ledger id in the last cell. A counterpart's amount stands in the second
        // cell and a total in the third. The last two rows hold a single space in the first cell,
        // unlike the blank rows further up.
        QCOMPARE(rowCells(rows),
                 (QStringList{
                     QStringLiteral("|||"),
                     QStringLiteral("IN FLOW|||"),
                     QStringLiteral("CASH|50.00||") + id(FlowCashLedger),
                     QStringLiteral("DONATIONS RECEIVED|70.00||") + id(DonationsLedger),
                     QStringLiteral("FEES|500.00||") + id(FeesLedger),
                     QStringLiteral("|") + SubTotalRule + QStringLiteral("||"),
                     QStringLiteral("Total cash Inflow||620.00|"),
                     SectionRule,
                     QStringLiteral("|||"),
                     QStringLiteral("OUT FLOW|||"),
                     QStringLiteral("BANK ACCOUNT|300.00||") + id(FlowBankLedger),
                     QStringLiteral("ELECTRICITY CHARGES|100.00||") + id(ElectricityChargesLedger),
                     QStringLiteral("PETTY CASH|50.00||") + id(PettyCashLedger),
                     QStringLiteral("|||"),
                     QStringLiteral("|||"),
                     QStringLiteral("Total cash Outflow||450.00|"),
                     QStringLiteral("|||"),
                     QStringLiteral("Net Flow    Inflow - Outflow ||170.00|"),
                     QStringLiteral(" |||"),
                     QStringLiteral(" |||"),
                 }));
        // Rows 1 and 9 are the two headings, bold in the name cell. Rows 6, 15 and 17 are the two
        // totals and the net, bold in the name and in the figure beside it.
        QCOMPARE(boldCells(rows, false),
                 (QStringList{QStringLiteral("1:0"), QStringLiteral("6:0"), QStringLiteral("6:2"),
                              QStringLiteral("9:0"), QStringLiteral("15:0"), QStringLiteral("15:2"),
                              QStringLiteral("17:0"), QStringLiteral("17:2")}));
        // The same cells without rows 1 and 9: headings are bold but not underlined.
        QCOMPARE(boldCells(rows, true),
                 (QStringList{QStringLiteral("6:0"), QStringLiteral("6:2"), QStringLiteral("15:0"),
                              QStringLiteral("15:2"), QStringLiteral("17:0"), QStringLiteral("17:2")}));
        // The row keeps the number besides its text. col::Amount is the third cell, where the
        // totals stand; a counterpart's amount is in the cell before it, col::SubTotal.
        QCOMPARE(rows.value(17, col::Amount), 170.0);
    }

    // Cash and bank together: what passed between them is listed on both sides.
    void fundFlow()
    {
        // Worked through: CASH gives 350, the 50 handed to petty cash and the 300 paid into the
        // bank; FEES gives 750, 500 in cash and 250 at the bank. With donations of 70 the inflow
        // is 1,170. The outflow is 300 + 100 + 50 + 400 = 850, which leaves an increase of 320.
        periodBooks(company());
        const ui::GridRows rows = reports::FundFlowRows(company(), flowFilter(SchoolYearStart, SchoolWorkingDate));
        QCOMPARE(rowCells(rows),
                 (QStringList{
                     QStringLiteral("|||"),
                     QStringLiteral("Source of Fund|||"),
                     QStringLiteral("CASH|350.00||") + id(FlowCashLedger),
                     QStringLiteral("DONATIONS RECEIVED|70.00||") + id(DonationsLedger),
                     QStringLiteral("FEES|750.00||") + id(FeesLedger),
                     QStringLiteral("|||"),
                     QStringLiteral("|||"),
                     QStringLiteral("Total Fund Inflow||1170.00|"),
                     QStringLiteral("|||"),
                     QStringLiteral("|||"),
                     QStringLiteral("Application of Fund|||"),
                     SectionRule,
                     QStringLiteral("|||"),
                     QStringLiteral("BANK ACCOUNT|300.00||") + id(FlowBankLedger),
                     QStringLiteral("ELECTRICITY CHARGES|100.00||") + id(ElectricityChargesLedger),
                     QStringLiteral("PETTY CASH|50.00||") + id(PettyCashLedger),
                     QStringLiteral("RENT|400.00||") + id(RentLedger),
                     QStringLiteral("|||"),
                     QStringLiteral("|||"),
                     QStringLiteral("Total Application of Fund||850.00|"),
                     QStringLiteral("|||"),
                     QStringLiteral("Increase of Working Capital||320.00|"),
                     QStringLiteral(" |||"),
                     QStringLiteral(" |||"),
                 }));
        // Row 10 is the second heading and row 21 the net figure. Both numbers follow from the
        // list above, so a row added there moves them.
        QVERIFY(rows.bold(10, col::Particulars));
        QVERIFY(rows.underline(21, col::Amount));
    }

    // A period without cash or bank lines: the headings, totals of zero and a net of zero,
    // which the fund flow calls a release.
    void periodWithoutLines()
    {
        periodBooks(company());
        // October comes after the last posting, but the ledgers and their earlier lines are still
        // in the books. The zeros are thus the work of the dates, not of an empty company.
        const auto filter = flowFilter(QDate(2026, 10, 1), QDate(2026, 10, 31));
        const ui::GridRows cashRows = reports::CashFlowRows(company(), filter);
        const QStringList cash = rowCells(cashRows);
        QVERIFY(cash.contains(QStringLiteral("IN FLOW|||")));
        QVERIFY(cash.contains(QStringLiteral("OUT FLOW|||")));
        QVERIFY(cash.contains(QStringLiteral("Total cash Inflow||0.00|")));
        QVERIFY(cash.contains(QStringLiteral("Total cash Outflow||0.00|")));
        QVERIFY(cash.contains(QStringLiteral("Net Flow    Inflow - Outflow ||0.00|")));

        const ui::GridRows fundRows = reports::FundFlowRows(company(), filter);
        const QStringList fund = rowCells(fundRows);
        QVERIFY(fund.contains(QStringLiteral("Total Fund Inflow||0.00|")));
        QVERIFY(fund.contains(QStringLiteral("Total Application of Fund||0.00|")));
        // The name turns on whether the net is above zero: 320 is an increase, while 0 falls on
        // the other side and is a release.
        QVERIFY(fund.contains(QStringLiteral("Release of Working Capital||0.00|")));
        // No counterpart is listed.
        for (const ui::GridRows *rows : {&cashRows, &fundRows})
            for (int row = 0; row < rows->count(); ++row)
                QVERIFY(rows->text(row, col::Id).isEmpty());
    }

    // More paid out than came in: a release of working capital, and a net flow below zero.
    void moreOutThanIn()
    {
        // 100 in and 250 out give 100 - 250 = -150. The cash flow prints that sign; the fund flow
        // says it with the word Release and prints 150 without one.
        addFlowLedgers(company());
        post(company(), QDate(2026, 5, 10), FlowCashLedger, FeesLedger, 100, ReceiptVoucherType, 1);
        post(company(), QDate(2026, 5, 12), RentLedger, FlowCashLedger, 250, PaymentVoucherType, 2);
        const auto filter = flowFilter(SchoolYearStart, SchoolWorkingDate);
        QVERIFY(rowCells(reports::CashFlowRows(company(), filter))
                    .contains(QStringLiteral("Net Flow    Inflow - Outflow ||-150.00|")));
        QVERIFY(rowCells(reports::FundFlowRows(company(), filter))
                    .contains(QStringLiteral("Release of Working Capital||150.00|")));
    }

    // Lines of the cost centres the user is barred from count in neither statement; the
    // others do, whatever is ticked in the window.
    void barredCostCentresAreLeftOut()
    {
        // Hostel has one line on each side, 300 in and 400 out, so leaving it out must show in
        // both totals: 800 in becomes 500, and 490 out becomes 90.
        addFlowLedgers(company());
        post(company(), QDate(2026, 5, 10), FlowCashLedger, FeesLedger, 500, ReceiptVoucherType, 1, MainCentre);
        post(company(), QDate(2026, 5, 11), FlowCashLedger, BusFeesLedger, 300, ReceiptVoucherType, 2, Hostel);
        post(company(), QDate(2026, 5, 12), RentLedger, FlowBankLedger, 400, PaymentVoucherType, 3, Hostel);
        post(company(), QDate(2026, 5, 13), ElectricityChargesLedger, FlowBankLedger, 90, PaymentVoucherType, 4,
             Annexe);

        const auto every = flowFilter(SchoolYearStart, SchoolWorkingDate);
        // First without a bar, to show that the Hostel line does reach the statement. Otherwise
        // the checks for its absence below would pass even if it had never been posted. On a
        // string list, contains looks for a whole row, while filter finds a part of one.
        QVERIFY(rowCells(reports::FundFlowRows(company(), every)).contains(QStringLiteral("BUS FEES|300.00||50")));
        const auto barred = flowFilter(SchoolYearStart, SchoolWorkingDate, {Hostel});
        const QStringList cash = rowCells(reports::CashFlowRows(company(), barred));
        QVERIFY(cash.contains(QStringLiteral("Total cash Inflow||500.00|")));
        QVERIFY(cash.filter(QStringLiteral("BUS FEES")).isEmpty());
        const QStringList fund = rowCells(reports::FundFlowRows(company(), barred));
        QVERIFY(fund.contains(QStringLiteral("Total Fund Inflow||500.00|")));
        QVERIFY(fund.contains(QStringLiteral("Total Application of Fund||90.00|")));
        QVERIFY(fund.filter(QStringLiteral("RENT")).isEmpty());

        // The window is given no barred cost centres by the test; it has to take them from the
        // user logged in. The login therefore comes before the statements are opened.
        ReportSchool::logInBarredFrom({Hostel});
        reports::registerWindows();
        // The rows read above with Hostel barred serve as the expected grid for each window in
        // turn. The window is closed at the end of a round, so shownReportWindow finds the next
        // one.
        for (const char *statement : {"FillCashFlow", "FillFundFlow"}) {
            QVERIFY(shell::OpenStatement(
                {.statement = QString::fromLatin1(statement), .from = SchoolYearStart, .to = SchoolWorkingDate}));
            frmAccDisplay *window = shownReportWindow();
            QVERIFY(window);
            const QStringList shown = gridCells(*window->msgDetails);
            QCOMPARE(shown, qstrcmp(statement, "FillCashFlow") == 0 ? cash : fund);
            // Ticking one cost centre changes nothing.
            window->SetCostCentreFilter({Annexe});
            // Annexe has only the 90 paid for electricity. Had the ticked cost centre been
            // followed, the fees of 500 would have gone from both statements.
            pressRefresh(*window);
            QCOMPARE(gridCells(*window->msgDetails), shown);
            closeReportWindows();
        }
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // Opened as the dispatcher opens them: key, caption, recent entry, the columns with the
    // hidden ledger id, headings and totals in Tahoma; Refresh redraws the pickers' period, and
    // a read that fails is told with the grid left as it was.
    void throughTheWindow_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        // The width of Amount set against that of Particulars, in the form the width check below
        // uses: 0.1 means a fifth of it and 0.2 two fifths.
        QTest::addColumn<double>("amountShare");
        QTest::addColumn<QString>("heading");
        QTest::newRow("cash flow") << QStringLiteral("FillCashFlow") << QStringLiteral("CashFlow")
                                   << QStringLiteral("Cash Flow Statement : 01-Apr-2026 to 15-Sep-2026") << 0.1
                                   << QStringLiteral("IN FLOW");
        QTest::newRow("fund flow") << QStringLiteral("FillFundFlow") << QStringLiteral("FundFlow")
                                   << QStringLiteral("Fund Flow Statement from 01-Apr-2026 To 15-Sep-2026") << 0.2
                                   << QStringLiteral("Source of Fund");
    }

    void throughTheWindow()
    {
        QFETCH(QString, statement);
        QFETCH(QString, key);
        QFETCH(QString, caption);
        QFETCH(double, amountShare);
        QFETCH(QString, heading);
        periodBooks(company());
        reports::registerWindows();
        // The recent list is switched on and filled before the statement opens, because opening it
        // is what records the entry looked for below.
        shell::globalSettings().ShowRecent = true;
        shell::FillRecent();
        // The windows' own font is another, so that the statement's shows.
        shell::globalSettings().WindowFontName = QStringLiteral("Verdana");
        // Taken after the vouchers are posted and before anything is opened, so that a change made
        // by opening or refreshing would show.
        const QString books = test::booksSnapshot(company());

        QVERIFY(shell::OpenStatement({.statement = statement, .from = SchoolYearStart, .to = SchoolWorkingDate}));
        frmAccDisplay *window = shownReportWindow();
        QVERIFY(window);
        QCOMPARE(window->DisplayType, key);
        QCOMPARE(window->windowTitle(), caption);
        QVERIFY(test::RecordedRecentWindows().contains(QStringLiteral("\u00AB") + key));
        // A reference to the window's own grid, so the checks after Refresh see what was redrawn.
        const ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(grid.cols(), col::Count);
        QCOMPARE(grid.textMatrix(0, col::Particulars), QStringLiteral("Particulars     "));
        QCOMPARE(grid.textMatrix(0, col::Amount), QStringLiteral("Amount"));
        for (int hidden = col::Id; hidden < col::Count; ++hidden)
            QCOMPARE(grid.colWidth(hidden), 0);
        // With Particulars 500 pixels wide and a share of 0.1, both sides come to 50 when Amount
        // is 100 wide. The 3 pixels leave room for rounding widths to whole pixels.
        QVERIFY(qAbs(grid.colWidth(col::Particulars) * amountShare - 0.5 * grid.colWidth(col::Amount)) <= 3);
        QCOMPARE(grid.colWidth(col::SubTotal), grid.colWidth(col::Amount));

        // Reads the rows afresh from the books at each call, for the same statement as the window
        // shows. It gives the expected grid for whichever period is asked.
        const auto rowsOf = [&](const QDate &from, const QDate &to) {
            const auto filter = flowFilter(from, to);
            return key == QStringLiteral("CashFlow") ? reports::CashFlowRows(company(), filter)
                                                     : reports::FundFlowRows(company(), filter);
        };
        QCOMPARE(gridCells(grid), rowCells(rowsOf(SchoolYearStart, SchoolWorkingDate)));
        // The grid has its column headings in row 0, so each statement row stands one lower than
        // in the rows: heading row 1 is grid row 2, and the first counterpart is grid row 3.
        QCOMPARE(grid.textMatrix(2, col::Particulars), heading);
        // These statements are not shaded.
        QCOMPARE(grid.cellBackColor(2, col::Particulars), QColor());
        QCOMPARE(grid.cellFont(2, col::Particulars).family(), QStringLiteral("Tahoma"));
        QVERIFY(grid.cellFont(2, col::Particulars).bold());
        const int last = grid.rows() - 3; // the net figure, above two closing blank rows
        for (const int c : {col::Particulars, col::Amount}) {
            const QFont font = grid.cellFont(last, c);
            QCOMPARE(font.family(), QStringLiteral("Tahoma"));
            QVERIFY(font.bold());
            QVERIFY(font.underline());
        }
        // A counterpart row keeps the windows' font; the statement's own font is for headings and
        // totals.
        QCOMPARE(grid.cellFont(3, col::Particulars).family(), QStringLiteral("Verdana"));
        QCOMPARE(grid.textMatrix(3, col::Id), QString::number(FlowCashLedger));

        // Refresh: the pickers' period.
        window->dtpFrom->setDate(QDate(2026, 5, 15));
        // From 15 to 31 May the cash flow has 70 in and 300 out, a net of -230. The fund flow has
        // 620 in and 700 out, a release of 80.
        window->dtpTo->setDate(QDate(2026, 5, 31));
        pressRefresh(*window);
        const QStringList later = gridCells(grid);
        QCOMPARE(later, rowCells(rowsOf(QDate(2026, 5, 15), QDate(2026, 5, 31))));
        // Shows that the two periods really differ. If they gave the same rows, the comparison
        // above would pass even with a Refresh that did nothing.
        QVERIFY(later != rowCells(rowsOf(SchoolYearStart, SchoolWorkingDate)));
        // Reading wrote nothing.
        QCOMPARE(test::booksSnapshot(company()), books);
        QVERIFY(school->fixture.messages.texts().isEmpty());

        // Takes a table the statements need out of the way, so that the next read fails.
        company().execute(QStringLiteral("ALTER TABLE tblLedger RENAME TO tblLedgerAway"));
        // The period is changed as well, so a grid that had been redrawn could not equal the rows
        // of the shorter period by chance.
        window->dtpFrom->setDate(SchoolYearStart);
        pressRefresh(*window);
        // One message for one failed read. Taking the texts also empties the list.
        QCOMPARE(int(school->fixture.messages.takeTexts().size()), 1);
        QCOMPARE(gridCells(grid), later);
        company().execute(QStringLiteral("ALTER TABLE tblLedgerAway RENAME TO tblLedger"));
    }
};

TAVRIN_REGISTER_TEST(CashFundFlowTest)

#include "tst_cashfundflow.moc"
