/*
 * Registers the second report window and the four report selectors by calling each one's own
 * registration function; it keeps no state itself.
 */
#include "SchoolReportWindows.h"

#include "reportdisplay/frmReportDisplay.h"
#include "selectors/frmBusReport.h"
#include "selectors/frmExamReports.h"
#include "selectors/frmFeesReport.h"
#include "selectors/frmStudentReport.h"

namespace tavrin::schoolreports {

void registerWindows()
{
    registerReportDisplayWindow();
    registerFeesReportWindow();
    registerBusReportWindow();
    registerStudentReportWindow();
    registerExamReportsWindow();
}

} // namespace tavrin::schoolreports
