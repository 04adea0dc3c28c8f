#pragma once

#include "shell/PickLists.h"

#include <QList>

namespace tavrin::db {
class Connection;
} // namespace tavrin::db

// Semester names (tblSemester), by which course plans and class semesters are divided.
namespace tavrin::students::Semesters {

// Semesters by name: id SemesterID, text Semester. Throws DbError.
QList<shell::PickEntry> SemesterList(db::Connection &company);

} // namespace tavrin::students::Semesters
