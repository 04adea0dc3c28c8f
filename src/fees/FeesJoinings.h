#pragma once

#include "FeeDocumentChanged.h"

#include "students/FeeLink.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// A fees joining: the fee heads of one fee structure joined to one student for one class
// semester (tblFeesJoining, one row per joined head sharing the joining's VchID), and the dues
// those heads generate in the fee history. The fees-joining window, the student history window
// and the maintenance re-creation all save joinings through here, so a joining posts the same
// dues whichever of them wrote it.
namespace tavrin::fees::FeesJoinings {

// The kind of every fees-joining voucher type.
inline constexpr qint64 FeesJoiningKind = 27;

// One head of the joining, as its grid row holds it.
struct JoinedHead
{
    qint64 feesId = 0;
    QString feesName;
    // The average amount of the head's structure lines; shown only.
    double avgAmount = 0;
    // "YES" or "NO"; only heads joined "YES" (ignoring case and blanks) are stored.
    QString joined;
    // Monthly dues run from this date's month; yearly and first-time dues carry its month's
    // first day. Stored as that first day.
    QDate fromDate;
    // "YES" when receipts settled this head of the stored joining: its row is locked.
    QString savedValue;
    double concessionPer = 0;
    double concessionAmt = 0;
    // The head's collection period ("Monthly", "Yearly", "First Time").
    QString period;
    qint64 ccId = 0;
};

struct Joining
{
    // 0 for a new joining: the save takes the next VchID inside its transaction.
    qint64 vchId = 0;
    // 0 asks the save for the next number of the voucher type, read inside the transaction.
    qint64 vchNo = 0;
    qint64 vchTypeId = FeesJoiningKind;
    QDate vchDate;
    qint64 studentId = 0;
    qint64 fsId = 0;
    qint64 classId = 0;
    qint64 semesterId = 0;
    // The class's division, copied onto the dues.
    QString division;
    qint64 staffId = 0;
    qint64 concessionId = 0;
    // Invalid for none (stored as 1 January 1900, which every reader takes as open): dues
    // whose month begins on or after it are not posted.
    QDate closingDate;
    // The login user, stored on the rows.
    QString userName;
    QList<JoinedHead> heads;
    // The student of the stored joining as it was loaded for this edit (ReadJoining sets it);
    // 0 for a new joining. The edit is saved or deleted only while the joining is still stored
    // under its id for that student.
    qint64 loadedStudentId = 0;
    // Every stored value of its rows as it was loaded (ReadJoining sets it; empty for a new
    // joining): the edit is saved or deleted only while they are still so, not over another
    // workstation's change to its heads, dates or concessions.
    QStringList loadedRows;
};

// The joining's rows and dues could not be rewritten: receipts or another voucher type's
// credits settled a head that would lose its row. Nothing was changed.
class JoiningHasReceipts : public std::runtime_error
{
public:
    JoiningHasReceipts();
};

inline constexpr char HasReceiptsText[] =
    "Cannot Delete FeesJoiningDetails. FeesJoiningDetails is associated with fees receipt.";

inline constexpr char JoiningChangedText[] =
    "This joining was deleted or changed on another workstation after it was opened here. It has not been saved.";

struct SaveOptions
{
    // The student history window also fills the identity columns of older joinings (FeesJID,
    // FJDate) with the same values, for the routines that still read them.
    bool alsoOlderColumns = false;
};

// Writes the joining inside the caller's transaction: the joinings' and the books' locks first,
// so that what receipts settle is read under the lock a receipt saves under; an edit whose
// stored joining is gone or was changed since it was loaded is refused (FeeDocumentChanged); an edited joining's rows and dues are
// removed first, each head joined "YES" gets its row, the class semester's membership is
// linked when it names no joining yet, and each due is posted through the fee link with its
// amount rounded to the company's decimals. Sets the joining's vchId and vchNo when they were
// 0 (an edited joining keeps its stored number). A concession never exceeds its due. Throws
// JoiningHasReceipts (before writing anything), students::FeesPostingRefused (also for a head
// joined YES without a from-date) or db::DbError (UniqueViolation for a head of the structure
// already joined in the class semester); the caller's transaction then rolls everything back.
void SaveJoining(db::Transaction &transaction, Joining &joining, const SaveOptions &options = {});

// The dues a save of this joining posts, in posting order: heads in the order given, each
// head's by month; dues of no amount left out.
QList<students::FeesHistoryEntry> JoiningDues(db::Connection &company, const Joining &joining);

// The stored joining with its stored heads; nothing for an unknown VchID.
std::optional<Joining> ReadJoining(db::Connection &company, qint64 vchId);

// The heads of the joining that receipt lines refer to (cancelled receipts included).
QSet<qint64> HeadsWithReceipts(db::Connection &company, qint64 vchId);

// Under the same locks as the save: refuses (FeeDocumentChanged) a joining loaded for editing
// that is gone or was changed since, and (JoiningHasReceipts) while an uncancelled receipt of the student or a credit
// of another voucher type refers to the joining; otherwise removes its rows and dues inside the
// transaction.
void DeleteJoining(db::Transaction &transaction, const Joining &joining);

// The next voucher number of the voucher type, proposed to a new joining.
qint64 ProposedNumber(db::Connection &company, qint64 vchTypeId);

} // namespace tavrin::fees::FeesJoinings
