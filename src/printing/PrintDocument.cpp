#include "printing/PrintDocument.h"

#include "printing/PrintSchemeStore.h"
#include "printing/TextModePrint.h"
#include "printing/WindowsPrintOutput.h"
#include "printing/frmWindowsPrint.h"

#include "shell/AppContext.h"
#include "shell/UserAction.h"
#include "shell/frmMDIMain.h"

#include "platform/ui/Messages.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>

#include <exception>

namespace tavrin::printing {

namespace {

// The one print window of the process: every call discards the last one and makes its own, so
// nothing of an earlier document or scheme is left in it.
QPointer<frmWindowsPrint> &openWindow()
{
    static QPointer<frmWindowsPrint> window;
    return window;
}

// Takes the window out at once; the deletion follows when control is back in the event loop,
// so a call made from one of the window's own handlers does not pull it from under itself.
void unload(frmWindowsPrint *window)
{
    if (!window)
        return;
    if (openWindow() == window)
        openWindow().clear();
    window->hide();
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        frame->hide();
        frame->deleteLater();
    }
    window->deleteLater();
}

// A scheme with nothing designed takes the kind's default layout for this document; Yes keeps
// it as the scheme. An empty template has nothing to show, and storing it would give every
// later print a blank page, so No stores nothing and leaves the stored row as it was.
void CheckScheme(WindowsDocument &document)
{
    if (!document.newScheme)
        return;
    const bool keep = frmWindowsPrint::keepsDefaultLayout();
    LoadDefaultLayout(document);
    if (!keep)
        return;
    document.defaultRestored = true;
    document.tpl.settings.showDescription = false;
    document.tpl.settings.showSerialNoUnder = false;
    try {
        SavePrintTemplate(shell::CompanyConnection(), document.vchTypeId, document.schemeName, document.tpl.text(),
                          document.tpl.columns());
    } catch (const std::exception &error) {
        // The layout is this document's all the same: the user is told, and the print goes on.
        shell::ShowUserError(error);
    }
}

WindowsDocument readAndCheck(const PrintRequest &request)
{
    WindowsDocument document = ReadWindowsDocument(request);
    CheckScheme(document);
    return document;
}

// Inside the main window when there is one, like every other window; on its own otherwise.
// Either way closing it is its end.
frmWindowsPrint *open(const PrintRequest &request, const WindowsDocument &document, PrintView view)
{
    auto *window = new frmWindowsPrint;
    openWindow() = window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->callerId = request.callerId;
    if (shell::frmMDIMain *main = shell::MainWindow())
        main->AddChild(window);
    else
        window->show();
    window->showDocument(document, view);
    return window;
}

} // namespace

void PrintOnScheme(const PrintRequest &request, PrintOutputs outputs)
{
    if (request.schemeKind == SchemeKind::TextMode)
        PrintOnTextTemplate(request, outputs);
    else
        PrintOnWindowsTemplate(request, outputs);
}

void DesignScheme(const PrintRequest &request)
{
    if (request.schemeKind == SchemeKind::TextMode)
        PrintOnTextTemplate(request, {.preview = true});
    else
        DesignWindowsTemplate(request);
}

void PrintOnWindowsTemplate(const PrintRequest &request, PrintOutputs outputs)
{
    unload(openWindow());
    const WindowsDocument document = readAndCheck(request);
    if (outputs.preview) {
        QPointer<frmWindowsPrint> window = open(request, document, PrintView::Preview);
        if (window && outputs.print)
            PrintWindowsCopies(window->printable(), window->printer());
        // Its keys (F6, Esc) reach it without a click first.
        if (window) {
            window->raise();
            window->activateWindow();
            window->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    if (outputs.print) {
        QPrinter printer;
        PrintWindowsCopies({document.tpl, DrawingView{}, windowsPrintCaption(document.schemeName),
                            &frmWindowsPrint::wantsCopy, shell::ShowUserError},
                           printer);
    }
}

void DesignWindowsTemplate(const PrintRequest &request)
{
    unload(openWindow());
    const WindowsDocument document = readAndCheck(request);
    QPointer<frmWindowsPrint> window = open(request, document, PrintView::Design);
    if (!window)
        return;
    window->activateWindow();
    window->setFocus(Qt::OtherFocusReason);
}

frmWindowsPrint *WindowsPrintWindow()
{
    return openWindow().data();
}

} // namespace tavrin::printing
