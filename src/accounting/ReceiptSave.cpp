/*
 * Takes the voucher shown in the window through its checks, into the database and back out again,
 * and also cancels or deletes a stored one. maySave and validate come first and leave their
 * results in m_postAtOnce and m_sharedReferenceAnswers; gatherEntry copies these with the fields
 * and grid lines into one VoucherEntry, which saveEntry hands to SaveVoucher. The outcome stays in
 * m_saved, from which afterSave updates the window, reports, prints and then closes or clears it.
 * Removal has its own transaction in DeleteEntry, and m_removing tells showSaveError whether a
 * failure belongs to a removal or a save.
 */
#include "frmReceipt.h"

#include "shell/AppContext.h"
#include "shell/Connections.h"
#include "shell/ErrorText.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/DataHelpers.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/Money.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "printing/PrintDocument.h"
#include "printing/TextModePrint.h"
#include "printing/frmPrintDesigner.h"
#include "printing/frmWindowsPrint.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>

namespace tavrin::accounting {

namespace {

const QRgb CheckedLineColour = qRgb(0, 255, 0);
constexpr qint64 MainCostCentre = 1;

// An amount as the grid and the labels show it, grouping commas and all; anything that is
// no number reads 0.
double amountOf(const QString &text)
{
    QString plain = text.trimmed();
    plain.remove(QLatin1Char(','));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? value : 0;
}

// The bill-wise flag the grid keeps in its hidden column: a number, or a yes/no text.
bool flagOf(const QString &text)
{
    const QString flag = text.trimmed();
    if (flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    // Text that is no whole number converts to 0, so "1" and "-1" count as set while "0", "false"
    // and an empty cell do not.
    return flag.toLongLong() != 0;
}

// The id kept in the chosen entry's item data; 0 stands for no choice, and an entry without data
// reads 0 as well.
qint64 itemId(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toLongLong();
}

// A list left without a choice takes its first entry, after "<None>" (noneId) when it has none.
void chooseFirstWhenNone(QComboBox *combo, qint64 noneId = 0)
{
    if (combo->currentIndex() >= 0)
        return;
    // The placeholder carries noneId as its data, so a later itemId returns it: MainCostCentre for
    // the cost centre list, 0 for the others.
    if (combo->count() == 0)
        combo->addItem(QStringLiteral("<None>"), noneId);
    combo->setCurrentIndex(0);
}

// The user is told first; only a database error is then passed on for a possible reopening of the
// connection, any other exception ends with the message.
void tellDeletionFailed(const std::exception &error)
{
    ui::MsgBox(QStringLiteral("Entry deletion terminated abnormally"), ui::MsgCritical);
    if (const auto *dbError = dynamic_cast<const db::DbError *>(&error))
        shell::ReopenOnConnectionError(*dbError);
}

// Reads one column of the ledger's row at the moment of the call, so a loop over the lines makes
// one lookup per line. Callers convert with toLongLong, which turns an invalid value into 0.
QVariant ledgerColumn(qint64 ledgerId, const QString &column)
{
    return shell::LookupValue(shell::CompanyConnection(), QStringLiteral("tblLedger"), db::Field::of(column),
                              db::Where().eq(QStringLiteral("LID"), ledgerId));
}

} // namespace

bool frmReceipt::SaveupdateTrans(bool blnPrint)
{
    // Save stays off while a save runs, so a second press cannot start another one, and is
    // given back on every way out: a failed save leaves the entry to be saved again.
    QPointer<QAction> save = toolButton(QStringLiteral("Save"));
    if (save)
        save->setEnabled(false);
    // afterSave reads this flag while cmdSave_Click runs, so it is set before the call and dropped
    // right after it; otherwise a later save started another way would print too.
    m_printAfterSave = blnPrint;
    const bool saved = cmdSave_Click();
    m_printAfterSave = false;
    // The save can show messages and close the window, so the pointer is tested again: QPointer
    // reads null if the action was destroyed meanwhile.
    if (save)
        save->setEnabled(true);
    return saved;
}

// Asks for the update right on a loaded voucher and the create right on a new one, but only for
// parent kinds 7 to 10. The post-at-once right never refuses the save; its answer is kept for
// gatherEntry, so this has to run before the entry is gathered for saving.
bool frmReceipt::maySave()
{
    const QString rightsKey = shell::VoucherTypeRightsKey(m_settings.VchTypeID);
    if (m_settings.ParentID >= 7 && m_settings.ParentID <= 10
        && !shell::CheckRight(m_settings.EditMode ? shell::RightUpdate : shell::RightCreate, rightsKey))
        return false;
    m_postAtOnce = shell::CheckRight(shell::RightPostAtOnce, rightsKey, true);
    return true;
}

bool frmReceipt::validate()
{
    // The cell editor is closed before any check reads the grid, since all checks and gatherEntry
    // work from the grid's cells.
    if (m_lineEditing)
        m_lineEditing->closeEditor();
    // A check that cannot read the books refuses the save, as a failed check does.
    bool refused = true;
    if (!shell::RunUserAction([this, &refused] { refused = refusedBeforeSave(); }))
        return false;
    // The questions come only after every check has passed, and a failure while collecting them
    // refuses the save as well.
    return !refused && askSharedReferences();
}

// Returns true to refuse. It is more than a test: it fills empty lists, removes incomplete lines,
// rewrites the bill-wise column and recalculates TDS, and those changes stay in the window even
// when a later check refuses. The order matters, because the per-ledger checks rely on incomplete
// lines having been removed already.
bool frmReceipt::refusedBeforeSave()
{
    chooseFirstWhenNone(cboSalesMan);

    if (m_settings.DuplicateGridEntry && !CheckDupIngrid())
        return true;

    if (!shell::RequireField(txtVchNo))
        return true;
    // A header ledger whose text was wiped is no choice, whatever the list still marks.
    if (cboLedger->currentText().trimmed().isEmpty())
        cboLedger->setCurrentIndex(-1);
    else if (!ui::ValidateComboText(cboLedger, QStringLiteral("Select The ledger from the list")))
        return true;
    if (!shell::RequireField(cboLedger))
        return true;

    double total = 0;
    // Amounts are added with their signs and the trailing row is included, so lines of 100 and
    // -100 total 0 and are refused like an empty voucher.
    for (int row = 1; row < msg->rows(); ++row)
        total += amountOf(msg->textMatrix(row, ColAmount));
    if (shell::isZeroAmount(total, vouchertypes::amountDecimals())) {
        ui::MsgBox(QStringLiteral("This is a Zero value Voucher. Please enter an amount to proceed"), ui::MsgCritical);
        msg->setFocus();
        if (m_lineEditing)
            m_lineEditing->openEditor();
        return true;
    }

    // Lines without a ledger or an amount go without a word.
    for (int row = msg->rows() - 2; row >= 1; --row) {
        // Rows are walked from the bottom up because removing one shifts those below it; going
        // down would skip the row that moves into its place. The trailing row, rows() - 1, is
        // never removed.
        bool empty = true;
        for (int col = ColLedger; col < msg->cols(); ++col)
            empty = empty && msg->textMatrix(row, col).isEmpty();
        if (empty || msg->rowData(row) == 0 || shell::isZeroAmount(amountOf(msg->textMatrix(row, ColAmount))))
            msg->removeItem(row);
    }
    // Amounts on lines without a ledger alone made the total: nothing is left to save.
    if (msg->rows() < 3) {
        // Row 0 and the trailing row are not voucher lines, so one line needs at least three rows.
        ui::MsgBox(QStringLiteral("This is a Zero value Voucher. Please enter an amount to proceed"), ui::MsgCritical);
        return true;
    }
    // The lines just removed may have held amounts, so the totals are worked out again before
    // anything else uses them.
    CalcTotal();

    for (int row = msg->rows() - 2; row >= 1; --row) {
        // The row data holds the ledger id and the cell its name. A name retyped without choosing
        // a ledger leaves the old id behind, and the voucher would be booked to a ledger other
        // than the one shown.
        if (getLedgerIDFromName(msg->textMatrix(row, ColLedger)) != msg->rowData(row)) {
            ui::MsgBox(QStringLiteral("Please Select the Ledgers Properly"), ui::MsgCritical);
            return true;
        }
    }

    int billWiseLines = 0;
    for (int row = msg->rows() - 2; row >= 1; --row) {
        const bool billWise = ledgerColumn(msg->rowData(row), QStringLiteral("blnBillWise")).toLongLong() > 0;
        // The save books a reference by the ledger's flag as it stands now.
        msg->setTextMatrix(row, ColBillWise, billWise ? QStringLiteral("1") : QStringLiteral("0"));
        if (billWise) {
            ++billWiseLines;
            // Colouring happens while counting, so when the save is refused the lines that caused
            // it are already marked.
            msg->setCellBackColor(row, ColBillRef, QColor(CheckedLineColour));
        }
    }
    if (billWiseLines > 1) {
        ui::MsgBox(QStringLiteral("YOu have selected more than 1 ledgers with billwise settlement.Save Aborted"),
                   ui::MsgExclamation);
        return true;
    }

    if (shell::globalSettings().TdsEnabled) {
        int tdsLines = 0;
        for (int row = msg->rows() - 2; row >= 1; --row) {
            if (LedgerTdsRate(shell::CompanyConnection(), msg->rowData(row)) > 0) {
                ++tdsLines;
                msg->setCellBackColor(row, ColBillRef, QColor(CheckedLineColour));
            }
        }
        if (tdsLines > 1) {
            ui::MsgBox(QStringLiteral("YOu have Entered more than 1 ledgers. Only one ledger With TDS percentage is "
                                      "allowed if TDS calculation is enabled. Save Aborted"),
                       ui::MsgExclamation);
            return true;
        }
        // GetTDSPer writes its result into the same box, so the shown amount is read first. If 50
        // was shown and 45 comes out, the save is refused with 45 now in the box; saving again
        // compares 45 with 45 and passes.
        const double shownTds = amountOf(txtTDSAmt->text());
        GetTDSPer();
        if (shell::compareAmount(amountOf(txtTDSAmt->text()), shownTds, vouchertypes::amountDecimals()) != 0) {
            ui::MsgBox(QStringLiteral("Please verify TDS calculation and Save again"), ui::MsgExclamation);
            tabMain->setCurrentIndex(4);
            return true;
        }
    }

    chooseFirstWhenNone(cboTDSLedger);
    // Without cost centres a voucher belongs to the main one, where the ledgers' opening
    // references stand too: its bill references then meet theirs.
    chooseFirstWhenNone(cboCostCentre, MainCostCentre);

    // Only a header ledger in account group 16 makes the cheque number compulsory.
    if (ledgerColumn(itemId(cboLedger), QStringLiteral("AccountGroupID")).toLongLong() == 16
        && txtChequeNo->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter cheque number to proceed."), ui::MsgInformation);
        // The tab is switched before the focus is set, because a field on a hidden page is not
        // visible and would fail the test below.
        tabMain->setCurrentIndex(2);
        if (txtChequeNo->isEnabled() && txtChequeNo->isVisible())
            txtChequeNo->setFocus();
        return true;
    }

    // The first entry stands for no student: gatherEntry takes a student only from an index above
    // 0.
    if (cboStudent->currentIndex() < 0 && cboStudent->count() > 0)
        cboStudent->setCurrentIndex(0);

    if (m_settings.VchTypeID == 0) {
        ui::MsgBox(QStringLiteral("Voucher type not identified. Please re open the window"), ui::MsgCritical);
        return true;
    }
    return false;
}

// Every question is put before the save's transaction begins, so nothing waits on the user
// while rows are written.
bool frmReceipt::askSharedReferences()
{
    // gatherEntry copies these answers into the entry, so those from an earlier, refused attempt
    // have to go before it is called below.
    m_sharedReferenceAnswers.clear();
    return shell::RunUserAction([this] {
        for (const SharedReferenceQuestion &asked :
             SharedReferenceQuestions(shell::CompanyConnection(), gatherEntry())) {
            if (asked.question.isEmpty())
                continue;
            // Only Yes assigns automatically; every other result shares the reference. Answers are
            // keyed by the reference text.
            const bool autoAssign = ui::MsgBox(asked.question, ui::MsgQuestion | ui::MsgYesNo) == ui::MsgResult::Yes;
            m_sharedReferenceAnswers.insert(asked.reference,
                                            autoAssign ? vouchertypes::mdlAccounts::SharedReferenceAnswer::AutoAssign
                                                       : vouchertypes::mdlAccounts::SharedReferenceAnswer::Share);
        }
    });
}

// Compares each line with those above it and stops at the lower one of the first pair found. With
// ledgers 5, 8, 5 in rows 1 to 3 the cursor lands on row 3. Lines without a ledger are ignored.
bool frmReceipt::CheckDupIngrid()
{
    const int lastLine = msg->rows() - 2;
    for (int later = 2; later <= lastLine; ++later) {
        const qint64 ledger = msg->rowData(later);
        if (ledger == 0)
            continue;
        for (int earlier = 1; earlier < later; ++earlier) {
            if (msg->rowData(earlier) != ledger)
                continue;
            ui::MsgBox(QStringLiteral("You addedd a ledger more than once. Please remove the duplicate entry by "
                                      "pressing Alt+Del"),
                       ui::MsgExclamation);
            msg->setFocus();
            msg->setRow(later);
            msg->setCol(ColLedger);
            if (m_lineEditing)
                m_lineEditing->openEditor();
            return false;
        }
    }
    return true;
}

// Copies the window into an entry without changing anything. Printing calls it too, on entries
// that have not passed refusedBeforeSave, so it has to cope with incomplete lines and lists
// without a choice.
VoucherEntry frmReceipt::gatherEntry() const
{
    const shell::GlobalSettings &global = shell::globalSettings();
    VoucherEntry entry;
    entry.vchTypeId = m_settings.VchTypeID;
    entry.vchType = m_settings.VchType;
    entry.parentKind = m_settings.ParentID;
    entry.editing = m_settings.EditMode;
    entry.vchId = m_vchId;
    entry.autoNum = m_storedNumber;
    // An empty or non-numeric box reads 0.
    entry.number = txtVchNo->text().trimmed().toLongLong();
    entry.proposedNumber = m_storedNumber;

    entry.date = dtpVchDate->date();
    // Anything other than "Cr", in whatever case, counts as Dr.
    entry.side = cboDrCr->currentText().compare(QLatin1String("Cr"), Qt::CaseInsensitive) == 0 ? HeaderSide::Cr
                                                                                               : HeaderSide::Dr;
    entry.headerLedgerId = itemId(cboLedger);
    for (int row = 1; row <= msg->rows() - 2; ++row) {
        VoucherLine line;
        line.ledgerId = msg->rowData(row);
        line.amount = amountOf(msg->textMatrix(row, ColAmount));
        // A save has removed such lines already, but a print of an unchecked entry can still meet
        // them.
        if (line.ledgerId == 0 || shell::isZeroAmount(line.amount))
            continue;
        line.ledgerAlias = msg->textMatrix(row, ColLedger).trimmed();
        line.billReference = msg->textMatrix(row, ColBillRef);
        line.billWise = flagOf(msg->textMatrix(row, ColBillWise));
        entry.lines.append(line);
    }

    entry.reference = txtRefNo->text();
    entry.narration = txtNarration->text();
    entry.notes = txtNotes->toPlainText();
    entry.chequeNo = txtChequeNo->text();
    entry.bankName = cboBank->currentText();
    entry.chequeStatus = cboStatus->currentText();
    entry.chequeDate = dtpChequeDate->date();
    // Repeats the fallback of refusedBeforeSave for a print made before any check has filled the
    // list.
    entry.ccid = cboCostCentre->currentIndex() < 0 ? MainCostCentre : itemId(cboCostCentre);
    entry.staffId = itemId(cboSalesMan);
    entry.studentLedgerId = cboStudent->currentIndex() > 0 ? itemId(cboStudent) : 0;

    entry.tdsLedgerId = itemId(cboTDSLedger);
    entry.tdsRate = amountOf(txtTDSPer->text());
    entry.tdsAmount = amountOf(txtTDSAmt->text());

    entry.userId = global.UserID.toLongLong();
    entry.postAtOnce = m_postAtOnce;
    entry.billWiseEnabled = global.BillWiseEnabled;
    entry.loadedSummary = m_loadedSummary;
    entry.sharedReferenceAnswers = m_sharedReferenceAnswers;
    return entry;
}

void frmReceipt::saveEntry(db::Transaction &transaction)
{
    // Cleared first so that a failure in SaveVoucher is reported as a failed save and not as a
    // deletion.
    m_removing = false;
    m_saved = SaveVoucher(transaction, gatherEntry());
}

void frmReceipt::showSaveError(const std::exception &error)
{
    // The edit window deletes through the base's door, whose failure lands here.
    if (m_removing) {
        // Reset before returning, or the next failed save would be reported as a deletion.
        m_removing = false;
        tellDeletionFailed(error);
        return;
    }
    if (const auto *refused = dynamic_cast<const VoucherRefused *>(&error)) {
        ui::MsgBox(refused->text(), ui::MsgInformation);
        return;
    }
    // Another workstation took the same number or id at the same moment: saving again takes
    // the next free ones.
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    if (dbError && dbError->kind() == db::ErrorKind::UniqueViolation) {
        ui::MsgBox(shell::ErrorText(error) + QLatin1Char('\n')
                       + QStringLiteral("Database server is busy. Please save again to  proceed"),
                   ui::MsgInformation);
        return;
    }
    RecordWindow::showSaveError(error);
}

void frmReceipt::afterSave(bool)
{
    // What the voucher was stored under is what it prints with.
    txtVchNo->setText(QString::number(m_saved.number));
    // From here the window stands for the stored voucher, so gatherEntry gives the print the
    // stored id and number.
    m_vchId = m_saved.vchId;
    m_storedNumber = m_saved.autoNum;

    if (m_saved.optional)
        ui::MsgBox(QStringLiteral("The voucher is associated with cheque payment. Presently it does not reflect in "
                                  "books of accounts, because the status of cheque you have provided is : ")
                       + cboStatus->currentText(),
                   ui::MsgInformation);

    if (m_saved.reconciliationsCleared > 0)
        ui::MsgBox(ReconciliationsClearedText(m_saved.reconciliationsCleared), ui::MsgExclamation);

    bool printed = false;
    if (m_printAfterSave && shell::CheckRight(shell::RightPrint, shell::VoucherTypeRightsKey(m_settings.VchTypeID))
        && (m_settings.ShowPreview || m_settings.PrintImmediately)) {
        // Printing reads the window's fields and grid, so it has to come before clearItem empties
        // them or close ends the window.
        PrintVoucher();
        printed = true;
    }

    if (m_settings.EditMode) {
        close();
        return;
    }
    clearItem();
    reloadAsNew();
    if (printed && m_settings.ShowPreview)
        bringPrintWindowToFront();
}

void frmReceipt::bringPrintWindowToFront()
{
    // No choice, or item data of 0, counts as a Windows scheme.
    const bool windowsScheme = cboInvScheme->currentIndex() < 0 || cboInvScheme->currentData().toLongLong() == 0;
    QWidget *printWindow = windowsScheme ? static_cast<QWidget *>(printing::WindowsPrintWindow())
                                         : static_cast<QWidget *>(printing::TextModePrintWindow());
    if (!printWindow || !printWindow->isVisible())
        return;
    // Inside the main window the frame is what comes forward: raising the window itself
    // would leave this one active over it.
    if (shell::frmMDIMain *main = shell::MainWindow();
        main && qobject_cast<QMdiSubWindow *>(printWindow->parentWidget())) {
        main->AddChild(printWindow);
        return;
    }
    printWindow->raise();
    printWindow->activateWindow();
}

// A missing right leaves the window open; in every other case it closes, even when the user
// answers No.
void frmReceipt::CancelDeleteTrans(bool blnCancelOnly)
{
    if (!shell::CheckRight(blnCancelOnly ? shell::RightCancel : shell::RightDelete,
                           shell::VoucherTypeRightsKey(m_settings.VchTypeID)))
        return;
    if (!m_settings.EditMode) {
        ui::MsgBox(QStringLiteral("Select the entry at edit mode and try to delete"), ui::MsgCritical);
        close();
        return;
    }
    const QString question = blnCancelOnly ? QStringLiteral("Are you sure to Cancel this entry")
                                           : QStringLiteral("Are you sure to delete this entry");
    if (ui::MsgBox(question, ui::MsgQuestion | ui::MsgYesNo) == ui::MsgResult::Yes)
        DeleteEntry(m_vchId, blnCancelOnly);
    close();
}

// The id passed in is not used: the voucher removed is the one loaded, m_vchId. Returns true only
// after the commit.
bool frmReceipt::DeleteEntry(qint64, bool blnCancelOnly)
{
    // Only a stored voucher loaded in the window can be removed; nothing else is said to be.
    if (!m_settings.EditMode || m_vchId == 0)
        return false;
    // deleteEntry receives nothing but the transaction, so the choice between cancel and delete
    // reaches it through this member.
    m_cancelOnly = blnCancelOnly;
    try {
        // The transaction is local to the try block, so it is destroyed before the handler runs
        // and tellDeletionFailed may reopen the connection.
        db::Transaction transaction(shell::CompanyConnection());
        deleteEntry(transaction);
        transaction.commit();
    } catch (const std::exception &error) {
        m_removing = false;
        tellDeletionFailed(error);
        return false;
    }
    m_removing = false;
    close();
    return true;
}

void frmReceipt::deleteEntry(db::Transaction &transaction)
{
    // Set before RemoveVoucher so that an exception from it finds the flag in place when
    // showSaveError handles it.
    m_removing = true;
    RemoveVoucher(transaction, m_cancelOnly ? VoucherRemoval::Cancel : VoucherRemoval::Delete, m_settings.VchTypeID,
                  m_settings.VchType, m_vchId, txtVchNo->text().trimmed().toLongLong(), m_loadedSummary);
}

} // namespace tavrin::accounting
