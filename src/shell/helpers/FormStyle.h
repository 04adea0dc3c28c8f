#pragma once

#include <QColor>
#include <QString>

class QWidget;

// Styling a window: every window calls StyleForm once when it loads, so that all of them look
// and behave alike, from the global settings record. Nothing here keeps state of its own.
namespace tavrin::shell {

// A colour as the options store it: a decimal 32-bit number, red in the low byte, or a system
// colour number (high bit set, the system colour's index in the low byte). An empty or
// unreadable text gives an invalid colour, which the helpers leave alone.
QColor ColorFromNumber(const QString &number);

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

// The line limit MultiLineEnter applies to a multi-line box of a styled window (0 means 3);
// a negative limit leaves Enter to the box itself.
void SetMultiLineLimit(QWidget *box, int limit);

} // namespace tavrin::shell
