#pragma once

#include "FeeDocumentChanged.h"

#include "students/FeeLink.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Extra fees: one-off charges laid on one student outside his fee structure (tblExtraFees, one
// row per line sharing the voucher's VchID), each line a due in the fee history falling in the
// month of the voucher date. The voucher stands for the structure, the joining and the fine
// structure of its dues, so a receipt line settling one names it by its VchID (FeesJID) and
// voucher type (FJVchtypeID).
namespace tavrin::fees::ExtraFees {

// The kind of every extra-fees voucher type.
inline constexpr qint64 ExtraFeesKind = 40;
// The period of every extra-fees due.
inline constexpr char ExtraFeesPeriod[] = "ExtraFees";

struct Line
{
    qint64 feesId = 0;
    QString feesName;
    double amount = 0;
    qint64 ccId = 0;
    // The line's row in the window's grid; 0 numbers it by its place among the lines.
    int slNo = 0;
};

struct Voucher
{
    // 0 for a new voucher: the save takes the next VchID inside its transaction.
    qint64 vchId = 0;
    // 0 asks the save for the next number, read inside its transaction.
    qint64 vchNo = 0;
    qint64 vchTypeId = ExtraFeesKind;
    QDate vchDate;
    qint64 studentId = 0;
    qint64 classId = 0;
    qint64 semesterId = 0;
    // The class's division, copied onto the dues.
    QString division;
    qint64 staffId = 0;
    // The login user, stored on the rows.
    QString userName;
    // Lines without a fee head are not stored.
    QList<Line> lines;
    // The student of the stored voucher as it was loaded for this edit (ReadExtraFees sets it);
    // 0 for a new voucher. The edit is saved only while the voucher is still stored under its id
    // for that student.
    qint64 loadedStudentId = 0;
    // Every stored value of its rows as it was loaded (ReadExtraFees sets it; empty for a new
    // voucher): the edit is saved or deleted only while they are still so, not over another
    // workstation's change to its heads or amounts.
    QStringList loadedRows;
};

// A stored voucher with the names the window shows beside it.
struct StoredVoucher
{
    Voucher voucher;
    QString admissionNo;
    QString studentName;
    // Line breaks turned into ","; empty when none.
    QString address;
    QString className;
    QString semester;
};

// The save or the deletion would take away a due that a receipt standing against it settled.
// Thrown before anything is written.
class ExtraFeesRefused : public std::runtime_error
{
public:
    ExtraFeesRefused();
    QString text() const;
};

inline constexpr char SettledByReceiptText[] =
    "Cannot Delete Fees Details. Fees Details is associated with feesreceipt.";

// A fee head as the window's list offers it.
struct FeeHead
{
    qint64 feesId = 0;
    QString feesName;
    qint64 ccId = 0;
};

// Every fee head, by name. Throws DbError.
QList<FeeHead> FeeHeadList(db::Connection &company);

// The next number proposed to a new voucher: extra-fees vouchers of every voucher type are
// numbered together.
qint64 ProposedNumber(db::Connection &company);

// The stored voucher with its lines in their order and the division of its class; nothing for
// an unknown VchID.
std::optional<StoredVoucher> ReadExtraFees(db::Connection &company, qint64 vchId);

// The dues the voucher posts, one per line with a fee head, in line order.
QList<students::FeesHistoryEntry> ExtraFeesDues(const Voucher &voucher);

inline constexpr char ExtraFeesChangedText[] =
    "This voucher was deleted or changed on another workstation after it was opened here. It has not been saved.";

// Writes the voucher inside the caller's transaction, under the books' locks taken first (what
// receipts settle is read under the lock a receipt saves under): an edit whose stored voucher is
// gone or was changed since it was loaded is refused (FeeDocumentChanged); a stored one's rows and dues are removed first, then
// each line with a fee head gets its row and its due, amounts rounded to the company's decimals.
// Sets vchId for a new voucher. A stored voucher whose fee head settled by an uncancelled receipt
// of its student is left out (a line removed or given another head, or the voucher given to
// another student) is refused with ExtraFeesRefused before anything is written; the amount of
// such a line may change. Throws students::FeesPostingRefused or
// db::DbError as well; the caller's transaction then rolls everything back.
void SaveExtraFees(db::Transaction &transaction, Voucher &voucher);

// Removes the stored voucher's rows and dues inside the transaction, under the same locks as the
// save; refused with ExtraFeesRefused while an uncancelled receipt of its student settles any of
// its heads, and with FeeDocumentChanged when a voucher loaded for that student (loadedStudentId
// not 0) is no longer stored for him, or no longer as loadedRows (when given) hold it.
void DeleteExtraFees(db::Transaction &transaction, qint64 vchId, qint64 loadedStudentId = 0,
                     const QStringList &loadedRows = {});

} // namespace tavrin::fees::ExtraFees
