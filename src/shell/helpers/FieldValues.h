#pragma once

#include "shell/PickLists.h"

#include <QList>
#include <QMetaType>
#include <QString>

class QComboBox;
class QDate;
class QWidget;

namespace tavrin::ui {
class FlexGrid;
}

namespace tavrin::db {
class Recordset;
}

// Lists and required fields: choosing a list's item by its id, refusing an empty field, and how
// a list's column sorts; and what a field or grid cell holds, read one way in every window.
namespace tavrin::shell {

// A number typed in a box or held in a grid cell, grouping commas allowed ("1,250.50"); 0 when
// the text is empty or not a number.
double NumberIn(const QString &text);
// The id a grid cell holds; 0 when it holds none.
qint64 IdInCell(const ui::FlexGrid *grid, int row, int col);
// The item data of the list's chosen item; 0 when nothing is chosen.
qint64 ChosenId(const QComboBox *combo);
// The text of the list's chosen item; empty when nothing is chosen.
QString ChosenText(const QComboBox *combo);
// Fills the list with the entries (one without a text left out) and chooses none, without
// running the list's handlers.
void FillPickBox(QComboBox *box, const QList<PickEntry> &entries);
// Chooses the item at index (-1 for none) without running the list's handlers.
void ChooseQuietly(QComboBox *box, int index);
// A date as the windows show and the traces write it: dd-MMM-yyyy with English month names
// whatever the desktop's language; empty for no date.
QString DateText(const QDate &date);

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

} // namespace tavrin::shell
