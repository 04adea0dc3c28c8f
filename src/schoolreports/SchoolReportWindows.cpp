#include "SchoolReportWindows.h"

#include "reportdisplay/frmReportDisplay.h"
#include "selectors/frmBusReport.h"

namespace tavrin::schoolreports {

void registerWindows()
{
    registerReportDisplayWindow();
    registerBusReportWindow();
}

} // namespace tavrin::schoolreports
