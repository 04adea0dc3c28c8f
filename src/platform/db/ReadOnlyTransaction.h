#pragma once

#include "Recordset.h"

#include <QString>
#include <QVariantList>

namespace tavrin::db {

class Connection;

// A unit of work that can change nothing: what runs SQL a user or a file wrote (a designed
// report) runs inside one. The embedded engine is put in its query-only mode, the server's
// transaction is made read-only. Whatever happens, the mode is lifted and the transaction
// ended when the guard goes.
class ReadOnlyTransaction
{
public:
    explicit ReadOnlyTransaction(Connection &connection);
    ~ReadOnlyTransaction();
    ReadOnlyTransaction(const ReadOnlyTransaction &) = delete;
    ReadOnlyTransaction &operator=(const ReadOnlyTransaction &) = delete;

    // Runs exactly one statement, prepared, with its values bound; a text holding more than
    // one statement is refused (DbError) before it reaches the engine.
    Recordset query(const QString &sql, const QVariantList &params = {});

private:
    Connection &m_connection;
};

} // namespace tavrin::db
