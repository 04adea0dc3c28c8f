/*
 * Puts companies through real backups and restores on a temporary install and compares the whole
 * contents before and after. The helpers at the top turn a company into a sorted list of text
 * lines, fill it, change it and write unusable backup files; the test functions combine them with
 * scripted answers to messages and file dialogs. Command lines are tested twice, from a table of
 * texts and from what the main program's own menus, login and exit hand to a recording launcher. A
 * test that compares data keeps the state in a string list first, closes the company where a
 * restore needs it closed, then reopens it to compare.
 */
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "companydb/BackupProgram.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/LoginCompletion.h"
#include "shell/SettingsStores.h"
#include "shell/Passwords.h"
#include "shell/frmMDIMain.h"
#include "shell/frmPassword.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace tavrin;
using namespace tavrin::companydb;

// The commandLines table has a BackupTask column, and Qt Test moves column values through its
// metatype system. The macro has to stand outside every namespace, so the type is written with its
// full name in spite of the using directives above.
Q_DECLARE_METATYPE(tavrin::companydb::BackupTask)

namespace {

// Every row of every table, each as one line of its values, so that two states of a company
// compare whole: a restore that loses, adds or alters any row differs.
QStringList contents(db::Connection &cn)
{
    // The result does not depend on the order in which a server hands things out: tables are
    // sorted by name and the lines are sorted again within each table. Two lists are therefore
    // equal when the same rows are there, even if a restore stored them in another order.
    QStringList lines;
    QStringList tables = cn.tables();
    tables.sort(Qt::CaseInsensitive);
    for (const QString &table : tables) {
        // A view's rows come from tables that are read anyway, so listing them would add nothing
        // about the data.
        if (cn.isView(table))
            continue;
        // A table name cannot be bound as a parameter, so it is joined into the statement, and
        // goes through checkedTable first.
        const db::Recordset rs = cn.query(QStringLiteral("SELECT * FROM ") + cn.checkedTable(table));
        QStringList rows;
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList values;
            for (int f = 0; f < rs.fieldCount(); ++f) {
                const QVariant value = rs.row(r).at(size_t(f));
                // A null converts to an empty string, so without the marker a restore that turned
                // nulls into empty texts would go unnoticed. In a table of three columns, 2, 6 and
                // null give 2|6|<null>, while 2, 6 and an empty text give 2|6| with nothing after
                // the last bar.
                values.append(value.isNull() ? QStringLiteral("<null>") : value.toString());
            }
            // The table's name starts the line, so equal values in two tables stay apart. It is
            // lowered because a name that comes back in other letter case is still the same table.
            rows.append(table.toLower() + u':' + values.join(u'|'));
        }
        // The SELECT has no ORDER BY, and SQL then promises no order of rows.
        rows.sort();
        lines += rows;
    }
    return lines;
}

// Rows of several kinds a company holds: texts with quotes and other scripts, dates, nulls.
void addRows(db::Connection &cn)
{
    // The values are bound, not written into the statement, so the apostrophe and the double
    // quotes reach the table as they are and it is the backup that has to carry them.
    cn.execute(QStringLiteral("INSERT INTO tblTemplate (TemplateID, TemplateName) VALUES (?, ?)"),
               {1, QStringLiteral("Transfer certificate of O'Neil, \"Class X\"")});
    cn.execute(QStringLiteral("INSERT INTO tblTemplate (TemplateID, TemplateName) VALUES (?, ?)"),
               {2, QStringLiteral("സ്വഭാവ സർട്ടിഫിക്കറ്റ്")});
    cn.execute(QStringLiteral("INSERT INTO tblStock (StockId, ItemID, Expiry) VALUES (?, ?, ?)"),
               {1, 5, QDate(2026, 3, 31)});
    // Expiry is left out here and given in the row before, so the same column is stored once with
    // a date and once without.
    cn.execute(QStringLiteral("INSERT INTO tblStock (StockId, ItemID) VALUES (?, ?)"), {2, 6});
    shell::AppSetting(cn, QStringLiteral("StrReportSettings"), true, QStringLiteral("1<>2<>3"));
}

// What happens to a company after its backup: some rows go, some change, some come.
void changeRows(db::Connection &cn)
{
    // One change of each sort, so that a restore which merely adds missing rows, or merely
    // overwrites existing ones, is caught. After addRows, template 1 is gone, both stock rows have
    // item 99 instead of 5 and 6, and template 3 is new and must vanish again.
    cn.execute(QStringLiteral("DELETE FROM tblTemplate WHERE TemplateID = 1"));
    cn.execute(QStringLiteral("UPDATE tblStock SET ItemID = 99"));
    cn.execute(QStringLiteral("INSERT INTO tblTemplate (TemplateID, TemplateName) VALUES (3, 'New')"));
}

// Calls BackupCompany directly instead of RunCompanyBackup, which tells the user the outcome. The
// test's list of messages thus stays empty until the restore under test begins. Returns the path
// of the file made.
QString backupOf(test::TestInstall &install, const QString &catalog)
{
    const QString folder = install.folder() + QStringLiteral("/Backups");
    return BackupCompany(install.server(), catalog, folder);
}

// Replaces whatever the file held, which lets a test spoil a good backup in place. QVERIFY returns
// from the function it stands in, so a file that cannot be opened marks the test as failed but
// ends this helper, not its caller.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, the same as one with no bytes in it.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Names the kind of server a foreign backup should seem to come from. Tests pass the kind they are
// not running on.
enum class Made { OnEmbedded, OnPostgres };

// A whole backup as the other kind of server writes it: an embedded server's database file,
// or the start of a PostgreSQL archive (its magic, version and a header of its own).
void otherServersBackup(const QString &path, Made made)
{
    // The length is given because the text has a zero byte inside: taken as a plain C string it
    // would end after 7 bytes instead of 13. With the 500 zeros behind it the file is 513 bytes
    // long.
    if (made == Made::OnPostgres) {
        writeFile(path, QByteArray("PGDMP\x01\x0f\x00\x04\x08\x01\x01\x01", 13) + QByteArray(500, '\0'));
        return;
    }
    const QString name = QStringLiteral("other-server-backup");
    {
        // The connection gets a name of its own so that it does not replace Qt's default
        // connection. The inner block matters too: db and q must be destroyed before
        // removeDatabase, which otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // SQLite writes nothing to a new file until something is stored in it, so the table and
        // its row are what make this a whole database instead of an empty file.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE tblSettings (ID INTEGER PRIMARY KEY, KeyName TEXT)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO tblSettings (ID, KeyName) VALUES (1, 'Kept')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

// Questions and file dialogs come up inside the call under test, so a test queues its answers
// before the call, in the order the questions will be asked. Messages and dialogs have separate
// queues. Whoever adds a question to the program has to add its answer at the right place in these
// queues.
class BackupProgramTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this first and then runs commandLines once for each row. Two ways of
    // separating fields occur, æ and <>. For the backup and restore names the fields are server,
    // mode and catalog, with mode 1 for a backup and 0 for a restore, and a fourth field may
    // follow.
    void commandLines_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<BackupTask>("task");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("catalog");
        QTest::addColumn<QString>("folder");

        // Under this name the order differs: server, folder, catalog, with no mode. The blank in
        // the folder's name must not split the text.
        QTest::newRow("scheduled") << "Sendrik.exe"
                                   << "PC1\\TAVRINæ/srv/backups/daily copyæABC7" << true << BackupTask::Scheduled
                                   << "PC1\\TAVRIN"
                                   << "ABC7"
                                   << "/srv/backups/daily copy";
        // The program's file name decides how the text is read, so a path before it must make no
        // difference. The folder comes back empty because this form does not carry one.
        QTest::newRow("menu backup, started by path")
            << "/opt/tavrin/Halvren.exe"
            << "PC1\\TAVRIN<>1<>ABC7<>3" << true << BackupTask::Backup << "PC1\\TAVRIN"
            << "ABC7"
            << "";
        QTest::newRow("menu restore") << "VoskBackup54.exe"
                                      << "PC1\\TAVRIN<>0<>ABC7<>3" << true << BackupTask::Restore << "PC1\\TAVRIN"
                                      << "ABC7"
                                      << "";
        // Here the text ends after the catalog: the fourth field of the other rows may be missing.
        QTest::newRow("exit backup, æ form") << "VoskBackup54.exe"
                                             << "PC1\\TAVRINæ1æABC7" << true << BackupTask::Backup << "PC1\\TAVRIN"
                                             << "ABC7"
                                             << "";
        QTest::newRow("second exit backup") << "VoskBackup54a.exe"
                                            << "PC1\\TAVRIN<>1<>ABC7<>3" << true << BackupTask::Backup << "PC1\\TAVRIN"
                                            << "ABC7"
                                            << "";
        // The server's name has colons, slashes and an @ of its own, none of which may be taken
        // for the end of a field.
        QTest::newRow("server of the other engine, name in other case")
            << "HALVREN.EXE"
            << "postgresql://tavrin@school:5432<>1<>ABC7<>3" << true << BackupTask::Backup
            << "postgresql://tavrin@school:5432"
            << "ABC7"
            << "";
        QTest::newRow("mode neither backup nor restore") << "Halvren.exe"
                                                         << "PC1<>2<>ABC7<>3" << false << BackupTask::Backup << ""
                                                         << ""
                                                         << "";
        // The catalog becomes the start of the backup's file name, as in ABC7_20261214_230509.bak,
        // so one with ../ in it would lead out of the backup folder. It has to be refused while
        // the text is parsed.
        QTest::newRow("catalog climbing out of the folder")
            << "Halvren.exe"
            << "PC1<>1<>../OrvStartup<>3" << false << BackupTask::Backup << ""
            << ""
            << "";
        QTest::newRow("catalog with SQL") << "Sendrik.exe"
                                          << "PC1æ/tmpæABC7; DROP TABLE x" << false << BackupTask::Scheduled << ""
                                          << ""
                                          << "";
        // Two fields where this name needs three: ABC7 must not be taken for the folder with the
        // catalog left empty.
        QTest::newRow("scheduled without its folder") << "Sendrik.exe"
                                                      << "PC1æABC7" << false << BackupTask::Scheduled << ""
                                                      << ""
                                                      << "";
        QTest::newRow("not one of the names") << "tavrin_companion"
                                              << "PC1<>1<>ABC7<>3" << false << BackupTask::Backup << ""
                                              << ""
                                              << "";
        QTest::newRow("all companies take no arguments") << "Mabrine.exe"
                                                         << "PC1<>1<>ABC7" << false << BackupTask::AllCompanies << ""
                                                         << ""
                                                         << "";
    }

    void commandLines()
    {
        QFETCH(QString, program);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QString error;
        const std::optional<BackupRequest> request = ParseBackupCommand(program, text, &error);
        QCOMPARE(request.has_value(), valid);
        // An error text is given exactly when the request is refused: a refusal without a reason
        // fails here, and so does a reason given along with a request.
        QCOMPARE(error.isEmpty(), valid);
        // For a refused text there is no request to look into; the server, catalog and folder
        // columns of those rows are just filled in to complete the row.
        if (!valid)
            return;
        // QTEST compares with the value of the column named in its second argument, so these names
        // must match those given to addColumn.
        QTEST(request->task, "task");
        QTEST(request->serverName, "server");
        QTEST(request->catalog, "catalog");
        QTEST(request->folder, "folder");
    }

    // Started with no command line, the all-companies program serves the installation's server.
    void allCompaniesServeTheInstallationsServer()
    {
        test::TestInstall install;
        // The file ends with a line break, as a text file edited by hand does, and the server's
        // name must come back without it.
        install.writeResource(QStringLiteral("ServerName.ini"), QStringLiteral("PC1\\TAVRIN\r\n"));
        // A single blank counts as no arguments, just as the empty text does further down.
        const std::optional<BackupRequest> request = ParseBackupCommand(QStringLiteral("Mabrine.exe"),
                                                                        QStringLiteral(" "));
        QVERIFY(request);
        QCOMPARE(request->task, BackupTask::AllCompanies);
        QCOMPARE(request->serverName, QStringLiteral("PC1\\TAVRIN"));

        // Emptying the file takes the server's name away, so the same command now has to fail with
        // a reason instead of giving a request with no server in it.
        install.writeResource(QStringLiteral("ServerName.ini"), QString());
        QString error;
        QVERIFY(!ParseBackupCommand(QStringLiteral("Mabrine.exe"), QString(), &error));
        QVERIFY(error.startsWith(QStringLiteral("The installation names no database server")));
    }

    // The argument texts the main program really writes, read back by the program it starts:
    // the login's due backup, the Backup and Restore menus, and the backups on exit.
    void commandLinesAsTheMainProgramWritesThem()
    {
        test::ShellFixture fixture;
        QList<QPair<QString, QStringList>> starts;
        // Records each start instead of making one and reports true to the caller. The list is
        // captured by reference, so it is declared before the launcher and outlives it.
        const auto launcher = test::installCompanionLauncher([&](const QString &program, const QStringList &arguments) {
            starts.append({QFileInfo(program).fileName(), arguments});
            return true;
        });
        // The Restore menu ends the program. With a handler that does nothing the test process
        // lives on to examine what was started.
        const auto ending = test::installProgramEndHandler([] {});
        // Empty files take the programs' places in the program folder. They are never run, since
        // the launcher above catches the starts.
        for (const QString &name : BackupProgramNames())
            writeFile(sys::programFolder() + u'/' + name, QByteArray());
        shell::globalSettings().IsServerInstall = true;
        shell::globalSettings().IsAdmin = true;
        // The Restore menu asks for this user's password; the text set here must be the one typed
        // into the dialog below.
        shell::SetUserPassword(fixture.company(), QStringLiteral("ADMIN"), QStringLiteral("tulip"));
        shell::globalSettings().UserName = QStringLiteral("ADMIN");
        shell::globalSettings().WorkingDate = sys::today();
        QVERIFY(QDir().mkpath(sys::programFolder() + QStringLiteral("/Backups")));
        // No earlier backup date is on record in a fresh fixture company, so a backup is due at
        // the first asking whatever the interval. This gives the first of the six starts.
        shell::AppSetting(QStringLiteral("intBackupInterval"), true, QStringLiteral("7"));
        shell::AppSetting(QStringLiteral("BLNAUTOBACKUP"), true, QStringLiteral("1"));

        QVERIFY(shell::RunScheduledBackup());
        {
            shell::frmMDIMain window;
            window.show();
            window.MenuItem(QStringLiteral("mnurunbackupZ"))->trigger();
            fixture.messages.answer(ui::MsgResult::Yes);
            // The password dialog is modal, so trigger() does not return while it is open. The
            // timer has to be set before that: it fires inside the dialog's own event loop, finds
            // the dialog as the active modal widget and fills it in.
            QTimer::singleShot(0, [] {
                auto *password = qobject_cast<shell::frmPassword *>(QApplication::activeModalWidget());
                QVERIFY(password);
                QTest::keyClicks(password->txtPassword, QStringLiteral("tulip"));
                QTest::mouseClick(password->cmdOK, Qt::LeftButton);
            });
            window.MenuItem(QStringLiteral("mnucompactZ"))->trigger(); // ends the program
        }
        {
            // A new window for the exit, as the Restore menu has ended the program for the first
            // one. Its single question is answered with Yes, and the close then makes the last
            // three starts.
            shell::frmMDIMain window;
            window.show();
            fixture.messages.answer(ui::MsgResult::Yes);
            QVERIFY(window.close());
        }
        QCOMPARE(fixture.messages.texts().size(), 2); // the restore's and the exit's questions

        const QString server = shell::globalSettings().ServerName;
        // The order counts: the login's due backup, the Backup menu, the Restore menu, then the
        // three backups on exit. Halvren.exe appears three times and serves both tasks, so for
        // that name the mode in its arguments has to tell backup from restore.
        const QList<QPair<QString, BackupTask>> expected{{QStringLiteral("Sendrik.exe"), BackupTask::Scheduled},
                                                         {QStringLiteral("Halvren.exe"), BackupTask::Backup},
                                                         {QStringLiteral("Halvren.exe"), BackupTask::Restore},
                                                         {QStringLiteral("VoskBackup54.exe"), BackupTask::Backup},
                                                         {QStringLiteral("VoskBackup54a.exe"), BackupTask::Backup},
                                                         {QStringLiteral("Halvren.exe"), BackupTask::Backup}};
        QCOMPARE(starts.size(), expected.size());
        for (qsizetype i = 0; i < starts.size(); ++i) {
            QCOMPARE(starts.at(i).first, expected.at(i).first);
            QString error;
            // The arguments were recorded as a list and are joined with blanks into the one text
            // the parser takes.
            const std::optional<BackupRequest> request = ParseBackupCommand(starts.at(i).first,
                                                                            starts.at(i).second.join(u' '), &error);
            QVERIFY2(request, qPrintable(starts.at(i).second.join(u' ') + QStringLiteral(": ") + error));
            QCOMPARE(request->task, expected.at(i).second);
            QCOMPARE(request->serverName, server);
            QCOMPARE(request->catalog, QStringLiteral("TESTCO"));
        }
        // Compared as QDir, not as strings, so that a different spelling of the same folder does
        // not fail the test.
        QCOMPARE(QDir(ParseBackupCommand(QStringLiteral("Sendrik.exe"), starts.first().second.join(u' '))->folder),
                 QDir(sys::programFolder() + QStringLiteral("/Backups")));
    }

    void backupThenRestoreGivesBackEveryRow()
    {
        test::TestInstall install;
        test::ScriptedMessages messages;
        test::ScriptedDialogs dialogs;
        auto cn = install.createModelCompany(QStringLiteral("ABC7"));
        addRows(*cn);
        const QStringList before = contents(*cn);
        // The connection is given up before each run here, because a restore turns away a company
        // that is still open; restoreWaitsForACompanyStillOpen covers that case.
        cn.reset();

        QCOMPARE(RunCompanyBackup(install.server(), QStringLiteral("ABC7")), BackupOutcome::Done);
        // The pattern also fits the names of the copies kept before a restore, so this count of
        // one holds just because no restore has run yet.
        const QFileInfoList files =
            QDir(install.folder() + QStringLiteral("/Backups")).entryInfoList({QStringLiteral("ABC7_*.bak")});
        QCOMPARE(files.size(), 1);
        const QString file = files.first().absoluteFilePath();
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("ABC7 was backed up to %1.").arg(QDir::toNativeSeparators(file))});

        cn = install.server().open(QStringLiteral("ABC7"));
        changeRows(*cn);
        const QStringList changed = contents(*cn);
        // Makes sure the changes really show in contents(). If they did not, the comparison after
        // the restore would pass even when nothing was restored.
        QVERIFY(changed != before);
        cn.reset();

        // The user first thinks better of it: nothing changes.
        dialogs.answer(file);
        messages.answer(ui::MsgResult::No);
        QCOMPARE(RunCompanyRestore(install.server(), QStringLiteral("ABC7")), BackupOutcome::Cancelled);
        cn = install.server().open(QStringLiteral("ABC7"));
        QVERIFY(contents(*cn) != before);
        cn.reset();

        // Drops the messages of the cancelled attempt, so that first() below is the question of
        // this restore.
        messages.clear();
        dialogs.answer(file);
        messages.answer(ui::MsgResult::Yes);
        QCOMPARE(RunCompanyRestore(install.server(), QStringLiteral("ABC7")), BackupOutcome::Done);
        // The second button, No, is the default, so pressing Enter without reading does not
        // replace the company's data.
        QCOMPARE(messages.shown().first().style, ui::MsgYesNo | ui::MsgQuestion | ui::MsgDefaultButton2);
        const QFileInfoList kept = QDir(install.folder() + QStringLiteral("/Backups"))
                                       .entryInfoList({QStringLiteral("ABC7_*_before_restore.bak")});
        QCOMPARE(kept.size(), 1);
        const QString keptFile = kept.first().absoluteFilePath();
        QCOMPARE(messages.texts().last(),
                 QStringLiteral("ABC7 was restored from %1.\nWhat it held before is kept in %2.")
                     .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(keptFile)));
        cn = install.server().open(QStringLiteral("ABC7"));
        QCOMPARE(contents(*cn), before);
        cn.reset();

        // The wrong backup was chosen after all: the work done since comes back whole.
        dialogs.answer(keptFile);
        messages.answer(ui::MsgResult::Yes);
        QCOMPARE(RunCompanyRestore(install.server(), QStringLiteral("ABC7")), BackupOutcome::Done);
        messages.texts();
        // The kept copy was made from the changed company, so restoring it must give that state,
        // without template 1 and with template 3, and not the one in the first backup.
        QCOMPARE(contents(*install.server().open(QStringLiteral("ABC7"))), changed);
    }

    void restoreOfACompanyThatCannotBeKeptFirst_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::newRow("the user stops") << false;
        QTest::newRow("the user restores anyway") << true;
    }

    // Here the keeping copy cannot be written (a file stands where the Backups folder should
    // be), as it cannot for a company too damaged to back up.
    void restoreOfACompanyThatCannotBeKeptFirst()
    {
        QFETCH(bool, goOn);
        test::TestInstall install;
        test::ScriptedMessages messages;
        test::ScriptedDialogs dialogs;
        auto cn = install.createModelCompany(QStringLiteral("ABC7"));
        addRows(*cn);
        const QStringList before = contents(*cn);
        // This backup goes to a folder of its own because the name Backups is needed for the file
        // that blocks the keeping copy.
        const QString file = BackupCompany(install.server(), QStringLiteral("ABC7"),
                                           install.folder() + QStringLiteral("/stick"));
        changeRows(*cn);
        const QStringList changed = contents(*cn);
        cn.reset();
        writeFile(install.folder() + QStringLiteral("/Backups"), QByteArray("in the way"));

        dialogs.answer(file);
        messages.answer(ui::MsgResult::Yes);
        // The second answer is for the extra question that comes when the keeping copy fails. Yes
        // restores without a copy, and No leaves the company as it is.
        messages.answer(goOn ? ui::MsgResult::Yes : ui::MsgResult::No);
        QCOMPARE(RunCompanyRestore(install.server(), QStringLiteral("ABC7")),
                 goOn ? BackupOutcome::Done : BackupOutcome::Cancelled);
        const QStringList texts = messages.texts();
        QVERIFY(
            texts.at(1).startsWith(QStringLiteral("What ABC7 holds now could not be backed up before the restore: ")));
        QCOMPARE(messages.shown().at(1).style, ui::MsgYesNo | ui::MsgExclamation | ui::MsgDefaultButton2);
        // With no copy made, the message has to end after the first sentence and may not claim
        // that the former data is kept somewhere.
        if (goOn)
            QCOMPARE(texts.last(), QStringLiteral("ABC7 was restored from %1.").arg(QDir::toNativeSeparators(file)));
        // Going on gives the state at the backup; stopping leaves the later changes in place.
        QCOMPARE(contents(*install.server().open(QStringLiteral("ABC7"))), goOn ? before : changed);
    }

    void damagedBackupRefusedChangingNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a backup at all") << "text";
        QTest::newRow("a backup cut short") << "truncated";
        QTest::newRow("a backup of the other kind of server") << "other server";
    }

    void damagedBackupRefusedChangingNothing()
    {
        QFETCH(QString, kind);
        test::TestInstall install;
        test::ScriptedMessages messages;
        test::ScriptedDialogs dialogs;
        auto cn = install.createModelCompany(QStringLiteral("ABC7"));
        addRows(*cn);
        // The good backup is older than the changes, so if the program restored anything from a
        // damaged file the contents would differ from those taken after the changes.
        const QString good = backupOf(install, QStringLiteral("ABC7"));
        changeRows(*cn);
        const QStringList before = contents(*cn);
        cn.reset();

        const QString damaged = install.folder() + QStringLiteral("/Backups/ABC7_damaged.bak");
        const QByteArray whole = readFile(good);
        // The %1 stays open here and is filled with the damaged file's path at the comparison,
        // because which text applies depends on the kind of damage and on the server in use.
        QString expected = QStringLiteral("%1 is damaged or is not a backup made by this program. Nothing was "
                                          "restored; ABC7 is as it was.");
        if (kind == QLatin1String("text"))
            writeFile(damaged, QByteArray("Term report, not a backup\n"));
        else if (kind == QLatin1String("truncated"))
            writeFile(damaged, whole.left(whole.size() / 2));
        else if (test::onPostgres()) {
            // The foreign file must come from the kind of server the test is not running on, so a
            // PostgreSQL run gets a SQLite file here and an embedded run gets the archive start in
            // the other branch.
            otherServersBackup(damaged, Made::OnEmbedded);
            expected = QStringLiteral("%1 was made on another kind of database server (embedded, SQLite) than this "
                                      "one (PostgreSQL), which cannot restore it. Nothing was restored; ABC7 is as it "
                                      "was.");
        } else {
            otherServersBackup(damaged, Made::OnPostgres);
            expected = QStringLiteral("%1 was made on another kind of database server (PostgreSQL) than this one "
                                      "(embedded, SQLite), which cannot restore it. Nothing was restored; ABC7 is as "
                                      "it was.");
        }

        dialogs.answer(damaged);
        messages.answer(ui::MsgResult::Yes);
        QCOMPARE(RunCompanyRestore(install.server(), QStringLiteral("ABC7")), BackupOutcome::Failed);
        QCOMPARE(messages.shown().last().icon(), int(ui::MsgCritical));
        QCOMPARE(messages.texts().last(), expected.arg(QDir::toNativeSeparators(damaged)));
        cn = install.server().open(QStringLiteral("ABC7"));
        QCOMPARE(contents(*cn), before);
        // Nor is a copy of the untouched company left beside its backups.
        QCOMPARE(QDir(install.folder() + QStringLiteral("/Backups")).entryList({QStringLiteral("*_before_restore*")}),
                 QStringList());
    }

    // The main program ended itself for a restore: whatever came of it, the restore program
    // starts it again (its login then offers the company last logged in to). A backup leaves
    // the main program running and starts nothing; a main program not in the program folder is
    // told, not passed over in silence.
    void theProgramComesBackAfterARestore_data()
    {
        QTest::addColumn<QString>("task");
        QTest::addColumn<bool>("present");
        // This is the start of the last message, not the whole of it, because paths follow. An
        // empty text means that no message at all may be shown.
        QTest::addColumn<QString>("lastMessage");
        QTest::newRow("restored") << "restore" << true << "ABC7 was restored from";
        QTest::newRow("the user stopped") << "stopped" << true << "";
        QTest::newRow("backed up") << "backup" << true << "ABC7 was backed up to";
        QTest::newRow("program missing") << "restore" << false << "StovalERPv12.exe is not in the program folder";
    }

    void theProgramComesBackAfterARestore()
    {
        QFETCH(QString, task);
        QFETCH(bool, present);
        QFETCH(QString, lastMessage);
        test::TestInstall install;
        test::ScriptedMessages messages;
        test::ScriptedDialogs dialogs;
        auto cn = install.createModelCompany(QStringLiteral("ABC7"));
        addRows(*cn);
        const QStringList before = contents(*cn);
        const QString file = backupOf(install, QStringLiteral("ABC7"));
        changeRows(*cn);
        cn.reset();
        if (present)
            writeFile(sys::programFolder() + QStringLiteral("/StovalERPv12.exe"), QByteArray());
        QStringList started;
        int shownBeforeStart = -1;
        const auto launcher = test::installCompanionLauncher([&](const QString &program, const QStringList &arguments) {
            // With no arguments the join adds nothing, and the entry is the file name with one
            // blank after it. That is why the expected text below ends in a blank.
            started << QFileInfo(program).fileName() + u' ' + arguments.join(u'|');
            // Keeps the number of messages shown at the moment of the start. If it equals the
            // final number, none came after the main program was started again.
            shownBeforeStart = int(messages.shown().size());
            return true;
        });

        const bool restore = task != QLatin1String("backup");
        if (restore) {
            // An empty QVariant stands for a file dialog closed without a choice. The program then
            // asks nothing further, so no answer is queued for that case.
            dialogs.answer(task == QLatin1String("stopped") ? QVariant() : QVariant(file));
            if (task != QLatin1String("stopped"))
                messages.answer(ui::MsgResult::Yes);
        }
        const BackupRequest request{restore ? BackupTask::Restore : BackupTask::Backup, install.serverName(),
                                    QStringLiteral("ABC7"), QString()};
        // The result is 0 in all four rows: a user who stops, or a main program that is missing,
        // does not turn it into a failure.
        QCOMPARE(RunBackupRequest(request), 0);

        QCOMPARE(started, restore && present ? QStringList{QStringLiteral("StovalERPv12.exe ")} : QStringList());
        const QStringList texts = messages.texts();
        if (lastMessage.isEmpty())
            QVERIFY(texts.isEmpty());
        else
            QVERIFY2(!texts.isEmpty() && texts.last().startsWith(lastMessage), qPrintable(texts.join(u'\n')));
        // The program comes back only once the restore has told its outcome.
        if (!started.isEmpty())
            QCOMPARE(shownBeforeStart, int(texts.size()));
        if (task == QLatin1String("restore") && present)
            QCOMPARE(contents(*install.server().open(QStringLiteral("ABC7"))), before);
    }

    // The main program is still closing the company when the restore starts.
    void restoreWaitsForACompanyStillOpen()
    {
        test::TestInstall install;
        test::ScriptedMessages messages;
        test::ScriptedDialogs dialogs;
        // This connection stays open through the whole test, and that is what makes the company
        // count as in use.
        auto cn = install.createModelCompany(QStringLiteral("ABC7"));
        addRows(*cn);
        const QString file = backupOf(install, QStringLiteral("ABC7"));
        changeRows(*cn);
        const QStringList before = contents(*cn);

        dialogs.answer(file);
        messages.answer(ui::MsgResult::Yes);
        // The first answer agrees to the restore, and this one gives up when the program offers to
        // try again. Retry would meet the same open connection.
        messages.answer(ui::MsgResult::Cancel);
        QCOMPARE(RunCompanyRestore(install.server(), QStringLiteral("ABC7")), BackupOutcome::Cancelled);
        QCOMPARE(messages.shown().last().style, ui::MsgRetryCancel | ui::MsgExclamation);
        QVERIFY(messages.texts().last().startsWith(
            QStringLiteral("ABC7 is open in Tavrin on this or another computer. Nothing was restored")));
        QCOMPARE(contents(*cn), before);
    }

    void scheduledBackupRecordsItsDate()
    {
        test::ShellFixture fixture;
        const auto launcher = test::installCompanionLauncher([](const QString &, const QStringList &) { return true; });
        const QString folder = fixture.install.folder() + QStringLiteral("/Backups");
        QVERIFY(QDir().mkpath(folder));
        writeFile(sys::programFolder() + QStringLiteral("/Sendrik.exe"), QByteArray());
        shell::globalSettings().IsServerInstall = true;
        // Fixes the program's date, so the date recorded further down can be compared with a known
        // text. WorkingDate is taken from it on the next line and therefore has to follow.
        sys::setTodayForTests(QDate(2029, 10, 11));
        shell::globalSettings().WorkingDate = sys::today();
        shell::AppSetting(QStringLiteral("intBackupInterval"), true, QStringLiteral("1"));
        // The backup is due because no date is on record yet. The same call at the end of the test
        // must say the opposite, once today's date is recorded.
        QVERIFY(shell::RunScheduledBackup());

        // A backup that cannot be made records nothing.
        QCOMPARE(
            RunScheduledBackup(fixture.install.server(), QStringLiteral("TESTCO"), folder + QStringLiteral("/gone")),
            BackupOutcome::Failed);
        QCOMPARE(fixture.messages.texts(),
                 QStringList{QStringLiteral("The backup folder %1 does not exist. TESTCO was not backed up.")
                                 .arg(QDir::toNativeSeparators(folder + QStringLiteral("/gone")))});
        // The third argument is what comes back when nothing is stored, so reading none shows that
        // the failed backup left no date behind.
        QCOMPARE(shell::AppSetting(QStringLiteral("BackupDate"), false, QStringLiteral("none")),
                 QStringLiteral("none"));

        fixture.messages.clear();
        QCOMPARE(RunScheduledBackup(fixture.install.server(), QStringLiteral("TESTCO"), folder), BackupOutcome::Done);
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("TESTCO_*.bak")});
        QCOMPARE(files.size(), 1);
        QCOMPARE(fixture.messages.texts(),
                 QStringList{QStringLiteral("TESTCO was backed up to %1.")
                                 .arg(QDir::toNativeSeparators(files.first().absoluteFilePath()))});
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgInformation));
        // The date recorded is the program's; the file's name keeps the machine's clock.
        QCOMPARE(shell::AppSetting(QStringLiteral("BackupDate"), false), QStringLiteral("11/10/2029"));
        QVERIFY2(!files.first().fileName().startsWith(QStringLiteral("TESTCO_20291011")),
                 qPrintable(files.first().fileName()));
        // The login reads the date back: a backup made today is not due again today.
        QVERIFY(!shell::RunScheduledBackup());
    }

    // The options' second to fourth folders each get a copy; one out of reach is told of, and
    // the backup in the first folder still counts.
    void scheduledBackupCopiedToTheFurtherFolders()
    {
        test::ShellFixture fixture;
        const QString folder = fixture.install.folder() + QStringLiteral("/Backups");
        const QString second = fixture.install.folder() + QStringLiteral("/usb stick");
        const QString third = fixture.install.folder() + QStringLiteral("/unplugged");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(second));
        shell::AppSetting(QStringLiteral("StrBackupString2"), true, second);
        shell::AppSetting(QStringLiteral("StrBackupString3"), true, third);

        // One copy that could not be made is enough for the outcome Failed, though the backup
        // itself exists and its date is recorded, as the checks below show.
        QCOMPARE(RunScheduledBackup(fixture.install.server(), QStringLiteral("TESTCO"), folder), BackupOutcome::Failed);
        const QStringList made = QDir(folder).entryList({QStringLiteral("TESTCO_*.bak")});
        QCOMPARE(made.size(), 1);
        // The copy has the same file name as the backup, so the two lists can be compared
        // directly.
        QCOMPARE(QDir(second).entryList({QStringLiteral("TESTCO_*.bak")}), made);
        // A folder that is missing, such as an unplugged drive's, must not be created, or the copy
        // would end up on the wrong disk and look like a success.
        QVERIFY(!QFileInfo::exists(third));
        QCOMPARE(fixture.messages.texts(),
                 QStringList{QStringLiteral("TESTCO was backed up to %1.\nCopied to %2.\nNot copied to %3: the folder "
                                            "does not exist or cannot be written.")
                                 .arg(QDir::toNativeSeparators(folder + u'/' + made.first()),
                                      QDir::toNativeSeparators(second + u'/' + made.first()),
                                      QDir::toNativeSeparators(third))});
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        QCOMPARE(shell::AppSetting(QStringLiteral("BackupDate"), false),
                 sys::today().toString(QStringLiteral("dd/MM/yyyy")));
    }

    void backupGoesIntoTheCompanysFolder_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("the folder the options name") << true;
        QTest::newRow("a folder since removed") << false;
    }

    void backupGoesIntoTheCompanysFolder()
    {
        QFETCH(bool, folderExists);
        test::TestInstall install;
        test::ScriptedMessages messages;
        auto cn = install.createModelCompany(QStringLiteral("ABC7"));
        const QString chosen = install.folder() + QStringLiteral("/usb stick");
        if (folderExists)
            QVERIFY(QDir().mkpath(chosen));
        // The setting is written through the company's own connection, as this test has an install
        // but no shell with a company open.
        shell::AppSetting(*cn, QStringLiteral("StrBackupString"), true, chosen);
        cn.reset();
        QCOMPARE(RunCompanyBackup(install.server(), QStringLiteral("ABC7")), BackupOutcome::Done);
        messages.texts();
        // When the folder in the options no longer exists, the backup still succeeds and goes into
        // the install's Backups folder.
        const QString folder = folderExists ? chosen : install.folder() + QStringLiteral("/Backups");
        QCOMPARE(QDir(folder).entryList({QStringLiteral("ABC7_*.bak")}).size(), 1);
    }

    // Backups within the same second, as the exit starts several at once, keep each other.
    void backupsOfOneSecondKeepEachOther()
    {
        test::TestInstall install;
        install.createModelCompany(QStringLiteral("ABC7"));
        const QString folder = install.folder() + QStringLiteral("/Backups");
        // A fixed time gives both calls the same name, ABC7_20261214_230509. The second has to
        // notice that it is taken and add _2 instead of writing over the first.
        const QDateTime when(QDate(2026, 12, 14), QTime(23, 5, 9));
        const QString first = BackupCompany(install.server(), QStringLiteral("ABC7"), folder, when);
        const QString second = BackupCompany(install.server(), QStringLiteral("ABC7"), folder, when);
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("ABC7_20261214_230509.bak"));
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("ABC7_20261214_230509_2.bak"));
        QVERIFY(QFileInfo(first).size() > 0);
    }

    void allCompaniesBackedUpAndRestored()
    {
        test::TestInstall install;
        test::ScriptedMessages messages;
        test::ScriptedDialogs dialogs;
        auto system = install.createSystemDatabase();
        QStringList before;
        for (const QString &code : {QStringLiteral("ABC7"), QStringLiteral("SCHOOL2")}) {
            // The list grows at the end of each round, so its size plus one gives the companies
            // the numbers 1 and 2.
            system->execute(
                QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyCode, CompanyName) VALUES (?, ?, ?)"),
                {before.size() + 1, code, code});
            auto cn = install.createModelCompany(code);
            addRows(*cn);
            // Each company's lines are joined into one text, so entry 0 is ABC7 and entry 1 is
            // SCHOOL2, in the order of the loop.
            before.append(contents(*cn).join(u'\n'));
        }
        system.reset();

        // The program's first question decides the direction: Yes backs up every company, and No,
        // as used further down, goes on to a restore.
        messages.answer(ui::MsgResult::Yes);
        QCOMPARE(RunAllCompanies(install.server()), BackupOutcome::Done);
        const QFileInfoList folders =
            QDir(install.folder() + QStringLiteral("/Backups")).entryInfoList({QStringLiteral("AllCompanies_*")});
        QCOMPARE(folders.size(), 1);
        const QString folder = folders.first().absoluteFilePath();
        QCOMPARE(messages.texts().last(),
                 QStringLiteral("Backed up into %1: ABC7, SCHOOL2.").arg(QDir::toNativeSeparators(folder)));

        QStringList changed;
        for (const QString &code : {QStringLiteral("ABC7"), QStringLiteral("SCHOOL2")}) {
            // The connection closes at the end of each round, which the restore that follows
            // needs.
            auto cn = install.server().open(code);
            changeRows(*cn);
            changed.append(contents(*cn).join(u'\n'));
        }
        // One backup of the set is damaged: the other company is restored, this one kept.
        writeFile(folder + QStringLiteral("/SCHOOL2.bak"), QByteArray("damaged"));

        messages.clear();
        // The order is No to backing up, then the choice of the folder, then Yes to the list of
        // companies found in it.
        messages.answer(ui::MsgResult::No);
        dialogs.answer(folder);
        messages.answer(ui::MsgResult::Yes);
        // One company that could not be restored makes the whole run Failed, even though ABC7 was
        // restored; the last message tells the two apart.
        QCOMPARE(RunAllCompanies(install.server()), BackupOutcome::Failed);
        QCOMPARE(messages.texts().at(1),
                 QStringLiteral("Restore these companies from the backups in %1?\nABC7, SCHOOL2\nEverything entered "
                                "in them since those backups were made is replaced; what they hold now is backed up "
                                "first.")
                     .arg(QDir::toNativeSeparators(folder)));
        const QFileInfoList keptSets =
            QDir(install.folder() + QStringLiteral("/Backups")).entryInfoList({QStringLiteral("BeforeRestore_*")});
        QCOMPARE(keptSets.size(), 1);
        const QString kept = keptSets.first().absoluteFilePath();
        // SCHOOL2 was left untouched, so only ABC7's present data needed keeping.
        QCOMPARE(QDir(kept).entryList(QDir::Files), QStringList{QStringLiteral("ABC7.bak")});
        QCOMPARE(messages.texts().last(),
                 QStringLiteral("Restored: ABC7.\nWhat they held before is kept in %1.\nNot restored:\n%2 is damaged "
                                "or is not a backup made by this program. Nothing was restored; SCHOOL2 is as it was.")
                     .arg(QDir::toNativeSeparators(kept),
                          QDir::toNativeSeparators(folder + QStringLiteral("/SCHOOL2.bak"))));
        QCOMPARE(contents(*install.server().open(QStringLiteral("ABC7"))).join(u'\n'), before.at(0));
        // SCHOOL2 must still hold its later changes, while ABC7 is back at its backup.
        QCOMPARE(contents(*install.server().open(QStringLiteral("SCHOOL2"))).join(u'\n'), changed.at(1));

        // The kept set is itself a set this program restores.
        messages.clear();
        messages.answer(ui::MsgResult::No);
        dialogs.answer(kept);
        messages.answer(ui::MsgResult::Yes);
        QCOMPARE(RunAllCompanies(install.server()), BackupOutcome::Done);
        // Just the start is compared, since the path of a new kept set follows. This set held a
        // single file, so SCHOOL2 is not named.
        QVERIFY(messages.texts().last().startsWith(QStringLiteral("Restored: ABC7.")));
        QCOMPARE(contents(*install.server().open(QStringLiteral("ABC7"))).join(u'\n'), changed.at(0));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so moc's output has to be included here, after the
// class definition it refers to.
TAVRIN_REGISTER_TEST(BackupProgramTest)
#include "tst_backupprogram.moc"
