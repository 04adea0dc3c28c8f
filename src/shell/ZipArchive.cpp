/*
 * Packs a folder's files into an archive or unpacks one, and turns a failure into a message box.
 * ZipArchive picks the action; its two helpers signal trouble by throwing ArchiveError, which is
 * caught there and handed to ShowArchiveFailure. An exception of another type goes through to the
 * caller. The empty text that follows a failure is also what a successful Create returns, so the
 * result does not tell the two apart.
 */
#include "ZipArchive.h"

#include "AppContext.h"

#include "platform/archive/ZipFile.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin::shell {

namespace {

using archive::ArchiveError;

// The files a pattern names: the folder before its last separator, and a wildcard name after
// it, where "*.*" stands for every file as it always did on Windows.
QStringList filesMatching(const QString &source)
{
    QString folder = source;
    QString pattern = QStringLiteral("*");
    // Either separator may come last. For "C:\out\*.txt" the last part is "*.txt", so the folder
    // becomes "C:\out" and the pattern "*.txt"; for "C:\out" the last part has no wildcard and the
    // whole text stays the folder.
    const qsizetype separator = qMax(source.lastIndexOf(u'/'), source.lastIndexOf(u'\\'));
    const QString last = source.mid(separator + 1);
    if (last.contains(u'*') || last.contains(u'?')) {
        folder = source.left(separator);
        if (last != u"*.*")
            pattern = last;
    }
    if (folder.isEmpty())
        folder = separator == 0 ? QStringLiteral("/") : QStringLiteral(".");
    if (!QFileInfo(folder).isDir())
        throw ArchiveError(ArchiveError::Kind::FileFailed,
                           QStringLiteral("The folder %1 cannot be found.").arg(QDir::toNativeSeparators(folder)));
    const QDir dir(folder);
    QStringList files;
    // Links are left out: only what is in the folder itself goes in.
    const QStringList names = dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                                            QDir::Name);
    for (const QString &name : names)
        files.append(dir.filePath(name));
    return files;
}

QString create(const QString &source, const QString &archivePath)
{
    QStringList files = filesMatching(source);
    // An archive made inside the folder it packs does not pack its own earlier copy.
    const QString own = QFileInfo(archivePath).absoluteFilePath();
    // Both sides are made absolute first, since a listed path is only as complete as the folder it
    // was asked for.
    files.removeIf([&](const QString &file) { return QFileInfo(file).absoluteFilePath() == own; });
    const GlobalSettings &settings = globalSettings();
    archive::CreateArchive(archivePath, files, ArchiveCommentText(settings.CompanyCode, settings.ComputerName));
    return {};
}

QString extract(const QString &archivePath, const QString &folder)
{
    // mkpath makes missing parent folders too.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw ArchiveError(ArchiveError::Kind::FileFailed,
                           QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder)));
    const QStringList names = archive::ExtractAll(archivePath, folder);
    return names.isEmpty() ? QString() : names.last();
}

} // namespace

QString ZipArchive(const QString &source, const QString &target, ZipAction action)
{
    try {
        return action == ZipAction::Create ? create(source, target) : extract(source, target);
    } catch (const ArchiveError &error) {
        ShowArchiveFailure(error);
        return {};
    }
}

void ShowArchiveFailure(const ArchiveError &error)
{
    switch (error.kind()) {
    case ArchiveError::Kind::NotAnArchive:
        ui::MsgBox(QStringLiteral("Please Zip the backup file using winzip. ") + error.text(), ui::MsgCritical);
        return;
    case ArchiveError::Kind::Damaged:
        ui::MsgBox(QStringLiteral("Backupfile is corrupted.\r\n") + error.text(), ui::MsgCritical);
        return;
    // These two kinds leave the switch for the plain warning box below it; the others have
    // returned by then.
    case ArchiveError::Kind::UnsafeEntry:
    case ArchiveError::Kind::FileFailed: break;
    }
    ui::MsgBox(error.text(), ui::MsgExclamation);
}

QString ArchiveCommentText(const QString &companyCode, const QString &computerName)
{
    return QStringLiteral("Orv Export File - Company : ") + companyCode + QStringLiteral("; SystemName : ")
        + computerName;
}

} // namespace tavrin::shell
