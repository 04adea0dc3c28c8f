/*
 * Creates, lists, checks, renames, backs up and drops the databases of one server, either SQLite
 * files in a folder or PostgreSQL databases sharing a name prefix. Most operations first go
 * through requireExists(), then branch on the engine. Work inside a catalog uses a short-lived
 * connection from open(), while work on a PostgreSQL database as a whole goes through the shared
 * maintenance() connection. Named locks are recorded in m_locks and, on PostgreSQL, live on a
 * connection of their own. The free functions at the end compute the password verifier that
 * setAdminPassword() sends and recognise backup files.
 */
#include "DatabaseServer.h"

#include "Connection.h"
#include "DbError.h"
#include "ServerFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <filesystem>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace tavrin::db {

using files::clearStaleTemporaryFiles;
using files::ExclusiveHold;
using files::replaceFile;
using files::temporaryName;

DatabaseServer::DatabaseServer(ServerAddress server, Credentials credentials)
    : m_server(std::move(server))
    , m_credentials(std::move(credentials))
{}

// Defined here, where Connection and QLockFile are complete types: the header only declares them,
// and the unique_ptr members need the full types to delete what they own.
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
    // The length is measured on the name the server will see, not on the catalog alone. PostgreSQL
    // cuts identifiers after 63 bytes, so two longer names that differ only at the end would mean
    // the same database.
    if (!Connection::isPlainIdentifier(catalog)
        || (m_server.isPostgres() && m_server.databaseName(catalog).size() > 63))
        throw DbError(ErrorKind::InvalidIdentifier, QStringLiteral("'%1' is not a valid database name.").arg(catalog));
}

// exists() checks the form of the name first, so a caller that starts with this needs no
// requireCatalog() of its own before putting the name into SQL or a path.
void DatabaseServer::requireExists(const QString &catalog)
{
    if (!exists(catalog))
        throw DbError(ErrorKind::MissingDatabase, QStringLiteral("Database %1 does not exist.").arg(catalog));
}

// Opened at first use and kept for later calls; a connection found closed is replaced by a new
// one. PostgreSQL will not drop or rename the database a session is connected to, so such
// statements run from here.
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
    // Has to come before the name becomes part of a file path below.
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
        // The ending ".sqlite" is 7 characters long: "sales.sqlite" gives "sales".
        for (const QString &file : files)
            names.append(file.chopped(7));
        return names;
    }
    return catalogsAmong(maintenance().query(QStringLiteral(
        "SELECT datname FROM pg_database WHERE NOT datistemplate AND datname <> 'postgres' ORDER BY datname")));
}

// With the prefix "acme_", "acme_sales" is listed as "sales" and "other_sales" is left out. The
// comparison is literal, whereas an SQL LIKE would take the underscore for any character.
QStringList DatabaseServer::catalogsAmong(const Recordset &databases) const
{
    QStringList names;
    const QString &prefix = m_server.databasePrefix;
    for (int r = 0; r < databases.recordCount(); ++r) {
        const QString name = databases.row(r).value(0).toString();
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
        // NewOnly fails when the file is already there, so a database another program made since
        // the check above is not emptied.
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
    // The staging name follows from the final name alone, so whatever a killed attempt left has
    // exactly this name and would make the CREATE DATABASE below fail.
    dropServerDatabaseIfExists(staging);
    maintenance().execute(QStringLiteral("CREATE DATABASE ") + staging);
    try {
        {
            // staging is already a full server name; with the prefix left in place it would not be
            // taken as it stands. The block around this connection matters too: it must be closed
            // before the rename, which PostgreSQL refuses while a session is connected to the
            // database.
            ServerAddress server = m_server;
            server.databasePrefix.clear();
            Connection cn(server, staging, m_credentials);
            cn.open();
            // An extension belongs to one database, so it has to be created from a connection to
            // the new database and not through maintenance().
            cn.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
        }
        maintenance().execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(staging, name));
    } catch (const DbError &) {
        dropServerDatabaseIfExists(staging);
        throw;
    }
}

// Stays within PostgreSQL's 63 characters: at most 50 of the name, 4 for "_new" and 8 hex digits
// make 62. The hash covers the whole name, which keeps apart two long names whose first 50
// characters agree.
QString DatabaseServer::stagingName(const QString &databaseName)
{
    const QByteArray hash = QCryptographicHash::hash(databaseName.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return databaseName.left(50) + QStringLiteral("_new") + QString::fromLatin1(hash);
}

// Takes a full server name, not a catalog. It must be a plain name in lower case: the lookup
// compares it exactly, while the server folds the unquoted name in the DROP to lower case.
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
    // The server itself refuses this while any session is connected to the database, so no hold is
    // needed as for a file.
    maintenance().execute(QStringLiteral("DROP DATABASE ") + m_server.databaseName(catalog));
}

// Runs a PostgreSQL client tool and blocks until it ends. Where to connect and as whom goes
// through the PG variables that libpq reads, so callers pass only the database and the tool's own
// options.
void DatabaseServer::runTool(const QString &program, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        throw DbError(ErrorKind::ToolFailed, QStringLiteral("%1 is not installed.").arg(program));
    QProcess process;
    // Starts from this program's own environment, so that the tool still finds what it needs
    // there, such as the home folder with the password file.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGHOST"), m_server.host);
    environment.insert(QStringLiteral("PGPORT"), QString::number(m_server.port));
    // A user named in the server address wins over the one in the credentials.
    environment.insert(QStringLiteral("PGUSER"), m_server.user.isEmpty() ? m_credentials.user : m_server.user);
    // The password travels in the child's environment, never on its command line; without one
    // the tool finds the login as this program does (password file, the server's own rules).
    if (!m_credentials.password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), m_credentials.password);
    process.setProcessEnvironment(environment);
#ifdef Q_OS_LINUX
    // A tool working for this program goes when it does: a restore left running after a kill
    // would go on filling a database the next start has to clear.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    process.start(path, arguments);
    // The -1 lifts the default limit of 30 seconds, which the dump or restore of a large database
    // would exceed. Failing to start, crashing and a non-zero exit code all end in the same error,
    // with what the tool wrote to its error output.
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
    // The backup is written under another name and takes the target's place only when complete, so
    // a failed run leaves an earlier backup of that name as it was.
    const QString temporary = temporaryName(target);
    try {
        if (m_server.engine == Engine::Sqlite) {
            // VACUUM INTO writes one consistent state of the database, including commits still in
            // the write-ahead log, into a single file. Copying the database file alone would miss
            // those.
            open(catalog)->execute(QStringLiteral("VACUUM INTO ?"), {temporary});
        } else {
            // The custom format is the one pg_restore reads and backupFileEngine() recognises.
            // Without owners, the archive can be restored where the original roles do not exist.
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

void DatabaseServer::shrink(const QString &catalog)
{
    requireExists(catalog);
    // SQLite's VACUUM rebuilds the file at its smallest. On PostgreSQL the plain form mostly just
    // marks space for reuse; FULL rewrites the tables and gives the space back, but locks each one
    // against all use meanwhile.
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
        // SQLite answers a single row "ok" for a sound file and one row per problem otherwise.
        // Only exactly that one row counts as no problems.
        if (problems == QStringList{QStringLiteral("ok")})
            problems.clear();
        return problems;
    }
    // Reading every row of every table makes the server verify each page it keeps.
    for (const QString &table : cn->tables()) {
        // Caught table by table, so that one damaged table does not keep the rest from being read.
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
    // PostgreSQL reindexes only the database the session is connected to, so this needs a
    // connection to the catalog itself; the name in the statement must match it.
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
        // Recent commits may still sit in the write-ahead log, so it is counted too: a file of 40
        // MB with a log of 3 MB gives 43 MB. When there is no log, its size is 0.
        return QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size();
    }
    // The cast settles the parameter's type, as pg_database_size exists both for a name and for an
    // object id.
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
    // PostgreSQL stores unquoted names in lower case and this comparison is exact: "Customers" has
    // to be looked up as "customers". SQLite ignores the case here.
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
    // Names cannot be bound as values, so each is checked before it enters the statement. The
    // existing ones go through the connection's own checks; the new one exists nowhere yet, so
    // only its form can be tested.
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
    // Fills the 16 bytes as four 32-bit numbers from the system's generator. The size must stay a
    // multiple of 4, or the last bytes would remain uninitialised.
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
    // The file rename below would replace an existing file without a word, so the new name has to
    // be found free first.
    if (exists(to))
        throw DbError(ErrorKind::DatabaseExists, QStringLiteral("Database %1 already exists.").arg(to));
    if (m_server.engine == Engine::Sqlite) {
        const QString file = m_server.sqliteFile(from);
        {
            // Held just for the rename: the block ends before open(to), which needs the file for
            // itself.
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
    // Holding is not counted: after two successful calls one unlock() frees the name. Asking the
    // server again would stack a second lock in the session, which would then need a second
    // unlock.
    if (m_locks.contains(name))
        return true;
    if (m_server.engine == Engine::Sqlite) {
        if (!QDir().mkpath(m_server.dataFolder))
            throw DbError(ErrorKind::PermissionDenied,
                          QStringLiteral("Cannot create the folder %1.").arg(m_server.dataFolder));
        auto file = std::make_unique<QLockFile>(m_server.dataFolder + name + QStringLiteral(".lock"));
        // Held as long as the work takes; a lock whose program has died is taken over.
        file->setStaleLockTime(0);
        // With a timeout of 0 it answers at once. A folder that cannot be written is an error,
        // since trying again would not help; otherwise false means that another holder has the
        // lock.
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
    // The server keeps the lock itself; the entry without a file only records that this object
    // holds it.
    m_locks.emplace(name, nullptr);
    return true;
}

void DatabaseServer::unlock(const QString &name)
{
    const auto found = m_locks.find(name);
    if (found == m_locks.end())
        return;
    m_locks.erase(found); // the lock file goes with its holder
    // A closed connection has already given up its locks, so there is nothing left to release.
    if (m_server.isPostgres() && m_lockConnection && m_lockConnection->isOpen())
        m_lockConnection->scalar(QStringLiteral("SELECT pg_advisory_unlock(CAST(? AS BIGINT))"), {lockKey(name)});
}

// Computed from the installation's prefix and the lock name alone. Programs that derived the key
// differently would no longer shut each other out.
qint64 DatabaseServer::lockKey(const QString &name) const
{
    // The same key for every program of one installation on the server, whatever its process.
    const QByteArray hash = QCryptographicHash::hash(
        (QStringLiteral("tavrin:") + m_server.databasePrefix + u':' + name).toUtf8(), QCryptographicHash::Sha256);
    qint64 key = 0;
    // Takes the first 8 bytes of the hash, highest first: 00 00 00 00 00 00 01 02 gives 258. The
    // cast to quint8 keeps a byte of 0x80 or more from being sign-extended over the bits already
    // gathered. The key may come out negative, which BIGINT accepts.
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
        // Invisible characters such as the soft hyphen, zero-width space and variation selectors,
        // which two keyboards or programs may or may not put into the same password.
        const bool nothing = u == 0x00AD || u == 0x034F || u == 0x1806 || (u >= 0x180B && u <= 0x180D)
            || (u >= 0x200B && u <= 0x200D) || u == 0x2060 || (u >= 0xFE00 && u <= 0xFE0F) || u == 0xFEFF;
        if (nothing)
            continue;
        // A no-break space, for example, becomes an ordinary one.
        mapped.append(c.category() == QChar::Separator_Space ? QChar(u' ') : c);
    }
    // Brings different spellings of the same text together, such as the ligature "ﬁ" and the
    // letters "fi". The forbidden characters are looked for afterwards, in the normalised text.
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
    // Qt takes the message first and the key second, the reverse of this function's own order.
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// PBKDF2 with HMAC-SHA-256 (RFC 8018), one block: the 32 bytes SCRAM-SHA-256 uses.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    // The salt is followed by the block number 1 as four bytes, highest first. The length is given
    // because the literal begins with zero bytes, at which it would otherwise end.
    mac.addData(salt + QByteArray("\0\0\0\1", 4));
    QByteArray block = mac.result();
    QByteArray result = block;
    // The first round is done above, so 4096 iterations mean 4095 more here. Each hashes the block
    // before it and is XORed into the result; reset() clears the data but keeps the key.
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

// The password is salted and stretched, and two keys are derived from the result. Of the client
// key only a hash is kept: enough to check a login, but not to perform one. The two key labels are
// fixed by the SCRAM standard, and changing either would make every login fail.
QString scramSha256Verifier(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray salted = pbkdf2Sha256(preparedPassword(password), salt, iterations);
    const QByteArray clientKey = hmacSha256(salted, QByteArrayLiteral("Client Key"));
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey = hmacSha256(salted, QByteArrayLiteral("Server Key"));
    // The layout is what PostgreSQL parses: iterations and salt, then stored key and server key,
    // the binary parts in Base64.
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

std::optional<Engine> backupFileEngine(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = f.read(16);
    // The 15 visible characters are followed by a zero byte that belongs to SQLite's header, hence
    // the explicit length of 16. A shorter file gives fewer bytes and does not match.
    if (head == QByteArray("SQLite format 3", 16))
        return Engine::Sqlite;
    // pg_dump's custom archive format begins with its magic.
    if (head.startsWith("PGDMP"))
        return Engine::Postgres;
    return std::nullopt;
}

QString serverKindName(Engine engine)
{
    // Without a default case, a compiler can warn when a new engine is not handled here.
    switch (engine) {
    case Engine::Sqlite: return QStringLiteral("embedded, SQLite");
    case Engine::Postgres: return QStringLiteral("PostgreSQL");
    }
    return {};
}

} // namespace tavrin::db
