#pragma once

#include <QStringList>

class QWidget;

namespace tavrin::test {

// The controls of a window made without an objectName, by their classes. Code and tests find a
// window's controls by the names of its members; a control without one cannot be found, and
// would be the first of many written that way. A control's own parts (a combo box's line edit,
// a grid's corner button) are not the window's and need none; a toolbar's button is named by its
// action.
QStringList unnamedControls(const QWidget *window);

} // namespace tavrin::test
