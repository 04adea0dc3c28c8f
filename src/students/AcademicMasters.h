#pragma once

#include "shell/PickLists.h"

#include <QList>

namespace tavrin::db {
class Connection;
} // namespace tavrin::db

// The academic masters: course categories (tblCourseCategory), departments (tblDepartment),
// subjects (tblSubject) and universities or boards (tblUniversity).
namespace tavrin::students::AcademicMasters {

// Every list of these masters that a window offers is read here. Each throws DbError.
// Course categories by name: id CourseCategoryID, text CourseCategoryName.
QList<shell::PickEntry> CourseCategoryList(db::Connection &company);
// Subjects by code, as the course window's code editor offers them: id SubjectID, text SubjectCode.
QList<shell::PickEntry> SubjectCodeList(db::Connection &company);
// Universities and boards by name: id UniversityID, text UniversityName.
QList<shell::PickEntry> UniversityList(db::Connection &company);

} // namespace tavrin::students::AcademicMasters
