/*
 * Builds, reads and rewrites the ancestor paths of the tree tables. The text functions at the top
 * hold the path rules, and the database functions apply them to stored rows. To move a node, a
 * save calls ParentKeyForSave first, which takes the lock and returns the node's new HID, and then
 * passes that to RewriteBranchPaths in the same transaction. The node's own row is not rewritten
 * there, because its HID does not contain its own id, so the caller has to store it.
 */
#include "TreeMasters.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

namespace tavrin::vouchertypes::TreeMasters {

namespace {

const QString PathColumn = QStringLiteral("HID");

// The commas on both sides make the match exact: ",5," is not found in ",15,10,0,".
QString idMark(qint64 id)
{
    return QLatin1Char(',') + QString::number(id) + QLatin1Char(',');
}

} // namespace

QString NodeKey(qint64 id, const QString &path)
{
    // No comma is added between id and path, since a path begins with its own.
    return QLatin1Char(',') + QString::number(id) + path;
}

qint64 IdOfKey(const QString &key)
{
    if (key.size() <= 2)
        return 0;
    // Dropping the leading comma makes the id the first section: ",15,10,0," becomes "15,10,0,"
    // and gives 15.
    return key.mid(1).section(QLatin1Char(','), 0, 0).toLongLong();
}

bool IsInBranch(const QString &key, qint64 id)
{
    // Every key ends in the root's ",0,", so without the test for 0 a new node would seem to lie
    // above every parent and be refused.
    return id != 0 && key.contains(idMark(id));
}

QString MovedPath(const QString &path, qint64 id, const QString &newPath)
{
    const qsizetype at = path.indexOf(idMark(id));
    if (at < 0)
        return path;
    // With path ",20,15,10,2,0,", id 15 and newPath ",3,0,", the part kept is ",20" and the result
    // is ",20,15,3,0,".
    return path.left(at) + NodeKey(id, newPath);
}

MoveRefused::MoveRefused(const QString &text)
    : std::runtime_error(text.toStdString())
{
}

std::optional<QString> StoredNodeKey(db::Connection &connection, const TreeTable &tree, qint64 id)
{
    if (id == 0)
        return RootKey;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                            .arg(connection.checkedColumn(tree.table, PathColumn), connection.checkedTable(tree.table),
                                 connection.checkedColumn(tree.table, tree.idColumn));
    const db::Recordset row = connection.query(sql, {id});
    if (row.isEmpty())
        return std::nullopt;
    // A row with an empty path is treated as standing at the top: id 7 gives ",7,0,".
    const QString path = row.value(0, PathColumn).toString().trimmed();
    return NodeKey(id, path.isEmpty() ? RootKey : path);
}

QString ParentKeyForSave(db::Transaction &transaction, const TreeTable &tree, qint64 id, qint64 parentId,
                         const QString &refusal)
{
    // This case needs no stored path, so it is refused before the lock is taken.
    if (id != 0 && parentId == id)
        throw MoveRefused(refusal);
    // Before the read, never after it: a parent's path read unlocked may be one another
    // workstation is rewriting, and a move checked against it can close a loop.
    transaction.lock(tree.table);
    const std::optional<QString> key = StoredNodeKey(transaction.connection(), tree, parentId);
    if (!key)
        throw std::runtime_error(
            QStringLiteral("The chosen parent is no longer there. Choose the parent again.").toStdString());
    if (IsInBranch(*key, id))
        throw MoveRefused(refusal);
    return *key;
}

int RewriteBranchPaths(db::Transaction &transaction, const TreeTable &tree, qint64 id, const QString &newPath)
{
    // Every path holds the root's ",0,": node 0 has no branch of its own to move.
    if (id <= 0)
        return 0;
    db::Connection &connection = transaction.connection();
    const db::Where beneath = db::Where().contains(PathColumn, idMark(id));
    const db::Where::Sql where = beneath.render(connection, tree.table);
    const QString sql = QStringLiteral("SELECT %1, %2 FROM %3")
                            .arg(connection.checkedColumn(tree.table, tree.idColumn),
                                 connection.checkedColumn(tree.table, PathColumn), connection.checkedTable(tree.table))
                        + where.text;
    const db::Recordset rows = connection.query(sql, where.params);
    int changed = 0;
    for (int row = 0; row < rows.recordCount(); ++row) {
        const QString path = rows.value(row, PathColumn).toString();
        const QString moved = MovedPath(path, id, newPath);
        // Rows whose path stays the same are neither written nor counted.
        if (moved == path)
            continue;
        changed += db::updateRow(connection, tree.table, {{PathColumn, moved}},
                                 db::Where().eq(tree.idColumn, rows.value(row, tree.idColumn)));
    }
    return changed;
}

} // namespace tavrin::vouchertypes::TreeMasters
