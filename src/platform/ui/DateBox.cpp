#include "DateBox.h"

#include "Messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <utility>

namespace tavrin::ui {

namespace {

const QString ShownFormat = QStringLiteral("dd-MMM-yyyy");

// The month a typed name stands for: its English name or the first three letters of it
// ("Sept" too), without regard to case; 0 for none.
int monthOfName(const QString &name)
{
    static const char *const names[] = {"january", "february", "march",     "april",   "may",      "june",
                                        "july",    "august",   "september", "october", "november", "december"};
    const QString lower = name.toLower();
    if (lower == QLatin1String("sept"))
        return 9;
    for (int month = 1; month <= 12; ++month) {
        const QLatin1String full(names[month - 1]);
        if (lower == full || (lower.size() == 3 && full.startsWith(lower)))
            return month;
    }
    return 0;
}

// The box takes its own Enter, Tab and leaving before any other filter of the window does
// (the window's Enter-as-Tab, a grid's floating editor helper), so that they all see the date
// the clerk typed, and a refused date keeps the clerk in the box.
class DateBoxKeys : public QObject
{
public:
    explicit DateBoxKeys(DateBox *box) : QObject(box), m_box(box) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box)
            return false;
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
            const bool leaving = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (leaving && modifiers == Qt::NoModifier && !m_box->commitTyped()) {
                key->accept();
                return true;
            }
            return false;
        }
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // The calendar opening, or a message box over the window, is not leaving the box.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                m_box->commitTyped();
        }
        return false;
    }

private:
    DateBox *m_box;
};

bool isFunctionKey(int key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

} // namespace

DateBox::DateBox(QWidget *parent) : QDateEdit(parent)
{
    init();
}

DateBox::DateBox(const QDate &date, QWidget *parent) : QDateEdit(date, parent)
{
    init();
}

void DateBox::init()
{
    setLocale(QLocale::c());
    setDisplayFormat(ShownFormat);
    setCalendarPopup(true);
    // Nothing typed is read before the clerk is through with it.
    setKeyboardTracking(false);
    m_keys = new DateBoxKeys(this);
    installEventFilter(m_keys);
}

QString DateBox::dateText(const QDate &date)
{
    return QLocale::c().toString(date, ShownFormat);
}

QDate DateBox::readDate(const QString &text, bool monthOnly)
{
    const QString typed = text.trimmed();
    if (monthOnly) {
        // A month is read as the first day of it.
        return readDate(QStringLiteral("1-") + typed, false);
    }
    // Day, month and year by numbers with a separator between them, or eight digits in a row.
    static const QRegularExpression numbers(
        QStringLiteral(R"(^(\d{1,2})\s*[-/. ]\s*(\d{1,2})\s*[-/. ]\s*(\d{4})$)"));
    static const QRegularExpression packed(QStringLiteral(R"(^(\d{2})(\d{2})(\d{4})$)"));
    // The month by its name, with or without separators.
    static const QRegularExpression named(
        QStringLiteral(R"(^(\d{1,2})\s*[-/. ]?\s*([A-Za-z]{3,9})\.?\s*[-/. ,]?\s*(\d{4})$)"));
    int day = 0;
    int month = 0;
    int year = 0;
    if (QRegularExpressionMatch m = numbers.match(typed); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
    } else if (m = packed.match(typed); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
    } else if (m = named.match(typed); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = monthOfName(m.captured(2));
        year = m.captured(3).toInt();
    } else {
        return {};
    }
    // A day the month does not have makes no date: it is never moved to another day.
    return QDate(year, month, day);
}

bool DateBox::monthOnly() const
{
    return !(displayedSections() & QDateTimeEdit::DaySection);
}

QString DateBox::shownText() const
{
    if (!specialValueText().isEmpty() && date() == minimumDate())
        return specialValueText();
    return textFromDateTime(dateTime());
}

bool DateBox::isTyping() const
{
    return lineEdit()->text() != shownText();
}

// The box shows the date it holds again, whole and selected for the clerk to type over.
void DateBox::showHeldDate()
{
    setDate(date());
    if (lineEdit()->text() != shownText()) {
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(shownText());
    }
    if (hasFocus())
        lineEdit()->selectAll();
}

bool DateBox::commitTyped()
{
    if (m_committing || !isTyping())
        return true;
    const QScopedValueRollback<bool> busy(m_committing, true);
    const QString typed = lineEdit()->text().trimmed();
    if (typed.isEmpty()) {
        // An emptied box that can show no date holds none; any other keeps its date.
        if (!specialValueText().isEmpty())
            setDate(minimumDate());
        showHeldDate();
        return true;
    }
    const QDate typedDate = readDate(typed, monthOnly());
    if (!typedDate.isValid()) {
        // The box has its date back before the message shows, so nothing that happens while
        // the message is up reads the refused text.
        showHeldDate();
        MsgBox(monthOnly() ? QStringLiteral("%1 is not a month. Type the month and the year, as 03-2027 or Mar-2027.")
                                 .arg(typed)
                           : QStringLiteral("%1 is not a date. Type the day, the month and the year, as 31-03-2027 "
                                            "or 31-Mar-2027.")
                                 .arg(typed),
               MsgExclamation);
        return false;
    }
    if (typedDate < minimumDate() || typedDate > maximumDate()) {
        showHeldDate();
        MsgBox(QStringLiteral("The date must be from %1 to %2.").arg(dateText(minimumDate()), dateText(maximumDate())),
               MsgExclamation);
        return false;
    }
    setDate(typedDate);
    showHeldDate();
    return true;
}

bool DateBox::event(QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return QDateEdit::event(event);
    // A window's shortcut (F5 to save, Alt with a letter) acts on the date the clerk typed:
    // the text is read first, and a refused one keeps the key from the window.
    auto *key = static_cast<QKeyEvent *>(event);
    const bool result = QDateEdit::event(event);
    const bool windowKey = isFunctionKey(key->key()) || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!event->isAccepted() && windowKey && isTyping() && !commitTyped()) {
        m_refusedKey = key->key();
        event->accept();
    }
    return result;
}

void DateBox::forwardToText(QKeyEvent *event)
{
    event->accept();
    static_cast<QObject *>(lineEdit())->event(event);
}

void DateBox::openCalendar()
{
    // The calendar opens as a click on the box's arrow opens it.
    const QPoint arrow(width() - 4, height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QDateEdit::mousePressEvent(&press);
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == std::exchange(m_refusedKey, 0)) {
        event->accept();
        return;
    }
    if ((key == Qt::Key_F4 && modifiers == Qt::NoModifier)
        || ((key == Qt::Key_Down || key == Qt::Key_Up) && modifiers == Qt::AltModifier)) {
        if (!isReadOnly() && commitTyped())
            openCalendar();
        event->accept();
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!commitTyped()) {
            event->accept();
            return;
        }
        lineEdit()->selectAll();
        Q_EMIT editingFinished();
        // As any box, the Enter goes on to the window.
        event->ignore();
        return;
    case Qt::Key_Escape:
        if (isTyping()) {
            showHeldDate();
            event->accept();
            return;
        }
        event->ignore();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (modifiers != Qt::NoModifier)
            break;
        event->accept();
        if (isReadOnly() || !commitTyped())
            return;
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
        } else {
            const QDate moved = date().addMonths(key == Qt::Key_PageUp ? 1 : -1);
            setDate(qBound(minimumDate(), moved, maximumDate()));
            lineEdit()->selectAll();
        }
        return;
    default: break;
    }
    const QString text = event->text();
    const bool typed = !text.isEmpty() && text.at(0).isPrint()
        && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typed) {
        if (isReadOnly()) {
            event->accept();
            return;
        }
        // The first key over the date shown starts a new date, wherever the caret stood;
        // a part of the date the clerk selected is typed over alone.
        QLineEdit *edit = lineEdit();
        if (!isTyping() && !(edit->hasSelectedText() && edit->selectedText() != edit->text()))
            edit->selectAll();
        forwardToText(event);
        return;
    }
    forwardToText(event);
    // A key the text does not take (F5, Alt with a letter) belongs to the window, which then
    // sees the date typed; a refused date keeps it from the window.
    if (!event->isAccepted() && isTyping() && !commitTyped())
        event->accept();
}

void DateBox::focusInEvent(QFocusEvent *event)
{
    // Not QDateTimeEdit's: it selects one section of the date, which typing then fights.
    QAbstractSpinBox::focusInEvent(event);
    // Other filters may have come since: the box's own goes first again.
    installEventFilter(m_keys);
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
        lineEdit()->selectAll();
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        commitTyped();
    QDateEdit::focusOutEvent(event);
}

bool DateBox::focusNextPrevChild(bool next)
{
    // Tab leaves the box (QDateTimeEdit's would walk its sections) once the typed date is read.
    if (!commitTyped())
        return true;
    return QWidget::focusNextPrevChild(next);
}

QValidator::State DateBox::validate(QString &input, int &) const
{
    if (input == shownText())
        return QValidator::Acceptable;
    if (input.size() > 24)
        return QValidator::Invalid;
    for (const QChar c : input) {
        const bool allowed = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
            || c == u' ' || c == u'-' || c == u'/' || c == u'.' || c == u',';
        if (!allowed)
            return QValidator::Invalid;
    }
    // Only the box's own reading of the whole text, on leaving, turns it into a date.
    return QValidator::Intermediate;
}

void DateBox::fixup(QString &) const {}

QDateTime DateBox::dateTimeFromText(const QString &text) const
{
    if (text == shownText())
        return dateTime();
    const QDate typed = readDate(text, monthOnly());
    return typed.isValid() ? QDateTime(typed, time()) : dateTime();
}

QString DateBox::textFromDateTime(const QDateTime &dateTime) const
{
    if (monthOnly())
        return QLocale::c().toString(dateTime.date(), displayFormat());
    return dateText(dateTime.date());
}

void DateBox::stepBy(int steps)
{
    if (isReadOnly() || !commitTyped())
        return;
    const QDate moved = monthOnly() ? date().addMonths(steps) : date().addDays(steps);
    setDate(qBound(minimumDate(), moved, maximumDate()));
    if (hasFocus())
        lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled DateBox::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    StepEnabled enabled = StepNone;
    if (date() > minimumDate())
        enabled |= StepDownEnabled;
    if (date() < maximumDate())
        enabled |= StepUpEnabled;
    return enabled;
}

} // namespace tavrin::ui
