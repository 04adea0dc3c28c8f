#pragma once

namespace tavrin::academics {

// Registers every window of the academic library under its class name, for the dispatcher,
// the explorer and the edit window.
void registerWindows();

} // namespace tavrin::academics
