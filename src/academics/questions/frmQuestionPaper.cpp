/*
 * Lets a clerk put together an exam paper as grid lines, draws question ids for them at random,
 * saves the result and shows it as a document. The grid holds the working state: hidden columns
 * keep a line's drawn ids and whether that draw still fits, and paper() turns fields and grid into
 * the QP::Paper used for total, draw, save and preview. On a save, validate() draws into m_saved
 * and the grid, and saveEntry() then writes m_saved, so validation has to come first. Course,
 * subject and chapters form a chain: choosing one refills what depends on it, by signals that
 * several methods block on purpose.
 */
#include "frmQuestionPaper.h"

#include "Classifications.h"
#include "PaperDocument.h"
#include "Questions.h"

#include "fees/FeeVoucherType.h"
#include "students/Courses.h"
#include "students/StudentSearch.h"
#include "vouchertypes/CostCentres.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/office/Outputs.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Dialogs.h"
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
#include "shell/frmInitialize.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/ScreenHelpers.h"
#include "shell/helpers/WaitCursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QVBoxLayout>

namespace tavrin::academics {

using fees::TakeVoucherType;
using shell::Named;
namespace QP = QuestionPapers;

namespace {

// Serves as voucher type and parent until a voucher type has been taken, and again as parent when
// the type taken names none.
constexpr qint64 QuestionPaperKind = 32;

// The grid: a heading row, then one line per section; a line's row data is its classification
// (0: an empty line). The columns past Choice are the line's state, kept out of sight.
constexpr int FirstRow = 1;
// The numbers tie together the heading text, the shares and the editor list in connectControls();
// a new column has to be added to all of them. Mark, Questions and Choice must stay next to each
// other, as txtfloat's handler tests them as a range.
constexpr int ColSlNo = 0;
constexpr int ColClassification = 1;
constexpr int ColChapter = 2;
constexpr int ColMark = 3;
constexpr int ColQuestions = 4;
constexpr int ColChoice = 5;
// The drawn question ids, joined by ",".
constexpr int ColSaveId = 6;
// "1" for a line as loaded; "0" once its classification, Questions or Choice changed.
constexpr int ColNew = 7;
// The classification's description.
constexpr int ColDesc = 8;
// "1" while the line's draw fits it; empty when it must be drawn again.
constexpr int ColRandomized = 9;
// The chapter the line had when it was drawn.
constexpr int ColPreviousChapter = 10;
// Eleven headings for the columns 0 to 10, in that order; the shares below have eleven entries
// too, with 0 for the state columns 6 to 10.
const QString GridHeading = QStringLiteral(
    "SlNo|<Classification|<Chapter|>Mark|>Questions|>Choice|<SaveID|<New|<Desc|<Randomized|<PreviousCH");
// Per cent of the grid's width.
const QList<int> ColumnShares{5, 40, 20, 10, 10, 10, 0, 0, 0, 0, 0};
// In pixels, as the vertical header takes it.
constexpr int MinimumRowHeight = 20;
// Nine digits reach 999999999, well inside the qint64 the number is read into.
constexpr int NumberLength = 9;

const QString CostCentreRefused = QStringLiteral("You may not have permission to use this cost centre.");
const QString PrintQuestion = QStringLiteral("Do you want to print.");

// Qt reports the main key as Key_Return and the one on the keypad as Key_Enter, so both are
// tested.
bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QString numberText(double value)
{
    return QP::PlainNumber(value);
}

} // namespace

// The three cell editors are children of the grid's viewport, so they share its coordinates and
// are clipped to it. Members are initialised in the order the class declares them, so msg must
// stay declared ahead of cbofloat, cboChapters and txtfloat. The random generator is seeded once
// per window and runs on from draw to draw.
frmQuestionPaper::frmQuestionPaper(QWidget *parent)
    : RecordWindow(Options{.escCloses = true}, parent)
    , cboCourse(Named(new QComboBox(this), "cboCourse"))
    , cboSemester(Named(new QComboBox(this), "cboSemester"))
    , cboSubject(Named(new QComboBox(this), "cboSubject"))
    , lstChapter(Named(new QListWidget(this), "lstChapter"))
    , cboCostCentre(Named(new QComboBox(this), "cboCostCentre"))
    , dtpDate(Named(new ui::DateBox(this), "dtpDate"))
    , txtQuestionNo(Named(new QLineEdit(this), "txtQuestionNo"))
    , txtExamName(Named(new QLineEdit(this), "txtExamName"))
    , txtDuration(Named(new QLineEdit(this), "txtDuration"))
    , txtNarration(Named(new QLineEdit(this), "txtNarration"))
    , lblTotal(Named(new QLabel(QStringLiteral("0"), this), "lblTotal"))
    , msg(Named(new ui::FlexGrid(this), "msg"))
    , cbofloat(Named(new QComboBox(msg->viewport()), "cbofloat"))
    , cboChapters(Named(new QComboBox(msg->viewport()), "cboChapters"))
    , txtfloat(Named(new QLineEdit(msg->viewport()), "txtfloat"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("&Save [F5]")))
    , cmdPrint(shell::NamedButton(this, "cmdPrint", QStringLiteral(" &Preview [F6]")))
    , cmdcancel(shell::NamedButton(this, "cmdcancel", QStringLiteral("&Delete [F7]")))
    , cmdREfresh(shell::NamedButton(this, "cmdREfresh", QStringLiteral("&Refresh [F8]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close [Esc]")))
    , m_random(QRandomGenerator::global()->generate())
{
    setObjectName(QString::fromLatin1(shell::WindowQuestionPaper));
    m_settings.VchTypeID = QuestionPaperKind;
    m_settings.ParentID = QuestionPaperKind;
    // The controls are built before connectControls(), so filling in their first properties sets
    // off none of this window's handlers.
    buildControls();
    shell::StyleForm(this);
    connectControls();
    // Uses m_editing, which connectControls() has just created, so it cannot move up.
    resetGrid();
}

// ---- Building ------------------------------------------------------------------------------

void frmQuestionPaper::buildControls()
{
    setWindowTitle(QStringLiteral("Question Maker"));
    shell::InstallNumericFilter(txtQuestionNo, true);
    txtQuestionNo->setMaxLength(NumberLength);
    shell::InstallNumericFilter(txtfloat, false);
    for (QComboBox *list : {cboCourse, cboSubject}) {
        list->setEditable(true);
        shell::InstallComboTypeAhead(list);
    }
    // The line's lists offer only what they hold; an empty chapter draws from all chapters.
    cbofloat->setEditable(false);
    cboChapters->setEditable(false);
    // Hidden means not editing: the handler of txtfloat and eventFilter() both read the visibility
    // of these widgets as the sign that a cell is open.
    for (QWidget *editor : std::initializer_list<QWidget *>{cbofloat, cboChapters, txtfloat})
        editor->hide();
    // A click or Space switches one chapter on or off without touching the others, with no Ctrl
    // held.
    lstChapter->setSelectionMode(QAbstractItemView::MultiSelection);
    // A twip is 1/1440 inch, so 1000 of them are about 0.69 inch, or 67 pixels at 96 dpi.
    lstChapter->setMaximumHeight(shell::TwipsToPixels(1000));
    dtpDate->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    dtpDate->setCalendarPopup(true);

    auto *left = new QFormLayout;
    Named(shell::AddFormRow(left, QStringLiteral("&Course:"), cboCourse), "lblCourse");
    Named(shell::AddFormRow(left, QStringLiteral("&Semester:"), cboSemester), "lblSemester");
    Named(shell::AddFormRow(left, QStringLiteral("&Subject:"), cboSubject), "lblSubject");
    Named(shell::AddFormRow(left, QStringLiteral("Chapter:"), lstChapter), "lblChapter");
    auto *right = new QFormLayout;
    Named(shell::AddFormRow(right, QStringLiteral("&Question No:"), txtQuestionNo), "lblQuestionNo");
    Named(shell::AddFormRow(right, QStringLiteral("&Date:"), dtpDate), "lblDate");
    Named(shell::AddFormRow(right, QStringLiteral("C&ost Centre:"), cboCostCentre), "lblCostCentre");
    Named(shell::AddFormRow(right, QStringLiteral("Examination Name:"), txtExamName), "lblExamName");
    Named(shell::AddFormRow(right, QStringLiteral("&Duration:"), txtDuration), "lblDuration");
    auto *fields = new QGridLayout;
    fields->addLayout(left, 0, 0);
    fields->addLayout(right, 0, 1);
    fields->setColumnStretch(0, 1);
    fields->setColumnStretch(1, 1);

    auto *bottom = new QFormLayout;
    Named(shell::AddFormRow(bottom, QStringLiteral("Narration:"), txtNarration), "lblNarration");
    auto *total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(Named(new QLabel(QStringLiteral("Total:"), this), "lblTotalCaption"));
    total->addWidget(lblTotal);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {cmdSave, cmdPrint, cmdcancel, cmdREfresh, cmdClose})
        buttons->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    // The stretch of 1 gives the grid the height gained when the window is enlarged.
    layout->addWidget(msg, 1);
    layout->addLayout(total);
    layout->addLayout(bottom);
    layout->addLayout(buttons);
    resize(820, 600);
    msg->verticalHeader()->setMinimumSectionSize(MinimumRowHeight);

    shell::SetTabOrder({cboCourse, cboSemester, cboSubject, lstChapter, txtQuestionNo, dtpDate, cboCostCentre,
                        txtExamName, txtDuration, msg, txtNarration, cmdSave, cmdPrint, cmdcancel, cmdREfresh,
                        cmdClose});
    // Save has no connection in connectControls() and F5 no case in keyPressEvent(); the base
    // class learns here which button is meant.
    setSaveButton(cmdSave);
}

void frmQuestionPaper::connectControls()
{
    // The editors stand in column order: none for SlNo, the classification list for column 1, the
    // chapter list for column 2, and the one text field shared by Mark, Questions and Choice. The
    // state columns get no editor.
    m_editing = new ui::FormHelper(msg, {nullptr, cbofloat, cboChapters, txtfloat, txtfloat, txtfloat}, this);
    // Enter past the last line opens a new one; the save passes over lines left empty.
    m_editing->setAddRowAtEnd(true);
    // A line gets its number when the cursor comes to it, which also covers lines added at the
    // end. The heading is row 0, so the row is the serial number: row 3 shows "3". The write is
    // kept silent so that it does not come back as a cell change.
    connect(msg, &ui::FlexGrid::rowColChange, this, [this] {
        const int row = msg->row();
        if (row >= FirstRow && row < msg->rows()) {
            const QSignalBlocker quiet(msg);
            msg->setTextMatrix(row, ColSlNo, QString::number(row));
        }
    });
    // A change of chapter is not handled here, as it leaves the draw marks alone; it shows up
    // later by comparing the chapter with the one kept from the draw. Questions and Choice lose
    // their draw in the typing handler below.
    connect(msg, &ui::FlexGrid::cellChanged, this, [this](int row, int col) {
        if (row < FirstRow)
            return;
        if (col == ColClassification)
            classificationChanged(row);
        if (col == ColMark || col == ColQuestions)
            showTotal();
    });
    // textEdited fires for typing but not for setText(), so opening the editor on a cell does not
    // throw its draw away. Each keystroke goes straight into the cell, and the cellChanged this
    // causes keeps the total current. A new Mark leaves the draw as it is; a new number of
    // Questions or Choice discards it.
    connect(txtfloat, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int row = msg->row();
        const int col = msg->col();
        if (!txtfloat->isVisible() || row < FirstRow || col < ColMark || col > ColChoice)
            return;
        if (col == ColQuestions || col == ColChoice)
            markForDraw(row);
        msg->setTextMatrix(row, col, text);
    });
    connect(m_editing, &ui::FormHelper::lineRemoved, this, [this] { showTotal(); });
    // Listening to the index, not to the user's click, lets loadEntry() run the same chain by
    // selecting the stored course.
    connect(cboCourse, &QComboBox::currentIndexChanged, this, [this] {
        shell::RunUserAction([this] {
            fillSemesters();
            fillSubjects();
        });
    });
    // activated comes from the user's choice alone, so refilling the semesters never refills the
    // subjects by this route.
    connect(cboSemester, &QComboBox::activated, this, [this] { shell::RunUserAction([this] { fillSubjects(); }); });
    connect(cboSubject, &QComboBox::currentIndexChanged, this, [this] {
        shell::RunUserAction([this] { fillChapters(); });
    });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdcancel, &QPushButton::clicked, this, [this] { DeleteEntry(); });
    connect(cmdREfresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    lstChapter->installEventFilter(this);
    msg->installEventFilter(this);
    msg->viewport()->installEventFilter(this);
}

// ---- Loading -------------------------------------------------------------------------------

bool frmQuestionPaper::loadVoucher(const VoucherLoad &request)
{
    // Errors raised while opening end here as a message and false, so the caller has just the
    // result to look at.
    try {
        return openVoucherType(request);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return false;
    }
}

bool frmQuestionPaper::openVoucherType(const VoucherLoad &request)
{
    // The order matters: the voucher type's settings come first, because the refresh limits the
    // cost centres by them, and the lists must be filled before an entry is loaded, because
    // loadEntry() selects in them by id.
    db::Connection &company = shell::CompanyConnection();
    m_loadedText.clear();
    const QString rightsKey = TakeVoucherType(company, request, m_settings);
    if (m_settings.ParentID <= 0)
        m_settings.ParentID = QuestionPaperKind;
    cmdRefresh_Click();
    resetGrid();
    if (!openForVoucherType(m_settings.VchType, rightsKey, dtpDate))
        return false;
    if (!request.editMode)
        return RecordWindow::LoadWindow(0, false);
    // Cleared before each load, set by loadEntry() when the stored cost centre is not in the list.
    // The window then counts as not loaded, whatever LoadWindow() returned.
    m_costCentreRefused = false;
    const bool loaded = RecordWindow::LoadWindow(request.refID, true);
    return loaded && !m_costCentreRefused;
}

// Refills the lists from the database with nothing chosen. Signals are blocked meanwhile, so the
// chain from course to chapters does not run on half-filled lists, and the dependent lists are
// emptied by hand afterwards. The grid's lines stay, but a save is refused until course, subject
// and cost centre have been chosen again.
void frmQuestionPaper::cmdRefresh_Click()
{
    shell::RunUserAction([this] {
        db::Connection &company = shell::CompanyConnection();
        {
            const QSignalBlocker quiet(cboCourse);
            shell::FillPickBox(cboCourse, students::Courses::CourseList(company));
            cboCourse->setCurrentIndex(-1);
        }
        {
            const QSignalBlocker quiet(cbofloat);
            shell::FillPickBox(cbofloat, Classifications::ClassificationNames(company));
            cbofloat->setCurrentIndex(-1);
        }
        // Only the voucher type's own cost centres, where it names them.
        const QSignalBlocker quiet(cboCostCentre);
        const vouchertypes::CostCentres::CostCentreChoice choice{.only = m_settings.PrimaryCCIDs};
        shell::FillPickBox(cboCostCentre, vouchertypes::CostCentres::CostCentreList(company, choice));
        cboCostCentre->setCurrentIndex(-1);
    });
    // The course is chosen anew: what hung on the old one goes with it.
    cboSemester->clear();
    cboSubject->clear();
    // Reads the chosen subject, so it follows the clearing: with no subject it leaves both chapter
    // lists empty.
    fillChapters();
}

// Which semesters a course offers: those in which a class of the course has members. The paper
// stores none; the choice only says which subjects to offer, all of the course's.
void frmQuestionPaper::fillSemesters()
{
    const QSignalBlocker quiet(cboSemester);
    cboSemester->clear();
    const qint64 course = shell::ChosenId(cboCourse);
    if (course > 0)
        shell::FillPickBox(cboSemester, students::StudentSearch::SemestersOfCourse(shell::CompanyConnection(), course));
    cboSemester->setCurrentIndex(-1);
}

// The subject list is filled silently and the chapters are refreshed once at the end. With no
// course chosen the list stays empty, and the chapters with it.
void frmQuestionPaper::fillSubjects()
{
    {
        const QSignalBlocker quiet(cboSubject);
        cboSubject->clear();
        const qint64 course = shell::ChosenId(cboCourse);
        if (course > 0)
            shell::FillPickBox(cboSubject, Questions::SubjectsOfCourse(shell::CompanyConnection(), course));
        // A QComboBox makes the first entry put into it current; left so, that subject would count
        // as chosen and pass validate().
        cboSubject->setCurrentIndex(-1);
    }
    fillChapters();
}

// Fills two lists from one query: lstChapter, where chapters are picked for the paper as a whole,
// and cboChapters, the editor for a single line's chapter. Chapters picked before are lost, while
// chapter texts already in the grid stay. Without a subject not even the empty entry is offered.
void frmQuestionPaper::fillChapters()
{
    lstChapter->clear();
    const QSignalBlocker quiet(cboChapters);
    cboChapters->clear();
    const qint64 subject = shell::ChosenId(cboSubject);
    if (subject <= 0)
        return;
    const QStringList chapters = Questions::ChapterList(shell::CompanyConnection(), {.subjectId = subject});
    lstChapter->addItems(chapters);
    // The empty entry gives a line back all the chapters.
    cboChapters->addItem(QString());
    cboChapters->addItems(chapters);
}

void frmQuestionPaper::resetGrid()
{
    // An open editor floats over a cell that is about to be reset, so it goes first.
    m_editing->cancelEditor();
    ui::ResetEntryGrid(*msg, GridHeading, ColumnShares);
    const QSignalBlocker quiet(msg);
    // Keeps SlNo out of the editable columns; the cursor handler numbers the lines.
    msg->setFixedCols(1);
    for (const int col : {ColMark, ColQuestions, ColChoice})
        msg->setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
}

// Prepares grid, number, date and total for a new paper. Course, subject, cost centre, examination
// name, duration and narration are not touched here, which is why afterSave() refreshes the lists
// before it starts the next entry.
void frmQuestionPaper::clearEntry()
{
    resetGrid();
    db::Connection &company = shell::CompanyConnection();
    txtQuestionNo->setText(QString::number(QP::ProposedNumber(company, m_settings.VchTypeID)));
    dtpDate->setDate(shell::globalSettings().WorkingDate);
    m_loadedText.clear();
    lblTotal->setText(QStringLiteral("0"));
    // Off until loadEntry() brings in a stored paper; F6 does nothing meanwhile, as
    // keyPressEvent() asks the button.
    cmdPrint->setEnabled(false);
}

// Puts a stored paper into the fields in the order the lists depend on each other: course,
// subject, then the chapters that choosing the subject has listed. The signals of course and
// subject must therefore stay live here.
bool frmQuestionPaper::loadEntry(qint64 refID)
{
    const std::optional<QP::Paper> stored = QP::ReadPaper(shell::CompanyConnection(), refID);
    cmdPrint->setEnabled(true);
    if (!stored)
        return true;
    txtQuestionNo->setText(QString::number(stored->number));
    if (stored->date.isValid())
        dtpDate->setDate(stored->date);
    shell::SelectByItemData(cboCourse, stored->courseId);
    // Choosing the course fills its subjects, and the subject its chapters.
    shell::SelectByItemData(cboSubject, stored->subjectId);
    {
        // The list holds just the cost centres offered for this voucher type, so a paper filed
        // under another one cannot be selected. Loading stops before the lines are shown, and the
        // flag carries the refusal to openVoucherType().
        const QSignalBlocker quiet(cboCostCentre);
        if (!shell::SelectByItemData(cboCostCentre, stored->costCentreId)) {
            cboCostCentre->setCurrentIndex(-1);
            ui::MsgBox(CostCentreRefused, ui::MsgInformation);
            m_costCentreRefused = true;
            return false;
        }
    }
    txtNarration->setText(stored->narration);
    txtDuration->setText(stored->duration);
    txtExamName->setText(stored->examName);
    // Chapters are matched by their text, so a stored chapter that the subject no longer lists
    // stays unselected.
    for (int i = 0; i < lstChapter->count(); ++i)
        lstChapter->item(i)->setSelected(stored->chapters.contains(lstChapter->item(i)->text()));
    {
        // Written silently, as otherwise each Mark and Questions cell would recompute the total;
        // showTotal() does it once after the block.
        const QSignalBlocker quiet(msg);
        // One heading row, the lines, and one empty line for further entry: three stored lines
        // give five rows, filled in 1 to 3 and empty in 4.
        msg->setRows(FirstRow + int(stored->lines.size()) + 1);
        for (int i = 0; i < stored->lines.size(); ++i) {
            const QP::PaperLine &line = stored->lines.at(i);
            const int row = FirstRow + i;
            msg->setRowData(row, line.classificationId);
            msg->setTextMatrix(row, ColSlNo, QString::number(row));
            msg->setTextMatrix(row, ColClassification, line.classificationName);
            msg->setTextMatrix(row, ColChapter, line.chapter);
            msg->setTextMatrix(row, ColMark, numberText(line.mark));
            msg->setTextMatrix(row, ColQuestions, numberText(line.questions));
            msg->setTextMatrix(row, ColChoice, numberText(line.choice));
            msg->setTextMatrix(row, ColSaveId, QP::JoinIds(line.questionIds));
            // With this "1" and the one in Randomized, a save keeps the stored questions as long
            // as the line is not changed.
            msg->setTextMatrix(row, ColNew, QStringLiteral("1"));
            msg->setTextMatrix(row, ColDesc, line.description);
            msg->setTextMatrix(row, ColRandomized, QStringLiteral("1"));
            msg->setTextMatrix(row, ColPreviousChapter, line.chapter);
        }
        // Row data 0 marks the last line as empty.
        msg->setRowData(msg->rows() - 1, 0);
    }
    showTotal();
    // Taken once all fields are in place; it is the "before" text for the log of an edit or a
    // deletion.
    m_loadedText = auditText();
    return true;
}

// ---- The lines -----------------------------------------------------------------------------

void frmQuestionPaper::classificationChanged(int row)
{
    // Turns the name in the cell into an id through the editor's own list, ignoring case; an empty
    // or unknown name gives 0. Choosing the same classification again changes nothing and keeps
    // the draw: with row data 7, the name of 7 returns early, while the name of 9 stores 9,
    // fetches its description and discards the draw.
    const QString name = msg->textMatrix(row, ColClassification);
    const int index = name.isEmpty() ? -1 : cbofloat->findText(name, Qt::MatchFixedString);
    const qint64 id = index >= 0 ? cbofloat->itemData(index).toLongLong() : 0;
    if (id == msg->rowData(row))
        return;
    // Stays empty for id 0 and for a classification that is not found, so the old description
    // never remains beside a new name.
    QString description;
    if (id > 0) {
        shell::RunUserAction([&] {
            if (const auto classification = Classifications::ReadClassification(shell::CompanyConnection(), id))
                description = classification->description;
        });
    }
    const QSignalBlocker quiet(msg);
    msg->setRowData(row, id);
    msg->setTextMatrix(row, ColDesc, description);
    markForDraw(row);
}

// Discards a line's draw. The ids go along with the mark, and New becomes "0" so that a later draw
// of this line, if its save fails, is not taken for the stored one.
void frmQuestionPaper::markForDraw(int row)
{
    const QSignalBlocker quiet(msg);
    msg->setTextMatrix(row, ColSaveId, QString());
    msg->setTextMatrix(row, ColRandomized, QString());
    msg->setTextMatrix(row, ColNew, QStringLiteral("0"));
}

void frmQuestionPaper::showTotal()
{
    // The two readings differ in the drawn flag alone, so either would give the same marks and
    // counts.
    lblTotal->setText(numberText(QP::PaperTotal(paper(Reading::ForPreview).lines)));
}

// Takes a snapshot of fields and grid. Empty lines are included, so that line i is grid row i + 1;
// writeDraws() relies on this to find its way back, and leaving lines out here would shift the
// questions to other rows.
QP::Paper frmQuestionPaper::paper(Reading reading) const
{
    QP::Paper paper;
    paper.id = RecordId();
    paper.number = txtQuestionNo->text().trimmed().toLongLong();
    paper.date = dtpDate->date();
    paper.courseId = shell::ChosenId(cboCourse);
    paper.subjectId = shell::ChosenId(cboSubject);
    paper.costCentreId = shell::ChosenId(cboCostCentre);
    paper.voucherTypeId = m_settings.VchTypeID;
    paper.examName = txtExamName->text();
    paper.duration = txtDuration->text();
    paper.narration = txtNarration->text();
    for (int i = 0; i < lstChapter->count(); ++i)
        if (lstChapter->item(i)->isSelected())
            paper.chapters << lstChapter->item(i)->text();
    for (int row = FirstRow; row < msg->rows(); ++row) {
        QP::PaperLine line;
        line.classificationId = msg->rowData(row);
        line.classificationName = msg->textMatrix(row, ColClassification);
        line.chapter = msg->textMatrix(row, ColChapter);
        line.mark = shell::NumberIn(msg->textMatrix(row, ColMark));
        line.questions = shell::NumberIn(msg->textMatrix(row, ColQuestions));
        line.choice = shell::NumberIn(msg->textMatrix(row, ColChoice));
        line.description = msg->textMatrix(row, ColDesc);
        line.questionIds = QP::SplitIds(msg->textMatrix(row, ColSaveId));
        // The two marks combine like this: a loaded, unchanged line has Randomized "1" and New "1"
        // and is drawn in both readings. After a change to Questions it has "" and "0" and is
        // drawn in neither. Once a save has drawn it and then failed, it has "1" and "0": drawn
        // for the preview, but not for the next save.
        const bool randomized = !msg->textMatrix(row, ColRandomized).trimmed().isEmpty();
        // A save keeps only a loaded line's draw; a line drawn by a save that then failed is
        // drawn again.
        line.drawn = reading == Reading::ForPreview
            ? randomized
            : randomized && shell::NumberIn(msg->textMatrix(row, ColNew)) != 0;
        // Goes along with the current chapter, so that a change since the draw can be seen from
        // the line itself.
        line.drawnChapter = msg->textMatrix(row, ColPreviousChapter);
        paper.lines << line;
    }
    return paper;
}

// ---- Saving --------------------------------------------------------------------------------

bool frmQuestionPaper::validate()
{
    // Closes a cell still being edited before the grid is read, so that its value counts.
    m_editing->closeEditor();
    // Shows the message, moves to the field at fault where it can take the focus, and returns
    // false for the caller to pass on.
    const auto refuse = [](const QString &text, QWidget *field) {
        ui::MsgBox(text, ui::MsgInformation);
        if (shell::CanTakeFocus(field))
            field->setFocus();
        return false;
    };
    if (shell::ChosenId(cboCourse) <= 0)
        return refuse(QStringLiteral("Please select a course."), cboCourse);
    if (shell::ChosenId(cboSubject) <= 0)
        return refuse(QStringLiteral("Please select a subject."), cboSubject);
    if (cboCostCentre->currentIndex() < 0)
        return refuse(QStringLiteral("Please select a costcentre."), cboCostCentre);
    // Comes last because it changes the grid and draws for the chosen course and subject, which
    // the checks above have made certain.
    return drawLines();
}

// The draw comes before the save's transaction and stays in the grid even when the save is
// then refused: the user sees what was drawn.
bool frmQuestionPaper::drawLines()
{
    const shell::WaitCursor wait;
    // This snapshot, once drawn, is what saveEntry() stores; the grid is not read again for the
    // save.
    m_saved = paper(Reading::ForDraw);
    try {
        // Noted before the draw, while the lines still show which of them lack one; writeDraws()
        // needs to know afterwards.
        QList<bool> redrawn;
        for (const QP::PaperLine &line : std::as_const(m_saved.lines))
            redrawn << QP::NeedsDraw(line);
        QP::DrawQuestions(shell::CompanyConnection(), m_saved, m_random);
        writeDraws(m_saved, redrawn);
        // Refuses by throwing, which ends in the message below and stops the save. The draws are
        // already in the grid by then.
        QP::CheckPaper(m_saved);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return false;
    }
    return true;
}

// The lines the draw just drew take their questions, and their draw now fits their chapter.
void frmQuestionPaper::writeDraws(const QP::Paper &drawn, const QList<bool> &redrawn)
{
    // New is left alone: a changed line keeps its "0" until the paper is loaded again, so a save
    // that fails after this point draws the line afresh.
    const QSignalBlocker quiet(msg);
    for (int i = 0; i < drawn.lines.size(); ++i) {
        // A line that kept its draw also keeps its ids and the chapter remembered with them.
        if (!redrawn.value(i))
            continue;
        const QP::PaperLine &line = drawn.lines.at(i);
        const int row = FirstRow + i;
        msg->setTextMatrix(row, ColSaveId, QP::JoinIds(line.questionIds));
        msg->setTextMatrix(row, ColRandomized, QStringLiteral("1"));
        msg->setTextMatrix(row, ColPreviousChapter, line.chapter);
    }
}

void frmQuestionPaper::saveEntry(db::Transaction &transaction)
{
    // The returned id is kept in the snapshot, as a new paper gets its id from the save.
    m_saved.id = QP::SavePaper(transaction, m_saved);
}

// Puts the header fields into one line of text for the log; the grid's lines and the narration are
// not part of it. After loading, the semester is blank, since filling the semesters chooses none.
QString frmQuestionPaper::auditText() const
{
    // An editable list returns typed text even when it matches no entry; the index test leaves
    // such text out.
    const auto chosen = [](const QComboBox *box) { return box->currentIndex() >= 0 ? box->currentText() : QString(); };
    return QStringLiteral("Vchno ") + txtQuestionNo->text() + QStringLiteral(" Date ") + shell::DateText(dtpDate->date())
        + QStringLiteral(" Duration ") + txtDuration->text() + QStringLiteral(" Course ") + chosen(cboCourse)
        + QStringLiteral(" Semeter ") + chosen(cboSemester) + QStringLiteral(" Subject ") + chosen(cboSubject)
        + QStringLiteral(" ExamName ") + txtExamName->text() + QStringLiteral(" CostCentre ") + chosen(cboCostCentre);
}

// Logs over the save's own connection, so the entry belongs to the same transaction as the paper.
// A new paper has no earlier text; an edit sets the text taken at loading beside the present one.
void frmQuestionPaper::auditSave(db::Transaction &transaction, bool wasNew)
{
    if (wasNew)
        shell::InsertUserLog(transaction.connection(), shell::UserLogNew,
                             QStringLiteral("Created Question Paper ") + txtQuestionNo->text(), QString(), auditText());
    else
        shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate,
                             QStringLiteral("Edited Question Paper ") + txtQuestionNo->text(), m_loadedText,
                             auditText());
}

void frmQuestionPaper::afterSave(bool wasNew)
{
    // The preview reads the fields and the grid, so it has to be offered before the window is
    // closed or emptied for the next paper.
    if (ui::MsgBox(PrintQuestion, ui::MsgYesNo + ui::MsgInformation) == ui::MsgResult::Yes)
        preview();
    if (!wasNew) {
        close();
        return;
    }
    // The next paper starts afresh, as the window opens.
    cmdRefresh_Click();
    startNewEntry();
    if (shell::CanTakeFocus(txtQuestionNo))
        txtQuestionNo->setFocus();
}

QWidget *frmQuestionPaper::keyField() const
{
    return txtQuestionNo;
}

// ---- Deleting ------------------------------------------------------------------------------

void frmQuestionPaper::deleteEntry(db::Transaction &transaction)
{
    QP::DeletePaper(transaction, RecordId());
}

void frmQuestionPaper::auditDelete(db::Transaction &transaction)
{
    // The first text is the paper as loaded, the second what the fields show at deletion, so edits
    // that were never saved appear as a difference between them.
    shell::InsertUserLog(transaction.connection(), shell::UserLogDelete,
                         QStringLiteral("Deleted Question Paper ") + txtQuestionNo->text(), m_loadedText, auditText());
}

// ---- The paper document --------------------------------------------------------------------

void frmQuestionPaper::cmdPrint_Click()
{
    // The right belongs to the voucher type, so printing can be allowed for one type and refused
    // for another.
    if (!shell::CheckRight(shell::RightPrint, shell::VoucherTypeRightsKey(m_settings.VchTypeID)))
        return;
    {
        // A line whose chapter changed since its draw must be drawn again first.
        const QSignalBlocker quiet(msg);
        // A line drawn for one chapter and since set to another loses its Randomized mark and
        // counts as not drawn in the preview. Its ids stay in the grid. Empty lines have row data
        // 0 and are passed over.
        for (int row = FirstRow; row < msg->rows(); ++row)
            if (msg->rowData(row) >= 1
                && msg->textMatrix(row, ColChapter) != msg->textMatrix(row, ColPreviousChapter))
                msg->setTextMatrix(row, ColRandomized, QString());
    }
    preview();
}

void frmQuestionPaper::preview()
{
    m_editing->closeEditor();
    // Taken before the window is disabled; the lines below come from this snapshot and not from
    // the grid.
    const QP::Paper shown = paper(Reading::ForPreview);
    shell::RunUserAction([&] {
        // Comes before the progress window, so that a refusal shows its message alone.
        PaperDocument::CheckDrawn(shown.lines);
        double questions = 0;
        for (const QP::PaperLine &line : shown.lines)
            questions += line.questions;
        shell::frmInitialize progress;
        progress.blnNoClose = true;
        progress.lblCAption->setText(QStringLiteral("Loading questions Please wait..."));
        // At least 1, because a progress bar running from 0 to 0 shows a busy animation instead of
        // a position.
        progress.prg->setMaximum(qMax(1, int(questions)));
        progress.prg->setValue(qMin(1, progress.prg->maximum()));
        progress.show();
        const shell::WaitCursor wait;
        setEnabled(false);
        // Runs on leaving the block, by an exception too, so that a failed preview does not leave
        // the window disabled.
        const auto enableAgain = qScopeGuard([&] {
            progress.hide();
            setEnabled(true);
        });
        db::Connection &company = shell::CompanyConnection();
        const QString folder = Questions::QuestionFolder(shell::globalSettings().CompanyCode);
        QHash<qint64, QString> texts;
        int placed = 0;
        // The texts are read line by line so that the bar can move in between. They are gathered
        // by question id, so an id found in two lines has one text.
        for (const QP::PaperLine &line : shown.lines) {
            texts.insert(PaperDocument::ReadQuestionTexts(company, folder, shown.courseId, shown.subjectId, {line}));
            // Lines with 3 and 2 ids report 3 of 5, then 5 of 5. The qMin() below holds the bar at
            // its end where lines carry more ids than their Questions ask for.
            placed += int(line.questionIds.size());
            if (!line.questionIds.isEmpty())
                progress.ShowProgress(QStringLiteral("Loading questions %1 of %2").arg(placed).arg(int(questions)),
                                      qMin(placed, progress.prg->maximum()));
        }
        const auto chosen = [](const QComboBox *box) {
            return box->currentIndex() >= 0 ? box->currentText() : QString();
        };
        // The snapshot has course and subject as ids, so their names come from the fields, which
        // cannot be edited while the window is disabled.
        const PaperDocument::Heading heading{.companyCode = shell::globalSettings().CompanyCode,
                                             .companyAddress = shell::globalSettings().CompanyAddress,
                                             .examName = txtExamName->text(),
                                             .subjectName = chosen(cboSubject),
                                             .courseName = chosen(cboCourse),
                                             .duration = txtDuration->text(),
                                             .maxMarks = lblTotal->text()};
        QTextDocument document;
        PaperDocument::Build(document, heading, shown.lines, texts);
        // The desktop shows the files after this window is done with them: they stay, and
        // where no program shows them they are kept where the clerk finds them.
        QTemporaryDir out(QDir::temp().filePath(QStringLiteral("tavrin-paper-XXXXXX")));
        out.setAutoRemove(false);
        // The first file is the document, the rest are its companions; they are passed on
        // separately but must stay together.
        const QStringList files = Questions::WriteDocumentFiles(document, out.path(), QStringLiteral("QuestionPaper"));
        office::ShowOutput({.file = files.first(),
                            .companions = files.mid(1),
                            .name = QStringLiteral("Question Paper %1 %2").arg(heading.examName, heading.subjectName),
                            .kind = QStringLiteral("question paper"),
                            .temporary = true});
        // rmdir() removes an empty directory only: if the files are still there, it fails and they
        // stay in place.
        QDir().rmdir(out.path());
    });
}

// ---- Keys and events -----------------------------------------------------------------------

void frmQuestionPaper::keyPressEvent(QKeyEvent *event)
{
    // With Shift, Ctrl or Alt held, these keys go on to the base class, as do F5 and Esc.
    if (event->modifiers() == Qt::NoModifier) {
        // The key follows its button: where the button is disabled or hidden, the key is used up
        // without effect and does not reach the base class.
        const auto offered = [](const QPushButton *button) { return button->isEnabled() && button->isVisible(); };
        switch (event->key()) {
        case Qt::Key_F6:
            if (offered(cmdPrint))
                cmdPrint_Click();
            return;
        case Qt::Key_F7:
            if (offered(cmdcancel))
                DeleteEntry();
            return;
        case Qt::Key_F8:
            if (offered(cmdREfresh))
                cmdRefresh_Click();
            return;
        default: break;
        }
    }
    RecordWindow::keyPressEvent(event);
}

bool frmQuestionPaper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == msg && event->type() == QEvent::FocusIn) {
        // Coming into the grid starts at the first line's classification.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Tab and Shift+Tab alone send the cursor to the first line; a click keeps the cell it
        // hit, and so does coming back from another window.
        const bool fromField = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        const bool editorOpen = cbofloat->isVisible() || cboChapters->isVisible() || txtfloat->isVisible();
        if (fromField && !editorOpen) {
            // Standing on that cell already, the grid has no move to make, so the editor is opened
            // directly.
            if (msg->row() == FirstRow && msg->col() == ColClassification)
                m_editing->openEditor();
            else
                msg->setRowCol(FirstRow, ColClassification);
        }
    } else if (watched == lstChapter && event->type() == QEvent::KeyPress) {
        // Space picks chapters; Enter moves on, as in the other fields.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isEnterKey(key->key())) {
            // Shift+Enter passes its Shift on, to go back instead of forward. The event ends here,
            // so the list does not act on the key as well.
            shell::SendTab(lstChapter, key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    } else if (watched == msg->viewport() && event->type() == QEvent::Resize) {
        // The shares are percentages, so the widths are worked out again for the new size. The
        // event still goes on, as the grid has to lay itself out too.
        ui::SetColumnShares(*msg, ColumnShares);
    }
    return RecordWindow::eventFilter(watched, event);
}

// ---- Registration --------------------------------------------------------------------------

void registerQuestionPaperWindow()
{
    // The registry gets a function, not a window: no window is created by registering, and the
    // name can be opened once this has run.
    shell::registerRecordWindow(
        QString::fromLatin1(shell::WindowQuestionPaper), [] { return new frmQuestionPaper; },
        shell::WindowInstance::Shared);
}

} // namespace tavrin::academics
