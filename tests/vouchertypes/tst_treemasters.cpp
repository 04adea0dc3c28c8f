/*
 * Tests how a tree is kept as text paths in the HID column: a row's path lists its ancestors' ids,
 * nearest parent first and 0 last, and a key is that path with the row's own id put in front. The
 * path functions are tried on plain strings first, then against a company database, where rows are
 * planted with insertNode, changed through the save functions and read back with pathOf. Small
 * helpers choose the tree, the save function and the refusal text by table name, so one test body
 * can serve areas, categories and account groups.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "vouchertypes/AccountGroups.h"
#include "vouchertypes/Areas.h"
#include "vouchertypes/TreeMasters.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>

using namespace tavrin;
using namespace tavrin::vouchertypes;

namespace {

// Reads the path as the database holds it, so a test compares the stored row and not what a save
// function returned.
QString pathOf(db::Connection &company, const TreeMasters::TreeTable &tree, qint64 id)
{
    return company
        .scalar(QStringLiteral("SELECT HID FROM %1 WHERE %2 = ?").arg(tree.table, tree.idColumn), {id})
        .toString();
}

// Plants a row directly, past the save functions and their checks, so a test can fix ids and paths
// itself. The parent is taken from the path, whose first id is the nearest ancestor: ",301,300,0,"
// gives ParentID 301 and ",0," gives 0. The path must therefore be the row's HID, without the
// row's own id.
void insertNode(db::Connection &company, const TreeMasters::TreeTable &tree, qint64 id, const QString &name,
                const QString &path)
{
    db::insertRow(company, tree.table,
                  {{tree.idColumn, id},
                   {tree.nameColumn, name},
                   // Areas and categories keep the parent's id as text.
                   {QStringLiteral("ParentID"), tree.table == QLatin1String("tblAccountGroup")
                                                    ? QVariant(TreeMasters::IdOfKey(path))
                                                    : QVariant(QString::number(TreeMasters::IdOfKey(path)))},
                   {QStringLiteral("HID"), path}});
}

const TreeMasters::TreeTable AreaTree{QStringLiteral("tblArea"), QStringLiteral("AreaID"), QStringLiteral("Area")};
const TreeMasters::TreeTable CategoryTree{QStringLiteral("tblCategories"), QStringLiteral("CategoryID"),
                                          QStringLiteral("Category")};

AccountGroups::GroupRecord group(qint64 id, const QString &name, qint64 parentId)
{
    AccountGroups::GroupRecord record;
    record.id = id;
    record.name = name;
    record.nature = QStringLiteral("Current Asset");
    record.parentId = parentId;
    return record;
}

// Any name but the two compared here falls through to the account groups, so a further tree would
// need its own branch.
const TreeMasters::TreeTable &treeNamed(const QString &table)
{
    if (table == QLatin1String("tblArea"))
        return AreaTree;
    if (table == QLatin1String("tblCategories"))
        return CategoryTree;
    return AccountGroups::GroupTree();
}

// Knows two kinds only: whatever is not tblArea is taken for categories. Callers have to deal with
// tblAccountGroup first, as saveNode and ownBranchRefusal do.
const Areas::TreeKind &areaKindOf(const QString &table)
{
    return Areas::KindOf(table == QLatin1String("tblArea") ? Areas::MasterType::Area : Areas::MasterType::Category);
}

// A save of a node of any of the three trees, as its window makes it: id 0 for a new node.
qint64 saveNode(db::Transaction &transaction, const QString &table, qint64 id, const QString &name, qint64 parentId)
{
    // The save functions take the id and an editing flag; deriving the flag from the id keeps the
    // two in step. The id returned is the saved node's, which is how a test finds a node it has
    // just added.
    const bool editing = id != 0;
    if (table == QLatin1String("tblAccountGroup"))
        return AccountGroups::SaveGroup(transaction, group(id, name, parentId), editing);
    Areas::AreaRecord area;
    area.id = id;
    area.name = name;
    area.parentId = parentId;
    return Areas::SaveArea(transaction, areaKindOf(table), area, editing);
}

QString ownBranchRefusal(const QString &table)
{
    if (table == QLatin1String("tblAccountGroup"))
        return AccountGroups::OwnBranchRefusal();
    return areaKindOf(table).ownBranch;
}

const QStringList TreeTables{QStringLiteral("tblAccountGroup"), QStringLiteral("tblArea"),
                             QStringLiteral("tblCategories")};

} // namespace

class TreeMastersTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Ids are matched whole between commas: node 5 is not an ancestor in ",50,0,", nor 1 in ",15,".
    void pathRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("keyId");
        QTest::addColumn<qint64>("branchOf");
        QTest::addColumn<bool>("inBranch");

        QTest::newRow("root key") << ",0," << qint64(0) << qint64(15) << false;
        QTest::newRow("empty tag") << "" << qint64(0) << qint64(15) << false;
        QTest::newRow("node itself") << ",15,10,2,0," << qint64(15) << qint64(15) << true;
        QTest::newRow("grandchild") << ",40,30,15,10,2,0," << qint64(40) << qint64(15) << true;
        QTest::newRow("ancestor is not in the branch") << ",10,2,0," << qint64(10) << qint64(15) << false;
        QTest::newRow("a longer id with the same digits") << ",150,0," << qint64(150) << qint64(15) << false;
        QTest::newRow("a shorter id with the same digits") << ",50,0," << qint64(50) << qint64(5) << false;
        // Every path ends in 0, so a plain search for ",0," would put each node in node 0's
        // branch; the answer has to be false all the same.
        QTest::newRow("nothing is in node 0's branch") << ",15,0," << qint64(15) << qint64(0) << false;
    }
    void pathRules()
    {
        QFETCH(QString, key);
        QFETCH(qint64, keyId);
        QFETCH(qint64, branchOf);
        QFETCH(bool, inBranch);
        QCOMPARE(TreeMasters::IdOfKey(key), keyId);
        QCOMPARE(TreeMasters::IsInBranch(key, branchOf), inBranch);
    }

    void movedPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // Node 15 moves from under 10 (",10,2,0,") to under 11 (",11,3,0,").
        QTest::newRow("child") << ",15,10,2,0," << ",15,11,3,0,";
        QTest::newRow("grandchild keeps the part below the node") << ",30,15,10,2,0," << ",30,15,11,3,0,";
        // Whatever follows 15 is replaced, not just the old path ",10,2,0,": ",30,15,0," keeps
        // ",30,15" and takes ",11,3,0," after it. Paths that had fallen behind come right with the
        // move.
        QTest::newRow("left on an older path, still moved") << ",30,15,0," << ",30,15,11,3,0,";
        QTest::newRow("not beneath it") << ",150,10,2,0," << ",150,10,2,0,";
    }
    void movedPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(TreeMasters::MovedPath(path, 15, QStringLiteral(",11,3,0,")), expected);
    }

    // Moving a node rewrites the whole branch beneath it and nothing else, in every tree.
    void moveRewritesTheBranch_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("areas") << "tblArea";
        QTest::newRow("categories") << "tblCategories";
        QTest::newRow("account groups") << "tblAccountGroup";
    }
    void moveRewritesTheBranch()
    {
        QFETCH(QString, table);
        const TreeMasters::TreeTable &tree = treeNamed(table);
        test::TestInstall install;
        const auto company = install.createModelCompany(QStringLiteral("TESTCO"));
        // 300 > 301 > 302 at the top; 3000 (",300" is a prefix of its key) and 303 elsewhere.
        insertNode(*company, tree, 300, QStringLiteral("NORTH"), QStringLiteral(",0,"));
        insertNode(*company, tree, 301, QStringLiteral("HILLS"), QStringLiteral(",300,0,"));
        insertNode(*company, tree, 302, QStringLiteral("UPPER HILLS"), QStringLiteral(",301,300,0,"));
        insertNode(*company, tree, 3000, QStringLiteral("SOUTH"), QStringLiteral(",0,"));
        insertNode(*company, tree, 303, QStringLiteral("COAST"), QStringLiteral(",3000,0,"));

        db::Transaction transaction(*company);
        // The moved node's own path does not contain its id, so the rewrite below does not reach
        // it and it is written here separately.
        db::updateRow(*company, tree.table, {{QStringLiteral("HID"), QStringLiteral(",303,3000,0,")}},
                      db::Where().eq(tree.idColumn, 300));
        // The count is of the rows beneath the node, 301 and 302. For 302 the part up to 300 is
        // kept and the rest exchanged, so ",301,300,0," becomes ",301,300,303,3000,0,".
        QCOMPARE(TreeMasters::RewriteBranchPaths(transaction, tree, 300, QStringLiteral(",303,3000,0,")), 2);
        transaction.commit();

        QCOMPARE(pathOf(*company, tree, 301), QStringLiteral(",300,303,3000,0,"));
        QCOMPARE(pathOf(*company, tree, 302), QStringLiteral(",301,300,303,3000,0,"));
        QCOMPARE(pathOf(*company, tree, 3000), QStringLiteral(",0,"));
        QCOMPARE(pathOf(*company, tree, 303), QStringLiteral(",3000,0,"));
    }

    // Two workstations saving nodes of one tree at once: the first moves EAST under WEST and
    // keeps its transaction open while the second saves. The second must read the tree as the
    // first leaves it. Read unlocked, crossed moves each pass the check against the other's
    // old path and close a loop that drops both branches, and every ledger beneath them, out
    // of every statement; a node added under the moving one keeps a path it no longer has.
    void workstationsSavingAtOnceKeepTheTree_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<qint64>("secondNode"); // 0: a new node
        QTest::addColumn<qint64>("secondParent");
        QTest::addColumn<QString>("secondPath"); // empty: the second save is refused
        for (const QString &table : TreeTables) {
            // WEST is to go under EAST while EAST is going under WEST. Once the first save is in,
            // 301 lies in 302's branch, so this move has to be refused; the empty path marks that.
            QTest::addRow("%s: crossed moves", qPrintable(table)) << table << qint64(302) << qint64(301) << QString();
            // The expected path holds EAST's new place under 302. Built from EAST's path before
            // the first commit, it would have been ",301,300,0,".
            QTest::addRow("%s: a new node under the moving one", qPrintable(table))
                << table << qint64(0) << qint64(301) << QStringLiteral(",301,302,300,0,");
            QTest::addRow("%s: a move under the moving one", qPrintable(table))
                << table << qint64(303) << qint64(301) << QStringLiteral(",301,302,300,0,");
        }
    }
    void workstationsSavingAtOnceKeepTheTree()
    {
        QFETCH(QString, table);
        QFETCH(qint64, secondNode);
        QFETCH(qint64, secondParent);
        QFETCH(QString, secondPath);
        const TreeMasters::TreeTable &tree = treeNamed(table);
        test::TestInstall install;
        const QString catalog = QStringLiteral("TREECO");
        const auto company = install.createModelCompany(catalog);
        insertNode(*company, tree, 300, QStringLiteral("BASE"), QStringLiteral(",0,"));
        insertNode(*company, tree, 301, QStringLiteral("EAST"), QStringLiteral(",300,0,"));
        insertNode(*company, tree, 302, QStringLiteral("WEST"), QStringLiteral(",300,0,"));
        insertNode(*company, tree, 303, QStringLiteral("SOUTH"), QStringLiteral(",0,"));
        const QHash<qint64, QString> names{{302, QStringLiteral("WEST")}, {303, QStringLiteral("SOUTH")}};

        // firstSaved holds the second workstation back until the first has written; secondDone
        // lets the first stop waiting early if the second gets through. secondId is set by the
        // second workstation and read after RunAtOnce has returned.
        QSemaphore firstSaved;
        QSemaphore secondDone;
        qint64 secondId = 0;
        const QStringList errors = test::RunAtOnce(2, [&](int number) {
            db::Connection own(install.address(), catalog, install.credentials());
            own.open();
            if (number == 1) {
                db::Transaction transaction(own);
                saveNode(transaction, table, 301, QStringLiteral("EAST"), 302);
                // Released after the save but before the commit, so the second starts while the
                // first's changes are still uncommitted, which is the moment under test.
                firstSaved.release();
                // A slower workstation: still open when the second would read, if it could.
                secondDone.tryAcquire(1, 1500);
                transaction.commit();
                return;
            }
            // The wait is bounded, so a failure in the first save ends as an error in the list and
            // not as a hang.
            if (!firstSaved.tryAcquire(1, 30000))
                throw std::runtime_error("the first workstation never saved");
            // Declared before the transaction, so it runs after that has ended, and also when the
            // save throws. While the first's lock keeps this save waiting, the first's own wait
            // runs out after 1.5 seconds, and its commit then lets this save go on.
            const auto done = qScopeGuard([&] { secondDone.release(); });
            db::Transaction transaction(own);
            // An edit passes the node's present name, so only the parent changes; id 0 is not
            // among the names and gets NEW NODE.
            secondId = saveNode(transaction, table, secondNode, names.value(secondNode, QStringLiteral("NEW NODE")),
                                secondParent);
            transaction.commit();
        });

        // The whole list is compared: in the refused case the second's refusal must be the only
        // error, so the first save has to have gone through.
        QCOMPARE(errors, secondPath.isEmpty() ? QStringList{ownBranchRefusal(table)} : QStringList{});
        QCOMPARE(pathOf(*company, tree, 301), QStringLiteral(",302,300,0,"));
        // A refused save leaves secondId at 0, so WEST is looked up by its number and must still
        // be under BASE.
        if (secondPath.isEmpty())
            QCOMPARE(pathOf(*company, tree, 302), QStringLiteral(",300,0,"));
        else
            QCOMPARE(pathOf(*company, tree, secondId), secondPath);
    }

    // A group saved under a new parent takes its branch along; a new group hangs under its
    // parent's stored path; a parent from the group's own branch is refused with nothing written.
    void groupSaveKeepsTheTree()
    {
        test::TestInstall install;
        const auto company = install.createModelCompany(QStringLiteral("TESTCO"));
        const TreeMasters::TreeTable &tree = AccountGroups::GroupTree();
        insertNode(*company, tree, 60, QStringLiteral("DEPOSITS"), QStringLiteral(",2,0,"));
        insertNode(*company, tree, 61, QStringLiteral("FIXED DEPOSITS"), QStringLiteral(",60,2,0,"));
        insertNode(*company, tree, 62, QStringLiteral("FD BANK A"), QStringLiteral(",61,60,2,0,"));
        insertNode(*company, tree, 605, QStringLiteral("OTHER"), QStringLiteral(",3,0,"));
        insertNode(*company, tree, 63, QStringLiteral("OTHER CHILD"), QStringLiteral(",605,3,0,"));

        {
            db::Transaction transaction(*company);
            QCOMPARE(AccountGroups::SaveGroup(transaction, group(60, QStringLiteral("DEPOSITS"), 3), true), qint64(60));
            transaction.commit();
        }
        QCOMPARE(pathOf(*company, tree, 60), QStringLiteral(",3,0,"));
        QCOMPARE(pathOf(*company, tree, 61), QStringLiteral(",60,3,0,"));
        QCOMPARE(pathOf(*company, tree, 62), QStringLiteral(",61,60,3,0,"));
        QCOMPARE(pathOf(*company, tree, 63), QStringLiteral(",605,3,0,"));

        // The window's tree may still show 62's old place: the stored path counts.
        qint64 added = 0;
        {
            db::Transaction transaction(*company);
            // 62 was not saved itself; its path changed only because 60 moved. The new group's
            // path is 62 followed by 62's stored path, which gives ",62,61,60,3,0,".
            added = AccountGroups::SaveGroup(transaction, group(0, QStringLiteral("FD BANK A BRANCH"), 62), false);
            transaction.commit();
        }
        QCOMPARE(pathOf(*company, tree, added), QStringLiteral(",62,61,60,3,0,"));

        // The group itself, its grandchild and the group just added, three levels down, must each
        // be refused as its parent.
        for (const qint64 parent : {qint64(60), qint64(62), added}) {
            db::Transaction transaction(*company);
            QVERIFY_THROWS_EXCEPTION(TreeMasters::MoveRefused,
                                     AccountGroups::SaveGroup(transaction, group(60, QStringLiteral("MOVED"), parent),
                                                              true));
        }
        // The refused saves carried the name MOVED, so finding DEPOSITS shows that the name was
        // not written either.
        QCOMPARE(pathOf(*company, tree, 60), QStringLiteral(",3,0,"));
        QCOMPARE(company->scalar(QStringLiteral("SELECT AccountGroup FROM tblAccountGroup WHERE AccountGroupID = 60"))
                     .toString(),
                 QStringLiteral("DEPOSITS"));
    }

    // Base groups are never written, however the save is reached; a missing parent is no
    // parent to hang a group under.
    void groupSaveRefusals()
    {
        test::TestInstall install;
        const auto company = install.createModelCompany(QStringLiteral("TESTCO"));
        {
            db::Transaction transaction(*company);
            QVERIFY_THROWS_EXCEPTION(AccountGroups::SaveRefused,
                                     AccountGroups::SaveGroup(transaction, group(7, QStringLiteral("INCOME"), 2), true));
        }
        {
            db::Transaction transaction(*company);
            // No group 999 has been planted, so there is no stored path to build on. Any exception
            // derived from std::runtime_error satisfies this check; the count further down then
            // shows that no ORPHAN row was left.
            QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                     AccountGroups::SaveGroup(transaction, group(0, QStringLiteral("ORPHAN"), 999), false));
        }
        QCOMPARE(company->scalar(QStringLiteral("SELECT AccountGroup FROM tblAccountGroup WHERE AccountGroupID = 7"))
                     .toString(),
                 QStringLiteral("Direct Income"));
        QCOMPARE(company->scalar(QStringLiteral("SELECT COUNT(*) FROM tblAccountGroup WHERE AccountGroup = ?"),
                                 {QStringLiteral("ORPHAN")})
                     .toLongLong(),
                 qint64(0));
    }
};

TAVRIN_REGISTER_TEST(TreeMastersTest)

#include "tst_treemasters.moc"
