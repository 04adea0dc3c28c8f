/*
 * Has unzip write the member to standard output with -p and returns those bytes.
 */
#include "ZipEntry.h"

#include <QProcess>

namespace tavrin::test {

QByteArray zipEntry(const QString &archive, const QString &entry)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, entry});
    // Also false when unzip could not start.
    if (!unzip.waitForFinished(60000))
        return {};
    return unzip.readAllStandardOutput();
}

} // namespace tavrin::test
