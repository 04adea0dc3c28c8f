#pragma once

#include <QChar>
#include <QColor>
#include <QMetaType>
#include <QString>

#include <functional>

class QComboBox;
class QKeyEvent;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tavrin::db {
class Recordset;
}

// The helpers every window calls so that all of them look and behave alike: styling from the
// global settings record, Enter as Tab, the colour of the focused field, key filters, combo
// type-ahead, required fields and check boxes in trees. They keep no state of their own.
namespace tavrin::shell {

// A colour as the options store it: a decimal 32-bit number, red in the low byte, or a system
// colour number (high bit set, the system colour's index in the low byte). An empty or
// unreadable text gives an invalid colour, which the helpers leave alone.
QColor ColorFromNumber(const QString &number);

// ---- Styling a window --------------------------------------------------------------------

// Called once by every window when it loads: the window's and its controls' colours, fonts and
// borders from the global settings record, and one event filter on its fields giving Enter
// and Shift+Enter as Tab and Shift+Tab (EnterAsTab, MultiLineEnter on multi-line boxes) and
// the focus colouring with the casing on leaving (HighlightFocus). Styling a window twice
// does no harm. A QTreeWidget without root decoration is styled as a list view (always bold),
// one with it as a tree view; a QTableView as a flex grid.
void StyleForm(QWidget *window);

// Styles a control made after StyleForm (a control array that grew) as StyleForm styled the
// others, and puts a field under the window's filter.
void StyleField(QWidget *window, QWidget *field);

// Whether leaving the field applies the text casing of the settings; on unless a window
// turns it off for a field whose text must stay as typed.
void SetCasingOnLeave(QWidget *field, bool apply);

// Gives a new control the name the code and the tests know it by.
template<typename T>
T *Named(T *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// A masked box whose text reaches the password hash exactly as typed (no casing on leave).
QLineEdit *PasswordBox(QWidget *parent, const char *name);

// A named button that Enter in a box never presses: Enter moves between the boxes, and only a
// window's default button takes it.
QPushButton *NamedButton(QWidget *parent, const char *name, const QString &caption);

// A row of a form: the caption's label, whose mnemonic goes to the control.
void AddFormRow(QFormLayout *form, const QString &caption, QWidget *control);

// The line limit MultiLineEnter applies to a multi-line box of a styled window (0 means 3);
// a negative limit leaves Enter to the box itself.
void SetMultiLineLimit(QWidget *box, int limit);


// ---- Moving between fields ---------------------------------------------------------------

// The equivalent of pressing Tab (or Shift+Tab) in a field: the focus goes to the next (or
// previous) field of the window that takes the focus by Tab, wrapping round at the ends.
void SendTab(QWidget *from, bool backwards = false);

// Enter without Shift moves to the next field, Enter with exactly Shift to the previous one.
// True when the key was such an Enter.
bool EnterAsTab(QWidget *field, const QKeyEvent &event);

// Colours the field gaining or losing the focus and, on leaving with applyCasing, changes
// the text of a text or combo box by the settings' TextCasing.
void HighlightFocus(QWidget *control, bool gotFocus, bool applyCasing);

// 1 lower case, 2 upper case, 3 the first letter of each word capital; otherwise unchanged.
QString ApplyTextCasing(const QString &text, int casing);

// ---- Key filters -------------------------------------------------------------------------

// The character a numeric box keeps of a typed one; a null QChar when it is dropped. Digits,
// Backspace, one minus sign and (unless integersOnly) one full stop are kept. A letter typed
// while the box is empty or holds 0 makes the box "1".
QChar FilterNumericKey(QChar key, QLineEdit *box, bool integersOnly);
// Puts FilterNumericKey on every character typed into the box.
void InstallNumericFilter(QLineEdit *box, bool integersOnly);

// Enter in a multi-line box (QPlainTextEdit or QTextEdit) with a line limit (0 means 3): a
// new line while the box is short of the limit, otherwise on to the next field. True when the
// key is consumed.
bool MultiLineEnter(QWidget *box, const QKeyEvent &event, int lineLimit = 0);

// Completion while typing in an editable combo box: the first item beginning with the typed
// text is shown with the rest of its text selected. True when the key is consumed.
bool ComboTypeAhead(QComboBox *combo, const QKeyEvent &event);
// Puts ComboTypeAhead on every key typed into the combo box.
void InstallComboTypeAhead(QComboBox *combo);

// ---- Lists and required fields -----------------------------------------------------------

// Selects the first item whose item data equals the id, both taken as absolute values; false
// (and the selection left alone) when there is none.
bool SelectByItemData(QComboBox *combo, qint64 id);

// A text box with no text or a combo box with no item selected: "Please enter " and the
// control's name without its three-letter prefix, the focus on it, false. True for a filled
// text or combo box; false for any other control.
bool RequireField(QWidget *control);

// How a list column sorts: "Date", "Text", "Float" or "Numeric", from the field's type and
// name. An unknown field is said and gives an empty text.
QString ColumnSortKind(const db::Recordset &recordset, int field);
QString ColumnSortKind(const QString &fieldName, QMetaType::Type fieldType);

// ---- Windows -----------------------------------------------------------------------------

// Keeps the window above the others, or lets it go back to normal, where it stands.
void SetTopMost(QWidget *window, bool topMost);
// A flat one-pixel frame in place of a sunken one.
void FlatBorder(QWidget *control);

// ---- Trees with check boxes --------------------------------------------------------------
// Check marks are the check state of column 0; a node's key is kept under NodeKeyRole, where
// the category tree fill puts it too.

inline constexpr int NodeKeyRole = Qt::UserRole;
QString NodeKey(const QTreeWidgetItem *node);
void SetNodeKey(QTreeWidgetItem *node, const QString &key);

// Every node below the node takes its check mark.
void CheckChildNodes(QTreeWidgetItem *node);
// Expands every node; with showFirst the first node is scrolled into view.
void ExpandAllNodes(QTreeWidget *tree, bool showFirst);
// True when the node has children and everything below it is checked; brings the check
// marks of its sub-trees into line on the way (checking them only with setParents).
bool AllChildrenChecked(QTreeWidgetItem *node, bool setParents);
// After a node's check mark changed: each ancestor is checked exactly when everything below
// it is (checked only with setParents). Gives the top node it reached.
QTreeWidgetItem *SyncParentNodeCheck(QTreeWidgetItem *node, bool setParents);
// Checks every node whose key, up to its first comma after the first character, occurs in
// the list text (",12,15,").
void CheckNodesInList(QTreeWidget *tree, const QString &list);
// The checked nodes from the firstIndex'th on (1 the first, in tree order): their positions,
// keys or trimmed texts, each followed by the separator.
QString CheckedNodeList(QTreeWidget *tree, int firstIndex, bool byIndex, bool byKey, bool byText,
                        const QString &separator, bool parentsToo, bool keyPart);

} // namespace tavrin::shell
