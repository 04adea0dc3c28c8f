#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Joining one newly admitted student to a class semester: his membership with the next roll
// number of the class, his course and semester on the student record, a fees joining for the
// default heads of one fee structure with his concession and its dues, and, when asked, a bus
// joining with its monthly dues. The dues go through the fee link.
namespace tavrin::students::ClassJoining {

// What the join window gathers. Names travel with the ids only for the audit rows.
struct JoinRequest
{
    qint64 studentId = 0;
    QString admissionNo;
    QString studentName;
    QDate admissionDate;

    qint64 classId = 0;
    QString className;
    qint64 semesterId = 0;
    QString semesterName;

    // The fees joining starts here; monthly lines of earlier months are not billed.
    QDate joiningDate;
    // Invalid for none: lines from this date on are not billed.
    QDate closingDate;

    // The default fee structure, 0 for none chosen; the list may be empty altogether.
    qint64 defaultFsId = 0;
    QString defaultFsName;
    bool structureListHasItems = false;

    // Concession templates, 0 for none.
    qint64 feeConcessionId = 0;
    QString feeConcessionName;
    qint64 busConcessionId = 0;
    QString busConcessionName;

    // The "Semester Dates" frame: used only when the class semester has no member yet, and
    // then required (invalid while the frame was not shown).
    QDate semStartDate;
    QDate semEndDate;

    bool bus = false;
    qint64 routeId = 0;
    qint64 busStopId = 0;
    qint64 carrierId = 0;
    double busFee = 0;
    QDate busFromDate;
    QDate busToDate;

    // The login user, stored on the fees joining.
    QString userName;
};

// What an existing class semester gives a new member: read from its first member.
struct SemesterTerms
{
    QDate semStartDate;
    QDate semEndDate;
    qint64 classTeacherId = 0;
    qint64 defFeeId = 0;
};

// The class semester's terms; nothing when it has no member yet (the window then asks for its
// dates). Read-only, before the save.
std::optional<SemesterTerms> ReadSemesterTerms(db::Connection &company, qint64 classId, qint64 semesterId);

// The class's own start and end, the range the semester dates frame offers; nothing for an
// unknown class.
struct ClassPeriod
{
    QDate start;
    QDate end;
};
std::optional<ClassPeriod> ReadClassPeriod(db::Connection &company, qint64 classId);

struct JoinResult
{
    // The class semester has no member and the request carries no semester dates: nothing was
    // written, the window shows its dates frame.
    bool needsSemesterDates = false;
    int rollNumber = 0;
    // 0 when no fees joining was written.
    qint64 feesJoiningId = 0;
    qint64 feesJoiningNo = 0;
    // 0 when no bus joining was written.
    qint64 busJoiningId = 0;
    qint64 busJoiningNo = 0;
};

// Writes the join inside the transaction, its audit rows included. Throws FeesNotAvailable
// before writing anything when a due must be posted and no poster is installed;
// FeesPostingRefused or db::DbError otherwise (a second joining of the student to the same
// class semester and structure breaks the joinings' unique index), and the caller rolls back.
JoinResult JoinStudent(db::Transaction &transaction, const JoinRequest &request);

// The message of a first save into a class semester without members.
inline constexpr char SemesterDatesText[] = "Please correct the semester start and end dates.";

} // namespace tavrin::students::ClassJoining
