#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// Zip archives through libzip. Archives come from elsewhere: every entry name is checked
// before anything is written, and an archive is only ever extracted into a folder that is
// empty, so that nothing lands outside it or over a file that was there.
namespace tavrin::archive {

// A failure of the archive, with libzip's own text (or ours for a refused entry).
class ArchiveError : public std::runtime_error
{
public:
    enum class Kind {
        NotAnArchive, // not a zip file
        Damaged,      // an operation on its contents failed
        UnsafeEntry,  // an absolute name, a folder part, "..", a link, or a name repeated in other case
        FileFailed,   // a file or folder could not be read or written, or the target folder is not empty
    };
    ArchiveError(Kind kind, const QString &text);
    Kind kind() const { return m_kind; }
    QString text() const;

private:
    Kind m_kind;
};

// Makes the archive (replacing a file of that name, never a folder) from the files, each stored
// under its file name alone, and sets the comment; no files make an empty archive. Names that an
// extraction would refuse (two alike but for case) are refused here too.
void CreateArchive(const QString &archivePath, const QStringList &files, const QString &comment);
// The entry names, in the archive's order.
QStringList ListEntries(const QString &archivePath);
QString ArchiveComment(const QString &archivePath);
// Extracts every entry into the folder, which must exist and be empty; refuses the whole
// archive, writing nothing, when any entry name is unsafe. Returns the names extracted.
QStringList ExtractAll(const QString &archivePath, const QString &emptyFolder);

} // namespace tavrin::archive
