#pragma once

#include "platform/print/ReportLayout.h"

#include <QString>
#include <QVariant>

namespace tavrin::db {
class Connection;
}
namespace tavrin::shell {
struct GlobalSettings;
}

// The company header, number formats and export formats every fixed report layout takes when
// it is made, and the two plain-paper layouts of report grids.
namespace tavrin::printing {

// The company setting holding the report settings: left, right, top and bottom margins, the
// show-name and show-address flags and the logo path, joined by "<>".
inline constexpr char ReportSettingsKey[] = "StrReportSettings";
// The logo path is the seventh item.
inline constexpr int ReportLogoItem = 6;

// The data formats a layout is designed with and the company's format each stands for
// (compared without regard to case).
inline constexpr char QuantityPlaceholder[] = "QelQTY";
inline constexpr char AmountPlaceholder[] = "QelAMT";
inline constexpr char DatePlaceholder[] = "QelDATE";

// Adds "Excel", "Word" and "Rich Text Format", all three writing the report's plain text under
// ".xls", ".Doc" and ".RTF"; a format the layout already has is passed over.
void SetExportFormats(print::ReportLayout &report);

// Prepares a layout as it is made, each step on its own (a control the layout lacks, a logo
// that does not load, are passed over): the export formats; the report header's company name
// and address from the settings record, always shown, and the logo from the report settings
// read on the company connection, loaded only when it is a picture (an empty path takes the
// logo away, one that does not load keeps the designed picture); the page header's
// lblCompanyName emptied; every function field right-aligned; every text box and function field
// designed with a placeholder format given the company's format. The margins and show flags of
// the report settings are not applied.
void ApplyReportSettings(print::ReportLayout &report, db::Connection &company, const shell::GlobalSettings &settings);

// How the fixed layouts show a value under its format: a number, or a text that reads as one,
// under a number mask ("#0.00", "#,##0.00") as the rest of the program shows amounts; a date
// under a date format with English month names (dd-MMM-yyyy when the format is empty or not a
// date's); anything else as its text.
QString ReportValueText(const QVariant &value, const print::DataFormat &format);

// The two plain-paper layouts of report grids, set up by ApplyReportSettings. Both have in
// their page header lblReportName, lblHeading and the captions Label1..; in the detail band the
// text boxes txtField1.. bound to Field1..; in the report footer the totals LabelSum1...
// The horizontal one is landscape.
inline constexpr int HorizontalPrintColumns = 19;
inline constexpr int VerticalPrintColumns = 10;
print::ReportLayout rptHorizontalprint(db::Connection &company, const shell::GlobalSettings &settings);
print::ReportLayout rptVerticalprint(db::Connection &company, const shell::GlobalSettings &settings);

} // namespace tavrin::printing
