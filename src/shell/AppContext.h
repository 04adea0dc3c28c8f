#pragma once

#include "GlobalSettings.h"

#include "platform/db/Connection.h"

#include <memory>

namespace tavrin::shell {

// The few things the whole program shares: the global settings record and the two
// long-lived connections. The login fills it; tests set it up directly.
struct AppContext
{
    GlobalSettings settings;
    // The company code chosen at login: the catalog of the company connection.
    QString CompanyCatalog;
    std::unique_ptr<db::Connection> system;
    std::unique_ptr<db::Connection> company;
};

AppContext &app();
GlobalSettings &globalSettings();

// Closes and forgets the two connections. Runs before the application object goes, whatever
// way the program ends.
void releaseConnections();

// Throw ConnectionLost when the connection is not open.
db::Connection &SystemConnection();
db::Connection &CompanyConnection();

} // namespace tavrin::shell
