#pragma once

#include <QString>

#include <functional>

namespace tavrin::db {
class Recordset;
}

namespace tavrin::shell {

// Fills the company profile and the application options of the global settings record from
// the company database, copies the profile into the per-user settings store and tells the
// explorer whether to show its transaction view. Needs the company connection open and
// CompanyCode, SettingsAppName and ComputerName set. Clears nothing first: a member whose
// option is missing keeps what it had, so the options window can call it again after Apply.
// An error stops it with a message; what was read before stays read.
void LoadApplicationSettings();

// Copies the first row of a tblCompanyMaster query into the per-user settings under appName,
// section "Settings", as outside programs look the profile up (the name also under the
// program's own name). Throws DbError when the row has no id or name.
void CopyCompanyProfile(const db::Recordset &profile, const QString &appName);

// Returns every member of the global settings record to its start value (empty, 0, false),
// the connection members included. A login calls it before it fills the record, so nothing
// of the company before carries over to the next.
void ResetGlobalSettings();

// The explorer's transaction view is shown through Registry.h (ShowTransactionView).

} // namespace tavrin::shell
