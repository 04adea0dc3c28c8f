#pragma once

#include "shell/RecordWindow.h"

class QLineEdit;
class QPushButton;

namespace tavrin::students {

// Creates and edits one student category at a time. A caller may hand over its box
// (setHandBack): the saved category is then added to it and chosen, and this window closes.
class frmStudentCategory : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmStudentCategory(QWidget *parent = nullptr);

    QLineEdit *txtCategory;
    QLineEdit *txtDescription;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;

private:
    void buildControls();
};

// Registers the window under its class name for the dispatcher and the edit window.
void registerStudentCategoryWindow();

} // namespace tavrin::students
