/*
 * Makes the fee library's windows known to the shell by calling the register function of each
 * window in turn.
 */
#include "FeeWindows.h"

#include "frmFeeHead.h"
#include "frmFeeStructure.h"
#include "frmConcessionTemplate.h"
#include "frmAutoFeesJoining.h"
#include "frmFeesJoining.h"
#include "frmFeesReceipt.h"
#include "frmFeeTransfer.h"
#include "frmOpening.h"
#include "frmExtraFees.h"
#include "FrmStudentHistory.h"
#include "frmFeesHistory.h"
#include "frmCarrier.h"
#include "frmBusStop.h"
#include "frmBusRoute.h"
#include "frmBusJoining.h"
#include "frmBusFeesChanging.h"

namespace tavrin::fees {

void registerWindows()
{
    // A new fee window takes its include above and a call of its own in this list, because
    // registerWindows does no searching: it registers exactly what is named here.
    registerFeeHeadWindow();
    registerFeeStructureWindow();
    registerConcessionTemplateWindow();
    registerAutoFeesJoiningWindow();
    registerFeesJoiningWindow();
    registerFeesReceiptWindow();
    registerFeeTransferWindow();
    registerOpeningWindow();
    registerExtraFeesWindow();
    registerStudentHistoryWindow();
    registerFeesHistoryWindow();
    registerCarrierWindow();
    registerBusStopWindow();
    registerBusRouteWindow();
    registerBusJoiningWindow();
    registerBusFeesChangingWindow();
}

} // namespace tavrin::fees
