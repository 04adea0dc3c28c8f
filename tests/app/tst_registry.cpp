#include "TestInstall.h"
#include "TestMain.h"

#include "app/Wiring.h"
#include "shell/AppContext.h"
#include "shell/FirstRun.h"
#include "shell/Registry.h"
#include "shell/frmMDIMain.h"

#include <QSet>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// What the menus reach that no subsystem of this build provides yet. It shrinks as the
// subsystems land: a name that becomes wired must leave it, or this test fails.
const QStringList NotBuiltYet{
    // Windows opened by name.
    QStringLiteral("FrmEndofPeriod"), QStringLiteral("frmEditWindow"), QStringLiteral("frmAutoFeesJoining"),
    QStringLiteral("frmCommandWindow"), QStringLiteral("frmImportExport"),
    // The dispatcher itself: until it is registered, every key of the menus waits for it.
    QStringLiteral("FillListBox"),
};

bool navigationRegistered()
{
    // A second handler is refused while one is set; an empty one clears it again.
    try {
        setNavigationHandler([](const NavigationRequest &) {});
    } catch (const DuplicateRegistration &) {
        return true;
    }
    setNavigationHandler({});
    return false;
}

} // namespace

class tst_Registry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        clearRegistry();
        app::registerSubsystems();
    }

    void cleanup() { clearRegistry(); }

    // Every menu item that reaches a later subsystem is wired to something registered, or
    // named on the list of what is not built yet; nothing stays on the list once it is wired.
    void everyMenuItemResolves()
    {
        test::ShellFixture shell;
        frmMDIMain main;
        const bool dispatcher = navigationRegistered();
        QSet<QString> unresolved;
        for (const frmMDIMain::ForwardTarget &target : main.ForwardTargets()) {
            if (target.kind == frmMDIMain::ForwardTarget::Window && !hasWindow(target.target))
                unresolved << target.target;
            if (target.kind == frmMDIMain::ForwardTarget::Dispatcher && !dispatcher)
                unresolved << QStringLiteral("FillListBox");
        }
        QStringList missing;
        for (const QString &name : unresolved)
            if (!NotBuiltYet.contains(name))
                missing << name;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not wired: ") + missing.join(u',')));
        QStringList stale;
        for (const QString &name : NotBuiltYet)
            if (!unresolved.contains(name))
                stale << name;
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("wired now, take off the list: ") + stale.join(u',')));
        QVERIFY(main.ForwardTargets().size() > 50);
    }

    // The program's own wiring: what the shell calls of the company databases is there.
    void theWiringRegistersTheCompanyDatabases()
    {
        QVERIFY(firstRunDatabases());
        QVERIFY(hasAction(QString::fromLatin1(ActionUpgradeCompany)));
    }

    // A second registration under a taken name is a wiring fault, refused loudly; clearing and
    // registering again is allowed.
    void aNameIsRegisteredOnce()
    {
        const QString name = QStringLiteral("SomeWindow");
        registerWindow(name, [] { return nullptr; });
        QVERIFY_THROWS_EXCEPTION(DuplicateRegistration, registerWindow(name, [] { return nullptr; }));
        QVERIFY_THROWS_EXCEPTION(DuplicateRegistration,
                                 registerAction(QString::fromLatin1(ActionUpgradeCompany), [] {}));
        QVERIFY_THROWS_EXCEPTION(DuplicateRegistration, app::registerSubsystems());
        setEditWindowHandler([](const QString &, qint64, const QString &) {});
        QVERIFY_THROWS_EXCEPTION(DuplicateRegistration, setEditWindowHandler([](const QString &, qint64, const QString &) {}));
        setEditWindowHandler({});
        setEditWindowHandler([](const QString &, qint64, const QString &) {});
        registerWindow(name, {});
        QVERIFY(!hasWindow(name));
        registerWindow(name, [] { return nullptr; });
        QVERIFY(hasWindow(name));
    }
};

TAVRIN_REGISTER_TEST(tst_Registry)
#include "tst_registry.moc"
