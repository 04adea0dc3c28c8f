#pragma once

#include <QList>
#include <QString>

#include <utility>

// The per-user settings store, addressed as existing installations' keys are: application name,
// section and key. One INI file per application name in sys::configFolder().
namespace tavrin::sys {

QString GetSetting(const QString &appName, const QString &section, const QString &key,
                   const QString &defaultValue = {});
// False when the store could not be written (the caller reports it).
bool SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value);
// Several keys of one section in one write of the store, for a caller that records a few
// together. False when the store could not be written.
bool SaveSettings(const QString &appName, const QString &section, const QList<std::pair<QString, QString>> &keys);
// Without a key the whole section goes.
bool DeleteSetting(const QString &appName, const QString &section, const QString &key = {});

} // namespace tavrin::sys
