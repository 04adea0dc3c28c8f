#include "FeeWindows.h"

#include "frmFeeHead.h"
#include "frmFeeStructure.h"
#include "frmConcessionTemplate.h"
#include "frmAutoFeesJoining.h"
#include "frmFeesJoining.h"

namespace tavrin::fees {

void registerWindows()
{
    registerFeeHeadWindow();
    registerFeeStructureWindow();
    registerConcessionTemplateWindow();
    registerAutoFeesJoiningWindow();
    registerFeesJoiningWindow();
}

} // namespace tavrin::fees
