// A report's typical read: totals per pupil over a large ledger, every group brought back to
// the program.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"

#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <vector>

namespace tavrin::bench {

namespace {

constexpr int Rows = 1000000;
constexpr int Groups = 100;
constexpr int Iterations = 5;

const QString TotalsSql = QStringLiteral(
    "SELECT Pupil, COUNT(*) AS Entries, SUM(Amount) AS Total FROM BenchLedger GROUP BY Pupil ORDER BY Pupil");

struct GroupTotal
{
    qint64 pupil = 0;
    qint64 entries = 0;
    double total = 0;
    bool operator==(const GroupTotal &) const = default;
};

// Amounts are multiples of a quarter, so every sum is exact and both engines must agree to
// the last bit.
double amountOf(qint64 x)
{
    return double((x * 37) % 1000) * 0.25;
}

const std::vector<GroupTotal> &expectedTotals()
{
    static const std::vector<GroupTotal> totals = [] {
        std::vector<GroupTotal> made(Groups);
        for (int p = 0; p < Groups; ++p)
            made[size_t(p)].pupil = p;
        for (qint64 x = 1; x <= Rows; ++x) {
            GroupTotal &g = made[size_t(x % Groups)];
            ++g.entries;
            g.total += amountOf(x);
        }
        return made;
    }();
    return totals;
}

// Filled once per run by the server itself: a million single-row inserts would take longer
// than everything that is measured here.
void ensureLedger(BenchDatabase &database)
{
    static bool filled = false;
    if (filled)
        return;
    using db::ColumnType;
    database.recreate({QStringLiteral("BenchLedger"),
                       {{QStringLiteral("Id"), ColumnType::Id, true},
                        {QStringLiteral("Pupil"), ColumnType::Integer, true},
                        {QStringLiteral("Amount"), ColumnType::Real}},
                       {QStringLiteral("Id")}});
    db::Connection &cn = database.connection();
    // The same formula as amountOf().
    const QString fill = QStringLiteral("(Id, Pupil, Amount) SELECT x, x % %1, ((x * 37) % 1000) * 0.25").arg(Groups);
    const QString rows = QString::number(Rows);
    db::Transaction transaction(cn);
    if (database.onPostgres()) {
        cn.execute(QStringLiteral("INSERT INTO BenchLedger %1 FROM generate_series(1, %2) AS g(x)").arg(fill, rows));
    } else {
        cn.execute(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %2) "
                                  "INSERT INTO BenchLedger %1 FROM n")
                       .arg(fill, rows));
    }
    transaction.commit();
    // The first scan of fresh rows is slower than every later one (PostgreSQL sets hint bits,
    // both engines fill their caches): pay for it here, so neither side is charged for it.
    cn.execute(database.onPostgres() ? QStringLiteral("VACUUM ANALYZE BenchLedger")
                                     : QStringLiteral("ANALYZE BenchLedger"));
    cn.query(TotalsSql);
    filled = true;
}

void checkTotals(const std::vector<GroupTotal> &totals)
{
    if (totals != expectedTotals())
        throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("the totals read back are not the ones stored"));
}

void sumThroughLayer(db::Connection &cn, std::vector<GroupTotal> &totals)
{
    totals.clear();
    // Read by field name, as the program's reports read their recordsets.
    db::Recordset rs = cn.query(TotalsSql);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        totals.push_back({rs.integer(QStringLiteral("Pupil")), rs.integer(QStringLiteral("Entries")),
                          rs.number(QStringLiteral("Total"))});
    benchmark::DoNotOptimize(totals.data());
}

void sumThroughDriver(QSqlQuery &q, std::vector<GroupTotal> &totals)
{
    totals.clear();
    if (!q.exec())
        throw db::DbError(db::ErrorKind::Unknown, q.lastError().text());
    while (q.next())
        totals.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toDouble()});
    q.finish();
    benchmark::DoNotOptimize(totals.data());
}

void sumGroups(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    std::vector<GroupTotal> totals;
    try {
        ensureLedger(database);
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
        return;
    }
    QSqlQuery q(cn.database());
    q.setForwardOnly(true);
    if (!q.prepare(TotalsSql)) {
        state.SkipWithError(qPrintable(q.lastError().text()));
        return;
    }
    runInterleaved(state,
                   {.prepare = {},
                    .layer = [&] { sumThroughLayer(cn, totals); },
                    .raw = [&] { sumThroughDriver(q, totals); },
                    .check = [&] { checkTotals(totals); }});
    state.SetItemsProcessed(state.iterations() * Rows * 2);
}

} // namespace

void registerGroupedSumBenchmarks()
{
    registerComparison({"grouped sum over 1000000 rows", "GroupedSum"}, Iterations, sumGroups);
}

} // namespace tavrin::bench
