/*
 * Reads, lists and writes the user groups in tblUserGroupMaster, and tells whether a user belongs
 * to a named group. Reads take a connection, while a save works on the connection of the caller's
 * transaction, so it stands or falls with the caller's other writes.
 */
#include "UserGroups.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QVariantMap>

namespace tavrin::shell::UserGroups {

namespace {

const QString Groups = QStringLiteral("tblUserGroupMaster");

} // namespace

std::optional<StoredGroup> ReadGroup(db::Connection &company, qint64 id)
{
    const db::Recordset row = company.query(
        QStringLiteral("SELECT ID, GroupName, AccessLevel FROM tblUserGroupMaster WHERE ID = ?"), {id});
    if (row.isEmpty())
        return std::nullopt;
    // Kept as a variant because its text is empty for both a null and an empty value; the last
    // field records which it was.
    const QVariant rights = row.value(0, QStringLiteral("AccessLevel"));
    return StoredGroup{row.value(0, QStringLiteral("ID")).toLongLong(),
                       row.value(0, QStringLiteral("GroupName")).toString(), rights.toString(), !rights.isNull()};
}

// A user who does not exist, or whose GroupID matches no group, yields no row and so false.
bool IsGroupOf(db::Connection &company, const QString &userName, const QString &groupName)
{
    const db::Recordset groups = company.query(
        QStringLiteral("SELECT g.GroupName FROM tblUserGroupMaster g INNER JOIN tblUserMaster u ON g.ID = u.GroupID"
                       " WHERE u.UserName = ?"),
        {userName.toUpper()});
    for (int row = 0; row < groups.recordCount(); ++row) {
        // Compared here ignoring case, so "Accounts" matches "ACCOUNTS" whatever the database's
        // own rules.
        if (groups.value(row, QStringLiteral("GroupName")).toString().compare(groupName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void SaveGroup(db::Transaction &transaction, const GroupRecord &group)
{
    db::Connection &company = transaction.connection();
    const QVariantMap row{{QStringLiteral("GroupName"), group.name}, {QStringLiteral("AccessLevel"), group.rights}};
    // The row holds no ID, so an insert leaves that column to the database.
    if (group.id == 0)
        db::insertRow(company, Groups, row);
    else
        db::updateRow(company, Groups, row, db::Where().eq(QStringLiteral("ID"), group.id));
}

QList<PickEntry> GroupList(db::Connection &company)
{
    return PickEntries(
        company.query(QStringLiteral("SELECT ID, GroupName FROM tblUserGroupMaster ORDER BY GroupName")));
}

} // namespace tavrin::shell::UserGroups
