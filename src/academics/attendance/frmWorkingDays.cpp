/*
 * Edits one voucher holding the working days of a month for each class semester. Opening it
 * settles the voucher type and the cost centres on offer; clearEntry or loadEntry then calls
 * monthChanged, which rebuilds the grid with empty Days cells. Days come from typing in the
 * floating txtFloat, from the row above or from the fill, and they live in the grid, where entry()
 * collects them for validation and saving. m_voucherId has to be set before monthChanged runs, and
 * stored days can be put in only after it. The window's own date changes block the signals, so the
 * grid is not rebuilt twice.
 */
#include "frmWorkingDays.h"

#include "fees/FeeVoucherType.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/GridShares.h"
#include "platform/ui/Messages.h"
#include "shell/helpers/FieldFocus.h"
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
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/WaitCursor.h"
#include "vouchertypes/CostCentres.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrin::academics {

using fees::TakeVoucherType;
using shell::Named;

namespace {

// The grid: a heading row, then one row per class semester and an empty last row (row data 0).
constexpr int FirstRow = 1;
// These numbers have to agree with the order of GridHeading, of ColumnShares and of the editor
// list that connectControls passes to the FormHelper.
constexpr int ColSlNo = 0;
constexpr int ColClass = 1;
constexpr int ColSemester = 2;
constexpr int ColDays = 3;
constexpr int ColSemesterId = 4;
const QString GridHeading = QStringLiteral("<SlNo|<Class|<Semester|>Days|<SemesterID");
// Per cent of the grid's width; the semester id is kept out of sight.
const QList<int> ColumnShares{6, 47, 24, 23, 0};
constexpr int MinimumRowHeight = 20;
constexpr int NumberLength = 9;
constexpr int DaysLength = 6;
// Days are whole or half days: two places are more than enough to tell them apart.
constexpr int DayDecimals = 2;

const QString MonthFormat = QStringLiteral("MMM/yyyy");
const QString DeleteQuestion = QStringLiteral("Are You sure to Delete this working days.");
const QString CostCentreRefused = QStringLiteral("You may not have permission to use this cost centre.");

// The 'g' format drops trailing zeros, so 22.50 shows as "22.5" and 22.00 as "22".
QString daysText(double days)
{
    return QString::number(shell::roundAmount(days, DayDecimals), 'g', 15);
}

// The C locale keeps the month name in English whatever the user's locale is: 1 April 2024 gives
// "Apr/2024".
QString monthText(const QDate &date)
{
    return QLocale::c().toString(date, MonthFormat);
}

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// Members are initialised in the order the class declares them, so msgDays already exists when
// txtFloat takes its viewport as parent. As a child of the viewport the editor is placed in cell
// coordinates and clipped to the grid.
frmWorkingDays::frmWorkingDays(QWidget *parent)
    : RecordWindow(Options{.escCloses = true, .refusesMissingRecord = true}, parent)
    , txtVchNo(Named(new QLineEdit(this), "txtVchNo"))
    , dtpVchDate(Named(new ui::DateBox(this), "dtpVchDate"))
    , cboCostCentre(Named(new QComboBox(this), "cboCostCentre"))
    , dtpDate(Named(new ui::DateBox(this), "dtpDate"))
    , txtDay(Named(new QLineEdit(this), "txtDay"))
    , cmdFill(shell::NamedButton(this, "cmdFill", QStringLiteral("Fill")))
    , msgDays(Named(new ui::FlexGrid(this), "msgDays"))
    , txtFloat(Named(new QLineEdit(msgDays->viewport()), "txtFloat"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save [F5]")))
    , cmdcancel(shell::NamedButton(this, "cmdcancel", QStringLiteral("Cancel [F7]")))
    , cmdPrint(shell::NamedButton(this, "cmdPrint", QStringLiteral(" &Print [F6]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , cmdREfresh(shell::NamedButton(this, "cmdREfresh", QStringLiteral("Refresh [F8]")))
{
    setObjectName(QString::fromLatin1(shell::WindowWorkingDays));
    // These defaults hold until openVoucherType takes the settings of the requested voucher type.
    m_settings.VchTypeID = WorkingDays::WorkingDaysKind;
    m_settings.ParentID = WorkingDays::WorkingDaysKind;
    buildControls();
    shell::StyleForm(this);
    // The form's style gives every date picker a day; this one picks a month.
    dtpDate->setDisplayFormat(MonthFormat);
    // After the form's own filters: Enter in txtDay fills before it moves on.
    connectControls();
    // Has to come after connectControls, which creates the m_editing that resetGrid uses.
    resetGrid();
}

// ---- Building ------------------------------------------------------------------------------

void frmWorkingDays::buildControls()
{
    setWindowTitle(QStringLiteral("Working Days"));
    shell::InstallNumericFilter(txtVchNo, true);
    txtVchNo->setMaxLength(NumberLength);
    shell::InstallNumericFilter(txtDay, true);
    // Two digits are enough for the longest month; dayKeyRefused keeps the typed value within the
    // chosen one.
    txtDay->setMaxLength(2);
    shell::InstallNumericFilter(txtFloat, false);
    txtFloat->setMaxLength(DaysLength);
    txtFloat->hide();
    dtpVchDate->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    dtpVchDate->setCalendarPopup(true);

    auto *left = new QFormLayout;
    Named(shell::AddFormRow(left, QStringLiteral("Vch No:"), txtVchNo), "lblVchNo");
    Named(shell::AddFormRow(left, QStringLiteral("Vch Date:"), dtpVchDate), "lblVchDate");
    Named(shell::AddFormRow(left, QStringLiteral("C&ost Centre:"), cboCostCentre), "lblCostCentre");
    auto *right = new QFormLayout;
    // The doubled ampersand shows as a single one; a lone one would turn the next character into a
    // shortcut.
    Named(shell::AddFormRow(right, QStringLiteral("Month && Year"), dtpDate), "lblDate");
    auto *day = new QHBoxLayout;
    day->addWidget(txtDay);
    day->addWidget(cmdFill);
    auto *dayLabel = Named(new QLabel(QStringLiteral("AutofillDays for EachClass:")), "lblDay");
    dayLabel->setBuddy(txtDay);
    right->addRow(dayLabel, day);
    auto *fields = new QGridLayout;
    fields->addLayout(left, 0, 0);
    fields->addLayout(right, 0, 1);
    fields->setColumnStretch(0, 1);
    fields->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {cmdSave, cmdcancel, cmdPrint, cmdREfresh, cmdClose})
        buttons->addWidget(button);

    // The inner layouts have no parent until addLayout hands them to this one, which the window
    // owns.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(msgDays, 1);
    layout->addLayout(buttons);
    resize(700, 520);
    msgDays->verticalHeader()->setMinimumSectionSize(MinimumRowHeight);

    // txtFloat is left out, because it is reached through the grid's Days cell and not as a field
    // of its own.
    shell::SetTabOrder({txtVchNo, dtpVchDate, cboCostCentre, dtpDate, txtDay, cmdFill, msgDays, cmdSave, cmdcancel,
                        cmdPrint, cmdREfresh, cmdClose});
    setSaveButton(cmdSave);
}

void frmWorkingDays::connectControls()
{
    // One entry per grid column: only the fourth, ColDays, gets an editor, so the cursor can pass
    // over the other cells without opening one.
    m_editing = new ui::FormHelper(msgDays, {nullptr, nullptr, nullptr, txtFloat, nullptr}, this);
    // After the helper's own handler: the editor is open on the cell before these rules look
    // at it.
    connect(msgDays, &ui::FlexGrid::rowColChange, this, [this] { cellEntered(); });
    // textEdited comes from typing and not from setText, so the code can load or clear txtFloat
    // without changing a cell. Each keystroke goes straight to the grid, which means entry() sees
    // the current days even while the editor is still open.
    connect(txtFloat, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int row = msgDays->row();
        if (txtFloat->isVisible() && row >= FirstRow && msgDays->rowData(row) != 0 && msgDays->col() == ColDays)
            msgDays->setTextMatrix(row, ColDays, text);
    });
    // textChanged also covers changes made by code, so a new value in txtDay can be filled however
    // it got there.
    connect(txtDay, &QLineEdit::textChanged, this, [this] { m_fillPending = true; });
    // Here the user has moved the picker. Where this window sets dtpDate itself it blocks the
    // signal, and clearEntry and loadEntry call monthChanged directly.
    connect(dtpDate, &QDateEdit::dateChanged, this, [this] { shell::RunUserAction([this] { monthChanged(); }); });
    connect(cmdFill, &QPushButton::clicked, this, [this] { cmdFill_Click(); });
    connect(cmdcancel, &QPushButton::clicked, this, [this] { cmdcancel_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    // Refresh has never done anything here; the button stays for the users who look for it.
    txtDay->installEventFilter(this);
    // Qt runs the filter installed last first, so this window sees a key before the filters
    // already on the control do.
    txtFloat->installEventFilter(this);
    msgDays->installEventFilter(this);
    msgDays->viewport()->installEventFilter(this);
}

// ---- Loading -------------------------------------------------------------------------------

bool frmWorkingDays::loadVoucher(const VoucherLoad &request)
{
    // Anything thrown while opening, such as a database error, is shown to the user here and
    // reported to the caller as a voucher that did not load.
    try {
        return openVoucherType(request);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return false;
    }
}

bool frmWorkingDays::openVoucherType(const VoucherLoad &request)
{
    db::Connection &company = shell::CompanyConnection();
    // Cleared first, so that an opening that stops halfway does not leave the previous voucher's
    // text behind as audit data.
    m_loadedText.clear();
    const QString rightsKey = TakeVoucherType(company, request, m_settings);
    // Settings without a usable parent kind fall back to the working-days kind.
    if (m_settings.ParentID <= 0)
        m_settings.ParentID = WorkingDays::WorkingDaysKind;
    // Refusal ends the opening before the cost centre list, the dates or the grid are touched.
    if (!openForVoucherType(m_settings.VchType, rightsKey, dtpVchDate))
        return false;

    {
        // Only the voucher type's own cost centres, where it names them.
        const QSignalBlocker quiet(cboCostCentre);
        // Refilling the list loses the selection, so the chosen id is remembered first and looked
        // up again afterwards. If the new list lacks that id, findData gives -1 and nothing is
        // selected.
        const qint64 chosen = shell::ChosenId(cboCostCentre);
        const vouchertypes::CostCentres::CostCentreChoice choice{.only = m_settings.PrimaryCCIDs};
        shell::FillControl(cboCostCentre, company, [choice](db::Connection &connection) {
            return vouchertypes::CostCentres::CostCentreList(connection, choice);
        });
        cboCostCentre->setCurrentIndex(chosen > 0 ? cboCostCentre->findData(chosen) : -1);
    }
    if (!m_opened) {
        // The month of the working date; later entries keep the month the user chose.
        const QDate today = shell::globalSettings().WorkingDate;
        // With the signals blocked, setting the month does not load the grid yet; that is left to
        // clearEntry or loadEntry.
        const QSignalBlocker quietMonth(dtpDate);
        const QSignalBlocker quietDate(dtpVchDate);
        dtpDate->setDate(WorkingDays::FirstOfMonth(today));
        dtpVchDate->setDate(today);
        m_opened = true;
    }
    if (!request.editMode)
        return RecordWindow::LoadWindow(0, false);
    // loadEntry raises this flag when the voucher's cost centre is not in the list. It is lowered
    // before each load, so an earlier refusal does not spoil this one, and it makes the result
    // false whatever LoadWindow returns.
    m_costCentreRefused = false;
    const bool loaded = RecordWindow::LoadWindow(request.refID, true);
    return loaded && !m_costCentreRefused;
}

void frmWorkingDays::clearEntry()
{
    m_editing->cancelEditor();
    // Has to be 0 before monthChanged, which passes it to the class query; the old id would bring
    // the previous voucher's classes into the new entry's grid.
    m_voucherId = 0;
    m_loadedText.clear();
    txtVchNo->setText(QString::number(WorkingDays::ProposedNumber(shell::CompanyConnection(), m_settings.VchTypeID)));
    txtFloat->clear();
    // Keeps the month in the picker and empties every Days cell by rebuilding the grid.
    monthChanged();
    if (shell::CanTakeFocus(txtVchNo))
        txtVchNo->setFocus();
}

bool frmWorkingDays::loadEntry(qint64 refID)
{
    m_editing->cancelEditor();
    // The voucher is read before any field changes, so a missing one leaves the fields as they
    // were.
    const std::optional<WorkingDays::Entry> stored = WorkingDays::ReadWorkingDays(shell::CompanyConnection(), refID);
    if (!stored)
        return false;
    // Set ahead of monthChanged, so that the grid also gets the lines of this voucher's stored
    // classes.
    m_voucherId = stored->id;
    txtVchNo->setText(QString::number(stored->vchNo));
    {
        // Setting the month would otherwise load the grid through dateChanged, and the call below
        // would load it a second time.
        const QSignalBlocker quietDate(dtpVchDate);
        const QSignalBlocker quietMonth(dtpDate);
        if (stored->vchDate.isValid())
            dtpVchDate->setDate(stored->vchDate);
        dtpDate->setDate(WorkingDays::FirstOfMonth(stored->month));
    }
    // Builds the lines with empty days, so it has to run before the stored days are written in; a
    // later call would wipe them.
    monthChanged();
    {
        const QSignalBlocker quiet(cboCostCentre);
        // The list holds just the cost centres allowed for this voucher type. A voucher of another
        // one is refused with a message and not shown with an empty cost centre.
        if (!shell::SelectByItemData(cboCostCentre, stored->ccId)) {
            cboCostCentre->setCurrentIndex(-1);
            ui::MsgBox(CostCentreRefused, ui::MsgInformation);
            m_costCentreRefused = true;
            return false;
        }
    }
    {
        const QSignalBlocker quiet(msgDays);
        // A stored row belongs to a line when class and semester both agree; the class id alone
        // would not tell two semesters of one class apart. The match goes by id and not by
        // position, as the grid follows the query's order.
        for (const WorkingDays::Row &row : stored->rows) {
            for (int line = FirstRow; line < msgDays->rows(); ++line) {
                if (msgDays->rowData(line) == row.classId
                    && msgDays->textMatrix(line, ColSemesterId).toLongLong() == row.semesterId)
                    msgDays->setTextMatrix(line, ColDays, daysText(row.workingDays));
            }
        }
    }
    // Taken last, because voucherText reads the controls: the number, dates and cost centre must
    // already be those of the stored voucher.
    m_loadedText = voucherText();
    return true;
}

void frmWorkingDays::monthChanged()
{
    const shell::WaitCursor wait;
    {
        const QSignalBlocker quiet(dtpDate);
        // A month is stood for by its first day, so picking 17 April becomes 1 April. Blocking the
        // signal stops this correction from calling monthChanged again.
        dtpDate->setDate(WorkingDays::FirstOfMonth(dtpDate->date()));
    }
    resetGrid();
    // Runs after the date has been corrected, since the classes are looked up for that exact day.
    const QList<WorkingDays::ClassSemester> classes = WorkingDays::ClassSemesters(shell::CompanyConnection(),
                                                                                  dtpDate->date(), m_voucherId);
    {
        const QSignalBlocker quiet(msgDays);
        // Heading, classes and the empty last row: three classes make five rows, with row 0 the
        // heading, rows 1 to 3 the classes and row 4 empty.
        msgDays->setRows(FirstRow + int(classes.size()) + 1);
        for (int i = 0; i < classes.size(); ++i) {
            const int row = FirstRow + i;
            const WorkingDays::ClassSemester &cs = classes.at(i);
            msgDays->setTextMatrix(row, ColSlNo, QString::number(i + 1));
            msgDays->setTextMatrix(row, ColClass, cs.className);
            msgDays->setTextMatrix(row, ColSemester, cs.semester);
            msgDays->setTextMatrix(row, ColSemesterId, QString::number(cs.semesterId));
            msgDays->setRowData(row, cs.classId);
        }
        // Row data 0 is what marks the empty row; cellEntered, the fill and entry() all tell it
        // apart from a class by this value.
        msgDays->setRowData(msgDays->rows() - 1, 0);
    }
    // The new lines have no days, so the number already in txtDay may be filled again without
    // being retyped.
    m_fillPending = true;
}

void frmWorkingDays::resetGrid()
{
    // The editor is closed before the cells under it go away.
    m_editing->cancelEditor();
    ui::ResetEntryGrid(*msgDays, GridHeading, ColumnShares);
    const QSignalBlocker quiet(msgDays);
    msgDays->setFixedCols(1);
    msgDays->setColAlignment(ColDays, Qt::AlignRight | Qt::AlignVCenter);
    // No row has this number, so the first cell the cursor reaches counts as entering a row.
    m_lastRow = -1;
}

void frmWorkingDays::layOutColumns()
{
    ui::SetColumnShares(*msgDays, ColumnShares);
}

// ---- The Days editor -----------------------------------------------------------------------

// The last row holds no class: the cursor goes back to the row above. A new entry's empty Days
// cell takes the days of the row above as its row is entered, so equal months are typed once.
void frmWorkingDays::cellEntered()
{
    // The setRowCol below raises rowColChange and so calls this method again; the flag ends that
    // inner call at once.
    if (m_placing)
        return;
    const int row = msgDays->row();
    if (row < FirstRow || row >= msgDays->rows())
        return;
    if (msgDays->rowData(row) == 0) {
        if (row > FirstRow) {
            const QScopedValueRollback placing(m_placing, true);
            // Recorded here because the inner call returns before it could do so. Without it, the
            // next move within the row above would count as entering it.
            m_lastRow = row - 1;
            msgDays->setRowCol(row - 1, ColSemester);
        } else {
            // The empty row is the first one, so the month has no classes and there is no row to
            // go back to.
            m_editing->cancelEditor();
        }
        return;
    }
    // Moving between columns of one row is not entering it, so a Days cell the user has just
    // cleared is not filled again while the cursor stays in that row.
    const bool entering = row != m_lastRow;
    m_lastRow = row;
    // The first class row has none above to copy from, and a stored voucher keeps its blanks. With
    // 22 in row 1 and rows 2 and 3 empty, stepping down gives 22 to row 2 and then, from row 2, to
    // row 3.
    if (!entering || EditMode() || row <= FirstRow || !msgDays->textMatrix(row, ColDays).trimmed().isEmpty())
        return;
    const QString above = msgDays->textMatrix(row - 1, ColDays);
    msgDays->setTextMatrix(row, ColDays, above);
    // The editor opened while the cell was still empty, so it needs the copied days too. They are
    // selected, so that typing replaces them.
    if (txtFloat->isVisible() && msgDays->col() == ColDays) {
        txtFloat->setText(above);
        txtFloat->selectAll();
    }
}

// A digit that would make more days than the month has is refused; Backspace always passes.
bool frmWorkingDays::dayKeyRefused(const QKeyEvent &key) const
{
    const QString typed = key.text();
    if (typed.size() != 1 || !typed.at(0).isDigit())
        return false;
    // Works out what the box would hold after the key: selected text goes first, then the digit is
    // put in at the cursor. In April, "3" followed by 1 makes 31, which is over 30 and refused;
    // with the "3" selected the result is 1, which passes.
    QString text = txtDay->text();
    int at = txtDay->cursorPosition();
    if (txtDay->hasSelectedText()) {
        at = txtDay->selectionStart();
        text.remove(at, txtDay->selectedText().size());
    }
    text.insert(at, typed);
    return text.toInt() > ui::DaysInMonth(dtpDate->date());
}

void frmWorkingDays::cmdFill_Click()
{
    const QString days = txtDay->text();
    // A second Enter on the same number does nothing, so days corrected by hand after a fill are
    // not overwritten.
    if (days.trimmed().isEmpty() || !m_fillPending)
        return;
    // Closed before the cells change, so the editor does not stay open over a cell with its old
    // text.
    m_editing->cancelEditor();
    txtFloat->clear();
    {
        const QSignalBlocker quiet(msgDays);
        // Every class row takes the number, including those that already had days; the empty last
        // row is passed over.
        for (int row = FirstRow; row < msgDays->rows(); ++row)
            if (msgDays->rowData(row) != 0)
                msgDays->setTextMatrix(row, ColDays, days);
    }
    txtFloat->setText(days);
    m_fillPending = false;
}

// ---- Saving --------------------------------------------------------------------------------

bool frmWorkingDays::validate()
{
    // Empty text or text that is no number converts to 0 and is refused along with a real 0.
    if (txtVchNo->text().trimmed().toLongLong() <= 0) {
        ui::MsgBox(QStringLiteral("Please enter valid voucher number."), ui::MsgExclamation);
        if (shell::CanTakeFocus(txtVchNo))
            txtVchNo->setFocus();
        return false;
    }
    if (cboCostCentre->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("Please select a costcentre."), ui::MsgExclamation);
        if (shell::CanTakeFocus(cboCostCentre))
            cboCostCentre->setFocus();
        return false;
    }
    // Uses the same collection as saveEntry, so a voucher passes when at least one row would
    // really be stored.
    if (entry().rows.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter details to save."), ui::MsgExclamation);
        return false;
    }
    return true;
}

// Only complete rows: a class, a semester and days. A row left without days is not stored.
WorkingDays::Entry frmWorkingDays::entry() const
{
    WorkingDays::Entry entry;
    entry.id = RecordId();
    entry.vchNo = txtVchNo->text().trimmed().toLongLong();
    entry.vchDate = dtpVchDate->date();
    entry.month = dtpDate->date();
    entry.ccId = shell::ChosenId(cboCostCentre);
    entry.vchTypeId = m_settings.VchTypeID;
    // The serial number is the line's place in the grid, not a count of stored rows: if the second
    // of three lines has no days, the others are stored with 1 and 3.
    for (int row = FirstRow; row < msgDays->rows(); ++row) {
        const auto blank = [&](int col) { return msgDays->textMatrix(row, col).trimmed().isEmpty(); };
        if (msgDays->rowData(row) == 0 || blank(ColClass) || blank(ColSemester) || blank(ColDays))
            continue;
        entry.rows.append({msgDays->rowData(row), msgDays->textMatrix(row, ColSemesterId).toLongLong(),
                           msgDays->textMatrix(row, ColSlNo).toInt(),
                           shell::NumberIn(msgDays->textMatrix(row, ColDays))});
    }
    return entry;
}

void frmWorkingDays::saveEntry(db::Transaction &transaction)
{
    WorkingDays::SaveWorkingDays(transaction, entry());
}

void frmWorkingDays::auditSave(db::Transaction &transaction, bool wasNew)
{
    const QString of = QStringLiteral(" Of VchtypeID ") + QString::number(m_settings.VchTypeID)
        + QStringLiteral(" and Vchtype ") + m_settings.VchType;
    // The log goes through the transaction's own connection, so it is kept or rolled back together
    // with the voucher. A new voucher has no old text; an edit gives the text kept by loadEntry.
    if (wasNew)
        shell::InsertUserLog(transaction.connection(), shell::UserLogNew,
                             QStringLiteral("Created ") + windowTitle() + of, QString(), savedText());
    else
        shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate,
                             QStringLiteral("Edited ") + windowTitle() + of, m_loadedText, savedText());
}

// A second voucher for a class semester and month is refused by the key; the user is told which
// class semester, not the engine's words.
void frmWorkingDays::showSaveError(const std::exception &error)
{
    // The pointer form of the cast gives null for any other kind of error, which then goes to the
    // base class's message.
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    if (dbError && dbError->kind() == db::ErrorKind::UniqueViolation) {
        std::optional<WorkingDays::Recorded> held;
        try {
            held = WorkingDays::RecordedElsewhere(shell::CompanyConnection(), entry());
        } catch (const std::exception &) {
            // The refusal itself is still told below, in the engine's words; nothing was written.
            held.reset();
        }
        // Empty when the lookup failed or found no other voucher; the base class then reports the
        // original error.
        if (held) {
            ui::MsgBox(QStringLiteral("Working days of ") + held->classSemester.className + u' '
                           + held->classSemester.semester + QStringLiteral(" for ") + monthText(held->month)
                           + QStringLiteral(" are already recorded."),
                       ui::MsgExclamation);
            // Another month is the likely way out, so the cursor goes to the month picker.
            if (shell::CanTakeFocus(dtpDate))
                dtpDate->setFocus();
            return;
        }
    }
    RecordWindow::showSaveError(error);
}

QWidget *frmWorkingDays::keyField() const
{
    return dtpDate;
}

QString frmWorkingDays::chosenCostCentre() const
{
    // With nothing selected the audit text gets an empty name.
    return cboCostCentre->currentIndex() >= 0 ? cboCostCentre->currentText() : QString();
}

QString frmWorkingDays::voucherText() const
{
    // Describes what the window shows at the moment of the call. loadEntry keeps the result as the
    // old data, and auditDelete calls it again for the text beside it.
    return windowTitle() + QStringLiteral("  ") + txtVchNo->text() + QStringLiteral(" Of VchtypeID ")
        + QString::number(m_settings.VchTypeID) + QStringLiteral(" and Vchtype ") + m_settings.VchType
        + QStringLiteral(" date : ") + shell::DateText(dtpVchDate->date()) + QStringLiteral(" month : ")
        + monthText(dtpDate->date()) + QStringLiteral(" CostCentre : ") + chosenCostCentre();
}

QString frmWorkingDays::savedText() const
{
    // Used for the new data of a save. It leaves out the voucher type, which auditSave puts into
    // the log's description.
    return QStringLiteral("VchNo ") + txtVchNo->text() + QStringLiteral(" VchDate ")
        + shell::DateText(dtpVchDate->date()) + QStringLiteral(" Month & Date ")
        + shell::DateText(WorkingDays::FirstOfMonth(dtpDate->date())) + QStringLiteral(" Cost Centre ")
        + chosenCostCentre();
}

// ---- Deleting and printing -----------------------------------------------------------------

void frmWorkingDays::cmdcancel_Click()
{
    if (ui::MsgBox(DeleteQuestion, ui::MsgYesNo + ui::MsgQuestion) == ui::MsgResult::Yes)
        DeleteEntry();
}

bool frmWorkingDays::DeleteEntry()
{
    // The right is looked up by voucher type, so a user may delete vouchers of one type and not of
    // another.
    if (!shell::CheckRight(shell::RightDelete, shell::VoucherTypeRightsKey(m_settings.VchTypeID)))
        return false;
    return RecordWindow::DeleteEntry();
}

void frmWorkingDays::afterDelete()
{
    // A visible window is left open, so the user can go on to another voucher.
    if (!isVisible())
        close();
}

void frmWorkingDays::deleteEntry(db::Transaction &transaction)
{
    WorkingDays::DeleteWorkingDays(transaction, RecordId());
}

void frmWorkingDays::auditDelete(db::Transaction &transaction)
{
    shell::InsertUserLog(transaction.connection(), shell::UserLogDelete, QStringLiteral("Deleted ") + windowTitle(),
                         m_loadedText, voucherText());
}

void frmWorkingDays::cmdPrint_Click()
{
    if (!shell::CheckRight(shell::RightPrint, shell::VoucherTypeRightsKey(m_settings.VchTypeID)))
        close();
}

// ---- Events --------------------------------------------------------------------------------

bool frmWorkingDays::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true here swallows the key, so the digit never reaches the box. Enter is not
    // swallowed: after the fill it goes on to the base class.
    if (watched == txtDay && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (dayKeyRefused(*key))
            return true;
        // The fill runs first; the form's own Enter then moves on.
        if (isEnterKey(key->key()) && !(key->modifiers() & Qt::ShiftModifier) && !txtDay->text().isEmpty())
            cmdFill_Click();
    } else if (watched == txtFloat && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The grid's lines are its classes: none is removed here.
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::AltModifier))
            return true;
    } else if (watched == msgDays && event->type() == QEvent::FocusIn) {
        // Coming into the grid from another field starts at the first class's days.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A mouse click is not among these reasons, so clicking a cell keeps that cell and does
        // not jump to the first row.
        const bool fromField = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::ShortcutFocusReason;
        // More than two rows means there is at least one class between the heading and the empty
        // last row.
        if (fromField && !m_placing && !txtFloat->isVisible() && msgDays->rows() > FirstRow + 1) {
            // Placing the cursor where it already stands would not count as a move, so the editor
            // has to be opened directly.
            if (msgDays->row() == FirstRow && msgDays->col() == ColDays)
                m_editing->openEditor();
            else
                msgDays->setRowCol(FirstRow, ColDays);
        }
    } else if (watched == msgDays->viewport() && event->type() == QEvent::Resize) {
        // The shares are per cent of the width, so they are worked out again whenever the visible
        // area changes size.
        layOutColumns();
    }
    return RecordWindow::eventFilter(watched, event);
}

// ---- Registration --------------------------------------------------------------------------

void registerWorkingDaysWindow()
{
    // The registered name is the same constant that the constructor sets as object name; the
    // factory makes the window without a parent.
    shell::registerRecordWindow(
        QString::fromLatin1(shell::WindowWorkingDays), [] { return new frmWorkingDays; },
        shell::WindowInstance::Shared);
}

} // namespace tavrin::academics
