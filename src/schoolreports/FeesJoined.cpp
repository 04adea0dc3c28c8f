/*
 * Lists the fee and bus joinings that start in a period as the rows of four reports, and draws
 * each on the account display window. A row function chooses a Selection, readJoinings turns it
 * and the criteria into one query and a vector of Joining, sortJoinings orders that vector, and
 * drawRows numbers the lines while the caller's function fills the other cells. The report
 * functions run inside RunReport and call BeginReport before DrawReport. Queries grow from
 * Condition pieces that carry their text and binds together, so the pieces must be appended in the
 * order their placeholders appear.
 */
#include "FeesJoined.h"

#include "SchoolReportFrame.h"

#include "platform/db/Recordset.h"
#include "shell/AppContext.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <algorithm>
#include <vector>

namespace tavrin::schoolreports {

namespace {

// One joining as the four reports read it.
struct Joining
{
    // The ID from the joining's own table, used as the last sort key.
    qint64 id = 0;
    qint64 studentId = 0;
    QString admissionNo;
    QString studentName;
    QString courseName;
    QString className;
    QString semester;
    QDate fromDate;
    // Read for bus joinings alone; for a fee joining it stays an invalid date.
    QDate toDate;
    QString feesName;
    // One instalment, and how many the joining charges.
    double amount = 0;
    // For a fee joining the count of its structure's lines that are not fines, for a bus joining
    // the months it covers.
    int instalments = 0;
    // When above 0 it wins over the concession amount.
    double concessionPer = 0;
    double concessionAmt = 0;
};

// Chooses the table the joinings are read from, and with it which query runs and how the
// instalments are counted.
enum class Source { Fees, Bus };

// What a report asks for beyond the user's criteria. The defaults list fee joinings with no
// further limit, which is what the student list uses.
struct Selection
{
    Source source = Source::Fees;
    // Transferred and deactivated students left out.
    bool currentStudentsOnly = false;
    // Only the joinings that carry a concession.
    bool concessionsOnly = false;
    // Only students of classes that started in the period.
    bool classStartedInPeriod = false;
};

// Asked by the class and concession lists, which switch to the bus joinings for this fee head.
bool busFee(const FeesJoinedCriteria &criteria)
{
    return criteria.feesId == BusFeeHead;
}

// A joining is listed under its own class and semester, and only while the student is a member
// of that class in that semester: a membership decides whether the joining shows, never how
// often.
QString membershipTest(const QString &joining)
{
    // The argument is the table alias the joining has in the outer query. The text holds no
    // placeholder, so it can stand ahead of the conditions without shifting their binds.
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM tblClassStudents m WHERE m.StudentID = ") + joining
        + QStringLiteral(".StudentID AND m.ClassID = ") + joining + QStringLiteral(".ClassID AND m.SemesterID = ")
        + joining + QStringLiteral(".SemesterID)");
}

// The filters both queries share. The calling query must name the student table s and the class
// table c, and its joining table must have the date, class, semester and concession columns used
// here.
Condition commonConditions(const QString &joining, const FeesJoinedCriteria &criteria, const Selection &selection)
{
    Condition where = PeriodCondition(joining + QStringLiteral(".FromDate"), criteria.from, criteria.to);
    where += IdCondition(criteria.studentId, joining + QStringLiteral(".StudentID"));
    where += IdCondition(criteria.courseId, QStringLiteral("c.CourseID"));
    where += IdCondition(criteria.classId, joining + QStringLiteral(".ClassID"));
    where += IdCondition(criteria.semesterId, joining + QStringLiteral(".SemesterID"));
    // Unlike the ids above, which IdCondition skips at 0 or less, this one is skipped only at
    // exactly 0.
    if (criteria.concessionId != 0)
        where += Condition{QStringLiteral(" AND ") + joining + QStringLiteral(".ConcessionID = ?"),
                           {criteria.concessionId}};
    // COALESCE lets a student whose flags were never set count as a current one.
    if (selection.currentStudentsOnly)
        where += Condition{QStringLiteral(" AND COALESCE(s.StudentTransferred, 0) = 0 AND COALESCE(s.Deactive, 0) = 0"),
                           {}};
    // Either form of concession is enough. A joining with both columns null or 0 fails the test
    // and is left out.
    if (selection.concessionsOnly)
        where += Condition{QStringLiteral(" AND (") + joining + QStringLiteral(".ConcessionAmt > 0 OR ") + joining
                               + QStringLiteral(".ConcessionPer > 0)"),
                           {}};
    // This comes on top of the test on the joining's own start, so both the class and the joining
    // must start in the period.
    if (selection.classStartedInPeriod)
        where += PeriodCondition(QStringLiteral("c.StartDate"), criteria.from, criteria.to);
    return where;
}

// The inner join to the grouped structure lines drops a joining whose structure has no line for
// its fee head other than fines. AVG and COUNT both skip null amounts, so they speak of the same
// lines: 1000, 1000 and 1300 give an instalment of 1100 and a count of 3.
Condition feesJoiningQuery(const FeesJoinedCriteria &criteria, const Selection &selection)
{
    // One instalment is the average of the head's lines in the structure the joining names; a
    // fine line is a rule for late payment, not an instalment.
    Condition query{
        QStringLiteral("SELECT j.ID AS JoiningID, j.StudentID, s.AdmissionNo, ")
            + FullNameExpression(QStringLiteral("s"))
            + QStringLiteral(" AS StudentName, co.CourseName, c.ClassName, sem.Semester, j.FromDate, "
                             "f.FeesName, d.Amount, d.Instalments, j.ConcessionPer, j.ConcessionAmt "
                             "FROM tblFeesJoining j "
                             "JOIN tblStudent s ON s.StudentID = j.StudentID "
                             "JOIN tblClassMaster c ON c.ClassID = j.ClassID "
                             "JOIN tblCourse co ON co.CourseID = c.CourseID "
                             "JOIN tblSemester sem ON sem.SemesterID = j.SemesterID "
                             "JOIN tblFees f ON f.FeesID = j.FeesID "
                             "JOIN (SELECT FSID, FeesID, AVG(Amount) AS Amount, COUNT(Amount) AS Instalments "
                             "FROM tblFeesStructureDetails WHERE COALESCE(Period, '') <> 'Fine' "
                             "GROUP BY FSID, FeesID) d ON d.FSID = j.FSID AND d.FeesID = j.FeesID "
                             "WHERE 1 = 1")
            + membershipTest(QStringLiteral("j")),
        {}};
    // Ids below 2 add no condition here; the class and concession lists send id 1 to the bus query
    // instead.
    if (criteria.feesId >= 2)
        query += IdCondition(criteria.feesId, QStringLiteral("j.FeesID"));
    query += CostCentreCondition(criteria.costCentres, QStringLiteral("f.CCID"));
    query += commonConditions(QStringLiteral("j"), criteria, selection);
    return query;
}

// The fee head's name comes from a sub-select, which gives null where a join would drop the
// joining. Its placeholder stands in the select list, ahead of every condition, so BusFeeHead must
// stay the first bind. The left join keeps a class without a course in the list.
Condition busJoiningQuery(const FeesJoinedCriteria &criteria, const Selection &selection)
{
    // The bus save writes the cost centre of the bus fee into each joining, so a joining is
    // chosen by its own; the fee head's row is not needed to list it.
    Condition query{
        QStringLiteral("SELECT b.ID AS JoiningID, b.StudentID, s.AdmissionNo, ")
            + FullNameExpression(QStringLiteral("s"))
            + QStringLiteral(" AS StudentName, co.CourseName, c.ClassName, sem.Semester, b.FromDate, b.ToDate, "
                             "(SELECT FeesName FROM tblFees WHERE FeesID = ?) AS FeesName, "
                             "b.Fees AS Amount, b.ConcessionPer, b.ConcessionAmt "
                             "FROM tblBusJoining b "
                             "JOIN tblStudent s ON s.StudentID = b.StudentID "
                             "JOIN tblClassMaster c ON c.ClassID = b.ClassID "
                             "LEFT JOIN tblCourse co ON co.CourseID = c.CourseID "
                             "JOIN tblSemester sem ON sem.SemesterID = b.SemesterID "
                             "WHERE 1 = 1")
            + membershipTest(QStringLiteral("b")),
        {BusFeeHead}};
    // A bus joining must name a concession template as well as carry the amount or percentage that
    // commonConditions tests.
    if (selection.concessionsOnly)
        query += Condition{QStringLiteral(" AND b.ConcessionID > 0"), {}};
    query += CostCentreCondition(criteria.costCentres, QStringLiteral("b.CCID"));
    query += commonConditions(QStringLiteral("b"), criteria, selection);
    return query;
}

// Gives the joinings in whatever order the database returns them; callers sort before drawing.
std::vector<Joining> readJoinings(db::Connection &connection, const FeesJoinedCriteria &criteria,
                                  const Selection &selection)
{
    const Condition query = selection.source == Source::Bus ? busJoiningQuery(criteria, selection)
                                                            : feesJoiningQuery(criteria, selection);
    db::Recordset rs = connection.query(query.sql, query.binds);
    const int decimals = vouchertypes::amountDecimals();
    std::vector<Joining> joinings;
    joinings.reserve(size_t(rs.recordCount()));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        Joining joining;
        joining.id = rs.integer(QStringLiteral("JoiningID"));
        joining.studentId = rs.integer(QStringLiteral("StudentID"));
        joining.admissionNo = rs.text(QStringLiteral("AdmissionNo"));
        joining.studentName = rs.text(QStringLiteral("StudentName"));
        joining.courseName = rs.text(QStringLiteral("CourseName"));
        joining.className = rs.text(QStringLiteral("ClassName"));
        joining.semester = rs.text(QStringLiteral("Semester"));
        joining.fromDate = rs.date(QStringLiteral("FromDate"));
        joining.feesName = rs.text(QStringLiteral("FeesName"));
        // Rounded on reading, so that concessions and totals are worked out from the figure the
        // report shows. With two decimals an average of 100.3333 becomes 100.33 here.
        joining.amount = shell::roundAmount(rs.number(QStringLiteral("Amount")), decimals);
        joining.concessionPer = rs.number(QStringLiteral("ConcessionPer"));
        joining.concessionAmt = shell::roundAmount(rs.number(QStringLiteral("ConcessionAmt")), decimals);
        // The bus query returns no Instalments column and the fee query no ToDate, so each is read
        // only for its own source.
        if (selection.source == Source::Bus) {
            joining.toDate = rs.date(QStringLiteral("ToDate"));
            joining.instalments = BusJoiningMonths(joining.fromDate, joining.toDate);
        } else {
            joining.instalments = int(rs.integer(QStringLiteral("Instalments")));
        }
        joinings.push_back(std::move(joining));
    }
    return joinings;
}

// Names that differ only in case count as equal, and the order then falls to the next key. The
// comparison does not depend on the user's locale.
int compareText(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// Names are ordered here rather than in SQL, so that both engines give the same order whatever
// their collation; ids settle ties.
void sortJoinings(std::vector<Joining> &joinings, bool byCourse)
{
    // With byCourse the order is course, semester, name, then admission number; without it the
    // name leads. The student id comes before the date so that two students of the same name do
    // not have their lines mixed. std::sort does not keep equal elements in place, so the
    // joining's id comes last to make the order repeatable.
    std::sort(joinings.begin(), joinings.end(), [byCourse](const Joining &a, const Joining &b) {
        if (byCourse) {
            if (const int c = compareText(a.courseName, b.courseName))
                return c < 0;
            if (const int c = compareText(a.semester, b.semester))
                return c < 0;
        }
        if (const int c = compareText(a.studentName, b.studentName))
            return c < 0;
        if (byCourse)
            if (const int c = compareText(a.admissionNo, b.admissionNo))
                return c < 0;
        if (a.studentId != b.studentId)
            return a.studentId < b.studentId;
        if (a.fromDate != b.fromDate)
            return a.fromDate < b.fromDate;
        return a.id < b.id;
    });
}

// A row for each joining, numbered from 1, then the empty row the reports leave after the last.
template <typename Fill>
ui::GridRows drawRows(int cols, const std::vector<Joining> &joinings, Fill fill)
{
    // The extra place is for the empty row. Without joinings that row is the only one returned, so
    // the result never has zero rows.
    ui::GridRows rows(cols);
    rows.reserve(int(joinings.size()) + 1);
    for (const Joining &joining : joinings) {
        const int row = rows.append();
        rows.setText(row, 0, QString::number(row + 1));
        // The serial number is already in column 0; fill writes the columns from 1 on.
        fill(rows, row, joining);
    }
    rows.append();
    return rows;
}

// Shared by the student and course lists. The ninth column gets no text, and its width in
// joinedSetup is 0.
ui::GridRows joinedRows(const std::vector<Joining> &joinings)
{
    return drawRows(JoinedColumn::Count, joinings, [](ui::GridRows &rows, int row, const Joining &joining) {
        rows.setText(row, 1, joining.admissionNo);
        rows.setText(row, 2, joining.studentName);
        rows.setText(row, 3, joining.courseName);
        rows.setText(row, 4, joining.semester);
        rows.setText(row, 5, DateText(joining.fromDate));
        rows.setText(row, 6, joining.feesName);
        WriteAmount(rows, row, JoinedColumn::Amount, joining.amount);
    });
}

// Names eight headings for nine columns; the setup's column count adds the last one.
const QString JoinedFormat = QStringLiteral(
    "<SlNo|<AdmissionNo|<StudentName|<Course|<Division|<From Date|<Fees Name|>Amount");

// The student and course reports share this setup and differ only in their rows and trailer. The
// widths follow the column order, so a new column needs an entry in the format, the widths and
// JoinedColumn.
ReportSetup joinedSetup(const FeesJoinedCriteria &criteria)
{
    return {.key = {},
            .caption = QStringLiteral("Fees Joined Report From : ") + PeriodText(criteria.from, criteria.to),
            .from = criteria.from,
            .to = criteria.to,
            .hiddenButtons = {reports::frmAccDisplay::DayBook},
            .detailShown = true,
            .format = JoinedFormat,
            .cols = JoinedColumn::Count,
            .widths = {0.04, 0.08, 0.2, 0.1, 0.1, 0.1, 0.15, 0.1, 0}};
}

} // namespace

// Counts calendar months touched, whatever the days. From 15 December 2023 to 10 January 2024 is
// 24289 - 24288 + 1 = 2, as the year times 12 carries the count over the year's end.
int BusJoiningMonths(const QDate &from, const QDate &to)
{
    // Without both dates the count is 0, and the concession list then shows nothing waived.
    if (!from.isValid() || !to.isValid())
        return 0;
    const int months = (to.year() * 12 + to.month()) - (from.year() * 12 + from.month()) + 1;
    // A to-date two or more months before the from-date would give a negative count. Reversed
    // dates within one month still count as 1.
    return std::max(months, 0);
}

// Transferred and deactivated students stay in this list, as the default Selection does not
// exclude them.
ui::GridRows StudentFeesJoinedRows(db::Connection &connection, const FeesJoinedCriteria &criteria)
{
    std::vector<Joining> joinings = readJoinings(connection, criteria, {});
    sortJoinings(joinings, false);
    return joinedRows(joinings);
}

ui::GridRows CourseFeesJoinedRows(db::Connection &connection, const FeesJoinedCriteria &criteria)
{
    // Keeps transferred and deactivated students too; only the start of the class is tested in
    // addition.
    std::vector<Joining> joinings = readJoinings(connection, criteria, {.classStartedInPeriod = true});
    sortJoinings(joinings, true);
    return joinedRows(joinings);
}

// Serves fee and bus joinings with the same columns. For fee joinings the to-date cell is written
// from an invalid date, and ClassWiseFeesJoined gives that column no width.
ui::GridRows ClassFeesJoinedRows(db::Connection &connection, const FeesJoinedCriteria &criteria)
{
    const bool bus = busFee(criteria);
    std::vector<Joining> joinings = readJoinings(
        connection, criteria, {.source = bus ? Source::Bus : Source::Fees, .currentStudentsOnly = true});
    sortJoinings(joinings, false);
    return drawRows(ClassJoinedColumn::Count, joinings, [](ui::GridRows &rows, int row, const Joining &joining) {
        rows.setText(row, 1, joining.admissionNo);
        rows.setText(row, 2, joining.studentName);
        rows.setText(row, 3, joining.className);
        rows.setText(row, 4, joining.semester);
        rows.setText(row, 5, DateText(joining.fromDate));
        rows.setText(row, ClassJoinedColumn::ToDate, DateText(joining.toDate));
        rows.setText(row, 7, joining.feesName);
        WriteAmount(rows, row, ClassJoinedColumn::Amount, joining.amount);
    });
}

// The first three figures of a line concern one instalment, the last one the whole joining. At 850
// an instalment with 12.5 percent over 10 instalments, the concession is 106.25, the payable
// 743.75 and the waived amount 1062.50.
ui::GridRows FeeConcessionRows(db::Connection &connection, const FeesJoinedCriteria &criteria)
{
    const bool bus = busFee(criteria);
    std::vector<Joining> joinings = readJoinings(
        connection, criteria,
        {.source = bus ? Source::Bus : Source::Fees, .currentStudentsOnly = true, .concessionsOnly = true});
    sortJoinings(joinings, false);
    const int decimals = vouchertypes::amountDecimals();
    return drawRows(ConcessionColumn::Count, joinings, [decimals](ui::GridRows &rows, int row, const Joining &joining) {
        // A percentage is a share of one instalment; an amount is taken as it is.
        const double concession = joining.concessionPer > 0
            ? shell::roundAmount(joining.amount * joining.concessionPer / 100, decimals)
            : joining.concessionAmt;
        rows.setText(row, 1, joining.studentName);
        rows.setText(row, 2, joining.className);
        WriteAmount(rows, row, ConcessionColumn::Amount, joining.amount);
        WriteAmount(rows, row, ConcessionColumn::Concession, concession);
        WriteAmount(rows, row, ConcessionColumn::Payable, joining.amount - concession);
        // Multiplies the rounded concession, so the waived figure agrees with the one shown beside
        // it.
        WriteAmount(rows, row, ConcessionColumn::Waived, concession * joining.instalments);
    });
}

void StudentWiseFeesJoined(reports::frmAccDisplay &window, const FeesJoinedCriteria &criteria)
{
    // The rows are read inside the call, so a failing query is also told by RunReport. By then the
    // window is already set up and shows the heading with an empty row.
    RunReport([&] {
        BeginReport(window, joinedSetup(criteria));
        DrawReport(window,
                   {.rows = StudentFeesJoinedRows(shell::CompanyConnection(), criteria),
                    .trailer = Trailer::Sumup,
                    .totalColumns = {JoinedColumn::Amount}});
    });
}

void CourseWiseFeesJoined(reports::frmAccDisplay &window, const FeesJoinedCriteria &criteria)
{
    RunReport([&] {
        BeginReport(window, joinedSetup(criteria));
        // Totals puts the total lines into the rows before they reach the grid, whereas the
        // student report's Sumup leaves the adding to the window.
        DrawReport(window,
                   {.rows = CourseFeesJoinedRows(shell::CompanyConnection(), criteria),
                    .trailer = Trailer::Totals,
                    .totalColumns = {JoinedColumn::Amount}});
    });
}

void ClassWiseFeesJoined(reports::frmAccDisplay &window, const FeesJoinedCriteria &criteria, const QString &heading)
{
    RunReport([&] {
        // The to date means something only for a bus joining.
        const double toDateWidth = busFee(criteria) ? 0.15 : 0;
        // Ten widths for ten columns, though the format names nine headings; the last column has
        // no heading and no width.
        BeginReport(window,
                    {.key = {},
                     .caption = heading + u' ' + PeriodText(criteria.from, criteria.to),
                     .from = criteria.from,
                     .to = criteria.to,
                     .hiddenButtons = {reports::frmAccDisplay::DayBook},
                     .detailShown = true,
                     .format = QStringLiteral(
                         "<SlNo|<AdmissionNo|<StudentName|<Course|<Division|<From Date|<To Date|<Fees Name|>Amount"),
                     .cols = ClassJoinedColumn::Count,
                     .widths = {0.04, 0.08, 0.2, 0.1, 0.1, 0.1, toDateWidth, 0.1, 0.1, 0}});
        DrawReport(window,
                   {.rows = ClassFeesJoinedRows(shell::CompanyConnection(), criteria),
                    .trailer = Trailer::Totals,
                    .totalColumns = {ClassJoinedColumn::Amount}});
    });
}

void FeeConcessionStudents(reports::frmAccDisplay &window, const FeesJoinedCriteria &criteria, const QString &heading)
{
    RunReport([&] {
        BeginReport(window,
                    {.key = {},
                     .caption = heading + u' ' + PeriodText(criteria.from, criteria.to),
                     .from = criteria.from,
                     .to = criteria.to,
                     .hiddenButtons = {reports::frmAccDisplay::DayBook},
                     .detailShown = true,
                     .format = QStringLiteral("<SlNo|<StudentName|<Class|<Fees Payable|<Concession Sanctioned|<Fees "
                                              "Payable|>Total Amount Waived"),
                     .cols = ConcessionColumn::Count,
                     .widths = {0.04, 0.2, 0.1, 0.1, 0.1, 0.1, 0.1}});
        // Only the payable column is totalled, which is the sum of one instalment for each joining
        // and not of all that is still to be paid.
        DrawReport(window,
                   {.rows = FeeConcessionRows(shell::CompanyConnection(), criteria),
                    .trailer = Trailer::Totals,
                    .totalColumns = {ConcessionColumn::Payable}});
    });
}

} // namespace tavrin::schoolreports
