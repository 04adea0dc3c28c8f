/*
 * Drives the cost-centre window through its own boxes, buttons and keys, and checks what a save or
 * a voucher-type run leaves in the company database, the audit log and the recorded messages.
 * Every test body builds its own test::ShellFixture and logs a user in before it calls LoadWindow,
 * because loading asks that user's rights. Rows that must exist beforehand are inserted straight
 * into the tables, so they leave no audit entries that the counts would pick up. Two helpers
 * install triggers that make a chosen insert fail, which shows whether the window's work is undone
 * as a whole. The same paths are also entered from outside: by window name, from the main menu and
 * from the edit window.
 */
#include "Audit.h"
#include "Rows.h"
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "vouchertypes/frmCostCentre.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/AppContext.h"
#include "shell/Dispatcher.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace tavrin;
using namespace tavrin::vouchertypes;

namespace {

// Reads the id through a bound parameter, so a name such as O'Brien Hall needs no escaping. A null
// result converts to 0, which is why a test that uses the id on its own checks it against a lower
// bound first.
qint64 idOf(db::Connection &company, const QString &name)
{
    return company.scalar(QStringLiteral("SELECT CCID FROM tblCostCentre WHERE CCName = ?"), {name}).toLongLong();
}

// Writes past the window: nothing is validated and no audit row appears, so tests can still expect
// an audit count of 0 or 1 afterwards. The caller picks the id and it must be free; 5 is used
// throughout. Description2 is left out of the insert, which lets the edit test see how an unset
// column is shown and audited.
qint64 addCostCentre(db::Connection &company, qint64 id, const QString &name, const QString &description1 = {})
{
    company.execute(QStringLiteral("INSERT INTO tblCostCentre (CCID, CCName, Description1) VALUES (?, ?, ?)"),
                    {id, name, description1});
    return id;
}

// Sends key events to the box itself, so its key handling and textEdited run as for a user, which
// setText would bypass. The keyboard focus is not moved; tests that check where the focus ends up
// set it themselves.
void type(QLineEdit *box, const QString &text)
{
    box->clear();
    QTest::keyClicks(box, text);
}

// Saves by keyboard from inside the name box. The key press gives back no result, unlike
// cmdSave_Click, so tests that save this way judge the outcome by the database, the messages and
// the window's state.
void pressF5(frmCostCentre &window)
{
    QTest::keyClick(window.txtCCName, Qt::Key_F5);
}

// Adds the named entries to the list's selection, so the list has to allow several at once. A
// failed QVERIFY2 leaves only this helper: the test is marked as failed, but its body goes on
// after the call.
void select(QListWidget *list, const QStringList &names)
{
    for (const QString &name : names) {
        // An exact match is needed because the names overlap: a search for text containing Receipt
        // would also find Fees Receipt, and the size check would fail.
        const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        QVERIFY2(found.size() == 1, qPrintable(name));
        found.first()->setSelected(true);
    }
}

// Takes an SQL LIKE pattern, so %-Hostel gives the types whose name ends in -Hostel. Ordering by
// id fixes the sequence, which lets callers compare the result with a literal list; no match gives
// an empty list.
QStringList voucherTypesNamed(db::Connection &company, const QString &pattern)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT VchType FROM tblVchType WHERE VchType LIKE ? ORDER BY VchTypeID"), {pattern});
    QStringList names;
    for (int row = 0; row < rows.recordCount(); ++row)
        names.append(rows.value(row, QStringLiteral("VchType")).toString());
    return names;
}

// The next insert into the table runs into a key another row holds, as a second workstation
// writing the same row would make it.
void collideOnInsert(db::Connection &company, const QString &table)
{
    // Id 1 belongs to the <main> cost centre, so this insert breaks the primary key. The closing
    // semicolon is part of the text because it is placed inside a trigger body on both engines.
    const QString clash = QStringLiteral("INSERT INTO tblCostCentre (CCID, CCName) VALUES (1, 'clash');");
    // PostgreSQL triggers can only call a function, so one is created first and returns NEW to let
    // the row through if the clash did not stop it. The other branch can put the statement
    // straight into the trigger.
    if (test::onPostgres()) {
        company.execute(QStringLiteral("CREATE OR REPLACE FUNCTION injected_clash() RETURNS trigger AS $$ BEGIN ")
                        + clash + QStringLiteral(" RETURN NEW; END $$ LANGUAGE plpgsql"));
        company.execute(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON %1 FOR EACH ROW "
                                       "EXECUTE FUNCTION injected_clash()")
                            .arg(table));
    } else {
        company.execute(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON %1 BEGIN %2 END").arg(table, clash));
    }
}

// Inserts into tblVchType fail for this name, as a database refusing the write would.
void failVoucherType(db::Connection &company, const QString &name)
{
    // A trigger definition takes no bound parameters, so the name is placed in the SQL as a quoted
    // literal. It must not contain an apostrophe.
    const QString when = QStringLiteral("NEW.VchType = '%1'").arg(name);
    if (test::onPostgres()) {
        company.execute(QStringLiteral("CREATE OR REPLACE FUNCTION injected_failure() RETURNS trigger AS $$ "
                                       "BEGIN RAISE EXCEPTION 'injected failure'; END $$ LANGUAGE plpgsql"));
        company.execute(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON tblVchType FOR EACH ROW WHEN (%1) "
                                       "EXECUTE FUNCTION injected_failure()")
                            .arg(when));
    } else {
        // The condition limits the failure to one name, so copies made earlier in the same run
        // succeed and have to be undone. RAISE(ABORT) takes back only the failing statement;
        // rolling back the rest of the transaction is left to the code under test.
        company.execute(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON tblVchType WHEN %1 "
                                       "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                            .arg(when));
    }
}

// Both texts are compared whole with the recorded messages, so a change of wording in the window
// must be repeated here. Duplicate also serves as the text that must not appear when a key clash
// comes from somewhere other than the name.
const QString Duplicate = QStringLiteral("This Name already exists, enter a new one.");
const QString Created = QStringLiteral("Created Voucher types.");

} // namespace

// Qt Test runs the private slots. A slot ending in _data fills a table first, and the slot of the
// same name without the ending then runs once for each of its rows, reading the values with
// QFETCH.
class FrmCostCentreTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Follows one new entry from typing to the emptied window. The apostrophes in the name and the
    // description would end a quoted SQL literal early if the save put the text into its
    // statements instead of binding it.
    void newCostCentreSavedThenTheWindowIsReadyForTheNext()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // Read before the save, so the expected id does not depend on how many cost centres the
        // fixture's company starts with: if the largest were 1, the new row would have to be 2.
        const qint64 highest = company.scalar(QStringLiteral("SELECT MAX(CCID) FROM tblCostCentre")).toLongLong();

        frmCostCentre window;
        // Id 0 with the editing flag off asks for a new entry; an existing id with the flag on
        // loads that row.
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        // isHidden tells that the frame itself was hidden. A check for not visible would also pass
        // when merely a parent was not shown.
        QVERIFY(window.fraVchTypeCreator->isHidden());
        type(window.txtCCName, QStringLiteral("O'Brien Hall"));
        type(window.txtDescription1, QStringLiteral("Boys' hostel"));
        pressF5(window);

        QCOMPARE(idOf(company, QStringLiteral("O'Brien Hall")), highest + 1);
        QCOMPARE(company.scalar(QStringLiteral("SELECT Description1 FROM tblCostCentre WHERE CCID = ?"), {highest + 1})
                     .toString(),
                 QStringLiteral("Boys' hostel"));
        // One save leaves one audit row. Its kind separates a new entry from an edit, which is
        // recorded as Update.
        const QList<test::AuditRow> audit = test::auditRows(company);
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.at(0).kind, QStringLiteral("New"));
        QCOMPARE(audit.at(0).action, QStringLiteral("New Costcentre: O'Brien Hall created"));
        // Open again, empty, for the next one.
        QVERIFY(window.isVisible());
        QVERIFY(window.IsNewEntry());
        QCOMPARE(window.txtCCName->text(), QString());
        QCOMPARE(window.txtDescription1->text(), QString());
        // A successful save is silent; only refusals and the voucher-type run put up messages.
        QVERIFY(fixture.messages.texts().isEmpty());
    }

    // Three spaces must count as no name at all. The description is filled in to show that it
    // cannot stand in for the name.
    void emptyNameRefused()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const qint64 before = test::rowCount(company, QStringLiteral("tblCostCentre"));

        frmCostCentre window;
        QVERIFY(window.LoadWindow(0, false));
        type(window.txtCCName, QStringLiteral("   "));
        type(window.txtDescription1, QStringLiteral("only a description"));
        // The focus is moved off the name box first, so finding it there afterwards proves that
        // the refusal put it back. The window is not shown in this test, so its own focusWidget is
        // asked and not the application's.
        window.txtDescription1->setFocus();
        QVERIFY(!window.cmdSave_Click());

        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("Enter Cost Center Name")});
        QCOMPARE(window.focusWidget(), window.txtCCName);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblCostCentre")), before);
    }

    void nameOfAnotherCostCentreRefused_data()
    {
        // The check has to hold on both ways into the window: a new entry taking an existing name,
        // and an edit renaming its row to that of another.
        QTest::addColumn<bool>("editing");
        QTest::newRow("new") << false;
        QTest::newRow("edit") << true;
    }
    void nameOfAnotherCostCentreRefused()
    {
        QFETCH(bool, editing);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // Inserted for both rows of the table. When editing it is the row being renamed; for a new
        // entry it is only a bystander that must stay unchanged.
        const qint64 hostel = addCostCentre(company, 5, QStringLiteral("Hostel"));

        frmCostCentre window;
        QVERIFY(window.LoadWindow(editing ? hostel : 0, editing));
        window.show();
        type(window.txtCCName, QStringLiteral("<main>"));
        window.txtDescription1->setFocus();
        pressF5(window);

        QCOMPARE(fixture.messages.texts(), QStringList{Duplicate});
        // A count of one means that the original <main> is still there and neither an insert nor a
        // rename added a second.
        QCOMPARE(
            company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblCostCentre WHERE CCName = '<main>'")).toLongLong(),
            1);
        QCOMPARE(company.scalar(QStringLiteral("SELECT CCName FROM tblCostCentre WHERE CCID = ?"), {hostel}).toString(),
                 QStringLiteral("Hostel"));
        QCOMPARE(test::auditRowCount(company), 0);
        // The window stays with what was typed, the name box to be corrected.
        QVERIFY(window.isVisible());
        QCOMPARE(window.txtCCName->text(), QStringLiteral("<main>"));
        QCOMPARE(window.focusWidget(), window.txtCCName);
    }

    // Changes the name and the second description but leaves the first alone, so the stored row
    // and the audit texts show that north is carried over. It saves with the button, where other
    // tests use F5 or call the handler.
    void editShowsTheStoredCostCentreSavesAndCloses()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const qint64 hostel = addCostCentre(company, 5, QStringLiteral("Hostel"), QStringLiteral("north"));

        frmCostCentre window;
        QVERIFY(window.LoadWindow(hostel, true));
        window.show();
        QCOMPARE(window.txtCCName->text(), QStringLiteral("Hostel"));
        QCOMPARE(window.txtDescription1->text(), QStringLiteral("north"));
        QCOMPARE(window.txtDescription2->text(), QString());
        // An existing cost centre has an id that voucher types can refer to, so the creator is
        // offered here, while a new entry hides it.
        QVERIFY(!window.fraVchTypeCreator->isHidden());
        QVERIFY(window.cmdCreateVchTypes->isEnabled());

        type(window.txtCCName, QStringLiteral("Hostel Block"));
        type(window.txtDescription2, QStringLiteral("girls"));
        QTest::mouseClick(window.cmdSave, Qt::LeftButton);

        QCOMPARE(company.scalar(QStringLiteral("SELECT CCName FROM tblCostCentre WHERE CCID = ?"), {hostel}).toString(),
                 QStringLiteral("Hostel Block"));
        QCOMPARE(company.scalar(QStringLiteral("SELECT Description2 FROM tblCostCentre WHERE CCID = ?"), {hostel})
                     .toString(),
                 QStringLiteral("girls"));
        const QList<test::AuditRow> audit = test::auditRows(company);
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.at(0).kind, QStringLiteral("Update"));
        // The leading and trailing spaces belong to the audit text and are compared too. In the
        // old data the empty second description leaves the text ending in a space after its label.
        QCOMPARE(audit.at(0).action, QStringLiteral(" Cost centre Hostel Block Edited "));
        QCOMPARE(audit.at(0).oldData, QStringLiteral("CostCentre: Hostel Description1: north Description2: "));
        QCOMPARE(audit.at(0).newData,
                 QStringLiteral("CostCentre: Hostel Block Description1: north Description2: girls"));
        // Saving an edit closes the window, whereas saving a new entry empties it and keeps it
        // open.
        QVERIFY(!window.isVisible());
    }

    // A caller that reaches the window by its class name hands its box over as a property.
    void savedCostCentreFillsTheCallersBox_data()
    {
        // The hand-back accepts a combo box or a list widget; each row of the table passes one and
        // uses the other as a control that must not change.
        QTest::addColumn<bool>("list");
        QTest::newRow("combo box") << false;
        QTest::newRow("list box") << true;
    }
    void savedCostCentreFillsTheCallersBox()
    {
        QFETCH(bool, list);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // The factory is looked up by window name below, so the name has to be registered first.
        registerCostCentreWindow();
        QComboBox combo;
        combo.addItem(QStringLiteral("<main>"), 1);
        QListWidget listBox;
        new QListWidgetItem(QStringLiteral("<main>"), &listBox);

        // recordWindowFactory gives back a function, which is called at once; the unique_ptr then
        // owns the new window. The boxes are declared earlier, so they are destroyed after the
        // window that was handed one of them.
        std::unique_ptr<shell::RecordWindow> window(
            shell::recordWindowFactory(QString::fromLatin1(shell::WindowCostCentre))());
        QCOMPARE(window->objectName(), QString::fromLatin1(shell::WindowCostCentre));
        QVERIFY(window->LoadWindow(0, false));
        if (list)
            window->setHandBack(&listBox);
        else
            window->setHandBack(&combo);
        window->show();
        // The window is held by its base class, so the name box is found by object name. The
        // spaces around Library are there to be trimmed: the id is looked up below under the bare
        // name.
        QTest::keyClicks(window->findChild<QLineEdit *>(QStringLiteral("txtCCName")), QStringLiteral(" Library "));
        QVERIFY(window->cmdSave_Click());

        const qint64 id = idOf(company, QStringLiteral("Library"));
        // Id 1 is <main>, so anything above it shows that a new row was found and not a null
        // result read as 0.
        QVERIFY(id > 1);
        if (list) {
            QCOMPARE(listBox.count(), 2);
            QCOMPARE(listBox.currentItem()->text(), QStringLiteral("Library"));
            QCOMPARE(listBox.currentItem()->data(Qt::UserRole).toLongLong(), id);
            QVERIFY(listBox.currentItem()->isSelected());
            QCOMPARE(combo.count(), 1);
        } else {
            QCOMPARE(combo.count(), 2);
            QCOMPARE(combo.currentText(), QStringLiteral("Library"));
            QCOMPARE(combo.currentData().toLongLong(), id);
            QCOMPARE(listBox.count(), 1);
        }
        // With a box to fill, even a new entry closes the window after the save, and no audit row
        // is written. Without one, the window would stay open for the next entry and the creation
        // would be logged.
        QVERIFY(!window->isVisible());
        QCOMPARE(test::auditRowCount(company), 0);
    }

    void serviceRatesWrittenOnlyWithItemClassAndBatchCode_data()
    {
        // The four combinations of the two settings show that neither is enough alone: only with
        // both on does the save add a stock row.
        QTest::addColumn<bool>("itemClass");
        QTest::addColumn<bool>("batchCode");
        QTest::addColumn<qint64>("rows");
        QTest::newRow("neither") << false << false << qint64(0);
        QTest::newRow("item classes only") << true << false << qint64(0);
        QTest::newRow("batch codes only") << false << true << qint64(0);
        QTest::newRow("both") << true << true << qint64(1);
    }
    void serviceRatesWrittenOnlyWithItemClassAndBatchCode()
    {
        QFETCH(bool, itemClass);
        QFETCH(bool, batchCode);
        QFETCH(qint64, rows);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        shell::globalSettings().ItemClassEnabled = itemClass;
        shell::globalSettings().BatchCodeEnabled = batchCode;
        db::Connection &company = fixture.company();
        // There is one item to write for, so a save that writes service rates gives exactly one
        // stock row for the new cost centre, and the expected count can be 0 or 1.
        company.execute(QStringLiteral("INSERT INTO tblItemMaster (ItemID, ItemCode, ProductTypeID, Srate) "
                                       "VALUES (1, 'TUITION', 5, 250)"));

        frmCostCentre window;
        QVERIFY(window.LoadWindow(0, false));
        type(window.txtCCName, QStringLiteral("Library"));
        QVERIFY(window.cmdSave_Click());

        QCOMPARE(company
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM tblStock WHERE CCID = ?"),
                             {idOf(company, QStringLiteral("Library"))})
                     .toLongLong(),
                 rows);
    }

    // The stock rows are part of the save: when one is refused, the cost centre is not saved
    // either, and the refusal is told as the item's, not as a name that exists.
    void refusedServiceRateSavesNothing()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        shell::globalSettings().ItemClassEnabled = true;
        shell::globalSettings().BatchCodeEnabled = true;
        db::Connection &company = fixture.company();
        company.execute(QStringLiteral("INSERT INTO tblItemMaster (ItemID, ItemCode, ProductTypeID, Srate) "
                                       "VALUES (1, 'TUITION', 5, 250)"));
        // Installed after the item is inserted and before the window saves, so the first stock row
        // written is the one that clashes.
        collideOnInsert(company, QStringLiteral("tblStock"));
        const qint64 before = test::rowCount(company, QStringLiteral("tblCostCentre"));

        frmCostCentre window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        type(window.txtCCName, QStringLiteral("Library"));
        pressF5(window);

        const QStringList texts = fixture.messages.texts();
        QCOMPARE(texts.size(), 1);
        // The message has to carry the item's code, which tells the user which item stopped the
        // save.
        QVERIFY2(texts.first().contains(QStringLiteral("TUITION")), qPrintable(texts.first()));
        QVERIFY(!texts.contains(Duplicate));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblCostCentre")), before);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblStock")), 0);
        QCOMPARE(test::auditRowCount(company), 0);
        // The window stays open with the typed name, so the user can try again without typing it
        // anew.
        QVERIFY(window.isVisible());
        QCOMPARE(window.txtCCName->text(), QStringLiteral("Library"));
    }

    void creatorCopiesTheChosenBaseTypesAndTellsEveryRun()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const qint64 hostel = addCostCentre(company, 5, QStringLiteral("Hostel"));
        // Counts how often the explorer action runs. A run that creates voucher types has to
        // trigger it once, and a failed run not at all.
        int explorerBuilds = 0;
        auto explorer = test::installAction(QString::fromLatin1(shell::ActionInitExplorer),
                                            [&explorerBuilds] { ++explorerBuilds; });

        frmCostCentre window;
        QVERIFY(window.LoadWindow(hostel, true));
        window.show();
        // The base types below 50 are offered, types made from them are not.
        QVERIFY(!window.LstVchType->findItems(QStringLiteral("Receipt"), Qt::MatchExactly).isEmpty());
        QVERIFY(window.LstVchType->findItems(QStringLiteral("FeeTransfer"), Qt::MatchExactly).isEmpty());
        select(window.LstVchType, {QStringLiteral("Receipt"), QStringLiteral("Fees Receipt")});
        QTest::mouseClick(window.cmdCreateVchTypes, Qt::LeftButton);

        // Receipt was selected first, yet the copy of Fees Receipt has the lower id, so the order
        // of selecting does not decide the order of copying. The names are formed from the base
        // type, a hyphen and the cost centre's name.
        QCOMPARE(voucherTypesNamed(company, QStringLiteral("%-Hostel")),
                 (QStringList{QStringLiteral("Fees Receipt-Hostel"), QStringLiteral("Receipt-Hostel")}));
        // The copy is tied to its cost centre by this list: Hostel has id 5, which is stored as 5
        // followed by a comma and 0.
        QCOMPARE(company.scalar(QStringLiteral("SELECT PrimaryCCIDS FROM tblVchType WHERE VchType = 'Receipt-Hostel'"))
                     .toString(),
                 QStringLiteral("5,0"));
        QCOMPARE(fixture.messages.texts(), QStringList{Created});
        QCOMPARE(explorerBuilds, 1);

        // Again: the names exist, nothing is made, and the run still says it is done.
        QVERIFY(window.cmdCreateVchTypes_Click());
        QCOMPARE(voucherTypesNamed(company, QStringLiteral("%-Hostel")).size(), 2);
        QCOMPARE(fixture.messages.texts(), (QStringList{Created, Created}));
    }

    // Two types are selected and only the second copy is refused, so a run that committed copy by
    // copy would leave Payment-Hostel behind.
    void creatorCreatesNothingWhenOneCopyFails()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const qint64 hostel = addCostCentre(company, 5, QStringLiteral("Hostel"));
        failVoucherType(company, QStringLiteral("Receipt-Hostel"));
        int explorerBuilds = 0;
        auto explorer = test::installAction(QString::fromLatin1(shell::ActionInitExplorer),
                                            [&explorerBuilds] { ++explorerBuilds; });

        frmCostCentre window;
        QVERIFY(window.LoadWindow(hostel, true));
        // Payment comes first in the list and is copied before Receipt fails.
        select(window.LstVchType, {QStringLiteral("Payment"), QStringLiteral("Receipt")});
        QVERIFY(!window.cmdCreateVchTypes_Click());

        const QStringList texts = fixture.messages.texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().contains(QStringLiteral("injected failure")), qPrintable(texts.first()));
        // The pattern covers both copies, so an empty list proves that the one already made was
        // rolled back as well.
        QCOMPARE(voucherTypesNamed(company, QStringLiteral("%-Hostel")), QStringList{});
        QCOMPARE(explorerBuilds, 0);
    }

    // The menu opens the kind's one window for a new cost centre; the edit window's Edit loads
    // the chosen one into it, the creator beside it.
    void openedFromTheMenuAndTheEditWindow()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const qint64 hostel = addCostCentre(company, 5, QStringLiteral("Hostel"), QStringLiteral("north"));
        // The dispatcher and the window name are registered before the main window's menu is used,
        // since the menu entry and OpenEntryWindow both arrive at the window through them.
        shell::registerDispatcher();
        registerCostCentreWindow();
        shell::frmMDIMain main;
        main.resize(1000, 700);
        main.show();

        main.MenuItem(QStringLiteral("mnuCostCentre"))->trigger();
        QCOMPARE(main.ChildWindows().size(), 1);
        auto *window = qobject_cast<frmCostCentre *>(main.ChildWindows().first());
        QVERIFY(window);
        QVERIFY(window->IsNewEntry());
        QVERIFY(window->fraVchTypeCreator->isHidden());

        // Passes the id of the cost centre and the kind as text. The open window is reused: the
        // count stays at one and the child is the same object, now holding record 5 instead of a
        // new entry.
        QVERIFY(shell::OpenEntryWindow(QStringLiteral("Edit"), false, 0, hostel, QStringLiteral("CostCentre")));
        QCOMPARE(main.ChildWindows().size(), 1);
        QCOMPARE(main.ChildWindows().first(), window);
        QCOMPARE(window->RecordId(), hostel);
        QCOMPARE(window->txtCCName->text(), QStringLiteral("Hostel"));
        // The main window is shown, so isVisible can be asked here; it also confirms that the
        // frames around the creator are visible.
        QVERIFY(window->fraVchTypeCreator->isVisible());
        QVERIFY(fixture.messages.texts().isEmpty());
    }

    // The clerk's rights name voucher types and ledgers but not cost centres. LoadWindow itself
    // refuses and returns false, so a caller must check its result before showing the window.
    void openedOnlyWithTheCostCentreKey()
    {
        test::ShellFixture fixture;
        test::logInAsClerk(QStringLiteral("><VoucherType|><Ledger|"));
        frmCostCentre window;
        QVERIFY(!window.LoadWindow(0, false));
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("User Permission denied for all Activities.")});
    }

    // Both keys are sent to the description box to show that they act from a field other than the
    // name. The handler records the kind and the voucher type id, which is 0 because cost centres
    // belong to no voucher type.
    void f2ListsCostCentresAndEscCloses()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        QStringList listed;
        const auto restore = test::installEditWindowHandler(
            [&listed](const QString &kind, qint64 vchTypeId, const QString &) {
                listed << QStringLiteral("%1|%2").arg(kind).arg(vchTypeId);
            });
        frmCostCentre window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        QTest::keyClick(window.txtDescription1, Qt::Key_F2);
        QCOMPARE(listed, QStringList{QStringLiteral("CostCentre|0")});
        QTest::keyClick(window.txtDescription1, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    // The clerk may open the cost centre for editing, so the refusal comes from the run itself,
    // which asks a separate right. Its message speaks of creating, unlike the one for a window
    // that may not be opened.
    void creatorAsksTheRightToCreateVoucherTypes()
    {
        test::ShellFixture fixture;
        test::logInAsClerk(QStringLiteral("><CostCentre|><VoucherType|N"));
        db::Connection &company = fixture.company();
        const qint64 hostel = addCostCentre(company, 5, QStringLiteral("Hostel"));

        frmCostCentre window;
        QVERIFY(window.LoadWindow(hostel, true));
        select(window.LstVchType, {QStringLiteral("Receipt")});
        QVERIFY(!window.cmdCreateVchTypes_Click());

        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("User Permission denied for Creating New.")});
        QCOMPARE(voucherTypesNamed(company, QStringLiteral("%-Hostel")), QStringList{});
    }
};

// Q_OBJECT in a .cpp file needs the moc output included in that same file, after the class it
// describes.
TAVRIN_REGISTER_TEST(FrmCostCentreTest)

#include "tst_frmcostcentre.moc"
