/*
 * Checks how far a connection may answer from a table list it has already read. Both tests read
 * that list inside a Transaction, get a "no" for a name, change the schema and ask again. cn asks
 * the questions; other is a second connection to the same company, whose changes cn is not told
 * of.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::db;

// A catalogue read whole inside a transaction answers for names it lacks only while that
// transaction lasts: what this connection makes meanwhile is found, and once the transaction
// ends (committed or rolled back) what another connection makes is found too.
class CatalogueWithinTransactionTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;
    std::unique_ptr<Connection> cn;
    std::unique_ptr<Connection> other;

protected:
    void setUp() override
    {
        install = std::make_unique<test::TestInstall>();
        cn = install->createCompany(QStringLiteral("Held"));
        cn->execute(QStringLiteral("CREATE TABLE tblKept (A INTEGER)"));
        other = std::make_unique<Connection>(install->address(), QStringLiteral("Held"), install->credentials());
        other->open();
    }

    void tearDown() override
    {
        // The connections go before the installation whose server they use.
        other.reset();
        cn.reset();
        install.reset();
    }

private Q_SLOTS:
    void ownChangesAreFoundInsideTheTransaction()
    {
        Transaction tx(*cn);
        // The result is not needed: reading the whole list is what lets later questions be
        // answered from it.
        cn->tables();
        QVERIFY(!cn->hasTable(QStringLiteral("tblMade")));
        cn->execute(QStringLiteral("CREATE TABLE tblMade (A INTEGER)"));
        QVERIFY(cn->hasTable(QStringLiteral("tblMade")));
        // Asked before the column exists, so that a remembered "no" would make the check after
        // ALTER TABLE fail.
        QVERIFY(!cn->hasColumn(QStringLiteral("tblKept"), QStringLiteral("B")));
        cn->execute(QStringLiteral("ALTER TABLE tblKept ADD COLUMN B INTEGER"));
        QVERIFY(cn->hasColumn(QStringLiteral("tblKept"), QStringLiteral("B")));
        cn->execute(QStringLiteral("DROP TABLE tblMade"));
        QVERIFY(!cn->hasTable(QStringLiteral("tblMade")));
        tx.commit();
    }

    void othersChangesAreFoundOnceItEnds_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("committed") << true;
        QTest::newRow("rolled back") << false;
    }

    void othersChangesAreFoundOnceItEnds()
    {
        QFETCH(bool, commit);
        {
            Transaction tx(*cn);
            cn->tables();
            QVERIFY(!cn->hasTable(QStringLiteral("tblLater")));
            QVERIFY(!cn->hasColumn(QStringLiteral("tblKept"), QStringLiteral("Later")));
            // Without the commit, the guard's destructor rolls back at the closing brace; either
            // way the transaction is over before the other connection changes anything.
            if (commit)
                tx.commit();
        }
        other->execute(QStringLiteral("CREATE TABLE tblLater (A INTEGER)"));
        other->execute(QStringLiteral("ALTER TABLE tblKept ADD COLUMN Later INTEGER"));
        QVERIFY(cn->hasTable(QStringLiteral("tblLater")));
        QVERIFY(cn->hasColumn(QStringLiteral("tblKept"), QStringLiteral("Later")));
    }
};

TAVRIN_REGISTER_TEST(CatalogueWithinTransactionTest)
#include "tst_cataloguewithintransaction.moc"
