#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace tavrin::db {
class DbError;
}

namespace tavrin::shell {

// (Re)opens the company connection for CompanyCatalog on the server of the global settings;
// the same connection object stays in place while the company and server stay the same.
// Throws DbError when it cannot. Never runs DDL: the schema belongs to the upgrade.
void OpenCompanyConnection();
// Opens the system connection (catalog OrvStartup). Throws DbError when it cannot.
void OpenSystemConnection();

// Clears, as the program starts, what restores, copies and new companies of a killed program
// left on the server (through the registered recovery), and says in the log what it did.
// Nothing it meets stops the start: what it cannot clear is logged and left for the next one.
void RecoverServerAtStart();

// After a data routine showed its error: a lost link reopens the company connection, unless
// a transaction is still alive on it (its guard rolls it back; nothing is ever committed here).
void ReopenOnConnectionError(const db::DbError &error);

// The value of the first "Initial Catalog" or "Data Source" part; with a replacement, the whole
// string with every occurrence of that value replaced.
QString ConnectionStringPart(const QString &connectionString, const QString &replacement = {});

// True when the server's being on this computer agrees with the install kind.
bool InstallTypeMatchesServer(bool isServerInstall);
bool InstallTypeMatchesServer(const QString &serverName, const QString &computerName, bool isServerInstall);

// The date the system works with, and its texts "dd/MMM/yyyy" and "hh:mm:ss AM".
QDate ServerDateTime(QString &dateText, QString &timeText);
// A client's working clock: the server's UTC clock moved by the client's time zone.
QDateTime WorkingClock(const QDateTime &serverUtc, int offsetMinutes);

// Checks that a PostgreSQL server takes the installation's login and, only when Install.ini
// gives a password of its own, makes it the role's password (sent as a verifier, never as
// text). A server name holding a password is refused. The embedded engine has no logins.
// Shows the error and returns false when it fails.
bool ConnectSql();
bool ConnectSql(const QString &serverName);

} // namespace tavrin::shell
