/*
 * Drives the tabs for deleting a company and for managing the database file as a user would, with
 * mouse clicks and typed keys, and then checks the messages shown, the state of the controls and
 * what is left in the databases. Answers to message boxes are queued in the fixture before the
 * action that raises them, because the click or key press returns only when the tab has finished
 * with it. The password window is a real modal window, so a timer set beforehand fills it in. The
 * logged-in user, the access rights and the client are global settings, which a test sets before
 * the step that depends on them.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "companydb/DeleteCompanyTab.h"
#include "companydb/ManageDbFileTab.h"

#include "shell/AppContext.h"
#include "shell/Passwords.h"
#include "shell/Registry.h"
#include "shell/frmPassword.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"
#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace tavrin;
using namespace tavrin::companydb;

namespace {

// The question names the company about to go, by its code and its name.
const QString QuestionText = QStringLiteral("You choosed to delete the database of the company OLDCO (OLDCO School). "
                                            "you may not be able to recover it anymore. Are you sure to proceed");

// A clerk whose group holds the deletion right, on a company list of this client.
std::unique_ptr<db::Connection> prepare(test::ShellFixture &fixture, const QStringList &codes)
{
    // The access level is a text of rights, each closed by a bar. A test that needs a clerk
    // without this right overwrites it after calling prepare.
    test::logInAsClerk(QStringLiteral("><Delete Company|"));
    // The company list shows one client's companies, so this has to be the same C1 that the rows
    // below are inserted with.
    shell::globalSettings().ClientID = QStringLiteral("C1");
    // QCOMPARE contains a bare return, which does not compile in a function that returns a value.
    // The lambda gives it a void function to return from, so a failure is recorded but does not
    // end prepare.
    [&] { QCOMPARE(shell::SetUserPassword(fixture.company(), QStringLiteral("ADMIN"), QStringLiteral("tulip")), 1); }();
    auto system = fixture.install.createSystemDatabase();
    // Numbers rise in the order of the codes. For OLDCO, KEEPCO they are 100 and 101, and since
    // the list is newest first the tab shows KEEPCO above OLDCO.
    qint64 id = 100;
    for (const QString &code : codes) {
        system->execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyCode, CompanyName, ClientID) VALUES "
                                       "(?, ?, ?, 'C1')"),
                        {id++, code, code + QStringLiteral(" School")});
        // TESTCO is the fixture's own company and already has its database. The others are created
        // and closed at once, so that no connection of the test keeps them from being deleted.
        if (code != QLatin1String("TESTCO"))
            fixture.install.createCompany(code).reset();
    }
    // The caller owns the system connection. Tests that do not look at tblCompany afterwards
    // ignore the result, which closes it straight away.
    return system;
}

// Fails when the code is missing or listed twice, so a test cannot go on with the wrong company
// selected. Column 0 holds the code.
bool select(DeleteCompanyTab &tab, const QString &code)
{
    const QList<QTreeWidgetItem *> found = tab.lvwCompanyList->findItems(code, Qt::MatchExactly, 0);
    if (found.size() != 1)
        return false;
    tab.lvwCompanyList->setCurrentItem(found.first());
    return true;
}

QStringList listed(const DeleteCompanyTab &tab)
{
    QStringList codes;
    for (int i = 0; i < tab.lvwCompanyList->topLevelItemCount(); ++i)
        codes.append(tab.lvwCompanyList->topLevelItem(i)->text(0));
    return codes;
}

// The password confirmed by its OK button, or by Enter in the box.
void typePassword(DeleteCompanyTab &tab, const QString &password, bool byEnter = false)
{
    // The keys are added to whatever the box already holds, so a second attempt works only if the
    // tab has emptied the box in between.
    QTest::keyClicks(tab.txtPassword, password);
    if (byEnter)
        QTest::keyClick(tab.txtPassword, Qt::Key_Return);
    else
        QTest::mouseClick(tab.cmdPassOK, Qt::LeftButton);
}

// A null or non-numeric result becomes 0, so this suits counts, where 0 is an answer of its own.
int rows(db::Connection &cn, const QString &sql, const QVariantList &params = {})
{
    return cn.scalar(sql, params).toInt();
}

// Answers the password window that the next modal loop opens.
void confirmPasswordSoon(const QString &password)
{
    // A timer of zero milliseconds fires as soon as an event loop runs, here the one of the modal
    // window. It must be set before the click that opens the window, because that click does not
    // return until the window is closed.
    QTimer::singleShot(0, [password] {
        auto *window = qobject_cast<shell::frmPassword *>(QApplication::activeModalWidget());
        // The cast gives null when no modal window is open or when it is of another kind. The
        // check then stops the lambda before it uses the pointer.
        QVERIFY(window);
        QTest::keyClicks(window->txtPassword, password);
        QTest::mouseClick(window->cmdOK, Qt::LeftButton);
    });
}

// Adds to the login of the same name in the test namespace a known password, "tulip", which the
// tests then give correctly or replace with "rose" as the wrong one.
void logInAsAdmin(test::ShellFixture &fixture)
{
    test::logInAsAdmin();
    QCOMPARE(shell::SetUserPassword(fixture.company(), QStringLiteral("ADMIN"), QStringLiteral("tulip")), 1);
}

} // namespace

// In the tests that have a fixture the tab is declared after it. Locals are destroyed in reverse
// order, so the tab goes while its database and message recorder still exist.
class CompanyTabsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void deletionTakesTheAdminPasswordThenRemovesTheCompany_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("OK button") << false;
        QTest::newRow("Enter in the box") << true;
    }

    // Follows one deletion from the first click to the audit row, with a wrong password on the
    // way, and does it once by button and once by Enter, which must lead to the same result.
    void deletionTakesTheAdminPasswordThenRemovesTheCompany()
    {
        QFETCH(bool, byEnter);
        test::ShellFixture fixture;
        auto system = prepare(fixture, {QStringLiteral("OLDCO"), QStringLiteral("KEEPCO")});
        DeleteCompanyTab tab;
        // isVisible is true only if all parents are shown as well, so without this call the checks
        // on the password frame could not succeed.
        tab.show();
        tab.refresh();
        QCOMPARE(listed(tab), (QStringList{"KEEPCO", "OLDCO"}));
        QVERIFY(select(tab, QStringLiteral("OLDCO")));

        QTest::mouseClick(tab.cmdDelete, Qt::LeftButton);
        QVERIFY(tab.Frame1->isVisible());
        QVERIFY(tab.txtPassword->text().isEmpty());

        // A wrong password hides the frame; the next Delete shows it again, empty.
        typePassword(tab, QStringLiteral("rose"), byEnter);
        QVERIFY(!tab.Frame1->isVisible());
        QCOMPARE(fixture.messages.texts(), QStringList{"Please verify admin password"});
        // The recorded texts are cleared, so that the wrong password's message does not mix with
        // those of the second attempt.
        fixture.messages.clear();
        // The company is not selected again, so this also shows that the selection outlives a
        // wrong password.
        QTest::mouseClick(tab.cmdDelete, Qt::LeftButton);
        QVERIFY(tab.Frame1->isVisible());
        QVERIFY(tab.txtPassword->text().isEmpty());

        // The answer is queued before the password is typed, because the question comes up while
        // the password is being confirmed.
        fixture.messages.answer(ui::MsgResult::Yes);
        typePassword(tab, QStringLiteral("tulip"), byEnter);
        QCOMPARE(fixture.messages.texts().constLast(), QuestionText);
        QVERIFY(!tab.Frame1->isVisible());
        QVERIFY(tab.txtPassword->text().isEmpty());
        // The list is checked without another refresh call, so the tab itself has to fill it again
        // after the deletion.
        QCOMPARE(listed(tab), QStringList{"KEEPCO"});
        QVERIFY(!fixture.install.server().exists(QStringLiteral("OLDCO")));
        QVERIFY(fixture.install.server().exists(QStringLiteral("KEEPCO")));
        QCOMPARE(rows(*system, QStringLiteral("SELECT COUNT(*) FROM tblCompany WHERE CompanyCode = 'OLDCO'")), 0);
        // The audit row goes to the logged-in company's log, and there must be exactly one: the
        // failed attempt with the wrong password leaves none for this company.
        QCOMPARE(rows(fixture.company(),
                      QStringLiteral("SELECT COUNT(*) FROM tbluserlog WHERE Action = 'DeleteCompany' AND OldData = ?"),
                      {QStringLiteral("Deteled Company OLDCO")}),
                 1);
        // Both buttons must be usable once the deletion is over. A company in use has to lead to
        // the same state, which another test below checks.
        QVERIFY(tab.cmdDelete->isEnabled() && tab.cmdCancel->isEnabled());

        // The password served that one deletion: the next one asks again.
        QVERIFY(select(tab, QStringLiteral("KEEPCO")));
        // If the tab remembered the password, this click would go straight on to the question.
        // Instead the frame opens, and KEEPCO stays because nothing has been confirmed.
        QTest::mouseClick(tab.cmdDelete, Qt::LeftButton);
        QVERIFY(tab.Frame1->isVisible());
        QVERIFY(fixture.install.server().exists(QStringLiteral("KEEPCO")));
    }

    // An empty refusal marks the row where the tab does not refuse and the user turns the deletion
    // down at the question. The other two must be stopped at the click on Delete.
    void companiesThatAreKept_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("logged in") << "TESTCO"
                                   << "You can't delete the company you have logged on to.";
        QTest::newRow("demo") << "TavrinERPDemo"
                              << "You can't delete Demo Company .";
        QTest::newRow("the user says No") << "OLDCO"
                                          << "";
    }

    void companiesThatAreKept()
    {
        QFETCH(QString, code);
        QFETCH(QString, refusal);
        test::ShellFixture fixture;
        // Only the one company is listed, so the checks at the end can expect a list and a table
        // with a single entry.
        auto system = prepare(fixture, {code});
        DeleteCompanyTab tab;
        tab.show();
        tab.refresh();
        QVERIFY(select(tab, code));

        QTest::mouseClick(tab.cmdDelete, Qt::LeftButton);
        if (!refusal.isEmpty()) {
            // Refused before any password is asked for.
            QCOMPARE(fixture.messages.texts(), QStringList{refusal});
            QVERIFY(!tab.Frame1->isVisible());
        } else {
            // The No is queued after the click on Delete and before the password, as the question
            // is asked only once the password has been found right.
            fixture.messages.answer(ui::MsgResult::No);
            typePassword(tab, QStringLiteral("tulip"));
            QCOMPARE(fixture.messages.texts(), QStringList{QuestionText});
        }
        // All three places are checked, since a company counts as kept only if its database, its
        // line in the tab and its row in tblCompany are all there.
        QVERIFY(fixture.install.server().exists(code));
        QCOMPARE(listed(tab), QStringList{code});
        QCOMPARE(rows(*system, QStringLiteral("SELECT COUNT(*) FROM tblCompany")), 1);
    }

    // The question names the company: with none chosen, nothing is asked and nothing goes.
    void withoutACompanyChosenNothingIsAsked()
    {
        test::ShellFixture fixture;
        auto system = prepare(fixture, {QStringLiteral("OLDCO")});
        DeleteCompanyTab tab;
        tab.show();
        tab.refresh();
        // clearSelection removes the selection but leaves the view's current item, if it has one,
        // as it is. The tab has to treat this state as no company chosen.
        tab.lvwCompanyList->clearSelection();

        QTest::mouseClick(tab.cmdDelete, Qt::LeftButton);
        // The password is entered as well, so both steps are covered. Exactly one message may
        // appear over the two of them, and it must not be the question about deleting.
        typePassword(tab, QStringLiteral("tulip"));
        QCOMPARE(fixture.messages.texts(), QStringList{"Select a company to delete."});
        QVERIFY(fixture.install.server().exists(QStringLiteral("OLDCO")));
        QCOMPARE(rows(*system, QStringLiteral("SELECT COUNT(*) FROM tblCompany")), 1);
    }

    void withoutTheRightNothingIsAsked()
    {
        test::ShellFixture fixture;
        prepare(fixture, {QStringLiteral("OLDCO")});
        // This has to follow prepare, which logs in a clerk who does have the right to delete. The
        // right given here is a different one, for creating companies.
        shell::globalSettings().AccessLevel = QStringLiteral("><Create Company|");
        DeleteCompanyTab tab;
        tab.show();
        tab.refresh();
        // The list is filled for a user without the right too, so it is the click on Delete that
        // must be turned down.
        QVERIFY(select(tab, QStringLiteral("OLDCO")));
        QTest::mouseClick(tab.cmdDelete, Qt::LeftButton);
        QCOMPARE(fixture.messages.texts(), QStringList{"User Permission denied for all Activities."});
        QVERIFY(!tab.Frame1->isVisible());
        QVERIFY(fixture.install.server().exists(QStringLiteral("OLDCO")));
    }

    void aCompanyInUseStaysListedAndTheButtonsComeBack()
    {
        test::ShellFixture fixture;
        auto system = prepare(fixture, {QStringLiteral("BUSYCO")});
        // Keeps a connection open until the test ends, which makes the server refuse to drop the
        // database.
        auto busy = fixture.install.server().open(QStringLiteral("BUSYCO"));
        DeleteCompanyTab tab;
        tab.show();
        tab.refresh();
        QVERIFY(select(tab, QStringLiteral("BUSYCO")));
        QTest::mouseClick(tab.cmdDelete, Qt::LeftButton);
        fixture.messages.answer(ui::MsgResult::Yes);
        typePassword(tab, QStringLiteral("tulip"));

        const QList<test::ShownMessage> shown = fixture.messages.shown();
        // The first message is the question answered with Yes, the second the notice about the
        // company in use.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(1).text,
                 QStringLiteral("The company BUSYCO is in use. Close it in every program that has "
                                "it open, here and on the other computers, and try again."));
        // The notice carries the information icon, since a database in use is an ordinary
        // situation the user can clear up.
        QCOMPARE(shown.at(1).icon(), int(ui::MsgInformation));
        QCOMPARE(listed(tab), QStringList{"BUSYCO"});
        QCOMPARE(rows(*system, QStringLiteral("SELECT COUNT(*) FROM tblCompany")), 1);
        QVERIFY(tab.cmdDelete->isEnabled() && tab.cmdCancel->isEnabled());
    }

    // A password the database cannot check is told as a failure, not as a wrong password,
    // and deletes nothing.
    void anUncheckablePasswordDeletesNothing()
    {
        test::ShellFixture fixture;
        auto system = prepare(fixture, {QStringLiteral("OLDCO")});
        DeleteCompanyTab tab;
        tab.show();
        tab.refresh();
        QVERIFY(select(tab, QStringLiteral("OLDCO")));
        QTest::mouseClick(tab.cmdDelete, Qt::LeftButton);
        // The table is renamed only after the click on Delete, with the frame already requested,
        // so that the failure falls in the password check and nowhere earlier.
        fixture.company().execute(QStringLiteral("ALTER TABLE tblUserMaster RENAME TO tblUserMasterGone"));
        typePassword(tab, QStringLiteral("tulip"));
        const QStringList told = fixture.messages.texts();
        // One message means that neither the wrong password text nor the question about deleting
        // was shown. That is why no answer is queued in this test.
        QCOMPARE(told.size(), 1);
        // Only the table's name is looked for, in any letter case, because the rest of the wording
        // comes from the database.
        QVERIFY(told.constFirst().contains(QStringLiteral("tblUserMaster"), Qt::CaseInsensitive));
        QVERIFY(!tab.Frame1->isVisible());
        QVERIFY(tab.txtPassword->text().isEmpty());
        QVERIFY(fixture.install.server().exists(QStringLiteral("OLDCO")));
    }

    void escapeHidesThePasswordFrame()
    {
        test::ShellFixture fixture;
        prepare(fixture, {QStringLiteral("OLDCO")});
        DeleteCompanyTab tab;
        tab.show();
        tab.refresh();
        QVERIFY(select(tab, QStringLiteral("OLDCO")));
        QTest::mouseClick(tab.cmdDelete, Qt::LeftButton);
        // Leaves an unfinished password in the box, so that Escape has something to clear. If it
        // stayed, the next attempt would begin with "tul".
        QTest::keyClicks(tab.txtPassword, QStringLiteral("tul"));
        QTest::keyClick(tab.txtPassword, Qt::Key_Escape);
        QVERIFY(!tab.Frame1->isVisible());
        QVERIFY(tab.txtPassword->text().isEmpty());
    }

    void theGridShowsTheFileThenTheCountsLargestFirst()
    {
        test::ShellFixture fixture;
        // Rows in the user log would give Logs a count of its own and could push Sales out of
        // first place among the counts.
        fixture.company().execute(QStringLiteral("DELETE FROM tbluserlog"));
        for (int id = 1; id <= 2; ++id)
            fixture.company().execute(QStringLiteral("INSERT INTO tblSales (InvId) VALUES (?)"), {id});
        ManageDbFileTab tab;
        tab.refresh();
        ui::FlexGrid &grid = *tab.msgDB;
        // The 14 rows are one header, five for the file, one heading for the counts, six counts
        // and one empty row: 1 + 5 + 1 + 6 + 1.
        QCOMPARE(grid.rows(), 14);
        QCOMPARE(grid.textMatrix(0, 0).trimmed(), QStringLiteral("Property"));
        QCOMPARE(grid.textMatrix(0, 1).trimmed(), QStringLiteral("Value"));
        const QStringList properties{"Name",          "PhysicalName", "CurDBSize", "Growth",
                                     "MaxCurLogSize", "Properties",   "Sales"};
        // Row 0 is the header, so property n of the list stands in row n + 1. The loop stops at
        // Sales in row 7, the largest count, because the others are all 0.
        for (int row = 1; row <= properties.size(); ++row)
            QCOMPARE(grid.textMatrix(row, 0), properties.at(row - 1));
        QCOMPARE(grid.textMatrix(1, 1), QStringLiteral("TESTCO"));
        QCOMPARE(grid.textMatrix(6, 1), QStringLiteral("Number of records"));
        QCOMPARE(grid.textMatrix(7, 1), QStringLiteral("2 Two Only"));
        // Row 12 is the last of the six counts, in rows 7 to 12, and row 13 below it is the empty
        // one.
        QCOMPARE(grid.textMatrix(12, 1), QStringLiteral("0 Zero Only"));
        QCOMPARE(grid.textMatrix(13, 0), QString());

        // Filled again, it does not grow.
        tab.refresh();
        QCOMPARE(grid.rows(), 14);
    }

    void shrinkingEmptiesTheUserLogOnlyForAnAdministratorWhoConfirms_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::newRow("administrator") << true;
        QTest::newRow("clerk") << false;
    }

    // Both data rows compress the file, but only the administrator is asked about the user log.
    // The answers are queued in the order of the questions, so a question added to or removed from
    // the tab shifts all those after it.
    void shrinkingEmptiesTheUserLogOnlyForAnAdministratorWhoConfirms()
    {
        QFETCH(bool, admin);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        company.execute(QStringLiteral("DELETE FROM tbluserlog"));
        for (int i = 0; i < 3; ++i)
            company.execute(QStringLiteral("INSERT INTO tbluserlog (SystemName, Action) VALUES ('PC1', 'Login')"));
        if (admin)
            logInAsAdmin(fixture);
        ManageDbFileTab tab;
        fixture.messages.answer(ui::MsgResult::Yes); // compress
        if (admin) {
            fixture.messages.answer(ui::MsgResult::Yes); // delete the user log
            confirmPasswordSoon(QStringLiteral("tulip"));
        }
        // This No belongs to the last question, whether to shrink to the maximum. A Yes would
        // start the copy that ends the program.
        fixture.messages.answer(ui::MsgResult::No); // no copy

        QTest::mouseClick(tab.cmdShrink, Qt::LeftButton);
        const QStringList texts = fixture.messages.texts();
        QVERIFY(texts.first().startsWith(QStringLiteral("This database uses ")));
        QCOMPARE(texts.contains(QStringLiteral("Do you want to delete userlogs")), admin);
        // The last text is the question answered with No, so the report on the compression stands
        // just before it, at size - 2.
        QVERIFY(texts.at(texts.size() - 2).startsWith(QStringLiteral("Done. Old file size ")));
        QCOMPARE(texts.constLast(), QStringLiteral("Do you want to shrink data to maximum possible"));
        // An answer left over would mean that a question the test counted on was never asked.
        QVERIFY(fixture.messages.allAnswersUsed());
        if (admin) {
            // The three login rows are gone, and the one left is the row that records the
            // deletion, as the next check confirms.
            QCOMPARE(rows(company, QStringLiteral("SELECT COUNT(*) FROM tbluserlog")), 1);
            QCOMPARE(rows(company, QStringLiteral("SELECT COUNT(*) FROM tbluserlog WHERE Action = 'DeleteUserLogs'")),
                     1);
        } else {
            // Still exactly three: the clerk's log is untouched, and compressing has added no row
            // of its own.
            QCOMPARE(rows(company, QStringLiteral("SELECT COUNT(*) FROM tbluserlog")), 3);
        }
    }

    void aWrongPasswordKeepsTheUserLog()
    {
        test::ShellFixture fixture;
        logInAsAdmin(fixture);
        // The count is taken after the login and compared at the end, so the test does not depend
        // on how many rows the fixture starts with.
        const int before = rows(fixture.company(), QStringLiteral("SELECT COUNT(*) FROM tbluserlog"));
        ManageDbFileTab tab;
        fixture.messages.answer(ui::MsgResult::Yes);
        fixture.messages.answer(ui::MsgResult::Yes);
        // The window is answered with the wrong password. The shrink then carries on to its last
        // question, which takes the No queued below.
        confirmPasswordSoon(QStringLiteral("rose"));
        fixture.messages.answer(ui::MsgResult::No);
        QTest::mouseClick(tab.cmdShrink, Qt::LeftButton);
        QVERIFY(fixture.messages.texts().contains(QStringLiteral("Incorrect password")));
        QCOMPARE(rows(fixture.company(), QStringLiteral("SELECT COUNT(*) FROM tbluserlog")), before);
    }

    void theDeepestShrinkCopiesUnderTheNextNumberAndEndsTheProgram()
    {
        test::ShellFixture fixture(QStringLiteral("SCHOOL"));
        auto system = fixture.install.createSystemDatabase();
        // The number 37 is the highest in the list, so the copy is named SCHOOL38.
        system->execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyCode) VALUES (37, 'SCHOOL')"));
        int ended = 0;
        // The handler takes the place of ending the program, which would end the test run as well.
        // It counts its calls, so that a second one would be noticed too.
        shell::setProgramEndHandler([&ended] { ++ended; });
        ManageDbFileTab tab;
        // The file is not compressed this time, so there is no question about the user log, and
        // the two Yes answers go to the copy and to the confirmation that all systems are closed.
        fixture.messages.answer(ui::MsgResult::No);  // no compression
        fixture.messages.answer(ui::MsgResult::Yes); // to the maximum
        fixture.messages.answer(ui::MsgResult::Yes); // all systems are closed
        QTest::mouseClick(tab.cmdShrink, Qt::LeftButton);

        QVERIFY(fixture.install.server().exists(QStringLiteral("SCHOOL38")));
        QVERIFY(fixture.messages.texts().constLast().startsWith(QStringLiteral("Initial file size ")));
        QVERIFY(fixture.messages.texts().constLast().contains(QStringLiteral("File size after Second level")));
        QCOMPARE(ended, 1);
        // The copy exists as a database but is not added to the company list, which keeps its one
        // row.
        QCOMPARE(rows(*system, QStringLiteral("SELECT COUNT(*) FROM tblCompany")), 1);
    }

    void theDeepestShrinkRefusesAnExistingName()
    {
        test::ShellFixture fixture(QStringLiteral("SCHOOL"));
        auto system = fixture.install.createSystemDatabase();
        system->execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyCode) VALUES (37, 'SCHOOL')"));
        fixture.install.createCompany(QStringLiteral("SCHOOL38")).reset();
        int ended = 0;
        shell::setProgramEndHandler([&ended] { ++ended; });
        ManageDbFileTab tab;
        fixture.messages.answer(ui::MsgResult::No);
        fixture.messages.answer(ui::MsgResult::Yes);
        fixture.messages.answer(ui::MsgResult::Yes);
        QTest::mouseClick(tab.cmdShrink, Qt::LeftButton);
        QVERIFY(fixture.messages.texts().constLast().contains(QStringLiteral("SCHOOL38 already exists")));
        // After a refusal the program must go on running, since the user is still working in the
        // original company.
        QCOMPARE(ended, 0);
        // A company made by createCompany has no tblItemMaster, while the logged-in SCHOOL has
        // one. Finding the table here would mean the existing database had been replaced by the
        // copy.
        QVERIFY(!fixture.install.server().open(QStringLiteral("SCHOOL38"))->hasTable(QStringLiteral("tblItemMaster")));
    }

    void repairIsForAnAdministratorWhoConfirms()
    {
        test::ShellFixture fixture;
        ManageDbFileTab tab;
        // The user is changed after the tab was made, so the check has to read the login at the
        // time of the click and not when the tab is built.
        shell::globalSettings().UserName = QStringLiteral("CLERK");
        QTest::mouseClick(tab.Command2, Qt::LeftButton);
        QCOMPARE(fixture.messages.texts(), QStringList{"Only an administrator can repair the database."});
        fixture.messages.clear();

        logInAsAdmin(fixture);
        confirmPasswordSoon(QStringLiteral("rose"));
        QTest::mouseClick(tab.Command2, Qt::LeftButton);
        // A wrong password brings up two messages, and their order is part of the check.
        QCOMPARE(fixture.messages.texts(), (QStringList{"Password incorrect", "Incorrect password"}));
        fixture.messages.clear();
        // A repair refused for its password leaves no audit row, which makes the count of 1 at the
        // end belong to the successful run alone.
        QCOMPARE(
            rows(fixture.company(), QStringLiteral("SELECT COUNT(*) FROM tbluserlog WHERE Action = 'RepairDatabase'")),
            0);

        confirmPasswordSoon(QStringLiteral("tulip"));
        QTest::mouseClick(tab.Command2, Qt::LeftButton);
        QCOMPARE(fixture.messages.texts(), QStringList{"Done"});
        // The audit row names the database in OldData and the result of the repair in NewData.
        QCOMPARE(rows(fixture.company(),
                      QStringLiteral("SELECT COUNT(*) FROM tbluserlog WHERE Action = 'RepairDatabase' AND OldData = "
                                     "'TESTCO' AND NewData = 'Sound'")),
                 1);
    }

    // The tab does not close anything itself. It emits closeRequested once for a click, and
    // whoever holds the tab has to connect to it. No fixture is needed, as neither building the
    // tab nor this click uses a database.
    void closeAsksTheWindowToClose()
    {
        DeleteCompanyTab tab;
        int closed = 0;
        connect(&tab, &DeleteCompanyTab::closeRequested, [&closed] { ++closed; });
        QTest::mouseClick(tab.cmdCancel, Qt::LeftButton);
        QCOMPARE(closed, 1);
    }
};

// As the class is defined in this .cpp file, the .moc include has to follow it. If the class is
// renamed, the name given here must change with it.
TAVRIN_REGISTER_TEST(CompanyTabsTest)
#include "tst_companytabs.moc"
