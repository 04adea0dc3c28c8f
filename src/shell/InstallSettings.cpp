#include "InstallSettings.h"

#include "platform/sys/Paths.h"

#include <QFileInfo>
#include <QSettings>

namespace tavrin::shell {

namespace {

// The built-in values, kept as the defaults of the settings, so installations made before the
// file existed keep working. The database login has
// no built-in password: without one of the installation's own, the server's authentication
// decides (its password file, peer or trust rules), and no role's password is ever changed.
const char DefaultDatabaseUser[] = "sa";
const char DefaultAdminPassword[] = "tulip";

QVariant installSetting(const QString &key, const QVariant &defaultValue)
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
            installSetting(QStringLiteral("Database/Password"), QString()).toString()};
}

sys::HashCost PasswordHashCost()
{
    const sys::HashCost cost = sys::defaultHashCost();
    const auto number = [](const QString &key, quint64 defaultValue) {
        bool ok = false;
        const quint64 value = installSetting(key, defaultValue).toULongLong(&ok);
        return ok ? value : defaultValue;
    };
    return {number(QStringLiteral("Users/PasswordHashOperations"), cost.operations),
            number(QStringLiteral("Users/PasswordHashMemoryKiB"), cost.memoryKiB)};
}

QString SeedAdminPassword()
{
    return installSetting(QStringLiteral("Users/AdminPassword"), QString::fromLatin1(DefaultAdminPassword)).toString();
}

} // namespace tavrin::shell
