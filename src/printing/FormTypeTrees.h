#pragma once

#include <QString>
#include <QVector>

namespace tavrin::printing {

// Where a node's elements are drawn on the page.
enum class TreeSection { Header, PageHeader, ItemDetails, ReportFooter };

// One node of a document kind's field tree. A section node has no parent; an element node
// is the child of the section node before it. The key is the template variable.
struct TreeNode
{
    QString key;
    QString text;
    TreeSection section = TreeSection::Header;
    bool isSection = false;
};

// The field tree of one document kind, in tree order, with the nodes the item column
// resize grid shows (indexes into nodes, in grid order).
struct FormTypeTree
{
    QVector<TreeNode> nodes;
    QVector<int> itemRange;

    // The node of a key, or -1.
    int indexOf(const QString &key) const;
};

// "FeesReceipt", "DocumentReceipt", "DocumentDelivery" (the tree of "DocumentReceipt"),
// "Accounts" and "ChequePrinting"; any other kind, the empty tree.
FormTypeTree formTypeTree(const QString &formType);

} // namespace tavrin::printing
