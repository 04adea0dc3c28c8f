/*
 * Fills the exam report selector's pick lists, each with one query on the company connection whose
 * rows become entries, sorted by name and then by id so that equal names keep a fixed order.
 */
#include "ExamReportLists.h"

#include "schoolreports/SchoolReportFrame.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace tavrin::schoolreports {

QList<shell::PickEntry> ExamClassList(db::Connection &company)
{
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT DISTINCT ClassID, ClassName FROM tblClassMaster ORDER BY ClassName, ClassID")));
}

QList<shell::PickEntry> ExamTemplateList(db::Connection &company)
{
    // DISTINCT works on id and name together, so the rows of one template fold into one entry only
    // while they carry the same name.
    return shell::PickEntries(company.query(QStringLiteral(
        "SELECT DISTINCT VchID, ExamTemplate FROM tblExamTemplate ORDER BY ExamTemplate, VchID")));
}

QList<shell::PickEntry> ExamStudentList(db::Connection &company)
{
    const QString name = FullNameExpression();
    // COALESCE counts a student whose flags are null as still on the rolls.
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT DISTINCT tblStudent.StudentID, ") + name
                          + QStringLiteral(" AS StudentName FROM tblStudent"
                                           " WHERE COALESCE(tblStudent.StudentTransferred, 0) = ?"
                                           " AND COALESCE(tblStudent.Deactive, 0) = ?"
                                           " ORDER BY StudentName, tblStudent.StudentID"),
                      {0, 0}));
}

} // namespace tavrin::schoolreports
