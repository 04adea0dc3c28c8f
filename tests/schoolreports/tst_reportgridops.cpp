/*
 * Exercises the report grid operations on small grids built in memory and compares each whole
 * grid, cell by cell, with the rows expected. The helpers grid and rowsOf are each other's
 * reverse, so input and expectation share one notation: a text per row, tabs between cells,
 * headings in row 0. Data functions supply the cases and the slot of the same name runs them.
 * Failures are expected as shell::UserError, whose box style is checked together with what the
 * grid still holds. The amount grouping is a global setting, so setUp puts it back to 0.
 */
#include "TestCase.h"
#include "TestMain.h"
#include "Thrown.h"

#include "schoolreports/reportdisplay/ReportGridOps.h"

#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QHeaderView>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::schoolreports;

namespace {

// The separator text of one cell. Results are compared exactly, so the number of underscores
// matters as much as their presence.
const QString L = QString(81, u'_');

// A report grid as a report routine leaves it: row 0 the headings (fixed), then the rows
// given as tab-separated texts; every column widthPixels wide unless widths says otherwise.
std::unique_ptr<ui::FlexGrid> grid(const QStringList &rows, const QList<int> &widths = {}, int widthPixels = 100)
{
    auto g = std::make_unique<ui::FlexGrid>();
    g->setObjectName(u"msgDetails"_qs);
    // The widest row decides the column count: "Anu\t10\t5.5" has two tabs, hence three columns.
    // Starting from 1 keeps one column even without any tab.
    int cols = 1;
    for (const QString &row : rows)
        cols = qMax(cols, int(row.count(u'\t')) + 1);
    g->setCols(cols);
    g->setRows(int(rows.size()));
    g->setFixedRows(1);
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList cells = rows.at(row).split(u'\t');
        for (int col = 0; col < cells.size(); ++col)
            g->setTextMatrix(row, col, cells.at(col));
    }
    // With a minimum of 0 the headers accept columns of 6 or 7 pixels, which the cases about the
    // place of the label need.
    g->horizontalHeader()->setMinimumSectionSize(0);
    g->verticalHeader()->setMinimumSectionSize(0);
    // Column -1 stands for all columns, so this has to come before the single widths, which it
    // would otherwise overwrite.
    g->setColWidth(-1, widthPixels);
    for (int col = 0; col < widths.size(); ++col)
        g->setColWidth(col, widths.at(col));
    return g;
}

// Every column is written, blank ones too: an empty row of a three-column grid reads "\t\t", not
// an empty text.
QStringList rowsOf(const ui::FlexGrid &g)
{
    QStringList rows;
    for (int row = 0; row < g.rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < g.cols(); ++col)
            cells << g.textMatrix(row, col);
        rows << cells.join(u'\t');
    }
    return rows;
}

// A whole separator row: line(3) is the underscore text in each of three cells.
QString line(int cols) { return QStringList(cols, L).join(u'\t'); }

// Binu's Bus cell is blank on purpose of the comparison: SumupCols leaves such a cell blank,
// SumupColsStr writes 0.00 into it.
const QStringList Fees{u"Name\tFee\tBus"_qs, u"Anu\t10\t5.5"_qs, u"Binu\t20\t"_qs};

} // namespace

// The grid operations the second report window offers its report routines, on grids without a
// database: the two totals trailers, line rows, dates and the blanking of repeated keys.
class ReportGridOpsTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    // Some tests set the grouping to 3; left there, it would put commas into figures that other
    // tests expect plain.
    void setUp() override { shell::globalSettings().AmountGroupingMode = 0; }

private Q_SLOTS:
    // The widths are in pixels, startRow is the first row summed and result is the entire grid
    // afterwards. The trailer is four rows: a line, the totals, a line and an empty row.
    void sumupColsAppendsTheTotalsTrailer_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<QList<int>>("cols");
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QStringList>("result");

        // Fee gives 10 + 20 = 30.00 and Bus 5.5 + 0 = 5.50. The summed cells are themselves
        // rewritten in the format, so 10 becomes 10.00.
        QTest::newRow("two columns; a blank cell counts 0 and stays blank")
            << Fees << QList<int>{} << 1 << QList<int>{1, 2} << 0
            << QStringList{"Name\tFee\tBus", "Anu\t10.00\t5.50", "Binu\t20.00\t", line(3), "Total:\t30.00\t5.50",
                           line(3), "\t\t"};
        // The grid has columns 0 to 2. Column 1 stands between 3 and 7 in the list and still gets
        // its total, so a missing column is skipped and doesn't end the work. Bus is not listed
        // and keeps 5.5.
        QTest::newRow("a column past the last gets no total, the others do")
            << Fees << QList<int>{} << 1 << QList<int>{3, 1, 7} << 0
            << QStringList{"Name\tFee\tBus", "Anu\t10.00\t5.5", "Binu\t20.00\t", line(3), "Total:\t30.00\t",
                           line(3), "\t\t"};
        // At 15 twips to the pixel, 6 pixels are 90 twips, too narrow for the label; the total
        // itself is written regardless of the width.
        QTest::newRow("columns of 100 twips or narrower: no label")
            << Fees << QList<int>{6, 6, 0} << 1 << QList<int>{1} << 0
            << QStringList{"Name\tFee\tBus", "Anu\t10.00\t5.5", "Binu\t20.00\t", line(3), "\t30.00\t", line(3),
                           "\t\t"};
        // Column 0 has 90 twips and is passed over; column 1 has 7 pixels, or 105 twips, and takes
        // the label although column 2 is far wider.
        QTest::newRow("the label in the first column wider than 100 twips")
            << Fees << QList<int>{6, 7, 100} << 1 << QList<int>{2} << 0
            << QStringList{"Name\tFee\tBus", "Anu\t10\t5.50", "Binu\t20\t", line(3), "\tTotal:\t5.50", line(3),
                           "\t\t"};
        // The leading digits count and a word counts 0: 12 + 3 + 0 = 15.00. Only the cell that is
        // a number throughout is rewritten, 3 as 3.00.
        QTest::newRow("12abc counts 12 and stays as typed")
            << QStringList{"Name\tFee", "Anu\t12abc", "Binu\t3", "Cini\tpaid"} << QList<int>{} << 1 << QList<int>{1}
            << 0 << QStringList{"Name\tFee", "Anu\t12abc", "Binu\t3.00", "Cini\tpaid", line(2), "Total:\t15.00",
                                line(2), "\t"};
        // The comma doesn't end the number: 1250.50 - 50 = 1200.50. With grouping 0 the rewritten
        // cell loses its comma.
        QTest::newRow("a grouped figure counts whole")
            << QStringList{"Name\tFee", "Anu\t1,250.50", "Binu\t-50"} << QList<int>{} << 1 << QList<int>{1} << 0
            << QStringList{"Name\tFee", "Anu\t1250.50", "Binu\t-50.00", line(2), "Total:\t1200.50", line(2), "\t"};
        // Mode 3 puts commas into the cells and the total alike, although the format "#0.00" has
        // none.
        QTest::newRow("the company's digit grouping")
            << QStringList{"Name\tFee", "Anu\t1250.5", "Binu\t2000"} << QList<int>{} << 1 << QList<int>{1} << 3
            << QStringList{"Name\tFee", "Anu\t1,250.50", "Binu\t2,000.00", line(2), "Total:\t3,250.50", line(2),
                           "\t"};
        // Anu's 10 in row 1 is neither added nor reformatted, so the total is Binu's 20.00 alone.
        QTest::newRow("rows above the start row are left out")
            << Fees << QList<int>{} << 2 << QList<int>{1} << 0
            << QStringList{"Name\tFee\tBus", "Anu\t10\t5.5", "Binu\t20.00\t", line(3), "Total:\t20.00\t", line(3),
                           "\t\t"};
        // An empty list still gets the full trailer with its label, unlike the empty text given to
        // SumupColsStr.
        QTest::newRow("no columns") << Fees << QList<int>{} << 1 << QList<int>{} << 0
                                    << QStringList{"Name\tFee\tBus", "Anu\t10\t5.5", "Binu\t20\t", line(3),
                                                   "Total:\t\t", line(3), "\t\t"};
    }

    void sumupColsAppendsTheTotalsTrailer()
    {
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, widths);
        QFETCH(int, startRow);
        QFETCH(QList<int>, cols);
        QFETCH(int, grouping);
        QFETCH(QStringList, result);
        // SumupCols has no parameter for the grouping; it takes effect through the global
        // settings, so it must be set before the call.
        shell::globalSettings().AmountGroupingMode = qint16(grouping);
        auto g = grid(rows, widths);
        SumupCols(*g, startRow, cols, u"#0.00"_qs);
        QCOMPARE(rowsOf(*g), result);
    }

    // The totals row is marked for the window and the print, its totals bold and the totalled
    // columns right-aligned; the other cells and columns are left as they were.
    void sumupColsMarksTheTotalsRow()
    {
        auto g = grid(Fees);
        SumupCols(*g, 1, {2}, u"#0.00"_qs);
        // Fees fills rows 0 to 2, so the trailer has its lines in rows 3 and 5 and the totals in
        // row 4.
        const int totals = 4;
        QCOMPARE(g->textMatrix(totals, 2), u"5.50"_qs);
        // Row data of 100 is the mark of a totals row; an ordinary row keeps 0.
        QCOMPARE(g->rowData(totals), qint64(100));
        QCOMPARE(g->rowData(1), qint64(0));
        QVERIFY(g->cellFontBold(totals, 2));
        QVERIFY(!g->cellFontBold(totals, 0));
        QVERIFY(!g->cellFontBold(1, 2));
        QCOMPARE(g->colAlignment(2), Qt::AlignRight | Qt::AlignVCenter);
        // Column 1 was not in the list, so its alignment stays unset.
        QCOMPARE(g->colAlignment(1), Qt::Alignment());
        QCOMPARE(g->rowHeight(3), shell::TwipsToPixels(250));
        QCOMPARE(g->rowHeight(5), shell::TwipsToPixels(250));
    }

    void sumupColsStrWritesEveryListedCell_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("cols");
        QTest::addColumn<QStringList>("result");

        // Unlike SumupCols, this one also replaces 12abc by 12.00 and the blank by 0.00. The
        // totals are 12 + 0 = 12.00 and 1250.5 + 2000 = 3250.50.
        QTest::newRow("every cell rewritten plainly, a blank as zero")
            << QStringList{"Name\tFee\tBus", "Anu\t12abc\t1250.5", "Binu\t\t2000"} << "1,2"
            << QStringList{"Name\tFee\tBus", "Anu\t12.00\t1250.50", "Binu\t0.00\t2000.00", line(3),
                           "Total:\t12.00\t3250.50", line(3), "\t\t"};
        // The work ends after the label: neither the closing line nor the empty row is added.
        QTest::newRow("an empty list: the line and the label only")
            << Fees << "" << QStringList{"Name\tFee\tBus", "Anu\t10\t5.5", "Binu\t20\t", line(3), "Total:\t\t"};
        // Only column 2 is summed. Entry 0 leaves the names alone, and "Fee" is not looked up as a
        // heading, so that column stays 10 and 20.
        QTest::newRow("0 and words are passed over")
            << Fees << "0,Fee,2"
            << QStringList{"Name\tFee\tBus", "Anu\t10\t5.50", "Binu\t20\t0.00", line(3), "Total:\t\t5.50", line(3),
                           "\t\t"};
        // A list that is not empty gets the closing rows even when none of its entries can be
        // summed.
        QTest::newRow("only 0") << Fees << "0"
                                << QStringList{"Name\tFee\tBus", "Anu\t10\t5.5", "Binu\t20\t", line(3), "Total:\t\t",
                                               line(3), "\t\t"};
    }

    void sumupColsStrWritesEveryListedCell()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, cols);
        QFETCH(QStringList, result);
        shell::globalSettings().AmountGroupingMode = 3; // the plain format never groups
        auto g = grid(rows);
        SumupColsStr(*g, 1, cols, u"#0.00"_qs);
        QCOMPARE(rowsOf(*g), result);
    }

    // The first column the grid has not got ends it, in an information box: what was written
    // before stays, and no closing rows follow.
    void sumupColsStrStopsAtTheFirstFailure()
    {
        // Columns are finished one at a time, in list order. Column 1 already has its cells and
        // its total of 30.00 when 9 fails; column 2, listed after it, keeps 5.5 and gets no total.
        auto g = grid(Fees);
        const auto told = test::thrown<shell::UserError>([&] { SumupColsStr(*g, 1, u"1,9,2"_qs, u"#0.00"_qs); });
        QVERIFY(told);
        QCOMPARE(told->style, int(ui::MsgInformation));
        QVERIFY2(told->text.contains(u"column 9"_qs), qPrintable(told->text));
        QCOMPARE(rowsOf(*g),
                 (QStringList{"Name\tFee\tBus", "Anu\t10.00\t5.5", "Binu\t20.00\t", line(3), "Total:\t30.00\t"}));
    }

    void drawLineOnGrid_data()
    {
        QTest::addColumn<int>("startCol");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("lined");
        QTest::newRow("from column 0") << 0 << line(3) << true;
        // The cells left of the start column keep their texts; only column 2 is filled.
        QTest::newRow("from column 2") << 2 << u"Binu\t20\t"_qs + L << true;
        // Columns end at 2, so nothing is drawn and the row keeps its height as well.
        QTest::newRow("past the last column") << 3 << "Binu\t20\t" << false;
    }

    void drawLineOnGrid()
    {
        QFETCH(int, startCol);
        QFETCH(QString, row);
        QFETCH(bool, lined);
        auto g = grid(Fees);
        // A height other than that of a line row shows whether the call set it.
        g->setRowHeight(2, 40);
        DrawLineOnGrid(*g, 2, startCol);
        QCOMPARE(rowsOf(*g).at(2), row);
        QCOMPARE(g->rowHeight(2), lined ? shell::TwipsToPixels(250) : 40);
    }

    void drawLineOnARowNotThereWarns()
    {
        // Fees ends at row 2. A missing row raises a warning, whereas a start column past the last
        // is passed over silently.
        auto g = grid(Fees);
        const auto told = test::thrown<shell::UserError>([&] { DrawLineOnGrid(*g, 3, 0); });
        QVERIFY(told);
        QCOMPARE(told->style, int(ui::MsgExclamation));
        QCOMPARE(rowsOf(*g), Fees);
    }

    void formatDateinGrid_data()
    {
        QTest::addColumn<QString>("cols");
        QTest::addColumn<QStringList>("result");
        // Both day-first and year-first dates are covered, along with a text that is no date and a
        // date without a time, which come through unchanged.
        const QStringList rows{"On\tFrom\tNote", "01-Jun-2021 10:30:00\t2021-06-05 00:00:00\t02-Jun-2021 9:00",
                               "01-Jun-2021\tOpening Balance\t2021-06-05T10:00:00"};
        QTest::newRow("a date and a time keep the date")
            << "0,1" << QStringList{rows.at(0), "01-Jun-2021\t05-Jun-2021\t02-Jun-2021 9:00", rows.at(2)};
        // Row 1 loses its 9:00, but the value with a "T" between date and time stays as it is,
        // though its column is listed.
        QTest::newRow("unlisted columns stay") << "2"
                                               << QStringList{rows.at(0), "01-Jun-2021 10:30:00\t2021-06-05 00:00:00\t02-Jun-2021",
                                                              rows.at(2)};
        QTest::newRow("a blank list does nothing") << " " << rows;
    }

    void formatDateinGrid()
    {
        QFETCH(QString, cols);
        QFETCH(QStringList, result);
        // These rows repeat those of the data function, whose expectations copy the untouched
        // ones; change both together.
        auto g = grid({"On\tFrom\tNote", "01-Jun-2021 10:30:00\t2021-06-05 00:00:00\t02-Jun-2021 9:00",
                       "01-Jun-2021\tOpening Balance\t2021-06-05T10:00:00"});
        FormatDateinGrid(*g, 1, cols);
        QCOMPARE(rowsOf(*g), result);
    }

    void formatDateinGridInformsOfAColumnNotThere()
    {
        // A missing column gives an information box here, while a missing key column in
        // RemoveDuplicates gives an exclamation.
        auto g = grid(Fees);
        const auto told = test::thrown<shell::UserError>([&] { FormatDateinGrid(*g, 1, u"5"_qs); });
        QVERIFY(told);
        QCOMPARE(told->style, int(ui::MsgInformation));
    }

    // Keys compared trimmed and without regard to case, each with the key above as it was
    // before any blanking; the grid's last row is blanked like the others.
    void removeDuplicates_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<int>>("removeCols");
        QTest::addColumn<QStringList>("result");
        // Row 3's "A" is compared with the "a" of row 2, although that cell is blanked too;
        // against the blank it would have stayed. Name and Bus are not listed and remain.
        QTest::newRow("A, a, A, B") << QStringList{"A", "a", "A", "B"} << QList<int>{2}
                                    << QStringList{"Key\tName\tFee\tBus", "A\tn1\tf1\tb1", "\tn2\t\tb2", "\tn3\t\tb3",
                                                   "B\tn4\tf4\tb4"};
        QTest::newRow("blanks around a key") << QStringList{"A", " a ", "B", "b"} << QList<int>{1, 3}
                                             << QStringList{"Key\tName\tFee\tBus", "A\tn1\tf1\tb1", "\t\tf2\t",
                                                            "B\tn3\tf3\tb3", "\t\tf4\t"};
        // Without listed columns the repeated key itself is still blanked.
        QTest::newRow("the last row's repeated key") << QStringList{"A", "B", "C", "c"} << QList<int>{}
                                                     << QStringList{"Key\tName\tFee\tBus", "A\tn1\tf1\tb1",
                                                                    "B\tn2\tf2\tb2", "C\tn3\tf3\tb3", "\tn4\tf4\tb4"};
        // Row 3 repeats the blank of row 2 and loses n3. The last A stays, because it is compared
        // with the blank just above it and not with the A of row 1.
        QTest::newRow("two blank keys are equal") << QStringList{"A", "", "", "A"} << QList<int>{1}
                                                  << QStringList{"Key\tName\tFee\tBus", "A\tn1\tf1\tb1",
                                                                 "\tn2\tf2\tb2", "\t\tf3\tb3", "A\tn4\tf4\tb4"};
        QTest::newRow("listed columns past the last are passed over")
            << QStringList{"A", "A", "B", "C"} << QList<int>{9}
            << QStringList{"Key\tName\tFee\tBus", "A\tn1\tf1\tb1", "\tn2\tf2\tb2", "B\tn3\tf3\tb3", "C\tn4\tf4\tb4"};
    }

    void removeDuplicates()
    {
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, removeCols);
        QFETCH(QStringList, result);
        QStringList rows{u"Key\tName\tFee\tBus"_qs};
        // Each row's cells carry its number, so the first row is "A\tn1\tf1\tb1" and a value
        // blanked in the wrong row shows up.
        for (int i = 0; i < keys.size(); ++i)
            rows << keys.at(i) + u"\tn%1\tf%1\tb%1"_qs.arg(i + 1);
        auto g = grid(rows);
        RemoveDuplicates(*g, 0, removeCols);
        QCOMPARE(rowsOf(*g), result);
        // Listing column 9 must not widen the grid.
        QCOMPARE(g->cols(), 4);
    }

    void removeDuplicatesWarnsOfAKeyColumnNotThere()
    {
        // A missing key column stops the call before any cell changes, unlike a missing column in
        // the removal list, which is passed over.
        auto g = grid(Fees);
        const auto told = test::thrown<shell::UserError>([&] { RemoveDuplicates(*g, 5, {1}); });
        QVERIFY(told);
        QCOMPARE(told->style, int(ui::MsgExclamation));
        QCOMPARE(rowsOf(*g), Fees);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included at the end
// for the meta-object to be built.
TAVRIN_REGISTER_TEST(ReportGridOpsTest)
#include "tst_reportgridops.moc"
