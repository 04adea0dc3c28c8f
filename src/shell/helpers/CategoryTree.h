#pragma once

#include "platform/db/Query.h"

#include <QIcon>
#include <QList>
#include <QString>

class QKeyEvent;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin::db {
class Connection;
}

// Trees of the hierarchical masters (account groups, areas, categories) from a table whose
// rows name their parent: by the parent's id (a number, 0 at the top) or by the path of their
// ancestors (text such as ",10,2,0,", ",0," at the top).
namespace tavrin::shell::mdlCategory {

// Each node carries its key in Qt::UserRole of column 0 ("12Key" for an id parent,
// ",15,10,2,0," for a path parent: the path its own children carry) and its image number
// (1-based into the image list, 0 for none) in CategoryImageRole.
inline constexpr int CategoryImageRole = Qt::UserRole + 1;

struct CategoryImages
{
    QList<QIcon> icons;
    int rootImage = 0;
    // Above 0: this image for every node below the root; otherwise images by depth.
    int childImage = 0;
};

// Clears the tree and fills it: a root node (rootText, rootKey, its text coloured with the
// colour number rootColor) and below it every row, ordered by name, under its parent. Rows
// named excludedName (ignoring case) get no node, nor do rows whose parent has none. With a
// filter only the matching rows are read, and rows whose parent is the root key also hang
// under the root. Table and columns are checked against the database first.
// False when the image list is too short (the tree stays empty) or when something failed;
// failures are shown only when showErrors is set.
bool FillCategoryTree(QTreeWidget &tree, db::Connection &connection, const QString &table, const QString &idColumn,
                      const QString &nameColumn, const QString &parentColumn, const QString &rootText,
                      const QString &rootColor, const QString &rootKey, const QString &excludedName,
                      const CategoryImages *images, bool showErrors, const db::Where &filter = {});

// The key a node carries.
QString CategoryNodeKey(const QTreeWidgetItem *node);

// A key pressed in a parent tree of a master window: any key opens the root, and Enter moves
// on to the next field as it does from the boxes. True when the key was taken.
bool ParentTreeKey(QTreeWidget &tree, const QKeyEvent &event);

} // namespace tavrin::shell::mdlCategory
