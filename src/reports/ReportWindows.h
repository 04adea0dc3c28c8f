#pragma once

namespace tavrin::reports {

// Registers the report window and the statement opener with the shell.
void registerWindows();

} // namespace tavrin::reports
