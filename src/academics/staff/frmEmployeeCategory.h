#pragma once

#include "StaffCategories.h"

#include "shell/RecordWindow.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin::academics {

// Creates and edits staff categories. Opened new it takes one category after another, each
// save emptying the boxes for the next (the teaching-staff box keeps its state); opened for
// an edit it closes after the save. While the name box has the focus the names already taken
// are shown under it, following what is typed. Categories are deleted from the edit window,
// never here.
class frmEmployeeCategory : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmEmployeeCategory(QWidget *parent = nullptr);

    QLineEdit *txtCategory;
    QLineEdit *txtRemarks;
    QCheckBox *chkTeachingStaff;
    // Names already taken, shown under the name box while it has the focus.
    QComboBox *cboFind;
    QPushButton *cmdSave;
    QPushButton *cmdClose;
    // Out of sight: F3 reaches New; Edit and Delete stay disabled.
    QPushButton *cmdNew;
    QPushButton *cmdEdit;
    QPushButton *cmddelete;
    // Hidden: the loaded category's id, or the id a new one is proposed to take.
    QLabel *lblCategoryID;

    // Starts a new entry: the next id proposed, both boxes emptied.
    void cmdNew_Click();

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    void afterSave(bool wasNew) override;
    void showSaveError(const std::exception &error) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void fillFindList();
    void followName();
    void focusName();
    StaffCategories::CategoryRecord typed() const;

    // The audit text of the category as loaded: the old data of an edit's audit row.
    QString m_oldData;
    // What the last save wrote, for its audit row.
    StaffCategories::CategoryRecord m_saved;
};

// Makes the window reachable by its class name (WindowEmployeeCategory).
void registerEmployeeCategoryWindow();

} // namespace tavrin::academics
