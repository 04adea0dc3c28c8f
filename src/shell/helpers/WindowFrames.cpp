#include "WindowFrames.h"

#include <QFrame>
#include <QWidget>

namespace tavrin::shell {

void SetTopMost(QWidget *window, bool topMost)
{
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topMost)
        return;
    // Changing a window's flags hides it; it comes back where it was.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    if (visible)
        window->show();
}

void FlatBorder(QWidget *control)
{
    // Line edits, combo and spin boxes and buttons draw their own frame, a flat line in the
    // styles we run with; the framed controls get a plain one-pixel box.
    if (auto *frame = qobject_cast<QFrame *>(control)) {
        frame->setFrameShape(QFrame::Box);
        frame->setFrameShadow(QFrame::Plain);
        frame->setLineWidth(1);
    }
}

} // namespace tavrin::shell
