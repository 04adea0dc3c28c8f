/*
 * Prints a grid across as many sheets as it needs. FlexGridPrintable lets the engine read a flex
 * grid in twips and grid-row numbers, and GridPrinter holds the settings, measures, counts, scales
 * and prints. A run saves the selection, prepares the options, measures columns and rows into
 * gridColumnWidths and gridRowHeights, and lets countPages cut them into spans. printGridAPI then
 * walks those spans sheet by sheet. The order matters, because each stage reads members the one
 * before has filled. Steps that may fail go through runStep, which asks the user whether to retry,
 * ignore or abort.
 */
#include "printing/GridPrint.h"
#include "printing/GridRows.h"

#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/ErrorText.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavrin::printing {

namespace {

// In twips: 1440 to the inch divided by 25.4 gives 56.7. It also serves as the small allowance
// added to column widths, the page number's band and the text padding.
constexpr double OneMillimetre = 56.7;
// A column or row of two screen pixels or less is a hidden one.
constexpr double HiddenLimit = 2 * print::TwipsPerPixel;
// Measured at falling font sizes by calcFontFactor2. Capitals, small letters and digits together
// stand for ordinary text, so one width can be compared between sizes.
const QString FontFittingSample = QStringLiteral("AbcdefGhijklMnopQrtsUvwxYz1234567890");

// Packs an alignment into one digit, three codes to each horizontal position: left 0 to 2, centre
// 3 to 5, right 6 to 8, running top, middle, bottom within each. Right with bottom gives 2 * 3 + 2
// = 8.
int alignmentCode(Qt::Alignment alignment)
{
    // 9 means that no alignment was set at all, which is not the same as left and middle, code 1.
    if (!(alignment & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)))
        return 9;
    // Left is what remains when neither centre nor right is set, so a justified text or a purely
    // vertical alignment also counts as left.
    int across = 0;
    if (alignment & Qt::AlignHCenter)
        across = 1;
    else if (alignment & Qt::AlignRight)
        across = 2;
    // Middle is the starting value, so an alignment that names only a horizontal side is centred
    // vertically.
    int down = 1;
    if (alignment & Qt::AlignTop)
        down = 0;
    else if (alignment & Qt::AlignBottom)
        down = 2;
    return across * 3 + down;
}

// The hourglass while the engine works; the pointer comes back however the step ends.
class BusyPointer
{
public:
    // Qt keeps override cursors on a stack, so each one set here must be matched by exactly one
    // restore in the destructor. Nested objects therefore work.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away an outer override.
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

} // namespace

// --- The flex grid as a printable grid ------------------------------------------------------

int FlexGridPrintable::rows() const
{
    return m_grid.rows();
}
int FlexGridPrintable::cols() const
{
    return m_grid.cols();
}
int FlexGridPrintable::fixedRows() const
{
    return m_grid.fixedRows();
}
int FlexGridPrintable::fixedCols() const
{
    return m_grid.fixedCols();
}
int FlexGridPrintable::row() const
{
    return m_grid.row();
}
int FlexGridPrintable::col() const
{
    return m_grid.col();
}
void FlexGridPrintable::setRow(int row)
{
    m_grid.setRow(row);
}
void FlexGridPrintable::setCol(int col)
{
    m_grid.setCol(col);
}

namespace {

// The difference between the grid's row numbers and the table model's: with a heading row, grid
// row 0 is the heading and table row 0 is grid row 1. Columns have no such shift.
int headerRows(const ui::FlexGrid &grid)
{
    return grid.fixedRows() > 0 ? 1 : 0;
}

// The selected range that holds the current cell, in table rows.
std::optional<QItemSelectionRange> currentRange(const ui::FlexGrid &grid)
{
    // An invalid current index, as in an empty grid, and a current cell outside the selection both
    // give no range. Callers then fall back on the current cell alone.
    const QModelIndex current = grid.currentIndex();
    if (!current.isValid())
        return std::nullopt;
    for (const QItemSelectionRange &range : grid.selectionModel()->selection()) {
        if (range.top() <= current.row() && current.row() <= range.bottom() && range.left() <= current.column()
            && current.column() <= range.right())
            return range;
    }
    return std::nullopt;
}

// Table rows, as the ranges above.
void selectRange(ui::FlexGrid &grid, int top, int left, int bottom, int right)
{
    const QAbstractItemModel *cells = grid.model();
    // Select adds to what is already selected, so the callers clear the selection first. Otherwise
    // a shrunken range would keep its old cells.
    grid.selectionModel()->select(QItemSelection(cells->index(top, left), cells->index(bottom, right)),
                                  QItemSelectionModel::Select);
}

} // namespace

// The end of the selection opposite the current cell, as a grid row. With a heading row, table
// rows 2 to 4 selected and the current cell on 4, the far end is 2 and the answer is 3. A current
// cell strictly inside the range gives the top.
int FlexGridPrintable::rowSel() const
{
    const auto range = currentRange(m_grid);
    if (!range)
        return m_grid.row();
    const int current = m_grid.currentIndex().row();
    const int far = current == range->top() ? range->bottom() : range->top();
    return far + headerRows(m_grid);
}

// The same far-end rule as rowSel, but with no shift, since grid and table number the columns
// alike.
int FlexGridPrintable::colSel() const
{
    const auto range = currentRange(m_grid);
    if (!range)
        return m_grid.col();
    const int current = m_grid.currentIndex().column();
    return current == range->left() ? range->right() : range->left();
}

// Selects from the current row to the given one, in either direction. With a heading row, current
// row 3 and a call with 6 select table rows 2 to 5.
void FlexGridPrintable::setRowSel(int row)
{
    // The columns of the selection stay as they are.
    const auto range = currentRange(m_grid);
    // Read before the selection is cleared, because afterwards there is no range left to take the
    // columns from.
    const int left = range ? range->left() : m_grid.col();
    const int right = range ? range->right() : m_grid.col();
    const int top = std::min(m_grid.row(), row) - headerRows(m_grid);
    const int bottom = std::max(m_grid.row(), row) - headerRows(m_grid);
    // The heading row has no table row, so a range reaching it comes out as -1 here and the
    // selection is left untouched.
    if (top < 0 || left < 0)
        return;
    m_grid.clearSelection();
    selectRange(m_grid, top, left, bottom, right);
}

// Keeps the rows already selected and changes the columns. This is why restoreGridSelection calls
// it after setRowSel: the rows set there are taken over here.
void FlexGridPrintable::setColSel(int col)
{
    const auto range = currentRange(m_grid);
    // Without a range the current table row is used. It is -1 when there is no current cell, which
    // the check below catches.
    const int top = range ? range->top() : m_grid.currentIndex().row();
    const int bottom = range ? range->bottom() : top;
    if (top < 0 || m_grid.col() < 0)
        return;
    m_grid.clearSelection();
    selectRange(m_grid, top, std::min(m_grid.col(), col), bottom, std::max(m_grid.col(), col));
}

// The engine works in twips, so the grid's screen pixels are converted here and in rowHeight, and
// nowhere further on.
double FlexGridPrintable::colWidth(int col) const
{
    return m_grid.colWidth(col) * print::TwipsPerPixel;
}
double FlexGridPrintable::rowHeight(int row) const
{
    return m_grid.rowHeight(row) * print::TwipsPerPixel;
}
QString FlexGridPrintable::textMatrix(int row, int col) const
{
    return m_grid.textMatrix(row, col);
}
int FlexGridPrintable::colAlignment(int col) const
{
    return alignmentCode(m_grid.colAlignment(col));
}

int FlexGridPrintable::fixedAlignment(int col) const
{
    // The grid keeps no alignment of its own for the heading row: a heading lines up with
    // its column unless the cell says otherwise.
    if (m_grid.fixedRows() == 0)
        return 9;
    return alignmentCode(m_grid.cellAlignment(0, col));
}

int FlexGridPrintable::cellAlignment(int row, int col) const
{
    return alignmentCode(m_grid.cellAlignment(row, col));
}

bool FlexGridPrintable::wordWrap() const
{
    return m_grid.wordWrap();
}
bool FlexGridPrintable::redraw() const
{
    return m_grid.updatesEnabled();
}
void FlexGridPrintable::setRedraw(bool redraw)
{
    m_grid.setUpdatesEnabled(redraw);
}

print::SurfaceFont FlexGridPrintable::font() const
{
    const QFont font = m_grid.font();
    print::SurfaceFont result;
    result.name = font.family();
    // Qt reports a point size of -1 for a font given in pixels. Pixels are then taken at 96 to the
    // inch: 12 pixels become 9 points.
    result.size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    result.bold = font.bold();
    result.italic = font.italic();
    result.underline = font.underline();
    result.strikeOut = font.strikeOut();
    return result;
}

QColor FlexGridPrintable::backColor() const
{
    return m_grid.palette().color(QPalette::Base);
}
QColor FlexGridPrintable::backColorFixed() const
{
    return m_grid.palette().color(QPalette::Button);
}
QColor FlexGridPrintable::foreColorFixed() const
{
    return m_grid.palette().color(QPalette::ButtonText);
}
QColor FlexGridPrintable::gridColor() const
{
    return m_grid.palette().color(QPalette::Mid);
}
QColor FlexGridPrintable::gridColorFixed() const
{
    return m_grid.palette().color(QPalette::Mid);
}
QColor FlexGridPrintable::cellBackColor(int row, int col) const
{
    return m_grid.cellBackColor(row, col);
}
QColor FlexGridPrintable::cellForeColor(int row, int col) const
{
    return m_grid.cellForeColor(row, col);
}
bool FlexGridPrintable::cellFontBold(int row, int col) const
{
    return m_grid.cellFontBold(row, col);
}

bool FlexGridPrintable::cellFontItalic(int row, int col) const
{
    return m_grid.cellFont(row, col).italic();
}

bool FlexGridPrintable::cellFontUnderline(int row, int col) const
{
    return m_grid.cellFont(row, col).underline();
}

// The decoration may be held as an image, a pixmap or an icon, and each is brought to an image.
// Other kinds of decoration, and none at all, give a null image.
QImage FlexGridPrintable::cellPicture(int row, int col) const
{
    const QVariant decoration = m_grid.cellData(row, col, Qt::DecorationRole);
    if (decoration.canConvert<QImage>() && decoration.typeId() == QMetaType::QImage)
        return decoration.value<QImage>();
    if (decoration.typeId() == QMetaType::QPixmap)
        return decoration.value<QPixmap>().toImage();
    if (decoration.typeId() == QMetaType::QIcon) {
        const QIcon icon = decoration.value<QIcon>();
        const QList<QSize> sizes = icon.availableSizes();
        // An icon may list no sizes, so 16 by 16 is asked for then. Otherwise the first listed
        // size is used, whatever the larger ones are.
        return icon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.first()).toImage();
    }
    return {};
}

int FlexGridPrintable::cellPictureAlignment(int, int) const
{
    return 0;
}
int FlexGridPrintable::mergeCells() const
{
    return int(m_grid.mergeCells());
}
bool FlexGridPrintable::mergeRow(int row) const
{
    return m_grid.mergeRow(row);
}
bool FlexGridPrintable::mergeCol(int col) const
{
    return m_grid.mergeCol(col);
}
qint64 FlexGridPrintable::colData(int col) const
{
    return m_grid.colData(col);
}
qint64 FlexGridPrintable::rowData(int row) const
{
    return m_grid.rowData(row);
}

// --- Properties -----------------------------------------------------------------------------

GridPrinter::GridPrinter() = default;
GridPrinter::~GridPrinter() = default;

// Brings a margin in the units of props.marginUnits to twips. A value of 2 in unit 7, centimetres,
// becomes 2 * 56.7 * 10 = 1134. The vertical flag matters for unit 4 alone, where a character cell
// is taller than it is wide.
double GridPrinter::marginToTwips(double value, bool vertical) const
{
    int units = props.marginUnits;
    // A unit outside 1 to 8 follows the locale: inches for measurement system 1, millimetres for
    // the rest.
    if (units < 1 || units > 8)
        units = print::localeMeasureSystem() == 1 ? 5 : 6;
    switch (units) {
    case 1: return value;
    case 2: return value * print::TwipsPerPoint;
    case 3: return value * print::TwipsPerPixel;
    case 4:
        // A character cell: 120 twips across, 240 down.
        return value * (vertical ? 240 : 120);
    case 5: return value * print::TwipsPerInch;
    case 6: return value * OneMillimetre;
    case 7: return value * OneMillimetre * 10;
    default:
        // Hundredths of a millimetre.
        return value * OneMillimetre / 100;
    }
}

// The margin is converted as it is set, so marginUnits has to be chosen first. Changing the unit
// later does not convert the margins already stored. The other three margins follow the same rule.
void GridPrinter::setTopMargin(double value)
{
    props.topMargin = marginToTwips(value, true);
}
void GridPrinter::setBottomMargin(double value)
{
    props.bottomMargin = marginToTwips(value, true);
}
void GridPrinter::setLeftMargin(double value)
{
    props.leftMargin = marginToTwips(value, false);
}
void GridPrinter::setRightMargin(double value)
{
    props.rightMargin = marginToTwips(value, false);
}

// The value is a multiple of the grid's font size, held between 1 and 3, not a size in points.
// With a 10-point grid font, 1.5 gives 15 and 5 gives 30. The grid must be set beforehand, or the
// base is 8.
void GridPrinter::setTitleFontSize(double value)
{
    const double times = std::clamp(value, 1.0, 3.0);
    titleFont.size = (grid ? grid->font().size : 8) * times;
}

// An empty text leaves the earlier sub-headings standing, so it cannot be used to clear them.
void GridPrinter::setSubHeadings(const QString &text)
{
    if (text.isEmpty())
        return;
    props.subHeadings = text;
    if (grid)
        copyFont(grid->font(), subHeadFont);
}

// Zero and negative counts become one copy.
void GridPrinter::setPrintCopies(int copies)
{
    props.printCopies = copies < 2 ? 1 : copies;
}
// A negative request becomes 0, which setSetPages reads as no request.
void GridPrinter::setRequestPagesWide(int sheets)
{
    props.requestPagesWide = std::max(0, sheets);
}
void GridPrinter::setRequestPagesHigh(int sheets)
{
    props.requestPagesHigh = std::max(0, sheets);
}

// Fitting to a number of sheets needs both requests above zero, so the two must be set before this
// call. With either missing the switch stays off even when on is true.
void GridPrinter::setSetPages(bool on)
{
    props.setPages = on && props.requestPagesWide > 0 && props.requestPagesHigh > 0;
}

// The printer keeps a plain pointer, so the grid must outlive the count or the print. The title
// font is overwritten with the grid's, so a title font or size of one's own has to be set after
// this call. A null grid leaves the font alone.
void GridPrinter::setGridToPrint(PrintableGrid *printable)
{
    grid = printable;
    if (grid)
        copyFont(grid->font(), titleFont);
}

void GridPrinter::setTitleFont(const print::SurfaceFont &font)
{
    copyFont(font, titleFont);
}
void GridPrinter::setSubHeadFont(const print::SurfaceFont &font)
{
    copyFont(font, subHeadFont);
}

// A key filter: it returns the key to let through, or 0 to swallow it. Digits, backspace (8) and
// the characters in extraChars pass.
int GridPrinter::numericOnly(int keyAscii, const QString &extraChars)
{
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8)
        return keyAscii;
    if (!extraChars.isEmpty() && keyAscii > 0 && extraChars.contains(QChar(keyAscii)))
        return keyAscii;
    return 0;
}

// Each bound is changed only when its value makes sense, and keeps its old value otherwise. A call
// with columns 3 to 2 sets the first column to 3 and leaves the last as it was. countPages reads a
// last bound of 0 as no limit, and a print clears all four when it ends.
void GridPrinter::setPrintLimits(int colStart, int colEnd, int rowStart, int rowEnd)
{
    if (colStart >= 0)
        limitFirstCol = colStart;
    if (colEnd >= colStart)
        limitLastCol = colEnd;
    if (rowStart >= 0)
        limitFirstRow = rowStart;
    if (rowEnd >= rowStart)
        limitLastRow = rowEnd;
}

// Translates the bits of defSettings into the number codes the options are kept as. For 1 + 2 + 8
// the dialogue is allowed, effects become 32 + 1 = 33 and titlePages 1 + 1024 + 2048 = 3073. The
// 32, the 1024 + 2048 and the page numbering code 19 are set whatever the bits say.
void GridPrinter::applyPrintFlags(int defSettings, const QString &title, int copies)
{
    props.reportTitle = title;
    props.allowDialogue = (defSettings & 1) != 0;
    props.printCopies = copies <= 0 ? 1 : copies;
    if (grid) {
        titleFont.name = grid->font().name;
        titleFont.size = grid->font().size;
    }
    titleFont.bold = true;
    titleFont.underline = false;

    int titlePages = 0;
    int effects = 32;
    // Bits 2 and 4 share one effect. Tested together they add 1 once; added separately they would
    // make 2, which is the effect of bit 16.
    if (defSettings & (2 | 4))
        effects += 1;
    if (defSettings & 8)
        titlePages += 1;
    if (defSettings & 16)
        effects += 2;
    if (defSettings & 64)
        titlePages += 4;
    if (defSettings & 128)
        titlePages += 8;
    if (defSettings & 256)
        titlePages += 512;
    if (defSettings & 512)
        effects += 64;
    props.titlePages = titlePages + 1024 + 2048;
    props.setEffects = effects;
    props.pageNumbering = 19;
}

// --- Error boxes -----------------------------------------------------------------------------

QString GridPrinter::unexpectedErrorText(const QString &error, const QString &tag)
{
    return QStringList{QStringLiteral("Unexpected Error Occured."), QStringLiteral("Please note details."), error, tag}
        .join(QLatin1Char('\n'));
}

// Runs a step and returns true when it succeeded or the user chose to ignore its failure. An abort
// throws GridPrintAbort when abortRaises is set and returns false otherwise. Without prompts the
// error goes on to the caller. Retry runs the whole step again from its start, so a step must bear
// being repeated after it failed halfway.
bool GridPrinter::runStep(const QString &tag, bool abortRaises, const std::function<void()> &step)
{
    for (;;) {
        try {
            step();
            return true;
        } catch (const GridPrintAbort &) {
            // An abort chosen in a nested step passes straight through, so the user is not asked
            // about the same failure twice.
            throw;
        } catch (const std::exception &error) {
            if (!prompts)
                throw;
            switch (prompts->stepFailed(error, tag)) {
            case GridPrintPrompts::StepAnswer::Retry: continue;
            case GridPrintPrompts::StepAnswer::Ignore: return true;
            // Leaves the switch alone, not the loop, and so reaches the abort handling below it.
            // The continue for a retry does go back to the loop.
            case GridPrintPrompts::StepAnswer::Abort: break;
            }
            if (abortRaises)
                throw GridPrintAbort(shell::ErrorText(error).toStdString());
            return false;
        }
    }
}

// --- Measuring -------------------------------------------------------------------------------

void GridPrinter::copyFont(const print::SurfaceFont &source, print::SurfaceFont &target)
{
    target = source;
}

// Besides returning the measurement system, this sets marginStep: a tenth of an inch, 144 twips,
// for system 1, and one millimetre for the others.
int GridPrinter::getMeasurementSystem()
{
    const int system = print::localeMeasureSystem();
    marginStep = system == 1 ? 144 : OneMillimetre;
    return system;
}

// Fills gridColumnWidths with one entry for every grid column, so its index is the column number,
// and returns their sum. A hidden column is kept as 0 rather than left out, since the later loops
// look widths up by column. It also sets visibleColumns and widestColumn.
double GridPrinter::columnWidthSet()
{
    gridColumnWidths.clear();
    visibleColumns = 0;
    widestColumn = 0;
    double total = 0;
    const int cols = grid ? grid->cols() : 0;
    for (int col = 0; col < cols; ++col) {
        const double width = grid->colWidth(col);
        // A visible column is printed one millimetre wider than on screen: 1000 twips become
        // 1056.7. The totals and the fit check include that millimetre.
        const double printed = width > HiddenLimit ? width + OneMillimetre : 0;
        gridColumnWidths.append(printed);
        if (printed > 0)
            ++visibleColumns;
        widestColumn = std::max(widestColumn, printed);
        total += printed;
    }
    return total;
}

// The counterpart of columnWidthSet for rows: hidden rows are 0 and the index is the grid row.
// Heights get no extra allowance.
double GridPrinter::rowHeightSet()
{
    gridRowHeights.clear();
    visibleRows = 0;
    tallestRow = 0;
    double total = 0;
    const int rows = grid ? grid->rows() : 0;
    for (int row = 0; row < rows; ++row) {
        const double height = grid->rowHeight(row);
        const double printed = height > HiddenLimit ? height : 0;
        gridRowHeights.append(printed);
        if (printed > 0)
            ++visibleRows;
        tallestRow = std::max(tallestRow, printed);
        total += printed;
    }
    return total;
}

// Adds up the saved selection's rows out of gridRowHeights, which rowHeightSet must have filled.
// visibleRows and tallestRow are overwritten for the selection, so a taller row outside it cannot
// fail the fit check.
double GridPrinter::selectionHeight()
{
    visibleRows = 0;
    tallestRow = 0;
    double total = 0;
    for (int row = savedTopRow; row <= savedBottomRow && row < gridRowHeights.size(); ++row) {
        if (row < 0)
            continue;
        const double height = gridRowHeights[row];
        if (height > 0)
            ++visibleRows;
        tallestRow = std::max(tallestRow, height);
        total += height;
    }
    return total;
}

// Does for columns what selectionHeight does for rows, replacing visibleColumns and widestColumn
// with the selection's own.
double GridPrinter::selectionWidth()
{
    visibleColumns = 0;
    widestColumn = 0;
    double total = 0;
    for (int col = savedLeftCol; col <= savedRightCol && col < gridColumnWidths.size(); ++col) {
        if (col < 0)
            continue;
        const double width = gridColumnWidths[col];
        if (width > 0)
            ++visibleColumns;
        widestColumn = std::max(widestColumn, width);
        total += width;
    }
    return total;
}

// Orders the two ends, so a selection dragged upwards from row 7 to row 3 is kept as 3 to 7.
// Negative positions become 0. One single cell leaves selectionIsRange false.
void GridPrinter::saveGridSelection()
{
    if (!grid)
        return;
    const int row = std::max(0, grid->row());
    const int col = std::max(0, grid->col());
    const int rowSel = std::max(0, grid->rowSel());
    const int colSel = std::max(0, grid->colSel());
    savedTopRow = std::min(row, rowSel);
    savedLeftCol = std::min(col, colSel);
    savedBottomRow = std::max(row, rowSel);
    savedRightCol = std::max(col, colSel);
    selectionIsRange = savedTopRow != savedBottomRow || savedLeftCol != savedRightCol;
}

// The corner goes first, because setRowSel and setColSel stretch from the current cell. The
// current cell comes back at the top left of the range. A grid without rows or columns has nothing
// to select and is left alone.
void GridPrinter::restoreGridSelection()
{
    if (!grid || grid->rows() == 0 || grid->cols() == 0)
        return;
    grid->setCol(savedLeftCol);
    grid->setRow(savedTopRow);
    grid->setRowSel(savedBottomRow);
    grid->setColSel(savedRightCol);
}

// Reserves room for the page number at the top or the bottom. Places 0 to 2 are the top ones. A
// number standing in the margin itself takes nothing from the page, so its band stays 0.
void GridPrinter::pageNumberBand()
{
    topNumberBand = 0;
    bottomNumberBand = 0;
    if (numberingMode == 0)
        return;
    const double band = surface().textHeight(QStringLiteral("P")) + OneMillimetre;
    if (numberPlace >= 0 && numberPlace <= 2) {
        if (!aboveTopMargin)
            topNumberBand = band;
    } else if (!belowBottomMargin) {
        bottomNumberBand = band;
    }
}

// Works out how much height the headings take on the first sheet and on later ones, and returns it
// in a changed copy of the layout. It needs topNumberBand from pageNumberBand and the heights from
// rowHeightSet. The page's font is changed for measuring and put back.
HeadingLayout GridPrinter::readHeadings(const HeadingLayout &layout, int headingRows)
{
    // Measured in the page's own units: the fonts shrink with a scaled page, so a measure
    // taken now holds in either scale.
    HeadingLayout result = layout;
    print::PageSurface &page = surface();
    const print::SurfaceFont saved = page.font();

    result.firstPageHeight = 0;
    if (!props.reportTitle.isEmpty() && result.titlePlacement != 0) {
        page.setFont(titleFont);
        // The title is reckoned as one line plus half a line of space, whatever its text.
        result.firstPageHeight = 1.5 * page.textHeight(QStringLiteral("X"));
        result.titleWidth = page.textWidth(props.reportTitle);
    }
    if (!(props.subTitleRepeat == 0 && result.titlePlacement == 0)) {
        // Name, size and weight are fixed here on each count, whatever font was set for the
        // sub-headings.
        subHeadFont.name = QStringLiteral("Times New Roman");
        subHeadFont.size = 12;
        subHeadFont.bold = true;
        page.setFont(subHeadFont);
        QString lines = props.subHeadings;
        lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        result.firstPageHeight += page.textHeight(lines);
    }
    page.setFont(saved);
    // The title and the page number share the top of the sheet, so the taller of the two counts,
    // not their sum.
    result.firstPageHeight = std::max(result.firstPageHeight, topNumberBand);

    // A selection that starts below row 0 lacks the heading rows, so they are printed above it:
    // rows 5 to 9 need them, while rows 0 to 9 under one heading row already contain it. A
    // selection lying wholly within the heading rows counts as needing them too.
    headingsAboveSelection = headingRows > 0 && printSelection && (savedBottomRow < headingRows || savedTopRow > 0);
    // A later sheet without the title still keeps the page number's band clear, or its first
    // row would be printed over the number.
    result.laterPageHeight = result.titlePlacement >= 2 ? result.firstPageHeight : topNumberBand;
    result.laterTitleHeight = result.laterPageHeight;
    result.headingRows = headingRows;
    result.headingsAboveSelection = false;
    if (headingRows > 0) {
        double headings = 0;
        for (int row = 0; row < headingRows && row < gridRowHeights.size(); ++row)
            headings += gridRowHeights[row];
        result.columnHeadingHeight = headings;
        // Later sheets carry the repeated headings in any case. The first sheet adds them only for
        // such a selection, since otherwise they come as the grid's own first rows.
        result.laterPageHeight += headings;
        if (headingsAboveSelection) {
            result.firstPageHeight += headings;
            result.headingsAboveSelection = true;
        }
    } else {
        result.columnHeadingHeight = 0;
    }
    return result;
}

// Adds up the fixed columns that are repeated at the left of later sheets. firstCaptionsWidth
// stays 0 unless a selection starts to the right of them, because the first sheet otherwise prints
// them as ordinary columns.
void GridPrinter::rowCaptionWidth()
{
    rowCaptionsWidth = 0;
    firstCaptionsWidth = 0;
    if (!repeatRowCaptions || !grid) {
        return;
    }
    lastFixedCol = grid->fixedCols() - 1;
    for (int col = 0; col <= lastFixedCol && col < gridColumnWidths.size(); ++col)
        rowCaptionsWidth += gridColumnWidths[col];
    if (printSelection && savedLeftCol > lastFixedCol)
        firstCaptionsWidth = rowCaptionsWidth;
}

// Reads the paper from the printer and brings the margins in line with it. printerPage holds the
// strips the printer cannot reach, plus the printable size. In pageMargins the width field holds
// no width but the orientation the margins were last fitted to.
void GridPrinter::readPrinterPage()
{
    printerPage.left = m_printer.offsetLeft();
    printerPage.top = m_printer.offsetTop();
    printerPage.width = m_printer.printableWidth();
    printerPage.height = m_printer.printableHeight();
    printerPage.right = m_printer.fullWidth() - printerPage.width - printerPage.left;
    printerPage.bottom = m_printer.fullHeight() - printerPage.height - printerPage.top;
    paperWidthMm = m_printer.fullWidth() / OneMillimetre;
    paperHeightMm = m_printer.fullHeight() / OneMillimetre;

    const int orientation = m_printer.orientation();
    // Without custom margins the printer's own strips serve as margins. The differences in
    // usableWidth and usableHeight are then zero and the whole printable area is used.
    if (!pageMargins.custom) {
        printerPage.left = 0;
        pageMargins = printerPage;
        pageMargins.width = orientation;
        // The assignment above copied this flag from printerPage as well, so it is set back
        // explicitly.
        pageMargins.custom = false;
        return;
    }
    const PageFrame old = pageMargins;
    // When the orientation has changed, the margins turn with the paper, so each stays on the same
    // physical edge. Going from 1 to 2 the old top becomes the right and the old left the top; the
    // branch for 2 to 1 undoes exactly that.
    if (int(old.width) == 1 && orientation == 2) {
        pageMargins.top = old.left;
        pageMargins.bottom = old.right;
        pageMargins.left = old.bottom;
        pageMargins.right = old.top;
    } else if (int(old.width) == 2 && orientation == 1) {
        pageMargins.top = old.right;
        pageMargins.bottom = old.left;
        pageMargins.left = old.top;
        pageMargins.right = old.bottom;
    }
    pageMargins.width = orientation;
    // A margin may not be smaller than the strip the printer cannot print on. This comes after the
    // turn, as the strips were read in the new orientation.
    pageMargins.top = std::max(pageMargins.top, printerPage.top);
    pageMargins.bottom = std::max(pageMargins.bottom, printerPage.bottom);
    pageMargins.left = std::max(pageMargins.left, printerPage.left);
    pageMargins.right = std::max(pageMargins.right, printerPage.right);
}

// The margins count from the paper's edge and the printable area already leaves the
// printer's strips out, so only what a margin adds to its strip narrows the page.
double GridPrinter::usableWidth() const
{
    // With 11000 printable twips, a strip of 300 on each side, a left margin of 800 and a right
    // one of 300, 11000 - 500 = 10500 remain. Dividing by the scale factor gives page units: 21000
    // at a factor of 0.5.
    const double twips = printerPage.width
        - ((pageMargins.left - printerPage.left) + (pageMargins.right - printerPage.right));
    return twips / m_printer.scaleFactorX();
}

// The band for a page number at the bottom is taken off here. The one at the top is not, because
// readHeadings already has it in the heading heights.
double GridPrinter::usableHeight() const
{
    const double twips = printerPage.height
        - ((pageMargins.top - printerPage.top) + (pageMargins.bottom - printerPage.bottom)) - bottomNumberBand;
    return twips / m_printer.scaleFactorY();
}

// --- Checking the layout and counting ---------------------------------------------------------

bool GridPrinter::checkLayoutFits()
{
    const double width = usableWidth();
    const double height = usableHeight();
    // Only the options window's user is told and asked: a print without it just does not fit.
    const bool shown = windowShown() && prompts;
    auto fail = [&](const QString &title, const QStringList &lines) {
        if (shown)
            prompts->layoutRefused(title, lines);
        return false;
    };
    // With no window shown the answer is no, so such a print is refused and not quietly printed
    // without its repeated headings.
    auto ask = [&](const QString &title, const QStringList &lines) {
        return shown && prompts->dropRepeat(title, lines);
    };

    if (height < tallestRow)
        return fail(QStringLiteral("Invalid Grid Row Height"),
                    {QStringLiteral("This report includes one, or more, row higher"),
                     QStringLiteral("than the available page height on the current"),
                     QStringLiteral("default printer. Please adjust and try again.")});
    if (width < widestColumn)
        return fail(QStringLiteral("Invalid Grid Column Width"),
                    {QStringLiteral("This report includes one, or more, column wider"),
                     QStringLiteral("than the available page width on the current"),
                     QStringLiteral("selected printer. Please change the Paper Size,"),
                     QStringLiteral("adjust the page margins, or resize the grid column.")});
    if (height < headingLayout.firstPageHeight)
        return fail(QStringLiteral("Invalid Title Length"),
                    {QStringLiteral("This report includes a title and sub-title longer"),
                     QStringLiteral("than the available page height on the current"),
                     QStringLiteral("selected printer. Please change the Paper Size,"),
                     QStringLiteral("adjust the page margins, or resize the title font.")});
    if (height < headingLayout.laterPageHeight && headingLayout.repeatColumnHeadings) {
        if (!ask(QStringLiteral("Unable to Repeat Page Headings"),
                 {QStringLiteral("The Column headings exceed the available height of the current"),
                  QStringLiteral("default printer page. Would you like to cancel the"),
                  QStringLiteral("repeat setting?")}))
            return false;
        headingLayout.repeatColumnHeadings = false;
        headingLayout.laterPageHeight = headingLayout.firstPageHeight;
    }
    if (rowCaptionsWidth > width && repeatRowCaptions) {
        if (!ask(QStringLiteral("Unable to Repeat Row Captions"),
                 {QStringLiteral("The row captions exceed the available width of the current"),
                  QStringLiteral("default printer page. Would you like to cancel the"),
                  QStringLiteral("repeat setting?")}))
            return false;
        // The widths are cleared together with the switch, since countPages goes straight on and
        // would otherwise still keep room for the captions.
        repeatRowCaptions = false;
        lastFixedCol = -1;
        rowCaptionsWidth = 0;
        firstCaptionsWidth = 0;
    }
    return true;
}

// Cuts the rows and columns into one span per sheet and sets pagesWide and pagesHigh. Column
// widths, row heights and their totals must have been measured. With refresh a layout that does
// not fit shows as 0 sheets, so the user can adjust it; without refresh it cancels the print.
// Bands, headings and captions are worked out first because the usable height and the cuts depend
// on them.
void GridPrinter::countPages(bool refresh)
{
    if (initialising || !grid)
        return;
    BusyPointer busy;
    props.requestSectionsWide = 0;

    const int headingRows = headingLayout.repeatColumnHeadings ? grid->fixedRows() : 0;
    pageNumberBand();
    headingLayout = readHeadings(headingLayout, headingRows);
    rowCaptionWidth();
    if (printerPage.width == 0)
        readPrinterPage();
    const double width = usableWidth();
    const double height = usableHeight();

    if (printSelection) {
        totalHeight = selectionHeight();
        totalWidth = selectionWidth();
        firstRow = savedTopRow;
        lastRow = savedBottomRow;
        firstCol = savedLeftCol;
        lastCol = savedRightCol;
    } else {
        firstRow = 0;
        lastRow = grid->rows() - 1;
        firstCol = 0;
        lastCol = grid->cols() - 1;
    }
    // The limits can only narrow the range already chosen. A last limit of 0 is no limit.
    if (limitLastCol > 0 || limitLastRow > 0) {
        firstRow = std::max(firstRow, limitFirstRow);
        firstCol = std::max(firstCol, limitFirstCol);
        if (limitLastRow > 0)
            lastRow = std::min(lastRow, limitLastRow);
        if (limitLastCol > 0)
            lastCol = std::min(lastCol, limitLastCol);
    }
    // The loops below index the measured lists directly, so the range must not run past them.
    lastRow = std::min(lastRow, int(gridRowHeights.size()) - 1);
    lastCol = std::min(lastCol, int(gridColumnWidths.size()) - 1);
    // Hidden columns at the right end are dropped, so the last span ends on a printed column. The
    // first column is kept even when it is hidden.
    while (lastCol > firstCol && gridColumnWidths[lastCol] == 0)
        --lastCol;

    if (!checkLayoutFits()) {
        if (refresh) {
            pagesWide = 0;
            pagesHigh = 0;
            if (window)
                window->showPageCount();
        } else {
            printCancelled = true;
        }
        recountNeeded = false;
        return;
    }

    // Sheets across. A column that does not fit a fresh sheet with the repeated captions
    // goes alone on its own sheet and is cut at the sheet's edge.
    columnPages.clear();
    sectionRows.clear();
    columnPages.append(PageSpan{firstCol, lastCol, 0});
    // For a width of 1000, captions of 200 and columns of 400, 500 and 300, the first sheet takes
    // two columns, 900. The third would make 1200, so it opens a second sheet at 200 + 300 = 500.
    if (width < totalWidth + firstCaptionsWidth) {
        double used = firstCaptionsWidth;
        bool spanHasColumns = false;
        for (int col = firstCol; col <= lastCol; ++col) {
            const double columnWidth = gridColumnWidths[col];
            // A span without a visible column takes the next one even if it is too wide. Without
            // this an oversized column would leave an empty sheet before it.
            if (used + columnWidth <= width || !spanHasColumns) {
                used += columnWidth;
                spanHasColumns = spanHasColumns || columnWidth > 0;
                continue;
            }
            columnPages.last().last = col - 1;
            columnPages.last().extent = used;
            columnPages.append(PageSpan{col, lastCol, 0});
            used = rowCaptionsWidth + columnWidth;
            spanHasColumns = true;
        }
        columnPages.last().last = lastCol;
        columnPages.last().extent = used;
    } else {
        // When the grid fits one sheet across, it may be repeated side by side to use the width.
        // If grid, gap and captions come to 3000 on a width of 10000, three sections fit. The gap
        // is reckoned for the last section too.
        int sections = int(width / (totalWidth + SectionGap + firstCaptionsWidth));
        sections = std::max(1, sections);
        props.requestSectionsWide = sections;
        props.requestSectionsHigh = 0;
        if (sections > 1) {
            // Where the second and later sections of the first sheet start. They need column
            // headings of their own, which are added here unless firstPageHeight already includes
            // them. The first section has them among its rows.
            const double firstRestart = headingLayout.firstPageHeight
                + (headingLayout.repeatColumnHeadings && !headingLayout.headingsAboveSelection
                       ? headingLayout.columnHeadingHeight
                       : 0);
            // Sections start out as the empty span 0 to -1. Those the rows do not reach stay that
            // way, and printGridAPI skips them.
            sectionRows.append(QList<PageSpan>(sections, PageSpan{0, -1, 0}));
            int section = 0;
            sectionRows[0][0] = PageSpan{firstRow, lastRow, 0};
            double used = headingLayout.firstPageHeight;
            bool sectionHasRows = false;
            for (int row = firstRow; row <= lastRow; ++row) {
                const double rowHeight = gridRowHeights[row];
                if (used + rowHeight <= height || !sectionHasRows) {
                    used += rowHeight;
                    sectionHasRows = sectionHasRows || rowHeight > 0;
                    continue;
                }
                // This reference points into sectionRows, so it must not be used after the append
                // below, which may move the lists.
                PageSpan &open = sectionRows.last()[section];
                open.last = row - 1;
                open.extent = used;
                // The rows run down one section, then on to the next at its right, and to a new
                // sheet once the last section is full.
                if (++section >= sections) {
                    section = 0;
                    sectionRows.append(QList<PageSpan>(sections, PageSpan{0, -1, 0}));
                }
                sectionRows.last()[section] = PageSpan{row, lastRow, 0};
                used = (sectionRows.size() == 1 ? firstRestart : headingLayout.laterPageHeight) + rowHeight;
                sectionHasRows = true;
            }
            sectionRows.last()[section].last = lastRow;
            sectionRows.last()[section].extent = used;
            // On a single sheet the sections actually begun are counted, not those that would fit.
            if (sectionRows.size() == 1)
                props.requestSectionsWide = section + 1;
            props.requestSectionsHigh = int(sectionRows.size());
        }
        columnPages.last().extent = totalWidth;
    }

    // Sheets down, the same way.
    rowPages.clear();
    rowPages.append(PageSpan{firstRow, lastRow, 0});
    // With a height of 1000, 300 of headings on the first sheet, 200 on later ones and five rows
    // of 250, the first sheet takes two rows, 800. The other three fill the second to 200 + 750 =
    // 950.
    if (height < totalHeight + headingLayout.firstPageHeight) {
        double used = headingLayout.firstPageHeight;
        bool spanHasRows = false;
        for (int row = firstRow; row <= lastRow; ++row) {
            const double rowHeight = gridRowHeights[row];
            if (used + rowHeight <= height || !spanHasRows) {
                used += rowHeight;
                spanHasRows = spanHasRows || rowHeight > 0;
                continue;
            }
            rowPages.last().last = row - 1;
            rowPages.last().extent = used;
            rowPages.append(PageSpan{row, lastRow, 0});
            used = headingLayout.laterPageHeight + rowHeight;
            spanHasRows = true;
        }
        rowPages.last().last = lastRow;
        rowPages.last().extent = used;
    } else {
        rowPages.last().extent = totalHeight + headingLayout.firstPageHeight;
    }

    // Even an empty grid leaves one span each way, so the count is at least 1 by 1 once the layout
    // fits.
    pagesWide = int(columnPages.size());
    pagesHigh = int(rowPages.size());
    if (window && (window->isShown() || refresh))
        window->showPageCount();
    recountNeeded = false;
}

// --- Scaling ----------------------------------------------------------------------------------

double GridPrinter::calcFontFactor2(double scaleWidth, double scaleHeight, const print::SurfaceFont &font)
{
    // On this printer a scaled page takes its fonts down with it; what is worked out here is
    // the size a reader sees, the one the readability check needs.
    print::RecordingSurface measure;
    measure.setFont(font);
    const double w0 = measure.textWidth(FontFittingSample);
    const double h0 = measure.textHeight(FontFittingSample);
    // Page units per twip. A printer that reports no printable size counts as unscaled, which also
    // avoids dividing by zero.
    const double unitsAcross = m_printer.printableWidth() > 0 ? scaleWidth / m_printer.printableWidth() : 1;
    const double unitsDown = m_printer.printableHeight() > 0 ? scaleHeight / m_printer.printableHeight() : 1;
    double size = font.size;
    while (size > 0.9) {
        measure.setFontSize(size);
        // The small tolerance lets an unscaled page stop at the first try, with the full size.
        if (measure.textWidth(FontFittingSample) * unitsAcross <= w0 + 1e-6
            && measure.textHeight(FontFittingSample) * unitsDown <= h0 + 1e-6)
            break;
        // Rounding to two decimals keeps the steps of 0.1 from gathering floating-point error.
        size = std::round((size - 0.1) * 100) / 100;
    }
    return double(float(size));
}

// Finds the page size in units that makes the grid fit the requested sheets, and returns the font
// size a reader would see. Without apply nothing is changed on the printer. With apply the scale
// is set and the sheets are counted again, which may set printCancelled.
double GridPrinter::calcScaleFactor(bool apply)
{
    const double scaleWidth = m_printer.scaleWidth();
    const double scaleHeight = m_printer.scaleHeight();
    const double wide = std::max(1, requestedWide);
    const double high = std::max(1, requestedHigh);

    // Columns are not cut, so each sheet may end with unused room. For 20000 twips in 10 columns
    // on 2 sheets, with 3000 the widest, max(3000, 2000 * 2) = 4000 is added, and each sheet must
    // take 24000 / 2 = 12000.
    const double across = requestedWide < 2 ? OneMillimetre
                                            : std::max(widestColumn, totalWidth / std::max(1, visibleColumns) * wide);
    const double down = requestedHigh < 2 ? OneMillimetre
                                          : std::max(tallestRow, totalHeight / std::max(1, visibleRows) * high);
    // Every sheet is reckoned with the taller of the two heading heights, so that neither the
    // first nor the later ones overflow.
    double headings = headingLayout.firstPageHeight + OneMillimetre;
    if (requestedHigh > 1 && headings < headingLayout.laterPageHeight)
        headings = headingLayout.laterPageHeight + OneMillimetre;

    const double marginsAcross = (pageMargins.left - printerPage.left) + (pageMargins.right - printerPage.right);
    const double marginsDown = (pageMargins.top - printerPage.top) + (pageMargins.bottom - printerPage.bottom);
    // The margins are twips of paper and do not shrink with the page, so the needed size is raised
    // by the share of the sheet they take.
    double neededWidth = (totalWidth + across) / wide * scaleWidth / (scaleWidth - marginsAcross);
    double neededHeight = ((totalHeight + down) / high + headings) * scaleHeight / (scaleHeight - marginsDown);

    double factorX = 1;
    double factorY = 1;
    // A grid that already fits is not enlarged: the page keeps its size and the factor stays 1.
    if (scaleWidth > neededWidth)
        neededWidth = scaleWidth;
    else
        factorX = neededWidth / scaleWidth;
    if (scaleHeight > neededHeight)
        neededHeight = scaleHeight;
    else
        factorY = neededHeight / scaleHeight;
    // When one direction alone needs shrinking, the other is brought to the same factor, so the
    // print keeps its proportions.
    if (props.proportionalCompression && (factorX != 1 || factorY != 1)) {
        if (factorX < factorY)
            neededWidth *= factorY;
        else if (factorY < factorX)
            neededHeight *= factorX;
    }

    const double size = calcFontFactor2(neededWidth, neededHeight, surface().font());
    if (apply) {
        m_printer.setUserScale(neededWidth, neededHeight);
        countPages(false);
    }
    return size;
}

// Tries the scale without setting it. Text that would look smaller than 2 points counts as
// unreadable. requestedWide and requestedHigh must be set before the call.
bool GridPrinter::scaledTextReadable()
{
    return calcScaleFactor(false) >= 2;
}

// Sheets are numbered from 1, left to right and then down. With 3 sheets across, sheet 5 is row (5
// + 2) / 3 = 2 and column 4 % 3 + 1 = 2. The early return also keeps a width of 0 out of the
// divisions.
void GridPrinter::sheetPosition(int sheet, int sheetsWide, int &row, int &col)
{
    if (sheetsWide < 2) {
        row = sheet;
        col = 1;
        return;
    }
    row = (sheet + sheetsWide - 1) / sheetsWide;
    col = (sheet - 1) % sheetsWide + 1;
}

// --- Runs ---------------------------------------------------------------------------------------

void GridPrinter::printGRID(PrintableGrid &printable, int numCopies, const QString &printTitle, int defSettings)
{
    Q_UNUSED(printTitle); // the reports' title is always the company's name
    grid = &printable;
    pageStarted = false;
    props.printComplete = false;
    const QString company = shell::globalSettings().CompanyName;
    // The name is followed by as many spaces as it has characters, so a name of 10 becomes a title
    // of 20.
    applyPrintFlags(defSettings, company + QString(company.size(), QLatin1Char(' ')), numCopies);
    shadeHeadings = false;
    choices.shadeHeadingsEnabled = false;
    printGridAPI();
}

// Measures and counts without printing, and leaves the answer in requestPagesWide and
// requestPagesHigh. Both are 0 when the layout does not fit. setPages is switched off, so the
// numbers stored are a result and not yet a request to scale.
void GridPrinter::countGridPages()
{
    const QString tag = QStringLiteral("in Sub:CountGridPages");
    try {
        if (!runStep(tag, false, [&] {
                m_printer.setTwipsScale();
                saveGridSelection();
                prepareOptions(*this);
                totalWidth = columnWidthSet();
                totalHeight = rowHeightSet();
                printCancelled = false;
                countPages(false);
            })) {
            return;
        }
    } catch (const GridPrintAbort &) {
        // The user aborted at the error box: the count stops there, the request as it was.
        return;
    }
    props.requestPagesWide = printCancelled ? 0 : pagesWide;
    props.requestPagesHigh = printCancelled ? 0 : pagesHigh;
    props.setPages = false;
    props.printProgress = 0;
}

void GridPrinter::cancelPrint()
{
    m_printer.killDoc();
}

// Runs a whole print: prepare and measure, settle the number of sheets with or without the window,
// scale if asked, then print each sheet's spans. Once finish exists, every way out goes through
// it, so the grid, the surface's font and the scale are given back after a failure too. Without a
// grid it returns at once and printComplete stays false.
void GridPrinter::printGridAPI()
{
    const QString tag = QStringLiteral("in Sub:PrintGrid");
    pageStarted = false;
    props.printComplete = false;
    props.printProgress = 0;
    m_printer.setTwipsScale();
    if (!grid)
        return;

    print::PageSurface &page = surface();
    const print::SurfaceFont savedFont = page.font();
    const bool savedRedraw = grid->redraw();
    bool redrawOff = false;
    bool progressShown = false;

    // The selection and the redraw state need the grid, so they are put back before the pointer is
    // dropped. The print limits are cleared and so hold for one print. printComplete says that the
    // run is over, including a cancelled one.
    auto finish = [&] {
        restoreGridSelection();
        if (redrawOff)
            grid->setRedraw(savedRedraw);
        grid = nullptr;
        page.setFont(savedFont);
        page.setPenWidth(1);
        limitFirstCol = limitLastCol = limitFirstRow = limitLastRow = 0;
        if (progressShown && window)
            window->endProgress();
        m_printer.setTwipsScale();
        props.printComplete = true;
    };

    try {
        // Optional, so that the hourglass can be taken off while the user has the window and put
        // back afterwards.
        std::optional<BusyPointer> busy;
        busy.emplace();
        if (!runStep(tag, false, [&] {
                print::SurfaceFont gridFont = page.font();
                copyFont(grid->font(), gridFont);
                page.setFont(gridFont);
                page.setPenWidth(1);
                saveGridSelection();
                prepareOptions(*this);
                totalWidth = columnWidthSet();
                totalHeight = rowHeightSet();
                printCancelled = false;
            })) {
            finish();
            return;
        }

        if (props.allowDialogue) {
            // Counted as a refresh, so a layout that does not fit does not cancel the print before
            // the user can change it in the window.
            countPages(true);
            busy.reset();
            props.setPages = false;
            if (window) {
                window->runModal();
            } else {
                // With no window to ask, the count is taken as it is. A layout that did not fit
                // has 0 sheets, and the loop below then prints nothing.
                requestedWide = pagesWide;
                requestedHigh = pagesHigh;
            }
            busy.emplace();
        } else {
            countPages(false);
            if (props.setPages) {
                requestedHigh = props.requestPagesHigh;
                requestedWide = props.requestPagesWide;
                scaling = true;
                // A request for too few sheets is refused here, before anything is sent to the
                // printer.
                if (!scaledTextReadable()) {
                    printCancelled = true;
                    props.setPages = false;
                }
            } else {
                requestedHigh = pagesHigh;
                requestedWide = pagesWide;
                scaling = false;
            }
        }

        if (printCancelled) {
            finish();
            return;
        }

        m_printer.setCopies(props.printCopies);
        // Shading needs the grid lines. shadingGrid records that they were switched on for its
        // sake and not asked for.
        if (shadeHeadings && !gridLines) {
            gridLines = true;
            shadingGrid = true;
        }
        textPadding = OneMillimetre;

        scaledFontSize = 0;
        if (scaling) {
            if (!runStep(tag, false, [&] { scaledFontSize = calcScaleFactor(true); })) {
                finish();
                return;
            }
            // The scaled layout is printed whole: the sheets it needs, every one of them and no
            // more, even when that is not the number asked for. Leaving sheets out would leave
            // out rows, usually the totals, from a print that looks complete.
            if (printCancelled) {
                finish();
                return;
            }
            requestedWide = pagesWide;
            requestedHigh = pagesHigh;
        }

        int sheets = requestedHigh * requestedWide;
        if (sectionsMode) {
            // The count leaves 0 here when the grid does not fit side by side more than once. The
            // print then goes back to ordinary sheets.
            sheets = props.requestSectionsHigh;
            if (sheets == 0) {
                sectionsMode = false;
                sheets = requestedHigh * requestedWide;
            }
        }

        runStep(tag, false, [&] { readColumnAlignments(*this); });
        // Redrawing stays off while the cells are read. redrawOff tells finish that the former
        // state has to be put back.
        grid->setRedraw(false);
        redrawOff = true;
        if (props.showProgress && window) {
            window->beginProgress(sheets);
            progressShown = true;
        }
        busy.reset();
        // Waiting events are handled before the first sheet, with the ordinary pointer meanwhile.
        QCoreApplication::processEvents();
        busy.emplace();

        for (int sheet = 1; sheet <= sheets && !printCancelled; ++sheet) {
            int sheetRow = 0;
            int sheetCol = 0;
            sheetPosition(sheet, requestedWide, sheetRow, sheetCol);
            // A request may name more sheets than the spans fill; those beyond are passed over.
            if (!sectionsMode && (sheetRow > rowPages.size() || sheetCol > columnPages.size()))
                continue;
            bool printed = false;
            // From here an abort raises, so it leaves all the loops at once and the handler below
            // discards the document.
            if (!runStep(tag, true, [&] { printed = startNewPage(*this, sheet); }))
                break;
            if (!printed)
                continue;
            if (progressShown)
                window->showProgress(sheet, sheets);
            if (!sectionsMode) {
                const PageSpan &span = rowPages[sheetRow - 1];
                for (int row = span.first; row <= span.last; ++row) {
                    const double rowHeight = gridRowHeights.value(row);
                    if (rowHeight <= 0)
                        continue;
                    runStep(tag, true, [&] { printRowOnPage(*this, row, sheetCol, 0); });
                    // The position moves on by the row's height even when its failure was ignored,
                    // so the rows below keep their places.
                    page.setCurrentY(page.currentY() + rowHeight);
                }
                continue;
            }
            if (sheet > sectionRows.size())
                continue;
            const QList<PageSpan> &sections = sectionRows[sheet - 1];
            for (int section = 1; section <= props.requestSectionsWide && section <= sections.size(); ++section) {
                const PageSpan &span = sections[section - 1];
                // Each section starts again at the top of the body, moved to the right: the third
                // by twice the grid, gap and captions together.
                page.setCurrentY(bodyTop);
                const double offset = (totalWidth + SectionGap + firstCaptionsWidth) * (section - 1);
                if (span.last < span.first)
                    continue;
                // The margin is twips of paper and a scaled page measures in units of its own:
                // converted as for the rows of every other sheet (startNewPage).
                double top = (sheet > 1 ? headingLayout.laterPageHeight : headingLayout.firstPageHeight)
                    + gridAreaTop(*this);
                if (headingLayout.headingsAboveSelection || (section > 1 && headingLayout.repeatColumnHeadings)) {
                    runStep(tag, true, [&] { printColumnHeadings(*this, 1, top, offset); });
                    // laterPageHeight already contains the column headings, so they are added on
                    // the first sheet alone.
                    if (sheet == 1)
                        top += headingLayout.columnHeadingHeight;
                }
                if (mergeColumns) {
                    // The line is kept and put back, so the section's rows start at the same
                    // height whatever the merged cells did to it.
                    const double line = page.currentY();
                    runStep(tag, true, [&] {
                        // Sections exist only where all the columns fit one sheet, so the first
                        // column span covers them all.
                        findMergedCols(*this, span.first, span.last, columnPages[0].first, columnPages[0].last);
                        printMergedCols(*this, top, offset);
                    });
                    page.setCurrentY(line);
                }
                for (int row = span.first; row <= span.last; ++row) {
                    const double rowHeight = gridRowHeights.value(row);
                    if (rowHeight <= 0)
                        continue;
                    runStep(tag, true, [&] { printRowOnPage(*this, row, sheetCol, offset); });
                    page.setCurrentY(page.currentY() + rowHeight);
                }
            }
        }

        // With no sheet begun there is no document to end.
        if (pageStarted)
            runStep(tag, false, [&] { m_printer.endDoc(); });
        finish();
    } catch (const GridPrintAbort &) {
        // The user chose this abort at the error box, so the document is dropped and nothing is
        // thrown on to the caller.
        if (pageStarted)
            m_printer.killDoc();
        finish();
    } catch (...) {
        // Nothing half-printed stays queued and the grid is given back as it was; the caller
        // tells the failure.
        if (pageStarted)
            m_printer.killDoc();
        finish();
        throw;
    }
}

} // namespace tavrin::printing
