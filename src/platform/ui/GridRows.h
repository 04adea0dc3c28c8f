#pragma once

#include <QString>

#include <vector>

namespace tavrin::ui {

// Rows of a grid built apart from any widget (by a report's module, straight off its read)
// and handed to a FlexGrid in one move with FlexGrid::setRowsFrom: the rows are read once,
// into the form the grid keeps, and never copied cell by cell through the widget.
// Rows and columns count from 0 here; the grid decides where they land.
class GridRows
{
public:
    explicit GridRows(int cols = 0);

    int cols() const { return m_cols; }
    int count() const { return int(m_rows.size()); }
    void reserve(int rows);

    // A new row at the end, its cells empty and its row data 0; returns its index.
    int append();

    // A cell outside the rows reads empty; writing outside them is ignored.
    QString text(int row, int col) const;
    void setText(int row, int col, const QString &text);
    // The number the grid keeps with the row (FlexGrid::rowData).
    qint64 rowData(int row) const;
    void setRowData(int row, qint64 value);
    bool bold(int row, int col) const;
    void setBold(int row, int col, bool bold);
    bool underline(int row, int col) const;
    void setUnderline(int row, int col, bool underline);

private:
    struct Row
    {
        std::vector<QString> cells;
        qint64 data = 0;
        std::vector<unsigned char> looks; // per cell: bit 0 bold, bit 1 underline; empty for none
    };
    bool isCell(int row, int col) const { return row >= 0 && row < count() && col >= 0 && col < m_cols; }
    bool look(int row, int col, unsigned char bit) const;
    void setLook(int row, int col, unsigned char bit, bool on);

    int m_cols = 0;
    std::vector<Row> m_rows;
};

} // namespace tavrin::ui
