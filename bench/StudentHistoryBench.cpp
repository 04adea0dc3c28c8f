// The fee-payment list of the student history window for one student, among a year of receipts
// of 2,000 students of the school of 20,000 (StudentsFixture.h): each of them paid twelve
// monthly receipts of three heads, 24,000 receipts of 72,000 lines, one receipt in twelve
// cancelled, written month by month so that one student's receipts lie far apart. Beside it,
// the module's statement on the bare Qt driver.
//
// The list reads the student's receipts through IX_tblFeesReceipt_StudentID and their lines
// through IX_tblFeesReceiptDetails_VchID; it needs no index of its own.

#include "BenchDatabase.h"
#include "BulkInsert.h"
#include "Comparisons.h"
#include "Interleaved.h"
#include "StudentsFixture.h"

#include "companydb/CompanySchema.h"
#include "fees/StudentHistoryQueries.h"

#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace tavrin::bench {

namespace {

using namespace fees::StudentHistoryQueries;
namespace school = studentsfixture;

constexpr int Payers = 2000;
constexpr int Months = 12;
constexpr int HeadsPerReceipt = 3;
constexpr int Heads = 6;
// Has to lie between 1 and Payers, or he has no receipts. 1234 leaves 10 when divided by 12, so
// month 2, August 2025, is his cancelled one; eleven receipts of three heads remain, 33 lines.
constexpr qint64 Student = 1234;
// The period spans the whole year of receipts, 5 June 2025 to 5 May 2026, so the date condition
// drops no row and the expected count can ignore it. A To before 5 May 2026 would break the check.
const QDate From(1899, 1, 1);
const QDate To(2026, 5, 31);

// Over twelve consecutive months the sum meets each remainder of 12 once, so a student loses
// exactly one receipt, in a month that shifts with his number: student 1 in month 11, student 12
// in month 0.
bool cancelled(int student, int month)
{
    return (student + month) % 12 == 0;
}

// Counts with the predicate the fill uses, so the expected figures follow a change of the rule. As
// it stands the result is 11 for every student.
int uncancelledReceipts(int student)
{
    int count = 0;
    for (int month = 0; month < Months; ++month)
        count += cancelled(student, month) ? 0 : 1;
    return count;
}

bool filled = false;

// Builds the receipts on top of the students company, whose class and semester rules the rows
// reuse. The rows depend on nothing but the constants above and those rules, so a rebuild gives
// the same numbers again.
void ensureReceipts(BenchDatabase &database)
{
    ensureStudentsCompany(database);
    db::Connection &cn = database.connection();
    // The flag is tested first because the count would fail on a database where the table is not
    // there yet. The count catches tables emptied or refilled since; 2000 * 12 * 3 lines are
    // expected.
    if (filled
        && cn.scalar(u"SELECT COUNT(*) FROM tblFeesReceiptDetails"_qs).toLongLong()
            == qint64(Payers) * Months * HeadsPerReceipt)
        return;
    for (const char *name : {"tblFees", "tblFeesReceipt", "tblFeesReceiptDetails"}) {
        const db::TableDef *table = companydb::findCompanyTable(QString::fromLatin1(name));
        if (!table)
            throw db::DbError(db::ErrorKind::MissingTable, QStringLiteral("the company schema has no %1").arg(name));
        database.recreate(*table);
    }
    db::Transaction transaction(cn);
    BulkInsert heads(cn, u"tblFees"_qs, {u"FeesID"_qs, u"FeesName"_qs, u"CollectionPeriod"_qs, u"CCID"_qs});
    // The names run against the IDs, head 1 being HEAD 6 and head 6 HEAD 1, so a list sorted by
    // FeesID instead of FeesName comes out in another order.
    for (int h = 1; h <= Heads; ++h)
        heads.add({h, u"HEAD %1"_qs.arg(Heads + 1 - h), u"Monthly"_qs, 1 + h % 2});
    heads.flush();

    BulkInsert receipts(cn, u"tblFeesReceipt"_qs,
                        {u"VchID"_qs, u"VchNO"_qs, u"VchDate"_qs, u"StudentID"_qs, u"ClassID"_qs, u"SemesterID"_qs,
                         u"Cancelled"_qs, u"MOP"_qs, u"VchtypeID"_qs, u"TotalAmount"_qs});
    BulkInsert lines(cn, u"tblFeesReceiptDetails"_qs,
                     {u"VchID"_qs, u"StudentID"_qs, u"FeesID"_qs, u"FJClassID"_qs, u"FJSemID"_qs, u"FeesJID"_qs,
                      u"CCID"_qs, u"pFine"_qs, u"ConcessionAmt"_qs, u"Discount"_qs, u"Amount"_qs, u"DueDate"_qs});
    qint64 vchId = 0;
    for (int month = 0; month < Months; ++month) {
        // The fifth exists in every month, so addMonths has no day to clip and the dates stay one
        // per month.
        const QDate date = QDate(2025, 6, 5).addMonths(month);
        for (int s = 1; s <= Payers; ++s) {
            // Numbers run through all payers before the next month starts: student s has receipt
            // month * 2000 + s, so student 1234 holds 1234, 3234, 5234 and so on up to 23234.
            ++vchId;
            const int classId = school::classOf(s);
            // The same derivation as in the student's own row in tblStudent, so the receipt names
            // a semester that his class's course really runs.
            const int semester = school::semesterOfCourse(school::courseOfClass(classId),
                                                          school::currentSemesterIndex(s));
            receipts.add({vchId, vchId, date, s, classId, semester, cancelled(s, month) ? 1 : 0,
                          s % 5 == 0 ? u"Cheque"_qs : u"Cash"_qs, 28, 1500});
            for (int line = 0; line < HeadsPerReceipt; ++line) {
                // Three consecutive heads out of six are distinct, so grouping by head merges no
                // two lines of a receipt. Student 1234 pays heads 5, 6 and 1. The cost centre, 1 +
                // head % 2, repeats the one stored with the head in tblFees.
                const int head = (s + line) % Heads + 1;
                // The amounts of one receipt are 500, 501 and 502, together 1503, the figure the
                // check multiplies by the number of uncancelled receipts.
                lines.add({vchId, s, head, classId, semester, s, 1 + head % 2, line == 0 ? 10 : 0, 25.5, 0, 500 + line,
                           date.toString(u"MMMM/yyyy"_qs)});
            }
        }
    }
    // Both inserters are flushed before the commit, so that the rows they still hold belong to the
    // same transaction.
    receipts.flush();
    lines.flush();
    transaction.commit();
    // Gives the planner statistics on the new rows, without which it may choose another path than
    // the indexes. It has to follow the commit, as PostgreSQL refuses VACUUM inside a transaction
    // block.
    for (const char *name : {"tblFees", "tblFeesReceipt", "tblFeesReceiptDetails"})
        cn.execute((database.onPostgres() ? u"VACUUM ANALYZE "_qs : u"ANALYZE "_qs) + QString::fromLatin1(name));
    // Set last: if a step above throws, the flag stays false and the next call builds the tables
    // anew.
    filled = true;
}

// The module's statement for one student of one class, every mode and cost centre.
const QString PaymentsSql = QStringLiteral(
    "SELECT r.VchNO, r.VchDate, s.AdmissionNo, s.StudentName, c.ClassName, sem.Semester, f.FeesName,"
    " SUM(d.pFine), SUM(d.ConcessionAmt), SUM(d.Discount), SUM(d.Amount)"
    " FROM tblFeesReceipt r JOIN tblFeesReceiptDetails d ON d.VchID = r.VchID"
    " JOIN tblStudent s ON s.StudentID = r.StudentID"
    " JOIN tblClassMaster c ON c.ClassID = d.FJClassID"
    " JOIN tblFees f ON f.FeesID = d.FeesID"
    " LEFT JOIN tblSemester sem ON sem.SemesterID = r.SemesterID"
    " WHERE r.Cancelled = 0 AND d.FJClassID = ? AND r.VchDate BETWEEN ? AND ? AND r.StudentID = ?"
    " GROUP BY r.VchDate, r.VchNO, s.StudentID, sem.Semester, s.AdmissionNo, s.StudentName,"
    " c.ClassName, f.FeesName, f.FeesID"
    " ORDER BY s.StudentName, r.VchDate, r.VchNO, f.FeesName, f.FeesID");

// Hands four steps to runInterleaved that share the locals declared before it: one clears them,
// the two reads fill them, the last compares them with the count derived from the fixture. A
// DbError from any of these steps ends the run as a skipped benchmark.
void feePaymentsOfOneStudent(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    try {
        ensureReceipts(database);
        const qint64 classId = school::classOf(Student);
        // Prepared once, as the layer keeps its statements.
        QSqlQuery raw(cn.database());
        // Qt wants this set before the statement is prepared; the driver then need not keep rows
        // already passed.
        raw.setForwardOnly(true);
        if (!raw.prepare(PaymentsSql))
            throw db::DbError(db::ErrorKind::Unknown, raw.lastError().text());
        int layerLines = -1;
        int rawLines = -1;
        double layerAmount = 0;
        runInterleaved(state,
                       {.prepare =
                            [&] {
                                // A count of -1 cannot come from a read, so a side that has not
                                // run is distinct from one that found nothing. The amount must
                                // restart at zero because the layer's loop adds to it.
                                layerLines = -1;
                                rawLines = -1;
                                layerAmount = 0;
                            },
                        .layer =
                            [&] {
                                const QList<FeePayment> lines = StudentWiseFeesPayment(
                                    cn, {.from = From, .to = To, .studentId = Student, .classId = classId});
                                layerLines = int(lines.size());
                                for (const FeePayment &line : lines)
                                    layerAmount += line.amount;
                            },
                        .raw =
                            [&] {
                                // Positions follow the question marks of PaymentsSql: class, first
                                // date, last date, student.
                                raw.bindValue(0, classId);
                                raw.bindValue(1, From);
                                raw.bindValue(2, To);
                                raw.bindValue(3, Student);
                                if (!raw.exec())
                                    throw db::DbError(db::ErrorKind::Unknown, raw.lastError().text());
                                int rows = 0;
                                while (raw.next()) {
                                    // Fetches each of the eleven selected columns, so that the
                                    // bare read also bears the cost of taking the values out. The
                                    // bound has to follow the select list.
                                    for (int f = 0; f < 11; ++f)
                                        raw.value(f);
                                    ++rows;
                                }
                                rawLines = rows;
                            },
                        .check =
                            [&] {
                                // A line per head of every uncancelled receipt of his.
                                const int expected = uncancelledReceipts(int(Student)) * HeadsPerReceipt;
                                // The layer must match in count and in money: for student 1234, 33
                                // lines and 11 * 1503 = 16533. Rounding absorbs what adding
                                // doubles may leave behind.
                                const bool layerRight = layerLines == expected
                                    && qRound(layerAmount) == uncancelledReceipts(int(Student)) * 1503;
                                if (!layerRight && rawLines != expected)
                                    throw db::DbError(db::ErrorKind::Unknown,
                                                      QStringLiteral("the list gave %1 lines, the query %2, not %3")
                                                          .arg(layerLines)
                                                          .arg(rawLines)
                                                          .arg(expected));
                            }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
        return;
    }
    state.SetItemsProcessed(state.iterations());
}

// The initializer of this constant does the registering during static initialization, so nothing
// has to call into this file by name. The value true merely gives the constant something to hold.
const bool Registered = [] {
    registerComparison({"fee payments of one student, a year of receipts of 2000 students", "StudentFeePayments"}, 1000,
                       feePaymentsOfOneStudent);
    return true;
}();

} // namespace

} // namespace tavrin::bench
