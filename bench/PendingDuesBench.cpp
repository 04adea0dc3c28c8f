// Pending fee dues read from the fee history of a school of 3,000 students with five years of
// history each: one student, as the fee counter asks hundreds of times a day, and every
// student at once, as the reports and the year-end ask. Beside each, the two grouped queries
// of the same work (the dues and the credits) on the bare Qt driver.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "FeesHistoryFixture.h"
#include "Interleaved.h"

#include "fees/PendingDues.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

namespace tavrin::bench {

namespace {

using namespace feeshistory;

// Times the layer's PendingFees against two grouped SELECTs on the bare Qt driver, for one student
// or for all, and checks both against counts worked out from the fixture. The history is filled
// first, then the raw statements and the layer's query are built from the same scope, fees date
// and cost centre. The callbacks given to runInterleaved share two counters, which prepare resets
// and check compares. A wrong count or a database error travels as DbError and marks the benchmark
// as skipped.
constexpr qint64 Student = 1500;
// Kind 50 stands in both lists, so its lines give their Amountd to the dues and their Amountc to
// the credits. The number of placeholders follows the length of each list.
const QList<qint64> DueKinds{26, 27, 38, 40, 50};
const QList<qint64> CreditKinds{24, 50};

enum class Scope { OneStudent, AllStudents };

// The condition opens the WHERE clause, so its placeholder is number 0 and the student must be
// bound before the date. For all students it is empty, and no student value may be bound.
QString studentCondition(Scope scope)
{
    return scope == Scope::OneStudent ? u"h.StudentID = ? AND "_qs : QString();
}

QString duesSql(Scope scope)
{
    // The list goes into both SELECT and GROUP BY through %1, so the two cannot drift apart. Its
    // 19 columns and the three sums make rows of 22 fields.
    const QString groups =
        u"h.StudentID, h.FSID, h.FJID, h.FJVchtypeID, h.ClassID, h.SemesterID, h.ConcessionID, h.FineFSID, f.CCID,"
        " f.ShowInPrint, f.LedgerID, h.DueDate, h.FeesDate, h.FeesDueDate, f.CollectionPeriod, h.FeesID, f.FeesName,"
        " f.FineChargeable, f.SortOrder"_qs;
    // One arg() call fills the markers in a single pass. For one student the placeholders run
    // student, date, cost centre and five kinds, eight in all; for all students there are seven.
    return u"SELECT %1, SUM(h.Amountd), SUM(COALESCE(h.FinePaid, 0)), SUM(COALESCE(h.Fine, 0))"
           " FROM tblFeesHistory h JOIN tblFees f ON f.FeesID = h.FeesID"
           " WHERE %2h.FeesDueDate <= ? AND f.CCID IN (?)"
           " AND h.VchTypeID IN (SELECT VchTypeID FROM tblVchType WHERE ParentID IN (%3))"
           " GROUP BY %1"_qs.arg(groups, studentCondition(scope), db::placeholders(DueKinds.size()));
}

QString creditsSql(Scope scope)
{
    // These seven columns are all among those of the dues, so credits are grouped more coarsely: a
    // different class or concession splits a due but not a credit.
    const QString groups = u"h.StudentID, h.FeesID, h.DueDate, h.FeesDueDate, h.FSID, h.FJID, h.FJVchtypeID"_qs;
    return u"SELECT %1, SUM(COALESCE(h.Amountc, 0))"
           " FROM tblFeesHistory h JOIN tblFees f ON f.FeesID = h.FeesID"
           " WHERE %2h.FeesDueDate <= ? AND f.CCID IN (?)"
           " AND h.VchTypeID IN (SELECT VchTypeID FROM tblVchType WHERE ParentID IN (%3))"
           " GROUP BY %1"_qs.arg(groups, studentCondition(scope), db::placeholders(CreditKinds.size()));
}

// Prepared once, as the layer keeps its statements; every row read to its last field.
class RawQuery
{
public:
    RawQuery(db::Connection &cn, const QString &sql, Scope scope, const QList<qint64> &kinds) : m_query(cn.database())
    {
        m_query.setForwardOnly(true);
        if (!m_query.prepare(sql))
            throw db::DbError(db::ErrorKind::Unknown, m_query.lastError().text());
        if (scope == Scope::OneStudent)
            m_values << Student;
        // The order must be that of the placeholders in duesSql and creditsSql, since run() binds
        // by position.
        m_values << FeesDate << CostCentre;
        for (qint64 kind : kinds)
            m_values << kind;
    }

    int run()
    {
        for (int i = 0; i < m_values.size(); ++i)
            m_query.bindValue(i, m_values.at(i));
        if (!m_query.exec())
            throw db::DbError(db::ErrorKind::Unknown, m_query.lastError().text());
        const int fields = m_query.record().count();
        int rows = 0;
        while (m_query.next()) {
            for (int f = 0; f < fields; ++f)
                m_query.value(f);
            ++rows;
        }
        return rows;
    }

private:
    QSqlQuery m_query;
    QVariantList m_values;
};

void pendingDues(benchmark::State &state, Scope scope)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    try {
        // The history has to exist before the RawQuery constructors prepare statements against its
        // tables.
        ensureFeesHistory(database);
        RawQuery dues(cn, duesSql(scope), scope, DueKinds);
        RawQuery credits(cn, creditsSql(scope), scope, CreditKinds);
        // The voucher date and the negative-balance switch reach the layer only; the raw queries
        // have no placeholder for them.
        const fees::mdlFees::PendingQuery query{.students = scope == Scope::OneStudent
                                                    ? fees::mdlFees::StudentScope::one(Student)
                                                    : fees::mdlFees::StudentScope::all(),
                                                .feesDate = FeesDate,
                                                .voucherDate = VoucherDate,
                                                .costCentres = {CostCentre},
                                                .avoidNegativeBalance = false};

        // Taken from the fixture's own functions and not from either side, so an error common to
        // both still shows. The raw figure adds the groups of the two queries.
        int expectedLines = 0;
        int expectedRows = 0;
        for (int s = 1; s <= Students; ++s)
            if (scope == Scope::AllStudents || s == Student) {
                expectedLines += pendingLines(s);
                expectedRows += dueGroups(s) + creditGroups(s);
            }
        const int students = scope == Scope::OneStudent ? 1 : Students;

        // -1 marks a side that has not run since prepare. Zero would not do, because it is a count
        // that a failing read could return.
        int lines = -1;
        int rawRows = -1;
        runInterleaved(state,
                       {.prepare =
                            [&] {
                                lines = -1;
                                rawRows = -1;
                            },
                        .layer = [&] { lines = int(fees::mdlFees::PendingFees(cn, query).size()); },
                        .raw = [&] { rawRows = dues.run() + credits.run(); },
                        .check =
                            [&] {
                                // A side still at -1 is passed over, so the check also works after
                                // one side alone; a side that ran must match exactly, and 0 rows
                                // is compared like any other count.
                                if ((lines >= 0 && lines != expectedLines) || (rawRows >= 0 && rawRows != expectedRows))
                                    throw db::DbError(
                                        db::ErrorKind::Unknown,
                                        QStringLiteral("pending dues gave %1 lines (%2 expected), the grouped "
                                                       "queries %3 rows (%4 expected)")
                                            .arg(lines)
                                            .arg(expectedLines)
                                            .arg(rawRows)
                                            .arg(expectedRows));
                            }});
        // Items are students, so the rates of the two scopes can be compared per student.
        state.SetItemsProcessed(state.iterations() * students);
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
}

// Initialising this constant makes the registrations before main starts. Each lambda fixes the
// scope, because a registered body receives only the state.
const bool Registered = [] {
    registerComparison(
        {"pending dues of one student, 3000 students with five years of history", "PendingDuesOneStudent", 1.5, 1.5},
        300, [](benchmark::State &state) { pendingDues(state, Scope::OneStudent); });
    registerComparison(
        {"pending dues of all 3000 students at once, five years of history", "PendingDuesAllStudents", 1.5, 1.5}, 3,
        [](benchmark::State &state) { pendingDues(state, Scope::AllStudents); });
    return true;
}();

} // namespace

} // namespace tavrin::bench
