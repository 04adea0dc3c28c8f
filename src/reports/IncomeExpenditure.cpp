/*
 * Sums a period's vouchers per account group, lays the groups out on two balanced sides and draws
 * them on the report window. IncomeExpenditure sets up the window and hands a filter to
 * IncomeExpenditureRows, which takes the group totals from readGroups and, for detail, the ledgers
 * from readLedgers. Both reads finish before a TwoSidedSheet is filled, the direct sections first
 * and the indirect ones below them. The side totals are added up from the laid-out rows, so the
 * excess, the rule and the totals are written after the groups.
 */
#include "IncomeExpenditure.h"

#include "ReportMethods.h"
#include "TrialBalance.h"
#include "TrialBalanceWindow.h"
#include "TwoSidedLayout.h"
#include "frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/RowReader.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/RecentList.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/WaitCursor.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QAction>
#include <QDateEdit>
#include <QHash>
#include <QList>

#include <algorithm>
#include <tuple>

namespace tavrin::reports {

namespace {

namespace col = TwoSidedColumn;

// The natures in the order the statement takes them; an income's amounts are its credits less
// its debits.
struct NatureSection
{
    // Compared with tblAccountGroup.Nature in the query and used as the key into the hash
    // readGroups returns, so the spelling has to match the stored text, the inner capital of
    // InDirect included.
    const char *nature;
    Side side;
};
constexpr NatureSection DirectExpenses{"Direct Expense", Side::Left};
constexpr NatureSection DirectIncomes{"Direct Income", Side::Right};
constexpr NatureSection IndirectExpenses{"InDirect Expense", Side::Left};
constexpr NatureSection IndirectIncomes{"InDirect Income", Side::Right};
// Gives readGroups its bound natures and the number of placeholders. A nature added here is read,
// but shows only once IncomeExpenditureRows lays it out too.
constexpr NatureSection Sections[] = {DirectExpenses, DirectIncomes, IndirectExpenses, IndirectIncomes};

const QString LedgerIndent = QString(5, u' ');
const QString RuleText = QString(21, u'_');
const QString DoubleRuleText = QString(25, u'=');
// Unlike the other two-sided statements, the kind stands before the id; nothing opens from
// these rows.
constexpr int KindOffset = col::Id;
constexpr int IdOffset = col::Kind;

struct Line
{
    qint64 id = 0;
    QString name;
    double amount = 0; // the side's sign applied
};

struct Group
{
    // The amount comes from the grouped query, not from adding up the ledgers, and is the group's
    // only figure in the side totals.
    Line line;
    // Filled for detail only, and empty when no ledger carries the group's name.
    QList<Line> ledgers;
};

// The queries net debits less credits: an income with debits of 100 and credits of 600 reads as
// -500, and the right side's -1 makes it 500.
int sign(Side side)
{
    return side == Side::Left ? 1 : -1;
}

// Compares in capitals first, then by exact text, then by id, so that records with different ids
// never tie. "Cash" and "cash" are equal in capitals, and the exact text then puts "Cash" first.
bool lineOrder(const Line &a, const Line &b)
{
    return std::tuple(a.name.toUpper(), a.name, a.id) < std::tuple(b.name.toUpper(), b.name, b.id);
}

// The groups of each nature with lines in the period, from one grouped read, in name order
// so that both engines give them alike.
QHash<QString, QList<Group>> readGroups(db::Connection &connection, const StatementFilter &filter)
{
    // Bound by position, so the values follow the order of the question marks: Optional, the two
    // dates, the natures, and last the cost centre condition.
    QVariantList params{0, filter.from, filter.to};
    for (const NatureSection &section : Sections)
        params << QString::fromLatin1(section.nature);
    QString sql = QStringLiteral("SELECT G.Nature, G.AccountGroup, L.AccountGroupID, SUM(V.AmountD - V.AmountC) "
                                 "FROM tblLedger L, tblVoucher V, tblAccountGroup G "
                                 "WHERE V.Optional = ? AND V.DrLID = L.LID AND L.AccountGroupID = G.AccountGroupID "
                                 "AND V.TrDate BETWEEN ? AND ? AND G.Nature IN (%1)")
                      .arg(db::placeholders(qsizetype(std::size(Sections))));
    const QString costCentre = CostCentreCondition(filter.costCentres, QStringLiteral("V.CCID"), params);
    if (!costCentre.isEmpty())
        sql += QStringLiteral(" AND ") + costCentre;
    // Grouping by the id as well as the name keeps two groups of the same name on separate lines.
    sql += QStringLiteral(" GROUP BY G.Nature, G.AccountGroup, L.AccountGroupID");

    const int decimals = vouchertypes::amountDecimals();
    QHash<QString, QList<Group>> groups;
    db::RowReader rows = connection.reader(sql, params);
    while (rows.next()) {
        const QString nature = rows.text(0);
        // Matches the direct and the indirect expense alike; whatever else the query admits is an
        // income.
        const Side side = nature.contains(QStringLiteral("Expense")) ? Side::Left : Side::Right;
        groups[nature].append({.line = {.id = rows.integer(2),
                                        .name = rows.text(1),
                                        .amount = shell::roundAmount(sign(side) * rows.number(3), decimals)},
                               .ledgers = {}});
    }
    for (QList<Group> &nature : groups)
        std::sort(nature.begin(), nature.end(),
                  [](const Group &a, const Group &b) { return lineOrder(a.line, b.line); });
    return groups;
}

// Every ledger with lines in the period whose GroupName is one of the names, by that name,
// from one grouped read: the ledger's net debit.
QHash<QString, QList<Line>> readLedgers(db::Connection &connection, const StatementFilter &filter,
                                        const QStringList &groupNames)
{
    QHash<QString, QList<Line>> ledgers;
    // An empty IN list is not standard SQL, so a period without groups is answered without a
    // query.
    if (groupNames.isEmpty())
        return ledgers;
    QVariantList params{0, filter.from, filter.to};
    for (const QString &name : groupNames)
        params << name;
    QString sql = QStringLiteral("SELECT L.GroupName, L.LName, L.LID, SUM(V.AmountD - V.AmountC) "
                                 "FROM tblLedger L, tblVoucher V "
                                 "WHERE V.Optional = ? AND V.DrLID = L.LID AND V.TrDate BETWEEN ? AND ? "
                                 "AND L.GroupName IN (%1)")
                      .arg(db::placeholders(groupNames.size()));
    const QString costCentre = CostCentreCondition(filter.costCentres, QStringLiteral("V.CCID"), params);
    if (!costCentre.isEmpty())
        sql += QStringLiteral(" AND ") + costCentre;
    sql += QStringLiteral(" GROUP BY L.GroupName, L.LName, L.LID");

    const int decimals = vouchertypes::amountDecimals();
    db::RowReader rows = connection.reader(sql, params);
    while (rows.next())
        ledgers[rows.text(0)].append(
            {.id = rows.integer(2), .name = rows.text(1), .amount = shell::roundAmount(rows.number(3), decimals)});
    for (QList<Line> &list : ledgers)
        std::sort(list.begin(), list.end(), lineOrder);
    return ledgers;
}

// The lines of this statement: the kind stands before the id.
void writeLine(ui::GridRows &rows, int row, Side side, const Line &line, bool ledger)
{
    // A ledger's amount goes to the inner column, a group's to the outer one. Only the outer
    // columns are totalled, so a group of 500 with ledgers of 300 and 200 counts as 500, not 1000.
    const int first = TwoSidedSheet::firstColumn(side);
    if (ledger) {
        rows.setText(row, first + col::Name,
                     LedgerIndent + (side == Side::Left ? QStringLiteral("To ") : QStringLiteral("By ")) + line.name);
        WriteAmount(rows, row, first + col::Inner, line.amount);
    } else {
        rows.setText(row, first + col::Name, line.name);
        WriteAmount(rows, row, first + col::Outer, line.amount);
    }
    rows.setText(row, first + KindOffset, ledger ? LedgerKind : GroupKind);
    rows.setText(row, first + IdOffset, QString::number(line.id));
}

// The kind and id cells are not looked at, and a cell holding only spaces counts as free.
bool isFree(const ui::GridRows &rows, int row, Side side)
{
    const int first = TwoSidedSheet::firstColumn(side);
    for (const int offset : {col::Name, col::Inner, col::Outer})
        if (!rows.text(row, first + offset).trimmed().isEmpty())
            return false;
    return true;
}

// Adds the stored numbers, not the text shown, and rounds once at the end, so that binary
// fractions gathered in the running sum do not sway the comparison of the two sides.
double columnTotal(const ui::GridRows &rows, int column)
{
    double total = 0;
    for (int row = 1; row < rows.count(); ++row)
        total += rows.value(row, column);
    return shell::roundAmount(total, vouchertypes::amountDecimals());
}

} // namespace

IncomeExpenditureStatement IncomeExpenditureRows(db::Connection &connection, const StatementFilter &filter, bool detail)
{
    QHash<QString, QList<Group>> groups = readGroups(connection, filter);
    if (detail) {
        QStringList names;
        for (const QList<Group> &nature : std::as_const(groups))
            for (const Group &group : nature)
                if (!names.contains(group.line.name))
                    names << group.line.name;
        const QHash<QString, QList<Line>> ledgers = readLedgers(connection, filter, names);
        for (auto nature = groups.begin(); nature != groups.end(); ++nature) {
            // The same side rule as in readGroups. readLedgers gives net debits, so an income
            // ledger at -300 becomes 300 and agrees in sign with its group's line.
            const int factor = nature.key().contains(QStringLiteral("Expense")) ? 1 : -1;
            for (Group &group : *nature) {
                group.ledgers = ledgers.value(group.line.name);
                for (Line &ledger : group.ledgers)
                    ledger.amount = factor * ledger.amount;
            }
        }
    }
    // A nature without lines in the period gives an empty list, so its loop below writes nothing.
    const auto of = [&](const NatureSection &section) { return groups.value(QString::fromLatin1(section.nature)); };

    TwoSidedSheet sheet;
    ui::GridRows &rows = sheet.rows();
    // Row 1 stays blank on the left: the expenses start on row 2, the incomes on row 1.
    for (const Group &group : of(DirectExpenses)) {
        writeLine(rows, rows.append(), Side::Left, group.line, false);
        for (const Line &ledger : group.ledgers)
            writeLine(rows, rows.append(), Side::Left, ledger, true);
    }
    for (const Group &group : of(DirectIncomes)) {
        // The incomes fill their own side beside the expenses already written. One row is appended
        // per ledger, so the row that ++row steps to exists even where the right side is the
        // longer; surplus rows are trimmed afterwards.
        int row = sheet.GetLastFilledRow(Side::Right);
        writeLine(rows, row, Side::Right, group.line, false);
        for (const Line &ledger : group.ledgers) {
            rows.append();
            writeLine(rows, ++row, Side::Right, ledger, true);
        }
    }
    // The indirect sections start below both direct ones.
    sheet.GetLastFilledRow(Side::Right);
    // Walks up past the rows blank on both sides, but not above row 1. With 9 rows of which 7 and
    // 8 are blank, last goes from 8 to 6 and the rows from 7 on are dropped.
    int last = rows.count() - 1;
    while (last > 1 && isFree(rows, last, Side::Left) && isFree(rows, last, Side::Right))
        --last;
    sheet.dropRowsFrom(last + 1);

    // Each indirect expense group is followed by a blank row, with its ledgers or without.
    for (const Group &group : of(IndirectExpenses)) {
        writeLine(rows, rows.append(), Side::Left, group.line, false);
        int row = sheet.GetLastFilledRow(Side::Left);
        for (const Line &ledger : group.ledgers) {
            rows.append();
            writeLine(rows, row++, Side::Left, ledger, true);
        }
    }
    for (const Group &group : of(IndirectIncomes)) {
        int row = sheet.GetLastFilledRow(Side::Right);
        writeLine(rows, row++, Side::Right, group.line, false);
        for (const Line &ledger : group.ledgers) {
            rows.append();
            writeLine(rows, row++, Side::Right, ledger, true);
        }
    }

    const int decimals = vouchertypes::amountDecimals();
    // Both sums are taken before the excess is written: it stands in an outer column too and would
    // be counted.
    const double expenses = columnTotal(rows, col::Outer);
    const double incomes = columnTotal(rows, col::RightSide + col::Outer);
    // With incomes of 900 and expenses of 700 the left side gets an excess of 200 and both totals
    // are 900. Equal sides give false, so the expense caption goes on the right with a difference
    // of zero.
    const bool incomeExcess = shell::compareAmount(incomes, expenses, decimals) > 0;
    const double total = incomeExcess ? incomes : expenses;

    // The excess stands on the last row above the rule, or on a row of its own below it when
    // its side is taken there.
    sheet.GetLastFilledRow(Side::Right);
    // The last row is kept for the rule. Of 12 rows, row 10 takes the excess, row 11 the rule and
    // the appended row 12 the totals; if row 10 is taken on that side, one more row moves all
    // three down by one.
    int excessRow = rows.count() - 2;
    const Side excessSide = incomeExcess ? Side::Left : Side::Right;
    if (!isFree(rows, excessRow, excessSide)) {
        rows.append();
        ++excessRow;
    }
    const int excessColumn = TwoSidedSheet::firstColumn(excessSide);
    rows.setText(excessRow, excessColumn + col::Name, incomeExcess ? IncomeExcessCaption : ExpenseExcessCaption);
    WriteAmount(rows, excessRow, excessColumn + col::Outer, incomeExcess ? incomes - expenses : expenses - incomes);
    const int totals = rows.append();
    for (const int column : {col::Outer, col::RightSide + col::Outer}) {
        rows.setText(totals - 1, column, RuleText);
        WriteAmount(rows, totals, column, total);
    }
    const int doubleRule = rows.append();
    for (const int column : {col::Outer, col::RightSide + col::Outer})
        rows.setText(doubleRule, column, DoubleRuleText);

    // rows refers into the sheet, so nothing may be written through it once takeRows has handed
    // the rows over.
    return {.rows = sheet.takeRows(), .excess = shell::roundAmount(incomes - expenses, decimals)};
}

double IncomeExpenditure(frmAccDisplay &window, const QDate &from, const QDate &to, double & /*grossProfit*/)
{
    // The same key as in registerRefresh below. The key, the dates and the title are set before
    // the read and stay set if it throws; the grid is left to DrawStatement, after the read.
    window.DisplayType = QStringLiteral("IncomeExpenditure");
    shell::AddRecentWindow(0, QStringLiteral("Income & Expenditure Account"));
    window.ToolButton(frmAccDisplay::DayBook)->setVisible(false);
    window.ToolButton(frmAccDisplay::Refresh)->setVisible(true);
    window.dtpFrom->setDate(from);
    window.dtpTo->setDate(to);
    window.setWindowTitle(QStringLiteral("Income and Expenditure Account from :") + shell::DateText(from)
                          + QStringLiteral("  To   ") + shell::DateText(to));
    window.ToolButton(frmAccDisplay::Detail)->setVisible(true);

    // The user's barred cost centres stay out; the ones ticked in the window play no part.
    StatementFilter filter = WindowStatementFilter(window, from, to);
    filter.costCentres.selected.clear();
    IncomeExpenditureStatement statement;
    {
        // Lives for the read alone, so it ends before the drawing starts, and also when the read
        // throws.
        const shell::WaitCursor busy;
        statement = IncomeExpenditureRows(shell::CompanyConnection(), filter, window.IsPressed(frmAccDisplay::Detail));
    }
    DrawStatement(window,
                  {.format = IncomeExpenditureFormat,
                   .widths = {0.25, 0.1, 0.1, 0, -1, 0.25, 0.1, 0.1, 0, 0},
                   .rows = std::move(statement.rows),
                   .figureColumns = {col::Inner, col::Outer, col::RightSide + col::Inner, col::RightSide + col::Outer},
                   .ruleColumn = col::Kind});
    return statement.excess;
}

// Both entries drop the returned excess. grossProfit is a non-const reference, so each passes a
// local variable of its own.
void registerIncomeExpenditure()
{
    registerRefresh(QStringLiteral("IncomeExpenditure"), [](frmAccDisplay &window, const RefreshRequest &request) {
        double grossProfit = 0;
        IncomeExpenditure(window, request.from, request.to, grossProfit);
    });
    registerStatementMethod(QStringLiteral("IncomeExpenditure"),
                            [](frmAccDisplay &window, const shell::StatementRequest &request) {
                                double grossProfit = request.grossProfit;
                                IncomeExpenditure(window, request.from, request.to, grossProfit);
                            });
}

} // namespace tavrin::reports
