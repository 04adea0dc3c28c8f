#pragma once

#include "ExtraFees.h"

#include "shell/RecordWindow.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QHash>
#include <QString>

class QComboBox;
class QDateEdit;
class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::fees {

class FeeStudentLookup;

// The extra-fees voucher (kind 40): one student, one date, any number of lines of a fee head
// and an amount, each a due of the voucher date's month. Every opening is bound to one voucher
// type, whose name becomes the caption.
//
// The grid's row data holds each line's fee head; a line names a head only while its name is
// one the list holds.
class frmExtraFees : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmExtraFees(QWidget *parent = nullptr);

    using RecordWindow::LoadWindow;
    // Deletes the voucher loaded for editing without asking, with its audit row; the edit
    // window's Delete reaches it too.
    using RecordWindow::DeleteEntry;

    void SearchStudent();
    // The Delete button: asks, then deletes.
    void cmdCancel_Click();
    // Numbers the lines and shows their total.
    void RecalcExtraFeesTotal();

    const vouchertypes::VoucherTypeSettings &Settings() const { return m_settings; }
    FeeStudentLookup &lookup() const { return *m_lookup; }

    // ---- Controls --------------------------------------------------------------------------
    QLineEdit *txtVchNo;
    QDateEdit *dtpVchDate;
    QLineEdit *txtAdmissionNo;
    QLabel *txtStudentName;
    QLabel *txtClass;
    QLabel *txtSemester;
    QComboBox *cboStaff;
    QLabel *txtBillAmt;
    ui::FlexGrid *msg;
    QComboBox *cbofloat;
    QLineEdit *txtfloat;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;
    QPushButton *cmdREfresh;
    QPushButton *cmdClose;
    QPushButton *CmdOptions;

    enum Column { ColSlNo = 0, ColFeesName, ColAmount, ColCCID, ColumnCount };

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
    void fillLists();
    void resetGrid();
    void headCellChanged(int row);
    bool headLeft(QEvent *event);
    void enterGrid();
    // The voucher as the window holds it.
    ExtraFees::Voucher voucher() const;
    // What the save's audit row says of the voucher.
    QString description() const;

    vouchertypes::VoucherTypeSettings m_settings;
    FeeStudentLookup *m_lookup = nullptr;
    ui::FormHelper *m_editing = nullptr;
    // The cost centre of each head the list offers.
    QHash<qint64, qint64> m_headCostCentres;
    // The voucher as loaded: the old data of the edit's and the deletion's audit rows.
    QString m_loadedDescription;
    // The student of the voucher as it was loaded; 0 for a new voucher.
    qint64 m_loadedStudentId = 0;
    // Every stored value of its rows as it was loaded: the save and the deletion go over the
    // document only while it is still so.
    QStringList m_loadedRows;
    bool m_deleting = false;
};

// Registers the window under its class name, the window of voucher kind 40.
void registerExtraFeesWindow();

} // namespace tavrin::fees
