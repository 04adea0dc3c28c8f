#pragma once

#include "LedgerSums.h"

#include <QList>
#include <QString>

namespace tavrin::db {
class Connection;
}

// The stock the final accounts show: opening and closing stock, in total or by category,
// valued as the stock valuation (accounting::mdlStock::ValueStock) would value it on the
// statement's dates, by the company's costing method and over the statement's cost centres.
// Reading a statement writes nothing of the books or the stock: the rates are worked out into a
// temporary table of the connection, so two workstations valuing for different dates at once
// each read their own.
namespace tavrin::reports {

struct CategoryStock
{
    QString category;
    double value = 0;
};

struct StockValues
{
    double total = 0;                // 0 when nothing is held
    QList<CategoryStock> categories; // by category name; filled only when asked for
};

// The stock held before the period (opening, as on filter.from) or up to its end (closing, as
// on filter.to), of the items whose product type counts in the accounts (0 to 3), under the
// statement's cost centres (filter.costCentres through CostCentreCondition). A period starting
// with the year (on filter.finYearStart or the day after) opens with the opening stock lines
// as entered. Without batch codes a holding is valued at the rate the stock valuation would
// give it as on the date (accounting::mdlStock::StatementRates); with them at the batch's rate
// column by the costing method. With byCategory the categories (an item without a category
// row is in none) are listed by name, and the total is their sum. Rounded to the company's
// decimals. Writes only the connection's own temporary tables. Throws db::DbError when it
// cannot be read.
StockValues GetStockValueByCategory(db::Connection &connection, const StatementFilter &filter, bool opening,
                                    bool byCategory);

} // namespace tavrin::reports
