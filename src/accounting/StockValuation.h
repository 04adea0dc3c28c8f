#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace tavrin::db {
class Connection;
} // namespace tavrin::db

// Valuing stock: the rate (VRate of tblStock) every holding is worth as on a date, by the
// company's costing method, and the purchase-rate layers (QtyBalance of tblItemRates) that two
// of the methods average over. The year-end and the stock value view call ValueStock before
// they read VRate; the statements read the same rates through StatementRates, which writes
// nothing of the company's.
namespace tavrin::accounting::mdlStock {

// The company setting CostingMethod.
namespace CostingMethod {
inline constexpr qint16 PurchaseRate = 0;
// Average purchase rate of what is left of the layers after first in, first out.
inline constexpr qint16 LayerPurchaseRate = 1;
// The same with the layers' cost rate.
inline constexpr qint16 LayerCostRate = 2;
inline constexpr qint16 SalesRate = 3;
inline constexpr qint16 Mrp = 4;
// Weighted average purchase rate of the inward movements up to the date.
inline constexpr qint16 InwardAverage = 5;
} // namespace CostingMethod

// Voucher type of the opening layer made for an item that moved without any layer.
inline constexpr qint64 OpeningLayerVchType = 1005;

// A comma-separated id list as callers keep it ("3, 7"); empty text gives no ids. Anything
// but whole numbers between the commas throws db::DbError (InvalidArgument): the ids are bound,
// never written into SQL.
QList<qint64> ParseIdList(const QString &ids);

// What a valuation tells while it rebuilds the layers of each holding (an item in a cost
// centre), which on a large company takes long enough to need showing. The caller gives it and
// decides how it is shown (ValuationProgressWindow) or whether at all.
class ValuationProgress
{
public:
    virtual ~ValuationProgress() = default;
    // Before the first holding, with how many there are (none included).
    virtual void start(int holdings) = 0;
    // With how many are done, as they get done.
    virtual void advance(int done) = 0;
};

// Sets VRate of the holdings as on asOn (the working date when it is invalid) by the method.
// Empty lists mean every cost centre / every item. Methods 1 and 2 first rebuild the layers of
// every item and cost centre that moved up to the date, all of them together, telling
// `progress` (when given) how many there are, then that all are done. The whole valuation is
// one transaction (joining the caller's when one is open): any failure rolls all of it back,
// rates and layers as they were, and throws to the caller. Also clears the company's
// "DATACHANGED" flag and records the valuation's keys in the user's settings store, in one
// write.
void ValueStock(db::Connection &connection, qint16 method, const QDate &asOn, const QList<qint64> &ccIds = {},
                const QList<qint64> &itemIds = {}, ValuationProgress *progress = nullptr);

// The connection's temporary table StatementRates fills: one row per holding of tblStock in
// the cost centres asked for (StockId, ItemID, CCID, BatchCode, VRate). Read it by this plain
// name: it is the connection's own.
inline constexpr char StatementRatesTable[] = "tmpStatementStockRates";
// The connection's copy of the layers the layer methods work out (the columns of tblItemRates).
inline constexpr char StatementLayersTable[] = "tmpStatementStockLayers";

// The rates ValueStock would write into VRate for the same method, date (the working date
// when invalid) and cost centres (empty: all), written only into StatementRatesTable, emptied
// first: tblStock, tblItemRates, the sales lines, the company settings and the user's settings
// are left as they are. The layer methods work their layers out in the connection's copy.
// Runs in no transaction of its own, so a statement never waits for, nor holds up, another
// workstation's posting or valuation; two connections valuing for different dates at once
// each read their own rates. Throws db::DbError on failure.
void StatementRates(db::Connection &connection, qint16 method, const QDate &asOn, const QList<qint64> &ccIds = {});

// Rebuilds the layers of one item in one cost centre as on asOn by first in, first out, qoh
// being the item's quantity on hand there as on that date: an opening layer from the item
// master when the item has none, QtyBalance of each layer, and the purchase rate of the sales
// lines the consumed movements belong to. Works inside the caller's transaction when one is
// open; throws on failure.
void RebuildItemRateLayers(db::Connection &connection, qint64 itemId, qint16 method, double qoh, const QDate &asOn,
                           qint64 ccId);

} // namespace tavrin::accounting::mdlStock
