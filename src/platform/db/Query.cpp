/*
 * Builds SQL text with a ? for each value and, beside it, the list of values in the same order.
 * Names go into the text once checkedTable or checkedColumn has passed them, while values stay out
 * of it. Where gathers conditions and render turns them into a fragment that updateRow and
 * buildSelectOne add to their own statement.
 */
#include "Query.h"

#include "Connection.h"
#include "DbError.h"

namespace tavrin::db {

Where &Where::contains(const QString &column, const QString &text)
{
    return add(column, Op::Like, {QString(u'%' + Dialect::escapeLike(text) + u'%')});
}

Where &Where::startsWith(const QString &column, const QString &text)
{
    return add(column, Op::Like, {QString(Dialect::escapeLike(text) + u'%')});
}

Where::Sql Where::render(Connection &connection, const QString &table) const
{
    Sql sql;
    QStringList parts;
    for (const Condition &c : m_conditions) {
        const QString column = connection.checkedColumn(table, c.column);
        switch (c.op) {
        // A null bound to = or <> matches no row in SQL, so a test for NULL has to go through
        // isNull or notNull.
        case Op::Eq: parts.append(column + QStringLiteral(" = ?")); break;
        case Op::Ne: parts.append(column + QStringLiteral(" <> ?")); break;
        case Op::Lt: parts.append(column + QStringLiteral(" < ?")); break;
        case Op::Le: parts.append(column + QStringLiteral(" <= ?")); break;
        case Op::Gt: parts.append(column + QStringLiteral(" > ?")); break;
        case Op::Ge: parts.append(column + QStringLiteral(" >= ?")); break;
        case Op::IsNull: parts.append(column + QStringLiteral(" IS NULL")); break;
        case Op::NotNull: parts.append(column + QStringLiteral(" IS NOT NULL")); break;
        case Op::Like: parts.append(connection.dialect().likeInsensitive(column, QStringLiteral("?"))); break;
        case Op::In:
            if (c.values.isEmpty()) {
                // No value can be in an empty list, so the condition is one that is false for
                // every row; IN () would be a syntax error on PostgreSQL.
                parts.append(QStringLiteral("1 = 0"));
            } else {
                parts.append(column + QStringLiteral(" IN (") + placeholders(c.values.size()) + u')');
            }
            break;
        }
        // Keeps the values in step with the placeholders. IsNull, NotNull and an empty IN add
        // neither.
        sql.params.append(c.values);
    }
    // Id equal to 5 and Kind in 1, 2 give " WHERE Id = ? AND Kind IN (?, ?)" with the values 5, 1,
    // 2, the names as checked.
    if (!parts.isEmpty())
        sql.text = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return sql;
}

QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(u", ");
}

QVariant dateOrNull(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate));
}

QVariant idOrNull(qint64 id)
{
    return id > 0 ? QVariant(id) : QVariant(QMetaType(QMetaType::LongLong));
}

int insertRow(Connection &connection, const QString &table, const QVariantMap &row)
{
    // A document's lines insert the same columns row after row: the names are checked and the
    // text built once per column list.
    QString key = QStringLiteral("insertRow:");
    QVariantList values;
    values.reserve(row.size());
    // The map is walked in key order, so rows with the same columns share one key however they
    // were filled: Name and Id give "insertRow:Id,Name,". The column list below walks the same map
    // and so lines up with the values.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        key += it.key();
        key += u',';
        values.append(it.value());
    }
    const QString sql = connection.rememberedSql(table, key, [&] {
        QStringList columns;
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            columns.append(connection.checkedColumn(table, it.key()));
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(connection.checkedTable(table), columns.join(u", "), placeholders(row.size()));
    });
    return connection.execute(sql, values);
}

int updateRow(Connection &connection, const QString &table, const QVariantMap &row, const Where &where)
{
    if (where.isEmpty())
        throw DbError(ErrorKind::InvalidArgument, QStringLiteral("An update of %1 names no row.").arg(table));
    if (row.isEmpty())
        throw DbError(ErrorKind::InvalidArgument, QStringLiteral("An update of %1 names no column.").arg(table));
    QStringList assignments;
    QVariantList values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        assignments.append(connection.checkedColumn(table, it.key()) + QStringLiteral(" = ?"));
        values.append(it.value());
    }
    const Where::Sql condition = where.render(connection, table);
    // The placeholders are positional: the SET values come first, then those of the WHERE.
    values.append(condition.params);
    return connection.execute(QStringLiteral("UPDATE %1 SET %2%3")
                                  .arg(connection.checkedTable(table), assignments.join(u", "), condition.text),
                              values);
}

SelectOne buildSelectOne(Connection &connection, const QString &table, const Field &field, const Where &where)
{
    const QString checkedTable = connection.checkedTable(table);
    QString expression;
    // countAll() leaves the column empty, so there is no name to check.
    if (field.kind == Field::Kind::CountAll) {
        expression = QStringLiteral("COUNT(*)");
    } else {
        const QString column = connection.checkedColumn(table, field.column);
        switch (field.kind) {
        case Field::Kind::Column: expression = column; break;
        case Field::Kind::Count: expression = QStringLiteral("COUNT(%1)").arg(column); break;
        case Field::Kind::Sum: expression = QStringLiteral("SUM(%1)").arg(column); break;
        case Field::Kind::Max: expression = QStringLiteral("MAX(%1)").arg(column); break;
        case Field::Kind::Min: expression = QStringLiteral("MIN(%1)").arg(column); break;
        case Field::Kind::Avg: expression = QStringLiteral("AVG(%1)").arg(column); break;
        case Field::Kind::CountAll: break;
        }
    }
    const Where::Sql condition = where.render(connection, table);
    SelectOne select;
    select.sql = QStringLiteral("SELECT %1 AS Field1 FROM %2%3").arg(expression, checkedTable, condition.text);
    // An aggregate without GROUP BY yields one row by itself; a plain column needs the limit. The
    // limit closes the text, so a condition can be appended afterwards only to an aggregate, as
    // NextId does with MAX.
    if (field.kind == Field::Kind::Column)
        select.sql += connection.dialect().limit(1);
    select.params = condition.params;
    return select;
}

} // namespace tavrin::db
