#pragma once

#include "students/FeeLink.h"

#include "shell/RecordWindow.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QList>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTextEdit;

namespace tavrin::ui {
class FlexGrid;
}

namespace tavrin::students {

// The window of the certificate voucher kind: one certificate of its voucher type, made from a
// template for a student (and, for staff templates, a staff member). The template's tags are
// filled as the choices change; a template that checks fees lists the student's pending dues,
// and the certificate is refused while any is due. A transfer certificate marks the student
// transferred. A saved certificate keeps its text: editing it never fills it again.
class frmCertificate : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmCertificate(QWidget *parent = nullptr);

    // The edit window and the save reach these.
    using RecordWindow::DeleteEntry;
    // Empties the window for the next certificate and proposes its number.
    void newEntry();
    // Looks up the student of the admission box (typed, or handed over by the pick list or the
    // admission window) with his latest class and semester.
    void SearchStudent();
    // The buttons: print, delete (after asking), refresh.
    void cmdPrint_Click();
    void cmdCancel_Click();
    void cmdRefresh_Click();

    const vouchertypes::VoucherTypeSettings &settings() const { return m_settings; }

    // Class and semester of the chosen student.
    qint64 StudentClassID = 0;
    qint64 StudentSemID = 0;

    QLineEdit *txtVchNo;
    QDateEdit *dtpIssueDate;
    QDateEdit *dtpApplyDate;
    // The student's id rides on the box as its "tag" property: 0 after a failed search, none
    // while typing.
    QLineEdit *txtAdmissionNo;
    QLabel *txtStudentName;
    QLabel *txtClass;
    QLabel *txtSemester;
    QComboBox *cboDocument;
    QComboBox *cboStaff;
    QComboBox *cboCostCentre;
    QTabWidget *SSTab1;
    QTabBar *TabStrip1;
    QTextEdit *TextTemplate;
    QTextEdit *TextDoc;
    ui::FlexGrid *msg;
    QLabel *lblDescription;
    QLabel *txtBillAmt;
    QPushButton *cmdSave;
    QPushButton *cmdPrint;
    QPushButton *cmdCancel;
    QPushButton *cmdRefresh;
    QPushButton *cmdClose;

protected:
    bool loadVoucher(const VoucherLoad &request) override;
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    void afterSave(bool wasNew) override;
    void deleteEntry(db::Transaction &transaction) override;
    void auditDelete(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void showSaveError(const std::exception &error) override;

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectControls();
    bool openVoucherType(const VoucherLoad &request);
    void fillLists();

    qint64 studentId() const;
    void setStudentId(const QVariant &id);
    void clearStudentLabels();
    void showClass(qint64 classId, const QString &className, qint64 semesterId, const QString &semester);
    void takePickedStudent();
    void openAdmissionWindow();

    void cboDocument_Click();
    // False when the certificate could not be filled (the user has been told why).
    bool rebuildCertificate();
    // Lists the student's dues at the issue date; false when they could not be read (said).
    bool showPendingFees();
    void clearFeeGrid();
    void showTab(int index);
    // False when the user may not print: the window has closed.
    bool printCertificate();

    QString description() const;
    QString amountText(double amount) const;

    vouchertypes::VoucherTypeSettings m_settings;
    // The chosen template's flags, or the loaded certificate's.
    bool m_checkFees = false;
    bool m_forStudent = false;
    bool m_forStaff = false;
    bool m_transfer = false;
    // The class and semester shown with the student.
    qint64 m_classId = 0;
    qint64 m_semesterId = 0;
    // Set while the window fills its own controls: their changes rebuild nothing.
    bool m_filling = false;
    // The dues the fee grid lists, which the save refuses while any is above zero.
    QList<PendingDue> m_dues;
    // The audit description of the certificate as loaded: the old data of an edit or delete.
    QString m_loadedDescription;
    // The admission box's text has been searched since it last changed.
    bool m_searched = false;
    // Whether the last edit-mode load found its certificate.
    bool m_loadFound = false;
};

// Registers the window under its class name for the dispatcher, the opener and the edit window.
void registerCertificateWindow();

} // namespace tavrin::students
