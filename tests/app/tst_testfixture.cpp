#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"
#include "shell/FirstRun.h"
#include "shell/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

using FirstRunBuilder = void (*)(db::DatabaseServer &, const QDate &, const FirstRunHooks &);

void wiredBuilder(db::DatabaseServer &, const QDate &, const FirstRunHooks &) {}

const QString LeftWindow = QStringLiteral("LeftWindow");
const QString LeftAction = QStringLiteral("LeftAction");

// True when a navigation handler is set: a second one is refused while it is.
bool navigationSet()
{
    try {
        setNavigationHandler([](const NavigationRequest &) {});
    } catch (const DuplicateRegistration &) {
        return true;
    }
    setNavigationHandler({});
    return false;
}

} // namespace

// What every test stands on: a test function starts from a clean registry and settings record
// whatever the one before it left, and what a test installs for a scope goes with the scope.
class TestFixtureTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::ReadOnlyCompany readOnlyCompany;

private Q_SLOTS:
    // Leaves behind what a careless test would; the next function must not see any of it.
    void aTestLeavesTheProgramChanged()
    {
        registerWindow(LeftWindow, [] { return nullptr; });
        registerAction(LeftAction, [] {});
        setNavigationHandler([](const NavigationRequest &) {});
        GlobalSettings &settings = globalSettings();
        settings.UserName = QStringLiteral("CLERK");
        settings.AccessLevel = QStringLiteral("Admission|><");
        settings.IsAdmin = true;
        settings.CompanyCode = QStringLiteral("ACME");
        app().CompanyCatalog = QStringLiteral("ACME");
        QVERIFY(hasWindow(LeftWindow));
    }

    void theNextStartsFromACleanProgram()
    {
        QVERIFY(!hasWindow(LeftWindow));
        QVERIFY(!hasAction(LeftAction));
        QVERIFY(!navigationSet());
        const GlobalSettings &settings = globalSettings();
        QVERIFY(settings.UserName.isEmpty());
        QVERIFY(settings.AccessLevel.isEmpty());
        QVERIFY(!settings.IsAdmin);
        QVERIFY(settings.CompanyCode.isEmpty());
        QVERIFY(app().CompanyCatalog.isEmpty());
        QVERIFY(!app().company);
    }

    // A company lent for reading keeps no trace of one function for the next: files the
    // program wrote are gone, and a function that writes to the company fails.
    void aLentCompanyStartsEachFunctionAsMade()
    {
        test::ShellFixture first(readOnlyCompany);
        QFile written(first.install.folder() + QStringLiteral("/config/left.ini"));
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.close();
        QVERIFY(QDir().mkpath(first.install.folder() + QStringLiteral("/drive_c/rEPORT")));
        const QString users = QStringLiteral("SELECT COUNT(*) FROM tblUserMaster");
        const int count = first.company().scalar(users).toInt();
        {
            test::TestInstall other; // another fixture in between points the program elsewhere
        }
        test::ShellFixture second(readOnlyCompany);
        QCOMPARE(second.install.folder(), first.install.folder());
        QVERIFY(!QFileInfo::exists(written.fileName()));
        QVERIFY(!QFileInfo::exists(second.install.folder() + QStringLiteral("/drive_c/rEPORT")));
        QCOMPARE(qEnvironmentVariable("TAVRIN_HOME"), second.install.folder());
        QCOMPARE(second.company().scalar(users).toInt(), count);
    }

    void aWriteToALentCompanyFails()
    {
        if (!test::onPostgres())
            QEXPECT_FAIL("", "the function wrote to a company lent for reading", Continue);
        test::ShellFixture fixture(readOnlyCompany);
        // The last function to borrow the company: what it spoils, nobody reads after it.
        fixture.company().execute(QStringLiteral("UPDATE tblUserMaster SET Status = 1 - Status"));
    }

    // Each install holds for its scope; afterwards the slot is empty again, or holds what the
    // wiring had set there.
    void aScopedHandlerTakesBackWhatItInstalled()
    {
        setFirstRunDatabases(&wiredBuilder);
        bool viewShown = false;
        {
            const auto window = test::installWindow(LeftWindow, [] { return nullptr; });
            const auto action = test::installAction(LeftAction, [] {});
            const auto navigation = test::installNavigationHandler([](const NavigationRequest &) {});
            const auto editWindow = test::installEditWindowHandler([](const QString &, qint64, const QString &) {});
            const auto view = test::installTransactionViewHandler([&viewShown](bool show) { viewShown = show; });
            const auto firstRun = test::installFirstRunDatabases(
                [](db::DatabaseServer &, const QDate &, const FirstRunHooks &) {});
            QVERIFY(hasWindow(LeftWindow));
            QVERIFY(hasAction(LeftAction));
            QVERIFY(navigationSet());
            QVERIFY(!firstRunDatabases().target<FirstRunBuilder>());
            ShowTransactionView(true);
            QVERIFY(viewShown);
        }
        QVERIFY(!hasWindow(LeftWindow));
        QVERIFY(!hasAction(LeftAction));
        QVERIFY(!navigationSet());
        setEditWindowHandler([](const QString &, qint64, const QString &) {});
        viewShown = false;
        ShowTransactionView(true);
        QVERIFY(!viewShown);
        const FirstRunBuilder *wired = firstRunDatabases().target<FirstRunBuilder>();
        QVERIFY(wired && *wired == &wiredBuilder);
    }

    // A handler already set is not gone over, and the guard of the refused install never comes
    // to take away the one that stays.
    void aScopedHandlerRefusesATakenSlot()
    {
        const auto first = test::installWindow(LeftWindow, [] { return nullptr; });
        QVERIFY_THROWS_EXCEPTION(DuplicateRegistration, test::installWindow(LeftWindow, [] { return nullptr; }));
        QVERIFY(hasWindow(LeftWindow));
    }
};

TAVRIN_REGISTER_TEST(TestFixtureTest)
#include "tst_testfixture.moc"
