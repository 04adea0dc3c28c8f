#pragma once

#include "Outcome.h"

#include <QString>

class QLineEdit;
class QWidget;

namespace tavrin::db {
class Connection;
}

namespace tavrin::shell {

// Passwords are kept only as Argon2id hashes of the text the program compares: the typed
// password trimmed and upper-cased, so case and surrounding blanks never matter. They are
// compared through the hash alone; a typed text equal to the stored hash is no match.

// The one length every box that sets or checks a password takes, the login's included: a
// password that one box cut short would never match what another box lets the user type.
inline constexpr int PasswordMaxLength = 64;
// Gives a password box that length; a key or a paste beyond it is refused with a message
// instead of being dropped unseen behind the mask.
void LimitPasswordBox(QLineEdit *box);
// A new password box of that length, named as the code and the tests know it.
QLineEdit *NewPasswordBox(QWidget *parent, const char *name);
// What the user is told when a password box refuses more characters.
QString PasswordTooLongText();

// The text a password is compared as.
QString PasswordCompareText(const QString &typed);
// The stored form of a typed password (an empty password has a hash too).
QString HashedPassword(const QString &typed);

// Whether the typed password is the user's own; false when there is no such user.
bool PasswordMatches(db::Connection &company, const QString &userName, const QString &typedPassword);

// The re-confirmation of a user's own password before a guarded step: a wrong password is
// refused with its message; a user who is not there is refused without a word, since the
// user name is the session's own and not typed.
Outcome<> ConfirmPassword(db::Connection &company, const QString &userName, const QString &typedPassword);

// Stores the new password of the user, optionally lifting the must-change-at-login flag.
// Rows changed: 0 when there is no such user.
int SetUserPassword(db::Connection &company, const QString &userName, const QString &newPassword,
                    bool clearMustChange = false);

} // namespace tavrin::shell
