/*
 * Shows the search rows of a kind in a flex grid and lets the user edit their values through one
 * line edit that floats over the current value cell. Moving the current cell places the editor and
 * loads the cell's text; typing writes the text back into the cell and emits searchChanged. The
 * cells therefore hold the values, while m_fields keeps the field descriptions beside them, and
 * searchRows puts the two together. Enter is caught both in the grid and in the editor and goes to
 * NavigateCtrl.
 */
#include "AdvancedSearchGrid.h"

#include "helpers/ListHelpers.h"
#include "helpers/ScreenHelpers.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace tavrin::shell {

namespace {

const char *const Heading = "<Filed Name      |<Type|<Search                                                ";
// Counted from 0, the third column of Heading. The editor appears from this column on.
constexpr int ValueColumn = 2;

// The table row of a grid row: the grid's heading row is the table's header.
int tableRowOf(const ui::FlexGrid &grid, int gridRow)
{
    // With a heading, grid row 1 is row 0 of the table model.
    return grid.fixedRows() > 0 ? gridRow - 1 : gridRow;
}

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// With 3 columns, Enter in the last column of row 2 goes to column 1 of row 3, and the next Enter
// to its value.
void NavigateCtrl(bool shift, ui::FlexGrid &grid, bool addRow)
{
    const int row = grid.row();
    const int col = grid.col();
    const int lastRow = grid.rows() - 1;
    const int lastCol = grid.cols() - 1;
    if (row < 0 || col < 0)
        return;
    if (!shift) {
        if (col == lastCol && row < lastRow) {
            grid.setRow(row + 1);
            grid.setCol(1);
        } else if (col < lastCol) {
            grid.setCol(col + 1);
        } else if (addRow) {
            grid.setRows(grid.rows() + 1);
            grid.setRow(row + 1);
            grid.setCol(1);
        }
        return;
    }
    // Row 0 is the heading, so the step up needs a row above 1. From column 0 of row 1 nothing
    // moves.
    if (col == 0 && row > 1) {
        grid.setRow(row - 1);
        grid.setCol(lastCol);
    } else if (row > 0 && col > 0) {
        grid.setCol(col - 1);
    }
}

AdvancedSearchGrid::AdvancedSearchGrid(QWidget *parent) : ui::FlexGrid(parent)
{
    setObjectName(QStringLiteral("msgFields"));
    txtFloat = new QLineEdit(viewport());
    txtFloat->setObjectName(QStringLiteral("txtFloat"));
    txtFloat->hide();
    // The editor has the focus while it is shown, so its keys do not reach the grid's
    // keyPressEvent; the filter sees them first.
    txtFloat->installEventFilter(this);
    // The values are typed in the last column: it takes the room the names leave.
    horizontalHeader()->setStretchLastSection(true);
    connect(txtFloat, &QLineEdit::textChanged, this, &AdvancedSearchGrid::floatTextChanged);
    connect(this, &ui::FlexGrid::rowColChange, this, [this] {
        // Errors of a cell being entered are of no consequence: there is nothing to report.
        setRowHeight(1, TwipsToPixels(300));
        // NavigateCtrl only sets the row and column; this brings the editor along.
        PlaceFloatEditor();
    });
}

bool AdvancedSearchGrid::BuildSearchFields(const QString &kind, int parentKind, const QDate &workingDate)
{
    // Name and number together, as in "Name|24", so that equal names under different parents are
    // told apart.
    const QString tag = parentKind > 0 ? QStringLiteral("%1|%2").arg(kind).arg(parentKind) : kind;
    if (!m_tag.isEmpty() && m_tag == tag)
        return !m_fields.empty();

    const std::vector<SearchRow> rows = SearchRows(kind, parentKind, workingDate);
    txtFloat->hide();
    m_fields.clear();
    {
        // Holds back only the editor's signals, so that filling the grid cannot reach
        // floatTextChanged and report a search change.
        const QSignalBlocker quiet(txtFloat);
        clear();
        setFormatString(QString::fromLatin1(Heading));
        // The heading and one empty row. Each field fills the last row and adds another, so 3
        // fields end in 5 rows.
        setRows(2);
        for (const SearchRow &row : rows) {
            const int last = this->rows() - 1;
            setTextMatrix(last, 0, row.field.name);
            setTextMatrix(last, 1, SearchTypeText(row.field.type));
            setTextMatrix(last, ValueColumn, row.value);
            m_fields.push_back(row.field);
            setRows(this->rows() + 1);
        }
    }
    m_tag = tag;
    if (m_fields.empty())
        return false;
    FitGridColumns(*this);
    // The heading's blanks would make the value column wider than the grid, and the names
    // would scroll out of sight as soon as a value is typed: it stretches over what is left.
    setColWidth(ValueColumn, TwipsToPixels(1000));
    setRow(1);
    setCol(ValueColumn);
    return true;
}

void AdvancedSearchGrid::resetSearch()
{
    // The rows and typed values stay in view until the next build replaces them.
    m_tag.clear();
}

std::vector<SearchRow> AdvancedSearchGrid::searchRows() const
{
    std::vector<SearchRow> rows;
    // Field i stands in grid row i + 1, below the heading. The empty last row has no field and is
    // left out.
    for (size_t i = 0; i < m_fields.size(); ++i)
        rows.push_back({m_fields[i], textMatrix(int(i) + 1, ValueColumn)});
    return rows;
}

void AdvancedSearchGrid::PlaceFloatEditor()
{
    const int r = row();
    const int c = col();
    if (r <= 0 || c < ValueColumn) {
        txtFloat->hide();
        return;
    }
    // The editor is a child of the viewport, so the cell's rectangle can be used as it is.
    const QRect cellRect = visualRect(model()->index(tableRowOf(*this, r), c));
    const QPoint offset(1, 1);
    txtFloat->setGeometry(QRect(cellRect.topLeft() + offset, cellRect.size() - QSize(1, 1)));
    QFont font = cellFont(r, c);
    font.setBold(false);
    txtFloat->setFont(font);
    // Loading the text emits textChanged; the flag keeps this from being taken for typing, which
    // would run the listing on every move.
    m_placing = true;
    txtFloat->setText(textMatrix(r, c));
    m_placing = false;
    txtFloat->selectAll();
    txtFloat->show();
    txtFloat->setFocus();
}

void AdvancedSearchGrid::floatTextChanged(const QString &text)
{
    if (m_placing || row() <= 0 || col() < ValueColumn)
        return;
    // Stored before the signal, because a listener that calls filter() reads the value from the
    // cell.
    setTextMatrix(row(), col(), text);
    Q_EMIT searchChanged();
}

void AdvancedSearchGrid::keyPressEvent(QKeyEvent *event)
{
    // Enter on the keypad carries its own modifier, so it is let through; with Ctrl or Alt the key
    // goes to the base class.
    if (isEnter(event) && (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0) {
        NavigateCtrl(event->modifiers() & Qt::ShiftModifier, *this, false);
        return;
    }
    ui::FlexGrid::keyPressEvent(event);
}

bool AdvancedSearchGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtFloat && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isEnter(key) && (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0) {
            NavigateCtrl(key->modifiers() & Qt::ShiftModifier, *this, false);
            // A cell without an editor keeps the keys in the grid, so Enter goes on from there.
            if (!txtFloat->isVisible())
                setFocus();
            return true;
        }
    }
    return ui::FlexGrid::eventFilter(watched, event);
}

void AdvancedSearchGrid::resizeEvent(QResizeEvent *event)
{
    ui::FlexGrid::resizeEvent(event);
    // Reloading loses no typing, since each change is already in the cell.
    if (txtFloat->isVisible())
        PlaceFloatEditor();
}

void AdvancedSearchGrid::scrollContentsBy(int dx, int dy)
{
    ui::FlexGrid::scrollContentsBy(dx, dy);
    // Only the position changes on scrolling, which leaves the cursor and selection in the editor
    // alone. The base class must scroll first, so that visualRect gives the new place.
    if (txtFloat->isVisible()) {
        const QRect cellRect = visualRect(model()->index(tableRowOf(*this, row()), col()));
        txtFloat->move(cellRect.topLeft() + QPoint(1, 1));
    }
}

} // namespace tavrin::shell
