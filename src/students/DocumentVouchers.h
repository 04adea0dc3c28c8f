#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The vouchers of the documents students hand in to the office (receipts, kind 37) and take
// back (deliveries, kind 25): one tblDocumentHistory row per document line, all the lines of a
// voucher sharing its VchID. What the office holds of a student's document is never stored:
// it is the sum of Received less the sum of Delivered over all of his rows of that document,
// the rows an admission writes (0 and 0) included.
namespace tavrin::students::DocumentVouchers {

inline constexpr qint64 DeliveryKind = 25;
inline constexpr qint64 ReceiptKind = 37;

// One document line of a voucher, as the grid holds it.
struct DocumentLine
{
    // The line's serial as the grid's first column shows it; written as shown.
    double slNo = 0;
    // The kind of document (tblDocument); 0 for a line where none was chosen.
    qint64 documentId = 0;
    QString documentName;
    QString idNo;
    QString remarks;
    bool operator==(const DocumentLine &) const = default;
};

// A voucher as the window gathers it for the save.
struct DocumentVoucher
{
    // 0 for a new voucher: the save numbers it.
    qint64 vchId = 0;
    // As typed; there is no uniqueness test.
    qint64 vchNo = 0;
    QDate vchDate;
    qint64 vchTypeId = 0;
    // The voucher type's kind: 37 writes Received 1, 25 Delivered 1, any other neither.
    qint64 parentKind = 0;
    QString vchType;
    qint64 studentId = 0;
    // The student's class semester when the voucher is saved.
    qint64 classId = 0;
    qint64 semesterId = 0;
    QString narration;
    qint64 costCentreId = 0;
    qint64 staffId = 0;
    QString userName;
    qint64 userId = 0;
    // Lines without a document (documentId below 1) are not written.
    QList<DocumentLine> lines;
};

// Writes the voucher in the caller's transaction: a new one takes the largest VchID of the
// table plus one, read under the table's write lock; an edited one has its rows replaced
// under its own VchID. Returns the VchID written. Throws DbError.
qint64 SaveDocumentVoucher(db::Transaction &transaction, const DocumentVoucher &voucher);

// Removes every row of the voucher in the caller's transaction; the number of rows removed.
// Throws DbError.
int DeleteDocumentVoucher(db::Transaction &transaction, qint64 vchId);

// The number a new voucher of the type is offered: the largest VchNo of that voucher type
// plus one, or 1. Throws DbError.
qint64 ProposedVoucherNumber(db::Connection &company, qint64 vchTypeId);

// A stored voucher as the window loads it.
struct StoredDocumentVoucher
{
    qint64 vchId = 0;
    qint64 vchNo = 0;
    QDate vchDate;
    qint64 vchTypeId = 0;
    QString narration;
    qint64 studentId = 0;
    QString admissionNo;
    // First, middle and last name joined by blanks.
    QString studentName;
    qint64 costCentreId = 0;
    qint64 staffId = 0;
    // 0 and empty when the voucher names none, or the class or semester is gone.
    qint64 classId = 0;
    QString className;
    qint64 semesterId = 0;
    QString semester;
    // In SlNo order; a line whose document or student is gone is not read.
    QList<DocumentLine> lines;
};

// The voucher of that VchID, or nothing when it has no line. Throws DbError.
std::optional<StoredDocumentVoucher> ReadDocumentVoucher(db::Connection &company, qint64 vchId);

// The lines the window offers for a student: on a receipt (kind 37) each document the office
// does not hold (its stock 0 or less), with each earlier number and remark of it whose own
// stock is 0 or less, a number-less one offered only while the document has no line yet, and
// one line with no number when there is none; on a delivery (kind 25) each document, number and
// remark whose stock is above 0. Serials run from 1. Throws DbError.
QList<DocumentLine> StudentDocuments(db::Connection &company, qint64 studentId, qint64 parentKind);

// What the print of a voucher shows beside its lines, as the window holds it.
struct DocumentPrintHeader
{
    QString vchNo;
    QDate vchDate;
    // When it is printed (sys::timeOfDay()); printed as the accounts vouchers print theirs.
    QTime printedAt;
    // The window's caption (the voucher type's name).
    QString caption;
    QString vchType;
    qint64 studentId = 0;
    QString studentName;
    QString admissionNo;
    QString className;
    QString semester;
    QString staff;
    QString narration;
};

// Fills the print-data record afresh (nothing of an earlier document is kept): the header,
// the student's stored address and phone, and the lines that name a document, renumbered from
// 1. Throws DbError.
void FillDocumentPrintData(db::Connection &company, const DocumentPrintHeader &header,
                           const QList<DocumentLine> &lines);

} // namespace tavrin::students::DocumentVouchers
