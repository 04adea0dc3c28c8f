#pragma once

#include "printing/PrintRequest.h"

// How a printing window (fee receipt, accounts voucher, cheque, document) prints the document
// it has put into the print-data record: one call with the request and the outputs wanted.
// The document is read from its scheme once and drawn once on each output; a print alone
// makes no window. The preview and design window is this road's: each call discards the last
// one, and only its own Close (or the next call) ends it, never the caller. Its kind is
// registered (registerPrintWindows) and made by the registry's rule.
//
// The calls throw what stops them (a scheme that cannot be read, a printer that fails, after
// its job was taken back): the caller runs them as its user action, which tells the user.
namespace tavrin::printing {

class frmWindowsPrint;

// The print on the request's scheme, whichever kind it is.
void PrintOnScheme(const PrintRequest &request, PrintOutputs outputs);
// The design of the request's scheme: the design view of a Windows template, the text-mode
// window of a text-mode one.
void DesignScheme(const PrintRequest &request);

// The print on a Windows template. A scheme with nothing designed yet offers the kind's
// default first (stored on Yes; on No this document is drawn on it all the same). The preview
// opens on the document view, inside the main window when there is one; the printed copies
// go to the default printer, or to the preview's printer when it is open.
void PrintOnWindowsTemplate(const PrintRequest &request, PrintOutputs outputs);

// The design view of the scheme with the document drawn in it, focused. A scheme with nothing
// designed yet opens, as a print of it does, on the preview layout.
void DesignWindowsTemplate(const PrintRequest &request);

// The open preview or design window, or nullptr.
frmWindowsPrint *WindowsPrintWindow();

// Registers the preview and design windows of both kinds of scheme, each discarded and made
// afresh by every call that opens one (WindowInstance::UnloadFirst).
void registerPrintWindows();

} // namespace tavrin::printing
