#include "frmReportDesigner.h"

namespace tavrin::reports {

frmReportDesigner::frmReportDesigner(QWidget *parent)
    : shell::ReportWindow({}, parent)
{
}

frmReportDesigner::~frmReportDesigner() = default;

void frmReportDesigner::PrepareFor(Purpose) {}
void frmReportDesigner::LoadReports(const QString &, QTreeWidget *, bool) {}
void frmReportDesigner::clearData() {}
void frmReportDesigner::loadReport() {}

void registerReportDesigner() {}

} // namespace tavrin::reports
