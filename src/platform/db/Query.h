#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <vector>

namespace tavrin::db {

class Connection;

// What a single-value lookup reads: a column, or an aggregate of one, from a fixed set.
struct Field
{
    enum class Kind { Column, Count, CountAll, Sum, Max, Min, Avg };
    Kind kind = Kind::Column;
    QString column;

    static Field of(const QString &column) { return {Kind::Column, column}; }
    static Field count(const QString &column) { return {Kind::Count, column}; }
    static Field countAll() { return {Kind::CountAll, {}}; }
    static Field sum(const QString &column) { return {Kind::Sum, column}; }
    static Field max(const QString &column) { return {Kind::Max, column}; }
    static Field min(const QString &column) { return {Kind::Min, column}; }
    static Field avg(const QString &column) { return {Kind::Avg, column}; }
};

// Conditions joined by AND. Columns are checked against the table; values are bound.
// Text comparisons ignore case, as the columns do.
class Where
{
public:
    Where &eq(const QString &column, const QVariant &value) { return add(column, Op::Eq, {value}); }
    Where &ne(const QString &column, const QVariant &value) { return add(column, Op::Ne, {value}); }
    Where &lt(const QString &column, const QVariant &value) { return add(column, Op::Lt, {value}); }
    Where &le(const QString &column, const QVariant &value) { return add(column, Op::Le, {value}); }
    Where &gt(const QString &column, const QVariant &value) { return add(column, Op::Gt, {value}); }
    Where &ge(const QString &column, const QVariant &value) { return add(column, Op::Ge, {value}); }
    Where &in(const QString &column, const QVariantList &values) { return add(column, Op::In, values); }
    Where &isNull(const QString &column) { return add(column, Op::IsNull, {}); }
    Where &notNull(const QString &column) { return add(column, Op::NotNull, {}); }
    // The text anywhere in the column / at its start; wildcards in the text match literally.
    Where &contains(const QString &column, const QString &text);
    Where &startsWith(const QString &column, const QString &text);

    bool isEmpty() const { return m_conditions.empty(); }

    struct Sql
    {
        QString text; // " WHERE ..." or empty
        QVariantList params;
    };
    Sql render(Connection &connection, const QString &table) const;

private:
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge, In, IsNull, NotNull, Like };
    struct Condition
    {
        QString column;
        Op op;
        QVariantList values;
    };
    Where &add(const QString &column, Op op, const QVariantList &values)
    {
        m_conditions.push_back({column, op, values});
        return *this;
    }
    std::vector<Condition> m_conditions;
};

// "?, ?, ?": one placeholder for each of count bound values, for an IN list or a VALUES list.
QString placeholders(qsizetype count);

// A value to bind that stands for NULL when there is none: an invalid date, or an id that is
// not above 0. The null keeps its type, which the server needs to take it for the column.
QVariant dateOrNull(const QDate &date);
QVariant idOrNull(qint64 id);

// INSERT INTO <table> (<columns>) VALUES (?, ...): the columns checked against the table,
// every value bound. Returns the rows inserted.
int insertRow(Connection &connection, const QString &table, const QVariantMap &row);

// UPDATE <table> SET <column> = ?, ... WHERE ...: the columns checked against the table, every
// value bound. Returns the rows changed. A write without a condition is refused (InvalidArgument):
// an update meant for one record must never reach every row.
int updateRow(Connection &connection, const QString &table, const QVariantMap &row, const Where &where);

// SELECT <field> AS Field1 FROM <table> [WHERE ...]: the checked SQL text and its values.
struct SelectOne
{
    QString sql;
    QVariantList params;
};
SelectOne buildSelectOne(Connection &connection, const QString &table, const Field &field, const Where &where = {});

} // namespace tavrin::db
