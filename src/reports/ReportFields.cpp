#include "ReportFields.h"

#include <stdexcept>

namespace tavrin::reports {

FieldKind GetDataType(int) { throw std::logic_error("not built"); }
FieldKind ColumnKind(const QString &, const QString &) { throw std::logic_error("not built"); }
FieldRows ReadViewFields(db::Connection &, const QString &, const QString &) { throw std::logic_error("not built"); }
QStringList ViewColumns(db::Connection &, const QString &) { throw std::logic_error("not built"); }
bool MarkAggregatedFields(FieldRows &) { throw std::logic_error("not built"); }
FieldCheck ValidateFieldGrid(FieldRows &) { throw std::logic_error("not built"); }

} // namespace tavrin::reports
