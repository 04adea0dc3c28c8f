/*
 * Checks the statement of one ledger, from its computed rows to the windows that show it. Books
 * are posted to a new school, LedgerStatementRows builds the sheet, and small helpers turn its
 * visible columns into "|"-joined lines that the case table spells out. The window tests draw
 * through FillLedger, FillLedgerCurrency or ShowGroupLedger and mostly compare the grid with a
 * sheet computed directly for the same query. Grid rows are offset from sheet rows by the blank
 * heading rows above the statement, so row numbers differ between the two kinds of test. Windows
 * are registered before one is opened through the shell's pick list, and logins come before
 * drawing.
 */
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "TrialBalanceBooks.h"

#include "reports/BillWiseStatements.h"
#include "reports/LedgerStatement.h"
#include "reports/LedgerSums.h"
#include "reports/ReportDrawing.h"
#include "reports/ReportMethods.h"
#include "reports/ReportWindows.h"
#include "reports/VoucherRows.h"
#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/LedgerPickList.h"
#include "vouchertypes/VoucherLines.h"
#include "vouchertypes/frmLedgerSubWindow.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using reports::LedgerStatementForm;
using tavrin::reports::frmAccDisplay;
namespace col = reports::LedgerColumn;
namespace ccol = reports::CurrencyLedgerColumn;

namespace {

// The cases ask for May 2026, with the 10th and 20th as days inside it. Postings dated in April
// lie before the period and can only show up in the opening line.
const QDate May1(2026, 5, 1);
const QDate May31(2026, 5, 31);
const QDate May10(2026, 5, 10);
const QDate May20(2026, 5, 20);

constexpr qint64 PettyCashLedger = 5;
constexpr qint64 FixedDepositsLedger = 7;
constexpr qint64 JournalVoucherType = 10;
// A cost centre some lines name that has no row of its own.
constexpr qint64 MissingCentre = 7;

// A posting with a narration the user typed.
void postNarrated(db::Connection &company, const QDate &date, qint64 drLid, qint64 crLid, double amount,
                  qint64 document, const QString &narration)
{
    // Starts from the common posting and changes only the narration, so these vouchers differ from
    // the plain ones in nothing else.
    vouchertypes::mdlAccounts::VoucherPosting posting = postingOf(date, drLid, crLid, amount, ReceiptVoucherType, document);
    posting.userNarration = narration;
    post(company, posting);
}

// A posting in a foreign currency.
void postInCurrency(db::Connection &company, const QDate &date, qint64 drLid, qint64 crLid, double amount,
                    qint64 document, qint64 currencyId, double conversion, qint64 vchType = ReceiptVoucherType)
{
    // The amount stays in the books' own currency and the rate is stored beside it. The currency
    // statement multiplies the two: a net 60 at 0.5 is shown as 30.00.
    vouchertypes::mdlAccounts::VoucherPosting posting = postingOf(date, drLid, crLid, amount, vchType, document);
    posting.currencyId = currencyId;
    posting.conversion = conversion;
    post(company, posting);
}

// A separator is known by the text of its first column alone; the other cells are not looked at.
bool isSeparatorRow(const ui::GridRows &rows, int row)
{
    return rows.text(row, 0) == reports::SeparatorText();
}

// A row of a statement as the user reads it: the shown columns joined by "|"; a separator as
// "---".
QString shownRow(const std::function<QString(int)> &cell, const QList<int> &shown)
{
    // Tested on column 0 whatever columns are shown, and cut to a short mark so that the expected
    // lines do not depend on how long the drawn separator is.
    if (cell(0) == reports::SeparatorText())
        return QStringLiteral("---");
    QStringList cells;
    for (const int c : shown)
        cells << cell(c);
    return cells.join(u'|');
}

// The columns a user sees, in their order on the screen. TrId, VchId and VchTypeId are left out,
// as their width is 0 in the window.
const QList<int> PlainShown{col::Date,  col::Particulars, col::VchType, col::VchNo,
                            col::Debit, col::Credit,      col::Balance};
// The first four columns come from the plain layout, since both forms place them alike. From the
// cost centre on the positions differ, so those must be taken from the currency layout.
const QList<int> CurrencyShown{col::Date,   col::Particulars, col::VchType,  col::VchNo,    ccol::CostCentre,
                               ccol::Debit, ccol::Credit,     ccol::Balance, ccol::Currency};

// Reads a computed sheet, which starts directly with its title row, hence the default of 0.
QStringList shownRows(const ui::GridRows &rows, const QList<int> &shown, int from = 0)
{
    QStringList all;
    for (int row = from; row < rows.count(); ++row)
        all << shownRow([&](int c) { return rows.text(row, c); }, shown);
    return all;
}

// Reads a drawn grid. The start has no default because the number of blank heading rows depends on
// how the window was filled: 2 for a single statement, 1 for a group.
QStringList shownRows(const ui::FlexGrid &grid, const QList<int> &shown, int from)
{
    QStringList all;
    for (int row = from; row < grid.rows(); ++row)
        all << shownRow([&](int c) { return grid.textMatrix(row, c); }, shown);
    return all;
}

// The rows between the title row and the first separator: the opening line, the vouchers and
// their narrations, and the free row the totals start on.
QStringList body(const ui::GridRows &rows, const QList<int> &shown = PlainShown)
{
    QStringList all;
    // Rows 0 and 1 are the title and the column headings. A sheet without a separator is read to
    // its end instead of running past it.
    for (int row = 2; row < rows.count() && !isSeparatorRow(rows, row); ++row)
        all << shownRow([&](int c) { return rows.text(row, c); }, shown);
    return all;
}

// What follows the body: totals, balance and the uncleared line.
QStringList ending(const ui::GridRows &rows, const QList<int> &shown = PlainShown)
{
    // Stops on the same row as body(), so the two together cover the sheet from row 2 on with no
    // row lost or read twice. The first line returned is the separator itself.
    int row = 2;
    while (row < rows.count() && !isSeparatorRow(rows, row))
        ++row;
    return shownRows(rows, shown, row);
}

// One set of books, the ledger and period asked for, and the lines expected. The combination
// matters for ledger 0, which lists the opening lines of the ledgers named there.
struct Case
{
    const char *name;
    std::function<void(db::Connection &)> books;
    qint64 ledgerId;
    QDate from;
    QDate to;
    QList<qint64> combination;
    QStringList body;
    // The totals, the balance, and the uncleared line when there is one.
    QStringList ending;
};

// The plain statement's ending without an uncleared line.
QStringList plainEnding(const QString &debit, const QString &credit, const QString &balance)
{
    // Six rows, the last one blank where an uncleared line would otherwise stand. The balance is
    // written without a space, as in 1500.00Dr, while the running balances of the body have one,
    // as in 1500.00 Dr.
    return {QStringLiteral("---"), QStringLiteral("||||%1|%2|").arg(debit, credit),
            QStringLiteral("---"), QStringLiteral("|||||Balance|%1").arg(balance),
            QStringLiteral("---"), QStringLiteral("||||||")};
}

// Each case fixes one rule. The expected lines give date, particulars, type, number, debit, credit
// and running balance, and a balance of zero reads as a credit, 0.00Cr.
const QList<Case> &cases()
{
    static const QList<Case> all{
        {"no lines and a zero opening: no opening line, zero totals, a zero credit balance",
         [](db::Connection &company) {
             addSchoolLedgers(company);
             // The receipt moves cash and tuition, while the bank is asked for: other ledgers'
             // lines must not leak into an empty statement.
             post(company, May10, CashLedger, TuitionLedger, 2500);
         },
         BankLedger,
         May1,
         May31,
         {},
         {},
         plainEnding(QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00Cr"))},
        {"a ledger without a row: the heading without a name, zero totals",
         [](db::Connection &company) { post(company, May10, CashLedger, BankLedger, 40); },
         999,
         May1,
         May31,
         {},
         {},
         plainEnding(QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00Cr"))},
        {"an opening of exactly 0: no opening line, the running totals start from 0",
         [](db::Connection &company) {
             addSchoolLedgers(company);
             post(company, QDate(2026, 4, 10), CashLedger, TuitionLedger, 100, ReceiptVoucherType, 1);
             // Takes back the 100 received ten days earlier, so the ledger has lines before May
             // but opens at 0. The payment of 30 then gives 30.00 Cr straight away.
             post(company, QDate(2026, 4, 20), TuitionLedger, CashLedger, 100, PaymentVoucherType, 2);
             post(company, May10, ElectricityLedger, CashLedger, 30, PaymentVoucherType, 3);
         },
         CashLedger,
         May1,
         May31,
         {},
         {QStringLiteral("10-May-2026|By ELECTRICITY CHARGES|Payment|3|0.00|30.00|30.00 Cr")},
         plainEnding(QStringLiteral("0.00"), QStringLiteral("30.00"), QStringLiteral("30.00Cr"))},
        {"a debit opening of 1500",
         [](db::Connection &company) { postOpening(company, CashLedger, 1500, SchoolYearStart); },
         CashLedger,
         May1,
         May31,
         {},
         {QStringLiteral("01-May-2026|Opening Balance|||1500.00|0.00|1500.00 Dr")},
         plainEnding(QStringLiteral("1500.00"), QStringLiteral("0.00"), QStringLiteral("1500.00Dr"))},
        {"a credit opening and the lines before the period in it",
         [](db::Connection &company) {
             addSchoolLedgers(company);
             // A negative opening is a credit. With the April receipt of 200 it makes 1200.00 Cr
             // on the first of May, and the receipt of 300 in the period takes it to 1500.00 Cr.
             postOpening(company, TuitionLedger, -1000, SchoolYearStart);
             post(company, QDate(2026, 4, 10), CashLedger, TuitionLedger, 200, ReceiptVoucherType, 1);
             post(company, May10, CashLedger, TuitionLedger, 300, ReceiptVoucherType, 2);
         },
         TuitionLedger,
         May1,
         May31,
         {},
         {QStringLiteral("01-May-2026|Opening Balance|||0.00|1200.00|1200.00 Cr"),
          QStringLiteral("10-May-2026|By CASH|Receipt|2|0.00|300.00|1500.00 Cr")},
         plainEnding(QStringLiteral("0.00"), QStringLiteral("1500.00"), QStringLiteral("1500.00Cr"))},
        {"two contra ledgers of one voucher merged into one row",
         [](db::Connection &company) {
             addSchoolLedgers(company);
             post(company, May10, CashLedger, TuitionLedger, 100, ReceiptVoucherType, 5);
             // Same type and number 5 as the line before, so the two become one row: 100 + 50 =
             // 150, with both contra names joined by a comma. Number 6 stays a row of its own and
             // brings the balance to 175.
             post(company, May10, CashLedger, CustomerLedger, 50, ReceiptVoucherType, 5);
             post(company, May20, CashLedger, CustomerLedger, 25, ReceiptVoucherType, 6);
         },
         CashLedger,
         May1,
         May31,
         {},
         {QStringLiteral("10-May-2026|To TUITION FEES,RAVI KUMAR|Receipt|5|150.00|0.00|150.00 Dr"),
          QStringLiteral("20-May-2026|To RAVI KUMAR|Receipt|6|25.00|0.00|175.00 Dr")},
         plainEnding(QStringLiteral("175.00"), QStringLiteral("0.00"), QStringLiteral("175.00Dr"))},
        {"a debit of 100 and a credit of 40 of one voucher net to 60",
         [](db::Connection &company) {
             addSchoolLedgers(company);
             post(company, May10, CashLedger, TuitionLedger, 100, JournalVoucherType, 6);
             // The voucher touches cash on both sides, so 100 less 40 leaves 60 on the debit side.
             // The emptied side reads 0, not 0.00. The totals add the net 60 too, not the 100 and
             // 40 posted, and the payment of 10 leaves 50.
             post(company, May10, CustomerLedger, CashLedger, 40, JournalVoucherType, 6);
             post(company, May20, ElectricityLedger, CashLedger, 10, PaymentVoucherType, 7);
         },
         CashLedger,
         May1,
         May31,
         {},
         {QStringLiteral("10-May-2026|To TUITION FEES,RAVI KUMAR|Journal|6|60.00|0|60.00 Dr"),
          QStringLiteral("20-May-2026|By ELECTRICITY CHARGES|Payment|7|0.00|10.00|50.00 Dr")},
         plainEnding(QStringLiteral("60.00"), QStringLiteral("10.00"), QStringLiteral("50.00Dr"))},
        {"a credit larger than the debit of one voucher nets on the credit side",
         [](db::Connection &company) {
             addSchoolLedgers(company);
             post(company, May10, CashLedger, TuitionLedger, 40, JournalVoucherType, 6);
             // The mirror of the case before: 40 less 100 leaves 60 on the credit side, and now it
             // is the debit cell that reads 0.
             post(company, May10, CustomerLedger, CashLedger, 100, JournalVoucherType, 6);
         },
         CashLedger,
         May1,
         May31,
         {},
         {QStringLiteral("10-May-2026|To TUITION FEES,RAVI KUMAR|Journal|6|0|60.00|60.00 Cr")},
         plainEnding(QStringLiteral("0.00"), QStringLiteral("60.00"), QStringLiteral("60.00Cr"))},
        {"equal debit and credit of one voucher both stay",
         [](db::Connection &company) {
             addSchoolLedgers(company);
             post(company, May10, CashLedger, TuitionLedger, 70, JournalVoucherType, 6);
             // With 70 on both sides neither is larger, so nothing is netted: both amounts stay in
             // the row and in the totals, and the balance is 0.00 Cr.
             post(company, May10, CustomerLedger, CashLedger, 70, JournalVoucherType, 6);
         },
         CashLedger,
         May1,
         May31,
         {},
         {QStringLiteral("10-May-2026|To TUITION FEES,RAVI KUMAR|Journal|6|70.00|70.00|0.00 Cr")},
         plainEnding(QStringLiteral("70.00"), QStringLiteral("70.00"), QStringLiteral("0.00Cr"))},
        {"one voucher's lines come together even when another voucher of the day sorts between",
         [](db::Connection &company) {
             addSchoolLedgers(company);
             post(company, May10, CashLedger, TuitionLedger, 100, ReceiptVoucherType, 8);
             post(company, May10, CashLedger, CustomerLedger, 20, ReceiptVoucherType, 9);
             // Posted after voucher 9 but belonging to voucher 8, so merging only neighbouring
             // lines would give voucher 8 two rows. Together they make 105, then voucher 9 adds 20
             // for a balance of 125.
             post(company, May10, CashLedger, CustomerLedger, 5, ReceiptVoucherType, 8);
         },
         CashLedger,
         May1,
         May31,
         {},
         {QStringLiteral("10-May-2026|To TUITION FEES,RAVI KUMAR|Receipt|8|105.00|0.00|105.00 Dr"),
          QStringLiteral("10-May-2026|To RAVI KUMAR|Receipt|9|20.00|0.00|125.00 Dr")},
         plainEnding(QStringLiteral("125.00"), QStringLiteral("0.00"), QStringLiteral("125.00Dr"))},
        {"a narration under its voucher; a blank one gives no row",
         [](db::Connection &company) {
             addSchoolLedgers(company);
             postNarrated(company, May10, CashLedger, TuitionLedger, 100, 1, QStringLiteral("Fees for May"));
             // Spaces alone count as no narration, so the second voucher is followed directly by
             // the separator. The first one's text is indented by two spaces and fills only the
             // particulars column.
             postNarrated(company, May20, CashLedger, TuitionLedger, 50, 2, QStringLiteral("   "));
         },
         CashLedger,
         May1,
         May31,
         {},
         {QStringLiteral("10-May-2026|To TUITION FEES|Receipt|1|100.00|0.00|100.00 Dr"),
          QStringLiteral("|  Fees for May|||||"),
          QStringLiteral("20-May-2026|To TUITION FEES|Receipt|2|50.00|0.00|150.00 Dr")},
         plainEnding(QStringLiteral("150.00"), QStringLiteral("0.00"), QStringLiteral("150.00Dr"))},
        {"opening lines dated inside the period only in the opening line",
         [](db::Connection &company) {
             addSchoolLedgers(company);
             // Dated the 15th, within the period, yet it belongs to the line of the first of May.
             // If it were listed as a voucher as well, the 1000 would count twice and the balance
             // would be 2200, not 1200.
             postOpening(company, CashLedger, 1000, QDate(2026, 5, 15));
             post(company, May20, CashLedger, TuitionLedger, 200, ReceiptVoucherType, 1);
         },
         CashLedger,
         May1,
         May31,
         {},
         {QStringLiteral("01-May-2026|Opening Balance|||1000.00|0.00|1000.00 Dr"),
          QStringLiteral("20-May-2026|To TUITION FEES|Receipt|1|200.00|0.00|1200.00 Dr")},
         plainEnding(QStringLiteral("1200.00"), QStringLiteral("0.00"), QStringLiteral("1200.00Dr"))},
        {"an uncollected cheque gives the uncleared balance, counted into the last balance",
         [](db::Connection &company) {
             addSchoolLedgers(company);
             post(company, May10, BankLedger, TuitionLedger, 300, ReceiptVoucherType, 1);
             // The cheque is kept out of the vouchers and the totals, which stay at 300. It
             // appears only in the last line: 999.00 uncleared, and 300 + 999 = 1299.00Dr as the
             // balance with it.
             post(company, May20, BankLedger, CustomerLedger, 999, ReceiptVoucherType, 2, MainCentre, true);
         },
         BankLedger,
         May1,
         May31,
         {},
         {QStringLiteral("10-May-2026|To TUITION FEES|Receipt|1|300.00|0.00|300.00 Dr")},
         {QStringLiteral("---"), QStringLiteral("||||300.00|0.00|"), QStringLiteral("---"),
          QStringLiteral("|||||Balance|300.00Dr"), QStringLiteral("---"),
          QStringLiteral("|Total Uncleared Balance|||999.00||1299.00Dr"), QStringLiteral("---")}},
        {"uncleared lines that cancel out: a zero credit and the balance repeated",
         [](db::Connection &company) {
             addSchoolLedgers(company);
             post(company, May10, BankLedger, TuitionLedger, 300, ReceiptVoucherType, 1);
             post(company, May20, BankLedger, CustomerLedger, 500, ReceiptVoucherType, 2, MainCentre, true);
             // Cancels the uncollected 500 above, so the uncleared sum is 0. The line is still
             // drawn, because uncleared postings exist: 0.00 on the credit side and the balance of
             // 300.00 again.
             post(company, May20, ElectricityLedger, BankLedger, 500, PaymentVoucherType, 3, MainCentre, true);
         },
         BankLedger,
         May1,
         May31,
         {},
         {QStringLiteral("10-May-2026|To TUITION FEES|Receipt|1|300.00|0.00|300.00 Dr")},
         {QStringLiteral("---"), QStringLiteral("||||300.00|0.00|"), QStringLiteral("---"),
          QStringLiteral("|||||Balance|300.00Dr"), QStringLiteral("---"),
          QStringLiteral("|Total Uncleared Balance||||0.00|300.00Dr"), QStringLiteral("---")}},
        {"ledger 0 with ledgers 5 and 7: their opening lines of any date, no opening line",
         [](db::Connection &company) {
             // Ledger 0 shows the openings from the other side: the debit of 300 here becomes "By"
             // with a credit, and the credit of 200 becomes "To" with a debit. The number column
             // carries the ledger's id, and 200 less 300 leaves 100.00 Cr.
             postOpening(company, PettyCashLedger, 300, SchoolYearStart);
             postOpening(company, FixedDepositsLedger, -200, LedgerWindowOpening);
             // Land is not in the combination, so its 2500 must stay out. The payment of 40 below
             // is no opening line and must stay out as well, although its ledger is in the
             // combination.
             postOpening(company, LandLedger, 2500, SchoolYearStart);
             post(company, May10, PettyCashLedger, CashLedger, 40, PaymentVoucherType, 1);
         },
         0,
         May1,
         May31,
         {PettyCashLedger, FixedDepositsLedger},
         {QStringLiteral("20-Mar-2026|To FIXED DEPOSITS||7|200.00|0.00|200.00 Dr"),
          QStringLiteral("01-Apr-2026|By PETTY CASH||5|0.00|300.00|100.00 Cr")},
         plainEnding(QStringLiteral("200.00"), QStringLiteral("300.00"), QStringLiteral("100.00Cr"))},
        {"a line whose cost centre or contra ledger has no row still counts",
         [](db::Connection &company) {
             addSchoolLedgers(company);
             post(company, May10, CashLedger, TuitionLedger, 100, ReceiptVoucherType, 1, MainCentre);
             // No row exists for this cost centre, and none for contra ledger 999 in the next
             // posting. Dropping lines whose lookup finds nothing would lose 50 and 5 from the
             // 155. The unknown ledger leaves "To " with no name behind it.
             post(company, May20, CashLedger, TuitionLedger, 50, ReceiptVoucherType, 2, MissingCentre);
             post(company, May20, CashLedger, 999, 5, ReceiptVoucherType, 3, MainCentre);
         },
         CashLedger,
         May1,
         May31,
         {},
         {QStringLiteral("10-May-2026|To TUITION FEES|Receipt|1|100.00|0.00|100.00 Dr"),
          QStringLiteral("20-May-2026|To TUITION FEES|Receipt|2|50.00|0.00|150.00 Dr"),
          QStringLiteral("20-May-2026|To |Receipt|3|5.00|0.00|155.00 Dr")},
         plainEnding(QStringLiteral("155.00"), QStringLiteral("0.00"), QStringLiteral("155.00Dr"))},
    };
    return all;
}

// With the defaults the query names no cost centre and no combination. The alias is not set
// either, so the title shows whatever name the sheet finds for itself.
reports::LedgerStatementQuery plainQuery(qint64 ledgerId, const QDate &from, const QDate &to,
                                         const reports::CostCentreFilter &costCentres = {},
                                         const QList<qint64> &combination = {})
{
    return {.ledgerId = ledgerId,
            .from = from,
            .to = to,
            .costCentres = costCentres,
            .openingVchTypes = {},
            .combinationLids = combination,
            .form = LedgerStatementForm::Plain};
}

// Goes through the button's own widget with a mouse click, as a user would, instead of triggering
// the action. The button has to be on the toolbar, or there is no widget to click.
void click(frmAccDisplay &window, frmAccDisplay::Button button)
{
    QWidget *widget = window.tlbMain->widgetForAction(window.ToolButton(button));
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// The voucher row of the grid whose Particulars column reads text; -1 when none does.
int rowOf(const ui::FlexGrid &grid, const QString &particulars)
{
    // The first match wins. The text has to include the "To " or "By " in front of the ledger
    // name, since that is part of the cell.
    for (int row = 0; row < grid.rows(); ++row)
        if (grid.textMatrix(row, col::Particulars) == particulars)
            return row;
    return -1;
}

} // namespace

// The ledger statement and its currency form over small books, on both engines: each edge
// of the rules as a case, the statement against the trial balance, the window's drawing,
// Refresh, the appending group form, the barred cost centres and the ledger pick list's F6.
class LedgerStatementTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    db::Connection &company() { return school->company(); }

protected:
    void setUp() override { school = std::make_unique<ReportSchool>(); }
    void tearDown() override
    {
        // Windows close while the school still exists. The party statement opener is kept outside
        // this object, so it is emptied here; otherwise it would still be set when the next test
        // starts.
        closeReportWindows();
        vouchertypes::setPartyStatementOpener({});
        school.reset();
    }

private Q_SLOTS:
    void edgeCases_data()
    {
        // The index stands for the case, as a Case with its function and lists need not be stored
        // in the data table.
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases().at(i).name) << i;
    }

    void edgeCases()
    {
        QFETCH(int, index);
        const Case &c = cases().at(index);
        c.books(company());

        const reports::LedgerStatementSheet sheet = reports::LedgerStatementRows(
            company(), plainQuery(c.ledgerId, c.from, c.to, {}, c.combination));

        // The name is taken from the sheet, so this line checks the form of the title and not the
        // name. That also suits the ledger without a row. The two heading rows are cut off here
        // because body() starts below them.
        QCOMPARE(shownRows(sheet.rows, PlainShown).mid(0, 2),
                 (QStringList{QStringLiteral("Ledger |") + sheet.aliasName + QStringLiteral("|||||"),
                              QStringLiteral("VchDate|Particulars|VchType|VchNo|Debit|Credit|Balance")}));
        QCOMPARE(body(sheet.rows), c.body);
        QCOMPARE(ending(sheet.rows), c.ending);
    }

    // Every voucher row carries its voucher type and voucher ids for the drill-down, whatever
    // it shows; the opening line, narrations, totals and the ledger-0 listing carry none.
    void voucherRowsCarryTheirIds()
    {
        // The sheet will hold title, headings, opening line, receipt 41, its narration and payment
        // 42, as rows 0 to 5. Only rows 3 and 5 may carry ids.
        addSchoolLedgers(company());
        postOpening(company(), CashLedger, 500, SchoolYearStart);
        postNarrated(company(), May10, CashLedger, TuitionLedger, 100, 41, QStringLiteral("May fees"));
        post(company(), May20, ElectricityLedger, CashLedger, 600, PaymentVoucherType, 42);

        const reports::LedgerStatementSheet sheet = reports::LedgerStatementRows(company(),
                                                                                 plainQuery(CashLedger, May1, May31));
        QList<std::pair<qint64, qint64>> ids;
        for (int row = 0; row < sheet.rows.count(); ++row) {
            const bool marked = sheet.rows.hasValue(row, reports::VoucherTypeColumn);
            // The two ids come as a pair. A row with only one of them could not tell the
            // drill-down which voucher to open.
            QCOMPARE(sheet.rows.hasValue(row, reports::VoucherIdColumn), marked);
            if (marked)
                ids.append({qint64(sheet.rows.value(row, reports::VoucherTypeColumn)),
                            qint64(sheet.rows.value(row, reports::VoucherIdColumn))});
        }
        QCOMPARE(ids, (QList<std::pair<qint64, qint64>>{{ReceiptVoucherType, 41}, {PaymentVoucherType, 42}}));
        // The narration under receipt 41 is row 4 of the sheet. This index counts from the title
        // row, so a drawn grid has to add its blank heading rows.
        QCOMPARE(sheet.narrationRows, QList<int>{4});

        postOpening(company(), PettyCashLedger, 300, SchoolYearStart);
        const reports::LedgerStatementSheet openings = reports::LedgerStatementRows(
            company(), plainQuery(0, May1, May31, {}, {PettyCashLedger}));
        // The 5 in the number column is the id of the petty cash ledger and no voucher number,
        // which is why the loop below insists that these rows carry no voucher type.
        QCOMPARE(body(openings.rows),
                 QStringList{QStringLiteral("01-Apr-2026|By PETTY CASH||5|0.00|300.00|300.00 Cr")});
        for (int row = 0; row < openings.rows.count(); ++row)
            QVERIFY(!openings.rows.hasValue(row, reports::VoucherTypeColumn));
    }

    // The balance the statement reaches before its uncleared line is the ledger's row of the
    // trial balance from the year's first day to the same day, for every cost-centre choice;
    // a line of a cost centre without a row counts in both.
    void balanceAgreesWithTheTrialBalance_data()
    {
        // An empty list means that nothing was chosen, which counts the whole school, and not that
        // no cost centre counts.
        QTest::addColumn<QList<qint64>>("selected");
        QTest::newRow("every cost centre") << QList<qint64>{};
        QTest::newRow("<main>") << QList<qint64>{MainCentre};
        QTest::newRow("ANNEXE") << QList<qint64>{Annexe};
        QTest::newRow("the cost centre without a row") << QList<qint64>{MissingCentre};
    }

    void balanceAgreesWithTheTrialBalance()
    {
        QFETCH(QList<qint64>, selected);
        postYearBooks(company());
        // These two receipts fall after the first closing day checked, 30 June, and before the
        // second, so one run compares the sums without them and the other with them.
        post(company(), QDate(2026, 7, 20), CashLedger, TuitionLedger, 100, ReceiptVoucherType, 7, MainCentre);
        post(company(), QDate(2026, 7, 21), CashLedger, TuitionLedger, 50, ReceiptVoucherType, 8, MissingCentre);

        for (const QDate &to : {QDate(2026, 6, 30), SchoolWorkingDate}) {
            const tavrin::reports::StatementFilter filter = statementFilter(SchoolYearStart, to, selected);
            // Read once for each closing day and cost-centre choice, then looked up for the
            // ledgers in turn.
            const QHash<qint64, reports::LedgerPeriod> trialBalance = reports::LedgerPeriodSums(company(), filter);
            for (const qint64 ledger :
                 {CashLedger, BankLedger, CustomerLedger, TuitionLedger, CapitalLedger, LandLedger, SupplierLedger}) {
                const reports::LedgerStatementSheet sheet = reports::LedgerStatementRows(
                    company(), plainQuery(ledger, SchoolYearStart, to, filter.costCentres));
                // A ledger that the trial balance does not contain gives a default LedgerPeriod
                // from the hash lookup. The closing amount is signed with debits positive, which
                // is why it is set against debit less credit.
                const double expected = trialBalance.value(ledger).closing;
                // The amounts are sums of doubles, so they go through compareAmount instead of
                // being compared bit by bit. The message names the ledger and both figures, since
                // the loop would otherwise hide which one failed.
                QVERIFY2(shell::compareAmount(sheet.debit - sheet.credit, expected) == 0,
                         qPrintable(QStringLiteral("ledger %1 to %2: %3 against %4")
                                        .arg(ledger)
                                        .arg(to.toString(Qt::ISODate))
                                        .arg(sheet.debit - sheet.credit)
                                        .arg(expected)));
            }
        }
        // The cash of the line without a cost centre's row is on the statement.
        const reports::LedgerStatementSheet cash = reports::LedgerStatementRows(
            company(), plainQuery(CashLedger, QDate(2026, 7, 1), QDate(2026, 7, 31)));
        // No cost centre is chosen for this statement, so the receipt of 50 in the centre without
        // a row must be there. The 2450.00 includes what was carried into July, not just the
        // month's receipts.
        QVERIFY(
            body(cash.rows).contains(QStringLiteral("21-Jul-2026|To TUITION FEES|Receipt|8|50.00|0.00|2450.00 Dr")));
    }

    // FillLedger on a window, as the selector calls it: the statement drawn below a blank
    // heading, the window's key, ledger, caption and toolbar, the narration's look; then
    // Refresh redraws it for the pickers' period with the stored ledger and cost centres.
    void drawnAndRefreshed()
    {
        // Cash gets postings in two cost centres and two months. The first drawing, for the main
        // centre in May, must show the opening of 1500 and the 100; the 70 belongs to the annexe
        // and the 30 to June.
        addSchoolLedgers(company());
        postOpening(company(), CashLedger, 1500, SchoolYearStart, MainCentre);
        postNarrated(company(), May10, CashLedger, TuitionLedger, 100, 41, QStringLiteral("May fees"));
        post(company(), May20, CashLedger, CustomerLedger, 70, ReceiptVoucherType, 42, Annexe);
        post(company(), QDate(2026, 6, 5), ElectricityLedger, CashLedger, 30, PaymentVoucherType, 43, MainCentre);
        reports::registerWindows();

        frmAccDisplay *window = reports::ShowOnNewWindow([](frmAccDisplay &w) {
            // The statement is drawn inside the callback, before the window is handed back.
            // FillLedger returns the ledger's own name, CASH, although the alias passed in is
            // different; the caption uses the name as well.
            const QString name = reports::FillLedger(w,
                                                     {.ledgerId = CashLedger,
                                                      .from = May1,
                                                      .to = May31,
                                                      .aliasName = QStringLiteral("cash a/c"),
                                                      .costCentres = {MainCentre},
                                                      .costCentreNames = QStringLiteral("<main>")});
            QCOMPARE(name, QStringLiteral("CASH"));
        });
        QVERIFY(window);
        QCOMPARE(window->DisplayType, QStringLiteral("FillLedger"));
        QCOMPARE(window->LedgerID, CashLedger);
        QCOMPARE(window->LedgerAliasName, QStringLiteral("cash a/c"));
        // The chosen centres are kept on the window as well as used for the first drawing. Refresh
        // has nothing else to take them from, since the user has not ticked any.
        QCOMPARE(window->StoredCostCentres.selected, QList<qint64>{MainCentre});
        QCOMPARE(window->costCentreFilter().selected, QList<qint64>{MainCentre});
        QCOMPARE(window->windowTitle(), QStringLiteral("LEDGER BALANCE :CASH   01/May/2026  To   31/May/2026"));
        QVERIFY(!window->ToolButton(frmAccDisplay::DayBook)->isVisible());
        QVERIFY(window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        QCOMPARE(window->dtpFrom->date(), May1);
        QCOMPARE(window->dtpTo->date(), May31);

        ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(grid.cols(), col::Count);
        for (const int hidden : {col::TrId, col::VchId, col::VchTypeId})
            QCOMPARE(grid.colWidth(hidden), 0);
        // Two blank rows stand above the statement, so row n of the sheet is row n + 2 of the
        // grid: the title on 2, the headings on 3 and the opening line on 4.
        QCOMPARE(grid.textMatrix(0, 0), QString());
        QCOMPARE(grid.textMatrix(1, 0), QString());
        QCOMPARE(shownRows(grid, PlainShown, 2),
                 shownRows(reports::LedgerStatementRows(company(),
                                                        plainQuery(CashLedger, May1, May31, window->costCentreFilter()))
                               .rows,
                           PlainShown));
        // The receipt stands on row 5, below the opening line: 1500 + 100 = 1600.
        QCOMPARE(grid.textMatrix(5, col::Balance), QStringLiteral("1600.00 Dr"));
        QVERIFY(grid.cellFontBold(2, col::Particulars));
        QVERIFY(grid.cellFontUnderline(2, col::Particulars));
        // The narration: small italics under its voucher.
        QCOMPARE(grid.textMatrix(6, col::Particulars), QStringLiteral("  May fees"));
        QVERIFY(grid.cellFont(6, col::Particulars).italic());
        QCOMPARE(grid.cellFont(6, col::Particulars).pointSize(), 8);
        // The voucher above keeps the normal font, so the narration's look does not spread to its
        // neighbour.
        QVERIFY(!grid.cellFont(5, col::Particulars).italic());
        QCOMPARE(reports::VoucherRowOf(grid, 5).vchTypeId, ReceiptVoucherType);
        QCOMPARE(reports::VoucherRowOf(grid, 5).vchId, 41);
        // Rows 4 and 6 are the opening line and the narration. Neither belongs to a voucher that
        // could be opened, so a double check on both sides of row 5 catches ids written one row
        // off.
        QVERIFY(!reports::VoucherRowOf(grid, 4).opens());
        QVERIFY(!reports::VoucherRowOf(grid, 6).opens());
        // The ANNEXE receipt is not counted.
        QCOMPARE(rowOf(grid, QStringLiteral("To RAVI KUMAR")), -1);

        // The user widens the period to June and refreshes.
        window->dtpTo->setDate(QDate(2026, 6, 30));
        // Refresh takes the period from the date pickers, but the ledger, alias and cost centres
        // from the window, as the checks below show one by one.
        click(*window, frmAccDisplay::Refresh);
        QCOMPARE(window->windowTitle(), QStringLiteral("LEDGER BALANCE :CASH   01/May/2026  To   30/Jun/2026"));
        QCOMPARE(window->LedgerAliasName, QStringLiteral("cash a/c"));
        // The grid reference taken before is still good, because Refresh fills the same grid
        // again.
        QCOMPARE(shownRows(grid, PlainShown, 2),
                 shownRows(reports::LedgerStatementRows(
                               company(), plainQuery(CashLedger, May1, QDate(2026, 6, 30), {.selected = {MainCentre}}))
                               .rows,
                           PlainShown));
        // June brings the electricity payment into view: 1600 less 30 is 1570. The annexe's 70 is
        // still missing, or it would read 1640.
        QCOMPARE(grid.textMatrix(rowOf(grid, QStringLiteral("By ELECTRICITY CHARGES")), col::Balance),
                 QStringLiteral("1570.00 Dr"));
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // The group form: each ledger's statement below the one before, with nothing cleared in
    // between, no shading; the window ends with the last ledger as its own, under the group
    // caption. A second FillLedger in appending mode adds below the separator that ends the
    // grid.
    void groupLedgersAppended()
    {
        addSchoolLedgers(company());
        addGroup(company(), 300, QStringLiteral("HOSTEL FEES"), DirectIncomeGroup, QStringLiteral("Direct Income"));
        addGroup(company(), 310, QStringLiteral("SCHOOL EVENTS"), DirectIncomeGroup, QStringLiteral("Direct Income"));
        // Ids and names sort in opposite order on purpose of the checks: MESS FEES has the lower
        // id, HOSTEL RENT comes first by name. With both orders alike, the two forms below could
        // not be told apart.
        addLedger(company(), {.id = 301, .name = QStringLiteral("MESS FEES"), .groupId = 300});
        addLedger(company(), {.id = 302, .name = QStringLiteral("HOSTEL RENT"), .groupId = 300});
        post(company(), May10, CashLedger, 301, 500, ReceiptVoucherType, 1);
        post(company(), May20, CashLedger, 302, 200, ReceiptVoucherType, 2);
        reports::registerWindows();

        frmAccDisplay *byName = reports::ShowOnNewWindow([](frmAccDisplay &window) {
            reports::ShowGroupLedger(window, {.groupIds = {300}, .from = May1, .to = May31});
        });
        const QStringList messFees = shownRows(
            reports::LedgerStatementRows(company(), plainQuery(301, May1, May31)).rows, PlainShown);
        const QStringList hostelRent = shownRows(
            reports::LedgerStatementRows(company(), plainQuery(302, May1, May31)).rows, PlainShown);
        // Here only one blank row stands above the first statement. Each ledger brings its own
        // title, headings and totals, so the grid is simply one sheet's lines after the other's.
        QCOMPARE(shownRows(*byName->msgDetails, PlainShown, 1), hostelRent + messFees);
        QCOMPARE(byName->DisplayType, QStringLiteral("FillLedger"));
        // The window keeps the ledger drawn last, so the order decides the id: by name that is
        // MESS FEES with 301, by id it is HOSTEL RENT with 302 further down.
        QCOMPARE(byName->LedgerID, 301);
        QCOMPARE(byName->windowTitle(), QStringLiteral("GROUP LEDGER balances between 01-May-2026 To 31-May-2026"));
        // Unshaded.
        QCOMPARE(byName->msgDetails->cellBackColor(2, col::Date), byName->msgDetails->cellBackColor(3, col::Date));

        // The hierarchy lists by id.
        frmAccDisplay *byId = reports::ShowOnNewWindow([](frmAccDisplay &window) {
            reports::ShowGroupLedger(window, {.groupIds = {300}, .hierarchy = true, .from = May1, .to = May31});
        });
        QCOMPARE(shownRows(*byId->msgDetails, PlainShown, 1), messFees + hostelRent);
        QCOMPARE(byId->LedgerID, 302);

        // Groups without ledgers leave the group key.
        frmAccDisplay *none = reports::ShowOnNewWindow([](frmAccDisplay &window) {
            reports::ShowGroupLedger(window, {.groupIds = {310}, .from = May1, .to = May31});
        });
        // No statement was drawn that could replace the key with FillLedger, and the grid holds a
        // single row.
        QCOMPARE(none->DisplayType, QStringLiteral("ShowGroupLedger"));
        QCOMPARE(none->msgDetails->rows(), 1);
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // The currency form: each voucher's cost centre and its amount converted at the line's
    // rate, the empty statement removed, and Refresh drawing the plain statement.
    void currencyStatement()
    {
        addSchoolLedgers(company());
        // Gives currency 2 a symbol, which the currency column prints in front of the converted
        // amount.
        db::insertRow(company(), QStringLiteral("tblCurrency"),
                      {{QStringLiteral("CurrencyID"), 2},
                       {QStringLiteral("FormalName"), QStringLiteral("Dollar")},
                       {QStringLiteral("CurrencySymbol"), QStringLiteral("USD")},
                       {QStringLiteral("Conversion"), 0.5}});
        // Dated after the vouchers of the 10th, yet the statement still starts with it, as the
        // opening line of the first of May.
        postOpening(company(), CashLedger, 1000, QDate(2026, 5, 15));
        postInCurrency(company(), May10, CashLedger, TuitionLedger, 100, 6, 2, 0.5, JournalVoucherType);
        // Same voucher as the line before, so both rules meet in one row: 100 less 40 is 60, and
        // 60 at the rate of 0.5 gives USD 30.00.
        postInCurrency(company(), May10, CustomerLedger, CashLedger, 40, 6, 2, 0.5, JournalVoucherType);
        // A currency without a row and a cost centre without a row: the line still counts.
        vouchertypes::mdlAccounts::VoucherPosting lost;
        // Built by hand because the helper for foreign currency takes no cost centre. The number 7
        // is given as text in both particulars and narration, and it comes back in the number
        // column.
        lost.vchTypeId = ReceiptVoucherType;
        lost.date = May20;
        lost.drLid = CashLedger;
        lost.crLid = CustomerLedger;
        lost.particulars = QStringLiteral("7");
        lost.narration = QStringLiteral("7");
        lost.amount = 25;
        lost.ccid = MissingCentre;
        lost.currencyId = 9;
        // Currency 9 has no row, so neither a symbol nor an amount at this rate is shown; the
        // currency cell stays empty. The 25 is counted unconverted, which takes the balance from
        // 1060 to 1085.
        lost.conversion = 3;
        post(company(), lost);
        reports::registerWindows();

        frmAccDisplay *window = reports::ShowOnNewWindow([](frmAccDisplay &w) {
            QCOMPARE(reports::FillLedgerCurrency(w, {.ledgerId = CashLedger, .from = May1, .to = May31}),
                     QStringLiteral("CASH"));
        });
        ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(grid.cols(), ccol::Count);
        // The key is the same as that of the plain statement. Nothing on the window tells the two
        // forms apart by it, so Refresh below falls back to the plain form.
        QCOMPARE(window->DisplayType, QStringLiteral("FillLedger"));
        // The totals here stand one row lower than in the plain form: a blank row follows the
        // first separator, and the statement ends with a separator and no blank row.
        QCOMPARE(
            shownRows(grid, CurrencyShown, 2),
            (QStringList{
                QStringLiteral("Ledger |CASH|||||||"),
                QStringLiteral("VchDate|Particulars|VchType|VchNo|CostCentre|Debit|Credit|Balance|Currency"),
                QStringLiteral("01-May-2026|Opening Balance||||1000.00|0.00|1000.00 Dr|"),
                QStringLiteral("10-May-2026|To TUITION FEES,RAVI KUMAR|Journal|6|<main>|60.00|0|1060.00 Dr|USD  30.00"),
                QStringLiteral("20-May-2026|To RAVI KUMAR|Receipt|7||25.00|0.00|1085.00 Dr|"),
                QStringLiteral("---"),
                QStringLiteral("||||||||"),
                QStringLiteral("|||||1085.00|0.00||"),
                QStringLiteral("---"),
                QStringLiteral("||||||Balance|1085.00Dr|"),
                QStringLiteral("---"),
            }));
        // The drill-down reads the ids, whatever the balance column holds.
        QCOMPARE(reports::VoucherRowOf(grid, 5).vchTypeId, JournalVoucherType);
        QCOMPARE(reports::VoucherRowOf(grid, 5).vchId, 6);
        QVERIFY(!reports::VoucherRowOf(grid, 4).opens());

        // Refresh draws the plain statement of the same ledger and period.
        click(*window, frmAccDisplay::Refresh);
        // The grid is the same object but changes its number of columns. Columns left over from
        // the currency form would shift or widen the plain statement.
        QCOMPARE(grid.cols(), col::Count);
        QCOMPARE(
            shownRows(grid, PlainShown, 2),
            shownRows(reports::LedgerStatementRows(company(), plainQuery(CashLedger, May1, May31)).rows, PlainShown));

        // Nothing to show: the heading rows go too, and no totals are drawn.
        frmAccDisplay *empty = reports::ShowOnNewWindow([](frmAccDisplay &w) {
            reports::FillLedgerCurrency(w, {.ledgerId = BankLedger, .from = May1, .to = May31});
        });
        // Only the two blank rows remain. The plain form behaves differently: for a ledger without
        // lines its sheet keeps the title and headings and has totals of 0.00.
        QCOMPARE(empty->msgDetails->rows(), 2);
        QCOMPARE(empty->msgDetails->textMatrix(1, 0), QString());

        // Ledger 0 lists the opening lines, the cost centre and currency columns empty.
        frmAccDisplay *openings = reports::ShowOnNewWindow([](frmAccDisplay &w) {
            reports::FillLedgerCurrency(w, {.ledgerId = 0, .from = May1, .to = May31, .combinationLids = {CashLedger}});
        });
        // Reading starts on row 4, below the blank rows, the title and the headings. As in the
        // plain form, the debit opening of 1000 appears as a credit and the 3 is the ledger's id,
        // with nothing in the two extra columns.
        QCOMPARE(shownRows(*openings->msgDetails, CurrencyShown, 4).mid(0, 1),
                 QStringList{QStringLiteral("15-May-2026|By CASH||3||0.00|1000.00|1000.00 Cr|")});
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // A user kept from a cost centre does not see its lines when none is chosen (as the ledger
    // pick list asks) nor on the ledger-0 listing; a chosen one still narrows the statement.
    void barredCostCentresLeftOut()
    {
        addSchoolLedgers(company());
        postOpening(company(), CashLedger, 1000, SchoolYearStart, MainCentre);
        // The bank's opening lies wholly in the barred centre, so the bank must vanish from the
        // ledger 0 listing while cash stays.
        postOpening(company(), BankLedger, 800, SchoolYearStart, Hostel);
        post(company(), May10, CashLedger, TuitionLedger, 100, ReceiptVoucherType, 1, MainCentre);
        post(company(), May20, CashLedger, TuitionLedger, 60, ReceiptVoucherType, 2, Hostel);
        post(company(), May20, CashLedger, CustomerLedger, 7, ReceiptVoucherType, 3, Annexe);
        // The login has to come before the first window, as the barred centres are those of the
        // user who is logged in when the statement is drawn.
        ReportSchool::logInBarredFrom({Hostel});
        reports::registerWindows();

        frmAccDisplay *window = reports::ShowOnNewWindow(
            [](frmAccDisplay &w) { reports::FillLedger(w, {.ledgerId = CashLedger, .from = May1, .to = May31}); });
        // The call passed no cost centres at all, so this list can only come from the login.
        QCOMPARE(window->costCentreFilter().barred, QList<qint64>{Hostel});
        // The balance runs 1000, 1100, 1107. The receipt of 60 in the hostel is missing from the
        // lines and from the balances alike.
        QCOMPARE(shownRows(*window->msgDetails, PlainShown, 4).mid(0, 3),
                 (QStringList{QStringLiteral("01-May-2026|Opening Balance|||1000.00|0.00|1000.00 Dr"),
                              QStringLiteral("10-May-2026|To TUITION FEES|Receipt|1|100.00|0.00|1100.00 Dr"),
                              QStringLiteral("20-May-2026|To RAVI KUMAR|Receipt|3|7.00|0.00|1107.00 Dr")}));

        frmAccDisplay *chosen = reports::ShowOnNewWindow([](frmAccDisplay &w) {
            reports::FillLedger(w, {.ledgerId = CashLedger, .from = May1, .to = May31, .costCentres = {Annexe}});
        });
        // The main centre's opening of 1000 drops out too, so no opening line is drawn and the
        // receipt of 7 stands first, with a balance of 7 and not 1107.
        QCOMPARE(shownRows(*chosen->msgDetails, PlainShown, 4).mid(0, 1),
                 QStringList{QStringLiteral("20-May-2026|To RAVI KUMAR|Receipt|3|7.00|0.00|7.00 Dr")});

        frmAccDisplay *openings = reports::ShowOnNewWindow(
            [](frmAccDisplay &w) { reports::FillLedger(w, {.ledgerId = 0, .from = May1, .to = May31}); });
        // With no combination given, the openings are not limited to certain ledgers. The
        // separator directly after cash is the proof that the bank's 800 is not listed.
        QCOMPARE(
            shownRows(*openings->msgDetails, PlainShown, 4).mid(0, 2),
            (QStringList{QStringLiteral("01-Apr-2026|By CASH||3|0.00|1000.00|1000.00 Cr"), QStringLiteral("---")}));
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // F6 in the ledger pick list opens the chosen party's statement for the month up to the
    // working date in a report window; its outstanding button opens the bill-wise outstanding
    // of every party.
    void pickListOpensThePartyStatements()
    {
        addSchoolLedgers(company());
        // The pick list lists a party by its group's name.
        company().execute(QStringLiteral("UPDATE tblLedger SET GroupName = ? WHERE LID = ?"),
                          {QStringLiteral("CUSTOMER"), CustomerLedger});
        // Both postings lie in the month before the working date, so both must appear: 900 owed,
        // then 400 paid, leaving 500.
        post(company(), QDate(2026, 8, 20), CustomerLedger, TuitionLedger, 900, JournalVoucherType, 1);
        post(company(), QDate(2026, 9, 1), CashLedger, CustomerLedger, 400, ReceiptVoucherType, 2);
        shell::globalSettings().LoadOnStartup = true;
        // The pick list can open report windows only once they are registered, so this precedes
        // the key presses.
        reports::registerWindows();

        // The host lives on the stack and owns the field, the pick list and the layout created
        // below, so they are destroyed with it and need no delete.
        QWidget host;
        auto *field = new QLineEdit(&host);
        auto *pickList = new vouchertypes::frmLedgerSubWindow(&host);
        auto *layout = new QVBoxLayout(&host);
        layout->addWidget(field);
        layout->addWidget(pickList);
        pickList->FocusControl = field;
        // Loads the list from the company, so it has to follow the postings and the change of the
        // party's group name.
        pickList->cmdREfresh_Click();
        host.resize(900, 600);
        host.show();
        host.activateWindow();
        (void)QTest::qWaitForWindowActive(&host);
        // Focus goes to the search box once the window is up, because the keys that follow are
        // meant for that box.
        pickList->txtItem->setFocus();
        // The customers' list, then the party by the start of its name.
        QTest::keyClick(pickList->txtItem, Qt::Key_F12);
        // The letters narrow the list to the party before F6 acts on it; which statement opens
        // depends on the row chosen at that moment.
        QTest::keyClicks(pickList->txtItem, QStringLiteral("RAV"));
        QTest::keyClick(pickList->txtItem, Qt::Key_F6);

        frmAccDisplay *statement = shownReportWindow();
        QVERIFY(statement);
        QCOMPARE(statement->DisplayType, QStringLiteral("FillLedger"));
        QCOMPARE(statement->LedgerID, CustomerLedger);
        // The period ends on the working date, 15 September, and starts on the same day of the
        // month before.
        QCOMPARE(statement->windowTitle(),
                 QStringLiteral("LEDGER BALANCE :RAVI KUMAR   15/Aug/2026  To   15/Sep/2026"));
        QCOMPARE(shownRows(*statement->msgDetails, PlainShown, 4).mid(0, 2),
                 (QStringList{QStringLiteral("20-Aug-2026|To TUITION FEES|Journal|1|900.00|0.00|900.00 Dr"),
                              QStringLiteral("01-Sep-2026|By CASH|Receipt|2|0.00|400.00|500.00 Dr")}));
        // Removed at once, so that the next search for a shown report window can only find the one
        // the button opens.
        delete statement;

        QTest::mouseClick(pickList->cmdSwapItem, Qt::LeftButton);
        frmAccDisplay *outstanding = shownReportWindow();
        QVERIFY(outstanding);
        // Compared with the module's own constant, so the test follows if the key is renamed.
        QCOMPARE(outstanding->DisplayType, reports::BillWiseDisplayType);
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }
};

TAVRIN_REGISTER_TEST(LedgerStatementTest)

#include "tst_ledgerstatement.moc"
