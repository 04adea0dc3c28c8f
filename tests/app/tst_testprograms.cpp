#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    QString output;
};

// This folder's test executable run again with the two filters CTest and a developer set.
Run runFiltered(const QString &program, const QString &testClass)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TAVRIN_TEST_PROGRAM"), program);
    environment.insert(QStringLiteral("TAVRIN_TEST_CLASS"), testClass);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(60000))
        return {};
    return {child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1, QString::fromUtf8(child.readAll())};
}

} // namespace

// Run only in a child of the test below, by name: it shows which classes a filtered run started.
class TestProgramsProbe : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void ran() {}
};

// The test files of a folder share one executable; CTest runs each file alone by its name.
class TestProgramsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void aFileRunsItsOwnClassesOnly()
    {
        const Run run = runFiltered(QStringLiteral("tst_testprograms"), QStringLiteral("TestProgramsProbe"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QCOMPARE(run.output.count(QStringLiteral("Start testing of ")), 1);
        QVERIFY(run.output.contains(QStringLiteral("Start testing of TestProgramsProbe")));
    }

    void aClassOfAnotherFileIsNotRun()
    {
        const Run run = runFiltered(QStringLiteral("tst_registry"), QStringLiteral("TestProgramsProbe"));
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!run.output.contains(QStringLiteral("Start testing of")));
        QVERIFY(run.output.contains(QStringLiteral("no test class matches")));
    }

    void aFileThatMatchesNothingFails()
    {
        const Run run = runFiltered(QStringLiteral("tst_nosuchfile"), QString());
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.output.contains(QStringLiteral("no test class matches TAVRIN_TEST_PROGRAM=tst_nosuchfile")));
    }

    // A program that made a model of its own still passes, only slower: nothing else would
    // notice that CTest's model went unused.
    void underCTestCompaniesAreCopiesOfTheRunsModel()
    {
        if (qEnvironmentVariableIsEmpty("TAVRIN_TEST_PROGRAM"))
            QSKIP("Run by hand: the program makes a model of its own");
        QVERIFY2(!qEnvironmentVariableIsEmpty("TAVRIN_TEST_MODEL_DIR"), "CTest did not say where the run's model is");
        QVERIFY(tavrin::test::copiesTheRunsModel());
    }
};

TAVRIN_REGISTER_TEST(TestProgramsProbe)
TAVRIN_REGISTER_TEST(TestProgramsTest)
#include "tst_testprograms.moc"
