/*
 * Joins the shell to the subsystems built on it, which hand it their windows, actions and routines
 * through one run of calls. The shell's code can then reach them through what was registered,
 * without naming the subsystems itself.
 */
#include "Wiring.h"

#include "academics/AcademicWindows.h"
#include "accounting/frmBankReconciliation.h"
#include "accounting/frmReceipt.h"
#include "accounting/frmStockHistory.h"
#include "companydb/CompanyCopy.h"
#include "companydb/CompanyDatabases.h"
#include "companydb/frmCompanySettings.h"
#include "companydb/frmCommandWindow.h"
#include "companydb/upgrade/SchemaUpgrade.h"
#include "fees/FeeLinkRegistration.h"
#include "fees/FeeWindows.h"
#include "periodend/DeleteMasters.h"
#include "printing/PrintDocument.h"
#include "reports/ReportWindows.h"
#include "schoolreports/SchoolReportWindows.h"
#include "shell/Dispatcher.h"
#include "shell/FirstRun.h"
#include "shell/Registry.h"
#include "shell/frmEditWindow.h"
#include "shell/frmExplorer.h"
#include "shell/frmOptions.h"
#include "students/StudentWindows.h"
#include "vouchertypes/CostCentres.h"
#include "vouchertypes/frmAccountGroup.h"
#include "vouchertypes/frmArea.h"
#include "vouchertypes/frmCostCentre.h"
#include "vouchertypes/frmLedger.h"
#include "vouchertypes/frmLedgerSubWindow.h"
#include "vouchertypes/frmVoucherType.h"

namespace tavrin::app {

// main calls this once the QApplication exists and before shell::Main, so everything is in place
// when the login starts. A new subsystem needs its own call here.
void registerSubsystems()
{
    // Only the function's address is handed over; no database is created at this point.
    shell::setFirstRunDatabases(&companydb::createFirstRunDatabases);
    shell::setServerRecovery(&companydb::RecoverStoppedWork);
    // The lambda puts off the upgrade until the action is run, and drops whatever databaseupdation
    // might return.
    shell::registerAction(QString::fromLatin1(shell::ActionUpgradeCompany), [] { companydb::databaseupdation(); });
    shell::registerExplorer();
    shell::registerDispatcher();
    shell::registerEditWindow();
    periodend::registerMasterDeleter();
    shell::registerOptionsWindow();
    companydb::registerCompanyWindow();
    companydb::registerMaintenanceWindow();
    vouchertypes::registerCostCentreWindow();
    vouchertypes::CostCentres::registerCostCentreList();
    vouchertypes::registerLedgerWindow();
    vouchertypes::registerAccountGroupWindow();
    vouchertypes::registerAreaWindow();
    vouchertypes::registerLedgerPickList();
    vouchertypes::registerVoucherTypeWindow();
    printing::registerPrintWindows();
    accounting::registerReceiptWindow();
    // Without this registration OpenStockHistory tells the user and returns nullptr, so the report
    // windows could not open a stock history.
    accounting::registerStockHistoryWindow();
    accounting::registerBankReconciliationWindow();
    // Several subsystems name this function alike; the namespace alone picks whose windows are
    // registered.
    students::registerWindows();
    fees::registerWindows();
    fees::registerFeeLink();
    reports::registerWindows();
    schoolreports::registerWindows();
    academics::registerWindows();
}

} // namespace tavrin::app
