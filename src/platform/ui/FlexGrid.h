#pragma once

#include "GridRows.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QTableView>

namespace tavrin::ui {

class FlexModel;

// The flex grid the windows were written for, on a QTableView, speaking the grid's own
// vocabulary so that code written for it reads the same: rows(), cols(), fixedRows(),
// textMatrix(r, c), colWidth(c), rowData(r), addItem(text) ...
//
// Numbering. Every row number this class takes or gives is a grid row: row 0 is the first
// fixed row when there is one, and rows() counts the fixed rows too. When the grid has fixed
// rows, row 0 is shown as the table's horizontal header (so it stays in view and the user
// resizes columns there); further fixed rows are ordinary table rows at the top, painted and
// navigated as fixed. QTableView's own functions (model indexes, rowAt(), rowSpan(), ...)
// count table rows, which start below the header: use the grid's functions.
//
// The grid holds data, not widgets: a cell is its text, kept packed with the other texts of
// its row, and a small number for its look (font, colours, alignment), shared with every cell
// that looks the same. A report of a hundred thousand rows costs little more than its text.
//
// Sizes are in pixels, not twips. A width of 0 hides a column and a height of 0 hides a row;
// -1 gives back the default size. Column and row index -1 in setColWidth, setRowHeight and
// setColAlignment means every column or row, as the grid has it.
//
// The user does not edit cells in place: the windows float their own editors over the grid.
// Tab leaves the grid as it leaves any other control.
class FlexGrid : public QTableView
{
    Q_OBJECT

public:
    // Which merging setMergeRow and setMergeCol switch on, numbered as the grid numbers them.
    // Cells merge only when their texts are equal and not empty; a column merge takes the
    // cells first, so a cell in a vertical run never joins a run across its row.
    enum MergeSetting {
        MergeNever = 0,
        MergeFree = 1,            // across rows and down columns
        MergeRestrictRows = 2,    // across the rows that allow it only
        MergeRestrictColumns = 3, // down the columns that allow it only
        MergeRestrictAll = 4,     // both, as MergeFree
    };

    // A new grid has 2 rows (the first one fixed) and 2 columns, none fixed.
    explicit FlexGrid(QWidget *parent = nullptr);

    int rows() const;
    // Adds empty rows at the end or drops the last ones; the cells kept keep their contents.
    // Fewer rows than fixed rows lowers the fixed rows with them.
    void setRows(int count);
    int cols() const;
    void setCols(int count);
    int fixedRows() const { return m_fixedRows; }
    // Turning the first row into the fixed heading, or back, keeps its texts, looks and row data.
    void setFixedRows(int count);
    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int count);

    // A cell never set, or outside the grid, reads empty. Writing outside the grid is ignored.
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);

    // A number kept with a cell beside its text, for the figures a report adds up: the text is
    // what is shown (rounded, grouped, blank for zero), the number what it stands for. It
    // stays while the text stays: writing a different text into the cell (setTextMatrix, the
    // user, clear()) drops it, so set the text first and then its number. It moves with its
    // row when rows are sorted, added or removed, comes in with rows handed over by
    // setRowsFrom, and costs nothing for a row whose cells keep none. A cell without one reads
    // 0 and hasValue false; a NaN keeps none. Writing outside the grid is ignored.
    bool hasValue(int row, int col) const;
    double valueMatrix(int row, int col) const;
    void setValueMatrix(int row, int col, double value);

    // Column headings in row 0, "|" between columns, each optionally led by "<" (left), "^"
    // (centre) or ">" (right) for its column's alignment. Sets the number of columns, and
    // sizes each column to its heading, blanks included, as the windows' headings expect.
    void setFormatString(const QString &format);

    // 0 for a hidden column.
    int colWidth(int col) const;
    void setColWidth(int col, int width);
    // 0 for a hidden row. Row 0 as the heading is the header's height.
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);

    // A number kept with each row; it moves with its row when rows are sorted, added or
    // removed. 0 until set.
    qint64 rowData(int row) const;
    void setRowData(int row, qint64 value);
    // A number kept with each column. 0 until set.
    qint64 colData(int col) const;
    void setColData(int col, qint64 value);

    // An empty alignment is the grid's "general": numbers to the right, other text to the left.
    Qt::Alignment colAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);
    // The cell's own alignment, else its column's.
    Qt::Alignment cellAlignment(int row, int col) const;
    void setCellAlignment(int row, int col, Qt::Alignment alignment);
    // Where the cell's text is drawn: general resolved for its text, vertically centred
    // unless the alignment says otherwise.
    Qt::Alignment displayedAlignment(int row, int col) const;

    // A cell's own colours; an invalid colour means none (the grid's colours show).
    QColor cellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor &color);
    // The back colour of every listed column of every listed row in one change, as a report
    // shades its rows; cells outside the grid are skipped.
    void setCellsBackColor(const QList<int> &rows, const QList<int> &cols, const QColor &color);
    QColor cellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor &color);
    bool cellFontBold(int row, int col) const;
    void setCellFontBold(int row, int col, bool bold);
    bool cellFontUnderline(int row, int col) const;
    void setCellFontUnderline(int row, int col, bool underline);
    // The cell's whole font; the grid's own font when the cell has none of its own.
    QFont cellFont(int row, int col) const;
    void setCellFont(int row, int col, const QFont &font);
    // A cell's font as a small number shared by every cell drawn in the same font (0 for the
    // grid's own), so that the export and the print look a font up once, not once a cell.
    int cellLook(int row, int col) const;
    QFont lookFont(int look) const;

    // Any role of a cell, as its delegate reads it from the model: the text (Qt::DisplayRole),
    // the look's roles (font, colours, alignment) as the functions above set them, and the
    // rare ones kept only for the cells that have them: a picture (Qt::DecorationRole: a
    // QImage, QPixmap or QIcon), a check box (Qt::CheckStateRole), a window's own roles
    // (Qt::UserRole and up). An invalid value removes a rare role; a cell outside the grid
    // reads invalid and takes nothing.
    QVariant cellData(int row, int col, int role) const;
    void setCellData(int row, int col, int role, const QVariant &value);

    // The current cell; -1 when there is none. The heading row is never current.
    int row() const;
    void setRow(int row);
    int col() const;
    void setCol(int col);
    // Both at once: one move, one rowColChange. A heading row or a cell outside the grid is
    // ignored.
    void setRowCol(int row, int col);
    // The first row below the fixed rows that is in view; -1 when there is none.
    int topRow() const;
    // Scrolls so that row is at the top, as far as the scroll bar goes.
    void setTopRow(int row);

    // Empties every cell, the fixed ones too, and drops the cells' numbers, colours, fonts and
    // alignments; rows, columns, widths, column settings and row data stay.
    void clear();
    // Inserts a row before index (at the end when index is -1); the text's tab-separated
    // parts fill its cells from column 0. A row always goes below the fixed rows.
    void addItem(const QString &text, int index = -1);
    // The grid's rows from firstRow on become the given rows, in one move: rows above firstRow
    // stay, the grid ends with the last row given, the columns stay as they are (cells past
    // them are dropped). The rows replaced keep nothing of what they held: texts, numbers,
    // looks and rare roles are the given rows' only (their bold and underline on the grid's font). A
    // firstRow among the fixed rows or past the last row is taken as the nearest row below
    // the fixed rows that there is. No cellChanged is told for these rows.
    void setRowsFrom(int firstRow, GridRows rows);
    // Removes a row below the fixed rows; fixed rows and rows outside the grid are left alone.
    void removeItem(int row);
    // Sorts the rows below the fixed rows on a column's texts: numbers as numbers, other text
    // without regard to case, rows whose cell is empty last; rows keep their row data, looks
    // and heights, equal rows their order, and the current cell stays with its row.
    void sort(int col, Qt::SortOrder order = Qt::AscendingOrder);

    MergeSetting mergeCells() const { return m_mergeCells; }
    void setMergeCells(MergeSetting setting);
    bool mergeRow(int row) const;
    void setMergeRow(int row, bool merge);
    bool mergeCol(int col) const;
    void setMergeCol(int col, bool merge);

    // A table cell (not a grid row) of a fixed row or column, painted as a heading.
    bool isFixedTableCell(int tableRow, int col) const;

    // A report's grid: every shown column at least as wide as its widest text, the heading
    // and the cells, so that no figure is cut where the reader cannot see it (a rule of
    // underscores, dashes or equals signs fills its cell and does not count, nor does a cell
    // merged over several columns). Kept after every change of the cells, once the event loop
    // is back, and by fitColumnsToText(). A width set later (a saved layout, the user's drag)
    // may still cut a text; a cut text then ends in an ellipsis. Off for a new grid.
    bool columnsFitText() const { return m_fitText; }
    void setColumnsFitText(bool fit);
    // Widens now every shown column that is narrower than its widest text; narrows none.
    void fitColumnsToText();
    // The width a column needs to show its widest text whole; 0 for a hidden column.
    int textWidthOfColumn(int col) const;

Q_SIGNALS:
    // The current cell moved, by code or by the user: read row() and col().
    void rowColChange();
    // A cell's text changed, by setTextMatrix (addItem's parts included) or by the user through
    // the model; not told when it is set to the text it has, nor for rows changed as a whole
    // (setRows, setRowsFrom, clear, sort). Its row and column as the grid numbers them.
    void cellChanged(int row, int col);
    // The user clicked or double-clicked a cell below the fixed rows and right of the fixed
    // columns (a fixed cell is never clicked), in grid rows.
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int headerRows() const { return m_fixedRows > 0 ? 1 : 0; }
    int tableRow(int gridRow) const { return gridRow - headerRows(); }
    int gridRow(int tableRow) const { return tableRow + headerRows(); }
    bool isHeaderRow(int row) const { return headerRows() == 1 && row == 0; }
    bool isCell(int row, int col) const;
    // The first table row below the fixed rows.
    int firstDataTableRow() const { return m_fixedRows - headerRows(); }

    QModelIndex firstDataCellFrom(int tableRow, int col) const;

    void scheduleMerges();
    void applyMerges();
    void scheduleFit();
    void mergeColumnRuns(QList<bool> &covered);
    void mergeRowRuns(const QList<bool> &covered);

    FlexModel *m_model;
    int m_fixedRows = 1;
    int m_fixedCols = 0;
    QList<qint64> m_colData;
    QList<Qt::Alignment> m_colAlignment;
    QList<bool> m_mergeCols;
    MergeSetting m_mergeCells = MergeNever;
    bool m_mergesPending = false;
    bool m_fitText = false;
    bool m_fitPending = false;
};

} // namespace tavrin::ui
