#include "SchoolReportWindows.h"

#include "selectors/frmFeesReport.h"

namespace tavrin::schoolreports {

void registerWindows()
{
    registerFeesReportWindow();
}

} // namespace tavrin::schoolreports
