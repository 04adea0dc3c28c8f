#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "shell/AppContext.h"
#include "shell/ApplicationSettings.h"
#include "shell/CompanyProfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

const QString Awkward = QStringLiteral("O'Brien 100% _x_ ;-- Ünïcødé");

CompanyProfileRecord sampleProfile(const QString &name)
{
    CompanyProfileRecord p;
    p.CompanyName = name;
    p.Address = Awkward;
    p.City = QStringLiteral("Kochi");
    p.StateOrProvince = QStringLiteral("kerala");
    p.PostalCode = QStringLiteral("682001");
    p.Country = QStringLiteral("India");
    p.PhoneNumber = QStringLiteral("0484 200 300");
    p.FaxNumber = QStringLiteral("0484 200 301");
    p.Email = QStringLiteral("office@school.example");
    p.Cst = QStringLiteral("CST-9");
    p.Kgst = QStringLiteral("TIN-7");
    p.FyStartDate = QDate(2026, 4, 1);
    p.FyEndDate = QDate(2027, 3, 31);
    return p;
}

QString option(db::Connection &company, const QString &key)
{
    return company.scalar(QStringLiteral("SELECT ValueName FROM tblAppSettings WHERE KeyName = ?"), {key}).toString();
}

QString storedKeyCase(db::Connection &company, const QString &key)
{
    return company.scalar(QStringLiteral("SELECT KeyName FROM tblAppSettings WHERE KeyName = ?"), {key}).toString();
}

// Inserts into the table fail while the column holds the value (any row when column is empty),
// as a database refusing the write would.
void failInserts(db::Connection &company, const QString &table, const QString &column = {}, const QString &value = {})
{
    const QString when = column.isEmpty() ? QString() : QStringLiteral("NEW.%1 = '%2'").arg(column, value);
    if (test::onPostgres()) {
        company.execute(QStringLiteral("CREATE OR REPLACE FUNCTION injected_failure() RETURNS trigger AS $$ "
                                       "BEGIN RAISE EXCEPTION 'injected failure'; END $$ LANGUAGE plpgsql"));
        company.execute(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON %1 FOR EACH ROW %2 "
                                       "EXECUTE FUNCTION injected_failure()")
                            .arg(table, when.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(when)));
    } else {
        company.execute(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON %1 %2 "
                                       "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                            .arg(table, when.isEmpty() ? QString() : QStringLiteral("WHEN %1").arg(when)));
    }
}

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

class CompanyProfileTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void profileAndOptionsAreReadBackByTheNextLogin()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        const CompanyProfileRecord profile = sampleProfile(QStringLiteral("  St. Mary's 100%_School  "));
        SaveCompanySettings(company, QStringLiteral("TESTCO"), profile,
                            {{QStringLiteral("BLNCOSTCENTRE"), QStringLiteral("1")},
                             {QStringLiteral("MAJORCURRENCY"), Awkward},
                             {QStringLiteral("STRWINDOWFONT"), QStringLiteral("Verdana")},
                             {QStringLiteral("ReportPeriod"), QStringLiteral("2")},
                             {QStringLiteral("UserWiseVchtypesInreports"), QStringLiteral("1")}});

        const std::optional<CompanyProfileRecord> read = ReadCompanyProfile(company, QStringLiteral(" TESTCO "));
        QVERIFY(read);
        QCOMPARE(read->CompanyName, QStringLiteral("St. Mary's 100%_School"));
        QCOMPARE(read->Address, Awkward);
        QCOMPARE(read->StateOrProvince, profile.StateOrProvince);
        QCOMPARE(read->FaxNumber, profile.FaxNumber);
        QCOMPARE(read->Email, profile.Email);
        QCOMPARE(read->Cst, profile.Cst);
        QCOMPARE(read->Kgst, profile.Kgst);
        QCOMPARE(read->FyStartDate, profile.FyStartDate);
        QCOMPARE(read->FyEndDate, profile.FyEndDate);
        QCOMPARE(company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblCompanyMaster")).toInt(), 1);
        // Keys keep the letter case they were given.
        QCOMPARE(storedKeyCase(company, QStringLiteral("ReportPeriod")), QStringLiteral("ReportPeriod"));
        QCOMPARE(option(company, QStringLiteral("UserWiseVchtypesInreports")), QStringLiteral("1"));

        // A new login: an empty record filled by the loader.
        GlobalSettings &settings = globalSettings();
        settings.CompanyName.clear();
        settings.CostCentreEnabled = false;
        settings.MajorCurrency.clear();
        settings.WindowFontName.clear();
        LoadApplicationSettings();
        QCOMPARE(settings.CompanyName, QStringLiteral("St. Mary's 100%_School"));
        QCOMPARE(settings.CompanyAddress, Awkward);
        QCOMPARE(settings.CompanyState, QStringLiteral("KERALA"));
        QCOMPARE(settings.FinYearStart, profile.FyStartDate);
        QCOMPARE(settings.FinYearEnd, profile.FyEndDate);
        QVERIFY(settings.CostCentreEnabled);
        QCOMPARE(settings.MajorCurrency, Awkward);
        QCOMPARE(settings.WindowFontName, QStringLiteral("Verdana"));
    }

    void aFailedWriteLeavesTheOldProfileAndOptions_data()
    {
        QTest::addColumn<QString>("failingTable");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::newRow("profile insert") << QStringLiteral("tblCompanyMaster") << QString() << QString();
        QTest::newRow("option insert after the profile")
            << QStringLiteral("tblAppSettings") << QStringLiteral("KeyName") << QStringLiteral("BLNBUS");
    }

    void aFailedWriteLeavesTheOldProfileAndOptions()
    {
        QFETCH(QString, failingTable);
        QFETCH(QString, column);
        QFETCH(QString, value);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        SaveCompanySettings(company, QStringLiteral("TESTCO"), sampleProfile(QStringLiteral("Old Name")),
                            {{QStringLiteral("MAJORCURRENCY"), QStringLiteral("Rupees")}});
        company.execute(QStringLiteral("DELETE FROM tblAppSettings WHERE KeyName = ?"), {QStringLiteral("BLNBUS")});
        failInserts(company, failingTable, column, value);

        CompanyProfileRecord changed = sampleProfile(QStringLiteral("New Name"));
        changed.FyStartDate = QDate(2027, 4, 1);
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 SaveCompanySettings(company, QStringLiteral("TESTCO"), changed,
                                                     {{QStringLiteral("MAJORCURRENCY"), QStringLiteral("Dollars")},
                                                      {QStringLiteral("BLNBUS"), QStringLiteral("1")}}));
        QVERIFY(!company.inTransaction());
        const std::optional<CompanyProfileRecord> read = ReadCompanyProfile(company, QStringLiteral("TESTCO"));
        QVERIFY(read);
        QCOMPARE(read->CompanyName, QStringLiteral("Old Name"));
        QCOMPARE(read->FyStartDate, QDate(2026, 4, 1));
        QCOMPARE(company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblCompanyMaster")).toInt(), 1);
        QCOMPARE(option(company, QStringLiteral("MAJORCURRENCY")), QStringLiteral("Rupees"));
    }

    void companyListRowTakesNameAndYear()
    {
        test::ShellFixture fixture;
        std::unique_ptr<db::Connection> system = fixture.install.createSystemDatabase();
        system->execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyCode, CompanyName) VALUES (?, ?, ?)"),
                        {1, QStringLiteral("TESTCO"), QStringLiteral("Old")});
        system->execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyCode, CompanyName) VALUES (?, ?, ?)"),
                        {2, QStringLiteral("TESTCO7"), QStringLiteral("Other")});
        const CompanyProfileRecord profile = sampleProfile(QStringLiteral("O'Neil School"));
        QCOMPARE(UpdateCompanyList(*system, QStringLiteral("TESTCO"), profile), 1);
        const db::Recordset rs = system->query(
            QStringLiteral("SELECT CompanyName, FyStartDate, FyEndDate FROM tblCompany ORDER BY CompanyID"));
        QCOMPARE(rs.value(0, QStringLiteral("CompanyName")).toString(), QStringLiteral("O'Neil School"));
        QCOMPARE(db::toDate(rs.value(0, QStringLiteral("FyStartDate"))), profile.FyStartDate);
        QCOMPARE(db::toDate(rs.value(0, QStringLiteral("FyEndDate"))), profile.FyEndDate);
        QCOMPARE(rs.value(1, QStringLiteral("CompanyName")).toString(), QStringLiteral("Other"));
        QCOMPARE(UpdateCompanyList(*system, QStringLiteral("NOSUCH"), profile), 0);
    }

    void reportLayoutText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("leftShown");
        QTest::addColumn<bool>("name");
        QTest::addColumn<bool>("address");
        QTest::addColumn<QString>("logo");
        QTest::newRow("one inch") << QStringLiteral("1845<>100<>100<>100<>1<>0<>C:\\logo.bmp") << QStringLiteral("1.00")
                                  << true << false << QStringLiteral("C:\\logo.bmp");
        QTest::newRow("zero margin") << QStringLiteral("0<>100<>100<>100<>0<>1<>") << QStringLiteral("0") << false
                                     << true << QString();
        QTest::newRow("nothing stored") << QString() << QStringLiteral("0.05") << false << false << QString();
    }

    void reportLayoutText()
    {
        QFETCH(QString, stored);
        QFETCH(QString, leftShown);
        QFETCH(bool, name);
        QFETCH(bool, address);
        QFETCH(QString, logo);
        const ReportLayout layout = SplitReportLayout(stored);
        QCOMPARE(MarginText(layout.left), leftShown);
        QCOMPARE(layout.showCompanyName, name);
        QCOMPARE(layout.showCompanyAddress, address);
        QCOMPARE(layout.logoPath, logo);
        if (!stored.isEmpty())
            QCOMPARE(JoinReportLayout(layout), stored);
        QCOMPARE(MarginUnits(QStringLiteral("1.00")), 1845.0);
    }

    void onlyThisCompanysBackupsArePurged_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("ours");
        QTest::newRow("plain") << QStringLiteral("ABC.bak") << true;
        QTest::newRow("dated") << QStringLiteral("abc_20261214.BAK") << true;
        QTest::newRow("dated and timed") << QStringLiteral("ABC_20261214_2215.zip") << true;
        // A second backup of the same second, and the copies a restore keeps first.
        QTest::newRow("second of one second") << QStringLiteral("ABC_20261214_221500_2.bak") << true;
        QTest::newRow("kept before a restore") << QStringLiteral("ABC_20261214_221500_before_restore.bak") << true;
        QTest::newRow("second kept before a restore")
            << QStringLiteral("ABC_20261214_221500_before_restore_3.bak") << true;
        QTest::newRow("another tag") << QStringLiteral("ABC_20261214_221500_mine.bak") << false;
        QTest::newRow("another company kept before a restore")
            << QStringLiteral("ABC7_20261214_221500_before_restore.bak") << false;
        QTest::newRow("another company") << QStringLiteral("ABC7.bak") << false;
        QTest::newRow("another company dated") << QStringLiteral("ABC7_20261214.bak") << false;
        QTest::newRow("user file") << QStringLiteral("ABC notes.txt") << false;
        QTest::newRow("other extension") << QStringLiteral("ABC.mdf") << false;
        QTest::newRow("wildcard company") << QStringLiteral("ABCD.bak") << false;
    }

    void onlyThisCompanysBackupsArePurged()
    {
        QFETCH(QString, file);
        QFETCH(bool, ours);
        QCOMPARE(IsCompanyBackupFile(file, QStringLiteral("ABC")), ours);
        QTemporaryDir dir;
        touch(dir.filePath(file));
        QCOMPARE(CompanyBackupFiles(dir.path(), QStringLiteral("ABC")).size(), ours ? 1 : 0);
        // A catalog name holding pattern characters is matched literally.
        QVERIFY(!IsCompanyBackupFile(QStringLiteral("AxC.bak"), QStringLiteral("A.C")));
    }
};

TAVRIN_REGISTER_TEST(CompanyProfileTest)
#include "tst_companyprofile.moc"
