#pragma once

namespace tavrin::academics {

// Registers the window under its class name for the dispatcher, the opener and the edit window.
void registerWorkingDaysWindow();

} // namespace tavrin::academics
