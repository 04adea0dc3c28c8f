// Saving a new accounts voucher of twenty lines through the voucher module (its number and
// id read inside the save, a tblNotes row and a posting of two voucher lines per line, the
// balance check and the audit row), beside the same statements run through the bare Qt
// driver in one transaction each.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"

#include "accounting/VoucherSave.h"
#include "companydb/CompanySchema.h"
#include "shell/AppContext.h"

#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cmath>

namespace tavrin::bench {

namespace {

using accounting::HeaderSide;
using accounting::VoucherEntry;
using accounting::VoucherLine;

// Receipt serves below both as the voucher's type and as its parent kind; CashLedger is the header
// ledger that each line is posted against.
constexpr qint64 Receipt = 7;
constexpr qint64 CashLedger = 3;
constexpr int LinesPerVoucher = 20;
// With 20 lines a voucher, one run of a side writes 1000 rows to tblNotes, 2000 to tblVoucher and
// 50 to tbluserlog, the counts checkSaved expects.
constexpr int Vouchers = 50;
const QDate VoucherDate(2026, 4, 10);
const QString Narration = QStringLiteral("Fees for April");
// The raw side writes this finished text, so it has to follow the narration and the reference set
// in entryOf: a change to "R/7" there needs the same change here. No space parts the two pieces:
// "Fees for AprilRefNo :R/7".
const QString PostedNarration = Narration + QStringLiteral("RefNo :R/7");

// The result refers into the list passed in, which must outlive it; a temporary list would leave
// it dangling. Case is ignored in the name, and a name not in the schema throws.
const db::TableDef &tableNamed(const QList<db::TableDef> &tables, const char *name)
{
    for (const db::TableDef &def : tables)
        if (def.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return def;
    throw db::DbError(db::ErrorKind::MissingTable, QStringLiteral("the company schema has no %1").arg(name));
}

// The three tables a save writes, made afresh before each side's run.
void recreateTables(BenchDatabase &database)
{
    // Static, so the definitions are built once and the references tableNamed returns stay valid.
    static const QList<db::TableDef> accounts = companydb::accountTables();
    static const QList<db::TableDef> shell = companydb::shellTables();
    database.recreate(tableNamed(accounts, "tblNotes"));
    database.recreate(tableNamed(accounts, "tblVoucher"));
    database.recreate(tableNamed(shell, "tbluserlog"));
}

// Line l of voucher v: multiples of a quarter, so the totals are exact on both sides.
double amountOf(int voucher, int line)
{
    return double((voucher * 31 + line * 7) % 400 + 1) * 0.25;
}

// A new receipt left on the number the window proposed (the next one, as the vouchers are
// saved one after another into empty tables).
VoucherEntry entryOf(int voucher)
{
    VoucherEntry entry;
    entry.vchTypeId = Receipt;
    entry.vchType = QStringLiteral("Receipt");
    entry.parentKind = Receipt;
    // Numbers start at 1 for voucher 0. Since the two fields are equal, RawSave::saveOne takes the
    // number it reads inside the transaction instead of this one.
    entry.number = entry.proposedNumber = voucher + 1;
    entry.date = VoucherDate;
    // The raw side has a debit header written into it ("Dr" and the order of its two postings), so
    // another side here would need changes there.
    entry.side = HeaderSide::Dr;
    entry.headerLedgerId = CashLedger;
    entry.reference = QStringLiteral("R/7");
    entry.narration = Narration;
    entry.userId = 1;
    for (int l = 0; l < LinesPerVoucher; ++l) {
        VoucherLine line;
        // Ledgers 100 to 119, a different one for each line, none of them the cash ledger.
        line.ledgerId = 100 + l;
        line.amount = amountOf(voucher, l);
        entry.lines.append(line);
    }
    return entry;
}

void saveThroughModule(db::Connection &cn)
{
    for (int v = 0; v < Vouchers; ++v) {
        // One transaction for each voucher, as in RawSave::saveOne, so both sides pay for 50
        // commits. The entry is built within the loop on both sides too, which keeps that cost
        // equal.
        db::Transaction transaction(cn);
        accounting::SaveVoucher(transaction, entryOf(v));
        transaction.commit();
    }
}

[[noreturn]] void fail(const QSqlQuery &q)
{
    throw db::DbError(db::ErrorKind::Unknown, q.lastError().text());
}

// Values are bound by position: the 27 columns must stay in the order of the list saveOne passes.
const QString InsertNote = QStringLiteral(
    "INSERT INTO tblNotes (VchID, VchNo, VchDate, DrCr, DrLid, CrLid, Amount, RefNo, Reason, SalesManID, Narration, "
    "VchType, AutoNum, ChequeNo, BankName, ChequeStatus, Notes, ChequeDate, CCID, VchTypeID, BillWiseDetail, TDSLID, "
    "TDSPer, TDSAmount, BlnWaitForAuthorisation, UserID, StudentID) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Bound by position as well, 21 values. Particulars takes the voucher's id as text and Narration
// its number as text; the narration proper goes to UserNarration.
const QString InsertLine = QStringLiteral(
    "INSERT INTO tblVoucher (MainID, TrID, TrType, VchTypeID, TrDate, DrLID, CrLID, Particulars, Narration, "
    "AmountD, AmountC, UserNarration, SortOrder, SalesManID, Optional, CCID, currencyID, Conversion, Reconciled, "
    "StudentID, ChequeNo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

const QString InsertAudit = QStringLiteral("INSERT INTO tbluserlog (SystemName, LoginName, DateOf, Action, TimeOF, "
                                           "TypeofAction, OldData, NewData) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");

// The same work as the module's save, statement for statement, prepared once.
struct RawSave
{
    // The statements are prepared here against tables that must already exist, so recreateTables
    // has to run first. The lock statement is prepared on PostgreSQL only, as SQLite has no such
    // functions.
    explicit RawSave(db::Connection &cn)
        : postgres(cn.engine() == db::Engine::Postgres)
        , control(cn.database())
        , lock(cn.database())
        , nextAutoNum(cn.database())
        , nextVchId(cn.database())
        , note(cn.database())
        , nextTr(cn.database())
        , nextMain(cn.database())
        , line(cn.database())
        , sums(cn.database())
        , audit(cn.database())
    {
        for (QSqlQuery *q :
             {&control, &lock, &nextAutoNum, &nextVchId, &note, &nextTr, &nextMain, &line, &sums, &audit})
            q->setForwardOnly(true);
        if (postgres && !lock.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(CAST(? AS TEXT)))")))
            fail(lock);
        if (!nextAutoNum.prepare(QStringLiteral("SELECT MAX(AutoNum) FROM tblNotes WHERE VchTypeID = ?")))
            fail(nextAutoNum);
        if (!nextVchId.prepare(QStringLiteral("SELECT MAX(VchID) FROM tblNotes")))
            fail(nextVchId);
        if (!note.prepare(InsertNote))
            fail(note);
        if (!nextTr.prepare(QStringLiteral("SELECT MAX(TrID) FROM tblVoucher WHERE TrType = ?")))
            fail(nextTr);
        if (!nextMain.prepare(QStringLiteral("SELECT MAX(MainID) FROM tblVoucher")))
            fail(nextMain);
        if (!line.prepare(InsertLine))
            fail(line);
        if (!sums.prepare(QStringLiteral("SELECT SUM(AmountD), SUM(AmountC) FROM tblVoucher "
                                         "WHERE VchTypeID = ? AND Particulars = ?")))
            fail(sums);
        if (!audit.prepare(InsertAudit))
            fail(audit);
    }

    void exec(QSqlQuery &q, const QVariantList &values)
    {
        // An empty text is written as an empty text, as the layer writes it, never as NULL.
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &value = values[i];
            // Only null texts are replaced; the null cheque date stays NULL. It matters for reads
            // too: with NULL bound, "TrType = ?" would match no row, and nextTr would give 1 for
            // each posting.
            const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
            q.bindValue(i, nullText ? QVariant(QStringLiteral("")) : value);
        }
        if (!q.exec())
            fail(q);
    }

    // MAX returns one row even from an empty table, holding NULL, which makes the first id 1; a
    // highest id of 50 gives 51. The id stays free only while the transaction keeps other writers
    // out, so call this after BEGIN and the locks.
    qint64 next(QSqlQuery &q, const QVariantList &values = {})
    {
        exec(q, values);
        if (!q.next())
            fail(q);
        const QVariant max = q.value(0);
        // Ends the read, so that no open cursor is left on the table when the inserts and the
        // commit follow.
        q.finish();
        return max.isNull() ? 1 : max.toLongLong() + 1;
    }

    // The lock is on a hash of the name, not on the table: it holds back only those who ask for
    // the same name, spelled alike. It has no unlock call because PostgreSQL releases it at commit
    // or rollback.
    void takeLock(const char *name)
    {
        if (!postgres)
            return;
        exec(lock, {QString::fromLatin1(name)});
        lock.finish();
    }

    void saveOne(const VoucherEntry &entry)
    {
        // IMMEDIATE takes SQLite's write lock at once, before the MAX reads, which does there what
        // the named locks do on PostgreSQL.
        if (!control.exec(postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
            fail(control);
        takeLock("tblvoucher");
        takeLock("tblbillwise");
        takeLock("tblnotes");
        // AutoNum counts within the voucher type, VchID over the whole table. Here both come to
        // the same value, as only receipts are saved.
        const qint64 autoNum = next(nextAutoNum, {entry.vchTypeId});
        const qint64 vchId = next(nextVchId);
        const qint64 number = entry.number == entry.proposedNumber ? autoNum : entry.number;
        // This text ties the postings to their tblNotes rows, and the balance check below finds
        // them by it.
        const QString particulars = QString::number(vchId);
        for (const VoucherLine &l : entry.lines) {
            const double amount = std::round(l.amount * 100) / 100;
            exec(note,
                 {vchId,
                  number,
                  entry.date,
                  QStringLiteral("Dr"),
                  entry.headerLedgerId,
                  l.ledgerId,
                  amount,
                  entry.reference,
                  QString(),
                  entry.staffId,
                  entry.narration,
                  entry.vchType,
                  autoNum,
                  entry.chequeNo,
                  entry.bankName,
                  entry.chequeStatus,
                  entry.notes,
                  QVariant(QMetaType(QMetaType::QDate)),
                  entry.ccid,
                  entry.vchTypeId,
                  l.billReference,
                  entry.tdsLedgerId,
                  entry.tdsRate,
                  0.0,
                  0,
                  entry.userId,
                  entry.studentLedgerId});
            // Read anew for each line, after the previous line's postings, so both ids rise by one
            // a line. The two rows of a posting share them.
            const qint64 trId = next(nextTr, {QString()});
            const qint64 mainId = next(nextMain);
            for (int side = 0; side < 2; ++side)
                exec(line,
                     {mainId,
                      trId,
                      QString(),
                      entry.vchTypeId,
                      entry.date,
                      side == 0 ? entry.headerLedgerId : l.ledgerId,
                      side == 0 ? l.ledgerId : entry.headerLedgerId,
                      particulars,
                      QString::number(number),
                      side == 0 ? amount : 0.0,
                      side == 0 ? 0.0 : amount,
                      PostedNarration,
                      0,
                      1,
                      0,
                      entry.ccid,
                      1,
                      1.0,
                      side,
                      entry.studentLedgerId,
                      entry.chequeNo});
        }
        exec(sums, {entry.vchTypeId, particulars});
        if (!sums.next())
            fail(sums);
        // Compared in whole hundredths, so a binary remainder in the sums can't make a balanced
        // voucher look unbalanced.
        const bool balanced = std::round(sums.value(0).toDouble() * 100) == std::round(sums.value(1).toDouble() * 100);
        sums.finish();
        if (!balanced)
            throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("an unbalanced voucher"));
        // Written before the commit, so a voucher that is rolled back leaves no audit row.
        exec(audit,
             {QStringLiteral("BENCH"), QStringLiteral("ADMIN"), QDate::currentDate(),
              QStringLiteral("Created  Receipt  ") + QString::number(number),
              QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), QStringLiteral("New"), QString(), QString()});
        if (!control.exec(QStringLiteral("COMMIT")))
            fail(control);
    }

    void saveAll(db::Connection &cn)
    {
        try {
            for (int v = 0; v < Vouchers; ++v)
                saveOne(entryOf(v));
        } catch (const db::DbError &) {
            // saveOne throws with its transaction still open, which would make the next BEGIN on
            // this connection fail. The result is ignored, since there may be nothing to roll back
            // if BEGIN itself failed. Vouchers committed earlier stay.
            QSqlQuery(cn.database()).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }

    bool postgres;
    // All run on one connection, so the transaction that control opens covers the others.
    QSqlQuery control, lock, nextAutoNum, nextVchId, note, nextTr, nextMain, line, sums, audit;
};

// The counts hold only if the tables were empty before the run: 1000 notes under 50 ids, 2000
// voucher lines in 1000 postings, 50 audit rows. Totals are compared exactly, which works because
// each amount is a multiple of 0.25.
void checkSaved(db::Connection &cn)
{
    double expected = 0;
    for (int v = 0; v < Vouchers; ++v)
        for (int l = 0; l < LinesPerVoucher; ++l)
            expected += amountOf(v, l);
    const db::Recordset notes = cn.query(
        QStringLiteral("SELECT COUNT(*) AS N, COUNT(DISTINCT VchID) AS Ids, MAX(VchNo) AS Top, "
                       "SUM(Amount) AS Total FROM tblNotes"));
    const db::Recordset lines = cn.query(
        QStringLiteral("SELECT COUNT(*) AS N, COUNT(DISTINCT MainID) AS Postings, MAX(TrID) AS TopTr, "
                       "SUM(AmountD) AS D, SUM(AmountC) AS C FROM tblVoucher"));
    const qint64 audits = cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tbluserlog")).toLongLong();
    if (notes.integer(QStringLiteral("N")) != Vouchers * LinesPerVoucher
        || notes.integer(QStringLiteral("Ids")) != Vouchers || notes.integer(QStringLiteral("Top")) != Vouchers
        || notes.number(QStringLiteral("Total")) != expected
        || lines.integer(QStringLiteral("N")) != 2 * Vouchers * LinesPerVoucher
        || lines.integer(QStringLiteral("Postings")) != Vouchers * LinesPerVoucher
        || lines.integer(QStringLiteral("TopTr")) != Vouchers * LinesPerVoucher
        || lines.number(QStringLiteral("D")) != expected || lines.number(QStringLiteral("C")) != expected
        || audits != Vouchers)
        throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("the vouchers are not the ones saved"));
}

void saveVouchers(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    shell::GlobalSettings &settings = shell::globalSettings();
    settings.AmountFormat = QStringLiteral("#0.00");
    // The raw audit row carries these two names as literals; change them in both places.
    settings.ComputerName = QStringLiteral("BENCH");
    settings.UserName = QStringLiteral("ADMIN");
    try {
        recreateTables(database);
        // Built after the tables exist, and once, so preparing the statements is not repeated with
        // each run.
        RawSave raw(cn);
        runInterleaved(state,
                       {.prepare = [&] { recreateTables(database); },
                        .layer = [&] { saveThroughModule(cn); },
                        .raw = [&] { raw.saveAll(cn); },
                        .check = [&] { checkSaved(cn); }});
        // Leaves the three tables empty behind the last run.
        recreateTables(database);
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
        return;
    }
    // Counts 100 vouchers an iteration, 50 for each side. A run that failed has returned before
    // this.
    state.SetItemsProcessed(state.iterations() * Vouchers * 2);
}

// The initializer registers the comparison during static initialization, before main looks for
// benchmarks to run; the value itself only gives the call a place to stand.
const bool Registered = [] {
    registerComparison({"new 20-line accounts vouchers through the save module", "SaveVoucher20Lines"}, 4,
                       saveVouchers);
    return true;
}();

} // namespace

} // namespace tavrin::bench
