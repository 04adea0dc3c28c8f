/*
 * Prepares, binds and runs plain Qt queries, and turns driver errors into exceptions. A query
 * comes from prepared(), goes through run() as often as needed, and its rows are then read by the
 * caller.
 */
#include "RawQuery.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QSqlError>
#include <QStringList>

namespace tavrin::bench::raw {

void wrong(const QString &what)
{
    throw db::DbError(db::ErrorKind::Unknown, what);
}

void fail(const QSqlQuery &query)
{
    wrong(query.lastError().text());
}

QSqlQuery prepared(db::Connection &cn, const QString &sql)
{
    QSqlQuery query(cn.database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(query);
    return query;
}

void run(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec())
        fail(query);
}

QString fullName(const QSqlQuery &query, int first)
{
    QStringList parts;
    // Columns holding "Anna", "" and "Lee" give "Anna Lee", with no double blank.
    for (int i = first; i < first + 3; ++i) {
        const QString part = query.value(i).toString().trimmed();
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(u' ');
}

} // namespace tavrin::bench::raw
