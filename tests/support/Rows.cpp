#include "Rows.h"

#include "platform/db/Connection.h"

namespace tavrin::test {

qint64 rowCount(db::Connection &connection, const QString &table)
{
    return connection.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + connection.checkedTable(table)).toLongLong();
}

qint64 countOf(db::Connection &connection, const QString &sql, const QVariantList &params)
{
    return connection.scalar(sql, params).toLongLong();
}

} // namespace tavrin::test
