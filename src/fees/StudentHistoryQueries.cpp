/*
 * Gathers by plain SELECTs what is shown of one student: his details, classes, fees joinings, bus
 * lines, attendance, messages and payments. The functions share no state; the IDs that one returns
 * are the arguments of the next, so a class from StudentClasses leads to JoiningTabs, and a VchID
 * from there to ReadJoiningHeader and JoiningLines. Columns are read by position, so a change to a
 * SELECT list must be matched in the indexes below it. A single record that is not found comes
 * back as nullopt, a list without rows as an empty list.
 */
#include "StudentHistoryQueries.h"

#include "students/Admissions.h"
#include "students/ClassSemesterQueries.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"

#include <QHash>
#include <QSet>

namespace tavrin::fees::StudentHistoryQueries {

namespace {

double rounded(double amount)
{
    return shell::roundAmount(amount, vouchertypes::amountDecimals());
}

} // namespace

std::optional<StudentDetails> ReadStudent(db::Connection &company, qint64 studentId)
{
    db::RowReader row = company.reader(
        QStringLiteral("SELECT StudentID, AdmissionNo, StudentName, Address, PhoneNo, PhoneNo1, PhoneNo2, Email,"
                       " PhotoPath, Awards, TeacherRemark, ParentRemark FROM tblStudent WHERE StudentID = ?"),
        {studentId});
    if (!row.next())
        return std::nullopt;
    return StudentDetails{.studentId = row.integer(0),
                          .admissionNo = row.text(1),
                          .studentName = row.text(2),
                          .address = row.text(3),
                          .phoneNo = row.text(4),
                          .phoneNo1 = row.text(5),
                          .phoneNo2 = row.text(6),
                          .email = row.text(7),
                          .photoPath = row.text(8),
                          .awards = row.text(9),
                          .teacherRemark = row.text(10),
                          .parentRemark = row.text(11)};
}

QByteArray StudentPhoto(db::Connection &company, qint64 studentId)
{
    return students::Admissions::ReadStudentPhoto(company, studentId);
}

// The membership table holds a row per semester, so DISTINCT folds a student's rows in one class
// into a single entry. The student ID is part of the entry: if two student records carry the same
// admission number, a class they share is listed once for each.
QList<StudentClass> StudentClasses(db::Connection &company, const QString &admissionNo)
{
    QList<StudentClass> classes;
    db::RowReader row = company.reader(
        QStringLiteral("SELECT DISTINCT cs.ClassID, cm.ClassName, s.StudentID, cm.EndDate FROM tblClassStudents cs"
                       " JOIN tblClassMaster cm ON cm.ClassID = cs.ClassID"
                       " JOIN tblStudent s ON s.StudentID = cs.StudentID"
                       " WHERE s.AdmissionNo = ? ORDER BY cm.EndDate DESC, cs.ClassID"),
        {admissionNo});
    while (row.next())
        classes.append({.classId = row.integer(0), .className = row.text(1), .studentId = row.integer(2)});
    return classes;
}

// The semesters hang on the course and not on the class, so the class leads to its course and the
// course to its semesters. DISTINCT keeps a semester single when the course has several detail
// rows for it.
QList<shell::PickEntry> ClassSemesters(db::Connection &company, qint64 classId)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT DISTINCT s.SemesterID, s.Semester FROM tblClassMaster m"
                                     " JOIN tblCourseDetail d ON d.CourseID = m.CourseID"
                                     " JOIN tblSemester s ON s.SemesterID = d.SemesterID"
                                     " WHERE m.ClassID = ? ORDER BY s.SemesterID"),
                      {classId}));
}

// Counts rows and not persons: 30 students entered in two semesters of the class give 60.
qint64 ClassMemberCount(db::Connection &company, qint64 classId)
{
    return company.scalar(QStringLiteral("SELECT COUNT(StudentID) FROM tblClassStudents WHERE ClassID = ?"), {classId})
        .toLongLong();
}

// The CASE gives the student's own row 0 and the others 1, so his row sorts first when it exists;
// otherwise the member with the lowest StudentID comes first. Only that first row is read, so the
// order is what chooses the values.
std::optional<SemesterDefaults> ReadSemesterDefaults(db::Connection &company, qint64 classId, qint64 semesterId,
                                                     qint64 studentId)
{
    db::RowReader row = company.reader(
        QStringLiteral("SELECT DefFeeID, SemStartDate, SemEndDate, Division FROM tblClassStudents"
                       " WHERE ClassID = ? AND SemesterID = ?"
                       " ORDER BY CASE WHEN StudentID = ? THEN 0 ELSE 1 END, StudentID"),
        {classId, semesterId, studentId});
    if (!row.next())
        return std::nullopt;
    return SemesterDefaults{
        .defFeeId = row.integer(0), .semStartDate = row.date(1), .semEndDate = row.date(2), .division = row.text(3)};
}

// A joining is stored as one row per head, all under one VchID, so grouping by it gives one tab
// for each joining. MAX picks one number and one date from the group, and FJDate stands in on rows
// that have no VchDate. Rows without a VchID are left out, since nothing could open them later.
QList<JoiningTab> JoiningTabs(db::Connection &company, qint64 studentId, qint64 classId)
{
    QList<JoiningTab> tabs;
    db::RowReader row = company.reader(
        QStringLiteral("SELECT VchID, MAX(VchNo), MAX(COALESCE(VchDate, FJDate)) AS JoiningDate FROM tblFeesJoining"
                       " WHERE StudentID = ? AND ClassID = ? AND VchID IS NOT NULL"
                       " GROUP BY VchID ORDER BY MAX(VchNo), JoiningDate, VchID"),
        {studentId, classId});
    while (row.next())
        tabs.append({.vchId = row.integer(0), .vchNo = row.integer(1), .date = row.date(2)});
    return tabs;
}

// The header values are repeated on the rows of the joining, so one row is enough: the one with
// the highest ClassID and, within that, the lowest ID. The two names come from subqueries, so a
// joining whose structure or template is gone still gives its header row, and MAX reduces a name
// stored on several rows to one value.
std::optional<JoiningHeader> ReadJoiningHeader(db::Connection &company, qint64 vchId)
{
    db::RowReader row = company.reader(
        QStringLiteral("SELECT j.VchID, j.VchNo, j.VchtypeID, COALESCE(j.VchDate, j.FJDate), j.FSID,"
                       " (SELECT MAX(FSName) FROM tblFeesStructure WHERE FSID = j.FSID), j.ConcessionID,"
                       " (SELECT MAX(ConcessionName) FROM tblConcessionTemplate WHERE ConcessionID = j.ConcessionID)"
                       " FROM tblFeesJoining j WHERE j.VchID = ? ORDER BY j.ClassID DESC, j.ID"),
        {vchId});
    if (!row.next())
        return std::nullopt;
    return JoiningHeader{.vchId = row.integer(0),
                         .vchNo = row.integer(1),
                         .vchTypeId = row.integer(2),
                         .date = row.date(3),
                         .fsId = row.integer(4),
                         .fsName = row.text(5),
                         .concessionId = row.integer(6),
                         .concessionName = row.text(7)};
}

// Builds the lines from the structure first and then lays the stored joining over them. Only heads
// of the structure get a line, so for a stored joining fsId should be the one ReadJoiningHeader
// gives. The average amount comes from the structure in both cases; the stored rows do not replace
// it.
QList<FeesJoinings::JoinedHead> JoiningLines(db::Connection &company, qint64 fsId, qint64 vchId,
                                             const QDate &workingDate)
{
    QList<FeesJoinings::JoinedHead> heads;
    {
        // The inner block ends this reader's life before the next query starts on the same
        // connection. A head may have several amounts in the structure: 1000, 1000 and 1500 give
        // 1166.67 with two decimals.
        db::RowReader row = company.reader(
            QStringLiteral("SELECT f.FeesID, f.FeesName, f.DefaultYes, f.CollectionPeriod, f.CCID, AVG(d.Amount)"
                           " FROM tblFeesStructureDetails d JOIN tblFees f ON f.FeesID = d.FeesID"
                           " WHERE d.FSID = ?"
                           " GROUP BY f.FeesID, f.FeesName, f.DefaultYes, f.CollectionPeriod, f.CCID"
                           " ORDER BY f.FeesName, f.FeesID"),
            {fsId});
        while (row.next())
            heads.append({.feesId = row.integer(0),
                          .feesName = row.text(1),
                          .avgAmount = rounded(row.number(5)),
                          .joined = row.integer(2) == 1 ? QStringLiteral("YES") : QStringLiteral("NO"),
                          .fromDate = workingDate,
                          .savedValue = QStringLiteral("NO"),
                          .period = row.text(3),
                          .ccId = row.integer(4)});
    }
    // A joining not yet saved has neither receipts nor stored rows, so the defaults are the
    // answer.
    if (vchId <= 0)
        return heads;

    // Heads that have at least one receipt line under this joining; FeesJID of a receipt line is
    // matched with the joining's VchID.
    QSet<qint64> paid;
    {
        db::RowReader row = company.reader(
            QStringLiteral("SELECT DISTINCT FeesID FROM tblFeesReceiptDetails WHERE FeesJID = ?"), {vchId});
        while (row.next())
            paid.insert(row.integer(0));
    }
    struct Stored
    {
        QDate fromDate;
        QString joined;
        double percent = 0;
        double amount = 0;
    };
    // Keyed by head. Inserting a key again replaces its value, and the rows come in ID order, so
    // if a head is stored twice the row with the highest ID counts.
    QHash<qint64, Stored> stored;
    {
        db::RowReader row = company.reader(
            QStringLiteral("SELECT FeesID, FromDate, Joined, ConcessionPer, ConcessionAmt FROM tblFeesJoining"
                           " WHERE VchID = ? ORDER BY ID"),
            {vchId});
        // A Joined that is NULL is kept as "0", so the overlay below has a text for every stored
        // row.
        while (row.next())
            stored.insert(row.integer(0),
                          {.fromDate = row.date(1),
                           .joined = row.isNull(2) ? QStringLiteral("0") : row.text(2),
                           .percent = row.number(3),
                           .amount = row.number(4)});
    }
    // A stored joining shows what it holds: a head it has no row of was not joined.
    for (FeesJoinings::JoinedHead &head : heads) {
        const auto found = stored.constFind(head.feesId);
        // The default of the head may have set YES and the working date; both are taken back here.
        // The saved value stays at the "NO" it was given above, even if the head is among the paid
        // ones.
        if (found == stored.cend()) {
            head.joined = QStringLiteral("NO");
            head.fromDate = {};
            continue;
        }
        head.joined = found->joined;
        head.fromDate = found->fromDate;
        // A head stored as YES with a receipt line gives YES here; the same head without one gives
        // NO, although its joined text is still YES.
        head.savedValue = paid.contains(head.feesId) ? found->joined : QStringLiteral("NO");
        head.concessionPer = found->percent;
        head.concessionAmt = found->amount;
    }
    return heads;
}

// The pair holds the percentage first and the amount second, both as stored and not rounded.
// Should the template have several lines for the head, the one with the lowest ID is taken.
std::optional<std::pair<double, double>> TemplateConcession(db::Connection &company, qint64 concessionId, qint64 feesId)
{
    db::RowReader row = company.reader(QStringLiteral("SELECT ConcessionPer, ConcessionAmt FROM tblConcessionTemplate"
                                                      " WHERE ConcessionID = ? AND FeesID = ? ORDER BY ID"),
                                       {concessionId, feesId});
    if (!row.next())
        return std::nullopt;
    return std::pair{row.number(0), row.number(1)};
}

// The active check is part of the WHERE, so the caller cannot tell an inactive type from an
// unknown one.
std::optional<QString> ActiveVoucherTypeName(db::Connection &company, qint64 vchTypeId)
{
    db::RowReader row = company.reader(
        QStringLiteral("SELECT Vchtype FROM tblVchType WHERE ActiveStatus = 1 AND VchtypeID = ?"), {vchTypeId});
    if (!row.next())
        return std::nullopt;
    return row.text(0);
}

QList<shell::PickEntry> StructureList(db::Connection &company)
{
    return students::ClassSemesterQueries::StructureList(company, students::ClassSemesterQueries::Structures::All);
}

// A template has a row for each head it grants a concession on, so DISTINCT is needed to list it
// once.
QList<shell::PickEntry> TemplateList(db::Connection &company)
{
    return shell::PickEntries(company.query(QStringLiteral(
        "SELECT DISTINCT ConcessionID, ConcessionName FROM tblConcessionTemplate ORDER BY ConcessionName")));
}

QList<shell::PickEntry> RouteList(db::Connection &company)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT DISTINCT RouteID, RouteName FROM tblBusRoute ORDER BY RouteName")));
}

// Each row of the route table ties the route to one stop; the join turns those rows into the names
// of the stops.
QList<shell::PickEntry> RouteStops(db::Connection &company, qint64 routeId)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT DISTINCT s.StopID, s.StopName FROM tblBusRoute r"
                                     " JOIN tblBusStop s ON s.StopID = r.StopID WHERE r.RouteID = ?"
                                     " ORDER BY s.StopName"),
                      {routeId}));
}

QList<shell::PickEntry> CarrierList(db::Connection &company)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT DISTINCT CarrierID, CarrierName FROM tblCarrier ORDER BY CarrierName")));
}

double StopFee(db::Connection &company, qint64 stopId)
{
    return rounded(company.scalar(QStringLiteral("SELECT Fees FROM tblBusStop WHERE StopID = ?"), {stopId}).toDouble());
}

// The names of route, stop and carriers come from subqueries, so a bus line stays in the list when
// one of them is not found; only the student must exist. A line without a stop carries 0 as its
// stop ID. Fees and the concession amount are rounded, the percentage is not.
QList<BusLine> BusLines(db::Connection &company, qint64 studentId, qint64 classId)
{
    QList<BusLine> lines;
    // A route has one row per stop: its name is read once, not joined once per stop.
    db::RowReader row = company.reader(
        QStringLiteral("SELECT b.StudentID, s.AdmissionNo, s.StudentName, b.FromDate, b.ToDate,"
                       " (SELECT MAX(RouteName) FROM tblBusRoute WHERE RouteID = b.RouteID),"
                       " (SELECT StopName FROM tblBusStop WHERE StopID = b.BusStopID),"
                       " (SELECT CarrierName FROM tblCarrier WHERE CarrierID = b.CarrierIDFN),"
                       " (SELECT CarrierName FROM tblCarrier WHERE CarrierID = b.CarrierIDAN),"
                       " b.Fees, b.RouteID, COALESCE(b.BusStopID, 0), b.CarrierIDFN, b.CarrierIDAN,"
                       " b.ConcessionPer, b.ConcessionAmt"
                       " FROM tblBusJoining b JOIN tblStudent s ON s.StudentID = b.StudentID"
                       " WHERE b.StudentID = ? AND b.ClassID = ? ORDER BY b.FromDate, b.ID"),
        {studentId, classId});
    while (row.next())
        lines.append({.studentId = row.integer(0),
                      .admissionNo = row.text(1),
                      .studentName = row.text(2),
                      .fromDate = row.date(3),
                      .toDate = row.date(4),
                      .routeName = row.text(5),
                      .stopName = row.text(6),
                      .busFn = row.text(7),
                      .busAn = row.text(8),
                      .fees = rounded(row.number(9)),
                      .routeId = row.integer(10),
                      .busStopId = row.integer(11),
                      .carrierIdFn = row.integer(12),
                      .carrierIdAn = row.integer(13),
                      .concessionPer = row.number(14),
                      .concessionAmt = rounded(row.number(15))});
    return lines;
}

// Both sides are summed to one row per month before they are joined, so working days are not
// multiplied by the number of marks. The working days lead: a month without marks shows 0 days
// present, and marks in a month without working days do not appear.
QList<AttendanceMonth> AttendanceSummary(db::Connection &company, qint64 studentId, qint64 classId)
{
    // The dialect supplies the SQL for month and year, so the query text is not tied to one
    // database engine. The year is part of the grouping because a class may run over the turn of
    // the year, and January of two years must stay apart.
    const db::Dialect &sql = company.dialect();
    const QString month = sql.monthNumber(QStringLiteral("Date"));
    const QString year = sql.yearNumber(QStringLiteral("Date"));
    // One pass over the class's working days and one over the student's marks, month by month.
    const QString text = QStringLiteral("SELECT w.yr, w.mon, w.WDays, COALESCE(a.fn, 0), COALESCE(a.an, 0) FROM"
                                        " (SELECT %1 AS yr, %2 AS mon, SUM(WorkingDays) AS WDays FROM tblWorkingDays"
                                        "  WHERE ClassID = ? GROUP BY %1, %2) w"
                                        " LEFT JOIN"
                                        " (SELECT %1 AS yr, %2 AS mon,"
                                        "  SUM(CASE WHEN ForeNoon = 'Present' THEN 1 ELSE 0 END) AS fn,"
                                        "  SUM(CASE WHEN AfterNoon = 'Present' THEN 1 ELSE 0 END) AS an"
                                        "  FROM tblAttendance WHERE StudentID = ? AND ClassID = ? GROUP BY %1, %2) a"
                                        " ON a.yr = w.yr AND a.mon = w.mon ORDER BY w.yr, w.mon")
                             .arg(year, month);
    QList<AttendanceMonth> months;
    // The values follow the question marks in the text: the class for the working days, then the
    // student and the class for the marks.
    db::RowReader row = company.reader(text, {classId, studentId, classId});
    // Forenoons and afternoons are counted separately and halved together: 20 forenoons and 18
    // afternoons give 19 days.
    while (row.next())
        months.append({.month = int(row.integer(1)),
                       .year = int(row.integer(0)),
                       .workingDays = row.number(2),
                       .daysPresent = (row.number(3) + row.number(4)) / 2});
    return months;
}

// The ID settles the order of messages that carry the same date.
QList<SmsLine> SmsHistory(db::Connection &company, qint64 studentId, qint64 classId)
{
    QList<SmsLine> lines;
    db::RowReader row = company.reader(
        QStringLiteral("SELECT Date, SMS, Phone FROM tblSendSMS WHERE ClassID = ? AND StudentID = ?"
                       " ORDER BY Date, ID"),
        {classId, studentId});
    while (row.next())
        lines.append({.date = row.date(0), .text = row.text(1), .phone = row.text(2)});
    return lines;
}

// The condition and its values grow side by side. Each part added to the text must add its values
// at the same moment, since they are bound by position.
QList<FeePayment> StudentWiseFeesPayment(db::Connection &company, const PaymentFilter &filter)
{
    QString where = QStringLiteral(" WHERE r.Cancelled = 0 AND d.FJClassID = ? AND r.VchDate BETWEEN ? AND ?");
    QVariantList params{filter.classId, filter.from, filter.to};
    if (filter.studentId >= 1) {
        where += QStringLiteral(" AND r.StudentID = ?");
        params << filter.studentId;
    }
    // One question mark is written for each cost centre. An empty list has to skip the condition
    // altogether, because IN needs at least one value.
    if (!filter.costCentres.isEmpty()) {
        where += QStringLiteral(" AND d.CCID IN (%1)").arg(db::placeholders(filter.costCentres.size()));
        for (qint64 id : filter.costCentres)
            params << id;
    }
    // Only the exact text "All" lifts this condition; anything else, an empty text included, is
    // compared with the receipt's mode of payment.
    if (filter.mop != QLatin1String("All")) {
        where += QStringLiteral(" AND r.MOP = ?");
        params << filter.mop;
    }
    // Lines of one head on one receipt become a single line: 500 and 700 show as 1200. FeesID and
    // StudentID are in the grouping so that heads or students of the same name are not added
    // together. The semester is a LEFT JOIN, so a receipt without one is still listed, while
    // student, class and head must exist.
    const QString text =
        QStringLiteral("SELECT r.VchNO, r.VchDate, s.AdmissionNo, s.StudentName, c.ClassName, sem.Semester, f.FeesName,"
                       " SUM(d.pFine), SUM(d.ConcessionAmt), SUM(d.Discount), SUM(d.Amount)"
                       " FROM tblFeesReceipt r JOIN tblFeesReceiptDetails d ON d.VchID = r.VchID"
                       " JOIN tblStudent s ON s.StudentID = r.StudentID"
                       " JOIN tblClassMaster c ON c.ClassID = d.FJClassID"
                       " JOIN tblFees f ON f.FeesID = d.FeesID"
                       " LEFT JOIN tblSemester sem ON sem.SemesterID = r.SemesterID")
        + where
        + QStringLiteral(" GROUP BY r.VchDate, r.VchNO, s.StudentID, sem.Semester, s.AdmissionNo, s.StudentName,"
                         " c.ClassName, f.FeesName, f.FeesID"
                         " ORDER BY s.StudentName, r.VchDate, r.VchNO, f.FeesName, f.FeesID");
    QList<FeePayment> lines;
    db::RowReader row = company.reader(text, params);
    // Rounding comes after the summing, so small remainders are not lost line by line: with two
    // decimals 10.004 twice gives 20.01, where rounding each first would give 20.00.
    while (row.next())
        lines.append({.vchNo = row.integer(0),
                      .vchDate = row.date(1),
                      .admissionNo = row.text(2),
                      .studentName = row.text(3),
                      .className = row.text(4),
                      .semester = row.text(5),
                      .feesName = row.text(6),
                      .fine = rounded(row.number(7)),
                      .concession = rounded(row.number(8)),
                      .discount = rounded(row.number(9)),
                      .amount = rounded(row.number(10))});
    return lines;
}

} // namespace tavrin::fees::StudentHistoryQueries
