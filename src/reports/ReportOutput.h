#pragma once

#include <QString>

class QWidget;

namespace tavrin::ui {
class FlexGrid;
}

// What the report window's Print and Excel buttons do with the report grid. The window saves
// its column widths first; these only hand the grid on.
namespace tavrin::reports {

// How many hand-offs one press of a report window's Print makes.
enum class ReportPrintRuns {
    // With the grid's colours and effects, then plainly.
    EffectsThenPlain,
    // With the grid's colours and effects only: one press, one job.
    EffectsOnly,
};

struct ReportGridPrint
{
    // The title handed on with the plain print; the sheets carry the company's name whatever
    // title the print manager is given.
    QString caption;
    // The sub-heading lines, separated by carriage returns.
    QString subHeadings;
    ReportPrintRuns runs = ReportPrintRuns::EffectsThenPlain;
};

// Hands the report grid to a fresh print manager: the company's name as the title, the
// sub-headings, half-inch top and bottom margins and tenth-inch sides, centred headings,
// sheets numbered after the first, grid lines without text colours. The options window then
// shows for the print with the grid's colours and effects, then (for EffectsThenPlain) for
// the plain one; each time the user prints or cancels. A print manager still open from an
// earlier hand-off is closed first and that hand-off goes no further. A failure the options
// window did not tell already is told; the grid is given back as it was.
void PrintReportGrid(ui::FlexGrid &grid, const ReportGridPrint &print, QWidget *parent = nullptr);
// The accounts display's print: the caption's lines as the sub-headings, both hand-offs.
void PrintReportGrid(ui::FlexGrid &grid, const QString &caption, QWidget *parent = nullptr);

// Writes the report grid into a new workbook for the desktop to open: the company's name in
// row 1, the caption in row 2, the grid from row 5, every cell as text or as a number (never
// a formula), the grid keeping its own columns. Returns the workbook written (to path, or to a
// new temporary file when path is empty); an empty text when it could not be written, which
// the user has been told.
QString ExportReportGrid(ui::FlexGrid &grid, const QString &caption, const QString &path = {});

// The caption's lines as the print manager's sub-headings take them: separated by carriage
// returns, with no line feed left (a line ended by a line feed alone is still a line).
QString CaptionSubHeadings(const QString &caption);

} // namespace tavrin::reports
