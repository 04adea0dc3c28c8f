#pragma once

#include "FeesReceiptEntry.h"

#include "shell/PickLists.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
}

// What the fee counter reads to show a receipt: its lists, the next number of a voucher type
// and a stored receipt with the captions around it. Read-only; every reader throws DbError.
namespace tavrin::fees::FeesReceiptRead {

// Every ledger by its alias (the other ledger the money may come through): id LID, text the alias.
QList<shell::PickEntry> LedgerAliasList(db::Connection &company);
// The ledgers a cheque may be collected into: the bank ledgers (group 16) and ledger 4.
QList<shell::PickEntry> CollectingBankList(db::Connection &company);
// The voucher type's primary cost centres as its row holds them (a comma list, possibly empty).
QString PrimaryCostCentresText(db::Connection &company, qint64 vchTypeId);
// The number a new receipt of the voucher type is shown with: the largest of the type plus 1,
// cancelled receipts counted. Only a proposal: the save takes the number under the books' locks.
qint64 ProposedReceiptNumber(db::Connection &company, qint64 vchTypeId);

// A stored receipt as the window shows it.
struct StoredReceipt
{
    // The receipt's rows; vchId is the stored id (it may be negative), creator its UserName.
    FeesReceiptEntry entry;
    bool cancelled = false;
    // The totals the receipt was saved with.
    double totDiscount = 0;
    double totalAmount = 0;
    // The student's name parts joined by single blanks, his address and ledger.
    QString studentName;
    QString address;
    qint64 studentLedgerId = 0;
    // Empty when the receipt names no class.
    QString semester;
    QString courseName;
    QString studentDivision;
    // What the lines showed as the balance when the receipt was made (Amount + Discount - Pfine).
    QList<double> lineBalances;
};

// The stored receipt under exactly this id as an edit of it is checked against; nothing when
// there is none.
std::optional<StoredReceiptState> ReadStoredReceiptState(db::Connection &company, qint64 vchId);

// The receipt whose id has this absolute value, with its lines in the order they were written;
// nothing when there is none.
std::optional<StoredReceipt> ReadFeesReceipt(db::Connection &company, qint64 vchId);

} // namespace tavrin::fees::FeesReceiptRead
