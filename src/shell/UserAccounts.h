#pragma once

#include "Outcome.h"

#include <QString>
#include <QTime>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

namespace tavrin::shell::UserAccounts {

// The first user is the administrator and the first group the administrators' group.
inline constexpr qint64 AdminUserId = 1;
inline constexpr qint64 AdminGroupId = 1;
inline const QString AdminName = QStringLiteral("ADMIN");

// A user as the users window hands it over to be written.
struct UserRecord
{
    qint64 userId = 0; // 0 for a new user
    QString userName;
    // As typed. On an edit an empty password keeps the stored hash.
    QString password;
    qint64 groupId = 0;
    int status = 1; // 0 blocked, 1 active
    // The cost centres the user may not use ("4,9,-1"); ignored for the administrators' group.
    QString costCentre;
    bool changePasswordOnLogon = false;
    QString hintQuestion;
    // As typed. On an edit an empty answer keeps the stored hash.
    QString hintAnswer;
    QString workingDays; // "MONDAY,TUESDAY,0"
    QTime workFrom;
    QTime workTo;
};

// A stored user as a window shows it. The password and the hint answer are hashes: they are
// never read back, only whether an answer is stored.
struct StoredUser
{
    qint64 userId = 0;
    QString userName;
    qint64 groupId = 0;
    int status = 1;
    QString costCentre;
    bool changePasswordOnLogon = false;
    QString hintQuestion;
    bool hasHintAnswer = false;
    // Null when none was ever stored.
    QString workingDays;
    bool hasWorkingDays = false;
    QTime workFrom;
    QTime workTo;
};

// The name the program keeps for itself, in any case and with any blanks around it.
bool IsReservedName(const QString &userName);

// The user with this UserID, or nothing when there is none. Throws DbError.
std::optional<StoredUser> ReadUser(db::Connection &company, qint64 userId);

// Writes the user in the caller's transaction and returns its UserID: a new user gets the
// next UserID, an existing one is updated. The first user stays "ADMIN" in the first group
// whatever the record says; a new user's name is trimmed, an existing one's kept as typed.
// Throws DbError (UniqueViolation for a name another user has).
qint64 SaveUser(db::Transaction &transaction, const UserRecord &user);

// Whether the activity list of the user (the name as typed in the users window) has anything
// to show; when not, the refusal says why: no name, no such user, or nothing logged for them.
// Throws DbError.
Outcome<> ActivityToShow(db::Connection &company, const QString &userName);

} // namespace tavrin::shell::UserAccounts
