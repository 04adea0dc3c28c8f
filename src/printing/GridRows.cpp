/*
 * Lays out and prints the rows of a grid on a page surface: text is cut or wrapped to its cell,
 * placed by an alignment code, and drawn over the cell's box and picture. The first half is plain
 * calculation on texts and numbers; the second half applies it to a GridPrinter, whose lists carry
 * the results from one step to the next. readColumnAlignments has to fill the column codes before
 * rows are printed, and findMergedCols has to scan a block of rows before printMergedCols draws
 * its runs and printRowOnPage leaves out the cells they cover. printRowOnPage rebuilds the merge
 * codes across the row for itself, and the last grid-line colour passes from each printed row to
 * the next.
 */
#include "printing/GridRows.h"

#include "platform/print/PageSurface.h"
#include "printing/GridPrint.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPrinter>

#include <algorithm>

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace tavrin::printing {

namespace {

// The longest beginning of text, taken character by character, that fits the width; at
// least one character when any is asked for, so that a line always moves on.
qsizetype fittingLength(const print::PageSurface &surface, const QString &text, double width, bool atLeastOne)
{
    qsizetype length = 0;
    // The whole beginning is measured each time rather than widths being added up character by
    // character, so spacing between neighbouring letters counts as the surface measures it.
    while (length < text.size() && surface.textWidth(text.left(length + 1)) <= width)
        ++length;
    if (atLeastOne && length == 0 && !text.isEmpty())
        length = 1;
    return length;
}

// Breaks text into lines at the last blank that still fits. With room for five equal characters,
// "ab cdef" grows to "ab cde", which is too wide; breakAt is 2, so "ab" becomes a line and "cde"
// goes on as the current one, ending as "cdef".
QStringList wrapLines(const print::PageSurface &surface, const QString &text, double width)
{
    QStringList lines;
    QString current;
    qsizetype breakAt = -1; // length of the current line at the last blank, -1 for none
    for (const QChar ch : text) {
        // A carriage return ends the line and a line feed is dropped, so the pair counts as one
        // break. Two returns in a row give an empty line, which is kept.
        if (ch == QLatin1Char('\r')) {
            lines.append(current.trimmed());
            current.clear();
            breakAt = -1;
            continue;
        }
        if (ch == QLatin1Char('\n'))
            continue;
        if (ch == QLatin1Char(' ')) {
            // Leading blanks set no break position, since breaking there would give an empty line.
            // In a run of blanks the position moves on to the last one, and trimming takes off the
            // others.
            if (!current.trimmed().isEmpty())
                breakAt = current.size();
            current += ch;
            continue;
        }
        current += ch;
        // Width is tested only after a character that is not a blank, so blanks at the end of a
        // line do not push it over.
        if (surface.textWidth(current) <= width)
            continue;
        if (breakAt >= 0) {
            lines.append(current.left(breakAt).trimmed());
            current = current.mid(breakAt).trimmed();
            breakAt = -1;
        }
        // A word wider than the cell on its own is broken at the cell's edge.
        while (current.size() > 1 && surface.textWidth(current) > width) {
            // At least one character is taken on each turn, which is what ends this loop when the
            // cell is narrower than a single character.
            const qsizetype length = fittingLength(surface, current, width, true);
            lines.append(current.left(length));
            current = current.mid(length);
        }
    }
    if (!current.trimmed().isEmpty())
        lines.append(current.trimmed());
    return lines;
}

} // namespace

// Fits a cell's text to its width and height and returns the cell with its lines and measures
// filled in. A single line goes into line with lineCount left at 0; only two or more lines go into
// lines. When carriedWidth is set, the text is fitted to that width instead, and the returned text
// is what remains after it, so the caller has to call again to fit the remainder to the cell's own
// width.
CellText truncateAndWrap(const print::PageSurface &surface, CellText cell, const FitRules &rules)
{
    if (cell.text.isEmpty()) {
        cell.line.clear();
        cell.lines.clear();
        cell.lineCount = 0;
        cell.textHeight = 0;
        cell.textWidth = 0;
        return cell;
    }
    const bool carried = cell.carriedWidth > 0;
    const double layoutWidth = carried ? cell.carriedWidth : cell.width;
    const double availableWidth = layoutWidth - rules.textPadding;
    const double availableHeight = cell.height - rules.twoPixels;
    const QString text = cell.text.trimmed();

    cell.lines.clear();
    cell.line.clear();
    cell.lineCount = 0;
    // Without wrapping only the part before the first line break is printed, cut to the width.
    // Here nothing at all may fit, and the line is then empty.
    if (!rules.wordWrap) {
        QString first = text;
        const qsizetype cr = first.indexOf(QLatin1Char('\r'));
        if (cr >= 0)
            first.truncate(cr);
        const qsizetype lf = first.indexOf(QLatin1Char('\n'));
        if (lf >= 0)
            first.truncate(lf);
        if (surface.textWidth(first) <= availableWidth)
            cell.line = first;
        else
            cell.line = first.left(fittingLength(surface, first, availableWidth, false));
    } else {
        QStringList lines = wrapLines(surface, text, availableWidth);
        // Lines are dropped from the end until the block fits the height. The last remaining line
        // stays even when it is taller than the cell, so a low row still shows its first line.
        while (lines.size() >= 2 && surface.textHeight(lines.join(QStringLiteral("\r\n"))) > availableHeight)
            lines.removeLast();
        if (lines.size() >= 2) {
            cell.lineCount = int(lines.size());
            cell.lines = lines;
        } else if (lines.size() == 1) {
            cell.line = lines.first();
        }
    }

    // The measures come from the text as it will be printed, after cutting, because alignment
    // places that text and not the full one.
    if (cell.lineCount == 0) {
        cell.textWidth = cell.line.isEmpty() ? 0 : surface.textWidth(cell.line);
        cell.textHeight = cell.line.isEmpty() ? 0 : surface.textHeight(cell.line);
    } else {
        const QString joined = cell.lines.join(QStringLiteral("\r\n"));
        cell.textWidth = surface.textWidth(joined);
        cell.textHeight = surface.textHeight(joined);
    }

    if (carried) {
        // What fitted on the earlier sheets was printed there: the rest is for this one.
        cell.carriedWidth = 0;
        if (cell.lineCount == 0) {
            // A line "Quarterly" out of "Quarterly total" leaves " total"; the blank in front goes
            // when the next call trims the text. A line holding the whole text leaves nothing to
            // carry on.
            cell.text = cell.line.size() < text.size() ? text.mid(cell.line.size()) : QString();
        } else {
            const QString &last = cell.lines.last();
            if (text.endsWith(last))
                cell.text.clear();
            else
                cell.text = text.mid(text.indexOf(last) + last.size());
        }
    }
    return cell;
}

// Decides whether a text reads as a number or a date, for columns whose alignment follows their
// content. An empty text counts as one, so that blank cells do not turn a column of amounts to the
// left.
bool looksNumericOrDate(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return true;
    // Numbers as the reports show them: a sign, grouped thousands, a decimal part, or in
    // brackets for a negative amount.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?\\(?[+-]?(\\d{1,3}(,\\d{2,3})+|\\d+)?(\\.\\d*)?\\)?([eE][+-]?\\d+)?$"));
    // Every part of the pattern is optional, so "-" or "()" would match it; asking for a digit as
    // well keeps those out. "(1,234.50)" passes, and so does "1,23,456", because groups of two
    // digits are allowed.
    if (text.contains(QRegularExpression(QStringLiteral("\\d"))) && number.match(text).hasMatch())
        return true;
    static const QStringList dateFormats{
        QStringLiteral("dd/MM/yyyy"),  QStringLiteral("d/M/yyyy"),    QStringLiteral("dd-MM-yyyy"),
        QStringLiteral("d-M-yyyy"),    QStringLiteral("dd/MM/yy"),    QStringLiteral("d/M/yy"),
        QStringLiteral("yyyy-MM-dd"),  QStringLiteral("dd-MMM-yyyy"), QStringLiteral("d-MMM-yyyy"),
        QStringLiteral("dd/MMM/yyyy"), QStringLiteral("dd MMM yyyy"), QStringLiteral("d MMM yyyy"),
        QStringLiteral("dd-MMM-yy"),   QStringLiteral("MMM yyyy"),    QStringLiteral("MMM-yyyy"),
    };
    // The C locale has English month names, so "12-Mar-2024" is recognised whatever language the
    // user's system is set to.
    const QLocale c = QLocale::c();
    for (const QString &format : dateFormats) {
        if (c.toDate(text, format).isValid())
            return true;
    }
    return false;
}

// Picks the rows whose texts decide a column's kind. With rows 1 to 200 it gives 1 to 50 and 150
// to 200. Rows start to be left out only when lastRow is 102 or more; up to 101 the two parts
// meet. The list is empty when lastRow lies before firstRow.
QList<int> rowsJudged(int firstRow, int lastRow)
{
    QList<int> rows;
    for (int row = firstRow; row <= lastRow; ++row) {
        // Past row 50 only the last 51 rows are read: enough to see a column's kind without
        // reading a long report whole.
        if (row > 50 && lastRow - row > 50)
            continue;
        rows.append(row);
    }
    return rows;
}

// A single text that is neither number nor date is enough to align the whole column left. With no
// texts, as in a grid without data rows, the answer is right.
int generalAlignmentCode(const QStringList &texts)
{
    for (const QString &text : texts) {
        if (!looksNumericOrDate(text))
            return AlignLeft | AlignTop;
    }
    return AlignRight | AlignTop;
}

// Turns the grid's column setting into bits that can be tested one by one: each code is one of 2,
// 4 or 8 plus one of 16, 32 or 64, as in 36 = 32 + 4. Settings outside 0 to 8 give 0, which
// readColumnAlignments takes as a request to judge the column by its content.
int columnAlignmentCode(int gridAlignment)
{
    static const int codes[] = {18, 34, 66, 20, 36, 68, 24, 40, 72};
    if (gridAlignment >= 0 && gridAlignment <= 8)
        return codes[gridAlignment];
    return 0;
}

// Settings 1 to 8 give the same codes as in columnAlignmentCode, whose table this one follows from
// its second entry on. Settings 0 and 9 give AlignColumn, which is not a position: callers have to
// replace it with the column's or heading's own code before placing text.
int cellAlignmentCodeOf(int gridAlignment)
{
    static const int codes[] = {34, 66, 20, 36, 68, 24, 40, 72};
    if (gridAlignment >= 1 && gridAlignment <= 8)
        return codes[gridAlignment - 1];
    if (gridAlignment == 0 || gridAlignment == 9)
        return AlignColumn;
    return 0;
}

// The result is not one of the sums in the tables above. textLeft and textTop still test its bits,
// so the order of their tests decides where more than one bit is set.
int headingAlignmentCode(int fixedAlignment)
{
    return fixedAlignment + 1;
}

// --- Over the engine ---------------------------------------------------------------------

namespace {

QColor buttonText()
{
    return QGuiApplication::palette().color(QPalette::ButtonText);
}

// A QColor that was never set is not valid, which is how a grid without a colour of its own falls
// through to the next choice.
QColor orDefault(const QColor &color, const QColor &fallback)
{
    return color.isValid() ? color : fallback;
}

// A column without a recorded width counts as 0 wide, and printRowOnPage passes over columns of no
// width, so a list that is too short hides columns instead of reading past its end.
double columnWidth(const GridPrinter &engine, int col)
{
    return col >= 0 && col < engine.gridColumnWidths.size() ? engine.gridColumnWidths.at(col) : 0;
}

double rowHeight(const GridPrinter &engine, int row)
{
    return row >= 0 && row < engine.gridRowHeights.size() ? engine.gridRowHeights.at(row) : 0;
}

// A result of 0 means the cell belongs to no run across the row.
int rowMergeCode(const GridPrinter &engine, int col)
{
    return col >= 0 && col < engine.rowMergeCodes.size() ? engine.rowMergeCodes.at(col) : 0;
}

// The grid area's left edge on the surface, whose origin is the printable area's corner.
double gridLeft(GridPrinter &engine, double xOffset)
{
    return gridAreaLeft(engine) + xOffset;
}

// The left of a text of that code in a cell: right wins over centre, centre over left, so
// that a heading's fixed-row value (1 to 10) reads as the grid shows it.
double textLeft(int code, double x0, double width, double textWidth, double padding)
{
    // At x0 100 with a width of 50, a text 20 wide and a padding of 3, right gives 127 and left
    // gives 103. A code with none of the three bits starts at the cell's very edge, without
    // padding.
    if (code & AlignRight)
        return x0 + width - textWidth - padding;
    if (code & AlignCentre)
        return x0 + (width - textWidth) / 2;
    if (code & AlignLeft)
        return x0 + padding;
    return x0;
}

// A text as tall as its cell or taller starts at the top, so that its beginning is what shows. In
// a cell 30 high with a text of 10, bottom moves it down by 20 and middle by 10.
double textTop(int code, double y0, double height, double textHeight)
{
    const double room = height - textHeight;
    if (room <= 0)
        return y0;
    if (code & AlignBottom)
        return y0 + room;
    if (code & AlignMiddle)
        return y0 + room / 2;
    return y0;
}

// Leaves the surface's position at the printed text; callers that still need the row's top have to
// set it again.
void printFitted(print::PageSurface &surface, const CellText &fitted, double x, double y)
{
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    if (fitted.lineCount == 0) {
        surface.printText(fitted.line);
        return;
    }
    // One printed line a wrapped line, each starting at the text's left.
    const double lineHeight = surface.textHeight();
    for (const QString &line : fitted.lines) {
        surface.setCurrentX(x);
        surface.setCurrentY(y);
        surface.printText(line);
        y += lineHeight;
    }
}

// Pen widths here count pixels of the screen, not of the printer: the thinnest pen already
// draws a grid line as fine as the screen shows it, so boxes take that one.
// A cell's box filled with its back colour and outlined in its grid-line colour (no outline
// when the grid is only shaded), and its top edge in the grid-line colour of the cell drawn
// before when the two differ, so that where two colours meet the earlier one stays.
void drawCellBox(GridPrinter &engine, const QRectF &box, const CellColours &colours, int boxPen)
{
    print::PageSurface &surface = engine.surface();
    surface.setFillColor(colours.back);
    surface.setLineColor(colours.gridLine);
    surface.setPenWidth(engine.shadingGrid ? 0 : boxPen);
    surface.drawRect(box);
    // Fill, pen width and line colour are put back after the box, so that whatever is drawn next
    // does not take on this cell's colours.
    surface.setFillColor(std::nullopt);
    surface.setPenWidth(1);
    // The remembered colour is negative while there is none to compare with. It is written at the
    // end of printRowOnPage, so all cells of one row are compared with the same earlier value.
    if (engine.lastGridLineColour >= 0 && engine.lastGridLineColour != print::windowsColorNumber(colours.gridLine)) {
        surface.setLineColor(print::windowsColor(engine.lastGridLineColour));
        surface.drawLine(box.topLeft(), box.topRight());
    }
    surface.setLineColor(std::nullopt);
}

bool hasPicture(GridPrinter &engine, int row, int col)
{
    return engine.props.printCellImages && !engine.grid->cellPicture(row, col).isNull();
}

// Prints a fitted text with the cell's own bold, italic and underline when cell styles are on, and
// in the current font otherwise.
void printInStyles(GridPrinter &engine, int row, int col, const CellText &fitted, double x, double y)
{
    print::PageSurface &surface = engine.surface();
    const print::SurfaceFont before = surface.font();
    if (engine.cellFontStyles) {
        const int styles = getGridFont(engine, row, col);
        print::SurfaceFont styled = before;
        // These are the bits getGridFont sets. They replace the current styles instead of adding
        // to them, so a heading made bold by printRowOnPage follows its cell's own setting here.
        styled.bold = styles & 1;
        styled.italic = styles & 2;
        styled.underline = styles & 4;
        surface.setFont(styled);
    }
    printFitted(surface, fitted, x, y);
    if (engine.cellFontStyles) {
        // The font is left plain, not as it was found. That works for rows because printRowOnPage
        // sets bold afresh for each cell before measuring it.
        print::SurfaceFont plain = before;
        plain.bold = false;
        plain.italic = false;
        plain.underline = false;
        surface.setFont(plain);
    }
}

} // namespace

// The size of one printer dot in the surface's scaled units. At 720 dots an inch a dot is 1440 /
// 720 = 2 twips; at a scale of 0.5 it is 4 units, which shrink back to one dot on paper. Without a
// usable resolution a dot counts as one twip.
double printerPixel(GridPrinter &engine)
{
    const int resolution = engine.printer().printer().resolution();
    const double twips = resolution > 0 ? print::TwipsPerInch / resolution : 1;
    const double factor = engine.printer().scaleFactorY();
    return factor > 0 ? twips / factor : twips;
}

// The left margin less the printable area's offset, in scaled units. A margin of 1440 with an
// offset of 360 at scale 0.5 gives 1080 / 0.5 = 2160. A margin smaller than the offset gives a
// negative position.
double gridAreaLeft(GridPrinter &engine)
{
    const double factor = engine.printer().scaleFactorX();
    const double twips = engine.pageMargins.left - engine.printerPage.left;
    return factor > 0 ? twips / factor : twips;
}

double gridAreaTop(GridPrinter &engine)
{
    const double factor = engine.printer().scaleFactorY();
    const double twips = engine.pageMargins.top - engine.printerPage.top;
    return factor > 0 ? twips / factor : twips;
}

// Works out one alignment code for each column, with the list's index being the column number.
// Without a grid the list stays empty, and the printing methods then read 0 for a column.
void readColumnAlignments(GridPrinter &engine)
{
    engine.columnAlignments.clear();
    if (!engine.grid)
        return;
    PrintableGrid &grid = *engine.grid;
    const int cols = grid.cols();
    // Fixed rows are left out, since a heading's words would make every column of numbers look
    // like text. The rows are the same for all columns and so are chosen once.
    const QList<int> judged = rowsJudged(grid.fixedRows(), grid.rows() - 1);
    for (int col = 0; col < cols; ++col) {
        int code = columnAlignmentCode(grid.colAlignment(col));
        if (code == 0) {
            QStringList texts;
            for (const int row : judged)
                texts.append(grid.textMatrix(row, col));
            code = generalAlignmentCode(texts);
        }
        engine.columnAlignments.append(code);
    }
}

// A position outside the grid gives 0 and not AlignColumn, so no column setting is looked up for
// it.
int cellAlignmentCode(GridPrinter &engine, int row, int col)
{
    if (!engine.grid || row < 0 || col < 0 || row >= engine.grid->rows() || col >= engine.grid->cols())
        return 0;
    return cellAlignmentCodeOf(engine.grid->cellAlignment(row, col));
}

// Chooses a cell's colours; the grid has to be there. Fixed rows and columns use the grid's fixed
// colours, other cells their own. With an option off, or no valid colour, the back is white and
// text and lines take the palette's button text.
CellColours getColours(GridPrinter &engine, int row, int col)
{
    const PrintableGrid &grid = *engine.grid;
    const QColor white(Qt::white);
    CellColours colours;
    if (col < grid.fixedCols() || row < grid.fixedRows()) {
        colours.back = engine.backgroundColours ? orDefault(grid.backColorFixed(), white) : white;
        colours.fore = engine.textColours ? orDefault(grid.foreColorFixed(), buttonText()) : buttonText();
        colours.gridLine = engine.gridLineColours ? orDefault(grid.gridColorFixed(), buttonText()) : buttonText();
        return colours;
    }
    // A cell's own back colour comes first, then the grid's, then white.
    colours.back = engine.backgroundColours
        ? orDefault(grid.cellBackColor(row, col), orDefault(grid.backColor(), white))
        : white;
    colours.fore = engine.textColours ? orDefault(grid.cellForeColor(row, col), buttonText()) : buttonText();
    colours.gridLine = engine.gridLineColours ? orDefault(grid.gridColor(), buttonText()) : buttonText();
    return colours;
}

// Packs the cell's styles into one number: bold 1, italic 2, underline 4, so bold and underlined
// gives 5. printInStyles takes it apart again.
int getGridFont(GridPrinter &engine, int row, int col)
{
    const PrintableGrid &grid = *engine.grid;
    return (grid.cellFontBold(row, col) ? 1 : 0) + (grid.cellFontItalic(row, col) ? 2 : 0)
        + (grid.cellFontUnderline(row, col) ? 4 : 0);
}

CellText truncateAndWrapC(GridPrinter &engine, const CellText &cell)
{
    FitRules rules;
    rules.wordWrap = engine.grid && engine.grid->wordWrap();
    rules.textPadding = engine.textPadding;
    // Wrapped lines are held two printer dots short of the cell's height, so that they stay clear
    // of its borders.
    rules.twoPixels = 2 * printerPixel(engine);
    return truncateAndWrap(engine.surface(), cell, rules);
}

int columnMergeCode(const GridPrinter &engine, int row, int col)
{
    // The codes are stored from the corner of the block findMergedCols scanned last, not by grid
    // position. Cells outside that block read as 0, which means not merged.
    const int c = col - engine.mergeBlockCol;
    const int r = row - engine.mergeBlockRow;
    if (c < 0 || c >= engine.columnMergeCodes.size())
        return 0;
    const QList<int> &codes = engine.columnMergeCodes.at(c);
    return r >= 0 && r < codes.size() ? codes.at(r) : 0;
}

// Marks runs of equal neighbouring texts across one row. A code is a run's multiple of 1000 plus
// the cell's place in it: equal texts in columns 3, 4 and 5 give 1001, 1002 and 1003, and the next
// run starts at 2001. Two empty texts are equal too. With column merging on, findMergedCols has to
// have scanned this row first.
void findMergedRow(GridPrinter &engine, int row, int firstCol, int lastCol)
{
    PrintableGrid &grid = *engine.grid;
    // Cleared before the row is tested, so that a row that does not merge keeps no codes from the
    // one before. The index is the grid's column number, whatever firstCol is.
    engine.rowMergeCodes = QList<int>(std::max(lastCol + 1, 0), 0);
    if (!grid.mergeRow(row))
        return;
    const int fixedCols = grid.fixedCols();
    int counter = 0;
    for (int i = 1; i <= lastCol; ++i) {
        if (!(i < fixedCols || i > firstCol + 1))
            continue;
        if (grid.textMatrix(row, i) != grid.textMatrix(row, i - 1))
            continue;
        // A cell already in a run down its column does not join one across its row.
        if (engine.mergeColumns && columnMergeCode(engine, row, i - 1) > 0)
            continue;
        // Row captions and data never run into each other.
        if (i - 1 == fixedCols - 1 && i == fixedCols)
            continue;
        // The left cell gets its code only once a second equal cell is found, so a cell standing
        // alone keeps 0.
        if (engine.rowMergeCodes[i - 1] == 0) {
            counter += 1000;
            engine.rowMergeCodes[i - 1] = counter + 1;
        }
        engine.rowMergeCodes[i] = engine.rowMergeCodes[i - 1] + 1;
    }
}

// Marks runs of equal texts down each column of a block, numbered as in findMergedRow, with one
// counter shared by all columns so that no two runs start from the same number. Each call replaces
// the block scanned before, and printRowOnPage and printMergedCols work from the latest one.
void findMergedCols(GridPrinter &engine, int firstRow, int lastRow, int firstCol, int lastCol)
{
    PrintableGrid &grid = *engine.grid;
    engine.mergeBlockRow = firstRow;
    engine.mergeBlockCol = firstCol;
    engine.columnMergeCodes.clear();
    const int rows = std::max(lastRow - firstRow + 1, 0);
    // Each column gets its list, even one that is hidden or does not merge, because
    // printMergedCols finds the grid column by counting along the lists.
    for (int col = firstCol; col <= lastCol; ++col)
        engine.columnMergeCodes.append(QList<int>(rows, 0));
    const int lastHeading = grid.fixedRows() - 1;
    int counter = 0;
    for (int col = firstCol; col <= lastCol; ++col) {
        if (columnWidth(engine, col) <= 0 || !grid.mergeCol(col))
            continue;
        QList<int> &codes = engine.columnMergeCodes[col - firstCol];
        for (int j = firstRow + 1; j <= lastRow; ++j) {
            if (grid.textMatrix(j, col) != grid.textMatrix(j - 1, col))
                continue;
            // Headings and data never run into each other.
            if (j - 1 == lastHeading && j == lastHeading + 1)
                continue;
            int &above = codes[j - 1 - firstRow];
            if (above == 0) {
                counter += 1000;
                above = counter + 1;
            }
            codes[j - firstRow] = above + 1;
        }
    }
}

// Draws a cell's picture inside the cell, made smaller where it does not fit; an empty picture or
// a cell with no room draws nothing.
void printCellPicture(GridPrinter &engine, int row, int col, double left, double top, double width, double height)
{
    const QImage picture = engine.grid->cellPicture(row, col);
    if (picture.isNull())
        return;
    print::PrinterPage &printer = engine.printer();
    const double pixel = printerPixel(engine);
    // The picture's own size as the screen shows it, on paper, in the current scale.
    const double factorX = printer.scaleFactorX() > 0 ? printer.scaleFactorX() : 1;
    const double factorY = printer.scaleFactorY() > 0 ? printer.scaleFactorY() : 1;
    double w = picture.width() * print::TwipsPerPixel / factorX;
    double h = picture.height() * print::TwipsPerPixel / factorY;
    // Width and height are limited separately, so the box does not keep the picture's proportions
    // when only one side is too large.
    w = std::min(w, width - engine.textPadding);
    h = std::min(h, height - 2 * pixel);
    if (w <= 0 || h <= 0)
        return;
    // The setting runs down each column of positions in turn: 0 to 2 left, 3 to 5 centre, 6 to 8
    // right, with top, middle and bottom inside each. So 7 is right and middle.
    const int alignment = engine.grid->cellPictureAlignment(row, col);
    double x = left + engine.textPadding;
    if (alignment >= 3 && alignment <= 5)
        x = std::max(left + (width - w) / 2, left + engine.textPadding);
    else if (alignment >= 6 && alignment <= 8)
        x = std::max(left + width - w, left + engine.textPadding);
    double y = top + pixel;
    if (alignment == 1 || alignment == 4 || alignment == 7)
        y = std::max(top + (height - h) / 2, top + pixel);
    else if (alignment == 2 || alignment == 5 || alignment == 8)
        y = std::max(top + height - h, top + pixel);
    engine.surface().drawPicture(picture, QRectF(x, y, w, h));
}

// Prints the part of one grid row that belongs to a column sheet, counted from 1. The surface's
// current height is taken as the row's top and is the same again at the end, so moving down to the
// next row is the caller's work.
void printRowOnPage(GridPrinter &engine, int row, int columnSheet, double xOffset)
{
    if (!engine.grid || columnSheet < 1 || columnSheet > engine.columnPages.size())
        return;
    PrintableGrid &grid = *engine.grid;
    print::PageSurface &surface = engine.surface();
    const double y0 = surface.currentY();
    double x0 = gridLeft(engine, xOffset);
    const PageSpan sheet = engine.columnPages.at(columnSheet - 1);
    const double height = rowHeight(engine, row);

    // Fixed columns go in front of the sheet's own when caption space is set aside:
    // firstCaptionsWidth decides for the first sheet, rowCaptionsWidth for the later ones.
    QList<int> columns;
    if ((engine.rowCaptionsWidth > 0 && columnSheet > 1) || (engine.firstCaptionsWidth > 0 && columnSheet == 1)) {
        for (int col = 0; col < grid.fixedCols(); ++col)
            columns.append(col);
    }
    for (int col = sheet.first; col <= sheet.last; ++col)
        columns.append(col);

    // The row's merge codes do not change from one of its cells to the next: worked out
    // once for the row.
    if (engine.mergeRows) {
        engine.runStep(QStringLiteral("in Sub:FindMergedRow"), true, [&] {
            // When runs may cross sheets the whole row is scanned, so that a run begun on an
            // earlier sheet has the same group number here.
            if (engine.mergeAcrossBreaks)
                findMergedRow(engine, row, 0, grid.cols() - 1);
            else
                findMergedRow(engine, row, sheet.first, sheet.last);
        });
    }

    std::optional<CellColours> lastHandled;
    for (const int col : columns) {
        const double colWidth = columnWidth(engine, col);
        // A cell in a run down its column is drawn by printMergedCols. It is passed over here, but
        // its width still counts, or the cells after it would move left.
        const bool covered = engine.mergeColumns && columnMergeCode(engine, row, col) >= 1;
        if (colWidth <= 0 || covered) {
            x0 += colWidth;
            continue;
        }
        engine.runStep(QStringLiteral("in Sub:PrintRowOnPage"), true, [&] {
            int code = cellAlignmentCode(engine, row, col);
            // The cell has no alignment of its own: a heading takes its column's fixed alignment,
            // a data cell the code from readColumnAlignments.
            if (code == AlignColumn) {
                if (row < grid.fixedRows())
                    code = headingAlignmentCode(grid.fixedAlignment(col));
                else
                    code = col < engine.columnAlignments.size() ? engine.columnAlignments.at(col) : 0;
            }
            if (row == 0)
                surface.drawRect(QRectF(x0, y0, colWidth, height));

            CellText cell;
            cell.text = grid.textMatrix(row, col);
            cell.width = colWidth;
            cell.height = height;
            const int mergeCode = engine.mergeRows ? rowMergeCode(engine, col) : 0;
            if (mergeCode > 0) {
                // The first cell of a run on this sheet takes the width of the whole run and the
                // others are emptied. Widths of 40, 30 and 30 with codes 1001 to 1003 give 100, 0
                // and 0. The sheet's first column counts as a start even in the middle of a run.
                if (mergePosition(mergeCode) > 1 && col != sheet.first) {
                    cell.text.clear();
                    cell.width = 0;
                } else {
                    int k = col + 1;
                    for (; k <= sheet.last && sameMergeGroup(rowMergeCode(engine, k), mergeCode); ++k)
                        cell.width += columnWidth(engine, k);
                    // The group goes on past the sheet's edge: its text starts at the left so
                    // that the part cut off is the end.
                    if (k > sheet.last)
                        code = AlignLeft;
                }
                // A run begun on an earlier sheet goes on here. The widths of its columns to the
                // left are added up, and this fitting takes away the text they had room for; the
                // later call fits the remaining text to this sheet's part.
                if (col == sheet.first && col != 0 && engine.mergeAcrossBreaks) {
                    double carried = 0;
                    for (int left = col - 1; left >= 0 && sameMergeGroup(rowMergeCode(engine, left), mergeCode); --left)
                        carried += columnWidth(engine, left);
                    if (carried > 0) {
                        code = AlignLeft;
                        cell.carriedWidth = carried;
                        cell = truncateAndWrapC(engine, cell);
                    }
                }
            }

            const CellColours colours = getColours(engine, row, col);
            lastHandled = colours;
            print::SurfaceFont font = surface.font();
            // Set before the text is fitted, because bold letters are wider and the measures have
            // to match. Only row 0 is made bold, not the other fixed rows.
            font.bold = row == 0;
            surface.setFont(font);
            if (row == 0)
                surface.drawRect(QRectF(x0, y0, cell.width, height));

            if (cell.width > 0 && engine.gridLines)
                drawCellBox(engine, QRectF(x0, y0, cell.width, height), colours, 1);
            surface.setCurrentY(y0);

            const CellText fitted = truncateAndWrapC(engine, cell);
            if (fitted.hasText()) {
                // The picture comes before the text, so that the text lies on top where they
                // overlap.
                if (hasPicture(engine, row, col))
                    printCellPicture(engine, row, col, x0, y0, fitted.width, fitted.height);
                surface.setForeColor(colours.fore);
                const double x = textLeft(code, x0, fitted.width, fitted.textWidth, engine.textPadding);
                const double y = textTop(code, y0, fitted.height, fitted.textHeight);
                printInStyles(engine, row, col, fitted, x, y);
            } else if (hasPicture(engine, row, col) && mergeCode == 0) {
                printCellPicture(engine, row, col, x0, y0, cell.width, height);
            }
        });
        // Printing the text moved the current height, and each cell has to start from the row's
        // top.
        surface.setCurrentY(y0);
        x0 += colWidth;
    }
    surface.setCurrentY(y0);
    // Kept until after the loop so that drawCellBox compares the next row's cells with this row's
    // last colour. A row with all its cells hidden or covered leaves the earlier colour in place.
    if (lastHandled)
        engine.lastGridLineColour = print::windowsColorNumber(lastHandled->gridLine);
}

// Prints the fixed rows at the head of a column sheet and leaves the current height below the last
// of them. With column merging on, the merge block is then the headings' own, so findMergedCols
// has to run again before data rows are printed.
void printColumnHeadings(GridPrinter &engine, int columnSheet, double top, double xOffset)
{
    if (!engine.grid || columnSheet < 1 || columnSheet > engine.columnPages.size())
        return;
    PrintableGrid &grid = *engine.grid;
    print::PageSurface &surface = engine.surface();
    double y = engine.headingLayout.laterTitleHeight + gridAreaTop(engine);
    surface.setCurrentY(y);
    const PageSpan sheet = engine.columnPages.at(columnSheet - 1);
    if (engine.mergeColumns) {
        findMergedCols(engine, 0, grid.fixedRows() - 1, sheet.first, sheet.last);
        printMergedCols(engine, top, xOffset);
        // Drawing the runs moved the current height, from which printRowOnPage takes its top.
        surface.setCurrentY(y);
    }
    for (int row = 0; row < grid.fixedRows(); ++row) {
        const double height = rowHeight(engine, row);
        if (height <= 0)
            continue;
        printRowOnPage(engine, row, columnSheet, xOffset);
        y += height;
        surface.setCurrentY(y);
    }
}

// Draws the runs that findMergedCols marked, each as one tall cell, with top as the height of the
// block's first row. Cells outside a run are left to printRowOnPage.
void printMergedCols(GridPrinter &engine, double top, double xOffset)
{
    if (!engine.grid)
        return;
    PrintableGrid &grid = *engine.grid;
    print::PageSurface &surface = engine.surface();
    double x = gridLeft(engine, xOffset);

    auto drawRun = [&](int col, int firstRow, int lastRow, double runTop) {
        engine.runStep(QStringLiteral("in Sub:PrintMergedCols"), false, [&] {
            double height = 0;
            // Hidden rows have a height of 0 and add nothing. Text, colours and picture come from
            // the run's last row; the text is the same in all its rows.
            for (int row = firstRow; row <= lastRow; ++row)
                height += rowHeight(engine, row);
            const double width = columnWidth(engine, col);
            CellText cell;
            cell.text = grid.textMatrix(lastRow, col);
            cell.width = width;
            cell.height = height;
            const CellText fitted = truncateAndWrapC(engine, cell);
            int code = cellAlignmentCode(engine, lastRow, col);
            if (code == AlignColumn)
                code = col < engine.columnAlignments.size() ? engine.columnAlignments.at(col) : 0;
            const CellColours colours = getColours(engine, lastRow, col);
            if (engine.gridLines)
                drawCellBox(engine, QRectF(x, runTop, width, height), colours, surface.penWidth());
            if (hasPicture(engine, lastRow, col))
                printCellPicture(engine, lastRow, col, x, runTop, width, height);
            double y = runTop;
            const double room = height - fitted.textHeight;
            // A text taller than the run stays at the run's top instead of rising above it.
            if ((code & AlignBottom) && room >= 0)
                y = runTop + room;
            else if ((code & AlignMiddle) && room >= 0)
                y = runTop + room / 2;
            surface.setForeColor(colours.fore);
            printFitted(surface, fitted, textLeft(code, x, width, fitted.textWidth, engine.textPadding), y);
        });
    };

    // Walks down each column and draws a run when its codes stop or change group. With rows 20
    // high and codes 1001, 1002, 2001, 2002, the third row closes the first run, 40 high, and
    // opens the second 40 below the top.
    for (int c = 0; c < engine.columnMergeCodes.size(); ++c) {
        const int col = engine.mergeBlockCol + c;
        const QList<int> &codes = engine.columnMergeCodes.at(c);
        double y = top;
        int runFirst = -1;
        double runTop = 0;
        int runCode = 0;
        for (int r = 0; r < codes.size(); ++r) {
            const int row = engine.mergeBlockRow + r;
            const int code = codes.at(r);
            if (code > 0) {
                if (runFirst >= 0 && !sameMergeGroup(code, runCode)) {
                    drawRun(col, runFirst, row - 1, runTop);
                    runFirst = -1;
                }
                if (runFirst < 0) {
                    runFirst = row;
                    runTop = y;
                    runCode = code;
                }
            } else if (runFirst >= 0) {
                drawRun(col, runFirst, row - 1, runTop);
                runFirst = -1;
            }
            // Rows outside a run count as well, so that a later run starts at its own row's
            // height.
            y += rowHeight(engine, row);
        }
        // A run reaching the block's last row has no code after it to close it. It has to be drawn
        // before x moves on, because drawRun uses the current x.
        if (runFirst >= 0)
            drawRun(col, runFirst, engine.mergeBlockRow + int(codes.size()) - 1, runTop);
        x += columnWidth(engine, col);
    }
}

} // namespace tavrin::printing
