#include "DrillDown.h"

#include "LedgerStatement.h"
#include "ReportMethods.h"
#include "ReportWindows.h"
#include "TrialBalance.h"
#include "VoucherRows.h"
#include "frmAccDisplay.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/WindowOpener.h"
#include "shell/helpers/WaitCursor.h"

#include <QDateEdit>
#include <QStringList>

#include <optional>

namespace tavrin::reports {

namespace {

const QString CondensedText = QStringLiteral("Drill down is not possible in condensed Mode");
const QString NotOpenedText = QStringLiteral("Window could not be opened. Please try again.");

// The statements whose rows each stand for an account group or a ledger: name, id and marker
// in columns 0, 3 and 4.
const QStringList GroupStatements{
    QStringLiteral("TrialBalance"), QStringLiteral("VertivalPandLAccount"), QStringLiteral("CashFlow"),
    QStringLiteral("FundFlow"),     QStringLiteral("NegativeBalance"),      QStringLiteral("FillAccountGroup"),
};
// The two-sided statements: the same three columns once for each side.
const QStringList TwoSidedStatements{QStringLiteral("BalanceSheet"), QStringLiteral("PandLAccount")};

// Where one side of a row keeps what it stands for.
struct RowSide
{
    int nameColumn = 0;
    int idColumn = 3;
    int markerColumn = 4;
};
constexpr RowSide LeftSide{0, 3, 4};
constexpr RowSide RightSide{5, 8, 9};
// Columns of the grid's current cell below this one belong to the left side.
constexpr int FirstRightColumn = 3;

// The group or ledger id a row keeps as text in a hidden column; 0 for a heading, a separator,
// a total, or text that is not a number.
qint64 rowId(const ui::FlexGrid &grid, int row, int column)
{
    bool ok = false;
    const double id = grid.textMatrix(row, column).trimmed().toDouble(&ok);
    return ok ? qint64(id) : 0;
}

// A name as a statement shows it, without the indentation marks, as a ledger's statement (and
// a two-sided statement's group window) is asked for it.
QString withoutIndentation(const QString &shown)
{
    QString name = shown;
    name.remove(QLatin1Char('>'));
    return name.trimmed().toUpper();
}

// What a row of a statement of groups and ledgers leads to.
struct RowTarget
{
    enum Kind { Nothing, Group, Ledger } kind = Nothing;
    qint64 id = 0;
    QString shownName;
};

RowTarget rowTarget(const ui::FlexGrid &grid, int row, const RowSide &side)
{
    const qint64 id = rowId(grid, row, side.idColumn);
    if (grid.textMatrix(row, side.markerColumn).trimmed() == GroupKind)
        return {RowTarget::Group, id, grid.textMatrix(row, side.nameColumn)};
    if (id == 0)
        return {};
    return {RowTarget::Ledger, id, grid.textMatrix(row, side.nameColumn)};
}

// The ledger's statement on a new window for this window's period, counting this window's
// cost centres, whichever grid or side the row is on.
void openLedger(const frmAccDisplay &window, const RowTarget &target)
{
    LedgerStatementRequest request;
    request.ledgerId = target.id;
    request.from = window.dtpFrom->date();
    request.to = window.dtpTo->date();
    request.aliasName = withoutIndentation(target.shownName);
    request.costCentres = window.costCentreFilter().selected;
    ShowOnNewWindow([&](frmAccDisplay &next) { FillLedger(next, request); });
}

// The group window on a new window for this window's period; its walk counts the cost centres
// given (none: every one the user may see).
void openGroup(const frmAccDisplay &window, const RowTarget &target, const QString &groupName,
               const QList<qint64> &costCentresOfNew)
{
    const QDate from = window.dtpFrom->date();
    const QDate to = window.dtpTo->date();
    ShowOnNewWindow([&](frmAccDisplay &next) {
        if (!costCentresOfNew.isEmpty())
            next.SetCostCentreFilter(costCentresOfNew);
        FillAccountGroup(next, target.id, from, to, groupName);
    });
}

// A row of a statement of groups and ledgers: its group window, handed this window's
// cost-centre selection when asked, or its ledger's statement.
void drillIntoGroupRow(const frmAccDisplay &window, const ui::FlexGrid &grid, int row, bool copyCostCentres)
{
    const RowTarget target = rowTarget(grid, row, LeftSide);
    const QList<qint64> costCentres = copyCostCentres ? window.costCentreFilter().selected : QList<qint64>{};
    switch (target.kind) {
    case RowTarget::Group: openGroup(window, target, target.shownName, costCentres); break;
    case RowTarget::Ledger: openLedger(window, target); break;
    case RowTarget::Nothing: break;
    }
}

// A row of a two-sided statement: the side of the current cell's column. The group window
// counts every cost centre the user may see; the ledger's statement this window's.
void drillIntoTwoSidedRow(const frmAccDisplay &window, const ui::FlexGrid &grid, int row)
{
    const RowSide &side = grid.col() < FirstRightColumn ? LeftSide : RightSide;
    const RowTarget target = rowTarget(grid, row, side);
    switch (target.kind) {
    case RowTarget::Group: openGroup(window, target, withoutIndentation(target.shownName), {}); break;
    case RowTarget::Ledger: openLedger(window, target); break;
    case RowTarget::Nothing: break;
    }
}

// The voucher of a day-book or ledger-statement row, in its own voucher type's window ready for
// editing. The row's ids are what it goes by, never the names shown. False when the drill ends
// here.
bool drillIntoVoucherRow(const frmAccDisplay &window, const ui::FlexGrid &grid, int row,
                         std::optional<shell::WaitCursor> &busy)
{
    const VoucherRowKey key = VoucherRowOf(grid, row);
    if (window.DisplayType == QLatin1String("FillDayBook") && (key.vchTypeId == 0 || key.vchId == 0)) {
        busy.reset();
        ui::MsgBox(CondensedText, ui::MsgExclamation);
        return false;
    }
    // The opening, total and balance rows of a ledger statement stand for no voucher.
    if (!key.opens())
        return true;
    // The opener goes by the type's id alone when it is given no window name: a voucher type
    // may be called anything, the name of a master window too, which the opener would open.
    if (!shell::OpenEntryWindow(QStringLiteral("Edit"), true, key.vchTypeId, key.vchId, QString(), {})) {
        busy.reset();
        ui::MsgBox(NotOpenedText, ui::MsgInformation);
    }
    return true;
}

} // namespace

void DrillDownRow(frmAccDisplay &window, ui::FlexGrid &grid, int row)
{
    if (row < grid.fixedRows() || row >= grid.rows())
        return;
    std::optional<shell::WaitCursor> busy(std::in_place);
    const QString &key = window.DisplayType;
    if (&grid == window.msgDummy) {
        drillIntoGroupRow(window, grid, row, false);
    } else if (key == QLatin1String("FillDayBook") || key == QLatin1String("FillLedger")) {
        if (!drillIntoVoucherRow(window, grid, row, busy))
            return;
    } else if (GroupStatements.contains(key)) {
        drillIntoGroupRow(window, grid, row, true);
    } else if (TwoSidedStatements.contains(key)) {
        drillIntoTwoSidedRow(window, grid, row);
    }
    // Any other report (a list report, a designed report, the school's reports) leads nowhere.
    GetVchTypeFilter(window);
}

void registerDrillDown()
{
    setDrillDown(&DrillDownRow);
}

} // namespace tavrin::reports
