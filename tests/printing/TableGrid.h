/*
 * Serves a grid's contents to printing code from plain tables, with no widget behind it. A test
 * fixes the size in the constructor and fills in what it needs through the setters; the overrides
 * read the same tables back and give a default for a cell that was never set. Column widths, row
 * heights, font, redraw state and row and column data are constants.
 */
#pragma once

#include "printing/GridPrint.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

namespace tavrin::test {

// A printable grid held in plain tables, so a print test sets exactly the texts, alignments,
// colours, styles, pictures and merge settings it is about.
class TableGrid : public printing::PrintableGrid
{
public:
    // The per-column and per-row lists get their full length here. The starting alignments, 9 and
    // 0, are the same values the getters return for a column out of range.
    TableGrid(int rows, int cols, int fixedRows = 1, int fixedCols = 0)
        : m_rows(rows)
        , m_cols(cols)
        , m_fixedRows(fixedRows)
        , m_fixedCols(fixedCols)
        , m_colAlignment(cols, 9)
        , m_fixedAlignment(cols, 0)
        , m_mergeCol(cols, false)
        , m_mergeRow(rows, false)
    {}

    // Setting a cell again replaces its text. The position is not checked, and a text outside the
    // grid does not enlarge it.
    void setText(int row, int col, const QString &text) { m_text.insert({row, col}, text); }
    // A whole row, from column 0.
    void setRowTexts(int row, const QStringList &texts)
    {
        // A list shorter than the row leaves the remaining columns as they were.
        for (int col = 0; col < texts.size(); ++col)
            setText(row, col, texts.at(col));
    }
    // Indexes the list directly, so the column must lie between 0 and cols - 1; the fixed
    // alignment and merge setters need a valid index too.
    void setColAlignment(int col, int alignment) { m_colAlignment[col] = alignment; }
    void setFixedAlignment(int col, int alignment) { m_fixedAlignment[col] = alignment; }
    void setCellAlignment(int row, int col, int alignment) { m_cellAlignment.insert({row, col}, alignment); }
    void setWordWrap(bool wrap) { m_wordWrap = wrap; }
    void setCellBack(int row, int col, const QColor &color) { m_cellBack.insert({row, col}, color); }
    void setCellFore(int row, int col, const QColor &color) { m_cellFore.insert({row, col}, color); }
    // The styles are added up from 1 for bold, 2 for italic and 4 for underline: 5 gives bold and
    // underlined.
    void setCellStyles(int row, int col, int styles) { m_styles.insert({row, col}, styles); }
    void setCellPicture(int row, int col, const QImage &picture, int alignment)
    {
        m_picture.insert({row, col}, picture);
        m_pictureAlignment.insert({row, col}, alignment);
    }
    void setMergeCells(int setting) { m_mergeCells = setting; }
    void setMergeRow(int row, bool merge) { m_mergeRow[row] = merge; }
    void setMergeCol(int col, bool merge) { m_mergeCol[col] = merge; }
    void setSelection(int row, int col, int rowSel, int colSel)
    {
        // Stored as given, neither sorted nor limited, so a selection can also run upwards or to
        // the left.
        m_row = row;
        m_col = col;
        m_rowSel = rowSel;
        m_colSel = colSel;
    }

    // Public, so a test can change them directly. The five defaults all differ, which lets a
    // printed pixel show which of them was used.
    QColor back = Qt::yellow;
    QColor backFixed = Qt::gray;
    QColor foreFixed = Qt::darkBlue;
    QColor grid = Qt::darkGreen;
    QColor gridFixed = Qt::darkRed;

    int rows() const override { return m_rows; }
    int cols() const override { return m_cols; }
    int fixedRows() const override { return m_fixedRows; }
    int fixedCols() const override { return m_fixedCols; }
    int row() const override { return m_row; }
    int col() const override { return m_col; }
    // Moves the current row alone; the selection's end stays where it was until setRowSel() is
    // called.
    void setRow(int row) override { m_row = row; }
    void setCol(int col) override { m_col = col; }
    int rowSel() const override { return m_rowSel; }
    int colSel() const override { return m_colSel; }
    void setRowSel(int row) override { m_rowSel = row; }
    void setColSel(int col) override { m_colSel = col; }
    double colWidth(int) const override { return 1500; }
    double rowHeight(int) const override { return 300; }
    QString textMatrix(int row, int col) const override { return m_text.value({row, col}); }
    int colAlignment(int col) const override { return m_colAlignment.value(col, 9); }
    int fixedAlignment(int col) const override { return m_fixedAlignment.value(col, 0); }
    // Does not fall back on the column: after setColAlignment(2, 1) the cells of column 2 still
    // report 9 here until they are set themselves.
    int cellAlignment(int row, int col) const override { return m_cellAlignment.value({row, col}, 9); }
    bool wordWrap() const override { return m_wordWrap; }
    // Constant, and setRedraw() ignores its argument, so code that switches redraw off and on
    // again changes nothing.
    bool redraw() const override { return true; }
    void setRedraw(bool) override {}
    print::SurfaceFont font() const override { return {}; }
    QColor backColor() const override { return back; }
    QColor backColorFixed() const override { return backFixed; }
    QColor foreColorFixed() const override { return foreFixed; }
    QColor gridColor() const override { return grid; }
    QColor gridColorFixed() const override { return gridFixed; }
    // A cell without a colour of its own gives an invalid QColor, which isValid() tells apart from
    // any real colour; cellForeColor() does the same.
    QColor cellBackColor(int row, int col) const override { return m_cellBack.value({row, col}); }
    QColor cellForeColor(int row, int col) const override { return m_cellFore.value({row, col}); }
    bool cellFontBold(int row, int col) const override { return m_styles.value({row, col}) & 1; }
    bool cellFontItalic(int row, int col) const override { return m_styles.value({row, col}) & 2; }
    bool cellFontUnderline(int row, int col) const override { return m_styles.value({row, col}) & 4; }
    // A cell without a picture gives a null image, and its picture alignment reads 0.
    QImage cellPicture(int row, int col) const override { return m_picture.value({row, col}); }
    int cellPictureAlignment(int row, int col) const override { return m_pictureAlignment.value({row, col}); }
    int mergeCells() const override { return m_mergeCells; }
    bool mergeRow(int row) const override { return m_mergeRow.value(row); }
    bool mergeCol(int col) const override { return m_mergeCol.value(col); }
    qint64 colData(int) const override { return 0; }
    qint64 rowData(int) const override { return 0; }

private:
    using Cell = QPair<int, int>;
    int m_rows;
    int m_cols;
    int m_fixedRows;
    int m_fixedCols;
    // Starts as a selection of one cell in row 1, the first row below the single fixed row that
    // the constructor assumes by default.
    int m_row = 1, m_col = 0, m_rowSel = 1, m_colSel = 0;
    bool m_wordWrap = false;
    int m_mergeCells = 0;
    QList<int> m_colAlignment;
    QList<int> m_fixedAlignment;
    QList<bool> m_mergeCol;
    QList<bool> m_mergeRow;
    QHash<Cell, QString> m_text;
    QHash<Cell, int> m_cellAlignment;
    QHash<Cell, QColor> m_cellBack;
    QHash<Cell, QColor> m_cellFore;
    QHash<Cell, int> m_styles;
    QHash<Cell, QImage> m_picture;
    QHash<Cell, int> m_pictureAlignment;
};

} // namespace tavrin::test
