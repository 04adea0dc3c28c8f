#pragma once

#include "shell/PickLists.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The ledgers of the chart of accounts (tblLedger) as the ledger window keeps them, and the
// picture a ledger may carry (tblImageData). Writers run inside the caller's transaction and
// throw on failure, so a ledger is never kept without its openings or its picture.
namespace tavrin::vouchertypes::Ledgers {

// The customer and supplier groups, and the texts their ledgers carry as GroupName: the pick
// list holds only ledgers with these texts.
inline constexpr qint64 CustomerGroupId = 10;
inline constexpr qint64 SupplierGroupId = 11;
inline constexpr char CustomerGroupName[] = "CUSTOMER";
inline constexpr char SupplierGroupName[] = "SUPPLIER";

// Ledgers whose name and alias other parts of the program rely on and never change.
inline bool HasFixedName(qint64 ledgerId)
{
    return ledgerId == 100 || ledgerId == 101;
}

// One ledger row as the window edits it.
struct LedgerRecord
{
    qint64 id = 0; // 0 for a new ledger; the save gives it its id
    QString name;
    QString alias;
    QString groupName;
    qint64 accountGroupId = 0;
    QString type; // "DR", "CR" or empty
    double opBalance = 0;
    QString address;
    int creditDays = 0;
    QString phone;
    QString fax; // the tax registration number
    QString email;
    double targetAmt = 0; // the credit limit
    QString area;
    qint64 areaId = 1;
    bool active = true;
    QString notes;
    qint64 currencyId = 0;
    double discPer = 0;
    bool bank = false;
    bool billWise = false;
    QString mobileNo;
    double tdsPer = 0;
};

// The ledger with this id, or nothing when there is none. Throws DbError.
std::optional<LedgerRecord> ReadLedger(db::Connection &company, qint64 ledgerId);

// The id a new ledger would get now: the largest id plus 1, 1 for an empty table. Only a
// proposal for the window: the save reads it again inside its transaction.
qint64 ProposedLedgerId(db::Connection &company);

// Whether the ledger has lines in the books besides its openings; its bill-wise setting is
// then no longer changed.
bool HasPostingsBeyondOpenings(db::Connection &company, qint64 ledgerId);

// Inserts a new ledger (dated entryDate, numbered inside the transaction) or updates ledger
// record.id, and returns its id. Throws DbError (UniqueViolation for an alias another ledger
// has, or an id two workstations took at once).
qint64 SaveLedger(db::Transaction &transaction, const LedgerRecord &ledger, const QDate &entryDate);

// The ledgers a voucher type may post its totals, taxes and charges to, by alias: those under
// the groups of income, expenses and duties (1, 6, 7, 9 and their children, and group 15), but
// the system's own 45 to 48. Id LID, text LAliasName. Throws DbError.
QList<shell::PickEntry> PostingLedgerList(db::Connection &company);

// The picture stored for the ledger; empty when it has none.
QByteArray ReadLedgerPicture(db::Connection &company, qint64 ledgerId);

// Stores the picture under the ledger, named by its alias, replacing any picture it had.
void StoreLedgerPicture(db::Transaction &transaction, qint64 ledgerId, const QString &alias, const QByteArray &picture);

} // namespace tavrin::vouchertypes::Ledgers
