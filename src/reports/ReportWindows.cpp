/*
 * Connects the report windows to the shell and opens statements in them. registerWindows sets
 * openStatement as the shell's opener; a request then goes through it to the method found for the
 * statement, which fills a new window made by ShowOnNewWindow.
 */
#include "ReportWindows.h"

#include "BalanceSheet.h"
#include "DayBook.h"
#include "DrillDown.h"
#include "FlowStatements.h"
#include "IncomeExpenditure.h"
#include "LedgerStatement.h"
#include "ProfitAndLoss.h"
#include "RatioAnalysis.h"
#include "ReportMethods.h"
#include "TrialBalance.h"
#include "frmAccDisplay.h"
#include "frmAccountsReport.h"
#include "frmReportDesigner.h"

#include "platform/ui/Messages.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/frmMDIMain.h"

#include <QApplication>
#include <QPointer>

namespace tavrin::reports {

namespace {

// Every statement the dispatcher asks for gets a window of its own, so that reports stand
// side by side.
void openStatement(const shell::StatementRequest &request)
{
    const StatementMethod method = statementMethod(request.statement);
    // A statement without a method ends in a message, before any window is made.
    if (!method) {
        ui::MsgBox(shell::NothingRegisteredText(request.statement), ui::MsgInformation);
        return;
    }
    ShowOnNewWindow([&](frmAccDisplay &window) { method(window, request); }, request.focused);
}

} // namespace

frmAccDisplay *ShowOnNewWindow(const std::function<void(frmAccDisplay &)> &fill, bool focused)
{
    // The pointer clears itself if filling or showing the window destroys the widget that had the
    // focus. It stays null when the new window should keep the focus.
    const QPointer<QWidget> before = focused ? nullptr : QApplication::focusWidget();
    auto *window = new frmAccDisplay;
    // A statement that fails says why and draws what it got to: the window is shown either way.
    shell::RunUserAction([&] { fill(*window); });
    if (shell::frmMDIMain *main = shell::MainWindow())
        main->AddChild(window);
    else
        window->show();
    // Showing the window can take the focus, so it is given back only afterwards.
    if (before)
        before->setFocus(Qt::OtherFocusReason);
    return window;
}

void registerWindows()
{
    shell::registerWindow(
        QString::fromLatin1(shell::WindowAccDisplay), [] { return new frmAccDisplay; }, shell::WindowInstance::New);
    registerSharedDisplayWindow();
    // Until this call the shell has no opener from here, so statement requests do not reach
    // openStatement.
    shell::setStatementOpener(&openStatement);
    registerTrialBalance();
    registerProfitAndLoss();
    registerBalanceSheet();
    registerRatioAnalysis();
    registerIncomeExpenditure();
    registerFlowStatements();
    registerDayBook();
    registerLedgerStatements();
    registerDrillDown();
    registerAccountsReport();
    registerReportDesigner();
}

} // namespace tavrin::reports
