#pragma once

#include <QChar>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QWidget;

// What a typed key does in a numeric box, a multi-line box and an editable combo box.
namespace tavrin::shell {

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
// The box's whole text is selected, and the next letter typed replaces it even where a click
// has put the caret into it since: called when the box gains the focus.
void MarkComboTextForReplacing(QComboBox &combo);
// Puts ComboTypeAhead on every key typed into the combo box.
void InstallComboTypeAhead(QComboBox *combo);

} // namespace tavrin::shell
