#pragma once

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

} // namespace tavrin::companydb
