/*
 * Reads the lists and search results offered when a class semester is put together: teaching
 * staff, planned subjects, fee structures, semesters and students. Each public function runs one
 * SELECT on the connection it is given and returns plain values, so nothing is kept between calls
 * and a changed table shows only on the next call. The three student searches join a shared column
 * list to their own conditions and pass the text to one reader. The two staff lists likewise share
 * one SELECT, and the subject filter is applied to its rows afterwards.
 */
#include "ClassSemesterQueries.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"

#include <algorithm>

namespace tavrin::students::ClassSemesterQueries {

namespace {

// TeachingStaff and SubjectTeachers both run this, so a change to its filter or order reaches both
// lists. EmpID settles the order of staff with equal names.
const QString TeachingStaffSelect = QStringLiteral("SELECT e.EmpID, e.Name, e.MainSubjectids FROM tblEmployee e "
                                                   "JOIN tblPayCategories p ON p.CategoryID = e.categoryid "
                                                   "WHERE p.blnTeachingStaff = 1 ORDER BY e.Name, e.EmpID");

// A student of the search: the same columns whichever way he was found.
const QString StudentColumns = QStringLiteral(
    "SELECT DISTINCT s.StudentID, s.AdmissionNo, s.StudentName, s.MiddleName, s.LastName FROM tblStudent s ");
// Starts with AND, so it can only follow a WHERE condition. COALESCE counts a null flag as 0,
// which keeps students whose flags were never set.
const QString CurrentOnly = QStringLiteral(
    " AND COALESCE(s.StudentTransferred, 0) = 0 AND COALESCE(s.Deactive, 0) = 0");
// Students of one name come in the same order on both engines.
const QString ByName = QStringLiteral(" ORDER BY s.StudentName, s.StudentID");

// Positions in the select list of StudentColumns; the two must change together, or readStudents
// puts values in the wrong fields.
enum StudentColumn { SelStudentId, SelAdmissionNo, SelName, SelMiddleName, SelLastName };

// The SQL must begin with StudentColumns, and the parameters must stand in the order of its
// question marks. No match gives an empty list.
QList<FoundStudent> readStudents(db::Connection &company, const QString &sql, const QVariantList &params)
{
    QList<FoundStudent> students;
    db::RowReader read = company.reader(sql, params);
    while (read.next()) {
        // The name as the class semester's own members read it, the parts he lacks left out.
        QStringList parts;
        // Blank parts are skipped before joining, so "Anna", "" and "Rao" give "Anna Rao" with a
        // single space.
        for (int column : {SelName, SelMiddleName, SelLastName}) {
            if (const QString part = read.text(column).trimmed(); !part.isEmpty())
                parts.append(part);
        }
        students.append({.studentId = read.integer(SelStudentId),
                         .admissionNo = read.text(SelAdmissionNo),
                         .studentName = parts.join(u' ')});
    }
    return students;
}

} // namespace

QList<shell::PickEntry> TeachingStaff(db::Connection &company)
{
    return shell::PickEntries(company.query(TeachingStaffSelect));
}

// The entries are compared whole, in code: a pattern on the text would have to guard against
// "15" inside "151" and against blanks around the commas.
QList<shell::PickEntry> SubjectTeachers(db::Connection &company, qint64 subjectId)
{
    const db::Recordset staff = company.query(TeachingStaffSelect);
    const QString subject = QString::number(subjectId);
    QList<shell::PickEntry> teachers;
    for (int row = 0; row < staff.recordCount(); ++row) {
        // "12, 15" splits into "12" and " 15", and trimming lets the second match subject 15. A
        // null or empty list yields one empty entry, which equals no number.
        const QStringList subjects = staff.value(row, QStringLiteral("MainSubjectids")).toString().split(u',');
        const bool teaches = std::any_of(subjects.cbegin(), subjects.cend(),
                                         [&](const QString &entry) { return entry.trimmed() == subject; });
        if (!teaches)
            continue;
        const QVariant name = staff.value(row, QStringLiteral("Name"));
        if (!name.isNull())
            teachers.append({staff.value(row, QStringLiteral("EmpID")).toLongLong(), name.toString()});
    }
    return teachers;
}

// Subjects come in the plan's SlNo order. The inner join drops a plan line whose subject has no
// tblSubject row, and a null period reads as 0.
QList<PlanSubject> PlanSubjects(db::Connection &company, qint64 courseId, qint64 semesterId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT d.SubjectID, s.SubjectName, d.Period FROM tblCourseDetail d "
                       "JOIN tblSubject s ON s.SubjectID = d.SubjectID "
                       "WHERE d.CourseID = ? AND d.SemesterID = ? ORDER BY d.SlNo, d.SubjectID"),
        {courseId, semesterId});
    QList<PlanSubject> subjects;
    for (int row = 0; row < rows.recordCount(); ++row) {
        subjects.append({.subjectId = rows.value(row, QStringLiteral("SubjectID")).toLongLong(),
                         .subjectName = rows.value(row, QStringLiteral("SubjectName")).toString(),
                         .period = rows.value(row, QStringLiteral("Period")).toDouble()});
    }
    return subjects;
}

QList<shell::PickEntry> StructureList(db::Connection &company, Structures which)
{
    return shell::PickEntries(company.query(
        which == Structures::All
            ? QStringLiteral("SELECT FSID, FSName FROM tblFeesStructure ORDER BY FSName, FSID")
            : QStringLiteral("SELECT FSID, FSName FROM tblFeesStructure WHERE Deactivate = 0 ORDER BY FSName, FSID")));
}

// Only semesters in which the class has student rows are found; DISTINCT folds those many rows
// into one entry per semester.
QList<shell::PickEntry> MemberSemesters(db::Connection &company, qint64 classId)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT DISTINCT m.SemesterID, m.Semester FROM tblSemester m "
                                     "JOIN tblClassStudents c ON c.SemesterID = m.SemesterID "
                                     "WHERE c.ClassID = ? ORDER BY m.Semester, m.SemesterID"),
                      {classId}));
}

// The range tests the class's start date, both ends included. A student in two matching classes
// still appears once, through the DISTINCT in StudentColumns.
QList<FoundStudent> StudentsOfCourseClasses(db::Connection &company, qint64 courseId, const QDate &from,
                                            const QDate &to)
{
    return readStudents(company,
                        StudentColumns
                            + QStringLiteral("JOIN tblClassStudents c ON c.StudentID = s.StudentID "
                                             "JOIN tblClassMaster m ON m.ClassID = c.ClassID "
                                             "WHERE m.CourseID = ? AND m.StartDate BETWEEN ? AND ?")
                            + CurrentOnly + ByName,
                        {courseId, from, to});
}

QList<FoundStudent> StudentsOfClassSemester(db::Connection &company, qint64 classId, qint64 semesterId)
{
    return readStudents(company,
                        StudentColumns
                            + QStringLiteral("JOIN tblClassStudents c ON c.StudentID = s.StudentID "
                                             "WHERE c.ClassID = ? AND c.SemesterID = ?")
                            + CurrentOnly + ByName,
                        {classId, semesterId});
}

// Goes by the course on the student's own row, so no class membership is needed. CurrentOnly is
// not added, so transferred and deactivated students are found too.
QList<FoundStudent> StudentsAdmittedTo(db::Connection &company, qint64 courseId, AdmissionOrder order)
{
    QString sql = StudentColumns + QStringLiteral("WHERE s.CourseID = ?");
    switch (order) {
    case AdmissionOrder::ByName: sql += ByName; break;
    case AdmissionOrder::ByAdmissionNo: sql += QStringLiteral(" ORDER BY s.AdmissionNo, s.StudentID"); break;
    // Unordered as asked, but the same on both engines.
    case AdmissionOrder::None: sql += QStringLiteral(" ORDER BY s.StudentID"); break;
    }
    return readStudents(company, sql, {courseId});
}

} // namespace tavrin::students::ClassSemesterQueries
