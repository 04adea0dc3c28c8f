#pragma once

#include <QByteArray>
#include <QString>

namespace tavrin::test {

// One member of a zip archive (an .xlsx workbook written by an export) as it is stored there,
// read with the unzip program; empty when the archive or the member cannot be read.
QByteArray zipEntry(const QString &archive, const QString &entry);

} // namespace tavrin::test
