#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The ledger statement: one ledger's lines of a period with the opening line, a running
// balance, the totals, the closing balance and the uncleared balance; its form with the cost
// centre and the foreign-currency amount of each voucher; and the statements of every ledger
// of chosen account groups, one below the other.
namespace tavrin::reports {

class frmAccDisplay;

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
// name as read, which replaces the caller's.
QString FillLedger(frmAccDisplay &window, const LedgerStatementRequest &request);
// The statement with each voucher's cost centre and foreign-currency amount. It keeps the
// plain statement's key, so Refresh draws the plain statement.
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

// The statement of every ledger of the groups, one below the other in the one grid.
void ShowGroupLedger(frmAccDisplay &window, const GroupLedgerRequest &request);

// Refresh's entry "FillLedger" and the ledger pick list's party statements.
void registerLedgerStatements();

} // namespace tavrin::reports
