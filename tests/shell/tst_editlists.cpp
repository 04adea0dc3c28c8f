/*
 * Runs the listings of the edit window against a test company's database and checks which columns
 * and rows come back. MasterListing and VoucherListing give a statement with its parameters, or
 * nothing for a kind without a listing; run executes it, and shownColumns takes the names to
 * compare. The company is opened once and given a few lookup rows, such as a semester, a course
 * and a class, that later entries refer to by id. The slots after the column checks add their own
 * entries and then count or read what their listing returns.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/DocumentWindows.h"
#include "shell/EditLists.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// The period is February 2026 with its last day included: periodLimitsVoucherDates counts an entry
// of the 28th and leaves out those of 31 January and 1 March.
const QDate From(2026, 2, 1);
const QDate To(2026, 2, 28);

// Drops the first column, which the expected lists leave out, and keeps the others in the order
// the statement selects them. The names come from the result and not from a row, so a listing that
// finds no entries can be checked too.
QStringList shownColumns(const db::Recordset &rows)
{
    return rows.fieldNames().mid(1);
}

// The values go beside the text as parameters, one for each question mark, so a value holding a
// quote needs no escaping here.
db::Recordset run(db::Connection &company, const Listing &listing)
{
    return company.query(listing.sql, listing.params);
}

} // namespace

// The slots share one company, and Qt Test runs them in the order they are declared, so a slot
// must not count on an empty table. The tests that count vouchers keep apart by type id: 1023,
// 1026, 1029, 1030 and 1032 are taken, and a new test should pick another.
class EditListsTest : public test::TestCase
{
    Q_OBJECT

    test::SharedCompany company;

    // Columns missing from the map get no value from the test. Several tests rely on this, such as
    // the student without a semester in admissionsWithinThePeriod.
    void add(const QString &table, const QVariantMap &row) { db::insertRow(*company, table, row); }

private Q_SLOTS:
    void initTestCase()
    {
        company.open(QStringLiteral("EditLists"));
        add("tblSemester", {{"SemesterID", 1}, {"Semester", "Sem 1"}});
        add("tblCourse", {{"CourseID", 1}, {"CourseName", "BSc"}});
        // This class names no voucher type, so it stays out of the count for type 1023 in
        // classTypeFiltersOnlyWhenSearching.
        add("tblClassMaster", {{"ClassID", 5}, {"ClassName", "BSc A"}, {"CourseID", 1}});
        // Three subjects are needed to tell a proper join from a loose one: a listing that failed
        // to match SubjectID would return a question paper three times.
        add("tblSubject", {{"SubjectID", 1}, {"SubjectCode", "PHY"}, {"SubjectName", "Physics"}});
        add("tblSubject", {{"SubjectID", 2}, {"SubjectCode", "CHE"}, {"SubjectName", "Chemistry"}});
        add("tblSubject", {{"SubjectID", 3}, {"SubjectCode", "BIO"}, {"SubjectName", "Biology"}});
    }
    void cleanupTestCase() { company.close(); }

    // Every master kind's listing runs on the engine and shows its columns by their own names,
    // whatever case the engine hands names back in.
    void masterKindListsItsColumns_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("columns");
        // The kind is both the row's name in the test output and the value fetched by the test.
        const auto row = [](const char *kind, const char *columns) { QTest::newRow(kind) << kind << columns; };
        // The literals are joined into one string that is later split at each blank, so every
        // piece but the last must end with one. Without it two names would merge, here into
        // NameOfFatherCast.
        row("Admission",
            "AdmissionNo StudentName MiddleName LastName CourseName Semester AddressPemanent NameOfFather "
            "Cast Nationality Religion Location AdmissionTo Sex MotherName PhoneNo Deactive RollNumber "
            "title Mobile Email PH ClassNo Medium");
        row("Student Category", "Category Description");
        row("Fees Head", "FeesName Feesgroup CollectionPeriod FineChargeable SortOrder");
        row("Fees Structure", "FSName FromDate ToDate");
        row("Concession Template", "ConcessionName");
        row("Subject", "SubjectCode SubjectName SubjectPriority");
        row("Accredited University", "UniversityName Location Remarks");
        row("Document", "Document");
        row("CourseCategory", "CourseCategoryName");
        row("Course", "CourseName TotalDurationMonths");
        row("Semester", "Semester Remarks");
        row("Department", "DepartmentName HeadOfDept Location");
        row("Bus Stop", "StopName Description Fees");
        row("Bus Route", "RouteName TotalKMS TotalTime");
        row("Carrier",
            "CarrierName CarrierNO SeatingCapacity RentedFrom RentedTo Model ChassisNo EngineNo InsuranceNo "
            "InsuranceExpiry TaxExpiryDate BusInCharge OwnerName OwnerAddress");
        row("Question Classification", "ClassificationName Description Mark NegativeMark");
        row("Question", "QuestionName ClassificationID CourseID Chapter");
        row("Certificate Template", "TemplateName TemplateValue");
        row("Area", "Area Remarks");
        row("Category", "Category Remarks");
        row("Ledger",
            "LedgerName LedgerAliasName AccountGroup Nature OPBalance Address CreditDays Phone TaxNo Area "
            "Notes EmailAddress MobileNo");
        // Only the leading column is dropped, so SMSSchID, though it looks like an id, is expected
        // among the shown columns.
        row("SmsScheme",
            "SMSSchID SMSName SendingScenario SenderCompany productName SendingScenarioID SMSTemplate "
            "MobileNUmber APIString SchemeName");
        row("Employee",
            "EmpCode Name Address NameOfFather PhNo MaritialStatus NameOFNominee Spouse SpouseEmployed "
            "OwnerOfResidence PANNo BloodGroup Designation Qualification Sex");
        row("EmployeeCategory", "Category Remarks TeachingStaff");
        row("Account Group", "AccountGroup Nature SortOrder");
        row("CostCentre", "Name Description1 Description2 Description3");
        row("VoucherType", "VoucherType ParentVoucherType Status SortOrder ShortKey");
        row("User Group", "GroupName");
        row("User", "UserName Status");
        row("Activity Monitor", "SystemName LoginName DateOf Timeof Action TypeofAction OldData NewData");
    }
    void masterKindListsItsColumns()
    {
        // QFETCH finds a column by the variable's name and insists on its type, so both must agree
        // with the addColumn calls of the data function.
        QFETCH(QString, kind);
        QFETCH(QString, columns);
        QVERIFY(IsMasterListKind(kind));
        const std::optional<Listing> listing = MasterListing(kind, {}, From, To);
        // An unknown kind gives an empty optional, which must be caught here before it is
        // dereferenced below.
        QVERIFY(listing);
        // The lists must agree in names, letter case, order and length, so adding or moving a
        // column in a listing means changing its row in the data function.
        QCOMPARE(shownColumns(run(*company, *listing)), columns.split(QLatin1Char(' ')));
    }

    void everyMasterKindIsTested()
    {
        // The number equals the rows of masterKindListsItsColumns_data. A kind added to the
        // listings needs a row there as well as a higher number here.
        QCOMPARE(MasterListKinds().size(), 30);
        // A name that is no master kind gives no listing, rather than one that fails when run.
        QVERIFY(!MasterListing(QStringLiteral("Bank Reconciliation"), {}, From, To));
    }

    void voucherKindListsItsColumns_data()
    {
        QTest::addColumn<int>("parentKind");
        QTest::addColumn<QString>("columns");
        // The kind's number becomes the row's name. The temporary string lives until the end of
        // the statement, and newRow keeps its own copy of the name.
        const auto row = [](int kind, const char *columns) {
            QTest::newRow(qPrintable(QString::number(kind))) << kind << columns;
        };
        // These four kinds share one set of columns, so one expectation serves them; each still
        // gets a row of its own and is reported separately.
        for (int accounts : {7, 8, 9, 10})
            row(accounts,
                "VoucherNo VchDate DRLedger CRLedger Amount narration ChequeNo BankName ChequeStatus Notes "
                "CCName AutoNum");
        row(23, "ClassName CourseName StartDate EndDate Deactive TotalDurationMonths");
        // The comparison minds letter case, so VchNO here and for kind 36 is not interchangeable
        // with the VchNo of kind 25.
        row(24,
            "VchNO VchDate FeesDate AdmissionNo StudentName MiddleName LastName TotalAmount ClassName Semester "
            "TotDiscount Cancelled CollectedDate MOP ChequeNo BankName ChequeStatus");
        row(25, "VchNo VchDate Vchtype AdmissionNo StudentName MiddleName LastName");
        row(26, "VchNo VchDate ClassName Semester FineDate Fine");
        row(27, "AdmissionNo StudentName MiddleName LastName ClassName Semester FSName");
        row(29, "VchNo VchDate Date");
        row(30, "VchNo VchDate ClassName Semester SubjectName");
        row(32, "VchNo VchDate ClassName SubjectCode");
        row(33, "VchNo VchDate ExamTemplate ClassName");
        row(34, "VchNo VchDate");
        row(35, "VchNo VchDate ClassName FromDate ToDate");
        row(36, "VchNO VchDate TCDate ApplyAate IssueDate");
        row(37, "VchNo VchDate AdmissionNo StudentName MiddleName LastName");
        row(38, "VchNo AdmissionNo VchDate");
        row(40, "VchNo VchDate AdmissionNo StudentName MiddleName LastName UserName");
        row(50, "VchNo VchDate UserName FeesName Amount");
        row(51, "VchNo VchDate SMSScheme");
    }
    void voucherKindListsItsColumns()
    {
        QFETCH(int, parentKind);
        QFETCH(QString, columns);
        // The type id 1000 belongs to no entry added here, as only the column names matter. The
        // flag after the filter asks for the period to be applied.
        const std::optional<Listing> listing = VoucherListing(parentKind, 1000, {}, true, From, To);
        QVERIFY(listing);
        QCOMPARE(shownColumns(run(*company, *listing)), columns.split(QLatin1Char(' ')));
        // What is listed can be deleted: by the kind's window, or, for classes, in their own.
        const DocumentWindow *window = DocumentWindowOf(parentKind);
        // Stops the test before the pointer is read when a kind has no document window.
        QVERIFY(window);
        QCOMPARE(window->deletion,
                 parentKind == 23 ? DocumentWindow::Deletion::InItsOwnWindow : DocumentWindow::Deletion::ByWindow);
    }

    void timeTablesAndClassShiftingHaveNoListing()
    {
        // Both kinds do have a document window, as the checks below read its deletion, so a
        // missing listing doesn't mean an unknown kind.
        QVERIFY(!VoucherListing(31, 1, {}, true, From, To));
        QVERIFY(!VoucherListing(39, 1, {}, true, From, To));
        // Nor can they be deleted from the edit window.
        QCOMPARE(DocumentWindowOf(31)->deletion, DocumentWindow::Deletion::None);
        QCOMPARE(DocumentWindowOf(39)->deletion, DocumentWindow::Deletion::None);
    }

    // A paper is listed once, with the code of its own subject, not once per subject.
    void questionPaperListsItsOwnSubject()
    {
        add("tblQuestionPaper",
            {{"VchID", 71},
             {"VchNo", 1},
             {"VchDate", QDate(2026, 2, 3)},
             {"CourseID", 5},
             {"SubjectID", 2},
             {"VchtypeID", 1032}});
        const db::Recordset rows = run(*company, *VoucherListing(32, 1032, {}, true, From, To));
        QCOMPARE(rows.recordCount(), 1);
        // The listing returns the paper's VchID under the name ID; for working days the same name
        // carries the id column.
        QCOMPARE(rows.integer(QStringLiteral("ID")), 71);
        QCOMPARE(rows.text(QStringLiteral("SubjectCode")), QStringLiteral("CHE"));
        // The paper's CourseID holds 5, which is the id of the class BSc A, while the only course
        // added has id 1. The name can appear only if the listing reads that column as a class id.
        QCOMPARE(rows.text(QStringLiteral("ClassName")), QStringLiteral("BSc A"));
    }

    // The period compares dates as dates (a text comparison would put "2026-02-10" and
    // "10-Feb-2026" apart); kinds that ignore the period list every entry of their type.
    void periodLimitsVoucherDates()
    {
        // One entry falls before the period, one inside it, one on its last day and one after it,
        // so ids 2 and 3 are the ones to be found.
        for (const auto &[id, date] : {std::pair{1, QDate(2026, 1, 31)}, std::pair{2, QDate(2026, 2, 10)},
                                       std::pair{3, QDate(2026, 2, 28)}, std::pair{4, QDate(2026, 3, 1)}}) {
            // Both tables get the same ids and dates, so any difference in the counts below comes
            // from the listing and not from the data.
            add("tblWorkingDays", {{"id", id}, {"VchNo", id}, {"VchDate", date}, {"VchtypeID", 1029}});
            add("tblBusJoining",
                {{"VchID", id},
                 {"VchNo", id},
                 {"VchDate", date},
                 {"ClassID", 5},
                 {"SemesterID", 1},
                 {"VchtypeID", 1026}});
        }
        // Its date lies inside the period but its type is 1030, so it would raise the counts below
        // to 3 and 5 if the listing did not go by type.
        add("tblWorkingDays", {{"id", 9}, {"VchNo", 9}, {"VchDate", QDate(2026, 2, 11)}, {"VchtypeID", 1030}});
        db::Recordset rows = run(*company, *VoucherListing(29, 1029, {}, true, From, To));
        QCOMPARE(rows.recordCount(), 2);
        // A fresh result stands on its first row, so this also checks that entry 2 comes before
        // entry 3.
        QCOMPARE(rows.integer(QStringLiteral("ID")), 2);
        // Without the period the four entries of type 1029 are listed, those of January and March
        // included.
        rows = run(*company, *VoucherListing(29, 1029, {}, false, From, To));
        QCOMPARE(rows.recordCount(), 4);
        // Bus joinings ignore the filter as well as the period: the condition 1=0 would leave no
        // rows if it were applied, yet all four are expected.
        rows = run(*company, *VoucherListing(26, 1026, {" AND 1=0", {}}, true, From, To));
        QCOMPARE(rows.recordCount(), 4);
    }

    // A class type takes the search's filter only in the Advanced mode.
    void classTypeFiltersOnlyWhenSearching()
    {
        add("tblClassMaster", {{"ClassID", 6}, {"ClassName", "BSc B"}, {"CourseID", 1}, {"VchtypeID", 1023}});
        // The condition is added to the listing's own text, so it depends on the alias k that the
        // class listing gives its table. No class is called "nothing", so applying it must empty
        // the result.
        const ListingFilter none{QStringLiteral(" AND k.ClassName = ?"), {QStringLiteral("nothing")}};
        // The last argument is left out, so the filter is ignored and class 6 is found. It has no
        // dates, and asking for the period does not drop it.
        QCOMPARE(run(*company, *VoucherListing(23, 1023, none, true, From, To)).recordCount(), 1);
        // The final true stands for the Advanced mode, in which the filter takes effect.
        QCOMPARE(run(*company, *VoucherListing(23, 1023, none, false, From, To, true)).recordCount(), 0);
    }

    // The activity of one user, a name with a quote found as typed.
    void activityOfOneUser()
    {
        // The same user appears twice with another between, so the expected count of 2 shows that
        // the other is left out and that repeated entries are not merged.
        for (const char *user : {"O'Brien", "admin", "O'Brien"})
            add("tbluserlog",
                {{"SystemName", "PC1"},
                 {"LoginName", user},
                 {"DateOf", QDate(2026, 2, 2)},
                 {"TimeOF", "10:00"},
                 {"Action", "Login"}});
        const db::Recordset rows = run(
            *company, *MasterListing(QStringLiteral("Activity Monitor"), ActivityOfUser("O'Brien"), From, To));
        QCOMPARE(rows.recordCount(), 2);
        QCOMPARE(rows.text(QStringLiteral("LoginName")), QStringLiteral("O'Brien"));
    }

    // Admissions are limited to the period by their admission date.
    void admissionsWithinThePeriod()
    {
        // This student has a semester id, so the listing shows the name from tblSemester, "Sem 1".
        add("tblStudent",
            {{"StudentID", 1},
             {"AdmissionNo", "A1"},
             {"AdmissionDate", QDate(2026, 2, 5)},
             {"CourseID", 1},
             {"SemesterID", 1}});
        // With neither course nor semester, this student checks that missing lookups don't drop
        // the row, and that the Semester column then shows the division, "D".
        add("tblStudent",
            {{"StudentID", 2}, {"AdmissionNo", "A2"}, {"AdmissionDate", QDate(2025, 6, 5)}, {"Division", "D"}});
        db::Recordset rows = run(*company, *MasterListing(QStringLiteral("Admission"), {}, From, To));
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(rows.text(QStringLiteral("Semester")), QStringLiteral("Sem 1"));
        // Moving the start back to January 2025 brings in the admission of June 2025.
        rows = run(*company, *MasterListing(QStringLiteral("Admission"), {}, QDate(2025, 1, 1), To));
        QCOMPARE(rows.recordCount(), 2);
        // Student A2 is expected last although admitted earlier, so the listing must not be
        // ordered by ascending admission date.
        rows.moveLast();
        QCOMPARE(rows.text(QStringLiteral("Semester")), QStringLiteral("D"));
    }
};

// Q_OBJECT is used in a .cpp file here, so the generated .moc file has to be included after the
// class, or its meta-object would be missing at link time.
TAVRIN_REGISTER_TEST(EditListsTest)
#include "tst_editlists.moc"
