/*
 * Checks how a grid print starts its sheets and how stored option flags become engine settings.
 * The tests build a small grid, write its page layout straight into a GridPrinter, then either
 * call startNewPage and read back what a recording printer captured, or call prepareOptions and
 * compare the engine's fields. The grid, engine and print service are shared through the fixture,
 * so layOut has to run before either call. Sheets are numbered from 1, across and then down, and a
 * recorded job exists only once a sheet has really been started.
 */
#include "printing/GridPageStart.h"
#include "printing/GridPrint.h"
#include "printing/GridRows.h"
#include "printing/frmprintManager.h"

#include "RecordingPrinter.h"
#include "ScriptedServices.h"
#include "TableGrid.h"
#include "TestCase.h"
#include "TestMain.h"

#include "platform/print/PageSurface.h"

#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::printing;
using Call = print::RecordingSurface::Call;

namespace {

// A page of 12,000 by 16,000 twips with margins of half an inch and no strips.
constexpr double PageWidth = 12000;
constexpr double PageHeight = 16000;
constexpr double Margin = 720;
// 12000 - 2 * 720 = 10560 twips, the width that titles and page numbers are placed in.
constexpr double Usable = PageWidth - 2 * Margin;
// The two header heights differ on purpose, so the body's top tells which one was used: 720 + 1200
// = 1920 on the first row of sheets, 720 + 500 = 1220 on later rows.
constexpr double FirstHeader = 1200;
constexpr double LaterHeader = 500;
// Thirteen characters with a space after the sixth. The split title tests expect "Tavrin" and "
// School", so a change here must be carried over to those halves.
const QString Title = QStringLiteral("Tavrin School");

// Positions pass through offsets, scaling and text measuring, so they are compared to within half
// a twip instead of exactly.
bool near(double a, double b)
{
    return qAbs(a - b) < 0.5;
}

} // namespace

// Test fixture that owns the engine and all it works on. In Qt Test a slot named like another with
// "_data" added supplies its rows, and the slot runs once for each row, fetching the columns by
// name; a column's name and type must therefore match its QFETCH.
class GridPageStartTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::RecordingPrintService> printers;
    std::unique_ptr<test::ScriptedMessages> messages;
    std::unique_ptr<GridPrinter> engine;
    // Owned here. The engine holds just the raw pointer that layOut gives it, so the grid has to
    // outlive the engine's use of it.
    std::unique_ptr<test::TableGrid> grid;
    // The boxes the options window asks in.
    GridPrintBoxes boxes;

    void setUp() override
    {
        printers = std::make_unique<test::RecordingPrintService>();
        messages = std::make_unique<test::ScriptedMessages>();
        engine = std::make_unique<GridPrinter>();
    }

    void tearDown() override
    {
        // The engine goes first because it still points at the grid; the services are released
        // after both.
        engine.reset();
        grid.reset();
        messages.reset();
        printers.reset();
    }

    // A grid of two heading rows over eight data rows and four columns, laid out on `wide`
    // sheets across (one column each, or two when two sheets across) and `high` down.
    void layOut(int wide, int high)
    {
        // Ten rows, four columns and two heading rows. Rows 0 and 1 get "H" and "h" texts and data
        // rows get "r2c0" and so on, so a printed text identifies its cell.
        grid = std::make_unique<test::TableGrid>(10, 4, 2, 0);
        for (int col = 0; col < 4; ++col) {
            grid->setText(0, col, QStringLiteral("H%1").arg(col));
            grid->setText(1, col, QStringLiteral("h%1").arg(col));
            for (int row = 2; row < 10; ++row)
                grid->setText(row, col, QStringLiteral("r%1c%2").arg(row).arg(col));
        }
        // Page layout is written into the engine directly, not computed by it, so the expected
        // positions depend on the figures here alone. Every column is 1500 wide and every row 300
        // high.
        engine->grid = grid.get();
        engine->gridColumnWidths = QList<double>(4, 1500);
        engine->gridRowHeights = QList<double>(10, 300);
        engine->columnPages.clear();
        // Whole-number division: 1, 2 and 4 sheets across get 4, 2 and 1 columns each. With 3
        // across it gives 1, so the sheets take columns 0 to 2 and column 3 is on none of them.
        // `wide` must be from 1 to 4, as more would leave no column per sheet.
        const int perSheet = 4 / wide;
        for (int sheet = 0; sheet < wide; ++sheet)
            engine->columnPages.append({sheet * perSheet, sheet * perSheet + perSheet - 1, perSheet * 1500.0});
        // Each sheet down gets a single data row, starting with row 2 after the headings: sheet 0
        // holds row 2, sheet 1 row 3. Eight data rows allow for at most 8 sheets down.
        engine->rowPages.clear();
        for (int sheet = 0; sheet < high; ++sheet)
            engine->rowPages.append({2 + sheet, 2 + sheet, 300});
        // The requested counts start equal to the real ones; sheetsChosen relies on this to see
        // prepareOptions change them.
        engine->pagesWide = engine->requestedWide = wide;
        engine->pagesHigh = engine->requestedHigh = high;
        // The frame takes the height before the width.
        engine->printerPage = PageFrame{0, 0, 0, 0, PageHeight, PageWidth, false};
        engine->pageMargins = PageFrame{Margin, Margin, Margin, Margin, 0, 1, true};
        // Header heights are set by hand, so they do not follow from the title font or the heading
        // texts.
        engine->headingLayout.firstPageHeight = FirstHeader;
        engine->headingLayout.laterPageHeight = LaterHeader;
        engine->headingLayout.laterTitleHeight = 0;
        engine->props.reportTitle = Title;
        engine->titleFont.name = QStringLiteral("Arial");
        engine->titleFont.bold = true;
        // Comes last, when the engine already has its grid and column layout.
        readColumnAlignments(*engine);
    }

    // The latest job, or null while no document has been started. Tests use the null result to
    // prove that a skipped sheet opens no document.
    std::shared_ptr<test::RecordedJob> job() { return printers->jobs().isEmpty() ? nullptr : printers->jobs().last(); }

    // The texts of each sheet printed, numbered from 1.
    QStringList texts(int sheet) { return job() ? job()->texts(sheet) : QStringList(); }

    QList<Call> textCalls(int sheet, const QString &text)
    {
        QList<Call> found;
        for (const Call &call : job()->pages.at(sheet - 1)->calls(Call::Text)) {
            if (call.text == text)
                found.append(call);
        }
        return found;
    }

    // Recorded calls are in paper coordinates, while the tests reckon from the printer's drawing
    // origin, so the printer's offset is added before comparing.
    double paperX(double x) { return engine->printer().offsetLeft() + x; }
    double paperY(double y) { return engine->printer().offsetTop() + y; }

    // Width of a text in a font, as the surfaces measure it.
    static double widthIn(const print::SurfaceFont &font, const QString &text)
    {
        // Measures on a surface of its own, so that nothing is added to the job being checked.
        print::RecordingSurface surface;
        surface.setFont(font);
        return surface.textWidth(text);
    }

    void startAll(int sheets)
    {
        // Starts the sheets in order from 1, since the engine carries its state from one sheet to
        // the next and the tests look at sheets by number.
        for (int sheet = 1; sheet <= sheets; ++sheet)
            QVERIFY(startNewPage(*engine, sheet));
    }

private Q_SLOTS:
    // Sheets run across, then down: the repeated headings show which column of sheets each
    // sheet of a later row is.
    void sheetPositions_data()
    {
        // Counting from 0, sheet n is in row (n - 1) / wide and column (n - 1) % wide. Sheet 6 of
        // 4 across gives 5 / 4 = 1 and 5 % 4 = 1: second row, second column. Four across means one
        // column per sheet, so its headings are H1 and h1.
        QTest::addColumn<int>("wide");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<QStringList>("headings");

        QTest::newRow("2 across, sheet 2: first row") << 2 << 2 << QStringList{};
        QTest::newRow("2 across, sheet 3: row 2, column 1") << 2 << 3 << QStringList{"H0", "H1", "h0", "h1"};
        QTest::newRow("2 across, sheet 4: row 2, column 2") << 2 << 4 << QStringList{"H2", "H3", "h2", "h3"};
        QTest::newRow("4 across, sheet 6: row 2, column 2") << 4 << 6 << QStringList{"H1", "h1"};
        QTest::newRow("1 across, sheet 2: row 2")
            << 1 << 2 << QStringList{"H0", "H1", "H2", "H3", "h0", "h1", "h2", "h3"};
    }
    void sheetPositions()
    {
        QFETCH(int, wide);
        QFETCH(int, sheet);
        QFETCH(QStringList, headings);

        layOut(wide, 2);
        // Only the repeated headings are switched on. Title and page number keep the engine's
        // initial settings, and the comparison below needs them to print nothing.
        engine->headingLayout.repeatColumnHeadings = true;
        startAll(sheet);
        QStringList printed = texts(sheet);
        // Sorting makes the check independent of drawing order. Capitals sort before small
        // letters, which is why the expected lists give the H texts first.
        printed.sort();
        QCOMPARE(printed, headings);
        // The body starts below the header of its row of sheets.
        const double top = Margin + (sheet > wide ? LaterHeader : FirstHeader);
        // startNewPage has to leave both the stored body top and the drawing position here, as the
        // rows are printed from this point: 1920 for sheet 2 of 2 across, 1220 for sheet 3.
        QCOMPARE(engine->bodyTop, top);
        QCOMPARE(engine->surface().currentY(), top);
        QCOMPARE(engine->surface().currentX(), Margin);
    }

    // Sheets outside the chosen pages are passed over without a sheet; the first chosen one
    // starts the document with no sheet feed before it.
    void pageRange()
    {
        layOut(2, 2);
        // Mode 2 numbers every sheet, so the text on each printed sheet shows which sheet of the
        // layout it is.
        engine->numberingMode = 2;
        engine->pageList = {2, 3};

        QVERIFY(!startNewPage(*engine, 1));
        // A sheet that is passed over must not open the document; otherwise a range starting later
        // would begin with a blank page.
        QVERIFY(!job());
        QVERIFY(startNewPage(*engine, 2));
        QCOMPARE(job()->pageCount(), 1);
        // The number is that of the sheet in the whole layout, not in the output: the first page
        // of this job says "Page: 2".
        QCOMPARE(texts(1), QStringList{QStringLiteral("Page: 2")});
        QVERIFY(startNewPage(*engine, 3));
        QCOMPARE(job()->pageCount(), 2);
        QCOMPARE(texts(2), QStringList{QStringLiteral("Page: 3")});
        QVERIFY(!startNewPage(*engine, 4));
        QCOMPARE(job()->pageCount(), 2);
        // Counts sheets printed, not sheets asked for: four were tried, and 2 and 3 came out.
        QCOMPARE(engine->props.printProgress, 2);
        // The remembered line colour is back at -1 after a sheet start.
        QCOMPARE(engine->lastGridLineColour, -1);
    }

    // Where the title goes on each sheet: its placement, and for the placements by row of
    // sheets the justification and the number of sheets across.
    void titlePlacement_data()
    {
        // Placement codes: 0 none, 1 first page, 2 all pages, 3 first row of sheets, 4 once in
        // every row. Justification 1 is centre and 2 is right; it matters only for placements 3
        // and 4. The list has 2 * wide entries, the upper row of sheets first.
        QTest::addColumn<int>("placement");
        QTest::addColumn<int>("justify");
        QTest::addColumn<int>("wide");
        QTest::addColumn<QStringList>("titles"); // by sheet, "-" for none, over two rows of sheets

        const QString whole = Title;
        // A centred title over an even number of sheets has no middle sheet, so it is cut in two:
        // with 4 across, sheet 2 gets the first half and sheet 3 the second, which keeps its
        // leading space. With 3 across, sheet 2 is the middle and takes it whole.
        const QString first = QStringLiteral("Tavrin");
        const QString second = QStringLiteral(" School");
        QTest::newRow("first page only") << 1 << 0 << 2 << QStringList{whole, "-", "-", "-"};
        QTest::newRow("all pages") << 2 << 0 << 2 << QStringList{whole, whole, whole, whole};
        QTest::newRow("omit") << 0 << 0 << 2 << QStringList{"-", "-", "-", "-"};
        QTest::newRow("once each row, centre, 3 across")
            << 4 << 1 << 3 << QStringList{"-", whole, "-", "-", whole, "-"};
        QTest::newRow("once each row, centre, 4 across")
            << 4 << 1 << 4 << QStringList{"-", first, second, "-", "-", first, second, "-"};
        QTest::newRow("first row only, centre, 3 across") << 3 << 1 << 3 << QStringList{"-", whole, "-", "-", "-", "-"};
        QTest::newRow("once each row, right, 3 across") << 4 << 2 << 3 << QStringList{"-", "-", whole, "-", whole, "-"};
    }
    void titlePlacement()
    {
        QFETCH(int, placement);
        QFETCH(int, justify);
        QFETCH(int, wide);
        QFETCH(QStringList, titles);

        layOut(wide, 2);
        engine->headingLayout.titlePlacement = placement;
        engine->headingLayout.titleJustify = justify;
        // The engine is told a width of 3000, well inside the usable 10560, so whether a title is
        // whole or split here comes from the number of sheets and not from lack of room.
        engine->headingLayout.titleWidth = 3000;
        startAll(2 * wide);
        for (int sheet = 1; sheet <= 2 * wide; ++sheet) {
            const QString expected = titles.at(sheet - 1);
            QCOMPARE(texts(sheet), expected == QStringLiteral("-") ? QStringList{} : QStringList{expected});
        }
    }

    // The whole title is centred in the usable width when it fits, else at the left edge;
    // a first half ends near the right margin and a second half starts at the left edge.
    void titlePosition_data()
    {
        QTest::addColumn<int>("wide");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<double>("titleWidth");
        QTest::addColumn<QString>("where"); // centred, left, ending

        QTest::newRow("fits: centred") << 1 << 1 << 3000.0 << "centred";
        // One twip over the limit, 10561 against 10560, to pin down where centring gives way to
        // the left edge.
        QTest::newRow("wider than the usable width: left edge") << 1 << 1 << Usable + 1 << "left";
        QTest::newRow("first half: ends at the right margin") << 4 << 2 << 3000.0 << "ending";
        QTest::newRow("second half: left edge") << 4 << 3 << 3000.0 << "left";
    }
    void titlePosition()
    {
        QFETCH(int, wide);
        QFETCH(int, sheet);
        QFETCH(double, titleWidth);
        QFETCH(QString, where);

        layOut(wide, 1);
        engine->headingLayout.titlePlacement = 4;
        engine->headingLayout.titleJustify = 1;
        // The width is given to the engine, not measured from the text, so a row can make the same
        // title fit or not.
        engine->headingLayout.titleWidth = titleWidth;
        engine->props.subHeadings = QStringLiteral("Fee report");
        startAll(sheet);
        // The title is expected first and the sub-heading second, with nothing else on the sheet;
        // the checks below pick them by that order.
        const QList<Call> printed = job()->pages.at(sheet - 1)->calls(Call::Text);
        QCOMPARE(printed.size(), 2);
        const Call title = printed.first();
        // layOut sets the font's name and bold but not its size, so 14 has to come from the
        // engine.
        QCOMPARE(title.font.size, 14.0);
        QVERIFY(title.font.bold);
        QVERIFY(near(title.rect.y(), paperY(Margin)));
        // The margin stands for both "left" rows: the title that is too wide and the second half
        // of a split one. A first half starts far enough left for its text plus "XX" to reach the
        // right margin at 11280, so it stops two letters short of it.
        double x = Margin;
        if (where == QStringLiteral("centred"))
            x = (Usable - titleWidth) / 2;
        else if (where == QStringLiteral("ending"))
            x = PageWidth - Margin - widthIn(title.font, title.text + QStringLiteral("XX"));
        QVERIFY2(near(title.rect.x(), paperX(x)), qPrintable(QString::number(title.rect.x())));

        // The sub-heading goes on the line below, centred when it is narrower.
        const Call sub = printed.at(1);
        QCOMPARE(sub.text, QStringLiteral("Fee report"));
        // The line below is found from the title's own recorded height, so the check holds
        // whatever the font measures.
        QVERIFY(near(sub.rect.y(), title.rect.y() + title.rect.height()));
        QVERIFY(near(sub.rect.x(), paperX((Usable - sub.rect.width()) / 2)));
    }

    // "Page: n", with " of n" for the sheets in all, on the sheets the numbering asks for,
    // at the place chosen.
    void pageNumbers_data()
    {
        // Modes: 0 none, 1 from the second sheet on, 2 all sheets. Places used here: 0 top right,
        // 2 top left, 4 bottom centre, 5 bottom right. An empty string in the list stands for a
        // sheet without a number.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("ofTotal");
        QTest::addColumn<int>("place");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<QStringList>("numbers"); // by sheet of 2 by 3
        QTest::addColumn<QString>("across");      // right, centre, left
        QTest::addColumn<QString>("down");        // top, page top, bottom, page bottom

        QTest::newRow("after first, page n of n")
            << 1 << true << 0 << false
            << QStringList{"", "Page: 2 of 6", "Page: 3 of 6", "Page: 4 of 6", "Page: 5 of 6", "Page: 6 of 6"}
            << "right"
            << "top";
        QTest::newRow("all pages, bottom centre")
            << 2 << false << 4 << false << QStringList{"Page: 1", "Page: 2", "Page: 3", "Page: 4", "Page: 5", "Page: 6"}
            << "centre"
            << "bottom";
        QTest::newRow("omitted") << 0 << true << 0 << false << QStringList{"", "", "", "", "", ""} << "right"
                                 << "top";
        QTest::newRow("top left above the margin")
            << 2 << false << 2 << true << QStringList{"Page: 1", "Page: 2", "Page: 3", "Page: 4", "Page: 5", "Page: 6"}
            << "left"
            << "page top";
        QTest::newRow("bottom right below the margin")
            << 2 << false << 5 << true << QStringList{"Page: 1", "Page: 2", "Page: 3", "Page: 4", "Page: 5", "Page: 6"}
            << "right"
            << "page bottom";
    }
    void pageNumbers()
    {
        QFETCH(int, mode);
        QFETCH(bool, ofTotal);
        QFETCH(int, place);
        QFETCH(bool, outside);
        QFETCH(QStringList, numbers);
        QFETCH(QString, across);
        QFETCH(QString, down);

        layOut(2, 3);
        engine->numberingMode = mode;
        engine->pageOfPages = ofTotal;
        engine->numberPlace = place;
        // Both switches get the same value; the place decides which one counts, the upper for a
        // number at the top and the lower for one at the bottom.
        engine->aboveTopMargin = outside;
        engine->belowBottomMargin = outside;
        startAll(6);
        for (int sheet = 1; sheet <= 6; ++sheet) {
            const QString expected = numbers.at(sheet - 1);
            QCOMPARE(texts(sheet), expected.isEmpty() ? QStringList{} : QStringList{expected});
        }
        // With numbering off there is no text call to take a position from.
        if (mode == 0)
            return;
        // Sheet 2 is measured because mode 1 leaves sheet 1 without a number.
        const Call number = job()->pages.at(1)->calls(Call::Text).first();
        const double heightOfP = number.rect.height();
        // A number on the right leaves room for two more letters: its text plus "XX" ends at the
        // margin, 12000 - 720 = 11280.
        const QHash<QString, double> xs{
            {QStringLiteral("right"), PageWidth - Margin - widthIn(number.font, number.text + QStringLiteral("XX"))},
            {QStringLiteral("centre"), (Usable - number.rect.width()) / 2},
            {QStringLiteral("left"), Margin}};
        // These are tops of the text, so the bottom places subtract its height: 16000 - 720 -
        // height inside the margin, 16000 - height at the page's edge.
        const QHash<QString, double> ys{{QStringLiteral("top"), Margin},
                                        {QStringLiteral("page top"), 0},
                                        {QStringLiteral("bottom"), PageHeight - heightOfP - Margin},
                                        {QStringLiteral("page bottom"), PageHeight - heightOfP}};
        QVERIFY(near(number.rect.x(), paperX(xs.value(across))));
        QVERIFY(near(number.rect.y(), paperY(ys.value(down))));
    }

    // A scaled print draws in larger units, but its margins keep their size on paper: the
    // page number at the top left and the first cell start at the margins.
    void scaledPrintKeepsTheMargins()
    {
        layOut(1, 1);
        engine->numberingMode = 2;
        engine->numberPlace = 2;
        // Grid lines make the cells draw boxes, which give the check below a rectangle to measure.
        engine->gridLines = true;
        print::PrinterPage &printer = engine->printer();
        // Twice as many units over the same paper makes one unit half a twip. Lengths in grid
        // units halve on paper, while the margins must not.
        printer.setUserScale(2 * printer.printableWidth(), 2 * printer.printableHeight());

        QVERIFY(startNewPage(*engine, 1));
        // Has to follow startNewPage, which sets the position the row is drawn from. Row 2 is the
        // first data row.
        printRowOnPage(*engine, 2, 1, 0);
        const print::RecordingSurface &sheet = *job()->pages.at(0);
        const Call number = sheet.calls(Call::Text).first();
        QCOMPARE(number.text, QStringLiteral("Page: 1"));
        QVERIFY(near(number.rect.x(), paperX(Margin)));
        QVERIFY(near(number.rect.y(), paperY(Margin)));
        const Call box = sheet.calls(Call::Rect).first();
        QVERIFY(near(box.rect.x(), paperX(Margin)));
        // The margin stays 720 but the header shrinks from 1200 to 600, so the first cell begins
        // at 1320 on paper.
        QVERIFY(near(box.rect.y(), paperY(Margin + FirstHeader / 2)));
        // A column of 1500 units at half size.
        QVERIFY(near(box.rect.width(), 750));
    }

    // The vertical runs of the sheet's block are drawn from the body's top.
    void mergedColumnsOfTheSheet()
    {
        layOut(1, 1);
        // Replaces the one-row sheet from layOut with rows 2 to 4, 3 * 300 = 900 high, so that a
        // run of equal cells fits on it.
        engine->rowPages = {{2, 4, 900}};
        grid->setMergeCells(3);
        grid->setMergeCol(0, true);
        // Rows 2 and 3 of column 0 now match, while row 4 keeps "r4c0" and ends the run.
        grid->setText(2, 0, QStringLiteral("IV"));
        grid->setText(3, 0, QStringLiteral("IV"));
        // Set by hand because prepareOptions, which would derive it from the grid's merge setting,
        // is not called here.
        engine->mergeColumns = true;
        engine->gridLines = true;

        QVERIFY(startNewPage(*engine, 1));
        const QList<Call> boxes = job()->pages.at(0)->calls(Call::Rect);
        // No row is printed in this test, so the single box comes from startNewPage itself. It
        // covers two rows, 2 * 300 = 600, starts at 720 + 1200 = 1920 and carries the shared text
        // once.
        QCOMPARE(boxes.size(), 1);
        QVERIFY(near(boxes.first().rect.y(), paperY(Margin + FirstHeader)));
        QVERIFY(near(boxes.first().rect.height(), 600));
        QCOMPARE(texts(1), QStringList{QStringLiteral("IV")});
    }

    // An error while a sheet starts asks Abort, Retry or Ignore: Retry does the step again,
    // Ignore goes on without it, Abort ends the run.
    void errorWhileStarting_data()
    {
        // The failure strikes the step that prints the title. Retry therefore gives title and
        // number, Ignore loses the title but still prints the number, and Abort leaves the sheet
        // without text.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("retry") << int(ui::MsgResult::Retry) << QStringList{Title, "Page: 2"};
        QTest::newRow("ignore") << int(ui::MsgResult::Ignore) << QStringList{"Page: 2"};
        QTest::newRow("abort") << int(ui::MsgResult::Abort) << QStringList{};
    }
    void errorWhileStarting()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, printed);

        layOut(2, 1);
        engine->headingLayout.titlePlacement = 2;
        engine->numberingMode = 2;
        // Only the second page fails, so the first sheet starts normally and the error meets a
        // document already open.
        printers->failAtPage(2);
        // Gives the engine the boxes to ask in; they belong to the fixture and so outlive the
        // call.
        engine->prompts = &boxes;
        QVERIFY(startNewPage(*engine, 1));

        // The answer is queued beforehand because the question is asked, and answered, inside
        // startNewPage.
        messages->answer(ui::MsgResult(answer));
        if (ui::MsgResult(answer) == ui::MsgResult::Abort)
            QVERIFY_THROWS_EXCEPTION(GridPrintAbort, startNewPage(*engine, 2));
        else
            QVERIFY(startNewPage(*engine, 2));
        // Exactly one message, also for Retry: the repeated step succeeds and asks nothing more.
        QCOMPARE(messages->texts(),
                 QStringList{QStringLiteral(
                     "Unexpected Error Occured.\nPlease note details.\nPaper jam\nin Function:StartNewPage")});
        QCOMPARE(messages->shown().first().title, QStringLiteral("Unexpected Error"));
        QCOMPARE(texts(2), printed);
    }

    // The title flags: 0 acts as 3141; of several placements or justifications the later
    // one of the list wins; the font's bold and underline follow their bits.
    void titleFlags_data()
    {
        // Placement bits: 4 first page, 8 all pages, 0x20 first row, 0x10 once each row.
        // Precedence does not follow bit size, as 0x10 beats 0x20. 3141 is 0xC45 and 3077 is
        // 0xC05; they differ only in 0x40, which changes none of the results checked here.
        QTest::addColumn<int>("titlePages");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("placement");
        QTest::addColumn<int>("justify");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("repeatHeadings");

        QTest::newRow("0 acts as 3141") << 0 << 3141 << 1 << 0 << true << false << true << false;
        QTest::newRow("3077") << 3077 << 3077 << 1 << 0 << true << false << true << false;
        QTest::newRow("all pages and first row: first row")
            << (8 | 0x20) << (8 | 0x20) << 3 << 0 << false << true << false << false;
        QTest::newRow("every placement: once each row")
            << (4 | 8 | 0x10 | 0x20) << (4 | 8 | 0x10 | 0x20) << 4 << 0 << false << true << false << false;
        QTest::newRow("centre") << 0x80 << 0x80 << 0 << 1 << false << true << false << false;
        QTest::newRow("centre and right: right")
            << (0x180 | 0x200) << (0x180 | 0x200) << 0 << 2 << false << true << false << true;
    }
    void titleFlags()
    {
        QFETCH(int, titlePages);
        QFETCH(int, stored);
        QFETCH(int, placement);
        QFETCH(int, justify);
        QFETCH(bool, bold);
        QFETCH(bool, underline);
        QFETCH(bool, enabled);
        QFETCH(bool, repeatHeadings);

        layOut(1, 1);
        engine->props.titlePages = titlePages;
        prepareOptions(*engine);
        // Zero is replaced by the default in the property itself, so the caller reads back 3141;
        // other values stay as given.
        QCOMPARE(engine->props.titlePages, stored);
        QCOMPARE(engine->headingLayout.titlePlacement, placement);
        QCOMPARE(engine->headingLayout.titleJustify, justify);
        // layOut leaves bold on, so the rows expecting false prove that prepareOptions also clears
        // it.
        QCOMPARE(engine->titleFont.bold, bold);
        QCOMPARE(engine->titleFont.underline, underline);
        QCOMPARE(engine->choices.titleOptionsEnabled, enabled);
        QCOMPARE(engine->headingLayout.repeatColumnHeadings, repeatHeadings);
        // The initialising mark must be off again once prepareOptions returns.
        QVERIFY(!engine->initialising);
    }

    void effectFlags_data()
    {
        // 99 is 0x63 and 33 is 0x21, so the bits 0x40 and 2 between them account for grid lines
        // and cell font styles. 0x10 gives background colours and 0x80 cell pictures. With 0x10
        // the shading setting itself stays on and only its choice is disabled.
        QTest::addColumn<int>("setEffects");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("gridLines");
        QTest::addColumn<bool>("backgroundColours");
        QTest::addColumn<bool>("shade");
        QTest::addColumn<bool>("shadeEnabled");
        QTest::addColumn<bool>("cellFontStyles");
        QTest::addColumn<bool>("pictures");

        QTest::newRow("0 acts as 99") << 0 << 99 << true << false << true << true << true << false;
        QTest::newRow("33") << 33 << 33 << false << false << true << true << false << false;
        QTest::newRow("background colours disable shading")
            << (0x10 | 0x20) << (0x10 | 0x20) << false << true << true << false << false << false;
        QTest::newRow("cell pictures") << 0x80 << 0x80 << false << false << false << true << false << true;
    }
    void effectFlags()
    {
        QFETCH(int, setEffects);
        QFETCH(int, stored);
        QFETCH(bool, gridLines);
        QFETCH(bool, backgroundColours);
        QFETCH(bool, shade);
        QFETCH(bool, shadeEnabled);
        QFETCH(bool, cellFontStyles);
        QFETCH(bool, pictures);

        layOut(1, 1);
        engine->props.setEffects = setEffects;
        prepareOptions(*engine);
        QCOMPARE(engine->props.setEffects, stored);
        QCOMPARE(engine->gridLines, gridLines);
        QCOMPARE(engine->backgroundColours, backgroundColours);
        QCOMPARE(engine->shadeHeadings, shade);
        QCOMPARE(engine->choices.shadeHeadingsEnabled, shadeEnabled);
        QCOMPARE(engine->cellFontStyles, cellFontStyles);
        QCOMPARE(engine->props.printCellImages, pictures);
    }

    void numberingFlags_data()
    {
        // 19 is 16 + 2 + 1, where 2 gives mode 1; 4 gives mode 2 and wins over it, and 0x100 adds
        // the total. For the place, 0x80 beats 0x40 and 8, while 0x40 and 8 each beat 0x800. With
        // none of these or 0x20 set, the place is 0.
        QTest::addColumn<int>("pageNumbering");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("place");
        QTest::addColumn<bool>("ofTotal");

        QTest::newRow("0 acts as 19") << 0 << 19 << 1 << 0 << false;
        QTest::newRow("all wins over after first") << (2 | 4 | 0x100) << (2 | 4 | 0x100) << 2 << 0 << true;
        QTest::newRow("bottom right first") << (0x80 | 0x40 | 8) << (0x80 | 0x40 | 8) << 0 << 5 << false;
        QTest::newRow("bottom centre") << (0x40 | 0x800) << (0x40 | 0x800) << 0 << 4 << false;
        QTest::newRow("bottom left") << 0x20 << 0x20 << 0 << 3 << false;
        QTest::newRow("top left before top centre") << (8 | 0x800) << (8 | 0x800) << 0 << 2 << false;
        QTest::newRow("top centre") << 0x800 << 0x800 << 0 << 1 << false;
    }
    void numberingFlags()
    {
        QFETCH(int, pageNumbering);
        QFETCH(int, stored);
        QFETCH(int, mode);
        QFETCH(int, place);
        QFETCH(bool, ofTotal);

        layOut(1, 1);
        engine->props.pageNumbering = pageNumbering;
        prepareOptions(*engine);
        QCOMPARE(engine->props.pageNumbering, stored);
        QCOMPARE(engine->numberingMode, mode);
        QCOMPARE(engine->numberPlace, place);
        QCOMPARE(engine->pageOfPages, ofTotal);
    }

    // The grid's merge setting decides which merges print; "Selected Range" is offered only
    // when nothing merges.
    void mergeAndSelection_data()
    {
        // Grid settings: 0 no merging, 1 free, 2 rows only, 3 columns only, 4 both. Rule 5 lets
        // merges run across page breaks; the rule that replaces 0 does not.
        QTest::addColumn<int>("mergeCells");
        QTest::addColumn<int>("mergeRule");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<bool>("columns");
        QTest::addColumn<bool>("acrossBreaks");
        QTest::addColumn<bool>("selectionOffered");

        QTest::newRow("never") << 0 << 0 << false << false << false << true;
        QTest::newRow("free") << 1 << 0 << true << true << false << false;
        QTest::newRow("rows") << 2 << 0 << true << false << false << false;
        QTest::newRow("columns") << 3 << 0 << false << true << false << false;
        QTest::newRow("both, across breaks") << 4 << 5 << true << true << true << false;
    }
    void mergeAndSelection()
    {
        QFETCH(int, mergeCells);
        QFETCH(int, mergeRule);
        QFETCH(bool, rows);
        QFETCH(bool, columns);
        QFETCH(bool, acrossBreaks);
        QFETCH(bool, selectionOffered);

        layOut(1, 1);
        grid->setMergeCells(mergeCells);
        // A selection has to exist for "Selected Range" to be on offer at all, so the rows differ
        // only through the merge setting.
        grid->setSelection(2, 0, 5, 0);
        engine->props.allowDialogue = true;
        engine->props.mergeRule = mergeRule;
        engine->props.selectionPrintRule = 4 | 8;
        prepareOptions(*engine);
        QCOMPARE(engine->mergeRows, rows);
        QCOMPARE(engine->mergeColumns, columns);
        QCOMPARE(engine->mergeAcrossBreaks, acrossBreaks);
        QCOMPARE(engine->choices.mergeFrameVisible, mergeCells > 0);
        QCOMPARE(engine->choices.selectionOffered, selectionOffered);
        QCOMPARE(engine->printSelection, selectionOffered);
        // Rule 0 becomes 3 only when the grid merges: the "free" row stores 3, "never" keeps 0,
        // and an explicit 5 is left alone.
        QCOMPARE(engine->props.mergeRule, mergeCells > 0 && mergeRule == 0 ? 3 : mergeRule);
    }

    // A new set-up: scaled to one sheet across and the full size's sheets down, every page,
    // at least one copy, and the caller's sheets when it asked for them with the window.
    void sheetsChosen_data()
    {
        QTest::addColumn<bool>("setPages");
        QTest::addColumn<int>("multiColumn");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("wide");
        QTest::addColumn<int>("high");

        // The layout starts at 2 across by 3 down. Without setPages the result is 1 by 3, and the
        // requested 2 by 2 is ignored. With it, 2 by 2 is taken and the scaling mode wins even
        // though sections were asked for as well.
        QTest::newRow("scale to fit") << false << 0 << int(OptionChoices::ScaleToFit) << 1 << 3;
        QTest::newRow("sections asked for") << false << 1 << int(OptionChoices::NUp) << 1 << 3;
        QTest::newRow("sheets asked for") << true << 1 << int(OptionChoices::ScaleToFit) << 2 << 2;
    }
    void sheetsChosen()
    {
        QFETCH(bool, setPages);
        QFETCH(int, multiColumn);
        QFETCH(int, mode);
        QFETCH(int, wide);
        QFETCH(int, high);

        layOut(2, 3);
        engine->props.allowDialogue = true;
        engine->props.multiColumnPrint = multiColumn;
        engine->props.requestPagesWide = 2;
        engine->props.requestPagesHigh = 2;
        engine->props.setPages = setPages;
        // Zero copies and a leftover page list are put in on purpose, to show that a new set-up
        // raises the count to 1 and clears the list.
        engine->props.printCopies = 0;
        engine->pageList = {1};
        prepareOptions(*engine);
        QCOMPARE(int(engine->choices.mode), mode);
        QCOMPARE(engine->sectionsMode, mode == int(OptionChoices::NUp));
        QCOMPARE(engine->requestedWide, wide);
        QCOMPARE(engine->requestedHigh, high);
        QCOMPARE(engine->props.printCopies, 1);
        QVERIFY(engine->pageList.isEmpty());
        QCOMPARE(int(engine->choices.range), int(OptionChoices::All));
        // Preparing the options must not open a document.
        QVERIFY(!job());
    }
};

// The generated moc code is included after the class because a Q_OBJECT class defined in a source
// file has to be fully visible to it.
TAVRIN_REGISTER_TEST(GridPageStartTest)
#include "tst_gridpagestart.moc"
