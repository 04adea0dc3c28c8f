#pragma once

#include "platform/db/Schema.h"

namespace tavrin::db {
class DatabaseServer;
}

namespace tavrin::companydb {

inline constexpr char SystemCatalog[] = "OrvStartup";
inline constexpr char ModelCatalog[] = "TavrinERPModel";
inline constexpr char DemoCatalog[] = "TavrinERPDemo";
// The application number every company row of this program carries.
inline constexpr int ApplicationNumber = 38;

// The company list of the system database.
db::TableDef companyListTable();

// Makes the system database with its company list when it does not exist; an existing one
// is left as it is, so the company list survives.
void createSystemDatabase(db::DatabaseServer &server);

} // namespace tavrin::companydb
