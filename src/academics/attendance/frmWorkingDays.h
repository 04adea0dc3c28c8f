#pragma once

#include "WorkingDays.h"

#include "shell/RecordWindow.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QString>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::academics {

// The window of the working-days voucher kind: for one month and cost centre, the working days
// of every class semester running on the month's first day, typed into one text box the window
// floats over the Days cell, or filled for every class at once. A new entry stays open for the
// next voucher after each save; an edited voucher closes once saved, and stays open once
// deleted.
class frmWorkingDays : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmWorkingDays(QWidget *parent = nullptr);

    // Delete from the window itself: the right first, also for a new entry, then only a stored
    // voucher.
    bool DeleteEntry();
    // Cancel [F7]: asks first.
    void cmdcancel_Click();
    // Fill, or Enter in txtDay: the days of txtDay into every class row, once per change.
    void cmdFill_Click();
    // Print [F6]: the window has no printed form; a user without the right loses the window.
    void cmdPrint_Click();

    const vouchertypes::VoucherTypeSettings &settings() const { return m_settings; }

    QLineEdit *txtVchNo;
    QDateEdit *dtpVchDate;
    QComboBox *cboCostCentre;
    QDateEdit *dtpDate;
    QLineEdit *txtDay;
    QPushButton *cmdFill;
    ui::FlexGrid *msgDays;
    QLineEdit *txtFloat;
    QPushButton *cmdSave;
    QPushButton *cmdcancel;
    QPushButton *cmdPrint;
    QPushButton *cmdClose;
    QPushButton *cmdREfresh;

protected:
    bool loadVoucher(const VoucherLoad &request) override;
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    void deleteEntry(db::Transaction &transaction) override;
    void auditDelete(db::Transaction &transaction) override;
    // The window the user deleted from stays open; one the edit window loaded unseen to delete
    // through goes.
    void afterDelete() override;
    void showSaveError(const std::exception &error) override;
    QWidget *keyField() const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectControls();
    bool openVoucherType(const VoucherLoad &request);

    // The month picker moved: to its month's first day, and the grid of that month's classes
    // with no days.
    void monthChanged();
    void resetGrid();
    void layOutColumns();

    // The current cell moved: the Days editor's rules.
    void cellEntered();
    bool dayKeyRefused(const QKeyEvent &key) const;

    WorkingDays::Entry entry() const;
    QString voucherText() const;
    QString savedText() const;
    QString chosenCostCentre() const;

    vouchertypes::VoucherTypeSettings m_settings;
    ui::FormHelper *m_editing = nullptr;
    // The voucher on the window (0 for a new entry): its stored rows of the month stay in the
    // grid even where their class no longer runs.
    qint64 m_voucherId = 0;
    // The audit text of the voucher as loaded: the old data of an edit or delete.
    QString m_loadedText;
    // Set whenever the grid is reloaded or txtDay changes; a fill clears it.
    bool m_fillPending = true;
    // The window moves the current cell itself: the grid's focus rule stays out of it.
    bool m_placing = false;
    // The row the current cell was last on, to tell entering a row from moving within it.
    int m_lastRow = -1;
    bool m_opened = false;
    bool m_costCentreRefused = false;
};

// Registers the window under its class name for the dispatcher, the opener and the edit window.
void registerWorkingDaysWindow();

} // namespace tavrin::academics
