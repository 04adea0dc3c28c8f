/*
 * Checks the work done once a login has been accepted: recording the program version in
 * tblVersionHistory, warning of a local clock that runs ahead, and starting a backup that is due.
 * The version and backup tests open a ShellFixture, prepare rows, options or global settings, make
 * the call, and then read back the table, the saved marker and the messages shown. Before each
 * function, setUp puts recorders in place of the companion launcher and the program end, so
 * nothing is really started or ended and the tests look at m_started and m_ended instead. The
 * clock tests pass both times in and need only scripted messages.
 */
#include "shell/LoginCompletion.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"
#include "shell/Companions.h"
#include "shell/Registry.h"
#include "shell/SettingsStores.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"
#include "platform/sys/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// Serves as the fixture's company code and as the name the marker is saved under; the two must
// agree, or the tests would look at another company's marker.
const QString Company = QStringLiteral("TESTCO");
// A value to put in the marker before a call: finding it unchanged afterwards shows that the
// marker was left alone.
const QString UpgradeDone = QStringLiteral("PexoERP17sep2010");

// A cleared marker reads back as an empty string.
QString upgradeMarker()
{
    return sys::GetSetting(Company, QStringLiteral("Settings"), QStringLiteral("UPDATEINFO"));
}

void setUpgradeMarker(const QString &value)
{
    sys::SaveSetting(Company, QStringLiteral("Settings"), QStringLiteral("UPDATEINFO"), value);
}

// A row left by an earlier login.
void insertHistory(db::Connection &cn, const QString &computer, const QString &key, const QVariant &programVersion,
                   const QVariant &active, const QDate &date = sys::today().addDays(-3))
{
    // The default date, three days back, makes this row older than the one a login stamps today. A
    // null programVersion gives a row that has only the key, and a null active one that carries no
    // mark.
    cn.execute(
        QStringLiteral("INSERT INTO tblVersionHistory (UpdateDate, Application, Version, SystemName,"
                       " ServerName, ProgramVersion, UpdateTime, ActiveVersion) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {date, ProductName(), key, computer, QStringLiteral("OLDSERVER"), programVersion, 1, active});
}

db::Recordset rowsOf(db::Connection &cn, const QString &computer)
{
    return cn.query(QStringLiteral("SELECT * FROM tblVersionHistory WHERE SystemName = ? ORDER BY ID"), {computer});
}

// The computers whose rows are marked active.
QStringList activeComputers(db::Connection &cn)
{
    // Sorted by name, so the expected lists do not depend on the order of the logins. A computer
    // with two marked rows would appear twice and fail the comparison.
    const db::Recordset rs = cn.query(
        QStringLiteral("SELECT SystemName FROM tblVersionHistory WHERE ActiveVersion = 1 ORDER BY SystemName"));
    QStringList computers;
    for (int i = 0; i < rs.recordCount(); ++i)
        computers.append(rs.value(i, QStringLiteral("SystemName")).toString());
    return computers;
}

// Changes only the major number, so one more is newer than the running version and one less is
// older, whatever its minor and revision are.
QString versionWithMajor(int major)
{
    const ProgramVersion running = RunningVersion();
    return ProgramVersion{major, running.minor, running.revision}.text();
}

// One call to the companion launcher, as recorded by setUp.
struct StartedCompanion
{
    QString program;
    QStringList arguments;
};

} // namespace

class LoginCompletionTest : public tavrin::test::TestCase
{
    Q_OBJECT

    QList<StartedCompanion> m_started;
    // Set where the program would have ended; it stays false while the login may go on.
    bool m_ended = false;

protected:
    // The test base takes both back after each function.
    void setUp() override
    {
        m_started.clear();
        m_ended = false;
        // Returning true reports a successful start, which lets RunScheduledBackup succeed without
        // a process.
        setCompanionLauncher([this](const QString &program, const QStringList &arguments) {
            m_started.append({program, arguments});
            return true;
        });
        setProgramEndHandler([this] { m_ended = true; });
    }

private Q_SLOTS:
    void versionKeyIsProductThenMinorThenRevision_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("key");
        // The product is major times minor, 5 * 4 = 20; followed by minor 4 and revision 318 it
        // gives 204318.
        QTest::newRow("5.4.318") << "5.4.318"
                                 << "204318";
        QTest::newRow("5.4.400") << "5.4.400"
                                 << "204400";
        // Product, minor and revision are all 0, and the joined zeros come out as the single
        // number 0.
        QTest::newRow("12.0.0") << "12.0.0"
                                << "0";
        // 6 * 2 = 12, then 2, then 15.
        QTest::newRow("6.2.15") << "6.2.15"
                                << "12215";
    }

    void versionKeyIsProductThenMinorThenRevision()
    {
        QFETCH(QString, version);
        QFETCH(QString, key);
        QCOMPARE(VersionKey(ProgramVersion::parse(version)), key);
    }

    void firstLoginsStampOneRowPerComputerAndMarkIt()
    {
        test::ShellFixture fixture(Company);
        db::Connection &cn = fixture.company();
        const QString key = VersionKey(RunningVersion());
        // A fixed day, so that the stamped UpdateDate can be compared exactly.
        sys::setTodayForTests(QDate(2030, 5, 6));

        QVERIFY(UpdateVersionHistory());
        // The second login with the same computer and version must rewrite the first one's row,
        // not add another.
        QVERIFY(UpdateVersionHistory());

        db::Recordset rs = rowsOf(cn, QStringLiteral("TESTPC"));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.date(QStringLiteral("UpdateDate")), QDate(2030, 5, 6));
        QCOMPARE(rs.text(QStringLiteral("Application")), ProductName());
        QCOMPARE(rs.text(QStringLiteral("Version")), key);
        QCOMPARE(rs.text(QStringLiteral("ProgramVersion")), RunningVersion().text());
        QCOMPARE(rs.text(QStringLiteral("ServerName")), fixture.install.serverName());
        QCOMPARE(rs.integer(QStringLiteral("ActiveVersion")), 1);
        // The date stands still in this test, so UpdateTime is what tells the later write from the
        // earlier; the checks below need it to rise with each login.
        const qint64 firstWrite = rs.integer(QStringLiteral("UpdateTime"));

        // A second computer gets its own row and its own mark; the first keeps its mark.
        globalSettings().ComputerName = QStringLiteral("PC-B");
        QVERIFY(UpdateVersionHistory());
        QCOMPARE(activeComputers(cn), (QStringList{"PC-B", "TESTPC"}));
        QVERIFY(rowsOf(cn, QStringLiteral("PC-B")).integer(QStringLiteral("UpdateTime")) > firstWrite);

        globalSettings().ComputerName = QStringLiteral("TESTPC");
        // The first computer logs in again: its row is reused and gets a higher UpdateTime than
        // PC-B's, and both marks remain.
        QVERIFY(UpdateVersionHistory());
        rs = rowsOf(cn, QStringLiteral("TESTPC"));
        QCOMPARE(rs.recordCount(), 1);
        QVERIFY(rs.integer(QStringLiteral("UpdateTime")) > rowsOf(cn, QStringLiteral("PC-B")).integer("UpdateTime"));
        QCOMPARE(activeComputers(cn), (QStringList{"PC-B", "TESTPC"}));
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    void aComputerIsMarkedOnlyWhenItsRowIsTheNewestOfAll()
    {
        test::ShellFixture fixture(Company);
        db::Connection &cn = fixture.company();
        const QString key = VersionKey(RunningVersion());
        // Dated tomorrow, so the row this login stamps today cannot be the newest. It has no mark
        // itself, which keeps it from showing up among the active computers.
        insertHistory(cn, QStringLiteral("PC-B"), key, RunningVersion().text(), QVariant(), sys::today().addDays(1));
        insertHistory(cn, QStringLiteral("TESTPC"), QStringLiteral("204318"), QStringLiteral("5.4.318"), 1);

        QVERIFY(UpdateVersionHistory());

        // TESTPC loses the mark on its old row, and its new row gets none because PC-B's is newer.
        QCOMPARE(activeComputers(cn), QStringList{});
        // The old row has another version key, so the login adds a row beside it instead of
        // rewriting it.
        QCOMPARE(rowsOf(cn, QStringLiteral("TESTPC")).recordCount(), 2);
    }

    // The key does not rise with the version (5.4.318 gives 204318, 12.0.0 gives 0): the
    // dotted version decides.
    void theActiveVersionDecidesOnTheUpgradeAndTheQuestion_data()
    {
        QTest::addColumn<QVariant>("storedVersion");
        QTest::addColumn<QString>("storedKey");
        // "asks" expects the question about a lower version, "clearsMarker" expects UPDATEINFO to
        // be emptied. A newer stored version asks and keeps the marker, an older one clears it
        // silently, and the same version does neither.
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("clearsMarker");

        const ProgramVersion running = RunningVersion();
        const QString newer = versionWithMajor(running.major + 1);
        const QString older = versionWithMajor(running.major - 1);
        QTest::newRow("newer, the user goes on")
            << QVariant(newer) << VersionKey(ProgramVersion::parse(newer)) << true << false;
        QTest::newRow("older") << QVariant(older) << VersionKey(ProgramVersion::parse(older)) << false << true;
        // Compared by key, this row would look newer than the running program and raise the
        // question.
        QTest::newRow("5.4.318: older although its key is larger")
            << QVariant(QStringLiteral("5.4.318")) << QStringLiteral("204318") << false << true;
        // A null dotted version is taken as older, without a look at the key.
        QTest::newRow("no dotted version: written by an older program")
            << QVariant() << QStringLiteral("204318") << false << true;
        QTest::newRow("the same") << QVariant(running.text()) << VersionKey(running) << false << false;
    }

    void theActiveVersionDecidesOnTheUpgradeAndTheQuestion()
    {
        QFETCH(QVariant, storedVersion);
        QFETCH(QString, storedKey);
        QFETCH(bool, asks);
        QFETCH(bool, clearsMarker);
        test::ShellFixture fixture(Company);
        db::Connection &cn = fixture.company();
        insertHistory(cn, QStringLiteral("PC-OLD"), storedKey, storedVersion, 1);
        setUpgradeMarker(UpgradeDone);
        // The answer must be waiting before the call, since the question is asked inside it.
        if (asks)
            fixture.messages.answer(ui::MsgResult::Yes);

        QVERIFY(UpdateVersionHistory());

        QCOMPARE(fixture.messages.shown().size(), asks ? 1 : 0);
        QCOMPARE(upgradeMarker(), clearsMarker ? QString() : UpgradeDone);
        QVERIFY(!m_ended);
        QCOMPARE(rowsOf(cn, QStringLiteral("TESTPC")).recordCount(), 1);
        // Today's row is the newest, so TESTPC is marked in every case, also after Yes to a newer
        // version. The other computer's mark is not taken away.
        QCOMPARE(activeComputers(cn), (QStringList{"PC-OLD", "TESTPC"}));
    }

    void aDatabaseOfANewerVersionAsksAndNoEndsWithoutStamping()
    {
        test::ShellFixture fixture(Company);
        db::Connection &cn = fixture.company();
        const QString newer = versionWithMajor(RunningVersion().major + 1);
        // The key is not a number and holds an apostrophe: it must pass through the SQL unharmed
        // and appear in the question as stored, while the dotted version alone makes the row
        // newer.
        insertHistory(cn, QStringLiteral("PC-NEW"), QStringLiteral("13O'1"), newer, 1);
        setUpgradeMarker(UpgradeDone);
        fixture.messages.answer(ui::MsgResult::No);

        // False tells the caller that the login must not go on.
        QVERIFY(!UpdateVersionHistory());

        QVERIFY(m_ended);
        QCOMPARE(fixture.messages.shown().size(), 1);
        const test::ShownMessage &question = fixture.messages.shown().constFirst();
        QCOMPARE(question.text,
                 QStringLiteral("Lower version ") + VersionKey(RunningVersion())
                     + QStringLiteral("detected. This database has been modfied for build 13O'1\n"
                                      ". UNABLE TO WORK WITH LOWER VERSIONS. Do you want to continue "
                                      "anyway? "));
        QCOMPARE(question.style, ui::MsgCritical | ui::MsgYesNo);
        // After No the database is as it was found: no row for this computer, the other one's mark
        // in place, and the upgrade marker kept.
        QCOMPARE(rowsOf(cn, QStringLiteral("TESTPC")).recordCount(), 0);
        QCOMPARE(activeComputers(cn), QStringList{"PC-NEW"});
        QCOMPARE(upgradeMarker(), UpgradeDone);
    }

    void rowsOfTheOlderNumberingGo()
    {
        test::ShellFixture fixture(Company);
        db::Connection &cn = fixture.company();
        // 10400 and 104 belong to the older numbering and are deleted. In x10 the digits follow a
        // letter, and 0 and 204318 begin differently, so these three stay.
        for (const char *key : {"10400", "104", "204318", "x10", "0"})
            insertHistory(cn, QStringLiteral("PC-") + QLatin1String(key), QLatin1String(key), QVariant(), QVariant());

        QVERIFY(UpdateVersionHistory());

        // Leaves out TESTPC, whose row the call itself has just stamped. The keys are text, so 0,
        // 204318 and x10 is their text order.
        const db::Recordset rs = cn.query(
            QStringLiteral("SELECT Version FROM tblVersionHistory WHERE SystemName <> ? ORDER BY Version"),
            {QStringLiteral("TESTPC")});
        QStringList kept;
        for (int i = 0; i < rs.recordCount(); ++i)
            kept.append(rs.value(i, QStringLiteral("Version")).toString());
        QCOMPARE(kept, (QStringList{"0", "204318", "x10"}));
    }

    void aMissingTableOrColumnIsAddedWithoutComplaint()
    {
        test::ShellFixture fixture(Company);
        db::Connection &cn = fixture.company();
        cn.execute(QStringLiteral("DROP TABLE tblVersionHistory"));

        // The table is created again on the way, and the same call still stamps its row.
        QVERIFY(UpdateVersionHistory());
        QCOMPARE(rowsOf(cn, QStringLiteral("TESTPC")).recordCount(), 1);

        // A table from before the dotted version was kept.
        db::TableDef old = versionHistoryTable();
        old.columns.removeIf([](const db::ColumnDef &column) { return column.name == "ProgramVersion"; });
        // Without indexes, none can refer to the column just taken out.
        old.indexes.clear();
        cn.execute(QStringLiteral("DROP TABLE tblVersionHistory"));
        QVERIFY(db::createTableIfMissing(cn, old));
        // Gives no UpdateDate, so the column stays null; the check of the active computers below
        // relies on that.
        cn.execute(
            QStringLiteral("INSERT INTO tblVersionHistory (Version, SystemName, ActiveVersion) VALUES (?, ?, ?)"),
            {QStringLiteral("204318"), QStringLiteral("PC-OLD"), 1});
        setUpgradeMarker(UpgradeDone);

        QVERIFY(UpdateVersionHistory());

        // The column is added to the existing table, and PC-OLD's row survives it.
        QVERIFY(cn.hasColumn(QStringLiteral("tblVersionHistory"), QStringLiteral("ProgramVersion")));
        QCOMPARE(rowsOf(cn, QStringLiteral("TESTPC")).text(QStringLiteral("ProgramVersion")), RunningVersion().text());
        // PC-OLD's row has no dotted version, so it counts as older and the marker is cleared.
        QCOMPARE(upgradeMarker(), QString());
        // A row without a date is older than any dated one, on both engines.
        QCOMPARE(activeComputers(cn), (QStringList{"PC-OLD", "TESTPC"}));
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    void theModelCompanyHoldsEveryColumnOfTheTable()
    {
        test::ShellFixture fixture(Company);
        // Compares the program's own definition with the model database, so a column added to only
        // the definition fails here, with its name as the message.
        for (const db::ColumnDef &column : versionHistoryTable().columns)
            QVERIFY2(fixture.company().hasColumn(QStringLiteral("tblVersionHistory"), column.name),
                     qPrintable(column.name));
    }

    void aClosedConnectionIsReportedAndTheLoginGoesOn()
    {
        test::ShellFixture fixture(Company);
        // Every statement on the company now fails, which stands for losing the database in the
        // middle of a login.
        fixture.company().close();

        // Failing to record the version must not keep the user out: the failure is told once, as a
        // warning, and the result is still true.
        QVERIFY(UpdateVersionHistory());

        QCOMPARE(fixture.messages.shown().size(), 1);
        QCOMPARE(fixture.messages.shown().constFirst().icon(), int(ui::MsgExclamation));
        QVERIFY(!m_ended);
    }

    void onlyALocalClockWellAheadIsReported_data()
    {
        QTest::addColumn<QDateTime>("server");
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<int>("minutesAhead"); // -1: nothing said

        const QDateTime noon(QDate(2024, 3, 8), QTime(12, 0));
        const QDateTime beforeMidnight(QDate(2024, 3, 8), QTime(23, 50));
        const QDateTime afterMidnight(QDate(2024, 3, 9), QTime(0, 10));
        QTest::newRow("10 minutes ahead") << noon << noon.addSecs(10 * 60) << -1;
        // The limit itself is still tolerated: 15 minutes say nothing, 16 are reported.
        QTest::newRow("15 minutes ahead") << noon << noon.addSecs(15 * 60) << -1;
        QTest::newRow("16 minutes ahead") << noon << noon.addSecs(16 * 60) << 16;
        QTest::newRow("20 minutes ahead") << noon << noon.addSecs(20 * 60) << 20;
        QTest::newRow("20 minutes behind") << noon << noon.addSecs(-20 * 60) << -1;
        // The dates must count. By time of day alone, 00:10 against 23:50 would be 1420 minutes
        // behind, not 20 ahead.
        QTest::newRow("20 minutes ahead, past midnight") << beforeMidnight << afterMidnight << 20;
        QTest::newRow("20 minutes behind, before midnight") << afterMidnight << beforeMidnight << -1;
        // By time of day alone the difference would be 0; with the dates it is 1440 minutes.
        QTest::newRow("a day ahead at the same hour") << noon << noon.addDays(1) << 24 * 60;
    }

    void onlyALocalClockWellAheadIsReported()
    {
        QFETCH(QDateTime, server);
        QFETCH(QDateTime, local);
        QFETCH(int, minutesAhead);
        test::ScriptedMessages messages;

        // The result tells whether the user was warned; a clock that is behind gives false, like
        // one within the limit.
        QCOMPARE(SyncLocalClock(server, local), minutesAhead >= 0);

        QCOMPARE(messages.shown().size(), minutesAhead >= 0 ? 1 : 0);
        if (minutesAhead >= 0) {
            QCOMPARE(messages.shown().constFirst().style, int(ui::MsgInformation));
            QVERIFY(messages.shown().constFirst().text.contains(
                QStringLiteral("The local clock is %1 minutes ahead").arg(minutesAhead)));
        }
    }

    void theClockMessageShowsBothClocks()
    {
        test::ScriptedMessages messages;
        // From 23:50:05 to 00:12:09 is 22 minutes and 4 seconds, shown as whole minutes. The text
        // uses a 12-hour clock, so 00:12:09 appears as 12:12:09 AM.
        SyncLocalClock(QDateTime(QDate(2024, 3, 8), QTime(23, 50, 5)), QDateTime(QDate(2024, 3, 9), QTime(0, 12, 9)));

        QCOMPARE(messages.texts(),
                 QStringList{"Your local time and Server Time differes. \n"
                             "Server Date & Time : 08-Mar-2024 , 11:50:05 PM\n"
                             "Local Date & Time 09-Mar-2024 , 12:12:09 AM\n"
                             "The local clock is 22 minutes ahead of the server's. Please ask the system "
                             "administrator to correct it."});
    }

    void theBackupStartsWhenItsIntervalHasPassed_data()
    {
        QTest::addColumn<QString>("interval");   // empty: not set
        QTest::addColumn<QString>("backupDate"); // empty: not set
        QTest::addColumn<QDate>("workingDate");
        QTest::addColumn<bool>("serverInstall");
        QTest::addColumn<bool>("starts");

        const QDate march7(2024, 3, 7);
        const QDate march8(2024, 3, 8);
        // From 1 to 8 March is exactly 7 days: the backup is due on the day the interval is full,
        // not the day after.
        QTest::newRow("7 days after") << "7"
                                      << "01/03/2024" << march8 << true << true;
        // Also fixes the reading of the date as day first. Read as 3 January it would be 64 days
        // old, and the backup would start.
        QTest::newRow("6 days after") << "7"
                                      << "01/03/2024" << march7 << true << false;
        QTest::newRow("client install") << "7"
                                        << "01/03/2024" << march8 << false << false;
        // An interval of 0 turns the backup off, however old the last one is; an interval that is
        // not set does the same.
        QTest::newRow("interval 0") << "0"
                                    << "01/03/2000" << march8 << true << false;
        QTest::newRow("interval not set") << ""
                                          << "01/03/2000" << march8 << true << false;
        QTest::newRow("date as dd-MMM-yyyy") << "7"
                                             << "01-Mar-2024" << march8 << true << true;
        // From 2 to 8 March is 6 days, one too few.
        QTest::newRow("date as ISO") << "7"
                                     << "2024-03-02" << march8 << true << false;
        // With an interval but no earlier backup, it is due at once.
        QTest::newRow("never backed up") << "7"
                                         << "" << march8 << true << true;
    }

    void theBackupStartsWhenItsIntervalHasPassed()
    {
        QFETCH(QString, interval);
        QFETCH(QString, backupDate);
        QFETCH(QDate, workingDate);
        QFETCH(bool, serverInstall);
        QFETCH(bool, starts);
        test::ShellFixture fixture(Company);
        db::Connection &cn = fixture.company();
        // The backup program and its folder are both in place, so only the interval, the date and
        // the kind of install decide the outcome.
        writeCompanion(fixture);
        QVERIFY(QDir(fixture.install.folder()).mkpath(QStringLiteral("Backups")));
        setOption(cn, QStringLiteral("intBackupInterval"), interval);
        setOption(cn, QStringLiteral("BackupDate"), backupDate);
        // With no folder chosen, the backup goes to Backups in the program folder, as the argument
        // below shows.
        setOption(cn, QStringLiteral("StrBackupString"), QString());
        // The days are counted to the working date of the login, not to the computer's clock.
        globalSettings().WorkingDate = workingDate;
        globalSettings().IsServerInstall = serverInstall;

        QCOMPARE(RunScheduledBackup(), starts);

        QCOMPARE(m_started.size(), starts ? 1 : 0);
        if (starts) {
            QCOMPARE(m_started.constFirst().program, sys::programFolder() + QStringLiteral("/Sendrik.exe"));
            // The companion gets a single argument of three parts joined by "æ": server name,
            // backup folder and company code.
            QCOMPARE(m_started.constFirst().arguments,
                     QStringList{fixture.install.serverName() + QStringLiteral("æ") + sys::programFolder()
                                 + QStringLiteral("/BackupsæTESTCO")});
        }
        // A backup that is not due is skipped without a word.
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    void theBackupGoesToTheChosenFolderOrNowhere()
    {
        test::ShellFixture fixture(Company);
        db::Connection &cn = fixture.company();
        writeCompanion(fixture);
        QTemporaryDir chosen;
        setOption(cn, QStringLiteral("intBackupInterval"), QStringLiteral("1"));
        // Seven days before the working date, with an interval of 1, so the backup is due in all
        // three calls and only the folder or the program can stop it.
        setOption(cn, QStringLiteral("BackupDate"), QStringLiteral("01/03/2024"));
        setOption(cn, QStringLiteral("StrBackupString"), chosen.path());
        globalSettings().WorkingDate = QDate(2024, 3, 8);

        QVERIFY(RunScheduledBackup());
        QCOMPARE(m_started.size(), 1);
        // The chosen path stands between the two separators, in the place where Backups would be.
        QVERIFY(m_started.constFirst().arguments.constFirst().contains(QStringLiteral("æ") + chosen.path()
                                                                       + QStringLiteral("æ")));

        // Neither the chosen folder nor Backups in the program folder.
        m_started.clear();
        setOption(cn, QStringLiteral("StrBackupString"), chosen.path() + QStringLiteral("/gone"));
        // No folder is left to write to, so nothing starts and the user is told.
        QVERIFY(!RunScheduledBackup());
        QVERIFY(m_started.isEmpty());
        QCOMPARE(fixture.messages.texts(), QStringList{"Backup folder not found"});
        QCOMPARE(fixture.messages.shown().constFirst().style, int(ui::MsgInformation));

        // Without the backup program nothing starts.
        fixture.messages.clear();
        // A folder that exists again, so the missing program is the one thing that stops the
        // backup; unlike a missing folder, this is not reported.
        setOption(cn, QStringLiteral("StrBackupString"), chosen.path());
        QVERIFY(QFile::remove(sys::programFolder() + QStringLiteral("/Sendrik.exe")));
        QVERIFY(!RunScheduledBackup());
        QVERIFY(m_started.isEmpty());
        QVERIFY(fixture.messages.shown().isEmpty());
    }

private:
    static void writeCompanion(test::ShellFixture &fixture)
    {
        // An empty file is enough, because the launcher is replaced and the program is never run.
        // A failing QVERIFY leaves only this helper, not the test that called it.
        QFile companion(fixture.install.folder() + QStringLiteral("/Sendrik.exe"));
        QVERIFY(companion.open(QIODevice::WriteOnly));
    }

    // An empty value removes the option, so its default applies.
    static void setOption(db::Connection &cn, const QString &key, const QString &value)
    {
        // Deleting first also clears what an earlier call in the same test wrote, so setting the
        // folder twice leaves one value.
        cn.execute(QStringLiteral("DELETE FROM tblAppSettings WHERE KeyName = ?"), {key});
        if (!value.isEmpty())
            AppSetting(cn, key, true, value);
    }
};

TAVRIN_REGISTER_TEST(LoginCompletionTest)
#include "tst_logincompletion.moc"
