#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QComboBox;
class QDate;
class QFocusEvent;
class QKeyEvent;
class QWidget;

namespace tavrin::ui {

class FlexGrid;

// The data windows edit grid cells through floating editors: a text box (QLineEdit), a list
// (QComboBox), a time picker (QTimeEdit) or a date picker (QDateEdit) laid over the current
// cell, which takes the cell's text when it opens and gives it back when the cell is left (a
// time picker writes "hh:mm", a date picker its display format, and a picker only when the
// user changed it). An editor set names one editor per grid column, or
// nullptr for a column the user does not edit; columns beyond the set have no editor.
//
// The free functions are the calls the windows make; FormHelper below wires them to a grid
// so that a window only names its editors.
using CellEditorSet = QList<QWidget *>;

enum CellEditorMode { EnterCell = 1, LeaveCell = 2 };

// EnterCell opens the current cell's editor over the cell with the cell's text, selected and
// focused; entering the cell the editor is already open on changes nothing. LeaveCell writes
// the open editor's text into the cell it was opened on (not the grid's current cell, which
// may have moved on already) and hides it.
void PlaceCellEditor(FlexGrid *grid, int mode, const CellEditorSet &editors);

// Closes the open editor without writing, giving the cell back the text it had when the
// editor opened (a window may have copied keystrokes into it meanwhile).
void CancelCellEditor(FlexGrid *grid, const CellEditorSet &editors);

// The keys of an open editor, from its key press; true when the key was taken.
//   Enter          writes the cell and opens the next column that has an editor; after the
//                  last one, the first editable column of the next row. On the last row a new
//                  row is added when addRowAtEnd, otherwise the editor stays on its cell.
//   Shift+Enter    the same backwards, stopping at the first editable cell.
//   Up / Down      writes the cell and opens the same column one row up or down, never into
//                  the heading and never past the last row.
//   Esc            cancels the edit (CancelCellEditor) and gives the focus to the grid.
//   Alt+Delete     removes the current line; the only line left is emptied instead, so there
//                  is always a line to type into. The window recomputes its totals after it.
// Every other key (Left/Right, Home/End, Tab, Alt+Down in a list) is left to the editor:
// Tab leaves the grid as from any control, and leaving writes the cell (FormHelper).
bool CellEditorKeyDown(FlexGrid *grid, int key, Qt::KeyboardModifiers modifiers, const CellEditorSet &editors,
                       bool addRowAtEnd = false);

// Checks the combo's text against its own list, without regard to case. A listed text is
// accepted and the matching item chosen, so the box shows the list's spelling and its index
// (and item data) are those of the item. A text not in the list, an empty one included,
// shows message (through MsgBox, exclamation), gives the focus back to the combo with its
// text selected, and returns false: the caller then keeps the user in the combo.
bool ValidateComboText(QComboBox *combo, const QString &message);

// A date or time picker named here writes into its cell the value it shows whenever the cell
// is left (Esc excepted), also when the user passed through without picking: what the clerk
// saw in the editor is what the cell holds.
void WriteShownValue(QWidget *picker);

// The number of days of a month, leap years counted; 0 for a month outside 1..12.
int DaysInMonth(int month, int year);
int DaysInMonth(const QDate &date);

// Binds an editor set to a grid: entering a cell (by the user or by code) writes the cell
// left and opens the editor of the new one; Enter or F2 on the grid itself opens the current
// cell's editor; the editors' keys go to CellEditorKeyDown; and an editor losing the focus to
// anything else (a click elsewhere, Tab) writes its cell and closes.
// Editors without a parent are placed on the grid's viewport.
class FormHelper : public QObject
{
    Q_OBJECT

public:
    FormHelper(FlexGrid *grid, CellEditorSet editors, QObject *parent = nullptr);

    // Enter on the last row adds a row; off until set.
    void setAddRowAtEnd(bool add) { m_addRowAtEnd = add; }
    bool addRowAtEnd() const { return m_addRowAtEnd; }

    // Tab and Shift+Tab in an editor move to the next or previous cell that has an editor, as
    // Enter does, writing the cell left; from the last such cell (the first, backwards) they
    // leave the grid for the control after (before) it. Off until set: Tab then leaves the grid.
    void setTabMovesBetweenCells(bool moves) { m_tabMoves = moves; }

    const CellEditorSet &editors() const { return m_editors; }

    void openEditor();
    void closeEditor();
    void cancelEditor();

Q_SIGNALS:
    // Alt+Delete removed (or emptied) a line.
    void lineRemoved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool editorKeyPress(QKeyEvent *event);
    bool tabBetweenCells(bool forward);
    bool gridKeyPress(QKeyEvent *event);
    void editorFocusOut(QWidget *editor, QFocusEvent *event);

    FlexGrid *m_grid;
    CellEditorSet m_editors;
    bool m_addRowAtEnd = false;
    bool m_tabMoves = false;
};

} // namespace tavrin::ui
