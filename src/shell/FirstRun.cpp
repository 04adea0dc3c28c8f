#include "FirstRun.h"

namespace tavrin::shell {

// Placeholder: being written.
void setFirstRunDatabases(FirstRunDatabases) {}
bool FirstRun() { return false; }

} // namespace tavrin::shell
