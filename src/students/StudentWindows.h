#pragma once

namespace tavrin::students {

// Registers every window of the student library under its class name, for the dispatcher,
// the explorer and the edit window.
void registerWindows();

} // namespace tavrin::students
