#pragma once

#include <QStringList>

namespace tavrin::db {
class Connection;
}

namespace tavrin::companydb {

// Drops and makes again the report views of a company database (the shape the report
// designer, the edit window and the stock history read), and brings the report-definition
// table to its last form. The stock view takes its batch-wise form when batch codes are on.
//
// A view whose base table or column is missing in this database is left absent and does not
// stop the others. The result names every view (or table step) that could not be made, with
// the server's reason: empty on a complete company database. Callers that only want the
// views rebuilt may ignore it. Run it outside a transaction, so that one failed statement
// cannot take the others down with it.
QStringList CreateReportViews(db::Connection &company, bool batchCodeEnabled);

// The same views for the schema upgrade, inside the caller's transaction: a view that reads a
// table this database lacks is dropped and left absent, as above; any other failure throws,
// so a company never silently ends up without the views its windows read.
void remakeReportViews(db::Connection &company, bool batchCodeEnabled);

// The accounts view alone (cost centre, date, voucher type, number, narration, the two
// ledgers and the two amounts of every posting), dropped and made again. The report views
// include it; the 3.6 migration remakes it after rebuilding the voucher-type table.
// Throws DbError when it cannot be made; it is then absent.
void CreateAccountsView(db::Connection &company);

} // namespace tavrin::companydb
