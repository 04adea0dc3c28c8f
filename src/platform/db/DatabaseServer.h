#pragma once

#include "ServerAddress.h"

#include <QStringList>

#include <map>
#include <memory>
#include <optional>

class QLockFile;

namespace tavrin::db {

class Connection;
class Recordset;

// How a database that a copy or restore makes arrives. A provisional one carries a mark until
// settle(): the work of a step that someone (listing a new company) has still to own, so that
// what a program killed before that step left can be told from a database someone made.
enum class Arrival { Settled, Provisional };

struct ColumnInfo
{
    QString name;
    QString type;
};

// The server itself (the system's "master"): its catalogs and their upkeep. Catalog names
// are plain names (letters, digits, underscore); anything else is refused before it reaches
// SQL or a file path. Every failure throws DbError with its kind, and a failed operation
// leaves the catalogs as they were.
class DatabaseServer
{
public:
    DatabaseServer(ServerAddress server, Credentials credentials = {});
    ~DatabaseServer();

    const ServerAddress &address() const { return m_server; }
    const Credentials &credentials() const { return m_credentials; }
    // A new, unopened connection to one catalog of this server.
    std::unique_ptr<Connection> connection(const QString &catalog) const;
    // An open one.
    std::unique_ptr<Connection> open(const QString &catalog) const;

    bool exists(const QString &catalog);
    QStringList list();
    void create(const QString &catalog);
    // Refused (DatabaseInUse) while another connection, of this program or another, has the
    // catalog open, on both engines: a commit can never go into a database that is gone.
    void drop(const QString &catalog);
    // Copies while others go on working in the source. The copy takes the new name only once
    // it is whole, so a program killed half-way leaves no database of that name.
    void copy(const QString &from, const QString &to, Arrival arrival = Arrival::Settled);
    // The same from a catalog of another installation on the same engine and server.
    void copyFrom(DatabaseServer &source, const QString &from, const QString &to, Arrival arrival = Arrival::Settled);
    // The backup file holds the engine's own format (an SQLite file, or a pg_dump archive).
    void backup(const QString &catalog, const QString &file);
    // Replaces the catalog (or creates it) from a backup; a damaged file changes nothing.
    // Refused, as drop, while another connection has the catalog open. At every instant the
    // catalog's name holds either the old database or the restored one, or the work is in a
    // state recover() completes.
    void restore(const QString &file, const QString &catalog);
    // The catalogs that arrived provisional and were not settled since.
    QStringList provisional();
    void settle(const QString &catalog);
    // What a restore or copy killed half-way left: a switch-over found half done is completed
    // (or, where the new database is not whole, undone), and temporary databases and files
    // whose program no longer runs are removed; those of work still running stay. Run as the
    // program starts. Gives a line for the log of each thing done.
    QStringList recover();
    // Gives a catalog no one else has open another name; the new name must be free.
    void rename(const QString &from, const QString &to);

    void shrink(const QString &catalog);
    // The problems found; empty when the catalog is sound.
    QStringList check(const QString &catalog);
    void reindex(const QString &catalog);
    void updateStatistics(const QString &catalog);
    // Bytes the catalog takes on disk.
    qint64 spaceUsed(const QString &catalog);
    QStringList tables(const QString &catalog);
    QList<ColumnInfo> columns(const QString &catalog, const QString &table);
    void renameColumn(const QString &catalog, const QString &table, const QString &from, const QString &to);
    // Sets the password of a login role on PostgreSQL; the embedded engine has no logins.
    void setAdminPassword(const QString &user, const QString &password);

    // A named lock over the whole server, shared by every program of this installation on
    // every computer: true when this object now holds it. It never waits; a lock whose
    // program ended or was killed is free again.
    bool tryLock(const QString &name);
    void unlock(const QString &name);

private:
    void requireCatalog(const QString &catalog) const;
    void requireExists(const QString &catalog);
    Connection &maintenance();
    void runTool(const QString &program, const QStringList &arguments);
    qint64 lockKey(const QString &name) const;
    void dropServerDatabaseIfExists(const QString &databaseName);
    static QString stagingName(const QString &databaseName);
    // This installation's catalogs among the server's databases named in the first column.
    QStringList catalogsAmong(const Recordset &databases) const;
    // The whole-database work on one catalog, one program at a time.
    class SwitchHold;
    void restoreInto(const QString &catalog, const QString &file);
    void copyThroughDump(DatabaseServer &source, const QString &from, const QString &catalog);
    void switchIn(const QString &staged, const QString &catalog, Arrival arrival);
    QStringList completeSwitch(const QString &catalog);

    ServerAddress m_server;
    Credentials m_credentials;
    std::unique_ptr<Connection> m_maintenance;
    std::unique_ptr<Connection> m_lockConnection;
    std::map<QString, std::unique_ptr<QLockFile>> m_locks;
};

// The kind of server a backup file was made on, read from its first bytes (an SQLite file, or a
// pg_dump archive); nothing when it is neither. A backup of the other kind is whole, yet this
// server cannot restore it, and the user is to be told so rather than that it is damaged.
std::optional<Engine> backupFileEngine(const QString &file);
// The kind of server in words: "PostgreSQL", "embedded, SQLite".
QString serverKindName(Engine engine);

// What PostgreSQL keeps of a password for SCRAM-SHA-256 logins, computed here so that the
// password itself never goes to the server.
QString scramSha256Verifier(const QString &password, const QByteArray &salt, int iterations);

} // namespace tavrin::db
