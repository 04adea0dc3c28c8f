/*
 * Checks how the shell starts: the login read from the command line, the splash window's guards,
 * the files an installation needs, the time zone table and the about window. Most slots are
 * data-driven: a slot ending in _data supplies rows, and Qt Test runs the slot of the same name
 * once for each. Where a guard may ask something, the test sets up its install, queues the answer,
 * runs the guard and then compares the recorded texts and the version record. The answer has to be
 * queued first, because the question is asked and answered inside the call.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"
#include "shell/Startup.h"
#include "shell/TimeZones.h"
#include "shell/frmAbout.h"
#include "shell/frmSplash.h"

#include "platform/sys/Paths.h"
#include "platform/sys/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>
#include <QTimer>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// The expected texts are compared whole, so they must match the guard's wording to the character,
// the double space included.
const QString SecondInstance = QStringLiteral(
    "An instance of  Tavrin is already running. Are you sure to continue anyway");
const QString OlderVersion = QStringLiteral(
    "The file you are executing is older than previous. Are you sure you want to use an old version");
const QString DpiWrong = QStringLiteral("DPI settings is wrong. Please Change DPI to default settings");

const QString VersionApp = QStringLiteral("Tavrin2014");
// The order matters: writeVersionRecord pairs parts with keys by index, and versionRecord joins
// the values in this same order.
const QStringList VersionKeys{QStringLiteral("App.Major"), QStringLiteral("App.Minor"), QStringLiteral("App.Revision")};

// Takes at most as many parts as there are keys, since VersionKeys.at() needs a valid index. An
// empty list writes nothing, which is how the first-start row gets an install without a record.
void writeVersionRecord(const QStringList &parts)
{
    for (int index = 0; index < parts.size(); ++index)
        sys::SaveSetting(VersionApp, QStringLiteral("Settings"), VersionKeys.at(index), parts.at(index));
}

// Reads the raw stored texts back as one string. A key that was never written reads as "-", so no
// record at all gives "-.-.-", while a part stored empty stays empty: {"x", "4", ""} gives "x.4.".
QString versionRecord()
{
    QStringList parts;
    for (const QString &key : VersionKeys)
        parts << sys::GetSetting(VersionApp, QStringLiteral("Settings"), key, QStringLiteral("-"));
    return parts.join(u'.');
}

// Unscoped, so that the values pass through the int column of the test data without registering a
// type. NoAnswer marks rows in which no question may come up.
enum Answer { NoAnswer, AnswerYes, AnswerNo };

// Must run before the guard under test. NoAnswer queues nothing, and a value other than AnswerYes
// is queued as No.
void script(test::ScriptedMessages &messages, int answer)
{
    if (answer != NoAnswer)
        messages.answer(answer == AnswerYes ? ui::MsgResult::Yes : ui::MsgResult::No);
}

// Lets the instance lock go while the test's settings folder still exists.
struct InstanceLockRelease
{
    // Runs at the end of the scope, also when a failed QVERIFY returns early. Declare it after the
    // TestInstall: locals are destroyed in reverse order, so the lock goes before the install.
    ~InstanceLockRelease() { ReleaseInstanceLock(); }
};

} // namespace

class StartupTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The fields are id, user name and password, separated by "<>". One separator is enough for a
    // login to count as present, whatever the fields hold.
    void commandLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("companyId");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::newRow("id, user and password") << "12<>ADMIN<>s3cret" << true << qint64(12) << "ADMIN"
                                               << "s3cret";
        QTest::newRow("no arguments") << "" << false << qint64(0) << ""
                                      << "";
        QTest::newRow("no separator") << "12 ADMIN pw" << false << qint64(0) << ""
                                      << "";
        // The password is optional: it comes back empty, yet the login is still present.
        QTest::newRow("two fields: no password") << "12<>ADMIN" << true << qint64(12) << "ADMIN"
                                                 << "";
        // A bad id does not reject the login. Leading digits are used, so "7x" gives 7, and the
        // next row's "abc" gives 0.
        QTest::newRow("id read to its first non-digit") << "7x<>ADMIN<>pw" << true << qint64(7) << "ADMIN"
                                                        << "pw";
        QTest::newRow("id without digits is 0") << "abc<>ADMIN<>pw" << true << qint64(0) << "ADMIN"
                                                << "pw";
        QTest::newRow("blanks kept") << "3<> Head Clerk <> pass word " << true << qint64(3) << " Head Clerk "
                                     << " pass word ";
        // Presence hangs on the separator and not on the content, so three empty fields are still
        // a login, with id 0.
        QTest::newRow("empty fields") << "<><>" << true << qint64(0) << ""
                                      << "";
        QTest::newRow("fields after the password ignored") << "5<>U<>P<>extra" << true << qint64(5) << "U"
                                                           << "P";
    }

    void commandLine()
    {
        QFETCH(QString, text);
        const CommandLineLogin login = ParseCommandLine(text);
        QTEST(login.present, "present");
        QTEST(login.companyId, "companyId");
        QTEST(login.userName, "userName");
        QTEST(login.password, "password");
    }

    // Each row gives the stored record, the running version and the answer, then whether the start
    // goes on, the record afterwards and the texts shown. A running version that is not older goes
    // on without a question and becomes the record.
    void versionGuard_data()
    {
        QTest::addColumn<QStringList>("record");
        QTest::addColumn<QString>("running");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QString>("recordAfter");
        QTest::addColumn<QStringList>("said");
        const QStringList none;
        const QStringList v5_4_318{"5", "4", "318"};
        QTest::newRow("first start writes the record")
            << none << "5.4.318" << int(NoAnswer) << true << "5.4.318" << none;
        QTest::newRow("same version") << v5_4_318 << "5.4.318" << int(NoAnswer) << true << "5.4.318" << none;
        // Yes lets the older program run, overwrites the record with 5.4.317 and adds a second
        // message that confirms the downgrade.
        QTest::newRow("older revision, Yes downgrades")
            << v5_4_318 << "5.4.317" << int(AnswerYes) << true << "5.4.317"
            << QStringList{OlderVersion, QStringLiteral("Version 5.4.317 Downgraded")};
        QTest::newRow("older revision, No keeps the record")
            << v5_4_318 << "5.4.317" << int(AnswerNo) << false << "5.4.318" << QStringList{OlderVersion};
        // Parts are compared from the left and the first difference decides: 6 against 5 makes
        // 6.0.1 newer, although 0 is below 4 and 1 is below 318.
        QTest::newRow("newer major with smaller parts is not older")
            << v5_4_318 << "6.0.1" << int(NoAnswer) << true << "6.0.1" << none;
        QTest::newRow("newer minor") << v5_4_318 << "5.5.400" << int(NoAnswer) << true << "5.5.400" << none;
        QTest::newRow("older major with larger parts") << QStringList{"6", "0", "1"} << "5.9.999" << int(AnswerNo)
                                                       << false << "6.0.1" << QStringList{OlderVersion};
        // The record x.4.(empty) counts as 0.4.0, so 0.3.9 is older because its minor 3 is below
        // 4. After No the stored texts stay as they were, not rewritten as numbers.
        QTest::newRow("unreadable parts count as 0")
            << QStringList{"x", "4", ""} << "0.3.9" << int(AnswerNo) << false << "x.4." << QStringList{OlderVersion};
    }

    void versionGuard()
    {
        QFETCH(QStringList, record);
        QFETCH(QString, running);
        QFETCH(int, answer);
        test::TestInstall install;
        test::ScriptedMessages messages;
        // Comes after the TestInstall, so that the record lands in that install's settings, and
        // before CheckVersion, which compares against it.
        writeVersionRecord(record);
        script(messages, answer);
        frmSplash splash;

        QTEST(splash.CheckVersion(ProgramVersion::parse(running)), "goesOn");
        QTEST(versionRecord(), "recordAfter");
        QTEST(messages.texts(), "said");
        // The label shows the running version in every row, also when the start is refused.
        QCOMPARE(splash.lblRevision->text(), running);
        // shown().at(0) needs a message to exist, and only the rows with an answer expect one. The
        // second message appears after a Yes only.
        if (answer != NoAnswer) {
            QCOMPARE(messages.shown().at(0).style, ui::MsgYesNo | ui::MsgQuestion);
            if (messages.shown().size() > 1)
                QCOMPARE(messages.shown().at(1).icon(), int(ui::MsgInformation));
        }
    }

    void instanceQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("No ends the start") << int(AnswerNo) << false;
        QTest::newRow("Yes runs a second instance") << int(AnswerYes) << true;
    }

    void instanceQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        test::TestInstall install;
        test::ScriptedMessages messages;
        InstanceLockRelease release;
        // QLockFile does not create folders, so the settings folder has to exist before the lock
        // can be taken.
        QDir().mkpath(sys::configFolder());
        // A separate QLockFile on the same path plays the other running instance. It must hold the
        // lock before RunGuards tries to take it, or no question would be asked.
        QLockFile otherInstance(InstanceLockPath());
        QVERIFY(otherInstance.tryLock(0));
        script(messages, answer);

        frmSplash splash;
        QCOMPARE(splash.RunGuards(), goesOn);
        QCOMPARE(messages.texts(), QStringList{SecondInstance});
        QCOMPARE(messages.shown().at(0).style, ui::MsgYesNo | ui::MsgQuestion);
        // Past the question, the first start records the version; a refusal writes nothing.
        QCOMPARE(versionRecord() == RunningVersion().text(), goesOn);
    }

    void instanceLockHeldForTheProcess()
    {
        test::TestInstall install;
        test::ScriptedMessages messages;
        InstanceLockRelease release;
        QVERIFY(TakeInstanceLock());
        // Taking the lock again while this process holds it succeeds. RunGuards relies on this
        // below: its own lock must not be mistaken for another instance, so no question appears.
        QVERIFY(TakeInstanceLock());
        QLockFile secondInstance(InstanceLockPath());
        QVERIFY(!secondInstance.tryLock(0));

        frmSplash splash;
        QVERIFY(splash.RunGuards());
        QVERIFY(messages.texts().isEmpty());
    }

    void helpFile()
    {
        test::TestInstall install;
        test::ScriptedMessages messages;
        InstanceLockRelease release;
        {
            frmSplash splash;
            QVERIFY(splash.RunGuards());
            QVERIFY(splash.HelpFile().isEmpty());
        }
        // QFile::open creates the file but not its folder. The file stays empty, as its presence
        // alone is enough for HelpFile to return the path.
        QDir(install.folder()).mkpath(QStringLiteral("Help"));
        QFile help(install.folder() + QStringLiteral("/Help/TavrinERP.chm"));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        // A fresh splash runs its guards again after the file exists. The lock kept from the first
        // run does not stop it.
        frmSplash splash;
        QVERIFY(splash.RunGuards());
        QCOMPARE(splash.HelpFile(), help.fileName());
    }

    void screenMetrics_data()
    {
        QTest::addColumn<double>("twipsPerPixel");
        QTest::addColumn<QStringList>("said");
        // A twip is 1/1440 inch, so 15 twips a pixel means 1440 / 15 = 96 DPI. At 125 % scaling it
        // is 120 DPI, and 1440 / 120 = 12.
        QTest::newRow("15 twips a pixel") << 15.0 << QStringList{};
        QTest::newRow("125 % scaling") << 12.0 << QStringList{DpiWrong};
    }

    void screenMetrics()
    {
        QFETCH(double, twipsPerPixel);
        test::ScriptedMessages messages;
        frmSplash splash;
        // The metric is passed in, so the result does not depend on the screen the test runs on.
        splash.CheckScreenMetrics(twipsPerPixel);
        QTEST(messages.texts(), "said");
        for (const test::ShownMessage &message : messages.shown())
            QCOMPARE(message.icon(), int(ui::MsgCritical));
        splash.show();
        // The window has the same size in both rows: the warning does not change the layout.
        QCOMPARE(splash.size(), QSize(751, 374));
    }

    void splashCloses_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("a key") << true;
        QTest::newRow("a click") << false;
    }

    void splashCloses()
    {
        QFETCH(bool, byKey);
        frmSplash splash;
        // The five seconds are checked through the interval instead of being waited for. Showing
        // the window starts the timer, and a key or click closes it earlier, with the result
        // Accepted.
        QCOMPARE(splash.tmrClose->interval(), 5000);
        splash.show();
        QVERIFY(splash.tmrClose->isActive());
        if (byKey)
            QTest::keyClick(&splash, Qt::Key_A);
        else
            QTest::mouseClick(&splash, Qt::LeftButton);
        QVERIFY(!splash.isVisible());
        QCOMPARE(splash.result(), int(QDialog::Accepted));
    }

    void installFiles_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("both") << QStringList{"Network.ini", "classic.swf"} << QStringList{};
        // Files are found whatever the case of their names. A missing one is reported in the
        // spelling of the rows below, with classic.swf ahead of Network.ini.
        QTest::newRow("names in any case") << QStringList{"NETWORK.INI", "Classic.Swf"} << QStringList{};
        QTest::newRow("no classic.swf") << QStringList{"Network.ini"} << QStringList{"classic.swf"};
        QTest::newRow("no Network.ini") << QStringList{"classic.swf"} << QStringList{"Network.ini"};
        QTest::newRow("neither") << QStringList{} << QStringList{"classic.swf", "Network.ini"};
        // The trailing slash tells installFiles to create a folder of that name, which must still
        // be reported as a missing file.
        QTest::newRow("a folder is no file")
            << QStringList{"classic.swf", "network.ini/"} << QStringList{"Network.ini"};
    }

    void installFiles()
    {
        QFETCH(QStringList, files);
        test::TestInstall install;
        QDir resources(install.resources());
        // The test install comes with both files. They are removed first, so that exactly the
        // files of the row are present.
        QVERIFY(resources.remove(QStringLiteral("Network.ini")));
        QVERIFY(resources.remove(QStringLiteral("classic.swf")));
        for (const QString &file : files) {
            if (file.endsWith(u'/'))
                QVERIFY(resources.mkpath(file));
            else
                install.writeResource(file, QStringLiteral("SERVER"));
        }
        QTEST(MissingInstallFiles(), "missing");
    }

    void timeZoneList()
    {
        const QList<TimeZoneEntry> &list = TimeZoneList();
        QCOMPARE(list.size(), 40);
        QCOMPARE(list.at(0).text, QStringLiteral("<Not Applicable>"));
        QCOMPARE(list.at(0).offsetMinutes, 0);
        // The 39 offsets in minutes, in list order. Together with the leading "<Not Applicable>"
        // entry they make the 40 entries checked above.
        const QList<int> offsets{-720, -660, -600, -570, -540, -480, -420, -360, -300, -270, -240, -210, -180,
                                 -120, -60,  0,    60,   120,  180,  210,  240,  270,  300,  330,  345,  360,
                                 390,  420,  480,  540,  570,  600,  630,  660,  690,  720,  765,  780,  840};
        for (int index = 1; index < list.size(); ++index) {
            // Entry 0 has no place in offsets, hence the shift by one: entry 24 is compared with
            // offsets.at(23), which is 330.
            const int minutes = offsets.at(index - 1);
            QCOMPARE(list.at(index).offsetMinutes, minutes);
            const QString sign = minutes == 0 ? QStringLiteral("\u00B1") : (minutes < 0 ? "-" : "+");
            // Sign and digits are built apart, so the minus does not get into the padded numbers:
            // -570 gives 570 / 60 = 9 and 570 % 60 = 30, hence "UTC-09:30 - ". Zero takes the
            // plus-minus sign.
            const QString prefix = QStringLiteral("UTC%1%2:%3 - ")
                                       .arg(sign)
                                       .arg(qAbs(minutes) / 60, 2, 10, QLatin1Char('0'))
                                       .arg(qAbs(minutes) % 60, 2, 10, QLatin1Char('0'));
            QVERIFY2(list.at(index).text.startsWith(prefix), qPrintable(list.at(index).text));
            QVERIFY(list.at(index).text.size() > prefix.size());
        }
        QCOMPARE(list.at(1).text, QStringLiteral("UTC-12:00 - Baker Island, Howland Island"));
        QCOMPARE(list.at(16).text.left(12), QStringLiteral("UTC\u00B100:00 - "));
        QCOMPARE(list.at(24).text, QStringLiteral("UTC+05:30 - India, Sri Lanka"));
        QCOMPARE(list.at(25).text, QStringLiteral("UTC+05:45 - Nepal"));
    }

    void aboutWindow()
    {
        test::ShellFixture fixture;
        // Set before the click, because the log row written by the button carries this name and
        // the query below looks for it.
        globalSettings().UserName = QStringLiteral("ADMIN");
        frmAbout about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About Tavrin Mini ERP"));
        QVERIFY(about.lblVersion->text().contains(RunningVersion().text()));

        QTest::mouseClick(about.cmdSysInfo, Qt::LeftButton);
        QCOMPARE(
            fixture.company()
                .scalar(QStringLiteral("SELECT COUNT(*) FROM tbluserlog WHERE Action = ? AND TypeofAction = ? "
                                       "AND LoginName = ?"),
                        {QStringLiteral("System information checked"), QStringLiteral("New"), QStringLiteral("ADMIN")})
                .toInt(),
            1);
        QCOMPARE(fixture.messages.shown().size(), 1);
        QCOMPARE(fixture.messages.shown().at(0).icon(), int(ui::MsgInformation));
        QVERIFY(fixture.messages.shown().at(0).text.contains(QSysInfo::machineHostName()));

        // Shown first, so that the hidden state after OK proves that the button closed the window.
        about.show();
        QTest::mouseClick(about.cmdOK, Qt::LeftButton);
        QVERIFY(!about.isVisible());
    }
};

TAVRIN_REGISTER_TEST(StartupTest)
#include "tst_startup.moc"
