#pragma once

#include "LedgerSums.h"

#include "platform/ui/GridRows.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

namespace tavrin::db {
class Connection;
}

// The trial balance: the tree of account groups under the nine primary groups, each group with
// the figures of the ledgers directly in it, in two forms: the condensed one (a Debit or a
// Credit per group) and the one with movements (Opening, Debit, Credit and Closing). The rows
// are computed apart from the window, from one grouped read of the voucher lines
// (LedgerPeriodSums) and the group tree (AccountTree), and handed to the report grid in one
// move.
namespace tavrin::reports {

class frmAccDisplay;

enum class TrialBalanceForm { Condensed, Movements };

// The report grid's ten columns. Columns 3, 4 and 8 are hidden and hold what the drill-down
// reads: the group or ledger id, "GROUP" or "LEDGER", and the group's nature.
namespace TrialBalanceColumn {
inline constexpr int Particulars = 0;
inline constexpr int DebitSub = 1; // condensed: a ledger's debit; with movements: Opening
inline constexpr int Opening = 1;
inline constexpr int Debit = 2;
inline constexpr int Id = 3;
inline constexpr int Kind = 4;
inline constexpr int CreditSub = 5; // condensed: a ledger's credit
inline constexpr int MovementCredit = 5;
inline constexpr int Credit = 6; // condensed: a group's credit; with movements: Closing
inline constexpr int Closing = 6;
inline constexpr int Nature = 8;
inline constexpr int Count = 10;
} // namespace TrialBalanceColumn

// The report grid's headings: the condensed form's (also the group window's and the report of
// balances against their nature) and the form with movements.
inline const QString CondensedTrialBalanceFormat = QStringLiteral(
    "<Particulars|>Debit Sub  |>Debit  |>VchNo  |SkipX|>Credit Sub  |>Credit|||");
inline const QString MovementsTrialBalanceFormat = QStringLiteral(
    "<Particulars|>Opening|>Debit  |>VchNo  |SkipX|>Credit|>Closing|||");

inline const QString GroupKind = QStringLiteral("GROUP");
inline const QString LedgerKind = QStringLiteral("LEDGER");
inline const QString OpeningDifferenceCaption = QStringLiteral("OPENING BALANCE DIFF");

// The primary groups of the trial balance in their order, with the heading written when a
// group's own row is missing.
struct PrimaryGroup
{
    qint64 id;
    const char *heading;
};
inline constexpr PrimaryGroup TrialBalanceGroups[] = {
    {6, "Direct Expense"},  {7, "Direct Income"},      {9, "InDirect Expense"},
    {1, "InDirect Income"}, {2, "Current Asset"},      {3, "Current Liability"},
    {24, "Capital"},        {5, "LongTerm Liability"}, {8, "Fixed Asset"},
};

// The difference of the opening balances: the balance of the opening lines posted against
// ledger 0 up to the period's end, for a period starting on or before the year's first day;
// 0 for a later period.
double OpeningDifference(db::Connection &connection, const StatementFilter &filter);

// Appends the rows of one group's sub-tree as the trial balance draws them, depth first: the
// group (its heading in capitals, bold, when its row is missing), with detail its ledgers,
// then each sub-group with theirs. A group already in visited is not drawn again, so a ParentID
// loop ends. Amounts in the company's amount mask, their numbers kept in the cells.
struct GroupTreeWalk
{
    const AccountTree &tree;
    const QHash<qint64, LedgerPeriod> &sums;
    TrialBalanceForm form = TrialBalanceForm::Condensed;
    bool detail = false;
    QSet<qint64> visited;

    void append(ui::GridRows &rows, qint64 groupId, const QString &heading);
};

// The trial balance's rows below the grid's heading: the opening-difference row, the groups,
// a separator, the totals and a separator (the separators' cells hold SeparatorText()).
// Throws db::DbError when the books cannot be read.
ui::GridRows TrialBalanceRows(db::Connection &connection, const StatementFilter &filter, TrialBalanceForm form,
                              bool detail);

// The group window's rows: the group's sub-tree with its ledgers, a separator, the sums of the
// Debit and Credit columns, a separator and the "Balance" row.
ui::GridRows AccountGroupRows(db::Connection &connection, const StatementFilter &filter, qint64 groupId);

// The report methods, on the window. The period is the window's from here on; the cost centres
// those of the window.
void TrialBalance(frmAccDisplay &window, const QDate &from, const QDate &to);
void TrialBalanceTotalType(frmAccDisplay &window, const QDate &from, const QDate &to);
// The group window the drill-down opens for a group row; Refresh leaves it as it is.
void FillAccountGroup(frmAccDisplay &window, qint64 groupId, const QDate &from, const QDate &to,
                      const QString &groupName);

// The refresh keys "TrialBalance" and "NegativeBalance" and the statement methods
// "TrialBalance" and "FillNegativeBalance".
void registerTrialBalance();

} // namespace tavrin::reports
