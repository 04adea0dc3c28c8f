/*
 * Turns a kind of record into the rows of a search grid, and the filled rows into a piece of SQL
 * with bound values. A constant table lists the columns of each kind; findKind picks an entry,
 * parseField makes a SearchField of each column in it, and SearchRows adds the starting values.
 * BuildSearchFilter later takes the rows as edited, checks the column names and reads each value
 * by its type, through ParseSearchDateRange, SearchNumber or LIKE escaping. Nothing is kept
 * between calls but constant tables and compiled patterns, so the caller holds the rows. Column
 * names go into the SQL as text, values only as parameters.
 */
#include "AdvancedSearch.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace tavrin::shell {

namespace {

// Each kind's fields in one line: "Table.Column" or "Column" (the kind's own table), then
// " N" for a number or " D" for a date; text otherwise. The aliases are the names the
// kind's listing gives its tables ("tblStudent s"), so that a condition reaches the listing's
// own rows; a table without one is named as it is.
struct KindFields
{
    const char *kind; // a master kind, or empty for a voucher kind
    // Also the key that findKind uses for vouchers: any number above 0 is looked up by this member
    // alone, without a look at the name.
    int parentKind;   // the voucher kind, or 0 for a master
    // The table of the fields written without a dot. When it is empty, such a field has no
    // qualifier and the SQL names the column alone.
    const char *table;
    // Split at commas and then at blanks, so a column name can contain neither. The order here is
    // the order of the grid's rows.
    const char *fields;
    // Pairs of table and alias, split at commas and then at the single blank. A joined table that
    // is left out here is qualified by its own name.
    const char *aliases = "";
};

// The first matching entry wins, so a master needs a name of its own and a voucher kind a number
// of its own. A column of a joined table carries its table: in kind 23 "tblCourse.CourseName"
// becomes c.CourseName through the pair "tblCourse c", while plain "ClassName" belongs to
// tblClassMaster and becomes k.ClassName.
constexpr KindFields Kinds[] = {
    {"Admission", 0, "tblStudent",
     "StudentID N, AdmissionNo, StudentName, MiddleName, LastName, AddressPemanent, NameOfFather, Cast, Nationality, "
     "Religion, Location, AdmissionTo, Division, Sex, MotherName, PhoneNo, Deactive N, RollNumber, MiddleName, "
     "LastName, title, Mobile, Email, PH N, ClassNo N, Medium",
     "tblStudent s"},
    {"Student Category", 0, "tblStudentCategory", "Categoryid N, Category, Description"},
    {"Fees Head", 0, "tblFees", "FeesID N, FeesName, Feesgroup, CollectionPeriod, FineChargeable N, SortOrder N"},
    {"Fees Structure", 0, "tblFeesStructure", "FSID N, FSName, FromDate D, ToDate D"},
    {"Concession Template", 0, "tblConcessionTemplate", "ConcessionID N, ConcessionName"},
    {"Subject", 0, "tblSubject", "SubjectID N, SubjectCode, SubjectName, SubjectPriority N"},
    {"Accredited University", 0, "tblUniversity", "UniversityID N, UniversityName, Location, Remarks"},
    {"Document", 0, "tblDocument", "DocumentID N, Document"},
    {"CourseCategory", 0, "tblCourseCategory", "CourseCategoryID N, CourseCategoryName"},
    {"Course", 0, "tblCourse", "CourseID N, CourseName, TotalDurationMonths N"},
    {"Semester", 0, "tblSemester", "SemesterID N, Semester, Remarks"},
    {"Department", 0, "tblDepartment", "DepartmentID N, DepartmentName, HeadOfDept, Location"},
    {"Bus Stop", 0, "tblBusStop", "StopID N, StopName, Description, Fees N"},
    {"Bus Route", 0, "tblBusRoute", "RouteID N, RouteName, ArrivalTime D, DepartureTime D"},
    {"Carrier", 0, "tblCarrier",
     "CarrierID N, CarrierName, CarrierNO, SeatingCapacity N, RentedFrom D, RentedTo D, Model, ChassisNo, EngineNo, "
     "InsuranceNo, InsuranceExpiry D, TaxExpiryDate D, BusInCharge, OwnerName, OwnerAddress"},
    {"Question Classification", 0, "tblClassification",
     "ClassificationID N, ClassificationName, Description, Mark N, NegativeMark N"},
    {"Question", 0, "tblQuestionMaster", "QuestionID N, QuestionName, ClassificationID N, CourseID N, Chapter"},
    {"Certificate Template", 0, "tblTemplate", "TemplateID N, TemplateName, TemplateValue"},
    {"Area", 0, "tblArea", "AreaID N, Area, Remarks"},
    {"Category", 0, "tblCategories", "CategoryID N, Category, Remarks"},
    {"Ledger", 0, "",
     "lid N, LedgerName, LedgerAliasName, AccountGroup, Nature, OPBalance N, Address, CreditDays N, Phone, TaxNo, "
     "Area, Notes, EmailAddress, MobileNo"},
    {"Employee", 0, "tblEmployee",
     "EmpID N, Name, Address, NameOfFather, PhNo, MaritialStatus, NameOFNominee, Spouse, SpouseEmployed N, "
     "OwnerOfResidence N, PANNo, BloodGroup, Designation, Qualification, Sex"},
    {"EmployeeCategory", 0, "tblPayCategories", "categoryid N, category, remarks"},
    {"Account Group", 0, "tblAccountGroup", "AccountGroupID N, AccountGroup, Nature, SortOrder N"},
    {"CostCentre", 0, "tblCostCentre", "CCID N, CCName, Description1, Description2, Description3"},
    {"VoucherType", 0, "tblVchType", "VchTypeID N, VchType, SortOrder N, ShortKey", "tblVchType v"},
    {"SmsScheme", 0, "tbltransSMSScheme",
     "SMSSchID N, SMSName, SendingScenario, SenderCompany, productName, SendingScenarioID N, SMSTemplate, ID N, "
     "MobileNUmber, APIString, SchemeName"},
    {"User Group", 0, "tblUserGroupMaster", "ID N, GroupName"},
    {"User", 0, "tblUserMaster", "UserID N, UserName"},
    {"Activity Monitor", 0, "tblUserLog",
     "Systemname, LoginName, DateOf D, Timeof, Action, TypeofAction, OldData, NewData"},

    // Voucher kinds: the listing's own table first, joined tables named on their fields.
    {"", 7, "",
     "VoucherNo, VchDate D, DRLedger, CRLedger, Amount N, narration, ChequeNo, BankName, ChequeStatus, Notes, CCName, "
     "AutoNum N"},
    {"", 23, "tblClassMaster",
     "ClassID N, ClassName, tblCourse.CourseName, startDate D, EndDate D, Deactive N, tblCourse.TotalDurationMonths N",
     "tblClassMaster k, tblCourse c"},
    {"", 24, "tblFeesReceipt",
     "VchID N, VchNO N, VchDate D, FeesDate D, tblStudent.AdmissionNo, tblStudent.StudentName, tblStudent.MiddleName, "
     "tblStudent.LastName, TotalAmount N, tblClassMaster.ClassName, tblSemester.Semester, TotDiscount N, Cancelled N, "
     "CollectedDate D, MOP, ChequeNo, BankName, ChequeStatus",
     "tblFeesReceipt r, tblStudent s, tblClassMaster k, tblSemester m"},
    {"", 25, "tblDocumentHistory",
     "VchID N, VchNo N, VchDate D, SlNo N, IdNo, Received N, Delivered N, Vchtype, Remarks, Narration",
     "tblDocumentHistory h, tblStudent s"},
    {"", 26, "tblBusJoining",
     "vchid N, VchNo N, VchDate D, tblStudent.StudentName, tblStudent.MiddleName, tblStudent.LastName, "
     "tblStudent.AdmissionNo, tblClassMaster.ClassName, FromDate D, ToDate D, Fees N, FineDate N, Fine N, "
     "ConcessionPer N, ConcessionAmt N",
     "tblBusJoining b, tblClassMaster k"},
    {"", 27, "tblFeesJoining",
     "VchID N, VchNo N, Vchdate D, tblStudent.AdmissionNo, tblStudent.StudentName, tblStudent.MiddleName, "
     "tblStudent.LastName, ClosingDate D, FromDate D, Joined, ConcessionPer N, ConcessionAmt N",
     "tblFeesJoining j, tblStudent s, tblClassMaster k"},
    {"", 29, "tblWorkingDays", "ID N, VchNo N, VchDate D, Date D, SLNO N, WorkingDays N", "tblWorkingDays w"},
    {"", 30, "tblAttendance", "id N, VchNo N, SLNO N, VchDate D, ForeNoon, AfterNoon, Remarks", "tblAttendance a"},
    {"", 32, "tblQuestionPaper", "VchID N, VchNo N, VchDate D, tblClassMaster.ClassName, tblSubject.SubjectCode",
     "tblQuestionPaper q, tblClassMaster k, tblSubject s"},
    {"", 33, "tblExamTemplate", "VchID N, VchNo N, VchDate D, ExamTemplate", "tblExamTemplate e"},
    {"", 34, "tblMarkList", "VchID N, VchNo N, VchDate D", "tblMarkList l"},
    {"", 35, "tblPromotion", "VchID N, VchNo N, VchDate D, tblClassMaster.ClassName, FromDate D, ToDate D",
     "tblPromotion p, tblClassMaster k"},
    {"", 36, "tblTC", "VchID N, VchNO N, VchDate D, TCDate D, ApplyAate D, IssueDate D", "tblTC t"},
    {"", 37, "tblDocumentHistory",
     "VchID N, VchNo N, VchDate D, SlNo N, IdNo, Received N, Delivered N, Vchtype, Remarks, Narration",
     "tblDocumentHistory h, tblStudent s"},
    {"", 38, "tblOpening",
     "VchID N, VchNo N, tblStudent.AdmissionNo, VchDate D, SlNo N, Amount N, DueDate, FeesDueDate D, Period",
     "tblOpening o, tblStudent s"},
    {"", 40, "tblExtraFees", "VchID N, VchNo N, VchDate D, UserName, SlNo N, Amount N", "tblExtraFees x"},
    {"", 50, "tblFeeTransfer", "VchID N, VchNo N, VchDate D, UserName, tblFees.FeesName", "tblFeeTransfer t, tblFees f"},
    {"", 51, "tblSendSMS", "id N, VchNo N, VchDate D, SMSScheme", "tblSendSMS x, tblStudent s"},
};

// Returns a pointer into the constant table, or null when no entry fits. Parent kind 9 is looked
// up as 7, 24 as itself; with 0 or less the name decides, without regard to case, and voucher
// entries are passed over.
const KindFields *findKind(const QString &kind, int parentKind)
{
    // The accounts vouchers (7 to 10) share one listing.
    const int voucherKind = parentKind >= 7 && parentKind <= 10 ? 7 : parentKind;
    for (const KindFields &k : Kinds) {
        if (parentKind > 0 ? k.parentKind == voucherKind
                           : k.parentKind == 0 && kind.compare(QLatin1String(k.kind), Qt::CaseInsensitive) == 0)
            return &k;
    }
    return nullptr;
}

// Reads one entry of a fields list. With the aliases of kind 24, "tblStudent.AdmissionNo" gives
// table tblStudent, name AdmissionNo, type Text and qualifier s; "VchDate D" gives the own table
// tblFeesReceipt, type Date and qualifier r.
SearchField parseField(const QString &spec, const QString &ownTable, const QHash<QString, QString> &aliases)
{
    // Entries after a comma start with a blank, and the long lists run over several literals, so
    // outer blanks are dropped before the split.
    const QStringList parts = spec.trimmed().split(u' ', Qt::SkipEmptyParts);
    SearchField field;
    const QString &qualified = parts.value(0);
    const qsizetype dot = qualified.indexOf(u'.');
    field.table = dot < 0 ? ownTable : qualified.left(dot);
    field.name = dot < 0 ? qualified : qualified.mid(dot + 1);
    const QString type = parts.value(1);
    // A missing or unknown type letter makes the field Text.
    field.type = type == u"N" ? SearchType::Numeric : type == u"D" ? SearchType::Date : SearchType::Text;
    // The alias keys are lower-cased by SearchFields, so the look-up must be too. Without an alias
    // the table name itself is the qualifier, and an empty table leaves the qualifier empty.
    field.qualifier = aliases.value(field.table.toLower(), field.table);
    return field;
}

// The tables spell the name in more than one way ("VchDate", "Vchdate"), hence the upper-casing.
// Other dates, such as FeesDate or DueDate, do not count and start blank.
bool isVoucherDate(const SearchField &field)
{
    const QString upper = field.name.toUpper();
    return field.type == SearchType::Date && (upper == u"VCHDATE" || upper == u"VOUCHERDATE");
}

// The column as SQL text: each part checked to be a plain name, a reserved one quoted.
QString columnSql(const SearchField &field)
{
    // A name cannot be bound as a parameter, so this check is what keeps anything but a plain
    // identifier out of the SQL text. An empty qualifier is allowed, since it marks a column that
    // is named alone.
    if (!db::Connection::isPlainIdentifier(field.name)
        || (!field.qualifier.isEmpty() && !db::Connection::isPlainIdentifier(field.qualifier)))
        throw db::DbError(db::ErrorKind::InvalidIdentifier,
                          QStringLiteral("Not a search field: %1").arg(field.name));
    // Name and qualifier are quoted separately and joined by the dot afterwards; the dot is thus
    // never part of a quoted name.
    const QString column = db::Connection::sqlName(field.name);
    return field.qualifier.isEmpty() ? column : db::Connection::sqlName(field.qualifier) + u'.' + column;
}

} // namespace

QString SearchTypeText(SearchType type)
{
    switch (type) {
    case SearchType::Date: return QStringLiteral("Date");
    case SearchType::Numeric: return QStringLiteral("Numeric");
    // Text leaves the switch and shares the last return with any value outside the enumeration.
    case SearchType::Text: break;
    }
    return QStringLiteral("Text");
}

std::vector<SearchField> SearchFields(const QString &kind, int parentKind)
{
    std::vector<SearchField> fields;
    const KindFields *k = findKind(kind, parentKind);
    // An unknown kind is no error: the empty list tells the caller that there is nothing to search
    // by.
    if (!k)
        return fields;
    const QString table = QString::fromLatin1(k->table);
    QHash<QString, QString> aliases;
    // "tblFeesReceipt r, tblStudent s" gives tblfeesreceipt -> r and tblstudent -> s. The map has
    // to be complete before the first field is parsed.
    for (const QString &pair : QString::fromLatin1(k->aliases).split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = pair.trimmed().split(u' ');
        aliases.insert(parts.value(0).toLower(), parts.value(1));
    }
    const QStringList specs = QString::fromLatin1(k->fields).split(u',', Qt::SkipEmptyParts);
    for (const QString &spec : specs)
        fields.push_back(parseField(spec, table, aliases));
    return fields;
}

// Written in the C locale so that the month names are English on every machine, as ParseSearchDate
// expects them. 5 June 2024 as both bounds gives "05-Jun-2024 To 05-Jun-2024", which
// ParseSearchDateRange reads back.
QString SearchDateRangeText(const QDate &from, const QDate &to)
{
    const QLocale c = QLocale::c();
    return c.toString(from, QStringLiteral("dd-MMM-yyyy")) + QStringLiteral(" To ")
           + c.toString(to, QStringLiteral("dd-MMM-yyyy"));
}

// The prefilled voucher date is a real condition: a filter built from untouched rows already
// limits the listing to the working date. Clearing that value lifts the limit.
std::vector<SearchRow> SearchRows(const QString &kind, int parentKind, const QDate &workingDate)
{
    std::vector<SearchRow> rows;
    for (SearchField &field : SearchFields(kind, parentKind)) {
        // The field is moved out of the temporary list here, so the test below has to look at
        // row.field and no longer at field.
        SearchRow row{std::move(field), {}};
        if (isVoucherDate(row.field))
            row.value = SearchDateRangeText(workingDate, workingDate);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The formats are tried in order and the first valid date wins. In numeric dates with the year
// last the day comes before the month, so "5/6/2024" is 5 June; "2024-06-05" fits none of the
// earlier formats and is read by the last one.
QDate ParseSearchDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    static const char *const formats[] = {"d-MMM-yyyy", "d/MMM/yyyy", "d MMM yyyy", "d-M-yyyy", "d/M/yyyy", "yyyy-MM-dd"};
    const QLocale c = QLocale::c();
    for (const char *format : formats) {
        // The whole text must fit the format, so "5-Jun-2024 To 6-Jun-2024" is refused here and
        // left to the range reading.
        const QDate date = c.toDate(t, QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return {};
}

std::optional<std::pair<QDate, QDate>> ParseSearchDateRange(const QString &text)
{
    // A lone date is tried first and stands for a range of one day.
    const QDate single = ParseSearchDate(text);
    if (single.isValid())
        return std::pair{single, single};
    // The word boundaries keep the "to" inside a word such as "October" from splitting the text.
    // Only the first match is used.
    static const QRegularExpression to(QStringLiteral("\\bto\\b"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = to.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The blanks around "to" stay on both halves and are trimmed by ParseSearchDate. The bounds
    // keep the order in which they were typed.
    const QDate from = ParseSearchDate(text.left(match.capturedStart()));
    const QDate until = ParseSearchDate(text.mid(match.capturedEnd()));
    if (!from.isValid() || !until.isValid())
        return std::nullopt;
    return std::pair{from, until};
}

// "1.5e3x" gives the double 1500, and "1e" gives 1, because an exponent counts only with digits
// after it. The result is always a valid number, so the caller has no failure to handle.
QVariant SearchNumber(const QString &text)
{
    // As far as the text reads as a number: sign, digits, one decimal point, an exponent.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return QVariant(qlonglong(0));
    const QString digits = match.captured(1);
    bool whole = false;
    // Succeeds only for plain whole numbers within 64 bits. "12." or a longer row of digits fails
    // here and goes on as a double.
    const qlonglong integer = digits.toLongLong(&whole);
    if (whole)
        return QVariant(integer);
    const double value = digits.toDouble();
    // A number beyond the range of a double, such as "1e999", becomes infinite and is turned into
    // 0 like unreadable text.
    if (!std::isfinite(value))
        return QVariant(qlonglong(0));
    return QVariant(value);
}

// Each "?" added to the text must have its value added to the params in the same order, since the
// two are matched by position alone. A StudentName of "ann" and a Deactive of "0" give two
// conditions and the params "%ann%" and 0.
SearchFilter BuildSearchFilter(const std::vector<SearchRow> &rows, const db::Dialect &dialect)
{
    SearchFilter filter;
    for (const SearchRow &row : rows) {
        // Blank rows are passed over before the column check, so a name that is not a plain
        // identifier throws only when its row has a value.
        if (row.field.name.trimmed().isEmpty() || row.value.trimmed().isEmpty())
            continue;
        const QString column = columnSql(row.field);
        switch (row.field.type) {
        case SearchType::Date: {
            const auto range = ParseSearchDateRange(row.value);
            // A half-typed date adds neither text nor params; the listing just runs without this
            // condition until both bounds can be read.
            if (!range)
                break;
            // On the date alone, so that a date and time on the last day still falls inside.
            filter.text += QStringLiteral(" and %1 between ? and ?").arg(dialect.dateOnly(column));
            // Both bounds are included; a single date is bound twice.
            filter.params << range->first << range->second;
            break;
        }
        case SearchType::Text:
            filter.text += QStringLiteral(" and ") + dialect.likeInsensitive(column, QStringLiteral("?"));
            // Escaping comes before the outer % signs are added, so those two stay wildcards while
            // a typed % is searched for as itself. Blanks around the typed text are kept and must
            // match as well.
            filter.params << QString(u'%' + db::Dialect::escapeLike(row.value) + u'%');
            break;
        case SearchType::Numeric:
            filter.text += QStringLiteral(" and %1 = ?").arg(column);
            // Text that is no number still makes a condition: "abc" compares the column with 0.
            filter.params << SearchNumber(row.value);
            break;
        }
    }
    return filter;
}

} // namespace tavrin::shell
