#include "FormStyle.h"

#include "ControlKinds.h"
#include "FieldFocus.h"
#include "KeyFilters.h"
#include "ScreenHelpers.h"
#include "WindowFrames.h"

#include "shell/AppContext.h"
#include "shell/Registry.h"

#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>

#include <array>

namespace tavrin::shell {

using namespace forms;

namespace {

// System colour numbers as the options store them: the high bit and the system colour's index.
const QString SystemWindowBackground = QString::number(qint32(0x80000005));
const QString SystemButtonFace = QString::number(qint32(0x8000000F));

// ---- Colours and fonts -------------------------------------------------------------------

QColor systemColor(int index)
{
    // The system colours by their index, on the nearest role of the desktop's palette.
    static const std::array<QPalette::ColorRole, 25> roles = {
        QPalette::Button,
        QPalette::Dark,
        QPalette::Highlight,
        QPalette::Mid,
        QPalette::Window,
        QPalette::Base,
        QPalette::Shadow,
        QPalette::WindowText,
        QPalette::Text,
        QPalette::HighlightedText,
        QPalette::Window,
        QPalette::Window,
        QPalette::Dark,
        QPalette::Highlight,
        QPalette::HighlightedText,
        QPalette::Button,
        QPalette::Dark,
        QPalette::PlaceholderText,
        QPalette::ButtonText,
        QPalette::Text,
        QPalette::Light,
        QPalette::Shadow,
        QPalette::Midlight,
        QPalette::ToolTipText,
        QPalette::ToolTipBase,
    };
    const QPalette palette = QGuiApplication::palette();
    return palette.color(index >= 0 && index < int(roles.size()) ? roles[size_t(index)] : QPalette::Window);
}

// The bold property reads "1" and "True" as bold, as the options store it.
bool boldFromText(const QString &text)
{
    const QString value = text.trimmed();
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && number != 0;
}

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

bool holdsControls(Kind kind)
{
    return kind == Kind::Container || kind == Kind::Frame || kind == Kind::PictureBox || kind == Kind::TabControl;
}

// Trees, list views, grids and rich text keep Enter for themselves.
bool movesOnEnter(Kind kind)
{
    switch (kind) {
    case Kind::TextBox:
    case Kind::SpinBox:
    case Kind::DatePicker:
    case Kind::ComboBox:
    case Kind::ListBox:
    case Kind::CheckBox:
    case Kind::OptionButton: return true;
    default: return false;
    }
}

bool takesRecordFont(Kind kind)
{
    switch (kind) {
    case Kind::Label:
    case Kind::TextBox:
    case Kind::MultiLineBox:
    case Kind::RichTextBox:
    case Kind::SpinBox:
    case Kind::ListBox:
    case Kind::ComboBox:
    case Kind::Grid:
    case Kind::CheckBox:
    case Kind::OptionButton:
    case Kind::Frame:
    case Kind::TabControl: return true;
    default: return false;
    }
}

QString englishDate(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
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

class FieldFilter : public QObject
{
    Q_OBJECT

public:
    explicit FieldFilter(QWidget *form) : QObject(form) { setObjectName(QStringLiteral("tavrinFieldFilter")); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (auto *button = qobject_cast<QPushButton *>(watched))
            return event->type() == QEvent::KeyPress && pressedByEnter(button, static_cast<QKeyEvent *>(event));
        auto *field = qobject_cast<QWidget *>(watched);
        if (!field)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: return keyPress(field, static_cast<QKeyEvent *>(event));
        case QEvent::FocusIn: focusIn(field, static_cast<QFocusEvent *>(event)->reason()); break;
        case QEvent::FocusOut: focusOut(field, static_cast<QFocusEvent *>(event)->reason()); break;
        default: break;
        }
        return false;
    }

private:
    static constexpr char HighlightedProperty[] = "tavrinHighlighted";

    // Enter presses the button that has the focus, as Space does: the keyboard goes Enter,
    // Enter through a window, from the last box to its button.
    static bool pressedByEnter(QPushButton *button, QKeyEvent *event)
    {
        if (!isEnterKey(event->key()) || shiftState(*event) != Qt::NoModifier)
            return false;
        event->accept();
        button->click();
        return true;
    }

    static void focusIn(QWidget *field, Qt::FocusReason reason)
    {
        // Back from a message box or a list that dropped open: the field is coloured already
        // and its text must not be selected again.
        if (isPassingFocusChange(reason) && field->property(HighlightedProperty).toBool())
            return;
        HighlightFocus(field, true, false);
        field->setProperty(HighlightedProperty, true);
    }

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
        if (!movesOnEnter(kind) || !isEnterAsTabKey(*event))
            return false;
        // The field has its Enter first, as it would without us (a line edit reports it, an
        // editable combo takes the item typed), then the focus moves on, unless what the
        // window did on that Enter closed it or put the focus elsewhere. The key stops here,
        // so it never reaches a default button of the window as well.
        const QPointer<QWidget> alive(field);
        static_cast<QObject *>(field)->event(event);
        if (alive && field->hasFocus())
            EnterAsTab(field, *event);
        event->accept();
        return true;
    }
};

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
    return {ColorFromNumber(settings.WindowBackColor),
            ColorFromNumber(settings.GridBackColor),
            ColorFromNumber(settings.WindowForeColor),
            settings.WindowFontName,
            settings.WindowFontSize,
            boldFromText(settings.WindowFontBold)};
}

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
    const int minimumRow = TwipsToPixels(350);
    QHeaderView *rows = grid->verticalHeader();
    rows->setMinimumSectionSize(minimumRow);
    if (rows->defaultSectionSize() < minimumRow)
        rows->setDefaultSectionSize(minimumRow);
}

void limitToFinancialYear(QDateTimeEdit *picker, const GlobalSettings &settings)
{
    if (settings.FinYearStart.isValid() && settings.FinYearEnd.isValid()) {
        picker->setDateRange(settings.FinYearStart, settings.FinYearEnd);
        picker->setToolTip(englishDate(settings.FinYearStart) + QStringLiteral(" To ")
                           + englishDate(settings.FinYearEnd));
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
    if (picker->objectName().compare(QLatin1String("DTPVCHDATE"), Qt::CaseInsensitive) == 0)
        limitToFinancialYear(picker, settings);
}

void styleByKind(QWidget *control, Kind kind, const Look &look, const GlobalSettings &settings)
{
    switch (kind) {
    case Kind::Label:
        if (static_cast<QLabel *>(control)->frameShape() == QFrame::NoFrame)
            control->setAutoFillBackground(false);
        break;
    case Kind::Frame:
    case Kind::PictureBox:
    case Kind::TabControl:
        setRoleColor(control, {QPalette::Window}, look.windowBack);
        control->setAutoFillBackground(kind != Kind::TabControl);
        break;
    case Kind::TextBox:
    case Kind::SpinBox: FlatBorder(control); break;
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
    case Kind::CheckBox:
    case Kind::OptionButton: setRoleColor(control, {QPalette::Window, QPalette::Button}, look.windowBack); break;
    case Kind::CommandButton:
        FlatBorder(control);
        setRoleColor(control, {QPalette::Button}, look.windowBack);
        setFontLook(control, look.fontName, look.fontSize, look.bold);
        break;
    case Kind::Grid: styleGrid(static_cast<QTableView *>(control), look); break;
    case Kind::DatePicker: styleDatePicker(static_cast<QDateTimeEdit *>(control), look, settings); break;
    case Kind::TreeView:
    case Kind::ListView:
        FlatBorder(control);
        setFontLook(control, look.fontName, look.fontSize, kind == Kind::ListView || look.bold);
        setRoleColor(control, {QPalette::Text}, look.windowFore);
        break;
    default: break;
    }
}

void styleControl(QWidget *control, Kind kind, const Look &look, const GlobalSettings &settings)
{
    setBold(control, false);
    styleByKind(control, kind, look, settings);
    if (takesRecordFont(kind) && !hasBlackBackground(control)) {
        setFontLook(control, look.fontName, look.fontSize, look.bold);
        setForeColor(control, look.windowFore);
    }
}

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
        if (isField(kind) || kind == Kind::CommandButton)
            child->installEventFilter(filter);
        if (holdsControls(kind))
            styleChildren(child, filter, look, settings);
    }
}

} // namespace

// ---- Colours -----------------------------------------------------------------------------

QColor ColorFromNumber(const QString &number)
{
    bool ok = false;
    qint64 value = number.trimmed().toLongLong(&ok);
    if (!ok) {
        const double real = number.trimmed().toDouble(&ok);
        if (!ok)
            return {};
        value = qint64(real);
    }
    if (value < 0)
        value += Q_INT64_C(0x100000000);
    if (value < 0 || value > Q_INT64_C(0xFFFFFFFF))
        return {};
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
    const Look look = lookFromSettings(settings);
    window->setProperty(StyledFormProperty, true);
    setRoleColor(window, {QPalette::Window}, look.windowBack);
    window->setAutoFillBackground(true);
    styleChildren(window, fieldFilterOf(window), look, settings);
}

void StyleField(QWidget *window, QWidget *field)
{
    if (!window || !field)
        return;
    const Kind kind = kindOf(field);
    if (kind == Kind::Skip || kind == Kind::Container)
        return;
    GlobalSettings &settings = globalSettings();
    styleControl(field, kind, lookFromSettings(settings), settings);
    if (isField(kind) || kind == Kind::CommandButton)
        field->installEventFilter(fieldFilterOf(window));
}

void SetCasingOnLeave(QWidget *field, bool apply)
{
    if (field)
        field->setProperty(CasingProperty, apply);
}

void SetMultiLineLimit(QWidget *box, int limit)
{
    if (box)
        box->setProperty(MultiLineLimitProperty, limit);
}

} // namespace tavrin::shell

#include "FormStyle.moc"
