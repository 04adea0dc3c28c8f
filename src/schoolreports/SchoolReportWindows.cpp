#include "SchoolReportWindows.h"

#include "reportdisplay/frmReportDisplay.h"

namespace tavrin::schoolreports {

void registerWindows()
{
    registerReportDisplayWindow();
}

} // namespace tavrin::schoolreports
