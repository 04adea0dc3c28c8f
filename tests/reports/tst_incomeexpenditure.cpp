/*
 * Checks the two-sided account of a school's expenses and incomes, first as computed rows and then
 * as drawn in its report window. Small sets of books are posted to a new school,
 * IncomeExpenditureRows turns them into rows, and entries flattens one side at a time into strings
 * that the case table spells out. The window tests open the account through the shell, press its
 * buttons and compare the grid with rows computed directly from the same books. Books must be
 * posted, and a barred user logged in, before the window opens, because opening already draws the
 * account.
 */
#include "TestCase.h"
#include "TestMain.h"
#include "TwoSidedBooks.h"

#include "reports/IncomeExpenditure.h"
#include "reports/ReportWindows.h"
#include "reports/TwoSidedLayout.h"
#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/FlexGrid.h"
#include "shell/GlobalSettings.h"
#include "shell/RecentList.h"
#include "shell/Registry.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QAction>
#include <QTest>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using tavrin::reports::frmAccDisplay;
namespace col = reports::TwoSidedColumn;

namespace {

// The period of the tests runs from the start of the school year to this day, so a posting one day
// later must not count, while May lies well inside.
const QDate WorkingDay = SchoolWorkingDate;
const QDate May(2026, 5, 10);
// The lengths of both rules are part of what the cases compare: 21 underscores above the total and
// 25 equals signs below it. A change to the drawn rules has to be made here too.
const QString Rule = QString(21, u'_');
const QString DoubleRule = QString(25, u'=');

// The entries of one side of the statement's rows, as "grid row|name|inner|outer|kind|id".
QStringList entries(const ui::GridRows &rows, int first)
{
    // Both sides keep their five cells in the same order, so one reader serves both: first is 0
    // for the expenses and RightSide for the incomes.
    QStringList all;
    for (int row = 0; row < rows.count(); ++row) {
        QStringList cells;
        for (int offset = 0; offset < 5; ++offset)
            cells << rows.text(row, first + offset);
        // Only the name and the two amounts decide whether a row is blank on this side. The sides
        // share their rows, so the shorter one has blanks beside the entries of the longer one.
        if (cells.at(0).trimmed().isEmpty() && cells.at(1).trimmed().isEmpty() && cells.at(2).trimmed().isEmpty())
            continue;
        // Numbers count from 1 because row 0 of the grid holds the headings. Skipped rows leave
        // gaps in the numbers, and the cases rely on that: InDirect Expense on 3 and UPKEEP on 5
        // prove that a free row lies between them.
        all << QString::number(row + 1) + u'|' + cells.join(u'|');
    }
    return all;
}

// Purchases of 500 on credit against the school's tuition fees.
void purchasesAndFees(db::Connection &company, double fees)
{
    addLedgerNamed(company, TuitionLedger, QStringLiteral("TUITION FEES"), DirectIncomeGroup,
                   QStringLiteral("Direct Income"));
    // The purchase stays at 500, so the fees alone choose the side of the excess: fees of 500 give
    // 0, captioned as an excess of expense, and fees of 800 give 300 of income over expense.
    post(company, May, PurchaseLedger, SupplierLedger, 500, 9, 1);
    post(company, May, CashLedger, TuitionLedger, fees, ReceiptVoucherType, 2);
}

// Hostel fees 300 (hostel rent 200, whose ledger names the direct incomes as its group, mess
// charges 100 and laundry netting to nothing) with the library fees 50 in a sub-group; electricity 100 and gardening 30
// in a group of the indirect expenses of its own; interest received 40.
void hostelBooks(db::Connection &company)
{
    // The sums the cases expect: incomes of 300 + 50 + 40 = 390 against expenses of 100 + 30 =
    // 130, which leaves an excess of income of 260.
    addGroup(company, 300, QStringLiteral("HOSTEL FEES"), DirectIncomeGroup, QStringLiteral("Direct Income"));
    addGroup(company, 303, QStringLiteral("LIBRARY FEES"), 300, QStringLiteral("Direct Income"));
    addGroup(company, 320, QStringLiteral("UPKEEP"), IndirectExpenseGroup, QStringLiteral("InDirect Expense"));
    // The ledger sits in group 300 by its id but carries the name Direct Income. Its 200 therefore
    // counts in the 300.00 of HOSTEL FEES, while the detail lists no line for it there, because
    // the ledger lines are matched by the name.
    addLedgerNamed(company, 301, QStringLiteral("HOSTEL RENT"), 300, QStringLiteral("Direct Income"));
    addLedgerNamed(company, 302, QStringLiteral("MESS CHARGES"), 300, QStringLiteral("HOSTEL FEES"));
    addLedgerNamed(company, 304, QStringLiteral("LIBRARY"), 303, QStringLiteral("LIBRARY FEES"));
    addLedgerNamed(company, 305, QStringLiteral("LAUNDRY"), 300, QStringLiteral("HOSTEL FEES"));
    addLedgerNamed(company, 321, QStringLiteral("GARDENING"), 320, QStringLiteral("UPKEEP"));
    post(company, May, CashLedger, 301, 200, ReceiptVoucherType, 1);
    post(company, May, CashLedger, 302, 100, ReceiptVoucherType, 2);
    post(company, May, CashLedger, 304, 50, ReceiptVoucherType, 3);
    post(company, May, ElectricityLedger, CashLedger, 100, PaymentVoucherType, 4);
    post(company, May, 321, CashLedger, 30, PaymentVoucherType, 5);
    post(company, May, CashLedger, InterestReceivedLedger, 40, ReceiptVoucherType, 6);
    // Received one day and paid back the next, so the ledger moves but ends at 0. The detail still
    // has to show it, as "By LAUNDRY" with 0.00.
    post(company, May, CashLedger, 305, 60, ReceiptVoucherType, 7);
    post(company, May.addDays(1), 305, CashLedger, 60, PaymentVoucherType, 8);
}

// Tuition fees of 500 in <main> and 200 in the annexe, and what counts in neither: an
// uncollected cheque and a receipt after the period.
void feesInTwoCentres(db::Connection &company)
{
    addLedgerNamed(company, TuitionLedger, QStringLiteral("TUITION FEES"), DirectIncomeGroup,
                   QStringLiteral("Direct Income"));
    post(company, May, CashLedger, TuitionLedger, 500, ReceiptVoucherType, 1, MainCentre);
    post(company, May, CashLedger, TuitionLedger, 200, ReceiptVoucherType, 2, Annexe);
    // Both amounts are unlike the others so that a wrong count shows at once: the two centres
    // together must give 700, not 1699 with the cheque or 777 with the late receipt.
    post(company, May, BankLedger, TuitionLedger, 999, ReceiptVoucherType, 3, MainCentre, true);
    post(company, WorkingDay.addDays(1), CashLedger, TuitionLedger, 77, ReceiptVoucherType, 4, MainCentre);
}

// One set of books and the account expected of it: which cost centres are barred, whether the
// ledgers are listed, the entries of both sides, and the excess as a number. The excess is
// positive here when income is the larger.
struct Case
{
    // Handed to QTest::newRow as it is, so it has to be a plain string literal.
    const char *name;
    std::function<void(db::Connection &)> books;
    QList<qint64> barred;
    bool detail;
    QStringList left;
    QStringList right;
    double excess;
};

// The three rows that end a side: rule, total and double rule, with the amount in the outer column
// and no name, kind or id. With ruleRow 3 they are grid rows 3, 4 and 5. Each case passes the same
// row for both sides, since the totals must stand level even when one side is shorter.
QStringList closing(int ruleRow, const QString &total)
{
    return {QStringLiteral("%1|||%2||").arg(ruleRow).arg(Rule), QStringLiteral("%1|||%2||").arg(ruleRow + 1).arg(total),
            QStringLiteral("%1|||%2||").arg(ruleRow + 2).arg(DoubleRule)};
}

// The entries are written as entries() prints them, so the row numbers check the layout as much as
// the amounts. In the detailed hostel case the incomes end on row 7, yet both totals wait for the
// excess on row 13 of the expenses.
const QList<Case> &cases()
{
    // Built on the first call and then kept, so the references and names that the data function
    // and the test take from it stay valid.
    static const QList<Case> all{
        {"equal totals: the excess of expense, 0 on the right",
         [](db::Connection &company) { purchasesAndFees(company, 500); },
         {},
         false,
         QStringList{QStringLiteral("2|PURCHASE ACCOUNTS||500.00|GROUP|12")} + closing(3, QStringLiteral("500.00")),
         QStringList{QStringLiteral("1|Direct Income||500.00|GROUP|7"),
                     QStringLiteral("2|Excess of Expense over Income||0.00||")}
             + closing(3, QStringLiteral("500.00")),
         0},
        {"the excess of income takes a row of its own below the last expense",
         [](db::Connection &company) { purchasesAndFees(company, 800); },
         {},
         false,
         QStringList{QStringLiteral("2|PURCHASE ACCOUNTS||500.00|GROUP|12"),
                     QStringLiteral("3|Excess of Income over Expense||300.00||")}
             + closing(4, QStringLiteral("800.00")),
         QStringList{QStringLiteral("1|Direct Income||800.00|GROUP|7")} + closing(4, QStringLiteral("800.00")),
         300},
        {"detail: ledgers by the group name they carry, those netting to nothing too; sub-groups on lines of "
         "their own",
         hostelBooks,
         {},
         true,
         QStringList{QStringLiteral("6|InDirect Expense||100.00|GROUP|9"),
                     QStringLiteral("7|     To ELECTRICITY CHARGES|100.00||LEDGER|22"),
                     QStringLiteral("9|UPKEEP||30.00|GROUP|320"),
                     QStringLiteral("10|     To GARDENING|30.00||LEDGER|321"),
                     QStringLiteral("13|Excess of Income over Expense||260.00||")}
             + closing(14, QStringLiteral("390.00")),
         QStringList{
             QStringLiteral("1|HOSTEL FEES||300.00|GROUP|300"), QStringLiteral("2|     By LAUNDRY|0.00||LEDGER|305"),
             QStringLiteral("3|     By MESS CHARGES|100.00||LEDGER|302"),
             QStringLiteral("4|LIBRARY FEES||50.00|GROUP|303"), QStringLiteral("5|     By LIBRARY|50.00||LEDGER|304"),
             QStringLiteral("6|InDirect Income||40.00|GROUP|1"),
             QStringLiteral("7|     By INTEREST RECEIVED|40.00||LEDGER|51")}
             + closing(14, QStringLiteral("390.00")),
         260},
        {"without detail the indirect expense groups are still a row apart",
         hostelBooks,
         {},
         false,
         QStringList{QStringLiteral("3|InDirect Expense||100.00|GROUP|9"), QStringLiteral("5|UPKEEP||30.00|GROUP|320"),
                     QStringLiteral("7|Excess of Income over Expense||260.00||")}
             + closing(8, QStringLiteral("390.00")),
         QStringList{QStringLiteral("1|HOSTEL FEES||300.00|GROUP|300"),
                     QStringLiteral("2|LIBRARY FEES||50.00|GROUP|303"),
                     QStringLiteral("3|InDirect Income||40.00|GROUP|1")}
             + closing(8, QStringLiteral("390.00")),
         260},
        {"a barred cost centre's lines are left out of groups and ledgers",
         feesInTwoCentres,
         {Annexe},
         true,
         QStringList{QStringLiteral("2|Excess of Income over Expense||500.00||")}
             + closing(3, QStringLiteral("500.00")),
         QStringList{QStringLiteral("1|Direct Income||500.00|GROUP|7"),
                     QStringLiteral("2|     By TUITION FEES|500.00||LEDGER|202")}
             + closing(3, QStringLiteral("500.00")),
         500},
        {"every cost centre for a user barred from none; row 1 free on the left takes the excess",
         feesInTwoCentres,
         {},
         false,
         QStringList{QStringLiteral("1|Excess of Income over Expense||700.00||")}
             + closing(2, QStringLiteral("700.00")),
         QStringList{QStringLiteral("1|Direct Income||700.00|GROUP|7")} + closing(2, QStringLiteral("700.00")),
         700},
    };
    return all;
}

// Fees of 500 and 200 in two cost centres against electricity of 900: an excess of expense.
void yearBooks(db::Connection &company)
{
    // Incomes of 700 against 900 give an excess of expense of 200. Without the annexe only the 500
    // of the main centre is left, so a barred user sees quite another account.
    feesInTwoCentres(company);
    post(company, May, ElectricityLedger, CashLedger, 900, PaymentVoucherType, 9, Annexe);
}

// Nothing is chosen and nothing barred, which the window's grid is compared against when the user
// may see the whole school.
reports::StatementFilter everyCostCentre()
{
    return twoSidedFilter(SchoolYearStart, WorkingDay);
}

} // namespace

// The income and expenditure account on both engines: where each line lands and what it
// shows, the excess, the cost centres, and the window driven through the dispatcher.
class IncomeExpenditureTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    db::Connection &company() { return school->company(); }

    frmAccDisplay *openStatement()
    {
        // The windows are registered before the shell is asked to open one. A refusal by the shell
        // gives a null pointer, which callers check before they touch the grid.
        reports::registerWindows();
        if (!shell::OpenStatement(
                {.statement = QStringLiteral("IncomeExpenditure"), .from = SchoolYearStart, .to = WorkingDay}))
            return nullptr;
        return shownReportWindow();
    }

protected:
    void setUp() override { school = std::make_unique<ReportSchool>(); }
    void tearDown() override
    {
        // Windows close before the school goes, so that none is left open over books that no
        // longer exist.
        closeReportWindows();
        school.reset();
    }

private Q_SLOTS:
    void statement_data()
    {
        // Only the index travels through the data table. A Case holds a std::function and lists,
        // and this way it never has to be stored as a test value.
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases().at(i).name) << i;
    }

    void statement()
    {
        QFETCH(int, index);
        const Case &c = cases().at(index);
        c.books(company());

        const reports::IncomeExpenditureStatement statement = reports::IncomeExpenditureRows(
            company(), twoSidedFilter(SchoolYearStart, WorkingDay, {}, c.barred), c.detail);

        QCOMPARE(entries(statement.rows, 0), c.left);
        QCOMPARE(entries(statement.rows, col::RightSide), c.right);
        // The excess is compared as a number too, since the text in the rows is already rounded to
        // two decimals.
        QCOMPARE(statement.excess, c.excess);
        // The totals are the numbers the cells keep.
        const int totals = statement.rows.count() - 2;
        // The double rule is the last row, so the total is the second from the end. Both sides
        // must hold the same number there, because the excess has been added to the smaller one.
        QCOMPARE(statement.rows.value(totals, col::Outer), statement.rows.value(totals, col::RightSide + col::Outer));
    }

    // Through the dispatcher: a new window with the account of the year, its caption, buttons,
    // columns and rule; Detail lists the ledgers, and the ticked cost centres change nothing.
    void windowDrivenByTheUser()
    {
        yearBooks(company());
        // Recent windows are switched on and filled before the account opens, so that its entry
        // can be looked for afterwards.
        shell::globalSettings().ShowRecent = true;
        shell::FillRecent();

        frmAccDisplay *window = openStatement();
        QVERIFY(window);

        QVERIFY(test::RecordedRecentWindows().contains(QStringLiteral("\u00ABIncome & Expenditure Account")));
        QCOMPARE(window->DisplayType, QStringLiteral("IncomeExpenditure"));
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("Income and Expenditure Account from :01-Apr-2026  To   15-Sep-2026"));
        QVERIFY(!window->ToolButton(frmAccDisplay::DayBook)->isVisible());
        QVERIFY(window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        QVERIFY(window->ToolButton(frmAccDisplay::Detail)->isVisible());
        ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(grid.cols(), col::Count);
        QCOMPARE(grid.textMatrix(0, 0), QStringLiteral("Expenses"));
        QCOMPARE(grid.textMatrix(0, 5), QStringLiteral("Incomes"));
        // Columns 3, 8 and 9 hold the kind of the left side and the kind and id of the right side,
        // which the user does not need to see.
        for (const int hidden : {3, 8, 9})
            QCOMPARE(grid.colWidth(hidden), 0);
        QVERIFY(grid.colWidth(0) > grid.colWidth(1) && grid.colWidth(1) > 0);
        // Column 4 holds the ids of the left side but is not hidden like the others: at 30 twips
        // and painted black it serves as the line between the two sides.
        QCOMPARE(grid.colWidth(4), shell::TwipsToPixels(30));
        for (int row = 1; row < grid.rows(); ++row)
            QCOMPARE(grid.cellBackColor(row, 4), QColor(Qt::black));
        QCOMPARE(gridText(grid), rowsText(reports::IncomeExpenditureRows(company(), everyCostCentre(), false).rows));
        QCOMPARE(grid.textMatrix(3, 5), reports::ExpenseExcessCaption);
        // 900 of electricity less fees of 500 + 200 leaves 200, in the outer amount column of the
        // incomes.
        QCOMPARE(grid.textMatrix(3, 7), QStringLiteral("200.00"));

        pressButton(*window, frmAccDisplay::Detail);
        const QStringList detailed = rowsText(reports::IncomeExpenditureRows(company(), everyCostCentre(), true).rows);
        QCOMPARE(gridText(grid), detailed);
        QCOMPARE(grid.textMatrix(2, 5), QStringLiteral("     By TUITION FEES"));

        pressButton(*window, frmAccDisplay::CostCentre);
        clickCostCentreOf(*window, Annexe);
        pressButton(*window, frmAccDisplay::Refresh);
        // The expected rows were computed for the whole school before the annexe was ticked.
        // Equality shows that the tick is ignored and also that Refresh keeps the detailed view.
        QCOMPARE(gridText(grid), detailed);
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // A clerk kept from the annexe gets no amount of it, in the groups or the ledgers.
    void barredCostCentresLeftOut()
    {
        yearBooks(company());
        // The login comes before the window, so that the first drawing already leaves the annexe
        // out.
        ReportSchool::logInBarredFrom({Annexe});

        frmAccDisplay *window = openStatement();
        QVERIFY(window);
        pressButton(*window, frmAccDisplay::Detail);

        QCOMPARE(gridText(*window->msgDetails),
                 rowsText(reports::IncomeExpenditureRows(
                              company(), twoSidedFilter(SchoolYearStart, WorkingDay, {}, {Annexe}), true)
                              .rows));
        // Row 1 is the group with its outer amount, row 2 the tuition ledger with its inner
        // amount. Both read 500.00, not 700.00, so the 200 of the annexe is missing from both.
        QCOMPARE(window->msgDetails->textMatrix(1, 7), QStringLiteral("500.00"));
        QCOMPARE(window->msgDetails->textMatrix(2, 6), QStringLiteral("500.00"));
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }

    // A read that fails fails the whole statement: the user is told and the grid keeps what it
    // showed, though the groups were read.
    void aFailingReadDrawsNothing()
    {
        yearBooks(company());
        frmAccDisplay *window = openStatement();
        QVERIFY(window);
        const QStringList before = gridText(*window->msgDetails);
        // The detail needs the group name of the ledgers, so renaming that column breaks the
        // detailed read. The window is opened first, since it must already show an account that
        // can be kept.
        company().execute(QStringLiteral("ALTER TABLE tblLedger RENAME COLUMN GroupName TO GroupNameAway"));

        // Proves that the detailed read really throws; without this the unchanged grid below could
        // also mean that the button did nothing.
        QVERIFY_THROWS_EXCEPTION(db::DbError, reports::IncomeExpenditureRows(company(), everyCostCentre(), true));
        pressButton(*window, frmAccDisplay::Detail);

        // Exactly one message: the failure is neither swallowed nor reported twice.
        QCOMPARE(int(school->fixture.messages.takeTexts().size()), 1);
        QCOMPARE(gridText(*window->msgDetails), before);
    }
};

TAVRIN_REGISTER_TEST(IncomeExpenditureTest)

#include "tst_incomeexpenditure.moc"
