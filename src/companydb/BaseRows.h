#pragma once

#include <QStringList>
#include <QVariantMap>

namespace tavrin::db {
class Connection;
}

namespace tavrin::companydb {

// The rows a new company database starts with: the fixed ledgers and account groups, the
// base voucher types and the other masters that windows expect to find. Inserted only where
// missing, so running it on a company that has them changes nothing.
void insertBaseRows(db::Connection &company);

// The base voucher types alone (the maintenance window's old updations insert them too).
void insertBaseVoucherTypes(db::Connection &company);
// The account groups and ledgers 1 to 101.
void insertBaseAccountGroups(db::Connection &company);
void insertBaseLedgers(db::Connection &company);

// Inserts the row unless a row already holds one of the identifying values (its id, and its
// name where names are unique): a company's own row is never overwritten, and a second run
// changes nothing. Returns whether the row went in.
bool insertBaseRow(db::Connection &company, const QString &table, const QVariantMap &row,
                   const QStringList &identifying);

} // namespace tavrin::companydb
