#pragma once

namespace tavrin::db {
class Connection;
}

namespace tavrin::companydb {

// The maintenance window's older scripts, for company databases that missed steps of
// earlier versions. Both only add what is missing and keep the company's own rows.
// Neither asks anything: the window asks its questions before calling them. Both throw
// DbError when the database refuses a change.

// The voucher-type keys, the base voucher types and the report views. The keys and the
// base voucher types are written in one transaction; the report views are rebuilt after it.
void UpdateOldUpdations(db::Connection &company, bool batchCodeEnabled);

// The migration of version 3.6: semesters and their links, fee-receipt and opening-fee
// links, later columns of users, staff, ledgers and account groups, the bill-wise tables.
// All of it in one transaction: when any statement fails, the company stays as it was.
void CorrectMigrationIssues(db::Connection &company);

} // namespace tavrin::companydb
