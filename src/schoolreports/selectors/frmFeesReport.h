#pragma once

#include "FeeReportRequest.h"
#include "SelectorCostCentres.h"

#include "shell/ReportWindow.h"

#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "FeesReport": the window from which the fee reports are chosen. A node of the report tree
// shows the criteria its report needs and fills their lists; Show turns them into the report's
// values and runs it on a new report window. The ticked cost centres and the date type are kept
// per user. One selector is open at a time.
namespace tavrin::schoolreports {

class frmFeesReport : public shell::ReportWindow
{
    Q_OBJECT

public:
    explicit frmFeesReport(QWidget *parent = nullptr);

    QTreeWidget *trvMain;
    QLabel *LBLfrom;
    QDateEdit *dtpFrom;
    QLabel *lblTO;
    QDateEdit *dtpTo;
    QLabel *lblDueDateFrom;
    QDateEdit *dtpDueDateFrom;
    QLabel *lblDueDateTo;
    QDateEdit *dtpDueDateTo;
    QLabel *lblCourse;
    QComboBox *cboCourse;
    QLabel *lblDivision;
    QComboBox *cboDivision;
    QLabel *lblAdmissionNo;
    QComboBox *cboStudent;
    QLabel *lblCategory;
    QComboBox *cboCategory;
    QLabel *lblMOP;
    QComboBox *cboMOP;
    QLabel *lblFeeHead;
    QListWidget *lstFeeHead;
    QLabel *lblCostCenter;
    QListWidget *cboCostCenter;
    QLabel *lblDateType;
    QComboBox *cboDateType;
    QCheckBox *chkDosPrint;
    QPushButton *cmdShow;
    QPushButton *cmdClose;

    // The key of the node chosen now; empty for none.
    QString CurrentNodeKey() const;
    // Chooses the node of that key as a click would; false when the tree has none.
    bool SelectNode(const QString &key);
    void cmdShow_Click();

    // Where Show sends its requests; RunFeeReport unless a test records them instead.
    void setReportRunner(FeeReportRunner runner);

protected:
    void loadReport() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void ShowFeeCriteria(bool category, bool dates, bool student, bool course, bool mop, bool dueDates, bool feeHeads);
    void chooseNode(QTreeWidgetItem *node);
    void setUpNode(const QString &key);
    void cboCourse_Click();
    void takePickedStudent();
    bool studentKey(QKeyEvent *event);

    void run(const QString &key);

    FeeReportRunner m_runner;
    SelectorCostCentres *m_costCentres = nullptr;
};

// Registers the window under its name for the dispatcher's "Fees Reports" row.
void registerFeesReportWindow();

} // namespace tavrin::schoolreports
