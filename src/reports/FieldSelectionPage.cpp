/*
 * Shows the fields of a designed report as an editable grid and turns that grid to and from
 * FieldRows. Row 0 is the header, fields start at row 1, and a blank row follows them for the next
 * custom field. The row data tells rows apart: positive for a view's column, minus the row's place
 * for a field the user added, 0 for the blank row. One text box and two lists float over the
 * current cell: entering a cell places an editor, leaving it commits the text, and cellWritten
 * then applies the rules for user input. m_filling and signal blockers keep the code's own writes
 * out of those rules. Validate commits any open edit before it checks the rows and keeps the
 * grouping text that the check gives.
 */
#include "FieldSelectionPage.h"

#include "DesignRules.h"
#include "ReportFields.h"

#include "platform/ui/CheckMarkDelegate.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "shell/helpers/FormControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tavrin::reports {

namespace {

using Page = FieldSelectionPage;

const QString NumericType = QStringLiteral("Numeric");
const QString NoneFunction = QStringLiteral("None");

// ColConditionField counts as a tick column although its width is 0: its state is kept in the same
// check role, and readRow takes it as the row's aggregated flag.
bool isTickColumn(int col)
{
    return col == Page::ColView || col == Page::ColInput || col == Page::ColSort || col == Page::ColConditionField;
}

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Field names and captions go into the query as names: the editor admits only what a plain
// name may hold, whether typed or pasted.
QString plainNameText(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        // The ranges are plain ASCII on purpose of the rule above: QChar's own letter test would
        // also admit accented and non-Latin letters. Spaces and underscores go too, so "Net_Amt 1"
        // becomes "NetAmt1".
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            kept.append(c);
    }
    return kept;
}

} // namespace

// The three editors start without a parent because buildControls puts them on the grid's viewport.
// Clear runs last, since it needs the delegates, editors and connections in place to leave one
// blank row ready for typing.
FieldSelectionPage::FieldSelectionPage(QWidget *parent)
    : QWidget(parent)
    , msgFields(shell::Named(new ui::FlexGrid(this), "msgFields"))
    , txtFloat(shell::Named(new QLineEdit, "txtFloat"))
    , cboFunction(shell::Named(new QComboBox, "cboFunction"))
    , cboTable(shell::Named(new QComboBox, "cboTable"))
    , cmdUp(shell::NamedButton(this, "cmdUp", QStringLiteral("Up")))
    , cmdDown(shell::NamedButton(this, "cmdDown", QStringLiteral("Down")))
    , chkDistinct(
          shell::Named(new QCheckBox(QStringLiteral("Show Only Distinct Fields In Report"), this), "chkDistinct"))
    , chkShowSelected(shell::Named(new QCheckBox(QStringLiteral("Show Selected Items"), this), "chkShowSelected"))
    , cmdPreview(shell::NamedButton(this, "cmdPreview", QStringLiteral("Preview")))
{
    buildControls();
    Clear();
}

void FieldSelectionPage::buildControls()
{
    setObjectName(QStringLiteral("FieldSelectionPage"));
    auto *caption = shell::CaptionLabel(this, "lblFieldSelection", QStringLiteral("Field Selection:"), msgFields);

    cboFunction->addItems(FunctionList());
    for (QWidget *editor :
         {static_cast<QWidget *>(txtFloat), static_cast<QWidget *>(cboFunction), static_cast<QWidget *>(cboTable)}) {
        // As children of the viewport the editors share its coordinates, so a cell's visualRect
        // can serve directly as an editor's geometry, and they are clipped to the cell area.
        editor->setParent(msgFields->viewport());
        editor->hide();
        editor->installEventFilter(this);
    }
    // textEdited comes only from the user's typing or pasting, not from setText, so writing the
    // filtered text back does not call this again.
    connect(txtFloat, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString kept = plainNameText(text);
        if (kept == text)
            return;
        // The cursor moves back by the number of characters dropped, or it would end up too far
        // right. Typing "-" between "a" and "b" gives "a-b" with the cursor at 2; one character is
        // dropped, so it returns to 1, between the two letters.
        const int cursor = txtFloat->cursorPosition() - int(text.size() - kept.size());
        txtFloat->setText(kept);
        txtFloat->setCursorPosition(qMax(0, cursor));
    });

    // A view does not own the delegates set on it; giving each one the grid as parent is what gets
    // it deleted.
    msgFields->setItemDelegateForColumn(ColView, new ui::CheckMarkDelegate(msgFields));
    msgFields->setItemDelegateForColumn(ColInput, new ui::CheckMarkDelegate(msgFields));
    msgFields->setItemDelegateForColumn(ColSort, new ui::CheckMarkDelegate(msgFields));
    msgFields->setItemDelegateForColumn(ColConditionField, new ui::CheckMarkDelegate(msgFields));
    // The grid's built-in editing stays off, as the floating editors take its place and two
    // editors on one cell would compete.
    msgFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msgFields->installEventFilter(this);
    connect(msgFields, &ui::FlexGrid::rowColChange, this, &FieldSelectionPage::cellEntered);
    connect(msgFields, &ui::FlexGrid::cellChanged, this, &FieldSelectionPage::cellWritten);
    connect(msgFields, &ui::FlexGrid::cellClicked, this, [this](int row, int col) {
        if (isTickColumn(col))
            toggleTick(row, col);
    });

    connect(cmdUp, &QPushButton::clicked, this, [this] { moveRow(-1); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { moveRow(1); });
    connect(chkShowSelected, &QCheckBox::toggled, this, &FieldSelectionPage::ApplyShowSelected);
    // Text still in an open editor is not yet in the grid, so it is committed before anyone
    // handling the signal reads Rows.
    connect(cmdPreview, &QPushButton::clicked, this, [this] {
        CommitEdit();
        Q_EMIT previewRequested();
    });

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdUp);
    buttons->addWidget(cmdDown);
    buttons->addStretch();
    auto *gridRow = new QHBoxLayout;
    gridRow->addWidget(msgFields, 1);
    gridRow->addLayout(buttons);
    auto *options = new QHBoxLayout;
    options->addWidget(chkDistinct);
    options->addWidget(chkShowSelected);
    options->addStretch();
    options->addWidget(cmdPreview);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addLayout(gridRow, 1);
    layout->addLayout(options);
}

// ---- The grid as a whole -------------------------------------------------------------------

void FieldSelectionPage::resetGrid(int rowCount)
{
    const QSignalBlocker quiet(msgFields);
    // The former value is saved and put back, not simply set to false, because this also runs
    // inside SetRows, which has the flag set already and still has rows to write.
    const bool wasFilling = std::exchange(m_filling, true);
    // An open editor belongs to a row about to be dropped; its text is abandoned here so that it
    // cannot be written into one of the new rows.
    ui::CancelCellEditor(msgFields, allEditors());
    // Rows dropped and made again keep nothing of what they held, tick states included.
    msgFields->setFixedRows(1);
    msgFields->setRows(1);
    msgFields->setRows(rowCount);
    msgFields->setFormatString(QStringLiteral("<View|<Input|<Sort|<Field Name|<DisplayName|<DataType|Format|"
                                              "<Alignment|<Function|<ConditionField|<Table"));
    for (const auto &[col, width] : {std::pair{ColView, 45},
                                     {ColInput, 45},
                                     {ColSort, 45},
                                     {ColFieldName, 150},
                                     {ColDisplayName, 150},
                                     {ColDataType, 80},
                                     {ColAlignment, 75},
                                     {ColFunction, 80}})
        msgFields->setColWidth(col, width);
    // Zero width only hides these columns. Their cells are still written by writeRow, read by
    // readRow and used by the table list and the field check.
    for (int col : {int(ColFormat), int(ColConditionField), int(ColTable)})
        msgFields->setColWidth(col, 0);
    for (int col : {int(ColView), int(ColInput), int(ColSort), int(ColConditionField)})
        msgFields->setColAlignment(col, Qt::AlignCenter);
    m_filling = wasFilling;
}

int FieldSelectionPage::lastRow() const
{
    return msgFields->rows() - 1;
}

// Index 0 of the result is grid row 1. The blank last row is included, so a caller must expect a
// blank entry at the end.
FieldRows FieldSelectionPage::Rows() const
{
    FieldRows rows;
    for (int row = 1; row <= lastRow(); ++row)
        rows.append(readRow(row));
    return rows;
}

void FieldSelectionPage::SetRows(const FieldRows &rows)
{
    // Exactly one blank row is added when the list is empty or ends in a field, and none when it
    // already ends in a blank one. Three fields thus become four entries, and the header makes it
    // five grid rows. The custom grouping text is left as it was; SetCustomGrouping sets it
    // separately.
    FieldRows kept = rows;
    if (kept.isEmpty() || !kept.last().isBlank())
        kept.append(FieldRow{});
    const bool wasFilling = std::exchange(m_filling, true);
    resetGrid(int(kept.size()) + 1);
    {
        const QSignalBlocker quiet(msgFields);
        for (int index = 0; index < kept.size(); ++index)
            writeRow(index + 1, kept.at(index));
    }
    m_filling = wasFilling;
    // Row heights follow the ticks, so the filter can be applied only once the rows are written.
    ApplyShowSelected();
}

void FieldSelectionPage::Clear()
{
    resetGrid(2);
    formatTickCells(1);
    m_customGrouping.clear();
}

bool FieldSelectionPage::HasFields() const
{
    // The header and the blank row are there even in an empty grid, so only a third row means that
    // there is a field.
    return msgFields->rows() > 2;
}

QString FieldSelectionPage::CustomGrouping() const
{
    return m_customGrouping;
}

void FieldSelectionPage::SetCustomGrouping(const QString &text)
{
    m_customGrouping = text;
}

void FieldSelectionPage::writeRow(int row, const FieldRow &field)
{
    setTick(row, ColView, field.view);
    setTick(row, ColInput, field.input);
    setTick(row, ColSort, field.sort);
    setTick(row, ColConditionField, field.aggregated);
    msgFields->setTextMatrix(row, ColFieldName, field.fieldName);
    msgFields->setTextMatrix(row, ColDisplayName, field.displayName);
    msgFields->setTextMatrix(row, ColDataType, field.dataType);
    msgFields->setTextMatrix(row, ColFormat, field.format);
    msgFields->setTextMatrix(row, ColAlignment, field.alignment);
    msgFields->setTextMatrix(row, ColFunction, field.function);
    msgFields->setTextMatrix(row, ColTable, field.table);
    // A custom row's number is minus its place in the grid, wherever it stood before.
    msgFields->setRowData(row, field.rowData < 0 ? -row : field.rowData);
}

FieldRow FieldSelectionPage::readRow(int row) const
{
    FieldRow field;
    field.view = isTicked(row, ColView);
    field.input = isTicked(row, ColInput);
    field.sort = isTicked(row, ColSort);
    field.aggregated = isTicked(row, ColConditionField);
    field.fieldName = msgFields->textMatrix(row, ColFieldName);
    field.displayName = msgFields->textMatrix(row, ColDisplayName);
    field.dataType = msgFields->textMatrix(row, ColDataType);
    field.format = msgFields->textMatrix(row, ColFormat);
    field.alignment = msgFields->textMatrix(row, ColAlignment);
    field.function = msgFields->textMatrix(row, ColFunction);
    field.table = msgFields->textMatrix(row, ColTable);
    field.rowData = int(msgFields->rowData(row));
    return field;
}

// ---- Tick cells ----------------------------------------------------------------------------

bool FieldSelectionPage::isTicked(int row, int col) const
{
    // A cell that never had a check state gives an invalid value, which toInt turns into 0, the
    // value of Qt::Unchecked.
    return msgFields->cellData(row, col, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void FieldSelectionPage::setTick(int row, int col, bool ticked)
{
    msgFields->setCellData(row, col, Qt::CheckStateRole, int(ticked ? Qt::Checked : Qt::Unchecked));
}

void FieldSelectionPage::formatTickCells(int row)
{
    if (row < 1 || row > lastRow())
        return;
    for (int col : {int(ColView), int(ColInput), int(ColSort), int(ColConditionField)}) {
        // Only cells without a state get one, so calling this again on every visit to a row does
        // not wipe the user's ticks.
        if (!msgFields->cellData(row, col, Qt::CheckStateRole).isValid())
            setTick(row, col, false);
    }
}

void FieldSelectionPage::toggleTick(int row, int col)
{
    if (row < 1 || row > lastRow() || !isTickColumn(col))
        return;
    setTick(row, col, !isTicked(row, col));
}

// A row counts as selected when View, Input or Sort is ticked; the hidden condition tick has no
// say. The last row keeps its height whatever its ticks, or there would be nowhere to add a field.
// Ticking a cell does not call this, so a row unticked while the box is checked stays in view
// until the filter is next applied.
void FieldSelectionPage::ApplyShowSelected()
{
    const bool selectedOnly = chkShowSelected->isChecked();
    for (int row = 1; row <= lastRow(); ++row) {
        const bool unticked = !isTicked(row, ColView) && !isTicked(row, ColInput) && !isTicked(row, ColSort);
        msgFields->setRowHeight(row, selectedOnly && unticked && row != lastRow() ? 0 : -1);
    }
}

// ---- Cell editing --------------------------------------------------------------------------

// A view column keeps its name and view: only its caption and function are the user's. A
// field the user adds (and the blank row, which becomes one) takes a name and a view too.
QList<QWidget *> FieldSelectionPage::editorsOfRow(int row) const
{
    // One entry for each column, null where the user may not edit. Key travel and the F2 and Enter
    // test read the same list, so a column made editable here is reachable by them as well.
    QList<QWidget *> editors(ColumnCount, nullptr);
    if (row < 1 || row > lastRow())
        return editors;
    editors[ColDisplayName] = txtFloat;
    editors[ColFunction] = cboFunction;
    if (msgFields->rowData(row) <= 0) {
        editors[ColFieldName] = txtFloat;
        editors[ColTable] = cboTable;
    }
    return editors;
}

// The full set, whatever the row allows, for committing and cancelling: by then the current row
// may no longer be the one the editor was opened on.
QList<QWidget *> FieldSelectionPage::allEditors() const
{
    QList<QWidget *> editors(ColumnCount, nullptr);
    editors[ColFieldName] = txtFloat;
    editors[ColDisplayName] = txtFloat;
    editors[ColFunction] = cboFunction;
    editors[ColTable] = cboTable;
    return editors;
}

void FieldSelectionPage::CommitEdit()
{
    ui::PlaceCellEditor(msgFields, ui::LeaveCell, allEditors());
}

void FieldSelectionPage::cellEntered()
{
    // Committing comes before the m_filling test, so a move made by code still closes the open
    // editor. It also comes before the row is looked at, because a commit can turn the blank row
    // into a field and add another below it.
    CommitEdit();
    if (m_filling)
        return;
    const int row = msgFields->row();
    const int col = msgFields->col();
    if (row < 1 || row > lastRow())
        return;
    // Custom rows are renumbered on entry to keep the rule that their number is minus their place;
    // 0 and positive numbers must stay as they are.
    if (msgFields->rowData(row) < 0)
        msgFields->setRowData(row, -row);
    formatTickCells(row);
    // Kept so that cellWritten can put the old function back if the row turns out not to be
    // numeric.
    if (col == ColFunction)
        m_functionBefore = msgFields->textMatrix(row, ColFunction);
    // The list has to be filled before the editor is placed, since filling clears it and leaves no
    // entry chosen.
    if (col == ColTable)
        fillTableChoices();
    ui::PlaceCellEditor(msgFields, ui::EnterCell, editorsOfRow(row));
    // The Table column stays hidden; its list shows over the function beside it.
    if (!cboTable->isHidden() && msgFields->colWidth(ColTable) == 0) {
        // The model does not count the fixed header row, so grid row 1 is model row 0.
        const QRect cell = msgFields->visualRect(msgFields->model()->index(row - 1, ColFunction));
        cboTable->setGeometry(cell);
    }
}

void FieldSelectionPage::fillTableChoices()
{
    QStringList views;
    for (int row = 1; row <= lastRow(); ++row) {
        const QString table = msgFields->textMatrix(row, ColTable);
        // Only rows that come from a view offer their table, so a custom field can be tied only to
        // a view already in the grid. Names differing only in case count as one, in the spelling
        // met first.
        if (msgFields->rowData(row) > 0 && !table.isEmpty() && !views.contains(table, Qt::CaseInsensitive))
            views.append(table);
    }
    const QSignalBlocker quiet(cboTable);
    cboTable->clear();
    cboTable->addItems(views);
    cboTable->setCurrentIndex(-1);
}

// What the user wrote through an editor; what code writes is not typing.
void FieldSelectionPage::cellWritten(int row, int col)
{
    if (m_filling || row < 1 || row > lastRow())
        return;
    // The writes below would otherwise come back here as if the user had typed them.
    const bool wasFilling = std::exchange(m_filling, true);
    // Functions apply to numeric fields only; on another type the choice is undone with the text
    // saved when the cell was entered.
    if (col == ColFunction && msgFields->textMatrix(row, ColDataType) != NumericType) {
        msgFields->setTextMatrix(row, ColFunction, m_functionBefore);
    } else if (col == ColFieldName && msgFields->rowData(row) <= 0) {
        // A named custom field is treated as a number from the start, which is also what lets the
        // user then choose a function for it.
        msgFields->setTextMatrix(row, ColDataType, NumericType);
        msgFields->setTextMatrix(row, ColFormat, QStringLiteral("#0.00"));
        msgFields->setTextMatrix(row, ColAlignment, QStringLiteral("right"));
        if (msgFields->textMatrix(row, ColFunction).isEmpty())
            msgFields->setTextMatrix(row, ColFunction, NoneFunction);
    }
    // Text in the name or caption of the blank row turns it into a field. With five grid rows the
    // blank one is row 4: it gets row data -4, and a new row 5 with row data 0 takes its place.
    // Clearing a cell there adds nothing.
    if ((col == ColFieldName || col == ColDisplayName) && row == lastRow()
        && !msgFields->textMatrix(row, col).isEmpty()) {
        msgFields->setRowData(row, -row);
        if (msgFields->textMatrix(row, ColFunction).isEmpty())
            msgFields->setTextMatrix(row, ColFunction, NoneFunction);
        addBlankRow();
    }
    m_filling = wasFilling;
}

// The rows in view stay where they are: a click that leaves the new field's cell must land on
// the row under the pointer.
void FieldSelectionPage::addBlankRow()
{
    const QSignalBlocker quiet(msgFields);
    const int top = msgFields->topRow();
    msgFields->setRows(msgFields->rows() + 1);
    msgFields->setRowData(lastRow(), 0);
    formatTickCells(lastRow());
    if (top > 0)
        msgFields->setTopRow(top);
}

// Enter and Shift+Enter go through the cells the row lets the user edit, then on to the next
// row's; Up and Down go to the same column of the row above or below; Esc gives the cell its
// text back.
bool FieldSelectionPage::editorKey(QWidget *editor, int key, Qt::KeyboardModifiers modifiers)
{
    // Returning false passes the key on to the editor, so that Alt+Down, for instance, can still
    // open a list.
    if (modifiers.testFlag(Qt::AltModifier))
        return false;
    Q_UNUSED(editor);
    // The editors open on the current cell.
    const int row = msgFields->row();
    const int col = msgFields->col();
    if (key == Qt::Key_Escape) {
        ui::CancelCellEditor(msgFields, allEditors());
        return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // The commit comes before the target is tested against lastRow: Down from a blank row just
        // filled in can then reach the new blank row. At the top or bottom edge the target falls
        // back to the same row, whose editor opens again.
        CommitEdit();
        const int target = row + (key == Qt::Key_Up ? -1 : 1);
        moveTo(target >= 1 && target <= lastRow() ? target : row, col);
        return true;
    }
    if (!isEnterKey(key))
        return false;
    CommitEdit(); // may add the blank row the travel goes on to
    const int step = modifiers.testFlag(Qt::ShiftModifier) ? -1 : 1;
    // The first pass starts beside the current cell, and later rows start from their near end:
    // column 0 going forward, the last column going back. From the function of a view row, Enter
    // therefore goes to the next row's caption, or to its field name if that row is a custom one.
    // A start outside the columns just skips the inner loop.
    for (int r = row, c = col + step; r >= 1 && r <= lastRow(); r += step, c = step > 0 ? 0 : ColumnCount - 1) {
        const QList<QWidget *> editors = editorsOfRow(r);
        for (; c >= 0 && c < ColumnCount; c += step) {
            if (editors.at(c)) {
                moveTo(r, c);
                return true;
            }
        }
    }
    // Nothing editable lies further on, so the editor just committed is opened again where it was.
    moveTo(row, col);
    return true;
}

// Editors are opened by the grid's cell-change signal, and staying on the same cell is no change,
// so that case calls cellEntered itself.
void FieldSelectionPage::moveTo(int row, int col)
{
    if (row == msgFields->row() && col == msgFields->col())
        cellEntered();
    else
        msgFields->setRowCol(row, col);
}

// A click on Up or Down leaves the text editor open, so that its refusal can be told.
void FieldSelectionPage::editorLeft(QWidget *editor)
{
    // Hiding an editor that has the focus also sends FocusOut; by then its text has been committed
    // or cancelled and must not be handled twice.
    if (editor->isHidden())
        return;
    QWidget *next = QApplication::focusWidget();
    if (editor == txtFloat && (next == cmdUp || next == cmdDown))
        return;
    CommitEdit();
}

bool FieldSelectionPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == msgFields) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const int row = msgFields->row();
        const int col = msgFields->col();
        if (key->key() == Qt::Key_Space && isTickColumn(col)) {
            toggleTick(row, col);
            return true;
        }
        // Reopens the editor on the current cell, for instance after Esc has closed it, when no
        // cell change would do so.
        if ((isEnterKey(key->key()) || key->key() == Qt::Key_F2) && row >= 1 && editorsOfRow(row).at(col)) {
            cellEntered();
            return true;
        }
        return false;
    }
    auto *editor = qobject_cast<QWidget *>(watched);
    if (!editor)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        return editorKey(editor, key->key(), key->modifiers());
    }
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Opening a combo box's list, or switching to another window, takes the focus without
        // ending the edit, so the editor stays open in both cases.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            editorLeft(editor);
    }
    return false;
}

// ---- Up and Down ---------------------------------------------------------------------------

// The fields move among themselves; the blank last row stays last.
void FieldSelectionPage::moveRow(int step)
{
    // Editors are hidden when not in use, so a visible txtFloat means a name or caption is still
    // being typed. The lists do not block the move; their choice is committed below.
    if (!txtFloat->isHidden()) {
        ui::MsgBox(QStringLiteral("Please focus on the view column to navigate up and down."),
                   ui::MsgOkOnly + ui::MsgExclamation);
        txtFloat->setFocus(Qt::OtherFocusReason);
        return;
    }
    CommitEdit();
    const int row = msgFields->row();
    const int target = row + step;
    // Both rows must be fields. With five grid rows the last is 4, so rows 1 to 3 can move, and
    // moving row 3 down is refused because it would pass the blank row.
    if (row < 1 || row >= lastRow() || target < 1 || target >= lastRow())
        return;
    const int col = msgFields->col();
    swapRows(row, target);
    // The current cell follows the moved field, but with m_filling set cellEntered stops before it
    // opens an editor. Otherwise a text cell would open txtFloat and the next click on Up or Down
    // would be refused.
    const bool wasFilling = std::exchange(m_filling, true);
    msgFields->setRowCol(target, col);
    m_filling = wasFilling;
    msgFields->scrollTo(msgFields->model()->index(target - 1, col));
    // Heights belong to the grid's places, not to the fields swapped between them, so they are
    // worked out again.
    ApplyShowSelected();
}

void FieldSelectionPage::swapRows(int first, int second)
{
    // Both rows are read before either is written. writeRow also renumbers: a custom field at row
    // 2 (-2) swapped with a view column at row 3 becomes -3, while the view column keeps its
    // number.
    const FieldRow upper = readRow(first);
    const FieldRow lower = readRow(second);
    const bool wasFilling = std::exchange(m_filling, true);
    {
        const QSignalBlocker quiet(msgFields);
        writeRow(first, lower);
        writeRow(second, upper);
    }
    m_filling = wasFilling;
    msgFields->viewport()->update();
}

// ---- The field check -----------------------------------------------------------------------

bool FieldSelectionPage::Validate()
{
    CommitEdit();
    FieldRows rows = Rows();
    const FieldCheck check = ValidateFieldGrid(rows);
    {
        const QSignalBlocker quiet(msgFields);
        // The check may mark rows as aggregated, and these marks go into the hidden tick column
        // even when the check fails. Ticks are only added here, never removed. List index 0 is
        // grid row 1, hence the + 1.
        for (int index = 0; index < rows.size(); ++index) {
            if (rows.at(index).aggregated)
                setTick(index + 1, ColConditionField, true);
        }
    }
    if (!check.passed) {
        ui::MsgBox(check.message, ui::MsgOkOnly + ui::MsgExclamation);
        msgFields->setFocus(Qt::OtherFocusReason);
        // Goes to the cell at fault and opens its editor if it has one; check.row is used as a
        // grid row, with no shift.
        moveTo(check.row, check.column);
        return false;
    }
    // Reached only when the check passes, so a failed check leaves the earlier grouping text in
    // place.
    m_customGrouping = check.customGrouping;
    return true;
}

} // namespace tavrin::reports
