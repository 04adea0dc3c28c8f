/*
 * Answers the lookups around a bus joining with plain SELECTs on the connection it is given,
 * keeping nothing between calls. One group feeds the choices of number, class, semester, route,
 * stop and carrier. ActiveMembers and OtherMembers build their queries from the same column and
 * join texts and turn each record into a ClassStudent through memberOf, so those three pieces have
 * to change together. The receipt checks go from the receipt lines to the receipt itself to find
 * the student, and differ in whether they look at the bus fee alone, at a period, or at the whole
 * joining.
 */
#include "BusJoiningLists.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "students/BusJoinings.h"
#include "students/DueMonth.h"
#include "students/FeeLink.h"

namespace tavrin::fees::BusJoiningLists {

namespace {

// The fee head that marks bus lines in receipts and concession templates; taking it from
// BusJoinings keeps these reads on the same head that the save uses.
constexpr qint64 BusFeesId = students::BusJoinings::BusFeesId;

// The students of a class semester with their usual route and the transport of their last bus
// joining, each id with its name; a null id reads as 0.
const QString MemberColumns = QStringLiteral(
    "s.StudentID, s.AdmissionNo, s.StudentName,"
    " COALESCE(s.BusRouteID, 0) AS BusRouteID, ur.RouteName AS BusRouteName,"
    " COALESCE(s.sRouteID, 0) AS sRouteID, sr.RouteName AS sRouteName,"
    " COALESCE(s.sBusStopID, 0) AS sBusStopID, st.StopName AS sStopName, COALESCE(st.Fees, 0) AS sStopFee,"
    " COALESCE(s.sCarrierIDFN, 0) AS sCarrierIDFN, fn.CarrierName AS sCarrierFN,"
    " COALESCE(s.sCarrierIDAN, 0) AS sCarrierIDAN, an.CarrierName AS sCarrierAN,"
    " COALESCE(s.sConcessionPer, 0) AS sConcessionPer, COALESCE(s.sConcessionAmt, 0) AS sConcessionAmt");

// tblBusRoute holds a row for each stop of a route, so the routes are reduced to distinct id and
// name first: joined directly, a route with five stops would list its student five times. The left
// joins keep students who have no route, stop or bus yet.
const QString MemberJoins = QStringLiteral(
    " LEFT JOIN (SELECT DISTINCT RouteID, RouteName FROM tblBusRoute) ur ON ur.RouteID = s.BusRouteID"
    " LEFT JOIN (SELECT DISTINCT RouteID, RouteName FROM tblBusRoute) sr ON sr.RouteID = s.sRouteID"
    " LEFT JOIN tblBusStop st ON st.StopID = s.sBusStopID"
    " LEFT JOIN tblCarrier fn ON fn.CarrierID = s.sCarrierIDFN"
    " LEFT JOIN tblCarrier an ON an.CarrierID = s.sCarrierIDAN");

// Reads record r by the aliases of MemberColumns, so a column renamed or dropped there has to
// follow here. A missing route, stop or carrier leaves its name empty, and its fee 0.
ClassStudent memberOf(const db::Recordset &rows, int r)
{
    const auto value = [&](const char *column) { return rows.value(r, QLatin1String(column)); };
    return {.studentId = value("StudentID").toLongLong(),
            .admissionNo = value("AdmissionNo").toString(),
            .studentName = value("StudentName").toString(),
            .busRouteId = value("BusRouteID").toLongLong(),
            .busRouteName = value("BusRouteName").toString(),
            .routeId = value("sRouteID").toLongLong(),
            .routeName = value("sRouteName").toString(),
            .busStopId = value("sBusStopID").toLongLong(),
            .stopName = value("sStopName").toString(),
            .stopFee = value("sStopFee").toDouble(),
            .carrierIdFn = value("sCarrierIDFN").toLongLong(),
            .carrierFn = value("sCarrierFN").toString(),
            .carrierIdAn = value("sCarrierIDAN").toLongLong(),
            .carrierAn = value("sCarrierAN").toString(),
            .concessionPer = value("sConcessionPer").toDouble(),
            .concessionAmt = value("sConcessionAmt").toDouble()};
}

} // namespace

// MAX over no rows is null, which reads as 0, so the first joining of a voucher type is proposed
// 1; with 41 as the highest number it is proposed 42. Nothing is reserved, so two open windows can
// be shown the same number.
qint64 ProposedNumber(db::Connection &company, qint64 vchTypeId)
{
    return company.scalar(QStringLiteral("SELECT MAX(VchNo) FROM tblBusJoining WHERE VchtypeID = ?"), {vchTypeId})
               .toLongLong()
        + 1;
}

QList<shell::PickEntry> ClassList(db::Connection &company, bool activeOnly)
{
    QString sql = QStringLiteral("SELECT ClassID, ClassName FROM tblClassMaster");
    QVariantList params;
    // A class whose Deactive is null counts as active. With activeOnly off no condition is added,
    // so a stored joining of a deactivated class can still show its class.
    if (activeOnly) {
        sql += QStringLiteral(" WHERE COALESCE(Deactive, 0) = ?");
        params << 0;
    }
    sql += QStringLiteral(" ORDER BY ClassName, ClassID");
    return shell::PickEntries(company.query(sql, params));
}

QList<shell::PickEntry> SemesterList(db::Connection &company, qint64 classId)
{
    // Semesters belong to the course, so the class is followed to its CourseID. DISTINCT lists a
    // semester once even if the course has several detail rows for it, and the order is by id, not
    // by name.
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT DISTINCT d.SemesterID, d.Semester FROM tblCourseDetail d"
                                     " JOIN tblClassMaster k ON k.CourseID = d.CourseID WHERE k.ClassID = ?"
                                     " ORDER BY d.SemesterID"),
                      {classId}));
}

std::optional<Period> SemesterPeriod(db::Connection &company, qint64 classId, qint64 semesterId)
{
    // The dates are kept per member, so one member stands for all: the one with the lowest
    // StudentID. Without that order the row picked could vary between calls when members have
    // different dates.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT SemStartDate, SemEndDate FROM tblClassStudents WHERE ClassID = ? AND SemesterID = ?"
                       " ORDER BY StudentID")
            + company.dialect().limit(1),
        {classId, semesterId});
    if (rows.isEmpty())
        return std::nullopt;
    return Period{db::toDate(rows.value(0, QStringLiteral("SemStartDate"))),
                  db::toDate(rows.value(0, QStringLiteral("SemEndDate")))};
}

// DISTINCT folds the row per stop into one entry per route; the id settles the order of routes
// that share a name.
QList<shell::PickEntry> RouteList(db::Connection &company)
{
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT DISTINCT RouteID, RouteName FROM tblBusRoute ORDER BY RouteName, RouteID")));
}

QList<shell::PickEntry> CarrierList(db::Connection &company)
{
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT DISTINCT CarrierID, CarrierName FROM tblCarrier ORDER BY CarrierName, CarrierID")));
}

QList<shell::PickEntry> RouteStops(db::Connection &company, qint64 routeId)
{
    // The inner join leaves out a route row whose stop is not in tblBusStop, and DISTINCT shows a
    // stop once even if the route passes it twice.
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT DISTINCT s.StopID, s.StopName FROM tblBusRoute r"
                                     " JOIN tblBusStop s ON s.StopID = r.StopID WHERE r.RouteID = ?"
                                     " ORDER BY s.StopName, s.StopID"),
                      {routeId}));
}

QList<shell::PickEntry> StopList(db::Connection &company)
{
    return shell::PickEntries(company.query(QStringLiteral("SELECT StopID, StopName FROM tblBusStop ORDER BY StopID")));
}

double StopFee(db::Connection &company, qint64 stopId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT COALESCE(Fees, 0) AS Fees FROM tblBusStop WHERE StopID = ?"), {stopId});
    // An unknown stop and a stop with no fee both give 0, so the result cannot tell a caller which
    // of them it met.
    return rows.isEmpty() ? 0.0 : rows.value(0, QStringLiteral("Fees")).toDouble();
}

std::optional<Concession> TemplateBusConcession(db::Connection &company, qint64 concessionId)
{
    // A template can hold lines for several fee heads, so the bus head is part of the condition.
    // If it has more than one bus line, the one with the lowest ID counts.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT COALESCE(ConcessionPer, 0) AS ConcessionPer, COALESCE(ConcessionAmt, 0) AS ConcessionAmt"
                       " FROM tblConcessionTemplate WHERE FeesID = ? AND ConcessionID = ? ORDER BY ID")
            + company.dialect().limit(1),
        {BusFeesId, concessionId});
    if (rows.isEmpty())
        return std::nullopt;
    return Concession{rows.value(0, QStringLiteral("ConcessionPer")).toDouble(),
                      rows.value(0, QStringLiteral("ConcessionAmt")).toDouble()};
}

QList<ClassStudent> ActiveMembers(db::Connection &company, qint64 classId, qint64 semesterId)
{
    // A null in StudentTransferred or Deactive is taken as not set, so such a student is still
    // listed.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT ") + MemberColumns
            + QStringLiteral(" FROM tblClassStudents c JOIN tblStudent s ON s.StudentID = c.StudentID") + MemberJoins
            + QStringLiteral(" WHERE c.ClassID = ? AND c.SemesterID = ? AND COALESCE(s.StudentTransferred, 0) = 0"
                             " AND COALESCE(s.Deactive, 0) = 0 ORDER BY s.StudentName, s.AdmissionNo"),
        {classId, semesterId});
    QList<ClassStudent> students;
    for (int r = 0; r < rows.recordCount(); ++r)
        students.append(memberOf(rows, r));
    return students;
}

// Unlike ActiveMembers, this does not leave out transferred or deactivated students. The joined
// ids are the students already on the joining, and an empty list returns the full membership.
QList<OtherMember> OtherMembers(db::Connection &company, qint64 classId, qint64 semesterId, const QList<qint64> &joined)
{
    QString sql = QStringLiteral("SELECT ") + MemberColumns
        + QStringLiteral(", k.StartDate, k.EndDate FROM tblClassStudents c"
                         " JOIN tblStudent s ON s.StudentID = c.StudentID"
                         " JOIN tblClassMaster k ON k.ClassID = c.ClassID")
        + MemberJoins + QStringLiteral(" WHERE c.ClassID = ? AND c.SemesterID = ?");
    QVariantList params{classId, semesterId};
    // An empty NOT IN () is not valid SQL on common databases, so the condition is added only when
    // there are ids. They are bound after class and semester, in the order of the placeholders:
    // joined students 7 and 9 add two values to the two already there.
    if (!joined.isEmpty()) {
        sql += QStringLiteral(" AND c.StudentID NOT IN (") + db::placeholders(joined.size()) + u')';
        for (qint64 id : joined)
            params << id;
    }
    sql += QStringLiteral(" ORDER BY s.StudentName, s.AdmissionNo");
    const db::Recordset rows = company.query(sql, params);
    QList<OtherMember> members;
    for (int r = 0; r < rows.recordCount(); ++r)
        members.append({.student = memberOf(rows, r),
                        .classStart = db::toDate(rows.value(r, QStringLiteral("StartDate"))),
                        .classEnd = db::toDate(rows.value(r, QStringLiteral("EndDate")))});
    return members;
}

bool StudentHasBusReceipt(db::Connection &company, qint64 vchId, qint64 studentId)
{
    // One matching line is enough, hence the limit. The Cancelled mark is not tested, so a
    // cancelled receipt counts too.
    return !company
                .query(QStringLiteral("SELECT d.VchID FROM tblFeesReceiptDetails d JOIN tblFeesReceipt r"
                                      " ON r.VchID = d.VchID WHERE d.FeesID = ? AND d.FeesJID = ? AND r.StudentID = ?")
                           + company.dialect().limit(1),
                       {BusFeesId, vchId, studentId})
                .isEmpty();
}

bool BusReceiptInPeriod(db::Connection &company, qint64 vchId, qint64 studentId, const QDate &from, const QDate &to)
{
    // With either end missing there is no period to compare, so the answer is no before any query
    // runs.
    if (!from.isValid() || !to.isValid())
        return false;
    const db::Recordset lines = company.query(
        QStringLiteral("SELECT DISTINCT d.DueDate FROM tblFeesReceiptDetails d JOIN tblFeesReceipt r"
                       " ON r.VchID = d.VchID WHERE d.FeesID = ? AND d.FeesJID = ? AND r.StudentID = ?"),
        {BusFeesId, vchId, studentId});
    for (int i = 0; i < lines.recordCount(); ++i) {
        // DueDate is text naming a month, so it is parsed and compared here rather than in SQL;
        // text that gives no valid day is passed over. Both ends count: for 1 April to 30 June the
        // dues of April, May and June match, while a period starting 15 April leaves April out,
        // since 1 April lies before it.
        const QDate first = students::DueMonth::parse(lines.value(i, QStringLiteral("DueDate")).toString()).firstDay();
        if (first.isValid() && first >= from && first <= to)
            return true;
    }
    return false;
}

bool StudentHasReceipt(db::Connection &company, qint64 vchTypeId, qint64 vchId, qint64 studentId)
{
    // The voucher type is matched along with the joining id, and no fee head is, which makes this
    // wider than StudentHasBusReceipt in heads but bound to one type.
    return !company
                .query(QStringLiteral("SELECT d.VchID FROM tblFeesReceiptDetails d JOIN tblFeesReceipt r"
                                      " ON r.VchID = d.VchID WHERE d.FJVchtypeID = ? AND d.FeesJID = ?"
                                      " AND r.StudentID = ?")
                           + company.dialect().limit(1),
                       {vchTypeId, vchId, studentId})
                .isEmpty();
}

} // namespace tavrin::fees::BusJoiningLists
