#include "LedgerSums.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/RowReader.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <algorithm>
#include <tuple>

namespace tavrin::reports {

QString CostCentreCondition(const CostCentreFilter &filter, const QString &column, QVariantList &params)
{
    const QList<qint64> &ids = filter.filters() ? filter.selected : filter.barred;
    if (ids.isEmpty())
        return {};
    for (qint64 id : ids)
        params.append(id);
    if (filter.filters())
        return QStringLiteral("%1 IN (%2)").arg(column, db::placeholders(ids.size()));
    // A line without a cost centre belongs to none the user is barred from.
    return QStringLiteral("COALESCE(%1, 0) NOT IN (%2)").arg(column, db::placeholders(ids.size()));
}

std::optional<double> GetLedgerBalance(db::Connection &connection, qint64 ledgerId, const QDate &asOn,
                                       const CostCentreFilter &costCentres, const QDate &startDate,
                                       const QList<qint64> &vchTypes)
{
    QVariantList params{ledgerId, 0, asOn};
    QString sql = QStringLiteral("SELECT SUM(AmountD - AmountC) FROM tblVoucher "
                                 "WHERE DrLID = ? AND Optional = ? AND TrDate <= ?");
    if (startDate.isValid()) {
        sql += QStringLiteral(" AND TrDate >= ?");
        params.append(startDate);
    }
    if (!vchTypes.isEmpty()) {
        sql += QStringLiteral(" AND VchTypeID IN (%1)").arg(db::placeholders(vchTypes.size()));
        for (qint64 type : vchTypes)
            params.append(type);
    }
    const QString costCentre = CostCentreCondition(costCentres, QStringLiteral("CCID"), params);
    if (!costCentre.isEmpty())
        sql += QStringLiteral(" AND ") + costCentre;
    const QVariant sum = connection.scalar(sql, params);
    if (sum.isNull())
        return std::nullopt;
    return shell::roundAmount(sum.toDouble(), vouchertypes::amountDecimals());
}

} // namespace tavrin::reports

namespace tavrin::reports {

namespace {

// Whether a line is one of the period's: dated within it, or an earlier opening the period
// counts. The text is one of two fixed forms; the dates and the voucher type are bound.
QString periodLine(const StatementFilter &filter, QVariantList &params)
{
    params.append(filter.from);
    if (!filter.countsEarlierOpenings())
        return QStringLiteral("CASE WHEN TrDate >= ? THEN 1 ELSE 0 END");
    params.append(OpeningVchType);
    return QStringLiteral("CASE WHEN TrDate >= ? OR VchTypeID = ? THEN 1 ELSE 0 END");
}

} // namespace

QHash<qint64, LedgerPeriod> LedgerPeriodSums(db::Connection &connection, const StatementFilter &filter)
{
    // One scan of the lines up to the period's end: the inner select marks each line as the
    // period's or an earlier one, the outer sums both kinds per ledger.
    QVariantList params;
    const QString inPeriod = periodLine(filter, params);
    // The ledger-and-date index holds the voucher type and the cost centre too, so the lines
    // are read from it alone.
    QString lines = QStringLiteral("SELECT DrLID AS LID, AmountD, AmountC, %1 AS InPeriod FROM tblVoucher "
                                   "WHERE Optional = ? AND TrDate <= ?")
                        .arg(inPeriod);
    params << 0 << filter.to;
    const QString costCentre = CostCentreCondition(filter.costCentres, QStringLiteral("CCID"), params);
    if (!costCentre.isEmpty())
        lines += QStringLiteral(" AND ") + costCentre;
    const QString sql = QStringLiteral("SELECT LID, SUM(InPeriod * AmountD), SUM(InPeriod * AmountC), SUM(InPeriod), "
                                       "SUM(AmountD - AmountC), COUNT(*) FROM (%1) L GROUP BY LID")
                            .arg(lines);

    const int decimals = vouchertypes::amountDecimals();
    QHash<qint64, LedgerPeriod> sums;
    db::RowReader rows = connection.reader(sql, params);
    while (rows.next()) {
        LedgerPeriod ledger;
        const qint64 periodLines = rows.integer(3);
        const qint64 allLines = rows.integer(5);
        ledger.hasPeriodLines = periodLines > 0;
        ledger.debit = shell::roundAmount(rows.number(1), decimals);
        ledger.credit = shell::roundAmount(rows.number(2), decimals);
        ledger.net = shell::roundAmount(ledger.debit - ledger.credit, decimals);
        ledger.hasClosing = allLines > 0;
        ledger.closing = shell::roundAmount(rows.number(4), decimals);
        ledger.hasOpening = allLines > periodLines;
        // Taken from the other three, so that the four figures always agree at the decimals shown.
        ledger.opening = shell::roundAmount(ledger.closing - ledger.net, decimals);
        sums.insert(rows.integer(0), ledger);
    }
    return sums;
}

AccountTree AccountTree::Load(db::Connection &connection)
{
    AccountTree tree;
    {
        db::RowReader rows = connection.reader(QStringLiteral(
            "SELECT AccountGroupID, AccountGroup, Nature, ParentID, HID, SortOrder FROM tblAccountGroup"));
        while (rows.next()) {
            AccountGroupNode group{.id = rows.integer(0),
                                   .name = rows.text(1),
                                   .nature = rows.text(2),
                                   .parentId = rows.integer(3),
                                   .hid = rows.text(4),
                                   .sortOrder = int(rows.integer(5))};
            tree.m_children[group.parentId].append(group.id);
            tree.m_groups.insert(group.id, group);
        }
    }
    for (QList<qint64> &children : tree.m_children) {
        std::sort(children.begin(), children.end(), [&tree](qint64 a, qint64 b) {
            const AccountGroupNode &x = tree.m_groups[a];
            const AccountGroupNode &y = tree.m_groups[b];
            return std::tuple(x.hid.size(), x.sortOrder, x.id) < std::tuple(y.hid.size(), y.sortOrder, y.id);
        });
    }
    {
        db::RowReader rows = connection.reader(QStringLiteral("SELECT LID, LAliasName, AccountGroupID FROM tblLedger"));
        while (rows.next()) {
            LedgerNode ledger{.id = rows.integer(0), .name = rows.text(1), .groupId = rows.integer(2)};
            tree.m_ledgers[ledger.groupId].append(ledger);
        }
    }
    // The engines sort names by different collations: the order is made here, the same on both.
    for (QList<LedgerNode> &ledgers : tree.m_ledgers) {
        std::sort(ledgers.begin(), ledgers.end(), [](const LedgerNode &a, const LedgerNode &b) {
            if (const int byName = a.name.compare(b.name, Qt::CaseInsensitive))
                return byName < 0;
            if (const int exact = a.name.compare(b.name))
                return exact < 0;
            return a.id < b.id;
        });
    }
    return tree;
}

const AccountGroupNode *AccountTree::group(qint64 id) const
{
    const auto found = m_groups.constFind(id);
    return found == m_groups.constEnd() ? nullptr : &found.value();
}

QList<qint64> AccountTree::children(qint64 id) const
{
    return m_children.value(id);
}

QList<LedgerNode> AccountTree::ledgers(qint64 groupId) const
{
    return m_ledgers.value(groupId);
}

} // namespace tavrin::reports
