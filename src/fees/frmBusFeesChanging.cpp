/*
 * Lists the bus joinings of a class in an editable grid and writes the revised rows back, either
 * in place or into another class semester. The header choices feed cmdFill_Click, which copies
 * each listed row into grid cells, hidden ones included; the editors inside the grid change those
 * cells, and cmdSave_Click rebuilds the rows from the cells alone, so the grid is the only store
 * between fill and save. A change of class, semester, option or new-class period empties the grid,
 * so rows listed for former choices cannot be saved under new ones. Lists are refilled with their
 * signals blocked, because their change handlers would otherwise take the refill for a user's
 * choice.
 */
#include "frmBusFeesChanging.h"

#include "BusFeeChanges.h"

#include "platform/db/Transaction.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/GridShares.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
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
#include "shell/helpers/ScreenHelpers.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <optional>

namespace tavrin::fees {

namespace {

// The key that cmdSave_Click checks the create right against. It is looked up, not shown, so
// rewording it would ask for a different right.
const QString UpdationKey = QStringLiteral("Bus Fee Updation");
// The fields go by position and must keep the order of the Column enum: 26 fields for ColSlNo (0)
// to ColSemesterId (25). The four empty ones at the end are the concession and semester columns. A
// new column needs its place here, in the enum and in ColumnWidths together.
const QString GridHeading = QStringLiteral(
    "SlNo|<AdmissionNo|<Student|<From|<To|<Route|<BusStop|<Bus[FN]|<Bus[AN]|>Fees|RouteID|BusStopID|Bus[FN]ID"
    "|Bus[AN]ID|BusStopID|ID|VchID|VchNo|ClassID|Fine|FineDate|>NewFees||||");
// Per cent of the grid's width; 0 hides a column. The concession columns only carry the
// joining's concession into a new one, so they take no room from the fees.
const QList<int> ColumnWidths{2, 8, 20, 8, 8, 10, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0, 0};
// The pickers display with this format and dateIn parses with it, so a date cell has to read like
// 05-Jan-2024 to survive the way from grid to save.
const QString DateFormat = QStringLiteral("dd-MMM-yyyy");

const QString NoClassText = QStringLiteral("Please Enter the class");
const QString NoOptionText = QStringLiteral("Please select and update option.");
const QString NoNewClassText = QStringLiteral("Please select the new class and semester to upgrade.");
const QString NoStudentsText = QStringLiteral(
    "There are no students to be transferred. Please select some students to be transferred.");
const QString FailedText = QStringLiteral("Invalid Class Details.");

// Any day gives the first of its own month, so 17 March becomes 1 March. An invalid date gives an
// invalid date again.
QDate firstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

// The C locale keeps the month names English whatever the system's language is. Text that does not
// fit the format, an empty cell included, gives an invalid QDate and no error.
QDate dateIn(const QString &text)
{
    return QLocale::c().toDate(text.trimmed(), DateFormat);
}

// The save reads the new fee back from the cell's text, so a fee passes through this mask before
// it is stored.
QString amountText(double amount)
{
    return shell::formatWithMask(amount, vouchertypes::companyAmountMask());
}

QString idText(qint64 id)
{
    return QString::number(id);
}

// The C locale makes the pickers spell months as dateIn reads them; with the system's locale a
// month name could differ between the two.
void setDatePicker(QDateEdit *picker)
{
    picker->setCalendarPopup(true);
    picker->setLocale(QLocale::c());
    picker->setDisplayFormat(DateFormat);
}

// A list refilled without its change being taken for a choice, nothing chosen.
void refill(QComboBox *list, const shell::PickListReader &read)
{
    // Held until the function ends, since emptying, filling and the last line can each move the
    // index and would each run the list's handler.
    const QSignalBlocker quiet(list);
    list->clear();
    shell::FillControl(list, shell::CompanyConnection(), read);
    // Qt makes the first item added to an empty list the current one, so without this line the
    // first entry would look chosen.
    list->setCurrentIndex(-1);
}

} // namespace

// Members are initialised in the order the class declares them: fraNewClass has to stay declared
// before its four fields and msg before the five editors, because those take the frame or the
// grid's viewport as their parent. The two radio buttons share one parent, which makes them
// exclude each other, but both start unchecked; fill and save therefore test for that state.
frmBusFeesChanging::frmBusFeesChanging(QWidget *parent)
    : QWidget(parent)
    , cboClass(shell::Named(new QComboBox(this), "cboClass"))
    , cboSemester(shell::Named(new QComboBox(this), "cboSemester"))
    , dtpShiftingDate(shell::Named(new ui::DateBox(this), "dtpShiftingDate"))
    , chkUpdateExisting(
          shell::Named(new QRadioButton(QStringLiteral("Update Bus Fees in Same Class"), this), "chkUpdateExisting"))
    , chkUpgradeNewClass(
          shell::Named(new QRadioButton(QStringLiteral("Update Bus Fees to New Class"), this), "chkUpgradeNewClass"))
    , fraNewClass(shell::Named(new QGroupBox(this), "fraNewClass"))
    , cboNewClass(shell::Named(new QComboBox(fraNewClass), "cboNewClass"))
    , cboNewSemester(shell::Named(new QComboBox(fraNewClass), "cboNewSemester"))
    , dtpFrom(shell::Named(new ui::DateBox(fraNewClass), "dtpFrom"))
    , dtpTo(shell::Named(new ui::DateBox(fraNewClass), "dtpTo"))
    , cmdFill(shell::NamedButton(this, "cmdFill", QStringLiteral("Fill Details")))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save[F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , msg(shell::Named(new ui::FlexGrid(this), "msg"))
    , cboRoute(shell::Named(new QComboBox(msg->viewport()), "cboRoute"))
    , cboBusStop(shell::Named(new QComboBox(msg->viewport()), "cboBusStop"))
    , cboBus(shell::Named(new QComboBox(msg->viewport()), "cboBus"))
    , dtp(shell::Named(new ui::DateBox(msg->viewport()), "dtp"))
    , txtFloat(shell::Named(new QLineEdit(msg->viewport()), "txtFloat"))
{
    setObjectName(QString::fromLatin1(shell::WindowBusFeesChanging));
    setWindowTitle(QStringLiteral("Bus Fees Changing"));
    // The order matters: connectControls creates m_editing, which Form_Load uses at once through
    // resetGrid.
    buildControls();
    connectControls();
    Form_Load();
}

void frmBusFeesChanging::buildControls()
{
    for (QDateEdit *picker : {dtpShiftingDate, dtpFrom, dtpTo, dtp})
        setDatePicker(picker);
    shell::InstallNumericFilter(txtFloat, false);
    // The editors live on the grid's viewport, so one left visible would lie over the cells while
    // no cell is being edited.
    dtp->hide();
    // The date picker is laid over a cell, so no row may become lower than the picker needs.
    msg->verticalHeader()->setMinimumSectionSize(dtp->sizeHint().height());

    auto *choices = new QFormLayout;
    shell::Named(shell::AddFormRow(choices, QStringLiteral("Class:"), cboClass), "lblClass");
    shell::Named(shell::AddFormRow(choices, QStringLiteral("Semester:"), cboSemester), "lblSemester");
    shell::Named(shell::AddFormRow(choices, QStringLiteral("Date:"), dtpShiftingDate), "lblShiftingDate");
    choices->addRow(chkUpdateExisting);
    choices->addRow(chkUpgradeNewClass);

    auto *newClass = new QFormLayout(fraNewClass);
    shell::Named(shell::AddFormRow(newClass, QStringLiteral("New Class:"), cboNewClass), "lblNewClass");
    shell::Named(shell::AddFormRow(newClass, QStringLiteral("Semester:"), cboNewSemester), "lblNewSemester");
    shell::Named(shell::AddFormRow(newClass, QStringLiteral("From Date:"), dtpFrom), "lblFrom");
    shell::Named(shell::AddFormRow(newClass, QStringLiteral("To Date:"), dtpTo), "lblTo");
    // Disabling the group box disables the four fields in it as well. They open when optionChosen
    // finds the new-class option checked.
    fraNewClass->setEnabled(false);

    auto *header = new QHBoxLayout;
    header->addLayout(choices, 1);
    header->addWidget(fraNewClass, 1);
    auto *fill = new QVBoxLayout;
    fill->addStretch();
    fill->addWidget(cmdFill);
    header->addLayout(fill);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(msg, 1);
    layout->addLayout(buttons);

    shell::SetTabOrder({cboClass, cboSemester, dtpShiftingDate, chkUpdateExisting, chkUpgradeNewClass, cboNewClass,
                        cboNewSemester, dtpFrom, dtpTo, cmdFill, msg, cmdSave, cmdClose});
}

void frmBusFeesChanging::connectControls()
{
    // Indexed by column; a column left at nullptr has no editor, which is how admission number,
    // student and voucher number stay display only. Where one editor serves two columns, its
    // handler asks msg->col() which of them is meant.
    ui::CellEditorSet editors(ColumnCount, nullptr);
    editors[ColFrom] = dtp;
    editors[ColTo] = dtp;
    editors[ColRoute] = cboRoute;
    editors[ColBusStop] = cboBusStop;
    editors[ColBusFn] = cboBus;
    editors[ColBusAn] = cboBus;
    editors[ColFees] = txtFloat;
    editors[ColNewFees] = txtFloat;
    // resetGrid, cmdFill_Click and cmdSave_Click use the helper without testing for null, so it
    // must exist before any of the signals below can fire.
    m_editing = new ui::FormHelper(msg, editors, this);

    // Qt asks the filter installed last first, so this window sees these events ahead of filters
    // put on the same objects earlier. The stop list can thus be refilled before anything else
    // reacts to its focus.
    for (QObject *watched : {static_cast<QObject *>(msg), static_cast<QObject *>(cboBusStop),
                             static_cast<QObject *>(cboClass), static_cast<QObject *>(msg->viewport())})
        watched->installEventFilter(this);

    // Numbers a row as the current cell moves into it; row 0 is the heading and is left alone.
    // cmdFill_Click blocks this signal and writes the numbers itself.
    connect(msg, &ui::FlexGrid::rowColChange, this, [this] {
        if (msg->row() >= 1)
            msg->setTextMatrix(msg->row(), ColSlNo, QString::number(msg->row()));
    });
    // textEdited comes from typing and not from setText, so loading a cell's value into the editor
    // does not write it back. Each keystroke goes straight to the cell.
    connect(txtFloat, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int col = msg->col();
        if (msg->row() >= 1 && (col == ColFees || col == ColNewFees))
            msg->setTextMatrix(msg->row(), col, text);
    });
    // A choice is the user's: a list in the grid chosen while it has the focus.
    const auto chosenWithFocus = [this](QComboBox *list, void (frmBusFeesChanging::*chosen)()) {
        // Both signals are needed: activated also comes when the present entry is picked again,
        // and the index signal also comes from code, hence the focus test. One pick can run the
        // handler twice, so the handlers have to bear being repeated.
        connect(list, &QComboBox::activated, this, chosen);
        connect(list, &QComboBox::currentIndexChanged, this, [this, list, chosen] {
            if (list->hasFocus())
                (this->*chosen)();
        });
    };
    chosenWithFocus(cboRoute, &frmBusFeesChanging::routeChosen);
    chosenWithFocus(cboBusStop, &frmBusFeesChanging::busStopChosen);
    chosenWithFocus(cboBus, &frmBusFeesChanging::busChosen);

    connect(cboClass, &QComboBox::currentIndexChanged, this, &frmBusFeesChanging::classChosen);
    // The semester narrows what was listed, so a change of it leaves no valid rows in the grid.
    connect(cboSemester, &QComboBox::currentIndexChanged, this, &frmBusFeesChanging::resetGrid);
    connect(cboNewClass, &QComboBox::currentIndexChanged, this, &frmBusFeesChanging::newClassChosen);
    connect(cboNewSemester, &QComboBox::currentIndexChanged, this, &frmBusFeesChanging::newSemesterChosen);
    // A switch toggles both buttons, one off and one on. Acting on the one turned on runs
    // optionChosen once for each switch.
    for (QRadioButton *option : {chkUpdateExisting, chkUpgradeNewClass})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                optionChosen();
        });
    // The period is part of what ListRows is asked for with a new class, so rows listed for
    // another period are dropped.
    for (QDateEdit *period : {dtpFrom, dtpTo})
        connect(period, &QDateEdit::dateChanged, this, &frmBusFeesChanging::resetGrid);
    connect(dtpShiftingDate, &QDateEdit::dateChanged, this, &frmBusFeesChanging::shiftingDateChanged);
    connect(cmdFill, &QPushButton::clicked, this, &frmBusFeesChanging::cmdFill_Click);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

// The open right is the dispatcher's to check.
void frmBusFeesChanging::Form_Load()
{
    shell::StyleForm(this);
    resetGrid();
    {
        // Blocked because shiftingDateChanged would clear the class list. Starting on the first of
        // the month keeps the rule that handler enforces later.
        const QSignalBlocker quiet(dtpShiftingDate);
        dtpShiftingDate->setDate(firstOfMonth(shell::globalSettings().WorkingDate));
    }
    // The three lists are read in one action, so a failure in the first leaves the others empty
    // too. The window opens all the same, and the class list is tried again when it receives the
    // focus.
    shell::RunUserAction(
        [this] {
            fillClasses();
            refill(cboRoute, &BusFeeChanges::Routes);
            refill(cboBus, &BusFeeChanges::Carriers);
        },
        ui::MsgInformation);
    const int width = shell::TwipsToPixels(shell::ScreenWidthTwips());
    const int height = shell::TwipsToPixels(shell::AvailableClientHeight());
    // Without a usable screen measure the window keeps the size its layout gives it.
    if (width > 0 && height > 0)
        resize(width, height);
}

// The one way back to an empty grid. Edits that were not saved are dropped without a question,
// which is why the handlers of the header choices call it first.
void frmBusFeesChanging::resetGrid()
{
    // The editor goes before the rows, so that nothing is left open over a cell that no longer
    // holds the row it was opened for.
    m_editing->cancelEditor();
    ui::ResetEntryGrid(*msg, GridHeading, ColumnWidths);
}

void frmBusFeesChanging::fillClasses()
{
    refill(cboClass, &BusFeeChanges::ActiveClasses);
}

// The semester and both new-class lists hang on the class, so they are emptied before anything is
// read: if the read then fails, no entry of the former class remains to be chosen.
void frmBusFeesChanging::classChosen()
{
    resetGrid();
    for (QComboBox *list : {cboSemester, cboNewClass, cboNewSemester}) {
        // newClassChosen and newSemesterChosen would otherwise run in the middle of this, each
        // resetting the grid again.
        const QSignalBlocker quiet(list);
        list->clear();
    }
    const qint64 classId = shell::ChosenId(cboClass);
    // Reached when shiftingDateChanged empties the class list; the dependent lists then stay empty
    // until a class is chosen.
    if (classId == 0)
        return;
    shell::RunUserAction(
        [&] {
            refill(cboSemester,
                   [classId](db::Connection &company) { return BusFeeChanges::ClassSemesters(company, classId); });
            refill(cboNewClass, &BusFeeChanges::ActiveClasses);
        },
        ui::MsgInformation);
}

// Only the new semester hangs on the new class. The class and semester being revised stay as
// chosen, but their rows must be filled again because they were listed for another target.
void frmBusFeesChanging::newClassChosen()
{
    resetGrid();
    {
        const QSignalBlocker quiet(cboNewSemester);
        cboNewSemester->clear();
    }
    const qint64 classId = shell::ChosenId(cboNewClass);
    if (classId == 0)
        return;
    shell::RunUserAction(
        [&] {
            refill(cboNewSemester,
                   [classId](db::Connection &company) { return BusFeeChanges::ClassSemesters(company, classId); });
        },
        ui::MsgInformation);
}

// Proposes the semester's own dates for the new joining; the user may change them afterwards.
// Setting a date fires dateChanged, which resets the grid once more and does no harm, as it is
// empty by then.
void frmBusFeesChanging::newSemesterChosen()
{
    resetGrid();
    const qint64 classId = shell::ChosenId(cboNewClass);
    const qint64 semesterId = shell::ChosenId(cboNewSemester);
    if (classId == 0 || semesterId == 0)
        return;
    // Stays empty when the read fails, and both pickers then keep their dates. Each end is also
    // tested by itself below, so a period with one valid date moves one picker.
    std::optional<std::pair<QDate, QDate>> period;
    shell::RunUserAction(
        [&] { period = BusFeeChanges::SemesterPeriod(shell::CompanyConnection(), classId, semesterId); },
        ui::MsgInformation);
    if (!period)
        return;
    if (period->first.isValid())
        dtpFrom->setDate(period->first);
    if (period->second.isValid())
        dtpTo->setDate(period->second);
}

void frmBusFeesChanging::optionChosen()
{
    resetGrid();
    const bool newClass = chkUpgradeNewClass->isChecked();
    if (!newClass) {
        // Dropping the choice of the new class fires newClassChosen, which empties the semester
        // list. Returning to the new-class option later therefore starts from no choice.
        for (QComboBox *list : {cboNewClass, cboNewSemester})
            list->setCurrentIndex(-1);
    }
    fraNewClass->setEnabled(newClass);
}

// The revision is dated the first of a month; the class is chosen again for the new date.
void frmBusFeesChanging::shiftingDateChanged()
{
    const QDate date = dtpShiftingDate->date();
    // Picking 17 March puts 1 March into the field. The blocker keeps this correction from calling
    // the handler a second time.
    if (date.day() != 1) {
        const QSignalBlocker quiet(dtpShiftingDate);
        dtpShiftingDate->setDate(firstOfMonth(date));
    }
    // With a class chosen, this moves the index to none and so runs classChosen, which empties the
    // grid and the dependent lists. The class list itself is filled again by eventFilter when it
    // next takes the focus.
    cboClass->clear();
}

// Checks the choices, reads the rows and only then replaces the grid. The semester is not
// demanded: without one its id goes to ListRows as 0.
void frmBusFeesChanging::cmdFill_Click()
{
    m_editing->cancelEditor();
    const qint64 classId = shell::ChosenId(cboClass);
    if (classId == 0) {
        ui::MsgBox(NoClassText, ui::MsgCritical);
        cboClass->setFocus();
        return;
    }
    if (!chkUpdateExisting->isChecked() && !chkUpgradeNewClass->isChecked()) {
        ui::MsgBox(NoOptionText, ui::MsgInformation);
        chkUpdateExisting->setFocus();
        return;
    }
    // Left empty for a revision in the same class; whether it holds a value is what tells ListRows
    // which of the two listings is wanted.
    std::optional<BusFeeChanges::NewClass> newClass;
    if (chkUpgradeNewClass->isChecked()) {
        newClass = BusFeeChanges::NewClass{.classId = shell::ChosenId(cboNewClass),
                                           .semesterId = shell::ChosenId(cboNewSemester),
                                           .fromDate = dtpFrom->date(),
                                           .toDate = dtpTo->date()};
        if (newClass->classId == 0 || newClass->semesterId == 0) {
            ui::MsgBox(NoNewClassText, ui::MsgInformation);
            cboNewClass->setFocus();
            return;
        }
    }

    QList<BusFeeChanges::Row> rows;
    // The read comes before resetGrid, so a failure leaves the rows already in the grid untouched.
    if (!shell::RunUserAction(
            [&] {
                rows = BusFeeChanges::ListRows(shell::CompanyConnection(), classId, shell::ChosenId(cboSemester),
                                               newClass);
            },
            ui::MsgInformation))
        return;
    resetGrid();
    // Keeps rowColChange from running its handler while rows are being added and filled.
    const QSignalBlocker quiet(msg);
    // One row for the heading, one for each student and an empty one at the end: 3 students give 5
    // rows, with the students in 1 to 3 and row 4 empty.
    msg->setRows(int(rows.size()) + 2);
    for (int i = 0; i < rows.size(); ++i) {
        const BusFeeChanges::Row &listed = rows.at(i);
        const int row = i + 1;
        const auto set = [&](int col, const QString &text) { msg->setTextMatrix(row, col, text); };
        // The student's id travels as row data and not in a column. A value above 0 is what
        // cmdSave_Click takes as the sign of a student's row.
        msg->setRowData(row, listed.studentId);
        set(ColSlNo, QString::number(row));
        set(ColAdmissionNo, listed.admissionNo);
        set(ColStudent, listed.studentName);
        set(ColFrom, shell::DateText(listed.fromDate));
        set(ColTo, shell::DateText(listed.toDate));
        set(ColRoute, listed.routeName);
        set(ColBusStop, listed.busStopName);
        set(ColBusFn, listed.carrierFnName);
        set(ColBusAn, listed.carrierAnName);
        set(ColFees, amountText(listed.fee));
        set(ColRouteId, idText(listed.routeId));
        set(ColBusStopId, idText(listed.busStopId));
        set(ColBusFnId, idText(listed.carrierIdFn));
        set(ColBusAnId, idText(listed.carrierIdAn));
        set(ColListedStopId, idText(listed.busStopId));
        set(ColId, idText(listed.id));
        set(ColVchId, idText(listed.vchId));
        set(ColVchNo, idText(listed.vchNo));
        set(ColClassId, idText(listed.classId));
        set(ColFine, listed.fine ? QString::number(*listed.fine, 'g', 15) : QString());
        set(ColFineDate, listed.fineDay ? idText(*listed.fineDay) : QString());
        set(ColNewFees, amountText(listed.newFee));
        set(ColConcessionPer, QString::number(listed.concessionPer, 'g', 15));
        set(ColConcessionAmt, QString::number(listed.concessionAmt, 'g', 15));
        set(ColConcessionId, idText(listed.concessionId));
        set(ColSemesterId, idText(listed.semesterId));
    }
    // The empty last row must carry no student, or the save would build a joining from blank
    // cells.
    msg->setRowData(msg->rows() - 1, 0);
}

// A refused right, a missing option, an empty list or a failed write returns false and leaves the
// grid filled for another try. Only a committed save empties it.
bool frmBusFeesChanging::cmdSave_Click()
{
    // Closed, not cancelled: a value still in the open editor belongs to the save and has to reach
    // its cell before the rows are read.
    m_editing->closeEditor();
    if (!shell::CheckRight(shell::RightCreate, UpdationKey))
        return false;
    if (!chkUpdateExisting->isChecked() && !chkUpgradeNewClass->isChecked()) {
        ui::MsgBox(NoOptionText, ui::MsgInformation);
        return false;
    }
    QList<BusFeeChanges::Row> rows;
    for (int row = 1; row < msg->rows(); ++row) {
        const qint64 studentId = msg->rowData(row);
        if (studentId <= 0)
            continue;
        const auto id = [&](int col) { return shell::IdInCell(msg, row, col); };
        const auto text = [&](int col) { return msg->textMatrix(row, col).trimmed(); };
        // Rebuilt from the cells, ids from the hidden columns. Names, voucher number, class and
        // semester are not read back and keep their defaults, so the save functions cannot count
        // on them.
        BusFeeChanges::Row listed{.studentId = studentId,
                                  .fromDate = dateIn(text(ColFrom)),
                                  .toDate = dateIn(text(ColTo)),
                                  .routeId = id(ColRouteId),
                                  .busStopId = id(ColBusStopId),
                                  .carrierIdFn = id(ColBusFnId),
                                  .carrierIdAn = id(ColBusAnId),
                                  .newFee = shell::NumberIn(text(ColNewFees)),
                                  .id = id(ColId),
                                  .vchId = id(ColVchId),
                                  .concessionPer = shell::NumberIn(text(ColConcessionPer)),
                                  .concessionAmt = shell::NumberIn(text(ColConcessionAmt)),
                                  .concessionId = id(ColConcessionId)};
        // An empty cell means that no fine day, or no fine, was listed, which is not the same as
        // 0. cmdFill_Click writes the cells by the same rule, so an absent value stays absent
        // through the grid.
        if (!text(ColFineDate).isEmpty())
            listed.fineDay = qint64(shell::NumberIn(text(ColFineDate)));
        if (!text(ColFine).isEmpty())
            listed.fine = shell::NumberIn(text(ColFine));
        rows.append(listed);
    }
    if (rows.isEmpty()) {
        ui::MsgBox(NoStudentsText, ui::MsgInformation);
        return false;
    }

    try {
        // All rows go through one transaction, and commit is reached only when the save function
        // returns; an exception jumps past it to the message.
        db::Transaction transaction(shell::CompanyConnection());
        // The target class, period and shifting date are read from the header again. They still
        // fit the rows, since changing any of them empties the grid.
        if (chkUpdateExisting->isChecked())
            BusFeeChanges::SaveSameClass(transaction, rows);
        else
            BusFeeChanges::SaveNewClass(transaction,
                                        {.classId = shell::ChosenId(cboNewClass),
                                         .semesterId = shell::ChosenId(cboNewSemester),
                                         .fromDate = dtpFrom->date(),
                                         .toDate = dtpTo->date()},
                                        dtpShiftingDate->date(), rows);
        transaction.commit();
    } catch (const std::exception &error) {
        ui::MsgBox(FailedText + shell::ErrorText(error), ui::MsgInformation);
        return false;
    }
    // The rows are gone but the header choices remain. A second press of Save finds no students
    // and writes nothing.
    resetGrid();
    return true;
}

// ---- The grid's lists ------------------------------------------------------------------------

void frmBusFeesChanging::routeChosen()
{
    // The name goes into the visible cell and the id into the hidden one, and the id is what the
    // save uses, so the two must change together. The stop is not touched; refillStops offers the
    // new route's stops when the stop cell is entered.
    const int row = msg->row();
    if (row < 1 || msg->col() != ColRoute || cboRoute->currentIndex() < 0)
        return;
    msg->setTextMatrix(row, ColRoute, cboRoute->currentText());
    msg->setTextMatrix(row, ColRouteId, idText(cboRoute->currentData().toLongLong()));
}

// The stops of the row's route, the row's own stop chosen again (which changes nothing).
void frmBusFeesChanging::refillStops()
{
    const int row = msg->row();
    if (row < 1)
        return;
    // The hidden id is read and not the route list's index, because that list may stand on the
    // route of another row.
    const qint64 routeId = shell::IdInCell(msg, row, ColRouteId);
    shell::RunUserAction(
        [&] {
            refill(cboBusStop,
                   [routeId](db::Connection &company) { return BusFeeChanges::RouteStops(company, routeId); });
        },
        ui::MsgInformation);
    shell::SelectByItemData(cboBusStop, shell::IdInCell(msg, row, ColBusStopId));
}

// Another stop brings its present fee as the fee the save stores with it; the row's own stop
// chosen again leaves a fee typed by hand alone.
void frmBusFeesChanging::busStopChosen()
{
    const int row = msg->row();
    if (row < 1 || msg->col() != ColBusStop || cboBusStop->currentIndex() < 0)
        return;
    const qint64 stopId = cboBusStop->currentData().toLongLong();
    msg->setTextMatrix(row, ColBusStop, cboBusStop->currentText());
    // Also ends the repeated call for one pick: the first call has stored the new id below, so the
    // second finds it equal and reads no fee.
    if (stopId == shell::IdInCell(msg, row, ColBusStopId))
        return;
    msg->setTextMatrix(row, ColBusStopId, idText(stopId));
    double fee = 0;
    shell::RunUserAction([&] { fee = BusFeeChanges::StopFee(shell::CompanyConnection(), stopId); }, ui::MsgInformation);
    msg->setTextMatrix(row, ColNewFees, amountText(fee));
}

// One list serves both bus columns, so the current column decides where the pick goes: from
// ColBusFn the id goes to ColBusFnId, from ColBusAn to ColBusAnId.
void frmBusFeesChanging::busChosen()
{
    const int row = msg->row();
    const int col = msg->col();
    if (row < 1 || (col != ColBusFn && col != ColBusAn) || cboBus->currentIndex() < 0)
        return;
    msg->setTextMatrix(row, col, cboBus->currentText());
    msg->setTextMatrix(row, col == ColBusFn ? ColBusFnId : ColBusAnId, idText(cboBus->currentData().toLongLong()));
}

// ---- Keys and focus ------------------------------------------------------------------------------

bool frmBusFeesChanging::eventFilter(QObject *watched, QEvent *event)
{
    // The watched events are acted on and still passed on, as each branch returns false. The
    // refills must therefore be finished before the widget handles its own focus.
    if (watched == cboBusStop && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Closing the popup or coming back to the window also gives the list the focus. Refilling
        // then would replace the entries while the user is choosing among them.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            refillStops();
        return false;
    }
    if (watched == cboClass && event->type() == QEvent::FocusIn) {
        // Empty after a change of the shifting date or a failed read, and this is where it is
        // filled again. A list that has entries is left alone, so a chosen class is kept.
        if (cboClass->count() == 0)
            shell::RunUserAction([this] { fillClasses(); }, ui::MsgInformation);
        return false;
    }
    if (watched == msg && event->type() == QEvent::FocusIn) {
        // A grid entered with no current row starts on the first one, so that the editors have a
        // cell to open on.
        if (msg->row() < 1 && msg->rows() > 1)
            msg->setRowCol(1, ColAdmissionNo);
        return false;
    }
    // Widths are shares of the viewport and not pixels, so they are worked out again at each new
    // size. The event still goes to the base class.
    if (watched == msg->viewport() && event->type() == QEvent::Resize)
        ui::SetColumnShares(*msg, ColumnWidths);
    return QWidget::eventFilter(watched, event);
}

// Sees the keys that the focused widget did not use. F5 and Escape are consumed even while their
// button is disabled, so they do not travel on to a parent.
void frmBusFeesChanging::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_F5) {
            if (cmdSave->isEnabled())
                cmdSave_Click();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            if (cmdClose->isEnabled())
                close();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// Files a factory under the window's name, so the form can be opened by that name without its
// class being known.
void registerBusFeesChangingWindow()
{
    shell::registerWindow(
        QString::fromLatin1(shell::WindowBusFeesChanging), [] { return new frmBusFeesChanging; },
        shell::WindowInstance::Shared);
}

} // namespace tavrin::fees
