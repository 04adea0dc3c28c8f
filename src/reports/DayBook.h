#pragma once

#include "CostCentreFilter.h"
#include "VoucherRows.h"

#include "platform/ui/GridRows.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tavrin::db {
class Connection;
}

// The day book: a period's voucher lines day by day, each day opening with the cash carried
// from the day before and closing with its totals and cash position.
//
// A line is a row of tblVoucher read from the side of its contra ledger, as in a cash book: it
// stands under the name of its DrLID ledger with its AmountC under "Debit" and its AmountD
// under "Credit". The cash ledger's own rows are never listed; the other ledgers' rows against
// cash move the running cash balance.
//
// The rows are computed apart from the window (DayBookRows, from plain values) and drawn by the
// report method FillDayBook.
namespace tavrin::reports {

class frmAccDisplay;

// The cash ledger, whose balance the day book carries from day to day.
inline constexpr qint64 DayBookCashLedger = 3;

// The report grid's columns. Column 5 is hidden and keeps the voucher id (its number is what
// the drill-down reads, VoucherRows.h); column 9 is hidden and keeps the voucher type id as
// text.
namespace DayBookColumn {
inline constexpr int Date = 0;
inline constexpr int Particulars = 1;
inline constexpr int VchType = 2;
inline constexpr int VchNo = 3;
inline constexpr int Narration = 4;
inline constexpr int VoucherId = 5;
inline constexpr int Debit = 6;
inline constexpr int Credit = 7;
inline constexpr int Balance = 8;
inline constexpr int VchTypeId = 9;
inline constexpr int Count = 10;
} // namespace DayBookColumn

inline const QString DayBookFormat = QStringLiteral(
    "<VchDate|<Particulars  |<VchType  |^VchNo  |<Narration||>Debit  |>Credit|>Balance||");
// The closing line of a day ends the summarising pass's search for duplicates.
inline const QString DayBookDashes = QString(18, u'-');
inline const QString DayBookTotalsRule = QString(18, u'=');
inline const QString DayBookDayRule = QString(19, u'=');
inline const QString OpeningBalanceCaption = QStringLiteral("Opening Balance");
// A narration longer than this is narrowed in its cell.
inline constexpr int NarrowNarrationLength = 25;

// What a day book is drawn for, in plain values.
struct DayBookQuery
{
    QDate from;
    QDate to;
    CostCentreFilter costCentres;
    // The voucher types listed; empty lists every voucher type.
    QList<qint64> vchTypeIds;
    // Every line on a row of its own with its voucher number, narration and voucher id, and
    // the running cash balance; else one row per ledger pair, voucher type, cost centre and day.
    bool detail = false;
    // "To " before a ledger with a debit, "By " before one with a credit.
    bool toByPrefixes = false;
    // The first day of the books' year (the global settings' FinYearStart).
    QDate finYearStart;
    // The voucher types whose lines come first in a day.
    VoucherClasses classes;
};

// The cash in hand before the period: the balance of the cash ledger up to the day before it
// (of the listed voucher types only, when the day book lists some), under the cost centres.
// A period starting on the year's first day starts from the cash ledger's opening balance; one
// starting earlier adds that opening to the lines before the period, the openings among them
// counted once. Positive is a debit. Throws db::DbError when it cannot be read.
double DayBookOpening(db::Connection &connection, const DayBookQuery &query);

// Told as the lines are laid out: first how many were read, then each one in turn.
struct DayBookProgress
{
    std::function<void(int lines)> started;
    std::function<void(int done, int lines, const QDate &date)> advanced;
};

struct DayBook
{
    // The report grid's rows below its heading: the opening block, the day blocks, the end
    // block (its separator row holds SeparatorText() from column 0) and a blank row. Amounts in
    // the company's amount mask, their numbers kept beside them; a line's row is marked with
    // MarkVoucherRow (a condensed row with voucher id 0, which opens nothing).
    ui::GridRows rows{DayBookColumn::Count};
    // The voucher lines read.
    int lines = 0;
    double opening = 0;
};

// The day book's rows, its opening read by DayBookOpening. Throws db::DbError when the books
// cannot be read.
DayBook DayBookRows(db::Connection &connection, const DayBookQuery &query, const DayBookProgress &progress = {});

// A copy of the rows, cell by cell (texts and numbers), without the rows marked in leaveOut.
ui::GridRows CopyRows(const ui::GridRows &rows, const QList<bool> &leaveOut = {});

// Whether the user is offered to summarise the duplicate ledgers: a grid of more than 10 rows,
// its heading counted.
bool OffersSummary(const ui::GridRows &rows);

// Within each day, a row of the same ledger text and voucher type as an earlier row that holds
// a debit, or holding a credit beside that row's credit, is added into it, debits into debits
// and credits into credits, and goes; so do line rows whose amounts are both zero. Every day's
// rows still add up to its totals. onRow is told each row as the pass reaches it.
ui::GridRows SummariseDuplicateLedgers(const ui::GridRows &rows, const std::function<void(int row)> &onRow = {});

struct DayBookRequest
{
    QDate from;
    QDate to;
    // The chosen voucher types' names, for the caption only.
    QString voucherTypeNames;
    // The cost centres chosen by the caller; nothing (or none) keeps the ones the window holds.
    std::optional<QList<qint64>> costCentres;
    // The voucher types listed; empty lists every voucher type.
    QList<qint64> vchTypeIds;
    // The chosen cost centres' names, for the caption only.
    QString costCentreNames;
    bool detail = false;
};

// Draws the day book on the window: DisplayType "FillDayBook", the period in the pickers, the
// caller's cost centres (when it gives any) the window's from here on. A failure is thrown
// after the window is enabled again; what was drawn stays.
void FillDayBook(frmAccDisplay &window, const DayBookRequest &request);

// Refresh's entry and the dispatcher's statement method "FillDayBook".
void registerDayBook();

} // namespace tavrin::reports
