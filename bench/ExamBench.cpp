// What the exam office does most in a year of examinations at school scale (ExamSchoolFixture.h:
// 20,000 students, 1,200 mark lists, about 375,000 marks): a class semester's mark list opened
// (its students, its template's subjects, its stored marks), a new mark list saved, and a
// promotion compiled from a class semester's three mark lists. Beside each, the same statements
// on the bare Qt driver. None of them must grow with the year's marks.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "ExamSchoolFixture.h"
#include "Interleaved.h"
#include "RawQuery.h"
#include "StudentsFixture.h"

#include "academics/exams/MarkLists.h"
#include "academics/exams/Promotions.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace tavrin::bench {

namespace {

using namespace examschool;
namespace MarkLists = academics::MarkLists;
namespace Promotions = academics::Promotions;

// The class semester every comparison works on: class 37, its second semester.
constexpr int Class = 37;
// Counted from 0, so 1 is the second semester.
constexpr int SemesterIndex = 1;
// Derived from the class, so that changing Class moves the course, the semester and the template
// along with it.
int course()
{
    return studentsfixture::courseOfClass(Class);
}
qint64 semester()
{
    return studentsfixture::semesterOfCourse(course(), SemesterIndex);
}
// The saved mark list: far above the fixture's ids, so its rows are told apart by it alone.
constexpr qint64 SavedNo = 900001;

using raw::fail;
using raw::fullName;
using raw::prepared;
using raw::run;
using raw::wrong;

// ---- A mark list opened --------------------------------------------------------------------

struct OpenedList
{
    std::vector<std::pair<QString, qint64>> students;
    std::vector<qint64> subjects;
    std::vector<double> marks;
};

// The bare side of opening a mark list. Its four statements are prepared once, in the constructor,
// and run again by each open(), so a turn pays for running and reading them but not for preparing
// them.
struct RawOpen
{
    explicit RawOpen(db::Connection &cn)
        : students(prepared(cn,
                            u"SELECT DISTINCT s.StudentID, s.AdmissionNo, s.StudentName, s.MiddleName, s.LastName "
                            "FROM tblClassStudents cs INNER JOIN tblStudent s ON s.StudentID = cs.StudentID "
                            "INNER JOIN tblClassMaster c ON c.ClassID = cs.ClassID "
                            "WHERE cs.ClassID = ? AND cs.SemesterID = ?"_qs))
        , subjects(prepared(cn,
                            u"SELECT DISTINCT s.SubjectName, COALESCE(s.SubjectPriority, 0) AS Priority, s.SubjectID, "
                            "t.MaximumMark, t.PassMark "
                            "FROM tblSubject s INNER JOIN tblExamTemplate t ON t.SubjectID = s.SubjectID "
                            "WHERE t.VchID = ? "
                            "ORDER BY Priority, s.SubjectName, s.SubjectID, t.MaximumMark, t.PassMark"_qs))
        , header(prepared(cn, u"SELECT VchID, VchNo, VchDate, CourseID, SemesterID, ETID, CCID, VchtypeID "
                              "FROM tblMarkList WHERE VchID = ?"_qs))
        , marks(prepared(cn,
                         u"SELECT d.StudentID, d.SubjectID, d.Marks, d.MaximumMark, d.PassMark, sub.SubjectName, "
                         "s.StudentName, s.MiddleName, s.LastName, s.AdmissionNo "
                         "FROM tblMarkListDetails d INNER JOIN tblSubject sub ON sub.SubjectID = d.SubjectID "
                         "INNER JOIN tblStudent s ON s.StudentID = d.StudentID WHERE d.VchID = ?"_qs))
    {
    }

    // Appends to the lists in out without clearing them, so the caller has to pass an empty
    // OpenedList; markListOpen() empties it in its prepare step. A second call on the same object
    // would double every count and fail checkOpened().
    void open(qint64 markListId, qint64 templateId, OpenedList &out)
    {
        run(students, {Class, semester()});
        while (students.next())
            out.students.emplace_back(fullName(students, 2), students.value(0).toLongLong());
        students.finish();
        // The query has no ORDER BY: the order wanted is that of the full name, which exists only
        // once fullName() has joined its parts. Letter case is ignored, and students with equal
        // names keep the order in which they were read.
        std::stable_sort(out.students.begin(), out.students.end(), [](const auto &a, const auto &b) {
            return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
        });
        // Only the subject's id is kept, but the query is distinct over the marks too: a subject
        // standing in the template with two different maximum marks would come back twice and be
        // counted twice.
        run(subjects, {templateId});
        while (subjects.next())
            out.subjects.push_back(subjects.value(2).toLongLong());
        subjects.finish();
        run(header, {markListId});
        if (!header.next())
            wrong(u"the mark list is not there"_qs);
        // Only one row was stepped to, so the select may still be open here. Finishing it closes
        // the cursor; on SQLite an open select would keep its read transaction alive.
        header.finish();
        run(marks, {markListId});
        // Each mark is carried with its student's full name just long enough to be sorted by it.
        // The stable sort keeps the marks of one name in the order they were read, and only the
        // numbers go into the result.
        std::vector<std::pair<QString, double>> read;
        while (marks.next())
            read.emplace_back(fullName(marks, 6), marks.value(2).toDouble());
        marks.finish();
        std::stable_sort(read.begin(), read.end(),
                         [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
        for (const auto &mark : read)
            out.marks.push_back(mark.second);
    }

    QSqlQuery students;
    QSqlQuery subjects;
    QSqlQuery header;
    QSqlQuery marks;
};

// Takes bare counts so that both sides, which hold their lists in different types, go through the
// same test. Every member must have a mark in every subject: 50 members with 6 subjects, for
// example, would have to give 300 marks.
void checkOpened(qsizetype students, qsizetype subjects, qsizetype marks)
{
    const int members = membersOf(Class, SemesterIndex);
    if (students != members || subjects != SubjectsPerSemester || marks != qsizetype(members) * SubjectsPerSemester)
        wrong(QStringLiteral("opened %1 students, %2 subjects, %3 marks; the class semester has %4 members")
                  .arg(students)
                  .arg(subjects)
                  .arg(marks)
                  .arg(members));
}

void markListOpen(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    try {
        ensureExamSchool(database);
        RawOpen raw(cn);
        const qint64 markList = markListOf(Class, SemesterIndex, 0);
        const qint64 examTemplate = templateOf(course(), SemesterIndex, 0);
        QList<MarkLists::ClassStudent> students;
        QList<MarkLists::TemplateSubject> subjects;
        std::optional<MarkLists::StoredMarkList> stored;
        OpenedList plain;
        // Flags tell which side has run, rather than the lists being filled. A side that ran and
        // found nothing is therefore still checked, and fails, instead of being taken for one that
        // had no turn.
        bool layerRan = false;
        bool rawRan = false;
        runInterleaved(state,
                       {.prepare =
                            [&] {
                                students.clear();
                                subjects.clear();
                                stored.reset();
                                plain = {};
                                layerRan = rawRan = false;
                            },
                        .layer =
                            [&] {
                                students = MarkLists::ClassStudents(cn, Class, semester());
                                subjects = MarkLists::TemplateSubjects(cn, examTemplate);
                                stored = MarkLists::ReadMarkList(cn, markList);
                                layerRan = true;
                            },
                        .raw =
                            [&] {
                                raw.open(markList, examTemplate, plain);
                                rawRan = true;
                            },
                        .check =
                            [&] {
                                // A mark list that was not found counts as one with 0 marks, which
                                // checkOpened() turns down for any class semester that has
                                // members.
                                if (layerRan)
                                    checkOpened(students.size(), subjects.size(), stored ? stored->marks.size() : 0);
                                if (rawRan)
                                    checkOpened(qsizetype(plain.students.size()), qsizetype(plain.subjects.size()),
                                                qsizetype(plain.marks.size()));
                            }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
}

// ---- A new mark list saved -------------------------------------------------------------------

MarkLists::MarkListRecord listToSave()
{
    // The id is left at 0 because it is settled only while saving: RawSave takes the highest id
    // plus one, and checkSaved() expects that same id from either side. SavedNo is what finds the
    // list again afterwards.
    MarkLists::MarkListRecord record{.vchId = 0,
                                     .vchNo = SavedNo,
                                     .vchDate = QDate(2023, 12, 1),
                                     .classId = Class,
                                     .semesterId = semester(),
                                     .templateId = templateOf(course(), SemesterIndex, 0),
                                     .ccId = 1,
                                     .vchTypeId = 34,
                                     .marks = {}};
    // Goes through the whole school and keeps the students of the class who are in the chosen
    // semester now, one mark per subject for each. This runs once, before the timing.
    for (int s = 1; s <= studentsfixture::Students; ++s) {
        if (studentsfixture::classOf(s) != Class || studentsfixture::currentSemesterIndex(s) != SemesterIndex)
            continue;
        for (int j = 0; j < SubjectsPerSemester; ++j)
            record.marks.append({.studentId = s,
                                 .subjectId = subjectOf(course(), SemesterIndex, j),
                                 .marks = double(markOf(s, j, 1)),
                                 .maximumMark = 100,
                                 .passMark = 35});
    }
    return record;
}

// The bare side of saving: one transaction that finds the next id, writes the header and then one
// row per mark, all through statements prepared once and bound anew for each row.
struct RawSave
{
    explicit RawSave(db::Connection &cn)
        : postgres(cn.engine() == db::Engine::Postgres)
        , control(cn.database())
        , lock(cn.database())
        , next(prepared(cn, u"SELECT MAX(VchID) FROM tblMarkList"_qs))
        , header(prepared(cn, u"INSERT INTO tblMarkList (VchID, VchNo, VchDate, CourseID, SemesterID, ETID, Division, "
                              "CCID, VchtypeID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs))
        , detail(prepared(cn, u"INSERT INTO tblMarkListDetails (VchID, Marks, SubjectID, StudentID, MaximumMark, "
                              "PassMark) VALUES (?, ?, ?, ?, ?, ?)"_qs))
    {
        // The embedded engine's BEGIN IMMEDIATE is its lock; PostgreSQL takes the table's.
        if (postgres && !lock.prepare(u"SELECT pg_advisory_xact_lock(hashtext(?))"_qs))
            fail(lock);
    }

    void save(const MarkLists::MarkListRecord &record)
    {
        if (!control.exec(postgres ? u"BEGIN"_qs : u"BEGIN IMMEDIATE"_qs))
            fail(control);
        // The lock belongs to the transaction, so it has to be taken after BEGIN, and before the
        // highest id is read: two savers could otherwise both read 1200 and both try to write list
        // 1201.
        if (postgres) {
            run(lock, {u"tblMarkList"_qs});
            lock.finish();
        }
        run(next, {});
        if (!next.next())
            fail(next);
        // With 1,200 lists numbered from 1 the new one gets 1201. MAX over an empty table still
        // returns one row, holding null, which reads as 0 and gives the first list id 1.
        const qint64 id = next.value(0).toLongLong() + 1;
        next.finish();
        // The values follow the column order of the INSERT. The class id goes into the column
        // named CourseID, and RawCompile's query relies on that when it compares CourseID with
        // ClassID.
        run(header, {id, record.vchNo, record.vchDate, record.classId, record.semesterId, record.templateId, u""_qs,
                     record.ccId, record.vchTypeId});
        for (const MarkLists::Mark &mark : record.marks)
            run(detail, {id, mark.marks, mark.subjectId, mark.studentId, mark.maximumMark, mark.passMark});
        // Ends the transaction and with it releases the advisory lock, so the next saver sees this
        // list when it reads the highest id.
        if (!control.exec(u"COMMIT"_qs))
            fail(control);
    }

    bool postgres;
    QSqlQuery control;
    QSqlQuery lock;
    QSqlQuery next;
    QSqlQuery header;
    QSqlQuery detail;
};

void removeSaved(db::Connection &cn)
{
    db::Transaction transaction(cn);
    // The details go first because they are found through the header's number. Were the header
    // deleted before them, the inner select would find nothing and the marks would stay behind
    // without a list.
    cn.execute(u"DELETE FROM tblMarkListDetails WHERE VchID IN (SELECT VchID FROM tblMarkList WHERE VchNo = ?)"_qs,
               {SavedNo});
    cn.execute(u"DELETE FROM tblMarkList WHERE VchNo = ?"_qs, {SavedNo});
    transaction.commit();
}

// Reads back what either side saved and holds both to the same result: the id right after the
// fixture's last list, and as many marks as the record has. A list that is not there reads as id 0
// and fails.
void checkSaved(db::Connection &cn, const MarkLists::MarkListRecord &record)
{
    const qint64 id = cn.scalar(u"SELECT VchID FROM tblMarkList WHERE VchNo = ?"_qs, {SavedNo}).toLongLong();
    const qint64 marks = cn.scalar(u"SELECT COUNT(*) FROM tblMarkListDetails WHERE VchID = ?"_qs, {id}).toLongLong();
    if (id != studentsfixture::Classes * studentsfixture::SemestersPerCourse * ExamsPerSemester + 1
        || marks != record.marks.size())
        wrong(QStringLiteral("the mark list was saved as %1 with %2 marks").arg(id).arg(marks));
}

void markListSave(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    try {
        ensureExamSchool(database);
        // Built once and shared, so both sides write exactly the same marks.
        const MarkLists::MarkListRecord record = listToSave();
        RawSave raw(cn);
        // The saved list is removed before the next one is written. If it stayed, the highest id
        // would climb, the next save would get 1202 instead of 1201, and checkSaved() would refuse
        // it.
        runInterleaved(state, {.prepare = [&] { removeSaved(cn); },
                               .layer =
                                   [&] {
                                       // The commit belongs to the layer's side, just as
                                       // RawSave::save() ends with its own COMMIT: each side is
                                       // measured up to the point where the list is stored for
                                       // good.
                                       db::Transaction transaction(cn);
                                       MarkLists::SaveMarkList(transaction, record);
                                       transaction.commit();
                                   },
                               .raw = [&] { raw.save(record); },
                               .check = [&] { checkSaved(cn, record); }});
        // Takes away the list of the last turn, so that benchmarks running later find the school
        // as the fixture made it.
        removeSaved(cn);
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
}

// ---- A promotion compiled ----------------------------------------------------------------

struct RawCompile
{
    // HasPriority puts subjects without a priority first on both engines; left to themselves,
    // SQLite sorts nulls first and PostgreSQL last. In the marks query EXISTS only asks whether
    // the student is in the class. A join would repeat his marks once for each of his rows in
    // tblClassStudents, which can hold one per semester, and so inflate his total.
    explicit RawCompile(db::Connection &cn)
        : subjects(prepared(
              cn, u"SELECT DISTINCT tblSubject.SubjectName, tblSubject.SubjectID, tblMarkListDetails.MaximumMark, "
                  "tblMarkListDetails.PassMark, tblSubject.SubjectPriority, "
                  "CASE WHEN tblSubject.SubjectPriority IS NULL THEN 0 ELSE 1 END AS HasPriority "
                  "FROM tblSubject, tblMarkListDetails WHERE tblMarkListDetails.SubjectID = tblSubject.SubjectID "
                  "AND tblMarkListDetails.VchID = ? ORDER BY HasPriority, tblSubject.SubjectPriority, "
                  "tblSubject.SubjectName, tblSubject.SubjectID, tblMarkListDetails.MaximumMark, "
                  "tblMarkListDetails.PassMark"_qs))
        , marks(prepared(
              cn, u"SELECT tblMarkListDetails.StudentID, tblStudent.StudentName, tblStudent.MiddleName, "
                  "tblStudent.LastName, tblMarkListDetails.SubjectID, tblMarkListDetails.Marks, "
                  "tblMarkListDetails.MaximumMark, tblMarkListDetails.PassMark "
                  "FROM tblMarkListDetails, tblMarkList, tblStudent "
                  "WHERE tblMarkListDetails.VchID = tblMarkList.VchID "
                  "AND tblStudent.StudentID = tblMarkListDetails.StudentID "
                  "AND tblMarkList.VchID = ? AND tblMarkList.CourseID = ? "
                  "AND EXISTS (SELECT 1 FROM tblClassStudents WHERE tblClassStudents.ClassID = tblMarkList.CourseID "
                  "AND tblClassStudents.StudentID = tblMarkListDetails.StudentID)"_qs))
    {
    }

    // The students of each block, each with his total and whether any subject failed.
    int compile(qint64 markListId)
    {
        // Works through one mark list in two reads: the block's subjects with their pass marks,
        // then the marks, which are gathered per student in memory. Returns the number of
        // students, which promotionCompile() adds up over the lists.
        run(subjects, {markListId});
        std::vector<std::pair<qint64, double>> columns;
        while (subjects.next())
            columns.emplace_back(subjects.value(1).toLongLong(), subjects.value(3).toDouble());
        subjects.finish();
        run(marks, {markListId, Class});
        QHash<qint64, std::pair<QString, double>> students;
        QHash<qint64, bool> failed;
        while (marks.next()) {
            const qint64 id = marks.value(0).toLongLong();
            // The first mark of a student creates his line, later ones find it again, so the rows
            // may come in any order. Keyed by id, two students of the same name keep separate
            // lines and both count.
            auto &line = students[id];
            // The name comes with every mark but is put together only once per student.
            if (line.first.isEmpty())
                line.first = fullName(marks, 1);
            const double mark = marks.value(5).toDouble();
            line.second += mark;
            // A mark equal to the pass mark passes: with a pass mark of 35, 34 fails and 35 does
            // not.
            if (marks.value(7).toDouble() > mark)
                failed[id] = true;
        }
        marks.finish();
        std::vector<QString> names;
        for (const auto &line : std::as_const(students))
            names.push_back(line.first);
        // Sorting by name is part of the work being compared, although only the number of names is
        // returned.
        std::stable_sort(names.begin(), names.end(),
                         [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        return int(names.size());
    }

    QSqlQuery subjects;
    QSqlQuery marks;
};

void promotionCompile(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    try {
        ensureExamSchool(database);
        RawCompile raw(cn);
        const int members = membersOf(Class, SemesterIndex);
        int compiled = 0;
        int plain = 0;
        runInterleaved(state, {.prepare = [&] { compiled = plain = 0; },
                               .layer =
                                   [&] {
                                       // Each list is compiled as a block of its own and the
                                       // students of all blocks are added up, so one student
                                       // counts once per exam: 50 members over three lists would
                                       // give 150.
                                       for (int e = 0; e < ExamsPerSemester; ++e)
                                           compiled += int(Promotions::CompileBlock(
                                                               cn, Class, markListOf(Class, SemesterIndex, e), QString())
                                                               .students.size());
                                   },
                               .raw =
                                   [&] {
                                       for (int e = 0; e < ExamsPerSemester; ++e)
                                           plain += raw.compile(markListOf(Class, SemesterIndex, e));
                                   },
                               .check =
                                   [&] {
                                       // Zero is let through because prepare sets both counts to 0
                                       // and only the side that had its turn raises its own. Any
                                       // other number has to be the members times the exams.
                                       if ((compiled != 0 && compiled != members * ExamsPerSemester)
                                           || (plain != 0 && plain != members * ExamsPerSemester))
                                           wrong(QStringLiteral("compiled %1 and %2 student lines, not %3")
                                                     .arg(compiled)
                                                     .arg(plain)
                                                     .arg(members * ExamsPerSemester));
                                   }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
}

// The initialiser runs before main() and registers the three benchmarks in the order the report
// lists them. The targets of 1.5 accept a layer that takes up to one and a half times as long as
// the bare side, say 15 ms against 10, on either engine.
const bool Registered = [] {
    registerComparison({"a class semester's mark list opened among 1,200 (375,000 marks)", "MarkListOpen", 1.5, 1.5},
                       20, markListOpen);
    registerComparison({"a new mark list of a class semester saved (300 marks)", "MarkListSave", 1.5, 1.5}, 10,
                       markListSave);
    registerComparison({"a promotion compiled from a class semester's three mark lists", "PromotionCompile", 1.5, 1.5},
                       20, promotionCompile);
    return true;
}();

} // namespace

} // namespace tavrin::bench
