#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace tavrin::db {
class Connection;
}
namespace tavrin::ui {
class FlexGrid;
}

// What students still owe, read from the fee history: per fee head and due month the dues of
// the joinings, openings, extra fees and transfers, less what receipts and transfers credited
// against them, with the fine the fee structure's schedule has accrued and the concession
// shown beside each. The fee counter lists one student; reports and the year-end ask for many
// at once, and get per student exactly the lines of the one-student call.
namespace tavrin::fees::mdlFees {

// Which students to read.
struct StudentScope
{
    // Empty together with allStudents false reads nobody.
    QList<qint64> studentIds;
    bool allStudents = false;

    static StudentScope one(qint64 studentId) { return {.studentIds = {studentId}}; }
    static StudentScope all() { return {.allStudents = true}; }
};

struct PendingQuery
{
    StudentScope students;
    // Dues whose FeesDueDate lies on or before this date are listed.
    QDate feesDate;
    // The fine schedule is reckoned up to this date.
    QDate voucherDate;
    // The voucher type's primary cost centres; empty for all. Limits dues and credits alike.
    QList<qint64> costCentres;
    // The company's setting: a negative net due or fine is shown as 0 (and then may give no
    // line).
    bool avoidNegativeBalance = false;
};

// One line of the receipt grid, every column as a value (the grid's column in brackets).
struct PendingFeeLine
{
    qint64 studentId = 0;
    qint64 feesId = 0;        // row data
    QString feesName;         // (1)
    QString period;           // (2) the head's collection period
    QString dueDate;          // (3) "June/2021"
    double fine = 0;          // (4) fine due, also (9) fine paid
    double discount = 0;      // (5)
    double concession = 0;    // (6)
    double fees = 0;          // (7) net due plus concession, also (11)
    double feesPayable = 0;   // (8) also (10) amount received
    QString showInPrint;      // (12)
    QVariant ledgerId;        // (13) null when the head has no ledger
    qint64 fsId = 0;          // (14)
    qint64 fjId = 0;          // (15)
    qint64 ccId = 0;          // (16) the head's cost centre
    double concessionPer = 0; // (17)
    qint64 concessionId = 0;  // (18)
    qint64 sortOrder = 0;     // (19)
    QDate feesDueDate;        // (20)
    qint64 classId = 0;       // (21)
    qint64 semesterId = 0;    // (22)
    QDate feesDate;           // (23)
    qint64 fjVchtypeId = 0;   // (24)
    qint64 fineFsId = 0;      // (25)
    double netDue = 0;        // (26) actual fee

    bool operator==(const PendingFeeLine &) const = default;
};

// The 27 columns of the receipt grid, as its fill, the receipt window and its save address them.
struct ReceiptGrid
{
    enum Column : int {
        ColSlNo = 0,
        ColFeesName,
        ColPeriod,
        ColDueDate,
        ColFine,
        ColDiscount,
        ColConcession,
        ColFees,
        ColFeesPayable,
        ColFinePaid,
        ColAmount,
        // The fee as the line was listed.
        ColBalance,
        ColShowInPrint,
        ColLedger,
        ColFsId,
        ColFjId,
        ColCostCentre,
        ColConcessionPer,
        ColConcessionId,
        ColSortOrder,
        ColFeesDueDate,
        ColClass,
        ColSemester,
        ColFeesDate,
        ColFjVchtype,
        ColFineFsId,
        ColActualFee,
        ColumnCount
    };
};

// The lines of every student of the scope, grouped by student (in ascending StudentID), each
// student's lines in the receipt grid's final order. Read-only; throws DbError.
QList<PendingFeeLine> PendingFees(db::Connection &company, const PendingQuery &query);

// What the receipt grid tells when a head has no ledger; its line is listed all the same.
inline constexpr char NoLedgerText[] =
    "The fee head has no ledger. Please edit and save the fees head to create it's ledger.";

// Refills the 27-column receipt grid with the student's lines (amounts in the company's amount
// format), then its one empty entry line; in edit mode it leaves the grid exactly as it was.
// A head without a ledger is told through the message service, once per fill.
void FillPendingFeesFromHistory(bool editMode, const QList<qint64> &primaryCostCentres, ui::FlexGrid &grid,
                                qint64 studentId, const QDate &feesDate, const QDate &voucherDate);

} // namespace tavrin::fees::mdlFees
