// The whole school's fees pending cross-tab: 3,000 students in 60 classes, each a member of
// his class in two semesters, ten monthly fee heads with a year of dues (June 2024 to May
// 2025) and receipts settling June to December. Ours reads the fee heads, the students and
// every balance through the pending view and pivots them into one row per student; beside it,
// the bare SQL of the same balances: one grouped query over the view on the Qt driver.

#include "BenchDatabase.h"
#include "BulkInsert.h"
#include "Comparisons.h"
#include "Interleaved.h"
#include "RawQuery.h"

#include "companydb/CompanySchema.h"
#include "companydb/upgrade/UpgradeStep.h"
#include "schoolreports/FeePending.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <benchmark/benchmark.h>

#include <QLocale>

#include <cmath>

namespace tavrin::bench {

namespace {

using raw::prepared;
using raw::run;
using raw::wrong;

// Fills a companion database with a known year of dues and receipts, then times the cross-tab
// module against one grouped SQL query over the same pending view. A static initialiser registers
// the comparison; when it runs, feesPending gets its connection from school, which does the
// filling on the first call and hands back the ready database after that. The layer and raw steps
// leave their results in variables shared with the check step, which holds both against totals
// worked out from the constants below. Those constants drive the filling as well as the expected
// figures, so they have to be changed together.
constexpr int Students = 3000;
constexpr int Classes = 60;
constexpr int Heads = 10;
// Dues from June 2024 for twelve months; receipts settle the first seven.
constexpr int Months = 12;
// Counted from June 2024, so receipts are written for month indexes 0 to 6, June to December.
constexpr int PaidMonths = 7;
// Also the classes' start date and the start of the first semester; the second semester starts six
// months later, on 1 December 2024.
const QDate FirstMonth(2024, 6, 1);
// As on the end of March 2025: June to March due, January to March still owed.
const QDate AsOn(2025, 3, 31);
// Ten months are due by AsOn (June to March) and seven are settled, so 10 - 7 = 3. It is written
// by hand: if AsOn or PaidMonths moves without it, the expected totals no longer fit the rows.
constexpr int OwedMonths = 3;

// Head 1 costs 100 a month and head 10 costs 1,000, so a month of all ten heads comes to 5,500.
double headAmount(int head)
{
    return 100.0 * head;
}

// What every student owes as on AsOn, and the school in all.
double studentBalance()
{
    // With the present constants this is 3 * 5,500 = 16,500 for a student, and 49,500,000 for the
    // 3,000 of them.
    double balance = 0;
    for (int h = 1; h <= Heads; ++h)
        balance += OwedMonths * headAmount(h);
    return balance;
}

const db::TableDef &companyTable(const char *name)
{
    // A name the schema lacks becomes a DbError, which feesPending turns into a skipped benchmark
    // instead of a null dereference here.
    const db::TableDef *table = companydb::findCompanyTable(QString::fromLatin1(name));
    if (!table)
        throw db::DbError(db::ErrorKind::MissingTable, QStringLiteral("the company schema has no %1").arg(name));
    return *table;
}

// The flag lives as long as the process and is set as the last step, so an exception on the way
// leaves it false and the next call goes through the filling again.
db::Connection &school(BenchDatabase &database)
{
    db::Connection &cn = database.companion(QStringLiteral("FeesPending"));
    static bool filled = false;
    if (filled)
        return cn;
    for (const char *name :
         {"tblStudent", "tblClassMaster", "tblClassStudents", "tblSemester", "tblFees", "tblFeesHistory"})
        db::createTableIfMissing(cn, companyTable(name));
    {
        // One transaction covers all the rows, of which the history is by far the largest part:
        // 3,000 * 10 * 12 = 360,000 dues and 3,000 * 10 * 7 = 210,000 receipts.
        db::Transaction transaction(cn);
        BulkInsert semesters(cn, QStringLiteral("tblSemester"),
                             {QStringLiteral("SemesterID"), QStringLiteral("Semester")});
        semesters.add({1, QStringLiteral("SEM 1")});
        semesters.add({2, QStringLiteral("SEM 2")});
        semesters.flush();
        BulkInsert classes(cn, QStringLiteral("tblClassMaster"),
                           {QStringLiteral("ClassID"), QStringLiteral("ClassName"), QStringLiteral("StartDate")});
        // The number is padded to two digits so that names sort as text in the order of their ids;
        // the heads below are named the same way, or HEAD 10 would sort before HEAD 02.
        for (int k = 1; k <= Classes; ++k)
            classes.add({k, QStringLiteral("Class %1").arg(k, 2, 10, QLatin1Char('0')), FirstMonth});
        classes.flush();
        BulkInsert fees(cn, QStringLiteral("tblFees"),
                        {QStringLiteral("FeesID"), QStringLiteral("FeesName"), QStringLiteral("CollectionPeriod"),
                         QStringLiteral("SortOrder"), QStringLiteral("CCID")});
        for (int h = 1; h <= Heads; ++h)
            fees.add({h, QStringLiteral("HEAD %1").arg(h, 2, 10, QLatin1Char('0')), QStringLiteral("Monthly"), h, 1});
        fees.flush();
        BulkInsert students(cn, QStringLiteral("tblStudent"),
                            {QStringLiteral("StudentID"), QStringLiteral("AdmissionNo"), QStringLiteral("StudentName"),
                             QStringLiteral("LastName"), QStringLiteral("StudentTransferred"),
                             QStringLiteral("Deactive")});
        BulkInsert members(cn, QStringLiteral("tblClassStudents"),
                           {QStringLiteral("ClassID"), QStringLiteral("SemesterID"), QStringLiteral("StudentID"),
                            QStringLiteral("SemStartDate")});
        for (int s = 1; s <= Students; ++s) {
            students.add({s, QString::number(10000 + s), QStringLiteral("Student %1").arg(s, 4, 10, QLatin1Char('0')),
                          QStringLiteral("Pupil"), 0, 0});
            // Students are dealt round the classes: student 60 goes to class 60 and student 61
            // back to class 1, which gives 50 to a class. The history loop repeats this formula
            // and has to agree with it.
            const int classId = (s - 1) % Classes + 1;
            // Two membership rows for each student, one per semester, while the check still
            // expects one cross-tab row for him and his balance counted once.
            members.add({classId, 1, s, FirstMonth});
            members.add({classId, 2, s, FirstMonth.addMonths(6)});
        }
        students.flush();
        members.flush();
        BulkInsert history(cn, QStringLiteral("tblFeesHistory"),
                           {QStringLiteral("StudentID"), QStringLiteral("ClassID"), QStringLiteral("SemesterID"),
                            QStringLiteral("FeesID"), QStringLiteral("CCID"), QStringLiteral("Period"),
                            QStringLiteral("VchDate"), QStringLiteral("FeesDueDate"), QStringLiteral("DueDate"),
                            QStringLiteral("Amountd"), QStringLiteral("Amountc")});
        // Month by month, as the dues and receipts were written.
        for (int m = 0; m < Months; ++m) {
            const QDate month = FirstMonth.addMonths(m);
            // The C locale keeps the month names English on any machine, as in Jun/2024.
            const QString due = QLocale::c().toString(month, QStringLiteral("MMM/yyyy"));
            // Indexes 0 to 5 are June to November and 6 to 11 December to May, in step with the
            // start dates of the memberships.
            const int semester = m < 6 ? 1 : 2;
            for (int s = 1; s <= Students; ++s) {
                const int classId = (s - 1) % Classes + 1;
                for (int h = 1; h <= Heads; ++h) {
                    history.add(
                        {s, classId, semester, h, 1, QStringLiteral("Monthly"), month, month, due, headAmount(h), 0.0});
                    // The receipt is dated the tenth but carries the due's own due date, head,
                    // class and semester. The raw query filters on the due date, so a due and its
                    // receipt fall on the same side of the cut.
                    if (m < PaidMonths)
                        history.add({s, classId, semester, h, 1, QStringLiteral("Monthly"), month.addDays(9), month,
                                     due, 0.0, headAmount(h)});
                }
            }
        }
        // Flushed inside the transaction, so that the commit takes in the last batch too.
        history.flush();
        transaction.commit();
    }
    // Built once the rows are in, so the load does not have to maintain it row by row.
    cn.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_BenchFeesHistoryStudent ON tblFeesHistory (StudentID)"));
    // CREATE VIEW fails if the name is taken, so an earlier view goes first. The new one takes its
    // text from the upgrade code, for the dialect of this connection.
    cn.execute(QStringLiteral("DROP VIEW IF EXISTS vwfeespending"));
    cn.execute(QStringLiteral("CREATE VIEW vwfeespending AS ") + companydb::upgrade::feesPendingView(cn.dialect()));
    // Gives the planner statistics on the new rows. PostgreSQL refuses VACUUM inside a transaction
    // block, so this has to stay after the commit.
    cn.execute(database.onPostgres() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    filled = true;
    return cn;
}

void feesPending(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    try {
        db::Connection &cn = school(database);
        // The ids are 0 and the cost centre list is empty; the check expects the whole school
        // back, all students and all ten heads.
        const schoolreports::PendingCriteria criteria{.from = FirstMonth,
                                                      .to = AsOn,
                                                      .classId = 0,
                                                      .courseId = 0,
                                                      .semesterId = 0,
                                                      .caption = QString(),
                                                      .summary = false,
                                                      .feesId = 0,
                                                      .removeZeroRows = false,
                                                      .costCentres = {}};
        // Prepared once, outside the timed steps. The due-date filter drops April and May, and the
        // grouping gives one row per student and head, 30,000 in all.
        QSqlQuery balances = prepared(
            cn,
            QStringLiteral("SELECT studentid, FeesID, SUM(amountd - amountc) FROM vwfeespending "
                           "WHERE feesduedate <= ? GROUP BY studentid, FeesID"));
        const double perStudent = studentBalance();
        schoolreports::PendingCrossTab tab;
        // Minus one marks that the raw step has not run since the last reset, and the check then
        // passes over its figures.
        int rawRows = -1;
        double rawTotal = 0;
        runInterleaved(
            state,
            {.prepare =
                 [&] {
                     tab = {};
                     rawRows = -1;
                     rawTotal = 0;
                 },
             .layer =
                 [&] {
                     tab = schoolreports::FeesPendingCrossTab(cn, criteria,
                                                              schoolreports::PendingCrossTabKind::FeesHistoryWise);
                 },
             .raw =
                 [&] {
                     run(balances, {AsOn});
                     rawRows = 0;
                     while (balances.next()) {
                         // The two keys are read and dropped so that the raw side also bears the
                         // cost of fetching them.
                         balances.value(0);
                         balances.value(1);
                         const double balance = balances.value(2).toDouble();
                         // Each group here is positive: head 1 has 10 * 100 due less 7 * 100 paid,
                         // which leaves 300.
                         if (balance > 0)
                             rawTotal += balance;
                         ++rawRows;
                     }
                 },
             .check =
                 [&] {
                     // Expects 30,000 rows and 49,500,000 in all. The totals are sums of doubles,
                     // so they are compared within half a hundredth and not for equality.
                     if (rawRows >= 0
                         && (rawRows != Students * Heads || std::abs(rawTotal - Students * perStudent) > 0.005))
                         wrong(QStringLiteral("the grouped balances gave %1 rows totalling %2")
                                   .arg(rawRows)
                                   .arg(rawTotal));
                     if (!tab.heads.isEmpty()
                         && (tab.students.size() != Students || tab.heads.size() != Heads
                             || std::abs(tab.total - Students * perStudent) > 0.005))
                         wrong(QStringLiteral("the cross-tab gave %1 students by %2 heads totalling %3")
                                   .arg(tab.students.size())
                                   .arg(tab.heads.size())
                                   .arg(tab.total));
                 }});
        state.SetItemsProcessed(state.iterations() * Students);
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
}

// Initialising this constant runs the registration before main; the value itself carries nothing.
const bool Registered = [] {
    registerComparison(
        {"fees pending cross-tab of 3000 students by ten fee heads, a year of dues", "FeesPendingCrossTab", 1.5, 1.5},
        5, [](benchmark::State &state) { feesPending(state); });
    return true;
}();

} // namespace

} // namespace tavrin::bench
