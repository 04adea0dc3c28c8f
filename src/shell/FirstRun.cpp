#include "FirstRun.h"

#include "AppContext.h"
#include "Connections.h"
#include "InstallSettings.h"
#include "frmInitialize.h"

#include "platform/db/DatabaseServer.h"
#include "platform/db/DbError.h"
#include "platform/db/ServerAddress.h"
#include "platform/sys/Paths.h"
#include "platform/sys/TextFiles.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/Messages.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>

namespace tavrin::shell {

namespace {

FirstRunDatabases &databasesBuilder()
{
    static FirstRunDatabases builder;
    return builder;
}

// The folders the system keeps its temporary and data files in, made whole: a clean computer
// has none of them.
void createFolders(const db::ServerAddress &server)
{
    const QStringList folders{
        QStringLiteral("Mssql7/QelTemp"), QStringLiteral("Mssql7/Data"),
        QStringLiteral("OrvData/QelTemp"), QStringLiteral("OrvData/Data"),
    };
    QDir driveC(sys::driveC());
    for (const QString &folder : folders) {
        if (!driveC.mkpath(folder))
            throw db::DbError(db::ErrorKind::ToolFailed, QStringLiteral("Cannot create the folder %1.").arg(driveC.filePath(folder)));
    }
    if (server.engine == db::Engine::Sqlite && !QDir().mkpath(server.dataFolder))
        throw db::DbError(db::ErrorKind::ToolFailed, QStringLiteral("Cannot create the folder %1.").arg(server.dataFolder));
}

QString markerText()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale english = QLocale::c();
    return QStringLiteral("Tavrin Mini ERP DATABASE LOADED SUCCESSFULLY on") + english.toString(now.date(), QStringLiteral("dd-MMM-yyyy"))
        + QStringLiteral(" at ") + english.toString(now.time(), QStringLiteral("hh:mm:ss AP"))
        + QStringLiteral(" on system : ") + sys::computerName();
}

} // namespace

void setFirstRunDatabases(FirstRunDatabases builder)
{
    databasesBuilder() = std::move(builder);
}

bool FirstRun()
{
    GlobalSettings &settings = globalSettings();
    if (!ConnectSql())
        return false;
    sys::SaveSetting(QStringLiteral("TavrinERP2013"), QStringLiteral("Settings"), QStringLiteral("SQLServerName"),
                     settings.ServerName);

    frmInitialize progress;
    progress.blnNoClose = true;
    progress.show();
    progress.ShowProgress(QStringLiteral("Tavrin Mini ERP is setting up components for its first run....."), 0);
    progress.ShowProgress(QStringLiteral("Tavrin Mini ERP is setting up components for its first run....."), 20);
    progress.raise();
    try {
        if (!databasesBuilder())
            throw db::DbError(db::ErrorKind::InvalidArgument,
                              QStringLiteral("This program cannot create its databases: nothing is registered for it."));
        const db::ServerAddress address = db::ServerAddress::parse(settings.ServerName);
        createFolders(address);
        progress.ShowProgress(QStringLiteral("Tavrin Mini ERP is Initializing Database....."), 50);
        db::DatabaseServer server(address, DatabaseLogin());
        progress.ShowProgress(QStringLiteral("Tavrin Mini ERP is Initializing Templates Database....."), 75);
        databasesBuilder()(server, QDate::currentDate());
        progress.ShowProgress(QStringLiteral("Tavrin Mini ERP is Completed Initializing Database....."), 95);
    } catch (const std::exception &error) {
        // No marker: the next start runs the first run again.
        progress.close();
        const auto *dbError = dynamic_cast<const db::DbError *>(&error);
        ui::MsgBox(dbError ? dbError->message() : QString::fromLocal8Bit(error.what()), ui::MsgCritical);
        return false;
    }
    progress.ShowProgress(QStringLiteral("Get ready to run Tavrin Mini ERP for first time"), 95);
    const QString marker = sys::resourcePath(QString::fromLatin1(FirstRunMarker));
    if (!QFile::exists(marker))
        sys::ReadWriteTextFile(marker, false, markerText(), false);
    progress.ShowProgress(QStringLiteral("Tavrin Mini ERP is Creating Setuplog....."), 100);
    progress.close();
    return true;
}

} // namespace tavrin::shell
