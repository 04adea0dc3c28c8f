// Generated once from the data models of every window and routine, then kept by hand.
#include "companydb/CompanySchema.h"

namespace tavrin::companydb {

// Describes the tables for sent messages, message schemes and the pairing of source and
// destination voucher types. Only tbltransSMSScheme names a key; the other tables leave that list
// empty, so uniqueness there rests on their indexes. Older databases get CCID and VchtypeID of
// tblSendSMS through upgrade steps 106 and 127, so renaming either column here affects those steps
// too.
QList<db::TableDef> smsTables()
{
    using enum db::ColumnType;
    // The unique index of tblSendSMS covers StudentID and VchNo but not VchtypeID: once student 5
    // has a row with VchNo 12, a second such row is refused whatever its voucher type. In
    // tbltransSMSScheme the key is ID, and PK_tbltransSMSScheme is a further unique index: one
    // SMSName may appear under scenarios 1 and 2, but not twice under 1.
    return {
        {"tblMessageHistory",
         {
             {"ID", Id},
         },
         {},
         {}},
        {"tblSendSMS",
         {
             {"ID", Id},
             {"VchNo", Integer},
             {"VchtypeID", Id},
             {"ClassID", Id},
             {"SMSScheme", Text},
             {"SLNO", Integer},
             {"StudentID", Id},
             {"Date", Date},
             {"SMS", Text},
             {"Phone", Text},
             {"SemesterID", Id},
             {"CCID", Id},
             {"VchDate", Date},
         },
         {},
         {
             {"IX_tblSendSMS", {"StudentID", "VchNo"}, true},
             {"IX_tblSendSMS_ID", {"ID"}},
             {"IX_tblSendSMS_VchNo", {"VchNo"}},
             {"IX_tblSendSMS_VchtypeID", {"VchtypeID"}},
             {"IX_tblSendSMS_ClassID_StudentID", {"ClassID", "StudentID"}},
         }},
        {"tblTransformSetting",
         {
             {"ID", Id},
             {"SourceVchtypeID", Id},
             {"DestVchtypeID", Id},
             {"SourceParentID", Id},
             {"DestparentID", Id},
         },
         {},
         {
             {"IX_tblTransformSetting_SourceVchtypeID", {"SourceVchtypeID"}},
         }},
        {"tbltransSMSScheme",
         {
             {"SMSSchID", Id},
             {"SMSName", Text},
             {"SendingScenario", Text},
             {"SenderCompany", Text},
             {"productName", Text},
             {"SendingScenarioID", Integer},
             {"SMSTemplate", Text},
             {"ID", Id, true, true},
             {"MobileNUmber", Text},
             {"APIString", Text},
             {"SchemeName", Text},
         },
         {"ID"},
         {
             {"PK_tbltransSMSScheme", {"SMSName", "SendingScenarioID"}, true},
             {"IX_tbltransSMSScheme", {"SMSSchID", "SendingScenarioID"}, true},
             {"IX_tbltransSMSScheme_SMSSchID_SendingScenario", {"SMSSchID", "SendingScenario"}},
         }},
    };
}

} // namespace tavrin::companydb
