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
// on filter.to), of the items whose product type counts in the accounts, under the statement's
// cost centres. With byCategory the categories are listed too, and the total is their sum.
// Rounded to the company's decimals. Throws db::DbError when it cannot be read.
StockValues GetStockValueByCategory(db::Connection &connection, const StatementFilter &filter, bool opening,
                                    bool byCategory);

} // namespace tavrin::reports
