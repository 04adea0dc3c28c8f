#include "TestInstall.h"

#include "companydb/CompanyDatabases.h"
#include "companydb/SystemDatabase.h"
#include "companydb/upgrade/SchemaUpgrade.h"

#include "shell/AppContext.h"
#include "shell/RecentList.h"
#include "shell/SettingsStores.h"

#include "platform/db/DbError.h"
#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace tavrin::test {

namespace {

int installCounter = 0;

} // namespace

bool onPostgres()
{
    return !qEnvironmentVariableIsEmpty("TAVRIN_TEST_PG");
}

TestInstall::TestInstall()
{
    if (!m_dir.isValid())
        qFatal("Cannot make a temporary program folder");
    const QString home = m_dir.path();
    qputenv("TAVRIN_HOME", home.toUtf8());
    qputenv("TAVRIN_DRIVE_C", (home + QStringLiteral("/drive_c")).toUtf8());
    qputenv("TAVRIN_CONFIG", (home + QStringLiteral("/config")).toUtf8());
    qputenv("TAVRIN_COMPUTERNAME", TestComputer);
    QDir(home).mkpath(QStringLiteral("Resources"));
    QDir(home).mkpath(QStringLiteral("drive_c"));

    if (onPostgres()) {
        const QString url = qEnvironmentVariable("TAVRIN_TEST_PG");
        const QString prefix = QStringLiteral("t%1_%2_").arg(QCoreApplication::applicationPid()).arg(++installCounter);
        m_serverName = url + (url.contains(u'?') ? u'&' : u'?') + QStringLiteral("dbprefix=") + prefix;
        const db::Credentials login = credentials();
        writeResource(QStringLiteral("Install.ini"),
                      QStringLiteral("[Database]\nUser=%1\nPassword=%2\n").arg(login.user, login.password));
        QFile::setPermissions(resources() + QStringLiteral("/Install.ini"), QFile::ReadOwner | QFile::WriteOwner);
    } else {
        m_serverName = QString::fromLatin1(TestComputer) + QStringLiteral("\\TAVRIN");
    }
    writeResource(QStringLiteral("Network.ini"), QStringLiteral("SERVER"));
    writeResource(QStringLiteral("classic.swf"), QString());
    writeResource(QStringLiteral("ServerName.ini"), m_serverName);
    writeResource(QStringLiteral("CLIENTID.ini"), QStringLiteral("DEFAULT"));
    m_server = std::make_unique<db::DatabaseServer>(address(), credentials());
}

TestInstall::~TestInstall()
{
    if (!onPostgres() || !m_server)
        return;
    try {
        for (const QString &catalog : m_server->list())
            m_server->drop(catalog);
    } catch (const db::DbError &error) {
        qWarning("Could not drop a test database: %s", qPrintable(error.message()));
    }
}

QString TestInstall::resources() const
{
    return m_dir.path() + QStringLiteral("/Resources");
}

void TestInstall::writeResource(const QString &fileName, const QString &text) const
{
    QFile file(resources() + u'/' + fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("Cannot write %s", qPrintable(fileName));
    file.write(text.toUtf8());
}

db::Credentials TestInstall::credentials() const
{
    if (!onPostgres())
        return {};
    const QString password = qEnvironmentVariable("TAVRIN_TEST_PG_PASSWORD");
    return {db::ServerAddress::parse(m_serverName).user, password};
}

std::unique_ptr<db::Connection> TestInstall::createCompany(const QString &catalog)
{
    m_server->create(catalog);
    auto connection = m_server->open(catalog);
    db::createTableIfMissing(*connection, shell::settingsTable());
    return connection;
}

namespace {

// The model, made once per test program: on SQLite a file kept in a folder of its own, on
// PostgreSQL a database under a prefix of its own, copied by the server for every company.
struct ModelCache
{
    QTemporaryDir folder;
    std::unique_ptr<db::DatabaseServer> server;

    ModelCache()
    {
        const QString driveC = qEnvironmentVariable("TAVRIN_DRIVE_C");
        qputenv("TAVRIN_DRIVE_C", folder.path().toUtf8());
        QString name = QStringLiteral("MODELCACHE\\TAVRIN");
        if (onPostgres()) {
            const QString url = qEnvironmentVariable("TAVRIN_TEST_PG");
            name = url + (url.contains(u'?') ? u'&' : u'?')
                + QStringLiteral("dbprefix=m%1_").arg(QCoreApplication::applicationPid());
        }
        const db::ServerAddress address = db::ServerAddress::parse(name);
        server = std::make_unique<db::DatabaseServer>(
            address, db::Credentials{address.user, qEnvironmentVariable("TAVRIN_TEST_PG_PASSWORD")});
        companydb::createFirstRunDatabases(*server, QDate::currentDate());
        qputenv("TAVRIN_DRIVE_C", driveC.toUtf8());
    }

    ~ModelCache()
    {
        if (!onPostgres())
            return;
        try {
            for (const QString &catalog : server->list())
                server->drop(catalog);
        } catch (const db::DbError &error) {
            qWarning("Could not drop the model database: %s", qPrintable(error.message()));
        }
    }
};

ModelCache &modelCache()
{
    static ModelCache cache;
    return cache;
}

} // namespace

std::unique_ptr<db::Connection> TestInstall::createModelCompany(const QString &catalog)
{
    ModelCache &cache = modelCache();
    m_server->copyFrom(*cache.server, QString::fromLatin1(companydb::ModelCatalog), catalog);
    return m_server->open(catalog);
}

std::unique_ptr<db::Connection> TestInstall::createSystemDatabase()
{
    companydb::createSystemDatabase(*m_server);
    return m_server->open(QString::fromLatin1(companydb::SystemCatalog));
}

ShellFixture::ShellFixture(const QString &companyCode)
{
    shell::AppContext &context = shell::app();
    context.company.reset();
    context.system.reset();
    context.settings = {};
    context.settings.ServerName = install.serverName();
    context.settings.ComputerName = QString::fromLatin1(TestComputer);
    context.settings.IsServerInstall = true;
    context.settings.CompanyCode = companyCode;
    context.settings.SettingsAppName = companyCode;
    context.CompanyCatalog = companyCode;
    context.company = install.createModelCompany(companyCode);
}

ShellFixture::~ShellFixture()
{
    shell::AppContext &context = shell::app();
    context.company.reset();
    context.system.reset();
    context.settings = {};
    context.CompanyCatalog.clear();
}

db::Connection &ShellFixture::company()
{
    return *shell::app().company;
}

QStringList RecordedRecentWindows()
{
    shell::FillRecent();
    QStringList recorded;
    for (const QString &caption : shell::recentLists().captions)
        if (!caption.isEmpty())
            recorded << caption;
    shell::recentLists() = {};
    return recorded;
}

} // namespace tavrin::test
