#include "InstallSettings.h"

#include "platform/sys/Paths.h"

#include <QFileInfo>
#include <QSettings>

namespace tavrin::shell {

namespace {

// The system's built-in values, kept as the defaults of the settings.
const char DefaultDatabaseUser[] = "sa";
const char DefaultDatabasePassword[] = "PALMOAK419#";
const char DefaultAdminPassword[] = "tulip";

QVariant installSetting(const QString &key, const QString &defaultValue)
{
    const QString file = sys::resourcePath(QStringLiteral("Install.ini"));
    if (!QFileInfo::exists(file))
        return defaultValue;
    if (QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther))
        qWarning("Resources/Install.ini can be read by other users: restrict it to the installation's owner.");
    return QSettings(file, QSettings::IniFormat).value(key, defaultValue);
}

} // namespace

db::Credentials DatabaseLogin()
{
    return {installSetting(QStringLiteral("Database/User"), QString::fromLatin1(DefaultDatabaseUser)).toString(),
            installSetting(QStringLiteral("Database/Password"), QString::fromLatin1(DefaultDatabasePassword)).toString()};
}

QString SeedAdminPassword()
{
    return installSetting(QStringLiteral("Users/AdminPassword"), QString::fromLatin1(DefaultAdminPassword)).toString();
}

} // namespace tavrin::shell
