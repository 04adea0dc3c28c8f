#include "ReportWindows.h"

#include "BalanceSheet.h"
#include "FlowStatements.h"
#include "IncomeExpenditure.h"
#include "ProfitAndLoss.h"
#include "RatioAnalysis.h"
#include "ReportMethods.h"
#include "TrialBalance.h"
#include "frmAccDisplay.h"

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
    if (!method) {
        ui::MsgBox(shell::NothingRegisteredText(request.statement), ui::MsgInformation);
        return;
    }
    const QPointer<QWidget> before = request.focused ? nullptr : QApplication::focusWidget();
    auto *window = new frmAccDisplay;
    // A statement that fails says why and draws what it got to: the window is shown either way.
    shell::RunUserAction([&] { method(*window, request); });
    if (shell::frmMDIMain *main = shell::MainWindow())
        main->AddChild(window);
    else
        window->show();
    if (before)
        before->setFocus(Qt::OtherFocusReason);
}

} // namespace

void registerWindows()
{
    shell::registerWindow(
        QString::fromLatin1(shell::WindowAccDisplay), [] { return new frmAccDisplay; }, shell::WindowInstance::New);
    shell::setStatementOpener(&openStatement);
    registerTrialBalance();
    registerProfitAndLoss();
    registerBalanceSheet();
    registerRatioAnalysis();
    registerIncomeExpenditure();
    registerFlowStatements();
}

} // namespace tavrin::reports
