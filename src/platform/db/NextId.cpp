#include "NextId.h"

#include "Connection.h"
#include "Transaction.h"

namespace tavrin::db {

qint64 NextId(Transaction &transaction, const QString &table, const QString &column, const Where &where)
{
    Connection &connection = transaction.connection();
    // The checked SELECT is the same for every row of a table: build it once. Conditions
    // are checked and bound per call, since their columns and values differ.
    const QString select = connection.rememberedSql(table, QStringLiteral("NextId:") + column, [&] {
        return buildSelectOne(connection, table, Field::max(column)).sql;
    });
    const Where::Sql condition = where.render(connection, table);
    transaction.lock(table);
    const QVariant max = connection.scalar(condition.text.isEmpty() ? select : select + condition.text,
                                           condition.params);
    return max.isNull() ? 1 : max.toLongLong() + 1;
}

} // namespace tavrin::db
