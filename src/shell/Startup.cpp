#include "Startup.h"

#include "platform/sys/Paths.h"
#include "platform/sys/UserSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QStringList>

#include <memory>

#ifdef QT_NETWORK_LIB
#include <QNetworkInformation>
#endif

namespace tavrin::shell {

namespace {

const QString FieldSeparator = QStringLiteral("<>");
const QString VersionApp = QStringLiteral("Tavrin2014");
const QString VersionSection = QStringLiteral("Settings");
const QString MajorKey = QStringLiteral("App.Major");
const QString MinorKey = QStringLiteral("App.Minor");
const QString RevisionKey = QStringLiteral("App.Revision");

// The number a text starts with, as the company id of the command line is read: "12abc" is 12,
// "abc" is 0.
qint64 leadingNumber(const QString &text)
{
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits).isDigit() && text.at(digits).unicode() < 128)
        ++digits;
    return text.left(digits).toLongLong();
}

int storedPart(const QString &key)
{
    bool ok = false;
    const int value = sys::GetSetting(VersionApp, VersionSection, key).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

CommandLineLogin ParseCommandLine(const QString &argumentText)
{
    const QStringList fields = argumentText.split(FieldSeparator);
    CommandLineLogin login;
    if (fields.size() < 2)
        return login;
    login.present = true;
    login.companyId = leadingNumber(fields.at(0));
    login.userName = fields.at(1);
    // Two fields name a user without a password: the login check then meets an empty one.
    login.password = fields.size() > 2 ? fields.at(2) : QString();
    return login;
}

QString ProcessArgumentText()
{
    return QCoreApplication::arguments().mid(1).join(u' ');
}

ProgramVersion StoredVersion()
{
    return {storedPart(MajorKey), storedPart(MinorKey), storedPart(RevisionKey)};
}

void StoreVersion(const ProgramVersion &version)
{
    sys::SaveSetting(VersionApp, VersionSection, MajorKey, QString::number(version.major));
    sys::SaveSetting(VersionApp, VersionSection, MinorKey, QString::number(version.minor));
    sys::SaveSetting(VersionApp, VersionSection, RevisionKey, QString::number(version.revision));
}

bool IsOlderVersion(const ProgramVersion &running, const ProgramVersion &stored)
{
    // Compared as a whole: a part on its own would call 6.0.1 older than 5.4.318.
    return running < stored;
}

QStringList MissingInstallFiles()
{
    // Installs write "Network.ini" while the check names "network.ini": on a file system that
    // minds case, a name is found whatever its case.
    const QStringList files = QDir(sys::resourcesFolder()).entryList(QDir::Files);
    QStringList missing;
    for (const QString &name : {QStringLiteral("classic.swf"), QStringLiteral("Network.ini")})
        if (!files.contains(name, Qt::CaseInsensitive))
            missing << name;
    return missing;
}

QString InstanceLockPath()
{
    return sys::configFolder() + QStringLiteral("/TavrinERP.instance.lock");
}

namespace {

// Held until the process ends; the lock file names its holder, so the next start takes over
// a lock left behind by a process that died.
std::unique_ptr<QLockFile> &heldInstanceLock()
{
    static std::unique_ptr<QLockFile> held;
    return held;
}

} // namespace

bool TakeInstanceLock()
{
    std::unique_ptr<QLockFile> &held = heldInstanceLock();
    const QString path = InstanceLockPath();
    if (held && held->fileName() == path)
        return true;
    QDir().mkpath(sys::configFolder());
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    held = std::move(lock);
    return true;
}

void ReleaseInstanceLock()
{
    heldInstanceLock().reset();
}

bool IsInternetConnected(QString *kind)
{
    if (kind)
        kind->clear();
#ifdef QT_NETWORK_LIB
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return false;
    const QNetworkInformation *information = QNetworkInformation::instance();
    if (!information || information->reachability() != QNetworkInformation::Reachability::Online)
        return false;
    const auto medium = information->transportMedium();
    if (kind
        && (medium == QNetworkInformation::TransportMedium::Ethernet
            || medium == QNetworkInformation::TransportMedium::WiFi))
        *kind = QStringLiteral("LAN");
    return true;
#else
    // Without Qt's network information the state is unknown, which callers take as offline.
    return false;
#endif
}

} // namespace tavrin::shell
