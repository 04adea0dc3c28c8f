/*
 * Installs a test's handler in one of the program's slots and returns a guard whose destructor
 * undoes it. In each function the install comes first and the guard second, so if the install
 * throws, no guard exists to clear the handler that was already there. Most undo steps pass an
 * empty handler; the first-run builder alone is saved and put back.
 */
#include "ScopedHandler.h"

namespace tavrin::test {

ScopedHandler installNavigationHandler(shell::NavigationHandler handler)
{
    shell::setNavigationHandler(std::move(handler));
    return ScopedHandler([] { shell::setNavigationHandler({}); });
}

ScopedHandler installEditWindowHandler(shell::EditWindowHandler handler)
{
    shell::setEditWindowHandler(std::move(handler));
    return ScopedHandler([] { shell::setEditWindowHandler({}); });
}

ScopedHandler installTransactionViewHandler(shell::TransactionViewHandler handler)
{
    shell::setTransactionViewHandler(std::move(handler));
    return ScopedHandler([] { shell::setTransactionViewHandler({}); });
}

ScopedHandler installAction(const QString &name, shell::Action action)
{
    shell::registerAction(name, std::move(action));
    // The name is captured by value, because the undo runs after this call has returned and the
    // caller's string may be gone.
    return ScopedHandler([name] { shell::registerAction(name, {}); });
}

ScopedHandler installWindow(const QString &name, shell::WindowFactory factory)
{
    shell::registerWindow(name, std::move(factory));
    return ScopedHandler([name] { shell::registerWindow(name, {}); });
}

ScopedHandler installRecordWindow(const QString &className, shell::RecordWindowFactory factory)
{
    shell::registerRecordWindow(className, std::move(factory));
    return ScopedHandler([className] { shell::registerRecordWindow(className, {}); });
}

ScopedHandler installProgramEndHandler(std::function<void()> handler)
{
    shell::setProgramEndHandler(std::move(handler));
    return ScopedHandler([] { shell::setProgramEndHandler({}); });
}

ScopedHandler installCompanionLauncher(shell::CompanionLauncher launcher)
{
    shell::setCompanionLauncher(std::move(launcher));
    return ScopedHandler([] { shell::setCompanionLauncher({}); });
}

ScopedHandler installFirstRunDatabases(shell::FirstRunDatabases builder)
{
    // The earlier builder is copied before the slot is emptied, and the slot is emptied because a
    // set one is not to be overwritten. The undo takes the same two steps in reverse, and an
    // earlier builder that was empty leaves the slot empty.
    shell::FirstRunDatabases previous = shell::firstRunDatabases();
    shell::setFirstRunDatabases({});
    shell::setFirstRunDatabases(std::move(builder));
    return ScopedHandler([previous = std::move(previous)] {
        shell::setFirstRunDatabases({});
        shell::setFirstRunDatabases(previous);
    });
}

} // namespace tavrin::test
