#include "printing/TextModePrint.h"

#include "printing/frmPrintDesigner.h"

#include "shell/frmMDIMain.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QPointer>

namespace tavrin::printing {

namespace {

QPointer<frmPrintDesigner> &openWindow()
{
    static QPointer<frmPrintDesigner> window;
    return window;
}

// Discards the window with whatever it held, its frame in the main window included.
void unload()
{
    QPointer<frmPrintDesigner> &window = openWindow();
    if (!window)
        return;
    QWidget *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    delete (frame ? frame : static_cast<QWidget *>(window.data()));
    window.clear();
}

void show(frmPrintDesigner *window)
{
    if (shell::frmMDIMain *main = shell::MainWindow(); main && !window->parentWidget())
        main->AddChild(window);
    else
        window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

frmPrintDesigner *PrintOnTextTemplate(const TextModePrintRequest &request, TextModeActions actions)
{
    unload();
    QPointer<frmPrintDesigner> window = new frmPrintDesigner;
    openWindow() = window;
    window->CtlPassed = request.schemeList;
    window->setFormType(request.formType, request.schemeName, request.vchTypeId, request.parentVchTypeId, false);
    if (window && actions.print)
        window->cmdPrint_Click();
    if (window && actions.show)
        show(window);
    return window.data();
}

frmPrintDesigner *TextModePrintWindow()
{
    return openWindow().data();
}

} // namespace tavrin::printing
