// The books' two hot paths: saving a voucher of twenty rows (each a posting of two lines,
// numbered inside the save, then the save's balance check), and the balance shown beside a
// picked ledger, the cash ledger's over a year of a million voucher lines. Each beside the
// same statements run through the bare Qt driver.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"
#include "StatementCompany.h"

#include "companydb/CompanySchema.h"
#include "vouchertypes/VoucherLines.h"

#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cmath>

namespace tavrin::bench {

namespace {

using namespace vouchertypes::mdlAccounts;

// Times voucher posting and a ledger balance, each through the layer and through prepared
// statements on the Qt driver, and checks the results. Both posting sides take their rows from
// rowOf, so they write the same vouchers. Keys are numbered MAX + 1, so a voucher's key reads,
// inserts and balance check share one transaction. PostingRun's linesBefore separates the lines
// already there from the new ones, for clearing and for checking alike. The balance half only
// reads, and compares each text with one worked out from the statement company's formulas.
constexpr qint64 Receipt = 7;
constexpr qint64 CashLedger = 3;
constexpr int RowsPerVoucher = 20;
// A save's cost is mostly its key reads, which grow with the table: a hundred vouchers into an
// empty table for the layer's own cost, a few into a year of lines for what a school pays.
struct PostingRun
{
    int vouchers;
    // Voucher v gets this number plus v, so the year's run uses 10000001 to 10000003. The balance
    // check sums by type and document, so a receipt already carrying one of these numbers would be
    // counted in.
    qint64 firstDocument;
    // Zero also makes postVouchers use the main database and recreate the table instead of
    // deleting lines.
    qint64 linesBefore; // MainID and TrID of the lines already there run up to this
};
// A run here makes 100 * 20 = 2000 postings, or 4000 lines; the run into a year makes 60 postings,
// or 120 lines.
constexpr PostingRun IntoEmptyTable{100, 1, 0};
constexpr PostingRun IntoAYear{3, 10000001, statements::LastMainId};
const QDate YearStart = statements::YearStart;
const QDate AsOn = statements::YearEnd;

const db::TableDef &voucherTable()
{
    // Searched for once and kept as a copy, so the returned reference stays valid until the
    // program ends. If the search throws, the next call tries again.
    static const db::TableDef table = [] {
        for (const db::TableDef &def : companydb::accountTables()) {
            if (def.name.compare(QLatin1String("tblVoucher"), Qt::CaseInsensitive) == 0)
                return def;
        }
        throw db::DbError(db::ErrorKind::MissingTable, QStringLiteral("the company schema has no tblVoucher"));
    }();
    return table;
}

[[noreturn]] void fail(const QSqlQuery &q)
{
    throw db::DbError(db::ErrorKind::Unknown, q.lastError().text());
}

// --- posting a voucher ---

// Row r of voucher v: cash received against one of twenty fee ledgers; multiples of a
// quarter, so the totals are exact on both sides.
double amountOf(int voucher, int row)
{
    // The remainder plus one lies in 1 to 400, so amounts run from 0.25 to 100.00. Voucher 3, row
    // 5 gives 93 + 35 = 128, then 129 * 0.25 = 32.25.
    return double((voucher * 31 + row * 7) % 400 + 1) * 0.25;
}

VoucherPosting rowOf(const PostingRun &run, int voucher, int row)
{
    // All rows of a voucher share this number, and it goes into Particulars, by which the balance
    // check finds them.
    const QString document = QString::number(run.firstDocument + voucher);
    VoucherPosting p;
    p.vchTypeId = Receipt;
    p.date = YearStart.addDays(voucher % 365);
    p.drLid = CashLedger;
    // Twenty rows use ledgers 100 to 119, while the debit is on the cash ledger in every row.
    p.crLid = 100 + row;
    p.particulars = document;
    p.narration = QStringLiteral("R/") + document;
    p.amount = amountOf(voucher, row);
    p.userNarration = QStringLiteral("Fees for April");
    p.ccid = 1;
    return p;
}

void postThroughLayer(db::Connection &cn, const PostingRun &run)
{
    // Each voucher has its own transaction, and its balance is checked before the commit, so an
    // error thrown by the check leaves that voucher uncommitted.
    for (int v = 0; v < run.vouchers; ++v) {
        db::Transaction transaction(cn);
        for (int r = 0; r < RowsPerVoucher; ++r)
            PostVoucher(transaction, rowOf(run, v, r));
        CheckVoucherBalance(transaction, Receipt, QString::number(run.firstDocument + v));
        transaction.commit();
    }
}

// The 21 columns must keep the order of the value list in post(), which binds by position.
const QString InsertLine = QStringLiteral(
    "INSERT INTO tblVoucher (MainID, TrID, TrType, VchTypeID, TrDate, DrLID, CrLID, Particulars, Narration, "
    "AmountD, AmountC, UserNarration, SortOrder, SalesManID, Optional, CCID, currencyID, Conversion, Reconciled, "
    "StudentID, ChequeNo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// The driver's side: six statements prepared once and reused for each voucher. tblVoucher must
// exist when this is built, because the constructor prepares against it.
struct RawPosting
{
    explicit RawPosting(db::Connection &cn)
        : control(cn.database())
        , lock(cn.database())
        , nextTr(cn.database())
        , nextMain(cn.database())
        , insert(cn.database())
        , sums(cn.database())
    {
        for (QSqlQuery *q : {&control, &lock, &nextTr, &nextMain, &insert, &sums})
            q->setForwardOnly(true);
        // SQLite has no such function, so there the prepare fails and the failure is ignored;
        // postAll runs the lock on PostgreSQL only.
        if (!lock.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('tblvoucher'))")) && postgres(cn))
            fail(lock);
        if (!nextTr.prepare(QStringLiteral("SELECT MAX(TrID) FROM tblVoucher WHERE TrType = ?")))
            fail(nextTr);
        if (!nextMain.prepare(QStringLiteral("SELECT MAX(MainID) FROM tblVoucher")))
            fail(nextMain);
        if (!insert.prepare(InsertLine))
            fail(insert);
        if (!sums.prepare(QStringLiteral("SELECT SUM(AmountD), SUM(AmountC) FROM tblVoucher "
                                         "WHERE VchTypeID = ? AND Particulars = ?")))
            fail(sums);
    }
    static bool postgres(db::Connection &cn) { return cn.engine() == db::Engine::Postgres; }

    // MAX over no rows still returns one row holding null, so the first key is 1; a maximum of 60
    // gives 61. The result is closed before the inserts begin.
    qint64 next(QSqlQuery &q)
    {
        if (!q.exec() || !q.next())
            fail(q);
        const QVariant max = q.value(0);
        q.finish();
        return max.isNull() ? 1 : max.toLongLong() + 1;
    }

    // Writes one posting as two lines with the same MainID and TrID. Both keys are read before the
    // first insert, as a read after it would already count the new line.
    void post(const VoucherPosting &p)
    {
        nextTr.bindValue(0, QStringLiteral(""));
        const qint64 trId = next(nextTr);
        const qint64 mainId = next(nextMain);
        const double amount = std::round(p.amount * 100) / 100;
        // The second line swaps ledgers and amounts, so DrLID holds the line's own ledger on both.
        // That is why a ledger's balance is the sum of AmountD - AmountC over its DrLID. For
        // 32.25, cash gets 32.25 in AmountD and the fee ledger 32.25 in AmountC.
        for (int side = 0; side < 2; ++side) {
            const QVariantList values{mainId,
                                      trId,
                                      QStringLiteral(""),
                                      p.vchTypeId,
                                      p.date,
                                      side == 0 ? p.drLid : p.crLid,
                                      side == 0 ? p.crLid : p.drLid,
                                      p.particulars,
                                      p.narration,
                                      side == 0 ? amount : 0.0,
                                      side == 0 ? 0.0 : amount,
                                      p.userNarration,
                                      0,
                                      1,
                                      0,
                                      p.ccid,
                                      1,
                                      1.0,
                                      side,
                                      p.studentId,
                                      p.chequeNo};
            for (int i = 0; i < values.size(); ++i)
                insert.bindValue(i, values[i]);
            if (!insert.exec())
                fail(insert);
        }
    }

    void postAll(db::Connection &cn, const PostingRun &run)
    {
        // BEGIN IMMEDIATE takes SQLite's write lock at once, so no other writer can add lines
        // between reading a maximum and using it.
        const QString begin = postgres(cn) ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
        try {
            for (int v = 0; v < run.vouchers; ++v) {
                if (!control.exec(begin))
                    fail(control);
                // The PostgreSQL counterpart: the advisory lock lasts until the transaction ends,
                // so it must be taken after BEGIN and before the first key is read. It holds back
                // only those who take the same lock.
                if (postgres(cn)) {
                    if (!lock.exec())
                        fail(lock);
                    lock.finish();
                }
                for (int r = 0; r < RowsPerVoucher; ++r)
                    post(rowOf(run, v, r));
                sums.bindValue(0, Receipt);
                sums.bindValue(1, QString::number(run.firstDocument + v));
                if (!sums.exec() || !sums.next())
                    fail(sums);
                // Compared in whole hundredths, so tiny differences in floating-point sums do not
                // count as an imbalance.
                const bool balanced = std::round(sums.value(0).toDouble() * 100)
                    == std::round(sums.value(1).toDouble() * 100);
                sums.finish();
                if (!balanced)
                    throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("an unbalanced voucher"));
                if (!control.exec(QStringLiteral("COMMIT")))
                    fail(control);
            }
        } catch (const db::DbError &) {
            // Only the open voucher is undone; those committed earlier in the run stay. The
            // rollback's own result is ignored so that the first error is the one passed on.
            QSqlQuery(cn.database()).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }

    QSqlQuery control, lock, nextTr, nextMain, insert, sums;
};

// Expects the lines of exactly one run above linesBefore, so the table must be cleared between the
// two sides. The sums can be compared with != because quarters add up exactly in a double at this
// size.
void checkPosted(db::Connection &cn, const PostingRun &run)
{
    double expected = 0;
    for (int v = 0; v < run.vouchers; ++v)
        for (int r = 0; r < RowsPerVoucher; ++r)
            expected += amountOf(v, r);
    const db::Recordset rs = cn.query(
        QStringLiteral("SELECT COUNT(*) AS N, COUNT(DISTINCT MainID) AS Postings, MAX(TrID) AS TopTr, "
                       "SUM(AmountD) AS D, SUM(AmountC) AS C FROM tblVoucher WHERE MainID > ?"),
        {run.linesBefore});
    // TopTr is tested against linesBefore plus this, so TrID has to rise by one per posting from
    // the same starting point as MainID: into the empty table it ends at 2000.
    const int postings = run.vouchers * RowsPerVoucher;
    if (rs.integer(QStringLiteral("N")) != 2 * postings || rs.integer(QStringLiteral("Postings")) != postings
        || rs.integer(QStringLiteral("TopTr")) != run.linesBefore + postings
        || rs.number(QStringLiteral("D")) != expected || rs.number(QStringLiteral("C")) != expected)
        throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("the voucher lines are not the ones posted"));
}

void postVouchers(benchmark::State &state, const PostingRun &run)
{
    BenchDatabase &database = BenchDatabase::current();
    try {
        // Into an empty table of the main database, or into the statement company's year.
        db::Connection &cn = run.linesBefore == 0 ? database.connection() : statements::company(database);
        // Back to the lines there were before: none, or the year's.
        auto clear = [&] {
            if (run.linesBefore == 0)
                database.recreate(voucherTable());
            else
                cn.execute(QStringLiteral("DELETE FROM tblVoucher WHERE MainID > ?"), {run.linesBefore});
        };
        // Must come before RawPosting, whose statements need the table, and also removes lines
        // left by an earlier run.
        clear();
        RawPosting raw(cn);
        runInterleaved(state,
                       {.prepare = clear,
                        .layer = [&] { postThroughLayer(cn, run); },
                        .raw = [&] { raw.postAll(cn, run); },
                        .check = [&] { checkPosted(cn, run); }});
        // The year's lines also serve cashBalance. Receipts left behind would add to the cash
        // ledger there and make its balance differ from the expected one.
        clear();
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
        return;
    }
    state.SetItemsProcessed(state.iterations() * run.vouchers * 2);
}

// --- a ledger's balance over a year of lines ---

// The cash ledger's balance as the formulas of the statement company make it: its opening and
// every line of the year up to the day, the uncollected cheques left out.
QString expectedCashBalance()
{
    using namespace statements;
    // A positive net is a debit. Zero falls to the Cr side, here and in balanceThroughDriver, and
    // the two spaces before the suffix matter because the texts are compared whole.
    const double balance = expectedNets(YearStart, AsOn, {}, true).value(CashLedger);
    return QString::number(std::fabs(balance), 'f', 2)
        + (balance > 0 ? QStringLiteral("  Dr") : QStringLiteral("  Cr"));
}

// Returns the balance as text, for example 1234.50 with the suffix Cr for a sum of -1234.5. With
// no matching lines the sum is null and the text is 0.00 without a suffix.
QString balanceThroughDriver(QSqlQuery &q)
{
    q.bindValue(0, CashLedger);
    q.bindValue(1, 0);
    q.bindValue(2, AsOn);
    if (!q.exec() || !q.next())
        fail(q);
    const QVariant sum = q.value(0);
    q.finish();
    if (sum.isNull())
        return QStringLiteral("0.00");
    // Rounding comes before the sign is tested: a leftover of 0.004 becomes 0 and reads Cr, where
    // the unrounded value would give 0.00 with Dr.
    const double balance = std::round(sum.toDouble() * 100) / 100;
    return QString::number(std::fabs(balance), 'f', 2)
        + (balance > 0 ? QStringLiteral("  Dr") : QStringLiteral("  Cr"));
}

void cashBalance(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    const QString expected = expectedCashBalance();
    // Both sides write to this one text, so the check judges whichever ran last.
    QString text;
    try {
        db::Connection &cn = statements::company(database);
        QSqlQuery q(cn.database());
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("SELECT SUM(AmountD - AmountC) FROM tblVoucher "
                                      "WHERE DrLID = ? AND Optional = ? AND TrDate <= ?")))
            fail(q);
        // Neither side changes the table, so prepare has nothing to reset.
        runInterleaved(state,
                       {.prepare = {},
                        .layer = [&] { text = LedgerBalanceAsOn(cn, CashLedger, AsOn); },
                        .raw = [&] { text = balanceThroughDriver(q); },
                        .check =
                            [&] {
                                if (text != expected)
                                    throw db::DbError(db::ErrorKind::Unknown,
                                                      QStringLiteral("balance %1, expected %2").arg(text, expected));
                            }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
        return;
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

// Registered with the others before main runs them; the bodies reach the database only then.
const bool Registered = [] {
    // The runs are passed by reference, which is sound because these constants live as long as the
    // program.
    registerComparison({"20-row vouchers posted into an empty table", "PostVoucher20Rows"}, 4,
                       [](benchmark::State &state) { postVouchers(state, IntoEmptyTable); });
    registerComparison({"20-row vouchers posted into a year of 1000000 voucher lines", "PostVoucher20RowsIntoAYear"}, 3,
                       [](benchmark::State &state) { postVouchers(state, IntoAYear); });
    registerComparison({"cash balance as on a date, a year of voucher lines", "LedgerBalanceAsOnCash"}, 20,
                       cashBalance);
    return true;
}();

} // namespace

} // namespace tavrin::bench
