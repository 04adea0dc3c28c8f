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

// The report work tables that abnormal shutdowns left behind: tables named TBLREPORTTEMP... or
// TBLTEMP..., in any letter case, that are not tables of the company schema. The prefix alone
// would also take tblTemplate, the certificate templates.
QStringList TempReportTables(db::Connection &company);
// Drops them one by one. Each table gone is added to dropped as it goes, so a caller that
// catches a failure still knows which went before it; the tables after it stay.
void ClearTempReports(db::Connection &company, QStringList &dropped);

// Replaces the NULLs of every column of a table that holds rows: an empty text in text
// columns, 1 January 1900 in dates (what an empty text always became there), 0 elsewhere.
// Pictures are left as they are. All of the table or none of it.
void RemoveNulls(db::Connection &company, const QString &table);
// The tables the maintenance window cleans this way, in its order.
QStringList removeNullsTables();

// Makes the version-history table again, empty, in one transaction (the caller's, when it
// has one): a failure leaves the old table as it was.
void RecreateVersionHistory(db::Connection &company);

} // namespace tavrin::companydb
