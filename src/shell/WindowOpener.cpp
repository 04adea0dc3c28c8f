#include "WindowOpener.h"

#include "ErrorText.h"
#include "RecordWindow.h"
#include "frmMDIMain.h"
#include "helpers/WaitCursor.h"

#include "platform/ui/Messages.h"

#include <QMdiSubWindow>

#include <memory>

namespace tavrin::shell {

namespace {

// Takes a window out of the main window at once: it loses its name first, so the fresh
// window made right after is the only one found under it, and anything typed in it is gone.
void unload(QWidget *window)
{
    window->setObjectName(QString());
    window->hide();
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        frame->hide();
        frame->deleteLater();
    }
    window->deleteLater();
}

RecordWindow *windowFor(frmMDIMain &main, const RecordWindowRequest &request, bool &made)
{
    made = false;
    if (request.instance != WindowInstance::New) {
        if (QWidget *open = SharedWindow(main, request.className)) {
            if (request.instance == WindowInstance::Shared) {
                if (auto *shared = qobject_cast<RecordWindow *>(open))
                    return shared;
            }
            unload(open);
        }
    }
    made = true;
    return request.make();
}

} // namespace

QWidget *SharedWindow(const frmMDIMain &main, const QString &className)
{
    if (className.isEmpty())
        return nullptr;
    for (QWidget *window : main.ChildWindows())
        if (window->objectName() == className)
            return window;
    return nullptr;
}

bool OpenRecordWindow(frmMDIMain &main, const RecordWindowRequest &request)
{
    WaitCursor hourglass;
    if (!request.rightsKey.isEmpty() && !CheckRight(request.right, request.rightsKey))
        return false;
    try {
        bool made = false;
        std::unique_ptr<RecordWindow> fresh;
        RecordWindow *window = windowFor(main, request, made);
        if (made)
            fresh.reset(window);
        if (request.showBeforeLoad) {
            main.AddChild(fresh ? fresh.release() : window);
            window->LoadWindow(request.refID, request.editMode);
            // The focus goes where the loaded entry wants it, not where it was while empty.
            main.AddChild(window);
            return true;
        }
        if (window->LoadWindow(request.refID, request.editMode)) {
            main.AddChild(fresh ? fresh.release() : window);
        } else if (request.unloadWhenRefused) {
            if (!fresh)
                unload(window);
        } else if (fresh) {
            // Left loaded and unshown, as a child of the main window that closes with it.
            main.AddChild(fresh.release())->hide();
        }
        return true;
    } catch (const std::exception &error) {
        ui::MsgBox(ErrorText(error), ui::MsgExclamation);
        return false;
    }
}

} // namespace tavrin::shell
