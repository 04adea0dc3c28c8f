/*
 * Runs CreateArchive, ListEntries, ArchiveComment and ExtractAll on real files in a temporary
 * folder that setUp makes and tearDown removes. Archives with odd names, claimed modes or a
 * changed byte come from buildZip and damageMember, so they reach the reader exactly as stored.
 * Errors are caught as values through failure and compared by kind name. Tests that must leave the
 * disk as it was take a snapshot with everything before the call and compare it with one taken
 * after.
 */
#include "TestCase.h"
#include "TestMain.h"
#include "ZipBuilder.h"

#include "platform/archive/ZipFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

using namespace tavrin;
using namespace tavrin::archive;
using tavrin::test::ZipMember;

// Makes the list known to the meta-type system, which carries it from addColumn to QFETCH. The
// macro specialises a global template, so it has to stand outside every namespace.
Q_DECLARE_METATYPE(QList<tavrin::test::ZipMember>)

namespace {

// Turns a thrown ArchiveError into a value, and a normal return into nullopt, so that a test can
// first verify that the call failed and then look at kind and text. Exceptions of other types pass
// through.
std::optional<ArchiveError> failure(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ArchiveError &error) {
        // Copied out, because the caught object does not outlive its handler.
        return error;
    }
    return std::nullopt;
}

// Gives QCOMPARE a text to print when two kinds differ. A kind added to the enum needs a case
// here: without one it gives the empty name, and two such kinds would compare equal.
QString kindName(ArchiveError::Kind kind)
{
    switch (kind) {
    case ArchiveError::Kind::NotAnArchive: return QStringLiteral("NotAnArchive");
    case ArchiveError::Kind::Damaged: return QStringLiteral("Damaged");
    case ArchiveError::Kind::UnsafeEntry: return QStringLiteral("UnsafeEntry");
    case ArchiveError::Kind::FileFailed: return QStringLiteral("FileFailed");
    }
    return {};
}

// Opening for writing alone empties an existing file, so this replaces as well as creates; the
// folder must already be there. An empty array gives an empty file and true, since 0 bytes written
// equals size 0.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Empty bytes stand for an empty file, a missing one and a folder alike. The snapshot relies on
// that for folders; a test that needs to know the file exists must check that separately.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file and folder under the folder, with the files' contents: what must not change.
QStringList everything(const QString &folder)
{
    QStringList found;
    // Hidden and System bring in dot files and, on Unix, links that point nowhere, so that a stray
    // one cannot escape the snapshot.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A file a.txt holding "hi" becomes "a.txt=6869"; a folder ends at the equals sign.
        found << QDir(folder).relativeFilePath(path) + u'=' + QString::fromLatin1(readFile(path).toHex());
    }
    // The iterator promises no order, and two snapshots are compared element by element.
    found.sort();
    return found;
}

} // namespace

// Archives come from other computers: an entry is only ever written as a new plain file of an
// empty folder, and an archive with any entry that could land elsewhere is refused whole.
class ZipFileTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    QString path(const QString &name) const { return dir->filePath(name); }

    // Makes the folder and any missing parents. It does not clear one that is already there: the
    // result is empty because the name is new in this test's folder.
    QString emptyFolder(const QString &name) const
    {
        QDir(dir->path()).mkpath(name);
        return path(name);
    }

protected:
    void setUp() override { dir = std::make_unique<QTemporaryDir>(); }
    // Destroying the QTemporaryDir deletes the folder with everything the test put in it.
    void tearDown() override { dir.reset(); }

private Q_SLOTS:
    // The files keep their bytes, their names (without their folders) and their order; the
    // comment comes back; a file already under the archive's name is replaced.
    void roundTrip()
    {
        // 307,200 bytes that run through all 256 values, since 7 shares no factor with 256: i = 37
        // gives 259 % 256 = 3. Zero bytes, line ends and high bytes must all survive.
        QByteArray binary;
        for (int i = 0; i < 300 * 1024; ++i)
            binary.append(char((i * 7) % 256));
        const QList<std::pair<QString, QByteArray>> contents{
            {QStringLiteral("FileList.txt"), QByteArrayLiteral("Report_7_Report.xml\r\n")},
            {QStringLiteral("Report_7_Report.xml"), binary},
            {QStringLiteral("empty.dat"), QByteArray()},
            {QStringLiteral("Übersicht.txt"), QByteArrayLiteral("umlaut")},
        };
        QDir(dir->path()).mkpath(QStringLiteral("from/inner"));
        QStringList files;
        for (const auto &[name, bytes] : contents) {
            // one from a folder deeper down: only its name goes in
            const QString file = path((name == u"empty.dat" ? QStringLiteral("from/inner/") : QStringLiteral("from/"))
                                      + name);
            QVERIFY(writeFile(file, bytes));
            files << file;
        }
        const QString archive = path(QStringLiteral("out.zip"));
        QVERIFY(writeFile(archive, "an older file of that name"));
        // The last letter lies outside ASCII, so the comment only comes back equal when writing
        // and reading agree on its encoding.
        const QString comment = QStringLiteral("Orv Export File - Company : Comp1; SystemName : PC-Ä");

        CreateArchive(archive, files, comment);

        const QStringList names{QStringLiteral("FileList.txt"), QStringLiteral("Report_7_Report.xml"),
                                QStringLiteral("empty.dat"), QStringLiteral("Übersicht.txt")};
        QCOMPARE(ListEntries(archive), names);
        QCOMPARE(ArchiveComment(archive), comment);
        const QString target = emptyFolder(QStringLiteral("to"));
        QCOMPARE(ExtractAll(archive, target), names);
        // The loop below would notice neither an extra file nor a missing empty.dat, because
        // readFile gives empty bytes for both; the count does.
        QCOMPARE(QDir(target).entryList(QDir::Files, QDir::Name).size(), names.size());
        for (const auto &[name, bytes] : contents)
            QCOMPARE(readFile(QDir(target).filePath(name)), bytes);
    }

    // libzip itself writes no archive without entries; ours has the end record and comment,
    // which another reader takes for an empty archive.
    void emptyArchive()
    {
        const QString archive = path(QStringLiteral("empty.zip"));
        CreateArchive(archive, {}, QStringLiteral("nothing here"));
        int code = 0;
        // ZIP_CHECKCONS makes libzip apply its stricter consistency checks while opening.
        zip_t *read = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        QVERIFY2(read, qPrintable(QString::number(code)));
        QCOMPARE(zip_get_num_entries(read, 0), zip_int64_t(0));
        zip_discard(read);

        QCOMPARE(ListEntries(archive), QStringList());
        QCOMPARE(ArchiveComment(archive), QStringLiteral("nothing here"));
        const QString target = emptyFolder(QStringLiteral("to"));
        QCOMPARE(ExtractAll(archive, target), QStringList());
        QVERIFY(QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    // A safe entry comes first in each, so that an extraction checking as it goes would have
    // written it before meeting the bad one.
    void refusesUnsafeEntries_data()
    {
        QTest::addColumn<QList<ZipMember>>("members");
        QTest::addColumn<QString>("refused");
        const ZipMember first{"FileList.txt", "list", {}};
        // Puts the entry behind the good one and expects the refusal to quote that entry's own
        // name.
        const auto row = [&](const char *name, const QByteArray &entry, std::optional<quint32> mode = {}) {
            QTest::newRow(name) << QList<ZipMember>{first, ZipMember{entry, "payload", mode}}
                                << QString::fromUtf8(entry);
        };
        row("empty name", "");
        // The placeholder is filled in by the test, once the parent folder exists.
        row("absolute", "<parent>/abs.txt");
        row("absolute with a backslash", "\\abs.txt");
        // On Windows this means a file in the current folder of drive C, although no separator
        // follows the colon.
        row("drive", "C:abs.txt");
        row("parent folder", "..");
        row("current folder", ".");
        row("climbing out", "../escaped.txt");
        // Down into sub, up to the target, up again to its parent: it would land beside the
        // target.
        row("climbing out from below", "sub/../../escaped.txt");
        row("folder part", "sub/inner.txt");
        row("folder part with a backslash", "sub\\inner.txt");
        row("folder entry", "sub/");
        row("folder by its mode", "sub", S_IFDIR | 0755);
        // The name looks harmless; only the mode tells. buildZip puts it in the upper 16 bits of
        // the external attributes, here 0xA1FF0000, and "payload" would be the link's target.
        row("link", "escaped.txt", S_IFLNK | 0777);
        row("device", "dev", S_IFCHR | 0644);
        // On NTFS this would write into a stream of the first entry's file and show no new file.
        row("alternate stream", "FileList.txt:hidden");
        row("control character", "a\tb.txt");
        // Where file names ignore case, the second entry would overwrite the first.
        QTest::newRow("same name in other case")
            << QList<ZipMember>{first, ZipMember{"FILELIST.TXT", "payload", {}}} << QStringLiteral("FILELIST.TXT");
    }

    void refusesUnsafeEntries()
    {
        QFETCH(QList<ZipMember>, members);
        QFETCH(QString, refused);
        // the archive, its target and the place an escape would land share one parent
        const QString parent = emptyFolder(QStringLiteral("parent"));
        for (ZipMember &member : members)
            member.name.replace("<parent>", QFile::encodeName(parent));
        // The same replacement as in the member names, so that the message is expected to quote
        // the full entry name.
        refused.replace(QStringLiteral("<parent>"), parent);
        const QString archive = path(QStringLiteral("parent/bad.zip"));
        QVERIFY(test::buildZip(archive, members));
        const QString target = parent + QStringLiteral("/target");
        QVERIFY(QDir().mkpath(target));
        // Taken above the target and after the archive is in place, so that a file landing beside
        // the target shows up too.
        const QStringList before = everything(dir->path());

        const auto error = failure([&] { ExtractAll(archive, target); });

        QVERIFY(error);
        QCOMPARE(kindName(error->kind()), kindName(ArchiveError::Kind::UnsafeEntry));
        // The quotes matter for the short names: "." must not be satisfied by a full stop in the
        // message, and the empty name has to appear as a pair of quotes.
        QVERIFY2(error->text().contains(u'"' + refused + u'"'), qPrintable(error->text()));
        QCOMPARE(everything(dir->path()), before);
    }

    void refusesAFolderThatIsNotEmpty()
    {
        const QString archive = path(QStringLiteral("good.zip"));
        QVERIFY(test::buildZip(archive, {{"FileList.txt", "new", {}}}));
        const QString target = emptyFolder(QStringLiteral("target"));
        // A dot file is hidden on Unix, so the emptiness check has to count hidden entries.
        QVERIFY(writeFile(target + QStringLiteral("/.kept"), "old"));
        const QStringList before = everything(dir->path());

        const auto full = failure([&] { ExtractAll(archive, target); });
        QVERIFY(full);
        QCOMPARE(kindName(full->kind()), kindName(ArchiveError::Kind::FileFailed));
        QVERIFY2(full->text().contains(QDir::toNativeSeparators(target)), qPrintable(full->text()));

        // A missing target is refused, not created; the snapshot comparison below would show a new
        // folder.
        const auto missing = failure([&] { ExtractAll(archive, path(QStringLiteral("missing"))); });
        QVERIFY(missing);
        QCOMPARE(kindName(missing->kind()), kindName(ArchiveError::Kind::FileFailed));
        QCOMPARE(everything(dir->path()), before);
    }

    void refusesWhatIsNoArchive_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArrayLiteral("FileList.txt\r\nReport_1_Report.xml\r\n");
        // It lacks even the end record that an archive without entries has.
        QTest::newRow("empty file") << QByteArray();
    }

    void refusesWhatIsNoArchive()
    {
        QFETCH(QByteArray, bytes);
        const QString file = path(QStringLiteral("reports.zip"));
        QVERIFY(writeFile(file, bytes));
        const QString target = emptyFolder(QStringLiteral("target"));
        // All three readers must fail with the same kind and text.
        for (const auto &call : std::initializer_list<std::function<void()>>{
                 [&] { ExtractAll(file, target); }, [&] { ListEntries(file); }, [&] { ArchiveComment(file); }}) {
            const auto error = failure(call);
            QVERIFY(error);
            QCOMPARE(kindName(error->kind()), kindName(ArchiveError::Kind::NotAnArchive));
            QCOMPARE(error->text(), QStringLiteral("Not a zip archive"));
        }
        QVERIFY(QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    // A bad byte in the second entry: the first, already written, goes again, and the folder
    // is left as empty as it was.
    void damagedEntryLeavesNothing()
    {
        const QString archive = path(QStringLiteral("damaged.zip"));
        const QByteArray second(4096, 'x');
        QVERIFY(test::buildZip(archive, {{"FileList.txt", "list", {}}, {"Report_1_Report.xml", second, {}}}));
        // The member is stored uncompressed, so its bytes are found in the file. Byte 2048 of them
        // turns from 'x' (0x78) into '-' (0x2D); the size stays right and only the checksum gives
        // it away.
        QVERIFY(test::damageMember(archive, second));
        const QString target = emptyFolder(QStringLiteral("target"));

        const auto error = failure([&] { ExtractAll(archive, target); });

        QVERIFY(error);
        QCOMPARE(kindName(error->kind()), kindName(ArchiveError::Kind::Damaged));
        QCOMPARE(error->text(), QStringLiteral("CRC error"));
        QVERIFY(QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    // Making an archive: a folder of the archive's name is left as it is, and two files that
    // would share an entry name (in any case) are refused, writing nothing.
    void createRefusals()
    {
        const QString file = path(QStringLiteral("a/Report.xml"));
        QDir(dir->path()).mkpath(QStringLiteral("a"));
        QDir(dir->path()).mkpath(QStringLiteral("b"));
        QVERIFY(writeFile(file, "one"));
        QVERIFY(writeFile(path(QStringLiteral("b/REPORT.xml")), "two"));
        const QString folder = emptyFolder(QStringLiteral("export.zip"));
        QVERIFY(writeFile(folder + QStringLiteral("/kept.txt"), "kept"));
        const QStringList before = everything(dir->path());

        const auto ontoFolder = failure([&] { CreateArchive(folder, {file}, {}); });
        QVERIFY(ontoFolder);
        QCOMPARE(kindName(ontoFolder->kind()), kindName(ArchiveError::Kind::FileFailed));

        // The files lie in different folders, but entries carry only the file name, so Report.xml
        // and REPORT.xml clash.
        const auto repeated = failure([&] {
            CreateArchive(path(QStringLiteral("two.zip")), {file, path(QStringLiteral("b/REPORT.xml"))}, {});
        });
        QVERIFY(repeated);
        QCOMPARE(kindName(repeated->kind()), kindName(ArchiveError::Kind::UnsafeEntry));

        const auto missing = failure(
            [&] { CreateArchive(path(QStringLiteral("three.zip")), {path(QStringLiteral("none.txt"))}, {}); });
        QVERIFY(missing);
        QCOMPARE(kindName(missing->kind()), kindName(ArchiveError::Kind::FileFailed));
        // One comparison for all three refusals: neither two.zip nor three.zip was left behind,
        // and kept.txt is unchanged.
        QCOMPARE(everything(dir->path()), before);
    }
};

TAVRIN_REGISTER_TEST(ZipFileTest)
#include "tst_zipfile.moc"
