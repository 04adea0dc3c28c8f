#pragma once

namespace tavrin::fees {

// Registers every window of the fee library under its class name, for the dispatcher, the
// explorer and the edit window.
void registerWindows();

} // namespace tavrin::fees
