#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "VoucherLookups.h"

#include "companydb/StoredDates.h"
#include "platform/ui/GridRows.h"

#include <functional>

namespace tavrin::db {
class Connection;
}

// The bank reconciliation's reads and its save, apart from any window: the statement of a
// bank ledger as the grid shows it, row by row, and the writing of the dates on which the
// bank's own statement shows each posting.
namespace tavrin::accounting {

// The entries of the window's List Criteria box, by their index.
enum class ReconciliationList : int {
    All = 0,
    Reconciled = 1,
    NotReconciled = 2,
    AllByReconcileDate = 3,
    ReconciledByReconcileDate = 4,
    NotReconciledByReconcileDate = 5,
};

// The grid's columns.
enum StatementColumn : int {
    ColVchDate = 0,
    ColReconcileDate = 1,
    ColParticulars = 2,
    ColVchType = 3,
    ColVchNo = 4,
    ColTrId = 5,
    ColRefNo = 6,
    ColDebit = 7,
    ColCredit = 8,
    ColBalance = 9,
    ColUnused = 10,
    StatementColumnCount = 11,
};

enum class StatementRowKind : unsigned char {
    Caption, // "Ledger " and the bank, left only when the period shows nothing at all
    Opening,
    Posting,
    Blank,
    Total,
    Balance, // "Balance" in the credit column, shown bold
};

// What the window keeps of one statement row once its cells are in the grid: the keys its
// editing, its sums and the opening of a voucher go by.
struct StatementRow
{
    qint64 mainId = 0;    // the posting's MainID; 0 on every other row
    qint64 vchTypeId = 0; // the posting's own voucher type
    QDate vchDate;        // the posting's date, and the period's start on the opening row
    QDate reconcileDate;  // invalid when the posting carries none
    StatementRowKind kind = StatementRowKind::Blank;
};

// The statement as the grid takes it: the cells of every row below the heading (row data the
// MainID, the Balance row's figures bold and underlined) and, row for row, the keys.
struct Statement
{
    ui::GridRows cells = ui::GridRows(StatementColumnCount);
    QList<StatementRow> rows;
};

struct StatementRequest
{
    qint64 bankId = 0; // 0 or less reads no opening balance
    QDate from;
    QDate to;
    QString bankAlias; // shown in the caption row
    ReconciliationList list = ReconciliationList::All;
};

// The statement of the bank for the period, from grid row 1 on: the opening (the bank's
// earlier postings and every opening-balance row of its own, whatever their date), the
// postings of the period (optional postings and opening-balance rows never listed; the
// reconciled and not-reconciled lists keep the postings that do or do not carry a reconcile
// date), the totals and the "Balance" row. Amounts are rounded to the company's decimals when read.
// Throws DbError.
Statement BankStatement(db::Connection &company, const StatementRequest &request);

using companydb::ParseReconcileDate;

// The date the user typed into a posting's reconcile-date cell, checked as the cell's editor
// checks it.
enum class ReconcileDateCheck {
    Valid,
    Cleared,       // no date: the cell is emptied silently
    BeforeVoucher, // "Reconciliation date invalid", and the cell is emptied
};
ReconcileDateCheck CheckReconcileDate(const QString &typed, const QDate &vchDate);

inline const QString ReconcileDateInvalid = QStringLiteral("Reconciliation date invalid");

// The three sums beside the grid: the debit and credit cells of the rows carrying a
// reconcile date, those of the other dated rows (the opening row among them), and the
// second less the first.
struct ReconciliationTotals
{
    double reconciled = 0;
    double notReconciled = 0;
    double balance = 0;
};
// Rows are given by their cells, read where they are kept (the statement as read, the grid
// with the dates typed since).
using StatementCell = std::function<QString(int row, int column)>;
ReconciliationTotals ReconciliationSums(int rowCount, const StatementCell &cell);
ReconciliationTotals ReconciliationSums(const ui::GridRows &rows);

// One posting's reconcile date as the grid holds it at Save: invalid for an empty cell.
struct ReconcileEntry
{
    qint64 mainId = 0;
    QDate date;
};

// In one transaction: the reconciled mark cleared on every row of the books that carries no
// valid reconcile date, both rows of each posting given its date (or NULL and not reconciled
// for an empty cell), and the audit row. Returns the number of postings given a date, for
// "Reconciled <n> Transactions ". Throws DbError, having written nothing.
int SaveReconciliation(db::Connection &company, const QString &bankText, const QList<ReconcileEntry> &entries);

QString ReconciledMessage(int count);

// The bank ledgers (account group 16) the window offers, by alias; id = the ledger.
QList<ListEntry> BankLedgers(db::Connection &company);

} // namespace tavrin::accounting
