/*
 * Gives windows a common look and keyboard behaviour taken from the global settings, and adds
 * helpers for numeric boxes, combo type-ahead, required fields and trees with check boxes.
 * StyleForm turns the settings into a Look, walks the child widgets, sorts each into a Kind and
 * puts one shared event filter on the fields; that filter then drives focus colours, casing and
 * Enter as the events arrive. Choices for a single widget travel as dynamic properties read at
 * event time, so they may be set before or after styling. Numeric and type-ahead filters belong to
 * their own box and work beside the window's filter.
 */
#include "FormHelpers.h"

#include "ListHelpers.h"

#include "ScreenHelpers.h"

#include "shell/AppContext.h"
#include "shell/Registry.h"

#include "platform/db/Recordset.h"
#include "platform/ui/Messages.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <array>

namespace tavrin::shell {

namespace {

// System colour numbers as the options store them: the high bit and the system colour's index.
const QString SystemWindowBackground = QString::number(qint32(0x80000005));
// Stored as a signed number, -2147483633. ColorFromNumber adds 2^32 to get 0x8000000F back and
// takes index 15 from its low byte, which systemColor maps to the palette's Button role.
const QString SystemButtonFace = QString::number(qint32(0x8000000F));

// Set on a window by StyleForm. formOf stops at it, so a styled widget embedded in a larger window
// keeps Tab and Enter moves among its own fields.
const char StyledFormProperty[] = "tavrinStyledForm";
// A field without this property has its casing applied on leaving; it has to be set to false to
// opt out.
const char CasingProperty[] = "tavrinCasingOnLeave";
// A box without this property reads as 0, which MultiLineEnter takes as its default limit. A
// negative value makes the window's filter leave the box's keys alone.
const char MultiLineLimitProperty[] = "tavrinMultiLineLimit";

// ---- Colours and fonts -------------------------------------------------------------------

QColor systemColor(int index)
{
    // The system colours by their index, on the nearest role of the desktop's palette.
    static const std::array<QPalette::ColorRole, 25> roles = {
        QPalette::Button,          QPalette::Dark,        QPalette::Highlight,  QPalette::Mid,
        QPalette::Window,          QPalette::Base,        QPalette::Shadow,     QPalette::WindowText,
        QPalette::Text,            QPalette::HighlightedText, QPalette::Window, QPalette::Window,
        QPalette::Dark,            QPalette::Highlight,   QPalette::HighlightedText, QPalette::Button,
        QPalette::Dark,            QPalette::PlaceholderText, QPalette::ButtonText, QPalette::Text,
        QPalette::Light,           QPalette::Shadow,      QPalette::Midlight,   QPalette::ToolTipText,
        QPalette::ToolTipBase,
    };
    const QPalette palette = QGuiApplication::palette();
    // An index outside the table falls back to the window colour, so an unknown system colour
    // still gives a valid colour.
    return palette.color(index >= 0 && index < int(roles.size()) ? roles[size_t(index)] : QPalette::Window);
}

QColor systemWindowBackground()
{
    return QGuiApplication::palette().color(QPalette::Base);
}

// The bold property reads "1" and "True" as bold, as the options store it.
bool boldFromText(const QString &text)
{
    // "True", "1" and "-1" read as bold; "0", an empty text and any other word do not.
    const QString value = text.trimmed();
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && number != 0;
}

// An invalid colour changes nothing. That is how a setting ColorFromNumber can't read leaves a
// control as it was, so callers need not check. The colour goes to the active, inactive and
// disabled states alike.
void setRoleColor(QWidget *widget, std::initializer_list<QPalette::ColorRole> roles, const QColor &color)
{
    if (!widget || !color.isValid())
        return;
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : roles)
        palette.setColor(role, color);
    widget->setPalette(palette);
}

// Edits draw their text with Text, labels with WindowText and buttons with ButtonText, so setting
// all three works for whichever control is passed.
void setForeColor(QWidget *widget, const QColor &color)
{
    setRoleColor(widget, {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}, color);
}

// An empty family or a size of 0 or less keeps what the widget has; the bold flag is set in either
// case.
void setFontLook(QWidget *widget, const QString &family, double size, bool bold)
{
    QFont font = widget->font();
    if (!family.isEmpty())
        font.setFamily(family);
    if (size > 0)
        font.setPointSizeF(size);
    font.setBold(bold);
    widget->setFont(font);
}

void setBold(QWidget *widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

// ---- Kinds of control --------------------------------------------------------------------

enum class Kind {
    Container, // a plain widget holding controls: styled through its children
    Skip,      // not one of the controls windows style (tool bars, sliders, headers ...)
    Label,
    TextBox,
    MultiLineBox,
    RichTextBox,
    SpinBox,
    DatePicker,
    ComboBox,
    ListBox,
    ListView,
    TreeView,
    Grid,
    CheckBox,
    OptionButton,
    CommandButton,
    Frame,
    PictureBox,
    TabControl,
};

// The first match wins, so the order matters. QDateTimeEdit is itself a QAbstractSpinBox and must
// be tested before it, and check boxes, option buttons and push buttons must be tested before the
// general QAbstractButton test that gives Skip. The widget must not be null.
Kind kindOf(const QWidget *w)
{
    if (qobject_cast<const QLabel *>(w))
        return Kind::Label;
    if (qobject_cast<const QLineEdit *>(w))
        return Kind::TextBox;
    if (qobject_cast<const QPlainTextEdit *>(w))
        return Kind::MultiLineBox;
    if (qobject_cast<const QTextEdit *>(w))
        return Kind::RichTextBox;
    if (qobject_cast<const QDateTimeEdit *>(w))
        return Kind::DatePicker;
    if (qobject_cast<const QAbstractSpinBox *>(w))
        return Kind::SpinBox;
    if (qobject_cast<const QComboBox *>(w))
        return Kind::ComboBox;
    if (qobject_cast<const QCheckBox *>(w))
        return Kind::CheckBox;
    if (qobject_cast<const QRadioButton *>(w))
        return Kind::OptionButton;
    if (qobject_cast<const QPushButton *>(w))
        return Kind::CommandButton;
    if (qobject_cast<const QTableView *>(w))
        return Kind::Grid;
    // A list view is a tree of one level: its rows have no branches to open.
    if (const auto *tree = qobject_cast<const QTreeView *>(w))
        return tree->rootIsDecorated() ? Kind::TreeView : Kind::ListView;
    if (qobject_cast<const QListView *>(w))
        return Kind::ListBox;
    if (qobject_cast<const QGroupBox *>(w))
        return Kind::Frame;
    if (qobject_cast<const QTabWidget *>(w))
        return Kind::TabControl;
    // Compares the exact class, not the family. Labels, scroll areas and other classes derived
    // from QFrame are not picture boxes; those with no kind of their own end up as Container.
    if (w->metaObject() == &QFrame::staticMetaObject)
        return Kind::PictureBox;
    // Reached by the buttons and item views not recognised above, such as a QToolButton or a
    // grid's QHeaderView.
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractItemView *>(w)
        || qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QProgressBar *>(w)
        || qobject_cast<const QTabBar *>(w) || qobject_cast<const QMenuBar *>(w) || qobject_cast<const QToolBar *>(w)
        || qobject_cast<const QStatusBar *>(w) || qobject_cast<const QCalendarWidget *>(w))
        return Kind::Skip;
    return Kind::Container;
}

// Decides where styleChildren goes deeper. Combo and spin boxes are absent, so the line edit
// inside them is never styled or filtered by itself; the outer control stands for both.
bool holdsControls(Kind kind)
{
    return kind == Kind::Container || kind == Kind::Frame || kind == Kind::PictureBox || kind == Kind::TabControl;
}

// The fields whose focus, Enter and casing the window's filter looks after.
bool isField(Kind kind)
{
    switch (kind) {
    case Kind::TextBox: case Kind::MultiLineBox: case Kind::RichTextBox: case Kind::SpinBox:
    case Kind::DatePicker: case Kind::ComboBox: case Kind::ListBox: case Kind::ListView:
    case Kind::TreeView: case Kind::Grid: case Kind::CheckBox: case Kind::OptionButton:
        return true;
    default:
        return false;
    }
}

// Trees, list views, grids and rich text keep Enter for themselves.
bool movesOnEnter(Kind kind)
{
    switch (kind) {
    case Kind::TextBox: case Kind::SpinBox: case Kind::DatePicker: case Kind::ComboBox:
    case Kind::ListBox: case Kind::CheckBox: case Kind::OptionButton:
        return true;
    default:
        return false;
    }
}

// The kinds whose font and text colour styleControl sets. Buttons, date pickers, trees and list
// views are left out because styleByKind gives them their font itself.
bool takesRecordFont(Kind kind)
{
    switch (kind) {
    case Kind::Label: case Kind::TextBox: case Kind::MultiLineBox: case Kind::RichTextBox: case Kind::SpinBox:
    case Kind::ListBox: case Kind::ComboBox: case Kind::Grid: case Kind::CheckBox: case Kind::OptionButton:
    case Kind::Frame: case Kind::TabControl:
        return true;
    default:
        return false;
    }
}

// The palette role depends on the kind, because editing controls and lists paint their area with
// Base while labels, frames and the like use whatever background role they carry.
void setBackColor(QWidget *widget, Kind kind, const QColor &color)
{
    switch (kind) {
    case Kind::ComboBox:
        // A drop-down list paints its face with the button colour, an editable one its box with the base.
        setRoleColor(widget, {QPalette::Base, QPalette::Button}, color);
        break;
    case Kind::TextBox: case Kind::MultiLineBox: case Kind::RichTextBox: case Kind::SpinBox:
    case Kind::ListBox: case Kind::ListView: case Kind::TreeView: case Kind::Grid:
        setRoleColor(widget, {QPalette::Base}, color);
        break;
    case Kind::CommandButton:
        // A standard button shows no colour of its own.
        break;
    default:
        setRoleColor(widget, {widget->backgroundRole()}, color);
        break;
    }
}

// Colours the calendar that drops down, not the picker's box. calendarWidget() gives null when the
// picker has no calendar to show, hence the test before its use.
void setCalendarBackColor(QWidget *widget, const QColor &color)
{
    auto *picker = qobject_cast<QDateTimeEdit *>(widget);
    if (picker && picker->calendarPopup() && picker->calendarWidget())
        setRoleColor(picker->calendarWidget(), {QPalette::Base}, color);
}

// 2 March 2024 gives "02-Mar-2024".
QString englishDate(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

// ---- Moving between fields ---------------------------------------------------------------

// The window a field moves within: the one StyleForm styled, else the field's own window.
QWidget *formOf(QWidget *field)
{
    // Climbs from the field itself upwards, so with nested styled windows the nearest one wins.
    for (QWidget *w = field; w; w = w->parentWidget()) {
        if (w->property(StyledFormProperty).toBool() || w->isWindow())
            return w;
    }
    return field;
}

// Tells whether Tab may stop at the widget. A widget with a focus proxy is passed over because its
// owner takes the focus, and counting both would stop twice at one field. isVisibleTo(form) leaves
// out fields on a hidden tab page but keeps working while the window itself is not shown yet.
bool takesTabFocus(QWidget *w, QWidget *form)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isEnabled()
        && w->isVisibleTo(form) && form->isAncestorOf(w);
}

// The focus chain is a ring through the whole top-level window, so the search wraps from the last
// field to the first, and takesTabFocus drops widgets outside the form. Coming back to the start
// means there is no other field, and the null result leaves the focus where it is.
QWidget *nextField(QWidget *from, bool backwards)
{
    QWidget *form = formOf(from);
    QWidget *w = from;
    while (true) {
        w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == from)
            return nullptr;
        if (takesTabFocus(w, form))
            return w;
    }
}

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The Enter key of the number pad carries KeypadModifier. Taking it out makes both Enter keys
// compare equal in the tests for no modifier or Shift alone.
Qt::KeyboardModifiers shiftState(const QKeyEvent &event)
{
    return event.modifiers() & ~Qt::KeypadModifier;
}

// Enter and Shift+Enter count; Ctrl+Enter and Alt+Enter do not and stay with the control.
bool isEnterAsTabKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers shift = shiftState(event);
    return isEnterKey(event.key()) && (shift == Qt::NoModifier || shift == Qt::ShiftModifier);
}

// ---- Focus colouring ---------------------------------------------------------------------

void gainFocusLook(QWidget *control, Kind kind, const GlobalSettings &settings)
{
    // The text colour changes for each kind that gets here. The switch then adds the background
    // where the kind has one to show, and a tree view keeps its own.
    setForeColor(control, ColorFromNumber(settings.FocusForeColor));
    const QColor back = ColorFromNumber(settings.FocusBackColor);
    switch (kind) {
    case Kind::TextBox:
        setBackColor(control, kind, back);
        // With the whole text selected, the first key typed replaces it.
        static_cast<QLineEdit *>(control)->selectAll();
        break;
    case Kind::MultiLineBox:
        setBackColor(control, kind, back);
        static_cast<QPlainTextEdit *>(control)->selectAll();
        break;
    case Kind::ComboBox:
        setBackColor(control, kind, back);
        // The choices are in view as soon as the user reaches the box.
        DropDownCombo(*static_cast<QComboBox *>(control));
        break;
    case Kind::RichTextBox: case Kind::SpinBox: case Kind::ListBox: case Kind::ListView: case Kind::Grid:
        setBackColor(control, kind, back);
        break;
    case Kind::DatePicker:
        setCalendarBackColor(control, back);
        break;
    default:
        break;
    }
}

// Puts a fixed look back, black text on the desktop's base colour, and not the Look that StyleForm
// gave the control. Buttons just lose their bold type, and a date picker has its calendar reset.
void loseFocusLook(QWidget *control, Kind kind)
{
    setForeColor(control, QColor(Qt::black));
    switch (kind) {
    case Kind::DatePicker:
        setCalendarBackColor(control, systemWindowBackground());
        break;
    case Kind::CommandButton:
        setBold(control, false);
        break;
    default:
        setBackColor(control, kind, systemWindowBackground());
        break;
    }
}

// Changes the text of three kinds of box. The text is written back just when casing altered it, so
// an unchanged field sends no change signal and keeps its undo history. A combo box must be
// editable, since the text of a plain list belongs to its items.
void applyCasing(QWidget *control, Kind kind, int casing)
{
    if (casing < 1 || casing > 3)
        return;
    if (kind == Kind::TextBox) {
        auto *box = static_cast<QLineEdit *>(control);
        const QString cased = ApplyTextCasing(box->text(), casing);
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
        if (combo->isEditable() && cased != combo->currentText())
            combo->setEditText(cased);
    }
}

// ---- The window's field filter -----------------------------------------------------------

bool casingOnLeave(const QWidget *field)
{
    const QVariant apply = field->property(CasingProperty);
    return !apply.isValid() || apply.toBool();
}

// Focus that goes to a popup or another window and comes back never left the field.
bool isPassingFocusChange(Qt::FocusReason reason)
{
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

// One filter serves all the fields of a window. It is a child of that window and dies with it, and
// it keeps no state of its own: whether a field is highlighted is stored on the field as a
// property, which is why the handlers can be static.
class FieldFilter : public QObject
{
    Q_OBJECT

public:
    explicit FieldFilter(QWidget *form)
        : QObject(form)
    {
        // fieldFilterOf finds the filter again by this name.
        setObjectName(QStringLiteral("tavrinFieldFilter"));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *field = qobject_cast<QWidget *>(watched);
        if (!field)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            // A key press is the one event this filter can keep from the field. Focus events fall
            // through to false, so the field still handles them after its look has changed.
            return keyPress(field, static_cast<QKeyEvent *>(event));
        case QEvent::FocusIn:
            focusIn(field, static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::FocusOut:
            focusOut(field, static_cast<QFocusEvent *>(event)->reason());
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr char HighlightedProperty[] = "tavrinHighlighted";

    static void focusIn(QWidget *field, Qt::FocusReason reason)
    {
        // Back from a message box or a list that dropped open: the field is coloured already
        // and its text must not be selected again.
        if (isPassingFocusChange(reason) && field->property(HighlightedProperty).toBool())
            return;
        // No casing here: the text is cased on leaving the field, not on entering it.
        HighlightFocus(field, true, false);
        field->setProperty(HighlightedProperty, true);
    }

    // A message box takes the focus with an active-window reason, which is ignored here, so the
    // field stays coloured and marked. When the focus returns, focusIn sees the mark and does
    // nothing. A window that opens also gives its first field an active-window reason, but with no
    // mark yet, so that field is highlighted.
    static void focusOut(QWidget *field, Qt::FocusReason reason)
    {
        if (isPassingFocusChange(reason))
            return;
        HighlightFocus(field, false, casingOnLeave(field));
        field->setProperty(HighlightedProperty, false);
    }

    static bool keyPress(QWidget *field, QKeyEvent *event)
    {
        const Kind kind = kindOf(field);
        if (kind == Kind::MultiLineBox) {
            const int limit = field->property(MultiLineLimitProperty).toInt();
            return limit >= 0 && MultiLineEnter(field, *event, limit);
        }
        // Ctrl+Enter, other keys, and Enter in grids, trees, list views and rich text go on to the
        // control untouched.
        if (!movesOnEnter(kind) || !isEnterAsTabKey(*event))
            return false;
        // The field has its Enter first, as it would without us (a line edit reports it, an
        // editable combo takes the item typed), then the focus moves on, unless what the
        // window did on that Enter closed it or put the focus elsewhere. The key stops here,
        // so it never reaches a default button of the window as well.
        const QPointer<QWidget> alive(field);
        // Called on the field directly, because sending the event through the application would
        // bring it back to this filter and loop. The cast is needed because event() is public in
        // QObject but protected in QWidget.
        static_cast<QObject *>(field)->event(event);
        // What the field ran on Enter may have deleted it, hence the QPointer. If the focus has
        // moved already, a second move would skip a field.
        if (alive && field->hasFocus())
            EnterAsTab(field, *event);
        event->accept();
        return true;
    }
};

// Gives the window's filter, making it on first use. Direct children only, so the filter of a
// styled window nested inside is not taken by mistake. Because the same filter comes back each
// time, styling a window again does not handle its keys twice: Qt keeps one entry for a filter
// installed again on the same object.
FieldFilter *fieldFilterOf(QWidget *form)
{
    auto *filter = form->findChild<FieldFilter *>(QStringLiteral("tavrinFieldFilter"), Qt::FindDirectChildrenOnly);
    return filter ? filter : new FieldFilter(form);
}

// ---- Styling -----------------------------------------------------------------------------

struct Look
{
    QColor windowBack;
    QColor gridBack;
    QColor windowFore;
    QString fontName;
    double fontSize = 0;
    bool bold = false;
};

// Empty options take the system's look; the defaults go back into the record, so every
// window reads the same values afterwards.
Look lookFromSettings(GlobalSettings &settings)
{
    // Works on the shared settings by reference, which is how the defaults reach later readers. A
    // size of 0 counts as not set, like an empty text.
    if (settings.GridBackColor.isEmpty())
        settings.GridBackColor = SystemWindowBackground;
    if (settings.WindowBackColor.isEmpty())
        settings.WindowBackColor = SystemButtonFace;
    if (settings.WindowFontName.isEmpty())
        settings.WindowFontName = QStringLiteral("Tahoma");
    if (settings.WindowFontSize == 0)
        settings.WindowFontSize = 8;
    if (settings.WindowFontBold.isEmpty())
        settings.WindowFontBold = QStringLiteral("True");
    if (settings.WindowForeColor.isEmpty())
        settings.WindowForeColor = QStringLiteral("0");
    // Look is filled by position, so these values must stay in the order its fields are declared.
    return {ColorFromNumber(settings.WindowBackColor), ColorFromNumber(settings.GridBackColor),
            ColorFromNumber(settings.WindowForeColor), settings.WindowFontName, settings.WindowFontSize,
            boldFromText(settings.WindowFontBold)};
}

// Such a control keeps its own font and text colour in styleControl; the default window text
// colour is "0", black, and would not show on it.
bool hasBlackBackground(const QWidget *widget)
{
    return widget->palette().color(widget->backgroundRole()) == QColor(Qt::black);
}

void styleGrid(QTableView *grid, const Look &look)
{
    setRoleColor(grid, {QPalette::Base}, look.gridBack);
    FlatBorder(grid);
    // The fixed cells: the window's colour, black text.
    for (QHeaderView *header : {grid->horizontalHeader(), grid->verticalHeader()}) {
        setRoleColor(header, {QPalette::Button, QPalette::Window}, look.windowBack);
        setRoleColor(header, {QPalette::ButtonText}, QColor(Qt::black));
    }
    // 350 twips are 17.5 points. This is a lower bound: rows whose default height is larger keep
    // it.
    const int minimumRow = TwipsToPixels(350);
    QHeaderView *rows = grid->verticalHeader();
    rows->setMinimumSectionSize(minimumRow);
    if (rows->defaultSectionSize() < minimumRow)
        rows->setDefaultSectionSize(minimumRow);
}

// Both ends of the year must be valid before the range is set, and setting it moves a date outside
// the range to the nearest end. The warning is separate: with a year ending 31-Mar-2024, a working
// date of 31-Mar passes and 01-Apr brings up the message and then the options window. This happens
// in the middle of styling, before the controls after the picker have had their turn.
void limitToFinancialYear(QDateTimeEdit *picker, const GlobalSettings &settings)
{
    if (settings.FinYearStart.isValid() && settings.FinYearEnd.isValid()) {
        picker->setDateRange(settings.FinYearStart, settings.FinYearEnd);
        picker->setToolTip(englishDate(settings.FinYearStart) + QStringLiteral(" To ") + englishDate(settings.FinYearEnd));
    }
    if (settings.FinYearEnd.isValid() && settings.WorkingDate.isValid() && settings.FinYearEnd < settings.WorkingDate) {
        ui::MsgBox(QStringLiteral("Current Date is higher than Financial Year Ending Date. Please Change financial "
                                  "years or proceed with End of Year from Accounts menu."),
                   ui::MsgCritical);
        OpenOptionsWindow();
    }
}

void styleDatePicker(QDateTimeEdit *picker, const Look &look, const GlobalSettings &settings)
{
    // Dates read and show as dd-MMM-yyyy with English month names whatever the desktop's
    // language. A picker that shows a time keeps its own format.
    const QDateTimeEdit::Sections timeSections = QDateTimeEdit::HourSection | QDateTimeEdit::MinuteSection
        | QDateTimeEdit::SecondSection | QDateTimeEdit::MSecSection | QDateTimeEdit::AmPmSection;
    if (!(picker->displayedSections() & timeSections)) {
        picker->setLocale(QLocale::c());
        picker->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    }
    FlatBorder(picker);
    setFontLook(picker, look.fontName, look.fontSize, look.bold);
    setRoleColor(picker, {QPalette::Text}, look.windowFore);
    // Matched by name in either case. Pickers with other names are not held to the financial year.
    if (picker->objectName().compare(QLatin1String("DTPVCHDATE"), Qt::CaseInsensitive) == 0)
        limitToFinancialYear(picker, settings);
}

// Sets what is particular to each kind: borders, background roles, Tab handling. Kinds that
// takesRecordFont leaves out but that show text get their font here too.
void styleByKind(QWidget *control, Kind kind, const Look &look, const GlobalSettings &settings)
{
    switch (kind) {
    case Kind::Label:
        // A label with a frame keeps its own fill; a plain one lets the window show through.
        if (static_cast<QLabel *>(control)->frameShape() == QFrame::NoFrame)
            control->setAutoFillBackground(false);
        break;
    case Kind::Frame: case Kind::PictureBox: case Kind::TabControl:
        setRoleColor(control, {QPalette::Window}, look.windowBack);
        // Frames and picture boxes paint the window colour themselves; a tab control gets the
        // colour in its palette but no automatic fill.
        control->setAutoFillBackground(kind != Kind::TabControl);
        break;
    case Kind::TextBox: case Kind::SpinBox:
        FlatBorder(control);
        break;
    case Kind::MultiLineBox:
        FlatBorder(control);
        // A text box never takes a Tab character: Tab moves on.
        static_cast<QPlainTextEdit *>(control)->setTabChangesFocus(true);
        break;
    case Kind::RichTextBox:
        FlatBorder(control);
        static_cast<QTextEdit *>(control)->setTabChangesFocus(true);
        break;
    case Kind::ComboBox:
        // Typing into a combo box chooses among its items; it never adds one.
        static_cast<QComboBox *>(control)->setInsertPolicy(QComboBox::NoInsert);
        // A drop-down list shows the window-background colour as a text box does, the colour
        // it goes back to when it loses the focus.
        if (!static_cast<QComboBox *>(control)->isEditable())
            setRoleColor(control, {QPalette::Button}, systemWindowBackground());
        break;
    case Kind::CheckBox: case Kind::OptionButton:
        setRoleColor(control, {QPalette::Window, QPalette::Button}, look.windowBack);
        break;
    case Kind::CommandButton:
        FlatBorder(control);
        setRoleColor(control, {QPalette::Button}, look.windowBack);
        setFontLook(control, look.fontName, look.fontSize, look.bold);
        break;
    case Kind::Grid:
        styleGrid(static_cast<QTableView *>(control), look);
        break;
    case Kind::DatePicker:
        styleDatePicker(static_cast<QDateTimeEdit *>(control), look, settings);
        break;
    case Kind::TreeView: case Kind::ListView:
        FlatBorder(control);
        // List views are bold whatever the setting says; trees follow the setting.
        setFontLook(control, look.fontName, look.fontSize, kind == Kind::ListView || look.bold);
        setRoleColor(control, {QPalette::Text}, look.windowFore);
        break;
    default:
        break;
    }
}

// The order matters. Bold is cleared first, so a control that gets no font below ends up plain,
// and styleByKind runs before the background test because it may change the very colour
// hasBlackBackground reads.
void styleControl(QWidget *control, Kind kind, const Look &look, const GlobalSettings &settings)
{
    setBold(control, false);
    styleByKind(control, kind, look, settings);
    if (takesRecordFont(kind) && !hasBlackBackground(control)) {
        setFontLook(control, look.fontName, look.fontSize, look.bold);
        setForeColor(control, look.windowFore);
    }
}

// Walks one level at a time and calls itself for the kinds that hold controls. A skipped widget is
// skipped with all its children. The pages of a tab control are reached through its inner stack,
// which counts as a Container and so gets no styling of its own.
void styleChildren(QWidget *parent, FieldFilter *filter, const Look &look, const GlobalSettings &settings)
{
    const QList<QWidget *> children = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // A window of its own (a dialog the window owns) is styled when it loads itself.
        if (child->isWindow())
            continue;
        const Kind kind = kindOf(child);
        if (kind == Kind::Skip)
            continue;
        if (kind != Kind::Container)
            styleControl(child, kind, look, settings);
        // Runs for each field, so an event reaches the shared filter before the field sees it.
        if (isField(kind))
            child->installEventFilter(filter);
        if (holdsControls(kind))
            styleChildren(child, filter, look, settings);
    }
}

// ---- Numeric boxes and combo type-ahead --------------------------------------------------

// The number a text starts with, 0 when it starts with none.
double leadingNumber(const QString &text)
{
    // "12abc" gives 12, "-3.5 kg" gives -3.5, ".5" gives 0.5 and "abc" gives 0. Exponents are not
    // read, so "1e5" gives 1.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+))"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// The typed character of a key press, as a key filter sees it: none for Ctrl and Alt
// shortcuts, navigation keys and control characters (Enter, Escape, Tab ...).
QChar typedCharacter(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = event.text();
    // Backspace has a code below the blank and so gives no character here. ComboTypeAhead
    // therefore tests for that key before it asks for the typed character.
    if (text.size() != 1 || text.at(0) < QLatin1Char(' ') || text.at(0) == QChar(0x7f))
        return {};
    return text.at(0);
}

// Stops a typed character before the box gets it when FilterNumericKey refuses it. Keys that type
// no character, such as arrows, Backspace and Ctrl shortcuts, go through. The filter is a child of
// the box and goes with it.
class NumericFilter : public QObject
{
    Q_OBJECT

public:
    NumericFilter(QLineEdit *box, bool integersOnly)
        : QObject(box)
        , integersOnly(integersOnly)
    {
        setObjectName(QStringLiteral("tavrinNumericFilter"));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (!box || event->type() != QEvent::KeyPress)
            return false;
        const QChar typed = typedCharacter(*static_cast<QKeyEvent *>(event));
        return !typed.isNull() && FilterNumericKey(typed, box, integersOnly).isNull();
    }

    // Public, so InstallNumericFilter can switch the mode of a filter already in place.
    bool integersOnly;
};

// Passes the combo's key presses to ComboTypeAhead and stops those it has used up, so the combo
// does not insert the same character a second time. Belongs to the combo.
class TypeAheadFilter : public QObject
{
    Q_OBJECT

public:
    explicit TypeAheadFilter(QComboBox *combo)
        : QObject(combo)
    {
        setObjectName(QStringLiteral("tavrinTypeAheadFilter"));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *combo = qobject_cast<QComboBox *>(watched);
        return combo && event->type() == QEvent::KeyPress && ComboTypeAhead(combo, *static_cast<QKeyEvent *>(event));
    }
};

// Case is ignored and the first match in list order wins, so with "Smith" before "Smythe" the text
// "sm" gives "Smith". -1 when none begins with the text.
int firstItemBeginningWith(const QComboBox *combo, const QString &text)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// The combo shows the text; its selected item is the one of exactly that text, if any.
void setComboText(QComboBox *combo, const QString &text)
{
    // The index is set before the text, since changing it rewrites the edit text and -1 empties
    // it. The other way round the typed text would be lost. The combo must be editable, because
    // its line edit is used without a test.
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (combo->currentIndex() != index)
        combo->setCurrentIndex(index);
    combo->setEditText(text);
    combo->lineEdit()->end(false);
}

// What Backspace leaves. With "ith" selected in "Smith" the result is "Sm"; with nothing selected
// the last character goes, wherever the caret stands, so "Sm" becomes "S". An empty text stays
// empty.
QString withoutSelection(const QLineEdit *edit)
{
    const QString text = edit->text();
    if (!edit->hasSelectedText())
        return text.left(text.size() - 1);
    return text.left(edit->selectionStart()) + text.mid(edit->selectionStart() + edit->selectedText().size());
}

// ---- Multi-line boxes --------------------------------------------------------------------

QTextDocument *documentOf(QWidget *box)
{
    // Null for any other kind of widget. MultiLineEnter tests for that; RequireField calls this
    // just for the two kinds that have a document.
    if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        return plain->document();
    if (auto *rich = qobject_cast<QTextEdit *>(box))
        return rich->document();
    return nullptr;
}

// The lines the box shows: its paragraphs, each as many lines as it wraps to.
int shownLineCount(const QTextDocument *document)
{
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        // A paragraph not laid out yet has no lines and counts as one. Three paragraphs of which
        // one wraps onto a second line give 4.
        lines += layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
    }
    return lines;
}

void moveCaretToEnd(QWidget *box)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        plain->moveCursor(QTextCursor::End);
    else if (auto *rich = qobject_cast<QTextEdit *>(box))
        rich->moveCursor(QTextCursor::End);
}

// Keys that must not count as typing in a full multi-line box. Otherwise pressing Shift on the way
// to Shift+Tab would already send the focus forward.
bool isModifierOrTabKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

// ---- Trees -------------------------------------------------------------------------------

bool isChecked(const QTreeWidgetItem *node)
{
    return node->checkState(0) == Qt::Checked;
}

void setChecked(QTreeWidgetItem *node, bool checked)
{
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// Marks all descendants but not the node itself. The tree sends itemChanged for each mark that
// changes, so a handler that calls this must expect to be entered again.
void setSubtreeCheck(QTreeWidgetItem *node, Qt::CheckState state)
{
    for (int i = 0; i < node->childCount(); ++i) {
        node->child(i)->setCheckState(0, state);
        setSubtreeCheck(node->child(i), state);
    }
}

QString keyBefore(const QString &key, const QString &separator)
{
    // The search starts at the second character to step over a leading separator: with "," the key
    // ",12,7" gives ",12" and "12,7" gives "12". A key with no later separator comes back whole.
    const int at = separator.isEmpty() ? -1 : key.indexOf(separator, 1);
    return at < 0 ? key : key.left(at);
}

} // namespace

// ---- Colours -----------------------------------------------------------------------------

QColor ColorFromNumber(const QString &number)
{
    // Reads a colour stored as a decimal number with red in the low byte: "255" is red and
    // "16711680" is blue. A whole number written as a real, such as "255.0", is read as well. Text
    // that is no number, or a value beyond 32 bits, gives an invalid QColor, which setRoleColor
    // ignores.
    bool ok = false;
    qint64 value = number.trimmed().toLongLong(&ok);
    if (!ok) {
        const double real = number.trimmed().toDouble(&ok);
        if (!ok)
            return {};
        value = qint64(real);
    }
    // A negative number is a 32-bit value stored signed: -2147483643 plus 2^32 is 0x80000005. What
    // is still negative afterwards was out of range.
    if (value < 0)
        value += Q_INT64_C(0x100000000);
    if (value < 0 || value > Q_INT64_C(0xFFFFFFFF))
        return {};
    // With the high bit set, the low byte is a system colour index and not an amount of red.
    if (value & Q_INT64_C(0x80000000))
        return systemColor(int(value & 0xFF));
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// ---- Styling a window --------------------------------------------------------------------

void StyleForm(QWidget *window)
{
    if (!window)
        return;
    // Dates are formatted and read as dd-MMM-yyyy by the program itself, whatever the
    // desktop's short-date format says, so there is nothing of the desktop to check here.
    GlobalSettings &settings = globalSettings();
    // Read before any control is touched, so the whole window is styled from one set of values,
    // with the defaults already filled in.
    const Look look = lookFromSettings(settings);
    window->setProperty(StyledFormProperty, true);
    setRoleColor(window, {QPalette::Window}, look.windowBack);
    // Without this, a widget placed inside another window would not paint its own background.
    window->setAutoFillBackground(true);
    styleChildren(window, fieldFilterOf(window), look, settings);
}

// Styles a single control, for instance one added after StyleForm has run, since that walk reaches
// just the children present at the time. Children of the control are not visited, and it joins the
// filter of the window passed in.
void StyleField(QWidget *window, QWidget *field)
{
    if (!window || !field)
        return;
    const Kind kind = kindOf(field);
    if (kind == Kind::Skip || kind == Kind::Container)
        return;
    GlobalSettings &settings = globalSettings();
    styleControl(field, kind, lookFromSettings(settings), settings);
    if (isField(kind))
        field->installEventFilter(fieldFilterOf(window));
}

// The mark is read when the field loses the focus, so a change takes effect at the next leave.
void SetCasingOnLeave(QWidget *field, bool apply)
{
    if (field)
        field->setProperty(CasingProperty, apply);
}

QLineEdit *PasswordBox(QWidget *parent, const char *name)
{
    auto *box = Named(new QLineEdit(parent), name);
    // Hides the characters on screen; text() still gives what was typed.
    box->setEchoMode(QLineEdit::Password);
    SetCasingOnLeave(box, false);
    return box;
}

QPushButton *NamedButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = Named(new QPushButton(caption, parent), name);
    button->setAutoDefault(false);
    return button;
}

void AddFormRow(QFormLayout *form, const QString &caption, QWidget *control)
{
    auto *label = new QLabel(caption);
    // A caption such as "&Name" then sends Alt+N to the control.
    label->setBuddy(control);
    form->addRow(label, control);
}

void SetMultiLineLimit(QWidget *box, int limit)
{
    if (box)
        box->setProperty(MultiLineLimitProperty, limit);
}

// ---- Moving between fields ---------------------------------------------------------------

void SendTab(QWidget *from, bool backwards)
{
    // The Tab and Backtab reasons matter: the field filter treats popup and window reasons as no
    // real change, and would not colour the next field if it were marked already. With no other
    // field to go to, the focus stays.
    if (!from)
        return;
    if (QWidget *next = nextField(from, backwards))
        next->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

// Enter goes forward and Shift+Enter goes back. False means the key was not for this and the
// caller should pass it on.
bool EnterAsTab(QWidget *field, const QKeyEvent &event)
{
    if (!isEnterAsTabKey(event))
        return false;
    SendTab(field, shiftState(event) == Qt::ShiftModifier);
    return true;
}

void HighlightFocus(QWidget *control, bool gotFocus, bool applyCasingFlag)
{
    if (!control)
        return;
    const Kind kind = kindOf(control);
    // These two keep their colours both on gaining and on losing the focus, and have no text to
    // case.
    if (kind == Kind::CheckBox || kind == Kind::OptionButton)
        return;
    // Read anew at each focus change, so changed options show at the next move without styling the
    // window again.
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
    case 1:
        return text.toLower();
    case 2:
        return text.toUpper();
    case 3: {
        // A word starts after a blank, a tab, a line break or a form feed.
        QString cased = text.toLower();
        bool wordStart = true;
        for (QChar &c : cased) {
            if (wordStart)
                c = c.toUpper();
            // Other marks do not start a word: "JOHN o'neil-smith" becomes "John O'neil-smith".
            // The text is put in lower case first, so capitals inside a word are lost.
            wordStart = c == QLatin1Char(' ') || (c >= QChar(9) && c <= QChar(13)) || c.isNull();
        }
        return cased;
    }
    default:
        return text;
    }
}

// ---- Key filters -------------------------------------------------------------------------

QChar FilterNumericKey(QChar key, QLineEdit *box, bool integersOnly)
{
    // Gives the key back when it may be typed and a null character when it is refused. The box may
    // be null; then the rules for sign and point see an empty text.
    const QString text = box ? box->text() : QString();
    if (isAsciiLetter(key)) {
        // A letter is refused in any case, but in a box that is empty or starts with zero it also
        // puts in 1. So a letter turns "0" into "1" and leaves "25" as it is.
        if (box && (text.isEmpty() || leadingNumber(text) == 0))
            box->setText(QStringLiteral("1"));
        return {};
    }
    // Digits and backspace pass. One minus sign and, unless integersOnly, one point are allowed,
    // judged by the whole text and not by where the caret stands.
    const bool kept = (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
        || (key == QLatin1Char('-') && !text.contains(QLatin1Char('-')))
        || (key == QLatin1Char('.') && !integersOnly && !text.contains(QLatin1Char('.')))
        || key == QLatin1Char('\b');
    return kept ? key : QChar();
}

void InstallNumericFilter(QLineEdit *box, bool integersOnly)
{
    if (!box)
        return;
    // A second call changes the mode of the filter in place. Two filters with different rules on
    // one box would each refuse keys.
    if (auto *filter = box->findChild<NumericFilter *>(QStringLiteral("tavrinNumericFilter"), Qt::FindDirectChildrenOnly)) {
        filter->integersOnly = integersOnly;
        return;
    }
    box->installEventFilter(new NumericFilter(box, integersOnly));
}

// True tells the caller to stop the key here, false lets the box handle it. The box must be a
// plain or rich text editor; anything else gives false.
bool MultiLineEnter(QWidget *box, const QKeyEvent &event, int lineLimit)
{
    QTextDocument *document = documentOf(box);
    if (!document || isModifierOrTabKey(event.key()))
        return false;
    const int limit = lineLimit == 0 ? 3 : lineLimit;
    const bool enter = isEnterKey(event.key());
    // A box that already shows too many lines lets the user type nothing more into it.
    if (shownLineCount(document) > limit) {
        SendTab(box);
        return enter;
    }
    if (!enter)
        return false;
    if (shiftState(event) == Qt::ShiftModifier) {
        // Back to the previous field, without leaving a line break behind in this one.
        SendTab(box, true);
        return true;
    }
    // Ctrl+Enter and the like are left to the box.
    if (shiftState(event) != Qt::NoModifier)
        return false;
    const QString text = document->toPlainText();
    if (text.count(QLatin1Char('\n')) >= limit) {
        SendTab(box);
        return true;
    }
    // Done before the key is let through, so the line break the box then adds goes to the end of
    // the text and does not split the line the caret was in.
    moveCaretToEnd(box);
    if (text.trimmed().isEmpty()) {
        // Blanks alone are not worth keeping, so the box is left truly empty.
        document->setPlainText(QString());
        SendTab(box);
        return true;
    }
    // The first Enter in a one-line text goes to the box: "one" becomes "one" and an empty second
    // line. A second Enter finds that empty last line below and moves on, and the line break stays
    // in the text.
    if (!text.contains(QLatin1Char('\n')))
        return false;
    // Enter on an empty last line (pressed twice) moves on.
    if (text.endsWith(QLatin1Char('\n'))) {
        SendTab(box);
        return true;
    }
    return false;
}

// True means the key is used up. The text before the selection is what the user typed and the
// selected rest is the completion, so each new character replaces that rest and the search starts
// over.
bool ComboTypeAhead(QComboBox *combo, const QKeyEvent &event)
{
    if (!combo || !combo->isEditable() || !combo->lineEdit())
        return false;
    QLineEdit *edit = combo->lineEdit();
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (isEnterKey(event.key())) {
        // Drops the selection of the completed part and accepts the item. The key is still passed
        // on, so that the window's filter can move to the next field.
        edit->end(false);
        return false;
    }
    if (event.key() == Qt::Key_Backspace) {
        // Removes the completion without searching again; a new search would at once put back what
        // was just deleted.
        setComboText(combo, withoutSelection(edit));
        return true;
    }
    const QChar key = typedCharacter(event);
    if (key.isNull())
        return false;
    // With "S" typed and "mith" selected, the key m gives "Sm". With nothing selected the
    // character goes to the end of the text.
    const QString typed = (edit->hasSelectedText() ? edit->text().left(edit->selectionStart()) : edit->text()) + key;
    DropDownCombo(*combo);
    const int found = firstItemBeginningWith(combo, typed);
    if (found < 0) {
        // No item begins with this text, so none can equal it: the box keeps what was typed with
        // no item chosen, and RequireField will treat it as empty.
        setComboText(combo, typed);
        HighlightChosenItem(*combo);
        return true;
    }
    combo->setCurrentIndex(found);
    HighlightChosenItem(*combo);
    const QString item = combo->itemText(found);
    // The item's own spelling replaces the typed letters: "sm" shows "Smith", with the last three
    // characters selected.
    edit->setText(item);
    // Selected from the end back to the typed part, so the caret stands after what was typed.
    edit->setSelection(int(item.size()), -int(item.size() - typed.size()));
    return true;
}

void InstallComboTypeAhead(QComboBox *combo)
{
    // A second call does nothing, so a character is never handled twice.
    if (!combo || combo->findChild<TypeAheadFilter *>(QStringLiteral("tavrinTypeAheadFilter"), Qt::FindDirectChildrenOnly))
        return;
    // Our own completion replaces Qt's, and typing never adds an item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // A completer needs a line edit, which just an editable combo has. Make the combo editable
    // before this call, or Qt's own completer stays in use.
    if (combo->isEditable())
        combo->setCompleter(nullptr);
    combo->installEventFilter(new TypeAheadFilter(combo));
}

// ---- Lists and required fields -----------------------------------------------------------

bool SelectByItemData(QComboBox *combo, qint64 id)
{
    if (!combo)
        return false;
    for (int i = 0; i < combo->count(); ++i) {
        bool ok = false;
        const qint64 data = combo->itemData(i).toLongLong(&ok);
        // The sign is ignored, so item data -7 is found by id 7. The ok test keeps items without a
        // number from matching id 0.
        if (ok && qAbs(data) == qAbs(id)) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// True just for a text, multi-line, rich text or combo box that is filled. Null and other kinds
// give false without a message, so the caller should pass no control that can't be checked.
bool RequireField(QWidget *control)
{
    if (!control)
        return false;
    // Drops the three-letter prefix: "txtCity" asks for "City". The object name is thus text the
    // user sees.
    const QString name = control->objectName().mid(3);
    const Kind kind = kindOf(control);
    bool empty = false;
    QString message = QStringLiteral("Please enter ") + name;
    if (kind == Kind::TextBox) {
        empty = static_cast<QLineEdit *>(control)->text().trimmed().isEmpty();
        message += QLatin1Char('.');
    } else if (kind == Kind::MultiLineBox || kind == Kind::RichTextBox) {
        empty = documentOf(control)->toPlainText().trimmed().isEmpty();
        message += QLatin1Char('.');
    } else if (kind == Kind::ComboBox) {
        // An item must be chosen; typed text that matches none does not count.
        empty = static_cast<QComboBox *>(control)->currentIndex() < 0;
    } else {
        return false;
    }
    if (!empty)
        return true;
    ui::MsgBox(message, ui::MsgInformation);
    control->setFocus();
    return false;
}

QString ColumnSortKind(const QString &fieldName, QMetaType::Type fieldType)
{
    switch (fieldType) {
    case QMetaType::QString:
        // Dates kept as text are known by the field's name: "VchDate" sorts as a date and
        // "Remarks" as text.
        return fieldName.contains(QLatin1String("DATE"), Qt::CaseInsensitive) ? QStringLiteral("Date")
                                                                               : QStringLiteral("Text");
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return QStringLiteral("Date");
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("Float");
    default:
        return QStringLiteral("Numeric");
    }
}

QString ColumnSortKind(const db::Recordset &recordset, int field)
{
    // The range is tested before at(), which needs a valid index. The empty result tells the
    // caller there is no sort kind.
    if (field < 0 || field >= recordset.fieldCount()) {
        ui::MsgBox(QStringLiteral("The list has no column %1.").arg(field), ui::MsgExclamation);
        return {};
    }
    return ColumnSortKind(recordset.fieldNames().at(field), recordset.fieldType(field));
}

// ---- Windows -----------------------------------------------------------------------------

void SetTopMost(QWidget *window, bool topMost)
{
    // Nothing happens when the flag is already right, which spares the window from being hidden
    // and shown again.
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topMost)
        return;
    // Changing a window's flags hides it; it comes back where it was.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    if (visible)
        window->show();
}

void FlatBorder(QWidget *control)
{
    // Line edits, combo and spin boxes and buttons draw their own frame, a flat line in the
    // styles we run with; the framed controls get a plain one-pixel box.
    if (auto *frame = qobject_cast<QFrame *>(control)) {
        frame->setFrameShape(QFrame::Box);
        frame->setFrameShadow(QFrame::Plain);
        frame->setLineWidth(1);
    }
}

// ---- Trees with check boxes --------------------------------------------------------------

QString NodeKey(const QTreeWidgetItem *node)
{
    return node ? node->data(0, NodeKeyRole).toString() : QString();
}

void SetNodeKey(QTreeWidgetItem *node, const QString &key)
{
    if (node)
        node->setData(0, NodeKeyRole, key);
}

// Copies the node's mark down to all levels below. A partly checked node counts as unchecked and
// clears its descendants.
void CheckChildNodes(QTreeWidgetItem *node)
{
    if (node)
        setSubtreeCheck(node, isChecked(node) ? Qt::Checked : Qt::Unchecked);
}

void ExpandAllNodes(QTreeWidget *tree, bool showFirst)
{
    if (!tree)
        return;
    tree->expandAll();
    // Brings the top of the tree back into view after expanding.
    if (showFirst && tree->topLevelItemCount() > 0)
        tree->scrollToItem(tree->topLevelItem(0));
}

// Tells whether the whole subtree is checked, and on the way corrects the marks of children that
// have children of their own. Such a child is unchecked when its subtree is not complete, and
// checked when it is complete and setParents is true. The nested call passes true, so setParents
// as given governs just the direct children. A node without children gives false.
bool AllChildrenChecked(QTreeWidgetItem *node, bool setParents)
{
    if (!node || node->childCount() == 0)
        return false;
    bool all = true;
    bool byOwnMarks = false;
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        // From the first child without children on, each child counts by its own mark.
        if (byOwnMarks || child->childCount() == 0) {
            byOwnMarks = true;
            all = all && isChecked(child);
            continue;
        }
        // Called for each branch even after all has become false, since the call also sets the
        // marks inside that branch. Leaving the loop early would keep stale marks.
        const bool subtree = AllChildrenChecked(child, true);
        if (!subtree)
            setChecked(child, false);
        else if (setParents)
            setChecked(child, true);
        all = all && subtree;
    }
    return all;
}

// Climbs from the node to its top-level ancestor and brings each parent's mark in line with its
// children, the lowest first, since a parent's mark may count in the one above. Call it after a
// node's mark has changed. Gives the top-level node.
QTreeWidgetItem *SyncParentNodeCheck(QTreeWidgetItem *node, bool setParents)
{
    if (!node)
        return nullptr;
    while (node->parent()) {
        node = node->parent();
        if (!AllChildrenChecked(node, setParents))
            setChecked(node, false);
        else if (setParents)
            setChecked(node, true);
    }
    // The top-level node is checked when all below it is, even if setParents is false. This also
    // covers a node that is itself at the top, for which the loop does not run.
    if (!isChecked(node) && node->childCount() > 0 && AllChildrenChecked(node, setParents))
        setChecked(node, true);
    return node;
}

// Adds marks and removes none, so clear the tree first if old marks must not stay.
void CheckNodesInList(QTreeWidget *tree, const QString &list)
{
    if (!tree)
        return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QString key = NodeKey(*it);
        // The search skips a leading comma. For the key ",12,7" the part looked up is ",12,",
        // found in ",5,12," but not in ",5,123,"; the commas on both sides keep 12 from matching
        // 123. A node whose key has no such comma is checked whatever the list holds.
        const int comma = key.indexOf(QLatin1Char(','), 1);
        if (comma < 0 || list.contains(key.left(comma + 1)))
            setChecked(*it, true);
    }
}

QString CheckedNodeList(QTreeWidget *tree, int firstIndex, bool byIndex, bool byKey, bool byText,
                        const QString &separator, bool parentsToo, bool keyPart)
{
    if (!tree)
        return {};
    // Each entry is followed by the separator. With key parts and ",", the keys ",12,7" and
    // ",15,2" build ",12,,15,", which is reduced to ",12,15,", a form CheckNodesInList can look up
    // again.
    QString list;
    int index = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // Counts each node from 1 in the order the tree shows them, parents before children,
        // checked or not. The number is thus a position in the whole tree and changes when nodes
        // are added above it.
        ++index;
        const QTreeWidgetItem *node = *it;
        // A checked parent is left out unless parentsToo is set, so that by default the list names
        // just the leaves.
        if (index < firstIndex || !isChecked(node) || (node->childCount() > 0 && !parentsToo))
            continue;
        // When several of the flags are set, index goes before key and key before text; with none
        // set the list stays empty.
        if (byIndex)
            list += QString::number(index);
        else if (byKey)
            list += keyPart ? keyBefore(NodeKey(node), separator) : NodeKey(node);
        else if (byText)
            list += node->text(0).trimmed();
        else
            continue;
        list += separator;
    }
    // Key parts keep their leading separator (",12"), so joining them doubles it.
    if (!separator.isEmpty())
        list.replace(separator + separator, separator);
    return list;
}

} // namespace tavrin::shell

#include "FormHelpers.moc"
