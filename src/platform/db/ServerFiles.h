#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

// The files of the embedded server and the temporary files of its whole-database work, shared
// by the server's operations and by the clearing that follows a killed program.
namespace tavrin::db::files {

// A temporary file's name names the computer and process that write it, so a later run can
// tell a file left by a killed program from one that another program is still writing.
QString temporaryName(const QString &base);

// Our temporary files in folder whose writer is gone: a program of this computer that no
// longer runs, or, for files another computer wrote into a shared folder, untouched for a
// day. Only names that begin with namePrefix are looked at. Gives the files removed.
QStringList clearStaleTemporaryFiles(const QString &folder, const QString &namePrefix = {});

// The server's lock files (one per named lock) whose program no longer runs. Gives them.
QStringList clearStaleLockFiles(const QString &folder);

void removeSqliteFiles(const QString &file);

// Replaces target by source in one step, so a reader never sees half a file.
void replaceFile(const QString &source, const QString &target);

// The application id of an SQLite file's header, as its pages say (a write still in the
// write-ahead log counts); 0 when the file has none or cannot be read.
qint32 sqliteApplicationId(const QString &file);
// Sets it on a file no one else has open.
void setSqliteApplicationId(const QString &file, qint32 id);

// The message of a database someone else has open.
QString inUseText(const QString &catalog);

// Keeps every other connection, of this program or another, away from an embedded database:
// no one can read or write it until this is released. Refuses (DatabaseInUse) while another
// connection has it open. A connection that was only waiting for the file when it is deleted or
// replaced finds the old file turned into no database, so its work fails instead of going
// into a file no one sees again.
class ExclusiveHold
{
public:
    ExclusiveHold(const QString &file, const QString &catalog);
    ~ExclusiveHold();
    ExclusiveHold(const ExclusiveHold &) = delete;
    ExclusiveHold &operator=(const ExclusiveHold &) = delete;

    // Once the old file's name is gone (deleted, or taken by another file): make what is left
    // of it no database.
    void spoilOldFile();

private:
    void release();

    QFile m_old;
    QString m_name;
};

} // namespace tavrin::db::files
