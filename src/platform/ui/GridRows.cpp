#include "GridRows.h"

namespace tavrin::ui {

namespace {
constexpr unsigned char BoldLook = 1;
constexpr unsigned char UnderlineLook = 2;
} // namespace

GridRows::GridRows(int cols) : m_cols(qMax(0, cols)) {}

void GridRows::reserve(int rows)
{
    m_rows.reserve(size_t(qMax(0, rows)));
}

int GridRows::append()
{
    m_rows.push_back(Row{std::vector<QString>(size_t(m_cols)), 0, {}});
    return count() - 1;
}

QString GridRows::text(int row, int col) const
{
    return isCell(row, col) ? m_rows[size_t(row)].cells[size_t(col)] : QString();
}

void GridRows::setText(int row, int col, const QString &text)
{
    if (isCell(row, col))
        m_rows[size_t(row)].cells[size_t(col)] = text;
}

qint64 GridRows::rowData(int row) const
{
    return row >= 0 && row < count() ? m_rows[size_t(row)].data : 0;
}

void GridRows::setRowData(int row, qint64 value)
{
    if (row >= 0 && row < count())
        m_rows[size_t(row)].data = value;
}

bool GridRows::look(int row, int col, unsigned char bit) const
{
    if (!isCell(row, col))
        return false;
    const std::vector<unsigned char> &looks = m_rows[size_t(row)].looks;
    return !looks.empty() && (looks[size_t(col)] & bit) != 0;
}

void GridRows::setLook(int row, int col, unsigned char bit, bool on)
{
    if (!isCell(row, col))
        return;
    std::vector<unsigned char> &looks = m_rows[size_t(row)].looks;
    if (looks.empty()) {
        if (!on)
            return;
        looks.resize(size_t(m_cols), 0);
    }
    looks[size_t(col)] = on ? (looks[size_t(col)] | bit) : (looks[size_t(col)] & ~bit);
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
