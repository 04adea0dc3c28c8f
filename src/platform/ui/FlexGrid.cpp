/*
 * Shows a FlexModel as a table in which some leading rows and columns are fixed. Callers count
 * grid rows, which include the first fixed row; that row is drawn by the horizontal header, so
 * calls into QTableView and model indexes need the row converted to a table row first. Texts and
 * looks are written to the model, whose signals then queue two passes over the grid: one works out
 * the merged cells, the other widens columns to their texts. Both run once from the event loop
 * however many cells changed, so neither result is there right after a write.
 */
#include "FlexGrid.h"

#include "FlexModel.h"

#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <iterator>
#include <optional>

namespace tavrin::ui {

namespace {

// The grid treats a text as a number the way its users type amounts: digit grouping allowed.
std::optional<double> numberIn(const QString &text)
{
    // Commas are dropped before the reading, so "1,234.50" gives 1234.5, while "12/03" has digits
    // but is no number as a whole and stays text.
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
    // Horizontal and vertical are settled apart, so an alignment that names only one of them keeps
    // it. With nothing set, "1,250" goes right and "Total" left, both in the middle of the row.
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= numberIn(text) ? Qt::AlignRight : Qt::AlignLeft;
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    return alignment;
}

// A report's separator: underscores, dashes or equals signs only, drawn as far as its cell goes.
bool isRule(const QString &text)
{
    // The test for an empty text is needed because all_of is true for no characters. A single "-"
    // counts as a rule, "-5" does not.
    return !text.isEmpty()
        && std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch == u'_' || ch == u'-' || ch == u'='; });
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
        // The cell's own alignment comes before the column's, and either may still leave the side
        // open for resolvedAlignment to pick from the text.
        const Qt::Alignment alignment = own.isValid() ? Qt::Alignment(own.toInt())
                                                      : m_grid->colAlignment(index.column());
        const QString text = index.data(Qt::DisplayRole).toString();
        option->displayAlignment = resolvedAlignment(alignment, text);
        // A rule fills its cell however wide the cell is; only a cut text ends in an ellipsis.
        if (isRule(text))
            option->textElideMode = Qt::ElideNone;
        // Only fixed cells inside the table come here, since the header paints the first fixed row
        // itself. The button colours are defaults: a cell with a colour of its own keeps it,
        // background and text each judged separately.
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

FlexGrid::FlexGrid(QWidget *parent) : QTableView(parent), m_model(new FlexModel(this))
{
    setModel(m_model);
    // setItemDelegate does not take ownership; the delegate is the grid's child, so it goes with
    // the grid and its pointer back stays good.
    setItemDelegate(new FlexDelegate(this));
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    setSelectionMode(ContiguousSelection);
    setWordWrap(false);
    setCols(2);
    setRows(2);
    m_model->setHeaderRows(1);

    connect(m_model, &FlexModel::cellTextChanged, this, &FlexGrid::cellChanged);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { Q_EMIT cellClicked(gridRow(index.row()), index.column()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { Q_EMIT cellDoubleClicked(gridRow(index.row()), index.column()); });

    // Whatever can change a text or its neighbours queues a new merge pass. The slot only sets a
    // flag and posts a call, so it costs little even when a report writes thousands of cells.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &FlexGrid::scheduleMerges);
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, &FlexGrid::scheduleMerges);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &FlexGrid::scheduleMerges);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &FlexGrid::scheduleMerges);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &FlexGrid::scheduleMerges);
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, &FlexGrid::scheduleMerges);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &FlexGrid::scheduleMerges);

    // Fitting only widens columns, so removed rows and columns do not ask for it, unlike the merge
    // pass above.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &FlexGrid::scheduleFit);
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, &FlexGrid::scheduleFit);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &FlexGrid::scheduleFit);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &FlexGrid::scheduleFit);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &FlexGrid::scheduleFit);
    connect(m_model, &QAbstractItemModel::modelReset, this, &FlexGrid::scheduleFit);
}

// ---- shape

int FlexGrid::rows() const
{
    return m_model->gridRows();
}

void FlexGrid::setRows(int count)
{
    // The fixed rows are cut first, so that there are never more of them than rows: with two fixed
    // rows, setRows(1) leaves one. Growing the grid again later does not bring the lost fixed rows
    // back.
    count = qMax(0, count);
    if (count < m_fixedRows)
        setFixedRows(count);
    m_model->setGridRows(count);
}

int FlexGrid::cols() const
{
    return m_model->cols();
}

void FlexGrid::setCols(int count)
{
    // The per-column lists must keep the model's column count, as the getters check a column
    // against cols() alone. They are resized after the model has signalled, which works because
    // the merge and fit passes are only queued by those signals. Added columns start with no data,
    // general alignment and no merging; columns cut off lose theirs.
    count = qMax(0, count);
    m_fixedCols = qMin(m_fixedCols, count);
    m_model->setCols(count);
    m_colData.resize(count);
    m_colAlignment.resize(count);
    m_mergeCols.resize(count);
}

void FlexGrid::setFixedRows(int count)
{
    // Asking for more fixed rows than there are grows the grid. This does not loop with setRows,
    // which calls back only when its count is below the present number of fixed rows.
    count = qMax(0, count);
    if (count > rows())
        setRows(count);
    m_fixedRows = count;
    // The first row moves into the header or out of it as it is, texts, looks and row data.
    m_model->setHeaderRows(count > 0 ? 1 : 0);
    // This also shows a header again that setRowHeight(0, 0) had hidden.
    horizontalHeader()->setVisible(count > 0);
    viewport()->update();
    scheduleMerges();
}

void FlexGrid::setFixedCols(int count)
{
    // Unlike the fixed rows, fixed columns are cut to what the grid has and add none.
    m_fixedCols = qBound(0, count, cols());
    viewport()->update();
    scheduleMerges();
}

bool FlexGrid::isFixedTableCell(int tableRow, int col) const
{
    // Takes a table row, not a grid row. With two fixed rows, the first is in the header and table
    // row 0 is the second, so it is still fixed.
    return (tableRow >= 0 && tableRow < firstDataTableRow()) || (col >= 0 && col < m_fixedCols);
}

// ---- cells

bool FlexGrid::isCell(int row, int col) const
{
    return row >= 0 && row < rows() && col >= 0 && col < cols();
}

QVariant FlexGrid::cellData(int row, int col, int role) const
{
    return isCell(row, col) ? m_model->cellValue(row, col, role) : QVariant();
}

void FlexGrid::setCellData(int row, int col, int role, const QVariant &value)
{
    // Writing outside the grid is logged and dropped, while the getters answer such a cell quietly
    // with an empty value.
    if (!isCell(row, col)) {
        qWarning("FlexGrid %s: cell (%d, %d) is outside the grid of %d rows and %d columns", qPrintable(objectName()),
                 row, col, rows(), cols());
        return;
    }
    m_model->setCellValue(row, col, role, value);
}

QString FlexGrid::textMatrix(int row, int col) const
{
    return isCell(row, col) ? m_model->text(row, col) : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    setCellData(row, col, Qt::DisplayRole, text);
}

bool FlexGrid::hasValue(int row, int col) const
{
    // Tells a cell that holds 0 from one without a number; valueMatrix gives 0.0 for both.
    return isCell(row, col) && m_model->number(row, col).has_value();
}

double FlexGrid::valueMatrix(int row, int col) const
{
    return isCell(row, col) ? m_model->number(row, col).value_or(0.0) : 0.0;
}

void FlexGrid::setValueMatrix(int row, int col, double value)
{
    if (!isCell(row, col)) {
        qWarning("FlexGrid %s: cell (%d, %d) is outside the grid of %d rows and %d columns", qPrintable(objectName()),
                 row, col, rows(), cols());
        return;
    }
    m_model->setNumber(row, col, value);
}

void FlexGrid::setFormatString(const QString &format)
{
    // One heading for each column, parted by "|", with an optional mark in front for the
    // alignment. "<Item|^Unit|>Qty" makes three columns headed Item, Unit and Qty, aligned left,
    // centred and right. The column count follows the format, so a shorter format than before
    // removes columns.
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
        // Only a mark is cut off; a heading without one leaves the alignment empty, which the
        // column then takes as general: numbers right, other text left.
        if (alignment)
            heading.remove(0, 1);
        setTextMatrix(0, col, heading);
        setColAlignment(col, alignment);
        if (alignment)
            setCellAlignment(0, col, alignment | Qt::AlignVCenter);
        // The width comes from the heading without its mark, and is at least the smallest section
        // the header allows.
        setColWidth(col, qMax(horizontalHeader()->minimumSectionSize(), metrics.horizontalAdvance(heading) + margins));
    }
}

int FlexGrid::colWidth(int col) const
{
    // A hidden column reports 0, the same value that hides it in setColWidth.
    if (col < 0 || col >= cols() || isColumnHidden(col))
        return 0;
    return columnWidth(col);
}

void FlexGrid::setColWidth(int col, int width)
{
    // Column -1 stands for all columns. For a single column, 0 hides it, a negative width gives
    // the header's default and a positive one is taken as it is.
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
    // A width a report sets in twips or shares still shows its figures whole.
    scheduleFit();
}

int FlexGrid::rowHeight(int row) const
{
    if (row < 0 || row >= rows())
        return 0;
    // The first fixed row has no row in the table, so its height is the header's.
    if (isHeaderRow(row)) {
        const QHeaderView *header = horizontalHeader();
        if (header->isHidden())
            return 0;
        // As QTableView sizes its header: the hint, within the limits set on it.
        return qBound(header->minimumHeight(), header->sizeHint().height(), header->maximumHeight());
    }
    return isRowHidden(tableRow(row)) ? 0 : QTableView::rowHeight(tableRow(row));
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
    // For the header row, 0 hides the header, a positive height fixes it, and a negative one lifts
    // both limits that setFixedHeight had set, so that the header follows its size hint again.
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
    // The row is shown or hidden before its height is set, so a positive or default height also
    // brings back a row hidden by 0.
    setRowHidden(tableRow(row), height == 0);
    if (height != 0)
        QTableView::setRowHeight(tableRow(row), height < 0 ? verticalHeader()->defaultSectionSize() : height);
}

qint64 FlexGrid::rowData(int row) const
{
    return row >= 0 && row < rows() ? m_model->rowData(row) : 0;
}

void FlexGrid::setRowData(int row, qint64 value)
{
    if (row < 0 || row >= rows()) {
        qWarning("FlexGrid %s: row %d is outside the grid of %d rows", qPrintable(objectName()), row, rows());
        return;
    }
    m_model->setRowData(row, value);
}

qint64 FlexGrid::colData(int col) const
{
    // Column data is kept in the grid, row data in the model.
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
    // A negative number means that the cell has no alignment of its own.
    const int own = m_model->look(row, col).alignment;
    if (own >= 0)
        return Qt::Alignment(own);
    // The column's alignment is for the cells under the heading, not for the heading itself.
    return isHeaderRow(row) ? horizontalHeader()->defaultAlignment() : colAlignment(col);
}

void FlexGrid::setCellAlignment(int row, int col, Qt::Alignment alignment)
{
    setCellData(row, col, Qt::TextAlignmentRole, int(alignment));
}

Qt::Alignment FlexGrid::displayedAlignment(int row, int col) const
{
    // Settles an open side by the same rule as the delegate, so a caller that lays the cells out
    // elsewhere gets what the screen shows.
    return isCell(row, col) ? resolvedAlignment(cellAlignment(row, col), textMatrix(row, col)) : Qt::Alignment();
}

QColor FlexGrid::cellBackColor(int row, int col) const
{
    return isCell(row, col) ? m_model->look(row, col).back : QColor();
}

void FlexGrid::setCellBackColor(int row, int col, const QColor &color)
{
    // An invalid colour goes on as an empty variant and not as a brush: the delegate asks
    // isValid() on this role, and a brush would count as a colour of the cell's own.
    setCellData(row, col, Qt::BackgroundRole, color.isValid() ? QVariant(QBrush(color)) : QVariant());
}

void FlexGrid::setCellsBackColor(const QList<int> &rows, const QList<int> &cols, const QColor &color)
{
    // Rows and columns outside the grid are left out quietly, and the rest go to the model in one
    // call. The parameters hide the methods of the same names, hence this->rows() and
    // this->cols().
    QList<int> inRows;
    QList<int> inCols;
    std::copy_if(rows.cbegin(), rows.cend(), std::back_inserter(inRows),
                 [this](int r) { return r >= 0 && r < this->rows(); });
    std::copy_if(cols.cbegin(), cols.cend(), std::back_inserter(inCols),
                 [this](int c) { return c >= 0 && c < this->cols(); });
    m_model->setBackColors(inRows, inCols, color);
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    return isCell(row, col) ? m_model->look(row, col).fore : QColor();
}

void FlexGrid::setCellForeColor(int row, int col, const QColor &color)
{
    setCellData(row, col, Qt::ForegroundRole, color.isValid() ? QVariant(QBrush(color)) : QVariant());
}

bool FlexGrid::cellFontBold(int row, int col) const
{
    return cellFont(row, col).bold();
}

void FlexGrid::setCellFontBold(int row, int col, bool bold)
{
    // Starts from the font the cell shows, its own or else the grid's, so that family, size and
    // underline survive the change. The cell is then given a whole font, not just a bold flag.
    QFont own = cellFont(row, col);
    own.setBold(bold);
    setCellData(row, col, Qt::FontRole, own);
}

bool FlexGrid::cellFontUnderline(int row, int col) const
{
    return cellFont(row, col).underline();
}

void FlexGrid::setCellFontUnderline(int row, int col, bool underline)
{
    QFont own = cellFont(row, col);
    own.setUnderline(underline);
    setCellData(row, col, Qt::FontRole, own);
}

QFont FlexGrid::cellFont(int row, int col) const
{
    if (!isCell(row, col))
        return font();
    const FlexModel::Look &look = m_model->look(row, col);
    return look.hasFont ? look.font : font();
}

void FlexGrid::setCellFont(int row, int col, const QFont &font)
{
    setCellData(row, col, Qt::FontRole, font);
}

int FlexGrid::cellLook(int row, int col) const
{
    return isCell(row, col) ? m_model->fontNumber(row, col) : 0;
}

QFont FlexGrid::lookFont(int look) const
{
    return m_model->fontOfNumber(look, font());
}

// ---- the current cell and scrolling

int FlexGrid::row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? gridRow(current.row()) : -1;
}

void FlexGrid::setRow(int row)
{
    // Keeps the current column; without a current cell it takes the first data column, or the last
    // column when all are fixed. In a grid without columns this gives -1, which setRowCol turns
    // away.
    const int current = col();
    setRowCol(row, current >= 0 ? current : qMin(m_fixedCols, cols() - 1));
}

int FlexGrid::col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : -1;
}

void FlexGrid::setCol(int col)
{
    // Without a current cell the first data row is taken; if every row is fixed, that row is past
    // the end and setRowCol does nothing.
    const int current = row();
    setRowCol(current >= 0 ? current : m_fixedRows, col);
}

void FlexGrid::setRowCol(int row, int col)
{
    // The header row cannot be current, having no index in the table. Fixed cells inside the table
    // are accepted here: it is moveCursor and mousePressEvent that keep the user off them.
    if (row < 0 || row >= rows() || isHeaderRow(row) || col < 0 || col >= cols())
        return;
    setCurrentIndex(m_model->index(tableRow(row), col));
}

int FlexGrid::topRow() const
{
    if (m_fixedRows >= rows())
        return -1;
    // Fixed rows inside the table scroll with the others, so one of them may be at the top; the
    // first data row is given then. The answer is -1 when there is no data row or no row at the
    // top edge.
    const int top = rowAt(0);
    return top < 0 ? -1 : qMax(gridRow(top), m_fixedRows);
}

void FlexGrid::setTopRow(int row)
{
    if (row < m_fixedRows || row >= rows())
        return;
    // QTableView does not scroll to a cell in a hidden column, so the target must be in a visible
    // one; with all columns hidden there is nothing to scroll to.
    int visibleCol = 0;
    while (visibleCol < cols() && isColumnHidden(visibleCol))
        ++visibleCol;
    if (visibleCol == cols())
        return;
    // Scrolling to a cell also scrolls sideways to it; the user's sideways position stays.
    const int across = horizontalScrollBar()->value();
    scrollTo(m_model->index(tableRow(row), visibleCol), PositionAtTop);
    horizontalScrollBar()->setValue(across);
}

QModelIndex FlexGrid::firstDataCellFrom(int tableRow, int col) const
{
    // Looks only down and to the right, past fixed and hidden rows and columns. With one fixed
    // column, a start in column 0 ends in column 1, or in column 2 if column 1 is hidden. The
    // result is invalid when no such row or column is left.
    const int tableRows = m_model->rowCount();
    int row = qMax(tableRow, firstDataTableRow());
    while (row < tableRows && isRowHidden(row))
        ++row;
    int column = qMax(col, m_fixedCols);
    while (column < cols() && isColumnHidden(column))
        ++column;
    if (row >= tableRows || column >= cols())
        return {};
    return m_model->index(row, column);
}

// The keys move the current cell as QTableView moves it, except that it never lands on a
// fixed cell: it stops at the edge of the data instead.
QModelIndex FlexGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    if (!next.isValid() || !isFixedTableCell(next.row(), next.column()))
        return next;
    const QModelIndex inData = firstDataCellFrom(next.row(), next.column());
    return inData.isValid() ? inData : current;
}

void FlexGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Moves by key, by mouse and by setRowCol all come through here, so listeners have one signal
    // for them and can read row() and col() in it.
    QTableView::currentChanged(current, previous);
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
    QTableView::mousePressEvent(event);
}

// ---- rows as a whole

void FlexGrid::clear()
{
    m_model->clearCells();
}

void FlexGrid::addItem(const QString &text, int index)
{
    // A negative index adds the row at the end; any other is held between the first data row and
    // the end, so nothing is put in among the fixed rows.
    const int at = index < 0 ? rows() : qBound(m_fixedRows, index, rows());
    m_model->insertGridRows(at, 1);
    const QStringList parts = text.split(u'\t');
    // Parts beyond the last column are dropped and empty ones are not written: "A\t\tB" fills
    // columns 0 and 2 and leaves column 1 alone.
    for (int col = 0; col < qMin(int(parts.size()), cols()); ++col) {
        if (!parts.at(col).isEmpty())
            setTextMatrix(at, col, parts.at(col));
    }
}

void FlexGrid::setRowsFrom(int firstRow, GridRows rows)
{
    // The start is held between the first data row and one past the last row, so fixed rows are
    // not replaced.
    firstRow = qBound(m_fixedRows, firstRow, qMax(m_fixedRows, this->rows()));
    m_model->replaceRowsFrom(firstRow, std::move(rows), font());
}

void FlexGrid::removeItem(int row)
{
    // A fixed row or one outside the grid is left alone without a warning.
    if (row >= m_fixedRows && row < rows())
        m_model->removeGridRows(row, 1);
}

void FlexGrid::sort(int col, Qt::SortOrder order)
{
    // The sort starts at the first data row, so fixed rows keep their places.
    m_model->sortRows(m_fixedRows, col, order);
}

// ---- merging

void FlexGrid::setMergeCells(MergeSetting setting)
{
    // Turning merging off clears the spans at once, and a pass still in the queue finds the
    // setting and adds none. The marks on rows and columns stay, and count again when merging
    // comes back.
    m_mergeCells = setting;
    if (setting == MergeNever)
        clearSpans();
    else
        scheduleMerges();
}

bool FlexGrid::mergeRow(int row) const
{
    return row >= 0 && row < rows() && m_model->mergeRow(row);
}

void FlexGrid::setMergeRow(int row, bool merge)
{
    if (row < 0 || row >= rows()) {
        qWarning("FlexGrid %s: row %d is outside the grid of %d rows", qPrintable(objectName()), row, rows());
        return;
    }
    // Row marks are kept in the model, column marks in the grid's own list.
    m_model->setMergeRow(row, merge);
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

// ---- columns that show their texts whole

void FlexGrid::setColumnsFitText(bool fit)
{
    // Turning this off leaves the columns at the widths they have.
    m_fitText = fit;
    scheduleFit();
}

void FlexGrid::scheduleFit()
{
    if (!m_fitText || m_fitPending)
        return;
    // Further changes find the flag set and add no second call. The grid is the context of the
    // call, so Qt drops it if the grid is destroyed first.
    m_fitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the fitting, so that a change made from here on queues a new pass;
            // the setting is read again because it may have been turned off meanwhile.
            m_fitPending = false;
            if (m_fitText)
                fitColumnsToText();
        },
        Qt::QueuedConnection);
}

int FlexGrid::textWidthOfColumn(int col) const
{
    if (col < 0 || col >= cols() || isColumnHidden(col))
        return 0;
    const QHeaderView *header = horizontalHeader();
    // As the header and the item delegate lay a text out in its cell: the style's margins on
    // both sides, and the grid line the cell gives up.
    const int headerMargins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    const int cellMargins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1)
        + (showGrid() ? 1 : 0) + 1;
    int widest = 0;
    // The heading counts only while the header is visible, and is measured in the header's font;
    // the loop below starts after it.
    if (headerRows() == 1 && !header->isHidden())
        widest = QFontMetrics(header->font()).horizontalAdvance(textMatrix(0, col)) + headerMargins;

    // A text of n characters is never wider than n of the font's widest character: most cells
    // of a long report are passed over on their length alone.
    struct Measure
    {
        QFontMetrics metrics;
        int widestChar;
    };
    // Metrics are made once for each font number met in the column, since building them for each
    // cell would cost more than the measuring.
    QHash<int, Measure> measures;
    const bool merged = m_mergeCells != MergeNever;
    for (int row = headerRows(); row < rows(); ++row) {
        const QString text = m_model->text(row, col);
        // A rule fits any width, so a long line of dashes must not widen its column.
        if (text.isEmpty() || isRule(text))
            continue;
        const int look = m_model->fontNumber(row, col);
        auto found = measures.find(look);
        if (found == measures.end()) {
            const QFontMetrics metrics(m_model->fontOfNumber(look, font()));
            // At least 1, as a widest character of 0 would make any text look no wider than its
            // margins and be passed over.
            found = measures.insert(look, {metrics, qMax(1, metrics.maxWidth())});
        }
        // With a widest character of 20 pixels, margins of 8 and 120 found so far, a text of 5
        // characters needs at most 108 and is skipped; one of 6 could need 128 and is measured.
        // The product is taken in 64 bits so that a very long text cannot overflow it.
        if (qint64(text.size()) * found->widestChar + cellMargins <= widest)
            continue;
        // A text merged across columns has the room of all of them, so it does not widen this one.
        if (merged && columnSpan(tableRow(row), col) > 1)
            continue;
        widest = qMax(widest, found->metrics.horizontalAdvance(text) + cellMargins);
    }
    return widest;
}

void FlexGrid::fitColumnsToText()
{
    // Merged cells are known before they are passed over.
    if (m_mergesPending)
        applyMerges();
    for (int col = 0; col < cols(); ++col) {
        if (isColumnHidden(col))
            continue;
        const int needed = textWidthOfColumn(col);
        // Columns are only widened, so a width the user or a report made larger stays.
        // QTableView's own setter is used because setColWidth would queue another fit.
        if (columnWidth(col) < needed)
            setColumnWidth(col, needed);
    }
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

// One pass over the cells, comparing texts where they are kept; a span for each run of two
// cells or more, none for a cell on its own.
void FlexGrid::applyMerges()
{
    m_mergesPending = false;
    // The old spans go first: they belong to the texts as they were, and new ones must not overlap
    // them.
    clearSpans();
    if (m_mergeCells == MergeNever)
        return;
    // One flag for each table cell, stored row by row. Column runs are laid first and mark their
    // cells, and row runs then keep off them, so where both could merge a cell the column wins.
    // Each restricted setting leaves out one of the two steps.
    QList<bool> covered(qsizetype(m_model->rowCount()) * cols(), false);
    if (m_mergeCells != MergeRestrictRows)
        mergeColumnRuns(covered);
    if (m_mergeCells != MergeRestrictColumns)
        mergeRowRuns(covered);
}

// Runs of equal texts down a merging column; a run never joins a fixed row to a data row.
void FlexGrid::mergeColumnRuns(QList<bool> &covered)
{
    const int columns = cols();
    const int tableRows = m_model->rowCount();
    for (int col = 0; col < columns; ++col) {
        if (!m_mergeCols.at(col) || isColumnHidden(col))
            continue;
        for (int start = 0; start < tableRows;) {
            // The view points at the text in the model, which holds because nothing in this pass
            // changes a text.
            const QStringView text = m_model->textView(gridRow(start), col);
            // Texts A, A, B and two empty ones give one span of two rows: B stands alone, and
            // empty cells are not joined.
            int end = start + 1;
            while (!text.isEmpty() && end < tableRows && end != firstDataTableRow()
                   && m_model->textView(gridRow(end), col) == text)
                ++end;
            if (end - start > 1) {
                setSpan(start, col, end - start, 1);
                for (int row = start; row < end; ++row)
                    covered[row * columns + col] = true;
            }
            // The next run starts where this one ended, so each cell is compared only a few times
            // however long the column is.
            start = end;
        }
    }
}

// Runs of equal texts across a merging row, among the cells no column run has taken; a run
// never joins a fixed column to a data column.
void FlexGrid::mergeRowRuns(const QList<bool> &covered)
{
    const int columns = cols();
    const int tableRows = m_model->rowCount();
    // Goes over table rows only, so headings in the header are not merged.
    for (int row = 0; row < tableRows; ++row) {
        if (!m_model->mergeRow(gridRow(row)))
            continue;
        for (int start = 0; start < columns;) {
            const QStringView text = m_model->textView(gridRow(row), start);
            int end = start + 1;
            // A cell taken by a column run is stepped over on its own, and it also ends a run
            // coming from its left.
            if (!covered.at(row * columns + start)) {
                while (!text.isEmpty() && end < columns && end != m_fixedCols && !covered.at(row * columns + end)
                       && m_model->textView(gridRow(row), end) == text)
                    ++end;
            }
            // With one fixed column, the texts X, X, X, Y give a span over columns 1 and 2 only:
            // the fixed X stays apart from the data, and Y is alone.
            if (end - start > 1)
                setSpan(row, start, 1, end - start);
            start = end;
        }
    }
}

} // namespace tavrin::ui
