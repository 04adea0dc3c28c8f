/*
 * Serves a grid's cells to Qt's views while its owner addresses the same cells by grid row. The
 * view's overrides take table rows, add m_headerRows and go through the same cellValue and
 * setCellValue that the owner can call. Texts, numbers and rare roles go into m_store; font,
 * colours and alignment are gathered in a Look, of which the cell holds only the number. Changes
 * of shape are wrapped in Qt's begin and end calls, whose ranges are in table rows. Finding a
 * look's number may add to m_looks or renumber it, which moves the looks and can change the
 * numbers cells hold.
 */
#include "FlexModel.h"

#include <QBrush>

#include <algorithm>
#include <iterator>
#include <optional>

namespace tavrin::ui {

namespace {

// A cell's look number is kept in 16 bits.
constexpr std::size_t MostLooks = 0x10000;

std::optional<double> sortNumber(QStringView text)
{
    // Declared outside the if because text points into it once the commas are gone, and must still
    // do so at the parse.
    QString plain;
    if (text.contains(u',')) {
        plain = text.toString();
        plain.remove(u',');
        text = plain;
    }
    text = text.trimmed();
    if (!std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isDigit(); }))
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QVariant brushOf(const QColor &color)
{
    return color.isValid() ? QVariant(QBrush(color)) : QVariant();
}

QColor colorOf(const QVariant &value)
{
    if (!value.isValid())
        return {};
    // Of a brush only the colour is kept; its pattern or gradient is lost. An invalid colour
    // stands for none, which is also what an invalid value gives.
    if (value.typeId() == QMetaType::QBrush)
        return value.value<QBrush>().color();
    return value.value<QColor>();
}

} // namespace

size_t qHash(const FlexModel::Look &look, size_t seed)
{
    // Must agree with Look's ==: equal looks hash alike. An invalid colour and a fully transparent
    // black both hash as 0, which costs only a collision, since == still tells them apart.
    return qHashMulti(seed, look.hasFont ? qHash(look.font) : 0, look.fore.isValid() ? look.fore.rgba() : 0,
                      look.back.isValid() ? look.back.rgba() : 0, look.alignment);
}

FlexModel::FlexModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Matches the plain look m_looks starts with. Without it lookNumber would add a second plain
    // look, and cells given it would differ from cells that never had a look.
    m_lookNumbers.insert(Look(), 0);
}

// ---- shape

void FlexModel::setGridRows(int count)
{
    // The header row cannot be cut away here; it goes only after setHeaderRows(0).
    count = qMax(count, m_headerRows);
    const int current = gridRows();
    if (count > current) {
        // With one header row, growing from 5 to 8 grid rows announces table rows 4 to 6.
        beginInsertRows({}, current - m_headerRows, count - m_headerRows - 1);
        m_store.resize(count);
        endInsertRows();
    } else if (count < current) {
        beginRemoveRows({}, count - m_headerRows, current - m_headerRows - 1);
        m_store.resize(count);
        endRemoveRows();
    }
}

void FlexModel::setCols(int count)
{
    count = qMax(0, count);
    if (count > m_cols) {
        // The rows need no change when columns are added: cells past those a row holds read as
        // empty, plain and without a number.
        beginInsertColumns({}, m_cols, count - 1);
        m_cols = count;
        endInsertColumns();
    } else if (count < m_cols) {
        beginRemoveColumns({}, count, m_cols - 1);
        m_cols = count;
        // What was cut off does not come back when the columns do.
        for (detail::Row &row : m_store.rows()) {
            if (row.texts.count() > count)
                row.texts = row.texts.first(count);
            row.dropExtrasFrom(count);
        }
        endRemoveColumns();
    }
}

void FlexModel::setHeaderRows(int count)
{
    // Any positive count becomes 1, and a grid without rows gets no header.
    count = count > 0 && gridRows() > 0 ? 1 : 0;
    if (count == m_headerRows)
        return;
    if (count == 1) {
        // No row is moved or erased. The first grid row only stops being table row 0, which to the
        // view is a removal, and m_headerRows changes between begin and end as Qt requires.
        beginRemoveRows({}, 0, 0);
        m_headerRows = 1;
        endRemoveRows();
    } else {
        beginInsertRows({}, 0, 0);
        m_headerRows = 0;
        endInsertRows();
    }
    if (m_cols > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
}

// ---- cells

void FlexModel::cellChanged(int row, int col, const QList<int> &roles)
{
    // The header row has no model index, so its changes are told as header changes, without the
    // roles.
    if (row < m_headerRows) {
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    const QModelIndex changed = index(row - m_headerRows, col);
    Q_EMIT dataChanged(changed, changed, roles);
}

void FlexModel::setText(int row, int col, const QString &text)
{
    // The store reports whether the text differed, so writing the same text again emits nothing
    // and leaves the cell's number in place.
    if (!m_store.setText(row, col, text))
        return;
    cellChanged(row, col, {Qt::DisplayRole, Qt::EditRole});
    Q_EMIT cellTextChanged(row, col);
}

void FlexModel::setLook(int row, int col, const Look &look)
{
    // The number is found before the cell's present one is read, because lookNumber may renumber
    // the cells. A negative number means the table is full, and the cell stays as it is.
    const int number = lookNumber(look);
    if (number < 0 || number == m_store.row(row).look(col))
        return;
    m_store.row(row).setLook(col, number);
    // An empty role list tells the view that any role may have changed, which spares comparing the
    // two looks part by part.
    cellChanged(row, col, {});
}

void FlexModel::setBackColors(const QList<int> &rows, const QList<int> &cols, const QColor &color)
{
    if (rows.isEmpty() || cols.isEmpty())
        return;
    // Cells of the same look take the same new one: each look is looked up once, not once a
    // cell.
    QHash<int, int> coloured;
    int first = rows.first();
    int last = first;
    for (const int row : rows) {
        first = qMin(first, row);
        last = qMax(last, row);
        detail::Row &cells = m_store.row(row);
        for (const int col : cols) {
            const int before = cells.look(col);
            auto known = coloured.constFind(before);
            if (known == coloured.cend()) {
                Look changed = m_looks[size_t(before)];
                changed.back = color;
                known = coloured.insert(before, lookNumber(changed));
            }
            if (*known >= 0)
                cells.setLook(col, *known);
        }
    }
    // The change is told as the smallest rectangle holding all the listed cells, so cells between
    // them are repainted too. Rows 2 and 7 under a header become table rows 1 to 6.
    const auto [left, right] = std::minmax_element(cols.cbegin(), cols.cend());
    if (first < m_headerRows)
        Q_EMIT headerDataChanged(Qt::Horizontal, *left, *right);
    // Leaves the header row out of the table's range; when it was the only row listed, last falls
    // below first and no dataChanged follows.
    first = qMax(first, m_headerRows);
    if (last >= first)
        Q_EMIT dataChanged(index(first - m_headerRows, *left), index(last - m_headerRows, *right),
                           {Qt::BackgroundRole});
}

QVariant FlexModel::role(int row, int col, int role) const
{
    const QVariant *kept = m_store.row(row).role(col, role);
    return kept ? *kept : QVariant();
}

void FlexModel::setRole(int row, int col, int role, const QVariant &value)
{
    const QVariant *kept = m_store.row(row).role(col, role);
    // A role the cell lacks and an invalid value mean the same, so removing what is not there
    // emits nothing.
    if (kept ? *kept == value && kept->isValid() == value.isValid() : !value.isValid())
        return;
    m_store.row(row).setRole(col, role, value);
    cellChanged(row, col, {role});
}

QVariant FlexModel::cellValue(int row, int col, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QStringView text = textView(row, col);
        // Empty text is returned as an invalid value; headerData relies on this to notice a
        // heading with nothing in it.
        return text.isEmpty() ? QVariant() : QVariant(text.toString());
    }
    case Qt::FontRole: {
        const Look &own = look(row, col);
        return own.hasFont ? QVariant(own.font) : QVariant();
    }
    case Qt::ForegroundRole: return brushOf(look(row, col).fore);
    case Qt::BackgroundRole: return brushOf(look(row, col).back);
    case Qt::TextAlignmentRole: {
        const int alignment = look(row, col).alignment;
        return alignment >= 0 ? QVariant(alignment) : QVariant();
    }
    // The parameter hides the method of the same name, hence this->.
    default: return this->role(row, col, role);
    }
}

void FlexModel::setCellValue(int row, int col, int role, const QVariant &value)
{
    // A copy, not a reference: setLook may grow or rebuild m_looks, and the other parts of the
    // look must carry over unchanged.
    Look changed = look(row, col);
    switch (role) {
    case Qt::DisplayRole:
    // Returns at once, since text is not part of a look. Going through setText also drops the
    // cell's number and emits cellTextChanged.
    case Qt::EditRole: setText(row, col, value.toString()); return;
    case Qt::FontRole:
        changed.hasFont = value.isValid();
        // The font goes back to the default when none is set, because Look's == compares it even
        // without hasFont. A leftover font would make two looks that draw the same count as
        // different.
        changed.font = changed.hasFont ? value.value<QFont>() : QFont();
        break;
    case Qt::ForegroundRole: changed.fore = colorOf(value); break;
    case Qt::BackgroundRole: changed.back = colorOf(value); break;
    case Qt::TextAlignmentRole: changed.alignment = value.isValid() ? value.toInt() : -1; break;
    default: setRole(row, col, role, value); return;
    }
    setLook(row, col, changed);
}

int FlexModel::lookNumber(const Look &look)
{
    if (const auto known = m_lookNumbers.constFind(look); known != m_lookNumbers.cend())
        return *known;
    // Compacting walks every row, so it waits until the table is full: 65536 looks, numbered 0 to
    // 65535, the most a quint16 can tell apart.
    if (m_looks.size() == MostLooks)
        compactLooks();
    // Still full after compacting means that every look is in use.
    if (m_looks.size() == MostLooks) {
        qWarning("FlexGrid: more different cell looks than a grid keeps; the cell keeps its look");
        return -1;
    }
    m_looks.push_back(look);
    m_lookNumbers.insert(look, int(m_looks.size()) - 1);
    return int(m_looks.size()) - 1;
}

// Looks no cell has any more are dropped and the rest numbered afresh.
void FlexModel::compactLooks()
{
    // Holds two things in turn: first -1 for unused and 0 for used, then the new number. If only
    // looks 0 and 3 of four are in use, 3 becomes 1.
    std::vector<int> renumbered(m_looks.size(), -1);
    // The plain look is kept even when no row lists it. It comes first and so stays 0, the number
    // assumed for cells without extras.
    renumbered[0] = 0;
    for (detail::Row &row : m_store.rows()) {
        if (row.extras) {
            for (const quint16 number : row.extras->looks)
                renumbered[number] = 0;
        }
    }
    std::vector<Look> kept;
    m_lookNumbers.clear();
    for (std::size_t number = 0; number < m_looks.size(); ++number) {
        if (renumbered[number] < 0)
            continue;
        renumbered[number] = int(kept.size());
        // Goes in before the look is moved out on the next line, while it can still be hashed.
        m_lookNumbers.insert(m_looks[number], int(kept.size()));
        kept.push_back(std::move(m_looks[number]));
    }
    m_looks = std::move(kept);
    // Only the link from look to font is forgotten. m_fonts stays, so font numbers already handed
    // out keep their meaning.
    m_fontOfLook.clear();
    for (detail::Row &row : m_store.rows()) {
        if (row.extras) {
            for (quint16 &number : row.extras->looks)
                number = quint16(renumbered[number]);
        }
    }
}

int FlexModel::fontNumber(int row, int col) const
{
    const int number = m_store.row(row).look(col);
    if (!m_looks[size_t(number)].hasFont)
        return 0;
    // Looks are added without touching this cache, so it catches up here, with -1 for those not
    // asked about yet.
    if (m_fontOfLook.size() < m_looks.size())
        m_fontOfLook.resize(m_looks.size(), -1);
    int &font = m_fontOfLook[size_t(number)];
    if (font < 0) {
        // The list of fonts is searched once per look; later calls read the cached number. Looks
        // that differ only in colour find the same font and share its number. A font at index 2
        // gets number 3, leaving 0 for cells without one.
        const qsizetype known = m_fonts.indexOf(m_looks[size_t(number)].font);
        if (known < 0)
            m_fonts.append(m_looks[size_t(number)].font);
        font = known < 0 ? int(m_fonts.size()) : int(known) + 1;
    }
    return font;
}

QFont FlexModel::fontOfNumber(int number, const QFont &font) const
{
    return number > 0 && number <= m_fonts.size() ? m_fonts[number - 1] : font;
}

// ---- rows as a whole

void FlexModel::insertGridRows(int at, int count)
{
    // With a count of 0 the range given to Qt would end before it starts.
    if (count <= 0)
        return;
    // at is a grid row: inserting 2 rows at grid row 3 under a header announces table rows 2 and
    // 3.
    beginInsertRows({}, at - m_headerRows, at - m_headerRows + count - 1);
    m_store.insert(at, count);
    endInsertRows();
}

void FlexModel::removeGridRows(int at, int count)
{
    if (count <= 0)
        return;
    beginRemoveRows({}, at - m_headerRows, at - m_headerRows + count - 1);
    m_store.erase(at, count);
    endRemoveRows();
}

void FlexModel::replaceRowsFrom(int firstRow, GridRows &&rows, const QFont &font)
{
    // Taking rows() closes the row still being filled, so its texts are packed and move along with
    // it.
    std::vector<detail::Row> &incoming = rows.m_store.rows();
    // The bold and underline bits become the grid's own looks: a handful of numbers, found
    // before any cell takes one.
    int lookOfBits[4] = {0, 0, 0, 0};
    // Only combinations that occur get a look, so plain rows add nothing to the table.
    bool bitsSeen[4] = {};
    for (detail::Row &row : incoming) {
        if (rows.cols() > m_cols) {
            if (row.texts.count() > m_cols)
                row.texts = row.texts.first(m_cols);
            row.dropExtrasFrom(m_cols);
        }
        if (row.extras) {
            for (const quint16 bits : row.extras->looks)
                bitsSeen[bits & 3] = true;
        }
    }
    for (int bits = 1; bits < 4; ++bits) {
        if (!bitsSeen[bits])
            continue;
        Look look;
        look.hasFont = true;
        look.font = font;
        look.font.setBold(bits & GridRows::BoldLook);
        look.font.setUnderline(bits & GridRows::UnderlineLook);
        // If the table has no room left the cells fall back to the plain look, since -1 cannot be
        // kept in 16 bits.
        lookOfBits[bits] = qMax(0, lookNumber(look));
    }
    for (detail::Row &row : incoming) {
        if (row.extras) {
            // The numbers are written over the bits in the same vector, so from here on the rows
            // follow the grid's meaning of looks.
            for (quint16 &bits : row.extras->looks)
                bits = quint16(lookOfBits[bits & 3]);
        }
    }

    const int before = gridRows();
    const int after = firstRow + int(incoming.size());
    // Run between begin and end when the row count changes, so the view sees the new count only at
    // the right moment.
    const auto move = [&] {
        std::vector<detail::Row> &mine = m_store.rows();
        mine.resize(size_t(firstRow));
        mine.insert(mine.end(), std::make_move_iterator(incoming.begin()), std::make_move_iterator(incoming.end()));
        incoming.clear();
    };
    // The rows that were there and are again keep their place in the view (the current cell,
    // hidden rows, heights), as they would with their cells written one by one.
    if (after > before) {
        // With a header, 10 grid rows before and 12 rows coming in from row 1, after is 13: table
        // rows 9 to 11 are announced as new and 0 to 8 as changed below.
        beginInsertRows({}, before - m_headerRows, after - m_headerRows - 1);
        move();
        endInsertRows();
    } else {
        if (after < before)
            beginRemoveRows({}, after - m_headerRows, before - m_headerRows - 1);
        move();
        if (after < before)
            endRemoveRows();
    }
    const int lastKept = qMin(before, after) - 1;
    if (lastKept >= firstRow && m_cols > 0)
        Q_EMIT dataChanged(index(firstRow - m_headerRows, 0), index(lastKept - m_headerRows, m_cols - 1));
}

void FlexModel::clearCells()
{
    // rows() packs the open row first, so no strings held for it can show up again after the
    // clearing.
    for (detail::Row &row : m_store.rows()) {
        row.texts = detail::PackedTexts();
        row.numbers = detail::CellNumbers();
        row.extras.reset();
    }
    if (m_cols == 0)
        return;
    if (m_headerRows > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, m_cols - 1));
}

void FlexModel::sortRows(int firstRow, int col, Qt::SortOrder order)
{
    // One row or none from firstRow on is already in order, and no signal is sent.
    if (col < 0 || col >= m_cols || firstRow >= gridRows() - 1)
        return;
    struct Key
    {
        int row;
        QStringView text;
        std::optional<double> number;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(gridRows() - firstRow));
    for (int row = firstRow; row < gridRows(); ++row)
        keys.push_back({row, textView(row, col), std::nullopt});
    // Empty cells are set aside before sorting and stay behind the filled ones in both orders.
    const auto filled = std::stable_partition(keys.begin(), keys.end(), [](const Key &k) { return !k.text.isEmpty(); });
    for (auto key = keys.begin(); key != filled; ++key)
        key->number = sortNumber(key->text);
    const auto less = [](const Key &a, const Key &b) {
        if (a.number && b.number)
            return *a.number < *b.number;
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    };
    if (order == Qt::AscendingOrder)
        std::stable_sort(keys.begin(), filled, less);
    else
        std::stable_sort(keys.begin(), filled, [&less](const Key &a, const Key &b) { return less(b, a); });

    // Must come before any row moves: views answer it by saving what they hold, such as the
    // selection, as persistent indexes, which are read further down.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<detail::Row> &rows = m_store.rows();
    std::vector<detail::Row> sorted;
    sorted.reserve(keys.size());
    // Maps old places to new. With firstRow 1 and the rows sorted as 3, 1, 2 it holds 2, 3, 1: old
    // row 1 is now at 2, old row 2 at 3, old row 3 at 1.
    std::vector<int> newRowOf(keys.size());
    for (std::size_t at = 0; at < keys.size(); ++at) {
        // Whole rows move, so looks, numbers, row data and merge flags travel with the texts.
        sorted.push_back(std::move(rows[size_t(keys[at].row)]));
        newRowOf[size_t(keys[at].row - firstRow)] = firstRow + int(at);
    }
    std::move(sorted.begin(), sorted.end(), rows.begin() + firstRow);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before) {
        // Persistent indexes are in table rows, the map in grid rows; the header is added here and
        // taken off again for the new index.
        const int row = old.row() + m_headerRows;
        after.append(row < firstRow ? old : index(newRowOf[size_t(row - firstRow)] - m_headerRows, old.column()));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---- the view's side

int FlexModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so any valid parent has no rows.
    return parent.isValid() ? 0 : gridRows() - m_headerRows;
}

int FlexModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant FlexModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !isCell(index.row() + m_headerRows, index.column()))
        return {};
    return cellValue(index.row() + m_headerRows, index.column(), role);
}

bool FlexModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !isCell(index.row() + m_headerRows, index.column()))
        return false;
    setCellValue(index.row() + m_headerRows, index.column(), role, value);
    return true;
}

QVariant FlexModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headings are left to Qt, which numbers the sections.
    if (orientation == Qt::Vertical)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (m_headerRows == 0 || section < 0 || section >= m_cols)
        return {};
    const QVariant value = cellValue(0, section, role);
    // A heading never set shows empty, not the column's number.
    return role == Qt::DisplayRole && !value.isValid() ? QVariant(QString()) : value;
}

bool FlexModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || m_headerRows == 0 || section < 0 || section >= m_cols)
        return false;
    setCellValue(0, section, role, value);
    return true;
}

Qt::ItemFlags FlexModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The checkable flag draws no box by itself; one appears only in cells that have a check
    // state.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsUserCheckable
        | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

} // namespace tavrin::ui
