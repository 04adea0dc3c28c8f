#include "Registry.h"

#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QHash>

#include <cstdlib>

namespace tavrin::shell {

namespace {

struct Registry
{
    QHash<QString, Action> actions;
    QHash<QString, WindowFactory> windows;
    NavigationHandler navigation;
    EditWindowHandler editWindow;
    std::function<void()> programEnd;
    bool ending = false;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

void sayNothingRegistered(const QString &name)
{
    ui::MsgBox(NothingRegisteredText(name), ui::MsgInformation);
}

} // namespace

QString NothingRegisteredText(const QString &name)
{
    return QStringLiteral("Nothing is registered for \"%1\" in this version of the program.").arg(name);
}

void registerAction(const QString &name, Action action)
{
    registry().actions.insert(name, std::move(action));
}

bool hasAction(const QString &name)
{
    return registry().actions.contains(name);
}

bool runAction(const QString &name, bool quiet)
{
    // A copy, so a routine that registers again while running cannot pull itself away.
    const Action action = registry().actions.value(name);
    if (!action) {
        if (!quiet)
            sayNothingRegistered(name);
        return false;
    }
    action();
    return true;
}

void registerWindow(const QString &name, WindowFactory factory)
{
    registry().windows.insert(name, std::move(factory));
}

bool hasWindow(const QString &name)
{
    return registry().windows.contains(name);
}

QWidget *createRegisteredWindow(const QString &name)
{
    const WindowFactory factory = registry().windows.value(name);
    if (!factory) {
        sayNothingRegistered(name);
        return nullptr;
    }
    return factory();
}

void setNavigationHandler(NavigationHandler handler)
{
    registry().navigation = std::move(handler);
}

void FillListBox(const NavigationRequest &request)
{
    const NavigationHandler handler = registry().navigation;
    if (!handler) {
        sayNothingRegistered(request.key);
        return;
    }
    handler(request);
}

void setEditWindowHandler(EditWindowHandler handler)
{
    registry().editWindow = std::move(handler);
}

void DisplayEditData(const QString &kind, qint64 vchTypeId, const QString &loginName)
{
    const EditWindowHandler handler = registry().editWindow;
    if (!handler) {
        sayNothingRegistered(kind);
        return;
    }
    handler(kind, vchTypeId, loginName);
}

void EndProgram()
{
    const std::function<void()> handler = registry().programEnd;
    if (handler) {
        handler();
        return;
    }
    registry().ending = true;
    if (QCoreApplication::instance())
        QCoreApplication::exit(0);
    else
        std::exit(0);
}

bool ProgramEnding()
{
    return registry().ending;
}

void setProgramEndHandler(std::function<void()> handler)
{
    registry().programEnd = std::move(handler);
}

void clearRegistry()
{
    Registry &r = registry();
    r.actions.clear();
    r.windows.clear();
    r.navigation = {};
    r.editWindow = {};
}

} // namespace tavrin::shell
