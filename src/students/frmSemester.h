#pragma once

#include "shell/RecordWindow.h"

class QLineEdit;
class QPushButton;

namespace tavrin::students {

// Creates and edits the semester names that course plans are divided into. The course window
// opens it from its semester box (setHandBack): the saved semester is then added to that box
// and chosen, and this window closes.
class frmSemester : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmSemester(QWidget *parent = nullptr);

    QLineEdit *txtSemester;
    QLineEdit *txtRemarks;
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

// Registers the window under its class name for the dispatcher, the edit window and the
// course window.
void registerSemesterWindow();

} // namespace tavrin::students
