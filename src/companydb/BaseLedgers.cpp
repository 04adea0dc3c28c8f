// The chart of accounts a new company starts with: the account groups below id 50 that the
// statements and windows rely on, and ledgers 1 to 101.

#include "BaseRows.h"

#include "platform/db/Connection.h"

#include <QHash>

namespace tavrin::companydb {

namespace {

struct BaseGroup
{
    int id;
    const char *name;
    int parentId; // 0: a primary group
};

// The primary groups carry the nature words the statements group by, as their own names;
// every other group sits directly under one of them. Groups are listed parents first.
// Ids stay at 20 or below: clearing the masters keeps exactly those groups.
const QList<BaseGroup> &baseGroups()
{
    static const QList<BaseGroup> groups{
        {1, "InDirect Income", 0},     {2, "Current Asset", 0},      {3, "Current Liability", 0},
        {5, "LongTerm Liability", 0},  {6, "Direct Expense", 0},     {7, "Direct Income", 0},
        {8, "Fixed Asset", 0},         {9, "InDirect Expense", 0},   {10, "CUSTOMER", 2},
        {11, "SUPPLIER", 3},           {12, "PURCHASE ACCOUNTS", 6}, {13, "SALES ACCOUNTS", 7},
        {14, "LOANS AND ADVANCES", 2}, {15, "DUTIES AND TAXES", 3},  {16, "BANK ACCOUNTS", 2},
        {17, "CASH IN HAND", 2},       {18, "PROVISIONS", 3},        {19, "LOANS", 5},
        {20, "EMPLOYEE", 2},
    };
    return groups;
}

// The capital group is seeded by the schema upgrade (which runs right after these rows on
// the model); it is named here only so that the capital ledgers get its name and side.
constexpr BaseGroup CapitalGroup{24, "CAPITAL", 0};

struct GroupPlace
{
    QString name;
    QString nature;
    QString hid;
};

// Name, nature and path of every group a base ledger can name. A group's nature is that of
// its parent, which for a child of a primary group is the parent's name, as the account-group
// window writes it; its path lists the ancestors up to the root 0.
const QHash<int, GroupPlace> &groupPlaces()
{
    static const QHash<int, GroupPlace> places = [] {
        QHash<int, GroupPlace> all;
        QList<BaseGroup> groups = baseGroups();
        groups.append(CapitalGroup);
        for (const BaseGroup &group : groups) {
            const QString name = QString::fromLatin1(group.name);
            if (group.parentId == 0) {
                all.insert(group.id, {name, name, QStringLiteral(",0,")});
                continue;
            }
            const GroupPlace parent = all.value(group.parentId);
            all.insert(group.id,
                       {name, parent.nature, QStringLiteral(",") + QString::number(group.parentId) + parent.hid});
        }
        return all;
    }();
    return places;
}

// The side of a ledger's opening balance offered first: debit for assets and expenses.
QString naturalSide(const QString &nature)
{
    static const QStringList debitNatures{QStringLiteral("Current Asset"), QStringLiteral("Fixed Asset"),
                                          QStringLiteral("Direct Expense"), QStringLiteral("InDirect Expense")};
    return debitNatures.contains(nature, Qt::CaseInsensitive) ? QStringLiteral("DR") : QStringLiteral("CR");
}

struct BaseLedger
{
    int id;
    const char *name;
    int groupId;
};

// Ids other parts of the program name: 3 cash; 4 the bank offered as collecting bank; 30 the profit or loss
// carried into new books; 44 the default ledger of every voucher-type charge; 45 to 48 kept
// out of every list; 50 the income ledger of fee head 1 (bus fees); 52 the clearing ledger of
// fee transfers; 100 the ledger of opening stock journals; 101 the default supplier.
// The other names leave out the usual fee-head names (tuition fees and the like): a fee head
// makes a ledger of its own name, and aliases are unique.
const QList<BaseLedger> &baseLedgers()
{
    static const QList<BaseLedger> ledgers{
        {1, "CAPITAL ACCOUNT", 24},
        {2, "CORPUS FUND", 24},
        {3, "CASH", 17},
        {4, "BANK ACCOUNT", 16},
        {5, "PETTY CASH", 17},
        {6, "SAVINGS BANK ACCOUNT", 16},
        {7, "FIXED DEPOSITS", 14},
        {8, "LAND AND BUILDINGS", 8},
        {9, "FURNITURE AND FIXTURES", 8},
        {10, "COMPUTERS", 8},
        {11, "LIBRARY BOOKS", 8},
        {12, "VEHICLES", 8},
        {13, "LABORATORY EQUIPMENT", 8},
        {14, "OFFICE EQUIPMENT", 8},
        {15, "SPORTS EQUIPMENT", 8},
        {16, "ELECTRICAL FITTINGS", 8},
        {17, "AUDIO VISUAL EQUIPMENT", 8},
        {18, "MUSICAL INSTRUMENTS", 8},
        {19, "PLAYGROUND EQUIPMENT", 8},
        {20, "TEACHING STAFF SALARY", 6},
        {21, "OFFICE STAFF SALARY", 9},
        {22, "ELECTRICITY CHARGES", 9},
        {23, "TELEPHONE CHARGES", 9},
        {24, "RENT", 9},
        {25, "PRINTING AND STATIONERY", 9},
        {26, "REPAIRS AND MAINTENANCE", 9},
        {27, "POSTAGE AND COURIER", 9},
        {28, "TRAVELLING EXPENSES", 9},
        {29, "ADVERTISEMENT", 9},
        {30, "PROFIT AND LOSS ACCOUNT", 24},
        {31, "BANK CHARGES", 9},
        {32, "INTEREST PAID", 9},
        {33, "DISCOUNT ALLOWED", 9},
        {34, "AUDIT FEES", 9},
        {35, "OFFICE EXPENSES", 9},
        {36, "WATER CHARGES", 9},
        {37, "INTERNET CHARGES", 9},
        {38, "VEHICLE RUNNING EXPENSES", 6},
        {39, "INSURANCE", 9},
        {40, "EXAMINATION EXPENSES", 6},
        {41, "LABORATORY EXPENSES", 6},
        {42, "SPORTS AND GAMES EXPENSES", 6},
        {43, "CELEBRATION EXPENSES", 9},
        {44, "ROUND OFF", 9},
        {45, "RESERVED LEDGER 45", 9},
        {46, "RESERVED LEDGER 46", 9},
        {47, "RESERVED LEDGER 47", 9},
        {48, "RESERVED LEDGER 48", 9},
        {49, "DEPRECIATION", 9},
        {50, "BUS FEES", 7},
        {51, "INTEREST RECEIVED", 1},
        {52, "FEE TRANSFER ACCOUNT", 3},
        {53, "DONATIONS RECEIVED", 1},
        {54, "GRANTS RECEIVED", 1},
        {55, "DISCOUNT RECEIVED", 1},
        {56, "MISCELLANEOUS INCOME", 1},
        {57, "RENT RECEIVED", 1},
        {58, "APPLICATION FORM SALES", 1},
        {59, "BOOKS AND UNIFORM SALES", 13},
        {60, "PURCHASES", 12},
        {61, "BOOKS AND UNIFORM PURCHASES", 12},
        {62, "STAFF WELFARE", 9},
        {63, "HOSTEL EXPENSES", 6},
        {64, "TEACHING AIDS", 6},
        {65, "NEWSPAPERS AND PERIODICALS", 9},
        {66, "LEGAL AND PROFESSIONAL CHARGES", 9},
        {67, "RATES AND TAXES", 9},
        {68, "GENERAL EXPENSES", 9},
        {69, "SECURITY CHARGES", 9},
        {70, "CAUTION DEPOSITS RECEIVED", 3},
        {71, "SALARY PAYABLE", 18},
        {72, "EXPENSES PAYABLE", 18},
        {73, "AUDIT FEES PAYABLE", 18},
        {74, "PROVIDENT FUND PAYABLE", 15},
        {75, "TDS PAYABLE", 15},
        {76, "PROFESSIONAL TAX PAYABLE", 15},
        {77, "ESI PAYABLE", 15},
        {78, "FEES RECEIVED IN ADVANCE", 3},
        {79, "TERM LOAN", 19},
        {80, "VEHICLE LOAN", 19},
        {81, "UNSECURED LOANS", 19},
        {82, "SECURITY DEPOSITS", 14},
        {83, "SALARY ADVANCE", 14},
        {84, "PREPAID EXPENSES", 14},
        {85, "TDS RECEIVABLE", 14},
        {86, "CLEANING AND HOUSEKEEPING", 9},
        {87, "GARDEN MAINTENANCE", 9},
        {88, "COMPUTER MAINTENANCE", 9},
        {89, "BUS MAINTENANCE", 6},
        {90, "FEE CONCESSION", 6},
        {91, "BAD DEBTS WRITTEN OFF", 9},
        {92, "MEDICAL EXPENSES", 9},
        {93, "MEETING EXPENSES", 9},
        {94, "TRAINING AND WORKSHOPS", 9},
        {95, "SOFTWARE AND SUBSCRIPTIONS", 9},
        {96, "STUDENT WELFARE FUND", 3},
        {97, "PROVISION FOR GRATUITY", 18},
        {98, "OTHER RECEIVABLES", 14},
        {99, "SUSPENSE ACCOUNT", 3},
        {100, "OPENING STOCK", 2},
        {101, "GENERAL SUPPLIER", 11},
    };
    return ledgers;
}

QVariantMap groupRow(const BaseGroup &group)
{
    const GroupPlace &place = groupPlaces().value(group.id);
    return {
        {QStringLiteral("AccountGroupID"), group.id}, {QStringLiteral("AccountGroup"), place.name},
        {QStringLiteral("Nature"), place.nature},     {QStringLiteral("ParentID"), group.parentId},
        {QStringLiteral("HID"), place.hid},           {QStringLiteral("SortOrder"), group.id},
        {QStringLiteral("MaintainBudget"), 0},
    };
}

// A ledger as the ledger window saves one with nothing but its name and group: no opening
// balance, area 1, currency 1, active. GroupName is the group's name, which for the
// supplier group is the "SUPPLIER" that the party pick list looks for.
QVariantMap ledgerRow(const BaseLedger &ledger)
{
    const GroupPlace &place = groupPlaces().value(ledger.groupId);
    const QString name = QString::fromLatin1(ledger.name);
    const QString empty = QStringLiteral("");
    QVariantMap row{
        {QStringLiteral("LID"), ledger.id},
        {QStringLiteral("LName"), name},
        {QStringLiteral("LAliasName"), name},
        {QStringLiteral("AccountGroupID"), ledger.groupId},
        {QStringLiteral("GroupName"), place.name},
        {QStringLiteral("Type"), naturalSide(place.nature)},
        {QStringLiteral("OpBalance"), 0.0},
        {QStringLiteral("Area"), QStringLiteral("None")}, // the upgrade's area 1
        {QStringLiteral("AreaID"), 1},
        {QStringLiteral("CurrencyID"), 1},
        {QStringLiteral("ACTIVESTATUS"), 1},
    };
    for (const char *column : {"Address", "Phone", "Fax", "emailaddress", "Notes", "MobileNo", "Email", "DummyLName"})
        row.insert(QString::fromLatin1(column), empty);
    for (const char *column : {"CreditDays", "CustomerCardID", "plid", "SMSSchID", "BlnBank", "blnBillWise"})
        row.insert(QString::fromLatin1(column), 0);
    for (const char *column : {"TargetAmt", "DiscPer", "InterestPer", "TDSPer"})
        row.insert(QString::fromLatin1(column), 0.0);
    return row;
}

} // namespace

void insertBaseAccountGroups(db::Connection &company)
{
    // Group names are unique: a company's own group of that name keeps it.
    for (const BaseGroup &group : baseGroups())
        insertBaseRow(company, QStringLiteral("tblAccountGroup"), groupRow(group),
                      {QStringLiteral("AccountGroupID"), QStringLiteral("AccountGroup")});
}

void insertBaseLedgers(db::Connection &company)
{
    // Aliases are unique: a company's own ledger of that alias keeps it.
    for (const BaseLedger &ledger : baseLedgers())
        insertBaseRow(company, QStringLiteral("tblLedger"), ledgerRow(ledger),
                      {QStringLiteral("LID"), QStringLiteral("LAliasName")});
}

} // namespace tavrin::companydb
