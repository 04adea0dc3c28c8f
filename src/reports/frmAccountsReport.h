#pragma once

#include "shell/ReportWindow.h"

// "Accounts Report": the window from which the ledger-based reports, the outstanding
// statements and the bill-wise statements are chosen with their criteria.
namespace tavrin::reports {

class frmAccountsReport : public shell::ReportWindow
{
    Q_OBJECT

public:
    explicit frmAccountsReport(QWidget *parent = nullptr);
};

// Registers the window under its name for the dispatcher's "AccountReports" row.
void registerAccountsReport();

} // namespace tavrin::reports
