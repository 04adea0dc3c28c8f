// The plain-paper preview's copy of a report grid into the workstation's work table: a grid of
// 10,000 rows and 20 printed columns, row by row with bound values in one transaction, beside
// the same inserts prepared once on the bare Qt driver.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"

#include "printing/PlainPaper.h"

#include "platform/db/DbError.h"

#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace tavrin::bench {

namespace {

using namespace printing;

constexpr int GridRows = 10000;
const QString Table = WorkTableName(QStringLiteral("BENCHPC"));

// Made once, before any timing: a heading row, the detail rows and a total row, every text
// of a length a report shows.
const PlainPaperGrid &grid()
{
    static const PlainPaperGrid made = [] {
        PlainPaperGrid g;
        g.widths = QList<int>(WorkTableFields, 80);
        for (int r = 0; r < GridRows; ++r) {
            WorkRow row{r, r == 0 ? QStringLiteral("Caption") : QStringLiteral("DetailRows"), {}};
            for (int c = 0; c < WorkTableFields; ++c)
                row.fields.append(r == 0 ? QStringLiteral("Column %1").arg(c + 1)
                                         : QStringLiteral("Pupil %1 col %2").arg(r).arg(c + 1));
            g.rows.push_back(std::move(row));
        }
        g.rows.back().valueType = QStringLiteral("TOTAL");
        return g;
    }();
    return made;
}

[[noreturn]] void fail(const QSqlQuery &q)
{
    throw db::DbError(db::ErrorKind::Unknown, q.lastError().text());
}

// The same rows through the driver: one prepared INSERT, one transaction.
void copyThroughDriver(db::Connection &cn, bool postgres)
{
    QStringList names{QStringLiteral("SortNo"), QStringLiteral("ValueType")};
    for (int n = 1; n <= WorkTableFields; ++n)
        names.append(QStringLiteral("Field%1").arg(n));
    QSqlQuery control(cn.database());
    QSqlQuery insert(cn.database());
    insert.setForwardOnly(true);
    if (!insert.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                .arg(Table, names.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(names.size() - 1))))
        fail(insert);
    if (!control.exec(postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        fail(control);
    try {
        for (const WorkRow &row : grid().rows) {
            insert.bindValue(0, row.sortNo);
            insert.bindValue(1, row.valueType);
            for (int i = 0; i < WorkTableFields; ++i)
                insert.bindValue(2 + i, row.fields.value(i).left(50));
            if (!insert.exec())
                fail(insert);
        }
        if (!control.exec(QStringLiteral("COMMIT")))
            fail(control);
    } catch (const db::DbError &) {
        QSqlQuery(cn.database()).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void checkCopied(db::Connection &cn)
{
    const int rows = cn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Table)).toInt();
    const QString last =
        cn.scalar(QStringLiteral("SELECT Field20 FROM %1 WHERE SortNo = ?").arg(Table), {GridRows - 2}).toString();
    if (rows != GridRows || last != QStringLiteral("Pupil %1 col 20").arg(GridRows - 2))
        throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("the work table does not hold the grid's rows"));
}

void copyGrid(benchmark::State &state)
{
    db::Connection &cn = BenchDatabase::current().connection();
    const bool postgres = BenchDatabase::current().onPostgres();
    runInterleaved(state,
                   {.prepare = [&] { PrepareWorkTable(cn, Table); },
                    .layer = [&] { CopyToWorkTable(cn, Table, grid()); },
                    .raw = [&] { copyThroughDriver(cn, postgres); },
                    .check = [&] { checkCopied(cn); }});
    state.SetItemsProcessed(state.iterations() * GridRows * 2);
}

// Registered with the others before main runs them; the bodies reach the database only then.
const bool Registered = [] {
    registerComparison({"plain-paper copy of a grid of 10000 rows and 20 columns", "PlainPaperCopy10000x20"}, 4,
                       copyGrid);
    return true;
}();

} // namespace

} // namespace tavrin::bench
