/*
 * Opens the receipt window for a voucher type and fills it, either blank for a new receipt or from
 * a stored one. loadVoucher goes through openVoucherType, which takes the settings and fills the
 * lists before it branches on the edit mode. newEntry and loadEntry then put the window into one
 * state or the other: both set m_vchId, m_loadedState and m_cancelled, which saving and cancelling
 * read later. Fee lines live in the grid as cell text plus an id per row, and the save reads them
 * back from there.
 */
#include "frmFeesReceipt.h"

#include "FeeStudentLookup.h"
#include "FeeVoucherType.h"
#include "FeesReceiptRead.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/VoucherTypeRows.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/Employees.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>

namespace tavrin::fees {

namespace {

// These texts also carry state: DeleteEntry and cmdCancel_Click compare the button's text with
// their own copies in frmFeesReceiptSave.cpp to choose between cancelling and deleting. Change
// both copies together.
const QString CancelCaption = QStringLiteral("Cancel [F7]");
const QString DeleteCaption = QStringLiteral("Delete [F7]");

// A stored status is found again by its text, and validate compares the chosen text with
// ChequeCollected, so rewording an entry affects receipts already stored. The first entry is the
// default for a new receipt.
const QStringList ChequeStatuses{QStringLiteral("<UNKNOWN>"),  QStringLiteral("Collected"),
                                 QStringLiteral("Discounted"), QStringLiteral("ReSubmitted"),
                                 QStringLiteral("Holding"),    QStringLiteral("Presented to Bank"),
                                 QStringLiteral("Bounced")};

// Signals stay blocked while the list is rebuilt, so no handler runs on a half-filled combo. It
// ends on the first entry, or on -1 when the list is empty.
void fillList(QComboBox *combo, const QList<shell::PickEntry> &entries)
{
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const shell::PickEntry &entry : entries)
        combo->addItem(entry.text, entry.id);
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

} // namespace

// Turns an exception from opening the voucher type into a message and false, so callers need only
// look at the result.
bool frmFeesReceipt::loadVoucher(const VoucherLoad &request)
{
    try {
        return openVoucherType(request);
    } catch (const std::exception &error) {
        shell::ShowUserError(error, ui::MsgInformation);
        return false;
    }
}

bool frmFeesReceipt::openVoucherType(const VoucherLoad &request)
{
    db::Connection &company = shell::CompanyConnection();
    // Dropped before anything can fail, so that no description of an earlier receipt stays behind
    // if the opening stops early.
    m_loadedDescription.clear();
    const QString rightsKey = TakeVoucherType(company, request, m_settings);
    if (!openForVoucherType(m_settings.VchType, rightsKey, dtpVchDate))
        return false;

    // The dues are limited to the voucher type's cost centres; the receipt keeps their text.
    m_primaryCostCentres = m_settings.PrimaryCCIDs.ids;
    m_primaryCostCentresText = FeesReceiptRead::PrimaryCostCentresText(company, m_settings.VchTypeID);
    fillLists();
    {
        const QSignalBlocker quiet(cboStatus);
        cboStatus->clear();
        cboStatus->addItems(ChequeStatuses);
        cboStatus->setCurrentIndex(0);
    }
    // The refill above ran with signals blocked, so the handling of the status has to be called by
    // hand.
    statusChosen();
    // The number is locked by default; loadEntry unlocks it once a stored receipt is shown.
    txtRecieptNo->setEnabled(false);
    m_lookup->setEditMode(request.editMode);
    if (!request.editMode) {
        startNewEntry();
        return true;
    }
    return RecordWindow::LoadWindow(request.refID, true);
}

void frmFeesReceipt::fillLists()
{
    db::Connection &company = shell::CompanyConnection();
    fillList(cboLedger, FeesReceiptRead::LedgerAliasList(company));
    fillList(cboStaff, vouchertypes::Employees::StaffCodeList(company));
    // fillList leaves the first bank selected. newEntry moves the choice to -1, so that validate
    // can tell when no bank was picked for a collected cheque.
    fillList(cboCollectedBank, FeesReceiptRead::CollectingBankList(company));
}

void frmFeesReceipt::clearEntry()
{
    newEntry();
}

// Clears the window in separate steps under m_loading, then sets the buttons and focus for an
// unsaved receipt. The scope guard resets m_loading on every way out, and only after mopChosen,
// statusChosen and loaded have run.
void frmFeesReceipt::newEntry()
{
    const QDate today = shell::globalSettings().WorkingDate;
    // Each step on its own: one that fails is told and the rest still clear the window.
    const auto step = [](const std::function<void()> &work) { shell::RunUserAction(work, ui::MsgInformation); };
    m_loading = true;
    const auto loadingDone = qScopeGuard([this] { m_loading = false; });
    step([this] {
        resetGrid();
        m_creator.clear();
    });
    step([this] {
        // This number is only a proposal. The save returns the number it really used, and
        // afterSave writes that one into the box.
        txtRecieptNo->setText(
            QString::number(FeesReceiptRead::ProposedReceiptNumber(shell::CompanyConnection(), m_settings.VchTypeID)));
    });
    step([this] {
        if (cboMOP->count() > 0)
            cboMOP->setCurrentIndex(0);
        tabMain->setCurrentIndex(0);
        txtfloat->clear();
        txtAddress->clear();
        txtBillAmt->clear();
        txtBillAmt->setToolTip(QString());
        lblDiscount->clear();
        // The label carries the outstanding sum as a plain number in a property beside its text,
        // so both have to be cleared. loadEntry fills the same property.
        lblDiscount->setProperty("outstanding", 0.0);
        m_cancelled = false;
    });
    step([this, today] {
        // Refresh turns an edited receipt's window into a new receipt: only current students then.
        m_settings.EditMode = false;
        m_lookup->setEditMode(false);
        m_lookup->clear();
        m_loadedStudentId = 0;
        // Zero means that no stored receipt is shown; DeleteEntry refuses to remove anything under
        // that id.
        m_vchId = 0;
        m_loadedState.reset();
        dtpdate->setDate(today);
        dtpVchDate->setDate(today);
        txtRecieptNo->setEnabled(false);
    });
    step([this] {
        if (cboStaff->count() > 0)
            cboStaff->setCurrentIndex(0);
        if (cboLedger->count() > 0)
            cboLedger->setCurrentIndex(0);
        StudentClassID = 0;
    });
    step([this, today] {
        txtNarration->clear();
        txtChequeNo->clear();
        cboBank->setEditText(QString());
        if (cboStatus->count() > 0)
            cboStatus->setCurrentIndex(0);
        txtNotes->clear();
        dtpChequeDate->setDate(today);
        dtpCollectedDate->setDate(today);
        cboCollectedBank->setCurrentIndex(-1);
    });
    cmdSave->setEnabled(true);
    // Nothing is stored yet, so there is nothing to print or cancel. The caption goes back to
    // Cancel because a cancelled receipt shown before may have left it on Delete.
    cmdPrint->setEnabled(false);
    cmdCancel->setEnabled(false);
    cmdCancel->setText(CancelCaption);
    // Qt signals an index change only when the index really changes, so a combo already on its
    // first entry would not trigger these two.
    mopChosen();
    statusChosen();
    loaded();
}

void frmFeesReceipt::loaded()
{
    // After newEntry the number is locked and the focus goes to the date; with an unlocked number
    // it goes there first. A window not yet visible gets no focus.
    QWidget *first = txtRecieptNo->isEnabled() ? static_cast<QWidget *>(txtRecieptNo) : dtpdate;
    if (first->isEnabled() && first->isVisible())
        first->setFocus();
}

// Reads the receipt before touching any widget, so a failed read leaves the window as it was and
// returns false.
bool frmFeesReceipt::loadEntry(qint64 refID)
{
    db::Connection &company = shell::CompanyConnection();
    const std::optional<FeesReceiptRead::StoredReceipt> stored = FeesReceiptRead::ReadFeesReceipt(company, refID);
    if (!stored) {
        ui::MsgBox(QStringLiteral("The voucher could not be loaded correctly. Please try again."), ui::MsgCritical);
        return false;
    }
    m_loading = true;
    const auto loadingDone = qScopeGuard([this] { m_loading = false; });
    // A cell still being edited belongs to the old lines. It is discarded here, whereas validate
    // closes the editor before it reads the grid.
    m_editing->cancelEditor();
    const FeesReceiptEntry &entry = stored->entry;
    const QString mask = vouchertypes::companyAmountMask();
    const auto amount = [&mask](double value) { return shell::formatWithMask(value, mask); };
    // Fifteen significant digits keep more than the company's mask may show, yet hide binary
    // noise: 0.1 + 0.2 is written as 0.3.
    const auto number = [](double value) { return QString::number(value, 'g', 15); };

    m_creator = entry.creator;
    m_vchId = entry.vchId;
    m_loadedState = entry.loaded;
    m_loadedStudentId = entry.studentId;
    m_lookup->show({.studentId = entry.studentId,
                    .admissionNo = entry.admissionNo,
                    .studentName = stored->studentName,
                    .address = stored->address,
                    .ledgerId = stored->studentLedgerId,
                    .classId = entry.classId,
                    .className = entry.className,
                    .division = entry.division,
                    .semesterId = entry.semesterId,
                    .semester = stored->semester});
    txtRecieptNo->setText(QString::number(entry.vchNo));
    txtRecieptNo->setEnabled(true);
    dtpdate->setDate(entry.feesDate);
    dtpVchDate->setDate(entry.vchDate);
    txtAddress->setText(stored->address);
    shell::SelectByItemData(cboStaff, entry.staffId);
    // A mode of payment missing from the list gives -1, which validate and gatherEntry treat as an
    // empty mode, so such a receipt cannot be saved until one is chosen.
    cboMOP->setCurrentIndex(cboMOP->findText(entry.mop));
    shell::SelectByItemData(cboLedger, entry.otherLedgerId);
    if (entry.classId > 0)
        StudentClassID = entry.classId;

    txtNarration->setText(entry.narration);
    txtChequeNo->setText(entry.chequeNo);
    cboBank->setEditText(entry.bankName);
    if (!entry.chequeStatus.isEmpty())
        cboStatus->setCurrentIndex(cboStatus->findText(entry.chequeStatus));
    txtNotes->setText(entry.notes);
    if (entry.chequeDate.isValid())
        dtpChequeDate->setDate(entry.chequeDate);
    if (entry.collectedDate.isValid())
        dtpCollectedDate->setDate(entry.collectedDate);
    if (!shell::SelectByItemData(cboCollectedBank, entry.collectedBank))
        cboCollectedBank->setCurrentIndex(-1);
    mopChosen();
    statusChosen();

    cmdPrint->setEnabled(true);
    cmdSave->setEnabled(true);
    cmdCancel->setEnabled(true);
    cmdCancel->setText(CancelCaption);
    m_cancelled = false;
    // A cancelled receipt can be neither saved nor printed. The cancel button turns into Delete
    // for a user with the delete right and stays disabled for others. m_cancelled keeps saveEnded
    // from enabling the save again.
    if (stored->cancelled) {
        ui::MsgBox(QStringLiteral("It is a cancelled receipt."), ui::MsgCritical);
        cmdCancel->setEnabled(false);
        if (shell::CheckRight(shell::RightDelete, shell::VoucherTypeRightsKey(m_settings.VchTypeID))) {
            cmdCancel->setEnabled(true);
            cmdCancel->setText(DeleteCaption);
        }
        cmdSave->setEnabled(false);
        cmdPrint->setEnabled(false);
        m_cancelled = true;
    }

    resetGrid();
    const QSignalBlocker quiet(msg);
    // Two rows are added for the header and a blank row at the end: three lines give five rows,
    // with the header in row 0, the lines in rows 1 to 3 and the blank in row 4.
    msg->setRows(int(entry.lines.size()) + 2);
    double outstanding = 0;
    double printed = 0;
    for (int i = 0; i < entry.lines.size(); ++i) {
        const FeesReceiptLine &line = entry.lines.at(i);
        const int row = i + 1;
        // The fee id sits beside the row, not in a cell. lineRows skips rows whose id is below 1.
        msg->setRowData(row, line.feesId);
        // The position in this array is the column number, so the order must match the Col
        // constants with which gatherEntry reads the cells back. A column added or moved there has
        // to change here too.
        const QString cells[ColumnCount] = {
            QString::number(row),
            line.feesName,
            line.period,
            line.dueDate,
            amount(line.fine),
            amount(line.discount),
            number(line.concession),
            number(line.fees),
            number(line.feesPayable),
            amount(line.finePaid),
            amount(line.amount),
            amount(stored->lineBalances.at(i)),
            line.showInPrint ? QStringLiteral("1") : QStringLiteral("0"),
            QString::number(line.ledgerId),
            QString::number(line.fsId),
            QString::number(line.fjId),
            QString::number(line.ccId),
            number(line.concessionPer),
            QString::number(line.concessionId),
            QString(),
            shell::DateText(line.feesDueDate),
            QString::number(line.classId),
            QString::number(line.semesterId),
            shell::DateText(line.feesDate),
            QString::number(line.fjVchtypeId),
            QString::number(line.fineFsId),
            number(line.actualFee),
        };
        for (int col = 0; col < ColumnCount; ++col)
            msg->setTextMatrix(row, col, cells[col]);
        // Adds what the fee falls short of the actual fee: an actual fee of 1000 against fees of
        // 800 adds 200. Amounts that compare as equal add nothing, which keeps rounding residue
        // out of the sum.
        if (shell::compareAmount(line.actualFee, line.fees) != 0)
            outstanding += line.actualFee - line.fees;
        if (line.showInPrint)
            printed += line.amount;
    }
    // The closing blank row gets id 0, so it is not gathered as a fee line.
    msg->setRowData(msg->rows() - 1, 0);
    layOutGrid();

    lblDiscount->setText(amount(stored->totDiscount));
    lblDiscount->setProperty("outstanding", shell::roundAmount(outstanding));
    txtBillAmt->setText(amount(stored->totalAmount));
    // The tooltip totals just the lines marked for print, so it can be lower than the receipt's
    // total in the box.
    txtBillAmt->setToolTip(amount(shell::roundAmount(printed)));
    // The old data of the edit's or the cancellation's audit row, in the form the save writes.
    m_loadedDescription = FeesReceiptDescription(entry, entry.vchNo);
    return true;
}

} // namespace tavrin::fees
