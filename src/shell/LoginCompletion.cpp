#include "LoginCompletion.h"

#include "AppContext.h"
#include "Companions.h"
#include "ErrorText.h"
#include "Registry.h"
#include "SettingsStores.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QLocale>

#include <optional>

namespace tavrin::shell {

namespace {

// Every login deletes the rows whose key begins with "10" (an older numbering), so a version
// whose own key began so would lose its row at each login. The key is the digits of major
// times minor, minor and revision, read as a number.
constexpr long long appendDigits(long long number, long long part)
{
    long long scale = 10;
    while (scale <= part)
        scale *= 10;
    return number * scale + part;
}
constexpr bool keyBeginsWith10(long long major, long long minor, long long revision)
{
    long long key = appendDigits(appendDigits(major * minor, minor), revision);
    while (key >= 100)
        key /= 10;
    return key == 10;
}
static_assert(!keyBeginsWith10(TAVRIN_VERSION_MAJOR, TAVRIN_VERSION_MINOR, TAVRIN_VERSION_PATCH),
              "This version's key would begin with \"10\": every login would delete its history rows.");

const QString VersionHistory = QStringLiteral("tblVersionHistory");

void showError(const QString &text)
{
    ui::MsgBox(text, ui::MsgExclamation);
}

// ---- UpdateVersionHistory -------------------------------------------------------------

// A company database may come from before the table, or from before ProgramVersion was kept.
void ensureVersionHistoryTable(db::Connection &cn)
{
    const db::TableDef table = versionHistoryTable();
    if (db::createTableIfMissing(cn, table))
        return;
    for (const db::ColumnDef &column : table.columns)
        if (!column.identity)
            db::addColumnIfMissing(cn, table.name, column);
}

void deleteOlderNumbering(db::Connection &cn)
{
    cn.execute(QStringLiteral("DELETE FROM tblVersionHistory WHERE Version LIKE ?"), {QStringLiteral("10%")});
}

// Newest first; rows without a date or a write number go last on both engines.
const QString NewestFirst = QStringLiteral(" ORDER BY CASE WHEN UpdateDate IS NULL THEN 1 ELSE 0 END, UpdateDate DESC,"
                                           " CASE WHEN UpdateTime IS NULL THEN 1 ELSE 0 END, UpdateTime DESC, ID DESC");

struct ActiveVersion
{
    QString key;
    // Empty on rows written before the dotted version was kept.
    QString programVersion;
};

// Of several marked rows the newest is compared: it says most about who changed the database
// last, and the answer must not depend on the order a server returns rows in.
std::optional<ActiveVersion> activeVersion(db::Connection &cn)
{
    const db::Recordset rs = cn.query(
        QStringLiteral("SELECT Version, ProgramVersion FROM tblVersionHistory WHERE ActiveVersion = ?") + NewestFirst
            + cn.dialect().limit(1),
        {1});
    if (rs.isEmpty())
        return std::nullopt;
    return ActiveVersion{rs.text(QStringLiteral("Version")), rs.text(QStringLiteral("ProgramVersion")).trimmed()};
}

// The schema upgrade runs again when its marker is gone; it reads the marker under the
// company code (SettingsAppName once the company connection is open).
void clearUpgradeMarker()
{
    QString company = app().CompanyCatalog;
    if (company.isEmpty())
        company = globalSettings().SettingsAppName;
    if (!sys::SaveSetting(company, QStringLiteral("Settings"), QStringLiteral("UPDATEINFO"), QString()))
        showError(QStringLiteral("The upgrade marker of %1 could not be cleared.").arg(company));
}

// Compares the running version with the one marked active. The version key does not rise
// with the version (5.4.318 gives 204318, 12.0.0 gives 000), so the dotted version kept beside
// it decides. False when the user chose not to work on.
bool checkActiveVersion(db::Connection &cn, const QString &key)
{
    const std::optional<ActiveVersion> active = activeVersion(cn);
    if (!active)
        return true;
    const ProgramVersion running = RunningVersion();
    if (!active->programVersion.isEmpty() && ProgramVersion::parse(active->programVersion) > running) {
        const QString question = QStringLiteral("Lower version ") + key
            + QStringLiteral("detected. This database has been modfied for build ") + active->key + u'\n'
            + QStringLiteral(". UNABLE TO WORK WITH LOWER VERSIONS. Do you want to continue anyway? ");
        return ui::MsgBox(question, ui::MsgCritical | ui::MsgYesNo) != ui::MsgResult::No;
    }
    if (active->programVersion.isEmpty() || ProgramVersion::parse(active->programVersion) < running)
        clearUpgradeMarker();
    return true;
}

// One row per version key, application and computer; UpdateTime takes the next number on
// every write, so the rows of one day keep their order.
void stampThisComputer(db::Connection &cn, const QString &key)
{
    const GlobalSettings &settings = globalSettings();
    const QDate today = sys::today();
    const QString application = ProductName();
    const QString programVersion = RunningVersion().text();

    const qint64 writeNumber =
        cn.scalar(QStringLiteral("SELECT COALESCE(MAX(UpdateTime), 0) + 1 FROM tblVersionHistory")).toLongLong();
    const int changed = cn.execute(
        QStringLiteral("UPDATE tblVersionHistory SET UpdateDate = ?, Application = ?, Version = ?, SystemName = ?,"
                       " ServerName = ?, ProgramVersion = ?, UpdateTime = ?"
                       " WHERE Version = ? AND Application = ? AND SystemName = ?"),
        {today, application, key, settings.ComputerName, settings.ServerName, programVersion, writeNumber, key,
         application, settings.ComputerName});
    if (changed > 0)
        return;
    cn.execute(QStringLiteral("INSERT INTO tblVersionHistory (UpdateDate, Application, Version, SystemName, ServerName,"
                              " ProgramVersion, UpdateTime) VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {today, application, key, settings.ComputerName, settings.ServerName, programVersion, writeNumber});
}

// This computer's marks go; its row is marked again only when it is the newest of all.
void markNewestRow(db::Connection &cn)
{
    const db::Recordset newest = cn.query(QStringLiteral("SELECT ID FROM tblVersionHistory") + NewestFirst
                                          + cn.dialect().limit(1));
    if (newest.isEmpty())
        return;
    const QString computer = globalSettings().ComputerName;
    cn.execute(QStringLiteral("UPDATE tblVersionHistory SET ActiveVersion = NULL WHERE SystemName = ?"), {computer});
    cn.execute(QStringLiteral("UPDATE tblVersionHistory SET ActiveVersion = ? WHERE ID = ? AND SystemName = ?"),
               {1, newest.value(QStringLiteral("ID")), computer});
}

void stampAndMark(db::Connection &cn, const QString &key)
{
    db::Transaction transaction(cn);
    transaction.lock(VersionHistory);
    stampThisComputer(cn, key);
    markNewestRow(cn);
    transaction.commit();
}

// ---- SyncLocalClock -------------------------------------------------------------------

constexpr qint64 ClockToleranceSeconds = 15 * 60;

QString clockText(const QDateTime &clock)
{
    const QLocale english = QLocale::c();
    return english.toString(clock.date(), QStringLiteral("dd-MMM-yyyy")) + QStringLiteral(" , ")
        + english.toString(clock.time(), QStringLiteral("hh:mm:ss AP"));
}

// ---- RunScheduledBackup ---------------------------------------------------------------

// BackupDate is written by the backup program and by hand: the old default "12/12/2000", our own
// dd-MMM-yyyy, or ISO.
std::optional<QDate> parseBackupDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QLocale english = QLocale::c();
    for (const QString &format : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("d/M/yyyy"),
                                  QStringLiteral("dd-MMM-yyyy"), QStringLiteral("d-MMM-yyyy")}) {
        const QDate date = english.toDate(trimmed, format);
        if (date.isValid())
            return date;
    }
    QDate date = QDate::fromString(trimmed, Qt::ISODate);
    if (!date.isValid())
        date = QDateTime::fromString(trimmed, Qt::ISODate).date();
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<int> backupInterval(db::Connection &cn)
{
    const QString text = AppSetting(cn, QStringLiteral("intBackupInterval"), false, QStringLiteral("0")).trimmed();
    bool isNumber = false;
    const int days = text.toInt(&isNumber);
    if (!isNumber) {
        showError(QStringLiteral("The backup interval \"%1\" is not a whole number of days.").arg(text));
        return std::nullopt;
    }
    return days;
}

bool backupDue(db::Connection &cn, int interval)
{
    const QString text = AppSetting(cn, QStringLiteral("BackupDate"), false, QStringLiteral("12/12/2000"));
    const std::optional<QDate> lastBackup = parseBackupDate(text);
    if (!lastBackup) {
        showError(QStringLiteral("The date of the last backup \"%1\" is not a date.").arg(text));
        return false;
    }
    QDate workingDate = globalSettings().WorkingDate;
    if (!workingDate.isValid())
        workingDate = sys::today();
    return lastBackup->daysTo(workingDate) >= interval;
}

// The folder the options name, or Backups in the program folder.
std::optional<QString> backupFolder(db::Connection &cn)
{
    const QString chosen = AppSetting(cn, QStringLiteral("StrBackupString"), false).trimmed();
    if (!chosen.isEmpty() && QDir(chosen).exists())
        return chosen;
    const QString standard = sys::programFolder() + QStringLiteral("/Backups");
    if (QDir(standard).exists())
        return standard;
    ui::MsgBox(QStringLiteral("Backup folder not found"), ui::MsgInformation);
    return std::nullopt;
}

} // namespace

QString VersionKey(const ProgramVersion &version)
{
    // The digits are read back as a number, so leading zeros go: 12.0.0 gives "0".
    const QString digits = QString::number(qint64(version.major) * version.minor) + QString::number(version.minor)
        + QString::number(version.revision);
    return QString::number(digits.toLongLong());
}

db::TableDef versionHistoryTable()
{
    using enum db::ColumnType;
    return {VersionHistory,
            {
                {QStringLiteral("UpdateDate"), Date},
                {QStringLiteral("Application"), Text},
                {QStringLiteral("Version"), Text},
                {QStringLiteral("SystemName"), Text},
                {QStringLiteral("UpdateTime"), Integer},
                {QStringLiteral("ActiveVersion"), Bit},
                {QStringLiteral("ServerName"), Text},
                {QStringLiteral("ID"), Id, true, true},
                {QStringLiteral("ProgramVersion"), Text},
            },
            {QStringLiteral("ID")},
            {
                {QStringLiteral("IX_tblVersionHistory_Version_Application_SystemName"),
                 {QStringLiteral("Version"), QStringLiteral("Application"), QStringLiteral("SystemName")}},
                {QStringLiteral("IX_tblVersionHistory_SystemName"), {QStringLiteral("SystemName")}},
                {QStringLiteral("IX_tblVersionHistory_UpdateDate_UpdateTime"),
                 {QStringLiteral("UpdateDate"), QStringLiteral("UpdateTime")}},
            }};
}

bool UpdateVersionHistory()
{
    const QString key = VersionKey(RunningVersion());
    db::Connection *cn = nullptr;
    try {
        cn = &CompanyConnection();
        ensureVersionHistoryTable(*cn);
    } catch (const db::DbError &error) {
        showError(ErrorText(error));
        if (!cn)
            return true;
    }
    try {
        deleteOlderNumbering(*cn);
    } catch (const db::DbError &error) {
        showError(ErrorText(error));
    }
    try {
        if (!checkActiveVersion(*cn, key)) {
            EndProgram();
            return false;
        }
    } catch (const db::DbError &error) {
        showError(ErrorText(error));
    }
    try {
        stampAndMark(*cn, key);
    } catch (const db::DbError &error) {
        showError(ErrorText(error));
    }
    return true;
}

bool SyncLocalClock(const QDateTime &server, const QDateTime &local)
{
    if (!server.isValid() || !local.isValid())
        return false;
    const qint64 aheadSeconds = server.secsTo(local);
    if (aheadSeconds <= ClockToleranceSeconds)
        return false;
    // Setting the workstation's clock needs the system administrator's rights, which the
    // program does not have: the user is told by how much it is off instead.
    const QString text = QStringLiteral("Your local time and Server Time differes. ") + u'\n'
        + QStringLiteral("Server Date & Time : ") + clockText(server) + u'\n' + QStringLiteral("Local Date & Time ")
        + clockText(local) + u'\n'
        + QStringLiteral("The local clock is %1 minutes ahead of the server's. Please ask the system administrator "
                         "to correct it.")
              .arg(aheadSeconds / 60);
    ui::MsgBox(text, ui::MsgInformation);
    return true;
}

bool RunScheduledBackup()
{
    if (!globalSettings().IsServerInstall)
        return false;
    try {
        db::Connection &cn = CompanyConnection();
        const std::optional<int> interval = backupInterval(cn);
        if (!interval || *interval == 0 || !backupDue(cn, *interval))
            return false;
        const std::optional<QString> folder = backupFolder(cn);
        if (!folder)
            return false;
        // The backup program records BackupDate itself once it has made the backup.
        const QString arguments = globalSettings().ServerName + QStringLiteral("æ") + *folder + QStringLiteral("æ")
            + app().CompanyCatalog;
        return StartCompanion(QStringLiteral("Sendrik.exe"), arguments, CompanionWindow::Normal);
    } catch (const db::DbError &error) {
        showError(ErrorText(error));
        return false;
    }
}

} // namespace tavrin::shell
