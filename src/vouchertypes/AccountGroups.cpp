/*
 * Reads and saves account groups, which form a tree through ParentID and a path key held in HID.
 * ReadGroup turns one row into a StoredGroup, and SaveGroup inserts or updates one inside the
 * caller's transaction. TreeMasters works out the path keys from the table description that
 * GroupTree gives it, so a group moved to another parent takes its branch along. A refused save
 * leaves as a SaveRefused exception carrying the text to show.
 */
#include "AccountGroups.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QVariantMap>

namespace tavrin::vouchertypes::AccountGroups {

namespace {

const QString Groups = QStringLiteral("tblAccountGroup");
const QString IdColumn = QStringLiteral("AccountGroupID");

} // namespace

const TreeMasters::TreeTable &GroupTree()
{
    static const TreeMasters::TreeTable tree{Groups, IdColumn, QStringLiteral("AccountGroup")};
    return tree;
}

SaveRefused::SaveRefused(const QString &text)
    : std::runtime_error(text.toStdString())
{
}

QString BaseGroupRefusal()
{
    return QStringLiteral("Base account groups can't be Edited.");
}

QString OwnBranchRefusal()
{
    return QStringLiteral("An account group cannot be placed under one of its own sub-groups.");
}

std::optional<StoredGroup> ReadGroup(db::Connection &company, qint64 id)
{
    const db::Recordset row = company.query(
        QStringLiteral("SELECT AccountGroupID, AccountGroup, Nature, ParentID, HID, SortOrder, MaintainBudget"
                       " FROM tblAccountGroup WHERE AccountGroupID = ?"),
        {id});
    if (row.isEmpty())
        return std::nullopt;
    StoredGroup group;
    group.id = row.value(0, IdColumn).toLongLong();
    group.name = row.value(0, QStringLiteral("AccountGroup")).toString();
    group.nature = row.value(0, QStringLiteral("Nature")).toString();
    group.parentId = row.value(0, QStringLiteral("ParentID")).toLongLong();
    group.hid = row.value(0, QStringLiteral("HID")).toString().trimmed();
    // A null sort order leaves the member at its initial value; converting it would give 0, which
    // could not be told from a stored 0.
    if (const QVariant sort = row.value(0, QStringLiteral("SortOrder")); !sort.isNull())
        group.sortOrder = sort.toLongLong();
    group.maintainBudget = row.value(0, QStringLiteral("MaintainBudget")).toLongLong() != 0;
    return group;
}

qint64 SaveGroup(db::Transaction &transaction, const GroupRecord &group, bool editing)
{
    db::Connection &company = transaction.connection();
    // Checked before anything is written. The test applies to edits alone, because the id of a new
    // group is not taken from the record.
    if (editing && group.id > 0 && group.id < FirstEditableGroupId)
        throw SaveRefused(BaseGroupRefusal());
    // A new group has no row yet, so 0 stands for it when the parent is checked against the
    // group's own branch.
    const qint64 self = editing ? group.id : 0;
    const QString parentKey =
        TreeMasters::ParentKeyForSave(transaction, GroupTree(), self, group.parentId, OwnBranchRefusal());
    QVariantMap row{{QStringLiteral("AccountGroup"), group.name},
                    {QStringLiteral("Nature"), group.nature},
                    {QStringLiteral("ParentID"), group.parentId},
                    {QStringLiteral("HID"), parentKey},
                    {QStringLiteral("SortOrder"), group.sortOrder},
                    {QStringLiteral("MaintainBudget"), group.maintainBudget ? 1 : 0}};
    if (!editing) {
        // The larger value wins: while NextId still gives a number below FirstNewGroupId, the new
        // group gets FirstNewGroupId, which keeps the lower ids out of use for new groups.
        const qint64 id = std::max(db::NextId(transaction, Groups, IdColumn), FirstNewGroupId);
        row.insert(IdColumn, id);
        db::insertRow(company, Groups, row);
        return id;
    }
    // The group's own row gets its new key first; the paths below it are rewritten from that same
    // key, and only if a row was updated.
    if (db::updateRow(company, Groups, row, db::Where().eq(IdColumn, group.id)) > 0)
        TreeMasters::RewriteBranchPaths(transaction, GroupTree(), group.id, parentKey);
    return group.id;
}

} // namespace tavrin::vouchertypes::AccountGroups
