/*
 * Builds the accounts report selector's tree, pick lists, stored selection texts and pending-days
 * SQL, holding no state between calls. The list functions each run one query on the connection
 * passed in and turn its rows into id and text entries. A branch of the group tree is resolved in
 * two steps: GroupOfNodeKey takes the id from the node's key, and GroupsUnder expands that id into
 * the groups it covers. PendingDaysQuery runs nothing itself; it returns SQL with its binds, to be
 * run on the connection that holds the filled work table.
 */
#include "AccountsReportCriteria.h"

#include "BillWiseStatements.h"
#include "LedgerSums.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"

#include <QSet>

namespace tavrin::reports::accountsreport {

namespace {

// The system's own ledgers, never offered for a statement.
const QVariantList ReservedLedgers{45, 46, 47, 48};

} // namespace

QList<TreeRoot> ReportTree(bool billWiseEnabled)
{
    QList<TreeRoot> tree;
    tree.append(TreeRoot{{NodeLedgerReports, NodeLedgerReports},
                 {{NodeVoucherTypeWise, NodeVoucherTypeWise},
                  {NodeGroupLedger, NodeGroupLedger},
                  {NodeGroupLedgerHierarchical, NodeGroupLedgerHierarchical},
                  {NodeLedger, NodeLedger},
                  {NodeLedgerCurrency, NodeLedgerCurrency}}});
    // Only the key identifies a node: the text "Customer Wise" here is also the key and text of a
    // node under the customer outstandings. Positions shift as well, since those outstandings are
    // root 2 with this branch and root 1 without it, counting from 0.
    if (billWiseEnabled)
        tree.append(TreeRoot{{NodeBillWise, NodeBillWise},
                     {{NodeBillWiseSalesMan, QStringLiteral("SalesMan Wise")},
                      {NodeBillWiseCustomer, QStringLiteral("Customer Wise")},
                      {NodeBillWiseSupplier, QStringLiteral("Supplier Wise")},
                      {NodeBillWisePendingDays, QStringLiteral("Supplier Wise Pending Days")}}});
    tree.append(TreeRoot{{NodeOutstandingCustomer, NodeOutstandingCustomer},
                 {{NodeCustomerWise, NodeCustomerWise},
                  {NodeCustomerAgeing, NodeCustomerAgeing},
                  {NodeAreaWise, NodeAreaWise},
                  {NodeSalesManWise, NodeSalesManWise}}});
    tree.append(TreeRoot{{NodeOutstandingSupplier, NodeOutstandingSupplier}, {{NodeSupplierWise, NodeSupplierWise}}});
    tree.append(TreeRoot{{NodeDebtorsList, NodeDebtorsList},
                 {{NodeDebtorsArea, NodeDebtorsArea}, {NodeDebtorsSalesman, NodeDebtorsSalesman}}});
    return tree;
}

QList<shell::PickEntry> VoucherTypesWithLines(db::Connection &company)
{
    // EXISTS gives each type once however many vouchers it has, where a plain join would repeat
    // it.
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT t.VchTypeID, t.VchType FROM tblVchType t "
                       "WHERE EXISTS (SELECT 1 FROM tblVoucher v WHERE v.VchTypeID = t.VchTypeID) "
                       "ORDER BY t.VchType, t.VchTypeID")));
}

QList<shell::PickEntry> AccountGroupList(db::Connection &company)
{
    return shell::PickEntries(company.query(QStringLiteral(
        "SELECT AccountGroupID, AccountGroup FROM tblAccountGroup ORDER BY AccountGroup, AccountGroupID")));
}

QList<shell::PickEntry> StatementLedgerList(db::Connection &company)
{
    // The placeholders are counted from the same list that is bound, so the two stay in step when
    // an id is added.
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT LID, LAliasName FROM tblLedger WHERE LID NOT IN (%1) "
                                     "ORDER BY LAliasName, LID")
                          .arg(db::placeholders(ReservedLedgers.size())),
                      ReservedLedgers));
}

QList<shell::PickEntry> PartyList(db::Connection &company, Party party, bool billWiseOnly)
{
    QString sql = QStringLiteral("SELECT LID, LAliasName FROM tblLedger WHERE LID NOT IN (%1) AND GroupName = ?")
                      .arg(db::placeholders(ReservedLedgers.size()));
    QVariantList params = ReservedLedgers;
    // Binds follow the order of the question marks: the reserved ids, the group name, then the
    // optional bill-wise flag.
    params.append(party == Party::Customer ? QStringLiteral("CUSTOMER") : QStringLiteral("SUPPLIER"));
    if (billWiseOnly) {
        sql += QStringLiteral(" AND blnBillWise = ?");
        params.append(1);
    }
    return shell::PickEntries(company.query(sql + QStringLiteral(" ORDER BY LName, LID"), params));
}

QList<shell::PickEntry> AreaList(db::Connection &company)
{
    return shell::PickEntries(company.query(QStringLiteral("SELECT AreaID, Area FROM tblArea ORDER BY Area, AreaID")));
}

qint64 GroupOfNodeKey(const QString &key)
{
    // ",9,5,0," splits into an empty part, 9, 5, 0 and an empty part, so index 1 holds the group.
    // A key with no comma or no number there gives 0, which GroupsUnder takes as every group.
    const QStringList parts = key.split(u',');
    return parts.size() > 1 ? parts.at(1).trimmed().toLongLong() : 0;
}

QList<qint64> GroupsUnder(db::Connection &company, qint64 groupId)
{
    // The root reads the group table directly instead of walking the tree, so a group that no path
    // reaches is included too.
    if (groupId == 0) {
        QList<qint64> every;
        for (const shell::PickEntry &group : AccountGroupList(company))
            every.append(group.id);
        return every;
    }
    const AccountTree tree = AccountTree::Load(company);
    // This list is both the result and the queue: the loop reads it by index while children are
    // appended. If 5 has children 9 and 12, and 9 has 20, the result is 5, 9, 12, 20.
    QList<qint64> groups{groupId};
    QSet<qint64> seen{groupId};
    // Breadth first over the tree; a group met twice (a broken path) is taken once.
    for (qsizetype next = 0; next < groups.size(); ++next)
        for (const qint64 child : tree.children(groups.at(next)))
            if (!seen.contains(child)) {
                seen.insert(child);
                groups.append(child);
            }
    return groups;
}

QString VoucherTypeSelectionText(const QList<qint64> &ids)
{
    QString text;
    for (const qint64 id : ids)
        text += QString::number(id) + u',';
    // The closing -1 follows the last comma, so the text is never empty and never ends in a comma.
    return text + QStringLiteral("-1");
}

QString VoucherTypeNamesText(const QStringList &checkedNames)
{
    QString text;
    for (const QString &name : checkedNames)
        text += name + QStringLiteral(", ");
    return text;
}

QString CostCentreNamesText(const QStringList &names, const QList<bool> &checked)
{
    QString text = QStringLiteral(" Cost Centre: ");
    for (qsizetype i = 0; i < names.size(); ++i) {
        // value() gives false past the end, so a name without a flag counts as unchecked.
        if (!checked.value(i))
            continue;
        text += names.at(i);
        // The test is on the position in the full list, not among the checked names: of A, B and
        // C, checking A and B leaves a trailing ", ", while checking A and C does not.
        if (i != names.size() - 1)
            text += QStringLiteral(", ");
    }
    return text;
}

ListQuery PendingDaysQuery(const db::Dialect &dialect, const QDate &asOn, qint64 pendingDays)
{
    // This expression carries its own question mark and is placed twice, in the Delay column and
    // in the WHERE clause.
    const QString delay = dialect.daysBetween(QStringLiteral("w.VchDate"), QStringLiteral("?"));
    // Outer joins: a pending reference stays on the list, and in its totals, when its cost
    // centre or staff member has since lost its row.
    const QString sql =
        QStringLiteral("SELECT cc.CCName AS \"CostCentre\", e.Name AS \"Staff\", l.LAliasName AS \"PartyCode\", "
                       "w.RefNo AS \"RefNo\", w.VchDate AS \"VchDate\", w.AmountD AS \"AmountD\", "
                       "w.AmountC AS \"AmountC\", %1 AS \"Delay\" "
                       "FROM %2 w "
                       "INNER JOIN tblLedger l ON w.PartyID = l.LID "
                       "LEFT JOIN tblCostCentre cc ON w.CCID = cc.CCID "
                       "LEFT JOIN tblEmployee e ON w.StaffID = e.EmpID "
                       "WHERE %1 >= ? "
                       "ORDER BY l.LAliasName, w.VchDate, w.RefNo, w.ID")
            .arg(delay, dialect.temporaryTable(BillWiseWorkTable));
    // The as-on date is bound once for each use of the delay expression, then the minimum age.
    // PendingDaysAmountColumns counts the SELECT columns from 0, so AmountD and AmountC must stay
    // at 5 and 6.
    return {sql, {asOn, asOn, pendingDays}};
}

} // namespace tavrin::reports::accountsreport
