#include "ZipFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <zip.h>

#include <sys/stat.h>

#include <memory>

namespace tavrin::archive {

ArchiveError::ArchiveError(Kind kind, const QString &text) : std::runtime_error(text.toStdString()), m_kind(kind) {}

QString ArchiveError::text() const
{
    return QString::fromStdString(what());
}

namespace {

struct Discard
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, Discard>;

struct CloseEntry
{
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};
using Entry = std::unique_ptr<zip_file_t, CloseEntry>;

QString libzipText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString libzipText(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

// What libzip's failure to open or read says about the archive.
ArchiveError::Kind kindOf(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP: return ArchiveError::Kind::NotAnArchive;
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_SEEK:
    case ZIP_ER_READ:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_EOF:
    case ZIP_ER_INCONS:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_COMPRESSED_DATA: return ArchiveError::Kind::Damaged;
    default: return ArchiveError::Kind::FileFailed;
    }
}

[[noreturn]] void failWith(zip_error_t *error)
{
    throw ArchiveError(kindOf(zip_error_code_zip(error)), libzipText(error));
}

Archive openToRead(const QString &archivePath)
{
    const QFileInfo file(archivePath);
    if (!file.isFile())
        throw ArchiveError(
            ArchiveError::Kind::FileFailed,
            QStringLiteral("The archive %1 cannot be found.").arg(QDir::toNativeSeparators(archivePath)));
    // libzip takes an empty file for an archive without entries; no program writes one.
    if (file.size() == 0)
        throw ArchiveError(ArchiveError::Kind::NotAnArchive, libzipText(ZIP_ER_NOZIP));
    int code = ZIP_ER_OK;
    zip_t *opened = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!opened)
        throw ArchiveError(kindOf(code), libzipText(code));
    return Archive(opened);
}

[[noreturn]] void refuseEntry(const QString &name, const QString &why)
{
    throw ArchiveError(
        ArchiveError::Kind::UnsafeEntry,
        QStringLiteral("The archive holds an entry that cannot be extracted safely: \"%1\" (%2).").arg(name, why));
}

// Why an entry's name cannot be a plain file of the target folder; empty when it can.
// Our archives hold plain files only, so any folder part is refused, not only one that
// climbs out: "a/../../x" and "a/b" alike.
QString unsafeName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("no name");
    if (name.startsWith(u'/') || name.startsWith(u'\\') || (name.size() > 1 && name.at(1) == u':'))
        return QStringLiteral("an absolute name");
    if (name.contains(u'/') || name.contains(u'\\'))
        return QStringLiteral("a name inside a folder");
    if (name == u"." || name == u"..")
        return QStringLiteral("a folder name");
    for (const QChar c : name) {
        // ":" names a drive or a stream of another file on Windows.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == u':')
            return QStringLiteral("a character a file name cannot hold");
    }
    return {};
}

// The entries' names in the archive's order, every one checked before anything is written.
QStringList checkedEntries(zip_t *archive)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        failWith(zip_get_error(archive));
    QStringList names;
    QHash<QString, QString> folded; // a name as a case-blind file system sees it
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            failWith(zip_get_error(archive));
        const QString name = QString::fromUtf8(raw);
        if (const QString why = unsafeName(name); !why.isEmpty())
            refuseEntry(name, why);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &attributes) < 0)
            failWith(zip_get_error(archive));
        // The upper half holds a Unix mode wherever a Unix tool wrote the entry; the lowest
        // byte the DOS attributes, of which 0x10 marks a folder.
        const zip_uint32_t type = (attributes >> 16) & S_IFMT;
        if (type == S_IFLNK)
            refuseEntry(name, QStringLiteral("a link"));
        if (type == S_IFDIR || (attributes & 0x10))
            refuseEntry(name, QStringLiteral("a folder"));
        if (type != 0 && type != S_IFREG)
            refuseEntry(name, QStringLiteral("not a plain file"));
        const QString key = name.toCaseFolded();
        if (const auto other = folded.constFind(key); other != folded.constEnd())
            refuseEntry(name, QStringLiteral("the same name as \"%1\"").arg(*other));
        folded.insert(key, name);
        names.append(name);
    }
    return names;
}

// The files an extraction has written, removed again unless it finished: a failure part-way
// leaves the folder as empty as it was.
class WrittenFiles
{
public:
    ~WrittenFiles()
    {
        if (m_kept)
            return;
        for (const QString &path : m_paths)
            QFile::remove(path);
    }
    void add(const QString &path) { m_paths.append(path); }
    void keep() { m_kept = true; }

private:
    QStringList m_paths;
    bool m_kept = false;
};

void extractEntry(zip_t *archive, zip_uint64_t index, const QString &path, WrittenFiles &written)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw ArchiveError(
            ArchiveError::Kind::FileFailed,
            QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(path), out.errorString()));
    written.add(path);
    Entry entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        failWith(zip_get_error(archive));
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t read = zip_fread(entry.get(), buffer, sizeof buffer);
        if (read < 0)
            failWith(zip_file_get_error(entry.get()));
        if (read == 0)
            break;
        if (out.write(buffer, read) != read)
            throw ArchiveError(ArchiveError::Kind::FileFailed,
                               QStringLiteral("The file %1 cannot be written: %2")
                                   .arg(QDir::toNativeSeparators(path), out.errorString()));
    }
    if (const int code = zip_fclose(entry.release()); code != ZIP_ER_OK)
        throw ArchiveError(kindOf(code), libzipText(code));
    if (!out.flush())
        throw ArchiveError(
            ArchiveError::Kind::FileFailed,
            QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(path), out.errorString()));
}

[[noreturn]] void failedToWrite(zip_t *archive)
{
    throw ArchiveError(ArchiveError::Kind::FileFailed, libzipText(zip_get_error(archive)));
}

// An archive of no entries, which libzip does not write (it removes the file instead): the
// end record alone, with the comment.
void writeEmptyArchive(const QString &archivePath, const QByteArray &comment)
{
    QByteArray record("PK\x05\x06", 4);
    record.append(16, '\0'); // disk numbers, entry counts, directory size and offset
    record.append(char(comment.size() & 0xff));
    record.append(char((comment.size() >> 8) & 0xff));
    record.append(comment);
    QSaveFile out(archivePath);
    if (!out.open(QIODevice::WriteOnly) || out.write(record) != record.size() || !out.commit())
        throw ArchiveError(ArchiveError::Kind::FileFailed,
                           QStringLiteral("The archive %1 cannot be written: %2")
                               .arg(QDir::toNativeSeparators(archivePath), out.errorString()));
}

} // namespace

void CreateArchive(const QString &archivePath, const QStringList &files, const QString &comment)
{
    if (QFileInfo(archivePath).isDir())
        throw ArchiveError(ArchiveError::Kind::FileFailed,
                           QStringLiteral("The archive cannot be written: %1 is a folder.")
                               .arg(QDir::toNativeSeparators(archivePath)));
    const QByteArray commentBytes = comment.toUtf8();
    if (commentBytes.size() > 0xffff)
        throw ArchiveError(ArchiveError::Kind::FileFailed, QStringLiteral("The archive comment is too long."));
    // The names are held to what an extraction takes, so that an archive made here can be read back.
    QHash<QString, QString> folded;
    for (const QString &file : files) {
        const QFileInfo info(file);
        if (!info.isFile())
            throw ArchiveError(ArchiveError::Kind::FileFailed,
                               QStringLiteral("The file %1 cannot be found.").arg(QDir::toNativeSeparators(file)));
        const QString name = info.fileName();
        if (const QString why = unsafeName(name); !why.isEmpty())
            refuseEntry(name, why);
        if (const auto other = folded.constFind(name.toCaseFolded()); other != folded.constEnd())
            refuseEntry(name, QStringLiteral("the same name as \"%1\"").arg(*other));
        folded.insert(name.toCaseFolded(), name);
    }
    if (files.isEmpty()) {
        writeEmptyArchive(archivePath, commentBytes);
        return;
    }

    int code = ZIP_ER_OK;
    // libzip writes a temporary file beside the archive and puts it in place when closed.
    Archive archive(zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive)
        throw ArchiveError(ArchiveError::Kind::FileFailed, libzipText(code));
    for (const QString &file : files) {
        zip_source_t *source = zip_source_file(archive.get(), QFile::encodeName(file).constData(), 0, -1);
        if (!source)
            failedToWrite(archive.get());
        const zip_int64_t index = zip_file_add(archive.get(), QFileInfo(file).fileName().toUtf8().constData(), source,
                                               ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            failedToWrite(archive.get());
        }
        // A plain file readable by all: how a Unix tool marks one, and what extraction expects.
        if (zip_file_set_external_attributes(archive.get(), zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFREG | 0644) << 16)
            < 0)
            failedToWrite(archive.get());
    }
    if (zip_set_archive_comment(archive.get(), commentBytes.constData(), zip_uint16_t(commentBytes.size())) < 0)
        failedToWrite(archive.get());
    if (zip_close(archive.get()) < 0)
        failedToWrite(archive.get()); // discarding the handle removes the temporary file
    archive.release();
}

QStringList ListEntries(const QString &archivePath)
{
    const Archive archive = openToRead(archivePath);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0)
        failWith(zip_get_error(archive.get()));
    QStringList names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!name)
            failWith(zip_get_error(archive.get()));
        names.append(QString::fromUtf8(name));
    }
    return names;
}

QString ArchiveComment(const QString &archivePath)
{
    const Archive archive = openToRead(archivePath);
    int length = 0;
    const char *comment = zip_get_archive_comment(archive.get(), &length, ZIP_FL_ENC_GUESS);
    return comment ? QString::fromUtf8(comment, length) : QString();
}

QStringList ExtractAll(const QString &archivePath, const QString &emptyFolder)
{
    const QFileInfo folder(emptyFolder);
    if (!folder.isDir())
        throw ArchiveError(ArchiveError::Kind::FileFailed,
                           QStringLiteral("The folder %1 cannot be found.").arg(QDir::toNativeSeparators(emptyFolder)));
    const QDir target(emptyFolder);
    if (!target.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        throw ArchiveError(ArchiveError::Kind::FileFailed,
                           QStringLiteral("The archive is extracted only into an empty folder, and %1 is not empty.")
                               .arg(QDir::toNativeSeparators(emptyFolder)));
    const Archive archive = openToRead(archivePath);
    const QStringList names = checkedEntries(archive.get());
    WrittenFiles written;
    for (qsizetype i = 0; i < names.size(); ++i)
        extractEntry(archive.get(), zip_uint64_t(i), target.filePath(names.at(i)), written);
    written.keep();
    return names;
}

} // namespace tavrin::archive
