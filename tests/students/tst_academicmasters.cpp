/*
 * Tests the read, save and list functions of AcademicMasters directly against a company database.
 * Saving goes through the helper saved, which wraps each call in a committed transaction and
 * returns the id, and the tests then read the record back by that id. The tests share one
 * connection and its tables, so each one that touches the database first empties the tables it
 * uses. The last test adds further connections to the same company and saves from several
 * workstations at once.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "students/AcademicMasters.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QMutex>
#include <QTest>

#include <set>

using namespace tavrin;
using namespace tavrin::students::AcademicMasters;

namespace {

// Save is called with the transaction first and the record second, and returns the row's id. The
// commit comes before the return, so the row is visible to other connections once the caller has
// its id. If save throws, the commit is not reached.
template <typename Record, typename Save>
qint64 saved(db::Connection &company, const Record &record, Save save)
{
    db::Transaction transaction(company);
    const qint64 id = save(transaction, record);
    transaction.commit();
    return id;
}

} // namespace

// The academic masters' module without a window: ids, what is read back, the lists the
// windows offer and the priority as typed.
class AcademicMastersTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_company = &m_shared.open(QStringLiteral("ACADMASTERS")); }
    void cleanupTestCase() { m_shared.close(); }

    // Ids up to 20 are never given, whichever of them are in use; above them the highest plus one.
    void newUniversitiesAreNumberedAboveTheReservedIds_data()
    {
        QTest::addColumn<QList<qint64>>("stored");
        QTest::addColumn<qint64>("expected");
        // Removing the reserved range would show here at once: highest plus one would give 1 for
        // the empty table and 2 for the next case.
        QTest::newRow("empty table") << QList<qint64>{} << qint64(21);
        QTest::newRow("only the default") << QList<qint64>{1} << qint64(21);
        QTest::newRow("reserved ids up to 20") << QList<qint64>{1, 7, 20} << qint64(21);
        // The highest id decides, so 30 gives 31 and the free ids from 22 to 29 are not filled.
        QTest::newRow("own ids with a gap") << QList<qint64>{1, 21, 30} << qint64(31);
    }
    void newUniversitiesAreNumberedAboveTheReservedIds()
    {
        QFETCH(QList<qint64>, stored);
        QFETCH(qint64, expected);
        // Takes out the default university as well, so that the table holds exactly the ids of the
        // case.
        m_company->execute(QStringLiteral("DELETE FROM tblUniversity"));
        for (qint64 id : stored)
            m_company->execute(QStringLiteral("INSERT INTO tblUniversity (UniversityID, UniversityName) VALUES (?, ?)"),
                               {id, QStringLiteral("U%1").arg(id)});

        // Id 0 marks a record as new and asks for an id to be given; readBackWhatWasSaved passes
        // an existing id to change a row instead.
        QCOMPARE(saved(*m_company, UniversityRecord{0, QStringLiteral("New Board"), QStringLiteral("Pune"), {}, true},
                       &SaveUniversity),
                 expected);
        QCOMPARE(ReadUniversity(*m_company, expected)->name, QStringLiteral("New Board"));
    }

    // Every column goes back where it came from; a missing row reads as nothing, and a row
    // with nulls as empty texts, 0 and not active.
    void readBackWhatWasSaved()
    {
        db::Connection &company = *m_company;
        for (const char *table : {"tblCourseCategory", "tblDepartment", "tblSubject", "tblUniversity"})
            company.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));

        // The apostrophe in the remarks would end the SQL text early if the value were pasted into
        // the statement unescaped.
        const qint64 category = saved(company, CourseCategoryRecord{0, QStringLiteral("Arts"), QStringLiteral("eve'")},
                                      &SaveCourseCategory);
        QCOMPARE(ReadCourseCategory(company, category)->name, QStringLiteral("Arts"));
        QCOMPARE(ReadCourseCategory(company, category)->remarks, QStringLiteral("eve'"));
        // The table was emptied and holds this one row, so the next id is certain to be missing.
        QVERIFY(!ReadCourseCategory(company, category + 1));

        const qint64 department = saved(
            company,
            DepartmentRecord{0, QStringLiteral("Physics"), QStringLiteral("Dr. Rao"), QStringLiteral("Block B")},
            &SaveDepartment);
        const DepartmentRecord readDepartment = *ReadDepartment(company, department);
        QCOMPARE(readDepartment.name, QStringLiteral("Physics"));
        QCOMPARE(readDepartment.headOfDept, QStringLiteral("Dr. Rao"));
        QCOMPARE(readDepartment.location, QStringLiteral("Block B"));
        // Has to stand before the second department is saved, because that row could be given this
        // very id.
        QVERIFY(!ReadDepartment(company, department + 1));
        // A box left empty is stored as an empty text, as the other windows' rows are.
        saved(company, DepartmentRecord{0, QStringLiteral("Chemistry"), {}, {}}, &SaveDepartment);
        // Only Chemistry can match: Physics has a head, and a NULL would not be equal to an empty
        // text in SQL.
        QCOMPARE(test::countOf(company, QStringLiteral("SELECT COUNT(*) FROM tblDepartment WHERE HeadOfDept = ''")), 1);

        const qint64 subject = saved(company, SubjectRecord{0, QStringLiteral("Botany"), QStringLiteral("BOT1"), 4},
                                     &SaveSubject);
        const SubjectRecord readSubject = *ReadSubject(company, subject);
        QCOMPARE(readSubject.name, QStringLiteral("Botany"));
        QCOMPARE(readSubject.code, QStringLiteral("BOT1"));
        QCOMPARE(readSubject.priority, qint64(4));
        QVERIFY(!ReadSubject(company, subject + 1));

        // Saved as not active first, so that the second save has something to change.
        const qint64 university = saved(company,
                                        UniversityRecord{0, QStringLiteral("State Board"), QStringLiteral("Pune"),
                                                         QStringLiteral("old syllabus"), false},
                                        &SaveUniversity);
        const UniversityRecord readUniversity = *ReadUniversity(company, university);
        QCOMPARE(readUniversity.name, QStringLiteral("State Board"));
        QCOMPARE(readUniversity.location, QStringLiteral("Pune"));
        QCOMPARE(readUniversity.remarks, QStringLiteral("old syllabus"));
        QVERIFY(!readUniversity.active);
        // Carries the id of the stored row, so the save must change that row. Had it added another
        // one, the row read below would still be inactive.
        saved(company, UniversityRecord{university, QStringLiteral("State Board"), QStringLiteral("Pune"), {}, true},
              &SaveUniversity);
        QVERIFY(ReadUniversity(company, university)->active);
        // After the repeated save this also shows that no second university was added under the
        // next id.
        QVERIFY(!ReadUniversity(company, university + 1));

        // Inserted past the save functions, with nothing but an id, to leave the other columns
        // without a value from the module.
        company.execute(QStringLiteral("INSERT INTO tblSubject (SubjectID) VALUES (50)"));
        company.execute(QStringLiteral("INSERT INTO tblUniversity (UniversityID) VALUES (50)"));
        QCOMPARE(ReadSubject(company, 50)->name, QString());
        QCOMPARE(ReadSubject(company, 50)->priority, qint64(0));
        QCOMPARE(ReadUniversity(company, 50)->location, QString());
        QVERIFY(!ReadUniversity(company, 50)->active);
    }

    // The lists behind the priority and location combos: each value once, in its order (the
    // priorities as numbers), rows without one left out.
    void prioritiesAndLocationsInUse()
    {
        db::Connection &company = *m_company;
        company.execute(QStringLiteral("DELETE FROM tblSubject"));
        company.execute(QStringLiteral("DELETE FROM tblUniversity"));
        // Priority 10 occurs twice and must be listed once. Sorted as text the list would be 0,
        // 10, 2; as numbers it is 0, 2, 10. A priority of 0 counts as a value and stays, while
        // NULL is dropped.
        company.execute(QStringLiteral("INSERT INTO tblSubject (SubjectID, SubjectName, SubjectPriority) VALUES "
                                       "(1, 'A', 10), (2, 'B', 2), (3, 'C', 10), (4, 'D', NULL), (5, 'E', 0)"));
        company.execute(QStringLiteral("INSERT INTO tblUniversity (UniversityID, UniversityName, Location) VALUES "
                                       "(1, 'A', 'Pune'), (21, 'B', 'Delhi'), (22, 'C', 'Pune'), (23, 'D', NULL)"));

        QCOMPARE(SubjectPriorities(company),
                 (QStringList{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("10")}));
        QCOMPARE(UniversityLocations(company), (QStringList{QStringLiteral("Delhi"), QStringLiteral("Pune")}));
    }

    // Only a number at the start counts, after any spaces: "3rd" gives 3, but "no 5" gives 0.
    // Fractions are cut off and not rounded, so "4.9" gives 4. Without a leading number the result
    // is 0, which cannot be told from a typed 0.
    void priorityIsTheLeadingNumberOfWhatWasTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("priority");
        QTest::newRow("a number") << QStringLiteral("12") << qint64(12);
        QTest::newRow("a number and text") << QStringLiteral("3rd") << qint64(3);
        QTest::newRow("spaces around") << QStringLiteral(" 7 ") << qint64(7);
        QTest::newRow("a fraction") << QStringLiteral("4.9") << qint64(4);
        QTest::newRow("negative") << QStringLiteral("-2") << qint64(-2);
        QTest::newRow("text only") << QStringLiteral("abc") << qint64(0);
        QTest::newRow("text before the number") << QStringLiteral("no 5") << qint64(0);
        QTest::newRow("nothing") << QString() << qint64(0);
    }
    void priorityIsTheLeadingNumberOfWhatWasTyped()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, priority);
        QCOMPARE(PriorityOf(typed), priority);
    }

    // Workstations adding subjects at the same moment each get an id of their own, and every
    // subject is stored.
    void subjectsSavedAtOnceGetDistinctIds()
    {
        // Numbering has to start from an empty table for the check of the highest id at the end to
        // hold.
        m_company->execute(QStringLiteral("DELETE FROM tblSubject"));
        constexpr int Workstations = 6;
        constexpr int SavesEach = 3;
        QMutex mutex;
        std::set<qint64> ids;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            // Each workstation opens a connection of its own inside the callback, so the saves
            // meet in the database and not in one shared connection object.
            const std::unique_ptr<db::Connection> workstation = m_shared.connectAgain();
            for (int s = 0; s < SavesEach; ++s) {
                const QString name = QStringLiteral("Subject %1-%2").arg(number).arg(s);
                const qint64 id = saved(*workstation, SubjectRecord{0, name, name, 0}, &SaveSubject);
                // Guards only the shared set. The save above runs outside the lock; holding it
                // there would put the saves in a queue and the test would no longer exercise
                // simultaneous numbering.
                const QMutexLocker lock(&mutex);
                ids.insert(id);
            }
        });
        // Checked first, since a workstation that failed would also make the counts below wrong,
        // and its error text explains more.
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        // A set keeps equal ids once, so two workstations given the same id would leave fewer than
        // 6 * 3 = 18.
        QCOMPARE(int(ids.size()), Workstations * SavesEach);
        QCOMPARE(test::rowCount(*m_company, QStringLiteral("tblSubject")), qint64(Workstations * SavesEach));
        // With 18 distinct ids counted from 1, a highest id of 18 means that none was skipped. The
        // size check above also ensures that the set is not empty before rbegin is dereferenced.
        QCOMPARE(*ids.rbegin(), qint64(Workstations * SavesEach));
    }

private:
    // Supplies both the connection m_company points at and the extra ones from connectAgain, so it
    // has to stay open until all tests are done.
    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(AcademicMastersTest)
#include "tst_academicmasters.moc"
