// Generated once from the data models of every window and routine, then kept by hand.
#include "companydb/CompanySchema.h"

#include "shell/LoginCompletion.h"
#include "shell/SettingsStores.h"

namespace tavrin::companydb {

// Describes, as plain data, the tables that hold company details, user groups, users and the user
// log. Each entry gives a table's name, columns, key columns and indexes by position, so a value
// left out or moved changes the meaning of those after it. The list is built anew on each call,
// and nothing is created in a database here. The two settings tables and the version history come
// from shell functions, so a change to their columns belongs there.
QList<db::TableDef> shellTables()
{
    using enum db::ColumnType;
    // An index ending in true is unique: two users cannot share a UserName even under different
    // UserIDs, nor two groups a GroupName. CompanyCode has a plain index, so this description does
    // not refuse a repeated code. The three-column log index leads with DateOf and so helps
    // searches that start from a date.
    return {
        shell::appSettingsTable(),
        shell::settingsTable(),
        {"tblCompanyMaster",
         {
             {"CompanyID", Id},
             {"CompanyName", Text},
             {"Address", Text},
             {"City", Text},
             {"StateOrProvince", Text},
             {"PostalCode", Text},
             {"Country", Text},
             {"PhoneNumber", Text},
             {"FaxNumber", Text},
             {"Type", Text},
             {"Email_id", Text},
             {"cst", Text},
             {"kgst", Text},
             {"CompanyCode", Text},
             {"FyStartDate", Date},
             {"FyEndDate", Date},
         },
         {},
         {
             {"IX_tblCompanyMaster_CompanyCode", {"CompanyCode"}},
         }},
        {"tblUserGroupMaster",
         {
             {"ID", Id, true, true},
             {"GroupName", Text},
             {"AccessLevel", Text},
         },
         {"ID"},
         {
             {"IX_tblUserGroupMaster", {"GroupName"}, true},
         }},
        {"tbluserlog",
         {
             {"SystemName", Text},
             {"LoginName", Text},
             {"DateOf", Date},
             {"Action", Text},
             {"TimeOF", Text},
             {"TypeofAction", Text},
             {"OldData", Text},
             {"NewData", Text},
         },
         {},
         {
             {"IX_tbluserlog_LoginName", {"LoginName"}},
             {"IX_tbluserlog_DateOf_SystemName_LoginName", {"DateOf", "SystemName", "LoginName"}},
         }},
        {"tblUserMaster",
         {
             {"UserID", Id, true},
             {"UserName", Text},
             {"Pwd", Text},
             {"GroupID", Id},
             {"Status", Integer},
             {"CostCentre", Text},
             {"changepwdonlogon", Bit},
             {"HintQuestion", Text},
             {"HintAnswer", Text},
             {"WorkingDays", Text},
             {"WorkFrom", DateTime},
             {"WorkTo", DateTime},
         },
         {"UserID"},
         {
             {"IX_tblUserMaster", {"UserName"}, true},
             {"IX_tblUserMaster_GroupID", {"GroupID"}},
         }},
        shell::versionHistoryTable(),
    };
}

} // namespace tavrin::companydb
