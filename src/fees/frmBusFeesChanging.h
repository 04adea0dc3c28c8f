#pragma once

#include <QDate>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::fees {

// "Bus Fees Changing": the bus joinings of one class semester listed with the present fee of
// each stop, revised in place or carried into one new joining of the class semester the
// students moved to. The window holds no document and stays open for the next revision.
class frmBusFeesChanging : public QWidget
{
    Q_OBJECT

public:
    explicit frmBusFeesChanging(QWidget *parent = nullptr);

    enum Column {
        ColSlNo,
        ColAdmissionNo,
        ColStudent,
        ColFrom,
        ColTo,
        ColRoute,
        ColBusStop,
        ColBusFn,
        ColBusAn,
        ColFees,
        ColRouteId,
        ColBusStopId,
        ColBusFnId,
        ColBusAnId,
        ColListedStopId,
        ColId,
        ColVchId,
        ColVchNo,
        ColClassId,
        ColFine,
        ColFineDate,
        ColNewFees,
        ColConcessionPer,
        ColConcessionAmt,
        ColConcessionId,
        ColSemesterId,
        ColumnCount
    };

    // "Fill Details" and "Save[F5]"; the save is true when it was committed.
    void cmdFill_Click();
    bool cmdSave_Click();

    QComboBox *cboClass;
    QComboBox *cboSemester;
    QDateEdit *dtpShiftingDate;
    QRadioButton *chkUpdateExisting;
    QRadioButton *chkUpgradeNewClass;
    QGroupBox *fraNewClass;
    QComboBox *cboNewClass;
    QComboBox *cboNewSemester;
    QDateEdit *dtpFrom;
    QDateEdit *dtpTo;
    QPushButton *cmdFill;
    QPushButton *cmdSave;
    QPushButton *cmdClose;
    ui::FlexGrid *msg;
    QComboBox *cboRoute;
    QComboBox *cboBusStop;
    QComboBox *cboBus;
    QDateEdit *dtp;
    QLineEdit *txtFloat;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void Form_Load();
    void resetGrid();
    void fillClasses();
    void classChosen();
    void newClassChosen();
    void newSemesterChosen();
    void optionChosen();
    void shiftingDateChanged();
    void routeChosen();
    void busStopChosen();
    void busChosen();
    void refillStops();

    ui::FormHelper *m_editing = nullptr;
    // The date cell the picker is open on; row 0 when it is closed.
};

void registerBusFeesChangingWindow();

} // namespace tavrin::fees
