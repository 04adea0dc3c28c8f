#pragma once

#include "FlexRows.h"

#include <QString>

namespace tavrin::ui {

class FlexModel;

// Rows of a grid built apart from any widget (by a report's module, straight off its read)
// and handed to a FlexGrid in one move with FlexGrid::setRowsFrom: the rows are kept in the
// form the grid keeps them, so the grid takes them as they are, never copied cell by cell.
// Rows and columns count from 0 here; the grid decides where they land.
class GridRows
{
public:
    explicit GridRows(int cols = 0);

    int cols() const { return m_cols; }
    int count() const { return m_store.size(); }
    void reserve(int rows);

    // A new row at the end, its cells empty and its row data 0; returns its index.
    int append();

    // A cell outside the rows reads empty; writing outside them is ignored.
    QString text(int row, int col) const;
    void setText(int row, int col, const QString &text);
    // The number a cell keeps beside its text (FlexGrid::valueMatrix): set it after the text,
    // since a different text drops it. A cell without one reads 0 and hasValue false.
    bool hasValue(int row, int col) const;
    double value(int row, int col) const;
    void setValue(int row, int col, double value);
    // The number the grid keeps with the row (FlexGrid::rowData).
    qint64 rowData(int row) const;
    void setRowData(int row, qint64 value);
    bool bold(int row, int col) const;
    void setBold(int row, int col, bool bold);
    bool underline(int row, int col) const;
    void setUnderline(int row, int col, bool underline);

private:
    friend class FlexModel;
    // A cell's look in GridRows: these bits, turned into the grid's looks when it takes them.
    static constexpr int BoldLook = 1;
    static constexpr int UnderlineLook = 2;

    bool isRow(int row) const { return row >= 0 && row < count(); }
    bool isCell(int row, int col) const { return isRow(row) && col >= 0 && col < m_cols; }
    bool look(int row, int col, int bit) const;
    void setLook(int row, int col, int bit, bool on);

    int m_cols = 0;
    detail::RowStore m_store; // a cell's look holds the bold and underline bits below
};

} // namespace tavrin::ui
