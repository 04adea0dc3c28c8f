#pragma once

#include "shell/PickLists.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
}

// What the bus-joining window reads besides the joining itself (BusJoiningSave::Read): its
// lists, the students a class semester offers, and the receipts that keep a row or the whole
// joining from being changed.
namespace tavrin::fees::BusJoiningLists {

// The number a new joining of the voucher type is proposed; the save takes its own.
qint64 ProposedNumber(db::Connection &company, qint64 vchTypeId);

// The classes by name; only the active ones for a new joining.
QList<shell::PickEntry> ClassList(db::Connection &company, bool activeOnly);
// The semesters of the class's course.
QList<shell::PickEntry> SemesterList(db::Connection &company, qint64 classId);
// The period of the class semester's first member; none when it has no member.
struct Period
{
    QDate from;
    QDate to;
};
std::optional<Period> SemesterPeriod(db::Connection &company, qint64 classId, qint64 semesterId);

QList<shell::PickEntry> RouteList(db::Connection &company);
QList<shell::PickEntry> CarrierList(db::Connection &company);
// The stops a route passes.
QList<shell::PickEntry> RouteStops(db::Connection &company, qint64 routeId);
// Every stop by id, for the names of stored rows.
QList<shell::PickEntry> StopList(db::Connection &company);
// The stop's monthly fee as it stands now.
double StopFee(db::Connection &company, qint64 stopId);

// The template's bus-fee line; none when the template has no such line.
struct Concession
{
    double per = 0;
    double amount = 0;
};
std::optional<Concession> TemplateBusConcession(db::Connection &company, qint64 concessionId);

// A student the grid lists, with his usual route and the transport of his last bus joining.
struct ClassStudent
{
    qint64 studentId = 0;
    QString admissionNo;
    QString studentName;
    qint64 busRouteId = 0;
    QString busRouteName;
    qint64 routeId = 0;
    QString routeName;
    qint64 busStopId = 0;
    QString stopName;
    // The stop's fee as it stands now.
    double stopFee = 0;
    qint64 carrierIdFn = 0;
    QString carrierFn;
    qint64 carrierIdAn = 0;
    QString carrierAn;
    double concessionPer = 0;
    double concessionAmt = 0;
};
// The members of the class semester who are neither transferred nor deactivated, by name and
// admission number.
QList<ClassStudent> ActiveMembers(db::Connection &company, qint64 classId, qint64 semesterId);

// The members of the class semester a stored joining leaves out, by name and admission number,
// with the class's own dates.
struct OtherMember
{
    ClassStudent student;
    QDate classStart;
    QDate classEnd;
};
QList<OtherMember> OtherMembers(db::Connection &company, qint64 classId, qint64 semesterId,
                                const QList<qint64> &joined);

// The student of a receipt line is its receipt's (tblFeesReceipt.StudentID): the receipt save
// writes none on the line.
//
// A receipt line of the bus fee, cancelled or not, settles a month of the joining for the
// student: his row may not pass to another student.
bool StudentHasBusReceipt(db::Connection &company, qint64 vchId, qint64 studentId);
// A receipt line of the bus fee of the joining for the student settles a due month whose first
// day lies in the period.
bool BusReceiptInPeriod(db::Connection &company, qint64 vchId, qint64 studentId, const QDate &from, const QDate &to);
// Any receipt line of the joining for the student, whatever the head.
bool StudentHasReceipt(db::Connection &company, qint64 vchTypeId, qint64 vchId, qint64 studentId);

} // namespace tavrin::fees::BusJoiningLists
