// Shifting 60 students from one class semester into another, in a school of 20,000 students
// where 5,000 others hold fee, receipt and attendance rows of their own: the 60 each carry a
// year of dues and credits, monthly receipts with their lines, a bus joining paid monthly, a
// school year of attendance, and certificate, document, opening-due and extra-fee rows. Beside
// it, the same statements run on the bare Qt driver in one transaction.

#include "BenchDatabase.h"
#include "BulkInsert.h"
#include "Comparisons.h"
#include "Interleaved.h"
#include "StudentsFixture.h"

#include "companydb/CompanySchema.h"
#include "students/ClassShifting.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace tavrin::bench {

namespace {

using namespace students::ClassShifting;

// The title given to registerComparison spells out 60 as text, so a change here has to be made
// there too.
constexpr int Shifted = 60;
constexpr int Others = 5000;
// The others are filled into semester 1, so 97 and 96 hold rows of the 60 alone. checkShifted
// relies on this when it counts the destination's attendance without naming students.
constexpr qint64 SourceClass = 1;
constexpr qint64 SourceSem = 97;
constexpr qint64 DestClass = 2;
constexpr qint64 DestSem = 96;
constexpr qint64 BusVoucher = 1;
constexpr qint64 BusVchType = 40;
constexpr int AttendanceDays = 200;
const QDate YearStart(2026, 6, 1);

// Spreads the 60 over the school: index 0 gives 17, index 1 gives 348, index 59 gives 19546, still
// below 20,000.
qint64 shiftedStudent(int index)
{
    return qint64(index) * 331 + 17;
}
// The others: every fourth student not shifted, each in a class semester of his own class.
qint64 otherStudent(int index)
{
    // Runs from 2 to 19998. Some of these are shifted students as well: index 252 gives 1010,
    // which is also 3 * 331 + 17, so the fill has to skip them.
    return qint64(index) * 4 + 2;
}
qint64 receiptId(qint64 student, int month)
{
    // Twelve months fit in the two digits left free, so receipts of different students cannot
    // meet: student 17 has 1701 to 1712, student 18 starts at 1801.
    return student * 100 + month + 1;
}

// Recreated for the first fill and cleared of the 60 by restore. tblClassStudents is left out
// because restore deletes from it only the memberships in the source and destination semesters.
const char *const Tables[] = {"tblFeesJoining", "tblFeesHistory", "tblFeesReceipt",     "tblFeesReceiptDetails",
                              "tblBusJoining",  "tblTC",          "tblDocumentHistory", "tblOpening",
                              "tblAttendance",  "tblExtraFees",   "tblClassShifting",   "tblShiftedStudents"};

// A year of one student's rows in a class semester.
struct Fill
{
    // The column lists here and the value lists in student() are matched by position alone, so a
    // column added or moved in one has to be added or moved in the other.
    explicit Fill(db::Connection &cn)
        : joinings(cn, u"tblFeesJoining"_qs,
                   {u"VchID"_qs, u"FeesJID"_qs, u"VchNo"_qs, u"StudentID"_qs, u"ClassID"_qs, u"SemesterID"_qs,
                    u"FeesID"_qs, u"FSID"_qs, u"VchtypeID"_qs})
        , history(cn, u"tblFeesHistory"_qs,
                  {u"VchTypeID"_qs, u"RefNO"_qs, u"FJID"_qs, u"FSID"_qs, u"FJVchtypeID"_qs, u"StudentID"_qs,
                   u"ClassID"_qs, u"SemesterID"_qs, u"FeesID"_qs, u"Amountd"_qs, u"Amountc"_qs, u"FeesDate"_qs})
        , receipts(cn, u"tblFeesReceipt"_qs,
                   {u"VchID"_qs, u"VchNO"_qs, u"VchtypeID"_qs, u"VchDate"_qs, u"StudentID"_qs, u"ClassID"_qs,
                    u"SemesterID"_qs})
        , lines(cn, u"tblFeesReceiptDetails"_qs,
                {u"VchID"_qs, u"FeesID"_qs, u"FSID"_qs, u"FeesJID"_qs, u"FJVchtypeID"_qs, u"FJClassID"_qs,
                 u"FJSemID"_qs, u"Amount"_qs})
        , bus(cn, u"tblBusJoining"_qs,
              {u"VchID"_qs, u"VchNo"_qs, u"VchDate"_qs, u"ClassID"_qs, u"SemesterID"_qs, u"SlNo"_qs, u"StudentID"_qs,
               u"FromDate"_qs, u"ToDate"_qs, u"RouteID"_qs, u"BusStopID"_qs, u"Fees"_qs, u"FeesID"_qs, u"VchtypeID"_qs})
        , attendance(cn, u"tblAttendance"_qs,
                     {u"ID"_qs, u"StudentID"_qs, u"ClassID"_qs, u"SemesterID"_qs, u"VchDate"_qs, u"ForeNoon"_qs})
    {
        // These four tables take the same four columns, with the student's number serving as
        // VchID, so one row shape and one loop fill them all.
        for (const char *table : {"tblTC", "tblDocumentHistory", "tblOpening", "tblExtraFees"})
            others.emplace_back(std::make_unique<BulkInsert>(
                cn, QString::fromLatin1(table),
                QStringList{u"VchID"_qs, u"StudentID"_qs, u"ClassID"_qs, u"SemesterID"_qs}));
    }

    // With the bus a student gets 2 joinings, 1 bus row, 12 receipts, 36 receipt lines and 72
    // history rows; without it, 24 lines and 48 history rows. Dues and credits are equal in each
    // month, so nothing stays owing.
    void student(qint64 s, qint64 classId, qint64 semId, int days, bool withBus)
    {
        // The same offset is written again in restore and in shiftRequest. The three must agree,
        // since the shift looks for joinings by StudentID and FeesJID together: student 17 has
        // joining 100017.
        const qint64 fj = s + 100000;
        for (const qint64 head : {2, 5})
            joinings.add({fj, fj, s, s, classId, semId, head, 1, 27});
        // All bus riders share voucher 1, whatever their class, and the joining ends the day
        // before the next year begins, on 2027-05-31. The stop runs from 1 to 20: student 17 gets
        // 17 % 20 + 1 = 18.
        if (withBus)
            bus.add({BusVoucher, 1, YearStart, classId, semId, 1, s, YearStart, YearStart.addYears(1).addDays(-1), 1,
                     s % 20 + 1, 300.0, 1, BusVchType});
        for (int m = 0; m < 12; ++m) {
            const QDate month = YearStart.addMonths(m);
            const qint64 receipt = receiptId(s, m);
            receipts.add({receipt, receipt, 30, month.addDays(4), s, classId, semId});
            for (const qint64 head : {2, 5}) {
                // The due refers to the joining and the credit below to the receipt, but both
                // carry the joining in FJID, which ties them together.
                history.add({27, fj, fj, 1, 27, s, classId, semId, head, 1000.0, 0.0, month});
                history.add({30, receipt, fj, 1, 27, s, classId, semId, head, 0.0, 1000.0, month});
                lines.add({receipt, head, 1, fj, 27, classId, semId, 1000.0});
            }
            if (withBus) {
                // A bus due names the bus voucher in RefNO, FJID and FSID alike. Because the shift
                // gives the riders another voucher number, rows pointing at the old one have to be
                // relinked, not just moved to the new class.
                history.add({BusVchType, BusVoucher, BusVoucher, BusVoucher, BusVchType, s, classId, semId, 1, 300.0,
                             0.0, month});
                history.add({30, receipt, BusVoucher, BusVoucher, BusVchType, s, classId, semId, 1, 0.0, 300.0, month});
                lines.add({receipt, 1, BusVoucher, BusVoucher, BusVchType, classId, semId, 300.0});
            }
        }
        // The ID leaves three digits for the day, so days must stay below 1000: student 17 with
        // 200 days uses 17000 to 17199.
        for (int d = 0; d < days; ++d)
            attendance.add({s * 1000 + d, s, classId, semId, YearStart.addDays(d), u"P"_qs});
        for (const auto &bulk : others)
            bulk->add({s, s, classId, semId});
    }

    // Both users of Fill call this after their last row and before they commit.
    void flush()
    {
        for (BulkInsert *bulk : {&joinings, &history, &receipts, &lines, &bus, &attendance})
            bulk->flush();
        for (const auto &bulk : others)
            bulk->flush();
    }

    BulkInsert joinings, history, receipts, lines, bus, attendance;
    std::vector<std::unique_ptr<BulkInsert>> others;
};

QVariantList shiftedIds()
{
    QVariantList ids;
    for (int i = 0; i < Shifted; ++i)
        ids.append(shiftedStudent(i));
    return ids;
}

// Yields 60 marks, so the bound values must hold the result of shiftedIds() at exactly this place
// in the statement.
QString inList()
{
    return QStringLiteral(" IN (") + db::placeholders(Shifted) + u')';
}

// The 60 students' rows put back as they were before a shift: theirs deleted, made again.
void restore(db::Connection &cn)
{
    // Deleting and refilling share one transaction, so the 60 are not left committed without rows
    // between the two.
    db::Transaction transaction(cn);
    const QVariantList ids = shiftedIds();
    // Receipt lines are found only through their receipts, so they go first. Once the receipts
    // were deleted, this subquery would find nothing and the old lines would stay behind.
    cn.execute(u"DELETE FROM tblFeesReceiptDetails WHERE VchID IN (SELECT VchID FROM tblFeesReceipt"
               " WHERE StudentID"_qs
                   + inList() + u')',
               ids);
    // No class is named here, so the rows go whether the last shift left them in the source or the
    // destination. The two shift logs are in the list too, which keeps them from growing from run
    // to run.
    for (const char *table : Tables)
        if (QLatin1String(table) != QLatin1String("tblFeesReceiptDetails"))
            cn.execute(QStringLiteral("DELETE FROM %1 WHERE StudentID").arg(QLatin1String(table)) + inList(), ids);
    // Memberships these students hold in other semesters are kept. The ids are bound before the
    // four class and semester numbers, in the order of the marks.
    cn.execute(u"DELETE FROM tblClassStudents WHERE StudentID"_qs + inList()
                   + u" AND ((ClassID = ? AND SemesterID = ?) OR (ClassID = ? AND SemesterID = ?))"_qs,
               ids + QVariantList{SourceClass, SourceSem, DestClass, DestSem});
    Fill fill(cn);
    BulkInsert members(cn, u"tblClassStudents"_qs,
                       {u"ClassID"_qs, u"SemesterID"_qs, u"StudentID"_qs, u"RollNUmber"_qs, u"SLNo"_qs,
                        u"FeesJoiningID"_qs, u"ClassTeacherID"_qs, u"DefFeeID"_qs, u"SemStartDate"_qs,
                        u"SemEndDate"_qs});
    for (int i = 0; i < Shifted; ++i) {
        const qint64 s = shiftedStudent(i);
        fill.student(s, SourceClass, SourceSem, AttendanceDays, true);
        // Roll and serial number are both i + 1, the same serial that shiftRequest asks for in the
        // destination.
        members.add(
            {SourceClass, SourceSem, s, i + 1, i + 1, s + 100000, 1, 1, YearStart, YearStart.addYears(1).addDays(-1)});
    }
    fill.flush();
    members.flush();
    transaction.commit();
}

// False at the start of the process, so the first call refills the tables even if an earlier
// process left them full.
bool filled = false;

void ensureShiftingCompany(BenchDatabase &database)
{
    ensureStudentsCompany(database);
    db::Connection &cn = database.connection();
    // While filled is false the count is not run, so the table need not exist yet. The limit is
    // 200,000 rows; a complete fill holds 4985 * 40 + 60 * 200 = 211,400, so fewer means the rows
    // have been disturbed and must be made again.
    if (!filled || cn.scalar(u"SELECT COUNT(*) FROM tblAttendance"_qs).toLongLong() < Others * 40) {
        for (const char *name : Tables) {
            const db::TableDef *table = companydb::findCompanyTable(QString::fromLatin1(name));
            if (!table)
                throw db::DbError(db::ErrorKind::MissingTable,
                                  QStringLiteral("the company schema has no %1").arg(name));
            database.recreate(*table);
        }
        db::Transaction transaction(cn);
        Fill fill(cn);
        for (int i = 0; i < Others; ++i) {
            const qint64 s = otherStudent(i);
            // Leaves out the shifted students that otherStudent also yields, 15 of them, such as
            // 1010: (1010 - 17) / 331 = 3 with no remainder. Without this they would hold rows
            // twice, under the same receipt and attendance numbers.
            if ((s - 17) % 331 == 0 && (s - 17) / 331 < Shifted)
                continue;
            // One in three rides the bus, and 40 days of attendance stand in for a year to keep
            // the fill small beside the 200 days of the 60.
            fill.student(s, studentsfixture::classOf(int(s)), 1, 40, i % 3 == 0);
        }
        fill.flush();
        transaction.commit();
        filled = true;
    }
    // Runs on each call, filled or not, so the measurement starts with the 60 in the source
    // semester.
    restore(cn);
    // Refreshes the planner's statistics after the bulk changes. This has to follow the commit in
    // restore, because PostgreSQL refuses VACUUM inside a transaction block.
    for (const char *name : Tables)
        cn.execute((database.onPostgres() ? u"VACUUM ANALYZE "_qs : u"ANALYZE "_qs) + QString::fromLatin1(name));
}

// Both sides build their work from this one request, so they shift the same students with the same
// numbers and dates.
ShiftRequest shiftRequest()
{
    ShiftRequest request{.sourceClassId = SourceClass,
                         .sourceSemesterId = SourceSem,
                         .destClassId = DestClass,
                         .destSemesterId = DestSem,
                         .shiftingDate = QDate(2026, 11, 17),
                         .classTeacherId = 2,
                         .semStartDate = QDate(2026, 11, 1),
                         .semEndDate = QDate(2027, 5, 31)};
    for (int i = 0; i < Shifted; ++i)
        request.students.append(
            {.studentId = shiftedStudent(i), .serial = i + 1, .fjId = shiftedStudent(i) + 100000, .defFeeId = 1});
    return request;
}

void shiftThroughModule(db::Connection &cn)
{
    // The transaction is opened and committed here, so the measured time covers both, as it does
    // on the raw side with BEGIN and COMMIT.
    db::Transaction transaction(cn);
    Shift(transaction, shiftRequest());
    transaction.commit();
}

// Throws DbError because that is the type shiftOnce catches to roll back and shiftClass catches to
// report.
[[noreturn]] void fail(const QSqlQuery &q)
{
    throw db::DbError(db::ErrorKind::Unknown, q.lastError().text());
}

// The module's statements, on the bare driver: the same SQL text, bound the same way.
struct RawShift
{
    // A parameter in a SELECT list has no column to take its type from, so dates there go through
    // this expression in each engine's own form.
    explicit RawShift(db::Connection &cn)
        : postgres(cn.engine() == db::Engine::Postgres)
        , db(cn.database())
        , date(postgres ? u"CAST(? AS DATE)"_qs : u"date(?)"_qs)
    {}

    // Prepares afresh on each call, so the 60 single inserts are prepared 60 times. The query is
    // returned with its result still open, for callers that read rows.
    QSqlQuery run(const QString &sql, const QVariantList &values)
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            fail(q);
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &value = values[i];
            // SQLite has no date type, so a date is bound as ISO text such as 2026-11-01.
            // PostgreSQL takes the QDate as it is.
            if (!postgres && value.typeId() == QMetaType::QDate)
                q.bindValue(i, value.toDate().toString(Qt::ISODate));
            else
                q.bindValue(i, value);
        }
        if (!q.exec())
            fail(q);
        return q;
    }

    // The order of statements matters throughout: rows are found by their source class and
    // semester, so each table may be moved only after the last statement that still looks it up
    // there.
    void shift()
    {
        const ShiftRequest r = shiftRequest();
        // The shift is booked on the first of its month: a request for 2026-11-17 is written as
        // 2026-11-01.
        const QDate shiftDate(r.shiftingDate.year(), r.shiftingDate.month(), 1);
        QSqlQuery control(db);
        // IMMEDIATE takes SQLite's write lock at once, so a busy database shows up here and not at
        // the first write halfway through.
        if (!control.exec(postgres ? u"BEGIN"_qs : u"BEGIN IMMEDIATE"_qs))
            fail(control);
        // These locks last until the transaction ends. They keep two sessions that both take them
        // from reading the same highest voucher number and handing it out twice.
        if (postgres)
            for (const QString &table : {u"tblClassStudents"_qs, u"tblFeesJoining"_qs, u"tblBusJoining"_qs})
                run(u"SELECT pg_advisory_xact_lock(hashtext(CAST(? AS TEXT)))"_qs, {table});
        const QVariantList ids = shiftedIds();
        const QVariantList src{r.sourceClassId, r.sourceSemesterId};
        const QVariantList dest{r.destClassId, r.destSemesterId};

        // The left join keeps a member who has no tblStudent row, so the count below is of
        // memberships and not of names found.
        QSqlQuery check = run(u"SELECT m.StudentID, m.RollNUmber, m.SLNo, m.FeesJoiningID, m.SemesterID,"
                              " m.ClassTeacherID, m.DefFeeID, s.StudentName, s.MiddleName, s.LastName"
                              " FROM tblClassStudents m LEFT JOIN tblStudent s ON s.StudentID = m.StudentID"
                              " WHERE m.ClassID = ? AND m.SemesterID = ? AND m.StudentID"_qs
                                  + inList(),
                              src + ids);
        int members = 0;
        while (check.next())
            ++members;
        if (members != Shifted)
            throw db::DbError(db::ErrorKind::Unknown, u"a member is missing"_qs);

        for (const ShiftedStudent &s : r.students)
            run(u"INSERT INTO tblClassShifting (SlNo, RollNumber, StudentID, FJID, Shifted, OldClassID, ShiftDate,"
                " DestClassID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                {s.serial, s.serial, s.studentId, s.fjId, u"YES"_qs, r.sourceClassId, shiftDate, r.destClassId});
        // Copies the old memberships into the log, so it has to come before they are deleted
        // further down. The date is bound first because its mark stands in the select list.
        run(u"INSERT INTO tblShiftedStudents (ClassID, StudentID, RollNUmber, SLNo, FeesJoiningID, SemesterID,"
            " ClassTeacherID, DefFeeID, SemStartDate, SemEndDate, ShiftingDate) SELECT ClassID, StudentID,"
            " RollNUmber, SLNo, FeesJoiningID, SemesterID, ClassTeacherID, DefFeeID, SemStartDate, SemEndDate, "_qs
                + date + u" FROM tblClassStudents WHERE ClassID = ? AND SemesterID = ? AND StudentID"_qs + inList(),
            QVariantList{shiftDate} + src + ids);

        // Each student is matched with his own joining, giving 2 + 60 * 2 = 122 bound values.
        // Every pair finds two rows, for heads 2 and 5.
        QStringList pairs;
        QVariantList pairValues = dest;
        for (const ShiftedStudent &s : r.students) {
            pairs.append(u"(StudentID = ? AND FeesJID = ?)"_qs);
            pairValues << s.studentId << s.fjId;
        }
        run(u"UPDATE tblFeesJoining SET ClassID = ?, SemesterID = ? WHERE "_qs + pairs.join(u" OR "), pairValues);

        // The select, the copy and the delete share this text and so work on the same bus rows. It
        // always takes the source pair and then the ids.
        const QString sourceRows = u" FROM tblBusJoining WHERE ClassID = ? AND SemesterID = ? AND StudentID"_qs
            + inList();
        // Read before the bus rows are deleted, since the old voucher numbers are needed for
        // relinking. The 60 rows found all name voucher 1 of type 40, so the list ends up with one
        // entry.
        QSqlQuery busRows = run(u"SELECT DISTINCT StudentID, VchID, VchtypeID"_qs + sourceRows, src + ids);
        QList<std::pair<qint64, qint64>> vouchers;
        while (busRows.next()) {
            const std::pair<qint64, qint64> v{busRows.value(1).toLongLong(), busRows.value(2).toLongLong()};
            if (!vouchers.contains(v))
                vouchers.append(v);
        }
        // A voucher already in the destination is reused, the lowest number first. In this bench
        // there is none after a restore, so the branch below makes one.
        QSqlQuery found = run(u"SELECT VchID, VchNo, VchDate FROM tblBusJoining WHERE ClassID = ? AND SemesterID = ?"
                              " AND VchID > 0 ORDER BY VchID LIMIT 1"_qs,
                              dest);
        qint64 vchId = 0;
        QVariant vchNo;
        QVariant vchDate;
        if (found.next()) {
            vchId = found.value(0).toLongLong();
            vchNo = found.value(1);
            vchDate = found.value(2);
        } else {
            QSqlQuery maxId = run(u"SELECT MAX(VchID) FROM tblBusJoining"_qs, {});
            maxId.next();
            // The highest number in the table is 1, so the new voucher is 2. On an empty table MAX
            // gives NULL, which reads as 0, and the first voucher would be 1.
            vchId = maxId.value(0).toLongLong() + 1;
            QSqlQuery maxNo = run(u"SELECT MAX(VchNo) FROM tblBusJoining"_qs, {});
            maxNo.next();
            vchNo = maxNo.value(0).toLongLong() + 1;
            vchDate = shiftDate;
        }
        // The copies carry the destination class and semester, so the delete that follows, which
        // names the source, leaves them alone. The casts give PostgreSQL the types of parameters
        // standing in a select list.
        run(u"INSERT INTO tblBusJoining (VchID, VchNo, VchDate, ClassID, SemesterID, SlNo, StudentID, FromDate,"
            " ToDate, RouteID, BusStopID, CarrierIDFN, CarrierIDAN, Fees, FineDate, Fine, ConcessionPer,"
            " ConcessionAmt, ConcessionID, CCID, VchtypeID, FeesID) SELECT CAST(? AS BIGINT), CAST(? AS INTEGER), "_qs
                + date
                + u", CAST(? AS BIGINT), CAST(? AS BIGINT), 1, StudentID, FromDate, ToDate, RouteID, BusStopID,"
                  " CarrierIDFN, CarrierIDAN, Fees, FineDate, Fine, ConcessionPer, ConcessionAmt, ConcessionID,"
                  " CCID, VchtypeID, FeesID"_qs
                + sourceRows + u" ORDER BY ID"_qs,
            QVariantList{vchId, vchNo, vchDate} + dest + src + ids);
        run(u"DELETE"_qs + sourceRows, src + ids);
        // Receipts are looked up by their source class here, so tblFeesReceipt must keep it until
        // the statements using this text and the line update further down have run.
        const QString theirReceipts =
            u" IN (SELECT VchID FROM tblFeesReceipt WHERE ClassID = ? AND SemesterID = ? AND StudentID"_qs + inList()
            + u')';
        for (const auto &[oldId, type] : vouchers) {
            // Touches the bus lines alone, FeesID 1, 12 for each student. The source pair is bound
            // twice: once for the line's own class and semester, once for the receipt's.
            run(u"UPDATE tblFeesReceiptDetails SET FSID = ?, FeesJID = ?, FJClassID = ?, FJSemID = ? WHERE FeesID = ?"
                " AND FSID = ? AND FeesJID = ? AND FJVchtypeID = ? AND FJClassID = ? AND FJSemID = ? AND VchID"_qs
                    + theirReceipts,
                QVariantList{vchId, vchId} + dest + QVariantList{1, oldId, oldId, type} + src + src + ids);
            // Selects by RefNO among their receipts, which finds the bus credits; a due has the
            // voucher itself in RefNO. The source pair is bound once, as history is not filtered
            // by class here.
            run(u"UPDATE tblFeesHistory SET FSID = ?, FJID = ?, ClassID = ?, SemesterID = ? WHERE FeesID = ?"
                " AND FSID = ? AND FJID = ? AND FJVchtypeID = ? AND RefNO"_qs
                    + theirReceipts,
                QVariantList{vchId, vchId} + dest + QVariantList{1, oldId, oldId, type} + src + ids);
        }

        const QString theirs = u" SET ClassID = ?, SemesterID = ? WHERE ClassID = ? AND SemesterID = ? AND StudentID"_qs
            + inList();
        run(u"UPDATE tblFeesJoining"_qs + theirs, dest + src + ids);
        run(u"UPDATE tblFeesHistory"_qs + theirs, dest + src + ids);
        // Moves the lines of heads 2 and 5. The bus lines already name the destination and no
        // longer match. This must run before the loop below moves the receipts that the subquery
        // looks for.
        run(u"UPDATE tblFeesReceiptDetails SET FJClassID = ?, FJSemID = ? WHERE FJClassID = ? AND FJSemID = ?"
            " AND VchID IN (SELECT VchID FROM tblFeesReceipt WHERE ClassID = ? AND SemesterID = ? AND StudentID"_qs
                + inList() + u')',
            dest + src + src + ids);
        for (const char *table :
             {"tblFeesReceipt", "tblTC", "tblDocumentHistory", "tblOpening", "tblAttendance", "tblExtraFees"})
            run(u"UPDATE "_qs + QLatin1String(table) + theirs, dest + src + ids);
        run(u"DELETE FROM tblClassStudents WHERE ClassID = ? AND SemesterID = ? AND StudentID"_qs + inList(),
            src + ids);
        // The new memberships take teacher and semester dates from the request, not from the old
        // rows, and the serial as roll number too.
        for (const ShiftedStudent &s : r.students)
            run(u"INSERT INTO tblClassStudents (ClassID, SemesterID, StudentID, RollNUmber, SLNo, FeesJoiningID,"
                " ClassTeacherID, DefFeeID, SemStartDate, SemEndDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                dest
                    + QVariantList{s.studentId, s.serial, s.serial, s.fjId, r.classTeacherId, s.defFeeId,
                                   r.semStartDate, r.semEndDate});
        if (!control.exec(u"COMMIT"_qs))
            fail(control);
    }

    void shiftOnce(db::Connection &cn)
    {
        try {
            shift();
        } catch (const db::DbError &) {
            // The connection is the one the layer side uses, so a transaction left open here would
            // make the next BEGIN fail. The first error is the one passed on.
            QSqlQuery(cn.database()).exec(u"ROLLBACK"_qs);
            throw;
        }
    }

    // Must stay declared before date, because members are initialized in this order and date is
    // chosen by it.
    bool postgres;
    QSqlDatabase db;
    QString date;
};

// Everything of the 60 is in the destination, none left behind; the others' rows stay.
void checkShifted(db::Connection &cn)
{
    const QVariantList ids = shiftedIds();
    // Adds up what is left in the source over ten tables, so one forgotten row in one of them is
    // enough to fail.
    qint64 left = 0;
    for (const char *table : {"tblFeesJoining", "tblFeesHistory", "tblFeesReceipt", "tblBusJoining", "tblTC",
                              "tblDocumentHistory", "tblOpening", "tblAttendance", "tblExtraFees", "tblClassStudents"})
        left += cn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ClassID = ? AND SemesterID = ? AND StudentID")
                                  .arg(QLatin1String(table))
                              + inList(),
                          QVariantList{SourceClass, SourceSem} + ids)
                    .toLongLong();
    // Expects 60 * 200 = 12,000 rows. Counting the whole semester also catches rows brought in for
    // somebody else.
    const qint64 attendance = cn.scalar(u"SELECT COUNT(*) FROM tblAttendance WHERE ClassID = ? AND SemesterID = ?"_qs,
                                        {DestClass, DestSem})
                                  .toLongLong();
    // Lines that moved class but still name the old bus voucher are not counted, so the expected
    // 60 * 12 = 720 proves the relinking as well as the move.
    const qint64 relinked = cn.scalar(u"SELECT COUNT(*) FROM tblFeesReceiptDetails WHERE FeesID = 1 AND FSID <> ?"
                                      " AND FJClassID = ? AND FJSemID = ?"_qs,
                                      {BusVoucher, DestClass, DestSem})
                                .toLongLong();
    const qint64 logged = cn.scalar(u"SELECT COUNT(*) FROM tblShiftedStudents"_qs).toLongLong();
    if (left != 0 || attendance != qint64(Shifted) * AttendanceDays || relinked != qint64(Shifted) * 12
        || logged != Shifted)
        throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("the shift is not the one asked for"));
}

void shiftClass(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    try {
        ensureShiftingCompany(database);
        RawShift raw(cn);
        runInterleaved(state,
                       {.prepare = [&] { restore(cn); },
                        .layer = [&] { shiftThroughModule(cn); },
                        .raw = [&] { raw.shiftOnce(cn); },
                        .check = [&] { checkShifted(cn); }});
        // Leaves the 60 in the source semester again after the last shift.
        restore(cn);
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
        return;
    }
    // The factor 2 stands for the two sides, each shifting the 60: 120 students an iteration.
    state.SetItemsProcessed(state.iterations() * Shifted * 2);
}

// The bool exists for its initializer, which registers the comparison while the program's static
// objects are being set up.
const bool Registered = [] {
    registerComparison({"class shifting of 60 students with a year of rows, school of 20000", "ClassShifting60"}, 6,
                       shiftClass);
    return true;
}();

} // namespace

} // namespace tavrin::bench
