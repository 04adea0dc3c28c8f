/*
 * Rows gather in one flat list of values until a statement's worth is there, then leave together
 * as a multi-row INSERT; a partly filled batch waits for an explicit flush.
 */
#include "BulkInsert.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace tavrin::bench {

namespace {

QString sqlNames(const QStringList &columns)
{
    QStringList names;
    for (const QString &column : columns)
        names << db::Connection::sqlName(column);
    return names.join(u',');
}

} // namespace

// A table of 27 columns gets 30000 / 27 = 1111 rows a statement, 29,997 bound values.
BulkInsert::BulkInsert(db::Connection &cn, const QString &table, const QStringList &columns)
    : m_cn(cn)
    , m_head(QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, sqlNames(columns)))
    , m_row(u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')')
    , m_columns(int(columns.size()))
    , m_perStatement(qMax(1, 30000 / m_columns))
{}

void BulkInsert::add(const QVariantList &row)
{
    if (row.size() != m_columns)
        throw db::DbError(db::ErrorKind::Unknown,
                          QStringLiteral("a row of %1 values for %2 columns").arg(row.size()).arg(m_columns));
    m_values.append(row);
    if (++m_rows == m_perStatement)
        flush();
}

void BulkInsert::flush()
{
    if (m_rows == 0)
        return;
    m_cn.execute(m_head + QStringList(m_rows, m_row).join(u','), m_values);
    // Cleared after the execute, so the rows stay queued if it throws.
    m_values.clear();
    m_rows = 0;
}

} // namespace tavrin::bench
