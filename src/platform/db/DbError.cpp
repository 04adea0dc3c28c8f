#include "DbError.h"

namespace tavrin::db {

DbError::DbError(ErrorKind kind, const QString &message, const QString &nativeCode)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_message(message)
    , m_nativeCode(nativeCode)
{
}

QString errorKindName(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::Unknown: return QStringLiteral("Unknown");
    case ErrorKind::ConnectionFailed: return QStringLiteral("ConnectionFailed");
    case ErrorKind::ConnectionLost: return QStringLiteral("ConnectionLost");
    case ErrorKind::AuthenticationFailed: return QStringLiteral("AuthenticationFailed");
    case ErrorKind::MissingDatabase: return QStringLiteral("MissingDatabase");
    case ErrorKind::DatabaseExists: return QStringLiteral("DatabaseExists");
    case ErrorKind::DatabaseInUse: return QStringLiteral("DatabaseInUse");
    case ErrorKind::MissingTable: return QStringLiteral("MissingTable");
    case ErrorKind::MissingColumn: return QStringLiteral("MissingColumn");
    case ErrorKind::UniqueViolation: return QStringLiteral("UniqueViolation");
    case ErrorKind::ForeignKeyViolation: return QStringLiteral("ForeignKeyViolation");
    case ErrorKind::NotNullViolation: return QStringLiteral("NotNullViolation");
    case ErrorKind::ConstraintViolation: return QStringLiteral("ConstraintViolation");
    case ErrorKind::Busy: return QStringLiteral("Busy");
    case ErrorKind::Deadlock: return QStringLiteral("Deadlock");
    case ErrorKind::SyntaxError: return QStringLiteral("SyntaxError");
    case ErrorKind::PermissionDenied: return QStringLiteral("PermissionDenied");
    case ErrorKind::ReadOnly: return QStringLiteral("ReadOnly");
    case ErrorKind::DiskFull: return QStringLiteral("DiskFull");
    case ErrorKind::CorruptFile: return QStringLiteral("CorruptFile");
    case ErrorKind::InvalidIdentifier: return QStringLiteral("InvalidIdentifier");
    case ErrorKind::InvalidArgument: return QStringLiteral("InvalidArgument");
    case ErrorKind::ToolFailed: return QStringLiteral("ToolFailed");
    }
    return QStringLiteral("Unknown");
}

ErrorKind kindFromSqliteCode(int code)
{
    switch (code) {
    case 2067: // SQLITE_CONSTRAINT_UNIQUE
    case 1555: // SQLITE_CONSTRAINT_PRIMARYKEY
        return ErrorKind::UniqueViolation;
    case 787: // SQLITE_CONSTRAINT_FOREIGNKEY
        return ErrorKind::ForeignKeyViolation;
    case 1299: // SQLITE_CONSTRAINT_NOTNULL
        return ErrorKind::NotNullViolation;
    case 8: // SQLITE_READONLY and its extended codes
    case 264: case 520: case 776: case 1032: case 1288:
        return ErrorKind::ReadOnly;
    case 13: // SQLITE_FULL
        return ErrorKind::DiskFull;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
    case 267: case 523:
        return ErrorKind::CorruptFile;
    case 14: // SQLITE_CANTOPEN
        return ErrorKind::ConnectionFailed;
    case 23: // SQLITE_AUTH
        return ErrorKind::PermissionDenied;
    default:
        break;
    }
    switch (code & 0xff) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return ErrorKind::Busy;
    case 19: // SQLITE_CONSTRAINT
        return ErrorKind::ConstraintViolation;
    case 10: // SQLITE_IOERR
        return ErrorKind::ConnectionLost;
    default:
        return ErrorKind::Unknown;
    }
}

ErrorKind kindFromSqlState(const QString &state)
{
    if (state == u"23505") return ErrorKind::UniqueViolation;
    if (state == u"23503") return ErrorKind::ForeignKeyViolation;
    if (state == u"23502") return ErrorKind::NotNullViolation;
    if (state.startsWith(u"23")) return ErrorKind::ConstraintViolation;
    if (state == u"42P01") return ErrorKind::MissingTable;
    if (state == u"42703") return ErrorKind::MissingColumn;
    if (state == u"3D000") return ErrorKind::MissingDatabase;
    if (state == u"42P04") return ErrorKind::DatabaseExists;
    if (state == u"55006") return ErrorKind::DatabaseInUse;
    if (state == u"40P01") return ErrorKind::Deadlock;
    if (state == u"55P03" || state == u"40001") return ErrorKind::Busy;
    if (state == u"42601") return ErrorKind::SyntaxError;
    if (state == u"42501") return ErrorKind::PermissionDenied;
    if (state == u"28P01" || state == u"28000") return ErrorKind::AuthenticationFailed;
    if (state == u"25006") return ErrorKind::ReadOnly;
    if (state.startsWith(u"53")) return ErrorKind::DiskFull;
    if (state.startsWith(u"08") || state == u"57P01" || state == u"57P02" || state == u"57P03")
        return ErrorKind::ConnectionLost;
    if (state.startsWith(u"XX")) return ErrorKind::CorruptFile;
    return ErrorKind::Unknown;
}

} // namespace tavrin::db
