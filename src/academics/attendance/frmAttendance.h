#pragma once

namespace tavrin::academics {

// Registers the window under its class name for the dispatcher, the opener and the edit window.
void registerAttendanceWindow();

} // namespace tavrin::academics
