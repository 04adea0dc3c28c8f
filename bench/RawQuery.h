#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace tavrin::db {
class Connection;
}

// The raw side's statements on the bare Qt driver: prepared once, run with values bound, any
// failure thrown as a DbError so the comparison is skipped with its text.
namespace tavrin::bench::raw {

[[noreturn]] void wrong(const QString &what);
[[noreturn]] void fail(const QSqlQuery &query);
QSqlQuery prepared(db::Connection &cn, const QString &sql);
void run(QSqlQuery &query, const QVariantList &values);
// The first, middle and last names in the query's columns from first on, joined by blanks, the
// parts a student lacks left out.
QString fullName(const QSqlQuery &query, int first);

} // namespace tavrin::bench::raw
