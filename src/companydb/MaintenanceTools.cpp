/*
 * Maintenance routines for a company database: checking and compacting it, reporting text columns,
 * dropping leftover work tables, filling NULLs and remaking the version history. The company
 * schema decides what they may touch or how: findCompanyTable separates the company's own tables
 * from leftovers and supplies column types and the table to rebuild. The two routines that rewrite
 * or replace a table's contents each use a transaction, while ClearTempReports drops its tables
 * singly.
 */
#include "MaintenanceTools.h"

#include "CompanySchema.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

namespace tavrin::companydb {

QStringList CheckDatabase(db::DatabaseServer &server, const QString &catalog)
{
    // Problems found do not stop the steps after it. The indexes are rebuilt after the shrink,
    // because moving pages to compact a file can fragment them.
    const QStringList problems = server.check(catalog);
    server.shrink(catalog);
    server.reindex(catalog);
    server.updateStatistics(catalog);
    return problems;
}

QStringList AlterCollation(db::Connection &company)
{
    // Only the company's own tables: work tables and views of others are left as they are.
    QStringList columns;
    // Entries have the form table.column, and the part before the first dot decides:
    // tblStock.ItemName is looked up as tblStock.
    for (const QString &column : company.caseSensitiveTextColumns())
        if (findCompanyTable(column.section(u'.', 0, 0)))
            columns.append(column);
    return columns;
}

QStringList TempReportTables(db::Connection &company)
{
    QStringList tables;
    for (const QString &table : company.tables()) {
        const QString upper = table.toUpper();
        if (!(upper.startsWith(u"TBLREPORTTEMP") || upper.startsWith(u"TBLTEMP")) || findCompanyTable(table))
            continue;
        // A view cannot be removed with DROP TABLE, so one with a matching name must not reach
        // ClearTempReports.
        if (company.isView(table))
            continue;
        tables.append(table);
    }
    return tables;
}

void ClearTempReports(db::Connection &company, QStringList &dropped)
{
    // The list is complete before the first drop, so the catalog is not being read while it
    // changes.
    for (const QString &table : TempReportTables(company)) {
        company.execute(QStringLiteral("DROP TABLE ") + company.checkedTable(table));
        dropped.append(table);
    }
}

QStringList removeNullsTables()
{
    return {QStringLiteral("tblStockHistory"), QStringLiteral("tblStock"),       QStringLiteral("tblStockJournal"),
            QStringLiteral("tblVchtype"),      QStringLiteral("tblSales"),       QStringLiteral("tblSalesItem"),
            QStringLiteral("tblPurchase"),     QStringLiteral("tblPurchaseItem")};
}

void RemoveNulls(db::Connection &company, const QString &table)
{
    // Table and column names cannot be bound as parameters, so the checked forms go into the SQL
    // text.
    const QString t = company.checkedTable(table);
    if (company.query(QStringLiteral("SELECT 1 FROM %1%2").arg(t, company.dialect().limit(1))).isEmpty())
        return;
    const db::TableDef *def = findCompanyTable(table);
    db::Transaction transaction(company);
    for (const QString &name : company.columns(table)) {
        db::ColumnType type = db::ColumnType::Text;
        if (def) {
            for (const db::ColumnDef &column : def->columns) {
                if (column.name.compare(name, Qt::CaseInsensitive) == 0)
                    type = column.type;
            }
        }
        // Zero stays for the types not named below; the branches replace it for text and dates.
        QVariant value = 0;
        if (type == db::ColumnType::Text)
            value = QStringLiteral("");
        else if (type == db::ColumnType::Date)
            value = QDate(1900, 1, 1);
        else if (type == db::ColumnType::DateTime)
            value = QDate(1900, 1, 1).startOfDay();
        else if (type == db::ColumnType::Blob)
            continue; // a picture has no empty value
        const QString c = company.checkedColumn(table, name);
        // Only NULLs are touched, so existing values stay and a second run finds nothing to
        // change.
        company.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NULL").arg(t, c), {value});
    }
    transaction.commit();
}

void RecreateVersionHistory(db::Connection &company)
{
    const db::TableDef *def = findCompanyTable(QStringLiteral("tblVersionHistory"));
    // Tested before anything is dropped, since without a description the table could not be made
    // again.
    if (!def)
        throw db::DbError(db::ErrorKind::InvalidArgument, QStringLiteral("No description of tblVersionHistory."));
    db::Transaction transaction(company);
    // The old table has to go first: the creation below acts only when the table is missing, and
    // would leave its rows in place.
    if (company.hasTable(def->name))
        company.execute(QStringLiteral("DROP TABLE ") + company.checkedTable(def->name));
    db::createTableIfMissing(company, *def);
    transaction.commit();
}

} // namespace tavrin::companydb
