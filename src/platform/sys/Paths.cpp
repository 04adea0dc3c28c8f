#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>

namespace tavrin::sys {

namespace {

QString fromEnvironment(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    // Cleaning drops a trailing slash (except on a root), so callers can append "/name".
    return value.isEmpty() ? QString() : QDir::cleanPath(value);
}

} // namespace

QString programFolder()
{
    const QString home = fromEnvironment("TAVRIN_HOME");
    if (!home.isEmpty())
        return home;
    // applicationDirPath() needs the application object; before that exists, the working directory
    // answers instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString resourcesFolder()
{
    return programFolder() + QStringLiteral("/Resources");
}

QString resourcePath(const QString &fileName)
{
    return resourcesFolder() + u'/' + fileName;
}

QString driveC()
{
    const QString drive = fromEnvironment("TAVRIN_DRIVE_C");
    return drive.isEmpty() ? programFolder() + QStringLiteral("/drive_c") : drive;
}

QString driveCPath(const QString &windowsPath)
{
    QString path = windowsPath;
    path.replace(u'\\', u'/');
    // For "c:\OrvData\Data", rest is "/OrvData/Data" and the result is driveC() + "/OrvData/Data";
    // "C:" alone gives driveC() itself.
    if (path.size() >= 2 && path.at(1) == u':' && path.at(0).toUpper() == u'C') {
        QString rest = path.mid(2);
        while (rest.startsWith(u'/'))
            rest.remove(0, 1);
        return rest.isEmpty() ? driveC() : driveC() + u'/' + rest;
    }
    return path;
}

QString embeddedDataFolder(const QString &serverName)
{
    // Without its slashes the name stays one folder level: "HOST\SQL" becomes "HOSTSQL".
    QString name = serverName;
    name.remove(u'\\');
    name.remove(u'/');
    return driveC() + QStringLiteral("/OrvData/Data/") + name + u'/';
}

QString configFolder()
{
    const QString config = fromEnvironment("TAVRIN_CONFIG");
    if (!config.isEmpty())
        return config;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/TavrinERP");
}

QString documentsFolder()
{
    const QString documents = fromEnvironment("TAVRIN_DOCUMENTS");
    if (!documents.isEmpty())
        return documents;
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty location when it cannot determine one.
    return desktop.isEmpty() ? QDir::homePath() : desktop;
}

QString computerName()
{
    // Tests give the program a computer name of their own, so what it writes does not
    // depend on the machine the tests run on.
    const QString name = fromEnvironment("TAVRIN_COMPUTERNAME");
    if (!name.isEmpty())
        return name;
    return QSysInfo::machineHostName();
}

} // namespace tavrin::sys
