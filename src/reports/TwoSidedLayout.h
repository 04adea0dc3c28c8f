#pragma once

#include "LedgerSums.h"

#include "platform/ui/GridRows.h"

#include <QHash>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
}

// The two-sided statements (the profit and loss account, the balance sheet, the income and
// expenditure account): account-group trees written on a left and a right side of one grid,
// each side filling its own free rows from the top, so that a row may carry an entry of each.
// The sheet is built apart from the window and drawn in one move (DrawStatement).
namespace tavrin::reports {

// A side's five columns, by their offset in the side; the right side starts at RightSide.
namespace TwoSidedColumn {
inline constexpr int Name = 0;
inline constexpr int Inner = 1; // ledger and stock-category amounts
inline constexpr int Outer = 2; // group amounts and stock totals: the totals add up this column
inline constexpr int Id = 3;    // AccountGroupID or LID, hidden
inline constexpr int Kind = 4;  // "GROUP" or "LEDGER", hidden; on the left the black rule
inline constexpr int RightSide = 5;
inline constexpr int Count = 10;
} // namespace TwoSidedColumn

enum class Side { Left, Right };

// What the group trees of one statement are drawn from: the groups and ledgers, and every
// ledger's sums for the statement's period under the opening rule (LedgerPeriodSums), read
// once. A group's or ledger's amount is the net of its period lines.
struct StatementBooks
{
    AccountTree tree;
    QHash<qint64, LedgerPeriod> sums;

    // Throws db::DbError when they cannot be read.
    static StatementBooks Load(db::Connection &connection, const StatementFilter &filter);

    // The net of the period lines of the ledgers directly in the group, at the company's
    // decimals; nothing when none of them has a line in the period.
    std::optional<double> groupAmount(qint64 groupId) const;
};

// The grid of a two-sided statement, rows counted as on the grid: row 0 stands for the
// heading, and the sheet starts as the heading and one blank row.
class TwoSidedSheet
{
public:
    explicit TwoSidedSheet(int cols = TwoSidedColumn::Count);

    // A statement writes its own lines here too; a cell once written is not blanked again, as
    // FindPosition takes a row it found taken to stay taken.
    ui::GridRows &rows() { return m_rows; }
    const ui::GridRows &rows() const { return m_rows; }

    // The first column of a side: 0 on the left (and for every entry of the vertical layout),
    // RightSide on the right.
    static int firstColumn(Side side, bool vertical = false);

    // The next free row of the side at or after searchStart - 1 (0 counts as 2, and the heading
    // row is never searched); a row is free when its name, inner and outer cells are blank. A
    // side taken down to the last row gets a new row. When the row found is the last one a
    // blank row is appended, so the sheet still ends in one.
    int FindPosition(Side side, bool vertical, int searchStart);

    // The row below the last one with a name on the side (1 when there is none); appends a
    // blank row, so that the row returned exists.
    int GetLastFilledRow(Side side);

    // The ledgers directly in the group with a non-zero amount, by alias: each on the side's
    // next free row, its name the prefix, " > " and the alias in lower case, its amount
    // multFactor x net in the inner column, "LEDGER" and its LID in the hidden columns.
    void FillGroupLedgersPL(const StatementBooks &books, qint64 groupId, const QString &prefix, Side side,
                            int multFactor, bool vertical, int searchStart);

    // The group (its heading in capitals, bold, when it has no row), then its sub-groups,
    // depth first, each on the side's next free row: the name in capitals indented by its
    // path's length, the amount of its own ledgers in the outer column (blank without period
    // lines), "GROUP" and its id in the hidden columns. With detail the group and its direct
    // sub-groups list their ledgers. excludedGroup (0 for none) is left out with its sub-tree,
    // wherever it stands in the tree. A group met twice (a ParentID loop) is not drawn again.
    // Each entry takes the side's next free row from searchStart (FindPosition).
    void FillAccountGroupPL(const StatementBooks &books, qint64 groupId, const QString &groupName, Side side,
                            int multFactor, bool detail, bool vertical, int searchStart, qint64 excludedGroup = 0);

    // Leaves the rows above row, rows 0 and 1 always kept.
    void dropRowsFrom(int row);

    // The rows below the heading, for StatementGrid::rows; the sheet is left empty.
    ui::GridRows takeRows();

private:
    // Where the last search of a side (by its first column) from a start ended: the rows
    // between were taken, so a search from the same start goes on from there. A tree of
    // thousands of ledgers is then laid out in one pass, not a pass per line.
    struct SearchHint
    {
        int start = -1;
        int found = 0;
    };
    SearchHint &hint(int firstColumn) { return firstColumn == 0 ? m_leftHint : m_rightHint; }
    void forgetHints() { m_leftHint = m_rightHint = {}; }

    ui::GridRows m_rows;
    SearchHint m_leftHint;
    SearchHint m_rightHint;
};

} // namespace tavrin::reports
