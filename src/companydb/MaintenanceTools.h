#pragma once

#include <QStringList>

namespace tavrin::db {
class Connection;
class DatabaseServer;
} // namespace tavrin::db

// The schema tools of the maintenance window, as routines its buttons call. Each works on
// the company database of the connection it is given.
namespace tavrin::companydb {

// Checks the company database, compacts it, rebuilds its indexes and refreshes the
// statistics; the problems the check found, empty when it is sound.
QStringList CheckDatabase(db::DatabaseServer &server, const QString &catalog);

// Text columns already compare without regard to case on both engines, the schema makes
// them so: there is no collation to move. Returns the text columns whose type is not the
// case-insensitive one (none on a database made by this program).
QStringList AlterCollation(db::Connection &company);

// Drops the report work tables that abnormal shutdowns left behind: tables named
// TBLREPORTTEMP... or TBLTEMP... that are not tables of the company schema. Returns their names.
QStringList ClearTempReports(db::Connection &company);

// Replaces the NULLs of every column of a table that holds rows: an empty text in text
// columns, 1 January 1900 in dates (what an empty text always became there), 0 elsewhere.
void RemoveNulls(db::Connection &company, const QString &table);
// The tables the maintenance window cleans this way, in its order.
QStringList removeNullsTables();

// Makes the version-history table again, empty.
void RecreateVersionHistory(db::Connection &company);

} // namespace tavrin::companydb
