/*
 * Keeps string settings in one INI file per application name, through QSettings. Each call builds
 * the file name and the key with the same two helpers, opens its own store and lets it go on
 * return. The writing calls sync before they report, so their result covers the write to disk.
 */
#include "UserSettings.h"

#include "Paths.h"

#include <QDir>
#include <QSettings>

namespace tavrin::sys {

namespace {

QString settingsFile(const QString &appName)
{
    QString name = appName.trimmed();
    // An application name becomes a file name: keep it inside the settings folder.
    for (QChar &c : name) {
        // A name such as "A/B" becomes "A_B", giving the file "A_B.ini".
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32)
            c = u'_';
    }
    if (name.isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("_");
    return configFolder() + u'/' + name + QStringLiteral(".ini");
}

// Sections may be nested with a backslash ("Settings\frmStudent"): existing keys are named so.
QString settingsKey(const QString &section, const QString &key)
{
    QString group = section;
    // QSettings separates groups with a slash: section "Settings\frmStudent" and key "Left" give
    // "Settings/frmStudent/Left".
    group.replace(u'\\', u'/');
    return key.isEmpty() ? group : group + u'/' + key;
}

} // namespace

QString GetSetting(const QString &appName, const QString &section, const QString &key, const QString &defaultValue)
{
    const QSettings store(settingsFile(appName), QSettings::IniFormat);
    const QVariant value = store.value(settingsKey(section, key));
    // Only a missing key gives the default; a value stored as empty text comes back empty.
    return value.isValid() ? value.toString() : defaultValue;
}

bool SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value)
{
    QDir().mkpath(configFolder());
    QSettings store(settingsFile(appName), QSettings::IniFormat);
    store.setValue(settingsKey(section, key), value);
    // setValue() only changes the copy in memory; status() can tell of a failed write only after
    // this.
    store.sync();
    return store.status() == QSettings::NoError;
}

bool SaveSettings(const QString &appName, const QString &section, const QList<std::pair<QString, QString>> &keys)
{
    // Nothing to save counts as success and leaves the disk untouched.
    if (keys.isEmpty())
        return true;
    QDir().mkpath(configFolder());
    QSettings store(settingsFile(appName), QSettings::IniFormat);
    for (const auto &[key, value] : keys)
        store.setValue(settingsKey(section, key), value);
    store.sync();
    return store.status() == QSettings::NoError;
}

bool DeleteSetting(const QString &appName, const QString &section, const QString &key)
{
    QSettings store(settingsFile(appName), QSettings::IniFormat);
    store.remove(settingsKey(section, key));
    store.sync();
    return store.status() == QSettings::NoError;
}

} // namespace tavrin::sys
