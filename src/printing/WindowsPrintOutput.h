#pragma once

#include "printing/PrintRequest.h"
#include "printing/WindowsDrawing.h"
#include "printing/WindowsTemplate.h"

#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;

// A document on a Windows template and its outputs: read once from its scheme, then drawn
// once on each output it goes to (the preview's pages, the sheets of a printer job, a PDF
// file), each output a page target. The print window is only one of the outputs.
namespace tavrin::printing {

// The document of the print-data record on a scheme, as read for a print request.
struct WindowsDocument
{
    QString formType;
    QString schemeName;
    qint64 vchTypeId = 0;
    int parentVchTypeId = 0;
    WindowsTemplate tpl;
    // Nothing was designed for the scheme: a window opens it on the preview layout.
    bool newScheme = false;
    // The user took the kind's default for it: there is nothing left to restore.
    bool defaultRestored = false;
};

// Reads the scheme of the request into a document of its kind; settings its text does not
// name keep what a new print window shows. A scheme that cannot be read throws what the read
// threw: it is never taken for an empty one, which the scheme check would store a default over.
WindowsDocument ReadWindowsDocument(const PrintRequest &request);

// Puts the kind's default layout in place of the document's template; nothing is stored.
void LoadDefaultLayout(WindowsDocument &document);

// The question before the default layout replaces a scheme.
QString restoreDefaultQuestion();

// How the document is seen: the zoom of the window's list, and the document view or the
// design view. A print made without a window is the document view at 100%.
struct DrawingView
{
    double zoom = 1;
    bool preview = true;
};

// What the drawing takes of the template's settings.
DrawingState drawingStateOf(const WindowsTemplate &tpl, DrawingView view);

// "WindowsPrint-<scheme>(<invoice header>)": the print window's caption and its jobs' name.
QString windowsPrintCaption(const QString &schemeName);

// Draws each page of the document once on the target, the footer on the last; copyLabel is
// the copy being printed ("" for the first). An element that fails is told to failed and the
// rest is drawn; without a sink the first failure ends the drawing, thrown.
void DrawWindowsDocument(const WindowsTemplate &tpl, DrawingView view, PageTarget &target,
                         const QString &copyLabel = {}, const FailureSink &failed = {});

// The sheets of one printer job as pages: a new sheet for every page after the first.
class JobPageTarget : public PageTarget
{
public:
    explicit JobPageTarget(print::PrintJob &job) : m_job(job) {}
    print::PageSurface &pageSurface(int page) override;

private:
    print::PrintJob &m_job;
    int m_lastPage = 0;
};

// What a print of the document needs.
struct WindowsPrint
{
    WindowsTemplate tpl;
    DrawingView view;
    QString documentName;
    // Asked from the second copy on with the copy's label; false skips that copy. Without one
    // every copy is printed.
    std::function<bool(const QString &label)> wantsCopy;
    // Where an element that fails while a copy is drawn is told; without one the first
    // failure aborts the copy's job and is thrown.
    FailureSink failed;
};

// Offers the printer dialog on the printer; false when it was cancelled or could not be shown.
bool ChoosePrinter(QPrinter &printer);

// Prints the document's copies on the printer (or into its PDF file): the printer chosen
// first when the template asks for it (Cancel prints nothing), the page turned as it says, as
// many copies as it says (at least one). From the second copy on wantsCopy is asked with the
// copy's label, and No skips only that copy. Each copy is one job, drawn once and ended; a
// job that fails is aborted and the failure thrown, and no further copy is tried. The labels
// of the copies that reached the printer, in order.
QStringList PrintWindowsCopies(const WindowsPrint &print, QPrinter &printer);

} // namespace tavrin::printing
