#include "TestInstall.h"

#include "companydb/CompanyDatabases.h"
#include "companydb/SystemDatabase.h"
#include "companydb/upgrade/SchemaUpgrade.h"

#include "shell/AppContext.h"
#include "shell/RecentList.h"
#include "shell/SettingsStores.h"

#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "platform/sys/Clock.h"
#include "platform/sys/PasswordHash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

namespace tavrin::test {

namespace {

int installCounter = 0;

} // namespace

bool onPostgres()
{
    return !qEnvironmentVariableIsEmpty("TAVRIN_TEST_PG");
}

namespace {

// The server under test, its databases named with a prefix of their own.
QString postgresWithPrefix(const QString &prefix)
{
    const QString url = qEnvironmentVariable("TAVRIN_TEST_PG");
    return url + (url.contains(u'?') ? u'&' : u'?') + QStringLiteral("dbprefix=") + prefix;
}

} // namespace

TestInstall::TestInstall()
{
    if (!m_dir.isValid())
        qFatal("Cannot make a temporary program folder");
    const QString home = m_dir.path();
    enter();
    QDir(home).mkpath(QStringLiteral("Resources"));
    QDir(home).mkpath(QStringLiteral("drive_c"));

    // Tests hash hundreds of throwaway passwords: at the lowest cost the library allows, so
    // what they wait for is the program, not the hash. The tests of the cost itself remove it.
    const sys::HashCost lowest = sys::lowestHashCost();
    QString secrets = QStringLiteral("[Users]\nPasswordHashOperations=%1\nPasswordHashMemoryKiB=%2\n")
                          .arg(lowest.operations)
                          .arg(lowest.memoryKiB);
    if (onPostgres()) {
        m_serverName =
            postgresWithPrefix(QStringLiteral("t%1_%2_").arg(QCoreApplication::applicationPid()).arg(++installCounter));
        const db::Credentials login = credentials();
        secrets += QStringLiteral("[Database]\nUser=%1\nPassword=%2\n").arg(login.user, login.password);
    } else {
        m_serverName = QString::fromLatin1(TestComputer) + QStringLiteral("\\TAVRIN");
    }
    writeResource(QStringLiteral("Install.ini"), secrets);
    QFile::setPermissions(resources() + QStringLiteral("/Install.ini"), QFile::ReadOwner | QFile::WriteOwner);
    writeResource(QStringLiteral("Network.ini"), QStringLiteral("SERVER"));
    writeResource(QStringLiteral("classic.swf"), QString());
    writeResource(QStringLiteral("ServerName.ini"), m_serverName);
    writeResource(QStringLiteral("CLIENTID.ini"), QStringLiteral("DEFAULT"));
    m_server = std::make_unique<db::DatabaseServer>(address(), credentials());
}

void TestInstall::enter() const
{
    const QString home = m_dir.path();
    qputenv("TAVRIN_HOME", home.toUtf8());
    qputenv("TAVRIN_DRIVE_C", (home + QStringLiteral("/drive_c")).toUtf8());
    qputenv("TAVRIN_CONFIG", (home + QStringLiteral("/config")).toUtf8());
    qputenv("TAVRIN_DOCUMENTS", (home + QStringLiteral("/documents")).toUtf8());
    qputenv("TAVRIN_COMPUTERNAME", TestComputer);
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

// Where CTest's first test made the model for the whole run (TAVRIN_TEST_MODEL_DIR, set by
// CTest for every test): a folder, with a marker per engine naming the server that holds it.
QString sharedModelMarker()
{
    const QString folder = qEnvironmentVariable("TAVRIN_TEST_MODEL_DIR");
    if (folder.isEmpty())
        return {};
    return folder + (onPostgres() ? QStringLiteral("/postgresql.ready") : QStringLiteral("/sqlite.ready"));
}

// The server that holds the run's model: on SQLite a data folder beside the marker, on
// PostgreSQL a database prefix of its own on the server under test.
QString sharedModelServerName()
{
    if (!onPostgres())
        return QStringLiteral("MODELCACHE\\TAVRIN");
    return postgresWithPrefix(QStringLiteral("sharedmodel_"));
}

// On PostgreSQL the run also keeps an empty system database, which a test's is copied from:
// made by the program, a system database is a database made, renamed and connected to three
// times, and the suite makes one in most test functions that start the program.
QString sharedSystemServerName()
{
    return postgresWithPrefix(QStringLiteral("sharedsystem_"));
}

bool sharedModelIsReady()
{
    QFile marker(sharedModelMarker());
    return !marker.fileName().isEmpty() && marker.open(QIODevice::ReadOnly)
        && QString::fromUtf8(marker.readAll()) == sharedModelServerName();
}

QString sharedModelDriveC()
{
    return qEnvironmentVariable("TAVRIN_TEST_MODEL_DIR") + QStringLiteral("/sqlite");
}

std::unique_ptr<db::DatabaseServer> modelServer(const QString &name, const QString &driveC)
{
    // The embedded server finds its data folder under drive C when it is made.
    const QByteArray programDriveC = qgetenv("TAVRIN_DRIVE_C");
    qputenv("TAVRIN_DRIVE_C", driveC.toUtf8());
    const db::ServerAddress address = db::ServerAddress::parse(name);
    auto server = std::make_unique<db::DatabaseServer>(
        address, db::Credentials{address.user, qEnvironmentVariable("TAVRIN_TEST_PG_PASSWORD")});
    qputenv("TAVRIN_DRIVE_C", programDriveC);
    return server;
}

void makeModel(db::DatabaseServer &server, const QString &driveC)
{
    const QByteArray programDriveC = qgetenv("TAVRIN_DRIVE_C");
    qputenv("TAVRIN_DRIVE_C", driveC.toUtf8());
    // The machine's day: the model outlives the clock any one test sets.
    companydb::createFirstRunDatabases(server, sys::machineNow().date());
    qputenv("TAVRIN_DRIVE_C", programDriveC);
}

void dropAll(db::DatabaseServer &server)
{
    for (const QString &catalog : server.list())
        server.drop(catalog);
}

// The model every company of a test is copied from: the run's, when CTest made one for this
// engine and server; otherwise one made for this program alone (a program started by hand), on
// SQLite a file kept in a folder of its own, on PostgreSQL a database under a prefix of its own.
// Making the model is most of what a short test costs on PostgreSQL.
struct ModelCache
{
    QTemporaryDir folder;
    std::unique_ptr<db::DatabaseServer> server;
    bool ownModel = true;

    ModelCache()
    {
        if (sharedModelIsReady()) {
            server = modelServer(sharedModelServerName(), sharedModelDriveC());
            ownModel = false;
            return;
        }
        const QString name = onPostgres()
            ? postgresWithPrefix(QStringLiteral("m%1_").arg(QCoreApplication::applicationPid()))
            : QStringLiteral("MODELCACHE\\TAVRIN");
        server = modelServer(name, folder.path());
        makeModel(*server, folder.path());
    }

    ~ModelCache()
    {
        if (!onPostgres() || !ownModel)
            return;
        try {
            dropAll(*server);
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

// Since version 15 the server copies a database through its write-ahead log unless told to copy
// its files: for a database as small as the model that takes twice as long, and tests make
// hundreds. False when the server cannot (an older one); the caller then copies as the program does.
// One connection per thread serves every copy: a connection costs the server a process of its
// own, dearer than the copy on a small machine.
bool copiedFileByFile(const db::ServerAddress &from, const QString &fromCatalog, const db::ServerAddress &to,
                      const QString &toCatalog)
{
    const QString name = QStringLiteral("modelcopy_%1").arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
    QSqlDatabase admin = QSqlDatabase::database(name, false);
    if (!admin.isValid() || admin.hostName() != to.host || admin.port() != to.port || admin.userName() != to.user) {
        admin = {};
        QSqlDatabase::removeDatabase(name);
        admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(to.host);
        admin.setPort(to.port);
        admin.setDatabaseName(QStringLiteral("postgres"));
        admin.setUserName(to.user);
        admin.setPassword(qEnvironmentVariable("TAVRIN_TEST_PG_PASSWORD"));
    }
    if (!admin.isOpen() && !admin.open())
        return false;
    QSqlQuery create(admin);
    return create.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                           .arg(to.databaseName(toCatalog), from.databaseName(fromCatalog)));
}

// The server holding the run's empty system database, when it has one.
const db::DatabaseServer *emptySystemServer()
{
    static const std::unique_ptr<db::DatabaseServer> server =
        onPostgres() && sharedModelIsReady() ? modelServer(sharedSystemServerName(), sharedModelDriveC()) : nullptr;
    return server.get();
}

} // namespace

bool makeSharedModel()
{
    const QString markerName = sharedModelMarker();
    if (markerName.isEmpty()) {
        qCritical("TAVRIN_TEST_MODEL_DIR is not set");
        return false;
    }
    try {
        // The environment a test program makes its model in: an install of the test kind, whose
        // Install.ini sets the hash cost of the users the model is seeded with.
        const TestInstall install;
        dropSharedModel();
        QDir().mkpath(sharedModelDriveC());
        const auto server = modelServer(sharedModelServerName(), sharedModelDriveC());
        makeModel(*server, sharedModelDriveC());
        if (onPostgres())
            companydb::createSystemDatabase(*modelServer(sharedSystemServerName(), sharedModelDriveC()));
        // Written whole or not at all: a test never takes a half-written marker for a model.
        QSaveFile marker(markerName);
        if (!marker.open(QIODevice::WriteOnly)
            || marker.write(sharedModelServerName().toUtf8()) < 0 || !marker.commit())
            return false;
    } catch (const std::exception &error) {
        qCritical("Could not make the model: %s", error.what());
        return false;
    }
    return true;
}

bool copiesTheRunsModel()
{
    if (modelCache().ownModel)
        return false;
    if (!onPostgres())
        return true;
    // Copied, not only found: a copy that fails falls back to making the database, unseen.
    const db::DatabaseServer *emptySystem = emptySystemServer();
    if (!emptySystem)
        return false;
    const TestInstall probe;
    const QString model = QString::fromLatin1(companydb::ModelCatalog);
    const QString system = QString::fromLatin1(companydb::SystemCatalog);
    return copiedFileByFile(modelCache().server->address(), model, probe.address(), QStringLiteral("PROBE"))
        && copiedFileByFile(emptySystem->address(), system, probe.address(), system);
}

void dropSharedModel()
{
    const QString markerName = sharedModelMarker();
    if (markerName.isEmpty())
        return;
    QFile::remove(markerName);
    if (onPostgres()) {
        dropAll(*modelServer(sharedModelServerName(), sharedModelDriveC()));
        dropAll(*modelServer(sharedSystemServerName(), sharedModelDriveC()));
    } else
        QDir(sharedModelDriveC()).removeRecursively();
}

std::unique_ptr<db::Connection> TestInstall::createModelCompany(const QString &catalog)
{
    ModelCache &cache = modelCache();
    const QString model = QString::fromLatin1(companydb::ModelCatalog);
    if (!onPostgres() || !copiedFileByFile(cache.server->address(), model, address(), catalog))
        m_server->copyFrom(*cache.server, model, catalog);
    return m_server->open(catalog);
}

std::unique_ptr<db::Connection> TestInstall::createSystemDatabase()
{
    const QString system = QString::fromLatin1(companydb::SystemCatalog);
    const db::DatabaseServer *emptySystem = emptySystemServer();
    if (!emptySystem || !copiedFileByFile(emptySystem->address(), system, address(), system))
        companydb::createSystemDatabase(*m_server);
    return m_server->open(system);
}

TestInstall &ReadOnlyCompany::install()
{
    if (!m_install) {
        m_install = std::make_unique<TestInstall>();
        m_install->createModelCompany(m_companyCode);
    }
    return *m_install;
}

ShellFixture::ShellFixture(const QString &companyCode)
    : m_ownInstall(std::make_unique<TestInstall>())
    , install(*m_ownInstall)
{
    setContext(companyCode);
    shell::app().company = install.createModelCompany(companyCode);
}

ShellFixture::ShellFixture(ReadOnlyCompany &shared) : install(shared.install())
{
    install.enter();
    // What the program wrote for the user goes; drive C keeps the databases' folder.
    QDir config(install.folder() + QStringLiteral("/config"));
    config.removeRecursively();
    config.mkpath(QStringLiteral("."));
    const QDir driveC(install.folder() + QStringLiteral("/drive_c"));
    for (const QFileInfo &entry : driveC.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.fileName() == QLatin1String("OrvData"))
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    setContext(shared.companyCode());
    shell::app().company = install.server().open(shared.companyCode());
    if (!onPostgres()) {
        m_watcher = install.server().open(shared.companyCode());
        m_dataVersion = m_watcher->scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
    }
}

void ShellFixture::setContext(const QString &companyCode)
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
}

ShellFixture::~ShellFixture()
{
    shell::AppContext &context = shell::app();
    context.company.reset();
    if (m_watcher && m_watcher->scalar(QStringLiteral("PRAGMA data_version")).toLongLong() != m_dataVersion)
        QTest::qFail("The function wrote to the company it was lent for reading: give it a company of its own.",
                     __FILE__, __LINE__);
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
