/*
 * Draws four exam reports into a grid the caller hands in: a class ranking, a class's marks by
 * student, one student's marks by class, and a table with a pair of columns per subject. Each
 * report resets the grid, runs one query with bound ids, copies the result into structs, sorts
 * them in memory, builds its rows in a ui::GridRows, hands these to drawRows and returns the
 * caption. The reset has to come first, since the row buffer takes its width from the grid. The
 * two mark lists share one query, one reader and one summing struct.
 */
#include "ExamReports.h"

#include "ReportGridOps.h"

#include "schoolreports/SchoolReportFrame.h"

#include "reports/ReportDrawing.h"

#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GridRows.h"
#include "shell/helpers/Money.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace tavrin::schoolreports {

namespace {

// In a format string "|" parts the columns, and "<" or ">" aligns a column left or right. The
// order is tied to the column numbers written further down: here Mark is 3 and Rank is 4.
const QString RankingFormat = QStringLiteral("<SlNo|<AdmNo|<Name|>Mark|>Rank");
const QString ClassWiseFormat = QStringLiteral("<SlNo|<AdmNo|<Name|<SubjectName|>Min Mark|>Max Mark|>Mark Scored");
const QString StudentWiseFormat = QStringLiteral(
    "<SlNo|<Class|<ExamTemplate|<AdmNo|<Name|<SubjectName|>Min Mark|>Max Mark|>Mark Scored");
// Only the fixed columns; MarkList appends two more for each subject once it has read them.
const QString MarkListFormat = QStringLiteral("<SlNo|<Admission No|<Student Name");
// Two decimals in every figure of MarkList: 45.5 shows as 45.50, where markText gives 45.5 in the
// other reports.
const QString MarkListMask = QStringLiteral("#0.00");

// The student is a member of the mark list's class. A test, not a join: a member with two
// membership rows (two semesters of the class) must not have his marks read twice.
QString memberOfMarkListClass(const QString &student)
{
    // The argument is a table alias pasted into the SQL, not a bound value, so it must be a
    // literal from the code. The query around it must name tblMarkList "ml".
    return QStringLiteral("EXISTS (SELECT 1 FROM tblClassStudents m WHERE m.ClassID = ml.CourseID AND m.StudentID = ")
        + student + QStringLiteral(".StudentID)");
}

int compareText(const QString &a, const QString &b)
{
    // Letter case is ignored: "anna" and "Anna" compare as equal, and the caller's next sort key
    // decides.
    return QString::compare(a, b, Qt::CaseInsensitive);
}

template <typename T>
int compareValues(const T &a, const T &b)
{
    // Needs only operator<. The result is 0 for equal values, so callers can test it as a
    // condition and then look at its sign.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A figure as these reports write a mark: the plain number ("45.5"), empty for none.
QString markText(const std::optional<double> &value)
{
    // No mark and a mark of 0 stay apart: the first gives an empty cell, the second "0".
    if (!value)
        return {};
    // The C locale keeps the decimal point whatever the user's settings, and the shortest form
    // drops trailing zeros.
    return QLocale::c().toString(shell::roundAmount(*value), 'f', QLocale::FloatingPointShortest);
}

std::optional<double> optionalNumber(const db::Recordset &rs, const QString &field)
{
    const QVariant value = rs.value(field);
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}

// The period goes into the caption text only; none of the queries below binds a date.
QString captionPeriod(const ExamReportCriteria &criteria)
{
    return QStringLiteral(" From : ") + DateText(criteria.from) + QStringLiteral(" To : ") + DateText(criteria.to);
}

// The grid as an exam report starts it, whatever report it held: no merging, no column data,
// no looks, the heading row fixed over one empty data row.
void resetGrid(ui::FlexGrid &grid, const QString &format)
{
    grid.setMergeCells(ui::FlexGrid::MergeNever);
    grid.setRows(1);
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.clear();
    grid.setMergeRow(0, false);
    // The format heads every column the grid keeps: no column is left unheaded.
    grid.setFormatString(format);
    // Column data and merging are cleared after the format is set, so that cols() is the count the
    // report starts with. MarkList leaves subject ids in the column data, which must not reach the
    // next report.
    for (int col = 0; col < grid.cols(); ++col) {
        grid.setColData(col, 0);
        grid.setMergeCol(col, false);
    }
    // Row 1 has to exist before its row data is cleared and before the heading row above it is
    // fixed.
    grid.setRows(2);
    grid.setRowHeight(-1, -1);
    grid.setRowData(1, 0);
    grid.setFixedRows(1);
}

// The rows drawn from grid row 1 (the reset's empty data row), and the line rows given as
// indexes of those rows.
void drawRows(ui::FlexGrid &grid, ui::GridRows rows, const QList<int> &lines, int lineFrom)
{
    // The rows go in before the lines, which are drawn on rows of the grid. Indexes count from the
    // first data row, one less than the grid row: index 5 is drawn on grid row 6.
    grid.setRowsFrom(1, std::move(rows));
    for (const int row : lines)
        DrawLineOnGrid(grid, row + 1, lineFrom);
}

// One detail of a mark list as the mark lists read it; a member of the class without a mark in
// a mark list reads as a row without a detail.
struct Mark
{
    qint64 studentId = 0;
    QString admissionNo;
    QString name;
    // The StudentName column alone, used for sorting; name holds the joined full name that is
    // shown.
    QString firstName;
    qint64 classId = 0;
    QString className;
    QString examTemplate;
    qint64 examTemplateId = 0;
    bool hasDetail = false;
    // Taken from the detail row and not from the mark list's own row, so it names a mark list only
    // when hasDetail is true.
    qint64 markListId = 0;
    QString subjectName;
    int subjectPriority = 0;
    // Empty for a NULL in the database and for a row without a detail; such a figure shows as
    // blank and counts as 0 in the sums.
    std::optional<double> marks;
    std::optional<double> maximumMark;
    std::optional<double> passMark;
};

// Fields are fetched by alias, so the query must supply every name used here; markQuery does.
std::vector<Mark> readMarks(db::Connection &connection, const Condition &query)
{
    db::Recordset cursor = connection.query(query.sql, query.binds);
    std::vector<Mark> marks;
    marks.reserve(size_t(cursor.recordCount()));
    for (cursor.moveFirst(); !cursor.eof(); cursor.moveNext()) {
        Mark mark;
        mark.studentId = cursor.integer(QStringLiteral("StudentID"));
        mark.admissionNo = cursor.text(QStringLiteral("AdmissionNo"));
        mark.name = cursor.text(QStringLiteral("StudentName"));
        mark.firstName = cursor.text(QStringLiteral("FirstName"));
        mark.classId = cursor.integer(QStringLiteral("ClassID"));
        mark.className = cursor.text(QStringLiteral("ClassName"));
        mark.examTemplate = cursor.text(QStringLiteral("ExamTemplate"));
        mark.examTemplateId = cursor.integer(QStringLiteral("ETID"));
        mark.hasDetail = !cursor.isNull(QStringLiteral("DetailVchID"));
        mark.markListId = cursor.integer(QStringLiteral("DetailVchID"));
        mark.subjectName = cursor.text(QStringLiteral("SubjectName"));
        mark.subjectPriority = int(cursor.integer(QStringLiteral("SubjectPriority")));
        mark.marks = optionalNumber(cursor, QStringLiteral("Marks"));
        mark.maximumMark = optionalNumber(cursor, QStringLiteral("MaximumMark"));
        mark.passMark = optionalNumber(cursor, QStringLiteral("PassMark"));
        marks.push_back(std::move(mark));
    }
    return marks;
}

// The columns both mark lists read: the mark list, its class and template, the student, and his
// detail with its subject, if he has one in that mark list.
const QString MarkColumns = QStringLiteral(
    "SELECT ml.CourseID AS ClassID, c.ClassName, ml.ETID, et.ExamTemplate, s.StudentID, s.AdmissionNo, ");
// The templates are brought down to one row per VchID before the join. Joined directly, a VchID
// with three rows would return each mark three times, and a mark of 40 would add 120 to the sums.
const QString MarkSources = QStringLiteral(
    " FROM tblMarkList ml JOIN tblClassMaster c ON c.ClassID = ml.CourseID "
    "LEFT JOIN (SELECT VchID, MIN(ExamTemplate) AS ExamTemplate FROM tblExamTemplate GROUP BY VchID) et "
    "ON et.VchID = ml.ETID ");
// The left joins keep a member who has no detail in a mark list. "WHERE 1 = 1" lets callers append
// conditions, which start with " AND ".
const QString MarkDetails = QStringLiteral(
    " LEFT JOIN tblMarkListDetails d ON d.VchID = ml.VchID AND d.StudentID = s.StudentID "
    "LEFT JOIN tblSubject sub ON sub.SubjectID = d.SubjectID WHERE 1 = 1");

// The student join stands between the two parts because it refers to ml, while the details refer
// to s. Placeholders are bound by position, so studentBinds come before the values of any
// condition added later.
Condition markQuery(const QString &studentJoin, const QVariantList &studentBinds)
{
    return {MarkColumns + FullNameExpression(QStringLiteral("s"))
                + QStringLiteral(" AS StudentName, COALESCE(s.StudentName, '') AS FirstName, d.VchID AS DetailVchID, "
                                 "d.Marks, d.MaximumMark, d.PassMark, sub.SubjectName, sub.SubjectPriority")
                + MarkSources + studentJoin + MarkDetails,
            studentBinds};
}

// A member without a detail in one mark list of a group that has details elsewhere says
// nothing: only a group without any detail keeps one row, which shows the student without marks.
std::vector<Mark> withoutEmptyRepeats(std::vector<Mark> marks, const std::function<qint64(const Mark &)> &group)
{
    // Two passes are needed, since a row without a detail may come before its group's details. A
    // group read as empty, detail, empty keeps only the detail; one read as empty, empty keeps the
    // first row.
    QSet<qint64> withDetails;
    for (const Mark &mark : marks)
        if (mark.hasDetail)
            withDetails.insert(group(mark));
    QSet<qint64> emptyShown;
    std::vector<Mark> kept;
    kept.reserve(marks.size());
    for (Mark &mark : marks) {
        // The key is taken before the mark is moved into kept, after which its fields can no
        // longer be relied on.
        const qint64 key = group(mark);
        if (!mark.hasDetail && (withDetails.contains(key) || emptyShown.contains(key)))
            continue;
        if (!mark.hasDetail)
            emptyShown.insert(key);
        kept.push_back(std::move(mark));
    }
    return kept;
}

// Lower priorities come first, then names. The mark list id puts the same subject from two mark
// lists in a fixed order.
int compareSubjects(const Mark &a, const Mark &b)
{
    if (const int c = compareValues(a.subjectPriority, b.subjectPriority))
        return c;
    if (const int c = compareText(a.subjectName, b.subjectName))
        return c;
    return compareValues(a.markListId, b.markListId);
}

// The sums of a student's or a class's marks, and the block that shows them.
struct MarkSums
{
    double passMarks = 0;
    double maximumMarks = 0;
    double marks = 0;

    void add(const Mark &mark)
    {
        passMarks += mark.passMark.value_or(0);
        maximumMarks += mark.maximumMark.value_or(0);
        marks += mark.marks.value_or(0);
    }

    // Only when none of the three sums is 0: a line on the empty last row from lineFrom, the
    // sums, a line and a new empty row. The sums restart either way.
    void writeBlock(ui::GridRows &rows, QList<int> &lines, int passColumn)
    {
        // Relies on the last row being empty. With rows 0 to 2 filled and row 3 empty, the first
        // line goes on row 3, the sums into row 4, the second line on row 5, and row 6 is left
        // empty for the next group. When the block is skipped, the next group starts on the empty
        // row already there.
        if (!shell::isZeroAmount(passMarks) && !shell::isZeroAmount(maximumMarks) && !shell::isZeroAmount(marks)) {
            lines.append(rows.count() - 1);
            const int total = rows.append();
            rows.setText(total, passColumn, markText(passMarks));
            rows.setText(total, passColumn + 1, markText(maximumMarks));
            rows.setText(total, passColumn + 2, markText(marks));
            lines.append(rows.append());
            rows.append();
        }
        *this = {};
    }
};

// Fills four neighbouring columns from subjectColumn on, in the order of the headings SubjectName,
// Min Mark, Max Mark and Mark Scored; the pass mark is what stands under Min Mark.
void writeFigures(ui::GridRows &rows, int row, int subjectColumn, const Mark &mark)
{
    rows.setText(row, subjectColumn, mark.subjectName);
    rows.setText(row, subjectColumn + 1, markText(mark.passMark));
    rows.setText(row, subjectColumn + 2, markText(mark.maximumMark));
    rows.setText(row, subjectColumn + 3, markText(mark.marks));
}

} // namespace

// Lists a class's members for one exam template by their summed marks, highest first. Members are
// found through the class's mark lists, so a class without a mark list for that template gives no
// students at all.
QString ClassWiseRanking(db::Connection &connection, ui::FlexGrid &msgDetails, const ExamReportCriteria &criteria)
{
    const QString caption = QStringLiteral("Class Wise MarkList Class : ") + criteria.className
        + captionPeriod(criteria);
    resetGrid(msgDetails, RankingFormat);

    // The left join keeps members without details. SUM is NULL for them, and also where all marks
    // are NULL, which becomes an empty total rather than 0.
    const QString sql = QStringLiteral("SELECT s.StudentID, s.AdmissionNo, ") + FullNameExpression(QStringLiteral("s"))
        + QStringLiteral(" AS StudentName, COALESCE(s.StudentName, '') AS FirstName, SUM(d.Marks) AS TotalMarks "
                         "FROM tblMarkList ml JOIN tblClassMaster c ON c.ClassID = ml.CourseID JOIN tblStudent s ON ")
        + memberOfMarkListClass(QStringLiteral("s"))
        + QStringLiteral(" LEFT JOIN tblMarkListDetails d ON d.VchID = ml.VchID AND d.StudentID = s.StudentID "
                         "WHERE ml.CourseID = ? AND ml.ETID = ? "
                         "GROUP BY s.StudentID, s.AdmissionNo, s.StudentName, s.MiddleName, s.LastName");
    db::Recordset rs = connection.query(sql, {criteria.classId, criteria.examTemplateId});

    struct Total
    {
        qint64 studentId;
        QString admissionNo;
        QString name;
        QString firstName;
        std::optional<double> total;
    };
    std::vector<Total> totals;
    totals.reserve(size_t(rs.recordCount()));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        std::optional<double> total = optionalNumber(rs, QStringLiteral("TotalMarks"));
        // Rounded before the sort, so that the order, the tie test and the text shown all rest on
        // the same number.
        if (total)
            total = shell::roundAmount(*total);
        totals.push_back({rs.integer(QStringLiteral("StudentID")), rs.text(QStringLiteral("AdmissionNo")),
                          rs.text(QStringLiteral("StudentName")), rs.text(QStringLiteral("FirstName")), total});
    }
    // Highest total first and students without marks last, then by name and admission number;
    // ordered here so that both engines give the same order whatever their collation.
    std::sort(totals.begin(), totals.end(), [](const Total &a, const Total &b) {
        if (a.total.has_value() != b.total.has_value())
            return a.total.has_value();
        if (a.total && b.total)
            if (const int c = shell::compareAmount(*a.total, *b.total))
                return c > 0;
        if (const int c = compareText(a.firstName, b.firstName))
            return c < 0;
        if (const int c = compareText(a.admissionNo, b.admissionNo))
            return c < 0;
        // The id settles what is still equal, so the order does not depend on how the database
        // returned the rows.
        return a.studentId < b.studentId;
    });

    ui::GridRows rows(msgDetails.cols());
    rows.reserve(int(totals.size()) + 1);
    // One empty row is kept at the end throughout: each pass fills it and appends the next, and
    // the last one closes the report.
    int row = rows.append();
    int serial = 0;
    std::optional<QString> previousAdmission;
    double previousTotal = 0;
    int rank = 1;
    for (const Total &total : totals) {
        // An unset optional differs from any string, even an empty one, so the first student is
        // always numbered and named.
        if (previousAdmission != total.admissionNo) {
            rows.setText(row, 0, QString::number(++serial));
            rows.setText(row, 1, total.admissionNo);
            rows.setText(row, 2, total.name);
            previousAdmission = total.admissionNo;
        }
        rows.setText(row, 3, markText(total.total));
        // A rank is written only where the total changes, and it goes up by one without gaps:
        // totals of 90, 90 and 80 give 1, a blank and 2. A student without a total gets no rank.
        if (total.total && shell::compareAmount(*total.total, previousTotal) != 0) {
            rows.setText(row, 4, QString::number(rank++));
            previousTotal = *total.total;
        }
        row = rows.append();
    }
    drawRows(msgDetails, std::move(rows), {}, 0);
    return caption;
}

// Lists every subject mark of a class for one exam template, student by student, each student's
// marks followed by their sums.
QString ClassWiseMarkList(db::Connection &connection, ui::FlexGrid &msgDetails, const ExamReportCriteria &criteria)
{
    const QString caption = QStringLiteral("Class Wise MarkList Class : ") + criteria.className
        + captionPeriod(criteria);
    resetGrid(msgDetails, ClassWiseFormat);

    // This join binds nothing, so the class and template ids below are the first values of the
    // query.
    Condition query = markQuery(QStringLiteral("JOIN tblStudent s ON ") + memberOfMarkListClass(QStringLiteral("s")),
                                {});
    query += Condition{QStringLiteral(" AND ml.CourseID = ? AND ml.ETID = ?"),
                       {criteria.classId, criteria.examTemplateId}};
    // Grouped by student: a member without any mark here still appears, on one row with blank
    // figures.
    std::vector<Mark> marks = withoutEmptyRepeats(readMarks(connection, query),
                                                  [](const Mark &m) { return m.studentId; });
    // A student's marks must lie next to each other, because the loop sees a new student only by
    // comparing with the mark before. The id keeps apart two students with the same name and
    // admission number.
    std::sort(marks.begin(), marks.end(), [](const Mark &a, const Mark &b) {
        if (const int c = compareText(a.firstName, b.firstName))
            return c < 0;
        if (const int c = compareText(a.admissionNo, b.admissionNo))
            return c < 0;
        if (a.studentId != b.studentId)
            return a.studentId < b.studentId;
        return compareSubjects(a, b) < 0;
    });

    using namespace MarkListColumn;
    ui::GridRows rows(msgDetails.cols());
    rows.reserve(int(marks.size()) + 1);
    QList<int> lines;
    rows.append();
    MarkSums sums;
    int serial = 0;
    std::optional<qint64> previousStudent;
    for (const Mark &mark : marks) {
        if (previousStudent != mark.studentId) {
            // Closes the student before; the first one has nobody to close.
            if (previousStudent)
                sums.writeBlock(rows, lines, PassMark);
            // The student's details share this row with his first subject; writeBlock always
            // leaves an empty last row for it.
            const int row = rows.count() - 1;
            rows.setText(row, 0, QString::number(++serial));
            rows.setText(row, 1, mark.admissionNo);
            rows.setText(row, 2, mark.name);
            previousStudent = mark.studentId;
        }
        writeFigures(rows, rows.count() - 1, Subject, mark);
        sums.add(mark);
        rows.append();
    }
    // No later student closes the last one's sums, so it is done here. Without any mark nothing is
    // written and the one empty row remains.
    if (previousStudent)
        sums.writeBlock(rows, lines, PassMark);
    drawRows(msgDetails, std::move(rows), lines, PassMark);
    return caption;
}

// Lists one student's marks class by class. Class and exam template narrow the list only when
// their ids are above 0.
QString StudentWiseMarkList(db::Connection &connection, ui::FlexGrid &msgDetails, const ExamReportCriteria &criteria)
{
    const QString caption = QStringLiteral("Student Wise MarkList Name : ") + criteria.studentName
        + captionPeriod(criteria);
    resetGrid(msgDetails, StudentWiseFormat);

    // The student id is bound inside the join, ahead of the class and template ids that the
    // conditions add.
    Condition query = markQuery(QStringLiteral("JOIN tblStudent s ON s.StudentID = ? AND ")
                                    + memberOfMarkListClass(QStringLiteral("s")),
                                {criteria.studentId});
    query += IdCondition(criteria.classId, QStringLiteral("ml.CourseID"));
    query += IdCondition(criteria.examTemplateId, QStringLiteral("ml.ETID"));
    // Grouped by class: each class the student has no marks in keeps a single row with blank
    // figures.
    std::vector<Mark> marks = withoutEmptyRepeats(readMarks(connection, query),
                                                  [](const Mark &m) { return m.classId; });
    // Classes are put together by name first, which is what the loop below compares. The class id
    // then keeps two classes of the same name from mixing their subjects.
    std::sort(marks.begin(), marks.end(), [](const Mark &a, const Mark &b) {
        if (const int c = compareText(a.className, b.className))
            return c < 0;
        if (a.classId != b.classId)
            return a.classId < b.classId;
        if (const int c = compareSubjects(a, b))
            return c < 0;
        return a.examTemplateId < b.examTemplateId;
    });

    // The Class and ExamTemplate columns stand before the subject here, so the class-wise columns
    // move right: by the two formats SubjectName is column 3 there and 5 here.
    const int shift = MarkListColumn::StudentWiseShift;
    ui::GridRows rows(msgDetails.cols());
    rows.reserve(int(marks.size()) + 1);
    QList<int> lines;
    rows.append();
    MarkSums sums;
    int serial = 0;
    std::optional<QString> previousClass;
    for (const Mark &mark : marks) {
        // Grouped by the class's name, as the list shows it.
        if (previousClass != mark.className) {
            if (previousClass)
                sums.writeBlock(rows, lines, MarkListColumn::PassMark + shift);
            const int row = rows.count() - 1;
            rows.setText(row, 0, QString::number(++serial));
            rows.setText(row, 1, mark.className);
            // Written once per group, so it is the template of the group's first mark in the sort
            // order.
            rows.setText(row, 2, mark.examTemplate);
            rows.setText(row, 3, mark.admissionNo);
            rows.setText(row, 4, mark.name);
            previousClass = mark.className;
        }
        writeFigures(rows, rows.count() - 1, MarkListColumn::Subject + shift, mark);
        sums.add(mark);
        rows.append();
    }
    // The last class's sums, which no following class closes.
    if (previousClass)
        sums.writeBlock(rows, lines, MarkListColumn::PassMark + shift);
    // The lines of the student-wise list start at column 4, under his name.
    drawRows(msgDetails, std::move(rows), lines, 4);
    return caption;
}

// Builds one row per student with a mark and a maximum mark for each subject. The columns depend
// on the data, so all entries are read and the subjects collected before any row is made.
QString MarkList(db::Connection &connection, ui::FlexGrid &msgDetails, const ExamReportCriteria &criteria)
{
    const QString caption = QStringLiteral("MarkList Details of ") + criteria.className;
    resetGrid(msgDetails, MarkListFormat);
    // The fixed columns take fractions of the grid's width: at 1000 they become 40, 80 and 150
    // wide.
    const int gridWidth = msgDetails.width();
    msgDetails.setColWidth(0, int(gridWidth * 0.04));
    msgDetails.setColWidth(1, int(gridWidth * 0.08));
    msgDetails.setColWidth(2, int(gridWidth * 0.15));

    // Every mark of the class's members, whatever the mark list's class and template.
    Condition query{QStringLiteral("SELECT d.VchID, d.SubjectID, sub.SubjectName, d.Marks, d.MaximumMark, s.StudentID, "
                                   "s.AdmissionNo, ")
                        + FullNameExpression(QStringLiteral("s"))
                        + QStringLiteral(" AS StudentName FROM tblMarkListDetails d "
                                         "JOIN tblSubject sub ON sub.SubjectID = d.SubjectID "
                                         "JOIN tblMarkList ml ON ml.VchID = d.VchID "
                                         "JOIN tblStudent s ON s.StudentID = d.StudentID "
                                         "WHERE EXISTS (SELECT 1 FROM tblClassStudents m JOIN tblClassMaster c "
                                         "ON c.ClassID = m.ClassID WHERE m.StudentID = s.StudentID AND m.ClassID = ?)"),
                    {criteria.classId}};
    // Added after the class id, in the order of the placeholders.
    query += CostCentreCondition(criteria.costCentres, QStringLiteral("ml.CCID"));
    db::Recordset rs = connection.query(query.sql, query.binds);

    struct Entry
    {
        qint64 markListId;
        qint64 subjectId;
        QString subjectName;
        std::optional<double> marks;
        std::optional<double> maximumMark;
        qint64 studentId;
        QString admissionNo;
        QString name;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(rs.recordCount()));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        entries.push_back({rs.integer(QStringLiteral("VchID")), rs.integer(QStringLiteral("SubjectID")),
                           rs.text(QStringLiteral("SubjectName")), optionalNumber(rs, QStringLiteral("Marks")),
                           optionalNumber(rs, QStringLiteral("MaximumMark")), rs.integer(QStringLiteral("StudentID")),
                           rs.text(QStringLiteral("AdmissionNo")), rs.text(QStringLiteral("StudentName"))});

    // A pair of columns per subject, by name.
    std::vector<std::pair<QString, qint64>> subjects;
    // Subjects are told apart by id, so two subjects of the same name get a pair of columns each.
    for (const Entry &entry : entries)
        if (std::none_of(subjects.begin(), subjects.end(), [&](const auto &s) { return s.second == entry.subjectId; }))
            subjects.emplace_back(entry.subjectName, entry.subjectId);
    std::sort(subjects.begin(), subjects.end(), [](const auto &a, const auto &b) {
        if (const int c = compareText(a.first, b.first))
            return c < 0;
        return a.second < b.second;
    });
    QHash<qint64, int> markColumn;
    // Read before setCols widens the grid, so it is the first column after the fixed ones.
    const int firstSubjectColumn = msgDetails.cols();
    msgDetails.setCols(firstSubjectColumn + 2 * int(subjects.size()));
    msgDetails.setMergeCells(ui::FlexGrid::MergeRestrictRows);
    // Both heading cells of a pair hold the subject's name, and merging the row shows it once
    // across the two.
    msgDetails.setMergeRow(0, true);
    for (int i = 0; i < int(subjects.size()); ++i) {
        // With three fixed columns and two subjects, the pairs start at columns 3 and 5 and the
        // grid has 7 columns.
        const int col = firstSubjectColumn + 2 * i;
        markColumn.insert(subjects.at(size_t(i)).second, col);
        for (const int each : {col, col + 1}) {
            msgDetails.setTextMatrix(0, each, subjects.at(size_t(i)).first);
            msgDetails.setCellAlignment(0, each, Qt::AlignCenter);
            msgDetails.setColAlignment(each, Qt::AlignRight | Qt::AlignBottom);
            // Both columns of the pair carry the subject id, as each student's row carries the
            // student id in its row data.
            msgDetails.setColData(each, subjects.at(size_t(i)).second);
        }
    }

    // By admission number, a student's subjects by name; a later mark list's mark of a subject
    // overwrites an earlier one's.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (const int c = compareText(a.admissionNo, b.admissionNo))
            return c < 0;
        if (a.studentId != b.studentId)
            return a.studentId < b.studentId;
        if (const int c = compareText(a.subjectName, b.subjectName))
            return c < 0;
        if (a.subjectId != b.subjectId)
            return a.subjectId < b.subjectId;
        // Ascending ids make the mark list with the highest id the last one written: marks of 30
        // in list 7 and 45 in list 9 for the same subject leave 45.00 in the cell.
        return a.markListId < b.markListId;
    });

    // Read after setCols, so the row buffer is as wide as the grid with its subject columns.
    const int cols = msgDetails.cols();
    const QString zero = shell::formatWithMask(0, MarkListMask);
    ui::GridRows rows(cols);
    // At most one row per entry, and five more: the second heading, a line, the totals, a line and
    // the closing empty row.
    rows.reserve(int(entries.size()) + 5);
    // A second heading in grid row 1, below the subject names. It scrolls with the data, since
    // only row 0 is fixed.
    const int headingRow = rows.append();
    for (int col = firstSubjectColumn; col < cols; col += 2) {
        rows.setText(headingRow, col, QStringLiteral("Mark"));
        rows.setText(headingRow, col + 1, QStringLiteral("Max Mark"));
    }
    int serial = 0;
    std::optional<qint64> previousStudent;
    for (const Entry &entry : entries) {
        // The entries are sorted by student, so a changed id starts a new row, and the last row
        // stays the current student's until the next change.
        if (previousStudent != entry.studentId) {
            const int row = rows.append();
            rows.setText(row, 0, QString::number(++serial));
            rows.setRowData(row, entry.studentId);
            rows.setText(row, 1, entry.admissionNo);
            rows.setText(row, 2, entry.name);
            // Every figure starts as 0.00, so a subject the student has no mark in shows a number
            // and not a blank.
            for (int col = firstSubjectColumn; col < cols; ++col)
                rows.setText(row, col, zero);
            previousStudent = entry.studentId;
        }
        const int row = rows.count() - 1;
        // Every subject id among the entries was given a column above; an unknown one would yield
        // 0, the serial number's column.
        const int col = markColumn.value(entry.subjectId);
        rows.setText(row, col, shell::formatWithMask(entry.marks.value_or(0), MarkListMask));
        rows.setText(row, col + 1, shell::formatWithMask(entry.maximumMark.value_or(0), MarkListMask));
    }

    // Every column of figures totalled, the maximum marks as well as the marks.
    QList<int> lines;
    lines.append(rows.append());
    const int totalRow = rows.append();
    rows.setText(totalRow, 1, QStringLiteral("Total : "));
    // Without entries there are no subject columns; the loop does nothing and the row shows only
    // its label.
    for (int col = firstSubjectColumn; col < cols; ++col) {
        double total = 0;
        // Added up from the cells' text and not from the entries, so a mark that was overwritten
        // does not count: 30 replaced by 45 adds 45, not 75.
        for (int row = headingRow + 1; row < totalRow; ++row)
            total += reports::LeadingNumber(rows.text(row, col));
        rows.setText(totalRow, col, shell::formatWithMask(total, MarkListMask));
    }
    lines.append(rows.append());
    rows.append();
    drawRows(msgDetails, std::move(rows), lines, 0);
    return caption;
}

} // namespace tavrin::schoolreports
