#include "frmWorkingDays.h"

namespace tavrin::academics {

void registerWorkingDaysWindow() {}

} // namespace tavrin::academics
