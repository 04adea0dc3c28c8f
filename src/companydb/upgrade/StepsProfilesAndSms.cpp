// Steps 279 to 354: the student's profile, language, passport and contact columns, the staff
// member's personal, academic, salary and bank columns, the SMS tables, question papers,
// opening dues, the voucher columns of fee joinings and fee history, student categories and
// the bus-fee head.

#include "UpgradeStep.h"

#include "companydb/CompanySchema.h"

#include "platform/db/Connection.h"
#include "platform/db/Schema.h"

namespace tavrin::companydb::upgrade {

namespace {

// A column added with its fill, or (filled false) added and left as it is.
struct Profile
{
    const char *column;
    Value fill;
    bool filled = true;
};

// The staff member's columns, in the order they are added and then filled.
const QList<Profile> &staffColumns()
{
    static const QList<Profile> columns{
        {"FirstName", Value::of(QStringLiteral("name"))},
        {"MIddleName", EmptyText},
        {"LastName", EmptyText},
        {"MotherName", EmptyText},
        {"City", EmptyText},
        {"State", EmptyText},
        {"Pincode", EmptyText},
        {"STDCode", EmptyText},
        {"LandLine", EmptyText},
        {"Mobile", EmptyText},
        {"Email", EmptyText},
        {"Religion", EmptyText},
        {"Caste", EmptyText},
        {"FaxPhone", EmptyText},
        {"AppointmentType", EmptyText},
        {"Programme", EmptyText},
        // No course is known for an existing staff member: NULL says so, and a join on the
        // course finds nothing either way.
        {"CourseID", 0, false},
        {"DA", 0},
        {"AppointmentFTPT", EmptyText},
        {"FacultyType", EmptyText},
        {"SalaryMode", EmptyText},
        {"HRA", 0},
        {"GrossPay", 0},
        {"OtherAllowance", 0},
        {"DoctrateDegree", 0},
        {"PGDegree", EmptyText},
        {"UGDegree", EmptyText},
        {"Specialization", EmptyText},
        {"TeachingExpYrs", EmptyText},
        {"ResearchExpYrs", EmptyText},
        {"BankName", EmptyText},
        {"BankBranch", EmptyText},
        {"IFSCCode", EmptyText},
        {"NationalPublis", EmptyText},
        {"Patents", EmptyText},
        {"NoPGProjects", EmptyText},
        {"NoDoctorateStud", EmptyText},
        {"InternationalPublis", EmptyText},
        {"NoBooksPublis", EmptyText},
        {"IsPH", 0},
        {"FYCommSubTeacher", EmptyText},
        {"FYCommSub", EmptyText},
        {"ExpertMember", 0},
        {"AICTEgrants", 0},
        {"PayScale", EmptyText},
        {"DateofPromotion", EmptyText},
        {"DateofRetirement", EmptyText},
        {"GISAccNo", EmptyText},
        {"BankAccNo", EmptyText},
    };
    return columns;
}

// The student's profile columns, in the order they are added and then filled.
const QList<Profile> &studentProfileColumns()
{
    static const QList<Profile> columns{
        {"CourseLevel", EmptyText},
        {"MiddleName", EmptyText},
        {"LastName", EmptyText},
        {"Title", EmptyText},
        {"Mobile", EmptyText},
        {"Programme", EmptyText},
        {"Reserved", 0},
        {"PH", 0},
        {"ECONBA", 0},
        {"Hostel", 0},
        {"blnLateralEntry", 0},
        {"ValidDate", EmptyText},
        {"QualPassDate", EmptyText},
        {"QualBoard", EmptyText},
        {"SSLCSchool", EmptyText},
        {"SSLCCertRegNo", EmptyText},
        {"SSLCBoard", EmptyText},
        {"SSLCPassDate", EmptyText},
    };
    return columns;
}

Action addProfileColumns(const QString &table, const QList<Profile> &columns)
{
    std::vector<Action> actions;
    for (const Profile &p : columns)
        actions.push_back(addColumn(table, QString::fromLatin1(p.column)));
    return steps(actions);
}

Action fillProfileColumns(const QString &table, const QList<Profile> &columns)
{
    std::vector<Action> actions;
    for (const Profile &p : columns) {
        if (p.filled)
            actions.push_back(setWhereNull(table, QString::fromLatin1(p.column), p.fill));
    }
    return steps(actions);
}

// A table and the columns of it that a statement reads or writes.
// A data statement that runs only where every table and column it names exists: a fill whose
// source or target is missing has nothing to do.
Action statement(const Needs &uses, const QString &sql, std::function<QString(const db::Dialect &)> tail = {})
{
    return [=](Context &context) {
        db::Connection &cn = context.company;
        if (present(cn, uses))
            cn.execute(tail ? sql.arg(tail(cn.dialect())) : sql);
    };
}

// Zero where NULL, written as the text "0" where the column holds text (the admission number
// is typed as text and read as a number).
Action zeroWhereNull(const QString &table, const QString &column)
{
    return [=](Context &context) {
        if (!context.company.hasTable(table) || !context.company.hasColumn(table, column))
            return;
        const bool text = companyColumn(table, column).type == db::ColumnType::Text;
        setWhereNull(table, column, text ? QVariant(QStringLiteral("0")) : QVariant(0))(context);
    };
}

// Lets a column hold NULL again where the description allows it. Only PostgreSQL can have
// kept an older NOT NULL: a SQLite company was always built from the description.
Action allowNull(const QString &table, const QString &column)
{
    return [=](Context &context) {
        db::Connection &cn = context.company;
        if (!cn.hasTable(table) || !cn.hasColumn(table, column) || companyColumn(table, column).notNull)
            return;
        db::setColumnNullable(cn, table, column, true);
    };
}

// A fee history row of an opening due takes the voucher number of its opening. The opening's
// lines share one number; a row whose openings disagree is left empty rather than given one
// of them at random, and the fill goes on for the others.
Action feesHistoryVchNoFromOpening()
{
    return statement(
        {{QStringLiteral("tblFeesHistory"),
          {QStringLiteral("VchNo"), QStringLiteral("RefNo"), QStringLiteral("VchTypeID")}},
         {QStringLiteral("tblOpening"),
          {QStringLiteral("VchNo"), QStringLiteral("VchID"), QStringLiteral("VchTypeID")}}},
        QStringLiteral("UPDATE tblFeesHistory SET VchNo = "
                       "(SELECT MIN(o.VchNo) FROM tblOpening o WHERE o.VchID = tblFeesHistory.RefNo "
                       "AND o.VchTypeID = tblFeesHistory.VchTypeID) "
                       "WHERE VchNo IS NULL AND "
                       "(SELECT COUNT(DISTINCT o.VchNo) FROM tblOpening o WHERE o.VchID = tblFeesHistory.RefNo "
                       "AND o.VchTypeID = tblFeesHistory.VchTypeID) = 1"));
}

// An opening due belongs to the student's latest class: the class with the latest start date
// among the student's memberships (the higher class id when two start together).
Action openingClassFromLatestMembership()
{
    return statement(
        {{QStringLiteral("tblOpening"), {QStringLiteral("ClassID"), QStringLiteral("StudentID")}},
         {QStringLiteral("tblClassStudents"), {QStringLiteral("ClassID"), QStringLiteral("StudentID")}},
         {QStringLiteral("tblClassMaster"), {QStringLiteral("ClassID"), QStringLiteral("StartDate")}}},
        QStringLiteral("UPDATE tblOpening SET ClassID = "
                       "(SELECT m.ClassID FROM tblClassStudents m JOIN tblClassMaster c ON c.ClassID = m.ClassID "
                       "WHERE m.StudentID = tblOpening.StudentID ORDER BY c.StartDate DESC, m.ClassID DESC%1) "
                       "WHERE ClassID IS NULL"),
        [](const db::Dialect &d) { return d.limit(1); });
}

// Students without a category get the one with the lowest id; none while there is none.
Action studentCategoryFromLowest()
{
    return statement(
        {{QStringLiteral("tblStudent"), {QStringLiteral("StudentCategoryID")}},
         {QStringLiteral("tblStudentCategory"), {QStringLiteral("Categoryid")}}},
        QStringLiteral("UPDATE tblStudent SET StudentCategoryID = (SELECT MIN(Categoryid) FROM tblStudentCategory) "
                       "WHERE StudentCategoryID IS NULL"));
}

} // namespace

std::vector<Step> stepsProfilesAndSms()
{
    const QString student = QStringLiteral("tblStudent");
    const QString sms = QStringLiteral("tblSendSMS");
    const QString scheme = QStringLiteral("tbltransSMSScheme");
    const QString paper = QStringLiteral("tblQuestionPaper");
    const QString opening = QStringLiteral("tblOpening");
    const QString joining = QStringLiteral("tblFeesJoining");
    const QString history = QStringLiteral("tblFeesHistory");
    const QString employee = QStringLiteral("tblEmployee");
    return {
        {279, changeColumn(student, QStringLiteral("IdentificationMarks"))},
        {280, setWhereNull(student, QStringLiteral("IdentificationMarks"), EmptyText)},
        {281, addColumn(student, QStringLiteral("ClassNo"), 0)},
        {282, addColumn(student, QStringLiteral("FirstLanguage"), EmptyText)},
        {283, addColumn(student, QStringLiteral("SecondLanguage"), EmptyText)},
        {284, addColumn(student, QStringLiteral("GuardianOccupation"), EmptyText)},
        {285, addColumn(student, QStringLiteral("LeavesToSchool"), EmptyText)},
        {286, addColumn(student, QStringLiteral("Medium"), EmptyText)},
        {287, addColumn(student, QStringLiteral("VaccinationDate"), EmptyText)},
        {288, addColumn(student, QStringLiteral("Awards"), EmptyText)},
        {289, addColumn(student, QStringLiteral("TeacherRemark"), EmptyText)},
        {290, addColumn(student, QStringLiteral("ParentRemark"), EmptyText)},
        {291, addColumn(QStringLiteral("tblSubject"), QStringLiteral("blnOptional"), 0)},
        {292, addColumn(student, QStringLiteral("OptionalSubjectIDs"), EmptyText)},
        {293, addColumn(student, QStringLiteral("PlaceOfBirth"), EmptyText)},
        {294, addColumn(student, QStringLiteral("PassportExpiry"), EmptyText)},
        {295, addColumn(student, QStringLiteral("VisaDetails"), EmptyText)},
        {296, addColumn(student, QStringLiteral("VisaExpiry"), EmptyText)},
        // Widens an SMS table that exists already; a new one is made wide enough below.
        {297, changeColumn(sms, QStringLiteral("SMS"))},
        {298, createTable(sms)},
        {299, createTable(scheme)},
        {300, addColumn(scheme, QStringLiteral("MobileNUmber"))},
        {301, addColumn(scheme, QStringLiteral("APIString"))},
        {302, changeColumn(scheme, QStringLiteral("SendingScenario"))},
        {303, addColumn(scheme, QStringLiteral("SendingScenarioID"))},
        {304, addColumn(student, QStringLiteral("Email"), EmptyText)},
        {305, addColumn(student, QStringLiteral("SMSSChID"), 0)},
        {306, addColumn(student, QStringLiteral("PhoneNo1"), EmptyText)},
        {307, addColumn(student, QStringLiteral("PhoneNo2"), EmptyText)},
        {308, addColumn(QStringLiteral("tblClassMaster"), QStringLiteral("Deactive"), 0)},
        {309, addColumn(QStringLiteral("tblClassStudents"), QStringLiteral("Deactive"), 0)},
        // Chapter columns of a question-paper table that exists already; a new one has them.
        {310, addColumn(paper, QStringLiteral("Chapter"))},
        {311, addColumn(paper, QStringLiteral("Chapters"), EmptyText)},
        {312, createTable(paper)},
        {313, addColumn(opening, QStringLiteral("DueDate"), EmptyText)},
        {314, addColumn(opening, QStringLiteral("FeesDueDate"), EmptyText)},
        {315, feesHistoryVchNoFromOpening()},
        {316, steps({addColumn(opening, QStringLiteral("ClassID")), openingClassFromLatestMembership()})},
        {317, addColumn(opening, QStringLiteral("VchTypeID"), 38)},
        {318, addColumn(opening, QStringLiteral("CCID"), 1)},
        {319, createTable(opening)},
        {320, addColumn(joining, QStringLiteral("VchID"), Value::of(QStringLiteral("FeesJID")))},
        {321, changeColumn(joining, QStringLiteral("VchNo"))},
        {322, addColumn(joining, QStringLiteral("Vchdate"), Value::of(QStringLiteral("FJDate")))},
        {323, addColumn(joining, QStringLiteral("ClosingDate"))},
        {324, steps({changeColumn(history, QStringLiteral("Vchtype")), allowNull(history, QStringLiteral("Vchtype"))})},
        {325, addColumn(history, QStringLiteral("VchtypeID"))},
        {326, addColumn(history, QStringLiteral("CCID"))},
        {327, addColumn(history, QStringLiteral("ConcessionPer"))},
        {328, addColumn(history, QStringLiteral("ConcessionAmt"))},
        {329, addColumn(history, QStringLiteral("ConcessionID"))},
        {330, addColumn(history, QStringLiteral("Division"), EmptyText)},
        {331, addColumn(history, QStringLiteral("VchNo"), 0)},
        {332, addColumn(history, QStringLiteral("FSID"), 0)},
        {333, addProfileColumns(employee, staffColumns())},
        {334, fillProfileColumns(employee, staffColumns())},
        {335, addColumn(student, QStringLiteral("RollNumber"))},
        {336, addColumn(student, QStringLiteral("RankNumber"))},
        {337, setWhereNull(student, QStringLiteral("RollNumber"), EmptyText)},
        {338, setWhereNull(student, QStringLiteral("RankNumber"), EmptyText)},
        {339, zeroWhereNull(student, QStringLiteral("AdmissionNo"))},
        {340, setWhereNull(student, QStringLiteral("StudentName"), EmptyText)},
        {341, setWhereNull(student, QStringLiteral("AddressPemanent"), EmptyText)},
        {342, setWhereNull(student, QStringLiteral("Address"), EmptyText)},
        {343, setWhereNull(student, QStringLiteral("CourseName"), EmptyText)},
        {344, addProfileColumns(student, studentProfileColumns())},
        {345, fillProfileColumns(student, studentProfileColumns())},
        {346, createTable(QStringLiteral("tblStudentCategory"))},
        {347, steps({addColumn(student, QStringLiteral("StudentCategoryID")), studentCategoryFromLowest()})},
        {348, addColumn(QStringLiteral("tblPayCategories"), QStringLiteral("blnTeachingStaff"), 0)},
        {349, addColumn(QStringLiteral("tblUniversity"), QStringLiteral("Remarks"), EmptyText)},
        {350, addColumn(QStringLiteral("tblCourse"), QStringLiteral("UniversityID"), 0)},
        {351, addColumn(QStringLiteral("tblCourse"), QStringLiteral("CourseCategoryID"), 0)},
        {352, addColumn(QStringLiteral("tblCourseDetail"), QStringLiteral("Class"), EmptyText)},
        {353, setWhereNull(QStringLiteral("tblVchType"), QStringLiteral("ShortKey"), EmptyText)},
        {354,
         insertIfMissing(QStringLiteral("tblFees"),
                         {{QStringLiteral("FeesID"), 1},
                          {QStringLiteral("FeesName"), QStringLiteral("BUS FEES")},
                          {QStringLiteral("Feesgroup"), QStringLiteral("SCHOOL FEES")},
                          {QStringLiteral("CollectionPeriod"), QStringLiteral("Monthly")},
                          {QStringLiteral("FineChargeable"), 0},
                          {QStringLiteral("Amount"), 0},
                          {QStringLiteral("GracePeriod"), 0},
                          {QStringLiteral("Fine"), 0},
                          {QStringLiteral("SortOrder"), 1},
                          {QStringLiteral("LedgerID"), 0},
                          {QStringLiteral("DefaultYes"), 1},
                          {QStringLiteral("ShowInPrint"), 1},
                          {QStringLiteral("CCID"), 1}},
                         {QStringLiteral("FeesID"), QStringLiteral("FeesName")})},
    };
}

} // namespace tavrin::companydb::upgrade
