#include "ClassSemesterFrame.h"

#include "platform/ui/FlexGrid.h"
#include "shell/helpers/FormControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace tavrin::students {

// The frame's controls exist from the start so the class window can lay it out; the frame's
// own behaviour is filled in beside them.
ClassSemesterFrame::ClassSemesterFrame(QWidget *parent)
    : QGroupBox(QStringLiteral("Semester"), parent)
    , cboClassName(shell::Named(new QComboBox(this), "cboClassName"))
    , cboSemesterName(shell::Named(new QComboBox(this), "cboSemesterName"))
    , cboClassTEacher(shell::Named(new QComboBox(this), "cboClassTEacher"))
    , dtpSemStart(shell::Named(new QDateEdit(this), "dtpSemStart"))
    , dtpSemEnd(shell::Named(new QDateEdit(this), "dtpSemEnd"))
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
    , dtpAdmFrom(shell::Named(new QDateEdit(Frame1), "dtpAdmFrom"))
    , dtpAdmTo(shell::Named(new QDateEdit(Frame1), "dtpAdmTo"))
    , cboLoadClass(shell::Named(new QComboBox(Frame1), "cboLoadClass"))
    , cboSemester(shell::Named(new QComboBox(Frame1), "cboSemester"))
    , fraAdmission(shell::Named(new QGroupBox(Frame1), "fraAdmission"))
    , cboCourseAdmission(shell::Named(new QComboBox(fraAdmission), "cboCourseAdmission"))
    , optSortType_0(shell::Named(new QRadioButton(QStringLiteral("Name"), fraAdmission), "optSortType_0"))
    , optSortType_1(shell::Named(new QRadioButton(QStringLiteral("AdmissionNo"), fraAdmission), "optSortType_1"))
    , cmdLoadAdmission(shell::NamedButton(fraAdmission, "cmdLoadAdmission", QStringLiteral("Load From Adm")))
    , cmdShow(shell::NamedButton(Frame1, "cmdShow", QStringLiteral("&Show")))
    , chkCheckInverse(shell::Named(new QCheckBox(Frame1), "chkCheckInverse"))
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
    sstSubjects->addTab(msgStudents, QStringLiteral("Students"));
    sstSubjects->addTab(msgSubjects, QStringLiteral("Subjects"));
    sstSubjects->addTab(msgFeesStructure, QStringLiteral("Fees Structure"));
}

void ClassSemesterFrame::setContext(const Context &context)
{
    m_context = context;
}

void ClassSemesterFrame::fillLists() {}

void ClassSemesterFrame::fillStructureList(bool) {}

void ClassSemesterFrame::prepareNew(qint64) {}

void ClassSemesterFrame::clearEntry() {}

bool ClassSemesterFrame::loadClassSemester(qint64, qint64)
{
    return false;
}

QString ClassSemesterFrame::description() const
{
    return m_loadedDescription;
}

bool ClassSemesterFrame::cmdSaveSemester_Click()
{
    return false;
}

} // namespace tavrin::students
