#pragma once

// What the two password windows share: the user's name shown, never typed, and a window
// placed in the middle of the screen it opens on.

#include "helpers/FormControls.h"

#include <QLineEdit>
#include <QScreen>
#include <QWidget>

namespace tavrin::shell::passwordwindow {

// The tag the callers of the confirmation read, kept as the button's property.
inline constexpr char TagProperty[] = "tag";

// The logged-in user's name, shown and never typed: no length limit, so a name made before
// names were limited is shown whole and still finds its user.
inline QLineEdit *UserNameBox(QWidget *window)
{
    return Named(new QLineEdit(window), "txtUserName");
}

inline void CentreOnScreen(QWidget *window)
{
    window->adjustSize();
    if (const QScreen *screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace tavrin::shell::passwordwindow
