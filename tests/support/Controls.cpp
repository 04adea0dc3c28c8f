/*
 * Drives widgets in window tests through focus and simulated keys, so that their own key handling
 * runs as it would for a user, and looks for controls left without a name. The key helpers give
 * their box the focus before they type; pressF5 instead goes to whatever has the focus already, so
 * it depends on what ran before it.
 */
#include "Controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextEdit>
#include <QToolButton>

namespace tavrin::test {

namespace {

bool isControl(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QAbstractItemView *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QProgressBar *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget);
}

bool isPartOfAControl(const QWidget *widget, const QWidget *window)
{
    // The walk stops below the window, so a window that is itself one of these classes does not
    // hide its own children from the check.
    for (const QWidget *above = widget->parentWidget(); above && above != window; above = above->parentWidget()) {
        if (isControl(above))
            return true;
    }
    return false;
}

// A toolbar's button stands for its action, and is found by the action's name.
QString nameOf(const QWidget *widget)
{
    const auto *button = qobject_cast<const QToolButton *>(widget);
    // The button's own name comes first; the action's is used only when the button has none.
    if (widget->objectName().isEmpty() && button && button->defaultAction())
        return button->defaultAction()->objectName();
    return widget->objectName();
}

} // namespace

QStringList unnamedControls(const QWidget *window)
{
    QStringList unnamed;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (isControl(widget) && !isPartOfAControl(widget, window) && nameOf(widget).isEmpty())
            unnamed << QString::fromLatin1(widget->metaObject()->className());
    }
    return unnamed;
}

void typeOver(QLineEdit *box, const QString &text)
{
    box->setFocus();
    // With the old text selected, the first key replaces it. An empty text sends no key at all and
    // leaves the box as it was.
    box->selectAll();
    QTest::keyClicks(box, text);
}

void choose(QComboBox *box, const QString &text)
{
    const int wanted = box->findText(text);
    // A failed check returns from this function only; the calling test runs on, marked as failed.
    QVERIFY2(wanted >= 0, qPrintable(box->objectName() + u' ' + text));
    box->setFocus();
    if (box->currentIndex() < 0)
        QTest::keyClick(box, Qt::Key_Down);
    // One arrow key a step: from entry 1 to entry 3 is two Downs. The limit ends the loop when the
    // box does not follow the keys, and the comparison below then fails.
    for (int step = 0; step <= box->count() && box->currentIndex() != wanted; ++step)
        QTest::keyClick(box, box->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(box->currentIndex(), wanted);
    if (box->view()->isVisible()) {
        QTest::keyClick(box->view(), Qt::Key_Escape);
        // The dropped list had the window's activation; the user is back in the window.
        box->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box->window()));
    }
}

void enterStudent(QLineEdit *admissionNo, const QString &number)
{
    admissionNo->setFocus();
    admissionNo->selectAll();
    // Typing an empty text would send no key, so the selected text is erased with Delete.
    if (number.isEmpty())
        QTest::keyClick(admissionNo, Qt::Key_Delete);
    else
        QTest::keyClicks(admissionNo, number);
    QTest::keyClick(admissionNo, Qt::Key_Return);
}

void pressF5(QWidget &window)
{
    QWidget *focus = window.focusWidget();
    QTest::keyClick(focus ? focus : &window, Qt::Key_F5);
}

QStringList entries(const QComboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

QStringList entries(const QListWidget &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

} // namespace tavrin::test
