#include "Startup.h"

namespace tavrin::shell {

// Placeholder: being written.
CommandLineLogin ParseCommandLine(const QString &) { return {}; }
QString ProcessArgumentText() { return {}; }
ProgramVersion StoredVersion() { return {}; }
void StoreVersion(const ProgramVersion &) {}
bool IsOlderVersion(const ProgramVersion &running, const ProgramVersion &stored) { return running < stored; }
bool InstallFilesPresent() { return true; }
bool TakeInstanceLock() { return true; }
bool IsInternetConnected(QString *) { return false; }

} // namespace tavrin::shell
