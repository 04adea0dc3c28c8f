#include "LedgerSums.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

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
