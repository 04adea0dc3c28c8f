#pragma once

#include "ServerAddress.h"

#include <QString>
#include <stdexcept>

namespace tavrin::db {

// Callers decide on the kind, never on a message's wording: the wording differs
// between engines, versions and languages.
enum class ErrorKind {
    Unknown,
    ConnectionFailed,
    ConnectionLost,
    AuthenticationFailed,
    MissingDatabase,
    DatabaseExists,
    DatabaseInUse,
    MissingTable,
    MissingColumn,
    UniqueViolation,
    ForeignKeyViolation,
    NotNullViolation,
    ConstraintViolation,
    Busy,
    Deadlock,
    SyntaxError,
    PermissionDenied,
    ReadOnly,
    DiskFull,
    CorruptFile,
    InvalidIdentifier,
    InvalidArgument,
    ToolFailed,
};

QString errorKindName(ErrorKind kind);

class DbError : public std::runtime_error
{
public:
    DbError(ErrorKind kind, const QString &message, const QString &nativeCode = {});

    ErrorKind kind() const { return m_kind; }
    QString message() const { return m_message; }
    // SQLite extended result code or PostgreSQL SQLSTATE, as the engine gave it.
    QString nativeCode() const { return m_nativeCode; }

private:
    ErrorKind m_kind;
    QString m_message;
    QString m_nativeCode;
};

ErrorKind kindFromSqliteCode(int extendedCode);
ErrorKind kindFromSqlState(const QString &sqlState);

// What the user is told when the database takes no changes (ReadOnly): which data folder
// cannot be written, or which server refuses changes. The engine's own words ("attempt to
// write a readonly database") name neither. No login or password appears in it.
QString readOnlyText(const ServerAddress &server);

} // namespace tavrin::db
