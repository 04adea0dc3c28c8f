/*
 * Runs the course's class query itself but only supplies the text of the two list statements, so
 * whoever executes those must bind their ? marks in the order written.
 */
#include "ClassWindowQueries.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace tavrin::students::ClassWindowQueries {

QList<shell::PickEntry> ClassesOfCourse(db::Connection &company, qint64 courseId)
{
    // ClassID breaks ties, so classes sharing a name keep a fixed order.
    return shell::PickEntries(company.query(QStringLiteral("SELECT DISTINCT ClassID, ClassName FROM tblClassMaster "
                                                           "WHERE CourseID = ? ORDER BY ClassName, ClassID"),
                                            {courseId}));
}

QString ClassRowSql()
{
    return QStringLiteral("SELECT DISTINCT ClassID, ClassName, StartDate, EndDate FROM tblClassMaster "
                          "WHERE ClassID = ? ORDER BY ClassName");
}

QString ClassSemesterMembersSql()
{
    // The inner join drops memberships without a student row. DISTINCT merges only fully equal
    // rows: one student with two different SemStartDate values is listed twice.
    return QStringLiteral("SELECT DISTINCT m.StudentID, s.AdmissionNo, s.StudentName, s.MiddleName, s.LastName,"
                          " m.SemStartDate, m.SemEndDate"
                          " FROM tblClassStudents m JOIN tblStudent s ON s.StudentID = m.StudentID"
                          " WHERE m.ClassID = ? AND m.SemesterID = ?"
                          " ORDER BY s.StudentName, s.MiddleName, s.LastName, s.AdmissionNo");
}

} // namespace tavrin::students::ClassWindowQueries
