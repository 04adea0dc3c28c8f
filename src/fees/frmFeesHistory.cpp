/*
 * Shows one student's details, classes and fee documents in grids and opens a chosen row in its
 * own window. ChooseStudent settles m_studentId, from the typed admission number or from the item
 * the pick list left in the box, then empties the display and fills details and classes. The
 * listings stay empty until cmdShowDetails_Click reads them for m_studentId. Event filters carry
 * the keys, and focus returning to the box takes a picked student over. Rows are opened by ids
 * held in grid cells and list items, so headings, column enums and fillListings must keep one
 * order.
 */
#include "frmFeesHistory.h"

#include "FeesHistoryListings.h"

#include "students/StudentPickList.h"
#include "students/frmStudentSubWindow.h"
#include "vouchertypes/CompanyAmounts.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/SettingsStores.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrin::fees {

namespace Listings = FeesHistoryListings;

namespace {

const QString RightsKey = QStringLiteral("Fees History");
const QString SubWindowKey = QStringLiteral("BLNSUBWINDOW");
// The class window is reached through its voucher kind, the class standing for the document.
constexpr qint64 ClassKind = 23;

// Column 0 must stay StudentID, because openStudent takes the id from there; fillStudent lists its
// values in this same order.
const QStringList DetailHeadings{"StudentID",     "AdmissionNo", "StudentName", "DOB",  "NameOfFather", "Occupation",
                                 "LocalGuardian", "LGAddress",   "Religion",    "Cast", "Nationality",  "Location"};
// The last heading, "ID", stands over the voucher type id: column 6, which openDocument gets as
// OpVchtypeID. In all four document listings the voucher id is column 0 and the type id is last,
// so a new column means changing headings, enum and fillListings together.
const QStringList OpeningHeadings{"VchID", "Vchno", "ClassName", "FeesName", "DueDate", "Amount", "ID"};
const QStringList JoiningHeadings{"VchID",    "Vchno",       "ClassName", "FeeStructure",
                                  "FeesName", "FeeJoinDate", "AvgFeeAmt", "VchtypeID"};
const QStringList BusHeadings{"VchID", "VchNo", "ClassName", "FromDate", "ToDate", "Fees", "VchtypeID"};
const QStringList ReceiptHeadings{"VchID",       "VchNO",       "FeesDate",  "VchDate",
                                  "TotDiscount", "TotalAmount", "Narration", "VchtypeID"};

// The grids hold this masked display text, not a number to calculate with.
QString amountText(double amount)
{
    return shell::formatWithMask(amount, vouchertypes::companyAmountMask());
}

// A listing as the grids are filled everywhere: the heading row, one row per record, and an
// empty row after the last.
void fillGrid(ui::FlexGrid *grid, const QStringList &headings, const QList<QStringList> &rows)
{
    // The grid is cut down to the heading row first, so that no record of the listing shown before
    // outlives the refill.
    grid->setRows(1);
    grid->setCols(headings.size());
    grid->clear();
    for (int col = 0; col < headings.size(); ++col)
        grid->setTextMatrix(0, col, headings.at(col));
    // Three records make 5 rows: the heading 0, the records 1 to 3 and the empty row 4. Without
    // records there are 2 rows.
    grid->setRows(int(rows.size()) + 2);
    // Both limits count: a record with fewer values than headings leaves the remaining cells
    // empty, and one with more loses the surplus.
    for (int row = 0; row < rows.size(); ++row)
        for (int col = 0; col < rows.at(row).size() && col < headings.size(); ++col)
            grid->setTextMatrix(row + 1, col, rows.at(row).at(col));
}

QString number(qint64 value)
{
    return QString::number(value);
}

} // namespace

frmFeesHistory::frmFeesHistory(QWidget *parent) : ReportWindow({.rightsKey = RightsKey}, parent)
{
    setObjectName(QString::fromLatin1(shell::WindowFeesHistory));
    setWindowTitle(QStringLiteral("Student History"));
    // It holds nothing but the student shown: closed, the next road in makes a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    // The controls have to exist before connectControls and the filter loop below, which use their
    // pointers at once.
    buildControls();
    connectControls();
    // StyleForm has to come before the filters below. Qt asks the filter installed last first, so
    // this window sees Enter before the style can turn it into Tab.
    shell::StyleForm(this);
    // Ahead of the style's Enter-as-Tab: Enter chooses the student, and opens what a listing
    // or the class list shows.
    for (QObject *control : std::initializer_list<QObject *>{cboAdmissionNo, msg, lstClasses, msgOpening, msgFeeJoined,
                                                             msgBusFeeJoined, msgFeeReceipts})
        control->installEventFilter(this);
    // Puts the headings up before a student is chosen, so the grids do not open without columns.
    clearStudent();
    SSTab1->setCurrentIndex(0);
    // Hiding the tab instead of leaving it out keeps the index of Fee Receipts at 4.
    SSTab1->setTabVisible(MarkListTab, false);
}

void frmFeesHistory::buildControls()
{
    cboAdmissionNo = shell::Named(new QComboBox(this), "cboAdmissionNo");
    cboAdmissionNo->setEditable(true);
    // Otherwise Enter would add the typed text as an item without a student id, and sub-window
    // mode takes the student from the current item's data.
    cboAdmissionNo->setInsertPolicy(QComboBox::NoInsert);
    // A number is typed whole: the picked student in the list must not complete another one.
    cboAdmissionNo->setCompleter(nullptr);
    msg = shell::Named(new ui::FlexGrid(this), "msg");
    lstClasses = shell::Named(new QListWidget(this), "lstClasses");
    cmdShowDetails = shell::NamedButton(this, "cmdShowDetails", QStringLiteral("SHOW  DETAI LS"));
    // The grids on the tabs start without a parent. listingPage puts each into the layout of a
    // page, which becomes its parent, and the tab widget then owns the page.
    msgOpening = shell::Named(new ui::FlexGrid, "msgOpening");
    msgFeeJoined = shell::Named(new ui::FlexGrid, "msgFeeJoined");
    msgBusFeeJoined = shell::Named(new ui::FlexGrid, "msgBusFeeJoined");
    msgFeeReceipts = shell::Named(new ui::FlexGrid, "msgFeeReceipts");
    msgMarkList = shell::Named(new ui::FlexGrid, "msgMarkList");
    for (ui::FlexGrid *grid : {msg, msgOpening, msgFeeJoined, msgBusFeeJoined, msgFeeReceipts, msgMarkList}) {
        // The cells hold the ids that openDocument and openStudent act on, so they must not be
        // typed over.
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    // The student's one row stays in sight above the grid's scroll bar.
    msg->setFixedHeight(msg->horizontalHeader()->sizeHint().height() + msg->verticalHeader()->defaultSectionSize()
                        + msg->horizontalScrollBar()->sizeHint().height() + 2 * msg->frameWidth() + 2);
    cboAdmissionNo->setMinimumWidth(shell::TwipsToPixels(2000));

    SSTab1 = shell::Named(new QTabWidget(this), "SSTab1");
    SSTab1->addTab(listingPage(QStringLiteral("Opening:"), msgOpening, "lblOpening"), QStringLiteral("Opening"));
    SSTab1->addTab(listingPage(QStringLiteral("Fees Joinings:"), msgFeeJoined, "lblFeeJoined"),
                   QStringLiteral("Fees Joinings"));
    SSTab1->addTab(listingPage(QStringLiteral("Bus Joinings:"), msgBusFeeJoined, "lblBusFeeJoined"),
                   QStringLiteral("Bus Joinings"));
    // The fourth tab added, so index 3: this place must agree with MarkListTab, which the
    // constructor hides.
    SSTab1->addTab(listingPage(QStringLiteral("Mark List:"), msgMarkList, "lblMarkList"), QStringLiteral("Mark List"));
    SSTab1->addTab(listingPage(QStringLiteral("Fee Receipts"), msgFeeReceipts, "lblFeeReceipts"),
                   QStringLiteral("Fee Receipts"));

    cmdSave = shell::NamedButton(this, "cmdSave", QStringLiteral("Save [F5]"));
    cmdDelete = shell::NamedButton(this, "cmdDelete", QStringLiteral("Delete [F7]"));
    cmdRefresh = shell::NamedButton(this, "cmdRefresh", QStringLiteral("Refresh [F8]"));
    cmdPrint = shell::NamedButton(this, "cmdPrint", QStringLiteral(" &Print [F6]"));
    cmdClose = shell::NamedButton(this, "cmdClose", QStringLiteral("&Close"));

    auto *top = new QGridLayout;
    top->addWidget(shell::CaptionLabel(this, "lblAdmissionNo", QStringLiteral("AdmissionNo [F12]:"), cboAdmissionNo), 0,
                   0);
    top->addWidget(cboAdmissionNo, 0, 1);
    top->addWidget(cmdShowDetails, 0, 3);
    top->addWidget(msg, 1, 0, 1, 4);
    top->addWidget(shell::CaptionLabel(this, "lblClasses", QStringLiteral("Classes:"), lstClasses), 2, 0);
    top->addWidget(lstClasses, 2, 1, 1, 3);
    top->setColumnStretch(2, 1);
    lstClasses->setFixedHeight(shell::TwipsToPixels(1100));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {cmdSave, cmdDelete, cmdRefresh, cmdPrint, cmdClose})
        buttons->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);
    shell::SetTabOrder({cboAdmissionNo, cmdShowDetails, msg, lstClasses, SSTab1, cmdClose});
    resize(shell::TwipsToPixels(13000), shell::TwipsToPixels(8500));
}

// Stacks the caption over the grid on a new page. The page has no parent when it is returned, so
// the caller has to hand it to addTab, which takes it over.
QWidget *frmFeesHistory::listingPage(const QString &caption, ui::FlexGrid *grid, const char *labelName)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(shell::CaptionLabel(page, labelName, caption, grid));
    layout->addWidget(grid, 1);
    return page;
}

void frmFeesHistory::connectControls()
{
    // textEdited comes from the user's typing and not from text set by code, so takePickedStudent
    // can fill the box without resetting the id here. Details and classes on screen stay until
    // ChooseStudent runs.
    connect(cboAdmissionNo->lineEdit(), &QLineEdit::textEdited, this, [this] { m_studentId = 0; });
    // A student chosen from the box's own list, as the pick list leaves him there.
    connect(cboAdmissionNo, &QComboBox::activated, this, [this] { ChooseStudent(); });
    connect(cmdShowDetails, &QPushButton::clicked, this, [this] { cmdShowDetails_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // The opening listing opens on a single click, the other three on a double click. Each passes
    // its own type column, as the listings differ in width: 6 for openings and bus joinings, 7 for
    // fees joinings and receipts.
    connect(msgOpening, &ui::FlexGrid::cellClicked, this,
            [this](int row, int) { openDocument(msgOpening, row, OpVchtypeID); });
    connect(msgFeeJoined, &ui::FlexGrid::cellDoubleClicked, this,
            [this](int row, int) { openDocument(msgFeeJoined, row, FjVchtypeID); });
    connect(msgBusFeeJoined, &ui::FlexGrid::cellDoubleClicked, this,
            [this](int row, int) { openDocument(msgBusFeeJoined, row, BusVchtypeID); });
    connect(msgFeeReceipts, &ui::FlexGrid::cellDoubleClicked, this,
            [this](int row, int) { openDocument(msgFeeReceipts, row, FrVchtypeID); });
    connect(lstClasses, &QListWidget::itemDoubleClicked, this, [this] { openClass(); });
    connect(msg, &ui::FlexGrid::cellDoubleClicked, this, [this] { openStudent(); });
}

void frmFeesHistory::loadReport()
{
    // With 0, the default, ChooseStudent looks up the typed number. Any other number makes it take
    // the item the pick list left in the box, and lets admissionKey open that list on ordinary
    // typing.
    m_subWindow = shell::NumberIn(shell::SystemSetting(SubWindowKey, false, QStringLiteral("0"))) != 0;
}

// ---- The student ---------------------------------------------------------------------------

void frmFeesHistory::clearStudent()
{
    // An empty record list still writes the headings. m_studentId is not touched here;
    // ChooseStudent sets it before it calls this.
    fillGrid(msg, DetailHeadings, {});
    lstClasses->clear();
    fillGrid(msgOpening, OpeningHeadings, {});
    fillGrid(msgFeeJoined, JoiningHeadings, {});
    fillGrid(msgBusFeeJoined, BusHeadings, {});
    fillGrid(msgFeeReceipts, ReceiptHeadings, {});
}

// Works out the id first and changes the display only afterwards: an empty box, or no current item
// in sub-window mode, returns with the display as it was.
void frmFeesHistory::ChooseStudent()
{
    shell::RunUserAction(
        [this] {
            qint64 chosen = 0;
            if (m_subWindow) {
                if (cboAdmissionNo->currentIndex() < 0)
                    return;
                chosen = cboAdmissionNo->currentData().toLongLong();
            } else {
                const QString typed = cboAdmissionNo->currentText();
                if (typed.trimmed().isEmpty())
                    return;
                // The text goes to the lookup as typed; the trimming above serves the empty test
                // alone.
                chosen = Listings::StudentOfAdmissionNo(shell::CompanyConnection(), typed);
            }
            // Set before the refill, so that Show details reads for this student. A result of 0 or
            // less leaves details, classes and listings empty.
            m_studentId = chosen;
            clearStudent();
            if (chosen > 0)
                fillStudent(chosen);
        },
        ui::MsgInformation);
}

// Expects clearStudent to have run. The classes are appended to lstClasses, so without the
// clearing those of the student before would stay in it.
void frmFeesHistory::fillStudent(qint64 studentId)
{
    db::Connection &company = shell::CompanyConnection();
    // When no student is found the grid keeps its empty row, where openStudent finds no id. The
    // classes are read all the same.
    if (const std::optional<Listings::StudentDetails> student = Listings::ReadStudent(company, studentId)) {
        fillGrid(msg, DetailHeadings,
                 {{number(student->studentId), student->admissionNo, student->studentName,
                   shell::DateText(student->dob), student->nameOfFather, student->occupation, student->localGuardian,
                   student->lgAddress, student->religion, student->cast, student->nationality, student->location}});
    }
    for (const Listings::StudentClass &entry : Listings::StudentClasses(company, studentId)) {
        // Giving the list as parent adds the item to it and hands over ownership. The class id
        // goes along under UserRole, where openClass looks for it.
        auto *item = new QListWidgetItem(entry.className, lstClasses);
        item->setData(Qt::UserRole, entry.classId);
    }
}

void frmFeesHistory::cmdShowDetails_Click()
{
    // The class list is the test for a student on screen, since clearStudent empties it and
    // fillStudent fills it.
    if (lstClasses->count() == 0)
        return;
    shell::RunUserAction([this] { fillListings(); }, ui::MsgInformation);
}

// Reads the four listings in turn through one row buffer, which has to be emptied between them.
// fillGrid places values by position alone, so a value out of order would stand under the wrong
// heading or give openDocument a wrong id.
void frmFeesHistory::fillListings()
{
    db::Connection &company = shell::CompanyConnection();
    QList<QStringList> rows;
    // dueDate is put in as the text it comes as, while the dates of the other listings go through
    // DateText.
    for (const Listings::OpeningLine &line : Listings::Openings(company, m_studentId))
        rows.append({number(line.vchId), number(line.vchNo), line.className, line.feesName, line.dueDate,
                     amountText(line.amount), number(line.vchTypeId)});
    fillGrid(msgOpening, OpeningHeadings, rows);

    rows.clear();
    for (const Listings::JoinedHead &head : Listings::FeesJoinings(company, m_studentId))
        rows.append({number(head.vchId), number(head.vchNo), head.className, head.feeStructure, head.feesName,
                     shell::DateText(head.feeJoinDate), amountText(head.avgFeeAmt), number(head.vchTypeId)});
    fillGrid(msgFeeJoined, JoiningHeadings, rows);

    rows.clear();
    for (const Listings::BusJoining &bus : Listings::BusJoinings(company, m_studentId))
        rows.append({number(bus.vchId), number(bus.vchNo), bus.className, shell::DateText(bus.fromDate),
                     shell::DateText(bus.toDate), amountText(bus.fees), number(bus.vchTypeId)});
    fillGrid(msgBusFeeJoined, BusHeadings, rows);

    rows.clear();
    for (const Listings::FeeReceipt &receipt : Listings::FeeReceipts(company, m_studentId))
        rows.append({number(receipt.vchId), number(receipt.vchNo), shell::DateText(receipt.feesDate),
                     shell::DateText(receipt.vchDate), amountText(receipt.totDiscount), amountText(receipt.totalAmount),
                     receipt.narration, number(receipt.vchTypeId)});
    fillGrid(msgFeeReceipts, ReceiptHeadings, rows);
}

// The pick list hands its student over as the box gets the focus back; he becomes the one
// item of the box's list and is chosen.
void frmFeesHistory::takePickedStudent()
{
    // Taken by reference, so that the clear() below empties the pick list's record itself and not
    // a copy.
    vouchertypes::PickedRecord &picked = students::StudentPickList::PickedStudent();
    // The box also gets the focus without a pick, and must then keep its text and its student.
    if (picked.isEmpty())
        return;
    const QString admissionNo = picked.value(QStringLiteral("AdmissionNo")).toString();
    const qint64 pickedId = picked.value(QStringLiteral("StudentID")).toLongLong();
    // Both values are copied out before this. The record is emptied before ChooseStudent, so that
    // focus coming back once more, after a message for instance, does not choose the same student
    // again.
    picked.clear();
    cboAdmissionNo->clear();
    // The id goes in as item data for sub-window mode. The text serves the other mode, where
    // ChooseStudent looks the number up.
    cboAdmissionNo->addItem(admissionNo, pickedId);
    cboAdmissionNo->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the choice has to be made by a direct call.
    ChooseStudent();
}

// ---- Keys ------------------------------------------------------------------------------------

bool frmFeesHistory::admissionKey(QKeyEvent *event)
{
    // Enter on the number pad carries KeypadModifier; without the mask it would not count as a
    // plain Enter below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // In sub-window mode with an empty box list, a key that carries text opens the pick list.
    // Enter carries text too, so there it opens the list instead of choosing a student.
    const bool openPickList = event->key() == Qt::Key_F12
        || (m_subWindow && cboAdmissionNo->count() == 0 && !event->text().isEmpty());
    if (openPickList) {
        if (!students::ShowStudentPickList(cboAdmissionNo))
            ui::MsgBox(shell::NothingRegisteredText(QString::fromLatin1(shell::WindowStudentSubWindow)),
                       ui::MsgInformation);
        return true;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        // ChooseStudent can show a message, and while that is open this window may be closed,
        // which deletes it. The guarded pointer turns null then, so no member is used afterwards.
        const QPointer<frmFeesHistory> self(this);
        ChooseStudent();
        if (self && cboAdmissionNo->hasFocus())
            shell::SendTab(cboAdmissionNo);
        return true;
    }
    return false;
}

// Enter opens what the row or item shows; in the receipts and the class list only without
// Shift, which moves back there as everywhere.
bool frmFeesHistory::listingKey(QObject *watched, QKeyEvent *event)
{
    // True means the key is used up. False lets it go on to the filters installed earlier and to
    // the control, which is how Shift+Enter gets to move back.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    if (watched == lstClasses) {
        if (shift)
            return false;
        openClass();
    } else if (watched == msg) {
        openStudent();
    } else if (watched == msgFeeReceipts) {
        if (shift)
            return false;
        // A key has no clicked row, so the grid's current row is taken; openDocument turns away
        // the heading and rows without ids.
        openDocument(msgFeeReceipts, msgFeeReceipts->row(), FrVchtypeID);
    } else if (watched == msgFeeJoined) {
        openDocument(msgFeeJoined, msgFeeJoined->row(), FjVchtypeID);
    } else if (watched == msgBusFeeJoined) {
        openDocument(msgBusFeeJoined, msgBusFeeJoined->row(), BusVchtypeID);
    } else {
        return false;
    }
    return true;
}

void frmFeesHistory::keyPressEvent(QKeyEvent *event)
{
    // Plain F12 outside the box only moves the focus there. A second F12 is then caught by
    // admissionKey and opens the pick list.
    if (event->key() == Qt::Key_F12 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (cboAdmissionNo->isEnabled() && cboAdmissionNo->isVisible())
            cboAdmissionNo->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    ReportWindow::keyPressEvent(event);
}

bool frmFeesHistory::eventFilter(QObject *watched, QEvent *event)
{
    // The box's events end here and do not reach the base class's filter. FocusIn still returns
    // false, so that the box finishes its own focus handling.
    if (watched == cboAdmissionNo) {
        if (event->type() == QEvent::KeyPress)
            return admissionKey(static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::FocusIn)
            takePickedStudent();
        return false;
    }
    if (event->type() == QEvent::KeyPress)
        return listingKey(watched, static_cast<QKeyEvent *>(event));
    return ReportWindow::eventFilter(watched, event);
}

// ---- Other windows ---------------------------------------------------------------------------

// The document of the row in the window of its voucher type's kind, for editing. The opener
// tells what it refuses; the type's name is not handed over, so that no type named like a
// master is taken for one.
void frmFeesHistory::openDocument(ui::FlexGrid *grid, int row, int typeColumn)
{
    // Row 0 is the heading. The empty last row passes this test and is stopped by the id test
    // below.
    if (row < 1 || row >= grid->rows())
        return;
    const qint64 vchId = shell::IdInCell(grid, row, 0);
    const qint64 vchTypeId = shell::IdInCell(grid, row, typeColumn);
    if (vchId <= 0 || vchTypeId <= 0)
        return;
    shell::OpenEntryWindow(QStringLiteral("Edit"), false, vchTypeId, vchId, QString());
}

void frmFeesHistory::openClass()
{
    const QListWidgetItem *item = lstClasses->currentItem();
    // Without a current item the id is 0, which is refused like an item that has no class id.
    const qint64 classId = item ? item->data(Qt::UserRole).toLongLong() : 0;
    if (classId <= 0)
        return;
    shell::OpenEntryWindow(QStringLiteral("Edit"), false, ClassKind, classId, QStringLiteral("Class"));
}

// A window of its own for the student, shown whatever its load says.
void frmFeesHistory::openStudent()
{
    // Row 1 whatever row was clicked, as the grid holds one student. The id comes from the cell
    // and not from m_studentId, which is 0 as soon as the user types another number.
    const qint64 id = shell::IdInCell(msg, 1, 0);
    if (id <= 0)
        return;
    shell::OpenRegisteredWindow({.className = QString::fromLatin1(shell::WindowStudent),
                                 .instance = shell::WindowInstance::New,
                                 .editMode = true,
                                 .refID = id,
                                 .showWhenRefused = true});
}

void registerFeesHistoryWindow()
{
    shell::registerWindow(
        QString::fromLatin1(shell::WindowFeesHistory), [] { return new frmFeesHistory; },
        shell::WindowInstance::Shared);
}

} // namespace tavrin::fees
