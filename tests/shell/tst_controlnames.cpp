#include "Controls.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/frmAbout.h"
#include "shell/frmInitialize.h"
#include "shell/frmLogin.h"
#include "shell/frmPassword.h"
#include "shell/frmServerName.h"
#include "shell/frmUserGroups.h"
#include "shell/frmUserPasswordChange.h"
#include "shell/frmUsers.h"

#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

std::unique_ptr<QWidget> makeWindow(const QString &name)
{
    if (name == QLatin1String("frmUsers"))
        return std::make_unique<frmUsers>();
    if (name == QLatin1String("frmUserGroups"))
        return std::make_unique<frmUserGroups>();
    if (name == QLatin1String("frmPassword"))
        return std::make_unique<frmPassword>();
    if (name == QLatin1String("frmUserPasswordChange"))
        return std::make_unique<frmUserPasswordChange>();
    if (name == QLatin1String("frmServerName"))
        return std::make_unique<frmServerName>();
    if (name == QLatin1String("frmAbout"))
        return std::make_unique<frmAbout>();
    if (name == QLatin1String("frmInitialize"))
        return std::make_unique<frmInitialize>();
    if (name == QLatin1String("frmLogin"))
        return std::make_unique<frmLogin>();
    return {};
}

} // namespace

class ControlNamesTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The code and the tests find a window's controls by the names of their members; a control
    // made without one cannot be found, and would be the first of many written that way.
    void everyControlOfAWindowIsNamed_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window : {"frmUsers", "frmUserGroups", "frmPassword", "frmUserPasswordChange", "frmServerName",
                                   "frmAbout", "frmInitialize", "frmLogin"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }

    void everyControlOfAWindowIsNamed()
    {
        QFETCH(QString, window);
        test::ShellFixture fixture;
        const std::unique_ptr<QWidget> made = makeWindow(window);
        QVERIFY(made);
        QCOMPARE(made->objectName(), window);
        QCOMPARE(test::unnamedControls(made.get()), QStringList());
    }
};

TAVRIN_REGISTER_TEST(ControlNamesTest)

#include "tst_controlnames.moc"
