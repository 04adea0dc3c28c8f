#pragma once

#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/ui/GridRows.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The attendance register and the working-day calendar as reports: a student's and a class's
// attendance day by day, a class's summary against its working days, and the monthly muster roll.
//
// A half day counts 0.5 when its mark, trimmed and in any letter case, is "PRESENT"; any other
// mark, an empty or missing one too, counts nothing. A day is worth the sum of its two halves.
// Transferred and deactivated students are left out of every report. The ids are required: an id
// of 0 selects no row.
namespace tavrin::schoolreports {

struct AttendanceCriteria
{
    // The period, both days included. The muster roll takes the month of the to date.
    QDate from;
    QDate to;
    // The student of the student report.
    qint64 studentId = 0;
    // The class semester of the class reports.
    qint64 classId = 0;
    qint64 semesterId = 0;
    // Attendance taken in these cost centres (and, in the summary, working days counted in them);
    // empty for all.
    QList<qint64> costCentres;
};

// Columns of the two day-by-day reports: serial number, date, admission number, name, the day's
// value, the forenoon and afternoon marks as stored, and the two halves' values (hidden).
namespace DayColumn {
inline constexpr int Count = 9;
inline constexpr int Present = 4;
inline constexpr int ForeNoon = 5;
inline constexpr int AfterNoon = 6;
inline constexpr int ForeNoonValue = 7;
inline constexpr int AfterNoonValue = 8;
} // namespace DayColumn

// Columns of the summary.
namespace SummaryColumn {
inline constexpr int Count = 7;
inline constexpr int WorkingDays = 3;
inline constexpr int Present = 4;
inline constexpr int Absent = 5;
inline constexpr int Percentage = 6;
} // namespace SummaryColumn

// Columns of the muster roll: serial number, admission number, name, days 1 to 31, an unused
// hidden column, and the days present.
namespace MusterColumn {
inline constexpr int FirstDay = 3;
inline constexpr int WorkingDays = 34;
inline constexpr int PresentDays = 35;
inline constexpr int Count = 36;
} // namespace MusterColumn

// A half day's mark as the reports count it: 0.5 for "PRESENT" (trimmed, any case), else 0.
double HalfDayValue(const QString &mark);

// One row per attendance day of the student while a member of the register's class, by date; no
// empty row after the last.
ui::GridRows StudentAttendanceRows(db::Connection &connection, const AttendanceCriteria &criteria);
// One row per member of the class semester and attendance day of the class, by date and within a
// date by name and admission number; no empty row after the last.
ui::GridRows ClassAttendanceRows(db::Connection &connection, const AttendanceCriteria &criteria);

// The working days of the class semester in the whole months from the from date's month to the
// to date's, in the cost centres chosen; none when no month has a row.
std::optional<double> SummaryWorkingDays(db::Connection &connection, const AttendanceCriteria &criteria);
// One row per active member of the class semester by name and admission number, with or without
// attendance: the working days (empty when there are none), the days present in the period in
// the class semester's registers, the days absent (working days less present: a working day
// without a mark is an absence) and the percentage present (empty without working days); then
// the empty row after the last.
ui::GridRows AttendanceSummaryRows(db::Connection &connection, const AttendanceCriteria &criteria);

struct MusterRollSheet
{
    // The class semester's working days in the month, in every cost centre.
    double workingDays = 0;
    // For each student with attendance in the month, by name and admission number: his row (the
    // student's id as its row data), a separator row and the empty row after it.
    ui::GridRows rows{MusterColumn::Count};
    // The separator rows' indexes in rows.
    QList<int> separators;
};

// The month of the criteria's to date, one column per day: the day's value, and "-" and the
// remark when the register has one.
MusterRollSheet MusterRollRows(db::Connection &connection, const AttendanceCriteria &criteria);

// The report methods: each sets the window up, draws its rows and totals, and tells a failure.
void StudentWiseAttendanceDetail(reports::frmAccDisplay &window, const AttendanceCriteria &criteria,
                                 const QString &student);
void ClassWiseAttendanceDetail(reports::frmAccDisplay &window, const AttendanceCriteria &criteria,
                               const QString &className);
void ClassWiseAttendanceSummary(reports::frmAccDisplay &window, const AttendanceCriteria &criteria,
                                const QString &className);
void MusterRoll(reports::frmAccDisplay &window, const AttendanceCriteria &criteria, const QString &className);

} // namespace tavrin::schoolreports
