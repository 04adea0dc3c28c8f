#pragma once

#include "shell/PickLists.h"
#include "shell/UserError.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The attendance register (tblAttendance, voucher kind 30): for one class semester and one date,
// whether each student was present in the forenoon and in the afternoon. A voucher is the set of
// rows sharing one id; there is no header row. A student has at most one row per date, whatever
// the class or voucher (ix_tblattendance1).
namespace tavrin::academics::Attendance {

inline constexpr qint64 AttendanceKind = 30;

// Whether the class list also offers deactivated classes: an edit must find the class its
// stored register names.
enum class Classes { ActiveOnly, WithDeactivated };

// A student of the class semester as a row of the register, with what is stored for the class
// on the date.
struct RegisterRow
{
    qint64 studentId = 0;
    // "Arun K Nair", the parts a student lacks left out.
    QString fullName;
    QString admissionNo;
    // PhoneNo, and PhoneNo1 after a comma when there is one (PhoneNo1 alone without PhoneNo).
    QString phones;
    // The voucher holding the stored marks; 0 when nothing is stored.
    qint64 storedId = 0;
    QString foreNoon;
    QString afterNoon;
    QString remarks;
};

// One student's marks as the window hands them to the save.
struct Line
{
    int slNo = 0;
    qint64 studentId = 0;
    QString foreNoon;
    QString afterNoon;
    QString remarks;
};

// A register as the window gathers it for the save.
struct Entry
{
    // 0 for a new register: the save numbers it.
    qint64 id = 0;
    qint64 vchNo = 0;
    QDate date;
    qint64 classId = 0;
    qint64 semesterId = 0;
    qint64 ccId = 0;
    qint64 vchTypeId = 0;
    // The voucher type's parent kind: only an attendance type (kind 30) stores anything.
    qint64 parentKind = AttendanceKind;
    QList<Line> lines;
};

// What a stored register says of itself: its first row.
struct StoredHead
{
    qint64 id = 0;
    qint64 vchNo = 0;
    QDate date;
    qint64 classId = 0;
    qint64 ccId = 0;
};

// A mark that is neither "Present" nor "Absent" (letter case and blanks aside): the reports count
// those two words only, so anything else is refused rather than stored.
class InvalidMark : public shell::UserError
{
public:
    InvalidMark(const QString &mark, qint64 studentId);
    qint64 studentId() const { return m_studentId; }

private:
    qint64 m_studentId;
};

// The classes running on the date, by name. Throws DbError.
QList<shell::PickEntry> ClassesOn(db::Connection &company, const QDate &date, Classes which);

// The semesters of the class begun on or before the date, by name. Throws DbError.
QList<shell::PickEntry> SemestersOf(db::Connection &company, qint64 classId, const QDate &date);

// The active, not transferred students of the class semester by name, each with what is
// stored for the class on the date. Throws DbError.
QList<RegisterRow> Register(db::Connection &company, qint64 classId, qint64 semesterId, const QDate &date);

// The number a new register of the voucher type is offered: its largest number plus one, or 1.
qint64 ProposedNumber(db::Connection &company, qint64 vchTypeId);

// The register stored under that id, or nothing. Throws DbError.
std::optional<StoredHead> ReadHead(db::Connection &company, qint64 id);

// Writes the register in the caller's transaction and returns its id: a new one takes the
// largest id plus one under the table's lock; an edited one is removed and written again under
// its own id, under the same lock. A blank half of a row is stored "Absent"; a row with both
// halves blank is not stored; a mark is stored as exactly "Present" or "Absent". Nothing at all is
// written for a voucher type of another kind, and the entry's own id (0 for a new one) comes
// back. Throws InvalidMark before writing anything, or DbError (UniqueViolation for a student
// already recorded on the date under another id).
qint64 SaveAttendance(db::Transaction &transaction, const Entry &entry);

// Removes the register in the caller's transaction; returns the number of rows removed.
int DeleteAttendance(db::Transaction &transaction, qint64 id);

} // namespace tavrin::academics::Attendance
