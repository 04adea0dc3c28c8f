// The login as a user goes through it, one step of its loading and completion at a time: each
// test here fails when the step it names is left out.

#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "companydb/SystemDatabase.h"
#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/Companions.h"
#include "shell/FirstRun.h"
#include "shell/InstallSettings.h"
#include "shell/LoginCompletion.h"
#include "shell/Main.h"
#include "shell/Passwords.h"
#include "shell/Registry.h"
#include "shell/SettingsStores.h"
#include "shell/Startup.h"
#include "shell/Version.h"
#include "shell/frmLogin.h"
#include "shell/frmMDIMain.h"
#include "shell/frmSplash.h"

#include "platform/db/Connection.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"
#include "platform/sys/UserSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

const QString Settings = QStringLiteral("Settings");
const QString NotToday = QStringLiteral("You are not permitted to work today");
const QString CorrectYears = QStringLiteral("Please Correct Financial years");
const QString DpiWrong = QStringLiteral("DPI settings is wrong. Please Change DPI to default settings");
// A time zone two days ahead of the server's clock: a client's working date is then never the
// local date, whatever the hour the test runs at.
constexpr int TwoDaysAhead = 2 * 24 * 60;

QString savedSetting(const QString &key)
{
    return sys::GetSetting(ProgramName(), Settings, key);
}

qint64 count(db::Connection &connection, const QString &sql, const QVariantList &values = {})
{
    return connection.scalar(sql, values).toLongLong();
}

// A workstation: a program folder on the engine under test, a main window, and the login
// window as the main window opens it.
struct Station
{
    ~Station()
    {
        delete main;
        // Before the install goes: a server does not drop a database still in use.
        releaseConnections();
        sys::setNowForTests();
        qputenv("TAVRIN_COMPUTERNAME", test::TestComputer);
    }

    // A server that has been set up before: the system database and the first-run marker.
    void prepareServer()
    {
        install.createSystemDatabase();
        install.writeResource(QString::fromLatin1(FirstRunMarker), QStringLiteral("set up"));
    }

    db::Connection &systemDatabase()
    {
        if (!system)
            system = install.server().open(QString::fromLatin1(companydb::SystemCatalog));
        return *system;
    }

    void listCompany(const QString &code, const QString &name, qint64 id, const QVariant &active = 1,
                     const QString &client = QStringLiteral("DEFAULT"), int applicationId = 38)
    {
        systemDatabase().execute(
            QStringLiteral(
                "INSERT INTO tblCompany (CompanyID, CompanyCode, CompanyName, ApplicationID, ACTIVE, ClientID) "
                "VALUES (?, ?, ?, ?, ?, ?)"),
            {id, code, name, applicationId, active, client});
    }

    db::Connection &addCompany(const QString &code, const QString &name, qint64 id)
    {
        companies.push_back(install.createModelCompany(code));
        listCompany(code, name, id);
        return *companies.back();
    }

    // The server stands on another computer: this workstation gets another name, and on
    // PostgreSQL the address names a host that is not this one (its socket still carries the
    // connection).
    void moveServerAway()
    {
        qputenv("TAVRIN_COMPUTERNAME", "CLIENTPC");
        if (test::onPostgres()) {
            QUrl address(install.serverName());
            address.setHost(QStringLiteral("schoolserver"));
            install.writeResource(QStringLiteral("ServerName.ini"), address.toString());
        }
    }

    frmLogin *openLogin()
    {
        auto *window = new frmLogin(main);
        if (!window->LoadWindow()) {
            delete window;
            return nullptr;
        }
        window->show();
        return window;
    }

    static void fill(frmLogin *window, const QString &companyName, const QString &user, const QString &password)
    {
        window->cboCompanyDisp->setCurrentIndex(window->cboCompanyDisp->findText(companyName));
        window->txtUserName->setCurrentText(user);
        window->txtPassword->setText(password);
    }

    // OK pressed; true when the login went through to its end (the window goes).
    static bool pressOK(frmLogin *window)
    {
        QPointer<frmLogin> login = window;
        QTest::mouseClick(window->CmdOK, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !login;
    }

    bool logIn(const QString &companyName, const QString &user, const QString &password, const QDate &workingDate = {})
    {
        frmLogin *window = openLogin();
        if (!window)
            return false;
        fill(window, companyName, user, password);
        if (workingDate.isValid())
            window->dtpAppDate->setDate(workingDate);
        return pressOK(window);
    }

    test::ScriptedMessages messages;
    test::ScriptedDialogs dialogs;
    test::TestInstall install;
    std::unique_ptr<db::Connection> system;
    std::vector<std::unique_ptr<db::Connection>> companies;
    frmMDIMain *main = new frmMDIMain;
    QStringList started;
    int ledgerReloads = 0;
    int studentReloads = 0;
    bool ended = false;
    test::ScopedHandler recordEnd = test::installProgramEndHandler([this] { ended = true; });
    test::ScopedHandler recordCompanions = test::installCompanionLauncher(
        [this](const QString &program, const QStringList &) {
            started.append(QFileInfo(program).fileName());
            return true;
        });
    test::ScopedHandler countReloads = test::installAction(QString::fromLatin1(ActionReloadLedgerPickList),
                                                           [this] { ++ledgerReloads; });
    test::ScopedHandler countStudentReloads = test::installAction(QString::fromLatin1(ActionReloadStudentPickList),
                                                                  [this] { ++studentReloads; });
};

void addUser(db::Connection &company, qint64 id, const QString &name, const QString &password, const QString &group,
             const QVariant &accessLevel = QString())
{
    QVariant groupId = company.scalar(QStringLiteral("SELECT ID FROM tblUserGroupMaster WHERE GroupName = ?"), {group});
    if (groupId.isNull()) {
        company.execute(QStringLiteral("INSERT INTO tblUserGroupMaster (GroupName, AccessLevel) VALUES (?, ?)"),
                        {group, accessLevel});
        groupId = company.scalar(QStringLiteral("SELECT ID FROM tblUserGroupMaster WHERE GroupName = ?"), {group});
    }
    company.execute(
        QStringLiteral("INSERT INTO tblUserMaster (UserID, UserName, Pwd, GroupID, Status) VALUES (?, ?, ?, ?, 1)"),
        {id, name, HashedPassword(password), groupId});
}

// A backup that is due at every login: a day's interval, the last one long ago, the backup
// program and its folder in place.
void makeBackupDue(Station &station, db::Connection &company)
{
    QFile program(station.install.folder() + QStringLiteral("/Sendrik.exe"));
    QVERIFY(program.open(QIODevice::WriteOnly));
    QVERIFY(QDir(station.install.folder()).mkpath(QStringLiteral("Backups")));
    AppSetting(company, QStringLiteral("intBackupInterval"), true, QStringLiteral("1"));
    AppSetting(company, QStringLiteral("BackupDate"), true, QStringLiteral("01/01/2000"));
}

// The server's clock as a client reads it: the server's UTC clock moved by the client's zone,
// as a wall-clock time.
QDateTime serverWallClock(int zoneMinutes)
{
    const QDateTime utc = QDateTime::currentDateTimeUtc().addSecs(qint64(zoneMinutes) * 60);
    return QDateTime(utc.date(), utc.time());
}

// A client reads the server's clock through the company's settings table, which then needs a row.
void giveClientAClock(Station &station, db::Connection &company, int zoneMinutes)
{
    station.install.writeResource(QStringLiteral("TIMEZONE.ini"), QString::number(zoneMinutes));
    company.execute(QStringLiteral("INSERT INTO tblSettings (KeyName, valueName, SystemName) VALUES (?, ?, ?)"),
                    {QStringLiteral("Clock"), QStringLiteral("1"), QStringLiteral("SERVER")});
}

struct InstanceLockRelease
{
    ~InstanceLockRelease() { ReleaseInstanceLock(); }
};

} // namespace

class LoginStepsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // One login of ADMIN on a server install, and what each step of its completion leaves.
    void aLoginDoesItsUpkeep()
    {
        Station station;
        station.prepareServer();
        station.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        db::Connection &beta = station.addCompany(QStringLiteral("BETA"), QStringLiteral("Beta School"), 21);
        makeBackupDue(station, beta);

        QVERIFY(station.logIn(QStringLiteral("Beta School"), QStringLiteral("admin"), SeedAdminPassword()));
        QCOMPARE(globalSettings().CompanyCode, QStringLiteral("BETA"));
        QVERIFY(!QApplication::overrideCursor());

        // The version this computer runs is recorded against the company.
        const db::Recordset history = beta.query(
            QStringLiteral("SELECT ProgramVersion, ActiveVersion FROM tblVersionHistory WHERE SystemName = ?"),
            {QString::fromLatin1(test::TestComputer)});
        QCOMPARE(history.recordCount(), 1);
        QCOMPARE(history.text(QStringLiteral("ProgramVersion")), RunningVersion().text());
        QCOMPARE(history.integer(QStringLiteral("ActiveVersion")), 1);
        // The backup that is due starts, and the ledger and student pick lists are loaded afresh.
        QCOMPARE(station.started, QStringList{QStringLiteral("Sendrik.exe")});
        QCOMPARE(station.ledgerReloads, 1);
        QCOMPARE(station.studentReloads, 1);
        // The company list is not needed once logged in.
        QVERIFY(!app().system || !app().system->isOpen());
        QVERIFY(app().company && app().company->isOpen());

        // The next login window starts at the company last logged in to, not the first listed.
        frmLogin *next = station.openLogin();
        QVERIFY(next);
        QCOMPARE(next->cboCompanyDisp->currentText(), QStringLiteral("Beta School"));
        QCOMPARE(next->cboCompany->currentText(), QStringLiteral("BETA"));
        QVERIFY(station.messages.shown().isEmpty());
    }

    // A database last used by a newer version: No ends the program before the login is recorded.
    void aNewerDatabaseEndsTheLoginOnNo()
    {
        Station station;
        station.prepareServer();
        db::Connection &acme = station.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        const ProgramVersion running = RunningVersion();
        const QString newer = ProgramVersion{running.major + 1, running.minor, running.revision}.text();
        acme.execute(
            QStringLiteral("INSERT INTO tblVersionHistory (UpdateDate, Application, Version, SystemName, ServerName,"
                           " ProgramVersion, UpdateTime, ActiveVersion) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {sys::today(), ProductName(), VersionKey(ProgramVersion::parse(newer)), QStringLiteral("PC-NEW"),
             QStringLiteral("SERVER"), newer, 1, 1});
        station.messages.answer(ui::MsgResult::No);

        QVERIFY(!station.logIn(QStringLiteral("Acme School"), QStringLiteral("ADMIN"), SeedAdminPassword()));

        QVERIFY(station.ended);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(station.messages.shown().size(), 1);
        QVERIFY(station.messages.shown().constFirst().text.startsWith(QStringLiteral("Lower version ")));
        QCOMPARE(count(acme, QStringLiteral("SELECT COUNT(*) FROM tbluserlog WHERE TypeofAction = 'Login'")), 0);
        QCOMPARE(count(acme, QStringLiteral("SELECT COUNT(*) FROM tblVersionHistory WHERE SystemName = ?"),
                       {QString::fromLatin1(test::TestComputer)}),
                 0);
    }

    // What the install kind and the server's place make of the workstation, from the loading
    // of the login window to the end of the login.
    void installKinds_data()
    {
        QTest::addColumn<QString>("network");
        QTest::addColumn<bool>("serverAway");
        QTest::addColumn<bool>("serverInstall");
        QTest::addColumn<bool>("datePickable");

        QTest::newRow("server") << "SERVER" << false << true << true;
        QTest::newRow("auto, server here") << "AUTO" << false << true << true;
        QTest::newRow("auto, server elsewhere: a client that picks its date") << "AUTO" << true << false << true;
        QTest::newRow("client") << "CLIENT" << true << false << false;
    }

    void installKinds()
    {
        QFETCH(QString, network);
        QFETCH(bool, serverAway);
        QFETCH(bool, serverInstall);
        QFETCH(bool, datePickable);
        Station station;
        station.prepareServer();
        db::Connection &acme = station.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        makeBackupDue(station, acme);
        giveClientAClock(station, acme, TwoDaysAhead);
        station.install.writeResource(QStringLiteral("Network.ini"), network);
        if (serverAway)
            station.moveServerAway();

        // The workstation's own day, set far from the server's so the two cannot be mistaken.
        const QDate localDay(2024, 2, 29);
        sys::setTodayForTests(localDay);
        const QDate serverBefore = serverWallClock(TwoDaysAhead).date();
        frmLogin *login = station.openLogin();
        QVERIFY(login);
        QCOMPARE(station.main->PanelText(frmMDIMain::StatusPanel::InstallKind),
                 serverInstall ? QStringLiteral("SERVER") : QStringLiteral("CLIENT"));
        QCOMPARE(login->dtpAppDate->isEnabled(), datePickable);
        // A server install works on its own date; a client on the server's, in its own zone.
        const QDate shown = login->dtpAppDate->date();
        if (serverInstall)
            QCOMPARE(shown, localDay);
        else
            QVERIFY2(shown == serverBefore || shown == serverWallClock(TwoDaysAhead).date(),
                     qPrintable(shown.toString()));

        QDate workingDate = shown;
        if (datePickable) {
            workingDate = shown.addDays(-1);
            login->dtpAppDate->setDate(workingDate);
        }
        Station::fill(login, QStringLiteral("Acme School"), QStringLiteral("ADMIN"), SeedAdminPassword());
        QVERIFY(Station::pressOK(login));

        QCOMPARE(globalSettings().IsServerInstall, serverInstall);
        QCOMPARE(globalSettings().WorkingDate, workingDate);
        // Only the server's own workstation starts its backup.
        QCOMPARE(station.started, serverInstall ? QStringList{QStringLiteral("Sendrik.exe")} : QStringList{});
        QVERIFY(station.messages.shown().isEmpty());
    }

    // A client's clock is compared with the server's at the login; only one well ahead is told.
    void theClockIsComparedWithTheServers_data()
    {
        QTest::addColumn<int>("minutesAhead");
        QTest::addColumn<bool>("told");
        QTest::newRow("20 minutes ahead") << 20 << true;
        QTest::newRow("10 minutes ahead") << 10 << false;
        QTest::newRow("20 minutes behind") << -20 << false;
    }

    void theClockIsComparedWithTheServers()
    {
        QFETCH(int, minutesAhead);
        QFETCH(bool, told);
        Station station;
        station.prepareServer();
        db::Connection &acme = station.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        giveClientAClock(station, acme, TwoDaysAhead);
        station.install.writeResource(QStringLiteral("Network.ini"), QStringLiteral("CLIENT"));
        station.moveServerAway();
        // Half a minute over: the set clock stands still while the server's runs on through the login.
        sys::setNowForTests(serverWallClock(TwoDaysAhead).addSecs(minutesAhead * 60 + 30));

        QVERIFY(station.logIn(QStringLiteral("Acme School"), QStringLiteral("ADMIN"), SeedAdminPassword()));

        const QStringList texts = station.messages.texts();
        QCOMPARE(texts.size(), told ? 1 : 0);
        if (told) {
            QVERIFY2(texts.constFirst().startsWith(QStringLiteral("Your local time and Server Time differes. ")),
                     qPrintable(texts.constFirst()));
            QVERIFY2(texts.constFirst().contains(QStringLiteral("The local clock is 20 minutes ahead")),
                     qPrintable(texts.constFirst()));
        }
    }

    // The list shows this client's active companies of the program's applications, and
    // company 8 whoever it belongs to.
    void theCompanyList_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QVariant>("active");
        QTest::addColumn<QString>("client");
        QTest::addColumn<int>("application");
        QTest::addColumn<bool>("listed");

        QTest::newRow("this client's") << qint64(20) << QVariant(1) << "DEFAULT" << 38 << true;
        QTest::newRow("no active flag") << qint64(20) << QVariant() << "DEFAULT" << 38 << true;
        QTest::newRow("inactive") << qint64(20) << QVariant(0) << "DEFAULT" << 38 << false;
        QTest::newRow("another client's") << qint64(20) << QVariant(1) << "WEB1" << 38 << false;
        QTest::newRow("application 47") << qint64(20) << QVariant(1) << "DEFAULT" << 47 << true;
        QTest::newRow("application 8") << qint64(20) << QVariant(1) << "DEFAULT" << 8 << true;
        QTest::newRow("another application") << qint64(20) << QVariant(1) << "DEFAULT" << 99 << false;
        QTest::newRow("company 8, another client's, inactive") << qint64(8) << QVariant(0) << "WEB1" << 99 << true;
    }

    void theCompanyList()
    {
        QFETCH(qint64, id);
        QFETCH(QVariant, active);
        QFETCH(QString, client);
        QFETCH(int, application);
        QFETCH(bool, listed);
        Station station;
        station.prepareServer();
        station.listCompany(QStringLiteral("OURS"), QStringLiteral("Our School"), 30);
        station.listCompany(QStringLiteral("PROBE"), QStringLiteral("Probe School"), id, active, client, application);

        frmLogin *login = station.openLogin();
        QVERIFY(login);
        QStringList names;
        for (int i = 0; i < login->cboCompanyDisp->count(); ++i)
            names << login->cboCompanyDisp->itemText(i);
        const QStringList expected = listed ? QStringList{"Our School", "Probe School"} : QStringList{"Our School"};
        QCOMPARE(names, expected);
    }

    // The financial-year check sees the date this login works on.
    void theFinancialYearCheck_data()
    {
        QTest::addColumn<QDate>("workingDate");
        QTest::addColumn<bool>("told");
        QTest::newRow("the year's last day") << QDate(2027, 3, 31) << false;
        QTest::newRow("the day after") << QDate(2027, 4, 1) << true;
    }

    void theFinancialYearCheck()
    {
        QFETCH(QDate, workingDate);
        QFETCH(bool, told);
        Station station;
        station.prepareServer();
        db::Connection &acme = station.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        acme.execute(QStringLiteral("UPDATE tblCompanyMaster SET CompanyName = ?, FyStartDate = ?, FyEndDate = ?"),
                     {QStringLiteral("Acme School"), QDate(2026, 4, 1), QDate(2027, 3, 31)});
        // A profile seen before: the login reads it rather than opening the options.
        sys::SaveSetting(QStringLiteral("ACME"), Settings, QStringLiteral("CN"), QStringLiteral("Acme School"));

        QVERIFY(
            station.logIn(QStringLiteral("Acme School"), QStringLiteral("ADMIN"), SeedAdminPassword(), workingDate));

        QCOMPARE(globalSettings().FinYearEnd, QDate(2027, 3, 31));
        QCOMPARE(station.messages.texts(), told ? QStringList{CorrectYears} : QStringList{});
    }

    // A restricted user works on the permitted days: both today and the date picked must be one.
    void workingDays_data()
    {
        QTest::addColumn<int>("permittedFromToday"); // the one permitted day, in days from today
        QTest::addColumn<int>("pickedFromToday");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("today permitted, today picked") << 0 << 0 << true;
        QTest::newRow("today permitted, tomorrow picked") << 0 << 1 << false;
        QTest::newRow("tomorrow permitted, tomorrow picked") << 1 << 1 << false;
    }

    void workingDays()
    {
        QFETCH(int, permittedFromToday);
        QFETCH(int, pickedFromToday);
        QFETCH(bool, loggedIn);
        Station station;
        station.prepareServer();
        db::Connection &acme = station.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        addUser(acme, 10, QStringLiteral("CLERK"), QStringLiteral("pen"), QStringLiteral("OFFICE"));
        const QDate today = QDate::currentDate();
        const QString permitted = QLocale::c().dayName(today.addDays(permittedFromToday).dayOfWeek()).toUpper();
        acme.execute(QStringLiteral("UPDATE tblUserMaster SET WorkingDays = ? WHERE UserName = ?"),
                     {permitted + QStringLiteral(",0"), QStringLiteral("CLERK")});

        const bool done = station.logIn(QStringLiteral("Acme School"), QStringLiteral("CLERK"), QStringLiteral("pen"),
                                        today.addDays(pickedFromToday));
        if (QDate::currentDate() != today)
            QSKIP("The day changed while the test ran.");

        QCOMPARE(done, loggedIn);
        QCOMPARE(station.messages.texts(), loggedIn ? QStringList{} : QStringList{NotToday});
    }

    // A login takes nothing over from the one before it in this run of the program: a group
    // without rights of its own does not inherit the last user's.
    void theNextLoginStartsClean()
    {
        Station station;
        station.prepareServer();
        db::Connection &acme = station.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        addUser(acme, 10, QStringLiteral("CASHIER"), QStringLiteral("till"), QStringLiteral("CASH"),
                QStringLiteral("R1W1"));
        addUser(acme, 11, QStringLiteral("VISITOR"), QStringLiteral("look"), QStringLiteral("GUESTS"), QVariant());

        QVERIFY(station.logIn(QStringLiteral("Acme School"), QStringLiteral("CASHIER"), QStringLiteral("till")));
        QCOMPARE(globalSettings().AccessLevel, QStringLiteral("R1W1"));

        QVERIFY(station.logIn(QStringLiteral("Acme School"), QStringLiteral("VISITOR"), QStringLiteral("look")));
        QCOMPARE(globalSettings().UserName, QStringLiteral("VISITOR"));
        QCOMPARE(globalSettings().AccessLevel, QString());
        QVERIFY(station.messages.shown().isEmpty());
    }

    // "Save Password" keeps the user name for the next login window; unticked, it forgets the
    // one kept before.
    void saveUserName_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("ticked") << true;
        QTest::newRow("not ticked") << false;
    }

    void saveUserName()
    {
        QFETCH(bool, ticked);
        Station station;
        station.prepareServer();
        db::Connection &acme = station.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        addUser(acme, 10, QStringLiteral("CLERK"), QStringLiteral("pen"), QStringLiteral("OFFICE"));
        sys::SaveSetting(ProgramName(), Settings, QStringLiteral("USR"), QStringLiteral("ADMIN"));

        frmLogin *login = station.openLogin();
        QVERIFY(login);
        QCOMPARE(login->txtUserName->currentText(), QStringLiteral("ADMIN"));
        QVERIFY(login->chkpwd->isChecked());
        Station::fill(login, QStringLiteral("Acme School"), QStringLiteral("CLERK"), QStringLiteral("pen"));
        if (!ticked) {
            login->chkpwd->setFocus();
            QTest::keyClick(login->chkpwd, Qt::Key_Space);
        }
        QCOMPARE(login->chkpwd->isChecked(), ticked);
        QVERIFY(Station::pressOK(login));

        frmLogin *next = station.openLogin();
        QVERIFY(next);
        QCOMPARE(next->txtUserName->currentText(), ticked ? QStringLiteral("CLERK") : QString());
        QCOMPARE(next->chkpwd->isChecked(), ticked);
        QCOMPARE(savedSetting(QStringLiteral("USR")), ticked ? QStringLiteral("CLERK") : QString());
        QVERIFY(savedSetting(QStringLiteral("PWD")).isEmpty());
    }

    // Opening the recovery panel brings the chosen company's schema up to date before its
    // users are read, as does picking another user.
    void theRecoveryPanelUpgradesTheCompany()
    {
        Station station;
        station.prepareServer();
        station.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        db::Connection &beta = station.addCompany(QStringLiteral("BETA"), QStringLiteral("Beta School"), 21);
        addUser(beta, 10, QStringLiteral("CLERK"), QStringLiteral("pen"), QStringLiteral("OFFICE"));
        QStringList upgraded;
        const auto upgrade = test::installAction(QString::fromLatin1(ActionUpgradeCompany), [&upgraded] {
            QVERIFY(app().company && app().company->isOpen());
            upgraded << app().CompanyCatalog;
        });

        frmLogin *login = station.openLogin();
        QVERIFY(login);
        login->cboCompanyDisp->setCurrentIndex(login->cboCompanyDisp->findText(QStringLiteral("Beta School")));
        Q_EMIT login->lblforgotPwd->linkActivated(QStringLiteral("#"));
        QVERIFY(login->fraForgotPwd->isVisible());
        QCOMPARE(upgraded, QStringList{QStringLiteral("BETA")});

        login->cboUserNames->setCurrentIndex(login->cboUserNames->findText(QStringLiteral("CLERK")));
        QCOMPARE(upgraded, (QStringList{QStringLiteral("BETA"), QStringLiteral("BETA")}));
        QVERIFY(station.messages.shown().isEmpty());
    }

    // A program folder without its install files ends the start before any window: the
    // splash goes, the check speaks, the program ends with a failure.
    void theStartChecksTheInstallFiles()
    {
        test::ScriptedMessages messages;
        test::TestInstall install;
        InstanceLockRelease release;
        install.createSystemDatabase();
        install.writeResource(QString::fromLatin1(FirstRunMarker), QStringLiteral("set up"));
        QVERIFY(QFile::remove(install.resources() + QStringLiteral("/classic.swf")));

        // The splash closes as soon as it shows; should the start go on to the login instead,
        // its event loop is left rather than waited on.
        bool loginShown = false;
        bool stuck = false;
        QStringList waitingOn;
        QElapsedTimer running;
        running.start();
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, &closer, [&] {
            // Only from inside a window's own event loop: a splash closed while it is still
            // being shown would leave its loop waiting on a hidden window.
            if (QThread::currentThread()->loopLevel() == 0)
                return;
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (auto *splash = qobject_cast<frmSplash *>(window); splash && splash->isVisible())
                    splash->accept();
            }
            if (frmMDIMain *main = MainWindow(); main && main->findChild<frmLogin *>()) {
                loginShown = true;
                QCoreApplication::exit(0);
            }
            // A start that waits on something else fails here instead of hanging the run.
            if (running.elapsed() > 20000) {
                stuck = true;
                for (QWidget *window : QApplication::topLevelWidgets())
                    if (window->isVisible())
                        waitingOn << QString::fromLatin1(window->metaObject()->className());
                QCoreApplication::exit(0);
            }
        });
        closer.start();

        const int result = Main();
        closer.stop();

        QVERIFY2(!stuck, qPrintable(waitingOn.join(u',')));
        QVERIFY(!loginShown);
        QCOMPARE(result, 1);
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.shown().constFirst().text.startsWith(QStringLiteral("Application is not properly installed")),
                 qPrintable(messages.shown().constFirst().text));
        QVERIFY(messages.shown().constFirst().text.contains(QStringLiteral("classic.swf")));
        QCOMPARE(messages.shown().constFirst().icon(), int(ui::MsgExclamation));
    }
};

// The splash window's screen check, on the screen the program really runs on.
class SplashScreenMetricsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Run as it stands, on the test's own screen; run again below on a screen scaled to 125 %.
    void theDpiMessageFollowsTheScreen()
    {
        test::ScriptedMessages messages;
        test::TestInstall install;
        InstanceLockRelease release;
        frmSplash splash;
        const QScreen *screen = splash.screen();
        QVERIFY(screen);
        const bool scaled = !qEnvironmentVariableIsEmpty("TAVRIN_SCALED_SCREEN");
        if (scaled)
            QCOMPARE(screen->devicePixelRatio(), 1.25);

        QVERIFY(splash.RunGuards());

        const double dotsPerInch = screen->logicalDotsPerInchY() * screen->devicePixelRatio();
        const bool standard = qFuzzyCompare(dotsPerInch, 96.0);
        QCOMPARE(messages.texts(), standard ? QStringList{} : QStringList{DpiWrong});
        QVERIFY(!scaled || !standard);
    }

    void aScaledScreenIsTold()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.25"));
        environment.insert(QStringLiteral("TAVRIN_SCALED_SCREEN"), QStringLiteral("1"));
        environment.insert(QStringLiteral("TAVRIN_TEST_CLASS"), QStringLiteral("SplashScreenMetricsTest"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("theDpiMessageFollowsTheScreen")});
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAll().constData());
    }
};

TAVRIN_REGISTER_TEST(LoginStepsTest)
TAVRIN_REGISTER_TEST(SplashScreenMetricsTest)
#include "tst_loginsteps.moc"
