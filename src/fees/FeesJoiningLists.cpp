/*
 * Answers the fees-joining window's questions with read-only queries. StructureList and
 * TemplateList fill its pick lists; the id chosen there goes to StructureHeads or
 * TemplateConcessions, which return the heads of the structure or the concession lines of the
 * template. For a stored joining, ReadJoiningStudent finds the student it names and
 * HasReceiptLines tells whether a receipt already refers to it. The functions share no state, and
 * each call reads the database afresh.
 */
#include "FeesJoiningLists.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

namespace tavrin::fees::FeesJoiningLists {

QList<shell::PickEntry> StructureList(db::Connection &company, bool activeOnly)
{
    QString sql = QStringLiteral("SELECT FSID, FSName FROM tblFeesStructure");
    QVariantList params;
    if (activeOnly) {
        // A structure whose Deactivate was never set holds null; COALESCE counts it as 0, so it is
        // still offered. A plain comparison with 0 would drop it.
        sql += QStringLiteral(" WHERE COALESCE(Deactivate, 0) = ?");
        params << 0;
    }
    // The id settles the order of structures with the same name, so the list does not shuffle
    // between calls.
    sql += QStringLiteral(" ORDER BY FSName, FSID");
    return shell::PickEntries(company.query(sql, params));
}

QList<shell::PickEntry> TemplateList(db::Connection &company)
{
    // The table holds a row per fee head, so a template covering five heads has five rows;
    // grouping by id makes it one entry. MIN picks one name for the group, so rows that differ in
    // name still give a single entry.
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT ConcessionID, MIN(ConcessionName) AS ConcessionName FROM tblConcessionTemplate "
                       "GROUP BY ConcessionID ORDER BY MIN(ConcessionName), ConcessionID")));
}

QList<StructureHead> StructureHeads(db::Connection &company, qint64 fsId)
{
    // The inner join leaves out heads without a line in the structure. Lines of 500, 500 and 800
    // for one head give one row with an Amount of 600, which is handed on unrounded.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT f.FeesID, f.FeesName, f.CCID, f.DefaultYes, f.CollectionPeriod, AVG(d.Amount) AS Amount "
                       "FROM tblFees f INNER JOIN tblFeesStructureDetails d ON d.FeesID = f.FeesID "
                       "WHERE d.FSID = ? GROUP BY f.FeesID, f.FeesName, f.CCID, f.DefaultYes, f.CollectionPeriod "
                       "ORDER BY f.FeesName, f.FeesID"),
        {fsId});
    QList<StructureHead> heads;
    // Only a DefaultYes of exactly 1 marks a default head; a null reads as 0 and so leaves it
    // unmarked.
    for (int r = 0; r < rows.recordCount(); ++r)
        heads.append({.head = {.feesId = rows.value(r, QStringLiteral("FeesID")).toLongLong(),
                               .feesName = rows.value(r, QStringLiteral("FeesName")).toString(),
                               .avgAmount = rows.value(r, QStringLiteral("Amount")).toDouble(),
                               .period = rows.value(r, QStringLiteral("CollectionPeriod")).toString(),
                               .ccId = rows.value(r, QStringLiteral("CCID")).toLongLong()},
                      .isDefault = rows.value(r, QStringLiteral("DefaultYes")).toInt() == 1});
    return heads;
}

QList<TemplateConcession> TemplateConcessions(db::Connection &company, qint64 concessionId)
{
    // Per cent and amount are both returned as stored, with no choice made between them. A
    // template id without rows gives an empty list.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT FeesID, ConcessionPer, ConcessionAmt FROM tblConcessionTemplate WHERE ConcessionID = ? "
                       "ORDER BY FeesID"),
        {concessionId});
    QList<TemplateConcession> lines;
    for (int r = 0; r < rows.recordCount(); ++r)
        lines.append({.feesId = rows.value(r, QStringLiteral("FeesID")).toLongLong(),
                      .percent = rows.value(r, QStringLiteral("ConcessionPer")).toDouble(),
                      .amount = rows.value(r, QStringLiteral("ConcessionAmt")).toDouble()});
    return lines;
}

std::optional<JoiningStudent> ReadJoiningStudent(db::Connection &company, const FeesJoinings::Joining &joining)
{
    // Class and semester are joined on the joining's own ids and not on anything in the student's
    // row. The values are bound in the order of the question marks: class, semester, then student.
    // With left joins, a missing class or semester still leaves the student to show.
    const db::Recordset rows = company.query(
        QStringLiteral(
            "SELECT s.AdmissionNo, s.StudentName, s.Address, k.ClassName, COALESCE(k.Division, '') AS Division, "
            "t.Semester FROM tblStudent s LEFT JOIN tblClassMaster k ON k.ClassID = ? "
            "LEFT JOIN tblSemester t ON t.SemesterID = ? WHERE s.StudentID = ?"),
        {joining.classId, joining.semesterId, joining.studentId});
    if (rows.isEmpty())
        return std::nullopt;
    QString address = rows.text(QStringLiteral("Address"));
    // The pair must be replaced before the single characters, or "Mill Road\r\nTown" would become
    // "Mill Road,,Town" and not "Mill Road,Town".
    address.replace(QStringLiteral("\r\n"), QStringLiteral(","));
    address.replace(QLatin1Char('\n'), QLatin1Char(','));
    address.replace(QLatin1Char('\r'), QLatin1Char(','));
    return JoiningStudent{.admissionNo = rows.text(QStringLiteral("AdmissionNo")),
                          .studentName = rows.text(QStringLiteral("StudentName")),
                          .address = address,
                          .className = rows.text(QStringLiteral("ClassName")),
                          .division = rows.text(QStringLiteral("Division")),
                          .semester = rows.text(QStringLiteral("Semester"))};
}

bool HasReceiptLines(db::Connection &company, qint64 vchId, qint64 studentId)
{
    // The line's FeesJID holds the joining's VchID, while the student is known only from the
    // receipt, hence the join. One row is enough to answer yes, so the query stops there.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT d.FeesJID FROM tblFeesReceiptDetails d INNER JOIN tblFeesReceipt r ON r.VchID = d.VchID "
                       "WHERE r.StudentID = ? AND d.FeesJID = ?")
            + company.dialect().limit(1),
        {studentId, vchId});
    return !rows.isEmpty();
}

} // namespace tavrin::fees::FeesJoiningLists
