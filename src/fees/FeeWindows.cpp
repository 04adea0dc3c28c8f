#include "FeeWindows.h"

#include "frmFeeStructure.h"

namespace tavrin::fees {

void registerWindows()
{
    registerFeeStructureWindow();
}

} // namespace tavrin::fees
