#pragma once

#include "CostCentreFilter.h"

#include "platform/ui/GridRows.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tavrin::db {
class Connection;
}

// The bill-wise statements: every reference (bill) of the parties kept bill-wise, the
// settlements made against it and what is left of it, party by party, beside the party's
// ledger balance. The settlement view can keep its pending references in the connection's
// work table, from which the pending-days list and the year-end's carrying of pending bills
// read them.
//
// The reading and the rows are built apart from the window, on the connection given, so that
// the year-end (and a test on a thread of its own) runs them without one. Every read covers
// all the listed parties at once: the party list with the ledger balances, the references,
// and the settlements with their connected references.
namespace tavrin::reports {

class frmAccDisplay;

// Both views store this report-type key: Refresh redraws nothing for it and a double-click
// opens nothing.
inline const QString BillWiseDisplayType = QStringLiteral("SHOWBILLWISE2");
// The work table of the pending references: a temporary table of the connection that filled
// it, so each workstation's readers see the rows of its own call, under the name its readers
// give it.
inline const QString BillWiseWorkTable = QStringLiteral("tblTempBillWise");
inline const QString BillWiseMismatchText = QStringLiteral(
    "One or ledger balances is not agreeing with BillWise balance. please verify");

// What the settlement view lists.
struct BillWiseRequest
{
    // One party; 0 for every party but the reserved ledgers 45 to 48.
    qint64 ledgerId = 0;
    QDate asOn;
    // 0 for every area.
    qint64 areaId = 0;
    // The staff member of the bill-wise rows; 0 for every one.
    qint64 salesManId = 0;
    CostCentreFilter costCentres;
    // Goes into the window's caption.
    QString displayString;
    // Keep the pending references in the work table as well.
    bool saveToDatabase = false;
    // The suppliers (account group 11 and below) rather than the customers (10 and below).
    bool supplier = false;
};

// One reference with something left on it, as the work table keeps it: a debit balance in
// amountD, a credit balance's size in amountC.
struct PendingReference
{
    qint64 partyId = 0;
    QString refNo;
    QDate vchDate;
    double amountD = 0;
    double amountC = 0;
    qint64 staffId = 0;
    qint64 ccid = 0;

    bool operator==(const PendingReference &) const = default;
};

// A statement's rows as the report grid takes them from its row 1 on: the first of them is
// the empty row the grid is reset to. Row numbers below count in `rows`, so grid row = row + 1.
struct BillWiseStatement
{
    ui::GridRows rows;
    // The rows of column headings of each party.
    QList<int> headingRows;
    // The party totals (column 6) and whether each agrees with its party's ledger balance.
    struct Total
    {
        int row = 0;
        bool agrees = true;
    };
    QList<Total> totals;
    QList<PendingReference> pending;

    bool agrees() const;
};

// The settlement view's rows (12 columns) and pending references. Every reference dated up to
// the as-on date with its settlements, for the listed parties: kept bill-wise, in the party
// group, with voucher lines of their own under the cost centres. Throws db::DbError.
BillWiseStatement ReadBillWiseSettlement(db::Connection &connection, const BillWiseRequest &request);

// The undated view's rows (13 columns): every reference of the customers with voucher lines
// under the cost centres, kept bill-wise or not (one customer when ledgerId is not 0), with
// each customer's balance as on balanceDate. Throws db::DbError.
BillWiseStatement ReadBillWise(db::Connection &connection, qint64 ledgerId, const CostCentreFilter &costCentres,
                               const QDate &balanceDate);

// The work table, made on the connection when it has none yet, then emptied.
void ClearBillWiseWorkTable(db::Connection &connection);
// The work table, made when missing, holds exactly these references afterwards; all or
// nothing.
void SavePendingReferences(db::Connection &connection, const QList<PendingReference> &pending);

// What the settlement view does apart from drawing: empties the work table, reads, and saves
// the pending references when asked. Throws db::DbError.
BillWiseStatement RunBillWiseSettlement(db::Connection &connection, const BillWiseRequest &request);

// The settlement view drawn into the window, on the company connection; a party whose total
// does not agree with its ledger balance gets a red total and the mismatch message once at the
// end. Throws db::DbError, the grid left as reset.
void ShowBillWiseSettlement(frmAccDisplay &window, const BillWiseRequest &request);

// The undated view of the customers' references, with the window's cost centres and the
// working date's balance. Throws db::DbError.
void ShowBillWise(frmAccDisplay &window, qint64 ledgerId);

} // namespace tavrin::reports
