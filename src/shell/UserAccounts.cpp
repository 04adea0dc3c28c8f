/*
 * Reads and writes the users in tblUserMaster and decides whether a user has logged activity to
 * show. A save runs in the caller's transaction and turns the typed password and hint answer into
 * hashes. Inserts and updates share one set of columns, and each adds the columns it treats in its
 * own way. Database errors are not caught here, so they reach the caller.
 */
#include "UserAccounts.h"

#include "InstallSettings.h"
#include "Passwords.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/sys/PasswordHash.h"

#include <QDateTime>
#include <QVariantMap>

namespace tavrin::shell::UserAccounts {

namespace {

const QString Users = QStringLiteral("tblUserMaster");
const QString ReservedName = QStringLiteral("Orv");

// Hint answers are compared ignoring case, so the hash is of the answer as the login compares it.
QString hashedHintAnswer(const QString &typed)
{
    // Trimmed and upper-cased before hashing, so " Rex " and "REX" both hash the text "REX". A
    // check that prepares the answer differently would not match the stored hash.
    return sys::hashPassword(typed.trimmed().toUpper(), PasswordHashCost());
}

// The working hours are date-and-time columns of which only the time counts.
QVariant hoursValue(const QTime &time)
{
    // The date is only a fixed carrier, and seconds are dropped: 09:30:45 is stored as 09:30:00.
    return QDateTime(QDate(1900, 1, 1), QTime(time.hour(), time.minute()));
}

// Reads back what hoursValue wrote, whether the database hands over a date-and-time or a text. A
// missing value reads as noon, an unreadable one as midnight.
QTime storedTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().time();
    // Keeps what follows the last blank or "T": "1900-01-01 09:30:00" and "1900-01-01T09:30:00"
    // both leave "09:30:00".
    const QString text = value.toString().trimmed().section(QLatin1Char(' '), -1).section(QLatin1Char('T'), -1);
    if (value.isNull() || text.isEmpty())
        return QTime(12, 0);
    QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(text, QStringLiteral("HH:mm"));
    return time.isValid() ? time : QTime(0, 0);
}

// The columns every save writes, whether the user is new or not.
QVariantMap commonColumns(const UserRecord &user, qint64 groupId)
{
    // The group comes from the argument and not from the record, because SaveUser may override it.
    // UserID, UserName, Pwd and HintAnswer are left to SaveUser, which handles them differently
    // for new and existing users.
    return {
        {QStringLiteral("GroupID"), groupId},
        {QStringLiteral("Status"), user.status},
        {QStringLiteral("CostCentre"), groupId == AdminGroupId ? QString() : user.costCentre},
        {QStringLiteral("changepwdonlogon"), user.changePasswordOnLogon ? 1 : 0},
        {QStringLiteral("HintQuestion"), user.hintQuestion.trimmed()},
        {QStringLiteral("WorkingDays"), user.workingDays},
        {QStringLiteral("WorkFrom"), hoursValue(user.workFrom)},
        {QStringLiteral("WorkTo"), hoursValue(user.workTo)},
    };
}

} // namespace

bool IsReservedName(const QString &userName)
{
    return userName.trimmed().compare(ReservedName, Qt::CaseInsensitive) == 0;
}

std::optional<StoredUser> ReadUser(db::Connection &company, qint64 userId)
{
    const db::Recordset row = company.query(
        QStringLiteral("SELECT UserID, UserName, GroupID, Status, CostCentre, changepwdonlogon, HintQuestion, "
                       "HintAnswer, WorkingDays, WorkFrom, WorkTo FROM tblUserMaster WHERE UserID = ?"),
        {userId});
    if (row.isEmpty())
        return std::nullopt;
    const auto value = [&row](const char *column) { return row.value(0, QString::fromLatin1(column)); };
    StoredUser user;
    user.userId = value("UserID").toLongLong();
    user.userName = value("UserName").toString();
    user.groupId = value("GroupID").toLongLong();
    // Any number but 0 counts as active; a null reads as 0 and so as blocked.
    user.status = value("Status").toInt() == 0 ? 0 : 1;
    user.costCentre = value("CostCentre").toString();
    user.changePasswordOnLogon = value("changepwdonlogon").toInt() == 1;
    user.hintQuestion = value("HintQuestion").toString();
    user.hasHintAnswer = !value("HintAnswer").toString().isEmpty();
    // A null and an empty text both become an empty workingDays, so this flag alone tells them
    // apart.
    user.hasWorkingDays = !value("WorkingDays").isNull();
    user.workingDays = value("WorkingDays").toString();
    user.workFrom = storedTime(value("WorkFrom"));
    user.workTo = storedTime(value("WorkTo"));
    return user;
}

qint64 SaveUser(db::Transaction &transaction, const UserRecord &user)
{
    db::Connection &company = transaction.connection();
    // Locked before the number is picked: without it, two saves at once could arrive at the same
    // UserID.
    transaction.lock(Users);
    if (user.userId == 0) {
        const qint64 userId = db::NextId(transaction, Users, QStringLiteral("UserID"));
        QVariantMap row = commonColumns(user, user.groupId);
        row.insert(QStringLiteral("UserID"), userId);
        row.insert(QStringLiteral("UserName"), user.userName.trimmed());
        row.insert(QStringLiteral("Pwd"), HashedPassword(user.password));
        // A blank answer is stored as empty text rather than as the hash of one, so ReadUser
        // reports that there is no hint answer.
        row.insert(QStringLiteral("HintAnswer"),
                   user.hintAnswer.trimmed().isEmpty() ? QString() : hashedHintAnswer(user.hintAnswer));
        db::insertRow(company, Users, row);
        return userId;
    }

    // An id of 0 has already returned above. For the administrator the forced group also makes
    // commonColumns clear the cost centres.
    const bool admin = user.userId <= AdminUserId;
    QVariantMap row = commonColumns(user, admin ? AdminGroupId : user.groupId);
    row.insert(QStringLiteral("UserName"), admin ? AdminName : user.userName);
    // Only hashes are stored, so a blank box cannot show what it keeps: left blank, it keeps it.
    if (!user.password.isEmpty())
        row.insert(QStringLiteral("Pwd"), HashedPassword(user.password));
    // An answer made only of blanks counts as left blank, whereas a password of blanks replaces
    // the stored one.
    if (!user.hintAnswer.trimmed().isEmpty())
        row.insert(QStringLiteral("HintAnswer"), hashedHintAnswer(user.hintAnswer));
    db::updateRow(company, Users, row, db::Where().eq(QStringLiteral("UserID"), user.userId));
    return user.userId;
}

Outcome<> ActivityToShow(db::Connection &company, const QString &userName)
{
    const QString name = userName.trimmed();
    if (name.isEmpty())
        return Refusal{QStringLiteral("Please enter the UserName and proceed."), ui::MsgExclamation};
    const auto countOf = [&](const QString &sql) { return company.scalar(sql, {name}).toLongLong(); };
    // Asked before the log, so a mistyped name is told as unknown rather than as idle. A name with
    // log rows but no user row is refused here too.
    if (countOf(QStringLiteral("SELECT COUNT(*) FROM tblUserMaster WHERE UserName = ?")) == 0)
        return Refusal{QStringLiteral("There is no User existing by this name."), ui::MsgExclamation};
    if (countOf(QStringLiteral("SELECT COUNT(*) FROM tbluserlog WHERE LoginName = ?")) == 0)
        return Refusal{QStringLiteral("There is no actions by this user."), ui::MsgExclamation};
    return {};
}

} // namespace tavrin::shell::UserAccounts
