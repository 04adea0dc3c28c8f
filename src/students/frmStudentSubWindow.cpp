/*
 * Lets the clerk find a student in a grid filled by class and semester, and hands the chosen one
 * to whichever control asked for him. ShowStudentPickList brings up one shared window and notes
 * the control; OK or Enter writes the selected row into the PickedStudent record, gives the focus
 * back and hides the window. Hiding instead of closing keeps the lists and rows for the next
 * caller. The two search boxes and the grid drive each other, so m_writingBoxes and signal
 * blockers keep a text written by the code from starting another search. Per-row state, m_ghosted
 * and m_sortedBy, has to be renewed together with the rows.
 */
#include "frmStudentSubWindow.h"

#include "StudentPickList.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/SettingsStores.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace tavrin::students {

using shell::CompanyConnection;
using shell::Named;
using shell::NamedButton;
using namespace StudentPickList;

namespace {

// Stands first in both filter boxes with the id 0, which is also what chosenId gives for a text
// that is no entry.
const QString All = QStringLiteral("<ALL>");
// The grid's "tag" property normally holds LayoutKey; closeEvent lets the window close only once
// the tag has been changed to this word.
const QString Unload = QStringLiteral("Unload");
// The key of the list's column widths among this computer's layouts.
const QString LayoutKey = QStringLiteral("frmStudentSubWindow");
constexpr int FirstRow = 1; // the list's rows start below its heading
const QColor Ghosted(Qt::gray);

QLabel *labelButton(QWidget *parent, const char *name, const QString &text)
{
    auto *label = Named(new QLabel(text, parent), name);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

QComboBox *filterCombo(QWidget *parent, const char *name)
{
    auto *combo = Named(new QComboBox(parent), name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Type-ahead completes from the list; Qt's own completer would fight it.
    combo->setCompleter(nullptr);
    shell::InstallComboTypeAhead(combo);
    return combo;
}

// The entry whose text the box shows, ignoring case; -1 when the text is no entry of the list.
int chosenEntry(const QComboBox *combo)
{
    // Typing in an editable box leaves its current index alone, so the index by itself does not
    // tell what is shown. The text is looked up again: "bca" typed while another class is current
    // finds the entry "BCA", and "bc" finds none.
    if (combo->currentIndex() < 0)
        return -1;
    return combo->findText(combo->currentText(), Qt::MatchFixedString);
}

qint64 chosenId(const QComboBox *combo)
{
    const int entry = chosenEntry(combo);
    return entry < 0 ? 0 : combo->itemData(entry).toLongLong();
}

} // namespace

frmStudentSubWindow::frmStudentSubWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(shell::WindowStudentSubWindow));
    setWindowTitle(QStringLiteral("Student Search"));

    lblTitle = Named(new QLabel(QStringLiteral("Student Search"), this), "lblTitle");
    lblClose = labelButton(this, "lblClose", QStringLiteral("X"));
    lblClass = Named(new QLabel(QStringLiteral("Class:"), this), "lblClass");
    cboCourse = filterCombo(this, "cboCourse");
    lblSemester = Named(new QLabel(QStringLiteral("Semester:"), this), "lblSemester");
    cboSemester = filterCombo(this, "cboSemester");
    cmdShow = NamedButton(this, "cmdShow", QStringLiteral("Show"));
    lblAdmissionNo = Named(new QLabel(QStringLiteral("AdmissionNo:"), this), "lblAdmissionNo");
    txtadmissionNo = Named(new QLineEdit(this), "txtadmissionNo");
    lblName = Named(new QLabel(QStringLiteral("Name:"), this), "lblName");
    txtName = Named(new QLineEdit(this), "txtName");
    lsvGlobalList = Named(new ui::FlexGrid(this), "lsvGlobalList");
    cmdOK = labelButton(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = labelButton(this, "cmdCancel", QStringLiteral("Cancel"));
    cmdEdit = labelButton(this, "cmdEdit", QStringLiteral("Edit"));
    cmdSearchAdv = labelButton(this, "cmdSearchAdv", QStringLiteral("Advanced Search"));
    cmdFeesHistory = labelButton(this, "cmdFeesHistory", QStringLiteral("Fees History"));
    // Two uses share this property: the name of the layout at first, and later the sign for
    // closeEvent that the window may go.
    lsvGlobalList->setProperty("tag", LayoutKey);
    lsvGlobalList->setSelectionMode(QAbstractItemView::SingleSelection);
    lsvGlobalList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvGlobalList->horizontalHeader()->setSectionsClickable(true);
    setColumns();

    auto *top = new QHBoxLayout;
    top->addWidget(lblTitle);
    top->addStretch();
    top->addWidget(lblClose);
    auto *filters = new QGridLayout;
    filters->addWidget(lblClass, 0, 0);
    filters->addWidget(cboCourse, 0, 1);
    filters->addWidget(lblSemester, 0, 2);
    filters->addWidget(cboSemester, 0, 3);
    filters->addWidget(cmdShow, 0, 4);
    filters->addWidget(lblAdmissionNo, 1, 0);
    filters->addWidget(txtadmissionNo, 1, 1);
    filters->addWidget(lblName, 1, 2);
    filters->addWidget(txtName, 1, 3, 1, 2);
    auto *buttons = new QHBoxLayout;
    for (QLabel *label : {cmdOK, cmdCancel, cmdEdit, cmdSearchAdv, cmdFeesHistory})
        buttons->addWidget(label);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(filters);
    layout->addWidget(lsvGlobalList);
    layout->addLayout(buttons);
    resize(shell::TwipsToPixels(12500), shell::TwipsToPixels(7000));

    shell::StyleForm(this);
    // The boxes hold what the user typed: casing them on leaving would search again.
    shell::SetCasingOnLeave(txtadmissionNo, false);
    shell::SetCasingOnLeave(txtName, false);

    // A choice from the list, the entry chosen already included, or a change typed in the box.
    for (auto signal : {&QComboBox::activated, &QComboBox::currentIndexChanged})
        connect(cboCourse, signal, this, [this] {
            // Both signals can come for a single choice, so classChosen must give the same result
            // when run twice. The focus test keeps changes made by code, while the clerk is
            // elsewhere, from rebuilding the semesters.
            if (cboCourse->hasFocus())
                classChosen();
        });
    connect(cmdShow, &QPushButton::clicked, this, [this] { cmdShow_Click(); });
    connect(txtadmissionNo, &QLineEdit::textChanged, this, [this](const QString &text) { admissionNoChanged(text); });
    connect(txtName, &QLineEdit::textChanged, this, [this](const QString &text) { nameChanged(text); });
    connect(lsvGlobalList->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { lsvGlobalList_ColumnClick(column); });

    // After StyleForm's filter, so that Enter picks before it could move the focus on.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

// The children go after this window's own part: none may hand its last events to it.
frmStudentSubWindow::~frmStudentSubWindow()
{
    for (QWidget *child : findChildren<QWidget *>())
        child->removeEventFilter(this);
}

// Leaves the grid with its heading only and the default widths. The ghost marks and the sorted
// column describe rows that are now gone, so they are reset here too; a stale m_sortedBy would
// make the next sort of fresh rows return without doing anything.
void frmStudentSubWindow::setColumns()
{
    const QList<PickListColumnDef> columns = PickListColumns();
    lsvGlobalList->setRows(1);
    lsvGlobalList->setCols(int(columns.size()));
    lsvGlobalList->setFixedRows(1);
    lsvGlobalList->setFixedCols(0);
    for (int c = 0; c < columns.size(); ++c) {
        lsvGlobalList->setTextMatrix(0, c, columns.at(c).header);
        lsvGlobalList->setColWidth(c, shell::TwipsToPixels(columns.at(c).widthTwips));
    }
    m_ghosted.clear();
    m_sortedBy = -1;
}

void frmStudentSubWindow::LoadLists()
{
    // Set before anything is read, so showEvent does not read the lists a second time, even after
    // a reading that failed. The reload action calls this method directly and so refreshes them at
    // any time.
    m_loaded = true;
    {
        // Without the blocker, clearing and refilling the box while it has the focus would run
        // classChosen on a half-built list.
        const QSignalBlocker quiet(cboCourse);
        cboCourse->clear();
        shell::RunUserAction([this] {
            for (const shell::PickEntry &entry : ClassList(CompanyConnection()))
                if (!entry.text.isNull())
                    cboCourse->addItem(entry.text, entry.id);
        });
        // The first class stays chosen, "<ALL>" before it.
        if (cboCourse->count() > 0)
            cboCourse->setCurrentIndex(0);
        // Inserting before the current entry moves its index along. With classes A and B, A is
        // chosen at index 0, and after the insertion the box holds "<ALL>", A, B with A at index
        // 1.
        cboCourse->insertItem(0, All, 0);
    }
    // The semesters start with "<ALL>" alone although a class is already shown; they are read only
    // when the clerk chooses a class himself.
    cboSemester->clear();
    cboSemester->addItem(All, 0);
    setColumns();
    // The clerk comes to the list to type a name: the window opens there, not on the class
    // list, which would drop its choices open over the list.
    txtName->setFocus(Qt::OtherFocusReason);
}

// Rebuilds the semester box for the class now current. "<ALL>" has the id 0 and no semesters of
// its own, so nothing is read for it and the box gets only its own "<ALL>". With no current class
// the box stays empty.
void frmStudentSubWindow::classChosen()
{
    cboSemester->clear();
    const int entry = cboCourse->currentIndex();
    if (entry < 0)
        return;
    const qint64 classId = cboCourse->itemData(entry).toLongLong();
    if (classId != 0) {
        shell::RunUserAction([&] {
            for (const shell::PickEntry &semester : ClassSemesterList(CompanyConnection(), classId))
                cboSemester->addItem(semester.text, semester.id);
        });
    }
    // As with the classes, the first semester stays chosen, "<ALL>" before it.
    if (cboSemester->count() > 0)
        cboSemester->setCurrentIndex(0);
    cboSemester->insertItem(0, All, 0);
}

// Fills the grid for the chosen class and semester. A class text that is no entry of the list
// stops here and keeps the rows shown before, whereas an unknown semester text counts as 0, the
// same as "<ALL>".
void frmStudentSubWindow::cmdShow_Click()
{
    if (chosenEntry(cboCourse) < 0)
        return;
    shell::RunUserAction([this] {
        const PickListChoice choice{
            .classId = chosenId(cboCourse),
            .semesterId = chosenId(cboSemester),
            .order = OrderOfSetting(shell::SystemSetting(QString::fromLatin1(OrderSettingKey), false,
                                                         QString::fromLatin1(OrderSettingDefault)))};
        // The rows are read before setColumns empties the grid, so an error while reading leaves
        // the old list standing.
        ui::GridRows rows = StudentPickRows(CompanyConnection(), choice);
        setColumns();
        // Taken now because the rows are moved into the grid on the next line and may not be asked
        // afterwards.
        const int count = rows.count();
        lsvGlobalList->setRowsFrom(FirstRow, std::move(rows));
        m_ghosted.assign(size_t(count), false);
        // As a list view after its fill, the first row is the selected one.
        if (count > 0)
            lsvGlobalList->setRow(FirstRow);
    });
    txtName->setFocus(Qt::OtherFocusReason);
    // setColumns has just put the default widths back, so the kept ones are applied again after
    // each fill.
    keepColumnWidths(false);
}

// The public row numbers count from 0 below the heading, while the grid counts the heading as row
// 0. List row 4 is therefore grid row 5, and each access to the grid's cells adds FirstRow.
int frmStudentSubWindow::RowCount() const
{
    return lsvGlobalList->rows() - FirstRow;
}

// Gives -1 when the grid's current row is the heading or there is none, so callers must test for a
// negative row before reading it.
int frmStudentSubWindow::SelectedRow() const
{
    const int row = lsvGlobalList->row();
    return row < FirstRow ? -1 : row - FirstRow;
}

QString frmStudentSubWindow::RowText(int row, int column) const
{
    return lsvGlobalList->textMatrix(FirstRow + row, column);
}

qint64 frmStudentSubWindow::RowStudentId(int row) const
{
    return lsvGlobalList->rowData(FirstRow + row);
}

bool frmStudentSubWindow::RowGhosted(int row) const
{
    return row >= 0 && size_t(row) < m_ghosted.size() && m_ghosted[size_t(row)];
}

void frmStudentSubWindow::selectRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    lsvGlobalList->setRow(FirstRow + row);
    lsvGlobalList->scrollTo(lsvGlobalList->model()->index(row, 0));
}

// Sorts the list by one column, ascending and as text without regard to case, so the numbers 9, 10
// and 100 come out as 10, 100, 9. Rows equal in that column keep their former order. Student ids,
// ghost marks and the selection travel with their rows.
void frmStudentSubWindow::lsvGlobalList_ColumnClick(int column)
{
    const int count = RowCount();
    // Sorted by that column already: a stable sort would give the same order again, and each
    // key typed in a search box asks for it.
    if (count < 2 || column < 0 || column >= lsvGlobalList->cols() || column == m_sortedBy)
        return;
    m_sortedBy = column;
    // Holds old row numbers in their new order, so that the grid itself is untouched while it is
    // still being read. The names Ravi, anil, Meena give 1, 2, 0; if Ravi was selected, selectedAt
    // becomes 2 and grid row 3 is selected at the end.
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return QString::compare(RowText(a, column), RowText(b, column), Qt::CaseInsensitive) < 0;
    });
    const int selected = SelectedRow();
    const int cols = lsvGlobalList->cols();
    ui::GridRows sorted(cols);
    sorted.reserve(count);
    std::vector<bool> ghosted(size_t(count), false);
    int selectedAt = -1;
    for (int i = 0; i < count; ++i) {
        const int from = order[size_t(i)];
        const int r = sorted.append();
        sorted.setRowData(r, RowStudentId(from));
        for (int c = 0; c < cols; ++c)
            sorted.setText(r, c, RowText(from, c));
        ghosted[size_t(i)] = RowGhosted(from);
        if (from == selected)
            selectedAt = i;
    }
    lsvGlobalList->setRowsFrom(FirstRow, std::move(sorted));
    m_ghosted = std::move(ghosted);
    // The new rows carry only texts and ids, so the grey of the ghosted ones is painted again from
    // the flags.
    for (int i = 0; i < count; ++i)
        if (m_ghosted[size_t(i)])
            for (int c = 0; c < cols; ++c)
                lsvGlobalList->setCellForeColor(FirstRow + i, c, Ghosted);
    if (selectedAt >= 0)
        lsvGlobalList->setRow(FirstRow + selectedAt);
}

// Selects the first student whose admission number begins with the typed text. The list is sorted
// by number first, but only while the clerk is in the box. With 101, 120 and 125 listed, "12"
// selects 120.
void frmStudentSubWindow::admissionNoChanged(const QString &text)
{
    // A row the list chose itself stays chosen: searching its number again could land on
    // another student whose number begins the same way.
    if (m_writingBoxes)
        return;
    if (txtadmissionNo->hasFocus())
        lsvGlobalList_ColumnClick(ColAdmissionNo);
    const int count = RowCount();
    int found = -1;
    for (int r = 0; r < count && found < 0; ++r)
        if (RowText(r, ColAdmissionNo).startsWith(text, Qt::CaseInsensitive))
            found = r;
    if (found >= 0) {
        lsvGlobalList->setRow(FirstRow + found);
        // Put at the top of the view, the found row has the following numbers, which often begin
        // the same way, visible below it.
        lsvGlobalList->scrollTo(lsvGlobalList->model()->index(found, 0), QAbstractItemView::PositionAtTop);
    } else if (text.isEmpty() && count > 0) {
        selectRow(0);
    }
    lsvGlobalList->viewport()->update();
}

// Selects the first student whose name contains the typed text anywhere, greys his row and shows
// his admission number. When no name contains it, the selection and the number stay as they were.
void frmStudentSubWindow::nameChanged(const QString &text)
{
    if (m_writingBoxes || RowCount() == 0)
        return;
    if (txtName->hasFocus())
        lsvGlobalList_ColumnClick(ColStudentName);
    // A semester text that is no entry is put back to the first one, "<ALL>".
    if (chosenEntry(cboSemester) < 0 && cboSemester->count() > 0)
        cboSemester->setCurrentIndex(0);
    for (int r = 0; r < RowCount(); ++r) {
        if (!RowText(r, ColStudentName).contains(text, Qt::CaseInsensitive))
            continue;
        setGhosted(r);
        selectRow(r);
        // The number must not start its own search. That search goes by beginnings, so writing 12
        // could select a student numbered 120 who stands higher in a list sorted by name.
        const QSignalBlocker quiet(txtadmissionNo);
        txtadmissionNo->setText(RowText(r, ColAdmissionNo));
        return;
    }
}

void frmStudentSubWindow::setGhosted(int row)
{
    // The cast turns a negative row into a huge number, so this one test refuses rows on both
    // sides of the range.
    if (size_t(row) >= m_ghosted.size())
        return;
    m_ghosted[size_t(row)] = true;
    for (int c = 0; c < lsvGlobalList->cols(); ++c)
        lsvGlobalList->setCellForeColor(FirstRow + row, c, Ghosted);
}

// Shows the selected row in both boxes. The flag makes admissionNoChanged and nameChanged return
// at once, since either could otherwise move the selection off the row being written. The name is
// left selected so that the next key typed replaces it and starts a new search.
void frmStudentSubWindow::writeBoxesFromRow(int row)
{
    m_writingBoxes = true;
    txtName->setText(RowText(row, ColStudentName));
    txtadmissionNo->setText(RowText(row, ColAdmissionNo));
    m_writingBoxes = false;
    txtName->selectAll();
}

// Moves through the list while the focus stays in a search box. True means the key is used up and
// the box never sees it; Home and End return false, so the box moves its cursor as well.
bool frmStudentSubWindow::boxKey(QKeyEvent *event)
{
    const int count = RowCount();
    const int selected = SelectedRow();
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_PageUp: {
        // An empty list must leave here, because qBound below would get an upper limit of -1,
        // under its lower limit of 0.
        if (count == 0)
            return true;
        const bool down = event->key() == Qt::Key_Down || event->key() == Qt::Key_PageDown;
        // The page keys step one row, like the arrows. With five rows and row 4 selected, Down
        // asks for 5 and is held at 4; with nothing selected either direction starts at row 0.
        const int row = selected < 0 ? 0 : qBound(0, selected + (down ? 1 : -1), count - 1);
        selectRow(row);
        writeBoxesFromRow(row);
        return true;
    }
    case Qt::Key_Home:
        if (count > 0) {
            selectRow(0);
            writeBoxesFromRow(0);
        }
        return false;
    case Qt::Key_End:
        if (count > 0) {
            selectRow(count - 1);
            writeBoxesFromRow(count - 1);
        }
        return false;
    default: return false;
    }
}

// Hands the selected student over. The former pick is cleared first, so a caller never finds an
// earlier student when nothing was chosen. An empty list keeps the window open; a list without a
// selected row still closes it, with the pick empty.
void frmStudentSubWindow::cmdOK_Click()
{
    if (!isVisible())
        return;
    vouchertypes::PickedRecord &picked = PickedStudent();
    picked.clear();
    if (RowCount() == 0)
        return;
    const int row = SelectedRow();
    if (row >= 0) {
        picked.set(QStringLiteral("StudentID"), RowStudentId(row));
        picked.set(QStringLiteral("AdmissionNo"), RowText(row, ColAdmissionNo).trimmed());
        picked.set(QStringLiteral("StudentName"), RowText(row, ColStudentName).trimmed());
        picked.set(QStringLiteral("ClassName"), RowText(row, ColClassName).trimmed());
        picked.set(QStringLiteral("ClassID"), RowText(row, ColClassId).trimmed());
        picked.set(QStringLiteral("Semester"), RowText(row, ColSemester).trimmed());
        picked.set(QStringLiteral("SemesterID"), RowText(row, ColSemesterId).trimmed());
    }
    // The pick is complete before the focus returns, so whatever the asking control does on
    // receiving the focus can already read the student.
    if (FocusControl) {
        FocusControl->show();
        FocusControl->setFocus(Qt::OtherFocusReason);
    }
    hidePickList();
    keepColumnWidths(true);
}

// Goes back to the asking control without touching PickedStudent, which keeps what it held before
// the window was shown.
void frmStudentSubWindow::cmdCancel_Click()
{
    hidePickList();
    keepColumnWidths(true);
    if (FocusControl)
        FocusControl->setFocus(Qt::OtherFocusReason);
}

void frmStudentSubWindow::cmdEdit_Click()
{
    const int row = SelectedRow();
    shell::frmMDIMain *main = shell::MainWindow();
    if (row < 0 || !main)
        return;
    const QString className = QString::fromLatin1(shell::WindowStudent);
    // The student window is reached through the registry by its name. Without a registered factory
    // the clerk is told so and nothing opens.
    const shell::RecordWindowFactory make = shell::recordWindowFactory(className);
    if (!make) {
        ui::MsgBox(shell::NothingRegisteredText(className), ui::MsgInformation);
        return;
    }
    shell::OpenRecordWindow(*main,
                            {.className = className, .make = make, .editMode = true, .refID = RowStudentId(row)});
}

namespace {
// A window of the program reached by its name, brought forward with the focus.
void showWindowOfKind(const char *name)
{
    shell::frmMDIMain *main = shell::MainWindow();
    if (!main)
        return;
    shell::RunUserAction([&] {
        const shell::KindWindow kind = shell::windowOfKind(QString::fromLatin1(name));
        if (!kind.window)
            return;
        main->AddChild(kind.window);
        kind.window->setFocus(Qt::OtherFocusReason);
    });
}
} // namespace

void frmStudentSubWindow::cmdSearchAdv_Click()
{
    showWindowOfKind(shell::WindowSearchStudent);
}

void frmStudentSubWindow::cmdFeesHistory_Click()
{
    showWindowOfKind(shell::WindowFeesHistory);
}

// In the main window's area this widget sits inside a QMdiSubWindow. Hiding, moving and measuring
// must act on that outer window, or an empty frame would be left behind; standing alone, the
// widget is its own frame.
QWidget *frmStudentSubWindow::frame()
{
    return qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
}

void frmStudentSubWindow::hidePickList()
{
    frame()->hide();
}

void frmStudentSubWindow::keepColumnWidths(bool save)
{
    // The widths are a convenience: the settings store tells its own errors.
    shell::RunUserAction([&] { shell::GridLayout(lsvGlobalList, LayoutKey, save); });
}

// In the middle of the main window's area, a little below its centre.
void frmStudentSubWindow::placeWindow()
{
    QWidget *outer = frame();
    QWidget *area = outer->parentWidget();
    const int height = area ? area->height() : shell::TwipsToPixels(shell::AvailableClientHeight());
    const int width = area ? area->width()
                           : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size().width() : 0);
    // With an area 600 high, a window 400 high and a shift of 67 pixels, the top is 100 + 67 =
    // 167. In an area 420 high the sum 77 is cut to 20, so the lower edge stays inside; a window
    // taller than its area starts at 0.
    const int top = (height - outer->height()) / 2 + shell::TwipsToPixels(1000);
    outer->move(qMax(0, (width - outer->width()) / 2), qBound(0, top, qMax(0, height - outer->height())));
}

// Sees the events of the child widgets before they do. It makes the labels work as buttons, since
// a QLabel has no click signal, checks the class text on leaving its box, and turns keys into
// picks and moves. True stops an event from reaching the child.
bool frmStudentSubWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (watched == cmdOK) {
                cmdOK_Click();
                return true;
            }
            if (watched == cmdCancel || watched == lblClose) {
                cmdCancel_Click();
                return true;
            }
            if (watched == cmdEdit) {
                cmdEdit_Click();
                return true;
            }
            if (watched == cmdSearchAdv) {
                cmdSearchAdv_Click();
                return true;
            }
            if (watched == cmdFeesHistory) {
                cmdFeesHistory_Click();
                return true;
            }
        }
    }
    if (event->type() == QEvent::FocusOut && watched == cboCourse) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a move the user made within the window: a hidden or deactivated window is no
        // leaving of the box.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
            && isVisible())
            ui::ValidateComboText(cboCourse, QStringLiteral("Select from the list"));
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // The watched child is not asked for, so both Enter keys pick the selected student from the
    // filter boxes and the grid as well as from the search boxes.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        cmdOK_Click();
        return true;
    }
    if (watched == txtadmissionNo || watched == txtName)
        return boxKey(key);
    return QWidget::eventFilter(watched, event);
}

// The lists are read here only if the reload action has not done it already. The window is placed
// on its first showing alone, so a position the clerk dragged it to is kept when it is hidden and
// shown again.
void frmStudentSubWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_loaded)
        LoadLists();
    if (!m_placed) {
        m_placed = true;
        placeWindow();
    }
    keepColumnWidths(false);
}

void frmStudentSubWindow::closeEvent(QCloseEvent *event)
{
    // Only the main window's closing unloads the pick list; any other close is refused.
    if (lsvGlobalList->property("tag").toString() == Unload)
        event->accept();
    else
        event->ignore();
}

void frmStudentSubWindow::mousePressEvent(QMouseEvent *event)
{
    // Screen coordinates are used because the window's own ones shift with it while it is dragged.
    if (event->button() == Qt::LeftButton)
        m_dragFrom = event->globalPosition().toPoint();
    QWidget::mousePressEvent(event);
}

void frmStudentSubWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        const QPoint now = event->globalPosition().toPoint();
        // Each move adds only the distance since the last one. From (300, 200) to (310, 205) the
        // frame goes 10 right and 5 down, and the new point becomes the start for the next event.
        frame()->move(frame()->pos() + now - m_dragFrom);
        m_dragFrom = now;
    }
    QWidget::mouseMoveEvent(event);
}

// Brings up the shared pick list for one control. True says only that the window was found, not
// that a student was chosen: the pick comes later, when the focus returns to focusControl.
bool ShowStudentPickList(QWidget *focusControl)
{
    shell::frmMDIMain *main = shell::MainWindow();
    if (!main)
        return false;
    const QString name = QString::fromLatin1(shell::WindowStudentSubWindow);
    auto *pickList = qobject_cast<frmStudentSubWindow *>(shell::SharedWindow(*main, name));
    if (!pickList) {
        // The first request may come before the window exists. The reload action creates and fills
        // it, after which it is looked up again.
        shell::runAction(QString::fromLatin1(shell::ActionReloadStudentPickList), true);
        pickList = qobject_cast<frmStudentSubWindow *>(shell::SharedWindow(*main, name));
    }
    if (!pickList)
        return false;
    // Replaced with each request and set before the window comes forward, so that OK and Cancel
    // return to the latest caller.
    pickList->FocusControl = focusControl;
    main->AddChild(pickList);
    return true;
}

void registerStudentSubWindow()
{
    const QString name = QString::fromLatin1(shell::WindowStudentSubWindow);
    shell::registerWindow(
        name, [] { return new frmStudentSubWindow; }, shell::WindowInstance::Shared);
    // The action serves two needs: it creates the window when there is none, and it refreshes the
    // lists of an existing one, which also empties its rows. The name is captured by value because
    // the action runs long after this function has returned.
    shell::registerAction(QString::fromLatin1(shell::ActionReloadStudentPickList), [name] {
        shell::frmMDIMain *main = shell::MainWindow();
        if (!main)
            return;
        auto *pickList = qobject_cast<frmStudentSubWindow *>(shell::SharedWindow(*main, name));
        if (!pickList) {
            pickList = new frmStudentSubWindow;
            // Hidden until a caller asks for a student; it stays until the main window goes.
            main->MDIArea->addSubWindow(pickList)->hide();
        }
        pickList->LoadLists();
    });
}

} // namespace tavrin::students
