#include "Main.h"

#include "AppContext.h"
#include "Registry.h"
#include "Startup.h"
#include "frmLogin.h"
#include "frmMDIMain.h"
#include "frmSplash.h"

#include "platform/sys/Paths.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>

namespace tavrin::shell {

bool LoginFromCommandLine(frmMDIMain &main, const CommandLineLogin &login)
{
    auto *window = new frmLogin(&main);
    if (!window->LoadWindow()) {
        delete window;
        EndProgram();
        return false;
    }
    window->txtUserName->setCurrentText(login.userName);
    window->txtPassword->setText(login.password);
    window->SelectCompanyId(login.companyId);
    if (window->cmdOK_Click())
        return true;
    // The check has said why; the user gets the window to try again.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    return false;
}

int Main()
{
    // However the program ends (Cancel at the login leaves the system connection open), the
    // connections go while QtSql, which dies with the application object, can still close them.
    const auto release = qScopeGuard([] { releaseConnections(); });
    CommandLineLogin commandLine = ParseCommandLine(ProcessArgumentText());

    frmSplash splash;
    if (!splash.RunGuards())
        return 0;
    splash.exec();

    if (const QStringList missing = MissingInstallFiles(); !missing.isEmpty()) {
        // The installer needs to know which file to put back.
        QStringList paths;
        for (const QString &name : missing)
            paths << QDir::toNativeSeparators(sys::resourcePath(name));
        ui::MsgBox(QStringLiteral("Application is not properly installed. Required files are missing unable to proceed")
                       + QStringLiteral("\n\nMissing: ") + paths.join(QStringLiteral(", ")),
                   ui::MsgExclamation);
        return 1;
    }

    frmMDIMain main;
    main.SetHelpFile(splash.HelpFile());
    main.ShowWhereLeft();
    if (commandLine.present) {
        LoginFromCommandLine(main, commandLine);
        // The password is needed for one check only: nothing keeps it once the login used it.
        commandLine.password.fill(QChar(u'\0'));
        commandLine.password.clear();
    } else
        main.ShowLoginWindow();
    if (ProgramEnding())
        return 0;
    return QApplication::exec();
}

} // namespace tavrin::shell
