#include "companydb/BackupProgram.h"

#include "platform/ui/Messages.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

// One program installed under each name the main program starts for a backup or a restore;
// the name it was started under says which command line it was given. argv[0] is read rather
// than the resolved executable path, so a link carrying one of the names works too.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    QApplication::setApplicationName(program);
    QApplication::setApplicationDisplayName(tavrin::ui::applicationTitle());

    // The main program hands its argument text over as one argument; typed at a prompt it may
    // come in pieces.
    const QString text = QApplication::arguments().mid(1).join(u' ');
    QString error;
    const std::optional<tavrin::companydb::BackupRequest> request = tavrin::companydb::ParseBackupCommand(program, text,
                                                                                                          &error);
    if (!request) {
        if (!tavrin::companydb::BackupProgramNames().contains(program, Qt::CaseInsensitive)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 2;
        }
        tavrin::ui::MsgBox(QStringLiteral("%1 cannot run with \"%2\": %3").arg(program, text, error),
                           tavrin::ui::MsgCritical);
        return 2;
    }
    return tavrin::companydb::RunBackupRequest(*request);
}
