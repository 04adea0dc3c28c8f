#include "ReportGridOps.h"

#include "platform/ui/FlexGrid.h"

namespace tavrin::schoolreports {

void DrawLineOnGrid(ui::FlexGrid &, int, int) {}
void SumupCols(ui::FlexGrid &, int, const QList<int> &, const QString &) {}
void SumupColsStr(ui::FlexGrid &, int, const QString &, const QString &) {}
void FormatDateinGrid(ui::FlexGrid &, int, const QString &) {}
void RemoveDuplicates(ui::FlexGrid &, int, const QList<int> &) {}

} // namespace tavrin::schoolreports
