/*
 * Checks the school fee reports end to end: user-wise receipt lists, fee-head totals in a window
 * and on paper, and pending dues by due date. setUp builds a fresh school database with one extra
 * receipt, and data-driven tests turn a Filters row into FeeListCriteria, run a report function
 * and compare the window's grid as text lines joined by bars. Paper tests swap in a previewer that
 * prints to a PDF and search its text. Expected figures depend on the fixture's receipts, so
 * changing one receipt moves several totals. tearDown removes the previewer and demands that no
 * user message is left unread.
 */
#include "FeeReportSchool.h"
#include "TestCase.h"
#include "TestMain.h"

#include "schoolreports/selectors/FeeReportLists.h"

#include "platform/db/Connection.h"
#include "platform/print/ReportLayout.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/GlobalSettings.h"

#include <QApplication>
#include <QPdfDocument>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <optional>

using namespace tavrin;
using namespace tavrin::test::feereports;
using reports::frmAccDisplay;
using schoolreports::FeeListCriteria;

namespace {

// Only receipt 6 may use these two cost centres: the tests that filter on them expect its lines
// and no others. Annexe, used by its third line, comes from the shared fixture and stays outside
// the filter.
inline constexpr qint64 Hostel = 3;
inline constexpr qint64 Canteen = 5;
// The apostrophe is the point of this name: pasted unescaped into SQL text it would end the string
// literal, so lists filtered by this user work only if the name is handled properly.
const QString DSouza = QStringLiteral("D'Souza");

// Receipt 6, taken by D'Souza on 20-Jul-2021 in cash from Bindu: TUITION 300 due Aug/2021 on
// HOSTEL, LIBRARY 200 without a due month on CANTEEN, LAB 75 due Aug/2021 on ANNEXE.
void addDSouzasReceipt(db::Connection &company)
{
    insert(company, "tblCostCentre", {{"CCID", Hostel}, {"CCName", "HOSTEL"}});
    insert(company, "tblCostCentre", {{"CCID", Canteen}, {"CCName", "CANTEEN"}});
    receipt(company, 6, QDate(2021, 7, 20), Bindu, BScClass, QStringLiteral("CASH"),
            {{Tuition, 300, "Aug/2021", Hostel}, {Library, 200, "", Canteen}, {Lab, 75, "Aug/2021", Annexe}});
    // receipt() is given no user, so the name is set afterwards, as a bound value because of its
    // apostrophe. The later user filters and the consolidated split between ADMIN and D'Souza
    // depend on it.
    company.execute(QStringLiteral("UPDATE tblFeesReceipt SET UserName = ? WHERE VchID = ?"), {DSouza, 6});
    // Fees and TotalAmount are separate columns in the lists; with both detail columns equal,
    // receipt 6 is expected to show 575.00 in each.
    company.execute(QStringLiteral("UPDATE tblFeesReceiptDetails SET Fees = Amount WHERE VchID = ?"), {6});
    // The fine sits on the TUITION line alone. A filter that keeps that line keeps the 10.00, and
    // one that drops it would lose the fine.
    company.execute(QStringLiteral("UPDATE tblFeesReceiptDetails SET FinePaid = ? WHERE VchID = ? AND FeesID = ?"),
                    {10.0, 6, Tuition});
}

// Criteria for the whole term, 1 June to 30 September 2021, with no user, class or cost centre
// set. listText is only the wording for the title; the user filter itself is userName, left empty
// here.
FeeListCriteria term(const QString &mop = QStringLiteral("All"))
{
    FeeListCriteria c;
    c.fromDate = TermStart;
    c.toDate = TermEnd;
    c.mop = mop;
    c.listText = QStringLiteral("<All Users>");
    return c;
}

// One data row's deviations from the whole term. The rows use designated initialisers, which must
// follow the declaration order, so reordering these members breaks rows such as the one that sets
// both mop and from.
struct Filters
{
    QString mop = QStringLiteral("All");
    QString user;
    QList<qint64> costCentres;
    QDate from = TermStart;
    QDate to = TermEnd;
};

FeeListCriteria criteriaOf(const Filters &f)
{
    FeeListCriteria c = term(f.mop);
    c.userName = f.user;
    // An empty user means no user filter, and then the "<All Users>" wording from term() must
    // stay. With a user set, the title shows that name instead.
    if (!f.user.isEmpty())
        c.listText = f.user;
    c.costCentres = f.costCentres;
    c.fromDate = f.from;
    c.toDate = f.to;
    return c;
}

QStringList headings(const ui::FlexGrid &grid)
{
    return gridRows(grid).first().split(u'|');
}

// The rows between the heading and the totals' separator.
QStringList dataRows(const ui::FlexGrid &grid)
{
    // Works from the bottom up: drops the heading, then strips rows until the last one holds
    // "Total:", then removes that row and the separator above it. A grid without a total row comes
    // back as an empty list, the same as a report without data, so callers also compare
    // totalRow().
    QStringList rows = gridRows(grid).mid(1);
    while (!rows.isEmpty() && !rows.last().contains(QLatin1String("Total:")))
        rows.removeLast();
    if (!rows.isEmpty())
        rows.removeLast(); // Total:
    if (!rows.isEmpty())
        rows.removeLast(); // separator
    return rows;
}

// Returns the first row that contains the word, or an empty string when there is none, which then
// fails the comparison with the expected total.
QString totalRow(const ui::FlexGrid &grid)
{
    for (const QString &row : gridRows(grid))
        if (row.contains(QLatin1String("Total:")))
            return row;
    return {};
}

} // namespace

// Lets a Filters travel through addColumn and QFETCH as a QVariant. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace although the type lives inside it.
Q_DECLARE_METATYPE(Filters)

class FeeReportListsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<FeeReportSchool> school;

protected:
    void setUp() override
    {
        school = std::make_unique<FeeReportSchool>();
        addDSouzasReceipt(company());
    }
    void tearDown() override
    {
        // Some tests install a previewer that captures their local variables by reference. It must
        // not outlive them, and closingThePreviewIsHeard needs the ordinary preview dialog.
        print::setReportPreviewer(nullptr);
        // A message the test did not expect fails it here. A test that does expect one has to
        // remove it first with takeTexts(), as pendingWithoutTheViewFails does.
        QCOMPARE(school->shell.messages.texts(), QStringList());
        school.reset();
    }
    // Valid only between setUp and tearDown, while school holds an object.
    db::Connection &company() { return school->company(); }

private Q_SLOTS:
    void userWiseLists_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<Filters>("filters");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("total");

        // The receipt rows below are shared by several cases. Their expected order is by receipt
        // date, not number: 1, 3, 5 in June, then 2 and 6 in July. The comparison is
        // order-sensitive, so a changed sort fails.
        const QString arunJun =
            "1|10-Jun-2021|10-Jun-2021|101|Arun K Nair|BSc(21/22)|SEM 1|900.00|0.00|0.00|0.00|900.00|";
        const QString arunJul =
            "2|12-Jul-2021|12-Jul-2021|101|Arun K Nair|BSc(21/22)|SEM 1|900.00|0.00|0.00|0.00|900.00|";
        const QString bindu =
            "3|15-Jun-2021|15-Jun-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|1500.00|0.00|0.00|0.00|1500.00|";
        const QString chitra =
            "5|18-Jun-2021|18-Jun-2021|103|Chitra  Das|BCom(21/22)|SEM 1|400.00|0.00|0.00|0.00|400.00|";
        const QString dsouza =
            "6|20-Jul-2021|20-Jul-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|575.00|10.00|0.00|0.00|575.00|";
        const QString receipts = "User Wise Fees Receipt";

        // 900 + 1500 + 400 + 900 + 575 = 4275. The fine of 10 has its own column and is not added
        // to TotalAmount, and the cancelled receipt 4 is left out.
        QTest::newRow("every user and mode")
            << receipts << Filters{} << "User Wise Fees Receipt : <All Users> MOP: All"
            << QStringList{arunJun, bindu, chitra, arunJul, dsouza} << "Total:|||||||4275.00|10.00|0.00|0.00|4275.00|";
        // The blanks around the word must not turn it into a payment mode to match. The title
        // keeps them as given, hence two blanks after "MOP:".
        QTest::newRow("' All ' adds no payment condition")
            << receipts << Filters{.mop = " All "} << "User Wise Fees Receipt : <All Users> MOP:  All "
            << QStringList{arunJun, bindu, chitra, arunJul, dsouza} << "Total:|||||||4275.00|10.00|0.00|0.00|4275.00|";
        // Arun's July receipt is the one not paid in cash: 4275 - 900 = 3375.
        QTest::newRow("cash") << receipts << Filters{.mop = "CASH"} << "User Wise Fees Receipt : <All Users> MOP: CASH"
                              << QStringList{arunJun, bindu, chitra, dsouza}
                              << "Total:|||||||3375.00|10.00|0.00|0.00|3375.00|";
        QTest::newRow("a name with an apostrophe")
            << receipts << Filters{.user = DSouza} << "User Wise Fees Receipt : D'Souza MOP: All" << QStringList{dsouza}
            << "Total:|||||||575.00|10.00|0.00|0.00|575.00|";
        // Amounts are summed over matching lines, not whole receipts: TUITION 300 and LIBRARY 200
        // remain and LAB 75 on ANNEXE drops out. The fine stays because it belongs to the TUITION
        // line.
        QTest::newRow("the lines of cost centres 3 and 5")
            << receipts << Filters{.costCentres = {Hostel, Canteen}} << "User Wise Fees Receipt : <All Users> MOP: All"
            << QStringList{"6|20-Jul-2021|20-Jul-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|500.00|10.00|0.00|0.00|500.00|"}
            << "Total:|||||||500.00|10.00|0.00|0.00|500.00|";
        // The period is that of the lines' due months ("July/2021" read as July): LIBRARY, due
        // in no month, and the cancelled receipt are left out.
        QTest::newRow("by due month")
            << "User Wise Fees Receipt Due Date" << Filters{.from = QDate(2021, 7, 1)}
            << "User Wise Fees Receipt : <All Users>    MOP : All     DueDate: 01-Jul-2021 To 30-Sep-2021"
            << QStringList{arunJul,
                           "6|20-Jul-2021|20-Jul-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|375.00|10.00|0.00|0.00|375.00|"}
            << "Total:|||||||1275.00|10.00|0.00|0.00|1275.00|";
        // A due month counts as its first day. July is 1 July, before 2 July, so receipt 2
        // disappears, while the two August lines of receipt 6 remain: 300 + 75 = 375.
        QTest::newRow("by due month, a period that starts after the first")
            << "User Wise Fees Receipt Due Date" << Filters{.from = QDate(2021, 7, 2), .to = QDate(2021, 8, 31)}
            << "User Wise Fees Receipt : <All Users>    MOP : All     DueDate: 02-Jul-2021 To 31-Aug-2021"
            << QStringList{"6|20-Jul-2021|20-Jul-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|375.00|10.00|0.00|0.00|375.00|"}
            << "Total:|||||||375.00|10.00|0.00|0.00|375.00|";
        // This list has no Semester or Fees column, so its rows are two fields shorter and the
        // cancelled 1000.00 shows under TotalAmount alone.
        QTest::newRow("cancelled")
            << "User Wise Fees Receipt Cancelled" << Filters{}
            << "User Wise Cancelled Fees Receipt : <All Users> MOP: All"
            << QStringList{"4|20-Jun-2021|31-Jul-2021|102|Bindu  Menon|BSc(21/22)|0.00|0.00|0.00|1000.00|"}
            << "Total:||||||0.00|0.00|0.00|1000.00|";
        // Without a matching receipt the list still succeeds and ends in a total row of zeros.
        QTest::newRow("cancelled, another user") << "User Wise Fees Receipt Cancelled" << Filters{.user = DSouza}
                                                 << "User Wise Cancelled Fees Receipt : D'Souza MOP: All"
                                                 << QStringList{} << "Total:||||||0.00|0.00|0.00|0.00|";
        // One line per user: ADMIN has receipts 1, 2, 3 and 5, so 900 + 900 + 1500 + 400 = 3700,
        // and D'Souza has receipt 6.
        QTest::newRow("consolidated")
            << "Consolidated User Wise Fees Receipt" << Filters{}
            << "User Wise Fees Receipt Consolidated: <All Users> From : 01-Jun-2021 To : 30-Sep-2021 MOP: All"
            << QStringList{"ADMIN|3700.00|0.00|0.00|0.00|3700.00|", "D'Souza|575.00|10.00|0.00|0.00|575.00|"}
            << "Total:|4275.00|10.00|0.00|0.00|4275.00|";
        // Both conditions apply together. Of the July receipts, number 2 is not cash, so ADMIN has
        // nothing left and gets no line at all rather than a line of zeros.
        QTest::newRow("consolidated, cash in July")
            << "Consolidated User Wise Fees Receipt" << Filters{.mop = "CASH", .from = QDate(2021, 7, 1)}
            << "User Wise Fees Receipt Consolidated: <All Users> From : 01-Jul-2021 To : 30-Sep-2021 MOP: CASH"
            << QStringList{"D'Souza|575.00|10.00|0.00|0.00|575.00|"} << "Total:|575.00|10.00|0.00|0.00|575.00|";
    }
    void userWiseLists()
    {
        QFETCH(QString, node);
        QFETCH(Filters, filters);
        QFETCH(QString, title);
        QFETCH(QStringList, rows);
        QFETCH(QString, total);

        frmAccDisplay *window = school->open();
        // Hidden first, so that the visibility check further down proves the report function
        // brought the toolbar back. In Qt isVisible() also needs the window around it to be shown.
        window->tlbMain->setVisible(false);
        QVERIFY(schoolreports::IsUserWiseReceiptNode(node));
        QVERIFY(schoolreports::ShowUserWiseReceipts(*window, node, criteriaOf(filters)));
        const ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(window->DisplayType, node + QStringLiteral("frmFeesReport"));
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(dataRows(grid), rows);
        QCOMPARE(totalRow(grid), total);
        QVERIFY(window->tlbMain->isVisible());
        // The name is the widest column; the grid's own empty column stays hidden.
        QVERIFY(grid.colWidth(node.startsWith(QLatin1String("Consolidated")) ? 0 : 4) > grid.colWidth(1));
        QCOMPARE(grid.colWidth(grid.cols() - 1), 0);
    }

    // A receipt date kept with a time of day (as older stores kept them) shows the date alone.
    void receiptDatesShowWithoutTheirTime()
    {
        // Both dates get a time of 10:30, since the list shows both columns and each has to drop
        // it.
        company().execute(
            QStringLiteral("UPDATE tblFeesReceipt SET VchDate = ?, FeesDate = ? WHERE VchID = ?"),
            {QDateTime(QDate(2021, 7, 20), QTime(10, 30)), QDateTime(QDate(2021, 7, 20), QTime(10, 30)), 6});
        frmAccDisplay *window = school->open();
        FeeListCriteria c = term();
        // Narrows the list to receipt 6, the one just changed, so a single row is expected.
        c.userName = DSouza;
        QVERIFY(schoolreports::ShowUserWiseReceipts(*window, QStringLiteral("User Wise Fees Receipt"), c));
        QCOMPARE(
            dataRows(*window->msgDetails),
            QStringList{"6|20-Jul-2021|20-Jul-2021|102|Bindu  Menon|BSc(21/22)|SEM 1|575.00|10.00|0.00|0.00|575.00|"});
    }

    // The headings the lists show in place of the query's column names.
    void userWiseHeadings_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("headings");
        const QString receipts = "VchNo|VchDate|FeesDate|AdmissionNo|StudentName|ClassName|Semester|Fees|Fine|"
                                 "Concession|Discount|TotalAmount|";
        QTest::newRow("receipts") << "User Wise Fees Receipt" << receipts;
        QTest::newRow("by due month") << "User Wise Fees Receipt Due Date" << receipts;
        // Semester and Fees are absent here, but StudentName keeps index 4, which the width check
        // in userWiseLists relies on.
        QTest::newRow("cancelled") << "User Wise Fees Receipt Cancelled"
                                   << "VchNo|VchDate|FeesDate|AdmissionNo|StudentName|ClassName|Fine|Concession|"
                                      "Discount|TotalAmount|";
        // "Fees" stands twice on purpose of the comparison: the second one heads the last column,
        // where the other lists say TotalAmount. Looking up a column by its heading would
        // therefore be ambiguous.
        QTest::newRow("consolidated") << "Consolidated User Wise Fees Receipt"
                                      << "User|Fees|Fine|Concession|Discount|Fees|";
    }
    void userWiseHeadings()
    {
        QFETCH(QString, node);
        QFETCH(QString, headings);
        frmAccDisplay *window = school->open();
        QVERIFY(schoolreports::ShowUserWiseReceipts(*window, node, term()));
        QCOMPARE(gridRows(*window->msgDetails).first(), headings);
    }

    // The fee-head totals in the report window: one line per fee head with its count, the
    // payment condition in both its places (bound, each time), the key and the title in
    // capitals; an empty period keeps the headings and a total line.
    void feeHeadTotalsInTheReportWindow_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<Filters>("filters");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("total");

        const QString node = "Fees Head wise Receipt";
        // Count is the number of receipt lines, not of receipts. TUITION has five: 900 + 900 +
        // 1000 + 400 + 300 = 3500; LIBRARY has 500 + 200. Receipt 3 thus counts under two heads.
        QTest::newRow("every mode") << node << Filters{.mop = " All "}
                                    << QStringList{"LAB|1.00|75.00|", "LIBRARY|2.00|700.00|", "TUITION|5.00|3500.00|"}
                                    << "Total:|8.00|4275.00|";
        // Arun's July TUITION line is not cash, so one line and 900 go: 5 becomes 4 and 3500
        // becomes 2600.
        QTest::newRow("cash") << node << Filters{.mop = "CASH"}
                              << QStringList{"LAB|1.00|75.00|", "LIBRARY|2.00|700.00|", "TUITION|4.00|2600.00|"}
                              << "Total:|7.00|3375.00|";
        // LAB has no line on these cost centres and vanishes from the list instead of showing a
        // zero.
        QTest::newRow("cost centres 3 and 5")
            << node << Filters{.costCentres = {Hostel, Canteen}}
            << QStringList{"LIBRARY|1.00|200.00|", "TUITION|1.00|300.00|"} << "Total:|2.00|500.00|";
        QTest::newRow("user-wise, D'Souza")
            << "Fees Head wise Receipt User Wise" << Filters{.user = DSouza}
            << QStringList{"LAB|1.00|75.00|", "LIBRARY|1.00|200.00|", "TUITION|1.00|300.00|"} << "Total:|3.00|575.00|";
        QTest::newRow("an empty period") << node << Filters{.from = QDate(2022, 1, 1), .to = QDate(2022, 1, 31)}
                                         << QStringList{} << "Total:|0.00|0.00|";
    }
    void feeHeadTotalsInTheReportWindow()
    {
        QFETCH(QString, node);
        QFETCH(Filters, filters);
        QFETCH(QStringList, rows);
        QFETCH(QString, total);

        frmAccDisplay *window = school->open();
        QVERIFY(schoolreports::IsFeeHeadTotalsNode(node));
        const FeeListCriteria c = criteriaOf(filters);
        QVERIFY(schoolreports::ShowFeeHeadTotals(*window, node, c));
        const ui::FlexGrid &grid = *window->msgDetails;
        // The key is built the other way round from the user-wise lists: here the prefix comes
        // first and the node last.
        QCOMPARE(window->DisplayType, QStringLiteral("FeesReport") + node);
        // The expected title is built with the C locale, so month names stay English whatever the
        // machine's settings: 1 June gives "01-JUN-2021". The two blanks after FROM belong to the
        // title, and a mode of " All " keeps its blanks as " ALL ".
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("FEES REPORT ON HEADING WISE FROM  %1 TO %2 MOP: %3")
                     .arg(QLocale::c().toString(c.fromDate, QStringLiteral("dd-MMM-yyyy")).toUpper(),
                          QLocale::c().toString(c.toDate, QStringLiteral("dd-MMM-yyyy")).toUpper(), c.mop.toUpper()));
        // The padding blanks are part of the heading texts, and the comparison is exact.
        QCOMPARE(gridRows(grid).first(), QStringLiteral("Fee Head                    |Count  |Amount       |"));
        QCOMPARE(dataRows(grid), rows);
        QCOMPARE(totalRow(grid), total);
    }

    // The payment condition stands in both places of the totals query, each a bound value, and
    // " All " adds none.
    void feeHeadTotalsBindThePaymentTwice()
    {
        const schoolreports::FeeListQuery cash = schoolreports::FeeHeadTotalsQuery("Fees Head wise Receipt",
                                                                                   term("CASH"));
        // Two equal bound values must match two placeholders in the SQL. Dropping one alone would
        // shift the values bound after it.
        QCOMPARE(cash.binds.count(QVariant(QStringLiteral("CASH"))), 2);
        QCOMPARE(cash.sql.count(QLatin1String("tblFeesReceipt.MOP = ?")), 2);
        // The mode may reach the database only as a bound value, never as part of the SQL text.
        QVERIFY(!cash.sql.contains(QLatin1String("CASH")));
        const schoolreports::FeeListQuery all = schoolreports::FeeHeadTotalsQuery("Fees Head wise Receipt",
                                                                                  term(" All "));
        // With " All " the column is not mentioned at all, so no condition compares it with the
        // word itself.
        QVERIFY(!all.sql.contains(QLatin1String("MOP")));
    }

    // Pending dues by due date, from the pending view: each fee-history row once, so Arun, a
    // member of both semesters of his class, owes each month's 900 once; without "Show zeor
    // and negative" only balances above 0, with it the paid and overpaid dues too.
    void pendingByDueDate_data()
    {
        QTest::addColumn<bool>("showZeroAndNegative");
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<qint64>("semesterId");
        QTest::addColumn<QList<qint64>>("feeHeads");
        QTest::addColumn<QDate>("dueFrom");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("total");

        // Arun's bus months (540 each after his 10 % off) are posted by his bus joining and
        // unpaid; Bindu's yearly LIBRARY due is settled by receipt 3.
        const QStringList arunBus{"1|101|Arun|BSc(21/22)|BUS FEES|June/2021|540.00|",
                                  "1|101|Arun|BSc(21/22)|BUS FEES|July/2021|540.00|",
                                  "1|101|Arun|BSc(21/22)|BUS FEES|August/2021|540.00|"};
        // Rows are expected by student, then fee head, then due date in calendar order: June,
        // July, August, although August comes first by alphabet. This list shows the first name
        // alone, unlike the receipt lists. June and July TUITION stand at zero because receipts 1
        // and 2 paid them.
        const QString arunJun = "1|101|Arun|BSc(21/22)|TUITION|June/2021|0.00|";
        const QString arunJul = "1|101|Arun|BSc(21/22)|TUITION|July/2021|0.00|";
        const QString arunAug = "1|101|Arun|BSc(21/22)|TUITION|August/2021|900.00|";
        const QString arunSep = "1|101|Arun|BSc(21/22)|TUITION|September/2021|900.00|";
        // A yearly due has no month, so its DueDate field is empty, and it sorts before LIBRARY's
        // August due.
        const QString binduYear = "2|102|Bindu|BSc(21/22)|LIBRARY||0.00|";
        // Comes from the history entry that pendingByDueDate adds, as does Chitra's overpaid
        // -50.00 below.
        const QString binduLibrary = "2|102|Bindu|BSc(21/22)|LIBRARY|August/2021|500.00|";
        const QString binduJun = "2|102|Bindu|BSc(21/22)|TUITION|June/2021|100.00|";
        const QString binduJul = "2|102|Bindu|BSc(21/22)|TUITION|July/2021|1000.00|";
        const QString chitra = "3|103|Chitra|BCom(21/22)|TUITION|June/2021|-50.00|";

        // Three bus months of 540 make 1620; with 900 + 900 + 500 + 100 + 1000 the total is 5020.
        // An id of 0 or an empty fee-head list means no filter.
        QTest::newRow("balances above 0")
            << false << qint64(0) << qint64(0) << QList<qint64>{} << TermStart << TermStart
            << arunBus + QStringList{arunAug, arunSep, binduLibrary, binduJun, binduJul} << "Total:||||||5020.00|";
        // The zero rows add nothing and the overpayment lowers the sum: 5020 - 50 = 4970.
        QTest::newRow("zero and negative too")
            << true << qint64(0) << qint64(0) << QList<qint64>{} << TermStart << TermStart
            << arunBus
                + QStringList{arunJun, arunJul, arunAug, arunSep, binduYear, binduLibrary, binduJun, binduJul, chitra}
            << "Total:||||||4970.00|";
        QTest::newRow("one class") << true << BComClass << qint64(0) << QList<qint64>{} << TermStart << TermStart
                                   << QStringList{chitra} << "Total:||||||-50.00|";
        QTest::newRow("a semester without dues") << true << qint64(0) << Sem2 << QList<qint64>{} << TermStart
                                                 << TermStart << QStringList{} << "Total:||||||0.00|";
        // LAB is ticked too but has no pending due, so only LIBRARY's August balance appears.
        QTest::newRow("ticked fee heads") << false << qint64(0) << qint64(0) << QList<qint64>{Library, Lab} << TermStart
                                          << TermStart << QStringList{binduLibrary} << "Total:||||||500.00|";
        // Only the due period moves, the posting period stays the whole term: 540 + 900 + 900 +
        // 500 = 2840. Bindu's June and July TUITION fall out.
        QTest::newRow("due from August") << false << qint64(0) << qint64(0) << QList<qint64>{} << QDate(2021, 8, 1)
                                         << TermStart << QStringList{arunBus.last(), arunAug, arunSep, binduLibrary}
                                         << "Total:||||||2840.00|";
        // The dues posted in the period: the fee history's own date, apart from the due date.
        // The joinings post every month's due on the joining's date (1 June); only the LIBRARY
        // due added here is posted in August.
        QTest::newRow("posted from August") << false << qint64(0) << qint64(0) << QList<qint64>{} << TermStart
                                            << QDate(2021, 8, 1) << QStringList{binduLibrary} << "Total:||||||500.00|";
    }
    void pendingByDueDate()
    {
        QFETCH(bool, showZeroAndNegative);
        QFETCH(qint64, classId);
        QFETCH(qint64, semesterId);
        QFETCH(QList<qint64>, feeHeads);
        QFETCH(QDate, dueFrom);
        QFETCH(QDate, from);
        QFETCH(QStringList, rows);
        QFETCH(QString, total);

        // Added before the report runs: an overpayment of 50 for Chitra's June TUITION and a
        // LIBRARY due of 500 for Bindu in August. They supply the negative row and the row posted
        // in August.
        history(company(), Chitra, BComClass, Tuition, 6, 0, 50);
        history(company(), Bindu, BScClass, Library, 8, 500, 0);
        FeeListCriteria c = term();
        c.listText = QStringLiteral("<ALL>");
        // Two periods apply side by side: fromDate and toDate limit when a due was posted, dueFrom
        // and dueTo when it falls due. Both end with the term here, so a case moves only their
        // starts.
        c.fromDate = from;
        c.dueFrom = dueFrom;
        c.dueTo = TermEnd;
        c.classId = classId;
        c.semesterId = semesterId;
        c.feeHeads = feeHeads;
        c.showZeroAndNegative = showZeroAndNegative;

        frmAccDisplay *window = school->open();
        window->tlbMain->setVisible(false);
        QVERIFY(schoolreports::ShowPendingByDueDate(*window, c));
        const ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(window->DisplayType, QStringLiteral("FeesPendingReportDueDatefrmFeesReport"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Fees Pending Report DueDate <ALL>"));
        QCOMPARE(gridRows(grid).first(),
                 QStringLiteral("studentid|AdmissionNo|StudentName|ClassName|FeeHead|DueDate|Amount|"));
        QCOMPARE(dataRows(grid), rows);
        QCOMPARE(totalRow(grid), total);
        // The student id is loaded but hidden by a width of 0. It still appears in the expected
        // rows, because gridRows includes hidden columns.
        QCOMPARE(grid.colWidth(0), 0);
        QVERIFY(grid.colWidth(2) > grid.colWidth(1));
        QVERIFY(window->tlbMain->isVisible());
    }

    // A missing pending view is a failure, told, not an empty report that reads as nothing
    // pending: the caller hears false and shows no window.
    void pendingWithoutTheViewFails()
    {
        company().execute(QStringLiteral("DROP VIEW vwfeespending"));
        frmAccDisplay *window = school->open();
        FeeListCriteria c = term();
        c.dueFrom = TermStart;
        c.dueTo = TermEnd;
        QVERIFY(!schoolreports::ShowPendingByDueDate(*window, c));
        // Takes the messages out of the list, not just a copy; otherwise the check in tearDown
        // would fail this test.
        const QStringList shown = school->shell.messages.takeTexts();
        QCOMPARE(shown.size(), 1);
        // The message must name the view so the user can tell what failed. Case is ignored, since
        // the spelling in the error text is not what matters here.
        QVERIFY2(shown.first().contains(QLatin1String("vwfeespending"), Qt::CaseInsensitive),
                 qPrintable(shown.first()));
        QVERIFY(window->windowTitle() != QLatin1String("Fees Pending Report DueDate "));
    }

    // The fee-head totals on plain paper, printed to a PDF as the preview prints them: the
    // company header, the title in capitals, the captions of the node, a line per fee head
    // with its count, a refund in parentheses, the total and the page of pages; no report
    // window opens.
    void feeHeadTotalsOnPlainPaper_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<Filters>("filters");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");

        // The PDF's text has the title's double blank as one.
        const QString title = "FEES REPORT ON HEADING WISE FROM 01-JUN-2021 TO 30-SEP-2021 MOP: ALL";
        // Receipt 7, added by the test, brings the refund: 4275 - 150 = 4125. Its line must use
        // parentheses, so "-150.00" may not occur, and this node replaces the caption "FeesName:"
        // with "Fees Head".
        QTest::newRow("every fee head") << "Fees Head wise Receipt" << Filters{}
                                        << QStringList{title,      "Fees Head", "Count",  "Amount:",  "ADMISSION",
                                                       "(150.00)", "LAB",       "75.00",  "LIBRARY",  "700.00",
                                                       "TUITION",  "3,500.00",  "Total:", "4,125.00", "Page 1 of 1"}
                                        << QStringList{"FeesName:", "-150.00", "Price List"};
        // The refund was not taken by D'Souza, so ADMISSION is absent and the total is receipt 6
        // alone.
        QTest::newRow("user-wise keeps the design captions")
            << "Fees Head wise Receipt User Wise" << Filters{.user = DSouza}
            << QStringList{title, "FeesName:", "Count", "LIBRARY", "200.00", "Total:", "575.00", "Page 1 of 1"}
            << QStringList{"Fees Head", "ADMISSION", "TUITION  "};
        // A period of one day includes both its ends. The two formats differ: the line shows
        // (150.00), the total -150.00.
        QTest::newRow("a refund alone") << "Fees Head wise Receipt"
                                        << Filters{.from = QDate(2021, 7, 25), .to = QDate(2021, 7, 25)}
                                        << QStringList{"ADMISSION", "(150.00)", "Total:", "-150.00"}
                                        << QStringList{"TUITION"};
        // Without fee heads there is still one printed page with captions, a zero total and the
        // page number.
        QTest::newRow("an empty period") << "Fees Head wise Receipt"
                                         << Filters{.from = QDate(2022, 1, 1), .to = QDate(2022, 1, 31)}
                                         << QStringList{"Fees Head", "Count", "Amount:",
                                                        "Total:",    "0.00",  "Page 1 of 1"}
                                         << QStringList{"TUITION", "LIBRARY"};
    }
    void feeHeadTotalsOnPlainPaper()
    {
        QFETCH(QString, node);
        QFETCH(Filters, filters);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);

        // A negative amount stands for the refund. Its date, 25 July, is shared with no other
        // receipt, which lets one case select it alone.
        receipt(company(), 7, QDate(2021, 7, 25), Arun, BScClass, QStringLiteral("CASH"), {{Admission, -150, ""}});
        // A reference to the shared settings object, so these values are what the printed header
        // reads. They have to be set before printing and are looked for again in the PDF text.
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.CompanyName = QStringLiteral("St. Mary's Higher Secondary School");
        settings.CompanyAddress = QStringLiteral("Church Road, Kottayam");

        // Declared before the PDF document, so it is destroyed after it, and the folder is removed
        // with its file only then.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("totals.pdf"));
        int previews = 0;
        QString heading;
        // Stands in for the preview dialog and prints the same layout to a file. Capturing locals
        // by reference works because it runs within the PrintFeeHeadTotals call. The heading is
        // read from the layout because the PDF text loses the double blank.
        print::setReportPreviewer([&](const print::ReportLayout &layout, QWidget *) {
            ++previews;
            heading = layout.control(QStringLiteral("lblHeading"))->caption;
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            print::printReport(layout, printer);
        });
        // Counts the open report windows. Comparing before and after, rather than with zero, keeps
        // windows that were already there from disturbing the result.
        const auto reportWindows = [] {
            int count = 0;
            for (QWidget *widget : QApplication::topLevelWidgets())
                count += qobject_cast<frmAccDisplay *>(widget) ? 1 : 0;
            return count;
        };
        const int windowsBefore = reportWindows();
        bool closed = false;
        schoolreports::PrintFeeHeadTotals(node, criteriaOf(filters), [&] { closed = true; });
        // Exactly one preview, and with this previewer the close callback has already run when the
        // call returns.
        QCOMPARE(previews, 1);
        QVERIFY(closed);
        QCOMPARE(heading,
                 QStringLiteral("FEES REPORT ON HEADING WISE FROM  %1 TO %2 MOP: ALL")
                     .arg(QLocale::c().toString(filters.from, QStringLiteral("dd-MMM-yyyy")).toUpper(),
                          QLocale::c().toString(filters.to, QStringLiteral("dd-MMM-yyyy")).toUpper()));
        QCOMPARE(reportWindows(), windowsBefore);

        QPdfDocument pdf;
        QCOMPARE(pdf.load(file), QPdfDocument::Error::None);
        QCOMPARE(pdf.pageCount(), 1);
        // Pages count from 0. The checks below look for substrings anywhere on the page, so they
        // prove that a text is printed, not where or in which order.
        const QString text = pdf.getAllText(0).text();
        for (const QString &expected : QStringList{settings.CompanyName, settings.CompanyAddress} + shown)
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in: ") + text));
        for (const QString &unexpected : absent)
            QVERIFY2(!text.contains(unexpected), qPrintable(unexpected + QStringLiteral(" in: ") + text));
    }

    // A query that fails throws, before any preview.
    void plainPaperFailureThrows()
    {
        // Renaming the fee-head table makes the totals query fail in the database itself, without
        // touching the criteria.
        company().execute(QStringLiteral("ALTER TABLE tblFees RENAME TO tblFeesGone"));
        int previews = 0;
        // Counts calls only, to show that the failure comes before any layout reaches the
        // previewer.
        print::setReportPreviewer([&](const print::ReportLayout &, QWidget *) { ++previews; });
        bool threw = false;
        try {
            schoolreports::PrintFeeHeadTotals(QStringLiteral("Fees Head wise Receipt"), term());
        } catch (const std::exception &) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(previews, 0);
    }

    // The preview is a window of its own: the selector hears when the user closes it, not
    // before.
    void closingThePreviewIsHeard()
    {
        bool closed = false;
        // No previewer is installed here, so the real dialog opens. The call must return while it
        // is still open, otherwise the test would wait for a user.
        schoolreports::PrintFeeHeadTotals(QStringLiteral("Fees Head wise Receipt"), term(), [&] { closed = true; });
        QPrintPreviewDialog *preview = nullptr;
        // The dialog is not handed back to the caller, so it is searched for among the
        // application's top-level windows.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QPrintPreviewDialog *>(widget))
                preview = dialog;
        QVERIFY(preview);
        QVERIFY(!closed);
        // Closing may only schedule the dialog's deletion. Sending the deferred-delete events at
        // once carries that out without an event loop, so the callback has run before the check,
        // and before the local flag it refers to goes away.
        preview->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the code moc generates for it has to be
// included below, after the definition.
TAVRIN_REGISTER_TEST(FeeReportListsTest)
#include "tst_feereportlists.moc"
