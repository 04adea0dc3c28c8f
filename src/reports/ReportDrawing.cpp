/*
 * Puts the finishing touches on a FlexGrid that already holds a report's rows: separator lines,
 * total blocks, alternate shading, column widths and date texts; it can also copy a whole grid. A
 * figure is kept in its cell twice, as masked text and as a number, and the summing code reads the
 * number first and writes both. Functions that take row or column numbers check them and throw
 * DrawingError before changing the grid, so a refused call leaves it as it was. Total blocks are
 * appended at the end, so a pass over all rows reaches them only if it runs afterwards.
 */
#include "ReportDrawing.h"

#include "platform/ui/FlexGrid.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

#include <cmath>

namespace tavrin::reports {

namespace {

// Rows shaded between two paints of the window: small enough to keep it answering, large
// enough that the paints cost little beside the shading.
constexpr int ShadedRowsPerChunk = 4096;

// A separator that cannot be drawn warns; the other operations inform.
ui::MsgStyle boxOf(const char *operation)
{
    // Compares the text of the name, so the literal that DrawLineOnGrid passes to its checks has
    // to stay the same as this one.
    return qstrcmp(operation, "DrawLineOnGrid") == 0 ? ui::MsgExclamation : ui::MsgInformation;
}

void checkRow(const ui::FlexGrid &grid, int row, const char *operation)
{
    if (row < 0 || row >= grid.rows())
        throw DrawingError(QStringLiteral("%1: row %2 is not in the grid %3 of %4 rows.")
                               .arg(QLatin1String(operation))
                               .arg(row)
                               .arg(grid.objectName())
                               .arg(grid.rows()),
                           boxOf(operation));
}

void checkColumn(const ui::FlexGrid &grid, int col, const char *operation)
{
    if (col < 0 || col >= grid.cols())
        throw DrawingError(QStringLiteral("%1: column %2 is not in the grid %3 of %4 columns.")
                               .arg(QLatin1String(operation))
                               .arg(col)
                               .arg(grid.objectName())
                               .arg(grid.cols()),
                           boxOf(operation));
}

void checkStartRow(const ui::FlexGrid &grid, int startRow, const char *operation)
{
    // Only a negative start is refused. With a start past the last row the callers' loops do not
    // run, and a total comes out as 0.
    if (startRow < 0)
        throw DrawingError(QStringLiteral("%1: row %2 is not in the grid %3.")
                               .arg(QLatin1String(operation))
                               .arg(startRow)
                               .arg(grid.objectName()),
                           boxOf(operation));
}

// The column numbers of a comma list, each read as its leading number.
QList<int> columnsOf(const QString &strCols)
{
    // "2,x,5" gives 2, 0 and 5: an entry without a leading number becomes 0, which SumupColsStr
    // skips. A negative entry is kept and fails the caller's column check.
    QList<int> cols;
    for (const QString &entry : strCols.split(u','))
        cols.append(int(LeadingNumber(entry)));
    return cols;
}

// A figure as the report shows and adds it: at the company's decimals, in its mask, its number
// kept beside the text.
struct Figure
{
    QString mask;
    int decimals;

    explicit Figure(const QString &amountFormat)
        : mask(shell::amountMask(amountFormat))
        , decimals(shell::amountDecimals(mask))
    {}

    // Returns the rounded number, not value, so that a sum adds up what the cells show.
    double write(ui::FlexGrid &grid, int row, int col, double value) const
    {
        const double rounded = shell::roundAmount(value, decimals);
        grid.setTextMatrix(row, col, shell::formatWithMask(rounded, mask));
        grid.setValueMatrix(row, col, rounded);
        return rounded;
    }
};

// Steps 1 and 2 of a total block: the separator and the "Total:" row; the row of the totals.
int appendTotalRows(ui::FlexGrid &grid)
{
    // On a grid of 10 rows the separator becomes row 10 and the caption row 11, and 11 is
    // returned. Each row has to be added before it is written; DrawLineOnGrid throws for a row the
    // grid does not have.
    grid.setRows(grid.rows() + 1);
    DrawLineOnGrid(grid, grid.rows() - 1, 0);
    grid.setRows(grid.rows() + 1);
    grid.setTextMatrix(grid.rows() - 1, 0, TotalCaption);
    return grid.rows() - 1;
}

void closeTotalBlock(ui::FlexGrid &grid)
{
    // Adds a separator under the totals and one more row after it, with nothing written in it.
    grid.setRows(grid.rows() + 1);
    DrawLineOnGrid(grid, grid.rows() - 1, 0);
    grid.setRows(grid.rows() + 1);
}

void sumUp(ui::FlexGrid &grid, int startRow, const QList<int> &cols, const Figure &figure)
{
    const int totalRow = appendTotalRows(grid);
    for (const int col : cols) {
        double total = 0;
        // Ends before totalRow - 1, which is the separator. At two decimals, three cells of 0.333
        // are rewritten as 0.33 and total 0.99, not the 1.00 that adding unrounded numbers would
        // show. A cell without a number counts as 0 and is rewritten as a figure too.
        for (int row = startRow; row < totalRow - 1; ++row)
            total += figure.write(grid, row, col, CellNumber(grid, row, col));
        figure.write(grid, totalRow, col, total);
    }
    closeTotalBlock(grid);
}

// The date of a cell's text before its first blank; invalid when it is none. Dates are shown
// as dd-MMM-yyyy; the other forms are what a date column of the embedded engine and the
// postings' dates are written as.
QDate leadingDate(const QString &text)
{
    // A blank is required: "05-Mar-2024 00:00:00" is read up to it, while "05-Mar-2024" alone
    // gives an invalid date and so stays as it is in FormatDateinGrid.
    const int blank = int(text.indexOf(u' '));
    if (blank < 0)
        return {};
    const QString head = text.left(blank);
    // The C locale has English month names, so "Mar" is understood whatever the user's language.
    const QLocale english = QLocale::c();
    for (const QString &format : {QStringLiteral("dd-MMM-yyyy"), QStringLiteral("d-MMM-yyyy"),
                                  QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MMM/yyyy")}) {
        const QDate date = english.toDate(head, format);
        if (date.isValid())
            return date;
    }
    return {};
}

bool isBlank(const ui::FlexGrid &grid, int row, int col)
{
    return grid.textMatrix(row, col).trimmed().isEmpty();
}

} // namespace

DrawingError::DrawingError(const QString &message, ui::MsgStyle style) : shell::UserError(message, style) {}

QString SeparatorText()
{
    return QString(SeparatorLength, u'_');
}

// Reads as much of the text as forms a number and ignores the rest: " -12.5e3x" gives -12500,
// "1,234" gives 1, ".5" gives 0.5, and "abc" or a lone sign gives 0.
double LeadingNumber(QStringView text)
{
    qsizetype at = 0;
    const qsizetype size = text.size();
    while (at < size && text[at].isSpace())
        ++at;
    const qsizetype start = at;
    if (at < size && (text[at] == u'-' || text[at] == u'+'))
        ++at;
    qsizetype digits = 0;
    // isDigit also accepts the digits of other scripts, so the test below 128 keeps the scan to 0
    // to 9.
    while (at < size && text[at].isDigit() && text[at].unicode() < 128)
        ++at, ++digits;
    if (at < size && text[at] == u'.') {
        ++at;
        while (at < size && text[at].isDigit() && text[at].unicode() < 128)
            ++at, ++digits;
    }
    if (digits == 0)
        return 0.0;
    qsizetype end = at;
    // An exponent counts only when digits follow it.
    if (at < size && (text[at] == u'e' || text[at] == u'E')) {
        // Until digits are found, end stays before the "e", so "12em" still reads as 12.
        qsizetype exponent = at + 1;
        if (exponent < size && (text[exponent] == u'-' || text[exponent] == u'+'))
            ++exponent;
        qsizetype exponentDigits = exponent;
        while (exponentDigits < size && text[exponentDigits].isDigit() && text[exponentDigits].unicode() < 128)
            ++exponentDigits;
        if (exponentDigits > exponent)
            end = exponentDigits;
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toString().toDouble(&ok);
    // A number too large for a double, such as "1e999", gives 0 instead of infinity.
    return ok && std::isfinite(value) ? value : 0.0;
}

double CellNumber(const ui::FlexGrid &grid, int row, int col)
{
    // The stored number comes first because the text may carry a mask's separators: "1,234.50"
    // read as text would give 1.
    return grid.hasValue(row, col) ? grid.valueMatrix(row, col) : LeadingNumber(grid.textMatrix(row, col));
}

void DrawLineOnGrid(ui::FlexGrid &msgDetails, int rowToLine, int startCol)
{
    checkRow(msgDetails, rowToLine, "DrawLineOnGrid");
    // A startCol at or past the last column is accepted; no text is written then, and only the
    // row's height changes.
    if (startCol < 0)
        checkColumn(msgDetails, startCol, "DrawLineOnGrid");
    const QString line = SeparatorText();
    for (int col = startCol; col < msgDetails.cols(); ++col)
        msgDetails.setTextMatrix(rowToLine, col, line);
    msgDetails.setRowHeight(rowToLine, shell::TwipsToPixels(SeparatorRowTwips));
}

void SumupCols(ui::FlexGrid &msgDetails, int startRow, const QList<int> &colNo, const QString &amountFormat)
{
    checkStartRow(msgDetails, startRow, "SumupCols");
    // All columns are checked before sumUp appends anything, so a bad one cannot leave half a
    // total block behind.
    for (const int col : colNo)
        checkColumn(msgDetails, col, "SumupCols");
    sumUp(msgDetails, startRow, colNo, Figure(amountFormat));
}

void SumupColsStr(ui::FlexGrid &msgDetails, int startRow, const QString &strCols, const QString &amountFormat)
{
    checkStartRow(msgDetails, startRow, "SumupColsStr");
    // With no columns named, only the separator and the caption row are added, without the closing
    // separator and spare row.
    if (strCols.trimmed().isEmpty()) {
        appendTotalRows(msgDetails);
        return;
    }
    QList<int> cols;
    for (const int col : columnsOf(strCols)) {
        // Column 0 holds the total caption, which a sum would overwrite.
        if (col == 0)
            continue;
        checkColumn(msgDetails, col, "SumupColsStr");
        cols.append(col);
    }
    sumUp(msgDetails, startRow, cols, Figure(amountFormat));
}

void FillStyletoFlexGrid(ui::FlexGrid &grid, const std::function<void()> &betweenChunks)
{
    QList<int> cols;
    for (int col = 0; col < grid.cols(); ++col) {
        // Hidden and very narrow columns are left out, which also shortens the list each chunk has
        // to colour.
        const int width = grid.colWidth(col);
        if (width > 0 && shell::PixelsToTwips(width) >= NarrowestShadedTwips)
            cols.append(col);
    }
    if (cols.isEmpty() || grid.rows() <= 2)
        return;
    // The grid is not drawn while its rows change colour, only between the chunks.
    const bool wasUpdating = grid.updatesEnabled();
    QList<int> rows;
    rows.reserve(ShadedRowsPerChunk);
    // Shades rows 2, 4, 6 and so on. With 7 rows, row 6 is the last because 8 is past the end, and
    // it flushes a chunk that is not full.
    for (int row = 2; row < grid.rows(); row += 2) {
        rows.append(row);
        const bool lastRow = row + 2 >= grid.rows();
        if (rows.size() < ShadedRowsPerChunk && !lastRow)
            continue;
        grid.setUpdatesEnabled(false);
        grid.setCellsBackColor(rows, cols, ShadeColor);
        rows.clear();
        // Puts back the caller's setting instead of plain true, so a grid whose painting was
        // already off stays off.
        grid.setUpdatesEnabled(wasUpdating);
        if (lastRow)
            break;
        // User input is held back during the default event pass, so clicks and keys are not
        // handled while the grid is half shaded.
        if (betweenChunks)
            betweenChunks();
        else
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void MangeColumnWidth(ui::FlexGrid &msgDetails, bool percentage, const QList<double> &columnWidth, int gridWidth)
{
    // A separate pass, so that a bad column is found before any width changes. Negative entries
    // mean "leave this column alone" and may run past the last column.
    for (int col = 0; col < columnWidth.size(); ++col) {
        if (columnWidth.at(col) >= 0)
            checkColumn(msgDetails, col, "MangeColumnWidth");
    }
    for (int col = 0; col < columnWidth.size(); ++col) {
        const double entry = columnWidth.at(col);
        if (entry < 0)
            continue;
        // As a percentage the entry is a fraction of gridWidth, so 0.25 of 800 gives 200 pixels;
        // otherwise it is in twips.
        const int width = percentage ? int(std::lround(gridWidth * entry)) : shell::TwipsToPixels(std::round(entry));
        // Only an entry of 0 hides a column: a narrow one stays a pixel wide.
        msgDetails.setColWidth(col, entry > 0 ? qMax(1, width) : 0);
    }
}

void FormatDateinGrid(ui::FlexGrid &msgDetails, int startRow, const QString &strCols)
{
    if (strCols.trimmed().isEmpty())
        return;
    checkStartRow(msgDetails, startRow, "FormatDateinGrid");
    const QList<int> cols = columnsOf(strCols);
    for (const int col : cols)
        checkColumn(msgDetails, col, "FormatDateinGrid");
    for (const int col : cols) {
        for (int row = startRow; row < msgDetails.rows(); ++row) {
            const QDate date = leadingDate(msgDetails.textMatrix(row, col));
            if (date.isValid())
                msgDetails.setTextMatrix(row, col, shell::DateText(date));
        }
    }
}

int GivemeLastRowNo(const QString &drCr, ui::FlexGrid &msgBalance, int &lastRowSearchStart)
{
    // Each side uses three neighbouring columns, 0 to 2 for "Dr" and 5 to 7 for anything else, so
    // checking the third covers them all.
    const int firstCol = drCr == u"Dr" ? 0 : 5;
    checkColumn(msgBalance, firstCol + 2, "GivemeLastRowNo");
    int found = msgBalance.rows() - 1;
    // The caller's variable is changed too. A start of 2 makes the search begin at row 1, past row
    // 0.
    if (lastRowSearchStart == 0)
        lastRowSearchStart = 2;
    for (int row = qMax(0, lastRowSearchStart - 1); row < msgBalance.rows(); ++row) {
        if (isBlank(msgBalance, row, firstCol) && isBlank(msgBalance, row, firstCol + 1)
            && isBlank(msgBalance, row, firstCol + 2)) {
            found = row;
            break;
        }
    }
    // Handing out the last row adds another, so there is a row after it for the next search.
    if (found == msgBalance.rows() - 1)
        msgBalance.setRows(msgBalance.rows() + 1);
    return found;
}

void CloneGridWithBand(const ui::FlexGrid &sourcegrid, ui::FlexGrid &destGrid)
{
    const int rows = sourcegrid.rows();
    const int cols = sourcegrid.cols();
    destGrid.clear();
    destGrid.setRows(rows);
    // One column more than the source; nothing below writes to it.
    destGrid.setCols(cols + 1);
    // The first row is the headings, fixed even when no record follows it.
    destGrid.setFixedRows(rows > 0 ? 1 : 0);
    destGrid.setFixedCols(0);
    // Without rows there is no heading row 0 to read.
    if (rows == 0)
        return;

    // The records in one move; the headings and the looks, which few cells have, one by one.
    ui::GridRows records(cols);
    records.reserve(rows - 1);
    for (int row = 1; row < rows; ++row) {
        const int at = records.append();
        for (int col = 0; col < cols; ++col) {
            records.setText(at, col, sourcegrid.textMatrix(row, col));
            if (sourcegrid.hasValue(row, col))
                records.setValue(at, col, sourcegrid.valueMatrix(row, col));
        }
    }
    for (int col = 0; col < cols; ++col) {
        destGrid.setTextMatrix(0, col, sourcegrid.textMatrix(0, col));
        if (sourcegrid.hasValue(0, col))
            destGrid.setValueMatrix(0, col, sourcegrid.valueMatrix(0, col));
    }
    destGrid.setRowsFrom(1, std::move(records));
    // Runs after the texts are in place and sets only what the source cell has of its own: an
    // invalid colour or a look of 0 leaves the destination's default.
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const QColor back = sourcegrid.cellBackColor(row, col);
            const QColor fore = sourcegrid.cellForeColor(row, col);
            if (back.isValid())
                destGrid.setCellBackColor(row, col, back);
            if (fore.isValid())
                destGrid.setCellForeColor(row, col, fore);
            if (sourcegrid.cellLook(row, col) != 0)
                destGrid.setCellFont(row, col, sourcegrid.cellFont(row, col));
        }
    }
}

} // namespace tavrin::reports
