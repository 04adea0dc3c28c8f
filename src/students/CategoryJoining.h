#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Joining the members of a class semester to the fee structure of their student category: one
// fees joining per member for the structure's default heads, its dues posted through the fee
// link. The class semester save and the automatic fees joining both join this way, so the dues
// a member owes do not depend on which of them joined him.
namespace tavrin::students::CategoryJoining {

// The category of each of the students, read at once; a student without one is left out.
QHash<qint64, qint64> ReadCategories(db::Connection &company, const QList<qint64> &studentIds);

// One default, non-Fine line of a fee structure: one due month of a head, or its one yearly
// or first-time due. A line of amount 0 still gives its head a joining row.
struct FeeLine
{
    qint64 feesId = 0;
    qint64 ccId = 0;
    QString period;   // the head's collection period
    QString dueDate;  // "June/2021"; empty for a line without a month
    QDate monthOfDue; // the first day of the line's month, invalid when it names none
    double amount = 0;
};

// The lines in the order of their heads' names, each head's lines in the order of their months.
QList<FeeLine> DefaultLines(db::Connection &company, qint64 fsId);

// The class semester the members are joined in.
struct Scope
{
    qint64 classId = 0;
    qint64 semesterId = 0;
    QDate semStartDate;
    QDate semEndDate;
    // The login user's name, stored on the joinings.
    QString userName;
};

// Where the two callers differ.
struct Options
{
    // A member who already holds a joining of the structure in this class semester is not
    // joined to it again (AlreadyJoined).
    bool refuseRejoining = false;
};

enum class Outcome {
    Joined,
    // The structure has no default line: no joining, and the member counts as failed.
    NoDefaultLine,
    // Refused under refuseRejoining; nothing written.
    AlreadyJoined
};

struct Joining
{
    Outcome outcome = Outcome::NoDefaultLine;
    // The new joining's VchID and VchNo; 0 when nothing was written.
    qint64 vchId = 0;
    qint64 vchNo = 0;
};

// Joins members one after another inside the caller's transaction. Each joining's VchID and
// VchNo are the table's highest plus one, read when the member is joined, after the members
// before him wrote theirs; the caller has locked tblFeesJoining before touching any row.
// A refused due throws FeesPostingRefused, a missing poster FeesNotAvailable, the database
// db::DbError; the caller's transaction then rolls everything back.
class Joiner
{
public:
    // The categories of the students, and under refuseRejoining their joinings in the class
    // semester, are read at once here.
    Joiner(db::Transaction &transaction, const Scope &scope, const Options &options, const QList<qint64> &studentIds);

    // The student's category, 0 for none.
    qint64 categoryOf(qint64 studentId) const { return m_categoryOf.value(studentId, 0); }

    // A joining of the student to the structure's default heads (one tblFeesJoining row per
    // head, from the semester start), with the dues of the months from the semester start's
    // month to before its end, the yearly and first-time ones dated in the start's month.
    Joining join(qint64 studentId, qint64 fsId);

private:
    const QList<FeeLine> &linesOf(qint64 fsId);

    db::Transaction &m_transaction;
    db::Connection &m_company;
    const Scope m_scope;
    const Options m_options;
    const int m_decimals;
    QHash<qint64, qint64> m_categoryOf;
    // (StudentID, FSID) of the joinings held in this class semester, those made here included.
    QSet<QPair<qint64, qint64>> m_joined;
    QHash<qint64, QList<FeeLine>> m_lines;
};

} // namespace tavrin::students::CategoryJoining
