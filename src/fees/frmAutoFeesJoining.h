#pragma once

#include <QDate>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::fees {

// "Auto Fees Joining": one class semester shown with its members, subjects and the structure
// of each student category, and "Save [F5]" joining every member to his category's structure
// in one run. The window holds no document and stays open for the next run.
class frmAutoFeesJoining : public QWidget
{
    Q_OBJECT

public:
    explicit frmAutoFeesJoining(QWidget *parent = nullptr);

    // The grids' columns.
    enum StudentColumn { ColSlNo, ColRollNumber, ColAdmissionNo, ColStudentName, ColStudentId, ColFjId };
    enum SubjectColumn { ColSubjectSlNo, ColSubject, ColPeriod, ColTeacher, ColTeacherId };
    enum StructureColumn { ColStructureSlNo, ColCategory, ColStructure, ColStructureSpare, ColStructureId };

    // "Save [F5]": the run. True when it was committed.
    bool cmdSaveSemester_Click();

    QComboBox *cboClassName;
    QComboBox *cboSemesterName;
    QLabel *lblClassStart;
    QLabel *lblClassEnd;
    QDateEdit *dtpSemStart;
    QDateEdit *dtpSemEnd;
    QCheckBox *chkDeactiveSemester;
    QCheckBox *chkCategoryFeesJoining;
    QPushButton *cmdSaveSemester;
    QPushButton *cmdCloseSemester;
    ui::FlexGrid *msgStudents;
    ui::FlexGrid *msgSubjects;
    ui::FlexGrid *msgFeesStructure;
    QComboBox *cboFeesStructure;

private:
    void buildControls();
    void connectControls();
    void Form_Load();
    void resetGrids();
    void cboClassName_Click();
    void cboSemesterName_Click();
    void loadClassSemester(qint64 classId, qint64 semesterId);
    void cboFeesStructure_Click(int index);
    void structureNameChanged(int row);

    ui::FormHelper *m_structureEditing = nullptr;
};

void registerAutoFeesJoiningWindow();

} // namespace tavrin::fees
