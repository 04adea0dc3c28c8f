#include "Outputs.h"

#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace tavrin::office {

namespace {

// A report's caption runs long (the title and its period); the kept name stays readable.
constexpr qsizetype KeptNameLength = 80;

QString outputSuffix(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix();
    return suffix.isEmpty() ? QString() : u'.' + suffix;
}

// The first base name under which neither the output nor a companion would replace a file.
QString freeKeptBase(const QDir &folder, const QString &base, const QStringList &files)
{
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(n);
        const bool taken = std::any_of(files.cbegin(), files.cend(), [&](const QString &file) {
            return QFileInfo::exists(folder.filePath(candidate + outputSuffix(file)));
        });
        if (!taken)
            return candidate;
    }
}

// Moves the files under the base name into the folder; where the output is afterwards. A
// companion that cannot be moved stays where it was: the output itself is what was asked for.
QString keepInDocuments(const Output &output)
{
    QDir folder(sys::documentsFolder());
    if (!folder.mkpath(QStringLiteral(".")))
        return output.file;
    const QStringList files = QStringList{output.file} + output.companions;
    const QString base = freeKeptBase(folder, KeptOutputBaseName(output.name, output.kind), files);
    const QString kept = folder.filePath(base + outputSuffix(output.file));
    if (!QFile::rename(output.file, kept))
        return output.file;
    for (const QString &companion : output.companions)
        QFile::rename(companion, folder.filePath(base + outputSuffix(companion)));
    return kept;
}

} // namespace

QString KeptOutputBaseName(const QString &name, const QString &kind)
{
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString plain = name;
    plain.replace(unsafe, QStringLiteral(" "));
    plain = plain.simplified().left(KeptNameLength).trimmed();
    // A leading dot would hide the file from the clerk's file manager.
    while (plain.startsWith(u'.'))
        plain = plain.mid(1).trimmed();
    if (plain.isEmpty())
        plain = kind.simplified();
    return plain + u' ' + QLocale::c().toString(sys::today(), QStringLiteral("dd-MMM-yyyy"));
}

QString ShowOutput(const Output &output)
{
    if (ui::dialogs().openDocument(output.file))
        return output.file;
    const QString where = output.temporary ? keepInDocuments(output) : output.file;
    ui::MsgBox(QStringLiteral("No program on this computer opens the %1. It was saved as:\n%2")
                   .arg(output.kind, QDir::toNativeSeparators(where)),
               ui::MsgInformation);
    return where;
}

} // namespace tavrin::office
