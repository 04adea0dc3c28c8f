#pragma once

#include "Startup.h"

namespace tavrin::shell {

class frmMDIMain;

// The program's start: the splash window's guards, the install check, the main window, then
// the login: from the command line when it names one, otherwise in the login window. Returns
// the program's exit code once the main window's event loop ends.
int Main();

// The command line's login: the login window loaded but not shown, filled from the command
// line and its OK run. A login that fails shows the window with the user name filled, so the
// user can try again. True when the user is logged in.
bool LoginFromCommandLine(frmMDIMain &main, const CommandLineLogin &login);

} // namespace tavrin::shell
