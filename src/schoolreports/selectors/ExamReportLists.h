#pragma once

#include "shell/PickLists.h"

#include <QList>

namespace tavrin::db {
class Connection;
}

// What the exam report selector offers: each entry a name with its id.
namespace tavrin::schoolreports {

// Every class, by name.
QList<shell::PickEntry> ExamClassList(db::Connection &company);
// Every exam template once, by name; a template is kept as one row per subject.
QList<shell::PickEntry> ExamTemplateList(db::Connection &company);
// The students still on the rolls (not transferred, not deactivated), by full name.
QList<shell::PickEntry> ExamStudentList(db::Connection &company);

} // namespace tavrin::schoolreports
