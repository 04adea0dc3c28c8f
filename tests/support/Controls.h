#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace tavrin::test {

// The controls of a window made without an objectName, by their classes. Code and tests find a
// window's controls by the names of its members; a control without one cannot be found, and
// would be the first of many written that way. A control's own parts (a combo box's line edit,
// a grid's corner button) are not the window's and need none; a toolbar's button is named by its
// action.
QStringList unnamedControls(const QWidget *window);

// A record window as the edit window opens it: a new entry (id 0) or record id in edit mode,
// then shown and active. Nothing when its LoadWindow refused or it never became active.
template <class Window>
std::unique_ptr<Window> openRecordWindow(qint64 id = 0)
{
    auto window = std::make_unique<Window>();
    if (!window->LoadWindow(id, id != 0))
        return nullptr;
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

// Types over the whole text of a box, as a user does: the box never goes through empty.
void typeOver(QLineEdit *box, const QString &text);

// Chooses a list's entry from the keyboard, as a user does: the arrow keys step to it, and a
// list dropped as the box took the focus is closed. Fails the test when the list has no such entry.
void choose(QComboBox *box, const QString &text);

// The admission number typed over the box's text (an empty one erases it) and Enter pressed, as
// a clerk finds a student.
void enterStudent(QLineEdit *admissionNo, const QString &number);

// F5 pressed where the window's focus is (the window itself when nothing in it has the focus),
// as a clerk saves.
void pressF5(QWidget &window);

// The texts of a list's entries, in order.
QStringList entries(const QComboBox &box);
QStringList entries(const QListWidget &list);

// The top-level windows of a class shown now.
template <class Window>
QList<Window *> shownWindows()
{
    QList<Window *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Window *>(widget); window && window->isVisible())
            windows << window;
    return windows;
}

// Deletes every top-level window of a class, shown or not.
template <class Window>
void deleteWindows()
{
    QList<QPointer<Window>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Window *>(widget))
            windows << window;
    for (const QPointer<Window> &window : std::as_const(windows))
        delete window.data();
}

} // namespace tavrin::test
