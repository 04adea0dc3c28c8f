/*
 * Carries out the first-run set-up: it connects to the server, takes a lock there, saves the
 * server name, makes the folders, has the registered routine create the databases and writes a
 * marker file. The marker comes last and only after success, so a set-up that failed runs again at
 * the next start. The lock is held from before the first change until the marker is written, which
 * keeps two set-ups from mixing. One Progress object is passed along the steps and remembers what
 * the window shows. Failures inside these steps arrive as exceptions and end in one handler, which
 * closes the window and tells the user.
 */
#include "FirstRun.h"

#include "AppContext.h"
#include "Connections.h"
#include "ErrorText.h"
#include "InstallSettings.h"
#include "frmInitialize.h"

#include "platform/db/DatabaseServer.h"
#include "platform/db/DbError.h"
#include "platform/db/ServerAddress.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"
#include "platform/sys/TextFiles.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/Messages.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

namespace tavrin::shell {

namespace {

const QString SettingUp = QStringLiteral("Tavrin Mini ERP is setting up components for its first run.....");
const QString Initializing = QStringLiteral("Tavrin Mini ERP is Initializing Database.....");
const QString Templates = QStringLiteral("Tavrin Mini ERP is Initializing Templates Database.....");
const QString Completed = QStringLiteral("Tavrin Mini ERP is Completed Initializing Database.....");
const QString GetReady = QStringLiteral("Get ready to run Tavrin Mini ERP for first time");
const QString CreatingLog = QStringLiteral("Tavrin Mini ERP is Creating Setuplog.....");

// The progress window moved one thing at a time, the bar or the message, as the set-up's
// steps move it.
class Progress
{
public:
    // Public because the set-up also shows, raises and closes it and controls whether the user may
    // close it.
    frmInitialize window;

    // The assignment inside the call stores the new value, so that a later caption() repeats it
    // instead of resetting the bar.
    void value(int value) { window.ShowProgress(m_caption, m_value = value); }
    void caption(const QString &caption) { window.ShowProgress(m_caption = caption, m_value); }

private:
    // Shown if the bar moves before a message is set, as value(0) does in a set-up that did not
    // have to wait.
    QString m_caption = QStringLiteral("****");
    int m_value = 0;
};

// The folders the system keeps its temporary and data files in, made whole: a clean computer
// has none of them.
void createFolders(const db::ServerAddress &server)
{
    const QStringList folders{
        QStringLiteral("Mssql7/QelTemp"),
        QStringLiteral("Mssql7/Data"),
        QStringLiteral("OrvData/QelTemp"),
        QStringLiteral("OrvData/Data"),
    };
    // mkpath creates missing parent folders and succeeds for a folder that exists, so repeating
    // the set-up is no problem here.
    QDir driveC(sys::driveC());
    for (const QString &folder : folders) {
        if (!driveC.mkpath(folder))
            throw db::DbError(db::ErrorKind::ToolFailed,
                              QStringLiteral("Cannot create the folder %1.").arg(driveC.filePath(folder)));
    }
    // The data folder is optional in a server address; an empty one is skipped.
    if (!server.dataFolder.isEmpty() && !QDir().mkpath(server.dataFolder))
        throw db::DbError(db::ErrorKind::ToolFailed,
                          QStringLiteral("Cannot create the folder %1.").arg(server.dataFolder));
}

QString markerText()
{
    // Read once, so that date and time belong to the same moment.
    const QDateTime now = sys::now();
    // The C locale gives English month names whatever the computer's language. With AP in the
    // format, hh counts to twelve, so 15:04:05 becomes 03:04:05 PM.
    const QLocale english = QLocale::c();
    return QStringLiteral("Tavrin Mini ERP DATABASE LOADED SUCCESSFULLY on")
        + english.toString(now.date(), QStringLiteral("dd-MMM-yyyy")) + QStringLiteral(" at ")
        + english.toString(now.time(), QStringLiteral("hh:mm:ss AP")) + QStringLiteral(" on system : ")
        + sys::computerName();
}

// One set-up at a time on a server: a second one waits, showing why, until the first is done
// or the user stops waiting.
bool takeSetupLock(db::DatabaseServer &server, Progress &progress, bool &waited)
{
    const QString lock = QString::fromLatin1(SetupLockName);
    // When the lock is free no window has to appear for waiting.
    if (server.tryLock(lock))
        return true;
    // Tells FirstRun that the marker may have appeared in the meantime.
    waited = true;
    // Closing the window is the user's way to stop waiting, so it is allowed during the wait.
    progress.window.blnNoClose = false;
    progress.window.show();
    progress.caption(QStringLiteral("Tavrin Mini ERP is being set up on this server by another program. "
                                    "Waiting for it to finish....."));
    while (!progress.window.mblnClosed) {
        // A local event loop of 200 ms keeps the window responsive between two tries for the lock.
        QEventLoop pause;
        QTimer::singleShot(200, &pause, &QEventLoop::quit);
        pause.exec();
        // The user may have closed the window during the pause; taking the lock then would go
        // against that choice.
        if (!progress.window.mblnClosed && server.tryLock(lock)) {
            // From here on the set-up is about to run, and the window must not be closed under it.
            progress.window.blnNoClose = true;
            return true;
        }
    }
    ui::MsgBox(QStringLiteral("Tavrin Mini ERP is already being set up on this server by another program. "
                              "Start it again when that set-up has finished."),
               ui::MsgExclamation);
    return false;
}

bool askToReplace(const QString &catalog)
{
    // The second button, No, is the default, so pressing Enter keeps the existing company. Any
    // answer but Yes counts as a refusal.
    return ui::MsgBox(
               QStringLiteral("The company database %1 already exists on this server and may hold work of its own. "
                              "Replace it with a new demo company? Everything in it will be lost.")
                   .arg(catalog),
               ui::MsgYesNo + ui::MsgQuestion + ui::MsgDefaultButton2)
        == ui::MsgResult::Yes;
}

// This program's own connections let go of the databases the set-up may replace; the login
// opens what it needs again.
void closeOwnConnections()
{
    AppContext &context = app();
    for (db::Connection *connection : {context.company.get(), context.system.get()}) {
        // Either connection may not have been created yet.
        if (connection)
            connection->close();
    }
}

bool writeMarker()
{
    const QString marker = sys::resourcePath(QString::fromLatin1(FirstRunMarker));
    // An existing marker is kept with its first date and counts as success.
    if (QFile::exists(marker))
        return true;
    // Kept in a variable because the text holds the time; building it again for the comparison
    // could give another second.
    const QString text = markerText();
    sys::ReadWriteTextFile(marker, false, text, false);
    // Reading the file back is how a failed write is noticed, since the result of the writing call
    // is not used.
    if (sys::ReadWriteTextFile(marker, true) == text)
        return true;
    ui::MsgBox(QStringLiteral("The set-up could not write the file %1, so it will run again at the next start. "
                              "Please let this program write in the folder %2.")
                   .arg(QDir::toNativeSeparators(marker), QDir::toNativeSeparators(QFileInfo(marker).absolutePath())),
               ui::MsgCritical);
    return false;
}

} // namespace

// Returns true only when the marker is in place, whether written here or by another program during
// the wait.
bool FirstRun()
{
    // Held by reference, so ServerName is read below as ConnectSql leaves it.
    GlobalSettings &settings = globalSettings();
    if (!ConnectSql())
        return false;

    // Declared outside the try block so that the handler can still close the window.
    Progress progress;
    progress.window.blnNoClose = true;
    try {
        // Checked before the lock is taken or a folder made, so nothing has changed when no
        // routine is registered.
        if (!firstRunDatabases())
            throw db::DbError(
                db::ErrorKind::InvalidArgument,
                QStringLiteral("This program cannot create its databases: nothing is registered for it."));
        const db::ServerAddress address = db::ServerAddress::parse(settings.ServerName);
        db::DatabaseServer server(address, DatabaseLogin());
        bool waited = false;
        if (!takeSetupLock(server, progress, waited))
            return false;
        // Releases the lock however the block is left, by return or exception. Being declared
        // after server, the guard runs while server still exists, and an error message is shown
        // only once the lock is free.
        const auto unlock = qScopeGuard([&server] { server.unlock(QString::fromLatin1(SetupLockName)); });
        // Another program of this folder finished the set-up while this one waited.
        if (waited && QFile::exists(sys::resourcePath(QString::fromLatin1(FirstRunMarker)))) {
            // The wait had opened the window.
            progress.window.close();
            return true;
        }

        // Saved before any folder or database is touched, so a failure here leaves both as they
        // were.
        if (!sys::SaveSetting(QStringLiteral("TavrinERP2013"), QStringLiteral("Settings"),
                              QStringLiteral("SQLServerName"), settings.ServerName))
            throw db::DbError(
                db::ErrorKind::PermissionDenied,
                QStringLiteral("The set-up could not save its settings in the folder %1, so it has stopped "
                               "and will run again at the next start.")
                    .arg(QDir::toNativeSeparators(sys::configFolder())));

        progress.window.show();
        progress.value(0);
        progress.caption(SettingUp);
        progress.value(20);
        progress.window.raise();

        createFolders(address);
        progress.value(30);
        progress.value(40);
        progress.value(50);
        progress.caption(Initializing);

        // Done before the creating routine runs, as this program's own open connections could make
        // a database count as in use.
        closeOwnConnections();
        FirstRunHooks hooks;
        hooks.mayReplace = askToReplace;
        // Moves the bar as each database is reported: System to 55, Model to 75, Demo to 95.
        // Capturing by reference works because progress outlives the hooks.
        hooks.ready = [&progress](FirstRunDatabase database) {
            switch (database) {
            case FirstRunDatabase::System:
                progress.value(55);
                progress.caption(Initializing);
                break;
            case FirstRunDatabase::Model:
                progress.value(75);
                progress.caption(Templates);
                break;
            case FirstRunDatabase::Demo:
                progress.value(95);
                progress.caption(Completed);
                break;
            }
        };
        // No result is looked at here; only an exception stops the set-up before the marker is
        // written.
        firstRunDatabases()(server, sys::today(), hooks);

        // Written while the lock is held, so a set-up waiting in another program of this
        // folder finds the work done.
        progress.caption(GetReady);
        if (!writeMarker()) {
            progress.window.close();
            return false;
        }
    } catch (const std::exception &error) {
        // No marker: the next start runs the first run again.
        progress.window.close();
        // A database in use gets advice the user can act on; other failures show their own text.
        const auto *dbError = dynamic_cast<const db::DbError *>(&error);
        if (dbError && dbError->kind() == db::ErrorKind::DatabaseInUse) {
            ui::MsgBox(
                QStringLiteral("A database of this installation is in use by another workstation or program, so it "
                               "cannot be replaced now. Close the program there and start again."),
                ui::MsgCritical);
            return false;
        }
        // No company is open yet: there is no link to reopen, only the text to tell.
        ui::MsgBox(ErrorText(error), ui::MsgCritical);
        return false;
    }
    // The try block has ended, so the lock is already released and only the window is left to
    // finish.
    progress.caption(GetReady);
    progress.value(100);
    progress.caption(CreatingLog);
    progress.window.close();
    return true;
}

} // namespace tavrin::shell
