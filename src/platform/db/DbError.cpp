/*
 * Turns engine-specific failures into the shared ErrorKind and words the read-only message shown
 * to users. Two mapping functions, one for SQLite's numeric codes and one for PostgreSQL's
 * SQLSTATE strings, test specific codes before the wider family, and give Unknown when nothing
 * matches. The functions keep no state, so they can be called in any order.
 */
#include "DbError.h"

#include <QDir>

namespace tavrin::db {

// The base class gets a UTF-8 copy of the message, so code that catches std::exception can still
// read it through what(). The QString is kept as well, which spares callers a conversion back.
DbError::DbError(ErrorKind kind, const QString &message, const QString &nativeCode)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_message(message)
    , m_nativeCode(nativeCode)
{}

QString errorKindName(ErrorKind kind)
{
    // With no default label, a compiler that checks enum switches can point out a newly added kind
    // that has no name here. The return after the switch covers a value outside the enum, such as
    // one made by a cast.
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
    // The constraint codes tell their kinds apart only in the extended code; for every other
    // code the primary code (the low byte) decides, so an extended code added by a later
    // SQLite still lands in its family.
    switch (code) {
    // An extended code holds the primary code in its low byte: 2067 is 8 * 256 + 19. All four
    // codes here reduce to 19, so without this first switch they would end up as plain
    // ConstraintViolation.
    case 2067: // SQLITE_CONSTRAINT_UNIQUE
    case 1555: // SQLITE_CONSTRAINT_PRIMARYKEY
        return ErrorKind::UniqueViolation;
    case 787: // SQLITE_CONSTRAINT_FOREIGNKEY
        return ErrorKind::ForeignKeyViolation;
    case 1299: // SQLITE_CONSTRAINT_NOTNULL
        return ErrorKind::NotNullViolation;
    default: break;
    }
    // For example 517 (2 * 256 + 5) becomes 5 and so Busy, and a failed CHECK, 275 (256 + 19),
    // becomes 19.
    switch (code & 0xff) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return ErrorKind::Busy;
    case 8: // SQLITE_READONLY: the file, its folder or the connection takes no writes
        return ErrorKind::ReadOnly;
    case 10: // SQLITE_IOERR
        return ErrorKind::ConnectionLost;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return ErrorKind::CorruptFile;
    case 13: // SQLITE_FULL
        return ErrorKind::DiskFull;
    case 14: // SQLITE_CANTOPEN
        return ErrorKind::ConnectionFailed;
    // Also reached when only the primary code 19 was passed in; the exact constraint cannot be
    // told from that.
    case 19: // SQLITE_CONSTRAINT
        return ErrorKind::ConstraintViolation;
    case 23: // SQLITE_AUTH
        return ErrorKind::PermissionDenied;
    // Code 1, SQLite's general error, lands here: a missing table and a syntax error share it, so
    // the number alone cannot separate them.
    default: return ErrorKind::Unknown;
    }
}

ErrorKind kindFromSqlState(const QString &state)
{
    // The exact class 23 states must stay above the "23" prefix test, which would otherwise
    // swallow them. A failed CHECK, 23514, passes the three exact tests and becomes
    // ConstraintViolation. Comparisons are case-sensitive, so letters in a state must be upper
    // case.
    if (state == u"23505")
        return ErrorKind::UniqueViolation;
    if (state == u"23503")
        return ErrorKind::ForeignKeyViolation;
    if (state == u"23502")
        return ErrorKind::NotNullViolation;
    if (state.startsWith(u"23"))
        return ErrorKind::ConstraintViolation;
    if (state == u"42P01")
        return ErrorKind::MissingTable;
    if (state == u"42703")
        return ErrorKind::MissingColumn;
    if (state == u"3D000")
        return ErrorKind::MissingDatabase;
    if (state == u"42P04")
        return ErrorKind::DatabaseExists;
    if (state == u"55006")
        return ErrorKind::DatabaseInUse;
    if (state == u"40P01")
        return ErrorKind::Deadlock;
    // A lock that could not be had and a serialization failure both mean that another transaction
    // was in the way. A deadlock has its own kind above.
    if (state == u"55P03" || state == u"40001")
        return ErrorKind::Busy;
    if (state == u"42601")
        return ErrorKind::SyntaxError;
    if (state == u"42501")
        return ErrorKind::PermissionDenied;
    if (state == u"28P01" || state == u"28000")
        return ErrorKind::AuthenticationFailed;
    if (state == u"25006")
        return ErrorKind::ReadOnly;
    if (state.startsWith(u"53"))
        return ErrorKind::DiskFull;
    // Class 08 is matched whole, but class 57 only by its shutdown and not-yet-accepting states. A
    // prefix test on "57" would also report a cancelled query, 57014, as a lost connection.
    if (state.startsWith(u"08") || state == u"57P01" || state == u"57P02" || state == u"57P03")
        return ErrorKind::ConnectionLost;
    if (state.startsWith(u"XX"))
        return ErrorKind::CorruptFile;
    // An empty state matches no test above and ends here too.
    return ErrorKind::Unknown;
}

QString readOnlyText(const ServerAddress &server)
{
    if (server.isPostgres()) {
        // Host and port only: the server name may carry a login.
        return QStringLiteral("The database server %1 (port %2) accepts no changes at present, so nothing was saved. "
                              "Please ask whoever looks after the server.")
            .arg(server.host)
            .arg(server.port);
    }
    // cleanPath works on forward slashes, so it runs before the switch to native separators. On
    // Windows "C:/data/../store/" becomes "C:\store". The cleaning is purely textual and does not
    // touch the disk.
    QString folder = QDir::toNativeSeparators(QDir::cleanPath(server.dataFolder));
    return QStringLiteral("The data folder %1 cannot be written, so nothing was saved. "
                          "Please ask whoever looks after this computer to let its users write to that folder.")
        .arg(folder);
}

} // namespace tavrin::db
