#pragma once

#include <QList>
#include <QString>

namespace tavrin::db {
class Connection;
}

namespace tavrin::shell {

// The actions a window asks about; any other number only asks whether the key is granted.
enum RightAction : int {
    RightCreate = 1,
    RightUpdate = 2,
    RightDelete = 3,
    RightCancel = 4,
    RightView = 5,
    RightPrint = 6,
    RightChangeDate = 7,
    RightPostAtOnce = 8,
};

// Whether the logged-in user may take the action on the rights key, read from the group's
// rights string in GlobalSettings.AccessLevel; never touches the database. A refusal shows
// its error message unless silent.
bool CheckRight(int action, const QString &key, bool silent = false);

// The rights key of a voucher type: its id followed by "Key" (24Key). Every window forms
// a voucher type's key through this, so the groups window and the checks always agree.
QString VoucherTypeRightsKey(qint64 voucherTypeId);

struct RightsKey
{
    QString key;
    // What the groups window shows: the key itself, or the voucher type's name.
    QString caption;
};

struct RightsKeyGroup
{
    QString caption;
    QList<RightsKey> keys;
};

// The keys the user groups window offers, in the order rights strings are written. The
// Transactions group comes from the company's active voucher types each time.
QList<RightsKeyGroup> RightsKeyTree(db::Connection &company);

} // namespace tavrin::shell
