#pragma once

#include <functional>

namespace tavrin::reports {

class frmAccDisplay;

// Registers the report window and the statement opener with the shell.
void registerWindows();

// A report drawn on a new report window, so that reports stand side by side: fill runs as the
// user's action (a report that fails says why and keeps what it drew), then the window takes
// its place among the main window's children and is shown, with the focus unless told
// otherwise. Returns the window.
frmAccDisplay *ShowOnNewWindow(const std::function<void(frmAccDisplay &)> &fill, bool focused = true);

} // namespace tavrin::reports
