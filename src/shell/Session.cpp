#include "Session.h"

#include "AppContext.h"
#include "ApplicationSettings.h"
#include "Version.h"
#include "frmMDIMain.h"

namespace tavrin::shell {

namespace {

QString &lastCompany()
{
    static QString company;
    return company;
}

} // namespace

QString LastSessionCompany()
{
    return SessionActive() ? globalSettings().CompanyCode : lastCompany();
}

bool SessionActive()
{
    const AppContext &context = app();
    return !context.settings.CompanyCode.isEmpty() && context.company && context.company->isOpen();
}

void ResetSessionSettings()
{
    const GlobalSettings loaded = globalSettings();
    ResetGlobalSettings();
    GlobalSettings &settings = globalSettings();
    settings.ComputerName = loaded.ComputerName;
    settings.ClientID = loaded.ClientID;
    settings.ServerName = loaded.ServerName;
    settings.IsServerInstall = loaded.IsServerInstall;
    settings.SettingsAppName = ProgramName();
}

void EndSession()
{
    if (!globalSettings().CompanyCode.isEmpty())
        lastCompany() = globalSettings().CompanyCode;
    ResetSessionSettings();
    AppContext &context = app();
    // Closed, not destroyed: windows left open keep a reference to the company connection, and
    // the next login reopens the same object.
    if (context.company) {
        try {
            context.company->close();
        } catch (const std::exception &) {
            // Closing ends whatever the link still held; there is nothing left to save.
        }
    }
    context.system.reset();
    if (frmMDIMain *main = MainWindow()) {
        main->SetPanelText(frmMDIMain::StatusPanel::User, QString());
        main->SetPanelText(frmMDIMain::StatusPanel::Company, QString());
    }
}

} // namespace tavrin::shell
