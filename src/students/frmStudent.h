#pragma once

#include "shell/RecordWindow.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;

namespace tavrin::students {

namespace Admissions {
struct StudentRecord;
}

// "Admission": one student's master record, with his course, semester and the documents he
// handed in, his optional subjects, the transfer-certificate details, his photo and his SMS
// scheme. While the clerk types, a number another student already holds offers to load that
// student, and the first name or the father's name lists the students whose father's name is
// alike, so that a brother or sister is not admitted twice. The save writes the student with
// his customer ledger, his document rows and his photo in one transaction.
class frmStudent : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmStudent(QWidget *parent = nullptr);
    ~frmStudent() override;

    // Top row
    QLineEdit *txtAdmissionNo;
    QDateEdit *dtpAdmission;
    QLineEdit *txtRegNo;
    QComboBox *cboStudentCategory;
    QCheckBox *chkLateralEntry;
    QCheckBox *chkDeactive;
    QCheckBox *chkFees;
    QDateEdit *dtpSubscriptionDate;
    QDateEdit *dtpValidTill;
    QPushButton *cmdSave;
    QPushButton *cmdPrint;
    QPushButton *cmdClose;
    QComboBox *cboInvScheme;
    QPushButton *cmdPreview;
    QTabWidget *SSTab1;

    // General
    QLineEdit *txtTitle;
    QLineEdit *txtStudentName;
    QLineEdit *txtMiddleName;
    QLineEdit *txtLastName;
    QComboBox *cboSex;
    QDateEdit *dtpDob;
    QDateEdit *dtpVaccinationDate;
    QLineEdit *txtNameOfFather;
    QLineEdit *txtOccupation;
    QLineEdit *txtMotherName;
    QPlainTextEdit *txtAddress;
    QPlainTextEdit *txtPermanentAddress;
    QLineEdit *txtLocalGuardian;
    QLineEdit *txtRelationWithGuardian;
    QLineEdit *txtGuardianOccupation;
    QPlainTextEdit *txtLgAddress;
    QLineEdit *txtPhoneNo;
    QLineEdit *txtPhoneNo1;
    QLineEdit *txtPhoneNo2;
    QLineEdit *txtMobile;
    QLineEdit *txtEmail;
    QLineEdit *txtAadhaar;
    QLabel *lblSMSScheme;
    QComboBox *cboSMSScheme;
    QComboBox *txtLocation;
    QComboBox *cboPlaceOfBirth;
    QComboBox *txtNationality;
    QComboBox *txtMotherTounge;
    QComboBox *cboFirstLanguage;
    QComboBox *cboSecondLanguage;
    QLineEdit *txtAnnualIncome;
    QLineEdit *txtTCDetails;
    QComboBox *cboUniversity;
    QLineEdit *txtClassNo;
    QLineEdit *txtRankNumber;
    QTreeWidget *lsvStudent;

    // Advanced
    QComboBox *cboCourseName;
    QComboBox *cboSemester;
    QComboBox *cboProgramme;
    QComboBox *cbolevel;
    QCheckBox *chkPH;
    QCheckBox *chkECONBA;
    QCheckBox *chkHostel;
    QCheckBox *chkReserve;
    QComboBox *txtReligion;
    QComboBox *txtCast;
    QComboBox *cboReservationClass;
    QComboBox *cboQualification;
    QComboBox *cboQualBoard;
    QDateEdit *dtpQualPassDate;
    QComboBox *cboMedium;
    QLineEdit *txtIdentificationMarks;
    QLineEdit *txtAdmission;
    QLineEdit *txtDOBProof;
    QLineEdit *txtBloodGroup;
    QLineEdit *txtPassport;
    QDateEdit *dtpPassportExpiry;
    QLineEdit *txtVisaDetails;
    QDateEdit *dtpVisaExpiry;
    QComboBox *cboStudentRating;
    QPlainTextEdit *txtExtraActivities;
    QPlainTextEdit *txtDetailsSubmitted;
    QLineEdit *txtpreviousSchools;
    QCheckBox *chkTransfer;
    QWidget *fraTransfer;
    QLineEdit *txtTransferNo;
    QDateEdit *dtpTransferDate;
    QLineEdit *txtTrasferDetails;
    QComboBox *cboTransferCourse;
    QLineEdit *txtLeavesToSchool;

    // Miscellaneous
    QLabel *photo;
    QLabel *lblphotopath;
    QPushButton *cmdbrowse;
    QCheckBox *chkInverse;
    QListWidget *lstDocuments;
    QCheckBox *chkOptionalSubjects;
    QListWidget *lstOptionalSubjects;
    QComboBox *cboSSLCSchool;
    QLineEdit *txtSSLCCertRegNo;
    QComboBox *cboSSLCBoard;
    QDateEdit *dtpSSLCPass;

    // Remarks
    QLineEdit *txtAwards;
    QLineEdit *txtTeacherRemark;
    QLineEdit *txtParentRemark;
    QPlainTextEdit *txtNotes;

    // Reloads the existing-students list every two seconds when the names changed.
    QTimer *Timer1;

    // The photo's bytes as chosen or as stored; empty for none.
    const QByteArray &PhotoBytes() const { return m_photo; }
    // The documents ticked, in list order.
    QList<qint64> TickedDocuments() const;
    // "Print[F6]": the print right only; the admission has no printout.
    void cmdPrint_Click();
    // ">>": the photo from a picture file.
    void cmdbrowse_Click();

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    void loaded() override;
    bool maySave() override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    QWidget *keyField() const override;
    void afterSave(bool wasNew) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // After a new admission: asks whether to join the student to a class and shows the join
    // window; true when it saved a joining.
    bool offerClassJoining();
    // What a fresh entry keeps of the last one: the university, the qualification, the
    // subscription date, "Deactive" and the transfer certificate's details; nothing before a
    // student is loaded, so that no value of one student is saved into another.
    enum class Carry { KeepCarried, Nothing };
    void resetFields(Carry carry);
    void buildControls();
    QWidget *buildGeneralTab();
    QWidget *buildAdvancedTab();
    QWidget *buildMiscellaneousTab();
    QWidget *buildRemarksTab();
    void connectControls();
    void fillLists();

    void courseChosen();
    void fillSemesters(qint64 courseId);
    void tickCourseDocuments(qint64 courseId);
    void tickAllDocuments(bool ticked);
    void showTransferState();
    void optionalSubjectsTicked();

    void checkAdmissionNumber();
    void namesChanged();
    void timerTick();
    void showExistingStudents(bool show);
    void openExistingStudent(qint64 studentId);

    void showPhoto(const QByteArray &bytes);
    void showStoredPhotoFile(const QString &path);

    bool editorKey(QObject *watched, const QKeyEvent &key);
    void openCourseWindow();
    void openUniversityWindow();
    void openSmsScheme(bool edit);

    Admissions::StudentRecord record() const;
    void showRecord(const Admissions::StudentRecord &student);
    QString auditDescription() const;

    // What the window carries of the loaded student without showing it.
    std::unique_ptr<Admissions::StudentRecord> m_kept;
    QByteArray m_photo;
    QList<qint64> m_optionalIds;
    // The description of the student as loaded, the old data of an edit's audit row.
    QString m_loadedDescription;
    // The student the last save wrote: the join window after a new admission is for him.
    qint64 m_savedStudentId = 0;
    // The list of existing students shows what the names hold now.
    bool m_existingLoaded = false;
    // While a student is loaded, choosing his course ticks nothing: he shows the documents he
    // handed in, not the ones the course asks for.
    bool m_loading = false;
};

// Where a caller's admission-number box takes the student the window saves: his admission
// number as its text, his id as its "tag" property, and the focus.
shell::HandBack AdmissionNumberHandBack(QLineEdit *box);

// Registers the window under its class name for the dispatcher and the edit window.
void registerStudentWindow();

} // namespace tavrin::students
