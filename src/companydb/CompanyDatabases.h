#pragma once

#include <QDate>
#include <QString>

namespace tavrin::db {
class Connection;
class DatabaseServer;
}

namespace tavrin::companydb {

// Creates every table of a company database in an empty catalog and its base rows.
void buildModelDatabase(db::Connection &company);

// The databases a first run needs: the system database only when it does not exist (so the
// company list survives), the model company made anew and brought up to date, and the demo
// company replaced by a copy of it, listed in the system database for client "DEFAULT".
// Throws DbError on any failure; a failed run can be repeated.
void createFirstRunDatabases(db::DatabaseServer &server, const QDate &workingDate);

} // namespace tavrin::companydb
