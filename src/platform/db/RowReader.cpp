/*
 * Reads a query's rows forward while the connection keeps a raw pointer, m_reader, to the reader
 * in progress. next() steps the live QSqlQuery and sets m_onRow; the value getters pass through
 * checkRow() before they touch the query. The last row, a failure, the destructor and giveUp() all
 * end in finish(), after which the query and the connection pointer are gone and the column names
 * stay readable.
 */
#include "RowReader.h"

#include "Connection.h"
#include "DbError.h"
#include "Recordset.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

namespace tavrin::db {

RowReader::RowReader(Connection &connection, std::unique_ptr<QSqlQuery> query, QString keepAs)
    : m_connection(&connection)
    , m_query(std::move(query))
    , m_keepAs(std::move(keepAs))
{
    const QSqlRecord record = m_query->record();
    m_names.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        m_names.append(record.fieldName(i));
    m_connection->m_reader = this;
}

// The source is left over, with no query and no connection, so its destructor has nothing to let
// go. The connection's pointer must follow the move, or it would point at a dead object.
RowReader::RowReader(RowReader &&other) noexcept
    : m_connection(std::exchange(other.m_connection, nullptr))
    , m_query(std::move(other.m_query))
    , m_keepAs(std::move(other.m_keepAs))
    , m_names(std::move(other.m_names))
    , m_onRow(std::exchange(other.m_onRow, false))
    , m_over(std::exchange(other.m_over, true))
    , m_givenUp(other.m_givenUp)
{
    if (m_connection && m_connection->m_reader == &other)
        m_connection->m_reader = this;
}

RowReader &RowReader::operator=(RowReader &&other) noexcept
{
    if (this != &other) {
        // Ends this object's own read before its members are overwritten. With both readers on one
        // connection, m_reader pointing at other survives, since finish() clears only its own
        // registration.
        finish();
        m_connection = std::exchange(other.m_connection, nullptr);
        m_query = std::move(other.m_query);
        m_keepAs = std::move(other.m_keepAs);
        m_names = std::move(other.m_names);
        m_onRow = std::exchange(other.m_onRow, false);
        m_over = std::exchange(other.m_over, true);
        m_givenUp = other.m_givenUp;
        if (m_connection && m_connection->m_reader == &other)
            m_connection->m_reader = this;
    }
    return *this;
}

RowReader::~RowReader()
{
    finish();
}

// May run more than once: the first call empties m_query and m_connection, so later ones find
// nothing to do. m_givenUp is left as it is, for next() to judge by.
void RowReader::finish()
{
    // Letting the rows go is what frees the server: SQLite resets the statement, the
    // PostgreSQL driver takes in and drops the rows still on their way. The plan itself may
    // stay with the connection for the next read of the same statement.
    if (m_query) {
        m_query->finish();
        if (m_connection && !m_keepAs.isEmpty())
            m_connection->keepReaderStatement(m_keepAs, std::move(m_query));
        m_query.reset();
    }
    m_onRow = false;
    m_over = true;
    if (m_connection && m_connection->m_reader == this)
        m_connection->m_reader = nullptr;
    m_connection = nullptr;
}

void RowReader::giveUp()
{
    // A read already over is not marked, so its next() goes on returning false instead of
    // throwing.
    if (!m_over)
        m_givenUp = true;
    finish();
}

bool RowReader::next()
{
    // Tested before m_over because giveUp() sets both; the other way round, a read cut short would
    // look complete.
    if (m_givenUp)
        throw DbError(ErrorKind::InvalidArgument,
                      QStringLiteral("The read was ended by another statement on its connection before its last row."));
    if (m_over)
        return false;
    if (m_query->next()) {
        m_onRow = true;
        return true;
    }
    // The error and the connection are copied out first, since finish() lets the query go and
    // nulls m_connection.
    const QSqlError error = m_query->lastError();
    Connection *connection = m_connection;
    if (error.type() != QSqlError::NoError)
        m_keepAs.clear(); // a statement that failed may hold a stale plan
    finish();
    if (error.type() != QSqlError::NoError)
        connection->fail(error);
    return false;
}

int RowReader::column(const QString &name) const
{
    // Where two names differ only in case, the first column wins.
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw DbError(ErrorKind::MissingColumn, QStringLiteral("The result has no field %1.").arg(name));
}

void RowReader::checkRow(int column) const
{
    // Also guards the query pointer: m_onRow is false before the first next() and after finish(),
    // when m_query is null.
    if (!m_onRow)
        throw DbError(ErrorKind::InvalidArgument, QStringLiteral("There is no current record."));
    if (column < 0 || column >= columnCount())
        throw DbError(ErrorKind::MissingColumn, QStringLiteral("The result has no field number %1.").arg(column));
}

QVariant RowReader::value(int column) const
{
    checkRow(column);
    return m_query->value(column);
}

bool RowReader::isNull(int column) const
{
    checkRow(column);
    return m_query->isNull(column);
}

qint64 RowReader::integer(int column) const
{
    return value(column).toLongLong();
}

double RowReader::number(int column) const
{
    return value(column).toDouble();
}

QString RowReader::text(int column) const
{
    return value(column).toString();
}

QDate RowReader::date(int column) const
{
    return toDate(value(column));
}

} // namespace tavrin::db
