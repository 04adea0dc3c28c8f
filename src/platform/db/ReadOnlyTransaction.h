#pragma once

#include "Recordset.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

class QSqlQuery;

namespace tavrin::db {

class Connection;

// A unit of work that can change nothing: what runs SQL a user or a file wrote (a designed
// report) runs inside one. The embedded engine is put in its query-only mode, the server's
// transaction is made read-only. Whatever happens, the mode is lifted and the transaction
// ended when the guard goes. A guard is refused (DbError) on a connection already inside a
// transaction, whose work it could neither keep apart nor end.
class ReadOnlyTransaction
{
public:
    // Whom the server runs the statements as. A designed report reads as the report reader
    // (ReportReader.h): read-only alone still lets a statement read the server's files when the
    // login is a superuser, or end the sessions of every workstation, which share the login.
    enum class ReadAs { Login, ReportReader };

    explicit ReadOnlyTransaction(Connection &connection, ReadAs readAs = ReadAs::Login);
    ~ReadOnlyTransaction();
    ReadOnlyTransaction(const ReadOnlyTransaction &) = delete;
    ReadOnlyTransaction &operator=(const ReadOnlyTransaction &) = delete;

    // Runs exactly one statement, prepared, with its values bound; a text holding more than
    // one statement is refused (DbError) before it reaches the engine. A write fails with the
    // engine's own error, of kind ReadOnly. As the report reader, only a statement that begins
    // as a query runs, and none that names a routine able to take the login's role back or to
    // run SQL text of its own (set_config, query_to_xml, ts_stat ...): refused (PermissionDenied).
    Recordset query(const QString &sql, const QVariantList &params = {});

private:
    Connection &m_connection;
    ReadAs m_readAs;
    // The statements run so far, released only once the transaction has ended: the server
    // refuses to free a prepared statement inside a transaction that a failed one aborted.
    std::vector<std::unique_ptr<QSqlQuery>> m_statements;
};

} // namespace tavrin::db
