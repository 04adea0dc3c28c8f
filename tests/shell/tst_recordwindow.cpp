#include "Audit.h"
#include "Rows.h"
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "shell/AuditLog.h"
#include "shell/GlobalSettings.h"
#include "shell/AppContext.h"
#include "shell/RecordWindow.h"
#include "shell/Registry.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

const QString Table = QStringLiteral("tblUserGroupMaster");
const QString DuplicateText = QStringLiteral("That name is taken.");

// The smallest record window: one name, kept in the user groups table, whose unique name
// gives the duplicate refusal. It can be told to fail after it has written its row, or after
// its audit row. A caller's tree it fills with one node for the branch asked, the stored
// names beneath.
class frmFake : public RecordWindow
{
public:
    explicit frmFake(bool refusesMissingRecord = false)
        : RecordWindow({.rightsKey = QStringLiteral("Fake"),
                        .escCloses = true,
                        .listKind = QStringLiteral("Fake"),
                        .duplicateText = DuplicateText,
                        .refusesMissingRecord = refusesMissingRecord})
        , txtName(new QLineEdit(this))
        , cmdSave(new QPushButton(QStringLiteral("Save"), this))
    {
        setObjectName(QStringLiteral("frmFake"));
        txtName->setObjectName(QStringLiteral("txtName"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(txtName);
        layout->addWidget(cmdSave);
        setSaveButton(cmdSave);
    }

    using RecordWindow::DeleteEntry;

    QLineEdit *txtName;
    QPushButton *cmdSave;
    bool failAfterWriting = false;
    bool failAfterAudit = false;
    bool failLoading = false;
    int clears = 0;

protected:
    void clearEntry() override
    {
        ++clears;
        txtName->clear();
    }

    bool loadEntry(qint64 refID) override
    {
        if (failLoading)
            throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("The record could not be read."));
        const QVariant name = CompanyConnection().scalar(
            QStringLiteral("SELECT GroupName FROM tblUserGroupMaster WHERE ID = ?"), {refID});
        if (name.isNull())
            return false;
        txtName->setText(name.toString());
        return true;
    }

    bool validate() override
    {
        if (!txtName->text().trimmed().isEmpty())
            return true;
        ui::MsgBox(QStringLiteral("Name?"), ui::MsgExclamation);
        return false;
    }

    void saveEntry(db::Transaction &transaction) override
    {
        const QVariantMap row{{QStringLiteral("GroupName"), txtName->text()}};
        if (IsNewEntry())
            db::insertRow(transaction.connection(), Table, row);
        else
            db::updateRow(transaction.connection(), Table, row, db::Where().eq(QStringLiteral("ID"), RecordId()));
        if (failAfterWriting)
            throw std::runtime_error("The disk is full.");
        const QVariant id = transaction.connection().scalar(
            QStringLiteral("SELECT ID FROM tblUserGroupMaster WHERE GroupName = ?"), {txtName->text()});
        setSavedRecord({id.toLongLong(), txtName->text()});
    }

    QWidget *keyField() const override { return txtName; }

    void auditSave(db::Transaction &transaction, bool wasNew) override
    {
        InsertUserLog(transaction.connection(), wasNew ? UserLogNew : UserLogUpdate,
                      QStringLiteral("Fake ") + txtName->text());
        if (failAfterAudit)
            throw std::runtime_error("The disk is full.");
    }

    void deleteEntry(db::Transaction &transaction) override
    {
        transaction.connection().execute(QStringLiteral("DELETE FROM tblUserGroupMaster WHERE ID = ?"), {RecordId()});
    }

    void auditDelete(db::Transaction &transaction) override
    {
        InsertUserLog(transaction.connection(), UserLogDelete, QStringLiteral("Fake deleted"));
        if (failAfterAudit)
            throw std::runtime_error("The disk is full.");
    }

    void fillCallersTree(QTreeWidget &tree, int branch) override
    {
        tree.clear();
        auto *root = new QTreeWidgetItem(&tree, {QStringLiteral("Branch %1").arg(branch)});
        const db::Recordset names = CompanyConnection().query(
            QStringLiteral("SELECT GroupName FROM tblUserGroupMaster ORDER BY GroupName"));
        for (int row = 0; row < names.recordCount(); ++row)
            new QTreeWidgetItem(root, {names.value(row, QStringLiteral("GroupName")).toString()});
    }
};

qint64 idOf(db::Connection &company, const QString &name)
{
    return company.scalar(QStringLiteral("SELECT ID FROM tblUserGroupMaster WHERE GroupName = ?"), {name}).toLongLong();
}

void typeName(frmFake &window, const QString &name)
{
    window.txtName->selectAll();
    QTest::keyClicks(window.txtName, name);
}

// The main window's children of the fake kind, once the windows discarded so far are gone.
QList<frmFake *> fakeWindows(const frmMDIMain &main)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<frmFake *> windows;
    for (QWidget *child : main.ChildWindows())
        if (auto *fake = dynamic_cast<frmFake *>(child))
            windows.append(fake);
    return windows;
}

RecordWindowRequest fakeRequest(WindowInstance instance, qint64 refID = 0)
{
    return {.className = QStringLiteral("frmFake"),
            .make = [] { return new frmFake; },
            .instance = instance,
            .editMode = refID != 0,
            .refID = refID,
            .rightsKey = QStringLiteral("Fake")};
}

} // namespace

class RecordWindowTest : public test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // New, save, and the window is ready for the next entry; then the record opened again,
    // changed and saved closes the window. Each save leaves its audit row.
    void newEditAndSave()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();

        frmFake window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        QVERIFY(!window.EditMode());
        QCOMPARE(window.RecordId(), 0);
        typeName(window, QStringLiteral("OFFICE"));
        QTest::keyClick(window.txtName, Qt::Key_F5);
        QCOMPARE(fixture.messages.texts(), QStringList());
        const qint64 office = idOf(company, QStringLiteral("OFFICE"));
        QVERIFY(office > 0);
        QCOMPARE(test::auditRowCount(company, QStringLiteral("Fake OFFICE")), 1);
        QVERIFY(window.isVisible());
        QVERIFY(window.txtName->text().isEmpty());
        QCOMPARE(window.RecordId(), 0);

        frmFake edit;
        QVERIFY(edit.LoadWindow(office, true));
        edit.show();
        QVERIFY(edit.EditMode());
        QCOMPARE(edit.RecordId(), office);
        QCOMPARE(edit.txtName->text(), QStringLiteral("OFFICE"));
        typeName(edit, QStringLiteral("BURSAR"));
        QTest::mouseClick(edit.cmdSave, Qt::LeftButton);
        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(idOf(company, QStringLiteral("BURSAR")), office);
        QCOMPARE(test::auditRowCount(company, QStringLiteral("Fake BURSAR")), 1);
        QVERIFY(!edit.isVisible());

        // A record that is not there leaves a window that saves a new one.
        frmFake missing;
        QVERIFY(missing.LoadWindow(office + 100, true));
        QCOMPARE(missing.RecordId(), 0);

        // A record that cannot be read is told, and the window may still be shown and closed.
        frmFake unreadable;
        unreadable.failLoading = true;
        QVERIFY(unreadable.LoadWindow(office, true));
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("The record could not be read.")});
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        QCOMPARE(unreadable.RecordId(), 0);
    }

    // A window that opens only on a record it holds refuses an edit of one that is not there,
    // or cannot be read, and still opens for a new entry and for a record it finds.
    void aMissingRecordMayBeRefused()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        company.execute(QStringLiteral("INSERT INTO tblUserGroupMaster (GroupName) VALUES ('OFFICE')"));
        const qint64 office = idOf(company, QStringLiteral("OFFICE"));

        frmFake missing(true);
        QVERIFY(!missing.LoadWindow(office + 100, true));
        QCOMPARE(missing.RecordId(), 0);
        frmFake unreadable(true);
        unreadable.failLoading = true;
        QVERIFY(!unreadable.LoadWindow(office, true));
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("The record could not be read.")});
        frmFake found(true);
        QVERIFY(found.LoadWindow(office, true));
        QCOMPARE(found.RecordId(), office);
        QVERIFY(found.LoadWindow(0, false));
        QVERIFY(found.IsNewEntry());
    }

    // A save that fails after its module wrote a row: the row is gone, the user is told why,
    // the window stays open with what was typed, no audit row is written, and it saves again.
    void failedSaveWritesNothing()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const qint64 groups = test::rowCount(company, Table);
        const qint64 audit = test::rowCount(company, QStringLiteral("tbluserlog"));

        frmFake window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        window.failAfterWriting = true;
        typeName(window, QStringLiteral("OFFICE"));
        QVERIFY(!window.cmdSave_Click());

        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("The disk is full.")});
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        QCOMPARE(test::rowCount(company, Table), groups);
        QCOMPARE(test::rowCount(company, QStringLiteral("tbluserlog")), audit);
        QVERIFY(!company.inTransaction());
        QVERIFY(window.isVisible());
        QCOMPARE(window.txtName->text(), QStringLiteral("OFFICE"));

        window.failAfterWriting = false;
        QVERIFY(window.cmdSave_Click());
        QVERIFY(idOf(company, QStringLiteral("OFFICE")) > 0);
    }

    // The audit rows are written in the save's (or the delete's) transaction: an audit row
    // that cannot be written undoes the change, and a change that fails after its audit row
    // takes the row with it. Either way the clerk is told, the window stays open with what
    // was typed, and the next try stores the change with its row.
    void auditRowsStandOrFallWithTheChange_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("auditTableGone");
        QTest::newRow("new record, audit row refused") << "new" << true;
        QTest::newRow("record renamed, audit row refused") << "edit" << true;
        QTest::newRow("record deleted, audit row refused") << "delete" << true;
        QTest::newRow("new record, fails after its audit row") << "new" << false;
        QTest::newRow("record deleted, fails after its audit row") << "delete" << false;
    }

    void auditRowsStandOrFallWithTheChange()
    {
        QFETCH(QString, action);
        QFETCH(bool, auditTableGone);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        company.execute(QStringLiteral("INSERT INTO tblUserGroupMaster (GroupName) VALUES (?)"),
                        {QStringLiteral("OFFICE")});
        const qint64 office = idOf(company, QStringLiteral("OFFICE"));
        const qint64 groups = test::rowCount(company, Table);
        const qint64 audit = test::rowCount(company, QStringLiteral("tbluserlog"));

        if (auditTableGone)
            company.execute(QStringLiteral("ALTER TABLE tbluserlog RENAME TO tbluserlogaway"));

        frmFake window;
        const bool editing = action != QLatin1String("new");
        QVERIFY(window.LoadWindow(editing ? office : 0, editing));
        window.show();
        window.failAfterAudit = !auditTableGone;
        const auto act = [&] {
            if (action == QLatin1String("delete"))
                return window.DeleteEntry();
            typeName(window, QStringLiteral("BURSAR"));
            return window.cmdSave_Click();
        };
        QVERIFY(!act());

        const QStringList told = fixture.messages.texts();
        QCOMPARE(told.size(), 1);
        // The engine's own words for the missing table, which name it.
        if (auditTableGone)
            QVERIFY2(told.first().contains(QStringLiteral("tbluserlog")), qPrintable(told.first()));
        else
            QCOMPARE(told.first(), QStringLiteral("The disk is full."));
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        QVERIFY(!company.inTransaction());
        QCOMPARE(test::rowCount(company, Table), groups);
        QCOMPARE(idOf(company, QStringLiteral("OFFICE")), office);
        QCOMPARE(idOf(company, QStringLiteral("BURSAR")), 0);
        QVERIFY(window.isVisible());
        if (editing)
            QCOMPARE(window.RecordId(), office);

        if (auditTableGone) {
            company.execute(QStringLiteral("ALTER TABLE tbluserlogaway RENAME TO tbluserlog"));
            QCOMPARE(test::rowCount(company, QStringLiteral("tbluserlog")), audit);
        } else {
            QCOMPARE(test::rowCount(company, QStringLiteral("tbluserlog")), audit);
            window.failAfterAudit = false;
        }
        QVERIFY(act());
        QCOMPARE(test::rowCount(company, QStringLiteral("tbluserlog")), audit + 1);
        if (action == QLatin1String("delete"))
            QCOMPARE(idOf(company, QStringLiteral("OFFICE")), 0);
        else
            QVERIFY(idOf(company, QStringLiteral("BURSAR")) > 0);
    }

    // A caller that opened the window from its lookup gets the saved record back in the
    // control it named, or through its function; the window then closes, and its next save
    // would be its own.
    void handsTheSavedRecordBack_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::newRow("combo box") << "combo";
        QTest::newRow("list") << "list";
        QTest::newRow("tree") << "tree";
        QTest::newRow("function") << "callback";
    }

    void handsTheSavedRecordBack()
    {
        QFETCH(QString, caller);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();

        QComboBox combo;
        combo.addItem(QStringLiteral("<main>"), 1);
        QListWidget list;
        new QListWidgetItem(QStringLiteral("<main>"), &list);
        QTreeWidget tree;
        tree.setEnabled(false);
        QList<NewRecord> called;
        const QHash<QString, HandBack> handBacks{
            {QStringLiteral("combo"), HandBack(&combo)},
            {QStringLiteral("list"), HandBack(&list)},
            {QStringLiteral("tree"), HandBack(&tree, 2)},
            {QStringLiteral("callback"), HandBack([&called](const NewRecord &record) { called << record; })},
        };

        frmFake window;
        QVERIFY(window.LoadWindow(0, false));
        window.setHandBack(handBacks.value(caller));
        QVERIFY(window.HandsBack());
        window.show();
        typeName(window, QStringLiteral("OFFICE"));
        QVERIFY(window.cmdSave_Click());

        const qint64 office = idOf(company, QStringLiteral("OFFICE"));
        QVERIFY(office > 0);
        QCOMPARE(fixture.messages.texts(), QStringList());
        QVERIFY(!window.isVisible());
        QVERIFY(!window.HandsBack());
        QCOMPARE(combo.count(), caller == QLatin1String("combo") ? 2 : 1);
        QCOMPARE(list.count(), caller == QLatin1String("list") ? 2 : 1);
        QCOMPARE(tree.topLevelItemCount(), caller == QLatin1String("tree") ? 1 : 0);
        QCOMPARE(called.size(), caller == QLatin1String("callback") ? 1 : 0);
        if (caller == QLatin1String("combo")) {
            QCOMPARE(combo.currentText(), QStringLiteral("OFFICE"));
            QCOMPARE(combo.currentData().toLongLong(), office);
        } else if (caller == QLatin1String("list")) {
            QCOMPARE(list.currentItem()->text(), QStringLiteral("OFFICE"));
            QCOMPARE(list.currentItem()->data(Qt::UserRole).toLongLong(), office);
            QVERIFY(list.currentItem()->isSelected());
        } else if (caller == QLatin1String("tree")) {
            QCOMPARE(tree.topLevelItem(0)->text(0), QStringLiteral("Branch 2"));
            QVERIFY(!tree.findItems(QStringLiteral("OFFICE"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
            QCOMPARE(tree.currentItem(), tree.topLevelItem(0));
            QVERIFY(tree.isEnabled());
        } else {
            QCOMPARE(called.first().id, office);
            QCOMPARE(called.first().name, QStringLiteral("OFFICE"));
        }
    }

    // Only a save that stands is handed back: a failed one leaves the caller's box alone and
    // the caller still waiting. A caller's box that is gone takes nothing and the window goes
    // on as if nobody had asked. An opening by the opener names its own caller, or none, so a
    // shared window never hands one caller's record to another.
    void handBackOnlyOfASaveThatStands()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();

        QComboBox combo;
        frmFake window;
        QVERIFY(window.LoadWindow(0, false));
        window.setHandBack(&combo);
        window.show();
        window.failAfterWriting = true;
        typeName(window, QStringLiteral("OFFICE"));
        QVERIFY(!window.cmdSave_Click());
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("The disk is full.")});
        fixture.messages.clear();
        QCOMPARE(combo.count(), 0);
        QVERIFY(window.HandsBack());
        QVERIFY(window.isVisible());

        window.failAfterWriting = false;
        QVERIFY(window.cmdSave_Click());
        QCOMPARE(combo.count(), 1);
        QCOMPARE(combo.currentData().toLongLong(), idOf(company, QStringLiteral("OFFICE")));

        frmFake orphan;
        QVERIFY(orphan.LoadWindow(0, false));
        orphan.show();
        {
            QComboBox gone;
            orphan.setHandBack(&gone);
        }
        QVERIFY(!orphan.HandsBack());
        typeName(orphan, QStringLiteral("BURSAR"));
        QVERIFY(orphan.cmdSave_Click());
        QVERIFY(orphan.isVisible());
        QVERIFY(orphan.txtName->text().isEmpty());

        frmMDIMain main;
        main.show();
        RecordWindowRequest asked = fakeRequest(WindowInstance::Shared);
        QComboBox caller;
        asked.handBack = &caller;
        QVERIFY(OpenRecordWindow(main, asked));
        QPointer<frmFake> shared = fakeWindows(main).first();
        QCOMPARE(shared->handBack().combo(), &caller);
        QVERIFY(OpenRecordWindow(main, fakeRequest(WindowInstance::Shared)));
        QCOMPARE(fakeWindows(main), QList<frmFake *>{shared.data()});
        QVERIFY(!shared->HandsBack());
        typeName(*shared, QStringLiteral("LIBRARY"));
        QVERIFY(shared->cmdSave_Click());
        QCOMPARE(caller.count(), 0);
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // The database's refusal of a second record with the same key is told in the window's own
    // words, whatever the engine says, and the focus goes back to the key.
    void duplicateIsRefusedInTheWindowsWords_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("new record") << false;
        QTest::newRow("record renamed") << true;
    }

    void duplicateIsRefusedInTheWindowsWords()
    {
        QFETCH(bool, edit);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        company.execute(QStringLiteral("INSERT INTO tblUserGroupMaster (GroupName) VALUES (?)"),
                        {QStringLiteral("OFFICE")});
        const qint64 office = idOf(company, QStringLiteral("OFFICE"));
        const qint64 groups = test::rowCount(company, Table);

        frmFake window;
        QVERIFY(window.LoadWindow(edit ? office : 0, edit));
        window.show();
        window.activateWindow();
        typeName(window, QStringLiteral("SALES"));
        window.cmdSave->setFocus();
        QTest::keyClick(window.cmdSave, Qt::Key_F5);

        QCOMPARE(fixture.messages.texts(), QStringList{DuplicateText});
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        QCOMPARE(window.focusWidget(), static_cast<QWidget *>(window.txtName));
        QVERIFY(window.isVisible());
        QCOMPARE(window.txtName->text(), QStringLiteral("SALES"));
        QCOMPARE(test::rowCount(company, Table), groups);
        QCOMPARE(idOf(company, QStringLiteral("OFFICE")), office);
    }

    // Delete removes the loaded record in its own transaction, logs it and closes the window,
    // and with the window goes its frame in the main window.
    void deleteClosesTheWindowAndItsFrame()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        company.execute(QStringLiteral("INSERT INTO tblUserGroupMaster (GroupName) VALUES (?)"),
                        {QStringLiteral("OFFICE")});
        const qint64 office = idOf(company, QStringLiteral("OFFICE"));

        frmMDIMain main;
        auto *window = new frmFake;
        QVERIFY(!window->DeleteEntry()); // nothing loaded: nothing to delete
        QVERIFY(window->LoadWindow(office, true));
        const QPointer<QMdiSubWindow> frame = main.AddChild(window);
        QVERIFY(frame);
        const QPointer<frmFake> open(window);

        QVERIFY(window->DeleteEntry());
        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(idOf(company, QStringLiteral("OFFICE")), 0);
        QCOMPARE(test::auditRowCount(company, QStringLiteral("Fake deleted")), 1);
        QTRY_VERIFY(!open);
        QTRY_VERIFY(!frame);
        QVERIFY(main.MDIArea->subWindowList().isEmpty());
    }

    // F5 saves only while Save is enabled; Esc closes and F2 lists where the window says so.
    void keys()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        QStringList listed;
        const auto editWindow = test::installEditWindowHandler(
            [&listed](const QString &kind, qint64, const QString &) { listed << kind; });

        frmFake window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        typeName(window, QStringLiteral("OFFICE"));
        window.cmdSave->setEnabled(false);
        QTest::keyClick(window.txtName, Qt::Key_F5);
        QCOMPARE(idOf(company, QStringLiteral("OFFICE")), 0);
        window.cmdSave->setEnabled(true);
        QTest::keyClick(window.txtName, Qt::Key_F5);
        QVERIFY(idOf(company, QStringLiteral("OFFICE")) > 0);

        QTest::keyClick(window.txtName, Qt::Key_F2);
        QCOMPARE(listed, QStringList{QStringLiteral("Fake")});
        QVERIFY(window.isVisible());
        QTest::keyClick(window.txtName, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // Without the right the window does not load, and a save or delete asks its own right first.
    void rightsAreAskedFirst()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        company.execute(QStringLiteral("INSERT INTO tblUserGroupMaster (GroupName) VALUES (?)"),
                        {QStringLiteral("OFFICE")});
        const qint64 office = idOf(company, QStringLiteral("OFFICE"));
        const qint64 groups = test::rowCount(company, Table);

        test::logInAsClerk(QStringLiteral("Ledger|><"));
        frmFake refused;
        QVERIFY(!refused.LoadWindow(0, false));
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("User Permission denied for all Activities.")});
        QCOMPARE(refused.clears, 0);
        fixture.messages.clear();

        test::logInAsClerk(QStringLiteral("Fake|N|E|D><"));
        frmFake window;
        QVERIFY(window.LoadWindow(0, false));
        typeName(window, QStringLiteral("NEW ONE"));
        QVERIFY(!window.cmdSave_Click());
        QVERIFY(window.LoadWindow(office, true));
        QVERIFY(!window.cmdSave_Click());
        QVERIFY(!window.DeleteEntry());
        QCOMPARE(fixture.messages.texts(),
                 (QStringList{QStringLiteral("User Permission denied for Creating New."),
                              QStringLiteral("User Permission denied for Updation."),
                              QStringLiteral("User Permission denied for Deletion.")}));
        QCOMPARE(test::rowCount(company, Table), groups);
    }

    // The shared window of a kind is reused: opening it again prepares a new entry in it, or
    // loads the record asked for. Unload-first discards it with what was typed; a new
    // instance stands beside it.
    void openingReusesOrReplacesTheWindowOfAKind()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        company.execute(QStringLiteral("INSERT INTO tblUserGroupMaster (GroupName) VALUES (?)"),
                        {QStringLiteral("OFFICE")});
        const qint64 office = idOf(company, QStringLiteral("OFFICE"));
        frmMDIMain main;
        main.show();

        QVERIFY(OpenRecordWindow(main, fakeRequest(WindowInstance::Shared)));
        QCOMPARE(fakeWindows(main).size(), 1);
        QPointer<frmFake> shared = fakeWindows(main).first();
        QVERIFY(shared->isVisible());
        QCOMPARE(shared->focusWidget(), shared->txtName);
        typeName(*shared, QStringLiteral("DRAFT"));

        QVERIFY(OpenRecordWindow(main, fakeRequest(WindowInstance::Shared)));
        QCOMPARE(fakeWindows(main), QList<frmFake *>{shared.data()});
        QVERIFY(shared->txtName->text().isEmpty());
        QVERIFY(OpenRecordWindow(main, fakeRequest(WindowInstance::Shared, office)));
        QCOMPARE(fakeWindows(main), QList<frmFake *>{shared.data()});
        QCOMPARE(shared->RecordId(), office);
        QCOMPARE(shared->txtName->text(), QStringLiteral("OFFICE"));

        typeName(*shared, QStringLiteral("CHANGED"));
        QVERIFY(OpenRecordWindow(main, fakeRequest(WindowInstance::UnloadFirst, office)));
        QCOMPARE(fakeWindows(main).size(), 1);
        QVERIFY(shared.isNull());
        frmFake *fresh = fakeWindows(main).first();
        QCOMPARE(fresh->txtName->text(), QStringLiteral("OFFICE"));
        QVERIFY(fresh->isVisible());

        QVERIFY(OpenRecordWindow(main, fakeRequest(WindowInstance::New)));
        QVERIFY(OpenRecordWindow(main, fakeRequest(WindowInstance::New)));
        QCOMPARE(fakeWindows(main).size(), 3);
        QCOMPARE(fakeWindows(main).first(), fresh);
        QCOMPARE(fresh->txtName->text(), QStringLiteral("OFFICE"));
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // The opener's right is asked before any window is made or touched; a window that refuses
    // to load is closed, left loaded and unshown, or shown anyway, as the request says.
    void openingRefused()
    {
        test::ShellFixture fixture;
        frmMDIMain main;
        main.show();
        int made = 0;
        auto counted = [&made](RecordWindowRequest request) {
            request.make = [&made] {
                ++made;
                return new frmFake;
            };
            return request;
        };

        test::logInAsClerk(QStringLiteral("Ledger|><"));
        QVERIFY(!OpenRecordWindow(main, counted(fakeRequest(WindowInstance::Shared))));
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("User Permission denied for all Activities.")});
        QCOMPARE(made, 0);
        fixture.messages.clear();

        // The opener's own right passes; the window's right to be viewed does not.
        RecordWindowRequest request = counted(fakeRequest(WindowInstance::Shared));
        request.rightsKey = QStringLiteral("Ledger");
        QVERIFY(OpenRecordWindow(main, request));
        QCOMPARE(made, 1);
        QVERIFY(fakeWindows(main).isEmpty());

        request.unloadWhenRefused = false;
        QVERIFY(OpenRecordWindow(main, request));
        QCOMPARE(fakeWindows(main).size(), 1);
        QVERIFY(!fakeWindows(main).first()->isVisible());

        request.instance = WindowInstance::UnloadFirst;
        request.showBeforeLoad = true;
        QVERIFY(OpenRecordWindow(main, request));
        QCOMPARE(fakeWindows(main).size(), 1);
        QVERIFY(fakeWindows(main).first()->isVisible());
        QCOMPARE(fixture.messages.texts(),
                 QStringList(3, QStringLiteral("User Permission denied for all Activities.")));
        fixture.messages.clear();

        // A window that cannot be made is told, and nothing is opened.
        test::logInAsAdmin();
        request.make = []() -> RecordWindow * { throw std::runtime_error("Out of window handles."); };
        request.instance = WindowInstance::New;
        QVERIFY(!OpenRecordWindow(main, request));
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("Out of window handles.")});
        QCOMPARE(fakeWindows(main).size(), 1);
    }

    // Without the edit window in this program F2 says which window is missing, not which list.
    void listingWithoutTheEditWindowNamesIt()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        frmFake window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        QTest::keyClick(window.txtName, Qt::Key_F2);
        QCOMPARE(fixture.messages.texts(), QStringList{NothingRegisteredText(QStringLiteral("frmEditWindow"))});
    }
};

TAVRIN_REGISTER_TEST(RecordWindowTest)

#include "tst_recordwindow.moc"
