#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "vouchertypes/LedgerPickList.h"
#include "vouchertypes/frmLedger.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace tavrin;
using tavrin::vouchertypes::frmLedger;

namespace {

// The first day of the financial year and the date that an opening typed without a split must be
// posted with.
const QDate YearStart(2024, 4, 1);

// Serves for any single whole number, ids as well as counts. A null value converts to 0, so
// looking up the id of a row that does not exist does not fail by itself.
qint64 count(db::Connection &company, const QString &sql, const QVariantList &params = {})
{
    return company.scalar(sql, params).toLongLong();
}

// Refusal tests compare this before and after a save, or with the 101 ledgers the company starts
// with.
qint64 ledgers(db::Connection &company)
{
    return count(company, QStringLiteral("SELECT COUNT(*) FROM tblLedger"));
}

// Searches all levels of the tree and makes the first match current. When nothing matches, the
// current item stays as it was and the caller gets false, so callers wrap the call in QVERIFY.
bool selectNode(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    tree->setCurrentItem(found.first());
    return true;
}

// Takes the focus before typing, so the box left behind gets its focus-out event and does what it
// does on leaving, as when a user moves on.
void type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, text);
}

// Types into one cell of the opening split through its floating editor, as the user does.
void typeCell(frmLedger &window, int row, int col, const QString &text)
{
    // Setting the row and the column moves the grid's current cell, which brings the floating
    // editor over it. The visibility check guards the typing: without the editor in place, the
    // keys would go to a hidden box.
    window.msgDetails->setRow(row);
    window.msgDetails->setCol(col);
    QVERIFY(window.txtFloat->isVisible());
    // The editor opens with the cell's present content; selecting it makes the typed text replace
    // it instead of being added to it.
    window.txtFloat->selectAll();
    QTest::keyClicks(window.txtFloat, text);
}

// Types the line in the order a user fills it: reference, date, then the amount. An empty debit or
// credit is skipped altogether, because an amount typed on one side clears the other.
void fillSplitLine(frmLedger &window, int row, const QString &ref, const QString &date, const QString &debit,
                   const QString &credit)
{
    if (window.msgDetails->rows() <= row)
        window.msgDetails->setRows(row + 1);
    typeCell(window, row, frmLedger::ColRefNo, ref);
    typeCell(window, row, frmLedger::ColDate, date);
    if (!debit.isEmpty())
        typeCell(window, row, frmLedger::ColDebit, debit);
    if (!credit.isEmpty())
        typeCell(window, row, frmLedger::ColCredit, credit);
}

// Stands in for the account-group window, which the ledger window reaches only by its name.
class GroupWindowStandIn : public shell::RecordWindow
{
public:
    // Takes the rights key and the object name of the real account-group window, so it is opened
    // and found in the same way.
    GroupWindowStandIn() : RecordWindow({.rightsKey = QStringLiteral("Account Group")}, nullptr, Qt::Window)
    {
        setObjectName(QString::fromLatin1(shell::WindowAccountGroup));
    }

protected:
    // The overrides do nothing and accept everything, so opening the window cannot fail on its
    // content, and closing it is the only event the ledger window has to react to.
    void clearEntry() override {}
    bool loadEntry(qint64) override { return true; }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }
};

// Stands in for the loaded pick list: records what the ledger window's saves hand it.
class PickListStandIn : public QWidget, public vouchertypes::PickListEntries
{
public:
    // Carries the pick list's window name, by which the ledger window's save looks for it among
    // the loaded windows.
    PickListStandIn() { setObjectName(QString::fromLatin1(shell::WindowLedgerSubWindow)); }
    // Keeps the view and the entry text of each call in the order received, so a test can check
    // the number of calls as well as their content.
    void RefreshPickListEntry(int viewType, const QString &entry) override { received << qMakePair(viewType, entry); }
    QList<QPair<int, QString>> received;
};

} // namespace

// The fixture is a member, so that setUp can replace it for every test and every data row. Ids and
// counts therefore start afresh each time, and no test builds on what another one saved.
class FrmLedgerTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

    // The window after a new entry was prepared in the view, shown.
    std::unique_ptr<frmLedger> openNew(int view)
    {
        // Gives null when the rights refuse the window or when it does not become active in time,
        // so a caller has to test the pointer before using it.
        auto window = std::make_unique<frmLedger>();
        if (!window->LoadWindow(0, false, view))
            return nullptr;
        window->show();
        window->activateWindow();
        // Waiting until the window is active matters for the focus: until then,
        // QApplication::focusWidget does not point into it and the boxes get no focus events, on
        // which the proposed alias depends.
        if (!QTest::qWaitForWindowActive(window.get()))
            return nullptr;
        return window;
    }

    // Fills what the general view requires: name, alias and group. A failed QVERIFY leaves only
    // this helper, so the calling test goes on with no group chosen.
    void fillNew(frmLedger &window, const QString &name, const QString &group)
    {
        type(window.txtLedgerName, name);
        window.txtAliasName->setFocus(); // proposes the name as the alias
        QVERIFY(selectNode(window.trvMain, group));
    }

protected:
    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        // Set after the fixture is built and before a window is opened. An administrator passes
        // the rights checks; the test about rights keys replaces this user with a clerk.
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.UserName = QStringLiteral("ADMIN");
        settings.IsAdmin = true;
        settings.FinYearStart = YearStart;
        // The working date differs from the start of the year on purpose: a ledger's entry date
        // must be 3 June and its opening 1 April, so a mix-up of the two would show.
        settings.WorkingDate = QDate(2024, 6, 3);
        // Two fixed decimals explain the expected texts: an opening stored as 500.5 is read back
        // as 500.50.
        settings.AmountFormat = QStringLiteral("#0.00");
    }
    // Destroyed at the end of the test and not only when the next setUp assigns a new one, so the
    // old fixture is gone before another is built.
    void tearDown() override { fixture.reset(); }

private Q_SLOTS:
    // A new ledger takes the largest id plus one, its letters typed in upper case and its
    // alias proposed from the name. An opening typed without a split is posted as one opening
    // line dated the start of the year, so the ledger reads back with it; the window then
    // waits for the next ledger with an empty id box.
    void newLedgerIsNumberedAndKeepsItsTypedOpening()
    {
        db::Connection &company = fixture->company();
        auto window = openNew(frmLedger::GeneralView);
        QVERIFY(window);
        // The number is proposed as soon as the window is loaded, one above the highest id of 101.
        QCOMPARE(window->txtLedgerID->text(), QStringLiteral("102"));
        fillNew(*window, QStringLiteral("o'brien bank"), QStringLiteral("BANK ACCOUNTS"));
        QCOMPARE(window->txtLedgerName->text(), QStringLiteral("O'BRIEN BANK"));
        QCOMPARE(window->txtAliasName->text(), QStringLiteral("O'BRIEN BANK"));
        // The minus sign is not accepted by the box. An opening is entered as a positive amount,
        // and the debit or credit choice gives its direction.
        type(window->txtOpeningBalance, QStringLiteral("-500.5"));
        QCOMPARE(window->txtOpeningBalance->text(), QStringLiteral("500.5"));
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user. It is emitted by hand so that the window reacts to the chosen side.
        window->txtDrCr->setCurrentIndex(window->txtDrCr->findText(QStringLiteral("DR")));
        Q_EMIT window->txtDrCr->activated(window->txtDrCr->currentIndex());
        QTest::keyClick(window.get(), Qt::Key_F5);

        db::Recordset row = company.query(QStringLiteral("SELECT * FROM tblLedger WHERE LID = 102"));
        QCOMPARE(row.recordCount(), 1);
        row.moveFirst();
        QCOMPARE(row.text(QStringLiteral("LName")), QStringLiteral("O'BRIEN BANK"));
        QCOMPARE(row.text(QStringLiteral("GroupName")), QStringLiteral("BANK ACCOUNTS"));
        // The group's id is stored beside its name; 16 is the id that BANK ACCOUNTS has in the
        // fixture's company.
        QCOMPARE(row.integer(QStringLiteral("AccountGroupID")), 16);
        QCOMPARE(row.text(QStringLiteral("Type")), QStringLiteral("DR"));
        QCOMPARE(row.number(QStringLiteral("OpBalance")), 500.5);
        QCOMPARE(row.date(QStringLiteral("EntryDate")), QDate(2024, 6, 3));
        // Openings are the voucher rows of type 1005. The ledger's own side is found by DrLID, for
        // a debit as here as well as for a credit as in the last check of this test.
        QCOMPARE(count(company,
                       QStringLiteral("SELECT COUNT(*) FROM tblVoucher WHERE VchTypeID = 1005 AND DrLID = 102 "
                                      "AND AmountD = 500.5 AND TrDate = ?"),
                       {YearStart}),
                 1);
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tbluserlog WHERE Action = ?"),
                       {QStringLiteral("Created Ledger O'BRIEN BANK")}),
                 1);
        QVERIFY(window->isVisible());
        QVERIFY(window->txtLedgerID->text().isEmpty());
        QVERIFY(window->txtLedgerName->text().isEmpty());

        // A second window reads the ledger back from the database, so what it shows does not come
        // from the state of the window that saved it.
        frmLedger edit;
        QVERIFY(edit.LoadWindow(102, true, frmLedger::GeneralView));
        QCOMPARE(edit.txtOpeningBalance->text(), QStringLiteral("500.50"));
        QCOMPARE(edit.txtDrCr->currentText(), QStringLiteral("DR"));
        QCOMPARE(edit.trvMain->currentItem()->text(0), QStringLiteral("BANK ACCOUNTS"));

        // Typed again over the line read back, the typed opening is what stays.
        edit.show();
        // Turns the stored debit of 500.50 into a credit of 300. The old line has to be replaced:
        // one row remains, and its amount is in AmountC.
        type(edit.txtOpeningBalance, QStringLiteral("300"));
        edit.txtDrCr->setCurrentIndex(edit.txtDrCr->findText(QStringLiteral("CR")));
        Q_EMIT edit.txtDrCr->activated(edit.txtDrCr->currentIndex());
        QVERIFY(edit.cmdSave_Click());
        QCOMPARE(
            count(company, QStringLiteral("SELECT COUNT(*) FROM tblVoucher WHERE VchTypeID = 1005 AND DrLID = 102")),
            1);
        QCOMPARE(count(company,
                       QStringLiteral("SELECT COUNT(*) FROM tblVoucher WHERE VchTypeID = 1005 AND DrLID = 102 "
                                      "AND AmountC = 300")),
                 1);
    }

    // From the keyboard: Enter on the chosen group goes on to the opening balance.
    void enterOnTheGroupMovesOn()
    {
        // An existing group is chosen first, since Enter acts on the current item of the tree. The
        // focus is asked of the application, which is valid because openNew waited for the window
        // to be active.
        auto window = openNew(frmLedger::GeneralView);
        QVERIFY(window);
        fillNew(*window, QStringLiteral("keyboard"), QStringLiteral("BANK ACCOUNTS"));
        window->trvMain->setFocus();
        QTest::keyClick(window->trvMain, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window->txtOpeningBalance);
    }

    // Each view asks its own rights key to open, and writes its own group name: suppliers
    // and customers hang under the root of their own group.
    void viewsAskTheirOwnKeyAndWriteTheirGroup_data()
    {
        // The first two rows open a view with the right that carries its name; the last two offer
        // a right that belongs to another view. The group columns stay blank there, because the
        // test ends before anything is saved.
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("granted");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("groupName");
        QTest::addColumn<qint64>("groupId");
        QTest::newRow("supplier with its key") << 1 << "Supplier|" << true << "SUPPLIER" << qint64(11);
        QTest::newRow("customer with its key") << 2 << "Customer|" << true << "CUSTOMER" << qint64(10);
        QTest::newRow("supplier with the ledger key") << 1 << "Ledger|" << false << "" << qint64(0);
        QTest::newRow("ledgers with the customer key") << 0 << "Customer|" << false << "" << qint64(0);
    }
    void viewsAskTheirOwnKeyAndWriteTheirGroup()
    {
        QFETCH(int, view);
        QFETCH(QString, granted);
        QFETCH(bool, opens);
        QFETCH(QString, groupName);
        QFETCH(qint64, groupId);
        // The clerk replaces the administrator from setUp and holds exactly one right, so a view
        // that opens can only owe it to that key.
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.UserName = QStringLiteral("CLERK");
        settings.IsAdmin = false;
        settings.AccessLevel = granted;
        db::Connection &company = fixture->company();

        frmLedger window;
        QCOMPARE(window.LoadWindow(0, false, view), opens);
        if (!opens) {
            QCOMPARE(fixture->messages.texts(), QStringList{"User Permission denied for all Activities."});
            return;
        }
        window.show();
        type(window.txtLedgerName, QStringLiteral("PARTY"));
        type(window.txtAliasName, QStringLiteral("PARTY"));
        // Chooses the root of the tree. The supplier and customer views accept it and store the
        // ledger under their own group, whereas the general view refuses its root.
        window.trvMain->setCurrentItem(window.trvMain->topLevelItem(0));
        QVERIFY(window.cmdSave_Click());
        db::Recordset row = company.query(
            QStringLiteral("SELECT GroupName, AccountGroupID FROM tblLedger WHERE LAliasName = 'PARTY'"));
        QCOMPARE(row.recordCount(), 1);
        row.moveFirst();
        QCOMPARE(row.text(QStringLiteral("GroupName")), groupName);
        QCOMPARE(row.integer(QStringLiteral("AccountGroupID")), groupId);
    }

    // F2 lists the kind of the view in the edit window, wherever the focus is; F11 shows the
    // opening split.
    void keysActByView_data()
    {
        // The kind is what the edit window is asked to list, so it must follow the view: with 1
        // the list has to hold suppliers, not ledgers.
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("kind");
        QTest::newRow("ledgers") << 0 << "Ledger";
        QTest::newRow("suppliers") << 1 << "Supplier";
        QTest::newRow("customers") << 2 << "Customer";
    }
    void keysActByView()
    {
        QFETCH(int, view);
        QFETCH(QString, kind);
        QStringList listed;
        // Records the kind instead of opening the edit window. The returned object is kept in a
        // variable so that the handler stays in place until the test ends.
        const auto editWindow = test::installEditWindowHandler(
            [&](const QString &shown, qint64, const QString &) { listed << shown; });
        auto window = openNew(view);
        QVERIFY(window);
        // F2 goes to the phone box and F11 to the name box, so neither key depends on one
        // particular field. The split is checked as hidden before F11, which shows that the key is
        // what opened it.
        QTest::keyClick(window->txtPhone, Qt::Key_F2);
        QCOMPARE(listed, QStringList{kind});
        QVERIFY(!window->fraOpBalance->isVisible());
        QTest::keyClick(window->txtLedgerName, Qt::Key_F11);
        QVERIFY(window->fraOpBalance->isVisible());
    }

    // A tab changes the view: its tree, and the group name the save writes.
    void aTabChangesTheView()
    {
        db::Connection &company = fixture->company();
        auto window = openNew(frmLedger::GeneralView);
        QVERIFY(window);
        // Clicks the middle of the third tab, as a user would. The positions follow the views: 0
        // is general, 1 supplier and 2 customer.
        QTest::mouseClick(window->tabMain, Qt::LeftButton, {}, window->tabMain->tabRect(2).center());
        QCOMPARE(window->ViewType(), int(frmLedger::CustomerView));
        QCOMPARE(window->trvMain->topLevelItem(0)->text(0), QStringLiteral("Customer"));
        type(window->txtLedgerName, QStringLiteral("BUYER"));
        type(window->txtAliasName, QStringLiteral("BUYER"));
        window->trvMain->setCurrentItem(window->trvMain->topLevelItem(0));
        QVERIFY(window->cmdSave_Click());
        // The window was opened in the general view, so CUSTOMER shows that the save goes by the
        // view in force when it runs, not by the one it was loaded with.
        QCOMPARE(company.scalar(QStringLiteral("SELECT GroupName FROM tblLedger WHERE LAliasName = 'BUYER'")),
                 QVariant(QStringLiteral("CUSTOMER")));
    }

    // Each refusal says why, keeps what was typed and writes nothing.
    void refusalsWriteNothing_data()
    {
        // Each row spoils one thing and fills in the rest, so the message names the rule that was
        // broken. An opening of 0 needs no side, which is why -1 can stand in the other rows
        // without causing a refusal of its own.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("group"); // empty: none chosen; "/": the root
        QTest::addColumn<QString>("opening");
        QTest::addColumn<int>("side"); // -1 none
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        // A missing name and a missing alias are told with the same message.
        const QString required = QStringLiteral("Required fields are not filled properly, Can't Save now");
        QTest::newRow("no name") << ""
                                 << "A"
                                 << "BANK ACCOUNTS"
                                 << "0" << -1 << required << int(ui::MsgInformation);
        QTest::newRow("no alias") << "A"
                                  << ""
                                  << "BANK ACCOUNTS"
                                  << "0" << -1 << required << int(ui::MsgInformation);
        QTest::newRow("opening without a side")
            << "A"
            << "A"
            << "BANK ACCOUNTS"
            << "10" << -1 << "Please  Select the opening balance type debit or credit." << int(ui::MsgExclamation);
        // The group exists in the general tree, but a ledger under it has to be entered through
        // the customer view.
        QTest::newRow("the customers' own group")
            << "A"
            << "A"
            << "CUSTOMER"
            << "0" << -1 << "Please enter customer entry in customer master" << int(ui::MsgCritical);
        QTest::newRow("no group") << "A"
                                  << "A"
                                  << ""
                                  << "0" << -1 << "Please select a Account group to Continue"
                                  << int(ui::MsgExclamation);
        QTest::newRow("the root") << "A"
                                  << "A"
                                  << "/"
                                  << "0" << -1 << "Please select a Account group to Continue"
                                  << int(ui::MsgExclamation);
    }
    void refusalsWriteNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, alias);
        QFETCH(QString, group);
        QFETCH(QString, opening);
        QFETCH(int, side);
        QFETCH(QString, message);
        QFETCH(int, icon);
        db::Connection &company = fixture->company();
        const qint64 before = ledgers(company);
        auto window = openNew(frmLedger::GeneralView);
        QVERIFY(window);
        type(window->txtLedgerName, name);
        type(window->txtAliasName, alias);
        // The slash stands for the root, which is an item of the tree but not a group one can post
        // under. It is refused like no choice at all, for which the current item is cleared.
        if (group == QLatin1String("/"))
            window->trvMain->setCurrentItem(window->trvMain->topLevelItem(0));
        else if (!group.isEmpty())
            QVERIFY(selectNode(window->trvMain, group));
        else
            window->trvMain->setCurrentItem(nullptr);
        type(window->txtOpeningBalance, opening);
        // Set after the amount, so the combo box has no side when the save runs, whatever typing
        // the amount did to it. Index -1 means no entry.
        window->txtDrCr->setCurrentIndex(side);

        QVERIFY(!window->cmdSave_Click());
        QCOMPARE(fixture->messages.texts(), QStringList{message});
        // The icon is checked as well, since the refusals differ in weight: information for
        // missing fields, exclamation for a choice to be made and critical for the wrong master.
        QCOMPARE(fixture->messages.shown().first().icon(), icon);
        QCOMPARE(ledgers(company), before);
        QCOMPARE(window->txtLedgerName->text(), name);
        QVERIFY(window->isVisible());
    }

    // An alias another ledger has is refused with the window's message on either engine;
    // nothing is written and the alias box takes the focus.
    void aDuplicateAliasIsRefused()
    {
        db::Connection &company = fixture->company();
        // Only the alias is the same; the name X differs, so the refusal can only come from the
        // alias.
        company.execute(QStringLiteral("INSERT INTO tblLedger (LID, LName, LAliasName) VALUES (500, 'X', 'TAKEN')"));
        auto window = openNew(frmLedger::GeneralView);
        QVERIFY(window);
        fillNew(*window, QStringLiteral("OTHER"), QStringLiteral("BANK ACCOUNTS"));
        // Overwrites the alias that fillNew had the window propose from the name.
        type(window->txtAliasName, QStringLiteral("TAKEN"));
        QVERIFY(!window->cmdSave_Click());
        QCOMPARE(fixture->messages.texts(),
                 QStringList{"Ledger with Same Alias Name Already Exists.Choose another one to Continue"});
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tblLedger WHERE LName = 'OTHER'")), 0);
        // The focus was in the alias box while typing, and it must be there after the message too,
        // with the name kept, so the user can correct the alias at once.
        QCOMPARE(QApplication::focusWidget(), window->txtAliasName);
        QCOMPARE(window->txtLedgerName->text(), QStringLiteral("OTHER"));
    }

    // A bill-wise customer's split is shown before the first save; its lines are typed in
    // the grid (a credit typed on a debit line zeroes the debit and the net follows at once),
    // posted as openings with their references, and read back when the customer is edited,
    // a line whose staff member was deleted since included, and kept by the next save.
    void openingSplitIsPostedAndReadBack()
    {
        // Bill-wise accounting has to be on before the window is loaded, since it decides that the
        // opening comes from the split.
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.BillWiseEnabled = true;
        db::Connection &company = fixture->company();
        company.execute(
            QStringLiteral("INSERT INTO tblEmployee (EmpID, Name, Active, blnSalesstaff) VALUES (9, 'GONE', 1, 1)"));
        auto window = openNew(frmLedger::CustomerView);
        QVERIFY(window);
        // With bill-wise on, a customer's opening is the net of its split lines, so the box cannot
        // be typed into.
        QVERIFY(!window->txtOpeningBalance->isEnabled());
        type(window->txtLedgerName, QStringLiteral("PARENT"));
        type(window->txtAliasName, QStringLiteral("PARENT"));
        // The credit days set the due date of the bills: the line of 1 April with 10 days falls
        // due on 11 April, which is checked after the save.
        type(window->txtCrDays, QStringLiteral("10"));
        window->trvMain->setCurrentItem(window->trvMain->topLevelItem(0));
        window->chkEnableBillWise->setChecked(true);

        // The first save only shows the split and writes nothing, so the count stays at 101. The
        // second F5, further down, does the saving.
        QTest::keyClick(window.get(), Qt::Key_F5);
        QVERIFY(window->fraOpBalance->isVisible());
        QCOMPARE(ledgers(company), 101);

        fillSplitLine(*window, 1, QStringLiteral("INV1"), QStringLiteral("01-Apr-2024"), QStringLiteral("100"), {});
        fillSplitLine(*window, 2, QStringLiteral("inv2"), QStringLiteral("05-Apr-2024"), QStringLiteral("30"), {});
        typeCell(*window, 2, frmLedger::ColCredit, QStringLiteral("40"));
        QCOMPARE(window->msgDetails->textMatrix(2, frmLedger::ColDebit), QStringLiteral("0"));
        QCOMPARE(window->txtNetOpAmt->text(), QStringLiteral("60.00"));
        QCOMPARE(window->txtOpeningBalance->text(), QStringLiteral("60.00"));
        QCOMPARE(window->txtDrCr->currentText(), QStringLiteral("DR"));
        // The second line's staff member is one that is deleted later.
        window->msgDetails->setTextMatrix(2, frmLedger::ColStaffId, QStringLiteral("9"));

        QTest::keyClick(window.get(), Qt::Key_F5);
        const qint64 id = count(company, QStringLiteral("SELECT LID FROM tblLedger WHERE LAliasName = 'PARENT'"));
        QCOMPARE(id, 102);
        // Every split line is posted as two voucher rows, so two lines give four. Particulars
        // holds the ledger's id as text and finds both rows of a pair, where DrLID would find only
        // one.
        QCOMPARE(count(company,
                       QStringLiteral("SELECT COUNT(*) FROM tblVoucher WHERE VchTypeID = 1005 AND "
                                      "Particulars = '102'")),
                 4);
        // The posted reference is the typed one with (Opening) added and its case kept: inv2 is
        // not turned into upper case.
        QCOMPARE(count(company,
                       QStringLiteral("SELECT COUNT(*) FROM tblBillWise WHERE PartyID = 102 AND "
                                      "RefNoBatch IN ('INV1(Opening)', 'inv2(Opening)')")),
                 2);
        QCOMPARE(company.query(QStringLiteral("SELECT DueDate FROM tblBillWise WHERE RefNoBatch = 'INV1(Opening)'"))
                     .date(QStringLiteral("DueDate")),
                 QDate(2024, 4, 11));

        company.execute(QStringLiteral("DELETE FROM tblEmployee WHERE EmpID = 9"));
        frmLedger edit;
        QVERIFY(edit.LoadWindow(id, true, frmLedger::CustomerView));
        QCOMPARE(edit.msgDetails->rows(), 4); // the heading, two lines and the empty one
        QCOMPARE(edit.msgDetails->textMatrix(1, frmLedger::ColRefNo), QStringLiteral("INV1"));
        QCOMPARE(edit.msgDetails->textMatrix(2, frmLedger::ColRefNo), QStringLiteral("inv2"));
        QCOMPARE(edit.msgDetails->textMatrix(2, frmLedger::ColCredit), QStringLiteral("40"));
        QCOMPARE(edit.msgDetails->textMatrix(2, frmLedger::ColStaffId), QStringLiteral("9"));
        QCOMPARE(edit.txtOpeningBalance->text(), QStringLiteral("60.00"));
        edit.show();
        // Shows the split beforehand, so that the save does not stop to show it first, as it did
        // for the new customer.
        edit.ShowOpeningSplit();
        QVERIFY(edit.cmdSave_Click());
        QCOMPARE(count(company,
                       QStringLiteral("SELECT COUNT(*) FROM tblVoucher WHERE VchTypeID = 1005 AND "
                                      "Particulars = '102' AND SalesManID = 9")),
                 2);
        // Still four rows in all: saving an edit replaces the earlier openings and does not add to
        // them.
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tblVoucher WHERE VchTypeID = 1005")), 4);
    }

    // Lines that the books cannot take are refused before anything is written: two
    // references apart only in case, and a negative amount.
    void unpostableSplitsAreRefused_data()
    {
        QTest::addColumn<QString>("secondRef");
        QTest::addColumn<QString>("secondDebit");
        QTest::addColumn<QString>("message");
        // References are compared without regard to case, so inv1 counts as a repetition of INV1
        // although the stored text keeps the case as typed.
        QTest::newRow("same reference in another case")
            << "inv1"
            << "5"
            << "You addedd a Billno / RefNo more than once. Please remove the duplicate entry by pressing Alt+Del";
        // Unlike the opening box, the split's editor lets a minus sign through, so the amount has
        // to be caught when the save checks the lines.
        QTest::newRow("negative amount")
            << "INV2"
            << "-5"
            << "An opening line cannot hold a negative amount. Enter it on the other side to Continue";
    }
    void unpostableSplitsAreRefused()
    {
        QFETCH(QString, secondRef);
        QFETCH(QString, secondDebit);
        QFETCH(QString, message);
        shell::globalSettings().BillWiseEnabled = true;
        db::Connection &company = fixture->company();
        auto window = openNew(frmLedger::SupplierView);
        QVERIFY(window);
        type(window->txtLedgerName, QStringLiteral("SUP"));
        type(window->txtAliasName, QStringLiteral("SUP"));
        window->trvMain->setCurrentItem(window->trvMain->topLevelItem(0));
        // The split has to be open before its lines can be typed, since the floating editor
        // appears over the grid.
        window->ShowOpeningSplit();
        fillSplitLine(*window, 1, QStringLiteral("INV1"), QStringLiteral("01-Apr-2024"), {}, QStringLiteral("10"));
        fillSplitLine(*window, 2, secondRef, QStringLiteral("01-Apr-2024"), secondDebit, {});

        QVERIFY(!window->cmdSave_Click());
        QCOMPARE(fixture->messages.texts(), QStringList{message});
        // Neither the ledger nor an opening voucher exists afterwards: the lines are checked
        // before the ledger row is inserted.
        QCOMPARE(ledgers(company), 101);
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tblVoucher WHERE VchTypeID = 1005")), 0);
    }

    // A reference another party already holds is asked about before the save writes
    // anything; Yes numbers a fresh reference, No shares the party's one.
    void aSharedReferenceIsAskedBeforeSaving_data()
    {
        // The second column is the reference that ends up on the posted voucher after each answer.
        QTest::addColumn<bool>("autoAssign");
        QTest::addColumn<QString>("posted");
        QTest::newRow("yes") << true << "2OPENING";
        QTest::newRow("no") << false << "A1(Opening)";
    }
    void aSharedReferenceIsAskedBeforeSaving()
    {
        QFETCH(bool, autoAssign);
        QFETCH(QString, posted);
        shell::globalSettings().BillWiseEnabled = true;
        db::Connection &company = fixture->company();
        // Party 3 holds the reference in the form in which it is stored. The A1 typed below
        // becomes A1(Opening) on saving and only then meets it; the settlement row makes it a
        // reference in use.
        company.execute(QStringLiteral(
            "INSERT INTO tblBillWise (BillWiseID, RefNoBatch, PartyID, CCID) VALUES (1, 'A1(Opening)', 3, 1)"));
        company.execute(
            QStringLiteral("INSERT INTO tblBillWiseSettlement (BillWiseSID, RefNoBatch, CCID, PartyID, "
                           "Debit, Credit, VchTypeID, RefID) VALUES (1, 'A1(Opening)', 1, 3, 5, 0, 1005, 3)"));
        auto window = openNew(frmLedger::SupplierView);
        QVERIFY(window);
        type(window->txtLedgerName, QStringLiteral("SUP"));
        type(window->txtAliasName, QStringLiteral("SUP"));
        window->trvMain->setCurrentItem(window->trvMain->topLevelItem(0));
        window->ShowOpeningSplit();
        fillSplitLine(*window, 1, QStringLiteral("A1"), QStringLiteral("01-Apr-2024"), {}, QStringLiteral("10"));

        // The answer is queued before the save, because the question is asked inside cmdSave_Click
        // and there is no chance to reply once that call is running.
        fixture->messages.answer(autoAssign ? ui::MsgResult::Yes : ui::MsgResult::No);
        QVERIFY(window->cmdSave_Click());
        QCOMPARE(fixture->messages.texts(),
                 QStringList{"The RefNoBatch A1(Opening) is already used for another Party . Do you want to auto "
                             "assign next batch code "});
        // The narration of the ledger's own opening row holds the posted reference, so it shows
        // which one was used.
        QCOMPARE(company
                     .scalar(QStringLiteral("SELECT Narration FROM tblVoucher WHERE VchTypeID = 1005 AND "
                                            "DrLID = 102"))
                     .toString(),
                 posted);
    }

    // The picture is stored with the ledger in the save's own transaction and shown again
    // from the database: when it cannot be stored, the save fails as a whole and says so.
    void pictureIsStoredWithTheLedger()
    {
        // Pictures are a setting of their own and have to be on before the windows are opened.
        shell::globalSettings().ImagesForMasters = true;
        db::Connection &company = fixture->company();
        // The folder and its files are deleted when the test ends. The edit window at the end must
        // still show the picture from its stored bytes, since it is given no path.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("logo.png"));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(file));

        // The user opens the picture panel, adds the file and saves.
        auto withPicture = [&](const QString &alias) {
            // Returns the window unsaved, so one caller can look at the panel and see its save
            // fail while the other saves at once. The file is queued before the click, because the
            // click opens the file dialog and waits for its answer.
            auto window = openNew(frmLedger::GeneralView);
            fillNew(*window, alias, QStringLiteral("BANK ACCOUNTS"));
            QTest::mouseClick(window->imgIcon, Qt::LeftButton);
            fixture->dialogs.answer(file);
            QTest::mouseClick(window->cmdAddImage, Qt::LeftButton);
            return window;
        };

        // Only PostgreSQL needs a function for its trigger; on the other engine a harmless SELECT
        // takes the place of this step, so both run through the same two calls.
        company.execute(test::onPostgres()
                            ? QStringLiteral("CREATE OR REPLACE FUNCTION injected_failure() RETURNS trigger AS $$ "
                                             "BEGIN RAISE EXCEPTION 'injected failure'; END $$ LANGUAGE plpgsql")
                            : QStringLiteral("SELECT 1"));
        company.execute(test::onPostgres()
                            ? QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON tblImageData FOR EACH ROW "
                                             "EXECUTE FUNCTION injected_failure()")
                            : QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON tblImageData "
                                             "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
        auto failing = withPicture(QStringLiteral("FAILS"));
        QVERIFY(failing->picImageBox->isVisible());
        QVERIFY(!failing->imgPicture->pixmap().isNull());
        QVERIFY(!failing->cmdSave_Click());
        QCOMPARE(fixture->messages.shown().size(), 1);
        QVERIFY(fixture->messages.texts().first().contains(QStringLiteral("injected failure")));
        // The picture goes in with the ledger, and its failure has to take the ledger back as
        // well. The audit table must be empty too, so no creation is logged for a ledger that does
        // not exist.
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tblLedger WHERE LAliasName = 'FAILS'")), 0);
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tbluserlog")), 0);
        // PostgreSQL wants the table named when a trigger is dropped; the other engine knows the
        // trigger by its name alone. It has to go before the second ledger is saved, whose picture
        // must be stored.
        company.execute(QStringLiteral("DROP TRIGGER injected")
                        + (test::onPostgres() ? QStringLiteral(" ON tblImageData") : QString()));

        QVERIFY(withPicture(QStringLiteral("STORED"))->cmdSave_Click());
        const qint64 id = count(company, QStringLiteral("SELECT LID FROM tblLedger WHERE LAliasName = 'STORED'"));
        // TemplateID holds the ledger's id, which is how the picture belongs to it.
        QVERIFY(!company.scalar(QStringLiteral("SELECT Picture FROM tblImageData WHERE TemplateID = ?"), {id})
                     .toByteArray()
                     .isEmpty());
        frmLedger edit;
        QVERIFY(edit.LoadWindow(id, true, frmLedger::GeneralView));
        // The size matches the 40 by 30 image made above, so the picture comes back unscaled.
        QCOMPARE(edit.imgPicture->pixmap().size(), QSize(40, 30));
    }

    // An image wider or higher than the window can show is shown but not taken, so the save
    // stores none; a picture file above 1.5 megabytes refuses the whole save.
    void picturesTooLargeAreRefused()
    {
        shell::globalSettings().ImagesForMasters = true;
        db::Connection &company = fixture->company();
        QTemporaryDir folder;
        const QString wide = folder.filePath(QStringLiteral("wide.png"));
        // At 600 pixels the image is over the width limit of 550, while its height of 20 is well
        // within it, so one side too large is enough.
        QImage(600, 20, QImage::Format_RGB32).save(wide);
        // A small picture in a file of two megabytes: the file's size is what is limited.
        const QString heavy = folder.filePath(QStringLiteral("heavy.png"));
        QImage(20, 20, QImage::Format_RGB32).save(heavy);
        {
            // Appends zero bytes after the end of the image data, which a PNG reader ignores, so
            // the picture still loads. The inner block closes the file, so all the bytes are
            // written before the window reads it.
            QFile file(heavy);
            QVERIFY(file.open(QIODevice::Append));
            file.write(QByteArray(2 * 1024 * 1024, '\0'));
        }

        auto window = openNew(frmLedger::GeneralView);
        fillNew(*window, QStringLiteral("WIDE"), QStringLiteral("BANK ACCOUNTS"));
        fixture->dialogs.answer(wide);
        QTest::mouseClick(window->imgIcon, Qt::LeftButton);
        QTest::mouseClick(window->cmdAddImage, Qt::LeftButton);
        // The sizes in the message are not pixels: they are fifteen times as large, 20 becoming
        // 300 and 600 becoming 9000.
        QCOMPARE(fixture->messages.texts(),
                 QStringList{"Please choose an image with height and width less than 550 (Pixels) (or 5.75 inches). "
                             "This image could not be saved . height 300, Width 9000"});
        QVERIFY(!window->imgPicture->pixmap().isNull());
        // The ledger is saved without the picture, because an image with too many pixels was
        // turned down when it was added. A file that is too heavy is found only at the save and
        // stops it.
        QVERIFY(window->cmdSave_Click());
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tblImageData")), 0);

        // Uses the same window again, which the save above has emptied for the next ledger.
        fillNew(*window, QStringLiteral("HEAVY"), QStringLiteral("BANK ACCOUNTS"));
        fixture->dialogs.answer(heavy);
        QTest::mouseClick(window->imgIcon, Qt::LeftButton);
        QTest::mouseClick(window->cmdAddImage, Qt::LeftButton);
        QVERIFY(!window->cmdSave_Click());
        // Looks at the last message, since the one about the wide image is still in the record.
        QCOMPARE(fixture->messages.texts().last(),
                 QStringLiteral("Picture File is large sized. Please select an image upto 1.5 MB  "));
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tblLedger WHERE LAliasName = 'HEAVY'")), 0);
    }

    // With areas on, the area chosen in its tree is saved with the ledger, and shown again.
    void theChosenAreaIsSaved()
    {
        // Switched on before the window is opened; the new area has to be in the table by then as
        // well, to be listed in the tree.
        shell::globalSettings().AreaEnabled = true;
        db::Connection &company = fixture->company();
        company.execute(
            QStringLiteral("INSERT INTO tblArea (AreaID, Area, ParentID, HID) VALUES (2, 'NORTH', '0', ',0,')"));
        auto window = openNew(frmLedger::GeneralView);
        QVERIFY(window);
        // Brings up the part of the window that holds the area box, which has to be visible to
        // take the focus.
        window->ToggleLayout();
        fillNew(*window, QStringLiteral("AREA PARTY"), QStringLiteral("BANK ACCOUNTS"));
        // Giving the area box the focus is what opens the tree below it; there is no separate
        // button to press.
        window->cboArea->setFocus();
        QVERIFY(window->trvArea->isVisible());
        // Lets the newly shown tree lay out its items. The click below is aimed at an item's
        // rectangle, which is only reliable after that.
        QCoreApplication::processEvents();
        const QList<QTreeWidgetItem *> north = window->trvArea->findItems(QStringLiteral("NORTH"),
                                                                          Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(north.size(), 1);
        // Item views receive their mouse events on the viewport, and visualItemRect is given in
        // its coordinates, so the click goes there and not to the tree itself.
        QTest::mouseClick(window->trvArea->viewport(), Qt::LeftButton, {},
                          window->trvArea->visualItemRect(north.first()).center());
        QCOMPARE(window->cboArea->text(), QStringLiteral("NORTH"));
        QVERIFY(window->cmdSave_Click());
        // The box shows the area's name, but the ledger stores its id, 2 for NORTH. The edit
        // window then has to turn the id back into the name.
        QCOMPARE(count(company, QStringLiteral("SELECT AreaID FROM tblLedger WHERE LAliasName = 'AREA PARTY'")), 2);

        frmLedger edit;
        QVERIFY(edit.LoadWindow(102, true, frmLedger::GeneralView));
        QCOMPARE(edit.cboArea->text(), QStringLiteral("NORTH"));
    }

    // A ledger made for another window's lookup goes back to it as its alias with the id, the
    // window closes, and no audit row is written.
    void aLedgerSavedForALookupGoesBackToIt()
    {
        db::Connection &company = fixture->company();
        // Declared before the window, so it is destroyed after it and the window does not outlive
        // the box it was handed.
        QComboBox lookup;
        auto window = openNew(frmLedger::GeneralView);
        window->setHandBack(&lookup);
        fillNew(*window, QStringLiteral("LOOKED UP"), QStringLiteral("BANK ACCOUNTS"));
        QVERIFY(window->cmdSave_Click());
        QCOMPARE(lookup.currentText(), QStringLiteral("LOOKED UP"));
        // The data of the entry is the ledger's id, which the other window needs for its own
        // record; the text is only what the user sees.
        QCOMPARE(lookup.currentData().toLongLong(), 102);
        QVERIFY(!window->isVisible());
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tbluserlog")), 0);
    }

    // The edit window's New and Edit reach the window by its name; F3 on the group tree opens
    // the account-group window, and the tree shows a group added there once it is closed.
    void reachedByNameAndOpensTheGroupWindow()
    {
        db::Connection &company = fixture->company();
        vouchertypes::registerLedgerWindow();
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowAccountGroup),
                                    [] { return new GroupWindowStandIn; });
        shell::frmMDIMain main;
        main.resize(1000, 700);
        main.show();

        // Ledger 3 belongs to CASH IN HAND, which the tree must show as current both now and after
        // it has been filled again.
        QVERIFY(shell::OpenEntryWindow(QStringLiteral("Edit"), false, 0, 3, QStringLiteral("Ledger")));
        auto *ledger = qobject_cast<frmLedger *>(shell::SharedWindow(main, QString::fromLatin1(shell::WindowLedger)));
        QVERIFY(ledger);
        QCOMPARE(ledger->RecordId(), 3);
        QCOMPARE(ledger->trvMain->currentItem()->text(0), QStringLiteral("CASH IN HAND"));

        ledger->trvMain->setFocus();
        QTest::keyClick(ledger->trvMain, Qt::Key_F3);
        auto *groups = qobject_cast<shell::RecordWindow *>(
            shell::SharedWindow(main, QString::fromLatin1(shell::WindowAccountGroup)));
        QVERIFY(groups);
        // The group window is told which tree to fill after its save, and with which branch.
        QCOMPARE(groups->handBack().tree(), ledger->trvMain);
        QCOMPARE(groups->handBack().branch(), int(frmLedger::GeneralView));
        // Written straight to the table while the group window is open, as a save there would
        // leave it. The parent is 17, and HID begins with that same id and ends with 0.
        company.execute(QStringLiteral("INSERT INTO tblAccountGroup (AccountGroupID, AccountGroup, Nature, ParentID, "
                                       "HID) VALUES (50, 'PETTY CASH', 'Current Asset', 17, ',17,2,0,')"));
        groups->close();
        // Polls for a while instead of checking once, so the tree may also be refilled a little
        // later, when events are processed after the window has closed.
        QTRY_VERIFY(
            !ledger->trvMain->findItems(QStringLiteral("PETTY CASH"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
        // Filling the tree again must not lose the ledger's group; otherwise the next save would
        // find another group or none.
        QCOMPARE(ledger->trvMain->currentItem()->text(0), QStringLiteral("CASH IN HAND"));
    }

    // A saved supplier goes to the loaded pick list as an entry it reads: id, alias, name,
    // address with phone, credit limit and tax number.
    void aSavedPartyReachesThePickList()
    {
        // The pick list is reached through the loaded main window, so both have to exist before
        // the supplier is saved.
        shell::frmMDIMain main;
        main.show();
        auto *pickList = new PickListStandIn;
        main.AddChild(pickList);
        auto window = openNew(frmLedger::SupplierView);
        QVERIFY(window);
        type(window->txtLedgerName, QStringLiteral("ACME"));
        type(window->txtAliasName, QStringLiteral("AC"));
        window->txtAddress->setPlainText(QStringLiteral("Road 1"));
        type(window->txtPhone, QStringLiteral("555"));
        type(window->txtCreditlimit, QStringLiteral("900"));
        // The box is called txtFax, but its content arrives in the entry as the tax number, so
        // TIN9 is expected last.
        type(window->txtFax, QStringLiteral("TIN9"));
        window->trvMain->setCurrentItem(window->trvMain->topLevelItem(0));
        QVERIFY(window->cmdSave_Click());

        // One save sends one entry, marked with the view it came from, so the list can tell
        // suppliers from customers.
        QCOMPARE(pickList->received.size(), 1);
        QCOMPARE(pickList->received.first().first, int(frmLedger::SupplierView));
        // Read with the same parser the pick list has, so the test checks the meaning of the entry
        // and does not repeat how its parts are separated. The optional is empty when the text
        // cannot be read.
        const std::optional<vouchertypes::PickListEntry> entry = vouchertypes::ParsePickListEntry(
            pickList->received.first().second);
        QVERIFY(entry);
        QCOMPARE(entry->id, 102);
        QCOMPARE(entry->alias, QStringLiteral("AC"));
        // The address and the phone are joined by a space into one column: Road 1 and 555 become
        // Road 1 555.
        QCOMPARE(entry->subItems, (QStringList{"ACME", "Road 1 555", "900", "TIN9"}));
    }

    // Ledgers 100 and 101 keep their name and alias; their other fields are saved, and the
    // edit writes an update audit row with the old and the new data.
    void fixedLedgersKeepTheirNames()
    {
        db::Connection &company = fixture->company();
        // Read from the database beforehand, so the test does not depend on what the fixture calls
        // the ledger.
        const QString alias =
            company.scalar(QStringLiteral("SELECT LAliasName FROM tblLedger WHERE LID = 100")).toString();
        frmLedger window;
        QVERIFY(window.LoadWindow(100, true, frmLedger::GeneralView));
        window.show();
        // The boxes are disabled, but the save must still write the other fields and must not
        // empty the alias, which is compared with the earlier value at the end.
        QVERIFY(!window.txtLedgerName->isEnabled());
        QVERIFY(!window.txtAliasName->isEnabled());
        type(window.txtPhone, QStringLiteral("12345"));
        QVERIFY(window.cmdSave_Click());
        QCOMPARE(company.scalar(QStringLiteral("SELECT Phone FROM tblLedger WHERE LID = 100")).toString(),
                 QStringLiteral("12345"));
        QCOMPARE(company.scalar(QStringLiteral("SELECT LAliasName FROM tblLedger WHERE LID = 100")).toString(), alias);
        // The percent sign leaves the ledger's name open; what counts is that exactly one update
        // was logged.
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tbluserlog WHERE Action LIKE 'Updated Ledger %'")),
                 1);
        QVERIFY(!window.isVisible());
    }
};

// The moc output is included after the class because Q_OBJECT is used in a .cpp file, where no
// header carries it.
TAVRIN_REGISTER_TEST(FrmLedgerTest)

#include "tst_frmledger.moc"
