#include "CompanyDatabases.h"

#include "BaseRows.h"
#include "CompanySchema.h"
#include "SystemDatabase.h"
#include "upgrade/SchemaUpgrade.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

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

void upgradeModel(db::Connection &company, db::Connection &system, const QDate &workingDate)
{
    upgrade::Context context{company, &system, workingDate};
    const UpgradeResult result = runUpgradeSteps(context);
    if (!result.succeeded())
        throw db::DbError(db::ErrorKind::Unknown, result.failures.join(u'\n'));
}

void writeProfile(db::Connection &company, const QString &code, const QString &name, const QDate &workingDate)
{
    const auto [start, end] = financialYear(workingDate);
    company.execute(QStringLiteral("DELETE FROM tblCompanyMaster"));
    company.execute(QStringLiteral("INSERT INTO tblCompanyMaster (CompanyId, CompanyName, CompanyCode, FystartDate, FyEndDate) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {QStringLiteral("1"), name, code, start, end});
}

} // namespace

void buildModelDatabase(db::Connection &company)
{
    db::Transaction transaction(company);
    for (const db::TableDef &table : companyTables())
        db::createTableIfMissing(company, table);
    insertBaseRows(company);
    transaction.commit();
}

void createFirstRunDatabases(db::DatabaseServer &server, const QDate &workingDate)
{
    createSystemDatabase(server);
    auto system = server.open(QString::fromLatin1(SystemCatalog));

    const QString model = QString::fromLatin1(ModelCatalog);
    replaceCatalog(server, model);
    server.create(model);
    {
        auto company = server.open(model);
        buildModelDatabase(*company);
        writeProfile(*company, model, model, workingDate);
        upgradeModel(*company, *system, workingDate);
    }

    const QString demo = QString::fromLatin1(DemoCatalog);
    replaceCatalog(server, demo);
    server.copy(model, demo);
    writeProfile(*server.open(demo), demo, QStringLiteral("Tavrin ERP Demo"), workingDate);

    const auto [start, end] = financialYear(workingDate);
    db::Transaction transaction(*system);
    system->execute(QStringLiteral("DELETE FROM tblCompany WHERE CompanyCode = ?"), {demo});
    system->execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyCode, CompanyName, Application, ApplicationID, "
                                   "ACTIVE, ClientID, FyStartDate, FyEndDate) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?)"),
                    {ApplicationNumber, demo, QStringLiteral("Tavrin ERP Demo"), QStringLiteral("TavrinENT54"),
                     ApplicationNumber, QStringLiteral("DEFAULT"), start, end});
    transaction.commit();
}

} // namespace tavrin::companydb
