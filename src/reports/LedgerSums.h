#pragma once

#include "CostCentreFilter.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace tavrin::db {
class Connection;
}

// How the statements of the report window add up the voucher lines. A ledger's balance is
// Sum(AmountD - AmountC) over the lines whose DrLID is the ledger, positive a debit; lines
// flagged Optional (a cheque not yet collected or paid) count in no figure; the opening
// balances are the lines of voucher type OpeningVchType posted against ledger 0. Every value
// is bound and every sum is brought to the company's decimals as it is read.
namespace tavrin::reports {

inline constexpr qint64 OpeningVchType = 1005;
// The ledger the opening balances are posted against: its balance is their difference.
inline constexpr qint64 OpeningDifferenceLedger = 0;

// The account groups of the model company that the statements draw by their ids.
namespace FixedGroup {
inline constexpr qint64 IndirectIncome = 1;
inline constexpr qint64 CurrentAssets = 2;
inline constexpr qint64 CurrentLiabilities = 3;
inline constexpr qint64 LongTermLiabilities = 5;
inline constexpr qint64 DirectExpenses = 6;
inline constexpr qint64 DirectIncome = 7;
inline constexpr qint64 FixedAssets = 8;
inline constexpr qint64 IndirectExpenses = 9;
inline constexpr qint64 Purchase = 12; // under the direct expenses
inline constexpr qint64 Bank = 16;
inline constexpr qint64 Cash = 17;
inline constexpr qint64 Capital = 24;
} // namespace FixedGroup

// What a statement of a period counts.
struct StatementFilter
{
    QDate from;
    QDate to;
    CostCentreFilter costCentres;
    // The first day of the books' year (the global settings' FinYearStart).
    QDate finYearStart;

    // A period starting on or before the year's first day counts every opening line dated up
    // to its end, those dated before its first day too: an opening carried at a bill's own
    // date, or typed in the ledger window with an earlier date, is still part of the year's
    // opening balances, and leaving it out would unbalance the statement.
    bool countsEarlierOpenings() const { return finYearStart.isValid() && from <= finYearStart; }
};

// The condition a statement adds for its cost centres, to be joined with AND: the ticked cost
// centres, else every one but the user's barred ones; empty when neither applies. column is
// the CCID column as the query names it ("CCID", "V.CCID"). Its values are appended to params.
QString CostCentreCondition(const CostCentreFilter &filter, const QString &column, QVariantList &params);

// A ledger's balance up to and including asOn, from its own lines (Optional left out) under
// the cost-centre filter; with a valid startDate only the lines dated on or after it; with
// voucher types only their lines. Nothing when the ledger has no such line. The sum is
// rounded to the company's decimals. Throws db::DbError when it cannot be read.
std::optional<double> GetLedgerBalance(db::Connection &connection, qint64 ledgerId, const QDate &asOn,
                                       const CostCentreFilter &costCentres = {}, const QDate &startDate = {},
                                       const QList<qint64> &vchTypes = {});

// One ledger's figures for a statement's period. The period's lines are those dated within
// it and, when the period counts the earlier openings (StatementFilter::countsEarlierOpenings),
// the opening lines dated before it; every other line up to the period's end is earlier.
// So opening + debit - credit = closing always holds. All sums are at the company's decimals.
struct LedgerPeriod
{
    double debit = 0;  // the period's debits
    double credit = 0; // the period's credits, as a positive amount
    double net = 0;    // debit - credit
    bool hasPeriodLines = false;
    double opening = 0; // the balance of the earlier lines
    bool hasOpening = false;
    double closing = 0; // the balance up to the period's end
    bool hasClosing = false;
};

// Every ledger with a line up to the period's end (Optional left out, under the cost-centre
// filter), by LID, from one grouped read. Throws db::DbError when it cannot be read.
QHash<qint64, LedgerPeriod> LedgerPeriodSums(db::Connection &connection, const StatementFilter &filter);

struct AccountGroupNode
{
    qint64 id = 0;
    QString name;
    QString nature;
    qint64 parentId = 0;
    QString hid; // the path: its length is how far the group's rows are indented
    int sortOrder = 0;
};

struct LedgerNode
{
    qint64 id = 0;
    QString name; // lAliasName
    qint64 groupId = 0;
};

// The account groups and the ledgers, read once for a statement, walked in memory.
class AccountTree
{
public:
    // Throws db::DbError when they cannot be read.
    static AccountTree Load(db::Connection &connection);

    // Nothing for a group without a row.
    const AccountGroupNode *group(qint64 id) const;
    // The groups whose ParentID is id: by the length of their path, then SortOrder, then id,
    // so that both engines give them in the same order.
    QList<qint64> children(qint64 id) const;
    // The ledgers directly in the group, by name (without regard to case), then id.
    QList<LedgerNode> ledgers(qint64 groupId) const;

private:
    QHash<qint64, AccountGroupNode> m_groups;
    QHash<qint64, QList<qint64>> m_children;
    QHash<qint64, QList<LedgerNode>> m_ledgers;
};

} // namespace tavrin::reports
