#pragma once

#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What students still owe, from the fee history: one student's dues fee head by fee head, and
// the two cross-tabs of students by fee heads on an as-on date. Each due of the fee history
// counts once, however many semesters the student has spent in his class.
namespace tavrin::schoolreports {

// ---- One student's dues ------------------------------------------------------------------

struct StudentPendingCriteria
{
    // Shown in the pickers, which are hidden; it selects nothing.
    QDate from;
    // The as-on date: only dues from on or before it count.
    QDate to;
    qint64 studentId = 0;
    // Fee heads by their own cost centre; empty for all.
    QList<qint64> costCentres;
};

struct StudentPendingHeading
{
    QString admissionNo;
    QString name;
    // The class whose start is the latest on or before the as-on date; empty without one.
    QString className;
};

// One fee head with one concession.
struct StudentPendingLine
{
    qint64 feesId = 0;
    QString collectionPeriod;
    QString feesName;
    // The dues as posted: the fee history keeps a due already net of its concession.
    double feeAmount = 0;
    double collected = 0;
    // The concession the line's rows carry, for information: their concession amount, else
    // their share of the dues; taken once for the line.
    double discount = 0;
    double balance = 0;
};

// The student's heading, or nothing for a student who is transferred, deactivated or unknown.
std::optional<StudentPendingHeading> StudentPendingHeadingOf(db::Connection &company,
                                                             const StudentPendingCriteria &criteria);
// Every fee-history row of the student due by the as-on date, of every class and document,
// one line per fee head and concession, in the fee heads' order.
QList<StudentPendingLine> StudentPendingLines(db::Connection &company, const StudentPendingCriteria &criteria);

// ---- The cross-tabs ----------------------------------------------------------------------

enum class PendingCrossTabKind {
    // Students with dues by the as-on date, their dues limited by the fee rows' class and
    // semester.
    FeesHistoryWise,
    // Students by their class membership, with their phone numbers; their dues of every class.
    ClassWise,
};

struct PendingCriteria
{
    QDate from;
    // The as-on date.
    QDate to;
    qint64 classId = 0;
    // Taken and not used: the selector passes it.
    qint64 courseId = 0;
    qint64 semesterId = 0;
    QString caption;
    // The fee-head columns hidden; their amounts still count.
    bool summary = false;
    // One fee head; 0 for all. The bus fee (1) keeps the first fee-head column even when it
    // has no rows.
    qint64 feesId = 0;
    // Students whose total is 0 left out.
    bool removeZeroRows = false;
    QList<qint64> costCentres;
};

struct PendingHead
{
    // 0 for the column kept when there is no fee head: it takes no amount.
    qint64 feesId = 0;
    QString name;
};

struct PendingStudent
{
    qint64 studentId = 0;
    QString admissionNo;
    QString name;
    // Mobile, PhoneNo, PhoneNo1 and PhoneNo2.
    QStringList phones;
    QString className;
    QString semester;
    // One per fee-head column: the opening part and the other dues, each only when above 0;
    // 0 where nothing is due.
    QList<double> amounts;
    double total = 0;
};

struct PendingCrossTab
{
    // At least one column.
    QList<PendingHead> heads;
    // False when no fee head was found and the heads hold the one column kept for the bus fee:
    // it is not hidden with the fee heads.
    bool headsListed = true;
    // In the order of the names, then the admission numbers; serial numbers follow it.
    QList<PendingStudent> students;
    // Per fee-head column, then the total.
    QList<double> columnTotals;
    double total = 0;
};

PendingCrossTab FeesPendingCrossTab(db::Connection &company, const PendingCriteria &criteria, PendingCrossTabKind kind);

// ---- Report methods ----------------------------------------------------------------------

// The key both cross-tabs keep their column widths under.
inline const QString PendingCrossTabKey = QStringLiteral("FeesPendingReportClassFeesHistory");

void StudentWisePending(reports::frmAccDisplay &window, const StudentPendingCriteria &criteria);
void NewFeesPendingReportFeesHistoryWise(reports::frmAccDisplay &window, const PendingCriteria &criteria);
void NewFeesPendingReportClassWise(reports::frmAccDisplay &window, const PendingCriteria &criteria);

} // namespace tavrin::schoolreports
