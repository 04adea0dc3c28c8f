/*
 * Runs ZipArchive against real files in a temporary directory, for packing, for unpacking and for
 * a table of failures. Each test prepares its input on disk, calls the function with
 * ZipAction::Create or ZipAction::Extract, then checks the returned string, the files left behind
 * and the messages that ScriptedMessages recorded. The messages matter because an empty string is
 * returned both by a successful Create and by a failure. The tests rely on setUp having run:
 * path() dereferences the directory made there, and the expected archive comment holds the
 * settings assigned there.
 */
#include "ScriptedServices.h"
#include "TestCase.h"
#include "TestMain.h"
#include "ZipBuilder.h"

#include "platform/archive/ZipFile.h"
#include "shell/AppContext.h"
#include "shell/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// True only when the whole of bytes was accepted. WriteOnly truncates a file that already exists,
// and the parent folder must exist because QFile does not create it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Kept in name order, because the tests compare it as a whole list with the archive's entries and
// with a directory listing sorted by name. A name added out of order would fail those comparisons.
const QStringList ExportedFiles{QStringLiteral("FileList.txt"), QStringLiteral("Report_1_Report.xml")};

} // namespace

// The routine every export and import packs and unpacks through: it tells the user what went
// wrong itself, in the words the program always used, and hands its caller an empty result.
class ZipArchiveTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<test::ScriptedMessages> messages;

    QString path(const QString &name) const { return dir->filePath(name); }

    // A work folder as an export leaves it: its files, and a folder inside that stays out.
    QString exportFolder()
    {
        const QString folder = path(QStringLiteral("export"));
        // One mkpath makes both the export folder and its subfolder, and has to come before the
        // writes below.
        QDir().mkpath(folder + QStringLiteral("/sub"));
        // Each file contains its own name, which lets the extraction test check content as well as
        // presence.
        for (const QString &name : ExportedFiles)
            writeFile(folder + u'/' + name, name.toUtf8());
        // If packing went into subfolders, this file would appear as an extra entry and the
        // comparison with ExportedFiles would fail.
        writeFile(folder + QStringLiteral("/sub/inner.txt"), "not packed");
        return folder;
    }

protected:
    void setUp() override
    {
        dir = std::make_unique<QTemporaryDir>();
        messages = std::make_unique<test::ScriptedMessages>();
        // Both values come back in the archive comment that createsFromAPattern expects: Comp1
        // after "Company", OFFICE-PC after "SystemName".
        globalSettings().CompanyCode = QStringLiteral("Comp1");
        globalSettings().ComputerName = QStringLiteral("OFFICE-PC");
    }

    void tearDown() override
    {
        messages.reset();
        dir.reset();
    }

private Q_SLOTS:
    void createsFromAPattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("archiveInside");
        // The pattern is appended directly to the folder path, so each one brings its own
        // separator, and the null string leaves the bare folder path.
        QTest::newRow("backslash, star dot star") << QStringLiteral("\\*.*") << false;
        QTest::newRow("slash, star dot star") << QStringLiteral("/*.*") << false;
        QTest::newRow("slash, star") << QStringLiteral("/*") << false;
        QTest::newRow("the folder alone") << QString() << false;
        // The archive's own name matches the pattern here, so the row fails if the archive is
        // packed into itself.
        QTest::newRow("archive made inside the folder, over an older one") << QStringLiteral("\\*.*") << true;
    }

    void createsFromAPattern()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, archiveInside);
        const QString folder = exportFolder();
        const QString archive = archiveInside ? folder + QStringLiteral("/reports.zip")
                                              : path(QStringLiteral("reports.zip"));
        // The older file is plain text and not a zip, so the call has to replace it and cannot add
        // to it.
        if (archiveInside)
            QVERIFY(writeFile(archive, "an older archive"));

        QCOMPARE(ZipArchive(folder + pattern, archive, ZipAction::Create), QString());

        QCOMPARE(archive::ListEntries(archive), ExportedFiles);
        QCOMPARE(archive::ArchiveComment(archive),
                 QStringLiteral("Orv Export File - Company : Comp1; SystemName : OFFICE-PC"));
        QVERIFY(messages->shown().isEmpty());
    }

    void extractsIntoAFolderItMakes()
    {
        const QString folder = exportFolder();
        const QString archive = path(QStringLiteral("reports.zip"));
        // Built with the archive library directly, so a fault in packing through ZipArchive cannot
        // disturb this test.
        archive::CreateArchive(
            archive, {folder + QStringLiteral("/FileList.txt"), folder + QStringLiteral("/Report_1_Report.xml")}, {});
        // Neither "import" nor "import/1" exists yet, so both levels have to be made by the
        // extraction.
        const QString target = path(QStringLiteral("import/1"));

        QCOMPARE(ZipArchive(archive, target, ZipAction::Extract), QStringLiteral("Report_1_Report.xml"));

        QCOMPARE(QDir(target).entryList(QDir::Files, QDir::Name), ExportedFiles);
        QFile list(target + QStringLiteral("/FileList.txt"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        QCOMPARE(list.readAll(), QByteArrayLiteral("FileList.txt"));

        // An archive without entries is no failure: the result is empty as it is after an error,
        // but no message is shown.
        const QString empty = path(QStringLiteral("empty.zip"));
        archive::CreateArchive(empty, {}, {});
        QCOMPARE(ZipArchive(empty, path(QStringLiteral("import/2")), ZipAction::Extract), QString());
        QVERIFY(QDir(path(QStringLiteral("import/2"))).isEmpty());
        QVERIFY(messages->shown().isEmpty());
    }

    void failuresAreTold_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        // The first column is a key that the test body uses to prepare the matching situation.
        // Texts may contain placeholders in angle brackets, since the temporary paths are known
        // only at run time.
        QTest::newRow("not an archive") << QStringLiteral("text")
                                        << QStringLiteral("Please Zip the backup file using winzip. Not a zip archive")
                                        << int(ui::MsgCritical);
        QTest::newRow("damaged") << QStringLiteral("damaged") << QStringLiteral("Backupfile is corrupted.\r\nCRC error")
                                 << int(ui::MsgCritical);
        QTest::newRow("entry climbing out")
            << QStringLiteral("unsafe")
            << QStringLiteral("The archive holds an entry that cannot be extracted safely: \"../escaped.txt\" (a name "
                              "inside a folder).")
            << int(ui::MsgExclamation);
        QTest::newRow("folder not empty")
            << QStringLiteral("full")
            << QStringLiteral("The archive is extracted only into an empty folder, and <target> is not empty.")
            << int(ui::MsgExclamation);
        QTest::newRow("no archive") << QStringLiteral("missing")
                                    << QStringLiteral("The archive <archive> cannot be found.")
                                    << int(ui::MsgExclamation);
        QTest::newRow("packing a missing folder")
            << QStringLiteral("create") << QStringLiteral("The folder <missing> cannot be found.")
            << int(ui::MsgExclamation);
    }

    void failuresAreTold()
    {
        QFETCH(QString, failure);
        QFETCH(QString, text);
        QFETCH(int, icon);
        const QString archive = path(QStringLiteral("reports.zip"));
        const QString target = path(QStringLiteral("import"));
        const QString missing = path(QStringLiteral("gone"));
        const QByteArray report(2048, 'r');
        // The keys "missing" and "create" match no branch, because there the absence of the
        // archive or the folder is itself the failure.
        if (failure == u"text") {
            QVERIFY(writeFile(archive, "FileList.txt"));
        } else if (failure == u"damaged") {
            QVERIFY(test::buildZip(archive, {{"FileList.txt", "list", {}}, {"Report_1_Report.xml", report, {}}}));
            QVERIFY(test::damageMember(archive, report));
        } else if (failure == u"unsafe") {
            // The harmless entry comes first, so an extraction that wrote entries before checking
            // all names would leave FileList.txt in the target and fail the listing check below.
            QVERIFY(test::buildZip(archive, {{"FileList.txt", "list", {}}, {"../escaped.txt", "out", {}}}));
        } else if (failure == u"full") {
            QVERIFY(test::buildZip(archive, {{"FileList.txt", "list", {}}}));
            QVERIFY(QDir().mkpath(target));
            QVERIFY(writeFile(target + QStringLiteral("/left.txt"), "from before"));
        }
        // Paths are expected in the platform's own notation, with backslashes on Windows. Texts
        // without a placeholder pass through unchanged.
        text.replace(QStringLiteral("<target>"), QDir::toNativeSeparators(target))
            .replace(QStringLiteral("<archive>"), QDir::toNativeSeparators(archive))
            .replace(QStringLiteral("<missing>"), QDir::toNativeSeparators(missing));

        const QString result = failure == u"create"
            ? ZipArchive(missing + QStringLiteral("\\*.*"), archive, ZipAction::Create)
            : ZipArchive(archive, target, ZipAction::Extract);

        QCOMPARE(result, QString());
        QCOMPARE(messages->shown().size(), 1);
        QCOMPARE(messages->shown().first().text, text);
        QCOMPARE(messages->shown().first().icon(), icon);
        // Nothing of the archive was written: the target holds at most what it held before.
        const QStringList left = QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // A target that was never made lists as empty, just like one made and left empty, so both
        // are accepted. Hidden files are included so that such leftovers count too.
        QCOMPARE(left, failure == u"full" ? QStringList{QStringLiteral("left.txt")} : QStringList());
        // Seen from the target "import", "../escaped.txt" lands directly in the temporary
        // directory.
        QVERIFY(!QFile::exists(path(QStringLiteral("escaped.txt"))));
        if (failure == u"create")
            QVERIFY(!QFile::exists(archive));
    }
};

TAVRIN_REGISTER_TEST(ZipArchiveTest)
#include "tst_ziparchive.moc"
