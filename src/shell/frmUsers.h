#pragma once

#include "RecordWindow.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimeEdit;

namespace tavrin::shell {

// "Users": creates and edits the users of the company database. Passwords and hint answers
// are kept only as hashes, so the window never shows them: the password boxes start empty,
// and on an edit blank boxes keep what is stored.
class frmUsers : public RecordWindow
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

    void ClearWindow();
    void cmdCancel_Click();
    // The user's activity in the edit window; false when there is nothing to show.
    bool lblShowUserActivity_Click();

protected:
    // After the window's own keys, a voucher type's hot key opens it.
    void keyPressEvent(QKeyEvent *event) override;
    void clearEntry() override { ClearWindow(); }
    bool loadEntry(qint64 refID) override;
    bool maySave() override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;

private:
    void buildControls();
    void limitTexts();
    void fillCostCentres();
    void fillGroups();
    void cboGroup_Choose();
    void enableForAdmin(bool isAdmin);

    qint64 chosenGroupId() const;
    QString costCentreText() const;
    QString workingDaysText() const;

    // Whether the user being edited has a hint answer stored, which a blank box keeps.
    bool m_hasStoredHintAnswer = false;
    // The record as loaded, for the audit row of an edit.
    QString m_oldData;
    // The name and group as saved, for the audit rows written after the save.
    QString m_savedName;
    QString m_savedGroupName;
};

} // namespace tavrin::shell
