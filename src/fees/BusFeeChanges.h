#pragma once

#include "shell/PickLists.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Revising the bus joinings of a whole class semester at once: each joined student's period,
// route, stop, buses and fee, either in place (the same class) or as one new joining of the
// class semester the students moved to. Only tblBusJoining is written: the dues of a revised
// or created joining follow when it is next saved as a bus joining (the join window, or the
// re-creation of every bus joining), so a revision never touches money already billed.
namespace tavrin::fees::BusFeeChanges {

// The class semester the students moved to, with the period the new joining gives them.
struct NewClass
{
    qint64 classId = 0;
    qint64 semesterId = 0;
    QDate fromDate;
    QDate toDate;
};

// One stored joining row as listed, with what the grid lets the user change.
struct Row
{
    qint64 studentId = 0;
    QString admissionNo;
    QString studentName;
    QDate fromDate;
    QDate toDate;
    qint64 routeId = 0;
    QString routeName;
    qint64 busStopId = 0;
    QString busStopName;
    qint64 carrierIdFn = 0;
    QString carrierFnName;
    qint64 carrierIdAn = 0;
    QString carrierAnName;
    // The fee the joining row was saved with.
    double fee = 0;
    // The fee the save stores: when listed, the present fee of the row's stop.
    double newFee = 0;
    // The stored row and its joining.
    qint64 id = 0;
    qint64 vchId = 0;
    qint64 vchNo = 0;
    qint64 classId = 0;
    qint64 semesterId = 0;
    // Empty when the joining has none.
    std::optional<qint64> fineDay;
    std::optional<double> fine;
    double concessionPer = 0;
    double concessionAmt = 0;
    qint64 concessionId = 0;
};

// Every joining row of the class semester, of any joining and period, by student name and
// admission number, each with the present fee of its stop as the new fee. With a new class,
// only the students who are members of the new class semester, given its period.
QList<Row> ListRows(db::Connection &company, qint64 classId, qint64 semesterId,
                    const std::optional<NewClass> &newClass = std::nullopt);

// Inside the caller's transaction: each row's stored joining row takes the row's period, route,
// stop, buses and new fee; nothing else changes and no due is posted. Throws db::DbError.
void SaveSameClass(db::Transaction &transaction, const QList<Row> &rows);

struct Created
{
    qint64 vchId = 0;
    qint64 vchNo = 0;
};

// Inside the caller's transaction: one new bus joining of the new class semester, numbered
// after the highest number of any bus joining and dated date, with one row per row in the
// given order (its period, route, stop, buses, new fee, and the fine and concession of the
// joining it came from). No due is posted. Nothing is written for no rows. Throws db::DbError.
Created SaveNewClass(db::Transaction &transaction, const NewClass &newClass, const QDate &date, const QList<Row> &rows);

// The choices of the window.
QList<shell::PickEntry> ActiveClasses(db::Connection &company);
// The semesters in which the class has members, by name.
QList<shell::PickEntry> ClassSemesters(db::Connection &company, qint64 classId);
// The period of the class semester's first member; none when it has no member.
std::optional<std::pair<QDate, QDate>> SemesterPeriod(db::Connection &company, qint64 classId, qint64 semesterId);
QList<shell::PickEntry> Routes(db::Connection &company);
QList<shell::PickEntry> RouteStops(db::Connection &company, qint64 routeId);
QList<shell::PickEntry> Carriers(db::Connection &company);
// The stop's present monthly fee; 0 for an unknown stop.
double StopFee(db::Connection &company, qint64 stopId);

} // namespace tavrin::fees::BusFeeChanges
