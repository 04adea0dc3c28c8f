#include "FlexGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <optional>

namespace tavrin::ui {

namespace {

// Kept on the cell of column 0, so that they travel with their row through sorting,
// insertions and removals without any bookkeeping of our own.
constexpr int RowDataRole = Qt::UserRole + 0x100;
constexpr int MergeRowRole = Qt::UserRole + 0x101;

// The grid treats a text as a number the way its users type amounts: digit grouping allowed.
std::optional<double> numberIn(const QString &text)
{
    QString plain = text.trimmed();
    plain.remove(u',');
    if (!std::any_of(plain.cbegin(), plain.cend(), [](QChar ch) { return ch.isDigit(); }))
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The grid's "general" alignment puts numbers right and other text left; text sits in the
// middle of the row unless told otherwise.
Qt::Alignment resolvedAlignment(Qt::Alignment alignment, const QString &text)
{
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= numberIn(text) ? Qt::AlignRight : Qt::AlignLeft;
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    return alignment;
}

class FlexItem : public QTableWidgetItem
{
public:
    FlexItem() : QTableWidgetItem(UserType) {}

    QTableWidgetItem *clone() const override { return new FlexItem(*this); }

    // Numbers as numbers, other text as the database compares it: without regard to case.
    bool operator<(const QTableWidgetItem &other) const override
    {
        const auto mine = numberIn(text());
        const auto theirs = numberIn(other.text());
        if (mine && theirs)
            return *mine < *theirs;
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

// A cell emptied by clear() keeps what belongs to its row rather than to its contents.
QTableWidgetItem *emptiedCopy(const QTableWidgetItem *old)
{
    auto *fresh = new FlexItem;
    for (const int role : {RowDataRole, MergeRowRole}) {
        if (old && old->data(role).isValid())
            fresh->setData(role, old->data(role));
    }
    return fresh;
}

// Draws column alignments and fixed cells without touching the cells themselves, so cells
// that were never created look right too.
class FlexDelegate : public QStyledItemDelegate
{
public:
    explicit FlexDelegate(FlexGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant own = index.data(Qt::TextAlignmentRole);
        const Qt::Alignment alignment = own.isValid() ? Qt::Alignment(own.toInt())
                                                      : m_grid->colAlignment(index.column());
        option->displayAlignment = resolvedAlignment(alignment, index.data(Qt::DisplayRole).toString());
        if (m_grid->isFixedTableCell(index.row(), index.column())) {
            if (!index.data(Qt::BackgroundRole).isValid())
                option->backgroundBrush = m_grid->palette().button();
            if (!index.data(Qt::ForegroundRole).isValid())
                option->palette.setBrush(QPalette::Text, m_grid->palette().buttonText());
        }
    }

private:
    FlexGrid *m_grid;
};

} // namespace

FlexGrid::FlexGrid(QWidget *parent) : QTableWidget(parent)
{
    setItemPrototype(new FlexItem);
    setItemDelegate(new FlexDelegate(this));
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    setSelectionMode(ContiguousSelection);
    setWordWrap(false);
    setCols(2);
    setRows(2);

    const QAbstractItemModel *cells = model();
    connect(cells, &QAbstractItemModel::dataChanged, this, &FlexGrid::scheduleMerges);
    connect(cells, &QAbstractItemModel::rowsInserted, this, &FlexGrid::scheduleMerges);
    connect(cells, &QAbstractItemModel::rowsRemoved, this, &FlexGrid::scheduleMerges);
    connect(cells, &QAbstractItemModel::columnsInserted, this, &FlexGrid::scheduleMerges);
    connect(cells, &QAbstractItemModel::columnsRemoved, this, &FlexGrid::scheduleMerges);
    connect(cells, &QAbstractItemModel::layoutChanged, this, &FlexGrid::scheduleMerges);
}

// ---- shape

int FlexGrid::rows() const
{
    return rowCount() + headerRows();
}

void FlexGrid::setRows(int count)
{
    count = qMax(0, count);
    if (count < m_fixedRows)
        setFixedRows(count);
    setRowCount(count - headerRows());
}

int FlexGrid::cols() const
{
    return columnCount();
}

void FlexGrid::setCols(int count)
{
    count = qMax(0, count);
    m_fixedCols = qMin(m_fixedCols, count);
    setColumnCount(count);
    ensureHeaderItems();
    m_colData.resize(count);
    m_colAlignment.resize(count);
    m_mergeCols.resize(count);
}

void FlexGrid::setFixedRows(int count)
{
    count = qMax(0, count);
    if (count > rows())
        setRows(count);
    const bool hadHeader = m_fixedRows > 0;
    m_fixedRows = count;
    if (!hadHeader && count > 0)
        moveFirstRowIntoHeader();
    else if (hadHeader && count == 0)
        moveHeaderIntoFirstRow();
    horizontalHeader()->setVisible(count > 0);
    viewport()->update();
    scheduleMerges();
}

void FlexGrid::setFixedCols(int count)
{
    m_fixedCols = qBound(0, count, cols());
    viewport()->update();
    scheduleMerges();
}

bool FlexGrid::isFixedTableCell(int tableRow, int col) const
{
    return (tableRow >= 0 && tableRow < firstDataTableRow()) || (col >= 0 && col < m_fixedCols);
}

// Header items always exist, so a heading never set reads and shows empty instead of the
// column number QTableWidget would show.
void FlexGrid::ensureHeaderItems()
{
    for (int col = 0; col < columnCount(); ++col) {
        if (!horizontalHeaderItem(col))
            setHorizontalHeaderItem(col, new FlexItem);
    }
}

void FlexGrid::moveFirstRowIntoHeader()
{
    for (int col = 0; col < columnCount(); ++col) {
        QTableWidgetItem *moved = takeItem(0, col);
        setHorizontalHeaderItem(col, moved ? moved : new FlexItem);
    }
    removeRow(0);
}

void FlexGrid::moveHeaderIntoFirstRow()
{
    insertRow(0);
    for (int col = 0; col < columnCount(); ++col) {
        if (QTableWidgetItem *moved = takeHorizontalHeaderItem(col))
            setItem(0, col, moved);
        setHorizontalHeaderItem(col, new FlexItem);
    }
}

// ---- cells

bool FlexGrid::isCell(int row, int col) const
{
    return row >= 0 && row < rows() && col >= 0 && col < cols();
}

QTableWidgetItem *FlexGrid::existingCell(int row, int col) const
{
    if (!isCell(row, col))
        return nullptr;
    return isHeaderRow(row) ? horizontalHeaderItem(col) : item(tableRow(row), col);
}

QTableWidgetItem *FlexGrid::cell(int row, int col)
{
    if (QTableWidgetItem *found = existingCell(row, col))
        return found;
    auto *created = new FlexItem;
    if (isHeaderRow(row))
        setHorizontalHeaderItem(col, created);
    else
        setItem(tableRow(row), col, created);
    return created;
}

QVariant FlexGrid::cellData(int row, int col, int role) const
{
    const QTableWidgetItem *found = existingCell(row, col);
    return found ? found->data(role) : QVariant();
}

void FlexGrid::setCellData(int row, int col, int role, const QVariant &value)
{
    if (!isCell(row, col)) {
        qWarning("FlexGrid %s: cell (%d, %d) is outside the grid of %d rows and %d columns", qPrintable(objectName()),
                 row, col, rows(), cols());
        return;
    }
    cell(row, col)->setData(role, value);
}

QString FlexGrid::textMatrix(int row, int col) const
{
    return cellData(row, col, Qt::DisplayRole).toString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    setCellData(row, col, Qt::DisplayRole, text);
}

void FlexGrid::setFormatString(const QString &format)
{
    const QStringList headings = format.split(u'|');
    setCols(int(headings.size()));
    if (rows() == 0)
        setRows(1);
    const QFontMetrics metrics(horizontalHeader()->font());
    const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 2;
    for (int col = 0; col < headings.size(); ++col) {
        QString heading = headings.at(col);
        Qt::Alignment alignment;
        if (heading.startsWith(u'<'))
            alignment = Qt::AlignLeft;
        else if (heading.startsWith(u'^'))
            alignment = Qt::AlignHCenter;
        else if (heading.startsWith(u'>'))
            alignment = Qt::AlignRight;
        if (alignment)
            heading.remove(0, 1);
        setTextMatrix(0, col, heading);
        setColAlignment(col, alignment);
        if (alignment)
            setCellAlignment(0, col, alignment | Qt::AlignVCenter);
        setColWidth(col, qMax(horizontalHeader()->minimumSectionSize(), metrics.horizontalAdvance(heading) + margins));
    }
}

int FlexGrid::colWidth(int col) const
{
    if (col < 0 || col >= cols() || isColumnHidden(col))
        return 0;
    return columnWidth(col);
}

void FlexGrid::setColWidth(int col, int width)
{
    if (col == -1) {
        for (int each = 0; each < cols(); ++each)
            setColWidth(each, width);
        return;
    }
    if (col < 0 || col >= cols())
        return;
    // Hiding keeps the width the column had, but a column shown again takes the one asked for.
    setColumnHidden(col, width == 0);
    if (width != 0)
        setColumnWidth(col, width < 0 ? horizontalHeader()->defaultSectionSize() : width);
    scheduleMerges();
}

int FlexGrid::rowHeight(int row) const
{
    if (row < 0 || row >= rows())
        return 0;
    if (isHeaderRow(row)) {
        const QHeaderView *header = horizontalHeader();
        if (header->isHidden())
            return 0;
        // As QTableView sizes its header: the hint, within the limits set on it.
        return qBound(header->minimumHeight(), header->sizeHint().height(), header->maximumHeight());
    }
    return isRowHidden(tableRow(row)) ? 0 : QTableWidget::rowHeight(tableRow(row));
}

void FlexGrid::setRowHeight(int row, int height)
{
    if (row == -1) {
        for (int each = 0; each < rows(); ++each)
            setRowHeight(each, height);
        return;
    }
    if (row < 0 || row >= rows())
        return;
    if (isHeaderRow(row)) {
        QHeaderView *header = horizontalHeader();
        header->setVisible(height != 0);
        if (height < 0) {
            header->setMinimumHeight(0);
            header->setMaximumHeight(QWIDGETSIZE_MAX);
        } else if (height > 0) {
            header->setFixedHeight(height);
        }
        return;
    }
    setRowHidden(tableRow(row), height == 0);
    if (height != 0)
        QTableWidget::setRowHeight(tableRow(row), height < 0 ? verticalHeader()->defaultSectionSize() : height);
}

qint64 FlexGrid::rowData(int row) const
{
    return cellData(row, 0, RowDataRole).toLongLong();
}

void FlexGrid::setRowData(int row, qint64 value)
{
    setCellData(row, 0, RowDataRole, value);
}

qint64 FlexGrid::colData(int col) const
{
    return col >= 0 && col < cols() ? m_colData.at(col) : 0;
}

void FlexGrid::setColData(int col, qint64 value)
{
    if (col >= 0 && col < cols())
        m_colData[col] = value;
}

Qt::Alignment FlexGrid::colAlignment(int col) const
{
    return col >= 0 && col < cols() ? m_colAlignment.at(col) : Qt::Alignment();
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col == -1) {
        m_colAlignment.fill(alignment);
    } else if (col >= 0 && col < cols()) {
        m_colAlignment[col] = alignment;
    }
    viewport()->update();
}

Qt::Alignment FlexGrid::cellAlignment(int row, int col) const
{
    if (!isCell(row, col))
        return {};
    const QVariant own = cellData(row, col, Qt::TextAlignmentRole);
    if (own.isValid())
        return Qt::Alignment(own.toInt());
    // The column's alignment is for the cells under the heading, not for the heading itself.
    return isHeaderRow(row) ? horizontalHeader()->defaultAlignment() : colAlignment(col);
}

void FlexGrid::setCellAlignment(int row, int col, Qt::Alignment alignment)
{
    setCellData(row, col, Qt::TextAlignmentRole, int(alignment));
}

Qt::Alignment FlexGrid::displayedAlignment(int row, int col) const
{
    return isCell(row, col) ? resolvedAlignment(cellAlignment(row, col), textMatrix(row, col)) : Qt::Alignment();
}

QColor FlexGrid::cellBackColor(int row, int col) const
{
    const QVariant brush = cellData(row, col, Qt::BackgroundRole);
    return brush.isValid() ? brush.value<QBrush>().color() : QColor();
}

void FlexGrid::setCellBackColor(int row, int col, const QColor &color)
{
    setCellData(row, col, Qt::BackgroundRole, color.isValid() ? QVariant(QBrush(color)) : QVariant());
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    const QVariant brush = cellData(row, col, Qt::ForegroundRole);
    return brush.isValid() ? brush.value<QBrush>().color() : QColor();
}

void FlexGrid::setCellForeColor(int row, int col, const QColor &color)
{
    setCellData(row, col, Qt::ForegroundRole, color.isValid() ? QVariant(QBrush(color)) : QVariant());
}

bool FlexGrid::cellFontBold(int row, int col) const
{
    const QVariant own = cellData(row, col, Qt::FontRole);
    return own.isValid() ? own.value<QFont>().bold() : font().bold();
}

void FlexGrid::setCellFontBold(int row, int col, bool bold)
{
    const QVariant own = cellData(row, col, Qt::FontRole);
    QFont cellFont = own.isValid() ? own.value<QFont>() : font();
    cellFont.setBold(bold);
    setCellData(row, col, Qt::FontRole, cellFont);
}

bool FlexGrid::cellFontUnderline(int row, int col) const
{
    const QVariant own = cellData(row, col, Qt::FontRole);
    return own.isValid() ? own.value<QFont>().underline() : font().underline();
}

void FlexGrid::setCellFontUnderline(int row, int col, bool underline)
{
    const QVariant own = cellData(row, col, Qt::FontRole);
    QFont cellFont = own.isValid() ? own.value<QFont>() : font();
    cellFont.setUnderline(underline);
    setCellData(row, col, Qt::FontRole, cellFont);
}

// ---- the current cell and scrolling

int FlexGrid::row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? gridRow(current.row()) : -1;
}

void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= rows() || isHeaderRow(row) || cols() == 0)
        return;
    const int current = col();
    setCurrentCell(tableRow(row), current >= 0 ? current : qMin(m_fixedCols, cols() - 1));
}

int FlexGrid::col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : -1;
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= cols())
        return;
    const int current = currentRow();
    const int target = current >= 0 ? current : firstDataTableRow();
    if (target < rowCount())
        setCurrentCell(target, col);
}

int FlexGrid::topRow() const
{
    if (m_fixedRows >= rows())
        return -1;
    const int top = rowAt(0);
    return top < 0 ? -1 : qMax(gridRow(top), m_fixedRows);
}

void FlexGrid::setTopRow(int row)
{
    if (row < m_fixedRows || row >= rows())
        return;
    int visibleCol = 0;
    while (visibleCol < cols() && isColumnHidden(visibleCol))
        ++visibleCol;
    if (visibleCol == cols())
        return;
    // Scrolling to a cell also scrolls sideways to it; the user's sideways position stays.
    const int across = horizontalScrollBar()->value();
    scrollTo(model()->index(tableRow(row), visibleCol), PositionAtTop);
    horizontalScrollBar()->setValue(across);
}

QModelIndex FlexGrid::firstDataCellFrom(int tableRow, int col) const
{
    int row = qMax(tableRow, firstDataTableRow());
    while (row < rowCount() && isRowHidden(row))
        ++row;
    int column = qMax(col, m_fixedCols);
    while (column < columnCount() && isColumnHidden(column))
        ++column;
    if (row >= rowCount() || column >= columnCount())
        return {};
    return model()->index(row, column);
}

// The keys move the current cell as QTableView moves it, except that it never lands on a
// fixed cell: it stops at the edge of the data instead.
QModelIndex FlexGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    const QModelIndex next = QTableWidget::moveCursor(cursorAction, modifiers);
    if (!next.isValid() || !isFixedTableCell(next.row(), next.column()))
        return next;
    const QModelIndex inData = firstDataCellFrom(next.row(), next.column());
    return inData.isValid() ? inData : current;
}

void FlexGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableWidget::currentChanged(current, previous);
    if (current != previous)
        Q_EMIT rowColChange();
}

// A click on a fixed cell gives the grid the focus but does not make the cell current.
void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex clicked = indexAt(event->position().toPoint());
    if (clicked.isValid() && isFixedTableCell(clicked.row(), clicked.column())) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

// ---- rows as a whole

void FlexGrid::clear()
{
    for (int tableRow = 0; tableRow < rowCount(); ++tableRow) {
        for (int col = 0; col < columnCount(); ++col) {
            if (const QTableWidgetItem *old = item(tableRow, col))
                setItem(tableRow, col, emptiedCopy(old));
        }
    }
    for (int col = 0; col < columnCount(); ++col)
        setHorizontalHeaderItem(col, emptiedCopy(horizontalHeaderItem(col)));
}

void FlexGrid::addItem(const QString &text, int index)
{
    const int at = index < 0 ? rows() : qBound(m_fixedRows, index, rows());
    insertRow(tableRow(at));
    const QStringList parts = text.split(u'\t');
    for (int col = 0; col < qMin(int(parts.size()), cols()); ++col) {
        if (!parts.at(col).isEmpty())
            setTextMatrix(at, col, parts.at(col));
    }
}

QFont FlexGrid::cellFont(int row, int col) const
{
    const QVariant own = cellData(row, col, Qt::FontRole);
    return own.isValid() ? own.value<QFont>() : font();
}

void FlexGrid::setCellFont(int row, int col, const QFont &font)
{
    setCellData(row, col, Qt::FontRole, font);
}

int FlexGrid::cellLook(int row, int col) const
{
    const QVariant own = cellData(row, col, Qt::FontRole);
    if (!own.isValid())
        return 0;
    const QFont font = own.value<QFont>();
    const qsizetype known = m_looks.indexOf(font);
    if (known >= 0)
        return int(known) + 1;
    m_looks.append(font);
    return int(m_looks.size());
}

QFont FlexGrid::lookFont(int look) const
{
    return look > 0 && look <= m_looks.size() ? m_looks[look - 1] : font();
}

void FlexGrid::setRowsFrom(int firstRow, GridRows rows)
{
    firstRow = qBound(m_fixedRows, firstRow, qMax(m_fixedRows, this->rows()));
    setRows(firstRow + rows.count());
    const int columns = qMin(cols(), rows.cols());
    for (int r = 0; r < rows.count(); ++r) {
        const int row = firstRow + r;
        for (int c = 0; c < columns; ++c) {
            setTextMatrix(row, c, rows.text(r, c));
            if (rows.bold(r, c))
                setCellFontBold(row, c, true);
            if (rows.underline(r, c))
                setCellFontUnderline(row, c, true);
        }
        setRowData(row, rows.rowData(r));
    }
}

void FlexGrid::removeItem(int row)
{
    if (row >= m_fixedRows && row < rows())
        removeRow(tableRow(row));
}

void FlexGrid::sort(int col, Qt::SortOrder order)
{
    if (col < 0 || col >= cols())
        return;
    if (firstDataTableRow() == 0)
        sortItems(col, order);
    else
        sortDataRows(col, order);
}

// sortItems sorts every table row, so the fixed rows below the heading step aside meanwhile.
void FlexGrid::sortDataRows(int col, Qt::SortOrder order)
{
    struct SetAside
    {
        QList<QTableWidgetItem *> cells;
        int height;
        bool hidden;
    };
    const int fixedTableRows = firstDataTableRow();
    QList<SetAside> setAside;
    for (int tableRow = 0; tableRow < fixedTableRows; ++tableRow) {
        SetAside row{{}, QTableWidget::rowHeight(tableRow), isRowHidden(tableRow)};
        for (int column = 0; column < columnCount(); ++column)
            row.cells.append(takeItem(tableRow, column));
        setAside.append(row);
    }
    model()->removeRows(0, fixedTableRows);
    sortItems(col, order);
    model()->insertRows(0, fixedTableRows);
    for (int tableRow = 0; tableRow < fixedTableRows; ++tableRow) {
        const SetAside &row = setAside.at(tableRow);
        for (int column = 0; column < columnCount(); ++column) {
            if (row.cells.at(column))
                setItem(tableRow, column, row.cells.at(column));
        }
        QTableWidget::setRowHeight(tableRow, row.height);
        setRowHidden(tableRow, row.hidden);
    }
}

// ---- merging

void FlexGrid::setMergeCells(MergeSetting setting)
{
    m_mergeCells = setting;
    if (setting == MergeNever)
        clearSpans();
    else
        scheduleMerges();
}

bool FlexGrid::mergeRow(int row) const
{
    return cellData(row, 0, MergeRowRole).toBool();
}

void FlexGrid::setMergeRow(int row, bool merge)
{
    setCellData(row, 0, MergeRowRole, merge);
    scheduleMerges();
}

bool FlexGrid::mergeCol(int col) const
{
    return col >= 0 && col < cols() && m_mergeCols.at(col);
}

void FlexGrid::setMergeCol(int col, bool merge)
{
    if (col < 0 || col >= cols())
        return;
    m_mergeCols[col] = merge;
    scheduleMerges();
}

// Merged cells follow the texts, and a report writes thousands of them one by one: the spans
// are worked out once, after the changes in hand, rather than after each one.
void FlexGrid::scheduleMerges()
{
    if (m_mergeCells == MergeNever || m_mergesPending)
        return;
    m_mergesPending = true;
    QMetaObject::invokeMethod(this, &FlexGrid::applyMerges, Qt::QueuedConnection);
}

void FlexGrid::applyMerges()
{
    m_mergesPending = false;
    clearSpans();
    if (m_mergeCells == MergeNever)
        return;
    QList<bool> covered(qsizetype(rowCount()) * columnCount(), false);
    if (m_mergeCells != MergeRestrictRows)
        mergeColumnRuns(covered);
    if (m_mergeCells != MergeRestrictColumns)
        mergeRowRuns(covered);
}

// Runs of equal texts down a merging column; a run never joins a fixed row to a data row.
void FlexGrid::mergeColumnRuns(QList<bool> &covered)
{
    const int columns = columnCount();
    for (int col = 0; col < columns; ++col) {
        if (!m_mergeCols.at(col) || isColumnHidden(col))
            continue;
        for (int start = 0; start < rowCount();) {
            const QString text = textMatrix(gridRow(start), col);
            int end = start + 1;
            while (!text.isEmpty() && end < rowCount() && end != firstDataTableRow()
                   && textMatrix(gridRow(end), col) == text)
                ++end;
            if (end - start > 1) {
                setSpan(start, col, end - start, 1);
                for (int row = start; row < end; ++row)
                    covered[row * columns + col] = true;
            }
            start = end;
        }
    }
}

// Runs of equal texts across a merging row, among the cells no column run has taken; a run
// never joins a fixed column to a data column.
void FlexGrid::mergeRowRuns(const QList<bool> &covered)
{
    const int columns = columnCount();
    for (int row = 0; row < rowCount(); ++row) {
        if (!mergeRow(gridRow(row)))
            continue;
        for (int start = 0; start < columns;) {
            const QString text = textMatrix(gridRow(row), start);
            int end = start + 1;
            if (!covered.at(row * columns + start)) {
                while (!text.isEmpty() && end < columns && end != m_fixedCols && !covered.at(row * columns + end)
                       && textMatrix(gridRow(row), end) == text)
                    ++end;
            }
            if (end - start > 1)
                setSpan(row, start, 1, end - start);
            start = end;
        }
    }
}

} // namespace tavrin::ui
