#pragma once

#include <QString>

namespace tavrin::shell {

// A user is logged in: a login completed for a company whose connection is open. Until then
// nothing of the main window may be used.
bool SessionActive();

// Clears the settings record for the next login, keeping what the login window's loading found
// about this workstation (computer, client id, server, install kind).
void ResetSessionSettings();

// Ends the session of the user logged in, or the traces of a login that did not complete: the
// settings record is reset, the company and system connections are closed and the status bar
// no longer names a user or a company. Windows left open stay as they are; nothing of them can
// be reached until the next login.
void EndSession();

// The company of the last session, kept after it ended: windows left open belong to it, and
// a login to another company closes them first.
QString LastSessionCompany();

} // namespace tavrin::shell
