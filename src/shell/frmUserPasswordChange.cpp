/*
 * Changes the password of the logged-in user in a dialog. Apply runs a chain that stops at the
 * first failure: the update right, the old password, the confirmation, then the store through
 * SetUserPassword. Success clears the boxes and accepts the dialog. OK runs the same chain while
 * Apply is enabled, and Cancel leaves through reject(). The flag m_forced, set by SetForcedChange,
 * makes reject() do nothing until an Apply has succeeded.
 */
#include "frmUserPasswordChange.h"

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

// Typed passwords are cleared from their boxes as soon as they have been checked or stored.

frmUserPasswordChange::frmUserPasswordChange(QWidget *parent)
    : QDialog(parent)
    , txtUserName(passwordwindow::UserNameBox(this))
    , txtOldPassword(NewPasswordBox(this, "txtOldPassword"))
    , txtPassword(NewPasswordBox(this, "txtPassword"))
    , txtConfirmPassword(NewPasswordBox(this, "txtConfirmPassword"))
    , cmdApply(NamedButton(this, "cmdApply", QStringLiteral("Apply")))
    , cmdOK(NamedButton(this, "cmdOK", QStringLiteral("OK")))
    , cmdCancel(NamedButton(this, "cmdCancel", QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("frmUserPasswordChange"));
    setWindowTitle(QStringLiteral("Change Password"));

    // The name shown here is also the account that gets changed: the old-password check and the
    // store both read it back from txtUserName, so the box must stay closed to typing.
    const QString userName = globalSettings().UserName;
    txtUserName->setText(userName.isEmpty() ? QStringLiteral("ADMIN") : userName);
    txtUserName->setReadOnly(true);
    txtUserName->setEnabled(false);

    auto *form = new QFormLayout;
    AddFormRow(form, QStringLiteral("&User Name :"), txtUserName);
    AddFormRow(form, QStringLiteral("Old Password:"), txtOldPassword);
    AddFormRow(form, QStringLiteral("&Password :"), txtPassword);
    AddFormRow(form, QStringLiteral("Confir&m Password :"), txtConfirmPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    cmdApply->setEnabled(true);
    // An enabled Apply stands for entries not yet stored. Any change of text switches it on again,
    // and cmdOK_Click reads that state to decide whether to apply first.
    for (QLineEdit *box : {txtOldPassword, txtPassword, txtConfirmPassword})
        connect(box, &QLineEdit::textChanged, cmdApply, [this] { cmdApply->setEnabled(true); });
    connect(cmdApply, &QPushButton::clicked, this, &frmUserPasswordChange::cmdApply_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmUserPasswordChange::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUserPasswordChange::cmdCancel_Click);

    StyleForm(this);
    passwordwindow::CentreOnScreen(this);
    AddRecentWindow(0, QStringLiteral("ChangePassword"));
}

// Disabling the buttons is only half of it: Esc and the window's close button reach QDialog
// through reject(), which tests m_forced.
void frmUserPasswordChange::SetForcedChange()
{
    m_forced = true;
    cmdOK->setEnabled(false);
    cmdCancel->setEnabled(false);
}

bool frmUserPasswordChange::oldPasswordMatches()
{
    // No such user has no old password to match either: nothing is changed then.
    if (PasswordMatches(CompanyConnection(), txtUserName->text(), txtOldPassword->text()))
        return true;
    ui::MsgBox(QStringLiteral("Incorrect old password. Please retry"), ui::MsgInformation);
    txtOldPassword->setFocus();
    return false;
}

bool frmUserPasswordChange::confirmationMatches()
{
    if (txtConfirmPassword->text().trimmed() == txtPassword->text().trimmed())
        return true;
    ui::MsgBox(QStringLiteral("The password you typed is incorrect"), ui::MsgExclamation);
    txtPassword->setFocus();
    return false;
}

void frmUserPasswordChange::clearPasswordBoxes()
{
    txtOldPassword->clear();
    txtPassword->clear();
    txtConfirmPassword->clear();
}

bool frmUserPasswordChange::cmdApply_Click()
{
    if (!CheckRight(RightUpdate, QStringLiteral("Change Password")))
        return false;
    // The returns inside the lambda leave only the lambda, so this flag carries the result out. It
    // stays false unless the last step was reached.
    bool changed = false;
    RunUserAction([&] {
        if (!oldPasswordMatches() || !confirmationMatches())
            return;
        // A result of 0 means that no user was updated.
        if (SetUserPassword(CompanyConnection(), txtUserName->text(), txtPassword->text(), true) == 0) {
            // The user vanished since the old password was checked: nothing was changed.
            ui::MsgBox(QStringLiteral("Incorrect old password. Please retry"), ui::MsgInformation);
            return;
        }
        changed = true;
    });
    if (!changed)
        return false;
    // Clearing must come before Apply is disabled: emptying a filled box emits textChanged, which
    // would enable Apply again.
    clearPasswordBoxes();
    cmdApply->setEnabled(false);
    if (cmdOK->isEnabled())
        cmdOK->setFocus();
    ui::MsgBox(QStringLiteral("Password successfully changed "), ui::MsgInformation);
    // The forced state ends before the dialog closes, so that reject() works normally from here
    // on.
    m_forced = false;
    accept();
    return true;
}

void frmUserPasswordChange::cmdOK_Click()
{
    if (cmdApply->isEnabled())
        cmdApply_Click();
    clearPasswordBoxes();
    // A successful Apply has closed the window already.
    if (!m_forced && isVisible())
        QDialog::reject();
}

void frmUserPasswordChange::cmdCancel_Click()
{
    // Goes through the override below, so a forced change ignores Cancel and an ordinary one
    // empties the boxes first.
    reject();
}

void frmUserPasswordChange::reject()
{
    // A forced change can only be ended by a successful Apply.
    if (m_forced)
        return;
    clearPasswordBoxes();
    QDialog::reject();
}

void frmUserPasswordChange::keyPressEvent(QKeyEvent *event)
{
    QDialog::keyPressEvent(event);
    VchTypeShortKey(event->key(), event->modifiers());
}

} // namespace tavrin::shell
