#pragma once

#include "shell/RecordWindow.h"
#include "shell/frmMDIMain.h"

#include <QTest>

#include <memory>

namespace tavrin::test {

// A transaction window as the dispatcher opens it: a child of the main window, shown. The main
// window is made and shown on the first call and kept in main. Nothing when the main window
// never became active or the window's LoadWindow refused; a refused window is discarded.
template <class Window>
Window *openVoucherWindow(std::unique_ptr<shell::frmMDIMain> &main, const shell::RecordWindow::VoucherLoad &request)
{
    if (!main) {
        main = std::make_unique<shell::frmMDIMain>();
        main->resize(1366, 768);
        main->show();
        if (!QTest::qWaitForWindowActive(main.get()))
            return nullptr;
    }
    auto *window = new Window;
    if (!window->LoadWindow(request)) {
        delete window;
        return nullptr;
    }
    main->AddChild(window);
    window->show();
    return window;
}

} // namespace tavrin::test
