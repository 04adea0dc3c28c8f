#pragma once

#include "LedgerSums.h"

#include "platform/ui/GridRows.h"

#include <QDate>
#include <QString>

namespace tavrin::db {
class Connection;
}

// The receipts and payments account and the cash and fund flow statements: what came in and
// went out through cash and bank. Each is read in a couple of grouped queries, laid out apart
// from the window as ui::GridRows (numbers kept beside the amounts shown), and drawn in one
// move only once every query has answered: a statement that cannot be read leaves the grid as
// it was.
//
// Cash and bank are the ledgers directly in the cash group and the bank group; the ledgers of
// any other group, sub-groups of these two included, are counterparts.
namespace tavrin::reports {

class frmAccDisplay;

// The receipts and payments account's grid: receipts on the left, payments on the right.
namespace ReceiptPaymentColumn {
inline constexpr int Receipt = 0;
inline constexpr int ReceiptAmount = 1;
inline constexpr int Payment = 2;
inline constexpr int PaymentAmount = 3;
inline constexpr int Count = 5;
} // namespace ReceiptPaymentColumn

// The flow statements' grid. Id is hidden and holds the counterpart's LID for the drill-down.
namespace FlowColumn {
inline constexpr int Particulars = 0;
inline constexpr int SubTotal = 1;
inline constexpr int Amount = 2;
inline constexpr int Id = 3;
inline constexpr int Count = 9;
} // namespace FlowColumn

inline const QString ReceiptPaymentFormat = QStringLiteral("<Receipt |>Amount |<Payment |>Amount ");
inline const QString FlowFormat = QStringLiteral("<Particulars     |>SubTotal  |>Amount");
inline const QString DatesReversedText = QStringLiteral(
    "Fromdate is greater than todate. Please enter dates correctly");

// The receipts and payments account's rows below the grid's heading, in the statement's
// filter (its cost centres included). Cash and bank ledgers stand with their opening balance
// (the opening lines dated up to the period's end and every other line before it) and their
// closing balance (every line up to the period's end), each keeping its sign. The period's
// other lines of a cash or bank ledger are summed per counterpart ledger outside cash and
// bank: a net receipt on the left, a net payment on the right, so a journal between two
// other ledgers touches neither side and the two totals always agree. Optional lines count
// nowhere. Throws db::DbError when the books cannot be read.
ui::GridRows ReceiptPaymentRows(db::Connection &connection, const StatementFilter &filter);

// The cash flow's rows: the lines of the period whose own ledger is a cash ledger, per
// counterpart (a cash ledger too); what was debited to cash is the in flow, what was credited
// the out flow, and the net flow their difference. Optional lines count. Throws db::DbError.
ui::GridRows CashFlowRows(db::Connection &connection, const StatementFilter &filter);

// The fund flow's rows: as the cash flow, over cash and bank ledgers; the difference is an
// increase or a release of working capital. Throws db::DbError.
ui::GridRows FundFlowRows(db::Connection &connection, const StatementFilter &filter);

// The report methods. Their cost centres are all but the user's barred ones, whatever is
// ticked in the window. A failing read throws (the user's edge tells it) and leaves the grid
// as it was.
void ReceiptPayment(frmAccDisplay &window, const QDate &from, const QDate &to);
void FillCashFlow(frmAccDisplay &window, const QDate &from, const QDate &to);
void FillFundFlow(frmAccDisplay &window, const QDate &from, const QDate &to);

// The refresh keys "ReceiptandPayment", "CashFlow" and "FundFlow" and the statement methods
// "ReceiptPayment", "FillCashFlow" and "FillFundFlow".
void registerFlowStatements();

} // namespace tavrin::reports
