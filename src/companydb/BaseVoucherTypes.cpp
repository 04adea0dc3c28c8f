// The base voucher types: one per parent kind, numbered as the kind itself, from which every
// user-defined voucher type derives.

#include "BaseRows.h"

#include "platform/db/Connection.h"

namespace tavrin::companydb {

namespace {

// Account group ids as seeded in BaseLedgers.cpp, held as text: 16 is BANK ACCOUNTS and 17 is CASH
// IN HAND. Nothing ties the two files together, so renumbering a group there means editing these
// lists too. The -1 at each end matches no seeded group.
const QString ListA = QStringLiteral("-1,16,17,-1");
const QString ListB = QStringLiteral("-1,2,6,7,16,17,10,19,15,12,13,14,-1");
// ListB plus groups 8, 9, 1, 5 and 20. Of the seeded groups it leaves out 3, 11 and 18.
const QString ListC = QStringLiteral("-1,2,6,7,8,9,1,5,16,17,10,19,15,12,13,14,20,-1");

// One comma-separated string of eleven entries, so an entry cannot itself contain a comma. rowOf
// searches it for exact pieces of text, spaces included.
const QString FuelStatus = QStringLiteral(
    "Empty,Reserve,Between 10-20 %,Between 20-30 %,Between 30-40 %,Between 40-50 %,Between 50-60 %,"
    "Between 60-70 %,Between 70-80 %,Between 80-90 %,Full");

// Filled by position in baseTypes, so the field order is part of the table: moving a field means
// reordering every row.
struct BaseType
{
    int id;
    const char *name;
    int active;
    // Independent of the id: Class is 23 but sorts at 0, Receipt is 7 but sorts at 17. The values
    // run from 0 to 20 without a gap or repeat, then 50 and 51.
    int sortOrder;
    int numbering;
    // Debit comes before credit here, while rowOf writes the credit column first. Both are
    // QStrings, so swapping them in a row such as Payment (ListA, ListB) would still compile.
    QString debitGroups;
    QString creditGroups;
    const char *generalSettings;
    const char *primaryCostCentres;
    int consolidated;
    double roundOffBlock;
    const char *hotKey; // kept in Prefix, as the base rows always carried it
};

// Built on the first call and shared afterwards. It copies ListA, ListB and ListC, which are set
// up at program start, so it must not be called from another file's static initialiser, which
// could run before they exist.
const QList<BaseType> &baseTypes()
{
    static const QList<BaseType> types{
        {7, "Receipt", 1, 17, 1, ListA, ListA, "BLNSHOWPREVIEW;", "", 0, 0, "Ctrl+R"},
        {8, "Payment", 1, 18, 1, ListA, ListB, "", "", 0, 0, "Ctrl+Y"},
        {9, "Contra", 1, 19, 1, ListA, ListB, "", "", 0, 0, ""},
        {10, "Journal", 1, 20, 1, ListC, ListC, "", "1", 0, 0, "Ctrl+J"},
        {23, "Class", 1, 0, 1, ListC, ListC, "", "1", 0, 0, "Ctrl+O"},
        {24, "Fees Receipt", 1, 4, 2, ListC, ListC, "", "1", 0, 0, "Ctrl+B"},
        {25, "Document Delivery", 1, 8, 1, ListC, ListC, "", "", 0, 0, ""},
        {26, "Bus Joining", 1, 2, 0, ListC, ListC, "", "1", 0, 0, ""},
        {27, "Fees Joining", 1, 1, 1, ListC, ListC, "", "1", 0, 0, ""},
        {29, "Working Days", 1, 5, 1, ListC, ListC, "", "1", 0, 0, ""},
        {30, "Attendance", 1, 6, 1, ListC, ListC, "", "1", 0, 0, ""},
        {31, "Time Table", 0, 16, 1, ListC, ListC, "", "", 0, 0, ""},
        {32, "Question Maker", 1, 15, 1, ListC, ListC, "", "", 0, 0, ""},
        {33, "Exam Template", 1, 9, 1, ListC, ListC, "", "", 0, 0, ""},
        {34, "Mark List", 1, 10, 1, ListC, ListC, "", "", 0, 0, ""},
        {35, "Promotion", 1, 11, 1, ListC, ListC, "", "", 0, 0, ""},
        {36, "Certificate", 1, 12, 1, ListC, ListC, "", "", 0, 0, ""},
        {37, "DocumentReceipt", 1, 7, 1, ListC, ListC, "", "", 0, 0, ""},
        {38, "OpeningFees", 1, 14, 1, ListC, ListC, "", "", 0, 0, ""},
        {39, "ClassShifting", 0, 13, 1, ListC, ListC, "", "", 0, 0, ""},
        {40, "ExtraFees", 1, 3, 1, ListC, ListC, "", "1", 0, 0, ""},
        {50, "FeeTransfer", 1, 50, 0, ListC, ListC, "BLNPRINTIMMEDIATELY;", "1", 1, 0.5, ""},
        {51, "SMSSender", 1, 51, 0, ListC, ListC, "BLNPRINTIMMEDIATELY;", "1", 1, 0.5, ""},
    };
    return types;
}

// Turns one table entry into a full tblVchType row. The id goes into both VchTypeID and ParentID,
// which makes each base type its own parent. What varies by type comes from the entry or the id
// checks here; the rest is the same for all.
QVariantMap rowOf(const BaseType &type)
{
    // Empty but not null: Qt tells the two apart, and its SQL classes bind a null QString as NULL.
    const QString empty = QStringLiteral("");
    QString fuel = FuelStatus;
    // Types 9 and 25 carry their own spacing in one entry each. replace changes only this copy,
    // and does nothing, without an error, if the wording in FuelStatus no longer matches.
    if (type.id == 9)
        fuel.replace(QStringLiteral("Between 50-60 %"), QStringLiteral("Between50-60 %"));
    if (type.id == 25)
        fuel.replace(QStringLiteral("Between 10-20 %"), QStringLiteral("Between 10-20%"));

    // The loops below add to this map, and insert replaces the value of an existing key, so a
    // column named in both places ends up with the loop's value. Keys are case-sensitive: a
    // different spelling makes a second entry.
    QVariantMap row{
        {QStringLiteral("VchTypeID"), type.id},
        {QStringLiteral("VchType"), QString::fromLatin1(type.name)},
        {QStringLiteral("ActiveStatus"), type.active},
        {QStringLiteral("ParentID"), type.id},
        {QStringLiteral("Description"), type.id == 32 ? QStringLiteral("`") : empty},
        {QStringLiteral("numberingCode"), type.numbering},
        {QStringLiteral("Prefix"), QString::fromLatin1(type.hotKey)},
        {QStringLiteral("Sufix"), empty},
        {QStringLiteral("ItemClassIDS"), empty},
        {QStringLiteral("SortOrder"), type.sortOrder},
        {QStringLiteral("ShortKey"), QStringLiteral("<None>")},
        {QStringLiteral("CreditGroupIDs"), type.creditGroups},
        {QStringLiteral("DebitGroupIDs"), type.debitGroups},
        {QStringLiteral("GeneralSettings"), QString::fromLatin1(type.generalSettings)},
        {QStringLiteral("NegativeBalance"), 0},
        {QStringLiteral("CreditLImit"), 0},
        {QStringLiteral("RoundOffBlock"), type.roundOffBlock},
        {QStringLiteral("RoundOffMode"), 0},
        {QStringLiteral("Consolidated"), type.consolidated},
        {QStringLiteral("DiscountMode"), 0},
        {QStringLiteral("ItemClassIDS2"), empty},
        {QStringLiteral("SecondaryCCIDS"), empty},
        {QStringLiteral("PrimaryCCIDS"), QString::fromLatin1(type.primaryCostCentres)},
        {QStringLiteral("TaxClassWiseLedgers"),
         QStringLiteral("1=0=0=0=0=0?3=0=0=0=0=0?2=0=0=0=0=0?4=0=0=0=0=0?0=0=0=0=0=0?")},
        {QStringLiteral("DEFSALESMANID"), 1},
        {QStringLiteral("DEFPRINTID"), -1},
        {QStringLiteral("ColwidthStr"), QStringLiteral("0;")},
        {QStringLiteral("VehicleCheckList"),
         QStringLiteral("Mirror(L),Mirror(R),Pannier Carrier(L),Pannier Carrier(R),Pannier Box(L),Pannier Box(R),"
                        "Fuel Tank Bag,Crash Guard,Luggage Carrier,Saree Guard,Side  Stand,Tool Kit,Owners Manual,Any "
                        "Other Fitting")},
        {QStringLiteral("JobCardType"),
         QStringLiteral(
             "First Free Service,Second Free Service,Third  Free Service,Fourth Free Service,Fifth Free Service,"
             "Paid Service,Running Repair,PDI,Accident,Free Service,Complimentary")},
        {QStringLiteral("JObCardStatus"),
         QStringLiteral(
             "Pending,Delayed,BayIn,Washing,Waiting for Testing,Waiting for Spares,Holding,Ready for Delivery,"
             "Delivered,Waiting for Customer,Work In Progress,Jobcard Closed")},
        {QStringLiteral("FuelStatus"), fuel},
        {QStringLiteral("ActiCFasCostLedger"), 0},
        {QStringLiteral("gridColor"), QStringLiteral("16777215")},
    };
    for (const char *column : {"CustomField0", "CustomField1", "CustomField2", "CustomField3", "CustomField4",
                               "CustomField5", "CustomField6", "CustomField7", "OrderVchTypeIDS", "NoteVchTypeIDS",
                               "QuotationVchTypeIDS", "EnquiryVchTypeIDS", "LItemField1Formula", "LItemField2Formula",
                               "LDetailField1Formula", "LDetailField2Formula", "StaffIDS", "ExtraAccountsGroupIDS"})
        row.insert(QString::fromLatin1(column), empty);
    // 44 is the id of ROUND OFF in BaseLedgers.cpp. insertBaseRows adds the voucher types before
    // the ledgers, so that ledger may not exist yet when this row goes in; only the number links
    // them.
    for (const char *column :
         {"ConsolidatedLedgerID", "LCess", "LOtherExp", "LCashDiscount", "LRoundOff", "LItemField1", "LItemField2",
          "LDetailField1", "LDetailField2", "LServiceTax", "LServiceAmt", "LCustomerPoint"})
        row.insert(QString::fromLatin1(column), 44);
    // Zero for these defaults and locks, but DEFSALESMANID and DEFPRINTID are set to 1 and -1 in
    // the map above and must stay out of this list.
    for (const char *column : {"DEFMOPID", "BLNLOCKMOP", "DEFTAXMODEID", "BLNLOCKTAXMODE", "DEFAGENTID", "BLNLOCKAGENT",
                               "DEFPRICELISTID", "BLNLOCKPRICELIST", "BLNLOCKSALESMAN", "BLNLOCKPRINT",
                               "BLNADDBillCHARGES1", "BLNADDBillCHARGES2", "BLNADDItemCHARGES1", "BLNADDItemCHARGES2"})
        row.insert(QString::fromLatin1(column), 0);
    return row;
}

} // namespace

// Either match is enough to skip a type: a company whose own type 60 is called "Journal" gets no
// base type 10. Existing rows are not updated, so a changed value in baseTypes reaches only
// companies that lack the row.
void insertBaseVoucherTypes(db::Connection &company)
{
    // A company's own row of that number or name stays as it is.
    for (const BaseType &type : baseTypes())
        insertBaseRow(company, QStringLiteral("tblVchType"), rowOf(type),
                      {QStringLiteral("VchTypeID"), QStringLiteral("VchType")});
}

} // namespace tavrin::companydb
