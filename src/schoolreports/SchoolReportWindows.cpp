#include "SchoolReportWindows.h"

namespace tavrin::schoolreports {

void registerWindows()
{
}

} // namespace tavrin::schoolreports
