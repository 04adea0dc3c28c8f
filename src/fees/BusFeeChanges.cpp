/*
 * Lists the bus joinings of a class semester with the present fee of each stop, and saves them
 * back in one of two ways. ListRows() reads the stored fee and the stop's fee side by side.
 * SaveSameClass() then updates the rows that were read, while SaveNewClass() writes them as lines
 * of one new voucher for another class semester. Both saves run in the caller's transaction and
 * take newFee as the fee to store. The remaining functions supply pick lists, a semester's period
 * and a single stop's fee.
 */
#include "BusFeeChanges.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/helpers/Money.h"
#include "students/BusJoinings.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QSet>

namespace tavrin::fees::BusFeeChanges {

namespace Bus = students::BusJoinings;

namespace {

const QString BusJoiningTable = QStringLiteral("tblBusJoining");

// The students enrolled in the class semester, as a set so that ListRows() can test each row
// without another query.
QSet<qint64> membersOf(db::Connection &company, qint64 classId, qint64 semesterId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT StudentID FROM tblClassStudents WHERE ClassID = ? AND SemesterID = ?"),
        {classId, semesterId});
    QSet<qint64> members;
    for (int i = 0; i < rows.recordCount(); ++i)
        members.insert(rows.value(i, QStringLiteral("StudentID")).toLongLong());
    return members;
}

// Rounds to the number of decimals amountDecimals() gives; at two decimals 100.004 becomes 100.
double rounded(double amount)
{
    return shell::roundAmount(amount, vouchertypes::amountDecimals());
}

} // namespace

// The student is an inner join, so a joining without its student is not listed. Route, stop and
// carriers are left joins: a missing one leaves its name empty but keeps the row. The fee is what
// the joining stores and newFee is what the stop costs now, so a joining stored at 500 whose stop
// now costs 600 shows both. Without a stop, newFee is 0.
QList<Row> ListRows(db::Connection &company, qint64 classId, qint64 semesterId, const std::optional<NewClass> &newClass)
{
    // A route is stored as one row per stop: its name is read once per route, so that a
    // joining row is listed once whatever the number of stops.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT b.ID, b.VchID, b.VchNo, b.ClassID, b.SemesterID, b.StudentID, b.FromDate, b.ToDate,"
                       " b.RouteID, b.BusStopID, b.CarrierIDFN, b.CarrierIDAN, b.Fees, b.FineDate, b.Fine,"
                       " b.ConcessionPer, b.ConcessionAmt, b.ConcessionID, s.AdmissionNo, s.StudentName, r.RouteName,"
                       " st.StopName, st.Fees AS StopFees, fn.CarrierName AS CarrierFN, an.CarrierName AS CarrierAN"
                       " FROM tblBusJoining b"
                       " JOIN tblStudent s ON s.StudentID = b.StudentID"
                       " LEFT JOIN (SELECT RouteID, MIN(RouteName) AS RouteName FROM tblBusRoute GROUP BY RouteID) r"
                       " ON r.RouteID = b.RouteID"
                       " LEFT JOIN tblBusStop st ON st.StopID = b.BusStopID"
                       " LEFT JOIN tblCarrier fn ON fn.CarrierID = b.CarrierIDFN"
                       " LEFT JOIN tblCarrier an ON an.CarrierID = b.CarrierIDAN"
                       " WHERE b.ClassID = ? AND b.SemesterID = ?"
                       " ORDER BY s.StudentName, s.AdmissionNo, b.VchID, b.ID"),
        {classId, semesterId});
    // Read once before the loop. Without a new class the set is empty, but then the loop does not
    // consult it.
    const QSet<qint64> members = newClass ? membersOf(company, newClass->classId, newClass->semesterId)
                                          : QSet<qint64>();
    QList<Row> listed;
    for (int i = 0; i < rows.recordCount(); ++i) {
        // These helpers capture the loop's row number by reference and are used only within the
        // same pass. A NULL id becomes 0 through toLongLong().
        const auto value = [&](const char *column) { return rows.value(i, QLatin1String(column)); };
        const auto id = [&](const char *column) { return value(column).toLongLong(); };
        Row row{.studentId = id("StudentID"),
                .admissionNo = value("AdmissionNo").toString(),
                .studentName = value("StudentName").toString(),
                .fromDate = db::toDate(value("FromDate")),
                .toDate = db::toDate(value("ToDate")),
                .routeId = id("RouteID"),
                .routeName = value("RouteName").toString(),
                .busStopId = id("BusStopID"),
                .busStopName = value("StopName").toString(),
                .carrierIdFn = id("CarrierIDFN"),
                .carrierFnName = value("CarrierFN").toString(),
                .carrierIdAn = id("CarrierIDAN"),
                .carrierAnName = value("CarrierAN").toString(),
                .fee = value("Fees").toDouble(),
                .newFee = value("StopFees").toDouble(),
                .id = id("ID"),
                .vchId = id("VchID"),
                .vchNo = id("VchNo"),
                .classId = id("ClassID"),
                .semesterId = id("SemesterID"),
                .concessionPer = value("ConcessionPer").toDouble(),
                .concessionAmt = value("ConcessionAmt").toDouble(),
                .concessionId = id("ConcessionID")};
        // Fine day and fine are set only when the column holds something, so a NULL stays distinct
        // from a stored 0 in the list.
        if (!value("FineDate").isNull())
            row.fineDay = id("FineDate");
        if (!value("Fine").isNull())
            row.fine = value("Fine").toDouble();
        // For a new class, only students already enrolled there are kept, and they take its dates.
        // The row's classId and semesterId still name the old joining; SaveNewClass() takes the
        // new ones from its own argument.
        if (newClass) {
            if (!members.contains(row.studentId))
                continue;
            row.fromDate = newClass->fromDate;
            row.toDate = newClass->toDate;
        }
        listed.append(row);
    }
    return listed;
}

// Writes period, new fee, route, stop and carriers, and leaves concession and fine as stored. The
// rows should come from ListRows() without a new class: with one, their dates are those of the new
// class and would be written over the old joining's period. A row that matches no stored ID, VchID
// and StudentID changes nothing.
void SaveSameClass(db::Transaction &transaction, const QList<Row> &rows)
{
    db::Connection &company = transaction.connection();
    // Each listed row revises the stored row it was read from, so a student with two rows in
    // one joining keeps two periods.
    for (const Row &row : rows)
        company.execute(QStringLiteral("UPDATE tblBusJoining SET FromDate = ?, ToDate = ?, Fees = ?, RouteID = ?,"
                                       " BusStopID = ?, CarrierIDFN = ?, CarrierIDAN = ?"
                                       " WHERE ID = ? AND VchID = ? AND StudentID = ?"),
                        {row.fromDate, row.toDate, rounded(row.newFee), row.routeId, row.busStopId, row.carrierIdFn,
                         row.carrierIdAn, row.id, row.vchId, row.studentId});
}

// Puts all rows under a single voucher and returns its numbers. The class and semester come from
// newClass but the dates come from the rows, so the rows should have been listed with the same
// newClass.
Created SaveNewClass(db::Transaction &transaction, const NewClass &newClass, const QDate &date, const QList<Row> &rows)
{
    Created created;
    // Without rows no number is drawn and no voucher is written; the caller gets a default
    // Created.
    if (rows.isEmpty())
        return created;
    // Numbered among all bus joinings, whatever their voucher type.
    created.vchId = db::NextId(transaction, BusJoiningTable, QStringLiteral("VchID"));
    // The voucher number is drawn separately from the id, so the two need not be equal.
    created.vchNo = db::NextId(transaction, BusJoiningTable, QStringLiteral("VchNo"));
    const Bus::Voucher voucher{
        .vchId = created.vchId, .vchNo = created.vchNo, .vchDate = date, .vchTypeId = Bus::BusJoiningKind};
    int slNo = 0;
    for (const Row &row : rows)
        Bus::WriteBusRow(transaction, voucher,
                         Bus::BusLine{.studentId = row.studentId,
                                      .classId = newClass.classId,
                                      .semesterId = newClass.semesterId,
                                      .fromDate = row.fromDate,
                                      .toDate = row.toDate,
                                      .routeId = row.routeId,
                                      .busStopId = row.busStopId,
                                      .carrierIdFn = row.carrierIdFn,
                                      .carrierIdAn = row.carrierIdAn,
                                      .fee = row.newFee,
                                      .concessionId = row.concessionId,
                                      .concession = Bus::Concession{row.concessionPer, row.concessionAmt},
                                      .slNo = ++slNo,
                                      .fineDay = row.fineDay.value_or(0),
                                      .fine = row.fine.value_or(0)});
    return created;
}

// A NULL in Deactive counts as active, and the id settles the order of classes with the same name.
QList<shell::PickEntry> ActiveClasses(db::Connection &company)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT ClassID, ClassName FROM tblClassMaster WHERE COALESCE(Deactive, 0) = 0"
                                     " ORDER BY ClassName, ClassID")));
}

// The semesters are found through the enrolled students, so one without students in this class is
// not offered. DISTINCT is needed because there is a row per student: 30 students in one semester
// give one entry.
QList<shell::PickEntry> ClassSemesters(db::Connection &company, qint64 classId)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT DISTINCT s.SemesterID, s.Semester FROM tblClassStudents c"
                                     " JOIN tblSemester s ON s.SemesterID = c.SemesterID WHERE c.ClassID = ?"
                                     " ORDER BY s.Semester, s.SemesterID"),
                      {classId}));
}

// The period is stored on the student rows, so the row with the lowest StudentID stands for the
// whole class semester. The ordering keeps that choice the same from call to call. No enrolled
// student gives nullopt.
std::optional<std::pair<QDate, QDate>> SemesterPeriod(db::Connection &company, qint64 classId, qint64 semesterId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT SemStartDate, SemEndDate FROM tblClassStudents WHERE ClassID = ? AND SemesterID = ?"
                       " ORDER BY StudentID")
            + company.dialect().limit(1),
        {classId, semesterId});
    if (rows.isEmpty())
        return std::nullopt;
    return std::pair{db::toDate(rows.value(0, QStringLiteral("SemStartDate"))),
                     db::toDate(rows.value(0, QStringLiteral("SemEndDate")))};
}

QList<shell::PickEntry> Routes(db::Connection &company)
{
    // Grouping gives one entry per route although the table has a row per stop: a route with six
    // stops appears once. MIN picks one name should the rows differ.
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT RouteID, MIN(RouteName) AS RouteName FROM tblBusRoute GROUP BY RouteID"
                                     " ORDER BY MIN(RouteName), RouteID")));
}

// A stop that the route names but tblBusStop lacks is left out by the inner join, and DISTINCT
// lists a stop once even if the route holds it twice.
QList<shell::PickEntry> RouteStops(db::Connection &company, qint64 routeId)
{
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT DISTINCT s.StopID, s.StopName FROM tblBusRoute r"
                       " JOIN tblBusStop s ON s.StopID = r.StopID WHERE r.RouteID = ? ORDER BY s.StopName, s.StopID"),
        {routeId}));
}

QList<shell::PickEntry> Carriers(db::Connection &company)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT CarrierID, CarrierName FROM tblCarrier ORDER BY CarrierName, CarrierID")));
}

// Reads the same column that gives newFee in ListRows(). An unknown stop and a stop with a NULL
// fee both give 0, so the result does not tell them from a stop that costs nothing.
double StopFee(db::Connection &company, qint64 stopId)
{
    const db::Recordset stop = company.query(QStringLiteral("SELECT Fees FROM tblBusStop WHERE StopID = ?"), {stopId});
    return stop.isEmpty() ? 0 : stop.value(0, QStringLiteral("Fees")).toDouble();
}

} // namespace tavrin::fees::BusFeeChanges
