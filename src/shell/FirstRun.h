#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace tavrin::db {
class DatabaseServer;
}

namespace tavrin::shell {

// The first-run marker in Resources.
inline constexpr char FirstRunMarker[] = "dblogv12.txt";

// What creates the three databases of a first run (the company-database subsystem registers it).
using FirstRunDatabases = std::function<void(db::DatabaseServer &server, const QDate &workingDate)>;
void setFirstRunDatabases(FirstRunDatabases builder);

// Sets up a new server install: creates the folders it needs and the databases, showing its
// progress, then writes the marker. True when everything was made; a failure is shown and
// leaves no marker, so the next start runs it again.
bool FirstRun();

} // namespace tavrin::shell
