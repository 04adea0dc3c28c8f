/*
 * Supplies the student pick list: its columns, its rows, and the class and semester choices that
 * narrow it. The row query is put together from a fixed SELECT, optional filters and an ordering,
 * then read row by row into the grid. The record of the picked student is held here too, shared by
 * all callers.
 */
#include "StudentPickList.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"

namespace tavrin::students::StudentPickList {

namespace {

// Gives one row for each class and semester a student belongs to, so the same student can appear
// several times. The text ends inside its WHERE clause with a blank, ready for further AND
// conditions.
const QString RowsSelect = QStringLiteral(
    "SELECT DISTINCT tblStudent.StudentID, tblStudent.AdmissionNo, tblStudent.StudentName, tblStudent.MiddleName, "
    "tblStudent.LastName, tblStudent.AddressPemanent, tblStudent.NameOfFather, tblClassMaster.ClassName, "
    "tblClassMaster.ClassID, tblClassStudents.SemesterID, tblSemester.Semester "
    "FROM tblClassMaster, tblClassStudents, tblSemester, tblStudent "
    "WHERE tblClassStudents.SemesterID = tblSemester.SemesterID AND tblStudent.StudentID = tblClassStudents.StudentID "
    "AND tblClassMaster.ClassID = tblClassStudents.ClassID ");

const QString ActiveOnly = QStringLiteral(
    "AND COALESCE(tblStudent.StudentTransferred, 0) = 0 AND COALESCE(tblStudent.Deactive, 0) = 0 ");

// Rows equal in the ordering column come in the same order on both engines.
const QString ThenByRow = QStringLiteral(", tblStudent.StudentID, tblClassMaster.ClassID, tblClassStudents.SemesterID");

// These are positions in the column list of RowsSelect, counted from 0. A column added or moved
// there must be added or moved here, or the reader takes values from the wrong column.
enum SelectColumn {
    SelStudentId,
    SelAdmissionNo,
    SelName,
    SelMiddleName,
    SelLastName,
    SelAddress,
    SelFather,
    SelClassName,
    SelClassId,
    SelSemesterId,
    SelSemester
};

} // namespace

PickListOrder OrderOfSetting(const QString &value)
{
    // Text that is no number converts to 0, so an empty setting, "abc" and "0.0" all order by
    // name, while "1" or "-1" orders by admission number.
    return value.trimmed().toDouble() == 0 ? PickListOrder::ByName : PickListOrder::ByAdmissionNo;
}

QList<PickListColumnDef> PickListColumns()
{
    // Six columns have a title and a width; the two with neither leave room for the class and
    // semester ids that travel with each row.
    return {{QStringLiteral("AdmissionNo"), 1000}, {QStringLiteral("StudentName"), 2000},
            {QStringLiteral("Address"), 3000},     {QStringLiteral("ParentName"), 2000},
            {QStringLiteral("ClassName"), 2000},   {QString(), 0},
            {QStringLiteral("Semester"), 2000},    {QString(), 0}};
}

ui::GridRows StudentPickRows(db::Connection &company, const PickListChoice &choice)
{
    QString sql = RowsSelect;
    QVariantList params;
    // An id of 0 means no restriction. Each filter appends its condition and its parameter
    // together, which keeps the parameters in the order of the question marks.
    if (choice.classId != 0) {
        sql += QStringLiteral("AND tblClassMaster.ClassID = ? ");
        params << choice.classId;
    }
    if (choice.semesterId != 0) {
        sql += QStringLiteral("AND tblClassStudents.SemesterID = ? ");
        params << choice.semesterId;
    }
    sql += ActiveOnly;
    // ThenByRow starts with a comma, so it can only follow a first ordering column.
    sql += (choice.order == PickListOrder::ByName ? QStringLiteral("ORDER BY tblStudent.StudentName")
                                                  : QStringLiteral("ORDER BY tblStudent.AdmissionNo"))
        + ThenByRow;

    ui::GridRows rows(PickListColumnCount);
    db::RowReader read = company.reader(sql, params);
    const QChar blank = u' ';
    while (read.next()) {
        const int r = rows.append();
        // The student's id is kept as the row's data, since no column shows it.
        rows.setRowData(r, read.integer(SelStudentId));
        rows.setText(r, ColAdmissionNo, read.text(SelAdmissionNo));
        rows.setText(r, ColStudentName,
                     read.text(SelName) + blank + read.text(SelMiddleName) + blank + read.text(SelLastName));
        rows.setText(r, ColAddress, read.text(SelAddress));
        rows.setText(r, ColParentName, read.text(SelFather));
        rows.setText(r, ColClassName, read.text(SelClassName));
        rows.setText(r, ColClassId, QString::number(read.integer(SelClassId)));
        rows.setText(r, ColSemester, read.text(SelSemester));
        rows.setText(r, ColSemesterId, QString::number(read.integer(SelSemesterId)));
    }
    return rows;
}

QList<shell::PickEntry> ClassList(db::Connection &company)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT ClassID, ClassName FROM tblClassMaster ORDER BY ClassName")));
}

QList<shell::PickEntry> ClassSemesterList(db::Connection &company, qint64 classId)
{
    // The semesters come from the memberships, so a class without students yields an empty list,
    // and DISTINCT reduces its many students to one entry per semester.
    return shell::PickEntries(company.query(
        QStringLiteral(
            "SELECT DISTINCT tblSemester.SemesterID, tblSemester.Semester FROM tblClassStudents, tblSemester "
            "WHERE tblClassStudents.SemesterID = tblSemester.SemesterID AND tblClassStudents.ClassID = ? "
            "ORDER BY tblSemester.SemesterID"),
        {classId}));
}

vouchertypes::PickedRecord &PickedStudent()
{
    // Created on the first call and kept until the program ends; the reference lets one caller
    // write what another reads later.
    static vouchertypes::PickedRecord record;
    return record;
}

} // namespace tavrin::students::StudentPickList
