// The bank reconciliation's statement of a bank with 100,000 postings in a year, among as many
// postings of other ledgers: read through the statement module into the grid's rows, handed to
// a grid in one move, and summed from the grid as the window sums it; beside the same SELECT
// read on the bare Qt driver into plain vectors of the same cells. The process's peak memory is
// reported too: run this comparison alone for that figure to be its own.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"

#include "accounting/BankReconciliation.h"
#include "companydb/CompanySchema.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "vouchertypes/VoucherLines.h"

#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include <sys/resource.h>

namespace tavrin::bench {

namespace {

using namespace accounting;
using vouchertypes::mdlAccounts::OpeningVchTypeID;

// The counts are of postings, and series writes each as two mirrored rows: 201,000 postings become
// 402,000 rows, with the single opening balance row on top.
constexpr int Postings = 100000;      // the bank's, in the period
constexpr int OtherPostings = 100000; // between the cash ledger and the parties
constexpr int EarlierPostings = 1000; // the bank's, before the period
// Posting 99,999 falls on day 364 after the first, which is 31-Mar-2026, the period's last. With
// fewer a day the postings would run past the period and expected would count too few.
constexpr int PerDay = 274;           // even, so a voucher's two lines share their day
constexpr qint64 BankLid = 20;
constexpr qint64 CashLid = 3;
// The parties take LIDs 100 to 149, clear of the bank's and the cash ledger's.
constexpr qint64 FirstParty = 100;
constexpr int Parties = 50;
const QDate From(2025, 4, 1);
const QDate To(2026, 3, 31);
// Row 0 of the grid is its heading, so row r of the statement stands in grid row r + 1.
constexpr int FirstStatementRow = 1;

[[noreturn]] void fail(const QSqlQuery &q)
{
    throw db::DbError(db::ErrorKind::Unknown, q.lastError().text());
}

// Throws the same type as a driver failure, so a wrong figure ends the benchmark through the same
// catch, with its text as the reason.
[[noreturn]] void wrong(const QString &what)
{
    throw db::DbError(db::ErrorKind::Unknown, what);
}

// --- The company ----------------------------------------------------------------------------

// Posting p of the bank, as the fill writes it: one voucher in ten has a second line (the
// posting after it shares its number, type and day), two vouchers in three bring money in, one
// posting in three carries the date the bank showed it, five days on.
QString bankPostingRows(BenchDatabase &database)
{
    // Postings 10 and 11 both get number 10. Direction and type are worked out from this number
    // and not from p, so the two lines of a voucher cannot differ in either.
    const QString number = QStringLiteral("(p - CASE WHEN p % 10 = 1 THEN 1 ELSE 0 END)");
    const QString incoming = QStringLiteral("(%1 % 3 <> 1)").arg(number);
    // Number 10 leaves 1 when divided by 3, so it is outgoing, and being even it gets type 8;
    // number 12 is incoming and gets 7. Odd numbers get 9 or 10.
    const QString type = QStringLiteral("CASE WHEN %1 THEN (CASE WHEN %2 % 2 = 0 THEN 7 ELSE 9 END) "
                                        "ELSE (CASE WHEN %2 % 2 = 0 THEN 8 ELSE 10 END) END")
                             .arg(incoming, number);
    // The bank is debited by incoming money and the party by outgoing. The party follows p, so the
    // two lines of voucher 10 name different ones, 110 and 111.
    const QString dr = QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 + p % %4 END")
                           .arg(incoming)
                           .arg(BankLid)
                           .arg(FirstParty)
                           .arg(Parties);
    const QString cr = QStringLiteral("CASE WHEN %1 THEN %3 + p % %4 ELSE %2 END")
                           .arg(incoming)
                           .arg(BankLid)
                           .arg(FirstParty)
                           .arg(Parties);
    // Amounts run from 1.00 to 250.75 in steps of a quarter, which binary floating point holds
    // exactly, so sums over them do not depend on the order of adding. Posting 10 has 93.50.
    const QString amount = QStringLiteral("(((p * 37) % 1000) * 0.25 + 1)");
    const db::Dialect &sql = database.connection().dialect();
    // Relies on whole-number division in SQL: posting 600 gives 2 and so falls on 3-Apr-2025.
    const QString day = sql.addDays(QStringLiteral("'%1'").arg(From.toString(Qt::ISODate)),
                                    QStringLiteral("p / %1").arg(PerDay));
    const QString reconciled = sql.addDays(QStringLiteral("'%1'").arg(From.toString(Qt::ISODate)),
                                           QStringLiteral("p / %1 + 5").arg(PerDay));
    // Each posting is written twice. With s = 0 the ledgers stand as worked out and the amount is
    // in AmountD; with s = 1 the ledgers change places and it is in AmountC. So the bank is the
    // CrLID of exactly one of the two rows, with money in under AmountC and money out under
    // AmountD.
    return QStringLiteral("SELECT p + 1, p + 1, '', %1, %2, CASE WHEN s = 0 THEN %3 ELSE %4 END, "
                          "CASE WHEN s = 0 THEN %4 ELSE %3 END, CAST(%5 AS TEXT), 'V' || CAST(%5 AS TEXT), "
                          "CASE WHEN s = 0 THEN %6 ELSE 0 END, CASE WHEN s = 0 THEN 0 ELSE %6 END, '', 0, 1, 0, 1, 1, "
                          "1, 0, 0, '', CASE WHEN p % 3 = 0 THEN %7 END")
        .arg(type, day, dr, cr, number, amount, reconciled);
}

// Every insert into tblVoucher below fills these columns by position, so a column added here needs
// a value in all four.
const QString VoucherColumns = QStringLiteral(
    "(MainID, TrID, TrType, VchTypeID, TrDate, DrLID, CrLID, Particulars, Narration, AmountD, AmountC, "
    "UserNarration, SortOrder, SalesManID, Optional, CCID, currencyID, Conversion, Reconciled, StudentID, "
    "ChequeNo, ReconcileDate) ");

void fillVouchers(BenchDatabase &database)
{
    db::Connection &cn = database.connection();
    // Runs a select over count postings, giving it p for the posting and s for its row. The
    // numbers x run from 0 to count * 2 - 1, and x = 21 is p = 10, s = 1. PostgreSQL draws them
    // from generate_series, SQLite from a recursive query.
    const auto series = [&](int count, const QString &select) {
        const QString last = QString::number(count * 2 - 1);
        if (database.onPostgres())
            cn.execute(QStringLiteral("INSERT INTO tblVoucher %1 %2 FROM (SELECT x / 2 AS p, x % 2 AS s FROM "
                                      "generate_series(0, %3) AS g(x)) AS n")
                           .arg(VoucherColumns, select, last));
        else
            cn.execute(QStringLiteral("WITH RECURSIVE g(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM g WHERE x < %3) "
                                      "INSERT INTO tblVoucher %1 %2 FROM (SELECT x / 2 AS p, x % 2 AS s FROM g) AS n")
                           .arg(VoucherColumns, select, last));
    };
    const db::Dialect &sql = cn.dialect();
    const QString from = QStringLiteral("'%1'").arg(From.toString(Qt::ISODate));
    // The MainIDs of the groups follow on without overlap: 1 to 100,000 here, then up to 200,000
    // for the other ledgers, up to 201,000 for the earlier postings, and 201,001 for the opening
    // balance.
    series(Postings, bankPostingRows(database));
    // Other ledgers' postings on the same days, some of them optional.
    series(OtherPostings,
           QStringLiteral("SELECT p + %1, p + %1, '', 7, %2, CASE WHEN s = 0 THEN %3 ELSE %4 + p % %5 END, "
                          "CASE WHEN s = 0 THEN %4 + p % %5 ELSE %3 END, CAST(p + %1 AS TEXT), 'C', "
                          "CASE WHEN s = 0 THEN 10 ELSE 0 END, CASE WHEN s = 0 THEN 0 ELSE 10 END, '', 0, 1, "
                          "CASE WHEN p % 50 = 7 THEN 1 ELSE 0 END, 1, 1, 1, 0, 0, '', NULL")
               .arg(Postings + 1)
               .arg(sql.addDays(from, QStringLiteral("p % 365")))
               .arg(CashLid)
               .arg(FirstParty)
               .arg(Parties));
    // The bank's postings before the period, and its opening balance: the statement's opening.
    series(EarlierPostings,
           QStringLiteral("SELECT p + %1, p + %1, '', 7, %2, CASE WHEN s = 0 THEN %3 ELSE %4 END, "
                          "CASE WHEN s = 0 THEN %4 ELSE %3 END, CAST(p + %1 AS TEXT), 'E', "
                          "CASE WHEN s = 0 THEN 3 ELSE 0 END, CASE WHEN s = 0 THEN 0 ELSE 3 END, '', 0, 1, 0, 1, 1, "
                          "1, 0, 0, '', NULL")
               .arg(Postings + OtherPostings + 1)
               .arg(sql.addDays(from, QStringLiteral("-1 - p % 30")))
               .arg(BankLid)
               .arg(FirstParty));
    // Dated ten days into the period on purpose: the reads must take it into the opening balance
    // by its type and keep it out of the listed postings. It is a single row with no ledger on the
    // other side.
    cn.execute(QStringLiteral("INSERT INTO tblVoucher %1 VALUES (?, ?, '', ?, ?, 0, ?, ?, '', 0, 5000, '', 0, 1, 0, "
                              "1, 1, 1, 0, 0, '', NULL)")
                   .arg(VoucherColumns),
               {Postings + OtherPostings + EarlierPostings + 1, Postings + OtherPostings + EarlierPostings + 1,
                OpeningVchTypeID, From.addDays(10), BankLid, QString::number(BankLid)});
}

// Makes the three tables afresh on the first call and fills them in one transaction. Later calls
// keep them while the bank still has its 101,001 rows as CrLID, one for each posting and the
// opening balance.
void ensureCompany(BenchDatabase &database)
{
    db::Connection &cn = database.connection();
    static bool filled = false;
    // Another comparison may have made tblVoucher afresh since.
    if (filled && cn.hasTable(QStringLiteral("tblVoucher"))
        && cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tblVoucher WHERE CrLID = ?"), {BankLid}).toLongLong()
            == Postings + EarlierPostings + 1)
        return;
    for (const char *name : {"tblVoucher", "tblLedger", "tblVchType"}) {
        const db::TableDef *table = companydb::findCompanyTable(QString::fromLatin1(name));
        if (!table)
            throw db::DbError(db::ErrorKind::MissingTable, QStringLiteral("the company schema has no %1").arg(name));
        database.recreate(*table);
    }
    db::Transaction transaction(cn);
    fillVouchers(database);
    const auto ledger = [&](qint64 lid, const QString &alias, qint64 group) {
        db::insertRow(cn, QStringLiteral("tblLedger"),
                      {{QStringLiteral("LID"), lid},
                       {QStringLiteral("LAliasName"), alias},
                       {QStringLiteral("AccountGroupID"), group}});
    };
    ledger(BankLid, QStringLiteral("STATE BANK"), 16);
    ledger(CashLid, QStringLiteral("CASH"), 17);
    for (int party = 0; party < Parties; ++party)
        ledger(FirstParty + party, QStringLiteral("PARTY %1 FEES AND SUNDRY").arg(party + 1), 20);
    // The statement reaches the types through an inner join, so each type the fill uses needs its
    // row here or its postings would drop out. The names also decide the order within a day.
    const std::pair<qint64, const char *> types[] = {
        {7, "Receipt"}, {8, "Payment"}, {9, "Contra"}, {10, "Journal"}, {OpeningVchTypeID, "Opening Balance"}};
    for (const auto &[id, name] : types)
        db::insertRow(cn, QStringLiteral("tblVchType"),
                      {{QStringLiteral("VchTypeID"), id},
                       {QStringLiteral("VchType"), QString::fromLatin1(name)},
                       {QStringLiteral("ParentID"), id}});
    transaction.commit();
    // Comes after the commit because PostgreSQL does not allow VACUUM in a transaction. The
    // statistics let the planner judge the fresh tables by their real size.
    for (const char *name : {"tblVoucher", "tblLedger", "tblVchType"})
        cn.execute((database.onPostgres() ? QStringLiteral("VACUUM ANALYZE ") : QStringLiteral("ANALYZE "))
                   + QString::fromLatin1(name));
    filled = true;
}

// --- Our side: the module into the grid's rows, the grid, the window's sums -----------------

struct Shown
{
    ui::FlexGrid grid;
    // Runs beside the grid's rows without the heading: keys[r] belongs to grid row r + 1, which
    // fingerprintOf verifies.
    QList<StatementRow> keys;
    ReconciliationTotals totals;
};

// Takes the statement's rows and cells apart by moving them, so no second copy of 100,000 rows is
// made. The grid is cut back to its heading first, and the sums are then read from the grid's own
// text, which brings its cell access into the work as well.
void throughTheModule(db::Connection &cn, Shown &shown)
{
    Statement statement = BankStatement(cn, {BankLid, From, To, QStringLiteral("STATE BANK"), {}});
    shown.keys = std::move(statement.rows);
    shown.grid.setRows(1);
    shown.grid.setCols(StatementColumnCount);
    shown.grid.setRowsFrom(FirstStatementRow, std::move(statement.cells));
    const ui::FlexGrid &grid = shown.grid;
    shown.totals = ReconciliationSums(grid.rows() - FirstStatementRow, [&grid](int row, int column) {
        return grid.textMatrix(FirstStatementRow + row, column);
    });
}

// --- The raw side: the same reads on the bare driver, the cells made the plain way ---------

using Cells = std::array<QString, StatementColumnCount>;

struct RawStatement
{
    // Grows in step with mainIds, one entry in each for every row; add in RawReads::read keeps
    // them together.
    std::vector<Cells> rows;
    std::vector<qint64> mainIds;
    ReconciliationTotals totals;

    void clear()
    {
        rows = {};
        mainIds = {};
        totals = {};
    }
};

double round2(double value)
{
    return std::round(value * 100) / 100;
}

// Writes two decimals with a point and no grouping, so the text can be turned back into a number
// for the window's sums.
QString money(double value)
{
    return QString::number(round2(value), 'f', 2);
}

struct RawReads
{
    // Prepares both reads once. The opening sum takes the rows before the period and those of the
    // opening type, while the postings leave that type out, so no row counts twice. The sort
    // brings a voucher's lines next to each other, which the grouping in read depends on.
    explicit RawReads(db::Connection &cn) : opening(cn.database()), postings(cn.database())
    {
        opening.setForwardOnly(true);
        postings.setForwardOnly(true);
        if (!opening.prepare(QStringLiteral("SELECT SUM(AmountD - AmountC) FROM tblVoucher WHERE Optional = ? AND "
                                            "CrLID = ? AND (TrDate < ? OR VchTypeID = ?)")))
            fail(opening);
        if (!postings.prepare(QStringLiteral(
                "SELECT v.ReconcileDate, v.MainID, v.Particulars, L.LAliasName, t.VchType, t.VchTypeID, "
                "v.Narration, v.TrDate, v.TrID, v.AmountC, v.AmountD FROM tblVoucher v "
                "INNER JOIN tblLedger L ON v.DrLID = L.LID INNER JOIN tblVchType t ON v.VchTypeID = t.VchTypeID "
                "WHERE v.Optional = ? AND v.CrLID = ? AND v.TrDate BETWEEN ? AND ? AND t.VchTypeID <> ? "
                "ORDER BY v.TrDate, t.VchType DESC, v.SortOrder, v.MainID")))
            fail(postings);
    }

    // SQLite gives dates as text, PostgreSQL as dates; ISO text either way for the driver.
    static QDate dateOf(const QVariant &value)
    {
        return value.typeId() == QMetaType::QDate ? value.toDate()
                                                  : QDate::fromString(value.toString().left(10), Qt::ISODate);
    }

    // Appends to out, which must come in empty. It writes the opening row, then the postings with
    // a running balance, then the closing rows, and last adds up the window's sums from the
    // finished cells.
    void read(RawStatement &out, bool postgres)
    {
        const QLocale c = QLocale::c();
        const QString format = QStringLiteral("dd-MMM-yyyy");
        // SQLite keeps the dates as text, so they are bound as ISO text there to compare alike,
        // and as real dates on PostgreSQL.
        const QVariant from = postgres ? QVariant(From) : QVariant(From.toString(Qt::ISODate));
        const QVariant to = postgres ? QVariant(To) : QVariant(To.toString(Qt::ISODate));
        double debit = 0;
        double credit = 0;
        // Reads the running debit and credit as they stand at the call, so a row's amounts must be
        // added before it is asked for. A balance of nothing comes out as 0.00 Cr.
        const auto balance = [&] {
            const double difference = round2(debit - credit);
            return difference > 0.005 ? money(difference) + QStringLiteral(" Dr")
                                      : money(std::fabs(difference)) + QStringLiteral(" Cr");
        };
        // The reference holds until the next add, which may move the rows in memory; every row is
        // therefore filled before another is begun.
        const auto add = [&](qint64 mainId) -> Cells & {
            out.mainIds.push_back(mainId);
            return out.rows.emplace_back();
        };

        opening.bindValue(0, 0);
        opening.bindValue(1, BankLid);
        opening.bindValue(2, from);
        opening.bindValue(3, OpeningVchTypeID);
        if (!opening.exec() || !opening.next())
            fail(opening);
        const double before = round2(opening.value(0).toDouble());
        opening.finish();
        // An opening under half a cent gets no row. The fill's comes to 0 - 3,000 - 5,000 =
        // -8,000, and as a negative sum means money in, the row shows 8000.00 as debit.
        if (std::fabs(before) >= 0.005) {
            Cells &row = add(0);
            row[ColVchDate] = c.toString(From, format);
            row[ColParticulars] = QStringLiteral("Opening Balance");
            debit = before < 0 ? -before : 0;
            credit = before > 0 ? before : 0;
            row[ColDebit] = money(debit);
            row[ColCredit] = money(credit);
            row[ColBalance] = balance();
        }

        const QVariantList values{0, BankLid, from, to, OpeningVchTypeID};
        for (int i = 0; i < values.size(); ++i)
            postings.bindValue(i, values[i]);
        if (!postings.exec())
            fail(postings);
        QString previousKey;
        while (postings.next()) {
            const QVariant reconcile = postings.value(0);
            const QDate reconciled = reconcile.isNull() ? QDate() : dateOf(reconcile);
            const QString refNo = postings.value(2).toString();
            const QString alias = postings.value(3).toString();
            const QString type = postings.value(4).toString();
            // The bank stands as CrLID in these rows, so AmountC is the money it received and
            // AmountD the money it paid.
            const double received = round2(postings.value(9).toDouble());
            const double paid = round2(postings.value(10).toDouble());
            Cells &row = add(postings.value(1).toLongLong());
            row[ColVchDate] = c.toString(dateOf(postings.value(7)), format);
            if (reconciled.isValid())
                row[ColReconcileDate] = c.toString(reconciled, format);
            row[ColVchType] = type;
            row[ColVchNo] = postings.value(6).toString();
            row[ColTrId] = QString::number(postings.value(8).toLongLong());
            row[ColRefNo] = refNo;
            credit = round2(credit + paid);
            debit = round2(debit + received);
            // Type and number together mark a voucher: postings 10 and 11 both give Payment10.
            // Only the row just before is compared, so the lines of one voucher must arrive one
            // after the other.
            QString key = type + refNo;
            if (key == previousKey) {
                double lineCredit = paid;
                double lineDebit = received;
                // A further line with amounts on both sides shows only the larger less the
                // smaller. With 30 received and 100 paid it shows 70 paid, and 30 is taken out of
                // both running totals, which leaves the balance as it was. Once one side is set to
                // zero the second test cannot hold.
                if (lineDebit > 0.005 && lineDebit < lineCredit - 0.005) {
                    lineCredit = round2(lineCredit - lineDebit);
                    debit = round2(debit - lineDebit);
                    credit = round2(credit - lineDebit);
                    lineDebit = 0;
                }
                if (lineCredit > 0.005 && lineCredit < lineDebit - 0.005) {
                    lineDebit = round2(lineDebit - lineCredit);
                    debit = round2(debit - lineCredit);
                    credit = round2(credit - lineCredit);
                    lineCredit = 0;
                }
                // The comma marks a further line of the voucher above; a voucher's first line gets
                // By or To instead.
                row[ColParticulars] = u',' + alias;
                row[ColDebit] = money(lineDebit);
                row[ColCredit] = money(lineCredit);
            } else {
                row[ColParticulars] = (paid > 0.005 ? QStringLiteral("By ") : QStringLiteral("To ")) + alias;
                row[ColCredit] = money(paid);
                row[ColDebit] = money(received);
            }
            // Asked for after the netting, so the balance and the totals at the foot rest on the
            // same debit and credit.
            row[ColBalance] = balance();
            previousKey = std::move(key);
        }
        postings.finish();

        add(0);
        add(0);
        Cells &totals = add(0);
        totals[ColDebit] = money(debit);
        totals[ColCredit] = money(credit);
        add(0);
        Cells &closing = add(0);
        closing[ColCredit] = QStringLiteral("Balance");
        const double difference = round2(debit - credit);
        // The closing balance has no space before Dr or Cr, unlike the running one. The cells are
        // compared letter for letter, so the difference has to stay.
        closing[ColBalance] = difference > 0.005 ? money(difference) + QStringLiteral("Dr")
                                                 : money(std::fabs(difference)) + QStringLiteral("Cr");
        add(0);

        // The window's sums: the dated rows, by whether they carry a reconcile date.
        for (const Cells &row : out.rows) {
            // Blank, total and closing rows carry no date and are passed over. The opening row has
            // a date but no reconcile date, so it counts as not reconciled.
            if (row[ColVchDate].isEmpty())
                continue;
            // Works from the cells' text and not from the numbers at hand, as the other side adds
            // up the grid's text; an empty cell reads as 0.
            const double amount = row[ColDebit].toDouble() + row[ColCredit].toDouble();
            double &sum = row[ColReconcileDate].isEmpty() ? out.totals.notReconciled : out.totals.reconciled;
            sum = round2(sum + amount);
        }
        out.totals.balance = round2(out.totals.notReconciled - out.totals.reconciled);
    }

    QSqlQuery opening;
    QSqlQuery postings;
};

// --- What both must give ------------------------------------------------------------------

// A statement's cells and row keys as one fingerprint, with the window's sums beside it: the
// check holds no second copy of the statement, which would weigh in the peak memory.
struct Fingerprint
{
    int rows = 0;
    QByteArray cells;
    ReconciliationTotals totals;

    // The sums are compared exactly, without a tolerance, since both sides are to reach the very
    // same rounded figures.
    bool operator==(const Fingerprint &other) const
    {
        return rows == other.rows && cells == other.cells && totals.reconciled == other.totals.reconciled
            && totals.notReconciled == other.totals.notReconciled && totals.balance == other.totals.balance;
    }
};

template <typename CellOf>
Fingerprint fingerprintOf(int rows, CellOf cell, const std::function<qint64(int)> &mainIdOf,
                          const ReconciliationTotals &totals)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < StatementColumnCount; ++c) {
            const QString text = cell(r, c);
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
            // The separator keeps neighbouring cells apart: without it "ab" beside an empty cell
            // would hash like "a" beside "b".
            hash.addData(QByteArrayView("\x1f", 1));
        }
        const qint64 mainId = mainIdOf(r);
        // Hashes the key's bytes as they lie in memory, which is enough because fingerprints are
        // compared within one process and not stored.
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&mainId), sizeof mainId));
    }
    return {rows, hash.result(), totals};
}

Fingerprint fingerprintOf(const RawStatement &raw)
{
    return fingerprintOf(
        int(raw.rows.size()), [&](int r, int c) { return raw.rows[size_t(r)][size_t(c)]; },
        [&](int r) { return raw.mainIds[size_t(r)]; }, raw.totals);
}

Fingerprint fingerprintOf(const Shown &shown)
{
    const int rows = shown.grid.rows() - FirstStatementRow;
    // Checked before the loop below, which reads one key for every grid row and would run past the
    // end of a shorter list.
    if (shown.keys.size() != rows)
        wrong(QStringLiteral("%1 rows in the grid, %2 rows of keys").arg(rows).arg(shown.keys.size()));
    for (int r = 0; r < rows; ++r) {
        if (shown.keys[r].mainId != shown.grid.rowData(FirstStatementRow + r))
            wrong(QStringLiteral("grid row %1 keeps another MainID than its key").arg(FirstStatementRow + r));
    }
    return fingerprintOf(
        rows, [&](int r, int c) { return shown.grid.textMatrix(FirstStatementRow + r, c); },
        [&](int r) { return shown.grid.rowData(FirstStatementRow + r); }, shown.totals);
}

// The reference: a raw read, checked against the books' own counts and sums.
const Fingerprint &expected(db::Connection &cn, RawReads &raw)
{
    // Read and verified on the first call, then kept for the rest of the process. If a check
    // throws, nothing is kept and the next call tries again.
    static const Fingerprint made = [&] {
        RawStatement statement;
        raw.read(statement, cn.engine() == db::Engine::Postgres);
        const qint64 listed = cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tblVoucher WHERE CrLID = ? AND TrDate "
                                                       "BETWEEN ? AND ? AND VchTypeID <> ?"),
                                        {BankLid, From, To, OpeningVchTypeID})
                                  .toLongLong();
        // The opening row, the postings, two blanks, totals, a blank, Balance, a blank.
        if (listed != Postings || qint64(statement.rows.size()) != 1 + listed + 6)
            wrong(QStringLiteral("the statement lists %1 rows for %2 postings").arg(statement.rows.size()).arg(listed));
        // Sums all of the bank's rows with no limit of dates. That still matches the statement,
        // since the fill puts none after the period and the earlier ones are in its opening.
        const double closing =
            cn.scalar(QStringLiteral("SELECT SUM(AmountD - AmountC) FROM tblVoucher WHERE CrLID = ? AND Optional = 0"),
                      {BankLid})
                .toDouble();
        // The last row is a blank, so the closing balance is in the one before it.
        const QString balance = statement.rows[statement.rows.size() - 2][ColBalance];
        // Here a negative sum is Dr, as money in is held in AmountC; the running difference in
        // read is debit less credit and so has the opposite sign.
        const QString books = money(std::fabs(closing)) + (closing < 0 ? QStringLiteral("Dr") : QStringLiteral("Cr"));
        if (balance != books)
            wrong(QStringLiteral("the statement closes at %1, the books at %2").arg(balance, books));
        return fingerprintOf(statement);
    }();
    return made;
}

double peakMegabytes()
{
    rusage usage{};
    // This is the highest use since the process began and does not fall again, so the fill and the
    // reference read are in it too.
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void bankStatement(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    // Sets the amount format to the two plain decimals that money writes, so the cells of both
    // sides can match, and keeps the former one to put back at the end.
    const QString format = std::exchange(shell::globalSettings().AmountFormat, QStringLiteral("#0.00"));
    try {
        ensureCompany(database);
        RawReads raw(cn);
        // Taken before the timing, so the first raw read and its checks against the books do not
        // weigh on either side.
        const Fingerprint &reference = expected(cn, raw);
        Shown shown;
        RawStatement plain;
        bool layerRan = false;
        bool rawRan = false;
        runInterleaved(state,
                       {.prepare =
                            [&] {
                                // Each side starts with nothing shown, as a window's first Show does.
                                shown.grid.setRows(1);
                                shown.keys = {};
                                plain.clear();
                                layerRan = rawRan = false;
                            },
                        .layer =
                            [&] {
                                throughTheModule(cn, shown);
                                layerRan = true;
                            },
                        .raw =
                            [&] {
                                raw.read(plain, database.onPostgres());
                                rawRan = true;
                            },
                        .check =
                            [&] {
                                // A side is compared only if it ran since the last prepare; the
                                // other one is empty by then and would differ from the reference.
                                if (layerRan && !(fingerprintOf(shown) == reference))
                                    wrong(QStringLiteral("the grid differs from the raw read"));
                                if (rawRan && !(fingerprintOf(plain) == reference))
                                    wrong(QStringLiteral("a raw read differs from the first one"));
                            }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
    // Stands after the catch, so the settings are put back when the run was given up as well.
    shell::globalSettings().AmountFormat = format;
    state.counters["peak_MB"] = benchmark::Counter(peakMegabytes());
    state.SetItemsProcessed(state.iterations() * Postings * 2);
}

// Registers the comparison as the program's globals are set up; nothing reads the constant itself.
const bool Registered = [] {
    registerComparison({"bank statement of 100000 postings into the grid", "BankStatement100000", 1.5, 1.5}, 3,
                       bankStatement);
    return true;
}();

} // namespace

} // namespace tavrin::bench
