/*
 * Runs the student reports: a tree offers them, a chosen leaf decides which criteria are visible
 * and what their lists hold, and Show turns the criteria into a report on a new display window.
 * Choosing a leaf keeps its criteria in m_leaf for the later course and student picks, while Show
 * looks them up again from the node's key. Required boxes are checked before a window is made.
 * Four keys are student lists, filled by query and then reshaped in the grid; the others go to a
 * drawing function with dates, ids and cost centres. Windows are made, shown and drawn through the
 * runner, so replacing it redirects the output without touching the selector.
 */
#include "frmStudentReport.h"

#include "SelectorCostCentres.h"

#include "reports/frmAccDisplay.h"
#include "students/AdmissionWindowQueries.h"
#include "students/Courses.h"
#include "students/DocumentTypes.h"
#include "students/StudentPickList.h"
#include "students/frmStudentSubWindow.h"

#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/CheckTrees.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ListHelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin::schoolreports {

using namespace studentreport;

namespace {

const QString RightsKey = QStringLiteral("Student Reports");
const QString Caption = QStringLiteral("StudentReport");
const QString AdmissionNoCaption = QStringLiteral("&Admission No. F12 Select:");
// Entries of the second box until a leaf refills it. chooseNode gives each of them the id 0, so
// only their text tells them apart.
const QString ModesOfPayment[] = {QStringLiteral("All"), QStringLiteral("CASH"), QStringLiteral("CHEQUE")};

// Gives 0 for a box with nothing chosen and also for a front entry, which is stored with the id 0.
// Code that must tell the two apart has to look at currentIndex.
qint64 chosenId(const QComboBox *box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toLongLong();
}

// An entry after the one in front ("<ALL>", "<All>" or the empty semester) is chosen.
bool pastFirst(const QComboBox *box)
{
    // Index -1 (nothing chosen) and index 0 both give false, so an empty box counts as no
    // restriction. This suits only lists with a catch-all entry in front; in a plain list the
    // first real entry would be taken for it.
    return box->currentIndex() > 0;
}

void fill(QComboBox *box, const shell::PickListReader &read)
{
    shell::FillControl(box, shell::CompanyConnection(), read);
}

// The entry put in front after a fill; the entry the fill chose stays chosen.
void putInFront(QComboBox *box, const QString &text)
{
    // Inserting at 0 moves the current index along with its entry: if the fill chose index 0,
    // index 1 is current afterwards. A caller that wants the front entry chosen must set index 0
    // itself. In an empty box Qt chooses the inserted entry.
    box->insertItem(0, text, qint64(0));
}

} // namespace

// ---- The runner that draws for the user --------------------------------------------------------

reports::frmAccDisplay *StudentReportRunner::NewWindow()
{
    // Made hidden and without a parent: the caller decides when it is passed to Show, and watches
    // it through a QPointer.
    return new reports::frmAccDisplay;
}

void StudentReportRunner::Show(reports::frmAccDisplay &window)
{
    // Without a main window the report still opens, as a top-level window of its own.
    if (shell::frmMDIMain *main = shell::MainWindow())
        main->AddChild(&window);
    else
        window.show();
}

void StudentReportRunner::AdmissionSummary(reports::frmAccDisplay &window, const AdmissionCriteria &criteria,
                                           const QString &heading)
{
    // The namespace must be spelled out here and in the forwarding methods below. Inside the class
    // the bare name finds the member first, so the call would come back to itself without end
    // instead of reaching the free function.
    schoolreports::AdmissionSummary(window, criteria, heading);
}

void StudentReportRunner::ClassWiseAttendanceSummary(reports::frmAccDisplay &window, const AttendanceCriteria &criteria,
                                                     const QString &className)
{
    schoolreports::ClassWiseAttendanceSummary(window, criteria, className);
}

void StudentReportRunner::ClassWiseAttendanceDetail(reports::frmAccDisplay &window, const AttendanceCriteria &criteria,
                                                    const QString &className)
{
    schoolreports::ClassWiseAttendanceDetail(window, criteria, className);
}

void StudentReportRunner::StudentWiseAttendanceDetail(reports::frmAccDisplay &window,
                                                      const AttendanceCriteria &criteria, const QString &student)
{
    schoolreports::StudentWiseAttendanceDetail(window, criteria, student);
}

void StudentReportRunner::MusterRoll(reports::frmAccDisplay &window, const AttendanceCriteria &criteria,
                                     const QString &className)
{
    schoolreports::MusterRoll(window, criteria, className);
}

void StudentReportRunner::StudentWiseCertificateStock(reports::frmAccDisplay &window,
                                                      const StudentDocumentCriteria &criteria)
{
    schoolreports::StudentWiseCertificateStock(window, criteria);
}

void StudentReportRunner::DocumentWiseStock(reports::frmAccDisplay &window, const DocumentStockCriteria &criteria)
{
    schoolreports::DocumentWiseStock(window, criteria);
}

// The result tells runList whether there is a filled grid to shape; on false it leaves out the
// column widths and date formats.
bool StudentReportRunner::FillList(reports::frmAccDisplay &window, const StudentList &list)
{
    // A list that failed has been told, and left the grid and the caption as they were.
    return window.FillExcelReport(list.sql, list.binds, list.title, list.key, list.from, list.to);
}

// ---- The window -------------------------------------------------------------------------------

frmStudentReport::frmStudentReport(QWidget *parent)
    : shell::ReportWindow({.rightsKey = RightsKey,
                           .recentCaption = Caption,
                           .area = Area::Designed,
                           .designedWidthTwips = 9600,
                           .designedHeightTwips = 6000},
                          parent)
    , trvMain(shell::Named(new QTreeWidget(this), "trvMain"))
    , lblCourse(shell::Named(new QLabel(QStringLiteral("Course:"), this), "lblCourse"))
    , cboCourse(shell::Named(new QComboBox(this), "cboCourse"))
    , lblSemester(shell::Named(new QLabel(QStringLiteral("Semester:"), this), "lblSemester"))
    , cboSemester(shell::Named(new QComboBox(this), "cboSemester"))
    , lblAdmissionNo(shell::Named(new QLabel(AdmissionNoCaption, this), "lblAdmissionNo"))
    , cboStudent(shell::Named(new QComboBox(this), "cboStudent"))
    , lblMOP(shell::Named(new QLabel(QStringLiteral("MOP:"), this), "lblMOP"))
    , cboMOP(shell::Named(new QComboBox(this), "cboMOP"))
    , lblCostCenter(shell::Named(new QLabel(QStringLiteral("&CostCenter:"), this), "lblCostCenter"))
    , cboCostCenter(shell::Named(new QListWidget(this), "cboCostCenter"))
    , LBLfrom(shell::Named(new QLabel(QStringLiteral("&From:"), this), "LBLfrom"))
    , dtpFrom(shell::Named(new ui::DateBox(this), "dtpFrom"))
    , lblTO(shell::Named(new QLabel(QStringLiteral("&To:"), this), "lblTO"))
    , dtpTo(shell::Named(new ui::DateBox(this), "dtpTo"))
    , cmdShow(shell::NamedButton(this, "cmdShow", QStringLiteral("&Show")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , m_runner(std::make_shared<StudentReportRunner>())
{
    setObjectName(QString::fromLatin1(shell::WindowStudentReport));
    setWindowTitle(Caption);
    // Closing destroys the window, so a plain pointer to it must not be used after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
}

frmStudentReport::~frmStudentReport() = default;

void frmStudentReport::SetRunner(std::shared_ptr<StudentReportRunner> runner)
{
    // A null runner puts the standard one back, which is why runReport and runList can dereference
    // m_runner without a test.
    m_runner = runner ? std::move(runner) : std::make_shared<StudentReportRunner>();
}

// Called once from the constructor and reads no data; the dates, cost centres and tree are filled
// later by loadReport.
void frmStudentReport::buildControls()
{
    trvMain->setHeaderHidden(true);
    trvMain->setRootIsDecorated(true);
    for (QDateEdit *date : {dtpFrom, dtpTo}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    }
    // The & in a label takes effect through its buddy: Alt+F on "&From:" moves the focus to
    // dtpFrom. A label without a buddy would show the & as plain text.
    LBLfrom->setBuddy(dtpFrom);
    lblTO->setBuddy(dtpTo);
    lblCostCenter->setBuddy(cboCostCenter);
    lblCourse->setBuddy(cboCourse);
    lblSemester->setBuddy(cboSemester);
    lblAdmissionNo->setBuddy(cboStudent);
    lblMOP->setBuddy(cboMOP);
    // Works on the list widget it is given and must exist before loadReport calls Fill on it.
    m_costCentres = new SelectorCostCentres(*cboCostCenter);

    // Each label shares a row with its box. The layout leaves hidden widgets out, so rows a leaf
    // does not need close up; the empty row 6 takes the spare height.
    auto *criteria = new QGridLayout;
    criteria->addWidget(LBLfrom, 0, 0);
    criteria->addWidget(dtpFrom, 0, 1);
    criteria->addWidget(lblTO, 1, 0);
    criteria->addWidget(dtpTo, 1, 1);
    criteria->addWidget(lblCourse, 2, 0);
    criteria->addWidget(cboCourse, 2, 1);
    criteria->addWidget(lblSemester, 3, 0);
    criteria->addWidget(cboSemester, 3, 1);
    criteria->addWidget(lblAdmissionNo, 4, 0);
    criteria->addWidget(cboStudent, 4, 1);
    criteria->addWidget(lblMOP, 5, 0);
    criteria->addWidget(cboMOP, 5, 1);
    criteria->setRowStretch(6, 1);

    auto *costCentres = new QVBoxLayout;
    costCentres->addWidget(lblCostCenter);
    costCentres->addWidget(cboCostCenter, 1);

    auto *body = new QHBoxLayout;
    body->addWidget(trvMain, 3);
    body->addLayout(criteria, 3);
    body->addLayout(costCentres, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdShow);
    buttons->addWidget(cmdClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // No leaf is chosen yet, so its boxes start hidden. The two dates and the cost centres stay in
    // view.
    for (QWidget *box : std::initializer_list<QWidget *>{lblCourse, cboCourse, lblSemester, cboSemester, lblAdmissionNo,
                                                         cboStudent, lblMOP, cboMOP})
        box->hide();

    // Fires for moves by keyboard as well as by mouse, and with a null item when the tree loses
    // its current node, which chooseNode ignores.
    connect(trvMain, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { shell::RunUserAction([&] { chooseNode(node); }); });
    // Only the user's own pick fills the semesters, not a fill choosing its first entry.
    connect(cboCourse, &QComboBox::activated, this, [this] { shell::RunUserAction([this] { coursePicked(); }); });
    // Not wrapped in RunUserAction like the others, because cmdShow_Click does that itself and so
    // covers direct calls too.
    connect(cmdShow, &QPushButton::clicked, this, [this] { cmdShow_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    setReportList(trvMain);

    // A key press goes to the control with the focus, which may use it up before the window sees
    // it. The filter therefore sits on each control, and a new control needs it too if F9 is to
    // work from there.
    for (QWidget *control : std::initializer_list<QWidget *>{trvMain, dtpFrom, dtpTo, cboCourse, cboSemester,
                                                             cboStudent, cboMOP, cboCostCenter, cmdShow, cmdClose})
        control->installEventFilter(this);
}

void frmStudentReport::loadReport()
{
    shell::StyleForm(this);
    const shell::GlobalSettings &settings = shell::globalSettings();
    // The period starts as the financial year up to the working date; choosing a node does not
    // reset it.
    dtpFrom->setDate(settings.FinYearStart);
    dtpTo->setDate(settings.WorkingDate);
    m_costCentres->Fill(shell::CompanyConnection(), settings);

    trvMain->clear();
    // Both levels carry their key in UserRole, where chooseNode reads it. A root shows its key as
    // its text, while a leaf has a text of its own.
    for (const TreeRoot &root : ReportTree()) {
        auto *rootNode = new QTreeWidgetItem(trvMain, {root.key});
        rootNode->setData(0, Qt::UserRole, root.key);
        for (const TreeNode &leaf : root.leaves) {
            auto *node = new QTreeWidgetItem(rootNode, {leaf.text});
            node->setData(0, Qt::UserRole, leaf.key);
        }
    }
    trvMain->expandAll();
}

QString frmStudentReport::CurrentNodeKey() const
{
    return shell::CurrentNodeKey(trvMain);
}

bool frmStudentReport::SelectNode(const QString &key)
{
    return shell::SelectNodeByKey(trvMain, key,
                                  [this](QTreeWidgetItem *node) { shell::RunUserAction([&] { chooseNode(node); }); });
}

// Puts back what a leaf may have relabelled or refilled, then lets showLeaf apply the new one. The
// reset has to come first, since showLeaf sets the second label and list only for leaves that use
// them.
void frmStudentReport::chooseNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // What every node does first; a root changes nothing more.
    dtpFrom->setEnabled(true);
    // The semester is hidden even when a root is chosen; the other criteria boxes then stay as the
    // last leaf left them.
    lblSemester->hide();
    cboSemester->hide();
    lblAdmissionNo->setText(AdmissionNoCaption);
    lblCourse->setText(QStringLiteral("Course:"));
    lblMOP->setText(QStringLiteral("MOP:"));
    // The list may still hold the subjects or genders of the leaf chosen before.
    cboMOP->clear();
    for (const QString &mode : ModesOfPayment)
        cboMOP->addItem(mode, qint64(0));
    cboMOP->setCurrentIndex(0);

    // Kept after this call: coursePicked asks it whether semesters are wanted, and
    // takePickedStudent how a student's entry is written.
    m_leaf = CriteriaOf(node->data(0, Qt::UserRole).toString());
    if (m_leaf)
        showLeaf(*m_leaf);
}

void frmStudentReport::showLeaf(const LeafCriteria &criteria)
{
    // Both shows the two dates, None hides them, and any other value leaves the to-date alone. A
    // hidden date box keeps its value, and runReport still reads it.
    LBLfrom->setVisible(criteria.dates == Dates::Both);
    dtpFrom->setVisible(criteria.dates == Dates::Both);
    lblTO->setVisible(criteria.dates != Dates::None);
    dtpTo->setVisible(criteria.dates != Dates::None);

    const bool course = criteria.course != CourseBox::Hidden;
    lblCourse->setVisible(course);
    cboCourse->setVisible(course);
    if (course) {
        lblCourse->setText(criteria.courseLabel);
        // The semesters were those of the class chosen before.
        cboSemester->clear();
        switch (criteria.course) {
        case CourseBox::Courses: fill(cboCourse, &students::Courses::CourseList); break;
        case CourseBox::ActiveClasses: fill(cboCourse, &ActiveClassList); break;
        // The front entry has the id 0 and is not chosen here: if the fill chose the first class,
        // that class stays chosen, now at index 1.
        case CourseBox::ActiveClassesWithAll:
            fill(cboCourse, &ActiveClassList);
            putInFront(cboCourse, AllUpper);
            break;
        case CourseBox::DocumentsWithAll:
            fill(cboCourse, &students::DocumentTypes::DocumentTypeList);
            putInFront(cboCourse, AllMixed);
            break;
        case CourseBox::Hidden: break;
        }
    }

    // The two kinds share one box and differ in the reader that fills it. takePickedStudent
    // follows the same distinction when it adds an entry.
    const bool student = criteria.student != StudentBox::Hidden;
    lblAdmissionNo->setVisible(student);
    cboStudent->setVisible(student);
    if (criteria.student == StudentBox::ByAdmissionNoAndName)
        fill(cboStudent, &StudentsByAdmissionNoAndName);
    else if (criteria.student == StudentBox::ByAdmissionNo)
        fill(cboStudent, &StudentsByAdmissionNo);

    // cboMOP serves as a general second box: payment modes, optional subjects or genders,
    // depending on the leaf. Without a refill below it keeps the modes chooseNode put in.
    const bool second = criteria.second != SecondBox::Hidden;
    lblMOP->setVisible(second);
    cboMOP->setVisible(second);
    if (second)
        lblMOP->setText(criteria.secondLabel);
    if (criteria.second == SecondBox::OptionalSubjects) {
        fill(cboMOP, &students::AdmissionLists::OptionalSubjects);
        putInFront(cboMOP, AllUpper);
        // Needed because the insertion leaves the filled entry chosen. The genders below get no
        // such line, so there the fill's choice stands.
        cboMOP->setCurrentIndex(0);
    } else if (criteria.second == SecondBox::Genders) {
        fill(cboMOP, &GenderList);
        putInFront(cboMOP, AllMixed);
    }

    lblSemester->setVisible(criteria.semester);
    cboSemester->setVisible(criteria.semester);
}

void frmStudentReport::coursePicked()
{
    // m_leaf is empty while a root is chosen, so it is tested before its semester flag is read.
    if (!m_leaf || !m_leaf->semester)
        return;
    const qint64 classId = chosenId(cboCourse);
    cboSemester->clear();
    // The id 0 means the "all" entry or no class; no query runs then, and the box ends up with the
    // blank entry alone.
    if (classId > 0)
        fill(cboSemester, [classId](db::Connection &company) { return ClassSemesterList(company, classId); });
    // The blank entry stands for no semester: chosenId gives 0 for it and pastFirst false. Before
    // a class is picked the box is empty with index -1, which runReport's check stops; the blank
    // entry at index 0 passes that check.
    cboSemester->insertItem(0, QString(), qint64(0));
    cboSemester->setCurrentIndex(0);
}

// The pick list hands its student over as the box gets the focus back: he is chosen in the
// box's list, or added to it when the list does not hold him.
void frmStudentReport::takePickedStudent()
{
    // This is a reference to the record the pick list filled, not a copy. An empty record means
    // the box got the focus in some other way, and the choice stays as it is.
    vouchertypes::PickedRecord &picked = students::StudentPickList::PickedStudent();
    if (picked.isEmpty())
        return;
    const qint64 studentId = picked.value(QStringLiteral("StudentID")).toLongLong();
    const QString admissionNo = picked.value(QStringLiteral("AdmissionNo")).toString();
    const QString name = picked.value(QStringLiteral("StudentName")).toString();
    // Cleared once the values are copied out; otherwise the next time the box got the focus, the
    // same student would be chosen again over a later choice.
    picked.clear();
    int index = cboStudent->findData(studentId);
    // The search goes by id, not by text. With 3 entries and no match, the student is appended at
    // index 3, which is count() - 1, and then chosen.
    if (index < 0) {
        const bool withName = m_leaf && m_leaf->student == StudentBox::ByAdmissionNoAndName;
        cboStudent->addItem(withName ? admissionNo + QStringLiteral(" - ") + name : admissionNo, studentId);
        index = cboStudent->count() - 1;
    }
    cboStudent->setCurrentIndex(index);
}

bool frmStudentReport::studentKey(QKeyEvent *event)
{
    // F12 opens the pick list at any time. With an empty list, a key that carries text does so
    // too, since there is nothing to search; arrows and Shift have no text and pass through.
    const bool openPickList = event->key() == Qt::Key_F12 || (cboStudent->count() == 0 && !event->text().isEmpty());
    if (!openPickList)
        return false;
    if (!students::ShowStudentPickList(cboStudent))
        ui::MsgBox(shell::NothingRegisteredText(QString::fromLatin1(shell::WindowStudentSubWindow)),
                   ui::MsgInformation);
    // The key counts as used even when no pick list could be opened, so it does not reach the box
    // after the message.
    return true;
}

bool frmStudentReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched != this) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only a bare F9 goes to the tree; with Ctrl, Shift or Alt it passes on.
        if (key->key() == Qt::Key_F9 && key->modifiers() == Qt::NoModifier) {
            trvMain->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        if (watched == cboStudent && studentKey(key))
            return true;
    } else if (event->type() == QEvent::FocusIn && watched == cboStudent) {
        // The event is not swallowed: it goes on to the base class, as the box itself still has to
        // take the focus.
        takePickedStudent();
    }
    return ReportWindow::eventFilter(watched, event);
}

// ---- Show -------------------------------------------------------------------------------------

void frmStudentReport::cmdShow_Click()
{
    shell::RunUserAction([this] { runReport(CurrentNodeKey()); }, ui::MsgOkOnly);
}

// Tests the index, not the id, so an "all" entry with the id 0 counts as chosen. On failure the
// focus moves to the box that needs an answer.
bool frmStudentReport::chosen(QComboBox *box, const QString &message)
{
    if (box->currentIndex() >= 0)
        return true;
    ui::MsgBox(message, ui::MsgExclamation);
    box->setFocus();
    return false;
}

void frmStudentReport::runReport(const QString &key)
{
    // Looked up from the key rather than taken from m_leaf, so the run depends only on its
    // argument. A key without criteria ends it without a message.
    const std::optional<LeafCriteria> leaf = CriteriaOf(key);
    if (!leaf)
        return;
    // A box the report reads with nothing chosen stops it before any window opens.
    if (leaf->needsCourse && !chosen(cboCourse, leaf->courseMissing))
        return;
    if (leaf->needsSemester && !chosen(cboSemester, SelectSemester))
        return;
    if (leaf->needsStudent && !chosen(cboStudent, SelectStudent))
        return;

    // The student lists branch off before the cost centres are looked at, because runList does not
    // use them: they run even when no cost centre could be reported.
    if (key == NodeStudentClassCourseWise || key == NodeClassStudents || key == NodeTcSummary || key == NodeDeactive) {
        runList(key);
        return;
    }

    const QDate from = dtpFrom->date();
    const QDate to = dtpTo->date();
    if (m_costCentres->NothingToReport()) {
        ui::MsgBox(QString::fromLatin1(NoCostCentreToReport), ui::MsgInformation);
        return;
    }
    const QList<qint64> costCentres = m_costCentres->ReportIds();
    // One box, three meanings: the id is a course, a class or a document, depending on the list
    // showLeaf put in. Each call below passes it under the matching name.
    const qint64 courseId = chosenId(cboCourse);
    const QString courseText = cboCourse->currentText();
    const qint64 semesterId = chosenId(cboSemester);
    const qint64 studentId = chosenId(cboStudent);
    const QString studentText = cboStudent->currentText();

    StudentReportRunner &run = *m_runner;
    reports::frmAccDisplay *window = run.NewWindow();
    // Becomes null when the window is destroyed, while the plain pointer would keep the old
    // address. Testing it after the drawing keeps a window closed meanwhile from being shown or
    // focused.
    const QPointer<reports::frmAccDisplay> guard(window);
    if (key == NodeAdmissionSummary || key == NodeAdmissionCourseWise) {
        // Shown first, then drawn.
        run.Show(*window);
        // The plain summary passes course 0 whatever the course box still holds; only the
        // course-wise one passes the chosen course.
        if (key == NodeAdmissionSummary)
            run.AdmissionSummary(*window, {.from = from, .to = to, .courseId = 0}, QStringLiteral("Admission Summary"));
        else
            run.AdmissionSummary(*window, {.from = from, .to = to, .courseId = courseId},
                                 QStringLiteral("Admission Course wise") + courseText);
    } else {
        // Drawn first, then shown.
        if (key == NodeClassAttendanceSummary)
            run.ClassWiseAttendanceSummary(
                *window,
                {.from = from, .to = to, .classId = courseId, .semesterId = semesterId, .costCentres = costCentres},
                courseText);
        else if (key == NodeClassAttendanceDetail)
            run.ClassWiseAttendanceDetail(
                *window,
                {.from = from, .to = to, .classId = courseId, .semesterId = semesterId, .costCentres = costCentres},
                courseText);
        else if (key == NodeStudentAttendanceDetail)
            run.StudentWiseAttendanceDetail(
                *window, {.from = from, .to = to, .studentId = studentId, .costCentres = costCentres}, studentText);
        else if (key == NodeMusterRoll)
            // The month of the to-date: the from-date is not passed.
            run.MusterRoll(*window,
                           {.to = to, .classId = courseId, .semesterId = semesterId, .costCentres = costCentres},
                           courseText);
        else if (key == NodeStudentCertificateStock)
            run.StudentWiseCertificateStock(*window, {.studentId = studentId, .costCentres = costCentres});
        else if (key == NodeCertificateWiseStock)
            run.DocumentWiseStock(*window,
                                  {.documentId = courseId, .document = courseText, .costCentres = costCentres});
        if (guard)
            run.Show(*window);
    }
    if (guard) {
        window->activateWindow();
        window->setFocus();
    }
}

// Fills a window from a query, shows it even when the fill failed, and shapes the grid only after
// a successful one. Each list has its own order of showing and shaping.
void frmStudentReport::runList(const QString &key)
{
    const QDate from = dtpFrom->date();
    const QDate to = dtpTo->date();
    StudentReportRunner &run = *m_runner;
    reports::frmAccDisplay *window = run.NewWindow();
    const QPointer<reports::frmAccDisplay> guard(window);
    // Refers into the window, so it must not be touched once guard is null.
    ui::FlexGrid &grid = *window->msgDetails;
    const auto focus = [&] {
        if (guard) {
            window->activateWindow();
            window->setFocus();
        }
    };

    if (key == NodeStudentClassCourseWise) {
        const qint64 subjectId = pastFirst(cboMOP) ? chosenId(cboMOP) : 0;
        const StudentList list = CourseWiseStudents(chosenId(cboCourse), cboCourse->currentText(), subjectId, from, to);
        if (run.FillList(*window, list)) {
            // Column 3 is counted before the serial column goes in front, so these two calls
            // cannot be swapped. The widths come last, to fit the final columns.
            JoinAddressLines(grid, 3);
            PrependSerialColumn(grid, QStringLiteral("SlNo"));
            window->MangeColumnWidth(true, CourseWiseWidths);
        }
        if (guard)
            run.Show(*window);
        focus();
        return;
    }

    if (key == NodeClassStudents) {
        const bool oneClass = pastFirst(cboCourse);
        const qint64 classId = oneClass ? chosenId(cboCourse) : 0;
        // A semester counts only within one class. With the front class entry chosen, classId and
        // semesterId are both 0, even if the semester box still holds a choice.
        const qint64 semesterId = oneClass && pastFirst(cboSemester) ? chosenId(cboSemester) : 0;
        // The gender is passed as the entry's text, not its id; an empty string stands for no
        // restriction.
        const QString gender = pastFirst(cboMOP) ? cboMOP->currentText() : QString();
        StudentList list = ClassStudents(classId, cboCourse->currentText(), semesterId, cboSemester->currentText(),
                                         gender);
        // ClassStudents takes no dates; the period is only handed on to the window with the title.
        list.from = from;
        list.to = to;
        const bool drawn = run.FillList(*window, list);
        if (guard)
            run.Show(*window);
        focus();
        // A failed fill leaves the window open but unshaped, and a window closed meanwhile has no
        // grid left to shape.
        if (!drawn || !guard)
            return;
        grid.setFormatString(ClassStudentsFormat);
        // The format string leaves the grid its own columns: the width of the empty column
        // after them goes with it.
        window->MangeColumnWidth(true, ClassStudentsWidths.mid(0, grid.cols()));
        window->FormatDateinGrid(grid, 1, ClassStudentsDates);
        window->tlbMain->setVisible(true);
        NumberRows(grid);
        return;
    }

    // Two of the four keys runReport sends here have returned above, so a key other than
    // NodeTcSummary is NodeDeactive. A fifth list would need a branch before this line.
    const bool tc = key == NodeTcSummary;
    StudentList list = tc ? TcSummary(from, to) : DeactivatedStudents();
    // Set for both lists, though only the TcSummary query takes the dates itself.
    list.from = from;
    list.to = to;
    const bool drawn = run.FillList(*window, list);
    if (guard)
        run.Show(*window);
    if (drawn && guard) {
        // Done for the deactivated students alone, and before the date columns are formatted.
        if (!tc)
            BlankDatesWithoutTransferNo(grid, 5, 6);
        window->FormatDateinGrid(grid, 1, TransferDates);
        window->MangeColumnWidth(true, tc ? TcSummaryWidths : DeactiveWidths);
    }
    focus();
}

void registerStudentReportWindow()
{
    // The factory makes the window without a parent; WA_DeleteOnClose frees it when it is closed.
    shell::registerWindow(
        QString::fromLatin1(shell::WindowStudentReport), [] { return new frmStudentReport; },
        shell::WindowInstance::Shared);
}

} // namespace tavrin::schoolreports
