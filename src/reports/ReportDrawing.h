#pragma once

#include "shell/UserError.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace tavrin::ui {
class FlexGrid;
}

// The drawing every report of the report window shares, so that all of them look alike: the
// separator rows, the "Total:" rows, the grey shading of every second row, column widths from
// a table, dates without their time, the free row of a two-sided statement and the copy of a
// work grid into the report grid. The window offers each as a public member of its own by one
// line; what they need of the window (the amount mask, the grid's width, the search start of
// the two-sided statements) they take as arguments.
//
// Amounts. A total adds the numbers the cells keep (FlexGrid::valueMatrix); a cell without one
// counts its text's leading number, an empty cell 0. Each figure is brought to the company's
// decimals before it is added, so that a total is the sum of the figures shown above it, and
// it is written as plain amount text ("1250.50") with its number kept in the cell: digit
// grouping comes last, after every figure has been read.
//
// Failures. An operation asked for a row or column the grid does not have is a statement's
// mistake, not the user's: it throws DrawingError before it changes anything, so that a
// statement ends with the text (in the box the drawing has always used: a separator's failure
// warns, the others inform) and draws nothing half.
namespace tavrin::reports {

class DrawingError : public shell::UserError
{
public:
    DrawingError(const QString &message, ui::MsgStyle style);
};

// The looks the reports share.
inline constexpr int SeparatorLength = 81;    // underscores in every cell of a separator row
inline constexpr int SeparatorRowTwips = 250; // the height of a separator row
inline constexpr int NarrowestShadedTwips = 50;
inline const QColor ShadeColor = QColor(0xE0, 0xE0, 0xE0);
inline const QString TotalCaption = QStringLiteral("Total:");
QString SeparatorText();

// The leading number of a text as the reports read a cell that keeps no number: blanks, a
// sign, digits, a point, more digits, an exponent; 0 when the text does not start with one.
// A figure written with digit grouping counts up to its first separator only.
double LeadingNumber(QStringView text);
// A cell's figure: the number it keeps, else its text's leading number.
double CellNumber(const ui::FlexGrid &grid, int row, int col);

// Every cell of the row from startCol to the last column becomes the separator, and the row is
// SeparatorRowTwips high. The row must exist.
void DrawLineOnGrid(ui::FlexGrid &msgDetails, int rowToLine, int startCol);

// Appends under the rows a separator, a "Total:" row, a separator and an empty row. For each
// column, in the order given, every cell from startRow down to the last row above the new ones
// is rewritten as its figure in the amount mask (an empty or non-numeric cell as the mask's
// zero) and the figures' total goes into the "Total:" row.
void SumupCols(ui::FlexGrid &msgDetails, int startRow, const QList<int> &colNo, const QString &amountFormat);

// SumupCols with the columns as a comma list ("3,4"): entries that read as 0 (column 0, a
// word) are skipped. An empty list appends only the separator and the "Total:" row.
void SumupColsStr(ui::FlexGrid &msgDetails, int startRow, const QString &strCols, const QString &amountFormat);

// Shades every second row from row 2 (2, 4, 6 ...) grey in every column at least
// NarrowestShadedTwips wide; rows 0 and 1 and hidden columns stay as they are. A long grid is
// painted in chunks with its updates held, and betweenChunks runs after each (the window's
// progress and paint); without it the pending paint events run, the user's input waits.
void FillStyletoFlexGrid(ui::FlexGrid &grid, const std::function<void()> &betweenChunks = {});

// Column i takes the width of entry i: a negative entry leaves it as it is; with percentage the
// entry is a fraction of gridWidth (pixels, the report grid's width), otherwise a width in
// twips (shell::TwipsToPixels); 0 hides the column. An entry of 0 or more past the last column is an error.
void MangeColumnWidth(ui::FlexGrid &msgDetails, bool percentage, const QList<double> &columnWidth, int gridWidth);

// In each column of the comma list, from startRow down, a cell showing a date and a time of day
// ("01-Jun-2021 10:30:00") keeps the date alone as dd-MMM-yyyy. A cell without a blank (a date
// alone, a number) or whose text before the blank is no date ("Opening Balance") is left as it
// is. A blank list does nothing.
void FormatDateinGrid(ui::FlexGrid &msgDetails, int startRow, const QString &strCols);

// The two-sided statements' search for the next free row of a side: "Dr" the left side
// (columns 0 to 2), any other text the right side (columns 5 to 7); a row is free when its
// three cells are blank. The search runs from lastRowSearchStart - 1 (a start of 0 becomes 2,
// and stays so) down to the last row; the first free row is the answer, else the last row.
// When the answer is the last row a row is appended, so that the grid still ends in one after
// the caller writes there. A side full to the last row answers that filled last row, as the
// statements' layout has it: callers keep their grid ending in a free row.
int GivemeLastRowNo(const QString &drCr, ui::FlexGrid &msgBalance, int &lastRowSearchStart);

// The destination becomes a copy of the source with one empty column more at the right: the
// source's row 0 as its heading row (fixed), every cell's text, number and look (back and fore
// colour, font). The destination keeps its own column widths.
void CloneGridWithBand(const ui::FlexGrid &sourcegrid, ui::FlexGrid &destGrid);

} // namespace tavrin::reports
