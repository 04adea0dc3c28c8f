// Making company databases: what a first run pays for the system, model and demo databases,
// and what the company window and every test pay for a new company, a copy of the model.
// For the first run the raw side loads the same databases from a dump made once: with the
// sqlite3 library on SQLite; on PostgreSQL with psql and a copy by CREATE DATABASE ... TEMPLATE.
// For a new company it copies the model as our copy does, without our copy's guards: on SQLite
// the model file's pages through the sqlite3 backup interface; on PostgreSQL the statements our
// copy runs, on a bare connection already open. Each side then opens the new company.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"

#include "companydb/CompanyDatabases.h"
#include "companydb/SystemDatabase.h"

#include "platform/db/DatabaseServer.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace tavrin::bench {

namespace {

// Defined before the array because that copies it, and objects in one source file are initialized
// from top to bottom.
const QString Model = QString::fromLatin1(companydb::ModelCatalog);
// makeRawScripts picks the system catalog by index 0 and the demo by index 2, so the order here is
// fixed.
const QString FirstRunCatalogs[] = {QString::fromLatin1(companydb::SystemCatalog), Model,
                                    QString::fromLatin1(companydb::DemoCatalog)};
// Keeps the raw side's databases apart from the layer's, so both can exist on one server at the
// same time.
const QString RawPrefix = QStringLiteral("Raw");
const QString Company = QStringLiteral("BenchCompany");

[[noreturn]] void failWith(const QString &text)
{
    throw db::DbError(db::ErrorKind::ToolFailed, text);
}

void dropIfThere(db::DatabaseServer &server, const QString &catalog)
{
    if (server.exists(catalog))
        server.drop(catalog);
}

// Clears the names of both sides, six in all, so it does not matter which side ran last or how far
// it got.
void dropFirstRun(db::DatabaseServer &server)
{
    for (const QString &catalog : FirstRunCatalogs) {
        dropIfThere(server, catalog);
        dropIfThere(server, RawPrefix + catalog);
    }
}

// --- SQLite: a dump written from the database itself, loaded by the bare library ---

QByteArray sqliteDump(db::Connection &cn)
{
    // Wrapping the dump in one transaction spares the load a commit, and its disk sync, for each
    // statement.
    QByteArray dump = "BEGIN;\n";
    // Tables come first because indexes and triggers need theirs to exist. Indexes that SQLite
    // makes by itself have no SQL text and are left out; they come back with their tables.
    const db::Recordset schema = cn.query(
        QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                       "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 ELSE 2 END, rowid"));
    QStringList tables;
    for (int r = 0; r < schema.recordCount(); ++r) {
        dump += schema.row(r).value(2).toString().toUtf8() + ";\n";
        if (schema.row(r).value(0).toString() == QLatin1String("table"))
            tables.append(schema.row(r).value(1).toString());
    }
    // SQLite keeps its AUTOINCREMENT counters in this table and creates it itself, so the query
    // above passes over it and only its rows go into the dump.
    if (cn.hasTable(QStringLiteral("sqlite_sequence")))
        tables.append(QStringLiteral("sqlite_sequence"));
    for (const QString &table : tables) {
        QStringList values;
        // quote() turns each value into an SQL literal: text gets its quotes doubled, a blob
        // becomes hex, and NULL becomes the word NULL. A bare NULL would make the whole joined
        // line NULL and lose the row.
        for (const QString &column : cn.columns(table))
            values.append(QStringLiteral("quote(\"%1\")").arg(column));
        // The database writes its own INSERT lines. For a table t with columns a and b, a row
        // holding 1 and it's comes out as INSERT INTO "t" VALUES(1,'it''s');
        const db::Recordset rows = cn.query(
            QStringLiteral("SELECT 'INSERT INTO \"%1\" VALUES(' || %2 || ');' FROM \"%1\"")
                .arg(table, values.join(QStringLiteral(" || ',' || "))));
        for (int r = 0; r < rows.recordCount(); ++r)
            dump += rows.row(r).value(0).toString().toUtf8() + '\n';
    }
    return dump + "COMMIT;\n";
}

// Removes the old file first, since the dump's CREATE TABLE statements would fail on a database
// that already has the tables.
void sqliteLoad(const QString &file, const QByteArray &dump)
{
    QFile::remove(file);
    sqlite3 *db = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char *error = nullptr;
    // A failed open is carried on as the result, so one test at the end covers both opening and
    // loading.
    const int loaded = opened == SQLITE_OK ? sqlite3_exec(db, dump.constData(), nullptr, nullptr, &error) : opened;
    // Copied into a QString before the next line frees the message, which SQLite allocated. When
    // there is no message, the text for the result code stands in.
    const QString text = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(loaded));
    sqlite3_free(error);
    // Called after a failed open as well, because SQLite usually hands out a handle even then, and
    // closing a null one does nothing.
    sqlite3_close(db);
    if (loaded != SQLITE_OK)
        failWith(QStringLiteral("sqlite3 could not load %1: %2").arg(file, text));
}

// --- PostgreSQL: pg_dump once, then psql ---

void runPgTool(const QString &program, const QStringList &arguments)
{
    BenchDatabase &database = BenchDatabase::current();
    const db::ServerAddress &address = database.server().address();
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        failWith(QStringLiteral("%1 is not installed.").arg(program));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGHOST"), address.host);
    environment.insert(QStringLiteral("PGPORT"), QString::number(address.port));
    // A user named in the address wins over the one in the credentials; RawServerCopy::connect
    // chooses the same way.
    environment.insert(QStringLiteral("PGUSER"), address.user.isEmpty() ? database.credentials().user : address.user);
    if (!database.credentials().password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), database.credentials().password);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(path, arguments);
    // The -1 waits without limit, where the default would give up after 30 seconds on a long dump.
    // A crash and a nonzero exit code both count as failure, reported with what the tool wrote to
    // stderr.
    if (!process.waitForStarted() || !process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        failWith(QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAllStandardError())));
}

void psqlScript(const QString &file)
{
    // With ON_ERROR_STOP psql ends with a nonzero code at the first failing statement; otherwise
    // it would carry on and runPgTool would see success. -X skips the user's psqlrc, whose
    // settings could change the run.
    runPgTool(QStringLiteral("psql"),
              {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
               QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-f"), file});
}

void writeFile(const QString &file, const QByteArray &text)
{
    QFile out(file);
    // A short write is an error too, so a truncated script is not handed to psql.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size())
        failWith(QStringLiteral("Cannot write %1.").arg(file));
}

// What the raw side runs, made once from the databases a first run left behind.
struct RawScripts
{
    // SQLite: the dump of each first-run catalog, by catalog.
    std::map<QString, QByteArray> dumps;
    // PostgreSQL: one psql script for the first run.
    QString firstRunScript;
};

RawScripts makeRawScripts(BenchDatabase &database)
{
    db::DatabaseServer &server = database.server();
    dropFirstRun(server);
    // The databases are made by the same call the layer side is measured on, so the raw side loads
    // the same content.
    companydb::createFirstRunDatabases(server, QDate::currentDate());
    RawScripts scripts;
    const QString folder = database.scratchFolder() + u'/';
    if (!database.onPostgres()) {
        for (const QString &catalog : FirstRunCatalogs)
            scripts.dumps[catalog] = sqliteDump(*server.open(catalog));
        // The rest is for PostgreSQL only.
        return scripts;
    }
    const db::ServerAddress &address = server.address();
    QByteArray firstRun;
    const QString system = FirstRunCatalogs[0];
    const QString demo = FirstRunCatalogs[2];
    // The demo is not dumped, because the script makes it from the raw model by TEMPLATE.
    for (const QString &catalog : {system, Model}) {
        const QString dump = folder + catalog + QStringLiteral(".sql");
        // Without ownership commands the dump can be loaded by whichever role runs the script.
        runPgTool(QStringLiteral("pg_dump"),
                  {QStringLiteral("--format=plain"), QStringLiteral("--no-owner"), QStringLiteral("--file"), dump,
                   QStringLiteral("--dbname"), address.databaseName(catalog)});
        const QByteArray raw = address.databaseName(RawPrefix + catalog).toUtf8();
        // For each catalog the script creates the database, connects to it, includes the dump and
        // goes back to postgres. The last step is needed because PostgreSQL will not use a
        // database as template while another session is in it, and because the next CREATE
        // DATABASE needs a place to run from.
        firstRun += "CREATE DATABASE " + raw + ";\n\\connect " + raw + "\n\\i " + dump.toUtf8()
            + "\n\\connect postgres\n";
    }
    // The demo company is a copy of the model, as the first run makes it.
    firstRun += "CREATE DATABASE " + address.databaseName(RawPrefix + demo).toUtf8() + " TEMPLATE "
        + address.databaseName(RawPrefix + Model).toUtf8() + ";\n";
    scripts.firstRunScript = folder + QStringLiteral("firstrun.psql");
    writeFile(scripts.firstRunScript, firstRun);
    return scripts;
}

QString rawSqliteFile(const QString &catalog)
{
    // sqliteLoad removes this file before each load, so the raw side does not depend on the server
    // having dropped it.
    return BenchDatabase::current().scratchFolder() + u'/' + RawPrefix + catalog + QStringLiteral(".sqlite");
}

void firstRun(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::DatabaseServer &server = database.server();
    RawScripts scripts;
    try {
        // Done before the runs start, so making the databases once and dumping them is not part of
        // either side's time.
        scripts = makeRawScripts(database);
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
        return;
    }
    runInterleaved(state,
                   {.prepare = [&] { dropFirstRun(server); },
                    .layer = [&] { companydb::createFirstRunDatabases(server, QDate::currentDate()); },
                    .raw =
                        [&] {
                            if (database.onPostgres()) {
                                psqlScript(scripts.firstRunScript);
                                return;
                            }
                            // The files do not depend on one another, so the map's order by
                            // catalog name does no harm. On SQLite the demo is loaded from a dump
                            // of its own, not copied from the model.
                            for (const auto &[catalog, dump] : scripts.dumps)
                                sqliteLoad(rawSqliteFile(catalog), dump);
                        },
                    .check = {}});
    try {
        dropFirstRun(server); // leave the server as the run found it
    } catch (const db::DbError &) {
    }
}

// --- a new company: the model copied ---

// What a company made from the model holds, to be the model's: its tables and their rows.
struct CompanyShape
{
    qint64 tables = 0;
    qint64 ledgers = 0;
    qint64 voucherTypes = 0;
    bool operator==(const CompanyShape &) const = default;
};

CompanyShape shapeOf(db::DatabaseServer &server, const QString &catalog)
{
    // The connection closes when the function returns. On PostgreSQL this matters, as an open one
    // would keep the catalog from being dropped or used as a template.
    const std::unique_ptr<db::Connection> cn = server.open(catalog);
    return {cn->tables().size(), cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblLedger")).toLongLong(),
            cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblVchType")).toLongLong()};
}

void copyModelFile(const QString &model, const QString &target)
{
    sqlite3 *from = nullptr;
    sqlite3 *to = nullptr;
    // The model is opened read-only, so the copy cannot change it.
    int result = sqlite3_open_v2(QFile::encodeName(model).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_open_v2(QFile::encodeName(target).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
    if (result == SQLITE_OK) {
        // The target comes first in this call and the source second. If it fails, the reason is
        // recorded on the target's handle.
        sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
        if (!backup) {
            result = sqlite3_extended_errcode(to);
        } else {
            // -1 copies all pages in one step, and success is SQLITE_DONE, not SQLITE_OK. Finish
            // is called whatever the step returned, as it releases the backup; a failed step keeps
            // its own code as the result.
            const int stepped = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            result = stepped == SQLITE_DONE ? finished : stepped;
        }
    }
    // Read before the handles are closed, because the message belongs to the handle. If opening
    // the model failed, there is no target handle and the code's own text is used.
    const QString text = QString::fromUtf8(to ? sqlite3_errmsg(to) : sqlite3_errstr(result));
    sqlite3_close(from);
    sqlite3_close(to);
    if (result != SQLITE_OK)
        failWith(QStringLiteral("sqlite3 could not copy %1: %2").arg(model, text));
}

// The new file opened as our connection opens it: its settings, and the schema read.
void openCopiedFile(const QString &file)
{
    sqlite3 *db = nullptr;
    // Opened without the create flag, so a missing file is an error here and not a new empty
    // database.
    int result = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_exec(db,
                              "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; "
                              "SELECT COUNT(*) FROM sqlite_master",
                              nullptr, nullptr, nullptr);
    const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(result));
    sqlite3_close(db);
    if (result != SQLITE_OK)
        failWith(QStringLiteral("sqlite3 could not open %1: %2").arg(file, text));
}

// The PostgreSQL side: one bare connection to the server's own database, open before the runs,
// on which the copy's statements go; the new company is then opened on a bare connection too.
class RawServerCopy
{
public:
    explicit RawServerCopy(BenchDatabase &database)
        : m_address(database.server().address())
        , m_login(database.credentials())
    {
        // Connected to postgres and not to the model, since a session in the model would block its
        // use as a template. The connection name is fixed, so only one of these objects may exist
        // at a time.
        m_maintenance = connect(QStringLiteral("tavrin_bench_raw_copy"), QStringLiteral("postgres"));
    }
    ~RawServerCopy()
    {
        m_maintenance.close();
        // Qt wants no handle left on a connection when it is removed, so the member is replaced by
        // an empty one first.
        m_maintenance = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("tavrin_bench_raw_copy"));
    }
    // A copy would close and remove the same named connection a second time.
    RawServerCopy(const RawServerCopy &) = delete;
    RawServerCopy &operator=(const RawServerCopy &) = delete;

    void copy(const QString &from, const QString &to)
    {
        // The database is built under a passing name and renamed when complete, so the final name
        // never stands for a half-made copy. For RawBenchCompany the staged catalog is
        // RawBenchCompany_staged.
        const QString staged = m_address.databaseName(to + QStringLiteral("_staged"));
        QSqlQuery q(m_maintenance);
        if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(staged, m_address.databaseName(from)))
            || !q.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(staged, m_address.databaseName(to))))
            failWith(q.lastError().text());
        {
            // The inner block ends the life of the handle and its query before the connection is
            // removed by name below. The name is then free for the next copy.
            QSqlDatabase company = connect(QStringLiteral("tavrin_bench_raw_company"), m_address.databaseName(to));
            QSqlQuery settings(company);
            if (!settings.exec(QStringLiteral("SET client_min_messages TO warning")))
                failWith(settings.lastError().text());
            // Lets go of the query's result while the connection is still open.
            settings = QSqlQuery();
            company.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tavrin_bench_raw_company"));
    }

private:
    // Returns an open connection or throws. The handle returned shares the connection registered
    // under the name, so it is the caller who must remove it.
    QSqlDatabase connect(const QString &name, const QString &databaseName) const
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(m_address.host);
        db.setPort(m_address.port);
        db.setDatabaseName(databaseName);
        db.setUserName(m_address.user.isEmpty() ? m_login.user : m_address.user);
        db.setPassword(m_login.password);
        if (!db.open())
            failWith(db.lastError().text());
        return db;
    }

    db::ServerAddress m_address;
    db::Credentials m_login;
    QSqlDatabase m_maintenance;
};

void companyFromModel(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::DatabaseServer &server = database.server();
    const QString rawCompany = RawPrefix + Company;
    // Set at the end of each side, so the check looks at the catalog just made and not at one of a
    // fixed name.
    QString made; // the catalog the side that ran last made
    try {
        dropFirstRun(server);
        companydb::createFirstRunDatabases(server, QDate::currentDate());
        // Taken once from a freshly made model and used as the measure for the copies of both
        // sides.
        const CompanyShape model = shapeOf(server, Model);
        // Stays null on SQLite, and the raw side tells the engine by that. Being local to the try
        // block, its connection is closed before the cleanup at the end.
        std::unique_ptr<RawServerCopy> serverCopy;
        if (database.onPostgres())
            serverCopy = std::make_unique<RawServerCopy>(database);
        const QString modelFile = server.address().sqliteFile(Model);
        runInterleaved(state,
                       {.prepare =
                            [&] {
                                dropIfThere(server, Company);
                                dropIfThere(server, rawCompany);
                            },
                        .layer =
                            [&] {
                                server.copy(Model, Company);
                                // The connection returned is a temporary that ends with this
                                // statement, so closing it is timed along with opening it.
                                benchmark::DoNotOptimize(server.open(Company));
                                made = Company;
                            },
                        .raw =
                            [&] {
                                if (serverCopy) {
                                    serverCopy->copy(Model, rawCompany);
                                } else {
                                    // The raw copy goes where the server keeps that catalog, which
                                    // lets the check open it and the cleanup drop it through the
                                    // server.
                                    const QString file = server.address().sqliteFile(rawCompany);
                                    copyModelFile(modelFile, file);
                                    openCopiedFile(file);
                                }
                                made = rawCompany;
                            },
                        .check =
                            [&] {
                                if (!(shapeOf(server, made) == model))
                                    failWith(QStringLiteral("%1 is not a copy of the model").arg(made));
                            }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
    // Stands after the first try block so that it runs after a failure too, when half-made
    // databases may be left.
    try {
        dropIfThere(server, Company);
        dropIfThere(server, rawCompany);
        dropFirstRun(server);
    } catch (const db::DbError &) {
    }
}

} // namespace

// These two are registered when this is called, unlike a comparison registered by a static
// initializer, so the caller has to run it before the benchmarks start.
void registerCompanyBenchmarks()
{
    registerComparison({"first run (system, model and demo databases)", "FirstRun", 4, 2}, 4, firstRun);
    registerComparison({"new company from the model", "MakeCompanyFromModel"}, 10, companyFromModel);
}

} // namespace tavrin::bench
