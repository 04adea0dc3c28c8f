#include "TestMain.h"

#include "TestCase.h"

#include <QApplication>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <exception>
#include <vector>

namespace tavrin::test {

namespace {

struct RegisteredTest
{
    const char *name;
    // The test file the class is in (tst_frmledger for tst_frmledger.cpp): the test program
    // CTest knows it by.
    QString program;
    TestFactory factory;
};

std::vector<RegisteredTest> &registry()
{
    static std::vector<RegisteredTest> tests;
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

bool registerTest(const char *name, const char *sourceFile, TestFactory factory)
{
    registry().push_back({name, QFileInfo(QString::fromLocal8Bit(sourceFile)).completeBaseName(), std::move(factory)});
    return true;
}

int runRegisteredTests(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A crashing test should end at once, not wait on a debugger the crash handler starts.
    qputenv("QTEST_DISABLE_STACK_DUMP", "1");
    QApplication application(argc, argv);
    // What the program keeps for the user goes into a folder of the run's own, never into the
    // documents of whoever runs the tests; a test install names one of its own.
    const QTemporaryDir documents;
    qputenv("TAVRIN_DOCUMENTS", documents.path().toUtf8());
    // TAVRIN_TEST_CLASS=SomeTest runs one class, so its functions can be named on the command line.
    const QByteArray only = qgetenv("TAVRIN_TEST_CLASS");
    // The test files of one folder share an executable; TAVRIN_TEST_PROGRAM=tst_frmledger runs
    // the classes of that file alone, as CTest does for each.
    const QString program = qEnvironmentVariable("TAVRIN_TEST_PROGRAM");
    int failed = 0;
    int ran = 0;
    for (const RegisteredTest &entry : registry()) {
        if (!only.isEmpty() && only != entry.name)
            continue;
        if (!program.isEmpty() && program != entry.program)
            continue;
        ++ran;
        const std::unique_ptr<QObject> test = entry.factory();
        if (const QString hidden = hiddenFixture(*test); !hidden.isEmpty()) {
            failOutsideTest(QStringLiteral("%1 declares %2; it overrides setUp() and tearDown() instead")
                                .arg(QLatin1String(entry.name), hidden));
            continue;
        }
        // What a class's initTestCase sets up is its own: the class as a whole starts and ends clean too.
        resetProgramState();
        const auto reset = qScopeGuard([] { resetProgramState(); });
        try {
            failed += QTest::qExec(test.get(), argc, argv);
        } catch (const std::exception &error) {
            // QtTest has already failed the function; go on with the next class.
            qWarning("%s ended with an exception: %s", entry.name, error.what());
            ++failed;
        }
    }
    // A renamed file or class would otherwise pass by running nothing.
    if (ran == 0)
        failOutsideTest(QStringLiteral("no test class matches TAVRIN_TEST_PROGRAM=%1 TAVRIN_TEST_CLASS=%2")
                            .arg(program, QString::fromLocal8Bit(only)));
    return failed == 0 && strayFailures() == 0 ? 0 : 1;
}

} // namespace tavrin::test
