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

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

const QString Table = QStringLiteral("tblUserGroupMaster");
const QString DuplicateText = QStringLiteral("That name is taken.");

// The smallest record window: one name, kept in the user groups table, whose unique name
// gives the duplicate refusal. It can be told to fail after it has written its row.
class frmFake : public RecordWindow
{
public:
    frmFake()
        : RecordWindow({.rightsKey = QStringLiteral("Fake"),
                        .escCloses = true,
                        .listKind = QStringLiteral("Fake"),
                        .duplicateText = DuplicateText})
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
    }

    QWidget *keyField() const override { return txtName; }

    void auditSave(bool wasNew) override
    {
        WriteUserLog(wasNew ? UserLogNew : UserLogUpdate, QStringLiteral("Fake ") + txtName->text());
    }

    void deleteEntry(db::Transaction &transaction) override
    {
        transaction.connection().execute(QStringLiteral("DELETE FROM tblUserGroupMaster WHERE ID = ?"), {RecordId()});
    }

    void auditDelete() override { WriteUserLog(UserLogDelete, QStringLiteral("Fake deleted")); }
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
