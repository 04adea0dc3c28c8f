#include "DesignRules.h"

#include <stdexcept>

namespace tavrin::reports {

QStringList OfferedReportTypes() { throw std::logic_error("not built"); }
bool HasDetailView(const QString &) { throw std::logic_error("not built"); }
bool IsAllowedReportType(const QString &) { throw std::logic_error("not built"); }
bool IsAllowedFunction(const QString &) { throw std::logic_error("not built"); }
bool IsPlainName(const QString &) { throw std::logic_error("not built"); }
bool IsSafeExpression(const QString &, const QStringList &) { throw std::logic_error("not built"); }
bool IsSafeGroupingText(const QString &, const QStringList &) { throw std::logic_error("not built"); }

} // namespace tavrin::reports
