#pragma once

#include "ServerAddress.h"

#include <QString>

namespace tavrin::db {

// The few places where SQLite and PostgreSQL need different SQL text. Each function takes
// SQL expressions (column names, or "?" for a bound value) and returns an expression.
class Dialect
{
public:
    explicit Dialect(Engine engine) : m_engine(engine) {}
    Engine engine() const { return m_engine; }

    QString monthNumber(const QString &dateExpr) const;
    QString yearNumber(const QString &dateExpr) const;
    // The English month name ("January") whatever the server's language.
    QString monthName(const QString &dateExpr) const;
    QString startOfMonth(const QString &dateExpr) const;
    QString dateOnly(const QString &expr) const;
    QString addDays(const QString &dateExpr, const QString &daysExpr) const;
    QString addMinutes(const QString &dateTimeExpr, const QString &minutesExpr) const;
    // Whole days from one date to another (positive when "to" is later).
    QString daysBetween(const QString &fromExpr, const QString &toExpr) const;
    // expr LIKE pattern, ignoring case, with "\" as the escape character of the pattern.
    QString likeInsensitive(const QString &expr, const QString &patternExpr) const;
    // The text expression compared as our text columns compare, case ignored: what a
    // function of a column (TRIM(RefNoBatch)) needs to compare like the column itself.
    QString caseless(const QString &textExpr) const;
    // Top-N rows: appended after ORDER BY.
    QString limit(int rows) const;
    // A temporary table of this connection by its plain name, never a lasting table of the
    // same name: "DROP TABLE IF EXISTS" on the bare name would reach the lasting one when the
    // connection has made no temporary table of that name yet.
    QString temporaryTable(const QString &name) const;
    // The server's clock: in UTC, and in the server's own time zone.
    QString utcNow() const;
    QString localNow() const;

    // The engine's version as an SQL expression, and the engine's name as users see it.
    QString serverVersion() const;
    QString engineName() const;

    // Makes a text match itself literally inside a LIKE pattern.
    static QString escapeLike(const QString &text);

private:
    Engine m_engine;
};

} // namespace tavrin::db
