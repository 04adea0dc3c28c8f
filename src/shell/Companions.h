#pragma once

#include <QString>

#include <functional>

// The companion programs of the installation (backup, restore, report viewers ...) are
// separate programs in the program folder. They are started only when present there, under
// their own file names, without a shell, with the argument text the companions expect passed as
// one argument: its "<>" and "æ" separators belong to the companion's own interface.
namespace tavrin::shell {

// The program itself, under its own file name in the program folder: what a companion or the
// server window starts when the program is to come back after ending itself.
inline constexpr char MainProgram[] = "StovalERPv12.exe";

// How the companion's window should come up; a hint, as the desktop may ignore it.
enum class CompanionWindow { Normal, Minimised, Maximised };

// The path of the companion in the program folder.
QString CompanionPath(const QString &fileName);
bool CompanionPresent(const QString &fileName);

// Starts the companion when it is present; true when it was started.
bool StartCompanion(const QString &fileName, const QString &argumentText = {},
                    CompanionWindow window = CompanionWindow::Normal);

// What actually starts a program; tests record the calls instead. An empty launcher restores
// the default (a detached process).
using CompanionLauncher = std::function<bool(const QString &program, const QStringList &arguments)>;
void setCompanionLauncher(CompanionLauncher launcher);

} // namespace tavrin::shell
