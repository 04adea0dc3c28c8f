#include "DefinitionTransfer.h"

namespace tavrin::reports {

TransferRefused::TransferRefused(const QString &text, Box box)
    : std::runtime_error(text.toStdString())
    , m_box(box)
{
}

QString TransferRefused::text() const { return QString::fromStdString(what()); }

QString ExportDefinition(db::Connection &, const ExportRequest &) { throw std::logic_error("not built"); }
int ImportDefinitions(db::Connection &, const QString &) { throw std::logic_error("not built"); }

} // namespace tavrin::reports
