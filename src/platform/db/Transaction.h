#pragma once

#include <QString>

namespace tavrin::db {

class Connection;

// One unit of work. Rolls back unless commit() was called. On SQLite it takes the write
// lock at once (BEGIN IMMEDIATE), so reads made for new keys cannot go stale; on PostgreSQL
// writers of one table are serialised with lock(). A guard made while the connection is
// already inside a transaction joins it: the outermost guard commits or rolls back.
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    // Serialises every transaction that locks the same name (a table name) until this one
    // ends. Needed on PostgreSQL, where BEGIN takes no lock; SQLite already holds its lock.
    void lock(const QString &name);

    Connection &connection() const { return m_connection; }
    bool isOutermost() const { return m_owner; }

private:
    Connection &m_connection;
    bool m_owner = false;
    bool m_done = false;
};

} // namespace tavrin::db
