#include "Admissions.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QStringList>
#include <QVariantMap>

#include <cmath>

namespace tavrin::students::Admissions {

namespace {

const QString StudentTable = QStringLiteral("tblStudent");
const QString LedgerTable = QStringLiteral("tblLedger");
const QString DocumentTable = QStringLiteral("tblDocumentHistory");
const QString ImageTable = QStringLiteral("tblImageData");

// The value of a typed number, or nothing for a text that is not one.
std::optional<double> numberIn(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString textOf(const db::Recordset &row, const QString &column)
{
    const QVariant value = row.value(column);
    return value.isNull() ? QString() : value.toString();
}

bool tickedIn(const db::Recordset &row, const QString &column)
{
    const QVariant value = row.value(column);
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text.toDouble() != 0;
}

// "5,9" or ",4,7,": the ids in their order, the empty places between commas passed over.
QList<qint64> idsIn(const QString &text)
{
    QList<qint64> ids;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

QString joinedIds(const QList<qint64> &ids)
{
    QStringList parts;
    for (const qint64 id : ids)
        parts.append(QString::number(id));
    return parts.join(u',');
}

int bit(bool ticked)
{
    return ticked ? 1 : 0;
}

TransportSnapshot readTransport(const db::Recordset &row)
{
    TransportSnapshot snapshot;
    snapshot.sFromDate = row.date(QStringLiteral("sFromDate"));
    snapshot.sToDate = row.date(QStringLiteral("stodate"));
    snapshot.sRouteId = row.integer(QStringLiteral("srouteid"));
    snapshot.sBusStopId = row.integer(QStringLiteral("sBusStopID"));
    snapshot.sCarrierIdFN = row.integer(QStringLiteral("sCarrierIDFN"));
    snapshot.sCarrierIdAN = row.integer(QStringLiteral("sCarrierIDAN"));
    snapshot.sFees = row.number(QStringLiteral("sFees"));
    snapshot.sFineDate = int(row.integer(QStringLiteral("sFineDate"))); // null is 0
    snapshot.sFine = row.number(QStringLiteral("sFine"));
    snapshot.sCcId = row.integer(QStringLiteral("sCCid"));
    snapshot.sVchtypeId = row.integer(QStringLiteral("sVchtypeID"));
    snapshot.sFeesId = row.integer(QStringLiteral("sFeesID"));
    snapshot.sConcessionPer = row.number(QStringLiteral("sConcessionPer"));
    snapshot.sConcessionAmt = row.number(QStringLiteral("sConcessionAmt"));
    snapshot.sConcessionId = row.integer(QStringLiteral("sConcessionID"));
    return snapshot;
}

QVariantMap studentRow(const StudentRecord &r, qint64 ledgerId, qint64 docHisId, qint64 docHisVchno)
{
    const TransportSnapshot &t = r.transport;
    return {
        {QStringLiteral("AdmissionNo"), StoredAdmissionNo(r.admissionNo)},
        {QStringLiteral("RegNo"), r.regNo},
        {QStringLiteral("title"), r.title},
        {QStringLiteral("StudentName"), r.studentName},
        {QStringLiteral("MiddleName"), r.middleName},
        {QStringLiteral("LastName"), r.lastName},
        {QStringLiteral("AdmissionDate"), db::dateOrNull(r.admissionDate)},
        {QStringLiteral("StudentCategoryID"), r.studentCategoryId},
        {QStringLiteral("CourseID"), r.courseId},
        {QStringLiteral("SemesterID"), r.semesterId},
        {QStringLiteral("UniversityID"), r.universityId},
        {QStringLiteral("Programme"), r.programme},
        {QStringLiteral("CourseLevel"), r.courseLevel},
        {QStringLiteral("ClassNo"), qRound64(numberIn(r.classNo).value_or(0))},
        {QStringLiteral("RollNumber"), r.classNo},
        {QStringLiteral("RankNumber"), r.rankNumber},
        {QStringLiteral("blnLateralEntry"), bit(r.blnLateralEntry)},
        {QStringLiteral("SubscriptionDate"), db::dateOrNull(r.subscriptionDate)},
        {QStringLiteral("ValidDate"), db::dateOrNull(r.validDate)},
        {QStringLiteral("Reserved"), bit(r.reserved)},
        {QStringLiteral("ReservationClass"), r.reservationClass},
        {QStringLiteral("PH"), bit(r.ph)},
        {QStringLiteral("ECONBA"), bit(r.econba)},
        {QStringLiteral("Hostel"), bit(r.hostel)},
        {QStringLiteral("StudentRating"), r.studentRating},
        {QStringLiteral("OptionalSubjectIDs"),
         r.optionalSubjects ? QStringLiteral(",") + joinedIds(r.optionalSubjectIds) + QStringLiteral(",") : QString()},
        {QStringLiteral("DocumentIDs"), joinedIds(r.documentIds)},
        {QStringLiteral("DocHisID"), docHisId},
        {QStringLiteral("DocHisVchno"), docHisVchno},
        {QStringLiteral("Division"), QString()},
        {QStringLiteral("BusRouteID"), 0},
        {QStringLiteral("Deactive"), bit(r.deactive)},
        {QStringLiteral("StudentTransferred"), bit(r.studentTransferred)},
        {QStringLiteral("TransferNo"), r.transferNo},
        {QStringLiteral("TransferDate"), db::dateOrNull(r.transferDate)},
        {QStringLiteral("TransferDetails"), r.transferDetails},
        {QStringLiteral("TransferCourseID"), r.transferCourseId},
        {QStringLiteral("LeavesToSchool"), r.leavesToSchool},
        {QStringLiteral("LedgerID"), ledgerId},
        {QStringLiteral("SMSSChID"), r.smsSchId},
        {QStringLiteral("PhotoPath"), r.photoPath.trimmed()},
        {QStringLiteral("UserName"), r.userName},

        {QStringLiteral("DOB"), db::dateOrNull(r.dob)},
        {QStringLiteral("Sex"), r.sex},
        {QStringLiteral("PlaceOfBirth"), r.placeOfBirth},
        {QStringLiteral("Nationality"), r.nationality},
        {QStringLiteral("Religion"), r.religion},
        {QStringLiteral("Cast"), r.cast},
        {QStringLiteral("MotherTounge"), r.motherTounge},
        {QStringLiteral("BloodGroup"), r.bloodGroup},
        {QStringLiteral("IdentificationMarks"), r.identificationMarks},
        {QStringLiteral("AdmissionTo"), r.admissionTo},
        {QStringLiteral("DOBProof"), r.dobProof},
        {QStringLiteral("AAdhaarNo"), r.aadhaarNo},
        {QStringLiteral("VaccinationDate"), db::dateOrNull(r.vaccinationDate)},
        {QStringLiteral("Location"), r.location},

        {QStringLiteral("NameOfFather"), r.nameOfFather},
        {QStringLiteral("Occupation"), r.occupation},
        {QStringLiteral("MotherName"), r.motherName},
        {QStringLiteral("AnnualIncome"), r.annualIncome},
        {QStringLiteral("LocalGuardian"), r.localGuardian},
        {QStringLiteral("RelationWithGuardian"), r.relationWithGuardian},
        {QStringLiteral("GuardianOccupation"), r.guardianOccupation},
        {QStringLiteral("LGAddress"), r.lgAddress},

        {QStringLiteral("AddressPemanent"), r.addressPemanent},
        {QStringLiteral("Address"), r.address},
        {QStringLiteral("PhoneNo"), r.phoneNo},
        {QStringLiteral("PhoneNo1"), r.phoneNo1},
        {QStringLiteral("PhoneNo2"), r.phoneNo2},
        {QStringLiteral("Mobile"), r.mobile},
        {QStringLiteral("Email"), r.email},

        {QStringLiteral("PassportDetails"), r.passportDetails},
        {QStringLiteral("PassportExpiry"), db::dateOrNull(r.passportExpiry)},
        {QStringLiteral("VisaDetails"), r.visaDetails},
        {QStringLiteral("VisaExpiry"), db::dateOrNull(r.visaExpiry)},

        {QStringLiteral("PreviousSchools"), r.previousSchools},
        {QStringLiteral("TCDetails"), r.tcDetails},
        {QStringLiteral("Qualification"), r.qualification},
        {QStringLiteral("QualBoard"), r.qualBoard},
        {QStringLiteral("QualPassDate"), db::dateOrNull(r.qualPassDate)},
        {QStringLiteral("SSLCSchool"), r.sslcSchool},
        {QStringLiteral("SSLCCertRegNo"), r.sslcCertRegNo},
        {QStringLiteral("SSLCBoard"), r.sslcBoard},
        {QStringLiteral("SSLCPassDate"), db::dateOrNull(r.sslcPassDate)},
        {QStringLiteral("Medium"), r.medium},
        {QStringLiteral("FirstLanguage"), r.firstLanguage},
        {QStringLiteral("SecondLanguage"), r.secondLanguage},
        {QStringLiteral("DocumentSubmitted"), r.documentSubmitted},
        {QStringLiteral("ExtraCaricularActivities"), r.extraCaricularActivities},

        {QStringLiteral("Awards"), r.awards},
        {QStringLiteral("TeacherRemark"), r.teacherRemark},
        {QStringLiteral("ParentRemark"), r.parentRemark},
        {QStringLiteral("Notes"), r.notes},

        {QStringLiteral("sFromDate"), db::dateOrNull(t.sFromDate)},
        {QStringLiteral("stodate"), db::dateOrNull(t.sToDate)},
        {QStringLiteral("srouteid"), t.sRouteId},
        {QStringLiteral("sBusStopID"), t.sBusStopId},
        {QStringLiteral("sCarrierIDFN"), t.sCarrierIdFN},
        {QStringLiteral("sCarrierIDAN"), t.sCarrierIdAN},
        {QStringLiteral("sFees"), t.sFees},
        {QStringLiteral("sFineDate"), t.sFineDate},
        {QStringLiteral("sFine"), t.sFine},
        {QStringLiteral("sCCid"), t.sCcId},
        {QStringLiteral("sVchtypeID"), t.sVchtypeId},
        {QStringLiteral("sFeesID"), t.sFeesId},
        {QStringLiteral("sConcessionPer"), t.sConcessionPer},
        {QStringLiteral("sConcessionAmt"), t.sConcessionAmt},
        {QStringLiteral("sConcessionID"), t.sConcessionId},
    };
}

// What follows the student on his ledger whenever he is saved.
QVariantMap ledgerNaming(const StudentRecord &r)
{
    return {
        {QStringLiteral("LName"), r.studentName.trimmed()},
        {QStringLiteral("LAliasName"), r.studentName.trimmed() + QStringLiteral(" - ") + r.admissionNo.trimmed()},
        {QStringLiteral("Address"), r.address.trimmed()},
    };
}

// The whole customer ledger of a new student, or of one whose ledger has gone.
QVariantMap newLedgerRow(const StudentRecord &r, qint64 ledgerId)
{
    QVariantMap row = ledgerNaming(r);
    row.insert({
        {QStringLiteral("LID"), ledgerId},
        {QStringLiteral("GroupName"), QStringLiteral("CUSTOMER")},
        {QStringLiteral("Type"), QStringLiteral("Dr")},
        {QStringLiteral("OpBalance"), 0.0},
        {QStringLiteral("CreditDays"), 1},
        {QStringLiteral("Phone"), QStringLiteral("00")},
        {QStringLiteral("Fax"), QString()},
        {QStringLiteral("AccountGroupID"), 10},
        {QStringLiteral("emailaddress"), QString()},
        {QStringLiteral("TargetAmt"), 0.0},
        {QStringLiteral("Area"), QString()},
        {QStringLiteral("AreaID"), 1},
        {QStringLiteral("plid"), 0},
        {QStringLiteral("ACTIVESTATUS"), 1},
        {QStringLiteral("Notes"), QString()},
        {QStringLiteral("CurrencyID"), 0},
    });
    return row;
}

} // namespace

TransportSnapshot NewTransportSnapshot(const QDate &workingDate)
{
    TransportSnapshot snapshot;
    snapshot.sFromDate = workingDate;
    snapshot.sToDate = workingDate;
    return snapshot;
}

std::optional<StudentRecord> ReadStudent(db::Connection &company, qint64 studentId)
{
    db::Recordset row = company.query(QStringLiteral("SELECT * FROM tblStudent WHERE StudentID = ?"), {studentId});
    if (row.isEmpty())
        return std::nullopt;
    row.moveFirst();
    StudentRecord r;
    r.studentId = row.integer(QStringLiteral("StudentID"));
    r.admissionNo = textOf(row, QStringLiteral("AdmissionNo"));
    r.regNo = textOf(row, QStringLiteral("RegNo"));
    r.title = textOf(row, QStringLiteral("title"));
    r.studentName = textOf(row, QStringLiteral("StudentName"));
    r.middleName = textOf(row, QStringLiteral("MiddleName"));
    r.lastName = textOf(row, QStringLiteral("LastName"));
    r.admissionDate = row.date(QStringLiteral("AdmissionDate"));
    r.studentCategoryId = row.integer(QStringLiteral("StudentCategoryID"));
    r.courseId = row.integer(QStringLiteral("CourseID"));
    r.semesterId = row.integer(QStringLiteral("SemesterID"));
    r.universityId = row.integer(QStringLiteral("UniversityID"));
    r.programme = textOf(row, QStringLiteral("Programme"));
    r.courseLevel = textOf(row, QStringLiteral("CourseLevel"));
    // One box shows both: the text as typed wins over its value.
    if (!row.isNull(QStringLiteral("RollNumber")))
        r.classNo = textOf(row, QStringLiteral("RollNumber"));
    else if (!row.isNull(QStringLiteral("ClassNo")))
        r.classNo = QString::number(row.integer(QStringLiteral("ClassNo")));
    r.rankNumber = textOf(row, QStringLiteral("RankNumber"));
    r.blnLateralEntry = tickedIn(row, QStringLiteral("blnLateralEntry"));
    r.subscriptionDate = row.date(QStringLiteral("SubscriptionDate"));
    r.validDate = row.date(QStringLiteral("ValidDate"));
    r.reserved = tickedIn(row, QStringLiteral("Reserved"));
    r.reservationClass = textOf(row, QStringLiteral("ReservationClass"));
    r.ph = tickedIn(row, QStringLiteral("PH"));
    r.econba = tickedIn(row, QStringLiteral("ECONBA"));
    r.hostel = tickedIn(row, QStringLiteral("Hostel"));
    r.studentRating = textOf(row, QStringLiteral("StudentRating"));
    const QString optional = textOf(row, QStringLiteral("OptionalSubjectIDs"));
    r.optionalSubjects = !optional.trimmed().isEmpty();
    r.optionalSubjectIds = idsIn(optional);
    r.documentIds = idsIn(textOf(row, QStringLiteral("DocumentIDs")));
    r.docHisId = row.integer(QStringLiteral("DocHisID"));
    r.docHisVchno = row.integer(QStringLiteral("DocHisVchno"));
    r.deactive = tickedIn(row, QStringLiteral("Deactive"));
    r.studentTransferred = tickedIn(row, QStringLiteral("StudentTransferred"));
    r.transferNo = textOf(row, QStringLiteral("TransferNo"));
    r.transferDate = row.date(QStringLiteral("TransferDate"));
    r.transferDetails = textOf(row, QStringLiteral("TransferDetails"));
    r.transferCourseId = row.integer(QStringLiteral("TransferCourseID"));
    r.leavesToSchool = textOf(row, QStringLiteral("LeavesToSchool"));
    r.ledgerId = row.integer(QStringLiteral("LedgerID"));
    r.smsSchId = row.integer(QStringLiteral("SMSSChID"));
    r.photoPath = textOf(row, QStringLiteral("PhotoPath"));
    r.userName = textOf(row, QStringLiteral("UserName"));

    r.dob = row.date(QStringLiteral("DOB"));
    r.sex = textOf(row, QStringLiteral("Sex"));
    r.placeOfBirth = textOf(row, QStringLiteral("PlaceOfBirth"));
    r.nationality = textOf(row, QStringLiteral("Nationality"));
    r.religion = textOf(row, QStringLiteral("Religion"));
    r.cast = textOf(row, QStringLiteral("Cast"));
    r.motherTounge = textOf(row, QStringLiteral("MotherTounge"));
    r.bloodGroup = textOf(row, QStringLiteral("BloodGroup"));
    r.identificationMarks = textOf(row, QStringLiteral("IdentificationMarks"));
    r.admissionTo = textOf(row, QStringLiteral("AdmissionTo"));
    r.dobProof = textOf(row, QStringLiteral("DOBProof"));
    r.aadhaarNo = textOf(row, QStringLiteral("AAdhaarNo"));
    r.vaccinationDate = row.date(QStringLiteral("VaccinationDate"));
    r.location = textOf(row, QStringLiteral("Location"));

    r.nameOfFather = textOf(row, QStringLiteral("NameOfFather"));
    r.occupation = textOf(row, QStringLiteral("Occupation"));
    r.motherName = textOf(row, QStringLiteral("MotherName"));
    r.annualIncome = row.number(QStringLiteral("AnnualIncome"));
    r.localGuardian = textOf(row, QStringLiteral("LocalGuardian"));
    r.relationWithGuardian = textOf(row, QStringLiteral("RelationWithGuardian"));
    r.guardianOccupation = textOf(row, QStringLiteral("GuardianOccupation"));
    r.lgAddress = textOf(row, QStringLiteral("LGAddress"));

    r.addressPemanent = textOf(row, QStringLiteral("AddressPemanent"));
    r.address = textOf(row, QStringLiteral("Address"));
    r.phoneNo = textOf(row, QStringLiteral("PhoneNo"));
    r.phoneNo1 = textOf(row, QStringLiteral("PhoneNo1"));
    r.phoneNo2 = textOf(row, QStringLiteral("PhoneNo2"));
    r.mobile = textOf(row, QStringLiteral("Mobile"));
    r.email = textOf(row, QStringLiteral("Email"));

    r.passportDetails = textOf(row, QStringLiteral("PassportDetails"));
    r.passportExpiry = row.date(QStringLiteral("PassportExpiry"));
    r.visaDetails = textOf(row, QStringLiteral("VisaDetails"));
    r.visaExpiry = row.date(QStringLiteral("VisaExpiry"));

    r.previousSchools = textOf(row, QStringLiteral("PreviousSchools"));
    r.tcDetails = textOf(row, QStringLiteral("TCDetails"));
    r.qualification = textOf(row, QStringLiteral("Qualification"));
    r.qualBoard = textOf(row, QStringLiteral("QualBoard"));
    r.qualPassDate = row.date(QStringLiteral("QualPassDate"));
    r.sslcSchool = textOf(row, QStringLiteral("SSLCSchool"));
    r.sslcCertRegNo = textOf(row, QStringLiteral("SSLCCertRegNo"));
    r.sslcBoard = textOf(row, QStringLiteral("SSLCBoard"));
    r.sslcPassDate = row.date(QStringLiteral("SSLCPassDate"));
    r.medium = textOf(row, QStringLiteral("Medium"));
    r.firstLanguage = textOf(row, QStringLiteral("FirstLanguage"));
    r.secondLanguage = textOf(row, QStringLiteral("SecondLanguage"));
    r.documentSubmitted = textOf(row, QStringLiteral("DocumentSubmitted"));
    r.extraCaricularActivities = textOf(row, QStringLiteral("ExtraCaricularActivities"));

    r.awards = textOf(row, QStringLiteral("Awards"));
    r.teacherRemark = textOf(row, QStringLiteral("TeacherRemark"));
    r.parentRemark = textOf(row, QStringLiteral("ParentRemark"));
    r.notes = textOf(row, QStringLiteral("Notes"));

    r.transport = readTransport(row);
    r.photo = ReadStudentPhoto(company, r.studentId);
    return r;
}

QByteArray ReadStudentPhoto(db::Connection &company, qint64 studentId)
{
    // The picture store is shared with ledgers: a ledger's picture under the same id is not his.
    return company
        .scalar(QStringLiteral("SELECT Picture FROM tblImageData WHERE TemplateID = ? AND SourceWindow = ?"),
                {studentId, QString::fromLatin1(PictureSource)})
        .toByteArray();
}

void StoreStudentPhoto(db::Transaction &transaction, qint64 studentId, const QString &admissionNo,
                       const QByteArray &photo)
{
    db::Connection &company = transaction.connection();
    const db::Where ofStudent = db::Where()
                                    .eq(QStringLiteral("TemplateID"), studentId)
                                    .eq(QStringLiteral("SourceWindow"), QString::fromLatin1(PictureSource));
    const QVariantMap row{{QStringLiteral("ImageName"), admissionNo}, {QStringLiteral("Picture"), photo}};
    if (db::updateRow(company, ImageTable, row, ofStudent) > 0)
        return;
    QVariantMap added = row;
    added.insert(QStringLiteral("TemplateID"), studentId);
    added.insert(QStringLiteral("SourceWindow"), QString::fromLatin1(PictureSource));
    db::insertRow(company, ImageTable, added);
}

qint64 NextAdmissionNumber(db::Connection &company)
{
    // Compared as numbers in the program: a text that is no number (kept from older data) would
    // make the server's cast fail, where it should only be passed over.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT AdmissionNo FROM tblStudent WHERE AdmissionNo IS NOT NULL"));
    std::optional<double> largest;
    for (int index = 0; index < rows.recordCount(); ++index) {
        const std::optional<double> number = numberIn(rows.value(index, QStringLiteral("AdmissionNo")).toString());
        if (number && (!largest || *number > *largest))
            largest = number;
    }
    return largest ? qint64(std::floor(*largest)) + 1 : 1;
}

qint64 StudentWithAdmissionNo(db::Connection &company, const QString &admissionNo, qint64 exceptStudentId)
{
    return company
        .scalar(QStringLiteral("SELECT MIN(StudentID) FROM tblStudent WHERE AdmissionNo = ? AND StudentID <> ?"),
                {StoredAdmissionNo(admissionNo), exceptStudentId})
        .toLongLong();
}

QList<ExistingStudent> ExistingStudents(db::Connection &company, const QString &fatherNamePart)
{
    const db::Where::Sql where =
        db::Where().contains(QStringLiteral("NameOfFather"), fatherNamePart).render(company, StudentTable);
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT StudentID, AdmissionNo, StudentName, NameOfFather, MotherName, Address FROM tblStudent")
            + where.text + QStringLiteral(" ORDER BY NameOfFather, StudentID"),
        where.params);
    QList<ExistingStudent> students;
    for (int index = 0; index < rows.recordCount(); ++index) {
        const auto text = [&](const char *column) {
            const QVariant value = rows.value(index, QString::fromLatin1(column));
            return value.isNull() ? QString() : value.toString();
        };
        students.append({.studentId = rows.value(index, QStringLiteral("StudentID")).toLongLong(),
                         .admissionNo = text("AdmissionNo"),
                         .studentName = text("StudentName"),
                         .nameOfFather = text("NameOfFather"),
                         .motherName = text("MotherName"),
                         .address = text("Address")});
    }
    return students;
}

QString StoredAdmissionNo(const QString &typed)
{
    const std::optional<double> number = numberIn(typed);
    if (!number)
        return typed.trimmed();
    if (*number == std::floor(*number) && std::fabs(*number) < 1e15)
        return QString::number(qint64(*number));
    return QString::number(*number, 'g', 15);
}

SaveResult SaveAdmission(db::Transaction &transaction, const StudentRecord &record)
{
    db::Connection &company = transaction.connection();
    const bool isNew = record.studentId == 0;

    SaveResult saved;
    saved.admissionNo = StoredAdmissionNo(record.admissionNo);
    saved.studentId = isNew ? db::NextId(transaction, StudentTable, QStringLiteral("StudentID")) : record.studentId;

    // A held ledger among the books' own would rename a cash or tax ledger on the next edit:
    // such a student gets a ledger of his own instead, as one without any does.
    const bool keepsLedger = !isNew && record.ledgerId > LastReservedLedgerId;
    saved.ledgerId = keepsLedger ? record.ledgerId
                                 : std::max(db::NextId(transaction, LedgerTable, QStringLiteral("LID"),
                                                       db::Where().gt(QStringLiteral("LID"), LastReservedLedgerId)),
                                            LastReservedLedgerId + 1);

    if (!isNew && record.docHisId != 0) {
        saved.docHisId = record.docHisId;
        saved.docHisVchno = record.docHisVchno;
        company.execute(QStringLiteral("DELETE FROM tblDocumentHistory WHERE VchID = ?"), {saved.docHisId});
    } else {
        saved.docHisId = db::NextId(transaction, DocumentTable, QStringLiteral("VchID"));
        saved.docHisVchno = db::NextId(transaction, DocumentTable, QStringLiteral("VchNo"),
                                       db::Where().eq(QStringLiteral("VchtypeID"), DocumentVoucherTypeId));
    }

    QVariantMap student = studentRow(record, saved.ledgerId, saved.docHisId, saved.docHisVchno);
    const db::Where ofStudent = db::Where().eq(QStringLiteral("StudentID"), saved.studentId);
    if (isNew || db::updateRow(company, StudentTable, student, ofStudent) == 0) {
        student.insert(QStringLiteral("StudentID"), saved.studentId);
        db::insertRow(company, StudentTable, student);
    }

    // On an edit the ledger keeps what the ledger window set on it; only the naming follows.
    const db::Where ofLedger = db::Where().eq(QStringLiteral("LID"), saved.ledgerId);
    if (!keepsLedger || db::updateRow(company, LedgerTable, ledgerNaming(record), ofLedger) == 0)
        db::insertRow(company, LedgerTable, newLedgerRow(record, saved.ledgerId));

    int slNo = 0;
    for (const qint64 documentId : record.documentIds) {
        db::insertRow(company, DocumentTable,
                      {
                          {QStringLiteral("VchID"), saved.docHisId},
                          {QStringLiteral("VchNo"), saved.docHisVchno},
                          {QStringLiteral("VchDate"), db::dateOrNull(record.admissionDate)},
                          {QStringLiteral("StudentID"), saved.studentId},
                          {QStringLiteral("SlNo"), ++slNo},
                          {QStringLiteral("DocumentID"), documentId},
                          {QStringLiteral("IDNO"), QString()},
                          {QStringLiteral("Received"), 0},
                          {QStringLiteral("Delivered"), 0},
                          {QStringLiteral("Vchtype"), QString::fromLatin1(DocumentVchtype)},
                          {QStringLiteral("Remarks"), QString()},
                          {QStringLiteral("ClassID"), record.courseId},
                          {QStringLiteral("Narration"), QString()},
                          {QStringLiteral("CCID"), 1},
                          {QStringLiteral("VchtypeID"), 0},
                      });
    }

    if (!record.photo.isEmpty())
        StoreStudentPhoto(transaction, saved.studentId, saved.admissionNo, record.photo);
    return saved;
}

QString AuditDescription(const StudentRecord &record, const QString &categoryText, const QString &courseText,
                         const QString &semesterText)
{
    return QStringLiteral("Student Name ") + record.studentName + QStringLiteral(" Middle Name ") + record.middleName
        + QStringLiteral(" Middle Name ") + record.lastName + QStringLiteral(" Category ") + categoryText
        + QStringLiteral(" Course ") + courseText + QStringLiteral(" Semester ") + semesterText;
}

QString AuditAction(const StudentRecord &record, bool isNew)
{
    return (isNew ? QStringLiteral("Created Student ") : QStringLiteral("Edited Student ")) + record.admissionTo;
}

} // namespace tavrin::students::Admissions
