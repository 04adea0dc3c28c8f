#pragma once

#include <QDate>
#include <QString>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The bill-wise side of the posting module: references (bills) of the parties that keep
// bill-wise details, in tblBillWise, and every amount a document books against one, in
// tblBillWiseSettlement. Writers run inside the saving window's transaction and throw on any
// failure, so a save never commits half of its references.
namespace tavrin::vouchertypes::mdlAccounts {

// One amount a document books against a reference. The document that writes the row is
// WindowVchTypeID/WindowRefID; the bill it refers to is VchTypeID/RefID (today always the same
// document: a voucher's own reference, or a ledger's openings under 1005 and the ledger's id).
struct BillWiseEntry
{
    QString refNoBatch;
    qint64 ccid = 1;
    qint64 staffId = 0;
    double debit = 0;
    double credit = 0;
    qint64 vchTypeId = 0;
    qint64 refId = 0;
    qint64 partyId = 0;
    QString trType;
    QDate vchDate;
    QDate dueDate;
    QString vchNo;
    qint64 windowRefId = 0;
    qint64 windowVchTypeId = 0;
};

// What the user chose when the reference already belongs to another party in the same cost
// centre: keep it and share it, or let the save number a fresh one.
enum class SharedReferenceAnswer { Share, AutoAssign };

// Read before the save's transaction begins, so the user is never asked while rows are
// written: the question to put when the reference is used by another party in the same cost
// centre, empty when it is not. Its answer goes to SaveBillWise.
QString SharedReferenceQuestion(db::Connection &connection, const QString &refNoBatch, qint64 ccid, qint64 partyId);

// Writes one settlement row and, when the reference is new in its cost centre, its
// tblBillWise row. With AutoAssign a reference of another party is replaced by the next
// BillWiseID followed by the entry's trType. Returns the reference finally written. Throws
// on any failure, leaving the rollback to the caller's transaction.
QString SaveBillWise(db::Transaction &transaction, const BillWiseEntry &entry,
                     SharedReferenceAnswer answer = SharedReferenceAnswer::Share);

// Removes the settlement rows a document wrote (and, unless byWindowOnly, the rows that name
// it as their bill), then every reference left without a settlement row. Throws on failure.
void DeleteBillWiseSettlement(db::Transaction &transaction, qint64 vchTypeId, qint64 refId, bool byWindowOnly);

// A party's bill-wise balance up to and including a date as display text: the absolute
// amount, two blanks and "Dr" or "Cr"; "0.00" when the party has no rows; empty when it
// cannot be read.
QString BillWiseBalanceAsOn(db::Connection &connection, qint64 partyId, const QDate &asOn);

} // namespace tavrin::vouchertypes::mdlAccounts
