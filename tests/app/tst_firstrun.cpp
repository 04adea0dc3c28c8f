/*
 * Runs the program's first set-up against the test server and checks what it leaves: databases,
 * marker file, questions asked and progress shown. A test builds a Program and reaches the set-up
 * either through loadLogin or by calling FirstRun itself, which needs the server name put in the
 * global settings first. Answers are queued in program.messages before the call, because the
 * questions are asked inside it. What one run leaves on the server and in the program folder is
 * the starting point of the next run in the same test.
 */
#include "ProgramFixture.h"
#include "TestCase.h"
#include "TestMain.h"

#include "companydb/SystemDatabase.h"
#include "shell/AppContext.h"
#include "shell/FirstRun.h"
#include "shell/frmInitialize.h"

#include "platform/db/DatabaseServer.h"
#include "platform/sys/Paths.h"
#include "platform/sys/TextFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTest>
#include <QTimer>

using namespace tavrin;
using namespace tavrin::shell;
using namespace tavrin::test;

namespace {

const QString Demo = QString::fromLatin1(companydb::DemoCatalog);
// Compared whole with the text shown, so a change of wording in the program must be repeated here.
const QString ReplaceDemo = QStringLiteral(
    "The company database TavrinERPDemo already exists on this server and may hold "
    "work of its own. Replace it with a new demo company? Everything in it will be lost.");

// Worked out on each call rather than once, so that it follows the program folder in use when a
// test moves to a second one.
QString markerPath()
{
    return sys::resourcePath(QString::fromLatin1(FirstRunMarker));
}

// FirstRun hands out no pointer to its window, so it is looked up among the application's
// top-level widgets. Null when none is visible.
frmInitialize *visibleProgress()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *progress = qobject_cast<frmInitialize *>(widget); progress && progress->isVisible())
            return progress;
    }
    return nullptr;
}

// Every state the progress window shows, in order: its message and bar value each time one
// of them changes.
class ProgressRecorder : public QObject
{
public:
    ProgressRecorder()
    {
        // With interval 0 the timer fires whenever the event loop has dealt with its pending
        // events. A state is therefore recorded only if the set-up lets events run while it holds.
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (frmInitialize *progress = visibleProgress()) {
                // Caption and bar value make one text, so a change of either counts as a new
                // state: "****" at 0 becomes "**** | 0".
                const QString state = progress->lblCAption->text() + QStringLiteral(" | ")
                    + QString::number(progress->prg->value());
                // Only a repeat of the last state is dropped; one that came back later would be
                // listed again.
                if (states.isEmpty() || states.last() != state)
                    states.append(state);
            }
        });
        m_timer.start();
    }
    QStringList states;

private:
    QTimer m_timer;
};

// Zero means the catalog was made afresh or never held that user. The connection is a temporary
// that goes at the end of the statement, so a check keeps no hold of its own on the catalog.
qint64 usersNamed(db::DatabaseServer &server, const QString &catalog, const QString &name)
{
    return count(*server.open(catalog), QStringLiteral("SELECT COUNT(*) FROM tblUserMaster WHERE UserName = ?"),
                 {name});
}

} // namespace

class tst_FirstRun : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Deleting the marker to set up again, or a second program folder on the same server,
    // must not throw away what the office did in the demo company.
    void aRepeatedFirstRunKeepsTheDemoUnlessTheUserSaysYes_data()
    {
        // otherFolder chooses how the marker comes to be missing, replace which answer the
        // question gets.
        QTest::addColumn<bool>("otherFolder");
        QTest::addColumn<bool>("replace");
        QTest::newRow("marker deleted, No") << false << false;
        QTest::newRow("marker deleted, Yes") << false << true;
        QTest::newRow("another program folder, No") << true << false;
    }

    // The first set-up makes the demo and CLERK is added as the office's work. After the second
    // set-up, CLERK is still there only if the demo was kept.
    void aRepeatedFirstRunKeepsTheDemoUnlessTheUserSaysYes()
    {
        QFETCH(bool, otherFolder);
        QFETCH(bool, replace);
        Program program;
        QVERIFY(program.loadLogin());
        QVERIFY(program.messages.texts().isEmpty());
        // loadLogin makes a new window each time and only overwrites the pointer, so the old one
        // is deleted here.
        delete program.login;
        addUser(*program.install.server().open(Demo), 50, QStringLiteral("CLERK"), QStringLiteral("pen"),
                QStringLiteral("OFFICE"));

        // Declared outside the branch so that the second folder lasts until the end of the test.
        std::unique_ptr<TestInstall> folder;
        if (otherFolder) {
            const QString driveC = program.install.folder() + QStringLiteral("/drive_c");
            folder = std::make_unique<TestInstall>();
            // The same server: on the embedded engine the same data folder.
            qputenv("TAVRIN_DRIVE_C", driveC.toUtf8());
            // The second folder names the first one's server but has no marker, so the program
            // takes this for a first run and meets the existing demo.
            folder->writeResource(QStringLiteral("ServerName.ini"), program.install.serverName());
        } else {
            QVERIFY(QFile::remove(markerPath()));
        }
        program.messages.answer(replace ? ui::MsgResult::Yes : ui::MsgResult::No);
        QVERIFY(program.loadLogin());
        QCOMPARE(program.messages.texts(), QStringList{ReplaceDemo});
        // The marker is written after No as well: keeping the demo still completes the set-up.
        QVERIFY(QFile::exists(markerPath()));
        QCOMPARE(usersNamed(program.install.server(), Demo, QStringLiteral("CLERK")), replace ? 0 : 1);
        QCOMPARE(usersNamed(program.install.server(), Demo, QStringLiteral("ADMIN")), 1);
        auto system = program.install.server().open(QString::fromLatin1(companydb::SystemCatalog));
        // A second set-up must not list the demo twice, whichever answer was given.
        QCOMPARE(count(*system, QStringLiteral("SELECT COUNT(*) FROM tblCompany WHERE CompanyCode = ?"), {Demo}), 1);
        QCOMPARE(program.login->cboCompany->currentText(), Demo);
        delete program.login;
        // The second folder is destroyed before Program's destructor releases the connections, so
        // the shared one is dropped here.
        shell::app().system.reset();
    }

    // Yes while another workstation works in the demo: it is not replaced under that user, and
    // the clerk is told why in plain words, not in the engine's.
    void aDemoInUseElsewhereIsNotReplaced()
    {
        Program program;
        QVERIFY(program.loadLogin());
        delete program.login;
        // Without this the program's own connection would still be open, and the one opened below
        // would not be the only other user.
        shell::app().system.reset();
        addUser(*program.install.server().open(Demo), 50, QStringLiteral("CLERK"), QStringLiteral("pen"),
                QStringLiteral("OFFICE"));
        // Held until the end of the test, so the demo is in use throughout the set-up that wants
        // to replace it.
        auto otherWorkstation = program.install.server().open(Demo);

        QVERIFY(QFile::remove(markerPath()));
        program.messages.answer(ui::MsgResult::Yes);
        // The result is left unchecked; the messages tell the outcome. login is set before the
        // window loads, so it can be deleted below even if loading fails.
        program.loadLogin();
        const QStringList texts = program.messages.texts();
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.at(0), ReplaceDemo);
        QCOMPARE(texts.at(1),
                 QStringLiteral("A database of this installation is in use by another workstation or program, so "
                                "it cannot be replaced now. Close the program there and start again."));
        // With no marker, the next start tries the set-up again.
        QVERIFY(!QFile::exists(markerPath()));
        QCOMPARE(usersNamed(program.install.server(), Demo, QStringLiteral("CLERK")), 1);
        delete program.login;
        shell::app().system.reset();
    }

    void theProgressShowsEachStep()
    {
        const QString settingUp = QStringLiteral("Tavrin Mini ERP is setting up components for its first run.....");
        const QString initializing = QStringLiteral("Tavrin Mini ERP is Initializing Database.....");
        const QString templates = QStringLiteral("Tavrin Mini ERP is Initializing Templates Database.....");
        const QString completed = QStringLiteral("Tavrin Mini ERP is Completed Initializing Database.....");
        const QString getReady = QStringLiteral("Get ready to run Tavrin Mini ERP for first time");
        const QString creatingLog = QStringLiteral("Tavrin Mini ERP is Creating Setuplog.....");
        const auto state = [](const QString &caption, int value) {
            return caption + QStringLiteral(" | ") + QString::number(value);
        };
        // Each entry differs from the one before in caption or value, never in both, because the
        // recorder sees every change that events run between. The caption changes at 50, for
        // instance, before the bar moves to 55.
        QStringList expected{state(QStringLiteral("****"), 0),
                             state(settingUp, 0),
                             state(settingUp, 20),
                             state(settingUp, 30),
                             state(settingUp, 40),
                             state(settingUp, 50),
                             state(initializing, 50),
                             state(initializing, 55),
                             state(initializing, 75),
                             state(templates, 75),
                             state(templates, 95),
                             state(completed, 95),
                             state(getReady, 95),
                             state(getReady, 100),
                             state(creatingLog, 100)};

        Program program;
        {
            // The block ends this recorder before the second run, which gets a fresh one with an
            // empty list.
            ProgressRecorder recorder;
            globalSettings().ServerName = program.install.serverName();
            QVERIFY(FirstRun());
            QCOMPARE(recorder.states, expected);
        }
        // Again with the system database in place: its step is not shown.
        QVERIFY(QFile::remove(markerPath()));
        // Index 7 is the initializing caption at 55, so the second run goes from 50 straight to 75
        // under that caption.
        expected.removeAt(7);
        ProgressRecorder recorder;
        program.messages.answer(ui::MsgResult::No);
        QVERIFY(FirstRun());
        QCOMPARE(program.messages.texts(), QStringList{ReplaceDemo});
        QCOMPARE(recorder.states, expected);
        QVERIFY(!visibleProgress());
    }

    // A killed set-up leaves half-made databases: the next one makes them again instead of
    // failing at every start. On PostgreSQL the system database may even lack its text type.
    void halfMadeDatabasesAreMadeAgain()
    {
        Program program;
        db::DatabaseServer &server = program.install.server();
        const QString system = QString::fromLatin1(companydb::SystemCatalog);
        if (onPostgres()) {
            // The prefix is cleared because the connection goes to the server's own "postgres"
            // database. The new database's name still comes from the unchanged address, so it
            // carries the prefix.
            db::ServerAddress bare = program.install.address();
            bare.databasePrefix.clear();
            db::Connection maintenance(bare, QStringLiteral("postgres"), program.install.credentials());
            maintenance.open();
            maintenance.execute(QStringLiteral("CREATE DATABASE ") + program.install.address().databaseName(system));
        } else {
            // An empty file is a valid SQLite database without tables. Its folder may not exist
            // yet, and opening a file does not make one.
            QDir().mkpath(program.install.address().dataFolder);
            QFile empty(program.install.address().sqliteFile(system));
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        server.create(Demo); // a demo that never got its tables: nothing to keep, no question
        // A leftover under the set-up's working name, which must be gone once the set-up has
        // finished.
        server.create(Demo + QStringLiteral("_setup"));

        QVERIFY(program.loadLogin());
        QVERIFY2(program.messages.texts().isEmpty(), qPrintable(program.messages.texts().join(u'\n')));
        QVERIFY(QFile::exists(markerPath()));
        QCOMPARE(program.login->cboCompany->currentText(), Demo);
        QCOMPARE(usersNamed(server, Demo, QStringLiteral("ADMIN")), 1);
        QVERIFY(!server.exists(Demo + QStringLiteral("_setup")));
        delete program.login;
        shell::app().system.reset();
    }

    // A second set-up on the same server, from this folder or another, waits for the first.
    void aSecondSetUpWaitsForTheFirst_data()
    {
        QTest::addColumn<QString>("firstOne");
        QTest::newRow("first one ends elsewhere") << QStringLiteral("ends");
        QTest::newRow("first one finished this folder") << QStringLiteral("finished");
        QTest::newRow("user stops waiting") << QStringLiteral("given up");
    }

    // A lock released with no marker leaves this run to build the demo. A marker written meanwhile
    // lets it succeed without building, and closing the window makes it return false with nothing
    // built.
    void aSecondSetUpWaitsForTheFirst()
    {
        QFETCH(QString, firstOne);
        Program program;
        globalSettings().ServerName = program.install.serverName();
        // A separate server object takes the lock, as another program would.
        db::DatabaseServer running(program.install.address(), program.install.credentials());
        QVERIFY(running.tryLock(QString::fromLatin1(SetupLockName)));
        bool sawWaiting = false;
        // Fires inside the FirstRun call below, which must handle events while it waits. The delay
        // gives the window time to show that it is waiting.
        QTimer::singleShot(400, [&] {
            frmInitialize *progress = visibleProgress();
            sawWaiting = progress && progress->lblCAption->text().contains(QStringLiteral("Waiting"));
            if (firstOne == u"given up" && progress)
                QTest::mouseClick(progress->cmdClose, Qt::LeftButton);
            // Written before the lock is released, so the waiting run finds the marker as soon as
            // it can go on.
            if (firstOne == u"finished")
                sys::ReadWriteTextFile(markerPath(), false, QStringLiteral("set up by the other one"), false);
            running.unlock(QString::fromLatin1(SetupLockName));
        });

        const bool done = FirstRun();
        QVERIFY(sawWaiting);
        QCOMPARE(done, firstOne != u"given up");
        const bool built = program.install.server().exists(Demo);
        // In the "finished" row the other set-up is only a marker file, so no demo exists there
        // either.
        QCOMPARE(built, firstOne == u"ends");
        if (firstOne == u"given up") {
            QCOMPARE(
                program.messages.texts(),
                QStringList{QStringLiteral("Tavrin Mini ERP is already being set up on this server by another program. "
                                           "Start it again when that set-up has finished.")});
            QVERIFY(!QFile::exists(markerPath()));
        } else {
            QVERIFY(program.messages.texts().isEmpty());
            QVERIFY(QFile::exists(markerPath()));
        }
    }

    // A marker or setting that cannot be written is said, and leaves the set-up to run again.
    void filesThatCannotBeWrittenAreAnError_data()
    {
        QTest::addColumn<bool>("marker");
        QTest::newRow("marker") << true;
        QTest::newRow("settings") << false;
    }

    void filesThatCannotBeWrittenAreAnError()
    {
        QFETCH(bool, marker);
        Program program;
        globalSettings().ServerName = program.install.serverName();
        // Unwritable even for an administrator: a link into a folder that does not exist, a
        // settings folder beneath a plain file.
        const QString nowhere = program.install.folder() + QStringLiteral("/no-such-folder");
        if (marker) {
            // Writing through the link would have to create a file in a missing folder, which
            // fails whatever the user's rights.
            QVERIFY(QFile::link(nowhere + QStringLiteral("/dblogv12.txt"), markerPath()));
        } else {
            // The same path is now a plain file, so no config folder can be made beneath it.
            QFile plain(nowhere);
            QVERIFY(plain.open(QIODevice::WriteOnly));
            qputenv("TAVRIN_CONFIG", (nowhere + QStringLiteral("/config")).toUtf8());
        }
        QVERIFY(!FirstRun());
        QCOMPARE(program.messages.shown().size(), 1);
        QCOMPARE(program.messages.shown().first().icon(), int(ui::MsgCritical));
        // The message must name what could not be written: the marker's file name, or the path
        // that blocks the settings folder.
        QVERIFY2(program.messages.texts().first().contains(marker ? QStringLiteral("dblogv12.txt")
                                                                  : QDir::toNativeSeparators(nowhere)),
                 qPrintable(program.messages.texts().first()));
        // Checked in both rows: a failure to write the settings must not leave a marker that would
        // stop the next set-up.
        QVERIFY(sys::ReadWriteTextFile(markerPath(), true).isEmpty());
    }

    // The program's end with connections still held closes them while QtSql is still there.
    void releasingTheConnectionsLeavesNoneRegistered()
    {
        Program program;
        // The marker is put in place beforehand, so loading the login opens the system database
        // without a set-up.
        program.prepareServer();
        program.addCompany(QStringLiteral("ACME"), QStringLiteral("Acme School"), 20);
        QVERIFY(program.loadLogin());
        QVERIFY(shell::app().system && shell::app().system->isOpen());
        const QStringList before = QSqlDatabase::connectionNames();
        releaseConnections();
        QVERIFY(!shell::app().system);
        // Fewer names, not none, are asked for, since the fixture still holds its own connection
        // to ACME.
        QVERIFY(QSqlDatabase::connectionNames().size() < before.size());
        delete program.login;
    }
};

TAVRIN_REGISTER_TEST(tst_FirstRun)
#include "tst_firstrun.moc"
