#include "frmAttendance.h"

namespace tavrin::academics {

void registerAttendanceWindow() {}

} // namespace tavrin::academics
