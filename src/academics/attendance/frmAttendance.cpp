/*
 * Runs the entry window for one class and date of student attendance, from choosing the date down
 * to saving, deleting and messaging. Control cascades: a new date relists the classes, a chosen
 * class relists its semesters, and a chosen semester fills the grid through fillGrid. The grid
 * holds the working state, with the student's id as row data, and saving, filling and messaging
 * read it back from there. The record id and m_takenOver together tell a new entry, a register
 * opened for editing and a stored register that a new entry has become. Database work for saving
 * and deleting runs in the transaction the base window hands in.
 */
#include "frmAttendance.h"

#include "Attendance.h"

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
#include "shell/helpers/WaitCursor.h"
#include "vouchertypes/CostCentres.h"

#include <QAbstractItemView>
#include <QCheckBox>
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
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrin::academics {

using fees::TakeVoucherType;
using shell::Named;

namespace {

// The grid: the heading, one line per student, and an empty last line without a student.
constexpr int FirstLine = 1;
// These indices also fix the order of GridHeading, ColumnShares and the editor list given to
// FormHelper in connectControls. Moving or adding a column means changing all of them together.
constexpr int ColSlNo = 0;
constexpr int ColStudent = 1;
constexpr int ColForeNoon = 2;
constexpr int ColAfterNoon = 3;
// Hidden: what the save and the messages need of each student.
constexpr int ColRemarks = 4;
constexpr int ColPhones = 5;
// The name and admission number are kept apart as well, because the visible student cell joins
// them as "Name (number)" and the messages need them separately.
constexpr int ColName = 6;
constexpr int ColAdmissionNo = 7;
// Seven bars make eight columns, and the last four headings are empty because those columns are
// hidden.
const QString GridHeading = QStringLiteral("<SlNo|<Student|<FN|<AN||||");
// One share per column, in the order of the Col constants; a share of 0 belongs to each hidden
// column.
const QList<int> ColumnShares{10, 40, 20, 20, 0, 0, 0, 0};
constexpr int MinimumRowHeight = 20;
constexpr int NumberLength = 9;

// These words are the choices in the list, the marks written to the register and, for Absent, the
// text missed() looks for. If Absent were reworded, marks stored under the old word would no
// longer count as missed.
const QString Present = QStringLiteral("Present");
const QString Absent = QStringLiteral("Absent");
const QString AbsentScenario = QStringLiteral("Send SMS for Absent Students");
const QString CostCentreRefused = QStringLiteral("You may not have permission to use this cost centre.");

// A half the messages count as missed: left empty, or marked absent in any spelling.
bool missed(const QString &mark)
{
    // " ABSENT " and an empty cell both count as missed, while any other text, such as "Late",
    // counts as attended.
    const QString text = mark.trimmed();
    return text.isEmpty() || text.compare(Absent, Qt::CaseInsensitive) == 0;
}

} // namespace

// Members are initialised in the order the class declares them, so msgAttendance exists by the
// time cboFloat is created on its viewport. Being a child of the viewport lets the list float over
// the cells.
frmAttendance::frmAttendance(QWidget *parent)
    : RecordWindow(Options{.escCloses = true, .refusesMissingRecord = true}, parent)
    , txtVchNo(Named(new QLineEdit(this), "txtVchNo"))
    , dtpDate(Named(new ui::DateBox(this), "dtpDate"))
    , cboClass(Named(new QComboBox(this), "cboClass"))
    , cboSemester(Named(new QComboBox(this), "cboSemester"))
    , cboSubject(Named(new QComboBox(this), "cboSubject"))
    , cboCostCentre(Named(new QComboBox(this), "cboCostCentre"))
    , chkPresent(Named(new QCheckBox(QStringLiteral("Present"), this), "chkPresent"))
    , cmdFill(shell::NamedButton(this, "cmdFill", QStringLiteral("Fill")))
    , msgAttendance(Named(new ui::FlexGrid(this), "msgAttendance"))
    , cboFloat(Named(new QComboBox(msgAttendance->viewport()), "cboFloat"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save [F5]")))
    , cmdcancel(shell::NamedButton(this, "cmdcancel", QStringLiteral("Delete [F7]")))
    , cmdREfresh(shell::NamedButton(this, "cmdREfresh", QStringLiteral("Refresh [F8]")))
    , cmdSMS(shell::NamedButton(this, "cmdSMS", QStringLiteral("&SMS [F9]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , CmdOptions(shell::NamedButton(this, "CmdOptions", QStringLiteral("&Options")))
{
    setObjectName(QString::fromLatin1(shell::WindowAttendance));
    // Starting values until openVoucherType replaces the settings with those of the requested
    // voucher type.
    m_settings.VchTypeID = Attendance::AttendanceKind;
    m_settings.ParentID = Attendance::AttendanceKind;
    buildControls();
    shell::StyleForm(this);
    connectControls();
    resetGrid();
    // The date signal is already connected, and without the blocker setting the date would run
    // dateChanged, which queries the company database while the window is still being constructed.
    const QSignalBlocker quiet(dtpDate);
    dtpDate->setDate(shell::globalSettings().WorkingDate);
}

// ---- Building ------------------------------------------------------------------------------

void frmAttendance::buildControls()
{
    setWindowTitle(QStringLiteral("Attendance"));
    shell::InstallNumericFilter(txtVchNo, true);
    // At most nine characters, so the largest number that can be typed is 999999999.
    txtVchNo->setMaxLength(NumberLength);
    // The C locale keeps the month names in English whatever the system's language, as in
    // 05-Mar-2024.
    dtpDate->setLocale(QLocale::c());
    dtpDate->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    dtpDate->setCalendarPopup(true);
    chkPresent->setChecked(true);
    cboFloat->addItems({Present, Absent});
    cboFloat->hide();

    auto *left = new QFormLayout;
    Named(shell::AddFormRow(left, QStringLiteral("VchNo:"), txtVchNo), "lblVchNo");
    Named(shell::AddFormRow(left, QStringLiteral("Date:"), dtpDate), "lblDate");
    Named(shell::AddFormRow(left, QStringLiteral("Class:"), cboClass), "lblClass");
    Named(shell::AddFormRow(left, QStringLiteral("Semester:"), cboSemester), "lblSemester");
    auto *right = new QFormLayout;
    Named(shell::AddFormRow(right, QStringLiteral("Subject:"), cboSubject), "lblSubject");
    Named(shell::AddFormRow(right, QStringLiteral("C&ost Centre:"), cboCostCentre), "lblCostCentre");
    auto *autofill = new QHBoxLayout;
    autofill->addWidget(chkPresent);
    autofill->addWidget(cmdFill);
    autofill->addStretch();
    auto *autofillBox = Named(new QWidget(this), "fraAutofill");
    autofillBox->setLayout(autofill);
    autofill->setContentsMargins(0, 0, 0, 0);
    Named(shell::AddFormRow(right, QStringLiteral("Autofill:"), autofillBox), "lblAutofill");
    auto *fields = new QGridLayout;
    fields->addLayout(left, 0, 0);
    fields->addLayout(right, 0, 1);
    fields->setColumnStretch(0, 1);
    fields->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {cmdSave, cmdcancel, cmdREfresh, cmdSMS, CmdOptions})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(cmdClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(msgAttendance, 1);
    layout->addLayout(buttons);
    resize(760, 560);
    // The heading line and the SlNo column are the fixed parts, which is why the students start at
    // FirstLine.
    msgAttendance->setFixedRows(1);
    msgAttendance->setFixedCols(1);
    msgAttendance->verticalHeader()->setMinimumSectionSize(MinimumRowHeight);

    shell::SetTabOrder({txtVchNo, dtpDate, cboClass, cboSemester, cboSubject, cboCostCentre, chkPresent, cmdFill,
                        msgAttendance, cmdSave, cmdcancel, cmdREfresh, cmdSMS, CmdOptions, cmdClose});
    // The save button goes to the base window, so connectControls adds no click handler for it.
    setSaveButton(cmdSave);
}

void frmAttendance::connectControls()
{
    connect(cmdcancel, &QPushButton::clicked, this, [this] { cmdcancel_Click(); });
    connect(cmdSMS, &QPushButton::clicked, this, [this] { cmdSMS_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdFill, &QPushButton::clicked, this, [this] { fillMarks(); });
    // Refresh has never done anything here; the button stays for the users who look for it.
    connect(CmdOptions, &QPushButton::clicked, this,
            [this] { shell::RunUserAction([this] { fees::OpenVoucherTypeOptions(m_settings.VchTypeID); }); });
    // The handlers for date, class, semester and subject read the database and can throw. Qt does
    // not support an exception leaving a slot, so they run inside RunUserAction.
    connect(dtpDate, &QDateEdit::dateChanged, this, [this] { shell::RunUserAction([this] { dateChanged(); }); });
    connect(cboClass, &QComboBox::currentIndexChanged, this,
            [this] { shell::RunUserAction([this] { classChosen(); }); });
    connect(cboSemester, &QComboBox::currentIndexChanged, this,
            [this] { shell::RunUserAction([this] { semesterChosen(); }); });
    connect(cboSubject, &QComboBox::currentIndexChanged, this,
            [this] { shell::RunUserAction([this] { semesterChosen(); }); });

    // Ahead of the editors' own handling, so that the empty last line never gets an editor.
    connect(msgAttendance, &ui::FlexGrid::rowColChange, this, [this] { cellEntered(); });
    // One editor per column, counted from SlNo: none for SlNo and Student, the floating list for
    // both halves. The helper must be created after the rowColChange connection above, since Qt
    // calls slots in the order they were connected.
    m_editing = new ui::FormHelper(msgAttendance, {nullptr, nullptr, cboFloat, cboFloat}, this);
    // A mark picked is in the cell at once, before the editor leaves it.
    connect(cboFloat, &QComboBox::activated, this, [this](int index) {
        // Qt sends activated only for a choice made by the user, so moving the list from code does
        // not write to the grid. The cell is checked because cellEntered can leave the grid
        // without a current one.
        const int row = msgAttendance->row();
        const int col = msgAttendance->col();
        if (cboFloat->isVisible() && row >= FirstLine && (col == ColForeNoon || col == ColAfterNoon))
            msgAttendance->setTextMatrix(row, col, cboFloat->itemText(index));
    });
    // Installed after the helper's filter, so that the window sees the editor's keys first.
    cboFloat->installEventFilter(this);
    msgAttendance->installEventFilter(this);
    // The viewport is watched besides the grid because its width is what the columns share, and it
    // also changes when a scroll bar appears.
    msgAttendance->viewport()->installEventFilter(this);
}

// ---- Loading -------------------------------------------------------------------------------

bool frmAttendance::loadVoucher(const VoucherLoad &request)
{
    // Opening reads the database, and a failure there is shown to the user and reported to the
    // caller as false, just like a refusal.
    try {
        return openVoucherType(request);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return false;
    }
}

// The steps depend on each other: the voucher type's settings come first, then the check with its
// rights key, then the cost centres that type offers. The cost centre list must be filled before
// LoadWindow, since loadEntry selects the register's cost centre from it and refuses the register
// when it is not there.
bool frmAttendance::openVoucherType(const VoucherLoad &request)
{
    db::Connection &company = shell::CompanyConnection();
    m_loadedDescription.clear();
    const QString rightsKey = TakeVoucherType(company, request, m_settings);
    if (m_settings.ParentID <= 0)
        m_settings.ParentID = Attendance::AttendanceKind;
    if (!openForVoucherType(m_settings.VchType, rightsKey, dtpDate))
        return false;
    {
        // Only the voucher type's own cost centres, where it names them.
        const QSignalBlocker quiet(cboCostCentre);
        const vouchertypes::CostCentres::CostCentreChoice choice{.only = m_settings.PrimaryCCIDs};
        shell::FillControl(cboCostCentre, company, [choice](db::Connection &connection) {
            return vouchertypes::CostCentres::CostCentreList(connection, choice);
        });
    }
    if (!request.editMode) {
        shell::ChooseQuietly(cboClass, -1);
        return RecordWindow::LoadWindow(0, false);
    }
    // A register that is not there, or names a cost centre the type does not offer, is refused.
    return RecordWindow::LoadWindow(request.refID, true);
}

void frmAttendance::clearEntry()
{
    m_loadedDescription.clear();
    // With no class chosen, dateChanged has nothing to restore and empties the semester list. It
    // is called directly because the date itself may not have changed, yet the grid, record id and
    // number still have to start afresh.
    shell::ChooseQuietly(cboClass, -1);
    dateChanged();
    if (shell::CanTakeFocus(txtVchNo))
        txtVchNo->setFocus();
}

// Returns false when the register does not exist or its cost centre is not offered. The fields are
// filled in a fixed order, because dateChanged clears the grid, the record id and the loaded
// description and proposes a number, so whatever comes from the stored head has to be set after
// it.
bool frmAttendance::loadEntry(qint64 refID)
{
    db::Connection &company = shell::CompanyConnection();
    const std::optional<Attendance::StoredHead> head = Attendance::ReadHead(company, refID);
    if (!head)
        return false;
    {
        // The signal is held back so that dateChanged runs once, by the call below, and only after
        // the old class has been dropped.
        const QSignalBlocker quiet(dtpDate);
        dtpDate->setDate(head->date);
    }
    // Otherwise dateChanged would try to choose again the class left over from the previous entry.
    shell::ChooseQuietly(cboClass, -1);
    dateChanged();
    // The semesters are listed; the user picks the one whose marks he wants to see.
    if (const int index = cboClass->findData(head->classId); index >= 0)
        cboClass->setCurrentIndex(index);
    {
        const QSignalBlocker quiet(cboCostCentre);
        if (!shell::SelectByItemData(cboCostCentre, head->ccId)) {
            ui::MsgBox(CostCentreRefused, ui::MsgInformation);
            return false;
        }
    }
    // The date change proposed a new number.
    txtVchNo->setText(QString::number(head->vchNo));
    // Taken last, because it is put together from the fields as they stand; earlier it would carry
    // the proposed number instead of the stored one.
    m_loadedDescription = description();
    return true;
}

void frmAttendance::proposeNumber()
{
    txtVchNo->setText(QString::number(Attendance::ProposedNumber(shell::CompanyConnection(), m_settings.VchTypeID)));
}

// Whatever was loaded, what is saved after a new date is a new register for that date.
void frmAttendance::dateChanged()
{
    // The wait cursor lasts until the method returns, so it also covers the queries that choosing
    // the class sets off.
    const shell::WaitCursor wait;
    resetGrid();
    setRecordId(0);
    m_takenOver = false;
    m_loadedDescription.clear();
    proposeNumber();
    // Read before the class list is refilled, since the refill replaces the item that is chosen
    // now.
    const qint64 classId = shell::ChosenId(cboClass);
    // An edit finds the class its register names even when it has been deactivated since.
    const Attendance::Classes which = EditMode() ? Attendance::Classes::WithDeactivated
                                                 : Attendance::Classes::ActiveOnly;
    shell::FillPickBox(cboClass, Attendance::ClassesOn(shell::CompanyConnection(), dtpDate->date(), which));
    // Choosing the class again runs classChosen, which lists the semesters for the new date. If
    // the class is not offered on that date, or none was chosen, the semester list is emptied here
    // instead.
    const int index = classId > 0 ? cboClass->findData(classId) : -1;
    if (index >= 0)
        cboClass->setCurrentIndex(index);
    else
        shell::FillPickBox(cboSemester, {});
}

void frmAttendance::classChosen()
{
    // The old semesters and marks go first, so a window without a class shows neither, even though
    // nothing is looked up for it.
    shell::FillPickBox(cboSemester, {});
    resetGrid();
    const qint64 classId = shell::ChosenId(cboClass);
    if (classId > 0)
        shell::FillPickBox(cboSemester, Attendance::SemestersOf(shell::CompanyConnection(), classId, dtpDate->date()));
}

void frmAttendance::semesterChosen()
{
    {
        // The subject's change signal leads back to this same method, so clearing the list
        // unblocked could run it a second time from within itself.
        const QSignalBlocker quiet(cboSubject);
        cboSubject->clear();
    }
    fillGrid();
}

void frmAttendance::fillGrid()
{
    // Emptying the grid before the checks means that an incomplete choice leaves no marks of the
    // previous class on screen.
    resetGrid();
    const qint64 classId = shell::ChosenId(cboClass);
    const qint64 semesterId = shell::ChosenId(cboSemester);
    if (classId <= 0 || semesterId <= 0)
        return;
    const QList<Attendance::RegisterRow> rows = Attendance::Register(shell::CompanyConnection(), classId, semesterId,
                                                                     dtpDate->date());
    qint64 storedId = 0;
    {
        // Signals stay blocked while the lines are built, so that cellEntered does not move the
        // current cell on account of lines that have no student id yet.
        const QSignalBlocker quiet(msgAttendance);
        // Three students give five rows: the heading at 0, the students at 1 to 3 and the empty
        // line at 4.
        msgAttendance->setRows(FirstLine + int(rows.size()) + 1);
        for (int i = 0; i < rows.size(); ++i) {
            const Attendance::RegisterRow &student = rows.at(i);
            const int row = FirstLine + i;
            msgAttendance->setTextMatrix(row, ColSlNo, QString::number(i + 1));
            msgAttendance->setTextMatrix(
                row, ColStudent, student.fullName + QStringLiteral(" (") + student.admissionNo + QStringLiteral(")"));
            msgAttendance->setTextMatrix(row, ColForeNoon, student.foreNoon);
            msgAttendance->setTextMatrix(row, ColAfterNoon, student.afterNoon);
            msgAttendance->setTextMatrix(row, ColRemarks, student.remarks);
            msgAttendance->setTextMatrix(row, ColPhones, student.phones);
            msgAttendance->setTextMatrix(row, ColName, student.fullName);
            msgAttendance->setTextMatrix(row, ColAdmissionNo, student.admissionNo);
            // The student's id travels as row data, and 0 means a line without a student. Saving,
            // filling marks, holdsOthers and cellEntered all go by it, so a line must not show a
            // student without its id.
            msgAttendance->setRowData(row, student.studentId);
            const bool marked = !student.foreNoon.isEmpty() || !student.afterNoon.isEmpty();
            // The first student with a mark in either half settles which register is stored. With
            // an unmarked first student and a second one marked in register 57, storedId becomes
            // 57; it stays 0 when no one is marked.
            if (storedId == 0 && marked && student.storedId != 0)
                storedId = student.storedId;
        }
        msgAttendance->setRowData(msgAttendance->rows() - 1, 0);
    }
    layOutColumns();

    // A register loaded for editing stays itself; a new entry follows what is stored.
    const bool newEntry = RecordId() == 0 || m_takenOver;
    // A register opened for editing has a record id and is not taken over, so it keeps its id,
    // number and cost centre whichever semester is chosen.
    if (!newEntry)
        return;
    // Three outcomes follow. A stored register other than the current one is taken over; the one
    // already taken over is left as it is; when there is none, or it holds students the grid does
    // not show, an earlier takeover is undone.
    const bool found = storedId != 0 && !holdsOthers(storedId, classId, semesterId);
    if (found && storedId != RecordId())
        takeOver(storedId);
    else if (!found)
        release();
}

// The grid shows what is stored for the class on the date, whatever the semester. A register
// that also holds students of another semester of the class is not this grid's to rewrite: its
// save would drop their rows.
bool frmAttendance::holdsOthers(qint64 storedId, qint64 classId, qint64 semesterId) const
{
    // Collects the students on the grid, to compare them with those that the class's other
    // semesters have under the same register. If register 57 covers students 10 and 11 here and
    // another semester lists student 12 under 57, the answer is true. A student who belongs to
    // both semesters is on the grid and does not count.
    QSet<qint64> shown;
    for (int row = FirstLine; row < msgAttendance->rows(); ++row)
        shown.insert(msgAttendance->rowData(row));
    db::Connection &company = shell::CompanyConnection();
    const QDate date = dtpDate->date();
    for (const shell::PickEntry &semester : Attendance::SemestersOf(company, classId, date)) {
        if (semester.id == semesterId)
            continue;
        // This reads the register once for each other semester until a match is found, so a class
        // with many semesters costs that many reads whenever its grid finds stored marks.
        for (const Attendance::RegisterRow &student : Attendance::Register(company, classId, semester.id, date))
            if (student.storedId == storedId && !shown.contains(student.studentId))
                return true;
    }
    return false;
}

void frmAttendance::takeOver(qint64 storedId)
{
    const std::optional<Attendance::StoredHead> head = Attendance::ReadHead(shell::CompanyConnection(), storedId);
    if (!head) {
        // The entry may still be carrying an earlier register it took over; without the release it
        // would keep that id, and its save would go to the wrong register.
        release();
        return;
    }
    // The stored register's cost centre comes with it; one this voucher type may not use
    // leaves the entry new, and its save is refused by the stored rows.
    const int ccIndex = cboCostCentre->findData(head->ccId);
    if (ccIndex < 0) {
        release();
        ui::MsgBox(CostCentreRefused, ui::MsgInformation);
        return;
    }
    // Cost centre and number are set before the description is taken, because the description is
    // the old data that auditSave logs and must show the stored register.
    shell::ChooseQuietly(cboCostCentre, ccIndex);
    setRecordId(storedId);
    m_takenOver = true;
    txtVchNo->setText(QString::number(head->vchNo));
    m_loadedDescription = description();
}

void frmAttendance::release()
{
    // An entry that took nothing over is left alone, so a voucher number the user has typed
    // survives a change of semester.
    if (!m_takenOver)
        return;
    setRecordId(0);
    m_takenOver = false;
    m_loadedDescription.clear();
    proposeNumber();
}

void frmAttendance::resetGrid()
{
    // The open editor is dropped before the grid is emptied, as it belongs to a cell that is about
    // to go. The check covers a call made before connectControls has created the helper.
    if (m_editing)
        m_editing->cancelEditor();
    ui::ResetEntryGrid(*msgAttendance, GridHeading, ColumnShares);
}

void frmAttendance::layOutColumns()
{
    ui::SetColumnShares(*msgAttendance, ColumnShares);
}

void frmAttendance::fillMarks()
{
    m_editing->cancelEditor();
    const QString mark = chkPresent->isChecked() ? Present : Absent;
    // Both halves of every student line are overwritten, including marks already entered one by
    // one. Nothing is stored until the user saves.
    for (int row = FirstLine; row < msgAttendance->rows(); ++row) {
        if (msgAttendance->rowData(row) == 0)
            continue;
        msgAttendance->setTextMatrix(row, ColForeNoon, mark);
        msgAttendance->setTextMatrix(row, ColAfterNoon, mark);
    }
}

// ---- The mark editor -----------------------------------------------------------------------

void frmAttendance::cellEntered()
{
    // Moving the current cell below can raise rowColChange again, and this flag stops the nested
    // call.
    if (m_redirecting)
        return;
    const int row = msgAttendance->row();
    // Only the last line without a student is redirected; the heading and the student lines are
    // left as they are.
    if (row < FirstLine || row != msgAttendance->rows() - 1 || msgAttendance->rowData(row) != 0)
        return;
    const QScopedValueRollback redirecting(m_redirecting, true);
    if (row > FirstLine)
        msgAttendance->setRowCol(row - 1, ColForeNoon);
    else
        msgAttendance->setCurrentIndex({});
}

// ---- Saving --------------------------------------------------------------------------------

bool frmAttendance::validate()
{
    // The editor is closed first because saveEntry reads the cells, not the list floating over
    // them.
    m_editing->closeEditor();
    // The conditions are all worked out when the table is built, and the first one not met, from
    // top to bottom, is told and gets the focus. The order of the lines is therefore the order in
    // which the user is led through the fields.
    const struct
    {
        QWidget *field;
        bool given;
        const char *message;
    } checks[] = {
        {txtVchNo, shell::NumberIn(txtVchNo->text()) > 0, "Please enter valid voucher number."},
        {cboClass, shell::ChosenId(cboClass) > 0, "Please select a class to continue."},
        {cboSemester, shell::ChosenId(cboSemester) > 0, "Please select a semester to continue."},
        {cboCostCentre, shell::ChosenId(cboCostCentre) > 0, "Please select a cost centre."},
    };
    for (const auto &check : checks) {
        if (check.given)
            continue;
        ui::MsgBox(QString::fromLatin1(check.message), ui::MsgExclamation);
        if (shell::CanTakeFocus(check.field))
            check.field->setFocus();
        return false;
    }
    return true;
}

void frmAttendance::saveEntry(db::Transaction &transaction)
{
    Attendance::Entry entry;
    // 0 for a new entry, otherwise the id of the register opened or taken over, which makes the
    // save rewrite that register.
    entry.id = RecordId();
    entry.vchNo = qint64(shell::NumberIn(txtVchNo->text()));
    entry.date = dtpDate->date();
    entry.classId = shell::ChosenId(cboClass);
    entry.semesterId = shell::ChosenId(cboSemester);
    entry.ccId = shell::ChosenId(cboCostCentre);
    entry.vchTypeId = m_settings.VchTypeID;
    entry.parentKind = m_settings.ParentID;
    // Every student line goes to the module, which leaves out a line with neither half marked.
    for (int row = FirstLine; row < msgAttendance->rows(); ++row) {
        const qint64 studentId = msgAttendance->rowData(row);
        if (studentId == 0 || msgAttendance->textMatrix(row, ColStudent).trimmed().isEmpty())
            continue;
        // The values are positional and must follow the field order of the module's line type. The
        // remarks have no visible column but are passed on, so that rewriting a register does not
        // lose them.
        entry.lines.append({int(shell::NumberIn(msgAttendance->textMatrix(row, ColSlNo))), studentId,
                            msgAttendance->textMatrix(row, ColForeNoon), msgAttendance->textMatrix(row, ColAfterNoon),
                            msgAttendance->textMatrix(row, ColRemarks)});
    }
    Attendance::SaveAttendance(transaction, entry);
}

QString frmAttendance::auditAction(const QString &verb) const
{
    // With the title Attendance, type id 60 and type name Daily, "Created" gives "Created
    // Attendance Of VchtypeID 60 and Vchtype Daily".
    return verb + u' ' + windowTitle() + QStringLiteral(" Of VchtypeID ") + QString::number(m_settings.VchTypeID)
        + QStringLiteral(" and Vchtype ") + m_settings.VchType;
}

void frmAttendance::auditSave(db::Transaction &transaction, bool wasNew)
{
    // The log is written through the save's own transaction, so it stands or falls with the saved
    // rows. A new register has no old data and gets the short description; an edit logs the
    // description taken at loading beside the present one.
    if (wasNew)
        shell::InsertUserLog(transaction.connection(), shell::UserLogNew, auditAction(QStringLiteral("Created")),
                             QString(), shortDescription());
    else
        shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate, auditAction(QStringLiteral("Edited")),
                             m_loadedDescription, description());
}

void frmAttendance::afterSave(bool wasNew)
{
    // Only a register opened for editing closes; a new entry, also one that turned out to be
    // stored already, goes on to the next.
    if (!wasNew && !m_takenOver) {
        m_loadedDescription.clear();
        close();
        return;
    }
    startNewEntry();
    if (shell::CanTakeFocus(txtVchNo))
        txtVchNo->setFocus();
    ui::MsgBox(QStringLiteral("Successfully saved attendance."), ui::MsgInformation);
}

QWidget *frmAttendance::keyField() const
{
    return txtVchNo;
}

// The stored rows of another register hold one of the students for the date; the engine's
// own words name an index, not the class.
void frmAttendance::showSaveError(const std::exception &error)
{
    // The cast yields null for an exception of another type, and those, like database errors of
    // another kind, are left to the base window.
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    if (!dbError || dbError->kind() != db::ErrorKind::UniqueViolation) {
        RecordWindow::showSaveError(error);
        return;
    }
    ui::MsgBox(QStringLiteral("Attendance of ") + shell::ChosenText(cboClass) + u' ' + shell::ChosenText(cboSemester)
                   + QStringLiteral(" for ") + shell::DateText(dtpDate->date())
                   + QStringLiteral(" is already recorded for a student."),
               ui::MsgExclamation);
}

QString frmAttendance::description() const
{
    return QStringLiteral("VchNo ") + txtVchNo->text() + QStringLiteral(" VchDate ") + shell::DateText(dtpDate->date())
        + QStringLiteral(" Class ") + shell::ChosenText(cboClass) + QStringLiteral(" Semester : ") + shell::ChosenText(cboSemester)
        + QStringLiteral(" Subject ") + cboSubject->currentText() + QStringLiteral(" Cost Centre ")
        + shell::ChosenText(cboCostCentre);
}

QString frmAttendance::shortDescription() const
{
    // Leaves out the semester and subject that description() names; auditSave uses it for new
    // registers.
    return QStringLiteral("VchNo ") + txtVchNo->text() + QStringLiteral(" VchDate ") + shell::DateText(dtpDate->date())
        + QStringLiteral(" Class ") + shell::ChosenText(cboClass) + QStringLiteral(" Cost Centre ")
        + shell::ChosenText(cboCostCentre);
}

// ---- Deleting ------------------------------------------------------------------------------

bool frmAttendance::cmdcancel_Click()
{
    // The right is checked before anything else, under the key of this voucher type. False is
    // returned both for a refusal and for an entry that was taken over; in the latter case the
    // window stays open.
    if (!shell::CheckRight(shell::RightDelete, shell::VoucherTypeRightsKey(m_settings.VchTypeID))) {
        close();
        return false;
    }
    // A new entry that found its register stored was not opened to delete it.
    if (m_takenOver)
        return false;
    return DeleteEntry();
}

void frmAttendance::deleteEntry(db::Transaction &transaction)
{
    Attendance::DeleteAttendance(transaction, RecordId());
}

void frmAttendance::auditDelete(db::Transaction &transaction)
{
    // The old data is the register as it was loaded; the new data is the fields as they stand,
    // which may hold changes that were not saved.
    shell::InsertUserLog(transaction.connection(), shell::UserLogDelete, auditAction(QStringLiteral("Deleted")),
                         m_loadedDescription, description());
}

// ---- Messages to absentees -----------------------------------------------------------------

// From the grid as it stands, saved or not. A message that fails is told once at the end; the
// families after it still get theirs.
void frmAttendance::cmdSMS_Click()
{
    // A mark still open in the editor has to reach its cell first, since the messages go by the
    // cells.
    m_editing->closeEditor();
    if (!shell::globalSettings().SmsEnabled)
        return;
    const QString dateText = shell::DateText(dtpDate->date());
    QStringList failures;
    for (int row = FirstLine; row < msgAttendance->rows(); ++row) {
        // Lines without a phone number are passed over without being reported as failures; the
        // empty last line drops out here too.
        const QString phones = msgAttendance->textMatrix(row, ColPhones).trimmed();
        if (phones.isEmpty())
            continue;
        // One missed half is enough: Present in the forenoon and an empty afternoon still sends a
        // message, and a student who missed both halves gets one message, not two.
        if (!missed(msgAttendance->textMatrix(row, ColForeNoon))
            && !missed(msgAttendance->textMatrix(row, ColAfterNoon)))
            continue;
        shell::SmsValues values;
        values.MobileNumbers = phones;
        values.StudentName = msgAttendance->textMatrix(row, ColName).trimmed();
        values.AdmissionNo = msgAttendance->textMatrix(row, ColAdmissionNo).trimmed();
        values.DateText = dateText;
        values.AbsentText = Absent;
        // Caught inside the loop, so that one failure does not end the run for the lines below it.
        try {
            shell::SendSchemeSms(values, msgAttendance->rowData(row), AbsentScenario, shell::SmsSending::Send);
        } catch (const std::exception &error) {
            failures << values.StudentName + QStringLiteral(": ") + shell::ErrorText(error);
        }
    }
    if (!failures.isEmpty())
        ui::MsgBox(QStringLiteral("No message went to the family of:\n") + failures.join(u'\n'), ui::MsgExclamation);
}

// ---- Events --------------------------------------------------------------------------------

void frmAttendance::keyPressEvent(QKeyEvent *event)
{
    // Only the plain keys are taken here. F7, F8 and F9 end in this method even when their button
    // is disabled or hidden, while F5 and combinations such as Shift+F7 go on to the base window.
    if (event->modifiers() == Qt::NoModifier) {
        const auto offered = [](const QPushButton *button) { return button->isEnabled() && button->isVisible(); };
        switch (event->key()) {
        case Qt::Key_F7:
            if (offered(cmdcancel))
                cmdcancel_Click();
            return;
        case Qt::Key_F8: return;
        case Qt::Key_F9:
            if (offered(cmdSMS))
                cmdSMS_Click();
            return;
        default: break;
        }
    }
    RecordWindow::keyPressEvent(event);
}

bool frmAttendance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cboFloat && event->type() == QEvent::Show) {
        // The list finds a mark by its first letter; a letter typed in the cell before is no
        // part of what is typed in this one ("A", Enter, "P" is Absent then Present, not "AP").
        cboFloat->view()->keyboardSearch(QString());
    } else if (watched == cboFloat && event->type() == QEvent::KeyPress) {
        // A student's line is never removed from the register: his stored marks would go with it.
        const auto *key = static_cast<QKeyEvent *>(event);
        // Returning true ends the event here. Qt calls the filter installed last first, so the
        // grid helper does not get to see Alt+Delete.
        if (key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::AltModifier))
            return true;
    } else if (watched == msgAttendance && event->type() == QEvent::FocusIn) {
        // Coming into the grid by the keyboard starts at the first student's forenoon.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A mouse click keeps the cell that was clicked, and focus that comes back with the window
        // or from a popup has another reason and does not move the cell. Without students the
        // first line has id 0 and the current cell stays where it is.
        const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        if (byKeyboard && !cboFloat->isVisible() && msgAttendance->rowData(FirstLine) != 0)
            msgAttendance->setRowCol(FirstLine, ColForeNoon);
    } else if (watched == msgAttendance->viewport() && event->type() == QEvent::Resize) {
        // The shares are turned into widths again for the new size; the event then goes on to the
        // base filter like the others.
        layOutColumns();
    }
    return RecordWindow::eventFilter(watched, event);
}

// ---- Registration --------------------------------------------------------------------------

void registerAttendanceWindow()
{
    // Kind 45 gets a window of its own each time: the document windows' table says so.
    shell::registerRecordWindow(
        QString::fromLatin1(shell::WindowAttendance), [] { return new frmAttendance; }, shell::WindowInstance::Shared);
}

} // namespace tavrin::academics
