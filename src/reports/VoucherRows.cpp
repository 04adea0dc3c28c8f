/*
 * Ties report rows to their vouchers and sorts voucher types into classes by parent.
 * MarkVoucherRow stores a voucher's two ids as cell numbers, and VoucherRowOf reads them back once
 * the rows are on the grid.
 */
#include "VoucherRows.h"

#include "frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/db/RowReader.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GridRows.h"
#include "shell/AppContext.h"

namespace tavrin::reports {

void MarkVoucherRow(ui::GridRows &rows, int row, const VoucherRowKey &key)
{
    // Cell numbers are doubles, which hold whole numbers exactly up to 2^53, so ids within that
    // range come back unchanged.
    rows.setValue(row, VoucherTypeColumn, double(key.vchTypeId));
    rows.setValue(row, VoucherIdColumn, double(key.vchId));
}

VoucherRowKey VoucherRowOf(const ui::FlexGrid &grid, int row)
{
    // A row outside the grid, or a grid too narrow for the id column, gives a default key.
    if (row < 0 || row >= grid.rows() || grid.cols() <= VoucherIdColumn)
        return {};
    return {.vchTypeId = qint64(grid.valueMatrix(row, VoucherTypeColumn)),
            .vchId = qint64(grid.valueMatrix(row, VoucherIdColumn))};
}

VoucherClasses ReadVoucherClasses(db::Connection &connection)
{
    VoucherClasses classes;
    db::RowReader reader = connection.reader(
        QStringLiteral("SELECT VchTypeID, ParentID FROM tblVchType WHERE ParentID IN (7, 1, 1005, 4) ORDER BY VchTypeID"));
    while (reader.next()) {
        const qint64 id = reader.integer(0);
        // These cases match the ParentID list in the query; a further class needs both changed.
        switch (reader.integer(1)) {
        case 7: classes.receipt << id; break;
        case 1: classes.kind1 << id; break;
        case 1005: classes.opening << id; break;
        case 4: classes.kind4 << id; break;
        default: break;
        }
    }
    return classes;
}

void GetVchTypeFilter(frmAccDisplay &window)
{
    const VoucherClasses classes = ReadVoucherClasses(shell::CompanyConnection());
    window.ReceiptVchTypes = classes.receipt;
    window.Kind1VchTypes = classes.kind1;
    window.OpeningVchTypes = classes.opening;
    window.Kind4VchTypes = classes.kind4;
}

} // namespace tavrin::reports
