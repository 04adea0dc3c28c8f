#include "frmExamTemplate.h"

#include "ExamTemplates.h"

#include "fees/FeeVoucherType.h"
#include "students/Courses.h"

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
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/ScreenHelpers.h"
#include "vouchertypes/CostCentres.h"

#include <QAbstractItemView>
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
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace tavrin::academics {

using fees::TakeVoucherType;
using shell::Named;

namespace {

const QString GridHeading = QStringLiteral("SlNo|<SubjectName|<ExamDate|<ExamTime|<ExamType|<PassMark|<MaximumMark");
// Per cent of the grid's width.
const QList<int> ColumnWidths{5, 15, 15, 15, 15, 15, 15};
constexpr int MinimumRowHeight = 20;
// The subject editor's colour, as the options store colours.
const QString SubjectEditorColour = QStringLiteral("12632319");

const QString DateFormat = QStringLiteral("dd-MMM-yyyy");
const QString TimeFormat = QStringLiteral("HH:mm");

const QString NotLoaded = QStringLiteral("Exam Details could not be loaded");
const QString CostCentreRefused = QStringLiteral("You may not have permission to use this cost centre.");
const QString InvalidCourse = QStringLiteral("Invalid Course Details.");
const QString InvalidCourseAgain = QStringLiteral("Invalid course Details.");
const QString NotInList = QStringLiteral("Select from the list");
const QString DeleteQuestion = QStringLiteral("Are you sure to delete this exam template?");

// A time cell reads as the picker writes it ("07:05") or as typed ("7:5").
QTime timeOfText(const QString &text)
{
    for (const QString &format : {QStringLiteral("H:m"), QStringLiteral("H:m:s")}) {
        const QTime time = QTime::fromString(text.trimmed(), format);
        if (time.isValid())
            return time;
    }
    return {};
}

QDate dateOfText(const QString &text)
{
    return QLocale::c().toDate(text.trimmed(), DateFormat);
}

QString markText(double mark)
{
    return QString::number(mark, 'g', 15);
}

bool isLeavingKey(const QKeyEvent *key)
{
    const bool alt = key->modifiers().testFlag(Qt::AltModifier);
    return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab
        || (!alt
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Up
                || key->key() == Qt::Key_Down));
}

// The focus that leaves a box by the user's hand: Tab, a click elsewhere. A message box or
// another window taking the focus for a moment is not leaving it.
bool leftByUser(const QEvent *event)
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason;
}

} // namespace

frmExamTemplate::frmExamTemplate(QWidget *parent)
    : RecordWindow(Options{.escCloses = true}, parent, Qt::Window)
    , txtVchNo(Named(new QLineEdit(this), "txtVchNo"))
    , dtpVchDate(Named(new ui::DateBox(this), "dtpVchDate"))
    , txtETName(Named(new QLineEdit(this), "txtETName"))
    , cboClass(Named(new QComboBox(this), "cboClass"))
    , cboSemester(Named(new QComboBox(this), "cboSemester"))
    , cboCostCentre(Named(new QComboBox(this), "cboCostCentre"))
    , msg(Named(new ui::FlexGrid(this), "msg"))
    , cboSubject(Named(new QComboBox(msg->viewport()), "cboSubject"))
    , DTPFloatDate(Named(new ui::DateBox(msg->viewport()), "DTPFloatDate"))
    , DTPFloatTime(Named(new QTimeEdit(msg->viewport()), "DTPFloatTime"))
    , txtFloat(Named(new QLineEdit(msg->viewport()), "txtFloat"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save [F5]")))
    , cmdcancel(shell::NamedButton(this, "cmdcancel", QStringLiteral("Cancel [F7]")))
    , CmdOptions(shell::NamedButton(this, "CmdOptions", QStringLiteral("&Options")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , cmdREfresh(shell::NamedButton(this, "cmdREfresh", QStringLiteral("Refresh [F8]")))
{
    setObjectName(QString::fromLatin1(shell::WindowExamTemplate));
    m_settings.VchTypeID = ExamTemplates::ExamTemplateKind;
    m_settings.ParentID = ExamTemplates::ExamTemplateKind;
    buildControls();
    shell::StyleForm(this);
    connectGrid();
    // After the form's own filter: Enter in the name goes into the grid, F3 opens the masters.
    for (QWidget *field : std::initializer_list<QWidget *>{txtETName, cboClass})
        field->installEventFilter(this);
}

// ---- Building --------------------------------------------------------------------------------

void frmExamTemplate::buildControls()
{
    setWindowTitle(QStringLiteral("Exam Template"));
    dtpVchDate->setCalendarPopup(true);
    shell::InstallNumericFilter(txtVchNo, true);
    txtVchNo->setMaxLength(9);
    cboClass->setEditable(true);
    cboClass->setInsertPolicy(QComboBox::NoInsert);

    // The floating editors of the grid.
    cboSubject->setEditable(true);
    cboSubject->setInsertPolicy(QComboBox::NoInsert);
    // The name typed is matched whole against the list (below), not completed as typed.
    cboSubject->setCompleter(nullptr);
    {
        QPalette palette = cboSubject->palette();
        palette.setColor(QPalette::Base, shell::ColorFromNumber(SubjectEditorColour));
        cboSubject->setPalette(palette);
    }
    DTPFloatDate->setLocale(QLocale::c());
    DTPFloatDate->setDisplayFormat(DateFormat);
    DTPFloatDate->setCalendarPopup(true);
    DTPFloatTime->setDisplayFormat(TimeFormat);
    DTPFloatTime->setTime(QTime(9, 0));
    // Enter on a date or time cell keeps what its picker shows: the working date, the time
    // last left, 09:00 the first time.
    ui::WriteShownValue(DTPFloatDate);
    ui::WriteShownValue(DTPFloatTime);
    txtFloat->setMaxLength(50);
    for (QWidget *editor : std::initializer_list<QWidget *>{cboSubject, DTPFloatDate, DTPFloatTime, txtFloat})
        editor->hide();

    auto *left = new QFormLayout;
    Named(shell::AddFormRow(left, QStringLiteral("Template No:"), txtVchNo), "lblVchNo");
    Named(shell::AddFormRow(left, QStringLiteral("Template Date:"), dtpVchDate), "lblVchDate");
    Named(shell::AddFormRow(left, QStringLiteral("Exam Template Name:"), txtETName), "lblETName");
    auto *right = new QFormLayout;
    Named(shell::AddFormRow(right, QStringLiteral("Class:"), cboClass), "lblClass");
    Named(shell::AddFormRow(right, QStringLiteral("Semester:"), cboSemester), "lblSemester");
    Named(shell::AddFormRow(right, QStringLiteral("C&ost Centre:"), cboCostCentre), "lblCostCentre");
    auto *fields = new QGridLayout;
    fields->addLayout(left, 0, 0);
    fields->addLayout(right, 0, 1);
    // The lists on the right take names as long as the fields on the left.
    fields->setColumnStretch(0, 1);
    fields->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {cmdSave, cmdcancel, cmdREfresh, CmdOptions, cmdClose})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(msg, 1);
    layout->addLayout(buttons);
    resize(shell::TwipsToPixels(12000), shell::TwipsToPixels(7500));
    msg->verticalHeader()->setMinimumSectionSize(MinimumRowHeight);

    shell::SetTabOrder({txtVchNo, dtpVchDate, txtETName, cboClass, cboSemester, cboCostCentre, msg, cmdSave, cmdcancel,
                        cmdREfresh, CmdOptions, cmdClose});

    setSaveButton(cmdSave);
    connect(cmdcancel, &QPushButton::clicked, this, &frmExamTemplate::cmdcancel_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Refresh does nothing.
    connect(CmdOptions, &QPushButton::clicked, this,
            [this] { shell::RunUserAction([this] { fees::OpenVoucherTypeOptions(m_settings.VchTypeID); }); });

    // Choosing, by the user or by the window, runs the choice's handling; the window chooses
    // quietly where it runs it itself.
    connect(cboClass, &QComboBox::currentIndexChanged, this, [this] { courseChosen(); });
    connect(cboSemester, &QComboBox::currentIndexChanged, this, [this] { semesterChosen(); });
}

void frmExamTemplate::connectGrid()
{
    // Before the editors are bound, so that it runs before the cell's editor opens: the cell
    // entered takes its number, the text editor its length, and an empty time cell the time
    // last left in its column.
    connect(msg, &ui::FlexGrid::rowColChange, this, [this] {
        const int row = msg->row();
        const int col = msg->col();
        if (row < 1)
            return;
        msg->setTextMatrix(row, ColSlNo, QString::number(row));
        txtFloat->setMaxLength(col == ColPassMark || col == ColMaximumMark ? 9 : 50);
        if (col != ColExamTime)
            return;
        // Moving straight from one time cell to another leaves the first only after this.
        if (DTPFloatTime->isVisible())
            m_lastTime = DTPFloatTime->time().toString(TimeFormat);
        if (!timeOfText(msg->textMatrix(row, col)).isValid() && !m_lastTime.isEmpty())
            msg->setTextMatrix(row, col, m_lastTime);
    });
    setSubjectsEditable(true);
    resetGrid();

    connect(txtFloat, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int col = msg->col();
        if (msg->row() >= 1 && col >= ColExamType && col <= ColMaximumMark)
            msg->setTextMatrix(msg->row(), col, text);
    });
    connect(DTPFloatTime, &QTimeEdit::timeChanged, this, [this](const QTime &time) {
        if (DTPFloatTime->isVisible() && msg->row() >= 1 && msg->col() == ColExamTime)
            msg->setTextMatrix(msg->row(), ColExamTime, time.toString(TimeFormat));
    });
    connect(cboSubject, &QComboBox::activated, this, &frmExamTemplate::subjectPicked);
    // A name typed is the subject of the list it names, whatever its case; any other text names
    // none, and leaving the editor with it is refused.
    connect(cboSubject->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        m_subjectListOpened = false;
        if (!cboSubject->isVisible() || msg->row() < 1 || msg->col() != ColSubjectName)
            return;
        const int listed = text.trimmed().isEmpty() ? -1 : cboSubject->findText(text, Qt::MatchFixedString);
        msg->setRowData(msg->row(), listed >= 0 ? cboSubject->itemData(listed).toLongLong() : 0);
    });
    DTPFloatTime->installEventFilter(this);
    msg->installEventFilter(this);
    msg->viewport()->installEventFilter(this);
}

void frmExamTemplate::setSubjectsEditable(bool editable)
{
    if (m_editing && editable == m_subjectsEditable)
        return;
    if (m_editing) {
        m_editing->cancelEditor();
        delete m_editing;
    }
    m_subjectsEditable = editable;
    cboSubject->setEnabled(editable);
    m_editing = new ui::FormHelper(
        msg, {nullptr, editable ? cboSubject : nullptr, DTPFloatDate, DTPFloatTime, txtFloat, txtFloat, txtFloat},
        this);
    // A new template's rows may run on past the subjects of the plan.
    m_editing->setAddRowAtEnd(editable);
    // Ahead of the helper's filter, so that a subject not in the list is refused before the
    // helper writes it into the cell and moves on.
    cboSubject->removeEventFilter(this);
    cboSubject->installEventFilter(this);
}

void frmExamTemplate::resetGrid()
{
    if (m_editing)
        m_editing->cancelEditor();
    ui::ResetEntryGrid(*msg, GridHeading, ColumnWidths);
}

// ---- Opening -----------------------------------------------------------------------------------

bool frmExamTemplate::loadVoucher(const VoucherLoad &request)
{
    try {
        return openVoucherType(request);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return false;
    }
}

bool frmExamTemplate::openVoucherType(const VoucherLoad &request)
{
    db::Connection &company = shell::CompanyConnection();
    m_loadedDescription.clear();
    const QString rightsKey = TakeVoucherType(company, request, m_settings);
    if (m_settings.ParentID <= 0)
        m_settings.ParentID = ExamTemplates::ExamTemplateKind;
    if (!openForVoucherType(m_settings.VchType, rightsKey, dtpVchDate))
        return false;
    // An exam date cell with no date of its own opens on the working date.
    DTPFloatDate->setDate(shell::globalSettings().WorkingDate);
    fillLists();
    if (!request.editMode)
        return RecordWindow::LoadWindow(0, false);
    m_costCentreRefused = false;
    RecordWindow::LoadWindow(request.refID, true);
    return !m_costCentreRefused;
}

void frmExamTemplate::fillLists()
{
    db::Connection &company = shell::CompanyConnection();
    {
        const QSignalBlocker quiet(cboSubject);
        cboSubject->clear();
        for (const shell::PickEntry &subject : ExamTemplates::SubjectList(company))
            cboSubject->addItem(subject.text, subject.id);
    }
    {
        const QSignalBlocker quiet(cboClass);
        cboClass->clear();
        for (const shell::PickEntry &course : students::Courses::CourseList(company))
            cboClass->addItem(course.text, course.id);
        cboClass->setCurrentIndex(-1);
    }
    // Only the voucher type's own cost centres, where it names them.
    const vouchertypes::CostCentres::CostCentreChoice choice{.only = m_settings.PrimaryCCIDs};
    const QSignalBlocker quiet(cboCostCentre);
    cboCostCentre->clear();
    for (const shell::PickEntry &centre : vouchertypes::CostCentres::CostCentreList(company, choice))
        cboCostCentre->addItem(centre.text, centre.id);
    cboCostCentre->setCurrentIndex(cboCostCentre->count() > 0 ? 0 : -1);
}

void frmExamTemplate::clearEntry()
{
    m_settings.EditMode = false;
    setSubjectsEditable(true);
    resetGrid();
    m_loadedDescription.clear();
    txtVchNo->setText(QString::number(ExamTemplates::ProposedNumber(shell::CompanyConnection(), m_settings.VchTypeID)));
    txtETName->clear();
    dtpVchDate->setDate(shell::globalSettings().WorkingDate);
    {
        const QSignalBlocker quiet(cboSubject);
        cboSubject->setCurrentIndex(cboSubject->count() > 0 ? 0 : -1);
    }
    {
        const QSignalBlocker quiet(cboClass);
        cboClass->setCurrentIndex(cboClass->count() > 0 ? 0 : -1);
    }
    courseChosen();
}

bool frmExamTemplate::loadEntry(qint64 refID)
{
    db::Connection &company = shell::CompanyConnection();
    m_settings.EditMode = true;
    m_loadedDescription.clear();
    // Nothing of an earlier template stays: a template that is not there leaves an empty window.
    txtVchNo->clear();
    txtETName->clear();
    {
        const QSignalBlocker quiet(cboClass);
        cboClass->setCurrentIndex(-1);
        cboClass->setEditText(QString());
    }
    {
        const QSignalBlocker quiet(cboSemester);
        cboSemester->clear();
    }
    setSubjectsEditable(true);
    resetGrid();

    const std::optional<ExamTemplates::StoredTemplate> stored = ExamTemplates::ReadTemplate(company, refID);
    if (!stored) {
        ui::MsgBox(NotLoaded, ui::MsgInformation);
        return false;
    }
    txtVchNo->setText(QString::number(stored->vchNo));
    txtETName->setText(stored->name);
    if (stored->vchDate.isValid())
        dtpVchDate->setDate(stored->vchDate);
    {
        const QSignalBlocker quiet(cboClass);
        if (!shell::SelectByItemData(cboClass, stored->courseId))
            cboClass->setCurrentIndex(-1);
    }
    courseChosen();
    {
        const QSignalBlocker quiet(cboSemester);
        if (!shell::SelectByItemData(cboSemester, stored->semesterId))
            cboSemester->setCurrentIndex(-1);
    }
    semesterChosen();
    {
        const QSignalBlocker quiet(cboCostCentre);
        if (!shell::SelectByItemData(cboCostCentre, stored->ccId)) {
            ui::MsgBox(CostCentreRefused, ui::MsgInformation);
            m_costCentreRefused = true;
            return false;
        }
    }

    // A stored template keeps its subjects: only their details change.
    setSubjectsEditable(false);
    resetGrid();
    {
        const QSignalBlocker quiet(msg);
        msg->setRows(int(stored->subjects.size()) + 2);
        for (int i = 0; i < stored->subjects.size(); ++i) {
            const ExamTemplates::StoredSubject &subject = stored->subjects.at(i);
            const int row = i + 1;
            msg->setRowData(row, subject.row.subjectId);
            msg->setTextMatrix(row, ColSlNo, QString::number(row));
            msg->setTextMatrix(row, ColSubjectName, subject.subjectName);
            msg->setTextMatrix(row, ColExamDate, shell::DateText(subject.row.examDate));
            msg->setTextMatrix(row, ColExamTime, subject.row.examTime);
            msg->setTextMatrix(row, ColExamType, subject.row.examType);
            msg->setTextMatrix(row, ColPassMark, markText(subject.row.passMark));
            msg->setTextMatrix(row, ColMaximumMark, markText(subject.row.maximumMark));
        }
        msg->setRowData(msg->rows() - 1, 0);
    }
    if (!stored->subjects.isEmpty() && stored->subjects.first().row.examDate.isValid())
        DTPFloatDate->setDate(stored->subjects.first().row.examDate);
    m_loadedDescription = description();
    return true;
}

void frmExamTemplate::loaded()
{
    focusCourse();
}

void frmExamTemplate::focusCourse()
{
    if (shell::CanTakeFocus(cboClass))
        cboClass->setFocus();
}

// ---- Course, semester and subjects -------------------------------------------------------------

qint64 frmExamTemplate::chosenCourse() const
{
    const int index = cboClass->currentIndex();
    if (index < 0 || cboClass->currentText().compare(cboClass->itemText(index), Qt::CaseInsensitive) != 0)
        return 0;
    return cboClass->itemData(index).toLongLong();
}

// Every semester any course plans, whatever the course chosen; the first is chosen, which
// lists the course's subjects of it.
void frmExamTemplate::courseChosen()
{
    shell::RunUserAction([this] {
        const QSignalBlocker quiet(cboSemester);
        cboSemester->clear();
        for (const shell::PickEntry &semester : ExamTemplates::PlannedSemesters(shell::CompanyConnection()))
            cboSemester->addItem(semester.text, semester.id);
        cboSemester->setCurrentIndex(cboSemester->count() > 0 ? 0 : -1);
    });
    semesterChosen();
}

// The grid becomes the course's subjects of the semester, by priority, and one empty row.
void frmExamTemplate::semesterChosen()
{
    const qint64 courseId = chosenCourse();
    if (courseId <= 0 || cboSemester->currentIndex() < 0)
        return;
    const qint64 semesterId = shell::ChosenId(cboSemester);
    shell::RunUserAction([this, courseId, semesterId] {
        const QList<shell::PickEntry> subjects = ExamTemplates::CourseSubjects(shell::CompanyConnection(), courseId,
                                                                               semesterId);
        resetGrid();
        const QSignalBlocker quiet(msg);
        msg->setRows(int(subjects.size()) + 2);
        for (int i = 0; i < subjects.size(); ++i) {
            const int row = i + 1;
            msg->setTextMatrix(row, ColSlNo, QString::number(row));
            msg->setTextMatrix(row, ColSubjectName, subjects.at(i).text);
            msg->setRowData(row, subjects.at(i).id);
        }
        msg->setRowData(msg->rows() - 1, 0);
    });
}

// Only a subject picked from the dropped list names the row's subject: the combo also
// reports a typed name that matches an item as chosen when it is left.
void frmExamTemplate::subjectPicked(int index)
{
    const int row = msg->row();
    if (!m_subjectListOpened || !cboSubject->isVisible() || row < 1 || msg->col() != ColSubjectName || index < 0)
        return;
    msg->setRowData(row, cboSubject->itemData(index).toLongLong());
    msg->setTextMatrix(row, ColSubjectName, cboSubject->itemText(index));
}

void frmExamTemplate::enterGrid()
{
    if (msg->rows() < 2)
        return;
    msg->setFocus();
    msg->setRowCol(1, ColSubjectName);
    m_editing->openEditor();
}

// ---- Keys --------------------------------------------------------------------------------------

bool frmExamTemplate::eventFilter(QObject *watched, QEvent *event)
{
    const auto *key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
    const bool f3 = key && key->key() == Qt::Key_F3 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (watched == cboSubject) {
        // The list dropping open takes the focus into it: the cell is not left.
        if (event->type() == QEvent::FocusOut && cboSubject->view()->isVisible()) {
            m_subjectListOpened = true;
            return true;
        }
        if (event->type() == QEvent::Show)
            m_subjectListOpened = false;
        if (f3) {
            openSubjectWindow();
            return true;
        }
        return subjectLeft(event);
    }
    if (watched == cboClass) {
        if (f3) {
            openCourseWindow();
            return true;
        }
        return courseLeft(event);
    }
    if (watched == txtETName && key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        enterGrid();
        return true;
    }
    if (watched == DTPFloatTime && event->type() == QEvent::Hide) {
        m_lastTime = DTPFloatTime->time().toString(TimeFormat);
        return false;
    }
    if (watched == msg && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            enterGrid();
        return false;
    }
    if (watched == msg->viewport() && event->type() == QEvent::Resize)
        ui::SetColumnShares(*msg, ColumnWidths);
    return RecordWindow::eventFilter(watched, event);
}

// Leaving the course box with a text its list does not hold keeps the user there. A box left
// empty chooses no course, which the save refuses.
bool frmExamTemplate::courseLeft(QEvent *event)
{
    if (event->type() == QEvent::FocusOut && leftByUser(event) && !cboClass->currentText().trimmed().isEmpty())
        ui::ValidateComboText(cboClass, NotInList);
    return false;
}

// Leaving the subject editor with a name the list does not hold keeps the user there; an
// empty one may be left, and the row then names no subject.
bool frmExamTemplate::subjectLeft(QEvent *event)
{
    if (!cboSubject->isVisible())
        return false;
    if (event->type() == QEvent::KeyPress) {
        if (!isLeavingKey(static_cast<QKeyEvent *>(event)))
            return false;
    } else if (event->type() != QEvent::FocusOut || !leftByUser(event)) {
        return false;
    }
    if (cboSubject->currentText().trimmed().isEmpty())
        return false;
    return !ui::ValidateComboText(cboSubject, NotInList);
}

void frmExamTemplate::openCourseWindow()
{
    const QString name = QString::fromLatin1(shell::WindowCourse);
    if (!shell::MainWindow() || !shell::hasRecordWindow(name)) {
        ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
        return;
    }
    shell::RunUserAction([&] {
        shell::OpenRecordWindow(*shell::MainWindow(),
                                {.className = name, .make = shell::recordWindowFactory(name), .handBack = cboClass});
    });
}

void frmExamTemplate::openSubjectWindow()
{
    const QString name = QString::fromLatin1(shell::WindowSubject);
    if (!shell::MainWindow() || !shell::hasRecordWindow(name)) {
        ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
        return;
    }
    // The row that asked gets the subject, whatever the grid has done meanwhile.
    const int row = msg->row();
    const QPointer<frmExamTemplate> self(this);
    shell::RunUserAction([&] {
        shell::OpenRecordWindow(*shell::MainWindow(),
                                {.className = name,
                                 .make = shell::recordWindowFactory(name),
                                 .handBack = shell::HandBack([self, row](const shell::NewRecord &subject) {
                                     if (self)
                                         self->takeNewSubject(row, subject.id);
                                 })});
    });
}

// The subject window hands back its code; the editor lists names. The new subject joins the
// list, chosen, and the row that asked takes it as picking it there would.
void frmExamTemplate::takeNewSubject(int row, qint64 subjectId)
{
    shell::RunUserAction([&] {
        const QString name = ExamTemplates::SubjectName(shell::CompanyConnection(), subjectId);
        {
            const QSignalBlocker quiet(cboSubject);
            cboSubject->addItem(name, subjectId);
            cboSubject->setCurrentIndex(cboSubject->count() - 1);
        }
        if (row < 1 || row >= msg->rows() || !m_subjectsEditable)
            return;
        msg->setRowData(row, subjectId);
        msg->setTextMatrix(row, ColSubjectName, name);
        msg->setFocus();
        msg->setRowCol(row, ColSubjectName);
        m_editing->openEditor();
    });
}

// ---- Saving ------------------------------------------------------------------------------------

bool frmExamTemplate::maySave()
{
    // A template asked for in edit mode and not found is saved anew, under the edit right.
    return shell::CheckRight(EditMode() ? shell::RightUpdate : shell::RightCreate,
                             shell::VoucherTypeRightsKey(m_settings.VchTypeID));
}

bool frmExamTemplate::validate()
{
    m_deleting = false;
    // What the open editor holds is part of its row.
    m_editing->closeEditor();
    // A subject typed and not in the list is refused as leaving the editor refuses it, never
    // dropped from the template unseen.
    for (int row = 1; row < msg->rows(); ++row) {
        if (msg->rowData(row) > 0 || msg->textMatrix(row, ColSubjectName).trimmed().isEmpty())
            continue;
        ui::MsgBox(NotInList, ui::MsgExclamation);
        msg->setFocus();
        msg->setRowCol(row, ColSubjectName);
        m_editing->openEditor();
        return false;
    }
    const auto refuse = [](const QString &text, QWidget *focus) {
        ui::MsgBox(text, ui::MsgInformation);
        if (focus && shell::CanTakeFocus(focus))
            focus->setFocus();
        return false;
    };
    if (shell::NumberIn(txtVchNo->text()) <= 0)
        return refuse(QStringLiteral("Please enter valid template number."), txtVchNo);
    if (chosenCourse() <= 0)
        return refuse(QStringLiteral("Please select course correctly"), cboClass);
    if (txtETName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Please Enter ExamTemplate Name ."), txtETName);
    if (cboCostCentre->currentIndex() < 0)
        return refuse(QStringLiteral("Please select a cost centre."), cboCostCentre);
    bool anySubject = false;
    for (int row = 1; row < msg->rows() && !anySubject; ++row)
        anySubject = msg->rowData(row) > 0 && !msg->textMatrix(row, ColSubjectName).trimmed().isEmpty();
    if (!anySubject) {
        refuse(QStringLiteral("Please enter subjects  details"), nullptr);
        if (msg->rows() >= 2)
            msg->setRowCol(1, ColSubjectName);
        return false;
    }
    return true;
}

void frmExamTemplate::saveEntry(db::Transaction &transaction)
{
    ExamTemplates::TemplateRecord record{.vchId = RecordId(),
                                         .vchNo = qint64(shell::NumberIn(txtVchNo->text())),
                                         .vchDate = dtpVchDate->date(),
                                         .name = txtETName->text(),
                                         .courseId = chosenCourse(),
                                         .semesterId = shell::ChosenId(cboSemester),
                                         .ccId = shell::ChosenId(cboCostCentre),
                                         .vchTypeId = m_settings.VchTypeID};
    for (int row = 1; row < msg->rows(); ++row) {
        if (msg->rowData(row) <= 0 || msg->textMatrix(row, ColSubjectName).trimmed().isEmpty())
            continue;
        const QTime time = timeOfText(msg->textMatrix(row, ColExamTime));
        record.subjects.append({.subjectId = msg->rowData(row),
                                .examDate = dateOfText(msg->textMatrix(row, ColExamDate)),
                                .examTime = time.isValid() ? time.toString(TimeFormat) : QString(),
                                .examType = msg->textMatrix(row, ColExamType),
                                .passMark = shell::NumberIn(msg->textMatrix(row, ColPassMark)),
                                .maximumMark = shell::NumberIn(msg->textMatrix(row, ColMaximumMark))});
    }
    const qint64 vchId = ExamTemplates::SaveTemplate(transaction, record);
    // What a caller waiting for a template (the mark list's template box) receives.
    setSavedRecord({vchId, record.name});
}

QString frmExamTemplate::description() const
{
    const auto chosen = [](const QComboBox *box) { return box->currentIndex() >= 0 ? box->currentText() : QString(); };
    return QStringLiteral("Vchno ") + txtVchNo->text() + QStringLiteral(" Date ") + shell::DateText(dtpVchDate->date())
        + QStringLiteral(" Class ") + cboClass->currentText() + QStringLiteral(" Semeter ") + chosen(cboSemester)
        + QStringLiteral(" Template ") + txtETName->text() + QStringLiteral(" CostCentre ") + chosen(cboCostCentre);
}

void frmExamTemplate::auditSave(db::Transaction &transaction, bool)
{
    const QString number = txtVchNo->text();
    if (!EditMode())
        shell::InsertUserLog(transaction.connection(), shell::UserLogNew,
                             QStringLiteral("Created ExamTemplate ") + number, {}, description());
    else
        shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate,
                             QStringLiteral("Edited ExamTemplate ") + number, m_loadedDescription, description());
}

void frmExamTemplate::afterSave(bool)
{
    m_loadedDescription.clear();
    // An edit, and a template made for a caller, are done; a new one starts the next.
    if (EditMode() || HandsBack()) {
        close();
        return;
    }
    startNewEntry();
    focusCourse();
}

void frmExamTemplate::showSaveError(const std::exception &error)
{
    const bool deleting = m_deleting;
    m_deleting = false;
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    if (deleting || (dbError && dbError->kind() == db::ErrorKind::ReadOnly)) {
        RecordWindow::showSaveError(error);
        return;
    }
    ui::MsgBox(shell::ErrorText(error) + u'\n' + InvalidCourse, ui::MsgCritical);
    if (dbError && dbError->kind() == db::ErrorKind::UniqueViolation)
        ui::MsgBox(InvalidCourseAgain, ui::MsgCritical);
}

QWidget *frmExamTemplate::keyField() const
{
    return txtVchNo;
}

// ---- Deleting ----------------------------------------------------------------------------------

void frmExamTemplate::cmdcancel_Click()
{
    if (ui::MsgBox(DeleteQuestion, ui::MsgYesNo | ui::MsgQuestion) != ui::MsgResult::Yes)
        return;
    DeleteEntry();
}

void frmExamTemplate::deleteEntry(db::Transaction &transaction)
{
    m_deleting = true;
    ExamTemplates::DeleteTemplate(transaction, RecordId());
}

void frmExamTemplate::auditDelete(db::Transaction &transaction)
{
    shell::InsertUserLog(transaction.connection(), shell::UserLogDelete,
                         QStringLiteral("Deleted ExamTemplate ") + txtVchNo->text(), m_loadedDescription,
                         description());
}

// ---- Registration ------------------------------------------------------------------------------

void registerExamTemplateWindow()
{
    shell::registerRecordWindow(
        QString::fromLatin1(shell::WindowExamTemplate), [] { return new frmExamTemplate; },
        shell::WindowInstance::Shared);
}

} // namespace tavrin::academics
