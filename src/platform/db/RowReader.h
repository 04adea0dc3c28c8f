#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSqlQuery;

namespace tavrin::db {

class Connection;

// The rows of one statement, read forward once, straight off the server: for reads too large
// to hold twice (a statement of a year of postings, a register). Made by Connection::reader,
// which binds the values and maps a failure to its DbError kind as query() does; a failure
// met while reading on (a time-out, the connection lost) throws the same way from next().
//
// Columns are read by index; column() resolves a name once, before the loop. Values convert
// as a Recordset's do: a date comes back as a QDate whichever way the engine keeps it, and a
// NULL reads as 0, an empty text or an invalid date, told apart by isNull().
//
// On PostgreSQL the driver takes in a statement with bound values whole before its first row
// (a statement without values streams row by row); the rows are still never kept here.
//
// The command time-out counts from the start to the last row read, the caller's work between
// rows included. A reader holds its connection's attention: any other statement run on the
// connection (or a second reader, a transaction's end, close()) ends this read first, and a
// next() after that throws rather than pass the rest of the rows over in silence.
class RowReader
{
public:
    RowReader(RowReader &&other) noexcept;
    RowReader &operator=(RowReader &&other) noexcept;
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;
    ~RowReader();

    // Moves to the next row; false after the last one, when the read is over.
    bool next();

    int columnCount() const { return int(m_names.size()); }
    const QStringList &columnNames() const { return m_names; }
    // The index of a column named without regard to case; throws MissingColumn for a name
    // the statement does not give.
    int column(const QString &name) const;

    // Values of the current row.
    bool isNull(int column) const;
    qint64 integer(int column) const;
    double number(int column) const;
    QString text(int column) const;
    QDate date(int column) const;
    QVariant value(int column) const;

    // Gives the rest of the rows up and lets the server go; the destructor does it too.
    void finish();

private:
    friend class Connection;
    // keepAs: the statement's text when the connection may keep its plan for the next read of
    // the same statement; empty for none.
    RowReader(Connection &connection, std::unique_ptr<QSqlQuery> query, QString keepAs = {});
    // The connection's word that another statement is about to run.
    void giveUp();
    void checkRow(int column) const;

    Connection *m_connection = nullptr;
    std::unique_ptr<QSqlQuery> m_query;
    QString m_keepAs;
    QStringList m_names;
    bool m_onRow = false;
    bool m_over = false;    // read to the end, or finished by its owner
    bool m_givenUp = false; // ended by another statement before its end
};

} // namespace tavrin::db
