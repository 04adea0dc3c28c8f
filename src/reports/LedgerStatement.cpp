/*
 * Puts ledger statements on the report window: one ledger in plain or currency form, or the
 * ledgers of several groups below one another. FillLedger and FillLedgerCurrency store the request
 * on the window through prepareWindow, then drawSheet reads the rows and places them. That order
 * matters, because drawSheet takes the cost centres and the opening voucher types from the window,
 * not from the request. ShowGroupLedger empties the grid and calls FillLedger in appending mode
 * for each ledger.
 */
#include "LedgerStatement.h"

#include "BillWiseStatements.h"
#include "ReportMethods.h"
#include "ReportWindows.h"
#include "VoucherRows.h"
#include "frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/UserAction.h"
#include "shell/helpers/ScreenHelpers.h"
#include "shell/helpers/WaitCursor.h"
#include "vouchertypes/LedgerPickList.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLocale>


namespace tavrin::reports {

namespace {

const QString LedgerDisplayType = QStringLiteral("FillLedger");
const QString GroupLedgerDisplayType = QStringLiteral("ShowGroupLedger");

// A narration row: low, in small italics.
constexpr int NarrationRowTwips = 200;
constexpr int NarrationPointSize = 8;

// One share per LedgerColumn, in order; the zeros fall on TrId, VchId and VchTypeId.
const QList<double> PlainShares{0.09, 0.2, 0.09, 0.1, 0, 0, 0.1, 0.1, 0.13, 0};
// Column 11 keeps whatever width it has.
const QList<double> CurrencyShares{0.09, 0.2, 0.09, 0.1, 0, 0, 0.1, 0.1, 0.13, 0.1, 0.1};

// The C locale gives English month names whatever the user's settings: 5 April 2024 becomes
// 05/Apr/2024.
QString pickerDate(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("dd/MMM/yyyy"));
}

// What every form of the statement stores first: the key, the ledger and the caller's name,
// the voucher classes read afresh, the period in the pickers and the toolbar.
void prepareWindow(frmAccDisplay &window, const LedgerStatementRequest &request)
{
    window.DisplayType = LedgerDisplayType;
    window.LedgerID = request.ledgerId;
    GetVchTypeFilter(window);
    window.LedgerAliasName = request.aliasName;
    window.dtpFrom->setDate(request.from);
    window.dtpTo->setDate(request.to);
    window.ToolButton(frmAccDisplay::DayBook)->setVisible(false);
    window.ToolButton(frmAccDisplay::Refresh)->setVisible(true);
    // The cost centres asked for count on this window from here on: a day book drawn on it
    // later reads them too.
    window.SetCostCentreFilter(request.costCentres);
}

// Draws the sheet below what the grid holds, or into an emptied grid, and returns the ledger's
// name.
QString drawSheet(frmAccDisplay &window, const LedgerStatementRequest &request, LedgerStatementForm form)
{
    const shell::WaitCursor busy;
    // Lets pending repaints through before the read. User input stays queued, so no click can
    // start another report in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const LedgerStatementQuery query{.ledgerId = request.ledgerId,
                                     .from = request.from,
                                     .to = request.to,
                                     .costCentres = window.costCentreFilter(),
                                     .openingVchTypes = window.OpeningVchTypes,
                                     .combinationLids = request.combinationLids,
                                     .form = form};
    // Read before the title or the grid is changed here, so a throw leaves both as drawSheet found
    // them.
    LedgerStatementSheet sheet = LedgerStatementRows(shell::CompanyConnection(), query);

    window.setWindowTitle(QStringLiteral("LEDGER BALANCE :") + sheet.aliasName + QStringLiteral("   ")
                          + pickerDate(request.from) + QStringLiteral("  To   ") + pickerDate(request.to));
    ui::FlexGrid &grid = *window.msgDetails;
    const bool plain = form == LedgerStatementForm::Plain;
    const int cols = plain ? LedgerColumn::Count : CurrencyLedgerColumn::Count;
    // The sheet counts its rows from zero, and first shifts them. Appending to a grid of 40 rows
    // makes the sheet's row 5 grid row 45; a grid started afresh keeps rows 0 and 1 and takes the
    // sheet from row 2.
    int first = grid.rows();
    if (!request.appending) {
        grid.setRows(1);
        grid.setFormatString(QString());
        grid.setCols(cols);
        grid.setRows(2);
        grid.setFixedRows(1);
        first = 2;
    } else {
        grid.setCols(cols);
    }
    window.MangeColumnWidth(true, plain ? PlainShares : CurrencyShares);
    if (sheet.rows.count() > 0) {
        grid.setRows(first + 1);
        grid.setRowsFrom(first, std::move(sheet.rows));
    }
    grid.setMergeCells(ui::FlexGrid::MergeFree);
    for (const int row : sheet.separatorRows)
        window.DrawLineOnGrid(grid, first + row, 0);
    for (const int row : sheet.narrationRows) {
        grid.setRowHeight(first + row, shell::TwipsToPixels(NarrationRowTwips));
        QFont font = grid.cellFont(first + row, LedgerColumn::Particulars);
        font.setPointSize(NarrationPointSize);
        font.setItalic(true);
        grid.setCellFont(first + row, LedgerColumn::Particulars, font);
    }
    // An empty currency statement is left without totals and unshaded.
    if (!request.appending && !sheet.separatorRows.isEmpty())
        window.FillStyletoFlexGrid(grid);
    return sheet.aliasName;
}

// Any kind but BillWiseOutstanding opens the plain ledger statement. The second lambda holds
// request by reference, so it has to run before this function returns.
void openPartyStatement(const vouchertypes::PartyStatementRequest &request)
{
    using Kind = vouchertypes::PartyStatementRequest::Kind;
    if (request.kind == Kind::BillWiseOutstanding) {
        ShowOnNewWindow([](frmAccDisplay &window) { ShowBillWise(window, 0); });
        return;
    }
    // The pick list names no cost centre: every one the user may see counts.
    ShowOnNewWindow([&](frmAccDisplay &window) {
        FillLedger(
            window,
            {.ledgerId = request.ledgerId, .from = request.from, .to = request.to, .aliasName = request.aliasName});
    });
}

} // namespace

QString FillLedger(frmAccDisplay &window, const LedgerStatementRequest &request)
{
    prepareWindow(window, request);
    // Taken after prepareWindow has set the filter, as Refresh passes this selection back; taken
    // earlier, it would hold the cost centres of the report before.
    window.StoredCostCentres = window.costCentreFilter();
    return drawSheet(window, request, LedgerStatementForm::Plain);
}

QString FillLedgerCurrency(frmAccDisplay &window, const LedgerStatementRequest &request)
{
    prepareWindow(window, request);
    return drawSheet(window, request, LedgerStatementForm::Currency);
}

void ShowGroupLedger(frmAccDisplay &window, const GroupLedgerRequest &request)
{
    window.DisplayType = GroupLedgerDisplayType;
    window.SetCostCentreFilter(request.costCentres);
    ui::FlexGrid &grid = *window.msgDetails;
    // The grid is cut to its heading row once, here. Each ledger then starts at grid.rows(), the
    // first at row 1; without appending, FillLedger would wipe the ledgers above.
    grid.setRows(1);
    grid.setFormatString(QString());
    grid.setCols(LedgerColumn::Count);
    const QList<std::pair<qint64, QString>> ledgers = GroupLedgers(shell::CompanyConnection(), request.groupIds, request.hierarchy);
    for (const auto &[id, name] : ledgers) {
        // One ledger that cannot be drawn is told; the others are still wanted.
        shell::RunUserAction([&] {
            // Each request carries the cost centres because prepareWindow sets the window's filter
            // from it; an empty list would undo the choice made above.
            FillLedger(window,
                       {.ledgerId = id,
                        .from = request.from,
                        .to = request.to,
                        .aliasName = name,
                        .appending = true,
                        .costCentres = request.costCentres,
                        .costCentreNames = request.costCentreNames});
        });
        // Lets a finished statement be painted while the loop goes on, with user input still held
        // back.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    const QLocale english = QLocale::c();
    // Set after the loop, because drawSheet gives the window a title of its own for each ledger.
    window.setWindowTitle(QStringLiteral("GROUP LEDGER balances between ")
                          + english.toString(request.from, QStringLiteral("dd-MMM-yyyy")) + QStringLiteral(" To ")
                          + english.toString(request.to, QStringLiteral("dd-MMM-yyyy")));
}

void registerLedgerStatements()
{
    // Only the period comes from the refresh request; the rest is what FillLedger left on the
    // window. appending stays false, so the grid is emptied and drawn anew.
    registerRefresh(LedgerDisplayType, [](frmAccDisplay &window, const RefreshRequest &request) {
        FillLedger(window,
                   {.ledgerId = window.LedgerID,
                    .from = request.from,
                    .to = request.to,
                    .aliasName = window.LedgerAliasName,
                    .costCentres = window.StoredCostCentres.selected});
    });
    vouchertypes::setPartyStatementOpener(&openPartyStatement);
}

} // namespace tavrin::reports
