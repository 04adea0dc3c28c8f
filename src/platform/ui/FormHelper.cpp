#include "FormHelper.h"

#include "FlexGrid.h"
#include "Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>
#include <QDateEdit>
#include <QTimeEdit>

namespace tavrin::ui {

namespace {

// An editor remembers the cell it was opened on, so that leaving writes that cell even when
// the grid's current cell has already moved on, and Esc can give the cell its text back.
constexpr auto OpenProperty = "tavrinCellEditorOpen";
constexpr auto RowProperty = "tavrinCellEditorRow";
constexpr auto ColProperty = "tavrinCellEditorCol";
constexpr auto OriginalProperty = "tavrinCellEditorOriginal";
// Set when the user changes a picker's time: a cell passed through without picking a time
// keeps its own text, even an empty one.
constexpr auto PickedProperty = "tavrinCellEditorPicked";
constexpr auto WatchedProperty = "tavrinCellEditorWatched";
// Set on a picker whose cell takes the value it shows, picked or not.
constexpr auto WritesShownProperty = "tavrinCellEditorWritesShown";

struct Cell
{
    int row = -1;
    int col = -1;
    bool operator==(const Cell &) const = default;
};

int headerRows(const FlexGrid *grid)
{
    return grid->fixedRows() > 0 ? 1 : 0;
}
int firstLine(const FlexGrid *grid)
{
    return grid->fixedRows();
}
int lastLine(const FlexGrid *grid)
{
    return grid->rows() - 1;
}
int lineCount(const FlexGrid *grid)
{
    return grid->rows() - grid->fixedRows();
}

QWidget *editorOfColumn(const CellEditorSet &editors, int col)
{
    return col >= 0 && col < editors.size() ? editors.at(col) : nullptr;
}

bool isOpen(const QWidget *editor)
{
    return editor && editor->property(OpenProperty).toBool();
}

QWidget *openEditorOf(const CellEditorSet &editors)
{
    for (QWidget *editor : editors) {
        if (isOpen(editor))
            return editor;
    }
    return nullptr;
}

Cell cellOf(const QWidget *editor)
{
    return {editor->property(RowProperty).toInt(), editor->property(ColProperty).toInt()};
}

// A date cell writes and reads the picker's own display format; the forms below are also read,
// so that a cell a window filled from the database opens on its date.
QDate dateOfText(const QString &text, const QString &displayFormat)
{
    const QString trimmed = text.trimmed();
    for (const QString &format : {displayFormat, QStringLiteral("dd-MMM-yyyy"), QStringLiteral("dd/MMM/yyyy"),
                                  QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid())
            return date;
    }
    return {};
}

QString editorText(const QWidget *editor)
{
    if (auto *line = qobject_cast<const QLineEdit *>(editor))
        return line->text();
    if (auto *combo = qobject_cast<const QComboBox *>(editor))
        return combo->currentText();
    if (auto *picker = qobject_cast<const QDateTimeEdit *>(editor)) {
        if (!editor->property(PickedProperty).toBool() && !editor->property(WritesShownProperty).toBool())
            return editor->property(OriginalProperty).toString();
        if (qobject_cast<const QDateEdit *>(editor))
            return picker->date().toString(picker->displayFormat());
        return picker->time().toString(QStringLiteral("hh:mm"));
    }
    return {};
}

// A time cell reads as the picker writes it ("07:05") or as typed ("7:5").
QTime timeOfText(const QString &text)
{
    for (const QString &format : {QStringLiteral("H:m"), QStringLiteral("H:m:s")}) {
        const QTime time = QTime::fromString(text.trimmed(), format);
        if (time.isValid())
            return time;
    }
    return {};
}

void setEditorText(QWidget *editor, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(text);
        line->selectAll();
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
            combo->lineEdit()->selectAll();
        } else {
            combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
        }
    } else if (auto *picker = qobject_cast<QDateTimeEdit *>(editor)) {
        if (!picker->property(WatchedProperty).toBool()) {
            picker->setProperty(WatchedProperty, true);
            QObject::connect(picker, &QDateTimeEdit::dateTimeChanged, picker,
                             [picker] { picker->setProperty(PickedProperty, true); });
        }
        // A cell without a date of its own opens on the date the picker last showed.
        if (qobject_cast<QDateEdit *>(editor)) {
            if (const QDate date = dateOfText(text, picker->displayFormat()); date.isValid())
                picker->setDate(date);
        } else if (const QTime time = timeOfText(text); time.isValid()) {
            picker->setTime(time);
        }
        picker->setProperty(PickedProperty, false);
    }
}

// A drop-down list opened on a text it does not hold shows no item; unless the user then
// chose one, the cell keeps what it had rather than being blanked by merely passing through.
bool isUnchosenList(const QWidget *editor)
{
    auto *combo = qobject_cast<const QComboBox *>(editor);
    return combo && !combo->isEditable() && combo->currentIndex() < 0;
}

void writeCell(FlexGrid *grid, const QWidget *editor)
{
    const Cell cell = cellOf(editor);
    if (cell.row >= grid->rows())
        return;
    const QString text = isUnchosenList(editor) ? editor->property(OriginalProperty).toString() : editorText(editor);
    grid->setTextMatrix(cell.row, cell.col, text);
}

// The flag goes down before the focus moves, so the focus-out that hiding causes finds the
// editor already closed and does not write a second time.
void hideEditor(FlexGrid *grid, QWidget *editor)
{
    editor->setProperty(OpenProperty, false);
    if (editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget()))
        grid->setFocus(Qt::OtherFocusReason);
    editor->hide();
}

void placeOverCell(FlexGrid *grid, QWidget *editor, Cell cell)
{
    const QModelIndex index = grid->model()->index(cell.row - headerRows(grid), cell.col);
    grid->scrollTo(index);
    const QRect rect = grid->visualRect(index);
    const QPoint topLeft = editor->parentWidget()->mapFromGlobal(grid->viewport()->mapToGlobal(rect.topLeft()));
    editor->setGeometry(QRect(topLeft, rect.size()));
}

void openEditor(FlexGrid *grid, QWidget *editor, Cell cell)
{
    if (!editor->parentWidget())
        editor->setParent(grid->viewport());
    const QString text = grid->textMatrix(cell.row, cell.col);
    editor->setProperty(RowProperty, cell.row);
    editor->setProperty(ColProperty, cell.col);
    editor->setProperty(OriginalProperty, text);
    setEditorText(editor, text);
    placeOverCell(grid, editor, cell);
    editor->setProperty(OpenProperty, true);
    editor->show();
    editor->raise();
    editor->setFocus(Qt::OtherFocusReason);
}

void enterCell(FlexGrid *grid, const CellEditorSet &editors)
{
    const Cell current{grid->row(), grid->col()};
    if (QWidget *open = openEditorOf(editors)) {
        if (cellOf(open) == current)
            return;
        writeCell(grid, open);
        hideEditor(grid, open);
    }
    QWidget *editor = editorOfColumn(editors, current.col);
    if (editor && current.row >= firstLine(grid))
        openEditor(grid, editor, current);
}

void leaveCell(FlexGrid *grid, const CellEditorSet &editors)
{
    if (QWidget *open = openEditorOf(editors)) {
        writeCell(grid, open);
        hideEditor(grid, open);
    }
}

int firstEditableColumn(const FlexGrid *grid, const CellEditorSet &editors, int from, int step)
{
    for (int col = from; col >= 0 && col < grid->cols(); col += step) {
        if (editorOfColumn(editors, col))
            return col;
    }
    return -1;
}

// The next (or previous) cell with an editor, reading the lines as a text; the cell itself
// when there is none, or a new line's first editable cell when asked to add one.
Cell nextEditableCell(FlexGrid *grid, const CellEditorSet &editors, Cell from, bool forward, bool addRowAtEnd)
{
    const int step = forward ? 1 : -1;
    if (const int col = firstEditableColumn(grid, editors, from.col + step, step); col >= 0)
        return {from.row, col};
    const int wrapFrom = forward ? 0 : grid->cols() - 1;
    const int wrapCol = firstEditableColumn(grid, editors, wrapFrom, step);
    const int row = from.row + step;
    if (wrapCol < 0 || row < firstLine(grid))
        return from;
    if (row > lastLine(grid)) {
        if (!addRowAtEnd)
            return from;
        grid->addItem(QString());
    }
    return {row, wrapCol};
}

Cell verticalNeighbour(const FlexGrid *grid, Cell from, int step)
{
    const int row = from.row + step;
    return row >= firstLine(grid) && row <= lastLine(grid) ? Cell{row, from.col} : from;
}

void moveToCell(FlexGrid *grid, const CellEditorSet &editors, QWidget *editor, Cell from, Cell to)
{
    if (to == from) {
        if (editor)
            writeCell(grid, editor);
        return;
    }
    leaveCell(grid, editors);
    grid->setRowCol(to.row, to.col);
    enterCell(grid, editors);
}

void removeLine(FlexGrid *grid, const CellEditorSet &editors, Cell at)
{
    if (QWidget *open = openEditorOf(editors))
        hideEditor(grid, open);
    if (lineCount(grid) > 1) {
        // Removing the current row moves the current cell onto the next row before the rows
        // close up; an editor opened there by that move would then belong to the wrong row
        // and write its text over the line below. The editor opens once the rows have moved.
        const QSignalBlocker quiet(grid);
        grid->removeItem(at.row);
    } else {
        for (int col = 0; col < grid->cols(); ++col)
            grid->setTextMatrix(at.row, col, QString());
        grid->setRowData(at.row, 0);
    }
    const int row = qMin(at.row, lastLine(grid));
    grid->setRowCol(row, at.col);
    enterCell(grid, editors);
}

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

void PlaceCellEditor(FlexGrid *grid, int mode, const CellEditorSet &editors)
{
    if (mode == EnterCell)
        enterCell(grid, editors);
    else if (mode == LeaveCell)
        leaveCell(grid, editors);
}

void CancelCellEditor(FlexGrid *grid, const CellEditorSet &editors)
{
    QWidget *open = openEditorOf(editors);
    if (!open)
        return;
    const Cell cell = cellOf(open);
    if (cell.row < grid->rows())
        grid->setTextMatrix(cell.row, cell.col, open->property(OriginalProperty).toString());
    hideEditor(grid, open);
    grid->setFocus(Qt::OtherFocusReason);
}

bool CellEditorKeyDown(FlexGrid *grid, int key, Qt::KeyboardModifiers modifiers, const CellEditorSet &editors,
                       bool addRowAtEnd)
{
    QWidget *editor = openEditorOf(editors);
    const Cell from = editor ? cellOf(editor) : Cell{grid->row(), grid->col()};
    if (from.row < firstLine(grid))
        return false;
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    if (isEnterKey(key) && !alt) {
        const bool forward = !modifiers.testFlag(Qt::ShiftModifier);
        moveToCell(grid, editors, editor, from, nextEditableCell(grid, editors, from, forward, addRowAtEnd));
        return true;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !alt) {
        moveToCell(grid, editors, editor, from, verticalNeighbour(grid, from, key == Qt::Key_Up ? -1 : 1));
        return true;
    }
    if (key == Qt::Key_Escape) {
        CancelCellEditor(grid, editors);
        return true;
    }
    if (key == Qt::Key_Delete && alt) {
        removeLine(grid, editors, from);
        return true;
    }
    return false;
}

bool ValidateComboText(QComboBox *combo, const QString &message)
{
    // MatchFixedString compares without regard to case.
    const int index = combo->findText(combo->currentText(), Qt::MatchFixedString);
    if (index >= 0) {
        combo->setCurrentIndex(index);
        if (combo->isEditable())
            combo->setEditText(combo->itemText(index));
        return true;
    }
    MsgBox(message, MsgOkOnly + MsgExclamation);
    combo->setFocus(Qt::OtherFocusReason);
    if (combo->lineEdit())
        combo->lineEdit()->selectAll();
    return false;
}

void WriteShownValue(QWidget *picker)
{
    picker->setProperty(WritesShownProperty, true);
}

int DaysInMonth(int month, int year)
{
    return QDate(year, month, 1).daysInMonth();
}

int DaysInMonth(const QDate &date)
{
    return date.daysInMonth();
}

FormHelper::FormHelper(FlexGrid *grid, CellEditorSet editors, QObject *parent)
    : QObject(parent ? parent : grid)
    , m_grid(grid)
    , m_editors(std::move(editors))
{
    QSet<QWidget *> prepared; // one editor may serve several columns
    for (QWidget *editor : std::as_const(m_editors)) {
        if (!editor || prepared.contains(editor))
            continue;
        prepared.insert(editor);
        if (!editor->parentWidget())
            editor->setParent(grid->viewport());
        editor->setProperty(OpenProperty, false);
        editor->hide();
        editor->installEventFilter(this);
    }
    grid->installEventFilter(this);
    connect(grid, &FlexGrid::rowColChange, this, [this] {
        leaveCell(m_grid, m_editors);
        enterCell(m_grid, m_editors);
    });
}

void FormHelper::openEditor()
{
    enterCell(m_grid, m_editors);
}

void FormHelper::closeEditor()
{
    leaveCell(m_grid, m_editors);
}

void FormHelper::cancelEditor()
{
    CancelCellEditor(m_grid, m_editors);
}

bool FormHelper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid)
        return event->type() == QEvent::KeyPress && gridKeyPress(static_cast<QKeyEvent *>(event));
    auto *editor = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::KeyPress)
        return editorKeyPress(static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::FocusOut && editor)
        editorFocusOut(editor, static_cast<QFocusEvent *>(event));
    return false;
}

// A control Tab may stop at, outside the grid and its editors.
static bool takesTab(const QWidget *control, const FlexGrid *grid)
{
    return control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)
        && control != grid && !grid->isAncestorOf(control);
}

bool FormHelper::tabBetweenCells(bool forward)
{
    QWidget *editor = openEditorOf(m_editors);
    const Cell from = editor ? cellOf(editor) : Cell{m_grid->row(), m_grid->col()};
    if (from.row < firstLine(m_grid))
        return false;
    const Cell to = nextEditableCell(m_grid, m_editors, from, forward, false);
    if (to != from) {
        moveToCell(m_grid, m_editors, editor, from, to);
        return true;
    }
    // Past the grid's last cell: the cell is written and the next control of the window's
    // order takes the focus, never one that comes before the grid.
    leaveCell(m_grid, m_editors);
    QWidget *next = m_grid;
    do
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    while (next && next != m_grid && !takesTab(next, m_grid));
    if (next && next != m_grid)
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool FormHelper::editorKeyPress(QKeyEvent *event)
{
    const bool plainTab = (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (m_tabMoves && plainTab)
        return tabBetweenCells(event->key() == Qt::Key_Tab && !event->modifiers().testFlag(Qt::ShiftModifier));
    const bool removing = event->key() == Qt::Key_Delete && event->modifiers().testFlag(Qt::AltModifier);
    const bool taken = CellEditorKeyDown(m_grid, event->key(), event->modifiers(), m_editors, m_addRowAtEnd);
    if (taken && removing)
        Q_EMIT lineRemoved();
    return taken;
}

bool FormHelper::gridKeyPress(QKeyEvent *event)
{
    if (!isEnterKey(event->key()) && event->key() != Qt::Key_F2)
        return false;
    if (!editorOfColumn(m_editors, m_grid->col()) || m_grid->row() < firstLine(m_grid))
        return false;
    openEditor();
    return true;
}

// A combo's own list popping up, or the window losing the activation, is not leaving the cell.
void FormHelper::editorFocusOut(QWidget *editor, QFocusEvent *event)
{
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (!isOpen(editor))
        return;
    writeCell(m_grid, editor);
    hideEditor(m_grid, editor);
}

} // namespace tavrin::ui
