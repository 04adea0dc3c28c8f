#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The voucher lines of the books (tblVoucher): every saved document reaches them through
// PostVoucher and leaves them through DeleteVoucherPostings, inside the saving window's own
// transaction. Nothing here opens a transaction, shows a message or swallows an error: a
// refusal throws PostingRefused and a database error throws DbError, so the caller's whole
// save rolls back and no document is ever kept with half its lines.
namespace tavrin::vouchertypes::mdlAccounts {

// The voucher type of ledger openings and of the year-end carry-forward, posted against
// ledger 0 (which has no tblLedger row) with the ledger's id as Particulars.
inline constexpr qint64 OpeningVchTypeID = 1005;

// Takes the books' locks in their one order: voucher lines, then bill references. Every save
// or removal that posts to the books takes them before its own ids and rows, so two
// workstations never each hold a lock the other waits for; holding the references' lock from
// a look-up to the commit also keeps a reference found from being swept away as empty.
void LockBooks(db::Transaction &transaction);

// One amount moved from the credited ledger to the debited one.
struct VoucherPosting
{
    qint64 vchTypeId = 0;
    QDate date;
    qint64 drLid = 0; // the debited ledger; 0 for none
    qint64 crLid = 0; // the credited ledger; 0 for none
    // The source document's internal id as digits; with vchTypeId it names every line of the
    // document.
    QString particulars;
    QString narration; // the document's visible number, or a caller's label
    double amount = 0;
    QString userNarration;
    qint64 salesManId = 0; // 0 is written as 1
    // Kept out of every balance and statement (a cheque not yet collected).
    bool optional = false;
    qint64 ccid = 0;
    qint64 currencyId = 0; // 0 is written as 1
    double conversion = 0; // 0 is written as 1
    qint64 studentId = 0;
    QString chequeNo;
};

// Writes the debit row of the debited ledger and its mirrored credit row under one new
// MainID and TrID (both read through NextId, so two workstations never share them). Returns
// that MainID; nothing when the amount is zero, which writes nothing and is no failure.
// Throws PostingRefused for voucher type 0 and for particulars that are not a number other
// than 0; a database error throws DbError.
std::optional<qint64> PostVoucher(db::Transaction &transaction, const VoucherPosting &posting);

// Removes every line of one document, then its bill-wise settlement rows (byWindowOnly: only
// those the document's own save wrote; otherwise also those naming it as the bill). True when
// a line was removed.
bool DeleteVoucherPostings(db::Transaction &transaction, qint64 vchTypeId, const QString &particulars,
                           bool byWindowOnly);

// A posting of a document that the bank reconciliation has dated, as a save that edits the
// document finds it before removing the document's lines.
struct ReconciledPosting
{
    qint64 drLid = 0;
    qint64 crLid = 0;
    double amount = 0;
    QDate reconcileDate;
};
using ReconciledPostings = QList<ReconciledPosting>;

// The document's postings that carry a reconcile date, read before its lines are removed.
ReconciledPostings ReconciledPostingsOf(db::Transaction &transaction, qint64 vchTypeId, const QString &particulars);

// After the document was posted again: a new posting of the books (not optional) takes the
// reconcile date of an earlier one with the same amount whose bank ledgers (account group 16)
// stand on the same sides (both ledgers, for a posting without a bank), each earlier posting
// given once and its very ledgers first. Returns how many earlier postings found no such
// posting: their reconciliation is gone, and the user must be told.
int CarryReconciliation(db::Transaction &transaction, qint64 vchTypeId, const QString &particulars,
                        const ReconciledPostings &before);

// The check a save that posts makes last, before it commits: the document's lines have equal
// debits and credits at the company's decimals, else PostingRefused, so the save rolls back.
void CheckVoucherBalance(db::Transaction &transaction, qint64 vchTypeId, const QString &particulars);

// A ledger's balance up to and including the date, from its own rows (openings against
// ledger 0 included; Optional rows left out), as "1,250.00  Dr" / "40.00  Cr" with the
// company's amount format; "0.00" when the ledger has no such rows; empty when it cannot be
// read.
QString LedgerBalanceAsOn(db::Connection &connection, qint64 ledgerId, const QDate &asOn);

// The ledger's alias in upper case; empty when there is no such ledger. Throws on a database
// error.
QString GetLedgerAliasName(db::Connection &connection, qint64 ledgerId);

} // namespace tavrin::vouchertypes::mdlAccounts
