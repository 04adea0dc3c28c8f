#include "SchoolReportWindows.h"

#include "reportdisplay/frmReportDisplay.h"
#include "selectors/frmBusReport.h"
#include "selectors/frmExamReports.h"

namespace tavrin::schoolreports {

void registerWindows()
{
    registerReportDisplayWindow();
    registerBusReportWindow();
    registerExamReportsWindow();
}

} // namespace tavrin::schoolreports
