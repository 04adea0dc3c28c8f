/*
 * Edits one semester of one class: its dates and class teacher, its students, its subjects with
 * their teachers, and a fee structure for each student category. The owner sets a context and
 * fills the lists, then starts a new entry or loads a stored one. Choosing a class refills the
 * semester list and the default dates, and choosing a semester refills the subjects from the
 * course plan. The search only proposes students; a separate step copies the ticked ones into the
 * students grid. The grids are the working state, with ids in zero-width columns and row data, and
 * a save gathers them into one value that is checked, written in a single transaction and then
 * announced by a signal.
 */
#include "ClassSemesterFrame.h"

#include "AdmissionWindowQueries.h"
#include "Classes.h"
#include "Courses.h"
#include "FeeLink.h"
#include "FeeSaveFailure.h"
#include "StudentCategories.h"
#include "StudentPickList.h"

#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/helpers/DataHelpers.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/ScreenHelpers.h"

#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLocale>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin::students {

namespace {

// The students grid.
enum StudentColumn {
    // The numbers must keep step with the parts of StudentHeading, the entries of StudentWidths
    // and the tab-joined row that cmdMoveChecked_Click builds, since all of these go by position.
    ColSlNo = 0,
    ColRollNumber = 1,
    ColAdmissionNo = 2,
    ColStudentName = 3,
    ColStudentId = 4,
    // The member's fee joining. It is loaded with the class semester, handed back by
    // gatherSemester and rewritten from the save's result; a student just moved in from the search
    // has an empty cell here.
    ColFjId = 5
};
const QString StudentHeading = QStringLiteral(">Sl No|>RollNumber|<AdmissionNo|<StudentName|>StudentID|>FJID");
// In twips, to fit the tab beside the search.
const QList<double> StudentWidths{600, 1100, 1500, 4200, 0, 0};

// The subjects grid; each row's row data is its SubjectID.
enum SubjectColumn { ColSubjectSlNo = 0, ColSubject = 1, ColPeriod = 2, ColTeacher = 3, ColTeacherId = 4 };
// The closing bar makes a fifth, empty part, which stands for the teacher's id.
const QString SubjectHeading = QStringLiteral("SlNo|<Subject|<Period|<Teacher|");
// The number of entries also decides how many columns the grid gets, because emptyGrid passes the
// size of this list to setCols.
const QList<double> SubjectWidths{600, 2200, 600, 2600, 0};

// The fee-structure grid; each row's row data is its CategoryID. Column 3 is kept empty.
enum StructureColumn { ColStructureSlNo = 0, ColCategory = 1, ColStructure = 2, ColStructureId = 4 };
const QString StructureHeading = QStringLiteral("SlNo|<Category|<Fees Structure||");
const QList<double> StructureWidths{600, 2000, 3000, 0, 0};

// The search list: "Sl No", "RollNo", "Adm No", "StudentName", "StudentID", "FJID".
enum SearchColumn { SearchSlNo = 0, SearchRollNo = 1, SearchAdmissionNo = 2, SearchName = 3, SearchStudentId = 4 };
// The number of headings is the column count of the list, and the texts given to each item in
// fillSearchList follow the same order.
const QStringList SearchHeadings{QStringLiteral("Sl No"),       QStringLiteral("RollNo"),    QStringLiteral("Adm No"),
                                 QStringLiteral("StudentName"), QStringLiteral("StudentID"), QStringLiteral("FJID")};
// A width of 0 hides the column in fillSearchList. The StudentID column is hidden this way but
// still holds the id that cmdMoveChecked_Click reads.
const QList<double> SearchWidths{600, 800, 1000, 11000, 0, 0};

const QString NoClass = QStringLiteral("Please select the class.");
const QString NoSemester = QStringLiteral("Please select Semester.");
const QString NoTeacher = QStringLiteral("Select Class Teacher ");
// Shown when the period check comes back without a single finding.
const QString NoStudents = QStringLiteral("Please select students for the semester.");
const QString WithoutSubjects = QStringLiteral("Do you wish to save the class without subject details?");
const QString NoClassTeacherPeriod = QStringLiteral("Please allocate period for class teacher.");
// For a class entry that is selected but yields the id 0, which the index test in checkChoices
// lets through.
const QString ClassNotChosen = QStringLiteral("Class not selected correctly. Please select class properly.");
const QString NotOpened = QStringLiteral("The class you tried to edit could not be opened. Please try again.");
const QString WrongSemester = QStringLiteral("Please select the semester properly.");
const QString WrongClass = QStringLiteral("Please select the class properly.");
const QString RemoveStudent = QStringLiteral("Are you sure you want to delete the student from class.");

// The number in a cell; 0 for an empty or unreadable one.
QString numberText(double value)
{
    // Fifteen significant digits without trailing zeros: 5.0 reads "5" and 2.5 reads "2.5". Sums
    // of fractions stay readable too, as 0.1 + 0.2 comes out as "0.3" and not with the binary
    // remainder.
    return QString::number(value, 'g', 15);
}

QLabel *caption(const QString &text, QWidget *buddy, const char *name)
{
    // Made without a parent: the layout the label is added to gives it one once that layout is
    // installed on a widget.
    auto *label = shell::Named(new QLabel(text), name);
    label->setBuddy(buddy);
    return label;
}

void setWidths(ui::FlexGrid *grid, const QList<double> &twips)
{
    // Stops at the shorter of the two, so a width without a column is ignored and a column without
    // a width keeps the one it has.
    for (int col = 0; col < twips.size() && col < grid->cols(); ++col)
        grid->setColWidth(col, shell::TwipsToPixels(twips.at(col)));
}

// A grid back to its heading and one empty row, with no cell current: nothing opens an editor
// until the user enters the grid.
void emptyGrid(ui::FlexGrid *grid, const QString &heading, const QList<double> &widths)
{
    // With signals on, each change below could reach the editing helper and the cellChanged
    // handler while the grid is half rebuilt.
    const QSignalBlocker quiet(grid);
    // Going down to the heading row first drops the old data rows, so the row added next is a
    // fresh one and not the former first row with its text.
    grid->setRows(1);
    grid->setRows(2);
    // 0 marks a row that stands for no record; gatherSemester skips subject and structure rows
    // whose row data is below 1.
    grid->setRowData(1, 0);
    grid->setFormatString(heading);
    // A heading's empty last part is a column too: the hidden one holding an id.
    grid->setCols(int(widths.size()));
    // Has to follow setCols, because setWidths does nothing for columns the grid does not have
    // yet.
    setWidths(grid, widths);
    grid->setCurrentIndex({});
}

void setDatePicker(QDateEdit *picker)
{
    picker->setCalendarPopup(true);
    // The C locale gives English month names such as "Jan" whatever language the system runs in.
    picker->setLocale(QLocale::c());
    picker->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
}

bool focusable(const QWidget *field)
{
    // isVisible also looks at the parents, so a field on a tab page that is not in front counts as
    // not focusable.
    return field->isEnabled() && field->isVisible();
}

} // namespace

// The frame's controls exist from the start so the class window can lay it out; the frame's
// own behaviour is filled in beside them.
ClassSemesterFrame::ClassSemesterFrame(QWidget *parent)
    : QGroupBox(QStringLiteral("Semester"), parent)
    , cboClassName(shell::Named(new QComboBox(this), "cboClassName"))
    , cboSemesterName(shell::Named(new QComboBox(this), "cboSemesterName"))
    , cboClassTEacher(shell::Named(new QComboBox(this), "cboClassTEacher"))
    , dtpSemStart(shell::Named(new ui::DateBox(this), "dtpSemStart"))
    , dtpSemEnd(shell::Named(new ui::DateBox(this), "dtpSemEnd"))
    , lblClassStart(shell::Named(new QLabel(this), "lblClassStart"))
    , lblClassEnd(shell::Named(new QLabel(this), "lblClassEnd"))
    , chkDeactiveSemester(shell::Named(new QCheckBox(QStringLiteral("Deactive"), this), "chkDeactiveSemester"))
    , cmdSaveSemester(shell::NamedButton(this, "cmdSaveSemester", QStringLiteral("Save [F5]")))
    , cmdCloseSemester(shell::NamedButton(this, "cmdCloseSemester", QStringLiteral("&Close")))
    , Frame1(shell::Named(new QGroupBox(QStringLiteral("Search Students for the class"), this), "Frame1"))
    , optCourse(shell::Named(new QRadioButton(QStringLiteral("Course"), Frame1), "optCourse"))
    , optClass(shell::Named(new QRadioButton(QStringLiteral("Class"), Frame1), "optClass"))
    , optAdmission(shell::Named(new QRadioButton(QStringLiteral("Admission"), Frame1), "optAdmission"))
    , cboLoadCourse(shell::Named(new QComboBox(Frame1), "cboLoadCourse"))
    , dtpAdmFrom(shell::Named(new ui::DateBox(Frame1), "dtpAdmFrom"))
    , dtpAdmTo(shell::Named(new ui::DateBox(Frame1), "dtpAdmTo"))
    , cboLoadClass(shell::Named(new QComboBox(Frame1), "cboLoadClass"))
    , cboSemester(shell::Named(new QComboBox(Frame1), "cboSemester"))
    , fraAdmission(shell::Named(new QGroupBox(Frame1), "fraAdmission"))
    , cboCourseAdmission(shell::Named(new QComboBox(fraAdmission), "cboCourseAdmission"))
    , optSortType_0(shell::Named(new QRadioButton(QStringLiteral("Name"), fraAdmission), "optSortType_0"))
    , optSortType_1(shell::Named(new QRadioButton(QStringLiteral("AdmissionNo"), fraAdmission), "optSortType_1"))
    , cmdLoadAdmission(shell::NamedButton(fraAdmission, "cmdLoadAdmission", QStringLiteral("Load From Adm")))
    , cmdShow(shell::NamedButton(Frame1, "cmdShow", QStringLiteral("&Show")))
    , chkCheckInverse(shell::Named(new QCheckBox(QStringLiteral("Inverse"), Frame1), "chkCheckInverse"))
    , lsvStudents(shell::Named(new QTreeWidget(Frame1), "lsvStudents"))
    , cmdMoveChecked(shell::NamedButton(this, "cmdMoveChecked", QStringLiteral(">>")))
    , sstSubjects(shell::Named(new QTabWidget(this), "sstSubjects"))
    , msgStudents(shell::Named(new ui::FlexGrid, "msgStudents"))
    , msgSubjects(shell::Named(new ui::FlexGrid, "msgSubjects"))
    , msgFeesStructure(shell::Named(new ui::FlexGrid, "msgFeesStructure"))
    , cmdRefresh(shell::NamedButton(this, "cmdRefresh", QStringLiteral("Refresh")))
    , lblSubjectPeriods(shell::Named(new QLabel(this), "lblSubjectPeriods"))
    , chkCategoryFeesJoining(shell::Named(new QCheckBox(QStringLiteral("AutoCreate Fee Joining Category Wise"), this),
                                          "chkCategoryFeesJoining"))
    , txtfloat(shell::Named(new QLineEdit, "txtfloat"))
    , cboFloatTeacher(shell::Named(new QComboBox, "cboFloatTeacher"))
    , cboFeesStructure(shell::Named(new QComboBox, "cboFeesStructure"))
{
    setObjectName(QStringLiteral("fraSemester"));
    buildControls();
    connectControls();
    // Must come last: clearEntry cancels the editors through the two helpers that connectControls
    // creates.
    clearEntry();
}

// ---- Layout ----------------------------------------------------------------------------------

// Laid out for the right-hand side of the class window on a 1366 by 768 screen: the class
// semester's own fields along the top, the search on the left, ">>" between it and the tabs
// it fills, the buttons at the foot.
void ClassSemesterFrame::buildControls()
{
    // Today is a starting value only. Choosing a class with a valid start date replaces the two
    // semester dates, while the two admission dates stay until the user changes them.
    for (QDateEdit *picker : {dtpSemStart, dtpSemEnd, dtpAdmFrom, dtpAdmTo}) {
        setDatePicker(picker);
        picker->setDate(sys::today());
    }

    // This layout, like the other parentless ones below, is passed to an outer layout further
    // down, which takes ownership of it and gives the widgets in it their parent.
    auto *fields = new QGridLayout;
    fields->addWidget(caption(QStringLiteral("Class :"), cboClassName, "lblClassName"), 0, 0);
    fields->addWidget(cboClassName, 0, 1);
    fields->addWidget(caption(QStringLiteral("Semester:"), cboSemesterName, "lblSemesterName"), 0, 2);
    fields->addWidget(cboSemesterName, 0, 3);
    fields->addWidget(caption(QStringLiteral("Class Teacher :"), cboClassTEacher, "lblClassTeacher"), 0, 4);
    fields->addWidget(cboClassTEacher, 0, 5, 1, 3);
    fields->addWidget(caption(QStringLiteral("StartDate:"), dtpSemStart, "lblSemStart"), 1, 0);
    fields->addWidget(dtpSemStart, 1, 1);
    fields->addWidget(caption(QStringLiteral("EndDate:"), dtpSemEnd, "lblSemEnd"), 1, 2);
    fields->addWidget(dtpSemEnd, 1, 3);
    fields->addWidget(shell::Named(new QLabel(QStringLiteral("Class Start:")), "lblClassStartCaption"), 1, 4);
    fields->addWidget(lblClassStart, 1, 5);
    fields->addWidget(shell::Named(new QLabel(QStringLiteral("Class End:")), "lblClassEndCaption"), 1, 6);
    fields->addWidget(lblClassEnd, 1, 7);
    fields->addWidget(chkDeactiveSemester, 1, 8);
    for (int col : {1, 3, 5})
        fields->setColumnStretch(col, 1);

    // The search.
    lblCourse = caption(QStringLiteral("Course:"), cboLoadCourse, "lblCourse");
    // These three captions are kept as members, unlike the others, because showSearchOption shows
    // and hides them together with their boxes.
    lblClass = caption(QStringLiteral("Class:"), cboLoadClass, "lblClass");
    lblSemester = caption(QStringLiteral("Sem:"), cboSemester, "lblSemester");
    auto *options = new QHBoxLayout;
    options->addWidget(optCourse);
    options->addWidget(optClass);
    options->addWidget(optAdmission);
    options->addStretch();
    auto *boxes = new QGridLayout;
    boxes->addWidget(lblCourse, 0, 0);
    boxes->addWidget(cboLoadCourse, 0, 1, 1, 3);
    boxes->addWidget(lblClass, 1, 0);
    boxes->addWidget(cboLoadClass, 1, 1);
    boxes->addWidget(lblSemester, 1, 2);
    boxes->addWidget(cboSemester, 1, 3);
    boxes->addWidget(caption(QStringLiteral("From:"), dtpAdmFrom, "lblAdmFrom"), 2, 0);
    boxes->addWidget(dtpAdmFrom, 2, 1);
    boxes->addWidget(caption(QStringLiteral("To:"), dtpAdmTo, "lblAdmTo"), 2, 2);
    boxes->addWidget(dtpAdmTo, 2, 3);
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(3, 1);

    auto *admission = new QGridLayout(fraAdmission);
    admission->addWidget(caption(QStringLiteral("Course:"), cboCourseAdmission, "lblCourseAdmission"), 0, 0);
    admission->addWidget(cboCourseAdmission, 0, 1, 1, 3);
    admission->addWidget(shell::Named(new QLabel(QStringLiteral("Order By :")), "lblSortType"), 1, 0);
    admission->addWidget(optSortType_0, 1, 1);
    admission->addWidget(optSortType_1, 1, 2);
    admission->addWidget(cmdLoadAdmission, 1, 3);
    admission->setColumnStretch(1, 1);

    auto *show = new QHBoxLayout;
    show->addWidget(cmdShow);
    show->addWidget(chkCheckInverse);
    show->addStretch();

    auto *search = new QVBoxLayout(Frame1);
    search->addLayout(options);
    search->addLayout(boxes);
    search->addWidget(fraAdmission);
    search->addLayout(show);
    search->addWidget(lsvStudents, 1);

    lsvStudents->setRootIsDecorated(false);
    lsvStudents->setColumnCount(int(SearchHeadings.size()));
    lsvStudents->setHeaderLabels(SearchHeadings);
    lsvStudents->setSelectionMode(QAbstractItemView::SingleSelection);

    // The tabs.
    auto *studentsPage = shell::Named(new QWidget, "fraStudents");
    (new QVBoxLayout(studentsPage))->addWidget(msgStudents);
    auto *subjectsPage = shell::Named(new QWidget, "fraSubjects");
    auto *subjects = new QVBoxLayout(subjectsPage);
    subjects->addWidget(msgSubjects, 1);
    auto *periods = new QHBoxLayout;
    periods->addWidget(cmdRefresh);
    periods->addStretch();
    periods->addWidget(caption(QStringLiteral("Total Periods:"), msgSubjects, "lblTotalPeriods"));
    periods->addWidget(lblSubjectPeriods);
    subjects->addLayout(periods);
    auto *structuresPage = shell::Named(new QWidget, "fraFeesStructure");
    auto *structures = new QVBoxLayout(structuresPage);
    structures->addWidget(chkCategoryFeesJoining);
    structures->addWidget(msgFeesStructure, 1);
    // The order of the tabs is relied on elsewhere by number: clearEntry goes back to index 0, the
    // students, and checkSubjects brings up index 1, the subjects.
    sstSubjects->addTab(studentsPage, QStringLiteral("Students"));
    sstSubjects->addTab(subjectsPage, QStringLiteral("Subjects"));
    sstSubjects->addTab(structuresPage, QStringLiteral("Fees Structure"));

    auto *move = new QVBoxLayout;
    move->addStretch();
    move->addWidget(cmdMoveChecked);
    move->addStretch();
    cmdMoveChecked->setMaximumWidth(shell::TwipsToPixels(600));

    auto *middle = new QHBoxLayout;
    // The stretch factors share the spare width 4 to 5 between the search and the tabs; the column
    // with ">>" has none.
    middle->addWidget(Frame1, 4);
    middle->addLayout(move);
    middle->addWidget(sstSubjects, 5);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSaveSemester);
    buttons->addWidget(cmdCloseSemester);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    shell::SetTabOrder({cboClassName,     cboSemesterName, cboClassTEacher,
                        dtpSemStart,      dtpSemEnd,       chkDeactiveSemester,
                        optCourse,        optClass,        optAdmission,
                        cboLoadCourse,    cboLoadClass,    cboSemester,
                        dtpAdmFrom,       dtpAdmTo,        cboCourseAdmission,
                        optSortType_0,    optSortType_1,   cmdLoadAdmission,
                        cmdShow,          chkCheckInverse, lsvStudents,
                        cmdMoveChecked,   sstSubjects,     msgStudents,
                        msgSubjects,      cmdRefresh,      chkCategoryFeesJoining,
                        msgFeesStructure, cmdSaveSemester, cmdCloseSemester});

    // Two sets of options, one inside the other's frame: each its own group, or the outer
    // set would count the inner one's choice as its own.
    auto *searchOptions = new QButtonGroup(this);
    for (QRadioButton *option : {optCourse, optClass, optAdmission})
        searchOptions->addButton(option);
    auto *sortOptions = new QButtonGroup(this);
    for (QRadioButton *option : {optSortType_0, optSortType_1})
        sortOptions->addButton(option);
    // No handler is connected to these buttons yet, so ticking them changes nothing else. That is
    // why showSearchOption is called by hand below to bring the boxes in line with the choice.
    optCourse->setChecked(true);
    optSortType_0->setChecked(true);
    showSearchOption();
}

void ClassSemesterFrame::connectControls()
{
    // The editors are listed by column and a null entry is a column without one. The serial number
    // has none, subject and period share txtfloat, and the teacher has its list. The two editors
    // are given no parent and no layout place in the constructor; they reach the grid through this
    // helper.
    m_subjectEditing = new ui::FormHelper(msgSubjects, {nullptr, txtfloat, txtfloat, cboFloatTeacher}, this);
    // Column 2, the structure's name, is the one column of this grid given an editor; the category
    // is fixed by the row.
    m_structureEditing = new ui::FormHelper(msgFeesStructure, {nullptr, nullptr, cboFeesStructure}, this);

    // Connected after the helper, so that the editor is already open on its cell.
    connect(msgSubjects, &ui::FlexGrid::rowColChange, this,
            [this] { txtfloat->setReadOnly(msgSubjects->col() == ColSubject); });
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex. Code that
    // selects an entry itself therefore has to call the matching handler when it wants the
    // follow-up.
    connect(cboFloatTeacher, &QComboBox::activated, this, &ClassSemesterFrame::cboFloatTeacher_Click);
    connect(cboFeesStructure, &QComboBox::activated, this, &ClassSemesterFrame::cboFeesStructure_Click);
    // structureNameChanged writes into the id column of the same grid, which is a cell change too.
    // The test for the name column keeps that write from running the handler again.
    connect(msgFeesStructure, &ui::FlexGrid::cellChanged, this, [this](int row, int col) {
        if (col == ColStructure)
            structureNameChanged(row);
    });
    // The filter refills the teacher list on focus, takes students out on Delete and ticks the
    // search list on space; see eventFilter.
    cboFloatTeacher->installEventFilter(this);
    msgStudents->installEventFilter(this);
    lsvStudents->installEventFilter(this);

    connect(cboClassName, &QComboBox::activated, this, &ClassSemesterFrame::cboClassName_Click);
    connect(cboSemesterName, &QComboBox::activated, this, &ClassSemesterFrame::cboSemesterName_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &ClassSemesterFrame::cmdRefresh_Click);
    // A change of option toggles two buttons, the old one off and the new one on. Reacting to the
    // one going on updates the boxes once.
    for (QRadioButton *option : {optCourse, optClass, optAdmission})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                showSearchOption();
        });
    connect(cboLoadClass, &QComboBox::activated, this, &ClassSemesterFrame::cboLoadClass_Click);
    connect(cmdShow, &QPushButton::clicked, this, &ClassSemesterFrame::cmdShow_Click);
    connect(cmdLoadAdmission, &QPushButton::clicked, this, &ClassSemesterFrame::cmdLoadAdmission_Click);
    // Connected to clicked and not toggled, since clicked comes from the user: resetting the box
    // in code must not turn the ticks over.
    connect(chkCheckInverse, &QCheckBox::clicked, this, &ClassSemesterFrame::chkCheckInverse_Click);
    connect(cmdMoveChecked, &QPushButton::clicked, this, &ClassSemesterFrame::cmdMoveChecked_Click);
    connect(chkCategoryFeesJoining, &QCheckBox::toggled, this, &ClassSemesterFrame::chkCategoryFeesJoining_Click);
    // The lambda drops the result, which tells a direct caller whether the semester was saved.
    connect(cmdSaveSemester, &QPushButton::clicked, this, [this] { cmdSaveSemester_Click(); });
    connect(cmdCloseSemester, &QPushButton::clicked, this, [this] {
        // Puts text still standing in an editor into its cell before the owner hears of the close.
        closeEditors();
        Q_EMIT closed();
    });
}

// ---- Grids -----------------------------------------------------------------------------------

void ClassSemesterFrame::setStudentHeading()
{
    // Sets the heading and widths again without asking for another row count, unlike emptyGrid, so
    // it can be used while students are in the grid.
    const QSignalBlocker quiet(msgStudents);
    msgStudents->setFormatString(StudentHeading);
    msgStudents->setCols(int(StudentWidths.size()));
    setWidths(msgStudents, StudentWidths);
}

void ClassSemesterFrame::resetStudentGrid()
{
    emptyGrid(msgStudents, StudentHeading, StudentWidths);
}

void ClassSemesterFrame::resetSubjectGrid()
{
    // Must precede the emptying: an editor left open would belong to a row that is about to go.
    // The typed text is given up here, whereas closeEditors keeps it.
    m_subjectEditing->cancelEditor();
    emptyGrid(msgSubjects, SubjectHeading, SubjectWidths);
    // The total is a label of its own and does not follow the grid, so each place that fills the
    // subjects sets it again.
    lblSubjectPeriods->setText(QStringLiteral("0"));
}

void ClassSemesterFrame::resetStructureGrid()
{
    m_structureEditing->cancelEditor();
    emptyGrid(msgFeesStructure, StructureHeading, StructureWidths);
}

// An editor open when the user saves or leaves holds what he typed last: it goes into its cell.
void ClassSemesterFrame::closeEditors()
{
    m_subjectEditing->closeEditor();
    m_structureEditing->closeEditor();
}

// ---- What the class window calls -------------------------------------------------------------

void ClassSemesterFrame::setContext(const Context &context)
{
    // Call this before prepareNew or loadClassSemester: both run cboClassName_Click, which
    // preselects the context's semester. The edit mode kept here later decides which right is
    // needed, how the students are checked and which audit row is written.
    m_context = context;
}

void ClassSemesterFrame::fillLists()
{
    // The fills share one action, so if one of them throws, the lists after it are not filled.
    shell::RunUserAction(
        [this] {
            db::Connection &company = shell::CompanyConnection();
            shell::FillControl(cboClassName, company, &StudentPickList::ClassList);
            shell::FillControl(cboLoadClass, company, &StudentPickList::ClassList);
            shell::FillControl(cboClassTEacher, company, &ClassSemesterQueries::TeachingStaff);
            shell::FillControl(cboLoadCourse, company, &Courses::CourseList);
            shell::FillControl(cboCourseAdmission, company, &Courses::CourseList);
        },
        ui::MsgInformation);
    // The class is chosen when the frame opens, for the tree's node or the stored semester.
    cboClassName->setCurrentIndex(-1);
    // The semesters belong to a class, and none is chosen now.
    cboSemesterName->clear();
    // Filling cboLoadClass in code does not raise activated, so the semester list that depends on
    // it is brought up to date by hand.
    cboLoadClass_Click();
}

void ClassSemesterFrame::fillStructureList(bool all)
{
    // The choice matters beyond what is offered. When a structure's name is written to its cell,
    // its FSID is looked up in this list, and a structure missing from the list then loses its id.
    const auto which = all ? ClassSemesterQueries::Structures::All : ClassSemesterQueries::Structures::Active;
    shell::RunUserAction(
        [&] {
            shell::FillControl(cboFeesStructure, shell::CompanyConnection(), [which](db::Connection &company) {
                return ClassSemesterQueries::StructureList(company, which);
            });
        },
        ui::MsgInformation);
    // Starts without a choice, so that no structure looks picked before the user opens a row.
    cboFeesStructure->setCurrentIndex(-1);
}

void ClassSemesterFrame::clearEntry()
{
    // Editors are cancelled, not closed: what was typed belongs to the entry being thrown away.
    m_subjectEditing->cancelEditor();
    m_structureEditing->cancelEditor();
    resetStudentGrid();
    resetSubjectGrid();
    resetStructureGrid();
    chkCategoryFeesJoining->setChecked(false);
    // setChecked raises toggled only when the state changes. With the box already off, as at
    // construction, the handler must be called directly to get the grid and its list disabled.
    chkCategoryFeesJoining_Click();
    chkDeactiveSemester->setChecked(false);
    // The constructor comes here before any list is filled, hence the test. Afterwards a new entry
    // starts on the first teacher, and loadClassSemester replaces that with the stored one.
    if (cboClassTEacher->count() > 0)
        cboClassTEacher->setCurrentIndex(0);
    {
        const QSignalBlocker quiet(chkCheckInverse);
        chkCheckInverse->setChecked(false);
    }
    lsvStudents->clear();
    // A list of students handed over from elsewhere holds it back; a new entry offers it again.
    cmdLoadAdmission->setEnabled(true);
    // Back to the students tab.
    sstSubjects->setCurrentIndex(0);
}

// Needs the lists filled beforehand, as the class is looked for among the entries of cboClassName.
// An id not found there leaves both class and semester unchosen for the user to pick.
void ClassSemesterFrame::prepareNew(qint64 classId)
{
    clearEntry();
    // A description left from an earlier edit must not linger; for a new class semester the audit
    // row is written with an empty earlier text.
    m_loadedDescription.clear();
    if (shell::SelectByItemData(cboClassName, classId)) {
        // Selecting in code raises no activated, so the semesters, dates and subjects are fetched
        // by this call.
        cboClassName_Click();
    } else {
        cboClassName->setCurrentIndex(-1);
        cboSemesterName->clear();
    }
    shell::RunUserAction(
        [this] {
            const QList<shell::PickEntry> categories = StudentCategories::CategoryList(shell::CompanyConnection());
            const QSignalBlocker quiet(msgFeesStructure);
            // One row for the heading and one left empty at the end besides the categories: three
            // categories make five rows, with the data in rows 1 to 3.
            msgFeesStructure->setRows(int(categories.size()) + 2);
            for (int i = 0; i < categories.size(); ++i) {
                const int row = i + 1;
                msgFeesStructure->setTextMatrix(row, ColStructureSlNo, QString::number(row));
                msgFeesStructure->setTextMatrix(row, ColCategory, categories.at(i).text);
                // The category's id travels as row data. A row is gathered for the save by this
                // id, whether or not a structure has been chosen for it.
                msgFeesStructure->setRowData(row, categories.at(i).id);
            }
        },
        ui::MsgInformation);
}

// The form is cleared before the read, so a false result leaves an empty entry and not the values
// of the class semester shown before.
bool ClassSemesterFrame::loadClassSemester(qint64 classId, qint64 semesterId)
{
    clearEntry();
    m_loadedDescription.clear();
    std::optional<ClassSemesters::ClassSemester> stored;
    if (!shell::RunUserAction(
            [&] { stored = ClassSemesters::ReadClassSemester(shell::CompanyConnection(), classId, semesterId); },
            ui::MsgInformation))
        return false;
    // The read itself worked but returned no class semester, which is told apart from a failed
    // read above.
    if (!stored) {
        ui::MsgBox(NotOpened, ui::MsgCritical);
        return false;
    }

    // This fills the semesters, sets default dates and loads the subjects of the course plan. It
    // has to run before the stored values are put in below, or it would overwrite them.
    if (shell::SelectByItemData(cboClassName, classId))
        cboClassName_Click();
    // cboClassName_Click has usually settled on the context's semester already. Selecting again is
    // needed only when that is not the one asked for, which also saves loading the plan's subjects
    // twice.
    if (shell::ChosenId(cboSemesterName) != semesterId && shell::SelectByItemData(cboSemesterName, semesterId))
        cboSemesterName_Click();
    // A teacher who is not in the list leaves no choice, and checkChoices will then ask for one
    // before the next save.
    if (!shell::SelectByItemData(cboClassTEacher, stored->classTeacherId))
        cboClassTEacher->setCurrentIndex(-1);
    // A missing stored date keeps the default derived from the class start, because an invalid
    // date is not passed on to the picker.
    if (stored->semStartDate.isValid())
        dtpSemStart->setDate(stored->semStartDate);
    if (stored->semEndDate.isValid())
        dtpSemEnd->setDate(stored->semEndDate);
    chkDeactiveSemester->setChecked(stored->deactive);

    {
        const QSignalBlocker quiet(msgStudents);
        // Heading, members and one empty row at the end. cmdMoveChecked_Click counts on that last
        // row when it inserts students.
        msgStudents->setRows(int(stored->members.size()) + 2);
        for (int i = 0; i < stored->members.size(); ++i) {
            const ClassSemesters::Member &member = stored->members.at(i);
            const int row = i + 1;
            msgStudents->setTextMatrix(row, ColSlNo, QString::number(row));
            // The roll number shown is the place in the member list: the third member gets 3.
            msgStudents->setTextMatrix(row, ColRollNumber, QString::number(row));
            msgStudents->setTextMatrix(row, ColAdmissionNo, member.admissionNo);
            msgStudents->setTextMatrix(row, ColStudentName, member.studentName);
            msgStudents->setTextMatrix(row, ColStudentId, QString::number(member.studentId));
            msgStudents->setTextMatrix(row, ColFjId, QString::number(member.feesJoiningId));
            msgStudents->setRowData(row, member.studentId);
        }
    }
    {
        // Throws away the plan's subjects that the class and semester choice has just loaded; the
        // stored ones, with their teachers, take their place.
        resetSubjectGrid();
        const QSignalBlocker quiet(msgSubjects);
        double total = 0;
        msgSubjects->setRows(int(stored->subjects.size()) + 2);
        for (int i = 0; i < stored->subjects.size(); ++i) {
            const ClassSemesters::Subject &subject = stored->subjects.at(i);
            const int row = i + 1;
            msgSubjects->setTextMatrix(row, ColSubjectSlNo, QString::number(row));
            msgSubjects->setTextMatrix(row, ColSubject, subject.subjectName);
            msgSubjects->setTextMatrix(row, ColPeriod, numberText(subject.periodsInAweek));
            msgSubjects->setTextMatrix(row, ColTeacher, subject.teacherName);
            msgSubjects->setTextMatrix(row, ColTeacherId, QString::number(subject.teacherId));
            msgSubjects->setRowData(row, subject.subjectId);
            // The total adds up the plain numbers and not the cell texts: periods of 5, 4 and 2.5
            // show as 11.5.
            total += subject.periodsInAweek;
        }
        lblSubjectPeriods->setText(numberText(total));
    }
    {
        // Blocking matters most here. Writing a structure's name would otherwise run
        // structureNameChanged, which takes the id from the list and could replace or clear the
        // stored FSID.
        const QSignalBlocker quiet(msgFeesStructure);
        msgFeesStructure->setRows(int(stored->structures.size()) + 2);
        for (int i = 0; i < stored->structures.size(); ++i) {
            const ClassSemesters::CategoryStructure &structure = stored->structures.at(i);
            const int row = i + 1;
            msgFeesStructure->setTextMatrix(row, ColStructureSlNo, QString::number(row));
            msgFeesStructure->setTextMatrix(row, ColCategory, structure.category);
            // 0 means the category has no structure, and both cells stay empty instead of showing
            // a 0.
            if (structure.fsId != 0) {
                msgFeesStructure->setTextMatrix(row, ColStructure, structure.fsName);
                msgFeesStructure->setTextMatrix(row, ColStructureId, QString::number(structure.fsId));
            }
            msgFeesStructure->setRowData(row, structure.categoryId);
        }
    }
    // Taken last, once the fields show the stored values, because it is read from the controls. It
    // becomes the earlier text in the audit row of an edit.
    m_loadedDescription = description();
    return true;
}

// Reads what the controls show at the moment of the call, so the texts taken at loading and at
// saving can be set side by side in the audit row.
QString ClassSemesterFrame::description() const
{
    // The semester named is the one of the student search, as the audit rows have always read.
    return ClassSemesters::SemesterDescription(cboClassName->currentText(), sys::today(), cboSemester->currentText(),
                                               cboClassTEacher->currentText(), dtpSemStart->date(), dtpSemEnd->date());
}

// ---- Class, semester and subjects ------------------------------------------------------------

void ClassSemesterFrame::cboClassName_Click()
{
    const qint64 classId = shell::ChosenId(cboClassName);
    if (classId == 0)
        return;
    // Forgotten before the read, so that a class that cannot be read does not leave the former
    // class's course and dates behind for checkPeriods.
    m_classCourseId = 0;
    m_classStart = m_classEnd = QDate();
    shell::RunUserAction(
        [&] {
            db::Connection &company = shell::CompanyConnection();
            const std::optional<Classes::ClassRecord> chosen = Classes::ReadClass(company, classId);
            // Leaves the lambda only; the code after the action still runs.
            if (!chosen)
                return;
            m_classCourseId = chosen->courseId;
            m_classStart = chosen->startDate;
            m_classEnd = chosen->endDate;
            shell::FillControl(cboSemesterName, company, [course = chosen->courseId](db::Connection &connection) {
                return AdmissionLists::CourseSemesters(connection, course);
            });
            lblClassStart->setText(shell::DateText(m_classStart));
            lblClassEnd->setText(shell::DateText(m_classEnd));
            // The minimum has to move first. If the new class starts earlier than the former one,
            // the old minimum would hold back the new start date.
            if (m_classStart.isValid()) {
                dtpSemStart->setMinimumDate(m_classStart);
                dtpSemStart->setDate(m_classStart);
                // A semester is proposed as six months. addMonths keeps the day where it can: 1
                // July gives 1 January, while 31 August gives the last day of February.
                dtpSemEnd->setDate(m_classStart.addMonths(6));
            }
            // The context's semester is preselected for whichever class is chosen, if that class's
            // course plan has it.
            shell::SelectByItemData(cboSemesterName, m_context.nodeSemesterId);
        },
        ui::MsgInformation);
    // A course plan without semesters leaves the subjects as they were.
    if (cboSemesterName->currentIndex() >= 0)
        cboSemesterName_Click();
}

void ClassSemesterFrame::cboSemesterName_Click()
{
    cmdRefresh_Click();
}

// The subjects of the chosen semester in the class's course plan, teachers still to choose.
void ClassSemesterFrame::cmdRefresh_Click()
{
    m_subjectEditing->cancelEditor();
    const qint64 classId = shell::ChosenId(cboClassName);
    const qint64 semesterId = shell::ChosenId(cboSemesterName);
    // With the class or the semester missing, the subjects already in the grid are kept.
    if (classId == 0 || semesterId == 0)
        return;
    shell::RunUserAction(
        [&] {
            db::Connection &company = shell::CompanyConnection();
            // The course is looked up from the chosen class here, so the refresh does not lean on
            // m_classCourseId having been set.
            const qint64 courseId = shell::LookupValue(company, QStringLiteral("tblClassMaster"),
                                                       db::Field::of(QStringLiteral("CourseID")),
                                                       db::Where().eq(QStringLiteral("ClassID"), classId))
                                        .toLongLong();
            const QList<ClassSemesterQueries::PlanSubject> subjects = ClassSemesterQueries::PlanSubjects(
                company, courseId, semesterId);
            // Emptied only after both queries have returned: if either throws, the rows on screen
            // survive. On success the teachers chosen so far and any periods typed over are gone.
            resetSubjectGrid();
            const QSignalBlocker quiet(msgSubjects);
            msgSubjects->setRows(int(subjects.size()) + 2);
            double total = 0;
            for (int i = 0; i < subjects.size(); ++i) {
                const int row = i + 1;
                msgSubjects->setTextMatrix(row, ColSubjectSlNo, QString::number(row));
                msgSubjects->setTextMatrix(row, ColSubject, subjects.at(i).subjectName);
                msgSubjects->setTextMatrix(row, ColPeriod, numberText(subjects.at(i).period));
                // The id marks the row as a subject to be saved. The empty last row keeps 0 and is
                // passed over by gatherSemester.
                msgSubjects->setRowData(row, subjects.at(i).subjectId);
                total += subjects.at(i).period;
            }
            lblSubjectPeriods->setText(numberText(total));
        },
        ui::MsgInformation);
}

// The teachers offered for the row's subject, the row's own teacher chosen.
void ClassSemesterFrame::cboFloatTeacher_GotFocus()
{
    const int row = msgSubjects->row();
    // Row 0 is the heading, and a lower number means no current row.
    if (row < 1)
        return;
    // While this is set, cboFloatTeacher_Click ignores the list, so refilling it cannot change the
    // teacher in the row.
    m_fillingTeachers = true;
    shell::RunUserAction(
        [&] {
            const qint64 subjectId = msgSubjects->rowData(row);
            shell::FillControl(cboFloatTeacher, shell::CompanyConnection(), [subjectId](db::Connection &company) {
                return ClassSemesterQueries::SubjectTeachers(company, subjectId);
            });
        },
        ui::MsgInformation);
    m_fillingTeachers = false;
    // A teacher who is not offered for the subject leaves the list without a choice; the name and
    // id in the row are not touched.
    if (!shell::SelectByItemData(cboFloatTeacher, shell::IdInCell(msgSubjects, row, ColTeacherId)))
        cboFloatTeacher->setCurrentIndex(-1);
}

void ClassSemesterFrame::cboFloatTeacher_Click(int index)
{
    const int row = msgSubjects->row();
    // A choice counts only while the user is in the list and a data row is current. Anything else
    // would write a teacher into whatever row happens to be selected.
    if (m_fillingTeachers || !cboFloatTeacher->hasFocus() || index < 0 || row < 1)
        return;
    // Name and id are written together. The id is what finds the teacher when the list is opened
    // again, and what checkSubjects compares with the class teacher.
    msgSubjects->setTextMatrix(row, ColTeacher, cboFloatTeacher->itemText(index));
    msgSubjects->setTextMatrix(row, ColTeacherId, QString::number(cboFloatTeacher->itemData(index).toLongLong()));
}

// ---- Fee structures --------------------------------------------------------------------------

void ClassSemesterFrame::cboFeesStructure_Click(int index)
{
    const int row = msgFeesStructure->row();
    // No filling flag is needed as there is for teachers, because this list is filled by
    // fillStructureList and not each time it gets the focus.
    if (!cboFeesStructure->hasFocus() || index < 0 || row < 1)
        return;
    msgFeesStructure->setTextMatrix(row, ColStructure, cboFeesStructure->itemText(index));
    // Writing the name can already set the id through structureNameChanged. The id of the picked
    // entry is written after it, so of two structures with the same name the picked one counts.
    msgFeesStructure->setTextMatrix(row, ColStructureId,
                                    QString::number(cboFeesStructure->itemData(index).toLongLong()));
}

// The structure's name reaches its cell as the editor is left (or cancelled): the FSID beside it
// follows, so the save joins the structure the row shows. The editor's own choice decides while
// it is open; a name written otherwise is the list's structure of that name.
void ClassSemesterFrame::structureNameChanged(int row)
{
    if (row < 1)
        return;
    const qint64 fsId = StructureNamedIn(cboFeesStructure, msgFeesStructure->textMatrix(row, ColStructure));
    // An empty or unknown name clears the id, so the FSID of the former structure cannot stay
    // beside a different name.
    msgFeesStructure->setTextMatrix(row, ColStructureId, fsId > 0 ? QString::number(fsId) : QString());
}

void ClassSemesterFrame::chkCategoryFeesJoining_Click()
{
    // Switching the box off locks the grid but empties nothing: gatherSemester still collects the
    // rows, and the flag it passes along says whether the box was ticked.
    const bool on = chkCategoryFeesJoining->isChecked();
    // The editor has to be closed while the grid can still be used; its text goes into the cell.
    if (!on)
        m_structureEditing->closeEditor();
    msgFeesStructure->setEnabled(on);
    cboFeesStructure->setEnabled(on);
}

// ---- The search ------------------------------------------------------------------------------

void ClassSemesterFrame::showSearchOption()
{
    const bool byCourse = optCourse->isChecked();
    const bool byClass = optClass->isChecked();
    // With Admission chosen neither is true, so the boxes above stay as the last Course or Class
    // choice left them, and the admission frame is shown in addition.
    if (byCourse || byClass) {
        // The casts give the braced list a single element type; a range-for cannot deduce one from
        // a QLabel pointer and a QComboBox pointer.
        for (QWidget *control : {static_cast<QWidget *>(lblCourse), static_cast<QWidget *>(cboLoadCourse)})
            control->setVisible(byCourse);
        for (QWidget *control : {static_cast<QWidget *>(lblClass), static_cast<QWidget *>(cboLoadClass),
                                 static_cast<QWidget *>(lblSemester), static_cast<QWidget *>(cboSemester)})
            control->setVisible(byClass);
    }
    fraAdmission->setVisible(optAdmission->isChecked());
}

void ClassSemesterFrame::cboLoadClass_Click()
{
    // With no class chosen the id is 0 and the query is still run with it, so the box is refilled
    // in that case as well.
    const qint64 classId = shell::ChosenId(cboLoadClass);
    shell::RunUserAction([&] {
        shell::FillControl(cboSemester, shell::CompanyConnection(), [classId](db::Connection &company) {
            return ClassSemesterQueries::MemberSemesters(company, classId);
        });
    });
}

void ClassSemesterFrame::cmdShow_Click()
{
    QList<ClassSemesterQueries::FoundStudent> students;
    if (optCourse->isChecked()) {
        const qint64 courseId = shell::ChosenId(cboLoadCourse);
        // Without a course the former search result stays in the list; the same holds for a class
        // search with a choice missing.
        if (courseId == 0)
            return;
        if (!shell::RunUserAction([&] {
                // The From and To dates are used for the course search and play no part in the
                // class search below.
                students = ClassSemesterQueries::StudentsOfCourseClasses(shell::CompanyConnection(), courseId,
                                                                         dtpAdmFrom->date(), dtpAdmTo->date());
            }))
            return;
    } else if (optClass->isChecked()) {
        const qint64 classId = shell::ChosenId(cboLoadClass);
        const qint64 semesterId = shell::ChosenId(cboSemester);
        if (classId == 0 || semesterId == 0)
            return;
        if (!shell::RunUserAction([&] {
                students = ClassSemesterQueries::StudentsOfClassSemester(shell::CompanyConnection(), classId,
                                                                         semesterId);
            }))
            return;
    }
    // With Admission chosen neither branch runs and the empty list simply clears the result; that
    // search has its own button.
    fillSearchList(students);
}

void ClassSemesterFrame::cmdLoadAdmission_Click()
{
    const qint64 courseId = shell::ChosenId(cboCourseAdmission);
    if (courseId == 0)
        return;
    // The course box of the other search is emptied, so it does not name a course that the list
    // was not loaded for.
    cboLoadCourse->setCurrentIndex(-1);
    // The order is left to the query, and the serial numbers in the list then follow the order of
    // the rows returned.
    const auto order = optSortType_0->isChecked() ? ClassSemesterQueries::AdmissionOrder::ByName
        : optSortType_1->isChecked()              ? ClassSemesterQueries::AdmissionOrder::ByAdmissionNo
                                                  : ClassSemesterQueries::AdmissionOrder::None;
    QList<ClassSemesterQueries::FoundStudent> students;
    if (!shell::RunUserAction(
            [&] { students = ClassSemesterQueries::StudentsAdmittedTo(shell::CompanyConnection(), courseId, order); }))
        return;
    fillSearchList(students);
}

void ClassSemesterFrame::fillSearchList(const QList<ClassSemesterQueries::FoundStudent> &students)
{
    // Touches the heading and widths of the students grid; the students already moved there
    // remain.
    setStudentHeading();
    {
        const QSignalBlocker quiet(chkCheckInverse);
        // The new rows all start without a tick, so a tick left in the inverse box would no longer
        // match them.
        chkCheckInverse->setChecked(false);
    }
    lsvStudents->clear();
    lsvStudents->setColumnCount(int(SearchHeadings.size()));
    lsvStudents->setHeaderLabels(SearchHeadings);
    for (int col = 0; col < SearchWidths.size(); ++col) {
        lsvStudents->setColumnHidden(col, SearchWidths.at(col) == 0);
        lsvStudents->setColumnWidth(col, shell::TwipsToPixels(SearchWidths.at(col)));
    }
    QList<QTreeWidgetItem *> items;
    items.reserve(students.size());
    for (int i = 0; i < students.size(); ++i) {
        const ClassSemesterQueries::FoundStudent &student = students.at(i);
        const QString serial = QString::number(i + 1);
        // The texts go by column position. The serial serves as both Sl No and RollNo, and the
        // last one, FJID, is empty because a student found here has no joining in this class
        // semester yet.
        auto *item = new QTreeWidgetItem(QStringList{serial, serial, student.admissionNo, student.studentName,
                                                     QString::number(student.studentId), QString()});
        item->setData(SearchSlNo, Qt::UserRole, QString::number(student.studentId) + QStringLiteral("Key"));
        // An item shows a check box only once a check state has been set, so the unticked state
        // must be given explicitly.
        item->setCheckState(SearchSlNo, Qt::Unchecked);
        items.append(item);
    }
    // The items go in as one batch, and the tree owns them from here on; its clear deletes them.
    lsvStudents->addTopLevelItems(items);
}

void ClassSemesterFrame::chkCheckInverse_Click()
{
    // Each tick is turned over by itself, whatever the box now shows: with 3 of 10 students
    // ticked, a click leaves the other 7 ticked, and a second click restores the 3.
    for (int i = 0; i < lsvStudents->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lsvStudents->topLevelItem(i);
        item->setCheckState(SearchSlNo, item->checkState(SearchSlNo) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// Ticked students not yet in the class go in before the grid's empty last row; the ticks stay,
// so a second ">>" finds them all there and adds nothing.
void ClassSemesterFrame::cmdMoveChecked_Click()
{
    // Starts with the ids already in the class and grows with each student added, so a student
    // listed twice in the search also goes in once.
    QSet<qint64> inGrid;
    for (int row = 1; row < msgStudents->rows(); ++row) {
        if (const qint64 id = shell::IdInCell(msgStudents, row, ColStudentId); id > 0)
            inGrid.insert(id);
    }
    for (int i = 0; i < lsvStudents->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lsvStudents->topLevelItem(i);
        // The id comes back from the text of the hidden column.
        const qint64 id = qint64(shell::NumberIn(item->text(SearchStudentId)));
        if (item->checkState(SearchSlNo) != Qt::Checked || id <= 0 || inGrid.contains(id))
            continue;
        // With three students the rows are 0 to 4 and row 4 is the empty one. Inserting at 4 puts
        // the new student there and pushes the empty row down to 5.
        const int row = msgStudents->rows() - 1;
        // The tabs spread the texts over columns 0 to 4 and leave the FJID empty. Sl No and roll
        // number are those of the search list, so they need not continue the grid's own count;
        // gatherSemester reads neither and goes by row order.
        msgStudents->addItem(QStringList{item->text(SearchSlNo), item->text(SearchRollNo),
                                         item->text(SearchAdmissionNo), item->text(SearchName), QString::number(id)}
                                 .join(u'\t'),
                             row);
        msgStudents->setRowData(row, id);
        inGrid.insert(id);
    }
}

// Delete on a student's row takes him out of the class once the user agrees; an edited class
// semester first asks the dependency check whether anything of his there still needs him.
void ClassSemesterFrame::msgStudents_Delete()
{
    const int row = msgStudents->row();
    if (row < 1)
        return;
    const qint64 studentId = shell::IdInCell(msgStudents, row, ColStudentId);
    // An empty row has no student to take out.
    if (studentId <= 0)
        return;
    // The check below is about the class semester that was opened. If the boxes have been changed
    // since, it would ask about a different one, so the user is sent back to them first.
    if (m_context.editMode) {
        if (shell::ChosenId(cboSemesterName) != m_context.nodeSemesterId) {
            refuse(WrongSemester, cboSemesterName, ui::MsgInformation);
            return;
        }
        if (shell::ChosenId(cboClassName) != m_context.nodeClassId) {
            refuse(WrongClass, cboClassName, ui::MsgInformation);
            return;
        }
        // Empty means nothing stands in the way; a text is the reason to show the user.
        std::optional<QString> refusal;
        const bool checked = shell::RunUserAction(
            [&] {
                refusal = Classes::StudentDeleteCheck(shell::CompanyConnection(), shell::ChosenId(cboClassName),
                                                      m_context.nodeSemesterId, studentId,
                                                      Classes::DeleteCheck::Student);
            },
            ui::MsgInformation);
        // A check that could not be carried out also stops the removal, since it says nothing
        // about the student.
        if (!checked)
            return;
        if (refusal) {
            refuse(*refusal, msgStudents, ui::MsgInformation);
            return;
        }
    }
    // Two rows are the heading and this one student, so an empty row is added to keep the grid
    // from shrinking to its heading. It stays even if the user then answers no, which does no harm
    // to the save: gatherSemester drops empty rows after the last student.
    if (msgStudents->rows() == 2)
        msgStudents->addItem(QString());
    if (ui::MsgBox(RemoveStudent, ui::MsgYesNo + ui::MsgQuestion) != ui::MsgResult::Yes)
        return;
    // Takes the student out of the grid only; the stored class semester changes with the next
    // save. The rows below move up and so take new places in the member order.
    msgStudents->removeItem(row);
    msgStudents->setFocus();
}

// ---- Keys and focus --------------------------------------------------------------------------

void ClassSemesterFrame::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        // The button is disabled while a save is being written, so this test keeps F5 from
        // starting a second one. The key is accepted in either case and does not travel on to the
        // parent.
        if (cmdSaveSemester->isEnabled())
            cmdSaveSemester_Click();
        event->accept();
        return;
    }
    QGroupBox::keyPressEvent(event);
}

bool ClassSemesterFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == msgStudents && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            msgStudents_Delete();
            // Reports the key as handled, so the grid does not act on it as well. Delete with a
            // modifier falls through to the grid.
            return true;
        }
    } else if (watched == lsvStudents && event->type() == QEvent::KeyPress) {
        // A row of the list is one student: the space bar ticks him wherever in the row the
        // user stands, not only on the column holding the box.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            if (QTreeWidgetItem *item = lsvStudents->currentItem())
                item->setCheckState(SearchSlNo,
                                    item->checkState(SearchSlNo) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            // The tree must not see this space too: on the column with the box it would turn the
            // tick over a second time.
            return true;
        }
    } else if (watched == cboFloatTeacher && event->type() == QEvent::FocusIn) {
        // The list's own popup taking and giving back the focus is no entering.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            cboFloatTeacher_GotFocus();
    }
    return QGroupBox::eventFilter(watched, event);
}

// ---- The save --------------------------------------------------------------------------------

void ClassSemesterFrame::refuse(const QString &message, QWidget *field, int style)
{
    // The message comes first and the focus after it, so the user lands in the field once the box
    // is gone. A null field, or one that is disabled or on a hidden page, means message only.
    ui::MsgBox(message, style);
    if (field && focusable(field))
        field->setFocus();
}

bool ClassSemesterFrame::checkChoices()
{
    // Tests the selected index and not the id behind it; a class entry with the id 0 is caught
    // later, in cmdSaveSemester_Click.
    if (cboClassName->currentIndex() < 0) {
        refuse(NoClass, cboClassName, ui::MsgInformation);
        return false;
    }
    if (cboSemesterName->currentIndex() < 0) {
        refuse(NoSemester, cboSemesterName, ui::MsgInformation);
        return false;
    }
    if (cboClassTEacher->currentIndex() < 0) {
        refuse(NoTeacher, cboClassTEacher, ui::MsgInformation);
        return false;
    }
    return true;
}

// Only reads the controls. The checks and the write work on the value returned here, so an editor
// must have been closed beforehand for its text to be included.
ClassSemesters::ClassSemester ClassSemesterFrame::gatherSemester() const
{
    ClassSemesters::ClassSemester semester{.classId = shell::ChosenId(cboClassName),
                                           .semesterId = shell::ChosenId(cboSemesterName),
                                           .classTeacherId = shell::ChosenId(cboClassTEacher),
                                           .semStartDate = dtpSemStart->date(),
                                           .semEndDate = dtpSemEnd->date(),
                                           .deactive = chkDeactiveSemester->isChecked(),
                                           .categoryFeesJoining = chkCategoryFeesJoining->isChecked()};
    // Every row up to the last student: a row left blank between students keeps his number.
    int lastStudentRow = 0;
    // With students in rows 1 and 3 of a longer grid this ends at 3, and three members are
    // gathered, the second of them empty. Empty rows after row 3 are left out.
    for (int row = 1; row < msgStudents->rows(); ++row) {
        if (shell::IdInCell(msgStudents, row, ColStudentId) > 0)
            lastStudentRow = row;
    }
    for (int row = 1; row <= lastStudentRow; ++row) {
        const qint64 studentId = shell::IdInCell(msgStudents, row, ColStudentId);
        if (studentId <= 0) {
            // The empty member keeps member i in step with grid row i + 1, and writeSemester
            // relies on that when it puts the joinings back.
            semester.members.append(ClassSemesters::Member{});
            continue;
        }
        semester.members.append({.studentId = studentId,
                                 .admissionNo = msgStudents->textMatrix(row, ColAdmissionNo),
                                 .studentName = msgStudents->textMatrix(row, ColStudentName),
                                 .feesJoiningId = shell::IdInCell(msgStudents, row, ColFjId)});
    }
    for (int row = 1; row < msgSubjects->rows(); ++row) {
        // Below 1 is a row without a subject, such as the empty one at the end.
        if (msgSubjects->rowData(row) < 1)
            continue;
        semester.subjects.append({.subjectId = msgSubjects->rowData(row),
                                  .subjectName = msgSubjects->textMatrix(row, ColSubject),
                                  .periodsInAweek = shell::NumberIn(msgSubjects->textMatrix(row, ColPeriod)),
                                  .teacherId = shell::IdInCell(msgSubjects, row, ColTeacherId),
                                  .teacherName = msgSubjects->textMatrix(row, ColTeacher)});
    }
    for (int row = 1; row < msgFeesStructure->rows(); ++row) {
        // Categories without a structure are gathered as well; only rows without a category are
        // left out.
        if (msgFeesStructure->rowData(row) < 1)
            continue;
        semester.structures.append({.categoryId = msgFeesStructure->rowData(row),
                                    .category = msgFeesStructure->textMatrix(row, ColCategory),
                                    .fsId = shell::IdInCell(msgFeesStructure, row, ColStructureId),
                                    .fsName = msgFeesStructure->textMatrix(row, ColStructure)});
    }
    return semester;
}

// Both checks for every student at once, then told student by student in the grid's order, as
// a check row by row would tell them: an overlap stops the save, another course asks.
bool ClassSemesterFrame::checkPeriods(const ClassSemesters::ClassSemester &semester)
{
    QList<ClassSemesters::PeriodFinding> findings;
    // The course and dates were remembered when the class was chosen, and they describe the class
    // as it was read at that point.
    const ClassSemesters::PeriodScope scope{.editMode = m_context.editMode,
                                            .courseId = m_classCourseId,
                                            .classStart = m_classStart,
                                            .classEnd = m_classEnd};
    if (!shell::RunUserAction(
            [&] { findings = ClassSemesters::CheckPeriods(shell::CompanyConnection(), semester, scope); },
            ui::MsgInformation))
        return false;
    for (const ClassSemesters::PeriodFinding &finding : std::as_const(findings)) {
        // The findings are taken in order: if the first student is from another course and the
        // second overlaps, the user answers the question about the first before hearing of the
        // second.
        if (finding.overlaps) {
            ui::MsgBox(ClassSemesters::OverlapText(finding.studentName), ui::MsgInformation);
            return false;
        }
        // Asked for each such student separately, and a single answer other than yes ends the
        // save.
        if (finding.otherCourse
            && ui::MsgBox(ClassSemesters::OtherCourseQuestion(finding.studentName), ui::MsgYesNo + ui::MsgQuestion)
                != ui::MsgResult::Yes)
            return false;
    }
    // An empty result is read as a class without students. This depends on CheckPeriods returning
    // a finding for students who have no conflict, too.
    if (findings.isEmpty()) {
        refuse(NoStudents, cboClassName, ui::MsgInformation);
        return false;
    }
    return true;
}

bool ClassSemesterFrame::checkSubjects(const ClassSemesters::ClassSemester &semester)
{
    // A subject counts as having details once a teacher's name stands in its row. The plan's
    // subjects alone, with names and periods but no teacher, do not count.
    const bool withDetails = std::any_of(semester.subjects.cbegin(), semester.subjects.cend(),
                                         [](const auto &subject) { return !subject.teacherName.trimmed().isEmpty(); });
    if (!withDetails) {
        // Agreeing to save without details also skips the class teacher's check below, as no
        // teacher is entered anywhere.
        if (ui::MsgBox(WithoutSubjects, ui::MsgYesNo + ui::MsgQuestion) == ui::MsgResult::Yes)
            return true;
        // The tab is brought to the front before the cell is made current, so that the user sees
        // where to go on.
        sstSubjects->setCurrentIndex(1);
        if (msgSubjects->rows() > 1)
            msgSubjects->setRowCol(1, ColSubject);
        return false;
    }
    // Compared by id, and one subject is enough: a class teacher who takes one of eight subjects
    // passes.
    const bool classTeacherTeaches = std::any_of(
        semester.subjects.cbegin(), semester.subjects.cend(),
        [&](const auto &subject) { return subject.teacherId == semester.classTeacherId; });
    if (!classTeacherTeaches) {
        refuse(NoClassTeacherPeriod, cboClassTEacher, ui::MsgExclamation);
        return false;
    }
    return true;
}

// One transaction: the class semester and its audit row stand or fall together.
bool ClassSemesterFrame::writeSemester(const ClassSemesters::ClassSemester &semester)
{
    const QString className = cboClassName->currentText();
    const QString newDescription = description();
    // Declared outside the try block because the rows and the closing message need it after the
    // commit.
    ClassSemesters::SaveResult result;
    try {
        db::Transaction transaction(shell::CompanyConnection());
        // The audit row below goes through the connection of this same transaction, and nothing
        // counts until the commit.
        result = ClassSemesters::SaveClassSemester(
            transaction, semester, {.editMode = m_context.editMode, .userName = shell::globalSettings().UserName});
        // An edit records the text from loading beside the present one; a new class semester has
        // no earlier text.
        if (m_context.editMode)
            shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate,
                                 QStringLiteral("Edited Semester/Division ") + className, m_loadedDescription,
                                 newDescription);
        else
            shell::InsertUserLog(transaction.connection(), shell::UserLogNew,
                                 QStringLiteral("Created Semester/Division ") + className, QString(), newDescription);
        transaction.commit();
    } catch (const std::exception &error) {
        ShowFeeSaveFailure(error);
        // The grids and fields are as the user left them, so the save can be tried again.
        return false;
    }

    // Each member row shows the joining it now has; the list follows the grid's rows.
    for (int i = 0; i < result.feesJoiningIds.size() && i + 1 < msgStudents->rows(); ++i) {
        if (shell::IdInCell(msgStudents, i + 1, ColStudentId) > 0)
            msgStudents->setTextMatrix(i + 1, ColFjId, QString::number(result.feesJoiningIds.at(i)));
    }
    // The text described the state before this save.
    m_loadedDescription.clear();
    ui::MsgBox(ClassSemesters::ClosingText(result), ui::MsgInformation);
    return true;
}

bool ClassSemesterFrame::cmdSaveSemester_Click()
{
    // First of all, because gatherSemester reads the cells and would miss what still stands in an
    // open editor.
    closeEditors();
    const bool editMode = m_context.editMode;
    // Creating and updating are separate rights, both looked up for the voucher type in the
    // context.
    if (!shell::CheckRight(editMode ? shell::RightUpdate : shell::RightCreate,
                           shell::VoucherTypeRightsKey(m_context.vchTypeId)))
        return false;
    if (!checkChoices())
        return false;
    // Gathered once, so what has been checked is exactly what is written.
    const ClassSemesters::ClassSemester semester = gatherSemester();
    // The order is what the user meets: students' periods first, and the questions about subjects
    // only if those pass.
    if (!checkPeriods(semester) || !checkSubjects(semester))
        return false;
    if (semester.classId == 0) {
        refuse(ClassNotChosen, cboClassName, ui::MsgInformation);
        return false;
    }
    // writeSemester shows a message on success and on failure, and events are handled while it is
    // open. The disabled button keeps a click or F5 from starting another save meanwhile.
    cmdSaveSemester->setEnabled(false);
    const bool saved = writeSemester(semester);
    // Enabled again whatever the outcome, so that a failed save can be repeated.
    cmdSaveSemester->setEnabled(true);
    if (!saved)
        return false;
    // An edit is finished with the save, whereas a new entry is announced separately, which leaves
    // the next step to the owner.
    if (editMode)
        Q_EMIT closed();
    else
        Q_EMIT savedNew();
    return true;
}

qint64 StructureNamedIn(const QComboBox *list, const QString &name)
{
    // While the list is open as the editor, its current entry decides, which tells apart two
    // structures of the same name. The text must match, or the entry belongs to some other name.
    if (list->isVisible() && list->currentIndex() >= 0 && list->currentText() == name)
        return list->currentData().toLongLong();
    // No name means no structure, so an entry with an empty text is not searched for.
    if (name.isEmpty())
        return 0;
    // Matches the whole text and takes the first entry that fits; with none, the index is negative
    // and the result is 0.
    const int index = list->findText(name, Qt::MatchExactly);
    return index >= 0 ? list->itemData(index).toLongLong() : 0;
}

} // namespace tavrin::students
