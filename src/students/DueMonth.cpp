#include "DueMonth.h"

#include <QStringList>

#include <array>

namespace tavrin::students {

namespace {

struct MonthName
{
    const char *full;
    const char *shortName;
};

// English whatever the desktop's language, as the database server's month names were.
constexpr std::array<MonthName, 12> Months{{{"January", "Jan"},
                                            {"February", "Feb"},
                                            {"March", "Mar"},
                                            {"April", "Apr"},
                                            {"May", "May"},
                                            {"June", "Jun"},
                                            {"July", "Jul"},
                                            {"August", "Aug"},
                                            {"September", "Sep"},
                                            {"October", "Oct"},
                                            {"November", "Nov"},
                                            {"December", "Dec"}}};

constexpr qsizetype YearDigits = 4;

// Blanks only, as SQL's TRIM takes them: a tab or a line break stays and spoils the text.
QStringView withoutBlanks(QStringView text)
{
    while (!text.isEmpty() && text.front() == u' ')
        text = text.mid(1);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

bool asciiLetters(QStringView text)
{
    for (QChar c : text)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    return !text.isEmpty();
}

// 1 to 12 for a full or three-letter name in any case; 0 for anything else. Letters outside
// ASCII never fold into a month name, as SQL's UPPER leaves them.
int monthNumber(QStringView name)
{
    if (!asciiLetters(name))
        return 0;
    for (int m = 0; m < int(Months.size()); ++m)
        if (name.compare(QLatin1String(Months[m].full), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String(Months[m].shortName), Qt::CaseInsensitive) == 0)
            return m + 1;
    return 0;
}

// Four digits, the first not 0; 0 for anything else.
int yearNumber(QStringView digits)
{
    if (digits.size() != YearDigits || digits.front() == u'0')
        return 0;
    int year = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        year = year * 10 + (c.unicode() - u'0');
    }
    return year;
}

} // namespace

DueMonth DueMonth::of(const QDate &date)
{
    return date.isValid() ? DueMonth(QDate(date.year(), date.month(), 1)) : DueMonth();
}

DueMonth DueMonth::parse(const QString &text)
{
    const QStringView due = withoutBlanks(text);
    const qsizetype separator = due.size() - YearDigits - 1;
    if (separator < 1 || (due.at(separator) != u'/' && due.at(separator) != u'-'))
        return {};
    const int month = monthNumber(due.left(separator));
    const int year = yearNumber(due.mid(separator + 1));
    if (month == 0 || year == 0)
        return {};
    return DueMonth(QDate(year, month, 1));
}

QString DueMonth::structureText(const QString &monthName, qint64 year)
{
    return monthName + u'/' + QString::number(year);
}

QString DueMonth::text(Form form) const
{
    if (!isValid())
        return {};
    const MonthName &name = Months[m_first.month() - 1];
    const QString year = QString::number(m_first.year());
    return form == Form::History ? QLatin1String(name.full) + u'/' + year : QLatin1String(name.shortName) + u'-' + year;
}

QString DueMonthExpression(const QString &column)
{
    // The text is cut from its end: four digits of year, the separator before them, the month
    // name before that. Each digit is checked on its own, so that nothing but digits reaches the
    // cast (PostgreSQL refuses to cast anything else, SQLite reads the digits it finds).
    const QString text = QStringLiteral("TRIM(") + column + QStringLiteral(")");
    const QString length = QStringLiteral("LENGTH(") + text + QStringLiteral(")");
    const auto at = [&](int fromEnd, int count) {
        return QStringLiteral("SUBSTR(%1, %2 - %3, %4)").arg(text, length).arg(fromEnd).arg(count);
    };
    const QString digits = QStringLiteral("('0', '1', '2', '3', '4', '5', '6', '7', '8', '9')");
    QString wellFormed = QStringLiteral("%1 >= %2 AND %3 IN ('/', '-') AND %4 IN ('1', '2', '3', '4', '5', '6', '7', "
                                        "'8', '9')")
                             .arg(length)
                             .arg(YearDigits + 2)
                             .arg(at(YearDigits, 1), at(YearDigits - 1, 1));
    for (int digit = YearDigits - 2; digit >= 0; --digit)
        wellFormed += QStringLiteral(" AND ") + at(digit, 1) + QStringLiteral(" IN ") + digits;

    // The name is matched upper-cased, and must lower-case to a month's name as well: a letter
    // outside ASCII that a server folds into one (the long s into "S") folds only one way.
    const QString name = QStringLiteral("SUBSTR(%1, 1, %2 - %3)").arg(text, length).arg(YearDigits + 1);
    QStringList lowerNames;
    for (const MonthName &m : Months)
        lowerNames << QStringLiteral("'%1', '%2'")
                          .arg(QString::fromLatin1(m.full).toLower(), QString::fromLatin1(m.shortName).toLower());
    wellFormed += QStringLiteral(" AND LOWER(") + name + QStringLiteral(") IN (")
        + lowerNames.join(QStringLiteral(", ")) + u')';
    QString month = QStringLiteral("CASE UPPER(") + name + u')';
    for (int m = 0; m < int(Months.size()); ++m)
        month += QStringLiteral(" WHEN '%1' THEN %3 WHEN '%2' THEN %3")
                     .arg(QString::fromLatin1(Months[m].full).toUpper(),
                          QString::fromLatin1(Months[m].shortName).toUpper())
                     .arg(m + 1);
    month += QStringLiteral(" END");
    return QStringLiteral("CASE WHEN ") + wellFormed + QStringLiteral(" THEN CAST(") + at(YearDigits - 1, YearDigits)
        + QStringLiteral(" AS INTEGER) * 100 + ") + month + QStringLiteral(" END");
}

} // namespace tavrin::students
