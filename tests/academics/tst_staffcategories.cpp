/*
 * Checks, against a company database, how staff categories are saved and read back: which new
 * names are refused, what an edit does to the typed text, and that ids and names stay unique when
 * several connections save together. Each test writes through save, which gives SaveCategory a
 * transaction of its own, and then looks at the table by row count, ReadCategory or plain SQL. The
 * expected ids and counts start from the three categories in place after setUp, so one more added
 * there shifts them.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"
#include "Workstations.h"

#include "academics/staff/StaffCategories.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"

#include <QMutex>
#include <QTest>

#include <memory>

using namespace tavrin;
namespace StaffCategories = tavrin::academics::StaffCategories;
using StaffCategories::CategoryRecord;

namespace {

const QString Table = QStringLiteral("tblPayCategories");

// Inserts the row directly instead of through SaveCategory, so a name with a blank after it gets
// into the table without passing the name check.
void addCategory(db::Connection &company, qint64 id, const QString &name, bool teaching = false)
{
    db::insertRow(company, Table,
                  {{QStringLiteral("CategoryID"), id},
                   {QStringLiteral("Category"), name},
                   {QStringLiteral("Remarks"), QString()},
                   {QStringLiteral("blnTeachingStaff"), teaching ? 1 : 0}});
}

} // namespace

class StaffCategoriesTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        // The model's GENERAL is 1; Teachers 2, and a name once stored with a blank after it.
        m_company.open(QStringLiteral("STAFFCATEGORIES"));
        addCategory(company(), 2, QStringLiteral("Teachers"), true);
        addCategory(company(), 3, QStringLiteral("Office Staff "));
    }
    void tearDown() override { m_company.close(); }
    db::Connection &company() { return *m_company; }

    // Commits only if SaveCategory returns; when it throws, as for a taken name, the commit is
    // skipped and the exception goes on to the caller. The connection is a parameter so that each
    // workstation can save over its own.
    qint64 save(db::Connection &connection, const CategoryRecord &category)
    {
        db::Transaction transaction(connection);
        const qint64 id = StaffCategories::SaveCategory(transaction, category);
        transaction.commit();
        return id;
    }

private Q_SLOTS:
    // A new name is refused when a stored one is the same, blanks around either aside; letter
    // case counts. A refused name writes nothing.
    void newNameAgainstTheStoredOnes_data()
    {
        // The second column is the name the refusal has to quote, without its outer blanks; left
        // empty, it marks a name that must be accepted.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusedAs");

        QTest::newRow("the same name") << "Teachers"
                                       << "Teachers";
        QTest::newRow("blanks around it") << "  Teachers "
                                          << "Teachers";
        QTest::newRow("a stored name with a blank after it") << "Office Staff"
                                                             << "Office Staff";
        QTest::newRow("typed again with its blank") << "Office Staff "
                                                    << "Office Staff";
        QTest::newRow("only the letter case differs") << "teachers" << QString();
        QTest::newRow("a longer name") << "Teachers Aides" << QString();
    }
    void newNameAgainstTheStoredOnes()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusedAs);
        const qint64 before = test::rowCount(company(), Table);

        const std::optional<test::Told> told = test::thrown<StaffCategories::NameTaken>(
            [&] { save(company(), {.name = name, .remarks = QStringLiteral("r")}); });

        if (refusedAs.isEmpty()) {
            QVERIFY(!told);
            QCOMPARE(test::rowCount(company(), Table), before + 1);
            return;
        }
        QVERIFY(told);
        QCOMPARE(told->text,
                 QStringLiteral("A Category with the same name ") + refusedAs
                     + QStringLiteral(" already exists,Choose another one to continue."));
        QCOMPARE(ui::msgIcon(told->style), int(ui::MsgInformation));
        QCOMPARE(test::rowCount(company(), Table), before);
    }

    // A new category takes the next id and keeps its name and remark as typed, quotes and
    // blanks included; an edit trims them, and may take a name another category has.
    void newKeepsWhatWasTypedAndAnEditTrims()
    {
        const CategoryRecord typed{.name = QStringLiteral(" Head's office "),
                                   .remarks = QStringLiteral(" 'front' desk "),
                                   .teachingStaff = true};
        const qint64 id = save(company(), typed);
        // Ids 1 to 3 are in use after setUp, so the next is 4.
        QCOMPARE(id, qint64(4));
        std::optional<CategoryRecord> stored = StaffCategories::ReadCategory(company(), id);
        // QVERIFY returns from the test on failure, so an empty optional is not read below.
        QVERIFY(stored);
        QCOMPARE(stored->name, typed.name);
        QCOMPARE(stored->remarks, typed.remarks);
        QVERIFY(stored->teachingStaff);

        // Carrying id 4 makes this an edit. Its trimmed name is that of category 2, which a new
        // category would be refused, and teachingStaff is left to its default, so the flag stored
        // before has to be cleared.
        QCOMPARE(save(company(), {.id = id, .name = QStringLiteral(" Teachers "), .remarks = QStringLiteral(" back ")}),
                 id);
        stored = StaffCategories::ReadCategory(company(), id);
        QVERIFY(stored);
        QCOMPARE(stored->name, QStringLiteral("Teachers"));
        QCOMPARE(stored->remarks, QStringLiteral("back"));
        QVERIFY(!stored->teachingStaff);
        QCOMPARE(test::rowCount(company(), Table), qint64(4));
        QVERIFY(!StaffCategories::ReadCategory(company(), 99));
    }

    // Workstations saving at once each get an id of their own, and of one name typed on all of
    // them only one is stored: the name is tested under the lock the id takes.
    void workstationsSavingAtOnce()
    {
        constexpr int Workstations = 5;
        QMutex mutex;
        QList<qint64> ids;
        int refused = 0;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            // One connection for each workstation, so that their transactions are separate and
            // meet in the database.
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            const qint64 own = save(*workstation, {.name = QStringLiteral("Own %1").arg(number)});
            const bool taken = test::thrown<StaffCategories::NameTaken>([&] {
                                   save(*workstation, {.name = QStringLiteral("Drivers")});
                               }).has_value();
            // Taken after both saves: it guards ids and refused, and held earlier it would make
            // the workstations save in turn.
            const QMutexLocker lock(&mutex);
            ids << own;
            refused += taken ? 1 : 0;
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        QCOMPARE(refused, Workstations - 1);
        // std::unique drops only neighbouring duplicates, so the ids are sorted first; it returns
        // the end when there was nothing to drop.
        std::sort(ids.begin(), ids.end());
        QCOMPARE(std::unique(ids.begin(), ids.end()), ids.end());
        // Three from setUp, five Own names and one Drivers: 9.
        QCOMPARE(test::rowCount(company(), Table), qint64(3 + Workstations + 1));
        QCOMPARE(company()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM tblPayCategories WHERE Category = ?"),
                             {QStringLiteral("Drivers")})
                     .toLongLong(),
                 qint64(1));
    }
};

TAVRIN_REGISTER_TEST(StaffCategoriesTest)

#include "tst_staffcategories.moc"
