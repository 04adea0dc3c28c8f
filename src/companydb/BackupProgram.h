#pragma once

#include "platform/sys/Clock.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin::db {
class Connection;
class DatabaseServer;
} // namespace tavrin::db

// Our backup program. The main program starts it under several file names, each with the
// argument text of its own menu or step; whichever name it runs under, it backs a company up
// with the server's own backup, or restores one after the user has picked the file and said
// yes. A restore that cannot be done leaves the company as it was and says why.
namespace tavrin::companydb {

inline constexpr char ScheduledBackupProgram[] = "Sendrik.exe";
inline constexpr char BackupProgramName[] = "VoskBackup54.exe";
inline constexpr char SecondBackupProgram[] = "VoskBackup54a.exe";
inline constexpr char BackupRestoreProgram[] = "Halvren.exe";
inline constexpr char AllCompaniesProgram[] = "Mabrine.exe";

// Every name the program is installed under.
QStringList BackupProgramNames();

enum class BackupTask {
    // The login's due backup: into the folder it names, then BackupDate.
    Scheduled,
    Backup,
    Restore,
    // Every company of the server, backed up or restored as the user chooses.
    AllCompanies,
};

struct BackupRequest
{
    BackupTask task = BackupTask::Backup;
    QString serverName;
    QString catalog;
    // Only the scheduled backup is told its folder; the others use the company's own.
    QString folder;
};

// What the program does when started as `programName` (a path or a file name) with the
// argument text the main program gives that name. Nothing, with the reason in `error`, when
// the name is not one of ours or the text is not what that name takes.
std::optional<BackupRequest> ParseBackupCommand(const QString &programName, const QString &argumentText,
                                                QString *error = nullptr);

// "<catalog>_<yyyyMMdd_HHmmss>.bak": the catalog first, so the options' PurgeBackup, which
// deletes the files beginning with it, finds every backup of the company.
QString BackupFileName(const QString &catalog, const QDateTime &when);

// The company's backup folder: StrBackupString when it names a folder that exists, otherwise
// Backups in the program folder (made when missing), also when the setting cannot be read.
QString CompanyBackupFolder(db::Connection &company);

// Writes a backup of the catalog into the folder under a name no earlier backup has, the tag
// put before the extension; returns the file. Throws DbError; a failed backup leaves no file.
// The name carries the machine's clock, as the file's own time does, whatever moment a test set.
QString BackupCompany(db::DatabaseServer &server, const QString &catalog, const QString &folder,
                      const QDateTime &when = sys::machineNow(), const QString &tag = {});

// Records the date of a backup that succeeded in the company's BackupDate, the way the login
// reads it. Throws DbError.
void RecordBackupDate(db::Connection &company, const QDate &date);

enum class BackupOutcome { Done, Cancelled, Failed };

// The scheduled backup also copies its file into the options' backup folders 2 to 4 that are
// set, telling of any it could not reach; BackupDate follows the backup into the first folder.

// The tasks, each telling the user its outcome.
BackupOutcome RunScheduledBackup(db::DatabaseServer &server, const QString &catalog, const QString &folder);
BackupOutcome RunCompanyBackup(db::DatabaseServer &server, const QString &catalog);
// Before the chosen backup replaces the company, what it holds now is backed up beside its
// other backups ("..._before_restore.bak"), so a wrong or too old file costs nothing.
BackupOutcome RunCompanyRestore(db::DatabaseServer &server, const QString &catalog);
// The system database's company list names the companies; a restore of them first keeps what
// they hold now as a set of its own under Backups.
BackupOutcome RunAllCompanies(db::DatabaseServer &server);

// The whole run of a request: the server of its name with the installation's login, then the
// task. The program's exit code: 0 when the task succeeded or the user stopped it.
int RunBackupRequest(const BackupRequest &request);

} // namespace tavrin::companydb
