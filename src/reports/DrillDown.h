#pragma once

namespace tavrin::ui {
class FlexGrid;
}

// Enter or a double-click on a row of a report window's grid opens what lies behind the row:
// the voucher of a day-book or ledger-statement line in its own voucher type's window, ready
// for editing, or the account group or ledger of a statement's row in a new report window for
// the same period.
namespace tavrin::reports {

class frmAccDisplay;

void DrillDownRow(frmAccDisplay &window, ui::FlexGrid &grid, int row);

// Sets DrillDownRow as the report window's drill-down.
void registerDrillDown();

} // namespace tavrin::reports
