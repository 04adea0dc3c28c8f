/*
 * Reads and writes small UTF-8 files in one go, opening and closing the file within each call. The
 * two read-write functions share the same helpers and differ in how they append: one puts a
 * separator line before the text, the other only a line break. Writing returns an empty string,
 * whatever happened.
 */
#include "TextFiles.h"

#include "Paths.h"

#include <QFile>

namespace tavrin::sys {

namespace {

QString readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void writeText(const QString &path, const QString &text, QIODevice::OpenMode mode)
{
    // Opened without QIODevice::Text, so the "\r\n" written by the callers reaches the disk
    // unchanged on every platform.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | mode))
        file.write(text.toUtf8());
}

} // namespace

QString ReadWriteTextFile(const QString &path, bool read, const QString &text, bool append)
{
    if (read)
        return readWhole(path);
    if (append) {
        const QString block = QStringLiteral("\r\n") + QString::fromUtf16(BlockSeparator) + QStringLiteral("\r\n")
            + text;
        writeText(path, block, QIODevice::Append);
    } else {
        writeText(path, text, QIODevice::Truncate);
    }
    return {};
}

QString ReadWriteLineFile(const QString &path, bool read, const QString &text, bool append)
{
    if (read)
        return readWhole(path);
    if (append) {
        // Append mode would create a missing file, so existence is checked first.
        if (QFile::exists(path))
            writeText(path, QStringLiteral("\r\n") + text, QIODevice::Append);
    } else {
        writeText(path, text, QIODevice::Truncate);
    }
    return {};
}

QString ReadServerName()
{
    QString text = readWhole(resourcePath(QStringLiteral("ServerName.ini")));
    const qsizetype cr = text.indexOf(u'\r');
    if (cr >= 0)
        text.truncate(cr);
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

} // namespace tavrin::sys
