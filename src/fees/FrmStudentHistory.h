#pragma once

#include "StudentHistoryQueries.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

class QAction;
class QComboBox;
class QDateEdit;
class QFocusEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolBar;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::fees {

// "Admission New Window": one student's record on one screen. His details and photo (each
// written back on its own), his classes and their semesters, one tab per fees joining in the
// chosen class and a last tab for a new joining, his bus lines with new ones, his attendance
// month by month, the messages sent to him and his fee payments. The toolbar's Save writes the
// remarks, the new joining and the added bus lines together and closes the window.
//
// Where the window keeps its ids: the "tag" property of the admission box (the StudentID), the
// item data of the lists, the row data of the joining grids (the FeesID) and of the bus grid
// (the StudentID), the "tag" property of each joining's number label (its VchID) and of the
// structure and template labels (their ids).
//
// FrmStudentHistory.cpp builds the window, loads a student and saves; FrmStudentHistoryDetails.cpp
// edits a detail and the photo; FrmStudentHistoryJoinings.cpp holds the joining tabs and their
// editing; FrmStudentHistorySections.cpp the bus lines, attendance, messages and fee payments.
class FrmStudentHistory : public QWidget
{
    Q_OBJECT

public:
    explicit FrmStudentHistory(QWidget *parent = nullptr);

    // Columns of the joining grids.
    enum JoiningColumn {
        ColSlNo,
        ColFeesName,
        ColAvgAmount,
        ColJoined,
        ColFromDate,
        ColSavedValue,
        ColConcessionPer,
        ColConcessionAmt,
        ColPeriod,
        JoiningColumns
    };
    // Columns of the bus grid.
    enum BusColumn {
        BusIndex,
        BusAdmissionNo,
        BusStudentName,
        BusFromDate,
        BusToDate,
        BusRoute,
        BusStop,
        BusFn,
        BusAn,
        BusFees,
        BusRouteId,
        BusStopId,
        BusCarrierFn,
        BusCarrierAn,
        BusStopIdAgain,
        BusLoaded,
        BusConcessionPer,
        BusConcessionAmt,
        BusAdded,
        BusColumns
    };
    // Rows of the details grid.
    enum DetailRow { RowPhoto = 1, RowFirstField = 2 };

    // Loads the student of the admission box: details and photo, remarks, the joining tabs of
    // the chosen class, bus lines, attendance, messages and fee payments.
    void LoadStudentHistory();
    // Fills the class list with the classes of the student whose number is in the box.
    void LoadStudentClasses(qint64 classId);
    // The toolbar's Save. True when it saved and the window closed.
    bool SaveStudentHistory();

    // The student loaded (the admission box's tag).
    qint64 studentId() const;

    // ---- Controls --------------------------------------------------------------------------
    QLineEdit *txtAdmissionNo;
    QComboBox *cboClass;
    QComboBox *cboSemester;
    QLabel *lblNoOfStudents;
    QTabWidget *sstMain;
    ui::FlexGrid *msgStudentDetails;
    QGroupBox *fraDetails;
    QPlainTextEdit *txtDetails;
    QPushButton *cmdUpdate;
    QPushButton *cmdClose;
    QGroupBox *fraPhoto;
    QLabel *photo;
    QLineEdit *txtPhotoPath;
    QPushButton *cmdbrowse;
    QPushButton *cmdUpdatePhoto;
    QPushButton *cmdClosePhoto;
    QLineEdit *txtAwards;
    QLineEdit *txtTeacherRemark;
    QLineEdit *txtParentRemark;
    QPushButton *cmdEditStudent;
    QPushButton *cmdFillDetails;
    QTabWidget *tabMain;
    // One grid and four labels per tab, made with the tabs (msg_0, lblJoiningNo_0 ...).
    QList<ui::FlexGrid *> msg;
    QList<QLabel *> lblJoiningNo;
    QList<QLabel *> lblJoiningDate;
    QList<QLabel *> lblFeeStructure;
    QList<QLabel *> lblConcessionTemplate;
    QComboBox *cboFeesStructures;
    QComboBox *cboConcessionTemplate;
    QDateEdit *dtpFjDate;
    // Its minimum date is its empty state: no closing date.
    QDateEdit *dtpClosingDate;
    QLineEdit *txtfloat;
    QComboBox *cbofloat;
    QPushButton *cmdEditFeeJoining;
    QComboBox *cboRoute;
    QComboBox *cboBusStop;
    QComboBox *cboBusFN;
    QComboBox *cboBusAN;
    QLineEdit *txtFees;
    QDateEdit *dtpFromDate;
    QDateEdit *dtpToDate;
    QPushButton *cmdAdd;
    ui::FlexGrid *msgBusFee;
    ui::FlexGrid *msgAttendance;
    ui::FlexGrid *msgSMS;
    ui::FlexGrid *msgFeeReceipt;
    QComboBox *cboStaff;
    QToolBar *tblmain;
    QAction *saveAction;
    QTimer *Timer1;

    // The closing date's empty state.
    static QDate noClosingDate();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // ---- FrmStudentHistory.cpp -------------------------------------------------------------
    void buildControls();
    QWidget *buildDetailsPage();
    QWidget *buildJoiningPage();
    QWidget *buildBusPage();
    void connectControls();
    void Form_Load();
    bool admissionKey(QKeyEvent *event);
    bool listKey(QComboBox *list, QKeyEvent *event);
    void admissionEntered();
    void takePickedStudent();
    void cboClass_Click();
    void cboSemester_Click();
    void applySemesterDefaults(qint64 classId, qint64 semesterId);
    qint64 chosenClassId() const;
    bool checkSave();
    bool checkNewJoining();

    // ---- FrmStudentHistoryDetails.cpp ------------------------------------------------------
    void resetDetailsGrid();
    void showDetails(const StudentHistoryQueries::StudentDetails &student);
    void showPhoto(const QByteArray &picture, const QString &path);
    void msgStudentDetails_DblClick(int row);
    void cmdUpdate_Click();
    void cmdbrowse_Click();
    void cmdUpdatePhoto_Click();
    bool detailsKey(QKeyEvent *event);

    // ---- FrmStudentHistoryJoinings.cpp -----------------------------------------------------
    void clearTabs();
    void addTab(const QString &caption, qint64 vchId);
    void fillJoiningTab(int index);
    void tabMain_Click();
    int newJoiningTab() const;
    void cboFeesStructures_Click();
    void cboConcessionTemplate_Click();
    void bindEditors(ui::FlexGrid *grid);
    bool lineLocked() const;
    bool editorKey(QObject *editor, QKeyEvent *event);
    bool joinedEditorLeft(QFocusEvent *event);
    void txtfloat_Change(const QString &text);
    void cbofloat_Click(int index);
    void resetJoiningGrid(ui::FlexGrid *grid);
    QList<FeesJoinings::JoinedHead> newJoiningHeads() const;

    // ---- FrmStudentHistorySections.cpp -----------------------------------------------------
    void resetBusGrid();
    void LoadBusJoinings();
    void cboRoute_Click();
    void cboBusStop_Click();
    void cmdAdd_Click();
    QList<int> addedBusRows() const;
    void LoadAttendanceSummary();
    void LoadSmsHistory();
    void StudentWiseFeesPayment(const QDate &from, const QDate &to, qint64 studentId, qint64 classId);
    void cmdEditFeeJoining_Click();
    void cmdEditStudent_Click();

    // ---- State -----------------------------------------------------------------------------
    ui::FormHelper *m_editing = nullptr;
    QString m_detailColumn;
    QByteArray m_photo;
    QByteArray m_newPhoto;
    QString m_admissionNo;
    QString m_studentName;
    QString m_division;
};

// Registers the window for the dispatcher's "StudentHistory" row.
void registerStudentHistoryWindow();

} // namespace tavrin::fees
