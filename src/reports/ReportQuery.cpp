#include "ReportQuery.h"

#include <stdexcept>

namespace tavrin::reports {

QString TableAlias(const FieldRows &, int, const QString &) { throw std::logic_error("not built"); }
QueryParts BuildReportQuery(FieldRows &, const QString &, bool, const QString &, const QStringList &)
{
    throw std::logic_error("not built");
}
ConditionSetup BuildConditionGrid(const FieldRows &, const QString &, const ConditionOptions &)
{
    throw std::logic_error("not built");
}
DesignedQuery ShowQuery(const ShowRequest &) { throw std::logic_error("not built"); }
DesignedQuery PreviewQuery(const ShowRequest &) { throw std::logic_error("not built"); }
QStringList ConditionValues(db::Connection &, const ConditionRow &, const QList<ConditionRow> &)
{
    throw std::logic_error("not built");
}
QList<shell::PickEntry> ViewVoucherTypes(db::Connection &, const QString &) { throw std::logic_error("not built"); }
QList<SubTotalDefinition> SubTotalDefinitions(const QList<SubTotalRow> &) { throw std::logic_error("not built"); }

} // namespace tavrin::reports
