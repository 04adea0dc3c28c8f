/*
 * Lays out account groups and their ledgers on two independent sides of one set of rows.
 * StatementBooks supplies the tree and the period sums; FillAccountGroupPL walks the groups,
 * FillGroupLedgersPL writes the ledgers, and both get their rows from FindPosition, which
 * remembers for each side where its last search ended. A row found must be written before the next
 * search, or the same row is handed out again. Once the sheet is filled, takeRows gives up the
 * rows in the numbering DrawStatement expects.
 */
#include "TwoSidedLayout.h"

#include "TrialBalance.h"
#include "TrialBalanceWindow.h"

#include "platform/ui/FlexGrid.h"

#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace tavrin::reports {

namespace col = TwoSidedColumn;

StatementBooks StatementBooks::Load(db::Connection &connection, const StatementFilter &filter)
{
    StatementBooks books;
    books.sums = LedgerPeriodSums(connection, filter);
    books.tree = AccountTree::Load(connection);
    return books;
}

std::optional<double> StatementBooks::groupAmount(qint64 groupId) const
{
    double amount = 0;
    bool any = false;
    for (const LedgerNode &ledger : tree.ledgers(groupId)) {
        const auto found = sums.constFind(ledger.id);
        if (found == sums.constEnd() || !found->hasPeriodLines)
            continue;
        any = true;
        // The nets are added as they are and rounded once at the end. At two decimals, nets of
        // 0.004 and 0.004 give 0.01, where rounding each first would give 0.
        amount += found->net;
    }
    // Having no lines differs from lines that cancel out: the first leaves the group's amount cell
    // blank, the second writes a zero.
    if (!any)
        return std::nullopt;
    return shell::roundAmount(amount, vouchertypes::amountDecimals());
}

TwoSidedSheet::TwoSidedSheet(int cols) : m_rows(cols)
{
    m_rows.append(); // the heading's place
    m_rows.append();
}

int TwoSidedSheet::firstColumn(Side side, bool vertical)
{
    return vertical || side == Side::Left ? 0 : col::RightSide;
}

namespace {

bool isBlank(const ui::GridRows &rows, int row, int column)
{
    return rows.text(row, column).trimmed().isEmpty();
}

// A row is taken on a side by its name or either of its amounts.
bool isFree(const ui::GridRows &rows, int row, int first)
{
    // The hidden Id and Kind cells are not looked at, so a row holding nothing but those still
    // counts as free.
    return isBlank(rows, row, first + col::Name) && isBlank(rows, row, first + col::Inner)
        && isBlank(rows, row, first + col::Outer);
}

} // namespace

int TwoSidedSheet::FindPosition(Side side, bool vertical, int searchStart)
{
    const int first = firstColumn(side, vertical);
    // The heading row is never written on.
    const int start = std::max(1, (searchStart == 0 ? 2 : searchStart) - 1);
    SearchHint &last = hint(first);
    int found = -1;
    // A search from the same start resumes at the last row found instead of the start. On a new
    // sheet, searchStart 0 gives start 1 and row 1 is found; once that is written, the next call
    // tests row 1 again and moves on to row 2.
    for (int row = last.start == start ? last.found : start; row < m_rows.count(); ++row) {
        if (isFree(m_rows, row, first)) {
            found = row;
            break;
        }
    }
    // A search starting below the sheet's end takes its last row, free as a sheet ends; a side
    // filled to the last row takes a new row rather than write over its last entry.
    if (found < 0) {
        const int lastRow = m_rows.count() - 1;
        found = lastRow >= 1 && lastRow < start && isFree(m_rows, lastRow, first) ? lastRow : m_rows.append();
    }
    // Keeps a blank row at the end, which the other side may also use, since both sides share the
    // rows.
    if (found == m_rows.count() - 1)
        m_rows.append();
    last = {.start = start, .found = found};
    return found;
}

// Looks at the name cell only, so a row with just an amount on this side is passed over. With the
// last name in row 4 the result is 5.
int TwoSidedSheet::GetLastFilledRow(Side side)
{
    const int name = firstColumn(side) + col::Name;
    int result = 1;
    for (int row = m_rows.count() - 1; row >= 1; --row) {
        if (!isBlank(m_rows, row, name)) {
            result = row + 1;
            break;
        }
    }
    m_rows.append();
    // Appending one row makes the row below the last entry exist, since that entry was in the sheet.
    return result;
}

void TwoSidedSheet::FillGroupLedgersPL(const StatementBooks &books, qint64 groupId, const QString &prefix, Side side,
                                       int multFactor, bool vertical, int searchStart)
{
    const int decimals = vouchertypes::amountDecimals();
    const int first = firstColumn(side, vertical);
    for (const LedgerNode &ledger : books.tree.ledgers(groupId)) {
        const auto found = books.sums.constFind(ledger.id);
        // A net that is zero at the company's decimals gets no line, though the group's own amount
        // still includes it.
        if (found == books.sums.constEnd() || !found->hasPeriodLines || shell::isZeroAmount(found->net, decimals))
            continue;
        const int row = FindPosition(side, vertical, searchStart);
        m_rows.setText(row, first + col::Name, prefix + QStringLiteral(" > ") + ledger.name.toLower());
        // multFactor turns the sign for the side: with -1, a net of -500 is shown as 500.
        WriteAmount(m_rows, row, first + col::Inner, multFactor * found->net);
        m_rows.setText(row, first + col::Id, QString::number(ledger.id));
        m_rows.setText(row, first + col::Kind, LedgerKind);
    }
}

void TwoSidedSheet::FillAccountGroupPL(const StatementBooks &books, qint64 groupId, const QString &groupName, Side side,
                                       int multFactor, bool detail, bool vertical, int searchStart,
                                       qint64 excludedGroup)
{
    const int first = firstColumn(side, vertical);
    QSet<qint64> visited;

    const auto writeGroup = [&](const AccountGroupNode &group, bool top, bool withLedgers) {
        // One space for each character of the group's hid. The top group's name is written without
        // it, but its ledgers still get it as their prefix.
        const QString indent(group.hid.size(), u' ');
        const int row = FindPosition(side, vertical, searchStart);
        m_rows.setText(row, first + col::Name, (top ? QString() : indent) + group.name.toUpper());
        m_rows.setText(row, first + col::Id, QString::number(group.id));
        m_rows.setText(row, first + col::Kind, GroupKind);
        for (const int bold : {col::Name, col::Inner, col::Outer})
            m_rows.setBold(row, first + bold, true);
        if (const std::optional<double> amount = books.groupAmount(group.id))
            WriteAmount(m_rows, row, first + col::Outer, multFactor * *amount);
        if (withLedgers)
            FillGroupLedgersPL(books, group.id, indent, side, multFactor, vertical, searchStart);
    };

    // Below the top group's direct sub-groups the ledgers are not listed.
    const std::function<void(qint64, bool)> subTree = [&](qint64 id, bool withLedgers) {
        // For a chain A, B, C with detail, A and its child B list their ledgers; the recursion
        // passes false, so C shows only its group line.
        for (const qint64 child : books.tree.children(id)) {
            if (visited.contains(child) || child == excludedGroup)
                continue;
            // Marked before going down, so a loop leading back to this group finds it visited and
            // the recursion ends.
            visited.insert(child);
            writeGroup(*books.tree.group(child), false, withLedgers);
            subTree(child, false);
        }
    };

    // Tested here as well, because subTree checks only the children and would let an excluded top
    // group through.
    if (groupId == excludedGroup)
        return;
    visited.insert(groupId);
    if (const AccountGroupNode *self = books.tree.group(groupId)) {
        writeGroup(*self, true, detail);
    } else {
        const int row = FindPosition(side, vertical, searchStart);
        m_rows.setText(row, first + col::Name, groupName.toUpper());
        m_rows.setBold(row, first + col::Name, true);
    }
    subTree(groupId, detail);
}

namespace {

// The rows [from, to) of a sheet as rows of their own, with their numbers and looks.
ui::GridRows copyRows(const ui::GridRows &rows, int from, int to)
{
    ui::GridRows copy(rows.cols());
    copy.reserve(std::max(0, to - from));
    for (int row = from; row < to; ++row) {
        const int at = copy.append();
        for (int column = 0; column < rows.cols(); ++column) {
            const QString text = rows.text(row, column);
            if (!text.isEmpty())
                copy.setText(at, column, text);
            // Copied only where a number exists, so that a cell without one does not gain a number
            // in the copy.
            if (rows.hasValue(row, column))
                copy.setValue(at, column, rows.value(row, column));
            if (rows.bold(row, column))
                copy.setBold(at, column, true);
            if (rows.underline(row, column))
                copy.setUnderline(at, column, true);
        }
        copy.setRowData(at, rows.rowData(row));
    }
    return copy;
}

} // namespace

void TwoSidedSheet::dropRowsFrom(int row)
{
    // The heading's place and the first row survive even for a row of 0 or 1; a row past the end
    // removes nothing.
    const int keep = std::max(row, 2);
    if (keep < m_rows.count())
        m_rows = copyRows(m_rows, 0, keep);
    // A remembered row may now lie beyond the end. With a hint at row 8 on a sheet cut to 5 rows,
    // the next search would skip free rows above and append a new one.
    forgetHints();
}

// Sheet row 1 becomes row 0 of the result, and DrawStatement puts it back at grid row 1, so row
// numbers noted while filling still hold on the grid.
ui::GridRows TwoSidedSheet::takeRows()
{
    // The heading's place is left behind: the grid has its own heading row.
    ui::GridRows below = copyRows(m_rows, 1, m_rows.count());
    // The sheet keeps its column count but has no rows now, not even the two the constructor adds.
    m_rows = ui::GridRows(m_rows.cols());
    forgetHints();
    return below;
}

} // namespace tavrin::reports
