#include "DesignedReport.h"

#include "DesignedReportRows.h"
#include "ReportDrawing.h"
#include "frmAccDisplay.h"

#include "platform/db/ReadOnlyTransaction.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/UserAction.h"
#include "shell/frmInitialize.h"
#include "shell/helpers/WaitCursor.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>

#include <exception>
#include <optional>

namespace tavrin::reports {

namespace {

const QString LoadingCaption = QStringLiteral("Loading Data... Please wait");
const QString FormattingCaption = QStringLiteral("Formatting Data... Please wait");

QString loadingText(int loaded, int total)
{
    return QStringLiteral("Loading %1 of %2 records").arg(loaded).arg(total);
}

// The period pickers and their labels sit in the toolbar: their places go with them.
void hideInToolbar(frmAccDisplay &window, QWidget *widget)
{
    for (QAction *action : window.tlbMain->actions()) {
        if (window.tlbMain->widgetForAction(action) == widget)
            action->setVisible(false);
    }
    widget->setVisible(false);
}

// The report grid becomes the rows: row 0 the headings (fixed), the figure columns to the
// right, the sub-total and total cells as the rows carry them, the separators as every report
// draws them, the passes' column marks kept.
void drawRows(ui::FlexGrid &grid, DesignedRows designed)
{
    const int cols = designed.rows.cols();
    QString format = QStringLiteral("<SlNo");
    for (int field = 0; field < designed.headings.size(); ++field)
        format += (designed.numeric.value(field) ? QStringLiteral("|>") : QStringLiteral("|<"))
            + designed.headings.at(field);

    grid.setRows(1);
    grid.clear();
    grid.setFixedCols(0);
    grid.setCols(cols);
    // The rows hold their own heading row: it goes in as the grid's first row, which then
    // becomes the fixed heading as it is.
    grid.setFixedRows(0);
    grid.setRowsFrom(0, std::move(designed.rows));
    grid.setFixedRows(1);
    grid.setFormatString(format);
    for (int col = 1; col < cols; ++col) {
        const bool figure = designed.numeric.value(col - 1);
        grid.setColAlignment(col, (figure ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom);
    }
    for (int col = 0; col < cols; ++col)
        grid.setColData(col, designed.columnMarks.value(col));
    for (const int row : designed.separatorRows)
        DrawLineOnGrid(grid, row, 0);
}

} // namespace

std::optional<DesignedRows> BuildDesignedReport(db::Connection &company, const DesignedReport &report,
                                                const QString &amountFormat, const DesignedReportProgress &progress)
{
    // The query is what a user or a file wrote: it runs where it can change nothing, as a role
    // that can read the company's tables and nothing more, and the transaction ends before the
    // rows are built.
    const db::Recordset records = [&] {
        db::ReadOnlyTransaction readOnly(company, db::ReadOnlyTransaction::ReadAs::ReportReader);
        return readOnly.query(report.query.sql, report.query.binds);
    }();
    return DesignedRowsOf(records, report, amountFormat, progress);
}

void FillQueryReport(frmAccDisplay &window, const DesignedReport &report)
{
    const QPointer<frmAccDisplay> alive(&window);
    std::optional<shell::WaitCursor> busy(std::in_place);
    window.DisplayType = report.reportName;
    window.ToolButton(frmAccDisplay::Refresh)->setVisible(false);
    window.ToolButton(frmAccDisplay::Excel)->setVisible(true);
    for (QWidget *widget : std::initializer_list<QWidget *>{window.lblFrom, window.dtpFrom, window.lblTo, window.dtpTo})
        hideInToolbar(window, widget);
    window.setWindowTitle(report.query.title);

    shell::frmInitialize progress;
    progress.setAttribute(Qt::WA_ShowWithoutActivating);
    progress.cmdClose->setEnabled(false);
    progress.prg->setRange(0, 100);
    progress.show();
    progress.ShowProgress(LoadingCaption, 0);

    bool formatting = false;
    DesignedReportProgress steps;
    steps.loading = [&](int loaded, int total) {
        if (loaded == 0) {
            // A bar of no length would turn into a busy indicator.
            progress.prg->setRange(0, qMax(1, total));
            progress.cmdClose->setEnabled(true);
        }
        progress.ShowProgress(loadingText(loaded, total), loaded);
        return !progress.mblnClosed;
    };
    steps.formatting = [&] {
        if (!formatting) {
            formatting = true;
            progress.prg->setRange(0, 100);
            progress.ShowProgress(FormattingCaption, 0);
        } else {
            progress.ShowProgress(FormattingCaption, progress.prg->value() + 1);
        }
        return !progress.mblnClosed;
    };

    std::optional<DesignedRows> rows;
    try {
        rows = BuildDesignedReport(shell::CompanyConnection(), report, shell::globalSettings().AmountFormat, steps);
    } catch (const std::exception &error) {
        progress.close();
        busy.reset();
        shell::ShowUserError(error, ui::MsgInformation);
        return;
    }
    progress.close();
    if (!alive)
        return;
    if (!rows) {
        // The user closed the progress window: the report is abandoned with its window.
        window.close();
        return;
    }

    drawRows(*window.msgDetails, std::move(*rows));
    // A designed report has no widths of its own: its columns take what their texts need
    // (read from the first rows only), until the user keeps widths of his own for it.
    window.msgDetails->resizeColumnsToContents();
    window.RestoreColumnWidths();
    // The serial numbers only serve the grouping: their column is hidden.
    window.MangeColumnWidth(false, {0});
    window.show();
}

} // namespace tavrin::reports
