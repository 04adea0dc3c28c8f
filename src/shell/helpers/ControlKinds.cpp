/*
 * Sorts widgets into the kinds the form helpers tell apart, and holds the palette, font and key
 * tests they share. Callers take a Kind from kindOf once and branch on it, so its answer decides
 * which casts and colour roles are right for a control. The functions keep no state: colours and
 * fonts are written to the widget, and key tests read just the event.
 */
#include "ControlKinds.h"

#include <QAbstractSlider>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>

namespace tavrin::shell::forms {

QColor systemWindowBackground()
{
    return QGuiApplication::palette().color(QPalette::Base);
}

void setRoleColor(QWidget *widget, std::initializer_list<QPalette::ColorRole> roles, const QColor &color)
{
    if (!widget || !color.isValid())
        return;
    // Changes a copy of the widget's palette, so the roles not named keep their colours. Setting a
    // role without a group covers the disabled state too, unlike setForeColor.
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : roles)
        palette.setColor(role, color);
    widget->setPalette(palette);
}

void setForeColor(QWidget *widget, const QColor &color)
{
    if (!widget || !color.isValid())
        return;
    // A disabled control keeps the grey text of the style, so that it still looks disabled.
    QPalette palette = widget->palette();
    // Entry fields draw with Text, labels with WindowText and buttons with ButtonText, so setting
    // all three serves whichever control is passed.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            palette.setColor(group, role, color);
    widget->setPalette(palette);
}

void setBold(QWidget *widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

// The order of the tests matters: a derived class must be asked for before its base. QDateTimeEdit
// is a QAbstractSpinBox, so a date picker tested later would come out as SpinBox. The widget must
// not be null, as its meta object is read further down.
Kind kindOf(const QWidget *w)
{
    if (qobject_cast<const QLabel *>(w))
        return Kind::Label;
    if (qobject_cast<const QLineEdit *>(w))
        return Kind::TextBox;
    if (qobject_cast<const QPlainTextEdit *>(w))
        return Kind::MultiLineBox;
    if (qobject_cast<const QTextEdit *>(w))
        return Kind::RichTextBox;
    if (qobject_cast<const QDateTimeEdit *>(w))
        return Kind::DatePicker;
    if (qobject_cast<const QAbstractSpinBox *>(w))
        return Kind::SpinBox;
    if (qobject_cast<const QComboBox *>(w))
        return Kind::ComboBox;
    if (qobject_cast<const QCheckBox *>(w))
        return Kind::CheckBox;
    if (qobject_cast<const QRadioButton *>(w))
        return Kind::OptionButton;
    if (qobject_cast<const QPushButton *>(w))
        return Kind::CommandButton;
    if (qobject_cast<const QTableView *>(w))
        return Kind::Grid;
    // A list view is a tree of one level: its rows have no branches to open.
    if (const auto *tree = qobject_cast<const QTreeView *>(w))
        return tree->rootIsDecorated() ? Kind::TreeView : Kind::ListView;
    if (qobject_cast<const QListView *>(w))
        return Kind::ListBox;
    if (qobject_cast<const QGroupBox *>(w))
        return Kind::Frame;
    if (qobject_cast<const QTabWidget *>(w))
        return Kind::TabControl;
    // Compares the exact class, because QFrame is the base of many other widgets and a cast would
    // take those for picture boxes as well.
    if (w->metaObject() == &QFrame::staticMetaObject)
        return Kind::PictureBox;
    // These broad bases come after the specific tests; placed earlier, QAbstractButton would
    // swallow check boxes and push buttons, and QAbstractItemView the grids, trees and lists.
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractItemView *>(w)
        || qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QProgressBar *>(w)
        || qobject_cast<const QTabBar *>(w) || qobject_cast<const QMenuBar *>(w) || qobject_cast<const QToolBar *>(w)
        || qobject_cast<const QStatusBar *>(w) || qobject_cast<const QCalendarWidget *>(w))
        return Kind::Skip;
    return Kind::Container;
}

// The fields whose focus, Enter and casing the window's filter looks after.
bool isField(Kind kind)
{
    switch (kind) {
    case Kind::TextBox:
    case Kind::MultiLineBox:
    case Kind::RichTextBox:
    case Kind::SpinBox:
    case Kind::DatePicker:
    case Kind::ComboBox:
    case Kind::ListBox:
    case Kind::ListView:
    case Kind::TreeView:
    case Kind::Grid:
    case Kind::CheckBox:
    case Kind::OptionButton: return true;
    default: return false;
    }
}

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

Qt::KeyboardModifiers shiftState(const QKeyEvent &event)
{
    // Enter on the numeric keypad arrives with KeypadModifier set; left in, it would never compare
    // equal to NoModifier or ShiftModifier.
    return event.modifiers() & ~Qt::KeypadModifier;
}

bool isEnterAsTabKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers shift = shiftState(event);
    // The comparison is exact, so Ctrl+Enter and Ctrl+Shift+Enter are refused.
    return isEnterKey(event.key()) && (shift == Qt::NoModifier || shift == Qt::ShiftModifier);
}

QTextDocument *documentOf(QWidget *box)
{
    // The two editors share no base class that offers document(), so each needs its own cast.
    if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        return plain->document();
    if (auto *rich = qobject_cast<QTextEdit *>(box))
        return rich->document();
    return nullptr;
}

} // namespace tavrin::shell::forms
