/*
 * Drives the start of the program and its login through the real windows, then checks the session
 * in globalSettings(), the recorded messages and the rows in the databases. A test that needs the
 * program builds its own Program, usually prepares the server and adds companies, and then loads
 * the login window or logs in. That order matters, since the login reads the companies and users
 * already there. An answer to a question must be queued before the action that asks it, and
 * messages are cleared between steps so that a comparison sees those of one step.
 */
#include "ProgramFixture.h"
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "app/Wiring.h"
#include "companydb/SystemDatabase.h"
#include "shell/AppContext.h"
#include "shell/Companions.h"
#include "shell/FirstRun.h"
#include "shell/Main.h"
#include "shell/Passwords.h"
#include "shell/frmUserPasswordChange.h"
#include "shell/Registry.h"
#include "shell/Session.h"
#include "shell/SettingsStores.h"
#include "shell/LoginAccounts.h"
#include "shell/frmLogin.h"
#include "shell/frmMDIMain.h"
#include "shell/frmUsers.h"

#include "platform/db/Connection.h"
#include "platform/sys/Clock.h"
#include "platform/sys/PasswordHash.h"
#include "platform/sys/Paths.h"
#include "platform/sys/TextFiles.h"
#include "platform/sys/UserSettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;
using tavrin::shell::app;

using namespace tavrin::test;

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data is the
// exception: it supplies the rows for the slot of the same name without that ending.
class tst_StartProgram : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The server is not prepared here, unlike in most tests below, so loading the login window
    // meets an installation without a marker and has to do the first run itself.
    void firstStartSetsUpTheServerAndAdminLogsIn()
    {
        Program program;
        const QString marker = sys::resourcePath(QString::fromLatin1(FirstRunMarker));
        // The marker must be absent beforehand, or finding it after the login window has loaded
        // would prove nothing.
        QVERIFY(!QFile::exists(marker));

        frmLogin *login = program.loadLogin();
        QVERIFY(login);
        QVERIFY(QFile::exists(marker));
        for (const char *catalog : {"OrvStartup", "TavrinERPModel", "TavrinERPDemo"})
            QVERIFY2(program.install.server().exists(QLatin1String(catalog)), catalog);
        QCOMPARE(login->cboCompany->currentText(), QStringLiteral("TavrinERPDemo"));

        // The name is typed in small letters and the session must hold it as ADMIN, so this also
        // covers the change to capitals.
        login->txtUserName->setCurrentText(QStringLiteral("admin"));
        login->txtPassword->setText(AdminPassword);
        QVERIFY(login->cmdOK_Click());
        QCOMPARE(globalSettings().UserName, QStringLiteral("ADMIN"));
        QVERIFY(globalSettings().IsAdmin);
        QCOMPARE(globalSettings().CompanyCode, QStringLiteral("TavrinERPDemo"));
        QCOMPARE(program.main->PanelText(frmMDIMain::StatusPanel::Company), QStringLiteral("TavrinERPDemo"));
        // Exactly one row is wanted: none would mean the login went unrecorded, two that it was
        // recorded twice.
        QCOMPARE(count(CompanyConnection(),
                       QStringLiteral(
                           "SELECT COUNT(*) FROM tbluserlog WHERE TypeofAction = 'Login' AND LoginName = 'ADMIN'")),
                 1);
        QVERIFY(!program.ended);
    }

    // The marker tells later starts that this server was set up before. If a failed first run left
    // one, the next start would take the missing system database for a lost one instead of simply
    // setting the server up.
    void aFailedFirstRunLeavesNoMarker()
    {
        Program program;
        // Puts a function that throws in place of the one that makes the databases, so the failure
        // comes at a known point and needs no full disk.
        const auto failing = test::installFirstRunDatabases(
            [](db::DatabaseServer &, const QDate &, const FirstRunHooks &) {
                throw db::DbError(db::ErrorKind::DiskFull, QStringLiteral("disk full"));
            });
        // FirstRun is called directly, without the login window, so the test names the server
        // itself first.
        globalSettings().ServerName = program.install.serverName();
        QVERIFY(!FirstRun());
        QVERIFY(!QFile::exists(sys::resourcePath(QString::fromLatin1(FirstRunMarker))));
        // The text of the database error has to reach the user. On a failure the check prints all
        // the messages joined by a bar.
        QVERIFY2(program.messages.texts().contains(QStringLiteral("disk full")),
                 qPrintable(program.messages.texts().join(u'|')));
    }

    // The four companies differ in their active flag and their client. A flag of 0 hides a
    // company, a null flag counts as active, and a company of client WEB1 does not belong to this
    // workstation, so ACME and NULLCO are left.
    void companyListOfThisClient()
    {
        Program program;
        program.prepareServer();
        program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        program.addCompany(QStringLiteral("OLDCO"), QStringLiteral("Old College"), 21, 0);
        program.addCompany(QStringLiteral("NULLCO"), QStringLiteral("Blank Flag School"), 22, QVariant());
        program.addCompany(QStringLiteral("OTHER"), QStringLiteral("Other Client"), 23, 1, QStringLiteral("WEB1"));
        // An empty client file stands for a workstation that has not been given a client yet.
        // Loading the login must fill it with DEFAULT, which is checked below.
        program.install.writeResource(QStringLiteral("CLIENTID.ini"), QString());
        // The remembered company is stored by its ID. 22 is NULLCO, the second entry of the list,
        // so a login that merely picked the first entry would fail the checks below.
        sys::SaveSetting(ProgramName(), QStringLiteral("Settings"), QStringLiteral("DefCompany"), QStringLiteral("22"));

        frmLogin *login = program.loadLogin();
        QVERIFY(login);
        QCOMPARE(sys::ReadWriteTextFile(sys::resourcePath(QStringLiteral("CLIENTID.ini")), true),
                 QStringLiteral("DEFAULT"));
        QStringList names;
        for (int i = 0; i < login->cboCompanyDisp->count(); ++i)
            names << login->cboCompanyDisp->itemText(i);
        QCOMPARE(names, (QStringList{QStringLiteral("Acme School"), QStringLiteral("Blank Flag School")}));
        QCOMPARE(login->cboCompany->currentText(), QStringLiteral("NULLCO"));
        QCOMPARE(shell::app().CompanyCatalog, QStringLiteral("NULLCO"));

        // Insert adds the inactive companies, but still not those of another client: two entries
        // become three. OLDCO takes index 1, where NULLCO stood before, so the selection must
        // follow the company and not its position.
        QTest::keyClick(login->cboCompanyDisp, Qt::Key_Insert);
        QCOMPARE(login->cboCompanyDisp->count(), 3);
        QCOMPARE(login->cboCompany->currentText(), QStringLiteral("NULLCO"));
        QCOMPARE(login->cboCompany->itemText(1), QStringLiteral("OLDCO"));
    }

    // Two new companies whose program was killed while making them: one before it was listed,
    // one after. The start removes the first, keeps the second, and says so in the log.
    void theStartClearsWhatAKilledProgramLeft()
    {
        Program program;
        program.prepareServer();
        program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        db::DatabaseServer &server = program.install.server();
        // Both copies arrive as provisional, the state a killed program leaves behind. The row
        // inserted next for LISTCO is the one difference between them, and it decides which
        // database survives.
        server.copy(QStringLiteral("ACME"), QStringLiteral("HALFCO"), db::Arrival::Provisional);
        server.copy(QStringLiteral("ACME"), QStringLiteral("LISTCO"), db::Arrival::Provisional);
        server.open(QString::fromLatin1(companydb::SystemCatalog))
            ->execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyCode, CompanyName, ApplicationID, "
                                     "ACTIVE, ClientID) VALUES (21, 'LISTCO', 'Listed College', 38, 1, 'DEFAULT')"));

        // An expected message that does not come fails the test, so these two calls are checks as
        // well as filters. They must stand before the login window is loaded, because the clearing
        // and its log lines happen during that load.
        QTest::ignoreMessage(QtInfoMsg,
                             "The database HALFCO, whose company was never listed because the program "
                             "making it stopped, was removed.");
        QTest::ignoreMessage(QtInfoMsg,
                             "The company LISTCO was listed before the program that made it stopped; "
                             "its database was marked complete.");
        frmLogin *login = program.loadLogin();
        QVERIFY(login);
        QVERIFY(!server.exists(QStringLiteral("HALFCO")));
        QVERIFY(server.exists(QStringLiteral("LISTCO")));
        // An empty list shows that both cases were settled: HALFCO by removal, LISTCO by being
        // marked complete. Otherwise the next start would find LISTCO provisional again.
        QCOMPARE(server.provisional(), QStringList());
        // The two entries are ACME and LISTCO.
        QCOMPARE(login->cboCompanyDisp->count(), 2);
    }

    // Closing the login window is its Cancel: the program ends or the window stays.
    void closingTheLoginWindowAsksToEnd()
    {
        Program program;
        program.prepareServer();
        frmLogin *login = program.loadLogin();
        QVERIFY(login);
        login->show();
        // The question is asked inside close(), so its answer has to be waiting before the call.
        // With No the window refuses the close event, and close() returns false.
        program.messages.answer(ui::MsgResult::No);
        QVERIFY(!login->close());
        QVERIFY(login->isVisible());
        QVERIFY(!program.ended);
        program.messages.answer(ui::MsgResult::Yes);
        login->close();
        QVERIFY(program.ended);
        // Two identical texts prove that each attempt to close asked once, and that nothing else
        // was said.
        QCOMPARE(program.messages.texts(),
                 QStringList(2, QStringLiteral("Are you sure you want to cancel the application")));
    }

    void refusedLogins()
    {
        Program program;
        program.prepareServer();
        db::Connection &company = program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        // The last argument, 0, blocks this user. The clerk's password in the cases below is the
        // right one, so the refusal can come from the block alone.
        addUser(company, 10, QStringLiteral("CLERK"), QStringLiteral("pen"), QStringLiteral("OFFICE"), 0);
        // The counts are taken before the first attempt, so that the end of the test can show that
        // no refused login added or removed a user or a group.
        const qint64 users = count(company, QStringLiteral("SELECT COUNT(*) FROM tblUserMaster"));
        const qint64 groups = count(company, QStringLiteral("SELECT COUNT(*) FROM tblUserGroupMaster"));

        struct Case
        {
            QString user;
            QString password;
            QString message;
        };
        // The apostrophe in O'Brien would end an SQL text early if the name were pasted into the
        // statement. The name must be treated like any other unknown user and not bring a database
        // error.
        const QList<Case> cases{
            {QStringLiteral("ADMIN"), QStringLiteral("wrong"),
             QStringLiteral("Application can't log you on. The Password or Username is incorrect")},
            // Typing the stored hash is no password.
            {QStringLiteral("ADMIN"), HashedPassword(AdminPassword),
             QStringLiteral("Application can't log you on. The Password or Username is incorrect")},
            {QStringLiteral("CLERK"), QStringLiteral("pen"),
             QStringLiteral("Administrator blockd the user from logging on the application")},
            {QStringLiteral("NOBODY"), QStringLiteral("x"), QStringLiteral("This user is invalid in this company.")},
            {QStringLiteral("O'Brien"), QStringLiteral("x"), QStringLiteral("This user is invalid in this company.")},
            {QString(), QString(), QStringLiteral("Please Enter a valid user name to log you on")},
        };
        for (const Case &c : cases) {
            program.messages.clear();
            QVERIFY2(!program.logIn(QStringLiteral("Acme School"), c.user, c.password), qPrintable(c.user));
            // value(0) gives an empty text when no message came, so a silent refusal fails this
            // comparison instead of reading past the end of the list.
            QCOMPARE(program.messages.texts().value(0), c.message);
            QVERIFY(globalSettings().UserName.isEmpty());
            // The login window goes after each case, so that nothing typed for one user is left
            // over for the next.
            delete program.login;
        }
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tblUserMaster")), users);
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tblUserGroupMaster")), groups);
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tbluserlog")), 0);
    }

    // With no users and no groups left, the login fills both tables again, but that must not let
    // in the unknown user whose attempt caused it.
    void emptyUserTablesAreSeededAndTheLoginStillRefused()
    {
        Program program;
        program.prepareServer();
        db::Connection &company = program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        company.execute(QStringLiteral("DELETE FROM tblUserMaster"));
        company.execute(QStringLiteral("DELETE FROM tblUserGroupMaster"));

        QVERIFY(!program.logIn(QStringLiteral("Acme School"), QStringLiteral("NOBODY"), QStringLiteral("x")));
        QCOMPARE(program.messages.texts(), QStringList{QStringLiteral("This user is invalid in this company.")});
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tblUserMaster")), 2);
        // The join counts a user only if the GroupID leads to an existing group of the same name.
        // A result of 2 therefore means that both new users are tied to their own groups.
        QCOMPARE(
            count(company,
                  QStringLiteral("SELECT COUNT(*) FROM tblUserMaster u JOIN tblUserGroupMaster g ON g.ID = u.GroupID "
                                 "WHERE u.UserName = g.GroupName")),
            2);
        delete program.login;
        // The new rows have to be usable too: ADMIN gets in with the standard password, so an
        // emptied user table does not lock everyone out.
        QVERIFY(program.logIn(QStringLiteral("Acme School"), QStringLiteral("ADMIN"), AdminPassword));
    }

    void commandLineLogsInWithoutTheWindow()
    {
        Program program;
        program.prepareServer();
        program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        program.addCompany(QStringLiteral("BETA"), QStringLiteral("Beta School"), 21);

        // The text holds the company's ID, the user and the password, parted by <>. 21 is BETA,
        // the second company added, so a login that ignored the ID and took the first company
        // would be noticed.
        const CommandLineLogin wrong = ParseCommandLine(QStringLiteral("21<>ADMIN<>nope"));
        QVERIFY(!LoginFromCommandLine(*program.main, wrong));
        QCOMPARE(program.messages.texts(),
                 QStringList{QStringLiteral("Application can't log you on. The Password or Username is incorrect")});
        // After a refusal the user needs a way on, so the login window comes up with the company
        // from the command line already chosen.
        auto *shown = program.main->findChild<frmLogin *>();
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->cboCompany->currentText(), QStringLiteral("BETA"));
        // Removes the window of the refused attempt, so the next login has to manage without it.
        delete shown;

        const CommandLineLogin right = ParseCommandLine(QStringLiteral("21<>ADMIN<>") + AdminPassword);
        QVERIFY(LoginFromCommandLine(*program.main, right));
        QCOMPARE(globalSettings().CompanyCode, QStringLiteral("BETA"));
        QCOMPARE(globalSettings().UserName, QStringLiteral("ADMIN"));
    }

    void workingDaysHoursAndCostCentres_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("dayAllowed");
        // This date is a Sunday, and the row for Monday adds one day to it. Fixed dates keep the
        // result the same on whatever day the test runs.
        const QDate sunday(2026, 12, 13);
        QTest::newRow("no restriction") << QStringLiteral("0") << sunday << true;
        QTest::newRow("empty") << QString() << sunday << true;
        // A stored list of days ends in 0 as well. There the 0 must not lift the restriction, as
        // it does when it stands alone, so this Sunday is refused.
        QTest::newRow("weekdays only on a Sunday") << QStringLiteral("MONDAY,TUESDAY,0") << sunday << false;
        QTest::newRow("weekdays only on a Monday") << QStringLiteral("MONDAY,TUESDAY,0") << sunday.addDays(1) << true;
    }

    void workingDaysHoursAndCostCentres()
    {
        QFETCH(QString, days);
        QFETCH(QDate, date);
        QFETCH(bool, dayAllowed);
        QCOMPARE(WorkingDayAllowed(days, date), dayAllowed);

        // Hours: from inclusive, to exclusive; equal times allow every hour; a range may cross midnight.
        const QTime nine(9, 0), five(17, 0);
        // With 9:00 to 17:00 the first minute is in, 17:00 itself is out, and so is 8:59.
        QVERIFY(WithinWorkingHours(nine, five, nine));
        QVERIFY(!WithinWorkingHours(nine, five, five));
        QVERIFY(!WithinWorkingHours(nine, five, QTime(8, 59)));
        QVERIFY(WithinWorkingHours(nine, nine, QTime(3, 0)));
        // When the start is later than the end, a time is allowed if it is past the start or
        // before the end. From 22:00 to 6:00, 23:30 passes by the first rule and 5:59 by the
        // second, while 12:00 meets neither.
        QVERIFY(WithinWorkingHours(QTime(22, 0), QTime(6, 0), QTime(23, 30)));
        QVERIFY(WithinWorkingHours(QTime(22, 0), QTime(6, 0), QTime(5, 59)));
        QVERIFY(!WithinWorkingHours(QTime(22, 0), QTime(6, 0), QTime(12, 0)));

        // The stored centres are the ones kept from the user, hence "not in".
        QCOMPARE(CostCentreFilterFor(QStringLiteral("3,5")),
                 std::optional<QString>(QStringLiteral(" where CCID not in (3,5)")));
        // Blanks and a trailing comma are dropped, so this gives the same filter as "3,5". A comma
        // left at the end would make the SQL list invalid.
        QCOMPARE(CostCentreFilterFor(QStringLiteral(" 3 , 5,")),
                 std::optional<QString>(QStringLiteral(" where CCID not in (3,5)")));
        // An optional that holds an empty text means no filter is needed, while an optional
        // without a value means the entry could not be read. Callers must keep the two apart: the
        // first lets the user in, the second refuses. The entry with the bracket, used as it
        // stands, would close the list and add a condition that is true for every row.
        QCOMPARE(CostCentreFilterFor(QString()), std::optional<QString>(QString()));
        // What cannot be read refuses the login instead of widening what the user sees.
        QCOMPARE(CostCentreFilterFor(QStringLiteral("3) or (1=1")), std::optional<QString>());
        QCOMPARE(CostCentreFilterFor(QStringLiteral("3,five")), std::optional<QString>());
    }

    void blockedDayAndHoursRefuseTheLogin()
    {
        Program program;
        program.prepareServer();
        db::Connection &company = program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        addUser(company, 10, QStringLiteral("CLERK"), QStringLiteral("pen"), QStringLiteral("OFFICE"));
        const QDate today = QDate::currentDate();
        // The C locale gives the English day name whatever the language of the computer, and the
        // stored names are in capitals. Naming tomorrow alone makes today a forbidden day whenever
        // the test runs.
        const QString otherDay = QLocale::c().dayName(today.addDays(1).dayOfWeek()).toUpper();
        company.execute(QStringLiteral("UPDATE tblUserMaster SET WorkingDays = ? WHERE UserName = 'CLERK'"),
                        {otherDay + QStringLiteral(",0")});

        // Picking a permitted day in the date box does not get round today's restriction.
        frmLogin *login = program.loadLogin();
        QVERIFY(login);
        login->dtpAppDate->setDate(today.addDays(1));
        login->txtUserName->setCurrentText(QStringLiteral("CLERK"));
        login->txtPassword->setText(QStringLiteral("pen"));
        QVERIFY(!login->cmdOK_Click());
        QCOMPARE(program.messages.texts(), QStringList{QStringLiteral("You are not permitted to work today")});

        // Hours that exclude the present minute, then hours that hold it.
        program.messages.clear();
        // The columns hold a date and a time, but the hours are what counts here, so any date will
        // do. Adding 3600 seconds to 12:00 gives the end, 13:00.
        const QDateTime from(QDate(1900, 1, 1), QTime(12, 0));
        company.execute(
            QStringLiteral(
                "UPDATE tblUserMaster SET WorkingDays = '0', WorkFrom = ?, WorkTo = ? WHERE UserName = 'CLERK'"),
            {from, from.addSecs(3600)});
        // The clock is set to the day shown in the date box, at one minute before the permitted
        // hours. The days were opened again with '0', so the hour is the one thing left to refuse
        // the login.
        sys::setNowForTests(QDateTime(login->dtpAppDate->date(), QTime(11, 59)));
        // The password is typed again for each attempt, so the test does not depend on whether a
        // refusal empties the box.
        login->txtPassword->setText(QStringLiteral("pen"));
        QVERIFY(!login->cmdOK_Click());
        QCOMPARE(program.messages.texts(),
                 QStringList{QStringLiteral("You are permitted to work between 12:00 And 13:00")});

        program.messages.clear();
        // 12:30 lies between 12:00 and 13:00. The same window must now accept the login, so an
        // earlier refusal leaves no lasting block.
        sys::setNowForTests(QDateTime(login->dtpAppDate->date(), QTime(12, 30)));
        login->txtPassword->setText(QStringLiteral("pen"));
        QVERIFY(login->cmdOK_Click());
    }

    // A company whose profile was seen before: the login copies it into the user's settings
    // and takes the financial year and state from it.
    void loginReadsTheCompanyProfile()
    {
        Program program;
        program.prepareServer();
        db::Connection &company = program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        // The financial year has a start but no end, so the login must cope with a null end date
        // and still take over the start.
        company.execute(
            QStringLiteral("UPDATE tblCompanyMaster SET CompanyName = ?, Type = ?, StateOrProvince = ?, "
                           "FyStartDate = ?, FyEndDate = NULL"),
            {QStringLiteral("Acme School"), QStringLiteral("SCHOOL"), QStringLiteral("Kerala"), QDate(2026, 4, 1)});
        // The saved company name marks the profile as one this user has seen before.
        sys::SaveSetting(QStringLiteral("ACME"), QStringLiteral("Settings"), QStringLiteral("CN"),
                         QStringLiteral("Acme School"));

        QVERIFY(program.logIn(QStringLiteral("Acme School"), QStringLiteral("ADMIN"), AdminPassword));
        // The profile is saved in two places: the type is read back under the company's own code,
        // the name under the program's.
        QCOMPARE(sys::GetSetting(QStringLiteral("ACME"), QStringLiteral("Settings"), QStringLiteral("TYPE")),
                 QStringLiteral("SCHOOL"));
        QCOMPARE(sys::GetSetting(ProgramName(), QStringLiteral("Settings"), QStringLiteral("CN")),
                 QStringLiteral("Acme School"));
        // The state was stored as Kerala and is held in capitals in the session.
        QCOMPARE(globalSettings().CompanyState, QStringLiteral("KERALA"));
        QCOMPARE(globalSettings().FinYearStart, QDate(2026, 4, 1));
    }

    void passwordRecoverySetsANewPassword()
    {
        Program program;
        program.prepareServer();
        db::Connection &company = program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        addUser(company, 10, QStringLiteral("CLERK"), QStringLiteral("pen"), QStringLiteral("OFFICE"));
        // The answer is stored as a hash of its capitals, so "kiwi" typed below can match only if
        // the recovery also changes it to capitals. The lowest cost keeps the hashing quick.
        company.execute(
            QStringLiteral("UPDATE tblUserMaster SET HintQuestion = ?, HintAnswer = ? WHERE UserName = 'CLERK'"),
            {QStringLiteral("Pet?"), sys::hashPassword(QStringLiteral("KIWI"), sys::lowestHashCost())});

        frmLogin *login = program.loadLogin();
        QVERIFY(login);
        login->lblforgotPwd_Click();
        // isVisibleTo asks whether the frame would show along with its window, so the check holds
        // even if the login window itself is not on the screen.
        QVERIFY(login->fraForgotPwd->isVisibleTo(login));
        QCOMPARE(login->fraForgotPwd->title(), QStringLiteral("Password recovery : - ACME"));

        // A user without a stored answer cannot be recovered with "None".
        login->cboUserNames->setCurrentIndex(login->cboUserNames->findText(QStringLiteral("ADMIN")));
        QCOMPARE(login->txtHintQuestion->text(), QStringLiteral("No hint Question provided"));
        // "None" is what a user might guess for an answer that was never set. It has to be refused
        // with a message of its own, not compared with an empty field.
        login->txtanswer->setText(QStringLiteral("None"));
        login->txtNewPassword->setText(QStringLiteral("taken"));
        login->txtConfirmNewPassword->setText(QStringLiteral("taken"));
        program.messages.clear();
        QVERIFY(!login->cmdShowPwd_Click());
        QCOMPARE(program.messages.texts(),
                 QStringList{QStringLiteral(
                     "No hint answer is stored for this user. Please ask the administrator to set a new password.")});

        login->cboUserNames->setCurrentIndex(login->cboUserNames->findText(QStringLiteral("CLERK")));
        QCOMPARE(login->txtHintQuestion->text(), QStringLiteral("Pet?"));
        login->txtanswer->setText(QStringLiteral("dog"));
        login->txtNewPassword->setText(QStringLiteral("inkpot"));
        login->txtConfirmNewPassword->setText(QStringLiteral("inkpot"));
        program.messages.clear();
        QVERIFY(!login->cmdShowPwd_Click());
        QCOMPARE(program.messages.texts(),
                 QStringList{QStringLiteral("The answer you have entered is not matching with ")});

        // All three boxes are filled again after the refusal, this time with the right answer in
        // small letters.
        login->txtanswer->setText(QStringLiteral("kiwi"));
        login->txtNewPassword->setText(QStringLiteral("inkpot"));
        login->txtConfirmNewPassword->setText(QStringLiteral("inkpot"));
        QVERIFY(login->cmdShowPwd_Click());
        // The new password was typed as "inkpot" and is checked in capitals, because case does not
        // count in passwords. The next check shows that the change touched the clerk alone and
        // left ADMIN's password as it was.
        QVERIFY(PasswordMatches(company, QStringLiteral("CLERK"), QStringLiteral("INKPOT")));
        QVERIFY(PasswordMatches(company, QStringLiteral("ADMIN"), AdminPassword));
        // Nothing on the window shows a password.
        for (const QLabel *label : login->findChildren<QLabel *>())
            QVERIFY(!label->text().contains(QStringLiteral("inkpot"), Qt::CaseInsensitive));
    }

    void forcedPasswordChangeAtLogin()
    {
        Program program;
        program.prepareServer();
        db::Connection &company = program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        addUser(company, 10, QStringLiteral("CLERK"), QStringLiteral("pen"), QStringLiteral("OFFICE"));
        // There is no WHERE, so ADMIN is marked for a password change as well. This lets the test
        // show that ADMIN is not asked for one, although the mark is set.
        company.execute(QStringLiteral("UPDATE tblUserMaster SET changepwdonlogon = 1"));

        QVERIFY(program.logIn(QStringLiteral("Acme School"), QStringLiteral("ADMIN"), AdminPassword));
        QVERIFY(!program.main->findChild<frmUserPasswordChange *>());

        QVERIFY(program.logIn(QStringLiteral("Acme School"), QStringLiteral("CLERK"), QStringLiteral("pen")));
        auto *change = program.main->findChild<frmUserPasswordChange *>();
        QVERIFY(change && change->isVisible());
        // The old password must be typed by the user and not filled in from the login. Cancel is
        // disabled, so that button offers no way round the change.
        QVERIFY(change->txtOldPassword->text().isEmpty());
        QVERIFY(!change->cmdCancel->isEnabled());
    }

    // Cancel in the shutdown question goes back to the login with the windows still open; a
    // login to another company closes them first and carries nothing of the first company.
    void shutdownCancelThenAnotherCompany()
    {
        Program program;
        program.prepareServer();
        db::Connection &acme = program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        db::Connection &beta = program.addCompany(QStringLiteral("BETA"), QStringLiteral("Beta School"), 21);
        // The two companies get opposite values, so a setting carried over from ACME to BETA would
        // show.
        AppSetting(acme, QStringLiteral("BLNSHOWRECENT"), true, QStringLiteral("1"));
        AppSetting(beta, QStringLiteral("BLNSHOWRECENT"), true, QStringLiteral("0"));

        QVERIFY(program.logIn(QStringLiteral("Acme School"), QStringLiteral("ADMIN"), AdminPassword));
        QVERIFY(globalSettings().ShowRecent);
        // Set by hand, so that the first session holds a filter that the login to BETA has to
        // clear.
        globalSettings().CostCentreFilter = QStringLiteral(" where CCID not in (7)");
        auto *report = new QWidget;
        report->setObjectName(QStringLiteral("rptLedger"));
        program.main->AddChild(report);
        // A QPointer turns null when its widget is destroyed, which lets the test see whether the
        // report is still there without touching a dead object.
        QPointer<QWidget> open = report;

        program.messages.answer(ui::MsgResult::Cancel);
        QVERIFY(!program.main->close());
        QVERIFY(open);
        frmLogin *login = program.main->LoginWindow();
        QVERIFY(login && login->isVisible());
        // Cancel goes back to the login without writing a logout row.
        QCOMPARE(count(acme, QStringLiteral("SELECT COUNT(*) FROM tbluserlog WHERE TypeofAction = 'Logout'")), 0);

        // A window that will not close keeps the user at the login.
        auto *stubborn = new StubbornWindow;
        program.main->AddChild(stubborn);
        login->cboCompanyDisp->setCurrentIndex(login->cboCompanyDisp->findText(QStringLiteral("Beta School")));
        login->txtUserName->setCurrentText(QStringLiteral("ADMIN"));
        login->txtPassword->setText(AdminPassword);
        // The name and password are right, so the window that will not close is what holds the
        // login back. No session may begin while windows of the first company are still open.
        QVERIFY(!login->cmdOK_Click());
        QVERIFY(!SessionActive());
        QVERIFY(open);

        stubborn->refuse = false;
        QVERIFY(login->cmdOK_Click());
        // Closed windows are deleted later, through the event queue, and no event loop runs here.
        // Without this call the report would still exist at the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!open);
        QCOMPARE(globalSettings().CompanyCode, QStringLiteral("BETA"));
        QVERIFY(!globalSettings().ShowRecent);
        QVERIFY(globalSettings().CostCentreFilter.isEmpty());

        // Yes ends the program with the audit row of the logout.
        program.messages.answer(ui::MsgResult::Yes);
        program.main->close();
        QVERIFY(program.ended);
        // The row belongs in BETA, the company in use when the program ended.
        QCOMPARE(count(beta, QStringLiteral("SELECT COUNT(*) FROM tbluserlog WHERE TypeofAction = 'Logout'")), 1);
    }

    void passwordsNeverStoredInClear()
    {
        Program program;
        program.prepareServer();
        db::Connection &company = program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        // Both secrets are unusual enough that finding one among the bytes of a file cannot be
        // chance.
        const QString password = QStringLiteral("Zebra-Secret-77");
        const QString answer = QStringLiteral("Kiwi-Answer-55");

        QVERIFY(program.logIn(QStringLiteral("Acme School"), QStringLiteral("ADMIN"), AdminPassword));
        frmUsers users;
        QVERIFY(users.LoadWindow(0, false));
        users.txtUserName->setText(QStringLiteral("CLERK"));
        users.txtPassword->setText(password);
        users.txtConfirmPassword->setText(password);
        users.cboGroup->setCurrentIndex(users.cboGroup->findText(QStringLiteral("SALES")));
        users.cboHintQuestion->setCurrentIndex(0);
        users.txtHintAnswer->setText(answer);
        QVERIFY(users.cmdSave_Click());

        frmLogin *login = program.loadLogin();
        QVERIFY(login);
        login->cboCompanyDisp->setCurrentIndex(login->cboCompanyDisp->findText(QStringLiteral("Acme School")));
        login->txtUserName->setCurrentText(QStringLiteral("CLERK"));
        // The password is typed in small letters and still accepted, which is why the search below
        // also has to ignore case.
        login->txtPassword->setText(password.toLower());
        // With this box ticked the login remembers something for next time. The last two checks
        // show that it keeps the user's name and no password.
        login->chkpwd->setChecked(true);
        QVERIFY(login->cmdOK_Click());
        QCOMPARE(globalSettings().UserName, QStringLiteral("CLERK"));

        const QStringList secrets{password, answer};
        // Compares the bytes as they are and also with both sides in capitals, so a secret stored
        // in another case is found too.
        const auto holdsSecret = [&secrets](const QByteArray &bytes) {
            for (const QString &secret : secrets)
                if (bytes.contains(secret.toUtf8()) || bytes.toUpper().contains(secret.toUpper().toUtf8()))
                    return true;
            return false;
        };
        // Every file of the installation: the embedded databases, the settings, the trace files.
        QDirIterator files(program.install.folder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        // Subfolders and hidden files are included, and a file that cannot be opened fails the
        // test instead of being passed over.
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!holdsSecret(file.readAll()), qPrintable(file.fileName()));
        }
        // And every text of every table of the company.
        for (const QString &table : company.tables()) {
            // The search of the files cannot see a database kept by a separate server, so the
            // tables are also read through the connection, field by field.
            const db::Recordset rows = company.query(QStringLiteral("SELECT * FROM ") + company.checkedTable(table));
            for (int r = 0; r < rows.recordCount(); ++r)
                for (int f = 0; f < rows.fieldCount(); ++f)
                    QVERIFY2(!holdsSecret(rows.value(r, rows.fieldNames().at(f)).toString().toUtf8()),
                             qPrintable(table));
        }
        QCOMPARE(sys::GetSetting(ProgramName(), QStringLiteral("Settings"), QStringLiteral("USR")),
                 QStringLiteral("CLERK"));
        QVERIFY(sys::GetSetting(ProgramName(), QStringLiteral("Settings"), QStringLiteral("PWD")).isEmpty());
    }
};

TAVRIN_REGISTER_TEST(tst_StartProgram)
#include "tst_startprogram.moc"
