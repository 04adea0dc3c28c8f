#pragma once

#include "ReportDesign.h"
#include "ReportQuery.h"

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
class QTreeWidgetItem;

namespace tavrin::ui {
class FlexGrid;
}

namespace tavrin::reports {

class FieldSelectionPage;
struct DesignedReport;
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
    // Page 4 "Report Heading": the query parts, read-only unless the user is an administrator
    QTextEdit *txtQuery;
    QTextEdit *txtSubQuery;
    QTextEdit *txtTable;
    QTextEdit *txtGroupBy;
    QTextEdit *txtOrderBy;
    // The wizard
    QPushButton *cmdBack;
    QPushButton *cmdNext;

    // The definition of the node (a type node or none: nothing but the tree's focus).
    void LoadDefinition(qint64 reportId);
    // The buttons and keys, as the user gives them.
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdNext_Click();
    void cmdBack_Click();
    void cmdShow_Click();
    void cmdPreview_Click();
    void cmdExport_Click();
    void cmdImport_Click();
    void DeleteSelected();
    // The definition id of a tree node; 0 for a type node or none.
    static qint64 NodeReportId(const QTreeWidgetItem *node);

protected:
    void loadReport() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void goToPage(int page);
    void showReport(const DesignedReport &report);
    void pageChanged(int page);
    void reportTypeChosen();
    bool checkPage(int page);
    void preparePage(int page);
    void finish();
    void saveDefinition();
    // The query parts built from the field grid into the page's boxes.
    QueryParts buildQuery();
    void buildConditionGrid();
    QueryParts partsAsTyped() const;
    QList<ConditionRow> conditionsAsEntered() const;
    QList<PickSelection> pickSelections() const;
    void enterConditionCell(int row, int col);
    void hideConditionEditors();
    const QStringList &viewColumns(const QString &reportType);
    QString chosenType() const;
    QTreeWidgetItem *selectedNode() const;
    void selectNode(qint64 reportId);

    QString m_rememberedType;
    QString m_columnsType;
    QStringList m_columns;
    QStringList m_tables;
    QList<ConditionRow> m_conditions;
    QList<PickFilter> m_pickFilters;
    int m_editedConditionRow = 0;
};

void registerReportDesigner();

} // namespace tavrin::reports
