#pragma once

#include "platform/db/Schema.h"

#include <QList>

// Every table of a company database, described once; the model builder creates them and the
// schema upgrade checks them against this description.
namespace tavrin::companydb {

const QList<db::TableDef> &companyTables();
// Found ignoring case; nullptr when the system has no such table.
const db::TableDef *findCompanyTable(const QString &name);
// Throws DbError(InvalidArgument) for a table or column the description lacks.
const db::ColumnDef &companyColumn(const QString &table, const QString &column);

// The tables of each area of the system.
QList<db::TableDef> shellTables();
QList<db::TableDef> accountTables();
QList<db::TableDef> printingTables();
QList<db::TableDef> stockTables();
QList<db::TableDef> studentTables();
QList<db::TableDef> feeTables();
QList<db::TableDef> examTables();
QList<db::TableDef> staffTables();
QList<db::TableDef> smsTables();
QList<db::TableDef> inventoryTables();

} // namespace tavrin::companydb
