#pragma once

#include "shell/PickLists.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The automatic fees joining: every member of one class semester joined at once to the fee
// structure of his student category, with the dues of its default heads. It writes the same
// joinings and dues as the class semester save's category joining, and leaves the class
// semester itself untouched.
namespace tavrin::fees::AutoFeesJoining {

// The classes still running (not deactivated), by name.
QList<shell::PickEntry> ActiveClasses(db::Connection &company);

// A member as the students grid holds him.
struct Member
{
    qint64 studentId = 0;
    QString admissionNo;
};

// One row of the fee-structure grid: the structure a category pays (0 and empty for none).
struct CategoryStructure
{
    qint64 categoryId = 0;
    qint64 fsId = 0;
    QString fsName;
};

struct Run
{
    qint64 classId = 0;
    qint64 semesterId = 0;
    // As the pickers hold them: the joinings' date, from-date and closing date, and the months
    // whose dues are posted.
    QDate semStartDate;
    QDate semEndDate;
    // In grid order: a category takes the first row that names it.
    QList<CategoryStructure> structures;
    // In grid order.
    QList<Member> members;
    // "AutoCreate Fee Joining Category Wise": unticked, nobody is joined.
    bool categoryFeesJoining = false;
    // The login user's name, stored on the joinings.
    QString userName;
};

struct RunResult
{
    int joined = 0;
    int failed = 0;
    // What the user is told of members already joined to their structure, in grid order.
    QStringList alreadyJoined;
    // Each member's new joining (its VchID), in grid order; 0 for a member given none.
    QList<qint64> feesJoiningIds;
};

// Joins the members inside the transaction, each joining's VchID and VchNo read as he is
// joined. A member whose category has no structure is passed over and not counted; one whose
// structure has no default line counts as failed; one already holding a joining of his structure
// in the class semester is told of and passed over. Throws FeesNotAvailable before writing
// anything when no fee poster is installed; FeesPostingRefused or db::DbError otherwise, and the
// caller's transaction rolls the whole run back.
RunResult RunJoining(db::Transaction &transaction, const Run &run);

// "Student 101 is already joined to GENERAL 2021. So Can't be joined to this structure again."
QString AlreadyJoinedText(const QString &admissionNo, const QString &structureName);

// "Successfully joined 3 entries and Fees joining failed for 1 entries."
QString SummaryText(const RunResult &result);

} // namespace tavrin::fees::AutoFeesJoining
