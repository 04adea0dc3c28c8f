/*
 * Joins the table descriptions of the separate areas into one static list, built on the first
 * call, and finds tables and columns in it ignoring case. The pointers and references handed out
 * lead into that list, so they stay valid while the program runs and callers do not own them.
 */
#include "CompanySchema.h"

#include "platform/db/DbError.h"

namespace tavrin::companydb {

const QList<db::TableDef> &companyTables()
{
    static const QList<db::TableDef> tables = [] {
        QList<db::TableDef> all;
        for (const auto &area : {shellTables, accountTables, printingTables, stockTables, studentTables, feeTables,
                                 examTables, staffTables, smsTables, inventoryTables})
            all += area();
        return all;
    }();
    return tables;
}

const db::TableDef *findCompanyTable(const QString &name)
{
    for (const db::TableDef &table : companyTables()) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    // A missing table is an ordinary answer here, while companyColumn turns it into an exception.
    return nullptr;
}

const db::ColumnDef &companyColumn(const QString &table, const QString &column)
{
    if (const db::TableDef *def = findCompanyTable(table)) {
        for (const db::ColumnDef &c : def->columns) {
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return c;
        }
    }
    throw db::DbError(db::ErrorKind::InvalidArgument,
                      QStringLiteral("The company schema has no column %1.%2.").arg(table, column));
}

} // namespace tavrin::companydb
