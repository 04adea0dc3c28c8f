#pragma once

#include <QString>

#include <initializer_list>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Making a window's controls: each named as its member is, so the code and the tests find it
// by one name; buttons that Enter in a box never presses; rows of caption and control.
namespace tavrin::shell {

// Gives a new control the name the code and the tests know it by.
template <typename T>
T *Named(T *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// The same for a control of a control array, whose name carries its index (chkNED_3).
template <typename T>
T *Named(T *control, const QString &name)
{
    control->setObjectName(name);
    return control;
}

// A masked box whose text reaches the password hash exactly as typed (no casing on leave).
QLineEdit *PasswordBox(QWidget *parent, const char *name);

// A named button that Enter in a box never presses: Enter moves between the boxes, and only a
// window's default button takes it.
QPushButton *NamedButton(QWidget *parent, const char *name, const QString &caption);

// A named caption label for a grid of fields; its mnemonic, if any, goes to the buddy.
QLabel *CaptionLabel(QWidget *parent, const char *name, const QString &text, QWidget *buddy = nullptr);

// A row of a form: the caption's label, whose mnemonic goes to the control. Gives the label,
// for a window that keeps it as a member.
QLabel *AddFormRow(QFormLayout *form, const QString &caption, QWidget *control);

// The order Tab and Enter go through the controls, where the form's order from top to bottom
// differs from the order its controls were made in.
void SetTabOrder(std::initializer_list<QWidget *> controls);

} // namespace tavrin::shell
