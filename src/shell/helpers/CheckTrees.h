#pragma once

#include <QString>
#include <Qt>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// Trees with check boxes: the keys of their nodes, and check marks kept in line between a
// node, its children and its parents.
namespace tavrin::shell {

// Check marks are the check state of column 0; a node's key is kept under NodeKeyRole, where
// the category tree fill puts it too.

inline constexpr int NodeKeyRole = Qt::UserRole;
QString NodeKey(const QTreeWidgetItem *node);
void SetNodeKey(QTreeWidgetItem *node, const QString &key);
// The key of the tree's current node; empty when no node is current.
QString CurrentNodeKey(const QTreeWidget *tree);
// Makes the node of the key current, as a click would; a node current already is chosen again
// through rechoose, since the tree tells no change for it. False when no node has the key.
bool SelectNodeByKey(QTreeWidget *tree, const QString &key, const std::function<void(QTreeWidgetItem *)> &rechoose);

// Every node below the node takes its check mark.
void CheckChildNodes(QTreeWidgetItem *node);
// Expands every node; with showFirst the first node is scrolled into view.
void ExpandAllNodes(QTreeWidget *tree, bool showFirst);
// True when the node has children and everything below it is checked; brings the check
// marks of its sub-trees into line on the way (checking them only with setParents).
bool AllChildrenChecked(QTreeWidgetItem *node, bool setParents);
// After a node's check mark changed: each ancestor is checked exactly when everything below
// it is (checked only with setParents). Gives the top node it reached.
QTreeWidgetItem *SyncParentNodeCheck(QTreeWidgetItem *node, bool setParents);
// Checks every node whose key, up to its first comma after the first character, occurs in
// the list text (",12,15,").
void CheckNodesInList(QTreeWidget *tree, const QString &list);
// The checked nodes from the firstIndex'th on (1 the first, in tree order): their positions,
// keys or trimmed texts, each followed by the separator.
QString CheckedNodeList(QTreeWidget *tree, int firstIndex, bool byIndex, bool byKey, bool byText,
                        const QString &separator, bool parentsToo, bool keyPart);

} // namespace tavrin::shell
