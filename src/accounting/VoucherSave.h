#pragma once

#include "VoucherEntry.h"

#include <QList>
#include <QString>

#include <stdexcept>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Writing an accounts voucher into the books: its tblNotes rows, its postings, its TDS line,
// its bill references and its audit row, all in the caller's one transaction, so a failure at
// any write leaves the company as it was.
namespace tavrin::accounting {

// A voucher the books refuse once the save has begun (a line on the header ledger; a bill
// reference that became another party's after the user was asked about a different one).
// Thrown inside the transaction, so everything written so far rolls back; the text is what
// the user is told.
class VoucherRefused : public std::runtime_error
{
public:
    explicit VoucherRefused(const QString &text);
    QString text() const { return m_text; }

private:
    QString m_text;
};

// What a save wrote.
struct SavedVoucher
{
    qint64 vchId = 0;
    qint64 number = 0;
    qint64 autoNum = 0;
    // The lines were posted as optional rows (a cheque not yet collected or paid).
    bool optional = false;
    // Postings of the stored voucher that the bank reconciliation had dated and that the edit
    // changed (their bank, side or amount), or took out of the books: they are no longer
    // reconciled. The others keep their dates.
    int reconciliationsCleared = 0;
    // The reference each line was booked under in the bills (what SaveBillWise wrote, which an
    // auto-assigned answer may have changed), empty for a line that booked none; in the order
    // of the entry's lines. The line's own row keeps the reference typed in it.
    QList<QString> billReferences;
};

// The reference a save of the entry is expected to book each bill-wise line under, read
// before its transaction: for a new voucher left on its proposed number, the next free
// number as of now. With the question SaveBillWise would put, empty when no other party
// holds the reference. The window asks each question before it saves.
struct SharedReferenceQuestion
{
    QString reference;
    QString question;
};
QList<SharedReferenceQuestion> SharedReferenceQuestions(db::Connection &company, const VoucherEntry &entry);

// Saves the entry inside the transaction: the number and id (the next free ones for a new
// voucher, under the write lock), the old rows, postings and settlement rows of a stored one
// removed first, a tblNotes row per line, and, when the user may post at once, each line's
// bill reference and posting and the TDS line; the reconcile dates of the stored postings
// carried over to the postings that stayed the same; the balance check; the audit row. Throws
// VoucherRefused or db::DbError; the caller's transaction then rolls all of it back.
SavedVoucher SaveVoucher(db::Transaction &transaction, const VoucherEntry &entry);

// What the user is told after a save cleared the reconciliation of that many postings.
QString ReconciliationsClearedText(int count);

// Cancels (keeps the rows marked Cancelled) or deletes the stored voucher vchId, removing
// its postings and bill references, and writes the audit row, inside the transaction.
enum class VoucherRemoval { Cancel, Delete };
void RemoveVoucher(db::Transaction &transaction, VoucherRemoval removal, qint64 vchTypeId, const QString &vchType,
                   qint64 vchId, qint64 number, const QString &loadedSummary);

} // namespace tavrin::accounting
