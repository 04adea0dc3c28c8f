#pragma once

#include "FeesReceiptEntry.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace tavrin::db {
class Transaction;
}

// Writing a fee receipt: its master and detail rows, a fee-history credit per line and one
// posting per fee head, all in the caller's one transaction, so a failure at any write leaves
// the fee history and the books as they were. Cancelling or deleting one takes all of it out
// the same way.
namespace tavrin::fees {

// Where the save's steps are traced: the receipt window appends each entry to the counter's
// trace file; a test may collect them. An empty function traces nothing.
using ReceiptTrace = std::function<void(const QString &entry)>;

// Appends each entry as a block of ReceiptHistory.txt in the program folder (UTF-8). A trace
// that cannot be written is dropped: it never stops a save.
ReceiptTrace ReceiptHistoryTrace();

// A receipt the books refuse once the save has begun. Thrown inside the transaction, so
// everything written so far rolls back; the text is what the user is told.
class FeesReceiptRefused : public std::runtime_error
{
public:
    enum class Reason {
        // A fee head of the receipt has no income ledger; line() is the first line of it.
        HeadWithoutLedger,
        // A receipt with a negative id, kept for reference only: it is never cancelled or
        // deleted. line() is -1.
        ReferenceOnly,
        // What a line of a new receipt settles is no longer what the student owed when his dues
        // were listed: another workstation took a receipt or changed his dues meanwhile. line()
        // is the first such line; the clerk loads the student again.
        DuesChanged,
        // The stored receipt an edit was to be saved over was cancelled, deleted or saved again
        // on another workstation after it was opened. line() is -1.
        StoredReceiptChanged,
    };
    FeesReceiptRefused(Reason reason, const QString &text, int line);
    Reason reason() const { return m_reason; }
    QString text() const { return m_text; }
    // The index in the entry's lines the user is sent to.
    int line() const { return m_line; }

private:
    Reason m_reason;
    QString m_text;
    int m_line;
};

// The receipt as the audit rows describe it (the new data of a save's row; the old data of the
// next edit or cancellation, which the window keeps from the load): its number, dates,
// student, class, narration and totals in the company's amount format.
QString FeesReceiptDescription(const FeesReceiptEntry &entry, qint64 vchNo);

// What a save wrote.
struct SavedFeesReceipt
{
    qint64 vchId = 0;
    qint64 vchNo = 0;
};

inline constexpr char DuesChangedText[] =
    "The dues of this student were changed on another workstation after they were listed. Please load the "
    "student again and save.";
inline constexpr char ReceiptDeletedText[] =
    "This receipt was deleted on another workstation after it was opened here. It has not been saved.";
inline constexpr char ReceiptCancelledText[] =
    "This receipt was cancelled after it was opened here. It has not been saved.";
inline constexpr char ReceiptChangedText[] =
    "This receipt was changed on another workstation after it was opened here. Please open it again.";

// Saves the receipt inside the transaction: the books' locks first; under them, for a new
// receipt, each line's due read again and the save refused (DuesChanged) when what it owes is no
// longer what the line was listed with, and for an edit the stored receipt read again and the
// save refused (StoredReceiptChanged) unless it is still as it was loaded and not cancelled;
// then for a new receipt its id and number (the next free ones, under those locks); a stored
// one's rows, credits and postings removed and written again under its id and creator (with
// accountsOnly only its postings); each line's detail row and fee-history credit; one posting per fee head; the
// balance check; the audit row. Every amount is rounded to the company's decimals. Traces its
// steps from "Save started" up to the last posting.
//
// Throws FeesReceiptRefused, students::FeesPostingRefused (a credit the fee history refused),
// vouchertypes::PostingRefused or db::DbError (a number another workstation took shows as a
// unique violation); the caller's transaction then rolls all of it back.
SavedFeesReceipt SaveFeesReceipt(db::Transaction &transaction, const FeesReceiptEntry &entry,
                                 const ReceiptTrace &trace = {});

// The stored receipt a cancellation or deletion removes.
struct StoredFeesReceipt
{
    qint64 vchTypeId = 0;
    QString vchType;
    qint64 vchId = 0;
    QString vchNo;
    // The receipt as it was loaded: the old data of the audit row.
    QString loadedDescription;
    // The stored receipt as it was loaded: a removal refuses (StoredReceiptChanged) when it was
    // deleted or saved again since. Nothing skips the check.
    std::optional<StoredReceiptState> loaded;
};

enum class FeesReceiptRemoval {
    // The receipt and its lines stay, marked Cancelled, keeping their number.
    Cancel,
    // Its rows go as well.
    Delete,
};

// Takes the receipt's credits out of the fee history and its lines out of the books, marks it
// cancelled or deletes its rows, and writes the audit row, all inside the transaction (the
// books' locks first, as the save takes them). Throws FeesReceiptRefused (ReferenceOnly or
// StoredReceiptChanged, before writing anything), students::FeesPostingRefused or db::DbError;
// the caller's transaction then rolls all of it back.
void RemoveFeesReceipt(db::Transaction &transaction, FeesReceiptRemoval removal, const StoredFeesReceipt &receipt);

} // namespace tavrin::fees
