#include "DatabaseServer.h"

#include "Connection.h"
#include "DbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

#include <filesystem>

namespace tavrin::db {

namespace {

QString temporaryName(const QString &base)
{
    return base + QStringLiteral(".tmp-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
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

bool looksLikeSqliteFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.size() >= 512 && f.read(16) == QByteArray("SQLite format 3", 16);
}

} // namespace

DatabaseServer::DatabaseServer(ServerAddress server, Credentials credentials)
    : m_server(std::move(server))
    , m_credentials(std::move(credentials))
{
}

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
                .query(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
                       {m_server.databaseName(catalog)})
                .isEmpty();
}

QStringList DatabaseServer::list()
{
    QStringList names;
    if (m_server.engine == Engine::Sqlite) {
        const QStringList files = QDir(m_server.dataFolder).entryList({QStringLiteral("*.sqlite")}, QDir::Files, QDir::Name);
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
            throw DbError(ErrorKind::PermissionDenied, QStringLiteral("Cannot create the folder %1.").arg(m_server.dataFolder));
        QFile file(m_server.dataFolder + catalog + QStringLiteral(".sqlite"));
        if (!file.open(QIODevice::NewOnly))
            throw DbError(ErrorKind::PermissionDenied, QStringLiteral("Cannot create database %1.").arg(catalog));
        file.close();
        // An empty file is a valid empty database; opening it sets the journal mode for good.
        open(catalog);
        return;
    }
    const QString name = m_server.databaseName(catalog);
    maintenance().execute(QStringLiteral("CREATE DATABASE ") + name);
    try {
        open(catalog)->execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    } catch (const DbError &) {
        maintenance().execute(QStringLiteral("DROP DATABASE ") + name);
        throw;
    }
}

void DatabaseServer::drop(const QString &catalog)
{
    requireExists(catalog);
    if (m_server.engine == Engine::Sqlite) {
        const QString file = m_server.sqliteFile(catalog);
        if (!QFile::remove(file))
            throw DbError(ErrorKind::PermissionDenied, QStringLiteral("Cannot delete database %1.").arg(catalog));
        removeSqliteFiles(file);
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
        const QString target = m_server.dataFolder + to + QStringLiteral(".sqlite");
        const QString temporary = temporaryName(target);
        try {
            source.open(from)->execute(QStringLiteral("VACUUM INTO ?"), {temporary});
        } catch (...) {
            QFile::remove(temporary);
            throw;
        }
        replaceFile(temporary, target);
        open(to); // back to WAL: VACUUM INTO writes a rollback-journal file
        return;
    }
    maintenance().execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                              .arg(m_server.databaseName(to),
                                   source.m_server.databaseName(from)));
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
    // The password travels in the child's environment, never on its command line.
    if (m_credentials.password.isEmpty())
        environment.remove(QStringLiteral("PGPASSWORD"));
    else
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
                    {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--file"), temporary,
                     QStringLiteral("--dbname"), m_server.databaseName(catalog)});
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
        removeSqliteFiles(target);
        replaceFile(temporary, target);
        open(catalog);
        return;
    }

    const QString name = m_server.databaseName(catalog);
    const QString stagingCatalog = catalog.left(30) + QStringLiteral("_restore_%1").arg(QCoreApplication::applicationPid());
    const QString staging = m_server.databaseName(stagingCatalog);
    if (exists(stagingCatalog))
        drop(stagingCatalog);
    maintenance().execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(staging));
    try {
        runTool(QStringLiteral("pg_restore"),
                {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
                 QStringLiteral("--dbname"), staging, file});
    } catch (const DbError &error) {
        maintenance().execute(QStringLiteral("DROP DATABASE ") + staging);
        throw DbError(ErrorKind::CorruptFile, QStringLiteral("%1 is not a usable backup: %2").arg(file, error.message()));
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
    open(catalog)->execute(m_server.engine == Engine::Sqlite ? QStringLiteral("VACUUM") : QStringLiteral("VACUUM FULL"));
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
        .scalar(QStringLiteral("SELECT pg_database_size(CAST(? AS TEXT))"),
                {m_server.databaseName(catalog)})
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
    // ALTER ROLE takes no bound value: let the server quote both into the statement.
    Connection &cn = maintenance();
    const QString statement = cn.scalar(QStringLiteral("SELECT format('ALTER ROLE %I PASSWORD %L', "
                                                       "CAST(? AS TEXT), CAST(? AS TEXT))"),
                                        {user, password})
                                  .toString();
    cn.execute(statement);
}

} // namespace tavrin::db
