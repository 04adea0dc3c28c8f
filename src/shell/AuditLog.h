#pragma once

#include "platform/db/Recordset.h"

#include <QString>

#include <functional>

namespace tavrin::db {
class Connection;
}

namespace tavrin::shell {

// The kinds of audit row, the first argument of WriteUserLog.
enum UserLogKind : int {
    UserLogLogin = 0,
    UserLogUpdate = 1,
    UserLogNew = 2,
    UserLogCancel = 3,
    UserLogDelete = 4,
    UserLogPrint = 5,
    UserLogRefresh = 6,
    UserLogLogout = 7,
};

// The TypeofAction text of a kind; empty for a number outside the table.
QString UserLogKindText(int kind);

// Writes one row of tbluserlog on the company connection for this computer and user, dated
// with the computer's own clock. Never throws: a failure is shown and the caller goes on,
// because the action being logged has already happened.
void WriteUserLog(int kind, const QString &action, const QString &oldData = {}, const QString &newData = {});

// The same row on the given connection, throwing DbError: for a change that writes its audit
// row inside its own transaction, so the row and the change stand or fall together.
void InsertUserLog(db::Connection &company, int kind, const QString &action, const QString &oldData = {},
                   const QString &newData = {});

// The rows of the users window's activity view for one user, oldest day first, with the
// day and time joined in the ID field as the activity list expects. Throws DbError; the
// view ends its click silently on one.
db::Recordset UserActivity(const QString &userName);

} // namespace tavrin::shell
