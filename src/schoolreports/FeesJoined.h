#pragma once

#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/ui/GridRows.h"

#include <QDate>
#include <QList>
#include <QString>

// The fees students were joined to in a period, and the joinings that carry a concession. Each
// joining is one line: a student is listed under the class and semester the joining was made
// for, once however many semesters of that class the student is a member of, and the amount of
// one instalment is that of the structure the joining names.
namespace tavrin::schoolreports {

// Fee head 1 is the bus fee: its joinings are the bus joinings.
inline constexpr qint64 BusFeeHead = 1;

struct FeesJoinedCriteria
{
    // Joinings whose start lies in the period, both days included.
    QDate from;
    QDate to;
    // One student, course or class; 0 or less for all.
    qint64 studentId = 0;
    qint64 courseId = 0;
    qint64 classId = 0;
    // One semester of the class; 0 for all.
    qint64 semesterId = 0;
    // 1 for the bus joinings, 2 or more for the joinings to that fee head, anything else for
    // every fee head.
    qint64 feesId = 0;
    // One concession template; 0 for all.
    qint64 concessionId = 0;
    // Fee joinings by their fee head's cost centre, bus joinings by the cost centre the bus
    // joining carries; empty for all.
    QList<qint64> costCentres;
};

// Columns of the student and course lists: serial number, admission number, name, course,
// semester, from date, fee head, amount, and an empty hidden column.
namespace JoinedColumn {
inline constexpr int Count = 9;
inline constexpr int Amount = 7;
} // namespace JoinedColumn

// Columns of the class list: as above with the to date before the fee head.
namespace ClassJoinedColumn {
inline constexpr int Count = 10;
inline constexpr int ToDate = 6;
inline constexpr int Amount = 8;
} // namespace ClassJoinedColumn

// Columns of the concession list.
namespace ConcessionColumn {
inline constexpr int Count = 7;
inline constexpr int Amount = 3;
inline constexpr int Concession = 4;
inline constexpr int Payable = 5;
inline constexpr int Waived = 6;
} // namespace ConcessionColumn

// The rows below the heading as the reports draw them, numbered from 1, with the empty row
// after the last; amounts in the company's amount format.
ui::GridRows StudentFeesJoinedRows(db::Connection &connection, const FeesJoinedCriteria &criteria);
// Only students of classes that started in the period.
ui::GridRows CourseFeesJoinedRows(db::Connection &connection, const FeesJoinedCriteria &criteria);
// Transferred and deactivated students left out.
ui::GridRows ClassFeesJoinedRows(db::Connection &connection, const FeesJoinedCriteria &criteria);
// The joinings with a concession: one instalment, the concession on it, what is left to pay, and
// the concession over every instalment of the joining (the months a bus joining covers).
ui::GridRows FeeConcessionRows(db::Connection &connection, const FeesJoinedCriteria &criteria);

// The months a bus joining posts dues for: those whose first day lies from the first of the
// from-date's month up to the to-date.
int BusJoiningMonths(const QDate &from, const QDate &to);

// The report methods: each sets the window up, draws its rows and totals, and tells a failure.
void StudentWiseFeesJoined(reports::frmAccDisplay &window, const FeesJoinedCriteria &criteria);
void CourseWiseFeesJoined(reports::frmAccDisplay &window, const FeesJoinedCriteria &criteria);
// The heading starts the caption.
void ClassWiseFeesJoined(reports::frmAccDisplay &window, const FeesJoinedCriteria &criteria, const QString &heading);
void FeeConcessionStudents(reports::frmAccDisplay &window, const FeesJoinedCriteria &criteria, const QString &heading);

} // namespace tavrin::schoolreports
