#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/HotKeys.h"
#include "shell/RecentList.h"
#include "shell/Registry.h"
#include "shell/ReportWindow.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/ScreenHelpers.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

const QString FakeName = QStringLiteral("frmFakeReport");

// The smallest report window: a filter box, its list and an export button. It counts its
// loads and exports, and can be told to fail loading.
class frmFakeReport : public ReportWindow
{
public:
    explicit frmFakeReport(const Options &options = {})
        : ReportWindow(options)
        , txtFilter(new QLineEdit(this))
        , lvwList(new QTreeWidget(this))
        , cmdExport(new QPushButton(QStringLiteral("&Export"), this))
    {
        setObjectName(FakeName);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(txtFilter);
        layout->addWidget(lvwList);
        layout->addWidget(cmdExport);
        setReportList(lvwList);
        setExportButton(cmdExport);
    }

    using ReportWindow::setRecentCaption;

    QLineEdit *txtFilter;
    QTreeWidget *lvwList;
    QPushButton *cmdExport;
    int loads = 0;
    int exports = 0;
    bool failLoading = false;

protected:
    void loadReport() override
    {
        ++loads;
        if (failLoading)
            throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("The report could not be read."));
    }
    void exportReport() override { ++exports; }
};

void logInAs(bool admin)
{
    GlobalSettings &settings = globalSettings();
    settings.IsAdmin = admin;
    settings.UserName = admin ? QStringLiteral("ADMIN") : QStringLiteral("CLERK");
    settings.AccessLevel = admin ? QString() : QStringLiteral("Ledger|><");
}

void startRecentList()
{
    globalSettings().ShowRecent = true;
    FillRecent();
}

// The windows of the fake kind alive now, once the windows discarded so far are gone.
QList<QWidget *> fakeWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::allWidgets())
        if (dynamic_cast<frmFakeReport *>(widget))
            windows.append(widget);
    return windows;
}

} // namespace

class ReportWindowTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

protected:
    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        logInAs(true);
    }
    void tearDown() override { fixture.reset(); }

private Q_SLOTS:
    // The right is asked every time the window is shown, whoever showed it: a user who has it
    // gets the window loaded; one who lost it is told and the window closes, loading nothing.
    void theRightIsAskedOnEveryShow()
    {
        QPointer<frmFakeReport> window = new frmFakeReport({.rightsKey = QStringLiteral("Bank Reconciliation")});
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QVERIFY(fixture->messages.shown().isEmpty());
        QCOMPARE(window->loads, 1);
        window->hide();

        logInAs(false);
        window->show();
        QCOMPARE(fixture->messages.shown().size(), 1);
        QTRY_VERIFY(!window);

        // Refused at its first show, it loads nothing; a window that names no right asks none.
        QPointer<frmFakeReport> refused = new frmFakeReport({.rightsKey = QStringLiteral("Bank Reconciliation")});
        refused->setAttribute(Qt::WA_DeleteOnClose);
        refused->show();
        QCOMPARE(refused->loads, 0);
        QCOMPARE(fixture->messages.shown().size(), 2);
        QTRY_VERIFY(!refused);
        fixture->messages.clear();
        frmFakeReport open;
        open.show();
        QCOMPARE(open.loads, 1);
        QVERIFY(fixture->messages.shown().isEmpty());
    }

    // Loaded once, by the first show or by the window itself before it, with its recent entry;
    // a failed load is told as a warning and leaves the window open.
    void loadsOnceWithItsRecentEntry()
    {
        startRecentList();
        frmFakeReport early({.recentCaption = QStringLiteral("FakeReport")});
        QCOMPARE(early.loads, 0);
        QVERIFY(test::RecordedRecentWindows().isEmpty());
        early.LoadOnce();
        early.show();
        early.hide();
        early.show();
        QCOMPARE(early.loads, 1);
        QVERIFY(early.IsLoaded());
        QCOMPARE(test::RecordedRecentWindows(), QStringList{QStringLiteral("\u00ABFakeReport")});

        // A mode chosen after loading gives the entry then.
        early.setRecentCaption(QStringLiteral("FakeRegister"));
        QCOMPARE(test::RecordedRecentWindows(),
                 (QStringList{QStringLiteral("\u00ABFakeRegister"), QStringLiteral("\u00ABFakeReport")}));

        frmFakeReport failing;
        failing.failLoading = true;
        failing.show();
        QCOMPARE(fixture->messages.texts(), QStringList{QStringLiteral("The report could not be read.")});
        QCOMPARE(fixture->messages.shown().constFirst().icon(), int(ui::MsgExclamation));
        QVERIFY(failing.isVisible());
        failing.hide();
        failing.show();
        QCOMPARE(failing.loads, 1);
    }

    // In the main window a report takes its designed size, bounded by the screen and the area,
    // at the area's top left once framed; the edit window's kind takes the whole area at once.
    void placedInTheMainWindowsArea_data()
    {
        QTest::addColumn<int>("area");
        QTest::newRow("designed") << int(ReportWindow::Area::Designed);
        QTest::newRow("whole") << int(ReportWindow::Area::Whole);
    }

    void placedInTheMainWindowsArea()
    {
        QFETCH(int, area);
        frmMDIMain main;
        main.resize(640, 480);
        main.show();
        auto *window = new frmFakeReport(
            {.area = ReportWindow::Area(area), .designedWidthTwips = 15000, .designedHeightTwips = 30000});
        QMdiSubWindow *frame = main.AddChild(window);
        const QSize viewport = main.MDIArea->viewport()->size();
        if (ReportWindow::Area(area) == ReportWindow::Area::Whole) {
            QCOMPARE(frame->geometry(), QRect(QPoint(0, 0), viewport));
            return;
        }
        QTRY_COMPARE(frame->pos(), QPoint(0, 0));
        QTRY_COMPARE(frame->height(), qMin(viewport.height(), TwipsToPixels(AvailableClientHeight())));
        QVERIFY(frame->width() <= viewport.width());
    }

    // Esc closes where the window says so, F9 takes the focus to the list, and other keys go on
    // to the voucher types' hot keys where the window passes them.
    void keys_data()
    {
        QTest::addColumn<bool>("escCloses");
        QTest::addColumn<bool>("passesHotKeys");
        QTest::newRow("closes, passes") << true << true;
        QTest::newRow("stays, keeps its keys") << false << false;
    }

    void keys()
    {
        QFETCH(bool, escCloses);
        QFETCH(bool, passesHotKeys);
        db::Connection &company = fixture->company();
        company.execute(QStringLiteral("UPDATE tblVchType SET ShortKey = ? WHERE VchTypeID = ?"),
                        {QStringLiteral("Ctrl+9"), 7});
        LoadHotKeyTable(company);
        QList<NavigationRequest> requests;
        const auto navigation = test::installNavigationHandler(
            [&requests](const NavigationRequest &request) { requests << request; });

        QPointer<frmFakeReport> window = new frmFakeReport({.escCloses = escCloses, .passesHotKeys = passesHotKeys});
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->txtFilter->setFocus();
        QTest::keyClick(window->txtFilter, Qt::Key_F9);
        QCOMPARE(QApplication::focusWidget(), window->lvwList);

        QTest::keyClick(window->txtFilter, Qt::Key_9, Qt::ControlModifier);
        QCOMPARE(requests.size(), passesHotKeys ? 1 : 0);
        if (passesHotKeys)
            QCOMPARE(requests.constFirst().vchTypeId, qint64(7));

        QTest::keyClick(window->txtFilter, Qt::Key_Escape);
        if (escCloses) {
            QTRY_VERIFY(!window);
            return;
        }
        QVERIFY(window->isVisible());
        delete window;
    }

    void exportButtonExports()
    {
        frmFakeReport window;
        window.show();
        QTest::mouseClick(window.cmdExport, Qt::LeftButton);
        QCOMPARE(window.exports, 1);
    }

    // The window a request gets follows the rule its kind is registered with, inside the main
    // window or, before it opens, outside it.
    void eachRequestGetsTheWindowOfItsKindsRule_data()
    {
        QTest::addColumn<int>("instance");
        QTest::addColumn<bool>("inMainWindow");
        for (const bool inMain : {true, false}) {
            const char *where = inMain ? "in the main window" : "alone";
            QTest::addRow("shared, %s", where) << int(WindowInstance::Shared) << inMain;
            QTest::addRow("unload first, %s", where) << int(WindowInstance::UnloadFirst) << inMain;
            QTest::addRow("new, %s", where) << int(WindowInstance::New) << inMain;
        }
    }

    void eachRequestGetsTheWindowOfItsKindsRule()
    {
        QFETCH(int, instance);
        QFETCH(bool, inMainWindow);
        const auto rule = WindowInstance(instance);
        // Nameless as made, the window takes the kind's name.
        registerWindow(
            QStringLiteral("FakeKind"),
            [] {
                auto *window = new frmFakeReport;
                window->setObjectName(QString());
                window->setAttribute(Qt::WA_DeleteOnClose);
                return window;
            },
            rule);
        std::unique_ptr<frmMDIMain> main(inMainWindow ? new frmMDIMain : nullptr);
        const auto open = [&main] {
            const KindWindow kind = windowOfKind(QStringLiteral("FakeKind"));
            if (main)
                main->AddChild(kind.window);
            else
                kind.window->show();
            return kind;
        };

        const KindWindow first = open();
        QVERIFY(first.made);
        QCOMPARE(first.window->objectName(), QStringLiteral("FakeKind"));
        QPointer<QWidget> firstWindow = first.window;
        const KindWindow second = open();
        const QList<QWidget *> alive = fakeWindows();
        switch (rule) {
        case WindowInstance::Shared:
            QVERIFY(!second.made);
            QCOMPARE(second.window, first.window);
            QCOMPARE(alive.size(), 1);
            break;
        case WindowInstance::UnloadFirst:
            QVERIFY(second.made);
            QVERIFY(!firstWindow);
            QCOMPARE(alive, QList<QWidget *>{second.window});
            break;
        case WindowInstance::New:
            QVERIFY(second.made);
            QVERIFY(firstWindow);
            QCOMPARE(alive.size(), 2);
            break;
        }
        QVERIFY(fixture->messages.shown().isEmpty());
        for (QWidget *window : alive)
            window->close();

        // Closed, the kind makes a fresh window again.
        QCOMPARE(fakeWindows().size(), 0);
        QVERIFY(open().made);
        fakeWindows().constFirst()->close();
    }

    void anUnregisteredKindIsToldAndGivesNothing()
    {
        const KindWindow kind = windowOfKind(QStringLiteral("NoSuchKind"));
        QVERIFY(!kind.window);
        QCOMPARE(fixture->messages.texts(), QStringList{NothingRegisteredText(QStringLiteral("NoSuchKind"))});
    }
};

TAVRIN_REGISTER_TEST(ReportWindowTest)
#include "tst_reportwindow.moc"
