#include "ReportViewColumns.h"

namespace tavrin::companydb {

QList<ViewColumn> ReportViewColumns(const QString &) { return {}; }

} // namespace tavrin::companydb
