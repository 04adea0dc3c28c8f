/*
 * Checks the database reads behind the login window: which companies are offered, how barred cost
 * centres are filtered, how the server is described, and how users, the server's day and the
 * company profile are found. The database tests each build a TestInstall of their own, and those
 * that compare whole lists or counts first empty the table they read, so the expected rows are the
 * ones the test made. The cost centre test needs no database; it sends text through
 * CostCentreFilterFor and feeds the expected filter back to BarredCostCentres.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "companydb/SystemDatabase.h"
#include "shell/LoginAccounts.h"
#include "shell/Passwords.h"

#include "platform/db/Connection.h"
#include "platform/sys/Clock.h"
#include "platform/sys/PasswordHash.h"

#include <QRegularExpression>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// Keeps the order of the list, so comparing the result checks the sorting as well as the
// selection.
QStringList codes(const QList<CompanyEntry> &companies)
{
    QStringList list;
    for (const CompanyEntry &company : companies)
        list << company.code;
    return list;
}

// The active flag is a QVariant so that a row can hold NULL, which the listing does not treat like
// 0.
void addCompanyRow(db::Connection &system, qint64 id, const QString &code, const QString &name, int application,
                   const QVariant &active, const QString &client)
{
    system.execute(
        QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyCode, CompanyName, ApplicationID, ACTIVE, ClientID) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {id, code, name, application, active, client});
}

} // namespace

// What the login reads and seeds, without its window.
class LoginAccountsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void companiesOfThisClient()
    {
        test::TestInstall install;
        auto system = install.createSystemDatabase();
        system->execute(QStringLiteral("DELETE FROM tblCompany"));
        addCompanyRow(*system, 20, QStringLiteral("ZED"), QStringLiteral("Zed School"), 38, 1,
                      QStringLiteral("DEFAULT"));
        // A NULL flag counts as active and application 47 is accepted, so ALPHA is listed.
        addCompanyRow(*system, 21, QStringLiteral("ALPHA"), QStringLiteral("Alpha College"), 47, QVariant(),
                      QStringLiteral("DEFAULT"));
        addCompanyRow(*system, 22, QStringLiteral("OLD"), QStringLiteral("Old Books"), 38, 0,
                      QStringLiteral("DEFAULT"));
        addCompanyRow(*system, 23, QStringLiteral("OTHERAPP"), QStringLiteral("Other Application"), 99, 1,
                      QStringLiteral("DEFAULT"));
        addCompanyRow(*system, 24, QStringLiteral("WEB"), QStringLiteral("Web Client"), 38, 1, QStringLiteral("WEB1"));
        // Company 8 breaks every other condition for DEFAULT (inactive, application 99, another
        // client) and must be listed all the same.
        addCompanyRow(*system, 8, QStringLiteral("EIGHT"), QStringLiteral("Company Eight"), 99, 0,
                      QStringLiteral("WEB1"));

        // The ids are 21, 8 and 20, so the order is alphabetical and not that of the ids.
        QCOMPARE(codes(ListCompanies(*system, QStringLiteral("DEFAULT"), CompanyListing::ForThisClient)),
                 (QStringList{"ALPHA", "EIGHT", "ZED"}));
        // Ids 23, 22, 21, 20. This listing ignores flag and application but still keeps to the
        // client: 24 is out, and company 8 gets no exception here.
        QCOMPARE(codes(ListCompanies(*system, QStringLiteral("DEFAULT"), CompanyListing::EveryCompanyNewestFirst)),
                 (QStringList{"OTHERAPP", "OLD", "ALPHA", "ZED"}));
        const QList<CompanyEntry> web = ListCompanies(*system, QStringLiteral("WEB1"), CompanyListing::ForThisClient);
        QCOMPARE(codes(web), (QStringList{"EIGHT", "WEB"}));
        QCOMPARE(web.at(1).id, 24);
        QCOMPARE(web.at(1).name, QStringLiteral("Web Client"));
        // The companies a new one may be made from: the client's of one application, whatever
        // their state, oldest first.
        const QList<CompanyEntry> sources = ListCompaniesOf(*system, QStringLiteral("DEFAULT"), 38);
        // Ids 20 and 22; the inactive OLD is included, while ALPHA is out because its application
        // is 47.
        QCOMPARE(codes(sources), (QStringList{"ZED", "OLD"}));
        QCOMPARE(sources.at(1).id, 22);
    }

    // The cost centres a user is barred from, as the users window stores them ("3,5,-1"),
    // kept by the login as its restriction and read back by every list that honours it.
    void costCentreRestriction_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("restriction");
        QTest::addColumn<QList<qint64>>("barred");

        QTest::newRow("none") << QString() << QString() << QList<qint64>{};
        QTest::newRow("as the users window stores them")
            << QStringLiteral("3,5,-1") << QStringLiteral(" where CCID not in (3,5,-1)") << QList<qint64>{3, 5, -1};
        // -1 is no cost centre: "<main>" (1) stays offered.
        QTest::newRow("none barred but the mark")
            << QStringLiteral("-1") << QStringLiteral(" where CCID not in (-1)") << QList<qint64>{-1};
        // Blanks are trimmed and the empty piece after the last comma is dropped; kept, it would
        // leave "(3,5,)", which is not valid SQL.
        QTest::newRow("blanks and a trailing comma")
            << QStringLiteral(" 3 , 5,") << QStringLiteral(" where CCID not in (3,5)") << QList<qint64>{3, 5};
    }
    void costCentreRestriction()
    {
        QFETCH(QString, stored);
        QFETCH(QString, restriction);
        QFETCH(QList<qint64>, barred);
        // The expected value is an engaged optional, so a result of nullopt fails even where the
        // restriction is empty.
        QCOMPARE(CostCentreFilterFor(stored), std::optional<QString>(restriction));
        QCOMPARE(BarredCostCentres(restriction), barred);
    }

    void serverDetailsNameTheEngineAndItsVersion()
    {
        test::TestInstall install;
        auto system = install.createSystemDatabase();
        const QString text = ServerDetailsText(*system, QStringLiteral("PC1\\TAVRIN?dbprefix=x_"));
        // One pair of brackets round the engine and its bare version number.
        static const QRegularExpression shape(
            test::onPostgres() ? QStringLiteral(R"(^PC1\\TAVRIN \(PostgreSQL [0-9][0-9.]*\)$)")
                               : QStringLiteral(R"(^PC1\\TAVRIN \(Embedded SQLite [0-9][0-9.]*\)$)"));
        QVERIFY2(shape.match(text).hasMatch(), qPrintable(text));
    }

    // Users are read by their bound name, quotes and all; the seeding touches only empty tables.
    void usersAreFoundAndSeededOnlyIntoEmptyTables()
    {
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("ACME"));
        company->execute(QStringLiteral("DELETE FROM tblUserMaster"));
        QVERIFY(!FindLoginUser(*company, QStringLiteral("ADMIN")));

        SeedDefaultUsers(*company);
        // Seeded as ADMIN and asked for in lower case: the lookup ignores case.
        const std::optional<LoginUser> admin = FindLoginUser(*company, QStringLiteral("admin"));
        QVERIFY(admin);
        QVERIFY(admin->isAdmin());
        QCOMPARE(admin->userId, 1);
        // The stored password is checked through verifyPassword, after the typed text has gone
        // through PasswordCompareText; it is not compared as plain text.
        QVERIFY(sys::verifyPassword(admin->storedPassword, PasswordCompareText(QStringLiteral("tulip"))));
        const std::optional<LoginUser> sales = FindLoginUser(*company, QStringLiteral("SALES"));
        QVERIFY(sales && !sales->isAdmin());
        QCOMPARE(sales->status, 1);

        company->execute(QStringLiteral("UPDATE tblUserMaster SET UserName = ?, CostCentre = '3,5' WHERE UserID = 2"),
                         {QStringLiteral("O'Brien")});
        // No user is called SALES any more, so seeding by missing name would add a third row. The
        // count must stay 2.
        SeedDefaultUsers(*company);
        QCOMPARE(company->scalar(QStringLiteral("SELECT COUNT(*) FROM tblUserMaster")).toInt(), 2);
        const std::optional<LoginUser> quoted = FindLoginUser(*company, QStringLiteral("o'brien"));
        QVERIFY(quoted);
        QCOMPARE(quoted->userName, QStringLiteral("O'Brien"));
        QCOMPARE(quoted->costCentres, QStringLiteral("3,5"));
        // Pasted into the statement, this text would change its condition; as a bound value it is
        // just a name that no user has.
        QVERIFY(!FindLoginUser(*company, QStringLiteral("O' OR '1'='1")));

        QCOMPARE(UserNames(*company), (QStringList{"ADMIN", "O'Brien"}));
        const std::optional<RecoveryUser> recovery = FindRecoveryUser(*company, QStringLiteral("O'Brien"));
        QVERIFY(recovery);
        QCOMPARE(recovery->userId, 2);
        // A user without a recovery answer is still found, with an empty hash.
        QVERIFY(recovery->hintAnswerHash.isEmpty());
        QVERIFY(!FindRecoveryUser(*company, QStringLiteral("nobody")));
    }

    void theServersDayAndTheProfile()
    {
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("ACME"));
        // The server's clock, which a clock set on this workstation does not move.
        sys::setTodayForTests(QDate(2001, 1, 1));
        // machineNow() still gives the real date after the line above. One day of difference is
        // allowed, as midnight may pass between the two reads or the server may keep another time
        // zone.
        QVERIFY(qAbs(ServerToday(*company).daysTo(sys::machineNow().date())) <= 1);
        company->execute(QStringLiteral("DELETE FROM tblCompanyMaster"));
        QVERIFY(ReadCompanyProfile(*company).isEmpty());
        company->execute(QStringLiteral(
            "INSERT INTO tblCompanyMaster (CompanyId, CompanyName, CompanyCode) VALUES (1, 'Acme', 'ACME')"));
        company->execute(QStringLiteral(
            "INSERT INTO tblCompanyMaster (CompanyId, CompanyName, CompanyCode) VALUES (2, 'Other', 'OTH')"));
        // With two rows in the table, the profile is still a single row.
        QCOMPARE(ReadCompanyProfile(*company).recordCount(), 1);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header.
TAVRIN_REGISTER_TEST(LoginAccountsTest)
#include "tst_loginaccounts.moc"
