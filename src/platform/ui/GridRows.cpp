/*
 * Keeps grid rows in a row store apart from any widget, with reads and writes by row and column
 * checked against the bounds first. Rows are added with append, then filled through the setters.
 * Bold and underline share one look value per cell and go through the same pair of bit helpers.
 */
#include "GridRows.h"

namespace tavrin::ui {

GridRows::GridRows(int cols) : m_cols(qMax(0, cols)) {}

void GridRows::reserve(int rows)
{
    m_store.reserve(qMax(0, rows));
}

int GridRows::append()
{
    // With three rows stored, the store grows to four and the new row's index is 3.
    m_store.resize(count() + 1);
    return count() - 1;
}

QString GridRows::text(int row, int col) const
{
    return isCell(row, col) ? m_store.text(row, col).toString() : QString();
}

void GridRows::setText(int row, int col, const QString &text)
{
    if (isCell(row, col))
        m_store.setText(row, col, text);
}

bool GridRows::hasValue(int row, int col) const
{
    return isCell(row, col) && m_store.row(row).numbers.number(col).has_value();
}

double GridRows::value(int row, int col) const
{
    // A stored 0 and a missing number both give 0.0 here; hasValue tells them apart.
    return isCell(row, col) ? m_store.row(row).numbers.number(col).value_or(0.0) : 0.0;
}

void GridRows::setValue(int row, int col, double value)
{
    if (isCell(row, col))
        m_store.row(row).numbers.set(col, value, m_cols);
}

qint64 GridRows::rowData(int row) const
{
    return isRow(row) ? m_store.row(row).data : 0;
}

void GridRows::setRowData(int row, qint64 value)
{
    if (isRow(row))
        m_store.row(row).data = value;
}

bool GridRows::look(int row, int col, int bit) const
{
    return isCell(row, col) && (m_store.row(row).look(col) & bit) != 0;
}

void GridRows::setLook(int row, int col, int bit, bool on)
{
    if (!isCell(row, col))
        return;
    detail::Row &target = m_store.row(row);
    const int look = target.look(col);
    // Changing one bit keeps the other: a look of 3 with underline (2) turned off becomes 1, still
    // bold.
    target.setLook(col, on ? (look | bit) : (look & ~bit));
}

bool GridRows::bold(int row, int col) const
{
    return look(row, col, BoldLook);
}

void GridRows::setBold(int row, int col, bool bold)
{
    setLook(row, col, BoldLook, bold);
}

bool GridRows::underline(int row, int col) const
{
    return look(row, col, UnderlineLook);
}

void GridRows::setUnderline(int row, int col, bool underline)
{
    setLook(row, col, UnderlineLook, underline);
}

} // namespace tavrin::ui
