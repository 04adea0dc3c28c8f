#pragma once

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"
#include "platform/db/Schema.h"

#include <QTemporaryDir>

#include <map>
#include <memory>

namespace tavrin::bench {

// The one database every benchmark works in. SQLite in a throw-away drive C by default; the
// PostgreSQL server named by TAVRIN_TEST_PG when set, under a database prefix of this process
// alone, so nothing but our own database is ever created or dropped there.
class BenchDatabase
{
public:
    // Throws DbError when the server cannot be reached or the database not made.
    BenchDatabase();
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase &) = delete;
    BenchDatabase &operator=(const BenchDatabase &) = delete;

    // Set while main() holds one; the benchmark bodies have no other way in.
    static BenchDatabase &current();

    db::Connection &connection() { return *m_connection; }
    db::DatabaseServer &server() { return *m_server; }
    // The login of the PostgreSQL server, for the command-line tools of the raw sides.
    const db::Credentials &credentials() const { return m_login; }
    // A folder of this run for files the raw sides make and load.
    QString scratchFolder() const { return m_scratch.path(); }
    db::Engine engine() const { return m_server->address().engine; }
    bool onPostgres() const { return engine() == db::Engine::Postgres; }
    // "sqlite" or "postgresql", for the report.
    QString engineName() const;

    // Drops the table if it is there and makes it again empty, outside any timing.
    void recreate(const db::TableDef &table);

    // A second database of this run on the same server, made on first use and dropped with
    // this one: the home of a generated company that the comparisons which make their tables
    // afresh in the main database cannot touch, so it is filled once per run.
    db::Connection &companion(const QString &name);

private:
    std::unique_ptr<QTemporaryDir> m_driveC;
    QTemporaryDir m_scratch;
    db::Credentials m_login;
    std::unique_ptr<db::DatabaseServer> m_server;
    std::unique_ptr<db::Connection> m_connection;
    QString m_catalog;
    bool m_created = false;
    std::map<QString, std::unique_ptr<db::Connection>> m_companions;
};

} // namespace tavrin::bench
