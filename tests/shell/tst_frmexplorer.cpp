/*
 * Drives the Explorer pane through simulated keys, clicks and direct calls, and checks which
 * navigation requests, edit-window calls, messages and list entries come out. Most tests build an
 * ExplorerFixture, whose handlers record requests as text instead of acting on them, so the pane's
 * own lists stay put between steps. Two tests register the real dispatcher instead and follow the
 * effect through the lists and windows. The lists, the settings and the pane itself are reached
 * through global functions, so a test adjusts the settings first and then has InitExplorer build
 * the lists before ShowExplorer shows the pane.
 */
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"
#include "shell/Dispatcher.h"
#include "shell/ExplorerLists.h"
#include "shell/RecentList.h"
#include "shell/Registry.h"
#include "shell/frmExplorer.h"
#include "shell/frmMDIMain.h"
#include "shell/frmUsers.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/sys/Paths.h"
#include "platform/sys/UserSettings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// A request as one line: direction, key, kind, Transactions flag, voucher type.
QString describe(const NavigationRequest &request)
{
    // An unset field still takes its place: plain Enter gives "forward||0|F|0", while the hot key
    // of voucher type 101 under parent 24 gives "forward|Hostel Fees|24|F|101". Expected strings
    // throughout the tests depend on this order.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(request.forward ? QStringLiteral("forward") : QStringLiteral("back"), request.key)
        .arg(request.selId)
        .arg(request.transMenu ? QStringLiteral("T") : QStringLiteral("F"))
        .arg(request.vchTypeId);
}

QStringList entriesOf(const QTreeWidget *list)
{
    // Reads column 0 of the top-level rows from top to bottom, so a comparison checks the order of
    // the entries as well as their text. Child items would not be seen.
    QStringList entries;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        entries.append(list->topLevelItem(row)->text(0));
    return entries;
}

void addVoucherType(db::Connection &company, qint64 id, const QString &name, qint64 parentId, int sortOrder,
                    const QString &shortKey)
{
    // Must run before InitExplorer, which reads the table into the lists, the menu and the hot
    // keys. With parentId 24 the new type is listed as a child of Fees Receipt.
    db::insertRow(company, QStringLiteral("tblVchType"),
                  {{QStringLiteral("VchTypeID"), id},
                   {QStringLiteral("VchType"), name},
                   {QStringLiteral("ParentID"), parentId},
                   {QStringLiteral("ActiveStatus"), 1},
                   {QStringLiteral("PrimaryCCIDS"), QString()},
                   {QStringLiteral("SortOrder"), sortOrder},
                   {QStringLiteral("ShortKey"), shortKey}});
}

} // namespace

// The main window on a fresh company, logged in as ADMIN, with a derived fee receipt
// "Hostel Fees" (hot key Ctrl+L); every navigation request and edit-window call recorded.
class ExplorerFixture
{
public:
    ExplorerFixture()
    {
        // These are defaults for a full-access user. A test that needs a clerk or another option
        // overwrites them after constructing the fixture and before start(), because the build
        // takes them into account.
        globalSettings().UserName = QStringLiteral("ADMIN");
        globalSettings().IsAdmin = true;
        globalSettings().SettingsAppName = QStringLiteral("TESTCO");
        addVoucherType(shell.company(), 101, QStringLiteral("Hostel Fees"), 24, 1, QStringLiteral("Ctrl+L"));
        main.resize(1100, 800);
        main.show();
    }

    frmExplorer &start()
    {
        // The lists have to exist before the pane shows them. The returned reference is to the one
        // pane that Explorer() hands out, so it must not be used once a test has deleted that
        // pane.
        InitExplorer();
        ShowExplorer();
        return *Explorer();
    }

    // Returns the recorded requests and leaves the list empty, so that the next check sees just
    // what was sent since this call.
    QStringList takeRequests() { return std::exchange(requests, {}); }

    // Shows the list with its entry picked, as the dispatcher would, and forgets the requests.
    void pick(ExplorerView::List list, const QString &entry)
    {
        frmExplorer *pane = Explorer();
        // Picking an entry is preparation, not the action under test, so whatever it records is
        // dropped at the end. A failed QCOMPARE returns from this helper alone; the calling test
        // carries on, with the requests still in place.
        pane->ShowList(list, entry);
        QCOMPARE(pane->SelectedText(), entry);
        requests.clear();
    }

    // Member order matters. The shell is constructed first and destroyed last, the two string
    // lists exist before the handlers that append to them, and the main window is built after the
    // handlers and goes before them.
    test::ShellFixture shell;
    QStringList requests;
    QStringList editCalls;
    // Records the request and does nothing else, so a forward or back step leaves the pane on the
    // list it was showing.
    const test::ScopedHandler navigation = test::installNavigationHandler(
        [this](const NavigationRequest &request) { requests.append(describe(request)); });
    // A call is kept as kind, voucher type id and login name, for example "Fees Receipt|24|" when
    // no login name is passed.
    const test::ScopedHandler editWindow = test::installEditWindowHandler(
        [this](const QString &kind, qint64 vchTypeId, const QString &loginName) {
            editCalls.append(QStringLiteral("%1|%2|%3").arg(kind).arg(vchTypeId).arg(loginName));
        });
    frmMDIMain main;
};

// Each slot sets up its own fixture, so a test starts with a fresh main window. A slot whose name
// ends in _data supplies the rows for the slot of the same name without that ending, which runs
// once per row.
class FrmExplorerTest : public test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnTheMainListAtSettingsBehindTheOtherWindows()
    {
        ExplorerFixture fixture;
        frmExplorer &pane = fixture.start();
        QCOMPARE(pane.objectName(), QStringLiteral("frmExplorer"));
        QCOMPARE(pane.windowTitle(), QStringLiteral("Explorer"));
        QCOMPARE(explorerView(), &pane);
        QCOMPARE(entriesOf(pane.lsvExplorer),
                 QStringList({"Settings", "Masters", "Transactions", "Analysis", "Accounts", "Reports", "User Admin",
                              "Recent", "Tools", "Exit"}));
        QCOMPARE(pane.SelectedText(), QStringLiteral("Settings"));
        QCOMPARE(pane.SelectedKey(), QStringLiteral("Settings"));
        QVERIFY(!pane.ShowsVoucherList());
        QVERIFY(pane.isVisible());
        // One pane, in the client area of the main window, not among its windows.
        QCOMPARE(pane.parentWidget(), fixture.main.MDIArea->viewport());
        QVERIFY(fixture.main.ChildWindows().isEmpty());
        // Showing the pane a second time must reuse it, not create another.
        ShowExplorer();
        QCOMPARE(Explorer(), &pane);

        // A window opened afterwards lies above the pane.
        auto *other = new QLineEdit;
        other->setObjectName(QStringLiteral("frmOther"));
        fixture.main.AddChild(other);
        ShowExplorer();
        // Qt keeps sibling widgets in stacking order with the topmost last, so a lower index means
        // further back. The sub-window around the line edit is the viewport's child, hence
        // other->parentWidget(). The ShowExplorer call just before checks that showing the pane
        // again does not raise it.
        const QList<QObject *> stack = fixture.main.MDIArea->viewport()->children();
        QVERIFY(stack.indexOf(&pane) < stack.indexOf(other->parentWidget()));
    }

    // Coming to the pane from an open window brings the open windows forward instead, so the
    // pane never covers one. The ledger pick list, opened last here, is not among them.
    void activationBringsTheOtherWindowsForward()
    {
        ExplorerFixture fixture;
        frmExplorer &pane = fixture.start();
        fixture.main.activateWindow();
        // QApplication::focusWidget() reports a widget only while its window is active, so the
        // focus checks below would fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&fixture.main));
        auto *other = new QLineEdit;
        other->setObjectName(QStringLiteral("frmOther"));
        fixture.main.AddChild(other);
        auto *ledgers = new QLineEdit;
        ledgers->setObjectName(QStringLiteral("frmLedgerSubWindow"));
        fixture.main.AddChild(ledgers);
        // The ledger window was added last, so the focus is put on the other window explicitly to
        // have a known starting point.
        other->setFocus();
        QCOMPARE(QApplication::focusWidget(), other);

        // Stands for a click into the list. The focus is expected to be back on the open window by
        // the time the call returns.
        pane.lsvExplorer->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), other);
        // Cascaded: the windows step down from the area's corner.
        QCOMPARE(other->parentWidget()->pos(), QPoint(0, 0));
    }

    // The window sees each key first, then the list, on whatever list the first step left.
    void keysGoForwardAndBack_data()
    {
        // The list is carried as an int and cast back to the enum in the test. The last column
        // holds the full sequence of requests, so an empty list means the key must send nothing.
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("expected");
        const QString forward = QStringLiteral("forward||0|F|0");
        const QString back = QStringLiteral("back||0|F|0");
        const int main = int(ExplorerView::List::Main);
        const int fees = int(ExplorerView::List::Fees);
        QTest::newRow("Enter") << fees << "Fees Head" << int(Qt::Key_Return) << 0 << QStringList{forward};
        QTest::newRow("keypad Enter") << fees << "Fees Head" << int(Qt::Key_Enter) << 0 << QStringList{forward};
        QTest::newRow("Shift+Enter") << fees << "Fees Head" << int(Qt::Key_Return) << int(Qt::ShiftModifier)
                                     << QStringList{};
        // Two handlers answer Esc: the window goes back once and the list once more, giving two
        // requests. On the Exit entry the list's step falls away and one is left. Backspace is
        // answered by the list alone, which makes it one request, or none on Exit.
        QTest::newRow("Esc: window and list")
            << fees << "Fees Head" << int(Qt::Key_Escape) << 0 << QStringList{back, back};
        QTest::newRow("Esc on Exit: window only") << main << "Exit" << int(Qt::Key_Escape) << 0 << QStringList{back};
        QTest::newRow("Backspace") << fees << "Fees Head" << int(Qt::Key_Backspace) << 0 << QStringList{back};
        QTest::newRow("Backspace on Exit") << main << "Exit" << int(Qt::Key_Backspace) << 0 << QStringList{};
        QTest::newRow("Shift+Esc") << fees << "Fees Head" << int(Qt::Key_Escape) << int(Qt::ShiftModifier)
                                   << QStringList{};
        QTest::newRow("a letter") << fees << "Fees Head" << int(Qt::Key_A) << 0 << QStringList{};
    }

    void keysGoForwardAndBack()
    {
        QFETCH(int, list);
        QFETCH(QString, entry);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QStringList, expected);
        ExplorerFixture fixture;
        frmExplorer &pane = fixture.start();
        fixture.pick(ExplorerView::List(list), entry);
        // The key is sent to the list widget, as it would be with the list focused, and the window
        // still gets to see it first.
        QTest::keyClick(pane.lsvExplorer, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(fixture.takeRequests(), expected);
    }

    void buttonsAndDoubleClick()
    {
        ExplorerFixture fixture;
        frmExplorer &pane = fixture.start();
        // The index chooses the button: 0 goes forward and 1 goes back. Index 2, used in the F2
        // test, opens the edit window.
        pane.cmdNewEditBack_Click(0);
        pane.cmdNewEditBack_Click(1);
        QCOMPARE(fixture.takeRequests(), QStringList({"forward||0|F|0", "back||0|F|0"}));

        // Transactions must raise the flag in the request and Masters must not, so the same
        // double-click is expected to give "forward||0|T|0" for the first and "forward||0|F|0" for
        // the second.
        for (const QString &entry : {QStringLiteral("Transactions"), QStringLiteral("Masters")}) {
            fixture.pick(ExplorerView::List::Main, entry);
            QTreeWidgetItem *item = pane.lsvExplorer->currentItem();
            // visualItemRect() gives viewport coordinates, which is why the clicks below go to the
            // viewport and not to the tree widget.
            const QPoint at = pane.lsvExplorer->visualItemRect(item).center();
            // A double-click is a press, a release and the second press, as the mouse gives it.
            QTest::mouseClick(pane.lsvExplorer->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(pane.lsvExplorer->viewport(), Qt::LeftButton, {}, at);
            const QString flag = entry == QLatin1String("Transactions") ? QStringLiteral("T") : QStringLiteral("F");
            const QStringList requests = fixture.takeRequests();
            // Looks for the forward request among those recorded and does not demand that it be
            // the sole one. On failure the whole record is printed.
            QVERIFY2(requests.contains(QStringLiteral("forward||0|%1|0").arg(flag)), qPrintable(requests.join(u';')));
        }
    }

    // F2 lists the picked entry's kind in the edit window; a voucher type by its name.
    void editWindowShortcut_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("expected");
        // The expected text is kind, voucher type id and login name. The kind is the caption
        // without its bullet, indent or « mark, but with inner spacing kept, as in "Bus  Reports".
        // An entry of the Transactions list passes id 0, while a voucher type on the Recent list
        // passes its stored id, here 24.
        QTest::newRow("master") << int(ExplorerView::List::Fees) << "Fees Head"
                                << "Fees Head|0|";
        QTest::newRow("report") << int(ExplorerView::List::Reports) << "Bus  Reports"
                                << "Bus  Reports|0|";
        QTest::newRow("parent voucher type") << int(ExplorerView::List::Transactions) << "\u2022 Fees Receipt"
                                             << "Fees Receipt|0|";
        QTest::newRow("child voucher type") << int(ExplorerView::List::Transactions) << "\u00A0\u00A0\u2022Hostel Fees"
                                            << "Hostel Fees|0|";
        QTest::newRow("recent voucher type") << int(ExplorerView::List::Recent) << "«Fees Receipt"
                                             << "Fees Receipt|24|";
        QTest::newRow("recent master") << int(ExplorerView::List::Recent) << "«Fees Head"
                                       << "Fees Head|0|";
        // An empty expected text means that F2 must not open the edit window for this entry. The
        // rows below do the same for entries of the Tools and Analysis lists.
        for (const char *excluded : {"Change Password", "Logout", "Exit"})
            QTest::newRow(excluded) << int(ExplorerView::List::UserAdmin) << excluded << "";
        for (const char *excluded : {"Transaparent", "Backup Database", "Restore Database", "Calculator"})
            QTest::newRow(excluded) << int(ExplorerView::List::Tools) << excluded << "";
        for (const char *excluded : {"Cheque Register", "Budget", "Asset Register"})
            QTest::newRow(excluded) << int(ExplorerView::List::Analysis) << excluded << "";
    }

    void editWindowShortcut()
    {
        QFETCH(int, list);
        QFETCH(QString, entry);
        QFETCH(QString, expected);
        ExplorerFixture fixture;
        RecentLists &recent = recentLists();
        // Captions and ids are parallel lists: slot n of one belongs to slot n of the other, and
        // unused slots hold empty strings. Id "0" goes with an entry that is not a voucher type.
        recent.captions = QStringList(RecentListSize, QString());
        recent.ids = QStringList(RecentListSize, QString());
        recent.captions[0] = QStringLiteral("«Fees Receipt");
        recent.ids[0] = QStringLiteral("24");
        recent.captions[1] = QStringLiteral("«Fees Head");
        recent.ids[1] = QStringLiteral("0");
        frmExplorer &pane = fixture.start();
        fixture.pick(ExplorerView::List(list), entry);
        QTest::keyClick(pane.lsvExplorer, Qt::Key_F2);
        QCOMPARE(fixture.editCalls, expected.isEmpty() ? QStringList() : QStringList{expected});
        // The button does the same as the key.
        pane.cmdNewEditBack_Click(2);
        // The record is not cleared between the key and the button, so an entry that can be edited
        // has two calls by now and an excluded one still has none.
        QCOMPARE(fixture.editCalls.size(), expected.isEmpty() ? 0 : 2);
        QVERIFY(fixture.requests.isEmpty());
    }

    void quickLinks_data()
    {
        QTest::addColumn<int>("spot");
        QTest::addColumn<QString>("expected");
        // Spots 0 to 5 send just a key, so their rows are generated: spot 1 expects
        // "forward|Masters|0|F|0". Spot 6 is left out because it sends no navigation request and
        // has its own test.
        const QStringList keys{"Recent", "Masters", "Transactions", "Accounts", "Reports", "Qel Search"};
        for (int spot = 0; spot < keys.size(); ++spot)
            QTest::addRow("%d", spot) << spot << QStringLiteral("forward|%1|0|F|0").arg(keys.at(spot));
        QTest::newRow("7") << 7 << "forward|Admission|0|F|0";
        // For spots that lead to a voucher type the id appears twice, as the kind and as the
        // voucher type.
        QTest::newRow("8") << 8 << "forward|ExtraFree|40|F|40";
        QTest::newRow("9") << 9 << "forward|FeeTransfer|50|F|50";
        QTest::newRow("10") << 10 << "forward|Fee Receipt|24|F|24";
        QTest::newRow("11") << 11 << "forward|Logout|0|F|0";
        QTest::newRow("12") << 12 << "forward|Exit|0|F|0";
    }

    void quickLinks()
    {
        QFETCH(int, spot);
        QFETCH(QString, expected);
        ExplorerFixture fixture;
        frmExplorer &pane = fixture.start();
        // Thirteen spots, numbered 0 to 12, with the backup at 6 included in the count. The object
        // name carries the same number as the position in the list.
        QCOMPARE(pane.lblMenu.size(), 13);
        QPushButton *link = pane.lblMenu.at(spot);
        QCOMPARE(link->objectName(), QStringLiteral("lblMenu_%1").arg(spot));
        QVERIFY(link->text().isEmpty());
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(fixture.takeRequests(), QStringList{expected});
    }

    // Spot 6 is the main window's backup command, which refuses on a client computer.
    void quickLinkToTheBackup()
    {
        ExplorerFixture fixture;
        // Set before the click so that the command stops at its refusal. The message must be the
        // sole outcome: the command does not pass through the navigation handler.
        globalSettings().IsServerInstall = false;
        frmExplorer &pane = fixture.start();
        QTest::mouseClick(pane.lblMenu.at(6), Qt::LeftButton);
        QCOMPARE(fixture.shell.messages.texts(), QStringList{"Unable to backup from Client System"});
        QVERIFY(fixture.requests.isEmpty());
    }

    void anEmptyListShowsTheEmptyEntry()
    {
        ExplorerFixture fixture;
        globalSettings().UserName = QStringLiteral("CLERK");
        globalSettings().IsAdmin = false;
        // The clerk is granted one master and nothing else, so both lists tried below have no
        // entry left to show.
        globalSettings().AccessLevel = QStringLiteral("><Fees Head|");
        frmExplorer &pane = fixture.start();
        for (const ExplorerView::List list : {ExplorerView::List::Transactions, ExplorerView::List::Bus}) {
            pane.ShowList(list);
            QCOMPARE(entriesOf(pane.lsvExplorer), QStringList{"«[Empty]"});
            QCOMPARE(pane.SelectedKey(), QStringLiteral("Nothing"));
            // Whether the pane shows a voucher list depends on which list is up, not on its
            // content: Transactions counts as one even with nothing but the placeholder in it.
            QCOMPARE(pane.ShowsVoucherList(), list == ExplorerView::List::Transactions);
        }
    }

    // Voucher entries carry the id followed by "Key"; the Recent list's the same for a voucher
    // type and the caption for anything else.
    void voucherListsAreKeyedByTheirIds()
    {
        ExplorerFixture fixture;
        RecentLists &recent = recentLists();
        recent.captions = QStringList(RecentListSize, QString());
        recent.ids = QStringList(RecentListSize, QString());
        recent.captions[0] = QStringLiteral("«Hostel Fees");
        recent.ids[0] = QStringLiteral("101");
        recent.captions[1] = QStringLiteral("«Ledger");
        recent.ids[1] = QStringLiteral("0");
        frmExplorer &pane = fixture.start();
        pane.ShowList(ExplorerView::List::Transactions, QStringLiteral("\u00A0\u00A0\u2022Hostel Fees"));
        QCOMPARE(pane.SelectedKey(), QStringLiteral("101Key"));
        QVERIFY(pane.ShowsVoucherList());
        const QStringList entries = entriesOf(pane.lsvExplorer);
        // A child type must come directly after its parent. If the parent were missing, indexOf()
        // would give -1 and the comparison would fall on entry 0.
        QCOMPARE(entries.at(entries.indexOf(QStringLiteral("\u2022 Fees Receipt")) + 1),
                 QStringLiteral("\u00A0\u00A0\u2022Hostel Fees"));
        pane.ShowList(ExplorerView::List::Recent, QStringLiteral("«Ledger"));
        // Just the two filled slots are listed; the empty ones of the RecentListSize slots do not
        // appear as blank rows.
        QCOMPARE(entriesOf(pane.lsvExplorer), QStringList({"«Hostel Fees", "«Ledger"}));
        QCOMPARE(pane.SelectedKey(), QStringLiteral("«Ledger"));
        QVERIFY(pane.ShowsVoucherList());
        // The second argument is a row counted from zero: Settings is 0, Masters 1, Transactions
        // 2. Filling the box this way must also end the voucher-list state left by the Recent
        // list.
        pane.AddToListBox(explorerLists().main, 2);
        QCOMPARE(pane.SelectedText(), QStringLiteral("Transactions"));
        QVERIFY(!pane.ShowsVoucherList());
    }

    void theSizeIsKeptPerCompany()
    {
        ExplorerFixture fixture;
        frmExplorer &pane = fixture.start();
        const QSize client = fixture.main.MDIArea->viewport()->size();
        const QSize small(936, 622);
        // With nothing stored for the company the pane starts at full size, which is the size of
        // the main window's client area.
        QCOMPARE(pane.SizeMode(), QStringLiteral("FULL"));
        QCOMPARE(pane.size(), client);
        QTest::mouseClick(pane.cmdResize, Qt::LeftButton);
        QCOMPARE(pane.SizeMode(), QStringLiteral("SMALL"));
        QCOMPARE(pane.size(), small);
        // The small pane is centred in the client area; the tolerance of 4 pixels leaves room for
        // rounding.
        QVERIFY(qAbs(pane.geometry().center().x() - client.width() / 2) <= 4);
        QTest::mouseClick(pane.cmdResize, Qt::LeftButton);
        QCOMPARE(pane.SizeMode(), QStringLiteral("FULL"));
        QCOMPARE(pane.size(), client);
        // The third click leaves the pane small, so that the value stored differs from the default
        // and a missing write would show.
        QTest::mouseClick(pane.cmdResize, Qt::LeftButton);
        pane.close();
        const auto stored = [](const QString &company) {
            return sys::GetSetting(company, QStringLiteral("Settings"), QStringLiteral("ERPExplorerSize"));
        };
        QCOMPARE(stored(QStringLiteral("TESTCO")), QStringLiteral("SMALL"));
        QCOMPARE(stored(QStringLiteral("OTHERCO")), QString());

        // The next pane of the company opens at its stored size, another company's at full size.
        delete &pane;
        QCOMPARE(Explorer()->SizeMode(), QStringLiteral("SMALL"));
        QCOMPARE(Explorer()->size(), small);
        delete Explorer();
        globalSettings().SettingsAppName = QStringLiteral("OTHERCO");
        QCOMPARE(Explorer()->SizeMode(), QStringLiteral("FULL"));
        delete Explorer();

        // Without the sizeable pane's file the stored size is not read: the pane fills the area.
        globalSettings().SettingsAppName = QStringLiteral("TESTCO");
        QVERIFY(QFile::remove(sys::resourcePath(QStringLiteral("classic.swf"))));
        // The mode is then neither FULL nor SMALL but empty, although SMALL is still stored for
        // this company.
        QCOMPARE(Explorer()->SizeMode(), QString());
        QCOMPARE(Explorer()->size(), client);
    }

    void theWallpaperIsKeptPerUser()
    {
        ExplorerFixture fixture;
        // The wallpaper has to be a real picture that can be loaded, so one is drawn and saved in
        // the test's install folder.
        const QString picture = fixture.shell.install.folder() + QStringLiteral("/school.bmp");
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(picture));

        frmExplorer &pane = fixture.start();
        QVERIFY(pane.ImgStrech->pixmap().isNull());
        // The answer is set up before the double-click, because the file dialog is asked for
        // during that event.
        fixture.shell.dialogs.answer(picture);
        QTest::mouseDClick(pane.ImgStrech, Qt::LeftButton);
        QCOMPARE(fixture.shell.dialogs.captions(), QStringList{"Choose Tavrin Background"});
        QVERIFY(!pane.ImgStrech->pixmap().isNull());
        // The user name is part of the setting's key, as in EXPLORERWALLPAPERADMIN. The default
        // "(none)" tells a setting never written from one written as empty, which is what
        // cancelling leaves behind.
        const auto stored = [](const QString &user) {
            return sys::GetSetting(QStringLiteral("Tavrin2013"), QStringLiteral("Settings"),
                                   QStringLiteral("EXPLORERWALLPAPER") + user, QStringLiteral("(none)"));
        };
        QCOMPARE(stored(QStringLiteral("ADMIN")), picture);
        QCOMPARE(stored(QStringLiteral("CLERK")), QStringLiteral("(none)"));

        // The user's next pane shows it; another user's does not.
        delete &pane;
        QVERIFY(!Explorer()->ImgStrech->pixmap().isNull());
        delete Explorer();
        globalSettings().UserName = QStringLiteral("CLERK");
        QVERIFY(Explorer()->ImgStrech->pixmap().isNull());
        delete Explorer();

        // Cancelling takes the wallpaper away, for good.
        globalSettings().UserName = QStringLiteral("ADMIN");
        frmExplorer *admins = Explorer();
        QVERIFY(!admins->ImgStrech->pixmap().isNull());
        // An invalid QVariant stands for a cancelled dialog.
        fixture.shell.dialogs.answer(QVariant());
        QTest::mouseDClick(admins->ImgStrech, Qt::LeftButton);
        QVERIFY(admins->ImgStrech->pixmap().isNull());
        QCOMPARE(stored(QStringLiteral("ADMIN")), QString());
    }

    // The build fills the main window's voucher-type menu and sets its master menus.
    void theMainWindowsMenusAfterInitExplorer()
    {
        ExplorerFixture fixture;
        // The two switches are set to opposite values so that one optional menu must be visible
        // and the other hidden after the same build.
        globalSettings().BusEnabled = true;
        globalSettings().SmsEnabled = false;
        fixture.start();
        const QList<QAction *> items = fixture.main.VoucherTypeItems();
        const ExplorerLists &lists = explorerLists();
        QCOMPARE(items.size(), ShownEntries(lists.transactions).size());
        // The item's data is parent id, own id and name, separated by "æ". A top-level type names
        // itself as parent, giving "23æ23æClass", while the derived one gives "24æ101æHostel
        // Fees".
        QCOMPARE(items.first()->data().toString(), QStringLiteral("23æ23æClass"));
        QVERIFY(items.first()->text().startsWith(QStringLiteral("Class ")));
        QVERIFY(items.first()->isVisible());
        QAction *hostel = nullptr;
        for (QAction *item : items)
            if (item->data().toString() == QStringLiteral("24æ101æHostel Fees"))
                hostel = item;
        // Gathered for the failure message alone, so that a missing item can be compared with what
        // the menu really holds.
        QStringList tags;
        for (QAction *item : items)
            tags << item->data().toString();
        QVERIFY2(hostel, qPrintable(tags.join(u';')));
        QVERIFY(hostel->text().startsWith(QStringLiteral("->Hostel Fees")));
        QVERIFY(hostel->text().endsWith(QStringLiteral("Ctrl+L")));
        QVERIFY(!items.first()->text().contains(QStringLiteral("<None>")));
        QVERIFY(fixture.main.MenuItem(QStringLiteral("mnuAccounts"))->isVisible());
        QVERIFY(fixture.main.MenuItem(QStringLiteral("mnuBusStop"))->isVisible());
        QVERIFY(!fixture.main.MenuItem(QStringLiteral("mnuSMSScheme"))->isVisible());

        // A clerk granted the class voucher alone: one item, and no accounts reports.
        globalSettings().UserName = QStringLiteral("CLERK");
        globalSettings().IsAdmin = false;
        // Voucher types are granted by their list key, the id followed by "Key", whereas a master
        // such as Fees Head is granted by its caption.
        globalSettings().AccessLevel = QStringLiteral("><23Key|");
        globalSettings().BusEnabled = false;
        // A second build must replace the menu items and not add to them, which is why exactly one
        // is expected afterwards.
        InitExplorer();
        QCOMPARE(fixture.main.VoucherTypeItems().size(), 1);
        QCOMPARE(fixture.main.VoucherTypeItems().first()->data().toString(), QStringLiteral("23æ23æClass"));
        QVERIFY(!fixture.main.MenuItem(QStringLiteral("mnuAccounts"))->isVisible());
        QVERIFY(!fixture.main.MenuItem(QStringLiteral("mnuBusStop"))->isVisible());
    }

    // The build loads the hot keys, and the pane hands every key on to them.
    void aHotKeyInThePaneOpensItsVoucherType()
    {
        ExplorerFixture fixture;
        frmExplorer &pane = fixture.start();
        // Ctrl+L comes from the ShortKey column of the row added by the fixture. The request names
        // the type, with parent 24 as the kind and 101 as the voucher type.
        QTest::keyClick(pane.lsvExplorer, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(fixture.takeRequests(), QStringList{"forward|Hostel Fees|24|F|101"});
    }

    void startingWithTheRecentList()
    {
        ExplorerFixture fixture;
        globalSettings().StartWithRecent = true;
        frmExplorer &pane = fixture.start();
        QCOMPARE(fixture.takeRequests(), QStringList{"forward|Recent|0|F|0"});
        // The dispatcher here only records, so the pane opens on the Recent list itself.
        QVERIFY(pane.ShowsVoucherList());
    }

    // A failed build is told with the error icon and stops: the lists after it stay empty.
    void aFailedBuildStopsWhereItStands()
    {
        ExplorerFixture fixture;
        // Renaming the table makes the build's query on voucher types fail, while the connection
        // itself stays open.
        fixture.shell.company().execute(QStringLiteral("ALTER TABLE tblVchType RENAME TO tblVchTypeGone"));
        InitExplorer();
        const QList<test::ShownMessage> shown = fixture.shell.messages.shown();
        // One failure must give one message, not one for each list that could not be built.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().icon(), int(ui::MsgCritical));
        QVERIFY(explorerLists().main.isEmpty());
        QVERIFY(explorerLists().tools.isEmpty());
        QVERIFY(explorerLists().transactions.isEmpty());
    }

    // Between two logins (the windows closed for a login to another company) the company
    // is not open: there is nothing to build or show, and nothing to tell.
    void nothingWithoutALoggedInUser()
    {
        ExplorerFixture fixture;
        fixture.start();
        const QStringList before = ShownEntries(explorerLists().main);
        app().company->close();
        // Works as a probe: a build would fill this list again, so finding it empty afterwards
        // shows that none took place. The unchanged main list shows that InitExplorer also left
        // the existing lists alone.
        explorerLists().tools.clear();
        InitExplorer();
        ShowExplorer();
        QVERIFY(fixture.shell.messages.shown().isEmpty());
        QVERIFY(explorerLists().tools.isEmpty());
        QCOMPARE(ShownEntries(explorerLists().main), before);
    }

    // With the program's own dispatcher the keys walk the lists; one Esc on a master whose way
    // back is the Masters list goes back twice, the window's step and then the list's.
    void walkingTheListsWithTheDispatcher()
    {
        // ExplorerFixture is not used here because its recording handler would take the requests
        // that the dispatcher has to carry out.
        test::ShellFixture shell;
        globalSettings().UserName = QStringLiteral("ADMIN");
        globalSettings().IsAdmin = true;
        frmMDIMain main;
        main.show();
        registerDispatcher();
        InitExplorer();
        ShowExplorer();
        frmExplorer &pane = *Explorer();
        pane.ShowList(ExplorerView::List::Main, QStringLiteral("Masters"));
        QTest::keyClick(pane.lsvExplorer, Qt::Key_Return);
        QCOMPARE(entriesOf(pane.lsvExplorer), QStringList({"Bus", "Fees", "Student", "CourseGroup", "All"}));
        // Enter on Fees opens the Fees list with Fees Head picked, and Backspace returns to
        // Masters with Fees picked again. The second Enter goes back into Fees, and the single Esc
        // then passes through Masters to the main list.
        pane.ShowList(ExplorerView::List::Masters, QStringLiteral("Fees"));
        QTest::keyClick(pane.lsvExplorer, Qt::Key_Return);
        QCOMPARE(pane.SelectedText(), QStringLiteral("Fees Head"));
        QTest::keyClick(pane.lsvExplorer, Qt::Key_Backspace);
        QCOMPARE(pane.SelectedText(), QStringLiteral("Fees"));
        QTest::keyClick(pane.lsvExplorer, Qt::Key_Return);
        QTest::keyClick(pane.lsvExplorer, Qt::Key_Escape);
        QCOMPARE(entriesOf(pane.lsvExplorer).first(), QStringLiteral("Settings"));
        QCOMPARE(pane.SelectedText(), QStringLiteral("Settings"));
        QVERIFY(shell.messages.shown().isEmpty());
    }

    // A window opened from the list takes what the user types next, though the list takes
    // the focus back at the end of every request: the pane never keeps it from an open window.
    void aWindowOpenedFromTheListTakesTheKeys()
    {
        test::ShellFixture shell;
        globalSettings().UserName = QStringLiteral("ADMIN");
        globalSettings().IsAdmin = true;
        frmMDIMain main;
        main.show();
        main.activateWindow();
        // The test depends on where the keyboard focus lies, which is defined only once the main
        // window is active.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        registerDispatcher();
        InitExplorer();
        ShowExplorer();
        frmExplorer &pane = *Explorer();
        pane.ShowList(ExplorerView::List::UserAdmin, QStringLiteral("User"));
        pane.lsvExplorer->setFocus();
        QTest::keyClick(pane.lsvExplorer, Qt::Key_Return);
        QCOMPARE(main.ChildWindows().size(), 1);
        auto *users = qobject_cast<frmUsers *>(main.ChildWindows().first());
        QVERIFY(users);
        QCOMPARE(QApplication::focusWidget(), users->txtUserName);
        // Typed into whatever widget has the focus, not straight into the field, so keys that went
        // astray would be noticed.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("CLERK"));
        QCOMPARE(users->txtUserName->text(), QStringLiteral("CLERK"));
        // A tree widget searches its entries for typed letters, so an unchanged pick shows that
        // none of them reached the list.
        QCOMPARE(pane.SelectedText(), QStringLiteral("User"));
        QVERIFY(shell.messages.shown().isEmpty());
    }

    // Closing the last open window gives the keyboard back to the list.
    void theListTakesTheKeysWhenTheLastWindowCloses()
    {
        ExplorerFixture fixture;
        frmExplorer &pane = fixture.start();
        fixture.main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fixture.main));
        auto *other = new QLineEdit;
        other->setObjectName(QStringLiteral("frmOther"));
        fixture.main.AddChild(other);
        other->setFocus();
        QCOMPARE(QApplication::focusWidget(), other);
        other->parentWidget()->close();
        // No event loop runs between these lines, so pending deferred deletions are carried out
        // here by hand. The line edit must not be used after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(QApplication::focusWidget(), pane.lsvExplorer);
    }

    void theRoutinesAreRegisteredByName()
    {
        // start() is not called: building and showing are done by the registered actions, in that
        // order. The one request at the end must come from the recent-list action, since the two
        // before it send none.
        ExplorerFixture fixture;
        registerExplorer();
        QVERIFY(runAction(QString::fromLatin1(ActionInitExplorer)));
        QVERIFY(runAction(QString::fromLatin1(ActionShowExplorer)));
        QVERIFY(Explorer()->isVisible());
        QVERIFY(runAction(QString::fromLatin1(ActionShowRecentList)));
        QCOMPARE(fixture.takeRequests(), QStringList{"forward|Recent|0|F|0"});
    }
};

// The test class has Q_OBJECT in a .cpp file, so its generated meta-object code has to be included
// at the end, after the class definition.
TAVRIN_REGISTER_TEST(FrmExplorerTest)

#include "tst_frmexplorer.moc"
