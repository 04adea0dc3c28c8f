#pragma once

#include "FeeTransferLists.h"
#include "FeeTransferSave.h"

#include "shell/RecordWindow.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin::fees {

class FeeStudentLookup;

// The fee-transfer voucher (kind 50): money a student paid on one due (the source: a semester,
// fee head and due month of his class) moved onto another due of his still owed (the
// destination). Each side's lists cascade semester, fee head, due month, each choice refilling
// the next list and choosing its first item; the due chosen on each side is held in a
// FeeTransferSide. A saved transfer opens with the student and the six lists locked: only the
// number, date, staff and amount change.
class frmFeeTransfer : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmFeeTransfer(QWidget *parent = nullptr);

    using RecordWindow::LoadWindow;

    // Asks, then deletes the loaded transfer (its row, history rows and postings); the window
    // stays open showing it. False when nothing was deleted.
    bool DeleteEntry();
    // The student of the admission box, and the semesters of his class on both sides.
    void SearchStudent();

    const vouchertypes::VoucherTypeSettings &Settings() const { return m_settings; }
    const FeeTransfers::FeeTransferSide &sourceSide() const { return m_source; }
    const FeeTransfers::FeeTransferSide &destinationSide() const { return m_destination; }

    // ---- Controls --------------------------------------------------------------------------
    QLineEdit *txtVchNo;
    QDateEdit *dtpVchDate;
    QLineEdit *txtAdmissionNo;
    QLabel *txtStudentName;
    QLabel *txtClass;
    QLabel *txtSemester;
    QComboBox *cboStaff;
    QComboBox *cboSourceSem;
    QComboBox *cboSourceFeeHead;
    QComboBox *cboSourceDueDate;
    QLabel *lblSourcePeriod;
    QLabel *lblSourceBalance;
    QComboBox *cboDestSem;
    QComboBox *cboDestFeeHead;
    QComboBox *cboDestDueDate;
    QLabel *lblDestPeriod;
    QLabel *lblDestDue;
    QLineEdit *txtDestTransfer;
    QLabel *lblDestBalance;
    QPushButton *cmdSave;
    QPushButton *cmdREfresh;
    QPushButton *CmdOptions;
    QPushButton *cmdClose;

protected:
    bool loadVoucher(const VoucherLoad &request) override;
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    void loaded() override;
    bool maySave() override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    void afterSave(bool wasNew) override;
    void deleteEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void showSaveError(const std::exception &error) override;

    void keyPressEvent(QKeyEvent *event) override;

private:
    // The controls of one side, and the due it holds.
    struct SideControls
    {
        FeeTransferLists::Side side;
        QComboBox *semester;
        QComboBox *feeHead;
        QComboBox *dueDate;
        QLabel *period;
        // The source's amount paid; the destination's amount due.
        QLabel *amount;
        FeeTransfers::FeeTransferSide *held;
    };

    void buildControls();
    void connectSide(const SideControls &controls);
    bool openVoucherType(const VoucherLoad &request);
    void fillSemesters();
    void semesterChosen(const SideControls &controls);
    void feeHeadChosen(const SideControls &controls);
    void dueMonthChosen(const SideControls &controls);
    void clearSide(const SideControls &controls);
    void forgetDue(const SideControls &controls);
    void lockChoices(bool locked);
    void amountTyped();
    double sideAmount(const SideControls &controls) const;
    FeeTransferLists::Membership membership(const SideControls &controls) const;
    FeeTransfers::FeeTransfer transfer() const;

    vouchertypes::VoucherTypeSettings m_settings;
    FeeStudentLookup *m_lookup = nullptr;
    SideControls m_sourceControls;
    SideControls m_destControls;
    FeeTransfers::FeeTransferSide m_source;
    FeeTransfers::FeeTransferSide m_destination;
    double m_sourceBalance = 0;
    double m_destinationDue = 0;
    QString m_loadedDescription;
    // The student of the transfer as it was loaded; 0 for a new transfer.
    qint64 m_loadedStudentId = 0;
    // Every stored value of its rows as it was loaded: the save and the deletion go over the
    // document only while it is still so.
    QStringList m_loadedRows;
    // While a saved transfer is shown, the student found fills no list.
    bool m_loading = false;
};

// Registers the window under its class name, the window of voucher kind 50.
void registerFeeTransferWindow();

} // namespace tavrin::fees
