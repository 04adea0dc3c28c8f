/*
 * Moves the focus between the fields of a form and changes a field's look and casing as the focus
 * comes and goes. EnterAsTab turns an Enter into SendTab, which walks Qt's focus chain to the next
 * field that qualifies. HighlightFocus takes the control's kind once and passes it to the gain or
 * lose helpers, whose casts rely on it. Colours and casing come from the global settings, read at
 * each call, so a changed setting shows at the next focus change.
 */
#include "FieldFocus.h"

#include "ControlKinds.h"
#include "FormStyle.h"
#include "KeyFilters.h"
#include "ListHelpers.h"

#include "shell/AppContext.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tavrin::shell {

using namespace forms;

namespace {

// Picks the palette role that the kind of control really paints its background with; colouring
// another role would leave the screen unchanged.
void setBackColor(QWidget *widget, Kind kind, const QColor &color)
{
    switch (kind) {
    case Kind::ComboBox:
        // A drop-down list paints its face with the button colour, an editable one its box with the base.
        setRoleColor(widget, {QPalette::Base, QPalette::Button}, color);
        break;
    case Kind::TextBox:
    case Kind::MultiLineBox:
    case Kind::RichTextBox:
    case Kind::SpinBox:
    case Kind::ListBox:
    case Kind::ListView:
    case Kind::TreeView:
    case Kind::Grid: setRoleColor(widget, {QPalette::Base}, color); break;
    case Kind::CommandButton:
        // A standard button shows no colour of its own.
        break;
    // Kinds without a case of their own are coloured through whatever role the widget itself names
    // as its background.
    default: setRoleColor(widget, {widget->backgroundRole()}, color); break;
    }
}

void setCalendarBackColor(QWidget *widget, const QColor &color)
{
    auto *picker = qobject_cast<QDateTimeEdit *>(widget);
    // Only a picker with a calendar popup has a calendar to colour; others are left alone.
    if (picker && picker->calendarPopup() && picker->calendarWidget())
        setRoleColor(picker->calendarWidget(), {QPalette::Base}, color);
}

// The window a field moves within: the one StyleForm styled, else the field's own window.
QWidget *formOf(QWidget *field)
{
    // The search begins at the field itself and ends at the first window, so it never climbs into
    // the window that owns a dialog.
    for (QWidget *w = field; w; w = w->parentWidget()) {
        if (w->property(StyledFormProperty).toBool() || w->isWindow())
            return w;
    }
    return field;
}

bool takesTabFocus(QWidget *w, QWidget *form)
{
    // A widget with a focus proxy is passed over because it would hand the focus on to another
    // widget. isVisibleTo asks about visibility within the form, so the test also works while the
    // form itself is hidden.
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isEnabled()
        && w->isVisibleTo(form) && form->isAncestorOf(w);
}

QWidget *nextField(QWidget *from, bool backwards)
{
    QWidget *form = formOf(from);
    QWidget *w = from;
    while (true) {
        // The focus chain is a ring through the whole window, which may hold more than the styled
        // form; takesTabFocus drops the widgets outside. Coming back to the start means no other
        // field qualifies.
        w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == from)
            return nullptr;
        if (takesTabFocus(w, form))
            return w;
    }
}

// ---- Focus colouring ---------------------------------------------------------------------

void gainFocusLook(QWidget *control, Kind kind, const GlobalSettings &settings)
{
    // The text colour is set for every kind that gets here, the background only for the kinds
    // listed below.
    setForeColor(control, ColorFromNumber(settings.FocusForeColor));
    const QColor back = ColorFromNumber(settings.FocusBackColor);
    switch (kind) {
    case Kind::TextBox:
        setBackColor(control, kind, back);
        // The cast is sound only because kindOf gives TextBox for a QLineEdit alone; kind must
        // belong to this very control. With everything selected, typing replaces the old text.
        static_cast<QLineEdit *>(control)->selectAll();
        break;
    case Kind::MultiLineBox:
        setBackColor(control, kind, back);
        static_cast<QPlainTextEdit *>(control)->selectAll();
        break;
    case Kind::ComboBox:
        setBackColor(control, kind, back);
        // Reached by Tab or by a click, the box's text is what the next letters replace.
        MarkComboTextForReplacing(*static_cast<QComboBox *>(control));
        // The choices are in view as soon as the user reaches the box.
        DropDownCombo(*static_cast<QComboBox *>(control));
        break;
    case Kind::RichTextBox:
    case Kind::SpinBox:
    case Kind::ListBox:
    case Kind::ListView:
    case Kind::Grid: setBackColor(control, kind, back); break;
    case Kind::DatePicker: setCalendarBackColor(control, back); break;
    default: break;
    }
}

void loseFocusLook(QWidget *control, Kind kind)
{
    // The colours from before the focus are not remembered: a field goes back to black on the
    // system's window background, even if it had others of its own.
    setForeColor(control, QColor(Qt::black));
    switch (kind) {
    case Kind::DatePicker: setCalendarBackColor(control, systemWindowBackground()); break;
    case Kind::CommandButton: setBold(control, false); break;
    default: setBackColor(control, kind, systemWindowBackground()); break;
    }
}

void applyCasing(QWidget *control, Kind kind, int casing)
{
    if (casing < 1 || casing > 3)
        return;
    if (kind == Kind::TextBox) {
        auto *box = static_cast<QLineEdit *>(control);
        const QString cased = ApplyTextCasing(box->text(), casing);
        // Setting the text resets the cursor and the undo history and may signal a change, so it
        // is done only when the casing really differs.
        if (cased != box->text())
            box->setText(cased);
    } else if (kind == Kind::MultiLineBox) {
        auto *box = static_cast<QPlainTextEdit *>(control);
        const QString cased = ApplyTextCasing(box->toPlainText(), casing);
        if (cased != box->toPlainText())
            box->setPlainText(cased);
    } else if (kind == Kind::ComboBox) {
        auto *combo = static_cast<QComboBox *>(control);
        const QString cased = ApplyTextCasing(combo->currentText(), casing);
        // A combo box that is not editable shows one of its items, which must stay as it is.
        if (combo->isEditable() && cased != combo->currentText())
            combo->setEditText(cased);
    }
}

} // namespace

void SendTab(QWidget *from, bool backwards)
{
    if (!from)
        return;
    // With no other field to go to, the focus stays put. The reason passed lets the receiving
    // widget react as to a real Tab; a line edit, for one, selects its text.
    if (QWidget *next = nextField(from, backwards))
        next->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

bool CanTakeFocus(const QWidget *control)
{
    // isVisible is true only when all the parents are shown too, so a field on a hidden page
    // fails.
    return control->isVisible() && control->isEnabled();
}

bool EnterAsTab(QWidget *field, const QKeyEvent &event)
{
    if (!isEnterAsTabKey(event))
        return false;
    SendTab(field, shiftState(event) == Qt::ShiftModifier);
    // The key counts as taken even if SendTab found nowhere to go.
    return true;
}

void HighlightFocus(QWidget *control, bool gotFocus, bool applyCasingFlag)
{
    if (!control)
        return;
    const Kind kind = kindOf(control);
    // Check boxes and option buttons keep their look, with or without the focus.
    if (kind == Kind::CheckBox || kind == Kind::OptionButton)
        return;
    const GlobalSettings &settings = globalSettings();
    if (gotFocus) {
        gainFocusLook(control, kind, settings);
        return;
    }
    loseFocusLook(control, kind);
    if (applyCasingFlag)
        applyCasing(control, kind, settings.TextCasing);
}

QString ApplyTextCasing(const QString &text, int casing)
{
    switch (casing) {
    case 1: return text.toLower();
    case 2: return text.toUpper();
    case 3: {
        // A word starts after a blank, a tab, a line break or a form feed.
        QString cased = text.toLower();
        // Starts true so that the first letter is raised as well: "new DELHI" becomes "New Delhi".
        // A hyphen or an apostrophe starts no word, so "ANNE-marie" becomes "Anne-marie".
        bool wordStart = true;
        for (QChar &c : cased) {
            if (wordStart)
                c = c.toUpper();
            wordStart = c == QLatin1Char(' ') || (c >= QChar(9) && c <= QChar(13)) || c.isNull();
        }
        return cased;
    }
    default: return text;
    }
}

} // namespace tavrin::shell
