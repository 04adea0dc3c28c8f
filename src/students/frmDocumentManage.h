#pragma once

#include "DocumentVouchers.h"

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

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::students {

// The one window of the document vouchers of both kinds, 37 receipt and 25 delivery: one
// student, a date, a cost centre, the staff member who handled the documents and one grid line
// per document with its own number and a remark. Every opening is bound to one voucher type,
// whose name becomes the caption and whose cost centres the list offers.
//
// Where the window keeps its ids: the "tag" property of the number box (the VchID), of the
// admission box (the StudentID, 0 after a search that found nobody), of the class and the
// semester labels (their ids).
//
// frmDocumentManage.cpp builds, opens, checks and saves; frmDocumentManagePrint.cpp prints.
class frmDocumentManage : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmDocumentManage(QWidget *parent = nullptr);

    using RecordWindow::LoadWindow;
    // Opens the window on a voucher type: a new voucher, or the voucher refID to edit.
    // AdnlRefNO, blnSupressUserPermission, blnDisablebegintrans and blnFromFile are taken and
    // have no effect. True when the window may be shown; never shows it.
    bool LoadWindow(const QString &Vchtype, bool blnEditMode, qint64 refID = 0, const QString &AdnlRefNO = {},
                    bool blnSupressUserPermission = false, qint64 VchtypeID = 0, qint64 ParentVchTypeID = 0,
                    bool blnDisablebegintrans = false, bool blnFromFile = false);

    // Deletes the voucher loaded in edit mode without asking, in one transaction with its
    // audit row; the window closes. The edit window's Delete reaches it too.
    using RecordWindow::DeleteEntry;

    // The student of the admission box (a picked one in his class, else by the number typed)
    // into the student, class and semester fields.
    void SearchStudent();
    // Fills the grid with the documents the student may hand in (receipt) or take back
    // (delivery); an edited voucher asks first, once for the window's life.
    void FillStudentDocuments();

    // The Delete button: the right, then the question; No closes the window.
    void cmdCancel_Click();
    // Print with the print options; the print right refused closes the window.
    void cmdPrint_Click();
    // The preview of the voucher as it stands; the print right refused changes nothing.
    void cmdPreview_Click();
    // Refills the document, cost-centre and staff lists.
    void cmdRefresh_Click();

    const vouchertypes::VoucherTypeSettings &Settings() const { return m_settings; }
    // The class of the student loaded or found.
    qint64 StudentClassID = 0;

    // ---- Controls --------------------------------------------------------------------------
    QLineEdit *txtVchNo;
    QDateEdit *dtpVchDate;
    QLineEdit *txtAdmissionNo;
    QLabel *txtStudentName;
    QLabel *txtClass;
    QLabel *txtSemester;
    QComboBox *cboStaff;
    QComboBox *cboCostCentre;
    QLineEdit *txtNarration;
    ui::FlexGrid *msgDocument;
    QComboBox *cboDocument;
    QLineEdit *txtCount;
    QPushButton *cmdSave;
    QPushButton *cmdPrint;
    QPushButton *cmdPreview;
    QPushButton *cmdCancel;
    QPushButton *cmdRefresh;
    QPushButton *cmdClose;
    QPushButton *CmdOptions;
    QComboBox *cboInvScheme;
    QCheckBox *chkAutoPrint;
    QCheckBox *chkPrintPriview;

    // The grid's columns.
    enum Column { ColSlNo = 0, ColDocName = 1, ColIdNo = 2, ColRemark = 3 };

protected:
    // ---- RecordWindow steps ----------------------------------------------------------------
    bool loadVoucher(const VoucherLoad &request) override;
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    void afterSave(bool wasNew) override;
    void deleteEntry(db::Transaction &transaction) override;
    void auditDelete(db::Transaction &transaction) override;
    QWidget *keyField() const override;

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // ---- frmDocumentManage.cpp -------------------------------------------------------------
    void buildControls();
    void connectGrid();
    bool openVoucherType(const VoucherLoad &request);
    void fillLists();
    void restorePrintOptions();
    void storePrintOptions();
    // The grid back to its heading and one empty line.
    void resetGrid();
    // A line that names a document or a number is never the last: an empty one follows it.
    void keepEntryRow();
    void documentChosen(int index);
    bool admissionKey(QKeyEvent *event);
    void takePickedStudent();
    void admissionTyped();
    void clearStudent();
    void openAdmissionWindow();
    void openVoucherTypeOptions();
    void enterGrid();
    // The grid's lines as the module takes them, the empty ones too.
    QList<DocumentVouchers::DocumentLine> gridLines() const;
    bool checkGrid();
    void refuseLine(int row, int col);
    // The voucher as it stands, in the words of the audit rows.
    QString description() const;
    qint64 studentId() const;
    QString auditAction(const QString &verb) const;

    // ---- frmDocumentManagePrint.cpp --------------------------------------------------------
    // The voucher as the window shows it on the chosen kind of scheme, printed and/or previewed;
    // nothing when no kind is chosen.
    void printVoucher(bool print, bool preview);
    // The print button's work: false when the print right was refused and the window closed.
    bool printOrClose();
    // After a save that printed with the preview ticked: the preview in front of the window.
    void bringPreviewToFront();
    DocumentVouchers::DocumentPrintHeader printHeader() const;

    // ---- State -----------------------------------------------------------------------------
    vouchertypes::VoucherTypeSettings m_settings;
    ui::FormHelper *m_editing = nullptr;
    // The voucher as loaded, the old data of an edit's audit row.
    QString m_loadedDescription;
    // The student's address and the class division, as the search found them.
    QString m_studentAddress;
    QString m_classDivision;
    // The edit load's outcome, read after the base's LoadWindow.
    bool m_loadOutcome = false;
    bool m_optionsRestored = false;
    // The refill question of an edited voucher: asked once for the window's life.
    enum class Refill { NotAsked, Refused, Accepted };
    Refill m_refill = Refill::NotAsked;
};

// Registers the window for the voucher kinds 25 and 37 under its class name.
void registerDocumentManageWindow();

} // namespace tavrin::students
