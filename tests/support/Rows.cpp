/*
 * Reads database contents back as plain numbers and texts that a test can compare directly.
 */
#include "Rows.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace tavrin::test {

qint64 rowCount(db::Connection &connection, const QString &table)
{
    // A table name cannot be bound as a value, so it is joined into the SQL only after
    // checkedTable() has passed it.
    return connection.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + connection.checkedTable(table)).toLongLong();
}

qint64 countOf(db::Connection &connection, const QString &sql, const QVariantList &params)
{
    return connection.scalar(sql, params).toLongLong();
}

QStringList rowTexts(db::Connection &connection, const QString &sql, const QVariantList &params)
{
    const db::Recordset rows = connection.query(sql, params);
    QStringList all;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList fields;
        for (int f = 0; f < rows.fieldCount(); ++f) {
            const QVariant value = rows.row(r).at(f);
            // A row of 7, null and A becomes "7:-:A", while an empty text leaves nothing between
            // its colons.
            fields.append(value.isNull() ? QStringLiteral("-") : value.toString());
        }
        all.append(fields.join(u':'));
    }
    return all;
}

} // namespace tavrin::test
