#pragma once

#include <QDialog>

class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace tavrin::shell {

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
    // After the window's own keys, a voucher type's hot key opens it.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setOkTag(const QString &tag);
    bool checkTypedPassword();
};

} // namespace tavrin::shell
