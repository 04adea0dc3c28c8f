#include "ZipFile.h"

namespace tavrin::archive {

ArchiveError::ArchiveError(Kind kind, const QString &text)
    : std::runtime_error(text.toStdString())
    , m_kind(kind)
{
}

QString ArchiveError::text() const { return QString::fromStdString(what()); }

void CreateArchive(const QString &, const QStringList &, const QString &) { throw std::logic_error("not built"); }
QStringList ListEntries(const QString &) { throw std::logic_error("not built"); }
QString ArchiveComment(const QString &) { throw std::logic_error("not built"); }
QStringList ExtractAll(const QString &, const QString &) { throw std::logic_error("not built"); }

} // namespace tavrin::archive
