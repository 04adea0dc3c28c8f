#include "frmEmployee.h"

namespace tavrin::academics {

void registerEmployeeWindow() {}

} // namespace tavrin::academics
