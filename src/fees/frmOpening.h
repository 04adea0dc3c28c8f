#pragma once

#include "OpeningDues.h"

#include "shell/RecordWindow.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QDate>
#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::fees {

class FeeStudentLookup;

// The opening-dues voucher (kind 38): the fees one student already owed when the books began,
// a line per fee head and due month, each posted as a due. Every opening is bound to one
// voucher type, whose name becomes the caption.
//
// A line a receipt settled (a cancelled one too) shows "YES" in its hidden paid column and is
// locked, and so is the admission box: the receipt names this voucher and this student.
class frmOpening : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmOpening(QWidget *parent = nullptr);

    using RecordWindow::LoadWindow;
    // Deletes the voucher loaded for editing without asking, with its audit row; the edit
    // window's Delete reaches it too.
    using RecordWindow::DeleteEntry;

    // The student of the admission box into the name, class and semester.
    void SearchStudent();
    // The Delete button: asks, then deletes.
    void cmdDelete_Click();

    const vouchertypes::VoucherTypeSettings &Settings() const { return m_settings; }
    FeeStudentLookup &lookup() const { return *m_lookup; }

    // ---- Controls --------------------------------------------------------------------------
    QLineEdit *txtVchNo;
    QLabel *lblVchDate;
    QLineEdit *txtAdmissionNo;
    QLabel *txtStudentName;
    QLabel *txtClass;
    QLabel *txtSemester;
    QComboBox *cboStaff;
    ui::FlexGrid *msg;
    QComboBox *cboFeeName;
    QDateEdit *dtp;
    QLineEdit *txtfloat;
    QPushButton *cmdSave;
    QPushButton *cmdDelete;
    QPushButton *cmdRefresh;
    QPushButton *cmdClose;
    QPushButton *CmdOptions;

    enum Column {
        ColSlNo = 0,
        ColFees,
        ColDueDate,
        ColAmount,
        ColCCID,
        ColFeePaid,
        ColFeesDueDate,
        ColPeriod,
        ColFine,
        ColFineFSID,
        ColumnCount
    };

protected:
    bool loadVoucher(const VoucherLoad &request) override;
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    void loaded() override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    void afterSave(bool wasNew) override;
    void deleteEntry(db::Transaction &transaction) override;
    void auditDelete(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void showSaveError(const std::exception &error) override;

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectGrid();
    bool openVoucherType(const VoucherLoad &request);
    void resetGrid();
    void putLine(int row, const OpeningDues::Line &line);
    void feeHeadChosen();
    void monthPicked();
    void pickerShown();
    void pickerHidden();
    bool linePaid(int row) const;
    bool editorKey(QKeyEvent *event);
    // The voucher as the window holds it.
    OpeningDues::Voucher voucher() const;
    QString description() const;

    vouchertypes::VoucherTypeSettings m_settings;
    FeeStudentLookup *m_lookup = nullptr;
    ui::FormHelper *m_editing = nullptr;
    QDate m_vchDate;
    QString m_loadedDescription;
    // The student of the voucher as it was loaded; 0 for a new voucher.
    qint64 m_loadedStudentId = 0;
    // Every stored value of its rows as it was loaded: the save and the deletion go over the
    // document only while it is still so.
    QStringList m_loadedRows;
    // The line the month picker is open on; -1 while it is closed.
    int m_pickerRow = -1;
    bool m_deleting = false;
};

// Registers the window under its class name, the window of voucher kind 38.
void registerOpeningWindow();

} // namespace tavrin::fees
