#pragma once

#include "ServerAddress.h"

#include <QStringList>

#include <memory>

namespace tavrin::db {

class Connection;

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
    void drop(const QString &catalog);
    void copy(const QString &from, const QString &to);
    // The same from a catalog of another installation on the same engine and server.
    void copyFrom(DatabaseServer &source, const QString &from, const QString &to);
    // The backup file holds the engine's own format (an SQLite file, or a pg_dump archive).
    void backup(const QString &catalog, const QString &file);
    // Replaces the catalog (or creates it) from a backup; a damaged file changes nothing.
    void restore(const QString &file, const QString &catalog);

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

private:
    void requireCatalog(const QString &catalog) const;
    void requireExists(const QString &catalog);
    Connection &maintenance();
    void runTool(const QString &program, const QStringList &arguments);

    ServerAddress m_server;
    Credentials m_credentials;
    std::unique_ptr<Connection> m_maintenance;
};

} // namespace tavrin::db
