#pragma once

#include "Query.h"

namespace tavrin::db {

class Transaction;

// The maximum of the column plus one (1 for no rows), read inside the transaction that will
// write the row, after taking the table's write lock: two workstations saving at once never
// get the same id. Throws on any error, never returns an empty id.
qint64 NextId(Transaction &transaction, const QString &table, const QString &column, const Where &where = {});

} // namespace tavrin::db
