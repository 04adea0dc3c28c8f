#pragma once

#include "TreeMasters.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The account groups (tblAccountGroup): the tree the ledgers hang in and the statements add up.
namespace tavrin::vouchertypes::AccountGroups {

// Ids below this belong to the model database and its upgrades: new groups start here.
inline constexpr qint64 FirstNewGroupId = 50;
// Groups below this id are the base groups the statements are built on; their edits are never saved.
inline constexpr qint64 FirstEditableGroupId = 10;

const TreeMasters::TreeTable &GroupTree();

// What the account group window hands over to be written.
struct GroupRecord
{
    qint64 id = 0; // the group edited; 0 for a new one
    QString name;
    // The statements read it; the window gives the parent group's name.
    QString nature;
    qint64 parentId = 0;
    qint64 sortOrder = 0;
    bool maintainBudget = false;
};

struct StoredGroup
{
    qint64 id = 0;
    QString name;
    QString nature;
    qint64 parentId = 0;
    QString hid;
    std::optional<qint64> sortOrder;
    bool maintainBudget = false;
};

// A refusal of the save that the window shows as it is (a base group, a group moved into its
// own branch).
class SaveRefused : public std::runtime_error
{
public:
    explicit SaveRefused(const QString &text);
};

QString BaseGroupRefusal();
QString OwnBranchRefusal();

// The group with this id, or nothing. Throws DbError.
std::optional<StoredGroup> ReadGroup(db::Connection &company, qint64 id);

// Writes a new group (editing false: the next id, never below FirstNewGroupId) or updates
// group.id, in the caller's transaction; returns the id written. The group hangs under the
// parent's present path, and a moved group takes everything beneath it along. Throws
// SaveRefused for a base group or a parent inside the group's own branch, DbError otherwise
// (UniqueViolation for a name another group has).
qint64 SaveGroup(db::Transaction &transaction, const GroupRecord &group, bool editing);

} // namespace tavrin::vouchertypes::AccountGroups
