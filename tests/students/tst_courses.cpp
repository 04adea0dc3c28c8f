/*
 * Checks how SaveCourse and ReadCourse store, replace and return a course together with its
 * subject and document rows, running against a real database. Records are built by the small
 * helpers at the top, written through SaveCourse inside a transaction, and then checked either
 * through ReadCourse or by direct SQL on the tables, so that a mistake in reading cannot hide one
 * in writing. The tests share one open company database and its master rows, and courses pile up
 * from test to test, so the tests work from the id a save returned and from row counts taken
 * beforehand. The last test leaves the shared connection and saves from several threads at once,
 * each with a connection of its own.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "students/Courses.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QTest>
#include <QThread>

#include <optional>

using namespace tavrin;
using namespace tavrin::students::Courses;

namespace {

// These ids must match the master rows that initTestCase inserts. ReadCourse leaves out a row
// whose master is missing, so an id changed here alone makes rows vanish from what is read back.
constexpr qint64 Term1 = 1;
constexpr qint64 Term2 = 2;
constexpr qint64 Algebra = 1;
constexpr qint64 Botany = 2;
constexpr qint64 Physics = 3;
constexpr qint64 TransferCertificate = 1;
constexpr qint64 MarkSheet = 2;

// Runs one save in a transaction of its own and returns the id the course was stored under. When
// SaveCourse throws, the commit is skipped and the exception passes on to the caller, which is
// what refusal relies on.
qint64 saved(db::Connection &company, const CourseRecord &record)
{
    db::Transaction transaction(company);
    const qint64 id = SaveCourse(transaction, record);
    transaction.commit();
    return id;
}

// The kind of database error the save threw; nothing when it saved.
std::optional<db::ErrorKind> refusal(db::Connection &company, const CourseRecord &record)
{
    // Only a DbError becomes a result; any other exception leaves this function and fails the
    // test. A commit that throws a DbError counts as a refusal too, since saved commits inside the
    // try.
    try {
        saved(company, record);
    } catch (const db::DbError &error) {
        return error.kind();
    }
    return std::nullopt;
}

// The semester goes in twice, as id and as text, because the detail row stores both. Nothing here
// checks that they agree, so callers pair Term1 with "Term 1" and Term2 with "Term 2". Durations
// left out become 0 and show up as ":0:0:0" in subjectRows.
CourseSubjectRow subject(int slNo, qint64 semesterId, const QString &semester, qint64 subjectId, double months = 0,
                         double hours = 0, double period = 0)
{
    return {.slNo = slNo,
            .semester = semester,
            .subjectId = subjectId,
            .durationMonths = months,
            .durationHours = hours,
            .period = period,
            .semesterId = semesterId};
}

// An id of 0 asks SaveCourse for a new course; any other id is the one the course is written
// under. University, category and months are fixed values, so a test that cares about them
// overwrites the fields afterwards.
CourseRecord course(qint64 id, const QString &name, QList<CourseSubjectRow> subjects = {},
                    QList<CourseDocumentRow> documents = {})
{
    return {.id = id,
            .name = name,
            .universityId = 1,
            .categoryId = 1,
            .durationMonths = 36,
            .subjects = std::move(subjects),
            .documents = std::move(documents)};
}

// The stored subject rows of a course as "SlNo:Semester/SemesterID:SubjectID:months:hours:period".
QStringList subjectRows(db::Connection &company, qint64 courseId)
{
    // Reads the detail table without joining the masters, so a row that ReadCourse would leave out
    // still appears here. Numbers print in their shortest form: Botany in Term 2 with 6 months, 60
    // hours and period 5 at serial 1 gives "1:Term 2/2:2:6:60:5".
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT SlNo, Semester, SemesterID, SubjectID, DurationMonths, DurationHours, Period "
                       "FROM tblCourseDetail WHERE CourseID = ? ORDER BY SlNo"),
        {courseId});
    QStringList texts;
    for (int r = 0; r < rows.recordCount(); ++r) {
        texts.append(QStringLiteral("%1:%2/%3:%4:%5:%6:%7")
                         .arg(rows.value(r, QStringLiteral("SlNo")).toInt())
                         .arg(rows.value(r, QStringLiteral("Semester")).toString())
                         .arg(rows.value(r, QStringLiteral("SemesterID")).toLongLong())
                         .arg(rows.value(r, QStringLiteral("SubjectID")).toLongLong())
                         .arg(rows.value(r, QStringLiteral("DurationMonths")).toDouble())
                         .arg(rows.value(r, QStringLiteral("DurationHours")).toDouble())
                         .arg(rows.value(r, QStringLiteral("Period")).toDouble()));
    }
    return texts;
}

// The stored document rows of a course as "SlNo:DocumentID:Remarks".
QStringList documentRows(db::Connection &company, qint64 courseId)
{
    // Also free of any join, so document rows left behind by a deleted course are seen as well.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT SlNo, DocumentID, Remarks FROM tblCourseDocuments WHERE CourseID = ? ORDER BY SlNo"),
        {courseId});
    QStringList texts;
    for (int r = 0; r < rows.recordCount(); ++r) {
        texts.append(QStringLiteral("%1:%2:%3")
                         .arg(rows.value(r, QStringLiteral("SlNo")).toInt())
                         .arg(rows.value(r, QStringLiteral("DocumentID")).toLongLong())
                         .arg(rows.value(r, QStringLiteral("Remarks")).toString()));
    }
    return texts;
}

QString courseName(db::Connection &company, qint64 id)
{
    return company.scalar(QStringLiteral("SELECT CourseName FROM tblCourse WHERE CourseID = ?"), {id}).toString();
}

} // namespace

// Qt Test runs initTestCase first and cleanupTestCase last, and calls a slot once for each row of
// the _data slot that bears its name. Rows are not cleared between tests, so a new test must not
// assume empty course tables or a particular id.
class CoursesTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_company = &m_shared.open(QStringLiteral("COURSES"));
        // The masters are emptied first so that the fixed ids below can be inserted without
        // meeting rows already there, and so that id 99 has no master in the tests that use it as
        // a missing one.
        for (const char *table : {"tblSemester", "tblSubject", "tblDocument"})
            m_company->execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        m_company->execute(
            QStringLiteral("INSERT INTO tblSemester (SemesterID, Semester) VALUES (1, 'Term 1'), (2, 'Term 2')"));
        m_company->execute(QStringLiteral("INSERT INTO tblSubject (SubjectID, SubjectCode, SubjectName) VALUES "
                                          "(1, 'MAT1', 'Algebra'), (2, 'BIO1', 'Botany'), (3, 'PHY1', 'Physics')"));
        m_company->execute(QStringLiteral("INSERT INTO tblDocument (DocumentID, Document, UniversityID) VALUES "
                                          "(1, 'Transfer Certificate', 1), (2, 'Mark Sheet', 1)"));
    }
    void cleanupTestCase() { m_shared.close(); }

    void aNewCourseTakesTheHighestIdPlusOne_data()
    {
        QTest::addColumn<QList<qint64>>("stored");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("no course yet") << QList<qint64>{} << qint64(1);
        // The highest stored id is 9, so 10 is expected. Counting the rows and adding one would
        // give 3, and filling the lowest gap would give 1, so either mistake shows.
        QTest::newRow("gap below the highest") << QList<qint64>{2, 9} << qint64(10);
    }
    void aNewCourseTakesTheHighestIdPlusOne()
    {
        QFETCH(QList<qint64>, stored);
        QFETCH(qint64, expected);
        db::Connection &company = *m_company;
        // The expected id depends on every row in the table, so it is emptied before each data
        // row. The stored courses go in by plain SQL because SaveCourse would choose the ids
        // itself.
        company.execute(QStringLiteral("DELETE FROM tblCourse"));
        for (qint64 id : stored)
            company.execute(QStringLiteral("INSERT INTO tblCourse (CourseID, CourseName) VALUES (?, ?)"),
                            {id, QStringLiteral("C%1").arg(id)});

        QCOMPARE(saved(company, course(0, QStringLiteral("B.Sc"))), expected);
        QCOMPARE(courseName(company, expected), QStringLiteral("B.Sc"));
    }

    // Every value as given, the name with its apostrophe and blanks, and the rows in the
    // order of their serial numbers with the masters' names beside them.
    void aCourseIsStoredAsGivenAndReadBack()
    {
        db::Connection &company = *m_company;
        // The subjects are handed over with serial 2 before serial 1, so reading them back in the
        // order given would fail the checks below. The record carries no subject code, subject
        // name or document title; those can only come from the masters on reading.
        CourseRecord record = course(0, QStringLiteral(" St. Mary's B.Sc "),
                                     {subject(2, Term2, QStringLiteral("Term 2"), Botany, 6, 120.5, 4),
                                      subject(1, Term1, QStringLiteral("Term 1"), Algebra, 5.5, 90, 3)},
                                     {{.slNo = 1, .documentId = MarkSheet, .remarks = QStringLiteral("2 o'clock")}});
        // Values unlike the helper's 1, 1 and 36, and unlike each other, so that a swapped or
        // defaulted column is noticed.
        record.universityId = 21;
        record.categoryId = 7;
        record.durationMonths = 30;
        const qint64 id = saved(company, record);

        const std::optional<CourseRecord> stored = ReadCourse(company, id);
        // A failed QVERIFY leaves the test at once, so the optional is not dereferenced when it is
        // empty.
        QVERIFY(stored);
        QCOMPARE(stored->id, id);
        QCOMPARE(stored->name, QStringLiteral(" St. Mary's B.Sc "));
        QCOMPARE(stored->universityId, qint64(21));
        QCOMPARE(stored->categoryId, qint64(7));
        QCOMPARE(stored->durationMonths, 30);
        QCOMPARE(stored->subjects.size(), 2);
        const CourseSubjectRow &first = stored->subjects.at(0);
        QCOMPARE(first.slNo, 1);
        QCOMPARE(first.semester, QStringLiteral("Term 1"));
        QCOMPARE(first.semesterId, Term1);
        QCOMPARE(first.subjectId, Algebra);
        QCOMPARE(first.subjectCode, QStringLiteral("MAT1"));
        QCOMPARE(first.subjectName, QStringLiteral("Algebra"));
        // The half month, like the 120.5 hours further down, would be lost if the value passed
        // through an integer anywhere on the way.
        QCOMPARE(first.durationMonths, 5.5);
        QCOMPARE(first.durationHours, 90.0);
        QCOMPARE(first.period, 3.0);
        QCOMPARE(stored->subjects.at(1).subjectCode, QStringLiteral("BIO1"));
        QCOMPARE(stored->subjects.at(1).durationHours, 120.5);
        QCOMPARE(stored->documents.size(), 1);
        QCOMPARE(stored->documents.at(0).documentId, MarkSheet);
        QCOMPARE(stored->documents.at(0).document, QStringLiteral("Mark Sheet"));
        QCOMPARE(stored->documents.at(0).remarks, QStringLiteral("2 o'clock"));
        // The new course took the highest id plus one, so no course can exist at the id after it,
        // and reading that one must give an empty result.
        QVERIFY(!ReadCourse(company, id + 1));
    }

    // The grid shows what the masters still hold: a row whose subject, semester or document
    // has gone is left out; the others come in serial order whatever order they were written in.
    void readingLeavesOutRowsWhoseMasterHasGone()
    {
        db::Connection &company = *m_company;
        const qint64 id = saved(company, course(0, QStringLiteral("Gaps")));
        // Plain SQL is used to place rows that point at missing masters. Serial 2 names subject 99
        // and serial 3 names semester 99, so only serials 1 and 4 may come back, and they are
        // inserted with 4 first to test the ordering.
        company.execute(QStringLiteral("INSERT INTO tblCourseDetail (CourseID, SlNo, Semester, SubjectID, SemesterID) "
                                       "VALUES (?, 4, 'Term 1', 3, 1), (?, 1, 'Term 2', 1, 2), "
                                       "(?, 2, 'Term 1', 99, 1), (?, 3, 'Gone', 2, 99)"),
                        {id, id, id, id});
        // Serial 1 points at document 99 and drops out. Serials 2 and 3 remain, which puts 'c'
        // before 'a' although 'a' was inserted first.
        company.execute(QStringLiteral("INSERT INTO tblCourseDocuments (CourseID, SlNo, DocumentID, Remarks) VALUES "
                                       "(?, 3, 1, 'a'), (?, 1, 99, 'b'), (?, 2, 2, 'c')"),
                        {id, id, id});

        const std::optional<CourseRecord> stored = ReadCourse(company, id);
        QVERIFY(stored);
        QCOMPARE(stored->subjects.size(), 2);
        QCOMPARE(stored->subjects.at(0).slNo, 1);
        QCOMPARE(stored->subjects.at(0).subjectId, Algebra);
        QCOMPARE(stored->subjects.at(0).semester, QStringLiteral("Term 2"));
        QCOMPARE(stored->subjects.at(1).slNo, 4);
        QCOMPARE(stored->subjects.at(1).subjectId, Physics);
        QCOMPARE(stored->documents.size(), 2);
        QCOMPARE(stored->documents.at(0).remarks, QStringLiteral("c"));
        QCOMPARE(stored->documents.at(1).remarks, QStringLiteral("a"));
    }

    // The rows become the record's rows: none kept, none added, serial numbers as given.
    void anEditReplacesEveryRow()
    {
        db::Connection &company = *m_company;
        const qint64 id = saved(company,
                                course(0, QStringLiteral("B.Com"),
                                       {subject(1, Term1, QStringLiteral("Term 1"), Algebra),
                                        subject(2, Term1, QStringLiteral("Term 1"), Botany),
                                        subject(3, Term2, QStringLiteral("Term 2"), Physics)},
                                       {{.slNo = 1, .documentId = TransferCertificate, .remarks = QStringLiteral("1")},
                                        {.slNo = 2, .documentId = MarkSheet, .remarks = QStringLiteral("1")}}));
        // Taken after the first save and before the edit, so an equal count later shows that the
        // edit rewrote the course row instead of adding another.
        const qint64 courses = test::rowCount(company, QStringLiteral("tblCourse"));

        // Serial 1 is reused for another subject, serials 2 and 3 disappear, and Algebra in Term 1
        // moves from serial 1 to 5. The old rows have to be gone before the new ones are written,
        // or that last pair would stand twice for a moment and break the unique index.
        QCOMPARE(saved(company,
                       course(id, QStringLiteral("B.Com Hons"),
                              {subject(1, Term2, QStringLiteral("Term 2"), Botany, 6, 60, 5),
                               subject(5, Term1, QStringLiteral("Term 1"), Algebra)},
                              {{.slNo = 4, .documentId = MarkSheet, .remarks = QStringLiteral("3")}})),
                 id);

        QCOMPARE(test::rowCount(company, QStringLiteral("tblCourse")), courses);
        QCOMPARE(courseName(company, id), QStringLiteral("B.Com Hons"));
        QCOMPARE(subjectRows(company, id),
                 (QStringList{QStringLiteral("1:Term 2/2:2:6:60:5"), QStringLiteral("5:Term 1/1:1:0:0:0")}));
        QCOMPARE(documentRows(company, id), QStringList{QStringLiteral("4:2:3")});
    }

    // Deleted meanwhile from another workstation (the course row and its subject rows, as the
    // master deletion removes them): the edit writes it again under its id, with its rows.
    void anEditOfACourseDeletedMeanwhileWritesItAgainUnderItsId()
    {
        db::Connection &company = *m_company;
        const qint64 id = saved(
            company, course(0, QStringLiteral("M.A"), {subject(1, Term1, QStringLiteral("Term 1"), Algebra)}));
        // A later course, so that the next new id is not the deleted one's.
        const qint64 later = saved(company, course(0, QStringLiteral("M.Sc")));
        company.execute(QStringLiteral("DELETE FROM tblCourseDetail WHERE CourseID = ?"), {id});
        company.execute(QStringLiteral("DELETE FROM tblCourse WHERE CourseID = ?"), {id});

        QCOMPARE(saved(company,
                       course(id, QStringLiteral("M.A English"), {subject(1, Term1, QStringLiteral("Term 1"), Botany)},
                              {{.slNo = 1, .documentId = MarkSheet, .remarks = QStringLiteral("1")}})),
                 id);
        QCOMPARE(courseName(company, id), QStringLiteral("M.A English"));
        QCOMPARE(subjectRows(company, id), QStringList{QStringLiteral("1:Term 1/1:2:0:0:0")});
        QCOMPARE(documentRows(company, id), QStringList{QStringLiteral("1:2:1")});
        // The rewrite must leave the other course alone.
        QCOMPARE(courseName(company, later), QStringLiteral("M.Sc"));
    }

    // A course with no rows stores its course row alone. A deleted course leaves its document
    // rows behind (the master deletion keeps them); a new course that takes its id again must
    // not inherit them.
    void aCourseWithoutRowsStoresItsCourseRowAlone_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("new course on a deleted course's id") << false;
        QTest::newRow("edit that empties both grids") << true;
    }
    void aCourseWithoutRowsStoresItsCourseRowAlone()
    {
        QFETCH(bool, editing);
        db::Connection &company = *m_company;
        const qint64 id = saved(company,
                                course(0, QStringLiteral("Diploma"),
                                       {subject(1, Term1, QStringLiteral("Term 1"), Algebra)},
                                       {{.slNo = 1, .documentId = MarkSheet, .remarks = QStringLiteral("1")}}));
        // Deleting the course with the highest id makes that id the next one handed out, so the
        // save below meets the old document row under its own id.
        if (!editing) {
            // As the master deletion leaves it: the highest course gone, its documents kept.
            company.execute(QStringLiteral("DELETE FROM tblCourseDetail WHERE CourseID = ?"), {id});
            company.execute(QStringLiteral("DELETE FROM tblCourse WHERE CourseID = ?"), {id});
        }

        // Both cases expect the same id: the edit passes it in, and the new course passes 0 and is
        // given it again as highest plus one.
        QCOMPARE(saved(company, course(editing ? id : 0, QStringLiteral("Certificate"))), id);
        QCOMPARE(courseName(company, id), QStringLiteral("Certificate"));
        QCOMPARE(subjectRows(company, id), QStringList());
        // For the new course this holds only if saving clears document rows under the id it has
        // just taken, not only when editing.
        QCOMPARE(documentRows(company, id), QStringList());
    }

    // The same subject twice in one semester breaks ix_tblCourseDetail: nothing of the save
    // stays, and the course keeps what it had.
    void aSubjectRepeatedInASemesterFailsTheWholeSave_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("new course") << false;
        QTest::newRow("edit") << true;
    }
    void aSubjectRepeatedInASemesterFailsTheWholeSave()
    {
        QFETCH(bool, editing);
        db::Connection &company = *m_company;
        const qint64 id = saved(company,
                                course(0, QStringLiteral("BBA"), {subject(1, Term1, QStringLiteral("Term 1"), Algebra)},
                                       {{.slNo = 1, .documentId = MarkSheet, .remarks = QStringLiteral("1")}}));
        const qint64 courses = test::rowCount(company, QStringLiteral("tblCourse"));
        const qint64 details = test::rowCount(company, QStringLiteral("tblCourseDetail"));
        const qint64 documents = test::rowCount(company, QStringLiteral("tblCourseDocuments"));

        // Serial 3 repeats Botany in Term 1 from serial 1. Serial 2 has Botany in Term 2, which is
        // allowed, so the clash comes from subject and semester together and not from the subject
        // alone.
        const CourseRecord repeated = course(
            editing ? id : 0, QStringLiteral("BBA Hons"),
            {subject(1, Term1, QStringLiteral("Term 1"), Botany), subject(2, Term2, QStringLiteral("Term 2"), Botany),
             subject(3, Term1, QStringLiteral("Term 1"), Botany)},
            {{.slNo = 1, .documentId = TransferCertificate, .remarks = QStringLiteral("2")}});
        // A save that goes through yields an empty optional and fails here, as does any other kind
        // of database error.
        QCOMPARE(refusal(company, repeated), std::optional(db::ErrorKind::UniqueViolation));

        // The counts catch rows left under an id the test never learns, as a failed new course
        // would leave them. The checks after them show that the first course still has its old
        // name and rows.
        QCOMPARE(test::rowCount(company, QStringLiteral("tblCourse")), courses);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblCourseDetail")), details);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblCourseDocuments")), documents);
        QCOMPARE(courseName(company, id), QStringLiteral("BBA"));
        QCOMPARE(subjectRows(company, id), QStringList{QStringLiteral("1:Term 1/1:1:0:0:0")});
        QCOMPARE(documentRows(company, id), QStringList{QStringLiteral("1:2:1")});
    }

    // Workstations saving new courses at the same moment each get an id of their own, read
    // under the save's lock, and each course keeps its own rows.
    void workstationsSavingAtOnceGetIdsOfTheirOwn()
    {
        constexpr int Workstations = 4;
        constexpr int SavesEach = 5;
        const qint64 before = test::rowCount(*m_company, QStringLiteral("tblCourse"));
        // One list for each thread. The thread numbers start at 1, and each thread appends only to
        // its own list at number - 1, so the lists need no lock.
        QList<qint64> ids[Workstations];
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            // Each thread opens its own connection, so its transactions are separate from those of
            // the others and they really compete for the next id.
            std::unique_ptr<db::Connection> own = m_shared.connectAgain();
            for (int save = 0; save < SavesEach; ++save) {
                db::Transaction transaction(*own);
                // The remainder keeps the subject within the three master ids: threads 1, 2, 3 and
                // 4 use subjects 2, 3, 1 and 2. The name holds thread and save number, so each
                // course can be recognised later.
                const CourseRecord record = course(0, QStringLiteral("W%1-%2").arg(number).arg(save),
                                                   {subject(1, Term1, QStringLiteral("Term 1"), number % 3 + 1)});
                ids[number - 1].append(SaveCourse(transaction, record));
                QThread::usleep(100); // another workstation's save gets its turn to interleave
                transaction.commit();
            }
        });
        // Must come before the loops below: a thread that failed may have recorded fewer than five
        // ids, and at(save) would then go out of range.
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));

        // Four threads with five saves each must add exactly 20 courses; two saves sharing an id
        // would leave fewer.
        QCOMPARE(test::rowCount(*m_company, QStringLiteral("tblCourse")), before + Workstations * SavesEach);
        for (int number = 1; number <= Workstations; ++number) {
            for (int save = 0; save < SavesEach; ++save) {
                const qint64 id = ids[number - 1].at(save);
                QCOMPARE(courseName(*m_company, id), QStringLiteral("W%1-%2").arg(number).arg(save));
                // Thread 2, for example, expects "1:Term 1/1:3:0:0:0" for each of its courses. A
                // second row, or another subject, would mean that saves had mixed their rows.
                QCOMPARE(subjectRows(*m_company, id),
                         QStringList{QStringLiteral("1:Term 1/1:%1:0:0:0").arg(number % 3 + 1)});
            }
        }
    }

private:
    test::SharedCompany m_shared;
    // Points at the connection that m_shared.open returned, so it is null before initTestCase and
    // must not be used once cleanupTestCase has closed m_shared.
    db::Connection *m_company = nullptr;
};

// The .moc include after this has to stay below the class, because Q_OBJECT is used in a .cpp file
// and the generated code needs the full class definition.
TAVRIN_REGISTER_TEST(CoursesTest)
#include "tst_courses.moc"
