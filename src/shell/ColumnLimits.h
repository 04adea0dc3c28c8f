#pragma once

#include <QString>

class QComboBox;
class QLineEdit;

namespace tavrin::shell {

// The longest text a column of the user tables takes, 0 when it takes any length. A text
// box for such a column stops at that length, so a name that the database or its unique
// index would refuse cannot be typed in the first place.
int ColumnLength(const QString &table, const QString &column);

// Gives the box (or the combo box's text) the length of its column.
void LimitToColumn(QLineEdit *box, const QString &table, const QString &column);
void LimitToColumn(QComboBox *combo, const QString &table, const QString &column);

// Shows a stored text in a limited box. A text stored before the limit existed may be longer;
// the box then takes its length rather than cutting it, so saving does not shorten it unseen.
void SetTextWhole(QLineEdit *box, const QString &text);

} // namespace tavrin::shell
