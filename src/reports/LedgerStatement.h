#pragma once

#include "CostCentreFilter.h"

#include "platform/ui/GridRows.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tavrin::db {
class Connection;
class RowReader;
} // namespace tavrin::db

// The ledger statement: one ledger's lines of a period with the opening line, a running
// balance, the totals, the closing balance and the uncleared balance; its form with the cost
// centre and the foreign-currency amount of each voucher; and the statements of every ledger
// of chosen account groups, one below the other.
namespace tavrin::reports {

class frmAccDisplay;

// ---- The statement's rows, apart from the window ------------------------------------------

enum class LedgerStatementForm {
    Plain,    // ten columns, ending with the uncleared balance
    Currency, // twelve, with each voucher's cost centre and foreign-currency amount
};

// The plain statement's columns. VchTypeId repeats the voucher type id as text (hidden); the
// drill-down reads the ids a voucher row carries (VoucherRows.h), never this text.
namespace LedgerColumn {
inline constexpr int Date = 0;
inline constexpr int Particulars = 1;
inline constexpr int VchType = 2;
inline constexpr int VchNo = 3;
inline constexpr int TrId = 4;
inline constexpr int VchId = 5;
inline constexpr int Debit = 6;
inline constexpr int Credit = 7;
inline constexpr int Balance = 8;
inline constexpr int VchTypeId = 9;
inline constexpr int Count = 10;
} // namespace LedgerColumn

// The currency statement's columns: the plain one's first six, then these; column 11 stays empty.
namespace CurrencyLedgerColumn {
inline constexpr int CostCentre = 6;
inline constexpr int Debit = 7;
inline constexpr int Credit = 8;
inline constexpr int Balance = 9;
inline constexpr int Currency = 10;
inline constexpr int Count = 12;
} // namespace CurrencyLedgerColumn

struct LedgerStatementQuery
{
    // 0 lists the opening-balance lines of the ledgers (of combinationLids when given), of any
    // date, without an opening line.
    qint64 ledgerId = 0;
    QDate from;
    QDate to;
    // Ledger 0's listing takes only the barred cost centres of it.
    CostCentreFilter costCentres;
    // The voucher types of the ledgers' opening balances (parent kind 1005): their lines count
    // in the opening line whatever their date, and never as lines of the period. The kind's own
    // voucher type (OpeningVchType) counts so whether listed or not.
    QList<qint64> openingVchTypes;
    QList<qint64> combinationLids;
    LedgerStatementForm form = LedgerStatementForm::Plain;
};

struct LedgerStatementSheet
{
    // From the "Ledger " row down to the last row, as they go below what the grid holds.
    ui::GridRows rows;
    // The ledger's own alias name; empty for a ledger without a row.
    QString aliasName;
    // Rows whose cells hold SeparatorText(), from column 0.
    QList<int> separatorRows;
    // Narration rows, shown low and in small italics.
    QList<int> narrationRows;
    // The statement's debit and credit totals: the opening line and the period's vouchers.
    // Their difference is the balance shown before the uncleared line.
    double debit = 0;
    double credit = 0;
    // The ledger's uncleared (optional) lines' balance, a debit positive; nothing without any.
    std::optional<double> uncleared;
};

// The period's lines as the statement reads them, one record per voucher line, in the
// statement's order: the query a benchmark sets beside the whole statement.
db::RowReader LedgerStatementLines(db::Connection &connection, const LedgerStatementQuery &query);

// Reads the statement through forward-only readers, every value bound. The currency form with
// neither an opening line nor a line of the period gives no rows at all. Throws db::DbError
// when the books cannot be read.
LedgerStatementSheet LedgerStatementRows(db::Connection &connection, const LedgerStatementQuery &query);

// The ledgers (id and alias name) of the account groups: by name, the same on both engines
// whatever their collations, or by id when byId (a group with all its sub-groups). Throws
// db::DbError when they cannot be read.
QList<std::pair<qint64, QString>> GroupLedgers(db::Connection &connection, const QList<qint64> &groupIds, bool byId);

// ---- The report methods on the window -----------------------------------------------------

struct LedgerStatementRequest
{
    // 0 lists the opening-balance lines of the ledgers (of combinationLids when given).
    qint64 ledgerId = 0;
    QDate from;
    QDate to;
    // The caller's name for the ledger; the statement shows the ledger's own.
    QString aliasName;
    // Appended below what the grid holds, without the final shading (the group statements).
    bool appending = false;
    // The cost centres counted: the chosen ones, or every one when none is chosen. The user's
    // barred cost centres are left out either way.
    QList<qint64> costCentres;
    // The chosen cost centres' names: taken, not shown.
    QString costCentreNames;
    // Ledger 0 only: the ledgers whose opening lines are listed; empty lists them all.
    QList<qint64> combinationLids;
};

// Draws the statement on the window (DisplayType "FillLedger") and returns the ledger's alias
// name as read, which replaces the caller's. The window keeps the ledger, the caller's name
// and the cost centres for Refresh, and counts those cost centres from here on.
QString FillLedger(frmAccDisplay &window, const LedgerStatementRequest &request);
// The statement with each voucher's cost centre and foreign-currency amount. It keeps the
// plain statement's key and leaves the stored cost centres alone, so Refresh draws the plain
// statement.
QString FillLedgerCurrency(frmAccDisplay &window, const LedgerStatementRequest &request);

struct GroupLedgerRequest
{
    // The account groups whose ledgers are listed: the chosen groups, or, for the hierarchy, the
    // chosen group with every group below it.
    QList<qint64> groupIds;
    bool hierarchy = false;
    QDate from;
    QDate to;
    QList<qint64> costCentres;
    QString costCentreNames;
};

// The statement of every ledger of the groups, one below the other in the one grid: by name,
// or, for the hierarchy, by id. A ledger whose statement fails is told, and the next follows.
void ShowGroupLedger(frmAccDisplay &window, const GroupLedgerRequest &request);

// Refresh's entry "FillLedger" and the ledger pick list's party statements.
void registerLedgerStatements();

} // namespace tavrin::reports
