#pragma once

#include "Version.h"

#include <QDateTime>
#include <QString>

namespace tavrin::shell {

// The version key the system writes in tblVersionHistory: major times minor, then minor and
// revision, as digits (5.4.318 gives "204318").
QString VersionKey(const ProgramVersion &version);

// Records this computer's login of the running version in tblVersionHistory of the company
// connection and compares it with the version marked active. False when the user chose not to
// work with a database changed by a newer version (the program then ends).
bool UpdateVersionHistory();

// Offers to correct a local clock more than 15 minutes ahead of the server's; true when asked.
bool SyncLocalClock(const QDateTime &server, const QDateTime &local = QDateTime::currentDateTime());

// Starts the automatic backup companion when it is due; true when started.
bool RunScheduledBackup();

} // namespace tavrin::shell
