#pragma once

#include "printing/PrintRequest.h"
#include "printing/RawText.h"
#include "printing/TextTemplate.h"

#include <QString>
#include <QStringList>

#include <optional>

// How a printing window (accounts voucher, fee receipt, document) prints the document it has
// put into the print-data record on a text-mode template: one call, as on a Windows template
// (PrintDocument.h). The document is filled into the scheme's design once and sent raw; only
// a preview makes the text-mode window, which this road owns and discards at the next call.
namespace tavrin::printing {

class frmPrintDesigner;

// The document filled into a text-mode design, and how its raw print goes out.
struct TextDocument
{
    QString text; // lines ended by CR LF, as the preview shows it
    RawPrintSettings settings;
};

// Reads the scheme of the request (as the text-mode window loads it) and fills the document
// into its design. Throws what stops it: the scheme's read, or a design that cannot be filled
// (a shell::UserError in the box its clerk has always seen).
TextDocument FillTextDocument(const PrintRequest &request);

// What the raw print takes of a template's settings, as the window's boxes and lists show
// them: a font or size its lists do not offer counts as none chosen.
RawPrintSettings TextPrintSettings(const TextTemplateSettings &settings);
// The entries of the window's font and font size lists.
const QStringList &textModeFontNames();
const QStringList &textModeFontSizes();

// A design as the window's design box gives it back: its line breaks CR LF, visible blanks
// as blanks.
QString designAsEdited(const QString &design);

// Prints the document raw, one job per copy, and/or shows it in the text-mode window (the
// window first, then the print of what it shows).
void PrintOnTextTemplate(const PrintRequest &request, PrintOutputs outputs);

// The open window, or nullptr.
frmPrintDesigner *TextModePrintWindow();

} // namespace tavrin::printing
