#include "ScriptedServices.h"
#include "StubLp.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "platform/print/RawPrint.h"
#include "platform/sys/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

using namespace tavrin;
using namespace tavrin::print;
using tavrin::test::StubLp;

namespace {

// Compared character for character, so the wording and the blank at the end are part of what is
// tested.
const QString UnknownQuestion = QStringLiteral("The Printer was have configured is not recognized by Pexo Billing "
                                               "Module. Do you want to print anyway ");

// Every kind of byte a job carries: codes, a NUL, line ends, and bytes above 0x7F that are
// no text in any encoding a shell would apply.
const QByteArray Job = QByteArray("\x1b@\x1bt\x01", 5) + QByteArray("Fees\r\n", 6) + QByteArray("\x00\x80\xb3\xff", 4)
    + QByteArray("\x1b!\x80", 3);

// A file that cannot be opened gives the same empty result as an empty file, so tests that care
// about the difference check for existence as well.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed when the helper returns, so the bytes are on disk before the code under test
// looks at them.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class RawPrintTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;
    std::unique_ptr<StubLp> lp;
    std::unique_ptr<test::ScriptedMessages> messages;
    // The names the lookup accepts; an empty entry stands for the default destination.
    QStringList known;
    // The names the lookup was asked for, in order, as PrintRawText passed them on.
    QStringList asked;

protected:
    void setUp() override
    {
        install = std::make_unique<test::TestInstall>();
        lp = std::make_unique<StubLp>();
        messages = std::make_unique<test::ScriptedMessages>();
        // By default just the default destination exists, so any real name counts as unknown until
        // a test adds it.
        known = {QString()};
        asked.clear();
        setPrinterLookup([this](const QString &name) {
            asked << name;
            return known.contains(name);
        });
    }
    void tearDown() override
    {
        // The lookup captures this test object, so it must be taken out before it could be called
        // without one.
        setPrinterLookup({});
        messages.reset();
        lp.reset();
        install.reset();
    }

private Q_SLOTS:
    void theCopyLiesOnDriveC()
    {
        // The mixed case is part of the name: on a case-sensitive file system another spelling
        // would be another file.
        QCOMPARE(lastJobCopyPath(), install->driveC() + QStringLiteral("/rEPORT.TXT"));
    }

    void aKnownPrinterGetsTheBytesAsOneJob_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("known");
        QTest::addColumn<QStringList>("arguments");
        // The raw option has lp pass the bytes on unfiltered, and -t gives the job its title. With
        // no -d after them, lp chooses the default destination itself.
        const QStringList raw{"-o", "raw", "-t", "OrvBill"};
        QTest::newRow("blank: the default destination") << QString() << QString() << raw;
        // Three blanks trim to nothing, so this row must look up the empty name and add no -d,
        // just like the blank row.
        QTest::newRow("blanks only: the default destination") << QStringLiteral("   ") << QString() << raw;
        QTest::newRow("a plain name") << QStringLiteral("Epson_LX300") << QStringLiteral("Epson_LX300")
                                      << raw + QStringList{"-d", "Epson_LX300"};
        // Anything a shell would split, expand or run. The name must reach lp unchanged as a
        // single argument, which holds when no shell stands between.
        const QString awkward = QStringLiteral("Office \"Front\" Desk; rm -rf $HOME 'x' `id`");
        QTest::newRow("blanks, quotes and a semicolon stay one argument")
            << awkward << awkward << raw + QStringList{"-d", awkward};
        QTest::newRow("surrounding blanks trimmed") << QStringLiteral("  Thermal 80mm  ")
                                                    << QStringLiteral("Thermal 80mm")
                                                    << raw + QStringList{"-d", "Thermal 80mm"};
        // Placed right after -d, the name is taken as the value of that option and not as an
        // option itself.
        QTest::newRow("a name that looks like an option") << QStringLiteral("-h") << QStringLiteral("-h")
                                                          << raw + QStringList{"-d", "-h"};
    }
    void aKnownPrinterGetsTheBytesAsOneJob()
    {
        QFETCH(QString, printer);
        QFETCH(QString, known);
        QFETCH(QStringList, arguments);
        // The fetched column hides the member of the same name, hence the explicit this.
        this->known = {known};
        // A longer copy of an older job must not leave its tail behind.
        writeBytes(lastJobCopyPath(), QByteArray(200, 'x'));

        QCOMPARE(PrintRawText(Job, printer), RawPrintResult::Sent);

        // One lookup, and with the trimmed name: "  Thermal 80mm  " is asked for as "Thermal
        // 80mm".
        QCOMPARE(asked, QStringList{known});
        const QList<StubLp::Run> runs = lp->runs();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].arguments, arguments);
        QCOMPARE(runs[0].input, Job);
        // Job is 18 bytes and the older copy 200, so a write without truncation would leave 182
        // old bytes behind.
        QCOMPARE(bytesOf(lastJobCopyPath()), Job);
        QVERIFY(messages->shown().isEmpty());
    }

    void anUnknownPrinterAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("copyWritten");
        // Even a Yes starts no lp run: it leads to the copy alone, and the result says so.
        QTest::newRow("Yes: no job, the copy written")
            << int(ui::MsgResult::Yes) << int(RawPrintResult::CopyOnly) << true;
        QTest::newRow("No: nothing at all") << int(ui::MsgResult::No) << int(RawPrintResult::Declined) << false;
    }
    void anUnknownPrinterAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(bool, copyWritten);
        messages->answer(ui::MsgResult(answer));

        QCOMPARE(int(PrintRawText(Job, QStringLiteral("Gone Printer"))), result);

        QCOMPARE(messages->shown().size(), 1);
        QCOMPARE(messages->shown()[0].text, UnknownQuestion);
        // The second button of a Yes/No box is No, so a hasty Enter declines.
        QCOMPARE(messages->shown()[0].style, ui::MsgYesNo + ui::MsgQuestion + ui::MsgDefaultButton2);
        QVERIFY(lp->runs().isEmpty());
        QCOMPARE(QFileInfo::exists(lastJobCopyPath()), copyWritten);
        if (copyWritten)
            QCOMPARE(bytesOf(lastJobCopyPath()), Job);
    }

    void noDefaultDestinationAsksToo()
    {
        // With no names left even the empty one is unknown, so a missing default destination takes
        // the same path as a missing printer.
        known.clear();
        messages->answer(ui::MsgResult::No);
        QCOMPARE(PrintRawText(Job, QString()), RawPrintResult::Declined);
        QCOMPARE(messages->texts(), QStringList{UnknownQuestion});
        QVERIFY(lp->runs().isEmpty());
    }

    // Without a list of its own the program asks the system's printers, which know no such name.
    void withoutALookupTheSystemIsAsked()
    {
        // An empty function takes the test's lookup away again and brings back the system's list.
        setPrinterLookup({});
        // The random part keeps the name from matching a printer that happens to be set up on the
        // machine running the test.
        const QString name = QStringLiteral("tavrin-no-such-printer-") + QUuid::createUuid().toString(QUuid::Id128);
        QVERIFY(!printerKnown(name));
        messages->answer(ui::MsgResult::No);
        QCOMPARE(PrintRawText(Job, name), RawPrintResult::Declined);
        QCOMPARE(messages->texts(), QStringList{UnknownQuestion});
        QVERIFY(lp->runs().isEmpty());
    }

    void aRefusedJobShowsWhatLpSaid()
    {
        known = {QStringLiteral("Office")};
        writeBytes(lastJobCopyPath(), "the job before");
        // The message box must show this text without its closing line end.
        lp->fail("lp: The printer or class does not exist.\n");

        QCOMPARE(PrintRawText(Job, QStringLiteral("Office")), RawPrintResult::Failed);

        QCOMPARE(messages->texts(), QStringList{"lp: The printer or class does not exist."});
        QCOMPARE(messages->shown()[0].icon(), int(ui::MsgExclamation));
        // The run is recorded although it failed: the printer was known, so lp was started once
        // and not tried again.
        QCOMPARE(lp->runs().size(), 1);
        // The copy keeps the last job that went out.
        QCOMPARE(bytesOf(lastJobCopyPath()), QByteArray("the job before"));
    }

    void noLpToStartIsAFailure()
    {
        lp.reset();
        // Read after the stub is gone, so the value put back later is the one in force without it.
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir empty;
        // The search path now holds one empty folder, so neither the stub nor an lp installed on
        // the system can be found.
        qputenv("PATH", QFile::encodeName(empty.path()));
        const RawPrintResult result = PrintRawText(Job, QString());
        // Put back before the checks, because a failing check leaves the function at once and
        // later tests would run with the empty path.
        qputenv("PATH", path);

        QCOMPARE(result, RawPrintResult::Failed);
        QCOMPARE(messages->shown().size(), 1);
        QVERIFY(messages->texts()[0].startsWith(QStringLiteral("The print command lp could not be started")));
        QVERIFY(!QFileInfo::exists(lastJobCopyPath()));
    }

    void aCopyThatCannotBeWrittenIsPassedOver()
    {
        // A folder in the place of the copy makes opening the file for writing fail. The job has
        // gone out all the same, so the result stays Sent and no message appears.
        QVERIFY(QDir().mkpath(lastJobCopyPath()));
        QCOMPARE(PrintRawText(Job, QString()), RawPrintResult::Sent);
        QCOMPARE(lp->runs().size(), 1);
        QVERIFY(messages->shown().isEmpty());
    }

    void aMissingDriveCIsMade()
    {
        // Removes the whole folder, so the copy can be written just when PrintRawText makes the
        // folder anew.
        QVERIFY(QDir(install->driveC()).removeRecursively());
        QCOMPARE(PrintRawText(Job, QString()), RawPrintResult::Sent);
        QCOMPARE(bytesOf(lastJobCopyPath()), Job);
    }
};

TAVRIN_REGISTER_TEST(RawPrintTest)
#include "tst_rawprint.moc"
