/*
 * Asks the current user for the password in a dialog and keeps the outcome as a text tag on the OK
 * button. Confirm runs the whole exchange: it builds the window, waits in exec and turns the tag
 * into a bool. OK or Enter leads to cmdOK_Click, which has checkTypedPassword compare the entry
 * and sets the tag before the dialog ends. Each showing allows one attempt, since a refused
 * password ends the dialog too.
 */
#include "frmPassword.h"

#include "AppContext.h"
#include "Connections.h"
#include "HotKeys.h"
#include "PasswordWindowParts.h"
#include "Passwords.h"
#include "RecentList.h"
#include "Rights.h"
#include "UserAction.h"
#include "helpers/FormStyle.h"

#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin::shell {

// A typed password is cleared from its box as soon as it has been checked.

frmPassword::frmPassword(QWidget *parent)
    : QDialog(parent)
    , txtUserName(passwordwindow::UserNameBox(this))
    , txtPassword(NewPasswordBox(this, "txtPassword"))
    , cmdOK(NamedButton(this, "cmdOK", QStringLiteral("OK")))
    , cmdCancel(NamedButton(this, "cmdCancel", QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Password"));

    // Only the logged-in user's own password can confirm an operation.
    txtUserName->setText(globalSettings().UserName);
    // The check takes the user name from this box, so it must not be editable.
    txtUserName->setReadOnly(true);
    txtUserName->setFocusPolicy(Qt::NoFocus);

    auto *form = new QFormLayout;
    AddFormRow(form, QStringLiteral("&User Name:"), txtUserName);
    AddFormRow(form, QStringLiteral("&Password:"), txtPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmPassword::cmdOK_Click);
    // Enter in the box confirms, as it does in every password box of the program, rather
    // than only moving on to OK.
    connect(txtPassword, &QLineEdit::returnPressed, this, &frmPassword::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPassword::cmdCancel_Click);

    StyleForm(this);
    passwordwindow::CentreOnScreen(this);
}

// An unset property reads as an empty string, so a window left with Escape before any attempt
// counts as unconfirmed.
QString frmPassword::OkTag() const
{
    return cmdOK->property(passwordwindow::TagProperty).toString();
}

void frmPassword::setOkTag(const QString &tag)
{
    cmdOK->setProperty(passwordwindow::TagProperty, tag);
}

void frmPassword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    txtPassword->setFocus();
}

// Shows the reason for a refusal itself, while the dialog is still open.
bool frmPassword::checkTypedPassword()
{
    const Outcome<> confirmed = ConfirmPassword(CompanyConnection(), txtUserName->text(), txtPassword->text());
    if (!confirmed)
        confirmed.refusal().show();
    return bool(confirmed);
}

void frmPassword::cmdOK_Click()
{
    // Refusal is written first: an exception during the check leaves "0", and only a completed,
    // successful check turns it into "1".
    setOkTag(QStringLiteral("0"));
    RunUserAction([this] {
        if (checkTypedPassword())
            setOkTag(QStringLiteral("1"));
    });
    txtPassword->clear();
    // Hidden, not closed: the caller still reads the tag.
    done(OkTag() == QLatin1String("1") ? QDialog::Accepted : QDialog::Rejected);
}

void frmPassword::cmdCancel_Click()
{
    setOkTag(QString());
    txtPassword->clear();
    reject();
}

bool frmPassword::Confirm(QWidget *parent, bool sayIncorrect)
{
    frmPassword window(parent);
    window.exec();
    // Only "1" confirms; "0" and the empty tag both give false.
    const bool confirmed = window.OkTag() == QLatin1String("1");
    if (!confirmed && sayIncorrect)
        ui::MsgBox(QStringLiteral("Incorrect password"));
    return confirmed;
}

void frmPassword::keyPressEvent(QKeyEvent *event)
{
    // The hot key lookup follows even when the dialog has already used the key.
    QDialog::keyPressEvent(event);
    VchTypeShortKey(event->key(), event->modifiers());
}

} // namespace tavrin::shell
