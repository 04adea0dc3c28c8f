#pragma once

#include "ExamReports.h"

#include "shell/ReportWindow.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin::ui {
class FlexGrid;
}

namespace tavrin::schoolreports {

// "Reports Display": the second report window. It shows one report grid under a caption line;
// in design mode a column chooser and a settings panel beside the grid let the user pick which
// report columns show and how wide, and keep that choice as a named layout (SavedLayouts.h).
// A report routine either loads its query through LoadExcelReport, whose first five columns
// carry what a double-click opens, or draws the grid itself and then uses the grid operations.
//
// Widths in layouts and in the chooser are twips, as the layouts are stored; the grid keeps
// pixels (shell::TwipsToPixels).
class frmReportDisplay : public shell::ReportWindow
{
    Q_OBJECT

public:
    explicit frmReportDisplay(QWidget *parent = nullptr);
    ~frmReportDisplay() override;

    // The one window the report routines draw into: the open one, or a new one (not shown yet)
    // when none is open; nullptr, after telling the user, when the window is not registered.
    // Closing it discards it.
    static frmReportDisplay *Shared();

    // ---- Toolbar and print-management panel ------------------------------------------------
    // "Design" (two-state: captioned "Preview" while pressed), "Print", "Excel".
    QAction *ToolButton(const QString &key) const;
    void tlbMain_ButtonClick(const QString &key);
    // The design layout (chooser and settings beside the grid) or the normal one.
    void SetDesignMode(bool design);
    bool InDesignMode() const;
    // One print job through the print manager: the company's name as title, the caption and
    // the caption line as sub-heading, sheets numbered after the first.
    void cmdPrintAdvanced_Click();
    void cmdPreviewPlainPaper_Click();
    // The grid into a workbook under the company's name, the caption line and the caption; to
    // path, or to a temporary file handed to the desktop. Returns the file written, empty when
    // none was.
    QString ExportReport(const QString &path = {});

    // ---- Layouts ----------------------------------------------------------------------------
    // Runs the query (its values bound) into the grid on the company connection, fills the
    // chooser and applies the layout reportName. A failing query is told, and nothing applied.
    void LoadExcelReport(const QString &strQuery, const QVariantList &binds, const QString &ReportName,
                         const QString &rptCaption, const QString &AddArgs, const QDate &FromDate, const QDate &todate);
    // With BlnSave false applies the layout ReportName (or the default layout when none is
    // stored); with it, saves the grid's current layout under the settings panel's name.
    void SetExcelReport(const QString &ReportName, const QString &rptCaption, bool BlnSave, const QString &AddArgs);
    // Rebuilds the column chooser from the grid's columns 5 on.
    void AddgridColumnsToListBox();

    // ---- Grid operations (ReportGridOps.h), amounts in the company's amount format -----------
    void SumupCols(int StartRow, const QList<int> &ColNo);
    void SumupColsStr(int StartRow, const QString &strCols);
    void DrawLineOnGrid(ui::FlexGrid &msg, int RowToLine, int startCol);
    void FormatDateinGrid(ui::FlexGrid &msg, int StartRow, const QString &strCols);
    void RemoveDuplicates(int remDupCol, const QList<int> &RemoveColIDs);

    // ---- Exam reports (ExamReports.h) ----------------------------------------------------------
    // Each draws its report into the grid and takes its caption; a failure is told with what
    // was drawn before it left in the grid. The grid then carries nothing a double-click
    // follows. The dates only go into the caption.
    void ClassWiseRanking(const QDate &FromDate, const QDate &todate, qint64 ClassID, const QString &ClassName,
                          qint64 ExamTemplateID);
    void ClassWiseMarkList(const QDate &FromDate, const QDate &todate, qint64 ClassID, const QString &ClassName,
                           qint64 ExamTemplateID);
    // A ClassID or ExamTemplateID of 0 is every class or template.
    void StudentWiseMarkList(const QDate &FromDate, const QDate &todate, qint64 ClassID, const QString &ClassName,
                             qint64 ExamTemplateID, qint64 StudentID, const QString &StudentName);
    // The marks of mark lists in costCentres (every one when empty); the window offers both
    // printing and the workbook for it.
    void MarkList(const QDate &FromDate, const QDate &todate, qint64 ClassID, const QString &ClassName,
                  const QList<qint64> &costCentres = {});

    // The double-click on a row of the report grid.
    void DrillDown(int row);
    // Whether the grid holds a report loaded through LoadExcelReport, whose carrier columns a
    // double-click follows; a report drawn into the grid by a routine of its own has none.
    bool HasCarrierColumns() const { return m_carrierColumns; }

    // ---- State the report routines set and read ----------------------------------------------
    // The parent report of the layout shown.
    QString MReportParent;
    // The report's period; a null date was never set (the drill-down takes the working date).
    QDate Mfromdate;
    QDate Mtodate;
    // The cost centres a ledger statement opened from a row counts; none set by these reports.
    QList<qint64> CostCentres;

    // ---- Controls ----------------------------------------------------------------------------
    QToolBar *tlbMain;
    QLineEdit *txtCaption;
    ui::FlexGrid *msgDetails;
    ui::FlexGrid *msgDummy;
    QTreeWidget *lstColumns;
    QGroupBox *fraReportName;
    QLabel *lblRptName;
    QLineEdit *txtRptName;
    QLabel *lblRptCaption;
    QLineEdit *txtRptCaption;
    QLabel *lblColWidth;
    QLineEdit *txtColumnWidth;
    QPushButton *cmdGetWidths;
    QPushButton *cmdRefresh;
    QPushButton *cmdSave;
    QFrame *fraReportMgt;
    QLabel *lblShiftBarCode;
    QPushButton *cmdPrintAdvanced;
    QPushButton *cmdPreviewPlainPaper;
    QPushButton *cmdClose;

    // The hidden parent name the name box keeps beside its text: the parent of the layout last
    // found.
    QString RptNameParent() const { return m_rptNameParent; }
    // The name of the layout last applied (the name box's tag).
    QString RptNameTag() const { return m_rptNameTag; }

protected:
    void loadReport() override;
    void exportReport() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void layOut();
    void showPrintPanel(bool show);

    // The chooser (Part of the design mode).
    QTreeWidgetItem *chooserItem(int number) const;
    int itemColumn(const QTreeWidgetItem *item) const;
    int itemWidth(const QTreeWidgetItem *item) const;
    void setItemWidth(QTreeWidgetItem *item, int twips);
    void setTicked(QTreeWidgetItem *item, bool ticked);
    void applyItem(QTreeWidgetItem *item);
    void itemTickedByUser(QTreeWidgetItem *item);
    void showWidthLabel(const QTreeWidgetItem *item);
    void widthTyped();
    void tickAll();
    void takeReportWidths();
    void giveReportWidths();
    void captionSaveButton();

    void applyLayout(const QString &reportName, const QString &rptCaption, const QString &addArgs);
    void saveLayout();

    int columnTwips(int col) const;
    void setColumnTwips(int col, int twips);
    void hideAllColumns();

    void drillIntoStockHistory(int row);
    void fitColumnsToText();

    using ExamReport = QString (*)(db::Connection &, ui::FlexGrid &, const ExamReportCriteria &);
    void drawExamReport(ExamReport report, const ExamReportCriteria &criteria);

    QList<QAction *> m_buttons;
    QString m_rptNameTag;
    QString m_rptNameParent;
    // Set by a successful LoadExcelReport; a report drawn into the grid by another routine
    // (its columns or headings changed by anything but this window) clears it.
    bool m_carrierColumns = false;
    // Inside one of the window's own changes to the grid, which keep the carrier columns.
    int m_ownGridChange = 0;
};

// Registers the window under its class name, one shared instance.
void registerReportDisplayWindow();

} // namespace tavrin::schoolreports
