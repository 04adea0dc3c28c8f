/*
 * Builds and draws four attendance reports: day by day for a student or a class, a summary per
 * student of a class semester, and a monthly muster roll. A day has two halves, each worth 0.5
 * when marked present, and all the reports rest on that rule. The day reports and the muster roll
 * read single records through one shared reader and value the marks in C++, while the summary
 * counts the halves in SQL. Rows are sorted in memory before they are numbered, and the muster
 * roll also relies on that order to gather each student's days in one row. The report methods wrap
 * reading and drawing together, so that a failure in either is handled in one place.
 */
#include "AttendanceReports.h"

#include "SchoolReportFrame.h"

#include "reports/ReportDrawing.h"

#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/ScreenHelpers.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QDateEdit>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <vector>

namespace tavrin::schoolreports {

namespace {

// The separator between two students of the muster roll, 100 twips high.
constexpr int MusterSeparatorTwips = 100;

// One attendance day of one student.
struct Day
{
    // The muster roll starts a new row when this changes from one record to the next.
    qint64 studentId = 0;
    QString admissionNo;
    QString studentName;
    QDate date;
    // The mark as stored. The day reports show it unchanged and take its value from HalfDayValue.
    QString foreNoon;
    QString afterNoon;
    // Filled only when the reader is asked for remarks, which only the muster roll does.
    QString remarks;
};

// A half day present, in SQL: the mark trimmed and upper-cased, so that the summary counts what
// the day-by-day reports show.
QString presentHalf(const QString &column)
{
    // Gives 1 per half and not 0.5, so the sum stays a whole number and the caller halves it. A
    // mark never written becomes an empty text and counts 0.
    return QStringLiteral("CASE WHEN UPPER(TRIM(COALESCE(") + column
        + QStringLiteral(", ''))) = 'PRESENT' THEN 1 ELSE 0 END");
}

// Needs tblStudent under the alias s. Flags that were never written count as 0, so they do not
// shut a student out.
const QString CurrentStudent = QStringLiteral(
    " AND COALESCE(s.StudentTransferred, 0) = 0 AND COALESCE(s.Deactive, 0) = 0");

// The attendance rows of students who are members of the register's class (in the semester,
// when one is given). A membership decides whether a row shows, never how often: a student in two
// semesters of his class is not listed twice.
std::vector<Day> readDays(db::Connection &connection, const Condition &selection, const AttendanceCriteria &criteria,
                          bool withRemarks)
{
    // The condition 1 = 1 lets every later part begin with AND, whichever parts are present.
    Condition query{QStringLiteral("SELECT s.StudentID, s.AdmissionNo, ") + FullNameExpression(QStringLiteral("s"))
                        + QStringLiteral(" AS StudentName, a.VchDate, a.ForeNoon, a.AfterNoon, a.Remarks "
                                         "FROM tblAttendance a JOIN tblStudent s ON s.StudentID = a.StudentID "
                                         "WHERE 1 = 1"),
                    {}};
    // The caller's selection refers to the attendance row as a and must bring its bound values in
    // the order of its placeholders. It goes first, before the cost centre and period values.
    query += selection;
    query += CostCentreCondition(criteria.costCentres, QStringLiteral("a.CCID"));
    query += Condition{CurrentStudent, {}};
    query += PeriodCondition(QStringLiteral("a.VchDate"), criteria.from, criteria.to);
    db::Recordset rs = connection.query(query.sql, query.binds);
    std::vector<Day> days;
    days.reserve(size_t(rs.recordCount()));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        Day day;
        day.studentId = rs.integer(QStringLiteral("StudentID"));
        day.admissionNo = rs.text(QStringLiteral("AdmissionNo"));
        day.studentName = rs.text(QStringLiteral("StudentName"));
        day.date = rs.date(QStringLiteral("VchDate"));
        day.foreNoon = rs.text(QStringLiteral("ForeNoon"));
        day.afterNoon = rs.text(QStringLiteral("AfterNoon"));
        if (withRemarks)
            day.remarks = rs.text(QStringLiteral("Remarks"));
        days.push_back(std::move(day));
    }
    return days;
}

// Takes the first condition as its own copy and appends to it, so text and bound values stay in
// the same order.
Condition both(Condition first, const Condition &second)
{
    first += second;
    return first;
}

Condition memberOfRegisterClass(const QString &semesterTest, const QVariantList &binds)
{
    // The class tested is that of the attendance row itself, so one student's report can span
    // several classes. The semester test is placed inside the subquery, where it may use the alias
    // m; left empty, a membership in any semester will do.
    return {QStringLiteral(" AND EXISTS (SELECT 1 FROM tblClassStudents m WHERE m.StudentID = a.StudentID "
                           "AND m.ClassID = a.ClassID")
                + semesterTest + QStringLiteral(")"),
            binds};
}

int compareText(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// Names are ordered here rather than in SQL, so that both engines give the same order whatever
// their collation; ids settle ties.
int compareStudents(const QString &nameA, const QString &admA, qint64 idA, const QString &nameB, const QString &admB,
                    qint64 idB)
{
    // The name decides first, then the admission number, then the id. Admission numbers compare as
    // text, so 10 comes before 9.
    if (const int c = compareText(nameA, nameB))
        return c;
    if (const int c = compareText(admA, admB))
        return c;
    // Compared rather than subtracted, as the difference of two 64-bit ids may not fit the int
    // returned.
    return idA < idB ? -1 : (idA > idB ? 1 : 0);
}

// Within one date the students follow the common name order, which keeps the serial numbers the
// same from run to run.
void sortByDate(std::vector<Day> &days)
{
    std::sort(days.begin(), days.end(), [](const Day &a, const Day &b) {
        if (a.date != b.date)
            return a.date < b.date;
        return compareStudents(a.studentName, a.admissionNo, a.studentId, b.studentName, b.admissionNo, b.studentId)
            < 0;
    });
}

QString plainNumber(double value)
{
    // Uses the C locale, so the decimal point is a dot whatever the user's settings, and writes no
    // needless zeros: 0.5 stays 0.5 and 1.0 becomes 1.
    return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
}

// Sets the text and the number of the cell together, so that the two cannot drift apart.
void writePlain(ui::GridRows &rows, int row, int col, double value)
{
    rows.setText(row, col, plainNumber(value));
    rows.setValue(row, col, value);
}

// The day-by-day reports fill a row per record and add the next row only when another follows.
ui::GridRows dayRows(const std::vector<Day> &days)
{
    // Expects the days already sorted, since the serial number is the position in the list.
    ui::GridRows rows(DayColumn::Count);
    rows.reserve(int(days.size()));
    for (const Day &day : days) {
        const int row = rows.append();
        const double foreNoon = HalfDayValue(day.foreNoon);
        const double afterNoon = HalfDayValue(day.afterNoon);
        rows.setText(row, 0, QString::number(row + 1));
        rows.setText(row, 1, DateText(day.date));
        rows.setText(row, 2, day.admissionNo);
        rows.setText(row, 3, day.studentName);
        // A day present in the forenoon only gives 0.5 + 0 = 0.5; both halves give 1.
        WriteAmount(rows, row, DayColumn::Present, foreNoon + afterNoon);
        rows.setText(row, DayColumn::ForeNoon, day.foreNoon);
        rows.setText(row, DayColumn::AfterNoon, day.afterNoon);
        // The marks themselves are texts, so the value of each half is kept in a column of its
        // own, which DayWidths gives no width.
        writePlain(rows, row, DayColumn::ForeNoonValue, foreNoon);
        writePlain(rows, row, DayColumn::AfterNoonValue, afterNoon);
    }
    return rows;
}

QDate firstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

// The length comes from the date's own month and year, so 15 February 2024 gives 29 February.
QDate lastOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

// The sum of the class semester's working days in the months, or none without a row.
std::optional<double> workingDays(db::Connection &connection, qint64 classId, qint64 semesterId, const QDate &from,
                                  const QDate &to, const QList<qint64> &costCentres)
{
    // A month's working days are stored on one date of the month, its first day; any day of the
    // months counts.
    Condition query{QStringLiteral("SELECT SUM(WorkingDays) AS Days FROM tblWorkingDays "
                                   "WHERE ClassID = ? AND SemesterID = ?"),
                    {classId, semesterId}};
    // An empty list of cost centres sets no limit, which the muster roll uses to get the whole
    // class's figure.
    query += CostCentreCondition(costCentres, QStringLiteral("CCID"));
    // Widens the period to whole months: 15 March to 10 April reads 1 March to 30 April, and both
    // months count in full. Without this, a month entered on its first day would be missed by a
    // period starting on the 15th.
    query += PeriodCondition(QStringLiteral("Date"), firstOfMonth(from), lastOfMonth(to));
    const db::Recordset rs = connection.query(query.sql, query.binds);
    // A sum over no rows still returns one row, holding null, so the null test is what finds a
    // missing entry. The caller can thus tell no entry from an entry of 0.
    if (rs.isEmpty() || rs.value(0, QStringLiteral("Days")).isNull())
        return std::nullopt;
    return rs.value(0, QStringLiteral("Days")).toDouble();
}

const QString DayFormat = QStringLiteral("<SlNo|<Date|<AdmNo|<Name|>Present|>ForeNoon|>AfterNoon");
// Nine widths for seven headings: the two zeros at the end belong to the value columns of the half
// days, which have no heading.
const QList<double> DayWidths{0.05, 0.1, 0.1, 0.3, 0.1, 0.1, 0.1, 0, 0};

// The rows come as a function and not as a finished list, so that the query runs inside RunReport
// and its failure is handled there with the rest.
void dayReport(reports::frmAccDisplay &window, const AttendanceCriteria &criteria, const QString &caption,
               const std::function<ui::GridRows(db::Connection &)> &rows)
{
    RunReport([&] {
        BeginReport(window,
                    {.key = {},
                     .caption = caption,
                     .from = criteria.from,
                     .to = criteria.to,
                     .hiddenButtons = {},
                     .detailShown = true,
                     .format = DayFormat,
                     .cols = DayColumn::Count,
                     .widths = DayWidths});
        DrawReport(window,
                   {.rows = rows(shell::CompanyConnection()),
                    .trailer = Trailer::Sumup,
                    .totalColumns = {DayColumn::Present}});
    });
}

// Starts with a blank because it is appended straight after a student's or class's name.
QString periodCaption(const QDate &from, const QDate &to)
{
    return QStringLiteral(" From : ") + DateText(from) + QStringLiteral(" To : ") + DateText(to);
}

// Shared by the class detail and the class summary, which therefore carry the same caption.
QString classCaption(const QString &className, const AttendanceCriteria &criteria)
{
    return QStringLiteral("Class Wise Attendance Class : ") + className + periodCaption(criteria.from, criteria.to);
}

} // namespace

double HalfDayValue(const QString &mark)
{
    // Blanks around the mark and its case do not matter. Every other mark, an empty one included,
    // is worth 0. A change here must be matched in presentHalf, which applies the rule in SQL for
    // the summary.
    return mark.trimmed().compare(QLatin1String("PRESENT"), Qt::CaseInsensitive) == 0 ? 0.5 : 0.0;
}

ui::GridRows StudentAttendanceRows(db::Connection &connection, const AttendanceCriteria &criteria)
{
    // The class and semester of the criteria play no part here; the student's id, the cost centres
    // and the period choose the records.
    std::vector<Day> days = readDays(
        connection, both({QStringLiteral(" AND a.StudentID = ?"), {criteria.studentId}}, memberOfRegisterClass({}, {})),
        criteria, false);
    sortByDate(days);
    return dayRows(days);
}

ui::GridRows ClassAttendanceRows(db::Connection &connection, const AttendanceCriteria &criteria)
{
    // The class's registers for the members of the semester, whichever semester the register
    // was taken in.
    std::vector<Day> days = readDays(
        connection,
        both({QStringLiteral(" AND a.ClassID = ?"), {criteria.classId}},
             memberOfRegisterClass(QStringLiteral(" AND m.SemesterID = ?"), {criteria.semesterId})),
        criteria, false);
    sortByDate(days);
    return dayRows(days);
}

std::optional<double> SummaryWorkingDays(db::Connection &connection, const AttendanceCriteria &criteria)
{
    return workingDays(connection, criteria.classId, criteria.semesterId, criteria.from, criteria.to,
                       criteria.costCentres);
}

// Starts from the members and not from the attendance, so a student without a single record still
// gets a row. Members, halves present and working days are read by three separate queries and
// brought together here.
ui::GridRows AttendanceSummaryRows(db::Connection &connection, const AttendanceCriteria &criteria)
{
    struct Member
    {
        qint64 id = 0;
        QString admissionNo;
        QString name;
    };
    // A membership can be inactive on its own, so its flag is tested as well as those of the
    // student.
    const db::Recordset students = connection.query(
        QStringLiteral("SELECT s.StudentID, s.AdmissionNo, ") + FullNameExpression(QStringLiteral("s"))
            + QStringLiteral(" AS StudentName FROM tblStudent s WHERE EXISTS (SELECT 1 FROM tblClassStudents m "
                             "WHERE m.StudentID = s.StudentID AND m.ClassID = ? AND m.SemesterID = ? "
                             "AND COALESCE(m.Deactive, 0) = 0)")
            + CurrentStudent,
        {criteria.classId, criteria.semesterId});
    std::vector<Member> members;
    members.reserve(size_t(students.recordCount()));
    for (int row = 0; row < students.recordCount(); ++row)
        members.push_back({students.value(row, QStringLiteral("StudentID")).toLongLong(),
                           students.value(row, QStringLiteral("AdmissionNo")).toString(),
                           students.value(row, QStringLiteral("StudentName")).toString()});
    std::sort(members.begin(), members.end(), [](const Member &a, const Member &b) {
        return compareStudents(a.name, a.admissionNo, a.id, b.name, b.admissionNo, b.id) < 0;
    });

    // The halves present per student in one grouped read, in the class semester's own registers.
    Condition present{QStringLiteral("SELECT StudentID, SUM(") + presentHalf(QStringLiteral("ForeNoon"))
                          + QStringLiteral(" + ") + presentHalf(QStringLiteral("AfterNoon"))
                          + QStringLiteral(") AS Halves FROM tblAttendance WHERE ClassID = ? AND SemesterID = ?"),
                      {criteria.classId, criteria.semesterId}};
    // The same cost centres and period limit the working days below, though those are widened to
    // whole months.
    present += CostCentreCondition(criteria.costCentres, QStringLiteral("CCID"));
    present += PeriodCondition(QStringLiteral("VchDate"), criteria.from, criteria.to);
    present.sql += QStringLiteral(" GROUP BY StudentID");
    const db::Recordset halves = connection.query(present.sql, present.binds);
    // Holds only students with attendance; for the others the lookup gives 0 halves.
    QHash<qint64, qint64> halvesOf;
    for (int row = 0; row < halves.recordCount(); ++row)
        halvesOf.insert(halves.value(row, QStringLiteral("StudentID")).toLongLong(),
                        halves.value(row, QStringLiteral("Halves")).toLongLong());

    // Read once, as the figure belongs to the class semester and is the same for every student.
    const std::optional<double> working = SummaryWorkingDays(connection, criteria);
    const int decimals = vouchertypes::amountDecimals();
    ui::GridRows rows(SummaryColumn::Count);
    rows.reserve(int(members.size()) + 1);
    for (const Member &member : members) {
        const int row = rows.append();
        const double days = working.value_or(0);
        // Divided as a floating-point number, so an odd count keeps its half: 37 halves are 18.5
        // days. With 20 working days that gives 1.5 absent and 92.5 percent.
        const double presentDays = double(halvesOf.value(member.id)) / 2;
        rows.setText(row, 0, QString::number(row + 1));
        rows.setText(row, 1, member.admissionNo);
        rows.setText(row, 2, member.name);
        // The cell stays empty when no working days are entered, and ClassWiseAttendanceSummary
        // recognises such rows by that.
        if (working)
            WriteAmount(rows, row, SummaryColumn::WorkingDays, days);
        WriteAmount(rows, row, SummaryColumn::Present, presentDays);
        WriteAmount(rows, row, SummaryColumn::Absent, days - presentDays);
        // Keeps the division away from zero working days; the percentage is then left empty.
        if (!shell::isZeroAmount(days, decimals))
            WriteAmount(rows, row, SummaryColumn::Percentage, presentDays / days * 100);
    }
    // The empty last row is not a student, so code that walks the students must stop one row
    // short.
    rows.append();
    return rows;
}

MusterRollSheet MusterRollRows(db::Connection &connection, const AttendanceCriteria &criteria)
{
    // Only the month of the end date matters: any day in it gives the same sheet, and the start
    // date of the criteria is not used.
    const QDate first = firstOfMonth(criteria.to);
    const QDate last = lastOfMonth(criteria.to);
    MusterRollSheet sheet;
    // The month's working days whatever the cost centre: the caption states the class's month.
    sheet.workingDays = workingDays(connection, criteria.classId, criteria.semesterId, first, last, {}).value_or(0);

    // A copy with the whole month as its period, so that the shared reader can be used and the
    // caller's criteria stay unchanged.
    AttendanceCriteria month = criteria;
    month.from = first;
    month.to = last;
    std::vector<Day> days = readDays(
        connection,
        both({QStringLiteral(" AND a.ClassID = ?"), {criteria.classId}},
             memberOfRegisterClass(QStringLiteral(" AND m.SemesterID = ?"), {criteria.semesterId})),
        month, true);
    // The student comes before the date here, as the loop below starts a new row whenever the id
    // changes. Sorted by date, a student would be split over many rows.
    std::sort(days.begin(), days.end(), [](const Day &a, const Day &b) {
        if (const int c = compareStudents(a.studentName, a.admissionNo, a.studentId, b.studentName, b.admissionNo,
                                          b.studentId))
            return c < 0;
        return a.date < b.date;
    });

    ui::GridRows &rows = sheet.rows;
    // One empty row always waits at the end for the next student. Two students give five rows:
    // student, separator, student, separator, empty; a month without records gives just the empty
    // one.
    rows.append();
    qint64 current = 0;
    int studentRow = -1;
    int serial = 0;
    double presentDays = 0;
    const QString dashes(1000, u'-');
    for (const Day &day : days) {
        // The test for a negative row starts the first student whatever his id, even one equal to
        // the initial 0.
        if (studentRow < 0 || day.studentId != current) {
            current = day.studentId;
            // Takes the waiting empty row, which is the last one at this point.
            studentRow = rows.count() - 1;
            presentDays = 0;
            rows.setText(studentRow, 0, QString::number(++serial));
            rows.setRowData(studentRow, day.studentId);
            rows.setText(studentRow, 1, day.admissionNo);
            rows.setText(studentRow, 2, day.studentName);
            const int separator = rows.append();
            for (int col = 0; col < rows.cols(); ++col)
                rows.setText(separator, col, dashes);
            // Counted within these rows, without the grid's heading row; the caller adds that when
            // it sets the heights.
            sheet.separators.append(separator);
            rows.append();
        }
        const double value = HalfDayValue(day.foreNoon) + HalfDayValue(day.afterNoon);
        // The day's value, with any remark after a dash: both halves present and the remark late
        // give 1-late. Remarks made only of blanks are left out.
        QString cell = plainNumber(value);
        if (!day.remarks.trimmed().isEmpty())
            cell += u'-' + day.remarks.trimmed();
        // Day 1 falls on FirstDay itself, hence the minus 1; day 5 lands four columns further on.
        rows.setText(studentRow, MusterColumn::FirstDay + day.date.day() - 1, cell);
        presentDays += value;
        // Rewritten with the running sum for each record, so the last one leaves the student's
        // month total and no closing step is needed after the loop.
        writePlain(rows, studentRow, MusterColumn::PresentDays, presentDays);
    }
    return sheet;
}

void StudentWiseAttendanceDetail(reports::frmAccDisplay &window, const AttendanceCriteria &criteria,
                                 const QString &student)
{
    dayReport(window, criteria,
              QStringLiteral("Student Wise Attendance Detail : ") + student + periodCaption(criteria.from, criteria.to),
              [&](db::Connection &connection) { return StudentAttendanceRows(connection, criteria); });
}

void ClassWiseAttendanceDetail(reports::frmAccDisplay &window, const AttendanceCriteria &criteria,
                               const QString &className)
{
    dayReport(window, criteria, classCaption(className, criteria),
              [&](db::Connection &connection) { return ClassAttendanceRows(connection, criteria); });
}

// Uses the two-column pattern of the other reports, but has to repair the working-day cells after
// the totals are drawn.
void ClassWiseAttendanceSummary(reports::frmAccDisplay &window, const AttendanceCriteria &criteria,
                                const QString &className)
{
    RunReport([&] {
        BeginReport(window,
                    {.key = {},
                     .caption = classCaption(className, criteria),
                     .from = criteria.from,
                     .to = criteria.to,
                     .hiddenButtons = {},
                     .detailShown = true,
                     .format = QStringLiteral("<SlNo|<AdmNo|<Name|>TotWorkingDays|>Present|>Absent|>Percentage"),
                     .cols = SummaryColumn::Count,
                     .widths = {0.08, 0.1, 0.2, 0.1, 0.1, 0.1, 0.1}});
        ui::GridRows rows = AttendanceSummaryRows(shell::CompanyConnection(), criteria);
        // The totals rewrite every cell they add; a class semester without working days keeps
        // its working-day cells empty.
        QList<int> blank;
        // Collected before the rows are moved into the drawing. The last row is skipped because it
        // is the empty one, and 1 is added because row 0 of the grid is the heading: data row 0 is
        // grid row 1.
        for (int row = 0; row < rows.count() - 1; ++row)
            if (rows.text(row, SummaryColumn::WorkingDays).isEmpty())
                blank.append(row + 1);
        DrawReport(window,
                   {.rows = std::move(rows),
                    .trailer = Trailer::Sumup,
                    .totalColumns = {SummaryColumn::WorkingDays, SummaryColumn::Present, SummaryColumn::Absent}});
        // Must come after DrawReport, whose totals would otherwise fill these cells again.
        for (const int row : blank)
            window.msgDetails->setTextMatrix(row, SummaryColumn::WorkingDays, QString());
    });
}

void MusterRoll(reports::frmAccDisplay &window, const AttendanceCriteria &criteria, const QString &className)
{
    RunReport([&] {
        const QDate first = firstOfMonth(criteria.to);
        QString format = QStringLiteral("<SlNo|<AdmNo|<Name");
        QList<double> widths{0.04, 0.05, 0.15};
        // Always 31 day columns, so the layout does not depend on the month; in a shorter month
        // the last ones stay empty.
        for (int day = 1; day <= 31; ++day) {
            format += QStringLiteral("|<") + QString::number(day);
            widths.append(0.035);
        }
        format += QStringLiteral("|<WorkingDays|<Present Days");
        // The working-days column is kept hidden; Present Days keeps the grid's own width.
        widths << 0 << -1;
        db::Connection &connection = shell::CompanyConnection();
        // Read before the window is set up, unlike in the other reports, because the caption
        // states the working days found here.
        MusterRollSheet sheet = MusterRollRows(connection, criteria);
        BeginReport(window,
                    {.key = {},
                     .caption = QStringLiteral("Muster Roll Class : ") + className + QStringLiteral(" Month : ")
                         + QLocale::c().monthName(first.month(), QLocale::LongFormat) + QStringLiteral(" Year : ")
                         + QString::number(first.year()) + QStringLiteral(" WorkingDays : ")
                         + plainNumber(sheet.workingDays),
                     .from = std::nullopt,
                     .to = std::nullopt,
                     .hiddenButtons = {},
                     .detailShown = true,
                     .format = format,
                     .cols = MusterColumn::Count,
                     .widths = widths});
        window.dtpTo->setDate(first);
        ui::FlexGrid &grid = *window.msgDetails;
        // Fills the grid directly below its heading, without DrawReport, since the roll has no
        // totals row.
        grid.setRowsFrom(1, std::move(sheet.rows));
        // The heights can be set only once the rows are in the grid. A separator at index 1 of the
        // sheet is row 2 of the grid.
        for (const int row : sheet.separators)
            grid.setRowHeight(row + 1, shell::TwipsToPixels(MusterSeparatorTwips));
    });
}

} // namespace tavrin::schoolreports
