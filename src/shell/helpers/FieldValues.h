#pragma once

#include <QMetaType>
#include <QString>

class QComboBox;
class QWidget;

namespace tavrin::db {
class Recordset;
}

// Lists and required fields: choosing a list's item by its id, refusing an empty field, and how
// a list's column sorts.
namespace tavrin::shell {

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
