#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimeEdit;

namespace tavrin::shell {

// "Users": creates and edits the users of the company database. Passwords and hint answers
// are kept only as hashes, so the window never shows them: the password boxes start empty,
// and on an edit blank boxes keep what is stored.
class frmUsers : public QWidget
{
    Q_OBJECT

public:
    explicit frmUsers(QWidget *parent = nullptr);

    QLineEdit *txtUserName;
    QLineEdit *txtPassword;
    QLineEdit *txtConfirmPassword;
    QComboBox *cboGroup;
    QComboBox *cbostatus;
    QListWidget *cboCostCenter;
    QCheckBox *chkPwdChange;
    QComboBox *cboHintQuestion;
    QLineEdit *txtHintAnswer;
    QListWidget *lstWorkingDays;
    QTimeEdit *dtpWKTFrom;
    QTimeEdit *dtpWKTTo;
    QLabel *lblShowUserActivity;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;

    // False when the user may not open the window; otherwise loads the user (edit) or clears
    // the window for a new one. The caller shows the window.
    bool LoadWindow(qint64 refID, bool blnEditMode);
    void ClearWindow();

    // True when the user was saved.
    bool cmdSave_Click();
    void cmdCancel_Click();
    // The user's activity in the edit window; false when there is nothing to show.
    bool lblShowUserActivity_Click();

    // The UserID of the user being edited; 0 for a new one.
    qint64 EditedUserId() const;

private:
    void buildControls();
    void limitTexts();
    void fillCostCentres();
    void fillGroups();
    void cboGroup_Choose();
    void loadUser(qint64 userId);
    void enableForAdmin(bool isAdmin);

    bool validate();
    qint64 chosenGroupId() const;
    QString costCentreText() const;
    QString workingDaysText() const;
    void showSaveError(const std::exception &error);

    bool m_editMode = false;
    // The stored hint answer of the user being edited, kept when the answer box is left blank.
    QString m_storedHintAnswer;
    // The record as loaded, for the audit row of an edit.
    QString m_oldData;
};

} // namespace tavrin::shell
