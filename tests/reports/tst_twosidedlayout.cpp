/*
 * Posts small sets of books, loads them for a period and draws account groups on a two-sided
 * sheet, then compares each side's rows with expected text. Each entry of the case table brings a
 * books function, a filter and a fill function, which groupTrees uses in that order: post, load,
 * fill. Two further tests write cells by hand to pin down where the next entry lands, and a last
 * one takes the finished rows away. Expected rows read as row number, name, inner amount, outer
 * amount, id and kind, parted by bars.
 */
#include "TestCase.h"
#include "TestMain.h"
#include "TwoSidedBooks.h"

#include "reports/LedgerSums.h"
#include "reports/TwoSidedLayout.h"

#include "platform/db/Connection.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using reports::Side;
using reports::StatementBooks;
using reports::TwoSidedSheet;
namespace col = reports::TwoSidedColumn;

namespace {

const QDate WorkingDay = SchoolWorkingDate;
const QDate May(2026, 5, 10);

// Groups under the indirect expenses: SCHOOL EVENTS (stage hire 20, the annual day netting to
// nothing) with SPORTS below it (football 30), and REPAIRS (painting netting to nothing);
// electricity 100 in the indirect expenses themselves; interest received 40.
void eventsBooks(db::Connection &company)
{
    // SPORTS hangs under 310 and not directly under the indirect expenses, which gives the tree a
    // second level for the indentation and exclusion cases.
    addGroup(company, 310, QStringLiteral("SCHOOL EVENTS"), IndirectExpenseGroup, QStringLiteral("InDirect Expense"));
    addGroup(company, 312, QStringLiteral("SPORTS"), 310, QStringLiteral("InDirect Expense"));
    addGroup(company, 317, QStringLiteral("REPAIRS"), IndirectExpenseGroup, QStringLiteral("InDirect Expense"));
    addLedger(company, {.id = 311, .name = QStringLiteral("ANNUAL DAY"), .groupId = 310});
    addLedger(company, {.id = 315, .name = QStringLiteral("STAGE HIRE"), .groupId = 310});
    addLedger(company, {.id = 314, .name = QStringLiteral("FOOTBALL"), .groupId = 312});
    addLedger(company, {.id = 318, .name = QStringLiteral("PAINTING"), .groupId = 317});
    // The debited ledger comes first and the credited one second, so an expense stands before cash
    // and a receipt has cash first.
    post(company, May, ElectricityLedger, CashLedger, 100, PaymentVoucherType, 1);
    // Paid on one day and received back the next, 50 - 50 leaves ANNUAL DAY at 0: its ledger line
    // is dropped and SCHOOL EVENTS shows stage hire's 20 alone.
    post(company, May, 311, CashLedger, 50, PaymentVoucherType, 2);
    post(company, May.addDays(1), CashLedger, 311, 50, ReceiptVoucherType, 3);
    post(company, May, 315, CashLedger, 20, PaymentVoucherType, 4);
    post(company, May, 314, CashLedger, 30, PaymentVoucherType, 5);
    // These postings cancel, 40 - 40, so the REPAIRS line reads 0.00. A group without postings
    // shows a blank amount instead, as EVENTS does in the loop case.
    post(company, May, 318, CashLedger, 40, PaymentVoucherType, 6);
    post(company, May.addDays(2), CashLedger, 318, 40, ReceiptVoucherType, 7);
    post(company, May, CashLedger, InterestReceivedLedger, 40, ReceiptVoucherType, 8);
}

void openingsBooks(db::Connection &company)
{
    addSchoolLedgers(company);
    // Openings are signed, with credit below zero: capital's -1000 balances the customer's 1000,
    // and the fill's sign of -1 turns it into 1000.00 on the right.
    postOpening(company, CapitalLedger, -1000, SchoolYearStart);
    postOpening(company, CustomerLedger, 1000, BillDateOpening);
}

void electricityInTwoCentres(db::Connection &company)
{
    // Unequal amounts tell the centres apart: 60 means the annexe alone, 100 the main centre
    // alone, and 160 would mean that the filter had let both through.
    post(company, May, ElectricityLedger, CashLedger, 100, PaymentVoucherType, 1, MainCentre);
    post(company, May, ElectricityLedger, CashLedger, 60, PaymentVoucherType, 2, Annexe);
}

using Fill = std::function<void(TwoSidedSheet &, const StatementBooks &)>;

// Sign 1 leaves debit balances positive on the left. An excluded id of 0 leaves no group out,
// while 310 removes SCHOOL EVENTS together with SPORTS.
Fill indirectExpenses(bool detail, qint64 excluded = 0, bool vertical = false)
{
    // Captures by value, because the fill is kept in the static case list and runs after these
    // parameters are gone.
    return [=](TwoSidedSheet &sheet, const StatementBooks &books) {
        sheet.FillAccountGroupPL(books, IndirectExpenseGroup, QStringLiteral("InDirect Expense"), Side::Left, 1, detail,
                                 vertical, 0, excluded);
    };
}

// Runs the earlier fill first, so the incomes meet a sheet that already holds the left side's
// rows. Sign -1 turns income's credit balance positive: the 40 of interest shows as 40.00.
Fill thenIndirectIncomes(Fill before, int searchStart, bool vertical = false)
{
    return [=](TwoSidedSheet &sheet, const StatementBooks &books) {
        before(sheet, books);
        sheet.FillAccountGroupPL(books, IndirectIncomeGroup, QStringLiteral("InDirect Income"), Side::Right, -1, true,
                                 vertical, searchStart);
    };
}

// The detail flag reaches the customers only. Capital is drawn without ledgers, so its cases
// expect a single group line on the right.
Fill customersAndCapital(bool detail)
{
    return [=](TwoSidedSheet &sheet, const StatementBooks &books) {
        sheet.FillAccountGroupPL(books, CustomerGroup, QStringLiteral("Customer"), Side::Left, 1, detail, false, 0);
        sheet.FillAccountGroupPL(books, CapitalGroup, QStringLiteral("Capital"), Side::Right, -1, false, false, 0);
    };
}

// An empty list asserts that nothing was written on that side. Blank rows are skipped, which is
// why each entry carries its row number: incomes searched from 4 begin at row 3. A star marks
// group and heading names; ledger names go without.
struct Case
{
    const char *name;
    std::function<void(db::Connection &)> books;
    reports::StatementFilter filter;
    Fill fill;
    QStringList left;
    QStringList right;
};

// Built on the first call and kept, so an index handed out by groupTrees_data points into the same
// list that groupTrees reads.
const QList<Case> &cases()
{
    const auto year = twoSidedFilter(SchoolYearStart, WorkingDay);
    // A group's amount covers its own ledgers and not those of its sub-groups: in the events books
    // INDIRECT EXPENSE stays at 100.00 although 20 and 30 lie below it. Ledger amounts go to the
    // inner column, group amounts to the outer one.
    static const QList<Case> all{
        {"detail: indentation by the path, ledger prefixes, zero ledgers left out, zero groups 0, "
         "no ledgers below the direct sub-groups",
         eventsBooks,
         year,
         indirectExpenses(true),
         {QStringLiteral("1|*INDIRECT EXPENSE||100.00|9|GROUP"),
          QStringLiteral("2|    > electricity charges|100.00||22|LEDGER"),
          QStringLiteral("3|*     SCHOOL EVENTS||20.00|310|GROUP"),
          QStringLiteral("4|      > stage hire|20.00||315|LEDGER"),
          QStringLiteral("5|*         SPORTS||30.00|312|GROUP"), QStringLiteral("6|*     REPAIRS||0.00|317|GROUP")},
         {}},
        {"an excluded sub-group goes with its own sub-groups",
         eventsBooks,
         year,
         indirectExpenses(false, 310),
         {QStringLiteral("1|*INDIRECT EXPENSE||100.00|9|GROUP"), QStringLiteral("2|*     REPAIRS||0.00|317|GROUP")},
         {}},
        {"the right side fills from the top after a longer left side",
         eventsBooks,
         year,
         thenIndirectIncomes(indirectExpenses(false), 0),
         {QStringLiteral("1|*INDIRECT EXPENSE||100.00|9|GROUP"),
          QStringLiteral("2|*     SCHOOL EVENTS||20.00|310|GROUP"),
          QStringLiteral("3|*         SPORTS||30.00|312|GROUP"), QStringLiteral("4|*     REPAIRS||0.00|317|GROUP")},
         {QStringLiteral("1|*INDIRECT INCOME||40.00|1|GROUP"),
          QStringLiteral("2|    > interest received|40.00||51|LEDGER")}},
        {"a section's search starts one row above its start",
         eventsBooks,
         year,
         thenIndirectIncomes(indirectExpenses(false), 4),
         {QStringLiteral("1|*INDIRECT EXPENSE||100.00|9|GROUP"),
          QStringLiteral("2|*     SCHOOL EVENTS||20.00|310|GROUP"),
          QStringLiteral("3|*         SPORTS||30.00|312|GROUP"), QStringLiteral("4|*     REPAIRS||0.00|317|GROUP")},
         {QStringLiteral("3|*INDIRECT INCOME||40.00|1|GROUP"),
          QStringLiteral("4|    > interest received|40.00||51|LEDGER")}},
        {"the vertical layout writes every entry on the left, one below the other",
         eventsBooks,
         year,
         thenIndirectIncomes(indirectExpenses(false, 0, true), 0, true),
         {QStringLiteral("1|*INDIRECT EXPENSE||100.00|9|GROUP"),
          QStringLiteral("2|*     SCHOOL EVENTS||20.00|310|GROUP"),
          QStringLiteral("3|*         SPORTS||30.00|312|GROUP"), QStringLiteral("4|*     REPAIRS||0.00|317|GROUP"),
          QStringLiteral("5|*INDIRECT INCOME||40.00|1|GROUP"),
          QStringLiteral("6|    > interest received|40.00||51|LEDGER")},
         {}},
        {"a ParentID loop ends",
         [](db::Connection &company) {
             addGroup(company, 320, QStringLiteral("EVENTS"), IndirectExpenseGroup, QStringLiteral("InDirect Expense"));
             addGroup(company, 321, QStringLiteral("PRIZES"), 320, QStringLiteral("InDirect Expense"));
             addLedger(company, {.id = 322, .name = QStringLiteral("MEDALS"), .groupId = 321});
             // Closes the ring: 320 is under the indirect expenses, 321 under 320, and now the
             // indirect expenses under 321. The walk has to stop on coming back to its start,
             // leaving three rows with each group once.
             company.execute(QStringLiteral("UPDATE tblAccountGroup SET ParentID = ? WHERE AccountGroupID = ?"),
                             {321, IndirectExpenseGroup});
             // The 70 on MEDALS shows on PRIZES alone. The two groups above it have no postings of
             // their own, so their amounts stay blank.
             post(company, May, 322, CashLedger, 70, PaymentVoucherType);
         },
         year,
         indirectExpenses(false),
         {QStringLiteral("1|*INDIRECT EXPENSE|||9|GROUP"), QStringLiteral("2|*     EVENTS|||320|GROUP"),
          QStringLiteral("3|*         PRIZES||70.00|321|GROUP")},
         {}},
        {"a missing top group is its bold heading, its sub-groups under it",
         [](db::Connection &company) {
             // Removes just the group's own record. LOANS still has to be found by the parent id
             // it carries, though no record has that id any more.
             company.execute(QStringLiteral("DELETE FROM tblAccountGroup WHERE AccountGroupID = ?"), {5});
             post(company, May, CashLedger, TermLoanLedger, 1000);
         },
         year,
         [](TwoSidedSheet &sheet, const StatementBooks &books) {
             // With the record gone, the heading comes from the name passed here, put in capitals;
             // its amounts, id and kind stay blank.
             sheet.FillAccountGroupPL(books, 5, QStringLiteral("LongTerm Liability"), Side::Right, -1, true, false, 0);
         },
         {},
         {QStringLiteral("1|*LONGTERM LIABILITY||||"), QStringLiteral("2|*     LOANS||1000.00|19|GROUP"),
          QStringLiteral("3|      > term loan|1000.00||79|LEDGER")}},
        {"an opening at a bill's earlier date counts from the year's first day",
         openingsBooks,
         year,
         customersAndCapital(true),
         {QStringLiteral("1|*CUSTOMER||1000.00|10|GROUP"), QStringLiteral("2|      > ravi kumar|1000.00||201|LEDGER")},
         {QStringLiteral("1|*CAPITAL||1000.00|24|GROUP")}},
        {"an opening does not count for a later period",
         openingsBooks,
         twoSidedFilter(QDate(2026, 5, 1), WorkingDay),
         customersAndCapital(true),
         {QStringLiteral("1|*CUSTOMER|||10|GROUP")},
         {QStringLiteral("1|*CAPITAL|||24|GROUP")}},
        {"one cost centre selected",
         electricityInTwoCentres,
         twoSidedFilter(SchoolYearStart, WorkingDay, {Annexe}),
         indirectExpenses(true),
         {QStringLiteral("1|*INDIRECT EXPENSE||60.00|9|GROUP"),
          QStringLiteral("2|    > electricity charges|60.00||22|LEDGER")},
         {}},
        {"a barred cost centre left out",
         electricityInTwoCentres,
         twoSidedFilter(SchoolYearStart, WorkingDay, {}, {Annexe}),
         indirectExpenses(true),
         {QStringLiteral("1|*INDIRECT EXPENSE||100.00|9|GROUP"),
          QStringLiteral("2|    > electricity charges|100.00||22|LEDGER")},
         {}},
    };
    return all;
}

} // namespace

// The group trees of the two-sided statements over books on both engines: what each group and
// ledger line shows and where it lands on its side, and the sheet's rows.
class TwoSidedLayoutTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    db::Connection &company() { return school->company(); }

protected:
    // A new school keeps the cases apart: they reuse ids and voucher numbers, one changes a
    // group's parent and another deletes a group.
    void setUp() override { school = std::make_unique<ReportSchool>(); }
    void tearDown() override { school.reset(); }

private Q_SLOTS:
    void groupTrees_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases().at(i).name) << i;
    }

    void groupTrees()
    {
        QFETCH(int, index);
        const Case &c = cases().at(index);
        c.books(company());
        // Loading has to follow posting, and the filter goes in here: the fill functions receive
        // the loaded books and have no filter of their own.
        const StatementBooks books = StatementBooks::Load(company(), c.filter);

        TwoSidedSheet sheet;
        c.fill(sheet, books);

        const ui::GridRows &rows = sheet.rows();
        QCOMPARE(sideEntries(rows, 0), c.left);
        QCOMPARE(sideEntries(rows, col::RightSide), c.right);
        // The amount cells keep their numbers, the group lines are bold, the sheet ends blank.
        for (int row = 1; row < rows.count(); ++row) {
            for (const int first : {0, int(col::RightSide)}) {
                // The bold check looks at the outer amount cell, so the heading of a missing
                // group, which has no kind, must be plain there even though its name carries the
                // star.
                const bool group = rows.text(row, first + col::Kind) == QStringLiteral("GROUP");
                QCOMPARE(rows.bold(row, first + col::Outer), group);
                for (const int amount : {col::Inner, col::Outer})
                    if (!rows.text(row, first + amount).isEmpty())
                        QCOMPARE(rows.value(row, first + amount), rows.text(row, first + amount).toDouble());
            }
        }
        QVERIFY(isBlankRow(rows, rows.count() - 1));
    }

    // The row below a side's last name, a row appended each time; a side taken to its last row
    // gets a row of its own rather than its last entry overwritten.
    void lastFilledRowAndFullSide()
    {
        // A new sheet has two rows, the heading in row 0 and a free row 1. The call returns 1 and
        // appends a row, which makes 3.
        TwoSidedSheet sheet;
        QCOMPARE(sheet.GetLastFilledRow(Side::Left), 1);
        QCOMPARE(sheet.rows().count(), 3);

        // Row 1 stays empty on the left, yet the answer is 3: the last name counts, not the first
        // gap. The right side is measured by itself and gives 2.
        sheet.rows().setText(2, 0, QStringLiteral("FEES"));
        sheet.rows().setText(1, col::RightSide, QStringLiteral("SALARY"));
        QCOMPARE(sheet.GetLastFilledRow(Side::Left), 3);
        QCOMPARE(sheet.GetLastFilledRow(Side::Right), 2);
        QCOMPARE(sheet.rows().count(), 5);

        // This is row 4 of five. With BOOKS in 3, TAX in 1 and FEES in 2 the left side is full, so
        // the search returns 5 and the sheet grows from 5 rows to 7.
        const int last = sheet.rows().count() - 1;
        sheet.rows().setText(last, 0, QStringLiteral("RENT"));
        sheet.rows().setText(3, 0, QStringLiteral("BOOKS"));
        sheet.rows().setText(1, 0, QStringLiteral("TAX"));
        QCOMPARE(sheet.FindPosition(Side::Left, false, 0), last + 1);
        QCOMPARE(sheet.rows().text(last, 0), QStringLiteral("RENT"));
        QCOMPARE(sheet.rows().count(), last + 3);
        // The right side still takes its first free row, the same until it is written on, and
        // a search from further down starts there; the vertical layout searches the left.
        QCOMPARE(sheet.FindPosition(Side::Right, false, 0), 2);
        QCOMPARE(sheet.FindPosition(Side::Right, false, 0), 2);
        // An amount without a name is enough to make the row taken, so the next search moves on to
        // row 3.
        sheet.rows().setText(2, col::RightSide + col::Outer, QStringLiteral("5.00"));
        QCOMPARE(sheet.FindPosition(Side::Right, false, 0), 3);
        // Start 5 means searching from row 4, so the free row 3 is passed over. The next call,
        // with 0, shows that the start is not remembered.
        QCOMPARE(sheet.FindPosition(Side::Right, false, 5), 4);
        QCOMPARE(sheet.FindPosition(Side::Right, false, 0), 3);
        QCOMPARE(sheet.FindPosition(Side::Right, true, 0), last + 1);
    }

    // A search starting below the sheet's end (a statement drawn after another left its start
    // further down) takes the sheet's last row while it is free, so the side fills from row 1;
    // once the sheet has grown past the start, the search runs from there.
    void searchStartPastTheEnd()
    {
        TwoSidedSheet sheet;
        // Start 5 would mean row 4, which a new sheet does not have. Filling each returned row
        // before the next call moves the answer on by one: 1, 2, 3, 4, 5.
        QCOMPARE(sheet.FindPosition(Side::Left, false, 5), 1);
        sheet.rows().setText(1, 0, QStringLiteral("CAPITAL"));
        QCOMPARE(sheet.FindPosition(Side::Left, false, 5), 2);
        sheet.rows().setText(2, 0, QStringLiteral("CURRENT LIABILITY"));
        QCOMPARE(sheet.FindPosition(Side::Left, false, 5), 3);
        sheet.rows().setText(3, 0, QStringLiteral("SUPPLIER"));
        QCOMPARE(sheet.FindPosition(Side::Left, false, 5), 4);
        sheet.rows().setText(4, 0, QStringLiteral("LOANS"));
        QCOMPARE(sheet.FindPosition(Side::Left, false, 5), 5);
        // Row 1 is free on the right, but lies above the start.
        QCOMPARE(sheet.FindPosition(Side::Right, false, 5), 4);
    }

    // The rows handed to the grid start below the heading, with their numbers and looks.
    void takeRows()
    {
        eventsBooks(company());
        TwoSidedSheet sheet;
        // The loaded books are a temporary that ends with this statement, so the sheet must hold
        // its own texts and numbers by then.
        sheet.FillAccountGroupPL(StatementBooks::Load(company(), twoSidedFilter(SchoolYearStart, WorkingDay)),
                                 IndirectExpenseGroup, QStringLiteral("InDirect Expense"), Side::Left, 1, false, false,
                                 0);
        // Read before the take, which leaves the sheet without rows.
        const int count = sheet.rows().count();

        const ui::GridRows rows = sheet.takeRows();

        QCOMPARE(rows.count(), count - 1);
        QCOMPARE(rows.text(0, 0), QStringLiteral("INDIRECT EXPENSE"));
        QVERIFY(rows.bold(0, 0));
        QCOMPARE(rows.value(0, col::Outer), 100.0);
        // Sheet row 4, REPAIRS, is row 3 after the take. Its postings net to nothing, and the cell
        // must still hold a number: zero is not the same as empty.
        QVERIFY(rows.hasValue(3, col::Outer));
        QCOMPARE(rows.text(3, col::Id), QStringLiteral("317"));
        QCOMPARE(sheet.rows().count(), 0);
    }
};

TAVRIN_REGISTER_TEST(TwoSidedLayoutTest)

#include "tst_twosidedlayout.moc"
