/*
 * Builds the actions the schema upgrade steps are made of. Calling a factory here only packs its
 * arguments into a function; the database is touched when that function runs with a Context, and
 * then through context.company. Fills, keys, indexes, seed rows and data statements first ask
 * whether the tables or columns they need exist and do nothing when one is absent, so a step runs
 * on databases of different ages. Column types come from the company schema through
 * companyColumn(), and stored() and typedValue() convert constants to them before they are bound.
 */
#include "UpgradeStep.h"

#include "companydb/CompanySchema.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"

namespace tavrin::companydb::upgrade {

namespace {

// What older databases hold for an empty text: 1 January 1900 in a date, 0 in a number.
QVariant stored(const QVariant &value, const QString &table, const QString &column)
{
    // Only an empty text is converted. An invalid QVariant has no text type and leaves here
    // unchanged, so a fill can still bind NULL.
    if (value.typeId() != QMetaType::QString || !value.toString().isEmpty())
        return value;
    switch (companyColumn(table, column).type) {
    case db::ColumnType::Date: return QDate(1900, 1, 1);
    case db::ColumnType::DateTime: return QDate(1900, 1, 1).startOfDay();
    case db::ColumnType::Id:
    case db::ColumnType::Integer:
    case db::ColumnType::Bit:
    case db::ColumnType::Real: return 0;
    default: return value;
    }
}

bool present(db::Connection &cn, const QString &table, const QStringList &columns = {})
{
    // The qualifier reaches the overload that takes Needs. Inside this unnamed namespace a bare
    // present would find this function first.
    return upgrade::present(cn, {{table, columns}});
}

QVariant typed(const QString &table, const QString &column, const QVariant &value)
{
    return typedValue(table, column, value);
}

} // namespace

QVariant typedValue(const QString &table, const QString &column, const QVariant &value)
{
    if (value.isNull())
        return value;
    // The text "12" for an Integer column becomes the number 12, and the number 5 for a Text
    // column becomes "5". A text that is no number becomes 0, as Qt's conversions give. A bare
    // date for a DateTime column becomes the start of that day; other values for such a column
    // pass unchanged.
    switch (companyColumn(table, column).type) {
    case db::ColumnType::Text: return value.toString();
    case db::ColumnType::Id:
    case db::ColumnType::Integer:
    case db::ColumnType::Bit: return value.toLongLong();
    case db::ColumnType::Real: return value.toDouble();
    case db::ColumnType::Date: return value.toDate();
    case db::ColumnType::DateTime:
        return value.typeId() == QMetaType::QDate ? QVariant(value.toDate().startOfDay()) : value;
    default: return value;
    }
}

namespace {

// Builds one UPDATE for the whole table. Filling an Integer column with an empty text and zeroToo
// gives "SET c = ? WHERE c IS NULL OR c = ?" bound to 0 and 0. When the value is another column,
// its name goes into the SQL and no constant is bound.
void fill(Context &context, const QString &table, const QString &column, const Value &value, bool zeroToo)
{
    db::Connection &cn = context.company;
    // The source column is needed as much as the target, since the statement names both.
    QStringList needed{column};
    if (!value.column.isEmpty())
        needed.append(value.column);
    if (!present(cn, table, needed))
        return; // a fill works where its column exists
    const QString t = cn.checkedTable(table);
    const QString c = cn.checkedColumn(table, column);
    QString sql = QStringLiteral("UPDATE %1 SET %2 = ").arg(t, c);
    QVariantList params;
    // The constant must be appended before the zero below, because parameters are bound in the
    // order of their question marks.
    if (value.column.isEmpty()) {
        sql += u'?';
        params.append(stored(value.constant, table, column));
    } else {
        sql += cn.checkedColumn(table, value.column);
    }
    sql += QStringLiteral(" WHERE %1 IS NULL").arg(c);
    if (zeroToo) {
        sql += QStringLiteral(" OR %1 = ?").arg(c);
        // The zero is bound in the column's own kind, so a text column is compared with the text
        // "0" and not with a number.
        params.append(companyColumn(table, column).type == db::ColumnType::Text ? QVariant(QStringLiteral("0"))
                                                                                : QVariant(0));
    }
    cn.execute(sql, params);
}

} // namespace

Action steps(std::vector<Action> actions)
{
    // The list is moved into the action, which outlives this call. An exception from one action
    // leaves the loop, so the later ones do not run.
    return [actions = std::move(actions)](Context &context) {
        for (const Action &action : actions)
            action(context);
    };
}

Action createTable(const QString &table)
{
    return [table](Context &context) {
        const db::TableDef *def = findCompanyTable(table);
        // The description is looked up when the action runs, so an unknown name throws then, even
        // if the database already has such a table.
        if (!def)
            throw db::DbError(db::ErrorKind::InvalidArgument, QStringLiteral("No description of table %1.").arg(table));
        db::createTableIfMissing(context.company, *def);
    };
}

Action addColumn(const QString &table, const QString &column)
{
    return [table, column](Context &context) {
        // A table that does not exist yet gets every column when it is created.
        if (!context.company.hasTable(table))
            return;
        db::addColumnIfMissing(context.company, table, companyColumn(table, column));
    };
}

// The order matters: the fill skips a column that does not exist, so the column has to be added
// first. On later runs the fill still sets rows that are NULL by then.
Action addColumn(const QString &table, const QString &column, const Value &whereNull)
{
    return steps({addColumn(table, column), setWhereNull(table, column, whereNull)});
}

Action changeColumn(const QString &table, const QString &column)
{
    return [table, column](Context &context) {
        db::Connection &cn = context.company;
        if (!present(cn, table, {column}))
            return;
        db::changeColumnType(cn, table, companyColumn(table, column));
    };
}

Action setWhereNull(const QString &table, const QString &column, const Value &value)
{
    // Capturing by value copies the arguments, which the action needs because it runs after this
    // call has returned.
    return [=](Context &context) { fill(context, table, column, value, false); };
}

Action setWhereNullOrZero(const QString &table, const QString &column, const Value &value)
{
    return [=](Context &context) { fill(context, table, column, value, true); };
}

Action uniqueKey(const QString &table, const QString &name, const QStringList &columns)
{
    return [=](Context &context) {
        if (!present(context.company, table, columns))
            return;
        db::ensureUniqueIndex(context.company, table, {name, columns, true});
    };
}

// Compares the table's primary key with the wanted columns, ignoring case but not order: a key on
// ID matches Id, while (a, b) does not match (b, a). Where they differ, the existing key stays and
// uniqueness comes from a unique index of the given name.
Action primaryKey(const QString &table, const QString &name, const QStringList &columns)
{
    return [=](Context &context) {
        if (!present(context.company, table, columns))
            return;
        QStringList key = db::primaryKeyColumns(context.company, table);
        QStringList wanted = columns;
        for (QString &c : key)
            c = c.toLower();
        for (QString &c : wanted)
            c = c.toLower();
        if (key == wanted)
            return;
        db::ensureUniqueIndex(context.company, table, {name, columns, true});
    };
}

Action index(const QString &table, const QString &name, const QStringList &columns)
{
    return [=](Context &context) {
        if (!present(context.company, table, columns))
            return;
        db::createIndexIfMissing(context.company, table, {name, columns, false});
    };
}

Action dropView(const QString &view)
{
    return [view](Context &context) {
        // A view name cannot be bound as a parameter, so it is checked before it is joined into
        // the statement.
        if (!db::Connection::isPlainIdentifier(view))
            throw db::DbError(db::ErrorKind::InvalidIdentifier, view);
        context.company.execute(QStringLiteral("DROP VIEW IF EXISTS ") + view);
    };
}

Action createView(const QString &view, std::function<QString(const db::Dialect &)> select)
{
    // The SELECT is made when the action runs, because the dialect is known only from the
    // connection.
    return [view, select](Context &context) {
        if (!db::Connection::isPlainIdentifier(view))
            throw db::DbError(db::ErrorKind::InvalidIdentifier, view);
        db::Connection &cn = context.company;
        cn.execute(QStringLiteral("DROP VIEW IF EXISTS ") + view);
        // Both texts go into one arg() call, which replaces the markers in a single pass. Chained
        // calls would also replace a %1 or %2 that occurs inside the SELECT.
        cn.execute(QStringLiteral("CREATE VIEW %1 AS %2").arg(view, select(cn.dialect())));
    };
}

// The identifying columns are joined with OR, so one match is enough: a seed with id 5 and name X
// stays out if a row has id 9 and name X. The list must name at least one column, or the WHERE has
// no condition. A null key equals nothing in SQL and so blocks nothing.
bool insertUnlessTaken(db::Connection &cn, const QString &table, const QVariantMap &row, const QStringList &identifying)
{
    const QString t = cn.checkedTable(table);
    QStringList conditions;
    QVariantList keys;
    for (const QString &column : identifying) {
        conditions.append(cn.checkedColumn(table, column) + QStringLiteral(" = ?"));
        keys.append(typed(table, column, row.value(column)));
    }
    if (!cn.query(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(t, conditions.join(QStringLiteral(" OR "))), keys)
             .isEmpty())
        return false;
    QVariantMap values;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        values.insert(it.key(), typed(table, it.key(), it.value()));
    db::insertRow(cn, table, values);
    return true;
}

Action insertIfMissing(const QString &table, const QVariantMap &row, const QStringList &identifying)
{
    return [=](Context &context) {
        // The check covers the columns of the row, so the identifying columns should be among its
        // keys.
        if (present(context.company, {{table, row.keys()}}))
            insertUnlessTaken(context.company, table, row, identifying);
    };
}

// Asks for each table before its columns. A table with an empty column list only has to exist, and
// an empty list of needs is met.
bool present(db::Connection &cn, const Needs &needs)
{
    for (const auto &[table, columns] : needs) {
        if (!cn.hasTable(table))
            return false;
        for (const QString &column : columns) {
            if (!cn.hasColumn(table, column))
                return false;
        }
    }
    return true;
}

// The SQL runs exactly as given, so needs must list each table and column it names; otherwise it
// can fail on a database that lacks one.
Action dataWhere(const Needs &needs, const QString &sql, const QVariantList &params)
{
    return [=](Context &context) {
        if (present(context.company, needs))
            context.company.execute(sql, params);
    };
}

QString latestFirst(const db::Dialect &dialect, const QString &dateColumn)
{
    // Engines differ in where they sort NULL, so the CASE decides it: dated rows get 0 and come
    // first, undated rows get 1. The text starts with a space so that it can be appended directly
    // to a SELECT.
    return QStringLiteral(" ORDER BY CASE WHEN %1 IS NULL THEN 1 ELSE 0 END, %1 DESC").arg(dateColumn)
        + dialect.limit(1);
}

// Checks tables only. A statement that relies on a column which may be absent belongs in
// dataWhere().
Action data(const QStringList &tables, const QString &sql, const QVariantList &params)
{
    return [=](Context &context) {
        for (const QString &table : tables) {
            if (!context.company.hasTable(table))
                return;
        }
        context.company.execute(sql, params);
    };
}

} // namespace tavrin::companydb::upgrade
