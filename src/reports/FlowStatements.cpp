/*
 * Draws three statements into an frmAccDisplay window: receipts and payments, cash flow and fund
 * flow. Each one puts its dates, title and DisplayType on the window, has its rows worked out from
 * the company connection, and passes them through drawGrid to DrawStatement. Rows are complete
 * before the grid is touched, so the drawing code adds up nothing itself. registerFlowStatements
 * connects the three to the refresh and statement method tables, and both routes end in the same
 * functions.
 */
#include "FlowStatements.h"

#include "ReportDrawing.h"
#include "ReportMethods.h"
#include "TrialBalanceWindow.h"
#include "frmAccDisplay.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/RecentList.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/WaitCursor.h"

#include <QDateEdit>
#include <QFont>
#include <QList>

#include <utility>

namespace tavrin::reports {

namespace {

const QString StatementFont = QStringLiteral("Tahoma");

// The statements count every cost centre but those the user is barred from: the ticks of the
// window's list play no part in them.
StatementFilter flowFilter(const frmAccDisplay &window, const QDate &from, const QDate &to)
{
    // The row builders used here bound the vouchers by from and to alone; finYearStart does not
    // change their figures.
    return {.from = from,
            .to = to,
            .costCentres = {.selected = {}, .barred = window.costCentreFilter().barred},
            .finYearStart = shell::globalSettings().FinYearStart};
}

// What one statement hands to drawGrid, which takes it by value and moves the rows on to
// DrawStatement.
struct FlowGrid
{
    QString format;
    int cols = 0;
    QList<double> widths;
    ui::GridRows rows;
    // In the flow statements every heading and total is drawn in Tahoma.
    bool boldInStatementFont = false;
};

// The grid becomes the heading and the rows in one move (DrawStatement). Rows whose first cell
// is a separator are drawn as separators from column 0. These statements are not shaded.
void drawGrid(frmAccDisplay &window, FlowGrid grid)
{
    // The bold cells must be noted before the rows are moved away below. The grid has its heading
    // in row 0, so each row sits one lower there: a bold cell in row 1 of the rows is cell row 2
    // of the grid.
    QList<std::pair<int, int>> boldCells;
    if (grid.boldInStatementFont)
        for (int row = 0; row < grid.rows.count(); ++row)
            for (int col = 0; col < grid.rows.cols(); ++col)
                if (grid.rows.bold(row, col))
                    boldCells.append({row + 1, col});
    DrawStatement(window,
                  {.format = grid.format,
                   .widths = grid.widths,
                   .rows = std::move(grid.rows),
                   .figureColumns = {},
                   .cols = grid.cols,
                   .separatorColumn = 0,
                   .shaded = false});
    ui::FlexGrid &msg = *window.msgDetails;
    // Runs after the draw, on the cells it has filled. Each cell's own font is read back and only
    // its family replaced, so a total keeps its bold and underline.
    for (const auto &[row, col] : boldCells) {
        QFont font = msg.cellFont(row, col);
        font.setFamily(StatementFont);
        msg.setCellFont(row, col, font);
    }
}

void drawFlow(frmAccDisplay &window, ui::GridRows rows, const QList<double> &widths)
{
    drawGrid(window,
             {.format = FlowFormat,
              .cols = FlowColumn::Count,
              .widths = widths,
              .rows = std::move(rows),
              .boldInStatementFont = true});
}

} // namespace

void ReceiptPayment(frmAccDisplay &window, const QDate &from, const QDate &to)
{
    // The same text is the refresh key in registerFlowStatements; change both together.
    window.DisplayType = QStringLiteral("ReceiptandPayment");
    const shell::WaitCursor busy;
    window.dtpFrom->setDate(from);
    window.dtpTo->setDate(to);
    window.setWindowTitle(QStringLiteral("Receipt and Payment Account from ") + shell::DateText(from)
                          + QStringLiteral(" To ") + shell::DateText(to));
    // By now the window already has the new dates, title and DisplayType, while the grid keeps
    // what it showed before. Equal dates pass and give a one-day statement.
    if (to < from) {
        ui::MsgBox(DatesReversedText, ui::MsgInformation);
        return;
    }

    ui::GridRows rows = ReceiptPaymentRows(shell::CompanyConnection(), flowFilter(window, from, to));
    ui::FlexGrid &msg = *window.msgDetails;
    QFont font = msg.font();
    font.setBold(false);
    msg.setFont(font);
    // Two equal pairs of 0.3 and 0.15 take 0.9 of the grid's width; the fifth column's share is 0.
    drawGrid(window,
             {.format = ReceiptPaymentFormat,
              .cols = ReceiptPaymentColumn::Count,
              .widths = {0.3, 0.15, 0.3, 0.15, 0},
              .rows = std::move(rows)});
    for (const int col : {ReceiptPaymentColumn::Receipt, ReceiptPaymentColumn::Payment})
        msg.setColAlignment(col, Qt::AlignLeft | Qt::AlignBottom);
    for (const int col : {ReceiptPaymentColumn::ReceiptAmount, ReceiptPaymentColumn::PaymentAmount})
        msg.setColAlignment(col, Qt::AlignRight | Qt::AlignBottom);
}

// Covers ledgers of the cash group only, and the net keeps its sign: 200 in and 500 out give -300.
void FillCashFlow(frmAccDisplay &window, const QDate &from, const QDate &to)
{
    // Reached on a refresh as well, since the refresh handler calls this function.
    shell::AddRecentWindow(0, QStringLiteral("CashFlow"));
    window.setWindowTitle(QStringLiteral("Cash Flow Statement : ") + shell::DateText(from) + QStringLiteral(" to ")
                          + shell::DateText(to));
    window.dtpFrom->setDate(from);
    window.dtpTo->setDate(to);
    window.DisplayType = QStringLiteral("CashFlow");
    const shell::WaitCursor busy;
    // The widths are shares of the grid's width, so that they follow it as the window is sized.
    drawFlow(window, CashFlowRows(shell::CompanyConnection(), flowFilter(window, from, to)),
             {0.5, 0.1, 0.1, 0, 0, 0, 0, 0, 0});
}

// Covers bank and cash ledgers together. Counterparts within those groups are not left out, so a
// transfer between bank and cash shows here, unlike in the receipts and payments. The net is
// written without its sign: 200 in and 500 out read as 300 under "Release of Working Capital", and
// equal flows fall under that caption too.
void FillFundFlow(frmAccDisplay &window, const QDate &from, const QDate &to)
{
    window.DisplayType = QStringLiteral("FundFlow");
    shell::AddRecentWindow(0, QStringLiteral("FundFlow"));
    window.dtpFrom->setDate(from);
    window.dtpTo->setDate(to);
    window.setWindowTitle(QStringLiteral("Fund Flow Statement from ") + shell::DateText(from) + QStringLiteral(" To ")
                          + shell::DateText(to));
    const shell::WaitCursor busy;
    drawFlow(window, FundFlowRows(shell::CompanyConnection(), flowFilter(window, from, to)),
             {0.5, 0.2, 0.2, 0, 0, 0, 0, 0, 0});
}

// Refreshes are keyed by the DisplayType texts, statement methods by the function names, so
// receipts and payments goes by "ReceiptandPayment" in one and "ReceiptPayment" in the other. The
// handlers pass on only the request's two dates.
void registerFlowStatements()
{
    registerRefresh(QStringLiteral("ReceiptandPayment"), [](frmAccDisplay &window, const RefreshRequest &request) {
        ReceiptPayment(window, request.from, request.to);
    });
    registerRefresh(QStringLiteral("CashFlow"), [](frmAccDisplay &window, const RefreshRequest &request) {
        FillCashFlow(window, request.from, request.to);
    });
    registerRefresh(QStringLiteral("FundFlow"), [](frmAccDisplay &window, const RefreshRequest &request) {
        FillFundFlow(window, request.from, request.to);
    });
    registerStatementMethod(QStringLiteral("ReceiptPayment"),
                            [](frmAccDisplay &window, const shell::StatementRequest &request) {
                                ReceiptPayment(window, request.from, request.to);
                            });
    registerStatementMethod(QStringLiteral("FillCashFlow"),
                            [](frmAccDisplay &window, const shell::StatementRequest &request) {
                                FillCashFlow(window, request.from, request.to);
                            });
    registerStatementMethod(QStringLiteral("FillFundFlow"),
                            [](frmAccDisplay &window, const shell::StatementRequest &request) {
                                FillFundFlow(window, request.from, request.to);
                            });
}

} // namespace tavrin::reports
