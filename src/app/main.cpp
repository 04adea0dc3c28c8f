#include "platform/ui/Messages.h"
#include "shell/AppContext.h"

#include "platform/sys/Paths.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

using namespace tavrin;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TavrinERP"));
    QApplication::setApplicationDisplayName(ui::applicationTitle());

    // Until the login takes over, the settings store goes under the program's own name.
    shell::globalSettings().SettingsAppName = QStringLiteral("TavrinERP");
    shell::globalSettings().ComputerName = sys::computerName();

    QMainWindow mainWindow;
    mainWindow.setObjectName(QStringLiteral("frmMain"));
    mainWindow.setWindowTitle(ui::applicationTitle());
    auto *area = new QMdiArea(&mainWindow);
    area->setObjectName(QStringLiteral("MDIArea"));
    mainWindow.setCentralWidget(area);
    mainWindow.resize(1024, 700);
    mainWindow.show();
    return application.exec();
}
