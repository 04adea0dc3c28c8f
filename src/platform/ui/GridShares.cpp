/*
 * Sizes grid columns by percentage and resets an entry grid, finishing the reset with that same
 * sizing.
 */
#include "GridShares.h"

#include "FlexGrid.h"

#include <QSignalBlocker>

namespace tavrin::ui {

void SetColumnShares(FlexGrid &grid, const QList<int> &percents, int leastWidth)
{
    const int width = qMax(grid.viewport()->width(), leastWidth);
    for (int col = 0; col < percents.size() && col < grid.cols(); ++col)
        grid.setColWidth(col, width * percents.at(col) / 100);
}

void ResetEntryGrid(FlexGrid &grid, const QString &formatString, const QList<int> &percents)
{
    const QSignalBlocker quiet(&grid);
    // Shrinking to the heading row first drops the old lines, so the line added next starts empty.
    grid.setRows(1);
    grid.setRows(2);
    grid.setRowData(1, 0);
    grid.setFormatString(formatString);
    grid.setCurrentIndex({});
    SetColumnShares(grid, percents);
}

} // namespace tavrin::ui
