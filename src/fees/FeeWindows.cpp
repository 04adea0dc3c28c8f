#include "FeeWindows.h"

#include "frmFeeHead.h"

namespace tavrin::fees {

void registerWindows()
{
    registerFeeHeadWindow();
}

} // namespace tavrin::fees
