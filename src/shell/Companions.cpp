/*
 * Finds the installation's companion programs by file name and starts them with at most one
 * argument. StartCompanion runs CompanionPresent first, so a refused or absent name returns false
 * before any launch, and then uses the launcher held by launcher(), or a detached process when
 * that is empty.
 */
#include "Companions.h"

#include "platform/sys/Paths.h"

#include <QFileInfo>
#include <QProcess>

namespace tavrin::shell {

namespace {

CompanionLauncher &launcher()
{
    // Built on first use, so a launcher can be set at any point of the start-up.
    static CompanionLauncher instance;
    return instance;
}

} // namespace

QString CompanionPath(const QString &fileName)
{
    return sys::programFolder() + u'/' + fileName;
}

bool CompanionPresent(const QString &fileName)
{
    // Only a plain file name: a companion never comes from outside the program folder.
    if (fileName.contains(u'/') || fileName.contains(u'\\') || fileName.startsWith(u'.'))
        return false;
    return QFileInfo(CompanionPath(fileName)).isFile();
}

bool StartCompanion(const QString &fileName, const QString &argumentText, CompanionWindow)
{
    if (!CompanionPresent(fileName))
        return false;
    const QString program = CompanionPath(fileName);
    const QStringList arguments = argumentText.isEmpty() ? QStringList{} : QStringList{argumentText};
    if (launcher())
        return launcher()(program, arguments);
    return QProcess::startDetached(program, arguments, sys::programFolder());
}

void setCompanionLauncher(CompanionLauncher l)
{
    launcher() = std::move(l);
}

} // namespace tavrin::shell
