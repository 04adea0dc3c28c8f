#include "CompanyDatabases.h"

#include "BaseRows.h"
#include "CompanySchema.h"
#include "SystemDatabase.h"
#include "upgrade/SchemaUpgrade.h"
#include "upgrade/UpgradeStep.h"

#include "shell/InstallSettings.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/sys/PasswordHash.h"

namespace tavrin::companydb {

namespace {

void replaceCatalog(db::DatabaseServer &server, const QString &catalog)
{
    if (server.exists(catalog))
        server.drop(catalog);
}

// The financial year that holds a date: April to March, as Indian schools keep their books.
std::pair<QDate, QDate> financialYear(const QDate &date)
{
    const int startYear = date.month() >= 4 ? date.year() : date.year() - 1;
    return {QDate(startYear, 4, 1), QDate(startYear + 1, 3, 31)};
}

void upgradeModel(db::Connection &company, db::Connection &system, const QDate &workingDate, sys::HashesAhead &hashes)
{
    upgrade::Context context{company, &system, workingDate};
    context.hashesAhead = &hashes;
    const UpgradeResult result = runUpgradeSteps(context);
    // The steps share the model's one transaction: after the first failure the others may
    // only report that it failed.
    if (!result.succeeded())
        throw db::DbError(db::ErrorKind::Unknown, result.failures.first());
}

void writeProfile(db::Connection &company, const QString &code, const QString &name, const QDate &workingDate)
{
    const auto [start, end] = financialYear(workingDate);
    company.execute(QStringLiteral("DELETE FROM tblCompanyMaster"));
    company.execute(
        QStringLiteral("INSERT INTO tblCompanyMaster (CompanyId, CompanyName, CompanyCode, FystartDate, FyEndDate) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {QStringLiteral("1"), name, code, start, end});
}

} // namespace

void buildModelDatabase(db::Connection &company)
{
    db::Transaction transaction(company);
    // Read once inside the transaction, the catalogue answers for every table still to be
    // made without asking the database each time.
    company.tables();
    for (const db::TableDef &table : companyTables())
        db::createTableIfMissing(company, table);
    insertBaseRows(company);
    transaction.commit();
}

namespace {

// A database of the first run is built under a name of its own and renamed once complete, so
// one that a killed set-up left half-made never passes for the real one.
QString setupCatalog(const QString &catalog)
{
    return catalog + QStringLiteral("_setup");
}

void putInPlace(db::DatabaseServer &server, const QString &built, const QString &catalog)
{
    replaceCatalog(server, catalog);
    server.rename(built, catalog);
}

// A company database that holds a company: anything less is what a killed set-up left.
bool holdsCompany(db::DatabaseServer &server, const QString &catalog)
{
    return server.exists(catalog) && server.open(catalog)->hasTable(QStringLiteral("tblCompanyMaster"));
}

void buildModel(db::DatabaseServer &server, db::Connection &system, const QDate &workingDate, sys::HashesAhead &hashes)
{
    const QString model = QString::fromLatin1(ModelCatalog);
    const QString built = setupCatalog(model);
    replaceCatalog(server, built);
    server.create(built);
    {
        auto company = server.open(built);
        // One transaction for the whole model, not one per upgrade step: the model is thrown
        // away on any failure anyway, and each commit of its own costs a write to disk.
        db::Transaction transaction(*company);
        buildModelDatabase(*company);
        writeProfile(*company, model, model, workingDate);
        upgradeModel(*company, system, workingDate, hashes);
        transaction.commit();
    }
    putInPlace(server, built, model);
}

void buildDemo(db::DatabaseServer &server, const QDate &workingDate)
{
    const QString demo = QString::fromLatin1(DemoCatalog);
    const QString built = setupCatalog(demo);
    replaceCatalog(server, built);
    server.copy(QString::fromLatin1(ModelCatalog), built);
    writeProfile(*server.open(built), demo, QStringLiteral("Tavrin ERP Demo"), workingDate);
    putInPlace(server, built, demo);
}

void listDemo(db::Connection &system, bool replaced, const QDate &workingDate)
{
    const QString demo = QString::fromLatin1(DemoCatalog);
    const auto [start, end] = financialYear(workingDate);
    db::Transaction transaction(system);
    if (replaced)
        system.execute(QStringLiteral("DELETE FROM tblCompany WHERE CompanyCode = ?"), {demo});
    if (system.scalar(QStringLiteral("SELECT COUNT(*) FROM tblCompany WHERE CompanyCode = ?"), {demo}).toInt() == 0) {
        system.execute(
            QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyCode, CompanyName, Application, ApplicationID, "
                           "ACTIVE, ClientID, FyStartDate, FyEndDate) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?)"),
            {ApplicationNumber, demo, QStringLiteral("Tavrin ERP Demo"), QStringLiteral("TavrinENT54"),
             ApplicationNumber, QStringLiteral("DEFAULT"), start, end});
    }
    transaction.commit();
}

} // namespace

void createFirstRunDatabases(db::DatabaseServer &server, const QDate &workingDate, const shell::FirstRunHooks &hooks)
{
    // The default users' hashes take longer than anything else here: they are made while
    // the databases are built.
    sys::HashesAhead hashes(upgrade::defaultUserPasswords(), shell::PasswordHashCost());
    const auto ready = [&hooks](shell::FirstRunDatabase database) {
        if (hooks.ready)
            hooks.ready(database);
    };
    // The question comes before anything is written. The model holds nothing of the user's and
    // is always made anew; a demo the office may have worked in is replaced only on a yes.
    const QString demo = QString::fromLatin1(DemoCatalog);
    const bool demoHeld = holdsCompany(server, demo);
    const bool makeDemo = !demoHeld || (hooks.mayReplace && hooks.mayReplace(demo));

    // A system database without its company list is one a killed set-up left (on PostgreSQL
    // perhaps even without its text type): it holds nothing, so it is made again.
    const QString systemCatalog = QString::fromLatin1(SystemCatalog);
    if (server.exists(systemCatalog) && !server.open(systemCatalog)->hasTable(QStringLiteral("tblCompany")))
        server.drop(systemCatalog);
    const bool systemMissing = !server.exists(systemCatalog);
    createSystemDatabase(server);
    if (systemMissing)
        ready(shell::FirstRunDatabase::System);
    auto system = server.open(systemCatalog);

    buildModel(server, *system, workingDate, hashes);
    ready(shell::FirstRunDatabase::Model);
    if (makeDemo)
        buildDemo(server, workingDate);
    listDemo(*system, makeDemo, workingDate);
    ready(shell::FirstRunDatabase::Demo);
}

} // namespace tavrin::companydb
