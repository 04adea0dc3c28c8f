/*
 * Handles SQLite database files as files: names and clears temporary ones, moves a finished file
 * into place, reads and writes the application id through SQLite's C interface, and holds a
 * database against other connections. temporaryName() and clearStaleTemporaryFiles() depend on one
 * name format and must change together. ExclusiveHold keeps its lock in a named Qt connection from
 * its constructor until release().
 */
#include "ServerFiles.h"

#include "DbError.h"

#include "platform/sys/Clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUuid>

#include <sqlite3.h>

#include <filesystem>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace tavrin::db::files {

namespace {

// Only ASCII letters and digits stay, so the tag fits the clearing pattern and holds no hyphen,
// which parts the fields: till-2.shop becomes till2shop.
QString hostTag()
{
    QString host = QSysInfo::machineHostName();
    host.removeIf([](QChar c) { return !(c.isLetterOrNumber() && c.unicode() < 128); });
    return host.isEmpty() ? QStringLiteral("host") : host;
}

bool processRuns(qint64 pid)
{
#ifdef Q_OS_UNIX
    // Signal 0 delivers nothing and only asks whether the process exists; EPERM means it does,
    // under another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(pid);
    // Without a check here every process counts as running, so temporary files go by age alone.
    return true;
#endif
}

} // namespace

QString inUseText(const QString &catalog)
{
    return QStringLiteral("Database %1 is in use. Close it in every program that has it open, here and on the other "
                          "computers, and try again.")
        .arg(catalog);
}

// For books.sqlite on till2 in process 4711 this gives books.sqlite.tmp-till2-4711- and 12
// hexadecimal digits.
QString temporaryName(const QString &base)
{
    return base + QStringLiteral(".tmp-%1-%2-").arg(hostTag()).arg(QCoreApplication::applicationPid())
        + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

QStringList clearStaleTemporaryFiles(const QString &folder, const QString &namePrefix)
{
    static const QRegularExpression ours(QStringLiteral("\\.tmp-([A-Za-z0-9]+)-(\\d+)-[0-9a-f]+"));
    // Against the machine's clock, which stamped the files' times, not a moment a test set.
    const QDateTime dayAgo = sys::machineNow().addDays(-1);
    const QFileInfoList found = QDir(folder).entryInfoList({namePrefix + QStringLiteral("*.tmp-*")},
                                                           QDir::Files | QDir::Hidden);
    QStringList removed;
    for (const QFileInfo &file : found) {
        const QRegularExpressionMatch match = ours.match(file.fileName());
        if (!match.hasMatch())
            continue;
        // A process number means something only on the computer that gave it, so the tag is
        // compared first. Files from other computers, or of processes still running, go once they
        // are over a day old.
        const bool deadHere = match.captured(1) == hostTag() && !processRuns(match.captured(2).toLongLong());
        if ((deadHere || file.lastModified() < dayAgo) && QFile::remove(file.filePath()))
            removed.append(file.filePath());
    }
    return removed;
}

QStringList clearStaleLockFiles(const QString &folder)
{
    QStringList removed;
    const QFileInfoList found = QDir(folder).entryInfoList({QStringLiteral("*.lock")}, QDir::Files);
    for (const QFileInfo &file : found) {
        QLockFile lock(file.filePath());
        // Zero turns off judging by age, so a lock held for hours by a live process is not taken.
        lock.setStaleLockTime(0);
        // Taken only when its holder is gone (or it is free); letting it go removes the file.
        if (lock.tryLock(0)) {
            lock.unlock();
            removed.append(file.filePath());
        }
    }
    return removed;
}

void removeSqliteFiles(const QString &file)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

// The source must be on the target's file system, as a rename does not copy across. When it fails
// the target stays and the source is deleted, so a caller cannot try again with the same file.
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

// Gives 0 when the file cannot be opened or read, which is also SQLite's value for a database
// never given an id. Without the create flag, a missing file is not made.
qint32 sqliteApplicationId(const QString &file)
{
    sqlite3 *db = nullptr;
    qint32 id = 0;
    // Read-write, though it only reads: a read-only connection cannot fold the log back into
    // the file as it closes, and would leave the log files of every database it looked at.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            id = sqlite3_column_int(statement, 0);
        // Must come before the close: SQLite refuses to close a connection that still has a
        // statement. Finalizing null does nothing.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return id;
}

void setSqliteApplicationId(const QString &file, qint32 id)
{
    sqlite3 *db = nullptr;
    int result = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (result == SQLITE_OK) {
        const QByteArray sql = "PRAGMA application_id = " + QByteArray::number(id);
        result = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    }
    if (result != SQLITE_OK) {
        // The message belongs to the connection and must be copied before the close. The handle is
        // null only when SQLite had no memory for it.
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(result));
        sqlite3_close(db);
        throw DbError(kindFromSqliteCode(result), QStringLiteral("Cannot write %1: %2").arg(file, text),
                      QString::number(result));
    }
    // Closing the last connection folds its log back into the file, which then stands alone.
    sqlite3_close(db);
}

ExclusiveHold::ExclusiveHold(const QString &file, const QString &catalog)
    : m_old(file)
    , m_name(QStringLiteral("tavrin-hold-") + QUuid::createUuid().toString(QUuid::Id128))
{
    // The inner block matters: Qt wants every QSqlDatabase and QSqlQuery on the connection gone
    // before release() removes it.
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
        // A destructor does not run for an object whose constructor throws, so the connection is
        // removed here.
        release();
        throw DbError(ErrorKind::DatabaseInUse, inUseText(catalog));
    }
    // Opened now, this still reaches the old file once its name has gone.
    m_old.open(QIODevice::ReadWrite);
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

ExclusiveHold::~ExclusiveHold()
{
    // On Unix, closing any descriptor of a file drops the process's POSIX locks on it, SQLite's
    // included, so m_old stays open until the hold ends.
    m_old.close();
    release();
}

// Zeroes the first 512 bytes, which cover SQLite's 100-byte header, so the old file no longer
// reads as a database. Call it only once the file's name has gone to another file; before that it
// destroys the database in use. Does nothing when the old file could not be opened.
void ExclusiveHold::spoilOldFile()
{
    if (m_old.isOpen() && m_old.seek(0)) {
        m_old.write(QByteArray(512, '\0'));
        m_old.flush();
    }
}

void ExclusiveHold::release()
{
    {
        // The false keeps Qt from opening the connection just to look it up. A ROLLBACK with no
        // transaction begun merely fails, and its result is ignored.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
}

} // namespace tavrin::db::files
