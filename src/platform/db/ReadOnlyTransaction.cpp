#include "ReadOnlyTransaction.h"

#include <stdexcept>

namespace tavrin::db {

ReadOnlyTransaction::ReadOnlyTransaction(Connection &connection)
    : m_connection(connection)
{
    throw std::logic_error("not built");
}

ReadOnlyTransaction::~ReadOnlyTransaction() = default;

Recordset ReadOnlyTransaction::query(const QString &, const QVariantList &) { throw std::logic_error("not built"); }

} // namespace tavrin::db
