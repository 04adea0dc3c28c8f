#include "StockValuation.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/sys/UserSettings.h"
#include "shell/AppContext.h"
#include "shell/SettingsStores.h"

#include <QSet>
#include <QTime>
#include <QVariantMap>

#include <vector>

namespace tavrin::accounting::mdlStock {

namespace {

// Quantities are sums of floats: a layer used up to the last ten-thousand-millionth is used up,
// and what is left of an outflow that small is none.
constexpr double QuantityTolerance = 1e-9;

bool isZeroQuantity(double quantity)
{
    return quantity > -QuantityTolerance && quantity < QuantityTolerance;
}

// The valuation's narrowing: its date and the ids it is limited to, rendered as bound
// conditions on one table's columns.
struct Scope
{
    QDate asOn;
    QList<qint64> ccIds;
    QList<qint64> itemIds;
};

struct Condition
{
    QString text;
    QVariantList params;
};

Condition idsIn(const QString &column, const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return {};
    Condition condition{QStringLiteral(" AND %1 IN (%2)").arg(column, db::placeholders(ids.size())), {}};
    for (qint64 id : ids)
        condition.params.append(id);
    return condition;
}

// "AND CCID IN (...) AND ItemID IN (...)" on the given alias, with its values.
Condition scopeFilters(const Scope &scope, const QString &alias, bool withCostCentres = true)
{
    Condition all;
    for (const Condition &part : {withCostCentres ? idsIn(alias + QStringLiteral("CCID"), scope.ccIds) : Condition{},
                                  idsIn(alias + QStringLiteral("ItemID"), scope.itemIds)}) {
        all.text += part.text;
        all.params += part.params;
    }
    return all;
}

struct Holding
{
    qint64 itemId = 0;
    qint64 ccId = 0;
    double qoh = 0;
    bool operator==(const Holding &) const = default;
};

struct Layer
{
    qint64 autoId = 0;
    double qty = 0;
    double prate = 0;
    double crate = 0;
};

struct Outward
{
    double qty = 0;
    qint64 refId = 0;
    qint64 kind = 0;
};

// Item and cost centre of a row, as the three ordered reads are sorted.
using GroupKey = std::pair<qint64, qint64>;

GroupKey keyOf(const db::Recordset &rs, int row)
{
    return {rs.value(row, QStringLiteral("ItemID")).toLongLong(), rs.value(row, QStringLiteral("CCID")).toLongLong()};
}

// Every item and cost centre that moved up to the date, with its quantity on hand there.
// Rows without an item or a cost centre name no holding a layer could belong to.
std::vector<Holding> readHoldings(db::Connection &connection, const Scope &scope)
{
    const Condition filters = scopeFilters(scope, {});
    QVariantList params{scope.asOn};
    params += filters.params;
    const db::Recordset rs = connection.query(
        QStringLiteral("SELECT ItemID, CCID, COALESCE(SUM(QtyIN - QtyOut), 0) AS QOH FROM tblStockHistory "
                       "WHERE VchDate <= ? AND ItemID IS NOT NULL AND CCID IS NOT NULL%1 "
                       "GROUP BY ItemID, CCID ORDER BY ItemID, CCID")
            .arg(filters.text),
        params);
    std::vector<Holding> holdings;
    holdings.reserve(size_t(rs.recordCount()));
    for (int r = 0; r < rs.recordCount(); ++r) {
        const GroupKey key = keyOf(rs, r);
        holdings.push_back({key.first, key.second, rs.value(r, QStringLiteral("QOH")).toDouble()});
    }
    return holdings;
}

// An item that moved without any layer up to the date gets one of quantity 0 at the date,
// priced from the item master. An item without a master row has nothing to price it from and
// stays without one.
void insertOpeningLayers(db::Connection &connection, const Scope &scope, const std::vector<Holding> &holdings)
{
    const Condition filters = scopeFilters(scope, {});
    QVariantList params{scope.asOn};
    params += filters.params;
    const db::Recordset layered = connection.query(
        QStringLiteral("SELECT DISTINCT ItemID, CCID FROM tblItemRates WHERE Vchdate <= ?%1").arg(filters.text),
        params);
    QSet<GroupKey> hasLayers;
    for (int r = 0; r < layered.recordCount(); ++r)
        hasLayers.insert(keyOf(layered, r));

    for (const Holding &holding : holdings) {
        if (hasLayers.contains({holding.itemId, holding.ccId}))
            continue;
        const db::Recordset master = connection.query(
            QStringLiteral("SELECT PRate, Srate, MRP FROM tblItemMaster WHERE ItemID = ?"), {holding.itemId});
        if (master.isEmpty())
            continue;
        const QVariant prate = master.value(0, QStringLiteral("PRate"));
        db::insertRow(connection, QStringLiteral("tblItemRates"),
                      {{QStringLiteral("ItemID"), holding.itemId},
                       {QStringLiteral("Vchdate"), scope.asOn},
                       {QStringLiteral("RefID"), 0},
                       {QStringLiteral("Qty"), 0.0},
                       {QStringLiteral("QtyUsed"), 0.0},
                       {QStringLiteral("QtyBalance"), 0.0},
                       {QStringLiteral("Prate"), prate},
                       {QStringLiteral("Crate"), prate},
                       {QStringLiteral("SRate"), master.value(0, QStringLiteral("Srate"))},
                       {QStringLiteral("MRP"), master.value(0, QStringLiteral("MRP"))},
                       {QStringLiteral("AvarageRate"), 0.0},
                       {QStringLiteral("VchTypeID"), OpeningLayerVchType},
                       {QStringLiteral("CCID"), holding.ccId}});
    }
}

// The layers up to the date, in the order they are consumed. The engines disagree on where
// an empty value sorts; it sorts first, as existing installations' server sorted it.
db::Recordset readLayers(db::Connection &connection, const Scope &scope)
{
    const Condition filters = scopeFilters(scope, {});
    QVariantList params{scope.asOn};
    params += filters.params;
    return connection.query(
        QStringLiteral("SELECT AutoID, ItemID, CCID, Qty, Prate, Crate FROM tblItemRates WHERE Vchdate <= ? "
                       "AND ItemID IS NOT NULL AND CCID IS NOT NULL%1 ORDER BY ItemID, CCID, Vchdate, "
                       "VchTypeID NULLS FIRST, Prate NULLS FIRST, RefID NULLS FIRST, AutoID")
            .arg(filters.text),
        params);
}

// The outward movements up to the date, in the order they consume the layers, with the kind
// of their voucher type. Stock leaves whatever document moved it: a movement whose voucher
// type has no row (the carried-forward openings of 1005 have none) still takes from the layers.
db::Recordset readOutwards(db::Connection &connection, const Scope &scope)
{
    const Condition filters = scopeFilters(scope, QStringLiteral("H."));
    QVariantList params{scope.asOn};
    params += filters.params;
    return connection.query(
        QStringLiteral("SELECT H.ID, H.ItemID, H.CCID, H.QtyOut, H.RefId, "
                       "(SELECT V.ParentID FROM tblVchType V WHERE V.VchTypeID = H.VchTypeID) AS ParentID "
                       "FROM tblStockHistory H WHERE H.QtyOut > 0 AND H.VchDate <= ? "
                       "AND H.ItemID IS NOT NULL AND H.CCID IS NOT NULL%1 ORDER BY H.ItemID, H.CCID, H.VchDate, "
                       "H.VchTypeID, H.PvalueOut NULLS FIRST, H.RefId NULLS FIRST, H.ID")
            .arg(filters.text),
        params);
}

struct Consumed
{
    double balance = 0;
    // Sales documents whose movements this layer supplied.
    QList<qint64> salesRefs;
};

// First in, first out: each layer takes outward movements until what they took out reaches
// its quantity; a movement that straddles two layers is taken by the first, and what one
// layer took beyond its quantity passes to the next. Whatever outflow the layers could not
// cover, read or not yet read, is owed by the last layer, whose balance goes below 0 by that
// much, however the outflow was split into movements.
std::vector<Consumed> consume(const std::vector<Layer> &layers, const std::vector<Outward> &outwards)
{
    std::vector<Consumed> result(layers.size());
    double running = 0;
    size_t next = 0;
    for (size_t l = 0; l < layers.size(); ++l) {
        const double qty = layers[l].qty;
        while (next < outwards.size() && running < qty - QuantityTolerance) {
            running += outwards[next].qty;
            if (outwards[next].kind == 1)
                result[l].salesRefs.append(outwards[next].refId);
            ++next;
        }
        if (running >= qty - QuantityTolerance) {
            result[l].balance = 0;
            running = qMax(0.0, running - qty);
        } else {
            result[l].balance = qty - running;
            running = 0;
        }
    }
    for (; next < outwards.size(); ++next)
        running += outwards[next].qty;
    if (!layers.empty() && !isZeroQuantity(running))
        result.back().balance = -running;
    return result;
}

// A column of a row by its place in the select list: reads of every movement of a company
// look their columns up once, not once per row.
const QVariant &cell(const db::Recordset &rs, int row, int column)
{
    return rs.row(row).at(column);
}

GroupKey keyAt(const db::Recordset &rs, int row)
{
    return {cell(rs, row, 1).toLongLong(), cell(rs, row, 2).toLongLong()};
}

// The rows of one item and cost centre from a read sorted by them (ItemID and CCID its
// second and third columns), starting at *next, which moves past them.
template <typename Row, typename Make>
std::vector<Row> rowsOf(const db::Recordset &rs, int *next, const GroupKey &key, Make make)
{
    while (*next < rs.recordCount() && keyAt(rs, *next) < key)
        ++*next;
    std::vector<Row> rows;
    for (; *next < rs.recordCount() && keyAt(rs, *next) == key; ++*next)
        rows.push_back(make(*next));
    return rows;
}

// Rebuilds the layers of the given holdings (in item and cost-centre order), reading the
// layers and the outward movements of all of them in two ordered reads.
void rebuildLayers(db::Connection &connection, qint16 method, const Scope &scope, const std::vector<Holding> &holdings,
                   ValuationProgress *progress)
{
    insertOpeningLayers(connection, scope, holdings);
    const db::Recordset layerRows = readLayers(connection, scope);
    const db::Recordset outwardRows = readOutwards(connection, scope);
    const bool costAtPurchaseRate = method <= CostingMethod::LayerPurchaseRate;

    int layerRow = 0;
    int outwardRow = 0;
    int done = 0;
    if (progress)
        progress->start(int(holdings.size()));
    for (const Holding &holding : holdings) {
        const GroupKey key{holding.itemId, holding.ccId};
        const std::vector<Layer> layers = rowsOf<Layer>(layerRows, &layerRow, key, [&](int r) {
            return Layer{cell(layerRows, r, 0).toLongLong(), cell(layerRows, r, 3).toDouble(),
                         cell(layerRows, r, 4).toDouble(), cell(layerRows, r, 5).toDouble()};
        });
        const std::vector<Outward> outwards = rowsOf<Outward>(outwardRows, &outwardRow, key, [&](int r) {
            return Outward{cell(outwardRows, r, 3).toDouble(), cell(outwardRows, r, 4).toLongLong(),
                           cell(outwardRows, r, 5).toLongLong()};
        });

        if (isZeroQuantity(holding.qoh)) {
            // Nothing on hand: every layer of the item there is used up, whatever its date.
            connection.execute(QStringLiteral("UPDATE tblItemRates SET QtyBalance = 0 WHERE ItemID = ? AND CCID = ?"),
                               {holding.itemId, holding.ccId});
        } else {
            const std::vector<Consumed> consumed = consume(layers, outwards);
            for (size_t l = 0; l < layers.size(); ++l) {
                connection.execute(QStringLiteral("UPDATE tblItemRates SET QtyBalance = ? WHERE AutoID = ?"),
                                   {consumed[l].balance, layers[l].autoId});
                const double rate = costAtPurchaseRate ? layers[l].prate : layers[l].crate;
                for (qint64 refId : consumed[l].salesRefs)
                    connection.execute(
                        QStringLiteral("UPDATE tblSalesItem SET Prate = ? WHERE ItemID = ? AND InvID = ?"),
                        {rate, holding.itemId, refId});
            }
        }
        ++done;
        if (progress)
            progress->advance(done);
    }
}

// VRate as the average rate (purchase or cost) of what the layers still hold; a holding whose
// layers hold nothing, or are worth nothing, is valued at its own purchase rate.
void valueByLayers(db::Connection &connection, qint16 method, const Scope &scope)
{
    const QString rate = method == CostingMethod::LayerPurchaseRate ? QStringLiteral("Prate") : QStringLiteral("Crate");
    const Condition layerFilter = idsIn(QStringLiteral("R.CCID"), scope.ccIds);
    const Condition stockFilters = scopeFilters(scope, {});
    QVariantList params{scope.asOn};
    params += layerFilter.params;
    params += stockFilters.params;
    connection.execute(
        QStringLiteral("UPDATE tblStock SET VRate = COALESCE(NULLIF((SELECT CASE WHEN SUM(R.QtyBalance) <> 0 "
                       "THEN SUM(R.%1 * R.QtyBalance) / SUM(R.QtyBalance) END FROM tblItemRates R "
                       "WHERE R.ItemID = tblStock.ItemID AND R.CCID = tblStock.CCID AND R.Vchdate <= ? "
                       "AND R.VchTypeID > 0%2), 0), Prate) WHERE 1 = 1%3")
            .arg(rate, layerFilter.text, stockFilters.text),
        params);
    const Condition itemFilter = idsIn(QStringLiteral("ItemID"), scope.itemIds);
    connection.execute(
        QStringLiteral("UPDATE tblStock SET VRate = Prate WHERE (VRate = 0 OR VRate IS NULL)%1").arg(itemFilter.text),
        itemFilter.params);
}

// VRate as the weighted average purchase rate of what came in up to the date. Every holding is
// written: one outside the filters, or without inward movements, gets no rate.
void valueByInwardAverage(db::Connection &connection, const Scope &scope)
{
    const Condition filters = scopeFilters(scope, QStringLiteral("H."));
    QVariantList params{scope.asOn};
    params += filters.params;
    connection.execute(QStringLiteral("UPDATE tblStock SET VRate = (SELECT SUM(H.QtyIN * H.Prate) / SUM(H.QtyIN) "
                                      "FROM tblStockHistory H WHERE H.ItemID = tblStock.ItemID "
                                      "AND H.CCID = tblStock.CCID AND H.VchDate <= ? AND H.VchTypeID > 0 "
                                      "AND H.QtyIN > 0%1)")
                           .arg(filters.text),
                       params);
}

// VRate as one of the holding's own rates, for the items asked for; the date plays no part.
void valueByOwnRate(db::Connection &connection, const QString &column, const Scope &scope)
{
    const Condition itemFilter = idsIn(QStringLiteral("ItemID"), scope.itemIds);
    connection.execute(QStringLiteral("UPDATE tblStock SET VRate = %1 WHERE 1 = 1%2").arg(column, itemFilter.text),
                       itemFilter.params);
}

QString idListText(const QList<qint64> &ids)
{
    QStringList texts;
    for (qint64 id : ids)
        texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}

// The keys the user's settings store keeps of the last valuation. Nothing decides on them
// (every call values the stock), so a store that cannot be written costs nothing.
void recordValuationKeys(qint16 method, const QDate &asOn, const QList<qint64> &ccIds, bool dataChanged)
{
    const QString app = shell::globalSettings().SettingsAppName;
    const QString section = QStringLiteral("Settings");
    const QString now = sys::timeOfDay().toString(QStringLiteral("hh:mm:ss"));
    const QString date = asOn.toString(Qt::ISODate);
    const QString methodText = QString::number(method);
    const QString ccText = ccIds.isEmpty() ? QStringLiteral("-1") : idListText(ccIds);
    const QString lastTime = sys::GetSetting(app, section, QStringLiteral("ItemratesTime"));
    if (lastTime.isEmpty() || lastTime == now) {
        sys::SaveSetting(app, section, QStringLiteral("ItemratesTime"), now);
        sys::SaveSetting(app, section, QStringLiteral("ItemratesCtiteria"), methodText);
        sys::SaveSetting(app, section, QStringLiteral("ItemratesDate"), date);
    }
    if (date != sys::GetSetting(app, section, QStringLiteral("ItemratesDate"))
        || methodText != sys::GetSetting(app, section, QStringLiteral("ItemratesCtiteria"))
        || ccText != sys::GetSetting(app, section, QStringLiteral("CCIDCtiteria"), QStringLiteral("-1"))
        || dataChanged) {
        sys::SaveSetting(app, section, QStringLiteral("ItemratesTime"), now);
        sys::SaveSetting(app, section, QStringLiteral("ItemratesCtiteria"), methodText);
        sys::SaveSetting(app, section, QStringLiteral("ItemratesDate"), date);
        sys::SaveSetting(app, section, QStringLiteral("CCIDCtiteria"), ccText);
    }
}

} // namespace

QList<qint64> ParseIdList(const QString &ids)
{
    QList<qint64> parsed;
    if (ids.trimmed().isEmpty())
        return parsed;
    for (const QString &part : ids.split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (!ok)
            throw db::DbError(db::ErrorKind::InvalidArgument, QStringLiteral("Invalid id list: %1").arg(ids));
        parsed.append(id);
    }
    return parsed;
}

void ValueStock(db::Connection &connection, qint16 method, const QDate &asOn, const QList<qint64> &ccIds,
                const QList<qint64> &itemIds, ValuationProgress *progress)
{
    const Scope scope{asOn.isValid() ? asOn : shell::globalSettings().WorkingDate, ccIds, itemIds};
    if (!scope.asOn.isValid())
        throw db::DbError(db::ErrorKind::InvalidArgument, QStringLiteral("No date to value the stock on"));
    bool dataChanged = false;
    {
        db::Transaction transaction(connection);
        // One picture of the stock: another workstation's posting waits until the valuation
        // ends, as postings wait for each other.
        transaction.lock(QStringLiteral("tblStock"));
        dataChanged = shell::AppSetting(connection, QStringLiteral("DATACHANGED"), false) == QStringLiteral("1");
        shell::AppSetting(connection, QStringLiteral("DATACHANGED"), true, QStringLiteral("0"));

        switch (method) {
        case CostingMethod::LayerPurchaseRate:
        case CostingMethod::LayerCostRate: {
            const std::vector<Holding> holdings = readHoldings(connection, scope);
            rebuildLayers(connection, method, scope, holdings, progress);
            valueByLayers(connection, method, scope);
            break;
        }
        case CostingMethod::PurchaseRate: valueByOwnRate(connection, QStringLiteral("PRATE"), scope); break;
        case CostingMethod::SalesRate: valueByOwnRate(connection, QStringLiteral("SRATE"), scope); break;
        case CostingMethod::Mrp: valueByOwnRate(connection, QStringLiteral("MRP"), scope); break;
        case CostingMethod::InwardAverage: valueByInwardAverage(connection, scope); break;
        default: break;
        }
        transaction.commit();
    }
    recordValuationKeys(method, scope.asOn, ccIds, dataChanged);
}

void RebuildItemRateLayers(db::Connection &connection, qint64 itemId, qint16 method, double qoh, const QDate &asOn,
                           qint64 ccId)
{
    const Scope scope{asOn, {ccId}, {itemId}};
    db::Transaction transaction(connection);
    transaction.lock(QStringLiteral("tblStock"));
    rebuildLayers(connection, method, scope, {Holding{itemId, ccId, qoh}}, nullptr);
    transaction.commit();
}

} // namespace tavrin::accounting::mdlStock
