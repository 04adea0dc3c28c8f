#pragma once

#include "shell/PickLists.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <qnamespace.h>

class QComboBox;
class QListWidget;
class QTreeWidget;
class QWidget;

namespace tavrin::db {
class Connection;
}
namespace tavrin::ui {
class FlexGrid;
}

// Helpers the windows share for their list views (QTreeWidget with columns), list boxes
// (QListWidget), combo boxes (QComboBox) and flex grids. Item data of list and combo boxes is
// in Qt::UserRole; so are the keys of list-view columns (header item) and rows (column 0).
namespace tavrin::shell {

// The key a list-view column or row carries in Qt::UserRole: "3Date" for a column,
// "17Key3" for a row.
QString ListColumnKey(const QTreeWidget &list, int column);
QString ListItemKey(const QTreeWidget &list, int row);

// Fills a combo box, list box, list view or flex grid from a query (the caller's own SQL text
// with "?" placeholders and its values) and returns the number of records read. A text box is
// left alone. Errors are shown (stop icon) and the count read so far is returned; a lost
// connection is reopened once, said so, and the query tried again. Inside a transaction on the
// connection the error is thrown instead (DbError), so the save that asked fails as a whole.
// - combo or list box: the first field is the item data, the second the text (records whose
//   text is null are skipped); the first item ends up selected.
// - list view: the first field is the row's id (row key "<id>Key<position>"), the second the
//   row's text, the others its sub-items; every column key carries its sort kind
//   (Text, Date, Float, Numeric); a field named SortNumber gets a hidden column.
// - flex grid: a heading row of the field names, one row per record, one empty row at the end.
int FillControl(QWidget *control, db::Connection &connection, const QString &sql, const QVariantList &params = {},
                bool showProgress = false, bool append = false);

// Fills a combo or list box from a master's pick-list reader (PickLists.h), as above: an error
// is shown and the box left empty, a lost connection reopened once; inside a transaction the
// error is thrown. Entries without a text are left out; the first one ends up selected. Any
// other control is left alone. Returns the number of entries read.
enum class ListProgress { Hidden, Shown };
int FillControl(QWidget *control, db::Connection &connection, const PickListReader &read,
                ListProgress progress = ListProgress::Hidden);

// Sorts a list view by a column (1-based) according to the sort kind in its column key:
// numbers by their value, dates chronologically (blank first, non-dates last when ascending),
// texts alphabetically ignoring case. A click on the column already sorted flips the order.
void SortListViewColumn(QTreeWidget &list, int index);
void SortNumericColumn(QTreeWidget &list, int index);
void SortDateColumn(QTreeWidget &list, int index);

// Writes the list view into a new workbook (path, or a new temporary file when empty) under
// a title with the period, then hands it to the desktop (ShowOutput: with no program for it, a
// temporary workbook is kept in the user's documents folder under the title and the date, and
// its place is told). Returns where the workbook is, empty when the list has no columns or the
// export failed (the reason is shown).
QString ListViewToExcel(const QTreeWidget &list, const QString &title, const QDate &fromDate, const QDate &toDate,
                        const QString &path = {});

// Scales every visible column so that together they fill the grid's width less a margin.
void FitGridColumns(ui::FlexGrid &grid);

// The destination takes the source's size and its rows: every row when column <= 0, else the
// rows whose cell in that column holds a number other than value.
void CopyGrid(const ui::FlexGrid &source, ui::FlexGrid &destination, int column, int value);

// Get (setMode false): the item data of the selected items, in list order, joined by ",".
// Set: a blank text deselects every item; otherwise every item whose data is listed is
// selected, whatever the order of the list, and the others keep their selection.
QString ListToCsv(QListWidget &list, bool setMode, const QString &ids = {});

// Remembers (save) or restores a list box's selection per user, under the company's settings
// and the window's name. On restore, value receives the stored id list.
void ListSelectionSetting(QListWidget &list, const QString &windowName, const QString &key, bool save, QString &value);

// The right mouse button gives every item the selection state of the current item.
void ApplySelectionToAll(Qt::MouseButton button, QListWidget &list);

// A simple combo box is an editable one with the dynamic property "simpleCombo" set to true:
// its list is always in view rather than dropped down.
bool isSimpleCombo(const QComboBox &combo);

// Enter in a simple combo box with typed text and no item chosen first takes the first item
// that begins with the text; Enter then moves to the next field, Shift+Enter to the previous.
void ListNavKeyDown(QComboBox &combo, int key, Qt::KeyboardModifiers modifiers);

// Drops the combo box's list open while the box keeps the focus: typing still goes into the
// box, the arrow keys move in the list, and Enter or Tab take the highlighted item, close the
// list and move on as in any field. A simple combo (its list always shown), an empty one or
// one that cannot be used is left alone.
void DropDownCombo(QComboBox &combo);
// The keys of the box's list while it is dropped open, however it is opened from now on (by
// the box itself, a click on its arrow, F4): as DropDownCombo describes them.
void RouteDroppedListKeys(QComboBox &combo);
// The dropped list highlights the box's chosen item, or nothing when the typed text is no item.
void HighlightChosenItem(QComboBox &combo);

} // namespace tavrin::shell
