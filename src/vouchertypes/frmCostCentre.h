#pragma once

#include "shell/RecordWindow.h"

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavrin::vouchertypes {

// Creates and edits cost centres. While a saved cost centre is loaded it also offers the quick
// voucher-type creator, which copies chosen base voucher types into voucher types bound to it.
// A caller that opened it from its own box or list hands that over (setHandBack): the saved
// cost centre is then added to it and selected, and the window closes.
class frmCostCentre : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmCostCentre(QWidget *parent = nullptr);

    QLineEdit *txtCCName;
    QLineEdit *txtDescription1;
    QLineEdit *txtDescription2;
    QPushButton *cmdSave;
    QPushButton *cmdClose;
    QGroupBox *fraVchTypeCreator;
    QListWidget *LstVchType;
    QPushButton *cmdCreateVchTypes;

    // Creates the voucher types chosen in LstVchType for the loaded cost centre. True when the
    // run was committed (also when every name existed and nothing was created).
    bool cmdCreateVchTypes_Click();

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    void loaded() override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void fillVoucherTypes();
    // The creator is shown for an edit, and usable only once a stored cost centre is loaded.
    void showCreator(bool shown);

    QString m_oldData;
    QString m_savedName;
    QString m_savedData;
};

// Registers the window under its class name for the dispatcher and the edit window.
void registerCostCentreWindow();

} // namespace tavrin::vouchertypes
