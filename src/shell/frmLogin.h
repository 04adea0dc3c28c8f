#pragma once

#include "helpers/WaitCursor.h"

#include <QDialog>
#include <QElapsedTimer>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin::shell {

// The user's working days ("MONDAY,TUESDAY,0"; null, empty or "0" for every day) allow the date.
bool WorkingDayAllowed(const QString &workingDays, const QDate &date);
// The current time lies from the from-time inclusive to the to-time exclusive, compared to the
// minute; equal times allow every hour, and a from-time after the to-time is a range across
// midnight.
bool WithinWorkingHours(const QTime &from, const QTime &to, const QTime &now);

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
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    bool readInstallKind();
    void fillCompanies(bool everyCompany);
    void showServerDetails();
    // Asked before a server that was set up before gets a new, empty system database.
    bool confirmNewInstallation();
    // The database server cannot be reached: offers the server window.
    void askToChangeServer();
    // Takes the hourglass of the OK press, and drops it before the main window comes forward.
    void completeLogin(std::optional<WaitCursor> &hourglass);
    void readCompanyProfile();
    void forcePasswordChange(const QString &typedUser);
    void setStatus(const QString &text);
    QString seconds() const;

    QElapsedTimer m_started;
    QPoint m_dragOffset;
    qint64 m_recoveryUserId = 0;
    // The hash of the chosen user's hint answer; empty when none is stored.
    QString m_expectedAnswer;
    // Set once the login is done (or handed to the server window): closing is no longer Cancel.
    bool m_mayClose = false;
};

} // namespace tavrin::shell
