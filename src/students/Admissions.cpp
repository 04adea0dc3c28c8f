/*
 * Reads, numbers and saves a student's admission together with the rows that hang on it: the
 * customer ledger, the document history and the picture. Two tables of fields pair columns with
 * record members, and the same tables drive both reading and writing, so a plain field is
 * described once. Columns that need a conversion are handled by hand in studentRow and
 * ReadStudent, which have to stay each other's mirror. SaveAdmission first settles all ids, then
 * writes the student row that stores them, then the dependent rows, all in the caller's
 * transaction. The admission number is brought to one stored form before it is written or
 * compared.
 */
#include "Admissions.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QStringList>
#include <QVariantMap>

#include <cmath>
#include <variant>

namespace tavrin::students::Admissions {

namespace {

// Used for numbering and writing. The SELECT and DELETE statements in this file name their tables
// themselves, so a renamed table has to be changed in both places.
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

// Reads from the recordset's current row, so the recordset must stand on a row first; ReadStudent
// sees to that with moveFirst.
QString textOf(const db::Recordset &row, const QString &column)
{
    const QVariant value = row.value(column);
    return value.isNull() ? QString() : value.toString();
}

// Accepts the several forms a tick can come back in: a null, a boolean, a number or a text.
bool tickedIn(const db::Recordset &row, const QString &column)
{
    const QVariant value = row.value(column);
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    // "1" and "-1" are ticks through the number and "True" through the word. "0", an empty text
    // and a word such as "yes" convert to 0 and are not.
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text.toDouble() != 0;
}

// "5,9" or ",4,7,": the ids in their order, the empty places between commas passed over.
QList<qint64> idsIn(const QString &text)
{
    QList<qint64> ids;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        // A part that is no whole number is dropped and the rest is kept: "5,x,9" gives 5 and 9.
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

// The reverse of idsIn, without outer commas: 5 and 9 give "5,9", and an empty list gives an empty
// text.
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

// One column of the student row and the member it is read into and written from. The member's
// type says how: a text as it stands (never a null), a date or a null for none, an id or a
// count as its number, a tick as 1 or 0, an amount as its number.
template <typename Record>
struct Field
{
    // A plain literal so that the tables stay simple constant data; it is converted to a QString
    // at each use.
    const char *column;
    // Holds a pointer to a member, not a value, so one table serves every record of that type. A
    // new member type needs a new alternative here and an overload of both storedValue and
    // readValue, or the visits below do not compile.
    std::variant<QString Record::*, QDate Record::*, qint64 Record::*, int Record::*, double Record::*, bool Record::*>
        member;
};

// The columns that hold one field each. The others of the row are written beside these tables
// in studentRow and read in ReadStudent: the numbers the save gives out, the values made of a
// field (the admission number's value, the class number, the lists of ids, the trimmed picture
// path) and the two columns the admission always clears.
const Field<StudentRecord> StudentFields[] = {
    {"RegNo", &StudentRecord::regNo},
    {"title", &StudentRecord::title},
    {"StudentName", &StudentRecord::studentName},
    {"MiddleName", &StudentRecord::middleName},
    {"LastName", &StudentRecord::lastName},
    {"AdmissionDate", &StudentRecord::admissionDate},
    {"StudentCategoryID", &StudentRecord::studentCategoryId},
    {"CourseID", &StudentRecord::courseId},
    {"SemesterID", &StudentRecord::semesterId},
    {"UniversityID", &StudentRecord::universityId},
    {"Programme", &StudentRecord::programme},
    {"CourseLevel", &StudentRecord::courseLevel},
    {"RankNumber", &StudentRecord::rankNumber},
    {"blnLateralEntry", &StudentRecord::blnLateralEntry},
    {"SubscriptionDate", &StudentRecord::subscriptionDate},
    {"ValidDate", &StudentRecord::validDate},
    {"Reserved", &StudentRecord::reserved},
    {"ReservationClass", &StudentRecord::reservationClass},
    {"PH", &StudentRecord::ph},
    {"ECONBA", &StudentRecord::econba},
    {"Hostel", &StudentRecord::hostel},
    {"StudentRating", &StudentRecord::studentRating},
    {"Deactive", &StudentRecord::deactive},
    {"StudentTransferred", &StudentRecord::studentTransferred},
    {"TransferNo", &StudentRecord::transferNo},
    {"TransferDate", &StudentRecord::transferDate},
    {"TransferDetails", &StudentRecord::transferDetails},
    {"TransferCourseID", &StudentRecord::transferCourseId},
    {"LeavesToSchool", &StudentRecord::leavesToSchool},
    {"SMSSChID", &StudentRecord::smsSchId},
    {"UserName", &StudentRecord::userName},

    {"DOB", &StudentRecord::dob},
    {"Sex", &StudentRecord::sex},
    {"PlaceOfBirth", &StudentRecord::placeOfBirth},
    {"Nationality", &StudentRecord::nationality},
    {"Religion", &StudentRecord::religion},
    {"Cast", &StudentRecord::cast},
    {"MotherTounge", &StudentRecord::motherTounge},
    {"BloodGroup", &StudentRecord::bloodGroup},
    {"IdentificationMarks", &StudentRecord::identificationMarks},
    {"AdmissionTo", &StudentRecord::admissionTo},
    {"DOBProof", &StudentRecord::dobProof},
    {"AAdhaarNo", &StudentRecord::aadhaarNo},
    {"VaccinationDate", &StudentRecord::vaccinationDate},
    {"Location", &StudentRecord::location},

    {"NameOfFather", &StudentRecord::nameOfFather},
    {"Occupation", &StudentRecord::occupation},
    {"MotherName", &StudentRecord::motherName},
    {"AnnualIncome", &StudentRecord::annualIncome},
    {"LocalGuardian", &StudentRecord::localGuardian},
    {"RelationWithGuardian", &StudentRecord::relationWithGuardian},
    {"GuardianOccupation", &StudentRecord::guardianOccupation},
    {"LGAddress", &StudentRecord::lgAddress},

    {"AddressPemanent", &StudentRecord::addressPemanent},
    {"Address", &StudentRecord::address},
    {"PhoneNo", &StudentRecord::phoneNo},
    {"PhoneNo1", &StudentRecord::phoneNo1},
    {"PhoneNo2", &StudentRecord::phoneNo2},
    {"Mobile", &StudentRecord::mobile},
    {"Email", &StudentRecord::email},

    {"PassportDetails", &StudentRecord::passportDetails},
    {"PassportExpiry", &StudentRecord::passportExpiry},
    {"VisaDetails", &StudentRecord::visaDetails},
    {"VisaExpiry", &StudentRecord::visaExpiry},

    {"PreviousSchools", &StudentRecord::previousSchools},
    {"TCDetails", &StudentRecord::tcDetails},
    {"Qualification", &StudentRecord::qualification},
    {"QualBoard", &StudentRecord::qualBoard},
    {"QualPassDate", &StudentRecord::qualPassDate},
    {"SSLCSchool", &StudentRecord::sslcSchool},
    {"SSLCCertRegNo", &StudentRecord::sslcCertRegNo},
    {"SSLCBoard", &StudentRecord::sslcBoard},
    {"SSLCPassDate", &StudentRecord::sslcPassDate},
    {"Medium", &StudentRecord::medium},
    {"FirstLanguage", &StudentRecord::firstLanguage},
    {"SecondLanguage", &StudentRecord::secondLanguage},
    {"DocumentSubmitted", &StudentRecord::documentSubmitted},
    {"ExtraCaricularActivities", &StudentRecord::extraCaricularActivities},

    {"Awards", &StudentRecord::awards},
    {"TeacherRemark", &StudentRecord::teacherRemark},
    {"ParentRemark", &StudentRecord::parentRemark},
    {"Notes", &StudentRecord::notes},
};

// The last bus joining's copy, under the columns whose names start with "s".
const Field<TransportSnapshot> TransportFields[] = {
    {"sFromDate", &TransportSnapshot::sFromDate},
    {"stodate", &TransportSnapshot::sToDate},
    {"srouteid", &TransportSnapshot::sRouteId},
    {"sBusStopID", &TransportSnapshot::sBusStopId},
    {"sCarrierIDFN", &TransportSnapshot::sCarrierIdFN},
    {"sCarrierIDAN", &TransportSnapshot::sCarrierIdAN},
    {"sFees", &TransportSnapshot::sFees},
    {"sFineDate", &TransportSnapshot::sFineDate},
    {"sFine", &TransportSnapshot::sFine},
    {"sCCid", &TransportSnapshot::sCcId},
    {"sVchtypeID", &TransportSnapshot::sVchtypeId},
    {"sFeesID", &TransportSnapshot::sFeesId},
    {"sConcessionPer", &TransportSnapshot::sConcessionPer},
    {"sConcessionAmt", &TransportSnapshot::sConcessionAmt},
    {"sConcessionID", &TransportSnapshot::sConcessionId},
};

// These overloads turn a member into what its column stores. writeFields picks among them by the
// member's exact type, so changing a member's type in the record also changes how its column is
// written.
QVariant storedValue(const QString &text)
{
    return text;
}
QVariant storedValue(const QDate &date)
{
    return db::dateOrNull(date);
}
QVariant storedValue(qint64 number)
{
    return number;
}
// Needed beside the qint64 overload: an int converts equally well to qint64, double and bool, so
// without an exact match the call would be ambiguous.
QVariant storedValue(int number)
{
    return number;
}
QVariant storedValue(double amount)
{
    return amount;
}
// Writes a tick as the number 1 or 0 instead of a boolean; tickedIn reads either form back.
QVariant storedValue(bool ticked)
{
    return bit(ticked);
}

// The counterparts of storedValue. The target is a non-const reference, which binds just to its
// own type, so here too the member's type chooses the conversion.
void readValue(const db::Recordset &row, const QString &column, QString &text)
{
    text = textOf(row, column);
}
void readValue(const db::Recordset &row, const QString &column, QDate &date)
{
    date = row.date(column);
}
void readValue(const db::Recordset &row, const QString &column, qint64 &number)
{
    number = row.integer(column);
}
void readValue(const db::Recordset &row, const QString &column, int &number)
{
    number = int(row.integer(column)); // null is 0
}
void readValue(const db::Recordset &row, const QString &column, double &amount)
{
    amount = row.number(column);
}
// Goes through tickedIn and not through a plain number, because the column may also come back as a
// boolean or a word.
void readValue(const db::Recordset &row, const QString &column, bool &ticked)
{
    ticked = tickedIn(row, column);
}

// Count is deduced from the array, so the whole table is walked and a line added to it is written
// without any change here.
template <typename Record, std::size_t Count>
void writeFields(const Record &record, const Field<Record> (&fields)[Count], QVariantMap &row)
{
    // The visit unpacks the variant into a typed member pointer, and record.*member fetches that
    // member. Inserting replaces a key already in the map, so a column listed in a table wins over
    // one set before.
    for (const Field<Record> &field : fields)
        std::visit([&](auto member) { row.insert(QString::fromLatin1(field.column), storedValue(record.*member)); },
                   field.member);
}

// Fills just the members the table names and leaves the rest of the record alone. The row must
// already be the current one.
template <typename Record, std::size_t Count>
void readFields(const db::Recordset &row, const Field<Record> (&fields)[Count], Record &record)
{
    for (const Field<Record> &field : fields)
        std::visit([&](auto member) { readValue(row, QString::fromLatin1(field.column), record.*member); },
                   field.member);
}

// Builds the columns of tblStudent except StudentID, which SaveAdmission adds when it inserts. The
// ledger and document numbers come in as arguments because the record may still hold old ones or
// none.
QVariantMap studentRow(const StudentRecord &r, qint64 ledgerId, qint64 docHisId, qint64 docHisVchno)
{
    // The class number is stored twice: "12A" gives RollNumber "12A" and ClassNo 0, while "7.5"
    // gives "7.5" and 8. Optional subjects 4 and 7 become ",4,7,". With the option ticked but no
    // subject chosen the text is ",,", which is not blank, so ReadStudent still finds the tick; an
    // unticked option stores an empty text and drops any ids.
    QVariantMap row{
        {QStringLiteral("AdmissionNo"), StoredAdmissionNo(r.admissionNo)},
        {QStringLiteral("ClassNo"), qRound64(numberIn(r.classNo).value_or(0))},
        {QStringLiteral("RollNumber"), r.classNo},
        {QStringLiteral("OptionalSubjectIDs"),
         r.optionalSubjects ? QStringLiteral(",") + joinedIds(r.optionalSubjectIds) + QStringLiteral(",") : QString()},
        {QStringLiteral("DocumentIDs"), joinedIds(r.documentIds)},
        {QStringLiteral("DocHisID"), docHisId},
        {QStringLiteral("DocHisVchno"), docHisVchno},
        {QStringLiteral("Division"), QString()},
        {QStringLiteral("BusRouteID"), 0},
        {QStringLiteral("LedgerID"), ledgerId},
        {QStringLiteral("PhotoPath"), r.photoPath.trimmed()},
    };
    // Comes after the hand-made columns, so a column must not stand in both places: the table's
    // value would replace the converted one.
    writeFields(r, StudentFields, row);
    writeFields(r.transport, TransportFields, row);
    return row;
}

// What follows the student on his ledger whenever he is saved.
QVariantMap ledgerNaming(const StudentRecord &r)
{
    // A kept ledger is updated with exactly these columns. Anything added here would overwrite, on
    // each edit of the student, what was set on his ledger elsewhere. For the name "Asha" and the
    // number "105" the alias is "Asha - 105".
    return {
        {QStringLiteral("LName"), r.studentName.trimmed()},
        {QStringLiteral("LAliasName"), r.studentName.trimmed() + QStringLiteral(" - ") + r.admissionNo.trimmed()},
        {QStringLiteral("Address"), r.address.trimmed()},
    };
}

// The whole customer ledger of a new student, or of one whose ledger has gone.
QVariantMap newLedgerRow(const StudentRecord &r, qint64 ledgerId)
{
    // Starts from the same naming an edit uses, so new and edited ledgers are named alike.
    QVariantMap row = ledgerNaming(r);
    // Merges the starting values of the remaining columns into the map. They apply on an insert
    // only; a ledger that is kept never gets them again.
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

// Begins and ends on the working date; the other members keep the defaults of TransportSnapshot.
TransportSnapshot NewTransportSnapshot(const QDate &workingDate)
{
    TransportSnapshot snapshot;
    snapshot.sFromDate = workingDate;
    snapshot.sToDate = workingDate;
    return snapshot;
}

std::optional<StudentRecord> ReadStudent(db::Connection &company, qint64 studentId)
{
    // Selects all columns because the field tables read most of them by name; a column added to a
    // table needs no change here.
    db::Recordset row = company.query(QStringLiteral("SELECT * FROM tblStudent WHERE StudentID = ?"), {studentId});
    if (row.isEmpty())
        return std::nullopt;
    // The reads by column name below work on the current row, so this has to come before the first
    // of them.
    row.moveFirst();
    StudentRecord r;
    // The plain fields come first; the lines after this undo by hand what studentRow converts. A
    // new converted column needs a line in both.
    readFields(row, StudentFields, r);
    readFields(row, TransportFields, r.transport);
    r.studentId = row.integer(QStringLiteral("StudentID"));
    r.admissionNo = textOf(row, QStringLiteral("AdmissionNo"));
    // One box shows both: the text as typed wins over its value.
    if (!row.isNull(QStringLiteral("RollNumber")))
        r.classNo = textOf(row, QStringLiteral("RollNumber"));
    else if (!row.isNull(QStringLiteral("ClassNo")))
        r.classNo = QString::number(row.integer(QStringLiteral("ClassNo")));
    const QString optional = textOf(row, QStringLiteral("OptionalSubjectIDs"));
    // The tick has no column of its own and is derived from the text. ",," is not blank, so it
    // gives a set tick and, through idsIn, an empty list.
    r.optionalSubjects = !optional.trimmed().isEmpty();
    r.optionalSubjectIds = idsIn(optional);
    r.documentIds = idsIn(textOf(row, QStringLiteral("DocumentIDs")));
    // These ids travel with the record so that a later save can reuse the same document history
    // and ledger instead of starting new ones.
    r.docHisId = row.integer(QStringLiteral("DocHisID"));
    r.docHisVchno = row.integer(QStringLiteral("DocHisVchno"));
    r.ledgerId = row.integer(QStringLiteral("LedgerID"));
    r.photoPath = textOf(row, QStringLiteral("PhotoPath"));
    // The picture lives in another table and costs a second query. A student without one gets an
    // empty array, which SaveAdmission takes as nothing to store.
    r.photo = ReadStudentPhoto(company, r.studentId);
    return r;
}

// The array is empty when the picture is null.
QByteArray ReadStudentPhoto(db::Connection &company, qint64 studentId)
{
    // The picture store is shared with ledgers: a ledger's picture under the same id is not his.
    return company
        .scalar(QStringLiteral("SELECT Picture FROM tblImageData WHERE TemplateID = ? AND SourceWindow = ?"),
                {studentId, QString::fromLatin1(PictureSource)})
        .toByteArray();
}

// Tries an update first and inserts if no row matched, so callers need not know whether the
// student already has a picture.
void StoreStudentPhoto(db::Transaction &transaction, qint64 studentId, const QString &admissionNo,
                       const QByteArray &photo)
{
    db::Connection &company = transaction.connection();
    // Both columns are needed to single out the row: TemplateID alone could match a picture that
    // belongs to another window, and the update would overwrite it.
    const db::Where ofStudent = db::Where()
                                    .eq(QStringLiteral("TemplateID"), studentId)
                                    .eq(QStringLiteral("SourceWindow"), QString::fromLatin1(PictureSource));
    // Holds what changes on an update. The image is named by the admission number, so storing a
    // picture again also brings that name up to date.
    const QVariantMap row{{QStringLiteral("ImageName"), admissionNo}, {QStringLiteral("Picture"), photo}};
    if (db::updateRow(company, ImageTable, row, ofStudent) > 0)
        return;
    // An insert needs the key columns as well; on an update they stand in the condition.
    QVariantMap added = row;
    added.insert(QStringLiteral("TemplateID"), studentId);
    added.insert(QStringLiteral("SourceWindow"), QString::fromLatin1(PictureSource));
    db::insertRow(company, ImageTable, added);
}

// Proposes a number and reserves nothing, so two workstations can be given the same one until a
// save has written it.
qint64 NextAdmissionNumber(db::Connection &company)
{
    // Compared as numbers in the program: a text that is no number (kept from older data) would
    // make the server's cast fail, where it should only be passed over.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT AdmissionNo FROM tblStudent WHERE AdmissionNo IS NOT NULL"));
    // Empty until a first number is found, so that the first one counts even if it is 0 or
    // negative; a start value of 0 would hide those.
    std::optional<double> largest;
    for (int index = 0; index < rows.recordCount(); ++index) {
        // Comparing as numbers puts "105" above "99", which a comparison of texts would not.
        const std::optional<double> number = numberIn(rows.value(index, QStringLiteral("AdmissionNo")).toString());
        if (number && (!largest || *number > *largest))
            largest = number;
    }
    // Rounds down before adding one: a largest number of 105 gives 106, and 99.5 gives 100. With
    // no numeric admission number at all the count starts at 1.
    return largest ? qint64(std::floor(*largest)) + 1 : 1;
}

// Returns the lowest id of another student with that number, or 0 for none: MIN over no rows is
// null, and null converts to 0. The typed number is brought to its stored form first, so "0105"
// finds the student kept as "105". Leaving out exceptStudentId keeps an edited student from
// clashing with himself.
qint64 StudentWithAdmissionNo(db::Connection &company, const QString &admissionNo, qint64 exceptStudentId)
{
    return company
        .scalar(QStringLiteral("SELECT MIN(StudentID) FROM tblStudent WHERE AdmissionNo = ? AND StudentID <> ?"),
                {StoredAdmissionNo(admissionNo), exceptStudentId})
        .toLongLong();
}

// Finds students by part of the father's name and sorts them by his full name, so children entered
// under the same name stand together.
QList<ExistingStudent> ExistingStudents(db::Connection &company, const QString &fatherNamePart)
{
    // The condition is rendered into text with placeholders, and the values travel apart in
    // where.params. The two belong together and must both reach the query.
    const db::Where::Sql where =
        db::Where().contains(QStringLiteral("NameOfFather"), fatherNamePart).render(company, StudentTable);
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT StudentID, AdmissionNo, StudentName, NameOfFather, MotherName, Address FROM tblStudent")
            + where.text + QStringLiteral(" ORDER BY NameOfFather, StudentID"),
        where.params);
    QList<ExistingStudent> students;
    for (int index = 0; index < rows.recordCount(); ++index) {
        // Reads a text column of the row the loop stands on; textOf cannot be used here, as it
        // reads the current row and this loop goes by index.
        const auto text = [&](const char *column) {
            const QVariant value = rows.value(index, QString::fromLatin1(column));
            return value.isNull() ? QString() : value.toString();
        };
        // Designated initialisers must follow the order in which ExistingStudent declares its
        // members.
        students.append({.studentId = rows.value(index, QStringLiteral("StudentID")).toLongLong(),
                         .admissionNo = text("AdmissionNo"),
                         .studentName = text("StudentName"),
                         .nameOfFather = text("NameOfFather"),
                         .motherName = text("MotherName"),
                         .address = text("Address")});
    }
    return students;
}

// Gives equal numbers one spelling, so that a comparison of texts finds them: " 0105 " and "105.0"
// both become "105", and "1e3" becomes "1000". A text such as "A-17" is just trimmed.
// SaveAdmission and StudentWithAdmissionNo must both go through this, or a duplicate would be
// missed.
QString StoredAdmissionNo(const QString &typed)
{
    const std::optional<double> number = numberIn(typed);
    if (!number)
        return typed.trimmed();
    // Below 1e15 a double holds every whole number exactly and the value fits into 64 bits, so the
    // cast loses nothing and no exponent is written.
    if (*number == std::floor(*number) && std::fabs(*number) < 1e15)
        return QString::number(qint64(*number));
    // Fractions and very large numbers come here. The 'g' format drops trailing zeros, so "12.50"
    // is stored as "12.5", while 1e15 itself becomes "1e+15".
    return QString::number(*number, 'g', 15);
}

// Writes the student and all dependent rows, and returns the ids and the stored admission number.
// The record is const and keeps its old values, so a caller that goes on editing has to take the
// ids over from the result; saving again with studentId 0 would create a second student.
SaveResult SaveAdmission(db::Transaction &transaction, const StudentRecord &record)
{
    db::Connection &company = transaction.connection();
    const bool isNew = record.studentId == 0;

    SaveResult saved;
    saved.admissionNo = StoredAdmissionNo(record.admissionNo);
    // All ids are settled before the first student row is written, because that row stores the
    // ledger and document numbers.
    saved.studentId = isNew ? db::NextId(transaction, StudentTable, QStringLiteral("StudentID")) : record.studentId;

    // A held ledger among the books' own would rename a cash or tax ledger on the next edit:
    // such a student gets a ledger of his own instead, as one without any does.
    const bool keepsLedger = !isNew && record.ledgerId > LastReservedLedgerId;
    // Numbering looks only at ledgers above the reserved range, and std::max keeps the result
    // above it even when no such ledger exists yet.
    saved.ledgerId = keepsLedger ? record.ledgerId
                                 : std::max(db::NextId(transaction, LedgerTable, QStringLiteral("LID"),
                                                       db::Where().gt(QStringLiteral("LID"), LastReservedLedgerId)),
                                            LastReservedLedgerId + 1);

    // A student with a document history keeps its two numbers, but its rows are deleted here and
    // written afresh below, so a document no longer listed in the record disappears. A new
    // student, or an edited one without a history, gets new numbers instead.
    if (!isNew && record.docHisId != 0) {
        saved.docHisId = record.docHisId;
        saved.docHisVchno = record.docHisVchno;
        company.execute(QStringLiteral("DELETE FROM tblDocumentHistory WHERE VchID = ?"), {saved.docHisId});
    } else {
        saved.docHisId = db::NextId(transaction, DocumentTable, QStringLiteral("VchID"));
        saved.docHisVchno = db::NextId(transaction, DocumentTable, QStringLiteral("VchNo"),
                                       db::Where().eq(QStringLiteral("VchtypeID"), DocumentVoucherTypeId));
    }

    // Built from the settled numbers in saved and not from the record, whose ledger id may be
    // missing or have just been replaced.
    QVariantMap student = studentRow(record, saved.ledgerId, saved.docHisId, saved.docHisVchno);
    const db::Where ofStudent = db::Where().eq(QStringLiteral("StudentID"), saved.studentId);
    // An edited student whose row has gone meanwhile is inserted again under his old id. StudentID
    // joins the columns for the insert alone; an update has it in the condition.
    if (isNew || db::updateRow(company, StudentTable, student, ofStudent) == 0) {
        student.insert(QStringLiteral("StudentID"), saved.studentId);
        db::insertRow(company, StudentTable, student);
    }

    // On an edit the ledger keeps what the ledger window set on it; only the naming follows.
    const db::Where ofLedger = db::Where().eq(QStringLiteral("LID"), saved.ledgerId);
    // The order of the test matters: a newly numbered ledger is inserted at once, without an
    // update being tried. A kept ledger that no longer exists is written whole under its old id,
    // so the id just stored on the student still leads to a ledger.
    if (!keepsLedger || db::updateRow(company, LedgerTable, ledgerNaming(record), ofLedger) == 0)
        db::insertRow(company, LedgerTable, newLedgerRow(record, saved.ledgerId));

    // Numbers the documents from 1 in the order of the record's list: ids 9 and 4 get serial
    // numbers 1 and 2.
    int slNo = 0;
    for (const qint64 documentId : record.documentIds) {
        // Each listed document becomes one row carrying the same VchID and VchNo, which ties it to
        // the student row. The next save finds these rows by VchID to replace them.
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

    // An empty photo means no change and not removal: a picture stored earlier stays. The image is
    // named by the stored form of the admission number, the same text the student row holds.
    if (!record.photo.isEmpty())
        StoreStudentPhoto(transaction, saved.studentId, saved.admissionNo, record.photo);
    return saved;
}

// The record holds just ids for category, course and semester, so the caller passes the texts that
// make the entry readable.
QString AuditDescription(const StudentRecord &record, const QString &categoryText, const QString &courseText,
                         const QString &semesterText)
{
    return QStringLiteral("Student Name ") + record.studentName + QStringLiteral(" Middle Name ") + record.middleName
        + QStringLiteral(" Middle Name ") + record.lastName + QStringLiteral(" Category ") + categoryText
        + QStringLiteral(" Course ") + courseText + QStringLiteral(" Semester ") + semesterText;
}

// The caller says whether the student is new. After a first save the id alone would no longer
// tell, once it has been taken into the record.
QString AuditAction(const StudentRecord &record, bool isNew)
{
    return (isNew ? QStringLiteral("Created Student ") : QStringLiteral("Edited Student ")) + record.admissionTo;
}

} // namespace tavrin::students::Admissions
