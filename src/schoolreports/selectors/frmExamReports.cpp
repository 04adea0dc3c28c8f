/*
 * Lets the user pick one of three exam reports in a tree, fills the boxes that report needs and
 * sends the choices to the shared report display. loadReport builds the tree and sets the period;
 * a change of node reaches trvMain_NodeClick, which shows, relabels and refills the boxes; Show
 * reaches runReport, which checks the same boxes and calls the display. The boxes change meaning
 * with the node, so trvMain_NodeClick and runReport must agree on what each one holds. A student
 * may also come from the pick list, through a shared record read when the student box gets the
 * focus.
 */
#include "frmExamReports.h"

#include "ExamReportLists.h"

#include "schoolreports/reportdisplay/frmReportDisplay.h"

#include "platform/ui/DateBox.h"
#include "platform/ui/Messages.h"
#include "shell/helpers/CheckTrees.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "students/StudentPickList.h"
#include "students/frmStudentSubWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin::schoolreports {

namespace {

const QString Caption = QStringLiteral("ExamReports");
const QString RightsKey = QStringLiteral("Exam Reports");
const QString RootKey = QStringLiteral("ExamReport");
// The node keys are stored in the tree items and compared in trvMain_NodeClick and runReport. The
// captions on screen are separate texts, so a caption can change without touching the branches.
const QString NodeClassWise = QStringLiteral("Class Wise");
const QString NodeStudentWise = QStringLiteral("Student Wise Mark List");
const QString NodeRanking = QStringLiteral("Class Wise Ranking");
const QString All = QStringLiteral("<All>");

// The box's entries, the first chosen; with withAll, "<All>" (id 0) then goes in front,
// leaving the first entry chosen.
void fill(QComboBox *combo, const QList<shell::PickEntry> &entries, bool withAll)
{
    // With three classes and withAll set, the box ends with four entries and index 1 chosen: the
    // insertion at 0 pushes the chosen class from 0 to 1.
    combo->clear();
    for (const shell::PickEntry &entry : entries)
        combo->addItem(entry.text, entry.id);
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
    if (withAll)
        combo->insertItem(0, All, qint64(0));
}

// The entry chosen in a box: -1 when nothing is, or when the text typed is none of its
// entries (the index then still names the entry chosen before).
int chosenIndex(const QComboBox *combo)
{
    const int index = combo->currentIndex();
    if (index < 0)
        return -1;
    // If "Class 5" is chosen and the user types over it, currentIndex() still points to "Class 5".
    // Comparing the texts keeps a report from running for an entry that is no longer on screen.
    if (combo->isEditable() && combo->currentText() != combo->itemText(index))
        return -1;
    return index;
}

// Gives 0 both for "<All>" and when nothing is chosen. The two can be told apart only with
// missing(), so runReport calls that first for the boxes it reads.
qint64 chosenId(const QComboBox *combo)
{
    const int index = chosenIndex(combo);
    return index < 0 ? 0 : combo->itemData(index).toLongLong();
}

// Reads the same index as chosenId, so the id and the name passed to a report come from one entry.
QString chosenText(const QComboBox *combo)
{
    const int index = chosenIndex(combo);
    return index < 0 ? QString() : combo->itemText(index);
}

// A box Show reads without an entry of its own chosen: said, and the box given the focus where
// the user can reach it.
bool missing(QComboBox *combo, const QString &message, bool moveFocus)
{
    if (chosenIndex(combo) >= 0)
        return false;
    ui::MsgBox(message, ui::MsgExclamation);
    if (moveFocus && combo->isEnabled() && combo->isVisible())
        combo->setFocus();
    return true;
}

} // namespace

// The controls are created with the window as parent, so Qt deletes them with it. They must all
// exist before buildControls() lays them out and connects them.
frmExamReports::frmExamReports(QWidget *parent)
    : shell::ReportWindow({.rightsKey = RightsKey,
                           .recentCaption = Caption,
                           .area = Area::Designed,
                           .designedWidthTwips = 8400,
                           .designedHeightTwips = 5400},
                          parent)
    , trvMain(shell::Named(new QTreeWidget(this), "trvMain"))
    , LBLfrom(shell::Named(new QLabel(QStringLiteral("&From:"), this), "LBLfrom"))
    , dtpFrom(shell::Named(new ui::DateBox(this), "dtpFrom"))
    , lblTO(shell::Named(new QLabel(QStringLiteral("&To:"), this), "lblTO"))
    , dtpTo(shell::Named(new ui::DateBox(this), "dtpTo"))
    , lblCourse(shell::Named(new QLabel(QStringLiteral("Course:"), this), "lblCourse"))
    , cboCourse(shell::Named(new QComboBox(this), "cboCourse"))
    , lblAdmissionNo(shell::Named(new QLabel(QStringLiteral("Student:"), this), "lblAdmissionNo"))
    , cboStudent(shell::Named(new QComboBox(this), "cboStudent"))
    , lblDivision(shell::Named(new QLabel(QStringLiteral("Exam Template:"), this), "lblDivision"))
    , cboDivision(shell::Named(new QComboBox(this), "cboDivision"))
    , cmdShow(shell::NamedButton(this, "cmdShow", QStringLiteral("&Show")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    setObjectName(QString::fromLatin1(shell::WindowExamReports));
    setWindowTitle(Caption);
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
}

void frmExamReports::buildControls()
{
    trvMain->setHeaderHidden(true);
    trvMain->setRootIsDecorated(true);
    for (QDateEdit *date : {dtpFrom, dtpTo}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    }
    LBLfrom->setBuddy(dtpFrom);
    lblTO->setBuddy(dtpTo);
    lblCourse->setBuddy(cboCourse);
    lblAdmissionNo->setBuddy(cboStudent);
    lblDivision->setBuddy(cboDivision);
    // Must come before the line edit of cboStudent is used below: a combo box has no line edit
    // until it is editable.
    for (QComboBox *combo : {cboCourse, cboStudent, cboDivision})
        combo->setEditable(true);
    // The student box is left out, as its keys go through studentBoxKey.
    shell::InstallComboTypeAhead(cboCourse);
    shell::InstallComboTypeAhead(cboDivision);

    auto *criteria = new QGridLayout;
    criteria->addWidget(LBLfrom, 0, 0);
    criteria->addWidget(dtpFrom, 0, 1);
    criteria->addWidget(lblTO, 1, 0);
    criteria->addWidget(dtpTo, 1, 1);
    criteria->addWidget(lblCourse, 2, 0);
    criteria->addWidget(cboCourse, 2, 1);
    criteria->addWidget(lblAdmissionNo, 3, 0);
    criteria->addWidget(cboStudent, 3, 1);
    criteria->addWidget(lblDivision, 4, 0);
    criteria->addWidget(cboDivision, 4, 1);
    criteria->setRowStretch(5, 1);

    // The criteria keep their half of the window while none is shown: the tree under the
    // user's pointer must not grow and shrink as the nodes are clicked.
    auto *criteriaArea = new QWidget(this);
    criteriaArea->setLayout(criteria);
    auto *body = new QHBoxLayout;
    body->addWidget(trvMain, 1);
    body->addWidget(criteriaArea, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdShow);
    buttons->addWidget(cmdClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // The signal also comes when the arrow keys move the current node, so each such move reads the
    // lists again. It passes null when the tree has no current node.
    connect(trvMain, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        shell::RunUserAction([&] { trvMain_NodeClick(node); }, ui::MsgExclamation);
    });
    connect(cmdShow, &QPushButton::clicked, this, [this] { cmdShow_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    setReportList(trvMain);

    for (QWidget *control : std::initializer_list<QWidget *>{trvMain, dtpFrom, dtpTo, cboCourse, cboStudent,
                                                             cboDivision, cmdShow, cmdClose})
        control->installEventFilter(this);
    // The line edit is watched as well as the box, and eventFilter treats the two as one.
    cboStudent->lineEdit()->installEventFilter(this);
}

void frmExamReports::loadReport()
{
    shell::StyleForm(this);
    shell::CompanyConnection().setCommandTimeout(0);
    showCriteria(false, false, false);
    // Though hidden, the pickers still carry the period: runReport reads both dates back from
    // them.
    for (QWidget *date : std::initializer_list<QWidget *>{dtpFrom, LBLfrom, dtpTo, lblTO})
        date->hide();
    const shell::GlobalSettings &settings = shell::globalSettings();
    dtpFrom->setDate(settings.FinYearStart);
    dtpTo->setDate(settings.WorkingDate);

    trvMain->clear();
    auto *root = new QTreeWidgetItem(trvMain, {RootKey});
    root->setData(0, Qt::UserRole, RootKey);
    // The keys are references to the constants at the top, which outlive this table. Key and
    // caption may differ: "Class Wise" is shown as "Class Wise Mark List".
    const struct
    {
        const QString &key;
        const char *text;
    } nodes[] = {{NodeClassWise, "Class Wise Mark List"},
                 {NodeStudentWise, "Student Wise Mark List"},
                 {NodeRanking, "Class Wise Ranking"}};
    for (const auto &spec : nodes) {
        auto *node = new QTreeWidgetItem(root, {QString::fromLatin1(spec.text)});
        node->setData(0, Qt::UserRole, spec.key);
    }
    trvMain->expandAll();
}

QString frmExamReports::CurrentNodeKey() const
{
    return shell::CurrentNodeKey(trvMain);
}

// The arguments name the boxes and not what they hold: for the class wise nodes, student = true
// shows a box of exam templates.
void frmExamReports::showCriteria(bool course, bool student, bool division)
{
    lblCourse->setVisible(course);
    cboCourse->setVisible(course);
    lblAdmissionNo->setVisible(student);
    cboStudent->setVisible(student);
    lblDivision->setVisible(division);
    cboDivision->setVisible(division);
}

void frmExamReports::trvMain_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    dtpFrom->setEnabled(true);
    lblCourse->setText(QStringLiteral("Course:"));
    lblAdmissionNo->setText(QStringLiteral("Student:"));

    const QString key = node->data(0, Qt::UserRole).toString();
    db::Connection &company = shell::CompanyConnection();
    // Both class wise nodes put the classes in cboCourse and the exam templates in cboStudent,
    // while cboDivision stays hidden. runReport therefore takes the template id from cboStudent
    // for them.
    if (key == NodeClassWise || key == NodeRanking) {
        showCriteria(true, true, false);
        lblCourse->setText(QStringLiteral("Class:"));
        fill(cboCourse, ExamClassList(company), false);
        lblAdmissionNo->setText(QStringLiteral("ExamTemplate:"));
        fill(cboStudent, ExamTemplateList(company), false);
    } else if (key == NodeStudentWise) {
        showCriteria(true, true, true);
        lblCourse->setText(QStringLiteral("Class:"));
        // "<All>" is offered, but the first class stays chosen, so a report over all classes has
        // to be asked for.
        fill(cboCourse, ExamClassList(company), true);
        lblAdmissionNo->setText(QStringLiteral("Student [F12]:"));
        // The students get no "<All>": this report is drawn for one student.
        fill(cboStudent, ExamStudentList(company), false);
        lblDivision->setText(QStringLiteral("Exam Template:"));
        fill(cboDivision, ExamTemplateList(company), true);
    }
}

void frmExamReports::cmdShow_Click()
{
    shell::RunUserAction([this] { runReport(CurrentNodeKey()); }, ui::MsgOkOnly);
}

// All checks come before the display is fetched, so an incomplete choice leaves the report window
// untouched. The checks are joined with ||, so the user gets one message at a time, for the first
// box that fails.
void frmExamReports::runReport(const QString &key)
{
    const bool classWise = key == NodeClassWise || key == NodeRanking;
    if (classWise) {
        if (missing(cboCourse, QStringLiteral("Please select a class."), false)
            || missing(cboStudent, QStringLiteral("Please select a exam template."), false))
            return;
    } else if (key == NodeStudentWise) {
        if (missing(cboCourse, QStringLiteral("Please select a course."), true)
            || missing(cboStudent, QStringLiteral("Please select a student."), true)
            || missing(cboDivision, QStringLiteral("Please select a exam template."), true))
            return;
    } else {
        // The root node and an empty key end here without a message.
        return;
    }

    // Without a display the report is dropped quietly.
    frmReportDisplay *display = frmReportDisplay::Shared();
    if (!display)
        return;
    // Inside the main window the display becomes its child; without a main window it is shown by
    // itself. Either way this happens before the report is drawn on it.
    if (shell::frmMDIMain *main = shell::MainWindow())
        main->AddChild(display);
    else
        display->show();
    const QDate from = dtpFrom->date();
    const QDate to = dtpTo->date();
    // For the two class wise reports the last argument is the exam template, read from cboStudent.
    // The student report takes its template from cboDivision and passes it ahead of the student's
    // id and name.
    if (key == NodeRanking)
        display->ClassWiseRanking(from, to, chosenId(cboCourse), chosenText(cboCourse), chosenId(cboStudent));
    else if (key == NodeClassWise)
        display->ClassWiseMarkList(from, to, chosenId(cboCourse), chosenText(cboCourse), chosenId(cboStudent));
    else
        display->StudentWiseMarkList(from, to, chosenId(cboCourse), chosenText(cboCourse), chosenId(cboDivision),
                                     chosenId(cboStudent), chosenText(cboStudent));
    display->activateWindow();
    display->setFocus();
}

// F12, or any key while the box lists nobody, opens the student pick list for the box.
bool frmExamReports::studentBoxKey(QKeyEvent *event)
{
    // Keys that give no text, such as Shift or an arrow, do not open the list on an empty box.
    const bool openPickList = event->key() == Qt::Key_F12 || (cboStudent->count() == 0 && !event->text().isEmpty());
    if (!openPickList)
        return false;
    // The key counts as handled even when the list could not be shown; the user then gets the
    // message instead.
    if (!students::ShowStudentPickList(cboStudent))
        ui::MsgBox(shell::NothingRegisteredText(QString::fromLatin1(shell::WindowStudentSubWindow)),
                   ui::MsgInformation);
    return true;
}

// The pick list hands its student over as the box gets the focus back: his entry is chosen,
// or made when the box does not list him.
void frmExamReports::takePickedStudent()
{
    vouchertypes::PickedRecord &picked = students::StudentPickList::PickedStudent();
    if (picked.isEmpty())
        return;
    const qint64 studentId = picked.value(QStringLiteral("StudentID")).toLongLong();
    const QString name = picked.value(QStringLiteral("StudentName")).toString();
    // The record is shared and read by reference, so id and name are taken out first. Clearing it
    // keeps the next focus change from choosing the same student again over a later choice.
    picked.clear();
    int index = cboStudent->findData(studentId);
    if (index < 0) {
        cboStudent->addItem(name, studentId);
        index = cboStudent->count() - 1;
    }
    cboStudent->setCurrentIndex(index);
    // chosenIndex compares the text with the entry, so text typed earlier must give way to the
    // student's name or he would count as not chosen.
    cboStudent->setEditText(cboStudent->itemText(index));
}

bool frmExamReports::eventFilter(QObject *watched, QEvent *event)
{
    // Enter as Tab, the focus colours and the type-ahead come with the window's style and the
    // boxes' own filters; F9 and the student box's keys are the selector's own.
    const bool studentBox = watched == cboStudent || watched == cboStudent->lineEdit();
    if (event->type() == QEvent::KeyPress && watched != this) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Plain F9 goes back to the tree from any watched control. With Shift, Ctrl or Alt held
        // the key takes its normal way.
        if (key->key() == Qt::Key_F9 && key->modifiers() == Qt::NoModifier) {
            trvMain->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        if (studentBox && studentBoxKey(key))
            return true;
    }
    // The event is not consumed here, so the base class still sees the focus change.
    if (studentBox && event->type() == QEvent::FocusIn)
        takePickedStudent();
    return ReportWindow::eventFilter(watched, event);
}

// The window is created without a parent and deletes itself on close through WA_DeleteOnClose, so
// the creator here keeps no pointer to it.
void registerExamReportsWindow()
{
    shell::registerWindow(
        QString::fromLatin1(shell::WindowExamReports), [] { return new frmExamReports; },
        shell::WindowInstance::Shared);
}

} // namespace tavrin::schoolreports
