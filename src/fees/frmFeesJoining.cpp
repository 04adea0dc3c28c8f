/*
 * Enters and edits the joining of a student to the fee heads of a fees structure, with a from-date
 * and a concession per head. loadVoucher takes the voucher type, fills the lists and then starts a
 * new entry or has loadEntry put a stored joining over its structure's heads. The grid is the
 * working copy: a row's data holds the fee id, and a hidden column marks rows whose entries are
 * locked. Editor signals write typing straight into the cells, and validate and joining() read
 * them back for the save. An edit also carries the rows as loaded, which go along with the save.
 */
#include "frmFeesJoining.h"

#include "ConcessionTemplates.h"
#include "FeeStudentLookup.h"
#include "FeeVoucherType.h"
#include "FeesJoiningLists.h"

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
#include "shell/VoucherTypeRows.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/Money.h"
#include "students/FeeLink.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/Employees.h"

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
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrin::fees {

using FeesJoinings::JoinedHead;
using FeesJoinings::Joining;
using shell::Named;

namespace {

// Ten columns: the widths below and the editors in connectGrid have one entry per column in this
// order, so a new column touches all three. The widths add up to 99 per cent. SavedValue and CCID
// get 0: they are out of sight, but hold the row's lock and an id that joining() reads back.
const QString GridHeading = QStringLiteral(
    "SlNo|<FeesName|>Avg Amount|< Joined|<FromDate|<SavedValue|>Concession%|>ConcessionAmt|<Period|<CCID");
// Per cent of the grid's width.
const QList<int> ColumnWidths{4, 15, 15, 10, 15, 0, 10, 15, 15, 0};
constexpr int MinimumRowHeight = 20;

const QString Yes = QStringLiteral("YES");
const QString No = QStringLiteral("NO");
const QString SelectFees = QStringLiteral("<Select Fees>");
const QString InvalidFees = QStringLiteral("Invalid Fees Details.");
const QString ChangeStructureQuestion = QStringLiteral("Do you want to change the FeesStructure");
const QString DeleteQuestion = QStringLiteral("Are You sure to Delete this FeesJoining Details.");
// Stands for "no closing date" in the picker, which cannot be empty. closingDate() turns it into
// an invalid date for the save, and loadEntry turns a missing or earlier date back into it.
const QDate NoClosingDate(1900, 1, 1);

// The dates a user types into the from-date cells.
QDate typedDate(const QString &text)
{
    // Tried in this order, and the first format that fits wins. "05/03/2024" fails the three
    // formats with month names and is read by dd/MM/yyyy as 5 March 2024, day before month. The C
    // locale keeps the month names English whatever the computer's language.
    static const QStringList formats{
        QStringLiteral("dd-MMM-yyyy"), QStringLiteral("d-MMM-yyyy"), QStringLiteral("dd/MMM/yyyy"),
        QStringLiteral("dd/MM/yyyy"),  QStringLiteral("d/M/yyyy"),   QStringLiteral("dd-MM-yyyy"),
        QStringLiteral("d-M-yyyy"),    QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd-MMM-yy"),
    };
    const QString trimmed = text.trimmed();
    for (const QString &format : formats) {
        const QDate date = QLocale::c().toDate(trimmed, format);
        if (date.isValid())
            return date;
    }
    // An invalid date tells validate() to stop at the row.
    return {};
}

// 17 March becomes 1 March. An invalid date stays invalid, since its year and month are 0.
QDate firstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

// Case and outer blanks do not matter. Other text, such as the "0" that loadEntry writes for an
// empty value, counts as not joined.
bool isJoinedText(const QString &text)
{
    return text.trimmed().compare(Yes, Qt::CaseInsensitive) == 0;
}

// loadEntry asks this, when the request has yearlyFirstTime set, to offer such heads as joined
// from the joining's earliest month.
bool isYearlyOrFirstTime(const QString &period)
{
    const QString trimmed = period.trimmed();
    return trimmed.compare(QStringLiteral("Yearly"), Qt::CaseInsensitive) == 0
        || trimmed.compare(QStringLiteral("FirstTime"), Qt::CaseInsensitive) == 0
        || trimmed.compare(QStringLiteral("First Time"), Qt::CaseInsensitive) == 0;
}

// Text that is no number gives 0, and so does one with thousands separators such as "1,250".
// Concession cells are therefore written with numberText and not with the amount mask.
double numberOf(const QString &text)
{
    return text.trimmed().toDouble();
}

// Up to 15 significant digits without trailing zeros: 12.50 becomes "12.5", which numberOf reads
// back as the same value.
QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

void fillList(QComboBox *combo, const QList<shell::PickEntry> &entries, bool leadingNone)
{
    // Clearing and filling would otherwise signal index changes, and the template box answers
    // those by rewriting concessions while it has the focus.
    const QSignalBlocker quiet(combo);
    // -1 means nothing was chosen. 0 is a real choice in the structure list, being the data of its
    // "<Select Fees>" item.
    const qint64 chosen = combo->currentIndex() >= 0 ? combo->currentData().toLongLong() : -1;
    combo->clear();
    if (leadingNone)
        combo->addItem(SelectFees, qint64(0));
    for (const shell::PickEntry &entry : entries)
        combo->addItem(entry.text, entry.id);
    // A list filled again keeps what was chosen in it.
    const int again = chosen >= 0 ? combo->findData(chosen) : -1;
    // When the earlier choice is gone, a list with the leading item falls back to index 0 and the
    // others to no selection.
    combo->setCurrentIndex(leadingNone ? qMax(again, 0) : again);
}

} // namespace

// The two floating editors are children of the grid's viewport, so that they can lie over a cell.
// Members are initialised in the order the class declares them, so msg has to be declared ahead of
// txtFloat and cboFloat.
frmFeesJoining::frmFeesJoining(QWidget *parent)
    : RecordWindow(Options{.refusesMissingRecord = true}, parent, Qt::Window)
    , txtRecieptNo(Named(new QLineEdit(this), "txtRecieptNo"))
    , dtpVchDate(Named(new ui::DateBox(this), "dtpVchDate"))
    , dtpClosingDate(Named(new ui::DateBox(this), "dtpClosingDate"))
    , txtAdmissionNo(Named(new QLineEdit(this), "txtAdmissionNo"))
    , txtStudentName(Named(new QLabel(this), "txtStudentName"))
    , txtClass(Named(new QLabel(this), "txtClass"))
    , txtSemester(Named(new QLabel(this), "txtSemester"))
    , cboFeesStructure(Named(new QComboBox(this), "cboFeesStructure"))
    , cboConcessionTemplate(Named(new QComboBox(this), "cboConcessionTemplate"))
    , cboStaff(Named(new QComboBox(this), "cboStaff"))
    , msg(Named(new ui::FlexGrid(this), "msg"))
    , txtFloat(Named(new QLineEdit(msg->viewport()), "txtFloat"))
    , cboFloat(Named(new QComboBox(msg->viewport()), "cboFloat"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save [F5]")))
    , cmdCancel(shell::NamedButton(this, "cmdCancel", QStringLiteral("Delete [F7]")))
    , cmdREfresh(shell::NamedButton(this, "cmdREfresh", QStringLiteral("Refresh [F8]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , CmdOptions(shell::NamedButton(this, "CmdOptions", QStringLiteral("&Options")))
{
    setObjectName(QString::fromLatin1(shell::WindowFeesJoining));
    buildControls();
    shell::StyleForm(this);
    // Comes after buildControls and StyleForm, so that the filters of the grid's editors are
    // installed later than the style's and see the keys first.
    connectGrid();
    m_lookup = new FeeStudentLookup({txtAdmissionNo, txtStudentName, txtClass, txtSemester},
                                    {.name = students::StudentLookup::StudentSearch::Name::FirstNameOnly}, this);
    // Installed after StyleForm for the same reason: Enter in the staff box and F3 in the
    // structure box are caught here, and the remaining keys go on to the earlier filters.
    cboFeesStructure->installEventFilter(this);
    cboStaff->installEventFilter(this);
}

void frmFeesJoining::buildControls()
{
    setWindowTitle(QStringLiteral("FeesJoining"));
    for (QDateEdit *date : {dtpVchDate, dtpClosingDate}) {
        date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
        date->setCalendarPopup(true);
    }
    // The blank special text appears only at the minimum date, so the minimum has to be the very
    // date that stands for no closing date.
    dtpClosingDate->setMinimumDate(NoClosingDate);
    // Shown while the picker holds its smallest date: no closing date.
    dtpClosingDate->setSpecialValueText(QStringLiteral(" "));
    shell::InstallNumericFilter(txtRecieptNo, true);
    for (QLabel *shown : {txtStudentName, txtClass, txtSemester}) {
        shown->setFrameShape(QFrame::Panel);
        shown->setFrameShadow(QFrame::Sunken);
        shown->setMinimumWidth(160);
    }
    // The chosen text is copied into the Joined cell as it is, so these items must be words that
    // isJoinedText can tell apart.
    cboFloat->addItems({Yes, No});
    cboFloat->hide();
    txtFloat->hide();

    const auto caption = [this](const char *name, const QString &text, QWidget *buddy = nullptr) {
        return shell::CaptionLabel(this, name, text, buddy);
    };
    auto *header = new QGridLayout;
    header->addWidget(caption("lblRecieptNo", QStringLiteral("&Vch No:"), txtRecieptNo), 0, 0);
    header->addWidget(txtRecieptNo, 0, 1);
    header->addWidget(caption("lblVchDate", QStringLiteral("Vch &Date:"), dtpVchDate), 0, 2);
    header->addWidget(dtpVchDate, 0, 3);
    header->addWidget(caption("lblAdmissionNo", QStringLiteral("&AdmNo (F12):"), txtAdmissionNo), 1, 0);
    header->addWidget(txtAdmissionNo, 1, 1);
    header->addWidget(caption("lblStudentName", QStringLiteral("StudentName:")), 1, 2);
    header->addWidget(txtStudentName, 1, 3);
    header->addWidget(caption("lblClass", QStringLiteral("Class:")), 2, 0);
    header->addWidget(txtClass, 2, 1);
    header->addWidget(caption("lblSemester", QStringLiteral("Semester:")), 2, 2);
    header->addWidget(txtSemester, 2, 3);
    header->addWidget(caption("lblFeesStructure", QStringLiteral("Fees &Structure:"), cboFeesStructure), 3, 0);
    header->addWidget(cboFeesStructure, 3, 1);
    header->addWidget(caption("lblConcessionTemplate", QStringLiteral("Co&ncession:"), cboConcessionTemplate), 3, 2);
    header->addWidget(cboConcessionTemplate, 3, 3);
    header->addWidget(caption("lblStaff", QStringLiteral("S&taff:"), cboStaff), 4, 0);
    header->addWidget(cboStaff, 4, 1);
    header->addWidget(caption("lblClosingDate", QStringLiteral("C&losing Date:"), dtpClosingDate), 4, 2);
    header->addWidget(dtpClosingDate, 4, 3);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {cmdSave, cmdCancel, cmdREfresh, CmdOptions, cmdClose})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(msg, 1);
    layout->addLayout(buttons);
    resize(820, 560);
    msg->verticalHeader()->setMinimumSectionSize(MinimumRowHeight);

    shell::SetTabOrder({txtRecieptNo, dtpVchDate, txtAdmissionNo, cboFeesStructure, cboConcessionTemplate, cboStaff,
                        dtpClosingDate, msg, cmdSave, cmdCancel, cmdREfresh, CmdOptions, cmdClose});

    setSaveButton(cmdSave);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFeesJoining::cmdCancel_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(CmdOptions, &QPushButton::clicked, this, [this] { openVoucherTypeOptions(); });
    // activated comes from the user's choice and not from setCurrentIndex, so loading a joining
    // does not refill the grid from here.
    connect(cboFeesStructure, &QComboBox::activated, this, [this] { structureChosen(); });
    connect(cboConcessionTemplate, &QComboBox::activated, this, [this] { templateChosen(); });
    // Catches a change of the index while the box has the focus. Together with activated it can
    // run templateChosen twice for one choice, with the same result, as that method first sets the
    // concessions back to 0.
    connect(cboConcessionTemplate, &QComboBox::currentIndexChanged, this, [this] {
        if (cboConcessionTemplate->hasFocus())
            templateChosen();
    });
}

void frmFeesJoining::connectGrid()
{
    // One editor per column, null where nothing opens. The fee name and average amount also get
    // txtFloat, so the user can move through them, but gridKey refuses typing there.
    m_editing = new ui::FormHelper(
        msg, {nullptr, txtFloat, txtFloat, cboFloat, txtFloat, nullptr, txtFloat, txtFloat, nullptr, nullptr}, this);
    // After the helper's filters, so that the keys a cell refuses never reach it: a locked row
    // keeps its text because nothing typed reaches its editor.
    txtFloat->installEventFilter(this);
    // cboFloat gets this window's filter as well, both for locked rows and to keep the mouse wheel
    // from changing its choice.
    cboFloat->installEventFilter(this);
    msg->installEventFilter(this);
    msg->viewport()->installEventFilter(this);
    // Writes typing into the cell at once, so the grid is current without waiting for the editor
    // to close. Rows with data 0 are the empty last one; the focus test leaves out text that
    // arrives while the user is elsewhere.
    connect(txtFloat, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int row = msg->row();
        const int col = msg->col();
        if (!txtFloat->hasFocus() || row < 1 || msg->rowData(row) <= 0)
            return;
        // The date is kept as typed, complete or not; validate() judges it at saving.
        if (col == ColFromDate)
            msg->setTextMatrix(row, col, text);
        else if (col == ColConcessionPer || col == ColConcessionAmt)
            concessionTyped(col, text);
    });
    // The box also changes when code sets it. Without the focus that is not the user's answer and
    // must not change the row.
    connect(cboFloat, &QComboBox::currentIndexChanged, this, [this] {
        if (cboFloat->hasFocus())
            joinedChanged();
    });
}

// ---- Opening ---------------------------------------------------------------------------------

bool frmFeesJoining::loadVoucher(const VoucherLoad &request)
{
    // A failure while opening is shown here and reported as false, so no exception leaves the
    // method.
    try {
        return openVoucherType(request);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return false;
    }
}

// Sets the window up for a voucher type. The settings come first, as the title type, rights and
// proposed number depend on them, then the lists, and the entry last, because loadEntry selects
// the stored structure, template and staff by their ids in those lists.
bool frmFeesJoining::openVoucherType(const VoucherLoad &request)
{
    db::Connection &company = shell::CompanyConnection();
    // Kept for later: loadEntry reads its flags, and reloadSavedJoining opens the same request
    // again.
    m_request = request;
    m_loadedDescription.clear();
    m_loading = false;
    const QString rightsKey = TakeVoucherType(company, request, m_settings);
    if (!openForVoucherType(m_settings.VchType, rightsKey, dtpVchDate))
        return false;

    cmdCancel->setEnabled(false);
    m_lookup->setEditMode(request.editMode);
    fillLists(request.editMode);
    // A new entry needs no record and ends here; an edit goes on to the base class with the id of
    // the joining.
    if (!request.editMode) {
        startNewEntry();
        return true;
    }
    return RecordWindow::LoadWindow(request.refID, true);
}

void frmFeesJoining::fillLists(bool everyStructure)
{
    db::Connection &company = shell::CompanyConnection();
    // Only the structure list starts with "<Select Fees>". Nothing chosen is therefore an index
    // below 1 there, but below 0 for template and staff, and the checks in this class differ
    // accordingly.
    fillList(cboFeesStructure, FeesJoiningLists::StructureList(company, !everyStructure), true);
    fillList(cboConcessionTemplate, FeesJoiningLists::TemplateList(company), false);
    fillList(cboStaff, vouchertypes::Employees::StaffCodeList(company), false);
}

// Brings the fields back to a new joining with the proposed number and the working date. Template
// and staff are left as they are. The saved structure, student and rows are forgotten, so that
// nothing of an earlier joining goes into the next one.
void frmFeesJoining::clearEntry()
{
    m_editing->cancelEditor();
    txtRecieptNo->setText(
        QString::number(FeesJoinings::ProposedNumber(shell::CompanyConnection(), m_settings.VchTypeID)));
    m_lookup->clear();
    txtAdmissionNo->setEnabled(true);
    cboFeesStructure->setEnabled(true);
    dtpVchDate->setDate(shell::globalSettings().WorkingDate);
    dtpClosingDate->setDate(NoClosingDate);
    {
        // Keeps the reset to "<Select Fees>" from sending signals; the grid is emptied by
        // resetGrid below.
        const QSignalBlocker quiet(cboFeesStructure);
        cboFeesStructure->setCurrentIndex(0);
    }
    m_savedFsId = 0;
    m_loadedStudentId = 0;
    m_loadedRows.clear();
    m_loadedDescription.clear();
    cmdCancel->setEnabled(false);
    resetGrid();
}

// Fills the window in layers: header fields, then the structure's heads as defaults, then the
// stored rows over them. The receipts decide last what may still be changed. Returns false when
// the joining is not found, before a field is touched.
bool frmFeesJoining::loadEntry(qint64 refID)
{
    db::Connection &company = shell::CompanyConnection();
    const std::optional<Joining> stored = FeesJoinings::ReadJoining(company, refID);
    if (!stored)
        return false;
    // While this is set, structureChosen does nothing, so the grid is not refilled during the
    // load. The guard resets it on every way out, an exception included.
    m_loading = true;
    const auto loadingDone = qScopeGuard([this] { m_loading = false; });
    m_editing->cancelEditor();

    txtRecieptNo->setText(QString::number(stored->vchNo));
    dtpVchDate->setDate(stored->vchDate);
    dtpClosingDate->setDate(stored->closingDate.isValid() && stored->closingDate > NoClosingDate ? stored->closingDate
                                                                                                 : NoClosingDate);
    const std::optional<FeesJoiningLists::JoiningStudent> student = FeesJoiningLists::ReadJoiningStudent(company,
                                                                                                         *stored);
    // The ids come from the stored joining itself. If the student's details are not found the
    // texts are blank, but the ids still stand.
    m_lookup->show({.studentId = stored->studentId,
                    .admissionNo = student ? student->admissionNo : QString(),
                    .studentName = student ? student->studentName : QString(),
                    .address = student ? student->address : QString(),
                    .classId = stored->classId,
                    .className = student ? student->className : QString(),
                    .division = student ? student->division : QString(),
                    .semesterId = stored->semesterId,
                    .semester = student ? student->semester : QString()});

    m_savedFsId = stored->fsId;
    // The student and rows as read are kept unchanged; joining() hands them over with the edited
    // values when an existing record is saved or deleted.
    m_loadedStudentId = stored->loadedStudentId;
    m_loadedRows = stored->loadedRows;
    {
        const QSignalBlocker quiet(cboFeesStructure);
        // A stored structure that is not in the list leaves "<Select Fees>", and the grid then
        // stays empty, since the heads are put in only from index 1 on.
        if (!shell::SelectByItemData(cboFeesStructure, stored->fsId))
            cboFeesStructure->setCurrentIndex(0);
    }
    // A joining without staff gets the staff with id 1 selected, if the list has it.
    shell::SelectByItemData(cboStaff, stored->staffId > 0 ? stored->staffId : 1);
    if (stored->concessionId <= 0 || !shell::SelectByItemData(cboConcessionTemplate, stored->concessionId))
        cboConcessionTemplate->setCurrentIndex(-1);

    // The structure's heads as a fresh joining offers them, then the joining's own rows over
    // them. A stored head the structure no longer has is not shown.
    const bool joinAll = m_request.joinAllDefaultFees;
    // The earliest valid from-date among the stored heads, moved to the first of its month. With
    // 10 July and 5 June of one year it is 1 June; with no valid date the month of the working
    // date is used.
    QDate yearlyFrom;
    for (const JoinedHead &head : stored->heads)
        if (head.fromDate.isValid() && (!yearlyFrom.isValid() || head.fromDate < yearlyFrom))
            yearlyFrom = head.fromDate;
    yearlyFrom = firstOfMonth(yearlyFrom.isValid() ? yearlyFrom : shell::globalSettings().WorkingDate);
    resetGrid();
    if (stored->studentId != 0 && cboFeesStructure->currentIndex() >= 1) {
        const QSignalBlocker quiet(msg);
        const QList<FeesJoiningLists::StructureHead> heads = FeesJoiningLists::StructureHeads(company, stored->fsId);
        const QString workingMonth = shell::DateText(firstOfMonth(shell::globalSettings().WorkingDate));
        // A yearly or first-time head is offered as joined from yearlyFrom when the request asks
        // for it. The others start in the working month and are joined only under
        // joinAllDefaultFees. Stored rows replace these values below.
        putHeads(heads, [&](const FeesJoiningLists::StructureHead &each) {
            const bool yearly = m_request.yearlyFirstTime && isYearlyOrFirstTime(each.head.period);
            return std::pair{joinAll || yearly ? Yes : No, yearly ? shell::DateText(yearlyFrom) : workingMonth};
        });
        // Heads of this joining that have receipts; their rows are locked through the SavedValue
        // column.
        const QSet<qint64> settled = FeesJoinings::HeadsWithReceipts(company, refID);
        for (const JoinedHead &head : stored->heads) {
            // Looks for the row of this fee id and stops at the empty last row. With 3 heads the
            // grid has 5 rows, so rows 1 to 3 are searched, and reaching row 4 means the head was
            // not found.
            int row = 1;
            while (row < msg->rows() - 1 && msg->rowData(row) != head.feesId)
                ++row;
            if (row >= msg->rows() - 1)
                continue;
            // With changeDatesToFirst, 17 March is shown as 1 March, and that date is what a save
            // then takes from the grid.
            const QDate from = m_request.changeDatesToFirst ? firstOfMonth(head.fromDate) : head.fromDate;
            msg->setTextMatrix(row, ColSlNo, QString::number(row));
            msg->setTextMatrix(row, ColJoined, head.joined.isEmpty() ? QStringLiteral("0") : head.joined);
            msg->setTextMatrix(row, ColFromDate, from.isValid() ? shell::DateText(from) : QString());
            // YES here makes rowLocked true. Under joinAllDefaultFees that holds for every stored
            // head shown, with receipts or without.
            msg->setTextMatrix(row, ColSavedValue, settled.contains(head.feesId) || joinAll ? Yes : No);
            msg->setTextMatrix(row, ColConcessionPer, numberText(head.concessionPer));
            msg->setTextMatrix(row, ColConcessionAmt, numberText(head.concessionAmt));
            msg->setTextMatrix(row, ColCCID, QString::number(head.ccId));
        }
    }

    // Once receipts exist, student and structure are fixed, as changing either would part the
    // joining from what was paid on it.
    const bool hasReceipts = FeesJoiningLists::HasReceiptLines(company, refID, stored->studentId);
    cboFeesStructure->setEnabled(!hasReceipts);
    txtAdmissionNo->setEnabled(!hasReceipts);
    // Taken after the fields are filled, so that the audit entry of an edit can show the joining
    // as it was before the user changed it.
    m_loadedDescription = description();
    cmdCancel->setEnabled(true);
    return true;
}

void frmFeesJoining::loaded()
{
    if (txtRecieptNo->isEnabled() && txtRecieptNo->isVisible())
        txtRecieptNo->setFocus();
}

// ---- The grid ----------------------------------------------------------------------------------

void frmFeesJoining::resetGrid()
{
    // m_editing is made in connectGrid, so it is checked first. An open editor is dropped before
    // the cells under it go.
    if (m_editing)
        m_editing->cancelEditor();
    ui::ResetEntryGrid(*msg, GridHeading, ColumnWidths);
}

// Writes one row per head, with concessions at 0, and asks the caller's function for the Joined
// and from-date texts. Loading and a fresh choice of structure thus share the layout and differ
// only in these defaults.
void frmFeesJoining::putHeads(
    const QList<FeesJoiningLists::StructureHead> &heads,
    const std::function<std::pair<QString, QString>(const FeesJoiningLists::StructureHead &)> &joinedAndFrom)
{
    const QSignalBlocker quiet(msg);
    // Two more than the heads: with 4 heads, row 0 is the heading, rows 1 to 4 hold them and row 5
    // stays empty.
    msg->setRows(int(heads.size()) + 2);
    for (int i = 0; i < heads.size(); ++i) {
        const JoinedHead &head = heads.at(i).head;
        const int row = i + 1;
        const auto [joined, from] = joinedAndFrom(heads.at(i));
        // The fee id is the row's identity. Loops that read the grid skip rows whose data is 0 or
        // less.
        msg->setRowData(row, head.feesId);
        msg->setTextMatrix(row, ColSlNo, QString::number(row));
        msg->setTextMatrix(row, ColFeesName, head.feesName);
        msg->setTextMatrix(row, ColAvgAmount, shell::formatWithMask(head.avgAmount, vouchertypes::companyAmountMask()));
        msg->setTextMatrix(row, ColJoined, joined);
        msg->setTextMatrix(row, ColFromDate, from);
        msg->setTextMatrix(row, ColConcessionPer, QStringLiteral("0"));
        msg->setTextMatrix(row, ColConcessionAmt, QStringLiteral("0"));
        msg->setTextMatrix(row, ColPeriod, head.period);
        msg->setTextMatrix(row, ColCCID, QString::number(head.ccId));
    }
    // The last row stays empty.
    msg->setRowData(msg->rows() - 1, 0);
}

void frmFeesJoining::refillGrid()
{
    // Nothing is offered before the student is known; the structure is then chosen again.
    const bool studentKnown = m_settings.SubWindow ? m_lookup->identified()
                                                   : !txtAdmissionNo->text().trimmed().isEmpty();
    // Returns before resetGrid, so the rows on screen stay as they are. With SubWindow set the
    // student must be identified; otherwise any admission number in the field will do.
    if (!studentKnown)
        return;
    resetGrid();
    if (cboFeesStructure->currentIndex() < 1)
        return;
    shell::RunUserAction([&] {
        const QList<FeesJoiningLists::StructureHead> heads = FeesJoiningLists::StructureHeads(
            shell::CompanyConnection(), cboFeesStructure->currentData().toLongLong());
        const QString workingMonth = shell::DateText(firstOfMonth(shell::globalSettings().WorkingDate));
        putHeads(heads, [&](const FeesJoiningLists::StructureHead &each) {
            // Default heads of the structure start as joined, the rest as NO, all from the first
            // of the working month.
            return std::pair{each.isDefault ? Yes : No, workingMonth};
        });
    });
}

// Decides between fresh heads and the stored joining. A new entry always gets fresh heads. In an
// edit, going back to the saved structure reads the joining again, and a different one replaces
// its rows only if the user agrees.
void frmFeesJoining::structureChosen()
{
    if (m_loading)
        return;
    m_editing->cancelEditor();
    if (!EditMode()) {
        refillGrid();
        return;
    }
    const qint64 chosen = cboFeesStructure->currentIndex() >= 1 ? cboFeesStructure->currentData().toLongLong() : 0;
    // Without a choice, or without a saved structure to protect, there is nothing to ask about.
    if (chosen == 0 || m_savedFsId == 0) {
        refillGrid();
        return;
    }
    if (chosen == m_savedFsId) {
        reloadSavedJoining();
        return;
    }
    // The question comes only while it has not been answered; further changes of structure follow
    // the first answer. No is the default button, so that a quick Enter does not drop the saved
    // rows.
    if (m_structureChange == StructureChange::NotAsked)
        m_structureChange = ui::MsgBox(ChangeStructureQuestion, ui::MsgYesNo | ui::MsgQuestion | ui::MsgDefaultButton2)
                == ui::MsgResult::Yes
            ? StructureChange::Accepted
            : StructureChange::Refused;
    if (m_structureChange == StructureChange::Accepted)
        refillGrid();
    else
        reloadSavedJoining();
}

// The joining being edited as it is stored, its structure chosen again.
void frmFeesJoining::reloadSavedJoining()
{
    // A copy is needed: openVoucherType assigns its argument to m_request, and passing the member
    // itself would have it read and written as one object.
    const VoucherLoad again = m_request;
    loadVoucher(again);
    if (cboFeesStructure->isEnabled() && cboFeesStructure->isVisible())
        cboFeesStructure->setFocus();
}

void frmFeesJoining::templateChosen()
{
    // The last row is the empty one, so the loops stop before it.
    const int last = msg->rows() - 1;
    for (int row = 1; row < last; ++row)
        if (!rowLocked(row)) {
            // Every unlocked row goes back to 0 first, joined or not, so that no concession of the
            // template chosen before is left over.
            msg->setTextMatrix(row, ColConcessionPer, QStringLiteral("0"));
            msg->setTextMatrix(row, ColConcessionAmt, QStringLiteral("0"));
        }
    // Without a template the zeros stand. A last row below 2 means that the grid has no heads.
    if (cboConcessionTemplate->currentIndex() < 0 || cboFeesStructure->currentIndex() < 1 || last < 2)
        return;
    shell::RunUserAction([&] {
        const QList<FeesJoiningLists::TemplateConcession> lines = FeesJoiningLists::TemplateConcessions(
            shell::CompanyConnection(), cboConcessionTemplate->currentData().toLongLong());
        for (int row = 1; row < last; ++row) {
            // The template applies to joined heads only. A head joined later gets its concession
            // from joinedChanged.
            if (rowLocked(row) || !isJoinedText(msg->textMatrix(row, ColJoined)))
                continue;
            for (const FeesJoiningLists::TemplateConcession &line : lines)
                if (line.feesId == msg->rowData(row)) {
                    msg->setTextMatrix(row, ColConcessionPer, numberText(line.percent));
                    msg->setTextMatrix(row, ColConcessionAmt, numberText(line.amount));
                }
        }
    });
}

// Takes over the user's YES or NO for the current row. It runs on a signal that does not say which
// cell is meant, so row, column and fee id are checked first.
void frmFeesJoining::joinedChanged()
{
    const int row = msg->row();
    if (row < 1 || msg->rowData(row) <= 0 || msg->col() != ColJoined)
        return;
    if (rowLocked(row)) {
        const QSignalBlocker quiet(cboFloat);
        // A locked row gets its stored answer back in the box. The signals are blocked, or this
        // would call the method again.
        cboFloat->setCurrentText(msg->textMatrix(row, ColJoined));
        return;
    }
    msg->setTextMatrix(row, ColJoined, cboFloat->currentText());
    // Joining a head takes the template's concession for it; leaving it out keeps what it had.
    if (!isJoinedText(cboFloat->currentText()) || cboConcessionTemplate->currentIndex() < 0)
        return;
    shell::RunUserAction([&] {
        for (const FeesJoiningLists::TemplateConcession &line : FeesJoiningLists::TemplateConcessions(
                 shell::CompanyConnection(), cboConcessionTemplate->currentData().toLongLong()))
            if (line.feesId == msg->rowData(row)) {
                msg->setTextMatrix(row, ColConcessionPer, numberText(line.percent));
                msg->setTextMatrix(row, ColConcessionAmt, numberText(line.amount));
            }
    });
}

// A per cent clears the amount and is held to 100; an amount clears the per cent.
void frmFeesJoining::concessionTyped(int col, const QString &text)
{
    const int row = msg->row();
    using ConcessionTemplates::ConcessionField;
    // The typed value goes in with the other field as it stands in the grid, and the last argument
    // says which of the two the user changed.
    const ConcessionTemplates::Concession settled = ConcessionTemplates::SettleConcession(
        {.percent = col == ColConcessionPer ? numberOf(text) : numberOf(msg->textMatrix(row, ColConcessionPer)),
         .amount = col == ColConcessionAmt ? numberOf(text) : numberOf(msg->textMatrix(row, ColConcessionAmt))},
        col == ColConcessionPer ? ConcessionField::Percent : ConcessionField::Amount);
    const double typed = numberOf(text);
    const double kept = col == ColConcessionPer ? settled.percent : settled.amount;
    // Typing 120 per cent is settled to 100, so typed and kept differ and both editor and cell
    // become "100". Typing 12.50 gives 12.5 both times, and the cell keeps the text as typed.
    // setText does not emit textEdited, so this does not start over.
    if (typed != kept) {
        txtFloat->setText(numberText(kept));
        msg->setTextMatrix(row, col, numberText(kept));
    } else {
        msg->setTextMatrix(row, col, text);
    }
    // The other field is written only when it was settled to 0, which shows in the grid that per
    // cent and amount exclude each other.
    if (col == ColConcessionPer && settled.amount == 0)
        msg->setTextMatrix(row, ColConcessionAmt, QStringLiteral("0"));
    if (col == ColConcessionAmt && settled.percent == 0)
        msg->setTextMatrix(row, ColConcessionPer, QStringLiteral("0"));
}

bool frmFeesJoining::rowLocked(int row) const
{
    // The hidden SavedValue column is the lock. Rows from putHeads alone have it empty and stay
    // open; loadEntry writes YES for the stored heads that must not change.
    return row >= 1 && msg->textMatrix(row, ColSavedValue).trimmed().compare(Yes, Qt::CaseInsensitive) == 0;
}

void frmFeesJoining::enterGrid()
{
    if (msg->rows() < 2)
        return;
    // Coming from outside, the heading row or the number column may be current; neither can be
    // edited, so the first head's name is taken.
    if (msg->row() < 1 || msg->col() < 1)
        msg->setRowCol(1, 1);
    m_editing->openEditor();
}

// The keys an open editor of the grid refuses; true when the key goes no further.
bool frmFeesJoining::gridKey(QWidget *editor, QKeyEvent *event)
{
    const int key = event->key();
    // Keys from the number pad count like the others.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The heads are the structure's: no line is taken out.
    if (key == Qt::Key_Delete && (modifiers & Qt::AltModifier))
        return true;
    const bool moving = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up || key == Qt::Key_Down
        || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape;
    // The window's own keys (F5 saves) pass whatever the cell.
    if (moving || (key >= Qt::Key_F1 && key <= Qt::Key_F35))
        return false;
    const bool locked = rowLocked(msg->row());
    // In a locked row the box gets no key that could change its choice; in an open row it handles
    // them itself.
    if (editor == cboFloat)
        return locked;
    // Keys without text, such as the left arrow, change nothing and may pass even in a locked row.
    // Delete and Backspace are named because they change the text.
    const bool editing = !event->text().isEmpty() || key == Qt::Key_Delete || key == Qt::Key_Backspace;
    if (!editing)
        return false;
    const int col = msg->col();
    // Typing is taken in from-date, concession per cent and concession amount only, and in a
    // locked row in none of them.
    if (locked || (col != ColFromDate && col != ColConcessionPer && col != ColConcessionAmt))
        return true;
    // A date may hold letters, so its keys are not filtered. Backspace and shortcuts carry no
    // printable character and go to the editor as they are.
    if (col == ColFromDate || event->text().isEmpty() || !event->text().at(0).isPrint())
        return false;
    const QChar typed = event->text().at(0);
    // The filter gives back the key, another character in its place, or null to refuse it.
    const QChar kept = shell::FilterNumericKey(typed, txtFloat, false);
    if (kept.isNull())
        return true;
    if (kept != typed) {
        // The replacement is put in by hand and the typed key is swallowed. textEdited takes the
        // new text to the handler in connectGrid, which writes the cell.
        txtFloat->insert(QString(kept));
        Q_EMIT txtFloat->textEdited(txtFloat->text());
        return true;
    }
    return false;
}

// ---- Keys ----------------------------------------------------------------------------------------

void frmFeesJoining::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Plain Escape closes the window, but not while the Close button is disabled.
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        if (cmdClose->isEnabled())
            close();
        return;
    }
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_F8) {
        // Refresh does nothing.
        return;
    }
    RecordWindow::keyPressEvent(event);
}

bool frmFeesJoining::eventFilter(QObject *watched, QEvent *event)
{
    // The editors' keys are decided by gridKey alone. A false there lets the key go on to
    // FormHelper's own filter, which was installed earlier.
    if ((watched == txtFloat || watched == cboFloat) && event->type() == QEvent::KeyPress)
        return gridKey(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
    // Turning the wheel over the open box would otherwise change whether the head is joined.
    if (watched == cboFloat && event->type() == QEvent::Wheel)
        return true;
    if (watched == cboFeesStructure && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F3 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            openStructureWindow();
            return true;
        }
        return false;
    }
    if (watched == cboStaff && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The staff is the last choice before the heads: Enter goes to the first of them.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && msg->rows() >= 2) {
            // setFocus without a reason counts as OtherFocusReason, so the FocusIn branch below
            // does not open an editor; the cell is set first and opened here.
            msg->setFocus();
            msg->setRowCol(1, 1);
            m_editing->openEditor();
            return true;
        }
        return false;
    }
    if (watched == msg && event->type() == QEvent::FocusIn) {
        // Only focus that comes by Tab, Shift+Tab or a shortcut opens the editor. A mouse click is
        // left to the grid.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            enterGrid();
        return false;
    }
    // Widths are shares of the grid, so they are worked out again at each new size. The event
    // still goes on to the base class.
    if (watched == msg->viewport() && event->type() == QEvent::Resize)
        ui::SetColumnShares(*msg, ColumnWidths);
    return RecordWindow::eventFilter(watched, event);
}

void frmFeesJoining::openStructureWindow()
{
    // The structure box goes along as handBack, the control the opened window is to answer to.
    shell::OpenRegisteredWindow(
        {.className = QString::fromLatin1(shell::WindowFeeStructure), .handBack = cboFeesStructure});
}

void frmFeesJoining::openVoucherTypeOptions()
{
    OpenVoucherTypeOptions(m_settings.VchTypeID);
}

void frmFeesJoining::SearchStudent()
{
    m_lookup->SearchStudent();
}

// ---- Save and delete -----------------------------------------------------------------------------

bool frmFeesJoining::validate()
{
    // Clears the mark a delete may have left, so that showSaveError words a failure as one of
    // saving.
    m_deleting = false;
    m_editing->closeEditor();
    const auto refuse = [](const QString &text, QWidget *focus) {
        ui::MsgBox(text, ui::MsgInformation);
        if (focus && focus->isEnabled() && focus->isVisible())
            focus->setFocus();
        return false;
    };
    // Blank text and text that is no number both read as 0 and are refused like a typed 0.
    if (txtRecieptNo->text().trimmed().toLongLong() == 0)
        return refuse(QStringLiteral("Please enter Voucher No."), txtRecieptNo);
    if (!m_lookup->identified())
        return refuse(QStringLiteral("Please Select Student to Continue"), txtAdmissionNo);
    if (cboFeesStructure->currentIndex() < 1)
        return refuse(QStringLiteral("Please Select Fees Structure."), cboFeesStructure);
    if (cboStaff->currentIndex() < 0)
        return refuse(QStringLiteral("Please Select a staff to continue."), cboStaff);
    if (m_lookup->student().classId <= 0)
        return refuse(QStringLiteral("Selected class invalid. Please select the student properly."), nullptr);
    // Dates matter for joined heads only. A head left at NO may hold an unreadable date, which
    // joining() then passes on as an invalid one.
    for (int row = 1; row < msg->rows(); ++row) {
        if (msg->rowData(row) <= 0 || !isJoinedText(msg->textMatrix(row, ColJoined)))
            continue;
        if (!typedDate(msg->textMatrix(row, ColFromDate)).isValid()) {
            ui::MsgBox(QStringLiteral("The joining date seems to be invalid. Please correct the entry and try again."),
                       ui::MsgInformation);
            msg->setFocus();
            // Comes after setFocus, so that the cell to correct is the current one when the user
            // returns to the grid.
            msg->setRowCol(row, ColFromDate);
            return false;
        }
    }
    return true;
}

QDate frmFeesJoining::closingDate() const
{
    return dtpClosingDate->date() > NoClosingDate ? dtpClosingDate->date() : QDate();
}

Joining frmFeesJoining::joining() const
{
    const FeeStudent &student = m_lookup->student();
    // Gathers the window's fields into one value, used for saving and deleting alike. A list
    // without a choice gives id 0. The student and rows as loaded go along only for an existing
    // record; a new one has nothing to compare with.
    Joining joining{.vchId = RecordId(),
                    .vchNo = txtRecieptNo->text().trimmed().toLongLong(),
                    .vchTypeId = m_settings.VchTypeID,
                    .vchDate = dtpVchDate->date(),
                    .studentId = student.studentId,
                    .fsId = cboFeesStructure->currentIndex() >= 1 ? cboFeesStructure->currentData().toLongLong() : 0,
                    .classId = student.classId,
                    .semesterId = student.semesterId,
                    .division = student.division,
                    .staffId = cboStaff->currentIndex() >= 0 ? cboStaff->currentData().toLongLong() : 0,
                    .concessionId = cboConcessionTemplate->currentIndex() >= 0
                        ? cboConcessionTemplate->currentData().toLongLong()
                        : 0,
                    .closingDate = closingDate(),
                    .userName = shell::globalSettings().UserName,
                    .heads = {},
                    .loadedStudentId = RecordId() > 0 ? m_loadedStudentId : 0,
                    .loadedRows = RecordId() > 0 ? m_loadedRows : QStringList()};
    // Heads that are not joined are included too, with their text in joined; only the rows without
    // a fee id are left out.
    for (int row = 1; row < msg->rows(); ++row) {
        if (msg->rowData(row) <= 0)
            continue;
        joining.heads.append({.feesId = msg->rowData(row),
                              .feesName = msg->textMatrix(row, ColFeesName),
                              .joined = msg->textMatrix(row, ColJoined).trimmed(),
                              .fromDate = typedDate(msg->textMatrix(row, ColFromDate)),
                              .savedValue = msg->textMatrix(row, ColSavedValue),
                              .concessionPer = numberOf(msg->textMatrix(row, ColConcessionPer)),
                              .concessionAmt = numberOf(msg->textMatrix(row, ColConcessionAmt)),
                              .period = msg->textMatrix(row, ColPeriod),
                              .ccId = msg->textMatrix(row, ColCCID).trimmed().toLongLong()});
    }
    return joining;
}

// Runs inside the caller's transaction and lets errors pass, so that a failure leaves through
// showSaveError.
void frmFeesJoining::saveEntry(db::Transaction &transaction)
{
    Joining toSave = joining();
    FeesJoinings::SaveJoining(transaction, toSave);
}

QString frmFeesJoining::description() const
{
    // The audit text of the whole entry. loadEntry keeps it as the state before an edit and
    // auditSave builds it again for the state after, so both sides can be compared word for word.
    return QStringLiteral("VchNo ") + txtRecieptNo->text() + QStringLiteral(" VchDate ")
        + shell::DateText(dtpVchDate->date()) + QStringLiteral(" AdmissionNo ") + txtAdmissionNo->text()
        + QStringLiteral(" Class ") + txtClass->text() + QStringLiteral(" Fees Structure ")
        + (cboFeesStructure->currentIndex() >= 1 ? cboFeesStructure->currentText() : QString())
        + QStringLiteral(" Cencession Template ") + cboConcessionTemplate->currentText() + QStringLiteral(" Staff ")
        + cboStaff->currentText();
}

QString frmFeesJoining::auditAction(const QString &verb) const
{
    return verb + txtRecieptNo->text() + QStringLiteral(" Of VchtypeID ") + QString::number(m_settings.VchTypeID)
        + QStringLiteral(" and Vchtype ") + m_settings.VchType;
}

void frmFeesJoining::auditSave(db::Transaction &transaction, bool wasNew)
{
    // Logged over the transaction's own connection, so the entry belongs to the same transaction
    // as the joining. A new joining has no earlier state, hence the empty text.
    if (wasNew)
        shell::InsertUserLog(transaction.connection(), shell::UserLogNew,
                             auditAction(QStringLiteral("Created FeesJoining ")), {}, description());
    else
        shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate,
                             auditAction(QStringLiteral("Edited FeesJoining ")), m_loadedDescription, description());
}

void frmFeesJoining::afterSave(bool wasNew)
{
    // An edit is done after one save and closes. A new entry stays open with the next number,
    // ready for another student.
    if (!wasNew) {
        m_loadedDescription.clear();
        close();
        return;
    }
    // The next joining keeps the staff and the template chosen.
    startNewEntry();
    if (txtRecieptNo->isEnabled() && txtRecieptNo->isVisible())
        txtRecieptNo->setFocus();
}

void frmFeesJoining::cmdCancel_Click()
{
    // Asked before anything is started; any answer but Yes leaves the joining alone.
    if (ui::MsgBox(DeleteQuestion, ui::MsgYesNo | ui::MsgQuestion) != ui::MsgResult::Yes)
        return;
    DeleteEntry();
}

void frmFeesJoining::deleteEntry(db::Transaction &transaction)
{
    // Set before the delete, which may throw: showSaveError serves both actions and uses this to
    // choose its wording.
    m_deleting = true;
    FeesJoinings::DeleteJoining(transaction, joining());
}

void frmFeesJoining::auditDelete(db::Transaction &transaction)
{
    // The state as loaded stands beside the fields as they are now, which may hold changes that
    // were not saved.
    shell::InsertUserLog(transaction.connection(), shell::UserLogDelete,
                         QStringLiteral("Deleted ") + windowTitle() + QStringLiteral("  ") + auditAction(QString()),
                         m_loadedDescription, description());
}

QWidget *frmFeesJoining::keyField() const
{
    return txtRecieptNo;
}

// Goes from the particular to the general. A changed document and existing receipts have their own
// messages for save and delete alike. Other errors of a delete are shown as they are, and what
// remains concerns saving only.
void frmFeesJoining::showSaveError(const std::exception &error)
{
    if (const auto *changed = dynamic_cast<const FeeDocumentChanged *>(&error)) {
        ui::MsgBox(changed->text(), ui::MsgExclamation);
        return;
    }
    if (dynamic_cast<const FeesJoinings::JoiningHasReceipts *>(&error)) {
        ui::MsgBox(QString::fromLatin1(FeesJoinings::HasReceiptsText), ui::MsgExclamation);
        return;
    }
    if (m_deleting) {
        shell::ShowUserError(error);
        return;
    }
    if (const auto *refused = dynamic_cast<const students::FeesPostingRefused *>(&error)) {
        if (!refused->text().isEmpty())
            ui::MsgBox(refused->text(), ui::MsgExclamation);
        ui::MsgBox(QStringLiteral("Unspecified error."), ui::MsgCritical);
        return;
    }
    // The same heads of the same structure for the student's class semester are joined
    // already: the engine's own words about its index would tell the office nothing.
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    // Only a unique violation is meant here; other database errors fall through to the last
    // message.
    if (dbError && dbError->kind() == db::ErrorKind::UniqueViolation) {
        ui::MsgBox(InvalidFees, ui::MsgCritical);
        ui::MsgBox(InvalidFees, ui::MsgCritical);
        return;
    }
    // For errors without wording of their own, the error's text is put in front of the general
    // one.
    ui::MsgBox(shell::ErrorText(error) + InvalidFees, ui::MsgCritical);
}

void registerFeesJoiningWindow()
{
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowFeesJoining), [] { return new frmFeesJoining; });
}

} // namespace tavrin::fees
