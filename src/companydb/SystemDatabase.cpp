/*
 * Describes the company list table and sets up the system database that holds it.
 * createSystemDatabase creates the catalog only when the server lacks it, then has the table made
 * from the companyListTable definition if it is missing. Running it again on a complete system
 * database changes nothing.
 */
#include "SystemDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"

namespace tavrin::companydb {

db::TableDef companyListTable()
{
    using db::ColumnType;
    return {QStringLiteral("tblCompany"),
            {{QStringLiteral("CompanyID"), ColumnType::Id, true},
             {QStringLiteral("CompanyCode"), ColumnType::Text, true},
             {QStringLiteral("CompanyName"), ColumnType::Text},
             {QStringLiteral("Application"), ColumnType::Text},
             {QStringLiteral("ApplicationID"), ColumnType::Id},
             {QStringLiteral("ACTIVE"), ColumnType::Integer},
             {QStringLiteral("ClientID"), ColumnType::Text},
             {QStringLiteral("FyStartDate"), ColumnType::Date},
             {QStringLiteral("FyEndDate"), ColumnType::Date},
             {QStringLiteral("Lock"), ColumnType::Integer, false, false, 0}},
            {QStringLiteral("CompanyID")},
            {{QStringLiteral("IX_tblCompany_Code"), {QStringLiteral("CompanyCode")}, true}}};
}

void createSystemDatabase(db::DatabaseServer &server)
{
    const QString catalog = QString::fromLatin1(SystemCatalog);
    if (!server.exists(catalog))
        server.create(catalog);
    // Runs for an existing catalog too, so one without the table still gets it. The opened
    // connection is a temporary that lives until this statement ends.
    db::createTableIfMissing(*server.open(catalog), companyListTable());
}

} // namespace tavrin::companydb
