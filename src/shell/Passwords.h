#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace tavrin::db {
class Connection;
}

namespace tavrin::shell {

// Passwords are kept only as Argon2id hashes of the text the program compares: the typed
// password trimmed and upper-cased, so case and surrounding blanks never matter. They are
// compared through the hash alone; a typed text equal to the stored hash is no match.

// The one length every box that sets or checks a password takes, the login's included: a
// password that one box cut short would never match what another box lets the user type.
inline constexpr int PasswordMaxLength = 64;
// Gives a password box that length; a key or a paste beyond it is refused with a message
// instead of being dropped unseen behind the mask.
void LimitPasswordBox(QLineEdit *box);
// What the user is told when a password box refuses more characters.
QString PasswordTooLongText();

// The text a password is compared as.
QString PasswordCompareText(const QString &typed);
// The stored form of a typed password (an empty password has a hash too).
QString HashedPassword(const QString &typed);

// Whether the typed password is the user's own; false when there is no such user.
bool PasswordMatches(db::Connection &company, const QString &userName, const QString &typedPassword);

// Stores the new password of the user, optionally lifting the must-change-at-login flag.
// Rows changed: 0 when there is no such user.
int SetUserPassword(db::Connection &company, const QString &userName, const QString &newPassword,
                    bool clearMustChange = false);

// "Password": makes the logged-in user type the own password again before a destructive
// operation. A caller shows it modally and goes on only when OkTag() is "1" ("0" for a
// password refused, empty when the user cancelled); the tag is also the "tag" property of
// cmdOK. The window only hides itself, so the tag stays readable.
class frmPassword : public QDialog
{
    Q_OBJECT

public:
    explicit frmPassword(QWidget *parent = nullptr);

    QLineEdit *txtUserName;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    QString OkTag() const;
    void cmdOK_Click();
    void cmdCancel_Click();

    // Shows the window modally and says whether the password was confirmed; a refusal shows
    // "Incorrect password" when the caller asks for it.
    static bool Confirm(QWidget *parent = nullptr, bool sayIncorrect = true);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setOkTag(const QString &tag);
    bool checkTypedPassword();
};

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

private:
    bool oldPasswordMatches();
    bool confirmationMatches();
    void clearPasswordBoxes();

    bool m_forced = false;
};

} // namespace tavrin::shell
