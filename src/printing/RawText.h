#pragma once

#include "printing/FailureSink.h"

#include "shell/UserError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

namespace tavrin::ui {
class FlexGrid;
}

// Plain-text printing for dot-matrix and thermal printers: fitting texts into fixed columns,
// the printers' control codes, a report grid as text pages, and the finished text-mode
// document as one raw job per copy.
//
// A job is bytes. Text goes in through the lenient Windows-1252 encoding (a character the code
// page lacks prints as one "?", so columns stay where they were laid out); control codes and
// the dot-matrix graphics characters go in as bytes after that, never as characters.
namespace tavrin::printing {

// A raw print that cannot be done as asked: lines per page below 1, a print folder that is not
// there (told as critical), a blank document for the dot-matrix printer, a job that could not
// be written into the print folder.
class RawPrintFailure : public shell::UserError
{
public:
    using UserError::UserError;
};

// Field fitting: the text cut to width characters, or padded with blanks to it. Alignment 1
// left, 2 right, 3 centre (the odd blank goes behind); a width of 0 or less gives an empty
// text, an alignment of 0 is left, any other alignment gives an empty text. Characters are
// counted as the printer sees them: a character outside the basic plane is one.
QString PadPrintText(const QString &text, int width, int alignment);

// The text between the codes of a print effect: 1 double width, 2 italic, 3 underline,
// 4 bold, 5 double strike, 6 superscript, 7 subscript; any other mode gives the text alone.
QByteArray CondensedPrintText(QByteArrayView text, int mode);

// Print quality (fontMode 1 draft, 2 letter quality Roman, 3 letter quality Sans Serif) and
// pitch (by pageKind "BIG" or "SMALL" and fontSize 8, 10, 12) before the text, and the codes
// back to draft at 12 characters per inch after it.
QByteArray FontModePrintText(QByteArrayView text, int fontMode, int fontSize, const QString &pageKind);

// A report grid as text: the company name in double width and bold, the sub-heading, the
// visible columns' headings and a rule, then the rows, linesPerPage rows to a page, each page
// one raw job to printerName (blank: the default destination), feedLines blank lines after
// it. Several pages carry "Page No: n of m"; pageFrom (above 0) is the first page printed and
// pageTo (above 0) the last. A column is as many characters wide as its ColData when that is
// above 0, else its width in twips / 100, and aligned as the grid aligns it (general prints
// to the right). title is not printed. False when the user declined an unknown printer, which
// ends the print; pages sent before it stay sent. Lines per page below 1 for more rows than
// that throw RawPrintFailure before anything is sent.
bool PrintGridText(const ui::FlexGrid &grid, const QString &subHeadings, int linesPerPage, int feedLines,
                   int pageFrom, int pageTo, const QString &title, const QString &printerName);

// The printer entry that sends jobs into the print folder instead of a printer.
inline constexpr char PrintToFileEntry[] = "<PrintToFile>";

// What the text-mode print of a finished document needs of the print scheme's settings, as
// the text-mode print window holds them.
struct RawPrintSettings
{
    // The printer box's text: a printer name, blank for the default destination, or
    // "<PrintToFile>" (any case, surrounding blanks allowed).
    QString printer;
    bool thermal = false;   // "Thermal Printer" chosen, else "Dot Matrix"
    bool condensed = false;
    int left = 0;           // blanks before every line; 0 or less none
    int forwardFeed = 0;    // line breaks after the document
    int reverseFeed = 0;    // lines fed back before it, dot matrix only
    // "DRAFT", "SANS SERIEF", "ROMAN" or "<DEFAULT>"; anything else counts as no entry chosen,
    // which prints as "ROMAN".
    QString fontName;
    int fontSize = 0;       // 0 counts as 8
    QString printFolder;    // as typed; "C:\..." lies under drive C
    int copies = 1;         // 0 or less prints one
};

// The bytes of one job: the formatting tags replaced by the printer's codes, the graphics
// characters (dot matrix), the left margin and the framing of the printer type.
QByteArray PreviewJobBytes(const QString &previewText, const RawPrintSettings &settings);

// Prints the finished document, one job (or one print-folder file) per copy. A thermal job
// goes to the printer alone. A dot-matrix job goes to the print folder (a new file each, the
// folder has to exist) or to the printer (not when the document is blank), and its bytes also
// replace c:\BillTest.txt, errors there passed over. A missing folder or a blank document
// throws RawPrintFailure before anything is written; No to an unknown printer stops the print
// too. A copy that could not be written into the folder is told to failed (a warning) and the
// next copy is tried; without a sink it is thrown. True when every copy was sent or written.
bool PrintPreviewText(const QString &previewText, const RawPrintSettings &settings, const FailureSink &failed = {});

// Where c:\BillTest.txt lies.
QString billTestPath();
// The name of a print-folder file: the second, "12", the hour, the date as ddMMyy and the
// digits of the fraction (0 to 1), ".txt".
QString printFolderFileName(const QDateTime &when, double fraction);

} // namespace tavrin::printing
