#include "RightsKeysAsked.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "app/Wiring.h"
#include "shell/AppContext.h"
#include "shell/Dispatcher.h"
#include "shell/FirstRun.h"
#include "shell/PickLists.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/WindowNames.h"
#include "shell/frmMDIMain.h"

#include <QMap>
#include <QSet>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;
using tavrin::test::AskedKey;
using tavrin::test::AskedKeys;
using tavrin::test::askedRightsKeys;

namespace {

// What the menus reach, and the rights keys the program asks, that no subsystem of this build
// provides yet. It shrinks as the subsystems land: a name that becomes wired must leave it,
// or this test fails.
const QStringList NotBuiltYet{
    // Windows opened by name.
    QStringLiteral("FrmEndofPeriod"),
    QStringLiteral("frmImportExport"),
    // Master windows.
    QStringLiteral("frmSMSScheme"),
    // Transaction windows, by the voucher kinds they take.
    QStringLiteral("frmSMSSender"),
};

// Rights keys the program asks that the user groups window never offers, so that only
// administrators pass them: not a gap to fill but how the groups are meant to work.
const QStringList OfferedToNoGroup{
    QStringLiteral("Graphical Reports"),
    QStringLiteral("Student History"),
    QStringLiteral("Stock History"),
    QStringLiteral("BusStop"),
    QStringLiteral("BusRoute"),
    // The entry-window opener's admission and document keys.
    QStringLiteral("Student"),
    QStringLiteral("Documents"),
    // The area window's keys (and its category mode's): only administrators keep them.
    QStringLiteral("AREA"),
    QStringLiteral("CATEGORY"),
    // The ledger window's supplier and customer views.
    QStringLiteral("Supplier"),
    QStringLiteral("Customer"),
    // Opening a class semester in the class window.
    QStringLiteral("Class"),
    // Saving a fee transfer.
    QStringLiteral("FeesJoining"),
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

QSet<QString> unresolvedMenuTargets(const frmMDIMain &main)
{
    const bool dispatcher = navigationRegistered();
    QSet<QString> unresolved;
    for (const frmMDIMain::ForwardTarget &target : main.ForwardTargets()) {
        if (target.kind == frmMDIMain::ForwardTarget::Window && !hasWindow(target.target))
            unresolved << target.target;
        if (target.kind == frmMDIMain::ForwardTarget::Dispatcher && !dispatcher)
            unresolved << QStringLiteral("FillListBox");
    }
    return unresolved;
}

// What the dispatcher's rows and voucher kinds reach that nothing registers: the record windows
// and windows by their class names, the statements by their report window. Lists, the main
// window's commands and the companion programs are there in every build.
QSet<QString> unresolvedDispatchTargets()
{
    QSet<QString> unresolved;
    for (const DispatchTarget &row : DispatchTargets()) {
        switch (row.kind) {
        case DispatchTarget::Kind::RecordWindow:
            if (!hasRecordWindow(row.target))
                unresolved << row.target;
            break;
        case DispatchTarget::Kind::Window:
            if (!hasWindow(row.target))
                unresolved << row.target;
            break;
        case DispatchTarget::Kind::Statement:
            if (!hasStatementOpener())
                unresolved << QString::fromLatin1(WindowAccDisplay);
            break;
        case DispatchTarget::Kind::List:
        case DispatchTarget::Kind::Command:
        case DispatchTarget::Kind::Companion: break;
        }
    }
    for (const VoucherTarget &voucher : VoucherTargets())
        if (voucher.recordWindow ? !hasRecordWindow(voucher.className) : !hasWindow(voucher.className))
            unresolved << voucher.className;
    return unresolved;
}

// Keys compare without regard to case, as the rights check compares them.
QSet<QString> offeredRightsKeys(db::Connection &company)
{
    QSet<QString> offered;
    for (const RightsKeyGroup &group : RightsKeyTree(company))
        for (const RightsKey &key : group.keys)
            offered << key.key.toUpper();
    return offered;
}

bool onList(const QStringList &list, const QString &key)
{
    return list.contains(key, Qt::CaseInsensitive);
}

// The asked keys the groups cannot hold: neither offered by the groups window nor offered to
// no group on purpose, each with where it is asked.
QMap<QString, QStringList> ungrantedRightsKeys(const AskedKeys &asked, const QSet<QString> &offered)
{
    QMap<QString, QStringList> ungranted;
    for (const AskedKey &key : asked.keys)
        if (key.key != QLatin1String("0Key") && !offered.contains(key.key.toUpper())
            && !onList(OfferedToNoGroup, key.key))
            ungranted[key.key] << key.where;
    return ungranted;
}

} // namespace

class tst_Registry : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override { app::registerSubsystems(); }

private Q_SLOTS:
    // Every menu item that reaches a later subsystem is wired to something registered, or
    // named on the list of what is not built yet.
    void everyMenuItemResolves()
    {
        test::ShellFixture shell;
        frmMDIMain main;
        QStringList missing;
        for (const QString &name : unresolvedMenuTargets(main))
            if (!NotBuiltYet.contains(name))
                missing << name;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not wired: ") + missing.join(u',')));
        QVERIFY(main.ForwardTargets().size() > 50);
    }

    // Every row of the dispatcher, and every voucher kind it opens a window for, reaches
    // something registered, or is named on the list of what is not built yet.
    void everyDispatcherTargetResolves()
    {
        QVERIFY(navigationRegistered());
        QStringList missing;
        for (const QString &name : unresolvedDispatchTargets())
            if (!NotBuiltYet.contains(name))
                missing << name;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not wired: ") + missing.join(u',')));
        // Every table is read: its rows, their targets and their rights keys.
        QCOMPARE(DispatchTargets().size(), 85);
        QCOMPARE(VoucherTargets().size(), 23);
        QStringList keys;
        for (const DispatchTarget &row : DispatchTargets())
            if (!row.rightsKey.isEmpty())
                keys << row.rightsKey;
        const AskedKeys asked = askedRightsKeys();
        QStringList askedKeys;
        for (const AskedKey &key : asked.keys)
            askedKeys << key.key;
        for (const QString &key : keys)
            QVERIFY2(askedKeys.contains(key), qPrintable(key + QStringLiteral(" is not read from the dispatcher")));
    }

    // Every rights key the program asks is one the user groups window lets a group hold: a
    // misspelt key would refuse every user but the administrators, whatever their group says.
    // A key may instead be offered to no group on purpose, or wait on the list of what is not
    // built yet.
    void everyRightsKeyAskedIsOneAGroupCanHold()
    {
        test::ShellFixture shell;
        const AskedKeys asked = askedRightsKeys();
        QVERIFY2(asked.unreadable.isEmpty(),
                 qPrintable(QStringLiteral("rights keys given in a form this check cannot read: ")
                            + asked.unreadable.join(QStringLiteral("; "))));
        // One key for each way a key is given, so the reading cannot quietly miss a way: to the
        // check itself, through a parameter that carries it on, and in a record window's options.
        QStringList keys;
        for (const AskedKey &key : asked.keys)
            keys << key.key;
        for (const char *expected : {"Backup Database", "End of Year", "User", "User Group"})
            QVERIFY2(keys.contains(QLatin1String(expected)), expected);

        const QSet<QString> offered = offeredRightsKeys(shell.company());
        QStringList unknown;
        const QMap<QString, QStringList> ungranted = ungrantedRightsKeys(asked, offered);
        for (auto it = ungranted.cbegin(); it != ungranted.cend(); ++it)
            if (!onList(NotBuiltYet, it.key()))
                unknown << QStringLiteral("\"%1\" at %2").arg(it.key(), it.value().join(u','));
        QVERIFY2(unknown.isEmpty(),
                 qPrintable(QStringLiteral("rights keys no group can hold: ") + unknown.join(QStringLiteral("; "))));

        // What is offered to no group on purpose is still asked and still not offered.
        for (const QString &key : OfferedToNoGroup) {
            QVERIFY2(keys.contains(key, Qt::CaseInsensitive),
                     qPrintable(key + QStringLiteral(" is asked nowhere now")));
            QVERIFY2(!offered.contains(key.toUpper()),
                     qPrintable(key + QStringLiteral(" is offered to the groups now")));
        }
    }

    // Nothing stays on the list of what is not built yet once it is wired or granted.
    void theNotBuiltListHoldsOnlyWhatIsMissing()
    {
        test::ShellFixture shell;
        frmMDIMain main;
        QSet<QString> missing = unresolvedMenuTargets(main) + unresolvedDispatchTargets();
        const QMap<QString, QStringList> ungranted = ungrantedRightsKeys(askedRightsKeys(),
                                                                         offeredRightsKeys(shell.company()));
        for (auto it = ungranted.cbegin(); it != ungranted.cend(); ++it)
            missing << it.key();
        QStringList stale;
        for (const QString &name : NotBuiltYet)
            if (!missing.contains(name))
                stale << name;
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("wired now, take off the list: ") + stale.join(u',')));
    }

    // The program's own wiring: what the shell calls of the company databases is there.
    void theWiringRegistersTheCompanyDatabases()
    {
        QVERIFY(firstRunDatabases());
        QVERIFY(hasAction(QString::fromLatin1(ActionUpgradeCompany)));
    }

    // The lists the shell's windows offer of masters a later subsystem keeps.
    void theWiringRegistersThePickLists() { QVERIFY(hasPickList(QString::fromLatin1(PickListCostCentres))); }

    // Each window kind states once, where it is registered, which window a request gets; the
    // registry answers it for the name and lists every name once with it.
    void eachWindowKindHasItsInstanceRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("instance");
        QTest::addColumn<bool>("recordWindow");
        const auto row = [](const char *name, WindowInstance instance, bool recordWindow) {
            QTest::newRow(name) << QString::fromLatin1(name) << int(instance) << recordWindow;
        };
        row(WindowStockHistory, WindowInstance::UnloadFirst, false);
        row(WindowBankReconciliation, WindowInstance::Shared, false);
        row(WindowEditWindow, WindowInstance::Shared, false);
        row(WindowApplicationSettings, WindowInstance::Shared, false);
        row(WindowCommandWindow, WindowInstance::Shared, false);
        row(WindowCompanySettings, WindowInstance::Shared, false);
        row(WindowLedger, WindowInstance::UnloadFirst, true);
        row(WindowVoucherType, WindowInstance::New, true);
        row(WindowReceipt, WindowInstance::New, true);
        row(WindowCostCentre, WindowInstance::Shared, true);
        row(WindowWindowsPrint, WindowInstance::UnloadFirst, false);
        row(WindowPrintDesigner, WindowInstance::UnloadFirst, false);
    }

    void eachWindowKindHasItsInstanceRule()
    {
        QFETCH(QString, name);
        QFETCH(int, instance);
        QFETCH(bool, recordWindow);
        QCOMPARE(windowInstance(name), std::optional(WindowInstance(instance)));
        QList<RegisteredWindow> listed;
        for (const RegisteredWindow &window : registeredWindows())
            if (window.name == name)
                listed << window;
        QCOMPARE(listed.size(), 1);
        QCOMPARE(int(listed.constFirst().instance), instance);
        QCOMPARE(listed.constFirst().recordWindow, recordWindow);
        QCOMPARE(recordWindow ? hasRecordWindow(name) : hasWindow(name), true);
    }

    // The list holds what the registry answers for each name, and nothing it does not know.
    void theListOfWindowsIsTheRegistrys()
    {
        const QList<RegisteredWindow> all = registeredWindows();
        QVERIFY(all.size() >= 10);
        for (const RegisteredWindow &window : all) {
            QCOMPARE(windowInstance(window.name), std::optional(window.instance));
            QVERIFY2(window.recordWindow ? hasRecordWindow(window.name) : hasWindow(window.name),
                     qPrintable(window.name));
        }
        QCOMPARE(windowInstance(QStringLiteral("frmNoSuchWindow")), std::nullopt);
    }

    // A second registration under a taken name is a wiring fault, refused loudly; clearing and
    // registering again is allowed.
    void aNameIsRegisteredOnce()
    {
        const QString name = QStringLiteral("SomeWindow");
        registerWindow(name, [] { return nullptr; });
        QVERIFY_THROWS_EXCEPTION(DuplicateRegistration, registerWindow(name, [] { return nullptr; }));
        // A window's name is one kind, whether it was taken as a window or as a record window,
        // and whatever rule the second registration would give it.
        QVERIFY_THROWS_EXCEPTION(
            DuplicateRegistration,
            registerWindow(
                QString::fromLatin1(WindowStockHistory), [] { return nullptr; }, WindowInstance::Shared));
        QVERIFY_THROWS_EXCEPTION(DuplicateRegistration,
                                 registerRecordWindow(QString::fromLatin1(WindowStockHistory), [] { return nullptr; }));
        QVERIFY_THROWS_EXCEPTION(DuplicateRegistration,
                                 registerWindow(QString::fromLatin1(WindowLedger), [] { return nullptr; }));
        QCOMPARE(windowInstance(QString::fromLatin1(WindowStockHistory)), WindowInstance::UnloadFirst);
        QVERIFY_THROWS_EXCEPTION(DuplicateRegistration,
                                 registerAction(QString::fromLatin1(ActionUpgradeCompany), [] {}));
        QVERIFY_THROWS_EXCEPTION(DuplicateRegistration, app::registerSubsystems());
        QVERIFY_THROWS_EXCEPTION(DuplicateRegistration,
                                 setEditWindowHandler([](const QString &, qint64, const QString &) {}));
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
