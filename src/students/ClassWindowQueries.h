#pragma once

#include "shell/PickLists.h"

#include <QList>
#include <QString>

namespace tavrin::db {
class Connection;
}

// What the class window reads for its navigation: the classes of a course for the tree, and
// the statements its list is filled with (a class row, or the members of a class semester).
namespace tavrin::students::ClassWindowQueries {

// The classes of a course, once each, by name: id ClassID, text ClassName. Throws DbError.
QList<shell::PickEntry> ClassesOfCourse(db::Connection &company, qint64 courseId);

// The list's statement for a class node, bound to the ClassID: the class's id first (the
// list's key), then its name and dates.
QString ClassRowSql();

// The list's statement for a semester node, bound to the ClassID and the SemesterID: the
// members' StudentID first, then admission number, names and semester dates, by name.
QString ClassSemesterMembersSql();

} // namespace tavrin::students::ClassWindowQueries
