#include "frmEmployeeCategory.h"

namespace tavrin::academics {

void registerEmployeeCategoryWindow() {}

} // namespace tavrin::academics
