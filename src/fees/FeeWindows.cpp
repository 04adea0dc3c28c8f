#include "FeeWindows.h"

#include "frmFeeHead.h"
#include "frmFeeStructure.h"
#include "frmConcessionTemplate.h"
#include "frmAutoFeesJoining.h"
#include "frmFeesJoining.h"
#include "FrmStudentHistory.h"

namespace tavrin::fees {

void registerWindows()
{
    registerFeeHeadWindow();
    registerFeeStructureWindow();
    registerConcessionTemplateWindow();
    registerAutoFeesJoiningWindow();
    registerFeesJoiningWindow();
    registerStudentHistoryWindow();
}

} // namespace tavrin::fees
