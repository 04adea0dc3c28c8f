#include "FeeWindows.h"

#include "frmFeeHead.h"
#include "frmFeeStructure.h"
#include "frmConcessionTemplate.h"
#include "FrmStudentHistory.h"

namespace tavrin::fees {

void registerWindows()
{
    registerFeeHeadWindow();
    registerFeeStructureWindow();
    registerConcessionTemplateWindow();
    registerStudentHistoryWindow();
}

} // namespace tavrin::fees
