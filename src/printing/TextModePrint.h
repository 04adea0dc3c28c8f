#pragma once

#include "printing/PrintRequest.h"

// How a printing window (accounts voucher, fee receipt, document) prints the document it has
// put into the print-data record on a text-mode template: one call, the window's one
// instance made afresh each time, so every document starts from the stored scheme.
namespace tavrin::printing {

class frmPrintDesigner;

using TextModePrintRequest = PrintRequest;

// What the caller does with the assembled document, in this order: print it at once, then
// show the window.
struct TextModeActions
{
    bool print = false;
    bool show = false;
};

// Unloads the open window, prepares a fresh one for the document (its scheme list, the tag
// tree, the scheme, the preview) and prints it and/or shows it. The window, or nullptr when it
// closed itself on the way; a window neither shown nor closed stays hidden until the next call.
frmPrintDesigner *PrintOnTextTemplate(const TextModePrintRequest &request, TextModeActions actions);

// The open window, or nullptr.
frmPrintDesigner *TextModePrintWindow();

} // namespace tavrin::printing
