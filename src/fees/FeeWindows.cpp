#include "FeeWindows.h"

#include "frmFeeHead.h"
#include "frmFeeStructure.h"
#include "frmConcessionTemplate.h"
#include "frmAutoFeesJoining.h"
#include "frmFeesJoining.h"
#include "frmFeesReceipt.h"
#include "frmExtraFees.h"
#include "FrmStudentHistory.h"

namespace tavrin::fees {

void registerWindows()
{
    registerFeeHeadWindow();
    registerFeeStructureWindow();
    registerConcessionTemplateWindow();
    registerAutoFeesJoiningWindow();
    registerFeesJoiningWindow();
    registerFeesReceiptWindow();
    registerExtraFeesWindow();
    registerStudentHistoryWindow();
}

} // namespace tavrin::fees
