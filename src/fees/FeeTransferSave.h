#pragma once

#include "FeeDocumentChanged.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Moving money a student paid against one due onto another due of his that is still owed: the
// transfer's row, a due on the source (taking back that much of its payment) and a credit on
// the destination in the fee history, and the two postings through the fee-transfer ledger,
// all in the caller's one transaction.
namespace tavrin::fees::FeeTransfers {

// The clearing ledger every transfer passes through: credited against the source head's ledger
// and debited against the destination's, so its balance never moves.
inline constexpr qint64 TransferLedger = 52;

// One side of a transfer: the due chosen and what the history says of it.
struct FeeTransferSide
{
    qint64 semesterId = 0;
    QString semester;
    qint64 feesId = 0;
    QString feesName;
    // The due month as "June/2021".
    QString dueDate;
    QString period;
    qint64 ccId = 0;
    // 0 when the head has no ledger.
    qint64 ledgerId = 0;
    // 0 until a due of the month is chosen.
    qint64 fsId = 0;
    qint64 fjId = 0;
    qint64 fjVchtypeId = 0;
    QDate feesDate;
    QDate feesDueDate;
    qint64 concessionId = 0;
    double concessionPer = 0;
    double concessionAmt = 0;
    double concessionPaid = 0;

    bool dueChosen() const { return fsId > 0; }
    bool operator==(const FeeTransferSide &) const = default;
};

struct FeeTransfer
{
    // 0 for a new transfer.
    qint64 vchId = 0;
    qint64 vchNo = 0;
    QDate vchDate;
    qint64 vchTypeId = 0;
    QString vchType;
    qint64 studentId = 0;
    QString admissionNo;
    QString studentName;
    qint64 classId = 0;
    QString className;
    qint64 semesterId = 0;
    QString semester;
    qint64 staffId = 0;
    QString staff;
    QString userName;
    FeeTransferSide source;
    FeeTransferSide destination;
    // What was paid on the source due and may move.
    double sourceBalance = 0;
    // What is owed on the destination due.
    double destinationDue = 0;
    double amount = 0;
    // The transfer as it was loaded: the old data of the audit rows of its edit or deletion.
    QString loadedDescription;
    // The student of the stored transfer as it was loaded for this edit (ReadFeeTransfer sets
    // it); 0 for a new transfer. The edit or deletion goes through only while the transfer is
    // still stored under its id for that student.
    qint64 loadedStudentId = 0;
    // Every stored value of its row as it was loaded (ReadFeeTransfer sets it; empty for a new
    // transfer): the edit or deletion goes through only while it is still so, not over another
    // workstation's change to its dues or amount.
    QStringList loadedRows;

    // The destination due after the transfer; below zero when more moves than was owed.
    double destinationBalance() const;
};

// A transfer refused before anything is written; the text is what the user is told.
class FeeTransferRefused : public std::runtime_error
{
public:
    enum class Reason {
        // Less than nothing to move: it would take payment off the destination.
        NegativeAmount,
        // No due of a month chosen on that side.
        NoSourceDue,
        NoDestinationDue,
        // A side's fee head has no ledger, so the transfer could not reach the books.
        SourceWithoutLedger,
        DestinationWithoutLedger,
        // Read again under the books' locks, the source due no longer holds what the window read
        // of it (another transfer or a receipt changed it meanwhile): the clerk reloads the
        // student.
        SourceChanged,
    };
    FeeTransferRefused(Reason reason, const QString &text);
    Reason reason() const { return m_reason; }
    QString text() const { return m_text; }

private:
    Reason m_reason;
    QString m_text;
};

inline constexpr char NegativeAmountText[] = "The amount to transfer cannot be negative.";
inline constexpr char NoSourceDueText[] = "Please select the due month to transfer from.";
inline constexpr char NoDestinationDueText[] = "Please select the due month to transfer to.";
inline constexpr char SourceChangedText[] =
    "The amount paid on the source due was changed on another workstation after it was read. Please load the "
    "student again and save.";
inline constexpr char TransferChangedText[] =
    "This transfer was deleted or changed on another workstation after it was opened here. It has not been saved.";
inline constexpr char NoLedgerText[] =
    "The fee head has no ledger. Please edit and save the fees head to create it's ledger.";

// Throws FeeTransferRefused for a transfer that must not reach the books: a negative amount, a
// side without a due, a side whose head has no ledger (in that order).
void RefuseUnsafe(const FeeTransfer &transfer);

// The transfer as the audit rows describe it.
QString FeeTransferDescription(const FeeTransfer &transfer);

// Saves the transfer inside the transaction and returns its VchID: the refusals of RefuseUnsafe
// before anything is written, then the books' locks; under them an edit whose stored transfer is
// gone or changed since it was loaded is refused (FeeDocumentChanged), a new transfer's id taken, a stored one's row, postings
// and history removed, the source due read again and the save refused (SourceChanged) when a new
// transfer finds it no longer holding the balance the window read, or an edit finds it no longer
// covering the amount; then the row, the two history rows, the two postings, the balance check
// and the audit row. Every amount is rounded to the company's decimals. Throws
// FeeTransferRefused, students::FeesPostingRefused, vouchertypes::PostingRefused or db::DbError
// (a voucher number already used is a unique violation); the caller's transaction then rolls
// all of it back.
qint64 SaveFeeTransfer(db::Transaction &transaction, const FeeTransfer &transfer);

// The stored transfer with its student's admission number and name, the names of its class,
// semesters and fee heads; its staff's name is left to the caller. Nothing when there is no
// such transfer.
std::optional<FeeTransfer> ReadFeeTransfer(db::Connection &company, qint64 vchId);

// Removes the stored transfer's row, history rows and postings and writes the audit row (old
// data the loaded description, new data the transfer as given), inside the transaction; refused
// (FeeDocumentChanged) when a transfer loaded for a student is no longer stored for him, or was
// changed since it was loaded.
void DeleteFeeTransfer(db::Transaction &transaction, const FeeTransfer &transfer);

} // namespace tavrin::fees::FeeTransfers
