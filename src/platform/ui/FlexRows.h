#pragma once

// How the grid keeps its rows, shared by GridRows (rows built apart from any widget) and the
// grid's model, so that rows built apart move into a grid as they are. Not for windows: they
// speak to FlexGrid and GridRows.

#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace tavrin::ui::detail {

// The texts of one row's cells in one block of memory: how many cells it holds, where each
// cell's text ends, then the texts one after another. A row of a report costs one allocation
// and little more than its text, where a string per cell would cost one each and several
// times the text. Cells past the ones held are empty; a row of empty cells holds nothing.
class PackedTexts
{
public:
    PackedTexts() = default;
    PackedTexts(PackedTexts &&) noexcept = default;
    PackedTexts &operator=(PackedTexts &&) noexcept = default;

    // Trailing empty texts are not kept.
    static PackedTexts pack(const QString *texts, int count);

    bool isEmpty() const { return !m_block; }
    int count() const { return m_block ? int(m_block[0]) : 0; }
    // Valid until this row changes.
    QStringView text(int col) const;
    // The same texts with the cell at col replaced.
    PackedTexts with(int col, QStringView text) const;
    // The texts of the first count cells only.
    PackedTexts first(int count) const;

private:
    template <typename TextOf>
    static PackedTexts build(int count, TextOf textOf);
    const char16_t *chars() const { return reinterpret_cast<const char16_t *>(m_block.get() + 1 + count()); }

    std::unique_ptr<quint32[]> m_block; // [count] [end of each cell] [the texts, UTF-16]
};

// The numbers cells keep beside their texts (an amount whose text shows it rounded or
// grouped), in one block for a row that has any and nothing for a row that has none. A report
// reads its figures here rather than back from the texts.
class CellNumbers
{
public:
    CellNumbers() = default;
    CellNumbers(CellNumbers &&) noexcept = default;
    CellNumbers &operator=(CellNumbers &&) noexcept = default;

    bool isEmpty() const { return !m_block; }
    std::optional<double> number(int col) const;
    // The block is made room for width cells at once when it must grow, so that a row filled
    // cell by cell is allocated once. A NaN is no number: the cell keeps none.
    void set(int col, double value, int width);
    void drop(int col);
    // Drops the numbers of the cells from col on.
    void dropFrom(int col);

private:
    int slots() const { return m_block ? int(m_block[0]) : 0; }

    std::unique_ptr<quint64[]> m_block; // [slots] [each cell's number as its bits; NoNumber for none]
};

// A value of a role the grid keeps for a few cells only: a picture, a check state, a window's
// own role.
struct CellRole
{
    int col;
    int role;
    QVariant value;
};

// What few rows have: looks other than the plain one and rare roles.
struct RowExtras
{
    // One per cell up to the last cell with a look; 0 is the plain look. In the grid's model a
    // number in its table of looks; in GridRows the bold and underline bits.
    std::vector<quint16> looks;
    std::vector<CellRole> roles;

    bool isEmpty() const { return looks.empty() && roles.empty(); }
};

struct Row
{
    PackedTexts texts;
    CellNumbers numbers;
    qint64 data = 0;
    std::unique_ptr<RowExtras> extras;
    bool merge = false;

    int look(int col) const { return extras && col < int(extras->looks.size()) ? extras->looks[size_t(col)] : 0; }
    void setLook(int col, int look);
    const QVariant *role(int col, int role) const;
    // An invalid value removes the role from the cell.
    void setRole(int col, int role, const QVariant &value);
    // Drops the looks, roles and numbers of the cells from col on.
    void dropExtrasFrom(int col);
};

// Rows of cells. Rows are filled in order, so the row being filled is held open, its texts
// as strings, and packed once when the next row starts; writing into a row already packed
// packs it again.
class RowStore
{
public:
    int size() const { return int(m_rows.size()); }
    // The texts of the open row are not in its PackedTexts until close().
    Row &row(int r) { return m_rows[size_t(r)]; }
    const Row &row(int r) const { return m_rows[size_t(r)]; }

    // Valid until the row changes.
    QStringView text(int r, int c) const;
    // False when the cell held the text already. A new text drops the cell's number: it was
    // the number of the text it had.
    bool setText(int r, int c, const QString &text);

    void reserve(int rows) { m_rows.reserve(size_t(rows)); }
    void insert(int at, int count);
    void erase(int at, int count);
    void resize(int count);
    // Packs the open row: after this every row's texts are in its PackedTexts.
    void close();
    // Every row, closed; for moves of whole rows.
    std::vector<Row> &rows()
    {
        close();
        return m_rows;
    }

private:
    std::vector<Row> m_rows;
    int m_open = -1;
    std::vector<QString> m_openTexts;
};

} // namespace tavrin::ui::detail
