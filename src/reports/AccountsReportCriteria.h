#pragma once

#include "shell/PickLists.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tavrin::db {
class Connection;
class Dialect;
} // namespace tavrin::db

// What the accounts report selector offers and gathers, apart from its window: the lists its
// criteria are chosen from, the account groups a branch of the group tree takes in, the texts
// it keeps and saves, and the pending-days list read from the bill-wise work table.
namespace tavrin::reports::accountsreport {

// The report tree's node keys; a node's text is its key unless its entry says otherwise.
inline const QString NodeLedgerReports = QStringLiteral("Ledger Reports");
inline const QString NodeVoucherTypeWise = QStringLiteral("VoucherType Wise");
inline const QString NodeGroupLedger = QStringLiteral("Group - Ledger");
inline const QString NodeGroupLedgerHierarchical = QStringLiteral("Group - Ledger Hierarchical");
inline const QString NodeLedger = QStringLiteral("Ledger");
inline const QString NodeLedgerCurrency = QStringLiteral("Ledger-Currency");
inline const QString NodeBillWise = QStringLiteral("BillWiseSettlement");
inline const QString NodeBillWiseSalesMan = QStringLiteral("BillWiseSalesManWise");
inline const QString NodeBillWiseCustomer = QStringLiteral("BillWiseCustomerWise");
inline const QString NodeBillWiseSupplier = QStringLiteral("BillWiseSupplierWise");
inline const QString NodeBillWisePendingDays = QStringLiteral("BillWiseSupplierWisePendingDays");
inline const QString NodeOutstandingCustomer = QStringLiteral("OutStanding Customer");
inline const QString NodeCustomerWise = QStringLiteral("Customer Wise");
inline const QString NodeCustomerAgeing = QStringLiteral("Customer Wise Ageing");
inline const QString NodeAreaWise = QStringLiteral("Area Wise");
inline const QString NodeSalesManWise = QStringLiteral("SalesMan Wise");
inline const QString NodeOutstandingSupplier = QStringLiteral("OutStanding Supplier");
inline const QString NodeSupplierWise = QStringLiteral("Supplier Wise");
inline const QString NodeDebtorsList = QStringLiteral("DebtorsList");
inline const QString NodeDebtorsArea = QStringLiteral("DebtorsListArea");
inline const QString NodeDebtorsSalesman = QStringLiteral("DebtorsListSalesman");

struct TreeNode
{
    QString key;
    QString text;
};
struct TreeRoot
{
    TreeNode root;
    QList<TreeNode> children;
};
// The report tree in its order; the bill-wise branch only where bill-wise references are kept.
QList<TreeRoot> ReportTree(bool billWiseEnabled);

// The settings section and keys the check lists' selections are kept under, per user.
inline const QString SettingsWindow = QStringLiteral("AccountsReport");
inline const QString KeyCostCentre = QStringLiteral("CostCentre");
inline const QString KeyVoucherTypes = QStringLiteral("Vchtype");
inline const QString KeyGroups = QStringLiteral("GroupLedger");

// "<ALL>": every party, passed on as ledger 0.
inline const QString AllEntry = QStringLiteral("<ALL>");

// The voucher types that have vouchers, by name: id VchTypeID, text VchType. Throws DbError.
QList<shell::PickEntry> VoucherTypesWithLines(db::Connection &company);
// Every account group by name: id AccountGroupID, text AccountGroup. Throws DbError.
QList<shell::PickEntry> AccountGroupList(db::Connection &company);
// The ledgers a statement is drawn for, by alias: every one but the system's own 45 to 48.
// Throws DbError.
QList<shell::PickEntry> StatementLedgerList(db::Connection &company);
// The customers or the suppliers (by the ledger's group name), by name, but 45 to 48;
// only those kept bill-wise when asked. Id LID, text LAliasName. Throws DbError.
enum class Party { Customer, Supplier };
QList<shell::PickEntry> PartyList(db::Connection &company, Party party, bool billWiseOnly);
// The areas by name: id AreaID, text Area. Throws DbError.
QList<shell::PickEntry> AreaList(db::Connection &company);

// The group a node of the account-group tree stands for: the number between the first two
// commas of its key (",9,5,0," is group 9); 0 for the root ",0,".
qint64 GroupOfNodeKey(const QString &key);
// The group with every group below it, as ids; the root (0) takes in every group. Throws
// DbError.
QList<qint64> GroupsUnder(db::Connection &company, qint64 groupId);

// A check list's ids as the voucher-type selection is kept: each followed by a comma, then -1
// ("3,7,12,-1"; "-1" when nothing is checked).
QString VoucherTypeSelectionText(const QList<qint64> &ids);
// The names of the checked entries, each followed by ", ".
QString VoucherTypeNamesText(const QStringList &checkedNames);
// " Cost Centre: " and the checked cost centres' names in the list's order, each followed by
// ", " unless it is the list's last entry. checked has one flag per entry of names.
QString CostCentreNamesText(const QStringList &names, const QList<bool> &checked);

// The pending-days list: the pending references the bill-wise work table holds on this
// connection, at least pendingDays old on the as-on date, with their cost centre and staff
// member where those still have a row (an empty name where not), by party and date.
struct ListQuery
{
    QString sql;
    QVariantList binds;
};
ListQuery PendingDaysQuery(const db::Dialect &dialect, const QDate &asOn, qint64 pendingDays);
// The columns of that list that carry amounts, totalled below it.
inline const QList<int> PendingDaysAmountColumns{5, 6};

} // namespace tavrin::reports::accountsreport
