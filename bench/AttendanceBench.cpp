// What the office does every school day at school scale: a class semester's attendance register
// opened for a date (the number offered, the classes running, the class's semesters, its
// students with the marks stored for the day) and a new register saved, among a year of
// attendance of 3,000 students (about 600,000 rows). Beside each, the same statements on the
// bare Qt driver. Neither must grow with the year's rows.

#include "BenchDatabase.h"
#include "BulkInsert.h"
#include "Comparisons.h"
#include "Interleaved.h"
#include "RawQuery.h"
#include "StudentsFixture.h"

#include "academics/attendance/Attendance.h"
#include "companydb/CompanySchema.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QHash>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace tavrin::bench {

namespace {

using namespace studentsfixture;
namespace Attendance = academics::Attendance;
using raw::fail;
using raw::fullName;
using raw::prepared;
using raw::run;
using raw::wrong;

// The year: the registers of the first 15 classes (3,000 students) on 200 school days from
// 1-Jun-2023, Sundays left out; every student of a class is in the register of his current
// semester, present but for every seventh day.
constexpr int RecordedClasses = 15;
// Counts the days kept once Sundays are dropped, so the registers run from 1-Jun-2023 to
// 19-Jan-2024. The register IDs and the checks multiply by this number, so a change here moves
// them all together.
constexpr int SchoolDays = 200;
constexpr qint64 AttendanceType = 30;

// The class semester every comparison works on: class 13 (running from 1-Jun-2023), its second
// semester.
constexpr int Class = 13;
constexpr int SemesterIndex = 1;
// Semester IDs hang on the course and not on the class, so the class is first turned into its
// course and the zero-based index then picks the semester within it.
qint64 semester()
{
    return semesterOfCourse(courseOfClass(Class), SemesterIndex);
}

// Made on the first call and kept, because the fill asks for a day once for every row it writes. A
// day's place in the list is its number in registerOf.
const std::vector<QDate> &schoolDays()
{
    static const std::vector<QDate> days = [] {
        std::vector<QDate> made;
        for (QDate d(2023, 6, 1); int(made.size()) < SchoolDays; d = d.addDays(1))
            if (d.dayOfWeek() != Qt::Sunday)
                made.push_back(d);
        return made;
    }();
    return days;
}

// The day the register is opened on, in the middle of the year; the day a new one is saved for,
// after it.
QDate openedDay()
{
    // Day 100 of the list, counted from zero, is 26-Sep-2023. It must be a recorded day, or the
    // check that every listed student has stored marks would fail.
    return schoolDays()[SchoolDays / 2];
}
// Lies after the last recorded day, so the rows of this date are the saved register's alone. Both
// the count in checkSaved and the delete in removeSaved rely on that.
const QDate SavedDay(2024, 6, 3);

// Numbers the registers from 1 without gaps: class 1, index 0 has 1 to 200 for its days 0 to 199,
// and index 1 goes on at 201. The highest ID is therefore the number of registers, which the
// checks use to foresee the next one.
qint64 registerOf(int classId, int semesterIndex, int day)
{
    return qint64((classId - 1) * SemestersPerCourse + semesterIndex) * SchoolDays + day + 1;
}

// Every class's current members, by class and semester index.
const QHash<int, QList<int>> &currentMembers()
{
    static const QHash<int, QList<int>> made = [] {
        QHash<int, QList<int>> m;
        // The key is the class times ten plus the semester index, so class 13 with index 1 is 131;
        // an index of ten or more would run into the next class. Students are appended in rising
        // order, which fixes their SLNO in the fill.
        for (int s = 1; s <= Students; ++s)
            m[classOf(s) * 10 + currentSemesterIndex(s)].append(s);
        return m;
    }();
    return made;
}

// The members the register lists: the semester's own and the repeaters of the semester after
// it, neither transferred nor deactivated.
int listedMembers()
{
    // Worked out from the fixture's rules and not from the database, so it is an independent count
    // to hold both sides' registers against.
    int listed = 0;
    for (int s = 1; s <= Students; ++s) {
        if (classOf(s) != Class || transferred(s) || deactivated(s))
            continue;
        const int index = currentSemesterIndex(s);
        if (index == SemesterIndex || (index == SemesterIndex + 1 && repeatsEarlierSemester(s)))
            ++listed;
    }
    return listed;
}

// Writes one row per student, day and current semester. The values in each add follow the column
// list above them by position, so the two must be changed together.
void fillYear(db::Connection &cn)
{
    BulkInsert rows(cn, u"tblAttendance"_qs,
                    {u"ID"_qs, u"VchNo"_qs, u"ClassID"_qs, u"SLNO"_qs, u"StudentID"_qs, u"VchDate"_qs,
                     u"ForeNoon"_qs, u"AfterNoon"_qs, u"CCID"_qs, u"VchtypeID"_qs, u"SemesterID"_qs, u"Remarks"_qs,
                     u"SubjectID"_qs, u"blnSubjectWise"_qs});
    for (int k = 1; k <= RecordedClasses; ++k)
        for (int i = 0; i < SemestersPerCourse; ++i) {
            // A class semester without members gives an empty list and writes no rows. Its IDs
            // would then be missing, and isFilled, which expects every register, would report the
            // year as not filled.
            const QList<int> members = currentMembers().value(k * 10 + i);
            for (int d = 0; d < SchoolDays; ++d) {
                const qint64 id = registerOf(k, i, d);
                int slNo = 0;
                for (const int s : members) {
                    // Student 5 is absent on days 2, 9 and 16. Adding the student to the day
                    // spreads the absences over the class, so no day is absent for everybody.
                    const QString mark = (s + d) % 7 == 0 ? u"Absent"_qs : u"Present"_qs;
                    // The register's ID is stored as its VchNo too, so the highest of either is
                    // the same number; checkOpened foresees the offered number from that.
                    rows.add({id, id, k, ++slNo, s, schoolDays()[d], mark, mark, 1, AttendanceType,
                              semesterOfCourse(courseOfClass(k), i), QString(), 0, 0});
                }
            }
        }
    rows.flush();
}

// Looks for the table first, so the count is not run on a missing one. It counts registers and not
// rows, so a register left behind for the saved day also makes the year count as not filled.
bool isFilled(db::Connection &cn)
{
    return cn.hasTable(u"tblAttendance"_qs)
        && cn.scalar(u"SELECT COUNT(DISTINCT ID) FROM tblAttendance"_qs).toLongLong()
               == qint64(RecordedClasses) * SemestersPerCourse * SchoolDays;
}

// The first call in a process makes the table afresh whatever it holds. Later calls keep it as
// long as the count of registers still fits, since another comparison may have changed it in
// between.
void ensureAttendanceYear(BenchDatabase &database)
{
    ensureStudentsCompany(database);
    db::Connection &cn = database.connection();
    static bool filled = false;
    if (filled && isFilled(cn))
        return;
    const db::TableDef *table = companydb::findCompanyTable(u"tblAttendance"_qs);
    if (!table)
        throw db::DbError(db::ErrorKind::MissingTable, u"the company schema has no tblAttendance"_qs);
    database.recreate(*table);
    {
        db::Transaction transaction(cn);
        fillYear(cn);
        transaction.commit();
    }
    // Refreshes the planner's statistics after the bulk load. It has to come after the commit, as
    // PostgreSQL refuses VACUUM inside a transaction block.
    cn.execute(database.onPostgres() ? u"VACUUM ANALYZE tblAttendance"_qs : u"ANALYZE tblAttendance"_qs);
    // Set last, so a failure in any step above leaves it false and the next call starts the fill
    // again.
    filled = true;
}

// ---- A register opened ---------------------------------------------------------------------

struct Opened
{
    // Zero also means that this side has not run since the last prepare. A side that ran has at
    // least 1 here, since the number offered is the highest one plus one.
    qint64 number = 0;
    int classes = 0;
    int semesters = 0;
    int students = 0;
    int stored = 0;
};

struct RawOpen
{
    // Prepares the four reads once, so that open only binds and runs them. The marks are joined by
    // student, class and day but not by semester: a repeater's marks are filed under his current
    // semester, the one after, and would otherwise be missed. The LEFT JOIN keeps students without
    // marks in the list.
    explicit RawOpen(db::Connection &cn)
        : number(prepared(cn, u"SELECT MAX(VchNo) FROM tblAttendance WHERE VchtypeID = ?"_qs))
        , classes(prepared(cn, u"SELECT DISTINCT ClassID, ClassName FROM tblClassMaster "
                               "WHERE COALESCE(Deactive, 0) = 0 AND ? BETWEEN StartDate AND EndDate "
                               "ORDER BY ClassName"_qs))
        , semesters(prepared(cn, u"SELECT DISTINCT cs.SemesterID, s.Semester FROM tblClassStudents cs "
                                 "INNER JOIN tblSemester s ON s.SemesterID = cs.SemesterID "
                                 "WHERE cs.ClassID = ? AND cs.SemStartDate <= ? ORDER BY s.Semester"_qs))
        , students(prepared(cn, u"SELECT DISTINCT cs.StudentID, s.StudentName, s.MiddleName, s.LastName, "
                                "s.AdmissionNo, s.PhoneNo, s.PhoneNo1, a.ID, a.ForeNoon, a.AfterNoon, a.Remarks "
                                "FROM tblClassStudents cs INNER JOIN tblStudent s ON s.StudentID = cs.StudentID "
                                "LEFT JOIN tblAttendance a ON a.StudentID = s.StudentID AND a.ClassID = ? "
                                "AND a.VchDate = ? "
                                "WHERE cs.ClassID = ? AND cs.SemesterID = ? "
                                "AND COALESCE(s.StudentTransferred, 0) = 0 AND COALESCE(s.Deactive, 0) = 0"_qs))
    {
    }

    // Adds to the counts in out without resetting them, so the caller must hand in an empty Opened
    // each time.
    void open(const QDate &day, Opened &out)
    {
        run(number, {AttendanceType});
        // MAX gives one row even when no row matches; its null reads as 0, so the first number
        // offered would be 1.
        if (number.next())
            out.number = number.value(0).toLongLong() + 1;
        // Each read is finished before the next one starts, so the driver can let go of its cursor
        // and locks while the statement stays prepared for the next round.
        number.finish();
        run(classes, {day});
        while (classes.next())
            ++out.classes;
        classes.finish();
        run(semesters, {Class, day});
        while (semesters.next())
            ++out.semesters;
        semesters.finish();
        // The class is bound twice: first with the day for the join to the marks, then with the
        // semester for the choice of students.
        run(students, {Class, day, Class, semester()});
        std::vector<std::pair<QString, qint64>> names;
        while (students.next()) {
            names.emplace_back(fullName(students, 1), students.value(0).toLongLong());
            // Column 7 is the attendance row's ID, null where the LEFT JOIN found no marks for the
            // day.
            if (!students.value(7).isNull())
                ++out.stored;
        }
        students.finish();
        // The query has no order of its own, so sorting by name without regard to case is part of
        // the bare work. Equal names keep the order they were read in.
        std::stable_sort(names.begin(), names.end(),
                         [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
        out.students = int(names.size());
    }

    QSqlQuery number;
    QSqlQuery classes;
    QSqlQuery semesters;
    QSqlQuery students;
};

// The stored marks must equal the listed students, as class 13 is among the recorded classes and
// the day among the recorded days. Classes and semesters are only required to be there at all.
void checkOpened(const Opened &opened)
{
    const int members = listedMembers();
    if (opened.number != qint64(RecordedClasses) * SemestersPerCourse * SchoolDays + 1 || opened.classes == 0
        || opened.semesters == 0 || opened.students != members || opened.stored != members)
        wrong(QStringLiteral("opened number %1, %2 classes, %3 semesters, %4 students (%5 stored); the class "
                             "semester lists %6")
                  .arg(opened.number)
                  .arg(opened.classes)
                  .arg(opened.semesters)
                  .arg(opened.students)
                  .arg(opened.stored)
                  .arg(members));
}

void registerOpen(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    try {
        ensureAttendanceYear(database);
        // Made after the year is ensured, since its statements are prepared against a table that
        // the fill may just have dropped and made again.
        RawOpen plain(cn);
        Opened layer;
        Opened bare;
        runInterleaved(state, {.prepare = [&] { layer = bare = {}; },
                               .layer =
                                   [&] {
                                       const QDate day = openedDay();
                                       layer.number = Attendance::ProposedNumber(cn, AttendanceType);
                                       layer.classes = int(
                                           Attendance::ClassesOn(cn, day, Attendance::Classes::ActiveOnly).size());
                                       layer.semesters = int(Attendance::SemestersOf(cn, Class, day).size());
                                       const QList<Attendance::RegisterRow> rows =
                                           Attendance::Register(cn, Class, semester(), day);
                                       layer.students = int(rows.size());
                                       layer.stored = int(std::count_if(rows.begin(), rows.end(), [](const auto &r) {
                                           return r.storedId != 0;
                                       }));
                                   },
                               .raw = [&] { plain.open(openedDay(), bare); },
                               .check =
                                   [&] {
                                       // A number still at zero marks a side that has not run
                                       // since prepare cleared both, and such a side is left
                                       // unchecked.
                                       if (layer.number != 0)
                                           checkOpened(layer);
                                       if (bare.number != 0)
                                           checkOpened(bare);
                                   }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
}

// ---- A new register saved --------------------------------------------------------------------

Attendance::Entry registerToSave()
{
    // Built once before the timing and shared by both sides, so both write the same rows. The ID
    // of 0 is not what gets stored: checkSaved expects the next free one.
    Attendance::Entry entry{.id = 0,
                            .vchNo = 900001,
                            .date = SavedDay,
                            .classId = Class,
                            .semesterId = semester(),
                            .ccId = 1,
                            .vchTypeId = AttendanceType,
                            .parentKind = Attendance::AttendanceKind,
                            .lines = {}};
    int slNo = 0;
    // Takes the semester's current members as the fill does, without the repeaters and without
    // leaving out the transferred, so the lines need not be as many as listedMembers counts.
    for (const int s : currentMembers().value(Class * 10 + SemesterIndex))
        entry.lines.append({.slNo = ++slNo,
                            .studentId = s,
                            .foreNoon = u"Present"_qs,
                            .afterNoon = s % 5 == 0 ? u"Absent"_qs : u"Present"_qs,
                            .remarks = QString()});
    return entry;
}

struct RawSave
{
    explicit RawSave(db::Connection &cn)
        : postgres(cn.engine() == db::Engine::Postgres)
        , control(cn.database())
        , lock(cn.database())
        , next(prepared(cn, u"SELECT MAX(ID) FROM tblAttendance"_qs))
        , row(prepared(cn, u"INSERT INTO tblAttendance (VchNo, ID, ClassID, SLNO, StudentID, VchDate, ForeNoon, "
                           "AfterNoon, CCID, VchtypeID, SemesterID, Remarks, SubjectID, blnSubjectWise) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs))
    {
        // The embedded engine's BEGIN IMMEDIATE is its lock; PostgreSQL takes the table's.
        if (postgres && !lock.prepare(u"SELECT pg_advisory_xact_lock(hashtext(?))"_qs))
            fail(lock);
    }

    // The order matters: the transaction is opened and the lock taken before the highest ID is
    // read, so that two savers cannot arrive at the same ID. The rows follow one by one through
    // the same prepared insert.
    void save(const Attendance::Entry &entry)
    {
        if (!control.exec(postgres ? u"BEGIN"_qs : u"BEGIN IMMEDIATE"_qs))
            fail(control);
        if (postgres) {
            // The lock belongs to the transaction, so PostgreSQL releases it at the COMMIT below
            // and no unlock is needed.
            run(lock, {u"tblAttendance"_qs});
            lock.finish();
        }
        run(next, {});
        if (!next.next())
            fail(next);
        const qint64 id = next.value(0).toLongLong() + 1;
        next.finish();
        // This insert names VchNo before ID, the other way round from the bulk fill, and the
        // values follow that order.
        for (const Attendance::Line &line : entry.lines)
            run(row, {entry.vchNo, id, entry.classId, line.slNo, line.studentId, entry.date, line.foreNoon,
                      line.afterNoon, entry.ccId, entry.vchTypeId, entry.semesterId, line.remarks, 0, 0});
        if (!control.exec(u"COMMIT"_qs))
            fail(control);
    }

    bool postgres;
    QSqlQuery control;
    QSqlQuery lock;
    QSqlQuery next;
    QSqlQuery row;
};

// Run before each save, it also brings the highest ID back to the year's last one, so every save
// gets the same ID and works on a table of the same size.
void removeSaved(db::Connection &cn)
{
    cn.execute(u"DELETE FROM tblAttendance WHERE VchDate = ?"_qs, {SavedDay});
}

// Looks for the rows under the one ID that follows the filled registers, so a register saved under
// another ID fails as surely as one with lines missing.
void checkSaved(db::Connection &cn, const Attendance::Entry &entry)
{
    const qint64 rows = cn.scalar(u"SELECT COUNT(*) FROM tblAttendance WHERE VchDate = ? AND ID = ?"_qs,
                                  {SavedDay, qint64(RecordedClasses) * SemestersPerCourse * SchoolDays + 1})
                            .toLongLong();
    if (rows != entry.lines.size())
        wrong(QStringLiteral("the register was saved with %1 of its %2 rows").arg(rows).arg(entry.lines.size()));
}

void registerSave(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    try {
        ensureAttendanceYear(database);
        const Attendance::Entry entry = registerToSave();
        RawSave plain(cn);
        runInterleaved(state, {.prepare = [&] { removeSaved(cn); },
                               .layer =
                                   [&] {
                                       db::Transaction transaction(cn);
                                       Attendance::SaveAttendance(transaction, entry);
                                       transaction.commit();
                                   },
                               .raw = [&] { plain.save(entry); },
                               .check = [&] { checkSaved(cn, entry); }});
        // Clears the last save away, so that isFilled finds the exact count again and the next
        // comparison need not refill the year.
        removeSaved(cn);
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
}

// Its value is not read; the constant exists so that its initialiser registers both comparisons as
// the program starts.
const bool Registered = [] {
    registerComparison({"a class semester's register opened for a day of a year of 600,000 rows", "RegisterOpen",
                        1.5, 1.5},
                       20, registerOpen);
    registerComparison({"a new register of a class semester saved (50 students)", "RegisterSave", 1.5, 1.5}, 20,
                       registerSave);
    return true;
}();

} // namespace

} // namespace tavrin::bench
