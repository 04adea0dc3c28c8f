#pragma once

#include <QDate>
#include <QString>

// The month a fee due falls in, as the fee history, the receipts, the transfers and the opening
// dues name it in text ("June/2021"). Every window, save and report reads such a text through
// parse() and writes one through text(), and SQL reads it through DueMonthExpression(), so that a
// text one of them takes as a month no other refuses.
namespace tavrin::students {

class DueMonth
{
public:
    // The forms a due month is written in.
    enum class Form {
        History, // "June/2021": the fee history, and the receipts and transfers that copy it
        Opening, // "Jun-2021": the opening-dues grid and the lines it stores
    };

    // No month.
    DueMonth() = default;

    // The month the date lies in; no month for an invalid date.
    static DueMonth of(const QDate &date);

    // A due month written as the fee documents write one: an English month name, full or of
    // three letters, in any case ("June", "JUN"); "/" or "-"; and a four-digit year, with blanks
    // around the whole ignored. Every other text is no month: a four-letter "Sept", a blank for
    // the separator, a two-digit year, a number for the month, anything after the year.
    static DueMonth parse(const QString &text);

    // A monthly fee-structure line's due-month text: its month as the structure stored it, "/"
    // and its year. Dues keep that text, by which their fine lines are found.
    static QString structureText(const QString &monthName, qint64 year);

    bool isValid() const { return m_first.isValid(); }
    // The first day of the month; invalid for no month.
    QDate firstDay() const { return m_first; }
    // year * 100 + month, as DueMonthExpression reads it; 0 for no month.
    int key() const { return isValid() ? m_first.year() * 100 + m_first.month() : 0; }
    // The month in the form asked, with English names whatever the desktop's language; empty
    // for no month.
    QString text(Form form = Form::History) const;

    bool operator==(const DueMonth &) const = default;

private:
    explicit DueMonth(const QDate &first) : m_first(first) {}

    QDate m_first;
};

// The same reading in SQL, for a text column or expression: year * 100 + month of the month
// DueMonth::parse reads from it, NULL where it reads none. Portable to both engines.
QString DueMonthExpression(const QString &column);

} // namespace tavrin::students
