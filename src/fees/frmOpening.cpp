/*
 * Runs the entry window in which one student's opening dues are typed, changed or deleted as a
 * voucher with one grid line per fee head. RecordWindow drives it through the overrides:
 * loadVoucher fills the settings and pick lists, then clearEntry or loadEntry fills the controls.
 * The grid cells are the working copy of the lines, and the three floating editors write into them
 * through signals and the event filter. On save, validate closes the open editor and checks the
 * rows, and voucher() then reads the cells back into a Voucher for OpeningDues, as it also does
 * for a deletion. The rows and student remembered at load travel with that Voucher, and linePaid
 * decides in the grid code which lines are locked.
 */
#include "frmOpening.h"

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
#include "students/FeeLink.h"
#include "vouchertypes/Employees.h"

#include <QComboBox>
#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrin::fees {

using OpeningDues::Line;
using OpeningDues::Voucher;
using shell::Named;

namespace {

// The ten headings stand in the order of the Column enum, and ColumnWidths has one share for each
// at the same position. Adding or moving a column means changing the three together, or texts and
// widths land under the wrong heading.
const QString GridHeading = QStringLiteral(
    "SlNo|<Fees|>DueDate|>Amount|CCID|<blnFeePaid|<FeesDueDate|<Period|>Fine|>FineFSID");
// Per cent of the grid's width.
const QList<int> ColumnWidths{5, 40, 15, 15, 0, 0, 15, 15, 15, 0};
constexpr int MinimumRowHeight = 20;

// putLine writes these two words and linePaid compares against Yes, so the paid mark lives in the
// cell as text.
const QString Yes = QStringLiteral("YES");
const QString No = QStringLiteral("NO");
const QString InvalidFees = QStringLiteral("Invalid Fees Details.");
const QString UnspecifiedError = QStringLiteral("Unspecified error.");
const QString DeleteQuestion = QStringLiteral("Are You Sure to Delete this Opening.");

// The FeesDueDate cell: "01-Mar-2021"; invalid for anything else.
QDate cellDate(const QString &text)
{
    // The C locale keeps the month names English whatever the user's system language is, so a cell
    // such as "01-Mar-2021" reads back the same on any machine.
    return QLocale::c().toDate(text.trimmed(), QStringLiteral("dd-MMM-yyyy"));
}

QString numberText(double value)
{
    // Fifteen significant digits hide the binary rounding of a double: 0.1 + 0.2 gives "0.3" and
    // 1250.50 gives "1250.5", without trailing zeros.
    return QString::number(value, 'g', 15);
}

} // namespace

// Members are initialised in the order the header declares them. The three cell editors take
// msg->viewport() as their parent, so msg must stay declared ahead of cboFeeName, dtp and
// txtfloat.
frmOpening::frmOpening(QWidget *parent)
    : RecordWindow(Options{.refusesMissingRecord = true}, parent, Qt::Window)
    , txtVchNo(Named(new QLineEdit(this), "txtVchNo"))
    , lblVchDate(Named(new QLabel(this), "lblVchDate"))
    , txtAdmissionNo(Named(new QLineEdit(this), "txtAdmissionNo"))
    , txtStudentName(Named(new QLabel(this), "txtStudentName"))
    , txtClass(Named(new QLabel(this), "txtClass"))
    , txtSemester(Named(new QLabel(this), "txtSemester"))
    , cboStaff(Named(new QComboBox(this), "cboStaff"))
    , msg(Named(new ui::FlexGrid(this), "msg"))
    , cboFeeName(Named(new QComboBox(msg->viewport()), "cboFeeName"))
    , dtp(Named(new ui::DateBox(msg->viewport()), "dtp"))
    , txtfloat(Named(new QLineEdit(msg->viewport()), "txtfloat"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save [F5]")))
    , cmdDelete(shell::NamedButton(this, "cmdDelete", QStringLiteral("Delete [F7]")))
    , cmdRefresh(shell::NamedButton(this, "cmdRefresh", QStringLiteral("Refresh [F8]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , CmdOptions(shell::NamedButton(this, "CmdOptions", QStringLiteral("&Options")))
{
    setObjectName(QString::fromLatin1(shell::WindowOpening));
    buildControls();
    shell::StyleForm(this);
    connectGrid();
    // The lookup is made last and is null until then, so nothing called earlier in the constructor
    // may use m_lookup.
    m_lookup = new FeeStudentLookup({txtAdmissionNo, txtStudentName, txtClass, txtSemester}, {}, this);
}

void frmOpening::buildControls()
{
    setWindowTitle(QStringLiteral("Opening"));
    shell::InstallNumericFilter(txtVchNo, true);
    shell::InstallNumericFilter(txtfloat, false);
    for (QLabel *shown : {lblVchDate, txtStudentName, txtClass, txtSemester}) {
        shown->setFrameShape(QFrame::Panel);
        shown->setFrameShadow(QFrame::Sunken);
        shown->setMinimumWidth(160);
    }
    // Only month and year are shown, but the box still holds a full date. That is why its readers
    // take the year and month and set the day to 1 themselves.
    dtp->setDisplayFormat(QStringLiteral("MMM-yyyy"));
    dtp->setCalendarPopup(true);
    // Child widgets appear together with their window unless they were hidden explicitly, so
    // without this the editors would lie over the grid when the window opens.
    for (QWidget *editor :
         {static_cast<QWidget *>(cboFeeName), static_cast<QWidget *>(dtp), static_cast<QWidget *>(txtfloat)})
        editor->hide();

    QGridLayout *header = LayOutFeeDocumentHeader(this,
                                                  {.number = txtVchNo,
                                                   .date = lblVchDate,
                                                   .admissionNo = txtAdmissionNo,
                                                   .studentName = txtStudentName,
                                                   .className = txtClass,
                                                   .semester = txtSemester,
                                                   .staff = cboStaff,
                                                   .dateCaption = QStringLiteral("Date:"),
                                                   .dateLabelName = "lblDate",
                                                   .dateTyped = false});

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {cmdSave, cmdDelete, cmdRefresh, CmdOptions, cmdClose})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(msg, 1);
    layout->addLayout(buttons);
    resize(820, 560);
    msg->verticalHeader()->setMinimumSectionSize(MinimumRowHeight);

    // The cell editors are left out of the chain on purpose of the grid: tabbing into msg raises a
    // FocusIn event, and eventFilter then opens the editor of the current cell.
    shell::SetTabOrder({txtVchNo, txtAdmissionNo, cboStaff, msg, cmdSave, cmdDelete, cmdRefresh, CmdOptions, cmdClose});

    // The save button has no click connection here because the base class takes it over. F5
    // likewise has no case in keyPressEvent and goes on to RecordWindow.
    setSaveButton(cmdSave);
    connect(cmdDelete, &QPushButton::clicked, this, &frmOpening::cmdDelete_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // The voucher type is read at the click, not when the connection is made, since m_settings is
    // filled only later by openVoucherType.
    connect(CmdOptions, &QPushButton::clicked, this,
            [this] { shell::RunUserAction([this] { OpenVoucherTypeOptions(m_settings.VchTypeID); }); });
}

void frmOpening::connectGrid()
{
    // The list is matched to the columns by position: nothing for the serial number, then the head
    // list, the month picker and the amount box. The helper must exist before the filters below
    // are installed, because Qt calls the filter installed last first.
    m_editing = new ui::FormHelper(msg, {nullptr, cboFeeName, dtp, txtfloat}, this);
    m_editing->setAddRowAtEnd(true);
    // After the helper's filters, so that a locked line's keys never reach it.
    for (QWidget *editor :
         {static_cast<QWidget *>(cboFeeName), static_cast<QWidget *>(dtp), static_cast<QWidget *>(txtfloat)})
        editor->installEventFilter(this);
    // The grid itself receives the focus events, while its viewport reports the changes in the
    // space left for the columns, so both are watched.
    msg->installEventFilter(this);
    msg->viewport()->installEventFilter(this);
    // The index also changes when code moves it. The focus test lets through just the changes made
    // while the user is in the list.
    connect(cboFeeName, &QComboBox::currentIndexChanged, this, [this] {
        if (cboFeeName->hasFocus())
            feeHeadChosen();
    });
    // A date set by code must not count as the user's choice, so the change is taken only while
    // the focus is in the picker or in a widget inside it.
    connect(dtp, &QDateEdit::dateChanged, this, [this] {
        if (dtp->hasFocus() || dtp->isAncestorOf(QApplication::focusWidget()))
            monthPicked();
    });
    // textEdited fires for typing and not for setText, so filling the box from a cell writes
    // nothing back. Each keystroke goes straight to the cell, which keeps the grid current even
    // before the editor closes.
    connect(txtfloat, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int row = msg->row();
        if (txtfloat->hasFocus() && row >= 1 && msg->col() == ColAmount && !linePaid(row))
            msg->setTextMatrix(row, ColAmount, text);
    });
    // A row gets its number when the cursor reaches it, so a fresh line is numbered as soon as it
    // is entered. Row 0 is the heading and is left alone.
    connect(msg, &ui::FlexGrid::rowColChange, this, [this] {
        if (msg->row() >= 1)
            msg->setTextMatrix(msg->row(), ColSlNo, QString::number(msg->row()));
    });
}

// ---- Opening ---------------------------------------------------------------------------------

bool frmOpening::loadVoucher(const VoucherLoad &request)
{
    // Reading the type, the lists or the voucher may throw. The error is shown here and turned
    // into false, so the caller sees a window that did not load.
    try {
        return openVoucherType(request);
    } catch (const std::exception &error) {
        shell::ShowUserError(error, ui::MsgInformation);
        return false;
    }
}

bool frmOpening::openVoucherType(const VoucherLoad &request)
{
    db::Connection &company = shell::CompanyConnection();
    m_loadedDescription.clear();
    // This fills m_settings, and the rights check, the fee head list and the proposed number
    // depend on it, so it has to come first.
    const QString rightsKey = TakeVoucherType(company, request, m_settings);
    if (!openForVoucherType(m_settings.VchType, rightsKey, nullptr))
        return false;

    {
        const QSignalBlocker quiet(cboStaff);
        // Clearing the list loses the selection, so the chosen id is kept and looked up again in
        // the new list. Staff 7 stays chosen if still listed; otherwise the box ends up empty and
        // validate asks for a staff member.
        const qint64 staff = shell::ChosenId(cboStaff);
        cboStaff->clear();
        for (const shell::PickEntry &entry : vouchertypes::Employees::StaffCodeList(company))
            cboStaff->addItem(entry.text, entry.id);
        if (staff == 0 || !shell::SelectByItemData(cboStaff, staff))
            cboStaff->setCurrentIndex(-1);
    }
    {
        // Adding the first item to an empty combo box selects it and emits currentIndexChanged.
        // The blocker keeps that quiet, and the index is set to -1 afterwards so that no head is
        // preselected.
        const QSignalBlocker quiet(cboFeeName);
        cboFeeName->clear();
        for (const shell::PickEntry &entry : OpeningDues::FeeHeadList(company, m_settings.PrimaryCCIDs))
            cboFeeName->addItem(entry.text, entry.id);
        cboFeeName->setCurrentIndex(-1);
    }
    m_lookup->setEditMode(request.editMode);
    if (!request.editMode) {
        startNewEntry();
        return true;
    }
    return RecordWindow::LoadWindow(request.refID, true);
}

void frmOpening::clearEntry()
{
    // The staff choice is not touched in this method, so it carries over to the next voucher just
    // as the student does.
    m_editing->cancelEditor();
    m_lookup->setEditMode(false);
    txtVchNo->setText(QString::number(OpeningDues::ProposedNumber(shell::CompanyConnection(), m_settings.VchTypeID)));
    m_vchDate = shell::globalSettings().WorkingDate;
    lblVchDate->setText(shell::DateText(m_vchDate));
    // The student stays for his next voucher.
    txtAdmissionNo->setEnabled(true);
    m_loadedDescription.clear();
    m_loadedStudentId = 0;
    m_loadedRows.clear();
    // This switches off F7 as well, because keyPressEvent looks at the button's state before it
    // deletes.
    cmdDelete->setEnabled(false);
    resetGrid();
}

bool frmOpening::loadEntry(qint64 refID)
{
    // The voucher is read before any control is changed, so when it does not exist the window
    // keeps what it showed.
    const std::optional<OpeningDues::StoredVoucher> stored = OpeningDues::ReadOpening(shell::CompanyConnection(),
                                                                                      refID);
    if (!stored)
        return false;
    const Voucher &voucher = stored->voucher;
    // The student and rows as stored are kept apart from the controls. voucher() hands them back
    // on save and delete, whatever the user has changed in the meantime.
    m_loadedStudentId = voucher.loadedStudentId;
    m_loadedRows = voucher.loadedRows;
    m_editing->cancelEditor();
    txtVchNo->setText(QString::number(voucher.vchNo));
    m_vchDate = voucher.vchDate;
    lblVchDate->setText(shell::DateText(m_vchDate));
    m_lookup->show({.studentId = voucher.studentId,
                    .admissionNo = stored->admissionNo,
                    .studentName = stored->studentName,
                    .address = stored->address,
                    .classId = voucher.classId,
                    .className = stored->className,
                    .division = voucher.division,
                    .semesterId = voucher.semesterId,
                    .semester = stored->semester});
    // A voucher stored without a staff id selects the entry with id 1.
    shell::SelectByItemData(cboStaff, voucher.staffId > 0 ? voucher.staffId : 1);

    resetGrid();
    bool anyPaid = false;
    {
        // Filling the grid must not run the rowColChange handler, which would write serial numbers
        // while the rows are still being set up.
        const QSignalBlocker quiet(msg);
        // One row more for the heading and one for an empty line at the end: three stored lines
        // give five rows, with the lines in rows 1 to 3 and row 4 free for typing.
        msg->setRows(int(voucher.lines.size()) + 2);
        for (int i = 0; i < voucher.lines.size(); ++i) {
            putLine(i + 1, voucher.lines.at(i));
            anyPaid = anyPaid || voucher.lines.at(i).paid;
        }
        // Row data 0 means that the line has no fee head, which is how validate and voucher() tell
        // the empty row from a real one.
        msg->setRowData(msg->rows() - 1, 0);
    }
    // The receipts name this student.
    txtAdmissionNo->setEnabled(!anyPaid);
    // description() reads the controls, so it can be taken only after they are filled. The audit
    // rows use it as the state before the change.
    m_loadedDescription = description();
    cmdDelete->setEnabled(true);
    return true;
}

void frmOpening::loaded()
{
    if (txtVchNo->isEnabled() && txtVchNo->isVisible())
        txtVchNo->setFocus();
}

// ---- The grid ----------------------------------------------------------------------------------

void frmOpening::resetGrid()
{
    // Cancelling the editor may hide the picker, and pickerHidden would then write a month into
    // its row. With the row already at -1 it returns without touching the grid.
    m_pickerRow = -1;
    if (m_editing)
        m_editing->cancelEditor();
    ui::ResetEntryGrid(*msg, GridHeading, ColumnWidths);
}

void frmOpening::putLine(int row, const Line &line)
{
    // The fee head's id is kept as the row's data and the name cell is display text. A line whose
    // row data is not above 0 does not count as an entry.
    msg->setRowData(row, line.feesId);
    msg->setTextMatrix(row, ColSlNo, QString::number(row));
    msg->setTextMatrix(row, ColFees, line.feesName);
    msg->setTextMatrix(row, ColDueDate, line.dueDate);
    msg->setTextMatrix(row, ColAmount, numberText(line.amount));
    msg->setTextMatrix(row, ColCCID, QString::number(line.ccId));
    msg->setTextMatrix(row, ColFeePaid, line.paid ? Yes : No);
    msg->setTextMatrix(row, ColFeesDueDate, shell::DateText(line.feesDueDate));
    msg->setTextMatrix(row, ColPeriod, line.period);
    msg->setTextMatrix(row, ColFine, numberText(line.fine));
    msg->setTextMatrix(row, ColFineFSID, QString::number(line.fineFsId));
}

bool frmOpening::linePaid(int row) const
{
    // Case and surrounding blanks are ignored, and any other text, an empty cell included, means
    // unpaid. A new line is therefore open for editing, and row 0 or a row past the end gives
    // false.
    return row >= 1 && row < msg->rows()
        && msg->textMatrix(row, ColFeePaid).trimmed().compare(Yes, Qt::CaseInsensitive) == 0;
}

void frmOpening::feeHeadChosen()
{
    const int row = msg->row();
    if (row < 1)
        return;
    if (linePaid(row)) {
        // The list has already moved to the new choice, so it is set back to the head whose id the
        // row holds. The list has the focus here, so without the blocker this would call the
        // method again.
        const QSignalBlocker quiet(cboFeeName);
        cboFeeName->setCurrentIndex(cboFeeName->findData(msg->rowData(row)));
        return;
    }
    const qint64 feesId = shell::ChosenId(cboFeeName);
    if (feesId <= 0)
        return;
    shell::RunUserAction([&] {
        // The defaults are read before the first cell is written, so a failed read leaves the line
        // as it was. A head without defaults still goes into the line, with 0 as its CCID and an
        // empty period.
        const std::optional<OpeningDues::HeadDefaults> head = OpeningDues::ReadHeadDefaults(shell::CompanyConnection(),
                                                                                            feesId);
        msg->setRowData(row, feesId);
        msg->setTextMatrix(row, ColFees, cboFeeName->currentText());
        msg->setTextMatrix(row, ColCCID, QString::number(head ? head->ccId : 0));
        msg->setTextMatrix(row, ColPeriod, head ? head->period : QString());
    });
}

// The picker names a month: the line's due month and the first day of it.
void frmOpening::monthPicked()
{
    // The row remembered by pickerShown is used instead of the grid's current row, which may
    // already have moved on while the picker is still open.
    const int row = m_pickerRow;
    if (row < 1 || row >= msg->rows() || linePaid(row))
        return;
    // A date of 17 March 2021 becomes 1 March 2021, so the two cells written below always name the
    // same month.
    const QDate month(dtp->date().year(), dtp->date().month(), 1);
    msg->setTextMatrix(row, ColDueDate, OpeningDues::GridMonth(month));
    msg->setTextMatrix(row, ColFeesDueDate, shell::DateText(month));
}

void frmOpening::pickerShown()
{
    m_pickerRow = msg->row();
    const int row = m_pickerRow;
    // The first-day cell is the exact value and comes first. The due-month text is tried only when
    // that cell holds no valid date.
    QDate month = cellDate(msg->textMatrix(row, ColFeesDueDate));
    if (!month.isValid())
        month = OpeningDues::DueMonth({.dueDate = msg->textMatrix(row, ColDueDate)});
    if (!month.isValid()) {
        // A new line starts from the month before the last line's, as dues are usually typed.
        const int above = row - 1;
        month = above >= 1 ? cellDate(msg->textMatrix(above, ColFeesDueDate)) : QDate();
        if (!month.isValid())
            month = shell::globalSettings().WorkingDate;
    }
    // Setting the starting month is not a choice by the user, so dateChanged is held back and
    // monthPicked does not run.
    const QSignalBlocker quiet(dtp);
    dtp->setDate(QDate(month.year(), month.month(), 1));
    // One picker serves all the lines, so the lock is set anew each time it opens.
    dtp->setReadOnly(linePaid(row));
}

// The helper wrote the picker's cell as text it cannot read from a date box: the line's month
// goes back into it, the picker's on a line that may change, the stored one on a paid line.
void frmOpening::pickerHidden()
{
    // The row is copied and the member reset before any early return, so the picker counts as
    // closed whichever way this method ends.
    const int row = m_pickerRow;
    m_pickerRow = -1;
    if (row < 1 || row >= msg->rows())
        return;
    // An unpaid line takes the picker's month even if the user never changed it, so leaving the
    // cell accepts the month that was offered.
    if (!linePaid(row)) {
        const QDate month(dtp->date().year(), dtp->date().month(), 1);
        msg->setTextMatrix(row, ColFeesDueDate, shell::DateText(month));
    }
    // Both kinds of line meet here, and the month text is rebuilt from the first-day cell. If that
    // cell holds no valid date, the text stays as it is.
    const QDate month = cellDate(msg->textMatrix(row, ColFeesDueDate));
    if (month.isValid())
        msg->setTextMatrix(row, ColDueDate, OpeningDues::GridMonth(month));
}

// The keys an open editor refuses; true when the key goes no further. A paid line's amount and
// month editors are read-only and its head list goes back to the line's head: what remains is
// taking the line out.
bool frmOpening::editorKey(QKeyEvent *event)
{
    // Alt+Delete is swallowed on a paid line. Other keys, and Alt+Delete on an unpaid line, go on
    // to the helper's filter and the editor.
    const bool removing = event->key() == Qt::Key_Delete && (event->modifiers() & Qt::AltModifier);
    return removing && linePaid(msg->row());
}

// ---- Keys ----------------------------------------------------------------------------------------

void frmOpening::keyPressEvent(QKeyEvent *event)
{
    // Keys from the numeric pad carry a modifier of their own, which is dropped so that they count
    // as plain keys. Combinations such as Shift+F7 still go to the base class.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Escape:
            if (cmdClose->isEnabled())
                close();
            return;
        case Qt::Key_F7:
            // The key is used up even when the button is disabled, so it never reaches the base
            // class from here.
            if (cmdDelete->isEnabled())
                cmdDelete_Click();
            return;
        case Qt::Key_F8:
            // Refresh does nothing.
            return;
        case Qt::Key_F12:
            if (txtAdmissionNo->isEnabled() && txtAdmissionNo->isVisible()) {
                txtAdmissionNo->setFocus(Qt::ShortcutFocusReason);
                // sendEvent delivers the key before it returns, so a local event object is enough.
                // The admission box is disabled when a line is paid, and F12 then does nothing.
                QKeyEvent pick(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
                QCoreApplication::sendEvent(txtAdmissionNo, &pick);
            }
            return;
        default: break;
        }
    }
    RecordWindow::keyPressEvent(event);
}

bool frmOpening::eventFilter(QObject *watched, QEvent *event)
{
    const bool isEditor = watched == cboFeeName || watched == dtp || watched == txtfloat;
    if (isEditor && event->type() == QEvent::KeyPress)
        return editorKey(static_cast<QKeyEvent *>(event));
    if (watched == dtp && event->type() == QEvent::Show)
        pickerShown();
    // A Hide event also arrives when the whole window is hidden. isHidden() is true only if the
    // picker itself was hidden, so an open picker keeps its row when just its window goes away.
    if (watched == dtp && event->type() == QEvent::Hide && dtp->isHidden())
        pickerHidden();
    // A turn of the wheel over the head list or the picker would change its value unnoticed, so
    // the event is stopped here.
    if ((watched == cboFeeName || watched == dtp) && event->type() == QEvent::Wheel)
        return true;
    // The amount box is shared by the lines too, so its lock follows the current row at each
    // showing.
    if (watched == txtfloat && event->type() == QEvent::Show)
        txtfloat->setReadOnly(linePaid(msg->row()));
    if (watched == msg && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only arriving by keyboard opens an editor; a focus gained by mouse does not. There must
        // be a line below the heading, and a cursor on the heading or in the number column moves
        // to the first line's fee cell.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && msg->rows() >= 2) {
            if (msg->row() < 1 || msg->col() < 1)
                msg->setRowCol(1, ColFees);
            m_editing->openEditor();
        }
        return false;
    }
    if (watched == msg->viewport() && event->type() == QEvent::Resize)
        ui::SetColumnShares(*msg, ColumnWidths);
    return RecordWindow::eventFilter(watched, event);
}

void frmOpening::SearchStudent()
{
    m_lookup->SearchStudent();
}

// ---- Save and delete -----------------------------------------------------------------------------

bool frmOpening::validate()
{
    // A failed deletion leaves this flag set. Clearing it at the start of a save makes
    // showSaveError treat a later error as a save error again.
    m_deleting = false;
    // The open editor is closed before the rows are checked, because hiding the picker makes
    // pickerHidden write the month into the grid.
    m_editing->closeEditor();
    const auto refuse = [](const QString &text, QWidget *focus) {
        ui::MsgBox(text, ui::MsgInformation);
        if (focus && focus->isEnabled() && focus->isVisible())
            focus->setFocus();
        return false;
    };
    // toLongLong gives 0 for empty or unreadable text, so this one test covers a missing number as
    // well as a typed 0.
    if (txtVchNo->text().trimmed().toLongLong() == 0)
        return refuse(QStringLiteral("Please enter Voucher No."), txtVchNo);
    if (!m_lookup->identified())
        return refuse(QStringLiteral("Please Select Student to Continue"), txtAdmissionNo);
    if (shell::ChosenId(cboStaff) <= 0)
        return refuse(QStringLiteral("Selected staff invalid. Please select the staff correctly."), cboStaff);
    for (int row = 1; row < msg->rows(); ++row) {
        // A row without a head is skipped if its fee and amount cells are blank, as in the free
        // line at the end. A row with 500 as its amount but no head is refused, and the cursor is
        // put on it.
        if (msg->rowData(row) <= 0) {
            // Money typed on a line without a head would be dropped without a word.
            if (!msg->textMatrix(row, ColFees).trimmed().isEmpty()
                || !msg->textMatrix(row, ColAmount).trimmed().isEmpty()) {
                ui::MsgBox(
                    QStringLiteral("Some entries seems to be invalid. Please correct the entries and try again."),
                    ui::MsgInformation);
                msg->setRowCol(row, ColFees);
                return false;
            }
            continue;
        }
        // A line with no first day takes the month its due-month text names (the save reads it).
        if (!OpeningDues::DueMonth({.dueDate = msg->textMatrix(row, ColDueDate),
                                    .feesDueDate = cellDate(msg->textMatrix(row, ColFeesDueDate))})
                 .isValid()) {
            ui::MsgBox(QString::fromLatin1(OpeningDues::NoDueMonthText), ui::MsgOkOnly);
            return false;
        }
    }
    return true;
}

Voucher frmOpening::voucher() const
{
    // The student's ids come from the lookup's record, since the labels hold just names.
    const FeeStudent &student = m_lookup->student();
    Voucher voucher{.vchId = RecordId(),
                    .vchNo = txtVchNo->text().trimmed().toLongLong(),
                    .vchTypeId = m_settings.VchTypeID,
                    .vchDate = m_vchDate,
                    .studentId = student.studentId,
                    .classId = student.classId,
                    .semesterId = student.semesterId,
                    .division = student.division,
                    .staffId = shell::ChosenId(cboStaff)};
    // A new voucher has no stored state to compare with, so it carries 0 and an empty list even if
    // values from an earlier load were still held.
    voucher.loadedStudentId = RecordId() > 0 ? m_loadedStudentId : 0;
    voucher.loadedRows = RecordId() > 0 ? m_loadedRows : QStringList();
    for (int row = 1; row < msg->rows(); ++row) {
        // This is the same test as in validate, so the rows it let through as blank are left out
        // here.
        if (msg->rowData(row) <= 0)
            continue;
        voucher.lines.append({.feesId = msg->rowData(row),
                              .feesName = msg->textMatrix(row, ColFees),
                              .dueDate = msg->textMatrix(row, ColDueDate).trimmed(),
                              .feesDueDate = cellDate(msg->textMatrix(row, ColFeesDueDate)),
                              .amount = shell::NumberIn(msg->textMatrix(row, ColAmount)),
                              .ccId = shell::IdInCell(msg, row, ColCCID),
                              .period = msg->textMatrix(row, ColPeriod).trimmed(),
                              .fine = shell::NumberIn(msg->textMatrix(row, ColFine)),
                              .fineFsId = shell::IdInCell(msg, row, ColFineFSID),
                              .paid = linePaid(row)});
    }
    return voucher;
}

void frmOpening::saveEntry(db::Transaction &transaction)
{
    Voucher toSave = voucher();
    OpeningDues::SaveOpening(transaction, toSave);
}

QString frmOpening::description() const
{
    return QStringLiteral("Vchno ") + txtVchNo->text() + QStringLiteral(" Date ") + lblVchDate->text()
        + QStringLiteral(" Student ") + txtAdmissionNo->text() + QStringLiteral(" - ") + txtStudentName->text()
        + QStringLiteral(" Class ") + txtClass->text() + QStringLiteral(" Semeter ") + txtSemester->text()
        + QStringLiteral(" Staff ") + cboStaff->currentText();
}

void frmOpening::auditSave(db::Transaction &transaction, bool wasNew)
{
    // The log row is written on the transaction's own connection, so it is kept or rolled back
    // together with the voucher. A new voucher has no earlier description, hence the empty
    // argument.
    if (wasNew)
        shell::InsertUserLog(transaction.connection(), shell::UserLogNew,
                             QStringLiteral("Created Opening ") + txtVchNo->text(), {}, description());
    else
        shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate,
                             QStringLiteral("Edited Opening ") + txtVchNo->text(), m_loadedDescription, description());
}

void frmOpening::afterSave(bool wasNew)
{
    // An edited voucher ends the window's work, while a new one leaves the window open for the
    // next entry.
    if (!wasNew) {
        m_loadedDescription.clear();
        close();
        return;
    }
    // The next voucher of the same type, for the same student.
    startNewEntry();
    if (txtVchNo->isEnabled() && txtVchNo->isVisible())
        txtVchNo->setFocus();
}

void frmOpening::cmdDelete_Click()
{
    // The question is asked here and not in DeleteEntry, so code that calls DeleteEntry directly
    // deletes without asking. F7 comes through this method and does ask.
    if (ui::MsgBox(DeleteQuestion, ui::MsgYesNo | ui::MsgQuestion) != ui::MsgResult::Yes)
        return;
    DeleteEntry();
}

void frmOpening::deleteEntry(db::Transaction &transaction)
{
    // The flag is set before the deletion starts, so that an error thrown by it already finds the
    // flag in showSaveError.
    m_deleting = true;
    OpeningDues::DeleteOpening(transaction, voucher());
}

void frmOpening::auditDelete(db::Transaction &transaction)
{
    shell::InsertUserLog(transaction.connection(), shell::UserLogDelete,
                         QStringLiteral("Deleted Opening ") + txtVchNo->text(), m_loadedDescription, description());
}

QWidget *frmOpening::keyField() const
{
    return txtVchNo;
}

void frmOpening::showSaveError(const std::exception &error)
{
    // The order of the tests matters: refusals that carry their own text come first and apply to
    // saving and deleting alike. The m_deleting test then ends the handling of other deletion
    // errors, so the fee messages further down appear for saves only.
    if (const auto *refused = dynamic_cast<const OpeningDues::OpeningRefused *>(&error)) {
        ui::MsgBox(refused->text(), ui::MsgInformation);
        return;
    }
    if (const auto *changed = dynamic_cast<const FeeDocumentChanged *>(&error)) {
        ui::MsgBox(changed->text(), ui::MsgExclamation);
        return;
    }
    if (m_deleting) {
        shell::ShowUserError(error, ui::MsgInformation);
        return;
    }
    if (const auto *refused = dynamic_cast<const students::FeesPostingRefused *>(&error)) {
        if (!refused->text().isEmpty())
            ui::MsgBox(refused->text(), ui::MsgExclamation);
        ui::MsgBox(UnspecifiedError, ui::MsgInformation);
        return;
    }
    // The cast gives null for an error that did not come from the database, so the pointer is
    // tested before kind() is asked.
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    if (dbError && dbError->kind() == db::ErrorKind::UniqueViolation) {
        ui::MsgBox(InvalidFees, ui::MsgCritical);
        ui::MsgBox(InvalidFees, ui::MsgCritical);
        return;
    }
    ui::MsgBox(shell::ErrorText(error) + InvalidFees, ui::MsgCritical);
}

void registerOpeningWindow()
{
    // The factory makes a new window at each call and gives it no parent, so no parent widget will
    // delete it.
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowOpening), [] { return new frmOpening; });
}

} // namespace tavrin::fees
