/*
 * Moves students from one class semester to another, with their memberships, fees, bus joinings
 * and other records. ReadSourceMembers lists who can be shifted, StudentsToShift picks the rows
 * marked in the grid from that list, and Shift takes the locks and hands the request to a Shifting
 * object. Its steps run in a fixed order: check, log, snapshot, then the moves, and the
 * memberships last. Later steps still find their rows by the source class and semester, so
 * changing the order can leave records behind. Nothing here commits or rolls back; that is up to
 * the owner of the transaction.
 */
#include "ClassShifting.h"

#include "StudentNames.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>

namespace tavrin::students::ClassShifting {

namespace {

// Used for the lock and for the new voucher numbers, which have to concern the same table; the SQL
// texts below spell the name out.
const QString BusJoiningTable = QStringLiteral("tblBusJoining");
// The bus fee head: its receipt lines and credits name the bus-joining voucher they pay.
constexpr qint64 BusFeesId = 1;

// The tables whose rows of a student follow him by ClassID and SemesterID alone, in the order
// they are moved.
const char *const FollowingTables[] = {"tblFeesReceipt", "tblTC",         "tblDocumentHistory",
                                       "tblOpening",     "tblAttendance", "tblExtraFees"};

// A NULL column reads as 0. Where NULL must be told from 0, as in checkMemberships, the value
// itself is tested instead.
qint64 idOf(const db::Recordset &rows, int row, const QString &column)
{
    return rows.value(row, column).toLongLong();
}

// A NULL column gives an empty text.
QString textOf(const db::Recordset &rows, int row, const QString &column)
{
    const QVariant value = rows.value(row, column);
    return value.isNull() ? QString() : value.toString();
}

// The count must be above zero, or the list would be empty and the SQL invalid. run() stops before
// its first step when there are no students, and a voucher group holds at least one. The caller
// binds exactly this many ids after its other values.
QString inList(qsizetype count)
{
    return QStringLiteral(" IN (") + db::placeholders(count) + u')';
}

// What a shift reads and writes, for one request inside one transaction.
class Shifting
{
public:
    // The shifting date is moved to the first of its month: 17 August 2024 becomes 1 August 2024.
    // An invalid date is passed on unchanged. The request is kept by reference and must outlive
    // the object.
    Shifting(db::Transaction &transaction, const ShiftRequest &request)
        : m_transaction(transaction)
        , m_company(transaction.connection())
        , m_request(request)
        , m_shiftingDate(request.shiftingDate.isValid()
                             ? QDate(request.shiftingDate.year(), request.shiftingDate.month(), 1)
                             : request.shiftingDate)
    {
        // The first entry of a student wins and entries without an id are dropped. A repeated
        // student would otherwise be logged twice and get two memberships in the destination.
        // m_students and m_ids end up with the same students in the same order.
        QSet<qint64> seen;
        for (const ShiftedStudent &student : request.students)
            if (student.studentId > 0 && !seen.contains(student.studentId)) {
                seen.insert(student.studentId);
                m_students.append(student);
                m_ids.append(student.studentId);
            }
    }

    ShiftResult run()
    {
        ShiftResult result;
        // Nothing is written for an empty request; the result keeps its defaults. It also spares
        // the steps below an empty IN list.
        if (m_students.isEmpty())
            return result;
        // Reads without writing, so a refusal comes before the first change.
        checkMemberships();
        log();
        // Copies the source memberships, so it has to run before replaceMemberships deletes them.
        snapshot();
        moveFeesJoiningDocuments();
        // Has to come before moveClassSemesterRows: the bus dues and receipts are found by the
        // source class and semester, which that step overwrites.
        result.busVchId = moveBusJoinings();
        moveClassSemesterRows();
        // Comes last; the steps before it take their students from the request and do not need the
        // old membership to be gone.
        replaceMemberships();
        result.shifted = int(m_students.size());
        return result;
    }

private:
    // Every student must still hold his source membership, with every value its snapshot
    // keeps: a row lacking one cannot be restored from the snapshot, so the shift stops.
    void checkMemberships()
    {
        // The left join keeps a membership whose student row is missing, so it still counts as
        // found.
        QVariantList params{m_request.sourceClassId, m_request.sourceSemesterId};
        params.append(m_ids);
        const db::Recordset rows = m_company.query(
            QStringLiteral("SELECT m.StudentID, m.RollNUmber, m.SLNo, m.FeesJoiningID, m.SemesterID, m.ClassTeacherID,"
                           " m.DefFeeID, s.StudentName, s.MiddleName, s.LastName"
                           " FROM tblClassStudents m LEFT JOIN tblStudent s ON s.StudentID = m.StudentID"
                           " WHERE m.ClassID = ? AND m.SemesterID = ? AND m.StudentID")
                + inList(m_ids.size()),
            params);
        QSet<qint64> found;
        for (int r = 0; r < rows.recordCount(); ++r) {
            found.insert(idOf(rows, r, QStringLiteral("StudentID")));
            // Gathers the empty columns of a row, so that one message names them together, such as
            // "(DefFeeID, SLNo empty)". The values are tested for NULL and not for 0, because 0 is
            // a valid entry for no joining or no structure.
            QStringList empty;
            for (const char *column :
                 {"FeesJoiningID", "SemesterID", "ClassTeacherID", "DefFeeID", "RollNUmber", "SLNo"})
                if (rows.value(r, QString::fromLatin1(column)).isNull())
                    empty.append(QString::fromLatin1(column));
            if (!empty.isEmpty())
                throw ShiftRefused(ShiftRefused::Reason::IncompleteMembership,
                                   QStringLiteral("The class details of the student %1 are incomplete (%2 empty).")
                                       .arg(StudentFullName(rows, r), empty.join(QStringLiteral(", "))));
        }
        // Students the query did not return have lost their source membership, for instance
        // through another shift since the list was read. This runs after the test for empty
        // columns, so an incomplete row is reported first.
        for (const ShiftedStudent &student : m_students)
            if (!found.contains(student.studentId))
                throw ShiftRefused(ShiftRefused::Reason::NotAMember,
                                   QStringLiteral("The student %1 is no longer a member of the source class semester.")
                                       .arg(studentName(student.studentId)));
    }

    // Falls back to the id as text when the student row is gone, so that the refusal still names
    // somebody.
    QString studentName(qint64 studentId)
    {
        const db::Recordset rows = m_company.query(
            QStringLiteral("SELECT StudentName, MiddleName, LastName FROM tblStudent WHERE StudentID = ?"),
            {studentId});
        return rows.isEmpty() ? QString::number(studentId) : StudentFullName(rows, 0);
    }

    // One line per student, with his serial as both SlNo and RollNumber. The log names the two
    // classes but not the semesters; the source semester is kept in the snapshot.
    void log()
    {
        for (const ShiftedStudent &student : m_students)
            m_company.execute(QStringLiteral("INSERT INTO tblClassShifting (SlNo, RollNumber, StudentID, FJID, Shifted,"
                                             " OldClassID, ShiftDate, DestClassID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                              {student.serial, student.serial, student.studentId, student.fjId, QStringLiteral("YES"),
                               m_request.sourceClassId, m_shiftingDate, m_request.destClassId});
    }

    void snapshot()
    {
        // The date is bound first because its placeholder stands in the select list, ahead of
        // those in the WHERE clause.
        QVariantList params{m_shiftingDate, m_request.sourceClassId, m_request.sourceSemesterId};
        params.append(m_ids);
        // Copies the rows inside the database, so the snapshot holds what was stored and not what
        // the request says.
        m_company.execute(
            QStringLiteral("INSERT INTO tblShiftedStudents (ClassID, StudentID, RollNUmber, SLNo, FeesJoiningID,"
                           " SemesterID, ClassTeacherID, DefFeeID, SemStartDate, SemEndDate, ShiftingDate)"
                           " SELECT ClassID, StudentID, RollNUmber, SLNo, FeesJoiningID, SemesterID, ClassTeacherID,"
                           " DefFeeID, SemStartDate, SemEndDate, %1 FROM tblClassStudents"
                           " WHERE ClassID = ? AND SemesterID = ? AND StudentID")
                    .arg(m_company.dialect().dateOnly(QStringLiteral("?")))
                + inList(m_ids.size()),
            params);
    }

    // His joining document may hold rows under its FeesJID outside the source class semester;
    // they follow him, but only his own: another student's rows under the same number stay.
    void moveFeesJoiningDocuments()
    {
        // Student and joining are matched as pairs. Students 7 and 9 with joinings 40 and 41 give
        // two conditions joined by OR, bound as 7, 40, 9, 41. Two separate IN lists would also
        // match a row of student 7 under 41.
        QStringList pairs;
        QVariantList params{m_request.destClassId, m_request.destSemesterId};
        for (const ShiftedStudent &student : m_students)
            if (student.fjId > 0) {
                pairs.append(QStringLiteral("(StudentID = ? AND FeesJID = ?)"));
                params << student.studentId << student.fjId;
            }
        // No student has a joining; the statement would end in an empty WHERE.
        if (pairs.isEmpty())
            return;
        m_company.execute(QStringLiteral("UPDATE tblFeesJoining SET ClassID = ?, SemesterID = ? WHERE ")
                              + pairs.join(QStringLiteral(" OR ")),
                          params);
    }

    // The destination's bus-joining voucher, looked up under the lock; a new one when it has
    // none, dated the shifting date.
    void findDestinationVoucher()
    {
        // Of several vouchers the lowest VchID is taken, so repeated shifts into the same class
        // semester choose the same one while it exists.
        const db::Recordset rows = m_company.query(
            QStringLiteral("SELECT VchID, VchNo, VchDate FROM tblBusJoining"
                           " WHERE ClassID = ? AND SemesterID = ? AND VchID > 0 ORDER BY VchID")
                + m_company.dialect().limit(1),
            {m_request.destClassId, m_request.destSemesterId});
        if (!rows.isEmpty()) {
            m_busVchId = idOf(rows, 0, QStringLiteral("VchID"));
            // Number and date are kept as variants and go back into the new rows as they were
            // stored, without a conversion in between.
            m_busVchNo = rows.value(0, QStringLiteral("VchNo"));
            m_busVchDate = rows.value(0, QStringLiteral("VchDate"));
            return;
        }
        // Both numbers are drawn before the rows are inserted. They rely on the lock on
        // tblBusJoining that Shift takes, which keeps another writer from drawing the same ones.
        m_busVchId = db::NextId(m_transaction, BusJoiningTable, QStringLiteral("VchID"));
        m_busVchNo = db::NextId(m_transaction, BusJoiningTable, QStringLiteral("VchNo"));
        m_busVchDate = m_shiftingDate;
    }

    // Every bus row of a student in the source class semester is copied into the destination
    // voucher (a later period, or a change of stop saved as a new joining, is not lost), then
    // the source rows go; the bus receipt lines and credits of each source voucher follow.
    qint64 moveBusJoinings()
    {
        QVariantList params{m_request.sourceClassId, m_request.sourceSemesterId};
        params.append(m_ids);
        // The SELECT, the INSERT and the DELETE share this text and its parameters, so the rows
        // that are read, copied and removed are picked by the same conditions.
        const QString sourceRows = QStringLiteral(
                                       " FROM tblBusJoining WHERE ClassID = ? AND SemesterID = ? AND StudentID")
            + inList(m_ids.size());
        // Read before the rows are deleted: the source vouchers are needed afterwards to find the
        // dues and payments that name them.
        const db::Recordset rows = m_company.query(
            QStringLiteral("SELECT DISTINCT StudentID, VchID, VchtypeID") + sourceRows, params);
        // Without bus rows no voucher is looked up or created, and 0 tells the caller so.
        if (rows.isEmpty())
            return 0;
        findDestinationVoucher();

        // A bare placeholder in a select list has no column to take its type from, which some
        // databases reject; the cast names the type.
        const QString id = QStringLiteral("CAST(? AS BIGINT)");
        // The first five values fill the select list in its order: voucher id, number, date,
        // class, semester. The id cast stands there three times, for VchID, ClassID and
        // SemesterID. The values of the WHERE clause follow.
        QVariantList insertParams{m_busVchId, m_busVchNo, m_busVchDate, m_request.destClassId,
                                  m_request.destSemesterId};
        insertParams.append(params);
        m_company.execute(
            QStringLiteral("INSERT INTO tblBusJoining (VchID, VchNo, VchDate, ClassID, SemesterID, SlNo, StudentID,"
                           " FromDate, ToDate, RouteID, BusStopID, CarrierIDFN, CarrierIDAN, Fees, FineDate, Fine,"
                           " ConcessionPer, ConcessionAmt, ConcessionID, CCID, VchtypeID, FeesID)"
                           " SELECT %1, %2, %3, %1, %1, 1, StudentID, FromDate, ToDate, RouteID, BusStopID,"
                           " CarrierIDFN, CarrierIDAN, Fees, FineDate, Fine, ConcessionPer, ConcessionAmt,"
                           " ConcessionID, CCID, VchtypeID, FeesID")
                    .arg(id, QStringLiteral("CAST(? AS INTEGER)"), m_company.dialect().dateOnly(QStringLiteral("?")))
                + sourceRows + QStringLiteral(" ORDER BY ID"),
            insertParams);
        // The copies carry the destination's class and semester, and Shift has refused a
        // destination equal to the source, so this delete does not reach them.
        m_company.execute(QStringLiteral("DELETE") + sourceRows, params);
        // Read after the insert: a newly created voucher has no row before it, and so no type to
        // read.
        const qint64 busVchTypeId = destinationVoucherType();

        // Students grouped by the source voucher (VchID, VchtypeID) their bus rows were in.
        QMap<QPair<qint64, qint64>, QVariantList> byVoucher;
        QHash<QPair<qint64, qint64>, QPair<QVariant, QVariant>> voucherValues;
        // One group per source voucher and type. Student 7 in voucher 40, student 9 in 40 and
        // student 7 again in 41, each of type 3, give (40, 3) with 7 and 9, and (41, 3) with 7.
        for (int r = 0; r < rows.recordCount(); ++r) {
            const QVariant vchId = rows.value(r, QStringLiteral("VchID"));
            const QVariant vchTypeId = rows.value(r, QStringLiteral("VchtypeID"));
            // A row without a voucher number or type names no receipt line: nothing to re-link.
            if (vchId.isNull() || vchTypeId.isNull())
                continue;
            const QPair<qint64, qint64> key{vchId.toLongLong(), vchTypeId.toLongLong()};
            voucherValues.insert(key, {vchId, vchTypeId});
            const QVariant student = rows.value(r, QStringLiteral("StudentID"));
            if (!byVoucher[key].contains(student))
                byVoucher[key].append(student);
        }
        // Dues and payments are handled voucher by voucher, because both are found by the old
        // voucher number and type.
        for (auto group = byVoucher.cbegin(); group != byVoucher.cend(); ++group) {
            moveBusDues(group.key().first, group.key().second, busVchTypeId, group.value());
            relinkBusPayments(group.key().first, group.key().second, group.value());
        }
        return m_busVchId;
    }

    // The voucher type a save of the destination joining posts and removes its dues under: that
    // of its first row, as the joining is read back for an edit.
    qint64 destinationVoucherType()
    {
        // Rows that were in the destination voucher before the shift take part in the choice. If
        // the first of them has type 5, dues that came under type 3 move to type 5.
        return m_company
            .scalar(QStringLiteral("SELECT VchtypeID FROM tblBusJoining WHERE VchID = ? ORDER BY SlNo, ID")
                        + m_company.dialect().limit(1),
                    {m_busVchId})
            .toLongLong();
    }

    // The dues the students' bus rows posted go with the rows into the destination voucher.
    // Left under the source voucher they would be posted a second time by the next save of the
    // destination joining (which posts every row it holds) and taken away by the next save of
    // the source one (which no longer holds the students), and the receipts re-linked below would
    // settle no due of theirs.
    void moveBusDues(qint64 oldVchId, qint64 oldVchTypeId, qint64 newVchTypeId, const QVariantList &students)
    {
        // The first six values are the new ones and the next five find the old rows. RefNO and
        // VchNo are bound as text, the ids as numbers. Moving voucher 40 of type 3 into 55 of type
        // 5 turns VchTypeID 3 with RefNO "40" into 5 with "55", and FJID, FSID and FineFSID become
        // 55. Class and semester are left as they are here; moveClassSemesterRows changes them
        // later.
        QVariantList params{newVchTypeId,
                            QString::number(m_busVchId),
                            m_busVchId,
                            m_busVchId,
                            m_busVchId,
                            QString::number(m_busVchNo.toLongLong()),
                            BusFeesId,
                            oldVchTypeId,
                            QString::number(oldVchId),
                            m_request.sourceClassId,
                            m_request.sourceSemesterId};
        params.append(students);
        m_company.execute(QStringLiteral("UPDATE tblFeesHistory SET VchTypeID = ?, RefNO = ?, FJID = ?, FSID = ?,"
                                         " FineFSID = ?, VchNo = ? WHERE FeesID = ? AND VchTypeID = ? AND RefNO = ?"
                                         " AND ClassID = ? AND SemesterID = ? AND StudentID")
                              + inList(students.size()),
                          params);
    }

    // The receipt lines and fee-history credits of the students' receipts in the source class
    // semester that paid the bus fee of the voucher now name the destination voucher.
    void relinkBusPayments(qint64 oldVchId, qint64 vchTypeId, const QVariantList &students)
    {
        // Finds the receipts by the source class semester, so it works just as long as
        // tblFeesReceipt has not been moved. The last bracket closes the subquery, not the id
        // list.
        const QString theirReceipts =
            QStringLiteral(" IN (SELECT VchID FROM tblFeesReceipt WHERE ClassID = ? AND SemesterID = ? AND StudentID")
            + inList(students.size()) + u')';
        QVariantList receiptParams{m_request.sourceClassId, m_request.sourceSemesterId};
        receiptParams.append(students);

        // Four new values, then six that pick the lines, then the receipt values for the subquery.
        // A line has to name the old voucher in both FSID and FeesJID to be changed.
        QVariantList lineParams{
            m_busVchId, m_busVchId, m_request.destClassId,   m_request.destSemesterId,  BusFeesId, oldVchId,
            oldVchId,   vchTypeId,  m_request.sourceClassId, m_request.sourceSemesterId};
        lineParams.append(receiptParams);
        m_company.execute(QStringLiteral("UPDATE tblFeesReceiptDetails SET FSID = ?, FeesJID = ?, FJClassID = ?,"
                                         " FJSemID = ? WHERE FeesID = ? AND FSID = ? AND FeesJID = ?"
                                         " AND FJVchtypeID = ? AND FJClassID = ? AND FJSemID = ? AND VchID")
                              + theirReceipts,
                          lineParams);

        // The credits are tied to the receipts through RefNO and carry no class condition of their
        // own. They get the destination's class and semester here, so the general update of
        // tblFeesHistory afterwards no longer matches them.
        QVariantList creditParams{
            m_busVchId, m_busVchId, m_request.destClassId, m_request.destSemesterId, BusFeesId, oldVchId,
            oldVchId,   vchTypeId};
        creditParams.append(receiptParams);
        m_company.execute(QStringLiteral("UPDATE tblFeesHistory SET FSID = ?, FJID = ?, ClassID = ?, SemesterID = ?"
                                         " WHERE FeesID = ? AND FSID = ? AND FJID = ? AND FJVchtypeID = ? AND RefNO")
                              + theirReceipts,
                          creditParams);
    }

    // The students' rows of the source class semester in every table that records it.
    void moveClassSemesterRows()
    {
        // The new class and semester come first and the old ones after, as in the shared text
        // below, which serves the fees joinings, the fee history and the tables of
        // FollowingTables.
        QVariantList params{m_request.destClassId, m_request.destSemesterId, m_request.sourceClassId,
                            m_request.sourceSemesterId};
        params.append(m_ids);
        const QString theirs =
            QStringLiteral(" SET ClassID = ?, SemesterID = ? WHERE ClassID = ? AND SemesterID = ? AND StudentID")
            + inList(m_ids.size());
        m_company.execute(QStringLiteral("UPDATE tblFeesJoining") + theirs, params);
        m_company.execute(QStringLiteral("UPDATE tblFeesHistory") + theirs, params);

        // The lines of their receipts, before the receipts themselves leave the source.
        QVariantList lineParams{m_request.destClassId,      m_request.destSemesterId, m_request.sourceClassId,
                                m_request.sourceSemesterId, m_request.sourceClassId,  m_request.sourceSemesterId};
        lineParams.append(m_ids);
        m_company.execute(
            QStringLiteral("UPDATE tblFeesReceiptDetails SET FJClassID = ?, FJSemID = ?"
                           " WHERE FJClassID = ? AND FJSemID = ? AND VchID IN (SELECT VchID FROM tblFeesReceipt"
                           " WHERE ClassID = ? AND SemesterID = ? AND StudentID")
                + inList(m_ids.size()) + u')',
            lineParams);

        // A table name cannot be a bound parameter, so it is put into the text from the constant
        // list. tblFeesReceipt is the first entry, so whatever looks receipts up by the source has
        // to run before this loop.
        for (const char *table : FollowingTables)
            m_company.execute(QStringLiteral("UPDATE ") + QString::fromLatin1(table) + theirs, params);
    }

    // Removes the source memberships and writes new ones. Teacher and dates come from the request,
    // while the joining and the default structure go along with the student. His serial becomes
    // both RollNUmber and SLNo, so serial 3 is stored as 3 in the destination.
    void replaceMemberships()
    {
        QVariantList params{m_request.sourceClassId, m_request.sourceSemesterId};
        params.append(m_ids);
        m_company.execute(
            QStringLiteral("DELETE FROM tblClassStudents WHERE ClassID = ? AND SemesterID = ? AND StudentID")
                + inList(m_ids.size()),
            params);
        for (const ShiftedStudent &student : m_students)
            m_company.execute(QStringLiteral("INSERT INTO tblClassStudents (ClassID, SemesterID, StudentID, RollNUmber,"
                                             " SLNo, FeesJoiningID, ClassTeacherID, DefFeeID, SemStartDate, SemEndDate)"
                                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              {m_request.destClassId, m_request.destSemesterId, student.studentId, student.serial,
                               student.serial, student.fjId, m_request.classTeacherId, student.defFeeId,
                               m_request.semStartDate, m_request.semEndDate});
    }

    db::Transaction &m_transaction;
    db::Connection &m_company;
    const ShiftRequest &m_request;
    // The first of the month, as set in the constructor; the log, the snapshot and a new bus
    // voucher share it.
    const QDate m_shiftingDate;
    QList<ShiftedStudent> m_students;
    QVariantList m_ids;
    // Set together by findDestinationVoucher and meaningful just after it has run; the copied
    // rows, the dues and the payments take the voucher from here.
    qint64 m_busVchId = 0;
    QVariant m_busVchNo;
    QVariant m_busVchDate;
};

} // namespace

// what() carries the message as UTF-8, as toStdString() encodes it, while m_text keeps the
// original QString for display without a conversion back.
ShiftRefused::ShiftRefused(Reason reason, const QString &text)
    : std::runtime_error(text.toStdString())
    , m_reason(reason)
    , m_text(text)
{}

QList<SourceMember> ReadSourceMembers(db::Connection &company, qint64 classId, qint64 semesterId)
{
    // COALESCE counts a NULL flag as 0. A plain comparison with NULL is not true and would drop
    // the students whose flags were never filled.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT s.StudentID, s.AdmissionNo, s.StudentName, s.MiddleName, s.LastName, m.FeesJoiningID,"
                       " m.SemesterID, m.ClassTeacherID, m.DefFeeID, m.SemStartDate, m.SemEndDate"
                       " FROM tblStudent s JOIN tblClassStudents m ON m.StudentID = s.StudentID"
                       " WHERE m.ClassID = ? AND m.SemesterID = ?"
                       " AND COALESCE(s.StudentTransferred, 0) = 0 AND COALESCE(s.Deactive, 0) = 0"
                       " ORDER BY s.StudentName, s.StudentID"),
        {classId, semesterId});
    QList<SourceMember> members;
    // The serial is the place in the whole list by name and not among those shifted: if just the
    // third student is chosen, he keeps serial 3, which becomes his roll number in the
    // destination.
    for (int r = 0; r < rows.recordCount(); ++r)
        members.append({.serial = r + 1,
                        .studentId = idOf(rows, r, QStringLiteral("StudentID")),
                        .admissionNo = textOf(rows, r, QStringLiteral("AdmissionNo")),
                        .studentName = StudentFullName(rows, r),
                        .fjId = idOf(rows, r, QStringLiteral("FeesJoiningID")),
                        .semesterId = idOf(rows, r, QStringLiteral("SemesterID")),
                        .classTeacherId = idOf(rows, r, QStringLiteral("ClassTeacherID")),
                        .defFeeId = idOf(rows, r, QStringLiteral("DefFeeID")),
                        .semStartDate = db::toDate(rows.value(r, QStringLiteral("SemStartDate"))),
                        .semEndDate = db::toDate(rows.value(r, QStringLiteral("SemEndDate")))});
    return members;
}

// The grid decides who is shifted and in what order, while the values come from the source list
// and not from the grid. The map holds pointers into source, which is not changed while they are
// in use.
QList<ShiftedStudent> StudentsToShift(const QList<SourceMember> &source, const QList<GridRow> &grid)
{
    QHash<qint64, const SourceMember *> inSource;
    for (const SourceMember &member : source)
        if (!inSource.contains(member.studentId))
            inSource.insert(member.studentId, &member);
    QList<ShiftedStudent> students;
    QSet<qint64> taken;
    for (const GridRow &row : grid) {
        // The mark is compared without regard to case or surrounding blanks: " yes " counts, "Y"
        // does not. Rows without a student or an old class are passed over.
        if (row.studentId <= 0 || row.oldClassId <= 0
            || row.shifted.trimmed().compare(u"YES", Qt::CaseInsensitive) != 0)
            continue;
        // A student who is not in the source list, or who was taken from an earlier row, is
        // skipped without a message.
        const SourceMember *member = inSource.value(row.studentId, nullptr);
        if (!member || taken.contains(row.studentId))
            continue;
        taken.insert(row.studentId);
        students.append({.studentId = member->studentId,
                         .serial = member->serial,
                         .fjId = member->fjId,
                         .defFeeId = member->defFeeId});
    }
    return students;
}

ShiftResult Shift(db::Transaction &transaction, const ShiftRequest &request)
{
    // Refused before the locks. With equal ends, the copied bus rows would match the delete of the
    // source rows and vanish with them. Another semester of the same class is allowed.
    if (request.destClassId == request.sourceClassId && request.destSemesterId == request.sourceSemesterId)
        throw ShiftRefused(ShiftRefused::Reason::DestinationIsSource,
                           QStringLiteral("The destination is the source class semester. Please choose another class "
                                          "or semester to shift the students to."));
    // The order every writer of these tables takes them in.
    transaction.lock(QStringLiteral("tblClassStudents"));
    transaction.lock(QStringLiteral("tblFeesJoining"));
    // Taken before the destination voucher is looked up, so that two shifts at once cannot both
    // find none and each create one.
    transaction.lock(BusJoiningTable);
    // The object lives for this one call, so its references to the transaction and the request
    // stay valid.
    return Shifting(transaction, request).run();
}

// A unique violation shows the description alone; other failures get the fixed text appended
// directly, with no separator added here.
QString FailureText(const QString &description, bool uniqueViolation)
{
    return uniqueViolation ? description : description + QString::fromLatin1(InvalidClassDetailsText);
}

} // namespace tavrin::students::ClassShifting
