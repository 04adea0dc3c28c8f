/*
 * Builds SQL text for whichever engine the object was made for; nothing here runs a query. Most
 * methods insert the caller's expressions unchanged into one of two templates, so the caller
 * answers for their being valid SQL and for binding any "?" in the order it appears in the result.
 * Methods can be nested, since one method's expression can serve as another's argument.
 */
#include "Dialect.h"

#include "SqliteText.h"

namespace tavrin::db {

QString Dialect::monthNumber(const QString &d) const
{
    // strftime gives text such as '03'; the cast makes it the number 3, so both engines yield an
    // integer. The %m is left alone by arg(), which replaces only % followed by digits.
    return m_engine == Engine::Sqlite ? QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(d)
                                      : QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(d);
}

QString Dialect::yearNumber(const QString &d) const
{
    return m_engine == Engine::Sqlite ? QStringLiteral("CAST(strftime('%Y', %1) AS INTEGER)").arg(d)
                                      : QStringLiteral("CAST(EXTRACT(YEAR FROM %1) AS INTEGER)").arg(d);
}

QString Dialect::monthName(const QString &d) const
{
    // FM drops the blanks that TO_CHAR would otherwise pad the name with.
    if (m_engine == Engine::Postgres)
        return QStringLiteral("TO_CHAR(%1, 'FMMonth')").arg(d);
    static const char *const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    QString sql = QStringLiteral("CASE ") + monthNumber(d);
    // Array index 0 is month 1, hence m + 1. The CASE has no ELSE, so a NULL date gives NULL.
    for (int m = 0; m < 12; ++m)
        sql += QStringLiteral(" WHEN %1 THEN '%2'").arg(m + 1).arg(QLatin1String(names[m]));
    return sql + QStringLiteral(" END");
}

QString Dialect::startOfMonth(const QString &d) const
{
    // date_trunc returns a timestamp, so the cast brings it back to a date: 2024-03-17 gives
    // 2024-03-01 on both engines.
    return m_engine == Engine::Sqlite ? QStringLiteral("date(%1, 'start of month')").arg(d)
                                      : QStringLiteral("CAST(date_trunc('month', %1) AS DATE)").arg(d);
}

QString Dialect::dateOnly(const QString &e) const
{
    return m_engine == Engine::Sqlite ? QStringLiteral("date(%1)").arg(e) : QStringLiteral("CAST(%1 AS DATE)").arg(e);
}

QString Dialect::addDays(const QString &d, const QString &days) const
{
    // SQLite takes the shift as a text modifier, so 3 becomes '3 days' and -3 becomes '-3 days'.
    // PostgreSQL adds an integer to a date directly.
    return m_engine == Engine::Sqlite ? QStringLiteral("date(%1, CAST(%2 AS INTEGER) || ' days')").arg(d, days)
                                      : QStringLiteral("(CAST(%1 AS DATE) + CAST(%2 AS INTEGER))").arg(d, days);
}

QString Dialect::addMinutes(const QString &d, const QString &minutes) const
{
    return m_engine == Engine::Sqlite
        ? QStringLiteral("datetime(%1, CAST(%2 AS INTEGER) || ' minutes')").arg(d, minutes)
        : QStringLiteral("(CAST(%1 AS TIMESTAMP) + CAST(%2 AS INTEGER) * INTERVAL '1 minute')").arg(d, minutes);
}

QString Dialect::daysBetween(const QString &from, const QString &to) const
{
    // The template names %2 first, so "to" precedes "from" in the SQL, which matters when both are
    // "?". Cutting off the times first makes the difference whole: 2024-02-28 to 2024-03-01 is 2.
    return m_engine == Engine::Sqlite
        ? QStringLiteral("CAST(julianday(date(%2)) - julianday(date(%1)) AS INTEGER)").arg(from, to)
        : QStringLiteral("(CAST(%2 AS DATE) - CAST(%1 AS DATE))").arg(from, to);
}

QString Dialect::likeInsensitive(const QString &e, const QString &pattern) const
{
    // SQLite's LIKE is our folding one and ignores case; PostgreSQL needs ILIKE for plain text.
    return m_engine == Engine::Sqlite ? QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(e, pattern)
                                      : QStringLiteral("CAST(%1 AS TEXT) ILIKE %2 ESCAPE '\\'").arg(e, pattern);
}

QString Dialect::caseless(const QString &e) const
{
    // The column types' own rules: the folding collation, and citext's.
    return m_engine == Engine::Sqlite ? QStringLiteral("(%1) COLLATE %2").arg(e, QLatin1String(FoldingCollation))
                                      : QStringLiteral("CAST(%1 AS CITEXT)").arg(e);
}

QString Dialect::limit(int rows) const
{
    // A negative count becomes 0 because SQLite reads a negative LIMIT as no limit and PostgreSQL
    // rejects it.
    return QStringLiteral(" LIMIT %1").arg(rows < 0 ? 0 : rows);
}

QString Dialect::temporaryTable(const QString &name) const
{
    return (m_engine == Engine::Sqlite ? QStringLiteral("temp.") : QStringLiteral("pg_temp.")) + name;
}

QString Dialect::utcNow() const
{
    // In PostgreSQL now() is the start of the transaction, so repeated calls within one
    // transaction give the same time.
    return m_engine == Engine::Sqlite ? QStringLiteral("datetime('now')")
                                      : QStringLiteral("(now() AT TIME ZONE 'UTC')");
}

QString Dialect::localNow() const
{
    // Precision 0 gives whole seconds, as SQLite's datetime does.
    return m_engine == Engine::Sqlite ? QStringLiteral("datetime('now', 'localtime')")
                                      : QStringLiteral("LOCALTIMESTAMP(0)");
}

QString Dialect::escapeLike(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // The backslash is escaped too, or one in the text would act on the character after it.
        // "50%_a" becomes "50\%\_a". Add wildcards of your own after this call, not before.
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

QString Dialect::serverVersion() const
{
    return m_engine == Engine::Postgres ? QStringLiteral("current_setting('server_version')")
                                        : QStringLiteral("sqlite_version()");
}

QString Dialect::engineName() const
{
    // Plain text for display, not an SQL expression like the version above.
    return m_engine == Engine::Postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("Embedded SQLite");
}

} // namespace tavrin::db
