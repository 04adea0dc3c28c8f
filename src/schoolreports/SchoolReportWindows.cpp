#include "SchoolReportWindows.h"

#include "selectors/frmStudentReport.h"

namespace tavrin::schoolreports {

void registerWindows()
{
    registerStudentReport();
}

} // namespace tavrin::schoolreports
