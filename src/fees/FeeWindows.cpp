#include "FeeWindows.h"

#include "frmFeeHead.h"
#include "frmFeeStructure.h"
#include "frmConcessionTemplate.h"
#include "frmFeesJoining.h"

namespace tavrin::fees {

void registerWindows()
{
    registerFeeHeadWindow();
    registerFeeStructureWindow();
    registerConcessionTemplateWindow();
    registerFeesJoiningWindow();
}

} // namespace tavrin::fees
