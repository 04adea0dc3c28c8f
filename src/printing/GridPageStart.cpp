/*
 * Sets up a grid print job and starts each of its sheets. prepareOptions unpacks the caller's
 * packed option numbers, margins and sheet counts into the engine's fields, and startNewPage later
 * reads those fields to draw the title, the repeated headings, the merged columns and the page
 * number. It then leaves the cursor where the grid's rows begin. The two share no state but the
 * engine, so a placement code set in the first half has its meaning in the drawing code of the
 * second.
 */
#include "printing/GridPageStart.h"

#include "platform/print/PageSurface.h"
#include "platform/print/PrinterPage.h"
#include "printing/GridPrint.h"
#include "printing/GridRows.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cstdlib>

namespace tavrin::printing {

// Returns 0 for no title on this column of sheets, 1 for the whole title, 2 for its first half and
// 3 for its second. Columns count from 1. A centred title on three sheets goes whole on column 2;
// on four sheets it is split, with part 2 on column 2 and part 3 on column 3.
int titlePartOnColumn(int titleJustify, int sheetsWide, int sheetCol)
{
    // A count of zero or less is treated as one sheet, so a right-hand title still finds column 1.
    const int wide = std::max(sheetsWide, 1);
    switch (titleJustify) {
    case 0: return sheetCol == 1 ? 1 : 0;
    case 2: return sheetCol == wide ? 1 : 0;
    default:
        if (wide % 2 == 1)
            return sheetCol == wide / 2 + 1 ? 1 : 0;
        if (sheetCol == wide / 2)
            return 2;
        if (sheetCol == wide / 2 + 1)
            return 3;
        return 0;
    }
}

// An odd length gives the shorter piece here: "Reports" splits into "Rep" and "orts".
QString titleFirstHalf(const QString &title)
{
    return title.left(title.size() / 2);
}

// Starts at the same index where titleFirstHalf stops, so the two pieces together make the title
// with no letter lost or doubled.
QString titleSecondHalf(const QString &title)
{
    return title.mid(title.size() / 2);
}

// Gives "Page: 3", or "Page: 3 of 12" when ofTotal is set; without it, total is not read.
QString pageNumberText(int page, bool ofTotal, int total)
{
    QString text = QStringLiteral("Page: ") + QString::number(page);
    if (ofTotal)
        text += QStringLiteral(" of ") + QString::number(total);
    return text;
}

namespace {

// Margins and strips are kept in twips of the paper; a scaled print draws in larger units.
double acrossUnits(GridPrinter &engine, double twips)
{
    // At a factor of 0.5, 1440 twips of paper become 2880 drawing units, which shrink back to 1440
    // on the page. A factor of zero or less leaves the twips as they are and avoids the division.
    const double factor = engine.printer().scaleFactorX();
    return factor > 0 ? twips / factor : twips;
}

double downUnits(GridPrinter &engine, double twips)
{
    const double factor = engine.printer().scaleFactorY();
    return factor > 0 ? twips / factor : twips;
}

double printableWidth(GridPrinter &engine)
{
    return acrossUnits(engine, engine.printerPage.width);
}

// The part of the right margin that lies inside the printable width: with a margin of 720 and a
// printer strip of 240, 480 twips are left to keep clear.
double rightMarginBand(GridPrinter &engine)
{
    return acrossUnits(engine, engine.pageMargins.right - engine.printerPage.right);
}

// Without touching the printer (measuring on its surface would begin the document).
double heightOfP(const print::SurfaceFont &font)
{
    return QFontMetricsF(print::PageSurface::measuringFont(font)).height();
}

void applyTitlePages(GridPrinter &engine)
{
    // Zero stands for "not set" and is replaced in props too. 3141 is 2048 + 1024 + 64 + 4 + 1:
    // options enabled, title on the first sheet, bold, not underlined. Its 64 is not tested here,
    // so the title stays left, and neither headings nor row captions repeat.
    if (engine.props.titlePages == 0)
        engine.props.titlePages = 3141;
    const int bits = engine.props.titlePages;
    OptionChoices &choices = engine.choices;
    HeadingLayout &layout = engine.headingLayout;
    choices.titleOptionsEnabled = bits & 1;

    // The later placement of each pair wins, in the order the options are listed.
    layout.titlePlacement = 0;
    // printTitle gives these codes their meaning: 0 prints no title, 1 prints it on the first
    // sheet, 2 on each sheet, 3 across the first row of sheets and 4 across every row of sheets.
    if (bits & 4)
        layout.titlePlacement = 1;
    if (bits & 8)
        layout.titlePlacement = 2;
    if (bits & 0x20)
        layout.titlePlacement = 3;
    if (bits & 0x10)
        layout.titlePlacement = 4;
    layout.titleJustify = 0;
    // 0 is left, 1 centre and 2 right, as titlePartOnColumn reads them; with both bits set, right
    // wins.
    if (bits & 0x80)
        layout.titleJustify = 1;
    if (bits & 0x100)
        layout.titleJustify = 2;

    // Without a grid both counts are 0, which turns the two repeat options off whatever their bits
    // say.
    const int fixedRows = engine.grid ? engine.grid->fixedRows() : 0;
    const int fixedCols = engine.grid ? engine.grid->fixedCols() : 0;
    choices.repeatHeadingsVisible = fixedRows > 0;
    choices.repeatRowCaptionsVisible = fixedCols > 0;
    layout.repeatColumnHeadings = fixedRows > 0 && (bits & 0x200);
    engine.repeatRowCaptions = fixedCols > 0 && (bits & 0x1000);
    engine.titleFont.bold = bits & 0x400;
    // This bit works the other way round from its neighbours: set, it removes the underline.
    engine.titleFont.underline = !(bits & 0x800);
}

void applyEffects(GridPrinter &engine)
{
    // 99 is 64 + 32 + 2 + 1: options enabled, grid lines, shaded headings and cell font styles,
    // with all the colour options and cell images off.
    if (engine.props.setEffects == 0)
        engine.props.setEffects = 99;
    const int bits = engine.props.setEffects;
    engine.choices.effectOptionsEnabled = bits & 1;
    engine.gridLines = bits & 2;
    engine.gridLineColours = bits & 4;
    engine.textColours = bits & 8;
    engine.backgroundColours = bits & 0x10;
    // The shading choice is open only while background colours are off.
    engine.choices.shadeHeadingsEnabled = !engine.backgroundColours;
    engine.shadeHeadings = bits & 0x20;
    engine.cellFontStyles = bits & 0x40;
    engine.props.printCellImages = bits & 0x80;
}

void applyPageNumbering(GridPrinter &engine)
{
    // 19 is 16 + 2 + 1. The 2 numbers every sheet but the first, and as none of the place bits
    // tested below is set, the number goes top right.
    if (engine.props.pageNumbering == 0)
        engine.props.pageNumbering = 19;
    const int bits = engine.props.pageNumbering;
    engine.choices.numberingOptionsEnabled = bits & 1;
    // Mode 2 numbers each sheet, mode 1 leaves out the first and mode 0 numbers none; with both
    // bits set, mode 2 wins.
    engine.numberingMode = (bits & 4) ? 2 : (bits & 2) ? 1 : 0;
    // Places 0, 1 and 2 are top right, centre and left; 3, 4 and 5 are bottom left, centre and
    // right. printPageNumber relies on the bottom ones being 3 and up. The first bit found wins,
    // so bottom right beats the rest.
    if (bits & 0x80)
        engine.numberPlace = 5;
    else if (bits & 0x40)
        engine.numberPlace = 4;
    else if (bits & 0x20)
        engine.numberPlace = 3;
    else if (bits & 8)
        engine.numberPlace = 2;
    else if (bits & 0x800)
        engine.numberPlace = 1;
    else
        engine.numberPlace = 0;
    engine.pageOfPages = bits & 0x100;
    // The bands outside the margins are offered only when the margin leaves room for a line
    // of the number beyond the printer's strip.
    const double lineHeight = heightOfP(engine.grid ? engine.grid->font() : print::SurfaceFont{});
    // With a top margin of 720 and a strip of 240, a line must be lower than 480 to fit. When it
    // does not, the caller's bit is dropped and the number stays inside the margins.
    const bool aboveEnabled = engine.pageMargins.top - engine.printerPage.top > lineHeight;
    const bool belowEnabled = engine.pageMargins.bottom - engine.printerPage.bottom > lineHeight;
    engine.aboveTopMargin = (bits & 0x200) && aboveEnabled;
    engine.belowBottomMargin = (bits & 0x400) && belowEnabled;
}

void applyMergeAndSelection(GridPrinter &engine)
{
    OptionChoices &choices = engine.choices;
    choices.range = OptionChoices::All;
    engine.printSelection = false;
    choices.selectionOffered = false;
    const int merge = engine.grid ? engine.grid->mergeCells() : 0;
    if (merge >= 1 && merge <= 4) {
        // Mode 1 and mode 4 merge both ways, 2 merges rows only and 3 columns only.
        engine.mergeRows = merge == 1 || merge == 2 || merge == 4;
        engine.mergeColumns = merge == 1 || merge == 3 || merge == 4;
        choices.mergeFrameVisible = true;
        // 3 enables the merge options and leaves bit 4 unset, so merged cells do not run on across
        // page breaks unless the caller asks for it.
        if (engine.props.mergeRule == 0)
            engine.props.mergeRule = 3;
        engine.mergeAcrossBreaks = engine.props.mergeRule & 4;
        choices.mergeOptionsEnabled = engine.props.mergeRule & 1;
        // A grid that merges cells leaves here, with the whole grid as its range and no selection
        // offered.
        return;
    }
    engine.mergeRows = false;
    engine.mergeColumns = false;
    engine.mergeAcrossBreaks = false;
    choices.mergeFrameVisible = false;
    choices.mergeOptionsEnabled = false;
    if (!engine.props.allowDialogue || !engine.grid)
        return;
    const PrintableGrid &grid = *engine.grid;
    const int rule = engine.props.selectionPrintRule;
    const bool severalRows = grid.row() != grid.rowSel();
    const bool severalCols = grid.col() != grid.colSel();
    // Bit 1 accepts a selection of several rows or columns, bit 2 needs several columns and bit 4
    // several rows. Rule 1 with rows 2 to 5 selected offers the choice but keeps the whole grid as
    // the range; rule 9 adds bit 8 and starts on the selection.
    const bool offered = ((rule & 1) && (severalRows || severalCols)) || ((rule & 2) && severalCols)
        || ((rule & 4) && severalRows);
    choices.selectionOffered = offered;
    if (offered && (rule & 8)) {
        choices.range = OptionChoices::Selection;
        engine.printSelection = true;
    }
}

} // namespace

void prepareOptions(GridPrinter &engine)
{
    // Stays up until the options are all in place; it goes down again before the window is told.
    engine.initialising = true;
    GridPrintProperties &props = engine.props;
    OptionChoices &choices = engine.choices;

    // The sheets: full size first, then scaled to one sheet across; the side-by-side
    // sections when the caller asked for them; or the sheets the caller asked for.
    choices.mode = OptionChoices::ScaleToFit;
    choices.sheetsWide = 1;
    choices.sheetsHigh = std::max(engine.pagesHigh, 1);
    // The requested counts follow the choices here and in the branch below, because title
    // placement, page totals and sheet positions are worked out from the requested ones.
    engine.requestedWide = choices.sheetsWide;
    engine.requestedHigh = choices.sheetsHigh;
    engine.sectionsMode = false;
    if (props.multiColumnPrint & 1) {
        choices.mode = OptionChoices::NUp;
        engine.sectionsMode = true;
    }
    // Comes after the sections test so that it can overrule it: sheet counts from the caller
    // switch the side-by-side sections off. Without the dialogue, setPages has no effect.
    if (props.setPages && props.allowDialogue) {
        choices.mode = OptionChoices::ScaleToFit;
        choices.sheetsWide = props.requestPagesWide;
        choices.sheetsHigh = props.requestPagesHigh;
        engine.requestedWide = props.requestPagesWide;
        engine.requestedHigh = props.requestPagesHigh;
        engine.sectionsMode = false;
        choices.nUpOffered = false;
    }

    // Must happen before applyMergeAndSelection, which would offer no selection at all for a rule
    // of 0.
    if (props.selectionPrintRule == 0)
        props.selectionPrintRule = 1;
    if (props.printerOrientation > 0)
        engine.printer().setOrientation(props.printerOrientation);
    if (props.printCopies < 1)
        props.printCopies = 1;
    if (props.marginUnits == 0)
        props.marginUnits = print::localeMeasureSystem() == 1 ? 5 : 6;

    // The margin properties are already twips; the caller's margins are given for portrait.
    const double given[] = {props.topMargin, props.bottomMargin, props.leftMargin, props.rightMargin};
    double sum = 0;
    for (const double margin : given)
        sum += margin;
    // Margins that are all zero mean the caller gave none. Otherwise only those above zero replace
    // the engine's: a top margin of 720 with three zeros changes the top and leaves the other
    // sides as they were.
    if (sum > 0) {
        if (props.topMargin > 0)
            engine.pageMargins.top = props.topMargin;
        if (props.bottomMargin > 0)
            engine.pageMargins.bottom = props.bottomMargin;
        if (props.leftMargin > 0)
            engine.pageMargins.left = props.leftMargin;
        if (props.rightMargin > 0)
            engine.pageMargins.right = props.rightMargin;
        engine.pageMargins.custom = true;
        engine.pageMargins.width = 1;
    } else {
        engine.pageMargins.custom = false;
    }
    // Called once orientation and margins are set, and before applyPageNumbering, which compares
    // pageMargins with printerPage to see whether a number fits outside the margins.
    engine.readPrinterPage();

    applyTitlePages(engine);
    applyEffects(engine);
    applyPageNumbering(engine);
    applyMergeAndSelection(engine);

    choices.pagesText.clear();
    choices.pagesBoxEnabled = false;
    // An empty list makes startNewPage accept every sheet.
    engine.pageList.clear();
    engine.initialising = false;
    if (engine.window)
        engine.window->optionsPrepared();
}

namespace {

void printTitle(GridPrinter &engine, int sheet, int sheetRow, int sheetCol)
{
    HeadingLayout &layout = engine.headingLayout;
    int part = 0;
    switch (layout.titlePlacement) {
    case 1: part = sheet == 1 ? 1 : 0; break;
    case 2: part = 1; break;
    case 3:
    case 4:
        part = titlePartOnColumn(layout.titleJustify, engine.requestedWide, sheetCol);
        // Placement 3 differs from 4 only here: rows of sheets below the first get no title.
        if (layout.titlePlacement == 3 && sheetRow > 1)
            part = 0;
        break;
    default: break;
    }
    // Leaves before the sub-headings as well, so they appear only on sheets that carry some part
    // of the title.
    if (part == 0)
        return;

    print::PageSurface &surface = engine.surface();
    // A scaled print shrinks its fonts with the page: the title keeps its size in points.
    engine.titleFont.size = 14;
    // Kept so that the font can be put back on both ways out, after the title and after the
    // sub-headings.
    const print::SurfaceFont saved = surface.font();
    surface.setFont(engine.titleFont);
    layout.titleJustify = 1;

    const QString &title = engine.props.reportTitle;
    QString text = title;
    const double usable = engine.usableWidth();
    const double rightEdge = printableWidth(engine) - rightMarginBand(engine);
    double x = gridAreaLeft(engine);
    if (part == 1) {
        // A title of 5000 in a usable width of 9000 starts at 2000; one as wide as the usable
        // width or wider starts at the left of the grid area.
        if (layout.titleWidth < usable)
            x = (usable - layout.titleWidth) / 2;
    } else if (part == 2) {
        text = titleFirstHalf(title);
        // The first half ends near the right edge and the second starts at the left of the next
        // sheet, so the title reads across when the two are laid side by side. The "XX" keeps two
        // letters' room free at the edge.
        x = rightEdge - surface.textWidth(text + QStringLiteral("XX"));
    } else {
        text = titleSecondHalf(title);
    }
    double y = gridAreaTop(engine);
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    if (!text.isEmpty())
        surface.printText(text);
    // An empty title draws nothing but still takes the height of one line, so the sub-headings
    // keep their distance from the top.
    y += surface.textHeight(text.isEmpty() ? QStringLiteral("X") : text);
    surface.setFont(saved);

    if (engine.props.subHeadings.isEmpty())
        return;
    surface.setFont(engine.subHeadFont);
    QString lines = engine.props.subHeadings;
    // Lines are split at carriage returns alone, so line feeds go first: "A\r\nB" gives "A" and
    // "B" with no stray character at the start of the second.
    lines.remove(QLatin1Char('\n'));
    for (const QString &line : lines.split(QLatin1Char('\r'))) {
        const double width = surface.textWidth(line);
        double lineX = gridAreaLeft(engine);
        if (layout.titleJustify == 2)
            lineX = rightEdge - surface.textWidth(line + QStringLiteral("XX"));
        else if (width < usable)
            lineX = (usable - width) / 2;
        surface.setCurrentX(lineX);
        surface.setCurrentY(y);
        surface.printText(line);
        y += surface.textHeight();
    }
    surface.setFont(saved);
}

void printPageNumber(GridPrinter &engine, int sheet, int sheetRow, int sheetCol)
{
    // Mode 1 leaves out just the sheet at row 1, column 1; the others in the first row are
    // numbered.
    const bool numbered = engine.numberingMode == 2 || (engine.numberingMode == 1 && (sheetRow > 1 || sheetCol > 1));
    if (!numbered)
        return;
    print::PageSurface &surface = engine.surface();
    // Two sheets wide and three high make a total of 6. In sections mode the total is the number
    // of sections high instead.
    const int total = engine.sectionsMode ? engine.props.requestSectionsHigh
                                          : engine.requestedWide * engine.requestedHigh;
    const QString text = pageNumberText(sheet, engine.pageOfPages, total);
    const bool bottom = engine.numberPlace >= 3;
    double y = 0;
    if (bottom) {
        // With a printable height of 15000, a line of 200, a bottom margin of 1000 and a strip of
        // 250, all unscaled, the number starts at 14800 in the band below the margin, or 750
        // higher, at 14050, inside it.
        y = downUnits(engine, engine.printerPage.height) - surface.textHeight(QStringLiteral("P"));
        if (!engine.belowBottomMargin)
            y -= downUnits(engine, engine.pageMargins.bottom - engine.printerPage.bottom);
    } else if (!engine.aboveTopMargin) {
        // Skipped for a number above the top margin, which keeps y at 0.
        y = gridAreaTop(engine);
    }
    double x = gridAreaLeft(engine);
    switch (engine.numberPlace) {
    case 0: // right
    case 5:
        x = printableWidth(engine) - rightMarginBand(engine) - surface.textWidth(text + QStringLiteral("XX"));
        break;
    case 1: // centre
    case 4: x = (engine.usableWidth() - surface.textWidth(text)) / 2; break;
    default: break;
    }
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    surface.printText(text);
    surface.setCurrentX(x + surface.textWidth(text));
}

} // namespace

bool startNewPage(GridPrinter &engine, int sheet)
{
    // Returns before anything is drawn or a page is begun, so a sheet left out of the list costs
    // no paper and does not count as progress.
    if (!engine.pageList.isEmpty() && !engine.pageList.contains(sheet))
        return false;

    const QString tag = QStringLiteral("in Function:StartNewPage");
    // An abort at any box of the sheet passes up and ends the run: nothing more is printed.
    engine.runStep(tag, true, [&] {
        engine.lastGridLineColour = -1;
        // The first sheet printed begins without newPage, whatever its number: with sheets 3 and 4
        // listed, the call comes first for sheet 4.
        if (engine.pageStarted)
            engine.printer().newPage();
        engine.pageStarted = true;
        ++engine.props.printProgress;
    });

    int sheetRow = 1;
    int sheetCol = 1;
    GridPrinter::sheetPosition(sheet, engine.requestedWide, sheetRow, sheetCol);

    engine.runStep(tag, true, [&] { printTitle(engine, sheet, sheetRow, sheetCol); });

    print::PageSurface &surface = engine.surface();
    surface.setBackColor(std::nullopt);
    const HeadingLayout &layout = engine.headingLayout;
    // The first row of sheets and the later ones set aside different heights. The merged columns
    // and the body both start from this one value, so they stay in line.
    const double gridTop = gridAreaTop(engine) + (sheetRow == 1 ? layout.firstPageHeight : layout.laterPageHeight);

    if (layout.headingsAboveSelection || (sheetRow > 1 && layout.repeatColumnHeadings)) {
        // Headings go below the space kept for the title on later sheets, not at gridTop, where
        // the body starts.
        const double headingTop = layout.laterTitleHeight + gridAreaTop(engine);
        engine.runStep(tag, true, [&] { printColumnHeadings(engine, sheetCol, headingTop, 0); });
    }
    // In sections the rows of a sheet are its sections', which draw their own merged boxes:
    // the full-sheet layout's rows at this place are printed on another sheet.
    if (engine.mergeColumns && !engine.sectionsMode && sheetRow <= engine.rowPages.size()
        && sheetCol <= engine.columnPages.size()) {
        // Sheet rows and columns count from 1 and the page lists from 0, hence the minus one; the
        // size tests above keep both lookups within their lists. The merged boxes must be found
        // for this sheet's span before they are printed.
        engine.runStep(tag, true, [&] {
            const PageSpan &rows = engine.rowPages.at(sheetRow - 1);
            const PageSpan &cols = engine.columnPages.at(sheetCol - 1);
            findMergedCols(engine, rows.first, rows.last, cols.first, cols.last);
            printMergedCols(engine, gridTop, 0);
        });
    }
    engine.runStep(tag, true, [&] { printPageNumber(engine, sheet, sheetRow, sheetCol); });

    // Done last, because the title, the headings and the page number may each have moved the
    // cursor.
    surface.setCurrentX(gridAreaLeft(engine));
    surface.setCurrentY(gridTop);
    engine.bodyTop = gridTop;
    return true;
}

} // namespace tavrin::printing
