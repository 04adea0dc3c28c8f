#include "Wiring.h"

#include "shell/AppContext.h"
#include "shell/Main.h"
#include "shell/Version.h"

#include "platform/ui/Messages.h"

#include <QApplication>
#include <QScopeGuard>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(tavrin::shell::ProgramName());
    QApplication::setApplicationVersion(tavrin::shell::RunningVersion().text());
    QApplication::setApplicationDisplayName(tavrin::ui::applicationTitle());

    // The program may end with the login's connections still held (Cancel at the login): they
    // are let go while the application object, and QtSql with it, is still there.
    const auto release = qScopeGuard([] { tavrin::shell::releaseConnections(); });
    tavrin::app::registerSubsystems();
    return tavrin::shell::Main();
}
