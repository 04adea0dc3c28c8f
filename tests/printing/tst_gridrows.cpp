/*
 * Checks how the rows of a grid are aligned, fitted, merged and coloured in print, by reading back
 * the drawing calls recorded on a page. A typical test fills a local test::TableGrid, hands it to
 * the engine with prepare(), sets the engine's effect flags, prints with printRow() and searches
 * the recorded calls by text or by box. The fitting tests go round the engine and call
 * truncateAndWrap() on a surface of their own. The engine holds a pointer to the grid, so the grid
 * must outlive the printing. Calls pile up on the page until clearCalls(), which matters where a
 * test prints more than once.
 */
#include "printing/GridPrint.h"
#include "printing/GridRows.h"

#include "RecordingPrinter.h"
#include "ScriptedServices.h"
#include "TableGrid.h"
#include "TestCase.h"
#include "TestMain.h"

#include "platform/print/PageSurface.h"

#include <QImage>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::printing;
using Call = print::RecordingSurface::Call;

namespace {

// With equal columns, the column at position n of a sheet starts at n * Width, counted from 0, so
// the third one starts at 3000.
constexpr double Width = 1500;
// The fitting tests expect this to be taken off a cell's width once: a cell 1500 wide leaves
// 1443.3 for its text.
constexpr double Padding = 56.7;
// Not zero, so that a row placed without regard to the current line fails the position checks.
constexpr double RowTop = 1000;

// Positions are sums of fractions such as 56.7, so they are compared with a tolerance: 1556.7 and
// 1557 are near, 1556.7 and 1557.2 are not, because the limit itself is excluded.
bool near(double a, double b)
{
    return qAbs(a - b) < 0.5;
}

} // namespace

// The private slots are the tests, and Qt Test calls the slot of the same name with _data first to
// fill the table that QFETCH reads. A column name there has to match the variable's name and type
// in the test. The class is defined in a source file, so its moc output is included at the end,
// after the definition.
class GridRowsTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::RecordingPrintService> printers;
    // Held for its lifetime alone; the tests read results from printers and the engine.
    std::unique_ptr<test::ScriptedMessages> messages;
    // Made anew by setUp(), so effect flags such as gridLines start from their defaults and a test
    // sets just the ones it needs.
    std::unique_ptr<GridPrinter> engine;

    void setUp() override
    {
        // The recording services come before the engine, so they exist for the whole of its life.
        printers = std::make_unique<test::RecordingPrintService>();
        messages = std::make_unique<test::ScriptedMessages>();
        engine = std::make_unique<GridPrinter>();
    }

    void tearDown() override
    {
        // Reverse of setUp(): the engine goes first, while the services it was used with are still
        // there.
        engine.reset();
        messages.reset();
        printers.reset();
    }

    // Every column 1500 wide and every row 300 high unless said, the grid area at the
    // printable area's corner.
    void prepare(test::TableGrid &grid, const QList<PageSpan> &sheets, double rowHeight = 300)
    {
        // The address of the caller's grid is kept, so a second prepare() in the same test
        // switches the engine to another grid. The merging and colour flags are not reset by it.
        engine->grid = &grid;
        // One entry for each grid column, the fixed ones included, even when no sheet lists them.
        engine->gridColumnWidths = QList<double>(grid.cols(), Width);
        engine->gridRowHeights = QList<double>(grid.rows(), rowHeight);
        // A span is first column, last column and total width: {1, 2, 3000} puts columns 1 and 2
        // on one sheet. The first entry is sheet 1.
        engine->columnPages = sheets;
        engine->pageMargins = PageFrame{};
        engine->printerPage = PageFrame{};
        engine->textPadding = Padding;
        // Works out the alignments from the grid as it is now, so texts and column alignments must
        // be set on the grid before prepare() is called.
        readColumnAlignments(*engine);
    }

    // The last page of the last print job, where the next row is recorded.
    print::RecordingSurface &page()
    {
        // Asked for before the job list is read, because last() needs a list that is not empty.
        engine->surface();
        return *printers->jobs().last()->pages.last();
    }

    // Recorded positions are on the paper: the printable area starts at the printer's strip.
    double paperX(double x) { return engine->printer().offsetLeft() + x; }
    // Applies the same shift downwards: a row at RowTop is recorded at the printer's top offset
    // plus 1000.
    double paperY(double y) { return engine->printer().offsetTop() + y; }

    // The sheet number counts from 1. Whatever the row's number, it is printed at RowTop, so two
    // calls in a row put their rows at the same place.
    void printRow(int row, int sheet = 1)
    {
        // Set on each call because printing a row leaves the current line unchanged; moving on to
        // the next row is up to the caller.
        engine->surface().setCurrentY(RowTop);
        printRowOnPage(*engine, row, sheet, 0);
    }

    // Calls whose text is exactly the given one, in the order recorded. A text that was cut or
    // broken into lines does not match its full wording, so tests of those read the page's calls
    // directly.
    QList<Call> textCalls(const QString &text)
    {
        QList<Call> found;
        for (const Call &call : page().calls(Call::Text)) {
            if (call.text == text)
                found.append(call);
        }
        return found;
    }

    // Boxes recorded at a column's left side with the given width; x is counted from the printable
    // area. Height and y are not compared, so boxes of different rows in one column are returned
    // together, and a merged box is found by its combined width.
    QList<Call> rectsAt(double x, double width)
    {
        QList<Call> found;
        for (const Call &call : page().calls(Call::Rect)) {
            if (near(call.rect.x(), paperX(x)) && near(call.rect.width(), width))
                found.append(call);
        }
        return found;
    }

private Q_SLOTS:
    // A column of the grid's general alignment is right-aligned when its data rows hold only
    // numbers, dates and blanks; only the rows up to 50 and the last 51 are read.
    void columnAlignments_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("dataRows");
        QTest::addColumn<int>("wordRow");
        QTest::addColumn<int>("expected");

        // The wordRow of -1 leaves the values as they are. The heading "Amount" is a word as well,
        // yet 24 is expected, so row 0 does not count as data.
        QTest::newRow("numbers, dates and blanks") << 9 << 5 << -1 << 24;
        QTest::newRow("a word among the first rows") << 9 << 5 << 3 << 18;
        // Rows 50 and 51 are the two sides of the first limit: the word at 50 is seen and gives
        // 18, the one at 51 is passed over and gives 24.
        QTest::newRow("a word at row 50") << 9 << 200 << 50 << 18;
        QTest::newRow("a word at row 51 of a long column") << 9 << 200 << 51 << 24;
        QTest::newRow("a word in the middle") << 9 << 200 << 100 << 24;
        // With data in rows 1 to 200 the last 51 are 150 to 200, so this word stands in the first
        // row of that tail.
        QTest::newRow("a word among the last 51 rows") << 9 << 200 << 150 << 18;
        QTest::newRow("the last row") << 9 << 200 << 200 << 18;
        // A column with an alignment of its own ignores its contents: this one and the
        // right-bottom case hold a word, the centre-middle case does not. Left-top gives 18, the
        // same as general alignment over words.
        QTest::newRow("left-top") << 0 << 5 << 3 << 18;
        QTest::newRow("centre-middle") << 4 << 5 << -1 << 36;
        QTest::newRow("right-bottom") << 8 << 5 << 3 << 72;
    }
    void columnAlignments()
    {
        QFETCH(int, alignment);
        QFETCH(int, dataRows);
        QFETCH(int, wordRow);
        QFETCH(int, expected);

        // One row more than the data, for the heading in row 0.
        test::TableGrid grid(dataRows + 1, 1);
        grid.setColAlignment(0, alignment);
        grid.setText(0, 0, QStringLiteral("Amount"));
        const QStringList values{QStringLiteral("12"),         QStringLiteral("1,234.50"), QString(),
                                 QStringLiteral("15/03/2025"), QStringLiteral("-7"),       QStringLiteral("(40.00)")};
        // The six values repeat down the column. Row 1 takes index 1, so five data rows use
        // "1,234.50", a blank, the date, "-7" and "(40.00)"; "12" first appears in row 6.
        for (int row = 1; row <= dataRows; ++row)
            grid.setText(row, 0, values.at(row % values.size()));
        // Replaces one value after the loop, so the rest of the column still reads as numbers,
        // dates and blanks.
        if (wordRow > 0)
            grid.setText(wordRow, 0, QStringLiteral("Total"));
        prepare(grid, {{0, 0, Width}});

        QCOMPARE(engine->columnAlignments, QList<int>{expected});
    }

    // Where a cell's text goes: the cell's own alignment, else the column's, else for a
    // heading the column's fixed-row alignment.
    void textPlacement_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("colAlignment");
        QTest::addColumn<int>("cellAlignment");
        QTest::addColumn<int>("fixedAlignment");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("across"); // edge, left, centre, right
        QTest::addColumn<QString>("down");   // top, middle, bottom

        // The cell alignment 9 leaves the choice to the column, and a column alignment of 9 leaves
        // it to the contents, here a number.
        QTest::newRow("general numbers: right, top") << 1 << 9 << 9 << 0 << "1,250.00"
                                                     << "right"
                                                     << "top";
        QTest::newRow("general text: left, top") << 1 << 9 << 9 << 0 << "Hostel"
                                                 << "left"
                                                 << "top";
        QTest::newRow("column centre-middle") << 1 << 4 << 9 << 0 << "Hostel"
                                              << "centre"
                                              << "middle";
        // The column says centre-middle and the cell left-bottom; the cell's own setting wins in
        // both directions.
        QTest::newRow("cell left-bottom") << 1 << 4 << 2 << 0 << "Hostel"
                                          << "left"
                                          << "bottom";
        QTest::newRow("cell right-middle") << 1 << 0 << 7 << 0 << "Hostel"
                                           << "right"
                                           << "middle";
        // The column's 8 would put the text at the right and the bottom, so this shows that a
        // heading follows the fixed-row alignment. Fixed alignment 0 puts the text on the cell's
        // edge without padding, while 1, in the next case, keeps the padding.
        QTest::newRow("heading left-top: at the edge") << 0 << 8 << 9 << 0 << "Name"
                                                       << "edge"
                                                       << "top";
        QTest::newRow("heading left-middle: left") << 0 << 8 << 9 << 1 << "Name"
                                                   << "left"
                                                   << "top";
        // The fixed alignment decides only the place across: 4 centres the heading, but it stays
        // at the top of the cell.
        QTest::newRow("heading centre: centred") << 0 << 0 << 9 << 4 << "Name"
                                                 << "centre"
                                                 << "top";
        QTest::newRow("heading right: right") << 0 << 0 << 9 << 7 << "Name"
                                              << "right"
                                              << "top";
        // A heading of general alignment goes to the right even though "Name" is a word, unlike a
        // data cell, where a word goes to the left.
        QTest::newRow("heading general: right") << 0 << 0 << 9 << 9 << "Name"
                                                << "right"
                                                << "top";
    }
    void textPlacement()
    {
        QFETCH(int, row);
        QFETCH(int, colAlignment);
        QFETCH(int, cellAlignment);
        QFETCH(int, fixedAlignment);
        QFETCH(QString, text);
        QFETCH(QString, across);
        QFETCH(QString, down);

        test::TableGrid grid(2, 2);
        grid.setColAlignment(1, colAlignment);
        grid.setFixedAlignment(1, fixedAlignment);
        grid.setCellAlignment(row, 1, cellAlignment);
        grid.setText(0, 0, QStringLiteral("No"));
        grid.setText(row, 1, text);
        // Fills the other row of the column: a number below a heading under test, a heading above
        // a data cell under test. The number keeps a general column from being turned to the left
        // by the test's own filling.
        grid.setText(1 - row, 1, row == 0 ? QStringLiteral("1") : QStringLiteral("Name"));
        // Three times the usual row height, so that top, middle and bottom lie further apart than
        // the tolerance.
        const double height = 900;
        prepare(grid, {{0, 1, 2 * Width}}, height);
        printRow(row);

        const QList<Call> printed = textCalls(text);
        QCOMPARE(printed.size(), 1);
        const double textWidth = printed.first().rect.width();
        const double textHeight = printed.first().rect.height();
        // The cell under test is in column 1, so its left side is one column width in.
        const double x0 = Width;
        // The padding counts at the left and the right but not for centring. A text 400 wide in
        // column 1 is expected at 1556.7 on the left, 2050 centred and 2543.3 on the right.
        const QHash<QString, double> xs{{QStringLiteral("edge"), x0},
                                        {QStringLiteral("left"), x0 + Padding},
                                        {QStringLiteral("centre"), x0 + (Width - textWidth) / 2},
                                        {QStringLiteral("right"), x0 + Width - textWidth - Padding}};
        // No padding is used downwards. A text 240 high is expected at 1000, 1330 or 1660.
        const QHash<QString, double> ys{{QStringLiteral("top"), RowTop},
                                        {QStringLiteral("middle"), RowTop + (height - textHeight) / 2},
                                        {QStringLiteral("bottom"), RowTop + height - textHeight}};
        QVERIFY2(near(printed.first().rect.x(), paperX(xs.value(across))),
                 qPrintable(QStringLiteral("x %1").arg(printed.first().rect.x())));
        QVERIFY(near(printed.first().rect.y(), paperY(ys.value(down))));
        // The row's line is where it was.
        QCOMPARE(engine->surface().currentY(), RowTop);
    }

    // The row captions lead a sheet across when they are repeated on later sheets, and on
    // the first one when a printed selection starts right of them.
    void rowCaptions_data()
    {
        QTest::addColumn<double>("captionsWidth");
        QTest::addColumn<double>("firstCaptionsWidth");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<QStringList>("printed");

        QTest::newRow("first sheet, selection right of the captions")
            << Width << Width << 1 << QStringList{"Anu", "IV", "500"};
        // The first sheet goes by firstCaptionsWidth alone: the width for later sheets is set here
        // and still "Anu" is not printed.
        QTest::newRow("first sheet, captions not added") << Width << 0.0 << 1 << QStringList{"IV", "500"};
        // The reverse case: a later sheet goes by rowCaptionsWidth, and the zero for the first
        // sheet has no effect.
        QTest::newRow("later sheet, repeated") << Width << 0.0 << 2 << QStringList{"Anu", "Paid"};
        QTest::newRow("later sheet, not repeated") << 0.0 << 0.0 << 2 << QStringList{"Paid"};
    }
    void rowCaptions()
    {
        QFETCH(double, captionsWidth);
        QFETCH(double, firstCaptionsWidth);
        QFETCH(int, sheet);
        QFETCH(QStringList, printed);

        // Two rows and four columns, of which one row and one column are fixed.
        test::TableGrid grid(2, 4, 1, 1);
        grid.setRowTexts(1,
                         {QStringLiteral("Anu"), QStringLiteral("IV"), QStringLiteral("500"), QStringLiteral("Paid")});
        // Column 0 belongs to neither sheet, so "Anu" can reach the page only as a caption.
        prepare(grid, {{1, 2, 2 * Width}, {3, 3, Width}});
        engine->rowCaptionsWidth = captionsWidth;
        engine->firstCaptionsWidth = firstCaptionsWidth;

        printRow(1, sheet);
        QCOMPARE(page().texts(), printed);
        // The sheet's own columns follow the captions, when there are any.
        const QString firstOwn = sheet == 1 ? QStringLiteral("IV") : QStringLiteral("Paid");
        const double x = textCalls(firstOwn).first().rect.x();
        // With captions the sheet's own first column is moved right by the captions' width, so its
        // text starts at Width or beyond; without them it starts inside the first Width.
        QVERIFY(printed.first() == QStringLiteral("Anu") ? x >= paperX(Width) : x < paperX(Width));
    }

    // Fitting a text into a cell: cut to the room without word wrap, broken into lines with
    // it, lines that do not fit the height dropped from the bottom.
    void fitText_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("roomFor");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QStringList>("expected");

        // The roomFor text is measured to get the cell's width, so the expected result does not
        // depend on the font's actual measures.
        QTest::newRow("six characters in room for four") << false << "ABCDEF"
                                                         << "ABCD" << 1 << QStringList{"ABCD"};
        QTest::newRow("a text that fits") << false << "ABCD"
                                          << "ABCD" << 1 << QStringList{"ABCD"};
        // The blanks go before the text is measured; left in, they would use up room and the end
        // of the word would be cut.
        QTest::newRow("trimmed first") << false << "  ABCD  "
                                       << "ABCD" << 1 << QStringList{"ABCD"};
        // There is room for both words side by side, so "Due" is left out because of the line end
        // and not for want of width.
        QTest::newRow("first line of CR LF") << false << "Fees\r\nDue"
                                             << "Fees Due" << 1 << QStringList{"Fees"};
        QTest::newRow("first line of LF") << false << "Fees\nDue"
                                          << "Fees Due" << 1 << QStringList{"Fees"};
        QTest::newRow("nothing to fit") << false << ""
                                        << "ABCD" << 1 << QStringList{};
        QTest::newRow("wrapped at the last blank") << true << "AAA BBB CCC"
                                                   << "AAAA BB" << 3 << QStringList{"AAA BBB", "CCC"};
        // The height holds two lines, so the third and fourth of the four words are dropped.
        QTest::newRow("lines past the height dropped") << true << "AAA BBB CCC DDD"
                                                       << "AAAA" << 2 << QStringList{"AAA", "BBB"};
        // Both words would fit on one line here, so the break can come only from the line end in
        // the text.
        QTest::newRow("a carriage return ends a line") << true << "AAA\r\nBBB"
                                                       << "AAAA BBBB" << 3 << QStringList{"AAA", "BBB"};
        QTest::newRow("one wrapped line is a single line") << true << "AAA BBB"
                                                           << "AAAA BBBB" << 3 << QStringList{"AAA BBB"};
    }
    void fitText()
    {
        QFETCH(bool, wrap);
        QFETCH(QString, text);
        QFETCH(QString, roomFor);
        QFETCH(int, lines);
        QFETCH(QStringList, expected);

        print::RecordingSurface surface;
        CellText cell;
        cell.text = text;
        // The cell has to hold the room plus one padding; the 0.5 keeps a text of exactly that
        // width from failing on rounding.
        cell.width = surface.textWidth(roomFor) + Padding + 0.5;
        // The 1 does the same for the height, so that exactly the given number of lines fits.
        cell.height = lines * surface.textHeight() + 1;
        FitRules rules;
        rules.wordWrap = wrap;

        const CellText fitted = truncateAndWrap(surface, cell, rules);
        // A result of two or more lines is returned in lines with its count. One line or none is
        // returned in line, with a count of 0, even when word wrap is on.
        if (expected.size() >= 2) {
            QCOMPARE(fitted.lineCount, expected.size());
            QCOMPARE(fitted.lines, expected);
            // Height is that of the lines measured as one text joined by line ends, not of a
            // single line.
            QCOMPARE(fitted.textHeight, surface.textHeight(expected.join(QStringLiteral("\r\n"))));
        } else {
            QCOMPARE(fitted.lineCount, 0);
            // For an empty expected list value(0) gives an empty string, so the case with nothing
            // to fit asks for an empty line and, below, a width of 0.
            QCOMPARE(fitted.line, expected.value(0));
            QCOMPARE(fitted.textWidth, expected.isEmpty() ? 0.0 : surface.textWidth(expected.first()));
        }
    }

    // A word-wrapped cell prints its lines one under the other from the text's left, the
    // block placed in the cell as one text.
    void wrappedLinesPrinted()
    {
        test::TableGrid grid(2, 1);
        grid.setWordWrap(true);
        grid.setColAlignment(0, 4); // centre-middle
        grid.setText(1, 0, QStringLiteral("Hostel and mess charges for the whole term"));
        prepare(grid, {{0, 0, Width}}, 1500);

        printRow(1);
        // Nothing else is printed in this test, so the recorded texts are exactly the lines of
        // this cell.
        const QList<Call> lines = page().calls(Call::Text);
        QVERIFY(lines.size() >= 2);
        // The widest line decides where the block stands; shorter lines share its left side and
        // are not centred one by one. A block 1400 wide starts at 50.
        double blockWidth = 0;
        for (const Call &line : lines)
            blockWidth = std::max(blockWidth, line.rect.width());
        const double lineHeight = lines.first().rect.height();
        const double blockHeight = lines.size() * lineHeight;
        for (int i = 0; i < lines.size(); ++i) {
            QVERIFY(near(lines.at(i).rect.x(), paperX((Width - blockWidth) / 2)));
            QVERIFY(near(lines.at(i).rect.y(), paperY(RowTop + (1500 - blockHeight) / 2 + i * lineHeight)));
        }
        // Putting the words together again shows that wrapping lost or repeated none of them. This
        // works because the text has single blanks between its words.
        QStringList words;
        for (const Call &line : lines)
            words += line.text.split(QLatin1Char(' '));
        QCOMPARE(words.join(QLatin1Char(' ')), grid.textMatrix(1, 0));
    }

    // A word wider than its cell is broken at the cell's edge rather than lost.
    void longWordBrokenAtEdge()
    {
        print::RecordingSurface surface;
        CellText cell;
        cell.text = QStringLiteral("Administration");
        cell.width = surface.textWidth(QStringLiteral("Admin")) + Padding + 0.5;
        // Room for ten lines, so none of the pieces is dropped for want of height.
        cell.height = 10 * surface.textHeight();
        FitRules rules;
        rules.wordWrap = true;

        const CellText fitted = truncateAndWrap(surface, cell, rules);
        QVERIFY(fitted.lineCount >= 2);
        // The pieces are joined with nothing between them: a break inside a word must not add,
        // drop or replace a character.
        QCOMPARE(fitted.lines.join(QString()), cell.text);
        for (const QString &line : fitted.lines)
            QVERIFY(surface.textWidth(line) <= cell.width - Padding);
        // The first piece takes as many characters as the room holds, so the break comes after
        // "Admin" and not earlier.
        QCOMPARE(fitted.lines.first(), QStringLiteral("Admin"));
    }

    // The part of a merged text that an earlier sheet printed is taken off.
    void carriedTextLeavesTheRest_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("carriedRoom");
        QTest::addColumn<QString>("rest");

        QTest::newRow("single line") << false << "ABCDEFGH"
                                     << "ABC"
                                     << "DEFGH";
        QTest::newRow("all printed before") << false << "ABC"
                                            << "ABCD"
                                            << "";
        // The height holds two lines, and what they took on the earlier sheet is "AAA BBB CCC".
        // The blank before "DDD" stays at the head of the rest.
        QTest::newRow("wrapped lines") << true << "AAA BBB CCC DDD"
                                       << "AAAA BB"
                                       << " DDD";
        QTest::newRow("wrapped to the end") << true << "AAA BBB"
                                            << "AAAA"
                                            << "";
    }
    void carriedTextLeavesTheRest()
    {
        QFETCH(bool, wrap);
        QFETCH(QString, text);
        QFETCH(QString, carriedRoom);
        QFETCH(QString, rest);

        print::RecordingSurface surface;
        CellText cell;
        cell.text = text;
        // Wide enough for the whole text, so what is missing from the result was taken off as
        // already printed and not cut by this cell.
        cell.width = 5000;
        cell.height = 2 * surface.textHeight() + 1;
        // The width the text had on the earlier sheets, padding included; a value above 0 is what
        // makes the fitting take a part off.
        cell.carriedWidth = surface.textWidth(carriedRoom) + Padding + 0.5;
        FitRules rules;
        rules.wordWrap = wrap;

        const CellText fitted = truncateAndWrap(surface, cell, rules);
        QCOMPARE(fitted.text, rest);
        // Set back to 0 with the part taken off, so that fitting the result again would not take
        // off a second part. The cell's own width stays as it was.
        QCOMPARE(fitted.carriedWidth, 0.0);
        QCOMPARE(fitted.width, 5000.0);
    }

    // Row 0 is bold and boxed whatever the effects; other rows are neither unless grid lines
    // are asked for.
    void rowZeroBoldAndBoxed_data()
    {
        QTest::addColumn<bool>("gridLines");
        QTest::newRow("no grid lines") << false;
        QTest::newRow("grid lines") << true;
    }
    void rowZeroBoldAndBoxed()
    {
        QFETCH(bool, gridLines);
        test::TableGrid grid(2, 2);
        grid.setRowTexts(0, {QStringLiteral("Name"), QStringLiteral("Class")});
        grid.setRowTexts(1, {QStringLiteral("Anu"), QStringLiteral("IV")});
        prepare(grid, {{0, 1, 2 * Width}});
        engine->gridLines = gridLines;

        printRow(0);
        for (const QString &heading : {QStringLiteral("Name"), QStringLiteral("Class")}) {
            QCOMPARE(textCalls(heading).size(), 1);
            QVERIFY(textCalls(heading).first().font.bold);
        }
        // At least two boxes are expected for each heading cell, with and without grid lines,
        // against one or none for a data cell below.
        QVERIFY(rectsAt(0, Width).size() >= 2);
        QVERIFY(rectsAt(Width, Width).size() >= 2);

        // Both rows are printed at RowTop, and rectsAt() does not look at y, so the heading's
        // boxes would be counted with the data row's if they stayed.
        page().clearCalls();
        printRow(1);
        QVERIFY(!textCalls(QStringLiteral("Anu")).first().font.bold);
        QCOMPARE(rectsAt(0, Width).size(), gridLines ? 1 : 0);
    }

    // Boxes are filled in the cell's colours only when background colours are printed;
    // otherwise white, shaded headings included. A shaded grid boxes without an outline.
    void cellColours_data()
    {
        QTest::addColumn<bool>("backgroundColours");
        QTest::addColumn<bool>("gridLineColours");
        QTest::addColumn<bool>("shading");
        QTest::addColumn<QColor>("headingFill");
        QTest::addColumn<QColor>("ownFill");
        QTest::addColumn<QColor>("plainFill");
        QTest::addColumn<QColor>("dataLine");
        QTest::addColumn<bool>("textColours");
        QTest::addColumn<QColor>("headingText");
        QTest::addColumn<QColor>("dataText");

        // Gray, yellow, dark green and dark blue are not set by this test; only the red fill and
        // the blue text of cell (1, 1) are.
        const QColor white(Qt::white);
        const QColor black(Qt::black);
        QTest::newRow("no colours") << false << false << false << white << white << white << black << false << black
                                    << black;
        QTest::newRow("shaded headings") << false << false << true << white << white << white << black << false << black
                                         << black;
        QTest::newRow("background colours") << true << false << false << QColor(Qt::gray) << QColor(Qt::red)
                                            << QColor(Qt::yellow) << black << false << black << black;
        QTest::newRow("grid line colours")
            << false << true << false << white << white << white << QColor(Qt::darkGreen) << false << black << black;
        QTest::newRow("text colours") << false << false << false << white << white << white << black << true
                                      << QColor(Qt::darkBlue) << QColor(Qt::blue);
    }
    void cellColours()
    {
        QFETCH(bool, backgroundColours);
        QFETCH(bool, gridLineColours);
        QFETCH(bool, shading);
        QFETCH(QColor, headingFill);
        QFETCH(QColor, ownFill);
        QFETCH(QColor, plainFill);
        QFETCH(QColor, dataLine);
        QFETCH(bool, textColours);
        QFETCH(QColor, headingText);
        QFETCH(QColor, dataText);

        test::TableGrid grid(3, 3, 1, 1);
        grid.setRowTexts(0, {QStringLiteral("No"), QStringLiteral("Name"), QStringLiteral("Fee")});
        grid.setRowTexts(1, {QStringLiteral("1"), QStringLiteral("Anu"), QStringLiteral("500")});
        grid.setCellBack(1, 1, Qt::red);
        grid.setCellFore(1, 1, Qt::blue);
        // Column 0 is left out of the sheet and comes back as a caption through
        // firstCaptionsWidth. Row 1 then has the fixed cell at 0, the cell with its own colours at
        // Width and a plain cell at 2 * Width.
        prepare(grid, {{1, 2, 2 * Width}});
        engine->firstCaptionsWidth = Width;
        // Needed in each case, because data rows get no boxes without grid lines and there would
        // be nothing to compare.
        engine->gridLines = true;
        engine->backgroundColours = backgroundColours;
        engine->gridLineColours = gridLineColours;
        engine->shadingGrid = shading;
        engine->textColours = textColours;

        printRow(1);
        // The first box in the column that has a fill. Without one an empty Call is returned, and
        // value_or() turns its missing fill into an invalid colour, which equals none of the
        // expected ones, so the comparison fails cleanly.
        auto filled = [&](double x) {
            for (const Call &call : rectsAt(x, Width)) {
                if (call.fill)
                    return call;
            }
            return Call{};
        };
        QCOMPARE(filled(0).fill.value_or(QColor()), headingFill);
        QCOMPARE(filled(Width).fill.value_or(QColor()), ownFill);
        QCOMPARE(filled(2 * Width).fill.value_or(QColor()), plainFill);
        QCOMPARE(filled(2 * Width).color, dataLine);
        QCOMPARE(filled(Width).penWidth, shading ? 0 : 1);
        QCOMPARE(textCalls(QStringLiteral("1")).first().color, headingText);
        QCOMPARE(textCalls(QStringLiteral("Anu")).first().color, dataText);
    }

    // Where two grid-line colours meet, the top edge keeps the colour of the cell drawn
    // before; a new sheet forgets it.
    void gridLineColourEdge()
    {
        test::TableGrid grid(3, 1, 1);
        grid.setRowTexts(1, {QStringLiteral("Anu")});
        prepare(grid, {{0, 0, Width}});
        engine->gridLines = true;
        engine->gridLineColours = true;

        // Stands for a cell drawn earlier with another line colour. It differs from the grid's
        // dark green, which is what makes the edge line appear.
        engine->lastGridLineColour = print::windowsColorNumber(Qt::darkRed);
        printRow(1);
        const QList<Call> lines = page().calls(Call::Line);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().color, QColor(Qt::darkRed));
        // The colour of the row just printed is remembered, so the next row is compared with dark
        // green.
        QCOMPARE(engine->lastGridLineColour, print::windowsColorNumber(Qt::darkGreen));

        page().clearCalls();
        // Same colour as the row before, so no extra line is drawn along the top edge.
        printRow(2);
        QVERIFY(page().calls(Call::Line).isEmpty());
    }

    // With cell font styles the cell's bold, italic and underline are printed, and switched
    // off again after it.
    void cellFontStyles_data()
    {
        QTest::addColumn<bool>("styles");
        QTest::newRow("styles printed") << true;
        QTest::newRow("styles not printed") << false;
    }
    void cellFontStyles()
    {
        QFETCH(bool, styles);
        test::TableGrid grid(2, 2);
        grid.setRowTexts(1, {QStringLiteral("Anu"), QStringLiteral("Binu")});
        // Three separate bits, set together here; the checks below ask for bold, italic and
        // underline at once.
        grid.setCellStyles(1, 0, 1 | 2 | 4);
        prepare(grid, {{0, 1, 2 * Width}});
        engine->cellFontStyles = styles;

        printRow(1);
        const Call styled = textCalls(QStringLiteral("Anu")).first();
        QCOMPARE(styled.font.bold, styles);
        QCOMPARE(styled.font.italic, styles);
        QCOMPARE(styled.font.underline, styles);
        // "Binu" is printed after "Anu" in the same row, so a style left switched on would show
        // here.
        const Call plain = textCalls(QStringLiteral("Binu")).first();
        QVERIFY(!plain.font.bold && !plain.font.italic && !plain.font.underline);
    }

    // Two equal neighbouring texts of a merging row print once across both cells.
    void mergedRowPrintsOnce()
    {
        test::TableGrid grid(2, 4);
        grid.setMergeCells(2);
        // Merging is switched on for the grid and this row, and again on the engine below.
        grid.setMergeRow(1, true);
        grid.setRowTexts(1, {QStringLiteral("X"), QStringLiteral("Bus"), QStringLiteral("Bus"), QStringLiteral("Y")});
        prepare(grid, {{0, 3, 4 * Width}});
        engine->mergeRows = true;
        engine->gridLines = true;

        printRow(1);
        QCOMPARE(textCalls(QStringLiteral("Bus")).size(), 1);
        QVERIFY(near(textCalls(QStringLiteral("Bus")).first().rect.x(), paperX(Width + Padding)));
        // One box from 1500 with a width of 3000 covers both cells; a box for each cell would have
        // a width of 1500 and not be found here.
        QCOMPARE(rectsAt(Width, 2 * Width).size(), 1);
        QCOMPARE(textCalls(QStringLiteral("X")).size(), 1);
        QCOMPARE(textCalls(QStringLiteral("Y")).size(), 1);
    }

    // A merged text cut by the sheet's right edge prints what fits there, from the left;
    // across breaks, the next sheet goes on with the rest, otherwise it starts it again.
    void mergedRowAcrossSheets_data()
    {
        QTest::addColumn<bool>("acrossBreaks");
        QTest::newRow("across breaks") << true;
        QTest::newRow("within each sheet") << false;
    }
    void mergedRowAcrossSheets()
    {
        QFETCH(bool, acrossBreaks);
        const QString text = QStringLiteral("Transport charges for the month of March");
        test::TableGrid grid(2, 5);
        grid.setMergeCells(2);
        grid.setMergeRow(1, true);
        grid.setRowTexts(1, {QStringLiteral("A"), QStringLiteral("B"), text, text, QStringLiteral("C")});
        // Right-aligned by the column, so that only a group at the sheet's edge is at the left.
        grid.setColAlignment(2, 6);
        // The two equal texts are in columns 2 and 3, so the sheet break falls in the middle of
        // the merged group.
        prepare(grid, {{0, 2, 3 * Width}, {3, 4, 2 * Width}});
        engine->mergeRows = true;
        engine->mergeAcrossBreaks = acrossBreaks;

        printRow(1, 1);
        const QList<Call> first = page().calls(Call::Text);
        // "A", "B" and the merged text, in column order, which is why the cut text is taken by its
        // index and not by its wording.
        QCOMPARE(first.size(), 3);
        const Call cut = first.at(2);
        QVERIFY(text.startsWith(cut.text));
        QVERIFY(cut.text.size() < text.size());
        QVERIFY(cut.rect.width() <= Width - Padding);
        if (acrossBreaks) // the group reaches the sheet's edge
            QVERIFY(near(cut.rect.x(), paperX(2 * Width + Padding)));

        page().clearCalls();
        printRow(1, 2);
        const QList<Call> second = page().calls(Call::Text);
        QCOMPARE(second.size(), 2);
        if (acrossBreaks) {
            // The second sheet's text has to begin where the first stopped. The blank at the cut
            // is ignored, and only as many characters as were printed are compared, since this
            // part may be cut as well.
            QCOMPARE(second.at(0).text, text.mid(cut.text.size()).trimmed().left(second.at(0).text.size()));
            QVERIFY(near(second.at(0).rect.x(), paperX(Padding)));
        } else {
            // Both sheets give the group one column of the same width, so starting again leads to
            // the same cut.
            QCOMPARE(second.at(0).text, cut.text);
        }
        QCOMPARE(second.at(1).text, QStringLiteral("C"));
    }

    // Row captions never run into the data, nor the headings into the first data row.
    void neverMergedAcrossCaptionsOrHeadings()
    {
        test::TableGrid grid(3, 3, 1, 1);
        grid.setMergeCells(4);
        grid.setMergeRow(1, true);
        grid.setMergeCol(1, true);
        grid.setRowTexts(0, {QStringLiteral("No"), QStringLiteral("Same"), QStringLiteral("Fee")});
        grid.setRowTexts(1, {QStringLiteral("Same"), QStringLiteral("Same"), QStringLiteral("5")});
        grid.setRowTexts(2, {QStringLiteral("2"), QStringLiteral("Same"), QStringLiteral("6")});
        // The heading, the caption and the data of column 1 share the text "Same", so only the
        // borders between them can keep them apart.
        prepare(grid, {{1, 2, 2 * Width}});
        engine->firstCaptionsWidth = Width;
        engine->mergeRows = true;
        engine->mergeColumns = true;

        findMergedCols(*engine, 0, 2, 1, 2);
        // Code 0 is a cell on its own; a run numbers its cells from 1001. The heading stays at 0
        // and the two data rows below it become 1001 and 1002.
        QCOMPARE(columnMergeCode(*engine, 0, 1), 0);
        QCOMPARE(columnMergeCode(*engine, 1, 1), 1001);
        QCOMPARE(columnMergeCode(*engine, 2, 1), 1002);

        // Two fixed columns: the second caption and the first data column are compared, and
        // kept apart, while the two captions merge.
        test::TableGrid captions(2, 4, 1, 2);
        captions.setMergeCells(2);
        captions.setMergeRow(1, true);
        captions.setRowTexts(
            1, {QStringLiteral("Same"), QStringLiteral("Same"), QStringLiteral("Same"), QStringLiteral("5")});
        // The engine now points to the second grid, but its merging flags are still those set
        // above, so they are set again for this part.
        prepare(captions, {{2, 3, 2 * Width}});
        engine->firstCaptionsWidth = 2 * Width;
        engine->mergeRows = true;
        engine->mergeAcrossBreaks = true;
        engine->mergeColumns = false;
        findMergedRow(*engine, 1, 0, 3);
        // The extra parentheses are needed: QCOMPARE is a macro and would take the commas between
        // the braces as separating its arguments.
        QCOMPARE(engine->rowMergeCodes, (QList<int>{1001, 1002, 0, 0}));
        printRow(1);
        // Three cells hold the text and two prints are expected: one for the merged captions and
        // one for the data cell.
        QCOMPARE(textCalls(QStringLiteral("Same")).size(), 2);
    }

    // Equal texts down a merging column are one box, drawn by the vertical runs; the rows
    // pass over the covered cells.
    void mergedColumnRun()
    {
        test::TableGrid grid(4, 2, 1);
        grid.setMergeCells(3);
        grid.setMergeCol(0, true);
        grid.setRowTexts(0, {QStringLiteral("Class"), QStringLiteral("Name")});
        grid.setRowTexts(1, {QStringLiteral("IV"), QStringLiteral("Anu")});
        grid.setRowTexts(2, {QStringLiteral("IV"), QStringLiteral("Binu")});
        grid.setRowTexts(3, {QStringLiteral("V"), QStringLiteral("Cini")});
        prepare(grid, {{0, 1, 2 * Width}});
        engine->mergeColumns = true;
        engine->gridLines = true;

        // Has to come first: both the vertical runs and the rows depend on the merge codes found
        // here.
        findMergedCols(*engine, 1, 3, 0, 1);
        printMergedCols(*engine, RowTop, 0);
        const QList<Call> runs = rectsAt(0, Width);
        QCOMPARE(runs.size(), 1);
        QVERIFY(near(runs.first().rect.y(), paperY(RowTop)));
        // Rows 1 and 2 at 300 each. The single "V" in row 3 is not a run, so no second box is
        // expected at this point.
        QVERIFY(near(runs.first().rect.height(), 600));
        QCOMPARE(textCalls(QStringLiteral("IV")).size(), 1);

        for (int row = 1; row <= 3; ++row) {
            // Set by hand, since printRow() would put the rows on top of each other; row 3 goes to
            // 1600.
            engine->surface().setCurrentY(RowTop + (row - 1) * 300);
            printRowOnPage(*engine, row, 1, 0);
        }
        // The calls were not cleared, so this counts the run and the rows together: still one
        // "IV", while "V" now comes from its own row.
        QCOMPARE(textCalls(QStringLiteral("IV")).size(), 1);
        QCOMPARE(textCalls(QStringLiteral("V")).size(), 1);
        QCOMPARE(textCalls(QStringLiteral("Binu")).size(), 1);
    }

    // The heading rows start below the title block of a later sheet.
    void columnHeadings()
    {
        // Two fixed rows, so both are headings and row 2 is the first data row.
        test::TableGrid grid(4, 2, 2);
        grid.setRowTexts(0, {QStringLiteral("Name"), QStringLiteral("Fee")});
        grid.setRowTexts(1, {QStringLiteral("first"), QStringLiteral("term")});
        grid.setRowTexts(2, {QStringLiteral("Anu"), QStringLiteral("500")});
        prepare(grid, {{0, 1, 2 * Width}});
        engine->headingLayout.laterTitleHeight = 700;

        printColumnHeadings(*engine, 1, 700, 0);
        QVERIFY(near(textCalls(QStringLiteral("Name")).first().rect.y(), paperY(700)));
        // The second heading row follows the first by one row height, 700 + 300.
        QVERIFY(near(textCalls(QStringLiteral("first")).first().rect.y(), paperY(1000)));
        QVERIFY(textCalls(QStringLiteral("Anu")).isEmpty());
    }

    // A cell picture keeps its own size within the cell, placed by its alignment.
    void cellPicture_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRectF>("expected"); // in the cell; -1 for a pixel of the printer

        // The expected sizes make one picture pixel 15 units: 40 by 20 pixels become 600 by 300.
        // The x is the padding, and the negative y asks for one printer pixel below the top of the
        // cell.
        QTest::newRow("left-top") << QSize(40, 20) << 0 << "" << QRectF(Padding, -1, 600, 300);
        // In a cell of 1500 by 600 this is (1500 - 600) / 2 = 450 across and (600 - 300) / 2 = 150
        // down.
        QTest::newRow("centre-middle") << QSize(40, 20) << 4 << "" << QRectF(450, 150, 600, 300);
        QTest::newRow("right-bottom") << QSize(40, 20) << 8 << "" << QRectF(900, 300, 600, 300);
        // The same place as without a text, so a text in the cell does not move the picture.
        QTest::newRow("with text") << QSize(40, 20) << 8 << "Logo" << QRectF(900, 300, 600, 300);
        // Squeezed into the cell without keeping its 2:1 shape: from the padding to the right
        // side, and the cell's height less one printer pixel at the top and one at the bottom.
        QTest::newRow("larger than the cell") << QSize(400, 200) << 4 << "" << QRectF(Padding, -1, Width - Padding, -2);
    }
    void cellPicture()
    {
        QFETCH(QSize, pixels);
        QFETCH(int, alignment);
        QFETCH(QString, text);
        QFETCH(QRectF, expected);

        test::TableGrid grid(2, 1);
        QImage picture(pixels, QImage::Format_RGB32);
        // The pixels of a new QImage are not initialised, so they are given a colour before use.
        picture.fill(Qt::blue);
        grid.setCellPicture(1, 0, picture, alignment);
        grid.setText(1, 0, text);
        prepare(grid, {{0, 0, Width}}, 600);
        engine->props.printCellImages = true;

        printRow(1);
        // Read from the engine because a pixel's size depends on the printer, which is why the
        // table can only mark it with negative numbers.
        const double pixel = printerPixel(*engine);
        const QList<Call> pictures = page().calls(Call::Picture);
        QCOMPARE(pictures.size(), 1);
        const QRectF at = pictures.first().rect;
        QVERIFY(near(at.x(), paperX(expected.x())));
        QVERIFY(near(at.y(), paperY(RowTop + (expected.y() < 0 ? pixel : expected.y()))));
        QVERIFY(near(at.width(), expected.width()));
        QVERIFY(near(at.height(), expected.height() < 0 ? 600 - 2 * pixel : expected.height()));

        // The picture from the first printing has to go, or the check that none is drawn would
        // find it.
        page().clearCalls();
        engine->props.printCellImages = false;
        printRow(1);
        QVERIFY(page().calls(Call::Picture).isEmpty());
    }
};

TAVRIN_REGISTER_TEST(GridRowsTest)
#include "tst_gridrows.moc"
