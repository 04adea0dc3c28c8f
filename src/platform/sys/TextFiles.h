#pragma once

#include <QString>

// The small text files of the installation and the trace files. Read whole; written whole
// or appended to. Errors are not reported: callers take an empty result as "no value".
// Files are UTF-8, so that names in any script survive.
namespace tavrin::sys {

// Appending writes a line break, the separator line, a line break and the text.
QString ReadWriteTextFile(const QString &path, bool read, const QString &text = {}, bool append = false);
// Appending writes a line break and the text, and never creates a missing file.
QString ReadWriteLineFile(const QString &path, bool read, const QString &text = {}, bool append = false);
// Line 1 of Resources/ServerName.ini without its line break.
QString ReadServerName();

inline constexpr char16_t BlockSeparator[] = u"*======================================*";

} // namespace tavrin::sys
