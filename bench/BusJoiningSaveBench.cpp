// The bus joining's save as the office does it at the start of a term and whenever a stop or
// a fee changes: a class of forty bus students saved again, each row checked against the
// receipts of the months it may lose and against the student's other bus joinings, its rows
// and dues removed and written afresh (ten months each, four hundred dues), then the audit
// row. Beside it the same statements on the bare Qt driver. On the fee history of a school of
// 3,000 students with five years of dues and receipts: the save must not grow with it.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "FeesHistoryFixture.h"
#include "Interleaved.h"

#include "companydb/CompanySchema.h"
#include "fees/BusJoiningSave.h"
#include "fees/FeeLinkRegistration.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "students/FeeLink.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace tavrin::bench {

namespace {

namespace Save = fees::BusJoiningSave;

// BusKind is stored as VchTypeID and BusHead as FeesID, on the bus rows and on the dues alike.
constexpr qint64 BusKind = 26;
constexpr qint64 BusHead = 1;
// Far above the fixture's own document ids, so the run's rows are told apart by it alone.
constexpr qint64 JoiningId = 1000001;
constexpr qint64 JoiningNo = 1;
constexpr qint64 Class = 5;
constexpr qint64 Semester = 1;
constexpr int Students = 40;
// Must equal the number of months from From to To: the raw save steps through the dates
// themselves, while checkSaved() multiplies by this constant.
constexpr int Months = 10;
const QDate VoucherDate(2025, 6, 1);
const QDate From(2025, 6, 1);
const QDate To(2026, 3, 31);

// Students spread over the school, a third of whom already came by bus in earlier years.
qint64 studentOf(int row)
{
    // Row 0 gives student 1, row 1 student 74 and row 39 student 2848. With 3,000 students the
    // product never wraps, so the forty are all different.
    return 1 + qint64(row) * 73 % feeshistory::Students;
}

// Every fourth pays ten per cent less.
double concessionPerOf(int row)
{
    return row % 4 == 0 ? 10.0 : 0.0;
}

double feeOf(int row)
{
    // The fee cycles through 500, 550 and 600. Whole amounts matter here, because checkSaved()
    // compares sums of doubles for equality.
    return 500.0 + 50 * (row % 3);
}

double dueOf(int row)
{
    // Row 4 has a fee of 550 and ten per cent off: 550 - 55 = 495. Rows without a concession owe
    // the full fee. The results are whole numbers for all forty rows.
    return feeOf(row) - feeOf(row) * concessionPerOf(row) / 100.0;
}

// The rows are marked as loaded, with stored dates equal to the new ones, so this is a second save
// with an unchanged period. The route, stop, carrier, fee and fine values are repeated by hand in
// RawSave::save(); change them in both places or the two sides no longer do the same work.
Save::Joining joiningToSave()
{
    Save::Joining joining{.vchId = JoiningId,
                          .vchNo = JoiningNo,
                          .vchDate = VoucherDate,
                          .vchTypeId = BusKind,
                          .vchTypeName = u"FEES 26"_qs,
                          .classId = Class,
                          .className = u"CLASS 5"_qs,
                          .semesterId = Semester,
                          .fineDay = u"10"_qs,
                          .fine = u"20"_qs};
    for (int r = 0; r < Students; ++r) {
        const qint64 student = studentOf(r);
        joining.rows.append(Save::Row{.studentId = student,
                                      .admissionNo = u"A%1"_qs.arg(student),
                                      .studentName = u"STUDENT %1"_qs.arg(student),
                                      .fromDate = From,
                                      .toDate = To,
                                      .routeId = 1 + r % 4,
                                      .busStopId = 1 + r % 12,
                                      .carrierIdFn = 1 + r % 3,
                                      .carrierIdAn = 1 + (r + 1) % 3,
                                      .fee = feeOf(r),
                                      .concessionPer = concessionPerOf(r),
                                      .loaded = true,
                                      .storedFrom = From,
                                      .storedTo = To});
    }
    return joining;
}

// The overlap check comes before the transaction and the audit row after the commit, the order
// RawSave::save() follows too. What Save() returns is handed on to the audit.
void saveThroughModule(db::Connection &cn, const Save::Joining &joining)
{
    if (!Save::Check(cn, joining).isEmpty())
        throw db::DbError(db::ErrorKind::Unknown, u"the bench's joining overlaps another"_qs);
    db::Transaction transaction(cn);
    const Save::Saved saved = Save::Save(transaction, joining);
    transaction.commit();
    Save::WriteAudit(cn, joining, saved, Save::Description(joining, JoiningNo));
}

// Turns a driver error into the exception type that saveBusJoining() catches, so a failing raw
// statement ends the comparison with its message.
[[noreturn]] void fail(const QSqlQuery &q)
{
    throw db::DbError(db::ErrorKind::Unknown, q.lastError().text());
}

// The placeholders are bound by position: the 22 values listed in RawSave::save() must keep the
// order of these columns.
const QString InsertRow =
    u"INSERT INTO tblBusJoining (VchID, VchNo, VchDate, ClassID, SemesterID, SlNo, StudentID, FromDate, ToDate, "
    "RouteID, BusStopID, CarrierIDFN, CarrierIDAN, Fees, FineDate, Fine, ConcessionPer, ConcessionAmt, ConcessionID, "
    "CCID, VchtypeID, FeesID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs;

// Also bound by position, 27 values. The amount owed goes into Amountd, while Amountc starts at
// zero.
const QString InsertDue =
    u"INSERT INTO tblFeesHistory (VchTypeID, RefNO, FSID, FJID, StudentID, CCID, ClassID, FeesID, Amountc, Amountd, "
    "VchDate, DueDate, FeesDate, Fine, FinePaid, Discount, Period, FeesDueDate, Division, ConcessionPer, "
    "ConcessionAmt, ConcessionID, VchNo, SemesterID, ConcessionPaid, FJVchtypeID, FineFSID) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs;

const QString InsertAudit = u"INSERT INTO tbluserlog (SystemName, LoginName, DateOf, Action, TimeOF, "
                            "TypeofAction, OldData, NewData) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs;

// The same work statement for statement, each prepared once: the checks before the
// transaction and the receipt test again inside it, then the rows and dues removed and written
// afresh, then the audit row.
struct RawSave
{
    // Every query is made on the layer's own connection, so both sides share one session. The
    // control query is left out of the table below because BEGIN and COMMIT are run as plain text.
    explicit RawSave(db::Connection &cn)
        : postgres(cn.engine() == db::Engine::Postgres)
        , control(cn.database())
        , costCentre(cn.database())
        , settled(cn.database())
        , overlap(cn.database())
        , deleteRows(cn.database())
        , deleteDues(cn.database())
        , row(cn.database())
        , due(cn.database())
        , audit(cn.database())
    {
        const struct
        {
            QSqlQuery *query;
            QString sql;
        } statements[] = {
            {&costCentre, u"SELECT CCID FROM tblFees WHERE FeesID = ?"_qs},
            {&settled,
             u"SELECT DISTINCT d.DueDate FROM tblFeesReceiptDetails d JOIN tblFeesReceipt r"
             " ON r.VchID = d.VchID WHERE d.FeesID = ? AND d.FeesJID = ? AND d.StudentID = ?"_qs},
            {&overlap,
             u"SELECT StudentID FROM tblBusJoining WHERE VchID <> ? AND StudentID = ? AND FromDate <= ?"
             " AND ToDate >= ? LIMIT 1"_qs},
            {&deleteRows, u"DELETE FROM tblBusJoining WHERE VchID = ?"_qs},
            {&deleteDues, u"DELETE FROM tblFeesHistory WHERE VchTypeID = ? AND RefNO = ?"_qs},
            {&row, InsertRow},
            {&due, InsertDue},
            {&audit, InsertAudit},
        };
        for (const auto &statement : statements) {
            // Qt wants forward-only mode chosen before the query is prepared; it spares the driver
            // from keeping rows already passed.
            statement.query->setForwardOnly(true);
            if (!statement.query->prepare(statement.sql))
                fail(*statement.query);
        }
    }

    void exec(QSqlQuery &q, const QVariantList &values)
    {
        // Positions count from 0. Each call binds the full list again, so nothing of the previous
        // student's row remains in the prepared statement.
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec())
            fail(q);
    }

    // Runs a query and reads it to its end.
    int rows(QSqlQuery &q, const QVariantList &values)
    {
        exec(q, values);
        int count = 0;
        while (q.next())
            ++count;
        // Releases the result while keeping the statement prepared for the next student.
        q.finish();
        return count;
    }

    void save()
    {
        // The cost centre is read once per save, and the same value goes into all forty rows and
        // their dues.
        exec(costCentre, {BusHead});
        if (!costCentre.next())
            fail(costCentre);
        const qint64 ccId = costCentre.value(0).toLongLong();
        // One row was fetched and the end not reached, so the query is closed by hand. On SQLite
        // it would otherwise keep its read open into the transaction that follows.
        costCentre.finish();
        for (int r = 0; r < Students; ++r) {
            // The months are read to the end, but nothing is decided from them; the reading itself
            // is the work being timed.
            rows(settled, {BusHead, JoiningId, studentOf(r)});
            // To is bound before From on purpose: periods overlap when the other one starts by our
            // end and ends no earlier than our start. One ending on 31 May 2025 passes, one ending
            // on 1 June does not. The joining's own id is excluded, or saving it again would clash
            // with itself.
            if (rows(overlap, {JoiningId, studentOf(r), To, From}) != 0)
                throw db::DbError(db::ErrorKind::Unknown, u"the bench's joining overlaps another"_qs);
        }
        // IMMEDIATE takes SQLite's write lock at once, so no other writer can come between the
        // second receipt test and the deletes. PostgreSQL has no such form and gets a plain BEGIN.
        if (!control.exec(postgres ? u"BEGIN"_qs : u"BEGIN IMMEDIATE"_qs))
            fail(control);
        // A receipt may have been taken since the questions were asked: the months are tested
        // again under the transaction.
        for (int r = 0; r < Students; ++r)
            rows(settled, {BusHead, JoiningId, studentOf(r)});
        // Each save removes what the save before it wrote, from whichever side, so the tables do
        // not grow from one iteration to the next.
        exec(deleteRows, {JoiningId});
        // RefNO is bound as text. The inserts, this delete, clearRun() and checkSaved() must all
        // spell the id the same way to meet the same dues.
        const QString ref = QString::number(JoiningId);
        exec(deleteDues, {BusKind, ref});
        // The dues take the voucher number as text, whereas the bus row binds it as an integer.
        const QString number = QString::number(JoiningNo);
        for (int r = 0; r < Students; ++r) {
            const qint64 student = studentOf(r);
            // The concession in money, 55 for row 4. It goes on each of the student's dues; the
            // bus row holds the percentage and a zero amount.
            const double concession = feeOf(r) - dueOf(r);
            exec(row,
                 {JoiningId,
                  JoiningNo,
                  VoucherDate,
                  Class,
                  Semester,
                  r + 1,
                  student,
                  From,
                  To,
                  1 + r % 4,
                  1 + r % 12,
                  1 + r % 3,
                  1 + (r + 1) % 3,
                  feeOf(r),
                  10,
                  20.0,
                  concessionPerOf(r),
                  0.0,
                  0,
                  ccId,
                  BusKind,
                  BusHead});
            // Steps through the first of each month, from 1 June 2025 to 1 March 2026, which makes
            // ten dues; 1 April lies past To and ends the loop. The C locale keeps the month text
            // in English, as in June/2025, whatever the machine's language.
            for (QDate month = From; month <= To; month = month.addMonths(1))
                exec(due, {BusKind,       ref,
                           JoiningId,     JoiningId,
                           student,       ccId,
                           Class,         BusHead,
                           0.0,           dueOf(r),
                           VoucherDate,   QLocale::c().monthName(month.month()) + u'/' + QString::number(month.year()),
                           month,         0.0,
                           0.0,           0.0,
                           u"Monthly"_qs, month,
                           u""_qs,        concessionPerOf(r),
                           concession,    0,
                           number,        Semester,
                           0.0,           BusKind,
                           JoiningId});
        }
        if (!control.exec(u"COMMIT"_qs))
            fail(control);
        // Written after the COMMIT and so outside the transaction: a failure here leaves the
        // joining saved.
        exec(audit,
             {u"BENCH"_qs, u"ADMIN"_qs, VoucherDate, u"Edited FEES 26"_qs, u"10:00:00"_qs, u"Update"_qs, u"old"_qs,
              u"new"_qs});
    }

    bool postgres;
    // One query object for each statement, so that all of them stay prepared from one iteration to
    // the next.
    QSqlQuery control, costCentre, settled, overlap, deleteRows, deleteDues, row, due, audit;
};

// A name the schema does not know becomes an exception here, so callers always get a valid
// reference.
const db::TableDef &companyTable(const char *name)
{
    const db::TableDef *table = companydb::findCompanyTable(QString::fromLatin1(name));
    if (!table)
        throw db::DbError(db::ErrorKind::MissingTable, u"the company schema has no %1"_qs.arg(name));
    return *table;
}

// The receipt tables are only read; another comparison may have filled them with a year.
void ensureTables(BenchDatabase &database)
{
    db::Connection &cn = database.connection();
    ensureFeesHistory(database);
    // recreate() drops a table that exists, so the hasTable() test is what keeps the rows another
    // comparison has loaded.
    for (const char *name : {"tblFeesReceipt", "tblFeesReceiptDetails", "tbluserlog"})
        if (!cn.hasTable(QString::fromLatin1(name)))
            database.recreate(companyTable(name));
}

// Runs before and after the comparison. Bus rows and dues are picked out by the joining's id; the
// audit INSERT stores no such id, so the log is emptied whole.
void clearRun(db::Connection &cn)
{
    db::Transaction transaction(cn);
    cn.execute(u"DELETE FROM tblBusJoining WHERE VchID = ?"_qs, {JoiningId});
    cn.execute(u"DELETE FROM tblFeesHistory WHERE VchTypeID = ? AND RefNO = ?"_qs,
               {BusKind, QString::number(JoiningId)});
    cn.execute(u"DELETE FROM tbluserlog"_qs);
    transaction.commit();
}

// Serves both sides, as they write under the same id. It expects 40 rows and 400 dues: fees of
// 21,950 a month less concessions of 545 leave 21,405, and ten months make 214,050. The exact
// comparison works because every due is a whole number.
void checkSaved(db::Connection &cn)
{
    double dues = 0;
    for (int r = 0; r < Students; ++r)
        dues += dueOf(r) * Months;
    const db::Recordset rows = cn.query(
        u"SELECT COUNT(*) AS N, SUM(Fees) AS Fees FROM tblBusJoining WHERE VchID = ?"_qs, {JoiningId});
    const db::Recordset history = cn.query(
        u"SELECT COUNT(*) AS N, SUM(Amountd) AS Dues FROM tblFeesHistory WHERE VchTypeID = ? AND RefNO = ?"_qs,
        {BusKind, QString::number(JoiningId)});
    if (rows.integer(u"N"_qs) != Students || history.integer(u"N"_qs) != Students * Months
        || history.number(u"Dues"_qs) != dues)
        throw db::DbError(db::ErrorKind::Unknown, u"the bus joining is not the one saved"_qs);
}

void saveBusJoining(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    shell::GlobalSettings &settings = shell::globalSettings();
    settings.AmountFormat = u"#0.00"_qs;
    // The raw side binds the same BENCH and ADMIN in its audit row.
    settings.ComputerName = u"BENCH"_qs;
    settings.UserName = u"ADMIN"_qs;
    try {
        // Registers the link when neither hook is set; if either is there already, both are left
        // as they are.
        if (!students::FeeLink::hasPostFeesHistory() && !students::FeeLink::hasPendingDues())
            fees::registerFeeLink();
        ensureTables(database);
        // A run that threw never reached its closing clearRun(), so anything it left is removed
        // here first.
        clearRun(cn);
        const Save::Joining joining = joiningToSave();
        // Has to follow ensureTables(): the constructor prepares its statements, and SQLite cannot
        // prepare one against a table that does not exist.
        RawSave raw(cn);
        // There is nothing to prepare between runs, because each save deletes the earlier rows
        // itself and that deleting is part of the measured work.
        runInterleaved(state,
                       {.prepare = [] {},
                        .layer = [&] { saveThroughModule(cn, joining); },
                        .raw = [&] { raw.save(); },
                        .check = [&] { checkSaved(cn); }});
        // The fee history goes back as the other comparisons fill it.
        clearRun(cn);
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
        // SkipWithError() does not leave the function by itself; returning keeps the item count
        // from being set for a failed run.
        return;
    }
    // Counts students, not dues: 40 for the layer and 40 for the raw side, 80 an iteration.
    state.SetItemsProcessed(state.iterations() * Students * 2);
}

// The variable exists for its initializer, which registers the comparison while the program's
// statics are set up, so no other code has to name this benchmark.
const bool Registered = [] {
    registerComparison({"a bus joining of 40 students and ten months saved again, on five years of fee history",
                        "SaveBusJoining40Students", 1.5, 1.5},
                       10, saveBusJoining);
    return true;
}();

} // namespace

} // namespace tavrin::bench
