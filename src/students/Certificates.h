#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Certificates issued to students and staff (tblTC, voucher kind 36), each numbered within its
// voucher type, with the text generated from a template kept beside the template as it stood.
// A transfer certificate marks its student transferred (tblStudent: StudentTransferred,
// TransferNo, TransferDate, TransferCourseID), which takes him out of every list of current
// students; removing the certificate, or moving it to another student, takes the mark back.
namespace tavrin::students::Certificates {

inline constexpr qint64 CertificateKind = 36;

// A certificate as the window gathers it for the save.
struct CertificateRecord
{
    // 0 for a new certificate: the save numbers it.
    qint64 vchId = 0;
    // The number's value, and the number as typed (a transfer mark keeps the typed text).
    qint64 vchNo = 0;
    QString numberText;
    QDate issueDate;
    QDate applyDate;
    qint64 vchTypeId = 0;
    // 0 where the certificate names none.
    qint64 studentId = 0;
    qint64 classId = 0;
    qint64 semesterId = 0;
    qint64 templateId = 0;
    qint64 staffId = 0;
    // The template's flags at issue.
    bool forStudent = false;
    bool forStaff = false;
    bool checksFees = false;
    bool transfer = false;
    // Rich text (HTML): the certificate as generated, and the template it came from.
    QString certificateHtml;
    QString templateHtml;
};

// A transfer certificate names the course the student leaves, the course of the class on the
// certificate: one without a class that has a course cannot be written.
class NoCourseForTransfer : public std::runtime_error
{
public:
    NoCourseForTransfer();
};

// Writes the certificate in the caller's transaction and returns its VchID: a new one takes the
// largest VchID plus one, read under the table's write lock; an edited one is replaced under its
// own VchID. A transfer certificate marks its student transferred; an edit that moves a transfer
// certificate to another student takes the first student's mark back. Throws
// NoCourseForTransfer, or DbError (UniqueViolation for a number its voucher type has already).
qint64 SaveCertificate(db::Transaction &transaction, const CertificateRecord &record);

// Removes the certificate with its detail rows and its voucher lines in the caller's
// transaction; a transfer certificate's student is no longer marked transferred. False when
// there is no such certificate. Throws DbError.
bool DeleteCertificate(db::Transaction &transaction, qint64 vchId);

// The number a new certificate of the voucher type is offered: its largest number plus one, or
// 1. Throws DbError.
qint64 ProposedCertificateNumber(db::Connection &company, qint64 vchTypeId);

// A stored certificate as the window loads it.
struct StoredCertificate
{
    CertificateRecord record;
    QString admissionNo;
    QString studentName;
};

// The certificate of that VchID, or nothing. A template left empty by older rows reads as the
// certificate itself. Throws DbError.
std::optional<StoredCertificate> ReadCertificate(db::Connection &company, qint64 vchId);

} // namespace tavrin::students::Certificates
