#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin::print {
class PageSurface;
}

// The rows of a printed grid: each cell boxed and filled in its colours, its picture and its
// text fitted into it (cut, or word-wrapped), aligned as the grid aligns it, in the cell's
// font styles; cells merged across a row or down a column drawn as one; the heading rows
// again at the top of a sheet. Positions are in the printer's current scale, with the
// origin at the top left of the printable area.
namespace tavrin::printing {

class GridPrinter;

// Alignment codes: 1 means "the column decides"; the rest combine one horizontal and one
// vertical bit.
enum AlignCode : int {
    AlignColumn = 1,
    AlignLeft = 2,
    AlignCentre = 4,
    AlignRight = 8,
    AlignTop = 16,
    AlignMiddle = 32,
    AlignBottom = 64,
};

// One cell's text as it is fitted into the cell.
struct CellText
{
    double height = 0; // the row's height, or the merged run's
    double width = 0;  // the column's width, or the merged width
    double textHeight = 0;
    double textWidth = 0;
    // Width of the same merge group's cells on earlier sheets across: the text is laid out
    // in that width first and what fitted there is taken off.
    double carriedWidth = 0;
    int lineCount = 0; // wrapped lines; 0 for a single line
    QString line;
    QString text;
    QStringList lines;

    bool hasText() const { return !line.isEmpty() || lineCount > 0; }
};

struct CellColours
{
    QColor back;
    QColor fore;
    QColor gridLine;
};

// How a text is fitted. The available width is the width less the padding; the available
// height is the height less the printer pixel.
struct FitRules
{
    bool wordWrap = false;
    double textPadding = 56.7;
    // Two pixels of the printer, in the current scale.
    double twoPixels = 0;
};

// Fits cell.text into the cell on the surface's current font (see CellText).
CellText truncateAndWrap(const print::PageSurface &surface, CellText cell, const FitRules &rules);

// The code a column of general alignment gets from its data rows' texts (rows the caller
// has already chosen): right at the top when every text, trimmed, is a number, a date or
// empty; left at the top otherwise.
int generalAlignmentCode(const QStringList &texts);
// The data rows a column of general alignment is judged by, firstRow to lastRow: those up
// to row 50 and the last 51.
QList<int> rowsJudged(int firstRow, int lastRow);
// True for a number or a date as a report grid shows them.
bool looksNumericOrDate(const QString &text);

// The code of a column's alignment 0 to 8 (left-top, left-middle, ... right-bottom); 0 for
// any other (general) value.
int columnAlignmentCode(int gridAlignment);
// The code of a cell's own alignment: 1 to 8 give their codes, 0 and 9 give 1 (the column
// decides), anything else 0.
int cellAlignmentCodeOf(int gridAlignment);
// A heading row's code from its column's fixed-row alignment (0 to 9).
int headingAlignmentCode(int fixedAlignment);

// Merge codes: 0 for a cell not merged, else group × 1000 + position (the first cell 1).
inline bool sameMergeGroup(int a, int b)
{
    return a > 0 && b > 0 && a / 1000 == b / 1000;
}
inline int mergePosition(int code)
{
    return code % 1000;
}

// --- The row printing of a run, over the engine's state ---------------------------------
// (readColumnAlignments, printRowOnPage, printColumnHeadings, findMergedCols and
// printMergedCols are declared with the engine.)

// The cell's own alignment code, 0 when it cannot be read.
int cellAlignmentCode(GridPrinter &engine, int row, int col);
CellColours getColours(GridPrinter &engine, int row, int col);
// 1 bold + 2 italic + 4 underline.
int getGridFont(GridPrinter &engine, int row, int col);
// Fits the text on the engine's surface, by the grid's word wrap.
CellText truncateAndWrapC(GridPrinter &engine, const CellText &cell);
// The row's merge codes, columns 0 to lastCol, into engine.rowMergeCodes.
void findMergedRow(GridPrinter &engine, int row, int firstCol, int lastCol);
// The code findMergedCols gave a cell; 0 outside the block marked.
int columnMergeCode(const GridPrinter &engine, int row, int col);
// The cell's picture in the box at left, top (see the cell picture rules).
void printCellPicture(GridPrinter &engine, int row, int col, double left, double top, double width, double height);
// One pixel of the printer in the printer's current scale, down the page.
double printerPixel(GridPrinter &engine);
// The grid area's left and top edge in the printer's current scale: the margins keep their
// size on paper when a scaled print draws in larger units.
double gridAreaLeft(GridPrinter &engine);
double gridAreaTop(GridPrinter &engine);

} // namespace tavrin::printing
