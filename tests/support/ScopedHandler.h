#pragma once

#include "shell/Companions.h"
#include "shell/Registry.h"

#include <functional>

namespace tavrin::test {

// Takes back what a test installed in the program when the scope ends, on every path: a
// failed check returns from the test function midway, and a removal written at its end would
// never run. Made only by the install functions below; keep it in a named variable
// (auto restore = installNavigationHandler(...)), which lives to the end of the scope.
class [[nodiscard]] ScopedHandler
{
public:
    explicit ScopedHandler(std::function<void()> undo) : m_undo(std::move(undo)) {}
    ~ScopedHandler()
    {
        if (m_undo)
            m_undo();
    }
    ScopedHandler(const ScopedHandler &) = delete;
    ScopedHandler &operator=(const ScopedHandler &) = delete;

private:
    std::function<void()> m_undo;
};

// Each refuses, as the registry does, to go over a handler already set; taken back, the slot
// is empty again.
ScopedHandler installNavigationHandler(shell::NavigationHandler handler);
ScopedHandler installEditWindowHandler(shell::EditWindowHandler handler);
ScopedHandler installTransactionViewHandler(shell::TransactionViewHandler handler);
ScopedHandler installAction(const QString &name, shell::Action action);
ScopedHandler installWindow(const QString &name, shell::WindowFactory factory);
ScopedHandler installRecordWindow(const QString &className, shell::RecordWindowFactory factory);
// These two stand in for the program's default, which comes back afterwards.
ScopedHandler installProgramEndHandler(std::function<void()> handler);
ScopedHandler installCompanionLauncher(shell::CompanionLauncher launcher);
// Stands in for the builder the wiring set, if any, and puts it back afterwards.
ScopedHandler installFirstRunDatabases(shell::FirstRunDatabases builder);

} // namespace tavrin::test
