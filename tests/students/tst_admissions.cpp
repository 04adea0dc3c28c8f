/*
 * Exercises the saving and reading of student admissions against a real company database, checking
 * both the records that come back and the rows left in the student, ledger, document and picture
 * tables. The helpers at the top build records, save them in a committed transaction and turn
 * stored rows into lists of text, so that one comparison covers a whole row and a failure names
 * the column. The test class shares one open company among its tests and empties the tables
 * between them, because many expected values are literal ids counted from an empty start. Tests
 * with a _data function run once for each row named there. Some tests write to the tables directly
 * to set up states that a save would not produce itself.
 */
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "students/Admissions.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <optional>
#include <set>
#include <tuple>

using namespace tavrin;
using namespace tavrin::students::Admissions;

namespace {

// These ids turn up again as literals in the expected texts, such as courseid='4' and the document
// rows "1:5:" and "2:9:", so a changed value here has to be changed there too. The two document
// ids differ in size so that a list given as 9, 5 can be told from one sorted by id.
constexpr qint64 Course = 4;
constexpr qint64 TransferCertificate = 5;
constexpr qint64 MarkSheet = 9;

// A new student with what the window always fills in.
StudentRecord newStudent(const QString &admissionNo, const QString &name)
{
    // The admission date and the address are expected word for word in the document and ledger
    // tests. Documents, optional subjects and the photo are left unset, so a test that needs them
    // adds them itself.
    StudentRecord record;
    record.admissionNo = admissionNo;
    record.studentName = name;
    record.admissionDate = QDate(2024, 6, 3);
    record.studentCategoryId = 1;
    record.courseId = Course;
    record.semesterId = 1;
    record.universityId = 1;
    record.sex = QStringLiteral("Male");
    record.address = QStringLiteral("12 Hill Road");
    record.transport = NewTransportSnapshot(QDate(2024, 6, 1));
    return record;
}

// A student with every field holding a value of its own, so that a field read from or written
// to another column shows.
StudentRecord everyFieldSet()
{
    // Starts from the plain new student but gives the category, course, semester, university, sex
    // and address other values, so that a default slipping through in place of a saved value is
    // noticed.
    StudentRecord r = newStudent(QStringLiteral("41"), QStringLiteral("Asha"));
    // One counter numbers the texts and the dates together, in the order of the calls. The
    // expected row of the stored row test spells out the results, so a call added or moved in the
    // middle shifts the number in every later text and date.
    int n = 0;
    const auto text = [&n](const char *name) { return QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(++n); };
    // The counter is raised first and then multiplied by three, so the dates lie at least three
    // days apart. The admission date is the fifth call: 5 * 3 = 15 days after 2000-01-01 gives
    // 2000-01-16.
    const auto date = [&n] { return QDate(2000, 1, 1).addDays(++n * 3); };
    r.regNo = text("reg");
    r.title = text("title");
    r.middleName = text("middle");
    r.lastName = text("last");
    r.admissionDate = date();
    r.studentCategoryId = 2;
    r.courseId = 3;
    r.semesterId = 4;
    r.universityId = 5;
    r.programme = text("programme");
    r.courseLevel = text("level");
    // Must be a number in text form: the expected row has 17 both in ClassNo and in RollNumber,
    // while a student without one gets 0 in the first and an empty text in the second.
    r.classNo = QStringLiteral("17");
    r.rankNumber = text("rank");
    r.blnLateralEntry = true;
    r.subscriptionDate = date();
    r.validDate = date();
    r.reserved = true;
    r.reservationClass = QStringLiteral("OBC");
    r.ph = true;
    r.econba = true;
    r.hostel = true;
    r.studentRating = QStringLiteral("Good");
    r.optionalSubjects = true;
    // Stored framed in commas as ",4,7,", unlike the document ids on the next line, which are
    // stored bare as "5".
    r.optionalSubjectIds = {4, 7};
    r.documentIds = {TransferCertificate};
    r.deactive = true;
    r.studentTransferred = true;
    r.transferNo = text("tcno");
    r.transferDate = date();
    r.transferDetails = text("tcdetails");
    r.transferCourseId = 6;
    r.leavesToSchool = text("leaves");
    r.smsSchId = 7;
    r.photoPath = text("photopath");
    r.userName = QStringLiteral("ADMIN");
    r.dob = date();
    r.sex = QStringLiteral("Female");
    r.placeOfBirth = text("born");
    r.nationality = text("nation");
    r.religion = text("religion");
    r.cast = text("caste");
    r.motherTounge = text("tongue");
    r.bloodGroup = text("blood");
    r.identificationMarks = text("mark1");
    r.admissionTo = text("mark2");
    r.dobProof = text("dobproof");
    r.aadhaarNo = text("aadhaar");
    r.vaccinationDate = date();
    r.location = text("location");
    r.nameOfFather = text("father");
    r.occupation = text("occupation");
    r.motherName = text("mother");
    r.annualIncome = 125000.5;
    r.localGuardian = text("guardian");
    r.relationWithGuardian = text("relation");
    r.guardianOccupation = text("guardianjob");
    r.lgAddress = text("lgaddress");
    r.addressPemanent = text("permanent");
    r.address = text("present");
    r.phoneNo = text("phone");
    r.phoneNo1 = text("mobile1");
    r.phoneNo2 = text("mobile2");
    r.mobile = text("mobile");
    r.email = text("email");
    r.passportDetails = text("passport");
    r.passportExpiry = date();
    r.visaDetails = text("visa");
    r.visaExpiry = date();
    r.previousSchools = text("schools");
    r.tcDetails = text("tcd");
    r.qualification = text("qual");
    r.qualBoard = text("qualboard");
    r.qualPassDate = date();
    r.sslcSchool = text("sslcschool");
    r.sslcCertRegNo = text("sslcreg");
    r.sslcBoard = text("sslcboard");
    r.sslcPassDate = date();
    r.medium = text("medium");
    r.firstLanguage = text("lang1");
    r.secondLanguage = text("lang2");
    r.documentSubmitted = text("submitted");
    r.extraCaricularActivities = text("extra");
    r.awards = text("awards");
    r.teacherRemark = text("teacher");
    r.parentRemark = text("parent");
    r.notes = text("notes");
    // Members in a braced initializer are evaluated in the order written, so the from date takes
    // count 65 and the to date 66: 195 and 198 days after 2000-01-01, which are 2000-07-14 and
    // 2000-07-17.
    r.transport = {.sFromDate = date(),
                   .sToDate = date(),
                   .sRouteId = 11,
                   .sBusStopId = 12,
                   .sCarrierIdFN = 13,
                   .sCarrierIdAN = 14,
                   .sFees = 150.25,
                   .sFineDate = 15,
                   .sFine = 16.5,
                   .sCcId = 17,
                   .sVchtypeId = 18,
                   .sFeesId = 19,
                   .sConcessionPer = 20.5,
                   .sConcessionAmt = 21.75,
                   .sConcessionId = 22};
    // Contains a byte above 127, a line end and a zero byte, so a photo passed through text
    // handling or cut at the first zero comes back different. The zero is added as an array of its
    // own because it could not be part of a literal whose length is found by its terminator.
    r.photo = QByteArray("\x89PNG\r\n", 6) + QByteArray(1, '\0') + QByteArray(" photo of Asha");
    return r;
}

// Every field of a record as "name=value", ids left out, for comparing two records.
QStringList fieldsOf(const StudentRecord &r)
{
    // A field that is not listed here is not compared by the tests that use this list, so a new
    // member of the record needs a line here and a value in everyFieldSet. The student, ledger and
    // voucher ids are assigned by the save, so the record that was saved does not hold them and
    // the tests compare them apart.
    QStringList out;
    // The value goes through QVariant's text form: dates become ISO dates, and an invalid date or
    // a null text becomes an empty text. Null and empty therefore look alike here; storedRow is
    // the helper that tells them apart.
    const auto add = [&out](const char *name, const QVariant &value) {
        out.append(QLatin1String(name) + u'=' + value.toString());
    };
    // Keeps the order of the list, so {4, 7} and {7, 4} give different texts and a reordering
    // shows as a difference.
    const auto ids = [](const QList<qint64> &list) {
        QStringList parts;
        for (const qint64 id : list)
            parts.append(QString::number(id));
        return parts.join(u',');
    };
    add("admissionNo", r.admissionNo);
    add("regNo", r.regNo);
    add("title", r.title);
    add("studentName", r.studentName);
    add("middleName", r.middleName);
    add("lastName", r.lastName);
    add("admissionDate", r.admissionDate);
    add("studentCategoryId", r.studentCategoryId);
    add("courseId", r.courseId);
    add("semesterId", r.semesterId);
    add("universityId", r.universityId);
    add("programme", r.programme);
    add("courseLevel", r.courseLevel);
    add("classNo", r.classNo);
    add("rankNumber", r.rankNumber);
    add("blnLateralEntry", r.blnLateralEntry);
    add("subscriptionDate", r.subscriptionDate);
    add("validDate", r.validDate);
    add("reserved", r.reserved);
    add("reservationClass", r.reservationClass);
    add("ph", r.ph);
    add("econba", r.econba);
    add("hostel", r.hostel);
    add("studentRating", r.studentRating);
    add("optionalSubjects", r.optionalSubjects);
    add("optionalSubjectIds", ids(r.optionalSubjectIds));
    add("documentIds", ids(r.documentIds));
    add("deactive", r.deactive);
    add("studentTransferred", r.studentTransferred);
    add("transferNo", r.transferNo);
    add("transferDate", r.transferDate);
    add("transferDetails", r.transferDetails);
    add("transferCourseId", r.transferCourseId);
    add("leavesToSchool", r.leavesToSchool);
    add("smsSchId", r.smsSchId);
    add("photoPath", r.photoPath);
    add("userName", r.userName);
    add("dob", r.dob);
    add("sex", r.sex);
    add("placeOfBirth", r.placeOfBirth);
    add("nationality", r.nationality);
    add("religion", r.religion);
    add("cast", r.cast);
    add("motherTounge", r.motherTounge);
    add("bloodGroup", r.bloodGroup);
    add("identificationMarks", r.identificationMarks);
    add("admissionTo", r.admissionTo);
    add("dobProof", r.dobProof);
    add("aadhaarNo", r.aadhaarNo);
    add("vaccinationDate", r.vaccinationDate);
    add("location", r.location);
    add("nameOfFather", r.nameOfFather);
    add("occupation", r.occupation);
    add("motherName", r.motherName);
    add("annualIncome", r.annualIncome);
    add("localGuardian", r.localGuardian);
    add("relationWithGuardian", r.relationWithGuardian);
    add("guardianOccupation", r.guardianOccupation);
    add("lgAddress", r.lgAddress);
    add("addressPemanent", r.addressPemanent);
    add("address", r.address);
    add("phoneNo", r.phoneNo);
    add("phoneNo1", r.phoneNo1);
    add("phoneNo2", r.phoneNo2);
    add("mobile", r.mobile);
    add("email", r.email);
    add("passportDetails", r.passportDetails);
    add("passportExpiry", r.passportExpiry);
    add("visaDetails", r.visaDetails);
    add("visaExpiry", r.visaExpiry);
    add("previousSchools", r.previousSchools);
    add("tcDetails", r.tcDetails);
    add("qualification", r.qualification);
    add("qualBoard", r.qualBoard);
    add("qualPassDate", r.qualPassDate);
    add("sslcSchool", r.sslcSchool);
    add("sslcCertRegNo", r.sslcCertRegNo);
    add("sslcBoard", r.sslcBoard);
    add("sslcPassDate", r.sslcPassDate);
    add("medium", r.medium);
    add("firstLanguage", r.firstLanguage);
    add("secondLanguage", r.secondLanguage);
    add("documentSubmitted", r.documentSubmitted);
    add("extraCaricularActivities", r.extraCaricularActivities);
    add("awards", r.awards);
    add("teacherRemark", r.teacherRemark);
    add("parentRemark", r.parentRemark);
    add("notes", r.notes);
    // The transport values sit in a nested struct but are listed flat, under the member names
    // alone.
    const TransportSnapshot &t = r.transport;
    add("sFromDate", t.sFromDate);
    add("sToDate", t.sToDate);
    add("sRouteId", t.sRouteId);
    add("sBusStopId", t.sBusStopId);
    add("sCarrierIdFN", t.sCarrierIdFN);
    add("sCarrierIdAN", t.sCarrierIdAN);
    add("sFees", t.sFees);
    add("sFineDate", t.sFineDate);
    add("sFine", t.sFine);
    add("sCcId", t.sCcId);
    add("sVchtypeId", t.sVchtypeId);
    add("sFeesId", t.sFeesId);
    add("sConcessionPer", t.sConcessionPer);
    add("sConcessionAmt", t.sConcessionAmt);
    add("sConcessionId", t.sConcessionId);
    // Hex keeps the comparison byte by byte; decoding the photo as text could hide a changed or
    // lost byte.
    add("photo", QString::fromLatin1(r.photo.toHex()));
    return out;
}

// Only what the window cannot save without; every other field left as a new record has it.
StudentRecord everyOptionalFieldEmpty()
{
    // The address, sex, dates and transport that newStudent fills in are left out here, so the
    // expected row shows what an untouched field is stored as.
    StudentRecord record;
    record.admissionNo = QStringLiteral("42");
    record.studentName = QStringLiteral("Ravi");
    record.studentCategoryId = 1;
    record.courseId = Course;
    record.semesterId = 1;
    record.universityId = 1;
    return record;
}

// The stored row of the student as the engine gives it back, column by column in the table's
// order: a null as <null>, any other value quoted as its text (an empty text shows as ''), so
// that a null written for an empty text, a date written with a time or a number written in
// another form all show.
QStringList storedRow(db::Connection &company, qint64 studentId)
{
    // Selects every column, so a column added to the table appears in the result and has to be
    // added to the expected rows as well.
    db::Recordset row = company.query(QStringLiteral("SELECT * FROM tblStudent WHERE StudentID = ?"), {studentId});
    if (row.isEmpty())
        return {QStringLiteral("<no row>")};
    row.moveFirst();
    QStringList out;
    // Follows the column order the engine reports, which the expected texts have to match position
    // by position.
    for (const QString &name : row.fieldNames()) {
        const QVariant value = row.value(name);
        QString text;
        // Null is tested before anything else, because a null value also converts to an empty text
        // and would then look like ''.
        if (value.isNull())
            text = QStringLiteral("<null>");
        else if (value.typeId() == QMetaType::Bool) // a bit column of the server
            text = value.toBool() ? QStringLiteral("'1'") : QStringLiteral("'0'");
        else
            text = u'\'' + value.toString() + u'\'';
        // Column names are put in lower case so that the expected text does not depend on how the
        // table spells them.
        out.append(name.toLower() + u'=' + text);
    }
    return out;
}

// Saves in a transaction of its own and commits it. When SaveAdmission throws, the commit is not
// reached and the exception passes on to the test, which is how the taken alias test receives its
// error.
SaveResult saved(db::Connection &company, const StudentRecord &record)
{
    db::Transaction transaction(company);
    const SaveResult result = SaveAdmission(transaction, record);
    transaction.commit();
    return result;
}

// The record as the window holds it after loading the saved student.
StudentRecord reloaded(db::Connection &company, qint64 studentId)
{
    // A missing student ends the whole test program through qFatal. The check macros of Qt Test
    // cannot be used here, since they leave with a plain return and this function has to return a
    // record.
    const std::optional<StudentRecord> record = ReadStudent(company, studentId);
    if (!record)
        qFatal("student %lld was not stored", studentId);
    return *record;
}

// Reads a single value straight from the table, past ReadStudent. Null comes back as "<null>", so
// comparing with an empty text passes for '' and fails for a null.
QString columnText(db::Connection &company, const QString &sql, const QVariantList &params)
{
    const QVariant value = company.scalar(sql, params);
    return value.isNull() ? QStringLiteral("<null>") : value.toString();
}

// The admission document rows of a student as "SlNo:DocumentID:VchID:VchNo:VchDate:Vchtype:
// Received:Delivered:ClassID:CCID:VchtypeID".
QStringList documentRows(db::Connection &company, qint64 studentId)
{
    // The rows are not filtered by voucher type, so whatever is stored for the student shows up. A
    // student without rows gives an empty list.
    db::Recordset rows = company.query(
        QStringLiteral("SELECT SlNo, DocumentID, VchID, VchNo, VchDate, Vchtype, Received, Delivered, "
                       "ClassID, CCID, VchtypeID FROM tblDocumentHistory WHERE StudentID = ? "
                       "ORDER BY SlNo"),
        {studentId});
    QStringList out;
    for (int row = 0; row < rows.recordCount(); ++row) {
        rows.move(row);
        QStringList fields;
        // The date is read through the recordset's date accessor and written as an ISO date, so
        // the text does not depend on the form in which the engine hands over a date.
        for (const QString &name : rows.fieldNames())
            fields.append(name == QLatin1String("VchDate") ? rows.date(name).toString(Qt::ISODate)
                                                           : rows.value(name).toString());
        out.append(fields.join(u':'));
    }
    return out;
}

// The ledger's fields of the admission's table as "column=value".
QStringList ledgerFields(db::Connection &company, qint64 ledgerId)
{
    // A missing ledger gives a list with a single marker entry, which compares unequal to the
    // eighteen fields expected of a ledger.
    db::Recordset row = company.query(QStringLiteral("SELECT * FROM tblLedger WHERE LID = ?"), {ledgerId});
    if (row.isEmpty())
        return {QStringLiteral("<no ledger>")};
    row.moveFirst();
    QStringList out;
    // The order matters beyond the output: tests pick fields by position, such as 1 for the alias,
    // 2 for the group name and 9 for the account group, and newStudentLedger lists its values in
    // the same order.
    for (const char *column : {"LName", "LAliasName", "GroupName", "Type", "OpBalance", "Address", "CreditDays",
                               "Phone", "Fax", "AccountGroupID", "emailaddress", "TargetAmt", "Area", "AreaID", "plid",
                               "ACTIVESTATUS", "Notes", "CurrencyID"}) {
        const QString name = QString::fromLatin1(column);
        const QVariant value = row.value(name);
        out.append(name + u'=' + (value.isNull() ? QStringLiteral("<null>") : value.toString()));
    }
    return out;
}

// Name, alias and address are expected as stored, that is, trimmed. The caller passes the alias in
// full, for example "Ravi - 7" for the student Ravi with admission number 7.
QStringList newStudentLedger(const QString &name, const QString &alias, const QString &address)
{
    return {QStringLiteral("LName=") + name,
            QStringLiteral("LAliasName=") + alias,
            QStringLiteral("GroupName=CUSTOMER"),
            QStringLiteral("Type=Dr"),
            QStringLiteral("OpBalance=0"),
            QStringLiteral("Address=") + address,
            QStringLiteral("CreditDays=1"),
            QStringLiteral("Phone=00"),
            QStringLiteral("Fax="),
            QStringLiteral("AccountGroupID=10"),
            QStringLiteral("emailaddress="),
            QStringLiteral("TargetAmt=0"),
            QStringLiteral("Area="),
            QStringLiteral("AreaID=1"),
            QStringLiteral("plid=0"),
            QStringLiteral("ACTIVESTATUS=1"),
            QStringLiteral("Notes="),
            QStringLiteral("CurrencyID=0")};
}

// Puts a picture into the store without going through a student save, so that a test can place one
// there under another source window.
void storePicture(db::Connection &company, qint64 templateId, const QString &source, const QByteArray &bytes)
{
    db::insertRow(company, QStringLiteral("tblImageData"),
                  {{QStringLiteral("TemplateID"), templateId},
                   {QStringLiteral("SourceWindow"), source},
                   {QStringLiteral("ImageName"), QStringLiteral("picture")},
                   {QStringLiteral("Picture"), bytes}});
}

} // namespace

// Each test works on the one shared company and takes it from m_shared. Tests compare ids as
// literals or count whole tables, so they depend on the clearing in setUp and must not rely on
// rows from an earlier test.
class AdmissionsTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    // Both rows of the stored row test expect student id 1, ledger 103 and voucher id 1, which
    // holds only if the tables are emptied before each of them.
    void setUp() override
    {
        db::Connection &company = *m_shared;
        // A table name cannot be bound as a parameter, so it is joined into the statement from
        // this fixed list.
        for (const char *table : {"tblStudent", "tblDocumentHistory", "tblImageData"})
            company.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // Ledgers 1 to 102 belong to the books and stay, so the first student ledger of a test
        // gets number 103.
        company.execute(QStringLiteral("DELETE FROM tblLedger WHERE LID > 102"));
    }

private Q_SLOTS:
    // Qt Test calls this once before the first test and cleanupTestCase once after the last, so
    // opening the company is paid for once.
    void initTestCase() { m_shared.open(QStringLiteral("ADMISSIONS")); }
    void cleanupTestCase() { m_shared.close(); }

    // The proposal compares numbers, not texts ("7" sorts after "100" as a text), and passes
    // over what is no number.
    void theProposedAdmissionNumberFollowsTheLargestNumber_data()
    {
        // With 9 and 10 stored, a comparison as texts would take 9 as the largest and propose 10,
        // which is already given out; the expected 11 rules that out. A table without any number
        // starts at 1.
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<qint64>("proposed");
        QTest::newRow("no students") << QStringList{} << qint64(1);
        QTest::newRow("7, 12 and 100") << QStringList{"7", "12", "100"} << qint64(101);
        QTest::newRow("a text among numbers") << QStringList{"9", "ABC", "10"} << qint64(11);
        QTest::newRow("only texts") << QStringList{"A1"} << qint64(1);
    }
    void theProposedAdmissionNumberFollowsTheLargestNumber()
    {
        QFETCH(QStringList, stored);
        QFETCH(qint64, proposed);
        db::Connection &company = *m_shared;
        qint64 id = 0;
        // The rows are inserted directly with nothing but an id and a number, which keeps the
        // ledger and the rest of a save out of this test. The ids only have to differ, so they
        // count up from 1.
        for (const QString &number : stored)
            db::insertRow(company, QStringLiteral("tblStudent"),
                          {{QStringLiteral("StudentID"), ++id}, {QStringLiteral("AdmissionNo"), number}});
        QCOMPARE(NextAdmissionNumber(company), proposed);
    }

    // Everything the window edits comes back as it was saved, and an unchanged save of a loaded
    // student leaves his row as it was: no column read into one field and written from another.
    void aSavedStudentReadsBackAsSavedAndResavesUnchanged()
    {
        db::Connection &company = *m_shared;
        // Each text and date in this record is different, so a value that lands in the wrong field
        // of the same kind shows in the comparison.
        const StudentRecord record = everyFieldSet();
        const SaveResult result = saved(company, record);
        StudentRecord loaded = reloaded(company, result.studentId);
        QCOMPARE(fieldsOf(loaded), fieldsOf(record));
        // The ids are compared with the save's result rather than with the record, which had none
        // before it was saved.
        QCOMPARE(loaded.studentId, result.studentId);
        QCOMPARE(loaded.ledgerId, result.ledgerId);
        QCOMPARE(loaded.docHisId, result.docHisId);
        QCOMPARE(loaded.docHisVchno, result.docHisVchno);
        // A value written to a wrong column and read back from that same column would pass the
        // comparison above, so this column is also queried directly.
        QCOMPARE(columnText(company, QStringLiteral("SELECT ClassNo FROM tblStudent WHERE StudentID = ?"),
                            {result.studentId}),
                 QStringLiteral("17"));

        // Called once before and once after the second save. It queries afresh each time and
        // covers every column, including those that have no field in the record.
        const auto row = [&] {
            db::Recordset all = company.query(QStringLiteral("SELECT * FROM tblStudent WHERE StudentID = ?"),
                                              {result.studentId});
            all.moveFirst();
            QStringList out;
            for (const QString &name : all.fieldNames())
                out.append(name + u'=' + all.value(name).toString());
            return out;
        };
        // Has to be taken before the second save, or there would be nothing to compare the new row
        // with.
        const QStringList before = row();
        // The loaded record carries the ids of the stored student, which makes this an edit of his
        // row; the count of 1 below shows that no second row was added.
        const SaveResult again = saved(company, loaded);
        QCOMPARE(again.studentId, result.studentId);
        QCOMPARE(row(), before);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblStudent")), qint64(1));
    }

    // What a save stores, column by column, as the admission has always stored it: the
    // student with every field set and the one with every optional field empty each give
    // exactly this row, and read back as the record that was saved.
    void theStoredRowIsTheAdmissionsRow_data()
    {
        QTest::addColumn<StudentRecord>("record");
        QTest::addColumn<QStringList>("row");
        // Column by column in the table's order, split at blanks (no value here holds one).
        const auto columns = [](const char *text) {
            return QString::fromLatin1(text).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        };
        // The numbers come from the shared counter of everyFieldSet: 'rank-8' is its eighth call,
        // and the transfer date its twelfth, 36 days after 2000-01-01, so 2000-02-06. The
        // transport values go to the columns with a leading s, such as srouteid, while routeid and
        // the others without it stay null.
        QTest::newRow("every field set") << everyFieldSet() << columns(R"(
            studentid='1' admissionno='41' admissiondate='2000-01-16' studentname='Asha' courseid='3'
            classid=<null> division='' addresspemanent='permanent-36' address='present-37' coursename=<null>
            nameoffather='father-29' cast='caste-20' nationality='nation-18' religion='religion-19'
            location='location-28' admissionto='mark2-24' sex='Female' mothername='mother-31' phoneno='phone-38'
            deactive='1' studenttransferred='1' transferno='tcno-11' transferdate='2000-02-06'
            transfercourseid='6' studentcategoryid='2' aadhaarno='aadhaar-26' loginname=<null> pwd=<null>
            fromdate=<null> sfromdate='2000-07-14' todate=<null> stodate='2000-07-17' routeid=<null>
            srouteid='11' busstopid=<null> sbusstopid='12' carrieridfn=<null> scarrieridfn='13'
            carrieridan=<null> scarrieridan='14' fees=<null> sfees='150.25' finedate=<null> sfinedate='15'
            fine=<null> sfine='16.5' ccid=<null> sccid='17' vchtypeid=<null> svchtypeid='18' feesid=<null>
            sfeesid='19' concessionper=<null> sconcessionper='20.5' concessionamt=<null> sconcessionamt='21.75'
            concessionid=<null> sconcessionid='22' regno='reg-1' semesterid='4' identificationmarks='mark1-23'
            classno='17' firstlanguage='lang1-57' secondlanguage='lang2-58' guardianoccupation='guardianjob-34'
            leavestoschool='leaves-14' medium='medium-56' vaccinationdate='2000-03-22' awards='awards-61'
            teacherremark='teacher-62' parentremark='parent-63' optionalsubjectids=',4,7,'
            placeofbirth='born-17' passportexpiry='2000-05-12' visadetails='visa-45' visaexpiry='2000-05-18'
            email='email-42' smsschid='7' phoneno1='mobile1-39' phoneno2='mobile2-40' rollnumber='17'
            ranknumber='rank-8' courselevel='level-7' middlename='middle-3' lastname='last-4' title='title-2'
            mobile='mobile-41' programme='programme-6' reserved='1' ph='1' econba='1' hostel='1'
            blnlateralentry='1' validdate='2000-01-31' qualpassdate='2000-06-02' qualboard='qualboard-50'
            sslcschool='sslcschool-52' sslccertregno='sslcreg-53' sslcboard='sslcboard-54'
            sslcpassdate='2000-06-14' photopath='photopath-15' ledgerid='103' mothertounge='tongue-21'
            qualification='qual-49' reservationclass='OBC' localguardian='guardian-32' dob='2000-02-18'
            lgaddress='lgaddress-35' occupation='occupation-30' relationwithguardian='relation-33'
            annualincome='125000.5' passportdetails='passport-43' extracaricularactivities='extra-60'
            courseduration=<null> fathereduqual=<null> motheroccupation=<null> mothereduqual=<null>
            bloodgroup='blood-22' universityid='5' subscriptiondate='2000-01-28' studentrating='Good'
            documentids='5' dochisid='1' dochisvchno='1' busrouteid='0' transferdetails='tcdetails-13'
            username='ADMIN' dobproof='dobproof-25' previousschools='schools-47' tcdetails='tcd-48'
            documentsubmitted='submitted-59' notes='notes-64'
            )");
        // Empty texts are stored as '' and not as null, unset dates as null, and unset numbers and
        // flags as 0, apart from sfinedate, which is 1. The voucher columns dochisid and
        // dochisvchno are filled even though no document is ticked.
        QTest::newRow("every optional field empty") << everyOptionalFieldEmpty() << columns(R"(
            studentid='1' admissionno='42' admissiondate=<null> studentname='Ravi' courseid='4' classid=<null>
            division='' addresspemanent='' address='' coursename=<null> nameoffather='' cast='' nationality=''
            religion='' location='' admissionto='' sex='' mothername='' phoneno='' deactive='0'
            studenttransferred='0' transferno='' transferdate=<null> transfercourseid='0' studentcategoryid='1'
            aadhaarno='' loginname=<null> pwd=<null> fromdate=<null> sfromdate=<null> todate=<null>
            stodate=<null> routeid=<null> srouteid='0' busstopid=<null> sbusstopid='0' carrieridfn=<null>
            scarrieridfn='0' carrieridan=<null> scarrieridan='0' fees=<null> sfees='0' finedate=<null>
            sfinedate='1' fine=<null> sfine='0' ccid=<null> sccid='0' vchtypeid=<null> svchtypeid='0'
            feesid=<null> sfeesid='0' concessionper=<null> sconcessionper='0' concessionamt=<null>
            sconcessionamt='0' concessionid=<null> sconcessionid='0' regno='' semesterid='1'
            identificationmarks='' classno='0' firstlanguage='' secondlanguage='' guardianoccupation=''
            leavestoschool='' medium='' vaccinationdate=<null> awards='' teacherremark='' parentremark=''
            optionalsubjectids='' placeofbirth='' passportexpiry=<null> visadetails='' visaexpiry=<null>
            email='' smsschid='0' phoneno1='' phoneno2='' rollnumber='' ranknumber='' courselevel=''
            middlename='' lastname='' title='' mobile='' programme='' reserved='0' ph='0' econba='0' hostel='0'
            blnlateralentry='0' validdate=<null> qualpassdate=<null> qualboard='' sslcschool='' sslccertregno=''
            sslcboard='' sslcpassdate=<null> photopath='' ledgerid='103' mothertounge='' qualification=''
            reservationclass='' localguardian='' dob=<null> lgaddress='' occupation='' relationwithguardian=''
            annualincome='0' passportdetails='' extracaricularactivities='' courseduration=<null>
            fathereduqual=<null> motheroccupation=<null> mothereduqual=<null> bloodgroup='' universityid='1'
            subscriptiondate=<null> studentrating='' documentids='' dochisid='1' dochisvchno='1' busrouteid='0'
            transferdetails='' username='' dobproof='' previousschools='' tcdetails='' documentsubmitted=''
            notes=''
            )");
    }
    void theStoredRowIsTheAdmissionsRow()
    {
        QFETCH(StudentRecord, record);
        QFETCH(QStringList, row);
        db::Connection &company = *m_shared;
        const SaveResult result = saved(company, record);
        // The raw row and the reloaded record are both needed. The row shows a value written to
        // the wrong column or in another form, and the record shows a stored form that is not read
        // back as it was, such as a null date.
        QCOMPARE(storedRow(company, result.studentId), row);
        QCOMPARE(fieldsOf(reloaded(company, result.studentId)), fieldsOf(record));
    }

    // The optional subjects are kept framed in commas so that other windows can look for
    // ",4,"; a student loaded and saved unchanged keeps exactly what he had.
    void optionalSubjectsLoadAsTicksAndSaveBackUnchanged_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QList<qint64>>("subjects");
        // The commas at both ends belong to the stored form: with them a search for ",4," finds
        // subject 4 but not subject 14.
        QTest::newRow("subjects 4 and 7") << QStringLiteral(",4,7,") << true << QList<qint64>{4, 7};
        QTest::newRow("one subject") << QStringLiteral(",12,") << true << QList<qint64>{12};
        QTest::newRow("none") << QString() << false << QList<qint64>{};
    }
    void optionalSubjectsLoadAsTicksAndSaveBackUnchanged()
    {
        QFETCH(QString, stored);
        QFETCH(bool, ticked);
        QFETCH(QList<qint64>, subjects);
        db::Connection &company = *m_shared;
        const SaveResult first = saved(company, newStudent(QStringLiteral("1"), QStringLiteral("Ravi")));
        // Writes the stored form by hand, so that loading is tested against the given text and not
        // against whatever the save produced.
        company.execute(QStringLiteral("UPDATE tblStudent SET OptionalSubjectIDs = ? WHERE StudentID = ?"),
                        {stored, first.studentId});

        const StudentRecord loaded = reloaded(company, first.studentId);
        QCOMPARE(loaded.optionalSubjects, ticked);
        QCOMPARE(loaded.optionalSubjectIds, subjects);
        saved(company, loaded);
        // For the row without subjects the expected text is a null QString, which equals an empty
        // one. The check therefore passes when the save writes '' and fails when it writes a null,
        // since columnText shows that as "<null>".
        QCOMPARE(columnText(company, QStringLiteral("SELECT OptionalSubjectIDs FROM tblStudent WHERE StudentID = ?"),
                            {first.studentId}),
                 stored);
    }

    // Each ticked document gets a row of its own, numbered in list order, under the student's
    // admission voucher; none of them counts as received or delivered.
    void tickedDocumentsBecomeAdmissionRows()
    {
        db::Connection &company = *m_shared;
        StudentRecord record = newStudent(QStringLiteral("1"), QStringLiteral("Ravi"));
        // The documents are given in the order in which their rows should be numbered, so 5 gets
        // SlNo 1 and 9 gets SlNo 2.
        record.documentIds = {TransferCertificate, MarkSheet};
        const SaveResult result = saved(company, record);

        QVERIFY(result.docHisId > 0);
        QVERIFY(result.docHisVchno > 0);
        // This is the part both rows share, from VchID to VchtypeID. The date is the student's
        // admission date, ClassID holds the course and CCID is 1. With the table empty before the
        // save, the first row reads "1:5:1:1:2024-06-03:Admission:0:0:4:1:0".
        const QString voucher = QStringLiteral("%1:%2:2024-06-03:Admission:0:0:%3:1:0")
                                    .arg(result.docHisId)
                                    .arg(result.docHisVchno)
                                    .arg(Course);
        QCOMPARE(documentRows(company, result.studentId),
                 (QStringList{QStringLiteral("1:5:") + voucher, QStringLiteral("2:9:") + voucher}));
        // The student's own row repeats the document ids in list order, without the framing commas
        // that the optional subjects have.
        QCOMPARE(columnText(company, QStringLiteral("SELECT DocumentIDs FROM tblStudent WHERE StudentID = ?"),
                            {result.studentId}),
                 QStringLiteral("5,9"));
        QCOMPARE(columnText(company, QStringLiteral("SELECT DocHisID FROM tblStudent WHERE StudentID = ?"),
                            {result.studentId}),
                 QString::number(result.docHisId));
    }

    // The admission voucher takes the next id of the whole table and continues the numbers of
    // the document vouchers (type 37), whatever other voucher types number.
    void theAdmissionVoucherContinuesTheDocumentVouchers()
    {
        db::Connection &company = *m_shared;
        // The largest id in the table is 31, whatever its type, so the next voucher id is 32. The
        // largest number of type 37 is 5, so the next number is 6; counting type 36 as well would
        // give 21.
        for (const auto &[vchId, vchNo, typeId] : {std::tuple{30, 5, 37}, std::tuple{31, 20, 36}})
            db::insertRow(company, QStringLiteral("tblDocumentHistory"),
                          {{QStringLiteral("VchID"), vchId},
                           {QStringLiteral("VchNo"), vchNo},
                           {QStringLiteral("VchtypeID"), typeId},
                           {QStringLiteral("StudentID"), 99},
                           {QStringLiteral("DocumentID"), MarkSheet}});
        // No document is ticked here, yet the save still assigns a voucher id and number, so that
        // documents ticked later can go under them.
        const SaveResult result = saved(company, newStudent(QStringLiteral("1"), QStringLiteral("Ravi")));
        QCOMPARE(result.docHisId, qint64(32));
        QCOMPARE(result.docHisVchno, qint64(6));
    }

    // An edit replaces the admission rows under the same voucher; unticking every document
    // removes them.
    void anEditReplacesTheAdmissionRows_data()
    {
        QTest::addColumn<QList<qint64>>("ticked");
        QTest::addColumn<QStringList>("rows"); // SlNo:DocumentID
        QTest::addColumn<QString>("documentIds");
        QTest::newRow("every document unticked") << QList<qint64>{} << QStringList{} << QString();
        QTest::newRow("one kept") << QList<qint64>{MarkSheet} << QStringList{"1:9"} << QStringLiteral("9");
        // The rows are numbered by their place in the list and not by document id: with 9 before
        // 5, document 9 becomes number 1 and the student's row stores "9,5".
        QTest::newRow("reordered") << QList<qint64>{MarkSheet, TransferCertificate} << QStringList{"1:9", "2:5"}
                                   << QStringLiteral("9,5");
    }
    void anEditReplacesTheAdmissionRows()
    {
        QFETCH(QList<qint64>, ticked);
        QFETCH(QStringList, rows);
        QFETCH(QString, documentIds);
        db::Connection &company = *m_shared;
        StudentRecord record = newStudent(QStringLiteral("1"), QStringLiteral("Ravi"));
        // Starts with both documents stored, so each data row has something to remove or to
        // reorder.
        record.documentIds = {TransferCertificate, MarkSheet};
        const SaveResult first = saved(company, record);
        // Another student's rows stay whatever happens to this one's.
        StudentRecord other = newStudent(QStringLiteral("2"), QStringLiteral("Meera"));
        other.documentIds = {TransferCertificate};
        const SaveResult second = saved(company, other);

        // Loading the student is what gives the edit its ids. The save has to find the voucher in
        // them and keep it, as the two comparisons after it check.
        StudentRecord edited = reloaded(company, first.studentId);
        edited.documentIds = ticked;
        const SaveResult result = saved(company, edited);
        QCOMPARE(result.docHisId, first.docHisId);
        QCOMPARE(result.docHisVchno, first.docHisVchno);

        QStringList stored;
        // Only the serial number and the document id go into the comparison. Field 2 is the
        // voucher id and is checked for each row, so a row written under a new voucher fails even
        // if its numbering is right.
        for (const QString &row : documentRows(company, first.studentId)) {
            const QStringList fields = row.split(u':');
            QCOMPARE(fields.at(2), QString::number(first.docHisId));
            stored.append(fields.at(0) + u':' + fields.at(1));
        }
        QCOMPARE(stored, rows);
        QCOMPARE(columnText(company, QStringLiteral("SELECT DocumentIDs FROM tblStudent WHERE StudentID = ?"),
                            {first.studentId}),
                 documentIds);
        // The other student's single row must survive, which shows that the replacing delete is
        // limited to the student being saved.
        QCOMPARE(documentRows(company, second.studentId).size(), 1);
    }

    // Student ledgers start above the books' own ledgers (1 to 102) and carry the customer
    // fields of a new ledger.
    void studentLedgersAreNumberedFrom103()
    {
        db::Connection &company = *m_shared;
        // The blanks around number and name are deliberate. The save trims both, so the result
        // reports "7" and the ledger gets the name "Ravi" and the alias "Ravi - 7".
        const SaveResult first = saved(company, newStudent(QStringLiteral(" 7 "), QStringLiteral(" Ravi ")));
        const SaveResult second = saved(company, newStudent(QStringLiteral("8"), QStringLiteral("Meera")));
        QCOMPARE(first.ledgerId, qint64(103));
        QCOMPARE(second.ledgerId, qint64(104));
        QCOMPARE(first.admissionNo, QStringLiteral("7"));
        QCOMPARE(ledgerFields(company, 103),
                 newStudentLedger(QStringLiteral("Ravi"), QStringLiteral("Ravi - 7"), QStringLiteral("12 Hill Road")));
        QCOMPARE(columnText(company, QStringLiteral("SELECT LedgerID FROM tblStudent WHERE StudentID = ?"),
                            {second.studentId}),
                 QStringLiteral("104"));
    }

    // A rename follows the student onto his ledger, while what the ledger window set there (an
    // opening balance, the group, the area, the phone) stays.
    void aRenameRenamesTheLedgerAndKeepsWhatTheLedgerWindowSet()
    {
        db::Connection &company = *m_shared;
        const SaveResult first = saved(company, newStudent(QStringLiteral("7"), QStringLiteral("Ravi")));
        // Stands in for edits made in the ledger window. Each value differs from what
        // newStudentLedger lists, so a save that wrote the new ledger defaults again would show.
        company.execute(QStringLiteral("UPDATE tblLedger SET OpBalance = 250.5, AccountGroupID = 27, GroupName = "
                                       "'DAY SCHOLARS', Area = 'North', AreaID = 4, Phone = '98450' WHERE LID = ?"),
                        {first.ledgerId});

        StudentRecord edited = reloaded(company, first.studentId);
        // The blanks at the ends of the new name and address must be trimmed on an edit just as on
        // a first save.
        edited.studentName = QStringLiteral("Ravi Kumar ");
        edited.address = QStringLiteral(" 4 Lake View ");
        const SaveResult result = saved(company, edited);
        QCOMPARE(result.ledgerId, first.ledgerId);

        // Begins with what a new ledger of the renamed student would hold and then puts the values
        // from the update above at their positions in the column order of ledgerFields. The name,
        // alias and address are the parts that follow the student.
        QStringList expected = newStudentLedger(QStringLiteral("Ravi Kumar"), QStringLiteral("Ravi Kumar - 7"),
                                                QStringLiteral("4 Lake View"));
        expected.replace(2, QStringLiteral("GroupName=DAY SCHOLARS"));
        expected.replace(4, QStringLiteral("OpBalance=250.5"));
        expected.replace(7, QStringLiteral("Phone=98450"));
        expected.replace(9, QStringLiteral("AccountGroupID=27"));
        expected.replace(12, QStringLiteral("Area=North"));
        expected.replace(13, QStringLiteral("AreaID=4"));
        QCOMPARE(ledgerFields(company, first.ledgerId), expected);
        // Exactly one ledger above the books' own remains, so the rename changed the ledger in
        // place and did not add a second one.
        QCOMPARE(test::rowCount(company, QStringLiteral("tblLedger")),
                 test::countOf(company, QStringLiteral("SELECT COUNT(*) FROM tblLedger WHERE LID <= 102")) + 1);
    }

    // An edit of a student whose row or ledger was deleted meanwhile writes them again under
    // the ids he had; a held ledger among the books' own is never written over.
    void anEditWritesAgainWhatWasDeleted_data()
    {
        // The data is the delete statement itself; the test works out from its text which id to
        // bind.
        QTest::addColumn<QString>("deleted");
        QTest::newRow("the student row") << QStringLiteral("DELETE FROM tblStudent WHERE StudentID = ?");
        QTest::newRow("the ledger") << QStringLiteral("DELETE FROM tblLedger WHERE LID = ?");
    }
    void anEditWritesAgainWhatWasDeleted()
    {
        QFETCH(QString, deleted);
        db::Connection &company = *m_shared;
        const SaveResult first = saved(company, newStudent(QStringLiteral("7"), QStringLiteral("Ravi")));
        // The student has to be loaded before the delete, because reloaded ends the program when
        // the row is gone. The record then stands for a window that was open while someone else
        // deleted.
        StudentRecord edited = reloaded(company, first.studentId);
        // Ledger and student have different ids, 103 and 1 here, so the statement for the ledger
        // table must get the ledger id and the other the student id.
        company.execute(deleted, {deleted.contains(QStringLiteral("tblLedger")) ? first.ledgerId : first.studentId});

        const SaveResult result = saved(company, edited);
        QCOMPARE(result.studentId, first.studentId);
        QCOMPARE(result.ledgerId, first.ledgerId);
        QCOMPARE(reloaded(company, first.studentId).studentName, QStringLiteral("Ravi"));
        // Holds for both data rows: a ledger that was deleted comes back with the fields of a new
        // one, and a ledger that stayed keeps them.
        QCOMPARE(ledgerFields(company, first.ledgerId),
                 newStudentLedger(QStringLiteral("Ravi"), QStringLiteral("Ravi - 7"), QStringLiteral("12 Hill Road")));
    }
    void aHeldLedgerOfTheBooksIsNeverRenamed()
    {
        db::Connection &company = *m_shared;
        const SaveResult first = saved(company, newStudent(QStringLiteral("7"), QStringLiteral("Ravi")));
        // Data of an older program: the student's row names the cash ledger, his own is gone.
        company.execute(QStringLiteral("UPDATE tblStudent SET LedgerID = 3 WHERE StudentID = ?"), {first.studentId});
        // Removing his own ledger also frees the alias "Ravi - 7". With it still taken, the new
        // ledger that the save has to make would be refused as a duplicate.
        company.execute(QStringLiteral("DELETE FROM tblLedger WHERE LID = ?"), {first.ledgerId});
        // Taken before the save, so that the comparison afterwards covers the ledger's fields and
        // not just its name.
        const QStringList cash = ledgerFields(company, 3);

        // The reloaded record holds ledger 3. The save must not accept a number up to 102 as the
        // student's ledger, so it makes a new one above that and returns its id.
        const SaveResult result = saved(company, reloaded(company, first.studentId));
        QCOMPARE(ledgerFields(company, 3), cash);
        QVERIFY(result.ledgerId > 102);
        QCOMPARE(ledgerFields(company, result.ledgerId).at(1), QStringLiteral("LAliasName=Ravi - 7"));
    }

    // A refusal anywhere in the save leaves nothing of the student: a half-saved admission
    // would leave a ledger without a student or a student without his ledger. Once the
    // database takes the writes, the same record saves exactly one student.
    void aFailedWriteLeavesNothingOfTheStudent_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("the ledger") << QStringLiteral("tblLedger");
        QTest::newRow("the document rows") << QStringLiteral("tblDocumentHistory");
        QTest::newRow("the picture row") << QStringLiteral("tblImageData");
    }
    void aFailedWriteLeavesNothingOfTheStudent()
    {
        QFETCH(QString, table);
        db::Connection &company = *m_shared;
        StudentRecord record = newStudent(QStringLiteral("7"), QStringLiteral("Ravi"));
        // Documents and a photo are needed so that the save writes to all three tables of the data
        // rows; without them the refusal on the document or picture table would not be triggered.
        record.documentIds = {TransferCertificate, MarkSheet};
        record.photo = QByteArray("picture bytes");
        // The books' own ledgers stay in the table, so the later checks compare with this count
        // and not with zero.
        const qint64 ledgers = test::rowCount(company, QStringLiteral("tblLedger"));
        {
            // The condition "1 = 1" holds for every row, so any row written to the table is
            // refused. The failure is declared before the transaction and is therefore destroyed
            // after it, and the block ends both before the tables are counted.
            test::InjectedFailure failure = test::InjectedFailure::whenRow(company, table, QStringLiteral("1 = 1"));
            db::Transaction transaction(company);
            try {
                SaveAdmission(transaction, record);
                QFAIL("the save went through a refused write");
            } catch (const db::DbError &error) {
                // Checks that the error is the injected one; another database error would also
                // leave the tables empty and make the test pass for the wrong reason.
                QVERIFY2(error.message().contains(QStringLiteral("injected failure")), qPrintable(error.message()));
            }
        }
        // All four tables are counted whichever one refused, since what matters is that the writes
        // to the other tables are undone as well.
        QCOMPARE(test::rowCount(company, QStringLiteral("tblStudent")), qint64(0));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblLedger")), ledgers);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblDocumentHistory")), qint64(0));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblImageData")), qint64(0));

        // The same record is saved again as a new student, which shows that the failed attempt
        // left nothing behind, such as a taken alias, that would block the retry.
        const SaveResult result = saved(company, record);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblStudent")), qint64(1));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblLedger")), ledgers + 1);
        QCOMPARE(documentRows(company, result.studentId).size(), 2);
        QCOMPARE(ReadStudentPhoto(company, result.studentId), QByteArray("picture bytes"));
    }

    // A ledger alias already taken (a second student of the same name and number) is refused
    // by kind, so the window can say "The Student already exists." whatever the engine's words.
    void aTakenLedgerAliasIsAUniqueViolation()
    {
        db::Connection &company = *m_shared;
        saved(company, newStudent(QStringLiteral("7"), QStringLiteral("Ravi")));
        try {
            // The alias is made from name and number, so both students would get "Ravi - 7". The
            // record carries no id, which makes this a second admission and not an edit of the
            // first.
            saved(company, newStudent(QStringLiteral("7"), QStringLiteral("Ravi")));
            QFAIL("a second ledger took the same alias");
        } catch (const db::DbError &error) {
            // The kind is compared and not the message, because the wording of a duplicate error
            // differs between database engines.
            QCOMPARE(error.kind(), db::ErrorKind::UniqueViolation);
        }
        // The student table counts too: a refusal at the ledger must not leave the second student
        // behind without one.
        QCOMPARE(test::rowCount(company, QStringLiteral("tblStudent")), qint64(1));
    }

    // Workstations admitting students at the same moment each get ids of their own, read under
    // the save's lock: two students on one ledger would share their fees.
    void workstationsAdmittingAtOnceNeverShareAnId()
    {
        constexpr int Workstations = 4;
        constexpr int SavesEach = 5;
        // One list for each workstation. A callback appends only to the list of its own number, so
        // the threads do not touch each other's results and need no lock.
        QList<SaveResult> results[Workstations];
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            // A connection for each workstation makes the saves compete in the database as
            // separate sessions, as they would from separate machines.
            std::unique_ptr<db::Connection> own = m_shared.connectAgain();
            for (int save = 0; save < SavesEach; ++save) {
                // Numbers start at 1 and are spread by hundreds: workstation 1 uses 100 to 104,
                // workstation 4 uses 400 to 404. No two students share a number or name, so a
                // duplicate alias cannot be the cause of an error here.
                StudentRecord record = newStudent(QString::number(number * 100 + save),
                                                  QStringLiteral("W%1-%2").arg(number).arg(save));
                record.documentIds = {TransferCertificate};
                // The transaction stays open across the pause below, when the ids are chosen but
                // not yet committed. A save that read the highest id outside the lock could pick
                // the same one in that time.
                db::Transaction transaction(*own);
                results[number - 1].append(SaveAdmission(transaction, record));
                QThread::usleep(100); // another workstation's save gets its turn to interleave
                transaction.commit();
            }
        });
        // Checked before the results are read, because a workstation that failed has a shorter
        // list and reading a missing entry from it would break the loop below.
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));

        db::Connection &company = *m_shared;
        // A set keeps one copy of each value, so a shared id makes it smaller than the number of
        // saves. Four workstations with five saves each must give 20 different students, ledgers
        // and vouchers.
        std::set<qint64> students, ledgers, vouchers;
        for (int number = 1; number <= Workstations; ++number) {
            for (int save = 0; save < SavesEach; ++save) {
                const SaveResult &result = results[number - 1].at(save);
                students.insert(result.studentId);
                ledgers.insert(result.ledgerId);
                vouchers.insert(result.docHisId);
                const QString name = QStringLiteral("W%1-%2").arg(number).arg(save);
                QCOMPARE(reloaded(company, result.studentId).studentName, name);
                // Reading the rows back shows that the ids in the result lead to this student's
                // own data. The first save of workstation 1 has the alias "W1-0 - 100".
                QCOMPARE(ledgerFields(company, result.ledgerId).at(1),
                         QStringLiteral("LAliasName=%1 - %2").arg(name).arg(number * 100 + save));
                QCOMPARE(documentRows(company, result.studentId).size(), 1);
                QVERIFY(result.ledgerId > 102);
            }
        }
        QCOMPARE(int(students.size()), Workstations * SavesEach);
        QCOMPARE(int(ledgers.size()), Workstations * SavesEach);
        QCOMPARE(int(vouchers.size()), Workstations * SavesEach);
    }

    // The picture store is shared with ledgers: a ledger's picture under a student's id is
    // neither shown as his photo nor written over by his.
    void aLedgerPictureUnderTheSameIdIsNotTheStudentsPhoto()
    {
        db::Connection &company = *m_shared;
        StudentRecord record = newStudent(QStringLiteral("7"), QStringLiteral("Ravi"));
        const SaveResult first = saved(company, record);
        // The ledger picture goes under the student's own id, so the two can be told apart only by
        // the source window.
        storePicture(company, first.studentId, QStringLiteral("LEDGER"), QByteArray("ledger logo"));
        // The student was saved without a photo, so anything but an empty array here would be the
        // ledger's picture.
        QCOMPARE(reloaded(company, first.studentId).photo, QByteArray());

        StudentRecord edited = reloaded(company, first.studentId);
        edited.photo = QByteArray("Ravi's photo");
        saved(company, edited);
        QCOMPARE(reloaded(company, first.studentId).photo, QByteArray("Ravi's photo"));
        QCOMPARE(columnText(company,
                            QStringLiteral("SELECT Picture FROM tblImageData WHERE TemplateID = ? AND "
                                           "SourceWindow = 'LEDGER'"),
                            {first.studentId}),
                 QStringLiteral("ledger logo"));
        // The student's picture row is kept under the source window STUDENT and takes his
        // admission number as its image name.
        QCOMPARE(columnText(company,
                            QStringLiteral("SELECT ImageName FROM tblImageData WHERE TemplateID = ? AND "
                                           "SourceWindow = 'STUDENT'"),
                            {first.studentId}),
                 QStringLiteral("7"));

        // A second save replaces his picture rather than adding one.
        edited.photo = QByteArray("a newer photo");
        saved(company, edited);
        // The two rows are the ledger's picture and the student's latest one; a save that added a
        // row each time would give three.
        QCOMPARE(test::countOf(company, QStringLiteral("SELECT COUNT(*) FROM tblImageData WHERE TemplateID = ?"),
                               {first.studentId}),
                 qint64(2));
        QCOMPARE(reloaded(company, first.studentId).photo, QByteArray("a newer photo"));
    }

    // The duplicate check finds another student's number exactly, never the student's own.
    void anotherStudentWithTheAdmissionNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ownId");
        QTest::addColumn<QString>("found"); // the other student's name, or empty
        // "008" finds the student with number 8, so leading zeros do not hide a duplicate, while
        // "80" finds nobody although it contains an 8. The text with quotes must be taken as a
        // value: read as SQL, its condition would hold for every student.
        QTest::newRow("another student's number") << QStringLiteral("8") << true << QStringLiteral("Meera");
        QTest::newRow("his own number") << QStringLiteral("7") << true << QString();
        QTest::newRow("a new entry, a taken number") << QStringLiteral("7") << false << QStringLiteral("Ravi");
        QTest::newRow("leading zeros") << QStringLiteral("008") << true << QStringLiteral("Meera");
        QTest::newRow("a number containing another") << QStringLiteral("80") << true << QString();
        QTest::newRow("a quote") << QStringLiteral("8' OR '1'='1") << true << QString();
    }
    void anotherStudentWithTheAdmissionNumber()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ownId);
        QFETCH(QString, found);
        db::Connection &company = *m_shared;
        const SaveResult ravi = saved(company, newStudent(QStringLiteral("7"), QStringLiteral("Ravi")));
        saved(company, newStudent(QStringLiteral("8"), QStringLiteral("Meera")));

        // The last argument is the student to pass over. A new entry has no id yet and gives 0,
        // which passes over nobody, so number 7 then finds Ravi himself.
        const qint64 other = StudentWithAdmissionNo(company, typed, ownId ? ravi.studentId : 0);
        // An answer of 0 means that no other student has the number. It is handled before reloaded
        // is called, since that ends the program for an id without a row.
        QCOMPARE(other == 0 ? QString() : reloaded(company, other).studentName, found);
    }

    // The father's name is matched as typed: quotes, % and _ are letters, not SQL.
    void existingStudentsMatchTheFathersNameLiterally_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("fathers");
        // The names are chosen in pairs. Taken as a wildcard, the percent sign in "50%" would let
        // "Vasu 500" match, and the underscore in "a_b" would let "Lal axb" match. "obrien" finds
        // "Tom OBrien" but not "Sean O'Brien", because the apostrophe counts as a letter.
        QTest::newRow("an apostrophe") << QStringLiteral("O'Brien") << QStringList{"Sean O'Brien"};
        QTest::newRow("a percent sign") << QStringLiteral("50%") << QStringList{"Ward 50% Owner"};
        QTest::newRow("an underscore") << QStringLiteral("a_b") << QStringList{"Kiran a_b"};
        QTest::newRow("ignoring case") << QStringLiteral("obrien") << QStringList{"Tom OBrien"};
        // The six names are expected in alphabetical order, which differs from the order in which
        // they are saved. The seventh student, whose father's name is null, is not listed.
        QTest::newRow("nothing typed: every father's name")
            << QString()
            << QStringList{"Kiran a_b", "Lal axb", "Sean O'Brien", "Tom OBrien", "Vasu 500", "Ward 50% Owner"};
    }
    void existingStudentsMatchTheFathersNameLiterally()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, fathers);
        db::Connection &company = *m_shared;
        int number = 0;
        for (const QString &father :
             {QStringLiteral("Sean O'Brien"), QStringLiteral("Tom OBrien"), QStringLiteral("Ward 50% Owner"),
              QStringLiteral("Vasu 500"), QStringLiteral("Kiran a_b"), QStringLiteral("Lal axb"), QString()}) {
            ++number;
            StudentRecord record = newStudent(QString::number(number), QStringLiteral("S%1").arg(number));
            record.nameOfFather = father;
            record.deactive = number == 1; // deactivated and transferred students are listed too
            const SaveResult result = saved(company, record);
            // The save stores an empty father's name as '', so the null has to be set by hand
            // afterwards.
            if (father.isEmpty())
                company.execute(QStringLiteral("UPDATE tblStudent SET NameOfFather = NULL WHERE StudentID = ?"),
                                {result.studentId});
        }

        QStringList listed;
        for (const ExistingStudent &student : ExistingStudents(company, typed)) {
            listed.append(student.nameOfFather);
            QCOMPARE(student.address, QStringLiteral("12 Hill Road"));
            // Student and admission number are built from the same count, as in "S3" and "3", so
            // this shows that the listed fields belong to one student.
            QCOMPARE(student.studentName, QStringLiteral("S") + student.admissionNo);
        }
        // Compares the order as well as the names, so the result has to come sorted by the
        // father's name.
        QCOMPARE(listed, fathers);
    }

private:
    // Opened in initTestCase and closed in cleanupTestCase; in between, the tests take the common
    // connection from it, and the workstation test asks it for further ones.
    test::SharedCompany m_shared;
};

// The moc file included after this line holds the generated code for the Q_OBJECT class. It is
// included here because the class is defined in a source file and not in a header, and it has to
// come after the class definition.
TAVRIN_REGISTER_TEST(AdmissionsTest)
#include "tst_admissions.moc"
