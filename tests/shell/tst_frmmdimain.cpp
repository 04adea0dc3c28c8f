/*
 * Works the main window from the outside: tests trigger menu items, click status panels, send keys
 * or close the window, then compare messages, child windows, program starts and log rows.
 * MainFixture puts recorders where programs would be started or ended, so a test reads back what
 * the window asked for. Answers to message boxes are queued before the action that raises them.
 * The login lives in globalSettings(), shared with the window, so tests of rights change it there.
 * Tests that close child windows call settle() before they count what is left.
 */
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"
#include "shell/Companions.h"
#include "shell/Passwords.h"
#include "shell/Registry.h"
#include "shell/Session.h"
#include "shell/SettingsStores.h"
#include "shell/Version.h"
#include "shell/frmLogin.h"
#include "shell/frmMDIMain.h"
#include "shell/frmPassword.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/sys/Paths.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// One recorded program start. The program is kept as a bare file name, since the recorder strips
// the folder, so tests can compare it with a fixed string.
struct CompanionStart
{
    QString program;
    QStringList arguments;
};

// A child window that will not be closed, as the student pick list behaves before shutdown.
class RefusingWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// The window comes back without a parent; a test hands it to AddChild() or returns it from a
// registered factory, after which it sits in a sub-window frame. The object name matters, because
// childNames() reports it and the Esc test turns on it.
QWidget *namedWindow(const QString &name)
{
    auto *window = new QWidget;
    window->setObjectName(name);
    window->setWindowTitle(name);
    return window;
}

// Closed child frames go at the next turn of the event loop.
void settle()
{
    // processEvents() does not carry out deleteLater() requests made at this loop level, so those
    // events are sent by type first. The second call then handles whatever the deletions have
    // posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Keeps the order of ChildWindows(), so comparing with a fixed list checks the order of the
// windows as well as which ones are left.
QStringList childNames(const frmMDIMain &window)
{
    QStringList names;
    for (const QWidget *child : window.ChildWindows())
        names.append(child->objectName());
    return names;
}

// Empty files are enough, because the launcher is a recorder and nothing is run from them; what
// counts is that they are found in the program folder. QVERIFY returns from this helper only, so
// after a failure the calling test still goes on.
void createCompanionFiles(const QStringList &fileNames)
{
    for (const QString &fileName : fileNames) {
        QFile file(sys::programFolder() + u'/' + fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

// The blanks around the line breaks belong to the expected text, since the message is compared as
// a whole.
const QString ShutdownQuestion = QStringLiteral(
    "Do you Want to Exit Tavrin\n \nClick Yes to exit \n \nCancel to change "
    "login \n \nNo to stay with the application");

} // namespace

// The main window on a fresh company, logged in as ADMIN, with every program start, program
// end, navigation request and explorer routine recorded instead of carried out.
class MainFixture
{
public:
    // The body runs after the members are built, so the window already exists when ADMIN is logged
    // in here. A test about rights has to switch IsAdmin off itself.
    MainFixture()
    {
        globalSettings().UserName = QStringLiteral("ADMIN");
        globalSettings().IsAdmin = true;
        window.resize(1000, 700);
        window.show();
    }

    // Navigation is recorded only once a test calls this; until then a dispatcher item brings up
    // the nothing-registered message, which dispatcherItems() relies on. The caller keeps the
    // result in a variable for as long as requests are to be recorded.
    [[nodiscard]] test::ScopedHandler recordNavigation()
    {
        return test::installNavigationHandler([this](const NavigationRequest &request) { requests.append(request); });
    }

    // What the login window's loading finds on an installed server.
    void prepareLogin()
    {
        shell.install.writeResource(QStringLiteral("dblogv12.txt"), QStringLiteral("Tavrin Mini ERP DATABASE LOADED"));
        shell.install.createSystemDatabase();
    }

    // Needed after a shutdown, when app().company is gone. The new connection reads what has
    // reached the stored database, not what the ended session still held.
    std::unique_ptr<db::Connection> openCompanyAgain()
    {
        auto connection = std::make_unique<db::Connection>(shell.install.address(), QStringLiteral("TESTCO"),
                                                           shell.install.credentials());
        connection->open();
        return connection;
    }

    // The order of the members matters. The shell is built first and destroyed last, the lists
    // exist before the handlers that write to them, and the window comes last, so that it is built
    // with the handlers in place and is gone before they are removed.
    test::ShellFixture shell;
    QList<CompanionStart> starts;
    QList<NavigationRequest> requests;
    QStringList explorerCalls;
    int programEnds = 0;
    // Returning true reports each start as successful, so the window takes the path for a program
    // that did start.
    const test::ScopedHandler launcher = test::installCompanionLauncher(
        [this](const QString &program, const QStringList &arguments) {
            starts.append({QFileInfo(program).fileName(), arguments});
            return true;
        });
    // The request to end is only counted, so the code after it goes on running and a test can
    // still look at the window and the database.
    const test::ScopedHandler ending = test::installProgramEndHandler([this] { ++programEnds; });
    // This routine and the next write to one list, so a test can check their order as well as
    // their number.
    const test::ScopedHandler initExplorer = test::installAction(
        QString::fromLatin1(ActionInitExplorer), [this] { explorerCalls.append(QStringLiteral("Init")); });
    const test::ScopedHandler showExplorer = test::installAction(
        QString::fromLatin1(ActionShowExplorer), [this] { explorerCalls.append(QStringLiteral("Show")); });
    frmMDIMain window;
};

// Tests build a MainFixture of their own, or a bare ShellFixture where the construction or the
// start of the window itself is examined. A function ending in _data supplies rows, and Qt runs
// the test of the same name once for each row, with a new fixture every time.
class FrmMDIMainTest : public test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void menuItemsAsTheUserSeesThem()
    {
        MainFixture fixture;
        // The name is used both to look the item up and to check the object name of the action
        // found. In the caption a single & marks the underlined letter, while && shows as one
        // readable &.
        struct Item
        {
            const char *name;
            const char *caption;
            QKeySequence shortcut;
        };
        // The shortcut is compared for items listed with {} too, so those must have none.
        const QList<Item> items{
            {"mnuCreateCompany", "C&reate Company", {}},
            {"mnuAplicationSettings", "Application &Settings...", {}},
            {"mnuExit", "E&xit", {}},
            {"mnuEmployee", "Emplo&yee...", {}},
            {"mnuCostCentre", "CostCen&tre...", {}},
            {"mnuSearch", "Qel Search", QKeySequence(Qt::CTRL | Qt::Key_F2)},
            {"mnuEditWindow", "Edit Window...", QKeySequence(Qt::CTRL | Qt::Key_E)},
            {"mnuFeesHistory", "Fees History", QKeySequence(Qt::CTRL | Qt::Key_H)},
            {"mnuChequeregister", "Cheque &Register...", QKeySequence(Qt::CTRL | Qt::Key_G)},
            {"mnuIncomeAndExpenditure", "Income && Expenditure Account...", {}},
            {"mnuReceiptsandPayments", "Receipts && Payments Account...", {}},
            {"mnuCashFlow", "Cash Flow..", {}},
            {"mnuAccounts", "&Accounts Reports..", {}},
            {"mnuReportDesigner", "Report &Designer...", {}},
            {"mnu_chngpasswd", "Change &Password...", {}},
            {"mnulogout", "Logout", QKeySequence(Qt::SHIFT | Qt::Key_F9)},
            {"ExitZ", "Exit", {}},
            {"mnuaddprinter", "Import Export (Synchronise) Transactions...", {}},
            {"mnucompactZ", "&Restore Database", {}},
            {"mnuminZ", "Minimize all windows", {}},
            {"mnuArrangeicons", "Arrange Icons", {}},
            {"mnuMyappZ", "Help...", QKeySequence(Qt::Key_F1)},
            {"mnuDownload", "Download Updates ", {}},
        };
        for (const Item &item : items) {
            const QAction *action = fixture.window.MenuItem(QString::fromLatin1(item.name));
            QVERIFY2(action, item.name);
            QCOMPARE(action->objectName(), QString::fromLatin1(item.name));
            QCOMPARE(action->text(), QString::fromUtf8(item.caption));
            QCOMPARE(action->shortcut(), item.shortcut);
        }
        // The separators stand where the menus have always had them.
        for (const char *name :
             {"mnuAplicationSettings", "mnuEndofYear", "mnuCarrier", "mnuQuestion", "mnuAutoJoinFeeStructure",
              "mnuDayBookMaster", "mnulogout", "mnuRestoreAll", "mnuCloseallZ"}) {
            QAction *action = fixture.window.MenuItem(QString::fromLatin1(name));
            // The menu is reached through the action's parent, so an item has to be created as a
            // child of the menu that shows it; with another parent the cast gives null and the
            // test stops here.
            const auto *menu = qobject_cast<QMenu *>(action->parent());
            QVERIFY2(menu, name);
            const QList<QAction *> siblings = menu->actions();
            const qsizetype at = siblings.indexOf(action);
            // The size is tested before the neighbour is read, so an item standing last in its
            // menu fails the check instead of reading past the end of the list.
            QVERIFY2(at >= 0 && at + 1 < siblings.size() && siblings.at(at + 1)->isSeparator(), name);
        }
        QCOMPARE(fixture.window.MenuItem(QStringLiteral("mnuNoSuchItem")), nullptr);
        // Before voucher types are loaded the item is hidden; voucherTypeMenu() checks that
        // loading brings it into view.
        QVERIFY(!fixture.window.MenuItem(QStringLiteral("mnuVoucherType"))->isVisible());

        // An "&" meant to be read is doubled: a lone one before a blank or at the end would
        // show as an underlined gap and vanish from the caption.
        for (const QAction *action : fixture.window.menuBar()->findChildren<QAction *>()) {
            // Doubled marks are replaced first, so an & that is still found is a lone one. "Income
            // && Expenditure" becomes "Income + Expenditure" and passes with mark at -1; "A & B"
            // gives mark 2 with a blank after it and fails, and so does a caption ending in &.
            const QString text = QString(action->text()).replace(QStringLiteral("&&"), QStringLiteral("+"));
            const qsizetype mark = text.indexOf(u'&');
            QVERIFY2(mark < 0 || (mark + 1 < text.size() && text.at(mark + 1) != u' '), qPrintable(action->text()));
        }
    }

    // Keys are compared letter by letter, so the blank in "Student History" and the missing one in
    // "ChequeRegister" both matter. Among these rows only Employee carries ids, with 18 going out
    // as selId and as vchTypeId; the others must send 0 for both.
    void dispatcherItems_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("selId");
        QTest::addColumn<qint64>("vchTypeId");
        QTest::newRow("employee") << "mnuEmployee"
                                  << "Employee" << qint64(18) << qint64(18);
        QTest::newRow("create company") << "mnuCreateCompany"
                                        << "CreateCompany" << qint64(0) << qint64(0);
        QTest::newRow("profit and loss") << "mnuStatementPLAccount"
                                         << "Profit & Loss A/C" << qint64(0) << qint64(0);
        QTest::newRow("income and expenditure") << "mnuIncomeAndExpenditure"
                                                << "Income&ExpenditureAccount" << qint64(0) << qint64(0);
        QTest::newRow("student history") << "mnuStudentHistory"
                                         << "Student History" << qint64(0) << qint64(0);
        QTest::newRow("cheque register") << "mnuChequeregister"
                                         << "ChequeRegister" << qint64(0) << qint64(0);
        QTest::newRow("exit") << "mnuExit"
                              << "Exit" << qint64(0) << qint64(0);
    }

    void dispatcherItems()
    {
        QFETCH(QString, item);
        QFETCH(QString, key);
        QFETCH(qint64, selId);
        QFETCH(qint64, vchTypeId);
        MainFixture fixture;
        // Before the dispatcher exists the user is told so.
        fixture.window.MenuItem(item)->trigger();
        QCOMPARE(fixture.shell.messages.texts(), QStringList{NothingRegisteredText(key)});

        // The same item is triggered again, now with a handler in place. The earlier message is
        // cleared first, so the empty list below speaks for the second click alone.
        fixture.shell.messages.clear();
        const auto navigation = fixture.recordNavigation();
        fixture.window.MenuItem(item)->trigger();
        QCOMPARE(fixture.shell.messages.texts(), QStringList());
        QCOMPARE(fixture.requests.size(), 1);
        const NavigationRequest &request = fixture.requests.first();
        QCOMPARE(request.key, key);
        QCOMPARE(request.selId, selId);
        QCOMPARE(request.vchTypeId, vchTypeId);
        QVERIFY(request.forward && request.isNew && !request.transMenu);
    }

    // The icon depends on the kind of item: a company tool shows the error with an exclamation
    // mark, a report shows the same text with no icon, which is 0.
    void dispatcherFailureIsShown_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("icon");
        QTest::newRow("company tool warns") << "mnuDeleteCompany" << int(ui::MsgExclamation);
        QTest::newRow("report says it plainly") << "mnuTrialBalance" << 0;
    }

    void dispatcherFailureIsShown()
    {
        QFETCH(QString, item);
        QFETCH(int, icon);
        MainFixture fixture;
        // The error is raised inside the slot that the menu item triggers. The window has to catch
        // it there and show its text unchanged, because Qt does not support exceptions that travel
        // out through its signal code.
        const auto navigation = test::installNavigationHandler([](const NavigationRequest &) {
            throw db::DbError(db::ErrorKind::MissingTable, QStringLiteral("no such table: tblDayBook"));
        });
        fixture.window.MenuItem(item)->trigger();
        QCOMPARE(fixture.shell.messages.texts(), QStringList{QStringLiteral("no such table: tblDayBook")});
        QCOMPARE(fixture.shell.messages.shown().first().icon(), icon);
        QVERIFY(fixture.window.isVisible());
        // An override cursor left behind by the failed request would stay over the whole
        // application.
        QVERIFY(!QApplication::overrideCursor());
    }

    void voucherTypeMenu()
    {
        MainFixture fixture;
        const auto navigation = fixture.recordNavigation();
        frmMDIMain &window = fixture.window;
        // Each entry pairs a caption with a string of three parts split by æ. In "24æ31æFee
        // Receipt" the first part becomes selId 24, the second vchTypeId 31 and the third the key,
        // while the caption "->Fee Receipt" is only shown. This is the entry whose two ids differ,
        // so swapping them would be noticed.
        window.LoadVoucherTypeMenu({{QStringLiteral("Receipt"), QStringLiteral("23æ23æReceipt")},
                                    {QStringLiteral("->Fee Receipt"), QStringLiteral("24æ31æFee Receipt")},
                                    {QStringLiteral("Payment"), QStringLiteral("25æ25æPayment")}});
        QCOMPARE(window.VoucherTypeItems().size(), 3);
        QCOMPARE(window.VoucherTypeItems().at(1)->text(), QStringLiteral("->Fee Receipt"));
        QVERIFY(window.MenuItem(QStringLiteral("mnuVoucherType"))->isVisible());
        window.VoucherTypeItems().at(1)->trigger();
        QCOMPARE(fixture.requests.size(), 1);
        QCOMPARE(fixture.requests.first().key, QStringLiteral("Fee Receipt"));
        QCOMPARE(fixture.requests.first().selId, qint64(24));
        QCOMPARE(fixture.requests.first().vchTypeId, qint64(31));
        QVERIFY(!fixture.requests.first().transMenu);

        // A rebuild leaves nothing of the earlier one; the first item always stays.
        QAction *first = window.VoucherTypeItems().first();
        window.LoadVoucherTypeMenu({{QStringLiteral("Journal"), QStringLiteral("7æ7æJournal")}});
        QCOMPARE(window.VoucherTypeItems(), QList<QAction *>{first});
        QCOMPARE(first->text(), QStringLiteral("Journal"));
        // The lookup by name must forget a dropped item at once; pending deletions have not been
        // carried out at this point.
        QCOMPARE(window.MenuItem(QStringLiteral("mnuVoucherType_1")), nullptr);
        // An empty list keeps the first action but hides it, so the next load has an item to
        // reuse.
        window.LoadVoucherTypeMenu({});
        QCOMPARE(window.VoucherTypeItems(), QList<QAction *>{first});
        QVERIFY(!first->isVisible());
        // Pending deletions are carried out before the menu's own list is compared, since a
        // destroyed action also leaves its menu.
        settle();
        QCOMPARE(window.MenuItem(QStringLiteral("menuTransactions"))->menu()->actions(), QList<QAction *>{first});
    }

    void registeredWindowsOpenFromTheirMenus_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("windowName");
        QTest::newRow("import export") << "mnuaddprinter"
                                       << "frmImportExport";
        QTest::newRow("command window") << "mnuCommandWindow"
                                        << "frmCommandWindow";
        QTest::newRow("end of year") << "mnuEndofYear"
                                     << "FrmEndofPeriod";
        QTest::newRow("auto join") << "mnuAutoJoinFeeStructure"
                                   << "frmAutoFeesJoining";
        QTest::newRow("edit window") << "mnuEditWindow"
                                     << "frmEditWindow";
    }

    void registeredWindowsOpenFromTheirMenus()
    {
        QFETCH(QString, item);
        QFETCH(QString, windowName);
        MainFixture fixture;
        fixture.window.MenuItem(item)->trigger();
        QCOMPARE(fixture.shell.messages.texts(), QStringList{NothingRegisteredText(windowName)});
        // A window that nobody has registered must not leave an empty frame behind in the MDI
        // area.
        QVERIFY(fixture.window.ChildWindows().isEmpty());

        fixture.shell.messages.clear();
        // The factory makes a new widget for each call. Its object name equals the registered
        // name, which lets childNames() below tell that the right factory was used.
        const auto registered = test::installWindow(windowName, [windowName] { return namedWindow(windowName); });
        fixture.window.MenuItem(item)->trigger();
        QCOMPARE(fixture.shell.messages.texts(), QStringList());
        QCOMPARE(childNames(fixture.window), QStringList{windowName});
        QVERIFY(fixture.window.ChildWindows().first()->isVisible());
    }

    // Cascaded windows end inside the area, so a tall window keeps its buttons in reach.
    // A maximized window (a print preview) that closes leaves the window under it as it was,
    // and that window's own Close ends it at once.
    void aClosedMaximizedWindowLeavesTheOneUnderIt()
    {
        MainFixture fixture;
        frmMDIMain &window = fixture.window;
        auto *voucher = new QLineEdit;
        QMdiSubWindow *voucherFrame = window.AddChild(voucher);
        voucherFrame->resize(300, 200);
        // The pointer turns null when the frame is destroyed, which lets the end of the test tell
        // a frame that is gone from one that is merely hidden.
        QPointer<QMdiSubWindow> voucherLeft(voucherFrame);
        auto *preview = new QLineEdit;
        QMdiSubWindow *previewFrame = window.AddChild(preview);
        previewFrame->showMaximized();
        QVERIFY(previewFrame->isMaximized());

        previewFrame->close();
        settle();
        QCOMPARE(window.ChildWindows(), QList<QWidget *>{voucher});
        QCOMPARE(window.MDIArea->activeSubWindow(), voucherFrame);
        // By default QMdiArea maximizes the window that becomes active after a maximized one. The
        // state and the size of 300 by 200 are therefore both checked, since either could be lost
        // on the way.
        QVERIFY(!voucherFrame->isMaximized());
        QCOMPARE(voucherFrame->size(), QSize(300, 200));

        // The inner widget is closed here, not its frame, as a Close button of its own would do.
        // The frame has to go with it and not stay behind as an empty shell.
        QVERIFY(voucher->close());
        settle();
        QVERIFY(!voucherLeft);
        QVERIFY(window.ChildWindows().isEmpty());
    }

    void cascadedWindowsStayInsideTheArea()
    {
        MainFixture fixture;
        // Asks for a height of 5000 in a main window 700 high, so the cascade can only keep it
        // inside the area by making it shorter.
        struct Tall : QWidget
        {
            QSize sizeHint() const override { return {300, 5000}; }
        };
        auto *tall = new Tall;
        // The small minimum is what allows the frame to be cut down that far; a minimum higher
        // than the area would leave no size that fits.
        tall->setMinimumSize(100, 100);
        tall->setObjectName(QStringLiteral("frmTall"));
        fixture.window.AddChild(tall);
        auto *small = new QLabel(QStringLiteral("small"));
        small->setObjectName(QStringLiteral("frmSmall"));
        fixture.window.AddChild(small);
        fixture.window.mnuCacade_Click();
        const QRect area = fixture.window.MDIArea->viewport()->rect();
        for (QMdiSubWindow *frame : fixture.window.MDIArea->subWindowList())
            QVERIFY2(area.contains(frame->geometry()), qPrintable(frame->widget()->objectName()));
        // Fitting every frame into the area could also be done by stacking them at one corner; a
        // cascade has to set them apart.
        QVERIFY(small->parentWidget()->pos() != tall->parentWidget()->pos());
    }

    // Windows opened one after another, each smaller than the area, are each placed wholly
    // inside it: a voucher opened from a report must show its right-hand boxes.
    void newWindowsOpenWhollyInsideTheArea()
    {
        MainFixture fixture;
        fixture.window.resize(1000, 800);
        QList<QLabel *> windows;
        for (int i = 0; i < 4; ++i) {
            auto *window = new QLabel(QStringLiteral("window %1").arg(i));
            window->setObjectName(QStringLiteral("frmWindow%1").arg(i));
            // A window 420 wide beside one 640 wide needs 1060, more than the 1000 of the main
            // window, so they cannot all be put in free space side by side. Overlapping is fine
            // here; reaching past the edge is not.
            window->resize(i == 0 ? 420 : 640, 300);
            fixture.window.AddChild(window);
            windows << window;
        }
        const QRect area = fixture.window.MDIArea->viewport()->rect();
        for (QLabel *window : std::as_const(windows))
            QVERIFY2(area.contains(window->parentWidget()->geometry()), qPrintable(window->objectName()));
    }

    // A window that sizes itself before it is shown keeps that size inside its frame, also
    // when the windows are cascaded; one that does not gets what its layout asks for.
    void childOpensAtTheSizeItChose()
    {
        MainFixture fixture;
        fixture.window.resize(1000, 800);
        auto *sized = new QLabel(QStringLiteral("sized"));
        sized->setObjectName(QStringLiteral("frmSized"));
        sized->resize(420, 260);
        fixture.window.AddChild(sized);
        // This is the size of the inner widget. The frame must come out larger by its border and
        // title bar, and giving the frame 420 by 260 instead would shrink the contents.
        QCOMPARE(sized->size(), QSize(420, 260));
        auto *unsized = new QLabel(QStringLiteral("unsized"));
        unsized->setObjectName(QStringLiteral("frmUnsized"));
        fixture.window.AddChild(unsized);
        QVERIFY(unsized->width() >= unsized->sizeHint().width());
        fixture.window.mnuCacade_Click();
        QCOMPARE(sized->size(), QSize(420, 260));
    }

    void userAdminWindowsNeedTheRight_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("windowName");
        QTest::newRow("users") << "mnuUser"
                               << "frmUsers";
        QTest::newRow("user groups") << "mnuUserGroups"
                                     << "frmUserGroups";
    }

    // Unlike the registered windows, these two open without an installWindow() call, so the first
    // click by an administrator brings the window up and shows no message.
    void userAdminWindowsNeedTheRight()
    {
        QFETCH(QString, item);
        QFETCH(QString, windowName);
        MainFixture fixture;
        fixture.window.MenuItem(item)->trigger();
        QCOMPARE(fixture.shell.messages.texts(), QStringList());
        QCOMPARE(childNames(fixture.window), QStringList{windowName});
        // A second time brings the same window forward.
        QWidget *first = fixture.window.ChildWindows().first();
        fixture.window.MenuItem(item)->trigger();
        QCOMPARE(fixture.window.ChildWindows(), QList<QWidget *>{first});
        QVERIFY(first->isVisible());

        GlobalSettings &settings = globalSettings();
        settings.UserName = QStringLiteral("CLERK");
        settings.IsAdmin = false;
        // The list of rights names Ledger alone, so user administration is refused. The refusal
        // opens nothing, and it leaves the window opened earlier as ADMIN where it is.
        settings.AccessLevel = QStringLiteral("><Ledger|");
        fixture.window.MenuItem(item)->trigger();
        QCOMPARE(fixture.shell.messages.texts(),
                 QStringList{QStringLiteral("User Permission denied for all Activities.")});
        QCOMPARE(fixture.window.ChildWindows().size(), 1);
    }

    // With the setting at 1, all three programs found in the folder are started, in this order;
    // with 0 none is, although the files are there. %1 is filled with the server name. The first
    // program takes its fields joined by æ, the other two by <> and with a fourth field, 3.
    void shutdownYes_data()
    {
        QTest::addColumn<QString>("autoBackup");
        QTest::addColumn<QStringList>("programs");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no backup on exit") << "0" << QStringList() << QStringList();
        QTest::newRow("backup on exit") << "1" << QStringList{"VoskBackup54.exe", "VoskBackup54a.exe", "Halvren.exe"}
                                        << QStringList{"%1æ1æTESTCO", "%1<>1<>TESTCO<>3", "%1<>1<>TESTCO<>3"};
    }

    void shutdownYes()
    {
        QFETCH(QString, autoBackup);
        QFETCH(QStringList, programs);
        QFETCH(QStringList, arguments);
        MainFixture fixture;
        createCompanionFiles(
            {QStringLiteral("VoskBackup54.exe"), QStringLiteral("VoskBackup54a.exe"), QStringLiteral("Halvren.exe")});
        AppSetting(QStringLiteral("BLNAUTOBACKUP"), true, autoBackup);
        fixture.shell.messages.answer(ui::MsgResult::Yes);

        QVERIFY(fixture.window.close());

        QCOMPARE(fixture.shell.messages.texts(), QStringList{ShutdownQuestion});
        const test::ShownMessage &question = fixture.shell.messages.shown().first();
        // The second button is No, so pressing Enter without reading keeps the user in the
        // application.
        QCOMPARE(question.style, ui::MsgYesNoCancel | ui::MsgQuestion | ui::MsgDefaultButton2);
        QCOMPARE(question.title, QStringLiteral("Tavrin"));
        QCOMPARE(fixture.starts.size(), programs.size());
        for (qsizetype i = 0; i < programs.size(); ++i) {
            QCOMPARE(fixture.starts.at(i).program, programs.at(i));
            QCOMPARE(fixture.starts.at(i).arguments, QStringList{arguments.at(i).arg(globalSettings().ServerName)});
        }
        QCOMPARE(fixture.programEnds, 1);
        // Shutdown lets go of the company connection, which is why the log is read through a new
        // one below.
        QVERIFY(!app().company);
        auto company = fixture.openCompanyAgain();
        // The count must be exactly 1: a logout written once on closing and again on ending would
        // show up here as 2.
        QCOMPARE(company
                     ->scalar(QStringLiteral("SELECT COUNT(*) FROM tbluserlog WHERE TypeofAction = ? AND Action = ? "
                                             "AND LoginName = ?"),
                              {QStringLiteral("Logout"), QStringLiteral("User Logged out"), QStringLiteral("ADMIN")})
                     .toInt(),
                 1);
    }

    void shutdownCancelOrNoStays_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("newLogin");
        QTest::newRow("cancel changes the login") << int(ui::MsgResult::Cancel) << true;
        QTest::newRow("no stays") << int(ui::MsgResult::No) << false;
    }

    void shutdownCancelOrNoStays()
    {
        QFETCH(int, answer);
        QFETCH(bool, newLogin);
        MainFixture fixture;
        fixture.prepareLogin();
        // The student pick list may go once the user asked to leave.
        QWidget *pickList = namedWindow(QStringLiteral("frmStudentSubWindow"));
        // The main window finds this list by its object name and sets its tag to "Unload" during
        // the attempt to close. The mark is checked in both rows, so it is set even when the user
        // stays, while the pick list itself remains open.
        auto *list = new QWidget(pickList);
        list->setObjectName(QStringLiteral("lsvGlobalList"));
        fixture.window.AddChild(pickList);
        fixture.window.AddChild(namedWindow(QStringLiteral("frmLedger")));
        fixture.shell.messages.answer(ui::MsgResult(answer));

        QVERIFY(!fixture.window.close());

        QVERIFY(fixture.window.isVisible());
        QCOMPARE(childNames(fixture.window), (QStringList{"frmStudentSubWindow", "frmLedger"}));
        QCOMPARE(list->property("tag").toString(), QStringLiteral("Unload"));
        QCOMPARE(fixture.programEnds, 0);
        // Back at the login the session is over; staying keeps it.
        QCOMPARE(app().company && app().company->isOpen(), !newLogin);
        QCOMPARE(SessionActive(), !newLogin);
        // The login window exists only after Cancel; after No there must be none.
        QCOMPARE(bool(fixture.window.LoginWindow()), newLogin);
        if (newLogin) {
            QVERIFY(fixture.window.LoginWindow()->isVisible());
            // Application modality blocks the main window behind the login, which would otherwise
            // take clicks with no session active.
            QCOMPARE(fixture.window.LoginWindow()->windowModality(), Qt::ApplicationModal);
        } else {
            // Staying shows the explorer again without the Init call that CloseAllWindows() makes,
            // because no child window was closed.
            QCOMPARE(fixture.explorerCalls, QStringList{QStringLiteral("Show")});
        }
    }

    // This item ends the program without the shutdown question, without a backup and without a
    // logout row, unlike closing the window in shutdownYes().
    void exitEndsAtOnce()
    {
        MainFixture fixture;
        // The setting is on and a backup program is present, so the empty list of starts below
        // means that the backup was passed over and not that there was nothing to run.
        AppSetting(QStringLiteral("BLNAUTOBACKUP"), true, QStringLiteral("1"));
        createCompanionFiles({QStringLiteral("Halvren.exe")});
        fixture.window.MenuItem(QStringLiteral("ExitZ"))->trigger();
        QCOMPARE(fixture.programEnds, 1);
        QCOMPARE(fixture.shell.messages.texts(), QStringList());
        QVERIFY(fixture.starts.isEmpty());
        QVERIFY(!fixture.window.isVisible());
        // After this way out the fixture's own company connection still answers, so no second one
        // is opened to count the rows.
        QCOMPARE(fixture.shell.company().scalar(QStringLiteral("SELECT COUNT(*) FROM tbluserlog")).toInt(), 0);
    }

    // The four windows cover three outcomes: frmLedger and rptDayBook close, the refusing window
    // stays in view, and frmLedgerSubWindow is kept but hidden. Windows added after the refusing
    // one must still be dealt with, and the result is false.
    void closeAllPassesOverARefusingWindow()
    {
        MainFixture fixture;
        frmMDIMain &window = fixture.window;
        window.AddChild(namedWindow(QStringLiteral("frmLedger")));
        auto *refusing = new RefusingWindow;
        refusing->setObjectName(QStringLiteral("frmStudentSubWindow"));
        window.AddChild(refusing);
        window.AddChild(namedWindow(QStringLiteral("frmLedgerSubWindow")));
        window.AddChild(namedWindow(QStringLiteral("rptDayBook")));
        // The window is disabled beforehand so that the check below proves CloseAllWindows()
        // enables it again, even with a window refusing to close.
        window.setEnabled(false);

        QVERIFY(!window.CloseAllWindows());
        settle();

        QCOMPARE(childNames(window), (QStringList{"frmStudentSubWindow", "frmLedgerSubWindow"}));
        QVERIFY(refusing->isVisible());
        // Index 1 is frmLedgerSubWindow. Its frame is hidden, yet it still counts as a child
        // window, so code that walks ChildWindows() will meet windows the user cannot see.
        QVERIFY(!window.ChildWindows().at(1)->parentWidget()->isVisible());
        QVERIFY(window.isEnabled());
        QCOMPARE(fixture.explorerCalls, (QStringList{"Init", "Show"}));

        // The menu item does the same and still comes back.
        window.MenuItem(QStringLiteral("mnuCloseallZ"))->trigger();
        settle();
        QCOMPARE(window.ChildWindows().size(), 2);
    }

    // Esc closes a window when three things hold: its object name begins with rpt in upper or
    // lower case, the key press is not a repeat from a held key, and no modal dialog is open. The
    // last three rows break one of these each. Without the repeat rule, holding Esc could close
    // one layout after another.
    void escClosesReportLayouts_data()
    {
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<bool>("dialogOpen");
        QTest::addColumn<bool>("closes");
        QTest::newRow("report layout") << "rptDayBook" << false << false << true;
        QTest::newRow("any case") << "RPTLedger" << false << false << true;
        QTest::newRow("other window") << "frmLedger" << false << false << false;
        QTest::newRow("held down") << "rptDayBook" << true << false << false;
        QTest::newRow("message box open") << "rptDayBook" << false << true << false;
    }

    void escClosesReportLayouts()
    {
        QFETCH(QString, windowName);
        QFETCH(bool, autoRepeat);
        QFETCH(bool, dialogOpen);
        QFETCH(bool, closes);
        MainFixture fixture;
        // This window is added first and must survive in every row. A closing row therefore ends
        // with one window and the others with two, and the first one left is frmLedger either way.
        fixture.window.AddChild(namedWindow(QStringLiteral("frmLedger")));
        QWidget *child = namedWindow(windowName);
        fixture.window.AddChild(child);
        QDialog dialog(&fixture.window);
        if (dialogOpen) {
            // show() returns at once, unlike exec(), so the dialog is open and modal while the
            // test goes on to send the key.
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
        }

        // The key goes to the child and not to the main window, which has to pick it up from
        // there. The last argument makes the press a repeat, as if the key were held down.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), autoRepeat);
        const bool consumed = QApplication::sendEvent(child, &press);
        settle();

        // settle() has run by now, so a window that accepted the close is no longer counted. The
        // return value of sendEvent() is checked for the closing rows alone.
        QCOMPARE(fixture.window.ChildWindows().size(), closes ? 1 : 2);
        if (closes)
            QVERIFY(consumed);
        QCOMPARE(fixture.window.ChildWindows().first()->objectName(), QStringLiteral("frmLedger"));
    }

    // On a server Halvren.exe is preferred and VoskBackup54.exe is the fallback, and only one of
    // them is started. A client is refused even with both files present, so the kind of
    // installation is what decides there.
    void backup_data()
    {
        QTest::addColumn<bool>("serverInstall");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("started");
        QTest::addColumn<QStringList>("messages");
        const QStringList both{"Halvren.exe", "VoskBackup54.exe"};
        QTest::newRow("client") << false << both << QStringList() << QStringList{"Unable to backup from Client System"};
        QTest::newRow("server, Halvren first") << true << both << QStringList{"Halvren.exe"} << QStringList();
        QTest::newRow("server, VoskBackup54")
            << true << QStringList{"VoskBackup54.exe"} << QStringList{"VoskBackup54.exe"} << QStringList();
        QTest::newRow("server, none") << true << QStringList() << QStringList()
                                      << QStringList{
                                             "The backup program (Halvren.exe or VoskBackup54.exe) is not in the "
                                             "program folder "};
    }

    void backup()
    {
        QFETCH(bool, serverInstall);
        QFETCH(QStringList, present);
        QFETCH(QStringList, started);
        QFETCH(QStringList, messages);
        MainFixture fixture;
        globalSettings().IsServerInstall = serverInstall;
        createCompanionFiles(present);
        const QString workFolder = sys::driveCPath(QStringLiteral("c:\\sqlBk"));
        QVERIFY(QDir().mkpath(workFolder));

        fixture.window.MenuItem(QStringLiteral("mnurunbackupZ"))->trigger();

        const QStringList shown = fixture.shell.messages.texts();
        QCOMPARE(shown.size(), messages.size());
        // Only the beginning is compared, because the message for a missing program may go on
        // after "program folder ".
        for (qsizetype i = 0; i < shown.size(); ++i)
            QVERIFY2(shown.at(i).startsWith(messages.at(i)), qPrintable(shown.at(i)));
        // A client is turned away with the critical icon; a server that lacks the programs gets an
        // exclamation mark.
        if (!messages.isEmpty())
            QCOMPARE(fixture.shell.messages.shown().first().icon(),
                     int(serverInstall ? ui::MsgExclamation : ui::MsgCritical));
        QCOMPARE(fixture.starts.size(), started.size());
        if (!started.isEmpty()) {
            QCOMPARE(fixture.starts.first().program, started.first());
            // From this menu item VoskBackup54.exe gets its fields joined by <>, whereas at exit
            // it gets them joined by æ, so the two paths cannot share one argument string. The
            // field after the server name is 1 here and 0 for a restore.
            QCOMPARE(fixture.starts.first().arguments,
                     QStringList{globalSettings().ServerName + QStringLiteral("<>1<>TESTCO<>3")});
        }
        // The backup program may still be writing its work files there.
        QVERIFY(QFileInfo(workFolder).isDir());
    }

    // A restore replaces all the company holds: a group's right is not enough, only an
    // administrator who says Yes and types the password again; then the audit log says so,
    // the restore program starts and this one ends. Any refusal starts and writes nothing.
    void restoreTakesAnAdministratorsPasswordThenEndsTheProgram_data()
    {
        // An empty typed value means that Cancel is pressed in the password window, which ends
        // quietly after the question; a wrong password adds a message. The clerk in the first row
        // is turned away before any question is put.
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("restores");
        const QString question = QStringLiteral("Restore operation requires to close the application in Server "
                                                "andall client systems. Click Yes after closing client systems");
        QTest::newRow("the group's right only")
            << false << true << QString() << QStringList{"Only an administrator may restore a company."} << false;
        QTest::newRow("answered No") << true << false << QString() << QStringList{question} << false;
        QTest::newRow("wrong password") << true << true << "rose" << QStringList{question, "Password incorrect"}
                                        << false;
        QTest::newRow("password withheld") << true << true << QString() << QStringList{question} << false;
        QTest::newRow("confirmed") << true << true << "tulip" << QStringList{question} << true;
    }

    void restoreTakesAnAdministratorsPasswordThenEndsTheProgram()
    {
        QFETCH(bool, admin);
        QFETCH(bool, yes);
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        QFETCH(bool, restores);
        MainFixture fixture;
        globalSettings().UserName = admin ? QStringLiteral("ADMIN") : QStringLiteral("CLERK");
        globalSettings().IsAdmin = admin;
        // Every row is given the group right, so the first row shows that the right alone does not
        // open the way.
        globalSettings().AccessLevel = QStringLiteral("><Restore Database|");
        SetUserPassword(fixture.shell.company(), QStringLiteral("ADMIN"), QStringLiteral("tulip"));
        createCompanionFiles({QStringLiteral("VoskBackup54.exe")});
        const QString audit = QStringLiteral("SELECT COUNT(*) FROM tbluserlog WHERE Action = ? AND LoginName = ?");
        const QVariantList auditRow{QStringLiteral("Restore of TESTCO started"), QStringLiteral("ADMIN")};
        // The clerk is stopped by a plain message, so there is no question to queue an answer for.
        if (admin)
            fixture.shell.messages.answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);
        bool asked = false;
        if (admin && yes) {
            // This has to be set up before the item is triggered: the password window is modal, so
            // trigger() does not return until it closes. The timer fires in that window's own
            // event loop and types from there.
            QTimer::singleShot(0, [&] {
                auto *password = qobject_cast<frmPassword *>(QApplication::activeModalWidget());
                // A failure here leaves only the lambda, and asked stays false; the comparison
                // after the trigger then reports that no password was asked for.
                QVERIFY(password);
                asked = true;
                QTest::keyClicks(password->txtPassword, typed);
                QTest::mouseClick(typed.isEmpty() ? password->cmdCancel : password->cmdOK, Qt::LeftButton);
            });
        }

        fixture.window.MenuItem(QStringLiteral("mnucompactZ"))->trigger();

        QCOMPARE(asked, admin && yes);
        QCOMPARE(fixture.shell.messages.texts(), messages);
        // The row names both the company and the administrator. Refused attempts must leave the
        // count at 0, so the entry may be written only once the password has been accepted.
        QCOMPARE(fixture.shell.company().scalar(audit, auditRow).toInt(), restores ? 1 : 0);
        QCOMPARE(fixture.programEnds, restores ? 1 : 0);
        QCOMPARE(fixture.starts.size(), restores ? 1 : 0);
        if (restores) {
            QCOMPARE(fixture.starts.first().program, QStringLiteral("VoskBackup54.exe"));
            QCOMPARE(fixture.starts.first().arguments,
                     QStringList{globalSettings().ServerName + QStringLiteral("<>0<>TESTCO<>3")});
        }
    }

    // Two passes over one fixture: No leaves the child window open and brings up no login, then
    // Yes closes the children and shows the login window.
    void logout()
    {
        MainFixture fixture;
        fixture.prepareLogin();
        frmMDIMain &window = fixture.window;
        window.AddChild(namedWindow(QStringLiteral("frmLedger")));

        fixture.shell.messages.answer(ui::MsgResult::No);
        window.MenuItem(QStringLiteral("mnulogout"))->trigger();
        QCOMPARE(window.ChildWindows().size(), 1);
        QVERIFY(!window.LoginWindow());

        fixture.shell.messages.answer(ui::MsgResult::Yes);
        window.MenuItem(QStringLiteral("mnulogout"))->trigger();
        settle();
        // The list holds both questions by now, so last() picks the one from the second pass.
        QCOMPARE(fixture.shell.messages.shown().last().text, QStringLiteral(" This will end your session."));
        QCOMPARE(fixture.shell.messages.shown().last().style, ui::MsgYesNo | ui::MsgQuestion);
        QVERIFY(window.ChildWindows().isEmpty());
        QVERIFY(window.LoginWindow() && window.LoginWindow()->isVisible());
        // The list covers both passes, so one Init and one Show also prove that answering No left
        // the explorer alone.
        QCOMPARE(fixture.explorerCalls, (QStringList{"Init", "Show"}));
    }

    // Text is filled up with blanks to a target width: 3 puts the blanks after it, 4 before it,
    // and 5 stands for a value that is neither and gives an empty string. Text already wider than
    // the target comes back unchanged.
    void alignTextWidth()
    {
        MainFixture fixture;
        const frmMDIMain &window = fixture.window;
        const QString wide(60, u'W');
        QCOMPARE(window.AligntextWidth(wide, 2250, 3), wide);
        // The same wide text came back whole with 3, so an unknown alignment gives an empty string
        // even when no padding is needed.
        QCOMPARE(window.AligntextWidth(wide, 2250, 5), QString());
        QCOMPARE(window.AligntextWidth(QStringLiteral("Receipt"), 2250, 5), QString());

        const QString after = window.AligntextWidth(QStringLiteral("Receipt"), 2250, 3);
        const QString before = window.AligntextWidth(QStringLiteral("Receipt"), 2250, 4);
        QVERIFY(after.startsWith(QLatin1String("Receipt ")));
        QCOMPARE(after.trimmed(), QStringLiteral("Receipt"));
        // "Receipt" has 7 letters, so the rest of the first result is blanks. Were that result 20
        // characters long, it would hold 13 blanks, and the same 13 must stand in front here.
        QCOMPARE(before, QString(after.size() - 7, u' ') + QStringLiteral("Receipt"));
        // A narrower target leaves fewer blanks.
        QVERIFY(window.AligntextWidth(QStringLiteral("Receipt"), 1800, 3).size() < after.size());
    }

    void statusBar()
    {
        MainFixture fixture;
        frmMDIMain &window = fixture.window;
        globalSettings().LoginSeconds = QStringLiteral("3");
        // An empty text does not clear the panel: it shows the seconds the login took from
        // LoginSeconds, here 3, in brackets.
        window.ShowStatus(QString());
        QCOMPARE(window.PanelText(frmMDIMain::StatusPanel::Message), QStringLiteral("( 3 )"));
        window.ShowStatus(QStringLiteral("Loading Ledgers ..."));
        QCOMPARE(window.PanelText(frmMDIMain::StatusPanel::Message), QStringLiteral("Loading Ledgers ..."));

        QCOMPARE(window.Panel(frmMDIMain::StatusPanel::Server)->objectName(), QStringLiteral("stbMain_5"));
        QCOMPARE(window.Panel(frmMDIMain::StatusPanel::Server)->toolTip(), QStringLiteral("SQL server Name"));
        QVERIFY(!window.Panel(frmMDIMain::StatusPanel::Hidden)->isVisible());
        // The widths follow the window. At 1200 the user panel gets 120, the message panel 600 and
        // the server panel 156, which is 10, 50 and 13 percent.
        window.resize(1200, 700);
        QCOMPARE(window.Panel(frmMDIMain::StatusPanel::User)->width(), 120);
        QCOMPARE(window.Panel(frmMDIMain::StatusPanel::Message)->width(), 600);
        QCOMPARE(window.Panel(frmMDIMain::StatusPanel::Server)->width(), 156);

        // A PostgreSQL server's address is shown whole, the room taken from the message panel.
        const QString address = QStringLiteral("postgresql://tavrin@office-server.school.example:5432");
        window.SetPanelText(frmMDIMain::StatusPanel::Server, address);
        QLabel *server = window.Panel(frmMDIMain::StatusPanel::Server);
        // contentsRect() leaves out the label's frame, so this compares the text with the room it
        // really has.
        QVERIFY(server->contentsRect().width() >= server->fontMetrics().horizontalAdvance(address));
        QCOMPARE(window.Panel(frmMDIMain::StatusPanel::User)->width(), 120);
        // 756 is the 600 and 156 from above: what the server panel gains, the message panel gives
        // up, and the user panel keeps its 120.
        QCOMPARE(window.Panel(frmMDIMain::StatusPanel::Message)->width() + server->width(), 756);
        // Narrowing the window works the widths out again, and the address must still fit
        // afterwards.
        window.resize(1000, 700);
        QVERIFY(server->contentsRect().width() >= server->fontMetrics().horizontalAdvance(address));

        using Panel = frmMDIMain::StatusPanel;
        // A click on any of these four must raise nothing. The server panel is the one that asks a
        // question, and it is answered with No so that no change of server follows.
        for (Panel panel : {Panel::User, Panel::Company, Panel::Message, Panel::InstallKind})
            QTest::mouseClick(window.Panel(panel), Qt::LeftButton);
        QCOMPARE(fixture.shell.messages.texts(), QStringList());
        fixture.shell.messages.answer(ui::MsgResult::No);
        QTest::mouseClick(window.Panel(frmMDIMain::StatusPanel::Server), Qt::LeftButton);
        QCOMPARE(fixture.shell.messages.texts(), QStringList{QStringLiteral("Do you want to change database server")});
    }

    void transparentAlternates()
    {
        MainFixture fixture;
        QAction *item = fixture.window.MenuItem(QStringLiteral("mnuScreensaver"));
        // Opacity runs from 0 to 1, so it is scaled by 255 and rounded before the comparison; 190
        // is about 0.745. The third click returns to 190, which shows that the item switches back
        // and forth and does not stay opaque for good.
        for (const int alpha : {190, 255, 190}) {
            item->trigger();
            QCOMPARE(qRound(fixture.window.windowOpacity() * 255), alpha);
        }
    }

    void helpOpensTheHelpFile()
    {
        MainFixture fixture;
        QAction *help = fixture.window.MenuItem(QStringLiteral("mnuMyappZ"));
        // No help file has been set yet, so the item must open nothing instead of passing on an
        // empty path.
        help->trigger();
        QVERIFY(fixture.shell.dialogs.openedDocuments().isEmpty());
        const QString file = sys::programFolder() + QStringLiteral("/Help/TavrinERP.chm");
        fixture.window.SetHelpFile(file);
        help->trigger();
        QCOMPARE(fixture.shell.dialogs.openedDocuments(), QStringList{file});
    }

    // The first start fills the screen; the next one comes back where and as large as the
    // window was left, maximized again when it was left so.
    void startsMaximizedThenAsItWasLeft()
    {
        // The fixture outlives all three windows, so what one window stores on closing is there
        // for the next to read.
        test::ShellFixture shell;
        // It does nothing but has to be there, because closing with Yes asks for the program to
        // end and this test goes on to build more windows.
        const test::ScopedHandler ending = test::installProgramEndHandler([] {});
        {
            // The inner block destroys this window before the second one is built, so the two are
            // not alive together.
            frmMDIMain first;
            first.ShowWhereLeft();
            QVERIFY(first.isMaximized());
            first.showNormal();
            // An uneven size that would hardly come up by default, so finding 610 by 430 later
            // means it was read back.
            first.setGeometry(40, 50, 610, 430);
            shell.messages.answer(ui::MsgResult::Yes);
            QVERIFY(first.close());
        }
        {
            frmMDIMain second;
            second.ShowWhereLeft();
            QVERIFY(second.isVisible());
            QVERIFY(!second.isMaximized());
            QCOMPARE(second.size(), QSize(610, 430));
            // The second window is left maximized after having been a normal one, so the third
            // must follow the latest state and not the size stored before it.
            second.showMaximized();
            shell.messages.answer(ui::MsgResult::Yes);
            QVERIFY(second.close());
        }
        frmMDIMain third;
        third.ShowWhereLeft();
        QVERIFY(third.isMaximized());
    }

    void mainWindowIsKnownWhileItLives()
    {
        test::ShellFixture shell;
        QCOMPARE(MainWindow(), nullptr);
        {
            frmMDIMain window;
            QCOMPARE(MainWindow(), &window);
            // Building the window sets the application name for the settings; the test does not
            // set it itself.
            QCOMPARE(globalSettings().SettingsAppName, ProgramName());
            // The window is not shown here, so the timer with its interval of 10 seconds must have
            // been started by the constructor.
            QCOMPARE(window.tmrRecent->interval(), 10000);
            QVERIFY(window.tmrRecent->isActive());
        }
        // The destructor has to take the pointer back, or later callers of MainWindow() would be
        // handed a window that no longer exists.
        QCOMPARE(MainWindow(), nullptr);
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a source
// file and not in a header; without it the class's meta-object code would be missing when linking.
TAVRIN_REGISTER_TEST(FrmMDIMainTest)

#include "tst_frmmdimain.moc"
