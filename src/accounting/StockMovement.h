#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Writing stock: the one routine that adds a document's stock line to the item's holding
// (tblStock), records the movement (tblStockHistory) with its serial numbers
// (tblStockHistorySerialNo), opens a purchase-rate layer (tblItemRates) for what comes in, and
// removes a document's movements again. It works inside the caller's transaction and asks no
// questions: the caller asks them before it begins, and any refusal or failure throws, so the
// caller's whole operation rolls back with the movement.
namespace tavrin::accounting::mdlStock {

// One stock line of a document. PostStockMovement fills in its defaults (cost centre 0 as 1, a
// zero cost rate as the purchase rate, the batch code it chose, today as expiry when expiry is
// not tracked) and they stay in the record, as callers that write the line elsewhere expect.
struct StockLine
{
    qint64 ItemID = 0;
    QString BatchCode;
    // In the item's base unit and in its first and second alternate unit; the mode gives the
    // direction, so these are without sign.
    double Qty = 0;
    double QtyAU = 0;
    double QtyAU2 = 0;
    double Weight = 0;
    double PRate = 0;
    double SRate = 0;
    double CRate = 0;
    double MRP = 0;
    // Written only by the valuation; the posting neither reads nor clears it.
    double VRate = 0;
    double PRateAU = 0;
    double SRateAU = 0;
    double CRateAU = 0;
    double MRPAU = 0;
    double PRateAU2 = 0;
    double SRateAU2 = 0;
    double CRateAU2 = 0;
    double MRPAU2 = 0;
    // A caller's text that only ClearLine touches (it becomes "0").
    QString Text;
    // 0 means none and is posted as cost centre 1.
    qint64 CCID = 0;
    double FreeQty = 0;
    // The line's serial numbers, one row each (empty: none).
    QStringList SerialNos;
    QDate Expiry;
    qint64 SupplierID = 0;
};

// What one call posts, besides the line.
struct StockMovementCall
{
    qint64 VchTypeID = 0;
    // 1 inward, 2 outward, 5 remove the document's movement rows; any other value writes no
    // stock rows.
    int Mode = 0;
    qint64 RefID = 0;
    // Written to the movement row; in mode 5, when not empty, only movement rows carrying it
    // are removed.
    QString AdnlRefID;
    QDate VchDate;
    // Generate batch codes from the batch number and the prefix and suffix settings.
    bool AutoBatchCode = false;
    // The voucher kind of the document's voucher type (tblVchType.ParentID).
    qint64 ParentID = 0;
    // Copy the line's purchase, sales and retail rates into the item master.
    bool UpdateItemMaster = false;
    // Clear the line's item, quantities, weight, supplier and rates after posting.
    bool ClearLine = false;
};

// The user's answers, asked before the caller's transaction begins.
struct StockAnswers
{
    // The answer to BatchCodeClashQuestion: true (Yes) gives the line the next free batch code;
    // false (No) refuses the posting.
    bool AssignNextBatchCode = false;
    // The number the first generated batch code of the database starts from; asked when
    // NeedsStartingBatchNumber says so ("Enter the starting Batchcode Number", default 1).
    qint64 StartingBatchNumber = 1;
};

// A posting the stock refuses (no voucher type, no item, a batch code of another item ...):
// thrown inside the caller's transaction, so everything written rolls back. The text is what
// the user is told; critical tells the critical icon from the warning one.
class StockRefused : public std::runtime_error
{
public:
    StockRefused(const QString &text, bool critical);
    QString text() const { return m_text; }
    bool critical() const { return m_critical; }

private:
    QString m_text;
    bool m_critical;
};

// Posts the line as the call says, inside the transaction (no transaction, no DDL and no
// question of its own). Throws StockRefused or db::DbError; the caller's transaction then
// rolls back every row of the movement with the rest of its work.
void PostStockMovement(db::Transaction &transaction, const StockMovementCall &call, StockLine &line,
                       const StockAnswers &answers = {});

// A batch code built from a batch number: the prefix part, the number, the suffix part, each
// trimmed. A part is the BatchCodePrefix or BatchCodeSuffix setting, except that "<YEARMONTH>"
// gives a letter for the current year (the character 65 plus its last three digits: 2021
// gives V) and the working date's month as two digits, and "<INVDATE>" gives the document
// date as dd/MM/yy, with "/" whatever the desktop's locale.
QString FormatBatchCode(qint64 batchNumber, const QDate &vchDate);

// Questions a caller asks before its transaction, for a line it will post with batch codes on.
// The question PostStockMovement would put when the line's batch code (trimmed) is held by
// another item, for a voucher kind that may take the next code instead; empty when there is
// none. For kinds 44, 1 and 12 a held code is refused without a question, so none is returned.
QString BatchCodeClashQuestion(db::Connection &company, const StockLine &line, qint64 parentId);
// Whether a posting with generated batch codes would make the database's first batch, and so
// needs the starting number.
bool NeedsStartingBatchNumber(db::Connection &company);

} // namespace tavrin::accounting::mdlStock
