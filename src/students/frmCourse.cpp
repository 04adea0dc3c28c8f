/*
 * Runs the window where a course is typed in, changed and stored, as the steps its record window
 * base calls. Both grids keep text in their cells and the chosen subject or document id in the row
 * data; the semester id sits in a hidden column. Editors floating over the cells write each choice
 * into the row, so the save reads the grids and not the editors. F3 opens a master, whose new
 * record comes back to the row that asked. The lists have to be filled before a course is loaded,
 * because loading selects the university and category by id.
 */
#include "frmCourse.h"

#include "AcademicMasters.h"
#include "Courses.h"
#include "DocumentTypes.h"
#include "Semesters.h"

#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/ScreenHelpers.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/GridShares.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrin::students {

namespace {

const QString RightsKeyName = QStringLiteral("Course");

// The subjects grid.
enum SubjectColumn {
    // These numbers are positions shared with the heading, the widths and the editor list in
    // connectEditors, so a column that moves has to move in all of them. The numbering code there
    // also uses ColSlNo for the documents grid, which works because ColDocSlNo is 0 too.
    ColSlNo = 0,
    ColSemester = 1,
    ColCode = 2,
    ColSubjectName = 3,
    ColMonths = 4,
    ColHours = 5,
    ColPeriod = 6,
    // The id behind the semester text. The row data already holds the subject id, so this one
    // needs a column of its own, kept out of sight by its width of 0.
    ColSemesterId = 7,
};
const QString SubjectHeading = QStringLiteral("SlNo|<Semester|<Subject Code|<Subject Name|<Duration(months)|"
                                              "<Duration(hrs)|<Periods In a Week|<SemesterID");
// Per cent of the grid's width; the semester id is hidden.
const QList<int> SubjectWidths{5, 15, 15, 15, 15, 15, 15, 0};

// The documents grid.
enum DocumentColumn { ColDocSlNo = 0, ColDocument = 1, ColCount = 2 };
const QString DocumentHeading = QStringLiteral("SlNo|<DocName|<Count");
// The shares add up to 95, as those of the subjects grid do.
const QList<int> DocumentWidths{5, 55, 35};

// A twip is 1/1440 inch, so 300 of them are 20 pixels at 96 dots per inch.
constexpr double MinimumRowTwips = 300;
// The subject-code editor's own colour (red 255, green 192, blue 192).
const QString CodeEditorColour = QStringLiteral("12632319");

// A value typed into a box or a cell: its number, 0 for an empty or unreadable text.
QString numberText(double value)
{
    // Up to 15 significant digits and no trailing zeros: 40.0 shows as 40, 1.5 stays 1.5, and a
    // sum such as 0.30000000000000004 shows as 0.3.
    return QString::number(value, 'g', 15);
}

// Whether the master of that name is part of this program and can be opened; says so when not.
bool masterAvailable(const QString &name)
{
    // The main window is tested first, so a true result also tells openMasterForNew that it may
    // dereference it.
    if (shell::MainWindow() && shell::hasRecordWindow(name))
        return true;
    ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
    return false;
}

} // namespace

// Members are initialised in the order the class declares them, whatever the order here. msg
// therefore has to stay declared above cboSemester, cbofloat and txtfloat, which are built on its
// viewport, and msgDocument above cboDocument and txtRemarks. Sitting on the viewport lets an
// editor lie over a cell.
frmCourse::frmCourse(QWidget *parent)
    : RecordWindow({.rightsKey = RightsKeyName,
                    .escCloses = true,
                    // Two subject rows of one semester naming the same subject (the unique key
                    // of the course's subject rows), told in our words, not the engine's.
                    .duplicateText = QStringLiteral("A subject is entered more than once in a semester. Please "
                                                    "correct the details and try again.")},
                   parent)
    , txtCourseName(shell::Named(new QLineEdit(this), "txtCourseName"))
    , cboUniversity(shell::Named(new QComboBox(this), "cboUniversity"))
    , cboCourseCategory(shell::Named(new QComboBox(this), "cboCourseCategory"))
    , txtDuration(shell::Named(new QLineEdit(this), "txtDuration"))
    , SSTab1(shell::Named(new QTabWidget(this), "SSTab1"))
    , msg(shell::Named(new ui::FlexGrid, "msg"))
    , cboSemester(shell::Named(new QComboBox(msg->viewport()), "cboSemester"))
    , cbofloat(shell::Named(new QComboBox(msg->viewport()), "cbofloat"))
    , txtfloat(shell::Named(new QLineEdit(msg->viewport()), "txtfloat"))
    , msgDocument(shell::Named(new ui::FlexGrid, "msgDocument"))
    , cboDocument(shell::Named(new QComboBox(msgDocument->viewport()), "cboDocument"))
    , txtRemarks(shell::Named(new QLineEdit(msgDocument->viewport()), "txtRemarks"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save[F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    buildControls();
    connectEditors();
    shell::StyleForm(this);
    fillLists();
}

void frmCourse::buildControls()
{
    setObjectName(QString::fromLatin1(shell::WindowCourse));
    setWindowTitle(QStringLiteral("Course"));

    auto *fields = new QFormLayout;
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Course Name:"), txtCourseName), "lblCourseName");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&University/Board:"), cboUniversity), "lblUniversity");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Category:"), cboCourseCategory), "lblCourseCategory");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Duration(Months):"), txtDuration), "lblDuration");
    shell::InstallNumericFilter(txtDuration, true);

    // The grids were made without a parent. Adding one to the page's layout makes it a child of
    // the page, and SSTab1 takes over the page, so from here on the window owns them.
    auto *subjects = shell::Named(new QWidget, "fraSubjects");
    (new QVBoxLayout(subjects))->addWidget(msg);
    auto *documents = shell::Named(new QWidget, "fraDocuments");
    (new QVBoxLayout(documents))->addWidget(msgDocument);
    SSTab1->addTab(subjects, QStringLiteral("Subjects"));
    SSTab1->addTab(documents, QStringLiteral("&Mandatory Documents"));

    const int minimumRow = shell::TwipsToPixels(MinimumRowTwips);
    for (ui::FlexGrid *grid : {msg, msgDocument}) {
        grid->verticalHeader()->setMinimumSectionSize(minimumRow);
        // The default height is raised to the minimum but not lowered: with a minimum of 20, a
        // default of 17 becomes 20 and one of 30 stays.
        grid->verticalHeader()->setDefaultSectionSize(qMax(minimumRow, grid->verticalHeader()->defaultSectionSize()));
        grid->installEventFilter(this);
        // The columns follow the width of the viewport, which is sized after the grid itself.
        grid->viewport()->installEventFilter(this);
    }
    resetGrids();

    const QColor codeColour = shell::ColorFromNumber(CodeEditorColour);
    // Depending on the style, a combo box is painted with the Base or the Button colour, so both
    // are set.
    QPalette palette = cbofloat->palette();
    palette.setColor(QPalette::Base, codeColour);
    palette.setColor(QPalette::Button, codeColour);
    cbofloat->setPalette(palette);
    cbofloat->setAutoFillBackground(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);
    resize(shell::TwipsToPixels(10500), shell::TwipsToPixels(7200));

    // The grids join the window after the buttons were made: Tab goes from the tabs into the
    // grid shown, and only then on to the buttons.
    QWidget::setTabOrder(SSTab1, msg);
    QWidget::setTabOrder(msg, msgDocument);
    QWidget::setTabOrder(msgDocument, cmdSave);
    QWidget::setTabOrder(cmdSave, cmdClose);

    setSaveButton(cmdSave);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Brings F3 on this list to editorKey. The two cell editors that answer F3 get the same filter
    // in connectEditors.
    cboUniversity->installEventFilter(this);
}

void frmCourse::connectEditors()
{
    // One entry for each column from 0 on, with nullptr where nothing is typed: the serial number,
    // and the subject name that subjectChosen fills in. txtfloat serves columns 4 to 6 in turn, so
    // its handler below has to ask the grid which column is meant. The hidden semester id has no
    // entry.
    m_subjectEditing = new ui::FormHelper(msg, {nullptr, cboSemester, cbofloat, nullptr, txtfloat, txtfloat, txtfloat},
                                          this);
    m_documentEditing = new ui::FormHelper(msgDocument, {nullptr, cboDocument, txtRemarks}, this);
    // Enter past the last cell opens a new row, so that a clerk can type one row after another;
    // the save skips the rows that name no subject or document.
    m_subjectEditing->setAddRowAtEnd(true);
    m_documentEditing->setAddRowAtEnd(true);
    // Tab goes along the row as Enter does: leaving the grid from a middle cell would send the
    // next letters typed into the course name.
    m_subjectEditing->setTabMovesBetweenCells(true);
    m_documentEditing->setTabMovesBetweenCells(true);

    // Connected after the helpers, so that the number is written once the editor has moved.
    for (ui::FlexGrid *grid : {msg, msgDocument}) {
        // Stepping onto row 3 writes 3 into its first cell, even if nothing else is typed there.
        // Row 0 is the heading and is left alone.
        connect(grid, &ui::FlexGrid::rowColChange, this, [grid] {
            if (grid->rows() >= 2 && grid->row() >= 1)
                grid->setTextMatrix(grid->row(), ColSlNo, QString::number(grid->row()));
        });
    }
    // Alt+Delete closes the rows up: the serial numbers follow, or a row added after would
    // take a number a row above still holds.
    for (auto [grid, editing] : {std::pair{msg, m_subjectEditing}, std::pair{msgDocument, m_documentEditing}}) {
        // With rows 1, 2 and 3 and the second removed, the old third row now stands at 2 and its
        // number is rewritten from 3 to 2. Blank numbers stay blank, because checkSubjectRows
        // takes a number as a sign that a row was begun.
        connect(editing, &ui::FormHelper::lineRemoved, this, [grid] {
            for (int row = 1; row < grid->rows(); ++row) {
                if (!grid->textMatrix(row, ColSlNo).isEmpty())
                    grid->setTextMatrix(row, ColSlNo, QString::number(row));
            }
        });
    }

    shell::InstallNumericFilter(txtfloat, false);
    // textEdited comes from the user's typing and not from setText, so filling the editor by code
    // writes nothing back. Each keystroke goes straight into the cell, which means a save started
    // while the editor is still open finds the latest text.
    connect(txtfloat, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (msg->row() >= 1 && msg->col() >= ColMonths && msg->col() <= ColPeriod)
            msg->setTextMatrix(msg->row(), msg->col(), text);
    });
    connect(txtRemarks, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (msgDocument->row() >= 1 && msgDocument->col() == ColCount)
            msgDocument->setTextMatrix(msgDocument->row(), ColCount, text);
    });
    // activated is sent only for a choice the user makes. The setCurrentIndex calls in
    // takeNewSemester and takeNewSubject therefore don't write into whichever row happens to be
    // current.
    connect(cboSemester, &QComboBox::activated, this, [this](int index) {
        semesterChosen(msg->row(), cboSemester->itemData(index).toLongLong(), cboSemester->itemText(index));
    });
    connect(cbofloat, &QComboBox::activated, this, [this](int index) {
        subjectChosen(msg->row(), cbofloat->itemData(index).toLongLong(), cbofloat->itemText(index));
    });
    connect(cboDocument, &QComboBox::activated, this, [this](int index) {
        documentChosen(msgDocument->row(), cboDocument->itemData(index).toLongLong(), cboDocument->itemText(index));
    });
    // Qt asks the filter installed last first, so this window sees F3 ahead of filters already on
    // these editors. cboDocument has none, as F3 opens no master from it.
    for (QWidget *editor : {static_cast<QWidget *>(cboSemester), static_cast<QWidget *>(cbofloat)})
        editor->installEventFilter(this);
}

void frmCourse::fillLists()
{
    // The lists are filled in one action, so an exception from one of them skips those after it.
    shell::RunUserAction([this] {
        db::Connection &company = shell::CompanyConnection();
        shell::FillControl(cbofloat, company, &AcademicMasters::SubjectCodeList);
        shell::FillControl(cboSemester, company, &Semesters::SemesterList);
        shell::FillControl(cboDocument, company, &DocumentTypes::DocumentTypeList);
        cboDocument->setCurrentIndex(-1);
        shell::FillControl(cboUniversity, company, &AcademicMasters::UniversityList);
        shell::FillControl(cboCourseCategory, company, &AcademicMasters::CourseCategoryList);
    });
    SSTab1->setCurrentIndex(0);
}

// ---- Grids ---------------------------------------------------------------------------------

// The heading row and one empty row to type into, with no cell current: nothing opens an
// editor until the user enters the grid.
void frmCourse::resetGrids()
{
    // The editors go first; the window's first reset comes before they are bound.
    for (ui::FormHelper *editing : {m_subjectEditing, m_documentEditing}) {
        if (editing)
            editing->cancelEditor();
    }
    ui::ResetEntryGrid(*msg, SubjectHeading, SubjectWidths);
    ui::ResetEntryGrid(*msgDocument, DocumentHeading, DocumentWidths);
}

// The text and the id have to change together: checkSubjectRows judges a row by the id, while the
// user sees only the text.
void frmCourse::semesterChosen(int row, qint64 semesterId, const QString &semester)
{
    if (row < 1)
        return;
    msg->setTextMatrix(row, ColSemester, semester);
    msg->setTextMatrix(row, ColSemesterId, QString::number(semesterId));
}

void frmCourse::subjectChosen(int row, qint64 subjectId, const QString &code)
{
    if (row < 1)
        return;
    // The name is looked up before a cell is touched. If the lookup fails, the row keeps its
    // former code, name and id instead of a mixture of two subjects.
    QString name;
    if (!shell::RunUserAction([&] { name = Courses::SubjectNameOf(shell::CompanyConnection(), subjectId); }))
        return;
    msg->setTextMatrix(row, ColCode, code);
    msg->setTextMatrix(row, ColSubjectName, name);
    // This id is what makes the row count as a subject row, both in checkSubjectRows and in
    // saveEntry.
    msg->setRowData(row, subjectId);
}

void frmCourse::documentChosen(int row, qint64 documentId, const QString &document)
{
    if (row < 1)
        return;
    msgDocument->setRowData(row, documentId);
    msgDocument->setTextMatrix(row, ColDocument, document);
    // Choosing a document again puts the count back to 1, whatever was typed there before.
    msgDocument->setTextMatrix(row, ColCount, QStringLiteral("1"));
}

// Tabbing into a grid while no editor is open starts on its first row's first column; an
// editor that closes gives the grid the focus for another reason and moves nothing.
void frmCourse::enterGrid(ui::FlexGrid *grid, ui::FormHelper *editing)
{
    // With fewer than two rows there is only the heading, and no cell to open an editor on.
    if (grid->rows() < 2)
        return;
    grid->setRowCol(1, 1);
    editing->openEditor();
}

// ---- Keys ------------------------------------------------------------------------------------

bool frmCourse::eventFilter(QObject *watched, QEvent *event)
{
    // A false from editorKey lets the key travel on to the widget it was meant for.
    if (event->type() == QEvent::KeyPress)
        return editorKey(watched, *static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::FocusIn && (watched == msg || watched == msgDocument)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A click brings another focus reason and is left alone, so the clicked cell isn't swapped
        // for the first one.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            enterGrid(static_cast<ui::FlexGrid *>(watched), watched == msg ? m_subjectEditing : m_documentEditing);
        return false;
    }
    // The shares are worked out again for each new width: in a viewport 800 pixels wide, a column
    // with a share of 15 gets 120.
    if (event->type() == QEvent::Resize) {
        if (watched == msg->viewport())
            ui::SetColumnShares(*msg, SubjectWidths);
        else if (watched == msgDocument->viewport())
            ui::SetColumnShares(*msgDocument, DocumentWidths);
    }
    return false;
}

bool frmCourse::editorKey(QObject *watched, const QKeyEvent &key)
{
    if (key.key() != Qt::Key_F3)
        return false;
    // Holds every modifier held down, not only Shift, with the keypad flag taken out so that it
    // doesn't count as one. The cell editors answer plain F3 only, while the university list is
    // tested earlier and takes F3 with any modifier.
    const Qt::KeyboardModifiers shift = key.modifiers() & ~Qt::KeypadModifier;
    if (watched == cboUniversity) {
        openMasterForNew(shell::WindowUniversity, cboUniversity);
        // openMasterForNew reports no result, so the Tab is sent whether or not the master could
        // be opened.
        shell::SendTab(cboUniversity);
        return true;
    }
    if (shift != Qt::NoModifier || (watched != cboSemester && watched != cbofloat))
        return false;
    // The row that asked gets the new entry, whatever the grid has done meanwhile.
    const int row = msg->row();
    // The course window may be closed while the master is still open. The pointer then turns null
    // and the new record is dropped instead of being handed to a destroyed window.
    const QPointer<frmCourse> self(this);
    if (watched == cbofloat) {
        openMasterForNew(shell::WindowSubject, shell::HandBack([self, row](const shell::NewRecord &subject) {
                             if (self)
                                 self->takeNewSubject(row, subject);
                         }));
    } else {
        openMasterForNew(shell::WindowSemester, shell::HandBack([self, row](const shell::NewRecord &semester) {
                             if (self)
                                 self->takeNewSemester(row, semester);
                         }));
    }
    return true;
}

void frmCourse::openMasterForNew(const char *className, shell::HandBack handBack)
{
    const QString name = QString::fromLatin1(className);
    if (!masterAvailable(name))
        return;
    // masterAvailable has made sure that there is a main window and that the name is registered,
    // which the dereference and the factory lookup here depend on.
    shell::RunUserAction([&] {
        shell::OpenRecordWindow(*shell::MainWindow(),
                                {.className = name, .make = shell::recordWindowFactory(name), .handBack = handBack});
    });
}

// The subject window hands its new subject back under its code: it joins the code list,
// chosen, and fills the row that asked as choosing it there would.
void frmCourse::takeNewSubject(int row, const shell::NewRecord &subject)
{
    cbofloat->addItem(subject.name, subject.id);
    cbofloat->setCurrentIndex(cbofloat->count() - 1);
    // Rows may have been removed while the master was open. With 4 rows in the grid, 1 to 3 can
    // still be filled and 4 can't; in that case the subject stays in the list but goes into no
    // row.
    if (row < 1 || row >= msg->rows())
        return;
    subjectChosen(row, subject.id, subject.name);
    SSTab1->setCurrentIndex(0);
    msg->setRowCol(row, ColCode);
    m_subjectEditing->openEditor();
}

void frmCourse::takeNewSemester(int row, const shell::NewRecord &semester)
{
    // Follows the same path as takeNewSubject, but needs no lookup because the record handed back
    // already has the text the cell shows.
    cboSemester->addItem(semester.name, semester.id);
    cboSemester->setCurrentIndex(cboSemester->count() - 1);
    if (row < 1 || row >= msg->rows())
        return;
    semesterChosen(row, semester.id, semester.name);
    SSTab1->setCurrentIndex(0);
    msg->setRowCol(row, ColSemester);
    m_subjectEditing->openEditor();
}

// ---- Steps of the record window ------------------------------------------------------------

void frmCourse::clearEntry()
{
    txtCourseName->clear();
    txtDuration->clear();
    // A new course starts with the first university and category chosen, or with none when the
    // list is empty, and then validate refuses the save.
    cboUniversity->setCurrentIndex(cboUniversity->count() > 0 ? 0 : -1);
    cboCourseCategory->setCurrentIndex(cboCourseCategory->count() > 0 ? 0 : -1);
    resetGrids();
    txtCourseName->setFocus();
}

bool frmCourse::loadEntry(qint64 refID)
{
    // The grids are emptied before reading, so a course that can't be read leaves no rows of the
    // one shown before.
    resetGrids();
    const std::optional<Courses::CourseRecord> course = Courses::ReadCourse(shell::CompanyConnection(), refID);
    if (!course) {
        ui::MsgBox(QStringLiteral("Specified course could not be opened."), ui::MsgExclamation);
        return false;
    }
    txtCourseName->setText(course->name);
    txtDuration->setText(QString::number(course->durationMonths));
    // A course stored without one shows none, and the save asks for it.
    if (!shell::SelectByItemData(cboUniversity, course->universityId))
        cboUniversity->setCurrentIndex(-1);
    if (!shell::SelectByItemData(cboCourseCategory, course->categoryId))
        cboCourseCategory->setCurrentIndex(-1);

    // Keeps rowColChange quiet until the method ends; otherwise the numbering set up in
    // connectEditors could write row positions over the stored serial numbers.
    const QSignalBlocker quietSubjects(msg);
    // Three subjects make five rows: the heading, rows 1 to 3, and an empty row 4 to type into,
    // which checkSubjectRows leaves out.
    msg->setRows(int(course->subjects.size()) + 2);
    for (int i = 0; i < course->subjects.size(); ++i) {
        const Courses::CourseSubjectRow &subject = course->subjects.at(i);
        const int row = i + 1;
        msg->setTextMatrix(row, ColSlNo, QString::number(subject.slNo));
        msg->setTextMatrix(row, ColSemester, subject.semester);
        msg->setTextMatrix(row, ColCode, subject.subjectCode);
        msg->setTextMatrix(row, ColSubjectName, subject.subjectName);
        msg->setTextMatrix(row, ColMonths, numberText(subject.durationMonths));
        msg->setTextMatrix(row, ColHours, numberText(subject.durationHours));
        msg->setTextMatrix(row, ColPeriod, numberText(subject.period));
        msg->setTextMatrix(row, ColSemesterId, QString::number(subject.semesterId));
        msg->setRowData(row, subject.subjectId);
    }
    const QSignalBlocker quietDocuments(msgDocument);
    msgDocument->setRows(int(course->documents.size()) + 2);
    for (int i = 0; i < course->documents.size(); ++i) {
        const Courses::CourseDocumentRow &document = course->documents.at(i);
        const int row = i + 1;
        msgDocument->setTextMatrix(row, ColDocSlNo, QString::number(document.slNo));
        msgDocument->setTextMatrix(row, ColDocument, document.document);
        // The count is kept as text in the record's remarks, and saveEntry writes it back the same
        // way.
        msgDocument->setTextMatrix(row, ColCount, document.remarks);
        msgDocument->setRowData(row, document.documentId);
    }
    return true;
}

void frmCourse::loaded()
{
    if (txtCourseName->isEnabled())
        txtCourseName->setFocus();
}

bool frmCourse::validate()
{
    // Always returns false, so a check can show its message, move the focus and end validate in
    // one statement. A disabled field can't take the focus and is passed over.
    const auto refuse = [](const QString &message, QWidget *field) {
        ui::MsgBox(message, ui::MsgInformation);
        if (field->isEnabled())
            field->setFocus();
        return false;
    };
    // Only the test trims; saveEntry hands the name on just as it was typed.
    if (txtCourseName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Please enter a course name."), txtCourseName);
    if (cboCourseCategory->currentIndex() < 0)
        return refuse(QStringLiteral("Please select a CourseCategory."), cboCourseCategory);
    if (txtDuration->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Please enter a Duration."), txtDuration);
    if (cboUniversity->currentIndex() < 0)
        return refuse(QStringLiteral("Please select a university."), cboUniversity);
    // Comes last, once the fields above the tabs are in order. The documents grid isn't checked,
    // since saveEntry passes over its rows without a document.
    return checkSubjectRows();
}

// Every row but the last, which is the one left to type into.
bool frmCourse::checkSubjectRows()
{
    // With 4 rows this looks at 1 and 2. A row with a subject needs a semester id above 0; a row
    // without one must have no number, semester or code. A completely blank row passes, and so
    // does one with nothing but durations.
    for (int row = 1; row < msg->rows() - 1; ++row) {
        if (msg->rowData(row) > 0) {
            if (shell::NumberIn(msg->textMatrix(row, ColSemesterId)) <= 0) {
                refuseSubjectRow(row, QStringLiteral("Please choose the semester properly."));
                return false;
            }
        } else if (!msg->textMatrix(row, ColSlNo).isEmpty() || !msg->textMatrix(row, ColSemester).isEmpty()
                   || !msg->textMatrix(row, ColCode).isEmpty()) {
            refuseSubjectRow(row,
                             QStringLiteral("Some of the details seems to be invalid. Please correct the "
                                            "details and try again."));
            return false;
        }
    }
    return true;
}

void frmCourse::refuseSubjectRow(int row, const QString &message)
{
    ui::MsgBox(message, ui::MsgInformation);
    // The subjects tab comes to the front first, as the user may be on the documents tab. Both
    // refusals end on the semester cell, whichever detail was wrong.
    SSTab1->setCurrentIndex(0);
    msg->setRowCol(row, ColSemester);
    m_subjectEditing->openEditor();
}

void frmCourse::saveEntry(db::Transaction &transaction)
{
    // The length is stored in whole months, so 12.4 typed into the box becomes 12.
    Courses::CourseRecord record{.id = RecordId(),
                                 .name = txtCourseName->text(),
                                 .universityId = cboUniversity->currentData().toLongLong(),
                                 .categoryId = cboCourseCategory->currentData().toLongLong(),
                                 .durationMonths = qRound(shell::NumberIn(txtDuration->text()))};
    // Only the rows that name a subject or a document are stored; a row carrying durations
    // alone is passed over.
    for (int row = 1; row < msg->rows(); ++row) {
        if (msg->rowData(row) < 1)
            continue;
        // The code and name on screen aren't handed on; the subject goes by the id in the row
        // data, and the semester by both its text and its id.
        record.subjects.append({.slNo = qRound(shell::NumberIn(msg->textMatrix(row, ColSlNo))),
                                .semester = msg->textMatrix(row, ColSemester),
                                .subjectId = msg->rowData(row),
                                .durationMonths = shell::NumberIn(msg->textMatrix(row, ColMonths)),
                                .durationHours = shell::NumberIn(msg->textMatrix(row, ColHours)),
                                .period = shell::NumberIn(msg->textMatrix(row, ColPeriod)),
                                .semesterId = qint64(shell::NumberIn(msg->textMatrix(row, ColSemesterId)))});
    }
    // Runs to the very last row, so a document chosen in the row left to type into is stored as
    // well.
    for (int row = 1; row < msgDocument->rows(); ++row) {
        if (msgDocument->rowData(row) < 1)
            continue;
        record.documents.append({.slNo = qRound(shell::NumberIn(msgDocument->textMatrix(row, ColDocSlNo))),
                                 .documentId = msgDocument->rowData(row),
                                 .remarks = msgDocument->textMatrix(row, ColCount)});
    }
    // Works inside the transaction it is given and neither commits nor rolls back here. The id
    // that comes back is passed on with the name as the saved record.
    const qint64 id = Courses::SaveCourse(transaction, record);
    setSavedRecord({id, record.name});
}

QWidget *frmCourse::keyField() const
{
    return msg;
}

void registerCourseWindow()
{
    // Registers a factory only; no window is built until it is called, and each call makes a new
    // one without a parent.
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowCourse), [] { return new frmCourse; });
}

} // namespace tavrin::students
