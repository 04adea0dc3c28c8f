/*
 * Turns a listing kind into the SQL text and bound values that fetch its rows; apart from one
 * lookup of a voucher type, nothing here talks to a database. Two sets of definitions feed it:
 * master lists found by name in a table built once, and voucher lists picked by the number of the
 * parent kind. Each definition holds the pieces of a SELECT, and MasterListing or VoucherListing
 * joins them with the caller's filter and the sort order. Placeholders are positional, so values
 * must be appended in the same order as the question marks enter the text. A kind without a
 * definition gives an empty optional instead of a query.
 */
#include "EditLists.h"

#include "VoucherTypeRows.h"

#include "platform/db/Connection.h"

#include <QHash>

namespace tavrin::shell {

namespace {

// One column of a listing: what is selected and the name it is shown under. Every name is
// given quoted so both engines hand it back in the same case.
struct Column
{
    // A bare column, a column with its table alias, or a whole SQL expression; it goes into the
    // query text as written.
    const char *expr;
    // Left null, the name is taken from expr, which works for plain columns only. An expression
    // such as a CASE or a subquery needs a name here, or everything after its last dot would
    // become the heading.
    const char *name = nullptr;
};

// Builds the text between SELECT and FROM. The key comes first under the fixed name "ID", whatever
// the table calls it, so a reader of the rows finds it the same way for every kind.
QString selectList(const char *id, std::initializer_list<Column> columns)
{
    QString text = QString::fromLatin1(id) + QStringLiteral(" AS \"ID\"");
    for (const Column &column : columns) {
        const QString expr = QString::fromLatin1(column.expr);
        // The part after the last dot is kept: "s.AdmissionNo" is shown as "AdmissionNo", and
        // "Category", which has no dot, stays whole.
        QString name = column.name ? QString::fromLatin1(column.name) : expr.section(QLatin1Char('.'), -1);
        // Both values go in with one arg call, which replaces the two markers in a single pass;
        // chained calls would also replace a marker that came in with expr.
        text += QStringLiteral(", %1 AS \"%2\"").arg(expr, name);
    }
    return text;
}

// The pieces MasterListing puts together for one kind. They are pasted into the statement as SQL,
// so they must be fixed text from this table; values from outside belong in the bound parameters.
struct MasterDef
{
    // Folds rows that agree in every selected column, the id included.
    bool distinct = false;
    QString columns; // the select list, id first
    // What follows FROM: one table, or a join with the aliases that the columns, condition and
    // order refer to.
    QString source;
    QString condition; // "1=1" when the kind has none
    QString order;     // empty for none
};

// The master kinds by name. The hash is filled on the first call and never changed afterwards, so
// references and iterators into it stay valid. It has no order of its own; MasterListKinds
// supplies the order of the names.
const QHash<QString, MasterDef> &masters()
{
    static const QHash<QString, MasterDef> defs = [] {
        QHash<QString, MasterDef> d;
        // The one master kind limited by dates: its condition carries two placeholders, which
        // MasterListing fills with the period. Both joins are outer, so a student without a
        // matching course or semester is still listed. In that case the Semester column falls back
        // to the student's Division: with no semester row and Division B, it shows B.
        d.insert(QStringLiteral("Admission"),
                 {false,
                  selectList("s.StudentID",
                             {{"s.AdmissionNo"},
                              {"s.StudentName"},
                              {"s.MiddleName"},
                              {"s.LastName"},
                              {"c.CourseName"},
                              {"CASE COALESCE(m.Semester, '') WHEN '' THEN s.Division ELSE m.Semester END", "Semester"},
                              {"s.AddressPemanent"},
                              {"s.NameOfFather"},
                              {"s.Cast"},
                              {"s.Nationality"},
                              {"s.Religion"},
                              {"s.Location"},
                              {"s.AdmissionTo"},
                              {"s.Sex"},
                              {"s.MotherName"},
                              {"s.PhoneNo"},
                              {"s.Deactive"},
                              {"s.RollNumber"},
                              {"s.title"},
                              {"s.Mobile"},
                              {"s.Email"},
                              {"s.PH"},
                              {"s.ClassNo"},
                              {"s.Medium"}}),
                  QStringLiteral("tblStudent s LEFT OUTER JOIN tblCourse c ON c.CourseID = s.CourseID"
                                 " LEFT OUTER JOIN tblSemester m ON m.SemesterID = s.SemesterID"),
                  QStringLiteral("s.AdmissionDate BETWEEN ? AND ?"), QStringLiteral("s.AdmissionNo")});
        // Shorthand for the kinds whose condition needs no bound values. The arguments follow the
        // order of the MasterDef fields, with the kind's name in front.
        auto plain = [&](const char *kind, bool distinct, QString columns, const char *table, const char *condition,
                         const char *order) {
            d.insert(QString::fromLatin1(kind),
                     {distinct, std::move(columns), QString::fromLatin1(table), QString::fromLatin1(condition),
                      QString::fromLatin1(order)});
        };
        plain("Student Category", false, selectList("CategoryID", {{"Category"}, {"Description"}}),
              "tblStudentCategory", "1=1", "Category");
        plain("Fees Head", false,
              selectList("FeesID",
                         {{"FeesName"}, {"Feesgroup"}, {"CollectionPeriod"}, {"FineChargeable"}, {"SortOrder"}}),
              "tblFees", "1=1", "FeesName");
        // DISTINCT shows a structure stored on several rows once, provided its name and dates
        // agree on all of them. Rows of one FSID that differ in a date still appear separately.
        // The sort column has to stay in the select list, since engines commonly refuse to sort a
        // DISTINCT query by a column it doesn't select.
        plain("Fees Structure", true, selectList("FSID", {{"FSName"}, {"FromDate"}, {"ToDate"}}), "tblFeesStructure",
              "1=1", "FSName");
        plain("Concession Template", true, selectList("ConcessionID", {{"ConcessionName"}}), "tblConcessionTemplate",
              "1=1", "ConcessionName");
        plain("Subject", false, selectList("SubjectID", {{"SubjectCode"}, {"SubjectName"}, {"SubjectPriority"}}),
              "tblSubject", "1=1", "SubjectPriority");
        plain("Accredited University", false,
              selectList("UniversityID", {{"UniversityName"}, {"Location"}, {"Remarks"}}), "tblUniversity", "1=1",
              "UniversityName");
        // The order "2" is a position in the select list, not a column name. The id is column 1,
        // so this sorts by Document. Putting another column in front of it would silently change
        // the sort, here and in the other kinds ordered this way.
        plain("Document", false, selectList("DocumentID", {{"Document"}}), "tblDocument", "1=1", "2");
        plain("CourseCategory", false, selectList("CourseCategoryID", {{"CourseCategoryName"}}), "tblCourseCategory",
              "1=1", "2");
        plain("Course", false, selectList("CourseID", {{"CourseName"}, {"TotalDurationMonths"}}), "tblCourse", "1=1",
              "CourseName");
        plain("Semester", false, selectList("SemesterID", {{"Semester"}, {"Remarks"}}), "tblSemester", "1=1",
              "Semester");
        plain("Department", false, selectList("DepartmentID", {{"DepartmentName"}, {"HeadOfDept"}, {"Location"}}),
              "tblDepartment", "1=1", "2");
        plain("Bus Stop", false, selectList("StopID", {{"StopName"}, {"Description"}, {"Fees"}}), "tblBusStop", "1=1",
              "2");
        // DISTINCT and a sort by position together: rows alike in id, name, distance and time fold
        // into one, and column 2 is RouteName.
        plain("Bus Route", true, selectList("RouteID", {{"RouteName"}, {"TotalKMS"}, {"TotalTime"}}), "tblBusRoute",
              "1=1", "2");
        plain("Carrier", false,
              selectList("CarrierID",
                         {{"CarrierName"},
                          {"CarrierNO"},
                          {"SeatingCapacity"},
                          {"RentedFrom"},
                          {"RentedTo"},
                          {"Model"},
                          {"ChassisNo"},
                          {"EngineNo"},
                          {"InsuranceNo"},
                          {"InsuranceExpiry"},
                          {"TaxExpiryDate"},
                          {"BusInCharge"},
                          {"OwnerName"},
                          {"OwnerAddress"}}),
              "tblCarrier", "1=1", "2");
        plain("Question Classification", false,
              selectList("ClassificationID", {{"ClassificationName"}, {"Description"}, {"Mark"}, {"NegativeMark"}}),
              "tblClassification", "1=1", "2");
        plain("Question", false,
              selectList("QuestionID", {{"QuestionName"}, {"ClassificationID"}, {"CourseID"}, {"Chapter"}}),
              "tblQuestionMaster", "1=1", "2");
        plain("Certificate Template", false, selectList("TemplateID", {{"TemplateName"}, {"TemplateValue"}}),
              "tblTemplate", "1=1", "2");
        // Areas with an id of zero or below are left out of the list.
        plain("Area", false, selectList("AreaID", {{"Area"}, {"Remarks"}}), "tblArea", "AreaID > 0", "Area");
        plain("Category", false, selectList("CategoryID", {{"Category"}, {"Remarks"}}), "tblCategories", "1=1",
              "Category");
        // The four ids in the condition never show up in this listing, whatever filter the caller
        // adds, because the filter is joined on with AND.
        plain("Ledger", false,
              selectList("LID",
                         {{"LedgerName"},
                          {"LedgerAliasName"},
                          {"AccountGroup"},
                          {"Nature"},
                          {"OPBalance"},
                          {"Address"},
                          {"CreditDays"},
                          {"Phone"},
                          {"TaxNo"},
                          {"Area"},
                          {"Notes"},
                          {"EmailAddress"},
                          {"MobileNo"}}),
              "LEDGER", "LID NOT IN (45, 46, 47, 48)", "LedgerName");
        // Every column of the scheme table, named: a bare * would repeat the id first.
        plain("SmsScheme", false,
              selectList("SMSSchID",
                         {{"SMSSchID"},
                          {"SMSName"},
                          {"SendingScenario"},
                          {"SenderCompany"},
                          {"productName"},
                          {"SendingScenarioID"},
                          {"SMSTemplate"},
                          {"MobileNUmber"},
                          {"APIString"},
                          {"SchemeName"}}),
              "tbltransSMSScheme", "1=1", "SMSName");
        plain("Employee", false,
              selectList("EmpID",
                         {{"EmpCode"},
                          {"Name"},
                          {"Address"},
                          {"NameOfFather"},
                          {"PhNo"},
                          {"MaritialStatus"},
                          {"NameOFNominee"},
                          {"Spouse"},
                          {"SpouseEmployed"},
                          {"OwnerOfResidence"},
                          {"PANNo"},
                          {"BloodGroup"},
                          {"Designation"},
                          {"Qualification"},
                          {"Sex"}}),
              "tblEmployee", "1=1", "Name");
        // A flag of 1 reads Yes; every other value, null included, falls to the ELSE and reads No.
        plain("EmployeeCategory", false,
              selectList("CategoryID",
                         {{"Category"},
                          {"Remarks"},
                          {"CASE blnTeachingStaff WHEN 1 THEN 'Yes' ELSE 'No' END", "TeachingStaff"}}),
              "tblPayCategories", "1=1", "Category");
        plain("Account Group", false, selectList("AccountGroupID", {{"AccountGroup"}, {"Nature"}, {"SortOrder"}}),
              "tblAccountGroup", "1=1", "AccountGroup");
        // CCName is shown under the name "Name", but the order still uses the table's own column.
        plain("CostCentre", false,
              selectList("CCID", {{"CCName", "Name"}, {"Description1"}, {"Description2"}, {"Description3"}}),
              "tblCostCentre", "1=1", "CCName");
        // Lists voucher types, not documents. The parent's name comes from a subquery whose MIN
        // guarantees a single value even if several rows shared the id, and null if none has it.
        // The IN list decides which parent kinds appear. It includes 31 and 39, for which
        // voucherDef has no case, so such a type is listed here while VoucherListing gives nothing
        // for it. ParentID is sorted by but not selected, which works because this kind isn't
        // DISTINCT.
        plain("VoucherType", false,
              selectList(
                  "v.VchTypeID",
                  {{"v.VchType", "VoucherType"},
                   {"(SELECT MIN(p.VchType) FROM tblVchType p WHERE p.VchTypeID = v.ParentID)", "ParentVoucherType"},
                   {"CASE v.ActiveStatus WHEN 1 THEN 'Active' ELSE 'De Active' END", "Status"},
                   {"v.SortOrder"},
                   {"v.ShortKey"}}),
              "tblVchType v",
              "v.ParentID IN (23, 24, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 50, 51, 7, 8, 9, 10)",
              "v.SortOrder, v.ParentID");
        plain("User Group", false, selectList("ID", {{"GroupName"}}), "tblUserGroupMaster", "1=1", "GroupName");
        // Only a Status of 0 reads BLOCKED; any other value reads ACTIVE.
        plain("User", false,
              selectList("UserID", {{"UserName"}, {"CASE Status WHEN 0 THEN 'BLOCKED' ELSE 'ACTIVE' END", "Status"}}),
              "tblUserMaster", "1=1", "");
        // The log has no key of its own and its rows are never opened or deleted from here: 0.
        plain("Activity Monitor", false,
              selectList("0",
                         {{"SystemName"},
                          {"LoginName"},
                          {"DateOf"},
                          {"TimeOF", "Timeof"},
                          {"Action"},
                          {"TypeofAction"},
                          {"OldData"},
                          {"NewData"}}),
              "tbluserlog", "1=1", "DateOf, SystemName, LoginName");
        return d;
    }();
    return defs;
}

// The pieces VoucherListing puts together for one parent kind. That query is always DISTINCT, so
// each column named in order must also be among the selected ones; every definition below keeps to
// this.
struct VoucherDef
{
    QString columns;
    QString source;
    // It also says which date the period tests: always VchDate of this alias, even where the
    // listing shows other dates beside it.
    QString table; // the alias that holds VchtypeID and VchDate
    QString order;
    // Decides whether the period and the caller's filter apply, both together: for every request,
    // only for an advanced one, or not at all. Under Never the caller's dates and filter are
    // dropped without notice and all documents of the type are listed.
    enum class Filter { Always, AdvancedOnly, Never } filter = Filter::Always;
};

// Gives the definition for a parent kind, built anew on each call. Kinds outside the switch, such
// as 31, 39 and 0, give nullopt.
std::optional<VoucherDef> voucherDef(int parentKind)
{
    using F = VoucherDef::Filter;
    // Kinds 25 and 37 read the same table and differ only in the Vchtype column, which 25 shows
    // and 37 leaves out.
    const auto studentDocs = [](bool withType) {
        return withType
            ? selectList("h.VchID",
                         {{"h.VchNo"},
                          {"h.VchDate"},
                          {"h.Vchtype"},
                          {"s.AdmissionNo"},
                          {"s.StudentName"},
                          {"s.MiddleName"},
                          {"s.LastName"}})
            : selectList(
                "h.VchID",
                {{"h.VchNo"}, {"h.VchDate"}, {"s.AdmissionNo"}, {"s.StudentName"}, {"s.MiddleName"}, {"s.LastName"}});
    };
    // Nothing here separates the two kinds; the voucher type id that VoucherListing binds does.
    // The inner join drops documents whose student no longer exists.
    const QString docSource = QStringLiteral(
        "tblDocumentHistory h INNER JOIN tblStudent s ON s.StudentID = h.StudentID");
    switch (parentKind) {
    // The four kinds share one table and one layout, and the bound type id picks the rows. Within
    // a day the vouchers follow AutoNum, and VoucherNo settles ties.
    case 7:
    case 8:
    case 9:
    case 10:
        return VoucherDef{selectList("a.ID",
                                     {{"a.VoucherNo"},
                                      {"a.VchDate"},
                                      {"a.DRLedger"},
                                      {"a.CRLedger"},
                                      {"a.Amount"},
                                      {"a.narration"},
                                      {"a.ChequeNo"},
                                      {"a.BankName"},
                                      {"a.ChequeStatus"},
                                      {"a.Notes"},
                                      {"a.CCName"},
                                      {"a.AutoNum"}}),
                          QStringLiteral("AccVouchers a"), QStringLiteral("a"),
                          QStringLiteral("a.VchDate, a.AutoNum, a.VoucherNo")};
    // The class itself is the document here, so its ClassID serves as the id. A simple request
    // lists every class of the type; the period and the filter count only when advanced is set.
    case 23:
        return VoucherDef{selectList("k.ClassID",
                                     {{"k.ClassName"},
                                      {"c.CourseName"},
                                      {"k.StartDate"},
                                      {"k.EndDate"},
                                      {"k.Deactive"},
                                      {"c.TotalDurationMonths"}}),
                          QStringLiteral("tblClassMaster k INNER JOIN tblCourse c ON c.CourseID = k.CourseID"),
                          QStringLiteral("k"), QStringLiteral("k.ClassName"), F::AdvancedOnly};
    // The semester must match both the receipt and the student's row in the class, so the
    // enrolment decides which receipts appear. For a receipt of semester 3 and a student enrolled
    // in the class for semesters 2 and 3, only the second enrolment joins and the receipt shows
    // once. Without an enrolment for semester 3 it isn't listed, because the inner join on the
    // semester cancels the outer join before it.
    case 24:
        return VoucherDef{
            selectList("r.VchID",
                       {{"r.VchNO"},
                        {"r.VchDate"},
                        {"r.FeesDate"},
                        {"s.AdmissionNo"},
                        {"s.StudentName"},
                        {"s.MiddleName"},
                        {"s.LastName"},
                        {"r.TotalAmount"},
                        {"k.ClassName"},
                        {"m.Semester"},
                        {"r.TotDiscount"},
                        {"r.Cancelled"},
                        {"r.CollectedDate"},
                        {"r.MOP"},
                        {"r.ChequeNo"},
                        {"r.BankName"},
                        {"r.ChequeStatus"}}),
            QStringLiteral(
                "tblFeesReceipt r INNER JOIN tblStudent s ON s.StudentID = r.StudentID"
                " INNER JOIN tblClassMaster k ON k.ClassID = r.ClassID"
                " LEFT OUTER JOIN tblClassStudents cs ON cs.ClassID = r.ClassID AND cs.StudentID = r.StudentID"
                " INNER JOIN tblSemester m ON m.SemesterID = cs.SemesterID AND m.SemesterID = r.SemesterID"),
            QStringLiteral("r"), QStringLiteral("r.VchNO")};
    case 25: return VoucherDef{studentDocs(true), docSource, QStringLiteral("h"), QStringLiteral("h.VchNo")};
    case 37: return VoucherDef{studentDocs(false), docSource, QStringLiteral("h"), QStringLiteral("h.VchNo")};
    // All documents of the type are listed whatever period or filter is passed.
    case 26:
        return VoucherDef{
            selectList("b.VchID",
                       {{"b.VchNo"}, {"b.VchDate"}, {"k.ClassName"}, {"m.Semester"}, {"b.FineDate"}, {"b.Fine"}}),
            QStringLiteral("tblBusJoining b INNER JOIN tblClassMaster k ON k.ClassID = b.ClassID"
                           " INNER JOIN tblSemester m ON m.SemesterID = b.SemesterID"),
            QStringLiteral("b"), QStringLiteral("b.VchNo"), F::Never};
    // These rows show the student, class, semester and fee structure but neither number nor date,
    // so they are sorted by admission number and then name. Period and filter are ignored here
    // too.
    case 27:
        return VoucherDef{selectList("j.VchID",
                                     {{"s.AdmissionNo"},
                                      {"s.StudentName"},
                                      {"s.MiddleName"},
                                      {"s.LastName"},
                                      {"k.ClassName"},
                                      {"m.Semester"},
                                      {"f.FSName"}}),
                          QStringLiteral("tblFeesJoining j INNER JOIN tblSemester m ON m.SemesterID = j.SemesterID"
                                         " INNER JOIN tblFeesStructure f ON f.FSID = j.FSID"
                                         " INNER JOIN tblClassMaster k ON k.ClassID = j.ClassID"
                                         " INNER JOIN tblStudent s ON s.StudentID = j.StudentID"),
                          QStringLiteral("j"), QStringLiteral("s.AdmissionNo, s.StudentName"), F::Never};
    // Two dates are shown: the period tests VchDate, not the Date column.
    case 29:
        return VoucherDef{selectList("w.id", {{"w.VchNo"}, {"w.VchDate"}, {"w.Date"}}),
                          QStringLiteral("tblWorkingDays w"), QStringLiteral("w"), QStringLiteral("w.VchNo")};
    // The subject is joined with an outer join, so a register taken without a subject stays in the
    // list with that column null. The class and the semester must exist.
    case 30:
        return VoucherDef{
            selectList("a.ID", {{"a.VchNo"}, {"a.VchDate"}, {"k.ClassName"}, {"m.Semester"}, {"s.SubjectName"}}),
            QStringLiteral("tblAttendance a INNER JOIN tblClassMaster k ON k.ClassID = a.ClassID"
                           " INNER JOIN tblSemester m ON m.SemesterID = a.SemesterID"
                           " LEFT OUTER JOIN tblSubject s ON s.SubjectID = a.SubjectID"),
            QStringLiteral("a"), QStringLiteral("a.VchNo")};
    case 32:
        // Each paper once, with its own subject's code.
        return VoucherDef{selectList("q.VchID", {{"q.VchNo"}, {"q.VchDate"}, {"k.ClassName"}, {"s.SubjectCode"}}),
                          QStringLiteral("tblQuestionPaper q INNER JOIN tblClassMaster k ON k.ClassID = q.CourseID"
                                         " LEFT OUTER JOIN tblSubject s ON s.SubjectID = q.SubjectID"),
                          QStringLiteral("q"), QStringLiteral("q.VchNo")};
    // The template's CourseID is matched against ClassID, as for question papers above, so the
    // name shown is that of a class.
    case 33:
        return VoucherDef{selectList("e.VchID", {{"e.VchNo"}, {"e.VchDate"}, {"e.ExamTemplate"}, {"k.ClassName"}}),
                          QStringLiteral("tblExamTemplate e INNER JOIN tblClassMaster k ON k.ClassID = e.CourseID"),
                          QStringLiteral("e"), QStringLiteral("e.VchNo")};
    case 34:
        return VoucherDef{selectList("l.VchID", {{"l.VchNo"}, {"l.VchDate"}}), QStringLiteral("tblMarkList l"),
                          QStringLiteral("l"), QStringLiteral("l.VchNo")};
    // The period applies to VchDate; FromDate and ToDate are only shown.
    case 35:
        return VoucherDef{
            selectList("p.VchID", {{"p.VchNo"}, {"p.VchDate"}, {"k.ClassName"}, {"p.FromDate"}, {"p.ToDate"}}),
            QStringLiteral("tblPromotion p INNER JOIN tblClassMaster k ON k.ClassID = p.ClassID"), QStringLiteral("p"),
            QStringLiteral("p.VchNo")};
    case 36:
        return VoucherDef{
            selectList("t.VchID",
                       {{"t.VchNo", "VchNO"}, {"t.VchDate"}, {"t.TCDate"}, {"t.ApplyAate"}, {"t.IssueDate"}}),
            QStringLiteral("tblTC t"), QStringLiteral("t"), QStringLiteral("t.VchNo")};
    case 38:
        // The fees table adds no column; joined to nothing it only multiplied the rows.
        return VoucherDef{selectList("o.VchID", {{"o.VchNo"}, {"s.AdmissionNo"}, {"o.VchDate"}}),
                          QStringLiteral("tblOpening o INNER JOIN tblStudent s ON s.StudentID = o.StudentID"),
                          QStringLiteral("o"), QStringLiteral("o.VchNo")};
    case 40:
        return VoucherDef{selectList("x.VchID",
                                     {{"x.VchNo"},
                                      {"x.VchDate"},
                                      {"s.AdmissionNo"},
                                      {"s.StudentName"},
                                      {"s.MiddleName"},
                                      {"s.LastName"},
                                      {"x.UserName"}}),
                          QStringLiteral("tblExtraFees x INNER JOIN tblStudent s ON s.StudentID = x.StudentID"),
                          QStringLiteral("x"), QStringLiteral("x.VchNo")};
    // The fee shown is the one the money goes to, since the join runs over DestFeesID, and
    // DestTransfer appears as "Amount".
    case 50:
        return VoucherDef{
            selectList("t.VchID",
                       {{"t.VchNo"}, {"t.VchDate"}, {"t.UserName"}, {"f.FeesName"}, {"t.DestTransfer", "Amount"}}),
            QStringLiteral("tblFeeTransfer t INNER JOIN tblFees f ON f.FeesID = t.DestFeesID"), QStringLiteral("t"),
            QStringLiteral("t.VchNo")};
    // No student column is selected, but the inner join still matters: an entry whose StudentID
    // has no student is left out.
    case 51:
        return VoucherDef{selectList("x.ID", {{"x.VchNo"}, {"x.VchDate"}, {"x.SMSScheme"}}),
                          QStringLiteral("tblSendSMS x INNER JOIN tblStudent s ON s.StudentID = x.StudentID"),
                          QStringLiteral("x"), QStringLiteral("x.VchNo")};
    default: return std::nullopt;
    }
}

} // namespace

// The names in the order they are to be offered. They must be spelled exactly like the keys in
// masters(): a name found only here would get no listing, and one found only there would never be
// offered.
const QStringList &MasterListKinds()
{
    static const QStringList kinds{"Admission",
                                   "Student Category",
                                   "Fees Head",
                                   "Fees Structure",
                                   "Concession Template",
                                   "Subject",
                                   "Accredited University",
                                   "Document",
                                   "CourseCategory",
                                   "Course",
                                   "Semester",
                                   "Department",
                                   "Bus Stop",
                                   "Bus Route",
                                   "Carrier",
                                   "Question Classification",
                                   "Question",
                                   "Certificate Template",
                                   "Area",
                                   "Category",
                                   "Ledger",
                                   "SmsScheme",
                                   "Employee",
                                   "EmployeeCategory",
                                   "Account Group",
                                   "CostCentre",
                                   "VoucherType",
                                   "User Group",
                                   "User",
                                   "Activity Monitor"};
    return kinds;
}

// Spaces around the name are ignored but case counts: " Course " is known, "course" is not.
// MasterListing looks names up the same way, so the two agree.
bool IsMasterListKind(const QString &kind)
{
    return masters().contains(kind.trimmed());
}

// The period matters only to a kind whose condition has placeholders; for the others both dates
// are ignored.
std::optional<Listing> MasterListing(const QString &kind, const ListingFilter &filter, const QDate &from,
                                     const QDate &to)
{
    const auto it = masters().constFind(kind.trimmed());
    if (it == masters().constEnd())
        return std::nullopt;
    const MasterDef &def = *it;
    Listing listing;
    // The WHERE is always written, with "1=1" where a kind has no condition, so that a filter
    // starting with AND can follow directly.
    listing.sql = QStringLiteral("SELECT %1%2 FROM %3 WHERE %4")
                      .arg(def.distinct ? QStringLiteral("DISTINCT ") : QString(), def.columns, def.source,
                           def.condition);
    // The presence of a question mark stands for exactly two placeholders, from and then to. A
    // condition with any other number would put the later values in the wrong places.
    if (def.condition.contains(QLatin1Char('?')))
        listing.params << from << to;
    // The filter comes after the condition, and its values after the dates. For Admission with one
    // filter value the list is from, to, value. The text is appended bare, so it must begin with "
    // AND" and put its own brackets around any OR.
    listing.sql += filter.sql;
    listing.params += filter.params;
    if (!def.order.isEmpty())
        listing.sql += QStringLiteral(" ORDER BY ") + def.order;
    return listing;
}

// Lists the documents of one voucher type. parentKind chooses the table and columns, vchTypeId the
// rows, so the two must belong together; VoucherParentKind finds the first from the second.
std::optional<Listing> VoucherListing(int parentKind, qint64 vchTypeId, const ListingFilter &filter, bool withPeriod,
                                      const QDate &from, const QDate &to, bool advanced)
{
    const std::optional<VoucherDef> def = voucherDef(parentKind);
    if (!def)
        return std::nullopt;
    Listing listing;
    // DISTINCT folds rows that a join has repeated. The type id is the first placeholder and so
    // the first bound value.
    listing.sql =
        QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3.VchtypeID = ?").arg(def->columns, def->source, def->table);
    listing.params << vchTypeId;
    // For kind 23 without advanced this is false, and the query keeps the type id as its only
    // value.
    const bool filtered = def->filter == VoucherDef::Filter::Always
        || (def->filter == VoucherDef::Filter::AdvancedOnly && advanced);
    if (filtered) {
        if (withPeriod) {
            // BETWEEN includes both ends. With a period the values run type id, from, to, and then
            // those of the filter.
            listing.sql += QStringLiteral(" AND %1.VchDate BETWEEN ? AND ?").arg(def->table);
            listing.params << from << to;
        }
        listing.sql += filter.sql;
        listing.params += filter.params;
    }
    // Added without a check, unlike in MasterListing, because every voucher definition has an
    // order; a new one must have it too.
    listing.sql += QStringLiteral(" ORDER BY ") + def->order;
    return listing;
}

// A filter for the "Activity Monitor" list, whose table has the LoginName column. The name is
// passed as a bound value, so a quote in it can't end the SQL string.
ListingFilter ActivityOfUser(const QString &loginName)
{
    return {QStringLiteral(" AND LoginName = ?"), {loginName}};
}

// Reads the type's row to find its parent kind. An unknown type gives 0, for which VoucherListing
// returns nullopt, so callers can pass the result straight on.
int VoucherParentKind(db::Connection &company, qint64 vchTypeId)
{
    const std::optional<VoucherTypeRow> type = ReadVoucherType(company, vchTypeId);
    return type ? int(type->parentId) : 0;
}

} // namespace tavrin::shell
