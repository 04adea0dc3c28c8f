/*
 * Checks FlexGrid through its own calls, through the FlexModel behind it and through GridRows, a
 * batch of rows built apart and handed to the grid by move. A test usually builds a small grid
 * with fill, changes it, and reads it back as tabbed texts or cell by cell. Two row numberings run
 * side by side: the grid's own calls count the heading as row 0, while the model, the table's
 * spans and isRowHidden start below it. The grid puts off its merging, so span checks must let
 * events run first. Each test makes its own grids, so nothing passes from one test to the next.
 */
#include "TestCase.h"
#include "TestMain.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/FlexModel.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/GridShares.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace tavrin::ui;

namespace {

// Every row of the grid, fixed ones included, its cells joined by tabs as addItem takes them.
QStringList gridTexts(const FlexGrid &grid)
{
    // The list index is the grid row, so mid(1) skips the heading. Empty cells still give their
    // tabs: a row of three empty cells reads as two tabs, and a missing or extra column therefore
    // shows up in a comparison.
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
    // The heading goes first because it sets the column count, and addItem drops parts beyond that
    // count. Cutting to one row then removes a new grid's empty data row, or the old data rows
    // when a grid is filled a second time, so the given rows start at grid row 1.
    grid.setFormatString(heading);
    grid.setRows(1);
    for (const QString &row : dataRows)
        grid.addItem(row);
}

QPoint cellCentre(const FlexGrid &grid, int row, int col)
{
    // Below a heading, the table's rows start at grid row 1.
    const int tableRow = grid.fixedRows() > 0 ? row - 1 : row;
    // Only the first fixed row leaves the table for the header, so one is taken off however many
    // rows are fixed: grid row 2 is table row 1. Without fixed rows the two numbers are the same.
    return grid.visualRect(grid.model()->index(tableRow, col)).center();
}

// Lets the grid catch up on the merges it put off until the changes in hand were done.
void settle()
{
    // One pass over the queued events is enough for the put-off work, so callers need no timed
    // wait, but they must call this between a change and a check of spans.
    QCoreApplication::processEvents();
}

using Cell = QPair<int, int>;

} // namespace

// Qt Test runs the private slots. A slot whose name ends in _data fills a table for the slot of
// the same name without the ending, which then runs once per table row and takes its values with
// QFETCH. A failed check returns from the slot at once, so later steps can build on the earlier
// ones having held.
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
        // The heading counts as one of the grid's two rows but lives in the header, which leaves
        // one row in the model.
        QCOMPARE(grid.model()->rowCount(), 1);
        QVERIFY(!grid.horizontalHeader()->isHidden());
        QCOMPARE(gridTexts(grid), (QStringList{u"\t"_qs, u"\t"_qs}));
        // A heading never set shows empty, not the column number.
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString());
        // No cell is current until one is set, and -1 says so; 0 would be a real position in the
        // grid's numbering.
        QCOMPARE(grid.row(), -1);
        QCOMPARE(grid.col(), -1);
    }

    void resizingKeepsTheCellsThatStay()
    {
        FlexGrid grid;
        grid.setCols(3);
        grid.setRows(3);
        // Each cell holds its own position, "2.1" for row 2 and column 1, so a text that ends up
        // in the wrong place names the cell it came from.
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col)
                grid.setTextMatrix(row, col, QStringLiteral("%1.%2").arg(row).arg(col));
        }
        // Row 2 and column 2 are the last ones here. Their data must survive the growth to 5 by 4
        // and go with the cut to 2 by 2 further down.
        grid.setRowData(2, 42);
        grid.setColData(2, 7);

        grid.setRows(5);
        grid.setCols(4);
        QCOMPARE(gridTexts(grid),
                 (QStringList{u"0.0\t0.1\t0.2\t"_qs, u"1.0\t1.1\t1.2\t"_qs, u"2.0\t2.1\t2.2\t"_qs, u"\t\t\t"_qs,
                              u"\t\t\t"_qs}));
        QCOMPARE(grid.rowData(2), 42);
        QCOMPARE(grid.colData(2), 7);

        // Cell (1, 2) is lost through its column while its row stays. Cutting columns must
        // therefore clear looks and roles inside rows that live on, or they would show again when
        // the column comes back.
        grid.setCellFontBold(1, 2, true);
        grid.setCellData(1, 2, Qt::CheckStateRole, Qt::Checked);

        grid.setRows(2);
        grid.setCols(2);
        QCOMPARE(gridTexts(grid), (QStringList{u"0.0\t0.1"_qs, u"1.0\t1.1"_qs}));

        // What was cut off does not come back, its look and roles neither.
        grid.setRows(3);
        grid.setCols(3);
        QCOMPARE(gridTexts(grid), (QStringList{u"0.0\t0.1\t"_qs, u"1.0\t1.1\t"_qs, u"\t\t"_qs}));
        // Row and column data that went with the cut read as 0, the same value as data never set.
        QCOMPARE(grid.rowData(2), 0);
        QCOMPARE(grid.colData(2), 0);
        QVERIFY(!grid.cellFontBold(1, 2));
        QVERIFY(!grid.cellData(1, 2, Qt::CheckStateRole).isValid());
    }

    void cellsOutsideTheGridReadEmptyAndTakeNoText()
    {
        FlexGrid grid;
        grid.setTextMatrix(1, 1, QStringLiteral("kept"));
        // A new grid is 2 by 2, so the four positions lie one step beyond each edge: above, below,
        // left and right.
        for (const Cell &outside : {Cell{-1, 0}, Cell{2, 0}, Cell{0, -1}, Cell{0, 2}}) {
            QCOMPARE(grid.textMatrix(outside.first, outside.second), QString());
            // The expected warning has to be announced before the call that gives it. An announced
            // message that never comes fails the test, so this checks the warning once for each
            // position as well as keeping it out of the log.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"outside the grid"_qs));
            grid.setTextMatrix(outside.first, outside.second, QStringLiteral("lost"));
        }
        QCOMPARE(grid.rows(), 2);
        QCOMPARE(grid.cols(), 2);
        QCOMPARE(gridTexts(grid), (QStringList{u"\t"_qs, u"\tkept"_qs}));
        QCOMPARE(grid.rowData(5), 0);
        QCOMPARE(grid.colData(5), 0);
    }

    // The same three rows go from one fixed row to none and back. Model row 0 is first grid row 1
    // ("Cash") and then grid row 0 ("Particulars"), while textMatrix and rowData keep answering by
    // grid row. The heading's own row data, 5, has to survive both moves.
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
        // Cutting the rows to none also brings the fixed count down from 1 to 0, as there is no
        // row left to be fixed.
        grid.setRows(0);
        QCOMPARE(grid.fixedRows(), 0);
        QCOMPARE(grid.rows(), 0);
        QCOMPARE(grid.model()->rowCount(), 0);

        // Asking for more fixed rows than there are rows adds the rows.
        grid.setFixedRows(1);
        QCOMPARE(grid.rows(), 1);
        QCOMPARE(grid.model()->rowCount(), 0);
        // The old heading text went when the rows were cut to none; the row added here is a fresh
        // one and must not bring "Heading" back.
        QCOMPARE(grid.textMatrix(0, 0), QString());
        grid.setRows(4);
        // Four grid rows less the one in the header. The fixed count of 1 asked for above still
        // holds as rows are added.
        QCOMPARE(grid.model()->rowCount(), 3);
    }

    void fixedRowsBelowTheHeadingStayFixed()
    {
        FlexGrid grid;
        fill(grid, u"Head|Amount"_qs, {u"Sub\tTotal"_qs, u"b\t2"_qs, u"a\t1"_qs});
        grid.setFixedRows(2);
        // The second fixed row is grid row 1 and table row 0. It stands among the table's rows,
        // not in the header, so the grid itself has to keep sorting, inserting, removing and the
        // cursor away from it.
        QVERIFY(grid.isFixedTableCell(0, 0));
        QVERIFY(!grid.isFixedTableCell(1, 0));

        grid.sort(0);
        QCOMPARE(gridTexts(grid), (QStringList{u"Head\tAmount"_qs, u"Sub\tTotal"_qs, u"a\t1"_qs, u"b\t2"_qs}));
        // Index 1 is a fixed row, so the new row goes to the first place below the fixed ones,
        // grid row 2. The removal of row 1 that follows is likewise refused, and "Sub" stays.
        grid.addItem(u"new"_qs, 1);
        QCOMPARE(grid.textMatrix(2, 0), QStringLiteral("new"));
        grid.removeItem(1);
        QCOMPARE(grid.textMatrix(1, 0), QStringLiteral("Sub"));

        // Row 2 is the first row that can be current here, so Up has nowhere to go: the row above
        // it is in the table but fixed.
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
        // A width of -1 means the default width, and it also brings back a column that 0 had
        // hidden.
        grid.setColWidth(1, -1);
        QCOMPARE(grid.colWidth(1), grid.horizontalHeader()->defaultSectionSize());

        // Column -1 stands for all the columns at once. Setting 50 after 0 shows them again, and a
        // column outside the grid, such as 3, reads as width 0.
        grid.setColWidth(-1, 0);
        for (int col = 0; col < 3; ++col)
            QCOMPARE(grid.colWidth(col), 0);
        grid.setColWidth(-1, 50);
        for (int col = 0; col < 3; ++col)
            QCOMPARE(grid.colWidth(col), 50);
        QCOMPARE(grid.colWidth(3), 0);
    }

    // An entry grid emptied for a new voucher: its heading and one empty line without row
    // data, nothing current, no handler told of an edit, and the columns at their shares of the
    // visible width (at least the least width given); columns past the shares keep theirs.
    void anEntryGridResetsToItsHeadingAndShares()
    {
        FlexGrid grid;
        grid.resize(420, 200);
        grid.show();
        fill(grid, u"SlNo|<Name|>Amount|Hidden"_qs, {u"1\tAnu\t20\t"_qs, u"2\tBala\t30\t"_qs});
        grid.setRowData(1, 7);
        grid.setRowCol(2, 1);
        // The spies come after the setup, so they count only what the reset sends. The current
        // cell goes from (2, 1) to none, yet moves stays at 0: a reset drops it without a
        // rowColChange.
        QSignalSpy edits(&grid, &FlexGrid::cellChanged);
        QSignalSpy moves(&grid, &FlexGrid::rowColChange);
        // The shares are percentages of the width, one per column from the left. A share of 0
        // hides its column, and the fifth column, Extra, has no share at all.
        const QList<int> shares{10, 50, 40, 0};

        tavrin::ui::ResetEntryGrid(grid, u"SlNo|<Name|>Amount|Hidden|Extra"_qs, shares);
        QCOMPARE(grid.rows(), 2);
        QCOMPARE(grid.cols(), 5);
        QCOMPARE(grid.textMatrix(0, 1), u"Name"_qs);
        QCOMPARE(grid.textMatrix(1, 1), QString());
        QCOMPARE(grid.rowData(1), 0);
        QCOMPARE(grid.row(), -1);
        QCOMPARE(edits.count(), 0);
        QCOMPARE(moves.count(), 0);
        const int width = grid.viewport()->width();
        // The share is whole-number arithmetic and rounds down: at a visible width of 417, 50
        // percent is 208. The check has to divide in the same order, product first, to land on the
        // same pixel.
        QCOMPARE(grid.colWidth(1), width * 50 / 100);
        QCOMPARE(grid.colWidth(2), width * 40 / 100);
        QVERIFY(grid.isColumnHidden(3));

        grid.setColWidth(4, 60);
        // The third argument is the least width to share out. A grid 420 wide shows less than
        // 2000, so the shares are taken of 2000 and 50 percent gives 1000; column 4 lies past the
        // shares and keeps its 60.
        tavrin::ui::SetColumnShares(grid, shares, 2000);
        QCOMPARE(grid.colWidth(1), 1000);
        QCOMPARE(grid.colWidth(4), 60);
    }

    void rowHeightZeroHidesTheRow()
    {
        FlexGrid grid;
        grid.setRows(3);
        grid.setRowHeight(1, 40);
        QCOMPARE(grid.rowHeight(1), 40);
        grid.setRowHeight(1, 0);
        // isRowHidden is the table's own call and takes a table row, so grid row 1 is asked for as
        // 0.
        QVERIFY(grid.isRowHidden(0));
        QCOMPARE(grid.rowHeight(1), 0);
        grid.setRowHeight(1, 30);
        QCOMPARE(grid.rowHeight(1), 30);
        QVERIFY(!grid.isRowHidden(0));

        grid.setRowHeight(0, 36);
        QCOMPARE(grid.rowHeight(0), 36);
        // Row 0 is the header, so a height of 0 hides the header and leaves the table's rows
        // alone.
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
        // Looks a row up by its name, because the sorts and inserts below change its number. -1
        // means the name was not found and differs from the 0 of a row without data.
        auto dataOf = [&grid](const QString &name) {
            for (int row = 1; row < grid.rows(); ++row) {
                if (grid.textMatrix(row, 0) == name)
                    return grid.rowData(row);
            }
            return qint64(-1);
        };

        grid.sort(0); // without regard to case
        QCOMPARE(gridTexts(grid).mid(1), (QStringList{u"Asset\t1,250.50"_qs, u"bank\t9"_qs, u"Cash\t100"_qs}));
        // As numbers the order is 1,250.50, 100, 9, with the thousands comma read as part of the
        // number. Compared as text, "9" would come first in a descending sort.
        grid.sort(1, Qt::DescendingOrder); // as numbers
        QCOMPARE(gridTexts(grid).mid(1), (QStringList{u"Asset\t1,250.50"_qs, u"Cash\t100"_qs, u"bank\t9"_qs}));
        QCOMPARE(dataOf(u"Cash"_qs), 101);
        QCOMPARE(dataOf(u"bank"_qs), 102);
        QCOMPARE(dataOf(u"Asset"_qs), 103);

        // The rows are Asset, Cash, bank at this point. Removing row 2 takes Cash, and Loan put in
        // at row 1 pushes Asset to row 2 and bank back to row 3. Loan itself starts with row data
        // 0.
        grid.removeItem(2);
        grid.addItem(u"Loan\t5"_qs, 1);
        grid.setTextMatrix(2, 0, QStringLiteral("Assets"));
        QCOMPARE(grid.rowData(1), 0);
        QCOMPARE(dataOf(u"Assets"_qs), 103);
        QCOMPARE(dataOf(u"bank"_qs), 102);

        // Clearing takes the texts but leaves the row data, so rows 2 and 3 still give 103 and
        // 102.
        grid.clear();
        QCOMPARE(grid.rowData(2), 103);
        QCOMPARE(grid.rowData(3), 102);
    }

    // Texts written in any order, over each other, or left empty read back as written, whether
    // built apart or written into the grid.
    void textsReadBackHoweverTheyWereWritten_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("apart");
        // Two ways of building times four orders make eight cases, with the names put together
        // from both parts.
        for (const bool apart : {true, false}) {
            const char *where = apart ? "built apart" : "in the grid";
            for (const char *order : {"row by row", "column by column", "backwards", "written twice"})
                QTest::addRow("%s, %s", order, where) << QString::fromLatin1(order) << apart;
        }
    }

    void textsReadBackHoweverTheyWereWritten()
    {
        QFETCH(QString, order);
        QFETCH(bool, apart);
        constexpr int Rows = 4;
        constexpr int Cols = 3;
        const auto expected = [](int r, int c) {
            // Empty cells at the start, in the middle and at the end of rows; one row all empty.
            if (r == 2 || (r + c) % 3 == 0)
                return QString();
            // The text is repeated once more for each column to the right, so lengths differ along
            // a row: row 3, column 2 gives "r3c2r3c2r3c2". A text cut or joined at a wrong place
            // cannot pass for its neighbour.
            return QStringLiteral("r%1c%2").arg(r).arg(c).repeated(c + 1);
        };
        GridRows rows(Cols);
        FlexGrid grid;
        grid.setCols(Cols);
        grid.setRows(1 + Rows);
        for (int r = 0; r < Rows; ++r)
            rows.append();
        // GridRows counts from 0 with no heading, while the grid has its heading at row 0, so the
        // same r is one higher in the grid.
        const auto write = [&](int r, int c, const QString &text) {
            if (apart)
                rows.setText(r, c, text);
            else
                grid.setTextMatrix(1 + r, c, text);
        };
        QList<Cell> cells;
        for (int r = 0; r < Rows; ++r) {
            for (int c = 0; c < Cols; ++c)
                cells.append({r, c});
        }
        if (order == u"column by column"_qs) {
            // The stable sort keeps cells of the same column in their row order, so each column is
            // written from top to bottom before the next one starts.
            std::stable_sort(cells.begin(), cells.end(), [](Cell a, Cell b) { return a.second < b.second; });
        } else if (order == u"backwards"_qs) {
            std::reverse(cells.begin(), cells.end());
        } else if (order == u"written twice"_qs) {
            // This first pass gives each cell a text of 37 characters, longer than the 12 that the
            // final texts reach at most. The second pass then has to shorten or empty them all,
            // with nothing left over from the first.
            for (const Cell &cell : cells)
                write(cell.first, cell.second, u"a longer text than the one that stays"_qs);
        }
        for (const Cell &cell : cells)
            write(cell.first, cell.second, expected(cell.first, cell.second));
        if (apart)
            grid.setRowsFrom(1, std::move(rows));

        // The grid already had four empty data rows. Rows handed over at row 1 take their place
        // rather than adding to them, so the count is 5 either way.
        QCOMPARE(grid.rows(), 1 + Rows);
        for (int r = 0; r < Rows; ++r) {
            for (int c = 0; c < Cols; ++c)
                QCOMPARE(grid.textMatrix(1 + r, c), expected(r, c));
        }
    }

    void gridRowsOutsideTheirRowsReadEmpty()
    {
        GridRows rows(2);
        rows.append();
        rows.setText(0, 1, u"kept"_qs);
        rows.setRowData(0, 7);
        rows.setBold(0, 0, true);
        // The batch is one row by two columns, and these four positions lie one step beyond its
        // edges. Writes there are dropped; they neither add a row nor spill into the neighbouring
        // cell, as the checks after the loop show.
        for (const Cell &outside : {Cell{-1, 0}, Cell{1, 0}, Cell{0, -1}, Cell{0, 2}}) {
            rows.setText(outside.first, outside.second, u"lost"_qs);
            rows.setBold(outside.first, outside.second, true);
            QCOMPARE(rows.text(outside.first, outside.second), QString());
            QVERIFY(!rows.bold(outside.first, outside.second));
        }
        rows.setRowData(1, 9);
        QCOMPARE(rows.count(), 1);
        QCOMPARE(rows.text(0, 0), QString());
        QCOMPARE(rows.text(0, 1), u"kept"_qs);
        QCOMPARE(rows.rowData(0), 7);
        QCOMPARE(rows.rowData(1), 0);
        QVERIFY(rows.bold(0, 0));
        QVERIFY(!rows.underline(0, 0));
        // Turning a look off again must work as well as turning it on; the cell then reads as one
        // that was never bold.
        rows.setBold(0, 0, false);
        QVERIFY(!rows.bold(0, 0));
    }

    // A cell's number is the number of the text it was given with: it stays while that text
    // stays and goes with any other, however the text is written.
    void aNumberStaysWithItsText_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the same text again") << u"same text"_qs << true;
        QTest::newRow("the text looks changed") << u"back colour"_qs << true;
        QTest::newRow("a different text") << u"other text"_qs << false;
        QTest::newRow("an empty text") << u"empty text"_qs << false;
        QTest::newRow("the user's edit") << u"model edit"_qs << false;
        QTest::newRow("the grid cleared") << u"clear"_qs << false;
        QTest::newRow("the column cut off and back") << u"columns"_qs << false;
        // NaN counts as no number: setting it takes away the number the cell had, although the
        // text stays the same.
        QTest::newRow("a NaN for number") << u"nan"_qs << false;
    }

    // Makes one change, named by the data row, around cell (1, 1), which holds the text 1,250.50
    // and the number 1250.5, and then asks whether the number is still there. Cell (2, 2) is the
    // control that shows how far the change reached.
    void aNumberStaysWithItsText()
    {
        QFETCH(QString, change);
        QFETCH(bool, kept);
        FlexGrid grid;
        fill(grid, u"Particulars|Debit|Credit"_qs, {u"Fees\t1,250.50\t"_qs, u"Bus\t\t40.00"_qs});
        grid.setValueMatrix(1, 1, 1250.5);
        // The number differs from its text on purpose: 40.004 against "40.00". Reading it back
        // shows that the grid returns the number it was given and does not work one out from the
        // text.
        grid.setValueMatrix(2, 2, 40.004);
        // valueMatrix gives 0.0 for a cell without a number, which looks like a real zero.
        // hasValue is what tells the two apart.
        QVERIFY(!grid.hasValue(1, 0));
        QCOMPARE(grid.valueMatrix(1, 0), 0.0);

        if (change == u"same text"_qs)
            grid.setTextMatrix(1, 1, u"1,250.50"_qs);
        else if (change == u"back colour"_qs)
            grid.setCellBackColor(1, 1, Qt::lightGray);
        else if (change == u"other text"_qs)
            grid.setTextMatrix(1, 1, u"1,250.55"_qs);
        else if (change == u"empty text"_qs)
            grid.setTextMatrix(1, 1, QString());
        else if (change == u"model edit"_qs)
            grid.model()->setData(grid.model()->index(0, 1), u"9"_qs);
        else if (change == u"clear"_qs)
            grid.clear();
        else if (change == u"columns"_qs)
            grid.setCols(1), grid.setCols(3);
        else if (change == u"nan"_qs)
            grid.setValueMatrix(1, 1, std::nan(""));

        QCOMPARE(grid.hasValue(1, 1), kept);
        QCOMPARE(grid.valueMatrix(1, 1), kept ? 1250.5 : 0.0);
        // The other cells of the row and the other rows keep theirs, but for the changes that
        // reach every cell.
        const bool everyCell = change == u"clear"_qs || change == u"columns"_qs;
        // Clearing and cutting down to one column both take in cell (2, 2), so only for those two
        // changes is its number expected to be gone.
        QCOMPARE(grid.hasValue(2, 2), !everyCell);
        QCOMPARE(grid.valueMatrix(2, 2), everyCell ? 0.0 : 40.004);
        // A number set again after the new text is kept.
        grid.setValueMatrix(1, 1, -3.25);
        // In each case cell (1, 1) exists again by now, also after the columns were cut and put
        // back, so it can take a new number whatever happened to the old one.
        QCOMPARE(grid.valueMatrix(1, 1), -3.25);
        // Outside the grid nothing is kept and nothing breaks.
        grid.setValueMatrix(9, 1, 5);
        grid.setValueMatrix(1, 3, 5);
        QVERIFY(!grid.hasValue(9, 1));
        QVERIFY(!grid.hasValue(1, 3));
    }

    // Rows carry their cells' numbers wherever they go: sorted, moved by rows added or
    // removed above them, handed over built apart.
    void numbersTravelWithTheirRows()
    {
        FlexGrid grid;
        fill(grid, u"Name|Amount|Share"_qs, {u"pear\t1.00"_qs, u"Apple\t2.00"_qs, u"fig\t3.00"_qs});
        // The numbers are 1.001, 2.001 and 3.001 beside the texts 1.00, 2.00 and 3.00. A number
        // worked out from the text would miss the last digit and be noticed.
        for (int row = 1; row <= 3; ++row)
            grid.setValueMatrix(row, 1, row + 0.001);
        grid.setValueMatrix(3, 2, 0.5);
        // Finds the row by name, since the rows move. The answer is -1.0 for a cell without a
        // number and -2.0 when the name is not in the grid, so the two failures look different and
        // neither is a number used here.
        const auto numberOf = [&grid](const QString &name, int col) {
            for (int row = 1; row < grid.rows(); ++row) {
                if (grid.textMatrix(row, 0) == name)
                    return grid.hasValue(row, col) ? grid.valueMatrix(row, col) : -1.0;
            }
            return -2.0;
        };

        // The sort gives Apple, fig, pear. With kiwi put in at row 1, Apple is at row 2 and is the
        // one removed, which leaves kiwi, fig, pear.
        grid.sort(0);
        QCOMPARE(grid.textMatrix(1, 0), u"Apple"_qs);
        QCOMPARE(numberOf(u"Apple"_qs, 1), 2.001);
        QCOMPARE(numberOf(u"pear"_qs, 1), 1.001);
        QCOMPARE(numberOf(u"fig"_qs, 2), 0.5);
        QCOMPARE(numberOf(u"pear"_qs, 2), -1.0);
        grid.addItem(u"kiwi\t9"_qs, 1);
        grid.removeItem(2); // Apple
        // The text "9" given to addItem looks like a number, but only setValueMatrix or
        // handed-over rows give a cell one.
        QCOMPARE(numberOf(u"kiwi"_qs, 1), -1.0);
        QCOMPARE(numberOf(u"fig"_qs, 1), 3.001);
        QCOMPARE(numberOf(u"pear"_qs, 1), 1.001);

        // Rows built apart: the numbers come in with them, those past the grid's columns do
        // not, and the rows replaced leave none behind.
        GridRows rows(4);
        rows.append();
        rows.append();
        rows.setText(0, 0, u"plum"_qs);
        rows.setValue(0, 1, 12.5);
        // Column 3 exists in this batch of four columns but not in the grid of three. The number
        // must be dropped on the way in and not come to light when the grid later gets a fourth
        // column.
        rows.setValue(0, 3, 7);
        rows.setText(1, 1, u"was a number"_qs);
        rows.setValue(1, 1, 8);
        // Order matters: a different text written after the number takes the number away. A caller
        // who wants both writes the text first and the number second.
        rows.setText(1, 1, u"a text written after it"_qs);
        QVERIFY(rows.hasValue(0, 1));
        QCOMPARE(rows.value(0, 1), 12.5);
        QVERIFY(!rows.hasValue(1, 1));
        QCOMPARE(rows.value(1, 1), 0.0);
        rows.setValue(5, 1, 1); // outside: ignored
        // Handing over at row 2 keeps kiwi and replaces fig and pear with the two new rows, so the
        // grid still has four rows. Pear's 1.001 stood at (3, 1) and must not show through there.
        grid.setRowsFrom(2, std::move(rows));
        QCOMPARE(grid.rows(), 4);
        QCOMPARE(numberOf(u"kiwi"_qs, 1), -1.0);
        QCOMPARE(numberOf(u"plum"_qs, 1), 12.5);
        QVERIFY(!grid.hasValue(3, 1));
        QVERIFY(!grid.hasValue(3, 2));
        grid.setCols(4);
        QVERIFY(!grid.hasValue(2, 3));
    }

    // Many cells coloured at once keep the rest of their looks, their texts and numbers; cells
    // outside the grid are passed over.
    void manyCellsTakeABackColourAtOnce()
    {
        FlexGrid grid;
        fill(grid, u"A|B|C"_qs, {u"1\t2\t3"_qs, u"4\t5\t6"_qs, u"7\t8\t9"_qs});
        grid.setCellFontBold(1, 0, true);
        grid.setCellForeColor(3, 2, Qt::red);
        grid.setCellBackColor(2, 0, Qt::yellow);
        grid.setValueMatrix(3, 2, 9);

        // The colour goes to each listed row crossed with each listed column: rows 0, 1 and 3 with
        // columns 0 and 2, heading included. Rows 7 and -1 and column 5 are outside the grid.
        grid.setCellsBackColor({0, 1, 3, 7, -1}, {0, 2, 5}, Qt::lightGray);

        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 3; ++col) {
                // The same crossing, turned into a test for one cell. The others keep what they
                // had: yellow at (2, 0), and no colour elsewhere.
                const bool listed = row != 2 && col != 1;
                const QColor expected = listed ? QColor(Qt::lightGray)
                    : row == 2 && col == 0     ? QColor(Qt::yellow)
                                               : QColor();
                QCOMPARE(grid.cellBackColor(row, col), expected);
            }
        }
        QVERIFY(grid.cellFontBold(1, 0));
        QCOMPARE(grid.cellForeColor(3, 2), QColor(Qt::red));
        QCOMPARE(grid.textMatrix(3, 2), u"9"_qs);
        QCOMPARE(grid.valueMatrix(3, 2), 9.0);
    }

    // The grid's rows from firstRow on are the rows handed over and nothing of what they held.
    void rowsHandedOverReplaceTheRowsFromFirstRow_data()
    {
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("given");
        // The grid row where the first given row should end up. It equals firstRow when that names
        // a data row; 9 is pulled back to 5, just after the last row, and 0 is pushed down to 1,
        // below the heading.
        QTest::addColumn<int>("landsAt");
        // The grid holds a heading and the data rows 1 to 4.
        QTest::newRow("fewer rows than were there") << 2 << 1 << 2;
        QTest::newRow("more rows than were there") << 2 << 5 << 2;
        QTest::newRow("as many as were there") << 1 << 4 << 1;
        QTest::newRow("none: the grid ends above firstRow") << 3 << 0 << 3;
        QTest::newRow("past the end: after the last row") << 9 << 2 << 5;
        QTest::newRow("among the fixed rows: below them") << 0 << 2 << 1;
    }

    // Gives the old data rows row data, colours, bold and check marks, replaces a part of them
    // with a batch, and checks both sides of the seam: the rows above landsAt keep it all, and the
    // rows from there on show only what the batch held.
    void rowsHandedOverReplaceTheRowsFromFirstRow()
    {
        QFETCH(int, firstRow);
        QFETCH(int, given);
        QFETCH(int, landsAt);
        FlexGrid grid;
        fill(grid, u"A|B|C"_qs, {u"a1\tb1\tc1"_qs, u"a2\tb2\tc2"_qs, u"a3\tb3\tc3"_qs, u"a4\tb4\tc4"_qs});
        for (int row = 1; row <= 4; ++row) {
            grid.setRowData(row, 100 + row);
            grid.setCellBackColor(row, 1, Qt::yellow);
            grid.setCellFontBold(row, 2, true);
            grid.setCellData(row, 0, Qt::CheckStateRole, Qt::Checked);
        }
        // The grid's font is changed before the hand-over, while the batch knows only bold and
        // underline. The new cells' fonts must then be this larger font with those two laid over
        // it.
        QFont larger = grid.font();
        larger.setPointSize(larger.pointSize() + 3);
        grid.setFont(larger);

        GridRows rows(4); // one column more than the grid has
        for (int r = 0; r < given; ++r) {
            rows.append();
            rows.setText(r, 0, u"new%1"_qs.arg(r));
            rows.setText(r, 3, u"dropped"_qs);
            rows.setRowData(r, 200 + r);
        }
        // Bold and underline need a row to go to, and one of the cases gives none. With a single
        // row given, row 0 is also the last one and has its column 0 underlined too.
        if (given > 0) {
            rows.setBold(0, 1, true);
            rows.setUnderline(0, 1, true);
            rows.setUnderline(given - 1, 0, true);
        }
        grid.setRowsFrom(firstRow, std::move(rows));

        // The rows above landsAt plus those given make the whole grid: 2 + 1 = 3 for the shorter
        // batch, 5 + 2 = 7 past the end, and just 3 when no rows are given.
        QCOMPARE(grid.rows(), landsAt + given);
        QCOMPARE(grid.cols(), 3);
        QCOMPARE(gridTexts(grid).first(), u"A\tB\tC"_qs);
        for (int row = 1; row < landsAt; ++row) {
            QCOMPARE(gridTexts(grid).at(row), u"a%1\tb%1\tc%1"_qs.arg(row));
            QCOMPARE(grid.rowData(row), 100 + row);
            QCOMPARE(grid.cellBackColor(row, 1), QColor(Qt::yellow));
            QVERIFY(grid.cellFontBold(row, 2));
            QCOMPARE(grid.cellData(row, 0, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        }
        for (int r = 0; r < given; ++r) {
            const int row = landsAt + r;
            QCOMPARE(gridTexts(grid).at(row), u"new%1\t\t"_qs.arg(r));
            QCOMPARE(grid.rowData(row), 200 + r);
            QCOMPARE(grid.cellBackColor(row, 1), QColor());
            QVERIFY(!grid.cellFontBold(row, 2));
            // Look 0 is the grid's own font, so this cell has lost the bold that the replaced row
            // had there.
            QCOMPARE(grid.cellLook(row, 2), 0);
            QVERIFY(!grid.cellData(row, 0, Qt::CheckStateRole).isValid());
            // The looks given are on the grid's font.
            QFont expected = larger;
            expected.setBold(r == 0);
            expected.setUnderline(r == 0);
            QCOMPARE(grid.cellFont(row, 1), r == 0 ? expected : larger);
            QCOMPARE(grid.cellFontUnderline(row, 0), r == given - 1);
            QVERIFY(!grid.cellFontBold(row, 0));
        }
    }

    // Every cell in the same font has the same number, whatever else differs, and a number
    // stays its font's while cells change around it.
    void looksAreSharedAndStable()
    {
        FlexGrid grid;
        fill(grid, u"A|B|C"_qs, {u"1\t2\t3"_qs, u"4\t5\t6"_qs, u"7\t8\t9"_qs});
        QCOMPARE(grid.cellLook(1, 0), 0);
        grid.setCellFontBold(1, 0, true);
        grid.setCellFontBold(3, 1, true);
        grid.setCellFontBold(3, 2, true);
        grid.setCellForeColor(2, 1, Qt::red);
        // This cell is red as well as bold. Its whole look is thus a different one from the plain
        // bold cells, yet its font is the same, and the font number from cellLook must agree with
        // theirs.
        grid.setCellFontBold(2, 1, true);
        grid.setCellAlignment(3, 2, Qt::AlignCenter);
        QFont italic = grid.font();
        italic.setItalic(true);
        grid.setCellFont(0, 2, italic);

        // The cells that look alike share one look, kept once.
        const auto *cells = qobject_cast<const FlexModel *>(grid.model());
        QVERIFY(cells);
        // look returns a reference and counts grid rows. Equal addresses prove that both cells
        // point to one stored look, and not merely to two equal ones.
        QCOMPARE(&cells->look(1, 0), &cells->look(3, 1));
        QVERIFY(&cells->look(1, 0) != &cells->look(2, 1));

        const int bold = grid.cellLook(1, 0);
        QVERIFY(bold > 0);
        QCOMPARE(grid.cellLook(3, 2), bold);
        QCOMPARE(grid.cellLook(2, 1), bold);
        const int italicLook = grid.cellLook(0, 2);
        QVERIFY(italicLook > 0 && italicLook != bold);
        QVERIFY(grid.lookFont(bold).bold());
        QCOMPARE(grid.lookFont(italicLook), italic);
        // Number 0 is never a stored font: it stands for whatever font the grid has.
        QCOMPARE(grid.lookFont(0), grid.font());
        // A cell's other looks are its own.
        QCOMPARE(grid.cellForeColor(2, 1), QColor(Qt::red));
        QCOMPARE(grid.cellForeColor(1, 0), QColor());
        QCOMPARE(grid.cellAlignment(3, 2), Qt::AlignCenter);
        QCOMPARE(grid.cellAlignment(1, 0), Qt::Alignment());
        // Colour or alignment alone leave the grid's font.
        grid.setCellBackColor(1, 1, Qt::green);
        QCOMPARE(grid.cellLook(1, 1), 0);
        QCOMPARE(grid.cellFont(1, 1), grid.font());

        grid.setCellFontBold(1, 0, false);
        QVERIFY(!grid.cellFontBold(1, 0));
        // Descending by column 0 turns the rows round to 7, 4, 1. The bold cells of row 3 are now
        // in row 1, the red one stays in row 2, and the row whose bold was taken off is row 3.
        grid.sort(0, Qt::DescendingOrder);
        grid.setCellFontUnderline(2, 0, true);
        QCOMPARE(gridTexts(grid).at(1), u"7\t8\t9"_qs);
        QCOMPARE(grid.cellLook(1, 2), bold);
        QCOMPARE(grid.cellLook(1, 1), bold);
        grid.setCellFontBold(3, 2, true);
        // Bold set anew on a plain cell finds the look that is already stored, so it shares an
        // address with the cell that had it from the start.
        QCOMPARE(&cells->look(3, 2), &cells->look(1, 1));
        QCOMPARE(grid.cellLook(2, 1), bold);
        QCOMPARE(grid.cellLook(0, 2), italicLook);
        QVERIFY(grid.lookFont(bold).bold());
        QCOMPARE(grid.lookFont(italicLook), italic);
        QVERIFY(grid.cellLook(2, 0) != bold && grid.cellLook(2, 0) != italicLook);
    }

    // A grid keeps up to 65,536 different looks: when they run out, the looks no cell has any
    // more make room, and every cell keeps the look it has.
    void looksNoCellHasMakeRoomForNewOnes()
    {
        constexpr int Kept = 65535; // with the plain look, as many as a grid keeps
        FlexGrid grid;
        // Without a heading, grid rows start at 0 in the table too, and the loop index is both the
        // row and the colour's number.
        grid.setFixedRows(0);
        grid.setCols(1);
        grid.setRows(Kept + 1);
        // Row 5 gets the colour 0x010005, and no two rows get the same one. Each coloured cell
        // therefore needs a look of its own, and with the plain look the grid is exactly full.
        const auto colour = [](int row) { return QColor::fromRgb(QRgb(0x10000 + row)); };
        for (int row = 0; row < Kept; ++row)
            grid.setCellBackColor(row, 0, colour(row));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"more different cell looks"_qs));
        grid.setCellBackColor(Kept, 0, Qt::red);
        // With all the looks in use the change is refused: a warning, and the cell stays as it
        // was.
        QCOMPARE(grid.cellBackColor(Kept, 0), QColor());

        // Taking the colour from ten cells frees ten looks. The red and the bold that follow need
        // two, so they fit only if freed looks are really used again.
        for (int row = 0; row < 10; ++row)
            grid.setCellBackColor(row, 0, QColor());
        grid.setCellBackColor(Kept, 0, Qt::red);
        grid.setCellFontBold(0, 0, true);
        QCOMPARE(grid.cellBackColor(Kept, 0), QColor(Qt::red));
        QVERIFY(grid.cellFontBold(0, 0));
        QCOMPARE(grid.cellBackColor(0, 0), QColor());
        // Making room must not hand a look still in use to another cell, so all the remaining
        // colours are compared. The first ten rows gave theirs up above and are left out.
        for (int row = 10; row < Kept; ++row) {
            if (grid.cellBackColor(row, 0) != colour(row))
                QFAIL(qPrintable(u"row %1 lost its colour"_qs.arg(row)));
        }
    }

    // Pictures, check boxes and a window's own roles: kept for the cells given them, read by the
    // delegates through the model, travelling with their rows.
    void rareRolesStayWithTheirCells()
    {
        constexpr int OwnRole = Qt::UserRole + 1;
        FlexGrid grid;
        fill(grid, u"Name|Mark"_qs, {u"b\t1"_qs, u"a\t2"_qs});
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        grid.setCellData(1, 1, Qt::DecorationRole, picture);
        grid.setCellData(1, 1, Qt::CheckStateRole, Qt::Checked);
        grid.setCellData(2, 0, OwnRole, 42);
        grid.setCellData(0, 1, Qt::DecorationRole, QIcon(QPixmap::fromImage(picture)));

        // The model's row 0 is grid row 1, so index (0, 1) is the cell set as (1, 1). The
        // heading's picture, set at row 0, is reached through headerData instead.
        const QAbstractItemModel *cells = grid.model();
        QCOMPARE(cells->index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(cells->index(0, 1).data(Qt::DecorationRole).value<QImage>(), picture);
        QCOMPARE(cells->headerData(1, Qt::Horizontal, Qt::DecorationRole).typeId(), QMetaType::QIcon);
        QCOMPARE(cells->index(1, 0).data(OwnRole).toInt(), 42);
        for (const Cell &without : {Cell{1, 0}, Cell{2, 1}, Cell{0, 0}}) {
            QVERIFY(!grid.cellData(without.first, without.second, Qt::CheckStateRole).isValid());
            QVERIFY(!grid.cellData(without.first, without.second, Qt::DecorationRole).isValid());
            QVERIFY(!grid.cellData(without.first, without.second, OwnRole).isValid());
        }

        // The two rows change places, so the picture and check mark move from (1, 1) to (2, 1) and
        // the window's own role from (2, 0) to (1, 0).
        grid.sort(0);
        QCOMPARE(gridTexts(grid).mid(1), (QStringList{u"a\t2"_qs, u"b\t1"_qs}));
        QCOMPARE(grid.cellData(2, 1, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(grid.cellData(2, 1, Qt::DecorationRole).value<QImage>(), picture);
        QCOMPARE(grid.cellData(1, 0, OwnRole).toInt(), 42);

        // A delegate's check goes through the model; an invalid value takes a role away.
        QVERIFY(grid.model()->setData(cells->index(1, 1), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(grid.cellData(2, 1, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // Taking the check mark away must leave the cell's other roles; the picture is still
        // there.
        grid.setCellData(2, 1, Qt::CheckStateRole, QVariant());
        QVERIFY(!grid.cellData(2, 1, Qt::CheckStateRole).isValid());
        QCOMPARE(grid.cellData(2, 1, Qt::DecorationRole).value<QImage>(), picture);

        grid.addItem(u"c"_qs, 1);
        QCOMPARE(grid.cellData(2, 0, OwnRole).toInt(), 42);
        QVERIFY(!grid.cellData(1, 0, OwnRole).isValid());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"outside the grid"_qs));
        // The row just added makes four rows, 0 to 3, so row 4 is the first one outside.
        grid.setCellData(4, 0, OwnRole, 1);
        QVERIFY(!grid.cellData(4, 0, OwnRole).isValid());

        grid.clear();
        QVERIFY(!grid.cellData(3, 1, Qt::DecorationRole).isValid());
        QVERIFY(!grid.cellData(2, 0, OwnRole).isValid());
        // Clearing reaches the heading's roles too, not only those of the data rows.
        QVERIFY(!grid.cellData(0, 1, Qt::DecorationRole).isValid());
    }

    // Rows sort whole: their row data, looks, heights and the current cell go with them, and
    // rows with an empty cell go last either way.
    void sortingCarriesWholeRows_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("names");
        // The last name is an empty text. It stands at the end in both orders, so a descending
        // sort is not simply the ascending one reversed.
        QTest::newRow("ascending") << int(Qt::AscendingOrder) << QStringList{u"Apple"_qs, u"banana"_qs, u"pear"_qs, {}};
        QTest::newRow("descending") << int(Qt::DescendingOrder)
                                    << QStringList{u"pear"_qs, u"banana"_qs, u"Apple"_qs, {}};
    }

    void sortingCarriesWholeRows()
    {
        QFETCH(int, order);
        QFETCH(QStringList, names);
        FlexGrid grid;
        fill(grid, u"Name|Amount"_qs, {u"pear\t1"_qs, u"Apple\t2"_qs, u"\t3"_qs, u"banana\t4"_qs});
        for (int row = 1; row <= 4; ++row)
            grid.setRowData(row, row);
        grid.setCellFontBold(4, 1, true);
        grid.setCellBackColor(1, 0, Qt::yellow);
        grid.setRowHeight(2, 44);
        // The cursor starts on Apple's amount. After the sort it must still be on Apple, in
        // whichever row that now is, and not on whatever moved into row 2.
        grid.setRowCol(2, 1);

        grid.sort(0, Qt::SortOrder(order));
        QStringList sorted;
        for (int row = 1; row <= 4; ++row)
            sorted << grid.textMatrix(row, 0);
        QCOMPARE(sorted, names);
        // The list of names starts at 0 and the data rows at 1, so the place in the list plus one
        // is the grid row. Ascending, Apple is row 1, banana 2 and pear 3.
        const int pear = int(names.indexOf(u"pear"_qs)) + 1;
        const int apple = int(names.indexOf(u"Apple"_qs)) + 1;
        const int banana = int(names.indexOf(u"banana"_qs)) + 1;
        QCOMPARE(grid.textMatrix(pear, 1), u"1"_qs);
        QCOMPARE(grid.rowData(pear), 1);
        QCOMPARE(grid.rowData(apple), 2);
        // The row with the empty name began as row 3 and ends as row 4 in both orders, with its
        // row data of 3.
        QCOMPARE(grid.rowData(4), 3);
        QCOMPARE(grid.rowData(banana), 4);
        QVERIFY(grid.cellFontBold(banana, 1));
        QVERIFY(!grid.cellFontBold(pear, 1));
        QCOMPARE(grid.cellBackColor(pear, 0), QColor(Qt::yellow));
        QCOMPARE(grid.cellBackColor(apple, 0), QColor());
        QCOMPARE(grid.rowHeight(apple), 44);
        QCOMPARE(Cell(grid.row(), grid.col()), Cell(apple, 1));
    }

    // The first row moves into the header and out of it with its texts, looks and row data.
    void theHeadingKeepsItsLooksInAndOutOfTheHeader()
    {
        FlexGrid grid;
        fill(grid, u"Name|>Amount"_qs, {u"Cash\t10"_qs});
        grid.setCellFontBold(0, 0, true);
        grid.setCellBackColor(0, 1, Qt::cyan);
        grid.setRowData(0, 9);
        const QAbstractItemModel *cells = grid.model();
        const auto headerLook = [cells](int col, int role) { return cells->headerData(col, Qt::Horizontal, role); };
        QVERIFY(headerLook(0, Qt::FontRole).value<QFont>().bold());
        QCOMPARE(headerLook(1, Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::cyan));
        // The ">" before Amount in the heading text sets this, with vertical centring added to it
        // for the heading cell.
        QCOMPARE(headerLook(1, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(cells->rowCount(), 1);

        grid.setFixedRows(0);
        QCOMPARE(cells->rowCount(), 2);
        QCOMPARE(cells->index(0, 1).data().toString(), u"Amount"_qs);
        QVERIFY(cells->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
        QCOMPARE(cells->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::cyan));
        QCOMPARE(cells->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        // Model row 0 is now the bold heading and Cash has moved to model row 1. The bold must
        // have moved with the heading's row and not stuck to a position in the model.
        QVERIFY(!cells->index(1, 0).data(Qt::FontRole).isValid());
        // With no fixed row there is nothing behind the header, so it must not go on showing the
        // old heading's font.
        QVERIFY(!headerLook(0, Qt::FontRole).isValid());
        QVERIFY(grid.cellFontBold(0, 0));
        QCOMPARE(grid.rowData(0), 9);

        grid.setFixedRows(1);
        QCOMPARE(cells->rowCount(), 1);
        QCOMPARE(headerLook(1, Qt::DisplayRole).toString(), u"Amount"_qs);
        QVERIFY(headerLook(0, Qt::FontRole).value<QFont>().bold());
        QCOMPARE(headerLook(1, Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::cyan));
        QVERIFY(!cells->index(0, 0).data(Qt::FontRole).isValid());
        QCOMPARE(cells->index(0, 0).data().toString(), u"Cash"_qs);
        QCOMPARE(grid.rowData(0), 9);
    }

    // The grid's own cell signals count grid rows; a text changes once, and not in bulk.
    void cellSignalsCountGridRows()
    {
        FlexGrid grid;
        fill(grid, u"A|B"_qs, {u"x\ty"_qs, u"z\tw"_qs});
        QSignalSpy changed(&grid, &FlexGrid::cellChanged);
        grid.setTextMatrix(2, 1, u"new"_qs);
        // Writing the text the cell already has is no change and sends no signal.
        grid.setTextMatrix(2, 1, u"new"_qs);
        grid.setTextMatrix(0, 0, u"Heading"_qs);
        // An edit through the model, as a delegate makes it, is told in grid rows as well: model
        // row 0 is reported as row 1.
        grid.model()->setData(grid.model()->index(0, 1), u"typed"_qs);
        {
            const QSignalBlocker quiet(&grid);
            grid.setTextMatrix(1, 0, u"quiet"_qs);
        }
        GridRows rows(2);
        rows.append();
        rows.setText(0, 0, u"bulk"_qs);
        grid.setRowsFrom(1, std::move(rows));
        grid.sort(0);
        grid.clear();
        // The three that count are the first write to (2, 1), the heading's text and the edit
        // through the model. The repeated text, the write under the blocker, the rows handed over,
        // the sort and the clearing add none.
        QCOMPARE(changed.size(), 3);
        QCOMPARE(changed.at(0), (QVariantList{2, 1}));
        QCOMPARE(changed.at(1), (QVariantList{0, 0}));
        QCOMPARE(changed.at(2), (QVariantList{1, 1}));

        // The texts were cleared above, so the grid is filled again. It also needs a size and to
        // be shown before a mouse position can stand for a cell.
        fill(grid, u"A|B"_qs, {u"x\ty"_qs, u"z\tw"_qs});
        grid.resize(300, 200);
        grid.show();
        QSignalSpy clicked(&grid, &FlexGrid::cellClicked);
        QSignalSpy doubled(&grid, &FlexGrid::cellDoubleClicked);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 2, 1));
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first(), (QVariantList{2, 1}));
        // As a user double-clicks: the first click, then the second.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, 0));
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, 0));
        QCOMPARE(doubled.size(), 1);
        QCOMPARE(doubled.first(), (QVariantList{1, 0}));
    }

    void addItemFillsARowFromTabbedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");
        // An index of -1 means after the last row. Missing parts leave their cells empty, as
        // "x\ty" does with the third column in the next case.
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
        // Row 0 is fixed and row 4 does not exist. Both calls leave the grid as it was.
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
        // With the heading alone left there is no row to be at the top, and topRow gives -1.
        QCOMPARE(grid.topRow(), -1);
    }

    void formatStringSetsHeadingsAndAlignments()
    {
        FlexGrid grid;
        // The bars divide the columns. A leading <, > or ^ sets the alignment to left, right or
        // centre and is not part of the text; trailing blanks are, and they widen the column. An
        // empty part still makes a column.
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
        // An empty heading must not give width 0, as that would hide the column.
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
        // The general rule looks at the cell's own text and not at the column: "12" under Name
        // goes right while "Cash" in the same column goes left.
        QCOMPARE(grid.displayedAlignment(2, 0), Qt::AlignRight | Qt::AlignVCenter);

        grid.setColAlignment(1, Qt::AlignHCenter);
        QCOMPARE(grid.displayedAlignment(1, 1), Qt::AlignHCenter | Qt::AlignVCenter);
        grid.setCellAlignment(2, 1, Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(grid.cellAlignment(2, 1), Qt::AlignLeft | Qt::AlignTop);
        // A cell without an alignment of its own answers with its column's, as it was set. Only
        // displayedAlignment adds the vertical centring.
        QCOMPARE(grid.cellAlignment(1, 1), Qt::AlignHCenter);
        grid.setColAlignment(-1, Qt::AlignRight);
        QCOMPARE(grid.displayedAlignment(1, 0), Qt::AlignRight | Qt::AlignVCenter);
        // Setting all the columns at once still leaves this cell on the alignment it was given
        // itself, since the cell's comes before the column's.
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

        // An invalid colour means none: it takes the cell's colour away rather than painting it
        // black.
        grid.setCellBackColor(1, 0, QColor());
        QCOMPARE(grid.cellBackColor(1, 0), QColor());

        grid.setCellBackColor(1, 1, Qt::yellow);
        // Clearing takes texts and looks, the heading's too, but not the shape: the row count and
        // column widths stay.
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
        // currentIndex belongs to the model, so grid row 3 is row 2 there.
        QCOMPARE(grid.currentIndex().row(), 2);

        // The heading and rows outside the grid are never current.
        grid.setRow(0);
        grid.setRow(4);
        grid.setCol(3);
        QCOMPARE(grid.row(), 3);
        QCOMPARE(grid.col(), 2);
        // One move for setCol(2), which also chose row 1, and one for setRow(3). The three refused
        // calls above sent nothing.
        QCOMPARE(moves.count(), 2);

        grid.setRow(3); // already there
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(grid.row(), 2);
        QCOMPARE(moves.count(), 3);

        // Row and column together are one move.
        grid.setRowCol(1, 0);
        QCOMPARE(Cell(grid.row(), grid.col()), Cell(1, 0));
        QCOMPARE(moves.count(), 4);
        // Each of these pairs has one good half: column 1 with the heading row, and row 2 with a
        // column outside. The pair is refused as a whole, so the cursor does not move halfway.
        grid.setRowCol(0, 1);
        grid.setRowCol(2, 3);
        QCOMPARE(Cell(grid.row(), grid.col()), Cell(1, 0));
        QCOMPARE(moves.count(), 4);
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
        // With column 0 fixed and column 3 hidden, the cursor can stand only in columns 1, 2 and
        // 4, which is why the expected places skip 0 and 3.
        grid.setFixedCols(1);
        grid.setColWidth(3, 0);
        grid.resize(500, 300);
        grid.show();
        grid.setRow(from.first);
        grid.setCol(from.second);
        // Makes sure the starting cell was really taken; otherwise the cases where the key should
        // not move would pass for the wrong reason.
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
        // Column 0 is fixed, so a click in row 2 there must not even change the current row. The
        // click on column 1 of the same row then shows that the mouse does reach the grid.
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
        // The last row is 100. Scrolling stops once it is in view, so the top row ends some way
        // above it; the exact number depends on the row height, hence the range.
        QVERIFY(grid.topRow() > 50 && grid.topRow() < 100);
    }

    void equalTextsMerge()
    {
        FlexGrid grid;
        fill(grid, u"Group|Ledger|Amount"_qs,
             {u"Assets\tCash\t10"_qs, u"Assets\tBank\t10"_qs, u"Income\tIncome\tIncome"_qs, u"\t\t"_qs, u"\t\t"_qs});
        // Merging takes two settings: a mark on the row or column, and a mode that allows that
        // direction. Row 1 is marked as well to show that a cell already merged downwards is not
        // merged across too.
        grid.setMergeCol(0, true);
        grid.setMergeCol(2, true);
        grid.setMergeRow(3, true);
        grid.setMergeRow(1, true);
        grid.setMergeCells(FlexGrid::MergeFree);
        settle();
        // Down column 0 and column 2; empty cells stay apart. Table rows are one above grid rows.
        QCOMPARE(grid.rowSpan(0, 0), 2);
        QCOMPARE(grid.rowSpan(0, 2), 2);
        // Grid rows 4 and 5 are both empty in column 0. The texts are equal, but empty cells do
        // not merge.
        QCOMPARE(grid.rowSpan(3, 0), 1);
        // Across row 3; row 1's "Assets" is in a column run already and joins no row run.
        QCOMPARE(grid.columnSpan(2, 0), 3);
        QCOMPARE(grid.columnSpan(0, 0), 1);
        QCOMPARE(grid.rowSpan(0, 1), 1);

        grid.setMergeCells(FlexGrid::MergeRestrictColumns);
        settle();
        QCOMPARE(grid.rowSpan(0, 0), 2);
        // The mark on row 3 is still set, but this mode merges only down columns, so its three
        // equal texts fall apart again. The next mode does the reverse.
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
        // The mode changes three times before events run. What counts is the mode in force when
        // the merging is done, and no span from the middle one may be left behind.
        grid.setMergeCells(FlexGrid::MergeNever);
        settle();
        QCOMPARE(grid.rowSpan(0, 2), 1);
        // The marks outlive the mode: with merging off, the rows and columns still remember that
        // they were chosen.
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
        // Only columns 1 and 2 are left to merge, so the run is 2 wide although all three texts
        // are equal. The fixed row and the data row each have their own run.
        QCOMPARE(grid.columnSpan(0, 1), 2);
        QCOMPARE(grid.columnSpan(1, 1), 2);
    }
};

TAVRIN_REGISTER_TEST(FlexGridTest)
#include "tst_flexgrid.moc"
