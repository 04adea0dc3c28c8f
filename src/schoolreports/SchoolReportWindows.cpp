#include "SchoolReportWindows.h"

#include "reportdisplay/frmReportDisplay.h"
#include "selectors/frmBusReport.h"
#include "selectors/frmStudentReport.h"

namespace tavrin::schoolreports {

void registerWindows()
{
    registerReportDisplayWindow();
    registerBusReportWindow();
    registerStudentReport();
}

} // namespace tavrin::schoolreports
