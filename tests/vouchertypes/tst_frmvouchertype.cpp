/*
 * Drives frmVoucherType through its widgets and click handlers and checks what the user sees
 * against what the company database holds. A test builds a ShellFixture, logs a user in, opens the
 * window with LoadWindow(id, editing), where id 0 with false means a new type, then types, ticks
 * or clicks. Results are read from three places: the widgets, the message texts the fixture
 * collected, and rows of tblVchType or tbluserlog. An answer to a question has to be queued on
 * fixture.messages before the action that asks it. Rows a test needs are inserted by SQL before
 * LoadWindow, because the window takes its contents from the tables.
 */
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"
#include "VoucherOptionKeys.h"

#include "vouchertypes/VoucherTypePages.h"
#include "vouchertypes/frmCostCentre.h"
#include "vouchertypes/frmFormulaMaker.h"
#include "vouchertypes/frmVoucherType.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "shell/GlobalSettings.h"
#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace tavrin;
using namespace tavrin::vouchertypes;
using tavrin::test::AccountsKeys;
using tavrin::test::FeeReceiptKeys;
using tavrin::test::GeneralKeys;

namespace {

// Replaces the text of a box by real key events, so the box's own key handling runs as it would
// for a user; clearing first keeps the old text from ending up in front of the new.
void type(QLineEdit *box, const QString &text)
{
    box->clear();
    QTest::keyClicks(box, text);
}

// Selects a kind by the id stored as item data, not by its caption. QVERIFY2 returns from this
// helper only, so after a missing kind the calling test runs on, already marked as failed.
// Choosing the kind that is already current emits no change signal.
void chooseKind(frmVoucherType &window, qint64 kind)
{
    const int index = window.cboVoucherType->findData(kind);
    QVERIFY2(index >= 0, qPrintable(QString::number(kind)));
    window.cboVoucherType->setCurrentIndex(index);
}

// Gives the tab indexes that are visible, in ascending order. A hidden tab keeps its index, so a
// result may have gaps, such as {0, 4}, and the numbers can be compared with currentIndex().
QList<int> shownPages(const frmVoucherType &window)
{
    QList<int> pages;
    for (int page = 0; page < window.tabVoucherType->count(); ++page) {
        if (window.tabVoucherType->isTabVisible(page))
            pages.append(page);
    }
    return pages;
}

// Returns the option keys in list order whether they are ticked or not; the ticked ones alone come
// from the window's checkedSettingKeys().
QStringList settingKeys(const frmVoucherType &window)
{
    QStringList keys;
    for (int row = 0; row < window.lstSettings->count(); ++row)
        keys.append(window.lstSettings->item(row)->data(Qt::UserRole).toString());
    return keys;
}

// Ticks the option whose stored key equals the given one, letter case included. The state is set
// on the item itself, so the list needs neither focus nor a visible page.
void tick(frmVoucherType &window, const QString &key)
{
    for (int row = 0; row < window.lstSettings->count(); ++row) {
        if (window.lstSettings->item(row)->data(Qt::UserRole).toString() == key) {
            window.lstSettings->item(row)->setCheckState(Qt::Checked);
            // Leaving here keeps a found key from running into the QFAIL below, which is reached
            // only when the current kind does not offer the key.
            return;
        }
    }
    QFAIL(qPrintable(key));
}

// Every row of the table as text, hot keys included, to show that nothing moved.
QStringList voucherTypeRows(db::Connection &company)
{
    // The fixed order makes two snapshots comparable as plain lists; without it the same rows
    // could come back in another order and look changed. Columns outside this SELECT are not
    // compared.
    const db::Recordset rows = company.query(QStringLiteral(
        "SELECT VchTypeID, VchType, ParentID, ShortKey, GeneralSettings FROM tblVchType ORDER BY VchTypeID"));
    QStringList texts;
    for (int row = 0; row < rows.recordCount(); ++row) {
        QStringList fields;
        for (const QString &field : rows.fieldNames())
            fields.append(rows.value(row, field).toString());
        // One string per row, so a mismatch shows the whole row. With the fields in SELECT order,
        // type 60 named Cash Receipt of kind 7 with Ctrl+3 and no settings reads "60|Cash
        // Receipt|7|Ctrl+3|".
        texts.append(fields.join(u'|'));
    }
    return texts;
}

// Inserts an active voucher type straight into the table, past the window and its checks. The
// caller picks the id, which must still be free, and gets it back so that it can be stored in the
// same statement. Columns not named here take the table's defaults.
qint64 addVoucherType(db::Connection &company, qint64 id, const QString &name, qint64 kind,
                      const QString &shortKey = QStringLiteral("<None>"), const QString &settings = {})
{
    company.execute(QStringLiteral("INSERT INTO tblVchType (VchTypeID, VchType, ParentID, ShortKey, GeneralSettings, "
                                   "ActiveStatus) VALUES (?, ?, ?, ?, ?, 1)"),
                    {id, name, kind, shortKey, settings});
    return id;
}

// The first node below the root that has children of its own.
QTreeWidgetItem *groupWithChildren(QTreeWidget *tree)
{
    // An empty tree has no top-level item, so root may be null; the loop condition tests it and
    // the result is then nullptr. Only direct children of the root are tried, not deeper groups.
    QTreeWidgetItem *root = tree->topLevelItem(0);
    for (int index = 0; root && index < root->childCount(); ++index) {
        if (root->child(index)->childCount() > 0)
            return root->child(index);
    }
    return nullptr;
}

// Searches the tree breadth first for the node of an account group, taking nodes from the front of
// the list and adding their children at the back. The tree must have a root item. Returns nullptr
// when no node carries the id.
QTreeWidgetItem *groupNode(QTreeWidget *tree, qint64 groupId)
{
    QList<QTreeWidgetItem *> pending{tree->topLevelItem(0)};
    while (!pending.isEmpty()) {
        QTreeWidgetItem *node = pending.takeFirst();
        // The group id is the second comma-separated part of the node's data: "a,20,b" would give
        // 20. The root has no parent and is passed over, so its data is never matched.
        if (node->parent() && node->data(0, Qt::UserRole).toString().section(u',', 1, 1).toLongLong() == groupId)
            return node;
        for (int child = 0; child < node->childCount(); ++child)
            pending.append(node->child(child));
    }
    return nullptr;
}

const QString Duplicate = QStringLiteral("This Name already exists, enter a new one.");

} // namespace

// QtTest runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. The class has no fields: fixture, login
// and window are made inside each test, and a window held as a local is destroyed before the
// fixture declared above it.
class FrmVoucherTypeTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Per kind of the parent list: the pages on show and the options offered, in order.
    void pagesAndOptionsFollowTheKind_data()
    {
        // The column names and types must agree with the QFETCH lines of the test, since QtTest
        // looks the values up by name and checks the type.
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QStringList>("keys");
        const QList<int> generalOnly{0};
        const QList<int> generalAndWidths{0, 6};
        for (qint64 kind : {7, 8, 9, 10})
            QTest::addRow("accounts %lld", kind) << kind << QList<int>{0, 1} << AccountsKeys;
        // The cast is needed because the column is declared as qint64 and a plain int literal
        // would be of another type.
        QTest::addRow("fee receipt") << qint64(24) << QList<int>{0, 4} << FeeReceiptKeys;
        // The click shows the later pages for these kinds; the catalogue keeps only the widths.
        for (qint64 kind : {23, 26, 27, 30, 31, 38, 40})
            QTest::addRow("general with widths %lld", kind) << kind << generalAndWidths << GeneralKeys;
        for (qint64 kind : {25, 29, 32, 33, 34, 35, 36, 37, 39, 50, 51})
            QTest::addRow("general %lld", kind) << kind << generalOnly << GeneralKeys;
    }
    void pagesAndOptionsFollowTheKind()
    {
        QFETCH(qint64, kind);
        QFETCH(QList<int>, pages);
        QFETCH(QStringList, keys);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        frmVoucherType window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        // From a kind of another branch, so that the change itself has to bring the layout.
        chooseKind(window, kind == 24 ? 7 : 24);
        // This tick, made under the first kind, gives the later check something to clear; without
        // it an empty list of ticked keys would prove nothing.
        tick(window, QStringLiteral("BLNSHOWPREVIEW"));
        chooseKind(window, kind);

        // Both comparisons are exact, so an additional page or option fails as surely as a missing
        // one, and the options must also stand in the expected order.
        QCOMPARE(shownPages(window), pages);
        QCOMPARE(settingKeys(window), keys);
        // A change of kind leaves every option unticked, a key the new kind also offers too.
        QCOMPARE(window.checkedSettingKeys(), QStringList{});
        QVERIFY(window.windowTitle().startsWith(QStringLiteral("Voucher Type / Options (")));
    }

    void newVoucherTypeSavedWithItsOptionsAndTheHotKeyItTook()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // Type 60 holds Ctrl+3 beforehand, so the new type has to take the hot key from another
        // one instead of picking a free one.
        addVoucherType(company, 60, QStringLiteral("Cash Receipt"), 7, QStringLiteral("Ctrl+3"));
        // The lambda captures the counter by reference, so the counter is declared before the
        // handler and outlives it.
        int explorerBuilds = 0;
        auto explorer = test::installAction(QString::fromLatin1(shell::ActionInitExplorer),
                                            [&explorerBuilds] { ++explorerBuilds; });

        frmVoucherType window;
        QComboBox caller;
        QVERIFY(window.LoadWindow(0, false));
        // Names the box that is waiting for the new type. After the save it has to hold an entry
        // for that type, checked at the end of the test.
        window.setHandBack(&caller);
        window.show();
        type(window.txtVchType, QStringLiteral("Bank Receipt"));
        chooseKind(window, 7);
        tick(window, QStringLiteral("BLNSHOWPREVIEW"));
        tick(window, QStringLiteral("BLNDuplicateGridEntry"));
        window.cboShortKey->setCurrentIndex(window.cboShortKey->findText(QStringLiteral("Ctrl+3")));
        // The save is started by F5 in the name box rather than by calling cmdSave_Click, so the
        // key handling is covered as well.
        QTest::keyClick(window.txtVchType, Qt::Key_F5);

        const db::Recordset saved = company.query(
            QStringLiteral("SELECT VchTypeID, ParentID, GeneralSettings, ShortKey, DiscountMode, Consolidated "
                           "FROM tblVchType WHERE VchType = ?"),
            {QStringLiteral("Bank Receipt")});
        // Checked before any value is read, since the lines below take row 0 for granted; a second
        // row would mean that the save ran twice.
        QCOMPARE(saved.recordCount(), 1);
        QCOMPARE(saved.value(0, QStringLiteral("ParentID")).toLongLong(), 7);
        // Ticked keys are stored with a semicolon after every one, the last included.
        QCOMPARE(saved.value(0, QStringLiteral("GeneralSettings")).toString(),
                 QStringLiteral("BLNSHOWPREVIEW;BLNDuplicateGridEntry;"));
        QCOMPARE(saved.value(0, QStringLiteral("ShortKey")).toString(), QStringLiteral("Ctrl+3"));
        // What a new voucher type starts with on the pages its kind does not show.
        QCOMPARE(saved.value(0, QStringLiteral("DiscountMode")).toInt(), 2);
        QCOMPARE(saved.value(0, QStringLiteral("Consolidated")).toInt(), 1);
        // A hot key belongs to one voucher type at a time: saving it on the new type sets the
        // former holder back to "<None>".
        QCOMPARE(company.scalar(QStringLiteral("SELECT ShortKey FROM tblVchType WHERE VchTypeID = 60")).toString(),
                 QStringLiteral("<None>"));
        // One save asks for exactly one rebuild of the explorer, even though two rows of the table
        // changed.
        QCOMPARE(explorerBuilds, 1);
        // The pattern leaves out the first letter, so it matches whether the V is a capital or
        // not. It expects "vouchertype" as one word, unlike the text logged for an edit, which has
        // a space.
        const db::Recordset audit = company.query(
            QStringLiteral("SELECT TypeofAction, Action FROM tbluserlog WHERE Action LIKE '%ouchertype%'"));
        QCOMPARE(audit.recordCount(), 1);
        QCOMPARE(audit.value(0, QStringLiteral("TypeofAction")).toString(), QStringLiteral("New"));
        // The log names the kind by its text: kind 7 appears as Receipt.
        QCOMPARE(audit.value(0, QStringLiteral("Action")).toString(),
                 QStringLiteral("New Vouchertype: Bank Receipt Created under Receipt"));
        // The box that asked takes the new type, chosen.
        QCOMPARE(caller.currentText(), QStringLiteral("Bank Receipt"));
        // The entry must carry the id the database gave the type, not just its name, because the
        // box's data is what identifies the choice.
        QCOMPARE(caller.currentData().toLongLong(), saved.value(0, QStringLiteral("VchTypeID")).toLongLong());
        // Ready for the next one.
        QVERIFY(window.IsNewEntry());
        // After saving a new type the window stays in new-entry mode with an empty name; saving an
        // edit closes it instead, as editShowsTheStoredTypeAndSavesItBack checks.
        QCOMPARE(window.txtVchType->text(), QString());
        QVERIFY(fixture.messages.texts().isEmpty());
    }

    // A name another voucher type has: the save writes nothing, the hot key it would have
    // taken stays where it was, and the window keeps what was typed.
    void duplicateNameChangesNothing_data()
    {
        // The same refusal is tried on both paths: a new type opened with LoadWindow(0, false) and
        // the stored type 61 opened with LoadWindow(61, true).
        QTest::addColumn<bool>("editing");
        QTest::newRow("new") << false;
        QTest::newRow("edit") << true;
    }
    void duplicateNameChangesNothing()
    {
        QFETCH(bool, editing);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        addVoucherType(company, 60, QStringLiteral("Cash Receipt"), 7, QStringLiteral("Ctrl+3"));
        // This type is of kind 24 while the one that owns the name is of kind 7, so the name has
        // to be unique over all kinds and not just within one.
        const qint64 mine = addVoucherType(company, 61, QStringLiteral("Hall Fees"), 24, QStringLiteral("<None>"),
                                           QStringLiteral("BLNSHOWPREVIEW;"));
        // Taken after both inserts and before the window opens, so any difference later on comes
        // from the window.
        const QStringList before = voucherTypeRows(company);
        int explorerBuilds = 0;
        auto explorer = test::installAction(QString::fromLatin1(shell::ActionInitExplorer),
                                            [&explorerBuilds] { ++explorerBuilds; });

        frmVoucherType window;
        QVERIFY(window.LoadWindow(editing ? mine : 0, editing));
        window.show();
        // In the edit case loading has already set kind 24 from the row; a new type needs it
        // chosen.
        if (!editing)
            chooseKind(window, 24);
        type(window.txtVchType, QStringLiteral("Cash Receipt"));
        // Asks for the hot key of type 60 as well. A save that released the key before checking
        // the name would leave "<None>" in that row, and the snapshot would differ.
        window.cboShortKey->setCurrentIndex(window.cboShortKey->findText(QStringLiteral("Ctrl+3")));
        // Called directly instead of by a click, so that the return value can be read: false means
        // that nothing was saved.
        QVERIFY(!window.cmdSave_Click());

        QCOMPARE(fixture.messages.texts(), QStringList{Duplicate});
        QCOMPARE(voucherTypeRows(company), before);
        // A refused save must not rebuild the explorer either.
        QCOMPARE(explorerBuilds, 0);
        QVERIFY(window.isVisible());
        QCOMPARE(window.txtVchType->text(), QStringLiteral("Cash Receipt"));
        QCOMPARE(window.cboShortKey->currentText(), QStringLiteral("Ctrl+3"));
        // Asks the window for its focus widget, not the application, so the check holds without
        // the window being active. The focus goes to the box that has to be corrected.
        QCOMPARE(window.focusWidget(), window.txtVchType);
    }

    void editShowsTheStoredTypeAndSavesItBack()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const qint64 id = addVoucherType(company, 60, QStringLiteral("Hall Fees"), 24, QStringLiteral("Ctrl+B"),
                                         QStringLiteral("BLNSUBWINDOW;BLNDisableDateEditing;"));
        company.execute(
            QStringLiteral("UPDATE tblVchType SET ColwidthStr = '2100;900;', Prefix = 'HF' WHERE VchTypeID = ?"), {id});

        frmVoucherType window;
        QVERIFY(window.LoadWindow(id, true));
        window.show();
        QCOMPARE(window.cboVoucherType->currentData().toLongLong(), 24);
        // The stored text splits at the semicolons into ticks:
        // "BLNSUBWINDOW;BLNDisableDateEditing;" gives two keys and no empty third one.
        QCOMPARE(window.checkedSettingKeys(),
                 (QStringList{QStringLiteral("BLNSUBWINDOW"), QStringLiteral("BLNDisableDateEditing")}));
        QCOMPARE(window.cboShortKey->currentText(), QStringLiteral("Ctrl+B"));
        QCOMPARE(window.txtPrefix->text(), QStringLiteral("HF"));
        // The stored widths over the fee receipt's default rows.
        QCOMPARE(window.msgColwidth->textMatrix(1, 1), QStringLiteral("2100"));
        QCOMPARE(window.msgColwidth->textMatrix(2, 1), QStringLiteral("900"));
        // The stored text has two widths, so they replace rows 1 and 2 while row 3 keeps its
        // default of 2000. The save below then writes the defaults out too, which turns
        // "2100;900;" into "2100;900;2000;" and more.
        QCOMPARE(window.msgColwidth->textMatrix(3, 1), QStringLiteral("2000"));
        QVERIFY(window.cboVoucherType->isEnabled());

        type(window.txtVchType, QStringLiteral("Hostel Fees"));
        QVERIFY(window.cmdSave_Click());
        const db::Recordset saved = company.query(
            QStringLiteral("SELECT VchType, GeneralSettings, ColwidthStr FROM tblVchType WHERE VchTypeID = ?"), {id});
        QCOMPARE(saved.value(0, QStringLiteral("VchType")).toString(), QStringLiteral("Hostel Fees"));
        QCOMPARE(saved.value(0, QStringLiteral("GeneralSettings")).toString(),
                 QStringLiteral("BLNSUBWINDOW;BLNDisableDateEditing;"));
        // Only the beginning is compared, as the widths of any further default rows follow it.
        QVERIFY(saved.value(0, QStringLiteral("ColwidthStr")).toString().startsWith(QStringLiteral("2100;900;2000;")));
        // The text logged for an edit begins with "Voucher type" in two words, so this pattern
        // does not match the "New Vouchertype" text of a creation.
        const db::Recordset audit = company.query(QStringLiteral(
            "SELECT TypeofAction, Action, OldData, NewData FROM tbluserlog WHERE Action LIKE 'Voucher type%'"));
        QCOMPARE(audit.recordCount(), 1);
        QCOMPARE(audit.value(0, QStringLiteral("TypeofAction")).toString(), QStringLiteral("Update"));
        QCOMPARE(audit.value(0, QStringLiteral("Action")).toString(),
                 QStringLiteral("Voucher type Hostel Fees Edited"));
        // The old name has to be the one that was loaded, although the box already holds the new
        // one when the save runs. The leading space is part of the stored text.
        QCOMPARE(audit.value(0, QStringLiteral("OldData")).toString(),
                 QStringLiteral(" Voucher type: Hall Fees Under: Fees Receipt"));
        QCOMPARE(audit.value(0, QStringLiteral("NewData")).toString(),
                 QStringLiteral(" Voucher type: Hostel Fees Under: Fees Receipt"));
        // A saved edit closes the window.
        QVERIFY(!window.isVisible());
        QVERIFY(fixture.messages.texts().isEmpty());
    }

    // A voucher type with entries keeps its kind; a base voucher type keeps its name and kind.
    void kindLockedOnceInUseOrForABaseType_data()
    {
        // The first two columns set up the case, the last two are what the window must show:
        // whether the kind and the name can still be changed.
        QTest::addColumn<bool>("base");
        QTest::addColumn<bool>("withEntry");
        QTest::addColumn<bool>("kindFree");
        QTest::addColumn<bool>("nameFree");
        QTest::newRow("unused") << false << false << true << true;
        QTest::newRow("with a receipt") << false << true << false << true;
        QTest::newRow("base type") << true << false << false << false;
    }
    void kindLockedOnceInUseOrForABaseType()
    {
        QFETCH(bool, base);
        QFETCH(bool, withEntry);
        QFETCH(bool, kindFree);
        QFETCH(bool, nameFree);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // The base case opens row 24 itself, which the test company already has; the others use a
        // type of their own that has 24 as its kind.
        const qint64 id = base ? 24 : addVoucherType(company, 60, QStringLiteral("Hall Fees"), 24);
        // A single row in tblFeesReceipt that names the type is enough to count as in use.
        if (withEntry)
            company.execute(QStringLiteral("INSERT INTO tblFeesReceipt (VchID, VchNO, VchTypeID) VALUES (1, 1, ?)"),
                            {id});

        frmVoucherType window;
        QVERIFY(window.LoadWindow(id, true));
        QCOMPARE(window.cboVoucherType->isEnabled(), kindFree);
        QCOMPARE(window.txtVchType->isEnabled(), nameFree);
        // The window is not shown in this test, so isVisible() would be false for every button;
        // isVisibleTo() tells whether it would appear along with the window. A base type is what
        // others inherit from, so it has no such button itself.
        QCOMPARE(window.cmdInherit->isVisibleTo(&window), !base);
    }

    void restoringWidthsAsksTheRightToEdit()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        const qint64 id = addVoucherType(company, 60, QStringLiteral("Hall Fees"), 24);
        company.execute(QStringLiteral("UPDATE tblVchType SET ColwidthStr = '2100;' WHERE VchTypeID = ?"), {id});
        // These rights are enough for LoadWindow to open the type for editing but not for
        // restoring the widths, so the two are checked separately.
        test::logInAsClerk(QStringLiteral("><VoucherType|E"));

        frmVoucherType window;
        QVERIFY(window.LoadWindow(id, true));
        QVERIFY(!window.CMDreSTOREcOLUMNwIDTH_Click());
        // The refusal is the only message: the right is checked before the question whether to
        // restore, which is why no answer is queued.
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("User Permission denied for Updation.")});
        QCOMPARE(
            company.scalar(QStringLiteral("SELECT ColwidthStr FROM tblVchType WHERE VchTypeID = ?"), {id}).toString(),
            QStringLiteral("2100;"));
    }

    void restoringWidthsEmptiesThemAndShowsTheTypeAgain()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const qint64 id = addVoucherType(company, 60, QStringLiteral("Hall Fees"), 24);
        company.execute(QStringLiteral("UPDATE tblVchType SET ColwidthStr = '2100;' WHERE VchTypeID = ?"), {id});

        frmVoucherType window;
        QVERIFY(window.LoadWindow(id, true));
        // Text that exists only in the box. It has to be gone afterwards, which shows that the
        // type was loaded again from its row and not merely that the grid was redrawn.
        type(window.txtVchType, QStringLiteral("typed, not saved"));
        // Queued before the call, because the question is asked and answered while the call runs.
        fixture.messages.answer(ui::MsgResult::Yes);
        QVERIFY(window.CMDreSTOREcOLUMNwIDTH_Click());
        QCOMPARE(fixture.messages.texts(),
                 QStringList{QStringLiteral("Do you want to restore column width of grid Columns")});
        // NULL and an empty text both read as an empty string here, so either counts as emptied.
        QCOMPARE(
            company.scalar(QStringLiteral("SELECT ColwidthStr FROM tblVchType WHERE VchTypeID = ?"), {id}).toString(),
            QString());
        QCOMPARE(window.txtVchType->text(), QStringLiteral("Hall Fees"));
        // With no stored width left, row 1 falls back from 2100 to the default 2000 of the kind.
        QCOMPARE(window.msgColwidth->textMatrix(1, 1), QStringLiteral("2000"));
    }

    // From the keyboard alone: the settings list's Enter leads to the page that follows it for
    // the kind, F11 and Shift+F11 go round the pages on show, Enter on the strip enters a page.
    void keyboardWalksThePagesOfTheKind()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        frmVoucherType window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        // QApplication::focusWidget() gives a widget only while one of the application's windows
        // is active, so the focus checks below depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        chooseKind(window, 7);
        window.lstSettings->setFocus();
        QTest::keyClick(window.lstSettings, Qt::Key_Return);
        // Kind 7 shows pages 0 and 1, so Enter in the settings list goes to page 1 and puts the
        // focus into the debit tree, its first stop.
        QCOMPARE(window.tabVoucherType->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), window.treDebitGroupID);
        QTest::keyClick(window.treDebitGroupID, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window.treCreditGroupID);
        // Page 1 is the last one on show for this kind, so F11 wraps round to page 0.
        QTest::keyClick(window.treCreditGroupID, Qt::Key_F11);
        QCOMPARE(window.tabVoucherType->currentIndex(), 0);
        QTest::keyClick(window.tabVoucherType->tabBar(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window.txtVchType);

        chooseKind(window, 24);
        window.lstSettings->setFocus();
        QTest::keyClick(window.lstSettings, Qt::Key_Return);
        // Kind 24 shows pages 0 and 4, so the same key now skips the hidden pages 1 to 3.
        QCOMPARE(window.tabVoucherType->currentIndex(), 4);
        QTest::keyClick(window.tabVoucherType->tabBar(), Qt::Key_F11, Qt::ShiftModifier);
        QCOMPARE(window.tabVoucherType->currentIndex(), 0);
        // Backwards from the first page wraps to the last one on show: 4 to 0 with the first
        // press, 0 to 4 with this one.
        QTest::keyClick(window.tabVoucherType->tabBar(), Qt::Key_F11, Qt::ShiftModifier);
        QCOMPARE(window.tabVoucherType->currentIndex(), 4);
    }

    // Ticking a group ticks everything below it; unticking one below takes the tick from its
    // parent; a group the type's postings use stays ticked, and the user is told why.
    void accountGroupTicksKeepTheTreeInLine()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const qint64 id = addVoucherType(company, 60, QStringLiteral("Cash Receipt"), 7);

        // Made only to read group ids before the posting is inserted. It is never loaded, which
        // works because the constructor already fills the tree.
        frmVoucherType probe;
        QTreeWidgetItem *probeParent = groupWithChildren(probe.treDebitGroupID);
        QVERIFY(probeParent);
        const qint64 parentId = probeParent->data(0, Qt::UserRole).toString().section(u',', 1, 1).toLongLong();
        const qint64 childId = probeParent->child(0)->data(0, Qt::UserRole).toString().section(u',', 1, 1).toLongLong();
        // The group in use must not be the parent that is ticked and unticked below, since a group
        // in use would refuse to lose its tick. If the parent is 24 the test uses 20, otherwise
        // 24.
        const qint64 usedId = parentId == 24 ? 20 : 24;
        company.execute(
            QStringLiteral(
                "INSERT INTO tblLedger (LID, LAliasName, LName, AccountGroupID) VALUES (900, 'Used', 'Used', ?)"),
            {usedId});
        // The posting has ledger 900 on both sides, which puts the ledger's group in use for the
        // debit tree and the credit tree alike.
        company.execute(QStringLiteral("INSERT INTO tblVoucher (MainID, AmountD, AmountC, DrLID, CrLID, VchTypeID) "
                                       "VALUES (1, 100, 0, 900, 900, ?)"),
                        {id});

        frmVoucherType window;
        QVERIFY(window.LoadWindow(id, true));
        window.show();
        // Looked up again by id, as each window has its own tree items and those of the probe
        // belong to another tree.
        QTreeWidgetItem *used = groupNode(window.treDebitGroupID, usedId);
        QVERIFY(used);
        // Loading the type ticks a group in use and shows it in red, though no group list was
        // stored for this type.
        QCOMPARE(used->checkState(0), Qt::Checked);
        QCOMPARE(used->foreground(0).color(), QColor(Qt::red));
        // Changing the state from code emits the tree's change signal just as a click does, so the
        // window gets to object and put the tick back.
        used->setCheckState(0, Qt::Unchecked);
        QCOMPARE(
            fixture.messages.texts(),
            QStringList{QStringLiteral("This group is currently in use, this change won't be affected when saved.")});
        QCOMPARE(used->checkState(0), Qt::Checked);

        QTreeWidgetItem *parent = groupNode(window.treDebitGroupID, parentId);
        parent->setCheckState(0, Qt::Checked);
        for (int child = 0; child < parent->childCount(); ++child)
            QCOMPARE(parent->child(child)->checkState(0), Qt::Checked);
        // Only the first child loses its tick, yet the parent must lose its own as well: a ticked
        // parent stands for everything below it.
        groupNode(window.treDebitGroupID, childId)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(parent->checkState(0), Qt::Unchecked);

        QVERIFY(window.cmdSave_Click());
        const QString debit =
            company.scalar(QStringLiteral("SELECT DebitGroupIDs FROM tblVchType WHERE VchTypeID = ?"), {id}).toString();
        // The ids are stored with a comma on either side, and searching with both commas keeps a
        // short id from matching inside a longer one: ",2," is not found in ",24,".
        QVERIFY2(debit.contains(QStringLiteral(",%1,").arg(usedId)), qPrintable(debit));
        QVERIFY2(!debit.contains(QStringLiteral(",%1,").arg(childId)), qPrintable(debit));
        QVERIFY2(!debit.contains(QStringLiteral(",%1,").arg(parentId)), qPrintable(debit));
        // The posting's debit line names the credited ledger too: its group is in use on that side.
        const QString credit =
            company.scalar(QStringLiteral("SELECT CreditGroupIDs FROM tblVchType WHERE VchTypeID = ?"), {id})
                .toString();
        QVERIFY2(credit.contains(QStringLiteral(",%1,").arg(usedId)), qPrintable(credit));
    }

    // Inherit brings the base type's options while the new type stays new and nameless.
    void inheritCopiesTheOptionsOfTheKindsBaseType()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // Gives the base type recognisable values, so that each check below can tell a copied
        // value from the default of a new type.
        company.execute(QStringLiteral("UPDATE tblVchType SET GeneralSettings = 'BLNSUBWINDOW;', Prefix = 'FR', "
                                       "ColwidthStr = '1234;' WHERE VchTypeID = 24"));

        frmVoucherType window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        chooseKind(window, 24);
        QTest::mouseClick(window.cmdInherit, Qt::LeftButton);

        QCOMPARE(window.checkedSettingKeys(), QStringList{QStringLiteral("BLNSUBWINDOW")});
        QCOMPARE(window.txtPrefix->text(), QStringLiteral("FR"));
        QCOMPARE(window.msgColwidth->textMatrix(1, 1), QStringLiteral("1234"));
        QCOMPARE(window.txtVchType->text(), QString());
        // Opening type 24 for editing would lock its name and kind. Inheriting takes over the
        // options without those locks, and the window must still count as a new entry, or the save
        // would overwrite the base type.
        QVERIFY(window.txtVchType->isEnabled());
        QVERIFY(window.cboVoucherType->isEnabled());
        QVERIFY(window.IsNewEntry());
        QVERIFY(!window.EditMode());
    }

    // While the formula maker is open, neither the save nor Close goes through.
    void openFormulaMakerHoldsSaveAndClose()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // The table is compared again at the end, since a refused save must leave no row behind.
        const QStringList before = voucherTypeRows(company);
        frmVoucherType window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        type(window.txtVchType, QStringLiteral("Hall Fees"));
        // Opens the maker from the first formula button; from here on it counts as unfinished
        // input.
        window.pageCustomFields->cmdFormula.at(0)->click();
        QVERIFY(window.fraFormula->isOpen());

        QVERIFY(!window.cmdSave_Click());
        QTest::mouseClick(window.cmdClose, Qt::LeftButton);
        // The same message comes twice, once from the save and once from Close. The space at the
        // end belongs to the text.
        QCOMPARE(fixture.messages.texts(),
                 (QStringList{QStringLiteral("Please enter Formula "), QStringLiteral("Please enter Formula ")}));
        QVERIFY(window.isVisible());
        QCOMPARE(voucherTypeRows(company), before);
    }

    // A click on a master formula label opens the maker on that slot as well.
    void masterFormulaLabelOpensTheMaker()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        frmVoucherType window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        QTest::mouseClick(window.pageCustomFields->lblFormulaMaster2, Qt::LeftButton);
        QVERIFY(window.fraFormula->isOpen());
        // The slot has to follow the label that was clicked: lblFormulaMaster2 gives 2.
        QCOMPARE(window.fraFormula->slot(), 2);
    }

    void previewOfAnUnsavedTypeAsksToSave()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const QStringList before = voucherTypeRows(company);
        frmVoucherType window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        chooseKind(window, 24);
        type(window.txtVchType, QStringLiteral("Hall Fees"));
        // With No the preview must not save on its own, so the table stays as it was.
        fixture.messages.answer(ui::MsgResult::No);
        QTest::mouseClick(window.cmdPreview, Qt::LeftButton);
        QCOMPARE(fixture.messages.texts(),
                 QStringList{QStringLiteral("The vouchertype is not saved. Do you want to save vouchertype Now")});
        QCOMPARE(voucherTypeRows(company), before);

        // The same click again, this time answered with Yes; the name and kind typed before the
        // refusal are still in the window and are what gets saved.
        fixture.messages.answer(ui::MsgResult::Yes);
        QTest::mouseClick(window.cmdPreview, Qt::LeftButton);
        fixture.messages.texts();
        QCOMPARE(
            company.scalar(QStringLiteral("SELECT ParentID FROM tblVchType WHERE VchType = 'Hall Fees'")).toLongLong(),
            24);
    }

    // The stored widths into the grid and back: rows added when the text has more, a piece
    // after the last ";" left out, a width that is no number read as 0.
    void columnWidthsWrittenAndRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typedOver");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("two widths") << QStringLiteral("2000;1500;") << QString() << QStringLiteral("2000;1500;");
        // The last width, 1500, has no semicolon after it and is dropped, so only 2000 comes back.
        QTest::newRow("no final semicolon") << QStringLiteral("2000;1500") << QString() << QStringLiteral("2000;");
        QTest::newRow("letters read as 0")
            << QStringLiteral("2000;1500;") << QStringLiteral("abc") << QStringLiteral("2000;0;");
    }
    void columnWidthsWrittenAndRead()
    {
        QFETCH(QString, text);
        QFETCH(QString, typedOver);
        QFETCH(QString, readBack);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        frmVoucherType window;
        QVERIFY(window.LoadWindow(0, false));
        chooseKind(window, 23); // no rows of its own
        // Leaves only row 0, which holds no width, so the two widths of the text can appear only
        // if the call adds rows 1 and 2.
        window.msgColwidth->setRows(1);
        // With a text the method fills the grid and returns an empty string; with an empty text it
        // reads the grid and returns the widths. The two calls in this test cover both directions.
        QCOMPARE(window.getSetColumnWidths(text), QString());
        // Row 2 holds the second width, so "abc" replaces 1500 and "2000;1500;" is read back as
        // "2000;0;".
        if (!typedOver.isEmpty())
            window.msgColwidth->setTextMatrix(2, 1, typedOver);
        QCOMPARE(window.getSetColumnWidths(QString()), readBack);
    }

    // Typing in the grid: digits only, Backspace takes one off, Enter in the last column of the
    // last row adds a row and goes to its first column.
    void columnWidthGridTakesDigitsOnly()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        frmVoucherType window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        chooseKind(window, 24);
        ui::FlexGrid *grid = window.msgColwidth;
        // Counts row 0 too, so the last row has the index rows - 1.
        const int rows = grid->rows();
        grid->setRow(rows - 1);
        grid->setCol(1);
        grid->setTextMatrix(rows - 1, 1, QStringLiteral("20"));
        // The 5 is added at the end of 20 and the x is dropped, which leaves 205 and not an
        // emptied or refused cell.
        QTest::keyClicks(grid, QStringLiteral("5x"));
        QCOMPARE(grid->textMatrix(rows - 1, 1), QStringLiteral("205"));
        QTest::keyClick(grid, Qt::Key_Backspace);
        QCOMPARE(grid->textMatrix(rows - 1, 1), QStringLiteral("20"));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->rows(), rows + 1);
        // Rows count from 0, so the row just added has the old count as its index: with 5 rows the
        // last was 4 and the new one is 5.
        QCOMPARE(grid->row(), rows);
        QCOMPARE(grid->col(), 0);
    }

    void jobCardBoxTakesItsDefaultListOnYes()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        frmVoucherType window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        // A text of its own shows the difference between the answers: No keeps it, Yes replaces it
        // by the default list.
        window.txtFuelStatus->setText(QStringLiteral("Full"));
        fixture.messages.answer(ui::MsgResult::No);
        QTest::mouseDClick(window.txtFuelStatus, Qt::LeftButton);
        QCOMPARE(window.txtFuelStatus->text(), QStringLiteral("Full"));
        fixture.messages.answer(ui::MsgResult::Yes);
        QTest::mouseDClick(window.txtFuelStatus, Qt::LeftButton);
        // Only the start of the default list is compared; the entries after it are left open.
        QVERIFY(window.txtFuelStatus->text().startsWith(QStringLiteral("Empty,Reserve,Between 10-20 %")));
        QCOMPARE(fixture.messages.texts().size(), 2);
    }

    void f2ListsVoucherTypesAndEscCloses()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        QStringList listed;
        // Takes the place of the handler that opens the edit list, so the test records the request
        // and no second window appears. The third argument is ignored.
        const auto restore = test::installEditWindowHandler(
            [&listed](const QString &kind, qint64 vchTypeId, const QString &) {
                listed << QStringLiteral("%1|%2").arg(kind).arg(vchTypeId);
            });
        frmVoucherType window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        // The key goes to the description box, not to the name or a list, which shows that F2
        // works from an ordinary input box; Escape below is sent the same way.
        QTest::keyClick(window.txtDescription, Qt::Key_F2);
        QCOMPARE(listed, QStringList{QStringLiteral("VoucherType|0")});
        QTest::keyClick(window.txtDescription, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    // F3 in the cost-centre list makes a cost centre that comes back into the list, chosen.
    void f3InTheCostCentreListMakesOneForIt()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        // Set before the window is built and loaded, because the cost-centre list is on show only
        // with this setting on.
        shell::globalSettings().CostCentreEnabled = true;
        // Makes the cost-centre window known to the shell, so that F3 has something to open by its
        // name.
        registerCostCentreWindow();
        shell::frmMDIMain main;
        main.resize(1000, 700);
        main.show();
        auto *window = new frmVoucherType;
        QVERIFY(window->LoadWindow(0, false));
        main.AddChild(window);
        QVERIFY(window->lstPrimaryCostCentre->isVisibleTo(window));

        window->lstPrimaryCostCentre->setFocus();
        QTest::keyClick(window->lstPrimaryCostCentre, Qt::Key_F3);
        // The window is fetched by the name it is shared under. The cast gives null if there is
        // none or it is of another class, hence the check before it is used.
        auto *costCentre = qobject_cast<frmCostCentre *>(
            shell::SharedWindow(main, QString::fromLatin1(shell::WindowCostCentre)));
        QVERIFY(costCentre);
        // The cost-centre window must remember exactly this list, as that is how its save knows
        // where to put the new entry.
        QCOMPARE(costCentre->handBack().list(), window->lstPrimaryCostCentre);
        type(costCentre->txtCCName, QStringLiteral("Hostel"));
        QVERIFY(costCentre->cmdSave_Click());
        const QList<QListWidgetItem *> found = window->lstPrimaryCostCentre->findItems(QStringLiteral("Hostel"),
                                                                                       Qt::MatchExactly);
        // Exactly one: none would mean that the entry was not handed back, two that the list was
        // both refilled and appended to.
        QCOMPARE(found.size(), 1);
        QVERIFY(found.first()->isSelected());
    }

    // The lists a new window starts with: "<MAIN>" alone without cost centres, the sales-man
    // list ending with the last-entered choice, no hot key.
    void listsANewWindowStartsWith()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        // Set explicitly because the setting is global and another test of this class turns it on.
        shell::globalSettings().CostCentreEnabled = false;
        frmVoucherType window;
        QVERIFY(window.LoadWindow(0, false));
        for (QListWidget *list : {window.lstPrimaryCostCentre, window.lstSecondaryCostCentre}) {
            QCOMPARE(list->count(), 1);
            QCOMPARE(list->item(0)->text(), QStringLiteral("<MAIN>"));
            // The entry "<MAIN>" stands for the cost centre with id 1.
            QCOMPARE(list->item(0)->data(Qt::UserRole).toLongLong(), 1);
        }
        QVERIFY(!window.lstPrimaryCostCentre->isVisibleTo(&window));
        QCOMPARE(window.cboSalesMan->itemText(window.cboSalesMan->count() - 1), QStringLiteral("<MEM LAST ENTERED>"));
        // The last-entered choice is no real sales man, so it carries -1, a value that cannot be
        // mistaken for a record's id.
        QCOMPARE(window.cboSalesMan->itemData(window.cboSalesMan->count() - 1).toLongLong(), -1);
        QCOMPARE(window.cboShortKey->currentText(), QStringLiteral("<None>"));
        // With 36 entries the last index is 35, which the next check uses to find the final hot
        // key.
        QCOMPARE(window.cboShortKey->count(), 36);
        QCOMPARE(window.cboShortKey->itemText(35), QStringLiteral("Ctrl+F12"));
        // A new type is offered the sort order after the highest.
        const qint64 highest =
            fixture.company().scalar(QStringLiteral("SELECT MAX(SortOrder) FROM tblVchType")).toLongLong();
        // If the highest stored order were 51, the box would offer 52; with no order stored at all
        // MAX gives NULL, which reads as 0, and the offer would be 1.
        QCOMPARE(window.txtSortOrder->text(), QString::number(highest + 1));
    }

    // "<MEM LAST ENTERED>" as the default print scheme is stored as -1 and chosen again on loading.
    void lastEnteredPrintSchemeKeptAsMinusOne()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const qint64 id = addVoucherType(company, 60, QStringLiteral("Hall Fees"), 24);
        // Starts from 0 so that the -1 found later can only come from the save.
        company.execute(QStringLiteral("UPDATE tblVchType SET DEFPRINTID = 0 WHERE VchTypeID = ?"), {id});
        company.execute(
            QStringLiteral("INSERT INTO tblPrintScheme (SchemeName, BlnDoS, VchTypeID) VALUES ('Receipt A5', 0, ?)"),
            {id});
        {
            // The inner block destroys this window before the value is read back, so the second
            // window further down has nothing but the table to go by.
            frmVoucherType window;
            QVERIFY(window.LoadWindow(id, true));
            QCOMPARE(window.cboPrintScheme->currentText(), QStringLiteral("Receipt A5"));
            const int last = window.cboPrintScheme->findText(QStringLiteral("<MEM LAST ENTERED>"));
            // The type has one print scheme, at index 0, so the last-entered choice follows at
            // index 1.
            QCOMPARE(last, 1);
            window.cboPrintScheme->setCurrentIndex(last);
            QVERIFY(window.cmdSave_Click());
        }
        QCOMPARE(company.scalar(QStringLiteral("SELECT DEFPRINTID FROM tblVchType WHERE VchTypeID = ?"), {id}).toInt(),
                 -1);
        frmVoucherType window;
        QVERIFY(window.LoadWindow(id, true));
        QCOMPARE(window.cboPrintScheme->currentText(), QStringLiteral("<MEM LAST ENTERED>"));
    }

    // The right button over a list gives every entry the current entry's state.
    void rightButtonAppliesTheCurrentStateToAll()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        frmVoucherType window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        chooseKind(window, 7);
        // The right click copies the state of the current entry, so the row is made current first
        // and then ticked.
        window.lstSettings->setCurrentRow(2);
        window.lstSettings->item(2)->setCheckState(Qt::Checked);
        // visualItemRect gives coordinates of the viewport, which is why the click is sent to the
        // viewport and not to the list itself.
        const QRect row = window.lstSettings->visualItemRect(window.lstSettings->item(2));
        QTest::mouseClick(window.lstSettings->viewport(), Qt::RightButton, {}, row.center());
        QCOMPARE(window.checkedSettingKeys(), AccountsKeys);
        // The same entry is now unticked, and the second click has to clear all the others too, so
        // the click copies a state instead of always ticking.
        window.lstSettings->item(2)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(window.lstSettings->viewport(), Qt::RightButton, {}, row.center());
        QCOMPARE(window.checkedSettingKeys(), QStringList{});
    }

    void emptyNameRefused()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const QStringList before = voucherTypeRows(company);
        frmVoucherType window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        // Spaces alone count as no name, so the save has to trim the text before it tests for
        // empty.
        type(window.txtVchType, QStringLiteral("   "));
        // Moves away from the first page, so that the refusal has to bring page 0, where the name
        // box is, back to the front.
        window.tabVoucherType->setCurrentIndex(6);
        QVERIFY(!window.cmdSave_Click());
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("Enter Voucher Type Name")});
        QCOMPARE(window.tabVoucherType->currentIndex(), 0);
        QCOMPARE(voucherTypeRows(company), before);
    }
};

// Hands the class to the shared test main. The moc file is included after the class because a
// Q_OBJECT class declared in a .cpp file needs its generated code compiled in the same unit.
TAVRIN_REGISTER_TEST(FrmVoucherTypeTest)
#include "tst_frmvouchertype.moc"
