#include "Wiring.h"

#include "shell/Main.h"
#include "shell/Version.h"

#include "platform/ui/Messages.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(tavrin::shell::ProgramName());
    QApplication::setApplicationVersion(tavrin::shell::RunningVersion().text());
    QApplication::setApplicationDisplayName(tavrin::ui::applicationTitle());

    tavrin::app::registerSubsystems();
    return tavrin::shell::Main();
}
