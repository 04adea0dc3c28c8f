#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
}

// The voucher-type rows the shell reads for itself: the one the opener loads a transaction
// window with, and the hot keys of the active types.
namespace tavrin::shell {

struct VoucherTypeRow
{
    qint64 id = 0;
    // The voucher type's kind: the base type it derives from (a base type is its own kind).
    qint64 parentId = 0;
    QString name;
};

// The voucher type of that id, or nothing when there is no such row.
std::optional<VoucherTypeRow> ReadVoucherType(db::Connection &company, qint64 vchTypeId);

struct HotKeyRow
{
    VoucherTypeRow type;
    // As stored: "Ctrl+F5", "Ctrl+Shift+A" ...; blanks around it are kept.
    QString shortKey;
};

// Every active voucher type that carries a hot key, in the order of their ids, whatever the
// user's rights or cost centres.
QList<HotKeyRow> ReadHotKeyRows(db::Connection &company);

} // namespace tavrin::shell
