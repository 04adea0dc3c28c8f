// The second report window's grid operations on a long report: 100,000 rows of a name, a
// class and two amounts, totalled by column (SumupCols) and with the repeated classes blanked
// (RemoveDuplicates), beside the report window's own totals of the same columns on the same
// grid: the second window's totals read and rewrite every cell as the first one's do, so
// their times should stay of one order.

#include "Comparisons.h"
#include "Interleaved.h"

#include "schoolreports/reportdisplay/ReportGridOps.h"

#include "platform/db/DbError.h"
#include "platform/ui/FlexGrid.h"
#include "reports/ReportDrawing.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace tavrin::bench {

namespace {

constexpr int Rows = 100000;
const QString AmountMask = QStringLiteral("#0.00");

std::unique_ptr<ui::FlexGrid> freshGrid()
{
    auto grid = std::make_unique<ui::FlexGrid>();
    grid->setCols(4);
    grid->setRows(Rows + 1);
    grid->setFixedRows(1);
    grid->setColWidth(-1, 100);
    const QStringList headings{QStringLiteral("Name"), QStringLiteral("Class"), QStringLiteral("Fee"),
                               QStringLiteral("Bus")};
    for (int col = 0; col < headings.size(); ++col)
        grid->setTextMatrix(0, col, headings.at(col));
    for (int row = 1; row <= Rows; ++row) {
        grid->setTextMatrix(row, 0, QStringLiteral("Pupil %1").arg(row));
        grid->setTextMatrix(row, 1, QStringLiteral("Class %1").arg(row / 40));
        grid->setTextMatrix(row, 2, QString::number((row * 37) % 1000 * 0.25 + 0.1, 'f', 2));
        grid->setTextMatrix(row, 3, QString::number((row * 53) % 700 * 0.5, 'f', 2));
    }
    return grid;
}

void gridOperations(benchmark::State &state)
{
    std::unique_ptr<ui::FlexGrid> grid;
    runInterleaved(state, {.prepare = [&] { grid = freshGrid(); },
                           .layer =
                               [&] {
                                   schoolreports::SumupCols(*grid, 1, {2, 3}, AmountMask);
                                   schoolreports::RemoveDuplicates(*grid, 1, {});
                               },
                           .raw = [&] { reports::SumupCols(*grid, 1, {2, 3}, AmountMask); },
                           .check =
                               [&] {
                                   if (grid->rows() != Rows + 5 || grid->textMatrix(Rows + 2, 2).isEmpty())
                                       throw db::DbError(db::ErrorKind::Unknown,
                                                         QStringLiteral("the totals trailer is missing"));
                               }});
    state.SetItemsProcessed(state.iterations() * Rows * 2);
}

const bool Registered = [] {
    registerComparison({"second report window: totals and repeated keys of 100000 rows (against the first "
                        "window's totals)",
                        "ReportGridOps100000"},
                       4, gridOperations);
    return true;
}();

} // namespace

} // namespace tavrin::bench
