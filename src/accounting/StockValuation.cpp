#include "StockValuation.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/sys/UserSettings.h"
#include "shell/AppContext.h"
#include "shell/SettingsStores.h"

#include <QTime>
#include <QVariantMap>

#include <optional>

namespace tavrin::accounting::mdlStock {

namespace {

// Quantities are sums of floats: a layer used up to the last ten-thousand-millionth is used up,
// and what is left of an outflow that small is none.
constexpr double QuantityTolerance = 1e-9;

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

// SQL text with its bound values in the order of their placeholders, put together piece by piece.
struct Statement
{
    QString text;
    QVariantList params;

    Statement &operator<<(const Statement &more)
    {
        text += more.text;
        params += more.params;
        return *this;
    }
    Statement &operator<<(const QString &more)
    {
        text += more;
        return *this;
    }
};

Statement filtered(const QString &text, const QVariantList &params, const Condition &filters)
{
    return {text.arg(filters.text), params + filters.params};
}

// The quantity tolerance as SQL compares with it: a constant of the program, not a value.
QString tolerance()
{
    return QString::number(QuantityTolerance);
}

// The holdings whose layers are rebuilt, as the common table H (ItemID, CCID, QOH, Outflow):
// every item and cost centre that moved up to the date, with its quantity on hand and the
// whole of its outward movements there. Rows without an item or a cost centre name no holding
// a layer could belong to.
Statement movedHoldings(const Scope &scope)
{
    return filtered(QStringLiteral("H AS (SELECT ItemID, CCID, COALESCE(SUM(QtyIN - QtyOut), 0) AS QOH, "
                                   "COALESCE(SUM(CASE WHEN QtyOut > 0 THEN QtyOut END), 0) AS Outflow "
                                   "FROM tblStockHistory WHERE VchDate <= ? AND ItemID IS NOT NULL "
                                   "AND CCID IS NOT NULL%1 GROUP BY ItemID, CCID)"),
                    {scope.asOn}, scopeFilters(scope, {}));
}

// One holding as the caller gives it, its quantity on hand the caller's.
Statement givenHolding(qint64 itemId, qint64 ccId, double qoh, const QDate &asOn)
{
    return {QStringLiteral("H AS (SELECT G.ItemID, G.CCID, G.QOH, COALESCE((SELECT SUM(S.QtyOut) "
                           "FROM tblStockHistory S WHERE S.QtyOut > 0 AND S.VchDate <= ? AND S.ItemID = G.ItemID "
                           "AND S.CCID = G.CCID), 0) AS Outflow FROM (SELECT CAST(? AS BIGINT) AS ItemID, "
                           "CAST(? AS BIGINT) AS CCID, CAST(? AS DOUBLE PRECISION) AS QOH) G)"),
            {asOn, itemId, ccId, qoh}};
}

// Whether a holding of H has something on hand, or (held false) nothing, to the tolerance.
QString heldCondition(bool held)
{
    const QString tol = tolerance();
    return held ? QStringLiteral("(H.QOH <= -%1 OR H.QOH >= %1)").arg(tol)
                : QStringLiteral("(H.QOH > -%1 AND H.QOH < %1)").arg(tol);
}

// Where the layers are worked out: tblItemRates itself, which numbers its new rows, or the
// statements' copy of the layers a date needs, where a new row needs a number of its own. The
// copy holds nothing later than the date, so a holding given an opening layer there has no
// other layer to be ordered against: any number no copied layer has will do.
struct LayerTable
{
    QString name;
    bool numbersRows = true;
};

const LayerTable ItemRates{QStringLiteral("tblItemRates"), true};

// An item that moved without any layer up to the date gets one of quantity 0 at the date,
// priced from the item master. An item without a master row has nothing to price it from and
// stays without one.
void insertOpeningLayers(db::Connection &connection, const Scope &scope, const Statement &holdings,
                         const LayerTable &layers = ItemRates)
{
    Statement insert{QStringLiteral("WITH "), {}};
    insert << holdings
           << QStringLiteral(" INSERT INTO %1 (%2ItemID, Vchdate, RefID, Qty, QtyUsed, QtyBalance, Prate, "
                             "Crate, SRate, MRP, AvarageRate, VchTypeID, CCID) SELECT %3H.ItemID, ")
                  .arg(layers.name, layers.numbersRows ? QString() : QStringLiteral("AutoID, "),
                       layers.numbersRows ? QString()
                                          : QStringLiteral("-ROW_NUMBER() OVER (ORDER BY H.ItemID, H.CCID), "))
           << Statement{connection.dialect().dateOnly(QStringLiteral("?")), {scope.asOn}}
           << QStringLiteral(", 0, 0, 0, 0, M.PRate, M.PRate, M.Srate, M.MRP, 0, %1, H.CCID FROM H "
                             "JOIN tblItemMaster M ON M.ItemID = H.ItemID WHERE NOT EXISTS (SELECT 1 FROM "
                             "%2 R WHERE R.ItemID = H.ItemID AND R.CCID = H.CCID AND R.Vchdate <= ?) "
                             "ORDER BY H.ItemID, H.CCID")
                  .arg(QString::number(OpeningLayerVchType), layers.name);
    insert.params.append(scope.asOn);
    connection.execute(insert.text, insert.params);
}

// The layers up to the date of the holdings in `source` (H or a part of it, holdings with
// something on hand only) as the common tables L and P, each with its holding's outflow,
// where it stands in its holding's order of consumption (Place, from 1), the quantity of the
// layers up to and with it (Filled), the most the layers before it had filled at any point
// (Reached; none for the first), how many layers its holding has (Layers), and the rate its
// consumption is costed at. The engines disagree on where an empty value sorts; it sorts
// first, as existing installations' server sorted it. An empty quantity counts as none.
Statement orderedLayers(const Scope &scope, const QString &source, const QString &rateColumn,
                        const QString &layers = ItemRates.name)
{
    return {QStringLiteral("L AS (SELECT R.AutoID, R.ItemID, R.CCID, H.Outflow, COALESCE(R.%1, 0) AS Rate, "
                           "SUM(COALESCE(R.Qty, 0)) OVER w AS Filled, ROW_NUMBER() OVER w AS Place, "
                           "COUNT(*) OVER (PARTITION BY R.ItemID, R.CCID) AS Layers FROM %2 H JOIN %4 R "
                           "ON R.ItemID = H.ItemID AND R.CCID = H.CCID WHERE R.Vchdate <= ? AND %3 "
                           "WINDOW w AS (PARTITION BY R.ItemID, R.CCID ORDER BY R.Vchdate, R.VchTypeID NULLS FIRST, "
                           "R.Prate NULLS FIRST, R.RefID NULLS FIRST, R.AutoID ROWS UNBOUNDED PRECEDING)), "
                           "P AS (SELECT L.*, MAX(L.Filled) OVER (PARTITION BY L.ItemID, L.CCID ORDER BY L.Place "
                           "ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) AS Reached FROM L)")
                .arg(rateColumn, source, heldCondition(true), layers),
            {scope.asOn}};
}

// First in, first out, in closed form. The layers take the outflow in their order, each up to
// its quantity; a layer left with something once the outflow is used up holds what the layers
// up to it filled beyond the higher of the outflow and what the layers before it had filled
// (a layer below 0 is filled by those after it first). Everything else is used up, except
// that the last layer owes whatever the layers could not cover, however the outflow was split
// into movements. A holding with nothing on hand has every layer used up, whatever its date.
void writeBalances(db::Connection &connection, const Scope &scope, const Statement &holdings,
                   const QString &layers = ItemRates.name)
{
    Statement update{QStringLiteral("WITH "), {}};
    update << holdings << QStringLiteral(", ")
           << orderedLayers(scope, QStringLiteral("H"), QStringLiteral("Prate"), layers)
           << QStringLiteral(
                  " UPDATE %3 SET QtyBalance = B.Balance FROM (SELECT F.AutoID, CASE WHEN F.Spare > %1 "
                  "OR (F.Place = F.Layers AND F.Spare <= -%1) THEN F.Spare ELSE 0 END AS Balance FROM "
                  "(SELECT P.AutoID, P.Place, P.Layers, P.Filled - CASE WHEN P.Reached > P.Outflow THEN P.Reached "
                  "ELSE P.Outflow END AS Spare FROM P) F UNION ALL SELECT R.AutoID, 0 FROM H JOIN %3 R "
                  "ON R.ItemID = H.ItemID AND R.CCID = H.CCID WHERE %2) B WHERE %3.AutoID = B.AutoID")
                  .arg(tolerance(), heldCondition(false), layers);
    connection.execute(update.text, update.params);
}

// The sales lines of the documents whose movements a layer supplied take the layer's rate. A
// movement is supplied by the first layer that fills beyond what went out before it (by more
// than the tolerance); one that straddles two layers by the first, and one beyond all of them
// by none. Each holding's layers, by how far they fill, and its outward movements, by what went
// out before them, go into one order: a movement's supplier is the layer after the ones before
// it, and takes that layer's rate. Where one item's document drew on several layers (or cost
// centres), the last of them in the holdings' order sets the rate. Only holdings with a sale
// among their movements are read.
void repriceSalesLines(db::Connection &connection, qint16 method, const Scope &scope, const Statement &holdings)
{
    const QString tol = tolerance();
    const QString kind = QStringLiteral("(SELECT V.ParentID FROM tblVchType V WHERE V.VchTypeID = %1.VchTypeID)");
    const QString rate = method <= CostingMethod::LayerPurchaseRate ? QStringLiteral("Prate") : QStringLiteral("Crate");
    Statement update{QStringLiteral("WITH "), {}};
    update << holdings
           << Statement{QStringLiteral(", T AS (SELECT H.* FROM H WHERE %2 AND EXISTS (SELECT 1 FROM "
                                       "tblStockHistory X WHERE X.ItemID = H.ItemID AND X.CCID = H.CCID "
                                       "AND X.QtyOut > 0 AND X.VchDate <= ? AND %1 = 1)), ")
                            .arg(kind.arg(QStringLiteral("X")), heldCondition(true)),
                        {scope.asOn}}
           << orderedLayers(scope, QStringLiteral("T"), rate)
           << Statement{QStringLiteral(", O AS (SELECT S.ItemID, S.CCID, COALESCE(S.RefId, 0) AS Ref, %1 AS Kind, "
                                       "COALESCE(SUM(S.QtyOut) OVER (PARTITION BY S.ItemID, S.CCID ORDER BY S.VchDate, "
                                       "S.VchTypeID, S.PvalueOut NULLS FIRST, S.RefId NULLS FIRST, S.ID "
                                       "ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0) AS Gone FROM T H "
                                       "JOIN tblStockHistory S ON S.ItemID = H.ItemID AND S.CCID = H.CCID "
                                       "WHERE S.QtyOut > 0 AND S.VchDate <= ?)")
                            .arg(kind.arg(QStringLiteral("S"))),
                        {scope.asOn}}
           << QStringLiteral(
                  ", E AS (SELECT P.ItemID, P.CCID, CASE WHEN P.Reached > P.Filled THEN P.Reached ELSE P.Filled END "
                  "AS Mark, 0 AS Side, P.Place, P.Rate, NULL AS Ref, NULL AS Kind FROM P UNION ALL SELECT O.ItemID, "
                  "O.CCID, O.Gone + %1, 1, NULL, NULL, O.Ref, O.Kind FROM O), G AS (SELECT E.ItemID, E.CCID, "
                  "E.Side, E.Rate, E.Ref, E.Kind, COUNT(E.Place) OVER (PARTITION BY E.ItemID, E.CCID ORDER BY "
                  "E.Mark, E.Side, E.Place ROWS UNBOUNDED PRECEDING) + E.Side AS Supplier FROM E), A AS (SELECT "
                  "G.ItemID, G.CCID, G.Side, G.Ref, G.Kind, G.Supplier, MAX(G.Rate) OVER (PARTITION BY G.ItemID, "
                  "G.CCID, G.Supplier) AS SupplierRate FROM G) UPDATE tblSalesItem SET Prate = W.Rate FROM "
                  "(SELECT A.ItemID, A.Ref, A.SupplierRate AS Rate, ROW_NUMBER() OVER (PARTITION BY A.ItemID, "
                  "A.Ref ORDER BY A.CCID DESC, A.Supplier DESC) AS Latest FROM A WHERE A.Side = 1 AND A.Kind = 1 "
                  "AND A.SupplierRate IS NOT NULL) W WHERE W.Latest = 1 AND tblSalesItem.ItemID = W.ItemID "
                  "AND tblSalesItem.InvID = W.Ref")
                  .arg(tol);
    connection.execute(update.text, update.params);
}

// Rebuilds the layers of the given holdings: opening layers where they lack one, every
// layer's balance, then the sales lines' rates, each one statement over all the holdings.
// Whether anything went out on a sale up to the date: without one there is no sales line to
// reprice, and the statement that would find none is not run.
bool anySale(db::Connection &connection, const Scope &scope)
{
    const Statement sale = filtered(
        QStringLiteral("SELECT 1 FROM tblVchType V JOIN tblStockHistory S "
                       "ON S.VchTypeID = V.VchTypeID WHERE V.ParentID = 1 AND S.QtyOut > 0 "
                       "AND S.VchDate <= ? AND S.ItemID IS NOT NULL AND S.CCID IS NOT NULL%1")
            + connection.dialect().limit(1),
        {scope.asOn}, scopeFilters(scope, QStringLiteral("S.")));
    return connection.scalar(sale.text, sale.params).isValid();
}

void rebuildLayers(db::Connection &connection, qint16 method, const Scope &scope, const Statement &holdings)
{
    insertOpeningLayers(connection, scope, holdings);
    writeBalances(connection, scope, holdings);
    if (anySale(connection, scope))
        repriceSalesLines(connection, method, scope, holdings);
}

// How many holdings a valuation rebuilds, for its progress only.
int countHoldings(db::Connection &connection, const Scope &scope)
{
    const Statement count = filtered(QStringLiteral("SELECT COUNT(*) FROM (SELECT ItemID FROM tblStockHistory "
                                                    "WHERE VchDate <= ? AND ItemID IS NOT NULL AND CCID IS NOT NULL%1 "
                                                    "GROUP BY ItemID, CCID) G"),
                                     {scope.asOn}, scopeFilters(scope, {}));
    return connection.scalar(count.text, count.params).toInt();
}

// The rate a holding is worth by the method, as an expression on its row of tblStock (`stock`:
// the table's name or an alias); nothing for a method that leaves the rate as it is. The
// valuation writes it into VRate and the statements into their own table, so both value a
// holding alike.
//
// Layer methods: the average rate (purchase or cost) of what the layers still hold; a holding
// whose layers hold nothing, or are worth nothing, is valued at its own purchase rate.
// Inward average: the weighted average purchase rate of what came in up to the date; a
// holding outside the cost centres, or without inward movements, gets no rate.
// Own rates: one of the holding's own rates; the date plays no part.
std::optional<Statement> rateOf(qint16 method, const Scope &scope, const QString &stock,
                                const QString &layers = ItemRates.name)
{
    switch (method) {
    case CostingMethod::LayerPurchaseRate:
    case CostingMethod::LayerCostRate: {
        const QString rate = method == CostingMethod::LayerPurchaseRate ? QStringLiteral("Prate")
                                                                        : QStringLiteral("Crate");
        const Condition layerFilter = idsIn(QStringLiteral("R.CCID"), scope.ccIds);
        return filtered(QStringLiteral("COALESCE(NULLIF((SELECT CASE WHEN SUM(R.QtyBalance) <> 0 "
                                       "THEN SUM(R.%1 * R.QtyBalance) / SUM(R.QtyBalance) END FROM %2 R "
                                       "WHERE R.ItemID = %3.ItemID AND R.CCID = %3.CCID AND R.Vchdate <= ? "
                                       "AND R.VchTypeID > 0%4), 0), %3.Prate)")
                            .arg(rate, layers, stock),
                        {scope.asOn}, layerFilter);
    }
    case CostingMethod::InwardAverage:
        return filtered(QStringLiteral("(SELECT SUM(H.QtyIN * H.Prate) / SUM(H.QtyIN) "
                                       "FROM tblStockHistory H WHERE H.ItemID = %1.ItemID "
                                       "AND H.CCID = %1.CCID AND H.VchDate <= ? AND H.VchTypeID > 0 "
                                       "AND H.QtyIN > 0%2)")
                            .arg(stock),
                        {scope.asOn}, scopeFilters(scope, QStringLiteral("H.")));
    case CostingMethod::PurchaseRate: return Statement{stock + QStringLiteral(".PRATE"), {}};
    case CostingMethod::SalesRate: return Statement{stock + QStringLiteral(".SRATE"), {}};
    case CostingMethod::Mrp: return Statement{stock + QStringLiteral(".MRP"), {}};
    default: return std::nullopt;
    }
}

// Writes VRate by the method. The layer methods write the holdings of their cost centres and
// items, then give every holding of the items without a rate its purchase rate; the inward
// average writes every holding; the own rates the items' holdings.
void writeRates(db::Connection &connection, qint16 method, const Scope &scope)
{
    const QString stock = QStringLiteral("tblStock");
    const std::optional<Statement> rate = rateOf(method, scope, stock);
    if (!rate)
        return;
    Statement update{QStringLiteral("UPDATE tblStock SET VRate = "), {}};
    update << *rate;
    Condition filters;
    if (method == CostingMethod::LayerPurchaseRate || method == CostingMethod::LayerCostRate)
        filters = scopeFilters(scope, {});
    else if (method != CostingMethod::InwardAverage)
        filters = idsIn(QStringLiteral("ItemID"), scope.itemIds);
    if (method != CostingMethod::InwardAverage)
        update << Statement{QStringLiteral(" WHERE 1 = 1") + filters.text, filters.params};
    connection.execute(update.text, update.params);
    if (method == CostingMethod::LayerPurchaseRate || method == CostingMethod::LayerCostRate) {
        const Condition itemFilter = idsIn(QStringLiteral("ItemID"), scope.itemIds);
        connection.execute(QStringLiteral("UPDATE tblStock SET VRate = Prate WHERE (VRate = 0 OR VRate IS NULL)%1")
                               .arg(itemFilter.text),
                           itemFilter.params);
    }
}

// The statements' tables, this connection's own: the rates, and the copy of the layers the
// layer methods work out without touching tblItemRates. Made when missing, emptied on each call.
void prepareStatementTables(db::Connection &connection)
{
    const db::Engine engine = connection.engine();
    const auto column = [engine](const char *name, db::ColumnType type) {
        return db::columnSql({QString::fromLatin1(name), type}, engine);
    };
    using enum db::ColumnType;
    const QStringList rates{column("StockId", Id), column("ItemID", Id), column("CCID", Id), column("BatchCode", Text),
                            column("VRate", Real)};
    const QStringList layers{column("AutoID", Id),    column("ItemID", Id),       column("CCID", Id),
                             column("Vchdate", Date), column("VchTypeID", Id),    column("RefID", Id),
                             column("Qty", Real),     column("QtyUsed", Real),    column("QtyBalance", Real),
                             column("Prate", Real),   column("Crate", Real),      column("SRate", Real),
                             column("MRP", Real),     column("AvarageRate", Real)};
    connection.execute(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (%2)")
                           .arg(QString::fromLatin1(StatementRatesTable), rates.join(QStringLiteral(", "))));
    connection.execute(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (%2)")
                           .arg(QString::fromLatin1(StatementLayersTable), layers.join(QStringLiteral(", "))));
    // Both are read by the holding: the statements join the rates on it, and a holding's rate
    // by the layers is worked out from its own layers.
    connection.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_Holding ON %1 (ItemID, CCID)")
                           .arg(QString::fromLatin1(StatementRatesTable)));
    connection.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_Holding ON %1 (ItemID, CCID, Vchdate)")
                           .arg(QString::fromLatin1(StatementLayersTable)));
    // The balances are written back to each layer by its number: without an index SQLite
    // matches every layer against every other.
    connection.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_Auto ON %1 (AutoID)")
                           .arg(QString::fromLatin1(StatementLayersTable)));
    for (const char *table : {StatementRatesTable, StatementLayersTable})
        connection.execute(QStringLiteral("DELETE FROM ")
                           + connection.dialect().temporaryTable(QString::fromLatin1(table)));
}

// The layers up to the date of the holdings in scope, copied with their numbers (which order
// them where all else is equal), then worked out there as the valuation works them out in
// tblItemRates: the same opening layers and balances.
void workOutLayerCopy(db::Connection &connection, const Scope &scope)
{
    const QString table = QString::fromLatin1(StatementLayersTable);
    const QString columns = QStringLiteral("AutoID, ItemID, CCID, Vchdate, VchTypeID, RefID, Qty, QtyUsed, "
                                           "QtyBalance, Prate, Crate, SRate, MRP, AvarageRate");
    const Statement copy = filtered(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM tblItemRates "
                                                   "WHERE Vchdate <= ?%3")
                                        .arg(table, columns),
                                    {scope.asOn}, scopeFilters(scope, {}));
    connection.execute(copy.text, copy.params);
    const Statement holdings = movedHoldings(scope);
    insertOpeningLayers(connection, scope, holdings, LayerTable{table, false});
    writeBalances(connection, scope, holdings, table);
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
    const QString timeKey = QStringLiteral("ItemratesTime");
    const QString methodKey = QStringLiteral("ItemratesCtiteria");
    const QString dateKey = QStringLiteral("ItemratesDate");
    const QString ccKey = QStringLiteral("CCIDCtiteria");
    const QString lastTime = sys::GetSetting(app, section, timeKey);
    QString storedDate = sys::GetSetting(app, section, dateKey);
    QString storedMethod = sys::GetSetting(app, section, methodKey);
    const QString storedCc = sys::GetSetting(app, section, ccKey, QStringLiteral("-1"));
    // Each rule decides on what the one before it left; the store is written once, with what
    // the last of them left.
    QList<std::pair<QString, QString>> keys;
    if (lastTime.isEmpty() || lastTime == now) {
        keys = {{timeKey, now}, {methodKey, methodText}, {dateKey, date}};
        storedDate = date;
        storedMethod = methodText;
    }
    if (date != storedDate || methodText != storedMethod || ccText != storedCc || dataChanged)
        keys = {{timeKey, now}, {methodKey, methodText}, {dateKey, date}, {ccKey, ccText}};
    sys::SaveSettings(app, section, keys);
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

        if (method == CostingMethod::LayerPurchaseRate || method == CostingMethod::LayerCostRate) {
            // The statements rebuild every holding at once: the progress can only tell how many
            // there are, then that all of them are done.
            const int holdings = progress ? countHoldings(connection, scope) : 0;
            if (progress)
                progress->start(holdings);
            rebuildLayers(connection, method, scope, movedHoldings(scope));
            if (progress)
                progress->advance(holdings);
        }
        writeRates(connection, method, scope);
        transaction.commit();
    }
    recordValuationKeys(method, scope.asOn, ccIds, dataChanged);
}

void StatementRates(db::Connection &connection, qint16 method, const QDate &asOn, const QList<qint64> &ccIds)
{
    const Scope scope{asOn.isValid() ? asOn : shell::globalSettings().WorkingDate, ccIds, {}};
    if (!scope.asOn.isValid())
        throw db::DbError(db::ErrorKind::InvalidArgument, QStringLiteral("No date to value the stock on"));
    // No transaction: one would take the company's write lock on SQLite, and another
    // workstation's posting or valuation would wait for a statement. Only this connection's
    // own tables are written.
    prepareStatementTables(connection);
    const bool layered = method == CostingMethod::LayerPurchaseRate || method == CostingMethod::LayerCostRate;
    if (layered)
        workOutLayerCopy(connection, scope);
    const QString stock = QStringLiteral("S");
    const std::optional<Statement> rate = rateOf(method, scope, stock,
                                                 layered ? QString::fromLatin1(StatementLayersTable) : ItemRates.name);
    Statement insert{QStringLiteral("INSERT INTO %1 (StockId, ItemID, CCID, BatchCode, VRate) "
                                    "SELECT S.StockId, S.ItemID, S.CCID, S.BatchCode, ")
                         .arg(QString::fromLatin1(StatementRatesTable)),
                     {}};
    // A method the valuation does not know leaves every holding at the rate it has.
    insert << (rate ? *rate : Statement{QStringLiteral("S.VRate"), {}});
    const Condition costCentres = idsIn(QStringLiteral("S.CCID"), scope.ccIds);
    insert << Statement{QStringLiteral(" FROM tblStock S WHERE 1 = 1") + costCentres.text, costCentres.params};
    connection.execute(insert.text, insert.params);
}

void RebuildItemRateLayers(db::Connection &connection, qint64 itemId, qint16 method, double qoh, const QDate &asOn,
                           qint64 ccId)
{
    const Scope scope{asOn, {ccId}, {itemId}};
    db::Transaction transaction(connection);
    transaction.lock(QStringLiteral("tblStock"));
    rebuildLayers(connection, method, scope, givenHolding(itemId, ccId, qoh, asOn));
    transaction.commit();
}

} // namespace tavrin::accounting::mdlStock
