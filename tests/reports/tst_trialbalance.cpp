/*
 * Runs the trial balance over small sets of books and compares its rows, totals and drawn window
 * with figures worked out by hand. The table of cases posts a few vouchers each and states the
 * exact rows expected. The year tests post a fuller set of books and check the rows against ledger
 * balances or against the arithmetic of the columns. The window test clicks the toolbar as a user
 * would and holds the grid against rows taken straight from TrialBalanceRows. All of them work on
 * the one school the class holds, and the books must be posted before the rows are asked for or a
 * window is opened.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "TrialBalanceBooks.h"

#include "reports/LedgerSums.h"
#include "reports/ReportDrawing.h"
#include "reports/ReportWindows.h"
#include "reports/TrialBalance.h"
#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/RecentList.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/VoucherLines.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using reports::TrialBalanceForm;
using tavrin::reports::frmAccDisplay;
namespace col = reports::TrialBalanceColumn;

namespace {

// The To date shared by the tests and many of the cases; the window captions checked below show it
// as 15-Sep-2026.
const QDate WorkingDay = SchoolWorkingDate;

// A figure as the rows keep it, 0 where there is none.
double figure(const ui::GridRows &rows, int row, int column)
{
    // Reading the number instead of the cell's text keeps the checks free of digit grouping,
    // trailing blanks and the Dr or Cr prefix.
    return rows.value(row, column);
}

// One case of the table: the books, the statement asked for, and what it must show.
struct Case
{
    // A plain C string, since QTest::newRow takes the row's name in that form.
    const char *name;
    // Posts the case's vouchers. It runs inside the test, on the school made for that test, and
    // not when the table is built.
    std::function<void(db::Connection &)> books;
    QDate from;
    QDate to;
    // The cost centres to count; an empty list stands for every cost centre.
    QList<qint64> selected;
    TrialBalanceForm form;
    // True lists the ledgers under their groups. The figures of a condensed case then also hold
    // rows marked with ">", whose amounts stand in the sub columns.
    bool detail;
    // Every row carrying a figure, above the totals, as figureRow gives it.
    QStringList figures;
    // Rows that must be listed whatever their figures.
    QStringList listed;
    // Debit and Credit of the totals row, joined by a bar.
    QString totals;
};

// Electricity of 100 in the indirect expenses and 50 for the annual day in a sub-group of
// theirs, both paid in cash.
void schoolEventsBooks(db::Connection &company)
{
    // The sub-group hangs under the indirect expenses, so a walk that rolled children up into
    // their parent would show 150 on INDIRECT EXPENSE. The cases expect 100 there and 50 on SCHOOL
    // EVENTS.
    addGroup(company, 310, QStringLiteral("SCHOOL EVENTS"), IndirectExpenseGroup, QStringLiteral("InDirect Expense"));
    addLedger(company, {.id = 311, .name = QStringLiteral("ANNUAL DAY"), .groupId = 310});
    // The first ledger is debited and the second credited. The two payments leave cash at 100 + 50
    // = 150 in Credit, which equals the two expense rows together.
    post(company, QDate(2026, 5, 10), ElectricityLedger, CashLedger, 100, PaymentVoucherType, 1);
    post(company, QDate(2026, 5, 11), 311, CashLedger, 50, PaymentVoucherType, 2);
}

// Each centre gets one opening and one voucher, so that neither centre's openings balance by
// themselves. For the main centre the difference is 1000 in Debit against the capital, and for the
// annexe 400 in Credit against the bank.
void openingsMainAndAnnexe(db::Connection &company)
{
    addSchoolLedgers(company);
    // A negative opening is a credit balance and a positive one a debit balance.
    postOpening(company, CapitalLedger, -1000, SchoolYearStart, MainCentre);
    postOpening(company, BankLedger, 400, SchoolYearStart, Annexe);
    // In the main centre Debit is 1000 of difference plus 2500 of cash, and Credit is 2500 of fees
    // plus 1000 of capital: 3500 on both sides.
    post(company, QDate(2026, 5, 10), CashLedger, TuitionLedger, 2500, ReceiptVoucherType, 1, MainCentre);
    // In the annexe Debit is 100 of electricity plus 400 of bank, and Credit is 400 of difference
    // plus 100 of cash: 500 on both sides.
    post(company, QDate(2026, 6, 1), ElectricityLedger, CashLedger, 100, PaymentVoucherType, 2, Annexe);
}

// One opening without a counterpart and one receipt in May. From the year's first day the lone
// credit of 1000 needs a difference of 1000 in Debit, and the totals are 3500. From 1 May the
// opening falls before the period, so the condensed form shows neither it nor the difference, and
// the totals are 2500.
void capitalAndFees(db::Connection &company)
{
    addSchoolLedgers(company);
    postOpening(company, CapitalLedger, -1000, SchoolYearStart);
    post(company, QDate(2026, 5, 10), CashLedger, TuitionLedger, 2500);
}

// Built on the first call and kept for the whole run, so the references and names handed out stay
// valid. Both the data function and the test read it, which lets a row carry nothing but its
// index.
const QList<Case> &cases()
{
    // The fields are given by position, in the order Case declares them; a field added or moved
    // there must be added or moved in each entry. An empty list of expected rows still asserts
    // something: for the figures, that no row above the totals carries one.
    static const QList<Case> all{
        {"a period without lines: groups without amounts, no ledger, totals 0",
         [](db::Connection &company) {
             addSchoolLedgers(company);
             // The only voucher is dated in May and the period is August. The ledgers exist but
             // have no line in it, so the group rows come out with blank amounts, not with 0.00.
             post(company, QDate(2026, 5, 10), CashLedger, TuitionLedger, 2500);
         },
         QDate(2026, 8, 1),
         QDate(2026, 8, 31),
         {},
         TrialBalanceForm::Condensed,
         true,
         {},
         {QStringLiteral("DIRECT INCOME"), QStringLiteral("CURRENT ASSET"), QStringLiteral("     CASH IN HAND")},
         QStringLiteral("0.00|0.00")},
        {"a group whose ledgers net to zero shows zero in Credit, its ledger not listed",
         [](db::Connection &company) {
             addGroup(company, 300, QStringLiteral("HOSTEL FEES"), DirectIncomeGroup, QStringLiteral("Direct Income"));
             addLedger(company, {.id = 301, .name = QStringLiteral("HOSTEL RENT"), .groupId = 300});
             // Cash is debited 300 here and credited 300 by the next voucher. Both groups have
             // lines that net to nothing, so they print 0.00, and they print it in Credit because
             // a zero is not counted as a debit. Detail is on, yet the ledgers behind them stay
             // out of the expected rows.
             post(company, QDate(2026, 5, 10), CashLedger, 301, 300);
             post(company, QDate(2026, 5, 20), 301, CashLedger, 300, PaymentVoucherType, 2);
         },
         SchoolYearStart,
         WorkingDay,
         {},
         TrialBalanceForm::Condensed,
         true,
         {QStringLiteral("     HOSTEL FEES||||0.00"), QStringLiteral("     CASH IN HAND||||0.00")},
         {},
         QStringLiteral("0.00|0.00")},
        {"a sub-group's amount only on its own row",
         schoolEventsBooks,
         SchoolYearStart,
         WorkingDay,
         {},
         TrialBalanceForm::Condensed,
         false,
         {QStringLiteral("INDIRECT EXPENSE||100.00||"), QStringLiteral("     SCHOOL EVENTS||50.00||"),
          QStringLiteral("     CASH IN HAND||||150.00")},
         {},
         QStringLiteral("150.00|150.00")},
        {"the ledgers of a sub-group under their own group in Detail",
         schoolEventsBooks,
         SchoolYearStart,
         WorkingDay,
         {},
         TrialBalanceForm::Condensed,
         true,
         {QStringLiteral("INDIRECT EXPENSE||100.00||"), QStringLiteral("    > electricity charges|100.00|||"),
          QStringLiteral("     SCHOOL EVENTS||50.00||"), QStringLiteral("      > annual day|50.00|||"),
          QStringLiteral("     CASH IN HAND||||150.00"), QStringLiteral("      > cash|||150.00|")},
         {},
         QStringLiteral("150.00|150.00")},
        {"an opening carried at its bill's date counts from the year's first day",
         [](db::Connection &company) {
             addSchoolLedgers(company);
             postOpening(company, CapitalLedger, -1000, SchoolYearStart);
             // This opening carries another date than the capital's. Both must count for the
             // statement to agree: 1000 in Debit against 1000 in Credit cancel out, so no
             // difference row is expected either.
             postOpening(company, CustomerLedger, 1000, BillDateOpening);
         },
         SchoolYearStart,
         WorkingDay,
         {},
         TrialBalanceForm::Condensed,
         false,
         {QStringLiteral("     CUSTOMER||1000.00||"), QStringLiteral("CAPITAL||||1000.00")},
         {},
         QStringLiteral("1000.00|1000.00")},
        {"with movements, such an opening is a debit of the period, not an opening",
         [](db::Connection &company) {
             addSchoolLedgers(company);
             postOpening(company, CapitalLedger, -1000, SchoolYearStart);
             // The same books as in the case above, now with movements. The customer's Opening
             // cell stays blank while Debit shows 1000.00 and Closing Dr 1000.00; the side without
             // an amount prints 0.00.
             postOpening(company, CustomerLedger, 1000, BillDateOpening);
         },
         SchoolYearStart,
         WorkingDay,
         {},
         TrialBalanceForm::Movements,
         false,
         {QStringLiteral("     CUSTOMER||1000.00|0.00|Dr 1000.00"), QStringLiteral("CAPITAL||0.00|1000.00|Cr 1000.00")},
         {},
         QStringLiteral("1000.00|1000.00")},
        {"a period from the year's first day shows the opening difference",
         capitalAndFees,
         SchoolYearStart,
         WorkingDay,
         {},
         TrialBalanceForm::Condensed,
         false,
         {QStringLiteral("OPENING BALANCE DIFF||1000.00||"), QStringLiteral("DIRECT INCOME||||2500.00"),
          QStringLiteral("     CASH IN HAND||2500.00||"), QStringLiteral("CAPITAL||||1000.00")},
         {},
         QStringLiteral("3500.00|3500.00")},
        {"a period after the year's first day has no difference row",
         capitalAndFees,
         QDate(2026, 5, 1),
         WorkingDay,
         {},
         TrialBalanceForm::Condensed,
         false,
         {QStringLiteral("DIRECT INCOME||||2500.00"), QStringLiteral("     CASH IN HAND||2500.00||")},
         {},
         QStringLiteral("2500.00|2500.00")},
        {"with movements the difference stands in Debit or Credit only",
         capitalAndFees,
         SchoolYearStart,
         WorkingDay,
         {},
         TrialBalanceForm::Movements,
         true,
         {QStringLiteral("OPENING BALANCE DIFF||1000.00||"), QStringLiteral("DIRECT INCOME||0.00|2500.00|Cr 2500.00"),
          QStringLiteral("    > tuition fees||0.00          |2500.00          |Cr 2500.00"),
          QStringLiteral("     CASH IN HAND||2500.00|0.00|Dr 2500.00"),
          QStringLiteral("      > cash||2500.00          |0.00          |Dr 2500.00"),
          QStringLiteral("CAPITAL||0.00|1000.00|Cr 1000.00"),
          QStringLiteral("    > capital account||0.00          |1000.00          |Cr 1000.00")},
         {},
         QStringLiteral("3500.00|3500.00")},
        {"the cost-centre selection limits the amounts and the difference (ANNEXE)",
         openingsMainAndAnnexe,
         SchoolYearStart,
         WorkingDay,
         {Annexe},
         TrialBalanceForm::Condensed,
         true,
         {QStringLiteral("OPENING BALANCE DIFF|||400.00|400.00"), QStringLiteral("INDIRECT EXPENSE||100.00||"),
          QStringLiteral("    > electricity charges|100.00|||"), QStringLiteral("     BANK ACCOUNTS||400.00||"),
          QStringLiteral("      > bank account|400.00|||"), QStringLiteral("     CASH IN HAND||||100.00"),
          QStringLiteral("      > cash|||100.00|")},
         {},
         QStringLiteral("500.00|500.00")},
        {"the cost-centre selection limits the amounts and the difference (<main>)",
         openingsMainAndAnnexe,
         SchoolYearStart,
         WorkingDay,
         {MainCentre},
         TrialBalanceForm::Condensed,
         false,
         {QStringLiteral("OPENING BALANCE DIFF||1000.00||"), QStringLiteral("DIRECT INCOME||||2500.00"),
          QStringLiteral("     CASH IN HAND||2500.00||"), QStringLiteral("CAPITAL||||1000.00")},
         {},
         QStringLiteral("3500.00|3500.00")},
        {"a primary group missing is listed as its heading, its children under it",
         [](db::Connection &company) {
             // The row of primary group 5 goes while the groups and ledgers below it stay. LOANS
             // must still be reached with its credit of 1000, or the totals would not agree, and
             // the heading is expected by name although its own row is gone.
             company.execute(QStringLiteral("DELETE FROM tblAccountGroup WHERE AccountGroupID = ?"), {5});
             post(company, QDate(2026, 5, 10), CashLedger, TermLoanLedger, 1000);
         },
         SchoolYearStart,
         WorkingDay,
         {},
         TrialBalanceForm::Condensed,
         false,
         {QStringLiteral("     CASH IN HAND||1000.00||"), QStringLiteral("     LOANS||||1000.00")},
         {QStringLiteral("LONGTERM LIABILITY")},
         QStringLiteral("1000.00|1000.00")},
        {"a ParentID loop is walked once",
         [](db::Connection &company) {
             addGroup(company, 320, QStringLiteral("EVENTS"), IndirectExpenseGroup, QStringLiteral("InDirect Expense"));
             addGroup(company, 321, QStringLiteral("PRIZES"), 320, QStringLiteral("InDirect Expense"));
             addLedger(company, {.id = 322, .name = QStringLiteral("MEDALS"), .groupId = 321});
             // Closes a ring: the indirect expenses now hang under PRIZES, which hangs under
             // EVENTS, which hangs under the indirect expenses. No group of the ring is without a
             // parent, so a walk that started from parentless groups alone would miss all three.
             company.execute(QStringLiteral("UPDATE tblAccountGroup SET ParentID = ? WHERE AccountGroupID = ?"),
                             {321, IndirectExpenseGroup});
             // The shortest loop, a group that is its own parent. It must still be listed as a
             // heading at the top level.
             company.execute(QStringLiteral("UPDATE tblAccountGroup SET ParentID = ? WHERE AccountGroupID = ?"),
                             {DirectIncomeGroup, DirectIncomeGroup});
             // The amount sits on the innermost group of the ring. Were the ring entered twice,
             // PRIZES would appear again and the debit total would exceed the 70 of cash in
             // Credit.
             post(company, QDate(2026, 5, 10), 322, CashLedger, 70, PaymentVoucherType);
         },
         SchoolYearStart,
         WorkingDay,
         {},
         TrialBalanceForm::Condensed,
         false,
         {QStringLiteral("         PRIZES||70.00||"), QStringLiteral("     CASH IN HAND||||70.00")},
         {QStringLiteral("INDIRECT EXPENSE"), QStringLiteral("     EVENTS"), QStringLiteral("DIRECT INCOME")},
         QStringLiteral("70.00|70.00")},
    };
    return all;
}

// Checks a condensed trial balance's rows against the books: the totals agree, and each
// ledger row is the ledger's balance up to the period's end (the books have no line before
// the year but openings).
void checkAgainstLedgerBalances(db::Connection &company, const ui::GridRows &rows,
                                const tavrin::reports::StatementFilter &filter)
{
    // Amounts are compared at two decimals, so that the rounding noise of summed doubles does not
    // count as a difference.
    const int decimals = 2;
    QSet<qint64> seen;
    for (int row = 0; row < rows.count(); ++row) {
        if (rows.text(row, col::Kind) != reports::LedgerKind)
            continue;
        const qint64 ledger = rows.text(row, col::Id).toLongLong();
        // The two sub columns fold into one signed balance, debit positive. A ledger with 2500.00
        // in the credit sub column gives 0 - 2500 = -2500, the sign GetLedgerBalance uses.
        const double shown = figure(rows, row, col::DebitSub) - figure(rows, row, col::CreditSub);
        const std::optional<double> balance = reports::GetLedgerBalance(company, ledger, filter.to, filter.costCentres);
        // A ledger that is listed must have a balance to compare with; a missing one fails the
        // check before it is read.
        QVERIFY2(balance && shell::compareAmount(shown, *balance, decimals) == 0,
                 qPrintable(rows.text(row, 0) + QStringLiteral(" shows %1").arg(shown)));
        // LedgerBalanceAsOn is given no cost centres, so its text can be compared only when the
        // statement is not limited to some of them.
        if (!filter.costCentres.filters()) {
            const QString asOn = vouchertypes::mdlAccounts::LedgerBalanceAsOn(company, ledger, filter.to);
            // Zero falls on the Cr side, as in the statement's own rows. For -2500 the expected
            // text is "2500.00  Cr": the amount without its sign, two blanks, then the side.
            const QString side = shell::compareAmount(shown, 0, decimals) > 0 ? QStringLiteral("Dr")
                                                                              : QStringLiteral("Cr");
            QCOMPARE(asOn,
                     shell::formatWithMask(std::abs(shown), QStringLiteral("#0.00")) + QStringLiteral("  ") + side);
        }
        seen.insert(ledger);
    }
    // Every ledger with a balance is listed.
    for (const qint64 ledger : {CapitalLedger, BankLedger, CashLedger, CustomerLedger, TuitionLedger, LandLedger,
                                ElectricityLedger, PurchaseLedger, SupplierLedger}) {
        const std::optional<double> balance = reports::GetLedgerBalance(company, ledger, filter.to, filter.costCentres);
        if (balance && !shell::isZeroAmount(*balance))
            QVERIFY2(seen.contains(ledger), qPrintable(QString::number(ledger)));
    }
}

// Finds the toolbar's widget for the button's action and clicks that, so the whole path from mouse
// to handler is exercised. A failed QVERIFY leaves this helper alone; the calling test runs on
// with the failure recorded.
void click(frmAccDisplay &window, frmAccDisplay::Button button)
{
    QWidget *widget = window.tlbMain->widgetForAction(window.ToolButton(button));
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// A click on a cost centre of the window's list, which ticks or unticks it.
void clickCostCentre(frmAccDisplay &window, qint64 id)
{
    for (int i = 0; i < window.cboCostCentre->count(); ++i) {
        QListWidgetItem *item = window.cboCostCentre->item(i);
        if (item->data(Qt::UserRole).toLongLong() == id) {
            // The click goes to the viewport, which is what receives the mouse in an item view,
            // and visualItemRect gives its rectangle in the viewport's coordinates.
            QTest::mouseClick(window.cboCostCentre->viewport(), Qt::LeftButton, {},
                              window.cboCostCentre->visualItemRect(item).center());
            return;
        }
    }
    // Reached only when no item carries the id, since a match returns from inside the loop.
    QFAIL("no such cost centre in the list");
}

} // namespace

// The trial balance in both forms over the school's books, on both engines: the walk of the
// group tree, the opening rule and the difference, the cost centres, and the window's drawing,
// Detail, Advanced and Refresh.
class TrialBalanceTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    // Borrowed from the school, so it may be used only between setUp and tearDown.
    db::Connection &company() { return school->company(); }

protected:
    void setUp() override { school = std::make_unique<ReportSchool>(); }
    void tearDown() override
    {
        // The windows are closed while the school and its connection still exist; the school is
        // dropped after them.
        closeReportWindows();
        school.reset();
    }

private Q_SLOTS:
    void edgeCases_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases().at(i).name) << i;
    }

    void edgeCases()
    {
        QFETCH(int, index);
        // A reference into the shared table, which outlives the test.
        const Case &c = cases().at(index);
        c.books(company());

        const ui::GridRows rows = reports::TrialBalanceRows(company(), statementFilter(c.from, c.to, c.selected),
                                                            c.form, c.detail);

        // Compares the whole list, so a row too many, a missing one or a changed order fails as
        // well as a wrong figure.
        QCOMPARE(figureRows(rows), c.figures);
        // The two forms keep their Credit in different columns, so the totals must be read from
        // the one that belongs to the case's form.
        const int creditColumn = c.form == TrialBalanceForm::Condensed ? col::Credit : col::MovementCredit;
        QCOMPARE(totalsRow(rows, creditColumn), c.totals);
        const QStringList listed = labels(rows);
        for (const QString &label : c.listed)
            QVERIFY2(listed.contains(label), qPrintable(label));
        // Each group once, however the tree is tied.
        QSet<QString> groups;
        for (int row = 0; row < rows.count(); ++row) {
            if (rows.text(row, col::Kind) != reports::GroupKind)
                continue;
            // Row ids are unique per group, so a second sighting means the walk came back to a
            // group, as it could in the case with the ParentID loop.
            QVERIFY2(!groups.contains(rows.text(row, col::Id)), qPrintable(rows.text(row, 0)));
            groups.insert(rows.text(row, col::Id));
        }
    }

    // The condensed form's group figures take the company's digit grouping; the ledgers'
    // figures and the totals are written in the amount format alone.
    void digitGrouping()
    {
        // Set before the rows are built, because the grouping goes into their text at that point.
        shell::globalSettings().AmountGroupingMode = 1;
        capitalAndFees(company());

        const ui::GridRows rows = reports::TrialBalanceRows(company(), statementFilter(SchoolYearStart, WorkingDay),
                                                            TrialBalanceForm::Condensed, true);

        // The difference row shows both formats side by side: 1000.00 in its sub column, which
        // Detail fills, and 1,000.00 in Debit.
        QCOMPARE(figureRows(rows),
                 (QStringList{
                     QStringLiteral("OPENING BALANCE DIFF|1000.00|1,000.00||"),
                     QStringLiteral("DIRECT INCOME||||2,500.00"),
                     QStringLiteral("    > tuition fees|||2500.00|"),
                     QStringLiteral("     CASH IN HAND||2,500.00||"),
                     QStringLiteral("      > cash|2500.00|||"),
                     QStringLiteral("CAPITAL||||1,000.00"),
                     QStringLiteral("    > capital account|||1000.00|"),
                 }));
        QCOMPARE(totalsRow(rows, col::Credit), QStringLiteral("3500.00|3500.00"));
    }

    // The year's books from the year's first day balance for every cost centre and for each
    // one, condensed and in Detail alike, and each ledger listed is its balance.
    void yearBooksBalance_data()
    {
        QTest::addColumn<QList<qint64>>("selected");
        QTest::addColumn<QString>("totals");
        // The two centres below add up to more than this total. A group's balances are netted
        // before they go to Debit or Credit, so a debit in one centre and a credit in another
        // offset each other only when the centres are taken together.
        QTest::newRow("every cost centre") << QList<qint64>{} << QStringLiteral("8300.00|8300.00");
        QTest::newRow("<main>") << QList<qint64>{MainCentre} << QStringLiteral("7500.00|7500.00");
        QTest::newRow("ANNEXE") << QList<qint64>{Annexe} << QStringLiteral("4900.00|4900.00");
    }

    void yearBooksBalance()
    {
        QFETCH(QList<qint64>, selected);
        QFETCH(QString, totals);
        postYearBooks(company());
        const auto filter = statementFilter(SchoolYearStart, WorkingDay, selected);

        const ui::GridRows condensed = reports::TrialBalanceRows(company(), filter, TrialBalanceForm::Condensed, false);
        const ui::GridRows detailed = reports::TrialBalanceRows(company(), filter, TrialBalanceForm::Condensed, true);

        QCOMPARE(totalsRow(condensed, col::Credit), totals);
        // Detail adds ledger rows but must not change the totals: the ledgers' amounts stand in
        // the sub columns and are already contained in the group rows.
        QCOMPARE(totalsRow(detailed, col::Credit), totals);
        // Needs the detailed rows, since the condensed ones list no ledger to compare.
        checkAgainstLedgerBalances(company(), detailed, filter);
    }

    // With movements: Opening + Debit - Credit = Closing on every group row, and the Debit
    // and Credit totals agree, from the year's first day and from a later day.
    void movementsAddUp_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QList<qint64>>("selected");
        QTest::addColumn<QString>("totals");
        // Debit and Credit are the full movements here, not the net balance, so the same books
        // give 9200 where the condensed form gives 8300.
        QTest::newRow("year, every cost centre")
            << SchoolYearStart << QList<qint64>{} << QStringLiteral("9200.00|9200.00");
        QTest::newRow("year, ANNEXE") << SchoolYearStart << QList<qint64>{Annexe} << QStringLiteral("4900.00|4900.00");
        QTest::newRow("from June, every cost centre")
            << QDate(2026, 6, 1) << QList<qint64>{} << QStringLiteral("1700.00|1700.00");
        QTest::newRow("from June, <main>")
            << QDate(2026, 6, 1) << QList<qint64>{MainCentre} << QStringLiteral("500.00|500.00");
    }

    void movementsAddUp()
    {
        QFETCH(QDate, from);
        QFETCH(QList<qint64>, selected);
        QFETCH(QString, totals);
        postYearBooks(company());

        const ui::GridRows rows = reports::TrialBalanceRows(company(), statementFilter(from, WorkingDay, selected),
                                                            TrialBalanceForm::Movements, true);

        QCOMPARE(totalsRow(rows, col::MovementCredit), totals);
        int groups = 0;
        for (int row = 0; row < rows.count(); ++row) {
            if (rows.text(row, col::Kind) != reports::GroupKind)
                continue;
            ++groups;
            // Opening and Closing are taken as signed numbers, debit positive, though they are
            // drawn as Dr or Cr. In the books of the next test, cash has 0 + 20 - 70 = -50, drawn
            // as Cr 50.00.
            const double opening = figure(rows, row, col::Opening);
            const double closing = figure(rows, row, col::Closing);
            const double moved = figure(rows, row, col::Debit) - figure(rows, row, col::MovementCredit);
            QVERIFY2(shell::compareAmount(opening + moved, closing) == 0, qPrintable(rows.text(row, 0)));
        }
        // Without this an empty statement would pass, as the loop would have nothing to check.
        QVERIFY(groups > 0);
    }

    // With movements: a balance of zero before the period shows "Cr " and zero; a ledger with
    // an opening but no line in the period is not listed, while its balance counts in its
    // group; a ledger whose period lines net to nothing is listed.
    void movementsOpeningsAndClosings()
    {
        // The two April vouchers cancel out before the period begins on 1 May. Electricity and
        // cash therefore open at Cr 0.00, which differs from the blank Opening of a ledger with no
        // earlier line.
        post(company(), QDate(2026, 4, 10), ElectricityLedger, CashLedger, 100, PaymentVoucherType, 1);
        post(company(), QDate(2026, 4, 20), CashLedger, ElectricityLedger, 100, ReceiptVoucherType, 2);
        // The one voucher that moves a balance for good: electricity closes at Dr 50.00 and cash
        // at Cr 50.00.
        post(company(), QDate(2026, 5, 5), ElectricityLedger, CashLedger, 50, PaymentVoucherType, 3);
        // The bank has an opening and nothing in the period, so BANK ACCOUNTS shows Dr 300.00 at
        // both ends with blank movements and no ledger row below it.
        postOpening(company(), BankLedger, 300, SchoolYearStart);
        // Interest gets 20 in Credit here and 20 in Debit from the next voucher, and is listed
        // although it closes at zero. Cash takes the other sides, so its movements are 20 in Debit
        // and 50 + 20 = 70 in Credit.
        post(company(), QDate(2026, 6, 1), CashLedger, InterestReceivedLedger, 20, ReceiptVoucherType, 4);
        post(company(), QDate(2026, 6, 2), InterestReceivedLedger, CashLedger, 20, PaymentVoucherType, 5);

        const ui::GridRows rows = reports::TrialBalanceRows(company(), statementFilter(QDate(2026, 5, 1), WorkingDay),
                                                            TrialBalanceForm::Movements, true);

        QCOMPARE(figureRows(rows),
                 (QStringList{
                     QStringLiteral("INDIRECT EXPENSE|Cr 0.00|50.00|0.00|Dr 50.00"),
                     QStringLiteral("    > electricity charges|Cr 0.00|50.00          |0.00          |Dr 50.00"),
                     QStringLiteral("INDIRECT INCOME||20.00|20.00|Cr 0.00"),
                     QStringLiteral("    > interest received||20.00          |20.00          |Cr 0.00"),
                     QStringLiteral("     BANK ACCOUNTS|Dr 300.00|||Dr 300.00"),
                     QStringLiteral("     CASH IN HAND|Cr 0.00|20.00|70.00|Cr 50.00"),
                     QStringLiteral("      > cash|Cr 0.00|20.00          |70.00          |Cr 50.00"),
                 }));
        // Debit is 50 + 20 + 20 and Credit is 0 + 20 + 70, taken from the group rows alone; the
        // ledger rows would double both.
        QCOMPARE(totalsRow(rows, col::MovementCredit), QStringLiteral("90.00|90.00"));
    }

    // The group window the drill-down opens: the group's sub-tree with every ledger, the sums
    // of its Debit and Credit, and its balance, as plain numbers.
    void groupWindow()
    {
        postYearBooks(company());
        auto *window = new frmAccDisplay;
        // Detail is released first, so the later check that it is pressed shows that filling the
        // group window turned it on.
        window->SetPressed(frmAccDisplay::Detail, false);

        reports::FillAccountGroup(*window, CurrentAssetGroup, SchoolYearStart, WorkingDay,
                                  QStringLiteral("Current Asset"));

        QCOMPARE(window->DisplayType, QStringLiteral("FillAccountGroup"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Current Asset  01/Apr/2026  To   15-Sep-2026"));
        QVERIFY(window->IsPressed(frmAccDisplay::Detail));
        QVERIFY(!window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        const ui::FlexGrid &grid = *window->msgDetails;
        QVERIFY(grid.colWidth(col::DebitSub) > 0 && grid.colWidth(col::CreditSub) > 0);
        const QStringList rows = gridText(grid);
        // Ten cells: an empty first one, then nine that hold the separator. The join puts eight
        // tabs between the nine, and the prepended tab adds the empty cell in front.
        const QString separator = QStringList(9, reports::SeparatorText()).join(u'\t').prepend(u'\t');
        // The cells run label, debit sub, debit, id, kind, credit sub, credit, an unnamed column,
        // nature and another unnamed one. Groups without an amount are listed with blanks. The sum
        // is 500 + 1500 + 2000 = 4000 in Debit against 0 in Credit, written without decimals, and
        // the balance is their difference.
        QCOMPARE(rows,
                 (QStringList{
                     QStringLiteral("CURRENT ASSET\t\t\t2\tGROUP\t\t\t\tCurrent Asset\t"),
                     QStringLiteral("     CUSTOMER\t\t500.00\t10\tGROUP\t\t\t\tCurrent Asset\t"),
                     QStringLiteral("      > ravi kumar\t500.00\t\t201\tLEDGER\t\t\t\tCurrent Asset\t"),
                     QStringLiteral("     LOANS AND ADVANCES\t\t\t14\tGROUP\t\t\t\tCurrent Asset\t"),
                     QStringLiteral("     BANK ACCOUNTS\t\t1500.00\t16\tGROUP\t\t\t\tCurrent Asset\t"),
                     QStringLiteral("      > bank account\t1500.00\t\t4\tLEDGER\t\t\t\tCurrent Asset\t"),
                     QStringLiteral("     CASH IN HAND\t\t2000.00\t17\tGROUP\t\t\t\tCurrent Asset\t"),
                     QStringLiteral("      > cash\t2000.00\t\t3\tLEDGER\t\t\t\tCurrent Asset\t"),
                     QStringLiteral("     EMPLOYEE\t\t\t20\tGROUP\t\t\t\tCurrent Asset\t"),
                     separator,
                     QStringLiteral("\t\t4000\t\t\t\t0\t\t\t"),
                     separator,
                     QStringLiteral("Balance\t\t4000\t\t\t\t\t\t\t"),
                 }));
        delete window;
    }

    // Through the dispatcher's statement: a new window with the trial balance of the year,
    // its caption, buttons, hidden columns and widths; Detail, Advanced and Refresh switch the
    // forms for the pickers' period.
    void windowDrivenByTheUser()
    {
        postYearBooks(company());
        reports::registerWindows();

        // Switched on before the statement is opened, since the entry among the recent windows is
        // looked for right after.
        shell::globalSettings().ShowRecent = true;
        shell::FillRecent();
        QVERIFY(shell::OpenStatement(
            {.statement = QStringLiteral("TrialBalance"), .from = SchoolYearStart, .to = WorkingDay}));

        frmAccDisplay *window = shownReportWindow();
        QVERIFY(window);
        QVERIFY(test::RecordedRecentWindows().contains(QStringLiteral("\u00ABTrialBalance")));
        QCOMPARE(window->DisplayType, QStringLiteral("TrialBalance"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Trial Balance for 01/Apr/2026 - 15-Sep-2026"));
        QVERIFY(!window->ToolButton(frmAccDisplay::DayBook)->isVisible());
        for (const auto button :
             {frmAccDisplay::Refresh, frmAccDisplay::Detail, frmAccDisplay::Advanced, frmAccDisplay::CostCentre})
            QVERIFY(window->ToolButton(button)->isVisible());
        ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(grid.cols(), col::Count);
        QCOMPARE(grid.textMatrix(0, 1), QStringLiteral("Debit Sub  "));
        // Columns 7 and 9 have no name in the column list and stay hidden with the rest. The id,
        // kind and nature are hidden but filled, because the drill-down reads them from the
        // clicked row.
        for (const int hidden : {col::DebitSub, col::Id, col::Kind, col::CreditSub, 7, col::Nature, 9})
            QCOMPARE(grid.colWidth(hidden), 0);
        const QStringList condensed = gridText(grid);
        QCOMPARE(condensed,
                 rowsText(reports::TrialBalanceRows(company(), statementFilter(SchoolYearStart, WorkingDay),
                                                    TrialBalanceForm::Condensed, false)));
        // The drill-down's columns on a group row.
        const int customers = int(condensed.indexOf(QRegularExpression(QStringLiteral("^     CUSTOMER\t.*")))) + 1;
        QVERIFY(customers > 0);
        QCOMPARE(grid.textMatrix(customers, col::Id), QStringLiteral("10"));
        QCOMPARE(grid.textMatrix(customers, col::Kind), QStringLiteral("GROUP"));
        QCOMPARE(grid.textMatrix(customers, col::Nature), QStringLiteral("Current Asset"));
        QCOMPARE(grid.textMatrix(1, 0), QStringLiteral("OPENING BALANCE DIFF"));
        // The totals stand in the last row but one of the grid.
        QCOMPARE(grid.textMatrix(grid.rows() - 2, col::Debit), QStringLiteral("8300.00"));

        // Once pressed, the button offers the way back, so its text turns to Condensed. The debit
        // sub column opens up and the total stays at 8300.00.
        click(*window, frmAccDisplay::Detail);
        QCOMPARE(window->ToolButton(frmAccDisplay::Detail)->text(), QStringLiteral("Condensed"));
        QVERIFY(grid.colWidth(col::DebitSub) > 0);
        const int ravi = int(gridText(grid).indexOf(QRegularExpression(QStringLiteral("^      > ravi kumar\t.*")))) + 1;
        QVERIFY(ravi > 0);
        QCOMPARE(grid.textMatrix(ravi, col::DebitSub), QStringLiteral("500.00"));
        QCOMPARE(grid.textMatrix(ravi, col::Id), QStringLiteral("201"));
        QCOMPARE(grid.textMatrix(ravi, col::Kind), QStringLiteral("LEDGER"));
        QCOMPARE(grid.textMatrix(grid.rows() - 2, col::Debit), QStringLiteral("8300.00"));

        // Detail is still pressed, so the grid must equal the form with movements and with its
        // ledgers.
        click(*window, frmAccDisplay::Advanced);
        QCOMPARE(grid.textMatrix(0, col::Opening), QStringLiteral("Opening"));
        QCOMPARE(gridText(grid),
                 rowsText(reports::TrialBalanceRows(company(), statementFilter(SchoolYearStart, WorkingDay),
                                                    TrialBalanceForm::Movements, true)));

        // A later period through the pickers: Enter in the To date refreshes.
        window->dtpFrom->setDate(QDate(2026, 6, 1));
        // The click makes the window read its pickers again. Both buttons keep their state, so
        // 1700.00 is the total with movements from June, the same as in movementsAddUp.
        click(*window, frmAccDisplay::Refresh);
        QCOMPARE(window->windowTitle(), QStringLiteral("Trial Balance for 01/Jun/2026 - 15-Sep-2026"));
        QVERIFY(grid.textMatrix(1, 0) != QStringLiteral("OPENING BALANCE DIFF"));
        QCOMPARE(grid.textMatrix(grid.rows() - 2, col::Debit), QStringLiteral("1700.00"));

        // Both switches are released without touching the pickers, so the June period must survive
        // the change of form.
        click(*window, frmAccDisplay::Advanced);
        click(*window, frmAccDisplay::Detail);
        QCOMPARE(grid.textMatrix(0, 1), QStringLiteral("Debit Sub  "));
        QCOMPARE(gridText(grid),
                 rowsText(reports::TrialBalanceRows(company(), statementFilter(QDate(2026, 6, 1), WorkingDay),
                                                    TrialBalanceForm::Condensed, false)));

        // The cost centres the user leaves ticked count at the next Refresh.
        click(*window, frmAccDisplay::CostCentre);
        // Unticks three centres and leaves the annexe ticked. The clicks alone redraw nothing that
        // is checked here; Refresh then has to give the same rows as a filter that names the
        // annexe only.
        for (const qint64 id : {MainCentre, Hostel, Transport})
            clickCostCentre(*window, id);
        click(*window, frmAccDisplay::Refresh);
        QCOMPARE(grid.textMatrix(grid.rows() - 2, col::Debit), QStringLiteral("1200.00"));
        QCOMPARE(gridText(grid),
                 rowsText(reports::TrialBalanceRows(company(), statementFilter(QDate(2026, 6, 1), WorkingDay, {Annexe}),
                                                    TrialBalanceForm::Condensed, false)));
        // The whole run must have raised no message to the user.
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }
};

// The class is declared in a .cpp file and uses Q_OBJECT, so the code moc makes for it is included
// below, after the class it refers to.
TAVRIN_REGISTER_TEST(TrialBalanceTest)

#include "tst_trialbalance.moc"
