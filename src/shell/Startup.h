#pragma once

#include "Version.h"

#include <QString>

namespace tavrin::shell {

// The "<>" command line: company id, user name and password, for a login without the window.
// The password is only ever handed to the login check: never logged or shown.
struct CommandLineLogin
{
    bool present = false;
    qint64 companyId = 0;
    QString userName;
    QString password;
};
// The whole argument text split at every "<>"; more than one field makes a login.
CommandLineLogin ParseCommandLine(const QString &argumentText);
// The argument text of this process: its arguments after the program joined by blanks.
QString ProcessArgumentText();

// The version last started by this user ("Tavrin2014"/"Settings"/App.Major, App.Minor,
// App.Revision); 0 for a part that is missing or unreadable.
ProgramVersion StoredVersion();
void StoreVersion(const ProgramVersion &version);
// Whether running counts as older than the version last started (compared as a whole).
bool IsOlderVersion(const ProgramVersion &running, const ProgramVersion &stored);

// Resources/classic.swf and Resources/network.ini both exist.
// The install files of Resources that are missing, by name; empty when the install is whole.
QStringList MissingInstallFiles();

// Whether the computer reports a network connection; kind gets "LAN", "Modem", "Proxy",
// "Offline" or "Configured" where that is known.
bool IsInternetConnected(QString *kind = nullptr);

// Takes this user's single-instance lock for the life of the process; false when another
// instance of the program holds it.
bool TakeInstanceLock();
// The lock file TakeInstanceLock takes, in this user's settings folder.
QString InstanceLockPath();
// Lets the lock go before the process ends (tests, whose settings folder goes before it).
void ReleaseInstanceLock();

} // namespace tavrin::shell
