#pragma once

#include <QList>
#include <QString>

namespace tavrin::ui {
class FlexGrid;
}

// The grid operations the second report window offers the report routines that draw into it:
// line rows, two kinds of totals trailer, dates without their time and the blanking of keys
// that repeat the row above. Each works on the grid it is given; a failure is thrown as a
// shell::UserError carrying the box it has always been told in, for the window to show.
namespace tavrin::schoolreports {

// Every cell of the row from startCol to the last column becomes a line (81 underscores) and
// the row takes the line height. A startCol past the last column writes nothing.
void DrawLineOnGrid(ui::FlexGrid &msg, int rowToLine, int startCol);

// Appends a line, a totals row, a line and an empty row. "Total:" goes into the first column
// wider than 100 twips (none when there is no such column). Each listed column's cells from
// startRow down are added up by their leading number; the numeric ones are rewritten in the
// amount format, the others stay as typed. A column past the last gets no total. The totals
// row has row data 100 and bold totals. A step that fails is passed over.
void SumupCols(ui::FlexGrid &msgDetails, int startRow, const QList<int> &colNo, const QString &amountFormat);

// Appends a line and a row reading "Total:" in column 0; with an empty list it ends there.
// Each listed column (entries reading 0 skipped) has every cell from startRow down rewritten
// as its leading number in the plain amount format, and their total below; then a line and an
// empty row. The first failure ends it (information box).
void SumupColsStr(ui::FlexGrid &msgDetails, int startRow, const QString &strCols, const QString &amountFormat);

// In each listed column, from startRow down, a cell reading a date and a time keeps the date
// alone as dd-MMM-yyyy; a cell without a blank is left alone. A blank list does nothing.
void FormatDateinGrid(ui::FlexGrid &msg, int startRow, const QString &strCols);

// A data row whose key (column remDupCol, trimmed, without regard to case) repeats the key of
// the row above has its key cell and the cells of removeColIds blanked; keys are compared as
// they were before any blanking, and the grid's last row is blanked too when its key repeats.
void RemoveDuplicates(ui::FlexGrid &msgDetails, int remDupCol, const QList<int> &removeColIds);

} // namespace tavrin::schoolreports
