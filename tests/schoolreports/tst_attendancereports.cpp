/*
 * Checks the attendance reports, both the rows they compute and the windows they draw, against
 * registers small enough to add up by hand. For this, setUp builds a fee school and fillAttendance
 * writes marks and working days into its company database; the tests pass in an AttendanceCriteria
 * and compare what comes back. Rows and grids are flattened to strings with the cells joined by
 * "|", so one literal stands for one expected row. The expected figures follow from the marks, so
 * a changed mark or working-day count can shift the results of several tests at once.
 */
#include "FeeReportSchool.h"
#include "TestCase.h"
#include "TestMain.h"

#include "schoolreports/AttendanceReports.h"

#include "platform/ui/FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QMap>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::feereports;
using reports::frmAccDisplay;
namespace sr = tavrin::schoolreports;

// Lets addColumn and QFETCH carry the criteria through the test table. The macro has to stand
// outside every namespace, hence the fully qualified name.
Q_DECLARE_METATYPE(tavrin::schoolreports::AttendanceCriteria)

// Registers and working days on top of the fee school. Bindu is also a member of BSc SEM 2, so
// that Arun and Bindu are both members of the class in two semesters.
//
// BSc SEM 1 registers:
//   01-Jun-2021 MAIN    Arun Present/Present, Bindu " present "/Absent, Deepak (transferred)
//                       Present/Present
//   02-Jun-2021 ANNEXE  Arun PRESENT/absent, Bindu Present/Present
//   03-Jun-2021 MAIN    Arun (no mark)/Present, Bindu Absent/Absent
//   02-Aug-2021 MAIN    Arun Present/Present
// BSc SEM 2 registers:
//   03-Feb-2022 MAIN    Arun Present/Absent "Dentist", Bindu Absent/Absent with a blank remark
//   28-Feb-2022 ANNEXE  Arun Present/Present, Bindu Present/Present
//   14-Mar-2022, 15-Mar-2022 and 11-Apr-2022 MAIN Arun Present/Present; 10-Apr-2022 MAIN Arun
//   Present/Absent
// Working days: BSc SEM 1 June 2021 3 (MAIN), July 2021 2 (ANNEXE), none in August; BSc SEM 2
// February 2022 19 (ANNEXE), March 20, April 18, May 22 (MAIN).
namespace {

// Written to VchtypeID: this one by mark on attendance lines, the next by workingDays.
constexpr qint64 AttendanceType = 30;
constexpr qint64 WorkingDaysType = 29;

// Shared by the calls of mark and set back to 1 by fillAttendance, so a mark gets the same number
// whenever the registers are filled.
qint64 nextMarkId = 1;

// Writes one student's day as one line holding both halves. The halves are variants so that a mark
// can also be left unwritten (NULL), which differs from the text "Absent".
void mark(db::Connection &company, const QDate &date, qint64 semester, qint64 cc, qint64 student,
          const QVariant &foreNoon, const QVariant &afterNoon, const QString &remarks = {})
{
    // The id doubles as the voucher number, so each mark is a voucher of its own and SLNO can stay
    // 1.
    const qint64 id = nextMarkId++;
    insert(company, "tblAttendance",
           {{"ID", id},
            {"VchNo", id},
            {"ClassID", BScClass},
            {"SLNO", 1},
            {"StudentID", student},
            {"VchDate", date},
            {"ForeNoon", foreNoon},
            {"AfterNoon", afterNoon},
            {"CCID", cc},
            {"VchtypeID", AttendanceType},
            {"SemesterID", semester},
            {"Remarks", remarks},
            {"SubjectID", 0},
            {"blnSubjectWise", 0}});
}

// The count belongs to a whole month, given by its first day, and to one cost centre. The caller
// numbers the rows; fillAttendance uses 1 to 6.
void workingDays(db::Connection &company, qint64 id, qint64 semester, const QDate &month, double days, qint64 cc)
{
    insert(company, "tblWorkingDays",
           {{"id", id},
            {"VchNo", id},
            {"VchDate", month},
            {"ClassID", BScClass},
            {"SemesterID", semester},
            {"Date", month},
            {"SLNO", 1},
            {"WorkingDays", days},
            {"CCID", cc},
            {"VchtypeID", WorkingDaysType}});
}

void fillAttendance(db::Connection &c)
{
    nextMarkId = 1;
    membership(c, Bindu, BScClass, Sem2, QDate(2021, 12, 1));
    // A null variant: the mark is stored as NULL. The day reports show it as an empty cell worth
    // 0.
    const QVariant none;
    mark(c, QDate(2021, 6, 1), Sem1, Main, Arun, "Present", "Present");
    // The blanks are deliberate: the mark must still count 0.5, while the day report shows it with
    // its blanks, as stored.
    mark(c, QDate(2021, 6, 1), Sem1, Main, Bindu, " present ", "Absent");
    mark(c, QDate(2021, 6, 1), Sem1, Main, Deepak, "Present", "Present");
    mark(c, QDate(2021, 6, 2), Sem1, Annexe, Arun, "PRESENT", "absent");
    mark(c, QDate(2021, 6, 2), Sem1, Annexe, Bindu, "Present", "Present");
    mark(c, QDate(2021, 6, 3), Sem1, Main, Arun, none, "Present");
    mark(c, QDate(2021, 6, 3), Sem1, Main, Bindu, "Absent", "Absent");
    mark(c, QDate(2021, 8, 2), Sem1, Main, Arun, "Present", "Present");
    mark(c, QDate(2022, 2, 3), Sem2, Main, Arun, "Present", "Absent", QStringLiteral("Dentist"));
    // A remark of blanks only must count as no remark: the muster roll shows "0" for this day, not
    // "0-" followed by blanks.
    mark(c, QDate(2022, 2, 3), Sem2, Main, Bindu, "Absent", "Absent", QStringLiteral("  "));
    mark(c, QDate(2022, 2, 28), Sem2, Annexe, Arun, "Present", "Present");
    mark(c, QDate(2022, 2, 28), Sem2, Annexe, Bindu, "Present", "Present");
    // These four days lie on both sides of the period 15-Mar to 10-Apr used by the summary tests:
    // the 14th of March and the 11th of April fall just outside it, the other two are its first
    // and last day. Inside, Arun has 1 + 0.5 = 1.5 days.
    mark(c, QDate(2022, 3, 14), Sem2, Main, Arun, "Present", "Present");
    mark(c, QDate(2022, 3, 15), Sem2, Main, Arun, "Present", "Present");
    mark(c, QDate(2022, 4, 10), Sem2, Main, Arun, "Present", "Absent");
    mark(c, QDate(2022, 4, 11), Sem2, Main, Arun, "Present", "Present");
    workingDays(c, 1, Sem1, QDate(2021, 6, 1), 3, Main);
    workingDays(c, 2, Sem1, QDate(2021, 7, 1), 2, Annexe);
    workingDays(c, 3, Sem2, QDate(2022, 2, 1), 19, Annexe);
    workingDays(c, 4, Sem2, QDate(2022, 3, 1), 20, Main);
    workingDays(c, 5, Sem2, QDate(2022, 4, 1), 18, Main);
    workingDays(c, 6, Sem2, QDate(2022, 5, 1), 22, Main);
}

// Flattens computed rows before they reach a grid, so there is no heading row and no total in the
// result, unlike the texts read from a window.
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

// The rule drawn above and below a total: 81 underscores in each cell. The argument must equal the
// grid's column count, 9 for the day reports and 7 for the summary.
QString line(int cols)
{
    return QStringList(cols, QString(81, u'_')).join(u'|');
}

const QDate JuneFrom(2021, 6, 1);
const QDate JuneTo(2021, 6, 30);

// Fills the criteria for the one class used here. An empty list of cost centres means no
// restriction. The fields are named in the order the struct declares them, as designated
// initializers require.
sr::AttendanceCriteria criteria(const QDate &from, const QDate &to, qint64 student, qint64 semester,
                                QList<qint64> costCentres = {})
{
    return {.from = from,
            .to = to,
            .studentId = student,
            .classId = BScClass,
            .semesterId = semester,
            .costCentres = std::move(costCentres)};
}

// A muster roll row: the days given, the rest empty.
QString musterRow(const QString &head, const QMap<int, QString> &days, const QString &presentDays)
{
    // The head already holds three cells joined by "|": number, admission number and name.
    QStringList cells{head};
    // Days absent from the map give an empty cell, since value() returns an empty string for an
    // unknown key. All 31 days are written whatever the month, so February has empty cells for 29
    // to 31.
    for (int day = 1; day <= 31; ++day)
        cells << days.value(day);
    // One more cell, left empty, stands between day 31 and the days present.
    cells << QString() << presentDays;
    return cells.join(u'|');
}

} // namespace

class AttendanceReportsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<FeeReportSchool> school;

protected:
    void setUp() override
    {
        // The school has to exist before company() is called, because that call goes through it.
        school = std::make_unique<FeeReportSchool>();
        fillAttendance(company());
    }
    void tearDown() override { school.reset(); }
    db::Connection &company() { return school->company(); }

private Q_SLOTS:
    // A half day is worth 0.5 when its mark reads "present" whatever the blanks and letter case.
    void halfDayValue_data()
    {
        // Qt Test calls a function ending in _data first, then runs the function of the same name
        // once for each row added there.
        QTest::addColumn<QString>("mark");
        QTest::addColumn<double>("value");
        QTest::newRow("Present") << QStringLiteral("Present") << 0.5;
        QTest::newRow("blanks and case") << QStringLiteral("  pREsent ") << 0.5;
        QTest::newRow("Absent") << QStringLiteral("Absent") << 0.0;
        QTest::newRow("empty") << QString() << 0.0;
        // The whole word has to match: a text that merely starts with "present" is worth nothing.
        QTest::newRow("other text") << QStringLiteral("Presently") << 0.0;
    }
    void halfDayValue()
    {
        QFETCH(QString, mark);
        QFETCH(double, value);
        QCOMPARE(sr::HalfDayValue(mark), value);
    }

    // The day-by-day rows: each day of a member once (both are members of the class in two
    // semesters), dated, by date then name; a mark as stored and the halves' values; transferred
    // students, other cost centres and an id of 0 give nothing.
    void dayRows_data()
    {
        QTest::addColumn<bool>("classReport");
        QTest::addColumn<sr::AttendanceCriteria>("criteria");
        QTest::addColumn<QStringList>("rows");
        const QString arun1 = QStringLiteral("|01-Jun-2021|101|Arun K Nair|1.00|Present|Present|0.5|0.5");
        const QString arun2 = QStringLiteral("|02-Jun-2021|101|Arun K Nair|0.50|PRESENT|absent|0.5|0");
        const QString arun3 = QStringLiteral("|03-Jun-2021|101|Arun K Nair|0.50||Present|0|0.5");
        const QString bindu1 = QStringLiteral("|01-Jun-2021|102|Bindu  Menon|0.50| present |Absent|0.5|0");
        const QString bindu2 = QStringLiteral("|02-Jun-2021|102|Bindu  Menon|1.00|Present|Present|0.5|0.5");
        const QString bindu3 = QStringLiteral("|03-Jun-2021|102|Bindu  Menon|0.00|Absent|Absent|0|0");
        // The expected texts start with "|", so prepending i + 1 fills the SlNo cell. The list is
        // taken by value, which lets the same texts be numbered differently: arun3 is row 3 for
        // all cost centres but row 2 for MAIN alone.
        const auto numbered = [](QStringList rows) {
            for (int i = 0; i < rows.size(); ++i)
                rows[i].prepend(QString::number(i + 1));
            return rows;
        };
        // The student report needs no semester: 0 is passed here and the rows still come. The
        // class report with semester 0, further down, gives none.
        QTest::newRow("student") << false << criteria(JuneFrom, JuneTo, Arun, 0) << numbered({arun1, arun2, arun3});
        QTest::newRow("student in a cost centre")
            << false << criteria(JuneFrom, JuneTo, Arun, 0, {Main}) << numbered({arun1, arun3});
        // Leaves out the days just outside the period, 01-Jun and 02-Aug.
        QTest::newRow("student in part of the period")
            << false << criteria(QDate(2021, 6, 2), QDate(2021, 8, 1), Arun, 0) << numbered({arun2, arun3});
        QTest::newRow("transferred student") << false << criteria(JuneFrom, JuneTo, Deepak, 0) << QStringList();
        QTest::newRow("student 0") << false << criteria(JuneFrom, JuneTo, 0, 0) << QStringList();
        // Deepak's full day on 01-Jun must not appear, as he is transferred. Within a date, Arun
        // comes before Bindu.
        QTest::newRow("class") << true << criteria(JuneFrom, JuneTo, 0, Sem1)
                               << numbered({arun1, bindu1, arun2, bindu2, arun3, bindu3});
        QTest::newRow("class in a cost centre")
            << true << criteria(JuneFrom, JuneTo, 0, Sem1, {Annexe}) << numbered({arun2, bindu2});
        QTest::newRow("class in two cost centres") << true << criteria(JuneFrom, JuneTo, 0, Sem1, {Annexe, Main})
                                                   << numbered({arun1, bindu1, arun2, bindu2, arun3, bindu3});
        QTest::newRow("semester 0") << true << criteria(JuneFrom, JuneTo, 0, 0) << QStringList();
        QTest::newRow("period without attendance")
            << true << criteria(QDate(2021, 7, 1), QDate(2021, 7, 31), 0, Sem1) << QStringList();
    }
    void dayRows()
    {
        QFETCH(bool, classReport);
        // From here on the fetched variable hides the helper function of the same name.
        QFETCH(sr::AttendanceCriteria, criteria);
        QFETCH(QStringList, rows);
        const ui::GridRows drawn = classReport ? sr::ClassAttendanceRows(company(), criteria)
                                               : sr::StudentAttendanceRows(company(), criteria);
        QCOMPARE(rowTexts(drawn), rows);
    }

    // The student's report in the window: caption, period, heading, no Refresh, the halves'
    // columns hidden, and the total of the days present; a period without attendance keeps its
    // empty row above a total of 0.
    void studentWindow()
    {
        frmAccDisplay *window = school->open();
        sr::StudentWiseAttendanceDetail(*window, criteria(JuneFrom, JuneTo, Arun, 0, {Main}),
                                        QStringLiteral("Arun K Nair"));
        // Failures are told through the shell's messages, so an empty list shows that the report
        // ran through. Checked first, since the later comparisons mean little after a failure.
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("Student Wise Attendance Detail : Arun K Nair From : 01-Jun-2021 To : 30-Jun-2021"));
        QCOMPARE(window->DisplayType, QString());
        QVERIFY(!window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        QCOMPARE(window->dtpFrom->date(), JuneFrom);
        QCOMPARE(window->dtpTo->date(), JuneTo);
        // A width of 0 hides the column but keeps its text, so the values still appear in the rows
        // compared below.
        QCOMPARE(window->msgDetails->colWidth(sr::DayColumn::ForeNoonValue), 0);
        QCOMPARE(window->msgDetails->colWidth(sr::DayColumn::AfterNoonValue), 0);
        // Only MAIN is asked for, so 02-Jun (ANNEXE) is missing and the total is 1.00 + 0.50 =
        // 1.50.
        QCOMPARE(gridRows(*window->msgDetails),
                 (QStringList{"SlNo|Date|AdmNo|Name|Present|ForeNoon|AfterNoon||",
                              "1|01-Jun-2021|101|Arun K Nair|1.00|Present|Present|0.5|0.5",
                              "2|03-Jun-2021|101|Arun K Nair|0.50||Present|0|0.5", line(9), "Total:||||1.50||||",
                              line(9), "||||||||"}));

        frmAccDisplay *empty = school->open();
        sr::ClassWiseAttendanceDetail(*empty, criteria(QDate(2021, 7, 1), QDate(2021, 7, 31), 0, Sem1),
                                      QStringLiteral("BSc(21/22)"));
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(empty->windowTitle(),
                 QStringLiteral("Class Wise Attendance Class : BSc(21/22) From : 01-Jul-2021 To : 31-Jul-2021"));
        QCOMPARE(gridRows(*empty->msgDetails),
                 (QStringList{"SlNo|Date|AdmNo|Name|Present|ForeNoon|AfterNoon||", "||||0.00||||", line(9),
                              "Total:||||0.00||||", line(9), "||||||||"}));
    }

    // The summary: every active member with the working days of the whole months of the period
    // (in the cost centres chosen), the days present in the period in the semester's registers
    // (in those cost centres), the absences and the percentage.
    void summaryRows_data()
    {
        QTest::addColumn<sr::AttendanceCriteria>("criteria");
        QTest::addColumn<QStringList>("rows");
        // Arun: 1 + 0.5 + 0.5 = 2 of 3 days, 66.67 percent. Bindu: 0.5 + 1 + 0 = 1.5 of 3, 50
        // percent. The rows close with an empty one.
        QTest::newRow("June") << criteria(JuneFrom, JuneTo, 0, Sem1)
                              << QStringList{"1|101|Arun K Nair|3.00|2.00|1.00|66.67",
                                             "2|102|Bindu  Menon|3.00|1.50|1.50|50.00", "||||||"};
        // July's 2 working days belong to ANNEXE and drop out, leaving 3. Arun keeps 1 + 0.5 = 1.5
        // and Bindu 0.5 + 0 = 0.5, which is 16.67 percent of 3.
        QTest::newRow("cost centre restricts days and attendance")
            << criteria(JuneFrom, QDate(2021, 7, 31), 0, Sem1, {Main})
            << QStringList{"1|101|Arun K Nair|3.00|1.50|1.50|50.00", "2|102|Bindu  Menon|3.00|0.50|2.50|16.67",
                           "||||||"};
        // The period cuts into both months, yet their working days count in full: 20 + 18 = 38.
        // Attendance keeps to the exact dates, so Arun has 1.5 days, and 1.5 / 38 is 3.95 percent.
        QTest::newRow("whole months, attendance in the period")
            << criteria(QDate(2022, 3, 15), QDate(2022, 4, 10), 0, Sem2)
            << QStringList{"1|101|Arun K Nair|38.00|1.50|36.50|3.95", "2|102|Bindu  Menon|38.00|0.00|38.00|0.00",
                           "||||||"};
        // With no working days, that cell and the percentage stay empty, but the absences are
        // still worked out: 0 - 1 gives Arun -1.00.
        QTest::newRow("no working days") << criteria(QDate(2021, 8, 1), QDate(2021, 8, 31), 0, Sem1)
                                         << QStringList{"1|101|Arun K Nair||1.00|-1.00|",
                                                        "2|102|Bindu  Menon||0.00|0.00|", "||||||"};
        QTest::newRow("another semester's registers")
            << criteria(JuneFrom, JuneTo, 0, Sem2)
            << QStringList{"1|101|Arun K Nair||0.00|0.00|", "2|102|Bindu  Menon||0.00|0.00|", "||||||"};
        QTest::newRow("semester 0") << criteria(JuneFrom, JuneTo, 0, 0) << QStringList{"||||||"};
    }
    void summaryRows()
    {
        QFETCH(sr::AttendanceCriteria, criteria);
        QFETCH(QStringList, rows);
        QCOMPARE(rowTexts(sr::AttendanceSummaryRows(company(), criteria)), rows);
    }

    // In the window the totals add working days, present and absent; without working days the
    // members' working-day cells stay empty.
    void summaryWindow()
    {
        // Ends only Bindu's membership in SEM 2, so the first window lists Arun alone while the
        // second, on SEM 1, still lists both.
        company().execute(
            QStringLiteral("UPDATE tblClassStudents SET Deactive = 1 WHERE StudentID = ? AND SemesterID = ?"),
            {Bindu, Sem2});
        frmAccDisplay *window = school->open();
        sr::ClassWiseAttendanceSummary(*window, criteria(QDate(2022, 3, 15), QDate(2022, 4, 10), 0, Sem2),
                                       QStringLiteral("BSc(21/22)"));
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("Class Wise Attendance Class : BSc(21/22) From : 15-Mar-2022 To : 10-Apr-2022"));
        QVERIFY(!window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        // The closing empty row shows 0.00 in the three summed columns and adds nothing to the
        // total.
        QCOMPARE(gridRows(*window->msgDetails),
                 (QStringList{"SlNo|AdmNo|Name|TotWorkingDays|Present|Absent|Percentage",
                              "1|101|Arun K Nair|38.00|1.50|36.50|3.95", "|||0.00|0.00|0.00|", line(7),
                              "Total:|||38.00|1.50|36.50|", line(7), "||||||"}));

        frmAccDisplay *noDays = school->open();
        sr::ClassWiseAttendanceSummary(*noDays, criteria(QDate(2021, 8, 1), QDate(2021, 8, 31), 0, Sem1),
                                       QStringLiteral("BSc(21/22)"));
        // Skips the heading and stops at the total, leaving out the last rule and the empty row
        // after it. The -1.00 is carried into the total as it stands.
        QCOMPARE(gridRows(*noDays->msgDetails).mid(1, 5),
                 (QStringList{"1|101|Arun K Nair||1.00|-1.00|", "2|102|Bindu  Menon||0.00|0.00|", "|||0.00|0.00|0.00|",
                              line(7), "Total:|||0.00|1.00|-1.00|"}));
    }

    // The muster roll of a month: one row per student with attendance, a day's value in its
    // column with the remark after "-", days 29 to 31 of February empty, a separator after each
    // student; the cost centres restrict the attendance, not the caption's working days.
    void musterRoll_data()
    {
        QTest::addColumn<QList<qint64>>("costCentres");
        QTest::addColumn<QStringList>("rows");
        const QString dashes = QStringList(sr::MusterColumn::Count, QString(1000, u'-')).join(u'|');
        // One "|" fewer than there are columns makes a row of empty cells.
        const QString empty(sr::MusterColumn::Count - 1, u'|');
        // 03-Feb is half a day for Arun, with his remark attached, and 0 for Bindu; 28-Feb is a
        // full day for both. That gives 1.5 and 1.
        QTest::newRow("all cost centres")
            << QList<qint64>{}
            << QStringList{musterRow(QStringLiteral("1|101|Arun K Nair"), {{3, "0.5-Dentist"}, {28, "1"}}, "1.5"),
                           dashes, musterRow(QStringLiteral("2|102|Bindu  Menon"), {{3, "0"}, {28, "1"}}, "1"), dashes,
                           empty};
        QTest::newRow("one cost centre")
            << QList<qint64>{Annexe}
            << QStringList{musterRow(QStringLiteral("1|101|Arun K Nair"), {{28, "1"}}, "1"), dashes,
                           musterRow(QStringLiteral("2|102|Bindu  Menon"), {{28, "1"}}, "1"), dashes, empty};
        // No register uses cost centre 99, so no student row is drawn, yet the caption checked
        // below still reads 19 working days.
        QTest::newRow("no attendance in the cost centre") << QList<qint64>{99} << QStringList{empty};
    }
    void musterRoll()
    {
        QFETCH(QList<qint64>, costCentres);
        QFETCH(QStringList, rows);
        frmAccDisplay *window = school->open();
        // Only the month of the closing date matters: from is left null, and 17-Feb ends up as
        // 01-Feb in the hidden picker.
        sr::MusterRoll(*window, criteria({}, QDate(2022, 2, 17), 0, Sem2, costCentres), QStringLiteral("BSc(21/22)"));
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("Muster Roll Class : BSc(21/22) Month : February Year : 2022 WorkingDays : 19"));
        QVERIFY(!window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        QVERIFY(!window->dtpFrom->isVisible());
        QVERIFY(!window->dtpTo->isVisible());
        QCOMPARE(window->dtpTo->date(), QDate(2022, 2, 1));
        const ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(grid.cols(), sr::MusterColumn::Count);
        QCOMPARE(grid.textMatrix(0, sr::MusterColumn::FirstDay + 30), QStringLiteral("31"));
        QCOMPARE(grid.textMatrix(0, sr::MusterColumn::PresentDays), QStringLiteral("Present Days"));
        QCOMPARE(grid.colWidth(sr::MusterColumn::WorkingDays), 0);
        QCOMPARE(gridRows(grid).mid(1), rows);
        // Row 0 is the heading, and each student is followed by a separator, so Arun is on row 1
        // and Bindu on row 3. Without attendance these rows do not exist. The separator must be
        // lower than a student's row.
        if (rows.size() > 1) {
            QCOMPARE(grid.rowData(1), Arun);
            QCOMPARE(grid.rowData(3), Bindu);
            QVERIFY(grid.rowHeight(2) < grid.rowHeight(1));
        }
    }
};

// The class uses Q_OBJECT inside a .cpp, so moc's output has to be included in this same source,
// after the class is complete.
TAVRIN_REGISTER_TEST(AttendanceReportsTest)
#include "tst_attendancereports.moc"
