#pragma once

#include "ReportDesign.h"

#include "shell/Registry.h"
#include "shell/ReportWindow.h"

#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTreeWidget;

namespace tavrin::ui {
class FlexGrid;
}

namespace tavrin::reports {

class FieldSelectionPage;
class SubTotalPage;

// "Report Designer": list reports over the report views, designed without SQL, kept as
// definitions, run in the shared report window, carried to other companies as archives.
class frmReportDesigner : public shell::ReportWindow, public shell::NavigationTarget
{
    Q_OBJECT

public:
    explicit frmReportDesigner(QWidget *parent = nullptr);
    ~frmReportDesigner() override;

    void PrepareFor(Purpose purpose) override;

    // Fills the tree (ctlTree: the designer's own when null) with the definitions of the type
    // (every type when blank); clears it first unless adding to it.
    void LoadReports(const QString &reportType, QTreeWidget *ctlTree, bool blnAdToExisting);
    void clearData();

    // The window state the designer keeps beside its grid.
    qint64 CurrentReportID = 0;
    bool IsEditing = false;
    QString DateColumns;
    QString NumberColumns;
    QString HiddenColumns;

    QTabWidget *tabMain;
    // Page 0 "Report"
    QTreeWidget *trvMain;
    QPushButton *cmdNew;
    QPushButton *cmdEdit;
    QLabel *lblFilters;
    ui::FlexGrid *msgwhere;
    QComboBox *cboValue;
    QDateEdit *dtpFrom;
    QDateEdit *dtpTo;
    QLabel *lblVchType;
    QListWidget *lstVchType;
    QLabel *lblCostCentre;
    QListWidget *lstCostCentre;
    QLabel *lblItemClass;
    QListWidget *lstItemClass;
    QLabel *lblInputcaption;
    QPushButton *cmdShow;
    QPushButton *cmdClose;
    QPushButton *cmdExport;
    QPushButton *cmdImport;
    QPushButton *cmdWeb;
    // Page 1 "Report Area"
    QComboBox *cboreportType;
    QLineEdit *txtReportName;
    QLineEdit *txtHeading;
    // Pages 2 "Field Selection" and 3 "Sub Total"
    FieldSelectionPage *fieldPage;
    SubTotalPage *subTotalPage;
    // Page 4 "Report Heading"
    QTextEdit *txtQuery;
    QTextEdit *txtSubQuery;
    QTextEdit *txtTable;
    QTextEdit *txtGroupBy;
    QTextEdit *txtOrderBy;
    // The wizard
    QPushButton *cmdBack;
    QPushButton *cmdNext;

protected:
    void loadReport() override;
};

void registerReportDesigner();

} // namespace tavrin::reports
