#pragma once

#include "shell/ReportWindow.h"

#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "ExamReports": the exam reports, chosen from a tree beside the boxes each one needs, drawn on
// the one shared second report window.
namespace tavrin::schoolreports {

// The period of every report is the financial year to the working date: the date pickers are
// kept for the captions and never shown. One selector is open at a time.
class frmExamReports : public shell::ReportWindow
{
    Q_OBJECT

public:
    explicit frmExamReports(QWidget *parent = nullptr);

    QTreeWidget *trvMain;
    QLabel *LBLfrom;
    QDateEdit *dtpFrom;
    QLabel *lblTO;
    QDateEdit *dtpTo;
    QLabel *lblCourse;
    QComboBox *cboCourse;
    QLabel *lblAdmissionNo;
    QComboBox *cboStudent;
    QLabel *lblDivision;
    QComboBox *cboDivision;
    QPushButton *cmdShow;
    QPushButton *cmdClose;

    // The key of the node chosen now; empty for none.
    QString CurrentNodeKey() const;
    void cmdShow_Click();

protected:
    void loadReport() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void showCriteria(bool course, bool student, bool division);
    void trvMain_NodeClick(QTreeWidgetItem *node);
    void runReport(const QString &key);
    bool studentBoxKey(QKeyEvent *event);
    void takePickedStudent();
};

// Registers the window under its name for the dispatcher's "Exam Reports" row.
void registerExamReportsWindow();

} // namespace tavrin::schoolreports
