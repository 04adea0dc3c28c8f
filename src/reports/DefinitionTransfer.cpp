#include "DefinitionTransfer.h"

#include "DesignRules.h"
#include "ReportDefinitions.h"
#include "ReportFields.h"

#include "platform/archive/ZipFile.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "shell/ZipArchive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QTemporaryDir>

namespace tavrin::reports {

namespace {

const QString FileListName = QStringLiteral("FileList.txt");
const QString LogName = QStringLiteral("Log.txt");
const QString RowFileSuffix = QStringLiteral("_Report.xml");
const QString LineEnd = QStringLiteral("\r\n");

const QString WrongFileText = QStringLiteral("Incorrect report file. Please select the correct report file to import.");
const QString DamagedFileText = QStringLiteral("Export file may be corrupted or incomplete.");
const QString AlreadyIncludedText = QStringLiteral(
    "This report is already included. please delete the report and try again");

// The row's columns by name. The aliases are quoted so that the file names them as the designer
// does on either engine (the server would fold them to lower case).
QString selectRowSql()
{
    QStringList columns;
    for (const QString &column : DefinitionColumns())
        columns.append(column + QStringLiteral(" AS \"") + column + u'"');
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
        + QStringLiteral(" FROM tblReports WHERE ReportID = ?");
}

void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0 || !file.flush())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

[[noreturn]] void refuseAsDamaged()
{
    throw TransferRefused(DamagedFileText, TransferRefused::Box::Information);
}

// A name in the file list may only name a file the archive put into the work folder.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/')
        && !name.contains(u'\\') && !name.contains(u':') && QFileInfo(name).fileName() == name;
}

// One row of a definition file; a missing column means the file is not what it claims.
ReportDefinition definitionOf(const db::Recordset &rows, int row)
{
    for (const QString &column : DefinitionColumns())
        if (rows.fieldIndex(column) < 0)
            refuseAsDamaged();
    return DefinitionOfRow(rows, row);
}

} // namespace

TransferRefused::TransferRefused(const QString &text, Box box) : std::runtime_error(text.toStdString()), m_box(box) {}

QString TransferRefused::text() const
{
    return QString::fromStdString(what());
}

QString ExportDefinition(db::Connection &company, const ExportRequest &request)
{
    // The files are made in a folder of our own and only the archive goes where the user
    // chose: a chosen name that happens to be a folder keeps everything in it.
    QTemporaryDir work;
    if (!work.isValid())
        throw std::runtime_error(QStringLiteral("Cannot make a work folder: %1").arg(work.errorString()).toStdString());
    const QDir folder(work.path());

    QStringList listed;
    QStringList files;
    const db::Recordset row = company.query(selectRowSql(), {request.reportId});
    if (!row.isEmpty()) {
        const QString rowFile = QFileInfo(request.chosenFile).fileName() + RowFileSuffix;
        row.save(folder.filePath(rowFile));
        listed.append(rowFile);
        files.append(folder.filePath(rowFile));
    }

    QString fileList;
    for (const QString &name : listed)
        fileList += name + LineEnd;
    writeText(folder.filePath(FileListName), fileList);
    files.append(folder.filePath(FileListName));

    const QDateTime now = sys::now();
    const QLocale c = QLocale::c();
    writeText(folder.filePath(LogName),
              QStringLiteral("Report exported on ") + c.toString(now.date(), QStringLiteral("dd-MMM-yyyy")) + u' '
                  + c.toString(now.time(), QStringLiteral("hh:mm:ss")) + QStringLiteral(" From ") + request.computerName
                  + QStringLiteral(" of company ") + request.companyCode + QStringLiteral(" by ") + request.userName);
    files.append(folder.filePath(LogName));

    const QString archivePath = request.chosenFile + QStringLiteral(".zip");
    archive::CreateArchive(archivePath, files, shell::ArchiveCommentText(request.companyCode, request.computerName));
    return archivePath;
}

int ImportDefinitions(db::Connection &company, const QString &archivePath)
{
    // A fresh folder of our own for every import: nothing of an earlier import or of another
    // user's is read, and the archive cannot reach past it.
    QTemporaryDir work;
    if (!work.isValid())
        throw std::runtime_error(QStringLiteral("Cannot make a work folder: %1").arg(work.errorString()).toStdString());
    const QDir folder(work.path());
    const QStringList extracted = archive::ExtractAll(archivePath, work.path());

    if (!extracted.contains(FileListName))
        throw TransferRefused(WrongFileText, TransferRefused::Box::Warning);
    QFile listFile(folder.filePath(FileListName));
    if (!listFile.open(QIODevice::ReadOnly))
        throw TransferRefused(WrongFileText, TransferRefused::Box::Warning);
    const QStringList lines = QString::fromUtf8(listFile.readAll()).split(LineEnd);

    QStringList names;
    for (const QString &line : lines)
        if (!line.isEmpty())
            names.append(line);
    if (names.isEmpty() || !lines.first().contains(QStringLiteral("_Report")))
        return 0;

    // Every row of every listed file is read and checked before anything is stored.
    QList<ReportDefinition> definitions;
    QMap<QString, QStringList> columnsOfType;
    for (const QString &name : names) {
        if (!isPlainFileName(name) || !extracted.contains(name))
            refuseAsDamaged();
        db::Recordset rows;
        try {
            rows = db::Recordset::load(folder.filePath(name));
        } catch (const std::exception &) {
            // A file that is not a recordset of ours is a damaged export, whatever the parser
            // found wrong in it.
            refuseAsDamaged();
        }
        if (rows.isEmpty())
            refuseAsDamaged();
        for (int i = 0; i < rows.recordCount(); ++i) {
            ReportDefinition definition = definitionOf(rows, i);
            if (!IsAllowedReportType(definition.reportType))
                refuseAsDamaged();
            const QString type = definition.reportType.toUpper();
            if (!columnsOfType.contains(type))
                columnsOfType.insert(type, ViewColumns(company, definition.reportType));
            if (!DefinitionKeepsRules(definition, columnsOfType.value(type)))
                refuseAsDamaged();
            definitions.append(definition);
        }
    }

    try {
        db::Transaction transaction(company);
        for (const ReportDefinition &definition : definitions)
            SaveDefinition(transaction, definition, std::nullopt);
        transaction.commit();
    } catch (const db::DbError &error) {
        if (error.kind() == db::ErrorKind::UniqueViolation)
            throw TransferRefused(AlreadyIncludedText, TransferRefused::Box::Warning);
        throw;
    }
    return int(definitions.size());
}

} // namespace tavrin::reports
