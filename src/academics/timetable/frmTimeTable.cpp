#include "frmTimeTable.h"

namespace tavrin::academics {

void registerTimeTableWindow() {}

} // namespace tavrin::academics
