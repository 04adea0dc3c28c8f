#pragma once

#include "ClassSemesterQueries.h"
#include "ClassSemesters.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::students {

// The class window's semester frame (fraSemester, "Semester"): one class semester with its
// class teacher and dates, the search for students and their move into the class, the students,
// subjects and fee-structure grids with their floating editors, and its save.
class ClassSemesterFrame : public QGroupBox
{
    Q_OBJECT

public:
    explicit ClassSemesterFrame(QWidget *parent = nullptr);

    // What the class window tells the frame before each opening.
    struct Context
    {
        // The class window's voucher type: its rights key guards the save.
        qint64 vchTypeId = 0;
        // A stored class semester is being edited.
        bool editMode = false;
        // The class and semester of the tree node selected when the frame was opened (0 when
        // the node is no semester).
        qint64 nodeClassId = 0;
        qint64 nodeSemesterId = 0;
    };
    void setContext(const Context &context);
    const Context &context() const { return m_context; }

    // Fills the lists read from the database once the window is built: the classes, the
    // teaching staff, the courses of the search and of "Load From Adm", the search's classes.
    void fillLists();
    // The floating editor's structures: all of them while editing, only active ones for a new entry.
    void fillStructureList(bool all);
    // A new class semester of the class: the class chosen (which proposes its dates and
    // semester), the structures grid with one row per student category, the search emptied.
    void prepareNew(qint64 classId);
    // Empties the frame for a new entry (grids to a heading and one empty row, category
    // joining unticked, the search list cleared).
    void clearEntry();
    // Loads the stored class semester; false (after telling the user) when it has no members.
    bool loadClassSemester(qint64 classId, qint64 semesterId);
    // The audit description of the class semester as the frame now stands.
    QString description() const;

    // "Save [F5]". True when the class semester was written.
    bool cmdSaveSemester_Click();

Q_SIGNALS:
    // "&Close", or a saved edit: the window hides the frame and enables its toolbar.
    void closed();
    // A new class semester was saved: the window prepares the next new one.
    void savedNew();

public:
    // Controls, named as the window names them.
    QComboBox *cboClassName;
    QComboBox *cboSemesterName;
    QComboBox *cboClassTEacher;
    QDateEdit *dtpSemStart;
    QDateEdit *dtpSemEnd;
    QLabel *lblClassStart;
    QLabel *lblClassEnd;
    QCheckBox *chkDeactiveSemester;
    QPushButton *cmdSaveSemester;
    QPushButton *cmdCloseSemester;
    QGroupBox *Frame1;
    QRadioButton *optCourse;
    QRadioButton *optClass;
    QRadioButton *optAdmission;
    QComboBox *cboLoadCourse;
    QDateEdit *dtpAdmFrom;
    QDateEdit *dtpAdmTo;
    QComboBox *cboLoadClass;
    QComboBox *cboSemester;
    QGroupBox *fraAdmission;
    QComboBox *cboCourseAdmission;
    QRadioButton *optSortType_0; // "Name"
    QRadioButton *optSortType_1; // "AdmissionNo"
    QPushButton *cmdLoadAdmission;
    QPushButton *cmdShow;
    QCheckBox *chkCheckInverse;
    QTreeWidget *lsvStudents;
    QPushButton *cmdMoveChecked;
    QTabWidget *sstSubjects;
    ui::FlexGrid *msgStudents;
    ui::FlexGrid *msgSubjects;
    ui::FlexGrid *msgFeesStructure;
    QPushButton *cmdRefresh;
    QLabel *lblSubjectPeriods;
    QCheckBox *chkCategoryFeesJoining;
    QLineEdit *txtfloat;
    QComboBox *cboFloatTeacher;
    QComboBox *cboFeesStructure;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void resetStudentGrid();
    void resetSubjectGrid();
    void resetStructureGrid();
    void setStudentHeading();
    void closeEditors();

    void cboClassName_Click();
    void cboSemesterName_Click();
    void cmdRefresh_Click();
    void showSearchOption();
    void cboLoadClass_Click();
    void cmdShow_Click();
    void cmdLoadAdmission_Click();
    void fillSearchList(const QList<ClassSemesterQueries::FoundStudent> &students);
    void chkCheckInverse_Click();
    void cmdMoveChecked_Click();
    void msgStudents_Delete();
    void cboFloatTeacher_GotFocus();
    void cboFloatTeacher_Click(int index);
    void cboFeesStructure_Click(int index);
    void structureNameChanged(int row);
    void chkCategoryFeesJoining_Click();

    // The steps of the save, each false when the user is stopped.
    bool checkChoices();
    ClassSemesters::ClassSemester gatherSemester() const;
    bool checkPeriods(const ClassSemesters::ClassSemester &semester);
    bool checkSubjects(const ClassSemesters::ClassSemester &semester);
    bool writeSemester(const ClassSemesters::ClassSemester &semester);
    void refuse(const QString &message, QWidget *field, int style);

    Context m_context;
    // The description as the class semester was loaded: the old data of an edit's audit row.
    QString m_loadedDescription;
    // The chosen class's course and dates, as the class choice read them.
    qint64 m_classCourseId = 0;
    QDate m_classStart;
    QDate m_classEnd;
    // While the teacher list is filled its choices are not the user's.
    bool m_fillingTeachers = false;
    ui::FormHelper *m_subjectEditing = nullptr;
    ui::FormHelper *m_structureEditing = nullptr;
    QLabel *lblCourse = nullptr;
    QLabel *lblClass = nullptr;
    QLabel *lblSemester = nullptr;
};

// The fee structure a structure cell names once its floating editor is left: the editor's own
// choice while it is open and shows that name, else the list's structure of that name; 0 for
// none. The class semester frame and the automatic fees joining share the rule.
qint64 StructureNamedIn(const QComboBox *list, const QString &name);

} // namespace tavrin::students
