/*
 * Builds named, ready-set controls and rows of a form, and chains the Tab order between controls.
 */
#include "FormControls.h"

#include "FormStyle.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace tavrin::shell {

QLineEdit *PasswordBox(QWidget *parent, const char *name)
{
    auto *box = Named(new QLineEdit(parent), name);
    box->setEchoMode(QLineEdit::Password);
    SetCasingOnLeave(box, false);
    return box;
}

QPushButton *NamedButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = Named(new QPushButton(caption, parent), name);
    button->setAutoDefault(false);
    return button;
}

QLabel *CaptionLabel(QWidget *parent, const char *name, const QString &text, QWidget *buddy)
{
    auto *label = Named(new QLabel(text, parent), name);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QLabel *AddFormRow(QFormLayout *form, const QString &caption, QWidget *control)
{
    // Made without a parent: the form's layout hands it to the widget it lays out.
    auto *label = new QLabel(caption);
    label->setBuddy(control);
    form->addRow(label, control);
    return label;
}

void SetTabOrder(std::initializer_list<QWidget *> controls)
{
    // Each control is linked to the one before it: {a, b, c} sets a to b, then b to c. A list of
    // one control changes nothing.
    QWidget *previous = nullptr;
    for (QWidget *control : controls) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

} // namespace tavrin::shell
