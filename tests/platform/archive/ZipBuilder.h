#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <zip.h>

#include <sys/stat.h>

#include <optional>

namespace tavrin::test {

// One member of an archive written the way another tool may have written it: any name, and
// the Unix mode it claims (a link, a folder), stored uncompressed so a test can find its bytes.
struct ZipMember
{
    QByteArray name;
    QByteArray data;
    std::optional<quint32> unixMode;
};

// Writes the archive with libzip itself, nothing of ours in between; false when libzip refused.
inline bool buildZip(const QString &path, const QList<ZipMember> &members, const QByteArray &comment = {})
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const ZipMember &member : members) {
        zip_source_t *source = zip_source_buffer(archive, member.data.constData(), member.data.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, member.name.constData(), source, ZIP_FL_ENC_RAW) : -1;
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        if (member.unixMode)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, *member.unixMode << 16);
    }
    if (!comment.isEmpty())
        zip_set_archive_comment(archive, comment.constData(), zip_uint16_t(comment.size()));
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

// Changes one byte of a stored member's data in the archive file, as a bad copy would.
inline bool damageMember(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf(data);
    if (at < 0)
        return false;
    bytes[at + data.size() / 2] = char(bytes.at(at + data.size() / 2) ^ 0x55);
    return file.seek(0) && file.write(bytes) == bytes.size();
}

} // namespace tavrin::test
