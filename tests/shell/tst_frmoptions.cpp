/*
 * Drives the application's options window through its boxes and buttons and checks what reaches
 * the databases, the global settings, the audit and the message boxes. Each test builds its own
 * shell fixture, and the ones that store settings first log in as administrator; most of those
 * also put a company list into the shared app().system. A window reads its settings while it is
 * constructed, so whatever a test prepares for that read has to be in place before the window is
 * declared. Apply then runs either by a click on its button or by a direct call whose result tells
 * whether the settings were stored. The stored values are read back with plain SQL, not through
 * the window, except where the read-back itself is under test.
 */
#include "Audit.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "platform/db/Connection.h"
#include "shell/AppContext.h"
#include "shell/ApplicationSettings.h"
#include "shell/Passwords.h"
#include "shell/Registry.h"
#include "platform/sys/Paths.h"
#include "shell/frmMDIMain.h"
#include "shell/frmOptions.h"
#include "shell/frmPassword.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace tavrin;
using namespace tavrin::shell;
using tavrin::test::logInAsAdmin;

namespace {

// Compared with the whole message shown, so the text has to match the window's letter for letter.
const QString NameRequired = QStringLiteral("Please enter company name to proceed");
// The capitals, commas and spaces are part of the comparison as well; tidying the wording here
// alone would fail the zero decimals test.
const QString ZeroDecimals = QStringLiteral(
    "Are you sure to Set the currency format to Zero Decimals, It may seriously affect the values, (if decimal values "
    "entered).");

// The company's row in a company list of its own.
void openCompanyList(test::ShellFixture &fixture)
{
    // The list lives in app().system, which Apply updates, so this has to run before Apply. Its
    // row carries the name "Before", which no test types, so a list that was not updated shows up
    // in the comparisons.
    app().system = fixture.install.createSystemDatabase();
    app().system->execute(
        QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyCode, CompanyName) VALUES (?, ?, ?)"),
        {1, QStringLiteral("TESTCO"), QStringLiteral("Before")});
}

// Reads all the rows and compares the keys in C++, so the match depends on neither the database's
// collation nor its case rules. A key that is not there gives a null QVariant, which tests use to
// show that nothing was stored under it.
QVariant option(db::Connection &company, const QString &key)
{
    // The key as written, letter for letter.
    const db::Recordset rs = company.query(QStringLiteral("SELECT KeyName, ValueName FROM tblAppSettings"));
    for (int row = 0; row < rs.recordCount(); ++row)
        if (rs.value(row, QStringLiteral("KeyName")).toString() == key)
            return rs.value(row, QStringLiteral("ValueName"));
    return {};
}

// Takes the first value of the query, which is enough while the company has a single profile row.
// Without a row the result is an empty string.
QString profileName(db::Connection &company)
{
    return company.scalar(QStringLiteral("SELECT CompanyName FROM tblCompanyMaster")).toString();
}

// The first key typed replaces the selected text. With an empty text no key is sent and the old
// content stays, which is why tests that need an empty box call clear() instead.
void type(QLineEdit *box, const QString &text)
{
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Goes through the button's own mouse handling, so it also tests that the button is connected and
// enabled. Tests that need the result of Apply call cmdApply_Click() directly.
void click(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// The key of a page is the text in column 0 of its tree item, the same text the Enter test
// compares with the current item. Only top-level items are read, in the order shown.
QStringList pageKeys(const frmOptions &window)
{
    QStringList keys;
    for (int i = 0; i < window.tvwOptions->topLevelItemCount(); ++i)
        keys << window.tvwOptions->topLevelItem(i)->text(0);
    return keys;
}

} // namespace

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data fills the
// table for the slot of the same name, which then runs once for each row and picks up the values
// with QFETCH.
class FrmOptionsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void everyPageStoredUnderItsKeysAndReadBackAfterANewLogin()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        openCompanyList(fixture);
        db::Connection &company = fixture.company();
        int rebuilt = 0;
        // Stands in for the real action and counts its calls, so that the test can tell below that
        // one Apply triggers it exactly once.
        registerAction(QString::fromLatin1(ActionInitExplorer), [&rebuilt] { ++rebuilt; });
        // A folder that really exists is needed, because with a backup interval chosen Apply
        // refuses a path it cannot find. It is deleted with this object, so it has to outlive the
        // Apply below.
        QTemporaryDir backups;

        {
            // The inner scope destroys this window before anything is checked, so the values
            // compared later come from the databases and the global settings, not from its boxes.
            frmOptions window;
            QCOMPARE(pageKeys(window),
                     (QStringList{"CompanyProfile", "General", "Currency", "Accounts", "Reports", "Aesthetics",
                                  "Auto Backup"}));
            // The apostrophe and the percent sign would show a name pasted unescaped into SQL or
            // into a pattern.
            type(window.txtCompanyName, QStringLiteral("St. Mary's 100% School"));
            type(window.txtCity, QStringLiteral("Kochi"));
            window.dtpFystart->setDate(QDate(2026, 4, 1));
            window.dtpFyEnd->setDate(QDate(2027, 3, 31));
            window.chkCostCentre->setChecked(true);
            window.chkAttendance->setChecked(true);
            // The subject-wise box has to be usable once attendance is ticked, so the order of
            // these lines matters: attendance first, then the box that depends on it.
            QVERIFY(window.chkSubjectWiseAttendance->isEnabled());
            window.chkSubjectWiseAttendance->setChecked(true);
            window.txtCurrencyFormat->setCurrentText(QStringLiteral("3"));
            window.cboCurrencyFormat->setCurrentIndex(0);
            type(window.txtMajorCurrency, QStringLiteral("Dollars"));
            window.chkVerticalStatements->setChecked(true);
            window.cboPeriod->setCurrentIndex(2);
            window.chkUserWiseVchtypesInreports->setChecked(true);
            type(window.txtLeft, QStringLiteral("1"));
            type(window.txtTop, QStringLiteral("0"));
            window.chkShowCompanyName->setChecked(true);
            type(window.txtFont, QStringLiteral("Verdana"));
            type(window.txtSize, QStringLiteral("10"));
            // Sets the colour directly as a number in text form, without the colour dialog that a
            // click on the swatch would open.
            frmOptions::SetSwatch(window.shpgridColor, QStringLiteral("255"));
            // Index 4 is the position in the list, not the interval. The item's data is what is
            // stored, so the expected value below is 7, and the second window is likewise checked
            // by currentData().
            window.cboBackupInterval->setCurrentIndex(4);
            type(window.txtbackupPath, backups.path());
            // The other three boxes start with a proposed folder, so they are emptied here to
            // leave a single path in StrBackupString.
            window.txtbackupPath2->clear();
            window.txtbackupPath3->clear();
            window.txtbackupPath4->clear();
            window.chkAutobackup->setChecked(true);
            click(window.cmdApply);
            // Apply stays available after storing, so the user can go on changing settings in the
            // same window.
            QVERIFY(window.cmdApply->isEnabled());
        }
        QVERIFY(fixture.messages.shown().isEmpty());

        QCOMPARE(profileName(company), QStringLiteral("St. Mary's 100% School"));
        // Ticked boxes are stored as "1" and unticked ones as "0", as BLNBUS shows, which nothing
        // here ticks. The two combo boxes for the words format and the period store their index,
        // while the backup interval stores its item data. Values are compared as text whatever the
        // column gives back.
        const QList<std::pair<QString, QString>> expected{{"BLNCOSTCENTRE", "1"},
                                                          {"BLNSUBJECTATTENDANCE", "1"},
                                                          {"BLNBUS", "0"},
                                                          {"QelAMT", "3"},
                                                          {"QelINWORDS", "0"},
                                                          {"MAJORCURRENCY", "Dollars"},
                                                          {"BLNVERTICAL", "1"},
                                                          {"ReportPeriod", "2"},
                                                          {"UserWiseVchtypesInreports", "1"},
                                                          {"StrReportSettings", "1845<>92.25<>0<>92.25<>1<>0<>"},
                                                          {"STRWINDOWFONT", "Verdana"},
                                                          {"STRWINDOWFONTSIZE", "10"},
                                                          {"STRGRIDCOLOR", "255"},
                                                          {"intBackupInterval", "7"},
                                                          {"StrBackupString", backups.path()},
                                                          {"BLNAUTOBACKUP", "1"}};
        for (const auto &[key, value] : expected)
            QCOMPARE(option(company, key).toString(), value);
        // The row is found by its code, which stays the same while the name changes. The list has
        // to take over the start of the financial year along with the name.
        const db::Recordset listed = app().system->query(
            QStringLiteral("SELECT CompanyName, FyStartDate FROM tblCompany WHERE CompanyCode = ?"), {"TESTCO"});
        QCOMPARE(listed.value(0, QStringLiteral("CompanyName")).toString(), QStringLiteral("St. Mary's 100% School"));
        QCOMPARE(db::toDate(listed.value(0, QStringLiteral("FyStartDate"))), QDate(2026, 4, 1));
        QCOMPARE(test::auditRowCount(company, QStringLiteral("Updated Application Settings")), 1);
        // One Apply leaves one audit row and one rebuild; a second of either would mean that the
        // storing ran twice.
        QCOMPARE(rebuilt, 1);
        // The global settings have to follow Apply at once, without a new login.
        QVERIFY(globalSettings().CostCentreEnabled);
        QCOMPARE(globalSettings().FinYearEnd, QDate(2027, 3, 31));

        // The next login: a cleared record, the loader, then the window again.
        globalSettings().CompanyName.clear();
        // Emptying these two fields first proves that the loader fills them from the database.
        // Otherwise the values left by Apply would satisfy the comparisons.
        globalSettings().MajorCurrency.clear();
        LoadApplicationSettings();
        QCOMPARE(globalSettings().CompanyName, QStringLiteral("St. Mary's 100% School"));
        QCOMPARE(globalSettings().MajorCurrency, QStringLiteral("Dollars"));
        frmOptions again;
        QCOMPARE(again.txtCompanyName->text(), QStringLiteral("St. Mary's 100% School"));
        QCOMPARE(again.dtpFyEnd->date(), QDate(2027, 3, 31));
        QVERIFY(again.chkCostCentre->isChecked());
        QVERIFY(!again.chkBus->isChecked());
        QCOMPARE(again.txtCurrencyFormat->currentText(), QStringLiteral("3"));
        QCOMPARE(again.cboCurrencyFormat->currentIndex(), 0);
        QCOMPARE(again.cboPeriod->currentIndex(), 2);
        // The box does not return the typed text: "1" comes back as "1.00", while "0" stays "0". A
        // change to how StrReportSettings is written or split shows here.
        QCOMPARE(again.txtLeft->text(), QStringLiteral("1.00"));
        QCOMPARE(again.txtTop->text(), QStringLiteral("0"));
        QVERIFY(again.chkShowCompanyName->isChecked());
        QVERIFY(!again.chkShowCompanyAddress->isChecked());
        QCOMPARE(again.txtFont->text(), QStringLiteral("Verdana"));
        QCOMPARE(frmOptions::SwatchNumber(again.shpgridColor), QStringLiteral("255"));
        QCOMPARE(again.cboBackupInterval->currentData().toInt(), 7);
        QVERIFY(again.chkAutobackup->isChecked());
    }

    // A profile or options that cannot be read as the window opens are told, and Apply then
    // stores nothing: its boxes hold defaults, and storing them would overwrite what the company
    // has, even after the clerk typed a name into the empty box.
    void anUnreadableSettingIsToldAndApplyStoresNothing_data()
    {
        // An empty column means that the whole table is taken away; otherwise just that column is.
        // The last value is how the expected message begins.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("told");
        QTest::newRow("profile table") << "tblCompanyMaster" << QString() << "The company profile";
        QTest::newRow("profile column") << "tblCompanyMaster"
                                        << "City"
                                        << "The company profile";
        QTest::newRow("options table") << "tblAppSettings" << QString() << "The options";
        QTest::newRow("options column") << "tblAppSettings"
                                        << "ValueName"
                                        << "The options";
    }

    void anUnreadableSettingIsToldAndApplyStoresNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, told);
        test::ShellFixture fixture;
        logInAsAdmin();
        openCompanyList(fixture);
        db::Connection &company = fixture.company();
        {
            // This first window stores real settings, so the company has something that a wrong
            // Apply could overwrite.
            frmOptions window;
            type(window.txtCompanyName, QStringLiteral("Stored School"));
            type(window.txtCity, QStringLiteral("Kochi"));
            type(window.txtMajorCurrency, QStringLiteral("Dollars"));
            window.chkCostCentre->setChecked(true);
            QVERIFY(window.cmdApply_Click());
        }
        // Takes a picture of the profile and of all options as text lines, so one comparison
        // covers every row. The options are sorted by key, because without an order the database
        // may return the same rows differently the second time.
        const auto stored = [&company] {
            QStringList rows;
            const db::Recordset profile = company.query(
                QStringLiteral("SELECT CompanyName, City, FyStartDate, FyEndDate FROM tblCompanyMaster"));
            for (int row = 0; row < profile.recordCount(); ++row)
                rows << profile.value(row, QStringLiteral("CompanyName")).toString() + u'|'
                        + profile.value(row, QStringLiteral("City")).toString() + u'|'
                        + profile.value(row, QStringLiteral("FyStartDate")).toString() + u'|'
                        + profile.value(row, QStringLiteral("FyEndDate")).toString();
            const db::Recordset options = company.query(
                QStringLiteral("SELECT KeyName, ValueName FROM tblAppSettings ORDER BY KeyName"));
            for (int row = 0; row < options.recordCount(); ++row)
                rows << options.value(row, QStringLiteral("KeyName")).toString() + u'='
                        + options.value(row, QStringLiteral("ValueName")).toString();
            return rows;
        };
        const QStringList before = stored();
        // Makes sure the picture holds what was stored; two empty pictures would also compare as
        // equal.
        QVERIFY(before.contains(QStringLiteral("MAJORCURRENCY=Dollars")));
        // Taken after the first Apply has left its own audit row, so the later comparison shows
        // that the refused one adds none.
        const qint64 audits = test::auditRowCount(company, QStringLiteral("Updated Application Settings"));

        // Away while the window reads, back before Apply: only the read fails.
        const QString away = (column.isEmpty() ? table : column) + QStringLiteral("Away");
        // Renames the table itself when no column is given, else the column within its table. For
        // the row with "City" the calls turn City into CityAway and back; for a row without a
        // column, tblCompanyMaster becomes tblCompanyMasterAway and returns.
        const auto rename = [&](const QString &from, const QString &to) {
            company.execute(column.isEmpty()
                                ? QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to)
                                : QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(table, from, to));
        };
        rename(column.isEmpty() ? table : column, away);
        // Constructed between the two renames, because the constructor does the reading that is
        // meant to fail.
        frmOptions window;
        // With the name restored the database would accept a write, so a refusal below can come
        // only from the window remembering its failed read.
        rename(away, column.isEmpty() ? table : column);
        QCOMPARE(fixture.messages.shown().size(), 1);
        QCOMPARE(fixture.messages.shown().constFirst().icon(), int(ui::MsgExclamation));
        // The middle of the message is the database's own error text, which differs between
        // databases, so only the beginning and the end are compared.
        QVERIFY2(fixture.messages.texts().constFirst().startsWith(told + QStringLiteral(" could not be read:\n")),
                 qPrintable(fixture.messages.texts().constFirst()));
        QVERIFY(fixture.messages.texts().constFirst().endsWith(
            QStringLiteral("\nThe settings of this window will not be saved.")));
        // Emptied so that the next comparison sees just what Apply says.
        fixture.messages.clear();

        type(window.txtCompanyName, QStringLiteral("Typed School"));
        QVERIFY(!window.cmdApply_Click());
        QCOMPARE(fixture.messages.texts(),
                 QStringList{QStringLiteral("The settings could not be read when this window opened, so they are not "
                                            "saved. Close the window and open it again.")});
        QCOMPARE(stored(), before);
        QCOMPARE(test::auditRowCount(company, QStringLiteral("Updated Application Settings")), audits);
        // The company list has to stay untouched too, not only the company's own database.
        QCOMPARE(app().system->scalar(QStringLiteral("SELECT CompanyName FROM tblCompany")).toString(),
                 QStringLiteral("Stored School"));
    }

    void zeroDecimalsAskedBeforeStoring_data()
    {
        // The last value is what QelAMT holds afterwards. Answering No does not cancel Apply: the
        // decimals become 2 and the rest is stored. An emptied box counts as zero and raises the
        // same question.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("stored");
        QTest::newRow("zero, yes") << "0" << true << "0";
        QTest::newRow("zero, no") << "0" << false << "2";
        QTest::newRow("emptied, no") << "" << false << "2";
    }

    void zeroDecimalsAskedBeforeStoring()
    {
        QFETCH(QString, typed);
        QFETCH(bool, yes);
        QFETCH(QString, stored);
        test::ShellFixture fixture;
        logInAsAdmin();
        openCompanyList(fixture);
        frmOptions window;
        type(window.txtCompanyName, QStringLiteral("School"));
        window.txtCurrencyFormat->setCurrentText(typed);
        // The answer has to be queued before Apply, which asks its question while it runs.
        fixture.messages.answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);
        // Apply succeeds with either answer; the answer decides only which number of decimals is
        // stored.
        QVERIFY(window.cmdApply_Click());
        QCOMPARE(fixture.messages.texts(), QStringList{ZeroDecimals});
        QCOMPARE(option(fixture.company(), QStringLiteral("QelAMT")).toString(), stored);
    }

    void blankNameRefusedAndNothingStored()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        db::Connection &company = fixture.company();
        // Name and number of options are taken before the window exists, so they also show that
        // neither opening it nor the refusal writes anything.
        const QString before = profileName(company);
        const int options = company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblAppSettings")).toInt();
        frmOptions window;
        // Spaces alone count as no name, so a plain test for an empty string would not be enough.
        type(window.txtCompanyName, QStringLiteral("   "));
        click(window.cmdApply);
        QCOMPARE(fixture.messages.texts(), QStringList{NameRequired});
        QCOMPARE(profileName(company), before);
        QCOMPARE(company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblAppSettings")).toInt(), options);
    }

    void failedProfileWriteKeepsTheOldProfileAndTheButtons()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        openCompanyList(fixture);
        db::Connection &company = fixture.company();
        {
            // Stores a profile first, so there is an old row that the failing Apply deletes and
            // has to bring back.
            frmOptions window;
            type(window.txtCompanyName, QStringLiteral("Old Name"));
            QVERIFY(window.cmdApply_Click());
        }
        // The database refuses the new profile row once the old one is deleted.
        if (test::onPostgres()) {
            // PostgreSQL triggers call a function, so the function has to be created first.
            company.execute(QStringLiteral("CREATE OR REPLACE FUNCTION injected_failure() RETURNS trigger AS $$ "
                                           "BEGIN RAISE EXCEPTION 'injected failure'; END $$ LANGUAGE plpgsql"));
            company.execute(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON tblCompanyMaster FOR EACH ROW "
                                           "EXECUTE FUNCTION injected_failure()"));
        } else {
            // SQLite takes the body within the trigger itself. ABORT undoes only the failing
            // INSERT and leaves the transaction open, so the deleted row returns only if Apply
            // rolls back.
            company.execute(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON tblCompanyMaster "
                                           "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
        }
        // Opened after the trigger is in place; the trigger fires on INSERT alone, so reading the
        // settings still works and only the storing fails.
        frmOptions window;
        type(window.txtCompanyName, QStringLiteral("New Name"));
        type(window.txtMajorCurrency, QStringLiteral("Dollars"));
        QVERIFY(!window.cmdApply_Click());
        QCOMPARE(fixture.messages.shown().size(), 1);
        // The message has to pass on the database's own words, not just say that storing failed.
        QVERIFY(fixture.messages.texts().constFirst().contains(QStringLiteral("injected failure")));
        QCOMPARE(profileName(company), QStringLiteral("Old Name"));
        // "Rupees" is what the first Apply stored without anyone touching the box. Finding it
        // still there shows that the options are not written when the profile fails.
        QCOMPARE(option(company, QStringLiteral("MAJORCURRENCY")).toString(), QStringLiteral("Rupees"));
        QCOMPARE(app().system->scalar(QStringLiteral("SELECT CompanyName FROM tblCompany")).toString(),
                 QStringLiteral("Old Name"));
        // Both buttons stay on, so the user can try again without typing everything anew.
        QVERIFY(window.cmdApply->isEnabled());
        QVERIFY(window.cmdOK->isEnabled());
    }

    // After a login the system database is let go: Apply opens it for the list and lets it
    // go again.
    void companyListUpdatedAfterTheLoginLetTheSystemDatabaseGo()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        openCompanyList(fixture);
        // From here on app().system is empty, as it is after a login, although the database
        // created above still exists.
        app().system.reset();
        frmOptions window;
        type(window.txtCompanyName, QStringLiteral("After Login"));
        QVERIFY(window.cmdApply_Click());
        QCOMPARE(fixture.messages.texts(), QStringList());
        // Checks that Apply leaves the shared pointer as it found it, that is, empty.
        QVERIFY(!app().system);
        // With the shared connection gone, the test needs one of its own to look into the list,
        // and it has to open it itself.
        db::Connection system(fixture.install.address(), QStringLiteral("OrvStartup"), fixture.install.credentials());
        system.open();
        QCOMPARE(system.scalar(QStringLiteral("SELECT CompanyName FROM tblCompany")).toString(),
                 QStringLiteral("After Login"));
    }

    void companyListFailureIsReportedAfterTheCommit()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        // No system database to open: the company's own write still stands.
        frmOptions window;
        type(window.txtCompanyName, QStringLiteral("Kept"));
        // Apply counts as done although the list failed, because the company's settings are
        // already committed by then. The failure is reported by a message, not by the result.
        QVERIFY(window.cmdApply_Click());
        QCOMPARE(fixture.messages.shown().size(), 1);
        QVERIFY(fixture.messages.texts().constFirst().startsWith(
            QStringLiteral("The settings are saved, but the company list could not be updated")));
        QCOMPARE(profileName(fixture.company()), QStringLiteral("Kept"));
    }

    void backupFoldersCheckedOnlyWithAnInterval_data()
    {
        // "missing" is only a marker here: the real path depends on a temporary folder that does
        // not exist until the test runs. An empty refusal means that Apply has to succeed.
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("firstExists");
        QTest::addColumn<QString>("third");
        QTest::addColumn<QString>("refusal");
        // With interval 0 both the first and the third folder are missing and Apply still accepts
        // them.
        QTest::newRow("none, nothing checked") << 0 << false << "missing" << QString();
        QTest::newRow("first missing") << 1 << false << ""
                                       << "Please choose a correct first backup path";
        QTest::newRow("third missing") << 1 << true << "missing"
                                       << "Please choose a correct third backup path";
        QTest::newRow("empty others accepted") << 2 << true << "" << QString();
    }

    void backupFoldersCheckedOnlyWithAnInterval()
    {
        QFETCH(int, interval);
        QFETCH(bool, firstExists);
        QFETCH(QString, third);
        QFETCH(QString, refusal);
        test::ShellFixture fixture;
        logInAsAdmin();
        openCompanyList(fixture);
        QTemporaryDir folder;
        // Lies inside the fresh temporary folder and is never created, so it cannot happen to
        // exist on some machine.
        const QString missing = folder.filePath(QStringLiteral("no such folder"));
        frmOptions window;
        type(window.txtCompanyName, QStringLiteral("School"));
        // The table gives the interval itself, and findData turns it into the list position that
        // the combo box needs.
        window.cboBackupInterval->setCurrentIndex(window.cboBackupInterval->findData(interval));
        type(window.txtbackupPath, firstExists ? folder.path() : missing);
        window.txtbackupPath2->clear();
        // Cleared and then typed into, rather than filled with type(), because an empty text has
        // to leave the box empty instead of keeping the proposed folder.
        window.txtbackupPath3->clear();
        QTest::keyClicks(window.txtbackupPath3, third == QLatin1String("missing") ? missing : third);
        window.txtbackupPath4->clear();
        QCOMPARE(window.cmdApply_Click(), refusal.isEmpty());
        QCOMPARE(fixture.messages.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(window.cmdApply->isEnabled(), true);
        // A refusal must store nothing, so the interval is null exactly then. With interval 0 a
        // value is stored all the same, which differs from having none.
        QCOMPARE(option(fixture.company(), QStringLiteral("intBackupInterval")).isNull(), !refusal.isEmpty());
    }

    // A company that names no backup folder is offered the program folder's Backups, where the
    // backup program puts its backups then, and Apply stores that folder.
    void backupFolderProposedIsTheProgramFolders()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        openCompanyList(fixture);
        const QString backups = QDir(fixture.install.folder()).filePath(QStringLiteral("Backups"));
        // The folder has to exist, because the interval chosen below makes Apply check the paths.
        QVERIFY(QDir().mkpath(backups));
        frmOptions window;
        for (QLineEdit *box :
             {window.txtbackupPath, window.txtbackupPath2, window.txtbackupPath3, window.txtbackupPath4})
            QCOMPARE(box->text(), backups);
        type(window.txtCompanyName, QStringLiteral("School"));
        window.cboBackupInterval->setCurrentIndex(window.cboBackupInterval->findData(1));
        QVERIFY(window.cmdApply_Click());
        // All four boxes hold the same folder, yet the stored text is that one path, so repeated
        // folders are stored once.
        QCOMPARE(option(fixture.company(), QStringLiteral("StrBackupString")).toString(), backups);
    }

    void clientInstallHasNoBackupPageAndStoresNoFolders()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        openCompanyList(fixture);
        // Set before the window is built, which is when its list of pages is filled.
        globalSettings().IsServerInstall = false;
        frmOptions window;
        QVERIFY(!pageKeys(window).contains(QStringLiteral("Auto Backup")));
        type(window.txtCompanyName, QStringLiteral("School"));
        // The box can still be set although its page is not in the list. Its own option is stored
        // as usual, while the interval and the folders are left out.
        window.chkAutobackup->setChecked(true);
        QVERIFY(window.cmdApply_Click());
        QVERIFY(option(fixture.company(), QStringLiteral("intBackupInterval")).isNull());
        QVERIFY(option(fixture.company(), QStringLiteral("StrBackupString")).isNull());
        QCOMPARE(option(fixture.company(), QStringLiteral("BLNAUTOBACKUP")).toString(), QStringLiteral("1"));
    }

    void decimalsLockedOnceTheCompanyHasFeeReceipts()
    {
        test::ShellFixture fixture;
        {
            // Without receipts the decimals are open. This first window is gone before the receipt
            // is added, since the second one has to find the receipt when it opens.
            frmOptions window;
            QVERIFY(window.txtCurrencyFormat->isEnabled());
        }
        fixture.company().execute(
            QStringLiteral("INSERT INTO tblFeesReceipt (VchID, VchNO, VchtypeID) VALUES (?, ?, ?)"), {1, 1, 1});
        frmOptions window;
        QVERIFY(!window.txtCurrencyFormat->isEnabled());
    }

    void purgeTakesOnlyThisCompanysBackupsAfterThePassword()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        // The purge asks for the password of the user logged in, so it has to be one the test
        // knows.
        SetUserPassword(fixture.company(), QStringLiteral("ADMIN"), QStringLiteral("tulip"));
        QTemporaryDir folder;
        // Beside its plain backups, the second backup of one second and the copies a restore kept.
        for (const char *name : {"TESTCO.bak", "TESTCO_20261214.bak", "TESTCO_20261214_101500_2.bak",
                                 "TESTCO_20261214_101500_before_restore.bak", "TESTCO7.bak", "TESTCO notes.txt"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        frmOptions window;
        type(window.txtbackupPath, folder.path());

        // The purge blocks in the modal password window, so the typing is scheduled beforehand and
        // runs in that window's own event loop. Placed after the call, it would never be reached.
        QTimer::singleShot(0, [] {
            auto *password = qobject_cast<frmPassword *>(QApplication::activeModalWidget());
            QVERIFY(password);
            QTest::keyClicks(password->txtPassword, QStringLiteral("tulip"));
            QTest::mouseClick(password->cmdOK, Qt::LeftButton);
        });
        // The result is the number of files deleted, and the same number appears in the audit text
        // below.
        QCOMPARE(window.cmdPurgebackups_Click(), 4);
        QCOMPARE(fixture.messages.texts(), QStringList{"Empty RecycleBin for getting more free space"});
        // The directory listing is sorted by name, and a space sorts before the digit 7.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), (QStringList{"TESTCO notes.txt", "TESTCO7.bak"}));
        QCOMPARE(test::auditRowCount(fixture.company(), QStringLiteral("Purged 4 backup files of TESTCO")), 1);

        // Anyone else is refused before any question.
        globalSettings().IsAdmin = false;
        // The result -1 tells a refusal from a purge that found nothing to delete. No typing is
        // scheduled this time, so a password window would leave the test hanging.
        QCOMPARE(window.cmdPurgebackups_Click(), -1);
        QCOMPARE(fixture.messages.texts().constLast(), QStringLiteral("Only an administrator can purge the backups."));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);
    }

    void okAndCancelCloseWithoutStoringWhatWasRefused_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK with a blank name") << true;
        QTest::newRow("Cancel") << false;
    }

    void okAndCancelCloseWithoutStoringWhatWasRefused()
    {
        QFETCH(bool, ok);
        test::ShellFixture fixture;
        logInAsAdmin();
        const QString before = profileName(fixture.company());
        // Created on the heap because the window deletes itself when it closes. The QPointer turns
        // null at that moment, which the test can wait for.
        QPointer<frmOptions> window = new frmOptions;
        window->show();
        // OK gets a name that is refused, Cancel a name that would be accepted, so in the second
        // case it is Cancel alone that prevents the storing.
        type(window->txtCompanyName, ok ? QStringLiteral(" ") : QStringLiteral("Typed"));
        type(window->txtMajorCurrency, QStringLiteral("Dollars"));
        click(ok ? window->cmdOK : window->cmdCancel);
        // Deletion may happen only once the event loop runs, so this keeps processing events until
        // the window is gone. OK closes it even though the name was refused.
        QTRY_VERIFY(!window);
        QCOMPARE(fixture.messages.texts(), ok ? QStringList{NameRequired} : QStringList());
        QCOMPARE(profileName(fixture.company()), before);
        // Only the typed value is ruled out, since the company may have no such option stored at
        // all.
        QVERIFY(option(fixture.company(), QStringLiteral("MAJORCURRENCY")).toString() != QStringLiteral("Dollars"));
    }

    void enterMovesBetweenPagesAndFields_data()
    {
        // The first and last values are object names of widgets. For a start in the page list, the
        // page is the one shown and kept; for a start in a field, it is the page that Enter leads
        // to.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("focus");
        QTest::newRow("page list, profile") << "tvwOptions"
                                            << "CompanyProfile"
                                            << "txtCompanyName";
        QTest::newRow("page list, report") << "tvwOptions"
                                           << "Reports"
                                           << "txtTop";
        QTest::newRow("fax") << "txtFax"
                             << "General"
                             << "tvwOptions";
        // The next page in the list after Currency would be Accounts, but Enter goes on to
        // Aesthetics and passes over Accounts and Reports.
        QTest::newRow("multi currency") << "chkMultiCurrency"
                                        << "Aesthetics"
                                        << "tvwOptions";
    }

    void enterMovesBetweenPagesAndFields()
    {
        QFETCH(QString, from);
        QFETCH(QString, page);
        QFETCH(QString, focus);
        test::ShellFixture fixture;
        frmOptions window;
        window.show();
        // Keyboard focus is given only within an active window, so the test waits for that before
        // it sets or checks any focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The page that holds the starting field has to be shown first, because a hidden field
        // cannot take the focus.
        if (from == QLatin1String("tvwOptions"))
            window.ShowPage(page);
        else
            window.ShowPage(from == QLatin1String("txtFax") ? QStringLiteral("CompanyProfile")
                                                            : QStringLiteral("Currency"));
        auto *source = window.findChild<QWidget *>(from);
        source->setFocus();
        QTest::keyClick(source, Qt::Key_Return);
        QCOMPARE(window.tvwOptions->currentItem()->text(0), page);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void hiddenCombinationUnlocksTheDecimals()
    {
        test::ShellFixture fixture;
        fixture.company().execute(
            QStringLiteral("INSERT INTO tblFeesReceipt (VchID, VchNO, VchtypeID) VALUES (?, ?, ?)"), {1, 1, 1});
        frmOptions window;
        QVERIFY(!window.txtCurrencyFormat->isEnabled());
        // Sent to the window itself, since the decimals box is disabled at this point and would
        // not handle the keys.
        QTest::keyClick(&window, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        QCOMPARE(fixture.messages.texts(), QStringList{"Unlocked"});
        QVERIFY(window.txtCurrencyFormat->isEnabled());
    }

    void cancelledGridColourFallsBackToTheSystemColour()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        openCompanyList(fixture);
        frmOptions window;
        type(window.txtCompanyName, QStringLiteral("School"));
        frmOptions::SetSwatch(window.shpgridColor, QStringLiteral("255"));
        frmOptions::SetSwatch(window.shpFocusColor, QStringLiteral("255"));
        // An empty answer stands for a cancelled colour dialog. One is queued for each of the two
        // swatches clicked below.
        fixture.dialogs.answer(QVariant());
        fixture.dialogs.answer(QVariant());
        click(window.shpgridColor);
        click(window.shpFocusColor);
        QVERIFY(window.cmdApply_Click());
        // The fallback is written as a signed 32-bit number: 0x80000005 is 2147483653 unsigned and
        // becomes -2147483643 in the stored text.
        QCOMPARE(option(fixture.company(), QStringLiteral("STRGRIDCOLOR")).toString(),
                 QString::number(qint32(0x80000005)));
        // Cancelling treats the two swatches differently: the focus colour keeps its earlier 255,
        // while the grid colour is replaced.
        QCOMPARE(option(fixture.company(), QStringLiteral("STRWINDOWFONTFOCUSCOLOR")).toString(),
                 QStringLiteral("255"));
    }

    // The main window's status line tells that the options are being read, then how long it took.
    void loadingIsToldInTheStatusLine()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        // The main window has to exist before the options window, which reports its loading there
        // while it is constructed.
        frmMDIMain main;
        frmOptions window;
        // The number of seconds depends on the machine, so any whole number is accepted.
        const QRegularExpression told(QStringLiteral("^Options Fetched in \\d+ Seconds$"));
        QVERIFY(told.match(main.PanelText(frmMDIMain::StatusPanel::Message)).hasMatch());
    }

    // Without the install's marker file, Apply still stores but then leaves Apply and OK off.
    void installWithoutItsMarkerAppliesOnce()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        openCompanyList(fixture);
        // Checking the removal makes sure the file was there before, so the disabled buttons below
        // really come from its absence.
        QVERIFY(QFile::remove(sys::resourcesFolder() + QStringLiteral("/classic.swf")));
        frmOptions window;
        type(window.txtCompanyName, QStringLiteral("Marker School"));
        click(window.cmdApply);
        QCOMPARE(profileName(fixture.company()), QStringLiteral("Marker School"));
        QVERIFY(!window.cmdApply->isEnabled());
        QVERIFY(!window.cmdOK->isEnabled());
    }

    void registeredAsTheOptionsWindow()
    {
        test::ShellFixture fixture;
        registerOptionsWindow();
        // The caller owns the window it gets back, so the unique_ptr deletes it when the test
        // ends.
        std::unique_ptr<QWidget> window(createRegisteredWindow(QString::fromLatin1(WindowApplicationSettings)));
        QVERIFY(qobject_cast<frmOptions *>(window.get()));
        QCOMPARE(window->windowTitle(), QStringLiteral("Application Settings"));
    }

    // The road of the login (a company without a profile yet) and of the date check: the
    // window opens inside the maximized main window, in front of the window open there and
    // with the keyboard; asked again, the same window comes to the front.
    void openedInFrontInsideTheMainWindow()
    {
        test::ShellFixture fixture;
        registerOptionsWindow();
        frmMDIMain main;
        main.showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // Puts another window into the area first, so that the options window has something to
        // come in front of.
        main.AddChild(new QLineEdit);

        OpenOptionsWindow();
        QMdiSubWindow *frame = main.MDIArea->activeSubWindow();
        QVERIFY(frame);
        auto *options = qobject_cast<frmOptions *>(frame->widget());
        QVERIFY(options);
        QVERIFY(frame->isVisible());
        // It has to be embedded in the main window's area and not stand as a window of its own.
        QVERIFY(!options->isWindow());
        // The upper left corner of the frame has to lie in the visible part, or the user might not
        // find or move the window.
        QVERIFY(main.MDIArea->viewport()->rect().contains(frame->geometry().topLeft()));
        // The focus may arrive only after further events, so it is waited for; any widget inside
        // the options window will do.
        QTRY_VERIFY(QApplication::focusWidget() && options->isAncestorOf(QApplication::focusWidget()));

        // Another window takes the front, so the second call has to bring the existing options
        // window back.
        main.AddChild(new QLineEdit);
        OpenOptionsWindow();
        QCOMPARE(main.MDIArea->activeSubWindow(), frame);
        // Guards against a second copy hidden behind the first, which the comparison of the active
        // frame alone might not reveal.
        QCOMPARE(main.findChildren<frmOptions *>().size(), 1);
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this .cpp and not
// in a header.
TAVRIN_REGISTER_TEST(FrmOptionsTest)
#include "tst_frmoptions.moc"
