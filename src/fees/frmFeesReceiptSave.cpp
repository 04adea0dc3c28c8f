/*
 * Checks, saves, cancels and deletes the receipt shown in the window. A save passes validate, then
 * saveEntry gathers the widgets and grid into one entry and writes it in the given transaction;
 * afterSave prints, and then closes the window or starts the next receipt. Removal comes in
 * through DeleteEntry, which opens its own transaction, or deleteEntry, which works in the
 * caller's. Errors of both kinds end in showSaveError, where m_removing tells a failed removal
 * from a failed save. validate disables the save button, and saveEnded gives it back.
 */
#include "frmFeesReceipt.h"

#include "FeeStudentLookup.h"
#include "FeesReceiptAmounts.h"

#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/helpers/FieldValues.h"
#include "shell/ErrorText.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/UserError.h"
#include "students/FeeLink.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>

namespace tavrin::fees {

namespace {

// Compared with the button's text to decide what F7 does, so both must equal the captions that
// frmFeesReceiptLoad.cpp puts on the button.
const QString DeleteCaption = QStringLiteral("Delete [F7]");
const QString CancelCaption = QStringLiteral("Cancel [F7]");
const QString ReferenceOnlyText = QStringLiteral(
    "This receipt cannot be cancelled. This is only for reference purpose.");
const QString UnspecifiedText = QStringLiteral("Unspecified error. Save aborted.");

// A right refused inside the edit window's delete: the rights check has told the user.
class RemovalRefused : public std::runtime_error
{
public:
    RemovalRefused() : std::runtime_error("removal refused") {}
};

// The dates the grid holds, in the display form; the fees date for a cell that holds none.
QDate cellDate(const QString &text, const QDate &fallback)
{
    // The C locale keeps month names English whatever the workstation's language: 05-Mar-2024
    // parses everywhere. Empty or malformed text gives an invalid date and so the fallback.
    const QDate date = QLocale::c().toDate(text.trimmed(), QStringLiteral("dd-MMM-yyyy"));
    return date.isValid() ? date : fallback;
}

qint64 cellId(const QString &text)
{
    return qint64(CellNumber(text));
}

} // namespace

// ---- Checks ---------------------------------------------------------------------------------------

bool frmFeesReceipt::maySave()
{
    trace(QStringLiteral("\r\nSave procedure started\r\n"));
    return RecordWindow::maySave();
}

// Runs the checks in order and stops at the first that fails, with the focus on the field to
// correct where there is one. Success leaves the save button disabled, so the way out of a save
// has to pass through saveEnded.
bool frmFeesReceipt::validate()
{
    // Closed first, so that the checks and the later gathering do not run with a cell editor still
    // open.
    m_editing->closeEditor();
    const auto refuse = [this](const QString &text, QWidget *focus, bool chequeTab = false) {
        ui::MsgBox(text, ui::MsgInformation);
        // The tab has to change before the focus test, because a field on a hidden tab is not
        // visible and would be passed over.
        if (chequeTab)
            tabMain->setCurrentIndex(1);
        if (focus && focus->isEnabled() && focus->isVisible())
            focus->setFocus();
        return false;
    };
    // No selection is treated as an empty mode. The comparisons below then simply do not match,
    // and the check for an empty mode further down refuses the save.
    const QString mop = cboMOP->currentIndex() >= 0 ? cboMOP->currentText() : QString();
    if (CellNumber(txtRecieptNo->text()) == 0)
        return refuse(QStringLiteral("Please enter Voucher No."), txtRecieptNo);
    if (m_lookup->student().studentId <= 0)
        return refuse(QStringLiteral("Please Select Student to Continue"), nullptr);
    if (cboStaff->currentIndex() < 0)
        return refuse(QStringLiteral("Please select a staff to continue."), cboStaff);
    // A cheque number with another mode of payment is allowed, but only after the user confirms
    // it. Any answer but Yes ends the save without a further message.
    if (!txtChequeNo->text().trimmed().isEmpty() && mop != QLatin1String(MopCheque)
        && ui::MsgBox(QStringLiteral("You have entered cheque details and mop is cash. Are you sure to save the "
                                     "receipt as cash received."),
                      ui::MsgYesNo | ui::MsgInformation)
            != ui::MsgResult::Yes)
        return false;
    if (mop == QLatin1String(MopOthers) && cboLedger->currentIndex() < 0)
        return refuse(QStringLiteral("Please select a ledger to continue."), cboLedger);
    bool anyLine = false;
    for (int row = 1; row < msg->rows() && !anyLine; ++row)
        anyLine = !msg->textMatrix(row, ColFeesName).trimmed().isEmpty();
    if (!anyLine) {
        ui::MsgBox(QStringLiteral("Please enter Fees  details"), ui::MsgInformation);
        if (msg->rows() > 1)
            msg->setRowCol(1, ColFeesName);
        return false;
    }
    if (mop.isEmpty())
        return refuse(QStringLiteral("Please select an mop to continue."), cboMOP);
    if (mop == QLatin1String(MopCheque)) {
        if (txtChequeNo->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Please enter cheque number to continue."), txtChequeNo, true);
        // A collected cheque needs a collection date on or after both other dates. With a voucher
        // of 5 March and a cheque of 10 March, 8 March is refused and 10 March passes.
        if (cboStatus->currentText() == QLatin1String(ChequeCollected)) {
            if (dtpCollectedDate->date() < dtpVchDate->date() || dtpCollectedDate->date() < dtpChequeDate->date())
                return refuse(QStringLiteral("Collected date is less than cheque date or voucher date. Please correct "
                                             "the date and try again."),
                              cboStatus, true);
            if (cboCollectedBank->currentIndex() < 0)
                return refuse(QStringLiteral("Please select a bank to continue."), cboCollectedBank, true);
        }
    }
    trace(QStringLiteral("Validating controls completed successfully.\r\n"));
    // One save at a time: F5 saves only while the button is enabled.
    cmdSave->setEnabled(false);
    return true;
}

// ---- The receipt as the window holds it -----------------------------------------------------------

QList<int> frmFeesReceipt::lineRows() const
{
    // A row counts as a fee line when it has both an id of at least 1 and a fee name, which leaves
    // out the blank closing row. The order is that of entry.lines, so an index into the entry is
    // also an index into this list.
    QList<int> rows;
    for (int row = 1; row < msg->rows(); ++row)
        if (msg->rowData(row) >= 1 && !msg->textMatrix(row, ColFeesName).trimmed().isEmpty())
            rows.append(row);
    return rows;
}

// Builds the entry from what the window shows and changes nothing. The save and the print both use
// it, so they work on the same values.
FeesReceiptEntry frmFeesReceipt::gatherEntry() const
{
    const FeeStudent &student = m_lookup->student();
    const QString mop = cboMOP->currentIndex() >= 0 ? cboMOP->currentText() : QString();
    FeesReceiptEntry entry;
    entry.vchTypeId = m_settings.VchTypeID;
    entry.vchType = m_settings.VchType;
    entry.editMode = EditMode();
    entry.vchId = m_vchId;
    entry.vchNo = qint64(CellNumber(txtRecieptNo->text()));
    entry.accountsOnly = gblnVoucherInsertOnly;
    entry.creator = m_creator;
    entry.feesDate = dtpdate->date();
    entry.vchDate = dtpVchDate->date();
    entry.studentId = student.studentId;
    entry.admissionNo = txtAdmissionNo->text();
    entry.classId = student.classId;
    entry.className = txtClass->text();
    entry.division = student.division;
    entry.semesterId = student.semesterId;
    entry.staffId = shell::ChosenId(cboStaff);
    entry.mop = mop;
    // The ledger combo may hold a selection left over from its default, so its id is taken only
    // when the mode is the one for other ledgers; otherwise 0 is stored.
    entry.otherLedgerId = mop == QLatin1String(MopOthers) ? shell::ChosenId(cboLedger) : 0;
    entry.chequeNo = txtChequeNo->text();
    entry.bankName = cboBank->currentText();
    entry.chequeStatus = cboStatus->currentText();
    entry.notes = txtNotes->text();
    entry.chequeDate = dtpChequeDate->date();
    entry.collectedDate = dtpCollectedDate->date();
    entry.collectedBank = shell::ChosenId(cboCollectedBank);
    entry.narration = txtNarration->text();
    entry.primaryCostCentres = m_primaryCostCentresText;
    entry.loadedDescription = m_loadedDescription;
    // The state read at loading goes along only for an edit; a new receipt has no earlier state to
    // hand over.
    if (entry.editMode)
        entry.loaded = m_loadedState;
    const auto text = [this](int row, int col) { return msg->textMatrix(row, col); };
    for (int row : lineRows()) {
        FeesReceiptLine line;
        line.feesId = msg->rowData(row);
        line.feesName = text(row, ColFeesName);
        line.period = text(row, ColPeriod);
        line.dueDate = text(row, ColDueDate);
        line.fine = CellNumber(text(row, ColFine));
        line.discount = CellNumber(text(row, ColDiscount));
        line.concession = CellNumber(text(row, ColConcession));
        line.fees = CellNumber(text(row, ColFees));
        line.feesPayable = CellNumber(text(row, ColFeesPayable));
        line.finePaid = CellNumber(text(row, ColFinePaid));
        line.amount = CellNumber(text(row, ColAmount));
        // loadEntry writes this flag as 1 or 0, and a number above zero reads as set.
        line.showInPrint = CellNumber(text(row, ColShowInPrint)) > 0;
        line.ledgerId = cellId(text(row, ColLedger));
        line.fsId = cellId(text(row, ColFsId));
        line.fjId = cellId(text(row, ColFjId));
        line.ccId = cellId(text(row, ColCostCentre));
        line.concessionPer = CellNumber(text(row, ColConcessionPer));
        line.concessionId = cellId(text(row, ColConcessionId));
        // A line without a readable date takes the receipt's fees date, which is why
        // entry.feesDate is filled before this loop.
        line.feesDueDate = cellDate(text(row, ColFeesDueDate), entry.feesDate);
        line.classId = cellId(text(row, ColClass));
        line.semesterId = cellId(text(row, ColSemester));
        line.feesDate = cellDate(text(row, ColFeesDate), entry.feesDate);
        line.fjVchtypeId = cellId(text(row, ColFjVchtype));
        line.fineFsId = cellId(text(row, ColFineFsId));
        line.actualFee = CellNumber(text(row, ColActualFee));
        entry.lines.append(line);
    }
    return entry;
}

FeesReceiptPrintSource frmFeesReceipt::printSource() const
{
    // Taken from the widgets and not read again from the database, so it has to be called while
    // the receipt is still on show.
    return {.entry = gatherEntry(),
            .caption = windowTitle(),
            .studentName = txtStudentName->text(),
            .semester = txtSemester->text(),
            .staff = cboStaff->currentText()};
}

// ---- The save -------------------------------------------------------------------------------------

void frmFeesReceipt::saveEntry(db::Transaction &transaction)
{
    // Totals are worked out again before gathering, so that the entry is built after the last
    // change to the grid.
    RecalcReceiptTotals();
    // An earlier removal may have left the flag set; a failure from here on must be reported as a
    // failed save.
    m_removing = false;
    const SavedFeesReceipt saved = SaveFeesReceipt(transaction, gatherEntry(), m_trace);
    // Kept aside and not shown yet: the number goes into the box in afterSave, when the save has
    // gone through.
    m_savedNumber = saved.vchNo;
    setRecordId(saved.vchId);
}

// The save writes the receipt's audit row inside its transaction.
void frmFeesReceipt::auditSave(db::Transaction &, bool) {}

void frmFeesReceipt::saveEnded()
{
    // A cancelled receipt must stay unsavable, so the button comes back only when m_cancelled is
    // false.
    cmdSave->setEnabled(!m_cancelled);
}

// The order matters. The final number goes into the box first, because the print reads it from
// there; printing comes before the window is closed or cleared, because both would take the
// receipt away from it.
void frmFeesReceipt::afterSave(bool wasNew)
{
    trace(QStringLiteral("Save committed\r\n"));
    trace(QStringLiteral("User log entered\r\n"));
    if (wasNew)
        txtRecieptNo->setText(QString::number(m_savedNumber));
    printAfterSave(wasNew);
    saveEnded();
    // An edit window has done its work and closes, while a new entry goes on with an empty receipt
    // for the next student.
    if (!wasNew) {
        m_loadedDescription.clear();
        trace(QStringLiteral("Receipt window closed as this was opened for editing.\r\n"));
        close();
        return;
    }
    startNewEntry();
    trace(QStringLiteral("Loadwindow and newentry called as this was in new mode. Save completed\r\n"));
}

QWidget *frmFeesReceipt::keyField() const
{
    return txtRecieptNo;
}

// Picks the message by the kind of error, from the most specific to the general. The removal flag
// is copied and cleared first, so that it cannot colour the report of a later save.
void frmFeesReceipt::showSaveError(const std::exception &error)
{
    const bool removing = m_removing;
    m_removing = false;
    saveEnded();
    // The user has already been told about the missing right, so a second message would only
    // repeat it.
    if (dynamic_cast<const RemovalRefused *>(&error))
        return;
    if (const auto *refused = dynamic_cast<const students::FeesPostingRefused *>(&error)) {
        // The refusal's own reason comes first when it has one; the general message follows in
        // either case.
        if (!refused->text().isEmpty())
            ui::MsgBox(refused->text(), ui::MsgCritical);
        ui::MsgBox(UnspecifiedText, ui::MsgInformation);
        return;
    }
    // Must stand before the save's own cases, whose texts speak of an aborted save or invalid fee
    // details and would mislead after a failed cancellation.
    if (removing) {
        shell::ShowUserError(error, ui::MsgInformation);
        return;
    }
    if (const auto *refused = dynamic_cast<const FeesReceiptRefused *>(&error)) {
        ui::MsgBox(refused->text(), ui::MsgInformation);
        const QList<int> rows = lineRows();
        if (refused->line() >= 0 && refused->line() < rows.size())
            msg->setRow(rows.at(refused->line()));
        return;
    }
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    if (dbError && dbError->kind() == db::ErrorKind::UniqueViolation) {
        // Another workstation took the number between the proposal and the save.
        ui::MsgBox(QStringLiteral("Unexpected Error occured.Save aborted"), ui::MsgCritical);
        trace(QStringLiteral("Save aborted due to duplication of vchtypeid\r\n"));
        return;
    }
    ui::MsgBox(shell::ErrorText(error) + QStringLiteral("Invalid Fees Details."), ui::MsgCritical);
}

// ---- Cancelling and deleting ----------------------------------------------------------------------

StoredFeesReceipt frmFeesReceipt::storedReceipt() const
{
    return {.vchTypeId = m_settings.VchTypeID,
            .vchType = m_settings.VchType,
            .vchId = m_vchId,
            .vchNo = txtRecieptNo->text(),
            .loadedDescription = m_loadedDescription,
            .loaded = m_loadedState};
}

// Cancels or deletes the receipt in a transaction of its own, after checking the right and asking
// the user. True means the removal was committed and the window told to close; every refusal or
// failure gives false.
bool frmFeesReceipt::DeleteEntry(bool blnCancelOnly)
{
    // Receipts with a negative id are for reference only and are turned away before any right is
    // checked.
    if (m_vchId < 0) {
        ui::MsgBox(ReferenceOnlyText, ui::MsgInformation);
        return false;
    }
    if (!EditMode())
        return false;
    // Resetting the caption forces the cancel branch, because the next step reads the choice from
    // the button's text.
    if (blnCancelOnly)
        cmdCancel->setText(CancelCaption);
    const bool deleting = cmdCancel->text() == DeleteCaption;
    if (!shell::CheckRight(deleting ? shell::RightDelete : shell::RightCancel,
                           shell::VoucherTypeRightsKey(m_settings.VchTypeID))) {
        close();
        return false;
    }
    if (ui::MsgBox(QStringLiteral("Are You Sure to ") + (deleting ? QStringLiteral("Delete") : QStringLiteral("Cancel"))
                       + QStringLiteral(" this FeesReceipt."),
                   ui::MsgYesNo | ui::MsgQuestion)
        != ui::MsgResult::Yes)
        return false;
    // Edit mode with id 0 means the receipt was never properly loaded, so there is no record to
    // remove; the window closes so that it can be opened again.
    if (m_vchId == 0) {
        ui::MsgBox(
            QStringLiteral("The voucher could not be loaded correctly. Please try again by re-loading the voucher."),
            ui::MsgCritical);
        close();
        return false;
    }
    try {
        db::Transaction transaction(shell::CompanyConnection());
        RemoveFeesReceipt(transaction, deleting ? FeesReceiptRemoval::Delete : FeesReceiptRemoval::Cancel,
                          storedReceipt());
        // The commit is the last step in the block, so an exception from the removal skips it and
        // goes to the error report.
        transaction.commit();
    } catch (const std::exception &error) {
        // Set just before the report, so that showSaveError words it as a removal; it clears the
        // flag again itself.
        m_removing = true;
        showSaveError(error);
        return false;
    }
    close();
    return true;
}

void frmFeesReceipt::cmdCancel_Click()
{
    // The caption decides: Cancel [F7] passes true and cancels, while Delete [F7] passes false,
    // which leaves the caption alone and deletes.
    DeleteEntry(cmdCancel->text() != DeleteCaption);
}

// The edit window's delete, after its own question and the right to delete: a receipt still in
// the books is cancelled (with the right to cancel), one cancelled already is deleted.
void frmFeesReceipt::deleteEntry(db::Transaction &transaction)
{
    // Set before the first throw, so that even a refusal below is reported as a removal.
    m_removing = true;
    if (m_vchId < 0)
        throw shell::UserError(ReferenceOnlyText, ui::MsgInformation);
    // The right to cancel is asked only for a receipt still in the books, since one already
    // cancelled is deleted instead.
    if (!m_cancelled && !shell::CheckRight(shell::RightCancel, shell::VoucherTypeRightsKey(m_settings.VchTypeID)))
        throw RemovalRefused();
    // Works in the caller's transaction and leaves the commit to it, unlike DeleteEntry.
    RemoveFeesReceipt(transaction, m_cancelled ? FeesReceiptRemoval::Delete : FeesReceiptRemoval::Cancel,
                      storedReceipt());
}

} // namespace tavrin::fees
