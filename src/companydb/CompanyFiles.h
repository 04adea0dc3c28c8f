#pragma once

#include "shell/LoginAccounts.h"
#include "shell/Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin::db {
class Connection;
class DatabaseServer;
} // namespace tavrin::db

// Deleting, measuring, compacting, repairing and carrying over company databases: what the
// company window's "DeleteCompany" and "Manage DB File" tabs and the year-end's new books call.
// Database names reach the server only through DatabaseServer, which takes plain names alone.
namespace tavrin::companydb {

// A row of the company list, as the login reads it.
using ListedCompany = shell::CompanyEntry;

// The companies of one client identifier that may be deleted (numbers above 1), newest
// number first, read from the system database's company list.
QList<ListedCompany> ClientCompanies(db::Connection &system, const QString &clientId);

// Whether the typed text is the password of the user ADMIN, compared through its stored hash
// as every password is. A failed read throws: it lets no deletion through and is told as what
// it is.
bool AdminPasswordMatches(db::Connection &company, const QString &typed);

// The companies no one deletes: the one the user is logged in to (its connection would be cut
// from under it) and the demonstration company. Codes compare in upper case.
shell::Outcome<> DeletableCompany(const QString &code, const QString &loggedInCatalog);

// Drops the company's database (one already gone is no obstacle, so a stale row can still be
// removed), writes the audit row and removes the company's rows from the system database's
// list. A database another connection still has open is refused (DatabaseInUse) before
// anything changes. Returns the list rows removed.
int DeleteCompany(db::DatabaseServer &server, db::Connection &system, const QString &code);

struct Statistic
{
    QString property;
    QString value;
};

struct DbStatistics
{
    // Five rows per file of the database: Name, PhysicalName, CurDBSize, Growth, MaxCurLogSize.
    QList<Statistic> files;
    // Record counts, largest first; the value is the count, a blank and the count in words.
    QList<Statistic> counts;
};

// The file properties and record counts of the company database the connection is on.
DbStatistics ReadDbStatistics(db::DatabaseServer &server, db::Connection &company);

// Deletes every row of the audit log in one transaction with the audit row that tells how
// many went, so the log never loses rows without a word of it. Returns the rows deleted.
int DeleteUserLogs(db::Connection &company);

// Checks, reindexes and refreshes the statistics of a company database while a server-wide
// lock keeps a second repair of it out; the lock is released however the repair ends.
// Returns the problems the check found (empty when the database is sound); a failure throws,
// and a repair already running elsewhere is refused.
shell::Outcome<QStringList> RepairDatabase(db::DatabaseServer &server, const QString &catalog);

// The names of the files directly in a folder; empty when the folder is missing or empty.
QStringList ListFolderFiles(const QString &folder);

struct CarriedFiles
{
    // Full paths of the copies made.
    QStringList copied;
    // Why the carrying stopped; empty when every file was carried.
    QString error;
};

// Copies every file directly in path whose name holds searchStr (any letter case) to the name
// with each exact-case occurrence replaced by replaceStr, replacing an earlier copy. A file
// holding searchStr only in another case keeps its name and is left alone. Stops at the first
// file it cannot copy.
CarriedFiles ReplacefileNames(const QString &path, const QString &searchStr, const QString &replaceStr);

// Renames, in the database newFileName (a copy of the company database oldCompany is on), every
// settings key that holds oldDbName so that it holds newFileName instead, whole keys, all in one
// transaction: a failure changes no key and is thrown. Keys that already hold newFileName stay.
// Returns the keys renamed.
int TransferRegistrySettings(db::DatabaseServer &server, db::Connection &oldCompany, const QString &oldDbName,
                             const QString &newFileName);

// The name a transfer copy of the catalog takes: the catalog followed by 1 + the highest
// company number of the system database's list (2 when it holds none).
QString TransferName(db::Connection &system, const QString &catalog);

struct Transferred
{
    QString name;
    CarriedFiles files;
};

// Copies the company database oldCompany is on to TransferName, with its files under
// programFolder/Resources/PrintSCH and its per-computer settings keys. A name that is already a
// database or a listed company is refused and nothing is copied. A failure of the copy or of the
// keys drops the copy again and is thrown; a file that could not be carried is told in files.
// The copy is not listed in the company list. progress, when given, hears the message and
// value (0 to 100) to show as the copy goes on.
using TransferProgress = std::function<void(const QString &message, int value)>;
shell::Outcome<Transferred> TransferCompany(db::DatabaseServer &server, db::Connection &oldCompany,
                                            db::Connection &system, const QString &programFolder,
                                            const TransferProgress &progress = {});

} // namespace tavrin::companydb
