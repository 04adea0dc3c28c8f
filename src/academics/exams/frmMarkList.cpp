/*
 * Takes exam marks in a grid of students by subjects and stores them as one mark list. The choices
 * form a chain: the class fills the semesters, the semester fills the templates and student rows,
 * and the template fills the subject columns. Student and subject ids sit behind the rows and
 * columns, and loading and saving both work by them. One floating text box edits the current cell
 * and writes each edit straight into the grid, so the grid text is what gets checked and saved.
 * The m_placing flag marks moves made by the window itself.
 */
#include "frmMarkList.h"

#include "MarkLists.h"

#include "fees/FeeVoucherType.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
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
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CostCentres.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin::academics {

using fees::TakeVoucherType;
using shell::Named;

namespace {

// The grid: a heading row, the maximum and pass marks under it, then one row per student; the
// serial number, admission number and name, then one column per subject.
constexpr int RowMaxMark = 1;
constexpr int RowPassMark = 2;
constexpr int FirstStudentRow = 3;
constexpr int ColSlNo = 0;
constexpr int ColAdmNo = 1;
constexpr int ColName = 2;
constexpr int FirstSubjectCol = 3;
// Serves as both the fixed row count and the fixed column count. It has to stay equal to
// FirstStudentRow and FirstSubjectCol, so that rows 0 to 2 and columns 0 to 2 are fixed and the
// first mark cell is row 3, column 3.
constexpr int FixedLines = 3;
// Per cent of the grid's width.
constexpr int SlNoShare = 5;
constexpr int AdmNoShare = 10;
constexpr int NameShare = 20;
constexpr int SubjectShare = 8;
constexpr int MinimumRowHeight = 20;
// Longest text, in characters, that the mark editor accepts; buildControls applies the same limit
// to the mark list number.
constexpr int MarkLength = 9;
// Marks are whole numbers: two places are more than enough to tell them apart.
constexpr int MarkDecimals = 2;

const QString DeleteQuestion = QStringLiteral("Are You Sure to Delete this mark list.");
const QString NotFromList = QStringLiteral("Please Select from the List");

// The number a cell's text starts with, 0 for none: "12" and "12 " are 12, "-3" is -3, "" is 0.
double leadingNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == u'-' || trimmed.at(end) == u'+'))
        ++end;
    bool point = false;
    // Digits and one decimal point are taken, and the scan stops at anything else. So "12.5.1"
    // gives 12.5 and "7abc" gives 7, while "abc" or a lone "-" leaves nothing that converts and
    // the result is 0.
    while (end < trimmed.size()) {
        const QChar c = trimmed.at(end);
        if (c.isDigit()) {
            ++end;
        } else if (c == u'.' && !point) {
            point = true;
            ++end;
        } else {
            break;
        }
    }
    bool ok = false;
    const double value = trimmed.left(end).toDouble(&ok);
    return ok ? value : 0;
}

// Writes up to 15 significant digits without trailing zeros: 40 becomes "40" and 12.5 becomes
// "12.5". The grid holds text only, so leadingNumber reads these cells back when the list is
// checked and saved.
QString markText(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

// Members are initialised in the order the header declares them, not the order written here.
// txtFloat is created from msg->viewport(), so msg must stay declared before it. Being a child of
// the viewport also lets the editor use the grid's cell rectangles as its own geometry.
frmMarkList::frmMarkList(QWidget *parent)
    : RecordWindow(Options{.escCloses = true}, parent)
    , txtVchNo(Named(new QLineEdit(this), "txtVchNo"))
    , dtpVchDate(Named(new ui::DateBox(this), "dtpVchDate"))
    , cboCourse(Named(new QComboBox(this), "cboCourse"))
    , cboSemester(Named(new QComboBox(this), "cboSemester"))
    , cboExamTemplate(Named(new QComboBox(this), "cboExamTemplate"))
    , cboCostCentre(Named(new QComboBox(this), "cboCostCentre"))
    , msg(Named(new ui::FlexGrid(this), "msg"))
    , txtFloat(Named(new QLineEdit(msg->viewport()), "txtFloat"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save [F5]")))
    , cmdcancel(shell::NamedButton(this, "cmdcancel", QStringLiteral("Delete [F7]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , cmdREfresh(shell::NamedButton(this, "cmdREfresh", QStringLiteral("Refresh [F8]")))
{
    setObjectName(QString::fromLatin1(shell::WindowMarkList));
    m_settings.VchTypeID = MarkLists::MarkListKind;
    m_settings.ParentID = MarkLists::MarkListKind;
    buildControls();
    shell::StyleForm(this);
    // After the form's own filters: the mark editor's Enter moves between cells, not fields.
    connectControls();
    resetGrid();
}

// ---- Building ------------------------------------------------------------------------------

void frmMarkList::buildControls()
{
    setWindowTitle(QStringLiteral("MarkList"));
    shell::InstallNumericFilter(txtVchNo, true);
    txtVchNo->setMaxLength(MarkLength);
    shell::InstallNumericFilter(txtFloat, true);
    txtFloat->setMaxLength(MarkLength);
    // Qt shows child widgets along with their parent unless they were hidden explicitly. Without
    // this the editor would appear over the grid as soon as the window opens, before there is a
    // cell to edit.
    txtFloat->hide();
    dtpVchDate->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    dtpVchDate->setCalendarPopup(true);

    auto *left = new QFormLayout;
    Named(shell::AddFormRow(left, QStringLiteral("MarkListNo:"), txtVchNo), "lblVchNo");
    Named(shell::AddFormRow(left, QStringLiteral("Mark List Date:"), dtpVchDate), "lblVchDate");
    Named(shell::AddFormRow(left, QStringLiteral("&Class:"), cboCourse), "lblCourse");
    auto *right = new QFormLayout;
    Named(shell::AddFormRow(right, QStringLiteral("Semester:"), cboSemester), "lblSemester");
    Named(shell::AddFormRow(right, QStringLiteral("&ExamTemplate:"), cboExamTemplate), "lblExamTemplate");
    Named(shell::AddFormRow(right, QStringLiteral("C&ost Centre:"), cboCostCentre), "lblCostCentre");
    auto *fields = new QGridLayout;
    fields->addLayout(left, 0, 0);
    fields->addLayout(right, 0, 1);
    // The lists on the right take names as long as the fields on the left.
    fields->setColumnStretch(0, 1);
    fields->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {cmdSave, cmdcancel, cmdREfresh, cmdClose})
        buttons->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(msg, 1);
    layout->addLayout(buttons);
    resize(900, 560);
    msg->verticalHeader()->setMinimumSectionSize(MinimumRowHeight);

    // txtFloat is left out on purpose of the order: tabbing reaches msg, and the FocusIn branch of
    // eventFilter then opens the editor over the first mark cell.
    shell::SetTabOrder({txtVchNo, dtpVchDate, cboCourse, cboSemester, cboExamTemplate, cboCostCentre, msg, cmdSave,
                        cmdcancel, cmdREfresh, cmdClose});
    setSaveButton(cmdSave);
}

void frmMarkList::connectControls()
{
    connect(cmdcancel, &QPushButton::clicked, this, [this] { cmdcancel_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    // Refresh has never done anything here; the button stays for the users who look for it.
    connect(cboCourse, &QComboBox::currentIndexChanged, this, [this] { classChosen(); });
    connect(cboSemester, &QComboBox::currentIndexChanged, this, [this] { semesterChosen(); });
    connect(cboExamTemplate, &QComboBox::currentIndexChanged, this, [this] { templateChosen(); });

    connect(msg, &ui::FlexGrid::rowColChange, this, [this] { enterCell(); });
    // textEdited fires only for the user's typing, not for setText, so placeEditor can load a
    // cell's text without writing it back. Each keystroke lands in the grid at once, which is why
    // hiding or moving the editor needs no commit step. The row and column test keeps typing out
    // of the headings and names.
    connect(txtFloat, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (txtFloat->isVisible() && msg->row() >= FirstStudentRow && msg->col() >= FirstSubjectCol)
            msg->setTextMatrix(msg->row(), msg->col(), text);
    });
    // Qt calls the most recently installed event filter first. Installed after StyleForm has run,
    // this one lets editorKey see Enter and the arrows before any filter StyleForm put on the
    // editor.
    txtFloat->installEventFilter(this);
    msg->installEventFilter(this);
    msg->viewport()->installEventFilter(this);
    cboExamTemplate->installEventFilter(this);
    cboCourse->installEventFilter(this);
}

// ---- Loading -------------------------------------------------------------------------------

bool frmMarkList::loadVoucher(const VoucherLoad &request)
{
    // A std::exception raised while opening becomes a message and a false result here, so it does
    // not reach the caller.
    try {
        return openVoucherType(request);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return false;
    }
}

// Opens the window for one voucher type. The settings come first because the rights check, the
// cost centre choice and the proposed number all depend on them. The class and cost centre lists
// are then filled for both cases, and the request either starts a new entry or loads the stored
// list named by refID.
bool frmMarkList::openVoucherType(const VoucherLoad &request)
{
    db::Connection &company = shell::CompanyConnection();
    m_loadedDescription.clear();
    const QString rightsKey = TakeVoucherType(company, request, m_settings);
    // Without a usable parent id the type counts as a mark list, the same value the constructor
    // starts from.
    if (m_settings.ParentID <= 0)
        m_settings.ParentID = MarkLists::MarkListKind;
    // A refusal ends the opening here, before any list is read or any control is filled.
    if (!openForVoucherType(m_settings.VchType, rightsKey, dtpVchDate))
        return false;

    shell::FillPickBox(cboCourse, MarkLists::ClassList(company));
    {
        // Only the voucher type's own cost centres, where it names them.
        const QSignalBlocker quiet(cboCostCentre);
        const vouchertypes::CostCentres::CostCentreChoice choice{.only = m_settings.PrimaryCCIDs};
        // The choice is captured by value, so the function does not depend on this block's local
        // variable.
        shell::FillControl(cboCostCentre, company, [choice](db::Connection &connection) {
            return vouchertypes::CostCentres::CostCentreList(connection, choice);
        });
    }
    if (!request.editMode) {
        startNewEntry();
        return true;
    }
    // A shared window may still show the list it held before.
    shell::FillPickBox(cboSemester, {});
    shell::FillPickBox(cboExamTemplate, {});
    resetGrid();
    // loadEntry fills the editor's text only when it is empty, so text left from an earlier list
    // has to go before the new one is loaded.
    txtFloat->clear();
    return RecordWindow::LoadWindow(request.refID, true);
}

// Empties the window for a new list, with the next proposed number for this voucher type and the
// working date. The class is cleared quietly, so classChosen does not do its work; the semester
// and template boxes and the grid are therefore emptied here by hand. The cost centre is not
// touched and keeps its choice.
void frmMarkList::clearEntry()
{
    hideEditor();
    m_loadedDescription.clear();
    txtVchNo->setText(QString::number(MarkLists::ProposedNumber(shell::CompanyConnection(), m_settings.VchTypeID)));
    {
        const QSignalBlocker quiet(dtpVchDate);
        dtpVchDate->setDate(shell::globalSettings().WorkingDate);
    }
    shell::ChooseQuietly(cboCourse, -1);
    shell::FillPickBox(cboSemester, {});
    shell::FillPickBox(cboExamTemplate, {});
    resetGrid();
    txtFloat->clear();
    if (shell::CanTakeFocus(txtVchNo))
        txtVchNo->setFocus();
}

// Shows a stored list by replaying its choices and then laying its marks over the grid those
// choices built. When no such list exists it returns false before any control has changed.
bool frmMarkList::loadEntry(qint64 refID)
{
    const std::optional<MarkLists::StoredMarkList> stored = MarkLists::ReadMarkList(shell::CompanyConnection(), refID);
    if (!stored)
        return false;
    const MarkLists::MarkListRecord &record = stored->record;
    hideEditor();
    txtVchNo->setText(QString::number(record.vchNo));
    {
        const QSignalBlocker quiet(dtpVchDate);
        // The date has to be in place before the class is chosen, because classChosen passes it to
        // SemesterList. The other way round, the semesters would be read for whatever date the
        // window showed before.
        dtpVchDate->setDate(record.vchDate);
    }
    // Each choice builds what the next one needs, as choosing them by hand does. A choice the
    // lists no longer offer is left unchosen rather than shown as another.
    const auto choose = [](QComboBox *box, qint64 id) {
        // findData gives -1 for an id that is not in the list, and setting that index leaves the
        // box without a choice.
        const int index = box->findData(id);
        if (index != box->currentIndex() || index < 0)
            box->setCurrentIndex(index);
    };
    // The order matters, since each choice rebuilds the lists after it. Choosing the class already
    // selects its first semester and, through semesterChosen, the first template. If the stored
    // semester is that first one, the second call changes nothing and the grid already built for
    // it stays; otherwise the students and templates are read again.
    choose(cboCourse, record.classId);
    choose(cboSemester, record.semesterId);
    choose(cboExamTemplate, record.templateId);
    {
        const QSignalBlocker quiet(cboCostCentre);
        cboCostCentre->setCurrentIndex(cboCostCentre->findData(record.ccId));
    }

    // The heading shows the maximum and pass marks stored with the list, not the template's
    // today. A mark whose student or subject is not in the grid is not shown.
    {
        // Blocks the grid's own signals, so filling cells cannot set off enterCell and open the
        // editor halfway through.
        const QSignalBlocker quiet(msg);
        for (const MarkLists::StoredMark &stored : stored->marks) {
            const MarkLists::Mark &mark = stored.mark;
            for (int row = FirstStudentRow; row < msg->rows(); ++row) {
                if (msg->rowData(row) != mark.studentId)
                    continue;
                // Cells are found by the ids behind the row and column, never by the names shown.
                // Neither loop stops at a match, so the scan covers the whole grid for each stored
                // mark.
                for (int col = FirstSubjectCol; col < msg->cols(); ++col) {
                    if (msg->colData(col) != mark.subjectId)
                        continue;
                    msg->setTextMatrix(row, col, markText(mark.marks));
                    // Only columns with at least one stored mark take over the stored name and
                    // limits. A subject without marks in this list keeps the heading
                    // templateChosen gave it.
                    msg->setTextMatrix(0, col, stored.subjectName);
                    msg->setTextMatrix(RowMaxMark, col, markText(mark.maximumMark));
                    msg->setTextMatrix(RowPassMark, col, markText(mark.passMark));
                }
            }
        }
    }
    if (msg->rows() > FirstStudentRow && msg->cols() > FirstSubjectCol && txtFloat->text().isEmpty())
        txtFloat->setText(msg->textMatrix(FirstStudentRow, FirstSubjectCol));
    // Taken last, because description() reads the boxes and these hold the stored choices only
    // now. auditSave and auditDelete use it as the old data.
    m_loadedDescription = description();
    return true;
}

// ---- Choosing the class, semester and template ---------------------------------------------

void frmMarkList::classChosen()
{
    const qint64 classId = shell::ChosenId(cboCourse);
    shell::RunUserAction([&] {
        shell::FillPickBox(cboSemester,
                classId > 0 ? MarkLists::SemesterList(shell::CompanyConnection(), classId, dtpVchDate->date())
                            : QList<shell::PickEntry>());
        // Chosen quietly because semesterChosen is called directly after this block. That call
        // also covers the case of no semesters, where no choice is made at all.
        if (cboSemester->count() > 0)
            shell::ChooseQuietly(cboSemester, 0);
    });
    // A class without a semester leaves no students of the class before on the grid.
    semesterChosen();
}

// Empties the templates and the grid before looking at the new choice, so that leaving early, or a
// failed read, cannot leave the students of another semester standing under this one.
void frmMarkList::semesterChosen()
{
    shell::FillPickBox(cboExamTemplate, {});
    resetGrid();
    const qint64 classId = shell::ChosenId(cboCourse);
    const qint64 semesterId = shell::ChosenId(cboSemester);
    if (classId <= 0 || semesterId <= 0)
        return;
    const bool read = shell::RunUserAction([&] {
        db::Connection &company = shell::CompanyConnection();
        shell::FillPickBox(cboExamTemplate, MarkLists::TemplateList(company, classId, semesterId));
        const QList<MarkLists::ClassStudent> students = MarkLists::ClassStudents(company, classId, semesterId);
        const QSignalBlocker quiet(msg);
        // One blank row is kept after the students. With 30 students there are 3 + 30 + 1 = 34
        // rows: the students take rows 3 to 32 and row 33 is blank.
        msg->setRows(FirstStudentRow + int(students.size()) + 1);
        for (int i = 0; i < students.size(); ++i) {
            const int row = FirstStudentRow + i;
            const MarkLists::ClassStudent &student = students.at(i);
            msg->setTextMatrix(row, ColSlNo, QString::number(i + 1));
            msg->setTextMatrix(row, ColAdmNo, student.admissionNo);
            msg->setTextMatrix(row, ColName, student.name);
            msg->setRowData(row, student.studentId);
        }
        // An id of 0 means no student. validate skips such a row when it looks for a mark to save.
        msg->setRowData(msg->rows() - 1, 0);
    });
    // Done outside the read, and only if the read succeeded. templateChosen runs through the box's
    // signal, which fires only when the index really changes, so it depends on the box not already
    // standing at 0.
    if (read && cboExamTemplate->count() > 0)
        cboExamTemplate->setCurrentIndex(0);
}

void frmMarkList::templateChosen()
{
    // The editor may be floating over a column that is about to be removed, so it is hidden before
    // the column count changes.
    hideEditor();
    {
        // The marks typed under the first subject stay with the first column.
        const QSignalBlocker quiet(msg);
        msg->setCols(FirstSubjectCol + 1);
    }
    const qint64 templateId = shell::ChosenId(cboExamTemplate);
    if (templateId > 0) {
        shell::RunUserAction([&] {
            const QList<MarkLists::TemplateSubject> subjects = MarkLists::TemplateSubjects(shell::CompanyConnection(),
                                                                                           templateId);
            const QSignalBlocker quiet(msg);
            msg->setTextMatrix(RowMaxMark, ColAdmNo, QStringLiteral("MaxMark"));
            msg->setTextMatrix(RowPassMark, ColAdmNo, QStringLiteral("PassMark"));
            // With 5 subjects there are 3 + 5 + 1 = 9 columns: the subjects take columns 3 to 7
            // and column 8 is the blank one.
            msg->setCols(FirstSubjectCol + int(subjects.size()) + 1);
            for (int i = 0; i < subjects.size(); ++i) {
                const int col = FirstSubjectCol + i;
                const MarkLists::TemplateSubject &subject = subjects.at(i);
                msg->setTextMatrix(0, col, subject.name);
                msg->setTextMatrix(RowMaxMark, col, markText(subject.maximumMark));
                msg->setTextMatrix(RowPassMark, col, markText(subject.passMark));
                msg->setColData(col, subject.subjectId);
            }
            // The empty column past the subjects is no subject, whatever stood there before.
            const int last = msg->cols() - 1;
            // With no subjects at all, the last column is FirstSubjectCol itself. It may still
            // carry the id and heading of the previous template's first subject, so both are
            // wiped.
            msg->setColData(last, 0);
            for (int row = 0; row < FirstStudentRow; ++row)
                msg->setTextMatrix(row, last, QString());
        });
    }
    layOutColumns();
}

// Brings the grid down to 4 rows and 4 columns, which leaves a single mark cell beyond the three
// fixed lines each way. The ids are set to 0 explicitly, since saving and checking read a leftover
// id as a real student or subject.
void frmMarkList::resetGrid()
{
    hideEditor();
    const QSignalBlocker quiet(msg);
    msg->clear();
    msg->setCols(FirstSubjectCol + 1);
    msg->setRows(FirstStudentRow + 1);
    msg->setFixedRows(FixedLines);
    msg->setFixedCols(FixedLines);
    for (int row = 0; row < msg->rows(); ++row)
        msg->setRowData(row, 0);
    for (int col = 0; col < msg->cols(); ++col)
        msg->setColData(col, 0);
    msg->setTextMatrix(0, ColSlNo, QStringLiteral("SlNo"));
    msg->setTextMatrix(0, ColAdmNo, QStringLiteral("AdmNo"));
    msg->setTextMatrix(0, ColName, QStringLiteral("StudentName"));
    msg->setColAlignment(ColAdmNo, Qt::AlignLeft | Qt::AlignVCenter);
    msg->setColAlignment(ColName, Qt::AlignLeft | Qt::AlignVCenter);
    layOutColumns();
}

// Gives every column past the names the same share, the blank one included. With 5 subjects the
// shares add up to 5 + 10 + 20 + 6 * 8 = 83. It has to run again whenever the column count or the
// viewport's width changes.
void frmMarkList::layOutColumns()
{
    QList<int> shares{SlNoShare, AdmNoShare, NameShare};
    for (int col = FirstSubjectCol; col < msg->cols(); ++col)
        shares.append(SubjectShare);
    ui::SetColumnShares(*msg, shares);
}

// ---- The mark editor -----------------------------------------------------------------------

// Marks are typed only into mark cells: a move onto the names or the heading lands on the
// first mark cell of that row or column.
void frmMarkList::enterCell()
{
    // moveTo and the correction below set the current cell themselves and then place the editor,
    // so a cell change reported meanwhile must not start this method again.
    if (m_placing)
        return;
    const int row = msg->row();
    const int col = msg->col();
    if (row < 0 || col < 0)
        return;
    // Row 1, column 5 becomes row 3, column 5; row 7, column 1 becomes row 7, column 3; the top
    // left corner becomes row 3, column 3.
    const int markRow = std::max(row, FirstStudentRow);
    const int markCol = std::max(col, FirstSubjectCol);
    if (markRow >= msg->rows() || markCol >= msg->cols()) {
        hideEditor();
        return;
    }
    if (markRow != row || markCol != col) {
        const QScopedValueRollback placing(m_placing, true);
        msg->setRowCol(markRow, markCol);
    }
    placeEditor();
}

// Floats the editor over the current mark cell and loads the cell's text into it. The text is
// selected, so typing replaces the old mark instead of adding to it.
void frmMarkList::placeEditor()
{
    const int row = msg->row();
    const int col = msg->col();
    if (row < FirstStudentRow || col < FirstSubjectCol)
        return;
    // The rollback puts back the value the flag had before, not plain false, so a nested use does
    // not end an outer one early.
    const QScopedValueRollback placing(m_placing, true);
    // The grid counts its heading as row 0 while the model's rows begin below it, so grid row 3 is
    // model row 2. Columns need no such shift.
    const QModelIndex index = msg->model()->index(row - 1, col);
    // Scrolling comes first because visualRect gives the cell's place in the viewport as it is
    // scrolled at that moment.
    msg->scrollTo(index);
    txtFloat->setGeometry(msg->visualRect(index));
    txtFloat->setText(msg->textMatrix(row, col));
    txtFloat->show();
    txtFloat->raise();
    txtFloat->setFocus(Qt::OtherFocusReason);
    txtFloat->selectAll();
}

void frmMarkList::hideEditor()
{
    if (!txtFloat->isVisible())
        return;
    const QScopedValueRollback placing(m_placing, true);
    // Hiding a widget that has the focus makes Qt pass the focus on, so the grid takes it first.
    // m_placing is set by then; otherwise the grid's FocusIn could bring the editor back to the
    // first mark.
    if (txtFloat->hasFocus())
        msg->setFocus(Qt::OtherFocusReason);
    txtFloat->hide();
}

// Makes a mark cell current and opens the editor there exactly once: the change of cell is made
// under m_placing, so enterCell stays out of it. Positions in the headings or past the edges are
// ignored.
void frmMarkList::moveTo(int row, int col)
{
    if (row < FirstStudentRow || col < FirstSubjectCol || row >= msg->rows() || col >= msg->cols())
        return;
    if (row == msg->row() && col == msg->col()) {
        placeEditor();
        return;
    }
    {
        const QScopedValueRollback placing(m_placing, true);
        msg->setRowCol(row, col);
    }
    placeEditor();
}

// Turns keys typed in the editor into cell moves; true means the key is used up and the text box
// never sees it. Alt combinations are let through so that the window's shortcuts, such as Alt+C,
// still work.
bool frmMarkList::editorKey(const QKeyEvent &key)
{
    if (key.modifiers() & Qt::AltModifier)
        return false;
    const int row = msg->row();
    const int col = msg->col();
    const bool shift = key.modifiers() & Qt::ShiftModifier;
    switch (key.key()) {
    // The arrows stop at the edges. At the last column the target is the current cell, and moveTo
    // then just reloads the editor and selects its text.
    case Qt::Key_Right: moveTo(row, std::min(col + 1, msg->cols() - 1)); return true;
    case Qt::Key_Down: moveTo(std::min(row + 1, msg->rows() - 1), col); return true;
    case Qt::Key_Left: moveTo(row, std::max(col - 1, FirstSubjectCol)); return true;
    case Qt::Key_Up: moveTo(std::max(row - 1, FirstStudentRow), col); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!shift) {
            // Enter runs along the row and then wraps: with 9 columns, row 3, column 8 leads to
            // row 4, column 3. In the very last cell it stays put but still counts as handled.
            if (col + 1 < msg->cols())
                moveTo(row, col + 1);
            else if (row + 1 < msg->rows())
                moveTo(row + 1, FirstSubjectCol);
        } else if (col > FirstSubjectCol) {
            moveTo(row, col - 1);
        } else if (row > FirstStudentRow) {
            moveTo(row - 1, FirstSubjectCol);
        }
        return true;
    default: return false;
    }
}

// ---- Saving --------------------------------------------------------------------------------

bool frmMarkList::validate()
{
    // The cells already hold everything typed, so the editor can go before the checks read the
    // grid. The first check that fails shows its message, moves the focus to the place concerned
    // and ends the validation.
    hideEditor();
    if (leadingNumber(txtVchNo->text()) <= 0) {
        ui::MsgBox(QStringLiteral("Please enter valid mark list number."), ui::MsgExclamation);
        if (shell::CanTakeFocus(txtVchNo))
            txtVchNo->setFocus();
        return false;
    }
    for (QComboBox *box : {cboCourse, cboExamTemplate}) {
        if (shell::ChosenId(box) <= 0) {
            ui::MsgBox(NotFromList, ui::MsgExclamation);
            if (shell::CanTakeFocus(box))
                box->setFocus();
            return false;
        }
    }
    // Every typed cell is checked, the empty last row and column too: a mark there has no
    // maximum above it, so it is refused rather than silently dropped.
    for (int row = FirstStudentRow; row < msg->rows(); ++row) {
        for (int col = FirstSubjectCol; col < msg->cols(); ++col) {
            // An empty cell reads as 0. Under a maximum of 50, a mark of 51 is refused, and moveTo
            // opens the editor on that cell.
            const double mark = leadingNumber(msg->textMatrix(row, col));
            const double maximum = leadingNumber(msg->textMatrix(RowMaxMark, col));
            if (shell::compareAmount(mark, maximum, MarkDecimals) > 0) {
                ui::MsgBox(QStringLiteral("Maximum Mark is less than mark provided. Maximum Mark is ")
                               + msg->textMatrix(RowMaxMark, col) + QStringLiteral(". Please Correct the Marks "),
                           ui::MsgExclamation);
                moveTo(row, col);
                return false;
            }
        }
    }
    bool anyMark = false;
    for (int row = FirstStudentRow; row < msg->rows() && !anyMark; ++row) {
        if (msg->rowData(row) <= 0)
            continue;
        // The text is tested, not its value, so a typed "0" counts as a mark while a blank cell
        // does not. The cell must also belong to both a student and a subject.
        for (int col = FirstSubjectCol; col < msg->cols() && !anyMark; ++col)
            anyMark = msg->colData(col) > 0 && !msg->textMatrix(row, col).trimmed().isEmpty();
    }
    if (!anyMark) {
        ui::MsgBox(QStringLiteral("Please Enter Mark Details to Save"), ui::MsgExclamation);
        moveTo(FirstStudentRow, FirstSubjectCol);
        return false;
    }
    // A list without these could not be reported or promoted: it is refused before anything
    // is written.
    if (shell::ChosenId(cboSemester) <= 0) {
        ui::MsgBox(QStringLiteral("Please select a semester."), ui::MsgExclamation);
        if (shell::CanTakeFocus(cboSemester))
            cboSemester->setFocus();
        return false;
    }
    if (shell::ChosenId(cboCostCentre) <= 0) {
        ui::MsgBox(QStringLiteral("Please select a cost centre."), ui::MsgExclamation);
        if (shell::CanTakeFocus(cboCostCentre))
            cboCostCentre->setFocus();
        return false;
    }
    return true;
}

// Collects the window's fields and grid into one record and writes it through the transaction it
// is given.
void frmMarkList::saveEntry(db::Transaction &transaction)
{
    MarkLists::MarkListRecord record;
    record.vchId = RecordId();
    record.vchNo = qint64(leadingNumber(txtVchNo->text()));
    record.vchDate = dtpVchDate->date();
    record.classId = shell::ChosenId(cboCourse);
    record.semesterId = shell::ChosenId(cboSemester);
    record.templateId = shell::ChosenId(cboExamTemplate);
    record.ccId = shell::ChosenId(cboCostCentre);
    record.vchTypeId = m_settings.VchTypeID;
    // Every typed cell goes to the module, which keeps only the marks of a student and a
    // subject: the empty last row and column carry neither.
    for (int row = FirstStudentRow; row < msg->rows(); ++row) {
        for (int col = FirstSubjectCol; col < msg->cols(); ++col) {
            const QString text = msg->textMatrix(row, col);
            // A blank cell means no mark was given and adds nothing to the record; a typed "0" is
            // kept as a mark of 0.
            if (text.trimmed().isEmpty())
                continue;
            // The limits shown in the heading are stored beside each mark. loadEntry puts them
            // back, so a list keeps its own maximum and pass marks even if the template changes
            // later.
            record.marks.append({msg->rowData(row), msg->colData(col), leadingNumber(text),
                                 leadingNumber(msg->textMatrix(RowMaxMark, col)),
                                 leadingNumber(msg->textMatrix(RowPassMark, col))});
        }
    }
    MarkLists::SaveMarkList(transaction, record);
}

// Logs on the transaction's own connection, as part of the same unit of work as the save. A new
// list has no old data; an edited one uses m_loadedDescription, which afterSave clears, so this
// has to run before it.
void frmMarkList::auditSave(db::Transaction &transaction, bool wasNew)
{
    if (wasNew)
        shell::InsertUserLog(transaction.connection(), shell::UserLogNew,
                             QStringLiteral("Created MarkList ") + txtVchNo->text(), QString(), description());
    else
        shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate,
                             QStringLiteral("Edited MarkList ") + txtVchNo->text(), m_loadedDescription, description());
}

void frmMarkList::afterSave(bool wasNew)
{
    m_loadedDescription.clear();
    RecordWindow::afterSave(wasNew);
    // Tested after the base class has done its part, as the window may no longer be showing by
    // then and should not take the focus.
    if (wasNew && isVisible()) {
        hideEditor();
        if (shell::CanTakeFocus(txtVchNo))
            txtVchNo->setFocus();
    }
}

QWidget *frmMarkList::keyField() const
{
    return txtVchNo;
}

// Describes the list from what the controls show at the moment of the call: number, date, class,
// semester, template and cost centre. The marks themselves are not part of the text.
QString frmMarkList::description() const
{
    return QStringLiteral("Vchno ") + txtVchNo->text() + QStringLiteral(" Date ") + shell::DateText(dtpVchDate->date())
        + QStringLiteral(" Class ") + shell::ChosenText(cboCourse) + QStringLiteral(" Semeter ") + shell::ChosenText(cboSemester)
        + QStringLiteral(" Template ") + shell::ChosenText(cboExamTemplate) + QStringLiteral(" CostCentre ")
        + shell::ChosenText(cboCostCentre);
}

// ---- Deleting ------------------------------------------------------------------------------

void frmMarkList::cmdcancel_Click()
{
    // DeleteEntry, with a capital D, belongs to the base class. deleteEntry below is this window's
    // own step, and it needs a transaction handed to it.
    if (ui::MsgBox(DeleteQuestion, ui::MsgYesNo + ui::MsgQuestion) == ui::MsgResult::Yes)
        DeleteEntry();
}

void frmMarkList::deleteEntry(db::Transaction &transaction)
{
    MarkLists::DeleteMarkList(transaction, RecordId());
}

// Reads the number and the boxes from the window, so they must still show the deleted list when
// this runs.
void frmMarkList::auditDelete(db::Transaction &transaction)
{
    shell::InsertUserLog(transaction.connection(), shell::UserLogDelete,
                         QStringLiteral("Deleted MarkList ") + txtVchNo->text(), m_loadedDescription, description());
}

// ---- Opening the masters -------------------------------------------------------------------

// A new template comes back into the template box, chosen, and builds its subject columns.
void frmMarkList::openTemplateWindow()
{
    const QString name = QString::fromLatin1(shell::WindowExamTemplate);
    if (!shell::MainWindow() || !shell::hasRecordWindow(name)) {
        ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
        return;
    }
    shell::RunUserAction([&] {
        const std::optional<MarkLists::VoucherTypeEntry> type = MarkLists::FirstActiveVoucherType(
            shell::CompanyConnection(), MarkLists::ExamTemplateKind);
        // Opens the template window for a new entry. If no voucher type of that kind is active,
        // the kind's own id stands in as both type and parent, with a fixed name.
        const VoucherLoad load{.vchType = type ? type->name : QStringLiteral("ExamTemplate"),
                               .editMode = false,
                               .refID = 0,
                               .vchTypeId = type ? type->id : MarkLists::ExamTemplateKind,
                               .parentVchTypeId = MarkLists::ExamTemplateKind};
        shell::OpenRecordWindow(*shell::MainWindow(),
                                {.className = name,
                                 .make = shell::recordWindowFactory(name),
                                 .voucher = load,
                                 .handBack = shell::HandBack(cboExamTemplate)});
    });
}

// The course window saves courses, not classes: nothing it makes belongs in the class box.
void frmMarkList::openCourseWindow()
{
    const QString name = QString::fromLatin1(shell::WindowCourse);
    if (!shell::MainWindow() || !shell::hasRecordWindow(name)) {
        ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
        return;
    }
    shell::RunUserAction([&] {
        shell::OpenRecordWindow(*shell::MainWindow(), {.className = name, .make = shell::recordWindowFactory(name)});
    });
}

// ---- Events --------------------------------------------------------------------------------

bool frmMarkList::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true uses the event up. Keys that editorKey declines, and events handled here
    // without an early return, still go on to the base class.
    if (watched == txtFloat && event->type() == QEvent::KeyPress) {
        if (editorKey(*static_cast<QKeyEvent *>(event)))
            return true;
    } else if (watched == msg && event->type() == QEvent::FocusIn) {
        // Coming into the grid starts at the first mark.
        if (!m_placing && !txtFloat->isVisible())
            moveTo(FirstStudentRow, FirstSubjectCol);
    } else if (watched == msg->viewport() && event->type() == QEvent::Resize) {
        layOutColumns();
    } else if ((watched == cboExamTemplate || watched == cboCourse) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // F3 counts only without modifiers, so combinations such as Shift+F3 pass through
        // untouched.
        if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier) {
            if (watched == cboExamTemplate)
                openTemplateWindow();
            else
                openCourseWindow();
            return true;
        }
    }
    return RecordWindow::eventFilter(watched, event);
}

// ---- Registration --------------------------------------------------------------------------

void registerMarkListWindow()
{
    // The factory creates the window without a parent, so its owner is decided by whoever calls
    // it. A shared window can be asked to load again while it holds another list, so
    // openVoucherType must not rely on a fresh state.
    shell::registerRecordWindow(
        QString::fromLatin1(shell::WindowMarkList), [] { return new frmMarkList; }, shell::WindowInstance::Shared);
}

} // namespace tavrin::academics
