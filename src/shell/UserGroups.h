#pragma once

#include "PickLists.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

namespace tavrin::shell::UserGroups {

// Groups below this ID come with every company database and are not edited.
inline constexpr qint64 FirstEditableGroupId = 2;

// A group as the user groups window hands it over to be written.
struct GroupRecord
{
    qint64 id = 0; // 0 for a new group; the database gives it its ID
    QString name;
    QString rights; // the rights string
};

// A stored group; rights is empty and hasRights false where AccessLevel is null.
struct StoredGroup
{
    qint64 id = 0;
    QString name;
    QString rights;
    bool hasRights = false;
};

// The group with this ID, or nothing when there is none. Throws DbError.
std::optional<StoredGroup> ReadGroup(db::Connection &company, qint64 id);

// Whether the user (by name, ignoring case) belongs to the group of this name (ignoring case).
bool IsGroupOf(db::Connection &company, const QString &userName, const QString &groupName);

// Inserts a new group or updates group record.id, in the caller's transaction. The name is
// kept as typed. Throws DbError (UniqueViolation for a name another group has).
void SaveGroup(db::Transaction &transaction, const GroupRecord &group);

// Every group by name, for the users window's group box: id ID, text GroupName.
QList<PickEntry> GroupList(db::Connection &company);

} // namespace tavrin::shell::UserGroups
