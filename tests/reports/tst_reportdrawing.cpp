/*
 * Runs the report drawing functions on small grids built from tab-separated rows and compares the
 * texts, kept numbers, looks, widths and row counts they leave behind. Qt Test pairs the slots by
 * name: a slot ending in _data fills a table, and the slot without that ending runs once for each
 * of its rows and fetches the values by column name. Expected rows are written as tab-joined text,
 * so a tab too many or too few shifts the columns compared. Each run builds its own grids, and
 * nothing is carried from one slot to the next. The error cases also compare the grid with a
 * snapshot taken before the call, because a refused operation must leave it as it was.
 */
#include "ReportGrids.h"
#include "TestCase.h"
#include "TestMain.h"
#include "Thrown.h"

#include "reports/ReportDrawing.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QTest>

#include <optional>

using namespace tavrin;
using namespace tavrin::reports;
using tavrin::test::gridColumnText;
using tavrin::test::gridRowsText;
using tavrin::test::reportGrid;

namespace {

using Numbers = QList<std::optional<double>>;

// The text of one separator cell, 81 underscores. The expected separator rows repeat it once per
// column, so it must match character for character what the drawing writes.
const QString Line = QString(81, u'_');

// A one-column report of amounts under a heading, each cell its text and, where given, the
// number kept with it.
std::unique_ptr<ui::FlexGrid> amountsGrid(const QStringList &texts, const Numbers &numbers = {})
{
    // The heading takes row 0, which is why the amount at index i sits in row 1 + i here and in
    // the tests that use this grid.
    QStringList rows{u"Particulars\tAmount"_qs};
    for (const QString &text : texts)
        rows << u"line\t"_qs + text;
    auto grid = reportGrid(rows);
    // The list of numbers may be shorter than the texts; the cells it does not reach keep their
    // text alone. It must not be longer, since 1 + i would then run past the last row.
    for (int i = 0; i < numbers.size(); ++i) {
        if (numbers.at(i))
            grid->setValueMatrix(1 + i, 1, *numbers.at(i));
    }
    return grid;
}

} // namespace

// The drawing every report shares, on grids without a database: the figures of the total rows,
// the layout of a total block, shading, widths, dates, the free-row search and the copy of a
// grid, and what each does with a row or column the grid has not got.
class ReportDrawingTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Each figure is brought to the company's decimals and rewritten in its mask, and the total
    // is the sum of the figures shown, its number kept: what a cell keeps counts before its text.
    void totalsAddTheFiguresShown_data()
    {
        // The values streamed into each row below must come in this order and with exactly these
        // types, as Qt Test checks them against the columns while the table is built.
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<Numbers>("numbers");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<double>("total");

        QTest::newRow("empty cells are the mask's zero")
            << QStringList{u""_qs, u"5"_qs, u""_qs} << Numbers{} << u"#0.00"_qs
            << QStringList{u"0.00"_qs, u"5.00"_qs, u"0.00"_qs} << 5.0;
        // In binary floating point 0.1 + 0.2 comes to slightly more than 0.3, so the sum has to be
        // brought to the mask's decimals as well.
        QTest::newRow("0.1 + 0.2 is 0.30") << QStringList{u"0.10"_qs, u"0.20"_qs} << Numbers{0.1, 0.2} << u"#0.00"_qs
                                           << QStringList{u"0.10"_qs, u"0.20"_qs} << 0.3;
        // Read from their texts, these two would count as 1 and 12, because reading stops at the
        // first comma. The kept numbers give 1250.50 + 1234567.25 = 1235817.75.
        QTest::newRow("a grouped figure counts its number")
            << QStringList{u"1,250.50"_qs, u"12,34,567.25"_qs} << Numbers{1250.5, 1234567.25} << u"#0.00"_qs
            << QStringList{u"1250.50"_qs, u"1234567.25"_qs} << 1235817.75;
        QTest::newRow("a grouped text without a number counts up to its separator")
            << QStringList{u"1,250.50"_qs} << Numbers{} << u"#0.00"_qs << QStringList{u"1.00"_qs} << 1.0;
        // Each 1.005 becomes 1.01, so the total is 2.02; adding first would give 2.01, which
        // disagrees with the figures printed above it. The binary value of 1.005 lies just under
        // the half, so the rounding has to go by the decimal figure to reach 1.01.
        QTest::newRow("figures are rounded before they are added")
            << QStringList{u"1.005"_qs, u"1.005"_qs} << Numbers{1.005, 1.005} << u"#0.00"_qs
            << QStringList{u"1.01"_qs, u"1.01"_qs} << 2.02;
        // Halves go up: 2.5 shows as 3, and 3 + 3 makes 6, where rounding the plain sum would give
        // 5. Rounding halves to the even digit would show 2.
        QTest::newRow("no decimals") << QStringList{u"2.5"_qs, u"2.5"_qs} << Numbers{} << u"#0"_qs
                                     << QStringList{u"3"_qs, u"3"_qs} << 6.0;
        // The mask sets the number of decimals: 0.0005 goes up to 0.001 in the third place, where
        // a two-decimal mask would lose it.
        QTest::newRow("three decimals") << QStringList{u"0.0005"_qs, u"1"_qs} << Numbers{} << u"#0.000"_qs
                                        << QStringList{u"0.001"_qs, u"1.000"_qs} << 1.001;
        // Only the number at the start of a text counts: -4.5 + 0 + 12 = 7.5. A word counts as
        // zero and is overwritten with 0.00, so a totalled column keeps no words below the start
        // row.
        QTest::newRow("signs and words") << QStringList{u"-4.5"_qs, u"Opening"_qs, u" 12 Cr"_qs} << Numbers{}
                                         << u"#0.00"_qs << QStringList{u"-4.50"_qs, u"0.00"_qs, u"12.00"_qs} << 7.5;
        QTest::newRow("no mask yet: two decimals")
            << QStringList{u"7"_qs} << Numbers{} << QString() << QStringList{u"7.00"_qs} << 7.0;
    }

    void totalsAddTheFiguresShown()
    {
        QFETCH(QStringList, texts);
        QFETCH(Numbers, numbers);
        QFETCH(QString, mask);
        QFETCH(QStringList, shown);
        QFETCH(double, total);
        auto grid = amountsGrid(texts, numbers);
        // Row 0 is the heading, the lines follow, then one separator, then the total. With three
        // texts the lines are rows 1 to 3, the separator is row 4 and the total row 5.
        const int totalRow = 1 + int(texts.size()) + 1;

        SumupCols(*grid, 1, {1}, mask);

        // The column is read from row 1 to the grid's end, so the cells of the total block are cut
        // off before the comparison.
        QCOMPARE(gridColumnText(*grid, 1, 1).first(texts.size()), shown);
        // The expected figures pass through amountMask too, so the row with a null mask is judged
        // by the same two-decimal default that it expects to be shown.
        const int decimals = shell::amountDecimals(shell::amountMask(mask));
        QCOMPARE(grid->textMatrix(totalRow, 0), u"Total:"_qs);
        QCOMPARE(grid->textMatrix(totalRow, 1), shell::formatWithMask(total, shell::amountMask(mask)));
        // The total's number is the rounded figure itself, not a sum that merely prints as it.
        QVERIFY(grid->hasValue(totalRow, 1));
        QCOMPARE(grid->valueMatrix(totalRow, 1), shell::roundAmount(total, decimals));
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(grid->valueMatrix(1 + i, 1), shell::roundAmount(grid->textMatrix(1 + i, 1).toDouble(), decimals));
        // The heading and the other columns are not figures.
        QCOMPARE(grid->textMatrix(0, 1), u"Amount"_qs);
        QCOMPARE(grid->textMatrix(1, 0), u"line"_qs);
    }

    // Under the rows: separator, "Total:", separator, an empty row; a second call for a second
    // section draws a second block of its own below the first.
    void aTotalBlockUnderTheRows()
    {
        auto grid = reportGrid({u"Ledger\tDebit\tCredit"_qs, u"Cash\t10\t"_qs, u"Bank\t\t4"_qs});
        const int separatorHeight = shell::TwipsToPixels(250);
        // A height of zero would make the comparisons below say little, so the conversion from
        // twips is checked first.
        QVERIFY(separatorHeight > 0);

        SumupCols(*grid, 1, {1, 2}, u"#0.00"_qs);
        const QString lineRow = QStringList(3, Line).join(u'\t');
        // The separator covers every column, column 0 included, and the blank cells of totalled
        // columns turn into 0.00. With the heading at row 0, the block takes rows 3 to 6.
        QCOMPARE(gridRowsText(*grid).mid(1),
                 (QStringList{u"Cash\t10.00\t0.00"_qs, u"Bank\t0.00\t4.00"_qs, lineRow, u"Total:\t10.00\t4.00"_qs,
                              lineRow, u"\t\t"_qs}));
        QCOMPARE(grid->rowHeight(3), separatorHeight);
        QCOMPARE(grid->rowHeight(5), separatorHeight);
        // Only the two separators get the special height; the total row between them must differ
        // from it.
        QVERIFY(grid->rowHeight(4) != separatorHeight);

        // A second section written into the empty row and below, totalled on its own.
        grid->setTextMatrix(6, 0, u"Fees"_qs);
        grid->setTextMatrix(6, 1, u"2.5"_qs);
        // Summing begins at row 6, so the 10.00 in the first total row above is not counted again.
        // Column 2 is not listed this time and stays blank both in the line and in the total.
        SumupCols(*grid, 6, {1}, u"#0.00"_qs);
        // The grid had 7 rows, the last of them now holding the fees, and the second block adds
        // four more.
        QCOMPARE(grid->rows(), 11);
        QCOMPARE(gridRowsText(*grid).mid(6),
                 (QStringList{u"Fees\t2.50\t"_qs, lineRow, u"Total:\t2.50\t"_qs, lineRow, u"\t\t"_qs}));
        QCOMPARE(grid->textMatrix(4, 1), u"10.00"_qs);
    }

    void columnsAsACommaList_data()
    {
        QTest::addColumn<QString>("cols");
        QTest::addColumn<QStringList>("below");
        const QString lineRow = QStringList(4, Line).join(u'\t');
        // Column 0 holds 12 and 5 here, so a total of 17 would appear if it were summed; its cell
        // in the total row belongs to the label. Column 3 gives 4 + 5 = 9.
        QTest::newRow("0,3: column 0 skipped")
            << u"0,3"_qs << QStringList{lineRow, u"Total:\t\t\t9.00"_qs, lineRow, u"\t\t\t"_qs};
        // Blanks around a number are ignored and a word is dropped without an error, leaving
        // columns 2 and 3: 1 + 2 = 3 and 4 + 5 = 9.
        QTest::newRow("blanks and a word skipped")
            << u" 2 , x ,3"_qs << QStringList{lineRow, u"Total:\t\t3.00\t9.00"_qs, lineRow, u"\t\t\t"_qs};
        // With no columns to total, the block is two rows long: the closing separator and the
        // empty row after it are not added.
        QTest::newRow("empty list: separator and Total: only") << u""_qs << QStringList{lineRow, u"Total:\t\t\t"_qs};
        QTest::newRow("blank list as empty") << u"  "_qs << QStringList{lineRow, u"Total:\t\t\t"_qs};
    }

    void columnsAsACommaList()
    {
        QFETCH(QString, cols);
        QFETCH(QStringList, below);
        auto grid = reportGrid({u"Name\tCode\tQty\tAmount"_qs, u"12\t7\t1\t4"_qs, u"5\t8\t2\t5"_qs});

        SumupColsStr(*grid, 1, cols, u"#0.00"_qs);

        QCOMPARE(gridRowsText(*grid).mid(3), below);
        // Column 0 is never rewritten; the columns totalled are.
        QCOMPARE(grid->textMatrix(1, 0), u"12"_qs);
        // Only the lists naming column 3 rewrite its figures; after an empty or blank list the
        // cell still reads 4 without decimals.
        QCOMPARE(grid->textMatrix(1, 3), cols.contains(u'3') ? u"4.00"_qs : u"4"_qs);
    }

    // Every second row from row 2 is grey in the columns wide enough to show it; rows 0 and 1,
    // hidden and hairline columns and what else a cell looks like stay as they were.
    void shadingEverySecondRow()
    {
        auto grid = reportGrid({u"A\tB\tC\tD"_qs, u"1\t1\t1\t1"_qs, u"2\t2\t2\t2"_qs});
        grid->setColWidth(1, 0);                        // hidden
        grid->setColWidth(2, shell::TwipsToPixels(30)); // under 50 twips
        grid->setColWidth(3, shell::TwipsToPixels(60)); // over
        // Bold and a text colour are set on cells that will be shaded, to prove that shading
        // changes the background and nothing else.
        grid->setCellFontBold(2, 3, true);
        grid->setCellForeColor(2, 0, Qt::red);

        FillStyletoFlexGrid(*grid);

        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) {
                // Row 2 is the only shaded row of the three. An invalid QColor is what the grid
                // reports for a cell without a background of its own, so it is the expected value
                // everywhere else.
                const bool shaded = row == 2 && (col == 0 || col == 3);
                QCOMPARE(grid->cellBackColor(row, col), shaded ? QColor(0xE0, 0xE0, 0xE0) : QColor());
            }
        }
        QVERIFY(grid->cellFontBold(2, 3));
        QCOMPARE(grid->cellForeColor(2, 0), QColor(Qt::red));
        // A grid left with its updates switched off would no longer repaint in the window, so they
        // must be on again after the call.
        QVERIFY(grid->updatesEnabled());
    }

    // A long grid is shaded in chunks with the window given its turn between them, and ends
    // with every even row shaded and no odd one.
    void aLongGridIsShadedInChunks()
    {
        auto grid = reportGrid({u"A\tB"_qs});
        // Large enough for the shading to need several chunks; the cells below the heading stay
        // empty, since only their background is examined.
        grid->setRows(20001);
        int breaks = 0;
        bool paintableBetween = true;
        FillStyletoFlexGrid(*grid, [&] {
            // The window paints the grid between the chunks.
            paintableBetween = paintableBetween && grid->updatesEnabled();
            ++breaks;
        });
        QVERIFY(paintableBetween);
        // At least two breaks are asked for rather than an exact count, so the chunk size may
        // change without touching this test.
        QVERIFY(breaks >= 2);
        // Row 0 is even as well but is never shaded, so the check begins at row 1. Column 1 stands
        // for the whole row.
        for (int row = 1; row < grid->rows(); ++row) {
            const QColor expected = row % 2 == 0 ? QColor(0xE0, 0xE0, 0xE0) : QColor();
            // The comparison is made by hand so that a failure names its row, and QFAIL leaves the
            // slot at the first wrong one.
            if (grid->cellBackColor(row, 1) != expected)
                QFAIL(qPrintable(u"row %1 is shaded wrongly"_qs.arg(row)));
        }
        QVERIFY(grid->updatesEnabled());
    }

    void columnWidthsFromATable_data()
    {
        QTest::addColumn<bool>("percentage");
        QTest::addColumn<QList<double>>("entries");
        QTest::addColumn<QList<int>>("widths"); // pixels, for the three columns
        // The call passes 600 as the grid's width: -1 leaves column 0 at its 100 pixels, 0.5 gives
        // 300, and column 2, which has no entry, stays at 100.
        QTest::newRow("(-1, 0.5) of the grid's width") << true << QList<double>{-1, 0.5} << QList<int>{100, 300, 100};
        QTest::newRow("(0) hides column 0") << true << QList<double>{0} << QList<int>{0, 100, 100};
        // At 15 twips to the pixel, 1500 gives 100 and 2999.6 gives 199.97, which must round to
        // 200 and not be cut to 199. The negative entry leaves its column alone, as it does with
        // percentages.
        QTest::newRow("twips without percentage")
            << false << QList<double>{1500, -5, 2999.6} << QList<int>{100, 100, 200};
        // 3 twips are a fifth of a pixel. Rounding that to 0 would hide the column, so a positive
        // entry gives at least 1.
        QTest::newRow("a hairline stays a pixel") << false << QList<double>{3} << QList<int>{1, 100, 100};
        // The fourth entry has no column, but being negative it asks for no change and raises no
        // error. A positive entry in that place is refused, as the case "widths past the last
        // column" shows.
        QTest::newRow("a negative entry past the last column")
            << true << QList<double>{0.25, 0.25, 0.25, -1} << QList<int>{150, 150, 150};
    }

    void columnWidthsFromATable()
    {
        QFETCH(bool, percentage);
        QFETCH(QList<double>, entries);
        QFETCH(QList<int>, widths);
        auto grid = reportGrid({u"A\tB\tC"_qs});

        MangeColumnWidth(*grid, percentage, entries, 600);

        QCOMPARE((QList<int>{grid->colWidth(0), grid->colWidth(1), grid->colWidth(2)}), widths);
    }

    void datesLoseTheirTime_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a date with a time") << u"01-Jun-2021 10:30:00"_qs << u"01-Jun-2021"_qs;
        QTest::newRow("ISO date and time") << u"2021-06-01 10:30:00"_qs << u"01-Jun-2021"_qs;
        QTest::newRow("a posting's date form") << u"01/Jun/2021 10:30"_qs << u"01-Jun-2021"_qs;
        QTest::newRow("a date alone") << u"01-Jun-2021"_qs << u"01-Jun-2021"_qs;
        QTest::newRow("Opening Balance") << u"Opening Balance"_qs << u"Opening Balance"_qs;
        QTest::newRow("a number and a word") << u"12 months"_qs << u"12 months"_qs;
        // A text that looks like a date but names no real day is kept whole, time included,
        // instead of being moved to a neighbouring day.
        QTest::newRow("not a day of the calendar") << u"31-Feb-2021 10:00:00"_qs << u"31-Feb-2021 10:00:00"_qs;
        QTest::newRow("empty") << u""_qs << u""_qs;
    }

    void datesLoseTheirTime()
    {
        QFETCH(QString, cell);
        QFETCH(QString, shown);
        auto grid = reportGrid(
            {u"Date\tVno\tDate"_qs, u"02-Jan-2020 09:00:00\t1\t"_qs + cell, u"02-Jan-2020 09:00:00\t2\t"_qs + cell});

        // Formatting starts at row 2, so row 1 keeps its times and serves as the comparison. The
        // columns are listed out of order, and column 1 is left out.
        FormatDateinGrid(*grid, 2, u"2,0"_qs);

        QCOMPARE(gridColumnText(*grid, 2, 1), (QStringList{cell, shown}));
        QCOMPARE(gridColumnText(*grid, 0, 1), (QStringList{u"02-Jan-2020 09:00:00"_qs, u"02-Jan-2020"_qs}));
        QCOMPARE(gridColumnText(*grid, 1, 1), (QStringList{u"1"_qs, u"2"_qs}));
        // A blank list does nothing.
        FormatDateinGrid(*grid, 1, u" "_qs);
        QCOMPARE(grid->textMatrix(1, 0), u"02-Jan-2020 09:00:00"_qs);
    }

    void theNextFreeRowOfASide_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<int>("searchStart");
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("searchStartAfter");
        QTest::addColumn<int>("rowsAfter");
        // Rows 1 and 2 are filled on the left, rows 1 to 4 (the last) on the right, row 3 on
        // the left holds blanks only.
        QTest::newRow("Dr: the first free row") << u"Dr"_qs << 0 << 3 << 2 << 5;
        // The search may start past the last row, which is 4 here. The answer is then the last
        // row, one row is added, and the start stays at 5.
        QTest::newRow("Dr: from the search start") << u"Dr"_qs << 5 << 4 << 5 << 6;
        // No row is free on the right, so the caller gets row 4 although it is filled, and the
        // grid grows from 5 rows to 6. A start of 0 comes back as 2.
        QTest::newRow("Cr on a full right side: the filled last row, one more after it")
            << u"Cr"_qs << 0 << 4 << 2 << 6;
        QTest::newRow("any other text is the right side") << u"dr"_qs << 3 << 4 << 3 << 6;
    }

    void theNextFreeRowOfASide()
    {
        QFETCH(QString, side);
        QFETCH(int, searchStart);
        QFETCH(int, found);
        QFETCH(int, searchStartAfter);
        QFETCH(int, rowsAfter);
        // On the right, the rows are filled in turn through columns 5 and 7, column 5, column 7
        // and column 6, so text in any one of the three must be enough to count a row as filled.
        auto grid = reportGrid({u"Expenses\t\tAmount\t\t\tIncomes\t\tAmount"_qs, u"Rent\t\t10\t\t\tFees\t\t90"_qs,
                                u"\tSalary\t\t\t\tBus\t\t"_qs, u"  \t \t\t\t\t\t\t5"_qs, u"\t\t\t\t\t\tDonation\t"_qs});
        // The search start is passed by reference and may be changed by the call, so it needs a
        // variable of its own.
        int start = searchStart;

        QCOMPARE(GivemeLastRowNo(side, *grid, start), found);
        QCOMPARE(start, searchStartAfter);
        QCOMPARE(grid->rows(), rowsAfter);
    }

    // The copy of a work grid: headings fixed, texts and numbers and looks, an empty column at
    // the right; the destination's own widths and nothing of what it held.
    void aGridCopiedWithAnEmptyColumn()
    {
        auto source = reportGrid({u"Name\tAmount"_qs, u"Anu\t1,250.50"_qs, u"Biju\t"_qs});
        source->setValueMatrix(1, 1, 1250.5);
        source->setCellBackColor(1, 0, Qt::yellow);
        source->setCellForeColor(2, 1, Qt::blue);
        source->setCellFontBold(0, 1, true);
        QFont italic = source->font();
        // Italic and strike-out are set besides the bold heading, to show that the whole font is
        // carried over and not just its weight.
        italic.setItalic(true);
        italic.setStrikeOut(true);
        source->setCellFont(2, 0, italic);
        // The destination starts with more rows and columns than the source, so the copy has to
        // shrink it as well as replace its texts.
        auto dest = reportGrid({u"Old\tHeading\tHere\tGone"_qs, u"x\ty\tz\tw"_qs, u"1\t2\t3\t4"_qs, u"5\t6\t7\t8"_qs});
        dest->setValueMatrix(2, 0, 1);
        dest->setCellBackColor(3, 2, Qt::green);
        dest->setColWidth(0, 77);

        CloneGridWithBand(*source, *dest);

        QCOMPARE(dest->fixedRows(), 1);
        QCOMPARE(gridRowsText(*dest), (QStringList{u"Name\tAmount\t"_qs, u"Anu\t1,250.50\t"_qs, u"Biju\t\t"_qs}));
        QCOMPARE(dest->valueMatrix(1, 1), 1250.5);
        // The number set in this cell before the copy must be gone. Had it stayed, it would count
        // before the new text in a later total.
        QVERIFY(!dest->hasValue(2, 0));
        QCOMPARE(dest->cellBackColor(1, 0), QColor(Qt::yellow));
        QCOMPARE(dest->cellForeColor(2, 1), QColor(Qt::blue));
        QVERIFY(dest->cellFontBold(0, 1));
        QCOMPARE(dest->cellFont(2, 0), italic);
        QCOMPARE(dest->cellBackColor(2, 2), QColor());
        QVERIFY(!dest->cellFontBold(1, 1));
        QCOMPARE(dest->colWidth(0), 77);

        // Headings alone: the heading row, fixed, and the empty column.
        auto headingsOnly = reportGrid({u"Due Date\tAmount"_qs});
        // The same destination is used again, now going from three rows to one. That single row is
        // also the fixed one, so the grid ends up with no rows below its heading.
        CloneGridWithBand(*headingsOnly, *dest);
        QCOMPARE(gridRowsText(*dest), QStringList{u"Due Date\tAmount\t"_qs});
        QCOMPARE(dest->fixedRows(), 1);
    }

    // A row or column the grid has not got: the error the window shows, in the box the drawing
    // has always used, and nothing drawn.
    void aMissingRowOrColumnIsToldAndNothingDrawn_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("saying");
        QTest::newRow("separator on a row past the last") << u"line past"_qs << int(ui::MsgExclamation) << u"row 3"_qs;
        QTest::newRow("separator from a negative column")
            << u"line left"_qs << int(ui::MsgExclamation) << u"column -1"_qs;
        // The list sent is {1, 3}, in which column 1 exists. Since nothing may be drawn, the whole
        // list has to be checked before the first figure is rewritten.
        QTest::newRow("a total of a column past the last") << u"sum"_qs << int(ui::MsgInformation) << u"column 3"_qs;
        QTest::newRow("a total from a negative row") << u"sum above"_qs << int(ui::MsgInformation) << u"row -1"_qs;
        QTest::newRow("a total listed past the last") << u"sum list"_qs << int(ui::MsgInformation) << u"column 7"_qs;
        QTest::newRow("widths past the last column") << u"widths"_qs << int(ui::MsgInformation) << u"column 3"_qs;
        // Column 2 of the list does hold a date with a time, which would lose its time if columns
        // were handled one by one before column 4 was found missing.
        QTest::newRow("dates of a column past the last") << u"dates"_qs << int(ui::MsgInformation) << u"column 4"_qs;
        QTest::newRow("the right side of a narrow grid") << u"free row"_qs << int(ui::MsgInformation) << u"column 7"_qs;
    }

    void aMissingRowOrColumnIsToldAndNothingDrawn()
    {
        QFETCH(QString, operation);
        QFETCH(int, box);
        QFETCH(QString, saying);
        auto grid = reportGrid({u"A\tB\tC"_qs, u"1\t2\t01-Jun-2021 10:00:00"_qs, u"3\t4\t5"_qs});
        const QStringList before = gridRowsText(*grid);
        // Widths do not appear in the row texts, so they are kept separately for the case where
        // too many entries are given.
        const QList<int> widthsBefore{grid->colWidth(0), grid->colWidth(1), grid->colWidth(2)};

        const auto told = test::thrown<DrawingError>([&] {
            int start = 0;
            if (operation == u"line past"_qs)
                DrawLineOnGrid(*grid, 3, 0);
            else if (operation == u"line left"_qs)
                DrawLineOnGrid(*grid, 1, -1);
            else if (operation == u"sum"_qs)
                SumupCols(*grid, 1, {1, 3}, u"#0.00"_qs);
            else if (operation == u"sum above"_qs)
                SumupCols(*grid, -1, {1}, u"#0.00"_qs);
            else if (operation == u"sum list"_qs)
                SumupColsStr(*grid, 1, u"1,7"_qs, u"#0.00"_qs);
            else if (operation == u"widths"_qs)
                MangeColumnWidth(*grid, true, {0.1, 0.1, 0.1, 0.1}, 600);
            else if (operation == u"dates"_qs)
                FormatDateinGrid(*grid, 1, u"2,4"_qs);
            else if (operation == u"free row"_qs)
                GivemeLastRowNo(u"Cr"_qs, *grid, start);
        });

        // QVERIFY leaves the slot when no DrawingError came, so the lines below never read an
        // empty result.
        QVERIFY(told);
        QVERIFY2(told->text.contains(saying), qPrintable(told->text));
        QCOMPARE(told->style, box);
        QCOMPARE(gridRowsText(*grid), before);
        QCOMPARE((QList<int>{grid->colWidth(0), grid->colWidth(1), grid->colWidth(2)}), widthsBefore);
    }

    void leadingNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("blanks before") << u"  12abc"_qs << 12.0;
        QTest::newRow("sign and point") << u"-4.5 Dr"_qs << -4.5;
        QTest::newRow("point first") << u"+.5"_qs << 0.5;
        // This is the rule that makes a grouped amount without a kept number count as 1 in the
        // totals.
        QTest::newRow("grouping stops it") << u"1,250.50"_qs << 1.0;
        QTest::newRow("exponent") << u"1e3"_qs << 1000.0;
        // An e without digits after it is not part of the number, so the 2 in front of it still
        // counts.
        QTest::newRow("no exponent digits") << u"2e"_qs << 2.0;
        QTest::newRow("a word") << u"e5"_qs << 0.0;
        QTest::newRow("a point alone") << u"."_qs << 0.0;
        QTest::newRow("empty") << u""_qs << 0.0;
        // The bracket ends the reading before any digit is reached, so the result is 0 and not
        // -500.
        QTest::newRow("bracketed minus") << u"(-)500.00"_qs << 0.0;
    }

    void leadingNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(LeadingNumber(text), number);
    }
};

// The class is declared in a .cpp with Q_OBJECT, so its generated meta-object code has to be
// included here, after the full declaration; without it the test would not link.
TAVRIN_REGISTER_TEST(ReportDrawingTest)
#include "tst_reportdrawing.moc"
