/*
 * Drives the account group window as a user would and checks what it leaves in the company's
 * tables, message list and audit log. The fixture is set up with the admin logged in and a small
 * branch of two groups, 60 and 61, whose ids and paths the expectations build on. Most tests load
 * the window, fill in the name, click a parent in the tree and save with F5 or cmdSave_Click. Tree
 * nodes are found by key: the group's id placed before its stored path, so group 60 with path
 * ",2,0," has the key ",60,2,0,".
 */
#include "Audit.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "vouchertypes/AccountGroups.h"
#include "vouchertypes/frmAccountGroup.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/Dispatcher.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/CategoryTree.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace tavrin;
using namespace tavrin::vouchertypes;
using tavrin::test::AuditRow;
using tavrin::test::auditRows;
using tavrin::test::logInAsAdmin;

namespace {

// Writes the row directly, past the window's own checks, so the caller must keep parentId and path
// in step. The path lists the ancestors from the nearest up to the root 0 and leaves out the group
// itself.
void insertGroup(db::Connection &company, qint64 id, const QString &name, qint64 parentId, const QString &path)
{
    db::insertRow(company, QStringLiteral("tblAccountGroup"),
                  {{QStringLiteral("AccountGroupID"), id},
                   {QStringLiteral("AccountGroup"), name},
                   {QStringLiteral("Nature"), QStringLiteral("Current Asset")},
                   {QStringLiteral("ParentID"), parentId},
                   {QStringLiteral("HID"), path},
                   {QStringLiteral("SortOrder"), 0},
                   {QStringLiteral("MaintainBudget"), 0}});
}

// Searches level by level: nodes are taken from the front of the queue and their children added at
// the back. Gives null when no node has the key, which some tests use to show that a branch is
// absent.
QTreeWidgetItem *nodeOf(QTreeWidget *tree, const QString &key)
{
    QList<QTreeWidgetItem *> pending;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        pending << tree->topLevelItem(i);
    while (!pending.isEmpty()) {
        QTreeWidgetItem *node = pending.takeFirst();
        if (shell::mdlCategory::CategoryNodeKey(node) == key)
            return node;
        for (int i = 0; i < node->childCount(); ++i)
            pending << node->child(i);
    }
    return nullptr;
}

// Clicks the node as the user does: the window must be on screen for the node to have a place.
void clickNode(frmAccountGroup &window, const QString &key)
{
    window.show();
    QTreeWidgetItem *node = nodeOf(window.trvMain, key);
    QVERIFY2(node, qPrintable(key));
    // A node inside a collapsed branch has no visible rectangle, so every ancestor is opened
    // first.
    for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        up->setExpanded(true);
    // Scrolling comes before the rectangle is read, because the rectangle is relative to what the
    // viewport currently shows.
    window.trvMain->scrollToItem(node);
    QTest::mouseClick(window.trvMain->viewport(), Qt::LeftButton, {}, window.trvMain->visualItemRect(node).center());
}

// Every group as one line, to see that a refused save changed nothing.
QStringList groupTable(db::Connection &company)
{
    // The fixed order lets two snapshots be compared as plain lists: they differ only if a row was
    // added, removed or changed.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT AccountGroupID, AccountGroup, Nature, ParentID, HID, SortOrder, MaintainBudget"
                       " FROM tblAccountGroup ORDER BY AccountGroupID"));
    QStringList lines;
    for (int row = 0; row < rows.recordCount(); ++row) {
        QStringList cells;
        for (int field = 0; field < rows.fieldCount(); ++field)
            cells << rows.row(row).at(field).toString();
        lines << cells.join(u'|');
    }
    return lines;
}

// The column name is joined into the statement because a placeholder can stand only for a value.
// Pass fixed column names here, as the tests do; the id is bound.
QVariant groupValue(db::Connection &company, qint64 id, const QString &column)
{
    return company.scalar(
        QStringLiteral("SELECT ") + column + QStringLiteral(" FROM tblAccountGroup WHERE AccountGroupID = ?"), {id});
}

// The leading blank is part of the message and the comparison is exact, so it must stay.
const QString Duplicate = QStringLiteral(
    " An Account Group with the same Name already exists. Please choose a different one to continue");

} // namespace

// The data rows count on a fresh start: two rows of newGroup both expect id 62, which holds only
// if the group saved by the earlier one is gone.
class FrmAccountGroupTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

protected:
    // The windows are locals of the tests, so they are destroyed before the fixture whose company
    // they work on.
    void tearDown() override { fixture.reset(); }
    void setUp() override
    {
        // The fixture comes first, since the groups below are inserted into its company.
        fixture = std::make_unique<test::ShellFixture>();
        logInAsAdmin();
        // A branch of our own: 60 under Current Asset (2), 61 under 60.
        insertGroup(fixture->company(), 60, QStringLiteral("DEPOSITS"), 2, QStringLiteral(",2,0,"));
        // The path of 61 is the key of its parent: 60 placed before ",2,0,".
        insertGroup(fixture->company(), 61, QStringLiteral("FIXED DEPOSITS"), 60, QStringLiteral(",60,2,0,"));
        // Only what the window logs is counted.
        fixture->company().execute(QStringLiteral("DELETE FROM tbluserlog"));
    }

private Q_SLOTS:
    // New groups take the largest id plus one, never below 50, with the name as typed and the
    // parent's name as their nature; the window stays open for the next group.
    void newGroup_data()
    {
        // True removes 60 and 61 first, so that only ids below 50 remain.
        QTest::addColumn<bool>("dropOwnGroups");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("expectedId");

        // The largest id left is below 50, so the lower limit decides and not the largest id plus
        // one.
        QTest::newRow("only the model's groups: 50") << true << "SCHOOL BANKS" << qint64(50);
        QTest::newRow("after group 61") << false << "SCHOOL BANKS" << qint64(62);
        // The quotes must reach the table and the audit text unchanged, which they would not if
        // the name were pasted into a statement unescaped.
        QTest::newRow("a name with a quote") << false << "O'Brien Trust's Banks" << qint64(62);
    }
    void newGroup()
    {
        QFETCH(bool, dropOwnGroups);
        QFETCH(QString, name);
        QFETCH(qint64, expectedId);
        db::Connection &company = fixture->company();
        if (dropOwnGroups)
            company.execute(QStringLiteral("DELETE FROM tblAccountGroup WHERE AccountGroupID >= 50"));

        frmAccountGroup window;
        // Id 0 with false asks for a new group; an edit passes the group's id with true.
        QVERIFY(window.LoadWindow(0, false));
        QTest::keyClicks(window.txtAccgroup, name);
        // The key of group 16, BANK ACCOUNTS, which lies under group 2.
        clickNode(window, QStringLiteral(",16,2,0,"));
        QTest::keyClicks(window.txtSortOrder, QStringLiteral("3"));
        window.chkBudget->setChecked(true);
        QTest::keyClick(&window, Qt::Key_F5);

        QCOMPARE(fixture->messages.texts(), QStringList());
        QCOMPARE(groupValue(company, expectedId, QStringLiteral("AccountGroup")).toString(), name);
        QCOMPARE(groupValue(company, expectedId, QStringLiteral("Nature")).toString(), QStringLiteral("BANK ACCOUNTS"));
        QCOMPARE(groupValue(company, expectedId, QStringLiteral("ParentID")).toLongLong(), qint64(16));
        // The new group's path is the key of the node that was clicked.
        QCOMPARE(groupValue(company, expectedId, QStringLiteral("HID")).toString(), QStringLiteral(",16,2,0,"));
        QCOMPARE(groupValue(company, expectedId, QStringLiteral("SortOrder")).toLongLong(), qint64(3));
        QCOMPARE(groupValue(company, expectedId, QStringLiteral("MaintainBudget")).toLongLong(), qint64(1));
        const QList<AuditRow> audit = auditRows(company);
        // The setup emptied the log, so the one row can only come from this save.
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.at(0).action, QStringLiteral("Created AccountGroup ") + name);
        QCOMPARE(audit.at(0).kind, QStringLiteral("New"));

        // Ready for the next group, with the new one in its tree.
        QVERIFY(window.isVisible());
        QVERIFY(window.txtAccgroup->text().isEmpty());
        QVERIFY(!window.EditMode());
        // For id 62 the key looked for is ",62,16,2,0,".
        QVERIFY(nodeOf(window.trvMain, QStringLiteral(",%1,16,2,0,").arg(expectedId)));
    }

    // From the keyboard: the name, Enter to the parent tree, a group picked, Enter on to the
    // sort order.
    void keyboardGoesDownTheForm()
    {
        frmAccountGroup window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        // Without an active window QApplication::focusWidget() would give null and the focus
        // checks would fail.
        QApplication::setActiveWindow(&window);
        window.txtAccgroup->setFocus();
        QTest::keyClicks(window.txtAccgroup, QStringLiteral("Printing"));
        QTest::keyClick(window.txtAccgroup, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window.trvMain);
        QTest::keyClick(window.trvMain, Qt::Key_Down);
        QTest::keyClick(window.trvMain, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window.txtSortOrder);
    }

    // The root is no parent to pick: a click on it chooses the first group below it.
    void clickOnTheRootChoosesTheFirstGroup()
    {
        frmAccountGroup window;
        QVERIFY(window.LoadWindow(0, false));
        clickNode(window, QStringLiteral(",0,"));
        const QTreeWidgetItem *root = window.trvMain->topLevelItem(0);
        // The click lands on the root, yet the current item must be its first child, and ParentKey
        // must agree with the tree.
        QCOMPARE(window.trvMain->currentItem(), root->child(0));
        QCOMPARE(window.ParentKey(), shell::mdlCategory::CategoryNodeKey(root->child(0)));
    }

    // Each refusal shows its message, writes nothing and leaves the window as it was.
    void refusals_data()
    {
        // 0 stands for a new group, anything else for the group to edit.
        QTest::addColumn<qint64>("editId");
        QTest::addColumn<QString>("name");
        // Empty means no click in the tree, so the parent stays as LoadWindow left it.
        QTest::addColumn<QString>("parentKey");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");

        // Three blanks count as no name at all, although a valid parent is chosen.
        QTest::newRow("blank name") << qint64(0) << "   "
                                    << ",16,2,0,"
                                    << "Enter the New Account group Name" << int(ui::MsgInformation);
        QTest::newRow("no parent chosen")
            << qint64(0) << "SCHOOL BANKS"
            << ""
            << "Please select a Parent Account group to Continue" << int(ui::MsgExclamation);
        // The key clicked is that of group 60 itself.
        QTest::newRow("a group under itself") << qint64(60) << "DEPOSITS"
                                              << ",60,2,0,"
                                              << "An account group cannot Base Itself." << int(ui::MsgCritical);
        // Group 61 lies under 60, so this move would make each the ancestor of the other and cut
        // both off from the root.
        QTest::newRow("a group under its own sub-group")
            << qint64(60) << "DEPOSITS"
            << ",61,60,2,0," << AccountGroups::OwnBranchRefusal() << int(ui::MsgCritical);
        // Group 16 already has this name. The parent clicked here is group 2, a valid choice, so
        // the name alone is refused.
        QTest::newRow("a name another group has") << qint64(0) << "BANK ACCOUNTS"
                                                  << ",2,0," << Duplicate << int(ui::MsgExclamation);
        // Group 61 is given the name of group 60 in small letters while keeping its present
        // parent, which shows that the check ignores case.
        QTest::newRow("the same name in another case") << qint64(61) << "deposits"
                                                       << ",60,2,0," << Duplicate << int(ui::MsgExclamation);
        // A group at the top loads with the root as its parent; groups are only made beneath others.
        QTest::newRow("a group at the top") << qint64(24) << "CAPITAL"
                                            << ""
                                            << "Base account groups can't be Created." << int(ui::MsgCritical);
    }
    void refusals()
    {
        QFETCH(qint64, editId);
        QFETCH(QString, name);
        QFETCH(QString, parentKey);
        QFETCH(QString, message);
        QFETCH(int, icon);
        db::Connection &company = fixture->company();
        // Taken before the window is loaded, so a write made while loading would show up as well.
        const QStringList before = groupTable(company);

        frmAccountGroup window;
        QVERIFY(window.LoadWindow(editId, editId != 0));
        // Set after LoadWindow, which fills the field itself when a group is edited.
        window.txtAccgroup->setText(name);
        if (!parentKey.isEmpty())
            clickNode(window, parentKey);
        window.show();
        QVERIFY(!window.cmdSave_Click());

        const QList<test::ShownMessage> shown = fixture->messages.shown();
        // Exactly one message: a save must stop at its first refusal and not go on to the next
        // check.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).text, message);
        QCOMPARE(shown.at(0).icon(), icon);
        QCOMPARE(groupTable(company), before);
        QVERIFY(auditRows(company).isEmpty());
        QVERIFY(window.isVisible());
        QCOMPARE(window.txtAccgroup->text(), name);
    }

    // A base group is shown but never saved: its Save is off, F5 does nothing, and a save
    // started any other way is refused.
    void baseGroupIsNeverSaved()
    {
        db::Connection &company = fixture->company();
        const QStringList before = groupTable(company);
        frmAccountGroup window;
        QVERIFY(window.LoadWindow(5, true));
        QCOMPARE(window.txtAccgroup->text(), QStringLiteral("LongTerm Liability"));
        QVERIFY(!window.cmdSave->isEnabled());
        // A new name and a valid new parent, so the refusal below cannot be put down to a bad
        // entry.
        window.txtAccgroup->setText(QStringLiteral("LOANS TAKEN"));
        clickNode(window, QStringLiteral(",3,0,"));
        // With Save switched off the key must do nothing, not even show a message; only the direct
        // call below brings up the refusal.
        QTest::keyClick(&window, Qt::Key_F5);
        QVERIFY(fixture->messages.shown().isEmpty());

        QVERIFY(!window.cmdSave_Click());
        QCOMPARE(fixture->messages.texts(), QStringList{AccountGroups::BaseGroupRefusal()});
        QCOMPARE(groupTable(company), before);
    }

    // An edit moves the group with its branch, keeps its id, logs the old and new place, and closes.
    void editMovesTheGroupWithItsBranch()
    {
        db::Connection &company = fixture->company();
        frmAccountGroup window;
        QVERIFY(window.LoadWindow(60, true));
        window.show();
        QCOMPARE(window.txtAccgroup->text(), QStringLiteral("DEPOSITS"));
        // For a loaded group the parent key equals its stored path.
        QCOMPARE(window.ParentKey(), QStringLiteral(",2,0,"));
        window.txtAccgroup->setText(QStringLiteral("DEPOSITS HELD"));
        clickNode(window, QStringLiteral(",3,0,"));
        QTest::keyClick(&window, Qt::Key_F5);

        QVERIFY(fixture->messages.shown().isEmpty());
        QCOMPARE(groupValue(company, 60, QStringLiteral("AccountGroup")).toString(), QStringLiteral("DEPOSITS HELD"));
        // The nature follows the new parent: group 3 is Current Liability.
        QCOMPARE(groupValue(company, 60, QStringLiteral("Nature")).toString(), QStringLiteral("Current Liability"));
        QCOMPARE(groupValue(company, 60, QStringLiteral("ParentID")).toLongLong(), qint64(3));
        QCOMPARE(groupValue(company, 60, QStringLiteral("HID")).toString(), QStringLiteral(",3,0,"));
        // Group 61 was not touched in the window, but its path runs through 60. It must change
        // from ",60,2,0," to ",60,3,0," or it would still point into the old branch.
        QCOMPARE(groupValue(company, 61, QStringLiteral("HID")).toString(), QStringLiteral(",60,3,0,"));
        // Still two groups, so the save changed row 60 and did not add a copy.
        QCOMPARE(company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblAccountGroup WHERE AccountGroupID >= 50"))
                     .toLongLong(),
                 qint64(2));
        const QList<AuditRow> audit = auditRows(company);
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.at(0).action, QStringLiteral("Updated AccountGroup DEPOSITS HELD"));
        QCOMPARE(audit.at(0).kind, QStringLiteral("Update"));
        // The old data holds the name and parent from before the save, so they have to be
        // collected before the row is overwritten.
        QCOMPARE(audit.at(0).oldData, QStringLiteral("Account Group: DEPOSITS With Base AccGroup: Current Asset"));
        QCOMPARE(audit.at(0).newData,
                 QStringLiteral("Account Group: DEPOSITS HELD With Base AccGroup: Current Liability"));
        // After an edit the window closes, whereas after a new group it stays open.
        QVERIFY(!window.isVisible());
    }

    // A window opened for a caller's lookup, made by its class name and told its control by
    // property: the control gets the new group, the window closes, no audit row is written.
    void fillsTheCallersControl_data()
    {
        // -1 is the combo box; 0, 1 and 2 are passed on as the tree's view.
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("parentKey");
        QTest::addColumn<QString>("rootText");
        // The new group's key in the caller's tree. The combo box row leaves it empty and returns
        // before it is used.
        QTest::addColumn<QString>("newKey");

        QTest::newRow("combo box") << -1 << ",10,2,0,"
                                   << ""
                                   << "";
        // The largest id is 61, so the new group becomes 62 in each of these rows.
        QTest::newRow("whole tree") << 0 << ",16,2,0,"
                                    << "ACCOUNT GROUP"
                                    << ",62,16,2,0,";
        QTest::newRow("suppliers") << 1 << ",11,3,0,"
                                   << "Supplier"
                                   << ",62,11,3,0,";
        QTest::newRow("customers") << 2 << ",10,2,0,"
                                   << "Customer"
                                   << ",62,10,2,0,";
    }
    void fillsTheCallersControl()
    {
        QFETCH(int, view);
        QFETCH(QString, parentKey);
        QFETCH(QString, rootText);
        QFETCH(QString, newKey);
        db::Connection &company = fixture->company();
        // The factory is looked up by class name, so the window has to be registered before the
        // lookup.
        registerAccountGroupWindow();
        const shell::RecordWindowFactory make = shell::recordWindowFactory(
            QString::fromLatin1(shell::WindowAccountGroup));
        QVERIFY(make);
        // The factory hands over a plain pointer, and the test takes ownership of it.
        std::unique_ptr<shell::RecordWindow> window(make());
        QCOMPARE(window->objectName(), QStringLiteral("frmAccountGroup"));

        QComboBox combo;
        // An entry that is there beforehand, so the checks show that the new group was selected
        // and not just that something is in the box.
        combo.addItem(QStringLiteral("SUNDRY"), 99);
        QTreeWidget tree;
        QVERIFY(window->LoadWindow(0, false));
        // The caller's control is named after loading and before saving; without it the save would
        // count as an ordinary new group, which stays open and is logged.
        window->setHandBack(view < 0 ? shell::HandBack(&combo) : shell::HandBack(&tree, view));

        auto *groups = qobject_cast<frmAccountGroup *>(window.get());
        QTest::keyClicks(groups->txtAccgroup, QStringLiteral("PARENTS"));
        clickNode(*groups, parentKey);
        QTest::keyClick(groups, Qt::Key_F5);

        QVERIFY(fixture->messages.shown().isEmpty());
        QCOMPARE(groupValue(company, 62, QStringLiteral("AccountGroup")).toString(), QStringLiteral("PARENTS"));
        QVERIFY(auditRows(company).isEmpty());
        QVERIFY(!window->isVisible());
        if (view < 0) {
            QCOMPARE(combo.currentText(), QStringLiteral("PARENTS"));
            QCOMPARE(combo.currentData().toLongLong(), qint64(62));
            return;
        }
        QCOMPARE(tree.topLevelItem(0)->text(0), rootText);
        // The caller's tree ends with its root selected, not the new group, which only has to be
        // present.
        QCOMPARE(tree.currentItem(), tree.topLevelItem(0));
        QVERIFY(nodeOf(&tree, newKey));
        // A branch view shows nothing of the other branches.
        if (view == 1)
            QVERIFY(!nodeOf(&tree, QStringLiteral(",16,2,0,")));
    }

    // The menu opens the kind's one window for a new group; the edit window's Edit loads the
    // chosen group into it.
    void openedFromTheMenuAndTheEditWindow()
    {
        // Both registrations come before the menu is used, so the menu entry has a window to open.
        shell::registerDispatcher();
        registerAccountGroupWindow();
        shell::frmMDIMain main;
        main.resize(1000, 700);
        main.show();

        main.MenuItem(QStringLiteral("mnuAccountGroup"))->trigger();
        QCOMPARE(main.ChildWindows().size(), 1);
        auto *window = qobject_cast<frmAccountGroup *>(main.ChildWindows().first());
        QVERIFY(window);
        QVERIFY(!window->EditMode());

        QVERIFY(shell::OpenEntryWindow(QStringLiteral("Edit"), false, 0, 60, QStringLiteral("Account Group")));
        // Still one child window, and the next line shows it is the same object: the edit loads
        // into the open window instead of making a second one.
        QCOMPARE(main.ChildWindows().size(), 1);
        QCOMPARE(main.ChildWindows().first(), window);
        QCOMPARE(window->RecordId(), qint64(60));
        QCOMPARE(window->txtAccgroup->text(), QStringLiteral("DEPOSITS"));
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // The Account Group key opens the window; its entry's flags refuse new groups or updates.
    void rights_data()
    {
        // Entries stand between the angle brackets. After the bar, N takes away new groups and E
        // takes away updates, as the messages of the rows show.
        QTest::addColumn<QString>("rights");
        QTest::addColumn<qint64>("editId");
        QTest::addColumn<QString>("message");

        // The only key is for ledgers, so the window is refused on loading and there is nothing to
        // save.
        QTest::newRow("no Account Group key")
            << "><Ledger|><" << qint64(0) << "User Permission denied for all Activities.";
        QTest::newRow("new groups withheld")
            << "><Account Group|N><" << qint64(0) << "User Permission denied for Creating New.";
        QTest::newRow("updates withheld")
            << "><Account Group|E><" << qint64(60) << "User Permission denied for Updation.";
    }
    void rights()
    {
        QFETCH(QString, rights);
        QFETCH(qint64, editId);
        QFETCH(QString, message);
        // Replaces the admin login made by the setup; as long as IsAdmin is true these rights
        // would not be put to the test.
        shell::globalSettings().UserName = QStringLiteral("CLERK");
        shell::globalSettings().IsAdmin = false;
        shell::globalSettings().AccessLevel = rights;
        db::Connection &company = fixture->company();
        const QStringList before = groupTable(company);

        frmAccountGroup window;
        const bool opened = window.LoadWindow(editId, editId != 0);
        // With the key present the window loads, and the withheld right shows only when saving.
        // The name and parent are valid, so the rights alone can cause the refusal.
        if (opened) {
            window.txtAccgroup->setText(QStringLiteral("RENAMED"));
            clickNode(window, QStringLiteral(",3,0,"));
            QVERIFY(!window.cmdSave_Click());
        }
        // One message in each row, either from loading or from saving, never from both.
        QCOMPARE(fixture->messages.texts(), QStringList{message});
        // Only the message about all activities belongs to a window that did not open, so the
        // expected result is read from the message itself.
        QCOMPARE(opened, !message.contains(QLatin1String("all Activities")));
        QCOMPARE(groupTable(company), before);
    }
};

TAVRIN_REGISTER_TEST(FrmAccountGroupTest)

#include "tst_frmaccountgroup.moc"
