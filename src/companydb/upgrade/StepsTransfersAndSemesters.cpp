// Steps 163 to 278: the fee-transfer columns, voucher types 50 and 51, the document keys, the
// semester of fee, exam, attendance, certificate and document rows, the voucher id, number and
// date columns of promotions, exam templates, mark lists and bus joinings, the fee-joining links
// of fee-history and receipt lines, and the question bank's tables.

#include "UpgradeStep.h"

#include "companydb/CompanySchema.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"

#include <QPair>

namespace tavrin::companydb::upgrade {

namespace {

// A fill whose value is looked up in other rows. The lookup names the row being updated by its
// table's own name; where it finds nothing the column gets NULL.
struct Fill
{
    QString table;
    QString column;
    std::function<QString(const db::Dialect &)> lookup;
    QVariantList lookupParams;
    Needs needs;
    bool zeroToo = false;
    // A further condition on the row, beside the NULL test.
    QString condition;
    QVariantList conditionParams;
};

Action fillFromLookup(Fill fill)
{
    fill.needs.append({fill.table, {fill.column}});
    return [fill](Context &context) {
        db::Connection &cn = context.company;
        if (!present(cn, fill.needs))
            return;
        QVariantList params = fill.lookupParams;
        QString sql =
            QStringLiteral("UPDATE %1 SET %2 = (%3) WHERE ").arg(fill.table, fill.column, fill.lookup(cn.dialect()));
        if (fill.zeroToo) {
            sql += QStringLiteral("(%1 IS NULL OR %1 = ?)").arg(fill.column);
            params.append(0);
        } else {
            sql += fill.column + QStringLiteral(" IS NULL");
        }
        if (!fill.condition.isEmpty()) {
            sql += QStringLiteral(" AND ") + fill.condition;
            params += fill.conditionParams;
        }
        cn.execute(sql, params);
    };
}

enum class Students { All, Positive };

// The semester of the row's latest membership of its class: the tblClassStudents row of the
// same class and student with the latest SemStartDate. With Students::Positive, rows of
// StudentID 0 or less stay NULL.
Action latestMembershipSemester(const QString &table, Students students)
{
    Fill fill{
        .table = table,
        .column = QStringLiteral("SemesterID"),
        .lookup =
            [table](const db::Dialect &d) {
                return QStringLiteral("SELECT m.SemesterID FROM tblClassStudents m "
                                      "WHERE m.ClassID = %1.ClassID AND m.StudentID = %1.StudentID")
                           .arg(table)
                    + latestFirst(d, QStringLiteral("m.SemStartDate"));
            },
        .needs = {{table, {QStringLiteral("ClassID"), QStringLiteral("StudentID")}},
                  {QStringLiteral("tblClassStudents"),
                   {QStringLiteral("ClassID"), QStringLiteral("StudentID"), QStringLiteral("SemesterID"),
                    QStringLiteral("SemStartDate")}}},
    };
    if (students == Students::Positive) {
        fill.condition = QStringLiteral("StudentID > ?");
        fill.conditionParams = {0};
    }
    return fillFromLookup(fill);
}

// Adds SemesterID and gives existing rows the semester of their latest membership.
Action semesterColumn(const QString &table, Students students)
{
    return steps({addColumn(table, QStringLiteral("SemesterID")), latestMembershipSemester(table, students)});
}

// Adds a cost-centre column of a fee transfer and takes it from the fee head on that side.
Action transferCostCentre(const QString &ccColumn, const QString &feesColumn)
{
    const QString transfer = QStringLiteral("tblFeeTransfer");
    return steps({addColumn(transfer, ccColumn),
                  fillFromLookup({
                      .table = transfer,
                      .column = ccColumn,
                      .lookup =
                          [feesColumn](const db::Dialect &d) {
                              return QStringLiteral("SELECT f.CCID FROM tblFees f WHERE f.FeesID = tblFeeTransfer.%1")
                                         .arg(feesColumn)
                                  + d.limit(1);
                          },
                      .needs = {{transfer, {feesColumn}},
                                {QStringLiteral("tblFees"), {QStringLiteral("FeesID"), QStringLiteral("CCID")}}},
                  })});
}

// A base voucher type, only into a company that has neither its id nor its name: names are
// unique, and a company's own type of that name stays as it is.
Action seedVoucherType(int id, const QString &name)
{
    const QVariantMap row{
        {QStringLiteral("VchTypeID"), id},
        {QStringLiteral("VchType"), name},
        {QStringLiteral("ParentID"), id},
        {QStringLiteral("Description"), EmptyText},
        {QStringLiteral("ActiveStatus"), 1},
        {QStringLiteral("SortOrder"), id},
        {QStringLiteral("ShortKey"), EmptyText},
        {QStringLiteral("numberingCode"), 0},
        {QStringLiteral("Prefix"), EmptyText},
        {QStringLiteral("Sufix"), EmptyText},
        {QStringLiteral("DebitGroupIDs"), EmptyText},
        {QStringLiteral("CreditGroupIDs"), EmptyText},
    };
    return insertIfMissing(QStringLiteral("tblVchType"), row, {QStringLiteral("VchTypeID"), QStringLiteral("VchType")});
}

// Drops a key of this table by its name; a key of that name on another table is left alone.
Action dropKey(const QString &table, const QString &name)
{
    return [=](Context &context) { db::dropIndexOfTable(context.company, table, name); };
}

// Brings a column to the type and the nullability the description gives it. Only PostgreSQL
// can change either in place; SQLite keeps any value in any column, and its nullability would
// need the table rebuilt. A column still holding NULLs stays open: closing it would fail.
Action reshapeColumn(const QString &table, const QString &column)
{
    const Action changeType = changeColumn(table, column);
    return [=](Context &context) {
        changeType(context);
        db::Connection &cn = context.company;
        if (!cn.hasTable(table) || !cn.hasColumn(table, column))
            return;
        if (companyColumn(table, column).notNull) {
            const QString t = cn.checkedTable(table);
            const QString c = cn.checkedColumn(table, column);
            if (!cn.query(QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NULL").arg(t, c) + cn.dialect().limit(1))
                     .isEmpty())
                return;
            db::setColumnNullable(cn, table, column, false);
            return;
        }
        // A primary-key column is closed by its key, not by itself.
        for (const QString &key : db::primaryKeyColumns(cn, table)) {
            if (key.compare(column, Qt::CaseInsensitive) == 0)
                return;
        }
        db::setColumnNullable(cn, table, column, true);
    };
}

// The semester a receipt line's due belongs to: the fee joining of the receipt's student in the
// line's own class, or in the receipt's class, latest first. The receipt is the tblFeesReceipt
// row of the line's VchID.
enum class ClassOf { Line, Receipt };

Action receiptLineJoiningSemester(ClassOf classOf)
{
    const QString line = QStringLiteral("tblFeesReceiptDetails");
    Needs needs{{line, {QStringLiteral("VchID")}},
                {QStringLiteral("tblFeesReceipt"),
                 {QStringLiteral("VchID"), QStringLiteral("StudentID"), QStringLiteral("ClassID")}},
                {QStringLiteral("tblFeesJoining"),
                 {QStringLiteral("SemesterID"), QStringLiteral("ClassID"), QStringLiteral("StudentID"),
                  QStringLiteral("Vchdate")}}};
    if (classOf == ClassOf::Line)
        needs.append({line, {QStringLiteral("ClassID")}});
    const QString classColumn = classOf == ClassOf::Line ? QStringLiteral("tblFeesReceiptDetails.ClassID")
                                                         : QStringLiteral("r.ClassID");
    return fillFromLookup({
        .table = line,
        .column = QStringLiteral("FJSemID"),
        .lookup =
            [classColumn](const db::Dialect &d) {
                return QStringLiteral("SELECT j.SemesterID FROM tblFeesReceipt r, tblFeesJoining j "
                                      "WHERE r.VchID = tblFeesReceiptDetails.VchID AND r.StudentID > ? "
                                      "AND j.ClassID = %1 AND j.StudentID = r.StudentID")
                           .arg(classColumn)
                    + latestFirst(d, QStringLiteral("j.Vchdate"));
            },
        .lookupParams = {0},
        .needs = needs,
        .zeroToo = true,
    });
}

} // namespace

std::vector<Step> stepsTransfersAndSemesters()
{
    const QString transfer = QStringLiteral("tblFeeTransfer");
    const QString receipt = QStringLiteral("tblFeesReceipt");
    const QString receiptLine = QStringLiteral("tblFeesReceiptDetails");
    const QString history = QStringLiteral("tblFeesHistory");
    const QString certificate = QStringLiteral("tblTC");
    const QString promotion = QStringLiteral("tblPromotion");
    const QString markList = QStringLiteral("tblMarkList");
    const QString examTemplate = QStringLiteral("tblExamTemplate");
    const QString attendance = QStringLiteral("tblAttendance");
    const QString opening = QStringLiteral("tblOpening");
    const QString documents = QStringLiteral("tblDocumentHistory");
    const QString busJoining = QStringLiteral("tblBusJoining");
    const QString vchId = QStringLiteral("VchID");
    const QString vchNo = QStringLiteral("VchNo");
    const QString vchDate = QStringLiteral("VchDate");
    const QString vchTypeId = QStringLiteral("VchtypeID");
    return {
        {163, addColumn(QStringLiteral("tblSendSMS"), vchDate, Value::of(QStringLiteral("Date")))},
        {164, addColumn(transfer, QStringLiteral("SourceFSID"), 0)},
        {165, addColumn(transfer, QStringLiteral("SourceFJID"), 0)},
        {166, addColumn(transfer, QStringLiteral("SourceFJVchtypeID"), 0)},
        {167, addColumn(transfer, QStringLiteral("SourceLedgerID"), 0)},
        {168, addColumn(transfer, QStringLiteral("SourceFeesDate"), EmptyText)},
        {169, addColumn(transfer, QStringLiteral("SourceFeesDueDate"), EmptyText)},
        {170, addColumn(transfer, QStringLiteral("SourceConcessionID"), 0)},
        {171, addColumn(transfer, QStringLiteral("SourceConcessionPer"), 0)},
        {172, addColumn(transfer, QStringLiteral("SourceConcessionAmt"), 0)},
        {173, addColumn(transfer, QStringLiteral("SourceConcessionPaid"), 0)},
        {174, addColumn(transfer, QStringLiteral("DestFSID"), 0)},
        {175, addColumn(transfer, QStringLiteral("DestFJID"), 0)},
        {176, addColumn(transfer, QStringLiteral("DestFJVchtypeID"), 0)},
        {177, addColumn(transfer, QStringLiteral("DestLedgerID"), 0)},
        {178, addColumn(transfer, QStringLiteral("DestFeesDate"), EmptyText)},
        {179, addColumn(transfer, QStringLiteral("DestFeesDueDate"), EmptyText)},
        {180, addColumn(transfer, QStringLiteral("DestConcessionID"), 0)},
        {181, addColumn(transfer, QStringLiteral("DestConcessionPer"), 0)},
        {182, addColumn(transfer, QStringLiteral("DestConcessionAmt"), 0)},
        {183, addColumn(transfer, QStringLiteral("DestConcessionPaid"), 0)},
        {184, addColumn(transfer, QStringLiteral("VchTypeID"), 50)},
        {185, transferCostCentre(QStringLiteral("SourceCCID"), QStringLiteral("SourceFeesID"))},
        {186, transferCostCentre(QStringLiteral("DestCCID"), QStringLiteral("DestFeesID"))},
        {187, seedVoucherType(50, QStringLiteral("FeeTransfer"))},
        {188, seedVoucherType(51, QStringLiteral("SMSSender"))},
        // Certificates are numbered within their voucher type: a number alone would keep a
        // second certificate type from saving its first certificate.
        {189, uniqueKey(certificate, QStringLiteral("IX_TBLTC"), {vchNo, vchTypeId})},
        {190, dropKey(QStringLiteral("tblSubject"), QStringLiteral("IX_tblSubject_1"))},
        {191,
         uniqueKey(QStringLiteral("tblStudentCategory"), QStringLiteral("IX_tblStudentCategory"),
                   {QStringLiteral("Category")})},
        // A paper is saved as one row per line, all under its VchID: a key on VchID alone would
        // refuse every paper of more than one line, so the line number is part of it.
        {192,
         uniqueKey(QStringLiteral("tblQuestionPaper"), QStringLiteral("PK_TBLQuestionPaper"),
                   {vchId, QStringLiteral("SlNo")})},
        {193, reshapeColumn(promotion, vchId)},
        {194, primaryKey(promotion, QStringLiteral("PK_tblPromotion"), {vchId})},
        // Promotion results are numbered within their voucher type, as certificates are.
        {195, uniqueKey(promotion, QStringLiteral("IX_tblPromotion"), {vchNo, vchTypeId})},
        {196, reshapeColumn(markList, vchId)},
        // Mark lists are loaded, deleted and referred to by VchID: the key is dropped only to be
        // made again on VchID, so both steps make that one key.
        {197, primaryKey(markList, QStringLiteral("PK_tblMarkList"), {vchId})},
        {198, primaryKey(markList, QStringLiteral("PK_tblMarkList"), {vchId})},
        // Mark lists are numbered within their voucher type, as certificates are.
        {199, uniqueKey(markList, QStringLiteral("IX_tblMarkList"), {vchNo, vchTypeId})},
        {200, reshapeColumn(transfer, vchId)},
        {201, primaryKey(transfer, QStringLiteral("PK_tblFeeTransfer"), {vchId})},
        {202, primaryKey(transfer, QStringLiteral("PK_tblFeeTransfer"), {vchId})},
        // Fee transfers take the next number across every voucher type, so the number alone is
        // unique.
        {203, uniqueKey(transfer, QStringLiteral("IX_tblFeeTransfer"), {vchNo})},
        // The same key as the receipts got before: numbered within their voucher type.
        {204, uniqueKey(receipt, QStringLiteral("IX_tblFeesReceipt"), {vchNo, vchTypeId})},
        {205, semesterColumn(QStringLiteral("tblStudent"), Students::Positive)},
        // Extra fees without a class take the class of the student's latest membership,
        // whatever class that is.
        {206,
         fillFromLookup({
             .table = QStringLiteral("tblExtraFees"),
             .column = QStringLiteral("ClassID"),
             .lookup =
                 [](const db::Dialect &d) {
                     return QStringLiteral(
                                "SELECT m.ClassID FROM tblClassStudents m WHERE m.StudentID = tblExtraFees.StudentID")
                         + latestFirst(d, QStringLiteral("m.SemStartDate"));
                 },
             .needs = {{QStringLiteral("tblExtraFees"), {QStringLiteral("StudentID")}},
                       {QStringLiteral("tblClassStudents"),
                        {QStringLiteral("ClassID"), QStringLiteral("StudentID"), QStringLiteral("SemStartDate")}}},
             .condition = QStringLiteral("StudentID > ?"),
             .conditionParams = {0},
         })},
        {207, semesterColumn(QStringLiteral("tblExtraFees"), Students::Positive)},
        {208, semesterColumn(receipt, Students::Positive)},
        {209, addColumn(QStringLiteral("tblNotes"), QStringLiteral("Cancelled"), 0)},
        {210, addColumn(QStringLiteral("tblNotes"), QStringLiteral("BillWiseDetail"), "0")},
        // A receipt line takes the semester of its receipt's latest membership.
        {211,
         steps({addColumn(receiptLine, QStringLiteral("SemesterID")),
                fillFromLookup({
                    .table = receiptLine,
                    .column = QStringLiteral("SemesterID"),
                    .lookup =
                        [](const db::Dialect &d) {
                            return QStringLiteral("SELECT m.SemesterID FROM tblFeesReceipt r, tblClassStudents m "
                                                  "WHERE r.VchID = tblFeesReceiptDetails.VchID AND r.StudentID > ? "
                                                  "AND m.ClassID = r.ClassID AND m.StudentID = r.StudentID")
                                + latestFirst(d, QStringLiteral("m.SemStartDate"));
                        },
                    .lookupParams = {0},
                    .needs = {{receiptLine, {vchId}},
                              {receipt, {vchId, QStringLiteral("ClassID"), QStringLiteral("StudentID")}},
                              {QStringLiteral("tblClassStudents"),
                               {QStringLiteral("ClassID"), QStringLiteral("StudentID"), QStringLiteral("SemesterID"),
                                QStringLiteral("SemStartDate")}}},
                })})},
        {212, addColumn(receiptLine, QStringLiteral("FJSemID"))},
        {213, addColumn(certificate, QStringLiteral("Template"), EmptyText)},
        // The old key gives way to one on the student and the voucher date. Where VchDate is
        // still to come (step 237), the new key waits for a later run of the upgrade.
        {214, dropKey(attendance, QStringLiteral("ix_tblattendance"))},
        {215, uniqueKey(attendance, QStringLiteral("ix_tblattendance1"), {QStringLiteral("StudentID"), vchDate})},
        {216, addColumn(certificate, vchDate, Value::of(QStringLiteral("IssueDate")))},
        {217, semesterColumn(certificate, Students::Positive)},
        {218, createTable(QStringLiteral("tblClassification"))},
        {219, createTable(QStringLiteral("tblQuestionMaster"))},
        {220, addColumn(QStringLiteral("tblQuestionMaster"), QStringLiteral("SlNo"))},
        {221, addColumn(QStringLiteral("tblQuestionMaster"), QStringLiteral("Chapter"), EmptyText)},
        {222, addColumn(QStringLiteral("tblPromotionDetails"), vchId, Value::of(QStringLiteral("PromotionID")))},
        {223, addColumn(promotion, vchId, Value::of(QStringLiteral("PromotionID")))},
        {224, addColumn(promotion, vchNo, Value::of(QStringLiteral("PromotionNo")))},
        {225, addColumn(promotion, vchDate, Value::of(QStringLiteral("PromotionDate")))},
        {226, addColumn(examTemplate, vchId, Value::of(QStringLiteral("ETID")))},
        {227, addColumn(examTemplate, vchNo, Value::of(QStringLiteral("ETNo")))},
        {228, addColumn(examTemplate, vchDate, Value::of(QStringLiteral("ETDate")))},
        {229, addColumn(markList, vchId, Value::of(QStringLiteral("MarkListID")))},
        {230, addColumn(markList, vchNo, Value::of(QStringLiteral("MarkListNo")))},
        {231, addColumn(markList, vchDate, Value::of(QStringLiteral("MarkListDate")))},
        {232, primaryKey(markList, QStringLiteral("PK_tblMarkList"), {vchId})},
        // pk_tblMarklist and PK_tblMarkList are one name here (index names ignore case), so
        // there is room for one key, and it stays on VchID: the mark-list window writes no
        // MarkListID at all. With VchID just added, this is where an older table gets its key.
        {233, primaryKey(markList, QStringLiteral("PK_tblMarkList"), {vchId})},
        {234, reshapeColumn(markList, QStringLiteral("MarkListID"))},
        {235, addColumn(QStringLiteral("tblMarkListDetails"), vchId, Value::of(QStringLiteral("MarkListID")))},
        // Takes the semester from tblCourse by class and semester start: the course window keeps
        // neither, so this fills only where a course table carries them.
        {236,
         steps(
             {addColumn(examTemplate, QStringLiteral("SemesterID")),
              fillFromLookup({
                  .table = examTemplate,
                  .column = QStringLiteral("SemesterID"),
                  .lookup =
                      [](const db::Dialect &d) {
                          return QStringLiteral(
                                     "SELECT c.SemesterID FROM tblCourse c WHERE c.ClassID = tblExamTemplate.CourseID")
                              + latestFirst(d, QStringLiteral("c.SemStartDate"));
                      },
                  .needs = {{examTemplate, {QStringLiteral("CourseID")}},
                            {QStringLiteral("tblCourse"),
                             {QStringLiteral("ClassID"), QStringLiteral("SemesterID"),
                              QStringLiteral("SemStartDate")}}},
              })})},
        {237, addColumn(attendance, vchDate, Value::of(QStringLiteral("Date")))},
        // Opening dues entered before they had a date take the working date of the login that
        // upgrades the company. The runner gives today when no login has set one yet, so the
        // rows never get a date left behind by an earlier login or a placeholder date.
        {238,
         [opening, vchDate](Context &context) {
             QVariant date = context.workingDate;
             if (companyColumn(opening, vchDate).type == db::ColumnType::DateTime)
                 date = context.workingDate.startOfDay();
             addColumn(opening, vchDate, Value(date))(context);
         }},
        // Rows whose fee head has no period end with an empty text (step 240).
        {239,
         steps({addColumn(opening, QStringLiteral("Period")),
                fillFromLookup({
                    .table = opening,
                    .column = QStringLiteral("Period"),
                    .lookup =
                        [](const db::Dialect &d) {
                            return QStringLiteral("SELECT f.Period FROM tblFees f WHERE f.FeesID = tblOpening.FeesID")
                                + d.limit(1);
                        },
                    .needs = {{opening, {QStringLiteral("FeesID")}},
                              {QStringLiteral("tblFees"), {QStringLiteral("FeesID"), QStringLiteral("Period")}}},
                })})},
        {240, setWhereNull(opening, QStringLiteral("Period"), EmptyText)},
        {241, semesterColumn(documents, Students::All)},
        {242, addColumn(documents, QStringLiteral("StaffID"), 0)},
        {243, addColumn(documents, QStringLiteral("UserName"), EmptyText)},
        {244, addColumn(documents, QStringLiteral("UserID"), 1)},
        {245, addColumn(QStringLiteral("tblNotes"), QStringLiteral("UserID"), 1)},
        {246, addColumn(receipt, QStringLiteral("OtherLedgerID"), 0)},
        {247, addColumn(receiptLine, QStringLiteral("FJVchtypeID"))},
        // Lines without a semester take the voucher type of the student's latest fee joining in
        // the line's class. Only where the line has none yet: the receipt window writes no
        // SemesterID but does write the due's own voucher type (bus joining, opening dues, extra
        // fees), which a later run must not turn into the fee joining's.
        {248,
         fillFromLookup({
             .table = receiptLine,
             .column = QStringLiteral("FJVchtypeID"),
             .lookup =
                 [](const db::Dialect &d) {
                     return QStringLiteral("SELECT j.VchtypeID FROM tblFeesJoining j WHERE j.ClassID = "
                                           "tblFeesReceiptDetails.ClassID "
                                           "AND j.StudentID = tblFeesReceiptDetails.StudentID")
                         + latestFirst(d, QStringLiteral("j.Vchdate"));
                 },
             .needs = {{receiptLine,
                        {QStringLiteral("ClassID"), QStringLiteral("StudentID"), QStringLiteral("SemesterID")}},
                       {QStringLiteral("tblFeesJoining"),
                        {QStringLiteral("VchtypeID"), QStringLiteral("ClassID"), QStringLiteral("StudentID"),
                         QStringLiteral("Vchdate")}}},
             .condition = QStringLiteral("SemesterID IS NULL"),
         })},
        {249, setWhereNull(receiptLine, QStringLiteral("FJVchtypeID"), 27)},
        {250,
         data({receiptLine}, QStringLiteral("UPDATE tblFeesReceiptDetails SET FJVchtypeID = ? WHERE FJVchtypeID = ?"),
              {27, 0})},
        // The due's semester from the fee joining, first by the line's class, then by the
        // receipt's class for the lines still without one.
        {251, receiptLineJoiningSemester(ClassOf::Line)},
        {252, receiptLineJoiningSemester(ClassOf::Receipt)},
        {253, setWhereNull(receiptLine, QStringLiteral("FJSemID"), Value::of(QStringLiteral("SemesterID")))},
        {254, setWhereNull(receiptLine, QStringLiteral("FJSemID"), 0)},
        {255, addColumn(receiptLine, QStringLiteral("FeesDate"), Value::of(QStringLiteral("FeesDueDate")))},
        {256, semesterColumn(QStringLiteral("tblFeesJoining"), Students::All)},
        {257, addColumn(history, QStringLiteral("FJID"), 0)},
        {258, addColumn(history, QStringLiteral("ConcessionPaid"), 0)},
        {259, addColumn(history, QStringLiteral("FJVchtypeID"), 27)},
        {260, addColumn(history, QStringLiteral("FeesJID"), 0)},
        {261, semesterColumn(history, Students::All)},
        {262, addColumn(history, QStringLiteral("FinePaid"), 0)},
        {263, addColumn(history, QStringLiteral("FeesDueDate"), EmptyText)},
        {264, addColumn(QStringLiteral("tblClassStudents"), QStringLiteral("FeesConcessionID"), 0)},
        {265, addColumn(QStringLiteral("tblClassStudents"), QStringLiteral("BusConcessionID"), 0)},
        {266, addColumn(QStringLiteral("tblVchType"), QStringLiteral("blnSubjectWise"), 1)},
        {267, addColumn(QStringLiteral("tblVchType"), QStringLiteral("blnSettlementFees"), 0)},
        {268, addColumn(busJoining, vchId, Value::of(QStringLiteral("BusJoiningID")))},
        {269, addColumn(busJoining, vchNo, Value::of(QStringLiteral("JoiningNo")))},
        {270, addColumn(busJoining, vchDate, Value::of(QStringLiteral("BusJoiningDate")))},
        {271, semesterColumn(busJoining, Students::All)},
        // Mark lists, promotions and working days carry no student of their own: the semester
        // is looked up only where the table has the class and student columns it needs.
        {272, semesterColumn(markList, Students::All)},
        {273, semesterColumn(promotion, Students::All)},
        {274, semesterColumn(QStringLiteral("tblWorkingDays"), Students::All)},
        {275, addColumn(attendance, QStringLiteral("blnSubjectWise"), 0)},
        {276, addColumn(attendance, QStringLiteral("SubjectID"), 0)},
        {277, semesterColumn(attendance, Students::All)},
        {278, addColumn(attendance, QStringLiteral("Remarks"), EmptyText)},
    };
}

} // namespace tavrin::companydb::upgrade
