#pragma once

#include "Registry.h"

#include <QDate>
#include <QString>

#include <functional>

namespace tavrin::db {
class DatabaseServer;
}

namespace tavrin::shell {

// The first-run marker in Resources.
inline constexpr char FirstRunMarker[] = "dblogv12.txt";

enum class FirstRunDatabase { System, Model, Demo };

// What the first run gives the routine that makes its databases.
struct FirstRunHooks
{
    // Asked, before anything is written, about each existing company database that holds work
    // of its own and would be replaced; true replaces it. Without an answer it is kept.
    std::function<bool(const QString &catalog)> mayReplace;
    // Told as each database is ready: the system database only when it had to be made, then
    // the model, then the demo (also when an existing one was kept).
    std::function<void(FirstRunDatabase database)> ready;
};

// What creates the three databases is registered in Registry.h (setFirstRunDatabases).

// The name of the lock that lets one set-up at a time work on a server.
inline constexpr char SetupLockName[] = "TavrinSetup";

// Sets up a new server install: creates the folders it needs and the databases, showing its
// progress, then writes the marker. An existing demo company is replaced only when the user
// says so. One set-up at a time works on a server: a second one waits for the first. True
// when everything was made and recorded; a failure is shown and leaves no marker, so the next
// start runs it again.
bool FirstRun();

} // namespace tavrin::shell
