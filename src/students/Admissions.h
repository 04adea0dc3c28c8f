#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The student master (tblStudent) as the admission window keeps it, with what an admission
// writes beside the row: the student's customer ledger (tblLedger), the documents handed in at
// admission (tblDocumentHistory) and the photo (tblImageData, source "STUDENT"). The save runs
// inside the caller's transaction and throws on failure, so a student is never kept without his
// ledger, his documents or his photo.
namespace tavrin::students::Admissions {

// The SourceWindow of a student's picture row; ledgers keep theirs under "LEDGER".
inline constexpr char PictureSource[] = "STUDENT";
// The Vchtype of the document rows an admission writes.
inline constexpr char DocumentVchtype[] = "Admission";
// The voucher type whose numbers the admission documents continue.
inline constexpr qint64 DocumentVoucherTypeId = 37;
// Ledgers up to this id belong to the books; students' ledgers come after it.
inline constexpr qint64 LastReservedLedgerId = 102;

// A copy of the student's last bus joining, kept on his row for the bus joining window. The
// admission window never shows it: it carries it from the load to the save unchanged.
struct TransportSnapshot
{
    QDate sFromDate;
    QDate sToDate;
    qint64 sRouteId = 0;
    qint64 sBusStopId = 0;
    qint64 sCarrierIdFN = 0;
    qint64 sCarrierIdAN = 0;
    double sFees = 0;
    int sFineDate = 1;
    double sFine = 0;
    qint64 sCcId = 0;
    qint64 sVchtypeId = 0;
    qint64 sFeesId = 0;
    double sConcessionPer = 0;
    double sConcessionAmt = 0;
    qint64 sConcessionId = 0;
};

// What a new student carries until his first bus joining: both dates the working date.
TransportSnapshot NewTransportSnapshot(const QDate &workingDate);

// One student as the admission window edits him. A column that is null in the row reads as an
// empty text, a null date, 0 or false, so the window can tell "nothing stored" for the dates.
struct StudentRecord
{
    qint64 studentId = 0; // 0 for a new student: the save numbers him
    // The admission number as typed; the save stores its numeric value ("007" is kept as "7").
    QString admissionNo;
    QString regNo;
    QString title;
    QString studentName; // the first name, also the name of his ledger
    QString middleName;
    QString lastName;
    QDate admissionDate;
    // 0 when the row has none: the window refuses such a student ("Invalid student categoryid").
    qint64 studentCategoryId = 0;
    qint64 courseId = 0;
    qint64 semesterId = 0;
    qint64 universityId = 0;
    QString programme;
    QString courseLevel;
    // The class-number box's text: stored as typed in RollNumber and as its value in ClassNo.
    QString classNo;
    QString rankNumber;
    bool blnLateralEntry = false;
    QDate subscriptionDate;
    QDate validDate;
    bool reserved = false;
    QString reservationClass;
    bool ph = false;
    bool econba = false;
    bool hostel = false;
    QString studentRating;
    // The box "Optional Subjects:" and the subjects ticked under it; stored as ",4,7," when the
    // box is ticked, '' when not.
    bool optionalSubjects = false;
    QList<qint64> optionalSubjectIds;
    // The documents ticked at admission, in list order; stored as "5,9".
    QList<qint64> documentIds;
    // The voucher the admission documents are kept under; 0 for a new student.
    qint64 docHisId = 0;
    qint64 docHisVchno = 0;
    bool deactive = false;
    bool studentTransferred = false;
    QString transferNo;
    QDate transferDate;
    QString transferDetails;
    qint64 transferCourseId = 0;
    QString leavesToSchool;
    qint64 ledgerId = 0; // 0 for a new student: the save numbers his ledger
    qint64 smsSchId = 0;
    QString photoPath;
    QString userName; // the user saving the row

    // Personal details
    QDate dob;
    QString sex;
    QString placeOfBirth;
    QString nationality;
    QString religion;
    QString cast;
    QString motherTounge;
    QString bloodGroup;
    QString identificationMarks;
    QString admissionTo; // the second identification mark
    QString dobProof;
    QString aadhaarNo;
    QDate vaccinationDate;
    QString location;

    // Family and guardian
    QString nameOfFather;
    QString occupation;
    QString motherName;
    double annualIncome = 0;
    QString localGuardian;
    QString relationWithGuardian;
    QString guardianOccupation;
    QString lgAddress;

    // Contact
    QString addressPemanent;
    QString address; // also the address of his ledger
    QString phoneNo;
    QString phoneNo1;
    QString phoneNo2;
    QString mobile;
    QString email;

    // Passport and visa
    QString passportDetails;
    QDate passportExpiry;
    QString visaDetails;
    QDate visaExpiry;

    // Previous schooling
    QString previousSchools;
    QString tcDetails;
    QString qualification;
    QString qualBoard;
    QDate qualPassDate;
    QString sslcSchool;
    QString sslcCertRegNo;
    QString sslcBoard;
    QDate sslcPassDate;
    QString medium;
    QString firstLanguage;
    QString secondLanguage;
    QString documentSubmitted;
    QString extraCaricularActivities;

    // Remarks
    QString awards;
    QString teacherRemark;
    QString parentRemark;
    QString notes;

    TransportSnapshot transport;

    // The picture's bytes as stored or as picked; never a file. The save writes them when there
    // are any; the window leaves them empty when pictures are not kept for masters.
    QByteArray photo;
};

// The student of that id, or nothing when there is none. The photo comes from his own
// "STUDENT" picture row only, never from a picture another window stored under the same id.
// Throws DbError.
std::optional<StudentRecord> ReadStudent(db::Connection &company, qint64 studentId);

// The student's stored picture; empty when he has none. Throws DbError.
QByteArray ReadStudentPhoto(db::Connection &company, qint64 studentId);

// Stores the picture's bytes in the student's "STUDENT" picture row, named by his admission
// number; the row is made when he has none. Inside the caller's transaction. Throws DbError.
void StoreStudentPhoto(db::Transaction &transaction, qint64 studentId, const QString &admissionNo,
                       const QByteArray &photo);

// The admission number to propose: the largest stored number, compared as a number, plus one;
// 1 when there is none (12.5 proposes 13). Texts that are not numbers are passed over. Throws
// DbError.
qint64 NextAdmissionNumber(db::Connection &company);

// The id of another student than exceptStudentId holding exactly this admission number, as the
// save would store it ("007" finds "7"), or 0. Throws DbError.
qint64 StudentWithAdmissionNo(db::Connection &company, const QString &admissionNo, qint64 exceptStudentId);

// A row of the list of existing students with a similar father's name.
struct ExistingStudent
{
    qint64 studentId = 0;
    QString admissionNo;
    QString studentName;
    QString nameOfFather;
    QString motherName;
    QString address;
};

// Every student, transferred and deactivated ones too, whose father's name holds the text
// literally (ignoring case; an empty text lists every father's name there is), ordered by the
// father's name. Throws DbError.
QList<ExistingStudent> ExistingStudents(db::Connection &company, const QString &fatherNamePart);

// What a save stored.
struct SaveResult
{
    qint64 studentId = 0;
    qint64 ledgerId = 0;
    QString admissionNo; // as stored: the number's value
    qint64 docHisId = 0;
    qint64 docHisVchno = 0;
};

// The admission number as the save stores it: the value of the typed number ("007" → "7").
QString StoredAdmissionNo(const QString &typed);

// Writes the admission inside the caller's transaction: the student row, his customer ledger,
// his admission document rows and his picture row. A new student (studentId 0) is numbered
// here, with his ledger (from 103 up) and his document voucher; an edited one keeps his ids,
// and a row that was deleted meanwhile is written again under them. On an edit only the
// ledger's name, alias and address follow the student: what the ledger window set stays.
// Throws DbError (UniqueViolation when his ledger's alias or an id is already taken: "The
// Student already exists.").
SaveResult SaveAdmission(db::Transaction &transaction, const StudentRecord &record);

// The one-line description the audit rows keep of a student, with the texts of his category,
// course and semester as the window shows them.
QString AuditDescription(const StudentRecord &record, const QString &categoryText, const QString &courseText,
                         const QString &semesterText);

// The audit row's action: "Created Student " or "Edited Student " and the second
// identification mark.
QString AuditAction(const StudentRecord &record, bool isNew);

} // namespace tavrin::students::Admissions
