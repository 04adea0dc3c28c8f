#pragma once

#include "platform/print/ReportLayout.h"

namespace tavrin::db {
class Connection;
}
namespace tavrin::shell {
struct GlobalSettings;
}

namespace tavrin::schoolreports {

// The plain-paper layout of the fee-head receipt totals: the company header, a page header
// with the title, the page of pages and the column captions, one line per fee head bound to
// FeesName, Receipts and Amount, and the total of Amount in the report footer. Set up by
// ApplyReportSettings; the caller binds the rows and sets the title and captions.
print::ReportLayout rptFeesHeadWiseReport(db::Connection &company, const shell::GlobalSettings &settings);

// A value under a number mask that may carry a second section for negative amounts
// ("#,##0.00;(#,##0.00)": a negative amount in parentheses); any other format as the
// fixed layouts show it.
QString FeeLayoutValueText(const QVariant &value, const print::DataFormat &format);

} // namespace tavrin::schoolreports
