#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tavrin::db {
class Connection;
}

namespace tavrin::bench {

// Fills a fixture table with one INSERT of many rows at a time, every value bound: a statement's
// values stay below the engines' limit on bound values (SQLite's is 32,766). A word one engine
// reserves (a student's "Cast") is quoted. The caller flushes the last rows.
class BulkInsert
{
public:
    BulkInsert(db::Connection &cn, const QString &table, const QStringList &columns);
    void add(const QVariantList &row);
    void flush();

private:
    db::Connection &m_cn;
    QString m_head;
    QString m_row;
    int m_columns;
    int m_perStatement;
    int m_rows = 0;
    QVariantList m_values;
};

} // namespace tavrin::bench
