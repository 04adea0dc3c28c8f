// Valuing the stock of a company with 300,000 movements and their purchase-rate layers through
// the stock module, by the inward average (one update over the history) and by the layers'
// purchase rate (the layers rebuilt first in, first out, then averaged), each beside the same
// work through the bare Qt driver in one transaction: the layers both by the plainest loop (a
// statement per layer) and by the module's own set-based statements.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"
#include "StatementCompany.h"

#include "accounting/StockValuation.h"
#include "companydb/CompanySchema.h"
#include "shell/AppContext.h"

#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace tavrin::bench {

namespace {

namespace CostingMethod = accounting::mdlStock::CostingMethod;

// Every holding (an item in a cost centre, under the batch code the posting gives an item when
// batch codes are off) has the same number of movements on successive days: two in five come
// in at a purchase rate, opening a layer each, the others go out.
constexpr int Items = 2000;
// Changing this count, the items or the moves per holding also changes Movements, while the
// benchmark titles registered at the end carry 300000 as plain text.
constexpr int CostCentres = 3;
constexpr int Holdings = Items * CostCentres;
// A multiple of five, so x % 5 restarts at 0 with each holding: every one of them begins with two
// inward movements and then three outward, and ends with 20 layers.
constexpr int MovesPerHolding = 50;
constexpr int Movements = Holdings * MovesPerHolding;
// Built at start-up, not at compile time; AsOn is computed from it, so it has to stay defined
// above AsOn.
const QDate FirstDay(2021, 4, 1);
// The last ten days of movements fall after it, so the date narrows every read.
constexpr int DaysCounted = 40;
// Days count from 0, so day 39 is the last one counted and days 40 to 49 fall after it. The
// statements compare with <=, which keeps the movements of this day itself.
const QDate AsOn = FirstDay.addDays(DaysCounted - 1);
// The fill stores each of these two as its own ParentID, so a test for ParentID = 1 finds no
// movement here.
constexpr qint64 Inward = 2;
constexpr qint64 Outward = 3; // not a sales kind: no sales lines are repriced

// Movement x, as the fill writes it on the server.
struct Move
{
    // Counted from 0. The stored row has StockId holding + 1, item holding / 3 + 1 and cost centre
    // holding % 3 + 1, so holding 4 is StockId 5, item 2, cost centre 2.
    int holding;
    int day;
    bool in;
    double qty;
    double prate;
};

// Movement 56 is holding 1, day 6: 56 % 5 is 1, so it comes in, with quantity 10 + 0 and rate 5 +
// 1 * 0.5 = 5.5. Movement 57 goes out with quantity 3 + 1 = 4 and rate 0. Every five days bring in
// at least 20 and take out at most 18, so stock on hand stays above zero. The SQL in
// ensureCompany() repeats these formulas; change both together.
Move moveOf(int x)
{
    const bool in = x % 5 < 2;
    return {x / MovesPerHolding, x % MovesPerHolding, in, in ? 10.0 + x % 7 : 3.0 + x % 4, in ? 5 + (x % 11) * 0.5 : 0};
}

// The purchase rate on the stock row itself, which the layer valuation falls back on when a
// holding's layers give no rate. The tblStock insert repeats the formula as 6 + x % 5.
double stockPrateOf(int holding)
{
    return 6 + holding % 5;
}

// The sales lines stay empty (no movement is a sale), but the valuation's statements read them.
const char *const Tables[] = {"tblStock",   "tblStockHistory", "tblItemRates", "tblItemMaster",
                              "tblVchType", "tblAppSettings",  "tblSalesItem"};

// Filled once per run by the server itself; every side's run starts from these rows with the
// rates and balances set back.
void ensureCompany(BenchDatabase &database)
{
    // Set only at the very end, so a fill that throws halfway is started over by the next call,
    // which recreates the tables first.
    static bool filled = false;
    if (filled)
        return;
    for (const char *name : Tables) {
        const db::TableDef *table = companydb::findCompanyTable(QString::fromLatin1(name));
        if (!table)
            throw db::DbError(db::ErrorKind::MissingTable, QStringLiteral("the company schema has no %1").arg(name));
        database.recreate(*table);
    }
    db::Connection &cn = database.connection();
    const db::Dialect &sql = cn.dialect();
    // Runs an INSERT ... SELECT once for each x from 0 to count - 1. The text passed in must stop
    // before its FROM clause, which is added here: generate_series on PostgreSQL, a recursive
    // query otherwise.
    const auto series = [&](int count, const QString &insert) {
        const QString last = QString::number(count - 1);
        if (database.onPostgres())
            cn.execute(QStringLiteral("%1 FROM generate_series(0, %2) AS g(x)").arg(insert, last));
        else
            cn.execute(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < %2) "
                                      "%1 FROM n")
                           .arg(insert, last));
    };
    // One transaction around all the inserts, so the rows are committed together and a failure
    // leaves no half-filled company behind.
    db::Transaction transaction(cn);
    // The same formulas as moveOf() and stockPrateOf().
    const auto number = [](qint64 n) { return QString::number(n); };
    // The space in "x % 5" matters: without it, QString::arg would take %5 for a place marker.
    // Movement 207 shows the keys agreeing with tblStock: 207 / 150 + 1 is item 2, (207 / 50) % 3
    // + 1 is cost centre 2, and it falls on day 7.
    series(
        Movements,
        QStringLiteral("INSERT INTO tblStockHistory (StockHisId, ItemID, CCID, BatchCode, VchDate, VchTypeID, RefId, "
                       "QtyIN, QtyOut, Prate, PvalueOut) SELECT x + 1, x / %1 + 1, (x / %2) % %3 + 1, "
                       "CAST(x / %1 + 1 AS TEXT) || 'BATCHCODE', %4, "
                       "CASE WHEN x % 5 < 2 THEN %5 ELSE %6 END, x + 1, "
                       "CASE WHEN x % 5 < 2 THEN 10 + x % 7 ELSE 0 END, "
                       "CASE WHEN x % 5 < 2 THEN 0 ELSE 3 + x % 4 END, "
                       "CASE WHEN x % 5 < 2 THEN 5 + (x % 11) * 0.5 ELSE 0 END, 0")
            .arg(number(MovesPerHolding * CostCentres), number(MovesPerHolding), number(CostCentres),
                 sql.addDays(QStringLiteral("'%1'").arg(FirstDay.toString(Qt::ISODate)),
                             QStringLiteral("x % ") + number(MovesPerHolding)),
                 number(Inward), number(Outward)));
    // Copies the inward movements just written, so this has to follow the history insert. It makes
    // 120,000 layers, each with its whole quantity as balance, and gives every holding layers
    // within the counted days.
    cn.execute(QStringLiteral("INSERT INTO tblItemRates (CCID, Qty, RefID, VchTypeID, ItemID, Vchdate, QtyUsed, "
                              "QtyBalance, Prate, Crate, SRate, MRP, AvarageRate) SELECT CCID, QtyIN, RefId, "
                              "VchTypeID, ItemID, VchDate, 0, QtyIN, Prate, Prate, 0, 0, 0 FROM tblStockHistory "
                              "WHERE QtyIN > 0"));
    // StockId follows the holding's number, which lets checkValued() pair the rows with the
    // expected rates by position alone.
    series(Holdings,
           QStringLiteral("INSERT INTO tblStock (StockId, ItemID, CCID, BatchCode, Prate, SRate, Mrp) "
                          "SELECT x + 1, x / %1 + 1, x % %1 + 1, CAST(x / %1 + 1 AS TEXT) || 'BATCHCODE', "
                          "6 + x % 5, 0, 0")
               .arg(CostCentres));
    series(Items,
           QStringLiteral("INSERT INTO tblItemMaster (ItemID, ItemName, PRate, Srate, MRP) "
                          "SELECT x + 1, 'ITEM', 1, 1, 1"));
    for (const qint64 type : {Inward, Outward})
        db::insertRow(cn, QStringLiteral("tblVchType"),
                      {{QStringLiteral("VchTypeID"), type}, {QStringLiteral("ParentID"), type}});
    // RawValuation::begin() reads and updates this row; without it that update would match nothing
    // and the bare side would do less work.
    db::insertRow(cn, QStringLiteral("tblAppSettings"),
                  {{QStringLiteral("KeyName"), QStringLiteral("DATACHANGED")}, {QStringLiteral("ValueName"), 1}});
    // Has to come before the loop below: PostgreSQL refuses VACUUM inside a transaction block.
    transaction.commit();
    // Gives the query planner statistics for the freshly filled tables, so that the plans being
    // timed don't rest on guesses about their size.
    for (const char *name : Tables)
        cn.execute((database.onPostgres() ? QStringLiteral("VACUUM ANALYZE ") : QStringLiteral("ANALYZE "))
                   + QString::fromLatin1(name));
    filled = true;
}

// Before each side's run, untimed: no holding valued, every layer whole.
void setBack(db::Connection &cn)
{
    db::Transaction transaction(cn);
    // Null instead of 0, so that a holding the next run leaves out is caught by the null test in
    // checkValued() and can't pass on the previous run's rate.
    cn.execute(QStringLiteral("UPDATE tblStock SET VRate = NULL"));
    // Covers the layers after the date as well. Values are set back but no rows are removed, which
    // is enough for the bare side: no holding here needs an opening layer inserted.
    cn.execute(QStringLiteral("UPDATE tblItemRates SET QtyBalance = Qty"));
    transaction.commit();
}

// --- What the valuation must give, from the formulas -------------------------------------

struct Layer
{
    // The row a rebuilt balance is written back to. It stays 0 where a Layer is made from the
    // formulas or only carries an outward quantity.
    qint64 autoId = 0;
    double qty = 0;
    double prate = 0;
};

// The holding's layers after first in, first out over its outward quantities.
std::vector<double> balancesAfter(const std::vector<Layer> &layers, const std::vector<double> &outwards)
{
    // The balances are matched to the layers by position, so the layers must come in oldest first.
    // Holding 0 starts with layers of 10 and 11 and then sends out 5, 6 and 3: those 14 use up the
    // first layer and leave 7 in the second.
    std::vector<double> quantities;
    quantities.reserve(layers.size());
    for (const Layer &layer : layers)
        quantities.push_back(layer.qty);
    return statements::firstInFirstOut(quantities, outwards);
}

struct Expected
{
    std::vector<double> rates; // by StockId
    double balances = 0;       // of every layer, those after the date included
};

// Works the answers out from moveOf() alone, without the database, so both sides are measured
// against something neither of them produced. Both methods are computed on the first call and kept
// for the rest of the run; valueStock() makes that call before the comparison starts.
const Expected &expected(qint16 method)
{
    static const auto make = [](qint16 m) {
        Expected e;
        e.rates.assign(Holdings, 0);
        for (int h = 0; h < Holdings; ++h) {
            std::vector<Layer> layers;
            std::vector<double> outwards;
            double later = 0;
            for (int day = 0; day < MovesPerHolding; ++day) {
                const Move move = moveOf(h * MovesPerHolding + day);
                // A layer dated after AsOn is not drawn on and keeps its whole quantity. Outward
                // movements that late count for nothing.
                if (day >= DaysCounted)
                    later += move.in ? move.qty : 0;
                else if (move.in)
                    layers.push_back({0, move.qty, move.prate});
                else
                    outwards.push_back(move.qty);
            }
            double rate = 0;
            // Over holding 0's first two layers alone this would be (10 * 5 + 11 * 5.5) / 21,
            // about 5.26. After first in, first out only 7 of the second layer remain, so the
            // layer method would give 5.5. The divisor can't be 0: each holding has 16 inward
            // movements up to the date.
            if (m == CostingMethod::InwardAverage) {
                double value = 0;
                double qty = 0;
                for (const Layer &layer : layers) {
                    value += layer.qty * layer.prate;
                    qty += layer.qty;
                }
                rate = value / qty;
            } else {
                const std::vector<double> balances = balancesAfter(layers, outwards);
                double value = 0;
                double held = 0;
                for (size_t l = 0; l < layers.size(); ++l) {
                    value += layers[l].prate * balances[l];
                    held += balances[l];
                }
                // The same fallback as in the byLayers statement: no balance left, or an average
                // of 0, gives the stock row's own purchase rate.
                rate = held != 0 && value / held != 0 ? value / held : stockPrateOf(h);
                e.balances += held;
            }
            // Added because checkValued() sums QtyBalance over the whole table, with no date
            // condition.
            e.balances += later;
            e.rates[size_t(h)] = rate;
        }
        return e;
    };
    static const Expected inward = make(CostingMethod::InwardAverage);
    static const Expected layered = make(CostingMethod::LayerPurchaseRate);
    return method == CostingMethod::InwardAverage ? inward : layered;
}

bool near(double a, double b)
{
    // A relative tolerance for expected values above 1 and an absolute one of 1e-9 below that. The
    // server may add the terms in another order than expected(), so the last bits can differ.
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
}

// Throws on the first holding that differs, naming the side that ran last, so that a wrong
// valuation ends the benchmark with an error and not with a time.
void checkValued(db::Connection &cn, qint16 method, const char *side)
{
    const Expected &e = expected(method);
    // The order makes row r the holding with StockId r + 1, which is e.rates[r]. The count is
    // checked before any row is read by position.
    const db::Recordset rates = cn.query(QStringLiteral("SELECT VRate FROM tblStock ORDER BY StockId"));
    if (rates.recordCount() != Holdings)
        throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("the holdings are not the ones stored"));
    for (int r = 0; r < Holdings; ++r)
        if (const QVariant rate = rates.value(r, QStringLiteral("VRate"));
            rate.isNull() || !near(rate.toDouble(), e.rates[size_t(r)]))
            throw db::DbError(db::ErrorKind::Unknown,
                              QStringLiteral("%1: holding %2 valued at %3, not %4")
                                  .arg(QLatin1String(side))
                                  .arg(r + 1)
                                  .arg(rates.value(r, QStringLiteral("VRate")).toString())
                                  .arg(e.rates[size_t(r)]));
    // The rates alone could agree while balances were left unwritten or spread wrongly, so the
    // total is compared too. The bare inward average doesn't touch the layers and has no such
    // figure to check.
    if (method == CostingMethod::LayerPurchaseRate) {
        const double balances = cn.scalar(QStringLiteral("SELECT SUM(QtyBalance) FROM tblItemRates")).toDouble();
        if (!near(balances, e.balances))
            throw db::DbError(db::ErrorKind::Unknown,
                              QStringLiteral("%1: the layers hold %2, not %3")
                                  .arg(QLatin1String(side))
                                  .arg(balances)
                                  .arg(e.balances));
    }
}

// --- The bare side ----------------------------------------------------------------------------

[[noreturn]] void fail(const QSqlQuery &q)
{
    // Turns the driver's error into the exception type that inTransaction() rolls back on and
    // valueStock() reports.
    throw db::DbError(db::ErrorKind::Unknown, q.lastError().text());
}

// The module's statements, prepared once and run through the driver with its own loops.
struct RawValuation
{
    // Needs the company's tables in place, since every statement is prepared here against them.
    // valueStock() builds the object before the comparison starts, which keeps preparing out of
    // the timed work.
    explicit RawValuation(db::Connection &cn)
        : postgres(cn.engine() == db::Engine::Postgres)
        , control(cn.database())
        , readFlag(cn.database())
        , writeFlag(cn.database())
        , holdings(cn.database())
        , layered(cn.database())
        , layers(cn.database())
        , outwards(cn.database())
        , balance(cn.database())
        , emptyHolding(cn.database())
        , byLayers(cn.database())
        , fallback(cn.database())
        , byInward(cn.database())
        , openings(cn.database())
        , balances(cn.database())
        , salesRates(cn.database())
        , anySale(cn.database())
    {
        // The holdings, layers and outwards statements all sort by ItemID, CCID first, and the
        // merge in valueByLayers() depends on that. NULLS FIRST is spelled out because PostgreSQL
        // and SQLite place nulls at opposite ends by default; AutoID or ID at the end settles
        // ties, so the order in which layers are used up is fixed.
        const std::pair<QSqlQuery *, QString> statements[] = {
            {&readFlag, QStringLiteral("SELECT ValueName FROM tblAppSettings WHERE KeyName = ?")},
            {&writeFlag, QStringLiteral("UPDATE tblAppSettings SET ValueName = ? WHERE KeyName = ?")},
            {&holdings,
             QStringLiteral("SELECT ItemID, CCID, COALESCE(SUM(QtyIN - QtyOut), 0) AS QOH "
                            "FROM tblStockHistory WHERE VchDate <= ? AND ItemID IS NOT NULL "
                            "AND CCID IS NOT NULL GROUP BY ItemID, CCID ORDER BY ItemID, CCID")},
            {&layered, QStringLiteral("SELECT DISTINCT ItemID, CCID FROM tblItemRates WHERE Vchdate <= ?")},
            {&layers,
             QStringLiteral("SELECT AutoID, ItemID, CCID, Qty, Prate, Crate FROM tblItemRates "
                            "WHERE Vchdate <= ? AND ItemID IS NOT NULL AND CCID IS NOT NULL "
                            "ORDER BY ItemID, CCID, Vchdate, VchTypeID NULLS FIRST, Prate NULLS FIRST, "
                            "RefID NULLS FIRST, AutoID")},
            {&outwards,
             QStringLiteral("SELECT H.ItemID, H.CCID, H.QtyOut, H.RefId, V.ParentID FROM tblStockHistory H "
                            "JOIN tblVchType V ON V.VchTypeID = H.VchTypeID WHERE H.QtyOut > 0 "
                            "AND H.VchDate <= ? AND H.ItemID IS NOT NULL AND H.CCID IS NOT NULL "
                            "ORDER BY H.ItemID, H.CCID, H.VchDate, V.VchTypeID, H.PvalueOut NULLS FIRST, "
                            "H.RefId NULLS FIRST, H.ID")},
            {&balance, QStringLiteral("UPDATE tblItemRates SET QtyBalance = ? WHERE AutoID = ?")},
            {&emptyHolding, QStringLiteral("UPDATE tblItemRates SET QtyBalance = 0 WHERE ItemID = ? AND CCID = ?")},
            {&byLayers,
             QStringLiteral("UPDATE tblStock SET VRate = COALESCE(NULLIF((SELECT CASE WHEN "
                            "SUM(R.QtyBalance) <> 0 THEN SUM(R.Prate * R.QtyBalance) / SUM(R.QtyBalance) "
                            "END FROM tblItemRates R WHERE R.ItemID = tblStock.ItemID "
                            "AND R.CCID = tblStock.CCID AND R.Vchdate <= ? AND R.VchTypeID > 0), 0), Prate)")},
            {&fallback, QStringLiteral("UPDATE tblStock SET VRate = Prate WHERE VRate = 0 OR VRate IS NULL")},
            {&byInward,
             QStringLiteral("UPDATE tblStock SET VRate = (SELECT SUM(H.QtyIN * H.Prate) / SUM(H.QtyIN) "
                            "FROM tblStockHistory H WHERE H.ItemID = tblStock.ItemID "
                            "AND H.CCID = tblStock.CCID AND H.VchDate <= ? AND H.VchTypeID > 0 "
                            "AND H.QtyIN > 0)")},
        };
        // Forward-only has to be set before the statement is prepared; it spares the driver from
        // caching rows for moving backwards.
        for (const auto &[query, text] : statements) {
            query->setForwardOnly(true);
            if (!query->prepare(text))
                fail(*query);
        }
        prepareSetBased(cn);
    }

    // The module's set-based statements as it runs them on a whole company: the holdings, the
    // layers with their running sums, the outward movements with what went out before each.
    void prepareSetBased(db::Connection &cn)
    {
        // Outflow adds up only the positive outward quantities, the same rows the outwards
        // statement returns, so both ways use up the layers by the same total.
        const QString holdings = QStringLiteral(
            "H AS (SELECT ItemID, CCID, COALESCE(SUM(QtyIN - QtyOut), 0) AS QOH, "
            "COALESCE(SUM(CASE WHEN QtyOut > 0 THEN QtyOut END), 0) AS Outflow FROM tblStockHistory "
            "WHERE VchDate <= ? AND ItemID IS NOT NULL AND CCID IS NOT NULL GROUP BY ItemID, CCID)");
        // This and the next condition are exact opposites, so every holding falls under one of
        // them. The margin absorbs rounding: 0.1 + 0.2 - 0.3 comes to about 5.6e-17 in doubles and
        // counts as empty.
        const QString held = QStringLiteral("(H.QOH <= -1e-09 OR H.QOH >= 1e-09)");
        const QString empty = QStringLiteral("(H.QOH > -1e-09 AND H.QOH < 1e-09)");
        // For each layer, Filled is the running quantity up to and including it, and Reached the
        // highest Filled among the layers before it, null for the first. With layers of 10 and 11,
        // Filled is 10 and 21, and Reached is null and 10. The window sorts as the layers
        // statement does; the two must stay alike or the two ways would use up layers in a
        // different order.
        const auto layers = [&](const QString &source) {
            return QStringLiteral(
                       "L AS (SELECT R.AutoID, R.ItemID, R.CCID, H.Outflow, COALESCE(R.Prate, 0) AS Rate, "
                       "SUM(COALESCE(R.Qty, 0)) OVER w AS Filled, ROW_NUMBER() OVER w AS Place, "
                       "COUNT(*) OVER (PARTITION BY R.ItemID, R.CCID) AS Layers FROM %1 H JOIN tblItemRates R "
                       "ON R.ItemID = H.ItemID AND R.CCID = H.CCID WHERE R.Vchdate <= ? AND %2 "
                       "WINDOW w AS (PARTITION BY R.ItemID, R.CCID ORDER BY R.Vchdate, R.VchTypeID NULLS FIRST, "
                       "R.Prate NULLS FIRST, R.RefID NULLS FIRST, R.AutoID ROWS UNBOUNDED PRECEDING)), "
                       "P AS (SELECT L.*, MAX(L.Filled) OVER (PARTITION BY L.ItemID, L.CCID ORDER BY L.Place "
                       "ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) AS Reached FROM L)")
                .arg(source, held);
        };
        // The parent kind of a movement's voucher type, with the table alias still to be filled
        // in; null when the type has no row.
        const QString kind = QStringLiteral("(SELECT V.ParentID FROM tblVchType V WHERE V.VchTypeID = %1.VchTypeID)");
        // The place of each ? in the finished text decides what has to be bound: one date for
        // anySale, three for openings, two for balances and four for salesRates. A ? added to a
        // shared piece changes the count for every statement built from it.
        const std::pair<QSqlQuery *, QString> statements[] = {
            {&anySale,
             QStringLiteral("SELECT 1 FROM tblVchType V JOIN tblStockHistory S ON S.VchTypeID = V.VchTypeID WHERE "
                            "V.ParentID = 1 AND S.QtyOut > 0 AND S.VchDate <= ? AND S.ItemID IS NOT NULL AND S.CCID "
                            "IS NOT NULL LIMIT 1")},
            {&openings,
             QStringLiteral("WITH %1 INSERT INTO tblItemRates (ItemID, Vchdate, RefID, Qty, QtyUsed, QtyBalance, "
                            "Prate, Crate, SRate, MRP, AvarageRate, VchTypeID, CCID) SELECT H.ItemID, %2, 0, 0, 0, "
                            "0, M.PRate, M.PRate, M.Srate, M.MRP, 0, 1005, H.CCID FROM H JOIN tblItemMaster M ON "
                            "M.ItemID = H.ItemID WHERE NOT EXISTS (SELECT 1 FROM tblItemRates R WHERE R.ItemID = "
                            "H.ItemID AND R.CCID = H.CCID AND R.Vchdate <= ?) ORDER BY H.ItemID, H.CCID")
                 .arg(holdings, cn.dialect().dateOnly(QStringLiteral("?")))},
            {&balances,
             QStringLiteral("WITH %1, %2 UPDATE tblItemRates SET QtyBalance = B.Balance FROM (SELECT F.AutoID, "
                            "CASE WHEN F.Spare > 1e-09 OR (F.Place = F.Layers AND F.Spare <= -1e-09) THEN F.Spare "
                            "ELSE 0 END AS Balance FROM (SELECT P.AutoID, P.Place, P.Layers, P.Filled - CASE WHEN "
                            "P.Reached > P.Outflow THEN P.Reached ELSE P.Outflow END AS Spare FROM P) F UNION ALL "
                            "SELECT R.AutoID, 0 FROM H JOIN tblItemRates R ON R.ItemID = H.ItemID AND R.CCID = "
                            "H.CCID WHERE %3) B WHERE tblItemRates.AutoID = B.AutoID")
                 .arg(holdings, layers(QStringLiteral("H")), empty)},
            {&salesRates,
             QStringLiteral(
                 "WITH %1, T AS (SELECT H.* FROM H WHERE %2 AND EXISTS (SELECT 1 FROM tblStockHistory X WHERE "
                 "X.ItemID = H.ItemID AND X.CCID = H.CCID AND X.QtyOut > 0 AND X.VchDate <= ? AND %3 = 1)), %4, "
                 "O AS (SELECT S.ItemID, S.CCID, COALESCE(S.RefId, 0) AS Ref, %5 AS Kind, COALESCE(SUM(S.QtyOut) "
                 "OVER (PARTITION BY S.ItemID, S.CCID ORDER BY S.VchDate, S.VchTypeID, S.PvalueOut NULLS FIRST, "
                 "S.RefId NULLS FIRST, S.ID ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0) AS Gone FROM T H "
                 "JOIN tblStockHistory S ON S.ItemID = H.ItemID AND S.CCID = H.CCID WHERE S.QtyOut > 0 AND "
                 "S.VchDate <= ?), E AS (SELECT P.ItemID, P.CCID, CASE WHEN P.Reached > P.Filled THEN P.Reached "
                 "ELSE P.Filled END AS Mark, 0 AS Side, P.Place, P.Rate, NULL AS Ref, NULL AS Kind FROM P UNION "
                 "ALL SELECT O.ItemID, O.CCID, O.Gone + 1e-09, 1, NULL, NULL, O.Ref, O.Kind FROM O), G AS (SELECT "
                 "E.ItemID, E.CCID, E.Side, E.Rate, E.Ref, E.Kind, COUNT(E.Place) OVER (PARTITION BY E.ItemID, "
                 "E.CCID ORDER BY E.Mark, E.Side, E.Place ROWS UNBOUNDED PRECEDING) + E.Side AS Supplier FROM E), "
                 "A AS (SELECT G.ItemID, G.CCID, G.Side, G.Ref, G.Kind, G.Supplier, MAX(G.Rate) OVER (PARTITION "
                 "BY G.ItemID, G.CCID, G.Supplier) AS SupplierRate FROM G) UPDATE tblSalesItem SET Prate = W.Rate "
                 "FROM (SELECT A.ItemID, A.Ref, A.SupplierRate AS Rate, ROW_NUMBER() OVER (PARTITION BY A.ItemID, "
                 "A.Ref ORDER BY A.CCID DESC, A.Supplier DESC) AS Latest FROM A WHERE A.Side = 1 AND A.Kind = 1 "
                 "AND A.SupplierRate IS NOT NULL) W WHERE W.Latest = 1 AND tblSalesItem.ItemID = W.ItemID AND "
                 "tblSalesItem.InvID = W.Ref")
                 .arg(holdings, held, kind.arg(QStringLiteral("X")), layers(QStringLiteral("T")),
                      kind.arg(QStringLiteral("S")))},
        };
        for (const auto &[query, text] : statements) {
            query->setForwardOnly(true);
            if (!query->prepare(text))
                fail(*query);
        }
    }

    // Binds by position, so the list must hold one value for each ? in the order they stand in the
    // text.
    static void exec(QSqlQuery &q, const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec())
            fail(q);
    }

    // BEGIN IMMEDIATE takes SQLite's write lock at once, where a plain BEGIN would wait until the
    // first write. The flag is then read to the end and released before it is updated, so both
    // steps count as part of the bare side's work.
    void begin()
    {
        if (!control.exec(postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
            fail(control);
        exec(readFlag, {QStringLiteral("DATACHANGED")});
        while (readFlag.next()) {
        }
        readFlag.finish();
        exec(writeFlag, {QStringLiteral("0"), QStringLiteral("DATACHANGED")});
    }

    // A failed commit throws while still inside the try block of inTransaction(), so it is
    // followed by a rollback like any other failure.
    void commit()
    {
        if (!control.exec(QStringLiteral("COMMIT")))
            fail(control);
    }

    // The result of the rollback is ignored so that the first error is the one passed on, even
    // when BEGIN itself failed and there is nothing to roll back. Only db::DbError is caught, so
    // the work has to report its failures that way, as exec() does.
    template <typename Work>
    void inTransaction(db::Connection &cn, Work work)
    {
        try {
            begin();
            work();
            commit();
        } catch (const db::DbError &) {
            QSqlQuery(cn.database()).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }

    // A single update with no fallback after it: a holding without inward movements would be left
    // null, but here each one has 16 up to the date.
    void valueByInward(db::Connection &cn)
    {
        inTransaction(cn, [&] { exec(byInward, {AsOn}); });
    }

    // One row of the holdings statement; qoh is the quantity on hand at the date, inward less
    // outward.
    struct Holding
    {
        qint64 item;
        qint64 ccid;
        double qoh;
    };

    // The plain way: read holdings, layers and outward movements whole, walk the three sorted
    // lists side by side, work out each holding's balances in memory and write them one layer at a
    // time. The averaging update comes last because it reads those balances.
    void valueByLayers(db::Connection &cn)
    {
        inTransaction(cn, [&] {
            std::vector<Holding> moved;
            exec(holdings, {AsOn});
            while (holdings.next())
                moved.push_back(
                    {holdings.value(0).toLongLong(), holdings.value(1).toLongLong(), holdings.value(2).toDouble()});
            holdings.finish();
            // Every holding that moved has a layer in this company: no opening layer to make.
            qint64 withLayers = 0;
            exec(layered, {AsOn});
            while (layered.next())
                ++withLayers;
            layered.finish();
            // Comparing the counts is enough because the layers were copied from the movements: a
            // holding with a layer by this date has also moved by then.
            if (withLayers != qint64(moved.size()))
                throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("a holding without layers"));

            // Both reads are taken in whole before the first update: the PostgreSQL driver
            // keeps one statement's rows open at a time.
            struct Keyed
            {
                // Item first, then cost centre. Pairs compare in that order too, which matches the
                // ORDER BY of the statements.
                std::pair<qint64, qint64> key;
                Layer layer;
            };
            std::vector<Keyed> layerRows;
            exec(layers, {AsOn});
            while (layers.next())
                layerRows.push_back(
                    {{layers.value(1).toLongLong(), layers.value(2).toLongLong()},
                     {layers.value(0).toLongLong(), layers.value(3).toDouble(), layers.value(4).toDouble()}});
            layers.finish();
            std::vector<Keyed> outwardRows;
            exec(outwards, {AsOn});
            while (outwards.next())
                outwardRows.push_back({{outwards.value(0).toLongLong(), outwards.value(1).toLongLong()},
                                       {0, outwards.value(2).toDouble(), 0}});
            outwards.finish();

            // Both positions only move forward, so each list is walked once for all 6,000
            // holdings.
            size_t nextLayer = 0;
            size_t nextOutward = 0;
            for (const Holding &h : moved) {
                const std::pair key(h.item, h.ccid);
                std::vector<Layer> held;
                // Passes over rows of holdings that sort before this one; without it, a single
                // unmatched row would stop the walk and leave every later holding with no layers.
                while (nextLayer < layerRows.size() && layerRows[nextLayer].key < key)
                    ++nextLayer;
                for (; nextLayer < layerRows.size() && layerRows[nextLayer].key == key; ++nextLayer)
                    held.push_back(layerRows[nextLayer].layer);
                std::vector<double> out;
                while (nextOutward < outwardRows.size() && outwardRows[nextOutward].key < key)
                    ++nextOutward;
                for (; nextOutward < outwardRows.size() && outwardRows[nextOutward].key == key; ++nextOutward)
                    out.push_back(outwardRows[nextOutward].layer.qty);
                // An exact comparison is enough on this data: the quantities are small whole
                // numbers, which doubles add and subtract without rounding.
                if (h.qoh == 0) {
                    exec(emptyHolding, {h.item, h.ccid});
                    continue;
                }
                const std::vector<double> balances = balancesAfter(held, out);
                // One statement for every layer, changed or not: 16 for each of 6,000 holdings, so
                // 96,000 updates where the set-based way needs one.
                for (size_t l = 0; l < held.size(); ++l)
                    exec(balance, {balances[l], held[l].autoId});
            }
            exec(byLayers, {AsOn});
            exec(fallback, {});
        });
    }

    // The layers rebuilt by the module's set-based statements, then averaged.
    void valueBySetBasedLayers(db::Connection &cn)
    {
        // Does the same rebuilding as valueByLayers() with the arithmetic left to the server, so
        // no layer or movement rows travel to the client.
        inTransaction(cn, [&] {
            // Comes before the balances because a holding that has moved but has no layer needs
            // one to carry its balance. The added layer has quantity 0, so 5 gone out would leave
            // it at -5. No holding in this company needs it.
            exec(openings, {AsOn, AsOn, AsOn});
            // A layer's balance is Filled less the larger of Reached and Outflow, and anything
            // below zero becomes 0. With layers of 10 and 11 and 14 gone out: 10 - 14 gives 0 and
            // 21 - 14 gives 7. With 4 gone out: 10 - 4 = 6 and 21 - 10 = 11. With 25 gone out, the
            // last layer keeps the shortfall, 21 - 25 = -4.
            exec(balances, {AsOn, AsOn});
            exec(anySale, {AsOn});
            const bool sold = anySale.next();
            anySale.finish();
            // Finds the layer each sale starts drawing from by counting the layers that end at or
            // before what had already gone out, plus one. With layers ending at 10 and 21, a sale
            // after 10 units belongs to layer 2, since the added 1e-09 puts it just past the first
            // layer's end. A sale beyond the last layer gets no rate and leaves its sales line
            // alone.
            if (sold)
                exec(salesRates, {AsOn, AsOn, AsOn, AsOn});
            exec(byLayers, {AsOn});
            // Touches only rows still at 0 or null. The statement before has already put Prate in
            // where the layers gave nothing, and Prate is at least 6 here, so no row is left for
            // it.
            exec(fallback, {});
        });
    }

    // Picks the form of BEGIN.
    bool postgres;
    // All of them belong to the connection given to the constructor, so the object must not
    // outlive it.
    QSqlQuery control, readFlag, writeFlag, holdings, layered, layers, outwards, balance, emptyHolding, byLayers,
        fallback, byInward, openings, balances, salesRates, anySale;
};

// Which bare side the module's valuation is set beside.
enum class Bare { Loop, SetBased };

// The order of the set-up counts: the tables must be filled before RawValuation prepares its
// statements against them. The bare choice matters only for the layer method, as the inward
// average has a single bare form.
void valueStock(benchmark::State &state, qint16 method, Bare bare = Bare::Loop)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    try {
        ensureCompany(database);
        expected(method);
        RawValuation raw(cn);
        // Set by whichever side runs and read by the check after it, so that an error message
        // names the right one.
        const char *side = "";
        runInterleaved(state,
                       {.prepare = [&] { setBack(cn); },
                        .layer =
                            [&] {
                                side = "the module";
                                accounting::mdlStock::ValueStock(cn, method, AsOn);
                            },
                        .raw =
                            [&] {
                                side = "the bare driver";
                                if (method == CostingMethod::InwardAverage)
                                    raw.valueByInward(cn);
                                else if (bare == Bare::SetBased)
                                    raw.valueBySetBasedLayers(cn);
                                else
                                    raw.valueByLayers(cn);
                            },
                        .check = [&] { checkValued(cn, method, side); }});
    } catch (const db::DbError &error) {
        // An error from the set-up, from either side or from the check ends up here as the
        // benchmark's message, and no item count is set.
        state.SkipWithError(qPrintable(error.message()));
        return;
    }
    // Doubled because an iteration values the whole stock once on each side.
    state.SetItemsProcessed(state.iterations() * Movements * 2);
}

// The value itself is of no interest: initialising it at start-up runs the lambda, and that is
// what registers the comparisons.
const bool Registered = [] {
    registerComparison({"stock valued by the inward average, 300000 movements", "ValueStockInwardAverage"}, 4,
                       [](benchmark::State &state) { valueStock(state, CostingMethod::InwardAverage); });
    registerComparison({"stock valued by its layers rebuilt first in, first out, 300000 movements", "ValueStockLayers"},
                       3, [](benchmark::State &state) { valueStock(state, CostingMethod::LayerPurchaseRate); });
    // The module's side is the same call as in the comparison above; only the bare side changes,
    // from a statement per layer to the set-based ones.
    registerComparison(
        {"stock valued by its layers, beside the set-based statements done bare", "ValueStockLayersSetBased", 1.5, 1.5},
        3, [](benchmark::State &state) { valueStock(state, CostingMethod::LayerPurchaseRate, Bare::SetBased); });
    return true;
}();

} // namespace

} // namespace tavrin::bench
