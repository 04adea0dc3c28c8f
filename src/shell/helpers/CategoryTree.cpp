#include "CategoryTree.h"
#include "FieldFocus.h"

#include "shell/ErrorText.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

#include <QHash>
#include <QSet>
#include <QTreeWidget>

namespace tavrin::shell::mdlCategory {

namespace {

struct Row
{
    QString key;
    QString name;
};

// Everything one fill needs, so the recursion carries one reference.
struct Fill
{
    QTreeWidget &tree;
    const CategoryImages *images = nullptr;
    QString excludedName;
    bool showErrors = false;
    // Rows by the key of the node they hang under; each list in name order.
    QHash<QString, QList<Row>> children;
    QSet<QString> keys;
    bool ok = true;
};

// The group key of the rows that hang directly under the root.
const QString RootGroup = QStringLiteral("\x01root");

bool isNumericType(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

// Colour numbers are stored red in the low byte, blue in the high: saved options are so.
QColor colorFromNumber(const QString &number)
{
    const qint64 value = number.trimmed().toLongLong();
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

int rootImageNumber(const CategoryImages &images)
{
    if (images.childImage > 0)
        return images.rootImage > 0 ? images.rootImage : images.childImage;
    return 1;
}

// Depth 0 (the root's children) shows image 2, the next level image 3, and so on round the list.
int childImageNumber(const CategoryImages &images, int depth)
{
    if (images.childImage > 0)
        return images.childImage;
    return depth % (int(images.icons.size()) - 1) + 2;
}

void setImage(QTreeWidgetItem *node, const CategoryImages *images, int number)
{
    if (!images)
        return;
    node->setData(0, CategoryImageRole, number);
    if (number >= 1 && number <= images->icons.size())
        node->setIcon(0, images->icons.at(number - 1));
}

// Reads the rows once and files each under its parent's key: an id parent as "<id>Key", a
// path parent as the path itself, which is the key of the node it names.
void readRows(Fill &fill, db::Connection &connection, const QString &table, const QString &idColumn,
              const QString &nameColumn, const QString &parentColumn, const QString &rootKey, const db::Where &filter,
              bool numeric)
{
    const db::Where::Sql where = filter.render(connection, table);
    // Siblings of the same name keep the order of their ids on both engines.
    const QString sql = QStringLiteral("SELECT %1 AS ItemID, %2 AS RefID, %3 AS ItemName FROM %4%5 ORDER BY %3, %1")
                            .arg(idColumn, parentColumn, nameColumn, table, where.text);
    db::Recordset rs = connection.query(sql, where.params);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString id = QString::number(rs.value(QStringLiteral("ItemID")).toLongLong());
        QString group;
        QString key;
        if (numeric) {
            const qint64 parent = rs.value(QStringLiteral("RefID")).toLongLong();
            group = parent == 0 ? RootGroup : QString::number(parent) + QStringLiteral("Key");
            key = id + QStringLiteral("Key");
        } else {
            const QString path = rs.text(QStringLiteral("RefID")).trimmed();
            const bool underRoot = path == QLatin1String("0") || path == QLatin1String(",0,")
                || (!filter.isEmpty() && path.compare(rootKey, Qt::CaseInsensitive) == 0);
            group = underRoot ? RootGroup : path;
            key = u',' + id + path;
        }
        fill.children[group].append({key, rs.text(QStringLiteral("ItemName"))});
    }
}

// Adds the nodes of one level, then every one of them gets its own children, found by key.
void addChildren(Fill &fill, QTreeWidgetItem *parent, const QString &group, int depth)
{
    QList<QTreeWidgetItem *> added;
    for (const Row &row : fill.children.value(group)) {
        if (row.name.compare(fill.excludedName, Qt::CaseInsensitive) == 0)
            continue;
        if (fill.keys.contains(row.key)) {
            // A key met twice ends this level, as the tree cannot hold it.
            fill.ok = !fill.showErrors;
            if (fill.showErrors)
                ui::MsgBox(QStringLiteral("Err :The key %1 is already in the tree.").arg(row.key), ui::MsgCritical);
            break;
        }
        fill.keys.insert(row.key);
        auto *node = new QTreeWidgetItem(parent, {row.name});
        node->setData(0, Qt::UserRole, row.key);
        if (fill.images)
            setImage(node, fill.images, childImageNumber(*fill.images, depth));
        added.append(node);
    }
    for (QTreeWidgetItem *node : added)
        addChildren(fill, node, CategoryNodeKey(node), depth + 1);
}

} // namespace

QString CategoryNodeKey(const QTreeWidgetItem *node)
{
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}

bool FillCategoryTree(QTreeWidget &tree, db::Connection &connection, const QString &table, const QString &idColumn,
                      const QString &nameColumn, const QString &parentColumn, const QString &rootText,
                      const QString &rootColor, const QString &rootKey, const QString &excludedName,
                      const CategoryImages *images, bool showErrors, const db::Where &filter)
{
    tree.clear();
    if (images && images->icons.size() < (images->childImage > 0 ? 1 : 2))
        return false;
    try {
        const QString checkedTable = connection.checkedTable(table);
        const QString id = connection.checkedColumn(table, idColumn);
        const QString name = connection.checkedColumn(table, nameColumn);
        const QString parent = connection.checkedColumn(table, parentColumn);
        const db::Where::Sql where = filter.render(connection, table);
        const db::Recordset probe = connection.query(
            QStringLiteral("SELECT %1 FROM %2%3").arg(parent, checkedTable, where.text) + connection.dialect().limit(1),
            where.params);
        const bool numeric = isNumericType(probe.fieldType(0));

        Fill fill{tree, images, excludedName, showErrors, {}, {}, true};
        readRows(fill, connection, checkedTable, id, name, parent, rootKey, filter, numeric);

        if (!images)
            tree.setRootIsDecorated(true);
        auto *root = new QTreeWidgetItem(&tree, {rootText});
        root->setData(0, Qt::UserRole, rootKey);
        root->setForeground(0, colorFromNumber(rootColor));
        if (images)
            setImage(root, images, rootImageNumber(*images));
        fill.keys.insert(rootKey);
        addChildren(fill, root, RootGroup, 0);
        return fill.ok;
    } catch (const db::DbError &error) {
        if (showErrors)
            ui::MsgBox(QStringLiteral("%1 : %2").arg(db::errorKindName(error.kind()), ErrorText(error)),
                       ui::MsgCritical);
        return false;
    }
}

bool ParentTreeKey(QTreeWidget &tree, const QKeyEvent &event)
{
    if (QTreeWidgetItem *root = tree.topLevelItem(0))
        root->setExpanded(true);
    return EnterAsTab(&tree, event);
}

} // namespace tavrin::shell::mdlCategory
