#pragma once

namespace tavrin::db {
class Connection;
}

namespace tavrin::companydb {

// Drops and makes again the report views of a company database (the shape the report
// designer, the edit window and the stock history read), and brings the report-definition
// table to its last form. The stock view takes its batch-wise form when batch codes are on.
void CreateReportViews(db::Connection &company, bool batchCodeEnabled);

} // namespace tavrin::companydb
