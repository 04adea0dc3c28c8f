/*
 * Limits password boxes to one length, and hashes, checks and stores user passwords in
 * tblUserMaster. Typed text goes through PasswordCompareText both when a hash is made and when one
 * is verified, so the two sides agree. The only state kept between calls is a property on the box
 * itself.
 */
#include "Passwords.h"

#include "InstallSettings.h"
#include "helpers/FormControls.h"

#include "platform/db/Connection.h"
#include "platform/sys/PasswordHash.h"
#include "platform/ui/Messages.h"

#include <QLineEdit>

namespace tavrin::shell {

// ---- Checking and storing ----------------------------------------------------------------

QString PasswordTooLongText()
{
    return QStringLiteral("A password can have at most %1 characters.").arg(PasswordMaxLength);
}

void LimitPasswordBox(QLineEdit *box)
{
    box->setMaxLength(PasswordMaxLength);
    // The box refuses what goes beyond the length (keys and the rest of a paste); behind the
    // mask the user could not see that anything was left out.
    // Told once for each time the box fills up, not for every further key.
    static const char ToldProperty[] = "passwordTooLongTold";
    // The signal can also come for other refused input, so the length test lets the message
    // through only when the box is full. With the limit at 64, the 65th key brings the message and
    // the 66th is silent.
    QObject::connect(box, &QLineEdit::inputRejected, box, [box] {
        if (box->text().size() < PasswordMaxLength || box->property(ToldProperty).toBool())
            return;
        box->setProperty(ToldProperty, true);
        ui::MsgBox(PasswordTooLongText(), ui::MsgExclamation);
    });
    // Deleting down to 63 characters arms the message again.
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString &text) {
        if (text.size() < PasswordMaxLength)
            box->setProperty(ToldProperty, false);
    });
}

QLineEdit *NewPasswordBox(QWidget *parent, const char *name)
{
    auto *box = PasswordBox(parent, name);
    LimitPasswordBox(box);
    return box;
}

QString PasswordCompareText(const QString &typed)
{
    // Stored hashes depend on this rule: " Secret1 " is hashed as "SECRET1", and a change here
    // would stop existing passwords from matching.
    return typed.trimmed().toUpper();
}

QString HashedPassword(const QString &typed)
{
    return sys::hashPassword(PasswordCompareText(typed), PasswordHashCost());
}

bool PasswordMatches(db::Connection &company, const QString &userName, const QString &typedPassword)
{
    const QVariant stored = company.scalar(QStringLiteral("SELECT Pwd FROM tblUserMaster WHERE UserName = ?"),
                                           {userName.trimmed()});
    if (stored.isNull())
        return false;
    return sys::verifyPassword(stored.toString(), PasswordCompareText(typedPassword));
}

Outcome<> ConfirmPassword(db::Connection &company, const QString &userName, const QString &typedPassword)
{
    const db::Recordset rs = company.query(QStringLiteral("SELECT Pwd FROM tblUserMaster WHERE UserName = ?"),
                                           {userName.trimmed()});
    // A missing user and a null Pwd must stay apart here, as only the second gets a message; a
    // scalar would give null for both.
    if (rs.isEmpty())
        return Refusal{};
    const QVariant stored = rs.row(0).value(0);
    if (stored.isNull() || !sys::verifyPassword(stored.toString(), PasswordCompareText(typedPassword)))
        return Refusal{QStringLiteral("Password incorrect"), ui::MsgExclamation};
    // Empty braces build the default Outcome, which holds a value and so tests as true.
    return {};
}

int SetUserPassword(db::Connection &company, const QString &userName, const QString &newPassword, bool clearMustChange)
{
    const QString hash = HashedPassword(newPassword);
    // One statement changes the flag and the hash together; the values follow the order of the
    // question marks.
    if (clearMustChange)
        return company.execute(
            QStringLiteral("UPDATE tblUserMaster SET changepwdonlogon = ?, Pwd = ? WHERE UserName = ?"),
            {0, hash, userName.trimmed()});
    return company.execute(QStringLiteral("UPDATE tblUserMaster SET Pwd = ? WHERE UserName = ?"),
                           {hash, userName.trimmed()});
}

} // namespace tavrin::shell
