#include "NextId.h"

#include "Connection.h"
#include "Transaction.h"

namespace tavrin::db {

qint64 NextId(Transaction &transaction, const QString &table, const QString &column, const Where &where)
{
    Connection &connection = transaction.connection();
    const SelectOne select = buildSelectOne(connection, table, Field::max(column), where);
    transaction.lock(table);
    const QVariant max = connection.scalar(select.sql, select.params);
    return max.isNull() ? 1 : max.toLongLong() + 1;
}

} // namespace tavrin::db
