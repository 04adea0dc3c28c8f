#pragma once

#include <QString>
#include <QVariant>

namespace tavrin::ui {
class FlexGrid;
}

// A grid handed to the spreadsheet: written as an .xlsx workbook of its own, then opened by the
// desktop, where the windows once filled a new workbook in the spreadsheet application.
namespace tavrin::office {

// The sheet rows one sheet takes from the grid, its heading row included; the grid rows after
// them go on to the next sheet ("sheet2", "sheet3" ...), each from its sixth row under the
// grid's heading row repeated in its fifth, so that no row of a large grid is lost and every
// sheet names its columns.
inline constexpr int GridRowsPerSheet = 65000;

// A column of the grid's default width is first made this wide in the grid.
inline constexpr int GridExportDefaultColumnTwips = 300;

// Writes the grid into a new workbook, sheet "sheet1": the title in row 1 (15 points), the
// extra in row 2 and the caption in row 3 (11 points), each merged over A to R, centred and
// bold, whether it is given or not; row 4 empty; grid row 0 from row 5 on, one grid row to a
// sheet row. Every grid column wider than 10 twips goes to the next sheet column, so hidden
// ones leave no gap; each cell takes the grid cell's text trimmed (a number, such as "1250.50"
// or the grouped "1,250.50" but not "007", as a number shown with the text's decimals and
// grouping; a date such as "01-Apr-2026" as a date shown the same way), its font name, size,
// bold, italic and underline, and a thin border. Columns are fitted to their longest text; a column with no text keeps the
// grid width / 150. A grid column of the default width (the header's default section size)
// becomes 300 twips wide in the grid (or as narrow as the grid lets a column be) and is
// written as 300 twips wide; the grid keeps its number of columns.
//
// The workbook goes to path, or to a new temporary file when path is empty; it is kept after
// the call and handed to the desktop (ShowOutput, Outputs.h): when no program takes it, a
// temporary workbook is moved into the user's documents folder under the caption (else the
// first line of the extra, else the title) and the date, and its place is shown.
// Returns where the workbook is. When it cannot be written the
// reason is shown, the grid is left as it was and an empty text is returned.
QString ExportGridToExcel(ui::FlexGrid &grid, const QString &title, const QString &caption, const QVariant &extra = {},
                          const QString &path = {});

// The workbook ExportGridToExcel writes, written to path and nothing more: no cursor, no
// message, nothing opened, the grid's widths untouched. Throws std::runtime_error with the
// reason when the workbook cannot be written.
void WriteGridWorkbook(const ui::FlexGrid &grid, const QString &title, const QString &caption, const QVariant &extra,
                       const QString &path);

} // namespace tavrin::office
