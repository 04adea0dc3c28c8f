#include "TestMain.h"

#include "TestCase.h"

#include <QApplication>
#include <QScopeGuard>
#include <QStringList>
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

// A class on the test base that declares its own init() or cleanup() hides the base's, and its
// functions would start from whatever the one before left.
QString hiddenFixture(const QObject &test)
{
    const QMetaObject *base = &TestCase::staticMetaObject;
    const QMetaObject *meta = test.metaObject();
    QStringList hidden;
    for (const char *slot : {"init()", "cleanup()"})
        if (meta->indexOfMethod(slot) != base->indexOfMethod(slot))
            hidden << QString::fromLatin1(slot);
    return hidden.join(QStringLiteral(", "));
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
        if (const QString hidden = hiddenFixture(*test); !hidden.isEmpty()) {
            failOutsideTest(QStringLiteral("%1 declares %2; it overrides setUp() and tearDown() instead")
                                .arg(QLatin1String(entry.first), hidden));
            continue;
        }
        // What a class's initTestCase sets up is its own: the class as a whole starts and ends clean too.
        resetProgramState();
        const auto reset = qScopeGuard([] { resetProgramState(); });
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
