/*
 * Drives the company settings window through its real widgets, then checks what it leaves behind:
 * the messages told, the rows of tblCompany and the databases on the server. A
 * CompanyWindowFixture is made before the window in each test, because it fills the global
 * settings and the system database that the window works from. Answers to message boxes and folder
 * dialogs are queued before the key or click that raises them, since the question comes up while
 * that event is still being handled. Expectations split on test::onPostgres() where the embedded
 * server has a data folder and PostgreSQL has none.
 */
#include "Controls.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "companydb/CompanyCopy.h"
#include "companydb/DeleteCompanyTab.h"
#include "companydb/ManageDbFileTab.h"
#include "companydb/SystemDatabase.h"
#include "companydb/frmCompanySettings.h"

#include "shell/AppContext.h"
#include "shell/Dispatcher.h"
#include "shell/frmLogin.h"
#include "shell/frmMDIMain.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"
#include "platform/ui/FlexGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::companydb;

namespace {

using Purpose = shell::NavigationTarget::Purpose;

const QString RangeText = QStringLiteral(
    "A company code takes only the letters A to Z and digits, and cannot begin with a digit from 1 to 9.");

// The open company TESTCO, listed with a neighbour of another installation and a company of
// another program, the model company, and the default data folder.
struct CompanyWindowFixture
{
    // The shell member is already built when this body runs, so its install can make the databases
    // here. A window must be built after the fixture, or it would find neither the settings nor
    // the company rows.
    CompanyWindowFixture()
    {
        // This is the ClientID of rows 7, 4 and 2 below. Changing it here alone would empty the
        // expected lists of the tests that count or name companies.
        shell::globalSettings().ClientID = QStringLiteral("SCHOOL1");
        // An administrator by default, so that only a test which sets another user and an
        // AccessLevel meets the rights checks.
        shell::globalSettings().UserName = QStringLiteral("ADMIN");
        shell::globalSettings().IsAdmin = true;
        system = shell.install.createSystemDatabase();
        const QString insert = QStringLiteral(
            "INSERT INTO tblCompany (CompanyID, CompanyCode, ApplicationID, ClientID) VALUES (?, ?, ?, ?)");
        // The ids are out of order on purpose for the checks: 7 goes in before 2, yet the window
        // has to list ARCHIVE before TESTCO. Only these two share both the application 38 and the
        // client SCHOOL1.
        system->execute(insert, {7, QStringLiteral("TESTCO"), 38, QStringLiteral("SCHOOL1")});
        system->execute(insert, {3, QStringLiteral("NEIGHBOUR"), 38, QStringLiteral("SCHOOL2")});
        system->execute(insert, {4, QStringLiteral("OTHERAPP"), 12, QStringLiteral("SCHOOL1")});
        system->execute(insert, {2, QStringLiteral("ARCHIVE"), 38, QStringLiteral("SCHOOL1")});
        // The returned handle is reset at once, so the fixture holds no connection to the model
        // while a test copies or drops it.
        shell.install.createModelCompany(QString::fromLatin1(ModelCatalog)).reset();
        // This folder has to exist on disk, because the refusal rows name it as C:\OrvData\Data
        // and expect to get past the check of the location.
        QDir().mkpath(shell.install.folder() + QStringLiteral("/drive_c/OrvData/Data"));
    }

    int companyRows() { return system->scalar(QStringLiteral("SELECT COUNT(*) FROM tblCompany")).toInt(); }
    // Asks for exactly one row, so a code entered twice counts as not listed and fails the test
    // just as a missing one does.
    bool listed(const QString &code)
    {
        return system->scalar(QStringLiteral("SELECT COUNT(*) FROM tblCompany WHERE CompanyCode = ?"), {code}).toInt()
            == 1;
    }

    // Declared before system and therefore destroyed after it: the connection to the system
    // database is released while the installation it belongs to still stands. Swapping the two
    // members would reverse that.
    test::ShellFixture shell;
    std::unique_ptr<db::Connection> system;
};

// Among the grid's rows below its heading.
bool gridHolds(const ui::FlexGrid *grid, const QString &text)
{
    // Skips one heading row if the grid has fixed rows and starts at row 0 if it has none. Only
    // column 0 is compared, and the text must match in full.
    for (int row = grid->fixedRows() > 0 ? 1 : 0; row < grid->rows(); ++row) {
        if (grid->textMatrix(row, 0) == text)
            return true;
    }
    return false;
}

} // namespace

// Each private slot is one test, and a slot named with _data feeds rows to the test of the same
// name. Every test and every row gets a new fixture, so companies created by one are not there for
// the next.
class FrmCompanySettingsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void loadsTheWorkstationsCompanies()
    {
        CompanyWindowFixture fixture;
        frmCompanySettings window;
        // NEIGHBOUR is left out for its client and OTHERAPP for its application. The model stands
        // first, ahead of the sorted codes.
        QCOMPARE(tavrin::test::entries(*window.cboExistingCompanies),
                 (QStringList{QStringLiteral("<DefaultModelCompany>"), QStringLiteral("ARCHIVE"),
                              QStringLiteral("TESTCO")}));
        QCOMPARE(window.cboExistingCompanies->currentIndex(), 0);
        // The entry carries the CompanyID as its data: index 2 is TESTCO, which the fixture
        // inserted as company 7.
        QCOMPARE(window.cboExistingCompanies->itemData(2).toLongLong(), 7);
        QCOMPARE(window.tabCompany->count(), 3);
        QCOMPARE(window.tabCompany->tabText(1), QStringLiteral("DeleteCompany"));
        QCOMPARE(window.tabCompany->tabText(2), QStringLiteral("Manage DB File"));

        registerCompanyWindow();
        // The window is asked for by its registered name, which works only after the registration
        // above. The pointer owns the widget, and the cast proves that the name leads to this
        // class and not just to some widget.
        std::unique_ptr<QWidget> registered(
            shell::createRegisteredWindow(QString::fromLatin1(shell::WindowCompanySettings)));
        QVERIFY(dynamic_cast<frmCompanySettings *>(registered.get()));
    }

    // The first tab shows where a new company's database goes: the embedded server's own data
    // folder, or the PostgreSQL server, which keeps its databases itself: no folder to choose,
    // and a save that asks for none.
    void showsWhereTheDatabasesAre()
    {
        CompanyWindowFixture fixture;
        frmCompanySettings window;
        window.PrepareFor(Purpose::CreateCompany);
        window.show();
        // The label is found as the buddy of the path field, not by a name of its own. If none is
        // found the pointer stays null, and the comparisons below then see an empty text and fail
        // instead of crashing.
        QLabel *label = nullptr;
        for (QLabel *candidate : window.findChildren<QLabel *>())
            if (candidate->buddy() == window.txtbackupPath)
                label = candidate;
        const QString shown = window.txtbackupPath->text();
        if (test::onPostgres()) {
            // Only the part of the server name before the first question mark is shown; what
            // follows it must not reach the field.
            QCOMPARE(shown, fixture.shell.install.serverName().section(u'?', 0, 0));
            QCOMPARE(label ? label->text() : QString(), QStringLiteral("Database server:"));
            QVERIFY(window.txtbackupPath->isReadOnly());
            QVERIFY(!window.cmdbrowse->isEnabled());
        } else {
            QCOMPARE(shown,
                     QDir::toNativeSeparators(fixture.shell.install.folder()
                                              + QStringLiteral("/drive_c/OrvData/Data/TESTPCTAVRIN")));
            QCOMPARE(label ? label->text() : QString(), QStringLiteral("DataBasePath:"));
            QVERIFY(!window.txtbackupPath->isReadOnly());
        }
        // Nothing is typed into the path field, so the save has to work with what the window put
        // there itself, a folder or a server name.
        QTest::keyClicks(window.txtCompCode, QStringLiteral("NEWCO"));
        // No declines the login to the new company, so the test ends with the creation and needs
        // no main window.
        fixture.shell.messages.answer(ui::MsgResult::No);
        QTest::keyClick(window.txtCompCode, Qt::Key_F5);
        QCOMPARE(fixture.shell.messages.texts(),
                 QStringList{QStringLiteral("Company Created Successfully. Do you want to login to new company")});
        QVERIFY(fixture.shell.install.server().exists(QStringLiteral("NEWCO")));
    }

    void codeFieldKeepsOnlyACode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("raised") << "abc7"
                                << "ABC7";
        // The digit is removed when it is typed, before the letters come, so "7abc" ends as "ABC"
        // and the letters are not lost with it.
        QTest::newRow("a leading 7 is cleared at once") << "7abc"
                                                        << "ABC";
        // Here the zero stays in front, the dash and the blank are dropped and the letters are
        // raised: "0a-b c" becomes "0ABC".
        QTest::newRow("leading zero kept") << "0a-b c"
                                           << "0ABC";
    }
    void codeFieldKeepsOnlyACode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        CompanyWindowFixture fixture;
        frmCompanySettings window;
        window.show();
        // Typed key by key, so that the field corrects itself after each character as it does for
        // a user.
        QTest::keyClicks(window.txtCompCode, typed);
        QCOMPARE(window.txtCompCode->text(), shown);
    }

    // F5 creates the company from the chosen source and closes the window; the new company
    // is a copy of that source, made while its own connection is open.
    void createsFromTheChosenSource_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("marked");
        // The second column is the number of mark rows expected in the copy. The mark is written
        // to TESTCO alone, so a copy of the model has 0 and a copy of the open company has 1.
        QTest::newRow("model") << "<DefaultModelCompany>" << 0;
        QTest::newRow("the open company") << "TESTCO" << 1;
    }
    void createsFromTheChosenSource()
    {
        QFETCH(QString, source);
        QFETCH(int, marked);
        CompanyWindowFixture fixture;
        // Written through the open company's own connection, which stays open during the copy.
        // Finding the row in the new company shows that the copy took in what this connection had
        // written.
        fixture.shell.company().execute(QStringLiteral(
            "INSERT INTO tblSettings (ID, KeyName, SystemName, valueName) VALUES (9001, 'TESTCOMark', 'PC1', 'x')"));
        frmCompanySettings window;
        window.PrepareFor(Purpose::CreateCompany);
        window.show();
        // A source missing from the list would give index -1 and clear the choice, so the names in
        // the data rows must match the entries of the list exactly.
        window.cboExistingCompanies->setCurrentIndex(window.cboExistingCompanies->findText(source));
        QTest::keyClicks(window.txtCompCode, QStringLiteral("abc7"));
        fixture.shell.messages.answer(ui::MsgResult::No);
        QTest::keyClick(window.txtCompCode, Qt::Key_F5);

        QCOMPARE(fixture.shell.messages.texts(),
                 QStringList{QStringLiteral("Company Created Successfully. Do you want to login to new company")});
        QVERIFY(!window.isVisible());
        // Typed as abc7 and listed as ABC7: the raised text of the field is what gets stored.
        QVERIFY(fixture.listed(QStringLiteral("ABC7")));
        // The new row must carry the ClientID of the global settings, or this installation would
        // not list its own new company.
        QCOMPARE(fixture.system->scalar(QStringLiteral("SELECT ClientID FROM tblCompany WHERE CompanyCode = 'ABC7'"))
                     .toString(),
                 QStringLiteral("SCHOOL1"));
        // Opens the new database by its code on a connection of its own, so the checks read the
        // copy and not the source.
        auto created = fixture.shell.install.server().open(QStringLiteral("ABC7"));
        QCOMPARE(
            created->scalar(QStringLiteral("SELECT COUNT(*) FROM tblSettings WHERE KeyName = 'TESTCOMark'")).toInt(),
            marked);
        // Holds for both sources and tells a real copy of the schema from a database that has only
        // the settings table.
        QVERIFY(created->hasTable(QStringLiteral("tblUserMaster")));
    }

    // Each refusal is told, creates nothing, and leaves the window ready for another try.
    void refusals_data()
    {
        // An empty rights text keeps the fixture's administrator. Any other text is used as the
        // AccessLevel of a plain user, and editMode decides whether the save counts as a creation
        // or an update.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<QString>("message");
        const QString folder = QStringLiteral("C:\\OrvData\\Data");
        QTest::newRow("no code") << "" << folder << "" << false << "Please Enter company code";
        // Only the embedded server has a folder to name.
        if (!test::onPostgres())
            QTest::newRow("missing folder") << "NEWCO"
                                            << "C:\\NoSuchFolder"
                                            << "" << false << "Database file location does not exist.";
        QTest::newRow("listed code") << "TESTCO" << folder << "" << false << "The company Code Already exists";
        // NEIGHBOUR belongs to SCHOOL2 and is not offered in this window, but its code is taken
        // all the same: codes are compared across installations.
        QTest::newRow("listed elsewhere") << "NEIGHBOUR" << folder << "" << false << "The company Code Already exists";
        // STRAY has a database but was never put in tblCompany by the fixture. It gets a message
        // of its own, different from the one for a listed code.
        QTest::newRow("database without a row") << "STRAY" << folder << "" << false << "The company already exists";
        QTest::newRow("no right to create")
            << "NEWCO" << folder << "><Create Company|N" << false << "User Permission denied for Creating New.";
        QTest::newRow("no right to update in edit mode")
            << "NEWCO" << folder << "><Create Company|E" << true << "User Permission denied for Updation.";
    }
    void refusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, folder);
        QFETCH(QString, rights);
        QFETCH(bool, editMode);
        QFETCH(QString, message);
        CompanyWindowFixture fixture;
        // Made for every row, not only for the one that types STRAY, because the check at the end
        // expects this database to survive each refusal.
        fixture.shell.install.createCompany(QStringLiteral("STRAY")).reset();
        if (!rights.isEmpty()) {
            shell::globalSettings().UserName = QStringLiteral("CLERK");
            shell::globalSettings().IsAdmin = false;
            shell::globalSettings().AccessLevel = rights;
        }
        // Counted after STRAY is made, so that only what the window itself adds could change the
        // number.
        const int rowsBefore = fixture.companyRows();
        frmCompanySettings window;
        window.PrepareFor(editMode ? Purpose::CompanySettings : Purpose::CreateCompany);
        window.show();
        window.txtCompCode->setText(code);
        // setText also works on a read-only field, so the folder goes in on PostgreSQL too, where
        // a user could not type it.
        window.txtbackupPath->setText(folder);
        QTest::mouseClick(window.cmdSubmit, Qt::LeftButton);

        // Compares the whole list: a refused save stops at its first reason and tells nothing
        // more.
        QCOMPARE(fixture.shell.messages.texts(), QStringList{message});
        QCOMPARE(fixture.companyRows(), rowsBefore);
        QVERIFY(!fixture.shell.install.server().exists(QStringLiteral("NEWCO")));
        QVERIFY(fixture.shell.install.server().exists(QStringLiteral("STRAY")));
        QVERIFY(window.isVisible());
        QVERIFY(window.isEnabled());
        QVERIFY(window.txtCompCode->isEnabled());
    }

    // A copy that fails is told as a failure; nothing of the company is kept.
    void failedCopyIsToldAndLeavesNothing()
    {
        CompanyWindowFixture fixture;
        // Another program removed the model while the window was open.
        fixture.shell.install.server().drop(QString::fromLatin1(ModelCatalog));
        // PrepareFor is not called, so the window is used as constructed, with the model as the
        // chosen source. That source no longer exists, which makes the copy fail after the entries
        // themselves have been accepted.
        frmCompanySettings window;
        window.show();
        window.txtCompCode->setText(QStringLiteral("NEWCO"));
        QTest::mouseClick(window.cmdSubmit, Qt::LeftButton);

        const QStringList texts = fixture.shell.messages.texts();
        QCOMPARE(texts.size(), 1);
        // Only the start and the end of the text are fixed. What stands between them may differ,
        // and the text is printed if a check fails.
        QVERIFY2(texts.first().startsWith(QStringLiteral("Required Fileds are not filled properly")),
                 qPrintable(texts.first()));
        QVERIFY2(texts.first().endsWith(QStringLiteral("The company was not created.")), qPrintable(texts.first()));
        QVERIFY(!texts.first().contains(QStringLiteral("Successfully")));
        // The row and the database are checked apart, since either could be left behind without
        // the other.
        QVERIFY(!fixture.listed(QStringLiteral("NEWCO")));
        QVERIFY(!fixture.shell.install.server().exists(QStringLiteral("NEWCO")));
        QVERIFY(window.isVisible() && window.isEnabled());
    }

    void browse_data()
    {
        // An invalid QVariant stands for a cancelled dialog. The path column is what the field
        // shows afterwards: unchanged after a cancel, emptied after a drive root, otherwise the
        // chosen folder.
        QTest::addColumn<QVariant>("chosen");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancel") << QVariant() << "C:\\OrvData\\Data"
                                << "";
        QTest::newRow("a root") << QVariant(QStringLiteral("/")) << ""
                                << "Please choose a folder instead of drive roots.";
        QTest::newRow("a folder") << QVariant(QStringLiteral("/srv/data"))
                                  << QDir::toNativeSeparators(QStringLiteral("/srv/data")) << "";
        // The blank brings only a warning; the folder is still taken over.
        QTest::newRow("a blank in it") << QVariant(QStringLiteral("/srv/my data"))
                                       << QDir::toNativeSeparators(QStringLiteral("/srv/my data"))
                                       << "Use DOS file/foldernaming conventions (8.3) for better safety";
    }
    void browse()
    {
        QFETCH(QVariant, chosen);
        QFETCH(QString, path);
        QFETCH(QString, message);
        if (test::onPostgres())
            QSKIP("A PostgreSQL server keeps its databases itself: there is no folder to browse for.");
        CompanyWindowFixture fixture;
        frmCompanySettings window;
        window.show();
        // A known text to start from, so that a cancel can be seen to keep it and a root to clear
        // it.
        window.txtbackupPath->setText(QStringLiteral("C:\\OrvData\\Data"));
        fixture.shell.dialogs.answer(chosen);
        QTest::mouseClick(window.cmdbrowse, Qt::LeftButton);
        QCOMPARE(window.txtbackupPath->text(), path);
        QCOMPARE(fixture.shell.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // What each opening of the dispatcher shows.
    void preparedForEachOpening_data()
    {
        // The purpose travels as an int and is cast back in the test. The three flags of tabsShown
        // follow the order of the tabs: creation, deletion, database files.
        QTest::addColumn<int>("purpose");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<bool>>("tabsShown");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<int>("companiesListed");
        QTest::newRow("create") << int(Purpose::CreateCompany) << "Create Company" << QList<bool>{true, false, false}
                                << 0 << false << 0;
        // The deletion list holds 3 entries: companies 2, 4 and 7 of SCHOOL1. OTHERAPP is among
        // them, although the list of sources on the first tab leaves it out.
        QTest::newRow("delete") << int(Purpose::DeleteCompany) << "Delete Company" << QList<bool>{false, true, true}
                                << 1 << false << 3;
        // The settings opening starts on tab 0, so the deletion list is still empty even though
        // its tab is shown.
        QTest::newRow("settings") << int(Purpose::CompanySettings) << "Company Settings"
                                  << QList<bool>{true, true, true} << 0 << true << 0;
    }
    void preparedForEachOpening()
    {
        QFETCH(int, purpose);
        QFETCH(QString, caption);
        QFETCH(QList<bool>, tabsShown);
        QFETCH(int, current);
        QFETCH(bool, editMode);
        QFETCH(int, companiesListed);
        CompanyWindowFixture fixture;
        frmCompanySettings window;
        window.PrepareFor(static_cast<Purpose>(purpose));
        // The deletion list (every company of this installation numbered above 1) is read
        // when its tab comes up.
        QCOMPARE(window.deleteTab->lvwCompanyList->topLevelItemCount(), companiesListed);
        QCOMPARE(window.windowTitle(), caption);
        for (int tab = 0; tab < 3; ++tab)
            QCOMPARE(window.tabCompany->isTabVisible(tab), tabsShown.at(tab));
        QCOMPARE(window.tabCompany->currentIndex(), current);
        QCOMPARE(window.mblnEditMode, editMode);
        // Only this opening has tabs that have not come up yet. Each is selected in turn, and its
        // contents must be missing before and present after, which shows that they are loaded on
        // selection.
        if (purpose == int(Purpose::CompanySettings)) {
            window.tabCompany->setCurrentIndex(1);
            QCOMPARE(window.deleteTab->lvwCompanyList->topLevelItemCount(), 3);
            QVERIFY(!gridHolds(window.manageTab->msgDB, QStringLiteral("Properties")));
            window.tabCompany->setCurrentIndex(2);
            QVERIFY(gridHolds(window.manageTab->msgDB, QStringLiteral("Properties")));
        }
    }

    // Both Close buttons and Esc close the window; Esc first takes down the password frame.
    void closing()
    {
        CompanyWindowFixture fixture;
        frmCompanySettings window;
        window.show();
        QTest::mouseClick(window.cmdClose, Qt::LeftButton);
        QVERIFY(!window.isVisible());

        // The same window object is prepared and shown again, so closing it must leave it usable
        // and not destroy it.
        window.PrepareFor(Purpose::DeleteCompany);
        window.show();
        QTest::mouseClick(window.deleteTab->cmdCancel, Qt::LeftButton);
        QVERIFY(!window.isVisible());

        window.show();
        // Shown directly, without going through a deletion. The deletion tab is still the current
        // one from the earlier PrepareFor, so the frame really becomes visible.
        window.deleteTab->Frame1->show();
        window.deleteTab->txtPassword->setText(QStringLiteral("secret"));
        QTest::keyClick(&window, Qt::Key_Escape);
        // The window has to be visible for the next check to mean anything, because a frame inside
        // a hidden window also reports itself as not visible.
        QVERIFY(window.isVisible());
        QVERIFY(!window.deleteTab->Frame1->isVisible());
        QVERIFY(window.deleteTab->txtPassword->text().isEmpty());
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
    // Reached from the main window's menu as the office reaches it; a Yes to the question
    // after the creation closes every window and offers the login again.
    void fromTheMenuToTheNewLogin()
    {
        CompanyWindowFixture fixture;
        fixture.shell.install.writeResource(QStringLiteral("dblogv12.txt"),
                                            QStringLiteral("Tavrin Mini ERP DATABASE LOADED"));
        // The dispatcher and the window must both be registered before the menu item is triggered,
        // since the menu reaches the window through them.
        shell::registerDispatcher();
        registerCompanyWindow();
        shell::frmMDIMain main;
        main.resize(1000, 700);
        main.show();
        main.MenuItem(QStringLiteral("mnuCreateCompany"))->trigger();
        QCOMPARE(main.ChildWindows().size(), 1);
        auto *window = qobject_cast<frmCompanySettings *>(main.ChildWindows().first());
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Create Company"));
        QVERIFY(!window->tabCompany->isTabVisible(1) && !window->tabCompany->isTabVisible(2));

        QTest::keyClicks(window->txtCompCode, QStringLiteral("newco"));
        fixture.shell.messages.answer(ui::MsgResult::Yes);
        QTest::keyClick(window->txtCompCode, Qt::Key_F5);
        // Deferred deletions are not carried out by processEvents when no event loop is running,
        // so they are sent explicitly. From here on the pointer window may be dangling and must
        // not be used.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();

        QCOMPARE(fixture.shell.messages.texts(),
                 QStringList{QStringLiteral("Company Created Successfully. Do you want to login to new company")});
        QVERIFY(fixture.listed(QStringLiteral("NEWCO")));
        QVERIFY(main.ChildWindows().isEmpty());
        // The pointer is tested first, so a login window that was never made fails the check and
        // does not crash it.
        QVERIFY(main.LoginWindow() && main.LoginWindow()->isVisible());
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so the .moc include has to stay below the class
// definition.
TAVRIN_REGISTER_TEST(FrmCompanySettingsTest)
#include "tst_frmcompanysettings.moc"
