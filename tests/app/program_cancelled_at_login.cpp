// The program as it starts for a user, with one difference: every question is answered Yes
// and, as soon as the login window shows, its Cancel is pressed. The test that runs it checks
// how the process ends.

#include "app/Wiring.h"
#include "shell/Main.h"
#include "shell/frmLogin.h"
#include "shell/frmMDIMain.h"

#include "platform/ui/Messages.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {

class AnswerYes : public tavrin::ui::MessageService
{
public:
    tavrin::ui::MsgResult msgBox(const QString &, int, const QString &) override { return tavrin::ui::MsgResult::Yes; }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override { return std::nullopt; }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    AnswerYes answers;
    tavrin::ui::setMessageService(&answers);
    tavrin::app::registerSubsystems();

    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [] {
        tavrin::shell::frmMDIMain *main = tavrin::shell::MainWindow();
        tavrin::shell::frmLogin *login = main ? main->LoginWindow() : nullptr;
        if (login && login->isVisible())
            login->cmdCancel->click();
    });
    cancel.start(50);
    return tavrin::shell::Main();
}
