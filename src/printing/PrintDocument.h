#pragma once

#include "printing/PrintRequest.h"

// How a printing window (fee receipt, accounts voucher, cheque, document) prints the document
// it has put into the print-data record on a Windows template: one call, the window's one
// instance made afresh each time.
namespace tavrin::printing {

class frmWindowsPrint;

using WindowsPrintRequest = PrintRequest;

// What the print command does once the document is drawn.
enum class AfterDrawing { Print, LeaveOpen, Close };

// The print command: the document view, drawn, on the "Preview" tab, then printed (the window
// stays open on its preview), left open or closed. The window, or nullptr once it was closed.
// With the main window open the print window is one of its children, else a window of its own.
frmWindowsPrint *PrintOnWindowsTemplate(const WindowsPrintRequest &request, AfterDrawing after);

// The design command: the same window in the design view, with the focus. A scheme with
// nothing stored yet opens, as every load of one does, on the preview layout.
frmWindowsPrint *DesignWindowsTemplate(const WindowsPrintRequest &request);

// The open window, or nullptr.
frmWindowsPrint *WindowsPrintWindow();

} // namespace tavrin::printing
