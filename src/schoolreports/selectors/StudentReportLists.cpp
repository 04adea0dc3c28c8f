/*
 * Holds the student report tree, the input each leaf asks for, the pick lists behind those inputs,
 * and the queries of the student lists. A leaf key from ReportTree goes to CriteriaOf, which says
 * which boxes to offer and which are required. The list functions then turn the chosen values into
 * a StudentList with its SQL, binds, title and key, without running it. The grid functions at the
 * end work on the cell text of a grid that is already filled. The SQL is put together from shared
 * fragments, so table aliases and the order of the binds must match across them.
 */
#include "StudentReportLists.h"

#include "schoolreports/SchoolReportFrame.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "shell/helpers/FieldValues.h"

namespace tavrin::schoolreports::studentreport {

namespace {

// The conditions every list puts on its students, memberships and classes.
const QString ActiveStudent = QStringLiteral(
    " AND COALESCE(s.StudentTransferred, 0) = 0 AND COALESCE(s.Deactive, 0) = 0");
// Both fragments start with AND and use fixed aliases: s for tblStudent, cs for tblClassStudents
// and cm for tblClassMaster. A query that appends them must already have a WHERE clause and use
// these aliases. A NULL flag counts as not set, so such rows stay in the list.
const QString ActiveMembership = QStringLiteral(" AND COALESCE(cs.Deactive, 0) = 0 AND COALESCE(cm.Deactive, 0) = 0");

// The name the lists show: the title, then "first middle last".
QString TitledName(const QString &between)
{
    // The between argument is SQL, not plain text, and must contain the concatenation operator: "
    // || " joins the title directly to the name, " || ' ' || " puts a space between them. COALESCE
    // is needed because a NULL title would make the whole name NULL in standard SQL.
    return QStringLiteral("COALESCE(s.title, '')") + between + FullNameExpression(QStringLiteral("s"));
}

// Expects the id in column 0 and the text in column 1 of the rows. A NULL text becomes a null
// QString, so the entry is kept rather than skipped.
QList<shell::PickEntry> entries(db::Recordset rows)
{
    QList<shell::PickEntry> list;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const QVariant text = rows.value(1);
        list.append({rows.value(0).toLongLong(), text.isNull() ? QString() : text.toString()});
    }
    return list;
}

} // namespace

// Each leaf pairs a key with its caption. CriteriaOf has a branch for each of these keys, so a
// leaf added here needs one there too, or it gets no criteria.
QList<TreeRoot> ReportTree()
{
    return {
        {RootStudents,
         {{NodeAdmissionSummary, QStringLiteral("Admission Summary")},
          {NodeAdmissionCourseWise, QStringLiteral("Admission Course Wise")},
          {NodeStudentClassCourseWise, QStringLiteral("Student list Course Wise")},
          {NodeClassStudents, QStringLiteral("Student list Class Wise")},
          {NodeTcSummary, QStringLiteral("TC Summary")},
          {NodeDeactive, QStringLiteral("Deactive")}}},
        {RootAttendance,
         {{NodeClassAttendanceSummary, QStringLiteral("Class Wise Attendance Summary")},
          {NodeClassAttendanceDetail, QStringLiteral("Class Wise Attendance Detail")},
          {NodeStudentAttendanceDetail, QStringLiteral("Student Wise Attendance Detail")},
          {NodeMusterRoll, QStringLiteral("MusterRoll")}}},
        {RootCertificates,
         {{NodeStudentCertificateStock, QStringLiteral("Student Wise Certificate Stock")},
          {NodeCertificateWiseStock, QStringLiteral("Certificate Wise Stock")}}},
    };
}

// Options a branch does not name keep the defaults of LeafCriteria. The missing texts are the
// prompts for a required box left empty.
std::optional<LeafCriteria> CriteriaOf(const QString &key)
{
    const QString course = QStringLiteral("Course:");
    const QString className = QStringLiteral("Class:");
    const QString selectCourse = QStringLiteral("Please select a course.");
    const QString selectClass = QStringLiteral("Please select a class.");
    if (key == NodeAdmissionSummary || key == NodeTcSummary)
        return LeafCriteria{.dates = Dates::Both};
    if (key == NodeAdmissionCourseWise || key == NodeStudentClassCourseWise)
        return LeafCriteria{.dates = Dates::Both,
                            .course = CourseBox::Courses,
                            .courseLabel = course,
                            .courseMissing = selectCourse,
                            .second = SecondBox::OptionalSubjects,
                            .secondLabel = QStringLiteral("Subject:"),
                            .needsCourse = true};
    // Unlike the attendance leaves, this one does not set needsCourse or needsSemester: its class
    // box offers an entry for all classes, and ClassStudents reads a class id of 0 as no class
    // condition.
    if (key == NodeClassStudents)
        return LeafCriteria{.course = CourseBox::ActiveClassesWithAll,
                            .courseLabel = className,
                            .courseMissing = selectClass,
                            .second = SecondBox::Genders,
                            .secondLabel = QStringLiteral("Gender:"),
                            .semester = true};
    if (key == NodeDeactive)
        return LeafCriteria{};
    // The three attendance leaves share their boxes and differ only in the dates: the muster roll
    // asks for the end date alone.
    if (key == NodeClassAttendanceSummary || key == NodeClassAttendanceDetail || key == NodeMusterRoll)
        return LeafCriteria{.dates = key == NodeMusterRoll ? Dates::ToOnly : Dates::Both,
                            .course = CourseBox::ActiveClasses,
                            .courseLabel = className,
                            .courseMissing = selectClass,
                            .semester = true,
                            .needsCourse = true,
                            .needsSemester = true};
    if (key == NodeStudentAttendanceDetail)
        return LeafCriteria{.dates = Dates::Both, .student = StudentBox::ByAdmissionNoAndName, .needsStudent = true};
    if (key == NodeStudentCertificateStock)
        return LeafCriteria{.dates = Dates::Both, .student = StudentBox::ByAdmissionNo, .needsStudent = true};
    if (key == NodeCertificateWiseStock)
        // The semester box stays hidden: the report takes no semester.
        return LeafCriteria{.dates = Dates::Both,
                            .course = CourseBox::DocumentsWithAll,
                            .courseLabel = QStringLiteral("Document:"),
                            .courseMissing = QStringLiteral("Please select a document."),
                            .needsCourse = true};
    // A key that is none of the leaves, such as a root's, has no criteria. That differs from the
    // Deactive leaf, which has criteria with nothing set.
    return std::nullopt;
}

QList<shell::PickEntry> ActiveClassList(db::Connection &company)
{
    // The id settles the order of classes that share a name, so the list comes out the same on
    // each read.
    return entries(company.query(QStringLiteral("SELECT ClassID, ClassName FROM tblClassMaster "
                                                "WHERE COALESCE(Deactive, 0) = 0 ORDER BY ClassName, ClassID")));
}

QList<shell::PickEntry> GenderList(db::Connection &company)
{
    // With a constant id, DISTINCT leaves one entry for each gender text stored. The text is what
    // ClassStudents compares with, so it has to be passed on unchanged.
    return entries(company.query(
        QStringLiteral("SELECT DISTINCT 0 AS id, Sex FROM tblStudent WHERE Sex IS NOT NULL ORDER BY Sex DESC")));
}

// Transferred and deactivated students are included here, unlike in StudentsByAdmissionNo. A
// missing admission number is read as empty text, so it does not turn the whole entry into NULL.
QList<shell::PickEntry> StudentsByAdmissionNoAndName(db::Connection &company)
{
    // Ordered by the parts of the text rather than by the text built of them, so that both
    // engines order it alike.
    return entries(company.query(
        QStringLiteral("SELECT s.StudentID, COALESCE(s.AdmissionNo, '') || ' - ' || ") + FullNameExpression("s")
        + QStringLiteral(" FROM tblStudent s ORDER BY COALESCE(s.AdmissionNo, ''), COALESCE(s.StudentName, ''), "
                         "COALESCE(s.MiddleName, ''), COALESCE(s.LastName, ''), s.StudentID")));
}

QList<shell::PickEntry> StudentsByAdmissionNo(db::Connection &company)
{
    // The condition 1 = 1 is there only to give the statement a WHERE clause, since ActiveStudent
    // begins with AND.
    return entries(company.query(QStringLiteral("SELECT s.StudentID, s.AdmissionNo FROM tblStudent s WHERE 1 = 1")
                                 + ActiveStudent + QStringLiteral(" ORDER BY s.AdmissionNo, s.StudentID")));
}

QList<shell::PickEntry> ClassSemesterList(db::Connection &company, qint64 classId)
{
    // No class chosen means no semesters, and the database is not asked.
    if (classId < 1)
        return {};
    // DISTINCT reduces the memberships to one row per semester. Deactivated memberships do not
    // count, so a semester with only such members is left out.
    return entries(company.query(
        QStringLiteral("SELECT DISTINCT COALESCE(sm.SemesterID, 0), sm.Semester "
                       "FROM tblClassMaster cm, tblClassStudents cs, tblSemester sm "
                       "WHERE cm.ClassID = cs.ClassID AND sm.SemesterID = cs.SemesterID AND cm.ClassID = ? "
                       "AND COALESCE(cs.Deactive, 0) = 0 ORDER BY sm.Semester"),
        {classId}));
}

StudentList CourseWiseStudents(qint64 courseId, const QString &courseName, qint64 subjectId, const QDate &from,
                               const QDate &to)
{
    StudentList list;
    // Question marks are filled by position: the course first, then the subject if there is one,
    // then the period. A condition added to the text must have its values added to binds at the
    // same place in the sequence.
    list.sql = QStringLiteral("SELECT s.AdmissionNo AS \"AdmissionNo\", ") + TitledName(QStringLiteral(" || "))
        + QStringLiteral(" AS \"StudentName\", cm.ClassName AS \"ClassName\", s.Address AS \"Address\" "
                         "FROM tblStudent s, tblClassStudents cs, tblClassMaster cm "
                         "WHERE cs.ClassID = cm.ClassID AND s.StudentID = cs.StudentID AND cm.CourseID = ?");
    list.binds = {courseId};
    if (subjectId > 0) {
        // The student's optional subjects are ids between commas: the id must be one of them
        // whole, so that subject 1 does not find a student of subject 12.
        list.sql += QStringLiteral(" AND ',' || COALESCE(s.OptionalSubjectIDs, '') || ',' LIKE ?");
        // With "12,7" stored, the searched text is ",12,7,". Subject 7 gives the pattern "%,7,%"
        // and matches, while subject 1 gives "%,1,%" and does not.
        list.binds << QStringLiteral("%,") + QString::number(subjectId) + QStringLiteral(",%");
    }
    // The period is tested against the start date of the class, not the student's admission date.
    const Condition period = PeriodCondition(QStringLiteral("cm.StartDate"), from, to);
    list.sql += period.sql + ActiveStudent + ActiveMembership + QStringLiteral(" ORDER BY s.StudentName, s.StudentID");
    list.binds += period.binds;
    list.title = QStringLiteral("Student List Course Wise : ") + courseName + QStringLiteral(" From ")
        + shell::DateText(from) + QStringLiteral(" To ") + shell::DateText(to);
    list.key = QStringLiteral("AdmissionClassCourseWise");
    list.from = from;
    list.to = to;
    return list;
}

StudentList ClassStudents(qint64 classId, const QString &classText, qint64 semesterId, const QString &semesterText,
                          const QString &gender)
{
    StudentList list;
    // The constant 0 only reserves the first column for a serial number, the column NumberRows
    // writes to. Cast is a reserved word in SQL, so that column name goes through sqlName instead
    // of being written out.
    list.sql = QStringLiteral("SELECT 0 AS \"Slno\", s.AdmissionNo AS \"AdmissionNo\", s.RegNo AS \"RegNo\", ")
        + TitledName(QStringLiteral(" || "))
        + QStringLiteral(" AS \"StudentName\", s.Address AS \"Address\", s.Sex AS \"Sex\", s.PhoneNo AS \"PhoneNo\", "
                         "s.NameOfFather AS \"NameOfFather\", s.MotherName AS \"MotherName\", "
                         "s.LocalGuardian AS \"LocalGuardian\", s.Religion AS \"Religion\", s.")
        + db::Connection::sqlName(QStringLiteral("Cast"))
        + QStringLiteral(" AS \"Cast\", s.DOB AS \"DOB\" FROM tblStudent s, tblClassMaster cm, tblClassStudents cs "
                         "WHERE cm.ClassID = cs.ClassID AND s.StudentID = cs.StudentID");
    // The semester counts only within a chosen class. With class 0 and semester 4 neither
    // condition is added, and the members of all active classes are listed.
    if (classId > 0) {
        list.sql += QStringLiteral(" AND cm.ClassID = ?");
        list.binds << classId;
        if (semesterId > 0) {
            list.sql += QStringLiteral(" AND cs.SemesterID = ?");
            list.binds << semesterId;
        }
    }
    // Empty text means either gender. Otherwise the comparison is with the stored text exactly as
    // GenderList returned it.
    if (!gender.isEmpty()) {
        list.sql += QStringLiteral(" AND s.Sex = ?");
        list.binds << gender;
    }
    list.sql += ActiveStudent + ActiveMembership
        + QStringLiteral(" ORDER BY s.StudentName, s.AdmissionNo, s.StudentID");
    list.title = QStringLiteral("Student List of Class : ") + classText + QStringLiteral("   Division : ")
        + semesterText;
    list.key = QStringLiteral("Class Students") + WindowName;
    return list;
}

namespace {

// The transferred and the deactivated lists share their columns.
QString TransferListSql(const QString &where)
{
    // The where text is inserted as it stands, so it must be fixed SQL without a leading AND, and
    // the caller binds its question marks. tblCourse is joined twice, once for the course admitted
    // to and once for the course on the transfer. The outer joins keep a student who has neither.
    return QStringLiteral("SELECT s.AdmissionNo AS \"AdmNo\", s.AdmissionDate AS \"AdmissionDate\", ")
        + TitledName(QStringLiteral(" || ' ' || "))
        + QStringLiteral(
               " AS \"StudentName\", co.CourseName AS \"CourseAdmitted\", tc.CourseName AS \"CourseTCGiven\", "
               "s.TransferNo AS \"TransferNo\", s.TransferDate AS \"TransferDate\", "
               "s.TransferDetails AS \"TransferDetails\" "
               "FROM tblStudent s LEFT OUTER JOIN tblCourse co ON s.CourseID = co.CourseID "
               "LEFT OUTER JOIN tblCourse tc ON s.TransferCourseID = tc.CourseID WHERE ")
        + where + QStringLiteral(" ORDER BY s.StudentName, s.AdmissionNo, s.StudentID");
}

} // namespace

StudentList TcSummary(const QDate &from, const QDate &to)
{
    StudentList list;
    // BETWEEN includes both end dates. A transferred student without a transfer date does not
    // match and is left out.
    list.sql = TransferListSql(QStringLiteral("s.StudentTransferred = 1 AND s.TransferDate BETWEEN ? AND ?"));
    list.binds = {from, to};
    list.title = QStringLiteral("TC Summary");
    // The dates are part of this key, so each period has a key of its own, while the course-wise
    // list uses one key for all periods.
    list.key = QStringLiteral("TC Summary From ") + shell::DateText(from) + QStringLiteral(" And ")
        + shell::DateText(to);
    list.from = from;
    list.to = to;
    return list;
}

StudentList DeactivatedStudents()
{
    StudentList list;
    // Only the flag is tested, so a student who is both deactivated and transferred appears here
    // as well. There is no date condition and nothing to bind.
    list.sql = TransferListSql(QStringLiteral("s.Deactive = 1"));
    list.title = QStringLiteral("Deactive");
    list.key = QStringLiteral("Deactive") + WindowName;
    return list;
}

void JoinAddressLines(ui::FlexGrid &grid, int column)
{
    for (int row = grid.fixedRows(); row < grid.rows(); ++row) {
        QString text = grid.textMatrix(row, column);
        if (!text.contains(u'\n') && !text.contains(u'\r'))
            continue;
        // A line break stored as carriage return and line feed becomes a single comma: "12 Hill
        // Road\r\nKochi" turns into "12 Hill Road,Kochi".
        text.remove(u'\n');
        text.replace(u'\r', u',');
        grid.setTextMatrix(row, column, text);
    }
}

// The transfer number decides whether the date is shown: a row with an empty number loses its date
// in the grid, while the database keeps it. Heading rows are not touched.
void BlankDatesWithoutTransferNo(ui::FlexGrid &grid, int transferNoColumn, int transferDateColumn)
{
    for (int row = grid.fixedRows(); row < grid.rows(); ++row)
        if (grid.textMatrix(row, transferNoColumn).isEmpty())
            grid.setTextMatrix(row, transferDateColumn, QString());
}

void PrependSerialColumn(ui::FlexGrid &grid, const QString &heading)
{
    const int cols = grid.cols();
    grid.setCols(cols + 1);
    for (int row = 0; row < grid.rows(); ++row) {
        // The copy runs from right to left so that each cell is read before it is overwritten.
        // With three columns, 2 goes to 3, then 1 to 2, then 0 to 1; the other direction would
        // spread column 0 across the row. Only the cell text moves, so column settings such as
        // widths must be made with the new positions in mind.
        for (int col = cols; col > 0; --col)
            grid.setTextMatrix(row, col, grid.textMatrix(row, col - 1));
        grid.setTextMatrix(row, 0, QString());
    }
    grid.setTextMatrix(0, 0, heading);
    // The numbers go in last, because the loop above empties column 0 in each row.
    NumberRows(grid);
}

void NumberRows(ui::FlexGrid &grid)
{
    // Counting starts at 1 below the fixed rows: with one fixed row, row 1 gets 1 - 1 + 1 = 1.
    // Column 0 is overwritten whatever it holds, and the numbers follow the present row order, so
    // they need renewing after a sort.
    for (int row = grid.fixedRows(); row < grid.rows(); ++row)
        grid.setTextMatrix(row, 0, QString::number(row - grid.fixedRows() + 1));
}

} // namespace tavrin::schoolreports::studentreport
