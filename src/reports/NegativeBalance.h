#pragma once

#include "LedgerSums.h"

#include "platform/ui/GridRows.h"

#include <QDate>
#include <QList>

namespace tavrin::db {
class Connection;
}

// The ledgers whose balance for a period runs against the nature of their group: a credit on
// an asset, customer or expense ledger, a debit on any other. It is the trial balance's group
// tree with every ledger, in which the ledger rows on their group's normal side are hidden, so
// that the groups stay as headings over the offending ledgers.
namespace tavrin::reports {

class frmAccDisplay;

// The primary groups walked: the trial balance's without capital, whose ledgers never show.
inline constexpr qint64 NegativeBalanceGroups[] = {6, 7, 9, 1, 2, 3, 5, 8};

struct NegativeBalanceReport
{
    // The group and ledger rows, a separator, the totals of the rows left visible (as plain
    // numbers) and a separator.
    ui::GridRows rows;
    // The ledger rows (indexes into rows) whose balance is on their group's normal side.
    QList<int> hiddenRows;
};

// Throws db::DbError when the books cannot be read.
NegativeBalanceReport NegativeBalanceRows(db::Connection &connection, const StatementFilter &filter);

// The report method.
void FillNegativeBalance(frmAccDisplay &window, const QDate &from, const QDate &to);

} // namespace tavrin::reports
