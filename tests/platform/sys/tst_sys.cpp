/*
 * Checks the helpers that find the program's folders, keep per-user settings and read or write
 * small text files. Every test works inside a test installation that setUp creates, and the folder
 * functions lead there, so settings and files land in it. The settings tests save, read back and
 * delete by application, section and key, and the file tests compare the text read with what was
 * written. Environment variables belong to the whole process, so a test that changes one has to
 * put it back.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "platform/sys/Paths.h"
#include "platform/sys/TextFiles.h"
#include "platform/sys/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tavrin;
using namespace tavrin::sys;

namespace {

// Holds characters with a meaning in ini files, such as the equals sign, semicolon, brackets,
// quotes and backslash, together with letters beyond ASCII. A store or file that escapes or
// encodes wrongly will not give it back unchanged.
const QString Awkward = QStringLiteral("O'Brien 100% _x_ C:\\dir\\ ;-- \"quoted\" = [x] Ünïcødé ಕನ್ನಡ");

// Returns the bytes as they lie on disk, with no decoding and no change of line ends, which
// reading through ReadWriteTextFile would not reveal.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SysTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;

protected:
    // A new installation also means a new settings folder, so nothing saved by one test is seen by
    // the next.
    void setUp() override { install = std::make_unique<test::TestInstall>(); }
    void tearDown() override { install.reset(); }

private Q_SLOTS:
    void foldersFollowTheEnvironment()
    {
        const QString home = install->folder();
        QCOMPARE(programFolder(), home);
        QCOMPARE(resourcePath(QStringLiteral("Network.ini")), home + QStringLiteral("/Resources/Network.ini"));
        QCOMPARE(driveC(), home + QStringLiteral("/drive_c"));
        // The drive prefix is replaced and backslashes become slashes, while the case of the rest
        // is kept. The next check shows that a small c: is accepted too.
        QCOMPARE(driveCPath(QStringLiteral("C:\\rEPORT.TXT")), home + QStringLiteral("/drive_c/rEPORT.TXT"));
        QCOMPARE(driveCPath(QStringLiteral("c:\\OrvData\\Data")), home + QStringLiteral("/drive_c/OrvData/Data"));
        // The backslash between machine and instance is dropped rather than turned into a folder
        // level, and the result ends in a slash: PC1\Pexo2005 becomes PC1Pexo2005/.
        QCOMPARE(embeddedDataFolder(QStringLiteral("PC1\\Pexo2005")),
                 home + QStringLiteral("/drive_c/OrvData/Data/PC1Pexo2005/"));
        QCOMPARE(configFolder(), home + QStringLiteral("/config"));

        const QByteArray saved = qgetenv("TAVRIN_DRIVE_C");
        qunsetenv("TAVRIN_DRIVE_C");
        QCOMPARE(driveC(), home + QStringLiteral("/drive_c")); // the default: under the program folder
        // The changed value must show in the very next call, so driveC has to read the environment
        // each time instead of keeping its first answer.
        qputenv("TAVRIN_DRIVE_C", "/tmp/elsewhere");
        QCOMPARE(driveC(), QStringLiteral("/tmp/elsewhere"));
        // Later tests in this process depend on the old value.
        qputenv("TAVRIN_DRIVE_C", saved);
    }

    void perUserSettingsKeepTextExactly()
    {
        // Nothing is saved yet, so the caller's default comes back.
        QCOMPARE(GetSetting(QStringLiteral("TESTCO"), QStringLiteral("Settings"), QStringLiteral("CN"),
                            QStringLiteral("none")),
                 QStringLiteral("none"));
        QVERIFY(SaveSetting(QStringLiteral("TESTCO"), QStringLiteral("Settings"), QStringLiteral("CN"), Awkward));
        QVERIFY(SaveSetting(QStringLiteral("TESTCO"), QStringLiteral("Settings"), QStringLiteral("ADD"),
                            QStringLiteral("Main Road")));
        // The backslash is part of the section name, and the commas in the value must come back as
        // one text, not as a list.
        QVERIFY(SaveSetting(QStringLiteral("TESTCO"), QStringLiteral("Settings\\frmStudent"),
                            QStringLiteral("lstClass"), QStringLiteral("1,2,3")));
        // Same section and key under another application; the checks below show that the two never
        // mix.
        QVERIFY(SaveSetting(QStringLiteral("OTHERCO"), QStringLiteral("Settings"), QStringLiteral("CN"),
                            QStringLiteral("Other")));

        QCOMPARE(GetSetting(QStringLiteral("TESTCO"), QStringLiteral("Settings"), QStringLiteral("CN")), Awkward);
        QCOMPARE(
            GetSetting(QStringLiteral("TESTCO"), QStringLiteral("Settings\\frmStudent"), QStringLiteral("lstClass")),
            QStringLiteral("1,2,3"));
        QCOMPARE(GetSetting(QStringLiteral("OTHERCO"), QStringLiteral("Settings"), QStringLiteral("CN")),
                 QStringLiteral("Other"));

        // With a key given, that one entry goes and its neighbour ADD stays.
        QVERIFY(DeleteSetting(QStringLiteral("TESTCO"), QStringLiteral("Settings"), QStringLiteral("CN")));
        // With no default passed, a missing key reads as empty text.
        QCOMPARE(GetSetting(QStringLiteral("TESTCO"), QStringLiteral("Settings"), QStringLiteral("CN")), QString());
        QCOMPARE(GetSetting(QStringLiteral("TESTCO"), QStringLiteral("Settings"), QStringLiteral("ADD")),
                 QStringLiteral("Main Road"));
        // Without a key the whole section goes, though only for this application: OTHERCO keeps
        // its value.
        QVERIFY(DeleteSetting(QStringLiteral("TESTCO"), QStringLiteral("Settings")));
        QCOMPARE(GetSetting(QStringLiteral("TESTCO"), QStringLiteral("Settings"), QStringLiteral("ADD")), QString());
        QCOMPARE(GetSetting(QStringLiteral("OTHERCO"), QStringLiteral("Settings"), QStringLiteral("CN")),
                 QStringLiteral("Other"));

        // An application name is a file name inside the settings folder, never a path.
        QVERIFY(SaveSetting(QStringLiteral("../../escape"), QStringLiteral("Settings"), QStringLiteral("k"),
                            QStringLiteral("v")));
        QVERIFY(!QFile::exists(install->folder() + QStringLiteral("/escape.ini")));
        // The odd name must still lead to the same store on reading as it did on saving.
        QCOMPARE(GetSetting(QStringLiteral("../../escape"), QStringLiteral("Settings"), QStringLiteral("k")),
                 QStringLiteral("v"));
    }

    // Several keys go into one section together, over the ones there and beside the others;
    // none is no write at all; a store that cannot be written says so.
    void severalSettingsSavedTogether()
    {
        const QString app = QStringLiteral("TESTCO");
        const QString nested = QStringLiteral("Settings\\frmStock");
        QVERIFY(SaveSetting(app, nested, QStringLiteral("Kept"), QStringLiteral("old")));
        QVERIFY(SaveSetting(app, nested, QStringLiteral("Replaced"), QStringLiteral("old")));

        // One call covers three cases: a key that exists, a new key and an empty value. Kept is
        // not in the list and must survive.
        QVERIFY(SaveSettings(app, nested,
                             {{QStringLiteral("Replaced"), QStringLiteral("new")},
                              {QStringLiteral("Added"), Awkward},
                              {QStringLiteral("Empty"), QString()}}));

        QCOMPARE(GetSetting(app, nested, QStringLiteral("Kept")), QStringLiteral("old"));
        QCOMPARE(GetSetting(app, nested, QStringLiteral("Replaced")), QStringLiteral("new"));
        QCOMPARE(GetSetting(app, nested, QStringLiteral("Added")), Awkward);
        // An empty value is stored as a real entry: the answer is empty text and not the default
        // "none", which a missing key would give.
        QCOMPARE(GetSetting(app, nested, QStringLiteral("Empty"), QStringLiteral("none")), QString());
        // Keys of the nested section must not turn up in the section it is named under.
        QCOMPARE(GetSetting(app, QStringLiteral("Settings"), QStringLiteral("Added")), QString());

        // An empty list counts as success, yet must not even create the application's file.
        QVERIFY(SaveSettings(QStringLiteral("UNTOUCHED"), QStringLiteral("Settings"), {}));
        QVERIFY(!QFile::exists(configFolder() + QStringLiteral("/UNTOUCHED.ini")));

        // A folder with the name of the ini file keeps the store from being written, so the save
        // has to return false.
        QVERIFY(QDir().mkpath(configFolder() + QStringLiteral("/BLOCKED.ini")));
        QVERIFY(!SaveSettings(QStringLiteral("BLOCKED"), QStringLiteral("Settings"),
                              {{QStringLiteral("k"), QStringLiteral("v")}}));
    }

    void appendedBlocksAreSeparated()
    {
        const QString path = install->folder() + QStringLiteral("/ReceiptHistory.txt");
        // Each write returns empty text, and the first append also creates the file.
        for (const QString &block : {QStringLiteral("one"), QStringLiteral("two"), Awkward})
            QCOMPARE(ReadWriteTextFile(path, false, block, true), QString());
        const QString separator = QStringLiteral("*======================================*");
        QCOMPARE(separator.size(), 40);
        // Every append puts a line end, the separator and another line end before its block. So
        // the file starts with an empty line, and nothing follows the last block.
        const QString expected = QStringLiteral("\r\n") + separator + QStringLiteral("\r\none\r\n") + separator
            + QStringLiteral("\r\ntwo\r\n") + separator + QStringLiteral("\r\n") + Awkward;
        QCOMPARE(ReadWriteTextFile(path, true), expected);
        // On disk the text is plain UTF-8 with no byte order mark, and the line ends stay as CR LF
        // on any platform.
        QCOMPARE(bytesOf(path), expected.toUtf8());

        // Without append the three earlier blocks are replaced, and no separator is written.
        ReadWriteTextFile(path, false, QStringLiteral("whole"), false);
        QCOMPARE(ReadWriteTextFile(path, true), QStringLiteral("whole"));
    }

    void lineFilesAppendOnlyToExistingFiles()
    {
        const QString path = install->folder() + QStringLiteral("/MRuLIst.txt");
        // Unlike ReadWriteTextFile above, appending here never creates the file; a first write
        // without append has to do that.
        ReadWriteLineFile(path, false, QStringLiteral("entry<|>1"), true);
        QVERIFY(!QFile::exists(path));
        ReadWriteLineFile(path, false, QStringLiteral("first<|>1"), false);
        ReadWriteLineFile(path, false, QStringLiteral("second<|>2"), true);
        // The line end stands between the entries, and none is returned after the last one. The
        // <|> marks are ordinary text to this function.
        QCOMPARE(ReadWriteLineFile(path, true), QStringLiteral("first<|>1\r\nsecond<|>2"));
    }

    void unreadableFilesReadEmpty()
    {
        // A missing file and an empty one give the same answer, so callers cannot tell them apart
        // by the text.
        QCOMPARE(ReadWriteTextFile(install->folder() + QStringLiteral("/missing.txt"), true), QString());
        const QString empty = install->folder() + QStringLiteral("/empty.txt");
        ReadWriteTextFile(empty, false, QString(), false);
        QCOMPARE(ReadWriteTextFile(empty, true), QString());
        // A missing folder reports nothing and writes nothing.
        QCOMPARE(ReadWriteTextFile(install->folder() + QStringLiteral("/no/such/file.txt"), false, QStringLiteral("x"),
                                   true),
                 QString());
    }

    void serverNameIsTheFirstLine()
    {
        // The name ends at the first line end, and the CR must go with it: one left on the name
        // would make it a different server. The backslash stays as written.
        install->writeResource(QStringLiteral("ServerName.ini"), QStringLiteral("PC1\\Pexo2005\r\nPC2\\Pexo2005"));
        QCOMPARE(ReadServerName(), QStringLiteral("PC1\\Pexo2005"));
        // The two cases from here on are a file with no line end at all and one with a bare LF.
        install->writeResource(QStringLiteral("ServerName.ini"), QStringLiteral("PC1\\Pexo2005"));
        QCOMPARE(ReadServerName(), QStringLiteral("PC1\\Pexo2005"));
        install->writeResource(QStringLiteral("ServerName.ini"), QStringLiteral("PC1\\Pexo2005\n"));
        QCOMPARE(ReadServerName(), QStringLiteral("PC1\\Pexo2005"));
        // Without the file the name is empty, and no error is raised.
        QFile::remove(install->resources() + QStringLiteral("/ServerName.ini"));
        QCOMPARE(ReadServerName(), QString());
    }
};

TAVRIN_REGISTER_TEST(SysTest)
#include "tst_sys.moc"
