#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace tavrin::shell {

// The hourglass while an action runs; the pointer comes back however the action ends.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace tavrin::shell
