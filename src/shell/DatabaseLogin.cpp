/*
 * Supplies the user and password for database connections, from the built-in defaults or from the
 * installation's own file, which is read afresh at each call.
 */
#include "DatabaseLogin.h"

#include "platform/sys/Paths.h"

#include <QFileInfo>
#include <QSettings>

namespace tavrin::shell {

namespace {

// The system's built-in administrator login, kept as the default of the settings.
const char DefaultUser[] = "sa";
const char DefaultPassword[] = "PALMOAK419#";

} // namespace

db::Credentials DatabaseLogin()
{
    const QString file = sys::resourcePath(QStringLiteral("DbLogin.ini"));
    db::Credentials login{QString::fromLatin1(DefaultUser), QString::fromLatin1(DefaultPassword)};
    if (!QFileInfo::exists(file))
        return login;
    // This only warns in the log; the file is still read and used.
    if (QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther))
        qWarning("Resources/DbLogin.ini can be read by other users: restrict it to the installation's owner.");
    const QSettings ini(file, QSettings::IniFormat);
    // Each key falls back on its own, so a file that gives only a password keeps the default user.
    login.user = ini.value(QStringLiteral("Login/User"), login.user).toString();
    login.password = ini.value(QStringLiteral("Login/Password"), login.password).toString();
    return login;
}

} // namespace tavrin::shell
