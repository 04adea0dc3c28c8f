#pragma once

#include "FeesJoinings.h"

#include "shell/PickLists.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
}

// What the student history window reads: the student with his photo, his classes and their
// semesters, his fees joinings in a class (one tab each), his bus lines, attendance, messages
// and fee payments. Every function throws db::DbError.
namespace tavrin::fees::StudentHistoryQueries {

struct StudentDetails
{
    qint64 studentId = 0;
    QString admissionNo;
    QString studentName;
    QString address;
    QString phoneNo;
    QString phoneNo1;
    QString phoneNo2;
    QString email;
    QString photoPath;
    QString awards;
    QString teacherRemark;
    QString parentRemark;
};

std::optional<StudentDetails> ReadStudent(db::Connection &company, qint64 studentId);

// The bytes of the student's "STUDENT" picture row; empty when he has no picture.
QByteArray StudentPhoto(db::Connection &company, qint64 studentId);

struct StudentClass
{
    qint64 classId = 0;
    QString className;
    qint64 studentId = 0;
};

// The classes of the student of that admission number, the one that ends last first.
QList<StudentClass> StudentClasses(db::Connection &company, const QString &admissionNo);

// The semesters of the class's course plan.
QList<shell::PickEntry> ClassSemesters(db::Connection &company, qint64 classId);

// The membership rows of the class, every semester counted.
qint64 ClassMemberCount(db::Connection &company, qint64 classId);

struct SemesterDefaults
{
    qint64 defFeeId = 0;
    QDate semStartDate;
    QDate semEndDate;
    QString division;
};

// The class semester's default structure, dates and division, as the student's own
// membership row gives them (another member's when he has none in it); nothing when the class
// semester has no member.
std::optional<SemesterDefaults> ReadSemesterDefaults(db::Connection &company, qint64 classId, qint64 semesterId,
                                                     qint64 studentId);

// One fees joining of the student in the class: every joining is listed by its VchID,
// whichever window wrote it.
struct JoiningTab
{
    qint64 vchId = 0;
    qint64 vchNo = 0;
    QDate date;
};

// By number, then date.
QList<JoiningTab> JoiningTabs(db::Connection &company, qint64 studentId, qint64 classId);

// What the labels of a joining's tab show.
struct JoiningHeader
{
    qint64 vchId = 0;
    qint64 vchNo = 0;
    qint64 vchTypeId = 0;
    QDate date;
    qint64 fsId = 0;
    QString fsName;
    qint64 concessionId = 0;
    QString concessionName;
};

std::optional<JoiningHeader> ReadJoiningHeader(db::Connection &company, qint64 vchId);

// The lines of a joining tab: one per head of the structure, by name, with the average of its
// structure amounts, joined as the head's default says, from the working date, without
// concession. For a stored joining (vchId above 0) its rows are laid over them: joined, from
// date and concession as stored, and SavedValue its joined text where receipts settled the
// head under the joining, else "NO".
QList<FeesJoinings::JoinedHead> JoiningLines(db::Connection &company, qint64 fsId, qint64 vchId,
                                             const QDate &workingDate);

// The concession of the template for one head; nothing when the template has no line for it.
std::optional<std::pair<double, double>> TemplateConcession(db::Connection &company, qint64 concessionId,
                                                            qint64 feesId);

// The name of an active voucher type, the one the Edit button opens a joining under; nothing
// for an inactive or unknown one.
std::optional<QString> ActiveVoucherTypeName(db::Connection &company, qint64 vchTypeId);

// The lists of the window.
QList<shell::PickEntry> StructureList(db::Connection &company);
QList<shell::PickEntry> TemplateList(db::Connection &company);
QList<shell::PickEntry> RouteList(db::Connection &company);
QList<shell::PickEntry> RouteStops(db::Connection &company, qint64 routeId);
QList<shell::PickEntry> CarrierList(db::Connection &company);
double StopFee(db::Connection &company, qint64 stopId);

struct BusLine
{
    qint64 studentId = 0;
    QString admissionNo;
    QString studentName;
    QDate fromDate;
    QDate toDate;
    QString routeName;
    QString stopName;
    QString busFn;
    QString busAn;
    double fees = 0;
    qint64 routeId = 0;
    qint64 busStopId = 0;
    qint64 carrierIdFn = 0;
    qint64 carrierIdAn = 0;
    double concessionPer = 0;
    double concessionAmt = 0;
};

// The student's bus joinings in the class.
QList<BusLine> BusLines(db::Connection &company, qint64 studentId, qint64 classId);

struct AttendanceMonth
{
    int month = 0;
    int year = 0;
    double workingDays = 0;
    // Half a day for each forenoon and for each afternoon he was present.
    double daysPresent = 0;
};

// The class's working days month by month, each with the student's days present in it.
QList<AttendanceMonth> AttendanceSummary(db::Connection &company, qint64 studentId, qint64 classId);

struct SmsLine
{
    QDate date;
    QString text;
    QString phone;
};

QList<SmsLine> SmsHistory(db::Connection &company, qint64 studentId, qint64 classId);

struct FeePayment
{
    qint64 vchNo = 0;
    QDate vchDate;
    QString admissionNo;
    QString studentName;
    QString className;
    QString semester;
    QString feesName;
    double fine = 0;
    double concession = 0;
    double discount = 0;
    double amount = 0;
};

struct PaymentFilter
{
    QDate from;
    QDate to;
    // 0 for every student.
    qint64 studentId = 0;
    qint64 classId = 0;
    // Only lines of these cost centres; every one when empty.
    QList<qint64> costCentres;
    // "All", or the mode of payment the receipts must have.
    QString mop = QStringLiteral("All");
};

// The uncancelled receipt lines of the class, summed per receipt and head, by student, then
// date; amounts rounded to the company's decimals.
QList<FeePayment> StudentWiseFeesPayment(db::Connection &company, const PaymentFilter &filter);

} // namespace tavrin::fees::StudentHistoryQueries
