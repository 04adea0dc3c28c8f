#pragma once

#include "shell/RecordWindow.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavrin::fees {

// Creates and edits the school's buses. A caller that opened it from its own list
// (setHandBack) gets the saved carrier added there and chosen, and the window closes.
class frmCarrier : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmCarrier(QWidget *parent = nullptr);

    // A new carrier proposes the id it will probably take; the user may type any number.
    QLineEdit *txtCarrierNo;
    QLineEdit *txtCarrierName;
    // Digits only, at most nine of them.
    QLineEdit *txtSeatingCapacity;
    // Empty (the picker at its smallest date) unless the bus is hired.
    QDateEdit *dtpRentedFrom;
    QDateEdit *dtpRentedTo;
    QLineEdit *txtModel;
    QLineEdit *txtChassisNo;
    QLineEdit *txtEngineNo;
    QLineEdit *txtInsuranceNo;
    QDateEdit *dtpInsuranceExpiry;
    QDateEdit *dtpTaxExpiry;
    QLineEdit *txtBusInCharge;
    QLineEdit *txtOwnerName;
    // Enter adds a line, up to eight.
    QPlainTextEdit *txtOwnerAddress;
    // F3 opens the route window for a new route, handed back here.
    QComboBox *cboRoute;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void fillRoutes();
    // The index of the route the box names; -1 when its text is none of the list's.
    int chosenRoute() const;
    void openRouteWindow();

    // The loaded carrier as its audit row's old data shows it; empty for a new carrier.
    QString m_loadedAuditText;
};

// Registers the window under its class name for the dispatcher and the edit window.
void registerCarrierWindow();

} // namespace tavrin::fees
