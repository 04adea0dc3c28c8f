#pragma once

#include "schoolreports/BusReports.h"

#include "shell/ReportWindow.h"

#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin::reports {
class frmAccDisplay;
}

// "Bus Report": the school-transport lists, chosen from a tree beside the criteria each needs.
namespace tavrin::schoolreports {

// The boarding-point reports Show hands over to; a test puts its own in to see what is passed.
struct BusReportHandOffs
{
    std::function<void(reports::frmAccDisplay &, const BusRiderCriteria &)> busNoWiseBoardingPoint =
        BusNoWiseBoardingPoint;
    std::function<void(reports::frmAccDisplay &, const BusRiderCriteria &)> noOfStudentBoardingPointWise =
        NoOfStudentBoardingPointWise;
};
BusReportHandOffs &BusReportMethods();

// A node of the tree shows the criteria its report needs; Show draws the report on the one
// shared report window, three rider lists built here and the boarding-point reports handed on.
// One selector is open at a time.
class frmBusReport : public shell::ReportWindow
{
    Q_OBJECT

public:
    explicit frmBusReport(QWidget *parent = nullptr);

    QTreeWidget *trvMain;
    QLabel *LBLfrom;
    QDateEdit *dtpFrom;
    QLabel *lblTO;
    QDateEdit *dtpTo;
    QLabel *lblCourse;
    QComboBox *cboCourse;
    QLabel *lblSemester;
    QComboBox *cboSemester;
    QLabel *lblAdmissionNo;
    QComboBox *cboStudent;
    QLabel *lblCategory;
    QComboBox *cboCategory;
    QCheckBox *chkDosPrint;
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
    void ShowBusCriteria(bool category, bool dates, bool student, bool course, bool semester);
    void trvMain_NodeClick(QTreeWidgetItem *node);
    void fillSemesters();
    void runReport(const QString &key);
    void showList(const QString &key, const QString &sql, const QVariantList &binds, const QString &title,
                  const QString &format, const QList<double> &widths);
    reports::frmAccDisplay &showReportWindow();
};

// Registers the window under its name for the dispatcher's "Bus Reports" row.
void registerBusReportWindow();

} // namespace tavrin::schoolreports
