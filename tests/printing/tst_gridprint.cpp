/*
 * Tests the grid print engine from measuring a grid to the sheets it puts out. A test builds a
 * TestGrid with sizes chosen to fall on or just over a sheet's edge and hands it to a GridPrinter.
 * Layout tests call setPage, measure and countPages in that order and compare the engine's public
 * fields. Whole runs go through setGridToPrint and printGridAPI, or printGRID with the options
 * window, and read the recorded jobs. The scripted messages and the recording print service are
 * made anew in setUp, and answers must be queued before the call that asks for them.
 */
#include "RecordingPrinter.h"
#include "ScriptedServices.h"
#include "TestCase.h"
#include "TestMain.h"

#include "printing/GridPrint.h"
#include "printing/frmprintManager.h"

#include "platform/print/PrinterPage.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QLocale>
#include <QPageSize>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::printing;

namespace {

// A grid whose sizes are given in twips straight away, so that a layout can be made to land
// exactly on a sheet's edge.
class TestGrid : public PrintableGrid
{
public:
    // Widths and heights as the grid reports them, without the padding the print adds. The lengths
    // of these two lists are also the grid's row and column counts, so a test that replaces a list
    // changes the grid's shape with it.
    QList<double> widths;
    QList<double> heights;
    // Row 0 is a heading row unless a test changes this. It is the row that later sheets repeat
    // when repeatColumnHeadings is on.
    int fixedRowCount = 1;
    int fixedColCount = 0;
    QHash<QPair<int, int>, QString> texts;
    int currentRow = 1;
    int currentCol = 0;
    int selRow = 1;
    int selCol = 0;
    bool redrawOn = true;
    // Ten points is what the expected sizes are worked from: a title held at three times gives 30,
    // and a page scaled to half gives about 5.
    print::SurfaceFont gridFont{QStringLiteral("Arial"), 10};

    TestGrid(int rowCount, double rowHeight, int colCount, double colWidth)
    {
        heights = QList<double>(rowCount, rowHeight);
        widths = QList<double>(colCount, colWidth);
        // Every cell gets its own text, such as R2C1 for row 2, column 1. A test can then tell
        // from a sheet's texts exactly which cells were drawn there.
        for (int row = 0; row < rowCount; ++row)
            for (int col = 0; col < colCount; ++col)
                texts[{row, col}] = QStringLiteral("R%1C%2").arg(row).arg(col);
    }

    int rows() const override { return int(heights.size()); }
    int cols() const override { return int(widths.size()); }
    int fixedRows() const override { return fixedRowCount; }
    int fixedCols() const override { return fixedColCount; }
    int row() const override { return currentRow; }
    int col() const override { return currentCol; }
    // Moving the current row also collapses the selection onto it. setRowSel must therefore come
    // after setRow: row 1 and then selection end 3 gives rows 1 to 3, while the other order leaves
    // row 1 alone. setCol and setColSel work the same way.
    void setRow(int row) override { currentRow = selRow = row; }
    void setCol(int col) override { currentCol = selCol = col; }
    int rowSel() const override { return selRow; }
    int colSel() const override { return selCol; }
    void setRowSel(int row) override { selRow = row; }
    void setColSel(int col) override { selCol = col; }
    // value() gives 0 for an index outside the list, so a column or row that does not exist reads
    // as one without size and does not stop the test.
    double colWidth(int col) const override { return widths.value(col); }
    double rowHeight(int row) const override { return heights.value(row); }
    QString textMatrix(int row, int col) const override { return texts.value({row, col}); }
    // The same code that FlexGridPrintable reports for a column with no alignment set, as
    // flexGridReadsInTwipsAndGridAlignments checks.
    int colAlignment(int) const override { return 9; }
    int fixedAlignment(int) const override { return 9; }
    int cellAlignment(int, int) const override { return 9; }
    bool wordWrap() const override { return false; }
    bool redraw() const override { return redrawOn; }
    void setRedraw(bool on) override { redrawOn = on; }
    print::SurfaceFont font() const override { return gridFont; }
    QColor backColor() const override { return Qt::white; }
    QColor backColorFixed() const override { return Qt::lightGray; }
    QColor foreColorFixed() const override { return Qt::black; }
    QColor gridColor() const override { return Qt::gray; }
    QColor gridColorFixed() const override { return Qt::gray; }
    // A default QColor is an invalid colour, not black, so the cell reports no colour of its own.
    QColor cellBackColor(int, int) const override { return {}; }
    QColor cellForeColor(int, int) const override { return {}; }
    bool cellFontBold(int, int) const override { return false; }
    bool cellFontItalic(int, int) const override { return false; }
    bool cellFontUnderline(int, int) const override { return false; }
    QImage cellPicture(int, int) const override { return {}; }
    int cellPictureAlignment(int, int) const override { return 0; }
    // No merging by default. The tests of merged boxes derive from this class and override
    // mergeCells and mergeCol together.
    int mergeCells() const override { return 0; }
    bool mergeRow(int) const override { return false; }
    bool mergeCol(int) const override { return false; }
    qint64 colData(int) const override { return 0; }
    qint64 rowData(int) const override { return 0; }
};

// An options window without a user. runModal returns at once, and a test does through onModal what
// the user would do while the window is open.
class TestWindow : public GridPrintWindow
{
public:
    bool shown = false;
    // Counts the calls, so that a test can check that a count was passed on to the window exactly
    // once.
    int countsShown = 0;
    std::function<void()> onModal;

    bool isShown() const override { return shown; }
    // shown is true just while the callback runs, so engine calls made from onModal find the
    // window open, and calls made after runModal returns find it closed.
    void runModal() override
    {
        shown = true;
        if (onModal)
            onModal();
        shown = false;
    }
    void showPageCount() override { ++countsShown; }
    void optionsPrepared() override {}
    void beginProgress(int) override {}
    void showProgress(int, int) override {}
    void endProgress() override {}
};

// A grid column of that printed width: the print adds a millimetre of padding to each.
constexpr double Padding = 56.7;
// Takes the padding off beforehand, so that the printed width comes out round: columnFor(1000) is
// 943.3, and the print's 56.7 brings it back to 1,000.
double columnFor(double printedWidth)
{
    return printedWidth - Padding;
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds, and
// QFETCH finds the columns by name and type. A column renamed in one place must be renamed in the
// other.
class GridPrintTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ScriptedMessages> messages;
    // Neither this service nor the messages are passed to an engine, yet the engine's jobs and
    // boxes turn up in them. Both have to exist before a test prints or asks anything.
    std::unique_ptr<test::RecordingPrintService> printers;
    // The boxes the options window asks in, for an engine a test runs without the window.
    GridPrintBoxes boxes;

protected:
    void setUp() override
    {
        messages = std::make_unique<test::ScriptedMessages>();
        printers = std::make_unique<test::RecordingPrintService>();
        // Margins given without a unit are read by the default locale. Fixing it to the U.S. makes
        // 0.1 come out as 144 twips on any machine, and tearDown puts the C locale back, also
        // after a test that set another one.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void tearDown() override
    {
        printers.reset();
        messages.reset();
        QLocale::setDefault(QLocale::c());
    }

    // A page of exactly that many twips (whole points) with no strips.
    static void setPage(GridPrinter &engine, double widthTwips, double heightTwips)
    {
        // A point is 20 twips, so 12,000 twips are 600 points. ExactMatch keeps Qt from swapping
        // the size for a standard paper close to it, which would move the edges the layouts are
        // built around.
        engine.printer().setPaperSize(
            QPageSize(QSizeF(widthTwips / 20, heightTwips / 20), QPageSize::Point, {}, QPageSize::ExactMatch));
        // Margins must be blank before the page is read, because readPrinterPage fills in margins
        // that were never set from the printer's own strips.
        engine.pageMargins = PageFrame{};
        engine.readPrinterPage();
    }

    // What a print run sets up before counting, done by hand so the counting alone is tested.
    static void measure(GridPrinter &engine, PrintableGrid &grid)
    {
        // The two measuring calls take no grid, so the engine's grid has to be set first. The
        // engine holds just a pointer, and the caller's grid must outlive its use.
        engine.grid = &grid;
        engine.totalWidth = engine.columnWidthSet();
        engine.totalHeight = engine.rowHeightSet();
    }

private Q_SLOTS:
    // With no option set the results are still 3072 and 32, and the options add their bits to
    // these. The first call gives 3072 + 4 + 1 = 3077 and 32 + 1 + 66 = 99. Without GridLines and
    // CellFontStyles the 66 is missing, which leaves 33.
    void printFlagsReplaceWhatTheCallerSet_data()
    {
        QTest::addColumn<int>("defSettings");
        QTest::addColumn<int>("titlePages");
        QTest::addColumn<int>("effects");
        QTest::addColumn<bool>("dialogue");
        QTest::newRow("report windows' first call") << 1631 << 3077 << 99 << true;
        QTest::newRow("report windows' second call") << 2127 << 3077 << 33 << true;
        // The report windows' masks by name: the bits no option names change nothing.
        using Option = GridPrintOption;
        const GridPrintOptions plain =
            Option::ShowOptionsWindow | Option::OfferEffects | Option::OfferTitleOptions | Option::TitleOnFirstPage;
        QTest::newRow("first call by name") << (plain | Option::GridLines | Option::CellFontStyles).toInt() << 3077
                                            << 99 << true;
        QTest::newRow("second call by name") << plain.toInt() << 3077 << 33 << true;
        QTest::newRow("all pages, headings by name")
            << (Option::TitleOnAllPages | Option::RepeatColumnHeadings | Option::OfferTitleOptions).toInt()
            << (1 + 8 + 512 + 3072) << 32 << false;
        QTest::newRow("nothing asked") << 0 << 3072 << 32 << false;
        QTest::newRow("all pages, headings, effects") << (4 | 8 | 128 | 256) << (1 + 8 + 512 + 3072) << 33 << false;
    }
    void printFlagsReplaceWhatTheCallerSet()
    {
        QFETCH(int, titlePages);
        QFETCH(int, effects);
        QFETCH(bool, dialogue);
        QFETCH(int, defSettings);
        TestGrid grid(3, 300, 2, 1000);
        GridPrinter engine;
        engine.grid = &grid;
        // Leftovers from an earlier run. None of these bits, nor the underline, may survive
        // applyPrintFlags, which has to replace the values and not add to them.
        engine.props.titlePages = 5120;
        engine.props.setEffects = 255;
        engine.props.pageNumbering = 7;
        engine.titleFont.underline = true;
        engine.applyPrintFlags(defSettings, QStringLiteral("T"), 0);
        QCOMPARE(engine.props.titlePages, titlePages + 0);
        QCOMPARE(engine.props.setEffects, effects + 0);
        QCOMPARE(engine.props.pageNumbering, 19);
        QCOMPARE(engine.props.allowDialogue, dialogue == true);
        QCOMPARE(engine.props.printCopies, 1);
        QCOMPARE(engine.titleFont.size, 10.0);
        QVERIFY(engine.titleFont.bold);
        QVERIFY(!engine.titleFont.underline);
    }

    // The value is a factor on a base size and is held between 1 and 3. The base is 10 points with
    // this grid and 8 without one, so 14 gives 3 × 8 = 24 or 3 × 10 = 30, 0.5 gives 1 × 10, and
    // 1.5 gives 1.5 × 8 = 12.
    void titleFontSizeIsLimitedToThreeTimes_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("withGrid");
        QTest::addColumn<double>("size");
        QTest::newRow("14 without a grid") << 14.0 << false << 24.0;
        QTest::newRow("14 with a 10-point grid") << 14.0 << true << 30.0;
        QTest::newRow("below one") << 0.5 << true << 10.0;
        QTest::newRow("within") << 1.5 << false << 12.0;
    }
    void titleFontSizeIsLimitedToThreeTimes()
    {
        QFETCH(bool, withGrid);
        QFETCH(double, size);
        QFETCH(double, value);
        TestGrid grid(2, 300, 1, 1000);
        GridPrinter engine;
        if (withGrid)
            engine.setGridToPrint(&grid);
        engine.setTitleFontSize(value);
        QCOMPARE(engine.titleFont.size, size + 0);
    }

    // An inch is 1,440 twips and a millimetre 56.7, so half an inch is 720 and ten millimetres are
    // 567. Unit 0 and a unit out of range both fall back to the locale, here inches: 0.1 gives
    // 144.
    void marginsAreKeptInTwips_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("twips");
        QTest::newRow("inches") << 5 << 0.5 << 720.0;
        QTest::newRow("millimetres") << 6 << 10.0 << 567.0;
        QTest::newRow("locale's, U.S.") << 0 << 0.1 << 144.0;
        QTest::newRow("out of range is the locale's") << 9 << 0.5 << 720.0;
    }
    void marginsAreKeptInTwips()
    {
        QFETCH(int, units);
        QFETCH(double, value);
        QFETCH(double, twips);
        GridPrinter engine;
        engine.props.marginUnits = units;
        engine.setLeftMargin(value);
        QCOMPARE(engine.props.leftMargin, twips + 0);
    }

    // The title passed in, Fee Report, does not become the report title. The run takes the global
    // company name with blanks after it.
    void printTitleIsTheCompanyNameAndBlanks()
    {
        shell::globalSettings().CompanyName = QStringLiteral("Abcd");
        TestGrid grid(3, 300, 2, 1000);
        GridPrinter engine;
        TestWindow window;
        engine.window = &window;
        setPage(engine, 12000, 16000);
        bool modal = false;
        // Cancels from inside the open window, as a user would. The modal flag shows that the
        // window really ran, since a run that skipped it would also leave no job.
        window.onModal = [&] {
            modal = true;
            engine.printCancelled = true;
        };
        engine.props.titlePages = 5120;
        engine.printGRID(grid, 1, QStringLiteral("Fee Report"), 1631);
        QVERIFY(modal);
        QCOMPARE(engine.props.reportTitle, QStringLiteral("Abcd    "));
        QCOMPARE(engine.props.titlePages, 3077);
        QCOMPARE(engine.props.setEffects, 99);
        QCOMPARE(engine.props.pageNumbering, 19);
        // printComplete says that the run is over, not that anything was printed: this run was
        // cancelled, has no job and still sets it.
        QVERIFY(engine.props.printComplete);
        QVERIFY(printers->jobs().isEmpty());
        // The grid is given back as the run found it.
        QVERIFY(grid.redrawOn);
        // The engine lets go of the grid at the end of the run, so it holds no pointer to a grid
        // that its caller may then destroy.
        QVERIFY(engine.grid == nullptr);
    }

    // Columns of 30 twips or less in this grid count as hidden and get no padding either, so the
    // total is 2 × 1,056.7 = 2,113.4. Hidden columns at the end are cut from the range, which
    // makes lastCol 2, while the hidden column 1 stays inside it with width 0.
    void hiddenColumnsTakeNoRoom()
    {
        TestGrid grid(2, 300, 5, 1000);
        grid.widths = {1000, 30, 1000, 15, 0};
        GridPrinter engine;
        setPage(engine, 12000, 16000);
        measure(engine, grid);
        QCOMPARE(engine.totalWidth, 2 * (1000 + Padding));
        QCOMPARE(engine.visibleColumns, 2);
        QCOMPARE(engine.gridColumnWidths.value(1), 0.0);
        engine.countPages(false);
        QCOMPARE(engine.lastCol, 2);
        QCOMPARE(engine.pagesWide, 1);
    }

    // Margins belong to the edges of the paper and turn with it. From portrait to landscape the
    // left margin becomes the top, the right the bottom, the bottom the left and the top the
    // right: 100, 200, 300, 400 turns into 300, 400, 200, 100. Going back to portrait is the exact
    // reverse.
    void marginsTurnWithThePaper_data()
    {
        QTest::addColumn<int>("givenFor");
        QTest::addColumn<int>("printed");
        QTest::addColumn<QList<double>>("expected"); // top, bottom, left, right
        const QList<double> asGiven{100, 200, 300, 400};
        QTest::newRow("portrait kept") << 1 << 1 << asGiven;
        QTest::newRow("portrait printed landscape") << 1 << 2 << QList<double>{300, 400, 200, 100};
        QTest::newRow("landscape printed portrait") << 2 << 1 << QList<double>{400, 300, 100, 200};
    }
    void marginsTurnWithThePaper()
    {
        QFETCH(int, givenFor);
        QFETCH(int, printed);
        QFETCH(QList<double>, expected);
        GridPrinter engine;
        engine.printer().setPaperSize(QPageSize(QSizeF(600, 800), QPageSize::Point, {}, QPageSize::ExactMatch));
        engine.printer().setOrientation(printed);
        engine.pageMargins = PageFrame{100, 200, 300, 400, 0, double(givenFor), true};
        engine.readPrinterPage();
        const PageFrame &margins = engine.pageMargins;
        QCOMPARE((QList<double>{margins.top, margins.bottom, margins.left, margins.right}), expected);
        // In a frame that holds margins, width is not a length but the orientation the margins
        // stand for. After the read it has to name the orientation printed.
        QCOMPARE(int(margins.width), printed);
        QVERIFY(margins.custom);
        // The paper is 600 by 800 points, which is 12,000 by 16,000 twips, and landscape swaps the
        // two.
        QCOMPARE(engine.printerPage.width, printed == 1 ? 12000.0 : 16000.0);

        // Margins the caller never set are the printer's own strips.
        engine.pageMargins = PageFrame{};
        engine.readPrinterPage();
        QCOMPARE(engine.pageMargins.top, engine.printerPage.top);
        QCOMPARE(engine.usableWidth(), engine.printerPage.width);
    }

    // A number inside the margin takes a strip from the sheet at its own end. A number outside the
    // margin, or no numbering at all, takes nothing.
    void pageNumbersTakeABandUnlessOutsideTheMargin_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("place");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<bool>("top");
        QTest::addColumn<bool>("bottom");
        QTest::newRow("top right") << 1 << 0 << false << true << false;
        QTest::newRow("top left above the margin") << 2 << 2 << true << false << false;
        QTest::newRow("bottom centre") << 2 << 4 << false << false << true;
        QTest::newRow("bottom right below the margin") << 1 << 5 << true << false << false;
        QTest::newRow("no numbers") << 0 << 0 << false << false << false;
    }
    void pageNumbersTakeABandUnlessOutsideTheMargin()
    {
        QFETCH(int, mode);
        QFETCH(int, place);
        QFETCH(bool, outside);
        QFETCH(bool, top);
        QFETCH(bool, bottom);
        TestGrid grid(30, 300, 2, 1000);
        GridPrinter engine;
        setPage(engine, 12000, 3000);
        engine.numberingMode = mode;
        engine.numberPlace = place;
        // Places 0 to 2 are at the head of the sheet and 3 to 5 at its foot, so at most one of the
        // two flags is set for a row.
        engine.aboveTopMargin = outside && place <= 2;
        engine.belowBottomMargin = outside && place >= 3;
        measure(engine, grid);
        engine.countPages(false);
        // The expected band is one line of text and the padding. It is measured after the count,
        // in whatever font the engine's surface then holds, so a change to the font that counting
        // leaves behind also changes this number.
        const double band = engine.surface().textHeight(QStringLiteral("P")) + Padding;
        QCOMPARE(engine.topNumberBand, top ? band : 0.0);
        QCOMPARE(engine.bottomNumberBand, bottom ? band : 0.0);
        // A top band is room above the first rows; a bottom one shortens every sheet.
        QCOMPARE(engine.headingLayout.firstPageHeight, top ? band : 0.0);
        QCOMPARE(engine.usableHeight(), 3000 - (bottom ? band : 0.0));
    }

    // Placement 1 puts the title on the first sheet alone, while 2 and 4 make later sheets keep
    // room for it as well. Repeated column headings are added to later sheets separately from the
    // title.
    void headingsAreMeasuredForTheTitleAndRepeatedRows_data()
    {
        QTest::addColumn<int>("placement");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("laterHasTitle");
        QTest::newRow("first page only") << 1 << false << false;
        QTest::newRow("all pages, headings repeated") << 2 << true << true;
        QTest::newRow("each row of sheets") << 4 << false << true;
    }
    void headingsAreMeasuredForTheTitleAndRepeatedRows()
    {
        QFETCH(int, placement);
        QFETCH(bool, repeat);
        QFETCH(bool, laterHasTitle);
        TestGrid grid(30, 300, 2, 1000);
        // The heading row gets a height of its own, so that 450 in a result can come from the
        // repeated heading and not from an ordinary row of 300.
        grid.heights[0] = 450;
        GridPrinter engine;
        setPage(engine, 12000, 16000);
        engine.props.reportTitle = QStringLiteral("Fee Collection");
        engine.titleFont = print::SurfaceFont{QStringLiteral("Arial"), 14, true};
        engine.headingLayout.titlePlacement = placement;
        engine.headingLayout.repeatColumnHeadings = repeat;
        measure(engine, grid);
        engine.countPages(false);

        // The expected heights come from a separate surface, not from the engine's own. The title
        // takes one and a half lines of its font, and one line of the sub-heading font is added
        // although the test sets no sub-headings.
        print::RecordingSurface ruler;
        ruler.setFont(engine.titleFont);
        const double title = 1.5 * ruler.textHeight(QStringLiteral("X"));
        const double titleWidth = ruler.textWidth(QStringLiteral("Fee Collection"));
        ruler.setFont(print::SurfaceFont{QStringLiteral("Times New Roman"), 12, true});
        const double subHeadings = ruler.textHeight(QString());
        const HeadingLayout &layout = engine.headingLayout;
        // The first sheet's height leaves the column headings out even when they repeat, because
        // row 0 is printed there as the first of the ordinary rows. Adding 450 here would count it
        // twice.
        QCOMPARE(layout.firstPageHeight, title + subHeadings);
        QCOMPARE(layout.titleWidth, titleWidth);
        QCOMPARE(layout.columnHeadingHeight, repeat ? 450.0 : 0.0);
        QCOMPARE(layout.laterPageHeight, (laterHasTitle ? title + subHeadings : 0.0) + (repeat ? 450.0 : 0.0));
        QCOMPARE(layout.laterTitleHeight, laterHasTitle ? title + subHeadings : 0.0);
    }

    void aSelectionCountsItsOwnRowsAndColumns()
    {
        // Rows 5 to 9 of columns 2 to 3, with the row captions of column 0 brought along
        // because the selection starts right of them.
        TestGrid grid(30, 300, 5, columnFor(1000));
        grid.heights[7] = 600;
        grid.widths[0] = columnFor(500);
        grid.fixedColCount = 1;
        // The current cell is the bottom right one and the selection's other end the top left, as
        // after dragging upwards. The engine has to put the ends in order to get rows 5 to 9 and
        // not 9 to 5.
        grid.currentRow = 9;
        grid.currentCol = 3;
        grid.selRow = 5;
        grid.selCol = 2;
        GridPrinter engine;
        setPage(engine, 12000, 16000);
        measure(engine, grid);
        // Stores the selection that the count then narrows to. It must come before countPages,
        // which works from the saved rows and columns.
        engine.saveGridSelection();
        engine.printSelection = true;
        engine.repeatRowCaptions = true;
        engine.countPages(false);
        QCOMPARE(engine.firstRow, 5);
        QCOMPARE(engine.lastRow, 9);
        QCOMPARE(engine.firstCol, 2);
        QCOMPARE(engine.lastCol, 3);
        // measure had summed the whole grid; the count replaces that with the selection alone:
        // rows 5, 6, 8 and 9 at 300 and row 7 at 600 make 1,800. The captions' 500 is kept apart
        // in firstCaptionsWidth and is not part of the total width of 2,000.
        QCOMPARE(engine.totalHeight, 4 * 300 + 600.0);
        QCOMPARE(engine.tallestRow, 600.0);
        QCOMPARE(engine.visibleRows, 5);
        QCOMPARE(engine.totalWidth, 2000.0);
        QCOMPARE(engine.firstCaptionsWidth, 500.0);
        QCOMPARE(engine.rowPages.size(), 1);
        QCOMPARE(engine.rowPages[0].extent, 1800.0 + engine.headingLayout.firstPageHeight);
    }

    // Three columns of 1,000 fill the 3,000 twips exactly and stay together, so the second sheet
    // starts at column 3. With the third at 1,001 they come to 3,001, and column 2 moves on to the
    // second sheet. Both layouts need two sheets, so only the split tells them apart.
    void columnsEndingOnTheEdgeStay_data()
    {
        QTest::addColumn<double>("lastPrinted");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<int>("secondFirst");
        QTest::newRow("exactly on the edge") << 1000.0 << 2 << 3;
        QTest::newRow("one twip over") << 1001.0 << 2 << 2;
    }
    void columnsEndingOnTheEdgeStay()
    {
        QFETCH(int, sheets);
        QFETCH(int, secondFirst);
        // Four columns on a 3,000-twip page: 1,000 + 1,000 + last, then 1,000 more.
        QFETCH(double, lastPrinted);
        TestGrid grid(2, 300, 4, columnFor(1000));
        // The widths carry fractions, such as 943.3 + 56.7, so their sum can miss 3,000 by a
        // rounding error. The layout still has to take the column as fitting.
        grid.widths[2] = columnFor(lastPrinted);
        GridPrinter engine;
        setPage(engine, 3000, 16000);
        measure(engine, grid);
        engine.countPages(false);
        QCOMPARE(engine.pagesWide, sheets + 0);
        QCOMPARE(engine.columnPages[1].first, secondFirst + 0);
        // The spans must join without a gap or an overlap and reach the last column, otherwise a
        // column would be lost or printed twice.
        QCOMPARE(engine.columnPages[0].last, engine.columnPages[1].first - 1);
        QCOMPARE(engine.columnPages.last().last, 3);
    }

    void repeatedCaptionsTakeRoomOnLaterSheets()
    {
        // 600-twip captions and 1,200-twip columns on 3,000 twips: 600 + 2 × 1,200 first, then
        // the captions again with two more columns each time.
        TestGrid grid(2, 300, 7, columnFor(1200));
        grid.widths[0] = columnFor(600);
        grid.fixedColCount = 1;
        GridPrinter engine;
        setPage(engine, 3000, 16000);
        engine.repeatRowCaptions = true;
        measure(engine, grid);
        engine.countPages(false);
        QCOMPARE(engine.rowCaptionsWidth, 600.0);
        QCOMPARE(engine.pagesWide, 3);
        // The sheets hold columns 0 to 2, 3 to 4 and 5 to 6. A later sheet's extent includes the
        // captions it repeats, 600 + 2 × 1,200 = 3,000, although column 0 is not in its span.
        QCOMPARE(engine.columnPages[0].last, 2);
        QCOMPARE(engine.columnPages[1].first, 3);
        QCOMPARE(engine.columnPages[1].last, 4);
        QCOMPARE(engine.columnPages[1].extent, 3000.0);
    }

    void rowsDownLeaveRoomForRepeatedHeadings()
    {
        // 3,000 twips down: ten 300-twip rows fill the first sheet exactly; later sheets repeat
        // the heading row and take nine.
        TestGrid grid(21, 300, 2, 1000);
        GridPrinter engine;
        setPage(engine, 12000, 3000);
        engine.headingLayout.repeatColumnHeadings = true;
        measure(engine, grid);
        engine.countPages(false);
        QCOMPARE(engine.headingLayout.laterPageHeight, 300.0);
        QCOMPARE(engine.pagesHigh, 3);
        // Rows 0 to 9 come first, then 10 to 18 and then 19 and 20. Nine rows of 300 and the
        // repeated heading of 300 fill the middle sheet to its edge.
        QCOMPARE(engine.rowPages[0].last, 9);
        QCOMPARE(engine.rowPages[1].first, 10);
        QCOMPARE(engine.rowPages[1].last, 18);
        QCOMPARE(engine.rowPages[2].last, 20);
    }

    // Row 3 needs 2,900 twips and the repeated heading 300, together more than the sheet's 3,000,
    // though the row fits by itself. It gets a sheet to itself between rows 0 to 2 and rows 4 to
    // 5, and the layout is not refused.
    void aRowTooTallWithTheHeadingsGoesAlone()
    {
        TestGrid grid(6, 300, 2, 1000);
        grid.heights[3] = 2900;
        GridPrinter engine;
        setPage(engine, 12000, 3000);
        engine.headingLayout.repeatColumnHeadings = true;
        measure(engine, grid);
        engine.countPages(false);
        QCOMPARE(engine.rowPages.size(), 3);
        QCOMPARE(engine.rowPages[1].first, 3);
        QCOMPARE(engine.rowPages[1].last, 3);
        QCOMPARE(engine.rowPages[2].first, 4);
    }

    // A section is 3,000 twips and the gap beside it 373, so 11,000 / 3,373 gives three across. A
    // hundred rows make ten sections of ten, which need four sheets. Fifteen rows make two
    // sections, so the count across drops to two and does not stay at the three that would fit.
    void narrowGridsGoSideBySide_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("sectionsWide");
        QTest::addColumn<int>("sheets");
        QTest::newRow("three sections over four sheets") << 100 << 3 << 4;
        QTest::newRow("two sections on one sheet") << 15 << 2 << 1;
    }
    void narrowGridsGoSideBySide()
    {
        QFETCH(int, sectionsWide);
        QFETCH(int, sheets);
        // 11,000 twips across for a 3,000-twip grid: whole part of 11,000 / 3,373.
        QFETCH(int, rows);
        TestGrid grid(rows, 300, 2, columnFor(1500));
        GridPrinter engine;
        setPage(engine, 11000, 3000);
        measure(engine, grid);
        QCOMPARE(engine.totalWidth, 3000.0);
        engine.countPages(false);
        QCOMPARE(engine.props.requestSectionsWide, sectionsWide + 0);
        QCOMPARE(engine.props.requestSectionsHigh, sheets + 0);
        QCOMPARE(engine.sectionRows[0][0].first, 0);
        QCOMPARE(engine.sectionRows[0][0].last, 9);
        QCOMPARE(engine.sectionRows[0][1].first, 10);
        int lastPrinted = -1;
        // Places on the last sheet that got no rows are kept as spans whose last row is below
        // their first. They must be skipped here, or the last row found would be that of an empty
        // span.
        for (const PageSpan &section : engine.sectionRows.last())
            if (section.last >= section.first)
                lastPrinted = section.last;
        QCOMPARE(lastPrinted, rows - 1);
        if (rows == 100) {
            QCOMPARE(engine.sectionRows[1][0].first, 30);
            QCOMPARE(engine.sectionRows[3][0].first, 90);
            QCOMPARE(engine.sectionRows[3][0].last, 99);
            QVERIFY(engine.sectionRows[3][1].last < engine.sectionRows[3][1].first);
        }
    }

    // Sheets, rows and columns are counted from 1. Sheet 4 with three across is row (4 - 1) / 3 +
    // 1 = 2 and column (4 - 1) % 3 + 1 = 1; sheet 6 with two across is row 3, column 2.
    void sheetsRunAcrossThenDown_data()
    {
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("wide");
        QTest::addColumn<int>("expectedRow");
        QTest::addColumn<int>("expectedCol");
        QTest::newRow("4 of 3 across") << 4 << 3 << 2 << 1;
        QTest::newRow("3 of 3 across") << 3 << 3 << 1 << 3;
        QTest::newRow("3 of 2 across") << 3 << 2 << 2 << 1;
        QTest::newRow("6 of 2 across") << 6 << 2 << 3 << 2;
        QTest::newRow("one across") << 5 << 1 << 5 << 1;
    }
    void sheetsRunAcrossThenDown()
    {
        QFETCH(int, sheet);
        QFETCH(int, wide);
        QFETCH(int, expectedRow);
        QFETCH(int, expectedCol);
        // Zero is not a valid position, so a result that sheetPosition failed to write would show
        // up in the comparison.
        int row = 0;
        int col = 0;
        GridPrinter::sheetPosition(sheet, wide, row, col);
        QCOMPARE(row, expectedRow);
        QCOMPARE(col, expectedCol);
    }

    // Each fault goes beyond a page of 5,000 by 3,000 twips in one way: a row of 3,100, a column
    // of 5,000 that its padding takes to 5,056.7, or a title block of 3,100.
    void failingLayoutsSayWhyWhileTheWindowShows_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<int>("lineCount");
        QTest::newRow("row") << "row"
                             << "Invalid Grid Row Height"
                             << "This report includes one, or more, row higher" << 3;
        QTest::newRow("column") << "column"
                                << "Invalid Grid Column Width"
                                << "This report includes one, or more, column wider" << 4;
        QTest::newRow("title") << "title"
                               << "Invalid Title Length"
                               << "This report includes a title and sub-title longer" << 4;
    }
    void failingLayoutsSayWhyWhileTheWindowShows()
    {
        QFETCH(QString, title);
        QFETCH(int, lineCount);
        QFETCH(QString, firstLine);
        QFETCH(QString, fault);
        TestGrid grid(4, 300, 3, 1000);
        GridPrinter engine;
        TestWindow window;
        engine.window = &window;
        engine.prompts = &boxes;
        setPage(engine, 5000, 3000);
        if (fault == QLatin1String("row"))
            grid.heights[2] = 3100;
        if (fault == QLatin1String("column"))
            grid.widths[1] = 5000;
        // The row and column faults go into the grid before it is measured. The title's height is
        // set afterwards and checkLayoutFits is called directly, because countPages would measure
        // the headings again and overwrite it.
        measure(engine, grid);
        if (fault == QLatin1String("title"))
            engine.headingLayout.firstPageHeight = 3100;

        window.shown = true;
        QVERIFY(!engine.checkLayoutFits());
        QCOMPARE(messages->shown().size(), 1);
        const test::ShownMessage shown = messages->shown().first();
        QCOMPARE(shown.title, title);
        QCOMPARE(shown.icon(), int(ui::MsgCritical));
        const QStringList lines = shown.text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), lineCount);
        QCOMPARE(lines.first(), firstLine);

        // Hidden, the same layout fails without a word.
        messages->clear();
        window.shown = false;
        QVERIFY(!engine.checkLayoutFits());
        QVERIFY(messages->shown().isEmpty());
    }

    // Yes gives up the repetition, and the layout then passes. No leaves the setting and the
    // measured sizes as they were, and the check fails.
    void repeatQuestionsTakeYesAndNo_data()
    {
        QTest::addColumn<bool>("captions");
        QTest::addColumn<bool>("yes");
        QTest::newRow("headings, yes") << false << true;
        QTest::newRow("headings, no") << false << false;
        QTest::newRow("captions, yes") << true << true;
        QTest::newRow("captions, no") << true << false;
    }
    void repeatQuestionsTakeYesAndNo()
    {
        QFETCH(bool, captions);
        QFETCH(bool, yes);
        TestGrid grid(4, 300, 3, 1000);
        GridPrinter engine;
        TestWindow window;
        engine.window = &window;
        engine.prompts = &boxes;
        window.shown = true;
        setPage(engine, 5000, 3000);
        measure(engine, grid);
        // Either the captions are 5,100 wide on a page of 5,000, or later sheets need 3,100 for
        // their headings on a page of 3,000. In the second case the first page's 500 still fits,
        // so dropping the repetition is enough to save the layout.
        if (captions) {
            engine.repeatRowCaptions = true;
            engine.lastFixedCol = 0;
            engine.rowCaptionsWidth = 5100;
        } else {
            engine.headingLayout.repeatColumnHeadings = true;
            engine.headingLayout.firstPageHeight = 500;
            engine.headingLayout.laterPageHeight = 3100;
        }
        // The answer has to be queued before the check, since the box is asked and answered within
        // that call.
        messages->answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);
        QCOMPARE(engine.checkLayoutFits(), yes);
        QCOMPARE(messages->shown().size(), 1);
        QCOMPARE(messages->shown().first().title,
                 captions ? QStringLiteral("Unable to Repeat Row Captions")
                          : QStringLiteral("Unable to Repeat Page Headings"));
        QCOMPARE(messages->shown().first().buttons(), int(ui::MsgYesNo));
        QCOMPARE(messages->shown().first().text.split(QLatin1Char('\n')).last(), QStringLiteral("repeat setting?"));
        if (captions) {
            QCOMPARE(engine.repeatRowCaptions, !yes);
            QCOMPARE(engine.rowCaptionsWidth, yes ? 0.0 : 5100.0);
        } else {
            QCOMPARE(engine.headingLayout.repeatColumnHeadings, !yes);
            QCOMPARE(engine.headingLayout.laterPageHeight, yes ? 500.0 : 3100.0);
        }
    }

    void aLayoutThatDoesNotFitCountsNoSheetsBeforeTheWindowShows()
    {
        TestGrid grid(4, 300, 3, 1000);
        grid.widths[1] = 9000;
        GridPrinter engine;
        TestWindow window;
        engine.window = &window;
        setPage(engine, 5000, 3000);
        measure(engine, grid);
        // Values from an earlier count, so that the zeros below must have been written by this
        // one.
        engine.pagesWide = engine.pagesHigh = 4;
        // With true the count is made for the options window: the layout that does not fit is
        // reported as no sheets and the window is told once, but the run is not cancelled, so the
        // user can still change the settings.
        engine.countPages(true);
        QCOMPARE(engine.pagesWide, 0);
        QCOMPARE(engine.pagesHigh, 0);
        QCOMPARE(window.countsShown, 1);
        QVERIFY(messages->shown().isEmpty());
        QVERIFY(!engine.printCancelled);

        // Counting for a print without the window cancels it instead.
        engine.countPages(false);
        QVERIFY(engine.printCancelled);
    }

    // The count writes its result over the requested numbers, so the two requests of 5 come back
    // as the sheets needed. Four columns of 1,500 on 3,000 twips give two across, and 25 rows of
    // 300 need at least three down.
    void countingAloneGivesTheSheetsAsARequest()
    {
        TestGrid grid(25, 300, 4, columnFor(1500));
        GridPrinter engine;
        setPage(engine, 3000, 3000);
        engine.setGridToPrint(&grid);
        engine.setRequestPagesWide(5);
        engine.setRequestPagesHigh(5);
        engine.setSetPages(true);
        engine.props.printProgress = 4;
        engine.countGridPages();
        QCOMPARE(engine.props.requestPagesWide, 2);
        QCOMPARE(engine.props.requestPagesHigh, engine.pagesHigh);
        QVERIFY(engine.pagesHigh >= 3);
        // setPages was on before the count and is off after it. The numbers left in the requests
        // are then a result to read and do not by themselves ask for a scaled print.
        QVERIFY(!engine.props.setPages);
        QCOMPARE(engine.props.printProgress, 0);
        QVERIFY(printers->jobs().isEmpty());

        // A layout that cannot be printed counts as no sheets.
        grid.widths[1] = 9000;
        engine.countGridPages();
        QCOMPARE(engine.props.requestPagesWide, 0);
        QCOMPARE(engine.props.requestPagesHigh, 0);
    }

    // System 1 is inches with a margin step of a tenth of an inch, 144 twips. System 0 is metric
    // with a step of one millimetre, 56.7 twips.
    void measurementSystemSetsTheMarginStep_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("system");
        QTest::addColumn<double>("step");
        QTest::newRow("U.S.") << QLocale(QLocale::English, QLocale::UnitedStates) << 1 << 144.0;
        QTest::newRow("India") << QLocale(QLocale::English, QLocale::India) << 0 << 56.7;
        QTest::newRow("Germany") << QLocale(QLocale::German, QLocale::Germany) << 0 << 56.7;
    }
    void measurementSystemSetsTheMarginStep()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, system);
        QFETCH(double, step);
        QLocale::setDefault(locale);
        GridPrinter engine;
        QCOMPARE(engine.getMeasurementSystem(), system);
        QCOMPARE(engine.marginStep, step);
        QCOMPARE(print::localeMeasureSystem(), system);
        // Margins given without a unit follow the locale: 0.1 is an inch or a millimetre.
        engine.setRightMargin(0.1);
        // 0.1 × 1,440 is 144 in inches, and 0.1 × 56.7 is 5.67 in millimetres.
        QCOMPARE(engine.props.rightMargin, system == 1 ? 144.0 : 5.67);
    }

    // The direction that must shrink more decides the size. Ten points on a page twice as wide
    // read as 5, and four times as high as 2.5. The lower bounds leave room for a result somewhat
    // smaller than the plain division gives.
    void fontFactorIsTheSizeAReaderSees_data()
    {
        QTest::addColumn<double>("across");
        QTest::addColumn<double>("down");
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        QTest::newRow("the page as it is") << 1.0 << 1.0 << 10.0 << 10.0;
        QTest::newRow("twice as wide") << 2.0 << 1.0 << 4.5 << 5.0;
        QTest::newRow("four times as high") << 1.0 << 4.0 << 2.2 << 2.5;
        QTest::newRow("ten times both") << 10.0 << 10.0 << 0.9 << 1.0;
    }
    void fontFactorIsTheSizeAReaderSees()
    {
        QFETCH(double, across);
        QFETCH(double, down);
        QFETCH(double, lowest);
        QFETCH(double, highest);
        GridPrinter engine;
        setPage(engine, 12000, 16000);
        const double size = engine.calcFontFactor2(12000 * across, 16000 * down,
                                                   print::SurfaceFont{QStringLiteral("Arial"), 10});
        QVERIFY2(size >= lowest && size <= highest, qPrintable(QString::number(size)));
        // Steps are whole tenths.
        QCOMPARE(std::round(size * 10) / 10, size);
        // The page must be back in twips after the trial, or whatever is laid out next would be
        // measured in the wrong unit.
        QVERIFY(engine.printer().isTwipsScale());
    }

    // Eight columns of 1,500 and forty rows of 300 are 12,000 twips each way on a page of 6,000,
    // so full size takes two sheets by two.
    void scalingToOneSheetCountsAgainInTheScale()
    {
        // Twice the page's width and height of rows: scaled to one sheet, everything fits.
        TestGrid grid(40, 300, 8, columnFor(1500));
        GridPrinter engine;
        setPage(engine, 6000, 6000);
        measure(engine, grid);
        engine.countPages(false);
        QCOMPARE(engine.pagesWide, 2);
        QCOMPARE(engine.pagesHigh, 2);
        engine.requestedWide = 1;
        engine.requestedHigh = 1;
        // Works from the totals of the count before it and the two requested numbers, then counts
        // the pages again in the new scale. The scale comes out a little above 12,000, so the
        // ten-point text ends just under 10 × 6,000 / 12,000 = 5 points, which still counts as
        // readable.
        const double size = engine.calcScaleFactor(true);
        QVERIFY(!engine.printer().isTwipsScale());
        QVERIFY(engine.printer().scaleWidth() > 12000);
        QVERIFY(engine.printer().scaleHeight() > 12000);
        QCOMPARE(engine.pagesWide, 1);
        QCOMPARE(engine.pagesHigh, 1);
        QVERIFY(size < 5 && size > 3);
        QVERIFY(engine.scaledTextReadable());
    }

    // Ten rows of 300 fit the height of 6,000 and only the width is twice too large. With
    // proportionalCompression the height takes the same factor as the width, so the text keeps its
    // shape.
    void proportionalCompressionScalesBothWays()
    {
        TestGrid grid(10, 300, 8, columnFor(1500));
        GridPrinter engine;
        setPage(engine, 6000, 6000);
        engine.props.proportionalCompression = true;
        measure(engine, grid);
        engine.countPages(false);
        engine.requestedWide = 1;
        engine.requestedHigh = 1;
        engine.calcScaleFactor(true);
        const double across = engine.printer().scaleWidth() / 6000;
        const double down = engine.printer().scaleHeight() / 6000;
        QVERIFY(across > 1.9);
        QCOMPARE(down, across);
    }

    // 2,000 rows of 300 are 600,000 twips for a sheet of 6,000, a hundredth of full size, which
    // takes ten-point text to about a tenth of a point. The run ends without a job or a box.
    void unreadableScaleCancelsSilentlyWithoutTheWindow()
    {
        TestGrid grid(2000, 300, 40, columnFor(1500));
        GridPrinter engine;
        setPage(engine, 6000, 6000);
        engine.setGridToPrint(&grid);
        engine.setRequestPagesWide(1);
        engine.setRequestPagesHigh(1);
        // setSetPages(true) takes effect only when the requested sheets are above zero, so the
        // requests must be set first. requestsAndCopiesAreKeptSane shows it refused after a
        // request of -3.
        engine.setSetPages(true);
        QVERIFY(engine.props.setPages);
        engine.printGridAPI();
        QVERIFY(engine.props.printComplete);
        QVERIFY(!engine.props.setPages);
        QVERIFY(printers->jobs().isEmpty());
        QVERIFY(messages->shown().isEmpty());
    }

    void scaledLayoutPrintsEverySheetItNeeds()
    {
        // Scaled to one sheet across and two down. The scale allows for rows cut at the sheet
        // break but not for the page numbers at the foot of each sheet: the scaled layout needs
        // a third sheet, and the last row, where a report keeps its totals, is on it.
        TestGrid grid(61, 300, 3, columnFor(2000));
        GridPrinter engine;
        setPage(engine, 12000, 8000);
        engine.setGridToPrint(&grid);
        engine.props.titlePages = 1 + 1024 + 2048;
        // With these bits the numbers go to the foot of the sheet, which the check of
        // bottomNumberBand confirms. Without that band the third sheet this test is about would
        // not be called for.
        engine.props.pageNumbering = 1 + 2 + 128;
        engine.setRequestPagesWide(1);
        engine.setRequestPagesHigh(2);
        engine.setSetPages(true);
        engine.printGridAPI();
        QVERIFY(engine.props.printComplete);
        QVERIFY(engine.bottomNumberBand > 0);
        QCOMPARE(printers->jobs().size(), 1);
        const auto &job = printers->jobs().first();
        QVERIFY(job->ended);
        QCOMPARE(engine.pagesHigh, 3);
        QCOMPARE(job->pageCount(), 3);
        // R60C2 is the last cell of the 61 rows. It must be on sheet 3 and absent from sheet 2, so
        // the row is neither lost nor printed twice.
        QVERIFY(job->texts(3).contains(QStringLiteral("R60C2")));
        QVERIFY(!job->texts(2).contains(QStringLiteral("R60C2")));
    }

    void fullSizeRunPutsEachSpanOnItsSheet()
    {
        // Two sheets across and several down: each sheet gets the rows of its row of sheets
        // and the columns of its column of sheets, across first, then down.
        TestGrid grid(25, 300, 4, columnFor(1500));
        GridPrinter engine;
        setPage(engine, 3000, 3000);
        engine.setGridToPrint(&grid);
        engine.printGridAPI();
        QVERIFY(engine.props.printComplete);
        QCOMPARE(engine.pagesWide, 2);
        QVERIFY(engine.pagesHigh >= 3);
        QCOMPARE(printers->jobs().size(), 1);
        const auto &job = printers->jobs().first();
        QVERIFY(job->ended);
        QCOMPARE(job->pageCount(), engine.pagesWide * engine.pagesHigh);
        auto cell = [](int row, int col) { return QStringLiteral("R%1C%2").arg(row).arg(col); };
        for (int sheet = 1; sheet <= job->pageCount(); ++sheet) {
            // With two sheets across, sheets 1 and 2 are in row 1 and sheets 3 and 4 in row 2, odd
            // sheets on the left and even ones on the right.
            const int sheetRow = (sheet + 1) / 2;
            const int sheetCol = (sheet - 1) % 2 + 1;
            const PageSpan rows = engine.rowPages[sheetRow - 1];
            const PageSpan cols = engine.columnPages[sheetCol - 1];
            const QStringList texts = job->texts(sheet);
            QVERIFY2(texts.contains(cell(rows.first, cols.first)), qPrintable(QString::number(sheet)));
            QVERIFY2(texts.contains(cell(rows.last, cols.last)), qPrintable(QString::number(sheet)));
            // The index of the other column of sheets, counted from 0: for the left sheet 2 - 1 =
            // 1, for the right one 2 - 2 = 0. Its first column must not appear on this sheet.
            const PageSpan otherCols = engine.columnPages[2 - sheetCol];
            QVERIFY(!texts.contains(cell(rows.first, otherCols.first)));
            // The row just above the span belongs to the sheet before it. The first row of sheets
            // starts at row 0 and has none to look for.
            if (sheetRow > 1)
                QVERIFY(!texts.contains(cell(rows.first - 1, cols.first)));
        }
        QVERIFY(grid.redrawOn);
    }

    void sideBySideRunPrintsSectionsOneGapApart()
    {
        TestGrid grid(70, 300, 2, columnFor(1500));
        GridPrinter engine;
        setPage(engine, 11000, 3000);
        engine.setGridToPrint(&grid);
        engine.props.multiColumnPrint = 1;
        engine.printGridAPI();
        QVERIFY(engine.props.printComplete);
        QVERIFY(engine.sectionsMode);
        QCOMPARE(engine.props.requestSectionsWide, 3);
        QCOMPARE(printers->jobs().size(), 1);
        const auto &job = printers->jobs().first();
        QCOMPARE(job->pageCount(), engine.props.requestSectionsHigh);
        const PageSpan first = engine.sectionRows[0][0];
        const PageSpan second = engine.sectionRows[0][1];
        // Gives the place where a text was drawn on the first sheet, or -1, -1 when it was not
        // drawn there. The check below must reject that value before distances are compared.
        auto textAt = [&](const QString &text) {
            for (const auto &call : job->pages.first()->calls(print::RecordingSurface::Call::Text))
                if (call.text == text)
                    return call.rect.topLeft();
            return QPointF(-1, -1);
        };
        // Uses the second row of each section, because the first section starts with the grid's
        // heading row. Rows at the same depth must be level and lie one section and one gap apart,
        // 3,000 + 373 twips.
        const QPointF top = textAt(QStringLiteral("R%1C0").arg(first.first + 1));
        const QPointF beside = textAt(QStringLiteral("R%1C0").arg(second.first + 1));
        QVERIFY(top.x() >= 0 && beside.x() >= 0);
        QCOMPARE(beside.x() - top.x(), 3000 + 373.0);
        QCOMPARE(beside.y(), top.y());
        const PageSpan last = engine.sectionRows.last().first();
        QVERIFY(job->texts(int(job->pageCount())).contains(QStringLiteral("R%1C1").arg(last.first)));
    }

    // A narrow grid scaled to two sheets down and printed side by side: each section's rows
    // start where the same scaled grid's rows start on a sheet of its own, under the top
    // margin as the scaled page measures it. The first column merges down its whole length,
    // so it is drawn as one box per section from the section's top.
    void scaledSectionsStartUnderTheScaledTopMargin()
    {
        // Equal texts all the way down and no heading row let the whole first column merge into
        // one box. The second column is 2,000 wide against the first one's 1,000, so a recorded
        // box shows by its width which column it belongs to.
        struct MergedFirstColumn : TestGrid
        {
            MergedFirstColumn() : TestGrid(60, 300, 2, columnFor(1000))
            {
                fixedRowCount = 0;
                widths[1] = columnFor(2000);
                for (int row = 0; row < rows(); ++row)
                    texts[{row, 0}] = QStringLiteral("Fees");
            }
            int mergeCells() const override { return 1; }
            bool mergeCol(int col) const override { return col == 0; }
        };
        // The tops of the first column's merged boxes on the first sheet, left to right.
        auto mergedTops = [](const test::RecordedJob &job) {
            QList<QPointF> tops;
            for (const auto &call : job.pages.first()->calls(print::RecordingSurface::Call::Rect))
                if (qAbs(call.rect.width() - 1000) < 1 && call.rect.height() > 300 + 1)
                    tops << call.rect.topLeft();
            std::sort(tops.begin(), tops.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
            return tops;
        };
        // The font size the run printed at: below the grid's 10 points when scaled.
        auto print = [&](bool sections, double &scaledSize) {
            printers->clearJobs();
            MergedFirstColumn grid;
            GridPrinter engine;
            setPage(engine, 12000, 6000);
            engine.setGridToPrint(&grid);
            // The unit has to be set before the margin, because the setter converts the value to
            // twips straight away.
            engine.props.marginUnits = 1;
            engine.setTopMargin(720);
            engine.props.multiColumnPrint = sections ? 1 : 0;
            engine.setRequestPagesWide(1);
            engine.setRequestPagesHigh(2);
            engine.setSetPages(true);
            engine.printGridAPI();
            QVERIFY(engine.scaling);
            scaledSize = engine.scaledFontSize;
            if (sections) {
                QVERIFY(engine.sectionsMode);
                QCOMPARE(engine.props.requestSectionsHigh, 1);
            } else {
                QVERIFY(!engine.sectionsMode);
            }
            QCOMPARE(printers->jobs().size(), 1);
        };

        double sheetSize = 0;
        print(false, sheetSize);
        const QList<QPointF> onSheet = mergedTops(*printers->jobs().first());
        // A size above 0 shows that the run got through its checks, and one below 8 that the
        // ten-point grid was really scaled down.
        QVERIFY(sheetSize > 0 && sheetSize < 8);
        QCOMPARE(onSheet.size(), 1);

        double sectionsSize = 0;
        print(true, sectionsSize);
        // Both runs must have the same scale, otherwise the tops on the sheet and in the sections
        // could not be compared.
        QCOMPARE(sectionsSize, sheetSize);
        const QList<QPointF> inSections = mergedTops(*printers->jobs().first());
        QVERIFY(inSections.size() >= 2);
        for (const QPointF &top : inSections)
            QCOMPARE(top.y(), onSheet.first().y());
        // Each section's rows start there too: the second column's first box is level with
        // the merged box beside it.
        const auto rects = printers->jobs().first()->pages.first()->calls(print::RecordingSurface::Call::Rect);
        for (const QPointF &top : inSections) {
            // Looks for the highest box of the second column that touches this merged box on its
            // right, 1,000 twips from its left edge. The value -1 means none found yet, and would
            // fail the comparison if it stayed.
            double firstRowTop = -1;
            for (const auto &call : rects)
                if (qAbs(call.rect.width() - 2000) < 1 && qAbs(call.rect.left() - (top.x() + 1000)) < 1
                    && (firstRowTop < 0 || call.rect.top() < firstRowTop))
                    firstRowTop = call.rect.top();
            QCOMPARE(firstRowTop, top.y());
        }
    }

    // Printed in sections, each sheet's merged boxes are those of its own sections' rows: the
    // rows a full sheet would hold at that place belong to another sheet's sections, and their
    // labels have no business there.
    void sectionsDrawOnlyTheirOwnMergedLabels()
    {
        // Ten rows in a row share a label, Block 0 for rows 0 to 9 up to Block 11 for rows 110 to
        // 119. A merged box made from another sheet's rows would bring a label that does not
        // belong on the sheet.
        struct BlocksInFirstColumn : TestGrid
        {
            BlocksInFirstColumn() : TestGrid(120, 300, 2, columnFor(1000))
            {
                fixedRowCount = 0;
                for (int row = 0; row < rows(); ++row)
                    texts[{row, 0}] = QStringLiteral("Block %1").arg(row / 10);
            }
            int mergeCells() const override { return 1; }
            bool mergeCol(int col) const override { return col == 0; }
        };
        BlocksInFirstColumn grid;
        GridPrinter engine;
        setPage(engine, 11000, 3000);
        engine.setGridToPrint(&grid);
        engine.props.multiColumnPrint = 1;
        engine.printGridAPI();
        QVERIFY(engine.props.printComplete);
        QVERIFY(engine.sectionsMode);
        // A section is 2,000 twips and a gap of 373, so four fit across 11,000. At ten rows each
        // at most they hold 40 rows a sheet, so 120 rows cannot fit on one.
        QVERIFY(engine.props.requestSectionsHigh >= 2);
        QCOMPARE(printers->jobs().size(), 1);
        const auto &job = printers->jobs().first();
        for (int sheet = 1; sheet <= int(job->pageCount()); ++sheet) {
            // Sets, because a block split between two sections has its label drawn in both.
            // Comparing them for equality finds a missing label as well as a foreign one, and an
            // empty span adds nothing, since its loop does not run.
            QSet<QString> own;
            for (const PageSpan &span : engine.sectionRows.value(sheet - 1))
                for (int row = span.first; row <= span.last; ++row)
                    own.insert(grid.texts.value({row, 0}));
            QSet<QString> drawn;
            for (const QString &text : job->texts(sheet))
                if (text.startsWith(QLatin1String("Block ")))
                    drawn.insert(text);
            QCOMPARE(drawn, own);
        }
    }

    // Answering Abort ends the run inside printGridAPI, which returns normally. The job is aborted
    // and closed, and the user sees one box, not a second one for the run as a whole.
    void aPrinterFailingMidRunEndsItWhenAborted()
    {
        TestGrid grid(40, 300, 4, columnFor(1500));
        GridPrinter engine;
        setPage(engine, 3000, 3000);
        engine.setGridToPrint(&grid);
        engine.prompts = &boxes;
        printers->failAtPage(2);
        messages->answer(ui::MsgResult::Abort);
        engine.printGridAPI();
        QVERIFY(engine.props.printComplete);
        QCOMPARE(printers->jobs().size(), 1);
        QVERIFY(printers->jobs().first()->aborted);
        QCOMPARE(printers->openJobs(), 0);
        QCOMPARE(messages->shown().size(), 1);
        QCOMPARE(messages->shown().first().title, QStringLiteral("Unexpected Error"));
        QVERIFY(messages->shown().first().text.contains(QStringLiteral("Paper jam")));
        QVERIFY(grid.redrawOn);
    }

    // Retry runs the step again, Ignore goes on without it, and Abort either ends the run or
    // raises, as the caller chose. The step fails on every run, so each run uses up one answer:
    // Retry then Ignore makes two runs and two boxes.
    void errorBoxesRetryIgnoreAndAbort_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("raises");
        QTest::addColumn<int>("expectedRuns");
        QTest::addColumn<QString>("expectedEnding");
        QTest::newRow("retry, then ignore")
            << QList<int>{int(ui::MsgResult::Retry), int(ui::MsgResult::Ignore)} << false << 2 << "goes on";
        QTest::newRow("abort that ends") << QList<int>{int(ui::MsgResult::Abort)} << false << 1 << "ends";
        QTest::newRow("abort that raises") << QList<int>{int(ui::MsgResult::Abort)} << true << 1 << "raises";
    }
    void errorBoxesRetryIgnoreAndAbort()
    {
        QFETCH(bool, raises);
        QFETCH(QString, expectedEnding);
        QFETCH(int, expectedRuns);
        QFETCH(QList<int>, answers);
        for (int answer : answers)
            messages->answer(ui::MsgResult(answer));
        GridPrinter engine;
        engine.prompts = &boxes;
        int runs = 0;
        QString ending;
        try {
            // runStep returns true when the run may go on and false when it is to end. With raises
            // set, an abort leaves as a GridPrintAbort carrying the text of the failure that led
            // to it.
            const bool on = engine.runStep(QStringLiteral("in Sub:CountPages"), raises, [&] {
                ++runs;
                throw print::PrintError("Paper jam");
            });
            ending = on ? QStringLiteral("goes on") : QStringLiteral("ends");
        } catch (const GridPrintAbort &abort) {
            ending = QStringLiteral("raises");
            QCOMPARE(QString::fromUtf8(abort.what()), QStringLiteral("Paper jam"));
        }
        QCOMPARE(ending, expectedEnding);
        QCOMPARE(runs, expectedRuns);
        QCOMPARE(messages->shown().size(), answers.size());
        const test::ShownMessage box = messages->shown().first();
        QCOMPARE(box.title, QStringLiteral("Unexpected Error"));
        QCOMPARE(box.buttons(), int(ui::MsgAbortRetryIgnore));
        // The box shows the failure's own text and then the place passed to runStep, each on a
        // line of its own.
        QCOMPARE(box.text,
                 QStringLiteral("Unexpected Error Occured.\nPlease note details.\nPaper jam\nin Sub:CountPages"));
        QVERIFY(messages->allAnswersUsed());
    }

    // Without prompts no one can be asked: the failure ends the run, thrown to the report
    // window to tell, with nothing left queued and the grid given back as it was.
    void withoutPromptsAFailureEndsTheRunThrown()
    {
        TestGrid grid(40, 300, 4, columnFor(1500));
        GridPrinter engine;
        setPage(engine, 3000, 3000);
        engine.setGridToPrint(&grid);
        printers->failAtPage(2);

        // The same failure as in aPrinterFailingMidRunEndsItWhenAborted, but with prompts left
        // unset. The original PrintError reaches the caller, and the job and the grid are already
        // dealt with when it does.
        QVERIFY_THROWS_EXCEPTION(print::PrintError, engine.printGridAPI());

        QVERIFY(engine.props.printComplete);
        QCOMPARE(printers->jobs().size(), 1);
        QVERIFY(printers->jobs().first()->aborted);
        QCOMPARE(printers->openJobs(), 0);
        QVERIFY(grid.redrawOn);
        QVERIFY(engine.grid == nullptr);
        QVERIFY(messages->shown().isEmpty());
    }

    void anAbortFromInsidePassesWithoutABox()
    {
        GridPrinter engine;
        bool raised = false;
        try {
            // A GridPrintAbort passes through runStep even though raises is false, and no box is
            // shown for it. In nested steps, an abort answered further in is therefore not asked
            // about again on its way out.
            engine.runStep(QStringLiteral("in Sub:PrintGrid"), false, [] { throw GridPrintAbort("earlier"); });
        } catch (const GridPrintAbort &) {
            raised = true;
        }
        QVERIFY(raised);
        QVERIFY(messages->shown().isEmpty());
    }

    // Digits and backspace, code 8, pass, and so do the characters listed in the extra text. Any
    // other key here comes back as 0.
    void numericOnlyFiltersKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<int>("result");
        QTest::newRow("digit") << int('7') << QString() << int('7');
        QTest::newRow("backspace") << 8 << QString() << 8;
        QTest::newRow("letter") << int('a') << QString() << 0;
        QTest::newRow("comma allowed") << int(',') << QStringLiteral(",-") << int(',');
        QTest::newRow("dot not allowed") << int('.') << QStringLiteral(",-") << 0;
    }
    void numericOnlyFiltersKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, extra);
        QFETCH(int, result);
        QCOMPARE(GridPrinter::numericOnly(key, extra), result + 0);
    }

    void printLimitsNarrowTheCount()
    {
        TestGrid grid(30, 300, 6, 1000);
        GridPrinter engine;
        setPage(engine, 12000, 16000);
        // The arguments are the first and last column, then the first and last row. They are set
        // before the count, which would otherwise take in all 30 rows and 6 columns.
        engine.setPrintLimits(1, 3, 5, 9);
        engine.setPrintLimits(-1, -5, -1, -7); // a negative start or an end below it changes nothing
        measure(engine, grid);
        engine.countPages(false);
        QCOMPARE(engine.firstCol, 1);
        QCOMPARE(engine.lastCol, 3);
        QCOMPARE(engine.firstRow, 5);
        QCOMPARE(engine.lastRow, 9);
    }

    void requestsAndCopiesAreKeptSane()
    {
        GridPrinter engine;
        engine.setRequestPagesWide(-3);
        engine.setRequestPagesHigh(2);
        // The request for pages is refused although two sheets down were asked for, because the -3
        // across was stored as 0.
        engine.setSetPages(true);
        QCOMPARE(engine.props.requestPagesWide, 0);
        QVERIFY(!engine.props.setPages);
        engine.setPrintCopies(0);
        QCOMPARE(engine.props.printCopies, 1);
        engine.setPrintCopies(3);
        QCOMPARE(engine.props.printCopies, 3);
        engine.props.subHeadings = QStringLiteral("Kept");
        // An empty text leaves the sub-headings as they are, so this setter cannot be used to
        // clear them.
        engine.setSubHeadings(QString());
        QCOMPARE(engine.props.subHeadings, QStringLiteral("Kept"));
    }

    // A size set on the FlexGrid is read as 15 twips for each unit: 100 gives 1,500 and 40 gives
    // 600. Right and centred comes out as 7, centre and top as 3, and a column without an
    // alignment as 9.
    void flexGridReadsInTwipsAndGridAlignments()
    {
        ui::FlexGrid flex;
        flex.setRows(4);
        flex.setCols(3);
        flex.setColWidth(0, 100);
        flex.setColWidth(2, 0);
        // Taller than the least a row of any desktop font allows, so the height set is the one read.
        flex.setRowHeight(2, 40);
        flex.setColAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        flex.setColAlignment(1, Qt::AlignHCenter | Qt::AlignTop);
        flex.setTextMatrix(1, 1, QStringLiteral("x"));
        FlexGridPrintable grid(flex);
        QCOMPARE(grid.colWidth(0), 1500.0);
        QCOMPARE(grid.colWidth(2), 0.0);
        QCOMPARE(grid.rowHeight(2), 600.0);
        QCOMPARE(grid.colAlignment(0), 7);
        QCOMPARE(grid.colAlignment(1), 3);
        QCOMPARE(grid.colAlignment(2), 9);
        QCOMPARE(grid.textMatrix(1, 1), QStringLiteral("x"));

        // The selection is read back and put back as the print found it.
        grid.setRow(1);
        grid.setCol(0);
        grid.setColSel(1);
        grid.setRowSel(3);
        GridPrinter engine;
        engine.grid = &grid;
        engine.saveGridSelection();
        QCOMPARE(engine.savedTopRow, 1);
        QCOMPARE(engine.savedBottomRow, 3);
        QCOMPARE(engine.savedLeftCol, 0);
        QCOMPARE(engine.savedRightCol, 1);
        QVERIFY(engine.selectionIsRange);
        // Moves the current cell away, so that the restore has real work to do. It must bring back
        // both the current cell and the far end of the selection, and so the whole range.
        grid.setRow(2);
        grid.setCol(2);
        engine.restoreGridSelection();
        QCOMPARE(grid.row(), 1);
        QCOMPARE(grid.col(), 0);
        QCOMPARE(grid.rowSel(), 3);
        QCOMPARE(grid.colSel(), 1);
    }

    // A cell's picture reaches the print whether the window gave it as an image, a pixmap or
    // an icon, in the heading row too; a cell without one prints none.
    void flexGridGivesACellsPicture_data()
    {
        QTest::addColumn<QVariant>("picture");
        // Width and height differ, so a picture that came back turned or rescaled would fail the
        // size check.
        QImage image(6, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QTest::newRow("image") << QVariant(image);
        QTest::newRow("pixmap") << QVariant(QPixmap::fromImage(image));
        QTest::newRow("icon") << QVariant(QIcon(QPixmap::fromImage(image)));
    }

    void flexGridGivesACellsPicture()
    {
        QFETCH(QVariant, picture);
        ui::FlexGrid flex;
        flex.setRows(3);
        flex.setCellData(2, 1, Qt::DecorationRole, picture);
        flex.setCellData(0, 0, Qt::DecorationRole, picture);
        FlexGridPrintable grid(flex);
        for (const auto &[row, col] : {std::pair{2, 1}, std::pair{0, 0}}) {
            const QImage printed = grid.cellPicture(row, col);
            QCOMPARE(printed.size(), QSize(6, 4));
            QCOMPARE(QColor(printed.pixel(0, 0)), QColor(Qt::red));
        }
        // A cell without a picture gives a null image, which callers can test for with isNull.
        QVERIFY(grid.cellPicture(1, 1).isNull());
        QVERIFY(grid.cellPicture(2, 0).isNull());
    }

    // The small variants 2 and 10 share the names of codes 1 and 9. A code without a name gives an
    // empty text, and that includes 24, although it lies between the envelope codes 19 and 38.
    void windowsPaperNames_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("letter") << 1 << "Letter";
        QTest::newRow("letter small") << 2 << "Letter";
        QTest::newRow("a4") << 9 << "A4";
        QTest::newRow("a4 small") << 10 << "A4";
        QTest::newRow("first envelope") << 19 << "Envelope";
        QTest::newRow("gap between envelopes") << 24 << "";
        QTest::newRow("last envelope") << 38 << "Envelope";
        QTest::newRow("fanfold") << 41 << "GL Fan";
        QTest::newRow("custom") << 256 << "Custom";
        QTest::newRow("unnamed") << 70 << "";
    }
    void windowsPaperNames()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(print::windowsPaperName(code), name);
    }

    void printerPageInTwips()
    {
        print::PrinterPage page;
        QVERIFY(page.setPaperCode(9));
        QCOMPARE(page.paperCode(), 9);
        page.setOrientation(1);
        QCOMPARE(page.orientation(), 1);
        // A4 is 595 by 842 whole points at 20 twips each, 11,900 by 16,840 twips. Landscape makes
        // the longer side the width.
        QCOMPARE(page.fullWidth(), 595 * 20.0);
        QCOMPARE(page.fullHeight(), 842 * 20.0);
        QCOMPARE(page.printableWidth(), page.fullWidth() - page.offsetLeft() - page.offsetRight());
        page.setOrientation(2);
        QCOMPARE(page.fullWidth(), 842 * 20.0);
        page.setPaperSize(QPageSize(QSizeF(300, 400), QPageSize::Point, {}, QPageSize::ExactMatch));
        // A size given by measure is reported as code 256. That code names no size of its own, so
        // it cannot be used to choose a paper, and setPaperCode returns false.
        QCOMPARE(page.paperCode(), 256);
        QVERIFY(!page.setPaperCode(256));
        page.setCopies(0);
        QCOMPARE(page.copies(), 1);

        // A printer that lists no papers still offers the usual sizes, by their codes.
        const QList<print::PaperEntry> papers = page.papers();
        auto a4 = std::find_if(papers.begin(), papers.end(), [](const auto &paper) { return paper.code == 9; });
        QVERIFY(a4 != papers.end());
        // Rounded because whole points do not make whole millimetres: 595 points are about 209.9.
        QCOMPARE(std::round(a4->widthMm), 210.0);
        QCOMPARE(std::round(a4->heightMm), 297.0);
    }

    void userScaleDrawsThePageSmaller()
    {
        print::PrinterPage page;
        page.setOrientation(1);
        page.setPaperSize(QPageSize(QSizeF(300, 400), QPageSize::Point, {}, QPageSize::ExactMatch));
        QCOMPARE(page.printableWidth(), 6000.0);
        // From here on the page counts as 12,000 units wide on 6,000 twips of paper, a factor of
        // 0.5. A text placed at 2,000, 4,000 is recorded at 1,000, 2,000, and its ten-point font
        // as 5 points.
        page.setUserScale(12000, 16000);
        QCOMPARE(page.scaleFactorX(), 0.5);
        print::PageSurface &surface = page.surface();
        surface.setFont(print::SurfaceFont{QStringLiteral("Arial"), 10});
        const double measured = surface.textWidth(QStringLiteral("Total"));
        surface.setCurrentX(2000);
        surface.setCurrentY(4000);
        surface.printText(QStringLiteral("Total"));
        surface.drawRect(QRectF(0, 0, 12000, 16000));
        // Going back to twips affects only what is drawn afterwards: the line is recorded at its
        // full 1,000 twips, while the text and the box before it stay halved.
        page.setTwipsScale();
        surface.drawLine(QPointF(0, 0), QPointF(1000, 0));
        page.endDoc();

        QCOMPARE(printers->jobs().size(), 1);
        const auto &recorded = printers->jobs().first();
        QVERIFY(recorded->ended);
        const auto calls = recorded->pages.first()->calls();
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls[0].rect.topLeft(), QPointF(1000, 2000));
        QCOMPARE(calls[0].font.size, 5.0);
        // The text drawn takes no more room on paper than it measured in the scale.
        QVERIFY(calls[0].rect.width() <= measured * 0.5 + 1);
        QCOMPARE(calls[1].rect, QRectF(0, 0, 6000, 8000));
        QCOMPARE(calls[2].to, QPointF(1000, 0));
    }
};

// Adds the class to the program's tests. The include after it is needed because a class with
// Q_OBJECT is defined in a source file: without the moc output the slots could not be found and
// the program would not link.
TAVRIN_REGISTER_TEST(GridPrintTest)

#include "tst_gridprint.moc"
