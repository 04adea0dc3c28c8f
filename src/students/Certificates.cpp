/*
 * Keeps certificate rows in tblTC and, for transfer certificates, the matching mark on tblStudent.
 * Saving and deleting run on the connection of the caller's transaction and leave commit or
 * rollback to the caller, so the row and the mark change together. An edit is not an UPDATE: the
 * old rows are deleted and a full row is inserted under the same VchID. Whatever is needed from
 * the stored row, above all its student and transfer flag, must therefore be read before
 * removeRows runs. Reading goes the other way, from the row joined to its student back into a
 * CertificateRecord.
 */
#include "Certificates.h"

#include "StudentNames.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "vouchertypes/VoucherLines.h"

#include <QVariantMap>

namespace tavrin::students::Certificates {

namespace {

const QString CertificateTable = QStringLiteral("tblTC");
const QString DetailTable = QStringLiteral("tblTCDetails");

// Flags are stored as 0 or 1; the readers below take any value other than 0 as set.
int bit(bool set)
{
    return set ? 1 : 0;
}

// The id is a separate argument because record.vchId is still 0 for a new certificate. VchDate and
// IssueDate both take the issue date, and ReadCertificate reads back only IssueDate, so the two
// must stay equal. The typed number text has no column here.
QVariantMap certificateRow(const CertificateRecord &record, qint64 vchId)
{
    return {
        {QStringLiteral("VchID"), vchId},
        {QStringLiteral("VchNo"), record.vchNo},
        {QStringLiteral("VchDate"), db::dateOrNull(record.issueDate)},
        {QStringLiteral("IssueDate"), db::dateOrNull(record.issueDate)},
        {QStringLiteral("ApplyDate"), db::dateOrNull(record.applyDate)},
        {QStringLiteral("StudentID"), record.studentId},
        {QStringLiteral("ClassID"), record.classId},
        {QStringLiteral("SemesterID"), record.semesterId},
        {QStringLiteral("TemplateID"), record.templateId},
        {QStringLiteral("Certificate"), record.certificateHtml},
        {QStringLiteral("StaffID"), record.staffId},
        {QStringLiteral("blnStudent"), bit(record.forStudent)},
        {QStringLiteral("blnStaff"), bit(record.forStaff)},
        {QStringLiteral("blnCheckFees"), bit(record.checksFees)},
        {QStringLiteral("VchtypeID"), record.vchTypeId},
        {QStringLiteral("blnTC"), bit(record.transfer)},
        {QStringLiteral("Template"), record.templateHtml},
    };
}

// The student and transfer flag a stored certificate has, before it is replaced or removed.
struct StoredTransfer
{
    qint64 studentId = 0;
    bool transfer = false;
};

// An empty result means no such row, which differs from a stored certificate that names no student
// (studentId 0).
std::optional<StoredTransfer> storedTransfer(db::Connection &company, qint64 vchId)
{
    const db::Recordset rows = company.query(QStringLiteral("SELECT StudentID, blnTC FROM tblTC WHERE VchID = ?"),
                                             {vchId});
    if (rows.recordCount() == 0)
        return std::nullopt;
    return StoredTransfer{rows.integer(QStringLiteral("StudentID")), rows.integer(QStringLiteral("blnTC")) != 0};
}

// Resets the four columns that SaveCertificate sets together; a column added to the mark there
// needs its reset here. The row is matched by student alone, not by the certificate's number.
void clearTransferMark(db::Connection &company, qint64 studentId)
{
    company.execute(QStringLiteral("UPDATE tblStudent SET StudentTransferred = 0, TransferNo = '', "
                                   "TransferDate = NULL, TransferCourseID = 0 WHERE StudentID = ?"),
                    {studentId});
}

// Shared by an edit and a delete. Once it has run the stored certificate can no longer be read, so
// callers fetch the student, the transfer flag and the voucher type first.
void removeRows(db::Transaction &transaction, qint64 vchTypeId, qint64 vchId)
{
    db::Connection &company = transaction.connection();
    company.execute(QStringLiteral("DELETE FROM tblTCDetails WHERE VchID = ?"), {vchId});
    company.execute(QStringLiteral("DELETE FROM tblTC WHERE VchID = ?"), {vchId});
    // Certificates post nothing of their own; a line left under the id by older data goes with them.
    vouchertypes::mdlAccounts::DeleteVoucherPostings(transaction, vchTypeId, QString::number(vchId), false);
}

} // namespace

NoCourseForTransfer::NoCourseForTransfer() : std::runtime_error("The class of a transfer certificate has no course") {}

qint64 SaveCertificate(db::Transaction &transaction, const CertificateRecord &record)
{
    db::Connection &company = transaction.connection();

    qint64 courseId = 0;
    // The course is settled before the first write, so a class whose course is NULL or 0 throws
    // with nothing changed. Other certificates skip the lookup and need no course.
    if (record.transfer) {
        const QVariant course = company.scalar(QStringLiteral("SELECT CourseID FROM tblClassMaster WHERE ClassID = ?"),
                                               {record.classId});
        if (course.isNull() || course.toLongLong() == 0)
            throw NoCourseForTransfer();
        courseId = course.toLongLong();
    }

    qint64 vchId = record.vchId;
    // An id other than 0 is kept. If no row has it any more, the deletes match nothing and the
    // insert below creates the row under that id.
    if (vchId != 0) {
        // Read while the old row still exists. Example: stored as a transfer of student 12 and now
        // saved for student 15, the mark of 12 is cleared here and 15 is marked after the insert.
        const std::optional<StoredTransfer> before = storedTransfer(company, vchId);
        // A transfer certificate moved to another student leaves the first one in school.
        if (before && before->transfer && before->studentId != record.studentId && before->studentId != 0)
            clearTransferMark(company, before->studentId);
        // The old row must be gone before the insert, or the certificate would collide with its
        // own VchID and number.
        removeRows(transaction, record.vchTypeId, vchId);
    } else {
        vchId = db::NextId(transaction, CertificateTable, QStringLiteral("VchID"));
    }

    db::insertRow(company, CertificateTable, certificateRow(record, vchId));

    // A certificate without a student has nobody to mark. An edit for the same student simply
    // overwrites the mark with the current number, date and course.
    if (record.transfer && record.studentId != 0) {
        company.execute(QStringLiteral("UPDATE tblStudent SET StudentTransferred = 1, TransferNo = ?, "
                                       "TransferDate = ?, TransferCourseID = ? WHERE StudentID = ?"),
                        {record.numberText.trimmed(), db::dateOrNull(record.issueDate), courseId, record.studentId});
    }
    return vchId;
}

// Student, transfer flag and voucher type come from the stored row rather than from the caller, so
// the id alone is enough to undo what the save wrote.
bool DeleteCertificate(db::Transaction &transaction, qint64 vchId)
{
    db::Connection &company = transaction.connection();
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT StudentID, blnTC, VchtypeID FROM tblTC WHERE VchID = ?"), {vchId});
    if (rows.recordCount() == 0)
        return false;
    const qint64 studentId = rows.integer(QStringLiteral("StudentID"));
    const bool transfer = rows.integer(QStringLiteral("blnTC")) != 0;
    removeRows(transaction, rows.integer(QStringLiteral("VchtypeID")), vchId);
    // Uses the values copied before the rows were deleted; a certificate that was no transfer
    // leaves the student record alone.
    if (transfer && studentId != 0)
        clearTransferMark(company, studentId);
    return true;
}

// MAX over no rows is NULL, which gives 1; a largest number of 41 gives 42. Nothing is reserved:
// two windows may be offered the same number, and the save writes whatever number the record
// carries.
qint64 ProposedCertificateNumber(db::Connection &company, qint64 vchTypeId)
{
    const QVariant largest = company.scalar(QStringLiteral("SELECT MAX(VchNo) FROM tblTC WHERE VchtypeID = ?"),
                                            {vchTypeId});
    return largest.isNull() ? 1 : largest.toLongLong() + 1;
}

// The outer join keeps certificates that name no student, such as those for staff; an inner join
// would report them as not found.
std::optional<StoredCertificate> ReadCertificate(db::Connection &company, qint64 vchId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT t.VchID, t.VchNo, t.IssueDate, t.ApplyDate, t.VchtypeID, t.StudentID, t.ClassID, "
                       "t.SemesterID, t.TemplateID, t.StaffID, t.blnStudent, t.blnStaff, t.blnCheckFees, t.blnTC, "
                       "t.Certificate, t.Template, s.AdmissionNo, s.StudentName, s.MiddleName, s.LastName "
                       "FROM tblTC t LEFT OUTER JOIN tblStudent s ON t.StudentID = s.StudentID WHERE t.VchID = ?"),
        {vchId});
    if (rows.recordCount() == 0)
        return std::nullopt;
    const auto id = [&](const char *column) { return rows.integer(QString::fromLatin1(column)); };
    const auto flag = [&](const char *column) { return rows.integer(QString::fromLatin1(column)) != 0; };
    const auto text = [&](const char *column) { return rows.text(QString::fromLatin1(column)); };

    StoredCertificate stored;
    CertificateRecord &record = stored.record;
    record.vchId = id("VchID");
    record.vchNo = id("VchNo");
    // The typed text is not kept in tblTC, so it is rebuilt from the value: a number typed as
    // "007" comes back as "7".
    record.numberText = QString::number(record.vchNo);
    record.issueDate = rows.date(QStringLiteral("IssueDate"));
    record.applyDate = rows.date(QStringLiteral("ApplyDate"));
    record.vchTypeId = id("VchtypeID");
    record.studentId = id("StudentID");
    record.classId = id("ClassID");
    record.semesterId = id("SemesterID");
    record.templateId = id("TemplateID");
    record.staffId = id("StaffID");
    record.forStudent = flag("blnStudent");
    record.forStaff = flag("blnStaff");
    record.checksFees = flag("blnCheckFees");
    record.transfer = flag("blnTC");
    record.certificateHtml = text("Certificate");
    record.templateHtml = text("Template");
    if (record.templateHtml.isEmpty())
        record.templateHtml = record.certificateHtml;
    stored.admissionNo = text("AdmissionNo");
    stored.studentName = StudentFullName(rows, 0);
    return stored;
}

} // namespace tavrin::students::Certificates
