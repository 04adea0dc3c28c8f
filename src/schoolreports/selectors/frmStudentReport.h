#pragma once

#include "StudentReportLists.h"

#include "schoolreports/AdmissionReports.h"
#include "schoolreports/AttendanceReports.h"

#include "shell/ReportWindow.h"

#include <QString>

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin::reports {
class frmAccDisplay;
}

namespace tavrin::schoolreports {

class SelectorCostCentres;

// What Show does with a report window: makes it, shows it, and draws a report on it. Show calls
// these in the order each report needs; a test puts its own runner in to watch that order and
// the values passed.
class StudentReportRunner
{
public:
    virtual ~StudentReportRunner() = default;

    // A new report window, not shown yet.
    virtual reports::frmAccDisplay *NewWindow();
    // Shown among the main window's children (on its own without one) and given the focus.
    virtual void Show(reports::frmAccDisplay &window);

    virtual void AdmissionSummary(reports::frmAccDisplay &window, const AdmissionCriteria &criteria,
                                  const QString &heading);
    virtual void ClassWiseAttendanceSummary(reports::frmAccDisplay &window, const AttendanceCriteria &criteria,
                                            const QString &className);
    virtual void ClassWiseAttendanceDetail(reports::frmAccDisplay &window, const AttendanceCriteria &criteria,
                                           const QString &className);
    virtual void StudentWiseAttendanceDetail(reports::frmAccDisplay &window, const AttendanceCriteria &criteria,
                                             const QString &student);
    virtual void MusterRoll(reports::frmAccDisplay &window, const AttendanceCriteria &criteria,
                            const QString &className);
    virtual void StudentWiseCertificateStock(reports::frmAccDisplay &window, const StudentDocumentCriteria &criteria);
    virtual void DocumentWiseStock(reports::frmAccDisplay &window, const DocumentStockCriteria &criteria);
    // One of the selector's own lists through the window's list report. True when it was drawn
    // (a failure has been told).
    virtual bool FillList(reports::frmAccDisplay &window, const studentreport::StudentList &list);
};

// "StudentReport": the window from which the student lists, the attendance reports and the
// certificate stock are chosen with their criteria. Each Show draws its report on a new report
// window, so reports stand side by side.
class frmStudentReport : public shell::ReportWindow
{
    Q_OBJECT

public:
    explicit frmStudentReport(QWidget *parent = nullptr);
    ~frmStudentReport() override;

    QTreeWidget *trvMain;
    QLabel *lblCourse;
    QComboBox *cboCourse;
    QLabel *lblSemester;
    QComboBox *cboSemester;
    QLabel *lblAdmissionNo;
    QComboBox *cboStudent;
    QLabel *lblMOP;
    QComboBox *cboMOP;
    QLabel *lblCostCenter;
    QListWidget *cboCostCenter;
    QLabel *LBLfrom;
    QDateEdit *dtpFrom;
    QLabel *lblTO;
    QDateEdit *dtpTo;
    QPushButton *cmdShow;
    QPushButton *cmdClose;

    // The key of the node chosen now; empty for none.
    QString CurrentNodeKey() const;
    // Chooses the node of that key as a click would; false when the tree has none.
    bool SelectNode(const QString &key);
    void cmdShow_Click();

    // Where Show sends its windows and reports; the default runner draws them for the user.
    void SetRunner(std::shared_ptr<StudentReportRunner> runner);

protected:
    void loadReport() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void chooseNode(QTreeWidgetItem *node);
    void showLeaf(const studentreport::LeafCriteria &criteria);
    void coursePicked();
    void takePickedStudent();
    bool studentKey(QKeyEvent *event);
    void runReport(const QString &key);
    void runList(const QString &key);
    bool chosen(QComboBox *box, const QString &message);

    std::shared_ptr<StudentReportRunner> m_runner;
    SelectorCostCentres *m_costCentres = nullptr;
    // The criteria of the leaf shown now.
    std::optional<studentreport::LeafCriteria> m_leaf;
};

// Registers the window under its name for the dispatcher's "Student Reports" row.
void registerStudentReportWindow();

} // namespace tavrin::schoolreports
