#include "StatementStock.h"

#include "accounting/StockValuation.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QVariantList>

#include <algorithm>

namespace tavrin::reports {

namespace {

namespace stock = accounting::mdlStock;

// Only stock of these product types counts in the accounts; services and the like do not.
constexpr int CountedProductTypes[] = {0, 1, 2, 3};
// Under batch codes an opening line of a batch is also written with this voucher type.
constexpr qint64 BatchOpeningVchType = -1;

// The rate a batch is valued at under batch codes, by the costing method. Methods 6 to 9 name
// a rate column of the batch; the company's own costing methods run from 0 to 5, so under
// batch codes every one of them values a batch at its purchase rate. The table is kept as the
// books have always read it, so that a company carrying one of the higher numbers still gets
// the column it chose.
QString batchRateColumn(qint16 method)
{
    switch (method) {
    case 7: return QStringLiteral("S.CRate");
    case 8: return QStringLiteral("S.SRate");
    case 9: return QStringLiteral("S.Mrp");
    default: return QStringLiteral("S.Prate");
    }
}

// How one figure is read: what is summed, what it is joined to, and its conditions, each with
// its bound values in the order they stand in the text.
struct Figure
{
    QString value;
    QString join;
    QString costCentreColumn;
    QString condition;
    QVariantList conditionParams;
};

QString quantity()
{
    return QStringLiteral("(COALESCE(H.QtyIN, 0) - COALESCE(H.QtyOut, 0))");
}

// The value the opening lines were entered at, of the given voucher types.
Figure openingLinesValue(const QList<qint64> &vchTypes)
{
    Figure figure{QStringLiteral("COALESCE(H.PvalueIN, 0) - COALESCE(H.PvalueOut, 0)"),
                  QString(),
                  QStringLiteral("H.CCID"),
                  QStringLiteral("H.VchTypeID IN (%1)").arg(db::placeholders(vchTypes.size())),
                  {}};
    for (qint64 type : vchTypes)
        figure.conditionParams.append(type);
    return figure;
}

// What was held by the date (before it, or up to and with it), at the rate the valuation gives
// each holding as on the date, read from the connection's own table of rates.
Figure valuedHolding(bool before, const QDate &asOn)
{
    return {quantity() + QStringLiteral(" * R.VRate"),
            QStringLiteral(" JOIN %1 R ON R.ItemID = H.ItemID AND R.CCID = H.CCID")
                .arg(QString::fromLatin1(stock::StatementRatesTable)),
            QStringLiteral("R.CCID"),
            before ? QStringLiteral("H.VchDate < ?") : QStringLiteral("H.VchDate <= ?"),
            {asOn}};
}

// Under batch codes, what was held before the date or entered as opening, at the batch's rate
// in the movement's cost centre: a batch moved to another cost centre is held there too, and
// found by its code alone it would count once for each.
Figure batchesHeldBefore(const QDate &from, qint16 method)
{
    return {quantity() + QStringLiteral(" * ") + batchRateColumn(method),
            QStringLiteral(" JOIN tblStock S ON S.ItemID = H.ItemID AND S.BatchCode = H.BatchCode "
                           "AND S.CCID = H.CCID"),
            QStringLiteral("H.CCID"),
            QStringLiteral("(H.VchDate < ? OR H.VchTypeID = ?)"),
            {from, OpeningVchType}};
}

// Under batch codes, what was held up to the date, at the batch's rate.
Figure batchesHeldUpTo(const QDate &to, qint16 method)
{
    return {quantity() + QStringLiteral(" * ") + batchRateColumn(method),
            QStringLiteral(" JOIN tblStock S ON S.ItemID = H.ItemID AND S.BatchCode = H.BatchCode "
                           "AND S.CCID = H.CCID"),
            QStringLiteral("S.CCID"),
            QStringLiteral("H.VchDate <= ?"),
            {to}};
}

QList<qint64> ratedCostCentres(const StatementFilter &filter)
{
    // Every cost centre's rates when none is ticked: the figure's own condition leaves out the
    // user's barred ones, and a holding's rate does not depend on the others'.
    return filter.costCentres.filters() ? filter.costCentres.selected : QList<qint64>{};
}

// Which figure the statement reads. Opening stock is the value the opening lines were entered
// at when the period starts with the year; within the year it is what was held before the
// period, valued as on its first day. Closing stock is what is held at the period's end,
// valued as on that day. Without batch codes a holding is valued by the costing method as the
// stock valuation values it; with them, at the batch's rate column.
Figure chooseFigure(db::Connection &connection, const StatementFilter &filter, bool opening)
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    const bool batchCodes = settings.BatchCodeEnabled;
    const qint16 method = settings.CostingMethod;
    // A period starting on the year's first day, or the day after, starts with the year.
    const bool withinYear = filter.finYearStart.isValid() && filter.finYearStart.daysTo(filter.from) > 1;
    if (opening) {
        if (!withinYear)
            return batchCodes ? openingLinesValue({OpeningVchType, BatchOpeningVchType})
                              : openingLinesValue({OpeningVchType});
        // Within the year the total is valued as its category lines are, so that the two agree.
        if (batchCodes)
            return batchesHeldBefore(filter.from, method);
        stock::StatementRates(connection, method, filter.from, ratedCostCentres(filter));
        return valuedHolding(true, filter.from);
    }
    if (batchCodes)
        return batchesHeldUpTo(filter.to, method);
    stock::StatementRates(connection, method, filter.to, ratedCostCentres(filter));
    return valuedHolding(false, filter.to);
}

} // namespace

StockValues GetStockValueByCategory(db::Connection &connection, const StatementFilter &filter, bool opening,
                                    bool byCategory)
{
    const Figure figure = chooseFigure(connection, filter, opening);
    QVariantList params;
    QString sql = QStringLiteral("SELECT %1SUM(%2) FROM tblStockHistory H JOIN tblItemMaster M ON M.ItemID = H.ItemID")
                      .arg(byCategory ? QStringLiteral("C.Category, ") : QString(), figure.value);
    sql += figure.join;
    if (byCategory)
        sql += QStringLiteral(" JOIN tblCategories C ON C.CategoryID = M.CategoryID");
    sql += QStringLiteral(" WHERE ");
    const QString costCentres = CostCentreCondition(filter.costCentres, figure.costCentreColumn, params);
    if (!costCentres.isEmpty())
        sql += costCentres + QStringLiteral(" AND ");
    sql += QStringLiteral("M.ProductTypeID IN (%1) AND ").arg(db::placeholders(std::size(CountedProductTypes)));
    for (int type : CountedProductTypes)
        params.append(type);
    sql += figure.condition;
    params += figure.conditionParams;
    if (byCategory)
        sql += QStringLiteral(" GROUP BY C.Category ORDER BY C.Category");

    const int decimals = vouchertypes::amountDecimals();
    const db::Recordset rs = connection.query(sql, params);
    StockValues values;
    if (!byCategory) {
        if (!rs.isEmpty())
            values.total = shell::roundAmount(rs.row(0).value(0).toDouble(), decimals);
        return values;
    }
    for (int r = 0; r < rs.recordCount(); ++r)
        values.categories.append(
            {rs.row(r).value(0).toString(), shell::roundAmount(rs.row(r).value(1).toDouble(), decimals)});
    // By name on both engines alike: their collations order case and accents differently.
    std::sort(values.categories.begin(), values.categories.end(), [](const CategoryStock &a, const CategoryStock &b) {
        const int folded = a.category.compare(b.category, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.category < b.category;
    });
    double total = 0;
    for (const CategoryStock &category : std::as_const(values.categories))
        total += category.value;
    values.total = shell::roundAmount(total, decimals);
    return values;
}

} // namespace tavrin::reports
