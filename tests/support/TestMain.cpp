#include "TestMain.h"

#include <QApplication>
#include <QTest>

#include <vector>

namespace tavrin::test {

namespace {

std::vector<std::pair<const char *, TestFactory>> &registry()
{
    static std::vector<std::pair<const char *, TestFactory>> tests;
    return tests;
}

} // namespace

bool registerTest(const char *name, TestFactory factory)
{
    registry().emplace_back(name, std::move(factory));
    return true;
}

int runRegisteredTests(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // TAVRIN_TEST_CLASS=SomeTest runs one class, so its functions can be named on the command line.
    const QByteArray only = qgetenv("TAVRIN_TEST_CLASS");
    int failed = 0;
    for (const auto &entry : registry()) {
        if (!only.isEmpty() && only != entry.first)
            continue;
        const std::unique_ptr<QObject> test = entry.second();
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}

} // namespace tavrin::test
