/*
 * Checks the receipts and payments account built from posted vouchers: its rows, balances and
 * totals, and the same rows drawn in the report window. Each test posts its own books into the
 * ReportSchool made by setUp, then either takes the rows from reports::ReceiptPaymentRows or opens
 * the statement through shell::OpenStatement and compares the grid with those rows. The table in
 * cases() pairs a function that fills the books with the expected view, while yearBooks gives two
 * tests a whole year of entries. Tests that open a window call reports::registerWindows first.
 */
#include "FlowBooks.h"
#include "Books.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "reports/FlowStatements.h"
#include "reports/ReportDrawing.h"
#include "reports/ReportWindows.h"
#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/RecentList.h"
#include "shell/Registry.h"

#include <QDateEdit>
#include <QTest>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using tavrin::reports::frmAccDisplay;
namespace col = reports::ReceiptPaymentColumn;

namespace {

// Closes the year that starts on 1 April 2026; the "next year" period below begins one day after
// it.
const QDate YearEnd(2027, 3, 31);

// One case of the table: the books and what the account shows for the period.
struct Case
{
    // Becomes the QTest data tag, so this is the text a failure report prints.
    const char *name;
    // Posts all the lines the case relies on; it runs before the account is read.
    std::function<void(db::Connection &)> books;
    QDate from;
    QDate to;
    // List entries read "ledger|amount" with two decimals and are compared in order. The totals
    // hold the receipts side, a bar, then the payments side.
    ReceiptPaymentView shown;
};

// Opening cash of 1,000 on the year's first day and a fee of 500 received in cash.
void cashAndFee(db::Connection &company)
{
    addFlowLedgers(company);
    postOpening(company, FlowCashLedger, 1000, SchoolYearStart);
    // The first ledger is debited and the second credited, so money goes into cash here: 1,000 +
    // 500 = 1,500. Payments name cash or bank second.
    post(company, QDate(2026, 5, 10), FlowCashLedger, FeesLedger, 500, ReceiptVoucherType, 1);
}

// Hands out one list that is built on the first call and then kept, so accountShows_data can pass
// a bare index and accountShows can look up the same case. The function objects need not go
// through a QTest column.
const QList<Case> &cases()
{
    static const QList<Case> all{
        {"a journal between two other ledgers is on neither side",
         [](db::Connection &company) {
             cashAndFee(company);
             // Neither ledger is cash or bank, so the 200 must not show up: both sides stay at
             // 1,000 + 500 = 1,500.
             post(company, QDate(2026, 6, 30), DepreciationLedger, FurnitureLedger, 200, JournalVoucherType, 2);
         },
         SchoolYearStart,
         SchoolWorkingDate,
         {.openings = {QStringLiteral("CASH|1000.00")},
          .receipts = {QStringLiteral("FEES|500.00")},
          .payments = {},
          .closings = {QStringLiteral("CASH|1500.00")},
          .totals = QStringLiteral("1500.00|1500.00")}},
        {"a ledger with receipts and payments shows its net once",
         [](db::Connection &company) {
             cashAndFee(company);
             // Paying 120 back to the same ledger lowers its receipt to 500 - 120 = 380 instead of
             // adding a payment row. Cash closes at 1,000 + 380 = 1,380.
             post(company, QDate(2026, 5, 20), FeesLedger, FlowCashLedger, 120, PaymentVoucherType, 2);
         },
         SchoolYearStart,
         SchoolWorkingDate,
         {.openings = {QStringLiteral("CASH|1000.00")},
          .receipts = {QStringLiteral("FEES|380.00")},
          .payments = {},
          .closings = {QStringLiteral("CASH|1380.00")},
          .totals = QStringLiteral("1380.00|1380.00")}},
        {"a net payment; a balance below zero keeps its sign",
         [](db::Connection &company) {
             addFlowLedgers(company);
             // Fees come to 100 - 250 = -150, and the sign moves them to the payments side as 150.
             // With no opening, cash closes at -150, so the right total is 150 + (-150) = 0, equal
             // to the empty left side. A ledger with a zero opening gets no opening row.
             post(company, QDate(2026, 5, 10), FlowCashLedger, FeesLedger, 100, ReceiptVoucherType, 1);
             post(company, QDate(2026, 5, 20), FeesLedger, FlowCashLedger, 250, PaymentVoucherType, 2);
         },
         SchoolYearStart,
         SchoolWorkingDate,
         {.openings = {},
          .receipts = {},
          .payments = {QStringLiteral("FEES|150.00")},
          .closings = {QStringLiteral("CASH|-150.00")},
          .totals = QStringLiteral("0.00|0.00")}},
        {"a transfer between bank and cash is neither a receipt nor a payment",
         [](db::Connection &company) {
             postOpening(company, FlowBankLedger, 1000, SchoolYearStart);
             // Both ledgers belong to the account's own money, so only the balances move: bank
             // 1,000 - 400 = 600 and cash 400, which still add up to the opening 1,000.
             post(company, QDate(2026, 5, 10), FlowCashLedger, FlowBankLedger, 400, JournalVoucherType, 1);
         },
         SchoolYearStart,
         SchoolWorkingDate,
         {.openings = {QStringLiteral("BANK ACCOUNT|1000.00")},
          .receipts = {},
          .payments = {},
          .closings = {QStringLiteral("BANK ACCOUNT|600.00"), QStringLiteral("CASH|400.00")},
          .totals = QStringLiteral("1000.00|1000.00")}},
        {"an uncollected cheque counts nowhere",
         [](db::Connection &company) {
             cashAndFee(company);
             // The final argument marks the cheque as uncollected. If it counted, the bank would
             // close at 999, donations would be a receipt, and both totals would be 2,499 instead
             // of 1,500.
             post(company, QDate(2026, 6, 1), FlowBankLedger, DonationsLedger, 999, ReceiptVoucherType, 2, MainCentre,
                  true);
         },
         SchoolYearStart,
         SchoolWorkingDate,
         {.openings = {QStringLiteral("CASH|1000.00")},
          .receipts = {QStringLiteral("FEES|500.00")},
          .payments = {},
          .closings = {QStringLiteral("CASH|1500.00")},
          .totals = QStringLiteral("1500.00|1500.00")}},
        {"a ledger in a group below cash in hand is no cash",
         [](db::Connection &company) {
             addGroup(company, CounterDrawerGroup, QStringLiteral("COUNTER"), 17, QStringLiteral("Current Asset"));
             addLedger(
                 company,
                 {.id = CounterDrawerLedger, .name = QStringLiteral("COUNTER DRAWER"), .groupId = CounterDrawerGroup});
             // The drawer is treated as an ordinary ledger, so its 200 is a receipt. Were it cash,
             // this would be a transfer: no receipt, and closings of -200 for the drawer and 200
             // for cash.
             post(company, QDate(2026, 5, 10), FlowCashLedger, CounterDrawerLedger, 200, JournalVoucherType, 1);
         },
         SchoolYearStart,
         SchoolWorkingDate,
         {.openings = {},
          .receipts = {QStringLiteral("COUNTER DRAWER|200.00")},
          .payments = {},
          .closings = {QStringLiteral("CASH|200.00")},
          .totals = QStringLiteral("200.00|200.00")}},
        {"a period after the first months opens with their lines",
         [](db::Connection &company) {
             cashAndFee(company);
             // Only this line falls inside the period. The fee of 10 May is already part of the
             // opening, 1,000 + 500 = 1,500, and cash closes at 1,500 - 100 = 1,400.
             post(company, QDate(2026, 7, 5), ElectricityChargesLedger, FlowCashLedger, 100, PaymentVoucherType, 2);
         },
         QDate(2026, 7, 1),
         SchoolWorkingDate,
         {.openings = {QStringLiteral("CASH|1500.00")},
          .receipts = {},
          .payments = {QStringLiteral("ELECTRICITY CHARGES|100.00")},
          .closings = {QStringLiteral("CASH|1400.00")},
          .totals = QStringLiteral("1500.00|1500.00")}},
        {"an opening carried in against a ledger counts once, as an opening",
         [](db::Connection &company) {
             post(company, SchoolYearStart, FlowCashLedger, CapitalLedger, 1000, JournalVoucherType, 1);
             // Turns the journal just posted into an opening. The condition goes by voucher type,
             // which is enough because it is the only line this case posts. Left as a journal, it
             // would make capital a receipt of 1,000.
             company.execute(QStringLiteral("UPDATE tblVoucher SET TrType = ? WHERE VchTypeID = ?"),
                             {QStringLiteral("Opening"), JournalVoucherType});
         },
         SchoolYearStart,
         SchoolWorkingDate,
         {.openings = {QStringLiteral("CASH|1000.00")},
          .receipts = {},
          .payments = {},
          .closings = {QStringLiteral("CASH|1000.00")},
          .totals = QStringLiteral("1000.00|1000.00")}},
        {"an opening dated after the period counts in neither balance",
         [](db::Connection &company) { postOpening(company, FlowCashLedger, 1000, SchoolYearStart); },
         QDate(2026, 3, 1),
         QDate(2026, 3, 31),
         {.openings = {}, .receipts = {}, .payments = {}, .closings = {}, .totals = QStringLiteral("0.00|0.00")}},
    };
    return all;
}

// Openings of bank (before the year), cash and petty cash (the last carried in by an import),
// a fee received in cash, electricity paid from the bank, cash paid into the bank, and a
// depreciation journal at the year's end.
void yearBooks(db::Connection &company)
{
    addFlowLedgers(company);
    // Dated before the year starts, so a period in March already holds these 2,000 while the cash
    // and petty cash openings are still to come.
    postOpening(company, FlowBankLedger, 2000, QDate(2026, 2, 20));
    postOpening(company, FlowCashLedger, 1000, SchoolYearStart);
    postCarriedOpening(company, PettyCashLedger, 300, SchoolYearStart, JournalVoucherType);
    // After all the lines below, cash stands at 1,000 + 500 - 200 = 1,300, the bank at 2,000 - 300
    // + 200 = 1,900 and petty cash at 300, which is 3,500 together.
    post(company, QDate(2026, 5, 10), FlowCashLedger, FeesLedger, 500, ReceiptVoucherType, 1);
    post(company, QDate(2026, 6, 20), ElectricityChargesLedger, FlowBankLedger, 300, PaymentVoucherType, 2);
    post(company, QDate(2026, 7, 1), FlowBankLedger, FlowCashLedger, 200, JournalVoucherType, 3);
    post(company, YearEnd, DepreciationLedger, FurnitureLedger, 100, JournalVoucherType, 4);
}

} // namespace

// The receipts and payments account through cash and bank, on both engines: its rows as the
// module lays them out, and the report method on the window.
class ReceiptPaymentTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    // The reference belongs to the school, so it is good only between setUp and tearDown.
    db::Connection &company() { return school->company(); }

    // Builds the rows without a window and sorts them into the view's lists for comparison. An
    // empty barred list leaves no cost centre out.
    ReceiptPaymentView read(const QDate &from, const QDate &to, const QList<qint64> &barred = {})
    {
        return readReceiptPayment(reports::ReceiptPaymentRows(company(), flowFilter(from, to, barred)));
    }

protected:
    // The expected balances are made up of a test's own lines alone, so each test needs a school
    // without another test's postings.
    void setUp() override { school = std::make_unique<ReportSchool>(); }
    void tearDown() override
    {
        // The windows show and refresh from the school's company, so they are closed while it
        // still exists; only then is the school released.
        closeReportWindows();
        school.reset();
    }

private Q_SLOTS:
    void accountShows_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases().at(i).name) << i;
    }

    void accountShows()
    {
        QFETCH(int, index);
        const Case &c = cases().at(index);
        c.books(company());
        const ReceiptPaymentView view = read(c.from, c.to);
        QCOMPARE(view.openings, c.shown.openings);
        QCOMPARE(view.receipts, c.shown.receipts);
        QCOMPARE(view.payments, c.shown.payments);
        QCOMPARE(view.closings, c.shown.closings);
        // QCOMPARE leaves the function at the first mismatch, so wrong totals are reported only
        // when the four lists above agree.
        QCOMPARE(view.totals, c.shown.totals);
    }

    // Whatever the period, the opening balances and receipts add up to the payments and the
    // closing balances: an opening counts in both balances once it is dated, in neither before.
    void totalsAgreeForAnyPeriod_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("totals");
        // The earliest line is the bank opening of 20 February, so nothing is dated yet and both
        // sides are zero.
        QTest::newRow("before any line") << QDate(2026, 1, 1) << QDate(2026, 1, 31) << QStringLiteral("0.00|0.00");
        QTest::newRow("before the year's openings")
            << QDate(2026, 3, 1) << QDate(2026, 3, 31) << QStringLiteral("2000.00|2000.00");
        // All three openings are dated by now: 2,000 + 1,000 + 300 = 3,300. No money moves on this
        // day, so they are also the closing balances.
        QTest::newRow("the year's first day")
            << SchoolYearStart << SchoolYearStart << QStringLiteral("3300.00|3300.00");
        // Left: 3,300 of openings + 500 of fees. Right: 300 of electricity + 3,500 of closing
        // balances. The transfer of 1 July changes neither side.
        QTest::newRow("to the working date")
            << SchoolYearStart << SchoolWorkingDate << QStringLiteral("3800.00|3800.00");
        // The May fee has moved into the opening, 3,300 + 500 = 3,800; the electricity bill is the
        // only payment, leaving 3,500 to close with.
        QTest::newRow("June alone") << QDate(2026, 6, 1) << QDate(2026, 6, 30) << QStringLiteral("3800.00|3800.00");
        // Opens at 3,500 and closes at the same sum, since the period holds only a transfer
        // between bank and cash and a journal that touches neither.
        QTest::newRow("July to the year's end") << QDate(2026, 7, 1) << YearEnd << QStringLiteral("3500.00|3500.00");
        QTest::newRow("the next year") << YearEnd.addDays(1) << QDate(2027, 6, 30) << QStringLiteral("3500.00|3500.00");
    }

    void totalsAgreeForAnyPeriod()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, totals);
        yearBooks(company());
        QCOMPARE(read(from, to).totals, totals);
    }

    // The rows as they stand: openings, then receipts and payments side by side from the same
    // row (blank rows added as the payments run past the receipts), the closing balances below
    // both lists, and the totals between separators.
    void paymentsRunPastTheReceipts()
    {
        addFlowLedgers(company());
        postOpening(company(), FlowCashLedger, 1000, SchoolYearStart);
        postOpening(company(), FlowBankLedger, 2000, SchoolYearStart);
        post(company(), QDate(2026, 5, 10), FlowCashLedger, FeesLedger, 500, ReceiptVoucherType, 1);
        post(company(), QDate(2026, 5, 12), ElectricityChargesLedger, FlowCashLedger, 100, PaymentVoucherType, 2);
        post(company(), QDate(2026, 5, 15), RentLedger, FlowBankLedger, 400, PaymentVoucherType, 3);
        // Cash ends at 1,000 + 500 - 100 - 50 = 1,350 and the bank at 2,000 - 400 = 1,600. With
        // payments of 550 that makes 3,500, the same as 3,000 of openings + 500 of receipts.
        post(company(), QDate(2026, 5, 20), TelephoneLedger, FlowCashLedger, 50, PaymentVoucherType, 4);

        // Takes the raw rows instead of read(), because the position of each row and the blank
        // rows matter here.
        const ui::GridRows rows = reports::ReceiptPaymentRows(company(),
                                                              flowFilter(SchoolYearStart, SchoolWorkingDate));
        QCOMPARE(rows.cols(), col::Count);
        const QString line = reports::SeparatorText();
        const QString separator = QStringList{line, line, line, line}.join(u'|');
        // One receipt faces three payments, so two rows have an empty left half. Rows count from
        // 0, which puts the total in row 13, the index used for the number check below.
        QCOMPARE(rowCells(rows),
                 (QStringList{
                     QStringLiteral("Opening Balance|||"),
                     QStringLiteral("    BANK ACCOUNT|2000.00||"),
                     QStringLiteral("    CASH|1000.00||"),
                     QStringLiteral("|||"),
                     QStringLiteral("FEES|500.00|ELECTRICITY CHARGES|100.00"),
                     QStringLiteral("||RENT|400.00"),
                     QStringLiteral("||TELEPHONE CHARGES|50.00"),
                     QStringLiteral("|||"),
                     QStringLiteral("||Closing Balance|"),
                     QStringLiteral("||    BANK ACCOUNT|1600.00"),
                     QStringLiteral("||    CASH|1350.00"),
                     QStringLiteral("|||"),
                     separator,
                     QStringLiteral("Total |3500.00||3500.00"),
                     separator,
                 }));
        // The amounts keep their numbers for whoever adds them up.
        QCOMPARE(rows.value(13, col::PaymentAmount), 3500.0);
    }

    // Lines of the cost centres the user is barred from count nowhere; the others do, whatever
    // is ticked in the window.
    void barredCostCentresAreLeftOut()
    {
        addFlowLedgers(company());
        postOpening(company(), FlowCashLedger, 1000, SchoolYearStart, MainCentre);
        postOpening(company(), PettyCashLedger, 400, SchoolYearStart, Hostel);
        post(company(), QDate(2026, 5, 10), FlowCashLedger, FeesLedger, 500, ReceiptVoucherType, 1, MainCentre);
        post(company(), QDate(2026, 5, 11), FlowCashLedger, BusFeesLedger, 300, ReceiptVoucherType, 2, Hostel);
        // Cash serves both cost centres, so the bar has to work on lines and not on ledgers.
        // Without Hostel, cash closes at 1,000 + 500 = 1,500; with it, at 1,500 + 300 - 100 =
        // 1,700, and petty cash adds 400.
        post(company(), QDate(2026, 5, 12), ElectricityChargesLedger, FlowCashLedger, 100, PaymentVoucherType, 3,
             Hostel);

        const ReceiptPaymentView every = read(SchoolYearStart, SchoolWorkingDate);
        QCOMPARE(every.openings, (QStringList{QStringLiteral("CASH|1000.00"), QStringLiteral("PETTY CASH|400.00")}));
        QCOMPARE(every.receipts, (QStringList{QStringLiteral("BUS FEES|300.00"), QStringLiteral("FEES|500.00")}));
        QCOMPARE(every.payments, QStringList{QStringLiteral("ELECTRICITY CHARGES|100.00")});
        QCOMPARE(every.totals, QStringLiteral("2200.00|2200.00"));

        // The request to open the statement carries no cost centres, so the window must get the
        // bar from the logged-in user. The login therefore comes before the window is opened.
        ReportSchool::logInBarredFrom({Hostel});
        reports::registerWindows();
        QVERIFY(shell::OpenStatement(
            {.statement = QStringLiteral("ReceiptPayment"), .from = SchoolYearStart, .to = SchoolWorkingDate}));
        frmAccDisplay *window = shownReportWindow();
        QVERIFY(window);
        // Kept as text, to be compared first with the rows for the same bar and then with the grid
        // after the refresh.
        const QStringList barredView = gridCells(*window->msgDetails);
        const ReceiptPaymentView clerk = read(SchoolYearStart, SchoolWorkingDate, {Hostel});
        QCOMPARE(clerk.openings, QStringList{QStringLiteral("CASH|1000.00")});
        QCOMPARE(clerk.receipts, QStringList{QStringLiteral("FEES|500.00")});
        QCOMPARE(clerk.payments, QStringList{});
        QCOMPARE(clerk.closings, QStringList{QStringLiteral("CASH|1500.00")});
        QCOMPARE(clerk.totals, QStringLiteral("1500.00|1500.00"));
        QCOMPARE(
            barredView,
            rowCells(reports::ReceiptPaymentRows(company(), flowFilter(SchoolYearStart, SchoolWorkingDate, {Hostel}))));

        // Ticking one cost centre changes nothing.
        window->SetCostCentreFilter({Annexe});
        // None of the lines posted here is on Annexe, so a filter that followed the tick would
        // change the account; the refreshed grid must match the earlier one cell for cell.
        pressRefresh(*window);
        QCOMPARE(gridCells(*window->msgDetails), barredView);
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // Opened as the dispatcher opens it, then refreshed for the pickers' period; dates the wrong
    // way round and a read that fails are told, and the grid keeps what it showed.
    void throughTheWindow()
    {
        yearBooks(company());
        reports::registerWindows();
        // Switched on before the statement opens, so that an unchanged recent list means this
        // window is not recorded, and not merely that the list is off.
        shell::globalSettings().ShowRecent = true;
        shell::FillRecent();
        const QStringList recentBefore = test::RecordedRecentWindows();
        // Taken before the window opens and compared after the opening and the first refresh, so a
        // write by either would show.
        const QString books = test::booksSnapshot(company());

        QVERIFY(shell::OpenStatement(
            {.statement = QStringLiteral("ReceiptPayment"), .from = SchoolYearStart, .to = SchoolWorkingDate}));
        frmAccDisplay *window = shownReportWindow();
        QVERIFY(window);
        // The window's own type differs from the statement name given to the dispatcher.
        QCOMPARE(window->DisplayType, QStringLiteral("ReceiptandPayment"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Receipt and Payment Account from 01-Apr-2026 To 15-Sep-2026"));
        QCOMPARE(test::RecordedRecentWindows(), recentBefore);
        // Refers to the live grid, so later checks through it see what each refresh has drawn.
        const ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(grid.cols(), col::Count);
        QCOMPARE(grid.textMatrix(0, col::Receipt), QStringLiteral("Receipt "));
        QCOMPARE(grid.textMatrix(0, col::PaymentAmount), QStringLiteral("Amount "));
        QVERIFY(grid.colWidth(col::ReceiptAmount) > 0);
        // A name column is twice as wide as an amount column; the margin of 2 allows for rounding
        // to whole units.
        QVERIFY(qAbs(grid.colWidth(col::Receipt) - 2 * grid.colWidth(col::ReceiptAmount)) <= 2);
        QCOMPARE(grid.colWidth(col::Payment), grid.colWidth(col::Receipt));
        QCOMPARE(grid.colWidth(4), 0);
        QCOMPARE(grid.colAlignment(col::PaymentAmount), Qt::AlignRight | Qt::AlignBottom);
        QCOMPARE(grid.colAlignment(col::Payment), Qt::AlignLeft | Qt::AlignBottom);
        QVERIFY(!grid.font().bold());
        QCOMPARE(gridCells(grid),
                 rowCells(reports::ReceiptPaymentRows(company(), flowFilter(SchoolYearStart, SchoolWorkingDate))));
        // A separator closes the statement, so the total is the last row but one.
        const int totalRow = grid.rows() - 2;
        QCOMPARE(grid.textMatrix(totalRow, col::Receipt), QStringLiteral("Total "));
        QCOMPARE(grid.textMatrix(totalRow, col::ReceiptAmount), QStringLiteral("3800.00"));
        // A default QColor is invalid, which here means that the cell has no back colour of its
        // own.
        QCOMPARE(grid.cellBackColor(2, col::Receipt), QColor());
        // The separators run from the first column.
        for (const int row : {totalRow - 1, totalRow + 1})
            QCOMPARE(grid.textMatrix(row, col::Receipt), reports::SeparatorText());

        // Refresh: the pickers' period.
        window->dtpFrom->setDate(QDate(2026, 7, 1));
        window->dtpTo->setDate(YearEnd);
        pressRefresh(*window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Receipt and Payment Account from 01-Jul-2026 To 31-Mar-2027"));
        // The last statement drawn successfully; both failing refreshes below must leave exactly
        // these cells.
        const QStringList july = gridCells(grid);
        QCOMPARE(july, rowCells(reports::ReceiptPaymentRows(company(), flowFilter(QDate(2026, 7, 1), YearEnd))));
        // Reading wrote nothing.
        QCOMPARE(test::booksSnapshot(company()), books);
        // With no message so far, the single one counted after the next refresh can only come from
        // the reversed dates.
        QVERIFY(school->fixture.messages.texts().isEmpty());

        // The to-date before the from-date: only the message.
        window->dtpFrom->setDate(QDate(2026, 8, 1));
        // One day before the from-date, the smallest reversal there is.
        window->dtpTo->setDate(QDate(2026, 7, 31));
        pressRefresh(*window);
        QCOMPARE(int(school->fixture.messages.shown().size()), 1);
        QCOMPARE(school->fixture.messages.shown().first().icon(), ui::msgIcon(ui::MsgInformation));
        // Taking the texts also empties the list, so the count after the failing read starts from
        // zero again.
        QCOMPARE(school->fixture.messages.takeTexts(), QStringList{reports::DatesReversedText});
        QCOMPARE(gridCells(grid), july);

        // A read that fails is told; nothing of the statement is drawn, not even the balances
        // read before it.
        company().execute(QStringLiteral("ALTER TABLE tblVoucher RENAME COLUMN CrLID TO CrLIDAway"));
        // The dates are in order again, so the refresh gets past the date check and reaches the
        // read, which fails on the renamed column.
        window->dtpFrom->setDate(SchoolYearStart);
        window->dtpTo->setDate(SchoolWorkingDate);
        pressRefresh(*window);
        QCOMPARE(int(school->fixture.messages.takeTexts().size()), 1);
        // Still the July period, although the pickers now ask for the one from the year's start.
        QCOMPARE(gridCells(grid), july);
        // Gives the column its name back before tearDown closes the window and releases the
        // school.
        company().execute(QStringLiteral("ALTER TABLE tblVoucher RENAME COLUMN CrLIDAway TO CrLID"));
    }
};

TAVRIN_REGISTER_TEST(ReceiptPaymentTest)

#include "tst_receiptpayment.moc"
