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
// (postgresql://user@host:port, optionally ?host=/socket/folder and &dbprefix=name_, which
// keeps several installations, or parallel test runs, apart on one server) is a PostgreSQL server;
// any other name is an embedded server whose catalogs are SQLite files in its data folder.
struct ServerAddress
{
    Engine engine = Engine::Sqlite;
    QString name;

    QString dataFolder; // embedded: ends with '/'

    QString host; // PostgreSQL: host name, or a socket folder
    int port = 5432;
    QString user;           // PostgreSQL: the user named in the server name, if any
    QString databasePrefix; // PostgreSQL: put before every catalog's database name

    static ServerAddress parse(const QString &serverName);
    // Whether a server name places the server on the computer of that name: an embedded
    // server named "<computer>\<instance>"; a PostgreSQL server at that computer's name, the
    // loopback, or a local socket. Any text is answered, valid server name or not.
    static bool isOnComputer(const QString &serverName, const QString &computerName);
    // Embedded: the file of a catalog. Catalog names ignore case, as they do on a server shared with older workstations
    // did, so an existing file is found whatever the case it was created with.
    QString sqliteFile(const QString &catalog) const;
    // PostgreSQL: the database that holds a catalog (the prefix and the name in lower case,
    // as the server folds unquoted names).
    QString databaseName(const QString &catalog) const;
    bool isPostgres() const { return engine == Engine::Postgres; }
    // Whether the server checks a login: the embedded engine's files need none.
    bool checksLogin() const { return isPostgres(); }
};

} // namespace tavrin::db
