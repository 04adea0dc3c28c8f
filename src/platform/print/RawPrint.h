#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Raw jobs for dot-matrix and thermal printers: the bytes go to the spooler untouched, as one
// job, with the printer's control codes already in them. CUPS takes them through `lp -o raw`.
namespace tavrin::print {

// Whether the spooler knows a printer; the name comes trimmed, and a blank one asks for the
// default destination. The program asks Qt's printer list (CUPS); tests put their own list
// here, so they can say which names are known without a print server.
using PrinterLookup = std::function<bool(const QString &printerName)>;
// An empty lookup goes back to Qt's printer list.
void setPrinterLookup(PrinterLookup lookup);
bool printerKnown(const QString &printerName);

// The job's name in the spooler's queue.
inline constexpr char RawJobTitle[] = "OrvBill";

// The copy of the last job, where the older installations kept it: C:\rEPORT.TXT.
QString lastJobCopyPath();

enum class RawPrintResult {
    Sent,     // lp took the job
    CopyOnly, // the printer is unknown and the user said print anyway: no job, the copy kept
    Declined, // the printer is unknown and the user said No
    Failed,   // lp could not be started or refused the job; the user has seen why
};

// Sends the bytes to the named printer (blank: the default destination) as one raw job, with
// `lp` started from a list of arguments, so a name holding blanks, quotes or ";" is one
// argument and never reaches a shell. A printer the spooler does not know asks whether to
// print anyway; Yes writes the copy below without a job, No stops there. After the job (or
// that Yes) the bytes replace the copy of the last job; a failure there is passed over. A
// failing lp is shown with its own message, and then no copy is written.
RawPrintResult PrintRawText(const QByteArray &job, const QString &printerName);

} // namespace tavrin::print
