#pragma once

#include <QList>
#include <QString>

namespace tavrin::ui {

class FlexGrid;

// Gives each column its share, in per cent, of the grid's visible width (at least leastWidth
// pixels in all); columns past the list keep their widths. Windows call it again when the grid
// is resized, so the shares hold at every size.
void SetColumnShares(FlexGrid &grid, const QList<int> &percents, int leastWidth = 0);

// Empties an entry grid to its heading row and one empty line without row data, with no cell
// current, and lays its columns out by their shares. Neither cellChanged nor rowColChange is
// told: the caller's handlers see a fresh grid, not an edit.
void ResetEntryGrid(FlexGrid &grid, const QString &formatString, const QList<int> &percents);

} // namespace tavrin::ui
