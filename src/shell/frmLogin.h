#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin::shell {

// "Login": the company, the user, the password and the working date. Loading finds the
// install kind and the server, runs the first run on a new server, and lists the companies of
// this workstation's client; OK checks the user (LogCheck) and completes the login.
class frmLogin : public QDialog
{
    Q_OBJECT

public:
    explicit frmLogin(QWidget *parent = nullptr);
    ~frmLogin() override;

    QComboBox *cboCompanyDisp;
    QComboBox *cboCompany;
    QLabel *lblCompanyCode;
    QComboBox *txtUserName;
    QLineEdit *txtPassword;
    QDateEdit *dtpAppDate;
    QCheckBox *chkpwd;
    QLabel *lblSqlDetails;
    QPushButton *CmdOK;
    QPushButton *cmdCancel;
    QPushButton *Image1;
    QLabel *lblforgotPwd;
    QGroupBox *fraForgotPwd;
    QComboBox *cboUserNames;
    QLabel *txtHintQuestion;
    QLineEdit *txtanswer;
    QLineEdit *txtNewPassword;
    QLineEdit *txtConfirmNewPassword;
    QPushButton *cmdShowPwd;
    QPushButton *cmdClosePwd;

    // The loading; false when the program is to end.
    bool LoadWindow();
    // Checks the typed user against the company database; hides the window when it passes.
    bool LogCheck();
    // OK: the check, then the completion of the login. True when the user is logged in.
    bool cmdOK_Click();
    void cmdCancel_Click();
    void Image1_Click();

    // Selects the company whose CompanyID this is; the selection stays when none has it.
    void SelectCompanyId(qint64 companyId);
    // The Insert key in the company list: every company of the client, newest first.
    void ReloadAllCompanies();

    // The recovery panel.
    void lblforgotPwd_Click();
    void cboUserNames_Choose();
    // Sets the new password of the chosen user when the hint answer is right.
    bool cmdShowPwd_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildControls();
    bool readInstallKind();
    void fillCompanies(bool everyCompany);
    void showServerDetails();
    void completeLogin();
    void setStatus(const QString &text);
    QString seconds() const;

    QElapsedTimer m_started;
    QPoint m_dragOffset;
    qint64 m_recoveryUserId = 0;
};

} // namespace tavrin::shell
