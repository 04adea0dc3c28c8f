#pragma once

#include "shell/PickLists.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Student categories (tblStudentCategory): the groups of students that carry fee structures
// of their own.
namespace tavrin::students::StudentCategories {

// Categories by name, as the admission window offers them: id CategoryID, text Category.
// Throws DbError.
QList<shell::PickEntry> CategoryList(db::Connection &company);

// A category as its window edits it; name and description are stored as typed.
struct CategoryRecord
{
    qint64 id = 0; // 0 for a new category: the save numbers it
    QString name;
    QString description;
};

// The category of that id, or nothing when there is none. A null description reads as an
// empty text. Throws DbError.
std::optional<CategoryRecord> ReadCategory(db::Connection &company, qint64 id);

// Inserts a new category (the highest id plus one) or updates record.id, in the caller's
// transaction, and returns its id. A category deleted from another workstation while it was
// being edited is written again under its id. No description is stored as an empty text.
// Throws DbError (UniqueViolation for a name another category has).
qint64 SaveCategory(db::Transaction &transaction, const CategoryRecord &record);

} // namespace tavrin::students::StudentCategories
