#include "BackupProgram.h"

#include "SystemDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"
#include "platform/sys/TextFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"
#include "shell/Companions.h"
#include "shell/ErrorText.h"
#include "shell/InstallSettings.h"
#include "shell/SettingsStores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace tavrin::companydb {

namespace {

const QString ScheduledSeparator = QStringLiteral("æ");
const QString MenuSeparator = QStringLiteral("<>");
const QString BackupExtension = QStringLiteral(".bak");

void fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Windows file names ignore case, and a copy installed without its extension is still ours.
QString programKey(const QString &programName)
{
    QString name = QFileInfo(programName).fileName().toLower();
    if (name.endsWith(QStringLiteral(".exe")))
        name.chop(4);
    return name;
}

bool isProgram(const QString &key, const char *name)
{
    return key == programKey(QString::fromLatin1(name));
}

std::optional<BackupRequest> parseScheduled(const QString &text, QString *error)
{
    const QStringList parts = text.split(ScheduledSeparator);
    if (parts.size() != 3 || parts.at(0).trimmed().isEmpty() || parts.at(1).trimmed().isEmpty()) {
        fail(error,
             QStringLiteral("Expected the server name, the backup folder and the company database, each "
                            "separated by \"æ\"."));
        return std::nullopt;
    }
    return BackupRequest{BackupTask::Scheduled, parts.at(0).trimmed(), parts.at(2).trimmed(), parts.at(1).trimmed()};
}

// The menus write "server<>mode<>catalog<>3"; the exit backup writes "serveræ1æcatalog".
std::optional<BackupRequest> parseBackupOrRestore(const QString &text, QString *error)
{
    const QString separator = text.contains(MenuSeparator) ? MenuSeparator : ScheduledSeparator;
    const QStringList parts = text.split(separator);
    if (parts.size() < 3 || parts.size() > 4 || parts.at(0).trimmed().isEmpty()) {
        fail(error,
             QStringLiteral("Expected the server name, 1 (backup) or 0 (restore) and the company database, "
                            "separated by \"<>\" or \"æ\"."));
        return std::nullopt;
    }
    const QString mode = parts.at(1).trimmed();
    if (mode != u'0' && mode != u'1') {
        fail(error, QStringLiteral("\"%1\" is neither 1 (backup) nor 0 (restore).").arg(mode));
        return std::nullopt;
    }
    return BackupRequest{mode == u'1' ? BackupTask::Backup : BackupTask::Restore, parts.at(0).trimmed(),
                         parts.at(2).trimmed(), QString()};
}

std::optional<BackupRequest> parseAllCompanies(const QString &text, QString *error)
{
    if (!text.isEmpty()) {
        fail(error, QStringLiteral("This program takes no arguments."));
        return std::nullopt;
    }
    // Started with nothing on its command line, it serves the installation it was started from.
    const QString server = sys::ReadServerName().trimmed();
    if (server.isEmpty()) {
        fail(error,
             QStringLiteral("The installation names no database server (%1 is missing or empty).")
                 .arg(QDir::toNativeSeparators(sys::resourcePath(QStringLiteral("ServerName.ini")))));
        return std::nullopt;
    }
    return BackupRequest{BackupTask::AllCompanies, server, QString(), QString()};
}

QString standardBackupFolder()
{
    return sys::programFolder() + QStringLiteral("/Backups");
}

// A folder for one set of backups that no earlier set uses, so a set is never written over
// another, nor over the set being restored.
QString freshSetFolder(const QString &prefix)
{
    const QString base = standardBackupFolder() + u'/' + prefix
        + sys::machineNow().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString folder = base;
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = base + QStringLiteral("_%1").arg(n);
    QDir().mkpath(folder);
    return folder;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QStringList listedCompanies(db::DatabaseServer &server)
{
    auto system = server.open(QString::fromLatin1(SystemCatalog));
    QStringList codes;
    for (db::Recordset rs = system->query(QStringLiteral("SELECT CompanyCode FROM tblCompany ORDER BY CompanyCode"));
         !rs.eof(); rs.moveNext()) {
        const QString code = rs.text(QStringLiteral("CompanyCode")).trimmed();
        // A code that is no plain name cannot be a database of ours; it never reaches a path.
        if (db::Connection::isPlainIdentifier(code) && !codes.contains(code, Qt::CaseInsensitive))
            codes.append(code);
    }
    return codes;
}

// The company's own folder when it can be read; a company that cannot be opened (the one
// about to be restored may be damaged) still gets the standard one.
QString folderFor(db::DatabaseServer &server, const QString &catalog)
{
    try {
        if (server.exists(catalog)) {
            auto company = server.open(catalog);
            return CompanyBackupFolder(*company);
        }
    } catch (const db::DbError &) {
        // Only where the backup goes is lost: it is still made, and the user is told its path.
    }
    QDir().mkpath(standardBackupFolder());
    return standardBackupFolder();
}

// A restore refused before it touched the company leaves it as it was: the copy kept of it
// only now would be a second copy of the same data.
void dropKeptCopy(const db::DbError &error, const QString &kept)
{
    const bool companyUntouched = error.kind() == db::ErrorKind::CorruptFile
        || error.kind() == db::ErrorKind::DatabaseInUse;
    if (companyUntouched && !kept.isEmpty())
        QFile::remove(kept);
}

// Why one company of a restore was refused, in words for the user.
QString restoreFailure(const db::DbError &error, const db::DatabaseServer &server, const QString &catalog,
                       const QString &file)
{
    switch (error.kind()) {
    case db::ErrorKind::CorruptFile:
        // A whole backup of the other engine is refused alike; the user needs to know it is the
        // server, not the file, that does not fit.
        if (const std::optional<db::Engine> madeOn = db::backupFileEngine(file);
            madeOn && *madeOn != server.address().engine)
            return QStringLiteral("%1 was made on another kind of database server (%2) than this one (%3), which "
                                  "cannot restore it. Nothing was restored; %4 is as it was.")
                .arg(shown(file), db::serverKindName(*madeOn), db::serverKindName(server.address().engine), catalog);
        return QStringLiteral("%1 is damaged or is not a backup made by this program. Nothing was restored; %2 is "
                              "as it was.")
            .arg(shown(file), catalog);
    case db::ErrorKind::DatabaseInUse:
        return QStringLiteral("%1 is open in Tavrin on this or another computer. Nothing was restored; close it "
                              "everywhere and restore again.")
            .arg(catalog);
    default:
        return QStringLiteral("The restore of %1 from %2 failed: %3")
            .arg(catalog, shown(file), shell::ErrorText(error));
    }
}

void tell(const QStringList &lines, bool allWell)
{
    ui::MsgBox(lines.join(u'\n'), allWell ? ui::MsgInformation : ui::MsgExclamation);
}

BackupOutcome backUpAll(db::DatabaseServer &server, const QStringList &companies)
{
    const QString folder = freshSetFolder(QStringLiteral("AllCompanies_"));
    QStringList done;
    QStringList failed;
    for (const QString &code : companies) {
        try {
            if (!server.exists(code)) {
                failed.append(QStringLiteral("%1: its database does not exist.").arg(code));
                continue;
            }
            server.backup(code, folder + u'/' + code + BackupExtension);
            done.append(code);
        } catch (const db::DbError &error) {
            failed.append(QStringLiteral("%1: %2").arg(code, shell::ErrorText(error)));
        }
    }
    QStringList lines;
    lines.append(done.isEmpty() ? QStringLiteral("No company was backed up.")
                                : QStringLiteral("Backed up into %1: %2.").arg(shown(folder), done.join(u", ")));
    if (!failed.isEmpty())
        lines << QStringLiteral("Not backed up:") << failed;
    tell(lines, failed.isEmpty());
    return failed.isEmpty() ? BackupOutcome::Done : BackupOutcome::Failed;
}

BackupOutcome restoreAll(db::DatabaseServer &server, const QStringList &companies)
{
    const std::optional<QString> folder = ui::dialogs().existingFolder(
        QStringLiteral("Select the folder that holds the backups of all companies"), standardBackupFolder());
    if (!folder)
        return BackupOutcome::Cancelled;
    QStringList found;
    for (const QString &code : companies)
        if (QFileInfo(*folder + u'/' + code + BackupExtension).isFile())
            found.append(code);
    if (found.isEmpty()) {
        ui::MsgBox(QStringLiteral("%1 holds no backup of a company of this server (a file named after the company, "
                                  "such as %2.bak). Nothing was restored.")
                       .arg(shown(*folder), companies.value(0, QStringLiteral("ABC"))),
                   ui::MsgExclamation);
        return BackupOutcome::Failed;
    }
    if (ui::MsgBox(QStringLiteral("Restore these companies from the backups in %1?\n%2\nEverything entered in them "
                                  "since those backups were made is replaced; what they hold now is backed up first.")
                       .arg(shown(*folder), found.join(u", ")),
                   ui::MsgYesNo | ui::MsgQuestion | ui::MsgDefaultButton2)
        != ui::MsgResult::Yes)
        return BackupOutcome::Cancelled;
    // What the companies hold now is kept as a set of the same form, which this program can
    // restore again should the chosen set be the wrong one.
    const QString keptFolder = freshSetFolder(QStringLiteral("BeforeRestore_"));
    QStringList done;
    QStringList failed;
    for (const QString &code : found) {
        const QString file = *folder + u'/' + code + BackupExtension;
        try {
            if (server.exists(code))
                server.backup(code, keptFolder + u'/' + code + BackupExtension);
        } catch (const db::DbError &error) {
            failed.append(QStringLiteral("What %1 holds now could not be backed up first: %2 Nothing was restored; %1 "
                                         "is as it was.")
                              .arg(code, shell::ErrorText(error)));
            continue;
        }
        try {
            server.restore(file, code);
            done.append(code);
        } catch (const db::DbError &error) {
            dropKeptCopy(error, keptFolder + u'/' + code + BackupExtension);
            failed.append(restoreFailure(error, server, code, file));
        }
    }
    QStringList lines;
    lines.append(done.isEmpty() ? QStringLiteral("No company was restored.")
                                : QStringLiteral("Restored: %1.").arg(done.join(u", ")));
    // Nothing kept, or every kept copy went with a restore that was refused: no set to tell of.
    if (QDir(keptFolder).isEmpty())
        QDir().rmdir(keptFolder);
    else
        lines.append(QStringLiteral("What they held before is kept in %1.").arg(shown(keptFolder)));
    if (!failed.isEmpty())
        lines << QStringLiteral("Not restored:") << failed;
    tell(lines, failed.isEmpty());
    return failed.isEmpty() ? BackupOutcome::Done : BackupOutcome::Failed;
}

const QString BeforeRestoreTag = QStringLiteral("_before_restore");

// Read plainly rather than through the option store, which creates a missing settings table
// and shows its errors: this program only looks, and a company about to be restored may be
// too damaged to answer. Empty when there is no value to read.
QString storedOption(db::Connection &company, const QString &key)
{
    try {
        if (!company.hasTable(QStringLiteral("tblAppSettings")))
            return {};
        const db::Recordset rs = company.query(QStringLiteral("SELECT ValueName FROM tblAppSettings WHERE KeyName = ?"),
                                               {key});
        return rs.isEmpty() ? QString() : rs.row(0).value(0).toString().trimmed();
    } catch (const db::DbError &) {
        return {};
    }
}

// The options' further backup folders (2 to 4) get a copy of the scheduled backup; the lines
// to tell the user, and whether every copy was made.
bool copyToFurtherFolders(db::Connection &company, const QString &file, QStringList &lines)
{
    bool allMade = true;
    for (const char *key : {"StrBackupString2", "StrBackupString3", "StrBackupString4"}) {
        const QString folder = storedOption(company, QString::fromLatin1(key));
        if (folder.isEmpty())
            continue;
        const QString copy = QDir(folder).filePath(QFileInfo(file).fileName());
        // QFile::copy writes under a temporary name and renames, so a failed copy leaves nothing.
        if (QDir(folder).exists() && QFile::copy(file, copy)) {
            lines.append(QStringLiteral("Copied to %1.").arg(shown(copy)));
        } else {
            lines.append(
                QStringLiteral("Not copied to %1: the folder does not exist or cannot be written.").arg(shown(folder)));
            allMade = false;
        }
    }
    return allMade;
}

// The company's present data, backed up before a restore replaces it: the file, an empty text
// when there is nothing to keep or the user chose to go on without it, nothing when the user
// stopped.
std::optional<QString> keepBeforeRestore(db::DatabaseServer &server, const QString &catalog)
{
    try {
        if (!server.exists(catalog))
            return QString();
        return BackupCompany(server, catalog, folderFor(server, catalog), sys::machineNow(), BeforeRestoreTag);
    } catch (const db::DbError &error) {
        // A damaged company is what a restore is most often for, and it may not back up.
        if (ui::MsgBox(QStringLiteral("What %1 holds now could not be backed up before the restore: %2\nRestore "
                                      "anyway, giving up what it holds now?")
                           .arg(catalog, shell::ErrorText(error)),
                       ui::MsgYesNo | ui::MsgExclamation | ui::MsgDefaultButton2)
            == ui::MsgResult::Yes)
            return QString();
        return std::nullopt;
    }
}

void restartMainProgram()
{
    const QString program = QString::fromLatin1(shell::MainProgram);
    if (!shell::StartCompanion(program))
        ui::MsgBox(QStringLiteral("%1 is not in the program folder %2, so it could not be started again. Start it "
                                  "yourself to go on working.")
                       .arg(program, shown(sys::programFolder())),
                   ui::MsgExclamation);
}

} // namespace

QStringList BackupProgramNames()
{
    return {QString::fromLatin1(ScheduledBackupProgram), QString::fromLatin1(BackupProgramName),
            QString::fromLatin1(SecondBackupProgram), QString::fromLatin1(BackupRestoreProgram),
            QString::fromLatin1(AllCompaniesProgram)};
}

std::optional<BackupRequest> ParseBackupCommand(const QString &programName, const QString &argumentText, QString *error)
{
    const QString key = programKey(programName);
    const QString text = argumentText.trimmed();
    std::optional<BackupRequest> request;
    if (isProgram(key, ScheduledBackupProgram))
        request = parseScheduled(text, error);
    else if (isProgram(key, BackupProgramName) || isProgram(key, SecondBackupProgram)
             || isProgram(key, BackupRestoreProgram))
        request = parseBackupOrRestore(text, error);
    else if (isProgram(key, AllCompaniesProgram))
        return parseAllCompanies(text, error);
    else {
        fail(error, QStringLiteral("This program runs only as one of %1.").arg(BackupProgramNames().join(u", ")));
        return std::nullopt;
    }
    // The catalog becomes part of a file name and a database name: only a plain name will do.
    if (request && !db::Connection::isPlainIdentifier(request->catalog)) {
        fail(error, QStringLiteral("\"%1\" is not the name of a company database.").arg(request->catalog));
        return std::nullopt;
    }
    return request;
}

QString BackupFileName(const QString &catalog, const QDateTime &when)
{
    return catalog + u'_' + when.toString(QStringLiteral("yyyyMMdd_HHmmss")) + BackupExtension;
}

QString CompanyBackupFolder(db::Connection &company)
{
    const QString chosen = storedOption(company, QStringLiteral("StrBackupString"));
    if (!chosen.isEmpty() && QDir(chosen).exists())
        return chosen;
    QDir().mkpath(standardBackupFolder());
    return standardBackupFolder();
}

QString BackupCompany(db::DatabaseServer &server, const QString &catalog, const QString &folder, const QDateTime &when,
                      const QString &tag)
{
    QString base = QDir(folder).filePath(BackupFileName(catalog, when));
    base.insert(base.size() - BackupExtension.size(), tag);
    QString file = base;
    // Two backups within one second (the exit starts several programs at once) keep both.
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = base.chopped(BackupExtension.size()) + QStringLiteral("_%1").arg(n) + BackupExtension;
    server.backup(catalog, file);
    return file;
}

void RecordBackupDate(db::Connection &company, const QDate &date)
{
    // Inside a transaction the setting store throws rather than showing and going on, so a
    // date that was not written is never reported as written.
    db::Transaction transaction(company);
    shell::AppSetting(company, QStringLiteral("BackupDate"), true, date.toString(QStringLiteral("dd/MM/yyyy")));
    transaction.commit();
}

BackupOutcome RunScheduledBackup(db::DatabaseServer &server, const QString &catalog, const QString &folder)
{
    if (!QDir(folder).exists()) {
        ui::MsgBox(
            QStringLiteral("The backup folder %1 does not exist. %2 was not backed up.").arg(shown(folder), catalog),
            ui::MsgCritical);
        return BackupOutcome::Failed;
    }
    QString file;
    try {
        file = BackupCompany(server, catalog, folder);
    } catch (const db::DbError &error) {
        ui::MsgBox(QStringLiteral("The scheduled backup of %1 failed: %2").arg(catalog, shell::ErrorText(error)),
                   ui::MsgCritical);
        return BackupOutcome::Failed;
    }
    QStringList lines{QStringLiteral("%1 was backed up to %2.").arg(catalog, shown(file))};
    bool allMade = true;
    try {
        auto company = server.open(catalog);
        RecordBackupDate(*company, sys::today());
        allMade = copyToFurtherFolders(*company, file, lines);
    } catch (const db::DbError &error) {
        ui::MsgBox(QStringLiteral("%1 was backed up to %2, but the date of the backup could not be recorded: %3\nThe "
                                  "next login will start the backup again.")
                       .arg(catalog, shown(file), shell::ErrorText(error)),
                   ui::MsgExclamation);
        return BackupOutcome::Failed;
    }
    tell(lines, allMade);
    return allMade ? BackupOutcome::Done : BackupOutcome::Failed;
}

BackupOutcome RunCompanyBackup(db::DatabaseServer &server, const QString &catalog)
{
    try {
        if (!server.exists(catalog)) {
            ui::MsgBox(QStringLiteral("The company database %1 does not exist. Nothing was backed up.").arg(catalog),
                       ui::MsgCritical);
            return BackupOutcome::Failed;
        }
        const QString file = BackupCompany(server, catalog, folderFor(server, catalog));
        ui::MsgBox(QStringLiteral("%1 was backed up to %2.").arg(catalog, shown(file)), ui::MsgInformation);
        return BackupOutcome::Done;
    } catch (const db::DbError &error) {
        ui::MsgBox(QStringLiteral("The backup of %1 failed: %2").arg(catalog, shell::ErrorText(error)),
                   ui::MsgCritical);
        return BackupOutcome::Failed;
    }
}

BackupOutcome RunCompanyRestore(db::DatabaseServer &server, const QString &catalog)
{
    const std::optional<QString> file = ui::dialogs().openFileName(
        QStringLiteral("Select the backup to restore into %1").arg(catalog), folderFor(server, catalog),
        QStringLiteral("Backups (*.bak);;All files (*)"));
    if (!file || file->isEmpty())
        return BackupOutcome::Cancelled;
    if (ui::MsgBox(QStringLiteral("Restore %1 from the backup %2?\nEverything entered in %1 since that backup was "
                                  "made is replaced; what it holds now is backed up first.")
                       .arg(catalog, shown(*file)),
                   ui::MsgYesNo | ui::MsgQuestion | ui::MsgDefaultButton2)
        != ui::MsgResult::Yes)
        return BackupOutcome::Cancelled;
    const std::optional<QString> kept = keepBeforeRestore(server, catalog);
    if (!kept)
        return BackupOutcome::Cancelled;
    for (;;) {
        try {
            server.restore(*file, catalog);
            QString text = QStringLiteral("%1 was restored from %2.").arg(catalog, shown(*file));
            if (!kept->isEmpty())
                text += QStringLiteral("\nWhat it held before is kept in %1.").arg(shown(*kept));
            ui::MsgBox(text, ui::MsgInformation);
            return BackupOutcome::Done;
        } catch (const db::DbError &error) {
            // The main program is still closing when this one starts: the user may wait for it.
            if (error.kind() == db::ErrorKind::DatabaseInUse) {
                if (ui::MsgBox(restoreFailure(error, server, catalog, *file)
                                   + QStringLiteral("\nRetry once it is closed, or Cancel."),
                               ui::MsgRetryCancel | ui::MsgExclamation)
                    == ui::MsgResult::Retry)
                    continue;
                dropKeptCopy(error, *kept);
                return BackupOutcome::Cancelled;
            }
            dropKeptCopy(error, *kept);
            ui::MsgBox(restoreFailure(error, server, catalog, *file), ui::MsgCritical);
            return BackupOutcome::Failed;
        }
    }
}

BackupOutcome RunAllCompanies(db::DatabaseServer &server)
{
    QStringList companies;
    try {
        companies = listedCompanies(server);
    } catch (const db::DbError &error) {
        ui::MsgBox(QStringLiteral("The company list could not be read: %1").arg(shell::ErrorText(error)),
                   ui::MsgCritical);
        return BackupOutcome::Failed;
    }
    if (companies.isEmpty()) {
        ui::MsgBox(QStringLiteral("The server lists no company."), ui::MsgExclamation);
        return BackupOutcome::Failed;
    }
    // The menus' "Backup All" and "Restore All" start this program alike, so it asks which.
    switch (ui::MsgBox(QStringLiteral("Back up or restore all %1 companies of this server?\nYes: back up every "
                                      "company.\nNo: restore every company from a folder of backups.\nCancel: do "
                                      "neither.")
                           .arg(companies.size()),
                       ui::MsgYesNoCancel | ui::MsgQuestion)) {
    case ui::MsgResult::Yes: return backUpAll(server, companies);
    case ui::MsgResult::No: return restoreAll(server, companies);
    default: return BackupOutcome::Cancelled;
    }
}

int RunBackupRequest(const BackupRequest &request)
{
    // The main program ended itself so that its company could be restored: whatever came of
    // the restore, it starts again, and its login offers the company it last logged in to,
    // the one just restored.
    const auto comeBack = qScopeGuard([&request] {
        if (request.task == BackupTask::Restore)
            restartMainProgram();
    });
    try {
        db::DatabaseServer server(db::ServerAddress::parse(request.serverName), shell::DatabaseLogin());
        BackupOutcome outcome = BackupOutcome::Failed;
        switch (request.task) {
        case BackupTask::Scheduled: outcome = RunScheduledBackup(server, request.catalog, request.folder); break;
        case BackupTask::Backup: outcome = RunCompanyBackup(server, request.catalog); break;
        case BackupTask::Restore: outcome = RunCompanyRestore(server, request.catalog); break;
        case BackupTask::AllCompanies: outcome = RunAllCompanies(server); break;
        }
        return outcome == BackupOutcome::Failed ? 1 : 0;
    } catch (const db::DbError &error) {
        ui::MsgBox(QStringLiteral("The database server %1 cannot be reached: %2")
                       .arg(request.serverName, shell::ErrorText(error)),
                   ui::MsgCritical);
        return 1;
    }
}

} // namespace tavrin::companydb
