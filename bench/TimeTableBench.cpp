// The weekly timetables of a whole school made at once: 40 classes of 8 subjects each, 7
// periods a day over 6 days, taught by 60 teachers. Ours reads the classes' subjects and
// generates every class's week, no teacher in two classes at once. Beside it, the bare SQL
// reading the same rows on the Qt driver and the simplest filling there is: each class's
// periods in order, with no teacher test. That fill does far less, so the generation is held
// to a looser ratio than the read alone, which is compared on its own below.

#include "BenchDatabase.h"
#include "BulkInsert.h"
#include "Comparisons.h"
#include "Interleaved.h"
#include "RawQuery.h"

#include "academics/timetable/TimeTable.h"
#include "companydb/CompanySchema.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <vector>

namespace tavrin::bench {

namespace {

namespace TimeTable = academics::TimeTable;
using raw::prepared;
using raw::run;
using raw::wrong;

// These sizes hang together. Classes may not exceed Teachers, since class k takes employee k as
// its class teacher. Seven periods over six days make 42 cells, and the subjects' weekly periods
// must not add up to less, or checkRaw finds empty cells. The titles registered at the end of the
// file repeat the sizes as plain text and have to be changed with them.
constexpr int Classes = 40;
constexpr int SubjectsPerClass = 8;
constexpr int Teachers = 60;
constexpr int PeriodsPerDay = 7;
constexpr int DaysPerWeek = 6;
// A class's weekly periods by subject: 42, the week's cells.
constexpr int PeriodsOf[SubjectsPerClass] = {6, 6, 6, 5, 5, 5, 5, 4};

// The first subject of each class is its class teacher's, taught by teacher k for class k; the
// others go round all the teachers, so each teaches in several classes.
int teacherOf(int classId, int subject)
{
    // Class 1's subjects 1 to 7 go to teachers 1 to 7 and class 2's to teachers 8 to 14. For class
    // 10 the first of them gives 63 % 60 + 1 = 4, so the round has begun again. These 280 subjects
    // reach each of the 60 teachers at least four times, which is why checkOurs can expect all of
    // them in the result.
    return subject == 0 ? classId : ((classId - 1) * (SubjectsPerClass - 1) + subject - 1) % Teachers + 1;
}

// The number is padded to two digits so that sorting by name is sorting by id: "Class 02" comes
// before "Class 10". The raw query orders by this name.
QString classNameOf(int classId)
{
    return QStringLiteral("Class %1").arg(classId, 2, 10, QLatin1Char('0'));
}

// Takes the definition from the company schema, so the bench tables are not described a second
// time here. A name the schema lacks throws, so the reference returned is good without a test by
// the caller.
const db::TableDef &companyTable(const char *name)
{
    const db::TableDef *table = companydb::findCompanyTable(QString::fromLatin1(name));
    if (!table)
        throw db::DbError(db::ErrorKind::MissingTable, QStringLiteral("the company schema has no %1").arg(name));
    return *table;
}

// Returns the connection to the filled school. The first call makes the four tables and commits
// their rows together; later calls in the same run return at once, so both benchmarks read the
// same rows and the order they run in does not matter.
db::Connection &school(BenchDatabase &database)
{
    db::Connection &cn = database.companion(QStringLiteral("TimeTable"));
    static bool filled = false;
    if (filled)
        return cn;
    for (const char *name : {"tblClassMaster", "tblSubject", "tblEmployee", "tblClassSubject"})
        db::createTableIfMissing(cn, companyTable(name));
    {
        db::Transaction transaction(cn);
        BulkInsert teachers(cn, QStringLiteral("tblEmployee"),
                            {QStringLiteral("EmpID"), QStringLiteral("EmpCode"), QStringLiteral("Name"),
                             QStringLiteral("FirstName"), QStringLiteral("categoryid")});
        for (int t = 1; t <= Teachers; ++t) {
            const QString name = QStringLiteral("Teacher %1").arg(t);
            teachers.add({t, QStringLiteral("T%1").arg(t, 2, 10, QLatin1Char('0')), name, name, 1});
        }
        teachers.flush();
        BulkInsert subjects(cn, QStringLiteral("tblSubject"),
                            {QStringLiteral("SubjectID"), QStringLiteral("SubjectCode"), QStringLiteral("SubjectName"),
                             QStringLiteral("SubjectPriority")});
        for (int s = 0; s < SubjectsPerClass; ++s)
            subjects.add({s + 1, QStringLiteral("S%1").arg(s + 1), QStringLiteral("Subject %1").arg(s + 1), s + 1});
        subjects.flush();
        BulkInsert classes(cn, QStringLiteral("tblClassMaster"),
                           {QStringLiteral("ClassID"), QStringLiteral("ClassName"), QStringLiteral("ClassTeacherID")});
        BulkInsert classSubjects(cn, QStringLiteral("tblClassSubject"),
                                 {QStringLiteral("ClassID"), QStringLiteral("SemesterID"), QStringLiteral("SubjectID"),
                                  QStringLiteral("TeacherID"), QStringLiteral("PeriodsInAweek"),
                                  QStringLiteral("blnClassTeacher")});
        for (int k = 1; k <= Classes; ++k) {
            // The class teacher written here must be the teacher of subject 0 below, which is the
            // row that carries blnClassTeacher = 1. Both come from teacherOf(k, 0).
            classes.add({k, classNameOf(k), teacherOf(k, 0)});
            // Half of each class's subjects in each of its two semesters: every semester counts.
            for (int s = 0; s < SubjectsPerClass; ++s)
                classSubjects.add({k, s % 2 + 1, s + 1, teacherOf(k, s), PeriodsOf[s], s == 0 ? 1 : 0});
        }
        classes.flush();
        classSubjects.flush();
        transaction.commit();
    }
    // This has to follow the commit, because PostgreSQL refuses VACUUM inside a transaction block.
    // The fresh statistics let the planner judge the joins by the rows just loaded, for both sides
    // alike.
    cn.execute(database.onPostgres() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    // Set only once everything above has succeeded, so a call that threw is not taken for a
    // finished fill.
    filled = true;
    return cn;
}

QList<qint64> allClassIds()
{
    QList<qint64> ids;
    for (int k = 1; k <= Classes; ++k)
        ids.append(k);
    return ids;
}

// Lists the same classes in the same order as allClassIds, with the names school() stored for
// them.
QList<TimeTable::ChosenClass> allClasses()
{
    QList<TimeTable::ChosenClass> classes;
    for (int k = 1; k <= Classes; ++k)
        classes.append({k, classNameOf(k)});
    return classes;
}

// ---- The raw side ----------------------------------------------------------------------------

struct RawRow
{
    // The fields stand in the order of the SELECT's columns, because readRows fills the struct by
    // position. A column added to one must be added at the same place in the other.
    qint64 classId = 0;
    QString className;
    qint64 teacherId = 0;
    QString teacherCode;
    QString subjectName;
    int periods = 0;
};

// Keeps one prepared statement for a whole benchmark, so preparing it stays outside the timed
// steps. It holds a query on the connection it was given and is meant to be used while that
// connection is open.
struct RawTimeTables
{
    // The sort does part of the work of make(): names are unique, so a class's eight rows come
    // together, its class teacher's subject first and the others by priority. The IN list has one
    // placeholder for each class, which readRows must match with as many ids.
    explicit RawTimeTables(db::Connection &cn)
        : rows(prepared(cn,
                        QStringLiteral("SELECT cs.ClassID, cm.ClassName, cs.TeacherID, e.EmpCode, s.SubjectName, "
                                       "cs.PeriodsInAweek "
                                       "FROM tblClassSubject cs "
                                       "INNER JOIN tblClassMaster cm ON cm.ClassID = cs.ClassID "
                                       "INNER JOIN tblSubject s ON s.SubjectID = cs.SubjectID "
                                       "INNER JOIN tblEmployee e ON e.EmpID = cs.TeacherID "
                                       "WHERE cs.ClassID IN (")
                            + db::placeholders(Classes)
                            + QStringLiteral(") ORDER BY cm.ClassName, cs.blnClassTeacher DESC, "
                                             "s.SubjectPriority, s.SubjectID")))
    {}

    // Appends to the vector without emptying it; the benchmarks clear it in their prepare step.
    // Rows left from an earlier run would be counted again by the checks and filled again by
    // make().
    void readRows(std::vector<RawRow> &read)
    {
        QVariantList ids;
        for (int k = 1; k <= Classes; ++k)
            ids.append(k);
        run(rows, ids);
        while (rows.next())
            read.push_back({rows.value(0).toLongLong(), rows.value(1).toString(), rows.value(2).toLongLong(),
                            rows.value(3).toString(), rows.value(4).toString(), rows.value(5).toInt()});
        // Ends the result set but keeps the statement prepared, so the next run can execute it
        // again.
        rows.finish();
    }

    // Each class's cells filled in order, period by period, each subject until its periods run
    // out, whoever teaches it.
    void make(std::vector<RawRow> &read, std::vector<std::vector<QString>> &grids)
    {
        readRows(read);
        // No class has the id -1, so the first row opens a grid before anything is written to
        // grids.back().
        qint64 current = -1;
        size_t cell = 0;
        for (const RawRow &row : read) {
            if (row.classId != current) {
                current = row.classId;
                grids.emplace_back(size_t(PeriodsPerDay * DaysPerWeek));
                cell = 0;
            }
            // The text is formed once for a subject and then shared by its cells, as copies of a
            // QString share their data.
            const QString text = TimeTable::CellText(row.teacherCode, row.subjectName);
            // The cell index runs on through the class's subjects: the first with 6 periods takes
            // cells 0 to 5, the next 6 to 11, and the last, with 4, takes 38 to 41. The test on
            // the grid's size stops a class with more than 42 periods from writing past its end.
            for (int p = 0; p < row.periods && cell < grids.back().size(); ++p)
                grids.back()[cell++] = text;
        }
    }

    QSqlQuery rows;
};

// ---- The checks ------------------------------------------------------------------------------

void checkOurs(const QList<TimeTable::ClassSubject> &subjects, const TimeTable::Generation &made)
{
    // The expected counts are 320 subjects, 40 grids and 60 teachers. They are tested first, so a
    // short read is reported as such and not as a fault of the placing.
    if (subjects.size() != Classes * SubjectsPerClass || made.classGrids.size() != Classes
        || made.teachers.size() != Teachers)
        wrong(QStringLiteral("ours read %1 subjects into %2 grids of %3 teachers")
                  .arg(subjects.size())
                  .arg(made.classGrids.size())
                  .arg(made.teachers.size()));
    int placed = 0;
    for (int period = 0; period < PeriodsPerDay; ++period)
        for (int day = 0; day < DaysPerWeek; ++day) {
            // A fresh set for each period and day: a teacher may come up again at another hour,
            // but a failed insert here means two classes have him at the same one. Cells with
            // teacher 0 are empty and are passed over.
            std::set<qint64> teachers;
            for (const TimeTable::Grid &grid : made.classGrids) {
                const qint64 teacher = grid.cells[period][day].teacherId;
                if (teacher == 0)
                    continue;
                ++placed;
                if (!teachers.insert(teacher).second)
                    wrong(QStringLiteral("teacher %1 is in two classes in period %2 of day %3")
                              .arg(teacher)
                              .arg(period + 1)
                              .arg(day + 1));
            }
        }
    int left = 0;
    for (const int balance : made.balances)
        left += balance;
    // A week need not come out full, but each period must be accounted for, either in a cell or in
    // a balance. Of the school's 1680 periods, 1600 placed would need balances adding up to 80.
    // The test for 0 is needed because a result with nothing placed could add up as well.
    if (placed + left != made.periodsPerWeek || placed == 0)
        wrong(
            QStringLiteral("ours placed %1 periods and left %2 of %3").arg(placed).arg(left).arg(made.periodsPerWeek));
    // How full the weeks came out: the fill the generation is timed on.
    static bool told = false;
    if (!told)
        std::cerr << "tavrin_bench: the timetables placed " << placed << " of " << made.periodsPerWeek
                  << " weekly periods\n";
    told = true;
}

void checkRaw(const std::vector<RawRow> &read, const std::vector<std::vector<QString>> &grids)
{
    if (read.size() != size_t(Classes * SubjectsPerClass) || grids.size() != size_t(Classes))
        wrong(QStringLiteral("the raw side read %1 subjects into %2 grids").arg(read.size()).arg(grids.size()));
    // The raw fill has no teacher test to leave gaps, and each class's 42 periods exactly fill its
    // 42 cells, so an empty one means rows were lost or misread.
    for (const std::vector<QString> &grid : grids)
        if (std::any_of(grid.begin(), grid.end(), [](const QString &cell) { return cell.isEmpty(); }))
            wrong(QStringLiteral("the raw side left a cell empty"));
}

// Prepares everything that should not be timed, the school, the id lists and the raw statement,
// before the interleaved run starts. The results live outside the lambdas so that the check can
// look at what a timed step left behind. A DbError from any of this marks the benchmark as skipped
// with its message.
void timetablesMade(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    try {
        db::Connection &cn = school(database);
        const QList<qint64> ids = allClassIds();
        const QList<TimeTable::ChosenClass> classes = allClasses();
        RawTimeTables plain(cn);
        QList<TimeTable::ClassSubject> subjects;
        TimeTable::Generation made;
        std::vector<RawRow> read;
        std::vector<std::vector<QString>> grids;
        bool layerRan = false;
        bool rawRan = false;
        runInterleaved(state,
                       {.prepare =
                            [&] {
                                subjects.clear();
                                made = {};
                                read.clear();
                                grids.clear();
                                // Clearing both flags with the results lets the check tell which
                                // side ran since the last prepare; without that it would test the
                                // other side's emptied containers and fail.
                                layerRan = rawRan = false;
                            },
                        .layer =
                            [&] {
                                subjects = TimeTable::ReadClassSubjects(cn, ids);
                                made = TimeTable::Generate(classes, subjects, PeriodsPerDay, DaysPerWeek);
                                layerRan = true;
                            },
                        .raw =
                            [&] {
                                plain.make(read, grids);
                                rawRan = true;
                            },
                        .check =
                            [&] {
                                if (layerRan)
                                    checkOurs(subjects, made);
                                if (rawRan)
                                    checkRaw(read, grids);
                            }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
}

// The read alone, so that what the generation adds to it shows in the difference.
void subjectsRead(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    try {
        db::Connection &cn = school(database);
        const QList<qint64> ids = allClassIds();
        RawTimeTables plain(cn);
        QList<TimeTable::ClassSubject> subjects;
        std::vector<RawRow> read;
        runInterleaved(
            state,
            {.prepare =
                 [&] {
                     subjects.clear();
                     read.clear();
                 },
             .layer = [&] { subjects = TimeTable::ReadClassSubjects(cn, ids); },
             .raw = [&] { plain.readRows(read); },
             .check =
                 [&] {
                     // The sum is enough because one side runs between a prepare and its check:
                     // the other container is still empty, so 320 + 0 or 0 + 320 is right.
                     if (subjects.size() + qsizetype(read.size()) != Classes * SubjectsPerClass)
                         wrong(
                             QStringLiteral("read %1 subjects, the raw side %2").arg(subjects.size()).arg(read.size()));
                 }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
}

// Runs during static initialisation, and the returned value serves only to give the constant an
// initialiser. Nothing here touches the database; the school is filled when a benchmark function
// first asks for it. The generation gets the ratio 2.5 and the plain read the tighter 1.5.
const bool Registered = [] {
    registerComparison({"the timetables of 40 classes of 8 subjects generated (7 periods, 6 days, 60 teachers)",
                        "TimeTablesMade", 2.5, 2.5},
                       20, timetablesMade);
    registerComparison(
        {"the subjects of 40 classes read for their timetables (320 rows)", "TimeTableSubjectsRead", 1.5, 1.5}, 20,
        subjectsRead);
    return true;
}();

} // namespace

} // namespace tavrin::bench
