// Generated once from the data models of every window and routine, then kept by hand.
#include "companydb/CompanySchema.h"

namespace tavrin::companydb {

QList<db::TableDef> printingTables()
{
    using enum db::ColumnType;
    return {
        {"tblExcelReport",
         {
             {"ReportName", Text},
             {"DisplayColumns", Text},
             {"ColWidths", Text},
             {"RptCaption", Text},
             {"ParentReport", Text},
         },
         {},
         {
             {"UX_tblExcelReport_ReportName", {"ReportName"}, true},
         }},
        {"tblPaySlipPrint",
         {
             {"ID", Id},
             {"Header", Text},
             {"Particulars", Text},
             {"Footer", Text},
             {"Caption", Text},
             {"SLNO", Text},
             {"PayslipFooter", Text},
             {"PaySlipSlNo", Integer},
         },
         {},
         {}},
        {"tblPrintScheme",
         {
             {"BlnShowSerialNo", Bit},
             {"BlnShowDescription", Bit},
             {"SettingsStr", Text},
             {"SettingsStr1", Text},
             {"SettingsStr2", Text},
             {"CharWidthSerialNo", Integer},
             {"SchemeName", Text, true},
             {"BlnDoS", Bit, true},
             {"BlnDefault", Bit},
             {"VchTypeID", Id, true},
             {"VchType", Text},
         },
         {"VchTypeID", "SchemeName", "BlnDoS"},
         // The print windows find a scheme by voucher type and name alone, and its save updates
         // whatever row has them: two first saves at one moment must not make two rows.
         {
             {"UX_tblPrintScheme_VchTypeID_SchemeName", {"VchTypeID", "SchemeName"}, true},
         }},
        {"tblReports",
         {
             {"ReportID", Id, true},
             {"ReportName", Text},
             {"ReportHeading", Text},
             {"ReportType", Text},
             {"SelectFields", Text},
             {"SortFields", Text},
             {"WhereFields", Text},
             {"QueryString", Text},
             {"FieldPosition", Text},
             {"GroupField", Text},
             {"AliasField", Text},
             {"SortOrder", Text},
             {"SUBTOTAL", Text},
             {"ConditionField", Text},
             {"SubGroupingMode", Integer},
             {"GroupingFields", Text},
             {"CustomGroupingFields", Text},
             {"blnDistinct", Bit},
         },
         {"ReportID"},
         {
             {"UX_tblReports_ReportName", {"ReportName"}, true},
             {"IX_tblReports_ReportType", {"ReportType"}},
         }},
    };
}

} // namespace tavrin::companydb
