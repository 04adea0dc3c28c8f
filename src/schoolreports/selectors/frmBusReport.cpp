/*
 * Builds a selector window with a tree of five transport reports beside a set of shared criteria
 * boxes, and runs the chosen report on the shared report window. Choosing a node decides which
 * boxes show and refills them, so the same course box holds classes, courses, buses or periods in
 * turn. Show reads the boxes back according to the current node's key, so filling and reading must
 * agree for each key. Three reports become a query drawn by the list report, then renumbered and
 * given headings here; the two boarding-point reports are handed the window and their criteria. In
 * the boxes filled with "<All>", it sits at index 0 and the real entries start at 1.
 */
#include "frmBusReport.h"

#include "BusReportLists.h"

#include "schoolreports/SchoolReportFrame.h"

#include "platform/db/Connection.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "reports/frmAccDisplay.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/CheckTrees.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"

#include <QApplication>
#include <QCheckBox>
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

using reports::frmAccDisplay;

namespace {

const QString Caption = QStringLiteral("Bus Report");
// One text serves as the root's label, its key in the tree and the rights key given to the base
// window.
const QString RootKey = QStringLiteral("Bus Reports");
// Each node text is both the label shown and the key that trvMain_NodeClick, fillSemesters and
// runReport compare. showList also adds it to the caption to make the report key, so rewording one
// changes that key too.
const QString NodeClassWise = QStringLiteral("Class Wise Bus Students List");
const QString NodeCourseWise = QStringLiteral("Course Wise Bus Students List");
const QString NodeAllStudents = QStringLiteral("All Students Bus List");
const QString NodeBusNoWise = QStringLiteral("Bus No Wise Boarding Point");
const QString NodeBoardingPointWise = QStringLiteral("No of Student Boarding Point Wise");
const QString All = QStringLiteral("<All>");

// A box's entries from a list, then "<All>" in front with the chosen entry kept (or chosen).
void fillWithAll(QComboBox *combo, const QList<shell::PickEntry> &entries, bool chooseAll)
{
    // Entries with a null text are left out, while an empty but non-null text is kept.
    combo->clear();
    for (const shell::PickEntry &entry : entries)
        if (!entry.text.isNull())
            combo->addItem(entry.text, entry.id);
    // The first real entry is chosen before "<All>" goes in, because Qt keeps the current item
    // when another is inserted before it. With three buses, the first is chosen at index 0 and
    // ends at index 1.
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
    // In an empty box this insertion makes "<All>" the current entry, so the box has a choice even
    // when the list brought nothing.
    combo->insertItem(0, All, qint64(0));
    if (chooseAll)
        combo->setCurrentIndex(0);
}

// The entry chosen in a box: -1 when nothing is, or when the text typed is none of its
// entries (the index then still names the entry chosen before).
int chosenIndex(const QComboBox *combo)
{
    const int index = combo->currentIndex();
    if (index < 0)
        return -1;
    // An editable box keeps its index while other text is typed over it, so index and text must
    // agree before the index counts. The semester box is not editable and skips this test.
    if (combo->isEditable() && combo->currentText() != combo->itemText(index))
        return -1;
    return index;
}

// The chosen entry's text, or a null string when chosenIndex finds no choice. Titles use it, and
// so does the period box, whose entries can be told apart by text alone.
QString chosenText(const QComboBox *combo)
{
    const int index = chosenIndex(combo);
    return index < 0 ? QString() : combo->itemText(index);
}

// Gives 0 both for no valid choice and for an entry stored with the id 0, such as "<All>". A
// caller that must tell these apart checks with listChosen or chosenIndex first.
qint64 chosenId(const QComboBox *combo)
{
    const int index = chosenIndex(combo);
    return index < 0 ? 0 : combo->itemData(index).toLongLong();
}

// A list Show reads must have one of its own entries chosen: a typed text that names none
// would otherwise quietly stand for all of them.
bool listChosen(QComboBox *combo, const QString &listName)
{
    // Index 0 passes, so "<All>" counts as a choice. On false the user has already been told and
    // the box has the focus, so the caller just returns.
    if (chosenIndex(combo) >= 0)
        return true;
    ui::MsgBox(QStringLiteral("Please select the %1 from the list.").arg(listName), ui::MsgExclamation);
    combo->setFocus();
    return false;
}

// Row r gets r in the last column, which then moves to the front.
void numberRows(ui::FlexGrid &grid)
{
    // A grid without columns gives -1 here and is left alone. What the last column held is
    // overwritten by its neighbour, so the list has to bring a column there that can be lost.
    const int last = grid.cols() - 1;
    if (last < 0)
        return;
    // Row 0, the heading row, is shifted as well and gets the serial 0; the first row below it
    // gets 1.
    for (int row = 0; row < grid.rows(); ++row) {
        const QString serial = QString::number(row);
        // Works from right to left so that each cell is copied before it is overwritten. With
        // columns A, B, C, the third takes B, the second takes A, and the first is then free for
        // the serial.
        for (int col = last; col > 0; --col) {
            // A cell can carry a number besides its text. Both are moved, so that a shifted column
            // keeps its numeric value and not just what it displays.
            const bool number = grid.hasValue(row, col - 1);
            const double value = grid.valueMatrix(row, col - 1);
            grid.setTextMatrix(row, col, grid.textMatrix(row, col - 1));
            if (number)
                grid.setValueMatrix(row, col, value);
        }
        grid.setTextMatrix(row, 0, serial);
    }
}

} // namespace

// The hand-offs are created on the first call and shared by every caller afterwards. What is put
// in through the reference stays in force for later reports until it is replaced.
BusReportHandOffs &BusReportMethods()
{
    static BusReportHandOffs methods;
    return methods;
}

// The controls are children of the window and are deleted with it. Some serve another purpose than
// their name suggests: cboStudent, labelled "Bus No:", is filled with buses.
frmBusReport::frmBusReport(QWidget *parent)
    : shell::ReportWindow({.rightsKey = RootKey,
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
    , lblCourse(shell::Named(new QLabel(QStringLiteral("Class:"), this), "lblCourse"))
    , cboCourse(shell::Named(new QComboBox(this), "cboCourse"))
    , lblSemester(shell::Named(new QLabel(QStringLiteral("Semester:"), this), "lblSemester"))
    , cboSemester(shell::Named(new QComboBox(this), "cboSemester"))
    , lblAdmissionNo(shell::Named(new QLabel(QStringLiteral("Bus No:"), this), "lblAdmissionNo"))
    , cboStudent(shell::Named(new QComboBox(this), "cboStudent"))
    , lblCategory(shell::Named(new QLabel(QStringLiteral("&Category:"), this), "lblCategory"))
    , cboCategory(shell::Named(new QComboBox(this), "cboCategory"))
    , chkDosPrint(shell::Named(new QCheckBox(QStringLiteral("DOS Print"), this), "chkDosPrint"))
    , cmdShow(shell::NamedButton(this, "cmdShow", QStringLiteral("&Show")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    setObjectName(QString::fromLatin1(shell::WindowBusReport));
    setWindowTitle(Caption);
    // Closing destroys the window, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
}

void frmBusReport::buildControls()
{
    trvMain->setHeaderHidden(true);
    trvMain->setRootIsDecorated(true);
    for (QDateEdit *date : {dtpFrom, dtpTo}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    }
    // The buddies make the labels' mnemonics work: Alt+F, for instance, moves to the from date.
    LBLfrom->setBuddy(dtpFrom);
    lblTO->setBuddy(dtpTo);
    lblCourse->setBuddy(cboCourse);
    lblSemester->setBuddy(cboSemester);
    lblAdmissionNo->setBuddy(cboStudent);
    lblCategory->setBuddy(cboCategory);
    // The semester box is left out, so a semester can be picked but not typed.
    for (QComboBox *combo : {cboCourse, cboStudent, cboCategory}) {
        combo->setEditable(true);
        shell::InstallComboTypeAhead(combo);
    }

    auto *criteria = new QGridLayout;
    criteria->addWidget(LBLfrom, 0, 0);
    criteria->addWidget(dtpFrom, 0, 1);
    criteria->addWidget(lblTO, 1, 0);
    criteria->addWidget(dtpTo, 1, 1);
    criteria->addWidget(lblCategory, 2, 0);
    criteria->addWidget(cboCategory, 2, 1);
    criteria->addWidget(lblCourse, 3, 0);
    criteria->addWidget(cboCourse, 3, 1);
    criteria->addWidget(lblSemester, 4, 0);
    criteria->addWidget(cboSemester, 4, 1);
    criteria->addWidget(lblAdmissionNo, 5, 0);
    criteria->addWidget(cboStudent, 5, 1);
    criteria->addWidget(chkDosPrint, 6, 1);
    criteria->setRowStretch(7, 1);

    auto *body = new QHBoxLayout;
    body->addWidget(trvMain, 1);
    body->addLayout(criteria, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdShow);
    buttons->addWidget(cmdClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(trvMain, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        shell::RunUserAction([&] { trvMain_NodeClick(node); }, ui::MsgExclamation);
    });
    // Only the user's own pick of a class (or typing one) lists its semesters; the window's
    // own filling of the box does not.
    connect(cboCourse, &QComboBox::currentIndexChanged, this, [this] {
        // The focus may be reported on the box or on its line edit, so both are tested. When a
        // node is chosen in the tree the focus is elsewhere, and the index changes of the refill
        // are ignored.
        const QWidget *focus = QApplication::focusWidget();
        if (focus && (focus == cboCourse || focus == cboCourse->lineEdit()))
            fillSemesters();
    });
    connect(cmdShow, &QPushButton::clicked, this, [this] { cmdShow_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    setReportList(trvMain);

    for (QWidget *control : std::initializer_list<QWidget *>{trvMain, dtpFrom, dtpTo, cboCourse, cboSemester,
                                                             cboStudent, cboCategory, chkDosPrint, cmdShow, cmdClose})
        control->installEventFilter(this);
}

// Prepares the window before a report is chosen: no criteria are shown, the period runs from the
// start of the financial year to the working date, and the tree is built anew.
void frmBusReport::loadReport()
{
    shell::StyleForm(this);
    shell::CompanyConnection().setCommandTimeout(0);
    ShowBusCriteria(false, false, false, false, false);
    chkDosPrint->hide();
    const shell::GlobalSettings &settings = shell::globalSettings();
    dtpFrom->setDate(settings.FinYearStart);
    dtpTo->setDate(settings.WorkingDate);

    trvMain->clear();
    auto *root = new QTreeWidgetItem(trvMain, {RootKey});
    // The key is stored beside the text because trvMain_NodeClick reads it from this role.
    root->setData(0, Qt::UserRole, RootKey);
    for (const QString &key : {NodeClassWise, NodeCourseWise, NodeAllStudents, NodeBusNoWise, NodeBoardingPointWise}) {
        auto *node = new QTreeWidgetItem(root, {key});
        node->setData(0, Qt::UserRole, key);
    }
    trvMain->expandAll();
}

QString frmBusReport::CurrentNodeKey() const
{
    return shell::CurrentNodeKey(trvMain);
}

// Shows or hides each box together with its label; contents and choices stay untouched, so a
// hidden box can still hold entries from an earlier report.
void frmBusReport::ShowBusCriteria(bool category, bool dates, bool student, bool course, bool semester)
{
    lblCategory->setVisible(category);
    cboCategory->setVisible(category);
    for (QWidget *date : std::initializer_list<QWidget *>{dtpFrom, LBLfrom, dtpTo, lblTO})
        date->setVisible(dates);
    lblAdmissionNo->setVisible(student);
    cboStudent->setVisible(student);
    lblCourse->setVisible(course);
    cboCourse->setVisible(course);
    lblSemester->setVisible(semester);
    cboSemester->setVisible(semester);
}

void frmBusReport::trvMain_NodeClick(QTreeWidgetItem *node)
{
    // Qt passes a null item when the tree has no current one; the boxes then stay as they are.
    if (!node)
        return;
    dtpFrom->setEnabled(true);
    for (QWidget *date : std::initializer_list<QWidget *>{dtpFrom, dtpTo, LBLfrom, lblTO})
        date->show();
    // The check box is shared, so it is hidden and gets its plain label back here; the
    // all-students branch below shows it again under another one. Its tick is not reset by
    // changing nodes.
    chkDosPrint->hide();
    chkDosPrint->setText(QStringLiteral("DOS Print"));

    const QString key = node->data(0, Qt::UserRole).toString();
    db::Connection &company = shell::CompanyConnection();
    // The semesters listed belong to the class chosen before the box is filled again: they go
    // with it, so that no semester of another class is taken with the class chosen now.
    const auto refillCourse = [&](const QList<shell::PickEntry> &entries, bool chooseAll) {
        fillWithAll(cboCourse, entries, chooseAll);
        cboSemester->clear();
    };
    if (key == NodeClassWise) {
        ShowBusCriteria(false, true, true, true, true);
        // The first class is chosen, not "<All>". Its semesters are not listed yet, so the
        // semester box stays empty until the user changes the class.
        refillCourse(BusClassList(company), false);
        lblCourse->setText(QStringLiteral("Class:"));
        fillWithAll(cboStudent, BusCarrierList(company), false);
        lblAdmissionNo->setText(QStringLiteral("Bus No:"));
    } else if (key == NodeCourseWise) {
        ShowBusCriteria(false, true, true, true, false);
        refillCourse(BusCourseList(company), false);
        lblCourse->setText(QStringLiteral("Course:"));
        fillWithAll(cboStudent, BusCarrierList(company), false);
        lblAdmissionNo->setText(QStringLiteral("Bus No:"));
    } else if (key == NodeAllStudents) {
        ShowBusCriteria(false, false, false, true, true);
        for (QWidget *date : std::initializer_list<QWidget *>{dtpFrom, dtpTo, LBLfrom, lblTO})
            date->hide();
        refillCourse(BusClassList(company), false);
        lblCourse->setText(QStringLiteral("Class:"));
        chkDosPrint->show();
        chkDosPrint->setText(QStringLiteral("Show Only Bus Students"));
    } else if (key == NodeBusNoWise) {
        ShowBusCriteria(false, true, false, true, false);
        lblCourse->setText(QStringLiteral("Bus No."));
        // Here the course box lists buses and starts on "<All>", so Show covers them all unless
        // one is picked.
        refillCourse(BusCarrierList(company), true);
    } else if (key == NodeBoardingPointWise) {
        ShowBusCriteria(false, true, false, true, false);
        cboCourse->clear();
        cboSemester->clear();
        lblCourse->setText(QStringLiteral("Period."));
        // All three periods carry the id 0, so the entry's text is what runReport passes on.
        cboCourse->addItem(All, qint64(0));
        cboCourse->addItem(QStringLiteral("FN"), qint64(0));
        cboCourse->addItem(QStringLiteral("AN"), qint64(0));
        cboCourse->setCurrentIndex(0);
    }
}

void frmBusReport::fillSemesters()
{
    // The box lists semesters only while it holds classes.
    const QString key = CurrentNodeKey();
    // Under the other reports the box holds courses, buses or periods, whose ids would be wrongly
    // taken for class ids.
    if (key != NodeClassWise && key != NodeAllStudents)
        return;
    cboSemester->clear();
    const qint64 classId = chosenId(cboCourse);
    // "<All>" and a typed text that matches no class both give 0, which leaves just the blank
    // entry below.
    if (classId > 0)
        shell::RunUserAction([&] {
            for (const shell::PickEntry &semester : BusClassSemesters(shell::CompanyConnection(), classId))
                cboSemester->addItem(semester.text, semester.id);
        });
    // The blank entry stands for no semester. The first semester added became the current one and
    // moves to index 1 here, so index 0 has to be chosen explicitly.
    cboSemester->insertItem(0, QString(), qint64(0));
    cboSemester->setCurrentIndex(0);
}

void frmBusReport::cmdShow_Click()
{
    // The key is read when Show is pressed, so the report run is that of the node then current.
    shell::RunUserAction([this] { runReport(CurrentNodeKey()); }, ui::MsgOkOnly);
}

frmAccDisplay &frmBusReport::showReportWindow()
{
    // With a main window the report window is added to it as a child; without one it is shown on
    // its own.
    frmAccDisplay *shared = frmAccDisplay::Shared();
    if (shell::frmMDIMain *main = shell::MainWindow())
        main->AddChild(shared);
    else
        shared->show();
    return *shared;
}

void frmBusReport::showList(const QString &key, const QString &sql, const QVariantList &binds, const QString &title,
                            const QString &format, const QList<double> &widths)
{
    frmAccDisplay &window = showReportWindow();
    // The list report tells its own failure and keeps the report it had; the caption it sets
    // only once drawn says whether there is a new list to number, or an old one to leave be.
    const QString shownBefore = window.windowTitle();
    // Emptying the caption first makes the test below work even when the same report is run twice,
    // where the old and new titles are equal.
    window.setWindowTitle(QString());
    // Caption and key are joined without a separator, as in "Bus ReportAll Students Bus List".
    window.FillExcelReport(sql, binds, title, Caption + key, dtpFrom->date(), dtpTo->date());
    window.activateWindow();
    window.setFocus();
    // Returning here also keeps a list that was already numbered from being shifted a second time,
    // which would cost it another column.
    if (window.windowTitle() != title) {
        window.setWindowTitle(shownBefore);
        return;
    }
    ui::FlexGrid &grid = *window.msgDetails;
    // Numbering comes before the format because it also moves the heading cells; the headings in
    // the format are written for the order after the shift, with Slno first.
    numberRows(grid);
    grid.setFormatString(format);
    // The widths name a column past the last one the list has.
    window.MangeColumnWidth(true, widths.mid(0, grid.cols()));
}

// Checks the choices the report needs, then gathers the criteria and draws it. A key that matches
// none of the five reports, such as the root's, does nothing.
void frmBusReport::runReport(const QString &key)
{
    const QDate from = dtpFrom->date();
    const QDate to = dtpTo->date();
    // Starts with a space so that it can be added straight to a title.
    const QString period = QStringLiteral(" From : ") + DateText(from) + QStringLiteral(" To : ") + DateText(to);

    if (key == NodeClassWise || key == NodeAllStudents) {
        if (!listChosen(cboCourse, QStringLiteral("class")))
            return;
        // Only the class-wise report shows the bus box, so a choice in it is not demanded for the
        // all-students list.
        if (key == NodeClassWise && !listChosen(cboStudent, QStringLiteral("bus")))
            return;
        BusListCriteria criteria{.from = from, .to = to};
        // Index 0 is "<All>": the class and semester are then left at their defaults. A semester
        // counts from index 1 up, since -1 means an empty box and 0 the blank entry.
        if (chosenIndex(cboCourse) >= 1) {
            criteria.classId = chosenId(cboCourse);
            if (chosenIndex(cboSemester) > 0)
                criteria.semesterId = chosenId(cboSemester);
        }
        const QString title = QStringLiteral("Bus Wise Student List - Class : ") + chosenText(cboCourse)
            + QStringLiteral("; Division : ") + chosenText(cboSemester) + period;
        if (key == NodeClassWise) {
            if (chosenIndex(cboStudent) >= 1)
                criteria.carrierId = chosenId(cboStudent);
            const BusListQuery list = ClassWiseBusStudents(criteria);
            showList(key, list.sql, list.binds, title,
                     QStringLiteral("<Slno|<VchNo|<AdmissionNo|<StudentName|<ClassName|<BusNoFN|<BusNoAN|<Stop"),
                     {0.05, 0.1, 0.1, 0.25, 0.1, 0.1, 0.1, 0.1, 0});
        } else {
            // Under this report the box reads "Show Only Bus Students", so its tick narrows the
            // list and has nothing to do with printing.
            criteria.busOnly = chkDosPrint->isChecked();
            const BusListQuery list = AllStudentsBusList(criteria);
            showList(key, list.sql, list.binds, title,
                     QStringLiteral("<Slno|<StudentName|<AdmissionNo|<ClassName|<BusNoFN|<BusNoAN|<Stop"),
                     {0.05, 0.1, 0.1, 0.25, 0.1, 0.1, 0.1, 0});
        }
    } else if (key == NodeCourseWise) {
        if (!listChosen(cboCourse, QStringLiteral("course")) || !listChosen(cboStudent, QStringLiteral("bus")))
            return;
        BusListCriteria criteria{.from = from, .to = to};
        if (chosenIndex(cboCourse) >= 1)
            criteria.courseId = chosenId(cboCourse);
        if (chosenIndex(cboStudent) >= 1)
            criteria.carrierId = chosenId(cboStudent);
        const QString title = QStringLiteral("Bus Wise Student List - Class : ") + chosenText(cboCourse)
            + QStringLiteral("; Division : ") + chosenText(cboSemester) + QStringLiteral(" ") + period;
        const BusListQuery list = CourseWiseBusStudents(criteria);
        showList(key, list.sql, list.binds, title,
                 QStringLiteral("<Slno|<AdmissionNo|<StudentName|<CourseName|<BusNoFN|<BusNoAN|"),
                 {0.05, 0.1, 0.25, 0.1, 0.1, 0.1, 0});
    } else if (key == NodeBusNoWise) {
        if (!listChosen(cboCourse, QStringLiteral("bus")))
            return;
        // With "<All>" chosen the bus id is 0.
        const BusRiderCriteria criteria{.from = from, .to = to, .busId = chosenId(cboCourse)};
        frmAccDisplay &window = showReportWindow();
        BusReportMethods().busNoWiseBoardingPoint(window, criteria);
        window.activateWindow();
        window.setFocus();
    } else if (key == NodeBoardingPointWise) {
        if (!listChosen(cboCourse, QStringLiteral("period")))
            return;
        // The shift is the entry's text: "<All>", "FN" or "AN".
        const BusRiderCriteria criteria{.from = from, .to = to, .shift = chosenText(cboCourse)};
        // The window is shown before the hand-off, which receives it by reference along with the
        // criteria.
        frmAccDisplay &window = showReportWindow();
        BusReportMethods().noOfStudentBoardingPointWise(window, criteria);
        window.activateWindow();
        window.setFocus();
    }
}

bool frmBusReport::eventFilter(QObject *watched, QEvent *event)
{
    // Enter as Tab, the focus colours and the type-ahead come with the window's style and the
    // boxes' own filters; F9 is the selector's own, from any of its controls.
    if (event->type() == QEvent::KeyPress && watched != this) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // F9 counts only without modifiers. Returning true ends the key press here, so the focused
        // control does not see it; everything else goes on to the base window's filter.
        if (key->key() == Qt::Key_F9 && key->modifiers() == Qt::NoModifier) {
            trvMain->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return ReportWindow::eventFilter(watched, event);
}

// The window is created without a parent and deletes itself on closing, so the factory has to
// build a new one each time it is called.
void registerBusReportWindow()
{
    shell::registerWindow(
        QString::fromLatin1(shell::WindowBusReport), [] { return new frmBusReport; }, shell::WindowInstance::Shared);
}

} // namespace tavrin::schoolreports
