#pragma once

#include <QString>

// Where the program keeps its files. Operators and tests move every one of these
// folders with environment variables:
//   TAVRIN_HOME     the program folder (default: the folder of the executable)
//   TAVRIN_DRIVE_C  the folder that stands for the root of drive C (default: <program folder>/drive_c)
//   TAVRIN_CONFIG   the per-user settings folder (default: the user's configuration folder)
//   TAVRIN_DOCUMENTS the user's documents folder, where outputs no program opened are kept
//                   (default: the desktop's documents folder)
namespace tavrin::sys {

QString programFolder();
QString resourcesFolder();
// A file of the Resources folder, by its plain name ("Network.ini").
QString resourcePath(const QString &fileName);

QString driveC();
// A path written the Windows way under drive C ("C:\OrvData\Data") as a path under driveC().
// Anything that is not a drive C path is returned with its backslashes turned to slashes.
QString driveCPath(const QString &windowsPath);

// The data folder of an embedded database server: <drive C>/OrvData/Data/<server name without
// backslashes>/, with the final slash.
QString embeddedDataFolder(const QString &serverName);

QString configFolder();

// The user's documents folder: where a clerk looks for what the program wrote for him.
QString documentsFolder();

// This computer's network name.
QString computerName();

} // namespace tavrin::sys
