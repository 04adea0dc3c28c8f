#include "TestMain.h"

#include <QApplication>
#include <QTest>

#include <exception>
#include <vector>

namespace tavrin::test {

namespace {

std::vector<std::pair<const char *, TestFactory>> &registry()
{
    static std::vector<std::pair<const char *, TestFactory>> tests;
    return tests;
}

int &strayFailures()
{
    static int failures = 0;
    return failures;
}

} // namespace

void failOutsideTest(const QString &failure)
{
    qCritical("FAIL outside a test function: %s", qPrintable(failure));
    ++strayFailures();
}

bool registerTest(const char *name, TestFactory factory)
{
    registry().emplace_back(name, std::move(factory));
    return true;
}

int runRegisteredTests(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A crashing test should end at once, not wait on a debugger the crash handler starts.
    qputenv("QTEST_DISABLE_STACK_DUMP", "1");
    QApplication application(argc, argv);
    // TAVRIN_TEST_CLASS=SomeTest runs one class, so its functions can be named on the command line.
    const QByteArray only = qgetenv("TAVRIN_TEST_CLASS");
    int failed = 0;
    for (const auto &entry : registry()) {
        if (!only.isEmpty() && only != entry.first)
            continue;
        const std::unique_ptr<QObject> test = entry.second();
        try {
            failed += QTest::qExec(test.get(), argc, argv);
        } catch (const std::exception &error) {
            // QtTest has already failed the function; go on with the next class.
            qWarning("%s ended with an exception: %s", entry.first, error.what());
            ++failed;
        }
    }
    return failed == 0 && strayFailures() == 0 ? 0 : 1;
}

} // namespace tavrin::test
