#include "ReportWindows.h"

namespace tavrin::reports {

void registerWindows()
{
}

} // namespace tavrin::reports
