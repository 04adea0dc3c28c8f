/*
 * Hands ready-made printer bytes to the lp command and keeps a copy of the last job on disk.
 * PrintRawText asks printerKnown first, which uses the installed lookup or else Qt's printer list,
 * and an unknown printer leads to a question instead of a job. The copy is written only once lp
 * has ended well or the user has chosen to go on without a known printer.
 */
#include "platform/print/RawPrint.h"

#include "platform/sys/Paths.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QStringList>

namespace tavrin::print {

namespace {

// A print server that takes longer than this to queue a job is not answering.
constexpr int LpTimeoutMs = 60'000;

// The lookup lives as long as the process and starts empty; an empty std::function tests false,
// and printerKnown then falls back to Qt.
PrinterLookup &lookupOverride()
{
    static PrinterLookup lookup;
    return lookup;
}

bool knownToQt(const QString &printerName)
{
    if (printerName.isEmpty())
        return !QPrinterInfo::defaultPrinter().isNull();
    return !QPrinterInfo::printerInfo(printerName).isNull();
}

void writeLastJobCopy(const QByteArray &job)
{
    // The copy is a convenience for whoever looks at the last job; it never stops a print.
    QDir().mkpath(sys::driveC());
    QFile file(lastJobCopyPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(job);
}

QString lpFailure(QProcess &lp)
{
    const QString said = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
    if (!said.isEmpty())
        return said;
    // After a crash, or with exit code 0, the code explains nothing, so QProcess's own error text
    // is used.
    if (lp.exitStatus() == QProcess::CrashExit || lp.exitCode() == 0)
        return lp.errorString();
    return QStringLiteral("lp ended with exit code %1").arg(lp.exitCode());
}

} // namespace

void setPrinterLookup(PrinterLookup lookup)
{
    lookupOverride() = std::move(lookup);
}

bool printerKnown(const QString &printerName)
{
    const QString name = printerName.trimmed();
    if (lookupOverride())
        return lookupOverride()(name);
    return knownToQt(name);
}

QString lastJobCopyPath()
{
    return sys::driveCPath(QStringLiteral("C:\\rEPORT.TXT"));
}

RawPrintResult PrintRawText(const QByteArray &job, const QString &printerName)
{
    const QString name = printerName.trimmed();
    if (!printerKnown(name)) {
        const ui::MsgResult answer = ui::MsgBox(
            QStringLiteral("The Printer was have configured is not recognized by Pexo Billing Module. "
                           "Do you want to print anyway "),
            ui::MsgYesNo + ui::MsgQuestion + ui::MsgDefaultButton2);
        if (answer != ui::MsgResult::Yes)
            return RawPrintResult::Declined;
        // A printer that cannot be opened takes no job; the copy is still kept.
        writeLastJobCopy(job);
        return RawPrintResult::CopyOnly;
    }

    QStringList arguments{QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"),
                          QString::fromLatin1(RawJobTitle)};
    // Without -d, lp picks its default destination, which is also what knownToQt looked up for an
    // empty name.
    if (!name.isEmpty())
        arguments << QStringLiteral("-d") << name;

    QProcess lp;
    lp.setProcessChannelMode(QProcess::SeparateChannels);
    lp.start(QStringLiteral("lp"), arguments);
    if (!lp.waitForStarted(LpTimeoutMs)) {
        ui::MsgBox(QStringLiteral("The print command lp could not be started: %1").arg(lp.errorString()),
                   ui::MsgExclamation);
        return RawPrintResult::Failed;
    }
    lp.write(job);
    // Closing the channel gives lp its end of input; otherwise it would go on waiting for bytes
    // until the timeout.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(LpTimeoutMs)) {
        lp.kill();
        // The killed process is waited for, so that the QProcess is not destroyed while its child
        // still runs.
        lp.waitForFinished();
        ui::MsgBox(QStringLiteral("The print command lp did not finish; the job may not have been queued."),
                   ui::MsgExclamation);
        return RawPrintResult::Failed;
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        ui::MsgBox(lpFailure(lp), ui::MsgExclamation);
        return RawPrintResult::Failed;
    }
    writeLastJobCopy(job);
    return RawPrintResult::Sent;
}

} // namespace tavrin::print
