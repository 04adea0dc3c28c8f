// The final accounts of the generated company's year (1,000,000 voucher lines, 401 ledgers,
// a store of 300,000 stock movements): the balance sheet's figures as on the year's last day,
// and alone the profit and loss account it takes its net profit and stock from (the opening
// stock from the opening entries, the closing stock valued as on the last day), by the purchase
// rate and by the layers' purchase rate after first in, first out. Beside each the bare SQL of
// the same work on the Qt driver: the groups and ledgers, the grouped sum per ledger over the
// year under the opening rule, the stock sums (the rates into a temporary table first), added
// up in plain C++.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"
#include "RawStatementStock.h"
#include "StatementCompany.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "reports/BalanceSheet.h"
#include "reports/LedgerSums.h"
#include "reports/ProfitAndLoss.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tavrin::bench {

namespace {

namespace generated = statements;

constexpr int Decimals = 2;

// The primary groups by what the final accounts make of them.
constexpr qint64 DirectExpense = 6;
constexpr qint64 DirectIncome = 7;
constexpr qint64 IndirectExpense = 9;
constexpr qint64 IndirectIncome = 1;
constexpr qint64 Liabilities[] = {24, 3, 5};
constexpr qint64 Assets[] = {2, 8};

[[noreturn]] void wrong(const QString &what)
{
    throw db::DbError(db::ErrorKind::Unknown, what);
}

[[noreturn]] void fail(const QSqlQuery &q)
{
    wrong(q.lastError().text());
}

reports::StatementFilter yearFilter()
{
    reports::StatementFilter filter;
    filter.from = generated::YearStart;
    filter.to = generated::YearEnd;
    filter.finYearStart = generated::YearStart;
    return filter;
}

// The figures both sides come to.
struct Figures
{
    double grossProfit = 0;
    double netProfit = 0;
    double openingStock = 0;
    double closingStock = 0;
    double liabilities = 0; // with the profit and the opening difference
    double assets = 0;      // with the closing stock
};

// --- the raw side ---

class RawFinalAccounts
{
public:
    RawFinalAccounts(db::Connection &cn, qint16 method)
        : m_groups(cn.database())
        , m_ledgers(cn.database())
        , m_sums(cn.database())
        , m_stock(cn, method)
    {
        for (QSqlQuery *q : {&m_groups, &m_ledgers, &m_sums})
            q->setForwardOnly(true);
        if (!m_groups.prepare(QStringLiteral("SELECT AccountGroupID, ParentID FROM tblAccountGroup")))
            fail(m_groups);
        if (!m_ledgers.prepare(QStringLiteral("SELECT LID, AccountGroupID FROM tblLedger")))
            fail(m_ledgers);
        // The year from its first day counts the openings dated before it too.
        if (!m_sums.prepare(QStringLiteral("SELECT DrLID, SUM(AmountD - AmountC) FROM tblVoucher WHERE Optional = ? "
                                           "AND TrDate <= ? AND (TrDate >= ? OR VchTypeID = ?) GROUP BY DrLID")))
            fail(m_sums);
    }

    Figures read()
    {
        QHash<qint64, qint64> parents;
        exec(m_groups, {});
        while (m_groups.next())
            parents.insert(m_groups.value(0).toLongLong(), m_groups.value(1).toLongLong());
        m_groups.finish();
        QHash<qint64, qint64> groupOf;
        exec(m_ledgers, {});
        while (m_ledgers.next())
            groupOf.insert(m_ledgers.value(0).toLongLong(), m_ledgers.value(1).toLongLong());
        m_ledgers.finish();
        // Each primary group's net, from the ledgers' up through the parents.
        QHash<qint64, double> primaries;
        double difference = 0;
        exec(m_sums, {0, generated::YearEnd, generated::YearStart, generated::OpeningVchType});
        while (m_sums.next()) {
            const qint64 ledger = m_sums.value(0).toLongLong();
            const double net = std::round(m_sums.value(1).toDouble() * 100) / 100;
            if (ledger == generated::OpeningDifferenceLedger) {
                difference = net;
                continue;
            }
            qint64 group = groupOf.value(ledger, -1);
            for (int depth = 0; depth < 16 && parents.value(group, 0) != 0; ++depth)
                group = parents.value(group);
            primaries[group] += net;
        }
        m_sums.finish();

        Figures figures;
        figures.openingStock = m_stock.openingEntries(false).total;
        figures.closingStock = m_stock.value(generated::YearEnd, false, false).total;
        const double trading = -primaries.value(DirectExpense) - primaries.value(DirectIncome);
        figures.grossProfit = shell::roundAmount(trading + figures.closingStock - figures.openingStock, Decimals);
        figures.netProfit = shell::roundAmount(
            figures.grossProfit - primaries.value(IndirectExpense) - primaries.value(IndirectIncome), Decimals);
        double liabilities = figures.netProfit + figures.openingStock - difference;
        for (qint64 group : Liabilities)
            liabilities -= primaries.value(group);
        double assets = figures.closingStock;
        for (qint64 group : Assets)
            assets += primaries.value(group);
        figures.liabilities = shell::roundAmount(liabilities, Decimals);
        figures.assets = shell::roundAmount(assets, Decimals);
        return figures;
    }

private:
    static void exec(QSqlQuery &q, const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec())
            fail(q);
    }

    QSqlQuery m_groups, m_ledgers, m_sums;
    generated::RawStatementStock m_stock;
};

// --- the checks ---

// The raw figures against the generator's formulas, once before the timing: the books balance,
// the stock is what the formulas hold.
void checkRaw(const Figures &raw, qint16 method)
{
    if (shell::compareAmount(raw.liabilities, raw.assets, Decimals) != 0)
        wrong(QStringLiteral("the bare figures do not balance: %1 against %2")
                  .arg(raw.liabilities, 0, 'f', 2)
                  .arg(raw.assets, 0, 'f', 2));
    double closing = 0;
    for (double value : generated::expectedStock(method, generated::YearEnd, generated::YearEnd, true, {}))
        closing += value;
    double opening = 0;
    for (qint64 x = 0; x < generated::StockMovements; ++x) {
        const generated::StockMove move = generated::stockMoveOf(x);
        if (move.vchTypeId == generated::OpeningVchType
            && generated::countsInAccounts(generated::itemOfHolding(move.holding)))
            opening += move.qtyIn * move.prate;
    }
    if (std::abs(raw.closingStock - closing) > 0.011 || std::abs(raw.openingStock - opening) > 0.011)
        wrong(QStringLiteral("the bare stock is %1 to %2, the formulas give %3 to %4")
                  .arg(raw.openingStock, 0, 'f', 2)
                  .arg(raw.closingStock, 0, 'f', 2)
                  .arg(opening, 0, 'f', 2)
                  .arg(closing, 0, 'f', 2));
}

void same(double layer, double raw, const char *what)
{
    if (shell::compareAmount(layer, raw, Decimals) != 0)
        wrong(QStringLiteral("%1 is %2, the bare SQL gives %3")
                  .arg(QLatin1String(what))
                  .arg(layer, 0, 'f', 2)
                  .arg(raw, 0, 'f', 2));
}

void checkProfitAndLoss(const reports::ProfitAndLossFigures &layer, const Figures &raw)
{
    same(layer.openingStock.total, raw.openingStock, "the opening stock");
    same(layer.closingStock.total, raw.closingStock, "the closing stock");
    same(layer.grossProfit, raw.grossProfit, "the gross profit");
    same(layer.netProfit, raw.netProfit, "the net profit");
}

// --- the comparisons ---

// The settings the statements read, set for the run and put back after it.
class CompanySettings
{
public:
    explicit CompanySettings(qint16 method) : m_kept(shell::globalSettings())
    {
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.AmountFormat = QStringLiteral("#0.00");
        settings.CostingMethod = method;
        settings.BatchCodeEnabled = false;
        settings.FinYearStart = generated::YearStart;
    }
    ~CompanySettings() { shell::globalSettings() = m_kept; }

private:
    shell::GlobalSettings m_kept;
};

// One final account of the year against the bare reads of the same figures: the layer's
// figures checked against the bare ones, worked out once before the timing.
template <typename LayerFigures>
void finalAccount(benchmark::State &state, qint16 method,
                  const std::function<LayerFigures(db::Connection &, const reports::StatementFilter &)> &layerRead,
                  const std::function<void(const LayerFigures &, const Figures &)> &checkLayer)
{
    const CompanySettings settings(method);
    try {
        db::Connection &cn = generated::company(BenchDatabase::current());
        const reports::StatementFilter filter = yearFilter();
        RawFinalAccounts reads(cn, method);
        const Figures expected = reads.read();
        checkRaw(expected, method);

        LayerFigures layer;
        Figures raw;
        bool rawRan = false;
        runInterleaved(state,
                       {.prepare =
                            [&] {
                                layer = LayerFigures();
                                raw = Figures();
                            },
                        .layer =
                            [&] {
                                rawRan = false;
                                layer = layerRead(cn, filter);
                            },
                        .raw =
                            [&] {
                                rawRan = true;
                                raw = reads.read();
                            },
                        .check =
                            [&] {
                                if (!rawRan) {
                                    checkLayer(layer, expected);
                                    return;
                                }
                                same(raw.netProfit, expected.netProfit, "the bare net profit");
                                same(raw.closingStock, expected.closingStock, "the bare closing stock");
                                same(raw.liabilities, expected.liabilities, "the bare liabilities");
                                same(raw.assets, expected.assets, "the bare assets");
                            }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
    state.SetItemsProcessed(state.iterations() * 2 * generated::Lines);
}

void profitAndLoss(benchmark::State &state, qint16 method)
{
    finalAccount<reports::ProfitAndLossFigures>(
        state, method,
        [](db::Connection &cn, const reports::StatementFilter &filter) {
            return reports::ProfitAndLossAccount(cn, filter, false);
        },
        checkProfitAndLoss);
}

// The balance sheet as on the year's last day, with its profit and loss account and stock.
void balanceSheet(benchmark::State &state, qint16 method)
{
    finalAccount<reports::BalanceSheetFigures>(
        state, method,
        [](db::Connection &cn, const reports::StatementFilter &filter) {
            return reports::BalanceSheetRows(cn, filter, false);
        },
        [](const reports::BalanceSheetFigures &layer, const Figures &expected) {
            same(layer.liabilities, layer.assets, "the balance sheet's liabilities");
            same(layer.netProfit, expected.netProfit, "the balance sheet's net profit");
            same(layer.closingStock, expected.closingStock, "the balance sheet's closing stock");
            same(layer.assets, expected.assets, "the balance sheet's assets");
        });
}

const bool Registered = [] {
    registerComparison({"profit and loss account of a year of 1000000 voucher lines, stock at the purchase rate",
                        "ProfitAndLossPurchaseRate"},
                       5, [](benchmark::State &state) { profitAndLoss(state, 0); });
    registerComparison(
        {"profit and loss account of a year of 1000000 voucher lines, stock by its layers", "ProfitAndLossLayers"}, 3,
        [](benchmark::State &state) { profitAndLoss(state, 1); });
    registerComparison({"balance sheet of a year of 1000000 voucher lines with its profit and loss account, stock at "
                        "the purchase rate",
                        "BalanceSheetPurchaseRate"},
                       5, [](benchmark::State &state) { balanceSheet(state, 0); });
    registerComparison({"balance sheet of a year of 1000000 voucher lines with its profit and loss account, stock by "
                        "its layers",
                        "BalanceSheetLayers"},
                       3, [](benchmark::State &state) { balanceSheet(state, 1); });
    return true;
}();

} // namespace

} // namespace tavrin::bench
