#pragma once

#include "CostCentreFilter.h"

#include "shell/ReportWindow.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QAction;
class QDateEdit;
class QLabel;
class QListWidget;
class QToolBar;

namespace tavrin::ui {
class FlexGrid;
}

namespace tavrin::reports {

// "Accounts Display": the one window every statement, list report and designed report is
// shown in. It holds no record: a caller makes one (or takes the shared one), runs one report
// method on it and shows it; the report method stores its report-type key (DisplayType) and
// fills msgDetails, and the window does the rest: the period and the cost centres, Refresh by
// the key through the refresh table (ReportMethods.h), printing, the export, and the column
// widths kept per report type and computer.
//
// The column widths saved for the current width key are applied when the window is shown and
// each time a report is drawn in it (a report method run through the opener, Refresh, a list
// report), not on every paint: a paint comes in the middle of a user's drag, and the column
// would jump back under the mouse. A column the user widened keeps its width until the
// report is drawn again; printing and closing save it.
class frmAccDisplay : public shell::ReportWindow
{
    Q_OBJECT

public:
    explicit frmAccDisplay(QWidget *parent = nullptr);
    ~frmAccDisplay() override;

    // The one window the report designer, the pending-days list and the bus report selector
    // draw into: the open one, or a new one (not shown yet) when none is open. Its kind is
    // registered by registerSharedDisplayWindow.
    static frmAccDisplay *Shared();

    // The toolbar's buttons by number (1 to 7, in the toolbar's order) and by key.
    enum Button { DayBook = 1, Refresh, Detail, Print, Excel, CostCentre, Advanced };
    QAction *ToolButton(Button button) const;
    QAction *ToolButton(const QString &key) const;
    // A two-state button's value: pressed or not.
    bool IsPressed(Button button) const;
    void SetPressed(Button button, bool pressed);

    // The toolbar's action by the button's key: "CostCentre" shows or hides the list;
    // "DayBook", "Refresh", "Detail" and "Advanced" refresh; "Print" prints; "Excel" exports;
    // any other key does nothing.
    void tlbMain_ButtonClick(const QString &key);
    // Closes the cost-centre list, redraws the report of DisplayType through the refresh
    // table for the pickers' period (nothing for a key not in it) and sets the Detail caption.
    void RefreshReport();
    // Saves the widths under DisplayType alone, then hands the grid to the print manager.
    void PrintReport();
    void ExportReport();

    // The cost-centre filter the statements apply.
    CostCentreFilter costCentreFilter() const { return m_costCentres; }
    // A caller that chose the cost centres itself (the accounts report selector, a drill-down)
    // hands its choice over: the selection becomes it, and the list ticks it, so that what the
    // user sees is what the statement counts; the user's barred cost centres stay barred.
    void SetCostCentreFilter(const QList<qint64> &selected);
    // The ids ticked in the list now (what a right-click or a tick changed).
    QList<qint64> TickedCostCentres() const;
    // The date pickers with their labels shown, or taken out of the toolbar for a report
    // without a period.
    void SetPeriodShown(bool shown);

    // The key the column widths of the report grid are kept under now: DisplayType, with
    // "Detail" while the Detail button is pressed.
    QString WidthKey() const;
    // Applies the widths saved under the current width key to the report grid.
    void RestoreColumnWidths();
    // Deletes the widths saved for DisplayType (without "Detail") on this computer.
    void DeleteSavedColumnWidths();

    // A list report: the caller's finished SELECT, its values bound, drawn in the report grid
    // with its column names as headings, square brackets taken out, and an empty column at the
    // right. The period only fills the (hidden) pickers: a null or non-date value gives today.
    // A query that fails is told; the report grid keeps what it showed. True when the list was
    // drawn, false when a failure was told.
    bool FillExcelReport(const QString &query, const QVariantList &binds, const QString &title,
                         const QString &displayType, const QVariant &fromDate, const QVariant &toDate,
                         const CostCentreFilter &costCentres = {}, const QString &vchTypeFilter = {});

    // ---- The drawing every report shares (ReportDrawing.h), on the report grid where the
    // grid is not named; the amounts in the company's amount format. They throw DrawingError
    // for a row or column the grid does not have.
    void DrawLineOnGrid(ui::FlexGrid &grid, int rowToLine, int startCol);
    void SumupCols(int startRow, const QList<int> &colNo);
    void SumupColsStr(int startRow, const QString &strCols);
    void FillStyletoFlexGrid(ui::FlexGrid &grid);
    // Fractions of the report grid's width, or widths in twips. Fractions stay the report's
    // until it is drawn again: a report is drawn before its window is shown, at whatever size
    // the window has then, so they are taken again of the grid's width each time the grid is
    // resized, and the widths saved for the report (RestoreColumnWidths) still come first.
    void MangeColumnWidth(bool percentage, const QList<double> &columnWidth);
    void FormatDateinGrid(ui::FlexGrid &grid, int startRow, const QString &strCols);
    // Searches from LastRowSearchStart, and moves it on.
    int GivemeLastRowNo(const QString &drCr, ui::FlexGrid &msgBalance);
    void CloneGridWithBand(const ui::FlexGrid &sourcegrid, ui::FlexGrid &destGrid);

    // ---- State the report methods set and read -------------------------------------------
    // The report-type key: Refresh, the drill-down and the width keys use it.
    QString DisplayType;
    // The ledger of the last ledger statement drawn here; Refresh passes them back.
    qint64 LedgerID = 0;
    QString LedgerAliasName;
    // The cost centres the last ledger statement or list report was drawn for.
    CostCentreFilter StoredCostCentres;
    // Set when the user asks for the default widths back: neither printing nor closing saves
    // widths until the window closes.
    bool WidthsResetRequested = false;
    // Where the search for a free row of a two-sided statement starts.
    int LastRowSearchStart = 0;
    // The voucher types of each class of voucher, as ids the statements bind: the day book and
    // the ledger statements fill them before they read them; the drill-down sets them too.
    QList<qint64> ReceiptVchTypes;
    QList<qint64> Kind1VchTypes;
    QList<qint64> OpeningVchTypes;
    QList<qint64> Kind4VchTypes;
    // The voucher types a list report was drawn for, as its caller gave them; nothing reads it.
    QString VchTypeFilter;

    // ---- Controls -----------------------------------------------------------------------
    QToolBar *tlbMain;
    QLabel *lblFrom;
    QDateEdit *dtpFrom;
    QLabel *lblTo;
    QDateEdit *dtpTo;
    QListWidget *cboCostCentre;
    ui::FlexGrid *msgDetails;
    ui::FlexGrid *msgDummy;

protected:
    void loadReport() override;
    void exportReport() override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void fillCostCentres();
    void costCentresTicked();
    void showCostCentres(bool show);
    void gridRightClick();
    void drillDown(ui::FlexGrid &grid, int row);
    void setWidgetShown(QWidget *widget, bool shown);

    CostCentreFilter m_costCentres;
    QList<QAction *> m_buttons;
    // The current report's column widths as fractions of the grid's width; empty when it set
    // none that way.
    QList<double> m_columnShares;
};

// Registers the shared report window's kind (WindowSharedAccDisplay), with the Shared rule.
void registerSharedDisplayWindow();

} // namespace tavrin::reports
