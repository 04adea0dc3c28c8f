#pragma once

#include "Version.h"

#include "platform/db/Schema.h"
#include "platform/sys/Clock.h"

#include <QDateTime>
#include <QString>

namespace tavrin::shell {

// The version key the system writes in tblVersionHistory: major times minor, then minor and
// revision, as digits (5.4.318 gives "204318").
QString VersionKey(const ProgramVersion &version);

// tblVersionHistory as a company database holds it: the system's columns, with UpdateTime a
// number raised on every write (it orders the rows of one day) and ProgramVersion the dotted
// version ("12.0.0") that the comparisons use, as the version key does not rise with the version.
db::TableDef versionHistoryTable();

// Records this computer's login of the running version in tblVersionHistory of the company
// connection and compares it with the version marked active. False when the user chose not to
// work with a database changed by a newer version (the program then ends).
bool UpdateVersionHistory();

// Tells the user when the local clock is more than 15 minutes ahead of the server's; true when told.
bool SyncLocalClock(const QDateTime &server, const QDateTime &local = sys::now());

// Starts the automatic backup companion when it is due; true when started.
bool RunScheduledBackup();

} // namespace tavrin::shell
