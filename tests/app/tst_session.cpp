#include "ProgramFixture.h"
#include "TestCase.h"
#include "TestMain.h"

#include "shell/Passwords.h"
#include "shell/Session.h"
#include "shell/frmServerName.h"
#include "shell/frmUsers.h"

#include "platform/db/DatabaseServer.h"
#include "platform/sys/Paths.h"
#include "platform/sys/TextFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;
using namespace tavrin::test;

namespace {

// The windows on show in the main window: the ledger pick list stays loaded there, hidden,
// from the login on.
QList<QMdiSubWindow *> shownFrames(const frmMDIMain &main)
{
    QList<QMdiSubWindow *> frames;
    for (QMdiSubWindow *frame : main.MDIArea->subWindowList())
        if (frame->isVisible())
            frames.append(frame);
    return frames;
}

QList<QMdiSubWindow *> framesOpenedSince(const frmMDIMain &main, const QList<QMdiSubWindow *> &before)
{
    QList<QMdiSubWindow *> opened = shownFrames(main);
    opened.removeIf([&before](QMdiSubWindow *frame) { return before.contains(frame); });
    return opened;
}

frmServerName *openServerWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<frmServerName *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

bool usersWindowOpen(frmMDIMain *main)
{
    for (QWidget *window : main->ChildWindows())
        if (qobject_cast<frmUsers *>(window))
            return true;
    return false;
}

// What an intruder left at the login window tries: the menu that opens the users window.
void tryUsersThroughTheMenu(Program &program)
{
    program.main->MenuItem(QStringLiteral("mnuUser"))->trigger();
    QVERIFY(!usersWindowOpen(program.main));
}

void verifyNoSession(Program &program)
{
    QVERIFY(!SessionActive());
    QVERIFY(!globalSettings().IsAdmin);
    QVERIFY(globalSettings().UserName.isEmpty());
    QVERIFY(globalSettings().AccessLevel.isEmpty());
    QVERIFY(globalSettings().CompanyCode.isEmpty());
    QVERIFY(!shell::app().company || !shell::app().company->isOpen());
    QVERIFY(program.main->PanelText(frmMDIMain::StatusPanel::User).isEmpty());
    QVERIFY(program.main->PanelText(frmMDIMain::StatusPanel::Company).isEmpty());
}

} // namespace

class tst_Session : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // A wrong ADMIN password followed by a double-click on the login window.
    void aRefusedAdminGetsNoRights()
    {
        Program program;
        program.prepareServer();
        program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        // The check itself grants nothing before the password matches.
        frmLogin *check = program.loadLogin();
        QVERIFY(check);
        check->txtUserName->setCurrentText(QStringLiteral("ADMIN"));
        check->txtPassword->setText(QStringLiteral("guess"));
        QVERIFY(!check->LogCheck());
        QVERIFY(!globalSettings().IsAdmin);
        QCOMPARE(program.messages.texts().size(), 1);
        program.messages.clear();
        delete check;

        QVERIFY(!program.logIn(QStringLiteral("Acme School"), QStringLiteral("ADMIN"), QStringLiteral("guess")));
        QCOMPARE(program.messages.texts(),
                 QStringList{QStringLiteral("Application can't log you on. The Password or Username is incorrect")});
        program.messages.clear();
        verifyNoSession(program);

        program.login->show();
        QTest::mouseDClick(program.login, Qt::LeftButton, {}, QPoint(5, 5));
        frmServerName *chooser = openServerWindow();
        QVERIFY(chooser);
        QCOMPARE(chooser->windowModality(), Qt::ApplicationModal);
        tryUsersThroughTheMenu(program);
        verifyNoSession(program);
        QVERIFY(program.messages.texts().isEmpty());
        chooser->close();
    }

    // Logout, and Cancel at the shutdown question, end the session; a double-click on the
    // fresh login window brings nothing of it back.
    void leavingTheSessionLeavesNothing_data()
    {
        QTest::addColumn<bool>("logout");
        QTest::newRow("Logout") << true;
        QTest::newRow("Cancel at the shutdown question") << false;
    }

    void leavingTheSessionLeavesNothing()
    {
        QFETCH(bool, logout);
        Program program;
        program.prepareServer();
        program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        QVERIFY(program.logIn(QStringLiteral("Acme School"), QStringLiteral("ADMIN"), AdminPassword));
        QVERIFY(SessionActive());
        QVERIFY(globalSettings().IsAdmin);
        QCOMPARE(CompanyConnection().commandTimeout(), 100);
        program.messages.clear();

        if (logout) {
            program.messages.answer(ui::MsgResult::Yes);
            program.main->MenuItem(QStringLiteral("mnulogout"))->trigger();
        } else {
            program.messages.answer(ui::MsgResult::Cancel);
            QVERIFY(!program.main->close());
        }
        QVERIFY(program.messages.allAnswersUsed());
        program.messages.clear();
        verifyNoSession(program);
        QVERIFY(!program.ended);

        frmLogin *fresh = program.main->LoginWindow();
        QVERIFY(fresh);
        QCOMPARE(fresh->windowModality(), Qt::ApplicationModal);
        QTest::mouseDClick(fresh, Qt::LeftButton, {}, QPoint(5, 5));
        frmServerName *chooser = openServerWindow();
        QVERIFY(chooser);
        tryUsersThroughTheMenu(program);
        verifyNoSession(program);
        chooser->close();
    }

    void enterInThePasswordBoxLogsIn()
    {
        Program program;
        program.prepareServer();
        program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        program.main->show();
        program.main->ShowLoginWindow();
        frmLogin *login = program.main->LoginWindow();
        QVERIFY(login);
        QVERIFY(QTest::qWaitForWindowActive(login));
        // The window opens on the user box, so the clerk can type at once.
        QCOMPARE(QApplication::focusWidget(), login->txtUserName);
        // Every password box of the login takes what a password box that sets one takes.
        for (QLineEdit *box : {login->txtPassword, login->txtNewPassword, login->txtConfirmNewPassword})
            QCOMPARE(box->maxLength(), PasswordMaxLength);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("admin"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), login->txtPassword);
        QTest::keyClicks(login->txtPassword, AdminPassword);
        QTest::keyClick(login->txtPassword, Qt::Key_Return);
        QVERIFY(SessionActive());
        QCOMPARE(globalSettings().UserName, QStringLiteral("ADMIN"));
    }

    // A child window that closes itself takes its frame along, and opens with the focus on
    // its own first box.
    void closingAWindowClosesItsFrame()
    {
        Program program;
        program.prepareServer();
        program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        QVERIFY(program.logIn(QStringLiteral("Acme School"), QStringLiteral("ADMIN"), AdminPassword));
        program.main->show();
        QVERIFY(QTest::qWaitForWindowActive(program.main));

        // A company's first login opens its settings window too.
        const QList<QMdiSubWindow *> before = shownFrames(*program.main);
        program.main->MenuItem(QStringLiteral("mnuUser"))->trigger();
        const QList<QMdiSubWindow *> frames = framesOpenedSince(*program.main, before);
        QCOMPARE(frames.size(), 1);
        auto *users = qobject_cast<frmUsers *>(frames.first()->widget());
        QVERIFY(users);
        // The offscreen desktop hands activation back to no one after a passing window (the
        // progress window) goes; a real one returns it to the main window.
        program.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(program.main));
        QCOMPARE(QApplication::focusWidget(), users->txtUserName);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("clerk"));
        QCOMPARE(users->txtUserName->text().toUpper(), QStringLiteral("CLERK"));

        const QPointer<QMdiSubWindow> frame = frames.first();
        QTest::mouseClick(users->cmdCancel, Qt::LeftButton);
        QTRY_VERIFY(!frame);
        QCOMPARE(shownFrames(*program.main), before);
        program.messages.texts();
    }

    // A window wider than the main window shows its left side, where its captions are.
    void aWideWindowStartsInSight()
    {
        Program program;
        program.prepareServer();
        program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        QVERIFY(program.logIn(QStringLiteral("Acme School"), QStringLiteral("ADMIN"), AdminPassword));
        program.main->resize(500, 400);
        program.main->show();
        const QList<QMdiSubWindow *> before = shownFrames(*program.main);
        program.main->MenuItem(QStringLiteral("mnuUserGroups"))->trigger();
        const QList<QMdiSubWindow *> frames = framesOpenedSince(*program.main, before);
        QCOMPARE(frames.size(), 1);
        QVERIFY2(frames.first()->width() > program.main->MDIArea->width(), "the window must be wider than the area");
        QCOMPARE(frames.first()->pos(), QPoint(0, 0));
    }

    // The server window proposes the server in use; OK without a change keeps it and its users.
    void serverWindowKeepsTheServerInUse()
    {
        Program program;
        program.prepareServer();
        db::Connection &company = program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        addUser(company, 10, QStringLiteral("CLERK"), QStringLiteral("pen"), QStringLiteral("OFFICE"));
        const QString server = program.install.serverName();

        frmServerName window;
        window.show();
        QCOMPARE(window.txtServer_0->currentText(), server);
        QTest::keyClick(window.txtClientID, Qt::Key_Return);
        QCOMPARE(sys::ReadServerName(), server);
        QVERIFY(program.logIn(QStringLiteral("Acme School"), QStringLiteral("CLERK"), QStringLiteral("pen")));
    }

    // A server that was set up before and has lost its system database is not set up anew
    // without the user's word.
    void aLostSystemDatabaseIsNotRebuiltInSilence_data()
    {
        QTest::addColumn<bool>("setUp");
        QTest::newRow("No keeps the server as it is") << false;
        QTest::newRow("Yes sets up a new installation") << true;
    }

    void aLostSystemDatabaseIsNotRebuiltInSilence()
    {
        QFETCH(bool, setUp);
        Program program;
        program.install.writeResource(QString::fromLatin1(FirstRunMarker), QStringLiteral("set up"));
        program.messages.answer(setUp ? ui::MsgResult::Yes : ui::MsgResult::No);
        QVERIFY(program.loadLogin());
        const QString question = program.messages.texts().value(0);
        QVERIFY2(question.contains(QStringLiteral("OrvStartup was not found")), qPrintable(question));
        const db::ServerAddress address = program.install.address();
        if (address.engine == db::Engine::Sqlite)
            QVERIFY2(question.contains(QDir::toNativeSeparators(address.dataFolder)), qPrintable(question));
        QCOMPARE(program.install.server().exists(QStringLiteral("OrvStartup")), setUp);
        QCOMPARE(program.login->CmdOK->isEnabled(), setUp);
    }

    void anUnreachableServerOffersTheServerWindow()
    {
        Program program;
        program.install.writeResource(QString::fromLatin1(FirstRunMarker), QStringLiteral("set up"));
        program.install.writeResource(QStringLiteral("ServerName.ini"),
                                      QStringLiteral("postgresql://tavrin@127.0.0.1:1"));
        program.messages.answer(ui::MsgResult::No);
        QVERIFY(program.loadLogin());
        QCOMPARE(program.messages.texts(),
                 QStringList{
                     QStringLiteral("Database service is not yet started.Do you want to change Database servername")});
        QVERIFY(!program.login->CmdOK->isEnabled());
        QVERIFY(!program.ended);
    }

    // A server that refuses the login says so, and where the login is configured; it is not
    // told as a server that has not started, and the engine's own words stay out of it.
    void aRefusedLoginIsToldAsSuch_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("no password") << QString();
        QTest::newRow("a wrong password") << QStringLiteral("not-the-Password-7");
    }

    void aRefusedLoginIsToldAsSuch()
    {
        QFETCH(QString, password);
        // Over TCP the test server asks every login for its password.
        const QString tcp = qEnvironmentVariable("TAVRIN_TEST_PG_TCP");
        if (!test::onPostgres() || tcp.isEmpty())
            QSKIP("needs the PostgreSQL test server over TCP");
        Program program;
        program.prepareServer();
        program.install.writeResource(QStringLiteral("ServerName.ini"), tcp);
        {
            QSettings login(program.install.resources() + QStringLiteral("/Install.ini"), QSettings::IniFormat);
            if (password.isEmpty())
                login.remove(QStringLiteral("Database/Password"));
            else
                login.setValue(QStringLiteral("Database/Password"), password);
        }
        QVERIFY(program.loadLogin());

        const QStringList texts = program.messages.texts();
        QCOMPARE(texts.size(), 1);
        const db::ServerAddress address = db::ServerAddress::parse(tcp);
        const QString expected =
            QStringLiteral("The database server %1 (port %2) refused the login of %3: it found no password for it, or "
                           "the password given was wrong.\nConfigure the login as the README says under \"How the "
                           "PostgreSQL login is configured\": a line for this server in the ~/.pgpass file of the "
                           "computer's user, the PGPASSWORD environment variable, a pg_hba.conf rule on the server, "
                           "or [Database] Password in Resources\\Install.ini.")
                .arg(address.host)
                .arg(address.port)
                .arg(address.user);
        QCOMPARE(texts.first(), expected);
        QVERIFY(!program.login->CmdOK->isEnabled());
        QVERIFY(!program.ended);
    }

    // A server file that is there but cannot be read says so; it is not taken for a missing
    // server, whose window would point the workstation elsewhere.
    void anUnreadableServerFileIsNamed()
    {
        Program program;
        program.prepareServer();
        const QString file = sys::resourcePath(QStringLiteral("ServerName.ini"));
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file)); // unreadable as a file, even for the superuser
        QVERIFY(!program.loadLogin());
        QCOMPARE(program.messages.texts(),
                 QStringList{QStringLiteral("The file ") + QDir::toNativeSeparators(file)
                             + QStringLiteral(" cannot be read. Please give this user the right to read it.")});
        QVERIFY(!openServerWindow());
    }

    void unreadableCostCentresRefuseTheLogin()
    {
        Program program;
        program.prepareServer();
        db::Connection &company = program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        addUser(company, 10, QStringLiteral("CLERK"), QStringLiteral("pen"), QStringLiteral("OFFICE"));
        company.execute(QStringLiteral("UPDATE tblUserMaster SET CostCentre = '3,all' WHERE UserName = 'CLERK'"));
        QVERIFY(!program.logIn(QStringLiteral("Acme School"), QStringLiteral("CLERK"), QStringLiteral("pen")));
        QCOMPARE(program.messages.texts().size(), 1);
        QVERIFY(
            program.messages.texts().at(0).startsWith(QStringLiteral("The cost centres of this user cannot be read.")));
        verifyNoSession(program);
    }

    // With a user at work, Cancel in the server window closes only that window; after a
    // logout, windows still open are asked through the main window's shutdown.
    void cancelInTheServerWindowKeepsTheWork()
    {
        Program program;
        program.prepareServer();
        program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        QVERIFY(program.logIn(QStringLiteral("Acme School"), QStringLiteral("ADMIN"), AdminPassword));
        program.messages.clear();

        frmServerName window(program.main);
        window.show();
        QTest::mouseClick(window.cmdCancel, Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QVERIFY(!program.ended);
        QVERIFY(SessionActive());

        // Windows kept open past the end of the session: the shutdown question decides.
        program.main->MenuItem(QStringLiteral("mnuUser"))->trigger();
        QVERIFY(usersWindowOpen(program.main));
        EndSession();
        frmServerName again(program.main);
        again.show();
        program.messages.answer(ui::MsgResult::No);
        QTest::mouseClick(again.cmdCancel, Qt::LeftButton);
        QVERIFY(program.messages.allAnswersUsed());
        QVERIFY(!program.ended);
        QVERIFY(usersWindowOpen(program.main));
        program.messages.texts();
    }

    // Without their program, Backup and Restore say so and the program goes on.
    void backupAndRestoreWithoutTheirProgram_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("Backup Database") << "mnurunbackupZ";
        QTest::newRow("Restore Database") << "mnucompactZ";
    }

    void backupAndRestoreWithoutTheirProgram()
    {
        QFETCH(QString, item);
        Program program;
        program.prepareServer();
        program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        QVERIFY(program.logIn(QStringLiteral("Acme School"), QStringLiteral("ADMIN"), AdminPassword));
        program.messages.clear();

        program.main->MenuItem(item)->trigger();
        QCOMPARE(program.messages.texts().size(), 1);
        QVERIFY2(program.messages.texts().at(0).contains(QStringLiteral("is not in the program folder")),
                 qPrintable(program.messages.texts().at(0)));
        QVERIFY(!program.ended);
        QVERIFY(SessionActive());
    }

    // Ending the program with the login's connection still held, as Cancel at the login does,
    // must end it cleanly, not in a crash while the application object goes.
    void cancelAtTheLoginEndsTheProgramCleanly()
    {
        TestInstall install;
        install.createSystemDatabase();
        install.writeResource(QString::fromLatin1(FirstRunMarker), QStringLiteral("set up"));
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(CANCELLED_AT_LOGIN), {});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, program.readAll().constData());
    }
};

TAVRIN_REGISTER_TEST(tst_Session)
#include "tst_session.moc"
