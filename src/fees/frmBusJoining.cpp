/*
 * Enters, edits and deletes one bus joining: a header with class, semester, period, fine and
 * concession template over a grid with a row for each student. loadVoucher settles the voucher
 * type and the lists, then starts a new entry or has the base class load a stored one. For a save,
 * validate takes a snapshot of the screen into m_toSave, saveEntry writes exactly that, and
 * afterSave records it in the audit log. m_stored keeps the rows as loaded, so that joining can
 * tell stored students from new ones and bring back those removed from the grid. The template's
 * concession waits in m_templatePer and m_templateAmt for stops chosen later.
 */
#include "frmBusJoining.h"

#include "BusJoiningLists.h"
#include "FeeVoucherType.h"
#include "FeesJoiningLists.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/GridShares.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/UserError.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ScreenHelpers.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/Money.h"
#include "students/FeeLink.h"
#include "students/StudentPickList.h"
#include "students/frmStudentSubWindow.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin::fees {

using shell::Named;
namespace Lists = BusJoiningLists;
namespace Save = BusJoiningSave;

namespace {

// Fields go by position: nineteen here and nineteen widths below, in the order the column
// constants number them. Unnamed fields still count, so adding or removing one shifts each column
// after it.
const QString GridHeading = QStringLiteral(
    "SlNo|<Admission No|<Student|<From|<To|<Route|<Bus Stop|<Bus[FN]|<Bus[AN]|>Fees"
    "|RouteID|Bus Stop ID|Bus[FN]ID|Bus[AN]ID|||>ConcessionPer|>ConcessionAmt|");
// Per cent of the grid's width; the ids and marks are hidden.
const QList<int> ColumnWidths{2, 10, 15, 8, 8, 10, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 8, 8, 0};
constexpr int MinimumRowHeight = 20;

const QString DeleteQuestion = QStringLiteral("Do you want to delete the bus joining.");
const QString SaveAborted = QStringLiteral("Unspecified error. Save aborted.");
const QString PostingFailed = QStringLiteral("Unspecified error.");
const QString StudentInUse = QStringLiteral("Cannot change student. Student is associated with transactions.");
const QString RowSettled = QStringLiteral(
    "Cannot Delete FeesJoiningDetails. FeesJoiningDetails is associated with fees receipt.");
const QString RowReceipted = QStringLiteral(
    "Cannot Delete FeesJoiningDetails. FeesJoiningDetails is associated with receipt.");

// Fees are read back from these cells by joining, so what is saved is the amount as the company's
// mask writes it.
QString amountText(double amount)
{
    return shell::formatWithMask(amount, vouchertypes::companyAmountMask());
}

// Concessions skip the amount mask and keep up to 15 significant digits, so a per cent such as
// 12.345 passes through the cell unrounded.
QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

// Reads English month names whatever the system's language is. An empty cell, as in the last row,
// gives an invalid date and no error.
QDate cellDate(const QString &text)
{
    return QLocale::c().toDate(text.trimmed(), QStringLiteral("dd-MMM-yyyy"));
}

// Enter on the number pad arrives with the keypad modifier set, so that one is masked out before
// asking for no modifiers.
bool isEnter(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Ends with nothing chosen and tells nobody. A caller that wants to keep the former choice has to
// remember it first and select it again, as fillLists does.
void fillCombo(QComboBox *combo, const QList<shell::PickEntry> &entries)
{
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const shell::PickEntry &entry : entries)
        combo->addItem(entry.text, entry.id);
    combo->setCurrentIndex(-1);
}

// An id that is no longer in the list gives an empty name. The id itself goes into the hidden cell
// regardless, so a save does not lose it with the name.
QString nameIn(const QComboBox *combo, qint64 id)
{
    const int index = combo->findData(id);
    return index >= 0 ? combo->itemText(index) : QString();
}

} // namespace

// The six cell editors are children of the grid's viewport, so msg has to be declared before them
// in the class. The header is wired in buildControls before connectGrid creates m_editing, which
// is why resetGrid tests that pointer.
frmBusJoining::frmBusJoining(QWidget *parent)
    : RecordWindow(Options{.refusesMissingRecord = true}, parent, Qt::Window)
    , txtVchNo(Named(new QLineEdit(this), "txtVchNo"))
    , dtpVchDate(Named(new ui::DateBox(this), "dtpVchDate"))
    , cboClass(Named(new QComboBox(this), "cboClass"))
    , cboSemester(Named(new QComboBox(this), "cboSemester"))
    , cboConcessionTemplate(Named(new QComboBox(this), "cboConcessionTemplate"))
    , txtFineDate(Named(new QLineEdit(this), "txtFineDate"))
    , txtFine(Named(new QLineEdit(this), "txtFine"))
    , dtpFromDate(Named(new ui::DateBox(this), "dtpFromDate"))
    , dtpToDate(Named(new ui::DateBox(this), "dtpToDate"))
    , chkMigrated(Named(new QCheckBox(QStringLiteral("Take 3.6 Migrated Route Details"), this), "chkMigrated"))
    , cmdFill(shell::NamedButton(this, "cmdFill", QStringLiteral("&Show")))
    , cmdDateFill(shell::NamedButton(this, "cmdDateFill", QStringLiteral("&Update")))
    , msg(Named(new ui::FlexGrid(this), "msg"))
    , cbo(Named(new QLineEdit(msg->viewport()), "cbo"))
    , dtp(Named(new ui::DateBox(msg->viewport()), "dtp"))
    , cboRoute(Named(new QComboBox(msg->viewport()), "cboRoute"))
    , cboBusStop(Named(new QComboBox(msg->viewport()), "cboBusStop"))
    , cboBus(Named(new QComboBox(msg->viewport()), "cboBus"))
    , txtFloat(Named(new QLineEdit(msg->viewport()), "txtFloat"))
    , cmdRefresh(shell::NamedButton(this, "cmdRefresh", QStringLiteral("&Refresh[F8]")))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save[F5]")))
    , cmdDelete(shell::NamedButton(this, "cmdDelete", QStringLiteral("Delete[F7]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("Close")))
    , CmdOptions(shell::NamedButton(this, "CmdOptions", QString()))
{
    setObjectName(QString::fromLatin1(shell::WindowBusJoining));
    buildControls();
    shell::StyleForm(this);
    connectGrid();
}

void frmBusJoining::buildControls()
{
    setWindowTitle(QStringLiteral("Bus Joining"));
    for (QDateEdit *date : {dtpVchDate, dtpFromDate, dtpToDate, dtp}) {
        date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
        date->setCalendarPopup(true);
        // A starting value; clearEntry and loadEntry set the header dates again for the entry they
        // show.
        date->setDate(shell::globalSettings().WorkingDate);
    }
    shell::InstallNumericFilter(txtVchNo, true);
    shell::InstallNumericFilter(txtFineDate, true);
    shell::InstallNumericFilter(txtFine, false);
    // Children of the viewport would otherwise appear on top of the grid before any cell is being
    // edited.
    for (QWidget *editor : std::initializer_list<QWidget *>{cbo, dtp, cboRoute, cboBusStop, cboBus, txtFloat})
        editor->hide();
    CmdOptions->setToolTip(QStringLiteral("Options"));

    // The buddy is the field that a caption's shortcut leads to: the ampersand in the caption of
    // dtpFromDate lets Alt+F jump to it.
    const auto caption = [this](const char *name, const QString &text, QWidget *buddy = nullptr) {
        return shell::CaptionLabel(this, name, text, buddy);
    };
    auto *header = new QGridLayout;
    header->addWidget(caption("lblVchNo", QStringLiteral("No:"), txtVchNo), 0, 0);
    header->addWidget(txtVchNo, 0, 1);
    header->addWidget(caption("lblVchDate", QStringLiteral("Date:"), dtpVchDate), 0, 2);
    header->addWidget(dtpVchDate, 0, 3);
    header->addWidget(caption("lblClass", QStringLiteral("Class:"), cboClass), 0, 4);
    header->addWidget(cboClass, 0, 5);
    header->addWidget(caption("lblSemester", QStringLiteral("Semester:"), cboSemester), 0, 6);
    header->addWidget(cboSemester, 0, 7);
    header->addWidget(caption("lblConcessionTemplate", QStringLiteral("Concession Template:"), cboConcessionTemplate),
                      1, 0);
    header->addWidget(cboConcessionTemplate, 1, 1, 1, 3);
    header->addWidget(caption("lblFineDate", QStringLiteral("FineDay:"), txtFineDate), 1, 4);
    header->addWidget(txtFineDate, 1, 5);
    header->addWidget(caption("lblFine", QStringLiteral("Fine:"), txtFine), 1, 6);
    header->addWidget(txtFine, 1, 7);
    header->addWidget(caption("lblFromDate", QStringLiteral("&From:"), dtpFromDate), 2, 0);
    header->addWidget(dtpFromDate, 2, 1);
    header->addWidget(caption("lblToDate", QStringLiteral("&To:"), dtpToDate), 2, 2);
    header->addWidget(dtpToDate, 2, 3);
    header->addWidget(chkMigrated, 2, 4, 1, 2);
    auto *fill = new QHBoxLayout;
    fill->addWidget(cmdFill);
    fill->addWidget(caption("lblUpdate", QStringLiteral("Update Grid")));
    fill->addWidget(cmdDateFill);
    header->addLayout(fill, 2, 6, 1, 2);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {cmdRefresh, cmdSave, cmdDelete, CmdOptions, cmdClose})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(msg, 1);
    layout->addLayout(buttons);
    // The grid wants the room: the screen's width by the main window's client height.
    const int width = shell::TwipsToPixels(shell::ScreenWidthTwips());
    const int height = shell::TwipsToPixels(shell::AvailableClientHeight());
    // A screen measure of zero falls back to 1000 by 560, so the window never opens with no size.
    resize(width > 0 && height > 0 ? QSize(width, height) : QSize(1000, 560));
    msg->verticalHeader()->setMinimumSectionSize(MinimumRowHeight);

    shell::SetTabOrder({txtVchNo, dtpVchDate, cboClass, cboSemester, dtpFromDate, dtpToDate, chkMigrated, cmdFill,
                        cboConcessionTemplate, cmdDateFill, txtFineDate, txtFine, msg, cmdSave, cmdDelete, cmdRefresh,
                        CmdOptions, cmdClose});

    // Hands the Save button to the base class, so it is not connected here like the buttons below.
    setSaveButton(cmdSave);
    connect(cmdFill, &QPushButton::clicked, this, &frmBusJoining::cmdFill_Click);
    connect(cmdDateFill, &QPushButton::clicked, this, &frmBusJoining::cmdDateFill_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmBusJoining::cmdRefresh_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmBusJoining::cmdDelete_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(CmdOptions, &QPushButton::clicked, this, [this] { OpenVoucherTypeOptions(m_settings.VchTypeID); });

    // The focus test separates the user's choice from one made by code, since classChosen empties
    // the grid.
    connect(cboClass, &QComboBox::currentIndexChanged, this, [this] {
        if (cboClass->hasFocus())
            classChosen();
    });
    // Has no focus test, unlike the class above: loadEntry relies on a semester selected by code
    // bringing its dates into the header.
    connect(cboSemester, &QComboBox::currentIndexChanged, this, &frmBusJoining::semesterChanged);
    connect(cboConcessionTemplate, &QComboBox::currentIndexChanged, this, [this] {
        if (cboConcessionTemplate->hasFocus())
            templateChanged();
    });
    // activated also comes when the same template is picked again, which the index signal does not
    // report. Picking it once more thus puts its concession back over values typed by hand.
    connect(cboConcessionTemplate, &QComboBox::activated, this, &frmBusJoining::templateChanged);
}

void frmBusJoining::connectGrid()
{
    // Indexed by column. Columns left at nullptr have no editor, so number and student name cannot
    // be edited; the name changes only with the student picked in the admission cell.
    ui::CellEditorSet editors(ColumnCount, nullptr);
    editors[ColAdmissionNo] = cbo;
    editors[ColFrom] = dtp;
    editors[ColTo] = dtp;
    editors[ColRoute] = cboRoute;
    editors[ColBusStop] = cboBusStop;
    editors[ColBusFN] = cboBus;
    editors[ColBusAN] = cboBus;
    editors[ColFees] = txtFloat;
    editors[ColConcessionPer] = txtFloat;
    editors[ColConcessionAmt] = txtFloat;
    // resetGrid may run before this and then skips the editor; from here on an open editor is
    // cancelled with each reset.
    m_editing = new ui::FormHelper(msg, editors, this);
    resetGrid();
    shell::InstallNumericFilter(txtFloat, false);

    // textEdited reports typing and not setText, so concessionTyped can correct the editor's text
    // without calling itself.
    connect(txtFloat, &QLineEdit::textEdited, this, &frmBusJoining::concessionTyped);
    connect(cboRoute, &QComboBox::currentIndexChanged, this, [this] {
        if (cboRoute->hasFocus() && msg->row() >= 1)
            routeChosen(msg->row());
    });
    // m_refillingStops marks the time in which stopListEntered exchanges the entries, so that no
    // step of it is taken for a choice.
    connect(cboBusStop, &QComboBox::currentIndexChanged, this, [this] {
        if (cboBusStop->hasFocus() && !m_refillingStops && msg->row() >= 1)
            stopChosen(msg->row());
    });
    // cboBus serves both bus columns, so the current column is passed along to tell which one was
    // chosen.
    connect(cboBus, &QComboBox::currentIndexChanged, this, [this] {
        if (cboBus->hasFocus() && msg->row() >= 1)
            busChosen(msg->row(), msg->col());
    });
    connect(msg, &ui::FlexGrid::rowColChange, this, [this] { numberRows(); });
    connect(m_editing, &ui::FormHelper::lineRemoved, this, [this] {
        // There is always an empty row to pick the next student into.
        if (msg->rows() < 2 || msg->rowData(msg->rows() - 1) != 0) {
            // Fewer than two rows means that only the heading is left, and a last row with row
            // data means the empty one was removed. In both cases one row is added and marked with
            // 0, the sign for no student.
            msg->setRows(msg->rows() + 1);
            msg->setRowData(msg->rows() - 1, 0);
        }
        numberRows();
    });
    // Ahead of the helper's own filter: the removal checks and the pick list come first.
    for (QWidget *editor : std::initializer_list<QWidget *>{cbo, dtp, cboRoute, cboBusStop, cboBus, txtFloat})
        editor->installEventFilter(this);
    // Enter in the fine field leads into the grid. The grid itself is watched for focus, its
    // viewport for changes of size.
    txtFine->installEventFilter(this);
    msg->installEventFilter(this);
    msg->viewport()->installEventFilter(this);
}

// ---- Opening ---------------------------------------------------------------------------------

bool frmBusJoining::loadVoucher(const VoucherLoad &request)
{
    // Reading the voucher type, the lists or the joining may throw; here that becomes a message
    // and a false result, so the caller sees one kind of failure.
    try {
        return openVoucherType(request);
    } catch (const std::exception &error) {
        shell::ShowUserError(error, ui::MsgInformation);
        return false;
    }
}

bool frmBusJoining::openVoucherType(const VoucherLoad &request)
{
    // The order matters: TakeVoucherType fills m_settings, which the check after it and the
    // proposed number use, and the lists must be filled before LoadWindow, because loadEntry looks
    // up route and bus names in them.
    db::Connection &company = shell::CompanyConnection();
    m_loadedDescription.clear();
    const QString rightsKey = TakeVoucherType(company, request, m_settings);
    if (!openForVoucherType(m_settings.VchType, rightsKey, dtpVchDate))
        return false;
    // A stored joining may be of a class since deactivated.
    fillLists(!request.editMode);
    if (!request.editMode) {
        // An entry for a new joining ends here; only a stored one goes on to be loaded by its id.
        startNewEntry();
        return true;
    }
    return RecordWindow::LoadWindow(request.refID, true);
}

// Refills the header lists and keeps the chosen class and template. Both are selected again with
// signals blocked, so a refresh changes neither the semester nor the grid nor the concessions in
// it.
void frmBusJoining::fillLists(bool activeClassesOnly)
{
    db::Connection &company = shell::CompanyConnection();
    const qint64 chosenClass = shell::ChosenId(cboClass);
    fillCombo(cboClass, Lists::ClassList(company, activeClassesOnly));
    if (chosenClass > 0) {
        const QSignalBlocker quiet(cboClass);
        shell::SelectByItemData(cboClass, chosenClass);
    }
    // The route and bus lists are cell editors, so no choice needs keeping: each row holds its own
    // ids in hidden cells.
    fillCombo(cboRoute, Lists::RouteList(company));
    fillCombo(cboBus, Lists::CarrierList(company));
    // Read before the refill, because fillCombo leaves nothing chosen.
    const qint64 chosenTemplate = this->chosenTemplate();
    fillCombo(cboConcessionTemplate, FeesJoiningLists::TemplateList(company));
    if (chosenTemplate > 0) {
        const QSignalBlocker quiet(cboConcessionTemplate);
        shell::SelectByItemData(cboConcessionTemplate, chosenTemplate);
    }
}

// Brings the window back to an empty new entry. What the last joining left behind has to go
// completely, since joining and the audit text read these members again at the next save.
void frmBusJoining::clearEntry()
{
    m_editing->cancelEditor();
    db::Connection &company = shell::CompanyConnection();
    // Filled again because a stored joining may have brought deactivated classes into the list,
    // which a new one is not offered.
    fillCombo(cboClass, Lists::ClassList(company, true));
    // A proposal that the user can overwrite; validate checks the number in the field at the time
    // of saving.
    txtVchNo->setText(QString::number(Lists::ProposedNumber(company, m_settings.VchTypeID)));
    {
        const QSignalBlocker quiet(cboSemester);
        cboSemester->clear();
    }
    {
        const QSignalBlocker quiet(cboConcessionTemplate);
        cboConcessionTemplate->setCurrentIndex(-1);
    }
    // Otherwise the next stop chosen would take the concession of a template no longer shown.
    m_templatePer = 0;
    m_templateAmt = 0;
    txtFineDate->clear();
    txtFine->clear();
    const QDate workingDate = shell::globalSettings().WorkingDate;
    for (QDateEdit *date : {dtpVchDate, dtpFromDate, dtpToDate})
        date->setDate(workingDate);
    // The counterpart of loadEntry, which locks these four for a stored joining. Delete is turned
    // off instead, as there is nothing stored to delete.
    for (QWidget *control : std::initializer_list<QWidget *>{cboClass, cboSemester, cmdFill, cmdRefresh})
        control->setEnabled(true);
    cmdDelete->setEnabled(false);
    // Students left here would be added to the new joining by joining, which treats a stored
    // student missing from the grid as taken out.
    m_stored.clear();
    m_loadedDescription.clear();
    resetGrid();
}

bool frmBusJoining::loadEntry(qint64 refID)
{
    db::Connection &company = shell::CompanyConnection();
    // The joining is read before anything on the screen changes. One without rows is reported as
    // not found, and the window stays as it was.
    Save::Joining stored = Save::Read(company, refID);
    if (stored.rows.isEmpty())
        return false;
    m_editing->cancelEditor();
    txtVchNo->setText(QString::number(stored.vchNo));
    dtpVchDate->setDate(stored.vchDate);
    {
        // Blocked so that selecting the class does not start the work of a user's choice; the
        // semesters are filled explicitly just below.
        const QSignalBlocker quiet(cboClass);
        shell::SelectByItemData(cboClass, stored.classId);
    }
    // Has to come before the semester is selected, and all of it before the rows are written,
    // because semesterChanged empties the grid.
    fillCombo(cboSemester, Lists::SemesterList(company, stored.classId));
    // The semester's dates go into the header as the user would see them chosen.
    shell::SelectByItemData(cboSemester, stored.semesterId);
    {
        // templateChanged would replace the concessions stored with each row by the template's
        // present one.
        const QSignalBlocker quiet(cboConcessionTemplate);
        cboConcessionTemplate->setCurrentIndex(-1);
        shell::SelectByItemData(cboConcessionTemplate, stored.concessionId);
    }
    // A joining without a template, or whose template has no bus concession, gives 0 and 0. The
    // values are kept for stops chosen from now on; the loaded rows keep their own.
    const Lists::Concession concession = stored.concessionId > 0
        ? Lists::TemplateBusConcession(company, stored.concessionId).value_or(Lists::Concession{})
        : Lists::Concession{};
    m_templatePer = concession.per;
    m_templateAmt = concession.amount;
    txtFine->setText(stored.fine);
    txtFineDate->setText(stored.fineDay);
    // Class and semester are fixed once the joining is stored. Show is locked too, because it
    // would replace the loaded rows with a fresh list of students.
    for (QWidget *control : std::initializer_list<QWidget *>{cboClass, cboSemester, cmdFill, cmdRefresh})
        control->setEnabled(false);

    // By name, then by admission number as text, so for two students of one name "12" comes before
    // "7". Rows equal in both keep the order they were read in.
    std::stable_sort(stored.rows.begin(), stored.rows.end(), [](const Save::Row &a, const Save::Row &b) {
        return a.studentName != b.studentName ? a.studentName < b.studentName : a.admissionNo < b.admissionNo;
    });
    // Names come from the full list of stops, because cboBusStop holds the stops of one route at a
    // time and the rows may use several.
    QHash<qint64, QString> stops;
    for (const shell::PickEntry &stop : Lists::StopList(company))
        stops.insert(stop.id, stop.text);
    // Two records of who is stored: joined tells OtherMembers whom to leave out, and m_stored
    // keeps the rows for comparison at the save.
    QList<qint64> joined;
    m_stored.clear();
    for (const Save::Row &row : stored.rows) {
        joined.append(row.studentId);
        m_stored.insert(row.studentId, row);
    }
    const QList<Lists::OtherMember> others = Lists::OtherMembers(company, stored.classId, stored.semesterId, joined);

    resetGrid();
    {
        const QSignalBlocker quiet(msg);
        // Heading, stored students, other members and one empty row: 3 stored and 2 others make 7
        // rows, with the students in 1 to 5 and row 6 empty.
        msg->setRows(int(stored.rows.size() + others.size()) + 2);
        // Runs on through both loops, so the other members follow directly after the stored
        // students.
        int gridRow = 1;
        for (const Save::Row &row : stored.rows) {
            const auto cell = [&](int col, const QString &text) { msg->setTextMatrix(gridRow, col, text); };
            msg->setRowData(gridRow, row.studentId);
            cell(ColAdmissionNo, row.admissionNo);
            cell(ColStudent, row.studentName);
            cell(ColFrom, shell::DateText(row.fromDate));
            cell(ColTo, shell::DateText(row.toDate));
            cell(ColRoute, nameIn(cboRoute, row.routeId));
            cell(ColBusStop, stops.value(row.busStopId));
            cell(ColBusFN, nameIn(cboBus, row.carrierIdFn));
            cell(ColBusAN, nameIn(cboBus, row.carrierIdAn));
            cell(ColFees, amountText(row.fee));
            cell(ColRouteID, QString::number(row.routeId));
            cell(ColBusStopID, QString::number(row.busStopId));
            cell(ColBusFNID, QString::number(row.carrierIdFn));
            cell(ColBusANID, QString::number(row.carrierIdAn));
            // The stop that stopChosen takes as the row's own. While it stands here, choosing it
            // again leaves the stored fee and concession alone.
            cell(ColLoadedStop, QString::number(row.busStopId));
            // Marks the row as coming from the stored joining; cmdFill_Click writes 0 in the same
            // column.
            cell(ColLoaded, QStringLiteral("1"));
            cell(ColConcessionPer, numberText(row.concessionPer));
            cell(ColConcessionAmt, numberText(row.concessionAmt));
            ++gridRow;
        }
        const QDate workingDate = shell::globalSettings().WorkingDate;
        // Members of the class semester who are not in the joining are listed too, with a route
        // but no stop, fee or concession, so that they can be joined by choosing a stop.
        for (const Lists::OtherMember &other : others) {
            const auto cell = [&](int col, const QString &text) { msg->setTextMatrix(gridRow, col, text); };
            msg->setRowData(gridRow, other.student.studentId);
            cell(ColAdmissionNo, other.student.admissionNo);
            cell(ColStudent, other.student.studentName);
            // The later of class start and working date: a class begun on 1 June with a working
            // date of 15 August gives 15 August, while one beginning on 1 September keeps that
            // day.
            cell(ColFrom, shell::DateText(other.classStart < workingDate ? workingDate : other.classStart));
            cell(ColTo, shell::DateText(other.classEnd));
            cell(ColRoute, other.student.busRouteName);
            cell(ColRouteID, QString::number(other.student.busRouteId));
            ++gridRow;
        }
        msg->setRowData(msg->rows() - 1, 0);
    }
    // Needed because the signals were blocked while filling, so the handler that numbers the rows
    // has not run.
    numberRows();
    cbo->setText(msg->textMatrix(1, ColAdmissionNo));
    // Class and template names are taken from the lists, which is possible only now that both are
    // selected. They have to be in place before the description is made.
    stored.className = cboClass->currentText();
    stored.concessionName = cboConcessionTemplate->currentText();
    // Keeps the joining as it was before any edit, for the audit rows that afterSave and
    // auditDelete write beside the new state.
    m_loadedDescription = Save::Description(stored, stored.vchNo);
    cmdDelete->setEnabled(true);
    return true;
}

void frmBusJoining::loaded()
{
    if (txtVchNo->isEnabled() && txtVchNo->isVisible())
        txtVchNo->setFocus();
}

// ---- Header ------------------------------------------------------------------------------------

void frmBusJoining::cmdRefresh_Click()
{
    shell::RunUserAction([this] { fillLists(!EditMode()); });
}

void frmBusJoining::classChosen()
{
    // Fills the semesters with none chosen and empties the grid, whose students belong to the
    // former class. The filling is silent, so semesterChanged waits for the user's choice.
    shell::RunUserAction([this] {
        fillCombo(cboSemester, Lists::SemesterList(shell::CompanyConnection(), shell::ChosenId(cboClass)));
        resetGrid();
    });
}

void frmBusJoining::semesterChanged()
{
    shell::RunUserAction([this] {
        const qint64 classId = shell::ChosenId(cboClass);
        const qint64 semesterId = shell::ChosenId(cboSemester);
        // Needs both ids, since a period belongs to a semester within a class. Without one the
        // header dates stay, but the grid is emptied all the same.
        if (classId > 0 && semesterId > 0) {
            if (const auto period = Lists::SemesterPeriod(shell::CompanyConnection(), classId, semesterId)) {
                dtpFromDate->setDate(period->from);
                dtpToDate->setDate(period->to);
            }
        }
        resetGrid();
    });
}

qint64 frmBusJoining::chosenTemplate() const
{
    // 0 stands for no template. The callers test for a value above 0.
    return cboConcessionTemplate->currentIndex() >= 0 ? shell::ChosenId(cboConcessionTemplate) : 0;
}

// A template gives its bus concession to the rows that owe a fee; the others wait for their
// stop, which takes the template's concession when it is chosen.
void frmBusJoining::templateChanged()
{
    shell::RunUserAction([this] {
        const QSignalBlocker quiet(msg);
        // First pass: each row with a student loses its concession, hand-typed ones included. This
        // happens before the look-up, so with no template chosen, or one without a bus concession,
        // the rows stay at 0.
        for (int row = 1; row < msg->rows(); ++row) {
            if (msg->rowData(row) <= 0)
                continue;
            msg->setTextMatrix(row, ColConcessionPer, QStringLiteral("0"));
            msg->setTextMatrix(row, ColConcessionAmt, QStringLiteral("0"));
        }
        const qint64 templateId = chosenTemplate();
        if (templateId <= 0)
            return;
        const std::optional<Lists::Concession> concession = Lists::TemplateBusConcession(shell::CompanyConnection(),
                                                                                         templateId);
        if (!concession)
            return;
        // Kept beyond this call, because stopChosen gives the same values to rows that get their
        // fee later.
        m_templatePer = concession->per;
        m_templateAmt = concession->amount;
        const int places = vouchertypes::amountDecimals();
        for (int row = 1; row < msg->rows(); ++row) {
            // Zero is judged at the company's decimal places. With a template of 10 per cent, a
            // row with a fee of 500 gets 10, while a row without a fee stays at 0 until its stop
            // is chosen.
            if (msg->rowData(row) <= 0 || shell::isZeroAmount(shell::NumberIn(msg->textMatrix(row, ColFees)), places))
                continue;
            msg->setTextMatrix(row, ColConcessionPer, numberText(m_templatePer));
            msg->setTextMatrix(row, ColConcessionAmt, numberText(m_templateAmt));
        }
    });
}

void frmBusJoining::cmdFill_Click()
{
    if (cboClass->currentIndex() < 0) {
        cboConcessionTemplate->setFocus();
        return;
    }
    shell::RunUserAction([this] {
        // Empties the grid before reading, so a failed read leaves an empty grid and not the
        // students of an earlier choice.
        resetGrid();
        const QList<Lists::ClassStudent> students = Lists::ActiveMembers(
            shell::CompanyConnection(), shell::ChosenId(cboClass), shell::ChosenId(cboSemester));
        const bool migrated = chkMigrated->isChecked();
        const QString from = shell::DateText(dtpFromDate->date());
        const QString to = shell::DateText(dtpToDate->date());
        {
            const QSignalBlocker quiet(msg);
            // One row more than the heading and the students need: 3 students give 5 rows, and the
            // fifth is the empty one for a further pick.
            msg->setRows(int(students.size()) + 2);
            for (int i = 0; i < students.size(); ++i) {
                const Lists::ClassStudent &student = students.at(i);
                const int row = i + 1;
                const auto cell = [&](int col, const QString &text) { msg->setTextMatrix(row, col, text); };
                msg->setRowData(row, student.studentId);
                cell(ColAdmissionNo, student.admissionNo);
                cell(ColStudent, student.studentName);
                cell(ColFrom, from);
                cell(ColTo, to);
                // Without the tick the row gets the student's own route and no more; the stop, and
                // with it the fee, has to be chosen by the user.
                if (!migrated) {
                    cell(ColRoute, student.busRouteName);
                    cell(ColRouteID, QString::number(student.busRouteId));
                    continue;
                }
                // The transport of the student's last joining, at the stop's present fee.
                cell(ColRoute, student.routeName);
                cell(ColBusStop, student.stopName);
                cell(ColBusFN, student.carrierFn);
                cell(ColBusAN, student.carrierAn);
                cell(ColFees, amountText(student.stopFee));
                cell(ColRouteID, QString::number(student.routeId));
                cell(ColBusStopID, QString::number(student.busStopId));
                cell(ColBusFNID, QString::number(student.carrierIdFn));
                cell(ColBusANID, QString::number(student.carrierIdAn));
                // Makes the filled stop the row's own, so entering the stop cell keeps the fee and
                // concession set here.
                cell(ColLoadedStop, QString::number(student.busStopId));
                // Tells a row filled from the class apart from one read from a stored joining,
                // which carries 1.
                cell(ColLoaded, QStringLiteral("0"));
                cell(ColConcessionPer, numberText(student.concessionPer));
                cell(ColConcessionAmt, numberText(student.concessionAmt));
            }
            msg->setRowData(msg->rows() - 1, 0);
        }
        numberRows();
        // More than two rows means that there is at least one student, as the heading and the
        // empty row are always there after a fill.
        if (msg->rows() > 2)
            cbo->setText(msg->textMatrix(1, ColAdmissionNo));
    });
    // Leads the user on to the template, which can now be applied to the rows just filled.
    cboConcessionTemplate->setFocus();
}

void frmBusJoining::cmdDateFill_Click()
{
    // Writes the header's period and the template's concession into each row with a student.
    // Unlike templateChanged it does not look at the fee, and it replaces dates and concessions
    // typed by hand.
    const QString from = shell::DateText(dtpFromDate->date());
    const QString to = shell::DateText(dtpToDate->date());
    {
        const QSignalBlocker quiet(msg);
        for (int row = 1; row < msg->rows(); ++row) {
            if (msg->rowData(row) <= 0)
                continue;
            msg->setTextMatrix(row, ColFrom, from);
            msg->setTextMatrix(row, ColTo, to);
            msg->setTextMatrix(row, ColConcessionPer, numberText(m_templatePer));
            msg->setTextMatrix(row, ColConcessionAmt, numberText(m_templateAmt));
        }
    }
    // The picker is set from code here, so its signal is held back and cannot be taken for an edit
    // of the current cell.
    const QSignalBlocker quiet(dtp);
    dtp->setDate(dtpFromDate->date());
}

// ---- The grid ----------------------------------------------------------------------------------

void frmBusJoining::resetGrid()
{
    // Null until connectGrid has run. Later an open editor is cancelled first, so that it is not
    // left over a row that is about to go.
    if (m_editing)
        m_editing->cancelEditor();
    ui::ResetEntryGrid(*msg, GridHeading, ColumnWidths);
}

void frmBusJoining::numberRows()
{
    // This runs from the rowColChange handler itself, so the grid is kept quiet while it writes.
    // All rows are numbered again, the empty last one too, because a removal shifts those below
    // it.
    const QSignalBlocker quiet(msg);
    for (int row = 1; row < msg->rows(); ++row)
        msg->setTextMatrix(row, ColSlNo, QString::number(row));
}

void frmBusJoining::routeChosen(int row)
{
    // Refilling leaves no entry chosen, and that must not wipe the row's route.
    if (cboRoute->currentIndex() < 0)
        return;
    // Name and id are written together, since joining reads only the id. The stop stays as it was;
    // stopListEntered offers those of the new route on the next entry.
    msg->setTextMatrix(row, ColRoute, cboRoute->currentText());
    msg->setTextMatrix(row, ColRouteID, QString::number(shell::ChosenId(cboRoute)));
}

// The stop the row was loaded or filled with is kept as it is, with its fee and concession; any
// other stop brings its own fee and the template's concession.
void frmBusJoining::stopChosen(int row)
{
    const qint64 stopId = shell::ChosenId(cboBusStop);
    if (cboBusStop->currentIndex() < 0 || stopId <= 0)
        return;
    // With stop 12 loaded, choosing 12 ends here, while 15 goes on and sets the mark to -1.
    // Choosing 12 after that no longer matches, so its present fee is read as for any other stop.
    // An empty mark cannot match, as stopId is above 0.
    if (qint64(shell::NumberIn(msg->textMatrix(row, ColLoadedStop))) == stopId)
        return;
    shell::RunUserAction([&] {
        // The fee is read before any cell is written, so a failed read leaves the row with its
        // former stop, fee and concession.
        const double fee = Lists::StopFee(shell::CompanyConnection(), stopId);
        msg->setTextMatrix(row, ColBusStop, cboBusStop->currentText());
        msg->setTextMatrix(row, ColFees, amountText(fee));
        msg->setTextMatrix(row, ColBusStopID, QString::number(stopId));
        // From now on no stop counts as the row's own. Since stopListEntered chooses the row's
        // stop again, each later entry into this cell reads the fee anew and puts the template's
        // concession over a typed one.
        msg->setTextMatrix(row, ColLoadedStop, QStringLiteral("-1"));
        msg->setTextMatrix(row, ColConcessionPer, numberText(m_templatePer));
        msg->setTextMatrix(row, ColConcessionAmt, numberText(m_templateAmt));
    });
}

// Entering a stop cell offers the stops of the row's route, the row's own chosen: which counts
// as choosing it.
void frmBusJoining::stopListEntered()
{
    const int row = msg->row();
    if (row < 1)
        return;
    shell::RunUserAction([&] {
        // The list has the focus at this moment, so its index changes would otherwise pass the
        // focus test and be taken for the user's.
        m_refillingStops = true;
        fillCombo(cboBusStop, Lists::RouteStops(shell::CompanyConnection(), shell::IdInCell(msg, row, ColRouteID)));
        m_refillingStops = false;
        // stopChosen is called directly below; with the signal left on, the selection would call
        // it a second time.
        const QSignalBlocker quiet(cboBusStop);
        if (shell::SelectByItemData(cboBusStop, shell::IdInCell(msg, row, ColBusStopID)))
            stopChosen(row);
    });
    // Set back once more outside the action: an error while reading skips the reset inside, and
    // the flag would then silence each later choice of a stop.
    m_refillingStops = false;
}

void frmBusJoining::busChosen(int row, int col)
{
    // The row's two buses have separate id cells, so any column other than these two is turned
    // away before something is written.
    if (cboBus->currentIndex() < 0 || (col != ColBusFN && col != ColBusAN))
        return;
    msg->setTextMatrix(row, col, cboBus->currentText());
    msg->setTextMatrix(row, col == ColBusFN ? ColBusFNID : ColBusANID, QString::number(shell::ChosenId(cboBus)));
}

// A concession is a per cent or an amount, never both, and never more than the fee.
void frmBusJoining::concessionTyped(const QString &typed)
{
    const int row = msg->row();
    const int col = msg->col();
    // Typing is the only source wanted here, and row 0 is the heading.
    if (!txtFloat->hasFocus() || row < 1)
        return;
    const int places = vouchertypes::amountDecimals();
    QString text = typed;
    const double value = shell::NumberIn(text);
    // Typing 120 as a per cent puts 100 into both the editor and the cell.
    if (col == ColConcessionPer && shell::compareAmount(value, 100, places) > 0)
        text = QStringLiteral("100");
    // The amount is capped by the row's fee, using the fee's own text: with a fee of 500, typing
    // 600 leaves the fee as the concession.
    if (col == ColConcessionAmt) {
        const QString feeText = msg->textMatrix(row, ColFees);
        if (shell::compareAmount(value, shell::NumberIn(feeText), places) > 0)
            text = feeText;
    }
    // Written back only if it was corrected, because setText moves the cursor to the end and would
    // disturb normal typing.
    if (text != typed)
        txtFloat->setText(text);
    msg->setTextMatrix(row, col, text);
    // A zero or an emptied field leaves the other concession alone; only a real value in one
    // clears the other. The fee column shares this editor and passes through without touching
    // either.
    if (shell::isZeroAmount(value, places))
        return;
    if (col == ColConcessionPer)
        msg->setTextMatrix(row, ColConcessionAmt, QStringLiteral("0"));
    else if (col == ColConcessionAmt)
        msg->setTextMatrix(row, ColConcessionPer, QStringLiteral("0"));
}

// The pick list hands its student over as the admission editor gets the focus back. A stored
// row whose student has paid this joining's bus fee keeps him.
void frmBusJoining::takePickedStudent()
{
    // A reference to the pick list's own record, shared beyond this window. It is copied and
    // emptied at once, even when there is no row to take it, so that a later focus does not use
    // the same pick again.
    vouchertypes::PickedRecord &picked = students::StudentPickList::PickedStudent();
    if (picked.isEmpty())
        return;
    const int row = msg->row();
    const qint64 studentId = picked.value(QStringLiteral("StudentID")).toLongLong();
    const QString admissionNo = picked.value(QStringLiteral("AdmissionNo")).toString();
    const QString name = picked.value(QStringLiteral("StudentName")).toString();
    picked.clear();
    if (row < 1)
        return;
    // 0 when the row was empty. The receipt look-up is needed only where a stored joining's row
    // changes from one student to another.
    const qint64 former = msg->rowData(row);
    bool refused = false;
    // A receipt that could not be looked for keeps the student as surely as one found.
    if (EditMode() && RecordId() > 0 && former > 0 && former != studentId && !shell::RunUserAction([&] {
            refused = Lists::StudentHasBusReceipt(shell::CompanyConnection(), RecordId(), former);
        })) {
        // The editor goes back to the row's number, so that leaving it does not write the refused
        // student's number into the cell.
        cbo->setText(msg->textMatrix(row, ColAdmissionNo));
        return;
    }
    if (refused) {
        cbo->setText(msg->textMatrix(row, ColAdmissionNo));
        ui::MsgBox(StudentInUse, ui::MsgInformation);
        return;
    }
    // The row data is what identifies the student for the save; the two cells only display him.
    // Dates, stop and fee of the row stay as they are.
    msg->setRowData(row, studentId);
    msg->setTextMatrix(row, ColAdmissionNo, admissionNo);
    msg->setTextMatrix(row, ColStudent, name);
    cbo->setText(admissionNo);
    // Using up the empty last row adds a new one: with 4 rows, a pick into row 3 makes 5, and row
    // 4 is the empty one.
    if (row == msg->rows() - 1) {
        const QSignalBlocker quiet(msg);
        msg->setRows(msg->rows() + 1);
        msg->setRowData(msg->rows() - 1, 0);
    }
    numberRows();
}

bool frmBusJoining::admissionKey(QKeyEvent *event)
{
    // Returns true when the key is used up here. Keys that move between cells or leave the editor
    // are passed on, so the grid's navigation keeps working.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: return false;
    default: break;
    }
    // Leaves shortcuts such as Alt+Delete for a row's removal, or a button's Alt key, to their own
    // handlers.
    if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        return false;
    // A key that produces text opens the list, and so does F12; other keys without text, such as
    // F5, go on to the window.
    if (event->key() != Qt::Key_F12 && event->text().isEmpty())
        return false;
    // A student is chosen from the list, never typed.
    if (!students::ShowStudentPickList(cbo))
        ui::MsgBox(shell::NothingRegisteredText(QString::fromLatin1(shell::WindowStudentSubWindow)),
                   ui::MsgInformation);
    // Used up even when no list could be shown, so that no character gets into the admission
    // field.
    return true;
}

bool frmBusJoining::removalRefused(QObject *editor)
{
    // Answers Alt+Delete in a cell editor: true swallows the key before the helper sees it, so the
    // row stays; false lets the removal go ahead. A new entry, or a row without a student, has
    // nothing stored to protect.
    const int row = msg->row();
    const qint64 studentId = row >= 1 ? msg->rowData(row) : 0;
    if (!EditMode() || RecordId() <= 0 || studentId <= 0)
        return false;
    bool refused = false;
    // A failed look-up keeps the row, as a receipt found would.
    const bool looked = shell::RunUserAction([&] {
        db::Connection &company = shell::CompanyConnection();
        // From the admission cell only a receipt within the row's own dates stands in the way.
        // From any other cell the test is made for the student and voucher type, without dates,
        // and has its own message.
        if (editor == cbo) {
            if (Lists::BusReceiptInPeriod(company, RecordId(), studentId, cellDate(msg->textMatrix(row, ColFrom)),
                                          cellDate(msg->textMatrix(row, ColTo)))) {
                ui::MsgBox(RowSettled, ui::MsgInformation);
                refused = true;
            }
        } else if (Lists::StudentHasReceipt(company, m_settings.VchTypeID, RecordId(), studentId)) {
            ui::MsgBox(RowReceipted, ui::MsgInformation);
            refused = true;
        }
    });
    // looked is false when the action failed, and refused alone would then let the row go.
    return refused || !looked;
}

void frmBusJoining::openRouteWindow()
{
    const int row = msg->row();
    // The other window may outlive this one, so the callback holds a pointer that turns null when
    // the form is destroyed.
    const QPointer<frmBusJoining> self(this);
    cboRoute->hidePopup();
    // The route saved there joins the list and goes into the row.
    shell::OpenRegisteredWindow({.className = QString::fromLatin1(shell::WindowBusRoute),
                                 .handBack = shell::HandBack([self, row](const shell::NewRecord &route) {
                                     if (!self)
                                         return;
                                     self->cboRoute->addItem(route.name, route.id);
                                     // The editor still open on the cell writes the new route back when it is left.
                                     if (self->cboRoute->isVisible()) {
                                         // Blocked because the row remembered at opening is
                                         // written below; routeChosen would write to whichever row
                                         // is current by then.
                                         const QSignalBlocker quiet(self->cboRoute);
                                         self->cboRoute->setCurrentIndex(self->cboRoute->count() - 1);
                                     }
                                     // Rows may have been removed while the other window was open,
                                     // so the remembered index is tested before use.
                                     if (row >= 1 && row < self->msg->rows()) {
                                         self->msg->setTextMatrix(row, ColRoute, route.name);
                                         self->msg->setTextMatrix(row, ColRouteID, QString::number(route.id));
                                     }
                                 })});
}

void frmBusJoining::openCarrierWindow()
{
    const int row = msg->row();
    // The column is remembered along with the row, because the list serves both bus columns and
    // the current cell may have moved before the new bus comes back.
    const int col = msg->col();
    const QPointer<frmBusJoining> self(this);
    cboBus->hidePopup();
    shell::OpenRegisteredWindow({.className = QString::fromLatin1(shell::WindowCarrier),
                                 .handBack = shell::HandBack([self, row, col](const shell::NewRecord &bus) {
                                     if (!self)
                                         return;
                                     self->cboBus->addItem(bus.name, bus.id);
                                     // Only an editor still open on a cell follows the new bus; a
                                     // hidden one just gains the entry for later use.
                                     if (self->cboBus->isVisible()) {
                                         const QSignalBlocker quiet(self->cboBus);
                                         self->cboBus->setCurrentIndex(self->cboBus->count() - 1);
                                     }
                                     if (row >= 1 && row < self->msg->rows() && (col == ColBusFN || col == ColBusAN)) {
                                         self->msg->setTextMatrix(row, col, bus.name);
                                         self->msg->setTextMatrix(row, col == ColBusFN ? ColBusFNID : ColBusANID,
                                                                  QString::number(bus.id));
                                     }
                                 })});
}

void frmBusJoining::enterGrid()
{
    // With only the heading there is no cell to edit.
    if (msg->rows() < 2)
        return;
    msg->setFocus();
    // Column 0 is the row number, so a grid without a usable cell starts at the first student.
    // Otherwise the user returns to the cell he left.
    if (msg->row() < 1 || msg->col() < 1)
        msg->setRowCol(1, ColAdmissionNo);
    m_editing->openEditor();
}

// ---- Keys ----------------------------------------------------------------------------------------

void frmBusJoining::keyPressEvent(QKeyEvent *event)
{
    // F5 saves whatever the state of the Save button.
    if (event->key() == Qt::Key_F5 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Handled ahead of the base class, so its own treatment of F5 is not reached. Other keys
        // go on to it.
        cmdSave_Click();
        return;
    }
    RecordWindow::keyPressEvent(event);
}

bool frmBusJoining::eventFilter(QObject *watched, QEvent *event)
{
    // These are the editors laid over cells. Their keys are dealt with first, because the helper
    // would otherwise act on a key that has another meaning here.
    const bool isEditor = watched == cbo || watched == dtp || watched == cboRoute || watched == cboBusStop
        || watched == cboBus || watched == txtFloat;
    if (isEditor && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The answer is the filter's own result: a refused removal swallows the key, a permitted
        // one passes it to the helper.
        if (key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::AltModifier))
            return removalRefused(watched);
        const bool f3 = key->key() == Qt::Key_F3 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (f3 && watched == cboRoute) {
            openRouteWindow();
            return true;
        }
        if (f3 && watched == cboBus) {
            openCarrierWindow();
            return true;
        }
        if (watched == cbo)
            return admissionKey(key);
        // Keys not claimed above go on to the helper's filter and then to the editor itself.
        return false;
    }
    if (watched == cbo && event->type() == QEvent::FocusIn) {
        // The pick list gives the focus back to this editor when it closes, and that is the moment
        // to fetch the student.
        takePickedStudent();
        return false;
    }
    if (watched == cboBusStop && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Closing the popup or returning to the window gives the focus back too; refilling then
        // would exchange the entries under the user's choice.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            stopListEntered();
        return false;
    }
    if ((watched == cboRoute || watched == cboBusStop || watched == cboBus || watched == dtp)
        && event->type() == QEvent::Wheel)
        return true;
    if (watched == txtFine && event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(event))) {
        enterGrid();
        return true;
    }
    if (watched == msg && event->type() == QEvent::FocusIn) {
        // Happens when the grid is reached with no current row. A grid that already has one keeps
        // its position.
        if (msg->rows() >= 2 && msg->row() < 1) {
            msg->setRowCol(1, ColAdmissionNo);
            m_editing->openEditor();
        }
        return false;
    }
    // The column widths are shares of the visible width and have to be worked out again when it
    // changes.
    if (watched == msg->viewport() && event->type() == QEvent::Resize)
        ui::SetColumnShares(*msg, ColumnWidths);
    return RecordWindow::eventFilter(watched, event);
}

// ---- Save and delete -----------------------------------------------------------------------------

Save::Joining frmBusJoining::joining(QList<int> *gridRows) const
{
    // Gathers the screen into one joining, without judging it: the empty last row goes in too,
    // with student id 0. gridRows gets one entry for each line, giving its grid row or -1, so that
    // a refusal naming a line can be led back to the grid.
    Save::Joining joining;
    joining.vchId = RecordId();
    joining.vchNo = qint64(shell::NumberIn(txtVchNo->text()));
    joining.vchDate = dtpVchDate->date();
    joining.vchTypeId = m_settings.VchTypeID;
    joining.vchTypeName = m_settings.VchType;
    if (cboClass->currentIndex() >= 0) {
        joining.classId = shell::ChosenId(cboClass);
        joining.className = cboClass->currentText();
    }
    joining.semesterId = cboSemester->currentIndex() >= 0 ? shell::ChosenId(cboSemester) : 0;
    joining.concessionId = chosenTemplate();
    if (joining.concessionId > 0)
        joining.concessionName = cboConcessionTemplate->currentText();
    joining.fineDay = txtFineDate->text();
    joining.fine = txtFine->text();

    // Students already matched with their stored row. If one stands in the grid twice, the first
    // row counts as the stored one and the second as new.
    QSet<qint64> seen;
    for (int row = 1; row < msg->rows(); ++row) {
        const auto text = [&](int col) { return msg->textMatrix(row, col); };
        Save::Row line{.studentId = msg->rowData(row),
                       .admissionNo = text(ColAdmissionNo).trimmed(),
                       .studentName = text(ColStudent).trimmed(),
                       .fromDate = cellDate(text(ColFrom)),
                       .toDate = cellDate(text(ColTo)),
                       .routeId = shell::IdInCell(msg, row, ColRouteID),
                       .busStopId = shell::IdInCell(msg, row, ColBusStopID),
                       .carrierIdFn = shell::IdInCell(msg, row, ColBusFNID),
                       .carrierIdAn = shell::IdInCell(msg, row, ColBusANID),
                       .fee = shell::NumberIn(text(ColFees)),
                       .concessionPer = shell::NumberIn(text(ColConcessionPer)),
                       .concessionAmt = shell::NumberIn(text(ColConcessionAmt))};
        if (const auto stored = m_stored.constFind(line.studentId);
            stored != m_stored.cend() && !seen.contains(line.studentId)) {
            line.loaded = true;
            // The dates as stored and not as in the cells, which the user may have changed; the
            // save can compare the two.
            line.storedFrom = stored->storedFrom;
            line.storedTo = stored->storedTo;
            seen.insert(line.studentId);
        }
        joining.rows.append(line);
        if (gridRows)
            gridRows->append(row);
    }
    // A stored student taken out of the grid leaves the joining as a dropped row would: the
    // months a receipt settled keep him in it.
    for (const Save::Row &stored : m_stored) {
        if (seen.contains(stored.studentId))
            continue;
        // Carries the stored dates but no route, stop or fee. With two students and an empty row
        // in the grid and one stored student removed, gridRows reads 1, 2, 3, -1.
        joining.rows.append(Save::Row{.studentId = stored.studentId,
                                      .admissionNo = stored.admissionNo,
                                      .studentName = stored.studentName,
                                      .fromDate = stored.storedFrom,
                                      .toDate = stored.storedTo,
                                      .loaded = true,
                                      .storedFrom = stored.storedFrom,
                                      .storedTo = stored.storedTo});
        if (gridRows)
            gridRows->append(-1);
    }
    return joining;
}

void frmBusJoining::focusRefusal(const Save::Refused &refused)
{
    // The class list is locked for a stored joining, and a disabled field cannot take the focus.
    const auto focus = [](QWidget *control) {
        if (control->isEnabled() && control->isVisible())
            control->setFocus();
    };
    switch (refused.focus()) {
    case Save::Refused::Focus::Number: focus(txtVchNo); break;
    case Save::Refused::Focus::Class: focus(cboClass); break;
    case Save::Refused::Focus::Row: {
        // The refusal counts lines of the joining and not grid rows; m_gridRows translates. A
        // student no longer in the grid gives -1 and the focus stays where it is.
        const int row = refused.row() >= 0 && refused.row() < m_gridRows.size() ? m_gridRows.at(refused.row()) : -1;
        if (row >= 1 && row < msg->rows()) {
            msg->setFocus();
            msg->setRowCol(row, ColAdmissionNo);
        }
        break;
    }
    case Save::Refused::Focus::None: break;
    }
}

bool frmBusJoining::validate()
{
    // Marks what follows as a save, so that showSaveError does not use the words for a deletion.
    m_deleting = false;
    // What the open editor holds is part of the row.
    m_editing->closeEditor();
    // Kept after this call, because a refusal raised during the write is also led back to its row
    // through it.
    m_gridRows.clear();
    Save::Joining toSave = joining(&m_gridRows);
    QList<Save::Question> questions;
    try {
        questions = Save::Check(shell::CompanyConnection(), toSave);
    } catch (const Save::Refused &refused) {
        ui::MsgBox(refused.text(), refused.style());
        focusRefusal(refused);
        return false;
    } catch (const std::exception &error) {
        shell::ShowUserError(error, ui::MsgInformation);
        return false;
    }
    // Every question is answered before anything is written.
    for (const Save::Question &question : questions) {
        // The first No ends the save and leads to the row in question; the questions after it are
        // not asked.
        if (ui::MsgBox(question.text, ui::MsgYesNo | ui::MsgCritical) == ui::MsgResult::Yes)
            continue;
        const int row = question.row >= 0 && question.row < m_gridRows.size() ? m_gridRows.at(question.row) : -1;
        if (row >= 1) {
            msg->setFocus();
            msg->setRowCol(row, ColAdmissionNo);
        }
        return false;
    }
    // Set only after all checks and answers. saveEntry writes this copy and not the screen, so
    // what was confirmed is what is stored.
    m_toSave = toSave;
    return true;
}

void frmBusJoining::saveEntry(db::Transaction &transaction)
{
    // The result is kept because the audit row is written after the commit and needs it.
    m_saved = Save::Save(transaction, m_toSave);
}

void frmBusJoining::afterSave(bool wasNew)
{
    // The audit row follows the commit, as every bus-joining save writes it.
    shell::RunUserAction(
        [this] { Save::WriteAudit(shell::CompanyConnection(), m_toSave, m_saved, m_loadedDescription); });
    // Cleared after the audit row has used it, so that the next entry in this window does not
    // carry it along.
    m_loadedDescription.clear();
    // A window opened for a stored joining has done its work, while one for new entries goes on
    // with the next number.
    if (!wasNew) {
        close();
        return;
    }
    startNewEntry();
    if (txtVchNo->isEnabled() && txtVchNo->isVisible())
        txtVchNo->setFocus();
}

void frmBusJoining::cmdDelete_Click()
{
    // Asks the right on this voucher type's own key, so it can differ between types. A joining not
    // yet stored ends here as well.
    if (!EditMode() || RecordId() <= 0
        || !shell::CheckRight(shell::RightDelete, shell::VoucherTypeRightsKey(m_settings.VchTypeID)))
        return;
    QString refusal;
    // A refusal that could not be looked up stops the deletion just as one that was found.
    if (!shell::RunUserAction(
            [&] { refusal = Save::DeleteRefusal(shell::CompanyConnection(), m_settings.VchTypeID, RecordId()); }))
        return;
    if (!refusal.isEmpty()) {
        ui::MsgBox(refusal, ui::MsgInformation);
        return;
    }
    // Asked last, so the user is not made to confirm something that would be refused afterwards.
    if (ui::MsgBox(DeleteQuestion, ui::MsgYesNo | ui::MsgQuestion) != ui::MsgResult::Yes)
        return;
    DeleteEntry();
}

void frmBusJoining::deleteEntry(db::Transaction &transaction)
{
    // Lets showSaveError choose the words for a failed deletion, since saving and deleting report
    // their errors through the same method.
    m_deleting = true;
    // The refusals are asked again inside: the edit window deletes without the button's checks.
    Save::Delete(transaction, m_settings.VchTypeID, RecordId());
}

void frmBusJoining::auditDelete(db::Transaction &transaction)
{
    // Records the joining as loaded beside what the screen shows at the moment of deletion. It is
    // written on the transaction's connection, whereas the audit row of a save follows the commit.
    const Save::Joining shown = joining();
    shell::InsertUserLog(transaction.connection(), shell::UserLogDelete,
                         QStringLiteral("Deleted ") + windowTitle() + QStringLiteral(" Of VchtypeID ")
                             + QString::number(m_settings.VchTypeID) + QStringLiteral(" and Vchtype ")
                             + m_settings.VchType,
                         m_loadedDescription, Save::Description(shown, shown.vchNo));
}

QWidget *frmBusJoining::keyField() const
{
    return txtVchNo;
}

void frmBusJoining::showSaveError(const std::exception &error)
{
    // Taken and cleared at the top, because the method returns at several places and a flag left
    // set would mislabel the next failure.
    const bool deleting = m_deleting;
    m_deleting = false;
    // The cases run from the most specific to the general. A refusal raised during the write is
    // shown as in validate, with its own style and the focus on its field.
    if (const auto *refused = dynamic_cast<const Save::Refused *>(&error)) {
        ui::MsgBox(refused->text(), refused->style());
        focusRefusal(*refused);
        return;
    }
    // A failed posting can bring two messages: its own reason, if it has one, and then the general
    // one, which differs between deleting and saving.
    if (const auto *refused = dynamic_cast<const students::FeesPostingRefused *>(&error)) {
        if (!refused->text().isEmpty())
            ui::MsgBox(refused->text(), ui::MsgExclamation);
        ui::MsgBox(deleting ? SaveAborted : PostingFailed, deleting ? ui::MsgInformation : ui::MsgCritical);
        return;
    }
    if (dynamic_cast<const shell::UserError *>(&error)) {
        shell::ShowUserError(error);
        return;
    }
    // For a deletion any other error is shown as the fixed text alone; for a save the error itself
    // is shown.
    if (deleting) {
        ui::MsgBox(SaveAborted, ui::MsgInformation);
        return;
    }
    shell::ShowUserError(error, ui::MsgInformation);
}

void registerBusJoiningWindow()
{
    // Registered as a record window, unlike the fees-changing form, with a factory that builds a
    // new window without a parent.
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowBusJoining), [] { return new frmBusJoining; });
}

} // namespace tavrin::fees
