#pragma once

#include "platform/ui/GridRows.h"
#include "shell/PickLists.h"
#include "vouchertypes/LedgerPickList.h"

#include <QList>
#include <QString>

namespace tavrin::db {
class Connection;
}

// The student pick list's data: the active students of a class semester choice, one row for
// each class semester a student belongs to, the lists of its two filters, and the record
// through which a pick is handed to the field that asked for a student (frmStudentSubWindow is
// the window).
namespace tavrin::students::StudentPickList {

// The per-computer setting that orders the list.
inline constexpr char OrderSettingKey[] = "BLNSUBWINDOWORDERBYNAME";
inline constexpr char OrderSettingDefault[] = "0";

enum class PickListOrder { ByName, ByAdmissionNo };
// The setting's value as the list reads it: the number 0 orders by name, any other number by
// admission number. A text that is no number counts as 0.
PickListOrder OrderOfSetting(const QString &value);

// A class id or semester id of 0 stands for "<ALL>".
struct PickListChoice
{
    qint64 classId = 0;
    qint64 semesterId = 0;
    PickListOrder order = PickListOrder::ByName;
};

// The list's columns, in order.
enum PickListColumn {
    ColAdmissionNo,
    ColStudentName,
    ColAddress,
    ColParentName,
    ColClassName,
    ColClassId,
    ColSemester,
    ColSemesterId,
    PickListColumnCount
};

struct PickListColumnDef
{
    QString header;
    int widthTwips = 0; // 0 for a hidden column
};
QList<PickListColumnDef> PickListColumns();

// The rows of the choice, one per student and class semester, in the choice's order; each
// row's data is the student id. Students transferred or deactivated are left out (a null flag
// counts as not set). The displayed name is the first, middle and last names joined by a
// blank each, a missing part leaving its blank. Throws DbError.
ui::GridRows StudentPickRows(db::Connection &company, const PickListChoice &choice);

// The class filter: every class by name.
QList<shell::PickEntry> ClassList(db::Connection &company);
// The semester filter of a class: the semesters in which the class has students.
QList<shell::PickEntry> ClassSemesterList(db::Connection &company, qint64 classId);

// The student of the last pick: "StudentID" (a number), "AdmissionNo", "StudentName",
// "ClassName", "ClassID", "Semester" and "SemesterID" (texts). The caller's field reads it as
// it gets the focus back, and empties it; an empty record leaves the caller's fields as they are.
vouchertypes::PickedRecord &PickedStudent();

} // namespace tavrin::students::StudentPickList
