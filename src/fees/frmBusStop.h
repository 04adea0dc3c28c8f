#pragma once

#include "shell/RecordWindow.h"

class QLineEdit;
class QPushButton;

namespace tavrin::fees {

// Creates and edits bus stops with their monthly bus fee. A caller that opened it from its own
// stop list (setHandBack) gets the saved stop added there and chosen, and the window closes.
class frmBusStop : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmBusStop(QWidget *parent = nullptr);

    QLineEdit *txtStopName;
    // Any text: what is not a number is a fee of 0.
    QLineEdit *txtFees;
    QLineEdit *txtDescription;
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
void registerBusStopWindow();

} // namespace tavrin::fees
