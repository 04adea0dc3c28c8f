#pragma once

#include <QString>

class QKeyEvent;
class QWidget;

// Moving between a window's fields: Enter as Tab, and the colour and the casing a field takes
// as the focus comes and goes.
namespace tavrin::shell {

// The equivalent of pressing Tab (or Shift+Tab) in a field: the focus goes to the next (or
// previous) field of the window that takes the focus by Tab, wrapping round at the ends.
void SendTab(QWidget *from, bool backwards = false);

// Whether the control can take the focus now: shown and enabled.
bool CanTakeFocus(const QWidget *control);

// Enter without Shift moves to the next field, Enter with exactly Shift to the previous one.
// True when the key was such an Enter.
bool EnterAsTab(QWidget *field, const QKeyEvent &event);

// Colours the field gaining or losing the focus and, on leaving with applyCasing, changes
// the text of a text or combo box by the settings' TextCasing.
void HighlightFocus(QWidget *control, bool gotFocus, bool applyCasing);

// 1 lower case, 2 upper case, 3 the first letter of each word capital; otherwise unchanged.
QString ApplyTextCasing(const QString &text, int casing);

} // namespace tavrin::shell
