#pragma once

#include "shell/RecordWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tavrin::students {

// Creates and edits the universities and boards that courses are accredited by. The default
// university every company starts with is never changed. A caller that opened it from its own
// combo box for a new university (the course and admission windows) gets the saved one added
// there and chosen, and the window closes.
class frmUniversity : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmUniversity(QWidget *parent = nullptr);

    QLineEdit *txtUniversity;
    // The locations in use are offered; any location may be typed.
    QComboBox *cboLocation;
    QLineEdit *txtRemarks;
    QCheckBox *chkActiveStatus;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void showSaveError(const std::exception &error) override;

private:
    void fillLocations();
};

// Registers the window under its class name for the dispatcher and the edit window.
void registerUniversityWindow();

} // namespace tavrin::students
