#pragma once

#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/ui/GridRows.h"

#include <QDate>
#include <QList>
#include <QString>

// The school transport reports: riders per stop and per bus, the bus fees received, and the bus
// fee paid and still due month by month. A bus joining belongs to a period when its months
// overlap it (a school year's joining counts in every month of the year), and it is counted
// under its own class and semester, once however many semesters of the class the student is a
// member of.
namespace tavrin::schoolreports {

// The rider lists.
struct BusRiderCriteria
{
    QDate from;
    QDate to;
    // "FN" counts the joinings by their forenoon bus, "AN" by their afternoon bus; anything else
    // by either.
    QString shift;
    // One bus, taken in the forenoon or the afternoon; 0 for all.
    qint64 busId = 0;
};

// The fee reports.
struct BusFeeCriteria
{
    QDate from;
    QDate to;
    // One bus, taken in the forenoon or the afternoon; 0 for all. The fees received go by the
    // student's latest joining of the receipt's class.
    qint64 busId = 0;
    // A mode of payment; blank or "All" for every mode (received and paid reports).
    QString mop;
    // One class; 0 for all (pending report).
    qint64 classId = 0;
    // The receipt lines' cost centres; empty for all (received report; its method takes those
    // ticked in the window).
    QList<qint64> costCentres;
};

namespace BoardingColumn {
inline constexpr int Count = 4;
} // namespace BoardingColumn

namespace RiderColumn {
inline constexpr int Count = 8;
inline constexpr int Fees = 7;
} // namespace RiderColumn

namespace ReceivedColumn {
inline constexpr int Count = 6;
inline constexpr int Amount = 5;
} // namespace ReceivedColumn

// The month-wise reports: four columns, then one per month.
namespace MonthColumn {
inline constexpr int First = 4;
} // namespace MonthColumn

// A list's rows below the heading, with the figure its total row shows.
struct BusReportRows
{
    ui::GridRows rows;
    double total = 0;
};

// Students per stop: serial number, stop, riders, arrival time; the empty row after each.
ui::GridRows BoardingPointRows(db::Connection &connection, const BusRiderCriteria &criteria);
// One line per bus a rider takes, with the monthly fee; the total adds each joining's fee once.
BusReportRows BusRiderRows(db::Connection &connection, const BusRiderCriteria &criteria);
// The bus fees received per student and class in the period, by receipt date.
BusReportRows BusFeesReceivedRows(db::Connection &connection, const BusFeeCriteria &criteria);

// The months of a period: from the from-date, one calendar month at a time, while on or before
// the to-date; each as its first day.
QList<QDate> BusReportMonths(const QDate &from, const QDate &to);

// A cross-tab of students by month, and the month columns' totals.
struct BusMonthRows
{
    QList<QDate> months;
    ui::GridRows rows;
    QList<double> totals;
};
// What is still due of the monthly fee: the fee less what the receipts paid for the month
// (with concession and discount, less the fine), negative when overpaid.
BusMonthRows BusFeePendingRows(db::Connection &connection, const BusFeeCriteria &criteria);
// What the receipts paid for each month; empty for a month without any.
BusMonthRows BusFeePaymentRows(db::Connection &connection, const BusFeeCriteria &criteria);

// The report methods: each sets the window up, draws its rows and totals, and tells a failure.
void NoOfStudentBoardingPointWise(reports::frmAccDisplay &window, const BusRiderCriteria &criteria);
void BusNoWiseBoardingPoint(reports::frmAccDisplay &window, const BusRiderCriteria &criteria);
// The cost centres are those ticked in the window's list.
void BusNoWiseFeeReport(reports::frmAccDisplay &window, const BusFeeCriteria &criteria, const QString &caption);
void BusFeePendingMonthWise(reports::frmAccDisplay &window, const BusFeeCriteria &criteria, const QString &caption);
void BusFeePaymentMonthWise(reports::frmAccDisplay &window, const BusFeeCriteria &criteria, const QString &caption);

} // namespace tavrin::schoolreports
