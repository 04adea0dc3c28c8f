// Saving many new rows, each numbered by NextId as the program's forms do, in batches that
// each commit once.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"

#include "platform/db/DbError.h"
#include "platform/db/NextId.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <vector>

namespace tavrin::bench {

namespace {

// Both insert loops run whole batches, so a row count must be a multiple of BatchRows and at most
// Rows: 100000 gives 100 transactions, the 20000 used on a server give 20. With a remainder the
// last batch would insert past the count and could index past the end of receipts().
constexpr int Rows = 100000;
constexpr int BatchRows = 1000;

const QString Table = QStringLiteral("BenchReceipt");
// Both sides run this same text; the values are bound by position, so their order has to follow
// the column list.
const QString InsertSql = QStringLiteral("INSERT INTO BenchReceipt (Id, Payer, Amount, Paid) VALUES (?, ?, ?, ?)");

db::TableDef receiptTable()
{
    using db::ColumnType;
    return {Table,
            {{QStringLiteral("Id"), ColumnType::Id, true},
             {QStringLiteral("Payer"), ColumnType::Text},
             {QStringLiteral("Amount"), ColumnType::Real},
             {QStringLiteral("Paid"), ColumnType::Date}},
            {QStringLiteral("Id")}};
}

struct Receipt
{
    QString payer;
    double amount;
    QDate paid;
};

// Made once, before any timing, so both sides spend their time on the database alone.
const std::vector<Receipt> &receipts()
{
    // Built on the first call, which comes from the layer's untimed warm-up pass in
    // runInterleaved.
    static const std::vector<Receipt> rows = [] {
        std::vector<Receipt> made;
        made.reserve(Rows);
        const QDate start(2024, 4, 1);
        // Row 2501, for example, becomes "Pupil 00001" with 134.25 (92537 % 1000 = 537 quarters),
        // dated 311 days after the start.
        for (int i = 0; i < Rows; ++i)
            made.push_back({QStringLiteral("Pupil %1").arg(i % 2500, 5, 10, QLatin1Char('0')),
                            double((i * 37) % 1000) * 0.25, start.addDays(i % 365)});
        return made;
    }();
    return rows;
}

double expectedTotal(int rowCount)
{
    // Amounts are multiples of a quarter, so the doubles add up exactly in whatever order the
    // engine sums them, and checkStored can compare with ==.
    double total = 0;
    for (int i = 0; i < rowCount; ++i)
        total += receipts()[size_t(i)].amount;
    return total;
}

// Both sides must have stored the same rows, or their times say nothing.
void checkStored(db::Connection &cn, int rowCount)
{
    const db::Recordset rs = cn.query(QStringLiteral(
        "SELECT COUNT(*) AS Rows, MAX(Id) AS Top, SUM(Amount) AS Total, MAX(Paid) AS Latest FROM BenchReceipt"));
    // Numbering starts at 1 in a fresh table, so a count and a top Id that both equal rowCount
    // show that no number was skipped. The latest date is 31 March 2025, reached once there are at
    // least 365 rows.
    const bool sound = rs.integer(QStringLiteral("Rows")) == rowCount && rs.integer(QStringLiteral("Top")) == rowCount
        && rs.number(QStringLiteral("Total")) == expectedTotal(rowCount)
        && rs.date(QStringLiteral("Latest")) == QDate(2024, 4, 1).addDays(364);
    if (!sound)
        throw db::DbError(db::ErrorKind::Unknown,
                          QStringLiteral("the table does not hold the rows that were inserted"));
}

void insertThroughLayer(db::Connection &cn, int rowCount)
{
    const std::vector<Receipt> &rows = receipts();
    for (int first = 0; first < rowCount; first += BatchRows) {
        db::Transaction transaction(cn);
        for (int i = first; i < first + BatchRows; ++i) {
            const Receipt &r = rows[size_t(i)];
            // The number is taken inside the same transaction that inserts the row, so both belong
            // to one commit.
            const qint64 id = db::NextId(transaction, Table, QStringLiteral("Id"));
            cn.execute(InsertSql, {id, r.payer, r.amount, r.paid});
        }
        transaction.commit();
    }
}

[[noreturn]] void fail(const QSqlQuery &q)
{
    throw db::DbError(db::ErrorKind::Unknown, q.lastError().text());
}

void insertThroughDriver(db::Connection &cn, bool postgres, int rowCount)
{
    const std::vector<Receipt> &rows = receipts();
    // The queries live inside the try block, so unwinding destroys them before the handler sends
    // its ROLLBACK.
    try {
        // Prepared once for the whole run, as hand-written driver code would.
        QSqlQuery control(cn.database());
        control.setForwardOnly(true);
        QSqlQuery lock(cn.database());
        lock.setForwardOnly(true);
        if (postgres && !lock.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('benchreceipt'))")))
            fail(lock);
        // MAX(Id) alone: SQLite answers a bare MAX of the key with one lookup, but scans the
        // whole table for any expression around it (MAX(Id) + 1).
        QSqlQuery next(cn.database());
        next.setForwardOnly(true);
        if (!next.prepare(QStringLiteral("SELECT MAX(Id) FROM BenchReceipt")))
            fail(next);
        QSqlQuery insert(cn.database());
        insert.setForwardOnly(true);
        if (!insert.prepare(InsertSql))
            fail(insert);
        // SQLite takes its write lock at BEGIN IMMEDIATE, before the first MAX(Id) is read.
        // PostgreSQL gets the advisory lock instead, which ends with the transaction and so is
        // taken anew after every BEGIN.
        const QString begin = postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");

        for (int first = 0; first < rowCount; first += BatchRows) {
            if (!control.exec(begin))
                fail(control);
            if (postgres) {
                if (!lock.exec())
                    fail(lock);
                lock.finish();
            }
            for (int i = first; i < first + BatchRows; ++i) {
                const Receipt &r = rows[size_t(i)];
                if (!next.exec() || !next.next())
                    fail(next);
                const QVariant max = next.value(0);
                // MAX over an empty table still returns one row, holding NULL, so the first Id is
                // 1; after a top Id of 1000 the next is 1001.
                const qint64 id = max.isNull() ? 1 : max.toLongLong() + 1;
                // Closes the read before the insert but keeps the query prepared for the next row.
                next.finish();
                insert.bindValue(0, id);
                insert.bindValue(1, r.payer);
                insert.bindValue(2, r.amount);
                insert.bindValue(3, r.paid);
                if (!insert.exec())
                    fail(insert);
            }
            if (!control.exec(QStringLiteral("COMMIT")))
                fail(control);
        }
    } catch (const db::DbError &) {
        // The result of the ROLLBACK is ignored, so the error that gets rethrown is the first one,
        // which runInterleaved reports as the skip message.
        if (cn.database().isOpen())
            QSqlQuery(cn.database()).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// Every row costs two or three round trips to a server, so there a pass takes a while: fewer
// rows, so that several rounds fit into a run.
int rowsFor(const BenchDatabase &database)
{
    return database.onPostgres() ? Rows / 5 : Rows;
}

void insertRows(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    const int rowCount = rowsFor(database);
    // The table is recreated before every pass of either side, because both number from the
    // highest Id present and checkStored expects Ids to end at rowCount.
    runInterleaved(state,
                   {.prepare = [&] { database.recreate(receiptTable()); },
                    .layer = [&] { insertThroughLayer(cn, rowCount); },
                    .raw = [&] { insertThroughDriver(cn, database.onPostgres(), rowCount); },
                    .check = [&] { checkStored(cn, rowCount); }});
    // Doubled because each iteration inserts rowCount rows once per side.
    state.SetItemsProcessed(state.iterations() * rowCount * 2);
}

} // namespace

void registerInsertBenchmarks()
{
    registerComparison({"insert rows numbered by NextId, 1000 a transaction", "InsertWithNextId", 1.2, 1.2}, 4,
                       insertRows);
}

} // namespace tavrin::bench
