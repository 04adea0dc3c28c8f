#include "printing/PrintDocument.h"

#include "printing/PrintSchemeStore.h"
#include "printing/TextModePrint.h"
#include "printing/WindowsPrintOutput.h"
#include "printing/frmPrintDesigner.h"
#include "printing/frmWindowsPrint.h"

#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include "platform/ui/Messages.h"

#include <QPointer>
#include <QPrinter>

#include <exception>

namespace tavrin::printing {

namespace {

QString windowName()
{
    return QString::fromLatin1(shell::WindowWindowsPrint);
}

// Every call discards the open window, even one that makes none, so nothing of an earlier
// document or scheme is left in the next. The deletion follows when control is back in the
// event loop, so a call made from one of the window's own handlers does not pull it from under
// itself.
void unloadOpenWindow()
{
    if (QWidget *open = shell::openWindowOfKind(windowName()))
        shell::UnloadWindow(open);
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
    // Nothing is open any more: the kind's rule makes a fresh window. Without one the user was
    // told that nothing is registered for it.
    auto *window = qobject_cast<frmWindowsPrint *>(shell::windowOfKind(windowName()).window);
    if (!window)
        return nullptr;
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
    unloadOpenWindow();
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
    unloadOpenWindow();
    const WindowsDocument document = readAndCheck(request);
    QPointer<frmWindowsPrint> window = open(request, document, PrintView::Design);
    if (!window)
        return;
    window->activateWindow();
    window->setFocus(Qt::OtherFocusReason);
}

frmWindowsPrint *WindowsPrintWindow()
{
    return qobject_cast<frmWindowsPrint *>(shell::openWindowOfKind(windowName()));
}

void registerPrintWindows()
{
    shell::registerWindow(
        windowName(), [] { return new frmWindowsPrint; }, shell::WindowInstance::UnloadFirst);
    shell::registerWindow(
        QString::fromLatin1(shell::WindowPrintDesigner), [] { return new frmPrintDesigner; },
        shell::WindowInstance::UnloadFirst);
}

} // namespace tavrin::printing
