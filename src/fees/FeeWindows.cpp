#include "FeeWindows.h"

#include "frmFeeHead.h"
#include "frmFeeStructure.h"
#include "frmConcessionTemplate.h"

namespace tavrin::fees {

void registerWindows()
{
    registerFeeHeadWindow();
    registerFeeStructureWindow();
    registerConcessionTemplateWindow();
}

} // namespace tavrin::fees
