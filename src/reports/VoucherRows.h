#pragma once

#include <QList>

namespace tavrin::db {
class Connection;
}
namespace tavrin::ui {
class FlexGrid;
class GridRows;
} // namespace tavrin::ui

// What the statements that list vouchers (the day book and the ledger statements) leave in
// their rows for the drill-down, and the classes of voucher types they order and filter by.
namespace tavrin::reports {

class frmAccDisplay;

// A voucher row keeps the voucher's ids as numbers in its cells, never as text to parse or
// look up by name: the voucher type id beside the voucher type's name in VoucherTypeColumn,
// the voucher id in the hidden VoucherIdColumn. The drill-down opens the voucher from them
// in its own voucher type's window, whatever that type's name holds and whatever the other
// columns show.
inline constexpr int VoucherTypeColumn = 2;
inline constexpr int VoucherIdColumn = 5;

struct VoucherRowKey
{
    qint64 vchTypeId = 0;
    qint64 vchId = 0;

    bool opens() const { return vchTypeId > 0 && vchId > 0; }
};

// Marks a row as the voucher's: set after the row's texts, since a new text drops the numbers.
void MarkVoucherRow(ui::GridRows &rows, int row, const VoucherRowKey &key);
// The ids a row carries; zeros for a row that stands for no voucher.
VoucherRowKey VoucherRowOf(const ui::FlexGrid &grid, int row);

// The voucher types of the classes the day book orders by and the ledger statements keep
// apart: receipts (parent kind 7), kind 1, the ledgers' opening balances (kind 1005) and
// kind 4, each by id ascending.
struct VoucherClasses
{
    QList<qint64> receipt;
    QList<qint64> kind1;
    QList<qint64> opening;
    QList<qint64> kind4;
};
// Throws db::DbError when they cannot be read.
VoucherClasses ReadVoucherClasses(db::Connection &connection);

// The window's voucher-class lists read afresh from the company's voucher types.
void GetVchTypeFilter(frmAccDisplay &window);

} // namespace tavrin::reports
