/*
 * Checks how three kinds of master record are numbered, rewritten, refused and listed, calling
 * their save and read functions directly. Most tests are data-driven: a row carries only a
 * master's name, which is turned into a table, an id column and two closures, so one test body
 * serves several kinds. One company database is opened before the first test and shared by the
 * whole class. Each test therefore starts by emptying the tables it uses and does not depend on
 * what ran before it.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "students/DocumentTypes.h"
#include "students/Semesters.h"
#include "students/StudentCategories.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QTest>

#include <functional>

using namespace tavrin;
using namespace tavrin::students;

namespace {

// What the three masters share, reached through each one's own record: saving a name under
// an id (0 for a new one) and reading the name back.
struct Master
{
    // Table and column names are pasted into the SQL text because a statement can bind values but
    // not identifiers.
    QString table;
    QString idColumn;
    // Returns the id the record was stored under and leaves the commit to the caller.
    std::function<qint64(db::Transaction &, qint64, const QString &)> save;
    // Empty when no row has the id, which keeps a missing record distinct from one with an empty
    // name.
    std::function<std::optional<QString>(db::Connection &, qint64)> readName;
};

// Any name other than the first two falls through to the student category, so a further master
// needs its own branch above the last return as well as an entry in the list of names.
Master masterNamed(const QString &name)
{
    if (name == QLatin1String("semester"))
        return {QStringLiteral("tblSemester"), QStringLiteral("SemesterID"),
                [](db::Transaction &transaction, qint64 id, const QString &text) {
                    return Semesters::SaveSemester(transaction, {id, text, QStringLiteral("remarks")});
                },
                [](db::Connection &company, qint64 id) -> std::optional<QString> {
                    const auto stored = Semesters::ReadSemester(company, id);
                    return stored ? std::optional(stored->name) : std::nullopt;
                }};
    if (name == QLatin1String("document type"))
        return {QStringLiteral("tblDocument"), QStringLiteral("DocumentID"),
                [](db::Transaction &transaction, qint64 id, const QString &text) {
                    // The third value is the university id, held at 1 because the tests using this
                    // closure vary only the id and the name.
                    return DocumentTypes::SaveDocumentType(transaction, {id, text, 1});
                },
                [](db::Connection &company, qint64 id) -> std::optional<QString> {
                    const auto stored = DocumentTypes::ReadDocumentType(company, id);
                    return stored ? std::optional(stored->name) : std::nullopt;
                }};
    return {QStringLiteral("tblStudentCategory"), QStringLiteral("CategoryID"),
            [](db::Transaction &transaction, qint64 id, const QString &text) {
                return StudentCategories::SaveCategory(transaction, {id, text, QStringLiteral("description")});
            },
            [](db::Connection &company, qint64 id) -> std::optional<QString> {
                const auto stored = StudentCategories::ReadCategory(company, id);
                return stored ? std::optional(stored->name) : std::nullopt;
            }};
}

// These texts are the keys masterNamed compares against, so both places must change together.
const QStringList Masters{QStringLiteral("semester"), QStringLiteral("document type"),
                          QStringLiteral("student category")};

} // namespace

// The records of the semesters, document types and student categories, without their windows:
// how they are numbered, written again and refused.
class StudentMasterRecordsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The connection belongs to m_shared; the pointer is kept so that the tests can reach it until
    // cleanupTestCase closes the company.
    void initTestCase() { m_company = &m_shared.open(QStringLiteral("STUDENTMASTERS")); }
    void cleanupTestCase() { m_shared.close(); }

    // The highest id plus one: 1 for an empty table, and a gap left by a deletion is not
    // filled (another table may still name the deleted id).
    void newIdIsTheHighestPlusOne_data()
    {
        QTest::addColumn<QString>("master");
        QTest::addColumn<int>("stored");
        QTest::addColumn<qint64>("deleted");
        QTest::addColumn<qint64>("expected");
        for (const QString &master : Masters) {
            QTest::addRow("%s, empty table", qPrintable(master)) << master << 0 << qint64(0) << qint64(1);
            // Three saves take ids 1, 2 and 3, then 2 is deleted. The highest left is 3, so 4 is
            // expected; filling the gap would give 2, and counting the rows would give 3.
            QTest::addRow("%s, middle one deleted", qPrintable(master)) << master << 3 << qint64(2) << qint64(4);
        }
    }
    void newIdIsTheHighestPlusOne()
    {
        QFETCH(QString, master);
        QFETCH(int, stored);
        QFETCH(qint64, deleted);
        QFETCH(qint64, expected);
        const Master kind = masterNamed(master);
        m_company->execute(QStringLiteral("DELETE FROM ") + kind.table);
        // The names are numbered because semesters and categories refuse a repeated name.
        for (int n = 1; n <= stored; ++n)
            save(kind, 0, QStringLiteral("Term %1").arg(n));
        // 0 marks a data row that deletes nothing.
        if (deleted != 0)
            m_company->execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kind.table, kind.idColumn), {deleted});

        QCOMPARE(save(kind, 0, QStringLiteral("St. Mary's")), expected);
        QCOMPARE(kind.readName(*m_company, expected), std::optional(QStringLiteral("St. Mary's")));
    }

    // An edit rewrites its own row; one whose row another workstation deleted meanwhile
    // writes it again under its id rather than losing the edit or taking a new id.
    void editKeepsItsId_data()
    {
        QTest::addColumn<QString>("master");
        QTest::addColumn<bool>("deletedMeanwhile");
        for (const QString &master : Masters) {
            QTest::addRow("%s, stored", qPrintable(master)) << master << false;
            QTest::addRow("%s, deleted meanwhile", qPrintable(master)) << master << true;
        }
    }
    void editKeepsItsId()
    {
        QFETCH(QString, master);
        QFETCH(bool, deletedMeanwhile);
        const Master kind = masterNamed(master);
        m_company->execute(QStringLiteral("DELETE FROM ") + kind.table);
        // The edited record lies between two others, with id 2 of 3. If the edit were wrongly
        // saved as a new record, it would come back as 4.
        save(kind, 0, QStringLiteral("First"));
        const qint64 id = save(kind, 0, QStringLiteral("Second"));
        save(kind, 0, QStringLiteral("Third"));
        if (deletedMeanwhile)
            m_company->execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kind.table, kind.idColumn), {id});

        QCOMPARE(save(kind, id, QStringLiteral("St. Mary's")), id);
        QCOMPARE(kind.readName(*m_company, id), std::optional(QStringLiteral("St. Mary's")));
        // Three in both cases: the stored row is rewritten in place, while the deleted one leaves
        // two rows and the save brings back the third.
        QCOMPARE(test::rowCount(*m_company, kind.table), 3);
    }

    // Semester and category names are unique, compared as the column compares them (without
    // regard to case): the engine's refusal comes as a unique violation, and nothing is written.
    void secondNameRefusedAsADuplicate_data()
    {
        QTest::addColumn<QString>("master");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("editing");
        // Document types are left out because their names may repeat.
        for (const QString &master : {QStringLiteral("semester"), QStringLiteral("student category")}) {
            QTest::addRow("%s, new", qPrintable(master)) << master << QStringLiteral("St. Mary's") << false;
            QTest::addRow("%s, new in other case", qPrintable(master))
                << master << QStringLiteral("ST. MARY'S") << false;
            QTest::addRow("%s, renamed", qPrintable(master)) << master << QStringLiteral("St. Mary's") << true;
        }
    }
    void secondNameRefusedAsADuplicate()
    {
        QFETCH(QString, master);
        QFETCH(QString, second);
        QFETCH(bool, editing);
        const Master kind = masterNamed(master);
        m_company->execute(QStringLiteral("DELETE FROM ") + kind.table);
        save(kind, 0, QStringLiteral("St. Mary's"));
        const qint64 other = save(kind, 0, QStringLiteral("Other"));

        // Starts empty, so a save that goes through without throwing fails the comparison below.
        std::optional<db::ErrorKind> refusal;
        try {
            // An edit aims the taken name at the second record's id, while 0 asks for a new
            // record. When the save throws, the helper never reaches its commit.
            save(kind, editing ? other : 0, second);
        } catch (const db::DbError &error) {
            refusal = error.kind();
        }
        QCOMPARE(refusal, std::optional(db::ErrorKind::UniqueViolation));
        QCOMPARE(test::rowCount(*m_company, kind.table), 2);
        // Matters most for the rename: the refused edit must leave the record's former name in
        // place.
        QCOMPARE(kind.readName(*m_company, other), std::optional(QStringLiteral("Other")));
    }

    // What each record holds besides its name comes back as it was saved.
    void recordsReadBackAsSaved()
    {
        m_company->execute(QStringLiteral("DELETE FROM tblSemester"));
        m_company->execute(QStringLiteral("DELETE FROM tblDocument"));
        m_company->execute(QStringLiteral("DELETE FROM tblStudentCategory"));
        {
            db::Transaction transaction(*m_company);
            // Id 0 in a table just emptied gives id 1, which the reads below rely on.
            Semesters::SaveSemester(transaction, {0, QStringLiteral("Term 1"), QStringLiteral("Boys' block")});
            DocumentTypes::SaveDocumentType(transaction, {0, QStringLiteral("Mark Sheet"), 21});
            StudentCategories::SaveCategory(transaction,
                                            {0, QStringLiteral("General"), QStringLiteral("Day scholars")});
            transaction.commit();
        }
        const auto semester = Semesters::ReadSemester(*m_company, 1);
        // QVERIFY leaves the test on failure, so the empty optional is not dereferenced on the
        // next line.
        QVERIFY(semester);
        QCOMPARE(semester->remarks, QStringLiteral("Boys' block"));
        const auto document = DocumentTypes::ReadDocumentType(*m_company, 1);
        QVERIFY(document);
        QCOMPARE(document->universityId, 21);
        const auto category = StudentCategories::ReadCategory(*m_company, 1);
        QVERIFY(category);
        QCOMPARE(category->description, QStringLiteral("Day scholars"));
        QVERIFY(!Semesters::ReadSemester(*m_company, 2));
        QVERIFY(!DocumentTypes::ReadDocumentType(*m_company, 2));
        QVERIFY(!StudentCategories::ReadCategory(*m_company, 2));
    }

    // The category's description column takes no null: a category without one, new or
    // edited, stores an empty text.
    void categoryWithoutDescriptionStoresAnEmptyText()
    {
        m_company->execute(QStringLiteral("DELETE FROM tblStudentCategory"));
        {
            db::Transaction transaction(*m_company);
            // QString() is a null string, which would reach the column as a null if it were bound
            // unchanged.
            StudentCategories::SaveCategory(transaction, {0, QStringLiteral("General"), QString()});
            StudentCategories::SaveCategory(transaction, {0, QStringLiteral("Hostel"), QStringLiteral("old")});
            // Edits Hostel, which took id 2 in the save above, so the null has to replace a
            // description already stored.
            StudentCategories::SaveCategory(transaction, {2, QStringLiteral("Hostel"), QString()});
            transaction.commit();
        }
        // One row comes from the new record and one from the edit. In SQL a null never equals '',
        // so a null description would not be counted.
        QCOMPARE(
            test::countOf(*m_company, QStringLiteral("SELECT COUNT(*) FROM tblStudentCategory WHERE Description = ''")),
            2);
    }

    // The ids run against the alphabet, General being 2 and Staff ward 1, so a list ordered by id
    // would come out reversed and fail.
    void categoriesListedByNameWithTheirIds()
    {
        m_company->execute(QStringLiteral("DELETE FROM tblStudentCategory"));
        m_company->execute(QStringLiteral("INSERT INTO tblStudentCategory (CategoryID, Category, Description) VALUES "
                                          "(1, 'Staff ward', ''), (2, 'General', '')"));
        QCOMPARE(StudentCategories::CategoryList(*m_company),
                 (QList<shell::PickEntry>{{2, QStringLiteral("General")}, {1, QStringLiteral("Staff ward")}}));
    }

private:
    // Commits each record in its own transaction, so later saves and reads in a test see it as
    // stored. An exception from the save passes to the caller before the commit.
    qint64 save(const Master &kind, qint64 id, const QString &name)
    {
        db::Transaction transaction(*m_company);
        const qint64 saved = kind.save(transaction, id, name);
        transaction.commit();
        return saved;
    }

    test::SharedCompany m_shared;
    // Not owned; set by initTestCase before the first test runs.
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(StudentMasterRecordsTest)
#include "tst_studentmasterrecords.moc"
