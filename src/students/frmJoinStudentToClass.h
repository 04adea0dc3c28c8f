#pragma once

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace tavrin::students {

// "Join Student To Class": joins one newly admitted student to a class semester, with the
// default fee structure and concession template his fees are joined from and, when asked, to a
// bus. The admission save fills the student's labels, his id and dates, then shows it modally;
// the window saves on its own and closes when it has.
class frmJoinStudentToClass : public QDialog
{
    Q_OBJECT

public:
    explicit frmJoinStudentToClass(QWidget *parent = nullptr);

    // What the opener sets before showing the window: the labels, the student id (also the
    // name label's "tag" property, which the save reads), the admission date, the joining date
    // and the bus dates.
    void setStudent(const QString &admissionNo, const QString &name, qint64 studentId, const QDate &admissionDate);

    qint64 StudentID = 0;
    QDate AdmissionDate;

    // True once the save wrote the joining.
    bool saved() const { return m_saved; }

    // The save (cmdSave, F5). True when the joining was written and the window closed.
    bool cmdSave_Click();
    // Lists the students of the chosen class semester.
    void cmdShow_Click();

    QLabel *lblAdmNo;
    QLabel *lblStudentName;
    QComboBox *cboClass;
    QComboBox *cboDivision;
    QComboBox *cboSemester;
    QDateEdit *dtpDate;
    QComboBox *cboDefaultFee;
    // Its minimum date is its empty state: no closing date.
    QDateEdit *dtpClosingDate;
    QComboBox *cboFeeConcessionTemplate;
    QComboBox *cboBusConcessionTemplate;
    QGroupBox *fraSemester;
    QDateEdit *dtpSemStartDate;
    QDateEdit *dtpSemEndDate;
    QCheckBox *chkBus;
    QGroupBox *fraBus;
    QComboBox *cboRoute;
    QComboBox *cboBusStop;
    QLineEdit *txtFees;
    QComboBox *cboBus;
    QDateEdit *dtpFromDate;
    QDateEdit *dtpToDate;
    QTreeWidget *lsvGlobalList;
    QPushButton *cmdShow;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;

    // The closing date's empty state.
    static QDate noClosingDate();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void Form_Load();
    void cboClass_Click();
    void cboSemester_Click();
    void cboDefaultFee_Click();
    void cboRoute_Click();
    void cboBusStop_Click();
    void chkBus_Click();
    bool checkChoices();
    // The class semester's dates, teacher and default structure for the new member; false when
    // the user must first give the dates of a new class semester.
    bool takeClassSemester();
    bool writeJoining();
    void refuse(const QString &text, QWidget *focus, int style);

    qint64 m_classTeacherId = 0;
    qint64 m_defFeeId = -1;
    QDate m_semStart;
    QDate m_semEnd;
    bool m_saved = false;
};

} // namespace tavrin::students
