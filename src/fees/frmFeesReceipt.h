#pragma once

#include "FeesReceiptPrint.h"
#include "PendingDues.h"
#include "FeesReceiptSave.h"

#include "shell/RecordWindow.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::fees {

class FeeStudentLookup;

// The fee counter (voucher kind 24): one student, his pending dues per fee head and due month,
// what is taken of each with its discount and fine, how the money came, and the receipt that
// credits the fee history and posts the books. Every opening is bound to one voucher type,
// whose name becomes the caption.
class frmFeesReceipt : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmFeesReceipt(QWidget *parent = nullptr);
    ~frmFeesReceipt() override;

    using RecordWindow::LoadWindow;

    // Empties the window for a new receipt and proposes the next number of the voucher type.
    void newEntry();
    // The student of the admission box into the name, class and semester.
    void SearchStudent();
    // Renumbers the lines, works out each line's payable and amount, and the totals.
    void RecalcReceiptTotals();
    // The save of Save, F5 and the re-posting tool. True when the receipt was written.
    bool cmdsave_Click() { return cmdSave_Click(); }
    // Cancels (or, for a cancelled receipt shown with "Delete [F7]", deletes) the loaded
    // receipt after the right and the question. True when done; the window then closes.
    bool DeleteEntry(bool blnCancelOnly);
    // The edit window's delete, after its own question and the right to delete: a receipt in
    // the books is cancelled, a cancelled one deleted.
    using RecordWindow::DeleteEntry;
    void cmdCancel_Click();
    // Print (F6) and "::".
    void cmdPrint_Click();
    void cmdPreview_Click();

    const vouchertypes::VoucherTypeSettings &Settings() const { return m_settings; }
    FeeStudentLookup &lookup() const { return *m_lookup; }
    // The receipt as the window holds it, ready for the save or the print.
    FeesReceiptEntry gatherEntry() const;
    FeesReceiptPrintSource printSource() const;
    // A cancelled receipt is shown: no save, no print.
    bool CancelledShown() const { return m_cancelled; }
    // Where the save's steps go; the counter's trace file unless a caller collects them.
    void setTrace(ReceiptTrace trace) { m_trace = std::move(trace); }

    // The class of the loaded receipt (0 for a new one), or of the student found.
    qint64 StudentClassID = 0;
    // Set by the re-posting tool: the save rebuilds only the receipt's voucher lines.
    bool gblnVoucherInsertOnly = false;

    // ---- Controls --------------------------------------------------------------------------
    QLineEdit *txtRecieptNo;
    QDateEdit *dtpdate;
    QDateEdit *dtpVchDate;
    QLineEdit *txtAdmissionNo;
    QLabel *txtStudentName;
    QLabel *txtClass;
    QLabel *txtSemester;
    QLabel *txtAddress;
    QComboBox *cboStaff;
    QComboBox *cboMOP;
    QComboBox *cboLedger;
    QLabel *lblBalance;
    QTabWidget *tabMain;
    QLineEdit *txtChequeNo;
    QComboBox *cboBank;
    QDateEdit *dtpChequeDate;
    QComboBox *cboStatus;
    QDateEdit *dtpCollectedDate;
    QComboBox *cboCollectedBank;
    QLineEdit *txtNotes;
    QLabel *lblhelp;
    QLineEdit *txtNarration;
    ui::FlexGrid *msg;
    QLineEdit *txtfloat;
    QLabel *txtBillAmt;
    QLabel *lblDiscount;
    QComboBox *cboInvScheme;
    QCheckBox *chkAutoPrint;
    QCheckBox *chkPrintPriview;
    QPushButton *cmdSave;
    QPushButton *cmdPrint;
    QPushButton *cmdPreview;
    QPushButton *cmdCancel;
    QPushButton *cmdREfresh;
    QPushButton *cmdClose;
    QPushButton *CmdOptions;

    // The grid's columns (as the pending dues fill them and the save reads them).
    // The receipt grid's columns.
    using Column = mdlFees::ReceiptGrid::Column;
    using enum mdlFees::ReceiptGrid::Column;

protected:
    bool loadVoucher(const VoucherLoad &request) override;
    void loaded() override;
    bool maySave() override;
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    void afterSave(bool wasNew) override;
    void deleteEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void showSaveError(const std::exception &error) override;

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectControls();
    bool openVoucherType(const VoucherLoad &request);
    void fillLists();
    void resetGrid();
    void layOutGrid();
    // The student's pending dues into the grid as of the two dates, and the totals.
    void fillDues();
    void studentFound();
    void datesChanged();
    void mopChosen();
    void showDebitLedger();
    void statusChosen();
    bool ledgerKey(QKeyEvent *event);
    void openLedgerWindow(qint64 ledgerId, bool editMode);
    void openVoucherTypeOptions();
    bool editorKey(QKeyEvent *event);
    void enterGrid();
    // The grid row of each line gatherEntry() gives, in the same order.
    QList<int> lineRows() const;
    // Save is enabled again once a save has ended, whichever way.
    void saveEnded();
    StoredFeesReceipt storedReceipt() const;
    void trace(const QString &entry) const
    {
        if (m_trace)
            m_trace(entry);
    }

    // Printing (frmFeesReceiptPrint.cpp): the three print settings of the company's
    // "FeesReceipt" section, read as the window is made and written as it closes; the print
    // after a save.
    void restorePrintSettings();
    void keepPrintSettings() const;
    void printAfterSave(bool wasNew);

    vouchertypes::VoucherTypeSettings m_settings;
    FeeStudentLookup *m_lookup = nullptr;
    ui::FormHelper *m_editing = nullptr;
    bool m_cancelled = false;
    // While LoadWindow fills the window, a date change refills nothing.
    bool m_loading = false;
    QString m_loadedDescription;
    QString m_creator;
    // The student of the loaded receipt; a date change refills the dues only for another one.
    qint64 m_loadedStudentId = 0;
    QList<qint64> m_primaryCostCentres;
    QString m_primaryCostCentresText;
    ReceiptTrace m_trace;
    // The loaded receipt's id as stored (negative for a receipt kept for reference); 0 for a new one.
    qint64 m_vchId = 0;
    // The stored receipt as it was loaded: its edit, cancellation or deletion goes through only
    // while it is still so. Nothing for a new receipt.
    std::optional<StoredReceiptState> m_loadedState;
    // While a date change refills the grid, the lookup's finding refills nothing more.
    bool m_refilling = false;
    // A cancellation or deletion is running: its failures read otherwise than a save's.
    bool m_removing = false;
    // The number the last save took.
    qint64 m_savedNumber = 0;
};

// Registers the window under its class name, the window of voucher kind 24.
void registerFeesReceiptWindow();

// The admission window's road (through the fee link): a new receipt of the base voucher type,
// shown with the student's admission number in its box and looked up.
void OpenNewFeesReceipt(const QString &admissionNo);

} // namespace tavrin::fees
