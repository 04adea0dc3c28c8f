#include "FeeWindows.h"

#include "frmFeeHead.h"
#include "frmFeeStructure.h"

namespace tavrin::fees {

void registerWindows()
{
    registerFeeHeadWindow();
    registerFeeStructureWindow();
}

} // namespace tavrin::fees
