/*
 * Checks how a company database comes into being as a copy of another, and what remains when that
 * is refused or fails. CreateCompany can end in three ways here: with the new company's number,
 * with a refusal that carries a text, or with a DbError, while CopyCompanyDatabase reports trouble
 * by DbError alone. After each outcome the tests look at the list in tblCompany, at the databases
 * on the server and at the source. The tests that need a server build their own TestInstall, so no
 * company made in one case is seen by another.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "companydb/CompanyCopy.h"
#include "companydb/SystemDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"
#include "platform/db/DbError.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::companydb;

namespace {

// Serves both as the name under which the tests create the model company and as the source they
// pass to the copy.
const QString Model = QString::fromLatin1(ModelCatalog);

// Gives the table names of a catalog in a form two catalogs can be compared by. Only names are
// compared, not columns or rows. Lowering the case has to come before the sort, which is
// case-sensitive and would otherwise order the same names differently.
QStringList sortedTables(db::DatabaseServer &server, const QString &catalog)
{
    QStringList tables = server.tables(catalog);
    for (QString &table : tables)
        table = table.toLower();
    tables.sort();
    return tables;
}

// Returns the count and not just whether a row exists, so a code listed twice is noticed as well.
int listedRows(db::Connection &system, const QString &code)
{
    return system.scalar(QStringLiteral("SELECT COUNT(*) FROM tblCompany WHERE CompanyCode = ?"), {code}).toInt();
}

// Makes every new row of the company list fail, as a full disk or a lost server would, after
// the copy has made its database.
void refuseNewCompanyRows(db::Connection &system)
{
    // PostgreSQL wants a function behind a trigger, while the SQLite form holds its statement in
    // the trigger itself. Both use the same trigger name, which the test later drops, and the same
    // message, which it looks for in the error.
    if (test::onPostgres()) {
        system.execute(QStringLiteral("CREATE FUNCTION refuse_company() RETURNS trigger LANGUAGE plpgsql AS "
                                      "$body$ BEGIN RAISE EXCEPTION 'no new companies'; END $body$"));
        system.execute(QStringLiteral("CREATE TRIGGER refuse_company BEFORE INSERT ON tblCompany "
                                      "FOR EACH ROW EXECUTE FUNCTION refuse_company()"));
    } else {
        system.execute(QStringLiteral("CREATE TRIGGER refuse_company BEFORE INSERT ON tblCompany "
                                      "BEGIN SELECT RAISE(ABORT, 'no new companies'); END"));
    }
}

} // namespace

// A TestInstall is declared before the connections made from it in each test, so those still open
// at the end are destroyed before it.
class CompanyCopyTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Each row puts one typed text through both functions: what the filter keeps, and whether the
    // text would do as it stands. "abc7" is kept as "ABC7" yet is not valid, because the
    // lower-case text is not itself a code.
    void codeFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("valid");
        QTest::newRow("lower case raised") << "abc7"
                                           << "ABC7" << false;
        QTest::newRow("a proper code") << "ABC7"
                                       << "ABC7" << true;
        // A leading digit from 1 to 9 empties the whole result; the letters after it are not kept.
        // A leading 0 is accepted, as the row "0ABC" shows.
        QTest::newRow("leading digit 7") << "7abc"
                                         << "" << false;
        QTest::newRow("all digits") << "12"
                                    << "" << false;
        QTest::newRow("leading zero stays") << "0ABC"
                                            << "0ABC" << true;
        // Unwanted characters are skipped one by one and the rest closes up: from "ab-c 1'" come
        // A, B, C and 1. The 1 may stay because it is not in front.
        QTest::newRow("signs and blanks dropped") << "ab-c 1'"
                                                  << "ABC1" << false;
        QTest::newRow("underscore dropped") << "AB_C"
                                            << "ABC" << false;
        // The middle character is a letter in Unicode, so a filter that asked only for letters
        // would let it through.
        QTest::newRow("letters beyond Z dropped") << QStringLiteral("Z\u00c9X") << "ZX" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void codeFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(bool, valid);
        QCOMPARE(FilterCompanyCode(typed), kept);
        QCOMPARE(IsValidCompanyCode(typed), valid);
    }

    // The new company is a whole copy at the model's schema and is listed as the window lists
    // it; its number is the highest plus one, never below 100.
    void createFromModel_data()
    {
        // The expected number is the highest plus one, raised to 100 if it is lower: 57 gives 58
        // and so 100, 120 gives 121.
        QTest::addColumn<qint64>("highest"); // 0: no company listed
        QTest::addColumn<qint64>("expected");
        QTest::newRow("empty list") << qint64(0) << qint64(100);
        QTest::newRow("highest 57") << qint64(57) << qint64(100);
        QTest::newRow("highest 120") << qint64(120) << qint64(121);
    }
    void createFromModel()
    {
        QFETCH(qint64, highest);
        QFETCH(qint64, expected);
        test::TestInstall install;
        auto system = install.createSystemDatabase();
        // Closes the connection to the model at once, so the copy starts from a database nobody
        // has open; copyOfCompanyInUseNeverOverwrites covers the other case.
        install.createModelCompany(Model).reset();
        // With 0 no row is written, which tests a list that has no highest number at all.
        if (highest)
            system->execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyCode, ApplicationID, ClientID) "
                                           "VALUES (?, 'OLDER', 38, 'DEFAULT')"),
                            {highest});

        const auto created = CreateCompany(install.server(),
                                           {QStringLiteral("ABC7"), Model, QStringLiteral("SCHOOL1")});
        QVERIFY2(created, qPrintable(created.refusal().text));
        QCOMPARE(created.value(), expected);

        // Matching table names show that the structure came over, and the equal number of users
        // below shows that rows came with it.
        QCOMPARE(sortedTables(install.server(), QStringLiteral("ABC7")), sortedTables(install.server(), Model));
        auto company = install.server().open(QStringLiteral("ABC7"));
        QCOMPARE(company->scalar(QStringLiteral("SELECT COUNT(*) FROM tblUserMaster")),
                 install.server().open(Model)->scalar(QStringLiteral("SELECT COUNT(*) FROM tblUserMaster")));

        // Reads the row back through the system connection opened before the creation. The
        // company's name starts out as its code.
        const db::Recordset row = system->query(QStringLiteral(
            "SELECT CompanyID, CompanyName, Application, ApplicationID, ACTIVE, ClientID FROM tblCompany "
            "WHERE CompanyCode = 'ABC7'"));
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.row(0).value(0).toLongLong(), expected);
        QCOMPARE(row.text(QStringLiteral("CompanyName")), QStringLiteral("ABC7"));
        QCOMPARE(row.text(QStringLiteral("Application")), QStringLiteral("TavrinENT54"));
        QCOMPARE(row.integer(QStringLiteral("ApplicationID")), 38);
        QCOMPARE(row.integer(QStringLiteral("ACTIVE")), 1);
        QCOMPARE(row.text(QStringLiteral("ClientID")), QStringLiteral("SCHOOL1"));
    }

    // A refused code changes nothing: no row, no database, and a database that was there
    // already keeps what it holds.
    void refusedCodes_data()
    {
        // The codes fail at different points: blank text, forbidden characters, a code already
        // listed, and a database that exists without being listed.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "  "
                               << "Please Enter company code";
        QTest::newRow("leading digit")
            << "7ABC"
            << "A company code takes only the letters A to Z and digits, and cannot begin with a digit from 1 to 9.";
        QTest::newRow("lower case")
            << "abc"
            << "A company code takes only the letters A to Z and digits, and cannot begin with a digit from 1 to 9.";
        QTest::newRow("quote")
            << "AB'C"
            << "A company code takes only the letters A to Z and digits, and cannot begin with a digit from 1 to 9.";
        QTest::newRow("listed") << "LISTED"
                                << "The company Code Already exists";
        QTest::newRow("database not listed") << "STRAY"
                                             << "The company already exists";
    }
    void refusedCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        test::TestInstall install;
        auto system = install.createSystemDatabase();
        install.createModelCompany(Model).reset();
        // LISTED is a row without a database and STRAY a database without a row, so each refusal
        // rests on one check alone.
        system->execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyCode, ApplicationID, ClientID) "
                                       "VALUES (5, 'LISTED', 38, 'DEFAULT')"));
        auto stray = install.createCompany(QStringLiteral("STRAY"));
        // A marker row, by which the test can tell later that the database was not replaced.
        stray->execute(QStringLiteral(
            "INSERT INTO tblSettings (ID, KeyName, SystemName, valueName) VALUES (9001, 'Kept', 'PC', 'x')"));
        stray.reset();

        const auto created = CreateCompany(install.server(), {code, Model, QStringLiteral("DEFAULT")});
        QVERIFY(!created);
        QCOMPARE(created.refusal().text, message);
        // Only the row for LISTED may be there; a second one would mean that the refused company
        // was listed.
        QCOMPARE(system->scalar(QStringLiteral("SELECT COUNT(*) FROM tblCompany")).toInt(), 1);
        QVERIFY(install.server().exists(QStringLiteral("STRAY")));
        QCOMPARE(install.server()
                     .open(QStringLiteral("STRAY"))
                     ->scalar(QStringLiteral("SELECT COUNT(*) FROM tblSettings"))
                     .toInt(),
                 1);
        if (!code.trimmed().isEmpty() && code != u"STRAY" && code != u"LISTED" && IsValidCompanyCode(code))
            QVERIFY(!install.server().exists(code));
    }

    // A creation that fails leaves neither a row nor a database, and tells why.
    void failedCreationLeavesNothing_data()
    {
        // One failure comes before there is anything to copy, the other after the new database has
        // been made, when it has to be removed again.
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("rowsRefused");
        QTest::addColumn<QString>("reason");
        QTest::newRow("source missing") << "NOSUCHCO" << false << "NOSUCHCO";
        QTest::newRow("listing refused after the copy") << Model << true << "no new companies";
    }
    void failedCreationLeavesNothing()
    {
        QFETCH(QString, source);
        QFETCH(bool, rowsRefused);
        QFETCH(QString, reason);
        test::TestInstall install;
        auto system = install.createSystemDatabase();
        install.createModelCompany(Model).reset();
        if (rowsRefused)
            refuseNewCompanyRows(*system);

        // Stays empty if nothing is thrown, and then the search for the reason fails; a creation
        // that wrongly succeeds or is merely refused cannot pass.
        QString error;
        try {
            (void)CreateCompany(install.server(), {QStringLiteral("NEWCO"), source, QStringLiteral("DEFAULT")});
        } catch (const db::DbError &e) {
            error = e.message();
        }
        QVERIFY2(error.contains(reason, Qt::CaseInsensitive), qPrintable(error));
        QVERIFY(!install.server().exists(QStringLiteral("NEWCO")));
        QCOMPARE(listedRows(*system, QStringLiteral("NEWCO")), 0);
        // The source is untouched and a second try, the fault gone, succeeds.
        QVERIFY(install.server().exists(Model));
        // The retry makes sense only for the trigger case; the missing source would still be
        // missing.
        if (rowsRefused) {
            // PostgreSQL needs the table's name to drop a trigger, while SQLite does not accept
            // it. The function stays behind in PostgreSQL but nothing calls it any more.
            system->execute(QStringLiteral("DROP TRIGGER refuse_company")
                            + (test::onPostgres() ? QStringLiteral(" ON tblCompany") : QString()));
            // Uses the same code again on purpose: a database left over from the first try would
            // have this one refused as already existing.
            QVERIFY(CreateCompany(install.server(), {QStringLiteral("NEWCO"), source, QStringLiteral("DEFAULT")}));
            QCOMPARE(listedRows(*system, QStringLiteral("NEWCO")), 1);
        }
    }

    // The company the user works in is copied while its connection stays open, with every
    // row; a second copy onto the same name is refused and leaves the first one as it is.
    void copyOfCompanyInUseNeverOverwrites()
    {
        test::TestInstall install;
        // This connection stays open to the end of the test, through both copy attempts.
        auto source = install.createModelCompany(QStringLiteral("SCHOOL"));
        source->execute(QStringLiteral(
            "INSERT INTO tblSettings (ID, KeyName, SystemName, valueName) VALUES (9001, 'GridSCHOOL', 'PC1', 'a')"));

        CopyCompanyDatabase(install.server(), QStringLiteral("SCHOOL"), QStringLiteral("SCHOOL38"));
        auto copy = install.server().open(QStringLiteral("SCHOOL38"));
        QCOMPARE(
            copy->scalar(QStringLiteral("SELECT valueName FROM tblSettings WHERE KeyName = 'GridSCHOOL'")).toString(),
            QStringLiteral("a"));
        // A row that the source does not have. If the second attempt replaced the first copy, this
        // row would be gone.
        copy->execute(QStringLiteral(
            "INSERT INTO tblSettings (ID, KeyName, SystemName, valueName) VALUES (9002, 'OnlyInCopy', 'PC1', 'b')"));
        // Closed before the second attempt, so that the refusal comes from the database's
        // existence and not from its being in use.
        copy.reset();

        try {
            CopyCompanyDatabase(install.server(), QStringLiteral("SCHOOL"), QStringLiteral("SCHOOL38"));
            QFAIL("a copy onto an existing database went through");
        } catch (const db::DbError &e) {
            // The kind is checked and not the text, since a database in use is reported with
            // another kind and must not pass here.
            QCOMPARE(e.kind(), db::ErrorKind::DatabaseExists);
        }
        QCOMPARE(install.server()
                     .open(QStringLiteral("SCHOOL38"))
                     ->scalar(QStringLiteral("SELECT COUNT(*) FROM tblSettings WHERE KeyName = 'OnlyInCopy'"))
                     .toInt(),
                 1);
        QCOMPARE(
            source->scalar(QStringLiteral("SELECT COUNT(*) FROM tblSettings WHERE KeyName = 'GridSCHOOL'")).toInt(), 1);
    }

    // While another workstation makes a database of the name, this one neither copies nor
    // removes anything of it.
    void nameBeingMadeElsewhereIsLeftAlone()
    {
        test::TestInstall install;
        install.createSystemDatabase().reset();
        install.createModelCompany(Model).reset();
        // A second server object with the same address and login plays the other workstation.
        db::DatabaseServer other(install.address(), install.credentials());
        // The lock's name is "NewCompany_" followed by the database's name. The copy has to ask
        // for exactly this name, or the lock held here would not stop it.
        QVERIFY(other.tryLock(QStringLiteral("NewCompany_BUSY")));
        try {
            CopyCompanyDatabase(install.server(), Model, QStringLiteral("BUSY"));
            QFAIL("copied while another workstation made the database");
        } catch (const db::DbError &e) {
            QCOMPARE(e.kind(), db::ErrorKind::DatabaseInUse);
        }
        // The same situation that makes CopyCompanyDatabase throw comes back from CreateCompany as
        // a refusal with a text for the user.
        const auto created = CreateCompany(install.server(),
                                           {QStringLiteral("BUSY"), Model, QStringLiteral("DEFAULT")});
        QVERIFY(!created);
        QVERIFY(created.refusal().text.startsWith(QStringLiteral("Another workstation is making the database BUSY")));
        QVERIFY(!install.server().exists(QStringLiteral("BUSY")));
        // Once the lock is free the same code succeeds, which shows that the two refused attempts
        // left neither a lock of their own nor part of a database.
        other.unlock(QStringLiteral("NewCompany_BUSY"));
        QVERIFY(CreateCompany(install.server(), {QStringLiteral("BUSY"), Model, QStringLiteral("DEFAULT")}));
    }
};

TAVRIN_REGISTER_TEST(CompanyCopyTest)
#include "tst_companycopy.moc"
