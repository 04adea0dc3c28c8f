#include "SchoolReportWindows.h"

#include "selectors/frmBusReport.h"

namespace tavrin::schoolreports {

void registerWindows()
{
    registerBusReportWindow();
}

} // namespace tavrin::schoolreports
