/*
 * Drives the accounts report selector with clicks and keystrokes and checks what it leaves behind:
 * saved selections, messages, and report windows whose rows are compared with expected text or
 * with the same report drawn by a direct call. The tests share the school made in setUp() and the
 * window pointer set by open(), so choose(), chooseEntry() and show() can run only after open().
 * The books, the settings and the login are prepared before the selector is opened. After show() a
 * test reads the scripted messages, and reportWindows() gives the report windows that came up. The
 * free helpers turn lists and trees into ids, items and clicks at real screen positions.
 */
#include "BillWiseBooks.h"
#include "Controls.h"
#include "OutstandingBooks.h"
#include "ReportSchool.h"
#include "StatementBooks.h"
#include "TestCase.h"
#include "TestMain.h"

#include "reports/AccountsReportCriteria.h"
#include "reports/BillWiseStatements.h"
#include "reports/DayBook.h"
#include "reports/LedgerStatement.h"
#include "reports/Outstanding.h"
#include "reports/frmAccDisplay.h"
#include "reports/frmAccountsReport.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/CategoryTree.h"
#include "shell/helpers/ListHelpers.h"
#include "vouchertypes/Ledgers.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using reports::frmAccDisplay;
using reports::frmAccountsReport;
namespace criteria = reports::accountsreport;

namespace {

// Ledger ids that the tests hand out themselves. A bill names its party by this id, so addParty()
// and the partyId of the bills must use the same constant.
constexpr qint64 Acme = 401;
constexpr qint64 Beta = 402;
constexpr qint64 PaperMills = 411;
constexpr qint64 InkWorks = 412;
// A staff member and a cost centre that the bill-wise rows name but that have no row.
constexpr qint64 GoneStaff = 77;
// BILL-1 in pendingDaysList() is posted with this id. It must stay an id without a cost centre
// row, or the CostCentre cell expected to be empty there would hold a name.
constexpr qint64 GoneCentre = 9;

// Reads a selection back through the same setting function that writes it, with the save flag
// false; the text comes out through the last argument. The scratch list merely fills the list
// argument, so the selector's own lists stay as they are.
QString savedSelection(const QString &key)
{
    QListWidget scratch;
    QString value;
    shell::ListSelectionSetting(scratch, criteria::SettingsWindow, key, false, value);
    return value;
}

// Puts a selection in place without a click, for a test that needs it there before the selector
// opens. value is a copy because the setting function takes a QString it may write to.
void saveSelection(const QString &key, QString value)
{
    QListWidget scratch;
    shell::ListSelectionSetting(scratch, criteria::SettingsWindow, key, true, value);
}

using test::entries;

// Checked means selected in these lists: isSelected() is asked, not a check state. The ids come in
// row order, not in number order, so callers that compare several ids sort them first.
QList<qint64> checkedIds(const QListWidget &list)
{
    QList<qint64> ids;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->isSelected())
            ids << list.item(i)->data(Qt::UserRole).toLongLong();
    return ids;
}

// A click on the entry of that text, which checks or unchecks it.
void clickEntry(QListWidget &list, const QString &text)
{
    // Exactly one match is required, so neither a missing text nor a doubled one gets as far as
    // first(). A failed QVERIFY2 leaves this helper alone; the calling test is marked failed but
    // runs on.
    const QList<QListWidgetItem *> found = list.findItems(text, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(text));
    // The click goes to a position in the viewport. An entry scrolled out of sight would have its
    // centre outside it, and the click would miss.
    list.scrollToItem(found.first());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(found.first()).center());
}

// Walks the whole tree, parents before children and collapsed branches included, and gives the
// first node holding the key, or null when there is none. clickNode() turns that null into a test
// failure.
QTreeWidgetItem *nodeOfKey(QTreeWidget &tree, const QString &key)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    return nullptr;
}

// The same walk by visible text. Texts need not be unique as keys are: with two equal ones the
// node met first wins, so tests give their groups distinct names.
QTreeWidgetItem *nodeOfText(QTreeWidget &tree, const QString &text)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

void clickNode(QTreeWidget &tree, QTreeWidgetItem *node)
{
    // The lookups above may give null, and the lines below would dereference it.
    QVERIFY(node);
    // Scrolling to a node also expands its collapsed parents. Without that a nested node has no
    // rectangle on screen to click.
    tree.scrollToItem(node);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
    // Proves that the click landed on the node meant. Otherwise a later check would look at the
    // report of some other node.
    QCOMPARE(tree.currentItem(), node);
}

// The report windows open now, the selector's own aside.
QList<frmAccDisplay *> reportWindows()
{
    return test::shownWindows<frmAccDisplay>();
}

// Changes the GroupName text of a ledger row and leaves its group id alone. The ledger must have
// been added before: an UPDATE that matches no row changes nothing and raises no error.
void setGroupName(db::Connection &company, qint64 ledgerId, const char *groupName)
{
    company.execute(QStringLiteral("UPDATE tblLedger SET GroupName = ? WHERE LID = ?"),
                    {QString::fromLatin1(groupName), ledgerId});
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds, and
// QFETCH reads the columns of the current row by name. Slots without such a partner run once.
class AccountsReportTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    // A QPointer turns null by itself when the window is destroyed, also when the selector goes
    // away after close(). That keeps the deletes in open() and tearDown() from hitting a dead
    // window, and lets a test wait for the window to be gone.
    QPointer<frmAccountsReport> window;

    // Both accessors dereference school, so they are valid only between setUp() and tearDown().
    db::Connection &company() { return school->company(); }
    test::ScriptedMessages &messages() { return school->fixture.messages; }

    void setUp() override
    {
        school = std::make_unique<ReportSchool>();
        // pendingDaysList() expects its report on frmAccDisplay::Shared(), so the shared window is
        // registered before a test begins.
        reports::registerSharedDisplayWindow();
        // Bill-wise keeping is on for every test unless the test says otherwise, as
        // billWiseBranchOnlyWhenKept() does before it opens the selector.
        shell::globalSettings().BillWiseEnabled = true;
    }

    void tearDown() override
    {
        // Windows go first and the school last, because the windows work on the school's database
        // and messages. The pointer may be null here, and deleting null does nothing.
        delete window.data();
        closeReportWindows();
        school.reset();
    }

    // The selector as the user opens it.
    frmAccountsReport &open()
    {
        // A selector still open is destroyed first, so there is one at a time and the new one
        // starts from the saved settings, not from what the old one showed.
        delete window.data();
        window = new frmAccountsReport;
        window->resize(1100, 750);
        window->show();
        window->activateWindow();
        // QVERIFY expands to a plain return, which a function returning a reference cannot
        // contain, so the lambda takes it. A window that never becomes active marks the test
        // failed, yet open() still returns it. The focus checks depend on the window being active.
        [&] { QVERIFY(QTest::qWaitForWindowActive(window)); }();
        return *window;
    }

    // Picks a report by the key stored in its node, so the tests do not depend on the node's
    // caption. An unknown key fails in clickNode().
    void choose(const QString &key)
    {
        clickNode(*window->trvMain, nodeOfKey(*window->trvMain, key));
    }

    // The entry is set by index, not by a click. findText() gives -1 for a missing text, and
    // setting -1 would quietly leave the combo with nothing chosen, so that case fails here.
    void chooseEntry(const QString &text)
    {
        const int index = window->cboVchType->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        window->cboVchType->setCurrentIndex(index);
    }

    // The click is handled before mouseClick() returns, so messages and report windows can be
    // checked on the next line. A question that Show will ask needs its answer queued beforehand.
    void show() { QTest::mouseClick(window->cmdShow, Qt::LeftButton); }

    // Customers Acme and Beta, kept bill-wise, each billed in a cost centre of its own.
    void customers()
    {
        addParty(company(), Acme, QStringLiteral("ACME TRADERS"));
        addParty(company(), Beta, QStringLiteral("BETA STORES"));
        // The customer mark is the GroupName text, written after addParty() has made the row.
        // pendingDaysList() marks its suppliers in the same way with the supplier name.
        setGroupName(company(), Acme, vouchertypes::Ledgers::CustomerGroupName);
        setGroupName(company(), Beta, vouchertypes::Ledgers::CustomerGroupName);
        // INV-1 lies in Annexe, INV-2 and INV-3 in Hostel. A filter on Hostel therefore keeps the
        // 250 of Acme and the 400 of Beta and drops the 1000. Customer bills are positive; the
        // supplier bills of pendingDaysList() are negative.
        addPostedBill(company(), {.refNo = QStringLiteral("INV-1"),
                                  .partyId = Acme,
                                  .amount = 1000,
                                  .date = QDate(2026, 5, 4),
                                  .vchId = 10,
                                  .vchNo = QStringLiteral("S-10"),
                                  .ccid = Annexe});
        addPostedBill(company(), {.refNo = QStringLiteral("INV-2"),
                                  .partyId = Acme,
                                  .amount = 250,
                                  .date = QDate(2026, 6, 4),
                                  .vchId = 11,
                                  .vchNo = QStringLiteral("S-11"),
                                  .ccid = Hostel});
        addPostedBill(company(), {.refNo = QStringLiteral("INV-3"),
                                  .partyId = Beta,
                                  .amount = 400,
                                  .date = QDate(2026, 7, 4),
                                  .vchId = 12,
                                  .vchNo = QStringLiteral("S-12"),
                                  .ccid = Hostel});
    }

private Q_SLOTS:
    // The selector opens on the voucher-type day book, offering the voucher types that have
    // vouchers; the checked ones are kept as "3,7,12,-1" and checked again next time.
    void opensOnVoucherTypeWiseWithTheSavedVoucherTypes()
    {
        // Named so that the list, by name, holds them in the order of their ids but for the
        // payment between them.
        const QString sales = QStringLiteral("Cash Sales");
        const QString credit = QStringLiteral("Sundry Note");
        // Types 3 and 12 may or may not be in the books already, so each is inserted or renamed.
        // Either way the names, and with them the order of the list, are the ones compared below.
        for (const auto &[id, name] : {std::pair{qint64(3), sales}, {qint64(12), credit}}) {
            if (company().scalar(QStringLiteral("SELECT COUNT(*) FROM tblVchType WHERE VchTypeID = ?"), {id}).toInt()
                == 0)
                db::insertRow(company(), QStringLiteral("tblVchType"),
                              {{QStringLiteral("VchTypeID"), id}, {QStringLiteral("VchType"), name}});
            else
                company().execute(QStringLiteral("UPDATE tblVchType SET VchType = ? WHERE VchTypeID = ?"), {name, id});
        }
        // Type 8 gets a voucher too but is never clicked. It must appear in the list and stay out
        // of the saved text, which shows that the checked types are saved and not the whole list.
        const QDate may(2026, 5, 10);
        for (const qint64 type : {3, 7, 8, 12})
            post(company(), may, CashLedger, CapitalLedger, 10, type, type);

        frmAccountsReport &selector = open();
        QCOMPARE(selector.windowTitle(), QStringLiteral("Accounts Report"));
        QCOMPARE(selector.CurrentNodeKey(), criteria::NodeVoucherTypeWise);
        QVERIFY(selector.lstVchType->isVisible());
        QVERIFY(selector.dtpFrom->isVisible() && selector.dtpFrom->isEnabled());
        QVERIFY(!selector.cboVchType->isVisible() && !selector.lstSelect->isVisible());
        QCOMPARE(selector.lblSeelectList->text(), QStringLiteral("VoucherType:"));
        QCOMPARE(selector.dtpFrom->date(), SchoolYearStart);
        QCOMPARE(selector.dtpTo->date(), SchoolWorkingDate);
        // By name the rows hold the ids 3, 8, 7, 12, so the payment type stands between the sales
        // and the receipt although its id is higher than the receipt's.
        QCOMPARE(entries(*selector.lstVchType),
                 (QStringList{sales, QStringLiteral("Payment"), QStringLiteral("Receipt"), credit}));
        QVERIFY(checkedIds(*selector.lstVchType).isEmpty());

        for (const QString &name : {sales, QStringLiteral("Receipt"), credit})
            clickEntry(*selector.lstVchType, name);
        QCOMPARE(savedSelection(criteria::KeyVoucherTypes), QStringLiteral("3,7,12,-1"));

        selector.close();
        // close() does not destroy the window at once, so the event loop has to run until the
        // pointer is null. The next open() then shows what was really saved, not what an old
        // window still held.
        QTRY_VERIFY(!window);
        frmAccountsReport &again = open();
        QList<qint64> checked = checkedIds(*again.lstVchType);
        // Sorted because checkedIds() follows the rows of the list, while the expected ids are in
        // number order.
        std::sort(checked.begin(), checked.end());
        QCOMPARE(checked, (QList<qint64>{3, 7, 12}));
        // Unchecking one keeps the rest.
        clickEntry(*again.lstVchType, QStringLiteral("Receipt"));
        // Taking 7 out of "3,7,12,-1" leaves "3,12,-1": the other ids keep their order and the
        // closing -1 stays.
        QCOMPARE(savedSelection(criteria::KeyVoucherTypes), QStringLiteral("3,12,-1"));
        QVERIFY(messages().takeTexts().isEmpty());
    }

    void billWiseBranchOnlyWhenKept_data()
    {
        QTest::addColumn<bool>("billWise");
        QTest::addColumn<QStringList>("roots");
        QTest::newRow("kept") << true
                              << QStringList{"Ledger Reports", "BillWiseSettlement", "OutStanding Customer",
                                             "OutStanding Supplier", "DebtorsList"};
        QTest::newRow("not kept") << false
                                  << QStringList{"Ledger Reports", "OutStanding Customer", "OutStanding Supplier",
                                                 "DebtorsList"};
    }

    void billWiseBranchOnlyWhenKept()
    {
        QFETCH(bool, billWise);
        QFETCH(QStringList, roots);
        // Overrides the true from setUp(). It has to come before open(), since the test reads the
        // tree as it stands once the window is up.
        shell::globalSettings().BillWiseEnabled = billWise;
        frmAccountsReport &selector = open();
        QStringList texts;
        // Top-level nodes alone are read, and the list is compared whole, so a branch that is
        // missing, added or moved fails alike.
        for (int i = 0; i < selector.trvMain->topLevelItemCount(); ++i)
            texts << selector.trvMain->topLevelItem(i)->text(0);
        QCOMPARE(texts, roots);
    }

    // Show refuses a report whose list has nothing checked, and puts the focus into that list.
    void showRefusesWithoutAChoice_data()
    {
        // The list column holds an object name, which is compared with the name of the widget that
        // has the focus after the refusal.
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("list");
        QTest::newRow("no voucher type") << criteria::NodeVoucherTypeWise
                                         << QStringLiteral("Please select the voucher type")
                                         << QStringLiteral("lstVchType");
        QTest::newRow("no group") << criteria::NodeGroupLedger
                                  << QStringLiteral("Select atleast one group to display")
                                  << QStringLiteral("lstSelect");
        // The ageing ranges share both the list widget and the message text with the account
        // groups, so the wording speaks of a group here as well.
        QTest::newRow("no ageing range") << criteria::NodeCustomerAgeing
                                         << QStringLiteral("Select atleast one group to display")
                                         << QStringLiteral("lstSelect");
    }

    void showRefusesWithoutAChoice()
    {
        QFETCH(QString, node);
        QFETCH(QString, message);
        QFETCH(QString, list);
        // With customers in the books the ageing node has a customer to take, so its refusal comes
        // from the unchecked ranges and not from an empty combo.
        customers();
        frmAccountsReport &selector = open();
        choose(node);
        show();
        // The icon is read before takeTexts(), which hands out the collected texts and empties
        // them.
        QCOMPARE(messages().shown().last().icon(), int(ui::MsgExclamation));
        QCOMPARE(messages().takeTexts(), QStringList{message});
        // Without a focus widget an empty name is compared, which fails the test with a readable
        // difference where a null pointer would crash it.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), list);
        QVERIFY(reportWindows().isEmpty());
        QVERIFY(selector.isVisible());
    }

    // A user kept from some cost centres must check one before any report, even where the
    // node runs nothing.
    void barredUserMustCheckACostCentre()
    {
        customers();
        // The login comes before open(), so the cost centre list is already the one for this user:
        // Transport is missing from the entries compared below.
        ReportSchool::logInBarredFrom({Transport}, {QStringLiteral("Accounts Reports")});
        frmAccountsReport &selector = open();
        QCOMPARE(entries(*selector.cboCostCenter),
                 (QStringList{QStringLiteral("<main>"), QStringLiteral("ANNEXE"), QStringLiteral("HOSTEL")}));
        // The keys are gathered before the first click, so the walk over the tree is finished when
        // choose() starts to scroll and expand it.
        QStringList keys;
        for (QTreeWidgetItemIterator it(selector.trvMain); *it; ++it)
            keys << (*it)->data(0, Qt::UserRole).toString();
        // Pins the number of nodes at all levels, so the loop cannot pass on a tree that has lost
        // some. Adding a report node means changing this number.
        QCOMPARE(keys.size(), 21);
        // The texts are emptied in every round, so every single node has to bring its own message,
        // and exactly one.
        for (const QString &key : std::as_const(keys)) {
            choose(key);
            show();
            QCOMPARE(messages().shown().last().icon(), int(ui::MsgCritical));
            QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("PLease select Cost Centre to Display Values")});
        }
        QVERIFY(reportWindows().isEmpty());

        // With one checked the report runs; a node without a report still runs nothing.
        clickEntry(*selector.cboCostCenter, QStringLiteral("HOSTEL"));
        // This node brings neither a message nor a window once a cost centre is checked. The
        // refusals above thus come from the missing cost centre, not from the node.
        choose(criteria::NodeDebtorsArea);
        show();
        QVERIFY(messages().takeTexts().isEmpty());
        QVERIFY(reportWindows().isEmpty());
        choose(criteria::NodeBillWiseCustomer);
        show();
        QCOMPARE(reportWindows().size(), 1);
        QVERIFY(messages().takeTexts().isEmpty());
    }

    // "<ALL>" (first and chosen) passes ledger 0: every customer, as the statement of ledger 0
    // shows them; a chosen customer gives that customer alone.
    void allCustomersPassLedgerZero()
    {
        customers();
        frmAccountsReport &selector = open();
        choose(criteria::NodeCustomerWise);
        // This report is drawn as on one date, the one that ends its caption, so the start of the
        // period cannot be entered.
        QVERIFY(!selector.dtpFrom->isEnabled());
        QCOMPARE(selector.lblVchType->text(), QStringLiteral("Customer:"));
        QCOMPARE(selector.cboVchType->currentText(), QStringLiteral("<ALL>"));
        // "<ALL>" and the two customers of customers() make three.
        QCOMPARE(selector.cboVchType->count(), 3);
        show();
        QCOMPARE(reportWindows().size(), 1);
        frmAccDisplay *all = reportWindows().first();
        QCOMPARE(all->windowTitle(), QStringLiteral("Outstanding Statement : Customer : <ALL>  as on   15/Sep/2026"));
        QVERIFY(!all->ToolButton(frmAccDisplay::Refresh)->isVisible());

        // Draws the same statement without the selector, straight from FillOutstanding() with
        // ledger 0 and the working date. The rows are copied as text and the window deleted before
        // the compare, because a failing QCOMPARE returns at once and would leave it behind.
        frmAccDisplay &direct = *new frmAccDisplay;
        reports::FillOutstanding(direct, {.ledgerId = 0, .asOn = SchoolWorkingDate});
        const QStringList every = rowsText(*direct.msgDetails);
        delete &direct;
        QCOMPARE(rowsText(*all->msgDetails), every);
        QVERIFY(every.join(u'\n').contains(QStringLiteral("ACME TRADERS")));
        QVERIFY(every.join(u'\n').contains(QStringLiteral("BETA STORES")));
        // Closed so that the next count of report windows is again one and first() is the new
        // report.
        all->close();

        chooseEntry(QStringLiteral("BETA STORES"));
        show();
        QCOMPARE(reportWindows().size(), 1);
        const QString beta = rowsText(*reportWindows().first()->msgDetails).join(u'\n');
        QVERIFY(beta.contains(QStringLiteral("BETA STORES")));
        QVERIFY(!beta.contains(QStringLiteral("ACME TRADERS")));
        reportWindows().first()->close();

        // The ageing form offers no "<ALL>": with nothing chosen the first customer is taken.
        choose(criteria::NodeCustomerAgeing);
        QCOMPARE(selector.cboVchType->findText(QStringLiteral("<ALL>")), -1);
        QCOMPARE(selector.cboVchType->currentIndex(), -1);
        // One range has to be checked, or Show would refuse as in showRefusesWithoutAChoice(). The
        // customer is left unchosen on purpose: Show takes ACME TRADERS, first by name, and the
        // combo then displays it.
        clickEntry(*selector.lstSelect, reports::Ageing121To180);
        show();
        QCOMPARE(reportWindows().size(), 1);
        QCOMPARE(reportWindows().first()->windowTitle(),
                 QStringLiteral("Outstanding Statement : Customer : ACME TRADERS  as on   15/Sep/2026"));
        QCOMPARE(selector.cboVchType->currentText(), QStringLiteral("ACME TRADERS"));
        QVERIFY(messages().takeTexts().isEmpty());
    }

    // With cost centres out of use the list is out of sight and filters nothing, yet the
    // caption still names the cost centre checked in it.
    void costCentresOutOfUseFilterNothing_data()
    {
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<QStringList>("references");
        QTest::newRow("in use") << true << QStringList{QStringLiteral("INV-2"), QStringLiteral("INV-3")};
        QTest::newRow("out of use") << false
                                    << QStringList{QStringLiteral("INV-1"), QStringLiteral("INV-2"),
                                                   QStringLiteral("INV-3")};
    }

    void costCentresOutOfUseFilterNothing()
    {
        QFETCH(bool, inUse);
        QFETCH(QStringList, references);
        customers();
        shell::globalSettings().CostCentreEnabled = inUse;
        // The choice is saved ahead of open() and not clicked, because with cost centres out of
        // use the list is hidden and a click could not reach it.
        saveSelection(criteria::KeyCostCentre, QString::number(Hostel));
        frmAccountsReport &selector = open();
        QCOMPARE(selector.cboCostCenter->isVisible(), inUse);
        // Holds in both rows: the hidden list still restores its checked entry, and that is where
        // the caption gets HOSTEL from.
        QCOMPARE(checkedIds(*selector.cboCostCenter), QList<qint64>{Hostel});
        choose(criteria::NodeBillWiseCustomer);
        show();
        QCOMPARE(reportWindows().size(), 1);
        frmAccDisplay &report = *reportWindows().first();
        QCOMPARE(report.windowTitle(), QStringLiteral("BIllWise Settlement  :Customer <ALL> Cost Centre: HOSTEL,   "
                                                      "as on   15/Sep/2026"));
        QStringList listed;
        // Row 0 is the heading. A row counts when column 2 holds a reference and column 7 is
        // filled; other rows that carry a reference are passed over.
        for (int row = 1; row < report.msgDetails->rows(); ++row)
            if (report.msgDetails->textMatrix(row, 2).startsWith(QStringLiteral("INV-"))
                && !report.msgDetails->textMatrix(row, 7).isEmpty())
                listed << report.msgDetails->textMatrix(row, 2);
        QCOMPARE(listed, references);
        // takeTexts() runs in both cases, but silence is demanded only with cost centres in use.
        // Out of use, a message is allowed and dropped.
        QVERIFY(messages().takeTexts().isEmpty() || !inUse);
        messages().clear();
    }

    // Each report node draws its report on a new report window, with the selector's period and
    // cost centres, as the report method draws it when called with them; only the ledger
    // statement keeps Refresh, and the group statements lose DayBook as well.
    void eachNodeDrawsItsReport_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("choice");
        // Empty: as the report method leaves it.
        QTest::addColumn<QString>("displayType");
        QTest::addColumn<bool>("refresh");
        // False: hidden; true: as the report method leaves it.
        QTest::addColumn<bool>("dayBook");
        QTest::newRow("day book") << criteria::NodeVoucherTypeWise << QStringLiteral("Receipt")
                                  << QStringLiteral("FillDayBook") << false << true;
        QTest::newRow("ledger") << criteria::NodeLedger << QStringLiteral("HOSTEL RENT")
                                << QStringLiteral("FillLedger") << true << true;
        QTest::newRow("currency ledger") << criteria::NodeLedgerCurrency << QStringLiteral("HOSTEL RENT")
                                         << QStringLiteral("FillLedger") << false << true;
        QTest::newRow("groups") << criteria::NodeGroupLedger << QStringLiteral("HOSTEL FEES")
                                << QString() << false << false;
        // The hierarchical node is tried twice: on one branch, where GARDENING must stay out, and
        // on the root, where it must come in.
        QTest::newRow("branch") << criteria::NodeGroupLedgerHierarchical << QStringLiteral("HOSTEL FEES")
                                << QString() << false << false;
        QTest::newRow("root") << criteria::NodeGroupLedgerHierarchical << QStringLiteral("ACCOUNT GROUP")
                              << QString() << false << false;
    }

    void eachNodeDrawsItsReport()
    {
        QFETCH(QString, node);
        QFETCH(QString, choice);
        QFETCH(QString, displayType);
        QFETCH(bool, refresh);
        QFETCH(bool, dayBook);
        // Group 303 lies below 300, and GARDENING lies in a group outside both. The plain group
        // report is asked for 300 alone, the branch for 300 and 303, and the root for all groups,
        // so the ledger names in the rows tell the three apart.
        addGroup(company(), 300, QStringLiteral("HOSTEL FEES"), DirectIncomeGroup, QStringLiteral("Direct Income"));
        addGroup(company(), 303, QStringLiteral("LIBRARY FEES"), 300, QStringLiteral("Direct Income"));
        addLedger(company(), {.id = 301, .name = QStringLiteral("HOSTEL RENT"), .groupId = 300});
        addLedger(company(), {.id = 304, .name = QStringLiteral("LIBRARY"), .groupId = 303});
        addLedger(company(), {.id = 321, .name = QStringLiteral("GARDENING"), .groupId = IndirectExpenseGroup});
        const QDate may(2026, 5, 10);
        // The amounts make a leak visible. The Annexe receipt of 75 would show as 75.00, or as
        // 275.00 once added to the 200, and both contain the "75.00" that is searched for below.
        post(company(), may, CashLedger, 301, 200, ReceiptVoucherType, 1, Hostel);
        post(company(), may, CashLedger, 301, 75, ReceiptVoucherType, 2, Annexe);
        post(company(), may.addDays(1), CashLedger, 304, 50, ReceiptVoucherType, 3, Hostel);
        post(company(), may.addDays(2), 321, CashLedger, 30, PaymentVoucherType, 4, Hostel);
        const QDate from(2026, 5, 1);
        const QDate to(2026, 5, 31);
        const QList<qint64> hostel{Hostel};
        const QString names = QStringLiteral(" Cost Centre: HOSTEL, ");

        frmAccountsReport &selector = open();
        clickEntry(*selector.cboCostCenter, QStringLiteral("HOSTEL"));
        choose(node);
        selector.dtpFrom->setDate(from);
        selector.dtpTo->setDate(to);
        // The node decides which control takes the choice: a list for voucher types and groups,
        // the group tree for the hierarchy, and the combo for both ledger statements.
        if (node == criteria::NodeVoucherTypeWise)
            clickEntry(*selector.lstVchType, choice);
        else if (node == criteria::NodeGroupLedger)
            clickEntry(*selector.lstSelect, choice);
        else if (node == criteria::NodeGroupLedgerHierarchical)
            clickNode(*selector.trvCategory, nodeOfText(*selector.trvCategory, choice));
        else
            chooseEntry(choice);
        const bool asksToSummarise = node == criteria::NodeVoucherTypeWise;
        // The day book asks a question during Show, so its No is queued first; allAnswersUsed()
        // then proves that the question came. No corresponds to detail = true in the direct call
        // below.
        if (asksToSummarise)
            messages().answer(ui::MsgResult::No);
        show();
        QVERIFY(messages().allAnswersUsed());
        messages().takeTexts();
        QCOMPARE(reportWindows().size(), 1);
        frmAccDisplay &shown = *reportWindows().first();
        QCOMPARE(shown.ToolButton(frmAccDisplay::Refresh)->isVisible(), refresh);
        if (!dayBook)
            QVERIFY(!shown.ToolButton(frmAccDisplay::DayBook)->isVisible());

        // A second window is filled by calling the report method itself with the values the
        // selector should have passed. It gets the size of the shown one, so that size makes no
        // difference between the two.
        auto *direct = new frmAccDisplay;
        direct->resize(shown.size());
        // The first No was used up by Show, so the direct call gets one of its own.
        if (asksToSummarise)
            messages().answer(ui::MsgResult::No);
        if (node == criteria::NodeVoucherTypeWise) {
            // The names end in ", " even for a single type, in the form the selector passes them,
            // as the cost centre names do. Captions are compared letter by letter, so the
            // separator counts.
            reports::FillDayBook(*direct, {.from = from,
                                           .to = to,
                                           .voucherTypeNames = choice + QStringLiteral(", "),
                                           .costCentres = hostel,
                                           .vchTypeIds = {ReceiptVoucherType},
                                           .costCentreNames = names,
                                           .detail = true});
        } else if (node == criteria::NodeLedger || node == criteria::NodeLedgerCurrency) {
            const reports::LedgerStatementRequest request{.ledgerId = 301,
                                                          .from = from,
                                                          .to = to,
                                                          .aliasName = choice,
                                                          .costCentres = hostel,
                                                          .costCentreNames = names};
            if (node == criteria::NodeLedger)
                reports::FillLedger(*direct, request);
            else
                reports::FillLedgerCurrency(*direct, request);
        } else {
            // Group 300 alone stands for the plain report. The hierarchy adds 303, which lies
            // below it, and the root replaces both with every group of the table, ordered by name
            // and then by id.
            QList<qint64> groups{300};
            if (node == criteria::NodeGroupLedgerHierarchical) {
                groups << 303;
                if (choice == QLatin1String("ACCOUNT GROUP")) {
                    groups.clear();
                    const db::Recordset every = company().query(
                        QStringLiteral("SELECT AccountGroupID FROM tblAccountGroup ORDER BY AccountGroup, AccountGroupID"));
                    for (int i = 0; i < every.recordCount(); ++i)
                        groups << every.row(i).value(0).toLongLong();
                }
            }
            // The grid gets its heading row and one data row before ShowGroupLedger() draws on it.
            // The rows are set first so that a row is left below the fixed one.
            direct->msgDetails->setRows(2);
            direct->msgDetails->setFixedRows(1);
            reports::ShowGroupLedger(*direct, {.groupIds = groups,
                                               .hierarchy = node == criteria::NodeGroupLedgerHierarchical,
                                               .from = from,
                                               .to = to,
                                               .costCentres = hostel,
                                               .costCentreNames = names});
        }
        messages().takeTexts();
        // Rows and caption are copied now because direct is deleted before they are compared. The
        // display type and the DayBook button are compared while it still exists.
        const QStringList expected = rowsText(*direct->msgDetails);
        const QString title = direct->windowTitle();
        // An empty column means that the test names no type of its own, and the one set by the
        // direct call is expected.
        QCOMPARE(shown.DisplayType, displayType.isEmpty() ? direct->DisplayType : displayType);
        if (dayBook)
            QCOMPARE(shown.ToolButton(frmAccDisplay::DayBook)->isVisible(),
                     direct->ToolButton(frmAccDisplay::DayBook)->isVisible());
        delete direct;
        QCOMPARE(shown.windowTitle(), title);
        QCOMPARE(rowsText(*shown.msgDetails), expected);
        // The cost centre checked counts: the annexe's receipt is in no report.
        const QString all = expected.join(u'\n');
        // The checks from here on search the directly drawn text, which has just been found equal
        // to the shown one. They guard against both windows being equally empty or equally
        // unfiltered.
        QVERIFY(all.contains(QStringLiteral("200.00")));
        QVERIFY(!all.contains(QStringLiteral("75.00")));
        if (choice == QLatin1String("ACCOUNT GROUP"))
            QVERIFY(all.contains(QStringLiteral("GARDENING")));
        else if (node != criteria::NodeVoucherTypeWise)
            QVERIFY(!all.contains(QStringLiteral("GARDENING")));
        // LIBRARY belongs to group 303, so its presence shows that the hierarchy went below the
        // chosen group. The 50 posted to it is in Hostel and passes the filter.
        if (node == criteria::NodeGroupLedgerHierarchical)
            QVERIFY(all.contains(QStringLiteral("LIBRARY")));
        QVERIFY(messages().takeTexts().isEmpty());
    }

    // The pending-days list: the suppliers' pending references at least that many days old,
    // also one whose staff member and cost centre have no row, with AmountD and AmountC
    // totalled, on the shared report window.
    void pendingDaysList_data()
    {
        // The bills are 60, 10 and 30 days old, with amounts of 800, 300 and 300. An empty box
        // gives 1400, and 30 gives 800 + 300 = 1100, as a bill of exactly 30 days counts. "45
        // days" is read as 45 and leaves 800.
        QTest::addColumn<QString>("days");
        QTest::addColumn<QStringList>("refs");
        QTest::addColumn<QString>("totalCredit");
        QTest::newRow("empty box: all") << QString()
                                        << QStringList{QStringLiteral("BILL-3"), QStringLiteral("BILL-1"),
                                                       QStringLiteral("BILL-2")}
                                        << QStringLiteral("1400.00");
        QTest::newRow("30 days") << QStringLiteral("30")
                                 << QStringList{QStringLiteral("BILL-3"), QStringLiteral("BILL-1")}
                                 << QStringLiteral("1100.00");
        QTest::newRow("a typed word") << QStringLiteral("45 days")
                                      << QStringList{QStringLiteral("BILL-1")} << QStringLiteral("800.00");
    }

    void pendingDaysList()
    {
        QFETCH(QString, days);
        QFETCH(QStringList, refs);
        QFETCH(QString, totalCredit);
        addParty(company(), PaperMills, QStringLiteral("PAPER MILLS"), SupplierGroup);
        addParty(company(), InkWorks, QStringLiteral("INK WORKS"), SupplierGroup);
        setGroupName(company(), PaperMills, vouchertypes::Ledgers::SupplierGroupName);
        setGroupName(company(), InkWorks, vouchertypes::Ledgers::SupplierGroupName);
        // A negative amount puts the bill on the credit side: it adds to AmountC as a positive
        // figure, and the AmountD total stays at 0.00.
        addPostedBill(company(), {.refNo = QStringLiteral("BILL-1"),
                                  .partyId = PaperMills,
                                  .amount = -800,
                                  .date = SchoolWorkingDate.addDays(-60),
                                  .vchId = 20,
                                  .vchNo = QStringLiteral("P-20"),
                                  .ccid = GoneCentre,
                                  .staffId = GoneStaff});
        addPostedBill(company(), {.refNo = QStringLiteral("BILL-2"),
                                  .partyId = PaperMills,
                                  .amount = -300,
                                  .date = SchoolWorkingDate.addDays(-10),
                                  .vchId = 21,
                                  .vchNo = QStringLiteral("P-21"),
                                  .ccid = Hostel});
        // Neither a cost centre nor a staff member is given here, so the list must also hold a
        // bill that names none.
        addPostedBill(company(), {.refNo = QStringLiteral("BILL-3"),
                                  .partyId = InkWorks,
                                  .amount = -300,
                                  .date = SchoolWorkingDate.addDays(-30),
                                  .vchId = 22,
                                  .vchNo = QStringLiteral("P-22")});

        frmAccountsReport &selector = open();
        choose(criteria::NodeBillWisePendingDays);
        QVERIFY(selector.txtItem->isVisible());
        QCOMPARE(selector.lblitem->text(), QStringLiteral("Pending Days:"));
        QCOMPARE(selector.cboVchType->currentText(), QStringLiteral("<ALL>"));
        selector.txtItem->setText(days);
        show();
        QVERIFY(messages().takeTexts().isEmpty());
        QCOMPARE(reportWindows().size(), 1);
        frmAccDisplay &list = *reportWindows().first();
        // The addresses are compared: the list has to appear on the shared window itself, not on
        // another window of the same class.
        QCOMPARE(&list, frmAccDisplay::Shared());
        QCOMPARE(list.DisplayType, criteria::NodeBillWisePendingDays);
        const ui::FlexGrid &grid = *list.msgDetails;
        QStringList headings;
        for (int col = 0; col < 8; ++col)
            headings << grid.textMatrix(0, col);
        QCOMPARE(headings, (QStringList{"CostCentre", "Staff", "PartyCode", "RefNo", "VchDate", "AmountD", "AmountC",
                                        "Delay"}));
        QStringList listed;
        // -1 means that no total row has been met. The check after the loop keeps that value, and
        // the heading row 0, away from the cell reads that follow.
        int totalRow = -1;
        for (int row = 1; row < grid.rows(); ++row) {
            if (grid.textMatrix(row, 3).startsWith(QStringLiteral("BILL-")))
                listed << grid.textMatrix(row, 3);
            if (grid.textMatrix(row, 0).startsWith(QStringLiteral("Total")))
                totalRow = row;
        }
        QCOMPARE(listed, refs);
        QVERIFY(totalRow > 0);
        QCOMPARE(grid.textMatrix(totalRow, 5), QStringLiteral("0.00"));
        QCOMPARE(grid.textMatrix(totalRow, 6), totalCredit);
        // The reference whose cost centre and staff member have no row is there, unnamed.
        for (int row = 1; row < grid.rows(); ++row)
            if (grid.textMatrix(row, 3) == QLatin1String("BILL-1")) {
                // These checks would be skipped if BILL-1 were absent, but it is among the
                // expected references of all three data rows, and that list has already been
                // compared.
                QCOMPARE(grid.textMatrix(row, 0), QString());
                QCOMPARE(grid.textMatrix(row, 1), QString());
                QCOMPARE(grid.textMatrix(row, 2), QStringLiteral("PAPER MILLS"));
                QCOMPARE(grid.textMatrix(row, 7), QStringLiteral("60"));
            }
    }

    // The select list holds the account groups or the ageing ranges; checking ranges leaves
    // the saved groups as they were.
    void ageingRangesLeaveTheSavedGroups()
    {
        addGroup(company(), 300, QStringLiteral("HOSTEL FEES"), DirectIncomeGroup, QStringLiteral("Direct Income"));
        addGroup(company(), 301, QStringLiteral("BUS FEES"), DirectIncomeGroup, QStringLiteral("Direct Income"));
        frmAccountsReport &selector = open();
        choose(criteria::NodeGroupLedger);
        QCOMPARE(selector.lblSeelectList->text(), QStringLiteral("Ledger:"));
        QVERIFY(entries(*selector.lstSelect).contains(QStringLiteral("HOSTEL FEES")));
        clickEntry(*selector.lstSelect, QStringLiteral("HOSTEL FEES"));
        clickEntry(*selector.lstSelect, QStringLiteral("BUS FEES"));
        // Saved in row order, not in click order: HOSTEL FEES (300) was clicked first, yet BUS
        // FEES (301) stands above it by name.
        QCOMPARE(savedSelection(criteria::KeyGroups), QStringLiteral("301,300"));

        choose(criteria::NodeCustomerAgeing);
        QCOMPARE(selector.lblSeelectList->text(), QStringLiteral("Ageing:"));
        QCOMPARE(entries(*selector.lstSelect), reports::AgeingRanges());
        clickEntry(*selector.lstSelect, reports::AgeingRanges().at(0));
        clickEntry(*selector.lstSelect, reports::AgeingRanges().at(5));
        // Groups and ranges take turns in the same list widget. A click that saved whatever the
        // list holds would overwrite the groups here, so the text must be just as before.
        QCOMPARE(savedSelection(criteria::KeyGroups), QStringLiteral("301,300"));

        // Going back to the node fills the list with groups again, and their checks must come back
        // from the saved text, since the widget held ranges in between.
        choose(criteria::NodeGroupLedger);
        QList<qint64> checked = checkedIds(*selector.lstSelect);
        std::sort(checked.begin(), checked.end());
        QCOMPARE(checked, (QList<qint64>{300, 301}));
        QVERIFY(messages().takeTexts().isEmpty());
    }

    // A node of the group tree takes in its group and every group below it; the root every
    // group there is.
    void groupTreeBranches_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QList<qint64>>("groups");
        QTest::newRow("leaf") << QStringLiteral("LIBRARY FEES") << QList<qint64>{303};
        QTest::newRow("branch") << QStringLiteral("HOSTEL FEES") << QList<qint64>{300, 303, 304};
        // An empty list marks the root; its expected ids are read from the table inside the test,
        // because the school brings groups of its own.
        QTest::newRow("root") << QStringLiteral("ACCOUNT GROUP") << QList<qint64>{};
    }

    void groupTreeBranches()
    {
        QFETCH(QString, node);
        QFETCH(QList<qint64>, groups);
        addGroup(company(), 300, QStringLiteral("HOSTEL FEES"), DirectIncomeGroup, QStringLiteral("Direct Income"));
        addGroup(company(), 303, QStringLiteral("LIBRARY FEES"), 300, QStringLiteral("Direct Income"));
        addGroup(company(), 304, QStringLiteral("MESS FEES"), 300, QStringLiteral("Direct Income"));
        frmAccountsReport &selector = open();
        choose(criteria::NodeGroupLedgerHierarchical);
        QVERIFY(selector.trvCategory->isVisible());
        QCOMPARE(selector.lblSeelectList->text(), QStringLiteral("Account Group:"));
        // The root is chosen as the window opens.
        QCOMPARE(shell::mdlCategory::CategoryNodeKey(selector.trvCategory->currentItem()), QStringLiteral(",0,"));
        clickNode(*selector.trvCategory, nodeOfText(*selector.trvCategory, node));
        // Follows the way from tree to report: the key of the current node gives a group id, and
        // GroupsUnder() gives that group with all below it. For HOSTEL FEES that is 300, 303 and
        // 304; for the leaf LIBRARY FEES it is 303 alone.
        const qint64 group =
            criteria::GroupOfNodeKey(shell::mdlCategory::CategoryNodeKey(selector.trvCategory->currentItem()));
        QList<qint64> under = criteria::GroupsUnder(company(), group);
        std::sort(under.begin(), under.end());
        if (groups.isEmpty()) {
            // Ordered by id to match the sorted result. The check for 303 below makes sure the
            // query found rows, so two empty lists cannot pass as equal.
            const db::Recordset every =
                company().query(QStringLiteral("SELECT AccountGroupID FROM tblAccountGroup ORDER BY AccountGroupID"));
            for (int i = 0; i < every.recordCount(); ++i)
                groups << every.row(i).value(0).toLongLong();
            QVERIFY(groups.contains(303));
        }
        QCOMPARE(under, groups);
    }

    // F9 goes to the report tree; the combo takes only what its list holds, and keeps the
    // user until it does.
    void keysAndTheComboCheck()
    {
        customers();
        frmAccountsReport &selector = open();
        // This node shows the text box, which can then hold the focus. F9 has to be pressed away
        // from the tree to prove that it moves there.
        choose(criteria::NodeBillWisePendingDays);
        selector.txtItem->setFocus();
        QTest::keyClick(selector.txtItem, Qt::Key_F9);
        QCOMPARE(QApplication::focusWidget(), selector.trvMain);
        // Enter moves on as Tab does, Shift+Enter back.
        choose(criteria::NodeVoucherTypeWise);
        selector.dtpFrom->setFocus();
        QTest::keyClick(selector.dtpFrom, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), selector.dtpTo);
        QTest::keyClick(selector.dtpTo, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), selector.dtpFrom);

        choose(criteria::NodeLedger);
        QVERIFY(selector.cboVchType->findText(QStringLiteral("ACME TRADERS")) >= 0);
        // The cash ledger may be written in either case, and findText() as called here tells upper
        // from lower case, so both spellings are tried.
        QVERIFY(selector.cboVchType->findText(QStringLiteral("CASH")) >= 0
                || selector.cboVchType->findText(QStringLiteral("Cash")) >= 0);
        selector.cboVchType->setFocus();
        // Selecting the old text first makes the typed keys replace it instead of being added to
        // it.
        selector.cboVchType->lineEdit()->selectAll();
        QTest::keyClicks(selector.cboVchType, QStringLiteral("NO SUCH LEDGER"));
        QTest::keyClick(selector.cboVchType, Qt::Key_Tab);
        // Waits for the message because the check of the text may run only after the Tab has been
        // handled. Exactly one is expected, and the focus must be in the combo again.
        QTRY_COMPARE(messages().texts().size(), 1);
        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("Please select from the list")});
        QCOMPARE(QApplication::focusWidget(), selector.cboVchType);

        selector.cboVchType->lineEdit()->selectAll();
        QTest::keyClicks(selector.cboVchType, QStringLiteral("acme traders"));
        QTest::keyClick(selector.cboVchType, Qt::Key_Tab);
        // Gives a late message time to arrive; without the pause the check for silence could pass
        // too early.
        QTest::qWait(20);
        QVERIFY(messages().takeTexts().isEmpty());
        // Lower case was typed, so this shows that case does not matter in the match and that the
        // combo takes over the spelling of its list.
        QCOMPARE(selector.cboVchType->currentText(), QStringLiteral("ACME TRADERS"));
        QVERIFY(QApplication::focusWidget() != selector.cboVchType);
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so its moc output has
// to be included below, after the class.
TAVRIN_REGISTER_TEST(AccountsReportTest)
#include "tst_accountsreport.moc"
