#pragma once

#include "shell/FirstRun.h"

#include <QDate>
#include <QString>

namespace tavrin::db {
class Connection;
class DatabaseServer;
} // namespace tavrin::db

namespace tavrin::companydb {

// Creates every table of a company database in an empty catalog and its base rows.
void buildModelDatabase(db::Connection &company);

// The databases a first run needs: the system database only when it does not exist (so the
// company list survives), the model company made anew and brought up to date, and the demo
// company as a copy of it, listed in the system database for client "DEFAULT". An existing
// demo is kept unless hooks.mayReplace says yes. Each database is complete or absent, so a
// failed or killed run can be repeated. Throws DbError on any failure.
void createFirstRunDatabases(db::DatabaseServer &server, const QDate &workingDate,
                             const shell::FirstRunHooks &hooks = {});

} // namespace tavrin::companydb
