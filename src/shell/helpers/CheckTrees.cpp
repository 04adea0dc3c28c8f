/*
 * Reads and sets the keys and check marks of a tree widget's nodes, with the tree items themselves
 * as the store. A changed mark travels down through CheckChildNodes and up through
 * SyncParentNodeCheck, which judges each ancestor with AllChildrenChecked. CheckedNodeList turns
 * the marks into text, and CheckNodesInList sets marks from a comma-bounded list of key parts such
 * as CheckedNodeList can give.
 */
#include "CheckTrees.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace tavrin::shell {

namespace {

// A partially checked node counts as unchecked.
bool isChecked(const QTreeWidgetItem *node)
{
    return node->checkState(0) == Qt::Checked;
}

void setChecked(QTreeWidgetItem *node, bool checked)
{
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void setSubtreeCheck(QTreeWidgetItem *node, Qt::CheckState state)
{
    for (int i = 0; i < node->childCount(); ++i) {
        node->child(i)->setCheckState(0, state);
        setSubtreeCheck(node->child(i), state);
    }
}

// The search starts at 1 to pass over the leading separator of a path key: ",15,10,2,0," gives
// ",15", while "12Key" holds no comma and comes back whole. An empty separator would match at
// once, so it is ruled out first.
QString keyBefore(const QString &key, const QString &separator)
{
    const int at = separator.isEmpty() ? -1 : key.indexOf(separator, 1);
    return at < 0 ? key : key.left(at);
}

} // namespace

QString NodeKey(const QTreeWidgetItem *node)
{
    return node ? node->data(0, NodeKeyRole).toString() : QString();
}

QString CurrentNodeKey(const QTreeWidget *tree)
{
    return NodeKey(tree->currentItem());
}

bool SelectNodeByKey(QTreeWidget *tree, const QString &key, const std::function<void(QTreeWidgetItem *)> &rechoose)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (NodeKey(*it) == key) {
            if (tree->currentItem() == *it)
                rechoose(*it);
            else
                tree->setCurrentItem(*it);
            return true;
        }
    return false;
}

void SetNodeKey(QTreeWidgetItem *node, const QString &key)
{
    if (node)
        node->setData(0, NodeKeyRole, key);
}

void CheckChildNodes(QTreeWidgetItem *node)
{
    if (node)
        setSubtreeCheck(node, isChecked(node) ? Qt::Checked : Qt::Unchecked);
}

void ExpandAllNodes(QTreeWidget *tree, bool showFirst)
{
    if (!tree)
        return;
    tree->expandAll();
    if (showFirst && tree->topLevelItemCount() > 0)
        tree->scrollToItem(tree->topLevelItem(0));
}

bool AllChildrenChecked(QTreeWidgetItem *node, bool setParents)
{
    if (!node || node->childCount() == 0)
        return false;
    // The loop never stops early at an unchecked child, because the sub-trees after it still need
    // their marks brought into line.
    bool all = true;
    bool byOwnMarks = false;
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        // From the first child without children on, each child counts by its own mark.
        if (byOwnMarks || child->childCount() == 0) {
            byOwnMarks = true;
            all = all && isChecked(child);
            continue;
        }
        const bool subtree = AllChildrenChecked(child, true);
        if (!subtree)
            setChecked(child, false);
        else if (setParents)
            setChecked(child, true);
        all = all && subtree;
    }
    return all;
}

QTreeWidgetItem *SyncParentNodeCheck(QTreeWidgetItem *node, bool setParents)
{
    if (!node)
        return nullptr;
    // Works from the bottom up, since AllChildrenChecked may count a child by its own mark, which
    // must be settled before the level above reads it.
    while (node->parent()) {
        node = node->parent();
        if (!AllChildrenChecked(node, setParents))
            setChecked(node, false);
        else if (setParents)
            setChecked(node, true);
    }
    // A node without a parent skips the loop, so its own mark is raised here.
    if (!isChecked(node) && node->childCount() > 0 && AllChildrenChecked(node, setParents))
        setChecked(node, true);
    return node;
}

void CheckNodesInList(QTreeWidget *tree, const QString &list)
{
    if (!tree)
        return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QString key = NodeKey(*it);
        const int comma = key.indexOf(QLatin1Char(','), 1);
        // The comma on both sides keeps 1 from matching 15: ",15,10,2,0," is looked up as ",15,".
        // Marks are only added here; nodes checked earlier stay checked.
        if (comma < 0 || list.contains(key.left(comma + 1)))
            setChecked(*it, true);
    }
}

QString CheckedNodeList(QTreeWidget *tree, int firstIndex, bool byIndex, bool byKey, bool byText,
                        const QString &separator, bool parentsToo, bool keyPart)
{
    if (!tree)
        return {};
    QString list;
    int index = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // Counts every node, the skipped ones too, so a position stays the same whatever is
        // checked.
        ++index;
        const QTreeWidgetItem *node = *it;
        if (index < firstIndex || !isChecked(node) || (node->childCount() > 0 && !parentsToo))
            continue;
        if (byIndex)
            list += QString::number(index);
        else if (byKey)
            list += keyPart ? keyBefore(NodeKey(node), separator) : NodeKey(node);
        else if (byText)
            list += node->text(0).trimmed();
        else
            continue;
        list += separator;
    }
    // Key parts keep their leading separator (",12"), so joining them doubles it.
    if (!separator.isEmpty())
        list.replace(separator + separator, separator);
    // With key parts and a comma, nodes 15 and 12 build ",15,,12,", which ends as ",15,12,".
    return list;
}

} // namespace tavrin::shell
