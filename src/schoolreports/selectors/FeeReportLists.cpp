#include "FeeReportLists.h"

#include "reports/frmAccDisplay.h"

namespace tavrin::schoolreports {

bool IsUserWiseReceiptNode(const QString &)
{
    return false;
}

bool IsFeeHeadTotalsNode(const QString &)
{
    return false;
}

bool ShowUserWiseReceipts(reports::frmAccDisplay &, const QString &, const FeeListCriteria &)
{
    return false;
}

bool ShowFeeHeadTotals(reports::frmAccDisplay &, const QString &, const FeeListCriteria &)
{
    return false;
}

bool ShowPendingByDueDate(reports::frmAccDisplay &, const FeeListCriteria &)
{
    return false;
}

void PrintFeeHeadTotals(const QString &, const FeeListCriteria &, std::function<void()>)
{
}

} // namespace tavrin::schoolreports
