#include "ZipArchive.h"

#include <stdexcept>

namespace tavrin::shell {

QString ZipArchive(const QString &, const QString &, ZipAction) { throw std::logic_error("not built"); }
void ShowArchiveFailure(const archive::ArchiveError &) {}
QString ArchiveCommentText(const QString &, const QString &) { return {}; }

} // namespace tavrin::shell
