// Steps 1 to 59: the fees-pending view, small stock and job-card columns, the keys of fee
// receipts and joinings, fines, the student's bus snapshot and the default users.

#include "UpgradeStep.h"

#include "companydb/CompanySchema.h"
#include "companydb/SystemDatabase.h"

#include "shell/InstallSettings.h"

#include "platform/db/Connection.h"
#include "platform/db/Schema.h"
#include "platform/sys/PasswordHash.h"

namespace tavrin::companydb::upgrade {

// Every fee-history row of each student who is neither transferred nor deactivated, once,
// labelled with the class of the student's latest membership: the latest semester start (a
// membership without one is the earliest, as it always sorted), then the larger semester, then
// the larger class. A student is a member of his class once per semester, so joining the
// memberships themselves would repeat every due for each semester of the class.
QString feesPendingView(const db::Dialect &)
{
    // The joins are inner, so a due also drops out when its fee head is gone from tblFees, the
    // student has no membership, or the class is missing from tblClassMaster. ROW_NUMBER gives
    // tied memberships different places, so place 1 is one row per student. The CASE sorts null
    // start dates last by itself, since PostgreSQL puts nulls first in a descending order. With
    // memberships starting 2023-06-01 and 2024-06-01, each due shows the class of the second,
    // while semesterid stays that of the due. A null transferred or deactivated flag counts as 0,
    // so that student is kept.
    return QStringLiteral(
        "SELECT h.VchDate AS vchdate, h.FeesDueDate AS feesduedate, h.Period AS period, "
        "h.FJVchtypeID AS fjvchtypeid, h.CCID AS ccid, h.StudentID AS studentid, m.ClassID AS classid, "
        "h.SemesterID AS semesterid, h.FeesID AS FeesID, h.DueDate AS duedate, h.AmountD AS amountd, "
        "h.AmountC AS amountc "
        "FROM tblFeesHistory h "
        "JOIN tblStudent s ON s.StudentID = h.StudentID "
        "JOIN tblFees f ON f.FeesID = h.FeesID "
        "JOIN (SELECT r.StudentID, r.ClassID FROM (SELECT l.StudentID, l.ClassID, ROW_NUMBER() OVER ("
        "PARTITION BY l.StudentID ORDER BY CASE WHEN l.SemStartDate IS NULL THEN 1 ELSE 0 END, "
        "l.SemStartDate DESC, COALESCE(l.SemesterID, 0) DESC, COALESCE(l.ClassID, 0) DESC) AS place "
        "FROM tblClassStudents l) r WHERE r.place = 1) m ON m.StudentID = h.StudentID "
        "JOIN tblClassMaster c ON c.ClassID = m.ClassID "
        "WHERE COALESCE(s.StudentTransferred, 0) = 0 AND COALESCE(s.Deactive, 0) = 0");
}

namespace {

// One bus column, the value for its nulls and the name of its snapshot column. Steps 47 to 50 all
// walk the same list of these, so a column's four treatments stay in agreement.
struct Snapshot
{
    const char *base;
    // Serves twice: step 48 puts it into nulls of the base column, step 50 into nulls still left
    // in the copy.
    QVariant baseFill;
    const char *copy;
};

// The student's bus columns and the snapshot kept beside each. routeid takes an empty text
// first and then 0, as its fills were always run.
const QList<Snapshot> &busSnapshot()
{
    // Built on the first call and shared by reference afterwards. CCid and FeesID fall back to 1
    // and not 0, the same values that steps 12 and 25 give the cost centre of tblFeesHistory and
    // the fee of tblBusJoining.
    static const QList<Snapshot> columns{
        {"FromDate", EmptyText, "sFromDate"},
        {"todate", EmptyText, "stodate"},
        {"routeid", EmptyText, "srouteid"},
        {"BusStopID", 0, "sBusStopID"},
        {"CarrierIDFN", 0, "sCarrierIDFN"},
        {"CarrierIDAN", 0, "sCarrierIDAN"},
        {"Fees", 0, "sFees"},
        {"FineDate", EmptyText, "sFineDate"},
        {"Fine", 0, "sFine"},
        {"CCid", 1, "sCCid"},
        {"VchtypeID", 0, "sVchtypeID"},
        {"FeesID", 1, "sFeesID"},
        {"ConcessionPer", 0, "sConcessionPer"},
        {"ConcessionAmt", 0, "sConcessionAmt"},
        {"ConcessionID", 0, "sConcessionID"},
    };
    return columns;
}

// Step 47. No fill is given to the new columns here: step 49 recognises a snapshot still to be
// taken by its null, and a value put in now would keep the student's own from being copied.
Action busSnapshotColumns()
{
    std::vector<Action> actions;
    for (const Snapshot &s : busSnapshot())
        actions.push_back(addColumn(QStringLiteral("tblStudent"), QString::fromLatin1(s.copy)));
    // The whole list becomes one action, so all the columns go under a single step number and run
    // in the order of the list.
    return steps(actions);
}

// Step 48. The base columns lose their nulls before step 49 reads them, so a snapshot taken from
// an unset column gets the fallback and not another null.
Action busSnapshotBaseFills()
{
    std::vector<Action> actions;
    for (const Snapshot &s : busSnapshot()) {
        const QString base = QString::fromLatin1(s.base);
        actions.push_back(setWhereNull(QStringLiteral("tblStudent"), base, s.baseFill));
        // The comparison is exact, letter case included. Respelling routeid in the list without
        // changing it here would silently drop the second fill; the same holds for srouteid in the
        // defaults of the copies.
        if (base == u"routeid")
            actions.push_back(setWhereNull(QStringLiteral("tblStudent"), base, 0));
    }
    return steps(actions);
}

// Step 49. Value::of names a column, so each student's snapshot comes from his own row and not
// from a fixed text. Only nulls are replaced: with Fees at 500, an sFees of null becomes 500,
// while an sFees of 450 stays 450.
Action busSnapshotCopies()
{
    std::vector<Action> actions;
    for (const Snapshot &s : busSnapshot())
        actions.push_back(setWhereNull(QStringLiteral("tblStudent"), QString::fromLatin1(s.copy),
                                       Value::of(QString::fromLatin1(s.base))));
    return steps(actions);
}

// Step 50. Catches the copies that are still null after step 49. It must stay behind that step:
// run earlier, it would fill every empty snapshot with the fallback, and the copying, which looks
// for nulls, would then pass over the student's real values.
Action busSnapshotDefaults()
{
    std::vector<Action> actions;
    for (const Snapshot &s : busSnapshot()) {
        const QString copy = QString::fromLatin1(s.copy);
        actions.push_back(setWhereNull(QStringLiteral("tblStudent"), copy, s.baseFill));
        if (copy == u"srouteid")
            actions.push_back(setWhereNull(QStringLiteral("tblStudent"), copy, 0));
    }
    return steps(actions);
}

// The client identifier of the system database's company list.
Action companyListClientId()
{
    return [](Context &context) {
        // This step works on the system database, not on the company being upgraded, and the
        // context may come without one. Then, or when the list table is not there, the step does
        // nothing and raises no error.
        if (!context.system || !context.system->hasTable(QStringLiteral("tblCompany")))
            return;
        db::Connection &system = *context.system;
        // The column is taken from the described company list, so its type is the one a newly made
        // list has and is not repeated here.
        for (const db::ColumnDef &column : companyListTable().columns) {
            if (column.name == u"ClientID")
                db::addColumnIfMissing(system, QStringLiteral("tblCompany"), column);
        }
        // Identifiers already set are kept, so running this again for another company on the same
        // list changes only rows still without one.
        system.execute(QStringLiteral("UPDATE tblCompany SET ClientID = ? WHERE ClientID IS NULL"),
                       {QStringLiteral("DEFAULT")});
    };
}

// Leaves its result in context.groupId, where defaultUser picks it up. The name is captured by
// value because the action runs after the caller's string may be gone.
Action lookUpGroup(const QString &group)
{
    return [group](Context &context) {
        if (!context.company.hasTable(QStringLiteral("tblUserGroupMaster")))
            return;
        // Group names may repeat, so the order by ID with a limit of one settles on the group with
        // the smallest ID.
        const QVariant id = context.company.scalar(
            QStringLiteral("SELECT ID FROM tblUserGroupMaster WHERE GroupName = ? ORDER BY ID")
                + context.company.dialect().limit(1),
            {group});
        // Stored whatever the query gave, replacing the group of the user before: if SALES has no
        // group, its user must not end up in that of ADMIN.
        context.groupId = id;
    };
}

QString noPassword()
{
    return {};
}

// The default users, each in the group of its own name.
struct DefaultUser
{
    int id;
    const char *name;
    // A function and not a text, so the password is asked for when comparedText runs and not while
    // this table is being initialised.
    QString (*password)();
};
// The actions keep references to these entries, so they must live as long as the program. Steps 58
// and 59 pick them by position: reordering them changes which user each step adds.
const DefaultUser DefaultUsers[] = {{1, "ADMIN", shell::SeedAdminPassword}, {2, "SALES", noPassword}};

// The text the login compares: trimmed, upper case.
QString comparedText(const DefaultUser &user)
{
    // Both the hashing in defaultUser and the list from defaultUserPasswords go through here, so a
    // hash made ahead is looked up by the very text it was made from. As an example, " abc "
    // becomes "ABC".
    return user.password().trimmed().toUpper();
}

// A default user, only into a company that has neither its number nor its name, and only
// with the group just looked up: a user without a group could never log in. The password is
// kept as a hash of the text the login compares.
Action defaultUser(const DefaultUser &user)
{
    // The user is captured by reference, which holds only for entries of DefaultUsers; a temporary
    // passed in would be gone when the action runs.
    return [&user](Context &context) {
        db::Connection &cn = context.company;
        const QString name = QString::fromLatin1(user.name);
        if (!cn.hasTable(QStringLiteral("tblUserMaster")) || context.groupId.isNull())
            return;
        // Either match is enough to stop. If number 1 already belongs to a user of another name,
        // ADMIN is not added, as the insert would clash with the key on UserID from step 54; a
        // taken name would clash with the one from step 55.
        if (!cn.query(QStringLiteral("SELECT 1 FROM tblUserMaster WHERE UserID = ? OR UserName = ?"), {user.id, name})
                 .isEmpty())
            return;
        const QString text = comparedText(user);
        // Password hashing is slow by design, so hashes prepared beforehand are used when the
        // context carries them. Otherwise the hash is made here, at the cost set for the
        // installation.
        const QString hash = context.hashesAhead ? context.hashesAhead->take(text)
                                                 : sys::hashPassword(text, shell::PasswordHashCost());
        cn.execute(
            QStringLiteral("INSERT INTO tblUserMaster (UserID, UserName, Pwd, GroupID, Status) VALUES (?, ?, ?, ?, 1)"),
            {user.id, name, hash, context.groupId});
    };
}

// The look-up must run first, as the insert reads the group it leaves in the context. The groups
// themselves come from steps 56 and 57, so both must precede the users' steps.
Action groupAndDefaultUser(const DefaultUser &user)
{
    return steps({lookUpGroup(QString::fromLatin1(user.name)), defaultUser(user)});
}

} // namespace

// The order carries meaning. The old fees view is dropped in step 2 before step 3 makes the new
// one, columns are added before the steps that fill them, as 28 before 30 and 38 before 39, and
// the keys of tblUserMaster are in place before users are inserted.
std::vector<Step> stepsFeesAndUsers()
{
    const QString student = QStringLiteral("tblStudent");
    // Several fills take another column of the same row: in step 41 a FineFSID of null or 0 beside
    // an FSID of 12 becomes 12, while a 7 stays. Step 53 needs both its tables, because it also
    // replaces a teacher number that no employee has: 9 without an employee 9 becomes 1.
    return {
        {1, addColumn(QStringLiteral("tblVoucher"), QStringLiteral("ReconcileDate"))},
        {2, dropView(QStringLiteral("vwfeespending"))},
        {3, createView(QStringLiteral("vwfeespending"), feesPendingView)},
        {4, addColumn(QStringLiteral("tblStockJournalDetail"), QStringLiteral("INVID"), 0)},
        {5, addColumn(QStringLiteral("tblStockJournal"), QStringLiteral("ProcessedToSales"), 0)},
        {6, addColumn(QStringLiteral("tblStockJournal"), QStringLiteral("SortNumber"), 0)},
        {7, addColumn(QStringLiteral("tblJobCardDetail"), QStringLiteral("JobCardID"), 0)},
        {8, addColumn(QStringLiteral("tblJobCard"), QStringLiteral("JobCardID"), 0)},
        {9, addColumn(QStringLiteral("tblJobCard"), QStringLiteral("Status"), EmptyText)},
        {10, addColumn(QStringLiteral("tblJobCard"), QStringLiteral("SortNumber"), 0)},
        {11, addColumn(student, QStringLiteral("AAdhaarNo"), EmptyText)},
        {12, setWhereNull(QStringLiteral("tblFeesHistory"), QStringLiteral("CCID"), 1)},
        {13,
         data({QStringLiteral("tblVoucher")},
              QStringLiteral("UPDATE tblVoucher SET VchTypeID = ? WHERE VchTypeID IS NULL AND TrType = ?"),
              {1005, QStringLiteral("Opening")})},
        {14,
         insertIfMissing(QStringLiteral("tblAccountGroup"),
                         {{QStringLiteral("AccountGroupID"), 24},
                          {QStringLiteral("AccountGroup"), QStringLiteral("CAPITAL")},
                          {QStringLiteral("Nature"), QStringLiteral("CAPITAL")},
                          {QStringLiteral("ParentID"), 0},
                          {QStringLiteral("HID"), QStringLiteral(",0,")},
                          {QStringLiteral("SortOrder"), 24},
                          {QStringLiteral("MaintainBudget"), 0}},
                         {QStringLiteral("AccountGroupID")})},
        // A company database carries no company list of its own: the demo's number is set
        // only where an older one does.
        {15,
         data({QStringLiteral("tblCompany")},
              QStringLiteral("UPDATE tblCompany SET CompanyID = ? WHERE CompanyCode = ?"),
              {ApplicationNumber, QString::fromLatin1(DemoCatalog)})},
        {16, setWhereNull(QStringLiteral("tblClassStudents"), QStringLiteral("DefFeeID"), 0)},
        {17,
         uniqueKey(QStringLiteral("tblFeesReceipt"), QStringLiteral("IX_tblFeesReceipt"),
                   {QStringLiteral("VchNo"), QStringLiteral("VchtypeID")})},
        {18,
         uniqueKey(QStringLiteral("tblFeesReceipt"), QStringLiteral("IX_tblFeesReceipt"),
                   {QStringLiteral("VchNo"), QStringLiteral("VchtypeID")})},
        {19,
         uniqueKey(QStringLiteral("tblFeesJoining"), QStringLiteral("IX_tblFeesJoining"),
                   {QStringLiteral("ClassID"), QStringLiteral("SemesterID"), QStringLiteral("StudentID"),
                    QStringLiteral("FeesID"), QStringLiteral("FSID")})},
        {20,
         uniqueKey(QStringLiteral("tblFeesJoining"), QStringLiteral("IX_tblFeesJoining"),
                   {QStringLiteral("ClassID"), QStringLiteral("SemesterID"), QStringLiteral("StudentID"),
                    QStringLiteral("FeesID"), QStringLiteral("FSID")})},
        {21,
         addColumn(QStringLiteral("tblFeesReceiptDetails"), QStringLiteral("ActualFee"),
                   Value::of(QStringLiteral("Amount")))},
        // Nothing writes the student's login; a later writer of PWD stores a hash.
        {22, addColumn(student, QStringLiteral("LoginName"), EmptyText)},
        {23, addColumn(student, QStringLiteral("PWD"), EmptyText)},
        {24, companyListClientId()},
        {25, addColumn(QStringLiteral("tblBusJoining"), QStringLiteral("FeesID"), 1)},
        {26, addColumn(QStringLiteral("tblEmployee"), QStringLiteral("GradeID"), 0)},
        {27, addColumn(QStringLiteral("tblEmployee"), QStringLiteral("Basic"), 0)},
        {28, addColumn(QStringLiteral("tblNotes"), QStringLiteral("StudentID"))},
        {29, addColumn(QStringLiteral("tblVoucher"), QStringLiteral("StudentID"))},
        {30, setWhereNull(QStringLiteral("tblNotes"), QStringLiteral("StudentID"), 0)},
        {31, setWhereNull(QStringLiteral("tblVoucher"), QStringLiteral("StudentID"), 0)},
        {32, addColumn(QStringLiteral("tblVoucher"), QStringLiteral("ChequeNo"), EmptyText)},
        {33, addColumn(QStringLiteral("tblSendSMS"), QStringLiteral("StudentID"), 0)},
        {34, addColumn(QStringLiteral("tblSendSMS"), QStringLiteral("SemesterID"), 0)},
        {35,
         uniqueKey(QStringLiteral("tblWorkingDays"), QStringLiteral("ix_tblworkingdays"),
                   {QStringLiteral("ClassID"), QStringLiteral("SemesterID"), QStringLiteral("Date")})},
        {36,
         uniqueKey(QStringLiteral("tblWorkingDays"), QStringLiteral("ix_tblworkingdays"),
                   {QStringLiteral("ClassID"), QStringLiteral("SemesterID"), QStringLiteral("Date")})},
        {37, addColumn(QStringLiteral("tblOpening"), QStringLiteral("Fine"), 0)},
        {38, addColumn(QStringLiteral("tblOpening"), QStringLiteral("FineFSID"))},
        {39,
         setWhereNullOrZero(QStringLiteral("tblOpening"), QStringLiteral("FineFSID"),
                            Value::of(QStringLiteral("VchID")))},
        {40, addColumn(QStringLiteral("tblFeesHistory"), QStringLiteral("FineFSID"))},
        {41,
         setWhereNullOrZero(QStringLiteral("tblFeesHistory"), QStringLiteral("FineFSID"),
                            Value::of(QStringLiteral("FSID")))},
        {42, addColumn(QStringLiteral("tblFeesReceiptDetails"), QStringLiteral("FineFSID"))},
        {43,
         setWhereNullOrZero(QStringLiteral("tblFeesReceiptDetails"), QStringLiteral("FineFSID"),
                            Value::of(QStringLiteral("FSID")))},
        {44, addColumn(QStringLiteral("tblFeesReceiptDetails"), QStringLiteral("FinePaid"), 0)},
        {45, addColumn(QStringLiteral("tblFeesStructure"), QStringLiteral("FineDate"), 0)},
        {46, addColumn(QStringLiteral("tblFeesStructureDetails"), QStringLiteral("FineDate"), 0)},
        {47, busSnapshotColumns()},
        {48, busSnapshotBaseFills()},
        {49, busSnapshotCopies()},
        {50, busSnapshotDefaults()},
        {51,
         uniqueKey(QStringLiteral("tblCourseDetail"), QStringLiteral("ix_tblCourseDetail"),
                   {QStringLiteral("CourseID"), QStringLiteral("SubjectID"), QStringLiteral("SemesterID")})},
        {52, addColumn(QStringLiteral("tblClassStudents"), QStringLiteral("ClassTeacherID"))},
        {53,
         data(
             {QStringLiteral("tblClassStudents"), QStringLiteral("tblEmployee")},
             QStringLiteral("UPDATE tblClassStudents SET ClassTeacherID = 1 WHERE ClassTeacherID IS NULL OR NOT EXISTS "
                            "(SELECT 1 FROM tblEmployee e WHERE e.EmpID = tblClassStudents.ClassTeacherID)"))},
        {54,
         primaryKey(QStringLiteral("tblUserMaster"), QStringLiteral("PK_tblUserMaster"), {QStringLiteral("UserID")})},
        {55,
         uniqueKey(QStringLiteral("tblUserMaster"), QStringLiteral("IX_tblUserMaster"), {QStringLiteral("UserName")})},
        {56,
         insertIfMissing(
             QStringLiteral("tblUserGroupMaster"),
             {{QStringLiteral("GroupName"), QStringLiteral("ADMIN")}, {QStringLiteral("AccessLevel"), EmptyText}},
             {QStringLiteral("GroupName")})},
        {57,
         insertIfMissing(
             QStringLiteral("tblUserGroupMaster"),
             {{QStringLiteral("GroupName"), QStringLiteral("SALES")}, {QStringLiteral("AccessLevel"), EmptyText}},
             {QStringLiteral("GroupName")})},
        {58, groupAndDefaultUser(DefaultUsers[0])},
        {59, groupAndDefaultUser(DefaultUsers[1])},
    };
}

// Gives the plain texts, not hashes, in the form defaultUser asks hashesAhead for, so a caller can
// do the slow hashing before the steps run.
QStringList defaultUserPasswords()
{
    QStringList texts;
    // A user added to DefaultUsers appears here by itself, but is inserted into a company only
    // once a step of its own names it.
    for (const DefaultUser &user : DefaultUsers)
        texts.append(comparedText(user));
    return texts;
}

} // namespace tavrin::companydb::upgrade
