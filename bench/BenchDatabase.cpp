#include "BenchDatabase.h"

#include "platform/db/DbError.h"
#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <QUrl>
#include <QUrlQuery>

namespace tavrin::bench {

namespace {

BenchDatabase *currentDatabase = nullptr;

// Our own prefix goes after any the caller already uses, so the database we make sorts
// under theirs and cannot collide with a test run's or another benchmark's.
QString withOwnPrefix(const QString &serverName)
{
    QUrl url(serverName, QUrl::StrictMode);
    QUrlQuery query(url);
    const QString inherited = query.queryItemValue(QStringLiteral("dbprefix"), QUrl::FullyDecoded);
    query.removeAllQueryItems(QStringLiteral("dbprefix"));
    query.addQueryItem(QStringLiteral("dbprefix"),
                       inherited + QStringLiteral("bench%1_").arg(QCoreApplication::applicationPid()));
    url.setQuery(query);
    return url.toString();
}

} // namespace

BenchDatabase::BenchDatabase() : m_catalog(QStringLiteral("TavrinBench"))
{
    const QString pgServer = qEnvironmentVariable("TAVRIN_TEST_PG");
    db::ServerAddress address;
    db::Credentials login;
    if (pgServer.isEmpty()) {
        m_driveC = std::make_unique<QTemporaryDir>();
        if (!m_driveC->isValid())
            throw db::DbError(db::ErrorKind::PermissionDenied,
                              QStringLiteral("Cannot make a temporary folder: %1").arg(m_driveC->errorString()));
        // The embedded server finds its data folder through drive C, so this must be in place
        // before the name is parsed.
        qputenv("TAVRIN_DRIVE_C", m_driveC->path().toUtf8());
        address = db::ServerAddress::parse(QStringLiteral("BENCH\\TAVRIN"));
    } else {
        address = db::ServerAddress::parse(withOwnPrefix(pgServer));
        login.user = address.user;
        login.password = qEnvironmentVariable("TAVRIN_TEST_PG_PASSWORD");
    }
    m_login = login;
    m_server = std::make_unique<db::DatabaseServer>(address, login);

    // A database under our prefix can only be left over from an earlier run that died with
    // this same process id: it is ours to replace.
    if (m_server->exists(m_catalog))
        m_server->drop(m_catalog);
    m_server->create(m_catalog);
    try {
        m_connection = m_server->open(m_catalog);
    } catch (const db::DbError &) {
        m_server->drop(m_catalog);
        throw;
    }
    m_created = true;
    currentDatabase = this;
}

BenchDatabase::~BenchDatabase()
{
    if (currentDatabase == this)
        currentDatabase = nullptr;
    // PostgreSQL refuses to drop a database someone is still connected to.
    m_connection.reset();
    for (auto &[name, connection] : m_companions) {
        connection.reset();
        try {
            m_server->drop(m_catalog + name);
        } catch (const db::DbError &error) {
            qWarning("Could not drop the benchmark database %s: %s", qPrintable(m_catalog + name),
                     qPrintable(error.message()));
        }
    }
    if (!m_created)
        return;
    try {
        m_server->drop(m_catalog);
    } catch (const db::DbError &error) {
        qWarning("Could not drop the benchmark database: %s", qPrintable(error.message()));
    }
}

BenchDatabase &BenchDatabase::current()
{
    Q_ASSERT(currentDatabase);
    return *currentDatabase;
}

QString BenchDatabase::engineName() const
{
    return onPostgres() ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

db::Connection &BenchDatabase::companion(const QString &name)
{
    auto found = m_companions.find(name);
    if (found != m_companions.end())
        return *found->second;
    const QString catalog = m_catalog + name;
    // Under our prefix, as the main database: a leftover can only be an earlier run's of this
    // same process id.
    if (m_server->exists(catalog))
        m_server->drop(catalog);
    m_server->create(catalog);
    std::unique_ptr<db::Connection> connection;
    try {
        connection = m_server->open(catalog);
    } catch (const db::DbError &) {
        m_server->drop(catalog);
        throw;
    }
    return *m_companions.emplace(name, std::move(connection)).first->second;
}

void BenchDatabase::recreate(const db::TableDef &table)
{
    db::Connection &cn = connection();
    if (cn.hasTable(table.name))
        cn.execute(QStringLiteral("DROP TABLE ") + table.name);
    db::createTableIfMissing(cn, table);
    // Leave no WAL behind from the previous run, so the two sides of a comparison start from
    // the same state whichever of them went first.
    if (!onPostgres())
        cn.query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

} // namespace tavrin::bench
