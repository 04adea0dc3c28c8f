#pragma once

#include "VoucherLookups.h"
#include "VoucherSave.h"

#include "shell/RecordWindow.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QPointer>
#include <QString>

class QAction;
class QElapsedTimer;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolBar;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::accounting {

// The one window of the accounts vouchers of the four kinds 7 receipt, 8 payment, 9 contra and
// 10 journal: a header ledger on one side and lines on the other, with cheque, staff, student,
// cost centre, notes and TDS. Every opening is bound to one voucher type, whose name becomes
// the caption and whose settings drive numbering, lists and printing. It serves a new entry,
// the editing of a stored voucher, the silent load before a deletion from the edit window and
// the filling from an exchange file.
//
// The window's code is split by what it does: frmReceipt.cpp (building, opening, lists,
// emptying, toolbar and keys), ReceiptLines.cpp (line entry, totals and TDS, the search list,
// the header keys, the date question and the moves), ReceiptSave.cpp (the save's checks and
// what follows it, cancellation and deletion), ReceiptPrint.cpp (printing and previews).
class frmReceipt : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmReceipt(QWidget *parent = nullptr);

    using RecordWindow::LoadWindow;
    // Opens the window on a voucher type: a new entry, the voucher refID to edit, or the
    // first voucher of rsImport (fromFile). adnlRefNo, suppressUserPermission,
    // disableBeginTrans and rsExtra are taken and have no effect. True when the window may be
    // shown; never shows it.
    bool LoadWindow(const QString &Vchtype, bool blnEditMode, qint64 refID = 0, const QString &AdnlRefNO = {},
                    bool blnSupressUserPermission = false, qint64 VchtypeID = 0, qint64 ParentVchTypeID = 0,
                    bool blnDisablebegintrans = false, const db::Recordset *rsImport = nullptr,
                    const db::Recordset *rsExtra = nullptr, bool blnFromFile = false);

    // The save of the toolbar, F5 and the exchange import (which prints nothing). True when
    // the voucher was written.
    bool SaveupdateTrans(bool blnPrint);
    // Cancels (true) or deletes (false) the loaded voucher after the right and the question;
    // the window closes in every case that reaches the question.
    void CancelDeleteTrans(bool blnCancelOnly);
    // Cancels or deletes the loaded voucher (refID is not used) without asking; true when done,
    // and the window closes. The edit window's deletion calls it after its own right.
    bool DeleteEntry(qint64 refID, bool blnCancelOnly);

    void clearItem();
    void FillLists();
    void CalcTotal();
    void GetTDSPer();
    void ShowSubwindow(const QString &SearchStr, int KeyAscii = 0, bool blnSmartsearch = false);
    void UpdownInvoices(bool BlnUP);
    qint64 getLedgerIDFromName(const QString &LedgerName);
    // True when no ledger is on two lines; otherwise says so and puts the editor on the later one.
    bool CheckDupIngrid();

    void PrintVoucher();
    void cmdPreview_Click();
    void cmdPreviewCheque_Click();

    const vouchertypes::VoucherTypeSettings &Settings() const { return m_settings; }
    // The voucher as the window holds it, ready for the save or the print.
    VoucherEntry gatherEntry() const;

    // ---- Controls --------------------------------------------------------------------------
    QToolBar *tblmain;
    QDateEdit *dtpVchDate;
    QLineEdit *txtVchNo;
    QSpinBox *UpDInvoice;
    QListWidget *lstBillNos;
    QComboBox *cboLedger;
    QComboBox *cboDrCr;
    QComboBox *cboStudent;
    QLabel *lblCostcentre;
    QComboBox *cboCostCentre;
    ui::FlexGrid *msg;
    QLineEdit *txtLedger;
    QLineEdit *txtfloat;
    ui::FlexGrid *msgItemSub;
    QLabel *lblbalance;
    QLabel *txtBalance;
    QTabWidget *tabMain;
    QComboBox *cboTDSLedger;
    QLabel *txtTDSPer;
    QLabel *txtTDSAmt;
    QComboBox *cboSalesMan;
    QLineEdit *txtChequeNo;
    QComboBox *cboBank;
    QComboBox *cboStatus;
    QDateEdit *dtpChequeDate;
    QLabel *txtColDate;
    QLabel *lblHelp;
    QPlainTextEdit *txtNotes;
    QLineEdit *txtNarration;
    QLineEdit *txtRefNo;
    QComboBox *cboInvScheme;
    QComboBox *cboInvSchemeCheque;
    QPushButton *cmdPreview;
    QPushButton *cmdPreviewCheque;

    // The toolbar's buttons by key ("Save", "Print", "Cancel", "Delete", "Refresh", "Close",
    // "Options", "Import", "Export", "Search", "Report", "Reset"); nullptr for another key.
    QAction *toolButton(const QString &key) const;

    // The line grid's columns.
    enum LineColumn { ColSerial = 0, ColLedger = 1, ColBillRef = 2, ColAmount = 3, ColBillWise = 4, LineColumns };

protected:
    // ---- RecordWindow steps ----------------------------------------------------------------
    bool loadVoucher(const VoucherLoad &request) override;
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool maySave() override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    void afterSave(bool wasNew) override;
    void deleteEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // ---- frmReceipt.cpp ----------------------------------------------------------------------
    void buildControls();
    void toolbarClicked(const QString &key);
    void fillChequeStatuses();
    void rememberScheme();
    void reloadAsNew();
    // False when the voucher's cost centre is no longer offered (said, options opened).
    bool loadStoredVoucher(const db::Recordset &rows, bool fromFile);
    // Algorithm of the opening; throws what the caller shows.
    bool openVoucherType(const VoucherLoad &request, const QElapsedTimer &sinceStart);
    bool openNewEntry(const QElapsedTimer &sinceStart);
    // FillLists without its own error edge: the opening's errors end the opening.
    void fillAllLists();
    void runToolbarAction(const QString &key);
    void importVoucherFile();
    void openVoucherTypeOptions();
    void applyRememberedScheme();
    QString schemeSection() const;
    // The line grid back to its heading and one empty line.
    void resetLines();
    void setLineColumns();
    void fitLineColumns();
    void focusFirstLine();
    void escapePressed();
    QHash<QString, QAction *> m_toolActions;
    // The rows the edit load hands to loadEntry, and what it made of them.
    const db::Recordset *m_pendingRows = nullptr;
    bool m_loadOutcome = false;
    // Puts the window back in edit mode on its voucher after an import, without reading it.
    bool m_restoringVoucher = false;

    // ---- ReceiptLines.cpp --------------------------------------------------------------------
    void connectLineEntry();
    bool ledgerEditorKey(QKeyEvent *event);
    bool headerFieldKey(QObject *watched, QKeyEvent *event);
    bool confirmVoucherDate();
    void showVoucherList();
    void openLedgerWindow(qint64 ledgerId, bool editMode);
    // The line-entry filter on the editors, the search list, the grid and the header fields.
    bool lineEntryEvent(QObject *watched, QEvent *event);
    void lineCellEntered();
    void moveSearchHighlight(bool down);
    void takeSearchedLedger();
    void showLedgerBalance(qint64 ledgerId);
    void tdsLedgerChosen();
    void openCostCentreWindow(bool editMode);
    void voucherListClicked(qint64 vchId);

    // ---- ReceiptSave.cpp ---------------------------------------------------------------------
    bool refusedBeforeSave();
    // Asks the questions about bill references another party holds; false when it could not.
    bool askSharedReferences();
    void showSaveError(const std::exception &error) override;
    void bringPrintWindowToFront();
    // The answers to those questions, for the save under way.
    QHash<QString, vouchertypes::mdlAccounts::SharedReferenceAnswer> m_sharedReferenceAnswers;
    // A removal of the voucher is under way (set by deleteEntry, cleared by the next save or
    // by the failure): its failure is told as a failed deletion. The removal writes its own
    // audit row, so the window gives no auditDelete.
    bool m_removing = false;

    // ---- ReceiptPrint.cpp --------------------------------------------------------------------
    // The Test Print and Preview CP buttons, and the print windows' changes to the two scheme
    // lists; the constructor calls it once.
    void connectPrinting();
    bool fillPrintData();
    // The ids the print windows announce scheme changes under: the voucher's list and the
    // cheque's.
    quint64 m_schemeListCaller = 0;
    quint64 m_chequeListCaller = 0;

    // ---- State -----------------------------------------------------------------------------
    vouchertypes::VoucherTypeSettings m_settings;
    ui::FormHelper *m_lineEditing = nullptr;
    // The stored number of the number box: the AutoNum of the loaded voucher, or the number
    // proposed for a new entry.
    qint64 m_storedNumber = 0;
    // The VchID of the loaded voucher ("the number box's tag"); 0 for a new entry and for a
    // voucher taken from a file.
    qint64 m_vchId = 0;
    // The summary of the voucher as loaded: the old data of the audit rows.
    QString m_loadedSummary;
    // The line ledger that carries the TDS rate (0 for none).
    qint64 m_tdsLineLedgerId = 0;
    // The loaded voucher carries a cancelled mark.
    bool m_cancelled = false;
    // What the next deleteEntry does: cancel (true) or delete.
    bool m_cancelOnly = false;
    // The direct-posting right, read once per save.
    bool m_postAtOnce = true;
    // What the last save wrote, for what follows its commit.
    SavedVoucher m_saved;
    bool m_printAfterSave = false;
};

// Registers the window for the voucher kinds 7 to 10 under its class name.
void registerReceiptWindow();

} // namespace tavrin::accounting
