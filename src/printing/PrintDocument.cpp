#include "printing/PrintDocument.h"
#include "printing/frmWindowsPrint.h"

#include "shell/frmMDIMain.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalBlocker>
#include <QTabBar>

namespace tavrin::printing {

namespace {

// The one print window of the process: every print or design call discards the last one and
// makes its own, so nothing of an earlier document or scheme is left in it.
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

int previewTab(const QTabBar &tabs)
{
    for (int index = 0; index < tabs.count(); ++index) {
        QString text = tabs.tabText(index);
        if (text.remove(u'&').trimmed().compare(QLatin1String("Preview"), Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

// The steps the print and the design commands share, up to the window being shown.
frmWindowsPrint *prepare(const WindowsPrintRequest &request)
{
    unload(openWindow());

    auto *window = new frmWindowsPrint;
    openWindow() = window;
    window->setFormType(request.formType, request.schemeName, request.vchTypeId, request.parentVchTypeId);
    window->CtlPassed = request.schemeList;
    window->loadPrintTemplate(request.schemeName, request.vchTypeId, false);
    window->CheckScheme();

    // Inside the main window when there is one, like every other window; on its own
    // otherwise. Either way closing it is its end.
    if (shell::frmMDIMain *main = shell::MainWindow()) {
        main->AddChild(window);
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
    return window;
}

} // namespace

frmWindowsPrint *PrintOnWindowsTemplate(const WindowsPrintRequest &request, AfterDrawing after)
{
    QPointer<frmWindowsPrint> window = prepare(request);
    window->MblnPreview = true;
    window->cmdApply_Click();

    if (window) {
        const int preview = previewTab(*window->tabMain);
        if (preview >= 0) {
            // The tab's own handler lays the preview out and redraws; run once, whether or not
            // the tab was the current one already.
            {
                const QSignalBlocker blocker(window->tabMain);
                window->tabMain->setCurrentIndex(preview);
            }
            window->tabMain_Click(preview);
        }
    }
    if (!window)
        return nullptr;

    switch (after) {
    case AfterDrawing::Print:
        window->cmdPrint_Click();
        break;
    case AfterDrawing::LeaveOpen:
        break;
    case AfterDrawing::Close:
        unload(window);
        return nullptr;
    }
    return window;
}

frmWindowsPrint *DesignWindowsTemplate(const WindowsPrintRequest &request)
{
    QPointer<frmWindowsPrint> window = prepare(request);
    window->MblnPreview = false;
    window->cmdApply_Click();
    if (!window)
        return nullptr;
    window->activateWindow();
    window->setFocus(Qt::OtherFocusReason);
    return window;
}

frmWindowsPrint *WindowsPrintWindow()
{
    return openWindow().data();
}

} // namespace tavrin::printing
