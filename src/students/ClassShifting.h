#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <stdexcept>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Moving chosen members of one class semester (the source) into another (the destination):
// each is logged (tblClassShifting), his old membership kept (tblShiftedStudents), his fee,
// receipt, certificate, document, opening-due, attendance and extra-fee rows moved, his bus
// rows re-created in the destination's bus-joining voucher with their dues and the receipts
// that paid them, and his membership replaced.
namespace tavrin::students::ClassShifting {

// One current member of the source class semester, as the shifting window lists him.
struct SourceMember
{
    // His position in the list, from 1: his serial, the roll number shown for him and the
    // roll number he gets in the destination.
    int serial = 0;
    qint64 studentId = 0;
    QString admissionNo;
    // First, middle and last name joined by blanks.
    QString studentName;
    // tblClassStudents.FeesJoiningID; 0 when empty, as are the three ids below.
    qint64 fjId = 0;
    qint64 semesterId = 0;
    qint64 classTeacherId = 0;
    qint64 defFeeId = 0;
    QDate semStartDate;
    QDate semEndDate;
};

// The members of the class semester neither transferred nor deactivated, by name.
QList<SourceMember> ReadSourceMembers(db::Connection &company, qint64 classId, qint64 semesterId);

// One row of the destination grid as far as the shift reads it.
struct GridRow
{
    qint64 studentId = 0;
    // "YES" on the rows moved in from the source list, empty for present members.
    QString shifted;
    // The class the row was moved in from; 0 for present members.
    qint64 oldClassId = 0;
};

// One student to shift, with what the source list holds for him.
struct ShiftedStudent
{
    qint64 studentId = 0;
    int serial = 0;
    qint64 fjId = 0;
    qint64 defFeeId = 0;
};

// The one set of students a shift logs, snapshots and moves: the grid rows marked "YES" with
// a source class, in grid order, each taking his serial, FJID and DefFeeID from the source
// list's row of the same student. A row whose student is not in the source list, or that
// repeats a student, is left out.
QList<ShiftedStudent> StudentsToShift(const QList<SourceMember> &source, const QList<GridRow> &grid);

struct ShiftRequest
{
    qint64 sourceClassId = 0;
    qint64 sourceSemesterId = 0;
    qint64 destClassId = 0;
    qint64 destSemesterId = 0;
    // Any day: the shift stores the first day of its month.
    QDate shiftingDate;
    // The destination class semester's class teacher and dates, written on the new memberships.
    qint64 classTeacherId = 0;
    QDate semStartDate;
    QDate semEndDate;
    QList<ShiftedStudent> students;
};

struct ShiftResult
{
    int shifted = 0;
    // The destination bus-joining voucher the moved bus rows went into; 0 when none moved.
    qint64 busVchId = 0;
};

// A shift refused before or while writing; the caller's transaction rolls everything back.
class ShiftRefused : public std::runtime_error
{
public:
    enum class Reason {
        // The destination is the source class semester: nothing is written.
        DestinationIsSource,
        // A student's membership row lacks a value its snapshot must hold (FeesJoiningID,
        // SemesterID, ClassTeacherID, DefFeeID, roll or serial number).
        IncompleteMembership,
        // A student is no longer a member of the source class semester (another workstation
        // shifted or removed him meanwhile).
        NotAMember,
    };
    ShiftRefused(Reason reason, const QString &text);
    Reason reason() const { return m_reason; }
    QString text() const { return m_text; }

private:
    Reason m_reason;
    QString m_text;
};

// Shifts the students inside the transaction, locking tblClassStudents, tblFeesJoining and
// tblBusJoining in that order. The destination's bus-joining voucher is looked up here; when it
// has none, one is numbered with the table's next VchID and VchNo and dated the shifting date.
// Throws ShiftRefused (DestinationIsSource before anything is written) or db::DbError (a
// unique violation when a moved fees joining meets one of his in the destination).
ShiftResult Shift(db::Transaction &transaction, const ShiftRequest &request);

// What the window shows after a failed shift: the error's description followed by
// "Invalid Class Details.", or the description alone for a unique violation.
inline constexpr char InvalidClassDetailsText[] = "Invalid Class Details.";
QString FailureText(const QString &description, bool uniqueViolation);

} // namespace tavrin::students::ClassShifting
