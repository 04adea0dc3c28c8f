#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The working-day calendar (tblWorkingDays, voucher kind 29): for one month, how many working
// days each class semester has. One voucher covers one month and one cost centre; its rows share
// the voucher id, and there is no header row. The attendance reports divide by these figures, so
// a class semester holds at most one figure a month (the key ix_tblworkingdays), and an edit
// never drops a row the user did not empty.
namespace tavrin::academics::WorkingDays {

inline constexpr qint64 WorkingDaysKind = 29;

// A class semester as a row of the calendar's grid.
struct ClassSemester
{
    qint64 classId = 0;
    qint64 semesterId = 0;
    QString className;
    QString semester;
};

// One class semester's working days; slNo is its line in the grid.
struct Row
{
    qint64 classId = 0;
    qint64 semesterId = 0;
    int slNo = 0;
    double workingDays = 0;
};

// A voucher as the window gathers it for the save and as it is stored.
struct Entry
{
    // 0 for a new voucher: the save numbers it.
    qint64 id = 0;
    qint64 vchNo = 0;
    QDate vchDate;
    // Any day of the month; its first day is stored.
    QDate month;
    qint64 ccId = 0;
    qint64 vchTypeId = 0;
    QList<Row> rows;
};

// A class semester, month and the voucher that already holds its working days.
struct Recorded
{
    ClassSemester classSemester;
    QDate month;
    qint64 id = 0;
};

// The first day of the date's month.
QDate FirstOfMonth(const QDate &date);

// The class semesters running on the month's first day (the day lies between the class's start
// and end dates, and the class has a member in the semester), by class name then semester name.
// With a voucher id, also the class semesters the voucher holds for that month that no longer
// run on it, in their place by name, so that an edit shows them and writes them back. Throws
// DbError.
QList<ClassSemester> ClassSemesters(db::Connection &company, const QDate &month, qint64 voucherId = 0);

// The number a new voucher of the voucher type is offered: its largest number plus one, or 1.
qint64 ProposedNumber(db::Connection &company, qint64 vchTypeId);

// The voucher of that id with its rows by their line, or nothing. Throws DbError.
std::optional<Entry> ReadWorkingDays(db::Connection &company, qint64 id);

// Writes the voucher in the caller's transaction and returns its id: a new one takes the
// largest id plus one under the table's lock; an edited one is removed and written again under
// its own id, under the same lock, for the month the entry names. Rows without a class or a
// semester are not stored; days are kept to two decimals. Throws DbError (UniqueViolation when
// another voucher holds a class semester for the month).
qint64 SaveWorkingDays(db::Transaction &transaction, const Entry &entry);

// Removes the voucher's rows in the caller's transaction; false when there were none. Throws
// DbError.
bool DeleteWorkingDays(db::Transaction &transaction, qint64 id);

// The first row of the entry, in its order, whose class semester another voucher already holds
// for the month, with the names to tell the user; nothing when none does. Read after a save was
// refused by the key. Throws DbError.
std::optional<Recorded> RecordedElsewhere(db::Connection &company, const Entry &entry);

} // namespace tavrin::academics::WorkingDays
