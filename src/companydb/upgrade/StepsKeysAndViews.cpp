#include "UpgradeStep.h"

#include "companydb/ReportViews.h"

namespace tavrin::companydb::upgrade {

namespace {

// The windows, the report designer and the stock history read these views; every company
// gets them on its next upgrade, made after every table change above so they read the
// tables in their final form.
Action reportViews()
{
    return [](Context &context) { remakeReportViews(context.company, context.batchCodeEnabled); };
}

} // namespace

std::vector<Step> stepsKeysAndViews()
{
    return {
        {432, reportViews()},
    };
}

} // namespace tavrin::companydb::upgrade
