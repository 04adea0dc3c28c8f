#pragma once

#include <QColor>
#include <QPalette>

#include <initializer_list>

class QKeyEvent;
class QTextDocument;
class QWidget;

// What the form helpers share among themselves and no window calls: the kinds of control they
// tell apart, the palette setters and the keys they read alike.
namespace tavrin::shell::forms {

// Set by StyleForm on the window it styled; the fields move within that window.
inline constexpr char StyledFormProperty[] = "tavrinStyledForm";
// A field's own choice of casing on leave (SetCasingOnLeave).
inline constexpr char CasingProperty[] = "tavrinCasingOnLeave";
// A multi-line box's own line limit (SetMultiLineLimit).
inline constexpr char MultiLineLimitProperty[] = "tavrinMultiLineLimit";

enum class Kind {
    Container, // a plain widget holding controls: styled through its children
    Skip,      // not one of the controls windows style (tool bars, sliders, headers ...)
    Label,
    TextBox,
    MultiLineBox,
    RichTextBox,
    SpinBox,
    DatePicker,
    ComboBox,
    ListBox,
    ListView,
    TreeView,
    Grid,
    CheckBox,
    OptionButton,
    CommandButton,
    Frame,
    PictureBox,
    TabControl,
};

Kind kindOf(const QWidget *w);
// The fields whose focus, Enter and casing the window's filter looks after.
bool isField(Kind kind);

QColor systemWindowBackground();
void setRoleColor(QWidget *widget, std::initializer_list<QPalette::ColorRole> roles, const QColor &color);
void setForeColor(QWidget *widget, const QColor &color);
void setBold(QWidget *widget, bool bold);

bool isEnterKey(int key);
Qt::KeyboardModifiers shiftState(const QKeyEvent &event);
// Enter alone or with exactly Shift, the keys that move between fields.
bool isEnterAsTabKey(const QKeyEvent &event);

// The text of a multi-line box (QPlainTextEdit or QTextEdit); null for any other control.
QTextDocument *documentOf(QWidget *box);

} // namespace tavrin::shell::forms
