/*
 * Saves, reads and edits staff records in a company database and checks the stored rows by SQL,
 * along with ledgers, photo copies, pick lists and the login lookup. One table of column cases
 * feeds the records: recordOf and named build them, save runs SaveStaff in a transaction of its
 * own, and differences compares what ReadStaff gives with the same table. The database is the
 * state the steps of a test share, so the order of the saves decides the ids that are expected. A
 * first new member is expected to get id 3, so the tests count on setUp opening a company that
 * holds just its own two staff.
 */
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "academics/staff/Staff.h"
#include "academics/staff/StaffCategories.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace tavrin;
namespace Staff = tavrin::academics::Staff;

namespace {

// The model company's own staff: 1 ADMIN and 2 SALES; a new member is the third.
constexpr qint64 FirstNewId = 3;

// One column of the staff record with two values of its own, as a first save and an edit
// write them: every column a value no other column holds, so a column written into another's
// place, or not at all, shows.
struct ColumnCase
{
    // The column's name in tblEmployee, which is also the key of its value in a record's values.
    QString name;
    // A QVariant, so that texts, numbers, dates and flags fit one table; flags are written as the
    // integers 0 and 1.
    QVariant first;
    QVariant second;
};

// Makes a QString of the literal, so text cells hold the type that sameValue later compares by
// toString.
QVariant text(const char *value)
{
    return QString::fromUtf8(value);
}

// Every column the window writes, in the order an edit writes them. Name is overwritten by the
// first name and PhotoPath by the photo copy (none here), whatever the record holds.
const QList<ColumnCase> &columnCases()
{
    // Built on the first call and shared by reference afterwards. The order of the rows counts:
    // differences takes the first name from row 1, and theWindowColumnsAreTheTables compares the
    // whole order with WindowColumns. A flag has only two values to choose from, so each one takes
    // the opposite value in the edit, for example spouseemployed 1 then 0, and a flag the edit
    // skips still shows.
    static const QList<ColumnCase> cases{
        {"Name", text("not taken"), text("not taken either")},
        {"FirstName", text("Ravi"), text("Ravindra")},
        {"EmpCode", text("T-07"), text("T-08")},
        {"address", text("12 Hill Road\nKottayam"), text("3 Lake View\nPala")},
        {"nameoffather", text("Mohan"), text("Mohanan")},
        {"maritialstatus", text("Single"), text("Married")},
        {"NoOfFamilyMembers", 4, 5},
        {"nameofnominee", text("Lata"), text("Leela")},
        {"spouse", text("Asha"), text("Anu")},
        {"spouseemployed", 1, 0},
        {"ownerofresidence", 0, 1},
        {"PANNo", text("ABCDE1234F"), text("ABCDE1234G")},
        {"bloodgroup", text("O+"), text("B-")},
        {"designation", text("Lecturer"), text("Professor")},
        {"qualification", text("NET"), text("SET")},
        {"sex", text("Male"), text("Not Known")},
        {"dob", QDate(1980, 1, 31), QDate(1981, 2, 28)},
        {"doj", QDate(2005, 6, 1), QDate(2006, 6, 2)},
        {"doi", QDate(2005, 7, 3), QDate(2006, 7, 4)},
        {"pensionaccno", text("PEN-1"), text("PEN-2")},
        {"gpfaccno", text("GPF-1"), text("GPF-2")},
        {"gsliaccno", text("GSLI-1"), text("GSLI-2")},
        {"licpolicyno", text("POL-1"), text("POL-2")},
        {"licmonthlypremium", 1250.5, 1300.25},
        {"licdateofmaturity", QDate(2030, 3, 4), QDate(2031, 4, 5)},
        {"categoryid", 1, 2},
        {"dateofpromotion", QDate(2027, 5, 6), QDate(2028, 6, 7)},
        {"dateofretirement", QDate(2040, 5, 31), QDate(2041, 6, 30)},
        {"GISAccNo", text("GIS-1"), text("GIS-2")},
        {"BankAccNo", text("0012345"), text("0067890")},
        {"DrivingLicenseNo", text("KL05 2010"), text("KL05 2011")},
        {"DrivingLicenseExpiry", text("05/Mar/2027"), text("06/Apr/2028")},
        {"PassportNo", text("P123"), text("P456")},
        {"PassportExpiry", text("07/May/2029"), text("08/Jun/2030")},
        {"PhotoPath", text("C:\\elsewhere\\photo.jpg"), text("C:\\elsewhere\\other.jpg")},
        {"InsCompany", text("Life Co"), text("Life Co Ltd")},
        {"MIddleName", text("K."), text("Kumar")},
        {"LastName", text("Nair"), text("Menon")},
        {"MotherName", text("Saroja"), text("Sarojini")},
        {"City", text("Kottayam"), text("Pala")},
        {"State", text("Kerala"), text("Tamil Nadu")},
        {"Pincode", text("686001"), text("686575")},
        {"STDCode", text("0481"), text("04822")},
        {"LandLine", text("2560001"), text("2210002")},
        {"Mobile", text("9447000001"), text("9447000002")},
        {"Email", text("ravi@school.example"), text("ravindra@school.example")},
        {"Religion", text("Religion one"), text("Religion two")},
        {"Caste", text("Caste one"), text("Caste two")},
        {"FaxPhone", text("2560009"), text("2210009")},
        {"AppointmentType", text("Regular"), text("Contract")},
        {"Programme", text("BSc"), text("MSc")},
        {"CourseID", 7, 8},
        {"DA", 12.5, 14.75},
        {"AppointmentFTPT", text("Full time"), text("Part time")},
        {"FacultyType", text("Teaching"), text("Visiting")},
        {"SalaryMode", text("Bank"), text("Cash")},
        {"Basic", 30000.5, 32000.25},
        {"HRA", 2500.0, 2750.5},
        {"GrossPay", 36000.0, 38500.5},
        {"OtherAllowance", 500.0, 650.25},
        {"DoctrateDegree", 1, 0},
        {"PGDegree", text("MSc Physics"), text("MPhil Physics")},
        {"UGDegree", text("BSc Physics"), text("BSc Maths")},
        {"Specialization", text("Optics"), text("Acoustics")},
        {"TeachingExpYrs", text("10"), text("11")},
        {"ResearchExpYrs", text("3"), text("4")},
        {"BankName", text("State Bank"), text("Federal Bank")},
        {"BankBranch", text("Main Road"), text("Market")},
        {"IFSCCode", text("SBIN0001"), text("FDRL0002")},
        {"NationalPublis", text("6"), text("7")},
        {"Patents", text("1"), text("2")},
        {"NoPGProjects", text("12"), text("13")},
        {"NoDoctorateStud", text("2"), text("3")},
        {"InternationalPublis", text("8"), text("9")},
        {"NoBooksPublis", text("5"), text("6")},
        {"IsPH", 0, 1},
        {"FYCommSubTeacher", text("FY teachers"), text("FY teachers two")},
        {"FYCommSub", text("English"), text("Malayalam")},
        {"ExpertMember", 1, 0},
        {"AICTEgrants", 0, 1},
        {"PayScale", text("Scale 1"), text("Scale 2")},
        {"Minority", 1, 0},
        {"FYTeacher", 0, 1},
        {"TotExp", text("14"), text("15")},
        {"Active", 0, 1},
        {"blnSalesstaff", 1, 0},
    };
    return cases;
}

// Fills a record with every column's first or second value. An empId of 0 saves a new member, as
// in the first save of aFullRecordIsSavedReadAndEdited, which gets id 3; passing that 3 makes the
// next save an edit of the same row.
Staff::StaffRecord recordOf(bool first, qint64 empId = 0)
{
    Staff::StaffRecord record;
    record.empId = empId;
    for (const ColumnCase &column : columnCases())
        record.values.insert(column.name, first ? column.first : column.second);
    return record;
}

// Takes the first values and replaces only FirstName. Name still holds "not taken", so a test that
// finds the first name in the Name column has shown that the save put it there.
Staff::StaffRecord named(const QString &firstName, qint64 empId = 0)
{
    Staff::StaffRecord record = recordOf(true, empId);
    record.values.insert(QStringLiteral("FirstName"), firstName);
    return record;
}

// Commits only after SaveStaff has returned. If it throws, the commit is skipped and the exception
// goes on to the caller, which is what the tests of failing saves depend on when they expect the
// tables unchanged.
Staff::Saved save(db::Connection &company, const Staff::SaveRequest &request)
{
    db::Transaction transaction(company);
    const Staff::Saved saved = Staff::SaveStaff(transaction, request);
    transaction.commit();
    return saved;
}

// The value as read compared with the one saved, in the column's kind.
bool sameValue(Staff::Kind kind, const QVariant &read, const QVariant &saved)
{
    // A null converts to 0 or to an empty text, so without this check a flag stored as NULL would
    // pass for a saved 0.
    if (read.isNull())
        return false;
    switch (kind) {
    case Staff::Kind::Date: return read.toDate() == saved.toDate();
    case Staff::Kind::Number:
    // qFuzzyCompare measures the difference against the smaller of the two values, which leaves no
    // tolerance at 0. Adding 1 to both sides moves that case to 1 against 1, while 1250.5 simply
    // becomes 1251.5.
    case Staff::Kind::Flag: return qFuzzyCompare(1.0 + read.toDouble(), 1.0 + saved.toDouble());
    // Texts must match character for character. An expiry day is one of these: "05/Mar/2027" has
    // to come back in that very form, not merely as the same day.
    case Staff::Kind::Text:
    case Staff::Kind::DayText: return read.toString() == saved.toString();
    }
    // Reached only by a kind outside the cases above; it counts as a difference.
    return false;
}

// Every column that differs from what was saved, as "column: read / saved".
QStringList differences(const Staff::StaffRecord &read, bool first, const QString &photoPath = {})
{
    // Gathers every differing column instead of stopping at the first. Callers compare the result
    // with an empty list.
    QStringList differ;
    // Row 1 of the table is FirstName, giving "Ravi" for the first values and "Ravindra" for the
    // second. A row put in before it would make the expected Name wrong.
    const QString firstName = (first ? columnCases().at(1).first : columnCases().at(1).second).toString();
    // Goes by the window's columns and not by everything in the record, so GradeID, which
    // ReadStaff returns as well, is not compared here and the tests check it on their own.
    for (const Staff::Column &column : Staff::WindowColumns()) {
        QVariant expected;
        for (const ColumnCase &c : columnCases()) {
            if (c.name == column.name)
                expected = first ? c.first : c.second;
        }
        if (column.name == QStringLiteral("Name"))
            expected = firstName;
        if (column.name == QStringLiteral("PhotoPath"))
            expected = photoPath;
        const QVariant value = read.values.value(column.name);
        // An empty text has to be stored as an empty text, so a NULL in its place counts as a
        // difference. With these cases that concerns PhotoPath when no copy is expected: its value
        // in the record must have been replaced by "".
        const bool same = expected.toString().isEmpty() && column.kind == Staff::Kind::Text
            ? !value.isNull() && value.toString().isEmpty()
            : sameValue(column.kind, value, expected);
        // Gives, for example, "Basic: 0 / 30000.5". The three texts go in with one arg call, so a
        // percent sign within a value is not taken for a placeholder.
        if (!same)
            differ << QStringLiteral("%1: %2 / %3").arg(column.name, value.toString(), expected.toString());
    }
    return differ;
}

// The columns a new member gets without a box for them, as stored.
QStringList fixedColumns(db::Connection &company, qint64 empId)
{
    // The row comes back as one text with a colon between the columns, so the order of the SELECT
    // is the order of the expected texts in the tests.
    return test::rowTexts(company,
                          QStringLiteral("SELECT phno, EmpFname, MainSubjectids, AuxilliarySubjectids, Deactive, "
                                         "Increment, GradeID, ESINo, Code FROM tblEmployee WHERE EmpID = ?"),
                          {empId});
}

// Looks by name because a member saved without a ledger has no ledger id to look for.
qint64 ledgersNamed(db::Connection &company, const QString &name)
{
    return test::countOf(company, QStringLiteral("SELECT COUNT(*) FROM tblLedger WHERE LName = ?"), {name});
}

// A failed QVERIFY is recorded but returns from this helper only, so the calling test runs on. The
// file is closed when the function ends, which writes the content out before a caller copies it.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that is missing or cannot be opened gives an empty array, so comparing it with the
// expected "face" fails the test without a separate check that it exists.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot of the same name without that ending.
class StaffTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        m_company.open(QStringLiteral("STAFF"));
        // Pins the day, so that no result depends on when the tests are run.
        sys::setTodayForTests(QDate(2026, 4, 1));
    }
    void tearDown() override
    {
        // The default locale belongs to the whole process, and anExpiryDateIsKeptAsEnglishText
        // sets it to German. Resetting it here, not at the end of that test, also covers a test
        // that returned early on a failed check.
        QLocale::setDefault(QLocale::c());
        m_company.close();
    }
    // Usable between setUp and tearDown, while m_company is open.
    db::Connection &company() { return *m_company; }

private Q_SLOTS:
    // The record's columns are the table's, in the order an edit writes them.
    void theWindowColumnsAreTheTables()
    {
        QStringList names;
        for (const Staff::Column &column : Staff::WindowColumns()) {
            names << column.name;
            QVERIFY2(company().hasColumn(QStringLiteral("tblEmployee"), column.name), qPrintable(column.name));
        }
        QStringList expected;
        for (const ColumnCase &column : columnCases())
            expected << column.name;
        QCOMPARE(names, expected);
        // The comparison above would still pass if the same column were dropped from both lists;
        // the fixed number catches that.
        QCOMPARE(names.size(), 86);
        // An insert naming a column the table lacks would fail, so the names of the fixed values
        // are checked too.
        for (const QString &fixed : Staff::FixedOnInsert().keys())
            QVERIFY2(company().hasColumn(QStringLiteral("tblEmployee"), fixed), qPrintable(fixed));
    }

    // A new member reads back every column as saved, Name holding the first name and the
    // columns without a box their fixed values; an edit rewrites every column of the window,
    // and only those, of that member only.
    void aFullRecordIsSavedReadAndEdited()
    {
        // The company's own staff as they stand before any save, to be compared again after the
        // edit. An update that reached more than its own row would change them.
        const QStringList others = test::rowTexts(
            company(), QStringLiteral("SELECT EmpID, Name, FirstName, BankAccNo FROM tblEmployee ORDER BY EmpID"));

        const Staff::Saved saved = save(company(), {.record = recordOf(true)});
        QCOMPARE(saved.empId, FirstNewId);
        // No ledger was asked for, and 0 is how the result says that none was made.
        QCOMPARE(saved.ledgerId, 0);
        std::optional<Staff::StaffRecord> read = Staff::ReadStaff(company(), FirstNewId);
        QVERIFY(read);
        QCOMPARE(read->empId, FirstNewId);
        QCOMPARE(differences(*read, true), QStringList());
        // GradeID has no box in the window but is read with the record; a new member holds 0
        // there.
        QCOMPARE(read->values.value(QStringLiteral("GradeID")).toLongLong(), 0);
        // Nine columns joined by eight colons: four empty texts, then 0 for Deactive, Increment
        // and GradeID, then ESINo and Code empty.
        QCOMPARE(fixedColumns(company(), FirstNewId), QStringList{"::::0:0:0::"});
        // Dates are stored as dates, the expiry dates as their text.
        QCOMPARE(test::countOf(company(),
                               QStringLiteral("SELECT COUNT(*) FROM tblEmployee WHERE EmpID = ? AND dob = ? AND "
                                              "dateofretirement = ? AND DrivingLicenseExpiry = ?"),
                               {FirstNewId, QDate(1980, 1, 31), QDate(2040, 5, 31), QStringLiteral("05/Mar/2027")}),
                 1);

        // Gives each column without a box a value other than the one the insert left. If the edit
        // wrote its fixed values again, the check after it would find "::::0:0:0::" instead of
        // these.
        company().execute(QStringLiteral("UPDATE tblEmployee SET phno = ?, EmpFname = ?, MainSubjectids = ?, "
                                         "AuxilliarySubjectids = ?, Deactive = ?, Increment = ?, GradeID = ?, "
                                         "ESINo = ?, Code = ? WHERE EmpID = ?"),
                          {QStringLiteral("99"), QStringLiteral("F"), QStringLiteral("3,4,"), QStringLiteral("5,"), 1,
                           150.5, 2, QStringLiteral("ESI-9"), QStringLiteral("C9"), FirstNewId});
        // The second values go under the same id. Each differs from its first value, so a column
        // that the edit left out would show as a difference.
        const Staff::Saved edited = save(company(), {.record = recordOf(false, FirstNewId)});
        QCOMPARE(edited.empId, FirstNewId);
        read = Staff::ReadStaff(company(), FirstNewId);
        QVERIFY(read);
        QCOMPARE(differences(*read, false), QStringList());
        QCOMPARE(read->values.value(QStringLiteral("GradeID")).toLongLong(), 2);
        QCOMPARE(fixedColumns(company(), FirstNewId), QStringList{"99:F:3,4,:5,:1:150.5:2:ESI-9:C9"});
        // Restricted to ids below 3, because the list taken at the start did not yet hold the new
        // member.
        QCOMPARE(test::rowTexts(company(),
                                QStringLiteral("SELECT EmpID, Name, FirstName, BankAccNo FROM tblEmployee "
                                               "WHERE EmpID < ? ORDER BY EmpID"),
                                {FirstNewId}),
                 others);
        // Id 4 must not exist: an edit that inserted a row instead of updating one would have
        // taken it.
        QVERIFY(!Staff::ReadStaff(company(), FirstNewId + 1));
    }

    // The first name is stored without the blanks around it, in both name columns.
    void theNamesTakeTheTrimmedFirstName()
    {
        // Two blanks stand before the name and one after it, and both sides have to be trimmed.
        save(company(), {.record = named(QStringLiteral("  Ravi "))});
        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT Name, FirstName FROM tblEmployee WHERE EmpID = ?"),
                                {FirstNewId}),
                 QStringList{"Ravi:Ravi"});
    }

    // A record whose columns are NULL reads back nulls, each column on its own; saving what was
    // read writes empty texts and zeros, never a value of its own or a NULL for a text.
    void nullColumnsReadAsNulls()
    {
        // Written by SQL, because SaveStaff fills the texts and numbers and would leave no NULL
        // there to read.
        company().execute(QStringLiteral("INSERT INTO tblEmployee (EmpID, FirstName) VALUES (?, ?)"),
                          {FirstNewId, QStringLiteral("Nila")});
        const std::optional<Staff::StaffRecord> read = Staff::ReadStaff(company(), FirstNewId);
        QVERIFY(read);
        QStringList notNull;
        for (const Staff::Column &column : Staff::WindowColumns()) {
            if (column.name != QStringLiteral("FirstName") && !read->values.value(column.name).isNull())
                notNull << column.name;
            // Asking a record for a key it lacks gives a null value as well, so the null check
            // alone cannot tell a column that was read as NULL from one that was not read at all.
            QVERIFY2(read->values.contains(column.name), qPrintable(column.name));
        }
        QCOMPARE(notNull, QStringList());
        QVERIFY(read->values.contains(QStringLiteral("GradeID")));
        QVERIFY(read->values.value(QStringLiteral("GradeID")).isNull());

        // The bank account is read though the group insurance account is NULL.
        company().execute(QStringLiteral("INSERT INTO tblEmployee (EmpID, FirstName, BankAccNo) VALUES (?, ?, ?)"),
                          {FirstNewId + 1, QStringLiteral("Tara"), QStringLiteral("0099")});
        const std::optional<Staff::StaffRecord> tara = Staff::ReadStaff(company(), FirstNewId + 1);
        QVERIFY(tara);
        QVERIFY(tara->values.value(QStringLiteral("GISAccNo")).isNull());
        QCOMPARE(tara->values.value(QStringLiteral("BankAccNo")).toString(), QStringLiteral("0099"));

        // The record carries the id 3 it was read with, so this save is an edit of the same row
        // and not a third insert.
        save(company(), {.record = *read});
        // Name was NULL and takes the first name, the three texts become empty, and Basic and
        // Active become 0. The missing birth date appears as "-", which sets it apart from the
        // empty texts.
        QCOMPARE(test::rowTexts(company(),
                                QStringLiteral("SELECT Name, GISAccNo, BankAccNo, PassportExpiry, Basic, Active, dob "
                                               "FROM tblEmployee WHERE EmpID = ?"),
                                {FirstNewId}),
                 QStringList{"Nila::::0:0:-"});
    }

    // An expiry date handed over as a date is kept as its "dd/MMM/yyyy" text with the English
    // month, whatever the computer's language.
    void anExpiryDateIsKeptAsEnglishText()
    {
        // German shortens December to "Dez", so an expiry text written in the default locale could
        // not match "17/Dec/2029".
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Staff::StaffRecord record = named(QStringLiteral("Ravi"));
        // The table holds these two columns as text; here real dates replace them, so the save has
        // to do the formatting.
        record.values.insert(QStringLiteral("DrivingLicenseExpiry"), QDate(2027, 3, 5));
        record.values.insert(QStringLiteral("PassportExpiry"), QDate(2029, 12, 17));
        save(company(), {.record = record});
        QCOMPARE(test::rowTexts(company(),
                                QStringLiteral("SELECT DrivingLicenseExpiry, PassportExpiry FROM tblEmployee "
                                               "WHERE EmpID = ?"),
                                {FirstNewId}),
                 QStringList{"05/Mar/2027:17/Dec/2029"});
    }

    // A number handed over as the box's text is the number at its start, 0 where there is
    // none; a flag is 0 or 1.
    void numbersAndFlagsFromText_data()
    {
        QTest::addColumn<QString>("column");
        // A QVariant, so that a row can hand over a box's text, a number or a bool.
        QTest::addColumn<QVariant>("given");
        // The stored value as rowTexts shows it: "1250.50" is kept as a number and comes back as
        // "1250.5", without the last zero.
        QTest::addColumn<QString>("stored");
        QTest::newRow("an amount") << "Basic" << QVariant(QStringLiteral("1250.50")) << "1250.5";
        // The leading blank is passed over and reading stops before "Rs", which leaves 300.
        QTest::newRow("an amount and a word") << "HRA" << QVariant(QStringLiteral(" 300 Rs")) << "300";
        QTest::newRow("no number") << "DA" << QVariant(QStringLiteral("abc")) << "0";
        // An empty box must be stored as 0, not as NULL.
        QTest::newRow("an empty box") << "licmonthlypremium" << QVariant(QString()) << "0";
        QTest::newRow("a count") << "NoOfFamilyMembers" << QVariant(QStringLiteral("4 persons")) << "4";
        QTest::newRow("a number") << "GrossPay" << QVariant(36000.25) << "36000.25";
        QTest::newRow("a ticked flag") << "IsPH" << QVariant(true) << "1";
        QTest::newRow("a clear flag") << "Minority" << QVariant(false) << "0";
    }
    void numbersAndFlagsFromText()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, given);
        QFETCH(QString, stored);
        Staff::StaffRecord record = named(QStringLiteral("Ravi"));
        // Replaces the value the record already holds for this column. Basic, for example, starts
        // at 30000.5, so 1250.5 in the table can only come from the given text.
        record.values.insert(column, given);
        save(company(), {.record = record});
        // SQL parameters can stand for values but not for column names, so the name is put into
        // the statement; it comes from the rows above.
        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT %1 FROM tblEmployee WHERE EmpID = ?").arg(column),
                                {FirstNewId}),
                 QStringList{stored});
    }

    // A new member asked with a ledger gets one, in the staff group, named after him; without
    // the request, or on an edit, no ledger is made or changed.
    void aNewMemberMayGetALedger()
    {
        // The company may have ledgers of its own, so the end of the test compares with this count
        // and not with a fixed number.
        const qint64 ledgersBefore = test::rowCount(company(), QStringLiteral("tblLedger"));
        const Staff::Saved saved = save(company(), {.record = named(QStringLiteral("Ravi")), .createLedger = true});
        QVERIFY(saved.ledgerId > 0);
        // The row is found by its name while the expected text starts with the returned ledgerId,
        // so the check also shows that the id handed back is that ledger's.
        QCOMPARE(test::rowTexts(company(),
                                QStringLiteral("SELECT LID, LName, LAliasName, GroupName, Type, AccountGroupID, Area, "
                                               "AreaID, ACTIVESTATUS, OpBalance FROM tblLedger WHERE LName = ?"),
                                {QStringLiteral("Ravi")}),
                 QStringList{QStringLiteral("%1:Ravi:Ravi:EMPLOYEE:DR:20:NONE:1:1:0").arg(saved.ledgerId)});

        // Takes every column of every ledger, so a changed name or balance would show as much as
        // an added row.
        const QStringList ledgers = test::rowTexts(company(), QStringLiteral("SELECT * FROM tblLedger ORDER BY LID"));
        // Asks for a ledger and changes the first name in an edit: the ledger must neither be
        // doubled nor renamed to Ravindra, and the returned id is 0.
        const Staff::Saved edited = save(
            company(), {.record = named(QStringLiteral("Ravindra"), saved.empId), .createLedger = true});
        QCOMPARE(edited.ledgerId, 0);
        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT * FROM tblLedger ORDER BY LID")), ledgers);

        save(company(), {.record = named(QStringLiteral("Mini"))});
        QCOMPARE(ledgersNamed(company(), QStringLiteral("Mini")), 0);
        // Of the three saves only the first may add a ledger.
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblLedger")), ledgersBefore + 1);
    }

    // A ledger that cannot be written takes the member with it: nothing of the save stays.
    void aRefusedLedgerFailsTheWholeSave_data()
    {
        QTest::addColumn<bool>("injected");
        QTest::addColumn<bool>("uniqueViolation");
        QTest::newRow("the insert fails") << true << false;
        QTest::newRow("a ledger of that name exists") << false << true;
    }
    void aRefusedLedgerFailsTheWholeSave()
    {
        QFETCH(bool, injected);
        QFETCH(bool, uniqueViolation);
        // Puts a member and a ledger named Ravi in place first, so that the save under test meets
        // a ledger name already taken. This comes before the two lists are read, so they include
        // that first pair.
        if (!injected)
            save(company(), {.record = named(QStringLiteral("Ravi")), .createLedger = true});
        const QStringList staff = test::rowTexts(company(),
                                                 QStringLiteral("SELECT EmpID, Name FROM tblEmployee ORDER BY EmpID"));
        const QStringList ledgers = test::rowTexts(company(),
                                                   QStringLiteral("SELECT LID, LName FROM tblLedger ORDER BY LID"));

        // An optional, so that the failure is set up for one row of the data only and yet lasts
        // beyond the if, until the test ends.
        std::optional<test::InjectedFailure> failure;
        if (injected)
            failure.emplace(test::InjectedFailure::whenRow(company(), QStringLiteral("tblLedger"),
                                                           QStringLiteral("NEW.LName = 'Ravi'")));
        // The save is given a photo as well, because a copied file would not be undone with the
        // transaction.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString photo = dir.filePath(QStringLiteral("face.jpg"));
        writeFile(photo, "face");
        const QString images = dir.filePath(QStringLiteral("Images"));
        // Stays empty when nothing is thrown, which lets the check after the catch tell a refused
        // save from one that went through.
        std::optional<db::ErrorKind> refused;
        try {
            save(company(),
                 {.record = named(QStringLiteral("Ravi")),
                  .createLedger = true,
                  .photo = photo,
                  .imagesFolder = images});
        } catch (const db::DbError &error) {
            refused = error.kind();
        }
        QVERIFY(refused);
        // The error kind is fixed only for the duplicate name; for the injected failure, a DbError
        // of whatever kind will do.
        if (uniqueViolation)
            QCOMPARE(*refused, db::ErrorKind::UniqueViolation);
        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT EmpID, Name FROM tblEmployee ORDER BY EmpID")),
                 staff);
        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT LID, LName FROM tblLedger ORDER BY LID")), ledgers);
        // A folder that was not made lists no files either, so this holds whether or not the save
        // got as far as making it; what counts is that no copy is left.
        QCOMPARE(QDir(images).entryList(QDir::Files), QStringList());
    }

    // Workstations saving new members with ledgers at once each get ids of their own, and every
    // member and ledger is stored.
    void workstationsSavingAtOnceGetIdsOfTheirOwn()
    {
        // Five workstations with two saves each give the ten members and ten ledgers counted at
        // the end.
        constexpr int Workstations = 5;
        constexpr int SavesEach = 2;
        // Guards the list of results, which the workstations append to while running side by side.
        QMutex mutex;
        QList<Staff::Saved> saved;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            // Each workstation gets its own connection, so the ids are contested in the database
            // and not within one shared connection.
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            for (int s = 0; s < SavesEach; ++s) {
                // Every save has a name of its own, such as "Staff 2-1", because a repeated ledger
                // name would be refused and hide what is being tested.
                const Staff::Saved one = save(
                    *workstation,
                    {.record = named(QStringLiteral("Staff %1-%2").arg(number).arg(s)), .createLedger = true});
                // Taken only after the save has finished. Locking around the save would put the
                // saves in a row, and they would no longer compete for ids.
                const QMutexLocker lock(&mutex);
                saved << one;
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        // A set keeps equal ids once, so a size of ten at the end means that no id was given out
        // twice.
        QSet<qint64> empIds;
        QSet<qint64> ledgerIds;
        for (const Staff::Saved &one : saved) {
            empIds << one.empId;
            ledgerIds << one.ledgerId;
            const std::optional<Staff::StaffRecord> read = Staff::ReadStaff(company(), one.empId);
            QVERIFY(read);
            const QString name = read->values.value(QStringLiteral("FirstName")).toString();
            // The ledger with the returned id must bear this member's name, which would fail if
            // two saves had received each other's ledger ids.
            QCOMPARE(test::countOf(company(),
                                   QStringLiteral("SELECT COUNT(*) FROM tblLedger WHERE LID = ? AND LName = ?"),
                                   {one.ledgerId, name}),
                     1);
        }
        QCOMPARE(empIds.size(), Workstations * SavesEach);
        QCOMPARE(ledgerIds.size(), Workstations * SavesEach);
        // Counts the rows themselves from id 3 on, so an extra member that no save reported would
        // show as well.
        QCOMPARE(
            test::countOf(company(), QStringLiteral("SELECT COUNT(*) FROM tblEmployee WHERE EmpID >= ?"), {FirstNewId}),
            qint64(Workstations * SavesEach));
    }

    // The copy is named by the id and the last three characters of the photo's name, in a
    // folder made when missing, replacing an older copy; a photo that is gone copies nothing,
    // and the copy itself is kept as it is.
    void copyingAPhoto_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<qint64>("empId");
        QTest::addColumn<bool>("olderCopy");
        // The expected file name, or an empty text where no copy is to be made.
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("a jpg") << "source/face.jpg" << qint64(12) << false << "12.jpg" << QByteArray("face");
        // The last three characters of "face.jpeg" are "peg", so the copy is 12.peg; the whole
        // suffix is not used.
        QTest::newRow("a jpeg") << "source/face.jpeg" << qint64(12) << false << "12.peg" << QByteArray("face");
        QTest::newRow("over an older copy")
            << "source/face.jpg" << qint64(12) << true << "12.jpg" << QByteArray("face");
        // Source and target are the same file here. Clearing the target before copying would
        // destroy the only picture, so "older" has to survive.
        QTest::newRow("the copy itself") << "Images/12.jpg" << qint64(12) << true << "12.jpg" << QByteArray("older");
        QTest::newRow("a photo that is gone") << "source/gone.jpg" << qint64(12) << false << "" << QByteArray();
        QTest::newRow("no photo") << "" << qint64(12) << false << "" << QByteArray();
        // 40000 is above 32767, the largest signed 16-bit number, so an id squeezed into that
        // width would give another file name.
        QTest::newRow("an id beyond 16 bits")
            << "source/face.jpg" << qint64(40000) << false << "40000.jpg" << QByteArray("face");
    }
    void copyingAPhoto()
    {
        QFETCH(QString, photo);
        QFETCH(qint64, empId);
        QFETCH(bool, olderCopy);
        QFETCH(QString, copy);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("source")));
        // Both source files exist in every row, while gone.jpg is never written.
        writeFile(dir.filePath(QStringLiteral("source/face.jpg")), "face");
        writeFile(dir.filePath(QStringLiteral("source/face.jpeg")), "face");
        const QString images = dir.filePath(QStringLiteral("Images"));
        // Only these rows find the Images folder in place; in the others CopyPhoto has to make it.
        if (olderCopy) {
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Images")));
            writeFile(dir.filePath(QStringLiteral("Images/12.jpg")), "older");
        }

        // An empty name must stay an empty path, since filePath would turn it into the path of the
        // temporary folder itself.
        const QString photoPath = photo.isEmpty() ? QString() : dir.filePath(photo);
        const QString copied = Staff::CopyPhoto(photoPath, empId, images);
        if (copy.isEmpty()) {
            QCOMPARE(copied, QString());
            return;
        }
        // Canonical paths make the comparison independent of links in the temporary folder's path.
        // A missing file has an empty canonical path, and two of those would be equal, so the
        // content check after this is needed too.
        QCOMPARE(QFileInfo(copied).canonicalFilePath(), QFileInfo(images + u'/' + copy).canonicalFilePath());
        QCOMPARE(fileContent(copied), content);
        // The photo is copied and not moved: the source must still be there.
        QVERIFY(QFile::exists(photoPath));
    }

    // The photo is copied under the member's new id and its copy kept in PhotoPath; opened
    // again with that copy it stays as it is. A copy that cannot be made leaves the member
    // saved without a photo, and says why.
    void thePhotoIsCopiedWithTheSave()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString photo = dir.filePath(QStringLiteral("face.jpg"));
        writeFile(photo, "face");
        const QString images = dir.filePath(QStringLiteral("Images"));

        const Staff::Saved saved = save(
            company(), {.record = named(QStringLiteral("Ravi")), .photo = photo, .imagesFolder = images});
        // The file is named 3.jpg after the id the insert gives out, so the save can settle the
        // copy's name only once that id is known.
        const QString copy = QDir(images).absoluteFilePath(QStringLiteral("%1.jpg").arg(FirstNewId));
        QCOMPARE(saved.photoPath, copy);
        QCOMPARE(saved.photoError, QString());
        QCOMPARE(fileContent(copy), QByteArray("face"));
        std::optional<Staff::StaffRecord> read = Staff::ReadStaff(company(), FirstNewId);
        QVERIFY(read);
        QCOMPARE(read->values.value(QStringLiteral("PhotoPath")).toString(), copy);

        // The record just read carries id 3, and the photo chosen is its own copy, so the save is
        // asked to copy a file onto itself.
        const Staff::Saved again = save(company(), {.record = *read, .photo = copy, .imagesFolder = images});
        QCOMPARE(again.photoPath, copy);
        QCOMPARE(fileContent(copy), QByteArray("face"));
        read = Staff::ReadStaff(company(), FirstNewId);
        QCOMPARE(read->values.value(QStringLiteral("PhotoPath")).toString(), copy);

        // An edit that fails leaves the copy the member has.
        const QString newFace = dir.filePath(QStringLiteral("new face.jpg"));
        writeFile(newFace, "new face");
        {
            // The condition matches the member being edited. The block ends the failure's life
            // here, before the later save that has to succeed.
            const test::InjectedFailure failure = test::InjectedFailure::whenRowUpdated(
                company(), QStringLiteral("tblEmployee"), QStringLiteral("NEW.EmpID = 3"));
            // A rollback restores the row but not a file. If the new picture had replaced 3.jpg
            // before the update failed, the old one would be lost.
            QVERIFY_THROWS_EXCEPTION(db::DbError,
                                     save(company(), {.record = *read, .photo = newFace, .imagesFolder = images}));
        }
        QCOMPARE(fileContent(copy), QByteArray("face"));

        // A file where the folder should be: no folder can be made there.
        const QString blocked = dir.filePath(QStringLiteral("blocked"));
        // With a plain file at this path, the Images folder below it cannot be created.
        writeFile(blocked, "not a folder");
        // The failed copy must not throw: the member is committed with id 4, and the reason comes
        // back in photoError.
        const Staff::Saved without = save(company(),
                                          {.record = named(QStringLiteral("Mini")),
                                           .photo = photo,
                                           .imagesFolder = blocked + QStringLiteral("/Images")});
        QCOMPARE(without.empId, FirstNewId + 1);
        QCOMPARE(without.photoPath, QString());
        QVERIFY(!without.photoError.isEmpty());
        // The record brought a PhotoPath of its own, but the column ends up empty, so no path to a
        // missing copy is stored.
        QCOMPARE(test::rowTexts(company(),
                                QStringLiteral("SELECT FirstName, PhotoPath FROM tblEmployee WHERE EmpID = ?"),
                                {without.empId}),
                 QStringList{"Mini:"});
    }

    // Categories and subjects by name; the lists of values in use give one entry per staff
    // member, the empty ones first, from their own column.
    void theListsOfferWhatIsStored()
    {
        // ACCOUNTS gets the higher id but comes first by name, so a list in id order would fail
        // the comparison.
        company().execute(QStringLiteral("INSERT INTO tblPayCategories (CategoryID, Category, Remarks, "
                                         "blnTeachingStaff) VALUES (?, ?, ?, ?)"),
                          {2, QStringLiteral("ACCOUNTS"), QString(), 0});
        QCOMPARE(academics::StaffCategories::CategoryNames(company()),
                 (QList<shell::PickEntry>{{2, QStringLiteral("ACCOUNTS")}, {1, QStringLiteral("GENERAL")}}));

        // Ties each list to the column it must read. The column's name becomes part of the stored
        // values, so a list reading another column would return, say, "Programme a" where
        // "PayScale a" is expected.
        const QList<std::pair<Staff::UsedList, QString>> lists{
            {Staff::UsedList::PayScale, QStringLiteral("PayScale")},
            {Staff::UsedList::AppointmentType, QStringLiteral("AppointmentType")},
            {Staff::UsedList::Programme, QStringLiteral("Programme")},
            {Staff::UsedList::AppointmentFTPT, QStringLiteral("AppointmentFTPT")},
            {Staff::UsedList::FacultyType, QStringLiteral("FacultyType")},
            {Staff::UsedList::SalaryMode, QStringLiteral("SalaryMode")},
            {Staff::UsedList::PGDegree, QStringLiteral("PGDegree")},
            {Staff::UsedList::UGDegree, QStringLiteral("UGDegree")},
            {Staff::UsedList::Qualification, QStringLiteral("qualification")},
            {Staff::UsedList::Specialization, QStringLiteral("Specialization")},
        };
        // Staff 1 and 2 hold "<column> b" and "<column> a", a third member NULL, a fourth the
        // same value as staff 2.
        company().execute(QStringLiteral("INSERT INTO tblEmployee (EmpID, FirstName) VALUES (3, 'Three')"));
        company().execute(QStringLiteral("INSERT INTO tblEmployee (EmpID, FirstName) VALUES (4, 'Four')"));
        // All columns are filled before any list is read, so a mixed-up column yields a wrong text
        // and not just an empty one.
        for (const auto &[list, column] : lists) {
            const QString set = QStringLiteral("UPDATE tblEmployee SET %1 = ? WHERE EmpID = ?").arg(column);
            company().execute(set, {column + QStringLiteral(" b"), 1});
            company().execute(set, {column + QStringLiteral(" a"), 2});
            // An empty QVariant is bound as NULL.
            company().execute(set, {QVariant(), 3});
            company().execute(set, {column + QStringLiteral(" a"), 4});
        }
        for (const auto &[list, column] : lists) {
            // Staff 1 to 4 hold b, a, NULL and a, which gives an empty text, a, a and b: the NULL
            // comes first as an empty text, and the repeated value is listed twice.
            QCOMPARE(Staff::UsedValues(company(), list),
                     (QStringList{QString(), column + QStringLiteral(" a"), column + QStringLiteral(" a"),
                                  column + QStringLiteral(" b")}));
        }
    }

    // Subjects by name.
    void theSubjectsByName()
    {
        // Removes the subjects the company already has, so that the expected list can be complete.
        // The two added below have ids in the reverse of their name order.
        company().execute(QStringLiteral("DELETE FROM tblSubject"));
        company().execute(QStringLiteral("INSERT INTO tblSubject (SubjectID, SubjectName) VALUES (?, ?)"),
                          {1, QStringLiteral("Physics")});
        company().execute(QStringLiteral("INSERT INTO tblSubject (SubjectID, SubjectName) VALUES (?, ?)"),
                          {2, QStringLiteral("Chemistry")});
        QCOMPARE(Staff::SubjectList(company()),
                 (QList<shell::PickEntry>{{2, QStringLiteral("Chemistry")}, {1, QStringLiteral("Physics")}}));
    }

    // A login is found by its name, an apostrophe and all; another name finds none.
    void aLoginIsFoundByName()
    {
        // One above the highest id in use, so the new login cannot collide with an existing one.
        const qint64 id = test::countOf(company(), QStringLiteral("SELECT MAX(UserID) FROM tblUserMaster")) + 1;
        // An apostrophe would end a quoted SQL text early if the name were written straight into a
        // statement.
        db::insertRow(company(), QStringLiteral("tblUserMaster"),
                      {{QStringLiteral("UserID"), id}, {QStringLiteral("UserName"), QStringLiteral("O'Neil")}});
        QCOMPARE(Staff::UserNamed(company(), QStringLiteral("O'Neil")), id);
        // One letter longer than the stored name, so a match on just the beginning would be
        // noticed. The result is 0 when no login has the name.
        QCOMPARE(Staff::UserNamed(company(), QStringLiteral("O'Neill")), 0);
    }
};

// The class has Q_OBJECT and is declared in a .cpp file, so the generated .moc has to be included
// after the full declaration; without it the class's meta-object code would be missing at link
// time.
TAVRIN_REGISTER_TEST(StaffTest)

#include "tst_staff.moc"
