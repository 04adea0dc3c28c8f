/*
 * Calls the company functions directly, without a window, and checks what they leave behind in
 * databases and folders. A test typically builds its own install, lists companies in tblCompany,
 * runs one operation, and then reads back tables, files, locks or the returned outcome. Refusals
 * arrive as an Outcome that converts to false and carries a text, while database failures arrive
 * as a DbError. Two databases matter in the deletion and transfer tests: the system database with
 * the company list, and the logged-in company's own database with its settings and user log.
 * Connections are closed on purpose before some operations, because an open one changes the
 * result.
 */
#include "Audit.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "companydb/CompanyFiles.h"

#include "shell/AppContext.h"
#include "shell/Passwords.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrin;
using namespace tavrin::companydb;

namespace {

// The name is derived from the code, so OLDCO is listed as "OLDCO School". The client defaults to
// C1, and a test passes C2 for a company that should count as somebody else's.
void listCompany(db::Connection &system, qint64 id, const QString &code, const QString &clientId = QStringLiteral("C1"))
{
    system.execute(
        QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyCode, CompanyName, ClientID) VALUES (?, ?, "
                       "?, ?)"),
        {id, code, code + QStringLiteral(" School"), clientId});
}

// The caller chooses the ID, which fixes the position of the key in what keys() returns. The
// system name defaults to PC1, so keys added without one all belong to the same computer and can
// collide with each other.
void addKey(db::Connection &company, qint64 id, const QString &key, const QString &systemName = QStringLiteral("PC1"))
{
    company.execute(QStringLiteral("INSERT INTO tblSettings (ID, KeyName, valueName, SystemName) VALUES (?, ?, ?, ?)"),
                    {id, key, QStringLiteral("v"), systemName});
}

// Ordering by ID rather than by name keeps a key in its place when it is renamed, so a list taken
// before a rename can be compared position by position with one taken after.
QStringList keys(db::Connection &company)
{
    const db::Recordset rs = company.query(QStringLiteral("SELECT KeyName FROM tblSettings ORDER BY ID"));
    QStringList names;
    for (int r = 0; r < rs.recordCount(); ++r)
        names.append(rs.row(r).value(0).toString());
    return names;
}

// Opening with WriteOnly truncates a file that exists, so a second call replaces the content. The
// QFile destructor closes the file, so the bytes are written out by the time the function returns.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that cannot be opened reads as an empty array, exactly like an empty file. The tests
// therefore write non-empty content, so that a missing copy fails the comparison.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A server copy of a database this test has open, as the company window's copy makes it.
void copyClosed(test::TestInstall &install, std::unique_ptr<db::Connection> &open, const QString &from,
                const QString &to)
{
    // The caller's own connection is closed for the time of the copy, and its pointer is then
    // given a new one. A reference to the old Connection object taken before this call must not be
    // used afterwards.
    open.reset();
    install.server().copy(from, to);
    open = install.server().open(from);
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data, if there is one. No test relies on what another left behind, so they can be
// reordered or run singly.
class CompanyFilesTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void deletionDropsTheDatabaseWritesItsAuditRowAndRemovesTheRow_data()
    {
        // The column name has to match the variable in QFETCH, which looks the value up by that
        // name when the test runs.
        QTest::addColumn<bool>("databaseThere");
        QTest::newRow("database there") << true;
        // A row whose database went earlier is still removed.
        QTest::newRow("database already gone") << false;
    }

    // Runs the same checks with and without a database behind the row, because the list entry, the
    // database and the audit row are separate things that must end in the same state either way.
    void deletionDropsTheDatabaseWritesItsAuditRowAndRemovesTheRow()
    {
        QFETCH(bool, databaseThere);
        test::ShellFixture fixture;
        db::DatabaseServer &server = fixture.install.server();
        auto system = fixture.install.createSystemDatabase();
        listCompany(*system, 100, QStringLiteral("OLDCO"));
        listCompany(*system, 101, QStringLiteral("KEEPCO"));
        // Creating the company returns an open connection. It is reset at once, since a connection
        // left open would make the deletion fail with DatabaseInUse, as the next test shows.
        if (databaseThere)
            fixture.install.createCompany(QStringLiteral("OLDCO")).reset();

        // The result is 1 in both data rows, also when there was no database to drop.
        QCOMPARE(DeleteCompany(server, *system, QStringLiteral("OLDCO")), 1);
        QVERIFY(!server.exists(QStringLiteral("OLDCO")));
        // Two companies were listed and one is deleted, so 2 - 1 = 1 row, that of KEEPCO, is left.
        QCOMPARE(system->scalar(QStringLiteral("SELECT COUNT(*) FROM tblCompany")).toInt(), 1);
        // The audit row is looked up in the database of the logged-in company, not in the deleted
        // one, whose user log goes with it.
        QCOMPARE(fixture.company()
                     .scalar(QStringLiteral("SELECT OldData FROM tbluserlog WHERE Action = 'DeleteCompany'"))
                     .toString(),
                 QStringLiteral("Deteled Company OLDCO"));
    }

    void aDatabaseStillInUseIsNotDeletedAndKeepsItsRow()
    {
        test::ShellFixture fixture;
        auto system = fixture.install.createSystemDatabase();
        listCompany(*system, 100, QStringLiteral("BUSYCO"));
        // This connection is what makes the database busy. The variable has to live until the end
        // of the test, or the deletion would go through.
        auto busy = fixture.install.createCompany(QStringLiteral("BUSYCO"));

        // The exception is caught by hand so that its kind can be checked as well as its type.
        // QFAIL is reached only when nothing was thrown, and it leaves the test there.
        try {
            DeleteCompany(fixture.install.server(), *system, QStringLiteral("BUSYCO"));
            QFAIL("a database in use was deleted");
        } catch (const db::DbError &error) {
            QCOMPARE(error.kind(), db::ErrorKind::DatabaseInUse);
        }
        // A failed drop must leave nothing half done: the database is still there, its row is
        // still listed, and no audit row claims a deletion that did not happen.
        QVERIFY(fixture.install.server().exists(QStringLiteral("BUSYCO")));
        QCOMPARE(system->scalar(QStringLiteral("SELECT COUNT(*) FROM tblCompany")).toInt(), 1);
        QCOMPARE(test::auditRowCount(fixture.company(), QStringLiteral("DeleteCompany")), 0);
    }

    // An empty refusal stands for a company that may be deleted. The rows in another letter case
    // make sure that neither the logged-in company nor the demo company can slip through by its
    // spelling.
    void companiesNoOneDeletes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("logged in") << "TESTCO"
                                   << "You can't delete the company you have logged on to.";
        QTest::newRow("logged in, other case") << "testco"
                                               << "You can't delete the company you have logged on to.";
        QTest::newRow("demo") << "TavrinERPDemo"
                              << "You can't delete Demo Company .";
        QTest::newRow("demo, upper case") << "TAVRINERPDEMO"
                                          << "You can't delete Demo Company .";
        QTest::newRow("another company") << "OTHERCO"
                                         << "";
    }

    void companiesNoOneDeletes()
    {
        QFETCH(QString, code);
        QFETCH(QString, refusal);
        // The logged-in code is given as "TestCo", so it differs in letter case from both "TESTCO"
        // and "testco", and both have to be recognised as the same company.
        const shell::Outcome<> outcome = DeletableCompany(code, QStringLiteral("TestCo"));
        QCOMPARE(bool(outcome), refusal.isEmpty());
        // The text is read for an accepted outcome too. For OTHERCO the outcome is true and its
        // refusal text is empty, so one comparison serves all the rows.
        QCOMPARE(outcome.refusal().text, refusal);
    }

    void adminPasswordIsComparedThroughItsHash()
    {
        test::ShellFixture fixture;
        QCOMPARE(shell::SetUserPassword(fixture.company(), QStringLiteral("ADMIN"), QStringLiteral("tulip")), 1);
        QVERIFY(AdminPasswordMatches(fixture.company(), QStringLiteral("tulip")));
        // Blanks around the password and its letter case do not count: " TULIP " matches the
        // stored "tulip".
        QVERIFY(AdminPasswordMatches(fixture.company(), QStringLiteral(" TULIP ")));
        QVERIFY(!AdminPasswordMatches(fixture.company(), QStringLiteral("rose")));
        QVERIFY(!AdminPasswordMatches(fixture.company(), QString()));
        const QString stored = fixture.company()
                                   .scalar(QStringLiteral("SELECT Pwd FROM tblUserMaster WHERE UserName = 'ADMIN'"))
                                   .toString();
        // Typing the stored column value itself must fail. It would succeed if the typed text were
        // compared with the column directly instead of being hashed first.
        QVERIFY(!AdminPasswordMatches(fixture.company(), stored));
        // Another user's password is not the administrator's.
        QCOMPARE(shell::SetUserPassword(fixture.company(), QStringLiteral("SALES"), QStringLiteral("rose")), 1);
        QVERIFY(!AdminPasswordMatches(fixture.company(), QStringLiteral("rose")));
    }

    // The companies are inserted out of order, so the expected 103, 102, 100 can only come from
    // sorting by number. ELSEWHERE drops out because it belongs to C2, and TAVRINERPMODEL is left
    // out although it is listed under C1.
    void theListShowsTheClientsCompaniesNewestFirst()
    {
        test::TestInstall install;
        auto system = install.createSystemDatabase();
        listCompany(*system, 1, QStringLiteral("TAVRINERPMODEL"));
        listCompany(*system, 100, QStringLiteral("FIRSTCO"));
        listCompany(*system, 102, QStringLiteral("THIRDCO"));
        listCompany(*system, 101, QStringLiteral("ELSEWHERE"), QStringLiteral("C2"));
        listCompany(*system, 103, QStringLiteral("FOURTHCO"));
        QStringList codes;
        // Code, number and name are joined into one string, such as "THIRDCO=102=THIRDCO School",
        // so a single comparison checks the order and all three fields.
        for (const ListedCompany &company : ClientCompanies(*system, QStringLiteral("C1")))
            codes.append(company.code + u'=' + QString::number(company.id) + u'=' + company.name);
        QCOMPARE(
            codes,
            (QStringList{"FOURTHCO=103=FOURTHCO School", "THIRDCO=102=THIRDCO School", "FIRSTCO=100=FIRSTCO School"}));
    }

    void statisticsShowTheFileAndTheCountsLargestFirst()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        // The log is emptied first, so that the single row inserted below gives a count of exactly
        // 1 whatever the fixture has logged.
        company.execute(QStringLiteral("DELETE FROM tbluserlog"));
        for (int id = 1; id <= 3; ++id)
            company.execute(QStringLiteral("INSERT INTO tblItemMaster (ItemID, ItemName) VALUES (?, ?)"),
                            {id, QStringLiteral("Item %1").arg(id)});
        company.execute(QStringLiteral("INSERT INTO tbluserlog (SystemName, LoginName) VALUES ('PC1', 'ADMIN')"));

        const DbStatistics statistics = ReadDbStatistics(fixture.install.server(), company);
        QStringList fileRows;
        for (const Statistic &row : statistics.files)
            fileRows.append(row.property);
        // The file rows have a fixed order, and the checks below rely on it by reading position 0
        // as the name and position 2 as the current size.
        QCOMPARE(fileRows, (QStringList{"Name", "PhysicalName", "CurDBSize", "Growth", "MaxCurLogSize"}));
        QCOMPARE(statistics.files.at(0).value, QStringLiteral("TESTCO"));
        // The size depends on the server, so it is only required to be a number above zero.
        QVERIFY(statistics.files.at(2).value.toLongLong() > 0);

        QStringList counts;
        for (const Statistic &row : statistics.counts)
            counts.append(row.property + u'=' + row.value);
        // Each count is written in figures and then in words. Items with 3 comes before Logs with
        // 1, and the four tables tied at 0 follow in the order given here.
        QCOMPARE(counts,
                 (QStringList{"Items=3 Three Only", "Logs=1 One Only", "Accounts=0 Zero Only", "Sales=0 Zero Only",
                              "Stock=0 Zero Only", "StockBatch=0 Zero Only"}));
    }

    void deletingTheUserLogLeavesTheRowThatSaysHowManyWent()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        company.execute(QStringLiteral("DELETE FROM tbluserlog"));
        for (int i = 0; i < 4; ++i)
            company.execute(QStringLiteral("INSERT INTO tbluserlog (SystemName, Action) VALUES ('PC1', 'Login')"));
        // The result counts the four rows removed and leaves out the audit row. That row has to be
        // written after the deletion, or it would be deleted with the others.
        QCOMPARE(DeleteUserLogs(company), 4);
        const db::Recordset rs = company.query(QStringLiteral("SELECT Action, OldData FROM tbluserlog"));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text(QStringLiteral("Action")), QStringLiteral("DeleteUserLogs"));
        QCOMPARE(rs.text(QStringLiteral("OldData")),
                 QStringLiteral("Deleted 4 rows of the user log while shrinking TESTCO"));
    }

    void repairReleasesItsLockOnEveryPath()
    {
        test::TestInstall install;
        install.createModelCompany(QStringLiteral("SOUNDCO")).reset();
        // A second server object for the same address plays the other computer. It can take the
        // repair lock only when the first one does not hold it, which is how the test sees whether
        // the lock was released.
        db::DatabaseServer other(install.address(), install.credentials());

        const shell::Outcome<QStringList> repaired = RepairDatabase(install.server(), QStringLiteral("SOUNDCO"));
        QVERIFY(repaired);
        QCOMPARE(repaired.value(), QStringList());
        // Besides proving the release, this call takes the lock and keeps it, which sets up the
        // refusal checked next. The lock's name is "Repair_" followed by the database code.
        QVERIFY(other.tryLock(QStringLiteral("Repair_SOUNDCO")));

        // While another computer repairs, this one is refused and leaves that lock alone.
        const shell::Outcome<QStringList> refused = RepairDatabase(install.server(), QStringLiteral("SOUNDCO"));
        QVERIFY(!refused);
        QVERIFY(refused.refusal().text.contains(QStringLiteral("being repaired")));
        // The second server gives up its own lock here. Had the refused repair released it, the
        // other computer would have lost its protection in the middle of its work.
        other.unlock(QStringLiteral("Repair_SOUNDCO"));

        // A repair that fails lets go of the lock too.
        QVERIFY_THROWS_EXCEPTION(db::DbError, RepairDatabase(install.server(), QStringLiteral("GONECO")));
        // No database GONECO was ever created, so the repair throws. That the lock can be taken
        // afterwards shows it is released when an exception leaves the function, too.
        QVERIFY(other.tryLock(QStringLiteral("Repair_GONECO")));
    }

    // Copies are made next to the originals, which stay. Of the entries below only two carry the
    // code in its exact letter case and are files, so two copies are expected.
    void filesAreCarriedUnderTheNewCode()
    {
        QTemporaryDir folder;
        const QString path = folder.path();
        writeFile(path + QStringLiteral("/OLDCO_Bill.rpt"), "bill one");
        // The code stands twice in this name and both places must change, giving
        // Receipt-NEWCO-NEWCO.sch.
        writeFile(path + QStringLiteral("/Receipt-OLDCO-OLDCO.sch"), "receipt");
        writeFile(path + QStringLiteral("/oldco_letter.rpt"), "letter");
        writeFile(path + QStringLiteral("/Other.rpt"), "other");
        // A folder with the code in its name is neither copied nor returned by ListFolderFiles,
        // which lists files only.
        QVERIFY(QDir(path).mkdir(QStringLiteral("OLDCO_folder")));

        CarriedFiles carried = ReplacefileNames(path, QStringLiteral("OLDCO"), QStringLiteral("NEWCO"));
        QCOMPARE(carried.error, QString());
        QCOMPARE(carried.copied.size(), 2);
        QCOMPARE(readFile(path + QStringLiteral("/NEWCO_Bill.rpt")), QByteArray("bill one"));
        QCOMPARE(readFile(path + QStringLiteral("/Receipt-NEWCO-NEWCO.sch")), QByteArray("receipt"));
        // The code in another letter case names the file itself: it stays as it was, alone.
        QCOMPARE(ListFolderFiles(path),
                 (QStringList{"NEWCO_Bill.rpt", "OLDCO_Bill.rpt", "Other.rpt", "Receipt-NEWCO-NEWCO.sch",
                              "Receipt-OLDCO-OLDCO.sch", "oldco_letter.rpt"}));

        // A second run replaces the copy the first one made.
        writeFile(path + QStringLiteral("/OLDCO_Bill.rpt"), "bill two");
        carried = ReplacefileNames(path, QStringLiteral("OLDCO"), QStringLiteral("NEWCO"));
        QCOMPARE(carried.error, QString());
        QCOMPARE(readFile(path + QStringLiteral("/NEWCO_Bill.rpt")), QByteArray("bill two"));

        // A folder that does not exist counts as one without files: nothing is copied, and listing
        // it gives an empty list.
        QCOMPARE(ReplacefileNames(path + QStringLiteral("/missing"), QStringLiteral("OLDCO"), QStringLiteral("NEWCO"))
                     .copied,
                 QStringList());
        QCOMPARE(ListFolderFiles(path + QStringLiteral("/missing")), QStringList());
    }

    // Three of the five keys are renamed: rows 1, 2 and 4. Row 3 already contains the new code and
    // stays NEWCOOLDCO, and row 5 has the code in another letter case. The apostrophe in row 2
    // would break a statement that pasted the key into its SQL unescaped.
    void settingsKeysAreRenamedWholeInTheCopy()
    {
        test::TestInstall install;
        auto old = install.createCompany(QStringLiteral("OLDCO"));
        // The key is 49 + 40 = 89 characters long with the code in the middle, so a rename that
        // cut long keys short would lose part of the trailing X characters.
        const QString longKey = QStringLiteral("ReportColumnsOfTheFeesCollectionRegisterForOLDCO_") + QString(40, u'X');
        addKey(*old, 1, QStringLiteral("GRIDOLDCO"));
        addKey(*old, 2, QStringLiteral("OLDCO's printer"));
        addKey(*old, 3, QStringLiteral("NEWCOOLDCO"));
        addKey(*old, 4, longKey);
        addKey(*old, 5, QStringLiteral("oldcoLower"));
        copyClosed(install, old, QStringLiteral("OLDCO"), QStringLiteral("NEWCO"));

        // The database NEWCO must exist before this call, which is why the copy is made first. The
        // keys are changed there, while the connection passed in belongs to the old company.
        QCOMPARE(TransferRegistrySettings(install.server(), *old, QStringLiteral("OLDCO"), QStringLiteral("NEWCO")), 3);
        auto copy = install.server().open(QStringLiteral("NEWCO"));
        QString renamedLong = longKey;
        renamedLong.replace(QStringLiteral("OLDCO"), QStringLiteral("NEWCO"));
        QCOMPARE(keys(*copy), (QStringList{"GRIDNEWCO", "NEWCO's printer", "NEWCOOLDCO", renamedLong, "oldcoLower"}));
        // The old company keeps its key, so it goes on working with its settings after the
        // transfer.
        QCOMPARE(keys(*old).first(), QStringLiteral("GRIDOLDCO"));
    }

    void aRenameThatFailsRenamesNoKey()
    {
        test::TestInstall install;
        auto old = install.createCompany(QStringLiteral("OLDCO"));
        // This key could be renamed without trouble. It is here to show that the change is undone,
        // or never made, when a later key fails.
        addKey(*old, 1, QStringLiteral("GRIDOLDCO"));
        addKey(*old, 2, QStringLiteral("ANEWCO"));
        // Renamed, it would be the key of row 2 on the same computer.
        addKey(*old, 3, QStringLiteral("AOLDCO"));
        copyClosed(install, old, QStringLiteral("OLDCO"), QStringLiteral("NEWCO"));

        try {
            TransferRegistrySettings(install.server(), *old, QStringLiteral("OLDCO"), QStringLiteral("NEWCO"));
            QFAIL("a colliding key was written");
        } catch (const db::DbError &error) {
            QCOMPARE(error.kind(), db::ErrorKind::UniqueViolation);
        }
        // All three keys read as they did before the call, GRIDOLDCO included, so the renaming is
        // all or nothing.
        QCOMPARE(keys(*install.server().open(QStringLiteral("NEWCO"))), (QStringList{"GRIDOLDCO", "ANEWCO", "AOLDCO"}));
    }

    void theTransferNameTakesTheNextCompanyNumber()
    {
        test::TestInstall install;
        auto system = install.createSystemDatabase();
        // With no company listed the number is 2, as if the highest one so far were 1.
        QCOMPARE(TransferName(*system, QStringLiteral("SCHOOL")), QStringLiteral("SCHOOL2"));
        listCompany(*system, 37, QStringLiteral("SCHOOL"));
        // The highest number decides, not the row added last: 37 and 9 are listed, so the next is
        // 37 + 1 = 38.
        listCompany(*system, 9, QStringLiteral("OTHER"), QStringLiteral("C2"));
        QCOMPARE(TransferName(*system, QStringLiteral("SCHOOL")), QStringLiteral("SCHOOL38"));
    }

    void transferCopiesUnderTheNextNumberWithFilesAndKeys()
    {
        test::ShellFixture fixture(QStringLiteral("SCHOOL"));
        db::DatabaseServer &server = fixture.install.server();
        auto system = fixture.install.createSystemDatabase();
        listCompany(*system, 37, QStringLiteral("SCHOOL"));
        // The copy keeps the row's ID, so the renamed key can be fetched from it by 9001 further
        // down.
        addKey(fixture.company(), 9001, QStringLiteral("GRIDSCHOOL"));
        const QString printSchemes = fixture.install.folder() + QStringLiteral("/Resources/PrintSCH");
        QVERIFY(QDir().mkpath(printSchemes));
        writeFile(printSchemes + QStringLiteral("/SCHOOL_Receipt.sch"), "scheme");

        const shell::Outcome<Transferred> transferred = TransferCompany(server, fixture.company(), *system,
                                                                        fixture.install.folder());
        QVERIFY(transferred);
        QCOMPARE(transferred->name, QStringLiteral("SCHOOL38"));
        QCOMPARE(transferred->files.error, QString());
        QCOMPARE(readFile(printSchemes + QStringLiteral("/SCHOOL38_Receipt.sch")), QByteArray("scheme"));
        auto copy = server.open(QStringLiteral("SCHOOL38"));
        QCOMPARE(copy->scalar(QStringLiteral("SELECT KeyName FROM tblSettings WHERE ID = 9001")).toString(),
                 QStringLiteral("GRIDSCHOOL38"));
        // The count is compared with the source instead of a fixed number, so the check holds
        // whatever items the fixture's company has.
        QCOMPARE(copy->scalar(QStringLiteral("SELECT COUNT(*) FROM tblItemMaster")),
                 fixture.company().scalar(QStringLiteral("SELECT COUNT(*) FROM tblItemMaster")));
        // The copy is not offered at the login.
        QCOMPARE(system->scalar(QStringLiteral("SELECT COUNT(*) FROM tblCompany")).toInt(), 1);
    }

    void transferNeverReplacesAnotherCompany_data()
    {
        QTest::addColumn<bool>("asDatabase");
        QTest::newRow("a database of that name") << true;
        QTest::newRow("a listed company of that name") << false;
    }

    // A name is taken if either a database or a list entry has it. Each data row sets up just one
    // of the two, so neither check can stand in for the other.
    void transferNeverReplacesAnotherCompany()
    {
        QFETCH(bool, asDatabase);
        test::ShellFixture fixture(QStringLiteral("SCHOOL"));
        db::DatabaseServer &server = fixture.install.server();
        auto system = fixture.install.createSystemDatabase();
        listCompany(*system, 37, QStringLiteral("SCHOOL"));
        if (asDatabase) {
            // The variable ends with this block, which closes the connection before the transfer
            // starts. The key THEIRS marks the database, so that a replacement would be noticed.
            auto other = fixture.install.createCompany(QStringLiteral("SCHOOL38"));
            addKey(*other, 1, QStringLiteral("THEIRS"));
        } else {
            // The number 5 is below 37 on purpose: the highest stays 37 and the transfer still
            // arrives at SCHOOL38. A number above 37 would move it to another name, and there
            // would be no clash.
            listCompany(*system, 5, QStringLiteral("SCHOOL38"));
        }

        const shell::Outcome<Transferred> transferred = TransferCompany(server, fixture.company(), *system,
                                                                        fixture.install.folder());
        QVERIFY(!transferred);
        QVERIFY(transferred.refusal().text.contains(QStringLiteral("SCHOOL38 already exists")));
        // In the listed-only case this also checks that the refusal comes before any copy is made,
        // since no database SCHOOL38 may exist afterwards.
        QCOMPARE(server.exists(QStringLiteral("SCHOOL38")), asDatabase);
        if (asDatabase)
            QCOMPARE(keys(*server.open(QStringLiteral("SCHOOL38"))), QStringList{"THEIRS"});
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the .moc include below has to stay after it.
// Without it the slots Qt Test looks for would have no meta-object code.
TAVRIN_REGISTER_TEST(CompanyFilesTest)
#include "tst_companyfiles.moc"
