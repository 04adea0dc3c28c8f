#pragma once

#include <QString>

// The start of a grid print and of each of its sheets: the caller's properties turned into
// the options and the engine's switches before every count or print, and each sheet begun
// with its title, sub-headings, repeated headings, merged column cells and page number.
namespace tavrin::printing {

class GridPrinter;

// (prepareOptions and startNewPage are declared with the engine.)

// Where sheet p's title goes by the placement "once each row" or "first row only":
// 0 not on this column of sheets, 1 the whole title, 2 its first half, 3 its second half.
int titlePartOnColumn(int titleJustify, int sheetsWide, int sheetCol);
// The first half of a title cut in two across an even number of sheets, and the rest.
QString titleFirstHalf(const QString &title);
QString titleSecondHalf(const QString &title);
// "Page: p", with " of n" when the total is asked for.
QString pageNumberText(int page, bool ofTotal, int total);

} // namespace tavrin::printing
