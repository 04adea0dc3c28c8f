#pragma once

#include <QString>

namespace tavrin::db {

enum class Engine { Sqlite, Postgres };

// The login a workstation uses on a PostgreSQL server. The embedded engine needs none.
struct Credentials
{
    QString user;
    QString password;
};

// A server name as the installation files hold it. A name beginning with "postgresql://"
// (postgresql://user@host:port, optionally ?host=/socket/folder) is a PostgreSQL server;
// any other name is an embedded server whose catalogs are SQLite files in its data folder.
struct ServerAddress
{
    Engine engine = Engine::Sqlite;
    QString name;

    QString dataFolder; // embedded: ends with '/'

    QString host; // PostgreSQL: host name, or a socket folder
    int port = 5432;
    QString user; // PostgreSQL: the user named in the server name, if any

    static ServerAddress parse(const QString &serverName);
    // Embedded: the file of a catalog. Catalog names ignore case, as the original server's
    // did, so an existing file is found whatever the case it was created with.
    QString sqliteFile(const QString &catalog) const;
    bool isPostgres() const { return engine == Engine::Postgres; }
};

} // namespace tavrin::db
