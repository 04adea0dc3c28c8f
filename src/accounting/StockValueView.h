#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace tavrin::db {
class Connection;
} // namespace tavrin::db

namespace tavrin::accounting::mdlStock {
class ValuationProgress;
} // namespace tavrin::accounting::mdlStock

// The stock value view vwStockValue: one row per stock holding (tblStock) with its item's
// master data, its valuation rate and its quantity on hand as on a date. The year-end carries
// stock into the new books from it and the stock value reports read it, so it is never left
// missing or half-made: a rebuild either replaces it whole or leaves the previous one.
namespace tavrin::accounting::mdlExcelReports {

inline constexpr char StockValueView[] = "vwStockValue";

// The expiry every row shows when the company does not track expiry.
inline const QDate FixedExpiry{2020, 5, 12};

// Drops and makes vwStockValue again as on asOn, in one transaction (joining the caller's
// when one is open). With batch codes off (GlobalSettings::BatchCodeEnabled) the holdings are
// first valued by the costing method, over the given cost centres (empty: all), and QTY is
// summed per item and cost centre; with batch codes on the rates stay as the last valuation
// left them and QTY is summed per item, cost centre and batch code. Items whose category row
// is missing keep their holdings, with an empty Category. Expiry is the holding's own when
// the company tracks expiry (GlobalSettings::TrackExpiry), otherwise FixedExpiry. The
// valuation tells `progress`, when given, how far it has come.
//
// Any failure, the valuation's included, throws db::DbError and leaves the previous view and
// the previous rates as they were. An invalid date throws InvalidArgument.
void RebuildStockValueView(db::Connection &connection, const QDate &asOn, const QList<qint64> &ccIds, qint16 method,
                           mdlStock::ValuationProgress *progress = nullptr);

} // namespace tavrin::accounting::mdlExcelReports
