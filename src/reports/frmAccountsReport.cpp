#include "frmAccountsReport.h"

namespace tavrin::reports {

frmAccountsReport::frmAccountsReport(QWidget *parent)
    : shell::ReportWindow({}, parent)
{
}

void registerAccountsReport() {}

} // namespace tavrin::reports
