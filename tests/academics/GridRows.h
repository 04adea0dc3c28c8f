#pragma once

#include "platform/ui/FlexGrid.h"

#include <QString>
#include <QStringList>

// How the promotion tests read a grid back: one text per row below its heading.
namespace tavrin::test::examschool {

// The statistics grid's rows below its heading as "caption|number|percentage".
inline QStringList statisticsRows(const ui::FlexGrid &grid)
{
    QStringList rows;
    for (int row = 1; row < grid.rows(); ++row)
        rows << QStringList{grid.textMatrix(row, 1), grid.textMatrix(row, 2), grid.textMatrix(row, 3)}.join(u'|');
    return rows;
}

// A grid's rows below the heading as "cell|cell|...#row data".
inline QStringList gridRows(const ui::FlexGrid &grid)
{
    QStringList rows;
    for (int row = 1; row < grid.rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid.cols(); ++col)
            cells << grid.textMatrix(row, col);
        rows << cells.join(u'|') + u'#' + QString::number(grid.rowData(row));
    }
    return rows;
}

} // namespace tavrin::test::examschool
