/*
 * Checks the fees-joined lists by student, course and class, the concession list and the count of
 * bus months, against a small school that setUp builds. A _data slot gives each case its input,
 * often an SQL change to the company's tables, and the result expected; its partner slot applies
 * the change, runs the query and compares the rows as text joined with bars. The window slots at
 * the end fill real display windows and check captions, buttons, totals and hidden columns. Cases
 * alter the database and undo nothing, so they need a school of their own.
 */
#include "FeeReportSchool.h"
#include "TestCase.h"
#include "TestMain.h"

#include "schoolreports/FeesJoined.h"

#include "platform/ui/FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::feereports;
using reports::frmAccDisplay;
namespace sr = tavrin::schoolreports;

// Lets addColumn and QFETCH carry whole criteria through a QVariant. The macro specialises a
// template of Qt's, so it stands outside every namespace and spells the type's name in full.
Q_DECLARE_METATYPE(tavrin::schoolreports::FeesJoinedCriteria)

namespace {

// A structure that charges three times GENERAL 2021 for tuition: an instalment taken from any
// structure but the one joined shows.
constexpr qint64 SeniorStructure = 4;
// A concession template the bus joining names.
constexpr qint64 BusTemplate = 7;

// An empty cell still counts: a row whose last column is empty ends in a bar, as the fees-joined
// texts here do. A value that slips into the next column therefore breaks the comparison, even if
// the same words are there.
QStringList rowTexts(const ui::GridRows &rows)
{
    QStringList texts;
    for (int row = 0; row < rows.count(); ++row) {
        QStringList cells;
        for (int col = 0; col < rows.cols(); ++col)
            cells << rows.text(row, col);
        texts << cells.join(u'|');
    }
    return texts;
}

// The rows a report draws: those given, then the empty row it leaves after them.
QStringList drawn(QStringList rows, int cols)
{
    // The empty row has one bar fewer than it has columns, so a list of nine columns ends in eight
    // bars. A case that expects no rows thus compares with this one empty row and not with an
    // empty list.
    rows << QString(cols - 1, u'|');
    return rows;
}

QString line(int cols)
{
    return QStringList(cols, QString(81, u'_')).join(u'|');
}

sr::FeesJoinedCriteria term()
{
    return {.from = TermStart, .to = TermEnd};
}

// Starts from term() so that a case names just the field it is about. The lambda gets the criteria
// by reference and changes the copy that is handed back, so no case leaves a change behind for the
// next.
sr::FeesJoinedCriteria with(std::function<void(sr::FeesJoinedCriteria &)> change)
{
    sr::FeesJoinedCriteria criteria = term();
    change(criteria);
    return criteria;
}

} // namespace

// Q_OBJECT stands in a source file here and not in a header, so moc's output has to be included
// after the class, at the end of the file. The slots reach the database through company(), which
// can be used between setUp and tearDown only.
class FeesJoinedTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<FeeReportSchool> school;

protected:
    void setUp() override
    {
        school = std::make_unique<FeeReportSchool>();
        db::Connection &c = company();
        insert(c, "tblFeesStructure",
               {{"FSID", SeniorStructure},
                {"FSName", "SENIOR 2021"},
                {"FromDate", QDate(2021, 6, 1)},
                {"ToDate", QDate(2022, 5, 31)},
                {"Deactivate", 0}});
        // With 1000 in the structure joined and 3000 here, an average of the two would print
        // 2000.00 and a wrong pick 3000.00, so both mistakes differ from the 1000.00 the cases
        // expect.
        insert(c, "tblFeesStructureDetails",
               {{"FSID", SeniorStructure}, {"FeesID", Tuition}, {"Period", "Yearly"}, {"Amount", 3000}});
        // A transferred student's joining: the student and course lists keep it, the class and
        // concession lists leave it out.
        joining(c, 4, Deepak, BScClass, GeneralStructure, 0);
        // There is no WHERE: every bus joining gets the template. The concession list leaves out a
        // bus joining whose template id is 0, as the last case of concessionRows_data shows, so
        // the other bus cases there rely on a template being set.
        c.execute(QStringLiteral("UPDATE tblBusJoining SET ConcessionID = ?"), {BusTemplate});
    }
    void tearDown() override { school.reset(); }
    db::Connection &company() { return school->company(); }

private Q_SLOTS:
    // One line per joining with the instalment of the structure joined: Arun, a member of his
    // class in two semesters, once at 1000 (not the average over every structure that names
    // tuition, nor with the fine line counted as an instalment).
    void studentRows_data()
    {
        QTest::addColumn<sr::FeesJoinedCriteria>("criteria");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("rows");
        const QString arun = QStringLiteral("1|101|Arun K Nair|BSc|SEM 1|01-Jun-2021|TUITION|1000.00|");
        const QString bindu = QStringLiteral("2|102|Bindu  Menon|BSc|SEM 1|01-Jun-2021|TUITION|1000.00|");
        const QString chitra = QStringLiteral("3|103|Chitra  Das|BCom|SEM 1|01-Jun-2021|TUITION|400.00|");
        const QString deepak = QStringLiteral("4|104|Deepak  Rao|BSc|SEM 1|01-Jun-2021|TUITION|1000.00|");
        // Bindu's joining holds LIBRARY (500 for the year) beside TUITION.
        const QStringList everyone{arun, bindu,
                                   QStringLiteral("3|102|Bindu  Menon|BSc|SEM 1|01-Jun-2021|LIBRARY|500.00|"),
                                   u'4' + chitra.mid(1), u'5' + deepak.mid(1)};
        QTest::newRow("all") << term() << QString() << everyone;
        QTest::newRow("one student") << with([](auto &c) { c.studentId = Arun; }) << QString() << QStringList{arun};
        QTest::newRow("below 1 is everyone") << with([](auto &c) { c.studentId = -1; }) << QString() << everyone;
        // The SQL writes ids as plain numbers: 4 is SeniorStructure, and StudentID 1 has to stay
        // the student the criteria call Arun. The amount follows the joining, so it goes from
        // 1000.00 to 3000.00.
        QTest::newRow("joined in another structure")
            << with([](auto &c) { c.studentId = Arun; })
            << QStringLiteral("UPDATE tblFeesJoining SET FSID = 4 WHERE StudentID = 1")
            << QStringList{QStringLiteral("1|101|Arun K Nair|BSc|SEM 1|01-Jun-2021|TUITION|3000.00|")};
        // Arun keeps his membership in the other semester and still has no line: the membership
        // has to match the semester of the joining itself.
        QTest::newRow("not a member in the joining's semester")
            << with([](auto &c) { c.studentId = Arun; })
            << QStringLiteral("DELETE FROM tblClassStudents WHERE StudentID = 1 AND SemesterID = 1") << QStringList{};
        QTest::newRow("started after the period")
            << with([](auto &c) { c.to = QDate(2021, 5, 31); }) << QString() << QStringList{};
        // The joinings start on 1 June, the day this period ends, so the end date counts as
        // inside. The case before ends one day earlier and expects nothing.
        QTest::newRow("the period's last day") << with([](auto &c) {
            c.from = QDate(2021, 5, 1);
            c.to = QDate(2021, 6, 1);
        }) << QString() << everyone;
        // Moving tuition alone to the other cost centre drops Bindu's LIBRARY line. The lines are
        // then numbered 1 to 4 without a gap, which is why the texts fit here unchanged.
        QTest::newRow("the fee head's cost centre") << with([](auto &c) { c.costCentres = {Annexe}; })
                                                    << QStringLiteral("UPDATE tblFees SET CCID = 2 WHERE FeesID = 2")
                                                    << QStringList{arun, bindu, chitra, deepak};
        QTest::newRow("another cost centre")
            << with([](auto &c) { c.costCentres = {Annexe}; }) << QString() << QStringList{};
    }
    void studentRows()
    {
        QFETCH(sr::FeesJoinedCriteria, criteria);
        QFETCH(QString, change);
        QFETCH(QStringList, rows);
        if (!change.isEmpty())
            company().execute(change);
        QCOMPARE(rowTexts(sr::StudentFeesJoinedRows(company(), criteria)), drawn(rows, sr::JoinedColumn::Count));
    }

    // By course, then semester and name; only classes that started in the period.
    void courseRows_data()
    {
        QTest::addColumn<sr::FeesJoinedCriteria>("criteria");
        QTest::addColumn<QDate>("bscStart");
        QTest::addColumn<QStringList>("rows");
        const QString chitra = QStringLiteral("1|103|Chitra  Das|BCom|SEM 1|01-Jun-2021|TUITION|400.00|");
        QTest::newRow("all") << term() << QDate()
                             << QStringList{chitra, "2|101|Arun K Nair|BSc|SEM 1|01-Jun-2021|TUITION|1000.00|",
                                            "3|102|Bindu  Menon|BSc|SEM 1|01-Jun-2021|TUITION|1000.00|",
                                            "4|102|Bindu  Menon|BSc|SEM 1|01-Jun-2021|LIBRARY|500.00|",
                                            "5|104|Deepak  Rao|BSc|SEM 1|01-Jun-2021|TUITION|1000.00|"};
        QTest::newRow("one course") << with([](auto &c) { c.courseId = BCom; }) << QDate() << QStringList{chitra};
        // The joinings start in the period, the class did not.
        QTest::newRow("class started before the period")
            << with([](auto &c) { c.courseId = BSc; }) << QDate(2021, 5, 31) << QStringList{};
    }
    void courseRows()
    {
        QFETCH(sr::FeesJoinedCriteria, criteria);
        QFETCH(QDate, bscStart);
        QFETCH(QStringList, rows);
        if (bscStart.isValid())
            company().execute(QStringLiteral("UPDATE tblClassMaster SET StartDate = ? WHERE ClassID = ?"),
                              {bscStart, BScClass});
        QCOMPARE(rowTexts(sr::CourseFeesJoinedRows(company(), criteria)), drawn(rows, sr::JoinedColumn::Count));
    }

    // The class list: fee joinings of every head for any fees id below 2, one head from 2 up,
    // the bus joinings for 1; transferred students left out.
    void classRows_data()
    {
        QTest::addColumn<sr::FeesJoinedCriteria>("criteria");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("rows");
        // The class list has a to date between the from date and the fee head. Fee joinings leave
        // it empty, which gives the two bars after 01-Jun-2021; the bus line fills it with
        // 31-Aug-2021.
        const QString arun = QStringLiteral("1|101|Arun K Nair|BSc(21/22)|SEM 1|01-Jun-2021||TUITION|1000.00|");
        const QString bindu = QStringLiteral("2|102|Bindu  Menon|BSc(21/22)|SEM 1|01-Jun-2021||TUITION|1000.00|");
        const QString chitra = QStringLiteral("3|103|Chitra  Das|BCom(21/22)|SEM 1|01-Jun-2021||TUITION|400.00|");
        const QString bus = QStringLiteral(
            "1|101|Arun K Nair|BSc(21/22)|SEM 1|01-Jun-2021|31-Aug-2021|BUS FEES|600.00|");
        const QString library = QStringLiteral("3|102|Bindu  Menon|BSc(21/22)|SEM 1|01-Jun-2021||LIBRARY|500.00|");
        QTest::newRow("fees id 0") << term() << QString() << QStringList{arun, bindu, library, u'4' + chitra.mid(1)};
        QTest::newRow("fees id -1") << with([](auto &c) { c.feesId = -1; }) << QString()
                                    << QStringList{arun, bindu, library, u'4' + chitra.mid(1)};
        QTest::newRow("tuition") << with([](auto &c) { c.feesId = Tuition; }) << QString()
                                 << QStringList{arun, bindu, chitra};
        QTest::newRow("library") << with([](auto &c) { c.feesId = Library; }) << QString()
                                 << QStringList{u'1' + library.mid(1)};
        QTest::newRow("a head nobody joined") << with([](auto &c) { c.feesId = Lab; }) << QString() << QStringList{};
        QTest::newRow("one class") << with([](auto &c) { c.classId = BComClass; }) << QString()
                                   << QStringList{QStringLiteral("1") + chitra.mid(1)};
        QTest::newRow("another semester") << with([](auto &c) { c.semesterId = Sem2; }) << QString() << QStringList{};
        QTest::newRow("bus") << with([](auto &c) { c.feesId = BusFees; }) << QString() << QStringList{bus};
        QTest::newRow("bus, no fee structure in the company")
            << with([](auto &c) { c.feesId = BusFees; })
            << QStringLiteral("DELETE FROM tblFeesStructureDetails; DELETE FROM tblFeesStructure") << QStringList{bus};
        // The joining carries the cost centre it was saved with, whatever the head's is now.
        QTest::newRow("bus, its own cost centre") << with([](auto &c) {
            c.feesId = BusFees;
            c.costCentres = {Main};
        }) << QStringLiteral("UPDATE tblFees SET CCID = 2 WHERE FeesID = 1")
                                                  << QStringList{bus};
        QTest::newRow("bus, another cost centre") << with([](auto &c) {
            c.feesId = BusFees;
            c.costCentres = {Annexe};
        }) << QString() << QStringList{};
        QTest::newRow("bus, another semester") << with([](auto &c) {
            c.feesId = BusFees;
            c.semesterId = Sem2;
        }) << QString() << QStringList{};
    }
    void classRows()
    {
        QFETCH(sr::FeesJoinedCriteria, criteria);
        QFETCH(QString, change);
        QFETCH(QStringList, rows);
        // Several statements in one change are parted by "; " and run one by one in the order
        // written, so the fee details go before the structures they belong to. An empty change
        // gives no parts and runs nothing.
        for (const QString &statement : change.split(QStringLiteral("; "), Qt::SkipEmptyParts))
            company().execute(statement);
        QCOMPARE(rowTexts(sr::ClassFeesJoinedRows(company(), criteria)), drawn(rows, sr::ClassJoinedColumn::Count));
    }

    // One instalment, the concession on it, what is left, and the concession over the joining's
    // instalments: twelve months of tuition, counted once for Arun's two semesters; the three
    // months the bus joining covers.
    void concessionRows_data()
    {
        QTest::addColumn<sr::FeesJoinedCriteria>("criteria");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("rows");
        // Ten per cent of 1000.00 is 100.00, which leaves 900.00 to pay; over twelve monthly
        // instalments 1200.00 is waived. Counting the instalments again for Arun's second semester
        // would make it 2400.00.
        const QString arun = QStringLiteral("1|Arun K Nair|BSc(21/22)|1000.00|100.00|900.00|1200.00");
        QTest::newRow("a percentage") << term() << QString() << QStringList{arun};
        // The amount comes off each instalment: 1000.00 - 150.00 = 850.00, and 12 x 150.00 =
        // 1800.00 in all. FeesID 2 limits the change to Bindu's tuition, so her LIBRARY joining
        // stays off the list.
        QTest::newRow("an amount, taken as it is")
            << term()
            << QStringLiteral("UPDATE tblFeesJoining SET ConcessionAmt = 150 WHERE StudentID = 2 AND FeesID = 2")
            << QStringList{arun, "2|Bindu  Menon|BSc(21/22)|1000.00|150.00|850.00|1800.00"};
        // Arun's joining now holds both ten per cent and 150. His line stays at 100.00, so a
        // percentage, where there is one, wins over an amount.
        QTest::newRow("the percentage before the amount")
            << term() << QStringLiteral("UPDATE tblFeesJoining SET ConcessionAmt = 150 WHERE StudentID = 1")
            << QStringList{arun};
        QTest::newRow("a transferred student")
            << term() << QStringLiteral("UPDATE tblFeesJoining SET ConcessionPer = 10 WHERE StudentID = 4")
            << QStringList{arun};
        QTest::newRow("one template") << with([](auto &c) {
            c.concessionId = 3;
        }) << QStringLiteral("UPDATE tblFeesJoining SET ConcessionID = 3 WHERE StudentID = 1")
                                      << QStringList{arun};
        QTest::newRow("another template")
            << with([](auto &c) { c.concessionId = 5; })
            << QStringLiteral("UPDATE tblFeesJoining SET ConcessionID = 3 WHERE StudentID = 1") << QStringList{};
        QTest::newRow("another class") << with([](auto &c) { c.classId = BComClass; }) << QString() << QStringList{};
        // Ten per cent of 600.00 gives 60.00 off and 540.00 left; the joining covers June to
        // August, so 3 x 60.00 = 180.00 is waived.
        QTest::newRow("bus") << with([](auto &c) { c.feesId = BusFees; }) << QString()
                             << QStringList{"1|Arun K Nair|BSc(21/22)|600.00|60.00|540.00|180.00"};
        // The percentage is set to 0 along with the amount, so that the amount is what counts: 3 x
        // 100.00 = 300.00.
        QTest::newRow("bus, an amount a month")
            << with([](auto &c) { c.feesId = BusFees; })
            << QStringLiteral("UPDATE tblBusJoining SET ConcessionPer = 0, ConcessionAmt = 100")
            << QStringList{"1|Arun K Nair|BSc(21/22)|600.00|100.00|500.00|300.00"};
        QTest::newRow("bus, no fee structure in the company")
            << with([](auto &c) { c.feesId = BusFees; })
            << QStringLiteral("DELETE FROM tblFeesStructureDetails; DELETE FROM tblFeesStructure")
            << QStringList{"1|Arun K Nair|BSc(21/22)|600.00|60.00|540.00|180.00"};
        QTest::newRow("bus, without a template")
            << with([](auto &c) { c.feesId = BusFees; }) << QStringLiteral("UPDATE tblBusJoining SET ConcessionID = 0")
            << QStringList{};
    }
    void concessionRows()
    {
        QFETCH(sr::FeesJoinedCriteria, criteria);
        QFETCH(QString, change);
        QFETCH(QStringList, rows);
        for (const QString &statement : change.split(QStringLiteral("; "), Qt::SkipEmptyParts))
            company().execute(statement);
        QCOMPARE(rowTexts(sr::FeeConcessionRows(company(), criteria)), drawn(rows, sr::ConcessionColumn::Count));
    }

    // The months a bus joining posts: from the first of its from month up to its to date.
    void busMonths_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("months");
        // Months are counted by calendar month with both ends included, whatever the days: 15 June
        // to 1 August touches June, July and August and gives 3. Across a year's end the new year
        // adds twelve, so November to February is 12 + 2 - 11 + 1 = 4.
        QTest::newRow("whole months") << QDate(2021, 6, 1) << QDate(2021, 8, 31) << 3;
        QTest::newRow("mid-month both ends") << QDate(2021, 6, 15) << QDate(2021, 8, 1) << 3;
        QTest::newRow("one month") << QDate(2021, 6, 20) << QDate(2021, 6, 25) << 1;
        QTest::newRow("over the year's end") << QDate(2021, 11, 1) << QDate(2022, 2, 28) << 4;
        // From June back to May the same sum gives 5 - 6 + 1 = 0. The next case has no valid end
        // date to count to and expects 0 as well, not a negative number.
        QTest::newRow("ends before it starts") << QDate(2021, 6, 1) << QDate(2021, 5, 31) << 0;
        QTest::newRow("no end") << QDate(2021, 6, 1) << QDate() << 0;
    }
    void busMonths()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, months);
        QCOMPARE(sr::BusJoiningMonths(from, to), months);
    }

    // The student list in its window: no key, the toolbar, the caption and heading, and the
    // totals of SumupCols.
    void studentWindow()
    {
        frmAccDisplay *window = school->open();
        sr::StudentWiseFeesJoined(*window, with([](auto &c) { c.studentId = Arun; }));
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(window->DisplayType, QString());
        QVERIFY(!window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        QVERIFY(!window->ToolButton(frmAccDisplay::DayBook)->isVisible());
        QVERIFY(window->ToolButton(frmAccDisplay::Detail)->isVisible());
        QCOMPARE(window->dtpFrom->date(), TermStart);
        QCOMPARE(window->dtpTo->date(), TermEnd);
        QCOMPARE(window->windowTitle(), QStringLiteral("Fees Joined Report From : 01-Jun-2021 To 30-Sep-2021"));
        // The 0.00 stands in the row that the query leaves empty: the window shows an amount there
        // as well, apart from the total between the two ruled rows.
        QCOMPARE(gridRows(*window->msgDetails),
                 (QStringList{"SlNo|AdmissionNo|StudentName|Course|Division|From Date|Fees Name|Amount|",
                              "1|101|Arun K Nair|BSc|SEM 1|01-Jun-2021|TUITION|1000.00|", "|||||||0.00|", line(9),
                              "Total:|||||||1000.00|", line(9), "||||||||"}));

        // The course list ends with its own totals row, the sum of its lines.
        frmAccDisplay *courses = school->open();
        sr::CourseWiseFeesJoined(*courses, term());
        QCOMPARE(courses->windowTitle(), QStringLiteral("Fees Joined Report From : 01-Jun-2021 To 30-Sep-2021"));
        // Taking the rows from 6 on skips the heading and the five lines. The total is 400 + 1000
        // + 1000 + 500 + 1000 = 3900.00, and the row above it stays empty here, unlike in the
        // student list.
        QCOMPARE(gridRows(*courses->msgDetails).mid(6),
                 (QStringList{"||||||||", line(9), "Total : |||||||3900.00|", line(9), "||||||||"}));
    }

    // The concession list with its heading as the caption and the total of what is left to pay;
    // an empty class list keeps its heading, one empty row and a total of 0, its to date hidden.
    void concessionAndEmptyWindows()
    {
        company().execute(
            QStringLiteral("UPDATE tblFeesJoining SET ConcessionAmt = 150 WHERE StudentID = 2 AND FeesID = 2"));
        frmAccDisplay *window = school->open();
        sr::FeeConcessionStudents(*window, term(), QStringLiteral("Concession Students"));
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(window->DisplayType, QString());
        QCOMPARE(window->windowTitle(), QStringLiteral("Concession Students 01-Jun-2021 To 30-Sep-2021"));
        // The total stands under the second Fees Payable: 900.00 + 850.00 = 1750.00. The waived
        // column gets no total.
        QCOMPARE(
            gridRows(*window->msgDetails),
            (QStringList{"SlNo|StudentName|Class|Fees Payable|Concession Sanctioned|Fees Payable|Total Amount Waived",
                         "1|Arun K Nair|BSc(21/22)|1000.00|100.00|900.00|1200.00",
                         "2|Bindu  Menon|BSc(21/22)|1000.00|150.00|850.00|1800.00", "||||||", line(7),
                         "Total : |||||1750.00|", line(7), "||||||"}));

        frmAccDisplay *empty = school->open();
        sr::ClassWiseFeesJoined(*empty, with([](auto &c) { c.feesId = Lab; }), QStringLiteral("Lab Joined"));
        QCOMPARE(empty->windowTitle(), QStringLiteral("Lab Joined 01-Jun-2021 To 30-Sep-2021"));
        QCOMPARE(gridRows(*empty->msgDetails),
                 (QStringList{"SlNo|AdmissionNo|StudentName|Course|Division|From Date|To Date|Fees Name|Amount|",
                              "|||||||||", line(10), "Total : ||||||||0.00|", line(10), "|||||||||"}));
        // The column is hidden by a width of 0. It is still in the grid, and so in the texts
        // compared above, and the columns after it keep the numbers they have in the bus list.
        QCOMPARE(empty->msgDetails->colWidth(sr::ClassJoinedColumn::ToDate), 0);
        QVERIFY(empty->msgDetails->colWidth(sr::ClassJoinedColumn::Amount) > 0);
    }

    // The bus list shows the to date, and its total is the sum of its lines.
    void busWindow()
    {
        frmAccDisplay *window = school->open();
        sr::ClassWiseFeesJoined(*window, with([](auto &c) { c.feesId = BusFees; }), QStringLiteral("Bus Joined"));
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QVERIFY(window->msgDetails->colWidth(sr::ClassJoinedColumn::ToDate) > 0);
        // Takes the bus line, the empty row and the first ruled row; the total follows in row 4.
        // With a single line of 600.00 the total equals it.
        QCOMPARE(gridRows(*window->msgDetails).mid(1, 3),
                 (QStringList{"1|101|Arun K Nair|BSc(21/22)|SEM 1|01-Jun-2021|31-Aug-2021|BUS FEES|600.00|",
                              "|||||||||", line(10)}));
        QCOMPARE(gridRows(*window->msgDetails).at(4), QStringLiteral("Total : ||||||||600.00|"));
    }
};

TAVRIN_REGISTER_TEST(FeesJoinedTest)
#include "tst_feesjoined.moc"
