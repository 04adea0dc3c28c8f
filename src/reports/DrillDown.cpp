#include "DrillDown.h"

#include "ReportMethods.h"
#include "frmAccDisplay.h"

namespace tavrin::reports {

void DrillDownRow(frmAccDisplay &window, ui::FlexGrid &grid, int row)
{
    Q_UNUSED(window);
    Q_UNUSED(grid);
    Q_UNUSED(row);
}

void registerDrillDown() {}

} // namespace tavrin::reports
