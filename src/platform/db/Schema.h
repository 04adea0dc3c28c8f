#pragma once

#include "ServerAddress.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace tavrin::db {

class Connection;

// Column types of the system's tables. Text compares without regard to case, for every letter,
// on both engines (SQLite our folding collation, PostgreSQL citext); amounts are REAL / DOUBLE
// PRECISION and rounded by the money helpers; dates are ISO text on SQLite and DATE / TIMESTAMP
// on PostgreSQL.
enum class ColumnType { Id, Integer, Real, Bit, Text, Date, DateTime, Blob };

struct ColumnDef
{
    QString name;
    ColumnType type = ColumnType::Text;
    bool notNull = false;
    bool identity = false;   // numbered by the server; must be the table's only key column
    QVariant defaultValue;   // a number, or a short plain text
    bool defaultNow = false; // the server's local date and time
};

struct IndexDef
{
    QString name;
    QStringList columns;
    bool unique = false;
};

struct TableDef
{
    QString name;
    QList<ColumnDef> columns;
    QStringList primaryKey;
    QList<IndexDef> indexes;
};

QString columnTypeSql(ColumnType type, Engine engine);
QString columnSql(const ColumnDef &column, Engine engine);
// CREATE TABLE followed by its CREATE INDEX statements.
QStringList createTableSql(const TableDef &table, Engine engine);
QString createIndexSql(const QString &table, const IndexDef &index, Engine engine);
QString addColumnSql(const QString &table, const ColumnDef &column, Engine engine);

// Steps that look at the catalogue first, so running them twice changes nothing.
// Each returns true when it changed the database.
bool createTableIfMissing(Connection &connection, const TableDef &table);
bool addColumnIfMissing(Connection &connection, const QString &table, const ColumnDef &column);
bool createIndexIfMissing(Connection &connection, const QString &table, const IndexDef &index);
bool hasIndex(Connection &connection, const QString &index);
// Drops the index of that name when it belongs to this table; one of that name on another
// table is left alone. True when it dropped one.
bool dropIndexOfTable(Connection &connection, const QString &table, const QString &index);
// Gives a column the type its description gives it, where the engine keeps column types
// (the embedded engine keeps any value in any column). True when it changed the database.
bool changeColumnType(Connection &connection, const QString &table, const ColumnDef &column);
// Lets a column hold NULL, or makes it refuse NULL, where the engine can change that in place;
// the embedded engine's tables are made from their description and keep what it says. True
// when it changed the database.
bool setColumnNullable(Connection &connection, const QString &table, const QString &column, bool nullable);
// The embedded engine cannot change a table's key or columns in place: the table is made anew
// from the column definitions given, its rows copied (targetColumns from sourceExpressions of
// the old table, in that order), and the new table takes the old one's name. Views that read
// the table keep pointing at its name. Indexes are the caller's to make again. Run it inside
// the caller's transaction, so a failure leaves the old table.
void replaceTableByCopy(Connection &connection, const QString &table, const QStringList &definitions,
                        const QString &targetColumns, const QString &sourceExpressions, const QString &order);
// The table's key becomes the one its description gives: the description's identity column,
// or none. Every row and value is kept; where the description has an identity column, the old
// key's single column gives the rows their numbers. A column the description lacks keeps its
// declared type. Indexes are the caller's to make again.
void rekeyAsDescribed(Connection &connection, const TableDef &description, const QStringList &oldKey);
// Adds the description's identity column `id` to a table that may already hold rows, which are
// numbered 1, 2, ... in the order they were written. Every column, row and index the table
// holds is kept (the embedded engine, which copies the table, also makes the description's
// indexes where missing). Where the table has a
// key of its own, PostgreSQL keeps it beside the new column; the embedded engine numbers rows
// only by its key, so there the new column becomes the key and the old key's columns stay as
// plain columns.
void addIdentityColumn(Connection &connection, const TableDef &description, const ColumnDef &id);
// Gives a column of every row the numbers 1, 2, ... in the order the rows were written.
void numberRowsInStoredOrder(Connection &connection, const QString &table, const QString &column);
// The columns of an index, in order; empty when there is no such index.
QStringList indexColumns(Connection &connection, const QString &index);
// The columns of a table's primary key, in order; empty when it has none.
QStringList primaryKeyColumns(Connection &connection, const QString &table);
// Makes a unique index of that name on exactly these columns: nothing when it is so already,
// otherwise the index is (re)built in one transaction, so a failure keeps the old one.
bool ensureUniqueIndex(Connection &connection, const QString &table, const IndexDef &index);

} // namespace tavrin::db
