/*
 * Drives the fee-head window through its boxes, keys and Save, then reads tblFees and tblLedger
 * back to see what was really written. Each test builds its own ShellFixture, logs in and only
 * then makes the window, so nothing one test stores reaches another and the window is destroyed
 * before the database it uses. LoadWindow comes before any typing: it takes an id and an editing
 * flag, and returns false where the window may not open. The fixture collects the message texts,
 * so comparing them with an empty list is a check of its own, that the user was told nothing.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeeWindows.h"
#include "fees/frmFeeHead.h"
#include "vouchertypes/frmCostCentre.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace tavrin;
using namespace tavrin::fees;

namespace {

// Compared whole with the collected message, so a change of wording in the window has to be made
// here too.
const QString Duplicate = QStringLiteral("Fees name already exists Please enter a new name");

// Empties the box and then sends real key presses, so validators and key handlers see each
// character. setText() would go round them, and the test of letters typed into the amount would
// prove nothing.
void type(QLineEdit *box, const QString &text)
{
    box->clear();
    QTest::keyClicks(box, text);
}

// The key is sent to the name box itself, whichever control has the focus, and it does not move
// the focus there. A test that finds the focus in the name box afterwards has therefore seen the
// window put it there.
void pressF5(frmFeeHead &window)
{
    QTest::keyClick(window.txtFeesName, Qt::Key_F5);
}

// Hands the id back as given. Call it before the window is made, so that the cost centre can be
// among the choices the window offers.
qint64 addCostCentre(db::Connection &company, qint64 id, const QString &name)
{
    company.execute(QStringLiteral("INSERT INTO tblCostCentre (CCID, CCName) VALUES (?, ?)"), {id, name});
    return id;
}

// Head 21 "Tuition", Monthly, on ledger 103 and cost centre 5.
qint64 addTuition(db::Connection &company)
{
    // The cost centre, the head and the ledger refer to each other by number: the head's LedgerID
    // is 103 and its CCID is 5. Change one of these numbers and the matching row must change with
    // it. The head's period is stored as 'Yearly', and the edit test expects exactly that word in
    // the list.
    addCostCentre(company, 5, QStringLiteral("Hostel"));
    company.execute(QStringLiteral("INSERT INTO tblFees (FeesID, FeesName, Feesgroup, CollectionPeriod, "
                                   "FineChargeable, Amount, GracePeriod, Fine, "
                                   "SortOrder, LedgerID, DefaultYes, ShowInPrint, CCID) "
                                   "VALUES (21, 'Tuition', 'Arts', 'Yearly', 1, 1250.5, 10, 5, 3, 103, 0, 1, 5)"));
    // The ledger carries the head's name at first, so that a rename of the head can be seen to
    // rename ledger 103 as well.
    company.execute(QStringLiteral("INSERT INTO tblLedger (LID, LName, LAliasName, AccountGroupID, GroupName) "
                                   "VALUES (103, 'Tuition', 'Tuition', 7, 'Direct Income')"));
    return 21;
}

// An id that is not there gives a recordset without rows, so check recordCount() before reading
// values where the row itself is in question.
db::Recordset feeHead(db::Connection &company, qint64 id)
{
    return company.query(QStringLiteral("SELECT * FROM tblFees WHERE FeesID = ?"), {id});
}

} // namespace

class FrmFeeHeadTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Typed as a clerk types it: the head and its income ledger are stored, and the window is
    // ready for the next head.
    void newHeadTypedInIsStoredWithItsLedger()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        addCostCentre(company, 5, QStringLiteral("Hostel"));

        frmFeeHead window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        // These are the defaults of a new head. The fine box is closed until the head is marked as
        // fine chargeable, and no group is chosen beforehand, with <Other> standing last in the
        // group list.
        QCOMPARE(window.cboCollectionPeriod->currentText(), QStringLiteral("Monthly"));
        QVERIFY(window.chkDefault->isChecked());
        QVERIFY(window.chkShowInPrint->isChecked());
        QVERIFY(!window.txtFine->isEnabled());
        QCOMPARE(window.cboFeesGroup->currentText(), QString());
        QCOMPARE(window.cboFeesGroup->itemText(window.cboFeesGroup->count() - 1), QStringLiteral("<Other>"));

        // The spaces around the name are typed on purpose: the head and its ledger are both
        // expected to be stored as "Tuition Fees", without them.
        type(window.txtFeesName, QStringLiteral(" Tuition Fees "));
        window.cboFeesGroup->setEditText(QStringLiteral("Arts"));
        window.cboCollectionPeriod->setCurrentIndex(window.cboCollectionPeriod->findText(QStringLiteral("Yearly")));
        window.chkFineChargable->setFocus();
        // Ticked by the space bar so that the window reacts as it does to a user. This has to come
        // before the fine is typed, because a disabled box ignores key presses and the 5 would be
        // lost.
        QTest::keyClick(window.chkFineChargable, Qt::Key_Space);
        QVERIFY(window.txtFine->isEnabled());
        // Letters are no amount: the box keeps the digits and the point.
        type(window.txtAmount, QStringLiteral("1250.505x"));
        type(window.txtGracePeriod, QStringLiteral("10"));
        type(window.txtFine, QStringLiteral("5"));
        type(window.txtSortOrder, QStringLiteral("3"));
        window.chkDefault->setChecked(false);
        // Chosen by the id kept as item data, not by position, so other cost centres in the list
        // do not disturb the test.
        window.cboCostCentre->setCurrentIndex(window.cboCostCentre->findData(5));
        pressF5(window);

        QCOMPARE(fixture.messages.texts(), QStringList());
        // The new head is expected to get number 21 and its ledger number 103, the next ones after
        // what the fixture holds. Heads or ledgers added to the fixture's data move these numbers,
        // here and in the other tests that name them.
        const db::Recordset row = feeHead(company, 21);
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.value(0, QStringLiteral("FeesName")).toString(), QStringLiteral("Tuition Fees"));
        QCOMPARE(row.value(0, QStringLiteral("Feesgroup")).toString(), QStringLiteral("Arts"));
        QCOMPARE(row.value(0, QStringLiteral("CollectionPeriod")).toString(), QStringLiteral("Yearly"));
        QCOMPARE(row.value(0, QStringLiteral("FineChargeable")).toInt(), 1);
        // The keys typed were 1250.505x: the x is dropped, and the 1250.505 that is left is stored
        // with two decimals, the half rounded up to 1250.51.
        QCOMPARE(row.value(0, QStringLiteral("Amount")).toDouble(), 1250.51);
        QCOMPARE(row.value(0, QStringLiteral("GracePeriod")).toInt(), 10);
        QCOMPARE(row.value(0, QStringLiteral("Fine")).toDouble(), 5.0);
        QCOMPARE(row.value(0, QStringLiteral("SortOrder")).toInt(), 3);
        QCOMPARE(row.value(0, QStringLiteral("DefaultYes")).toInt(), 0);
        QCOMPARE(row.value(0, QStringLiteral("ShowInPrint")).toInt(), 1);
        QCOMPARE(row.value(0, QStringLiteral("CCID")).toLongLong(), 5);
        QCOMPARE(row.value(0, QStringLiteral("LedgerID")).toLongLong(), 103);
        QCOMPARE(company.scalar(QStringLiteral("SELECT LName FROM tblLedger WHERE LID = 103")).toString(),
                 QStringLiteral("Tuition Fees"));

        QVERIFY(window.isVisible());
        // After a new head is saved the window stays open, emptied for another one. This holds
        // when no other window waits for the head; a window given a list to hand back to, or
        // opened for editing, closes on saving.
        QVERIFY(window.IsNewEntry());
        QCOMPARE(window.txtFeesName->text(), QString());
        QCOMPARE(window.txtAmount->text(), QStringLiteral("0"));
        QVERIFY(!window.chkFineChargable->isChecked());
        QCOMPARE(window.focusWidget(), window.txtFeesName);
        // The group just used is offered to the next head.
        QVERIFY(window.cboFeesGroup->findText(QStringLiteral("Arts")) >= 0);
    }

    // Each row also leaves the later fields wrong: "blank name" has no group and no period either,
    // yet only the name may be complained of. That is what proves the order name, group, period.
    // The focus column holds the object name of the control the window must go to.
    void checksAreMadeInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("blank name") << QStringLiteral("   ") << QString() << -1
                                    << QStringLiteral("Please enter a Fees Name.") << QStringLiteral("txtFeesName");
        QTest::newRow("blank group") << QStringLiteral("Tuition") << QStringLiteral("  ") << -1
                                     << QStringLiteral("Please enter a Fees group.") << QStringLiteral("cboFeesGroup");
        QTest::newRow("no period") << QStringLiteral("Tuition") << QStringLiteral("Arts") << -1
                                   << QStringLiteral("Please select a collection period.")
                                   << QStringLiteral("cboCollectionPeriod");
    }
    void checksAreMadeInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, group);
        QFETCH(int, period);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // Counted before the window is made, so the comparison at the end covers loading as well
        // as the refused save. Both tables are counted because a save writes to both.
        const qint64 heads = test::rowCount(company, QStringLiteral("tblFees"));
        const qint64 ledgers = test::rowCount(company, QStringLiteral("tblLedger"));

        frmFeeHead window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        type(window.txtFeesName, name);
        window.cboFeesGroup->setEditText(group);
        // An index of -1 leaves the combo box with nothing chosen, which takes away the Monthly
        // that a new head starts with.
        window.cboCollectionPeriod->setCurrentIndex(period);
        // The focus is put on a box that no row expects, so finding it in the right control
        // afterwards shows that the refused save moved it.
        window.txtSortOrder->setFocus();
        QVERIFY(!window.cmdSave_Click());

        QCOMPARE(fixture.messages.texts(), QStringList{message});
        QCOMPARE(window.focusWidget()->objectName(), focus);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblFees")), heads);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblLedger")), ledgers);
    }

    void aNameAnotherHeadHasIsRefusedAndNothingWritten()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const qint64 heads = test::rowCount(company, QStringLiteral("tblFees"));
        const qint64 ledgers = test::rowCount(company, QStringLiteral("tblLedger"));

        frmFeeHead window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        // No head is added in this test: the name clashes with one the fixture already holds. The
        // period keeps its default and the group is filled, so the earlier checks pass and the
        // clash is the only thing left to refuse.
        type(window.txtFeesName, QStringLiteral("Bus Fees"));
        window.cboFeesGroup->setEditText(QStringLiteral("SCHOOL FEES"));
        // Moves the focus away from the name box, so that its return there is the window's doing.
        window.txtAmount->setFocus();
        pressF5(window);

        QCOMPARE(fixture.messages.texts(), QStringList{Duplicate});
        QCOMPARE(window.focusWidget(), window.txtFeesName);
        // The refused name stays in the box, for the user to correct instead of typing it afresh.
        QCOMPARE(window.txtFeesName->text(), QStringLiteral("Bus Fees"));
        QVERIFY(window.isVisible());
        QCOMPARE(test::rowCount(company, QStringLiteral("tblFees")), heads);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblLedger")), ledgers);
    }

    // Dues posted under a head were made with its period and cost centre: those stay as they are.
    void aHeadWithFeeHistoryOpensWithPeriodAndCostCentreLocked_data()
    {
        QTest::addColumn<bool>("history");
        QTest::newRow("no fee history") << false;
        QTest::newRow("fee history") << true;
    }
    void aHeadWithFeeHistoryOpensWithPeriodAndCostCentreLocked()
    {
        QFETCH(bool, history);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const qint64 tuition = addTuition(company);
        // A single row in tblFeesHistory for this head is enough to lock both lists. Without it
        // the same head opens with both free, so the two data rows differ in nothing else.
        if (history)
            company.execute(
                QStringLiteral("INSERT INTO tblFeesHistory (StudentID, FeesID, Amountd) VALUES (1, ?, 100)"),
                {tuition});

        frmFeeHead window;
        QVERIFY(window.LoadWindow(tuition, true));
        window.show();
        QCOMPARE(window.RecordId(), tuition);
        QCOMPARE(window.txtFeesName->text(), QStringLiteral("Tuition"));
        QCOMPARE(window.cboFeesGroup->currentText(), QStringLiteral("Arts"));
        QCOMPARE(window.cboCollectionPeriod->currentText(), QStringLiteral("Yearly"));
        // The stored 1250.5 is shown with two decimals.
        QCOMPARE(window.txtAmount->text(), QStringLiteral("1250.50"));
        QVERIFY(window.chkFineChargable->isChecked());
        QVERIFY(window.txtFine->isEnabled());
        QVERIFY(!window.chkDefault->isChecked());
        QCOMPARE(window.cboCostCentre->currentData().toLongLong(), 5);
        QCOMPARE(window.cboCollectionPeriod->isEnabled(), !history);
        QCOMPARE(window.cboCostCentre->isEnabled(), !history);

        // Saved again, the head keeps its ledger and the window closes.
        type(window.txtFeesName, QStringLiteral("Tuition Fees"));
        // Taken after loading and before saving. An unchanged count, together with the new name on
        // ledger 103, shows that the save renamed the head's ledger and did not add a second one.
        const qint64 ledgers = test::rowCount(company, QStringLiteral("tblLedger"));
        QVERIFY(window.cmdSave_Click());
        QCOMPARE(feeHead(company, tuition).value(0, QStringLiteral("LedgerID")).toLongLong(), 103);
        // A locked list still takes part in the save: the period must come through unchanged even
        // when the box is disabled.
        QCOMPARE(feeHead(company, tuition).value(0, QStringLiteral("CollectionPeriod")).toString(),
                 QStringLiteral("Yearly"));
        QCOMPARE(company.scalar(QStringLiteral("SELECT LName FROM tblLedger WHERE LID = 103")).toString(),
                 QStringLiteral("Tuition Fees"));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblLedger")), ledgers);
        QVERIFY(!window.isVisible());
    }

    // A head removed from another workstation is not opened, and nothing is said.
    void aMissingHeadIsNotOpened()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        frmFeeHead window;
        // The false result is the only sign a caller gets that the head is gone, so callers have
        // to look at it.
        QVERIFY(!window.LoadWindow(99, true));
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // Opened from another window's list for a missing head: the head comes back there, chosen.
    void aSavedHeadFillsTheCallersList()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        // The factory is looked up by window name, so the windows must be registered first.
        registerWindows();
        // Stands before the window, which is given its address, so that it is destroyed after the
        // window.
        QComboBox callers;
        callers.addItem(QStringLiteral("BUS FEES"), 1);

        std::unique_ptr<shell::RecordWindow> window(
            shell::recordWindowFactory(QString::fromLatin1(shell::WindowFeeHead))());
        QVERIFY(window->LoadWindow(0, false));
        window->setHandBack(&callers);
        window->show();
        auto *form = qobject_cast<frmFeeHead *>(window.get());
        QVERIFY(form);
        type(form->txtFeesName, QStringLiteral(" Lab Fees "));
        form->cboFeesGroup->setEditText(QStringLiteral("PTA"));
        QVERIFY(window->cmdSave_Click());

        // The list held one entry, so two means the saved head was added beside it and replaced
        // nothing. The new entry shows the trimmed name, carries the new id as its data and is the
        // one chosen.
        QCOMPARE(callers.count(), 2);
        QCOMPARE(callers.currentText(), QStringLiteral("Lab Fees"));
        QCOMPARE(callers.currentData().toLongLong(), 21);
        QVERIFY(!window->isVisible());
    }

    // F3 in the cost-centre list opens the cost-centre window for a new one, which hands it back.
    void f3InTheCostCentreListOpensTheCostCentreWindow()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        // Both kinds of window are registered before anything is opened: F3 has to find the
        // cost-centre window by name, as the opener finds this one.
        vouchertypes::registerCostCentreWindow();
        registerWindows();
        shell::frmMDIMain main;
        main.resize(1400, 900);
        main.show();
        // Focus and keys reach the child windows dependably only when the main window is active,
        // so the test waits for that before going on.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        const QString name = QString::fromLatin1(shell::WindowFeeHead);
        QVERIFY(shell::OpenRecordWindow(main, {.className = name, .make = shell::recordWindowFactory(name)}));
        QPointer<frmFeeHead> window = qobject_cast<frmFeeHead *>(shell::SharedWindow(main, name));
        QVERIFY(window);

        window->cboCostCentre->setFocus();
        QTest::keyClick(window->cboCostCentre, Qt::Key_F3);
        auto *costCentre = qobject_cast<vouchertypes::frmCostCentre *>(
            shell::SharedWindow(main, QString::fromLatin1(shell::WindowCostCentre)));
        QVERIFY(costCentre);
        QVERIFY(costCentre->isVisible());
        QVERIFY(costCentre->IsNewEntry());
        type(costCentre->txtCCName, QStringLiteral("Library"));
        QVERIFY(costCentre->cmdSave_Click());

        QCOMPARE(window->cboCostCentre->currentText(), QStringLiteral("Library"));
        // Only asks for an id above 1, not an exact one, so this test does not depend on how many
        // cost centres the fixture starts with.
        QVERIFY(window->cboCostCentre->currentData().toLongLong() > 1);
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // A clerk who may only look has no use for the window: it is not opened.
    void theRightToSaveIsAskedOnOpening_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("message");
        QTest::newRow("new, no right to create")
            << QStringLiteral("><Fees Head|N") << false << QStringLiteral("User Permission denied for Creating New.");
        QTest::newRow("edit, no right to update")
            << QStringLiteral("><Fees Head|E") << true << QStringLiteral("User Permission denied for Updation.");
        QTest::newRow("new, no right to update") << QStringLiteral("><Fees Head|E") << false << QString();
    }
    void theRightToSaveIsAskedOnOpening()
    {
        QFETCH(QString, rights);
        QFETCH(bool, editing);
        QFETCH(QString, message);
        test::ShellFixture fixture;
        test::logInAsClerk(rights);
        // Added in every row, so an edit that is refused cannot be put down to a missing head,
        // which would be refused without a message.
        const qint64 tuition = addTuition(fixture.company());

        frmFeeHead window;
        QCOMPARE(window.LoadWindow(editing ? tuition : 0, editing), message.isEmpty());
        QCOMPARE(fixture.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }
};

// The class is declared in a .cpp file, so the output of moc has to be included below it for
// Q_OBJECT to link.
TAVRIN_REGISTER_TEST(FrmFeeHeadTest)

#include "tst_frmfeehead.moc"
