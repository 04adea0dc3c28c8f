#include "ReportViews.h"

#include "platform/db/Connection.h"

namespace tavrin::companydb {

void CreateReportViews(db::Connection &company, bool batchCodeEnabled)
{
    Q_UNUSED(company);
    Q_UNUSED(batchCodeEnabled);
}

} // namespace tavrin::companydb
