/*
 * Clicks the buttons of the company's command window against a prepared test company, then
 * compares the messages shown, the state of the tables and the audit rows. A lookup by button name
 * supplies each guarded tool's question, audit text, closing message, preparation and trace of a
 * run, and one data-driven test puts every tool through refusal, No, wrong password, withheld
 * password and confirmation. The remaining tests look closer at single tools, the shared window
 * and the hot keys. Order matters wherever a password is asked for: the answer to the question and
 * the timer that types must both be set before the click, because the password window is modal.
 */
#include "Audit.h"
#include "ReportViewNames.h"
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "companydb/frmCommandWindow.h"
#include "companydb/upgrade/SchemaUpgrade.h"

#include "shell/AppContext.h"
#include "shell/HotKeys.h"
#include "shell/Passwords.h"
#include "shell/Registry.h"
#include "shell/frmPassword.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/sys/UserSettings.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tavrin;
using namespace tavrin::companydb;
using tavrin::shell::globalSettings;

namespace {

// Tests store this for ADMIN before the click and type it again at the re-confirmation, so both
// sides have to use the same constant.
const QString Password = QStringLiteral("tulip");
// Compared as a whole with the message shown, so the leading space, the spacing inside the
// brackets and the spelling are part of what is checked.
const QString ClearTempQuestion = QStringLiteral(
    " Do you want to delete Temporary report files created from various clients. Make sure no client is "
    "accessing reports. ( Normally temporary reports will be deleted automatically. However in case "
    "abnormal shoudowns auto removal temporary data is not effective.");
const QString NullsQuestion = QStringLiteral("do you want to remove nulls from stock history stock stock journal");
// Shared by the last entry of guardedTool and by the version history test, which compares the
// shown text with it exactly.
const QString VersionQuestion = QStringLiteral("Do you want to recreate Version history");

// Types the password into the re-confirmation window once it is up; an empty text cancels.
// Sets asked when the window came.
void typePasswordWhenAsked(const QString &typed, bool &asked)
{
    // A zero timer fires only when an event loop turns, and after the click that is the loop of
    // the modal password window. It must therefore be started before the click. The text is copied
    // into the lambda, but asked is held by reference and has to live until the timer has fired.
    QTimer::singleShot(0, [typed, &asked] {
        auto *window = qobject_cast<shell::frmPassword *>(QApplication::activeModalWidget());
        // A failure here leaves only the lambda, not the test. asked then stays false, which the
        // callers that check it see after the click.
        QVERIFY(window);
        asked = true;
        QTest::keyClicks(window->txtPassword, typed);
        // Only an empty text goes to Cancel; a wrong password still goes through OK, so that the
        // window itself has to reject it.
        QTest::mouseClick(typed.isEmpty() ? window->cmdCancel : window->cmdOK, Qt::LeftButton);
    });
}

int count(db::Connection &company, const QString &sql, const QVariantList &params = {})
{
    // COUNT(*) gives one row even on an empty table, so a plain number always comes back; the
    // params fill the question marks of the statement in order.
    return company.scalar(sql, params).toInt();
}

// What each guarded tool leaves behind when it has run, on the company the test prepared.
struct GuardedTool
{
    // Empty for a tool that goes straight to the password, as Check DB does; the tests then queue
    // no answer and expect no question among the messages.
    QString question;
    // The exact Action text in tbluserlog, used both to count the rows of a run and to find the
    // login that made it.
    QString audit;
    // Left empty where a successful run closes without a message; the question is then the last
    // text expected.
    QString doneMessage;
    // Puts the company into a state for which ran is false. Without that, a refused click and a
    // completed run would look the same afterwards.
    std::function<void(db::Connection &)> prepare;
    // Empty where a run leaves nothing to see.
    std::function<bool(db::Connection &)> ran;
};

const QString NothingToCollate = QStringLiteral(
    "Text columns of this company already compare without regard to case, as this program makes them: there is no "
    "collation to change.");

// A report view gone, which the upgrade and Create Views make again.
void dropQuotationView(db::Connection &cn)
{
    // One view stands for them all here; viewsAndCollation goes through the whole list of names.
    cn.execute(QStringLiteral("DROP VIEW Quotation"));
}
bool quotationViewBack(db::Connection &cn)
{
    // False after dropQuotationView and true once a run has made the view again, which is what the
    // ran member needs.
    return cn.isView(QStringLiteral("Quotation"));
}

// Finds a tool by the exact object name of its button, letter case included. The version history
// entry at the end has no test of its own and takes every name not matched before it, so a new
// button needs its branch above that return or it is silently checked as version history.
GuardedTool guardedTool(const QString &button)
{
    // No question and no trace: a run is known only by its message and its audit row. The message
    // ends in a space, which the comparison includes.
    if (button == QLatin1String("CmdDbCheck"))
        return {{},
                QStringLiteral("User checked the database"),
                QStringLiteral("Check db completed "),
                [](db::Connection &) {},
                {}};
    // The marker says the company is current: only the button's own run brings the view back.
    if (button == QLatin1String("cmdCorrectDatabase"))
        return {UpdateDatabaseQuestion(), QStringLiteral("User updated the database"), QStringLiteral("updated"),
                [](db::Connection &cn) {
                    // The check returns from this lambda if the setting cannot be saved, so the
                    // view would then not be dropped and the test would carry on with a recorded
                    // failure.
                    QVERIFY(sys::SaveSetting(globalSettings().SettingsAppName, QStringLiteral("Settings"),
                                             QStringLiteral("UPDATEINFO"), QLatin1String(UpgradeMarker)));
                    dropQuotationView(cn);
                },
                quotationViewBack};
    // Shares preparation and check with the upgrade, since both bring the same view back; only the
    // question, the audit text and the closing message tell the two tools apart.
    if (button == QLatin1String("cmdCreateView"))
        return {CreateViewsQuestion(), QStringLiteral("User recreated the report views"), QStringLiteral("Done"),
                dropQuotationView, quotationViewBack};
    // Nothing changes in the data, so ran stays empty and the information text serves as the
    // closing message.
    if (button == QLatin1String("cmdCollation"))
        return {CollationQuestion(),
                QStringLiteral("User corrected the collation"),
                NothingToCollate,
                [](db::Connection &) {},
                {}};
    // The closing message is empty because a run in which every drop succeeds shows nothing after
    // the question.
    if (button == QLatin1String("CMDcLEARTEMPrEPORTS"))
        return {ClearTempQuestion,
                QStringLiteral("User Revoved Report temp tables"),
                {},
                [](db::Connection &cn) { cn.execute(QStringLiteral("CREATE TABLE TBLREPORTTEMP01 (x INTEGER)")); },
                [](db::Connection &cn) { return !cn.hasTable(QStringLiteral("TBLREPORTTEMP01")); }};
    if (button == QLatin1String("Command2"))
        return {NullsQuestion, QStringLiteral("User removed nulls from tables"), QStringLiteral("Done"),
                [](db::Connection &cn) {
                    // BatchCode is not named in the insert and so stays null. The check below
                    // finds this row before the run and must count 0 after it.
                    cn.execute(QStringLiteral("INSERT INTO tblStock (StockId, ItemID) VALUES (1, 5)"));
                },
                [](db::Connection &cn) {
                    return count(cn, QStringLiteral("SELECT COUNT(*) FROM tblStock WHERE BatchCode IS NULL")) == 0;
                }};
    if (button == QLatin1String("cmdUpdateOldUpdations"))
        return {OldUpdationsQuestion(),
                QStringLiteral("User ran the old updations"),
                {},
                [](db::Connection &cn) { cn.execute(QStringLiteral("DELETE FROM tblVchType")); },
                [](db::Connection &cn) {
                    // Preparation empties the table, so the count is 0 before the run. Only the
                    // full set of 23 types that are their own parent counts as a run; a partial
                    // refill of, say, 22 does not.
                    return count(cn, QStringLiteral("SELECT COUNT(*) FROM tblVchType WHERE VchTypeID = ParentID"))
                        == 23;
                }};
    // A fee-receipt line of 20 April, due 17 April, which the script moves.
    if (button == QLatin1String("cmdMigrationIssue"))
        return {MigrationIssuesQuestion(), QStringLiteral("User corrected the 3.6 migration issues"),
                QStringLiteral("Done"),
                [](db::Connection &cn) {
                    // The dates are bound as QDate values instead of being written into the SQL,
                    // so their text form is left to the database layer.
                    cn.execute(QStringLiteral("INSERT INTO tblFeesReceiptDetails (ID, VchID, Period, FeesDate, "
                                              "FeesDueDate) VALUES (1, 100, 'Monthly', ?, ?)"),
                               {QDate(2026, 4, 20), QDate(2026, 4, 17)});
                },
                [](db::Connection &cn) {
                    // The two comparisons are joined by "or": one changed date is already enough
                    // to count as a run, while a refusal needs 20 April and 17 April both
                    // untouched.
                    const db::Recordset line = cn.query(
                        QStringLiteral("SELECT FeesDate, FeesDueDate FROM tblFeesReceiptDetails WHERE ID = 1"));
                    // Run: both dates moved; refused: the line exactly as it was entered.
                    return line.date(QStringLiteral("FeesDate")) != QDate(2026, 4, 20)
                        || line.date(QStringLiteral("FeesDueDate")) != QDate(2026, 4, 17);
                }};
    // Reached for cmdVersionHistory, the one name in the test's list without a branch above.
    return {VersionQuestion,
            QStringLiteral("User Version option recreated"),
            {},
            [](db::Connection &cn) {
                cn.execute(QStringLiteral("INSERT INTO tblVersionHistory (Version, Application, SystemName) "
                                          "VALUES ('5.4.318', 'x', 'PC1')"));
            },
            [](db::Connection &cn) {
                // Counts only the rows of PC1, not the whole table, because a run writes a fresh
                // row under the name of the computer it runs on.
                return count(cn, QStringLiteral("SELECT COUNT(*) FROM tblVersionHistory WHERE SystemName = ?"),
                             {QStringLiteral("PC1")})
                    == 0;
            }};
}

QPushButton *button(frmCommandWindow &window, const QString &name)
{
    // The search covers all descendants, so buttons on any tab page are found, and it respects
    // letter case. An unknown name ends the whole test program through qFatal, so callers never
    // have to handle a null pointer.
    auto *found = window.findChild<QPushButton *>(name);
    if (!found)
        qFatal("No button %s", qPrintable(name));
    return found;
}

} // namespace

// Qt Test runs each private slot as a test and takes the rows for a test from the slot of the same
// name ending in _data. Apart from the first test, each one creates its own ShellFixture and logs
// in before it builds the window, and that order should be kept in new tests.
class tst_frmCommandWindow : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The menu and the dispatcher reach one window, whoever asks: its tools guard themselves.
    void oneWindowForEveryone()
    {
        // Registration comes first, since the lookups below go by the window's name.
        registerMaintenanceWindow();
        const QString name = QString::fromLatin1(shell::WindowCommandWindow);
        QCOMPARE(shell::windowInstance(name), shell::WindowInstance::Shared);
        QWidget *first = shell::windowOfKind(name).window;
        QVERIFY(qobject_cast<frmCommandWindow *>(first));
        QCOMPARE(first->windowTitle(), QStringLiteral("Command Window"));
        QCOMPARE(first->objectName(), QStringLiteral("frmCommandWindow"));
        // A second request must return the very same object, not an equal-looking new window.
        QCOMPARE(shell::windowOfKind(name).window, first);
        delete first;
        // After the shared window is destroyed, the lookup must make another one instead of
        // handing out the old pointer. The two addresses are not compared, because the allocator
        // may reuse the memory.
        QWidget *again = shell::windowOfKind(name).window;
        QVERIFY(again);
        delete again;
    }

    // The upgrade run again, Create Views, the collation, Check DB, Clear Temp Reports, Remove
    // Nulls, Version History and the two older scripts change or rebuild the company's data:
    // anyone but an administrator is refused before any question, a No or a wrong or withheld
    // password does nothing and writes nothing; the administrator who confirms gets the tool
    // and one audit row.
    void toolsThatChangeDataNeedAnAdministratorsPassword_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("runs");
        // These are object names as the buttons carry them, odd letter case included. Nine tools
        // with five cases each, less the No case of Check DB, make 44 rows.
        for (const char *name :
             {"cmdCorrectDatabase", "cmdCreateView", "cmdCollation", "CmdDbCheck", "CMDcLEARTEMPrEPORTS", "Command2",
              "cmdVersionHistory", "cmdUpdateOldUpdations", "cmdMigrationIssue"}) {
            const QString b = QString::fromLatin1(name);
            // "yes" is true although no question is expected: the test combines it with "admin",
            // so neither an answer nor the password typing is set up for this row.
            QTest::addRow("%s, not an administrator", name) << b << false << true << QString() << false;
            // A tool without a question cannot be answered No, so the row is left out for it.
            if (!guardedTool(b).question.isEmpty())
                QTest::addRow("%s, answered No", name) << b << true << false << QString() << false;
            QTest::addRow("%s, wrong password", name) << b << true << true << QStringLiteral("rose") << false;
            QTest::addRow("%s, password withheld", name) << b << true << true << QString() << false;
            QTest::addRow("%s, confirmed", name) << b << true << true << Password << true;
        }
    }

    void toolsThatChangeDataNeedAnAdministratorsPassword()
    {
        QFETCH(QString, button);
        QFETCH(bool, admin);
        QFETCH(bool, yes);
        QFETCH(QString, typed);
        QFETCH(bool, runs);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        // The group's rights do not matter: being an administrator does.
        test::logIn({.name = admin ? QStringLiteral("ADMIN") : QStringLiteral("SALES"), .administrator = admin});
        // The password is stored for ADMIN in every row, also when SALES is logged in, so the rows
        // for a non-administrator differ from the others by the login alone.
        shell::SetUserPassword(company, QStringLiteral("ADMIN"), Password);
        const GuardedTool tool = guardedTool(button);
        tool.prepare(company);

        frmCommandWindow window;
        // An answer is queued only when a question is due. For Check DB this is false even for an
        // administrator.
        const bool questioned = admin && !tool.question.isEmpty();
        if (questioned)
            fixture.messages.answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);
        bool asked = false;
        // Check DB has "yes" set in all its rows, so the password is expected there although no
        // question comes before it. After a No it is not expected, and the timer must not be
        // started, since it would find no password window.
        const bool passwordAsked = admin && yes;
        if (passwordAsked)
            typePasswordWhenAsked(typed, asked);
        // The leading colons reach the helper function, which the fetched variable "button" hides
        // here. The click comes back only after the password window has closed.
        QTest::mouseClick(::button(window, button), Qt::LeftButton);

        QCOMPARE(asked, passwordAsked);
        // Built in the order in which the messages appear, because the lists are compared element
        // by element. For cmdCreateView a confirmed run gives the question and "Done", a wrong
        // password the question and "Password incorrect", and a withheld password the question
        // alone.
        QStringList expected;
        if (!admin)
            expected << AdministratorsOnlyToolText();
        if (questioned)
            expected << tool.question;
        // The literal has to stay the same as in the wrong-password rows of the data function.
        // Cancelling shows no message, so only this text adds one.
        if (passwordAsked && typed == QLatin1String("rose"))
            expected << QStringLiteral("Password incorrect");
        if (runs && !tool.doneMessage.isEmpty())
            expected << tool.doneMessage;
        QCOMPARE(fixture.messages.texts(), expected);
        // Exactly one row for a run: a second one would fail just as a missing one would.
        QCOMPARE(test::auditRowCount(company, tool.audit), runs ? 1 : 0);
        // Works both ways: for a refused row ran must still be false, which shows that the
        // prepared state was left alone.
        if (tool.ran)
            QCOMPARE(tool.ran(company), runs);
        if (runs)
            QCOMPARE(company.scalar(QStringLiteral("SELECT LoginName FROM tbluserlog WHERE Action = ?"), {tool.audit})
                         .toString(),
                     QStringLiteral("ADMIN"));
    }

    // Work tables go, whatever their letter case; the company's own tables that share the
    // prefix (the certificate templates) and the report definitions stay with their rows.
    void clearTempReportsDropsOnlyWorkTables()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        test::logInAsAdmin();
        shell::SetUserPassword(company, QStringLiteral("ADMIN"), Password);
        company.execute(QStringLiteral("CREATE TABLE TBLREPORTTEMP01 (x INTEGER)"));
        company.execute(QStringLiteral("CREATE TABLE TBLTEMPFEES (x INTEGER)"));
        company.execute(QStringLiteral("CREATE TABLE tblTempBillWise (x INTEGER)"));
        // The row shows more than the table's presence: a table dropped and made again would come
        // back without it.
        company.execute(
            QStringLiteral("INSERT INTO tblTemplate (TemplateID, TemplateName) VALUES (1, 'Transfer certificate')"));
        // Counted before the click, since the number of report definitions comes with the company
        // and is not fixed by this test.
        const int reports = count(company, QStringLiteral("SELECT COUNT(*) FROM tblReports"));

        frmCommandWindow window;
        fixture.messages.answer(ui::MsgResult::Yes);
        bool asked = false;
        typePasswordWhenAsked(Password, asked);
        // click() works on a button that is not visible, so the window need not be shown or its
        // tab selected; a disabled button would ignore it.
        window.CMDcLEARTEMPrEPORTS->click();

        QVERIFY(asked);
        QCOMPARE(fixture.messages.texts(), QStringList{ClearTempQuestion});
        for (const char *gone : {"TBLREPORTTEMP01", "TBLTEMPFEES", "tblTempBillWise"})
            QVERIFY2(!company.hasTable(QString::fromLatin1(gone)), gone);
        QVERIFY(company.hasTable(QStringLiteral("tblReports")));
        QVERIFY(company.hasTable(QStringLiteral("tblTemplate")));
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tblTemplate")), 1);
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tblReports")), reports);
    }

    // A work table the server will not drop is told, not passed over; it stays with the
    // row that holds it, and the audit row of the run stands.
    void clearTempReportsTellsAFailure()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        test::logInAsAdmin();
        shell::SetUserPassword(company, QStringLiteral("ADMIN"), Password);
        company.execute(QStringLiteral("CREATE TABLE TBLTEMPPARENT (ID INTEGER PRIMARY KEY)"));
        // The reference from KeptChild, whose name does not begin like a work table's, is what
        // makes the drop of the parent fail once both hold a row.
        company.execute(QStringLiteral("CREATE TABLE KeptChild (ParentID INTEGER REFERENCES TBLTEMPPARENT (ID))"));
        company.execute(QStringLiteral("INSERT INTO TBLTEMPPARENT (ID) VALUES (1)"));
        company.execute(QStringLiteral("INSERT INTO KeptChild (ParentID) VALUES (1)"));

        frmCommandWindow window;
        fixture.messages.answer(ui::MsgResult::Yes);
        bool asked = false;
        typePasswordWhenAsked(Password, asked);
        window.CMDcLEARTEMPrEPORTS->click();

        const QList<test::ShownMessage> shown = fixture.messages.shown();
        // The question and one report of the failure. Only the icon of the second is checked, as
        // its wording is not fixed here.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(1).icon(), int(ui::MsgExclamation));
        QVERIFY(company.hasTable(QStringLiteral("TBLTEMPPARENT")));
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM TBLTEMPPARENT")), 1);
        QCOMPARE(test::auditRowCount(company, QStringLiteral("User Revoved Report temp tables")), 1);
    }

    // Each table is cleaned on its own: nulls become an empty text, 0 and 1 January 1900 kept
    // as a date; a table that fails is told, stays as it was, and the tables after it are
    // still cleaned before "Done".
    void removeNullsGoesOnPastATableThatFails()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        test::logInAsAdmin();
        shell::SetUserPassword(company, QStringLiteral("ADMIN"), Password);
        // Two journals without a party: emptying both would break a unique party index.
        company.execute(QStringLiteral("CREATE UNIQUE INDEX UX_TestJournalParty ON tblStockJournal (Party)"));
        // Party is left null in both rows, which the unique index accepts. Once nulls turn into
        // empty texts the second row collides with the first, and the cleaning of this table
        // fails.
        company.execute(QStringLiteral("INSERT INTO tblStockJournal (VchID, InvId) VALUES (1, 1)"));
        company.execute(QStringLiteral("INSERT INTO tblStockJournal (VchID, InvId) VALUES (2, 2)"));
        // SalesMan, SortNumber and InvDate stay null, giving one text, one number and one date to
        // be cleaned.
        company.execute(QStringLiteral("INSERT INTO tblSales (InvId, InvNo) VALUES (7, 'S7')"));

        frmCommandWindow window;
        fixture.messages.answer(ui::MsgResult::Yes);
        bool asked = false;
        typePasswordWhenAsked(Password, asked);
        window.Command2->click();

        QVERIFY(asked);
        const QStringList texts = fixture.messages.texts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.first(), NullsQuestion);
        // The failure's wording is not fixed, so the test asks only that there is a text and that
        // it is not the closing "Done".
        QVERIFY2(!texts.at(1).isEmpty() && texts.at(1) != QLatin1String("Done"), qPrintable(texts.at(1)));
        QCOMPARE(texts.last(), QStringLiteral("Done"));
        QCOMPARE(fixture.messages.shown().at(1).icon(), int(ui::MsgExclamation));
        // The failed table kept every null.
        QCOMPARE(count(company,
                       QStringLiteral("SELECT COUNT(*) FROM tblStockJournal WHERE Party IS NULL AND "
                                      "Taxable IS NULL AND InvDate IS NULL")),
                 2);
        // The table after it was cleaned, the date as a date.
        const db::Recordset sale = company.query(
            QStringLiteral("SELECT SalesMan, SortNumber, InvDate FROM tblSales WHERE InvId = 7"));
        // Tested apart from the text, because an empty string compares equal to a null QString and
        // the next check alone could not tell them apart.
        QVERIFY(!sale.isNull(QStringLiteral("SalesMan")));
        QCOMPARE(sale.text(QStringLiteral("SalesMan")), QString());
        QCOMPARE(sale.integer(QStringLiteral("SortNumber")), 0);
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tblSales WHERE InvDate = ?"), {QDate(1900, 1, 1)}),
                 1);
    }

    // The version history starts again with this computer's login of the running version.
    void versionHistoryStartsWithTheRunningVersion()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        test::logInAsAdmin();
        shell::SetUserPassword(company, QStringLiteral("ADMIN"), Password);
        // Borrows the preparation of the guarded tool, which adds a row of another computer, PC1;
        // the single row expected below shows that it has gone.
        guardedTool(QStringLiteral("cmdVersionHistory")).prepare(company);

        frmCommandWindow window;
        fixture.messages.answer(ui::MsgResult::Yes);
        bool asked = false;
        typePasswordWhenAsked(Password, asked);
        window.cmdVersionHistory->click();

        QCOMPARE(fixture.messages.texts(), QStringList{VersionQuestion});
        const db::Recordset rows = company.query(
            QStringLiteral("SELECT SystemName, ActiveVersion FROM tblVersionHistory"));
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(rows.text(QStringLiteral("SystemName")), QString::fromLatin1(test::TestComputer));
        QCOMPARE(rows.integer(QStringLiteral("ActiveVersion")), 1);
    }

    // The upgrade runs in full although the marker says the company is current, and again
    // after a run that failed earlier in this session; only a run that succeeded says "updated".
    void updateDatabaseRunsTheWholeUpgradeAgain()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        test::logInAsAdmin();
        shell::SetUserPassword(company, QStringLiteral("ADMIN"), Password);
        const QString app = globalSettings().SettingsAppName;
        // A single step that always throws stands in for the upgrade, so that the failed run is
        // certain and touches nothing in the company.
        const std::vector<upgrade::Step> failing{
            {1, [](upgrade::Context &) { throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("refused")); }}};
        QVERIFY(!databaseupdation(failing));
        QCOMPARE(fixture.messages.texts().size(), 1);
        // Drops the message of the failed run, so that the later comparison holds only what the
        // click brings up.
        fixture.messages.clear();
        // Written after the failed run, so that the marker is sure to say "current" when the
        // button is clicked.
        QVERIFY(sys::SaveSetting(app, QStringLiteral("Settings"), QStringLiteral("UPDATEINFO"),
                                 QLatin1String(UpgradeMarker)));
        company.execute(QStringLiteral("DROP VIEW Quotation"));

        frmCommandWindow window;
        fixture.messages.answer(ui::MsgResult::Yes);
        bool asked = false;
        typePasswordWhenAsked(Password, asked);
        window.cmdCorrectDatabase->click();

        QVERIFY(asked);
        QCOMPARE(fixture.messages.texts(), (QStringList{UpdateDatabaseQuestion(), QStringLiteral("updated")}));
        QVERIFY(company.isView(QStringLiteral("Quotation")));
        QCOMPARE(sys::GetSetting(app, QStringLiteral("Settings"), QStringLiteral("UPDATEINFO")),
                 QLatin1String(UpgradeMarker));
        // The button has to be usable again after the run, so the upgrade can be repeated from the
        // same window.
        QVERIFY(window.cmdCorrectDatabase->isEnabled());
    }

    // Once confirmed, the views are all back, and the collation says it has nothing to do on
    // these engines.
    void viewsAndCollation()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        test::logInAsAdmin();
        shell::SetUserPassword(company, QStringLiteral("ADMIN"), Password);
        company.execute(QStringLiteral("DROP VIEW Quotation"));

        frmCommandWindow window;
        window.sstMain->setCurrentIndex(1);
        fixture.messages.answer(ui::MsgResult::Yes);
        bool asked = false;
        typePasswordWhenAsked(Password, asked);
        window.cmdCreateView->click();
        QVERIFY(asked);
        QCOMPARE(fixture.messages.texts(), (QStringList{CreateViewsQuestion(), QStringLiteral("Done")}));
        // Only one view was dropped, yet all names are checked, so a view lost while the others
        // are rebuilt would be noticed.
        for (const QString &view : test::reportViewNames())
            QVERIFY2(company.isView(view), qPrintable(view));

        fixture.messages.clear();
        fixture.messages.answer(ui::MsgResult::Yes);
        // Without this reset the value left by the first password would satisfy the check after
        // the second click.
        asked = false;
        typePasswordWhenAsked(Password, asked);
        window.cmdCollation->click();
        QVERIFY(asked);
        QCOMPARE(fixture.messages.texts(), (QStringList{CollationQuestion(), NothingToCollate}));
        QCOMPARE(fixture.messages.shown().constLast().icon(), int(ui::MsgInformation));
    }
    // The migration script after a confirmation: a missing table of the later versions is made
    // again, beside the dates it moves.
    void migrationScriptMakesMissingTables()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        test::logInAsAdmin();
        shell::SetUserPassword(company, QStringLiteral("ADMIN"), Password);
        // The table is taken away before the click, so its presence afterwards can only come from
        // the script.
        company.execute(QStringLiteral("DROP TABLE tblSemester"));

        frmCommandWindow window;
        fixture.messages.answer(ui::MsgResult::Yes);
        bool asked = false;
        typePasswordWhenAsked(Password, asked);
        window.cmdMigrationIssue->click();

        QVERIFY(asked);
        QCOMPARE(fixture.messages.texts(), (QStringList{MigrationIssuesQuestion(), QStringLiteral("Done")}));
        QVERIFY(company.hasTable(QStringLiteral("tblSemester")));
    }

    // A voucher type's hot key pressed on one of the tools opens that voucher type.
    void keysGoOnToTheVoucherTypesHotKeys()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        test::logInAsAdmin();
        db::insertRow(company, QStringLiteral("tblVchType"),
                      {{QStringLiteral("VchTypeID"), 901},
                       {QStringLiteral("VchType"), QStringLiteral("Hostel Receipt")},
                       {QStringLiteral("ParentID"), 24},
                       {QStringLiteral("ActiveStatus"), 1},
                       {QStringLiteral("ShortKey"), QStringLiteral("Ctrl+F5")}});
        QList<qint64> opened;
        // The handler writes into "opened" by reference. That list is declared first and is
        // therefore destroyed after this local, which has to stay in scope for the whole test.
        const auto navigation = test::installNavigationHandler(
            [&opened](const shell::NavigationRequest &request) { opened << request.vchTypeId; });
        // Loaded after the insert, so that the table of hot keys includes the new voucher type's
        // Ctrl+F5.
        shell::LoadHotKeyTable(company);

        frmCommandWindow window;
        window.show();
        window.activateWindow();
        // Keyboard focus takes effect only in an active window, so the test waits for activation
        // before it gives the button the focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.cmdCorrectDatabase->setFocus();
        QTest::keyClick(window.cmdCorrectDatabase, Qt::Key_F5, Qt::ControlModifier);
        // Comparing the whole list also catches a key handled twice, which would leave 901 in it
        // two times.
        QCOMPARE(opened, QList<qint64>{901});
    }
};

// The moc include after it is needed because the Q_OBJECT class is declared in this source and not
// in a header.
TAVRIN_REGISTER_TEST(tst_frmCommandWindow)
#include "tst_frmcommandwindow.moc"
