#pragma once

#include "shell/PickLists.h"
#include "shell/UserError.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The staff categories (tblPayCategories): a name, a free remark and whether the staff of the
// category are teaching staff, which decides who the class windows offer as teachers.
namespace tavrin::academics::StaffCategories {

struct CategoryRecord
{
    // 0 for a new category.
    qint64 id = 0;
    QString name;
    QString remarks;
    bool teachingStaff = false;
};

// A new category whose name another category has already: told with the information icon.
class NameTaken : public shell::UserError
{
public:
    explicit NameTaken(const QString &trimmedName);
};

// The stored category; nothing when there is no such id. NULL texts come back empty.
// Throws DbError.
std::optional<CategoryRecord> ReadCategory(db::Connection &company, qint64 id);

// The id a new category would take now (the largest plus one, 1 for none), for the window to
// show; the save takes its own inside its transaction. Throws DbError.
qint64 ProposedId(db::Connection &company);

// Every category name, by name: id CategoryID, text Category. Throws DbError.
QList<shell::PickEntry> CategoryNames(db::Connection &company);

// Writes the category in the caller's transaction and returns its id.
// A new one (id 0) takes the next id under the table's lock and is refused (NameTaken) when a
// stored name, blanks around it aside, is exactly its trimmed name; letter case counts, so
// "teachers" stands beside "Teachers". Its name and remark are stored as typed.
// An edit (id set) stores the name and remark trimmed and looks at no other category.
// Throws NameTaken, DbError.
qint64 SaveCategory(db::Transaction &transaction, const CategoryRecord &category);

// What the audit log keeps of a category:
// "Category : <name> ; Remarks : <remarks> ; Teaching Staff : yes|no".
QString AuditText(const CategoryRecord &category);

} // namespace tavrin::academics::StaffCategories
