#include "ReportDefinitions.h"

#include <stdexcept>

namespace tavrin::reports {

ReportDefinition EncodeDefinition(DefinitionDraft &) { throw std::logic_error("not built"); }
LoadedDefinition DecodeDefinition(const ReportDefinition &, FieldRows) { throw std::logic_error("not built"); }
qint64 SaveDefinition(db::Transaction &, ReportDefinition, std::optional<qint64>) { throw std::logic_error("not built"); }
std::optional<ReportDefinition> ReadDefinition(db::Connection &, qint64) { throw std::logic_error("not built"); }
bool DeleteDefinition(db::Connection &, qint64) { throw std::logic_error("not built"); }
bool ReportNameTaken(db::Connection &, const QString &, std::optional<qint64>) { throw std::logic_error("not built"); }
QList<DefinitionType> ListDefinitions(db::Connection &, const QString &) { throw std::logic_error("not built"); }
bool DefinitionKeepsRules(const ReportDefinition &, const QStringList &) { throw std::logic_error("not built"); }

} // namespace tavrin::reports
