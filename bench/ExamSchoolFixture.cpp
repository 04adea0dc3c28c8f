/*
 * Builds a year of school examinations for benchmarks out of plain arithmetic: ids, marks, dates
 * and limits follow from course, semester, exam and student numbers, so an expected result can be
 * worked out without reading the database. ensureExamSchool has the student tables made first,
 * then recreates the exam tables and fills subjects, templates and mark lists in one transaction.
 * Both fills take their ids from the same numbering functions, which is what makes the mark rows
 * point at existing templates and subjects.
 */
#include "ExamSchoolFixture.h"

#include "BenchDatabase.h"
#include "BulkInsert.h"
#include "StudentsFixture.h"

#include "companydb/CompanySchema.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QHash>
#include <QList>

namespace tavrin::bench {

namespace examschool {

using namespace studentsfixture;

// Semesters are counted through the courses in order and each gets a block of six ids: index 0 of
// course 1 owns 1 to 6, index 1 starts at 7. An index or subject out of range would run into a
// neighbour's block.
int subjectOf(int course, int semesterIndex, int subject)
{
    return ((course - 1) * SemestersPerCourse + semesterIndex) * SubjectsPerSemester + subject + 1;
}

int templateOf(int course, int semesterIndex, int exam)
{
    return ((course - 1) * SemestersPerCourse + semesterIndex) * ExamsPerSemester + exam + 1;
}

int markListOf(int classId, int semesterIndex, int exam)
{
    return ((classId - 1) * SemestersPerCourse + semesterIndex) * ExamsPerSemester + exam + 1;
}

// The remainder keeps the mark between 1 and the exam's maximum: student 10, subject 2, exam 2
// gives 106 % 50 + 1 = 7, which fails against that exam's pass mark of 18.
int markOf(int student, int subject, int exam)
{
    const int outOf = int(maximumOf(exam));
    return (student * 7 + subject * 13 + exam * 5) % outOf + 1;
}

double maximumOf(int exam)
{
    return exam == ExamsPerSemester - 1 ? 50 : 100;
}

double passOf(int exam)
{
    return exam == ExamsPerSemester - 1 ? 18 : 35;
}

namespace {

// The members of every class semester, keyed by class * 10 + semester index.
const QHash<int, QList<int>> &members()
{
    static const QHash<int, QList<int>> made = [] {
        QHash<int, QList<int>> m;
        for (int s = 1; s <= Students; ++s) {
            const int k = classOf(s);
            const int index = currentSemesterIndex(s);
            m[k * 10 + index].append(s);
            // A repeater stands in two lists, so repeatsEarlierSemester must hold just for
            // students whose index is above 0; at index 0 the key would slip to the class before,
            // as index 9.
            if (repeatsEarlierSemester(s))
                m[k * 10 + index - 1].append(s);
        }
        return m;
    }();
    return made;
}

} // namespace

int membersOf(int classId, int semesterIndex)
{
    return int(members().value(classId * 10 + semesterIndex).size());
}

} // namespace examschool

namespace {

using namespace examschool;
using namespace studentsfixture;

// The two promotion tables are recreated with the others but stay empty after the fill.
const char *const ExamTables[] = {"tblSubject",         "tblExamTemplate", "tblMarkList",
                                  "tblMarkListDetails", "tblPromotion",    "tblPromotionDetails"};

void fillSubjectsAndTemplates(db::Connection &cn)
{
    BulkInsert subjects(cn, u"tblSubject"_qs, {u"SubjectID"_qs, u"SubjectName"_qs, u"SubjectPriority"_qs});
    BulkInsert templates(cn, u"tblExamTemplate"_qs,
                         {u"VchID"_qs, u"VchNo"_qs, u"VchDate"_qs, u"ExamTemplate"_qs, u"CourseID"_qs,
                          u"SemesterID"_qs, u"CCID"_qs, u"SubjectID"_qs, u"ExamDate"_qs, u"ExamTime"_qs,
                          u"ExamType"_qs, u"PassMark"_qs, u"MaximumMark"_qs, u"VchtypeID"_qs});
    for (int c = 1; c <= Courses; ++c) {
        for (int i = 0; i < SemestersPerCourse; ++i) {
            for (int j = 0; j < SubjectsPerSemester; ++j)
                subjects.add({subjectOf(c, i, j), QStringLiteral("SUBJECT %1").arg(subjectOf(c, i, j)), j + 1});
            for (int e = 0; e < ExamsPerSemester; ++e) {
                const int t = templateOf(c, i, e);
                // Index 1, exam 2 falls 6 + 4 = 10 months after September 2022, on 1 July 2023.
                // Its six subjects share one VchID and are sat on successive days from that date.
                const QDate date = QDate(2022, 9, 1).addMonths(6 * i + 2 * e);
                for (int j = 0; j < SubjectsPerSemester; ++j)
                    templates.add({t, t, date, QStringLiteral("EXAM %1 OF COURSE %2").arg(e + 1).arg(c), c,
                                   semesterOfCourse(c, i), 1, subjectOf(c, i, j), date.addDays(j), u"09:30"_qs,
                                   u"Written"_qs, passOf(e), maximumOf(e), 33});
            }
        }
    }
    subjects.flush();
    templates.flush();
}

void fillMarkLists(db::Connection &cn)
{
    BulkInsert lists(cn, u"tblMarkList"_qs,
                     {u"VchID"_qs, u"VchNo"_qs, u"VchDate"_qs, u"CourseID"_qs, u"SemesterID"_qs, u"ETID"_qs,
                      u"Division"_qs, u"CCID"_qs, u"VchtypeID"_qs});
    BulkInsert marks(cn, u"tblMarkListDetails"_qs,
                     {u"VchID"_qs, u"Marks"_qs, u"SubjectID"_qs, u"StudentID"_qs, u"MaximumMark"_qs, u"PassMark"_qs});
    for (int k = 1; k <= Classes; ++k) {
        const int course = courseOfClass(k);
        for (int i = 0; i < SemestersPerCourse; ++i) {
            const QList<int> students = examschool::members().value(k * 10 + i);
            for (int e = 0; e < ExamsPerSemester; ++e) {
                const int m = markListOf(k, i, e);
                lists.add({m, m, QDate(2022, 10, 1).addMonths(6 * i + 2 * e), k, semesterOfCourse(course, i),
                           templateOf(course, i, e), QString(), 1, 34});
                for (const int s : students)
                    for (int j = 0; j < SubjectsPerSemester; ++j)
                        marks.add({m, markOf(s, j, e), subjectOf(course, i, j), s, maximumOf(e), passOf(e)});
            }
        }
    }
    lists.flush();
    marks.flush();
}

bool isFilled(db::Connection &cn)
{
    for (const char *name : ExamTables)
        if (!cn.hasTable(QString::fromLatin1(name)))
            return false;
    return cn.scalar(u"SELECT COUNT(*) FROM tblMarkList"_qs).toLongLong() == Classes * SemestersPerCourse * ExamsPerSemester;
}

} // namespace

void ensureExamSchool(BenchDatabase &database)
{
    ensureStudentsCompany(database);
    db::Connection &cn = database.connection();
    static bool filled = false;
    // The flag lives as long as the process, so the first call rebuilds even over tables left by
    // an earlier run. It is set at the very end, so a fill that throws is started afresh by the
    // next call.
    if (filled && isFilled(cn))
        return;
    for (const char *name : ExamTables) {
        const db::TableDef *table = companydb::findCompanyTable(QString::fromLatin1(name));
        if (!table)
            throw db::DbError(db::ErrorKind::MissingTable, QStringLiteral("the company schema has no %1").arg(name));
        database.recreate(*table);
    }
    {
        db::Transaction transaction(cn);
        fillSubjectsAndTemplates(cn);
        fillMarkLists(cn);
        transaction.commit();
    }
    // PostgreSQL refuses VACUUM inside a transaction block, so this has to wait until the fill is
    // committed.
    for (const char *name : ExamTables)
        cn.execute((database.onPostgres() ? u"VACUUM ANALYZE "_qs : u"ANALYZE "_qs) + QString::fromLatin1(name));
    filled = true;
}

} // namespace tavrin::bench
