#include "LoginCompletion.h"

namespace tavrin::shell {

// Placeholder: being written.
QString VersionKey(const ProgramVersion &) { return {}; }
bool UpdateVersionHistory() { return true; }
bool SyncLocalClock(const QDateTime &, const QDateTime &) { return false; }
bool RunScheduledBackup() { return false; }

} // namespace tavrin::shell
