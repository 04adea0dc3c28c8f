// The final accounts' stock of the generated company's store (300,000 movements, their layers)
// for a quarter within the year: its opening stock as on the quarter's first day and its closing
// stock as on its last, in total and by category (the two reads a detailed profit and loss
// account makes), by the purchase rate and by the layers' purchase rate after first in, first
// out. Beside it the same work on the bare Qt driver: the holdings' rates into a temporary
// table, the stock summed at them.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"
#include "RawStatementStock.h"
#include "StatementCompany.h"

#include "platform/db/DbError.h"
#include "reports/StatementStock.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tavrin::bench {

namespace {

namespace generated = statements;

constexpr int Decimals = 2;
const QDate QuarterStart(2025, 10, 1);
const QDate QuarterEnd(2025, 12, 31);

struct Case
{
    qint16 method;
    bool opening;
};

[[noreturn]] void wrong(const QString &what)
{
    throw db::DbError(db::ErrorKind::Unknown, what);
}

// Both reads of one side: the total, then the categories.
struct Stock
{
    double total = 0;
    std::vector<std::pair<QString, double>> categories;
};

QString categoryName(qint64 category)
{
    return QStringLiteral("CATEGORY %1").arg(category, 2, 10, QLatin1Char('0'));
}

// From the generator's formulas: the rates as on the day valued, the quantities before the
// quarter (opening) or up to its end (closing).
Stock expectedOf(const Case &c)
{
    const QDate date = c.opening ? QuarterStart : QuarterEnd;
    const QHash<qint64, double> values = generated::expectedStock(c.method, date, date, !c.opening, {});
    Stock stock;
    QList<qint64> categories = values.keys();
    std::sort(categories.begin(), categories.end());
    double sum = 0;
    for (qint64 category : categories) {
        const double value = shell::roundAmount(values.value(category), Decimals);
        stock.categories.emplace_back(categoryName(category), value);
        sum += values.value(category);
    }
    stock.total = shell::roundAmount(sum, Decimals);
    return stock;
}

void compare(const Stock &got, const Stock &expected, const char *side)
{
    const auto differs = [](double a, double b) {
        // A category's sum may land on the other side of half a paisa on the server.
        return std::abs(a - b) > 0.011;
    };
    bool same = got.categories.size() == expected.categories.size() && !differs(got.total, expected.total);
    double categorySum = 0;
    for (size_t i = 0; same && i < got.categories.size(); ++i) {
        same = got.categories[i].first == expected.categories[i].first
            && !differs(got.categories[i].second, expected.categories[i].second);
        categorySum += got.categories[i].second;
    }
    if (same && differs(categorySum, got.total))
        same = false;
    if (!same)
        wrong(QStringLiteral("%1: stock of %2 in %3 categories (%4), expected %5 in %6 (%7)")
                  .arg(QLatin1String(side))
                  .arg(got.total, 0, 'f', 2)
                  .arg(got.categories.size())
                  .arg(got.categories.empty() ? QString() : got.categories.front().first)
                  .arg(expected.total, 0, 'f', 2)
                  .arg(expected.categories.size())
                  .arg(expected.categories.empty() ? QString() : expected.categories.front().first));
}

void statementStock(benchmark::State &state, const Case &c)
{
    BenchDatabase &database = BenchDatabase::current();
    shell::GlobalSettings &settings = shell::globalSettings();
    const shell::GlobalSettings kept = settings;
    settings.AmountFormat = QStringLiteral("#0.00");
    settings.CostingMethod = c.method;
    settings.BatchCodeEnabled = false;
    settings.FinYearStart = generated::YearStart;
    try {
        db::Connection &cn = generated::company(database);
        reports::StatementFilter filter;
        filter.from = QuarterStart;
        filter.to = QuarterEnd;
        filter.finYearStart = generated::YearStart;
        const QDate date = c.opening ? QuarterStart : QuarterEnd;
        generated::RawStatementStock raw(cn, c.method);
        const Stock expected = expectedOf(c);

        Stock layerStock;
        Stock rawStock;
        bool rawRan = false;
        runInterleaved(state,
                       {.prepare =
                            [&] {
                                layerStock = Stock();
                                rawStock = Stock();
                            },
                        .layer =
                            [&] {
                                rawRan = false;
                                layerStock.total = reports::GetStockValueByCategory(cn, filter, c.opening, false).total;
                                for (const reports::CategoryStock &category :
                                     reports::GetStockValueByCategory(cn, filter, c.opening, true).categories)
                                    layerStock.categories.emplace_back(category.category, category.value);
                            },
                        .raw =
                            [&] {
                                rawRan = true;
                                rawStock.total = raw.value(date, c.opening, false).total;
                                rawStock.categories = raw.value(date, c.opening, true).categories;
                            },
                        .check =
                            [&] {
                                compare(rawRan ? rawStock : layerStock, expected,
                                        rawRan ? "the bare driver" : "the statements' stock");
                            }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
    settings = kept;
    state.SetItemsProcessed(state.iterations() * 2 * generated::StockMovements);
}

const bool Registered = [] {
    registerComparison({"opening stock of a quarter at the purchase rate, 300000 movements, total and by category",
                        "StatementStockOpeningPurchaseRate"},
                       5, [](benchmark::State &state) {
                           statementStock(state, {0, true});
                       });
    registerComparison({"closing stock of a quarter at the purchase rate, 300000 movements, total and by category",
                        "StatementStockClosingPurchaseRate"},
                       5, [](benchmark::State &state) {
                           statementStock(state, {0, false});
                       });
    registerComparison({"opening stock of a quarter by its layers first in, first out, 300000 movements, total and "
                        "by category",
                        "StatementStockOpeningLayers"},
                       3, [](benchmark::State &state) {
                           statementStock(state, {1, true});
                       });
    registerComparison({"closing stock of a quarter by its layers first in, first out, 300000 movements, total and "
                        "by category",
                        "StatementStockClosingLayers"},
                       3, [](benchmark::State &state) {
                           statementStock(state, {1, false});
                       });
    return true;
}();

} // namespace

} // namespace tavrin::bench
