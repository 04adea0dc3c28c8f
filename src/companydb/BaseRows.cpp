#include "BaseRows.h"

#include "upgrade/UpgradeStep.h"

#include "platform/db/Connection.h"

namespace tavrin::companydb {

bool insertBaseRow(db::Connection &company, const QString &table, const QVariantMap &row,
                   const QStringList &identifying)
{
    return upgrade::insertUnlessTaken(company, table, row, identifying);
}

namespace {

const QString Empty = QStringLiteral("");

// Staff 1 is the default everywhere a document names staff (sales staff of postings and
// voucher types, class teacher, the staff who handled a fee document); staff 2 goes with the
// seeded SALES user. Both survive the clearing of masters. They sit in pay category 1.
QVariantMap staffRow(int id, const QString &name)
{
    QVariantMap row{
        {QStringLiteral("EmpID"), id},
        {QStringLiteral("EmpCode"), QString::number(id)},
        {QStringLiteral("FirstName"), name},
        {QStringLiteral("Name"), name},
        {QStringLiteral("categoryid"), 1},
        {QStringLiteral("sex"), QStringLiteral("Not Known")},
        {QStringLiteral("maritialstatus"), QStringLiteral("Not Known")},
        {QStringLiteral("blnSalesstaff"), 1},
        {QStringLiteral("Active"), 1},
        {QStringLiteral("SortOrder"), id},
    };
    for (const char *column : {"MIddleName", "LastName", "designation", "address", "phno", "qualification", "TotExp"})
        row.insert(QString::fromLatin1(column), Empty);
    for (const char *column : {"Deactive", "FYTeacher", "Minority", "GradeID"})
        row.insert(QString::fromLatin1(column), 0);
    row.insert(QStringLiteral("Basic"), 0.0);
    return row;
}

void insertBaseStaff(db::Connection &company)
{
    // Category 1 teaches, so that staff 1, the default class teacher, is offered in the class
    // windows' teacher lists.
    insertBaseRow(company, QStringLiteral("tblPayCategories"),
                  {{QStringLiteral("CategoryID"), 1},
                   {QStringLiteral("Category"), QStringLiteral("GENERAL")},
                   {QStringLiteral("Remarks"), Empty},
                   {QStringLiteral("blnTeachingStaff"), 1}},
                  {QStringLiteral("CategoryID"), QStringLiteral("Category")});
    insertBaseRow(company, QStringLiteral("tblEmployee"), staffRow(1, QStringLiteral("ADMIN")),
                  {QStringLiteral("EmpID")});
    insertBaseRow(company, QStringLiteral("tblEmployee"), staffRow(2, QStringLiteral("SALES")),
                  {QStringLiteral("EmpID")});
}

// Fee head 1 is the bus fee, as the schema upgrade also seeds it where it is missing, but
// here with its income ledger 50: a head without a ledger would have its receipts credited
// to ledger 0, the contra of opening balances.
void insertBusFeeHead(db::Connection &company)
{
    insertBaseRow(company, QStringLiteral("tblFees"),
                  {{QStringLiteral("FeesID"), 1},
                   {QStringLiteral("FeesName"), QStringLiteral("BUS FEES")},
                   {QStringLiteral("Feesgroup"), QStringLiteral("SCHOOL FEES")},
                   {QStringLiteral("CollectionPeriod"), QStringLiteral("Monthly")},
                   {QStringLiteral("FineChargeable"), 0},
                   {QStringLiteral("Amount"), 0.0},
                   {QStringLiteral("GracePeriod"), 0},
                   {QStringLiteral("Fine"), 0.0},
                   {QStringLiteral("SortOrder"), 1},
                   {QStringLiteral("LedgerID"), 50},
                   {QStringLiteral("DefaultYes"), 1},
                   {QStringLiteral("ShowInPrint"), 1},
                   {QStringLiteral("CCID"), 1}},
                  {QStringLiteral("FeesID"), QStringLiteral("FeesName")});
}

// The first rows of the small masters that the clearing of data keeps and that windows
// select by default. Cost centre 1, area 1, the currencies, course category 1, the tax
// classes and the users are seeded by the schema upgrade, which runs on the model next.
void insertBaseMasters(db::Connection &company)
{
    insertBaseRow(company, QStringLiteral("tblCategories"),
                  {{QStringLiteral("CategoryID"), 1},
                   {QStringLiteral("Category"), QStringLiteral("GENERAL")},
                   {QStringLiteral("Remarks"), Empty},
                   {QStringLiteral("ParentID"), QStringLiteral("0")},
                   {QStringLiteral("HID"), QStringLiteral(",0,")}},
                  {QStringLiteral("CategoryID"), QStringLiteral("Category")});
    insertBaseRow(company, QStringLiteral("tblAgent"),
                  {{QStringLiteral("AgentID"), 1},
                   {QStringLiteral("AgentCode"), QStringLiteral("1")},
                   {QStringLiteral("AgentName"), QStringLiteral("DIRECT")},
                   {QStringLiteral("Area"), QStringLiteral("None")},
                   {QStringLiteral("Commission"), 0.0},
                   {QStringLiteral("blnPOstAccounts"), 0}},
                  {QStringLiteral("AgentID")});
    // The default university or board, which its window never lets anyone edit.
    insertBaseRow(company, QStringLiteral("tblUniversity"),
                  {{QStringLiteral("UniversityID"), 1},
                   {QStringLiteral("UniversityName"), QStringLiteral("<DEFAULT>")},
                   {QStringLiteral("Location"), Empty},
                   {QStringLiteral("Remarks"), Empty},
                   {QStringLiteral("Active"), 1}},
                  {QStringLiteral("UniversityID"), QStringLiteral("UniversityName")});
}

} // namespace

void insertBaseRows(db::Connection &company)
{
    insertBaseVoucherTypes(company);
    insertBaseAccountGroups(company);
    insertBaseLedgers(company);
    insertBusFeeHead(company);
    insertBaseStaff(company);
    insertBaseMasters(company);
}

} // namespace tavrin::companydb
