#include "DatabaseServer.h"

#include "Connection.h"
#include "DbError.h"
#include "ReportReader.h"
#include "ServerFiles.h"
#include "Steps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <optional>

// Restoring and copying whole databases so that a program killed at any point leaves either
// the old database or the new one under the catalog's name, and recovering what such a
// program left at the next start.
namespace tavrin::db {

namespace {

using files::ExclusiveHold;
using files::removeSqliteFiles;
using files::replaceFile;
using files::temporaryName;

// What marks an embedded database as provisional: its header's application id ("TVNP").
constexpr qint32 ProvisionalId = 0x54564E50;
// And a server database: its comment, which stays with it through a rename.
constexpr char ProvisionalComment[] = "tavrin: provisional";
// The dump a server copy of a database in use goes through, among the computer's temporary files.
constexpr char DumpPrefix[] = "tavrin-";

// On the server the new database is made under one name and the old one set aside under
// another while the new one takes its place; a catalog never ends in either.
QString stagedCatalog(const QString &catalog)
{
    return catalog + QStringLiteral("_staged");
}

QString replacedCatalog(const QString &catalog)
{
    return catalog + QStringLiteral("_replaced");
}

QString switchLockName(const QString &catalog)
{
    return QStringLiteral("Switch_") + catalog.toLower();
}

void logDone(const QStringList &lines)
{
    for (const QString &line : lines)
        qInfo("%s", qPrintable(line));
}

// A consistent snapshot of an open database written into a new file, page by page through
// SQLite's backup interface: what VACUUM INTO gives, without rebuilding every table and index
// on the way, which made a new company cost several times what its pages take to copy.
void copySqlitePages(Connection &source, const QString &target)
{
    const QVariant handle = source.database().driver()->handle();
    sqlite3 *from = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
    if (!from)
        throw DbError(ErrorKind::ConnectionLost,
                      QStringLiteral("The connection to %1 is not open.").arg(source.catalog()));
    sqlite3 *to = nullptr;
    int result = sqlite3_open_v2(QFile::encodeName(target).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
    if (result == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
        if (!backup) {
            result = sqlite3_extended_errcode(to);
        } else {
            const int stepped = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            result = stepped == SQLITE_DONE ? finished : stepped;
        }
    }
    const QString text = to ? QString::fromUtf8(sqlite3_errmsg(to)) : QString::fromUtf8(sqlite3_errstr(result));
    sqlite3_close(to);
    if (result != SQLITE_OK)
        throw DbError(kindFromSqliteCode(result), QStringLiteral("Cannot copy %1: %2").arg(source.catalog(), text),
                      QString::number(result));
}

bool looksLikeSqliteFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.size() >= 512 && f.read(16) == QByteArray("SQLite format 3", 16);
}

// A backup copied to temporary and checked there, under a name no one else uses, before it
// may take a catalog's place.
void copyCheckedBackup(const QString &file, const QString &temporary)
{
    if (!QFile::copy(file, temporary))
        throw DbError(ErrorKind::PermissionDenied, QStringLiteral("Cannot read %1.").arg(file));
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), temporary);
        QStringList problems;
        {
            db.setDatabaseName(temporary);
            if (!db.open())
                throw DbError(ErrorKind::CorruptFile, QStringLiteral("%1 is not a database backup.").arg(file));
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
                problems.append(q.lastError().text());
            while (q.next())
                problems.append(q.value(0).toString());
            q.finish();
            db.close();
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(temporary);
        if (problems != QStringList{QStringLiteral("ok")})
            throw DbError(ErrorKind::CorruptFile, QStringLiteral("%1 is damaged: %2").arg(file, problems.join(u"; ")));
    } catch (...) {
        removeSqliteFiles(temporary);
        throw;
    }
}

// A database file complete under its temporary name gets its mark there, before its real name.
void markFile(const QString &temporary, Arrival arrival)
{
    if (arrival != Arrival::Provisional)
        return;
    try {
        files::setSqliteApplicationId(temporary, ProvisionalId);
    } catch (...) {
        removeSqliteFiles(temporary);
        throw;
    }
    passStep(u"marked");
}

// Clean-up after a failure must not hide the failure: what it cannot do is logged and left
// for the next start.
void tryQuietly(const std::function<void()> &work)
{
    try {
        work();
    } catch (const DbError &error) {
        qWarning("Left for the next start to clear: %s", qPrintable(error.message()));
    }
}

} // namespace

class DatabaseServer::SwitchHold
{
public:
    SwitchHold(DatabaseServer &server, const QString &catalog) : m_server(server), m_name(switchLockName(catalog))
    {
        if (!server.tryLock(m_name))
            throw DbError(ErrorKind::DatabaseInUse,
                          QStringLiteral("Another program is restoring or copying into %1 at this moment. Please try "
                                         "again when it has finished.")
                              .arg(catalog));
    }
    ~SwitchHold()
    {
        // A lock the server cannot let go of now goes with this program's connection.
        tryQuietly([this] { m_server.unlock(m_name); });
    }
    SwitchHold(const SwitchHold &) = delete;
    SwitchHold &operator=(const SwitchHold &) = delete;

private:
    DatabaseServer &m_server;
    QString m_name;
};

void DatabaseServer::copy(const QString &from, const QString &to, Arrival arrival)
{
    copyFrom(*this, from, to, arrival);
}

void DatabaseServer::copyFrom(DatabaseServer &source, const QString &from, const QString &to, Arrival arrival)
{
    if (source.m_server.engine != m_server.engine)
        throw DbError(ErrorKind::InvalidArgument, QStringLiteral("A database can only be copied within one engine."));
    source.requireExists(from);
    requireCatalog(to);
    if (m_server.isPostgres())
        requireCatalog(replacedCatalog(to));
    const SwitchHold hold(*this, to);
    logDone(completeSwitch(to));
    if (exists(to))
        throw DbError(ErrorKind::DatabaseExists, QStringLiteral("Database %1 already exists.").arg(to));
    if (m_server.engine == Engine::Sqlite) {
        QDir().mkpath(m_server.dataFolder);
        files::clearStaleTemporaryFiles(m_server.dataFolder);
        const QString target = m_server.dataFolder + to + QStringLiteral(".sqlite");
        const QString temporary = temporaryName(target);
        try {
            copySqlitePages(*source.open(from), temporary);
        } catch (...) {
            removeSqliteFiles(temporary);
            throw;
        }
        passStep(u"staged");
        markFile(temporary, arrival);
        // The pages carry the source's journal mode: opening the source set it to WAL, so the
        // copy needs no opening of its own to get there.
        replaceFile(temporary, target);
        passStep(u"in place");
        return;
    }
    const QString staged = stagedCatalog(to);
    const QString sourceName = source.m_server.databaseName(from);
    // The server copies a database from a template only while no one is connected to it, and
    // waits seconds for them to leave before it refuses: a company in use (the logged-in one
    // always is) is read through a dump instead.
    const bool inUse = maintenance()
                           .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ?"),
                                   {sourceName})
                           .toInt()
        > 0;
    try {
        if (inUse)
            copyThroughDump(source, from, staged);
        else
            maintenance().execute(
                QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_server.databaseName(staged), sourceName));
    } catch (const DbError &error) {
        if (inUse || error.kind() != ErrorKind::DatabaseInUse)
            throw;
        copyThroughDump(source, from, staged);
    }
    passStep(u"staged");
    switchIn(staged, to, arrival);
}

void DatabaseServer::copyThroughDump(DatabaseServer &source, const QString &from, const QString &catalog)
{
    const QString dump = temporaryName(QDir::tempPath() + u'/' + QLatin1String(DumpPrefix)
                                       + m_server.databaseName(catalog) + QStringLiteral(".bak"));
    try {
        source.runTool(QStringLiteral("pg_dump"),
                       {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--file"), dump,
                        QStringLiteral("--dbname"), source.m_server.databaseName(from)});
        restoreInto(catalog, dump);
    } catch (...) {
        QFile::remove(dump);
        throw;
    }
    QFile::remove(dump);
}

void DatabaseServer::restore(const QString &file, const QString &catalog)
{
    requireCatalog(catalog);
    if (m_server.isPostgres())
        requireCatalog(replacedCatalog(catalog));
    if (!QFileInfo::exists(file))
        throw DbError(ErrorKind::InvalidArgument, QStringLiteral("The backup file %1 does not exist.").arg(file));
    const SwitchHold hold(*this, catalog);

    if (m_server.engine == Engine::Sqlite) {
        if (!looksLikeSqliteFile(file))
            throw DbError(ErrorKind::CorruptFile, QStringLiteral("%1 is not a database backup.").arg(file));
        QDir().mkpath(m_server.dataFolder);
        files::clearStaleTemporaryFiles(m_server.dataFolder);
        const QString target = m_server.sqliteFile(catalog);
        const QString temporary = temporaryName(m_server.dataFolder + catalog);
        copyCheckedBackup(file, temporary);
        passStep(u"staged");
        // The restored file takes the place of the old one only while no one else has it:
        // a connection left on the old file would go on committing into a deleted file. The
        // rename is the switch-over: before it the old file is whole, after it the new one.
        std::optional<ExclusiveHold> old;
        try {
            if (QFileInfo::exists(target))
                old.emplace(target, catalog);
        } catch (...) {
            removeSqliteFiles(temporary);
            throw;
        }
        replaceFile(temporary, target);
        passStep(u"in place");
        if (old)
            old->spoilOldFile();
        old.reset();
        open(catalog);
        return;
    }

    logDone(completeSwitch(catalog));
    const QString staged = stagedCatalog(catalog);
    restoreInto(staged, file);
    passStep(u"staged");
    switchIn(staged, catalog, Arrival::Settled);
}

void DatabaseServer::restoreInto(const QString &catalog, const QString &file)
{
    const QString name = m_server.databaseName(catalog);
    dropServerDatabaseIfExists(name);
    maintenance().execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(name));
    passStep(u"created");
    try {
        // Without the grants the dump holds: they name roles of the server it was made on
        // (the report reader is named after that server's login), which this one may lack.
        runTool(QStringLiteral("pg_restore"),
                {QStringLiteral("--no-owner"), QStringLiteral("--no-acl"), QStringLiteral("--exit-on-error"),
                 QStringLiteral("--single-transaction"), QStringLiteral("--dbname"), name, file});
    } catch (const DbError &error) {
        tryQuietly([&] { dropServerDatabaseIfExists(name); });
        throw DbError(ErrorKind::CorruptFile,
                      QStringLiteral("%1 is not a usable backup: %2").arg(file, error.message()));
    }
    // This server's own reader reads the database as it reads every company. A server that
    // lacks it still gets its data back: only designed reports wait for it, and tell so.
    try {
        grantReportReader(*open(catalog));
    } catch (const DbError &error) {
        qWarning("The restored database %s is not readable by designed reports yet: %s", qPrintable(catalog),
                 qPrintable(error.message()));
    }
}

// The server's switch-over: the old database set aside, the new one renamed into place, the
// old one dropped only then. A kill between any two of these leaves a state that
// completeSwitch() finishes.
void DatabaseServer::switchIn(const QString &staged, const QString &catalog, Arrival arrival)
{
    Connection &cn = maintenance();
    const QString stagedName = m_server.databaseName(staged);
    const QString name = m_server.databaseName(catalog);
    const QString asideName = m_server.databaseName(replacedCatalog(catalog));
    const auto dropStaged = [&] { tryQuietly([&] { dropServerDatabaseIfExists(stagedName); }); };
    bool replacing = false;
    try {
        if (arrival == Arrival::Provisional) {
            cn.execute(
                QStringLiteral("COMMENT ON DATABASE %1 IS '%2'").arg(stagedName, QLatin1String(ProvisionalComment)));
            passStep(u"marked");
        }
        replacing = exists(catalog);
        if (replacing) {
            // Refused while anyone is connected to it, as a drop is.
            cn.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(name, asideName));
            passStep(u"set aside");
        }
    } catch (...) {
        dropStaged();
        throw;
    }
    try {
        cn.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(stagedName, name));
    } catch (...) {
        if (replacing)
            tryQuietly([&] { cn.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(asideName, name)); });
        dropStaged();
        throw;
    }
    passStep(u"in place");
    if (replacing) {
        tryQuietly([&] { cn.execute(QStringLiteral("DROP DATABASE ") + asideName); });
        passStep(u"old removed");
    }
}

QStringList DatabaseServer::completeSwitch(const QString &catalog)
{
    QStringList done;
    if (m_server.engine == Engine::Sqlite)
        return done;
    Connection &cn = maintenance();
    const QString staged = stagedCatalog(catalog);
    const QString aside = replacedCatalog(catalog);
    const auto renameTo = [&](const QString &from) {
        cn.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                       .arg(m_server.databaseName(from), m_server.databaseName(catalog)));
    };
    if (exists(aside)) {
        // The old database is set aside only once the new one is whole.
        if (!exists(catalog)) {
            const bool whole = exists(staged);
            renameTo(whole ? staged : aside);
            done.append(
                whole ? QStringLiteral("The restore of %1, stopped as the restored database was taking its "
                                       "place, was completed.")
                            .arg(catalog)
                      : QStringLiteral("%1 was put back as it was before a restore that was stopped.").arg(catalog));
        }
        if (exists(aside)) {
            cn.execute(QStringLiteral("DROP DATABASE ") + m_server.databaseName(aside));
            done.append(QStringLiteral("The database %1 held before its restore was removed.").arg(catalog));
        }
    }
    if (exists(staged)) {
        cn.execute(QStringLiteral("DROP DATABASE ") + m_server.databaseName(staged));
        done.append(QStringLiteral("An unfinished restore or copy into %1 was removed.").arg(catalog));
    }
    return done;
}

QStringList DatabaseServer::recover()
{
    QStringList done;
    if (m_server.engine == Engine::Sqlite) {
        if (!QFileInfo::exists(m_server.dataFolder))
            return done;
        for (const QString &file : files::clearStaleTemporaryFiles(m_server.dataFolder))
            done.append(QStringLiteral("Removed %1, left by a restore, copy or backup that was stopped.")
                            .arg(QDir::toNativeSeparators(file)));
        for (const QString &file : files::clearStaleLockFiles(m_server.dataFolder))
            done.append(QStringLiteral("Removed the lock %1 of a program that was stopped.")
                            .arg(QDir::toNativeSeparators(file)));
        return done;
    }
    static const QRegularExpression leftover(QStringLiteral("^(\\w+)_(staged|replaced)$"));
    QStringList catalogs;
    for (const QString &name : list()) {
        const QRegularExpressionMatch match = leftover.match(name);
        if (match.hasMatch() && !catalogs.contains(match.captured(1)))
            catalogs.append(match.captured(1));
    }
    for (const QString &catalog : std::as_const(catalogs)) {
        // Work another program is doing right now is its own.
        if (!tryLock(switchLockName(catalog)))
            continue;
        try {
            done += completeSwitch(catalog);
        } catch (const DbError &error) {
            done.append(QStringLiteral("What a stopped restore or copy left of %1 could not be cleared: %2")
                            .arg(catalog, error.message()));
        }
        tryQuietly([&] { unlock(switchLockName(catalog)); });
    }
    for (const QString &file : files::clearStaleTemporaryFiles(QDir::tempPath(), QLatin1String(DumpPrefix)))
        done.append(QStringLiteral("Removed %1, left by a copy that was stopped.").arg(QDir::toNativeSeparators(file)));
    return done;
}

QStringList DatabaseServer::provisional()
{
    QStringList names;
    if (m_server.engine == Engine::Sqlite) {
        for (const QString &name : list()) {
            if (files::sqliteApplicationId(m_server.sqliteFile(name)) == ProvisionalId)
                names.append(name);
        }
        return names;
    }
    return catalogsAmong(maintenance().query(
        QStringLiteral("SELECT d.datname FROM pg_database d JOIN pg_shdescription s ON s.objoid = d.oid "
                       "AND s.classoid = CAST('pg_database' AS regclass) WHERE s.description = ? ORDER BY d.datname"),
        {QLatin1String(ProvisionalComment)}));
}

void DatabaseServer::settle(const QString &catalog)
{
    requireExists(catalog);
    if (m_server.engine == Engine::Sqlite) {
        open(catalog)->execute(QStringLiteral("PRAGMA application_id = 0"));
        return;
    }
    maintenance().execute(QStringLiteral("COMMENT ON DATABASE %1 IS NULL").arg(m_server.databaseName(catalog)));
}

} // namespace tavrin::db
