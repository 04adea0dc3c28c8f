#pragma once

#include "platform/ui/FlexGrid.h"

#include <QHeaderView>
#include <QString>
#include <QStringList>

#include <memory>

namespace tavrin::test {

// A report grid as a statement leaves it: row 0 the headings (fixed), then the rows given,
// each a tab-separated text, as many columns as the widest row. Columns are 100 pixels wide,
// and the grid takes any width or height asked for, below the least its window's style
// would give too, so that what the drawing sets reads back as it set it.
inline std::unique_ptr<ui::FlexGrid> reportGrid(const QStringList &rows)
{
    auto grid = std::make_unique<ui::FlexGrid>();
    grid->setObjectName(QStringLiteral("msgDetails"));
    int cols = 1;
    for (const QString &row : rows)
        cols = qMax(cols, int(row.count(u'\t')) + 1);
    grid->setCols(cols);
    grid->setRows(int(rows.size()));
    grid->setFixedRows(rows.isEmpty() ? 0 : 1);
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList cells = rows.at(row).split(u'\t');
        for (int col = 0; col < cells.size(); ++col)
            grid->setTextMatrix(row, col, cells.at(col));
    }
    grid->horizontalHeader()->setMinimumSectionSize(0);
    grid->verticalHeader()->setMinimumSectionSize(0);
    grid->setColWidth(-1, 100);
    return grid;
}

// Every row of the grid, its cells joined by tabs.
inline QStringList gridRowsText(const ui::FlexGrid &grid)
{
    QStringList rows;
    for (int row = 0; row < grid.rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid.cols(); ++col)
            cells << grid.textMatrix(row, col);
        rows << cells.join(u'\t');
    }
    return rows;
}

// One column of the grid from a row down.
inline QStringList gridColumnText(const ui::FlexGrid &grid, int col, int fromRow = 0)
{
    QStringList cells;
    for (int row = fromRow; row < grid.rows(); ++row)
        cells << grid.textMatrix(row, col);
    return cells;
}

} // namespace tavrin::test
