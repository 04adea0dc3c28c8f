/*
 * Reads what the fees history window shows of one student. StudentOfAdmissionNo turns the typed
 * number into a StudentID, and the other functions take that id, each running one query of its own
 * and sharing no state, so they can be called in any order. A student without documents gives
 * empty lists, while ReadStudent gives nothing for an unknown id. Nothing here writes to the
 * database.
 */
#include "FeesHistoryListings.h"

#include "students/StudentLookup.h"
#include "students/StudentNames.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"

namespace tavrin::fees::FeesHistoryListings {

namespace {

double rounded(double amount)
{
    // Matters most for averages, which can have endless decimals: 100, 100 and 101 average
    // 100.333..., which becomes 100.33 in a company with two decimals.
    return shell::roundAmount(amount, vouchertypes::amountDecimals());
}

} // namespace

qint64 StudentOfAdmissionNo(db::Connection &company, const QString &typed)
{
    // Blank text returns before the lookup, so it is never converted into an admission number that
    // some student might have.
    if (typed.trimmed().isEmpty())
        return 0;
    // Ordering by StudentID before the limit makes the answer repeatable: if students 12 and 40
    // shared an admission number, 12 would be returned each time.
    db::RowReader row = company.reader(
        QStringLiteral("SELECT StudentID FROM tblStudent WHERE AdmissionNo = ? ORDER BY StudentID")
            + company.dialect().limit(1),
        {students::StudentLookup::TypedAdmissionNo(typed)});
    return row.next() ? row.integer(0) : 0;
}

std::optional<StudentDetails> ReadStudent(db::Connection &company, qint64 studentId)
{
    // "Cast" is a word of SQL itself: the connection quotes it as both engines read it.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT StudentID, AdmissionNo, StudentName, MiddleName, LastName, DOB, NameOfFather,"
                       " Occupation, LocalGuardian, LGAddress, Religion, %1, Nationality, Location"
                       " FROM tblStudent WHERE StudentID = ?")
            .arg(db::Connection::sqlName(QStringLiteral("Cast"))),
        {studentId});
    if (rows.isEmpty())
        return std::nullopt;
    // The fields are fetched by column name, so the order of the SELECT is free here.
    // StudentFullName is given the row set itself and row 0, so the three name columns must stay
    // in the SELECT although only this call uses them.
    return StudentDetails{.studentId = rows.integer(QStringLiteral("StudentID")),
                          .admissionNo = rows.text(QStringLiteral("AdmissionNo")),
                          .studentName = students::StudentFullName(rows, 0),
                          .dob = rows.date(QStringLiteral("DOB")),
                          .nameOfFather = rows.text(QStringLiteral("NameOfFather")),
                          .occupation = rows.text(QStringLiteral("Occupation")),
                          .localGuardian = rows.text(QStringLiteral("LocalGuardian")),
                          .lgAddress = rows.text(QStringLiteral("LGAddress")),
                          .religion = rows.text(QStringLiteral("Religion")),
                          .cast = rows.text(QStringLiteral("Cast")),
                          .nationality = rows.text(QStringLiteral("Nationality")),
                          .location = rows.text(QStringLiteral("Location"))};
}

QList<StudentClass> StudentClasses(db::Connection &company, qint64 studentId)
{
    QList<StudentClass> classes;
    // DISTINCT folds several memberships of the same class into one entry. Both joins are inner,
    // so a membership is left out when its class or its class teacher has no row.
    db::RowReader row = company.reader(
        QStringLiteral("SELECT DISTINCT cs.ClassID, cm.ClassName FROM tblClassStudents cs"
                       " JOIN tblClassMaster cm ON cm.ClassID = cs.ClassID"
                       " JOIN tblEmployee e ON e.EmpID = cs.ClassTeacherID"
                       " WHERE cs.StudentID = ? ORDER BY cs.ClassID"),
        {studentId});
    while (row.next())
        classes.append({.classId = row.integer(0), .className = row.text(1)});
    return classes;
}

// A line's class or head that is gone leaves its name empty: the line is still his.
QList<OpeningLine> Openings(db::Connection &company, qint64 studentId)
{
    QList<OpeningLine> lines;
    // The left joins keep a line whose class or head is gone. SlNo orders the lines within a
    // voucher, and FeesName only settles what is still equal after that.
    db::RowReader row = company.reader(
        QStringLiteral("SELECT o.VchID, o.VchNo, cm.ClassName, f.FeesName, o.DueDate, o.Amount, o.VchtypeID"
                       " FROM tblOpening o"
                       " LEFT JOIN tblClassMaster cm ON cm.ClassID = o.ClassID"
                       " LEFT JOIN tblFees f ON f.FeesID = o.FeesID"
                       " WHERE o.StudentID = ? ORDER BY cm.ClassName, o.VchID, o.SlNo, f.FeesName"),
        {studentId});
    // Values are read by their position in the SELECT, counted from 0: a column added in the
    // middle shifts all the numbers after it. The same holds for the other row readers here.
    while (row.next())
        lines.append({.vchId = row.integer(0),
                      .vchNo = row.integer(1),
                      .className = row.text(2),
                      .feesName = row.text(3),
                      .dueDate = row.text(4),
                      .amount = rounded(row.number(5)),
                      .vchTypeId = row.integer(6)});
    return lines;
}

// One row per head of a joining, its lines grouped as they are listed. The average is over the
// structure's lines of the row's own head: the structure's other heads have amounts of their
// own, which say nothing of this one.
QList<JoinedHead> FeesJoinings(db::Connection &company, qint64 studentId)
{
    QList<JoinedHead> heads;
    // The structure's lines are joined on both FSID and FeesID, so a head with lines of 100, 200
    // and 300 shows 200 whatever the other heads cost. If a joining holds a head in several rows,
    // each repeats the same structure lines and the average stays the same, which a sum would not.
    // The left join keeps a head that has no line in the structure.
    db::RowReader row = company.reader(
        QStringLiteral("SELECT j.VchID, j.VchNo, cm.ClassName, fs.FSName, f.FeesName, j.FromDate, j.VchtypeID,"
                       " AVG(d.Amount) FROM tblFeesJoining j"
                       " LEFT JOIN tblClassMaster cm ON cm.ClassID = j.ClassID"
                       " LEFT JOIN tblFeesStructure fs ON fs.FSID = j.FSID"
                       " LEFT JOIN tblFees f ON f.FeesID = j.FeesID"
                       " LEFT JOIN tblFeesStructureDetails d ON d.FSID = j.FSID AND d.FeesID = j.FeesID"
                       " WHERE j.StudentID = ?"
                       " GROUP BY j.VchID, j.VchNo, cm.ClassName, fs.FSName, f.FeesName, j.FromDate, j.VchtypeID"
                       " ORDER BY cm.ClassName, j.VchID, f.FeesName"),
        {studentId});
    // Position 7 is read before 6 because designated initialisers must follow the order of the
    // struct's fields, where avgFeeAmt stands before vchTypeId, while the average comes last in
    // the SELECT.
    while (row.next())
        heads.append({.vchId = row.integer(0),
                      .vchNo = row.integer(1),
                      .className = row.text(2),
                      .feeStructure = row.text(3),
                      .feesName = row.text(4),
                      .feeJoinDate = row.date(5),
                      .avgFeeAmt = rounded(row.number(7)),
                      .vchTypeId = row.integer(6)});
    return heads;
}

QList<BusJoining> BusJoinings(db::Connection &company, qint64 studentId)
{
    QList<BusJoining> joinings;
    // The voucher number leads the order; VchID separates joinings with the same number, and
    // FromDate orders rows within one voucher.
    db::RowReader row = company.reader(
        QStringLiteral("SELECT b.VchID, b.VchNo, cm.ClassName, b.FromDate, b.ToDate, b.Fees, b.VchtypeID"
                       " FROM tblBusJoining b JOIN tblClassMaster cm ON cm.ClassID = b.ClassID"
                       " WHERE b.StudentID = ? ORDER BY b.VchNo, b.VchID, b.FromDate"),
        {studentId});
    while (row.next())
        joinings.append({.vchId = row.integer(0),
                         .vchNo = row.integer(1),
                         .className = row.text(2),
                         .fromDate = row.date(3),
                         .toDate = row.date(4),
                         .fees = rounded(row.number(5)),
                         .vchTypeId = row.integer(6)});
    return joinings;
}

QList<FeeReceipt> FeeReceipts(db::Connection &company, qint64 studentId)
{
    QList<FeeReceipt> receipts;
    // The student is the only condition, which is what keeps cancelled receipts in the list. VchID
    // gives receipts with the same number a fixed order.
    db::RowReader row = company.reader(
        QStringLiteral("SELECT VchID, VchNO, FeesDate, VchDate, TotDiscount, TotalAmount, Narration, VchtypeID"
                       " FROM tblFeesReceipt WHERE StudentID = ? ORDER BY VchNO, VchID"),
        {studentId});
    // FeesDate and VchDate are separate dates of the receipt, at positions 2 and 3; swapping them
    // would compile without a warning, since both are dates.
    while (row.next())
        receipts.append({.vchId = row.integer(0),
                         .vchNo = row.integer(1),
                         .feesDate = row.date(2),
                         .vchDate = row.date(3),
                         .totDiscount = rounded(row.number(4)),
                         .totalAmount = rounded(row.number(5)),
                         .narration = row.text(6),
                         .vchTypeId = row.integer(7)});
    return receipts;
}

} // namespace tavrin::fees::FeesHistoryListings
