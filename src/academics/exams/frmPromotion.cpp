/*
 * The window compiles the ticked mark lists of a class into a grid of student results, lets the
 * user change those results, and saves what the grid then holds. Choosing a class or date refills
 * the semesters and then the mark lists; ticking a list writes its block of rows into msg. The
 * grid is the working copy: writeBlock tags its rows with row data, and the result editor,
 * validate and record rely on those tags to find students. m_filling silences the class, date,
 * semester and mark list handlers while code fills their controls.
 */
#include "frmPromotion.h"

#include "MarkLists.h"
#include "PromotionGrid.h"
#include "PromotionStatistics.h"

#include "fees/FeeVoucherType.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/AppContext.h"
#include "shell/AuditLog.h"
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
#include "vouchertypes/CostCentres.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>

namespace tavrin::academics {

using fees::TakeVoucherType;
using shell::Named;
using namespace PromotionGrid;

namespace {

// The columns in front of the first subject. Subject c of a block stands in column BaseColumns +
// c, so a block with three subjects needs a grid of BaseColumns + 3 columns.
constexpr int BaseColumns = FirstSubjectCol;
constexpr double NameColumnTwips = 1300;
constexpr double ColumnTwips = 1000;

const QString DeleteQuestion = QStringLiteral("Are you sure to delete this entry.");
const QString NotInList = QStringLiteral("Select from the list");
const QString ClassMissing = QStringLiteral("Please select class from the List");
const QString CostCentreMissing = QStringLiteral("Please select a costcentre.");
const QString NoMarks = QStringLiteral("Please Enter Mark Details to Save");
const QString SemesterMissing = QStringLiteral("Please select the semester of the class.");
const QString NoStartDate = QStringLiteral(
    "The class has no start date. Please enter its start date in the class window and save again.");
const QString NoEndDate = QStringLiteral(
    "The class has no end date. Please enter its end date in the class window and save again.");
const QString CostCentreRefused = QStringLiteral("You may not have permission to use this costcentre.");
const QString NotFound = QStringLiteral("The promotion result could not be found.");

// A total or a percentage of pass marks is shown as the number it is.
QString plainNumber(double value)
{
    // The 'g' format drops trailing zeros, so 40 shows as 40 and 45.5 keeps its half; fifteen
    // significant digits keep binary rounding noise such as 0.30000000000000004 out of the cell.
    return QString::number(shell::roundAmount(value, 10), 'g', 15);
}

bool isEnter(const QKeyEvent *key)
{
    // Qt gives the main Enter key and the one on the keypad different codes, so both are tested.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

// cbofloat is a child of the grid's viewport, so msg has to be declared before it in the class:
// members are initialised in the order of their declaration, whatever the order of this list.
frmPromotion::frmPromotion(QWidget *parent)
    : RecordWindow(Options{.escCloses = true, .refusesMissingRecord = true}, parent, Qt::Window)
    , txtVchNo(Named(new QLineEdit(this), "txtVchNo"))
    , dtpVchDate(Named(new ui::DateBox(this), "dtpVchDate"))
    , cboClass(Named(new QComboBox(this), "cboClass"))
    , cboSemester(Named(new QComboBox(this), "cboSemester"))
    , lblFrom(Named(new QLabel(this), "lblFrom"))
    , lblTo(Named(new QLabel(this), "lblTo"))
    , cboCostCentre(Named(new QComboBox(this), "cboCostCentre"))
    , lstMarkList(Named(new QListWidget(this), "lstMarkList"))
    , SSTab1(Named(new QTabWidget(this), "SSTab1"))
    , msg(Named(new ui::FlexGrid(this), "msg"))
    , cbofloat(Named(new QComboBox(msg->viewport()), "cbofloat"))
    , cmdLoadClass(shell::NamedButton(this, "cmdLoadClass", QStringLiteral("&Load Class")))
    , msgStatistics(Named(new ui::FlexGrid(this), "msgStatistics"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save [F5]")))
    , cmdDelete(shell::NamedButton(this, "cmdDelete", QStringLiteral("Delete [F7]")))
    , CmdOptions(shell::NamedButton(this, "CmdOptions", QStringLiteral("&Options")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    setObjectName(QString::fromLatin1(shell::WindowPromotion));
    buildControls();
    shell::StyleForm(this);
    // Connected last: the controls are filled and styled by now, so building them runs no handler,
    // and the event filters installed here come after those of the styling. Qt asks the filter
    // installed last first.
    connectControls();
}

// ---- Building ------------------------------------------------------------------------------

void frmPromotion::buildControls()
{
    setWindowTitle(QStringLiteral("Promotion"));
    shell::InstallNumericFilter(txtVchNo, false);
    dtpVchDate->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    dtpVchDate->setCalendarPopup(true);
    // Editable for type-ahead, while NoInsert keeps typed text from becoming an entry that has no
    // class id. Text left over that matches no entry is dealt with in eventFilter when the focus
    // leaves.
    cboClass->setEditable(true);
    cboClass->setInsertPolicy(QComboBox::NoInsert);
    shell::InstallComboTypeAhead(cboClass);
    for (QLabel *shown : {lblFrom, lblTo}) {
        shown->setFrameShape(QFrame::Panel);
        shown->setFrameShadow(QFrame::Sunken);
        shown->setMinimumWidth(120);
    }
    // The editor takes free text as well as the two offered results, and showEditor relies on this
    // to show a stored result that is not in the list.
    cbofloat->setEditable(true);
    cbofloat->setInsertPolicy(QComboBox::NoInsert);
    cbofloat->addItems({QString::fromLatin1(PassText), QString::fromLatin1(FailText)});
    cbofloat->hide();

    const auto caption = [this](const char *name, const QString &text, QWidget *buddy = nullptr) {
        return shell::CaptionLabel(this, name, text, buddy);
    };
    auto *header = new QGridLayout;
    header->addWidget(caption("lblVchNo", QStringLiteral("Promotion No:"), txtVchNo), 0, 0);
    header->addWidget(txtVchNo, 0, 1);
    header->addWidget(caption("lblVchDate", QStringLiteral("Promotion Date:"), dtpVchDate), 0, 2);
    header->addWidget(dtpVchDate, 0, 3);
    header->addWidget(caption("lblClass", QStringLiteral("ClassName:"), cboClass), 1, 0);
    header->addWidget(cboClass, 1, 1);
    header->addWidget(caption("lblSemester", QStringLiteral("Semester:"), cboSemester), 1, 2);
    header->addWidget(cboSemester, 1, 3);
    header->addWidget(caption("lblFromCaption", QStringLiteral("Class Started From:")), 2, 0);
    header->addWidget(lblFrom, 2, 1);
    header->addWidget(caption("lblToCaption", QStringLiteral("Class Ending Date:")), 2, 2);
    header->addWidget(lblTo, 2, 3);
    header->addWidget(caption("lblCostCentre", QStringLiteral("C&ost Centre:"), cboCostCentre), 3, 0);
    header->addWidget(cboCostCentre, 3, 1);
    header->addWidget(caption("lblMarkList", QStringLiteral("MarkList:"), lstMarkList), 0, 4);
    header->addWidget(lstMarkList, 1, 4, 3, 1);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);
    header->setColumnStretch(4, 2);
    lstMarkList->setMaximumHeight(110);

    auto *resultPage = Named(new QWidget(SSTab1), "fraResult");
    auto *resultLayout = new QVBoxLayout(resultPage);
    resultLayout->addWidget(msg, 1);
    auto *handOver = new QHBoxLayout;
    handOver->addStretch();
    handOver->addWidget(cmdLoadClass);
    resultLayout->addLayout(handOver);
    auto *statisticsPage = Named(new QWidget(SSTab1), "fraStatistics");
    auto *statisticsLayout = new QVBoxLayout(statisticsPage);
    statisticsLayout->addWidget(msgStatistics, 1);
    SSTab1->addTab(resultPage, QStringLiteral("Result"));
    SSTab1->addTab(statisticsPage, QStringLiteral("Statistics"));
    SSTab1->setCurrentIndex(0);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {cmdSave, cmdDelete, CmdOptions, cmdClose})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);
    resize(900, 600);

    // Row 0 is the grid's fixed row, so the blocks start at row 1 and the loops over the rows
    // elsewhere begin there too.
    msg->setFixedRows(1);
    emptyGrid(2);

    shell::SetTabOrder({txtVchNo, dtpVchDate, cboClass, cboSemester, cboCostCentre, lstMarkList, SSTab1, cmdSave,
                        cmdDelete, CmdOptions, cmdClose});
    setSaveButton(cmdSave);
}

void frmPromotion::connectControls()
{
    connect(cmdDelete, &QPushButton::clicked, this, &frmPromotion::cmdDelete_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // The voucher type is read at the click, not captured here: m_settings is filled only when
    // openVoucherType runs, after the constructor.
    connect(CmdOptions, &QPushButton::clicked, this, [this] { fees::OpenVoucherTypeOptions(m_settings.VchTypeID); });
    connect(cmdLoadClass, &QPushButton::clicked, this,
            [this] { shell::RunUserAction([this] { PromotionStatistics::LoadClass(*msg); }); });
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmPromotion::statisticsChosen);

    connect(cboClass, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            classChosen();
    });
    // The semesters and mark lists offered depend on the date as well as on the class, so a new
    // date takes the same path as a new class. That path empties the grid and the ticks, so
    // results changed by hand are gone after a change of date.
    connect(dtpVchDate, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling)
            classChosen();
    });
    connect(cboSemester, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            semesterChosen();
    });
    // A changed tick is the order to compile. The guard matters here because filling the list and
    // setting its check marks in code also raise itemChanged.
    connect(lstMarkList, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            compile();
    });

    connect(msg, &ui::FlexGrid::rowColChange, this, &frmPromotion::cellEntered);
    // What the user picks or types is the result at once.
    connect(cbofloat, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        // showEditor changes the text while it moves the editor to another cell; without the
        // m_filling test that text would be written back as if the user had typed it.
        if (m_filling || !cbofloat->isVisible())
            return;
        const int row = msg->row();
        // Positive row data is a student id, so headings and title rows are never overwritten from
        // the editor.
        if (row >= 1 && msg->rowData(row) > 0)
            msg->setTextMatrix(row, ColResult, text);
    });
    // After the styling's filter, so that Enter in these reaches the window first.
    cbofloat->installEventFilter(this);
    // The line edit inside an editable combo holds the keyboard focus and gets the key presses
    // itself, so a filter on the combo alone would miss them.
    if (cbofloat->lineEdit())
        cbofloat->lineEdit()->installEventFilter(this);
    cboClass->installEventFilter(this);
}

// ---- Opening -------------------------------------------------------------------------------

bool frmPromotion::loadVoucher(const VoucherLoad &request)
{
    try {
        // An exception while opening is shown to the user and reported as false, the same answer
        // as a refused right or a record that could not be loaded.
        return openVoucherType(request);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return false;
    }
}

// Opens the window in a fixed order: the voucher type's settings first, then the rights check,
// then the lists, and the entry last. The lists must be filled before a saved entry is loaded,
// because loadEntry picks its class and cost centre out of them by id.
bool frmPromotion::openVoucherType(const VoucherLoad &request)
{
    db::Connection &company = shell::CompanyConnection();
    m_loadedDescription.clear();
    const QString rightsKey = TakeVoucherType(company, request, m_settings);
    if (!openForVoucherType(m_settings.VchType, rightsKey, dtpVchDate))
        return false;

    shell::RunUserAction([this] { PromotionStatistics::SetUpGrid(*msgStatistics); });
    {
        // Only the voucher type's own cost centres, where it names them.
        const vouchertypes::IdLimit allowed = m_settings.PrimaryCCIDs;
        shell::FillControl(cboCostCentre, company, [allowed](db::Connection &connection) {
            return vouchertypes::CostCentres::CostCentreList(connection, {.only = allowed});
        });
    }
    // A saved entry may belong to a class that is no longer active, so editing offers all classes;
    // a new entry offers the active ones only.
    fillClasses(request.editMode ? Promotions::Classes::All : Promotions::Classes::Active);
    hideEditor();
    SSTab1->setCurrentIndex(0);

    if (!request.editMode) {
        startNewEntry();
        return true;
    }
    // Cleared before the load and set again only at the end of loadEntry, so each way in which
    // loading stops early leaves it false and the window reports that it did not open.
    m_loadFound = false;
    RecordWindow::LoadWindow(request.refID, true);
    return m_loadFound;
}

void frmPromotion::fillClasses(Promotions::Classes which)
{
    // Refilling the combo changes its current index, which would otherwise run classChosen and
    // empty the grid midway.
    const QScopedValueRollback filling(m_filling, true);
    const qint64 chosen = shell::ChosenId(cboClass);
    shell::FillControl(cboClass, shell::CompanyConnection(),
                       [which](db::Connection &connection) { return Promotions::ClassList(connection, which); });
    // The class chosen before the refill is picked again by its id, since its position may differ
    // in the new list.
    if (chosen > 0)
        shell::SelectByItemData(cboClass, chosen);
}

// Brings the window back to an unsaved entry with a proposed number and the working date.
void frmPromotion::clearEntry()
{
    m_settings.EditMode = false;
    m_loadedDescription.clear();
    // Without a stored record there is nothing to delete; loadEntry enables the button again once
    // an entry is fully loaded.
    cmdDelete->setEnabled(false);
    txtVchNo->setText(
        QString::number(Promotions::ProposedNumber(shell::CompanyConnection(), m_settings.VchTypeID)));
    {
        // Setting the date would run classChosen through its handler. It is held back here and
        // called once below, so it runs even when the date did not change.
        const QScopedValueRollback filling(m_filling, true);
        dtpVchDate->setDate(shell::globalSettings().WorkingDate);
    }
    // The class and semester chosen stay, with every mark list unticked.
    classChosen();
    if (shell::CanTakeFocus(txtVchNo))
        txtVchNo->setFocus();
}

// Fills the window from a stored promotion; the order of the steps matters. The date, class and
// semester must stand before semesterChosen lists the mark lists, those must be listed before they
// can be ticked, and the ticks decide which blocks rebuildFromSaved reads. It returns false when
// the record does not exist or its cost centre is not offered.
bool frmPromotion::loadEntry(qint64 refID)
{
    db::Connection &company = shell::CompanyConnection();
    const std::optional<Promotions::PromotionRecord> stored = Promotions::ReadPromotion(company, refID);
    if (!stored) {
        ui::MsgBox(NotFound, ui::MsgExclamation);
        return false;
    }
    {
        const QScopedValueRollback filling(m_filling, true);
        txtVchNo->setText(QString::number(stored->vchNo));
        dtpVchDate->setDate(stored->vchDate);
        if (!shell::SelectByItemData(cboClass, stored->classId))
            cboClass->setCurrentIndex(-1);
        // The semesters are filled here and not through classChosen, which falls back to the first
        // semester when the wanted one is missing. Here a missing semester stays unselected, so
        // validate refuses the save until the user picks one.
        cboSemester->clear();
        for (const shell::PickEntry &entry : MarkLists::SemesterList(company, stored->classId, stored->vchDate))
            cboSemester->addItem(entry.text, entry.id);
        if (!shell::SelectByItemData(cboSemester, stored->semesterId))
            cboSemester->setCurrentIndex(-1);
    }
    // Called by hand, because the guard above kept the semester's handler from running. It also
    // reads the class dates that validate and record need.
    semesterChosen();
    tickMarkLists(stored->markListIds);
    // The combo holds only the cost centres allowed by the voucher type, so a stored one that is
    // not found is refused, and the load ends before the grid is built.
    if (!shell::SelectByItemData(cboCostCentre, stored->ccId)) {
        ui::MsgBox(CostCentreRefused, ui::MsgExclamation);
        return false;
    }
    rebuildFromSaved(refID);
    // Taken after the fields are filled and before the user can change them; the audit log later
    // sets this text against the edited one.
    m_loadedDescription = description();
    cmdDelete->setEnabled(true);
    hideEditor();
    m_loadFound = true;
    return true;
}

// ---- Class, semester and mark lists -----------------------------------------------------------

void frmPromotion::classChosen()
{
    // Remembered before the list is cleared. If the new list also holds this semester it stays
    // chosen; otherwise the first one is taken, or none when the list is empty.
    const qint64 kept = shell::ChosenId(cboSemester);
    const qint64 classId = shell::ChosenId(cboClass);
    shell::RunUserAction([&] {
        // Clearing and filling the combo moves its index several times. With the handler silent,
        // semesterChosen runs once, at the end of this method.
        const QScopedValueRollback filling(m_filling, true);
        cboSemester->clear();
        if (classId <= 0)
            return;
        for (const shell::PickEntry &entry :
             MarkLists::SemesterList(shell::CompanyConnection(), classId, dtpVchDate->date()))
            cboSemester->addItem(entry.text, entry.id);
        if (!shell::SelectByItemData(cboSemester, kept))
            cboSemester->setCurrentIndex(cboSemester->count() > 0 ? 0 : -1);
    });
    // Runs for an unselected class too, so that the old grid, dates and mark lists do not stay on
    // screen.
    semesterChosen();
}

// Starts the lower half of the window afresh: it empties the grid and dates, then reads the class
// dates and lists the mark lists unticked. Both clear and callers with a valid class rely on the
// emptying coming first, so that a class without dates cannot keep those of the class before it.
void frmPromotion::semesterChosen()
{
    emptyGrid(2);
    clearClassDates();
    {
        const QScopedValueRollback filling(m_filling, true);
        lstMarkList->clear();
    }
    const qint64 classId = shell::ChosenId(cboClass);
    if (classId <= 0)
        return;
    shell::RunUserAction([&] {
        db::Connection &company = shell::CompanyConnection();
        if (const std::optional<Promotions::ClassDates> dates = Promotions::ReadClassDates(company, classId)) {
            m_fromDate = dates->startDate;
            m_toDate = dates->endDate;
            showClassDates();
        }
        const QScopedValueRollback filling(m_filling, true);
        // The mark lists are chosen by class and date, not by semester; changing only the semester
        // therefore offers the same lists again, but without their ticks.
        for (const shell::PickEntry &entry : Promotions::MarkLists(company, classId, dtpVchDate->date())) {
            auto *item = new QListWidgetItem(entry.text, lstMarkList);
            // The id travels with the item, and tickedMarkLists, tickMarkLists and compile read it
            // from this role.
            item->setData(Qt::UserRole, entry.id);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    });
}

void frmPromotion::showClassDates()
{
    lblFrom->setText(shell::DateText(m_fromDate));
    lblTo->setText(shell::DateText(m_toDate));
}

void frmPromotion::clearClassDates()
{
    // A default date is not valid, and validate refuses to save in that state.
    m_fromDate = {};
    m_toDate = {};
    lblFrom->clear();
    lblTo->clear();
}

// The ids come in the order of the list, not in the order of ticking, and the blocks are written
// in that order as well.
QList<qint64> frmPromotion::tickedMarkLists() const
{
    QList<qint64> ids;
    for (int i = 0; i < lstMarkList->count(); ++i)
        if (lstMarkList->item(i)->checkState() == Qt::Checked)
            ids.append(lstMarkList->item(i)->data(Qt::UserRole).toLongLong());
    return ids;
}

void frmPromotion::tickMarkLists(const QList<qint64> &ids)
{
    // Without the guard each changed tick would run compile, which writes freshly compiled blocks
    // where rebuildFromSaved is to show the stored ones.
    const QScopedValueRollback filling(m_filling, true);
    for (int i = 0; i < lstMarkList->count(); ++i) {
        QListWidgetItem *item = lstMarkList->item(i);
        item->setCheckState(ids.contains(item->data(Qt::UserRole).toLongLong()) ? Qt::Checked : Qt::Unchecked);
    }
}

// ---- The grid ----------------------------------------------------------------------------------

void frmPromotion::emptyGrid(int rows)
{
    // The editor floats over a cell that is about to go, so it is hidden first.
    hideEditor();
    // Changing the rows could raise rowColChange and so run cellEntered on a grid that is half
    // built.
    const QSignalBlocker quiet(msg);
    msg->setRows(1);
    msg->clear();
    msg->setCols(BaseColumns);
    msg->setRows(rows);
    // Row data, height and merging are reset by hand for the rows kept. An old student id left in
    // a row would make it count as a student.
    for (int row = 0; row < rows; ++row) {
        msg->setRowData(row, 0);
        msg->setRowHeight(row, -1);
        msg->setMergeRow(row, false);
    }
    msg->setColWidth(ColName, shell::TwipsToPixels(NameColumnTwips));
    for (int col = ColMarkListId; col < BaseColumns; ++col)
        msg->setColWidth(col, shell::TwipsToPixels(ColumnTwips));
    // The mark list id stays in the grid for record to read, but at width 0 the user does not see
    // it.
    msg->setColWidth(ColMarkListId, 0);
}

// Leaves only the fixed row, so that the first block starts at row 1, and switches on the merging
// that draws a block's title across its columns.
void frmPromotion::startBlocks()
{
    emptyGrid(1);
    msg->setMergeCells(ui::FlexGrid::MergeRestrictRows);
}

void frmPromotion::compile()
{
    // The list is disabled so that no further tick can arrive while the blocks are being written.
    lstMarkList->setEnabled(false);
    // The grid is rebuilt from nothing for each tick. Ticking a second list compiles the first one
    // again as well, and results changed by hand in its rows give way to the compiled ones.
    startBlocks();
    const qint64 classId = shell::ChosenId(cboClass);
    shell::RunUserAction([&] {
        db::Connection &company = shell::CompanyConnection();
        for (int i = 0; i < lstMarkList->count(); ++i) {
            const QListWidgetItem *item = lstMarkList->item(i);
            if (item->checkState() != Qt::Checked)
                continue;
            SSTab1->setCurrentIndex(0);
            writeBlock(Promotions::CompileBlock(company, classId, item->data(Qt::UserRole).toLongLong(), item->text()));
        }
    });
    lstMarkList->setEnabled(true);
    // A disabled widget loses the keyboard focus; it is given back so that the user can go on
    // ticking from the keyboard.
    if (shell::CanTakeFocus(lstMarkList))
        lstMarkList->setFocus();
}

// The counterpart of compile for a stored entry: the same blocks in the same order, but with the
// marks and results saved under this promotion.
void frmPromotion::rebuildFromSaved(qint64 promotionId)
{
    startBlocks();
    db::Connection &company = shell::CompanyConnection();
    for (const qint64 markListId : tickedMarkLists())
        writeBlock(Promotions::ReadSavedBlock(company, promotionId, markListId,
                                              Promotions::MarkListTitle(company, markListId)));
}

QString frmPromotion::amountText(double amount) const
{
    return shell::formatWithMask(amount, vouchertypes::companyAmountMask());
}

// Appends one mark list below what the grid holds: headings, maximum marks, pass marks, hidden
// subject ids and title, then the students and one blank row. On an empty grid top is 1, so these
// five rows are 1 to 5, students start at row 6, and with two students row 8 is blank and the next
// block begins at row 9. record counts on this layout.
void frmPromotion::writeBlock(const Promotions::Block &block)
{
    const QSignalBlocker quiet(msg);
    const int top = msg->rows();
    msg->setRows(top + 4);
    const int needed = BaseColumns + int(block.columns.size());
    // The grid only widens here, never narrows, because earlier blocks may use more subjects than
    // this one. Their spare columns have no subject id in this block.
    if (msg->cols() < needed) {
        const int had = msg->cols();
        msg->setCols(needed);
        for (int col = had; col < needed; ++col)
            msg->setColWidth(col, shell::TwipsToPixels(ColumnTwips));
    }
    const int headings = top;
    const int maximum = top + 1;
    const int pass = top + 2;
    const int ids = top + 3;

    msg->setTextMatrix(headings, ColMarkListId, QStringLiteral("VchID"));
    msg->setTextMatrix(headings, ColResult, QStringLiteral("Result"));
    msg->setTextMatrix(headings, ColTotal, QStringLiteral("Total"));
    msg->setTextMatrix(headings, ColPercentage, QStringLiteral("Percentage"));
    msg->setTextMatrix(headings, ColFailed, QStringLiteral("Failed Subject"));
    msg->setTextMatrix(maximum, ColName, QStringLiteral("MaxMark"));
    msg->setTextMatrix(pass, ColName, QStringLiteral("PassMark"));
    for (qsizetype c = 0; c < block.columns.size(); ++c) {
        const Promotions::SubjectColumn &column = block.columns.at(c);
        const int col = FirstSubjectCol + int(c);
        msg->setTextMatrix(headings, col, column.name);
        msg->setTextMatrix(maximum, col, amountText(column.maximumMark));
        // The text is formatted by the company's amount mask; the value beside it keeps the number
        // as it was read, and record prefers it when saving.
        msg->setValueMatrix(maximum, col, column.maximumMark);
        msg->setTextMatrix(pass, col, amountText(column.passMark));
        msg->setValueMatrix(pass, col, column.passMark);
        // Subjects are saved by id, not by name. record finds this row three below the headings,
        // so the two must keep that distance.
        msg->setTextMatrix(ids, col, QString::number(column.subjectId));
    }
    const double maximumSum = block.maximumSum();
    const double passSum = block.passSum();
    msg->setTextMatrix(maximum, ColTotal, amountText(maximumSum));
    msg->setValueMatrix(maximum, ColTotal, maximumSum);
    msg->setTextMatrix(maximum, ColPercentage, QStringLiteral("100"));
    msg->setTextMatrix(pass, ColTotal, amountText(passSum));
    msg->setValueMatrix(pass, ColTotal, passSum);
    // With a total of 0 there is nothing to divide by, and the cell stays blank. Otherwise pass
    // marks of 80 out of 200 give 40.
    if (shell::compareAmount(maximumSum, 0) > 0)
        msg->setTextMatrix(pass, ColPercentage, plainNumber(passSum / maximumSum * 100));
    msg->setRowHeight(ids, 0);

    const int title = msg->rows();
    msg->setRows(title + 1);
    // The same text in neighbouring cells is what lets the merged row show as one wide title.
    for (int col = 0; col < msg->cols() - 1; ++col) {
        msg->setTextMatrix(title, col, block.title);
        msg->setCellAlignment(title, col, Qt::AlignCenter);
    }
    // These tags stand in the order of the rows from top to top + 4. Changing the order of the
    // rows above means changing it here too, or other methods will take one kind of row for
    // another.
    const qint64 rowData[] = {HeadingsRow, MaximumRow, PassRow, SubjectIdRow, TitleRow};
    for (int r = 0; r < 5; ++r) {
        msg->setRowData(top + r, rowData[r]);
        for (int col = ColMarkListId; col < msg->cols(); ++col)
            msg->setCellFontBold(top + r, col, true);
    }
    // moveRows and cellEntered also use this flag to recognise a title row.
    msg->setMergeRow(title, true);

    // A blank row is kept ready at the end: each student fills the last row and then adds a new
    // one, so a block without students still ends in a blank row.
    msg->setRows(msg->rows() + 1);
    const int subjectColumns = msg->cols() - BaseColumns;
    for (const Promotions::StudentLine &student : block.students) {
        const int row = msg->rows() - 1;
        msg->setRowData(row, student.studentId);
        msg->setTextMatrix(row, ColName, student.name);
        msg->setTextMatrix(row, ColMarkListId, QString::number(block.markListId));
        msg->setTextMatrix(row, ColResult, student.result);
        msg->setTextMatrix(row, ColTotal, plainNumber(student.total));
        msg->setValueMatrix(row, ColTotal, student.total);
        // Where the block gives no percentage, the cell is left blank and not shown as 0.
        if (const std::optional<double> percentage = block.percentage(student)) {
            msg->setTextMatrix(row, ColPercentage, amountText(*percentage));
            msg->setValueMatrix(row, ColPercentage, *percentage);
        }
        msg->setTextMatrix(row, ColFailed,
                           QString::number(student.failedCount) + u'/' + QString::number(subjectColumns));
        for (qsizetype c = 0; c < student.marks.size(); ++c) {
            const int col = FirstSubjectCol + int(c);
            // A missing mark leaves its cell empty, and record saves an empty cell as no mark,
            // which is different from a mark of 0. Marks must come in the order of block.columns,
            // because position alone ties them to a subject.
            if (const std::optional<double> mark = student.marks.at(c)) {
                msg->setTextMatrix(row, col, amountText(*mark));
                msg->setValueMatrix(row, col, *mark);
            }
            if (c < student.red.size() && student.red.at(c))
                msg->setCellForeColor(row, col, Qt::red);
        }
        if (student.totalsRed) {
            msg->setCellForeColor(row, ColTotal, Qt::red);
            msg->setCellForeColor(row, ColPercentage, Qt::red);
        }
        msg->setRows(row + 2);
    }
}

// ---- The result editor ---------------------------------------------------------------------------

void frmPromotion::hideEditor()
{
    if (!cbofloat->isVisible())
        return;
    // Hiding a widget that has the focus makes Qt pass it on to another one. Moving it to the grid
    // first keeps the keyboard where the user was working.
    if (cbofloat->hasFocus() || cbofloat->isAncestorOf(QApplication::focusWidget()))
        msg->setFocus(Qt::OtherFocusReason);
    cbofloat->hide();
}

void frmPromotion::cellEntered()
{
    const int row = msg->row();
    const int col = msg->col();
    // Only student rows have a result to edit; headings, titles and blank rows close the editor.
    if (row < FirstStudentRow + 1 || msg->mergeRow(row) || msg->rowData(row) <= 0) {
        hideEditor();
        return;
    }
    if (col < ColResult) {
        // This relies on the column change raising rowColChange, which comes back here with the
        // result column current and opens the editor.
        msg->setCol(ColResult);
        return;
    }
    if (col == ColResult)
        showEditor();
    else
        hideEditor();
}

void frmPromotion::showEditor()
{
    const int row = msg->row();
    // The grid's row numbers count the fixed row and the model's do not: with one fixed row, grid
    // row 6 is model row 5.
    const QModelIndex index = msg->model()->index(row - msg->fixedRows(), ColResult);
    // Scrolling comes before measuring, because the rectangle is relative to the viewport, which
    // is also the editor's parent.
    msg->scrollTo(index);
    const QRect cell = msg->visualRect(index);
    {
        const QScopedValueRollback filling(m_filling, true);
        const QString text = msg->textMatrix(row, ColResult);
        // A result outside the list gives -1, which clears the editor; setEditText then puts the
        // stored text in all the same.
        const int item = cbofloat->findText(text, Qt::MatchExactly);
        cbofloat->setCurrentIndex(item);
        cbofloat->setEditText(text);
        cbofloat->setGeometry(cell);
    }
    cbofloat->show();
    cbofloat->raise();
    cbofloat->setFocus(Qt::OtherFocusReason);
}

// Enter goes one row down, Shift+Enter one up; with Alt the arrows move up and down, over a
// block's title row.
bool frmPromotion::editorKey(QKeyEvent *key)
{
    // Enter on the keypad carries a keypad modifier, which would make the comparisons below fail.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (isEnter(key)) {
        if (modifiers == Qt::NoModifier)
            moveRows(1);
        else if (modifiers == Qt::ShiftModifier && msg->col() == ColResult && msg->row() > FirstStudentRow)
            moveRows(-1);
        // Enter is used up here even when no move is made, so it does not go on to the combo or
        // the window.
        return true;
    }
    if (modifiers == Qt::AltModifier) {
        switch (key->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down: moveRows(2); return true;
        case Qt::Key_Left:
        case Qt::Key_Up: moveRows(-2); return true;
        default: break;
        }
    }
    return false;
}

// A step of 1 is one row; of 2, one row in that direction, or two over a title row.
void frmPromotion::moveRows(int step)
{
    const int direction = step > 0 ? 1 : -1;
    int target = msg->row() + direction;
    // With a title in row 5, a step of -2 from row 6 lands on row 4, while a step of -1 lands on
    // row 5 itself.
    if (std::abs(step) == 2 && target >= 1 && target < msg->rows() && msg->mergeRow(target))
        target += direction;
    // At either end of the grid the editor stays where it is, and row 0 is never entered.
    if (target < 1 || target >= msg->rows())
        return;
    msg->setRowCol(target, ColResult);
}

// ---- Saving --------------------------------------------------------------------------------------

bool frmPromotion::validate()
{
    const auto refuse = [](const QString &text, QWidget *focus) {
        ui::MsgBox(text, ui::MsgInformation);
        if (focus && shell::CanTakeFocus(focus))
            focus->setFocus();
        return false;
    };
    if (shell::ChosenId(cboClass) <= 0)
        return refuse(ClassMissing, cboClass);
    if (shell::ChosenId(cboCostCentre) <= 0)
        return refuse(CostCentreMissing, cboCostCentre);
    bool anyResult = false;
    // One student with a result is enough. The test of the row data keeps the word "Result" in a
    // heading row from counting as one.
    for (int row = 1; row < msg->rows() && !anyResult; ++row)
        anyResult = msg->rowData(row) > 0 && !msg->textMatrix(row, ColResult).trimmed().isEmpty();
    if (!anyResult) {
        refuse(NoMarks, nullptr);
        msg->setRowCol(1, ColResult);
        return false;
    }
    // Written with NULLs these would leave a result no report can place: refused before
    // anything is written.
    if (shell::ChosenId(cboSemester) <= 0)
        return refuse(SemesterMissing, cboSemester);
    if (!m_fromDate.isValid())
        return refuse(NoStartDate, cboClass);
    if (!m_toDate.isValid())
        return refuse(NoEndDate, cboClass);
    return true;
}

// Reads the entry back from the window, with one detail for each student and subject: two students
// with three subjects give six details, and each repeats the student's result and mark list id.
// The marks come from the grid, so what is saved is what the grid holds.
Promotions::PromotionRecord frmPromotion::record() const
{
    Promotions::PromotionRecord record{.vchId = RecordId(),
                                       .vchNo = qint64(shell::NumberIn(txtVchNo->text())),
                                       .vchDate = dtpVchDate->date(),
                                       .classId = shell::ChosenId(cboClass),
                                       .semesterId = shell::ChosenId(cboSemester),
                                       .fromDate = m_fromDate,
                                       .toDate = m_toDate,
                                       .ccId = shell::ChosenId(cboCostCentre),
                                       .vchTypeId = m_settings.VchTypeID,
                                       .markListIds = tickedMarkLists(),
                                       .details = {}};
    const auto valueOf = [this](int row, int col) {
        // A stored number is preferred to the cell's text, which may have been rounded for
        // display; the text is parsed only where no number was set.
        return msg->hasValue(row, col) ? msg->valueMatrix(row, col) : shell::NumberIn(msg->textMatrix(row, col));
    };
    int headings = -1;
    for (int row = 1; row < msg->rows(); ++row) {
        const qint64 data = msg->rowData(row);
        // Tested before the check for students below, since each heading row starts a new block
        // whose subject ids and marks apply to the students under it.
        if (data == HeadingsRow) {
            headings = row;
            continue;
        }
        if (data < 1 || headings < 0)
            continue;
        for (int col = FirstSubjectCol; col < msg->cols(); ++col) {
            // A column that a wider block added has no id here; the empty text converts to 0 and
            // the column is skipped.
            const qint64 subjectId = msg->textMatrix(headings + 3, col).trimmed().toLongLong();
            if (subjectId <= 0)
                continue;
            const bool blank = msg->textMatrix(row, col).trimmed().isEmpty();
            record.details.append({.studentId = data,
                                   .subjectId = subjectId,
                                   .mark = blank ? std::nullopt : std::optional<double>(valueOf(row, col)),
                                   .maximumMark = valueOf(headings + 1, col),
                                   .passMark = valueOf(headings + 2, col),
                                   .passOrFail = msg->textMatrix(row, ColResult),
                                   .markListId = msg->textMatrix(row, ColMarkListId).trimmed().toLongLong()});
        }
    }
    return record;
}

void frmPromotion::saveEntry(db::Transaction &transaction)
{
    Promotions::SavePromotion(transaction, record());
}

QString frmPromotion::description() const
{
    return QStringLiteral("Vchno ") + txtVchNo->text() + QStringLiteral(" Date ") + shell::DateText(dtpVchDate->date())
        + QStringLiteral(" Class ") + cboClass->currentText() + QStringLiteral(" Semeter ")
        + cboSemester->currentText() + QStringLiteral(" CostCentre ") + cboCostCentre->currentText();
}

void frmPromotion::auditSave(db::Transaction &transaction, bool wasNew)
{
    const QString number = txtVchNo->text();
    // The log is written through the connection of the save's own transaction, so the two are
    // committed or rolled back together. An edit stores the description from loading beside the
    // present one; a new entry has no earlier text.
    if (wasNew)
        shell::InsertUserLog(transaction.connection(), shell::UserLogNew, QStringLiteral("Created Promotion ") + number,
                             {}, description());
    else
        shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate,
                             QStringLiteral("Edited Promotion ") + number, m_loadedDescription, description());
}

void frmPromotion::afterSave(bool wasNew)
{
    // An edited entry is finished once saved, so the window closes; after a new one it stays open
    // for the next.
    if (!wasNew) {
        m_loadedDescription.clear();
        close();
        return;
    }
    startNewEntry();
}

// ---- Deleting ------------------------------------------------------------------------------------

void frmPromotion::cmdDelete_Click()
{
    if (ui::MsgBox(DeleteQuestion, ui::MsgYesNo) == ui::MsgResult::No)
        return;
    // Not the deleteEntry below, which differs in its first letter and needs a transaction to work
    // in.
    DeleteEntry();
}

void frmPromotion::deleteEntry(db::Transaction &transaction)
{
    Promotions::DeletePromotion(transaction, RecordId());
}

void frmPromotion::auditDelete(db::Transaction &transaction)
{
    shell::InsertUserLog(transaction.connection(), shell::UserLogDelete,
                         QStringLiteral("Deleted Promotion ") + txtVchNo->text(), m_loadedDescription, description());
}

QWidget *frmPromotion::keyField() const
{
    return txtVchNo;
}

// ---- Statistics and keys -------------------------------------------------------------------------

void frmPromotion::statisticsChosen(int tab)
{
    // Tab 1 is the statistics page, the second one added in buildControls. The figures are worked
    // out from the result grid whenever the page is opened, so results changed before that are
    // taken in.
    if (tab != 1)
        return;
    const qint64 classId = shell::ChosenId(cboClass);
    shell::RunUserAction([&] {
        PromotionStatistics::ShowStatistics(shell::CompanyConnection(), classId, *msg, *msgStatistics);
    });
}

bool frmPromotion::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false lets the combo handle the key as usual, so ordinary typing still reaches the
    // editor.
    if ((watched == cbofloat || watched == cbofloat->lineEdit()) && event->type() == QEvent::KeyPress)
        return editorKey(static_cast<QKeyEvent *>(event));
    if (watched == cboClass && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Text that differs from the current entry was typed without choosing one. An empty box is
        // let through here, and validate asks for the class when saving.
        const bool typed = !cboClass->currentText().trimmed().isEmpty()
            && cboClass->currentText() != cboClass->itemText(cboClass->currentIndex());
        // Only leaving by Tab or mouse counts. The focus also goes when the combo opens its list
        // or the user switches to another program, and a message would be out of place then.
        if (typed
            && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason))
            ui::ValidateComboText(cboClass, NotInList);
    }
    return RecordWindow::eventFilter(watched, event);
}

// ---- Registration --------------------------------------------------------------------------------

void registerPromotionWindow()
{
    // The factory hands over a bare pointer to a window without a parent, so its lifetime is in
    // the hands of the caller.
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowPromotion), [] { return new frmPromotion; },
                                shell::WindowInstance::Shared);
}

} // namespace tavrin::academics
