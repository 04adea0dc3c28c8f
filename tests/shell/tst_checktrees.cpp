/*
 * Checks the helpers that carry check marks through a QTreeWidget: down from a node, up to its
 * ancestors, and between the marks and a list. Nodes are told apart by keys such as ,3,1,0, which
 * hold the node's own number first and then those of its ancestors up to the root's 0. The first
 * test walks one tree through a chain of states, so its steps build on the marks left by earlier
 * ones.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/helpers/CheckTrees.h"

#include <QTest>
#include <QTreeWidget>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

QTreeWidgetItem *node(QTreeWidgetItem *parent, const QString &text, const QString &key, bool checked = false)
{
    auto *item = new QTreeWidgetItem(parent, {text});
    SetNodeKey(item, key);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

bool checked(const QTreeWidgetItem *item)
{
    return item->checkState(0) == Qt::Checked;
}

} // namespace

class CheckTreesTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void treeChecks()
    {
        // root ,0,
        //   Assets ,1,0,          Cash ,3,1,0,   Bank ,4,1,0,
        //   Income ,2,0,
        QTreeWidget tree;
        auto *root = new QTreeWidgetItem(&tree, {QStringLiteral("ACCOUNT GROUP")});
        SetNodeKey(root, QStringLiteral(",0,"));
        root->setCheckState(0, Qt::Unchecked);
        // The order of creation matters: counted from the top, root included, the nodes take
        // positions 1 to 5, and the position lists further down rely on it.
        QTreeWidgetItem *assets = node(root, QStringLiteral("Assets"), QStringLiteral(",1,0,"));
        QTreeWidgetItem *cash = node(assets, QStringLiteral(" Cash "), QStringLiteral(",3,1,0,"));
        QTreeWidgetItem *bank = node(assets, QStringLiteral("Bank"), QStringLiteral(",4,1,0,"));
        QTreeWidgetItem *income = node(root, QStringLiteral("Income"), QStringLiteral(",2,0,"));

        // Checking the top checks everything below it.
        root->setCheckState(0, Qt::Checked);
        CheckChildNodes(root);
        QVERIFY(checked(assets) && checked(cash) && checked(bank) && checked(income));
        QVERIFY(AllChildrenChecked(root, false));
        // A leaf has no children, and that counts as not all checked.
        QVERIFY(!AllChildrenChecked(cash, true));

        // One leaf unchecked: every ancestor loses its mark.
        cash->setCheckState(0, Qt::Unchecked);
        QCOMPARE(SyncParentNodeCheck(cash, true), root);
        QVERIFY(!checked(assets));
        QVERIFY(!checked(root));
        QVERIFY(!AllChildrenChecked(root, true));

        // Checked again: the ancestors follow with the set-parents flag.
        cash->setCheckState(0, Qt::Checked);
        SyncParentNodeCheck(cash, true);
        QVERIFY(checked(assets));
        QVERIFY(checked(root));

        // Without the flag the parents keep their marks, except the top node, which is
        // checked when everything below it is.
        cash->setCheckState(0, Qt::Unchecked);
        SyncParentNodeCheck(cash, true);
        cash->setCheckState(0, Qt::Checked);
        SyncParentNodeCheck(cash, false);
        // Assets stays unmarked while the root is checked, so the missing mark on Assets does not
        // hold the root back once Cash, Bank and Income are checked.
        QVERIFY(!checked(assets));
        QVERIFY(checked(root));

        // Lists of the checked nodes.
        root->setCheckState(0, Qt::Unchecked);
        CheckChildNodes(root);
        CheckNodesInList(&tree, QStringLiteral(",1,4,"));
        // A listed number has to be the key's first one: Cash holds 1 in ,3,1,0, as its parent's
        // number and stays unchecked.
        QVERIFY(checked(assets) && checked(bank));
        QVERIFY(!checked(root) && !checked(cash) && !checked(income));
        QCOMPARE(CheckedNodeList(&tree, 1, false, true, false, QStringLiteral(","), false, true),
                 QStringLiteral(",4,"));
        // With the seventh argument true, nodes that have children are listed too, so Assets joins
        // Bank. The result equals the list given to CheckNodesInList above.
        QCOMPARE(CheckedNodeList(&tree, 1, false, true, false, QStringLiteral(","), true, true),
                 QStringLiteral(",1,4,"));
        QCOMPARE(CheckedNodeList(&tree, 1, false, true, false, QStringLiteral(";"), true, false),
                 QStringLiteral(",1,0,;,4,1,0,;"));
        // Gives positions instead of keys: Assets is second and Bank fourth from the top. Starting
        // at 3, as the next check does, leaves Assets out.
        QCOMPARE(CheckedNodeList(&tree, 1, true, false, false, QStringLiteral(","), true, false),
                 QStringLiteral("2,4,"));
        QCOMPARE(CheckedNodeList(&tree, 3, true, false, false, QStringLiteral(","), true, false), QStringLiteral("4,"));
        cash->setCheckState(0, Qt::Checked);
        // Texts are trimmed, as the blanks around Cash show, and the separator also follows the
        // last entry.
        QCOMPARE(CheckedNodeList(&tree, 1, false, false, true, QStringLiteral(", "), false, false),
                 QStringLiteral("Cash, Bank, "));

        // A key without a comma after its first character always counts as listed.
        QTreeWidgetItem *loose = node(root, QStringLiteral("Loose"), QStringLiteral("X"));
        CheckNodesInList(&tree, QStringLiteral(",99,"));
        QVERIFY(checked(loose));

        ExpandAllNodes(&tree, true);
        QVERIFY(root->isExpanded() && assets->isExpanded());
    }

    void allChildrenCheckedJudgesLaterSiblingsByTheirMarks()
    {
        // Once a leaf is met, the later children count by their own marks, sub-trees too.
        QTreeWidget tree;
        auto *top = node(nullptr, QStringLiteral("Top"), QStringLiteral(",0,"));
        tree.addTopLevelItem(top);
        node(top, QStringLiteral("Leaf"), QStringLiteral(",1,0,"), true);
        QTreeWidgetItem *group = node(top, QStringLiteral("Group"), QStringLiteral(",2,0,"), true);
        node(group, QStringLiteral("Unchecked"), QStringLiteral(",3,2,0,"), false);
        // True although the node below Group is unchecked: Leaf comes first, so Group counts by
        // its own mark. Asked of Group itself, the same check finds the unchecked node.
        QVERIFY(AllChildrenChecked(top, true));
        QVERIFY(checked(group));
        QVERIFY(!AllChildrenChecked(group, true));
    }
};

TAVRIN_REGISTER_TEST(CheckTreesTest)

#include "tst_checktrees.moc"
