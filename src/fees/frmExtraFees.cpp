/*
 * Enters, changes and deletes the voucher that charges extra fees to one student. loadVoucher
 * takes the settings of the voucher type and fills the lists, then either starts a new entry or
 * has the record window load a stored one. Each grid line keeps the id of its fee head as row
 * data, set from the typed or chosen name, and validation and saving go by that id and not by the
 * name. The student, the rows and the description noted at loading go back to the save, the delete
 * and the audit log, so they must be set and cleared together with the voucher on screen.
 */
#include "frmExtraFees.h"

#include "FeeDocumentHeader.h"
#include "FeeStudentLookup.h"
#include "FeeVoucherType.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/GridShares.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/ErrorText.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/Money.h"
#include "students/FeeLink.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/Employees.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrin::fees {

using shell::Named;

namespace {

// The four columns are matched by position with ColumnWidths below and with the editor list in
// connectGrid, so a column added here needs an entry in both. CCID has a share of 0 and carries
// the cost centre id of the line's head.
const QString GridHeading = QStringLiteral("SlNo|<FeesName|>Amount|<CCID");
// Per cent of the grid's width.
const QList<int> ColumnWidths{5, 60, 20, 0};
constexpr int MinimumRowHeight = 20;

const QString DeleteQuestion = QStringLiteral("Are You Sure to Delete this Extra Fees.");
const QString InvalidFees = QStringLiteral("Invalid Fees Details.");
const QString SaveAborted = QStringLiteral("Unspecified error. Save aborted.");
const QString NotInList = QStringLiteral("Select from the list");

// For display only: the company's format may put group separators into the text, so a cell written
// with it is read back through shell::NumberIn.
QString amountText(double amount)
{
    return shell::formatWithMask(amount, vouchertypes::companyAmountMask());
}

// Qt marks the Enter of the number pad with KeypadModifier, which is masked out so that both Enter
// keys count. With Shift, Ctrl or Alt held the key is not a plain Enter.
bool isEnter(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

frmExtraFees::frmExtraFees(QWidget *parent)
    : RecordWindow(Options{.refusesMissingRecord = true}, parent, Qt::Window)
    , txtVchNo(Named(new QLineEdit(this), "txtVchNo"))
    , dtpVchDate(Named(new ui::DateBox(this), "dtpVchDate"))
    , txtAdmissionNo(Named(new QLineEdit(this), "txtAdmissionNo"))
    , txtStudentName(Named(new QLabel(this), "txtStudentName"))
    , txtClass(Named(new QLabel(this), "txtClass"))
    , txtSemester(Named(new QLabel(this), "txtSemester"))
    , cboStaff(Named(new QComboBox(this), "cboStaff"))
    , txtBillAmt(Named(new QLabel(this), "txtBillAmt"))
    , msg(Named(new ui::FlexGrid(this), "msg"))
    , cbofloat(Named(new QComboBox(msg->viewport()), "cbofloat"))
    , txtfloat(Named(new QLineEdit(msg->viewport()), "txtfloat"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save [F5]")))
    , cmdCancel(shell::NamedButton(this, "cmdCancel", QStringLiteral("Delete [F7]")))
    , cmdREfresh(shell::NamedButton(this, "cmdREfresh", QStringLiteral("Refresh [F8]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , CmdOptions(shell::NamedButton(this, "CmdOptions", QStringLiteral("&Options")))
{
    setObjectName(QString::fromLatin1(shell::WindowExtraFees));
    buildControls();
    shell::StyleForm(this);
    connectGrid();
    // The lookup works on these four controls. The rest of the window asks it for the student and
    // does not read the name, class or semester labels for the ids to save.
    m_lookup = new FeeStudentLookup({txtAdmissionNo, txtStudentName, txtClass, txtSemester},
                                    {.name = students::StudentLookup::StudentSearch::Name::FirstNameOnly}, this);
    // New vouchers take the date last shown, at first the working date.
    dtpVchDate->setDate(shell::globalSettings().WorkingDate);
    // Lets eventFilter send Enter from the staff box to the first line of the grid.
    cboStaff->installEventFilter(this);
}

void frmExtraFees::buildControls()
{
    setWindowTitle(QStringLiteral("ExtraFees"));
    dtpVchDate->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    dtpVchDate->setCalendarPopup(true);
    shell::InstallNumericFilter(txtVchNo, true);
    for (QLabel *shown : {txtStudentName, txtClass, txtSemester, txtBillAmt}) {
        shown->setFrameShape(QFrame::Panel);
        shown->setFrameShadow(QFrame::Sunken);
        shown->setMinimumWidth(160);
    }
    txtBillAmt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbofloat->setEditable(true);
    cbofloat->setInsertPolicy(QComboBox::NoInsert);
    // Both editors start hidden, being children of the grid's viewport that lie over a cell only
    // while it is edited. headLeft takes a visible cbofloat as the sign that a head is being
    // edited.
    cbofloat->hide();
    txtfloat->hide();

    const auto caption = [this](const char *name, const QString &text, QWidget *buddy = nullptr) {
        return shell::CaptionLabel(this, name, text, buddy);
    };
    QGridLayout *header = LayOutFeeDocumentHeader(this,
                                                  {.number = txtVchNo,
                                                   .date = dtpVchDate,
                                                   .admissionNo = txtAdmissionNo,
                                                   .studentName = txtStudentName,
                                                   .className = txtClass,
                                                   .semester = txtSemester,
                                                   .staff = cboStaff});

    auto *total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(caption("lblBillAmt", QStringLiteral("Total:")));
    total->addWidget(txtBillAmt);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {cmdSave, cmdCancel, cmdREfresh, CmdOptions, cmdClose})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(msg, 1);
    layout->addLayout(total);
    layout->addLayout(buttons);
    resize(720, 520);
    msg->verticalHeader()->setMinimumSectionSize(MinimumRowHeight);

    shell::SetTabOrder(
        {txtVchNo, dtpVchDate, txtAdmissionNo, cboStaff, msg, cmdSave, cmdCancel, cmdREfresh, CmdOptions, cmdClose});

    setSaveButton(cmdSave);
    connect(cmdCancel, &QPushButton::clicked, this, &frmExtraFees::cmdCancel_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // m_settings is read at the click and not when connecting, so the options opened are those of
    // the voucher type taken last.
    connect(CmdOptions, &QPushButton::clicked, this, [this] { OpenVoucherTypeOptions(m_settings.VchTypeID); });
}

void frmExtraFees::connectGrid()
{
    // One editor for each column, by position. SlNo and CCID have none, since RecalcExtraFeesTotal
    // and headCellChanged fill them.
    m_editing = new ui::FormHelper(msg, {nullptr, cbofloat, txtfloat, nullptr}, this);
    // Enter past the last cell opens a new line; the save passes over lines left empty.
    m_editing->setAddRowAtEnd(true);
    resetGrid();
    shell::InstallNumericFilter(txtfloat, false);
    // textEdited comes only from typing, not from setText, so loading or clearing the editor
    // leaves the cells alone. Each keystroke goes into the cell at once, which keeps the total in
    // step before the editor closes.
    connect(txtfloat, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!txtfloat->hasFocus() || msg->row() < 1 || msg->col() != ColAmount)
            return;
        msg->setTextMatrix(msg->row(), ColAmount, text);
        RecalcExtraFeesTotal();
    });
    connect(cbofloat, &QComboBox::activated, this, [this](int index) {
        if (msg->row() >= 1 && msg->col() == ColFeesName)
            msg->setTextMatrix(msg->row(), ColFeesName, cbofloat->itemText(index));
    });
    // The head is settled first, as its id and cost centre depend on the name just written. Both
    // calls block the grid's signals while they write, so this handler is not entered again by its
    // own changes.
    connect(msg, &ui::FlexGrid::cellChanged, this, [this](int row, int col) {
        if (col == ColFeesName)
            headCellChanged(row);
        RecalcExtraFeesTotal();
    });
    // The lines below a removed one move up, and the recalculation numbers them again besides
    // correcting the total.
    connect(m_editing, &ui::FormHelper::lineRemoved, this, [this] { RecalcExtraFeesTotal(); });
    // A line added after the last one is numbered as the cell moves onto it.
    connect(msg, &ui::FlexGrid::rowColChange, this, [this] { RecalcExtraFeesTotal(); });
    // After the helper's filter, so that a head not in the list is refused before the helper
    // writes it into the cell and moves on.
    cbofloat->installEventFilter(this);
    // The grid is watched for the focus coming in, its viewport for a change of size.
    msg->installEventFilter(this);
    msg->viewport()->installEventFilter(this);
}

// ---- Opening ---------------------------------------------------------------------------------

bool frmExtraFees::loadVoucher(const VoucherLoad &request)
{
    // A failure on the way, such as a database error, is shown here and reported as false, so the
    // caller has one answer for a refused and a failed opening.
    try {
        return openVoucherType(request);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return false;
    }
}

// The order matters: the settings and the rights key must be there before openForVoucherType can
// decide, and a refusal ends the opening before any list is read. The lists must be filled before
// a voucher is loaded, because loadEntry selects the staff and the first head in them.
bool frmExtraFees::openVoucherType(const VoucherLoad &request)
{
    db::Connection &company = shell::CompanyConnection();
    m_loadedDescription.clear();
    const QString rightsKey = TakeVoucherType(company, request, m_settings);
    if (!openForVoucherType(m_settings.VchType, rightsKey, dtpVchDate))
        return false;
    m_lookup->setEditMode(request.editMode);
    fillLists();
    // Delete stays off until loadEntry has a stored voucher on screen. F7 looks at the same button
    // state, so disabling the button also disables the key.
    cmdCancel->setEnabled(false);
    if (!request.editMode) {
        startNewEntry();
        return true;
    }
    return RecordWindow::LoadWindow(request.refID, true);
}

void frmExtraFees::fillLists()
{
    db::Connection &company = shell::CompanyConnection();
    {
        const QSignalBlocker quiet(cbofloat);
        cbofloat->clear();
        // The map is rebuilt together with the list, so that each head offered has its cost centre
        // for headCellChanged to look up.
        m_headCostCentres.clear();
        for (const ExtraFees::FeeHead &head : ExtraFees::FeeHeadList(company)) {
            cbofloat->addItem(head.feesName, head.feesId);
            m_headCostCentres.insert(head.feesId, head.ccId);
        }
        // Adding the first item to an empty combo box makes it the current one. Without this reset
        // the first head would seem to be chosen.
        cbofloat->setCurrentIndex(-1);
    }
    const QSignalBlocker quiet(cboStaff);
    // Read before the box is cleared, which loses the choice. It is kept as an id and not as an
    // index, because the new list may hold the staff in another place or not at all.
    const qint64 chosen = shell::ChosenId(cboStaff);
    cboStaff->clear();
    for (const shell::PickEntry &entry : vouchertypes::Employees::StaffCodeList(company))
        cboStaff->addItem(entry.text, entry.id);
    // The next voucher keeps the staff chosen.
    if (!shell::SelectByItemData(cboStaff, chosen))
        cboStaff->setCurrentIndex(-1);
}

// The date, the student and the staff are left as they are. Everything noted from a loaded voucher
// is dropped, so that a new one cannot carry the student or the rows of the one before.
void frmExtraFees::clearEntry()
{
    m_editing->cancelEditor();
    // Only a proposal, read anew for each new entry. What the box holds at saving is what counts,
    // and validate refuses 0.
    txtVchNo->setText(QString::number(ExtraFees::ProposedNumber(shell::CompanyConnection())));
    txtAdmissionNo->setEnabled(true);
    {
        const QSignalBlocker quiet(cbofloat);
        cbofloat->setCurrentIndex(-1);
    }
    txtfloat->clear();
    m_loadedDescription.clear();
    m_loadedStudentId = 0;
    m_loadedRows.clear();
    cmdCancel->setEnabled(false);
    resetGrid();
    RecalcExtraFeesTotal();
}

bool frmExtraFees::loadEntry(qint64 refID)
{
    const std::optional<ExtraFees::StoredVoucher> stored = ExtraFees::ReadExtraFees(shell::CompanyConnection(), refID);
    if (!stored)
        return false;
    const ExtraFees::Voucher &voucher = stored->voucher;
    // The student and the rows as stored, kept apart from what the user may now change. voucher()
    // and deleteEntry hand them back with the voucher's id.
    m_loadedStudentId = voucher.loadedStudentId;
    m_loadedRows = voucher.loadedRows;
    m_editing->cancelEditor();
    txtVchNo->setText(QString::number(voucher.vchNo));
    dtpVchDate->setDate(voucher.vchDate);
    m_lookup->show({.studentId = voucher.studentId,
                    .admissionNo = stored->admissionNo,
                    .studentName = stored->studentName,
                    .address = stored->address,
                    .classId = voucher.classId,
                    .className = stored->className,
                    .division = voucher.division,
                    .semesterId = voucher.semesterId,
                    .semester = stored->semester});
    // A voucher stored with no staff, an id of 0 or less, selects the staff with id 1 when the
    // list has one.
    shell::SelectByItemData(cboStaff, voucher.staffId > 0 ? voucher.staffId : 1);

    resetGrid();
    {
        // With signals on, writing the name would run headCellChanged, which looks the head up in
        // the list again. A stored head that is no longer listed would then lose its id and its
        // line would not be saved.
        const QSignalBlocker quiet(msg);
        // The heading, the stored lines and one empty line to type into: three lines give five
        // rows, with the fees in rows 1 to 3 and row 4 empty.
        msg->setRows(int(voucher.lines.size()) + 2);
        for (int i = 0; i < voucher.lines.size(); ++i) {
            const ExtraFees::Line &line = voucher.lines.at(i);
            const int row = i + 1;
            msg->setRowData(row, line.feesId);
            msg->setTextMatrix(row, ColSlNo, QString::number(row));
            msg->setTextMatrix(row, ColFeesName, line.feesName);
            msg->setTextMatrix(row, ColAmount, amountText(line.amount));
            msg->setTextMatrix(row, ColCCID, QString::number(line.ccId));
        }
        // The empty last line names no head, so validate accepts it and voucher() passes over it.
        msg->setRowData(msg->rows() - 1, 0);
    }
    if (!voucher.lines.isEmpty()) {
        const QSignalBlocker quiet(cbofloat);
        cbofloat->setCurrentIndex(cbofloat->findData(voucher.lines.first().feesId));
        // Fifteen digits keep the amount in plain notation. The default of six would show
        // 1234567.5 as 1.23457e+06.
        txtfloat->setText(QString::number(voucher.lines.first().amount, 'g', 15));
    }
    RecalcExtraFeesTotal();
    // Made at loading from the stored values, because by the time the audit row is written the
    // controls hold the user's changes. It becomes the old data of an edit or a delete.
    m_loadedDescription = QStringLiteral("VchNo ") + txtVchNo->text() + QStringLiteral(" VchDate ")
        + shell::DateText(voucher.vchDate) + QStringLiteral(" AdmissionNo ") + stored->admissionNo
        + QStringLiteral(" Class ") + stored->className;
    cmdCancel->setEnabled(true);
    return true;
}

void frmExtraFees::loaded()
{
    if (txtVchNo->isEnabled() && txtVchNo->isVisible())
        txtVchNo->setFocus();
}

// ---- The grid ----------------------------------------------------------------------------------

// The heading and one empty line to type into, with no cell current and no editor showing.
void frmExtraFees::resetGrid()
{
    if (m_editing)
        m_editing->cancelEditor();
    ui::ResetEntryGrid(*msg, GridHeading, ColumnWidths);
}

// Numbers all lines from 1 and adds up their amounts, also of lines that name no head yet. It may
// be called at any time, as it changes nothing but the serial numbers and the total.
void frmExtraFees::RecalcExtraFeesTotal()
{
    // This runs from cellChanged, and writing a serial number changes a cell. Without the blocker
    // it would call itself again.
    const QSignalBlocker quiet(msg);
    double total = 0;
    for (int row = 1; row < msg->rows(); ++row) {
        msg->setTextMatrix(row, ColSlNo, QString::number(row));
        total += shell::NumberIn(msg->textMatrix(row, ColAmount));
    }
    // Rounded once, after adding, to the company's decimals. With two of them, 0.1 and 0.2 add up
    // to 0.30000000000000004 in a double and become 0.30.
    txtBillAmt->setText(amountText(shell::roundAmount(total, vouchertypes::amountDecimals())));
}

// A line's head is the listed one its name cell names, whether chosen or typed; a name the
// list does not hold names none.
void frmExtraFees::headCellChanged(int row)
{
    const QString name = msg->textMatrix(row, ColFeesName).trimmed();
    // MatchFixedString compares the whole name without regard to case, so "library fee" finds
    // "Library Fee" but "library" does not. An empty name is not looked up at all.
    const int index = name.isEmpty() ? -1 : cbofloat->findText(name, Qt::MatchFixedString);
    const qint64 feesId = index >= 0 ? cbofloat->itemData(index).toLongLong() : 0;
    const QSignalBlocker quiet(msg);
    msg->setRowData(row, feesId);
    // An unlisted name leaves the cell empty, so the cost centre of the head chosen before does
    // not stay on the line. voucher() would read the empty cell as 0.
    msg->setTextMatrix(row, ColCCID, feesId > 0 ? QString::number(m_headCostCentres.value(feesId)) : QString());
}

// Leaving the head editor with a name the list does not hold keeps the user there. An empty
// one may be left: the line then names no head.
bool frmExtraFees::headLeft(QEvent *event)
{
    // The box also gets events while no head is being edited. True from this method swallows the
    // event, so anything that is not an attempt to leave must end in false.
    if (!cbofloat->isVisible())
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // With Alt held, Enter and the arrows do not count as leaving: Alt+Down, for one, opens
        // the box's own list. Tab and Backtab count whatever else is held.
        const bool alt = key->modifiers().testFlag(Qt::AltModifier);
        const bool leaves = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab
            || (!alt
                && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Up
                    || key->key() == Qt::Key_Down));
        if (!leaves)
            return false;
    } else if (event->type() == QEvent::FocusOut) {
        // Only Tab, Backtab and the mouse are the user leaving. The focus also goes when the
        // drop-down list opens, when another window becomes active or when code moves it, and none
        // of these should bring up the message.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason)
            return false;
    } else {
        return false;
    }
    if (cbofloat->currentText().trimmed().isEmpty())
        return false;
    return !ui::ValidateComboText(cbofloat, NotInList);
}

// Unlike Enter in the staff box, this returns to the cell that was current before, and starts on
// the first line's head only when there was none.
void frmExtraFees::enterGrid()
{
    if (msg->rows() < 2)
        return;
    if (msg->row() < 1 || msg->col() < 1)
        msg->setRowCol(1, ColFeesName);
    m_editing->openEditor();
}

// ---- Keys ----------------------------------------------------------------------------------------

void frmExtraFees::keyPressEvent(QKeyEvent *event)
{
    // Keys of the number pad carry KeypadModifier and are to count as unmodified. A combination
    // with Shift, Ctrl or Alt goes on to the record window, as do all keys not named below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Escape:
            // Escape ends here even when Close is disabled, so the record window does not get to
            // act on it.
            if (cmdClose->isEnabled())
                close();
            return;
        case Qt::Key_F7:
            if (cmdCancel->isEnabled())
                cmdCancel_Click();
            return;
        case Qt::Key_F8:
            // Refresh does nothing.
            return;
        case Qt::Key_F12:
            // The pick list from anywhere in the window, as from the admission box.
            if (txtAdmissionNo->isEnabled() && txtAdmissionNo->isVisible()) {
                txtAdmissionNo->setFocus(Qt::ShortcutFocusReason);
                // sendEvent delivers before it returns, so the event may live on the stack. Qt
                // passes a key press that a widget ignores on to its parent, so this relies on the
                // admission box consuming F12; otherwise the key would come back here.
                QKeyEvent again(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
                QApplication::sendEvent(txtAdmissionNo, &again);
            }
            return;
        default: break;
        }
    }
    RecordWindow::keyPressEvent(event);
}

bool frmExtraFees::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cbofloat)
        return headLeft(event);
    if (watched == cboStaff && event->type() == QEvent::KeyPress) {
        // The staff is the last choice before the lines: Enter goes to the first of them.
        if (isEnter(static_cast<QKeyEvent *>(event)) && msg->rows() >= 2) {
            // setFocus without a reason counts as OtherFocusReason, so the FocusIn branch below
            // does not open an editor as well. The cell is then set explicitly, whichever was
            // current before.
            msg->setFocus();
            msg->setRowCol(1, ColFeesName);
            m_editing->openEditor();
            // Consumed, so that neither the combo box nor the window handles the same Enter again.
            return true;
        }
        return false;
    }
    if (watched == msg && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A mouse click, or an editor that closes and gives the focus back, must not open an
        // editor, so only Tab, Backtab and a shortcut do. The grid still receives the event.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            enterGrid();
        return false;
    }
    // The viewport is watched and not the grid, because a scroll bar that appears narrows the
    // viewport while the grid keeps its size.
    if (watched == msg->viewport() && event->type() == QEvent::Resize)
        ui::SetColumnShares(*msg, ColumnWidths);
    return RecordWindow::eventFilter(watched, event);
}

void frmExtraFees::SearchStudent()
{
    m_lookup->SearchStudent();
}

// ---- Save and delete -----------------------------------------------------------------------------

bool frmExtraFees::validate()
{
    // A delete sets this flag and only showSaveError clears it. After a delete that went through
    // it is still set, and a later failed save would be reported as a failed delete.
    m_deleting = false;
    // What the open editor holds is part of the line.
    m_editing->closeEditor();
    // Returns false in all cases, so that a check can show its message and refuse in one
    // statement. The focus moves only to a box that can take it.
    const auto refuse = [](const QString &text, QWidget *focus) {
        ui::MsgBox(text, ui::MsgInformation);
        if (focus && focus->isEnabled() && focus->isVisible())
            focus->setFocus();
        return false;
    };
    // toLongLong gives 0 for an empty or unreadable text as well as for a typed 0, so one test
    // covers all three.
    if (txtVchNo->text().trimmed().toLongLong() == 0)
        return refuse(QStringLiteral("Please enter Voucher No."), txtVchNo);
    if (!m_lookup->identified())
        return refuse(QStringLiteral("Please Select Student to Continue"), txtAdmissionNo);
    if (m_lookup->student().classId <= 0)
        return refuse(QStringLiteral("Selected class invalid. Please select the student properly."), nullptr);
    if (cboStaff->currentIndex() < 0)
        return refuse(QStringLiteral("Selected staff invalid. Please select the staff correctly."), nullptr);
    for (int row = 1; row < msg->rows(); ++row) {
        const bool noAmount = shell::isZeroAmount(shell::NumberIn(msg->textMatrix(row, ColAmount)));
        const bool hasHead = msg->rowData(row) > 0;
        // Head and amount must come together. A head with 500 gives true and false and passes, an
        // empty line gives false and true and passes; a head with 0 gives true twice and an amount
        // without a head gives false twice, and both are refused.
        if (hasHead == noAmount) {
            refuse(hasHead ? QStringLiteral("The amount for the fees is zero. Please correct the entry and try again.")
                           : QStringLiteral("Please enter fees name and try again."),
                   nullptr);
            msg->setFocus();
            msg->setRowCol(row, ColAmount);
            return false;
        }
    }
    return true;
}

ExtraFees::Voucher frmExtraFees::voucher() const
{
    const FeeStudent &student = m_lookup->student();
    ExtraFees::Voucher voucher{.vchId = RecordId(),
                               .vchNo = txtVchNo->text().trimmed().toLongLong(),
                               .vchTypeId = m_settings.VchTypeID,
                               .vchDate = dtpVchDate->date(),
                               .studentId = student.studentId,
                               .classId = student.classId,
                               .semesterId = student.semesterId,
                               .division = student.division,
                               .staffId = shell::ChosenId(cboStaff),
                               .userName = shell::globalSettings().UserName};
    // A new voucher has no stored state, so these are sent empty whatever the members hold.
    voucher.loadedStudentId = RecordId() > 0 ? m_loadedStudentId : 0;
    voucher.loadedRows = RecordId() > 0 ? m_loadedRows : QStringList();
    for (int row = 1; row < msg->rows(); ++row) {
        // Lines without a head are left out. After validate they hold no amount either, so nothing
        // the user entered as a fee is lost.
        if (msg->rowData(row) <= 0)
            continue;
        // The serial number is the grid row, not a count of saved lines: with row 2 empty, the
        // lines of rows 1 and 3 are saved as 1 and 3.
        voucher.lines.append({.feesId = msg->rowData(row),
                              .feesName = msg->textMatrix(row, ColFeesName),
                              .amount = shell::NumberIn(msg->textMatrix(row, ColAmount)),
                              .ccId = msg->textMatrix(row, ColCCID).trimmed().toLongLong(),
                              .slNo = row});
    }
    return voucher;
}

void frmExtraFees::saveEntry(db::Transaction &transaction)
{
    ExtraFees::Voucher toSave = voucher();
    ExtraFees::SaveExtraFees(transaction, toSave);
}

// Describes what the controls show at the moment of the call, so it must be taken before they are
// cleared for the next voucher.
QString frmExtraFees::description() const
{
    return QStringLiteral("Vchno ") + txtVchNo->text() + QStringLiteral(" Date ") + shell::DateText(dtpVchDate->date())
        + QStringLiteral(" Student ") + txtAdmissionNo->text() + QStringLiteral(" - ") + txtStudentName->text()
        + QStringLiteral(" Class ") + txtClass->text() + QStringLiteral(" Semeter ") + txtSemester->text()
        + QStringLiteral(" Staff ") + cboStaff->currentText();
}

// Written through the connection of the save's own transaction, so the log row and the voucher are
// committed or rolled back together.
void frmExtraFees::auditSave(db::Transaction &transaction, bool wasNew)
{
    const QString number = txtVchNo->text();
    // A new voucher has no old data, so that argument stays empty.
    if (wasNew)
        shell::InsertUserLog(transaction.connection(), shell::UserLogNew, QStringLiteral("Created Extrafees ") + number,
                             {}, description());
    else
        shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate,
                             QStringLiteral("Edited Extrafees ") + number, m_loadedDescription, description());
}

void frmExtraFees::afterSave(bool wasNew)
{
    // An edited voucher is finished and its window closes; after a new one the window stays open
    // for the next.
    if (!wasNew) {
        m_loadedDescription.clear();
        close();
        return;
    }
    // The next voucher keeps the student, the staff and the date.
    startNewEntry();
    if (txtVchNo->isEnabled() && txtVchNo->isVisible())
        txtVchNo->setFocus();
}

void frmExtraFees::cmdCancel_Click()
{
    if (ui::MsgBox(DeleteQuestion, ui::MsgYesNo | ui::MsgQuestion) != ui::MsgResult::Yes)
        return;
    // DeleteEntry belongs to the record window. deleteEntry below, which differs only in its first
    // letter, is the step that removes the voucher within a transaction it is given.
    DeleteEntry();
}

void frmExtraFees::deleteEntry(db::Transaction &transaction)
{
    // Set before the call that may throw, so that showSaveError knows the failure came from a
    // delete.
    m_deleting = true;
    ExtraFees::DeleteExtraFees(transaction, RecordId(), m_loadedStudentId, m_loadedRows);
}

void frmExtraFees::auditDelete(db::Transaction &transaction)
{
    shell::InsertUserLog(transaction.connection(), shell::UserLogDelete,
                         QStringLiteral("Deleted Extrafees ") + txtVchNo->text(), m_loadedDescription, description());
}

QWidget *frmExtraFees::keyField() const
{
    return txtVchNo;
}

void frmExtraFees::showSaveError(const std::exception &error)
{
    // Read and cleared at once, before any of the returns below, so that the flag never outlives
    // the failure it belongs to.
    const bool deleting = m_deleting;
    m_deleting = false;
    // The kinds of refusal the fees code throws come first, as they bring their own text and are
    // told alike for a save and a delete. The pointer form of dynamic_cast gives null for another
    // type and does not throw.
    if (const auto *refused = dynamic_cast<const ExtraFees::ExtraFeesRefused *>(&error)) {
        ui::MsgBox(refused->text(), ui::MsgInformation);
        return;
    }
    if (const auto *changed = dynamic_cast<const FeeDocumentChanged *>(&error)) {
        ui::MsgBox(changed->text(), ui::MsgExclamation);
        return;
    }
    // The text may be empty; the user is then told only that the save was aborted.
    if (const auto *refused = dynamic_cast<const students::FeesPostingRefused *>(&error)) {
        if (!refused->text().isEmpty())
            ui::MsgBox(refused->text(), ui::MsgExclamation);
        ui::MsgBox(SaveAborted, ui::MsgCritical);
        return;
    }
    // From here on the messages speak of wrong fee details, which makes sense for a save only.
    if (deleting) {
        shell::ShowUserError(error);
        return;
    }
    ui::MsgBox(shell::ErrorText(error) + InvalidFees, ui::MsgCritical);
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    // A row refused as the second of its key brings a further message after the general one.
    if (dbError && dbError->kind() == db::ErrorKind::UniqueViolation)
        ui::MsgBox(InvalidFees, ui::MsgCritical);
}

void registerExtraFeesWindow()
{
    // The same name the constructor sets as the object name. Each call of the function makes a new
    // window without a parent.
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowExtraFees), [] { return new frmExtraFees; });
}

} // namespace tavrin::fees
