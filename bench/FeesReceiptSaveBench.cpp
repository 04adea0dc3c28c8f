// The fee counter's save: new receipts of twenty lines (four due months of five fee heads)
// through the receipt module, each in its own transaction (the books' locks, the receipt's id
// and number, its master and detail rows, a fee-history credit per line, a posting per fee
// head, the balance check and the audit row), beside the same statements run through the bare
// Qt driver; both read the student's dues again under the locks through the pending-dues module,
// as the save checks them against the lines. On the books of a school's year: the 3,000
// students' fee history, a year of receipts and a million voucher lines.

#include "BenchDatabase.h"
#include "BulkInsert.h"
#include "Comparisons.h"
#include "FeesHistoryFixture.h"
#include "Interleaved.h"

#include "companydb/CompanySchema.h"
#include "fees/FeeLinkRegistration.h"
#include "fees/FeesReceiptSave.h"
#include "fees/PendingDues.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "students/FeeLink.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"

#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cmath>

namespace tavrin::bench {

namespace {

using fees::FeesReceiptEntry;
using fees::FeesReceiptLine;

// Saves the same fifty fee receipts once through the fees module and once through prepared Qt
// queries, in the same database, and compares what each leaves behind. saveReceipts drives it: it
// makes sure the year's books are there, notes their upper marks, lists the receipts against the
// students' dues and hands four steps to the interleaved runner. What a run adds lies above those
// marks, which is how clearRun removes it and checkSaved finds it. The order matters: the marks
// are taken before a receipt is saved, and the dues are read from cleared books.
constexpr qint64 ReceiptKind = 24;
// Belongs to the identity by which listedEntries matches a line to a pending due, so a different
// value would leave the lines without an actual fee.
constexpr qint64 JoiningKind = 27;
// fillYear writes the same ledger as a literal 3 in its SQL; the two have to agree.
constexpr qint64 CashLedger = 3;
constexpr qint64 CostCentre = feeshistory::CostCentre;
constexpr int Receipts = 50;
constexpr int Months = 4;
// Three monthly heads and two yearly ones of the fee-history school; their income ledgers are
// 100 + the head.
constexpr qint64 Heads[] = {1, 21, 22, 31, 32};
// Has to equal the length of Heads, because lineOf indexes that array with l % HeadCount.
constexpr int HeadCount = 5;
constexpr int LinesPerReceipt = Months * HeadCount;
constexpr qint64 Class = 5;
constexpr qint64 Structure = 5;
constexpr qint64 Semester = 1;

// The year already in the books: a receipt a month for every student, five heads each, and
// the voucher lines of those receipts among a million lines in all.
constexpr int YearReceipts = feeshistory::Students * 12;
constexpr int LinesPerYearReceipt = HeadCount;
constexpr qint64 YearPostings = 500000;
// The year's MainIDs and TrIDs run from 2 to this: the posting benchmark knows its own year of
// lines by a top MainID of 500,000, and must never take this one for it.
constexpr qint64 YearTopMainId = YearPostings + 1;
// 36,000 receipts of five postings make 180,000, so 360,000 of the million voucher lines belong to
// receipts.
constexpr qint64 YearReceiptPostings = qint64(YearReceipts) * LinesPerYearReceipt;

// The same day as the due date of the April lines, the latest that a receipt carries.
const QDate VoucherDate(2025, 4, 10);
const QDate FeesDate(2025, 4, 10);
const QString Narration = u"Fees received at the counter"_qs;
const char *const MonthNames[Months] = {"January", "February", "March", "April"};

// Receipt r of a run is the fee of a student spread over the school.
int studentOf(int receipt)
{
    // For receipts 0 to 49 the product goes up to 49 * 61 = 2,989 and does not wrap, so the
    // students run 1, 62, 123 up to 2,990 with none repeated. More receipts or another step could
    // bring a student in twice, and his second receipt would then meet dues already changed by the
    // first.
    return 1 + (receipt * 61) % feeshistory::Students;
}

// Multiples of a quarter, so the totals are exact on both sides.
double amountOf(int receipt, int line)
{
    return double((receipt * 31 + line * 7) % 400 + 1) * 0.25;
}
// Every fourth line carries a discount, every fifth a fine paid.
double discountOf(int receipt, int line)
{
    return (receipt + line) % 4 == 0 ? 5.0 : 0.0;
}
// Over the twenty lines of a receipt this gives four fines beside five discounts, and exactly one
// line that has both, where receipt + line divides by 20.
double finePaidOf(int receipt, int line)
{
    return (receipt + line) % 5 == 0 ? 50.0 : 0.0;
}

FeesReceiptLine lineOf(int receipt, int l)
{
    const int month = l / HeadCount;
    const qint64 head = Heads[l % HeadCount];
    const int student = studentOf(receipt);
    FeesReceiptLine line;
    line.feesId = head;
    line.feesName = u"HEAD %1"_qs.arg(head);
    line.period = head < 31 ? u"Monthly"_qs : u"Yearly"_qs;
    line.dueDate = u"%1/2025"_qs.arg(QString::fromLatin1(MonthNames[month]));
    line.fees = amountOf(receipt, l);
    line.finePaid = finePaidOf(receipt, l);
    // The fine charged is set to the fine paid, so no line leaves part of a fine open.
    line.fine = line.finePaid;
    line.discount = discountOf(receipt, l);
    line.feesPayable = line.fees + line.finePaid;
    line.amount = line.feesPayable - line.discount;
    line.showInPrint = true;
    line.ledgerId = 100 + head;
    line.fsId = Structure;
    // Joining ids run year by year with one per student, and the fifth year starts after 4 *
    // 3,000: student 62 has joining 12,062. A wrong id here would match no pending due.
    line.fjId = qint64(4) * feeshistory::Students + student;
    line.ccId = CostCentre;
    line.feesDueDate = QDate(2025, 1 + month, 10);
    line.classId = Class;
    line.semesterId = Semester;
    line.feesDate = QDate(2025, 1 + month, 1);
    line.fjVchtypeId = JoiningKind;
    line.fineFsId = line.finePaid > 0 ? Structure : 0;
    // A first value only; listedEntries replaces it with what the books say the student owes.
    line.actualFee = line.fees;
    return line;
}

// The header repeats the student, class and semester that the lines carry. Payment mode, cheque,
// bank and notes keep the defaults of the entry type, and the raw save writes those same defaults.
FeesReceiptEntry entryOf(int receipt)
{
    const int student = studentOf(receipt);
    FeesReceiptEntry entry;
    entry.vchTypeId = ReceiptKind;
    entry.vchType = u"FEES %1"_qs.arg(ReceiptKind);
    entry.feesDate = FeesDate;
    entry.vchDate = VoucherDate;
    entry.studentId = student;
    entry.admissionNo = u"A%1"_qs.arg(student);
    entry.classId = Class;
    entry.className = u"CLASS %1"_qs.arg(Class);
    entry.division = u"A"_qs;
    entry.semesterId = Semester;
    entry.staffId = 1;
    entry.narration = Narration;
    entry.primaryCostCentres = QString::number(CostCentre);
    for (int l = 0; l < LinesPerReceipt; ++l)
        entry.lines.append(lineOf(receipt, l));
    return entry;
}

// Declared ahead because listedEntries rounds with it before its definition further down.
double rounded(double amount);

// Shared by the listing and the raw save, so both read the dues with the same student, dates and
// negative-balance setting.
QList<fees::mdlFees::PendingFeeLine> pendingOf(db::Connection &cn, const FeesReceiptEntry &entry)
{
    return fees::mdlFees::PendingFees(cn,
                                      {.students = fees::mdlFees::StudentScope::one(entry.studentId),
                                       .feesDate = entry.feesDate,
                                       .voucherDate = entry.vchDate,
                                       .costCentres = {},
                                       .avoidNegativeBalance = shell::globalSettings().AvoidNegativeBalance});
}

// The run's receipts as the counter lists them: each line's actual fee is what the student owed on
// its due when his dues were read (nothing for a due he does not owe), which the save finds again.
// Every receipt of a run is another student's, and each run starts from the same books.
QList<FeesReceiptEntry> listedEntries(db::Connection &cn)
{
    QList<FeesReceiptEntry> entries;
    for (int r = 0; r < Receipts; ++r) {
        FeesReceiptEntry entry = entryOf(r);
        const QList<fees::mdlFees::PendingFeeLine> pending = pendingOf(cn, entry);
        for (FeesReceiptLine &line : entry.lines) {
            // Cleared first, because lineOf has set it to the line's fees and the loop below adds
            // to it.
            line.actualFee = 0;
            // Several pending lines can carry one due's identity, so their net dues are added up.
            // The due month's name is compared without regard to case; head, due date, structure,
            // joining, joining type, class and semester have to be equal.
            for (const fees::mdlFees::PendingFeeLine &due : pending)
                if (due.feesId == line.feesId && due.dueDate.compare(line.dueDate, Qt::CaseInsensitive) == 0
                    && due.feesDueDate == line.feesDueDate && due.fsId == line.fsId && due.fjId == line.fjId
                    && due.fjVchtypeId == line.fjVchtypeId && due.classId == line.classId
                    && due.semesterId == line.semesterId)
                    line.actualFee = rounded(line.actualFee + due.netDue);
        }
        entries.append(entry);
    }
    return entries;
}

// Commits once per receipt, as the raw side does, so both pay for fifty commits. If a save throws,
// the receipts before it stay in the books until clearRun.
void saveThroughModule(db::Connection &cn, const QList<FeesReceiptEntry> &entries)
{
    for (const FeesReceiptEntry &entry : entries) {
        db::Transaction transaction(cn);
        fees::SaveFeesReceipt(transaction, entry);
        transaction.commit();
    }
}

// Call it straight after the failing statement, while the query still holds its error. The DbError
// ends up in saveReceipts, which skips the benchmark with its text.
[[noreturn]] void fail(const QSqlQuery &q)
{
    throw db::DbError(db::ErrorKind::Unknown, q.lastError().text());
}

// Values are bound by position, so the column order here and the value list in saveOne must change
// together; the same holds for the four inserts that follow.
const QString InsertMaster =
    u"INSERT INTO tblFeesReceipt (VchID, VchNO, FeesDate, VchDate, StudentID, TotDiscount, TotalAmount, Narration, "
    "ClassID, StaffID, UserName, Cancelled, CCIDs, VchtypeID, MOP, ChequeNo, BankName, ChequeStatus, Notes, "
    "ChequeDate, CollectedDate, CollectedBank, OtherLedgerID, SemesterID) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs;

const QString InsertDetail =
    u"INSERT INTO tblFeesReceiptDetails (VchID, FeesID, Period, DueDate, pFine, Discount, Amount, ShowInPrint, FSID, "
    "FeesJID, CCID, ConcessionAmt, Fees, FeesPayable, ConcessionPer, ConcessionID, FeesDueDate, FJClassID, FJSemID, "
    "FeesDate, FJVchtypeID, FinePaid, FineFSID, ActualFee) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs;

const QString InsertCredit =
    u"INSERT INTO tblFeesHistory (VchTypeID, RefNO, FSID, FJID, StudentID, CCID, ClassID, FeesID, Amountc, Amountd, "
    "VchDate, DueDate, FeesDate, Fine, FinePaid, Discount, Period, FeesDueDate, Division, ConcessionPer, "
    "ConcessionAmt, ConcessionID, VchNo, SemesterID, ConcessionPaid, FJVchtypeID, FineFSID) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs;

const QString InsertLine =
    u"INSERT INTO tblVoucher (MainID, TrID, TrType, VchTypeID, TrDate, DrLID, CrLID, Particulars, Narration, "
    "AmountD, AmountC, UserNarration, SortOrder, SalesManID, Optional, CCID, currencyID, Conversion, Reconciled, "
    "StudentID, ChequeNo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs;

const QString InsertAudit = u"INSERT INTO tbluserlog (SystemName, LoginName, DateOf, Action, TimeOF, "
                            "TypeofAction, OldData, NewData) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs;

// Rounds to hundredths with halves going away from zero: 2.125 becomes 212.5, then 213, then 2.13.
double rounded(double amount)
{
    return std::round(amount * 100) / 100;
}

// A null that still has the date type. RawSave::exec turns null texts into empty ones but lets
// this through, so the column gets NULL.
QVariant nullDate()
{
    return QVariant(QMetaType(QMetaType::QDate));
}

// The same work as the module's save, statement for statement, each prepared once.
struct RawSave
{
    // Prepares the statements once for all the receipts, so the tables must exist before this
    // runs. The control query is left unprepared, as it runs BEGIN and COMMIT as plain text.
    explicit RawSave(db::Connection &cn)
        : cn(cn)
        , postgres(cn.engine() == db::Engine::Postgres)
        , control(cn.database())
        , lock(cn.database())
        , nextVchId(cn.database())
        , nextVchNo(cn.database())
        , master(cn.database())
        , detail(cn.database())
        , credit(cn.database())
        , nextTr(cn.database())
        , nextMain(cn.database())
        , line(cn.database())
        , sums(cn.database())
        , audit(cn.database())
    {
        // Pairs each query with its text so that one loop prepares them all and one place reports
        // a failure.
        const struct
        {
            QSqlQuery *query;
            QString sql;
        } statements[] = {
            {&nextVchId, u"SELECT MAX(VchID) FROM tblFeesReceipt"_qs},
            {&nextVchNo, u"SELECT MAX(VchNO) FROM tblFeesReceipt WHERE VchtypeID = ?"_qs},
            {&master, InsertMaster},
            {&detail, InsertDetail},
            {&credit, InsertCredit},
            {&nextTr, u"SELECT MAX(TrID) FROM tblVoucher WHERE TrType = ?"_qs},
            {&nextMain, u"SELECT MAX(MainID) FROM tblVoucher"_qs},
            {&line, InsertLine},
            {&sums, u"SELECT SUM(AmountD), SUM(AmountC) FROM tblVoucher WHERE VchTypeID = ? AND Particulars = ?"_qs},
            {&audit, InsertAudit},
        };
        control.setForwardOnly(true);
        lock.setForwardOnly(true);
        // Prepared on PostgreSQL alone, as SQLite has no such function. The lock belongs to the
        // transaction and goes at its commit or rollback, which is why nothing here releases it.
        if (postgres && !lock.prepare(u"SELECT pg_advisory_xact_lock(hashtext(CAST(? AS TEXT)))"_qs))
            fail(lock);
        for (const auto &statement : statements) {
            statement.query->setForwardOnly(true);
            if (!statement.query->prepare(statement.sql))
                fail(*statement.query);
        }
    }

    // Binds by position from 0, so the list must hold one value for each placeholder, in the order
    // of the statement.
    void exec(QSqlQuery &q, const QVariantList &values)
    {
        // An empty text is written as an empty text, as the layer writes it, never as NULL.
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &value = values[i];
            // A default-made QString counts as null, while an empty literal does not; post passes
            // the first kind for the cheque number.
            const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
            q.bindValue(i, nullText ? QVariant(u""_qs) : value);
        }
        if (!q.exec())
            fail(q);
    }

    // Takes the highest value in use plus one, or 1 where no row matches and MAX gives NULL. Two
    // sessions doing this at once would get the same number, so it has to run under the locks that
    // saveOne takes.
    qint64 next(QSqlQuery &q, const QVariantList &values = {})
    {
        exec(q, values);
        if (!q.next())
            fail(q);
        const QVariant max = q.value(0);
        // The value is copied out before this, since the query has no current row afterwards.
        // Finishing also ends the read, so it does not stay open into the commit.
        q.finish();
        return max.isNull() ? 1 : max.toLongLong() + 1;
    }

    // As db::Transaction::lock takes them: advisory locks on PostgreSQL, nothing on SQLite,
    // whose BEGIN IMMEDIATE already holds the database.
    void takeLock(const char *name)
    {
        if (!postgres)
            return;
        exec(lock, {QString::fromLatin1(name)});
        lock.finish();
    }

    // Writes one posting as two rows with the same MainID and TrID and the ledgers swapped. For
    // head 1 of receipt 0 the lines come to 45.25 + 59.00 + 67.75 + 76.50 = 248.50: the first row
    // has ledger 3 against 101 with 248.50 in AmountD, the second 101 against 3 with it in
    // AmountC.
    void post(qint64 receiptId, const QString &number, const FeesReceiptEntry &entry, const FeesReceiptLine &first,
              double amount)
    {
        const qint64 trId = next(nextTr, {u""_qs});
        // On top of the year this starts at 500,002, above the mark by which clearRun deletes.
        const qint64 mainId = next(nextMain);
        for (int side = 0; side < 2; ++side)
            exec(line,
                 {mainId,
                  trId,
                  u""_qs,
                  entry.vchTypeId,
                  entry.vchDate,
                  side == 0 ? CashLedger : first.ledgerId,
                  side == 0 ? first.ledgerId : CashLedger,
                  QString::number(receiptId),
                  number,
                  side == 0 ? amount : 0.0,
                  side == 0 ? 0.0 : amount,
                  entry.narration,
                  0,
                  entry.staffId,
                  0,
                  first.ccId,
                  1,
                  1.0,
                  side,
                  0,
                  QString()});
    }

    void saveOne(const FeesReceiptEntry &entry)
    {
        // On SQLite, IMMEDIATE takes the write lock at once, so no other writer can come between
        // reading a highest number and inserting the next. PostgreSQL needs the advisory locks
        // below for that.
        if (!control.exec(postgres ? u"BEGIN"_qs : u"BEGIN IMMEDIATE"_qs))
            fail(control);
        // Advisory locks bind only those who take them under the same names, and two sessions
        // taking them in opposite orders could deadlock, so keep both the names and the order.
        takeLock("tblvoucher");
        takeLock("tblbillwise");
        // The result is dropped: the read is here for its cost, since the module's save reads the
        // dues again at this point too.
        pendingOf(cn, entry);
        takeLock("tblfeesreceipt");
        // The id is counted over all receipts and the number within the voucher type. Both stand
        // at 36,000 after the year, so a run starts at 36,001 with each.
        const qint64 vchId = next(nextVchId);
        const qint64 vchNo = next(nextVchNo, {entry.vchTypeId});
        const QString number = QString::number(vchNo);
        // Added up unrounded and rounded when bound, so the rounding of single lines does not pile
        // up in the header.
        double total = 0;
        double discount = 0;
        for (const FeesReceiptLine &l : entry.lines) {
            total += l.amount;
            discount += l.discount;
        }
        exec(master,
             {vchId,
              vchNo,
              entry.feesDate,
              entry.vchDate,
              entry.studentId,
              rounded(discount),
              rounded(total),
              entry.narration,
              entry.classId,
              entry.staffId,
              shell::globalSettings().UserName,
              0,
              entry.primaryCostCentres,
              entry.vchTypeId,
              entry.mop,
              entry.chequeNo,
              entry.bankName,
              entry.chequeStatus,
              entry.notes,
              nullDate(),
              nullDate(),
              0,
              0,
              entry.semesterId});
        for (const FeesReceiptLine &l : entry.lines) {
            exec(detail,
                 {vchId,
                  l.feesId,
                  l.period,
                  l.dueDate,
                  rounded(l.fine),
                  rounded(l.discount),
                  rounded(l.amount),
                  l.showInPrint ? 1 : 0,
                  l.fsId,
                  l.fjId,
                  l.ccId,
                  rounded(l.concession),
                  rounded(l.fees),
                  rounded(l.feesPayable),
                  l.concessionPer,
                  l.concessionId,
                  l.feesDueDate,
                  l.classId,
                  l.semesterId,
                  l.feesDate,
                  l.fjVchtypeId,
                  rounded(l.finePaid),
                  l.fineFsId,
                  rounded(l.actualFee)});
            exec(credit,
                 {entry.vchTypeId,
                  vchId,
                  l.fsId,
                  l.fjId,
                  entry.studentId,
                  l.ccId,
                  l.classId,
                  l.feesId,
                  rounded(l.amount + l.discount - l.finePaid),
                  0.0,
                  entry.vchDate,
                  l.dueDate,
                  l.feesDate,
                  rounded(l.fine),
                  rounded(l.finePaid),
                  rounded(l.discount),
                  l.period,
                  l.feesDueDate,
                  entry.division,
                  l.concessionPer,
                  rounded(l.concession),
                  l.concessionId,
                  vchNo,
                  l.semesterId,
                  rounded(l.concession),
                  l.fjVchtypeId,
                  l.fineFsId});
        }
        // One posting per fee head, of the sum of its lines, on the ledger and cost centre of
        // its first line.
        QList<qint64> posted;
        for (int i = 0; i < entry.lines.size(); ++i) {
            const FeesReceiptLine &first = entry.lines[i];
            if (posted.contains(first.feesId))
                continue;
            posted.append(first.feesId);
            double sum = 0;
            for (int j = i; j < entry.lines.size(); ++j)
                if (entry.lines[j].feesId == first.feesId)
                    sum += entry.lines[j].amount;
            post(vchId, number, entry, first, rounded(sum));
        }
        // Reads the receipt's own lines back inside the transaction. Particulars holds the receipt
        // id as text, and other vouchers can hold the same number there, so the voucher type is
        // needed as well.
        exec(sums, {entry.vchTypeId, QString::number(vchId)});
        if (!sums.next())
            fail(sums);
        // Compared in whole hundredths, so the small errors of adding doubles do not count as a
        // difference.
        const bool balanced = std::round(sums.value(0).toDouble() * 100) == std::round(sums.value(1).toDouble() * 100);
        sums.finish();
        if (!balanced)
            throw db::DbError(db::ErrorKind::Unknown, u"an unbalanced receipt"_qs);
        const QString tail = u" Of VchtypeID %1 and Vchtype %2"_qs.arg(entry.vchTypeId).arg(entry.vchType);
        // Read once, so that the date and the time in the audit row belong to the same moment.
        const QDateTime moment = sys::now();
        // The texts go into the pattern in one call, which fills all the places in a single pass;
        // a narration containing something like %7 is left as it is.
        exec(audit,
             {shell::globalSettings().ComputerName, shell::globalSettings().UserName, moment.date(),
              u"Created VchNo "_qs + number + tail, moment.toString(u"hh:mm:ss"_qs), u"New"_qs, QString(),
              u"VchNo %1 VchDate %2 FeesDate %3 AdmissionNo %4 Class %5 Narration %6 Discount %7 BillAmount %8"_qs.arg(
                  number, entry.vchDate.toString(u"dd-MMM-yyyy"_qs), entry.feesDate.toString(u"dd-MMM-yyyy"_qs),
                  entry.admissionNo, entry.className, entry.narration, QString::number(discount),
                  QString::number(total))});
        if (!control.exec(u"COMMIT"_qs))
            fail(control);
    }

    // An exception from saveOne leaves the transaction open, and the next BEGIN on this connection
    // would fail. The rollback closes it; its own result is not looked at, and the first error
    // goes on to the caller.
    void saveAll(const QList<FeesReceiptEntry> &entries)
    {
        try {
            for (const FeesReceiptEntry &entry : entries)
                saveOne(entry);
        } catch (const db::DbError &) {
            QSqlQuery(cn.database()).exec(u"ROLLBACK"_qs);
            throw;
        }
    }

    // Held by reference, so the connection has to outlive this object and its queries.
    db::Connection &cn;
    bool postgres;
    QSqlQuery control, lock, nextVchId, nextVchNo, master, detail, credit, nextTr, nextMain, line, sums, audit;
};

// --- the school's year in the books ---

const db::TableDef &companyTable(const char *name)
{
    const db::TableDef *table = companydb::findCompanyTable(QString::fromLatin1(name));
    if (!table)
        throw db::DbError(db::ErrorKind::MissingTable, u"the company schema has no %1"_qs.arg(name));
    return *table;
}

// Shared by the check, the filling and the indexing, so a table added here also needs rows in
// fillYear and a count in yearIsThere.
const char *const YearTables[] = {"tblFeesReceipt", "tblFeesReceiptDetails", "tblVoucher"};

// A numbers table the server multiplies out, so a million rows are a few statements.
QString numbersUpTo(BenchDatabase &database, qint64 count)
{
    // The numbers start at 0, so the last is count - 1: a count of 5 gives 0 to 4. The result is a
    // FROM item with one column, n.
    const QString last = QString::number(count - 1);
    return database.onPostgres()
        ? u"(SELECT x AS n FROM generate_series(0, %1) AS g(x)) AS numbers"_qs.arg(last)
        : u"(WITH RECURSIVE g(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM g WHERE x < %1) SELECT x AS n FROM g) AS numbers"_qs
              .arg(last);
}

// The argument is the text of an SQL expression, pasted into the statement and not bound. The
// brackets in the SQLite form are needed because || binds tighter than the arithmetic: without
// them (n / 3000) * 30 would be joined to the text first. A value of 30 gives 1 July 2024.
QString dayOfYear(BenchDatabase &database, const QString &days)
{
    return database.onPostgres() ? u"DATE '2024-06-01' + CAST(%1 AS INTEGER)"_qs.arg(days)
                                 : u"date('2024-06-01', '+' || (%1) || ' days')"_qs.arg(days);
}

// Existing tables are not enough, since other benchmarks fill them too. The year is known by
// 36,000 receipts, 180,000 detail rows, 1,000,000 voucher lines with a top MainID of 500,001, and
// 360,000 lines of the receipt type; any other figure has the tables made again.
bool yearIsThere(db::Connection &cn)
{
    for (const char *name : YearTables)
        if (!cn.hasTable(QString::fromLatin1(name)))
            return false;
    return cn.scalar(u"SELECT COUNT(*) FROM tblFeesReceipt"_qs).toLongLong() == YearReceipts
        && cn.scalar(u"SELECT COUNT(*) FROM tblFeesReceiptDetails"_qs).toLongLong()
        == qint64(YearReceipts) * LinesPerYearReceipt
        && cn.scalar(u"SELECT COUNT(*) FROM tblVoucher"_qs).toLongLong() == 2 * YearPostings
        && cn.scalar(u"SELECT MAX(MainID) FROM tblVoucher"_qs).toLongLong() == YearTopMainId
        && cn.scalar(u"SELECT COUNT(*) FROM tblVoucher WHERE VchTypeID = ?"_qs, {ReceiptKind}).toLongLong()
        == 2 * YearReceiptPostings;
}

// Receipt n (from 0) of the year is student n % 3000's of month n / 3000; its postings are
// the first of the year's, the rest other vouchers of the books.
void fillYear(BenchDatabase &database)
{
    db::Connection &cn = database.connection();
    for (const char *name : YearTables) {
        // A copy of the definition without its indexes, so the bulk inserts need not maintain
        // them; they are added from the full definition after the commit.
        db::TableDef bare = companyTable(name);
        bare.indexes.clear();
        database.recreate(bare);
    }
    const QString students = QString::number(feeshistory::Students);
    {
        db::Transaction transaction(cn);
        // Row n = 3001 becomes receipt 3,002 of student 2, dated 30 days into the year. Both
        // engines divide whole numbers without a remainder, and the month and student depend on
        // that.
        cn.execute(
            u"INSERT INTO tblFeesReceipt (VchID, VchNO, FeesDate, VchDate, StudentID, TotDiscount, "
            "TotalAmount, Narration, ClassID, StaffID, UserName, Cancelled, CCIDs, VchtypeID, MOP, ChequeNo, "
            "BankName, ChequeStatus, Notes, CollectedBank, OtherLedgerID, SemesterID) "
            "SELECT n + 1, n + 1, %1, %1, n % %2 + 1, 0, 1000, 'Fees', ?, 1, 'ADMIN', 0, '1', ?, 'CASH', '', '', "
            "'', '', 0, 0, ? FROM %3"_qs.arg(dayOfYear(database, u"(n / %1) * 30"_qs.arg(students)), students,
                                             numbersUpTo(database, YearReceipts)),
            {Class, ReceiptKind, Semester});
        // Row n belongs to receipt n / 5 + 1. Row 8 is in receipt 2 with head 30 + 3 = 33, and its
        // joining, 8 / 5 % 3000 + 1 = 2, is the student's id. Five rows of 200 make the 1,000
        // written as the receipt's total.
        cn.execute(u"INSERT INTO tblFeesReceiptDetails (VchID, FeesID, Period, DueDate, pFine, Discount, Amount, "
                   "ShowInPrint, FSID, FeesJID, CCID, ConcessionAmt, Fees, FeesPayable, ConcessionPer, ConcessionID, "
                   "FJClassID, FJSemID, FJVchtypeID, FinePaid, FineFSID, ActualFee) "
                   "SELECT n / %1 + 1, CASE n % %1 WHEN 0 THEN 1 WHEN 1 THEN 21 WHEN 2 THEN 22 ELSE 30 + n % %1 END, "
                   "'Monthly', 'June/2024', 0, 0, 200, 1, ?, n / %1 % %2 + 1, ?, 0, 200, 200, 0, 0, ?, ?, ?, 0, 0, 200 "
                   "FROM %3"_qs.arg(QString::number(LinesPerYearReceipt), students,
                                    numbersUpTo(database, qint64(YearReceipts) * LinesPerYearReceipt)),
                   {Structure, CostCentre, Class, Semester, JoiningKind});
        // Both rows of every posting: a fee receipt's credit its head's income ledger against
        // cash, the other vouchers pass between other ledgers.
        const QString receiptPosting = u"p < %1"_qs.arg(YearReceiptPostings);
        const QString own = u"CASE WHEN %1 THEN 3 ELSE 200 + p % 50 END"_qs.arg(receiptPosting);
        const QString contra = u"CASE WHEN %1 THEN 100 + p % 5 ELSE 300 + p % 20 END"_qs.arg(receiptPosting);
        // Each posting p is doubled by s. For p = 7 and s = 1 the row has MainID 9, Particulars 2,
        // ledgers 102 and 3, and 200 in AmountC. MainIDs thus run from 2 to 500,001. Vouchers that
        // are not receipts take types 7 to 10, so their Particulars are not mixed up with a
        // receipt's id in the balance check.
        cn.execute(
            u"INSERT INTO tblVoucher (MainID, TrID, TrType, VchTypeID, TrDate, DrLID, CrLID, Particulars, Narration, "
            "AmountD, AmountC, UserNarration, SortOrder, SalesManID, Optional, CCID, currencyID, Conversion, "
            "Reconciled, StudentID, ChequeNo) "
            "SELECT p + 2, p + 2, '', CASE WHEN %1 THEN %2 ELSE 7 + p % 4 END, %3, "
            "CASE WHEN s = 0 THEN %4 ELSE %5 END, CASE WHEN s = 0 THEN %5 ELSE %4 END, "
            "CAST(CASE WHEN %1 THEN p / %6 + 1 ELSE p END AS TEXT), 'R', CASE WHEN s = 0 THEN 200 ELSE 0 END, "
            "CASE WHEN s = 0 THEN 0 ELSE 200 END, '', 0, 1, 0, 1, 1, 1, s, 0, '' "
            "FROM (SELECT n / 2 AS p, n % 2 AS s FROM %7) AS lines"_qs.arg(
                receiptPosting, QString::number(ReceiptKind), dayOfYear(database, u"p % 365"_qs), own, contra,
                QString::number(LinesPerYearReceipt), numbersUpTo(database, 2 * YearPostings)));
        transaction.commit();
    }
    for (const char *name : YearTables) {
        const db::TableDef &table = companyTable(name);
        for (const db::IndexDef &index : table.indexes)
            db::createIndexIfMissing(cn, table.name, index);
        // Has to follow the commit, as PostgreSQL does not run VACUUM inside a transaction block.
        cn.execute((database.onPostgres() ? u"VACUUM ANALYZE "_qs : u"ANALYZE "_qs) + table.name);
    }
}

// What a run leaves above the year; removed before the next.
struct Marks
{
    // The highest ID in the fee history, while the audit mark is a count of rows.
    qint64 history = 0;
    qint64 audit = 0;
};

// Take the marks while the books hold the year alone; rows saved before this call would count as
// part of it and stay for good. On an empty table MAX gives NULL, which reads as 0.
Marks marksOf(db::Connection &cn)
{
    return {cn.scalar(u"SELECT MAX(ID) FROM tblFeesHistory"_qs).toLongLong(),
            cn.scalar(u"SELECT COUNT(*) FROM tbluserlog"_qs).toLongLong()};
}

// Since new ids come from the highest in use plus one, clearing lets each run save under the same
// ones: receipts 36,001 to 36,050 and postings 500,002 to 500,251. The audit log is emptied whole,
// not cut back to its mark, so that mark has to be 0.
void clearRun(db::Connection &cn, const Marks &marks)
{
    db::Transaction transaction(cn);
    cn.execute(u"DELETE FROM tblFeesReceiptDetails WHERE VchID > ?"_qs, {YearReceipts});
    cn.execute(u"DELETE FROM tblFeesReceipt WHERE VchID > ?"_qs, {YearReceipts});
    cn.execute(u"DELETE FROM tblFeesHistory WHERE ID > ?"_qs, {marks.history});
    cn.execute(u"DELETE FROM tblVoucher WHERE MainID > ?"_qs, {YearTopMainId});
    cn.execute(u"DELETE FROM tbluserlog"_qs);
    transaction.commit();
}

void ensureYear(BenchDatabase &database)
{
    db::Connection &cn = database.connection();
    // Comes first because the marks and the listing of dues both read the fee history, which
    // fillYear does not write.
    ensureFeesHistory(database);
    if (!cn.hasTable(u"tbluserlog"_qs))
        database.recreate(companyTable("tbluserlog"));
    if (!yearIsThere(cn))
        fillYear(database);
}

// Works out the expected sums from lineOf again, not from the entries that were saved, and applies
// to either side's run alike.
void checkSaved(db::Connection &cn, const Marks &marks)
{
    double total = 0;
    double credited = 0;
    for (int r = 0; r < Receipts; ++r)
        for (int l = 0; l < LinesPerReceipt; ++l) {
            const FeesReceiptLine line = lineOf(r, l);
            total += line.amount;
            credited += line.amount + line.discount - line.finePaid;
        }
    // Fifty distinct numbers with a lowest of 36,001 and a highest of 36,050 leave no room for a
    // gap or a repeat.
    const db::Recordset receipts = cn.query(
        u"SELECT COUNT(*) AS N, COUNT(DISTINCT VchNO) AS Numbers, MIN(VchNO) AS Low, MAX(VchNO) AS Top, "
        "SUM(TotalAmount) AS Total FROM tblFeesReceipt WHERE VchID > ?"_qs,
        {YearReceipts});
    const db::Recordset details = cn.query(
        u"SELECT COUNT(*) AS N, SUM(Amount) AS Total FROM tblFeesReceiptDetails WHERE VchID > ?"_qs, {YearReceipts});
    const db::Recordset credits = cn.query(
        u"SELECT COUNT(*) AS N, SUM(Amountc) AS Total FROM tblFeesHistory WHERE ID > ?"_qs, {marks.history});
    const db::Recordset lines = cn.query(u"SELECT COUNT(*) AS N, COUNT(DISTINCT MainID) AS Postings, "
                                         "SUM(AmountD) AS D, SUM(AmountC) AS C FROM tblVoucher WHERE MainID > ?"_qs,
                                         {YearTopMainId});
    const qint64 audits = cn.scalar(u"SELECT COUNT(*) FROM tbluserlog"_qs).toLongLong() - marks.audit;
    // 50 receipts of five heads give 250 postings, so 500 voucher lines, beside 1,000 detail rows
    // and as many credits.
    const qint64 postings = qint64(Receipts) * HeadCount;
    // Sums are compared exactly. That holds as long as the amounts are quarters, which rounding to
    // hundredths leaves unchanged.
    if (receipts.integer(u"N"_qs) != Receipts || receipts.integer(u"Numbers"_qs) != Receipts
        || receipts.integer(u"Low"_qs) != YearReceipts + 1 || receipts.integer(u"Top"_qs) != YearReceipts + Receipts
        || receipts.number(u"Total"_qs) != total || details.integer(u"N"_qs) != Receipts * LinesPerReceipt
        || details.number(u"Total"_qs) != total || credits.integer(u"N"_qs) != Receipts * LinesPerReceipt
        || credits.number(u"Total"_qs) != credited || lines.integer(u"N"_qs) != 2 * postings
        || lines.integer(u"Postings"_qs) != postings || lines.number(u"D"_qs) != total || lines.number(u"C"_qs) != total
        || audits != Receipts)
        throw db::DbError(db::ErrorKind::Unknown, u"the receipts are not the ones saved"_qs);
}

void saveReceipts(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    shell::GlobalSettings &settings = shell::globalSettings();
    // Set before a save, since the user and computer names go into the receipt and audit rows.
    settings.AmountFormat = u"#0.00"_qs;
    settings.ComputerName = u"BENCH"_qs;
    settings.UserName = u"ADMIN"_qs;
    try {
        // Registers the link when neither hook is set, so a later run in the same process leaves
        // the one already there in place.
        if (!students::FeeLink::hasPostFeesHistory() && !students::FeeLink::hasPendingDues())
            fees::registerFeeLink();
        ensureYear(database);
        // Emptied before the marks are taken, which makes the audit mark 0 as clearRun needs it.
        cn.execute(u"DELETE FROM tbluserlog"_qs);
        const Marks marks = marksOf(cn);
        // Has to come after ensureYear, because preparing the statements needs the tables.
        RawSave raw(cn);
        clearRun(cn, marks);
        // Read once from the cleared books and used by both sides. Each run starts from that same
        // state, so the actual fees listed here are the ones the save finds again.
        const QList<FeesReceiptEntry> entries = listedEntries(cn);
        runInterleaved(state,
                       {.prepare = [&] { clearRun(cn, marks); },
                        .layer = [&] { saveThroughModule(cn, entries); },
                        .raw = [&] { raw.saveAll(entries); },
                        .check = [&] { checkSaved(cn, marks); }});
        // Takes out the last run, so yearIsThere knows the books the next time and the year need
        // not be filled again.
        clearRun(cn, marks);
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
        return;
    } catch (const fees::FeesReceiptRefused &refused) {
        state.SkipWithError(qPrintable(refused.text()));
        return;
    }
    // Fifty receipts for each of the two sides.
    state.SetItemsProcessed(state.iterations() * Receipts * 2);
}

// The registration runs while static objects are initialised, before main, so the comparison is
// known without a call from elsewhere.
const bool Registered = [] {
    registerComparison({"new 20-line fee receipts of five heads through the save module, a school's year of books",
                        "SaveFeesReceipt20Lines", 1.5, 1.5},
                       4, saveReceipts);
    return true;
}();

} // namespace

} // namespace tavrin::bench
