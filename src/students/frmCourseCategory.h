#pragma once

#include "shell/RecordWindow.h"

class QLineEdit;
class QPushButton;

namespace tavrin::students {

// Creates and edits course categories. A caller that opened it from its own combo box for a
// new category gets the saved one added there and chosen, and the window closes.
class frmCourseCategory : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmCourseCategory(QWidget *parent = nullptr);

    QLineEdit *txtCourseCategory;
    QLineEdit *txtRemarks;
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
void registerCourseCategoryWindow();

} // namespace tavrin::students
