#include "OlderMigrations.h"

#include "BaseRows.h"
#include "CompanySchema.h"
#include "ReportViews.h"
#include "upgrade/UpgradeStep.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Transaction.h"

#include <QPair>

namespace tavrin::companydb {

using namespace upgrade;

namespace {

const QString VoucherTypes = QStringLiteral("tblVchType");

// ---------------------------------------------------------------------------------------
// Update database (OLD)
// ---------------------------------------------------------------------------------------

// The number is the primary key and the name is unique. A model-built company has both under
// these names already, and then nothing changes; an older table gets what it lacks. A table
// whose rows repeat a name cannot take the name key: that throws, and the caller shows it
// rather than going on with voucher types that the windows cannot tell apart.
void ensureVoucherTypeKeys(Context &context)
{
    primaryKey(VoucherTypes, QStringLiteral("PK_tblVchType"), {QStringLiteral("VchTypeID")})(context);
    uniqueKey(VoucherTypes, QStringLiteral("UX_tblVchType_VchType"), {QStringLiteral("VchType")})(context);
}

// ---------------------------------------------------------------------------------------
// Correct 3.6 Migration Issues: helpers
// ---------------------------------------------------------------------------------------

// The old script ran every statement and skipped those the server refused; a statement on a
// table or column this database lacks is skipped here by looking first (present, dataWhere),
// so that no refused statement spoils the one transaction.

// Sets a column from a lookup in other rows. The lookup is a SELECT of one value that names
// the row being updated by its table's own name. Rows for which it finds nothing keep their
// value, as the old script's joined updates left them.
struct Fill
{
    QString table;
    QString column;
    std::function<QString(const db::Dialect &)> lookup;
    Needs needs;
    // Which rows, beside the lookup finding something; empty for every row.
    QString condition = {};
    QVariantList conditionParams = {};
};

Action fillFromLookup(Fill fill)
{
    fill.needs.append({fill.table, {fill.column}});
    return [fill](Context &context) {
        db::Connection &cn = context.company;
        if (!present(cn, fill.needs))
            return;
        const QString lookup = fill.lookup(cn.dialect());
        QString sql = QStringLiteral("UPDATE %1 SET %2 = (%3) WHERE ").arg(fill.table, fill.column, lookup);
        if (!fill.condition.isEmpty())
            sql += QStringLiteral("(%1) AND ").arg(fill.condition);
        sql += QStringLiteral("EXISTS (%1)").arg(lookup);
        cn.execute(sql, fill.conditionParams);
    };
}

// A column of the member's class, for class members that lack it.
Action memberFromClass(const QString &column, const QString &classColumn)
{
    return fillFromLookup({
        .table = QStringLiteral("tblClassStudents"),
        .column = column,
        .lookup =
            [classColumn](const db::Dialect &) {
                return QStringLiteral("SELECT c.%1 FROM tblClassMaster c WHERE c.ClassID = tblClassStudents.ClassID")
                    .arg(classColumn);
            },
        .needs = {{QStringLiteral("tblClassStudents"), {QStringLiteral("ClassID")}},
                  {QStringLiteral("tblClassMaster"), {QStringLiteral("ClassID"), classColumn}}},
        .condition = column + QStringLiteral(" IS NULL"),
    });
}

// The semester of the lowest number, for rows that have none. The old script took whichever
// row the server returned first; the lowest number gives every run the same answer.
Action firstSemesterWhereNull(const QString &table, const QString &column)
{
    return fillFromLookup({
        .table = table,
        .column = column,
        .lookup =
            [](const db::Dialect &d) {
                return QStringLiteral("SELECT s.SemesterID FROM tblSemester s ORDER BY s.SemesterID") + d.limit(1);
            },
        .needs = {{QStringLiteral("tblSemester"), {QStringLiteral("SemesterID")}}},
        .condition = column + QStringLiteral(" IS NULL"),
    });
}

// Course-detail rows without a semester name take the name of their semester number.
Action courseDetailSemesterName()
{
    return fillFromLookup({
        .table = QStringLiteral("tblCourseDetail"),
        .column = QStringLiteral("Semester"),
        .lookup =
            [](const db::Dialect &) {
                return QStringLiteral(
                    "SELECT s.Semester FROM tblSemester s WHERE s.SemesterID = tblCourseDetail.SemesterID");
            },
        .needs = {{QStringLiteral("tblCourseDetail"), {QStringLiteral("SemesterID")}},
                  {QStringLiteral("tblSemester"), {QStringLiteral("SemesterID"), QStringLiteral("Semester")}}},
        .condition = QStringLiteral("Semester IS NULL"),
    });
}

// ---------------------------------------------------------------------------------------
// Correct 3.6 Migration Issues: the steps, in the order of the script
// ---------------------------------------------------------------------------------------

// 1. Postings without a cost centre belong to the first one; opening postings and postings
// without a voucher type are accounts openings (kind 1005).
Action voucherDefaults()
{
    const QString voucher = QStringLiteral("tblVoucher");
    return steps({
        setWhereNullOrZero(voucher, QStringLiteral("CCID"), 1),
        dataWhere({{voucher, {QStringLiteral("VchTypeID"), QStringLiteral("TrType")}}},
                  QStringLiteral("UPDATE tblVoucher SET VchTypeID = ? "
                                 "WHERE TrType IN (?, ?) OR VchTypeID IS NULL OR VchTypeID = ?"),
                  {1005, QStringLiteral("OPENING"), QStringLiteral("OPENING BALANCE"), 0}),
    });
}

// 2. The place of account group 10 in the group tree.
Action groupTenHierarchy()
{
    return dataWhere({{QStringLiteral("tblAccountGroup"), {QStringLiteral("AccountGroupID"), QStringLiteral("HID")}}},
                     QStringLiteral("UPDATE tblAccountGroup SET HID = ? WHERE AccountGroupID = ?"),
                     {QStringLiteral(",2,0,"), 10});
}

// 3. Course details link their semester by number and by name, each filled from the other.
Action courseDetailSemesters()
{
    const QString detail = QStringLiteral("tblCourseDetail");
    return steps({
        addColumn(detail, QStringLiteral("SemesterID")),
        addColumn(detail, QStringLiteral("Semester")),
        fillFromLookup({
            .table = detail,
            .column = QStringLiteral("SemesterID"),
            .lookup =
                [](const db::Dialect &) {
                    return QStringLiteral(
                        "SELECT s.SemesterID FROM tblSemester s WHERE s.Semester = tblCourseDetail.Semester");
                },
            .needs = {{detail, {QStringLiteral("Semester")}},
                      {QStringLiteral("tblSemester"), {QStringLiteral("SemesterID"), QStringLiteral("Semester")}}},
            .condition = QStringLiteral("SemesterID IS NULL"),
        }),
        courseDetailSemesterName(),
    });
}

// 4, 14, 17, 19. Tables of the later versions, as the company schema describes them.
Action tables(const QStringList &names)
{
    std::vector<Action> actions;
    for (const QString &name : names)
        actions.push_back(createTable(name));
    return steps(std::move(actions));
}

// 5. Class members take the semester named as their class's division.
Action membersSemesterFromDivision()
{
    return steps({
        addColumn(QStringLiteral("tblClassStudents"), QStringLiteral("SemesterID")),
        fillFromLookup({
            .table = QStringLiteral("tblClassStudents"),
            .column = QStringLiteral("SemesterID"),
            .lookup =
                [](const db::Dialect &d) {
                    return QStringLiteral("SELECT s.SemesterID FROM tblClassMaster c, tblSemester s "
                                          "WHERE c.ClassID = tblClassStudents.ClassID AND s.Semester = c.Division "
                                          "ORDER BY s.SemesterID")
                        + d.limit(1);
                },
            .needs = {{QStringLiteral("tblClassStudents"), {QStringLiteral("ClassID")}},
                      {QStringLiteral("tblClassMaster"), {QStringLiteral("ClassID"), QStringLiteral("Division")}},
                      {QStringLiteral("tblSemester"), {QStringLiteral("SemesterID"), QStringLiteral("Semester")}}},
            .condition = QStringLiteral("SemesterID IS NULL"),
        }),
    });
}

// 6. A class's subjects take the semester of its members with the latest semester start.
Action classSubjectsFromLatestMembers()
{
    return steps({
        addColumn(QStringLiteral("tblClassSubject"), QStringLiteral("SemesterID")),
        fillFromLookup({
            .table = QStringLiteral("tblClassSubject"),
            .column = QStringLiteral("SemesterID"),
            .lookup =
                [](const db::Dialect &d) {
                    return QStringLiteral("SELECT m.SemesterID FROM tblClassStudents m "
                                          "WHERE m.ClassID = tblClassSubject.ClassID AND m.SemesterID IS NOT NULL")
                        + latestFirst(d, QStringLiteral("m.SemStartDate"));
                },
            .needs = {{QStringLiteral("tblClassSubject"), {QStringLiteral("ClassID")}},
                      {QStringLiteral("tblClassStudents"),
                       {QStringLiteral("ClassID"), QStringLiteral("SemesterID"), QStringLiteral("SemStartDate")}}},
            .condition = QStringLiteral("SemesterID IS NULL"),
        }),
    });
}

// 8. Members of a class whose division is a semester take the class's dates as their
// semester's dates (step 13 gives the other members theirs).
Action memberDateOfDividedClass(const QString &column, const QString &classColumn)
{
    return steps({
        addColumn(QStringLiteral("tblClassStudents"), column),
        fillFromLookup({
            .table = QStringLiteral("tblClassStudents"),
            .column = column,
            .lookup =
                [classColumn](const db::Dialect &) {
                    return QStringLiteral(
                               "SELECT c.%1 FROM tblClassMaster c WHERE c.ClassID = tblClassStudents.ClassID "
                               "AND EXISTS (SELECT 1 FROM tblSemester s WHERE s.Semester = c.Division)")
                        .arg(classColumn);
                },
            .needs = {{QStringLiteral("tblClassStudents"), {QStringLiteral("ClassID")}},
                      {QStringLiteral("tblClassMaster"),
                       {QStringLiteral("ClassID"), QStringLiteral("Division"), classColumn}},
                      {QStringLiteral("tblSemester"), {QStringLiteral("Semester")}}},
            .condition = column + QStringLiteral(" IS NULL"),
        }),
    });
}

// 9. Whatever still has no semester gets the first one.
Action firstSemesterForTheRest()
{
    const QString detail = QStringLiteral("tblCourseDetail");
    return steps({
        addColumn(detail, QStringLiteral("SemesterID")),
        firstSemesterWhereNull(detail, QStringLiteral("SemesterID")),
        addColumn(detail, QStringLiteral("Semester")),
        courseDetailSemesterName(),
        addColumn(QStringLiteral("tblClassStudents"), QStringLiteral("SemesterID")),
        firstSemesterWhereNull(QStringLiteral("tblClassStudents"), QStringLiteral("SemesterID")),
        addColumn(QStringLiteral("tblClassSubject"), QStringLiteral("SemesterID")),
        firstSemesterWhereNull(QStringLiteral("tblClassSubject"), QStringLiteral("SemesterID")),
    });
}

// 11. The captions of the voucher types' custom fields.
Action voucherTypeCustomFields()
{
    std::vector<Action> actions;
    for (int field = 0; field < 8; ++field)
        actions.push_back(addColumn(VoucherTypes, QStringLiteral("CustomField%1").arg(field), EmptyText));
    return steps(std::move(actions));
}

// After 11: in place of the old script's rebuild of tblVchType. The old script dropped the
// table, filled it again from the model company's voucher types, renamed it away and made it
// once more empty, leaving "Update database (OLD)" to put the base types back. That throws
// away every voucher type the company made itself (and the numbering, hot keys and settings
// it gave the base ones) while its documents still name them. Here the table stays: it gets
// the columns of the full list it lacks, and the base voucher types it lacks; the company's
// own rows are kept as they are.
Action voucherTypeColumnsAndBaseTypes()
{
    return [](Context &context) {
        createTable(VoucherTypes)(context);
        for (const db::ColumnDef &column : findCompanyTable(VoucherTypes)->columns)
            addColumn(VoucherTypes, column.name)(context);
        insertBaseVoucherTypes(context.company);
    };
}

// 12. The accounts view. It reads tblCostCentre, which an older database only gets in step
// 19; where something it reads is missing, "Create Views" makes it later.
Action accountsView()
{
    const Needs needs{{QStringLiteral("tblVoucher"),
                       {QStringLiteral("CCID"), QStringLiteral("TrDate"), QStringLiteral("VchTypeID"),
                        QStringLiteral("Particulars"), QStringLiteral("UserNarration"), QStringLiteral("DrLID"),
                        QStringLiteral("CrLID"), QStringLiteral("AmountD"), QStringLiteral("AmountC")}},
                      {QStringLiteral("tblLedger"), {QStringLiteral("LID"), QStringLiteral("LAliasName")}},
                      {QStringLiteral("tblCostCentre"), {QStringLiteral("CCID"), QStringLiteral("CCName")}},
                      {VoucherTypes, {QStringLiteral("VchTypeID"), QStringLiteral("VchType")}}};
    return [needs](Context &context) {
        if (present(context.company, needs))
            CreateAccountsView(context.company);
    };
}

// 13. Class members take their class's dates, class teacher and default fee.
Action membersFromTheirClass()
{
    // The member's column, and the class's column it is taken from.
    const QList<QPair<QString, QString>> taken{
        {QStringLiteral("SemStartDate"), QStringLiteral("StartDate")},
        {QStringLiteral("SemEndDate"), QStringLiteral("EndDate")},
        {QStringLiteral("ClassTeacherID"), QStringLiteral("ClassTeacherID")},
        {QStringLiteral("DefFeeID"), QStringLiteral("DefFeeID")},
    };
    std::vector<Action> actions;
    for (const auto &[column, classColumn] : taken) {
        actions.push_back(addColumn(QStringLiteral("tblClassStudents"), column));
        actions.push_back(memberFromClass(column, classColumn));
    }
    return steps(std::move(actions));
}

// 15. Staff: experience, minority and first-year-teacher marks; staff without a first name
// take their name as first name.
Action staffColumns()
{
    const QString staff = QStringLiteral("tblEmployee");
    return steps({
        addColumn(staff, QStringLiteral("TotExp"), EmptyText),
        addColumn(staff, QStringLiteral("Minority"), 0),
        addColumn(staff, QStringLiteral("FYTeacher"), 0),
        dataWhere({{staff, {QStringLiteral("FirstName"), QStringLiteral("Name")}}},
                  QStringLiteral("UPDATE tblEmployee SET FirstName = Name WHERE FirstName IS NULL OR FirstName = ?"),
                  {QStringLiteral("")}),
    });
}

// 16. The users' later columns. The old script set CostCentre to '1' and WorkingDays to an
// empty text where they were NULL. The login reads CostCentre as the cost centres a user may
// NOT use, and refuses every day unless WorkingDays is NULL, "0" or names the day: those
// values would hide cost centre 1 (where step 1 has just put every posting without one) and
// lock every such user out. "-1" and "0" are what the users window writes for "no limit",
// so the users keep the access they had. WorkFrom and WorkTo become equal, which is no limit.
Action userColumns()
{
    const QString users = QStringLiteral("tblUserMaster");
    return steps({
        addColumn(users, QStringLiteral("changepwdonlogon"), 0),
        addColumn(users, QStringLiteral("CostCentre"), "-1"),
        addColumn(users, QStringLiteral("HintAnswer"), EmptyText),
        addColumn(users, QStringLiteral("HintQuestion"), EmptyText),
        addColumn(users, QStringLiteral("WorkingDays"), "0"),
        addColumn(users, QStringLiteral("WorkFrom"), EmptyText),
        addColumn(users, QStringLiteral("WorkTo"), EmptyText),
    });
}

// 18. Fee-receipt lines: the semester and voucher type of the due they pay, and due dates
// brought to the first of their month (an extra fee's to the date of its document); the fee
// date then follows the due date.
Action receiptLineLinks()
{
    const QString line = QStringLiteral("tblFeesReceiptDetails");
    const QString extraFees = QStringLiteral("ExtraFees");
    return steps({
        fillFromLookup({
            .table = line,
            .column = QStringLiteral("FJSemID"),
            .lookup =
                [](const db::Dialect &d) {
                    return QStringLiteral("SELECT j.SemesterID FROM tblFeesReceipt r, tblFeesJoining j "
                                          "WHERE r.VchID = tblFeesReceiptDetails.VchID AND j.StudentID = r.StudentID "
                                          "AND j.ClassID = tblFeesReceiptDetails.FJClassID ORDER BY j.FeesJID")
                        + d.limit(1);
                },
            .needs = {{line, {QStringLiteral("VchID"), QStringLiteral("FJClassID")}},
                      {QStringLiteral("tblFeesReceipt"), {QStringLiteral("VchID"), QStringLiteral("StudentID")}},
                      {QStringLiteral("tblFeesJoining"),
                       {QStringLiteral("FeesJID"), QStringLiteral("SemesterID"), QStringLiteral("StudentID"),
                        QStringLiteral("ClassID")}}},
        }),
        fillFromLookup({
            .table = line,
            .column = QStringLiteral("FJVchtypeID"),
            .lookup =
                [](const db::Dialect &) {
                    return QStringLiteral(
                        "SELECT j.VchtypeID FROM tblFeesJoining j WHERE j.FeesJID = tblFeesReceiptDetails.FeesJID");
                },
            .needs = {{line, {QStringLiteral("FeesJID")}},
                      {QStringLiteral("tblFeesJoining"), {QStringLiteral("FeesJID"), QStringLiteral("VchtypeID")}}},
            .condition = QStringLiteral("FJVchtypeID IS NULL OR FJVchtypeID = ?"),
            .conditionParams = {0},
        }),
        dataWhere({{line, {QStringLiteral("FJVchtypeID"), QStringLiteral("Period")}}},
                  QStringLiteral("UPDATE tblFeesReceiptDetails SET FJVchtypeID = ? WHERE Period = ?"), {40, extraFees}),
        [line, extraFees](Context &context) {
            const db::Dialect &d = context.company.dialect();
            dataWhere({{line, {QStringLiteral("FeesDueDate"), QStringLiteral("Period")}}},
                      QStringLiteral("UPDATE tblFeesReceiptDetails SET FeesDueDate = %1 WHERE Period <> ?")
                          .arg(d.startOfMonth(QStringLiteral("FeesDueDate"))),
                      {extraFees})(context);
        },
        fillFromLookup({
            .table = line,
            .column = QStringLiteral("FeesDueDate"),
            .lookup =
                [](const db::Dialect &d) {
                    return QStringLiteral(
                               "SELECT e.VchDate FROM tblExtraFees e WHERE e.VchID = tblFeesReceiptDetails.FeesJID "
                               "AND e.VchtypeID = tblFeesReceiptDetails.FJVchtypeID ORDER BY e.VchDate")
                        + d.limit(1);
                },
            .needs = {{line, {QStringLiteral("FeesJID"), QStringLiteral("FJVchtypeID"), QStringLiteral("Period")}},
                      {QStringLiteral("tblExtraFees"),
                       {QStringLiteral("VchID"), QStringLiteral("VchDate"), QStringLiteral("VchtypeID")}}},
            .condition = QStringLiteral("Period = ?"),
            .conditionParams = {extraFees},
        }),
        dataWhere({{line, {QStringLiteral("FeesDate"), QStringLiteral("FeesDueDate")}}},
                  QStringLiteral("UPDATE tblFeesReceiptDetails SET FeesDate = FeesDueDate")),
    });
}

// 20, 21, 22. Columns of the later versions.
Action columns(const QString &table, const QStringList &names)
{
    std::vector<Action> actions;
    for (const QString &name : names)
        actions.push_back(addColumn(table, name));
    return steps(std::move(actions));
}

// 23. Opening dues in the fee history: voucher kind 38, linked to their opening voucher, found
// first by fee, due and voucher number, then (where the history row names it) by its RefNO.
Action openingHistoryLinks()
{
    const QString history = QStringLiteral("tblFeesHistory");
    const QString opening = QStringLiteral("Opening");
    const QStringList links{QStringLiteral("FeesJID"), QStringLiteral("FJID"), QStringLiteral("FSID")};
    std::vector<Action> actions{
        dataWhere({{history, {QStringLiteral("VchTypeID"), QStringLiteral("FJVchtypeID"), QStringLiteral("Period")}}},
                  QStringLiteral("UPDATE tblFeesHistory SET VchTypeID = ?, FJVchtypeID = ? WHERE Period = ?"),
                  {38, 38, opening}),
    };
    const Needs byNumber{
        {history,
         {QStringLiteral("FeesID"), QStringLiteral("DueDate"), QStringLiteral("VchNo"), QStringLiteral("Period")}},
        {QStringLiteral("tblOpening"),
         {QStringLiteral("VchID"), QStringLiteral("FeesID"), QStringLiteral("DueDate"), QStringLiteral("VchNo")}}};
    for (const QString &link : links) {
        actions.push_back(fillFromLookup({
            .table = history,
            .column = link,
            .lookup =
                [](const db::Dialect &d) {
                    return QStringLiteral("SELECT o.VchID FROM tblOpening o WHERE o.FeesID = tblFeesHistory.FeesID "
                                          "AND o.DueDate = tblFeesHistory.DueDate AND o.VchNo = tblFeesHistory.VchNo "
                                          "ORDER BY o.VchID")
                        + d.limit(1);
                },
            .needs = byNumber,
            .condition = QStringLiteral("Period = ?"),
            .conditionParams = {opening},
        }));
    }
    // The opening row whose voucher is the history row's RefNO: each link becomes that RefNO.
    actions.push_back(dataWhere(
        {{history,
          links
              + QStringList{QStringLiteral("RefNO"), QStringLiteral("StudentID"), QStringLiteral("FeesID"),
                            QStringLiteral("DueDate"), QStringLiteral("Period")}},
         {QStringLiteral("tblOpening"),
          {QStringLiteral("VchID"), QStringLiteral("StudentID"), QStringLiteral("FeesID"), QStringLiteral("DueDate")}}},
        QStringLiteral("UPDATE tblFeesHistory SET FeesJID = RefNO, FJID = RefNO, FSID = RefNO WHERE Period = ? "
                       "AND EXISTS (SELECT 1 FROM tblOpening o WHERE o.StudentID = tblFeesHistory.StudentID "
                       "AND o.FeesID = tblFeesHistory.FeesID AND o.DueDate = tblFeesHistory.DueDate "
                       "AND o.VchID = tblFeesHistory.RefNO)"),
        {opening}));
    return steps(std::move(actions));
}

// 24. A semester for every class division that is not one yet, numbered on from the highest
// inside this transaction. Semester names are unique without regard to case, as divisions are.
Action semestersFromDivisions(db::Transaction &transaction)
{
    return [&transaction](Context &context) {
        db::Connection &cn = context.company;
        if (!present(cn,
                     {{QStringLiteral("tblClassMaster"), {QStringLiteral("Division")}},
                      {QStringLiteral("tblSemester"),
                       {QStringLiteral("SemesterID"), QStringLiteral("Semester"), QStringLiteral("Remarks")}}}))
            return;
        const db::Recordset divisions = cn.query(QStringLiteral(
            "SELECT DISTINCT Division FROM tblClassMaster WHERE Division IS NOT NULL ORDER BY Division"));
        for (int r = 0; r < divisions.recordCount(); ++r) {
            const QString division = divisions.row(r).value(0).toString();
            if (!cn.query(QStringLiteral("SELECT 1 FROM tblSemester WHERE Semester = ?"), {division}).isEmpty())
                continue;
            const qint64 id = db::NextId(transaction, QStringLiteral("tblSemester"), QStringLiteral("SemesterID"));
            cn.execute(QStringLiteral("INSERT INTO tblSemester (SemesterID, Semester, Remarks) VALUES (?, ?, ?)"),
                       {id, division, QStringLiteral("")});
        }
    };
}

// 25. One course-detail row per course and semester, numbered 1, 2, 3 ... within the course in
// the order of the semester names. Where the course has a row of that number, or a row of
// subject 1 in that semester, the keys of tblCourseDetail refuse the new row and it is
// skipped, as the old script's insert was; so a second run adds nothing.
void addCourseDetail(db::Connection &cn, const QVariant &course, int slNo, const QVariant &semesterId,
                     const QVariant &semester)
{
    if (!cn.query(QStringLiteral("SELECT 1 FROM tblCourseDetail WHERE CourseID = ? "
                                 "AND (SlNo = ? OR (SubjectID = ? AND SemesterID = ?))"),
                  {course, slNo, 1, semesterId})
             .isEmpty())
        return;
    cn.execute(QStringLiteral("INSERT INTO tblCourseDetail (CourseID, SlNo, Semester, SubjectID, DurationMonths, "
                              "DurationHours, Period, SemesterID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {course, slNo, semester, 1, 10, 10, 5, semesterId});
}

Action courseDetailsPerSemester()
{
    return [](Context &context) {
        db::Connection &cn = context.company;
        if (!present(cn,
                     {{QStringLiteral("tblCourse"), {QStringLiteral("CourseID")}},
                      {QStringLiteral("tblSemester"), {QStringLiteral("SemesterID"), QStringLiteral("Semester")}},
                      {QStringLiteral("tblCourseDetail"),
                       {QStringLiteral("CourseID"), QStringLiteral("SlNo"), QStringLiteral("Semester"),
                        QStringLiteral("SubjectID"), QStringLiteral("DurationMonths"), QStringLiteral("DurationHours"),
                        QStringLiteral("Period"), QStringLiteral("SemesterID")}}}))
            return;
        const db::Recordset courses = cn.query(
            QStringLiteral("SELECT DISTINCT CourseID FROM tblCourse WHERE CourseID IS NOT NULL ORDER BY CourseID"));
        const db::Recordset semesters = cn.query(
            QStringLiteral("SELECT SemesterID, Semester FROM tblSemester ORDER BY Semester, SemesterID"));
        for (int c = 0; c < courses.recordCount(); ++c) {
            for (int s = 0; s < semesters.recordCount(); ++s) {
                addCourseDetail(cn, courses.row(c).value(0), s + 1, semesters.row(s).value(0),
                                semesters.row(s).value(1));
            }
        }
    };
}

// The whole script, in its order; the numbers are those of the old script's steps.
std::vector<Action> migrationSteps(db::Transaction &transaction)
{
    const QString users = QStringLiteral("tblUserMaster");
    return {
        /* 1 */ voucherDefaults(),
        /* 2 */ groupTenHierarchy(),
        /* 3 */ courseDetailSemesters(),
        /* 4 */ tables({QStringLiteral("tblSemester")}),
        /* 5 */ membersSemesterFromDivision(),
        /* 6 */ classSubjectsFromLatestMembers(),
        /* 7 */ addColumn(QStringLiteral("tblFeesStructure"), QStringLiteral("Deactivate"), 0),
        /* 8 */ memberDateOfDividedClass(QStringLiteral("SemStartDate"), QStringLiteral("StartDate")),
        /* 8 */ memberDateOfDividedClass(QStringLiteral("SemEndDate"), QStringLiteral("EndDate")),
        /* 9 */ firstSemesterForTheRest(),
        /* 10 */ addColumn(QStringLiteral("tblPayCategories"), QStringLiteral("blnTeachingStaff"), 1),
        /* 11 */ voucherTypeCustomFields(),
        /* in place of the rebuild of tblVchType */ voucherTypeColumnsAndBaseTypes(),
        /* 12 */ accountsView(),
        /* 13 */ membersFromTheirClass(),
        /* 14 */ tables({QStringLiteral("tblClassFeesStructure")}),
        /* 15 */ staffColumns(),
        /* 16 */ userColumns(),
        /* 17 */ tables({QStringLiteral("tblBillWiseSettlement"), QStringLiteral("tblBillWise")}),
        /* 18 */ receiptLineLinks(),
        /* 19 */ tables({QStringLiteral("tblCostCentre")}),
        /* 20 */
        columns(QStringLiteral("tblAccountGroup"),
                {QStringLiteral("MaintainBudget"), QStringLiteral("SortOrder"), QStringLiteral("ParentID"),
                 QStringLiteral("HID")}),
        /* 21 */
        columns(QStringLiteral("tblLedger"),
                {QStringLiteral("SMSSchID"), QStringLiteral("Email"), QStringLiteral("MobileNo"),
                 QStringLiteral("DiscPer"), QStringLiteral("InterestPer"), QStringLiteral("DummyLName"),
                 QStringLiteral("BlnBank"), QStringLiteral("CurrencyID"), QStringLiteral("EntryDate"),
                 QStringLiteral("blnBillWise")}),
        /* 22 */ columns(users, {QStringLiteral("changepwdonlogon"), QStringLiteral("CostCentre")}),
        /* 23 */ openingHistoryLinks(),
        /* 24 */ semestersFromDivisions(transaction),
        /* 25 */ courseDetailsPerSemester(),
    };
}

} // namespace

void UpdateOldUpdations(db::Connection &company, bool batchCodeEnabled)
{
    {
        db::Transaction transaction(company);
        Context context{.company = company};
        ensureVoucherTypeKeys(context);
        // Only the missing base voucher types: a company's own rows, and base rows it has
        // edited, stay as they are.
        insertBaseVoucherTypes(company);
        transaction.commit();
    }
    // Outside the transaction: the views are rebuilt one by one, and one that cannot be made
    // must not take the others down with it. The old button showed nothing about them either.
    CreateReportViews(company, batchCodeEnabled);
}

void CorrectMigrationIssues(db::Connection &company)
{
    // This is a repair run on demand against a company in use, and most of its steps rewrite
    // rows from other rows. A repair that stopped half-way would leave links half-made and
    // dates half-moved, which is worse than no repair: so the whole script is one
    // transaction, and any failure rolls every step back and reaches the caller.
    db::Transaction transaction(company);
    Context context{.company = company};
    for (const Action &step : migrationSteps(transaction))
        step(context);
    transaction.commit();
}

} // namespace tavrin::companydb
