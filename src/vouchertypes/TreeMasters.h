#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The paths of the tree masters (account groups, areas, item categories). Every row keeps in
// HID the key of its parent node, and a node's key is "," + its id + its own HID, so a row's
// HID lists its ancestors from the parent up to the root 0: ",15,10,2,0,". Whole branches are
// read by HID alone, so a path that disagrees with the tree hides rows from every statement:
// a node is moved only together with everything beneath it, and never into its own branch.
namespace tavrin::vouchertypes::TreeMasters {

// The key of the root node, and so the HID of every row at the top.
inline const QString RootKey = QStringLiteral(",0,");

// Where a tree master is stored. The columns are fixed by the caller, never typed by a user.
struct TreeTable
{
    QString table;
    QString idColumn;
    QString nameColumn;
};

// The key of node id whose own HID is path: NodeKey(15, ",10,2,0,") is ",15,10,2,0,".
QString NodeKey(qint64 id, const QString &path);

// The id a node key stands for: the number between its first two commas, 0 for the root key
// and for a key too short to name a node (an empty tree tag).
qint64 IdOfKey(const QString &key);

// Whether the node whose key is key is node id itself or lies beneath it.
bool IsInBranch(const QString &key, qint64 id);

// The HID of a row beneath node id once node id has the HID newPath. The part of the path
// below node id stays; everything from node id up is replaced.
QString MovedPath(const QString &path, qint64 id, const QString &newPath);

// A save that would put a node into its own branch, which would cut the branch off the tree.
class MoveRefused : public std::runtime_error
{
public:
    explicit MoveRefused(const QString &text);
};

// The key of stored node id as its row says it now: the root key for 0, nothing when there is
// no such row. Read inside the save, so a parent moved meanwhile by another workstation gives
// its present path rather than the one the window's tree was filled with. Throws DbError.
std::optional<QString> StoredNodeKey(db::Connection &connection, const TreeTable &tree, qint64 id);

// The key the node being saved hangs under: the stored parent's present key, read under the
// tree's write lock, which the caller's transaction then holds until it ends. Two workstations
// moving nodes of one tree at once take turns, so the second reads the paths the first wrote:
// crossed moves can never close a cycle, and a node added under a moving one gets its new path.
// Refuses (throws MoveRefused with refusal) a parent that is the node itself or lies beneath
// it, and throws std::runtime_error when the parent is no longer stored. Node 0 (a new node)
// has no branch.
QString ParentKeyForSave(db::Transaction &transaction, const TreeTable &tree, qint64 id, qint64 parentId,
                         const QString &refusal);

// Rewrites, in the caller's transaction, the HID of every row beneath node id for its new HID
// newPath; returns the rows changed. Throws DbError.
int RewriteBranchPaths(db::Transaction &transaction, const TreeTable &tree, qint64 id, const QString &newPath);

} // namespace tavrin::vouchertypes::TreeMasters
