#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace tavrin::ui {
class FlexGrid;
}

namespace tavrin::students {

// Moves students from one class semester to another on a shifting date: the source class
// semester's members are listed with check boxes, the ticked ones are moved with ">>" into the
// grid of the destination class semester (which shows its present members), and "Shift[F5]"
// shifts the grid's moved-in students with everything of theirs in the source.
class frmClassShifting : public QWidget
{
    Q_OBJECT

public:
    explicit frmClassShifting(QWidget *parent = nullptr);

    // Columns of the source list.
    enum ListColumn {
        ListSlNo,
        ListRollNo,
        ListAdmissionNo,
        ListName,
        ListStudentId,
        ListFjId,
        ListSemesterId,
        ListClassTeacherId,
        ListDefFeeId,
        ListSemStart,
        ListSemEnd,
        ListColumns
    };
    // Columns of the destination grid.
    enum GridColumn {
        GridSlNo,
        GridRollNo,
        GridAdmissionNo,
        GridName,
        GridStudentId,
        GridFjId,
        GridShifted,
        GridOldClassId
    };

    // ">>": the ticked students of the list not yet in the grid go in before its empty last row.
    void cmdMoveChecked_Click();
    // "Shift[F5]". True when the students were shifted.
    bool cmdSave_Click();

    QLabel *lblShiftingDate;
    QDateEdit *dtpShiftingDate;
    QGroupBox *Frame1;
    QLabel *lblLoadClass;
    QComboBox *cboLoadClass;
    QLabel *lblLoadSemester;
    QComboBox *cboLoadSemester;
    QCheckBox *chkCheckInverse;
    QTreeWidget *lsvStudents;
    QPushButton *cmdMoveChecked;
    QLabel *lblShiftClass;
    QComboBox *cboShiftClass;
    QLabel *lblShiftSemester;
    QComboBox *cboShiftSemeseter;
    QLabel *lblClassTeacher;
    QComboBox *cboClassTEacher;
    QLabel *lblSemStart;
    QDateEdit *dtpSemStart;
    QLabel *lblSemEnd;
    QDateEdit *dtpSemEnd;
    ui::FlexGrid *msgStudents;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void Form_Load();

    void dtpShiftingDate_Change();
    void cboLoadClass_Click();
    void cboLoadSemester_Click();
    void cboShiftClass_Click();
    void cboShiftSemeseter_Click();
    void chkCheckInverse_Click();
    void msgStudents_Delete();

    void emptyGrid();
    void emptyList();
    void setDestinationBoxesEnabled(bool enabled);
    // Shows "Please select class" and puts the focus on the box when it can take it.
    void refuseChoice(QComboBox *box);
    bool windowKey(QKeyEvent *event);
};

// Registers the window under its class name for the dispatcher.
void registerClassShiftingWindow();

} // namespace tavrin::students
