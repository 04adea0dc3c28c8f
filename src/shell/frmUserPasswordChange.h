#pragma once

#include <QDialog>

class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace tavrin::shell {

// "Change Password": the logged-in user changes the own password after typing the old one.
class frmUserPasswordChange : public QDialog
{
    Q_OBJECT

public:
    explicit frmUserPasswordChange(QWidget *parent = nullptr);

    QLineEdit *txtUserName;
    QLineEdit *txtOldPassword;
    QLineEdit *txtPassword;
    QLineEdit *txtConfirmPassword;
    QPushButton *cmdApply;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    // The change forced at login: OK and Cancel (and Esc) are off, so that only a successful
    // Apply closes the window.
    void SetForcedChange();

    // True when the password was changed.
    bool cmdApply_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    void reject() override;

protected:
    // After the window's own keys, a voucher type's hot key opens it.
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool oldPasswordMatches();
    bool confirmationMatches();
    void clearPasswordBoxes();

    bool m_forced = false;
};

} // namespace tavrin::shell
