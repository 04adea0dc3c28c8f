#pragma once

#include "shell/PickLists.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Semester names (tblSemester), by which course plans and class semesters are divided.
namespace tavrin::students::Semesters {

// Semesters by name: id SemesterID, text Semester. Throws DbError.
QList<shell::PickEntry> SemesterList(db::Connection &company);

// A semester as its window edits it; name and remarks are stored as typed.
struct SemesterRecord
{
    qint64 id = 0; // 0 for a new semester: the save numbers it
    QString name;
    QString remarks;
};

// The semester of that id, or nothing when there is none. A null remark reads as an empty
// text. Throws DbError.
std::optional<SemesterRecord> ReadSemester(db::Connection &company, qint64 id);

// Inserts a new semester (the highest id plus one) or updates record.id, in the caller's
// transaction, and returns its id. A semester deleted from another workstation while it was
// being edited is written again under its id. Throws DbError (UniqueViolation for a name
// another semester has).
qint64 SaveSemester(db::Transaction &transaction, const SemesterRecord &record);

} // namespace tavrin::students::Semesters
