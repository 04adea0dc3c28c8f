#pragma once

#include "shell/RecordWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tavrin::fees {

// Creates and edits fee heads with their income ledgers. A head that has fee history keeps its
// collection period and cost centre: the dues already posted were made under them. A caller
// that opened it from its own list (setHandBack) gets the saved head added there and chosen,
// and the window closes.
class frmFeeHead : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmFeeHead(QWidget *parent = nullptr);

    QLineEdit *txtFeesName;
    // Free text: the groups in use and the usual ones are offered.
    QComboBox *cboFeesGroup;
    QComboBox *cboCollectionPeriod;
    QCheckBox *chkFineChargable;
    QLineEdit *txtAmount;
    QLineEdit *txtGracePeriod;
    QLineEdit *txtFine;
    QLineEdit *txtSortOrder;
    QCheckBox *chkDefault;
    QCheckBox *chkShowInPrint;
    // F3 opens the cost-centre window for a new one, handed back here.
    QComboBox *cboCostCentre;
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
    void fillLists();
    void openCostCentreWindow();

    // The loaded head's income ledger; 0 for a new head or one without a ledger.
    qint64 m_ledgerId = 0;
};

// Registers the window under its class name for the dispatcher and the edit window.
void registerFeeHeadWindow();

} // namespace tavrin::fees
