/*
 * Builds the trial balance, and the statement of a single account group, as grid rows and draws
 * them on a report window. drawTrialBalance and FillAccountGroup set up the window, then take
 * their rows from TrialBalanceRows and AccountGroupRows. Both builders read the period's sums by
 * ledger and the account tree, and let a GroupTreeWalk append the groups depth first, with their
 * ledgers when detail is asked for. Totals are added up from the finished rows, so they must be
 * taken before the closing rows are appended. Net amounts and balances are signed throughout:
 * above zero is debit, otherwise credit.
 */
#include "TrialBalance.h"

#include "NegativeBalance.h"
#include "ReportDrawing.h"
#include "ReportMethods.h"
#include "TrialBalanceWindow.h"
#include "frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/RecentList.h"
#include "shell/helpers/DataHelpers.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/WaitCursor.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QAction>
#include <QDateEdit>
#include <QLocale>

#include <cmath>
#include <functional>

namespace tavrin::reports {

namespace col = TrialBalanceColumn;

namespace {

// The Debit and Credit of a ledger row stand this far to the left of its group's figures.
const QString LedgerFigureGap = QString(10, u' ');

// The figures of a group: those of the ledgers directly in it.
LedgerPeriod groupFigures(const AccountTree &tree, const QHash<qint64, LedgerPeriod> &sums, qint64 groupId,
                          int decimals)
{
    // Subgroups are not added in, because each has a row of its own and sumColumn would count them
    // twice. The net comes from the rounded debit and credit, so that it agrees with the two
    // figures shown: debit 150 and credit 40 give a net of 110. A flag is set as soon as one
    // ledger has it.
    LedgerPeriod group;
    for (const LedgerNode &ledger : tree.ledgers(groupId)) {
        // A ledger without an entry in the sums adds nothing and leaves the flags alone.
        const auto found = sums.constFind(ledger.id);
        if (found == sums.constEnd())
            continue;
        group.debit += found->debit;
        group.credit += found->credit;
        group.opening += found->opening;
        group.closing += found->closing;
        group.hasPeriodLines = group.hasPeriodLines || found->hasPeriodLines;
        group.hasOpening = group.hasOpening || found->hasOpening;
        group.hasClosing = group.hasClosing || found->hasClosing;
    }
    group.debit = shell::roundAmount(group.debit, decimals);
    group.credit = shell::roundAmount(group.credit, decimals);
    group.net = shell::roundAmount(group.debit - group.credit, decimals);
    group.opening = shell::roundAmount(group.opening, decimals);
    group.closing = shell::roundAmount(group.closing, decimals);
    return group;
}

// A balance as "Dr " or "Cr " and its amount: a zero balance shows as "Cr " and zero.
void writeBalance(ui::GridRows &rows, int row, int column, double balance)
{
    // The side is told by the text and the sign is kept in the value: -250 reads "Cr " and 250 in
    // the company's mask, while the cell's value stays -250.
    const int decimals = vouchertypes::amountDecimals();
    const bool debit = shell::compareAmount(balance, 0, decimals) > 0;
    rows.setText(row, column,
                 (debit ? QStringLiteral("Dr ") : QStringLiteral("Cr "))
                     + shell::formatWithMask(std::abs(balance), vouchertypes::companyAmountMask()));
    rows.setValue(row, column, shell::roundAmount(balance, decimals));
}

// A column's figures over the group rows and the difference row: a ledger's figures are in
// its group's already.
double sumColumn(const ui::GridRows &rows, int column, int endRow)
{
    // Adds the cells' values, not their texts. In the movements form ledgers share the Debit and
    // credit columns with their group, so a group of 300 listed with ledgers of 100 and 200 would
    // come to 600 if ledger rows were not passed over.
    double total = 0;
    for (int row = 0; row < endRow; ++row)
        if (rows.text(row, col::Kind) != LedgerKind)
            total += rows.value(row, column);
    return shell::roundAmount(total, vouchertypes::amountDecimals());
}

void drawTrialBalance(frmAccDisplay &window, const QDate &from, const QDate &to, TrialBalanceForm form, bool detail)
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    window.ToolButton(frmAccDisplay::CostCentre)->setVisible(settings.CostCentreEnabled);
    // This is the name registerTrialBalance files the refresh handler under, so the two must
    // change together.
    window.DisplayType = QStringLiteral("TrialBalance");
    shell::AddRecentWindow(0, QStringLiteral("TrialBalance"));
    window.dtpFrom->setDate(from);
    window.dtpTo->setDate(to);
    window.setWindowTitle(PeriodCaption(QStringLiteral("Trial Balance for "), from, to));
    window.ToolButton(frmAccDisplay::Advanced)->setVisible(true);
    window.ToolButton(frmAccDisplay::Refresh)->setVisible(true);
    window.ToolButton(frmAccDisplay::Detail)->setVisible(true);
    window.ToolButton(frmAccDisplay::DayBook)->setVisible(false);

    const bool condensed = form == TrialBalanceForm::Condensed;
    // Zero only for the condensed form without detail, which leaves the second and sixth columns
    // no width; the movements form gives them room with or without detail.
    const double sub = !condensed || detail ? 0.1 : 0;
    const shell::WaitCursor busy;
    ui::GridRows rows = TrialBalanceRows(shell::CompanyConnection(), WindowStatementFilter(window, from, to), form,
                                         detail);
    DrawStatement(window,
                  {.format = condensed ? CondensedTrialBalanceFormat : MovementsTrialBalanceFormat,
                   .widths = {0.5, sub, 0.1, 0, 0, sub, 0.1, 0, 0, 0},
                   .rows = std::move(rows)});
    FocusPeriod(window);
}

} // namespace

// Writes the group, then everything below it. When the tree has no such group, the heading stands
// in as a bold row without id, kind or figures, and any children filed under that id are still
// walked. A group already visited is not written again, but its children are still looked through.
// The heading is not used when the group exists.
void GroupTreeWalk::append(ui::GridRows &rows, qint64 groupId, const QString &heading)
{
    const int decimals = vouchertypes::amountDecimals();
    const bool condensed = form == TrialBalanceForm::Condensed;
    const int creditColumn = condensed ? col::Credit : col::MovementCredit;

    const auto writeLedgers = [&](const AccountGroupNode &group, const QString &indent) {
        for (const LedgerNode &ledger : tree.ledgers(group.id)) {
            const auto found = sums.constFind(ledger.id);
            // A ledger with only an opening or closing balance is not listed, though groupFigures
            // still counts it in its group's balances; the listed balances can therefore add up to
            // less than the group's.
            if (found == sums.constEnd() || !found->hasPeriodLines)
                continue;
            // The condensed form lists a ledger that moved; the other one every ledger with a
            // line in the period, even when its lines net to nothing.
            if (condensed && shell::isZeroAmount(found->net, 4))
                continue;
            const int row = rows.append();
            rows.setText(row, col::Particulars, indent + QStringLiteral(" > ") + ledger.name.toLower());
            // The condensed form shows one net figure on its side: a net of -75 puts 75 in the
            // credit sub-column. These sub-columns are apart from the group's Debit and Credit,
            // which the totals are taken from.
            if (condensed) {
                if (shell::compareAmount(found->net, 0, decimals) > 0)
                    WriteAmount(rows, row, col::DebitSub, found->net);
                else
                    WriteAmount(rows, row, col::CreditSub, std::abs(found->net));
            } else {
                if (found->hasOpening)
                    writeBalance(rows, row, col::Opening, found->opening);
                if (found->hasClosing)
                    writeBalance(rows, row, col::Closing, found->closing);
                WriteAmount(rows, row, col::Debit, found->debit, LedgerFigureGap);
                WriteAmount(rows, row, col::MovementCredit, found->credit, LedgerFigureGap);
            }
            // Groups and ledgers write their ids into the same column, so Id can only be read
            // together with Kind. Kind is also what keeps the row out of sumColumn.
            rows.setText(row, col::Id, QString::number(ledger.id));
            rows.setText(row, col::Kind, LedgerKind);
            if (!group.nature.trimmed().isEmpty())
                rows.setText(row, col::Nature, group.nature);
        }
    };

    const auto writeGroup = [&](const AccountGroupNode &group, bool starting) {
        // One space for each character of hid, so a group whose hid has four characters is set in
        // by four. The starting group itself stands at the margin, but its ledgers still take the
        // indent.
        const QString indent(group.hid.size(), u' ');
        const int row = rows.append();
        rows.setText(row, col::Particulars, (starting ? QString() : indent) + group.name.toUpper());
        rows.setText(row, col::Id, QString::number(group.id));
        rows.setText(row, col::Kind, GroupKind);
        rows.setText(row, col::Nature, group.nature);
        for (const int bold : {col::Particulars, col::Debit, creditColumn})
            rows.setBold(row, bold, true);
        const LedgerPeriod figures = groupFigures(tree, sums, group.id, decimals);
        if (condensed) {
            // Without lines in the period both cells stay empty; with lines that cancel out, the
            // group still gets a figure, on the credit side.
            if (figures.hasPeriodLines) {
                if (shell::compareAmount(figures.net, 0, decimals) > 0)
                    WriteAmount(rows, row, col::Debit, figures.net);
                else
                    WriteAmount(rows, row, col::Credit, std::abs(figures.net));
            }
        } else {
            // Opening and closing do not depend on the period having lines, so a group that did
            // not move still shows its balances.
            if (figures.hasOpening)
                writeBalance(rows, row, col::Opening, figures.opening);
            if (figures.hasClosing)
                writeBalance(rows, row, col::Closing, figures.closing);
            if (figures.hasPeriodLines) {
                WriteAmount(rows, row, col::Debit, figures.debit);
                WriteAmount(rows, row, col::MovementCredit, figures.credit);
            }
        }
        // Written at once, so that a group's own ledgers stand between its row and the rows of its
        // subgroups.
        if (detail)
            writeLedgers(group, indent);
    };

    // Depth first; each group once, whatever its ParentID says.
    const std::function<void(qint64)> subTree = [&](qint64 id) {
        for (const qint64 child : tree.children(id)) {
            if (visited.contains(child))
                continue;
            // Marked before going down: two groups that name each other as parent would otherwise
            // send the walk round without end.
            visited.insert(child);
            writeGroup(*tree.group(child), false);
            subTree(child);
        }
    };

    const AccountGroupNode *self = tree.group(groupId);
    if (!self) {
        const int row = rows.append();
        rows.setText(row, col::Particulars, heading.toUpper());
        rows.setBold(row, col::Particulars, true);
    } else if (!visited.contains(groupId)) {
        visited.insert(groupId);
        writeGroup(*self, true);
    }
    subTree(groupId);
}

// Gives 0 when the filter does not count earlier openings, without asking the database, and also
// when the ledger has no balance. TrialBalanceRows puts a result above zero in Debit and one below
// it in credit.
double OpeningDifference(db::Connection &connection, const StatementFilter &filter)
{
    if (!filter.countsEarlierOpenings())
        return 0;
    return GetLedgerBalance(connection, OpeningDifferenceLedger, filter.to, filter.costCentres, {}, {OpeningVchType})
        .value_or(0);
}

// The rows come in a fixed order: the opening difference if there is one, the primary groups with
// what lies below them, then the totals between two separators. The credit figures stand in a
// different column in each form, so creditColumn must be used for both writing and summing them.
ui::GridRows TrialBalanceRows(db::Connection &connection, const StatementFilter &filter, TrialBalanceForm form,
                              bool detail)
{
    const int decimals = vouchertypes::amountDecimals();
    const bool condensed = form == TrialBalanceForm::Condensed;
    const int creditColumn = condensed ? col::Credit : col::MovementCredit;
    ui::GridRows rows(col::Count);

    const double difference = OpeningDifference(connection, filter);
    if (!shell::isZeroAmount(difference, decimals)) {
        // The row is not given LedgerKind, so sumColumn counts it in the totals. The copy in the
        // sub-column, made for the condensed form with detail, is not added, since only the main
        // columns are summed.
        const int row = rows.append();
        rows.setText(row, col::Particulars, OpeningDifferenceCaption);
        // With movements the difference stands in Debit or Credit only: it is no ledger's
        // balance, so the row's Opening column stays empty whichever its side.
        if (shell::compareAmount(difference, 0, decimals) > 0) {
            WriteAmount(rows, row, col::Debit, difference);
            if (condensed && detail)
                WriteAmount(rows, row, col::DebitSub, difference);
        } else {
            WriteAmount(rows, row, creditColumn, std::abs(difference));
            if (condensed && detail)
                WriteAmount(rows, row, col::CreditSub, std::abs(difference));
        }
    }

    const QHash<qint64, LedgerPeriod> sums = LedgerPeriodSums(connection, filter);
    const AccountTree tree = AccountTree::Load(connection);
    // One walk serves all the primary groups, so its visited set carries over: a group that can be
    // reached from two of them is written under the first only, and its figures enter the totals
    // once.
    GroupTreeWalk walk{.tree = tree, .sums = sums, .form = form, .detail = detail, .visited = {}};
    for (const PrimaryGroup &primary : TrialBalanceGroups)
        walk.append(rows, primary.id, QString::fromLatin1(primary.heading));

    // Taken before the closing rows are appended, so that neither the formatting nor the sums
    // reach the separators and totals.
    const int figureRows = rows.count();
    if (condensed) {
        // The groups' figures take the company's digit grouping; the totals below do not.
        const QString amountFormat = shell::globalSettings().AmountFormat;
        for (int row = 0; row < figureRows; ++row) {
            for (const int column : {col::Debit, col::Credit}) {
                // An empty cell means no figure and stays empty rather than being formatted as an
                // amount.
                if (rows.text(row, column).isEmpty())
                    continue;
                // The value is read before the text is replaced and set again afterwards, so that
                // sumColumn adds the amount itself whatever the new text looks like.
                const double value = rows.value(row, column);
                rows.setText(row, column, shell::FormatAmount(rows.text(row, column), amountFormat));
                rows.setValue(row, column, value);
            }
        }
    }
    const double debitTotal = sumColumn(rows, col::Debit, figureRows);
    const double creditTotal = sumColumn(rows, creditColumn, figureRows);

    AppendSeparator(rows, 1);
    const int totals = rows.append();
    WriteAmount(rows, totals, col::Debit, debitTotal);
    WriteAmount(rows, totals, creditColumn, creditTotal);
    AppendSeparator(rows, 1);
    return rows;
}

// One group and all below it, in the condensed form with ledgers, followed by the two sums and a
// balance row. The opening difference is not part of it. "NAME" appears as the heading only when
// the tree does not hold the group.
ui::GridRows AccountGroupRows(db::Connection &connection, const StatementFilter &filter, qint64 groupId)
{
    ui::GridRows rows(col::Count);
    const QHash<qint64, LedgerPeriod> sums = LedgerPeriodSums(connection, filter);
    const AccountTree tree = AccountTree::Load(connection);
    GroupTreeWalk walk{.tree = tree, .sums = sums, .form = TrialBalanceForm::Condensed, .detail = true, .visited = {}};
    walk.append(rows, groupId, QStringLiteral("NAME"));

    const int figureRows = rows.count();
    const double debit = sumColumn(rows, col::Debit, figureRows);
    const double credit = sumColumn(rows, col::Credit, figureRows);
    const int decimals = vouchertypes::amountDecimals();
    AppendSeparator(rows, 1);
    const int sumsRow = rows.append();
    WritePlainNumber(rows, sumsRow, col::Debit, debit);
    WritePlainNumber(rows, sumsRow, col::Credit, credit);
    AppendSeparator(rows, 1);
    const int balance = rows.append();
    rows.setText(balance, col::Particulars, QStringLiteral("Balance"));
    // The balance goes to the heavier side: debit 500 and credit 320 leave 180 in Debit. When the
    // two agree at the company's decimals, the row carries its caption and no amount.
    const int side = shell::compareAmount(debit, credit, decimals);
    if (side > 0)
        WritePlainNumber(rows, balance, col::Debit, debit - credit);
    else if (side < 0)
        WritePlainNumber(rows, balance, col::Credit, credit - debit);
    return rows;
}

// Opens in the condensed form; whether ledgers are listed follows the window's Detail button as it
// stands at the call.
void TrialBalance(frmAccDisplay &window, const QDate &from, const QDate &to)
{
    drawTrialBalance(window, from, to, TrialBalanceForm::Condensed, window.IsPressed(frmAccDisplay::Detail));
}

void TrialBalanceTotalType(frmAccDisplay &window, const QDate &from, const QDate &to)
{
    drawTrialBalance(window, from, to, TrialBalanceForm::Movements, window.IsPressed(frmAccDisplay::Detail));
}

// Shows a single group on the given window. Unlike the trial balance it hides Refresh, and it sets
// Detail as pressed itself instead of reading the button.
void FillAccountGroup(frmAccDisplay &window, qint64 groupId, const QDate &from, const QDate &to,
                      const QString &groupName)
{
    window.DisplayType = QStringLiteral("FillAccountGroup");
    window.dtpFrom->setDate(from);
    window.dtpTo->setDate(to);
    // The C locale keeps the month names in English whatever the user's regional settings are.
    window.setWindowTitle(groupName + QStringLiteral("  ") + QLocale::c().toString(from, QStringLiteral("dd/MMM/yyyy"))
                          + QStringLiteral("  To   ") + QLocale::c().toString(to, QStringLiteral("dd-MMM-yyyy")));
    window.ToolButton(frmAccDisplay::DayBook)->setVisible(false);
    window.ToolButton(frmAccDisplay::Refresh)->setVisible(false);
    window.ToolButton(frmAccDisplay::Detail)->setVisible(true);
    // The group window always lists the ledgers.
    window.SetPressed(frmAccDisplay::Detail, true);

    const shell::WaitCursor busy;
    ui::GridRows rows = AccountGroupRows(shell::CompanyConnection(), WindowStatementFilter(window, from, to), groupId);
    DrawStatement(window,
                  {.format = CondensedTrialBalanceFormat,
                   .widths = {0.5, 0.1, 0.1, 0, 0, 0.1, 0.1, 0, 0, 0},
                   .rows = std::move(rows)});
}

// Ties the reports to the names they are refreshed and opened by. The negative balance is filed
// under two: "NegativeBalance" for refreshing and "FillNegativeBalance" for opening.
void registerTrialBalance()
{
    // On refresh the form and the detail come from the request, not from the window's buttons:
    // advanced gives the movements form, otherwise the condensed one is drawn.
    registerRefresh(QStringLiteral("TrialBalance"), [](frmAccDisplay &window, const RefreshRequest &request) {
        drawTrialBalance(window, request.from, request.to,
                         request.advanced ? TrialBalanceForm::Movements : TrialBalanceForm::Condensed, request.detail);
    });
    registerRefresh(QStringLiteral("NegativeBalance"), [](frmAccDisplay &window, const RefreshRequest &request) {
        FillNegativeBalance(window, request.from, request.to);
    });
    // Opened by name, the trial balance starts condensed; the refresh handler above is what can
    // switch it to movements.
    registerStatementMethod(QStringLiteral("TrialBalance"),
                            [](frmAccDisplay &window, const shell::StatementRequest &request) {
                                TrialBalance(window, request.from, request.to);
                            });
    registerStatementMethod(QStringLiteral("FillNegativeBalance"),
                            [](frmAccDisplay &window, const shell::StatementRequest &request) {
                                FillNegativeBalance(window, request.from, request.to);
                            });
}

} // namespace tavrin::reports
