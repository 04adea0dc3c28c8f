#include "LedgerStatement.h"

#include "frmAccDisplay.h"

namespace tavrin::reports {

QString FillLedger(frmAccDisplay &window, const LedgerStatementRequest &request)
{
    Q_UNUSED(window);
    return request.aliasName;
}

QString FillLedgerCurrency(frmAccDisplay &window, const LedgerStatementRequest &request)
{
    Q_UNUSED(window);
    return request.aliasName;
}

void ShowGroupLedger(frmAccDisplay &window, const GroupLedgerRequest &request)
{
    Q_UNUSED(window);
    Q_UNUSED(request);
}

void registerLedgerStatements() {}

} // namespace tavrin::reports
