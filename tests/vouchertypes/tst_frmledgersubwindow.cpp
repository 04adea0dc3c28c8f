#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "vouchertypes/LedgerPickList.h"
#include "vouchertypes/VoucherLines.h"
#include "vouchertypes/frmLedger.h"
#include "vouchertypes/frmLedgerSubWindow.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "shell/RecordWindow.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace tavrin;
using namespace tavrin::vouchertypes;

namespace {

constexpr qint64 Customers = 10;
constexpr qint64 Suppliers = 11;

struct Party
{
    qint64 id;
    QString alias;
    QString name;
    qint64 group = Suppliers;
    QString address = {};
    QString phone = {};
    QString taxNo = {};
    QVariant creditLimit = {};
};

void addParty(db::Connection &company, const Party &party)
{
    db::insertRow(company, QStringLiteral("tblLedger"),
                  {{QStringLiteral("LID"), party.id},
                   {QStringLiteral("LAliasName"), party.alias},
                   {QStringLiteral("LName"), party.name},
                   {QStringLiteral("AccountGroupID"), party.group},
                   {QStringLiteral("GroupName"),
                    party.group == Customers ? QStringLiteral("CUSTOMER") : QStringLiteral("SUPPLIER")},
                   {QStringLiteral("Address"), party.address},
                   {QStringLiteral("Phone"), party.phone},
                   {QStringLiteral("Fax"), party.taxNo},
                   {QStringLiteral("TargetAmt"), party.creditLimit},
                   {QStringLiteral("ACTIVESTATUS"), 1}});
}

// One customer, nine suppliers that sort before every other party, then the parties a
// search has to find: with LoadOnStartup off the login loads exactly the first ten.
void addParties(db::Connection &company)
{
    addParty(company,
             {700, QStringLiteral("ANITA"), QStringLiteral("Anita Kumar"), Customers, QStringLiteral("4 Hill Road "),
              QStringLiteral("0441"), QStringLiteral("TIN-A"), 900});
    addParty(company, {701, QStringLiteral("ZARA"), QStringLiteral("Zara Khan"), Customers});
    for (int i = 1; i <= 8; ++i)
        addParty(company, {600 + i, QStringLiteral("000%1").arg(i), QStringLiteral("Filler %1").arg(i)});
    addParty(company,
             {500, QStringLiteral("O'BRIEN"), QStringLiteral("Sean O'Brien"), Suppliers, QStringLiteral("12 Quay St"),
              QStringLiteral("0442"), QStringLiteral("TIN-O"), 2500});
    addParty(company, {501, QStringLiteral("OBRIEN"), QStringLiteral("Obrien Stores")});
    addParty(company, {502, QStringLiteral("50% OFF"), QStringLiteral("Half Price Mart")});
    addParty(company, {503, QStringLiteral("5000 TRADERS"), QStringLiteral("Five Thousand Traders")});
}

QStringList aliases(const QTreeWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0);
    return texts;
}

QString current(const QTreeWidget *list)
{
    return list->currentItem() ? list->currentItem()->text(0) : QString();
}

// The pick list on screen beside the caller's field, as a caller shows it.
struct Caller
{
    QWidget host;
    QLineEdit *field = new QLineEdit(&host);
    frmLedgerSubWindow *pickList = new frmLedgerSubWindow(&host);

    Caller()
    {
        auto *layout = new QVBoxLayout(&host);
        layout->addWidget(field);
        layout->addWidget(pickList);
        pickList->FocusControl = field;
        // Loaded first, as at login: the refresh's progress window comes and goes before the
        // caller is on screen.
        pickList->cmdREfresh_Click();
        host.resize(900, 600);
        host.show();
        host.activateWindow();
        (void)QTest::qWaitForWindowActive(&host);
        pickList->txtItem->setFocus();
    }
};

// The ledger window as the pick list reaches it, by class name. It records the view and the
// entry each load asked for, in place of loading it.
class FakeLedgerWindow : public frmLedger
{
    Q_OBJECT

public:
    static inline QList<QList<qint64>> loads;

protected:
    void clearEntry() override { loads.append({ViewType(), 0, -1}); }
    bool loadEntry(qint64 refID) override
    {
        loads.append({ViewType(), 1, refID});
        return true;
    }
};

} // namespace

class frmLedgerSubWindowTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        addParties(m_fixture->company());
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.UserName = QStringLiteral("ADMIN");
        settings.IsAdmin = true;
        settings.WorkingDate = QDate(2026, 6, 15);
        settings.LoadOnStartup = true;
        PickedLedger().clear();
        FakeLedgerWindow::loads.clear();
    }
    void tearDown() override { m_fixture.reset(); }

    std::unique_ptr<test::ShellFixture> m_fixture;

private Q_SLOTS:
    // The login's step loads the pick list once into the main window, hidden and filled:
    // customers (students' ledgers among them) and suppliers in their own lists. Closing it
    // only hides it, until the main window lets it unload.
    void loginLoadsThePickListAndKeepsItHidden()
    {
        shell::frmMDIMain main;
        main.show();
        registerLedgerPickList();
        QVERIFY(shell::runAction(QString::fromLatin1(shell::ActionReloadLedgerPickList), true));
        auto *pickList = dynamic_cast<frmLedgerSubWindow *>(
            shell::SharedWindow(main, QString::fromLatin1(shell::WindowLedgerSubWindow)));
        QVERIFY(pickList);
        QVERIFY(!pickList->isVisible());
        QCOMPARE(aliases(pickList->lsvCustList), (QStringList{"ANITA", "ZARA"}));
        QCOMPARE(pickList->lsvGlobalList->topLevelItemCount(), 13);
        QCOMPARE(pickList->lsvGlobalList->headerItem()->text(0), QStringLiteral("Supplier AliasName"));

        // The next login reloads the same window.
        addParty(m_fixture->company(), {702, QStringLiteral("ADITI"), QStringLiteral("Aditi"), Customers});
        QVERIFY(shell::runAction(QString::fromLatin1(shell::ActionReloadLedgerPickList), true));
        QCOMPARE(shell::SharedWindow(main, QString::fromLatin1(shell::WindowLedgerSubWindow)), pickList);
        QCOMPARE(aliases(pickList->lsvCustList), (QStringList{"ADITI", "ANITA", "ZARA"}));

        auto *frame = qobject_cast<QMdiSubWindow *>(pickList->parentWidget());
        QVERIFY(frame);
        frame->show();
        QVERIFY(pickList->isVisible());
        QTest::mouseClick(pickList->cmdCloseBox, Qt::LeftButton);
        QVERIFY(!pickList->isVisible());
        frame->show();
        QVERIFY(!frame->close());
        QCOMPARE(shell::SharedWindow(main, QString::fromLatin1(shell::WindowLedgerSubWindow)), pickList);
        QVERIFY(!pickList->isVisible());

        QPointer<frmLedgerSubWindow> gone = pickList;
        pickList->lsvGlobalList->setProperty("tag", QStringLiteral("Unload"));
        QVERIFY(frame->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!gone);
    }

    // Typing the start of a loaded alias selects it in the list, with its balance; Down and Up
    // walk the list, the box showing the item chosen.
    void typingSelectsTheFirstLoadedAlias()
    {
        {
            db::Transaction transaction(m_fixture->company());
            mdlAccounts::VoucherPosting posting;
            posting.vchTypeId = 7;
            posting.date = QDate(2026, 6, 1);
            posting.drLid = 500;
            posting.crLid = 3;
            posting.particulars = QStringLiteral("1");
            posting.amount = 75;
            mdlAccounts::PostVoucher(transaction, posting);
            transaction.commit();
        }
        Caller caller;
        frmLedgerSubWindow &pickList = *caller.pickList;
        QTest::keyClicks(pickList.txtItem, QStringLiteral("o'b"));
        QCOMPARE(current(pickList.lsvGlobalList), QStringLiteral("O'BRIEN"));
        QCOMPARE(pickList.lblBalance->text(),
                 mdlAccounts::LedgerBalanceAsOn(m_fixture->company(), 500, QDate(2026, 6, 15)));
        QVERIFY(pickList.lblBalance->text().endsWith(QStringLiteral("Dr")));
        QVERIFY(pickList.fraPointer->isVisible());

        QTest::keyClick(pickList.txtItem, Qt::Key_Down);
        QCOMPARE(current(pickList.lsvGlobalList), QStringLiteral("OBRIEN"));
        QCOMPARE(pickList.txtItem->text(), QStringLiteral("OBRIEN"));
        QCOMPARE(pickList.txtItem->selectedText(), QStringLiteral("OBRIEN"));
        QTest::keyClick(pickList.txtItem, Qt::Key_Up);
        QCOMPARE(current(pickList.lsvGlobalList), QStringLiteral("O'BRIEN"));
        QVERIFY(pickList.txtItem->hasFocus());
    }

    // With only ten parties loaded, a text no loaded alias starts with refills the lists from
    // the database, the text matched literally; one a loaded alias starts with stays in the
    // lists.
    void textNotLoadedIsSearchedInTheDatabase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("suppliers");
        QTest::addColumn<QStringList>("customers");
        const QStringList loaded{"0001", "0002", "0003", "0004", "0005", "0006", "0007", "0008"};
        QTest::newRow("loaded") << QStringLiteral("000") << loaded << QStringList{"ANITA", "ZARA"};
        QTest::newRow("percent") << QStringLiteral("50%") << QStringList{"50% OFF"} << QStringList{};
        QTest::newRow("quote") << QStringLiteral("O'Brien") << QStringList{"O'BRIEN"} << QStringList{};
        QTest::newRow("inside") << QStringLiteral("BRIEN") << QStringList{"O'BRIEN", "OBRIEN"} << QStringList{};
        QTest::newRow("nothing found") << QStringLiteral("QQQ") << loaded << QStringList{"ANITA", "ZARA"};
    }
    void textNotLoadedIsSearchedInTheDatabase()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, suppliers);
        QFETCH(QStringList, customers);
        shell::globalSettings().LoadOnStartup = false;
        Caller caller;
        frmLedgerSubWindow &pickList = *caller.pickList;
        QCOMPARE(pickList.lsvGlobalList->topLevelItemCount() + pickList.lsvCustList->topLevelItemCount(), 10);
        // Pasted at once, so the whole text is what is searched.
        pickList.txtItem->setText(typed);
        QStringList found = aliases(pickList.lsvGlobalList);
        found.sort();
        QCOMPARE(found, suppliers);
        QCOMPARE(aliases(pickList.lsvCustList), customers);
        QCOMPARE(pickList.FillMarker(), QString());
        QVERIFY(pickList.cmdRefresh->isEnabled());
    }

    // A key typed while a search waits for the events gets a search of its own, whose finds
    // the older search does not replace.
    void aKeyTypedDuringASearchKeepsItsOwnFinds()
    {
        shell::globalSettings().LoadOnStartup = false;
        Caller caller;
        frmLedgerSubWindow &pickList = *caller.pickList;
        QCoreApplication::postEvent(
            pickList.txtItem, new QKeyEvent(QEvent::KeyPress, Qt::Key_Percent, Qt::NoModifier, QStringLiteral("%")));
        pickList.txtItem->setText(QStringLiteral("50"));
        QCOMPARE(pickList.txtItem->text(), QStringLiteral("50%"));
        QCOMPARE(aliases(pickList.lsvGlobalList), QStringList{"50% OFF"});
    }

    // The pick hands the party back through PickedLedger: the alias under "LedgerName" and
    // the name under "AliasName"; the caller's field gets the focus and the window hides,
    // its box emptied. Every way of picking does the same.
    void pickHandsThePartyBack_data()
    {
        QTest::addColumn<bool>("customerList");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariantList>("values");
        const QVariantList supplier{500, "O'BRIEN", "Sean O'Brien", "12 Quay St", "2500", "TIN-O"};
        // The customer list shows the address with the phone straight after it.
        const QVariantList customer{700, "ANITA", "Anita Kumar", "4 Hill Road 0441", "900", "TIN-A"};
        QTest::newRow("Enter in the box") << false << QStringLiteral("box") << QStringLiteral("O'B") << supplier;
        QTest::newRow("Enter in the list") << false << QStringLiteral("list") << QStringLiteral("o'brien") << supplier;
        QTest::newRow("double click") << true << QStringLiteral("double") << QStringLiteral("an") << customer;
        QTest::newRow("OK") << true << QStringLiteral("ok") << QStringLiteral("ANITA") << customer;
    }
    void pickHandsThePartyBack()
    {
        QFETCH(bool, customerList);
        QFETCH(QString, way);
        QFETCH(QString, typed);
        QFETCH(QVariantList, values);
        Caller caller;
        frmLedgerSubWindow &pickList = *caller.pickList;
        if (customerList)
            QTest::keyClick(pickList.txtItem, Qt::Key_F12);
        QTest::keyClicks(pickList.txtItem, typed);
        QTreeWidget *list = pickList.ShownList();
        QCOMPARE(list, customerList ? pickList.lsvCustList : pickList.lsvGlobalList);
        if (way == QLatin1String("box")) {
            QTest::keyClick(pickList.txtItem, Qt::Key_Return);
        } else if (way == QLatin1String("list")) {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
        } else if (way == QLatin1String("double")) {
            QCoreApplication::processEvents();
            const QRect row = list->visualItemRect(list->currentItem());
            // The first click of the two presses the row, as a user's double click does.
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        } else {
            QTest::mouseClick(pickList.CmdOK, Qt::LeftButton);
        }

        const PickedRecord &picked = PickedLedger();
        const QStringList keys{"ledgerID", "LedgerName", "AliasName", "Address", "Phone", "TAXNO"};
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(picked.value(keys.at(i)).toString(), values.at(i).toString());
        QCOMPARE(picked.value(QStringLiteral("LEDGERID")).toLongLong(), values.at(0).toLongLong());
        QVERIFY(!pickList.isVisible());
        QVERIFY(caller.field->hasFocus());
        QCOMPARE(pickList.txtItem->text(), QString());
        QVERIFY(!pickList.NameMode());
    }

    // F12 shows the other list and names the one it would switch to; F2 empties the box and
    // switches to the name search (cyan, both lists by name) and back; F9 moves between box
    // and list; Esc hides the window and gives the focus back.
    void keysSwitchListsAndSearchModes()
    {
        Caller caller;
        frmLedgerSubWindow &pickList = *caller.pickList;
        QCOMPARE(pickList.lblParty->text(), QStringLiteral("Customer [F12]"));
        QTest::keyClick(pickList.txtItem, Qt::Key_F12);
        QVERIFY(pickList.lsvCustList->isVisible());
        QVERIFY(!pickList.lsvGlobalList->isVisible());
        QCOMPARE(pickList.lblParty->text(), QStringLiteral("Supplier [F12]"));
        QTest::keyClick(pickList.txtItem, Qt::Key_F12);
        QVERIFY(pickList.lsvGlobalList->isVisible());
        QCOMPARE(pickList.lblParty->text(), QStringLiteral("Customer [F12]"));

        QTest::keyClicks(pickList.txtItem, QStringLiteral("50"));
        QTest::keyClick(pickList.txtItem, Qt::Key_F2);
        QVERIFY(pickList.NameMode());
        QCOMPARE(pickList.txtItem->text(), QString());
        QCOMPARE(pickList.txtItem->palette().color(QPalette::Base), QColor(Qt::cyan));
        // By name: "Filler 1" .. "Filler 8", "Five Thousand Traders", "GENERAL SUPPLIER", ...
        QCOMPARE(pickList.lsvGlobalList->topLevelItem(0)->text(1), QStringLiteral("Filler 1"));
        QCOMPARE(pickList.lsvGlobalList->topLevelItem(8)->text(1), QStringLiteral("Five Thousand Traders"));
        // The name search of a full list: the name without blanks starts with the text.
        QTest::keyClicks(pickList.txtItem, QStringLiteral("SeanO"));
        QCOMPARE(current(pickList.lsvGlobalList), QStringLiteral("O'BRIEN"));
        QTest::keyClick(pickList.txtItem, Qt::Key_F2);
        QVERIFY(!pickList.NameMode());
        QVERIFY(pickList.txtItem->palette().color(QPalette::Base) != QColor(Qt::cyan));
        QCOMPARE(pickList.lsvGlobalList->topLevelItem(0)->text(0), QStringLiteral("0001"));

        // A click on a column header sorts by it, the next click the other way round.
        QTest::mouseClick(pickList.lsvGlobalList->header()->viewport(), Qt::LeftButton, {},
                          QPoint(pickList.lsvGlobalList->header()->sectionViewportPosition(1) + 5, 5));
        QCOMPARE(pickList.lsvGlobalList->topLevelItem(8)->text(1), QStringLiteral("Five Thousand Traders"));
        // Far enough apart not to make a double click.
        QTest::mouseClick(pickList.lsvGlobalList->header()->viewport(), Qt::LeftButton, {},
                          QPoint(pickList.lsvGlobalList->header()->sectionViewportPosition(1) + 5, 5),
                          QApplication::doubleClickInterval() + 50);
        QCOMPARE(pickList.lsvGlobalList->topLevelItem(0)->text(1), QStringLiteral("Sean O'Brien"));

        pickList.txtItem->setFocus();
        QTest::keyClick(pickList.txtItem, Qt::Key_F9);
        QVERIFY(pickList.lsvGlobalList->hasFocus());
        QTest::keyClick(pickList.lsvGlobalList, Qt::Key_F9);
        QVERIFY(pickList.txtItem->hasFocus());

        QTest::keyClick(pickList.txtItem, Qt::Key_Escape);
        QVERIFY(!pickList.isVisible());
        QVERIFY(caller.field->hasFocus());
    }

    // Column widths the user set are kept: moving the mouse over the list stores them, and
    // the next pick list opens with them.
    void columnWidthsAreKept()
    {
        {
            Caller caller;
            QTreeWidget *list = caller.pickList->lsvGlobalList;
            QVERIFY(list->columnWidth(2) != 333);
            list->setColumnWidth(2, 333);
            QTest::mouseMove(list->viewport(), QPoint(20, 20));
        }
        Caller again;
        QCOMPARE(again.pickList->lsvGlobalList->columnWidth(2), 333);
        QVERIFY(again.pickList->lsvCustList->columnWidth(2) != 333);
    }

    // A caller that keeps both lists on show is told so at every key.
    void bothListsShownIsTold()
    {
        QWidget host;
        auto *pickList = new frmLedgerSubWindow(&host);
        pickList->mBlnSupplier = true;
        (new QVBoxLayout(&host))->addWidget(pickList);
        test::ScriptedMessages &messages = m_fixture->messages;
        host.show();
        QTest::keyClick(pickList->txtItem, Qt::Key_F12);
        QCOMPARE(messages.texts(), QStringList{"Both list views are visible."});
        QCOMPARE(messages.shown().constLast().icon(), int(ui::MsgExclamation));
        messages.clear();
        QCOMPARE(pickList->lsvCustList->isVisible(), !pickList->lsvGlobalList->isVisible());
    }

    // New and Edit open the ledger window in the view of the list on show: new with -1, edit
    // with the selected party; Edit with an empty list does nothing.
    void newAndEditOpenTheLedgerWindowInTheShownView()
    {
        shell::frmMDIMain main;
        main.show();
        registerLedgerPickList();
        const auto ledgerWindow = test::installRecordWindow(QString::fromLatin1(shell::WindowLedger),
                                                            [] { return new FakeLedgerWindow; });
        Caller caller;
        frmLedgerSubWindow &pickList = *caller.pickList;

        QTest::keyClick(pickList.txtItem, Qt::Key_F3);
        QTest::keyClicks(pickList.txtItem, QStringLiteral("O'"));
        QTest::keyClick(pickList.txtItem, Qt::Key_E, Qt::ControlModifier);
        QTest::keyClick(pickList.txtItem, Qt::Key_F12);
        QTest::keyClick(pickList.txtItem, Qt::Key_N, Qt::ControlModifier);
        pickList.txtItem->clear();
        QTest::keyClicks(pickList.txtItem, QStringLiteral("z"));
        QTest::mouseClick(pickList.cmdEdit, Qt::LeftButton);
        // view, edit, id
        QCOMPARE(FakeLedgerWindow::loads, (QList<QList<qint64>>{{1, 0, -1}, {1, 1, 500}, {2, 0, -1}, {2, 1, 701}}));
        auto *shown = qobject_cast<FakeLedgerWindow *>(shell::SharedWindow(main, QStringLiteral("frmLedger")));
        QVERIFY(shown && shown->isVisible());

        pickList.lsvCustList->clear();
        QTest::keyClick(pickList.txtItem, Qt::Key_F4);
        QTest::keyClick(pickList.txtItem, Qt::Key_F6);
        QCOMPARE(FakeLedgerWindow::loads.size(), 4);
        QVERIFY(m_fixture->messages.shown().isEmpty());

        // No ledger window in this program: the user is told so.
        shell::SharedWindow(main, QStringLiteral("frmLedger"))->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowLedger), {});
        QTest::keyClick(pickList.txtItem, Qt::Key_F3);
        QCOMPARE(m_fixture->messages.texts(),
                 QStringList{shell::NothingRegisteredText(QString::fromLatin1(shell::WindowLedger))});
    }

    // F6 opens the selected party's statement for the month up to the working date; the
    // outstanding button opens the bill-wise outstanding of all parties.
    void statementsOfTheReportWindow()
    {
        QList<PartyStatementRequest> asked;
        setPartyStatementOpener([&](const PartyStatementRequest &request) { asked.append(request); });
        const test::ScopedHandler restore([] { setPartyStatementOpener({}); });
        Caller caller;
        frmLedgerSubWindow &pickList = *caller.pickList;
        QTest::keyClicks(pickList.txtItem, QStringLiteral("50"));
        QTest::keyClick(pickList.txtItem, Qt::Key_F6, Qt::ShiftModifier);
        QVERIFY(asked.isEmpty());
        QTest::keyClick(pickList.txtItem, Qt::Key_F6);
        QTest::mouseClick(pickList.cmdSwapItem, Qt::LeftButton);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).kind, PartyStatementRequest::Kind::LedgerStatement);
        QCOMPARE(asked.at(0).ledgerId, 502);
        QCOMPARE(asked.at(0).aliasName, QStringLiteral("50% OFF"));
        QCOMPARE(asked.at(0).from, QDate(2026, 5, 15));
        QCOMPARE(asked.at(0).to, QDate(2026, 6, 15));
        QCOMPARE(asked.at(1).kind, PartyStatementRequest::Kind::BillWiseOutstanding);
        QCOMPARE(asked.at(1).ledgerId, 0);

        // Without the report window the user is told it is not part of the program.
        setPartyStatementOpener({});
        QTest::mouseClick(pickList.cmdSwapItem, Qt::LeftButton);
        QCOMPARE(m_fixture->messages.texts(),
                 QStringList{shell::NothingRegisteredText(QString::fromLatin1(shell::WindowAccDisplay))});
    }

    // The ledger window's save keeps the loaded pick list current: a customer's new alias in
    // its sorted place, a new supplier added in its place; the general view changes nothing.
    void savedLedgerShowsInItsSortedPlace()
    {
        shell::frmMDIMain main;
        main.show();
        registerLedgerPickList();
        QVERIFY(shell::runAction(QString::fromLatin1(shell::ActionReloadLedgerPickList), true));
        auto *pickList = dynamic_cast<frmLedgerSubWindow *>(
            shell::SharedWindow(main, QString::fromLatin1(shell::WindowLedgerSubWindow)));
        QVERIFY(pickList);

        RefreshPickListEntry(2, QStringLiteral("700>^ZZ TOP>^Anita K>^5 Lake Rd 0441>^950>^TIN-B>^950"));
        QCOMPARE(aliases(pickList->lsvCustList), (QStringList{"ZARA", "ZZ TOP"}));
        const QTreeWidgetItem *changed = pickList->lsvCustList->topLevelItem(1);
        QCOMPARE(changed->text(1), QStringLiteral("Anita K"));
        QCOMPARE(changed->text(2), QStringLiteral("5 Lake Rd 0441"));
        QCOMPARE(changed->text(3), QStringLiteral("950"));
        QCOMPARE(changed->text(4), QStringLiteral("TIN-B"));

        RefreshPickListEntry(1, QStringLiteral("800>^0004A>^New Supplier>^ >^0>^>^0"));
        QCOMPARE(pickList->lsvGlobalList->topLevelItem(4)->text(0), QStringLiteral("0004A"));
        QCOMPARE(pickList->lsvGlobalList->topLevelItemCount(), 14);

        RefreshPickListEntry(0, QStringLiteral("801>^AAA>^General>^ >^0>^>^0"));
        QCOMPARE(pickList->lsvGlobalList->topLevelItemCount(), 14);
        QCOMPARE(pickList->lsvCustList->topLevelItemCount(), 2);
    }

    // A refresh that fails is told, and the window stays usable with what it held.
    void aFailedRefreshIsTold()
    {
        Caller caller;
        frmLedgerSubWindow &pickList = *caller.pickList;
        m_fixture->company().execute(QStringLiteral("ALTER TABLE tblLedger RENAME TO tblLedgerAway"));
        QTest::keyClick(pickList.txtItem, Qt::Key_F8);
        m_fixture->company().execute(QStringLiteral("ALTER TABLE tblLedgerAway RENAME TO tblLedger"));
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_fixture->messages.shown().constFirst().icon(), int(ui::MsgExclamation));
        QCOMPARE(pickList.lsvGlobalList->topLevelItemCount(), 13);
        QVERIFY(pickList.cmdRefresh->isEnabled());
    }

    // So is a database search that fails: the supplier list comes back on show with what it
    // held, and the next search may start.
    void aFailedSearchIsTold()
    {
        shell::globalSettings().LoadOnStartup = false;
        Caller caller;
        frmLedgerSubWindow &pickList = *caller.pickList;
        QTest::keyClick(pickList.txtItem, Qt::Key_F12);
        m_fixture->company().execute(QStringLiteral("ALTER TABLE tblLedger RENAME TO tblLedgerAway"));
        pickList.txtItem->setText(QStringLiteral("O'B"));
        m_fixture->company().execute(QStringLiteral("ALTER TABLE tblLedgerAway RENAME TO tblLedger"));
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_fixture->messages.shown().constFirst().icon(), int(ui::MsgExclamation));
        QVERIFY(pickList.lsvGlobalList->isVisible());
        QVERIFY(!pickList.lsvCustList->isVisible());
        QCOMPARE(pickList.lsvGlobalList->topLevelItemCount(), 8);
        QCOMPARE(pickList.FillMarker(), QString());
        pickList.txtItem->setText(QStringLiteral("O'BRIEN"));
        QCOMPARE(aliases(pickList.lsvGlobalList), QStringList{"O'BRIEN"});
    }
};

TAVRIN_REGISTER_TEST(frmLedgerSubWindowTest)

#include "tst_frmledgersubwindow.moc"
