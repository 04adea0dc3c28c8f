#include "TestCase.h"
#include "TestMain.h"

#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using namespace tavrin::ui;

namespace {

// Every row of the grid, fixed ones included, its cells joined by tabs as addItem takes them.
QStringList gridTexts(const FlexGrid &grid)
{
    QStringList rows;
    for (int row = 0; row < grid.rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid.cols(); ++col)
            cells << grid.textMatrix(row, col);
        rows << cells.join(u'\t');
    }
    return rows;
}

// A grid with a heading row and the given data rows, each row a tab-separated text.
void fill(FlexGrid &grid, const QString &heading, const QStringList &dataRows)
{
    grid.setFormatString(heading);
    grid.setRows(1);
    for (const QString &row : dataRows)
        grid.addItem(row);
}

QPoint cellCentre(const FlexGrid &grid, int row, int col)
{
    // Below a heading, the table's rows start at grid row 1.
    const int tableRow = grid.fixedRows() > 0 ? row - 1 : row;
    return grid.visualRect(grid.model()->index(tableRow, col)).center();
}

// Lets the grid catch up on the merges it put off until the changes in hand were done.
void settle()
{
    QCoreApplication::processEvents();
}

using Cell = QPair<int, int>;

} // namespace

class FlexGridTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void newGridHasAHeadingRowAndEmptyCells()
    {
        FlexGrid grid;
        QCOMPARE(grid.rows(), 2);
        QCOMPARE(grid.cols(), 2);
        QCOMPARE(grid.fixedRows(), 1);
        QCOMPARE(grid.fixedCols(), 0);
        QCOMPARE(grid.model()->rowCount(), 1);
        QVERIFY(!grid.horizontalHeader()->isHidden());
        QCOMPARE(gridTexts(grid), (QStringList{u"\t"_qs, u"\t"_qs}));
        // A heading never set shows empty, not the column number.
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString());
        QCOMPARE(grid.row(), -1);
        QCOMPARE(grid.col(), -1);
    }

    void resizingKeepsTheCellsThatStay()
    {
        FlexGrid grid;
        grid.setCols(3);
        grid.setRows(3);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col)
                grid.setTextMatrix(row, col, QStringLiteral("%1.%2").arg(row).arg(col));
        }
        grid.setRowData(2, 42);
        grid.setColData(2, 7);

        grid.setRows(5);
        grid.setCols(4);
        QCOMPARE(gridTexts(grid),
                 (QStringList{u"0.0\t0.1\t0.2\t"_qs, u"1.0\t1.1\t1.2\t"_qs, u"2.0\t2.1\t2.2\t"_qs, u"\t\t\t"_qs,
                              u"\t\t\t"_qs}));
        QCOMPARE(grid.rowData(2), 42);
        QCOMPARE(grid.colData(2), 7);

        grid.setRows(2);
        grid.setCols(2);
        QCOMPARE(gridTexts(grid), (QStringList{u"0.0\t0.1"_qs, u"1.0\t1.1"_qs}));

        // What was cut off does not come back.
        grid.setRows(3);
        grid.setCols(3);
        QCOMPARE(gridTexts(grid), (QStringList{u"0.0\t0.1\t"_qs, u"1.0\t1.1\t"_qs, u"\t\t"_qs}));
        QCOMPARE(grid.rowData(2), 0);
        QCOMPARE(grid.colData(2), 0);
    }

    void cellsOutsideTheGridReadEmptyAndTakeNoText()
    {
        FlexGrid grid;
        grid.setTextMatrix(1, 1, QStringLiteral("kept"));
        for (const Cell &outside : {Cell{-1, 0}, Cell{2, 0}, Cell{0, -1}, Cell{0, 2}}) {
            QCOMPARE(grid.textMatrix(outside.first, outside.second), QString());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"outside the grid"_qs));
            grid.setTextMatrix(outside.first, outside.second, QStringLiteral("lost"));
        }
        QCOMPARE(grid.rows(), 2);
        QCOMPARE(grid.cols(), 2);
        QCOMPARE(gridTexts(grid), (QStringList{u"\t"_qs, u"\tkept"_qs}));
        QCOMPARE(grid.rowData(5), 0);
        QCOMPARE(grid.colData(5), 0);
    }

    void theFixedRowIsTheHeading()
    {
        FlexGrid grid;
        grid.setRows(3);
        grid.setTextMatrix(0, 0, QStringLiteral("Particulars"));
        grid.setTextMatrix(0, 1, QStringLiteral("Amount"));
        grid.setTextMatrix(1, 0, QStringLiteral("Cash"));
        grid.setRowData(0, 5);
        grid.setRowData(1, 11);
        QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Particulars"));
        QCOMPARE(grid.model()->index(0, 0).data().toString(), QStringLiteral("Cash"));
        QCOMPARE(grid.model()->rowCount(), 2);

        // Without fixed rows, row 0 is an ordinary row, and the grid's numbering stays put.
        grid.setFixedRows(0);
        QVERIFY(grid.horizontalHeader()->isHidden());
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.model()->index(0, 0).data().toString(), QStringLiteral("Particulars"));
        QCOMPARE(gridTexts(grid), (QStringList{u"Particulars\tAmount"_qs, u"Cash\t"_qs, u"\t"_qs}));
        QCOMPARE(grid.rowData(0), 5);
        QCOMPARE(grid.rowData(1), 11);

        grid.setFixedRows(1);
        QVERIFY(!grid.horizontalHeader()->isHidden());
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Amount"));
        QCOMPARE(gridTexts(grid), (QStringList{u"Particulars\tAmount"_qs, u"Cash\t"_qs, u"\t"_qs}));
        QCOMPARE(grid.rowData(0), 5);
        QCOMPARE(grid.rowData(1), 11);
    }

    void fixedRowsFollowTheRowCount()
    {
        FlexGrid grid;
        grid.setTextMatrix(0, 0, QStringLiteral("Heading"));
        grid.setRows(0);
        QCOMPARE(grid.fixedRows(), 0);
        QCOMPARE(grid.rows(), 0);
        QCOMPARE(grid.model()->rowCount(), 0);

        // Asking for more fixed rows than there are rows adds the rows.
        grid.setFixedRows(1);
        QCOMPARE(grid.rows(), 1);
        QCOMPARE(grid.model()->rowCount(), 0);
        QCOMPARE(grid.textMatrix(0, 0), QString());
        grid.setRows(4);
        QCOMPARE(grid.model()->rowCount(), 3);
    }

    void fixedRowsBelowTheHeadingStayFixed()
    {
        FlexGrid grid;
        fill(grid, u"Head|Amount"_qs, {u"Sub\tTotal"_qs, u"b\t2"_qs, u"a\t1"_qs});
        grid.setFixedRows(2);
        QVERIFY(grid.isFixedTableCell(0, 0));
        QVERIFY(!grid.isFixedTableCell(1, 0));

        grid.sort(0);
        QCOMPARE(gridTexts(grid), (QStringList{u"Head\tAmount"_qs, u"Sub\tTotal"_qs, u"a\t1"_qs, u"b\t2"_qs}));
        grid.addItem(u"new"_qs, 1);
        QCOMPARE(grid.textMatrix(2, 0), QStringLiteral("new"));
        grid.removeItem(1);
        QCOMPARE(grid.textMatrix(1, 0), QStringLiteral("Sub"));

        grid.setRow(2);
        QCOMPARE(grid.row(), 2);
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(grid.row(), 2);
    }

    void columnWidthZeroHidesTheColumn()
    {
        FlexGrid grid;
        grid.setCols(3);
        grid.setColWidth(1, 120);
        QCOMPARE(grid.colWidth(1), 120);

        grid.setColWidth(1, 0);
        QVERIFY(grid.isColumnHidden(1));
        QCOMPARE(grid.colWidth(1), 0);

        grid.setColWidth(1, 80);
        QVERIFY(!grid.isColumnHidden(1));
        QCOMPARE(grid.colWidth(1), 80);

        grid.setColWidth(1, 0);
        grid.setColWidth(1, -1);
        QCOMPARE(grid.colWidth(1), grid.horizontalHeader()->defaultSectionSize());

        grid.setColWidth(-1, 0);
        for (int col = 0; col < 3; ++col)
            QCOMPARE(grid.colWidth(col), 0);
        grid.setColWidth(-1, 50);
        for (int col = 0; col < 3; ++col)
            QCOMPARE(grid.colWidth(col), 50);
        QCOMPARE(grid.colWidth(3), 0);
    }

    void rowHeightZeroHidesTheRow()
    {
        FlexGrid grid;
        grid.setRows(3);
        grid.setRowHeight(1, 40);
        QCOMPARE(grid.rowHeight(1), 40);
        grid.setRowHeight(1, 0);
        QVERIFY(grid.isRowHidden(0));
        QCOMPARE(grid.rowHeight(1), 0);
        grid.setRowHeight(1, 30);
        QCOMPARE(grid.rowHeight(1), 30);
        QVERIFY(!grid.isRowHidden(0));

        grid.setRowHeight(0, 36);
        QCOMPARE(grid.rowHeight(0), 36);
        grid.setRowHeight(0, 0);
        QVERIFY(grid.horizontalHeader()->isHidden());
        QCOMPARE(grid.rowHeight(0), 0);
    }

    void rowDataTravelsWithItsRow()
    {
        FlexGrid grid;
        fill(grid, u"Name|Amount"_qs, {u"Cash\t100"_qs, u"bank\t9"_qs, u"Asset\t1,250.50"_qs});
        grid.setRowData(1, 101);
        grid.setRowData(2, 102);
        grid.setRowData(3, 103);
        auto dataOf = [&grid](const QString &name) {
            for (int row = 1; row < grid.rows(); ++row) {
                if (grid.textMatrix(row, 0) == name)
                    return grid.rowData(row);
            }
            return qint64(-1);
        };

        grid.sort(0); // without regard to case
        QCOMPARE(gridTexts(grid).mid(1), (QStringList{u"Asset\t1,250.50"_qs, u"bank\t9"_qs, u"Cash\t100"_qs}));
        grid.sort(1, Qt::DescendingOrder); // as numbers
        QCOMPARE(gridTexts(grid).mid(1), (QStringList{u"Asset\t1,250.50"_qs, u"Cash\t100"_qs, u"bank\t9"_qs}));
        QCOMPARE(dataOf(u"Cash"_qs), 101);
        QCOMPARE(dataOf(u"bank"_qs), 102);
        QCOMPARE(dataOf(u"Asset"_qs), 103);

        grid.removeItem(2);
        grid.addItem(u"Loan\t5"_qs, 1);
        grid.setTextMatrix(2, 0, QStringLiteral("Assets"));
        QCOMPARE(grid.rowData(1), 0);
        QCOMPARE(dataOf(u"Assets"_qs), 103);
        QCOMPARE(dataOf(u"bank"_qs), 102);

        grid.clear();
        QCOMPARE(grid.rowData(2), 103);
        QCOMPARE(grid.rowData(3), 102);
    }

    void addItemFillsARowFromTabbedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("at the end") << u"x\ty\tz"_qs << -1 << QStringList{u"H\tI\tJ"_qs, u"a\tb\tc"_qs, u"x\ty\tz"_qs};
        QTest::newRow("before a row") << u"x\ty"_qs << 1 << QStringList{u"H\tI\tJ"_qs, u"x\ty\t"_qs, u"a\tb\tc"_qs};
        QTest::newRow("never among the fixed rows")
            << u"x"_qs << 0 << QStringList{u"H\tI\tJ"_qs, u"x\t\t"_qs, u"a\tb\tc"_qs};
        QTest::newRow("past the end") << u"x"_qs << 9 << QStringList{u"H\tI\tJ"_qs, u"a\tb\tc"_qs, u"x\t\t"_qs};
        QTest::newRow("more parts than columns")
            << u"x\ty\tz\textra"_qs << -1 << QStringList{u"H\tI\tJ"_qs, u"a\tb\tc"_qs, u"x\ty\tz"_qs};
        QTest::newRow("empty parts") << u"\t\tz"_qs << -1 << QStringList{u"H\tI\tJ"_qs, u"a\tb\tc"_qs, u"\t\tz"_qs};
    }

    void addItemFillsARowFromTabbedText()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        FlexGrid grid;
        fill(grid, u"H|I|J"_qs, {u"a\tb\tc"_qs});
        grid.addItem(text, index);
        QCOMPARE(gridTexts(grid), expected);
    }

    void removeItemTakesOnlyDataRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a data row") << 2 << QStringList{u"H"_qs, u"a"_qs, u"c"_qs};
        QTest::newRow("the last row") << 3 << QStringList{u"H"_qs, u"a"_qs, u"b"_qs};
        QTest::newRow("the heading stays") << 0 << QStringList{u"H"_qs, u"a"_qs, u"b"_qs, u"c"_qs};
        QTest::newRow("outside the grid") << 4 << QStringList{u"H"_qs, u"a"_qs, u"b"_qs, u"c"_qs};
    }

    void removeItemTakesOnlyDataRows()
    {
        QFETCH(int, row);
        QFETCH(QStringList, expected);
        FlexGrid grid;
        fill(grid, u"H"_qs, {u"a"_qs, u"b"_qs, u"c"_qs});
        grid.removeItem(row);
        QCOMPARE(gridTexts(grid), expected);
    }

    void theLastDataRowCanGo()
    {
        FlexGrid grid;
        fill(grid, u"H"_qs, {u"a"_qs});
        grid.removeItem(1);
        QCOMPARE(grid.rows(), 1);
        QCOMPARE(grid.textMatrix(0, 0), QStringLiteral("H"));
        QCOMPARE(grid.topRow(), -1);
    }

    void formatStringSetsHeadingsAndAlignments()
    {
        FlexGrid grid;
        grid.setFormatString(u"<Particulars   |>Debit|^Mid|Plain||SkipX"_qs);
        QCOMPARE(grid.cols(), 6);
        QCOMPARE(gridTexts(grid).first(), u"Particulars   \tDebit\tMid\tPlain\t\tSkipX"_qs);
        QCOMPARE(grid.colAlignment(0), Qt::AlignLeft);
        QCOMPARE(grid.colAlignment(1), Qt::AlignRight);
        QCOMPARE(grid.colAlignment(2), Qt::AlignHCenter);
        QCOMPARE(grid.colAlignment(3), Qt::Alignment());
        QCOMPARE(grid.cellAlignment(0, 1), Qt::AlignRight | Qt::AlignVCenter);
        // Each column is as wide as its heading, blanks included.
        QVERIFY(grid.colWidth(0) > grid.colWidth(3));
        QVERIFY(grid.colWidth(4) > 0);

        // A heading on a grid with no rows makes row 0.
        FlexGrid bare;
        bare.setRows(0);
        bare.setFormatString(u"A|B"_qs);
        QCOMPARE(gridTexts(bare), (QStringList{u"A\tB"_qs}));
    }

    void textIsAlignedByCellThenColumnThenGeneral()
    {
        FlexGrid grid;
        fill(grid, u"Name|Amount"_qs, {u"Cash\t1,250.00"_qs, u"12\t-3"_qs});
        // General: numbers right, text left.
        QCOMPARE(grid.displayedAlignment(1, 0), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(grid.displayedAlignment(1, 1), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(grid.displayedAlignment(2, 0), Qt::AlignRight | Qt::AlignVCenter);

        grid.setColAlignment(1, Qt::AlignHCenter);
        QCOMPARE(grid.displayedAlignment(1, 1), Qt::AlignHCenter | Qt::AlignVCenter);
        grid.setCellAlignment(2, 1, Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(grid.cellAlignment(2, 1), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(grid.cellAlignment(1, 1), Qt::AlignHCenter);
        grid.setColAlignment(-1, Qt::AlignRight);
        QCOMPARE(grid.displayedAlignment(1, 0), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(grid.displayedAlignment(2, 1), Qt::AlignLeft | Qt::AlignTop);
    }

    void cellColoursAndBoldUntilCleared()
    {
        FlexGrid grid;
        fill(grid, u"Name|Amount"_qs, {u"Cash\t10"_qs});
        grid.setColWidth(1, 90);
        QCOMPARE(grid.cellBackColor(1, 0), QColor());
        QVERIFY(!grid.cellFontBold(1, 0));

        grid.setCellBackColor(1, 0, QColor(0xE0, 0xE0, 0xE0));
        grid.setCellForeColor(1, 1, Qt::red);
        grid.setCellFontBold(1, 1, true);
        grid.setCellFontBold(0, 0, true);
        QCOMPARE(grid.cellBackColor(1, 0), QColor(0xE0, 0xE0, 0xE0));
        QCOMPARE(grid.cellForeColor(1, 1), QColor(Qt::red));
        QVERIFY(grid.cellFontBold(1, 1));
        QVERIFY(grid.cellFontBold(0, 0));
        QVERIFY(!grid.cellFontBold(1, 0));
        QCOMPARE(grid.model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0xE0, 0xE0, 0xE0));

        grid.setCellBackColor(1, 0, QColor());
        QCOMPARE(grid.cellBackColor(1, 0), QColor());

        grid.setCellBackColor(1, 1, Qt::yellow);
        grid.clear();
        QCOMPARE(gridTexts(grid), (QStringList{u"\t"_qs, u"\t"_qs}));
        QCOMPARE(grid.cellBackColor(1, 1), QColor());
        QVERIFY(!grid.cellFontBold(1, 1));
        QVERIFY(!grid.cellFontBold(0, 0));
        QCOMPARE(grid.rows(), 2);
        QCOMPARE(grid.colWidth(1), 90);
    }

    void currentCellIsSetByRowAndCol()
    {
        FlexGrid grid;
        fill(grid, u"A|B|C"_qs, {u"a1"_qs, u"a2"_qs, u"a3"_qs});
        QSignalSpy moves(&grid, &FlexGrid::rowColChange);
        grid.setCol(2); // no current row yet: the first data row
        QCOMPARE(grid.row(), 1);
        QCOMPARE(grid.col(), 2);
        grid.setRow(3);
        QCOMPARE(grid.row(), 3);
        QCOMPARE(grid.col(), 2);
        QCOMPARE(grid.currentIndex().row(), 2);

        // The heading and rows outside the grid are never current.
        grid.setRow(0);
        grid.setRow(4);
        grid.setCol(3);
        QCOMPARE(grid.row(), 3);
        QCOMPARE(grid.col(), 2);
        QCOMPARE(moves.count(), 2);

        grid.setRow(3); // already there
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(grid.row(), 2);
        QCOMPARE(moves.count(), 3);
    }

    void keysMoveTheCurrentCell_data()
    {
        QTest::addColumn<Cell>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<Cell>("to");
        const int none = Qt::NoModifier;
        QTest::newRow("down") << Cell{1, 1} << int(Qt::Key_Down) << none << Cell{2, 1};
        QTest::newRow("up stops under the heading") << Cell{1, 2} << int(Qt::Key_Up) << none << Cell{1, 2};
        QTest::newRow("down stops at the last row") << Cell{3, 1} << int(Qt::Key_Down) << none << Cell{3, 1};
        QTest::newRow("right passes a hidden column") << Cell{2, 2} << int(Qt::Key_Right) << none << Cell{2, 4};
        QTest::newRow("left passes a hidden column") << Cell{2, 4} << int(Qt::Key_Left) << none << Cell{2, 2};
        QTest::newRow("left stops at the fixed column") << Cell{2, 1} << int(Qt::Key_Left) << none << Cell{2, 1};
        QTest::newRow("home goes to the first data column") << Cell{2, 4} << int(Qt::Key_Home) << none << Cell{2, 1};
        QTest::newRow("end goes to the last column") << Cell{2, 1} << int(Qt::Key_End) << none << Cell{2, 4};
        QTest::newRow("ctrl+home goes to the first data cell")
            << Cell{3, 4} << int(Qt::Key_Home) << int(Qt::ControlModifier) << Cell{1, 1};
    }

    void keysMoveTheCurrentCell()
    {
        QFETCH(Cell, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(Cell, to);
        FlexGrid grid;
        fill(grid, u"Caption|A|B|Hidden|C"_qs, {u"r1"_qs, u"r2"_qs, u"r3"_qs});
        grid.setFixedCols(1);
        grid.setColWidth(3, 0);
        grid.resize(500, 300);
        grid.show();
        grid.setRow(from.first);
        grid.setCol(from.second);
        QCOMPARE(Cell(grid.row(), grid.col()), from);
        QTest::keyClick(&grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Cell(grid.row(), grid.col()), to);
    }

    void clickingAFixedCellLeavesTheCurrentCell()
    {
        FlexGrid grid;
        fill(grid, u"Caption|A|B"_qs, {u"r1"_qs, u"r2"_qs});
        grid.setFixedCols(1);
        grid.resize(400, 200);
        grid.show();
        QVERIFY(grid.isFixedTableCell(0, 0));
        QVERIFY(!grid.isFixedTableCell(0, 1));
        grid.setRow(1);
        grid.setCol(2);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 2, 0));
        QCOMPARE(Cell(grid.row(), grid.col()), Cell(1, 2));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 2, 1));
        QCOMPARE(Cell(grid.row(), grid.col()), Cell(2, 1));
    }

    void topRowScrollsTheGrid()
    {
        FlexGrid grid;
        grid.setRows(101);
        grid.resize(300, 200);
        grid.show();
        QCOMPARE(grid.topRow(), 1);
        grid.setTopRow(50);
        QCOMPARE(grid.topRow(), 50);
        grid.setTopRow(0); // the heading is always in view: nothing to scroll to
        QCOMPARE(grid.topRow(), 50);
        grid.setTopRow(1);
        QCOMPARE(grid.topRow(), 1);
        // The last rows cannot be the top one when they fill less than a page.
        grid.setTopRow(100);
        QVERIFY(grid.topRow() > 50 && grid.topRow() < 100);
    }

    void equalTextsMerge()
    {
        FlexGrid grid;
        fill(grid, u"Group|Ledger|Amount"_qs,
             {u"Assets\tCash\t10"_qs, u"Assets\tBank\t10"_qs, u"Income\tIncome\tIncome"_qs, u"\t\t"_qs, u"\t\t"_qs});
        grid.setMergeCol(0, true);
        grid.setMergeCol(2, true);
        grid.setMergeRow(3, true);
        grid.setMergeRow(1, true);
        grid.setMergeCells(FlexGrid::MergeFree);
        settle();
        // Down column 0 and column 2; empty cells stay apart. Table rows are one above grid rows.
        QCOMPARE(grid.rowSpan(0, 0), 2);
        QCOMPARE(grid.rowSpan(0, 2), 2);
        QCOMPARE(grid.rowSpan(3, 0), 1);
        // Across row 3; row 1's "Assets" is in a column run already and joins no row run.
        QCOMPARE(grid.columnSpan(2, 0), 3);
        QCOMPARE(grid.columnSpan(0, 0), 1);
        QCOMPARE(grid.rowSpan(0, 1), 1);

        grid.setMergeCells(FlexGrid::MergeRestrictColumns);
        settle();
        QCOMPARE(grid.rowSpan(0, 0), 2);
        QCOMPARE(grid.columnSpan(2, 0), 1);

        grid.setMergeCells(FlexGrid::MergeRestrictRows);
        settle();
        QCOMPARE(grid.rowSpan(0, 0), 1);
        QCOMPARE(grid.columnSpan(2, 0), 3);

        // Merges follow the texts.
        grid.setTextMatrix(3, 1, QStringLiteral("Sales"));
        settle();
        QCOMPARE(grid.columnSpan(2, 0), 1);

        grid.setMergeCells(FlexGrid::MergeNever);
        grid.setMergeCells(FlexGrid::MergeFree);
        grid.setMergeCells(FlexGrid::MergeNever);
        settle();
        QCOMPARE(grid.rowSpan(0, 2), 1);
        QVERIFY(grid.mergeCol(0));
        QVERIFY(grid.mergeRow(3));
        QVERIFY(!grid.mergeRow(2));
    }

    void mergesStopAtTheFixedCells()
    {
        FlexGrid grid;
        fill(grid, u"H|H|H"_qs, {u"Sub\tSub\tSub"_qs, u"Sub\tSub\tSub"_qs});
        grid.setFixedRows(2);
        grid.setFixedCols(1);
        grid.setMergeCol(1, true);
        grid.setMergeRow(1, true);
        grid.setMergeRow(2, true);
        grid.setMergeCells(FlexGrid::MergeFree);
        settle();
        // Row 1 is fixed, row 2 data: column 1 does not run down from one to the other.
        QCOMPARE(grid.rowSpan(0, 1), 1);
        // Column 0 is fixed: row runs start at column 1.
        QCOMPARE(grid.columnSpan(0, 0), 1);
        QCOMPARE(grid.columnSpan(0, 1), 2);
        QCOMPARE(grid.columnSpan(1, 1), 2);
    }
};

TAVRIN_REGISTER_TEST(FlexGridTest)
#include "tst_flexgrid.moc"
