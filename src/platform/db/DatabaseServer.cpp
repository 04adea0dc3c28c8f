#include "DatabaseServer.h"

#include "Connection.h"
#include "DbError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUuid>

#include <sqlite3.h>

#include <filesystem>
#include <optional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace tavrin::db {

namespace {

// This computer's name as it goes into a temporary file's name.
QString hostTag()
{
    QString host = QSysInfo::machineHostName();
    host.removeIf([](QChar c) { return !(c.isLetterOrNumber() && c.unicode() < 128); });
    return host.isEmpty() ? QStringLiteral("host") : host;
}

// A temporary file names the computer and process that write it, so a later run can tell a
// file left by a killed program from one that another program is still writing.
QString temporaryName(const QString &base)
{
    return base + QStringLiteral(".tmp-%1-%2-").arg(hostTag()).arg(QCoreApplication::applicationPid())
        + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

bool processRuns(qint64 pid)
{
#ifdef Q_OS_UNIX
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(pid);
    return true;
#endif
}

// Our own temporary files whose writer is gone: a program of this computer that no longer
// runs, or, for files another computer wrote into a shared folder, untouched for a day.
void clearStaleTemporaryFiles(const QString &folder)
{
    static const QRegularExpression ours(QStringLiteral("\\.tmp-([A-Za-z0-9]+)-(\\d+)-[0-9a-f]+"));
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.tmp-*")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files) {
        const QRegularExpressionMatch match = ours.match(file.fileName());
        const bool deadHere = match.hasMatch() && match.captured(1) == hostTag()
            && !processRuns(match.captured(2).toLongLong());
        if (deadHere || file.lastModified() < dayAgo)
            QFile::remove(file.filePath());
    }
}

QString inUseText(const QString &catalog)
{
    return QStringLiteral("Database %1 is in use. Close it in every program that has it open, here and on the other "
                          "computers, and try again.")
        .arg(catalog);
}

void removeSqliteFiles(const QString &file)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

// Replaces target by source in one step, so a reader never sees half a file.
void replaceFile(const QString &source, const QString &target)
{
    std::error_code error;
    std::filesystem::rename(source.toStdString(), target.toStdString(), error);
    if (error) {
        QFile::remove(source);
        throw DbError(ErrorKind::PermissionDenied,
                      QStringLiteral("Cannot write %1: %2").arg(target, QString::fromStdString(error.message())));
    }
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

// Keeps every other connection, of this program or another, away from an embedded database:
// no one can read or write it until this is released. Refuses (DatabaseInUse) while another
// connection has it open. A connection that was only waiting for the file when it is deleted or
// replaced finds the old file turned into no database, so its work fails instead of going
// into a file no one sees again.
class ExclusiveHold
{
public:
    ExclusiveHold(const QString &file, const QString &catalog)
        : m_old(file)
        , m_name(QStringLiteral("tavrin-hold-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        bool held = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
            if (db.open()) {
                // Leaving WAL mode needs every other connection gone (each keeps a shared lock
                // while open); the exclusive transaction then keeps new ones out.
                QSqlQuery q(db);
                held = q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) && q.next()
                    && q.value(0).toString().compare(u"delete", Qt::CaseInsensitive) == 0;
                q.finish();
                held = held && q.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            }
        }
        if (!held) {
            release();
            throw DbError(ErrorKind::DatabaseInUse, inUseText(catalog));
        }
        // Opened now, this still reaches the old file once its name has gone.
        m_old.open(QIODevice::ReadWrite);
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            QFile::remove(file + QLatin1String(suffix));
    }
    ~ExclusiveHold()
    {
        m_old.close();
        release();
    }
    ExclusiveHold(const ExclusiveHold &) = delete;
    ExclusiveHold &operator=(const ExclusiveHold &) = delete;

    // Once the old file's name is gone (deleted, or taken by another file): make what is left
    // of it no database.
    void spoilOldFile()
    {
        if (m_old.isOpen() && m_old.seek(0)) {
            m_old.write(QByteArray(512, '\0'));
            m_old.flush();
        }
    }

private:
    void release()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen()) {
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    QFile m_old;
    QString m_name;
};

} // namespace

DatabaseServer::DatabaseServer(ServerAddress server, Credentials credentials)
    : m_server(std::move(server))
    , m_credentials(std::move(credentials))
{}

DatabaseServer::~DatabaseServer() = default;

std::unique_ptr<Connection> DatabaseServer::connection(const QString &catalog) const
{
    return std::make_unique<Connection>(m_server, catalog, m_credentials);
}

std::unique_ptr<Connection> DatabaseServer::open(const QString &catalog) const
{
    auto cn = connection(catalog);
    cn->open();
    return cn;
}

void DatabaseServer::requireCatalog(const QString &catalog) const
{
    if (!Connection::isPlainIdentifier(catalog)
        || (m_server.isPostgres() && m_server.databaseName(catalog).size() > 63))
        throw DbError(ErrorKind::InvalidIdentifier, QStringLiteral("'%1' is not a valid database name.").arg(catalog));
}

void DatabaseServer::requireExists(const QString &catalog)
{
    if (!exists(catalog))
        throw DbError(ErrorKind::MissingDatabase, QStringLiteral("Database %1 does not exist.").arg(catalog));
}

Connection &DatabaseServer::maintenance()
{
    if (!m_maintenance || !m_maintenance->isOpen()) {
        ServerAddress server = m_server;
        server.databasePrefix.clear(); // the server's own database, not one of ours
        m_maintenance = std::make_unique<Connection>(server, QStringLiteral("postgres"), m_credentials);
        m_maintenance->open();
    }
    return *m_maintenance;
}

bool DatabaseServer::exists(const QString &catalog)
{
    requireCatalog(catalog);
    if (m_server.engine == Engine::Sqlite)
        return QFileInfo::exists(m_server.sqliteFile(catalog));
    return !maintenance()
                .query(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {m_server.databaseName(catalog)})
                .isEmpty();
}

QStringList DatabaseServer::list()
{
    QStringList names;
    if (m_server.engine == Engine::Sqlite) {
        const QStringList files =
            QDir(m_server.dataFolder).entryList({QStringLiteral("*.sqlite")}, QDir::Files, QDir::Name);
        for (const QString &file : files)
            names.append(file.chopped(7));
        return names;
    }
    const Recordset rs = maintenance().query(QStringLiteral(
        "SELECT datname FROM pg_database WHERE NOT datistemplate AND datname <> 'postgres' ORDER BY datname"));
    const QString &prefix = m_server.databasePrefix;
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QString name = rs.row(r).value(0).toString();
        if (name.startsWith(prefix))
            names.append(name.mid(prefix.size()));
    }
    return names;
}

void DatabaseServer::create(const QString &catalog)
{
    if (exists(catalog))
        throw DbError(ErrorKind::DatabaseExists, QStringLiteral("Database %1 already exists.").arg(catalog));
    if (m_server.engine == Engine::Sqlite) {
        if (!QDir().mkpath(m_server.dataFolder))
            throw DbError(ErrorKind::PermissionDenied,
                          QStringLiteral("Cannot create the folder %1.").arg(m_server.dataFolder));
        clearStaleTemporaryFiles(m_server.dataFolder);
        QFile file(m_server.dataFolder + catalog + QStringLiteral(".sqlite"));
        if (!file.open(QIODevice::NewOnly))
            throw DbError(ErrorKind::PermissionDenied, QStringLiteral("Cannot create database %1.").arg(catalog));
        file.close();
        // An empty file is a valid empty database; opening it sets the journal mode for good.
        open(catalog);
        return;
    }
    // Made whole under a name of its own and renamed when ready, so a program killed half-way
    // leaves no database of this name without the case-insensitive text type.
    const QString name = m_server.databaseName(catalog);
    const QString staging = stagingName(name);
    dropServerDatabaseIfExists(staging);
    maintenance().execute(QStringLiteral("CREATE DATABASE ") + staging);
    try {
        {
            ServerAddress server = m_server;
            server.databasePrefix.clear();
            Connection cn(server, staging, m_credentials);
            cn.open();
            cn.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
        }
        maintenance().execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(staging, name));
    } catch (const DbError &) {
        dropServerDatabaseIfExists(staging);
        throw;
    }
}

QString DatabaseServer::stagingName(const QString &databaseName)
{
    const QByteArray hash = QCryptographicHash::hash(databaseName.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return databaseName.left(50) + QStringLiteral("_new") + QString::fromLatin1(hash);
}

void DatabaseServer::dropServerDatabaseIfExists(const QString &databaseName)
{
    Connection &cn = maintenance();
    if (!cn.query(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {databaseName}).isEmpty())
        cn.execute(QStringLiteral("DROP DATABASE ") + databaseName);
}

void DatabaseServer::drop(const QString &catalog)
{
    requireExists(catalog);
    if (m_server.engine == Engine::Sqlite) {
        // Deleting a file that others still hold would let their later commits report
        // success into a file no one sees again: refuse while anyone has it, as the server
        // engines do.
        const QString file = m_server.sqliteFile(catalog);
        ExclusiveHold hold(file, catalog);
        if (!QFile::remove(file))
            throw DbError(ErrorKind::PermissionDenied, QStringLiteral("Cannot delete database %1.").arg(catalog));
        hold.spoilOldFile();
        return;
    }
    maintenance().execute(QStringLiteral("DROP DATABASE ") + m_server.databaseName(catalog));
}

void DatabaseServer::copy(const QString &from, const QString &to)
{
    copyFrom(*this, from, to);
}

void DatabaseServer::copyFrom(DatabaseServer &source, const QString &from, const QString &to)
{
    if (source.m_server.engine != m_server.engine)
        throw DbError(ErrorKind::InvalidArgument, QStringLiteral("A database can only be copied within one engine."));
    source.requireExists(from);
    if (exists(to))
        throw DbError(ErrorKind::DatabaseExists, QStringLiteral("Database %1 already exists.").arg(to));
    if (m_server.engine == Engine::Sqlite) {
        QDir().mkpath(m_server.dataFolder);
        clearStaleTemporaryFiles(m_server.dataFolder);
        const QString target = m_server.dataFolder + to + QStringLiteral(".sqlite");
        const QString temporary = temporaryName(target);
        try {
            copySqlitePages(*source.open(from), temporary);
        } catch (...) {
            QFile::remove(temporary);
            throw;
        }
        // The pages carry the source's journal mode: opening the source set it to WAL, so the
        // copy needs no opening of its own to get there.
        replaceFile(temporary, target);
        return;
    }
    maintenance().execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                              .arg(m_server.databaseName(to), source.m_server.databaseName(from)));
}

void DatabaseServer::runTool(const QString &program, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        throw DbError(ErrorKind::ToolFailed, QStringLiteral("%1 is not installed.").arg(program));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGHOST"), m_server.host);
    environment.insert(QStringLiteral("PGPORT"), QString::number(m_server.port));
    environment.insert(QStringLiteral("PGUSER"), m_server.user.isEmpty() ? m_credentials.user : m_server.user);
    // The password travels in the child's environment, never on its command line; without one
    // the tool finds the login as this program does (password file, the server's own rules).
    if (!m_credentials.password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), m_credentials.password);
    process.setProcessEnvironment(environment);
    process.start(path, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        const QString output = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        throw DbError(ErrorKind::ToolFailed, QStringLiteral("%1 failed: %2").arg(program, output));
    }
}

void DatabaseServer::backup(const QString &catalog, const QString &file)
{
    requireExists(catalog);
    const QString target = QFileInfo(file).absoluteFilePath();
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        throw DbError(ErrorKind::PermissionDenied, QStringLiteral("Cannot write %1.").arg(file));
    const QString temporary = temporaryName(target);
    try {
        if (m_server.engine == Engine::Sqlite) {
            open(catalog)->execute(QStringLiteral("VACUUM INTO ?"), {temporary});
        } else {
            runTool(QStringLiteral("pg_dump"),
                    {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--file"),
                     temporary, QStringLiteral("--dbname"), m_server.databaseName(catalog)});
        }
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    replaceFile(temporary, target);
}

void DatabaseServer::restore(const QString &file, const QString &catalog)
{
    requireCatalog(catalog);
    if (!QFileInfo::exists(file))
        throw DbError(ErrorKind::InvalidArgument, QStringLiteral("The backup file %1 does not exist.").arg(file));

    if (m_server.engine == Engine::Sqlite) {
        if (!looksLikeSqliteFile(file))
            throw DbError(ErrorKind::CorruptFile, QStringLiteral("%1 is not a database backup.").arg(file));
        QDir().mkpath(m_server.dataFolder);
        clearStaleTemporaryFiles(m_server.dataFolder);
        const QString target = m_server.sqliteFile(catalog);
        const QString temporary = temporaryName(m_server.dataFolder + catalog);
        if (!QFile::copy(file, temporary))
            throw DbError(ErrorKind::PermissionDenied, QStringLiteral("Cannot read %1.").arg(file));
        try {
            // Check the copy under a name no one else uses, and only then put it in place.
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
                throw DbError(ErrorKind::CorruptFile,
                              QStringLiteral("%1 is damaged: %2").arg(file, problems.join(u"; ")));
        } catch (...) {
            removeSqliteFiles(temporary);
            throw;
        }
        // The restored file takes the place of the old one only while no one else has it:
        // a connection left on the old file would go on committing into a deleted file.
        std::optional<ExclusiveHold> hold;
        try {
            if (QFileInfo::exists(target))
                hold.emplace(target, catalog);
        } catch (...) {
            removeSqliteFiles(temporary);
            throw;
        }
        replaceFile(temporary, target);
        if (hold)
            hold->spoilOldFile();
        hold.reset();
        open(catalog);
        return;
    }

    const QString name = m_server.databaseName(catalog);
    const QString stagingCatalog = catalog.left(30)
        + QStringLiteral("_restore_%1").arg(QCoreApplication::applicationPid());
    const QString staging = m_server.databaseName(stagingCatalog);
    if (exists(stagingCatalog))
        drop(stagingCatalog);
    maintenance().execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(staging));
    try {
        runTool(QStringLiteral("pg_restore"),
                {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"),
                 QStringLiteral("--single-transaction"), QStringLiteral("--dbname"), staging, file});
    } catch (const DbError &error) {
        maintenance().execute(QStringLiteral("DROP DATABASE ") + staging);
        throw DbError(ErrorKind::CorruptFile,
                      QStringLiteral("%1 is not a usable backup: %2").arg(file, error.message()));
    }
    try {
        if (exists(catalog))
            drop(catalog);
        maintenance().execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(staging, name));
    } catch (...) {
        maintenance().execute(QStringLiteral("DROP DATABASE ") + staging);
        throw;
    }
}

void DatabaseServer::shrink(const QString &catalog)
{
    requireExists(catalog);
    open(catalog)->execute(m_server.engine == Engine::Sqlite ? QStringLiteral("VACUUM")
                                                             : QStringLiteral("VACUUM FULL"));
}

QStringList DatabaseServer::check(const QString &catalog)
{
    requireExists(catalog);
    auto cn = open(catalog);
    QStringList problems;
    if (m_server.engine == Engine::Sqlite) {
        const Recordset rs = cn->query(QStringLiteral("PRAGMA integrity_check"));
        for (int r = 0; r < rs.recordCount(); ++r)
            problems.append(rs.row(r).value(0).toString());
        if (problems == QStringList{QStringLiteral("ok")})
            problems.clear();
        return problems;
    }
    // Reading every row of every table makes the server verify each page it keeps.
    for (const QString &table : cn->tables()) {
        try {
            cn->query(QStringLiteral("SELECT COUNT(*) FROM ") + cn->checkedTable(table));
        } catch (const DbError &error) {
            problems.append(table + QStringLiteral(": ") + error.message());
        }
    }
    return problems;
}

void DatabaseServer::reindex(const QString &catalog)
{
    requireExists(catalog);
    auto cn = open(catalog);
    cn->execute(m_server.engine == Engine::Sqlite
                    ? QStringLiteral("REINDEX")
                    : QStringLiteral("REINDEX DATABASE ") + m_server.databaseName(catalog));
}

void DatabaseServer::updateStatistics(const QString &catalog)
{
    requireExists(catalog);
    open(catalog)->execute(QStringLiteral("ANALYZE"));
}

qint64 DatabaseServer::spaceUsed(const QString &catalog)
{
    requireExists(catalog);
    if (m_server.engine == Engine::Sqlite) {
        const QString file = m_server.sqliteFile(catalog);
        return QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size();
    }
    return maintenance()
        .scalar(QStringLiteral("SELECT pg_database_size(CAST(? AS TEXT))"), {m_server.databaseName(catalog)})
        .toLongLong();
}

QStringList DatabaseServer::tables(const QString &catalog)
{
    requireExists(catalog);
    return open(catalog)->tables();
}

QList<ColumnInfo> DatabaseServer::columns(const QString &catalog, const QString &table)
{
    requireExists(catalog);
    auto cn = open(catalog);
    const QString sql = m_server.engine == Engine::Sqlite
        ? QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid")
        : QStringLiteral("SELECT column_name, udt_name FROM information_schema.columns "
                         "WHERE table_schema = current_schema() AND table_name = ? ORDER BY ordinal_position");
    const Recordset rs = cn->query(sql, {m_server.engine == Engine::Sqlite ? table : table.toLower()});
    QList<ColumnInfo> columns;
    for (int r = 0; r < rs.recordCount(); ++r)
        columns.append({rs.row(r).value(0).toString(), rs.row(r).value(1).toString()});
    return columns;
}

void DatabaseServer::renameColumn(const QString &catalog, const QString &table, const QString &from, const QString &to)
{
    requireExists(catalog);
    auto cn = open(catalog);
    const QString checkedTable = cn->checkedTable(table);
    const QString checkedFrom = cn->checkedColumn(table, from);
    if (!Connection::isPlainIdentifier(to))
        throw DbError(ErrorKind::InvalidIdentifier, QStringLiteral("'%1' is not a valid column name.").arg(to));
    cn->execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(checkedTable, checkedFrom, to));
}

void DatabaseServer::setAdminPassword(const QString &user, const QString &password)
{
    if (m_server.engine == Engine::Sqlite)
        return;
    // Only the verifier goes to the server: the password itself never appears in a statement,
    // so no server log or activity view can show it. ALTER ROLE takes no bound value: the
    // server quotes the name and the verifier into the statement itself.
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    // Two workstations setting up at once would both rewrite the role's row, and the server
    // refuses the second with "tuple concurrently updated": the change waits for a lock of its
    // own, taken and released within the one statement.
    Connection &cn = maintenance();
    const QString statement =
        cn.scalar(QStringLiteral("SELECT format('DO $change$ BEGIN PERFORM pg_advisory_xact_lock(hashtext(%L)); "
                                 "EXECUTE %L; END $change$', 'pg_authid', "
                                 "format('ALTER ROLE %I PASSWORD %L', CAST(? AS TEXT), CAST(? AS TEXT)))"),
                  {user, scramSha256Verifier(password, salt, 4096)})
            .toString();
    cn.execute(statement);
}

void DatabaseServer::rename(const QString &from, const QString &to)
{
    requireCatalog(to);
    requireExists(from);
    if (exists(to))
        throw DbError(ErrorKind::DatabaseExists, QStringLiteral("Database %1 already exists.").arg(to));
    if (m_server.engine == Engine::Sqlite) {
        const QString file = m_server.sqliteFile(from);
        {
            ExclusiveHold hold(file, from);
            std::error_code error;
            std::filesystem::rename(file.toStdString(),
                                    (m_server.dataFolder + to + QStringLiteral(".sqlite")).toStdString(), error);
            if (error)
                throw DbError(
                    ErrorKind::PermissionDenied,
                    QStringLiteral("Cannot rename database %1: %2").arg(from, QString::fromStdString(error.message())));
        }
        open(to); // back to WAL
        return;
    }
    maintenance().execute(
        QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(m_server.databaseName(from), m_server.databaseName(to)));
}

bool DatabaseServer::tryLock(const QString &name)
{
    if (!Connection::isPlainIdentifier(name))
        throw DbError(ErrorKind::InvalidIdentifier, QStringLiteral("'%1' is not a valid lock name.").arg(name));
    if (m_locks.contains(name))
        return true;
    if (m_server.engine == Engine::Sqlite) {
        if (!QDir().mkpath(m_server.dataFolder))
            throw DbError(ErrorKind::PermissionDenied,
                          QStringLiteral("Cannot create the folder %1.").arg(m_server.dataFolder));
        auto file = std::make_unique<QLockFile>(m_server.dataFolder + name + QStringLiteral(".lock"));
        // Held as long as the work takes; a lock whose program has died is taken over.
        file->setStaleLockTime(0);
        if (!file->tryLock(0)) {
            if (file->error() == QLockFile::PermissionError)
                throw DbError(ErrorKind::PermissionDenied,
                              QStringLiteral("Cannot write in the folder %1.").arg(m_server.dataFolder));
            return false;
        }
        m_locks.emplace(name, std::move(file));
        return true;
    }
    // A session lock of the server: it goes with the connection, so a killed program's too.
    if (!m_lockConnection || !m_lockConnection->isOpen()) {
        ServerAddress server = m_server;
        server.databasePrefix.clear();
        m_lockConnection = std::make_unique<Connection>(server, QStringLiteral("postgres"), m_credentials);
        m_lockConnection->open();
    }
    if (!m_lockConnection->scalar(QStringLiteral("SELECT pg_try_advisory_lock(CAST(? AS BIGINT))"), {lockKey(name)})
             .toBool())
        return false;
    m_locks.emplace(name, nullptr);
    return true;
}

void DatabaseServer::unlock(const QString &name)
{
    const auto found = m_locks.find(name);
    if (found == m_locks.end())
        return;
    m_locks.erase(found); // the lock file goes with its holder
    if (m_server.isPostgres() && m_lockConnection && m_lockConnection->isOpen())
        m_lockConnection->scalar(QStringLiteral("SELECT pg_advisory_unlock(CAST(? AS BIGINT))"), {lockKey(name)});
}

qint64 DatabaseServer::lockKey(const QString &name) const
{
    // The same key for every program of one installation on the server, whatever its process.
    const QByteArray hash = QCryptographicHash::hash(
        (QStringLiteral("tavrin:") + m_server.databasePrefix + u':' + name).toUtf8(), QCryptographicHash::Sha256);
    qint64 key = 0;
    for (int i = 0; i < 8; ++i)
        key = (key << 8) | quint8(hash.at(i));
    return key;
}

namespace {

// The password as the server prepares it before hashing (SASLprep, RFC 4013): ASCII as it is;
// otherwise spaces mapped, the characters that mean nothing dropped, NFKC. A password the
// profile forbids is used as its raw bytes, as the server does.
QByteArray preparedPassword(const QString &password)
{
    bool ascii = true;
    for (const QChar c : password)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        return password.toUtf8();
    QString mapped;
    for (const QChar c : password) {
        const char16_t u = c.unicode();
        const bool nothing = u == 0x00AD || u == 0x034F || u == 0x1806 || (u >= 0x180B && u <= 0x180D)
            || (u >= 0x200B && u <= 0x200D) || u == 0x2060 || (u >= 0xFE00 && u <= 0xFE0F) || u == 0xFEFF;
        if (nothing)
            continue;
        mapped.append(c.category() == QChar::Separator_Space ? QChar(u' ') : c);
    }
    mapped = mapped.normalized(QString::NormalizationForm_KC);
    for (const QChar c : std::as_const(mapped)) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_PrivateUse
            || category == QChar::Other_Surrogate || category == QChar::Other_NotAssigned
            || (category == QChar::Separator_Space && c != u' '))
            return password.toUtf8();
    }
    return mapped.toUtf8();
}

QByteArray hmacSha256(const QByteArray &key, const QByteArray &message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// PBKDF2 with HMAC-SHA-256 (RFC 8018), one block: the 32 bytes SCRAM-SHA-256 uses.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt + QByteArray("\0\0\0\1", 4));
    QByteArray block = mac.result();
    QByteArray result = block;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(block);
        block = mac.result();
        for (int b = 0; b < result.size(); ++b)
            result[b] = char(result.at(b) ^ block.at(b));
    }
    return result;
}

} // namespace

QString scramSha256Verifier(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray salted = pbkdf2Sha256(preparedPassword(password), salt, iterations);
    const QByteArray clientKey = hmacSha256(salted, QByteArrayLiteral("Client Key"));
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey = hmacSha256(salted, QByteArrayLiteral("Server Key"));
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

} // namespace tavrin::db
