#pragma once

#include "TreeMasters.h"
#include "shell/PickLists.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Areas (tblArea), the places party ledgers are grouped by, and item categories
// (tblCategories): two trees of one shape, kept by one window.
namespace tavrin::vouchertypes::Areas {

enum class MasterType { Area, Category };

// Everything that differs between the two trees.
struct TreeKind
{
    MasterType type = MasterType::Area;
    // The master type as callers name it, and the rights key it is checked on.
    QString masterType;
    QString rightsKey;
    TreeMasters::TreeTable tree;
    // The root's caption in the tree; the window's caption and its recent-list entry.
    QString rootCaption;
    QString caption;
    // What F2 lists in the edit window.
    QString listKind;
    // The words of the refusals and the audit rows.
    QString underItself;
    QString ownBranch;
};

const TreeKind &KindOf(MasterType type);
// The kind of a master type as a caller gives it ("AREA", "CATEGORY", any case).
std::optional<MasterType> MasterTypeOf(const QString &masterType);

// The refusal of a name a row of the kind has already.
QString DuplicateText(const TreeKind &kind, const QString &name);

struct AreaRecord
{
    qint64 id = 0; // the row edited; 0 for a new one
    QString name;
    QString remarks;
    qint64 parentId = 0;
};

struct StoredArea
{
    qint64 id = 0;
    QString name;
    QString remarks;
    QString parentId;
    QString hid;
};

class SaveRefused : public std::runtime_error
{
public:
    explicit SaveRefused(const QString &text);
};

std::optional<StoredArea> ReadArea(db::Connection &company, const TreeKind &kind, qint64 id);

// The id a new row would take now (the largest plus one, 1 for an empty table), for the window
// to show; the save takes its own inside its transaction.
qint64 ProposedId(db::Connection &company, const TreeKind &kind);

// Whether a row other than exceptId has this name (compared as the database compares names).
bool NameTaken(db::Connection &company, const TreeKind &kind, const QString &name, qint64 exceptId = 0);

// Writes a new row (editing false: refused when the name is taken, then the next id) or
// updates area.id, in the caller's transaction; returns the id written. A new name is kept as
// typed, an edited name and remarks trimmed. An area's edit does not look at the name; a
// category's is refused when another category has it. The row hangs under its parent's
// present path and a moved row takes its branch along; a parent inside the row's own branch
// is refused (TreeMasters::MoveRefused). Throws SaveRefused, DbError.
qint64 SaveArea(db::Transaction &transaction, const TreeKind &kind, const AreaRecord &area, bool editing);

// Every item category by name, as the window's find list offers them in either mode: id
// CategoryID, text Category. Throws DbError.
QList<shell::PickEntry> CategoryList(db::Connection &company);

} // namespace tavrin::vouchertypes::Areas
