/*
 * Ties a connection's transaction to a guard's lifetime: the guard that began it passes commit or
 * rollback on to the connection, while a joined one only marks itself ended.
 */
#include "Transaction.h"

#include "Connection.h"
#include "DbError.h"

#include <QDebug>

namespace tavrin::db {

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    if (!m_connection.inTransaction()) {
        m_connection.begin();
        m_owner = true;
    }
}

Transaction::~Transaction()
{
    if (m_done || !m_owner)
        return;
    try {
        m_connection.rollback();
    } catch (const DbError &error) {
        // A lost connection has already dropped the transaction on the server.
        qWarning("Rollback failed: %s", qPrintable(errorKindName(error.kind())));
    }
}

void Transaction::commit()
{
    if (m_done)
        throw DbError(ErrorKind::InvalidArgument, QStringLiteral("The transaction has already ended."));
    if (m_owner)
        m_connection.commit();
    // Not reached when the commit throws, so the destructor of the outermost guard still rolls
    // back.
    m_done = true;
}

void Transaction::rollback()
{
    if (m_done)
        return;
    // Set first, so that a rollback that throws is not tried again by the destructor.
    m_done = true;
    if (m_owner)
        m_connection.rollback();
}

void Transaction::lock(const QString &name)
{
    if (m_connection.engine() != Engine::Postgres)
        return;
    // "Items" and "items" give one key and so share one lock.
    const QString key = name.toLower();
    if (m_connection.m_lockedNames.contains(key))
        return; // this transaction holds it already
    m_connection.query(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(CAST(? AS TEXT)))"), {key});
    m_connection.m_lockedNames.append(key);
}

} // namespace tavrin::db
