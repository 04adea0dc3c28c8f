#pragma once

#include "shell/RecordWindow.h"

class QLineEdit;
class QPushButton;

namespace tavrin::students {

// Creates and edits departments: the name, the head of the department and where it is. A
// caller that opened it from its own combo box for a new department gets the saved one added
// there and chosen, and the window closes.
class frmDepartment : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmDepartment(QWidget *parent = nullptr);

    QLineEdit *txtDeptName;
    QLineEdit *txtHOD;
    QLineEdit *txtLocation;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
};

// Registers the window under its class name for the dispatcher and the edit window.
void registerDepartmentWindow();

} // namespace tavrin::students
