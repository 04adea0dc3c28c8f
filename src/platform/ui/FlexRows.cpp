/*
 * Stores the grid's rows compactly: the texts of a row in one block, its numbers in another, and
 * looks and rare roles in extras that exist only when needed. Writing goes through
 * RowStore::setText, which collects a row's texts as strings while it is being filled, and close
 * packs them when another row is started or whole rows are handled. Until then the open row's own
 * PackedTexts is empty and m_openTexts holds the truth. A packed block is not edited in place; a
 * changed text builds a new one.
 */
#include "FlexRows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

namespace tavrin::ui::detail {

// ---- PackedTexts

template <typename TextOf>
PackedTexts PackedTexts::build(int count, TextOf textOf)
{
    // textOf is asked several times for each cell and must give the same text each time, as the
    // block is sized from one pass and filled in another.
    while (count > 0 && textOf(count - 1).isEmpty())
        --count;
    PackedTexts packed;
    if (count == 0)
        return packed;
    // For "ab", "" and "cde" the length is 5 and the block takes 1 + 3 + 3 = 7 words, the odd unit
    // rounded up. The ends come out as 2, 2 and 5.
    std::size_t length = 0;
    for (int c = 0; c < count; ++c)
        length += std::size_t(textOf(c).size());
    // The texts are UTF-16 units after the count and the ends, two to a word.
    const std::size_t words = 1 + std::size_t(count) + (length + 1) / 2;
    packed.m_block.reset(new quint32[words]);
    quint32 *block = packed.m_block.get();
    block[0] = quint32(count);
    auto *chars = reinterpret_cast<char16_t *>(block + 1 + count);
    quint32 end = 0;
    for (int c = 0; c < count; ++c) {
        const QStringView text = textOf(c);
        // An empty view may have a null pointer, which memcpy must not be given even for no bytes.
        if (!text.isEmpty())
            std::memcpy(chars + end, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
        end += quint32(text.size());
        block[1 + c] = end;
    }
    return packed;
}

PackedTexts PackedTexts::pack(const QString *texts, int count)
{
    return build(count, [texts](int c) { return QStringView(texts[c]); });
}

QStringView PackedTexts::text(int col) const
{
    if (col < 0 || col >= count())
        return {};
    // The end of cell col - 1 sits at index col, because index 0 holds the count. With ends 2, 2
    // and 5, cell 2 runs from 2 to 5.
    const quint32 start = col == 0 ? 0 : m_block[std::size_t(col)];
    const quint32 end = m_block[std::size_t(col) + 1];
    return QStringView(chars() + start, qsizetype(end - start));
}

PackedTexts PackedTexts::with(int col, QStringView text) const
{
    // A col past the held cells widens the row, and the cells between read as empty. The new block
    // is complete before the caller replaces the old one it is copied from.
    return build(std::max(count(), col + 1), [this, col, text](int c) { return c == col ? text : this->text(c); });
}

PackedTexts PackedTexts::first(int count) const
{
    return build(std::min(this->count(), count), [this](int c) { return text(c); });
}

// ---- CellNumbers

namespace {

// A quiet NaN no arithmetic gives (the ones it gives have no payload): a cell without a number.
constexpr quint64 NoNumber = 0x7ff8'dead'beef'0001ULL;

} // namespace

std::optional<double> CellNumbers::number(int col) const
{
    if (col < 0 || col >= slots() || m_block[std::size_t(col) + 1] == NoNumber)
        return std::nullopt;
    return std::bit_cast<double>(m_block[std::size_t(col) + 1]);
}

void CellNumbers::set(int col, double value, int width)
{
    if (col < 0)
        return;
    // Storing NaN means having no number, so it clears the cell rather than growing the block.
    if (std::isnan(value)) {
        drop(col);
        return;
    }
    if (col >= slots()) {
        // With width 12 a first number in column 3 makes 12 slots, and columns 4 to 11 are then
        // written in place. A col beyond width still gets its slot.
        const int grown = std::max(width, col + 1);
        std::unique_ptr<quint64[]> block(new quint64[std::size_t(grown) + 1]);
        block[0] = quint64(grown);
        std::fill(block.get() + 1, block.get() + 1 + grown, NoNumber);
        // slots() still reads the old block here, so the new one may take its place only after the
        // copy.
        if (m_block)
            std::copy(m_block.get() + 1, m_block.get() + 1 + slots(), block.get() + 1);
        m_block = std::move(block);
    }
    m_block[std::size_t(col) + 1] = std::bit_cast<quint64>(value);
}

void CellNumbers::drop(int col)
{
    if (col < 0 || col >= slots())
        return;
    m_block[std::size_t(col) + 1] = NoNumber;
    // The block goes with its last number, so isEmpty() holds again for a row without any.
    if (std::all_of(m_block.get() + 1, m_block.get() + 1 + slots(), [](quint64 bits) { return bits == NoNumber; }))
        m_block.reset();
}

void CellNumbers::dropFrom(int col)
{
    if (!m_block)
        return;
    for (int c = std::max(col, 0); c < slots(); ++c)
        m_block[std::size_t(c) + 1] = NoNumber;
    if (std::all_of(m_block.get() + 1, m_block.get() + 1 + slots(), [](quint64 bits) { return bits == NoNumber; }))
        m_block.reset();
}

// ---- Row

void Row::setLook(int col, int look)
{
    // Setting the plain look on a plain cell stops here and does not create extras.
    if (look == this->look(col))
        return;
    if (!extras)
        extras = std::make_unique<RowExtras>();
    // Cells skipped on the way get the plain look: column 5 in a row without looks makes six
    // entries, the first five 0.
    if (col >= int(extras->looks.size()))
        extras->looks.resize(size_t(col) + 1, 0);
    extras->looks[size_t(col)] = quint16(look);
}

const QVariant *Row::role(int col, int role) const
{
    if (!extras)
        return nullptr;
    // The pointer returned leads into the vector, so it holds only until the row's roles change.
    for (const CellRole &kept : extras->roles) {
        if (kept.col == col && kept.role == role)
            return &kept.value;
    }
    return nullptr;
}

void Row::setRole(int col, int role, const QVariant &value)
{
    if (extras) {
        std::vector<CellRole> &roles = extras->roles;
        const auto kept = std::find_if(roles.begin(), roles.end(),
                                       [&](const CellRole &r) { return r.col == col && r.role == role; });
        if (kept != roles.end()) {
            if (value.isValid()) {
                kept->value = value;
            } else {
                roles.erase(kept);
                // The extras are given up once neither looks nor roles are left.
                if (extras->isEmpty())
                    extras.reset();
            }
            return;
        }
    }
    // Removing a role the cell does not have must not create extras.
    if (!value.isValid())
        return;
    if (!extras)
        extras = std::make_unique<RowExtras>();
    extras->roles.push_back({col, role, value});
}

void Row::dropExtrasFrom(int col)
{
    // Numbers live outside extras, so they are cut before the early return.
    numbers.dropFrom(col);
    if (!extras)
        return;
    if (int(extras->looks.size()) > col)
        extras->looks.resize(size_t(col));
    std::erase_if(extras->roles, [col](const CellRole &r) { return r.col >= col; });
    if (extras->isEmpty())
        extras.reset();
}

// ---- RowStore

QStringView RowStore::text(int r, int c) const
{
    // The open row's packed texts are empty for now, so its strings must be read instead.
    if (r == m_open)
        return c >= 0 && c < int(m_openTexts.size()) ? QStringView(m_openTexts[size_t(c)]) : QStringView();
    return m_rows[size_t(r)].texts.text(c);
}

bool RowStore::setText(int r, int c, const QString &value)
{
    // A null string equals an empty one here, so writing either into an empty cell changes nothing
    // and opens no row.
    if (text(r, c) == QStringView(value))
        return false;
    // Done before the ways part, so the number goes whether the row is open or packed.
    m_rows[size_t(r)].numbers.drop(c);
    if (r != m_open) {
        Row &target = m_rows[size_t(r)];
        // A row with packed texts is packed again as a whole for each write, and the row now open
        // stays open.
        if (!target.texts.isEmpty()) {
            target.texts = target.texts.with(c, value);
            return true;
        }
        // An empty row is one being filled: it stays open until another row is.
        close();
        m_open = r;
    }
    if (c >= int(m_openTexts.size()))
        m_openTexts.resize(size_t(c) + 1);
    m_openTexts[size_t(c)] = value;
    return true;
}

void RowStore::insert(int at, int count)
{
    // m_open is an index, which would point at the wrong row once rows shift, so the open row is
    // packed first.
    close();
    // Rows can be moved but not copied, which rules out inserting a repeated value; fresh empty
    // rows are made and moved in.
    std::vector<Row> fresh(static_cast<std::size_t>(count));
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
}

void RowStore::erase(int at, int count)
{
    close();
    m_rows.erase(m_rows.begin() + at, m_rows.begin() + at + count);
}

void RowStore::resize(int count)
{
    // An open row that is cut off loses its strings too. One that stays keeps its index and can go
    // on being filled.
    if (m_open >= count) {
        m_openTexts.clear();
        m_open = -1;
    }
    m_rows.resize(size_t(count));
}

void RowStore::close()
{
    if (m_open < 0)
        return;
    // If all its texts are empty the row ends up with no block at all.
    m_rows[size_t(m_open)].texts = PackedTexts::pack(m_openTexts.data(), int(m_openTexts.size()));
    m_openTexts.clear();
    m_open = -1;
}

} // namespace tavrin::ui::detail
