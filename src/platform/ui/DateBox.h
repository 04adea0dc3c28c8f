#pragma once

#include <QDateEdit>

namespace tavrin::ui {

// The program's one date box. A clerk types a date as a text box takes text; the text is read
// whole when the clerk presses Enter, Tab or leaves the box (or presses a key the window acts
// on, such as F5), never a keystroke at a time, so no half-typed day or month is ever clamped
// into another date. It reads the forms an office types: 31-03-2027, 31/03/2027, 31.03.2027,
// 31032027, 31Mar2027, 31-Mar-2027, 31 March 2027 (a one-digit day or month too, a four-digit
// year always), and shows dd-MMM-yyyy with English month names whatever the desktop's language.
// A box whose display format has no day (a month box, "MMM-yyyy") reads and shows a month, as
// the first of that month: Mar-2027, 03-2027, 03/2027, Mar2027.
//
// A text that is no date (30-02-2027) or lies outside the box's range is refused: the box says
// so through the message service and keeps the date it had, and Enter or Tab leave the clerk in
// the box. Up and Down (and the wheel) step one day (one month in a month box); the calendar
// opens from the arrow, F4 or Alt+Down. A box with a special value text shows it for its
// minimum date (no date); emptying such a box sets it back to no date.
//
// It is a QDateEdit: date(), setDate(), the range and dateChanged work as the windows use them.
class DateBox : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateBox(QWidget *parent = nullptr);
    explicit DateBox(const QDate &date, QWidget *parent = nullptr);

    // Reads the typed text now, as leaving the box does; true when the box holds a date it
    // accepted (or nothing was typed), false when the text was refused and the message shown.
    bool commitTyped();

    // Whether the box's text differs from the date it holds: the clerk is typing.
    bool isTyping() const;

    // The date of a typed text in the forms above; invalid for a text that is no date. With
    // monthOnly, the text names a month (Mar-2027) and the date is its first day.
    static QDate readDate(const QString &text, bool monthOnly = false);

    // How the box shows a date: dd-MMM-yyyy with English month names.
    static QString dateText(const QDate &date);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    QString textFromDateTime(const QDateTime &dateTime) const override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

private:
    void init();
    bool monthOnly() const;
    QString shownText() const;
    void showHeldDate();
    void openCalendar();
    void forwardToText(QKeyEvent *event);

    // The box's own filter of its keys and leaving (see the source).
    QObject *m_keys = nullptr;
    bool m_committing = false;
    // A window key refused as a shortcut: its key press stays in the box too.
    int m_refusedKey = 0;
};

} // namespace tavrin::ui
